// Array constants, references through several sheets and unions of areas: computed, kept through
// sheet changes, and written to and read from both file formats.
#include "platform/sheet/vtsfile.h"
#include "platform/sheet/workbook.h"
#include "platform/sheet/xlsfile.h"

#include <QtTest>
#include <cmath>

using namespace sheet;

class TestSheetArrays : public QObject {
    Q_OBJECT
private slots:
    void results_data();
    void results();
    void deletingSheetsMovesSpanEnds_data();
    void deletingSheetsMovesSpanEnds();
    void insertedSheetJoinsSpan();
    void renamedSheetIsPrinted();
    void filesKeepFormulas_data();
    void filesKeepFormulas();
};

// Sheets "Jan", "Feb" and "Mar" with the same block in A1:B3 (Jan 1..6, Feb 10..60, Mar 100..600),
// and a fourth sheet "Notes" holding text and a truth value in A1:A2.
static void fillBook(Workbook &b)
{
    b.insertSheets(2, 3);
    const char *const names[] = {"Jan", "Feb", "Mar", "Notes"};
    for (int s = 1; s <= 4; ++s)
        b.setSheetName(s, QString::fromLatin1(names[s - 1]));
    for (int s = 1; s <= 3; ++s)
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 2; ++c)
                b.setNumberSRC(s, r, c, ((r - 1) * 2 + c) * std::pow(10.0, s - 1));
    b.setEntrySRC(4, 1, 1, QStringLiteral("words"));
    b.setEntrySRC(4, 2, 1, QStringLiteral("TRUE"));
    b.setEntrySRC(4, 3, 1, QStringLiteral("7"));
}

static QString shown(const Workbook &b, int s, int r, int c)
{
    const Value v = b.valueSRC(s, r, c);
    if (v.type == Value::Number)
        return QString::number(v.number, 'g', 15);
    return b.textSRC(s, r, c);
}

void TestSheetArrays::results_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("expected");
    // Expected values as LibreOffice Calc and Gnumeric compute the same formulas.
    const char *const table[][2] = {
        {"SUM({1,2;3,4})", "10"},
        {"SUM({1,\"2\",TRUE})", "1"}, // texts and truth values in arrays do not count
        {"SUM(1,\"2\",TRUE)", "4"},   // typed as arguments they do
        {"SUM({1,#N/A})", "#N/A"},
        {"{5,6;7,8}", "5"}, // an array in one cell shows its first value
        {"{1,2}+{10,20,30}", "11"},
        {"SUM({1,2}*{3;4})", "21"},
        {"SUM({1,2,3}+{10,20})", "#N/A"},
        {"SUM(-{1,2})", "-3"},
        {"SUM({1,2}^2)", "5"},
        {"SUM({\"a\",\"b\"}&\"x\"=\"ax\")", "0"},
        {"SUM(Jan:Mar!A1)", "111"},
        {"SUM(Jan:Mar!A1:B3)", "2331"},
        {"SUM(Mar:Jan!B3)", "666"},
        {"SUM(Feb:Notes!A1:A3)", "997"},
        {"SUM(Jan:Mar!A1)+Jan:Mar!A1", "#VALUE!"},
        {"SUM((Jan!A1,Feb!B2:B3,Mar!A3))", "601"},
        {"SUM((A1:A2,B1))", "6"},
    };
    for (const auto &row : table)
        QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1]);
}

void TestSheetArrays::results()
{
    QFETCH(QString, formula);
    QFETCH(QString, expected);
    Workbook b;
    fillBook(b);
    b.setFormulaSRC(1, 10, 10, formula);
    QCOMPARE(shown(b, 1, 10, 10), expected);
}

void TestSheetArrays::deletingSheetsMovesSpanEnds_data()
{
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("value");
    QTest::newRow("first sheet") << 1 << 1 << "=SUM(Feb:Mar!A1)"
                                 << "110";
    QTest::newRow("last sheet") << 3 << 1 << "=SUM(Jan:Feb!A1)"
                                << "11";
    QTest::newRow("middle sheet") << 2 << 1 << "=SUM(Jan:Mar!A1)"
                                  << "101";
    QTest::newRow("first two") << 1 << 2 << "=SUM(Mar!A1)"
                               << "100";
    QTest::newRow("last two") << 2 << 2 << "=SUM(Jan!A1)"
                              << "1";
}

void TestSheetArrays::deletingSheetsMovesSpanEnds()
{
    QFETCH(int, at);
    QFETCH(int, count);
    QFETCH(QString, formula);
    QFETCH(QString, value);
    Workbook b;
    fillBook(b);
    b.setFormulaSRC(4, 5, 5, QStringLiteral("SUM(Jan:Mar!A1)"));
    b.deleteSheets(at, count);
    const int notes = b.numSheets();
    QCOMPARE(b.formulaSRC(notes, 5, 5), formula);
    QCOMPARE(shown(b, notes, 5, 5), value);
}

void TestSheetArrays::insertedSheetJoinsSpan()
{
    Workbook b;
    fillBook(b);
    b.setFormulaSRC(4, 5, 5, QStringLiteral("SUM(Jan:Mar!A1)"));
    b.insertSheets(2, 1);
    b.setNumberSRC(2, 1, 1, 1000);
    QCOMPARE(shown(b, 5, 5, 5), QStringLiteral("1111"));
    b.setNumberSRC(3, 1, 1, 20); // Feb
    QCOMPARE(shown(b, 5, 5, 5), QStringLiteral("1121"));
}

void TestSheetArrays::renamedSheetIsPrinted()
{
    Workbook b;
    fillBook(b);
    b.setFormulaSRC(4, 5, 5, QStringLiteral("SUM(Jan:Mar!A1)"));
    b.setSheetName(3, QStringLiteral("March 2027"));
    QCOMPARE(b.formulaSRC(4, 5, 5), QStringLiteral("=SUM(Jan:March 2027!A1)"));
    b.setSheetName(1, QStringLiteral("P&L"));
    QCOMPARE(b.formulaSRC(4, 5, 5), QStringLiteral("=SUM('P&L:March 2027'!A1)"));
    QCOMPARE(shown(b, 4, 5, 5), QStringLiteral("111"));
}

void TestSheetArrays::filesKeepFormulas_data()
{
    QTest::addColumn<bool>("xls");
    QTest::newRow("xls") << true;
    QTest::newRow("vts") << false;
}

void TestSheetArrays::filesKeepFormulas()
{
    QFETCH(bool, xls);
    const char *const formulas[][2] = {
        {"=SUM({1,2.5;-3,4})", "4.5"},        {"=SUM({\"a\",TRUE;#DIV/0!,1})", "#DIV/0!"},
        {"=SUM(Jan:Mar!A1:B2)", "1110"},      {"=SUM(Feb:Mar!B3)+SUM(Jan!A1,{1})", "662"},
        {"=SUM((Jan!A1,Mar!B2:B3))", "1001"},
    };
    Workbook b;
    fillBook(b);
    for (int i = 0; i < int(std::size(formulas)); ++i)
        b.setFormulaSRC(4, i + 1, 3, QString::fromLatin1(formulas[i][0]).mid(1));
    QStringList warnings;
    const QByteArray data = xls ? XlsFile::save(b, &warnings) : VtsFile::save(b);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    Workbook again;
    if (xls)
        XlsFile::load(again, data, &warnings);
    else
        VtsFile::load(again, data);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    again.recalc();
    for (int i = 0; i < int(std::size(formulas)); ++i) {
        QCOMPARE(again.formulaSRC(4, i + 1, 3), QString::fromLatin1(formulas[i][0]));
        QCOMPARE(shown(again, 4, i + 1, 3), QString::fromLatin1(formulas[i][1]));
    }
}

QTEST_GUILESS_MAIN(TestSheetArrays)
#include "tst_sheetarrays.moc"
