/*
 * Fills one quarter's budget analysis sheet; the constructor registers four category blocks under
 * the quarter's prefix, e.g. "qba3_salesrevs". updateSpreadSheet first inserts and formats every
 * section's category rows. It then links each row to the cash flow and the profit and loss
 * statement, and finally writes totals, net income and the two rows below it. m_quarter chooses
 * the source columns, and whether profit and loss block 1 (quarters 1 and 2) or block 2 is read.
 */
#include "cssqba.h"

#include "platform/sheet/workbook.h"
#include "wizard/builders/wizarddata.h"

namespace statements {

struct CSSQBA::Section {
    const char *suffix;
    const char *chartName;
    const char *list;
    const char *cashFlowName;
    const char *plName; // without the block number
    // Passed to restoredRow to pick each category's earlier row.
    const OriginMap WizardData::*map;
    bool expense; // its last category (depreciation) moves no cash: an input row, not linked
};

CSSQBA::CSSQBA(int quarter)
    : StatementBuilder(
          [quarter] {
              const QString p = QStringLiteral("qba%1_").arg(quarter);
              return QList<Block>{
                  {QStringLiteral("RevRows"), p + QLatin1String("salesrevs"), QStringLiteral("Less Cost")},
                  {QStringLiteral("CogRows"), p + QLatin1String("cogs"), QStringLiteral("GROSS")},
                  {QStringLiteral("VERows"), p + QLatin1String("varexp"), QString()},
                  {QStringLiteral("FERows"), p + QLatin1String("fixedexp"), QString()}};
          }(),
          false),
      m_quarter(quarter), m_prefix(QStringLiteral("qba%1_").arg(quarter))
{
}

QString CSSQBA::name(const char *suffix) const
{
    return m_prefix + QLatin1String(suffix);
}

void CSSQBA::updateSpreadSheet(WizardData &wizard)
{
    static const Section all[4] = {
        {"salesrevs", "_salesrevs", "RevRows", "pfcf_salesrev", "apl_salesrev", &WizardData::org_revcats, false},
        {"cogs", "_cog", "CogRows", "pfcf_cogs", "apl_cogs", &WizardData::cogcat_map, false},
        {"varexp", "_var_expenses", "VERows", "pfcf_varexp", "apl_varexp", &WizardData::ve_map, true},
        {"fixedexp", "_fixed_expenses", "FERows", "pfcf_fixedexp", "apl_fixedexp", &WizardData::fe_map, true}};
    sheet::Workbook &book = bookOf(wizard);
    book.setSheet(m_sheet);
    // Every section's rows are inserted before any is linked, and each link pass finds its rows by
    // name afterwards, so it uses their final positions.
    for (const Section &s : all)
        buildQbaRows(wizard, s);
    for (const Section &s : all)
        linkQbaRows(wizard, s);

    const int revenue = nameRow(book, name("salesrevs"));
    const int n = chartCount(wizard, QStringLiteral("RevRows"));
    for (int col = 4; col <= 8; ++col)
        setSumFormula(book, revenue, col, n);
    const int cogs = nameRow(book, name("cogs"));
    const int m = chartCount(wizard, QStringLiteral("CogRows"));
    for (int col : {4, 5, 7, 8})
        setSumFormula(book, cogs, col, m);
    book.setFormulaRC(cogs, 6, ref(book, cogs, 5) + QLatin1Char('-') + ref(book, cogs, 4));
    book.setFormulaRC(cogs, 9, ref(book, cogs, 8) + QLatin1Char('-') + ref(book, cogs, 7));

    // Net income: gross profit less everything from the first variable expense down to the last
    // fixed expense.
    const int ni = nameRow(book, name("netincome"));
    const int g = nameRow(book, name("grossprofits"));
    const int v = nameRow(book, name("varexp"));
    // Example: with varexp at row 40 and net income at 60, column D is gross profit's D less the
    // sum of D41 to D58.
    for (int col = 4; col <= 9; ++col)
        book.setFormulaRC(ni, col, ref(book, g, col) + QLatin1String("- ") + sumText(book, col, v + 1, ni - 2));

    // The two rows below net income: other income, budgeted as the cash flow's two receipt rows
    // below its sales (interest income and other income, four and five rows above its cost of
    // goods), and interest, against the two rows below the profit and loss net income of the
    // quarter's block.
    const QString plNetIncome = m_quarter <= 2 ? QStringLiteral("apl_netincome1") : QStringLiteral("apl_netincome2");
    // With pfcf_cogs at row 30 this is row 26. rowsAbove 1 makes the budget sum rows 25 to 26, and
    // only column D shows as a link.
    const int receipts = nameRow(book, QStringLiteral("pfcf_cogs")) - 4;
    const int interest = nameRow(book, QStringLiteral("pfcf_interest"));
    const int plRow = nameRow(book, plNetIncome);
    book.setSheet(m_sheet);
    writeLinkRow(book, wizard, ni + 1, receipts, plRow + 1, 4, 1);
    // Interest reads a single cash-flow row, and greenUpTo 0 writes all six columns as plain
    // formulas.
    writeLinkRow(book, wizard, ni + 2, interest, plRow + 2, 0);

    book.deleteRange(-1, 10, -1, 256, 4);
}

void CSSQBA::buildQbaRows(WizardData &wizard, const Section &section)
{
    sheet::Workbook &book = bookOf(wizard);
    const QString list = QLatin1String(section.list);
    const int count = chartCount(wizard, list);
    const RowCollection &captured = rows(list);
    const OriginMap &map = wizard.*section.map;
    const int chart = sheetNumber(wizard, ChartSheet);
    // Chart row h + i holds category i's name in column B.
    const int h = nameRow(book, QLatin1String(section.chartName));
    const int t = nameRow(book, name(section.suffix));

    insertCategoryRows(book, t, count);
    for (int i = 1; i <= count; ++i) {
        const int r = t + i;
        // The earlier row matched to category i through the section's map; writeRestoredInput puts
        // its value back in each column.
        const CSSRow *old = restoredRow(map, i, count, captured);
        book.setActiveCell(r, 3);
        book.setFormula(sheetRef(book, chart, h + i, 2));
        editFormat(book, [](sheet::CellFormat &f) {
            f.fontBold = false;
            f.fontSize = 9 * 20;
            f.border[Bottom] = NoLine;
        });
        for (int c = 4; c <= 9; ++c) {
            book.setActiveCell(r, c);
            writeRestoredInput(book, old, c);
            editFormat(book, [c](sheet::CellFormat &f) {
                setSides(f, Thin, (c == 4 || c == 7) ? Double : Thin, Thin, c == 9 ? Medium : Thin);
                f.fontSize = 11 * 20;
            });
        }
    }
    book.setActiveCell(t + count + 1, count > 0 ? 9 : 1);
    editFormat(book, [](sheet::CellFormat &f) { f.border[Top] = Thin; });
}

void CSSQBA::linkQbaRows(WizardData &wizard, const Section &section)
{
    sheet::Workbook &book = bookOf(wizard);
    // In the expense sections the last category (depreciation) stays an input, so one row fewer is
    // linked.
    const int count = chartCount(wizard, QLatin1String(section.list)) - (section.expense ? 1 : 0);
    const int c = nameRow(book, QLatin1String(section.cashFlowName));
    // Quarters 1 and 2 read block 1 (e.g. "apl_varexp1"); quarters 3 and 4 read block 2.
    const int p = nameRow(book, QLatin1String(section.plName) + QString::number(m_quarter <= 2 ? 1 : 2));
    const int t = nameRow(book, name(section.suffix));
    for (int i = 1; i <= count; ++i)
        writeLinkRow(book, wizard, t + i, c + i, p + i, 9);
}

// D to I of row r: budget from cash-flow row x, actual from profit-and-loss row y, variances;
// the columns from D to greenUpTo are shown as links.
void CSSQBA::writeLinkRow(sheet::Workbook &book, WizardData &wizard, int r, int x, int y, int greenUpTo, int rowsAbove)
{
    const QString cf = sheetPrefix(book, sheetNumber(wizard, CashFlowSheet));
    const QString pl = sheetPrefix(book, sheetNumber(wizard, ProfitLossSheet));
    // The budget adds the cash-flow rows from x - rowsAbove to x; the actual reads row y alone.
    auto sum = [&](const QString &sheetName, const char *from, const char *to, int row) {
        // Only cash-flow ranges reach back: with rowsAbove 1 and x 26, the quarter 1 budget sums
        // the cash-flow range D25:F26.
        const int first = sheetName == cf ? row - rowsAbove : row;
        return QLatin1String("sum(") + sheetName + QLatin1String(from) + QString::number(first) + QLatin1Char(':') +
               QLatin1String(to) + QString::number(row) + QLatin1Char(')');
    };
    auto cell = [&](const QString &sheetName, const char *col, int row) {
        // A single cash-flow cell becomes a one-column sum when rowsAbove is above 0, e.g.
        // K25:K26.
        if (sheetName == cf && rowsAbove > 0)
            return sum(sheetName, col, col, row);
        return sheetName + QLatin1String(col) + QString::number(row);
    };
    QString budget, actual, budgetToDate, actualToDate;
    switch (m_quarter) {
    case 1:
        budget = budgetToDate = sum(cf, "D", "F", x);
        actual = actualToDate = sum(pl, "C", "E", y);
        break;
    case 2:
        budget = sum(cf, "G", "I", x);
        actual = sum(pl, "F", "H", y);
        budgetToDate = cell(cf, "K", x);
        actualToDate = cell(pl, "J", y);
        break;
    // Quarter 3 reads the first three columns of the second profit and loss block, as quarter 1
    // does of the first.
    case 3:
        budget = sum(cf, "M", "O", x);
        actual = sum(pl, "C", "E", y);
        budgetToDate = sum(cf, "K", "O", x);
        actualToDate = cell(pl, "O", y);
        break;
    default:
        budget = sum(cf, "P", "R", x);
        actual = sum(pl, "F", "H", y);
        budgetToDate = cell(cf, "T", x);
        actualToDate = cell(pl, "J", y);
        break;
    }
    const QString texts[6] = {budget,       actual,       ref(book, r, 5) + QLatin1Char('-') + ref(book, r, 4),
                              budgetToDate, actualToDate, ref(book, r, 8) + QLatin1Char('-') + ref(book, r, 7)};
    for (int col = 4; col <= 9; ++col) {
        book.setActiveCell(r, col);
        if (col <= greenUpTo)
            writeLink(book, texts[col - 4]);
        else
            book.setFormula(texts[col - 4]);
    }
}

void CSSQBA::setSumFormula(sheet::Workbook &book, int row, int col, int count)
{
    book.setSheet(m_sheet);
    // Totals rows row + 1 to row + count in column col of row; with revenue at 12 and five
    // categories that is rows 13 to 17.
    writeTotal(book, row, col, row + 1, row + count);
}

} // namespace statements
