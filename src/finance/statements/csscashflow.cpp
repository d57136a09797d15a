/*
 * Rebuilds the projected cash-flow sheet on Finish in this order: the sales, cost-of-goods,
 * variable-expense and fixed-expense blocks, then the year-total column T. Each pass looks up its
 * anchor rows by name when it starts, because rows inserted by earlier passes have moved
 * everything below them. Sales and cost rows link their labels to the chart of accounts and their
 * months to the assumptions sheet. Expense rows instead write back the captured inputs, matched
 * through the wizard's origin maps. buildSalesRows stores the first receipt row in
 * m_receiptsFirst, which writeTotalColumn reads.
 */
#include "csscashflow.h"

#include "finance/wizarddata.h"
#include "platform/sheet/workbook.h"

namespace statements {

namespace {
constexpr int kFirstMonth = 4; // D
constexpr int kLastMonth = 18; // R
constexpr int kHalfTotal = 11; // K
constexpr int kYearTotal = 20; // T

bool isSpacer(int c)
{
    return c == 10 || c == 12; // J, L
}
bool isMonth(int c)
{
    return c >= kFirstMonth && c <= kLastMonth && !isSpacer(c) && c != kHalfTotal;
}
// Month cells: a double line before months 1 and 7, a medium one after months 6 and 12.
void monthSides(sheet::CellFormat &f, int c)
{
    setSides(f, Thin, (c == 4 || c == 13) ? Double : Thin, Thin, (c == 9 || c == 18) ? Medium : Thin);
}
QString halfTotal(const sheet::Workbook &book, int r)
{
    return QLatin1String("sum(") + ref(book, r, 4) + QLatin1Char(':') + ref(book, r, 9) + QLatin1Char(')');
}
// Only the column moves, so the caller must already have made row r the active row. With green
// false the font colour is left as it was.
void writeHalfTotal(sheet::Workbook &book, int r, bool green)
{
    book.setCol(kHalfTotal);
    book.setFormula(halfTotal(book, r));
    editFormat(book, [&](sheet::CellFormat &f) {
        f.fontBold = false;
        if (green)
            f.fontColor = kLinkColor;
        f.pattern = sheet::PatternNone;
        setSides(f, Thin, Double, Thin, Double);
    });
}
} // namespace

CSSCashFlow::CSSCashFlow()
    : StatementBuilder({{QStringLiteral("SRRows"), QStringLiteral("pfcf_salesrev"), QStringLiteral("Interest Income")},
                        {QStringLiteral("CogRows"), QStringLiteral("pfcf_cogs"), QStringLiteral("Total Cost of Goods")},
                        {QStringLiteral("VERows"), QStringLiteral("pfcf_varexp"), QStringLiteral("Total Variable")},
                        {QStringLiteral("FERows"), QStringLiteral("pfcf_fixedexp"), QStringLiteral("Total Fixed")}},
                       true)
{
}

// The order matters: later passes find rows shifted by earlier insertions, and writeTotalColumn
// relies on m_receiptsFirst.
void CSSCashFlow::updateSpreadSheet(WizardData &wizard)
{
    buildSalesRows(wizard);
    buildCogRows(wizard);
    buildExpenseRows(wizard, QStringLiteral("pfcf_varexp"));
    buildExpenseRows(wizard, QStringLiteral("pfcf_fixedexp"));
    writeTotalColumn(wizard);
    bookOf(wizard).deleteRange(-1, 21, -1, 256, 4);
}

void CSSCashFlow::buildSalesRows(WizardData &wizard)
{
    sheet::Workbook &book = bookOf(wizard);
    const int n = chartCount(wizard, QStringLiteral("RevRows"));
    const int chart = sheetNumber(wizard, ChartSheet);
    const int assumptions = sheetNumber(wizard, AssumptionsSheet);
    const int chartRow = nameRow(book, QStringLiteral("_salesrevs"));
    // Category i's inputs are on row ass_salesrev + 2 + i of the assumptions sheet.
    const int assRow = nameRow(book, QStringLiteral("ass_salesrev")) + 2;
    const int p = nameRow(book, QStringLiteral("pfcf_salesrev"));

    insertCategoryRows(book, p, n);
    for (int i = 1; i <= n; ++i) {
        const int r = p + i;
        book.setActiveCell(r, 3);
        book.setFormula(sheetRef(book, chart, chartRow + i, 2));
        // k walks the assumptions columns 5 to 16 while c skips J, K and L: c = 4 reads column 5,
        // c = 9 reads 10, c = 13 (month 7) reads 11, and c = 18 reads 16.
        int k = 5;
        for (int c = kFirstMonth; c <= kLastMonth; ++c) {
            book.setActiveCell(r, c);
            if (c == kHalfTotal) {
                book.setFormula(halfTotal(book, r));
            } else if (isMonth(c)) {
                editFormat(book, [&](sheet::CellFormat &f) {
                    setSides(f, Thin, Thin, Thin, Thin);
                    monthSides(f, c);
                });
                book.setFormula(sheetRef(book, assumptions, assRow + i, k++));
            }
            editFormat(book, [](sheet::CellFormat &f) {
                f.fontBold = false;
                f.fontColor = kLinkColor;
            });
        }
    }

    // The sales total over the revenue rows.
    for (int c = kFirstMonth; c <= kLastMonth; ++c) {
        if (!isMonth(c))
            continue;
        book.setActiveCell(p, c);
        // The head row doubles as the sales total: with p = 9 and n = 3 it sums rows 10 to 12. K
        // is not written here because it is not a month column.
        writeTotal(book, p, c, p + 1, p + n);
        editFormat(book, [](sheet::CellFormat &f) {
            f.fontBold = true;
            f.fontColor = kBlack;
        });
    }

    // Beginning cash: each month starts with the ending cash of the month before; month 7 with the
    // first half's ending cash, the half year and the year with the starting cash in D7.
    const int begin = p - 2;
    const int ending = nameRow(book, QStringLiteral("pfcf_endingcash"));
    for (int c = 5; c <= kLastMonth; ++c) {
        book.setActiveCell(begin, c);
        if (isMonth(c))
            book.setFormula(ref(book, ending, c == 13 ? kHalfTotal : c - 1));
        editFormat(book, [](sheet::CellFormat &f) {
            f.fontBold = false;
            f.fontColor = kLinkColor;
        });
    }
    book.setFormulaRC(begin, kHalfTotal, ref(book, begin, 4));
    book.setFormulaRC(begin, kYearTotal, ref(book, begin, 4));

    // Cash available: beginning cash, the sales total and the two receipt rows below the sales.
    const int cashTotal = nameRow(book, QStringLiteral("pfcf_cogs")) - 2;
    // The two receipt rows follow the last revenue row: with p = 9 and n = 3 they are rows 13 and
    // 14.
    m_receiptsFirst = p + n + 1;
    for (int c = kFirstMonth; c <= kLastMonth; ++c) {
        if (!isMonth(c))
            continue;
        book.setFormulaRC(cashTotal, c,
                          ref(book, begin, c) + QLatin1Char('+') + ref(book, p, c) + QLatin1Char('+') +
                              sumText(book, c, m_receiptsFirst, m_receiptsFirst + 1));
    }
}

void CSSCashFlow::buildCogRows(WizardData &wizard)
{
    sheet::Workbook &book = bookOf(wizard);
    const int g = chartCount(wizard, QStringLiteral("CogRows"));
    const int chart = sheetNumber(wizard, ChartSheet);
    const int assumptions = sheetNumber(wizard, AssumptionsSheet);
    const int chartRow = nameRow(book, QStringLiteral("_cog"));
    // Cost category i reads row ass_cog + 3 + i of the assumptions sheet, columns 5 to 16.
    const int assRow = nameRow(book, QStringLiteral("ass_cog")) + 3;
    const int head = nameRow(book, QStringLiteral("pfcf_cogs"));

    insertCategoryRows(book, head, g);
    for (int i = 1; i <= g; ++i) {
        const int r = head + i;
        book.setActiveCell(r, 3);
        book.setFormula(sheetRef(book, chart, chartRow + i, 2));
        editFormat(book, [](sheet::CellFormat &f) {
            f.fontBold = false;
            f.fontColor = kBlack;
        });
        int k = 5;
        for (int c = kFirstMonth; c <= kLastMonth; ++c) {
            if (c == kHalfTotal) {
                book.setActiveCell(r, c);
                writeHalfTotal(book, r, false);
            } else if (isMonth(c)) {
                book.setActiveCell(r, c);
                book.setFormula(sheetRef(book, assumptions, assRow + i, k++));
                editFormat(book, [&](sheet::CellFormat &f) {
                    f.fontBold = false;
                    f.fontColor = kLinkColor;
                    f.pattern = sheet::PatternNone;
                    monthSides(f, c);
                });
            }
        }
    }

    // The cost-of-goods total stands directly above the variable-expense head.
    const int total = nameRow(book, QStringLiteral("pfcf_varexp")) - 1;
    book.setSheet(m_sheet);
    // Each total sums the g rows directly above it, so the cost rows must be the only rows between
    // the head and the total. With the variable head on row 24 and g = 2, row 23 sums rows 21 to
    // 22. K is summed here, unlike on the sales head.
    for (int c = kFirstMonth; c <= kLastMonth; ++c)
        if (!isSpacer(c))
            writeTotal(book, total, c, total - g, total - 1);
}

void CSSCashFlow::buildExpenseRows(WizardData &wizard, const QString &kind)
{
    // Any other block name raises BuilderError 10000 before the sheet is touched.
    const bool variable = kind == QLatin1String("pfcf_varexp");
    if (!variable && kind != QLatin1String("pfcf_fixedexp"))
        throw wizard::BuilderError(10000, QStringLiteral("buildExpenseRows"), QStringLiteral("illegal block type"));
    sheet::Workbook &book = bookOf(wizard);
    const QString list = variable ? QStringLiteral("VERows") : QStringLiteral("FERows");
    const OriginMap &map = variable ? wizard.ve_map : wizard.fe_map;
    const RowCollection &captured = rows(list);
    const int chart = sheetNumber(wizard, ChartSheet);
    const int chartRow = nameRow(book, variable ? QStringLiteral("_var_expenses") : QStringLiteral("_fixed_expenses"));
    // The chart's last row of the list, the depreciation row, moves no cash and gets no row.
    const int m = qMax(0, chartCount(wizard, list) - 1);
    const int h = nameRow(book, kind);

    // Five chart entries give m = 4; an empty list stays at 0 through qMax rather than -1, so the
    // loops below run zero times.
    insertCategoryRows(book, h, m);
    for (int i = 1; i <= m; ++i) {
        const int r = h + i;
        book.setActiveCell(r, 2);
        editFormat(book, [](sheet::CellFormat &f) { setSides(f, NoLine, Medium, NoLine, NoLine); });
        book.setActiveCell(r, 3);
        book.setFormula(sheetRef(book, chart, chartRow + i, 2));
        editFormat(book, [](sheet::CellFormat &f) {
            f.fontBold = false;
            f.fontColor = kBlack;
            setSides(f, NoLine, Keep, NoLine, Double);
        });
        // old is the captured row that category i came from, found through the origin map; its
        // months are written back instead of being linked to the assumptions sheet.
        const CSSRow *old = restoredRow(map, i, m, captured);
        for (int c = kFirstMonth; c <= kLastMonth; ++c) {
            if (isSpacer(c))
                continue;
            book.setActiveCell(r, c);
            if (c == kHalfTotal) {
                writeHalfTotal(book, r, true);
                continue;
            }
            writeRestoredInput(book, old, c);
            editFormat(book, [&](sheet::CellFormat &f) { monthSides(f, c); });
        }
    }

    // The block total, from the head row down to the miscellaneous row.
    const int t = h + m + 1;
    // With h = 30 and m = 3 the categories fill rows 31 to 33, and row 34 sums rows 30 to 33, head
    // row included.
    for (int c = kFirstMonth; c <= kLastMonth; ++c)
        if (!isSpacer(c))
            book.setFormulaRC(t, c, sumText(book, c, h, t - 1));
}

void CSSCashFlow::writeTotalColumn(WizardData &wizard)
{
    sheet::Workbook &book = bookOf(wizard);
    const int B = nameRow(book, QStringLiteral("pfcf_bottomright"));
    const int C = nameRow(book, QStringLiteral("pfcf_cogs"));
    const int V = nameRow(book, QStringLiteral("pfcf_varexp"));
    const int F = nameRow(book, QStringLiteral("pfcf_fixedexp"));
    const int I = nameRow(book, QStringLiteral("pfcf_interest"));
    const int T = kYearTotal;
    book.setSheet(m_sheet);

    // Line-item rows from row 9 on: every row except C - 2 to C, V - 1 and V, F - 1 and F, I - 1,
    // and the bottom rows B - 5 to B other than B - 2.
    auto item = [&](int r) {
        return r >= 9 && (r <= C - 3 || (r >= C + 1 && r <= V - 2) || (r >= V + 1 && r <= F - 2) ||
                          (r >= F + 1 && r <= I - 2) || (r >= I && r <= B - 6) || r == B - 2);
    };
    // Writes a bold black total into T. topToo, passed for rows C - 2 and B - 5, sets one more
    // side to Medium.
    auto total = [&](sheet::Workbook &b, int r, const QString &formula, bool topToo) {
        b.setActiveCell(r, T);
        writeFormulaOrZero(b, formula);
        editFormat(b, [&](sheet::CellFormat &f) {
            setSides(f, topToo ? Medium : Keep, Keep, Medium, Keep);
            f.fontBold = true;
            f.fontColor = kBlack;
        });
    };

    // Starts at row 9, leaving alone the beginning-cash row's T, which buildSalesRows set to the
    // starting cash.
    for (int r = 9; r <= B; ++r) {
        // T7:T9 takes rows 7 to 9 by fixed address, so it matches the beginning cash and the sales
        // total only while pfcf_salesrev stays on row 9.
        if (r == C - 2) {
            // The year's receipts are the same rows the months add, each counted once.
            total(book, r, QLatin1String("sum(T7:T9)+") + sumText(book, T, m_receiptsFirst, m_receiptsFirst + 1), true);
        } else if (r == V - 1) {
            total(book, r, sumText(book, T, C + 1, r - 1), false);
        } else if (r == F - 1) {
            total(book, r, sumText(book, T, V + 1, r - 1), false);
        } else if (r == I - 1) {
            total(book, r, sumText(book, T, F + 1, r - 1), false);
        } else if (r == B - 5) {
            total(book, r,
                  ref(book, V - 1, T) + QLatin1Char('+') + ref(book, F - 1, T) + QLatin1Char('+') +
                      ref(book, I - 1, T) + QLatin1String("+ ") + sumText(book, T, I, r - 1),
                  true);
        } else if (item(r)) {
            book.setActiveCell(r, T);
            // K, the first half's total, plus months 7 to 12 in M to R, so each month counts once.
            book.setFormula(ref(book, r, kHalfTotal) + QLatin1String("+ sum(") + ref(book, r, 13) + QLatin1Char(':') +
                            ref(book, r, 18) + QLatin1Char(')'));
            editFormat(book, [](sheet::CellFormat &f) {
                f.pattern = sheet::PatternNone;
                setSides(f, Thin, Double, Thin, Double);
                f.fontBold = false;
            });
        }
    }
}

} // namespace statements
