// The one lookup over the function categories: every category's table is in it, and no function
// hides another.
#include "platform/sheet/functions.h"

#include <QtTest>

using namespace sheet;

class TestSheetFunctions : public QObject {
    Q_OBJECT
private slots:
    void everyCategoryRegistered_data();
    void everyCategoryRegistered();
    void namesAreUniqueAndFindThemselves();
};

void TestSheetFunctions::everyCategoryRegistered_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("minArgs");
    QTest::addColumn<int>("maxArgs");
    QTest::addColumn<bool>("isVolatile");
    QTest::newRow("date") << "TODAY" << 0 << 0 << true;
    QTest::newRow("financial") << "RATE" << 3 << 6 << false;
    QTest::newRow("information") << "ISBLANK" << 1 << 1 << false;
    QTest::newRow("logic") << "IF" << 2 << 3 << false;
    QTest::newRow("lookup") << "VLOOKUP" << 3 << 4 << false;
    QTest::newRow("math") << "SUMIF" << 2 << 3 << false;
    QTest::newRow("statistics") << "COUNTIF" << 2 << 2 << false;
    QTest::newRow("text") << "CONCATENATE" << 1 << -1 << false;
}

void TestSheetFunctions::everyCategoryRegistered()
{
    QFETCH(QString, name);
    QFETCH(int, minArgs);
    QFETCH(int, maxArgs);
    QFETCH(bool, isVolatile);
    const int index = functionIndex(name);
    QVERIFY(index >= 0);
    const FunctionInfo &f = functionInfo(index);
    QCOMPARE(QString::fromLatin1(f.name), name);
    QCOMPARE(f.minArgs, minArgs);
    QCOMPARE(f.maxArgs, maxArgs);
    QCOMPARE(f.isVolatile, isVolatile);
    QVERIFY(f.impl);
    QCOMPARE(functionIndex(name.toLower()), -1); // the parser looks names up in upper case
}

void TestSheetFunctions::namesAreUniqueAndFindThemselves()
{
    QVERIFY(functionCount() > 0);
    for (int i = 0; i < functionCount(); ++i) {
        const FunctionInfo &f = functionInfo(i);
        const QString name = QString::fromLatin1(f.name);
        QCOMPARE(name, name.toUpper());
        QCOMPARE(functionIndex(name), i); // a name in two tables would find only one of them
        QVERIFY(f.maxArgs == -1 || f.maxArgs >= f.minArgs);
    }
    QCOMPARE(functionIndex(QStringLiteral("NOSUCH")), -1);
}

QTEST_GUILESS_MAIN(TestSheetFunctions)
#include "tst_sheetfunctions.moc"
