// The charts sheet builder: its six data blocks rebuilt as links into the income projection, the
// quarterly budgets and the chart of accounts, one row per category, the instructions and range
// texts beside them, and the page breaks.

#include "finance/statements/csscharts.h"
#include "statement_fixture.h"

#include <QtTest>

using namespace testing;
using sheet::Workbook;
using wizard::WizardData;

namespace {

constexpr int kCharts = 17, kProjection = 8, kChart = 1;

int nameRowOf(Workbook &book, const QString &name)
{
    book.setSelection(name);
    return book.row();
}

QString squeezed(QString s)
{
    return s.remove(QLatin1Char(' '));
}

// Every cell of a sheet as text: its formula or its constant.
QStringList sheetContent(const Workbook &book, int s)
{
    QStringList out;
    for (int r = 1; r <= book.lastRowOf(s); ++r)
        for (int c = 1; c <= book.lastColOf(s); ++c)
            if (book.typeSRC(s, r, c) != 0)
                out << QStringLiteral("%1,%2:%3")
                           .arg(r)
                           .arg(c)
                           .arg(book.isFormulaSRC(s, r, c) ? formulaAt(book, s, r, c) : book.textSRC(s, r, c));
    return out;
}

QList<int> rowBreaks(const Workbook &book)
{
    QList<int> out;
    for (int r = book.nextRowPageBreak(1); r; r = book.nextRowPageBreak(r))
        out << r;
    return out;
}

struct Fixture {
    WizardData wizard;
    Workbook book;
    ChartLists *chart = nullptr;
    statements::CSSCharts charts;

    explicit Fixture(int revenue = 3)
    {
        chart = openTemplate(wizard, book, false);
        chart->setCount(QStringLiteral("RevRows"), revenue);
        charts.load(book, qint16(kCharts));
    }
    void run(int revenue)
    {
        chart->setCount(QStringLiteral("RevRows"), revenue);
        charts.updateSpreadSheet(wizard);
    }
};

} // namespace

class TestCSSCharts : public QObject {
    Q_OBJECT

private slots:
    void categoryBlocks_data();
    void categoryBlocks();
    void salesAndSummary();
    void salesEndAtCostOfGoods_data();
    void salesEndAtCostOfGoods();
    void rebuildIsRepeatable_data();
    void rebuildIsRepeatable();
    void oldSystemNames();
    void quotedSheetNames();
    void noCollections();
};

void TestCSSCharts::categoryBlocks_data()
{
    QTest::addColumn<int>("revenue");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("three") << 3;
    QTest::newRow("five") << 5;
}

void TestCSSCharts::categoryBlocks()
{
    QFETCH(int, revenue);
    Fixture f;
    f.run(revenue);
    Workbook &book = f.book;
    book.recalc();

    const int qsa = nameRowOf(book, QStringLiteral("chart_qsa"));
    QCOMPARE(qsa, 48);
    for (int k = 1; k <= revenue; ++k) {
        const int r = qsa + 2 + k;
        QCOMPARE(formulaAt(book, kCharts, r, 2), QStringLiteral("Accounts!B%1").arg(4 + k));
        for (int q = 1; q <= 4; ++q) {
            QCOMPARE(formulaAt(book, kCharts, r, 2 + q), QStringLiteral("BudgetQ%1!D%2").arg(q).arg(11 + k));
            QCOMPARE(book.cellFormatSRC(kCharts, r, 2 + q).fontColor, quint32(0x008000));
            QCOMPARE(book.numberSRC(kCharts, r, 2 + q), book.numberSRC(3 + q, 11 + k, 4));
        }
    }
    QVERIFY(book.textSRC(kCharts, qsa + 3 + revenue, 3).isEmpty());
    QCOMPARE(book.textSRC(kCharts, qsa, 8), statements::CSSCharts::instructionLines().at(0));
    QCOMPARE(book.textSRC(kCharts, qsa + 3, 8),
             QStringLiteral("'Charts and Graphs'!B%1:F%2").arg(qsa + 2).arg(qsa + 2 + revenue));

    const char *columns = "CGK";
    for (int year = 1; year <= 3; ++year) {
        const int r0 = nameRowOf(book, QStringLiteral("chart_rev%1").arg(year));
        const int first = r0 + 3;
        for (int k = 1; k <= revenue; ++k) {
            QCOMPARE(formulaAt(book, kCharts, first + k - 1, 2), QStringLiteral("Accounts!B%1").arg(4 + k));
            QCOMPARE(formulaAt(book, kCharts, first + k - 1, 3),
                     QStringLiteral("IncomeProjection!%1%2").arg(QLatin1Char(columns[year - 1])).arg(9 + k));
        }
        for (int i = 0; i < 3; ++i)
            QCOMPARE(book.textSRC(kCharts, first + i, 5), statements::CSSCharts::instructionLines().at(i));
        QCOMPARE(book.textSRC(kCharts, first + 3, 5),
                 QStringLiteral("'Charts and Graphs'!B%1:C%2").arg(first - 1).arg(first + revenue - 1));
        QVERIFY(book.cellFormatSRC(kCharts, first + 3, 5).fontBold);
    }
    // The first block starts the first page under the sheet's title: no break above it.
    QCOMPARE(rowBreaks(book), (QList<int>{qsa, nameRowOf(book, QStringLiteral("chart_rev2"))}));
}

void TestCSSCharts::salesAndSummary()
{
    Fixture f;
    f.run(3);
    Workbook &book = f.book;
    QCOMPARE(formulaAt(book, kCharts, 5, 3), QStringLiteral("Accounts!B64"));
    QCOMPARE(formulaAt(book, kCharts, 5, 5), QStringLiteral("Accounts!B66"));
    QVERIFY(!book.cellFormatSRC(kCharts, 5, 4).fontBold);
    QCOMPARE(formulaAt(book, kCharts, 6, 2), QStringLiteral("IncomeProjection!B10"));
    QCOMPARE(formulaAt(book, kCharts, 8, 4), QStringLiteral("IncomeProjection!G12"));
    QCOMPARE(formulaAt(book, kCharts, 8, 5), QStringLiteral("IncomeProjection!K12"));
    QCOMPARE(book.cellFormatSRC(kCharts, 7, 2).fontColor, quint32(0x008000));
    QCOMPARE(book.textSRC(kCharts, 7, 7), QStringLiteral("'Charts and Graphs'!B5:E8"));

    const int piss = nameRowOf(book, QStringLiteral("chart_piss"));
    QCOMPARE(formulaAt(book, kCharts, piss + 2, 4), QStringLiteral("Accounts!B65"));
    QCOMPARE(formulaAt(book, kCharts, piss + 3, 3), QStringLiteral("IncomeProjection!C9"));
    QCOMPARE(squeezed(formulaAt(book, kCharts, piss + 4, 4)),
             QStringLiteral("IncomeProjection!G33+IncomeProjection!G13"));
    QCOMPARE(formulaAt(book, kCharts, piss + 5, 5), QStringLiteral("IncomeProjection!K40"));
    QCOMPARE(book.textSRC(kCharts, piss + 3, 7),
             QStringLiteral("'Charts and Graphs'!B%1:E%2").arg(piss + 2).arg(piss + 5));

    // The projection's figures show through.
    for (int r : {10, 12})
        book.setNumberSRC(kProjection, r, 3, 1000 * r);
    book.recalc();
    QCOMPARE(book.numberSRC(kCharts, 6, 3), 10000.0);
    QCOMPARE(book.numberSRC(kCharts, 8, 3), 12000.0);
    QCOMPARE(book.numberSRC(kCharts, piss + 3, 3), book.numberSRC(kProjection, 9, 3));
}

void TestCSSCharts::salesEndAtCostOfGoods_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("rows");
    QTest::newRow("template") << 0 << "" << 3;
    QTest::newRow("lower case goes on") << 11 << "resale cost of goods" << 3;
    QTest::newRow("the words anywhere end it") << 11 << "Direct Cost of Goods" << 1;
    QTest::newRow("a blank row is taken") << 10 << "" << 3;
}

void TestCSSCharts::salesEndAtCostOfGoods()
{
    QFETCH(int, row);
    QFETCH(QString, label);
    QFETCH(int, rows);
    Fixture f;
    if (row)
        f.book.setTextSRC(kProjection, row, 2, label);
    f.run(3);
    const int r0 = nameRowOf(f.book, QStringLiteral("chart_sales"));
    for (int i = 0; i < rows; ++i)
        QCOMPARE(formulaAt(f.book, kCharts, r0 + 2 + i, 3), QStringLiteral("IncomeProjection!C%1").arg(10 + i));
    QVERIFY(!f.book.isFormulaSRC(kCharts, r0 + 2 + rows, 3));
    QCOMPARE(nameRowOf(f.book, QStringLiteral("chart_piss")), 26 - 3 + rows);
}

void TestCSSCharts::rebuildIsRepeatable_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::newRow("same categories") << 3 << 3;
    QTest::newRow("more categories") << 2 << 6;
    QTest::newRow("fewer categories") << 5 << 1;
    QTest::newRow("from none") << 0 << 4;
}

// A second rebuild gives the sheet a first rebuild with the same categories gives: no old rows,
// no old instructions.
void TestCSSCharts::rebuildIsRepeatable()
{
    QFETCH(int, before);
    QFETCH(int, after);
    Fixture twice;
    twice.run(before);
    twice.run(after);
    Fixture once;
    once.run(after);
    QCOMPARE(sheetContent(twice.book, kCharts), sheetContent(once.book, kCharts));
    QCOMPARE(rowBreaks(twice.book), rowBreaks(once.book));
}

void TestCSSCharts::oldSystemNames()
{
    WizardData wizard;
    Workbook book;
    ChartLists *chart = openTemplate(wizard, book, false);
    // The old family keeps the first charts sheet: put the other one back in its place.
    book.read(templatePath(false));
    book.setEnableProtection(false);
    book.deleteSheets(book.numSheets(), 1);
    chart->setCount(QStringLiteral("RevRows"), 2);
    statements::CSSCharts charts(true);
    charts.load(book, qint16(kCharts));
    QCOMPARE(charts.nameSuffix(), QStringLiteral("98"));
    charts.updateSpreadSheet(wizard);
    const int rev1 = nameRowOf(book, QStringLiteral("chart_rev198"));
    QCOMPARE(formulaAt(book, kCharts, rev1 + 4, 3), QStringLiteral("IncomeProjection!C11"));
    const int rev2 = nameRowOf(book, QStringLiteral("chart_rev298"));
    QCOMPARE(formulaAt(book, kCharts, rev2 + 3, 3), QStringLiteral("IncomeProjection!G10"));
    for (int r = 1; r <= book.lastRowOf(kCharts); ++r)
        for (int c = 5; c <= 8; ++c)
            QVERIFY2(!book.textSRC(kCharts, r, c).contains(QLatin1String("chart")),
                     qPrintable(book.textSRC(kCharts, r, c)));
}

void TestCSSCharts::quotedSheetNames()
{
    Fixture f;
    f.book.setSheetName(kProjection, QStringLiteral("3-Year Projection"));
    f.book.setSheetName(kChart, QStringLiteral("Owner & Accounts"));
    f.book.setSheetName(kCharts, QStringLiteral("Charts & Graphs"));
    f.run(2);
    Workbook &book = f.book;
    QCOMPARE(formulaAt(book, kCharts, 6, 3), QStringLiteral("'3-Year Projection'!C10"));
    const int rev1 = nameRowOf(book, QStringLiteral("chart_rev1"));
    QCOMPARE(formulaAt(book, kCharts, rev1 + 3, 2), QStringLiteral("'Owner & Accounts'!B5"));
    QCOMPARE(shown(book, kCharts, rev1 + 3, 2), book.textSRC(kChart, 5, 2));
    QCOMPARE(book.textSRC(kCharts, rev1 + 6, 5),
             QStringLiteral("'Charts & Graphs'!B%1:C%2").arg(rev1 + 2).arg(rev1 + 4));
    book.setNumberSRC(kProjection, 10, 3, 512);
    book.recalc();
    QCOMPARE(book.numberSRC(kCharts, 6, 3), 512.0);
}

void TestCSSCharts::noCollections()
{
    statements::CSSCharts charts;
    try {
        charts.getCollectionByName(QStringLiteral("RevRows"));
        QFAIL("no error");
    } catch (const wizard::BuilderError &e) {
        QCOMPARE(e.number(), 10000);
        QCOMPARE(e.description(), QStringLiteral("No collection available"));
    }
}

QTEST_GUILESS_MAIN(TestCSSCharts)
#include "tst_csscharts.moc"
