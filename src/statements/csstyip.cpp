/*
 * Fills the tyip sheet in two passes. buildTyipRows inserts one row per chart category in each of
 * the four kSections blocks and writes its name, year-one amount, later amounts and shares of
 * sales. writeTyipTotals then totals each block into its named row in columns C, G, K and O. The
 * totals come after every insertion, so each block is found by name at its final place.
 */
#include "csstyip.h"

#include "platform/sheet/workbook.h"
#include "wizard/builders/wizarddata.h"

namespace statements {

struct CSSTYIP::Section {
    const char *name;
    const char *list;
    const char *chartName;
    const char *cashFlowName;
    const char *assumptionsName;
    bool expense; // its last category is the chart's depreciation row
    bool boxed;   // revenue rows are drawn as boxes
};

namespace {
const CSSTYIP::Section kSections[4] = {
    {"tyip_salesrevs", "RevRows", "_salesrevs", "pfcf_salesrev", "ass_tyip_salesrevs", false, true},
    {"tyip_cogs", "CogRows", "_cog", "pfcf_cogs", "ass_tyip_cog", false, false},
    {"tyip_varexp", "VERows", "_var_expenses", "pfcf_varexp", "ass_tyip_vexp", true, false},
    {"tyip_fixedexp", "FERows", "_fixed_expenses", "pfcf_fixedexp", "ass_tyip_fexp", true, false}};
// The column after each amount holds its share of sales.
constexpr int kAmountCols[4] = {3, 7, 11, 15}; // C, G, K, O
} // namespace

CSSTYIP::CSSTYIP()
    : StatementBuilder({{QStringLiteral("RevRows"), QStringLiteral("tyip_salesrevs"), QStringLiteral("Cost of Goods")},
                        {QStringLiteral("CogRows"), QStringLiteral("tyip_cogs"), QStringLiteral("C.O.G.")},
                        {QStringLiteral("VERows"), QStringLiteral("tyip_varexp"), QString()},
                        {QStringLiteral("FERows"), QStringLiteral("tyip_fixedexp"), QString()}},
                       false)
{
}

void CSSTYIP::updateSpreadSheet(WizardData &wizard)
{
    sheet::Workbook &book = bookOf(wizard);
    book.setSheet(m_sheet);
    for (const Section &s : kSections)
        buildTyipRows(wizard, s);
    writeTyipTotals(wizard);
    book.setSheet(m_sheet);
    book.deleteRange(-1, 18, -1, 256, 4);
}

void CSSTYIP::buildTyipRows(WizardData &wizard, const Section &section)
{
    sheet::Workbook &book = bookOf(wizard);
    const int chart = sheetNumber(wizard, ChartSheet);
    const int assumptions = sheetNumber(wizard, AssumptionsSheet);
    const int cashFlow = sheetNumber(wizard, CashFlowSheet);
    const int h = nameRow(book, QLatin1String(section.chartName));
    const int s = nameRow(book, QLatin1String(section.cashFlowName));
    const int a = nameRow(book, QLatin1String(section.assumptionsName));
    const int sales = nameRow(book, QStringLiteral("tyip_salesrevs"));
    const int t = nameRow(book, QLatin1String(section.name));
    const int n = chartCount(wizard, QLatin1String(section.list));
    const RowCollection &captured = rows(QLatin1String(section.list));
    // Share of cell (r, col) against the same column of the tyip_salesrevs row, which
    // writeTyipTotals fills with the revenue total.
    auto share = [&](int r, int col) { return shareText(ref(book, r, col), book.formatRCNr(sales, col, true)); };

    insertCategoryRows(book, t, n);
    for (int i = 1; i <= n; ++i) {
        const int r = t + i;
        book.setActiveCell(r, 2);
        // Column B shows the category name from chart row h + i.
        writePlain(book, sheetRef(book, chart, h + i, 2));
        book.setActiveCell(r, 3);
        if (section.expense && i == n) {
            // The depreciation row: the cash flow has none, so year 1 is typed here and kept from
            // the row that stood last in the block before.
            writeRestoredInput(book, captured.isEmpty() ? nullptr : &captured.last(), 3);
        } else {
            // Each other row takes year one from column 20 of the matching cash-flow row s + i.
            writeLink(book, sheetRef(book, cashFlow, s + i, 20));
        }
        // Example: with C at 100 and the two assumption cells at 1.1 and 1.2, G is 110, K is 132
        // and O is 342; D, H, L and P hold the shares.
        const QString cells[] = {share(r, 3),
                                 ref(book, r, 3) + QLatin1Char('*') + sheetRef(book, assumptions, a + i, 5),
                                 share(r, 7),
                                 ref(book, r, 7) + QLatin1Char('*') + sheetRef(book, assumptions, a + i, 7),
                                 share(r, 11),
                                 QLatin1String("sum(") + ref(book, r, 3) + QLatin1Char('+') + ref(book, r, 7) +
                                     QLatin1Char('+') + ref(book, r, 11) + QLatin1Char(')'),
                                 share(r, 15)};
        const int cols[] = {4, 7, 8, 11, 12, 15, 16};
        for (int k = 0; k < 7; ++k) {
            book.setActiveCell(r, cols[k]);
            // Only G and K, which read the assumptions sheet, show as links.
            if (cols[k] == 7 || cols[k] == 11)
                writeLink(book, cells[k]);
            else
                writePlain(book, cells[k]);
        }
        if (!section.boxed)
            continue;
        // Each amount column and the two after it form a box: C to E, G to I, K to M and O to Q.
        for (int box = 0; box < 4; ++box) {
            const int amount = kAmountCols[box];
            book.setActiveCell(r, amount);
            editFormat(book, [](sheet::CellFormat &f) { setSides(f, Thin, Medium, Thin, Thin); });
            book.setActiveCell(r, amount + 1);
            editFormat(book, [](sheet::CellFormat &f) { setSides(f, Thin, Thin, Thin, NoLine); });
            book.setActiveCell(r, amount + 2);
            editFormat(book, [](sheet::CellFormat &f) {
                f.fontBold = false;
                setSides(f, Thin, Keep, Thin, Medium);
            });
        }
    }
}

void CSSTYIP::writeTyipTotals(WizardData &wizard)
{
    sheet::Workbook &book = bookOf(wizard);
    for (const Section &s : kSections) {
        const int t = nameRow(book, QLatin1String(s.name));
        const int n = chartCount(wizard, QLatin1String(s.list));
        for (int col : kAmountCols)
            writeTotal(book, t, col, t + 1, t + n);
    }
}

} // namespace statements
