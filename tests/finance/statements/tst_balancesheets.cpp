// The balance-sheet builders: current-asset labels linked to the chart of accounts down to the
// "Total" row, the seeds of a fresh template, the vertical analysis's title and the prior year's
// title and date.

#include "finance/statements/balancesheets.h"
#include "statement_fixture.h"

#include <QtTest>
#include <memory>

using namespace testing;
using sheet::Workbook;
using wizard::WizardData;

namespace {

// Sheet numbers in the common order (oldbizoffset + k).
constexpr int kProjected = 10, kActual = 13, kVertical = 17;
// The chart's current assets follow its row 29.
constexpr int kCurAssets = 29;

// One balance-sheet builder with the sheet it loads and the column its current-asset labels are
// in: 2 (B) for most, 3 (C) for the vertical analysis.
struct BuilderCase {
    std::unique_ptr<statements::BalanceSheetBuilder> builder;
    int sheet;
    int labelCol;
};

// Sheets follow oldbizoffset: for a new business (-1) pbs is sheet 9, abs 12 and vbs 16; for an
// existing one (1) they are 11, 14 and 18.
BuilderCase makeBuilder(const QString &kind, const WizardData &wizard)
{
    if (kind == QLatin1String("pbs"))
        return {std::make_unique<statements::CSSPBS>(), wizard.oldbizoffset + kProjected, 2};
    if (kind == QLatin1String("abs"))
        return {std::make_unique<statements::CSSABS>(), wizard.oldbizoffset + kActual, 2};
    if (kind == QLatin1String("vbs"))
        return {std::make_unique<statements::CSSVBS>(), wizard.oldbizoffset + kVertical, 3};
    // Every other kind, "hbs" included, gives the prior-year builder on sheet 2 whatever the
    // offset.
    return {std::make_unique<statements::CSSHBS>(), 2, 2};
}

// Runs one builder as Finish does, on a fresh copy of the template.
BuilderCase runBuilder(WizardData &wizard, Workbook &book, const QString &kind,
                       const std::function<void()> &before = {})
{
    // Only the prior-year builder gets the existing-business template.
    const bool existing = kind == QLatin1String("hbs");
    // The template is opened only while no book is attached, so a test that has already opened and
    // edited one keeps its own choice and edits.
    if (!wizard.book)
        openTemplate(wizard, book, existing);
    BuilderCase bc = makeBuilder(kind, wizard);
    bc.builder->load(book, qint16(bc.sheet));
    // The hook runs after load and before updateSpreadSheet, so a test can change the sheet
    // between the two steps.
    if (before)
        before();
    bc.builder->updateSpreadSheet(wizard);
    return bc;
}

} // namespace

// Each slot makes its own WizardData and Workbook, so nothing carries over between rows or tests.
class TestBalanceSheets : public QObject {
    Q_OBJECT

private slots:
    void labels_data();
    void labels();
    void stopTest_data();
    void stopTest();
    void withoutTotalRowStopsAfter999Rows();
    void quotedSheetNames_data();
    void quotedSheetNames();
    void freshTemplateTypesNoFigure_data();
    void freshTemplateTypesNoFigure();
    void verticalTitle();
    void priorYear_data();
    void priorYear();
    void noCollections();
};

void TestBalanceSheets::labels_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<int>("assets");
    QTest::newRow("projected, new business") << "pbs" << false << 6;
    QTest::newRow("projected, existing business") << "pbs" << true << 6;
    QTest::newRow("actual, four assets") << "abs" << false << 4;
    QTest::newRow("vertical, six assets") << "vbs" << false << 6;
    QTest::newRow("vertical, existing, one asset") << "vbs" << true << 1;
    QTest::newRow("prior year, six assets") << "hbs" << true << 6;
    QTest::newRow("prior year, three assets") << "hbs" << true << 3;
}

// Each of the six label rows links to the chart's next current asset; a row past the chart's
// assets stays empty instead of showing the chart's next block.
void TestBalanceSheets::labels()
{
    QFETCH(QString, kind);
    QFETCH(bool, existing);
    QFETCH(int, assets);
    WizardData wizard;
    Workbook book;
    openTemplate(wizard, book, existing);
    // Clears the answers from index `assets` on: with 4 the names at 4, 5 and 6 go and four
    // remain, and the seventh is already empty.
    for (int i = assets; i < 7; ++i)
        wizard.txtCurAsset[size_t(i)].clear();
    const BuilderCase bc = runBuilder(wizard, book, kind);
    // The chart of accounts is the sheet two past the offset.
    const int chart = wizard.oldbizoffset + 2;
    for (int i = 1; i <= 6; ++i) {
        // Label rows run from 12 to 17, and row 11 + i links to chart row 29 + i: i = 1 gives row
        // 12 and Accounts!B30.
        const int r = 11 + i;
        if (i <= assets) {
            QCOMPARE(formulaAt(book, bc.sheet, r, bc.labelCol), QStringLiteral("Accounts!B%1").arg(kCurAssets + i));
            QCOMPARE(shown(book, bc.sheet, r, bc.labelCol), book.textSRC(chart, kCurAssets + i, 2));
        } else {
            // Rows past the answered assets are left with type 0 rather than a link into the
            // chart's next block.
            QCOMPARE(book.typeSRC(bc.sheet, r, bc.labelCol), 0);
        }
    }
    // The fixed total label under the six rows survives the run.
    QCOMPARE(book.textSRC(bc.sheet, 18, bc.labelCol), QStringLiteral("Total Current Assets"));
}

void TestBalanceSheets::stopTest_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("text");
    // lastLinked is the last row the builder works on before it stops at the row below it.
    QTest::addColumn<int>("lastLinked");
    // A "Total" right under the heading stops the builder at row 12, so no row is linked.
    QTest::newRow("Total right below the block") << "pbs"
                                                 << "B12"
                                                 << "Total" << 11;
    QTest::newRow("Total anywhere in the text") << "abs"
                                                << "B14"
                                                << "Grand Total here" << 13;
    // The search is case-sensitive, so the capitalised label lets the builder run on to the
    // template's next "Total" at row 28.
    QTest::newRow("capitals do not stop") << "pbs"
                                          << "B18"
                                          << "TOTAL CURRENT ASSETS" << 27;
    QTest::newRow("Subtotal does not stop") << "abs"
                                            << "B18"
                                            << "Subtotal" << 27;
    // In the vertical analysis only the label column C is searched, so a "Total" in B is passed
    // over and the builder stops at row 18.
    QTest::newRow("vertical: column C stops") << "vbs"
                                              << "C15"
                                              << "Total" << 14;
    QTest::newRow("vertical: column B does not") << "vbs"
                                                 << "B14"
                                                 << "Total" << 17;
}

void TestBalanceSheets::stopTest()
{
    QFETCH(QString, kind);
    QFETCH(QString, cell);
    QFETCH(QString, text);
    QFETCH(int, lastLinked);
    WizardData wizard;
    Workbook book;
    openTemplate(wizard, book, false);
    const int s = makeBuilder(kind, wizard).sheet;
    book.setSheet(s);
    book.setSelection(cell);
    // Turns the A1-style cell into the row and column the stop text is typed at.
    const int stopRow = book.row(), stopCol = book.col();
    book.setTextRC(stopRow, stopCol, text);
    const BuilderCase bc = runBuilder(wizard, book, kind);
    for (int r = 12; r <= lastLinked; ++r) {
        const QString f = formulaAt(book, s, r, bc.labelCol);
        // Within the six label rows each links to the chart, and any row below them up to
        // lastLinked is cleared.
        if (r - 11 <= 6)
            QCOMPARE(f, QStringLiteral("Accounts!B%1").arg(kCurAssets + r - 11));
        else
            QCOMPARE(book.typeSRC(s, r, bc.labelCol), 0);
    }
    // When the planted text is the stop, it must be left as typed; otherwise the builder stopped
    // at a template row whose label holds "Total".
    const int stoppedAt = lastLinked + 1;
    if (stoppedAt == stopRow)
        QCOMPARE(book.textSRC(s, stopRow, stopCol), text);
    else
        QVERIFY(book.textSRC(s, stoppedAt, bc.labelCol).contains(QLatin1String("Total")));
}

// Builds a minimal two-sheet book with no "Total" row, so only the row limit can end the scan.
void TestBalanceSheets::withoutTotalRowStopsAfter999Rows()
{
    Workbook book;
    book.initTable();
    book.setSheetName(1, QStringLiteral("Accounts"));
    book.insertSheets(2, 1);
    book.setSheetName(2, QStringLiteral("Balance"));
    // Labels start one row below each anchor: the chart's first asset is Accounts!B3 and the first
    // label row is Balance row 2.
    book.setDefinedName(QStringLiteral("_curassets"), QStringLiteral("Accounts!$B$2"));
    book.setDefinedName(QStringLiteral("pbs_curassets"), QStringLiteral("Balance!$B$1"));
    book.setTextSRC(2, 1000, 2, QStringLiteral("row 1000"));
    book.setTextSRC(2, 1001, 2, QStringLiteral("row 1001"));
    WizardData wizard;
    wizard.book = &book;
    // All seven answers are filled, so rows 2 to 8 link Accounts!B3 to B9.
    wizard.txtCurAsset.fill(QStringLiteral("Asset"));
    statements::CSSPBS pbs;
    pbs.load(book, 2);
    pbs.updateSpreadSheet(wizard);
    QCOMPARE(formulaAt(book, 2, 2, 2), QStringLiteral("Accounts!B3"));
    QCOMPARE(formulaAt(book, 2, 8, 2), QStringLiteral("Accounts!B9"));
    QCOMPARE(book.typeSRC(2, 9, 2), 0); // past the seven assets
    // Rows 2 to 1000 are the 999 rows scanned, so row 1000 is cleared and row 1001 keeps its text.
    QCOMPARE(book.typeSRC(2, 1000, 2), 0);
    QCOMPARE(book.textSRC(2, 1001, 2), QStringLiteral("row 1001"));
}

void TestBalanceSheets::quotedSheetNames_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("chartName");
    QTest::addColumn<QString>("formula");
    // Names with only blanks stay unquoted, while an ampersand, a leading digit or a name that
    // reads as a cell address gets single quotes.
    QTest::newRow("blanks need none") << "pbs"
                                      << "Chart of Accounts"
                                      << "Chart of Accounts!B30";
    QTest::newRow("ampersand") << "abs"
                               << "P&L Chart"
                               << "'P&L Chart'!B30";
    QTest::newRow("leading digit") << "vbs"
                                   << "2027 Chart"
                                   << "'2027 Chart'!B30";
    QTest::newRow("cell address") << "hbs"
                                  << "AB12"
                                  << "'AB12'!B30";
}

// Whatever the chart sheet is called, the labels show its names.
void TestBalanceSheets::quotedSheetNames()
{
    QFETCH(QString, kind);
    QFETCH(QString, chartName);
    QFETCH(QString, formula);
    WizardData wizard;
    Workbook book;
    openTemplate(wizard, book, kind == QLatin1String("hbs"));
    const int chart = wizard.oldbizoffset + 2;
    book.setSheetName(chart, chartName);
    const BuilderCase bc = runBuilder(wizard, book, kind);
    // The first label row links to the chart's row 30, written with whatever quoting the name
    // needs.
    QCOMPARE(formulaAt(book, bc.sheet, 12, bc.labelCol), formula);
    for (int i = 1; i <= 6; ++i)
        QCOMPARE(shown(book, bc.sheet, 11 + i, bc.labelCol), book.textSRC(chart, kCurAssets + i, 2));
}

// No builder types a figure into a balance sheet, on a fresh template or a later run: an entry
// nobody made would show up in every ratio.
void TestBalanceSheets::freshTemplateTypesNoFigure_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("first");
    QTest::newRow("projected, fresh") << "pbs" << true;
    QTest::newRow("projected, rerun") << "pbs" << false;
    QTest::newRow("prior year, fresh") << "hbs" << true;
    QTest::newRow("prior year, rerun") << "hbs" << false;
    QTest::newRow("actual, fresh") << "abs" << true;
}

void TestBalanceSheets::freshTemplateTypesNoFigure()
{
    QFETCH(QString, kind);
    QFETCH(bool, first);
    WizardData wizard;
    Workbook book;
    openTemplate(wizard, book, kind == QLatin1String("hbs"));
    // true runs as on a fresh template, false as a later run on the same workbook.
    wizard.first = first;
    const int s = makeBuilder(kind, wizard).sheet;
    for (const auto &[r, c] : {std::pair{14, 5}, {12, 11}, {30, 11}})
        QCOMPARE(book.numberSRC(s, r, c), 0.0); // the template brings none either
    // Planted figures at E14 and K12 must come through the builder unchanged.
    book.setNumberSRC(s, 14, 5, 700);
    book.setNumberSRC(s, 12, 11, 800);
    runBuilder(wizard, book, kind);
    QCOMPARE(book.numberSRC(s, 14, 5), 700.0);
    QCOMPARE(book.numberSRC(s, 12, 11), 800.0);
}

void TestBalanceSheets::verticalTitle()
{
    WizardData wizard;
    Workbook book;
    const BuilderCase bc = runBuilder(wizard, book, QStringLiteral("vbs"));
    const sheet::CellFormat b1 = book.cellFormatSRC(bc.sheet, 1, 2);
    QVERIFY(b1.fontBold);
    // The size is given as 22 * 20 = 440, twentieths of a point for 22 points.
    QCOMPARE(b1.fontSize, 22 * 20);
    // The title is centred across columns B to N of row 1.
    for (int c = 2; c <= 14; ++c)
        QCOMPARE(book.cellFormatSRC(bc.sheet, 1, c).alignHorizontal, int(sheet::AlignCenterAcross));
    QCOMPARE(book.textSRC(bc.sheet, 1, 2), QStringLiteral("Vertical Balance Sheet Analysis"));
}

void TestBalanceSheets::priorYear_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("date");
    // Title and date name the year before cmbCFYear: 2005 gives 2004 and December 31, 2004.
    QTest::newRow("2005") << "2005"
                          << "2004 Balance Sheet"
                          << "Date: December 31, 2004";
    QTest::newRow("2000") << "2000"
                          << "1999 Balance Sheet"
                          << "Date: December 31, 1999";
    QTest::newRow("2030") << "2030"
                          << "2029 Balance Sheet"
                          << "Date: December 31, 2029";
}

void TestBalanceSheets::priorYear()
{
    QFETCH(QString, year);
    QFETCH(QString, title);
    QFETCH(QString, date);
    WizardData wizard;
    Workbook book;
    openTemplate(wizard, book, true);
    wizard.cmbCFYear = year;
    runBuilder(wizard, book, QStringLiteral("hbs"));
    // The prior-year sheet is always sheet 2; the title is in B2 and the date in I5.
    QCOMPARE(book.textSRC(2, 2, 2), title);
    QCOMPARE(book.textSRC(2, 5, 9), date);
}

void TestBalanceSheets::noCollections()
{
    WizardData wizard;
    // No template is opened, since getCollectionByName is called without loading any sheet.
    for (const char *kind : {"pbs", "abs", "vbs", "hbs"}) {
        BuilderCase bc = makeBuilder(QLatin1String(kind), wizard);
        try {
            bc.builder->getCollectionByName(QStringLiteral("RevRows"));
            QFAIL("no error");
        } catch (const wizard::BuilderError &e) {
            // Every balance-sheet builder answers a collection request with error 10000 rather
            // than a list.
            QCOMPARE(e.number(), 10000);
            QCOMPARE(e.source(), QStringLiteral("GetCollectionByName"));
            QCOMPARE(e.description(), QStringLiteral("No collection available"));
        }
    }
}

// The tests need no widgets, so they run without a GUI application.
QTEST_GUILESS_MAIN(TestBalanceSheets)
#include "tst_balancesheets.moc"
