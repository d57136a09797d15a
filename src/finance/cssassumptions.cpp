/*
 * Builds the assumptions sheet of a planning workbook from the chart rows in the wizard's
 * COA_data. load reads the sheet's existing blocks into row collections. updateSpreadSheet inserts
 * one row per chart entry under each named block, carrying the old inputs matched by origin, then
 * writes the sales and cost formulas, trims the columns right of P, sets number formats and seeds
 * a first workbook's growth factors. Rows are found by selecting named cells, and every step works
 * through the workbook's active sheet and cell, which the helpers move. load must come first, so
 * that there are old values to carry.
 */
#include "cssassumptions.h"

#include "platform/sheet/cellformat.h"
#include "platform/sheet/workbook.h"
#include "wizarddata.h"
#include "workbookhelpers.h"

namespace wizard {

namespace {

constexpr int kFirstMonthCol = 5; // E
constexpr int kLastMonthCol = 16; // P
constexpr int kGrowthCol2 = 7;    // G
constexpr int kOutlineStyle = 2;

// A sheet name as a reference needs it: quoted unless it is a plain word.
QString sheetRefName(const QString &name)
{
    // A name is plain when it is not empty, does not start with a digit, and holds only letters,
    // digits, "_" and ".". Any other name is quoted with its inner quotes doubled, so Q1's Plan
    // becomes 'Q1''s Plan'.
    bool plain = !name.isEmpty() && !name.at(0).isDigit();
    for (const QChar ch : name)
        plain = plain && (ch.isLetterOrNumber() || ch == QLatin1Char('_') || ch == QLatin1Char('.'));
    if (plain)
        return name;
    QString quoted = name;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Inserts a whole row at the active row; the active cell stays on the new row.
void insertWholeRow(sheet::Workbook &book)
{
    book.insertRange(book.row(), -1, book.row(), -1, 2);
}

// An input cell: the carried value (or 0), blue, not bold, unlocked; `leftBorder` draws the
// growth block's line.
// Writes the old row's input into column col of the active row, or `fresh` for a new row.
void writeInputCell(sheet::Workbook &book, int col, const CSSRow *old, bool leftBorder = false, double fresh = 0)
{
    book.setCol(col);
    const sheet::Value carried = old ? old->value(col) : sheet::Value::fromNumber(fresh);
    // A row read from a sheet that ended left of this column has no value for it.
    setCellValue(book, book.row(), col, old && col > old->RowValues.size() ? sheet::Value::fromNumber(fresh) : carried);
    applyInputStyle(book, leftBorder);
}

void outlineBlock(sheet::Workbook &book, int r0, int n)
{
    // With no rows inserted there is nothing to outline, and the selection would end above where
    // it starts.
    if (n == 0)
        return;
    // The border style is applied to columns B to P of the block, then again to columns B to D
    // alone.
    book.setSelection(r0, 2, r0 + n - 1, kLastMonthCol);
    book.setBorder(kOutlineStyle, 0, 0, 0, 0);
    book.setSelection(r0, 2, r0 + n - 1, 4);
    book.setBorder(kOutlineStyle, 0, 0, 0, 0);
}

int rowOfName(sheet::Workbook &book, const QString &name)
{
    book.setSelection(name);
    return book.row();
}

} // namespace

void CSSAssumptions::load(sheet::Workbook &book, qint16 sht)
{
    m_sheet = sht;
    const int remembered = enterBuilderSheet(book, sht);
    clear();
    for (const Block &b : blocks())
        *b.rows = fillRowCollection(book, QLatin1String(b.name), b.offset, QString());
    book.setSheet(remembered);
}

QList<CSSAssumptions::Block> CSSAssumptions::blocks()
{
    // Each entry holds the block's named cell, the number of rows from that cell to its first data
    // row, and the collection load fills. Revenue blocks start 3 rows down, cost blocks 4, and
    // growth blocks 1.
    return {{"ass_nou", 3, &NOURows},
            {"ass_averageprice", 3, &APRows},
            {"ass_salesrev", 3, &SRRows},
            {"ass_apc", 4, &APCRows},
            {"ass_cog", 4, &CogRows},
            {"ass_tyip_salesrevs", 1, &TYIP_SRRows},
            {"ass_tyip_cog", 1, &TYIP_COGRows},
            {"ass_tyip_vexp", 1, &TYIP_VEXPRows},
            {"ass_tyip_fexp", 1, &TYIP_FEXPRows}};
}

void CSSAssumptions::clear()
{
    for (const Block &b : blocks())
        b.rows->clear();
}

void CSSAssumptions::populateWizard(WizardData &) {}

RowCollection *CSSAssumptions::getCollectionByName(const QString &)
{
    return nullptr;
}

int CSSAssumptions::chartCount(WizardData &wizard, const QString &collection)
{
    if (!wizard.COA_data)
        return 0;
    const RowCollection *rows = wizard.COA_data->getCollectionByName(collection);
    return rows ? int(rows->size()) : 0;
}

QString CSSAssumptions::chartSheetRef(WizardData &wizard) const
{
    return sheetRefName(wizard.book->sheetName(wizard.oldbizoffset + 2));
}

void CSSAssumptions::updateSpreadSheet(WizardData &wizard)
{
    sheet::Workbook &book = *wizard.book;
    // The order matters. buildSalesFormulas reads the units and price blocks by their distance
    // from the sales block, and buildCogFormulas fills the rows that the "ass_cog" call inserted.
    buildAssumptionRows(wizard, QStringLiteral("ass_nou"), 3, NOURows, QStringLiteral("_salesrevs"),
                        QStringLiteral("RevRows"));
    buildAssumptionRows(wizard, QStringLiteral("ass_averageprice"), 3, APRows, QStringLiteral("_salesrevs"),
                        QStringLiteral("RevRows"));
    buildSalesFormulas(wizard);
    buildAssumptionRows(wizard, QStringLiteral("ass_apc"), 4, APCRows, QStringLiteral("_cog"),
                        QStringLiteral("CogRows"));
    buildAssumptionRows(wizard, QStringLiteral("ass_cog"), 4, CogRows, QStringLiteral("_cog"),
                        QStringLiteral("CogRows"));
    buildCogFormulas(wizard);
    buildTyipRows(wizard, QStringLiteral("ass_tyip_salesrevs"), 1, QStringLiteral("RevRows"), TYIP_SRRows,
                  QStringLiteral("_salesrevs"), wizard.org_revcats, false);
    buildTyipRows(wizard, QStringLiteral("ass_tyip_cog"), 1, QStringLiteral("CogRows"), TYIP_COGRows,
                  QStringLiteral("_cog"), wizard.cogcat_map, false);
    buildTyipRows(wizard, QStringLiteral("ass_tyip_vexp"), 1, QStringLiteral("VERows"), TYIP_VEXPRows,
                  QStringLiteral("_var_expenses"), wizard.ve_map, true);
    buildTyipRows(wizard, QStringLiteral("ass_tyip_fexp"), 1, QStringLiteral("FERows"), TYIP_FEXPRows,
                  QStringLiteral("_fixed_expenses"), wizard.fe_map, true);

    // Returns to the sheet load read or, when m_sheet is 0, to sheet oldbizoffset + 3, before the
    // columns are trimmed.
    book.setSheet(m_sheet ? m_sheet : wizard.oldbizoffset + 3);
    if (book.maxCol() > kLastMonthCol)
        book.deleteRange(-1, kLastMonthCol + 1, -1, book.maxCol(), 4);

    // Formats are applied after all inserts, when each block's rows are where they end up.
    showFigures(wizard);

    if (wizard.first) {
        // A fresh workbook's first revenue category grows by a factor of 1 (year 2 and 3 follow
        // year 1). No units, price or cost are typed for the user: a figure nobody entered would
        // flow into every statement and ratio as if it were the plan's.
        const int r = rowOfName(book, QStringLiteral("ass_tyip_salesrevs"));
        // r + 1 is the first category row, since the growth block starts one row below its name.
        book.setEntryRC(r + 1, kFirstMonthCol, QStringLiteral("1"));
        book.setEntryRC(r + 1, kGrowthCol2, QStringLiteral("1"));
    }
}

void CSSAssumptions::showFigures(WizardData &wizard)
{
    // Inserted rows carry no number format of their own: each block shows its figures as the
    // template's rows did (units and amounts in whole dollars, prices and costs in cents), so
    // that neither "6635.2" nor "1.135922" stands on the sheet.
    struct Shown {
        const char *name;
        int offset;
        const char *list;
        const char *code;
        bool growth;
    };
    static const Shown shown[] = {
        {"ass_nou", 3, "RevRows", "#,##0;[Red](#,##0)", false},
        {"ass_averageprice", 3, "RevRows", "#,##0.00;[Red](#,##0.00)", false},
        {"ass_salesrev", 3, "RevRows", "#,##0;[Red](#,##0)", false},
        {"ass_apc", 4, "CogRows", "#,##0.00;[Red](#,##0.00)", false},
        {"ass_cog", 4, "CogRows", "#,##0;[Red](#,##0)", false},
        {"ass_tyip_salesrevs", 1, "RevRows", "0.00##", true},
        {"ass_tyip_cog", 1, "CogRows", "0.00##", true},
        {"ass_tyip_vexp", 1, "VERows", "0.00##", true},
        {"ass_tyip_fexp", 1, "FERows", "0.00##", true},
    };
    sheet::Workbook &book = *wizard.book;
    for (const Shown &b : shown) {
        // Uses the same name, offset and chart count as the builders did, so exactly the inserted
        // rows are formatted.
        const int r0 = rowOfName(book, QLatin1String(b.name)) + b.offset;
        const int n = chartCount(wizard, QLatin1String(b.list));
        const int s = book.sheet();
        for (int r = r0; r < r0 + n; ++r)
            for (int c = kFirstMonthCol; c <= (b.growth ? kGrowthCol2 : kLastMonthCol); ++c) {
                if (b.growth && c != kFirstMonthCol && c != kGrowthCol2)
                    continue;
                sheet::CellFormat f = book.cellFormatSRC(s, r, c);
                f.numberFormat = QLatin1String(b.code);
                f.mergeCells = false;
                book.setCellFormatRange(s, sheet::Range{r, c, r, c}, f);
            }
    }
}

// For each chart entry i, inserts a row at the active row, points B at that entry's column B on
// the chart sheet, and carries the old inputs into E to P. Moving down one row after each insert
// keeps the entries in chart order and pushes the block's later rows down. Example: with
// "_salesrevs" on chart row 10, entry 2 reads "=<chart>!B12".
void CSSAssumptions::buildAssumptionRows(WizardData &wizard, const QString &name, int offset, const RowCollection &rows,
                                         const QString &chartName, const QString &chartColl)
{
    sheet::Workbook &book = *wizard.book;
    const int n = chartCount(wizard, chartColl);
    const QString cs = chartSheetRef(wizard);
    const int c0 = rowOfName(book, chartName);
    const int r0 = rowOfName(book, name) + offset;
    book.setActiveCell(r0, 1);
    for (int i = 1; i <= n; ++i) {
        // The revenue categories' origins serve the cost-of-goods blocks too: the cost of goods
        // of a product stands in the product's position.
        const CSSRow *old = oldRowByOrigin(wizard.org_revcats, i, rows);
        insertWholeRow(book);
        book.setCol(2);
        book.setEntry(QLatin1Char('=') + cs + QLatin1String("!B") + QString::number(c0 + i));
        for (int c = kFirstMonthCol; c <= kLastMonthCol; ++c)
            writeInputCell(book, c, old);
        book.setActiveCell(book.row() + 1, 1);
    }
    outlineBlock(book, r0, n);
}

// Writes one revenue row per revenue category. Each month is units × price × the cash share (chart
// column D). From F on, it adds units × price × the credit share (1 − D) of the month 1, 2 or 3
// columns back, when the chart's terms in column H are 30, 60 or 90. For column G:
// units·price·cash + if(terms=30, F's units·price·credit, if(terms=60, E's units·price·credit,
// 0)).
void CSSAssumptions::buildSalesFormulas(WizardData &wizard)
{
    sheet::Workbook &book = *wizard.book;
    const int n = chartCount(wizard, QStringLiteral("RevRows"));
    const QString cs = chartSheetRef(wizard);
    const int c0 = rowOfName(book, QStringLiteral("_salesrevs"));
    const int s = rowOfName(book, QStringLiteral("ass_salesrev"));
    // dU and dP are the distances from the sales block's name up to the units and price names. All
    // three blocks start 3 rows down, so a sales row minus dU is the units row of the same
    // category. With ass_nou at row 20 and ass_salesrev at row 40, sales row 44 reads its units
    // from row 24.
    const int dU = s - rowOfName(book, QStringLiteral("ass_nou"));
    const int dP = s - rowOfName(book, QStringLiteral("ass_averageprice"));
    const int r0 = s + 3;
    book.setSelection(QStringLiteral("ass_salesrev"));
    book.setActiveCell(r0, 1);
    for (int i = 1; i <= n; ++i) {
        const int r = c0 + i;
        const QString terms =
            QLatin1String("(") + cs + QLatin1Char('!') + book.formatRCNr(r, 8, false) + QLatin1Char(')');
        const QString cash =
            QLatin1String("(") + cs + QLatin1Char('!') + book.formatRCNr(r, 4, false) + QLatin1Char(')');
        const QString credit =
            QLatin1String("(1-") + cs + QLatin1Char('!') + book.formatRCNr(r, 4, false) + QLatin1Char(')');
        insertWholeRow(book);
        book.setCol(2);
        book.setFormula(cs + QLatin1String("!B") + QString::number(r));
        const int a = book.row();
        for (int c = kFirstMonthCol; c <= kLastMonthCol; ++c) {
            const auto u = [&](int k) { return book.formatRCNr(a - dU, c - k, false); };
            const auto p = [&](int k) { return book.formatRCNr(a - dP, c - k, false); };
            // Column E has no earlier month on the sheet, so it takes only the cash part.
            QString f = u(0) + QLatin1Char('*') + p(0) + QLatin1Char('*') + cash;
            if (c >= 6)
                f += QLatin1String("+if(") + terms + QLatin1String("=30,") + u(1) + QLatin1Char('*') + p(1) +
                     QLatin1Char('*') + credit;
            if (c == 6)
                f += QLatin1String(",0)");
            if (c >= 7)
                f += QLatin1String(",if(") + terms + QLatin1String("=60,") + u(2) + QLatin1Char('*') + p(2) +
                     QLatin1Char('*') + credit;
            if (c == 7)
                f += QLatin1String(",0))");
            if (c >= 8)
                f += QLatin1String(",if(") + terms + QLatin1String("=90,") + u(3) + QLatin1Char('*') + p(3) +
                     QLatin1Char('*') + credit + QLatin1String(",0)))");
            book.setCol(c);
            book.setFormula(f);
            book.setFontBold(false);
            book.setFontColor(kFormulaColor);
        }
        book.setActiveCell(a + 1, 1);
    }
    outlineBlock(book, r0, n);
}

// Fills the rows already inserted under "ass_cog" with units × average product cost for each
// month, pairing cost category i with revenue category i.
void CSSAssumptions::buildCogFormulas(WizardData &wizard)
{
    sheet::Workbook &book = *wizard.book;
    const RowCollection *chartCog =
        wizard.COA_data ? wizard.COA_data->getCollectionByName(QStringLiteral("CogRows")) : nullptr;
    const int n = chartCog ? int(chartCog->size()) : 0;
    // A chart whose single cost row carries the no-products marker gets 0 written as input cells
    // instead of formulas. chartCog is never null when n is 1.
    const bool noProducts = n == 1 && chartCog->first().cell(2).contains(WizardData::getNoProdConst());
    const int u = rowOfName(book, QStringLiteral("ass_nou"));
    const int a = rowOfName(book, QStringLiteral("ass_apc"));
    const int r0 = rowOfName(book, QStringLiteral("ass_cog")) + 4;
    for (int i = 1; i <= n; ++i) {
        const int r = r0 + i - 1;
        for (int c = kFirstMonthCol; c <= kLastMonthCol; ++c) {
            book.setActiveCell(r, c);
            if (noProducts) {
                book.setNumber(0.0);
                book.setFontColor(kInputColor);
            } else {
                // Units rows start 3 below "ass_nou" and product-cost rows 4 below "ass_apc", so i
                // = 1 reads rows u + 3 and a + 4.
                book.setFormula(book.formatRCNr(u + 2 + i, c, false) + QLatin1Char('*') +
                                book.formatRCNr(a + 3 + i, c, false));
                book.setFontColor(kFormulaColor);
            }
            book.setFontBold(false);
        }
    }
}

// Returns the reference of the cell `offset` rows below a named cell, then restores the sheet and
// active cell. Selecting the name moves them, and the caller is in the middle of inserting rows.
QString CSSAssumptions::cellRefBelowName(sheet::Workbook &book, const QString &name, int offset)
{
    const int row = book.row();
    const int col = book.col();
    const int sheetNr = book.sheet();
    book.setSelection(name);
    const QString ref = book.formatRCNr(book.row() + offset, book.col(), false);
    book.setSheet(sheetNr);
    book.setActiveCell(row, col);
    return ref;
}

// Inserts one growth row per chart entry. B points at the chart cell i rows below chartName, and E
// and G carry the old factors, or 1 for a new row.
void CSSAssumptions::buildTyipRows(WizardData &wizard, const QString &name, int offset, const QString &chartColl,
                                   const RowCollection &rows, const QString &chartName, const OriginMap &map,
                                   bool keepLastTwo)
{
    sheet::Workbook &book = *wizard.book;
    const int n = chartCount(wizard, chartColl);
    const QString cs = chartSheetRef(wizard);
    book.setActiveCell(rowOfName(book, name) + offset, 1);
    for (int i = 1; i <= n; ++i) {
        const CSSRow *old = nullptr;
        // Example with keepLastTwo, 5 chart entries and 7 old rows: entries 1 to 3 go by the map,
        // entry 4 takes old row 6 and entry 5 takes old row 7. With a single old row, entry 4 gets
        // a fresh 1.
        if (!keepLastTwo) {
            old = oldRowByOrigin(map, i, rows);
        } else if (!rows.isEmpty()) {
            // The two rows the chart appends to an expense block keep the two last rows of the
            // old block, whatever the map holds.
            if (i < n - 1)
                old = oldRowByOrigin(map, i, rows);
            else if (i == n - 1)
                old = rows.size() >= 2 ? &rows.at(rows.size() - 2) : nullptr;
            else
                old = &rows.last();
        }
        insertWholeRow(book);
        book.setCol(2);
        book.setEntry(QLatin1Char('=') + cs + QLatin1Char('!') + cellRefBelowName(book, chartName, i));
        book.setFontBold(false);
        // A new category's growth factors are 1: the year repeats the one before until the user
        // says otherwise.
        writeInputCell(book, kFirstMonthCol, old, true, 1);
        writeInputCell(book, kGrowthCol2, old, false, 1);
        book.setActiveCell(book.row() + 1, 1);
    }
}

} // namespace wizard
