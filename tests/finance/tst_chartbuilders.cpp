// The chart-of-accounts and assumptions builders and the wizard's headless load and finish, run on
// the installation's linked workbook templates: what the wizard is filled with, what Finish
// writes, and that each category keeps its inputs across edits of the lists.
#include "finance/cssassumptions.h"
#include "finance/csschart.h"
#include "finance/wizarddata.h"
#include "finance/wizardsequence.h"
#include "finance/workbookhelpers.h"
#include "platform/sheet/workbook.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace wizard;

namespace {

QString templatePath(const QString &name)
{
    return QStringLiteral(QUORVIN_BINARY_DIR "/image/DOC/") + name;
}

// A wizard on `book` with the two builders of this library, the others left null.
struct Run {
    sheet::Workbook book;
    WizardData w;
    CSSChart *chart = nullptr;
    CSSAssumptions *ass = nullptr;

    // Reads the workbook at `path` and attaches the wizard to it. New-business cases keep the
    // default offset of -1, and existing-business cases pass 1.
    explicit Run(const QString &path, qint16 offset = -1)
    {
        book.read(path);
        attach(offset);
    }
    // Points the wizard at this Run's own workbook, so a Run must outlive any call on `w`. It then
    // installs fresh chart and assumptions builders. The chart builder's clock is pinned to 5
    // December 2026, so the dated headers the tests compare ("Updated: December 5, 2026") do not
    // depend on the day the suite runs.
    void attach(qint16 offset)
    {
        w.book = &book;
        w.oldbizoffset = offset;
        auto c = std::make_unique<CSSChart>();
        c->today = [] { return QDate(2026, 12, 5); };
        // The raw pointer is taken before `std::move` empties `c`. From then on `w.COA_data` owns
        // the object and `chart` only observes it.
        chart = c.get();
        w.COA_data = std::move(c);
        auto a = std::make_unique<CSSAssumptions>();
        ass = a.get();
        w.ASS_data = std::move(a);
    }
    // The chart sheet sits two past the offset: sheet 1 for a new business (offset -1) and sheet 3
    // for an existing one (offset 1). The assumptions sheet follows it, at sheet 2 or 4.
    int chartSheet() const { return w.oldbizoffset + 2; }
    int assSheet() const { return w.oldbizoffset + 3; }
    // Reads text relative to a defined name's first cell. Selecting the name also makes its sheet
    // current, so `sheetNr` plays no part and callers pass 0. `down` moves that many rows below
    // the name, and `col` 0 means the name's own column.
    QString at(int sheetNr, const QString &name, int down = 0, int col = 0)
    {
        book.setSelection(name);
        Q_UNUSED(sheetNr)
        return book.textRC(book.row() + down, col ? col : book.col());
    }
};

// The small business most cases start from: two products, one service, a cost-of-goods row per
// product, two expense categories of each kind, a partnership.
void fillAnswers(WizardData &w)
{
    // The arguments after the name are the cash share in percent and the payment terms in days.
    // Bicycles is 40% cash on 30 days, which Finish shows as 40% and 60% and a term of 30. Parts
    // is all cash, so its term is never written.
    w.dlProdcat.addNewItem(QStringLiteral("Bicycles"), QStringLiteral("40"), QStringLiteral("30"));
    w.dlProdcat.addNewItem(QStringLiteral("Parts"), QStringLiteral("100"), QStringLiteral("30"));
    w.dlServicecat.addNewItem(QStringLiteral("Repairs"), QStringLiteral("50"), QStringLiteral("60"));
    // Gives one cost-of-goods entry per product, checked, with the product's index as its tag
    // ("0", "1").
    for (int i = 0; i < w.dlProdcat.count(); ++i)
        w.lvcogs.append(CogItem{w.dlProdcat.items.at(i).name, QString::number(i), true, -1});
    w.dlVECat.addNewItem(QStringLiteral("Wages"));
    w.dlVECat.addNewItem(QStringLiteral("Supplies"));
    w.dlFECat.addNewItem(QStringLiteral("Rent"));
    w.dlFECat.addNewItem(QStringLiteral("Insurance"));
    w.optCompanyType = Partnership;
    w.txtPartnerName = {QStringLiteral("Dana Whitcomb"), QStringLiteral("Luis Ortega")};
    // These shares appear in the partner lines as "60% Equity" and "40% Equity".
    w.medPartnerPct = {QStringLiteral("60"), QStringLiteral("40")};
    w.txtCompanyName = QStringLiteral("Tamsel Bike Works, LLC");
    // The cash flow year, which Finish writes as "For the Year 2027".
    w.cmbCFYear = QStringLiteral("2027");
}

// The first difference between two workbooks, cell by cell (formula, value, format), in hidden
// rows, row heights, defined names and drawing objects; empty when they agree.
QString firstDifference(const sheet::Workbook &a, const sheet::Workbook &b)
{
    // Sheet counts are compared first because the loop below walks sheets 1..n of `a` and also
    // reads them in `b`.
    if (a.numSheets() != b.numSheets())
        return QStringLiteral("sheet count %1 / %2").arg(a.numSheets()).arg(b.numSheets());
    for (int s = 1; s <= a.numSheets(); ++s) {
        if (a.sheetName(s) != b.sheetName(s))
            return QStringLiteral("sheet name %1").arg(s);
        // Uses the larger used range of the two sheets, so content present in only one workbook is
        // still reached.
        const int rows = std::max(a.lastRowOf(s), b.lastRowOf(s));
        const int cols = std::max(a.lastColOf(s), b.lastColOf(s));
        for (int r = 1; r <= rows; ++r) {
            // Hidden rows are checked row by row before that row's cells, so a hidden-state change
            // is reported ahead of any cell difference in the same row.
            if (a.sheetAt(s).hiddenRows.count(r) != b.sheetAt(s).hiddenRows.count(r))
                return QStringLiteral("sheet %1 row %2 hidden").arg(s).arg(r);
            for (int c = 1; c <= cols; ++c) {
                // The position is written with `a`'s cell formatter (a plain address with no
                // sheet) and prefixed with the sheet number.
                const QString where = QStringLiteral("sheet %1 %2").arg(s).arg(a.formatRCNr(r, c, false));
                // Per cell the order is formula, value, then format, and only the first mismatch
                // is returned. A value is therefore compared only when the formulas agree.
                if (a.formulaSRC(s, r, c) != b.formulaSRC(s, r, c))
                    return where + QStringLiteral(": ") + a.formulaSRC(s, r, c) + QStringLiteral(" / ") +
                           b.formulaSRC(s, r, c);
                if (!(a.valueSRC(s, r, c) == b.valueSRC(s, r, c)))
                    return where + QStringLiteral(" value");
                if (!(a.cellFormatSRC(s, r, c) == b.cellFormatSRC(s, r, c)))
                    return where + QStringLiteral(" format");
            }
        }
        // Drawing objects are matched by position in each sheet's list, on name and value only.
        const auto &oa = a.sheetAt(s).objects;
        const auto &ob = b.sheetAt(s).objects;
        if (oa.size() != ob.size())
            return QStringLiteral("sheet %1 objects").arg(s);
        for (size_t i = 0; i < oa.size(); ++i)
            if (oa[i].name != ob[i].name || oa[i].value != ob[i].value)
                return QStringLiteral("sheet %1 object %2").arg(s).arg(oa[i].name);
    }
    // The list of defined names must match before each name's definition is compared.
    if (a.definedNames() != b.definedNames())
        return QStringLiteral("defined names");
    for (const QString &n : a.definedNames())
        if (a.definedName(n) != b.definedName(n))
            return QStringLiteral("name ") + n + QStringLiteral(": ") + a.definedName(n) + QStringLiteral(" / ") +
                   b.definedName(n);
    // The workbook-wide protection switch also counts as a difference.
    if (a.enableProtection() != b.enableProtection())
        return QStringLiteral("protection");
    return QString();
}

// Row of a defined name's first cell (and makes its sheet current).
int nameRow(sheet::Workbook &b, const QString &name)
{
    // Selecting a name switches to its sheet as a side effect. Later bare `textRC`/`setNumberRC`
    // calls therefore land on that sheet.
    b.setSelection(name);
    return b.row();
}

// A fresh template run through Finish with the small business, saved to `path`.
void makeFilledWorkbook(const QString &templ, qint16 offset, const QString &path,
                        const std::function<void(WizardData &)> &answers = fillAnswers)
{
    // Builds a workbook that has already seen one Finish. A QVERIFY failing inside this helper
    // returns only from the helper, but the test is still recorded as failed.
    Run run(templatePath(templ), offset);
    QVERIFY(wizardLoad(run.w, 2026).ok);
    answers(run.w);
    const WizardResult r = wizardFinish(run.w);
    QVERIFY2(r.ok, qPrintable(r.description));
    // Saved in VTS form, so a later Run on `path` loads it as a workbook the wizard has already
    // finished (`first` false).
    run.book.write(path, sheet::FileVts);
}

// Gives every input of the assumptions sheet a value that tells its category: units of revenue
// category k are 100 k + month, prices 10 k, product costs 20 k, growth factors 1 + k / 100.
void markInputs(Run &run)
{
    // Protection is turned off before the inputs are written, and it is left off.
    sheet::Workbook &b = run.book;
    b.setEnableProtection(false);
    // Category counts come from the chart builder's row collections. The only caller runs this
    // after a Finish, when those collections describe the rows just built.
    const int nRev = int(run.chart->RevRows.size());
    const int nCog = int(run.chart->CogRows.size());
    // The first unit row is three below `ass_nou` (row 9 in the template) and the first price row
    // three below `ass_averageprice`. Product costs start four below `ass_apc`.
    const int units = nameRow(b, QStringLiteral("ass_nou")) + 3;
    const int prices = nameRow(b, QStringLiteral("ass_averageprice")) + 3;
    const int costs = nameRow(b, QStringLiteral("ass_apc")) + 4;
    // Columns 5..16 are the twelve months E..P, and month m sits in column m + 4. Category 2 in
    // column 7 (month 3) gets 100·2 + 3 = 203 units at a price of 20.
    for (int k = 1; k <= nRev; ++k)
        for (int c = 5; c <= 16; ++c) {
            b.setNumberRC(units + k - 1, c, 100 * k + c - 4);
            b.setNumberRC(prices + k - 1, c, 10 * k);
        }
    // Only the first month's cost is marked, 20 k. The second cost-of-goods row gets 40.
    for (int k = 1; k <= nCog; ++k)
        b.setNumberRC(costs + k - 1, 5, 20 * k);
    // Growth rows start one below each name. Column 5 gets 1 + k/100 and column 7 gets 2 + k/100,
    // so category 3 reads 1.03 and 2.03.
    const auto growth = [&](const char *name, int n) {
        const int r0 = nameRow(b, QLatin1String(name)) + 1;
        for (int k = 1; k <= n; ++k) {
            b.setNumberRC(r0 + k - 1, 5, 1 + k / 100.0);
            b.setNumberRC(r0 + k - 1, 7, 2 + k / 100.0);
        }
    };
    growth("ass_tyip_salesrevs", nRev);
    growth("ass_tyip_cog", nCog);
    growth("ass_tyip_vexp", int(run.chart->VERows.size()));
    growth("ass_tyip_fexp", int(run.chart->FERows.size()));
}

} // namespace

// Each `_data` slot feeds the rows that the slot of the same name reads with QFETCH. QTEST_MAIN
// runs them all in declaration order.
class TstChartBuilders : public QObject {
    Q_OBJECT
private slots:
    void freshLoad_data();
    void freshLoad();
    void firstFinish_data();
    void firstFinish();
    void datedHeaders_data();
    void datedHeaders();
    void reloadFillsAnswers();
    void unchangedRunLeavesWorkbook_data();
    void unchangedRunLeavesWorkbook();
    void editsKeepInputs_data();
    void editsKeepInputs();
    void carriedValuesKeepTypeAndPrecision();
    void productsNotDerivedFromCostOfGoods();
    void partnerLines_data();
    void partnerLines();
    void emptyRevenueList();
    void longCategoryNames();
    void noProductsCostOfGoods();
    void years_data();
    void years();
    void collections();
    void loadKeepsCurrentSheet();
    void builderFailureIsReported();
    void finishDoesNotOverlap();
    void originMaps_data();
    void originMaps();
    void noProductsRow_data();
    void noProductsRow();
};

void TstChartBuilders::freshLoad_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("offset");
    // Sheet count once the wizard's first load has run.
    QTest::addColumn<int>("sheets"); // after the surplus charts sheet went
    QTest::newRow("new business") << "LINKED.VTS" << -1 << 17;
    // The existing-business template carries two more sheets, and its chart sits at sheet 3.
    QTest::newRow("existing business") << "LINKED-E.VTS" << 1 << 19;
}

// Loads an untouched template. The checks cover the one-time first-load state (`first` set,
// `_firsttime` gone), the sheet count, automatic recalculation and progress from 10 to 100. They
// also check that the wizard's answers are its own defaults rather than the template's sample
// categories.
void TstChartBuilders::freshLoad()
{
    QFETCH(QString, file);
    QFETCH(int, offset);
    QFETCH(int, sheets);
    Run run(templatePath(file), qint16(offset));
    QList<int> progress;
    // Records every progress percentage the load reports, so the first and last can be checked.
    run.w.progress = [&](int p) { progress << p; };
    const WizardResult r = wizardLoad(run.w, 2026);
    QVERIFY2(r.ok, qPrintable(r.description));
    QVERIFY(run.w.first);
    QVERIFY(!run.book.hasDefinedName(QStringLiteral("_firsttime")));
    QCOMPARE(run.book.numSheets(), sheets);
    QVERIFY(run.book.autoRecalc());
    QCOMPARE(progress.first(), 10);
    QCOMPARE(progress.last(), 100);
    // The wizard keeps its own defaults: nothing of the template's samples is offered.
    QCOMPARE(run.w.dlProdcat.count() + run.w.dlServicecat.count() + run.w.dlVECat.count() + run.w.dlFECat.count(), 0);
    QVERIFY(run.w.lvcogs.isEmpty());
    QCOMPARE(run.w.txtCurAsset[0], QStringLiteral("Cash"));
    QCOMPARE(run.w.txtBalLiab[5], QStringLiteral("Sales Tax Accrual"));
    QCOMPARE(run.w.optCompanyType, int(Proprietorship));
    QCOMPARE(run.w.txtCompanyName, QStringLiteral("Type Company Name Here"));
    QCOMPARE(run.w.cmbCFYear, QStringLiteral("2027"));
    // The blocks lost their sample rows; the builders hold nothing.
    for (const char *name : {"_salesrevs", "_services", "_cog", "_var_expenses", "_fixed_expenses", "_curassets"}) {
        const int row = nameRow(run.book, QLatin1String(name));
        QVERIFY2(run.book.textRC(row + 1, 2).isEmpty(), name);
    }
    // After the load the builders have collected no revenue rows, no fixed-asset rows and no unit
    // rows.
    QVERIFY(run.chart->RevRows.isEmpty() && run.chart->FARows.isEmpty() && run.ass->NOURows.isEmpty());
    const int units = nameRow(run.book, QStringLiteral("ass_nou"));
    // The first unit row on the assumptions sheet has no label either.
    QVERIFY(run.book.textRC(units + 3, 2).isEmpty());
}

void TstChartBuilders::firstFinish_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("offset");
    QTest::newRow("new business") << "LINKED.VTS" << -1;
    QTest::newRow("existing business") << "LINKED-E.VTS" << 1;
}

// One Finish on a fresh template with the small business, checked on both layouts. It covers the
// chart's labels, shares, terms, formats, hidden rows and partner lines, the assumptions sheet's
// links and monthly formulas, and the final protection state.
void TstChartBuilders::firstFinish()
{
    QFETCH(QString, file);
    QFETCH(int, offset);
    Run run(templatePath(file), qint16(offset));
    QVERIFY(wizardLoad(run.w, 2026).ok);
    fillAnswers(run.w);
    const WizardResult r = wizardFinish(run.w);
    QVERIFY2(r.ok, qPrintable(r.description));
    sheet::Workbook &b = run.book;
    const int cs = run.chartSheet();
    const int as = run.assSheet();

    // The chart: numbered labels, services after the products, shares and terms.
    const int rev = nameRow(b, QStringLiteral("_salesrevs"));
    QCOMPARE(b.sheet(), cs);
    // Labels are indented nine spaces and numbered from 1. The service continues the products'
    // numbering (3. Repairs) in the revenue block.
    const QStringList revLabels{"         1. Bicycles", "         2. Parts", "         3. Repairs"};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(b.textSRC(cs, rev + 1 + i, 2), revLabels.at(i));
    QCOMPARE(b.textSRC(cs, rev + 4, 2), QString()); // the block still ends in an empty cell
    // The 40% cash share is stored as 0.4 and displayed "40%". Column 6 shows the 60% remainder,
    // and column 8 the 30-day term.
    QCOMPARE(b.formulaSRC(cs, rev + 1, 4), QStringLiteral("0.4"));
    QCOMPARE(b.formattedTextSRC(cs, rev + 1, 4), QStringLiteral("40%"));
    QCOMPARE(b.formattedTextSRC(cs, rev + 1, 6), QStringLiteral("60%"));
    QCOMPARE(b.numberSRC(cs, rev + 1, 8), 30.0);
    QCOMPARE(b.formattedTextSRC(cs, rev + 2, 4), QStringLiteral("100%"));
    // Parts is 100% cash, so its terms cell stays empty. A reload still reads it back as 30.
    QCOMPARE(b.typeSRC(cs, rev + 2, 8), int(sheet::TypeEmpty)); // all cash: no terms
    QCOMPARE(b.numberSRC(cs, rev + 3, 8), 60.0);
    const sheet::CellFormat product = b.cellFormatSRC(cs, rev + 1, 2);
    QCOMPARE(product.fontColor, 0xFF0000u);
    QVERIFY(!product.protectionLocked && !product.fontBold);
    QCOMPARE(b.cellFormatSRC(cs, rev + 1, 4).alignHorizontal, int(sheet::AlignCenter));
    // The services block numbers its own entries from 1. Its header row and first entry are
    // hidden, while the revenue block and the row after the services stay visible.
    const int svc = nameRow(b, QStringLiteral("_services"));
    QCOMPARE(b.textSRC(cs, svc + 1, 2), QStringLiteral("         1. Repairs"));
    QVERIFY(b.sheetAt(cs).hiddenRows.count(svc) && b.sheetAt(cs).hiddenRows.count(svc + 1));
    for (int r = rev; r <= rev + 3; ++r)
        QVERIFY2(!b.sheetAt(cs).hiddenRows.count(r), "revenue rows show");
    QVERIFY(!b.sheetAt(cs).hiddenRows.count(svc + 2));
    const int cog = nameRow(b, QStringLiteral("_cog"));
    QCOMPARE(b.textSRC(cs, cog + 2, 2), QStringLiteral("         2. Parts"));
    const int ve = nameRow(b, QStringLiteral("_var_expenses"));
    // Two fixed rows follow the user's variable expenses: Misc. Variable Expense and Depreciation.
    // Wages and Supplies become 1 and 2, so these fall at 3 and 4.
    QCOMPARE(b.textSRC(cs, ve + 3, 2), QStringLiteral("         3. Misc. Variable Expense"));
    QCOMPARE(b.textSRC(cs, ve + 4, 2), QStringLiteral("         4. Depreciation (Variable Assets)"));
    const int fe = nameRow(b, QStringLiteral("_fixed_expenses"));
    // Fixed expenses end the same way, with depreciation fourth after Rent, Insurance and Misc.
    // Fixed Expense.
    QCOMPARE(b.textSRC(cs, fe + 4, 2), QStringLiteral("         4. Depreciation (Fixed Assets)"));
    const int ca = nameRow(b, QStringLiteral("_curassets"));
    // Current assets carry the wizard's default names. The seventh row is Other Assets.
    QCOMPARE(b.textSRC(cs, ca + 1, 2), QStringLiteral("         Cash"));
    QCOMPARE(b.textSRC(cs, ca + 7, 2), QStringLiteral("         Other Assets"));
    // `_cl_5` holds liability box 5, indented twelve spaces instead of nine.
    QCOMPARE(b.textSRC(cs, nameRow(b, QStringLiteral("_cl_5")), 2), QStringLiteral("            Sales Tax Accrual"));
    QCOMPARE(b.textSRC(cs, nameRow(b, QStringLiteral("_fa_0")), 2), QStringLiteral("         Land (valued at cost)"));
    QCOMPARE(b.textSRC(cs, 2, 2), QStringLiteral("Tamsel Bike Works, LLC"));
    QCOMPARE(run.at(cs, QStringLiteral("_cf_yop")), QStringLiteral("For the Year 2027"));
    const int nw = nameRow(b, QStringLiteral("_nw_partnership"));
    // Partner lines take the form "n.  name, pct% Equity", built from `txtPartnerName` and
    // `medPartnerPct`.
    QCOMPARE(b.textSRC(cs, nw + 1, 2), QStringLiteral("          1.  Dana Whitcomb, 60% Equity"));
    QCOMPARE(b.textSRC(cs, nw + 2, 2), QStringLiteral("          2.  Luis Ortega, 40% Equity"));
    // Object lookup by name works on the current sheet, so the chart sheet is selected first. For
    // a partnership `_obj_nw2` is set and `_obj_nw1` cleared.
    b.setSheet(cs);
    QCOMPARE(b.objValue(b.objNameToID(QStringLiteral("_obj_nw2"))), 1);
    QCOMPARE(b.objValue(b.objNameToID(QStringLiteral("_obj_nw1"))), 0);
    QVERIFY(b.lastColOf(cs) <= 9);

    // The assumptions: labels link to the chart, sales collected on the terms, cost of goods.
    const QString chart = b.sheetName(cs);
    // The chart sheet is named Accounts, and the formulas below refer to it by that name.
    QCOMPARE(chart, QStringLiteral("Accounts"));
    const int units = nameRow(b, QStringLiteral("ass_nou")) + 3;
    QCOMPARE(units, 9);
    // Assumption labels are links to the chart's column-B label of the same revenue row, not
    // copies.
    QCOMPARE(b.formulaSRC(as, units, 2), QStringLiteral("=Accounts!B%1").arg(rev + 1));
    QCOMPARE(b.textSRC(as, units + 2, 2), QStringLiteral("         3. Repairs"));
    // Nobody typed a unit, a price or a cost: the first Finish leaves them empty.
    const int prices = nameRow(b, QStringLiteral("ass_averageprice")) + 3;
    const int costs = nameRow(b, QStringLiteral("ass_apc")) + 4;
    for (int r : {units, prices, costs})
        QCOMPARE(b.numberSRC(as, r, 5), 0.0);
    // One unit at 5 and a cost of 1 in the first month, typed as a user would.
    b.setNumberSRC(as, units, 5, 1);
    b.setNumberSRC(as, prices, 5, 5);
    b.setNumberSRC(as, costs, 5, 1);
    b.recalc();
    const int sales = nameRow(b, QStringLiteral("ass_salesrev")) + 3;
    const QString u = QString::number(units), p = QString::number(prices), c = QString::number(rev + 1);
    // First-month sales are units × price × cash share. The credit part is not collected in the
    // month of sale.
    QCOMPARE(b.formulaSRC(as, sales, 5), QStringLiteral("=E%1*E%2*(Accounts!D%3)").arg(u, p, c));
    // Month 2 adds month 1's credit part when the terms are 30 days.
    QCOMPARE(b.formulaSRC(as, sales, 6),
             QStringLiteral("=F%1*F%2*(Accounts!D%3)+IF((Accounts!H%3)=30,E%1*E%2*(1-Accounts!D%3),0)").arg(u, p, c));
    // From month 4 on (column H) a chain of IFs looks back one, two or three months for terms of
    // 30, 60 or 90 days. Credit sales of month 1 on 90-day terms land in month 4.
    QCOMPARE(b.formulaSRC(as, sales, 8),
             QStringLiteral("=H%1*H%2*(Accounts!D%3)+IF((Accounts!H%3)=30,G%1*G%2*(1-Accounts!D%3),"
                            "IF((Accounts!H%3)=60,F%1*F%2*(1-Accounts!D%3),IF((Accounts!H%3)=90,E%1*E%2*(1-Accounts!"
                            "D%3),0)))")
                 .arg(u, p, c));
    // 1 × 5 × 0.4 = 2 in the first month.
    QCOMPARE(b.numberSRC(as, sales, 5), 1 * 5 * 0.4); // cash part only in the first month
    // 1 × 5 × 0.6 = 3 collected in month 2.
    QCOMPARE(b.numberSRC(as, sales, 6), 1 * 5 * 0.6); // the rest 30 days later
    QCOMPARE(b.cellFormatSRC(as, sales, 5).fontColor, 0x008000u);
    // Cost-of-goods rows start four below `ass_cog`. Each month multiplies that product's units by
    // its unit cost: Parts in month 3 is G10 × G(cost row + 1), and Bicycles in month 1 is 1 × 1 =
    // 1.
    const int cogRows = nameRow(b, QStringLiteral("ass_cog")) + 4;
    QCOMPARE(b.formulaSRC(as, cogRows + 1, 7), QStringLiteral("=G%1*G%2").arg(units + 1).arg(costs + 1));
    QCOMPARE(b.numberSRC(as, cogRows, 5), 1.0);
    // The fourth variable-expense growth row links to the chart's Depreciation (Variable Assets)
    // label.
    const int growth = nameRow(b, QStringLiteral("ass_tyip_vexp")) + 1;
    QCOMPARE(b.formulaSRC(as, growth + 3, 2), QStringLiteral("=Accounts!B%1").arg(ve + 4));
    QCOMPARE(b.cellFormatSRC(as, growth, 5).border[sheet::BorderLeft], int(sheet::BorderMedium));
    QVERIFY(b.lastColOf(as) <= 16);

    // Locked formulas, open inputs, protection on.
    QVERIFY(b.enableProtection());
    QVERIFY(b.cellFormatSRC(as, sales, 7).protectionLocked);
    QVERIFY(b.cellFormatSRC(as, units, 2).protectionLocked);
    QVERIFY(!b.cellFormatSRC(as, units, 5).protectionLocked);
    QVERIFY(!b.cellFormatSRC(as, growth, 7).protectionLocked);
    QCOMPARE(b.cellFormatSRC(as, units, 5).fontColor, 0xFF0000u);
}

void TstChartBuilders::datedHeaders_data()
{
    // An empty `quarter` leaves the template's header alone. The test then builds the expectation
    // by replacing that header's last four characters with the chosen year.
    QTest::addColumn<QString>("quarter"); // the first quarter header as the template has it
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("expected");
    QTest::newRow("template's wording") << ""
                                        << "2027"
                                        << "";
    QTest::newRow("year replaced") << "First Quarter 2000"
                                   << "2005"
                                   << "First Quarter 2005";
    QTest::newRow("shorter than four characters") << "Q1"
                                                  << "2027"
                                                  << "Q1 2027";
    // "=" stands for an emptied header cell. Finish then writes the year alone.
    QTest::newRow("empty header") << "="
                                  << "2027"
                                  << "2027";
    // 2046 is the last year offered when the current year is 2026, as `years` checks.
    QTest::newRow("last year offered") << "Quarter 1, 2020"
                                       << "2046"
                                       << "Quarter 1, 2046";
}

void TstChartBuilders::datedHeaders()
{
    QFETCH(QString, quarter);
    QFETCH(QString, year);
    QFETCH(QString, expected);
    Run run(templatePath(QStringLiteral("LINKED.VTS")));
    sheet::Workbook &b = run.book;
    b.setEnableProtection(false);
    // `at` leaves `_qba_q1`'s cell selected, so the `setText` below writes into that header.
    QString templateHeader = run.at(0, QStringLiteral("_qba_q1"));
    if (!quarter.isEmpty())
        b.setText(quarter == QLatin1String("=") ? QString() : quarter);
    QVERIFY(wizardLoad(run.w, 2026).ok);
    fillAnswers(run.w);
    run.w.cmbCFYear = year;
    QVERIFY(wizardFinish(run.w).ok);
    const int y = year.toInt();
    // Treats the template header's last four characters as its year. A header ending "…2000" with
    // year 2027 becomes "…2027".
    if (expected.isEmpty()) {
        templateHeader.chop(4);
        expected = templateHeader + year;
    }
    QCOMPARE(run.at(0, QStringLiteral("_qba_q1")), expected);
    QCOMPARE(run.at(0, QStringLiteral("_cf_yop")), QStringLiteral("For the Year ") + year);
    // Built from the pinned `today`, not the chosen year.
    QCOMPARE(run.at(0, QStringLiteral("_3yip")), QStringLiteral("Updated: December 5, 2026"));
    // Years 2 and 3 follow the chosen year: 2027 gives 2028 and 2029.
    QCOMPARE(run.at(0, QStringLiteral("_3yip_y2")), QStringLiteral("Year 2: %1").arg(y + 1));
    QCOMPARE(run.at(0, QStringLiteral("_3yip_y3")), QStringLiteral("Year 3: %1").arg(y + 2));
    QCOMPARE(run.at(0, QStringLiteral("_pbs_dop")), QStringLiteral("Date of Projection: December 5, 2026"));
    // `down` 1 reads the row under the name.
    QCOMPARE(run.at(0, QStringLiteral("_pbs_dop"), 1), QStringLiteral("Date Projected For: December 31, ") + year);
    QCOMPARE(run.at(0, QStringLiteral("_abs")), QStringLiteral("Date: December 31, ") + year);
    // A new business has no historical year to name.
    QCOMPARE(run.at(0, QStringLiteral("_ra_y1proj"), 1), QString());
    QCOMPARE(run.at(0, QStringLiteral("_visa_projected")), year + QStringLiteral(" Projected"));
    // Two rows under `_visa_projected` is the period line, 1 January to 31 December of the chosen
    // year.
    QCOMPARE(run.at(0, QStringLiteral("_visa_projected"), 2),
             QStringLiteral("Begin: January 1, %1   End: December 31, %1").arg(year));
    QCOMPARE(run.at(0, QStringLiteral("_vbsa_dop"), 1), QStringLiteral("Date Projected For: December 31, ") + year);

    // A later Finish with another year changes only the cash flow's year.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LINKED.VTS"));
    b.write(path, sheet::FileVts);
    Run again(path);
    QVERIFY(wizardLoad(again.w, 2026).ok);
    QVERIFY(!again.w.first);
    QCOMPARE(again.w.cmbCFYear, year);
    again.w.cmbCFYear = QStringLiteral("2031");
    QVERIFY(wizardFinish(again.w).ok);
    QCOMPARE(again.at(0, QStringLiteral("_cf_yop")), QStringLiteral("For the Year 2031"));
    QCOMPARE(again.at(0, QStringLiteral("_abs")), QStringLiteral("Date: December 31, ") + year);
    QCOMPARE(again.at(0, QStringLiteral("_qba_q1")), expected);
}

// Round trip of every answer through a saved workbook. A second load must hand back what the first
// Finish wrote.
void TstChartBuilders::reloadFillsAnswers()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LINKED.VTS"));
    makeFilledWorkbook(QStringLiteral("LINKED.VTS"), -1, path, [](WizardData &w) {
        fillAnswers(w);
        // With box 3 cleared, box 2 keeps its default text while boxes 3 and 6 come back empty.
        w.txtCurAsset[3].clear(); // boxes after an empty one are not written
        w.txtFixedAssets[1] = QStringLiteral("Workshop");
    });
    Run run(path);
    QVERIFY(wizardLoad(run.w, 2026).ok);
    const WizardData &w = run.w;
    QVERIFY(!w.first);
    QCOMPARE(w.dlProdcat.collection(), (QStringList{"Bicycles", "Parts"}));
    QCOMPARE(w.dlProdcat.cashcollection(), (QStringList{"40", "100"}));
    // Parts was all cash, so no term was written, yet it reads back as 30.
    QCOMPARE(w.dlProdcat.termscollection(), (QStringList{"30", "30"})); // all cash reads 30
    // Each loaded entry records its position at load time as its origin.
    QCOMPARE(w.dlProdcat.original(), (QList<int>{0, 1}));
    QCOMPARE(w.dlServicecat.collection(), QStringList{"Repairs"});
    QCOMPARE(w.dlServicecat.cashcollection(), QStringList{"50"});
    QCOMPARE(w.dlServicecat.termscollection(), QStringList{"60"});
    QCOMPARE(w.lvcogs.size(), 2);
    QCOMPARE(w.lvcogs.at(1).text, QStringLiteral("Parts"));
    // The cost-of-goods tag reads back as the product index written by `fillAnswers`.
    QCOMPARE(w.lvcogs.at(1).tag, QStringLiteral("1"));
    QVERIFY(w.lvcogs.at(1).checked);
    QCOMPARE(w.dlVECat.collection(), (QStringList{"Wages", "Supplies"}));
    QCOMPARE(w.dlFECat.collection(), (QStringList{"Rent", "Insurance"}));
    QCOMPARE(w.txtCurAsset[2], QStringLiteral("Accounts Receivable"));
    QCOMPARE(w.txtCurAsset[3], QString());
    QCOMPARE(w.txtCurAsset[6], QString());
    QCOMPARE(w.txtFixedAssets[1], QStringLiteral("Workshop"));
    QCOMPARE(w.txtBalLiab[4], QStringLiteral("Taxes"));
    QCOMPARE(w.optCompanyType, int(Partnership));
    QCOMPARE(w.txtPartnerName[0], QStringLiteral("Dana Whitcomb"));
    QCOMPARE(w.medPartnerPct[1], QStringLiteral("40"));
    QCOMPARE(w.txtCompanyName, QStringLiteral("Tamsel Bike Works, LLC"));
    QCOMPARE(w.cmbCFYear, QStringLiteral("2027"));
}

void TstChartBuilders::unchangedRunLeavesWorkbook_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("offset");
    QTest::newRow("new business") << "LINKED.VTS" << -1;
    QTest::newRow("existing business") << "LINKED-E.VTS" << 1;
}

// Three passes over one file. Pass 1 builds the filled workbook. Pass 2 reloads it, finishes again
// and types a fraction, a text and a whole number into different rows and months before saving.
// Pass 3 reloads and finishes with no edits, and the result must match the saved file in every
// cell, format, hidden row, name, object and protection flag.
void TstChartBuilders::unchangedRunLeavesWorkbook()
{
    QFETCH(QString, file);
    QFETCH(int, offset);
    QTemporaryDir dir;
    const QString path = dir.filePath(file);
    makeFilledWorkbook(file, qint16(offset), path);
    {
        // Inputs of every kind, so that carrying them over is seen.
        Run run(path, qint16(offset));
        QVERIFY(wizardLoad(run.w, 2026).ok);
        QVERIFY(wizardFinish(run.w).ok);
        // Protection is switched back on before saving, so the saved flag matches what an
        // unchanged Finish leaves.
        run.book.setEnableProtection(false);
        const int units = nameRow(run.book, QStringLiteral("ass_nou")) + 3;
        run.book.setNumberRC(units, 6, 1.0 / 3);
        run.book.setTextRC(units + 1, 7, QStringLiteral("n/a"));
        run.book.setNumberRC(units + 2, 8, 1250);
        run.book.setEnableProtection(true);
        run.book.write(path, sheet::FileVts);
    }
    // An independent copy read from disk, compared against the workbook Finish has just rewritten.
    sheet::Workbook before;
    before.read(path);
    Run run(path, qint16(offset));
    QVERIFY(wizardLoad(run.w, 2026).ok);
    QVERIFY(wizardFinish(run.w).ok);
    const QString difference = firstDifference(before, run.book);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// An edit of the lists, as a script: "rename P 0 Bikes", "delete S 0", "add V Fuel",
// "move F 1 0" (entry 1 to position 0); P products, S services, V and F expenses.
static void applyEdit(WizardData &w, const QString &script)
{
    // Steps are separated by ';' with empty ones skipped. Each step is split on single spaces
    // after trimming: verb, list letter, index or name, then a target index.
    for (const QString &step : script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList a = step.trimmed().split(QLatin1Char(' '));
        // Any letter other than P, S or V selects the fixed-expense list.
        CategoryList &list = a[1] == QLatin1String("P")   ? w.dlProdcat
                             : a[1] == QLatin1String("S") ? w.dlServicecat
                             : a[1] == QLatin1String("V") ? w.dlVECat
                                                          : w.dlFECat;
        if (a[0] == QLatin1String("rename"))
            list.items[a[2].toInt()].name = a[3];
        else if (a[0] == QLatin1String("delete"))
            list.removeItem(a[2].toInt());
        else if (a[0] == QLatin1String("add"))
            list.addNewItem(a[2], QStringLiteral("100"), QStringLiteral("30"));
        else if (a[0] == QLatin1String("move"))
            list.items.move(a[2].toInt(), a[3].toInt());
    }
    // The cost-of-goods screen is rebuilt from the products on the way to Finish.
    w.lvcogs.clear();
    for (int i = 0; i < w.dlProdcat.count(); ++i)
        w.lvcogs.append(CogItem{w.dlProdcat.items.at(i).name, QString::number(i), true, -1});
}

void TstChartBuilders::editsKeepInputs_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("no change") << "";
    QTest::newRow("rename a product") << "rename P 0 Bikes";
    QTest::newRow("delete a product") << "delete P 0";
    QTest::newRow("add a product") << "add P Helmets";
    QTest::newRow("reorder products") << "move P 1 0";
    QTest::newRow("delete product, add product, new service") << "delete P 0;add P Helmets;add S Tours";
    QTest::newRow("service becomes first after product moves") << "move P 0 1;delete S 0;add S Rentals";
    QTest::newRow("rename and reorder expenses") << "rename V 1 Shop supplies;move V 1 0;move F 0 1";
    QTest::newRow("delete and add expenses") << "delete V 0;add V Fuel;delete F 1;add F Phone";
}

// Marks every input of a finished workbook by category, edits the lists, then finishes again. Each
// final row must carry the marks of the loaded entry it came from, and new entries get defaults.
void TstChartBuilders::editsKeepInputs()
{
    QFETCH(QString, edit);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LINKED.VTS"));
    makeFilledWorkbook(QStringLiteral("LINKED.VTS"), -1, path, [](WizardData &w) {
        fillAnswers(w);
        // A second service and a third variable expense widen the lists, giving four revenue and
        // three user expense categories.
        w.dlServicecat.addNewItem(QStringLiteral("Tours"), QStringLiteral("100"), QStringLiteral("30"));
        w.dlVECat.addNewItem(QStringLiteral("Fees"));
    });
    // Marks: revenue k (Bicycles, Parts, Repairs, Tours) units 100 k + month; expense k growth 1 + k/100.
    QHash<QString, int> revMark, veMark, feMark;
    {
        // Pass 1 finishes the file once, so the assumptions rows exist, then stamps them with
        // `markInputs` and saves.
        Run run(path);
        QVERIFY(wizardLoad(run.w, 2026).ok);
        QVERIFY(wizardFinish(run.w).ok);
        markInputs(run);
        run.book.write(path, sheet::FileVts);
        // Mark k follows the built order. Revenue runs Bicycles, Parts, Repairs, Tours, and
        // expense rows include the two rows Finish appends after the user's.
        const QStringList rev{"Bicycles", "Parts", "Repairs", "Tours"};
        for (int k = 0; k < rev.size(); ++k)
            revMark[rev[k]] = k + 1;
        const QStringList ve{"Wages", "Supplies", "Fees", "Misc. Variable Expense", "Depreciation (Variable Assets)"};
        for (int k = 0; k < ve.size(); ++k)
            veMark[ve[k]] = k + 1;
        const QStringList fe{"Rent", "Insurance", "Misc. Fixed Expense", "Depreciation (Fixed Assets)"};
        for (int k = 0; k < fe.size(); ++k)
            feMark[fe[k]] = k + 1;
    }
    Run run(path);
    QVERIFY(wizardLoad(run.w, 2026).ok);
    // Each entry remembers the name it was loaded with.
    QHash<const void *, QString> dummy;
    Q_UNUSED(dummy)
    const auto originNames = [](const CategoryList &l) {
        QStringList names;
        for (const CategoryItem &i : l.items)
            names << i.name;
        return names;
    };
    const QStringList loadedProducts = originNames(run.w.dlProdcat);
    const QStringList loadedServices = originNames(run.w.dlServicecat);
    const QStringList loadedVE = originNames(run.w.dlVECat);
    const QStringList loadedFE = originNames(run.w.dlFECat);
    applyEdit(run.w, edit);
    // Expected mark of each final entry: that of the entry it came from, or none (0).
    const auto expected = [](const CategoryList &l, const QStringList &loaded, const QHash<QString, int> &marks) {
        QList<int> out;
        for (const CategoryItem &i : l.items)
            out << (i.origin < 0 ? 0 : marks.value(loaded.at(i.origin)));
        return out;
    };
    // Revenue rows run products, then services. The automatic expense rows are always last and
    // keep their own marks.
    QList<int> revExpected =
        expected(run.w.dlProdcat, loadedProducts, revMark) + expected(run.w.dlServicecat, loadedServices, revMark);
    QList<int> veExpected = expected(run.w.dlVECat, loadedVE, veMark)
                            << veMark["Misc. Variable Expense"] << veMark["Depreciation (Variable Assets)"];
    QList<int> feExpected = expected(run.w.dlFECat, loadedFE, feMark)
                            << feMark["Misc. Fixed Expense"] << feMark["Depreciation (Fixed Assets)"];
    // Final names are taken before Finish so they can be matched against the row labels
    // afterwards.
    const QStringList revNames = run.w.dlProdcat.collection() + run.w.dlServicecat.collection();
    QVERIFY(wizardFinish(run.w).ok);

    sheet::Workbook &b = run.book;
    const int as = run.assSheet();
    const int units = nameRow(b, QStringLiteral("ass_nou")) + 3;
    const int prices = nameRow(b, QStringLiteral("ass_averageprice")) + 3;
    const int revGrowth = nameRow(b, QStringLiteral("ass_tyip_salesrevs")) + 1;
    // For row i, the label with its number removed must equal the final name. Month 1 must be 100k
    // + 1, month 12 100k + 12, the price in column 9 10k, and the growth factors 1 + k/100 and 2 +
    // k/100. After "move P 1 0", row 0 is Parts (k 2): 201, 212, 20, 1.02, 2.02.
    for (int i = 0; i < revNames.size(); ++i) {
        const int k = revExpected.at(i);
        QCOMPARE(wizard::textAfterNumber(b.textSRC(as, units + i, 2)), revNames.at(i));
        QCOMPARE(b.numberSRC(as, units + i, 5), k ? 100.0 * k + 1 : 0.0);
        QCOMPARE(b.numberSRC(as, units + i, 16), k ? 100.0 * k + 12 : 0.0);
        QCOMPARE(b.numberSRC(as, prices + i, 9), k ? 10.0 * k : 0.0);
        // A new category's growth factors are 1: its later years repeat the first.
        QCOMPARE(b.numberSRC(as, revGrowth + i, 5), k ? 1 + k / 100.0 : 1.0);
        QCOMPARE(b.numberSRC(as, revGrowth + i, 7), k ? 2 + k / 100.0 : 1.0);
    }
    // The row after the last revenue label must be empty, meaning no leftover row from a longer
    // list.
    QCOMPARE(b.textSRC(as, units + int(revNames.size()), 2), QString());
    // Expense blocks are checked on the first growth column only, plus an empty row after the last
    // entry.
    const auto checkGrowth = [&](const char *name, const QList<int> &marks) {
        const int r0 = nameRow(b, QLatin1String(name)) + 1;
        for (int i = 0; i < marks.size(); ++i) {
            const int k = marks.at(i);
            QCOMPARE(b.numberSRC(as, r0 + i, 5), k ? 1 + k / 100.0 : 1.0);
        }
        QCOMPARE(b.textSRC(as, r0 + int(marks.size()), 2), QString());
    };
    checkGrowth("ass_tyip_vexp", veExpected);
    checkGrowth("ass_tyip_fexp", feExpected);
}

// Values carried across a reorder must keep their cell type and full precision. The test uses a
// fraction, text that reads like a number, and a number shown with a whole-number format.
void TstChartBuilders::carriedValuesKeepTypeAndPrecision()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LINKED.VTS"));
    makeFilledWorkbook(QStringLiteral("LINKED.VTS"), -1, path);
    {
        Run run(path);
        QVERIFY(wizardLoad(run.w, 2026).ok);
        QVERIFY(wizardFinish(run.w).ok);
        run.book.setEnableProtection(false);
        const int units = nameRow(run.book, QStringLiteral("ass_nou")) + 3;
        run.book.setNumberRC(units, 5, 1.0 / 3);
        run.book.setTextRC(units, 6, QStringLiteral("0012")); // text that reads like a number
        run.book.setNumberRC(units, 7, 1250.75);
        run.book.setSelection(units, 7, units, 7);
        // The `#,##0` display would show 1250.75 as 1,251. The check below expects the stored
        // value to stay 1250.75.
        run.book.setNumberFormat(QStringLiteral("#,##0"));
        run.book.write(path, sheet::FileVts);
    }
    Run run(path);
    QVERIFY(wizardLoad(run.w, 2026).ok);
    // Bicycles moves to position 1, and the empty edit rebuilds the cost-of-goods entries. The
    // typed values must follow Bicycles to the second unit row.
    run.w.dlProdcat.items.move(0, 1); // the row moves, its values with it
    applyEdit(run.w, QString());
    QVERIFY(wizardFinish(run.w).ok);
    const int units = nameRow(run.book, QStringLiteral("ass_nou")) + 3;
    const int as = run.assSheet();
    // `Value` equality includes type: "0012" must stay text, and 1/3 and 1250.75 must keep every
    // digit.
    QCOMPARE(run.book.valueSRC(as, units + 1, 5), sheet::Value::fromNumber(1.0 / 3));
    QCOMPARE(run.book.valueSRC(as, units + 1, 6), sheet::Value::fromText(QStringLiteral("0012")));
    QCOMPARE(run.book.valueSRC(as, units + 1, 7), sheet::Value::fromNumber(1250.75));
}

// The number of products on reload comes from the revenue rows, not from the cost-of-goods rows.
// An extra cost-of-goods category beside the products must therefore not turn a service into a
// product.
void TstChartBuilders::productsNotDerivedFromCostOfGoods()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LINKED.VTS"));
    // A cost-of-goods category of its own beside the two products.
    makeFilledWorkbook(QStringLiteral("LINKED.VTS"), -1, path, [](WizardData &w) {
        fillAnswers(w);
        // Tag "-1" marks a cost-of-goods category tied to no product.
        w.lvcogs.append(CogItem{QStringLiteral("Packaging"), QStringLiteral("-1"), true, -1});
    });
    Run run(path);
    QVERIFY(wizardLoad(run.w, 2026).ok);
    QCOMPARE(run.w.dlProdcat.collection(), (QStringList{"Bicycles", "Parts"}));
    QCOMPARE(run.w.dlServicecat.collection(), QStringList{"Repairs"});
    QCOMPARE(run.w.dlServicecat.cashcollection(), QStringList{"50"});
    QCOMPARE(run.w.lvcogs.size(), 3);
    QCOMPARE(run.w.lvcogs.at(2).text, QStringLiteral("Packaging"));
    // Kept as it is, the extra category keeps its row and its inputs.
    buildOriginMaps(run.w);
    QCOMPARE(run.w.cogcat_map, (QList<int>{0, 1, 2}));
    QCOMPARE(run.w.org_revcats, (QList<int>{0, 1, 2}));

    // With one product fewer the service stays a service.
    Run fewer(path);
    QVERIFY(wizardLoad(fewer.w, 2026).ok);
    fewer.w.lvcogs.removeAt(0);
    QVERIFY(wizardFinish(fewer.w).ok);
    const QString again = dir.filePath(QStringLiteral("again.VTS"));
    fewer.book.write(again, sheet::FileVts);
    Run reread(again);
    QVERIFY(wizardLoad(reread.w, 2026).ok);
    QCOMPARE(reread.w.dlProdcat.count(), 2);
    QCOMPARE(reread.w.dlServicecat.collection(), QStringList{"Repairs"});
}

void TstChartBuilders::partnerLines_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pct");
    // The cases feed a name with a comma, a name with a percent sign, an empty share and an empty
    // name into the line "n.  name, pct% Equity". The reload must split each one back unchanged.
    QTest::newRow("plain") << "Ann Lee"
                           << "60";
    QTest::newRow("name with a comma") << "Whitcomb, Dana"
                                       << "55";
    QTest::newRow("name with a percent sign") << "Lee 100% Co"
                                              << "45";
    QTest::newRow("empty share") << "Ann Lee"
                                 << "";
    QTest::newRow("empty name") << ""
                                << "30";
}

void TstChartBuilders::partnerLines()
{
    QFETCH(QString, name);
    QFETCH(QString, pct);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LINKED.VTS"));
    makeFilledWorkbook(QStringLiteral("LINKED.VTS"), -1, path, [&](WizardData &w) {
        fillAnswers(w);
        w.txtPartnerName[0] = name;
        w.medPartnerPct[0] = pct;
    });
    Run run(path);
    QVERIFY(wizardLoad(run.w, 2026).ok);
    QCOMPARE(run.w.optCompanyType, int(Partnership));
    QCOMPARE(run.w.txtPartnerName[0], name);
    QCOMPARE(run.w.medPartnerPct[0], pct);
    QCOMPARE(run.w.txtPartnerName[1], QStringLiteral("Luis Ortega"));
    // Corporation afterwards: the partner lines keep their text, the third object is set.
    run.w.optCompanyType = Corporation;
    QVERIFY(wizardFinish(run.w).ok);
    const int nw = nameRow(run.book, QStringLiteral("_nw_partnership"));
    QCOMPARE(run.book.textRC(nw + 2, 2), QStringLiteral("          2.  Luis Ortega, 40% Equity"));
    run.book.setSheet(run.chartSheet());
    QCOMPARE(run.book.objValue(run.book.objNameToID(QStringLiteral("_obj_nw3"))), 1);
    QCOMPARE(run.book.objValue(run.book.objNameToID(QStringLiteral("_obj_nw2"))), 0);
}

// A business with no revenue category and no cost of goods still round-trips its other answers.
// Finish then writes no unit or sales label and no top border on the first unit row.
void TstChartBuilders::emptyRevenueList()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LINKED.VTS"));
    makeFilledWorkbook(QStringLiteral("LINKED.VTS"), -1, path, [](WizardData &w) {
        fillAnswers(w);
        w.dlProdcat.clear();
        w.dlServicecat.clear();
        w.lvcogs.clear();
    });
    Run run(path);
    QVERIFY(wizardLoad(run.w, 2026).ok);
    // The rest of the answers come back although no revenue category exists.
    QCOMPARE(run.w.dlProdcat.count() + run.w.dlServicecat.count(), 0);
    QVERIFY(run.w.lvcogs.isEmpty());
    QCOMPARE(run.w.dlVECat.collection(), (QStringList{"Wages", "Supplies"}));
    QCOMPARE(run.w.txtCompanyName, QStringLiteral("Tamsel Bike Works, LLC"));
    QCOMPARE(run.w.optCompanyType, int(Partnership));
    QVERIFY(wizardFinish(run.w).ok);
    sheet::Workbook &b = run.book;
    const int units = nameRow(b, QStringLiteral("ass_nou")) + 3;
    QCOMPARE(b.textSRC(run.assSheet(), units, 2), QString());
    const int sales = nameRow(b, QStringLiteral("ass_salesrev")) + 3;
    QCOMPARE(b.textSRC(run.assSheet(), sales, 2), QString());
    QCOMPARE(b.cellFormatSRC(run.assSheet(), units, 2).border[sheet::BorderTop], 0); // no outline
}

// Names far longer than usual must round-trip unchanged: a 130-character cost-of-goods name, a
// 203-character product and a 300-character fixed expense.
void TstChartBuilders::longCategoryNames()
{
    const QString cogName = QString(130, QLatin1Char('c'));
    const QString product = QStringLiteral("Long product ") + QString(190, QLatin1Char('p'));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LINKED.VTS"));
    makeFilledWorkbook(QStringLiteral("LINKED.VTS"), -1, path, [&](WizardData &w) {
        fillAnswers(w);
        w.dlProdcat.items[0].name = product;
        w.lvcogs[0].text = product;
        w.lvcogs.append(CogItem{cogName, QStringLiteral("-1"), true, -1});
        w.dlFECat.addNewItem(QString(300, QLatin1Char('f')));
    });
    Run run(path);
    QVERIFY(wizardLoad(run.w, 2026).ok);
    QCOMPARE(run.w.dlProdcat.items.at(0).name, product);
    QCOMPARE(run.w.lvcogs.at(0).text, product);
    QCOMPARE(run.w.lvcogs.at(2).text, cogName);
    QCOMPARE(run.w.dlFECat.items.at(2).name, QString(300, QLatin1Char('f')));
    const int cog = nameRow(run.book, QStringLiteral("_cog"));
    Q_UNUSED(cog)
}

// The "No products for sale" entry alone in the products list. Finish writes it as the only
// cost-of-goods row but not as a revenue row, so Repairs opens the revenue block as 1.
void TstChartBuilders::noProductsCostOfGoods()
{
    Run run(templatePath(QStringLiteral("LINKED.VTS")));
    QVERIFY(wizardLoad(run.w, 2026).ok);
    fillAnswers(run.w);
    run.w.dlProdcat.clear();
    run.w.dlProdcat.addNewItem(QStringLiteral("No products for sale")); // writes no product row
    run.w.lvcogs.clear();
    QVERIFY(wizardFinish(run.w).ok);
    sheet::Workbook &b = run.book;
    // Finish itself refills the emptied cost-of-goods list with the placeholder, checked.
    QCOMPARE(run.w.lvcogs.size(), 1);
    QCOMPARE(run.w.lvcogs.first().text, QStringLiteral("No products for sale"));
    QVERIFY(run.w.lvcogs.first().checked);
    const int cs = run.chartSheet();
    const int cog = nameRow(b, QStringLiteral("_cog"));
    QCOMPARE(b.textSRC(cs, cog + 1, 2), QStringLiteral("         1. No products for sale"));
    QCOMPARE(b.textSRC(cs, cog + 2, 2), QString());
    const int rev = nameRow(b, QStringLiteral("_salesrevs"));
    QCOMPARE(b.textSRC(cs, rev + 1, 2), QStringLiteral("         1. Repairs")); // services from 1
    const int cogRows = nameRow(b, QStringLiteral("ass_cog")) + 4;
    // The placeholder's cost-of-goods row gets no formulas: every month holds 0 in the input
    // colour.
    for (int c = 5; c <= 16; ++c) {
        QVERIFY(!b.isFormulaSRC(run.assSheet(), cogRows, c));
        QCOMPARE(b.numberSRC(run.assSheet(), cogRows, c), 0.0);
        QCOMPARE(b.cellFormatSRC(run.assSheet(), cogRows, c).fontColor, 0xFF0000u);
    }
    // Loaded again, the placeholder is no product.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LINKED.VTS"));
    b.write(path, sheet::FileVts);
    Run again(path);
    QVERIFY(wizardLoad(again.w, 2026).ok);
    // On reload the placeholder is dropped from the cost-of-goods rows and yields no product.
    QVERIFY(again.chart->CogRows.isEmpty());
    QCOMPARE(again.w.dlProdcat.count(), 0);
    QCOMPARE(again.w.dlServicecat.collection(), QStringList{"Repairs"});
}

void TstChartBuilders::years_data()
{
    // `currentYear` is the year handed to `wizardLoad`, `header` the text put into `_cf_yop`, and
    // `chosen` the year the wizard should select.
    QTest::addColumn<int>("currentYear");
    QTest::addColumn<QString>("header"); // the cash flow's header in the workbook
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("firstOffered");
    QTest::addColumn<QString>("lastOffered");
    // The list runs from ten years before the current year to twenty after it: 2026 gives
    // 2016..2046, and 2035 gives 2025..2055.
    QTest::newRow("year of the sheet") << 2026 << "For the Year 2030"
                                       << "2030"
                                       << "2016"
                                       << "2046";
    QTest::newRow("beyond 2030") << 2035 << "For the Year 2041"
                                 << "2041"
                                 << "2025"
                                 << "2055";
    // A header year before the list's start (1999) extends the list down to that year.
    QTest::newRow("older than the list") << 2026 << "For the Year 1999"
                                         << "1999"
                                         << "1999"
                                         << "2046";
    // With no year in the header, the choice falls back to the year after the current one: 2026
    // gives 2027.
    QTest::newRow("no year in the header") << 2026 << "For the Year"
                                           << "2027"
                                           << "2016"
                                           << "2046";
}

void TstChartBuilders::years()
{
    QFETCH(int, currentYear);
    QFETCH(QString, header);
    QFETCH(QString, chosen);
    QFETCH(QString, firstOffered);
    QFETCH(QString, lastOffered);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LINKED.VTS"));
    makeFilledWorkbook(QStringLiteral("LINKED.VTS"), -1, path);
    Run run(path);
    // The header is overwritten on the saved workbook before the load. Only the load is checked,
    // with no Finish.
    run.book.setEnableProtection(false);
    run.book.setSelection(QStringLiteral("_cf_yop"));
    run.book.setText(header);
    QVERIFY(wizardLoad(run.w, currentYear).ok);
    QCOMPARE(run.w.cmbCFYear, chosen);
    QCOMPARE(run.w.cmbCFYearList.first(), firstOffered);
    QCOMPARE(run.w.cmbCFYearList.last(), lastOffered);
    QVERIFY(run.w.cmbCFYearList.contains(chosen));
}

// Collections are looked up by exact, case-sensitive name, and the same pointer comes back each
// time. The assumptions builder answers none of the chart's names. `raiseNoCollection` throws
// `BuilderError`.
void TstChartBuilders::collections()
{
    CSSChart chart;
    RowCollection *rev = chart.getCollectionByName(QStringLiteral("RevRows"));
    QVERIFY(rev);
    QCOMPARE(chart.getCollectionByName(QStringLiteral("RevRows")), rev);
    QVERIFY(!chart.getCollectionByName(QStringLiteral("revrows")));
    QVERIFY(!chart.getCollectionByName(QStringLiteral("NOURows")));
    for (const char *name : {"SvcRows", "CogRows", "VERows", "FERows", "CARows", "FARows", "CLRows", "LTLRows"})
        QVERIFY2(chart.getCollectionByName(QLatin1String(name)), name);
    CSSAssumptions ass;
    for (const char *name : {"NOURows", "RevRows", "CogRows"})
        QVERIFY(!ass.getCollectionByName(QLatin1String(name)));
    QVERIFY_THROWS_EXCEPTION(BuilderError, raiseNoCollection());
}

// Calls each builder's `load` directly on the template, with the chart at sheet 1 and the
// assumptions at sheet 2. The selected sheet must be the same afterwards. The counts are the
// template's own sample rows: three revenue rows, of which one is a service, leave two products.
void TstChartBuilders::loadKeepsCurrentSheet()
{
    Run run(templatePath(QStringLiteral("LINKED.VTS")));
    run.book.setSheet(5);
    run.chart->load(run.book, 1);
    QCOMPARE(run.book.sheet(), 5);
    // After the chart builder's load, protection is off.
    QVERIFY(!run.book.enableProtection());
    run.ass->load(run.book, 2);
    QCOMPARE(run.book.sheet(), 5);
    QCOMPARE(run.chart->FARows.size(), 6);
    QCOMPARE(run.chart->CLRows.size(), 8);
    QCOMPARE(run.chart->LTLRows.size(), 2);
    QCOMPARE(run.chart->RevRows.size(), 3);
    QCOMPARE(run.chart->SvcRows.size(), 1);
    QCOMPARE(run.chart->productCount(), 2);
    QCOMPARE(run.ass->NOURows.size(), 3);
    QCOMPARE(run.ass->TYIP_FEXPRows.size(), 5);
}

// A workbook with empty sheets and only the chart builder. The load returns a failed result with a
// non-zero number and a description instead of throwing.
void TstChartBuilders::builderFailureIsReported()
{
    // A workbook without the chart's names: loading reports the missing name and does not throw.
    sheet::Workbook book;
    book.insertSheets(2, 2);
    WizardData w;
    w.book = &book;
    w.COA_data = std::make_unique<CSSChart>();
    const WizardResult r = wizardLoad(w, 2026);
    QVERIFY(!r.ok);
    QVERIFY(r.number != 0);
    QVERIFY(!r.description.isEmpty());
}

// The progress callback fires while Finish is still working. A second Finish and a load started
// from inside it both fail, and the outer Finish completes and clears `running`.
void TstChartBuilders::finishDoesNotOverlap()
{
    Run run(templatePath(QStringLiteral("LINKED.VTS")));
    QVERIFY(wizardLoad(run.w, 2026).ok);
    fillAnswers(run.w);
    QList<int> progress;
    QList<WizardResult> inner;
    run.w.progress = [&](int p) {
        progress << p;
        if (p == 5) // events run while Finish works: a second Finish or a load is refused
            inner << wizardFinish(run.w) << wizardLoad(run.w, 2026);
    };
    QVERIFY(wizardFinish(run.w).ok);
    QCOMPARE(inner.size(), 2);
    QVERIFY(!inner.at(0).ok && !inner.at(1).ok);
    // Finish reports in steps of 5 from 0, and its last report is 100.
    QCOMPARE(progress.mid(0, 4), (QList<int>{0, 5, 10, 15}));
    QCOMPARE(progress.last(), 100);
    QVERIFY(!run.w.running);
}

void TstChartBuilders::originMaps_data()
{
    // Origins count over products first and then services. With two products and one service, S1
    // is loaded entry 2.
    QTest::addColumn<int>("products"); // loaded products P1..Pn, then services S1.., expenses V1..
    QTest::addColumn<int>("services");
    // Cost-of-goods tags name current product positions, and the cost-of-goods map gives those
    // products' origins. A "-1" tag maps to -1.
    QTest::addColumn<QString>("edit"); // as applyEdit takes it, without rebuilding the cost of goods
    QTest::addColumn<QString>("cogTags");
    QTest::addColumn<QList<int>>("revenue");
    QTest::addColumn<QList<int>>("cog");
    QTest::addColumn<QList<int>>("variable");

    QTest::newRow("unchanged") << 2 << 1 << ""
                               << "0,1" << QList<int>{0, 1, 2} << QList<int>{0, 1} << QList<int>{0, 1};
    // P1, P2, S1, then delete P1: P2 (1), new C (-1), S1 (2), new T (-1). Tags 0 and 1 point at P2
    // and C, which gives {1, -1}.
    QTest::newRow("delete a product, add one, add a service")
        << 2 << 1 << "delete P 0;add P C;add S T"
        << "0,1" << QList<int>{1, -1, 2, -1} << QList<int>{1, -1} << QList<int>{0, 1};
    // Moving P4 to the front and dropping the old P3 gives [P4, P1, P2], origins {3, 0, 1}. Tags
    // 0, 1, 2 and -1 give {3, 0, 1, -1}.
    QTest::newRow("cost of goods in another order, one added")
        << 4 << 0 << "move P 3 0;delete P 3"
        << "0,1,2,-1" << QList<int>{3, 0, 1} << QList<int>{3, 0, 1, -1} << QList<int>{0, 1};
    // Same products, but only tags 0 and 2 remain, which point at P4 and P2: {3, 1}.
    QTest::newRow("middle cost-of-goods row removed")
        << 4 << 0 << "move P 3 0;delete P 3"
        << "0,2" << QList<int>{3, 0, 1} << QList<int>{3, 1} << QList<int>{0, 1};
    // Swapping V1 and V2 then adding X gives variable origins {1, 0, -1}.
    QTest::newRow("expenses reordered") << 1 << 0 << "move V 1 0;add V X"
                                        << "0" << QList<int>{0} << QList<int>{0} << QList<int>{1, 0, -1};
    // With no products the services start at origin 0. Deleting S1 leaves S2 with origin 1.
    QTest::newRow("no products") << 0 << 2 << "delete S 0"
                                 << "" << QList<int>{1} << QList<int>{} << QList<int>{0, 1};
}

// Entries made with `addItem2`/`addItem` act as loaded entries whose origin is their creation
// index. `addNewItem` entries map to -1, which the expected lists bear out.
void TstChartBuilders::originMaps()
{
    QFETCH(int, products);
    QFETCH(int, services);
    QFETCH(QString, edit);
    QFETCH(QString, cogTags);
    QFETCH(QList<int>, revenue);
    QFETCH(QList<int>, cog);
    QFETCH(QList<int>, variable);
    WizardData w;
    for (int i = 1; i <= products; ++i)
        w.dlProdcat.addItem2(QStringLiteral("P%1").arg(i), QStringLiteral("100"), QStringLiteral("30"));
    for (int i = 1; i <= services; ++i)
        w.dlServicecat.addItem2(QStringLiteral("S%1").arg(i), QStringLiteral("100"), QStringLiteral("30"));
    w.dlVECat.addItem(QStringLiteral("V1"));
    w.dlVECat.addItem(QStringLiteral("V2"));
    // Unlike `applyEdit` there is no rename and no trimming, and any verb other than delete or add
    // is taken as a move.
    for (const QString &step : edit.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList a = step.split(QLatin1Char(' '));
        CategoryList &list = a[1] == QLatin1String("P")   ? w.dlProdcat
                             : a[1] == QLatin1String("S") ? w.dlServicecat
                                                          : w.dlVECat;
        if (a[0] == QLatin1String("delete"))
            list.removeItem(a[2].toInt());
        else if (a[0] == QLatin1String("add"))
            list.addNewItem(a[2]);
        else
            list.items.move(a[2].toInt(), a[3].toInt());
    }
    // One checked cost-of-goods entry per tag, all named "c".
    for (const QString &tag : cogTags.split(QLatin1Char(','), Qt::SkipEmptyParts))
        w.lvcogs.append(CogItem{QStringLiteral("c"), tag, true, -1});
    buildOriginMaps(w);
    QCOMPARE(w.org_revcats, revenue);
    QCOMPARE(w.cogcat_map, cog);
    QCOMPARE(w.ve_map, variable);
}

void TstChartBuilders::noProductsRow_data()
{
    // `cog` holds the names written into the block's first two rows.
    QTest::addColumn<QStringList>("cog"); // the cost-of-goods block's names
    QTest::addColumn<int>("kept");        // records left in CogRows
    // The exact placeholder alone leaves no record. Beside a real product both rows are kept. The
    // lower-case spelling counts as an ordinary product.
    QTest::newRow("the placeholder alone") << QStringList{"No products for sale"} << 0;
    QTest::newRow("placeholder and a product") << QStringList{"No products for sale", "Bicycles"} << 2;
    QTest::newRow("placeholder in lower case is a product") << QStringList{"no products for sale"} << 1;
    QTest::newRow("empty block") << QStringList{} << 0;
}

void TstChartBuilders::noProductsRow()
{
    QFETCH(QStringList, cog);
    QFETCH(int, kept);
    Run run(templatePath(QStringLiteral("LINKED.VTS")));
    sheet::Workbook &b = run.book;
    b.setEnableProtection(false);
    const int r = nameRow(b, QStringLiteral("_cog"));
    // Both rows are always written, and the second is cleared when fewer than two names are given.
    // Labels follow Finish's indented "n. name" form.
    for (int i = 1; i <= 2; ++i)
        b.setTextRC(r + i, 2,
                    i <= cog.size() ? QStringLiteral("         %1. %2").arg(i).arg(cog.at(i - 1)) : QString());
    // Loads the chart builder straight from sheet 1, without going through the wizard.
    run.chart->load(b, 1);
    QCOMPARE(run.chart->CogRows.size(), kept);
    // The services stay services whatever the cost-of-goods block holds.
    QCOMPARE(run.chart->productCount(), 2);
}

QTEST_MAIN(TstChartBuilders)
#include "tst_chartbuilders.moc"
