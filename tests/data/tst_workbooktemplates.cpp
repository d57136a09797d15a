// The linked workbook templates the build makes from data/booksrc: every sheet in the wizard's
// order, every defined name on the sheet, column and row its builder looks for, the end label or
// empty row under every block, the fresh-template marker, entry cells as entry cells, and a
// workbook that computes and keeps no #REF! once the wizard has cut its category rows out.
#include "platform/sheet/cellref.h"
#include "platform/sheet/sheeterror.h"
#include "platform/sheet/workbook.h"

#include <QRegularExpression>
#include <QtTest>
#include <memory>

using namespace sheet;

namespace {

const quint32 kBlue = 0xFF0000;
const QString kInputFormat = QStringLiteral("#,##0;[Red](#,##0)");

QString templatePath(const QString &name)
{
    return QStringLiteral(QUORVIN_BINARY_DIR "/image/DOC/") + name;
}

std::unique_ptr<Workbook> load(const QString &name)
{
    auto book = std::make_unique<Workbook>();
    book->read(templatePath(name));
    return book;
}

// oldbizoffset of the wizard: sheet k of the table stands at offset + k.
int offsetOf(const QString &file)
{
    return file == QLatin1String("LINKED.VTS") ? -1 : 1;
}

struct Place {
    int sheet = 0, row = 0, col = 0;
};

Place placeOf(Workbook &book, const QString &name)
{
    book.setSelection(name);
    return {book.sheet(), book.row(), book.col()};
}

// One block that a builder captures: rows from the name's row + offset down to the first row whose
// cell in the name's column contains the end label (any case), or is empty when the label is "".
struct Block {
    int k; // sheet key of the wizard's table; 0 and 1 are the prior-year sheets
    const char *name;
    int offset;
    const char *endLabel;
    char totalRow;      // 'n' the name's row, 'e' the end row, 0 none
    const char *totals; // the columns of that row the builder rewrites
};

// Where the builder of a block writes its total afresh after the capture: on the name's row or on
// the end row, in these columns.
const Block kBlocks[] = {
    {0, "evisa_salesrev", 1, "Cost of Goods", 'n', "GJ"},
    {0, "evisa_cogs", 1, "C.O.G.", 'n', "D"},
    {0, "evisa_varexp", 1, "", 'n', "GJ"},
    {0, "evisa_fixedexp", 1, "", 'n', "GJ"},
    {3, "ass_nou", 3, "", 0, ""},
    {3, "ass_averageprice", 3, "", 0, ""},
    {3, "ass_salesrev", 3, "", 0, ""},
    {3, "ass_apc", 4, "", 0, ""},
    {3, "ass_cog", 4, "", 0, ""},
    {3, "ass_tyip_salesrevs", 1, "", 0, ""},
    {3, "ass_tyip_cog", 1, "", 0, ""},
    {3, "ass_tyip_vexp", 1, "", 0, ""},
    {3, "ass_tyip_fexp", 1, "", 0, ""},
    {4, "pfcf_salesrev", 1, "Interest Income", 'n', "DEFGHIMNOPQR"},
    {4, "pfcf_cogs", 1, "Total Cost of Goods", 'e', "DEFGHIKMNOPQRT"},
    {4, "pfcf_varexp", 1, "Total Variable", 'e', "DEFGHIKMNOPQRT"},
    {4, "pfcf_fixedexp", 1, "Total Fixed", 'e', "DEFGHIKMNOPQRT"},
    {5, "qba1_salesrevs", 1, "Less Cost", 'n', "DEFGH"},
    {5, "qba1_cogs", 1, "GROSS", 'n', "DEGH"},
    {5, "qba1_varexp", 1, "", 0, ""},
    {5, "qba1_fixedexp", 1, "", 0, ""},
    {6, "qba2_salesrevs", 1, "Less Cost", 'n', "DEFGH"},
    {6, "qba2_cogs", 1, "GROSS", 'n', "DEGH"},
    {6, "qba2_varexp", 1, "", 0, ""},
    {6, "qba2_fixedexp", 1, "", 0, ""},
    {7, "qba3_salesrevs", 1, "Less Cost", 'n', "DEFGH"},
    {7, "qba3_cogs", 1, "GROSS", 'n', "DEGH"},
    {7, "qba3_varexp", 1, "", 0, ""},
    {7, "qba3_fixedexp", 1, "", 0, ""},
    {8, "qba4_salesrevs", 1, "Less Cost", 'n', "DEFGH"},
    {8, "qba4_cogs", 1, "GROSS", 'n', "DEGH"},
    {8, "qba4_varexp", 1, "", 0, ""},
    {8, "qba4_fixedexp", 1, "", 0, ""},
    {9, "tyip_salesrevs", 1, "Cost of Goods", 'n', "CGKO"},
    {9, "tyip_cogs", 1, "C.O.G.", 'n', "CGKO"},
    {9, "tyip_varexp", 1, "", 'n', "CGKO"},
    {9, "tyip_fixedexp", 1, "", 'n', "CGKO"},
    {12, "pnl_salesrevs1", 1, "Cost of Goods", 'n', "CDEFGHJL"},
    {12, "pnl_cogs1", 1, "C.O.G.", 'n', "CDEFGHJL"},
    {12, "pnl_varexp1", 1, "Total Var", 'e', "CDEFGHJL"},
    {12, "pnl_fixedexp1", 1, "Total Fix", 'e', "CDEFGHJL"},
    {12, "pnl_salesrevs2", 1, "Cost of Goods", 'n', "CDEFGHJL"},
    {12, "pnl_cogs2", 1, "C.O.G.", 'n', "CDEFGHJL"},
    {12, "pnl_varexp2", 1, "Total Var", 'e', "CDEFGHJL"},
    {12, "pnl_fixedexp2", 1, "Total Fix", 'e', "CDEFGHJL"},
    {16, "visa_salesrevs", 1, "Cost of Goods", 'n', "GK"},
    {16, "visa_cogs", 1, "C.O.G.", 'n', "D"},
    {16, "visa_varexp", 1, "", 'n', "GK"},
    {16, "visa_fixedexp", 1, "", 'n', "GK"},
    {2, "_salesrevs", 1, "", 0, ""},
    {2, "_services", 1, "", 0, ""},
    {2, "_cog", 1, "", 0, ""},
    {2, "_var_expenses", 1, "", 0, ""},
    {2, "_fixed_expenses", 1, "", 0, ""},
    {2, "_curassets", 1, "", 0, ""},
};

// The first row at or below `from` that ends the block, or 0 when none does before the last row.
int endRowOf(Workbook &book, int sheet, int from, int col, const QString &endLabel)
{
    for (int r = from; r <= book.lastRowOf(sheet) + 1; ++r) {
        const QString text = book.textSRC(sheet, r, col);
        if (endLabel.isEmpty() ? text.isEmpty() : text.contains(endLabel, Qt::CaseInsensitive))
            return r;
    }
    return 0;
}

int sheetOf(const QString &file, int k)
{
    return k <= 1 ? k + 1 : offsetOf(file) + k;
}

QStringList files()
{
    return {QStringLiteral("LINKED.VTS"), QStringLiteral("LINKED-E.VTS")};
}

bool hasBlock(const QString &file, const Block &b)
{
    return b.k > 1 || file != QLatin1String("LINKED.VTS");
}

} // namespace

class TstWorkbookTemplates : public QObject {
    Q_OBJECT
private slots:
    void sheetsInOrder_data();
    void sheetsInOrder();
    void namesWhereTheBuildersLook_data();
    void namesWhereTheBuildersLook();
    void blocksEndWhereTheCaptureStops_data();
    void blocksEndWhereTheCaptureStops();
    void layoutTheRebuildsAssume_data();
    void layoutTheRebuildsAssume();
    void entryCellsAndLabels_data();
    void entryCellsAndLabels();
    void computesWithoutErrors_data();
    void computesWithoutErrors();
    void captureLeavesNoBrokenReference_data();
    void captureLeavesNoBrokenReference();
    void notesUnderAStatementDoNotPrint_data();
    void notesUnderAStatementDoNotPrint();
};

void TstWorkbookTemplates::sheetsInOrder_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("sheets");
    const QStringList shared{"Accounts",        "Assumptions",   "CashFlow",         "BudgetQ1",    "BudgetQ2",
                             "BudgetQ3",        "BudgetQ4",      "IncomeProjection", "ProjBalance", "BreakEven",
                             "ProfitLoss",      "ActualBalance", "Ratios",           "FSASummary",  "VerticalIncome",
                             "VerticalBalance", "Charts98",      "Charts and Graphs"};
    QTest::newRow("new business") << "LINKED.VTS" << shared;
    QTest::newRow("existing business") << "LINKED-E.VTS" << QStringList{"PriorIncome", "PriorBalance"} + shared;
}

// Eighteen sheets for a new business, twenty for an existing one, the charts sheets last; every
// sheet that a builder's formula names can stand unquoted before "!".
void TstWorkbookTemplates::sheetsInOrder()
{
    QFETCH(QString, file);
    QFETCH(QStringList, sheets);
    auto book = load(file);
    QCOMPARE(book->numSheets(), int(sheets.size()));
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    for (int s = 1; s <= book->numSheets(); ++s) {
        QCOMPARE(book->sheetName(s), sheets[s - 1]);
        if (s < book->numSheets())
            QVERIFY2(plain.match(book->sheetName(s)).hasMatch(), qPrintable(book->sheetName(s)));
    }
    QVERIFY(book->hasDefinedName(QStringLiteral("_firsttime")));
}

void TstWorkbookTemplates::namesWhereTheBuildersLook_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("cell"); // "B4" fixed, "B" column only, "" anywhere on the sheet
    struct Row {
        int k;
        const char *name;
        const char *cell;
    };
    static const Row rows[] = {
        {0, "evisa_salesrev", "C8"},
        {0, "evisa_cogs", "C"},
        {0, "evisa_varexp", "C"},
        {0, "evisa_fixedexp", "C"},
        {2, "_salesrevs", "B4"},
        {2, "_services", "B"},
        {2, "_cog", "B"},
        {2, "_var_expenses", "B"},
        {2, "_fixed_expenses", "B"},
        {2, "_curassets", "B"},
        {2, "_company_name", "B2"},
        {2, "_cf_yop", "B"},
        {2, "_nw_partnership", "B"},
        {2, "_3yip_y1", "B"},
        {2, "_3yip_y2", "B"},
        {2, "_3yip_y3", "B"},
        {2, "_fa_0", "B"},
        {2, "_fa_5", "B"},
        {2, "_cl_0", "B"},
        {2, "_cl_7", "B"},
        {2, "_ltl_0", "B"},
        {2, "_ltl_1", "B"},
        {3, "ass_nou", "B6"},
        {3, "ass_averageprice", "B"},
        {3, "ass_salesrev", "B"},
        {3, "ass_apc", "B"},
        {3, "ass_cog", "B"},
        {3, "ass_tyip_salesrevs", "B"},
        {3, "ass_tyip_cog", "B"},
        {3, "ass_tyip_vexp", "B"},
        {3, "ass_tyip_fexp", "B"},
        {4, "pfcf_salesrev", "C9"},
        {4, "pfcf_cogs", "C"},
        {4, "pfcf_varexp", "C"},
        {4, "pfcf_fixedexp", "C"},
        {4, "pfcf_interest", "C"},
        {4, "pfcf_endingcash", "C"},
        {4, "pfcf_bottomright", "C"},
        {5, "qba1_salesrevs", "C11"},
        {5, "qba1_cogs", "C"},
        {5, "qba1_varexp", "C"},
        {5, "qba1_fixedexp", "C"},
        {5, "qba1_grossprofits", "C"},
        {5, "qba1_netincome", "C"},
        {5, "_qba_q1", ""},
        {6, "qba2_salesrevs", "C11"},
        {6, "qba2_netincome", "C"},
        {6, "_qba_q2", ""},
        {7, "qba3_salesrevs", "C11"},
        {7, "qba3_netincome", "C"},
        {7, "_qba_q3", ""},
        {8, "qba4_salesrevs", "C11"},
        {8, "qba4_netincome", "C"},
        {8, "_qba_q4", ""},
        {9, "tyip_salesrevs", "B9"},
        {9, "tyip_cogs", "B"},
        {9, "tyip_varexp", "B"},
        {9, "tyip_fixedexp", "B"},
        {9, "tyip_toe", "B"},
        {9, "_3yip", ""},
        {10, "pbs_curassets", "B"},
        {10, "_pbs_dop", ""},
        {11, "_bea_doa", ""},
        {12, "pnl_salesrevs1", "B10"},
        {12, "pnl_cogs1", "B"},
        {12, "pnl_varexp1", "B"},
        {12, "pnl_fixedexp1", "B"},
        {12, "pnl_salesrevs2", "B"},
        {12, "pnl_cogs2", "B"},
        {12, "pnl_varexp2", "B"},
        {12, "pnl_fixedexp2", "B"},
        {12, "apl_netincome1", ""},
        {12, "apl_netincome2", ""},
        {12, "_apls", ""},
        {13, "abs_curassets", "B"},
        {13, "_abs", ""},
        {14, "_ra_y1proj", ""},
        {16, "visa_salesrevs", "C10"},
        {16, "visa_cogs", "C"},
        {16, "visa_varexp", "C"},
        {16, "visa_fixedexp", "C"},
        {16, "visa_netprofit", ""},
        {16, "_visa_projected", ""},
        {17, "vbs_curassets", "C"},
        {17, "_vbsa_dop", ""},
        {18, "chart_sales98", "B"},
        {18, "chart_piss98", "B"},
        {18, "chart_qsa98", "B"},
        {18, "chart_rev198", "B"},
        {18, "chart_rev298", "B"},
        {18, "chart_rev398", "B"},
        {19, "chart_sales", "B"},
        {19, "chart_piss", "B"},
        {19, "chart_qsa", "B"},
        {19, "chart_rev1", "B"},
        {19, "chart_rev2", "B"},
        {19, "chart_rev3", "B"},
    };
    for (const QString &file : files())
        for (const Row &r : rows) {
            if (r.k <= 1 && file == QLatin1String("LINKED.VTS"))
                continue;
            QTest::addRow("%s %s", qPrintable(file), r.name) << file << r.name << r.k << r.cell;
        }
    // The quarterly and profit-and-loss sections read by the same names on every sheet.
    for (const QString &file : files())
        for (int k = 1; k <= 2; ++k)
            for (const char *s : {"salesrev", "cogs", "varexp", "fixedexp"})
                QTest::addRow("%s apl_%s%d", qPrintable(file), s, k)
                    << file << QStringLiteral("apl_%1%2").arg(QLatin1String(s)).arg(k) << 12 << "B";
}

void TstWorkbookTemplates::namesWhereTheBuildersLook()
{
    QFETCH(QString, file);
    QFETCH(QString, name);
    QFETCH(int, k);
    QFETCH(QString, cell);
    auto book = load(file);
    QVERIFY2(book->hasDefinedName(name), qPrintable(name));
    const Place p = placeOf(*book, name);
    QCOMPARE(p.sheet, sheetOf(file, k));
    if (cell.isEmpty())
        return;
    Range want;
    if (parseRange(cell, &want)) {
        QCOMPARE(p.row, want.row1);
        QCOMPARE(p.col, want.col1);
    } else {
        QVERIFY(parseRange(cell + QLatin1Char('1'), &want));
        QCOMPARE(p.col, want.col1);
    }
}

void TstWorkbookTemplates::blocksEndWhereTheCaptureStops_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("index");
    for (const QString &file : files())
        for (int i = 0; i < int(std::size(kBlocks)); ++i)
            if (hasBlock(file, kBlocks[i]))
                QTest::addRow("%s %s", qPrintable(file), kBlocks[i].name) << file << i;
}

// Every block holds sample rows, which the first run of the wizard clears, and ends where the
// capture looks for its end; the charts blocks end at an empty cell in column C.
void TstWorkbookTemplates::blocksEndWhereTheCaptureStops()
{
    QFETCH(QString, file);
    QFETCH(int, index);
    const Block &b = kBlocks[index];
    auto book = load(file);
    const Place p = placeOf(*book, QString::fromLatin1(b.name));
    const int first = p.row + b.offset;
    const int end = endRowOf(*book, p.sheet, first, p.col, QString::fromLatin1(b.endLabel));
    QVERIFY2(end > first, qPrintable(QStringLiteral("block %1 has no sample row or no end").arg(b.name)));
    if (b.k == 2 || b.k == 3) // the chart and the assumptions: every row of the block has its label
        for (int r = first; r < end; ++r)
            QVERIFY(!book->textSRC(p.sheet, r, 2).isEmpty());
}

void TstWorkbookTemplates::layoutTheRebuildsAssume_data()
{
    QTest::addColumn<QString>("file");
    for (const QString &file : files())
        QTest::newRow(qPrintable(file)) << file;
}

void TstWorkbookTemplates::layoutTheRebuildsAssume()
{
    QFETCH(QString, file);
    auto book = load(file);
    Workbook &w = *book;
    const int off = offsetOf(file);
    auto rowOf = [&](const char *name) { return placeOf(w, QString::fromLatin1(name)).row; };
    auto endOf = [&](const char *name, const char *label) {
        const Place p = placeOf(w, QString::fromLatin1(name));
        return endRowOf(w, p.sheet, p.row + 1, p.col, QString::fromLatin1(label));
    };
    // Chart of accounts: the revenue categories from row 5; the projection years one below another.
    QCOMPARE(rowOf("_3yip_y2"), rowOf("_3yip_y1") + 1);
    QCOMPARE(rowOf("_3yip_y3"), rowOf("_3yip_y1") + 2);
    QVERIFY(w.textSRC(off + 2, rowOf("_cf_yop"), 2).startsWith(QLatin1String("For the Year ")));
    w.setSheet(off + 2);
    for (const char *o : {"_obj_nw1", "_obj_nw2", "_obj_nw3"})
        QVERIFY2(w.objNameToID(QString::fromLatin1(o)) > 0, o);
    // Assumptions: the first unit count on row 9.
    QCOMPARE(rowOf("ass_nou") + 3, 9);
    // Cash flow: beginning cash on row 7 two rows above the sales total; each block's total
    // directly above the next block's name; the starting cash an entry.
    QCOMPARE(rowOf("pfcf_salesrev") - 2, 7);
    QCOMPARE(endOf("pfcf_cogs", "Total Cost of Goods"), rowOf("pfcf_varexp") - 1);
    QCOMPARE(endOf("pfcf_varexp", "Total Variable"), rowOf("pfcf_fixedexp") - 1);
    QCOMPARE(endOf("pfcf_fixedexp", "Total Fixed"), rowOf("pfcf_interest") - 1);
    QVERIFY(rowOf("pfcf_endingcash") < rowOf("pfcf_bottomright"));
    // The year's cash total (two rows above the cost of goods) takes the same receipts as its
    // months: beginning cash, sales and the two receipt rows below the sales block.
    {
        const int cf = off + 4, total = rowOf("pfcf_cogs") - 2, receipts = endOf("pfcf_salesrev", "Interest Income");
        w.recalc();
        QCOMPARE(w.numberSRC(cf, total, 20), w.numberSRC(cf, 7, 20) + w.numberSRC(cf, 9, 20) +
                                                 w.numberSRC(cf, receipts, 20) + w.numberSRC(cf, receipts + 1, 20));
        double months = 0;
        for (int c : {4, 5, 6, 7, 8, 9, 13, 14, 15, 16, 17, 18})
            months += w.numberSRC(cf, receipts, c) + w.numberSRC(cf, receipts + 1, c) + w.numberSRC(cf, 9, c);
        QCOMPARE(w.numberSRC(cf, total, 20) - w.numberSRC(cf, 7, 20), months);
    }
    QCOMPARE(w.cellFormatSRC(off + 4, 7, 4).protectionLocked, false);
    // Quarterly budgets: cost of goods right after the revenue rows, gross profit after the cost of
    // goods rows, net income one row after the fixed expense block's empty row; headers end in a year.
    for (int q = 1; q <= 4; ++q) {
        const QByteArray p = "qba" + QByteArray::number(q) + "_";
        QCOMPARE(endOf(p + "salesrevs", "Less Cost"), rowOf(p + "cogs"));
        QCOMPARE(endOf(p + "cogs", "GROSS"), rowOf(p + "grossprofits"));
        QCOMPARE(endOf(p + "fixedexp", "") + 1, rowOf(p + "netincome"));
        QVERIFY(endOf(p + "varexp", "") < rowOf(p + "fixedexp"));
        const QString header = w.textSRC(off + 4 + q, rowOf("_qba_q" + QByteArray::number(q)), 3);
        QVERIFY2(QRegularExpression(QStringLiteral("\\d{4}$")).match(header).hasMatch(), qPrintable(header));
    }
    // Three-year projection: the charts sheet reads the revenue rows down to "Cost of Goods" in this
    // letter case, and the vertical analysis a "Depreciation" row in both expense sections.
    QCOMPARE(w.textSRC(off + 9, endOf("tyip_salesrevs", "Cost of Goods"), 2).contains(QLatin1String("Cost of Goods")),
             true);
    for (const char *s : {"tyip_varexp", "tyip_fixedexp"}) {
        bool found = false;
        for (int r = rowOf(s); r <= endOf(s, "") && !found; ++r)
            found = w.textSRC(off + 9, r, 2).contains(QLatin1String("Depreciation"));
        QVERIFY2(found, s);
    }
    QVERIFY(rowOf("tyip_toe") + 7 <= w.lastRowOf(off + 9));
    // Twelve-month profit and loss: block 2 repeats block 1 further down; the quarterly sheets'
    // names stand on the rows of the builder's names; the expense totals in this letter case.
    const int d = rowOf("pnl_salesrevs2") - rowOf("pnl_salesrevs1");
    for (const char *s : {"cogs", "varexp", "fixedexp"})
        QCOMPARE(rowOf(QByteArray("pnl_") + s + "2") - rowOf(QByteArray("pnl_") + s + "1"), d);
    QCOMPARE(rowOf("apl_netincome2") - rowOf("apl_netincome1"), d);
    for (int k = 1; k <= 2; ++k) {
        const QByteArray n = QByteArray::number(k);
        QCOMPARE(rowOf("apl_salesrev" + n), rowOf("pnl_salesrevs" + n));
        for (const char *s : {"cogs", "varexp", "fixedexp"})
            QCOMPARE(rowOf(QByteArray("apl_") + s + n), rowOf(QByteArray("pnl_") + s + n));
        QVERIFY(w.textSRC(off + 12, endOf("pnl_varexp" + n, "Total Var"), 2).contains(QLatin1String("Total Variable")));
        QVERIFY(w.textSRC(off + 12, endOf("pnl_fixedexp" + n, "Total Fix"), 2).contains(QLatin1String("Total Fixed")));
    }
    // Balance sheets: the current-asset labels end at a row that says Total (in column C on the
    // vertical analysis).
    for (const auto &[name, col] : {std::pair{"pbs_curassets", 0}, {"abs_curassets", 0}, {"vbs_curassets", 3}}) {
        const Place p = placeOf(w, QString::fromLatin1(name));
        bool found = false;
        for (int r = p.row + 1; r <= p.row + 12 && !found; ++r)
            found = w.textSRC(p.sheet, r, col ? col : p.col).contains(QLatin1String("Total"));
        QVERIFY2(found, name);
    }
    if (off == 1) // the prior-year balance sheet: six current-asset labels at B12:B17
        for (int r = 12; r <= 17; ++r)
            QVERIFY(w.formulaSRC(2, r, 2).startsWith(QLatin1String("=Accounts!")));
    // Charts: every data block ends at an empty cell in column C.
    for (const char *s : {"chart_sales", "chart_qsa", "chart_rev1", "chart_rev2", "chart_rev3"}) {
        const Place p = placeOf(w, QString::fromLatin1(s));
        QVERIFY2(endRowOf(w, p.sheet, p.row + 2, 3, QString()) > p.row + 2, s);
    }
}

void TstWorkbookTemplates::entryCellsAndLabels_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("index");
    for (const QString &file : files())
        for (int i = 0; i < int(std::size(kBlocks)); ++i)
            if (hasBlock(file, kBlocks[i]) && kBlocks[i].k != 2)
                QTest::addRow("%s %s", qPrintable(file), kBlocks[i].name) << file << i;
}

// In the statements' category rows the label is a formula into the chart of accounts, and every
// constant is an entry: blue, unlocked and shown as whole dollars. Prices and growth factors on the
// assumptions sheet show their cents, since the wizard restores an entry from the text it showed.
void TstWorkbookTemplates::entryCellsAndLabels()
{
    QFETCH(QString, file);
    QFETCH(int, index);
    const Block &b = kBlocks[index];
    const QStringList formats =
        b.k == 3 ? QStringList{kInputFormat, QStringLiteral("#,##0.00;[Red](#,##0.00)"), QStringLiteral("0.00")}
                 : QStringList{kInputFormat};
    auto book = load(file);
    const Place p = placeOf(*book, QString::fromLatin1(b.name));
    const int first = p.row + b.offset;
    const int end = endRowOf(*book, p.sheet, first, p.col, QString::fromLatin1(b.endLabel));
    for (int r = first; r < end; ++r) {
        QVERIFY(book->formulaSRC(p.sheet, r, p.col).startsWith(QLatin1String("=Accounts!B")));
        for (int c = p.col + 1; c <= book->lastColOf(p.sheet); ++c) {
            if (book->isFormulaSRC(p.sheet, r, c) || book->typeSRC(p.sheet, r, c) != TypeNumber)
                continue;
            const CellFormat f = book->cellFormatSRC(p.sheet, r, c);
            if (b.k == 9 || b.k == 16) // the projection's depreciation year 1 is a green 0 the wizard writes
                continue;
            const QString where = QStringLiteral("%1 %2").arg(b.name, cellName(r, c));
            QVERIFY2(f.fontColor == kBlue, qPrintable(where));
            QVERIFY2(!f.protectionLocked, qPrintable(where));
            QVERIFY2(formats.contains(f.numberFormat), qPrintable(where + QLatin1Char(' ') + f.numberFormat));
        }
    }
}

void TstWorkbookTemplates::computesWithoutErrors_data()
{
    layoutTheRebuildsAssume_data();
}

// A fresh template computes: no cell shows an error value.
void TstWorkbookTemplates::computesWithoutErrors()
{
    QFETCH(QString, file);
    auto book = load(file);
    book->recalc();
    for (int s = 1; s <= book->numSheets(); ++s)
        for (int r = 1; r <= book->lastRowOf(s); ++r)
            for (int c = 1; c <= book->lastColOf(s); ++c)
                QVERIFY2(!book->valueSRC(s, r, c).isError(),
                         qPrintable(QStringLiteral("%1!%2 shows %3")
                                        .arg(book->sheetName(s), cellName(r, c), book->textSRC(s, r, c))));
}

void TstWorkbookTemplates::captureLeavesNoBrokenReference_data()
{
    layoutTheRebuildsAssume_data();
}

// The wizard cuts every block's category rows out, in its load order (the chart of accounts last),
// before the builders write new ones. Formulas that reach category rows only through ranges that
// span their block keep working: nothing the builders leave alone shows #REF! afterwards.
void TstWorkbookTemplates::captureLeavesNoBrokenReference()
{
    QFETCH(QString, file);
    auto book = load(file);
    Workbook &w = *book;
    w.setEnableProtection(false);
    for (const Block &b : kBlocks) {
        if (!hasBlock(file, b))
            continue;
        const Place p = placeOf(w, QString::fromLatin1(b.name));
        const int first = p.row + b.offset;
        const int end = endRowOf(w, p.sheet, first, p.col, QString::fromLatin1(b.endLabel));
        QVERIFY(end > first);
        w.deleteRange(first, -1, end - 1, -1, 2);
    }
    // The totals the builders write afresh once they have inserted the new rows, and the labels
    // the balance-sheet builders link to the chart's current assets again.
    QSet<QString> rewritten;
    QStringList broken;
    auto rewrite = [&](int sheet, int r, int c) {
        rewritten.insert(QStringLiteral("%1!%2").arg(sheet).arg(cellName(r, c)));
    };
    for (const auto &[name, stopCol] : {std::pair{"pbs_curassets", 0}, {"abs_curassets", 0}, {"vbs_curassets", 3}}) {
        const Place p = placeOf(w, QString::fromLatin1(name));
        for (int r = p.row + 1; !w.textSRC(p.sheet, r, stopCol ? stopCol : p.col).contains(QLatin1String("Total")) &&
                                r <= w.lastRowOf(p.sheet);
             ++r)
            rewrite(p.sheet, r, p.col);
    }
    if (offsetOf(file) == 1)
        for (int r = 12; r <= 17; ++r)
            rewrite(2, r, 2);
    // The charts builder deletes each data block's rows down to an empty C and writes them anew.
    for (const char *suffix : {"", "98"})
        for (const auto &[block, first] :
             {std::pair{"chart_sales", 2}, {"chart_qsa", 3}, {"chart_rev1", 3}, {"chart_rev2", 3}, {"chart_rev3", 3}}) {
            const Place p = placeOf(w, QLatin1String(block) + QLatin1String(suffix));
            for (int r = p.row + first; !w.textSRC(p.sheet, r, 3).trimmed().isEmpty(); ++r)
                for (int c = 2; c <= 6; ++c)
                    rewrite(p.sheet, r, c);
        }
    for (const Block &b : kBlocks) {
        if (!hasBlock(file, b) || !b.totalRow)
            continue;
        const Place p = placeOf(w, QString::fromLatin1(b.name));
        const int row = b.totalRow == 'n' ? p.row : p.row + b.offset;
        for (const char *c = b.totals; *c; ++c)
            rewrite(p.sheet, row, *c - 'A' + 1);
    }
    w.recalc();
    for (int s = 1; s <= w.numSheets(); ++s)
        for (int r = 1; r <= w.lastRowOf(s); ++r)
            for (int c = 1; c <= w.lastColOf(s); ++c) {
                if (rewritten.contains(QStringLiteral("%1!%2").arg(s).arg(cellName(r, c))))
                    continue;
                const QString f = w.formulaSRC(s, r, c);
                if (f.contains(QLatin1String("#REF!")))
                    broken << QStringLiteral("%1!%2 %3").arg(w.sheetName(s), cellName(r, c), f);
            }
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
}

void TstWorkbookTemplates::notesUnderAStatementDoNotPrint_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("sheetName"); // empty: the book's only sheet
    QTest::addColumn<QString>("note");      // how the note under the statement begins
    QTest::newRow("prior balance sheet") << "LINKED-E.VTS"
                                         << "PriorBalance"
                                         << "Blue figures are entries";
    QTest::newRow("cash flow") << "LINKED-E.VTS"
                               << "CashFlow"
                               << "Enter the starting cash";
    QTest::newRow("projected balance sheet") << "LINKED.VTS"
                                             << "ProjBalance"
                                             << "Blue figures are entries";
    QTest::newRow("budget") << "LINKED.VTS"
                            << "BudgetQ1"
                            << "A positive variance";
    QTest::newRow("profit and loss worksheet") << "PL-1.XLS"
                                               << ""
                                               << "Blue figures are entries";
    QTest::newRow("three-year worksheet") << "THREEYR.XLS"
                                          << ""
                                          << "Enter each year's figures";
    QTest::newRow("cash flow worksheet, two lines") << "PROFORM.XLS"
                                                    << ""
                                                    << "Enter the starting cash";
}

// The notes under a statement tell the user how to fill it in: the sheet's print area leaves them
// out and takes in everything else the sheet shows.
void TstWorkbookTemplates::notesUnderAStatementDoNotPrint()
{
    QFETCH(QString, file);
    QFETCH(QString, sheetName);
    QFETCH(QString, note);
    auto book = load(file);
    int s = 1;
    if (!sheetName.isEmpty())
        while (s <= book->numSheets() && book->sheetName(s) != sheetName)
            ++s;
    QVERIFY(s <= book->numSheets());
    book->setSheet(s);
    QString area = book->printArea();
    area.remove(QLatin1Char('$'));
    Range printed;
    QVERIFY2(parseRange(area, &printed), qPrintable(area));
    bool noteSeen = false;
    for (int r = 1; r <= book->lastRowOf(s); ++r)
        for (int c = 1; c <= book->lastColOf(s); ++c) {
            const QString text = book->textSRC(s, r, c);
            if (text.isEmpty())
                continue;
            const bool inside = r >= printed.row1 && r <= printed.row2 && c >= printed.col1 && c <= printed.col2;
            const bool isNote = text.startsWith(note) || (noteSeen && r > printed.row2);
            noteSeen = noteSeen || text.startsWith(note);
            QVERIFY2(inside != isNote, qPrintable(QStringLiteral("%1 %2: %3").arg(cellName(r, c), area, text)));
        }
    QVERIFY(noteSeen);
}

QTEST_GUILESS_MAIN(TstWorkbookTemplates)
#include "tst_workbooktemplates.moc"
