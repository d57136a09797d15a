// Selections as the control takes them: corner pairs with -1 and 0 for whole rows and columns,
// and selection texts naming a defined name or a list of ranges.
#include "platform/sheet/selection.h"
#include "platform/sheet/workbook.h"

#include <QtTest>

using namespace sheet;

class TestSheetSelection : public QObject {
    Q_OBJECT
private slots:
    void areaOfCorners_data();
    void areaOfCorners();
    void fromText_data();
    void fromText();
    void refusedTexts_data();
    void refusedTexts();
};

void TestSheetSelection::areaOfCorners_data()
{
    QTest::addColumn<QList<int>>("corners"); // r1, c1, r2, c2
    QTest::addColumn<Range>("area");
    QTest::newRow("cells in order") << QList<int>{2, 3, 4, 5} << Range{2, 3, 4, 5};
    QTest::newRow("cells reversed") << QList<int>{4, 5, 2, 3} << Range{2, 3, 4, 5};
    QTest::newRow("whole rows by -1") << QList<int>{3, -1, 5, -1} << Range{3, 1, 5, 200};
    QTest::newRow("whole columns by -1") << QList<int>{-1, 2, -1, 4} << Range{1, 2, 100, 4};
    QTest::newRow("whole sheet by -1") << QList<int>{-1, -1, 0, 0} << Range{1, 1, 100, 200};
    QTest::newRow("whole columns by 0") << QList<int>{0, 2, 0, 4} << Range{1, 2, 100, 4};
    QTest::newRow("whole rows by 0") << QList<int>{3, 0, 5, 0} << Range{3, 1, 5, 200};
}

void TestSheetSelection::areaOfCorners()
{
    QFETCH(QList<int>, corners);
    QFETCH(Range, area);
    QCOMPARE(sheet::areaOfCorners(corners[0], corners[1], corners[2], corners[3], 100, 200), area);
}

// Sheet1, and "Chart of Accounts" holding the name _salesrevs on $B$7:$D$9.
static void fillBook(Workbook &b)
{
    b.insertSheets(2, 1);
    b.setSheetName(2, QStringLiteral("Chart of Accounts"));
    b.setSheet(2);
    b.setDefinedName(QStringLiteral("_salesrevs"), QStringLiteral("$B$7:$D$9"));
    b.setSheet(1);
}

void TestSheetSelection::fromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("sheetIndex");
    QTest::addColumn<QString>("ranges"); // as rangeName writes them, comma-separated
    QTest::addColumn<int>("activeRow");
    QTest::addColumn<int>("activeCol");
    QTest::newRow("one cell") << "C4" << 0 << "C4" << 4 << 3;
    QTest::newRow("reversed range, first corner active") << "B9:B1" << 0 << "B1:B9" << 9 << 2;
    QTest::newRow("blanks around the colon") << " B2 : D9 " << 0 << "B2:D9" << 2 << 2;
    QTest::newRow("list") << "A1:B2,D4" << 0 << "A1:B2,D4" << 1 << 1;
    QTest::newRow("unquoted sheet") << "Chart of Accounts!A1:B2" << 1 << "A1:B2" << 1 << 1;
    QTest::newRow("quoted sheet") << "'Chart of Accounts'!C3" << 1 << "C3" << 3 << 3;
    QTest::newRow("defined name") << "_SALESREVS" << 1 << "B7:D9" << 7 << 2;
}

void TestSheetSelection::fromText()
{
    QFETCH(QString, text);
    QFETCH(int, sheetIndex);
    QFETCH(QString, ranges);
    QFETCH(int, activeRow);
    QFETCH(int, activeCol);
    Workbook b;
    fillBook(b);
    const SelectionTarget t = selectionFromText(b.data(), text);
    QCOMPARE(t.sheetIndex, sheetIndex);
    QStringList names;
    for (const Range &r : t.ranges)
        names << rangeName(r);
    QCOMPARE(names.join(QLatin1Char(',')), ranges);
    QCOMPARE(t.activeRow, activeRow);
    QCOMPARE(t.activeCol, activeCol);
}

void TestSheetSelection::refusedTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("error");
    QTest::newRow("empty") << "" << int(ErrBadArgument);
    QTest::newRow("no range") << "not a range" << int(ErrBadArgument);
    QTest::newRow("three corners") << "A1:B2:C3" << int(ErrBadArgument);
    QTest::newRow("unknown sheet") << "Nowhere!A1" << int(ErrBadArgument);
    QTest::newRow("name of a formula") << "_calc" << int(ErrBadName);
}

void TestSheetSelection::refusedTexts()
{
    QFETCH(QString, text);
    QFETCH(int, error);
    Workbook b;
    fillBook(b);
    b.setDefinedName(QStringLiteral("_calc"), QStringLiteral("A1*2"));
    try {
        selectionFromText(b.data(), text);
        QFAIL("accepted");
    } catch (const SheetError &e) {
        QCOMPARE(e.number(), error);
    }
}

QTEST_GUILESS_MAIN(TestSheetSelection)
#include "tst_sheetselection.moc"
