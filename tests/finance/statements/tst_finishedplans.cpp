// Plans taken through the whole Finish sequence, the way the example generator makes a workbook
// (its sources are the fixtures here, and the two examples it builds join them): the statements
// must tell one story. No sheet shows an error value; the three figures called "net profit before
// income taxes" agree; the four quarterly budgets add up to the projection's first year; a year-2
// expense follows year 1 where its growth factor is 1; the charts show the plan's own blocks; and
// Gnumeric's ssconvert computes the same numbers from our .XLS export.
#include "finance/statements/csscharts.h"
#include "gnumeric_compare.h"
#include "platform/sheet/cellref.h"
#include "platform/sheet/drawingobject.h"
#include "platform/sheet/workbook.h"
#include "platform/sheetview/sheetprint.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

using sheet::Workbook;

class TstFinishedPlans : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void statementsAgree_data();
    void statementsAgree();

private:
    QTemporaryDir m_dir;
    int m_runs = 0;
};

namespace {

const QString kHeader = QStringLiteral("template %1\noutput \"plan.VTS\"\nyear %2\ndate 2026-12-14\n");

// One product with a cost-of-goods row, one variable and one fixed expense, bought and sold every
// month; interest and other income received every month.
QString oneProduct()
{
    return kHeader.arg(QStringLiteral("LINKED.VTS")).arg(2027) + QStringLiteral(R"(
company "Crumb & Crust Bakery"
structure proprietorship
product "Bread" cash 100 terms 30
cogs "Flour & Ingredients" product 1
variable "Wages"
fixed "Rent"
set ass_nou+3 E:P = 900
set ass_averageprice+3 E:P = 4.5
set ass_apc+4 E:P = 1.2
set CashFlow!D7 = 2500
set pfcf_salesrev+2 D:I M:R = 25
set pfcf_salesrev+3 D:I M:R = 50
set pfcf_varexp+1 D:I M:R = 1100
set pfcf_fixedexp+1 D:I M:R = 900
set pfcf_interest D:I M:R = 40
)");
}

// A plan before anything is sold: no units in any month.
QString zeroSales()
{
    return kHeader.arg(QStringLiteral("LINKED.VTS")).arg(2027) + QStringLiteral(R"(
company "Not Yet Open"
structure corporation
product "Widgets" terms 60 cash 40
service "Repairs"
cogs "Widget Parts" product 1
variable "Wages"
fixed "Rent"
set ass_nou+3 E:P = 0
set ass_nou+4 E:P = 0
set pfcf_fixedexp+1 D:I M:R = 1200
)");
}

// The wizard's answers when the user picks "No products for sale" and accepts every other screen
// as it comes: no revenue row at all, one cost-of-goods row saying so.
QString noProducts()
{
    return kHeader.arg(QStringLiteral("LINKED.VTS")).arg(2027) + QStringLiteral(R"(
company "Example Bakery"
structure proprietorship
product "No products for sale"
variable "Misc. Variable Expense"
fixed "Misc. Fixed Expense"
set pfcf_fixedexp+1 D:I M:R = 500
)");
}

// A business that owes more than it owns, planned and in fact, and makes a loss on what it sells.
QString negativeNetWorth()
{
    return kHeader.arg(QStringLiteral("LINKED.VTS")).arg(2027) + QStringLiteral(R"(
company "Deep Hole Ventures"
structure corporation
product "Gadgets"
cogs "Gadget Parts" product 1
variable "Wages"
fixed "Rent"
set ass_nou+3 E:P = 100
set ass_averageprice+3 E:P = 10
set ass_apc+4 E:P = 12
set pfcf_fixedexp+1 D:I M:R = 2000
set ProjBalance!E12 = 5000
set ProjBalance!K23 = 80000
set ProjBalance!K31 = -75000
set ActualBalance!E12 = 4000
set ActualBalance!K23 = 70000
set ActualBalance!K31 = -66000
)");
}

// An existing business in the year 2100: a partnership, 40 categories in every list, and figures
// both negative and huge.
QString existingAndLarge()
{
    QString s = kHeader.arg(QStringLiteral("LINKED-E.VTS")).arg(2100) + QStringLiteral(R"(
company "Forty Lines & Partners"
structure partnership
partner "A. Partner" 55
partner "B. Partner" 45
)");
    for (int i = 1; i <= 20; ++i)
        s += QStringLiteral("product \"Product %1\" cash 50 terms %2\n").arg(i).arg(30 * (1 + i % 3));
    for (int i = 1; i <= 20; ++i)
        s += QStringLiteral("service \"Service %1\"\n").arg(i);
    for (int i = 1; i <= 20; ++i)
        s += QStringLiteral("cogs \"Goods %1\" product %1\ncogs \"Extra %1\"\n").arg(i);
    for (int i = 1; i <= 40; ++i)
        s += QStringLiteral("variable \"Variable %1\"\nfixed \"Fixed %1\"\n").arg(i);
    s += QStringLiteral(R"(
set ass_nou+3 E:P = 12000000
set ass_nou+4 E:P = -30
set ass_averageprice+3 E:P = 250000
set ass_averageprice+4 E:P = 19.99
set ass_apc+4 E:P = 99000
set ass_tyip_salesrevs+1 E G = 1.5 0.8
set CashFlow!D7 = -75000
set pfcf_salesrev+41 D:I = 1000000000
set pfcf_salesrev+42 M:R = -250
set pfcf_varexp+1 D:I M:R = 90000000000
set pfcf_varexp+2 D:I M:R = -1200
set pfcf_fixedexp+40 D:I M:R = 123456789.12
set pfcf_interest D:I M:R = 5000000
set evisa_salesrev+1 D = 4000000000
)");
    return s;
}

// A shop with so many products and services: the charts' legends and blocks grow with the
// count, and every chart must still print whole.
QString categories(int count)
{
    QString s = kHeader.arg(QStringLiteral("LINKED.VTS")).arg(2027) + QStringLiteral(R"(
company "Corner Shop"
structure proprietorship
)");
    for (int i = 1; i <= count; ++i)
        s += i % 2 ? QStringLiteral("product \"Product %1\" cash 60 terms 30\n").arg(i)
                   : QStringLiteral("service \"Service %1\"\n").arg(i);
    s += QStringLiteral("cogs \"Goods\" product 1\nvariable \"Wages\"\nfixed \"Rent\"\n");
    s += QStringLiteral("set ass_nou+3 E:P = 300\nset ass_averageprice+3 E:P = 12\nset ass_apc+4 E:P = 5\n");
    s += QStringLiteral("set pfcf_fixedexp+1 D:I M:R = 800\n");
    return s;
}

int sheetNamed(const Workbook &book, const QString &name)
{
    for (int s = 1; s <= book.numSheets(); ++s)
        if (book.sheetName(s) == name)
            return s;
    return 0;
}

int nameRow(Workbook &book, const QString &name)
{
    book.setSelection(name);
    return book.row();
}

// The first row of sheet s whose cell in column c reads `label`; 0 when none does.
int rowLabelled(const Workbook &book, int s, int c, const QString &label)
{
    for (int r = 1; r <= book.lastRowOf(s); ++r)
        if (book.textSRC(s, r, c).trimmed() == label)
            return r;
    return 0;
}

bool near(double a, double b)
{
    return std::abs(a - b) <= 0.005 + 1e-12 * std::max(std::abs(a), std::abs(b));
}

QString figures(double a, double b)
{
    return QStringLiteral("%1 against %2").arg(a, 0, 'f', 2).arg(b, 0, 'f', 2);
}

} // namespace

void TstFinishedPlans::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TstFinishedPlans::statementsAgree_data()
{
    QTest::addColumn<QString>("source");  // an example generator source, or the example it built
    QTest::addColumn<QString>("history"); // the ratio analysis' line below its projected year
    QTest::newRow("one product") << oneProduct() << QString();
    QTest::newRow("zero sales") << zeroSales() << QString();
    QTest::newRow("no products") << noProducts() << QString();
    QTest::newRow("negative net worth") << negativeNetWorth() << QString();
    QTest::newRow("4 categories") << categories(4) << QString();
    QTest::newRow("10 categories") << categories(10) << QString();
    QTest::newRow("existing business, 40 categories, 2100") << existingAndLarge() << QStringLiteral("Historical: 2100");
    QTest::newRow("Tamsel example") << QStringLiteral("Tamsel New Example.VTS") << QString();
    QTest::newRow("Vantry example") << QStringLiteral("Vantry-Exist Example.VTS") << QStringLiteral("Historical: 2027");
}

void TstFinishedPlans::statementsAgree()
{
    QFETCH(QString, source);
    QFETCH(QString, history);
    const QString docs = QStringLiteral(QUORVIN_BINARY_DIR "/image/DOC");
    QString file;
    if (source.endsWith(QLatin1String(".VTS"))) {
        file = QDir(docs).filePath(source);
    } else {
        const QString dir = m_dir.filePath(QString::number(++m_runs));
        QVERIFY(QDir().mkpath(dir));
        QFile f(QDir(dir).filePath(QStringLiteral("plan.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(source.toUtf8());
        f.close();
        QProcess gen;
        gen.start(QStringLiteral(QUORVIN_EXAMPLEGEN), {f.fileName(), docs, dir});
        QVERIFY(gen.waitForFinished(120000));
        QVERIFY2(gen.exitStatus() == QProcess::NormalExit && gen.exitCode() == 0,
                 gen.readAllStandardError().constData());
        file = QDir(dir).filePath(QStringLiteral("plan.VTS"));
    }
    Workbook book;
    book.read(file);
    book.setEnableProtection(false);
    book.recalc();

    // No error value anywhere.
    QStringList errors;
    for (int s = 1; s <= book.numSheets(); ++s)
        for (int r = 1; r <= book.lastRowOf(s); ++r)
            for (int c = 1; c <= book.lastColOf(s); ++c)
                if (book.valueSRC(s, r, c).isError())
                    errors << book.sheetName(s) + QLatin1Char('!') + book.formatRCNr(r, c, false);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.mid(0, 20).join(QLatin1Char(' '))));

    // The three statements' net profit before income taxes.
    const int ip = sheetNamed(book, QStringLiteral("IncomeProjection"));
    const int vi = sheetNamed(book, QStringLiteral("VerticalIncome"));
    const int fs = sheetNamed(book, QStringLiteral("FSASummary"));
    QVERIFY(ip && vi && fs);
    const auto ipAt = [&](const char *label, int col) {
        const int r = rowLabelled(book, ip, 2, QLatin1String(label));
        return r ? book.numberSRC(ip, r, col) : qQNaN();
    };
    double profit[3];
    for (int year = 1; year <= 3; ++year)
        profit[year - 1] = ipAt("NET PROFIT (LOSS)", 4 * year - 1) + ipAt("Income Taxes", 4 * year - 1);
    const double vertical = book.numberSRC(vi, nameRow(book, QStringLiteral("visa_netprofit")), 7);
    const double summary =
        book.numberSRC(fs, rowLabelled(book, fs, 2, QStringLiteral("Net Profit (before income taxes)")), 5);
    QVERIFY2(near(profit[0], vertical), qPrintable(QStringLiteral("vertical: ") + figures(vertical, profit[0])));
    QVERIFY2(near(profit[0], summary), qPrintable(QStringLiteral("summary: ") + figures(summary, profit[0])));

    // The four quarters' budgets add up to the first year of the projection, and the fourth
    // quarter's year to date is that year.
    struct Line {
        const char *budgetLabel;
        const char *name; // or a defined name of the budget's row, with %1 for the quarter
        double projected;
    };
    const Line lines[] = {
        {nullptr, "qba%1_salesrevs", ipAt("Sales Revenue", 3)},
        {nullptr, "qba%1_cogs", ipAt("Total Cost of Goods Sold", 3)},
        {"Net Income from Operations", nullptr, ipAt("Operating Income", 3)},
        {"Other Income", nullptr, ipAt("Other Income", 3)},
        {"NET INCOME (before income taxes)", nullptr, profit[0]},
    };
    for (const Line &line : lines) {
        double sum = 0, toDate = 0;
        for (int q = 1; q <= 4; ++q) {
            const int s = sheetNamed(book, QStringLiteral("BudgetQ%1").arg(q));
            const int r = line.name ? nameRow(book, QString::fromLatin1(line.name).arg(q))
                                    : rowLabelled(book, s, 3, QLatin1String(line.budgetLabel));
            QVERIFY2(r > 0, line.name ? line.name : line.budgetLabel);
            sum += book.numberSRC(s, r, 4);
            if (q == 4)
                toDate = book.numberSRC(s, r, 7);
        }
        const QString what = QLatin1String(line.name ? line.name : line.budgetLabel);
        QVERIFY2(near(sum, line.projected), qPrintable(what + QStringLiteral(": ") + figures(sum, line.projected)));
        QVERIFY2(near(toDate, line.projected),
                 qPrintable(what + QStringLiteral(" to date: ") + figures(toDate, line.projected)));
    }

    // Year 2 of every expense follows year 1 where the category's factor is 1.
    const int as = sheetNamed(book, QStringLiteral("Assumptions"));
    for (const auto &block : {std::pair{"tyip_varexp", "ass_tyip_vexp"}, std::pair{"tyip_fixedexp", "ass_tyip_fexp"}}) {
        const int p = nameRow(book, QLatin1String(block.first));
        const int a = nameRow(book, QLatin1String(block.second));
        int checked = 0;
        for (int i = 1; !book.textSRC(as, a + i, 2).trimmed().isEmpty(); ++i) {
            const double year1 = book.numberSRC(ip, p + i, 3), year2 = book.numberSRC(ip, p + i, 7);
            if (book.numberSRC(as, a + i, 5) != 1 || year1 == 0)
                continue;
            QVERIFY2(near(year2, year1),
                     qPrintable(book.textSRC(ip, p + i, 2) + QLatin1Char(' ') + figures(year2, year1)));
            ++checked;
        }
        if (!source.endsWith(QLatin1String(".VTS")) && block.first == std::string_view("tyip_fixedexp"))
            QVERIFY(checked > 0);
    }

    // A plan that typed no cash-flow receipts nor actual figures shows none: the templates bring no
    // figures of their own, and a ratio over an empty balance sheet stays blank.
    if (source == zeroSales()) {
        const int cf = sheetNamed(book, QStringLiteral("CashFlow"));
        const int receipts = nameRow(book, QStringLiteral("pfcf_cogs")) - 5; // interest income
        QCOMPARE(book.numberSRC(cf, rowLabelled(book, cf, 3, QStringLiteral("Beginning Cash")), 4), 0.0);
        for (int r = receipts; r <= receipts + 1; ++r)
            QCOMPARE(book.numberSRC(cf, r, 20), 0.0);
        const int ab = sheetNamed(book, QStringLiteral("ActualBalance"));
        QCOMPARE(book.numberSRC(ab, rowLabelled(book, ab, 2, QStringLiteral("TOTAL ASSETS")), 5), 0.0);
        const int ra = sheetNamed(book, QStringLiteral("Ratios"));
        for (const char *ratio :
             {"Current Ratio", "Quick Ratio", "Debt to Net Worth", "Debt Ratio", "Gross Profit Margin",
              "Net Profit Margin", "Return on Assets", "Return on Net Worth"})
            for (int col : {5, 7})
                QVERIFY2(book.textSRC(ra, rowLabelled(book, ra, 2, QLatin1String(ratio)), col).isEmpty(), ratio);

        // Nobody typed a figure: the first Finish leaves the balance sheets, the first month of
        // the profit and loss statement and the first category's units, price and cost empty.
        for (const char *name : {"ProjBalance", "ActualBalance"}) {
            const int b = sheetNamed(book, QLatin1String(name));
            for (const char *total : {"TOTAL ASSETS", "TOTAL LIABILITIES AND NET WORTH"}) {
                const int r = rowLabelled(book, b, 2, QLatin1String(total));
                const int r2 = r ? r : rowLabelled(book, b, 8, QLatin1String(total));
                QCOMPARE(book.numberSRC(b, r2, r ? 5 : 11), 0.0);
            }
        }
        const int pl = sheetNamed(book, QStringLiteral("ProfitLoss"));
        const int plSales = rowLabelled(book, pl, 2, QStringLiteral("Sales Revenue"));
        QVERIFY(plSales > 0);
        QCOMPARE(book.numberSRC(pl, plSales, 3), 0.0);
        for (const auto &[block, offset] : {std::pair{"ass_nou", 3}, {"ass_averageprice", 3}, {"ass_apc", 4}})
            QCOMPARE(book.numberSRC(as, nameRow(book, QLatin1String(block)) + offset, 5), 0.0);

        // Without sales there is no share of sales, no margin and no break-even figure.
        const int be = sheetNamed(book, QStringLiteral("BreakEven"));
        const auto beAt = [&](const char *label) {
            return book.textSRC(be, rowLabelled(book, be, 2, QLatin1String(label)), 5);
        };
        QVERIFY(book.numberSRC(be, rowLabelled(book, be, 2, QStringLiteral("Total Fixed Costs")), 5) > 0);
        for (const char *line :
             {"Variable Costs as a Share of Sales", "Contribution Margin (share of each sales dollar)",
              "Break-even sales per month (average)", "Projected sales above (below) break-even",
              "Margin of safety (share of projected sales)"})
            QVERIFY2(beAt(line).isEmpty(), line);
        QCOMPARE(beAt("BREAK-EVEN SALES FOR THE YEAR"), QStringLiteral("Not reached"));
    }

    // Without sales no share of sales, nor a total of shares, shows 0.0 % on the statements, be it
    // a formula or a figure written in its place.
    if (source == zeroSales() || source == noProducts()) {
        int shares = 0;
        for (const char *name : {"ProfitLoss", "IncomeProjection", "VerticalIncome"}) {
            const int s = sheetNamed(book, QLatin1String(name));
            for (int r = 1; r <= book.lastRowOf(s); ++r)
                for (int c = 1; c <= book.lastColOf(s); ++c) {
                    if (!book.cellFormatSRC(s, r, c).numberFormat.contains(u'%'))
                        continue;
                    if (book.isFormulaSRC(s, r, c))
                        ++shares;
                    QVERIFY2(book.formattedTextSRC(s, r, c).trimmed().isEmpty(),
                             qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(name), sheet::cellName(r, c))));
                }
        }
        QVERIFY(shares > 50);
    }

    // Over a negative net worth or a projected loss, no ratio or difference is shown as a share.
    if (source == negativeNetWorth()) {
        const int ra = sheetNamed(book, QStringLiteral("Ratios"));
        for (const char *ratio : {"Debt to Net Worth", "Return on Net Worth"})
            for (int col : {5, 7})
                QCOMPARE(book.textSRC(ra, rowLabelled(book, ra, 2, QLatin1String(ratio)), col), QStringLiteral("n/m"));
        QVERIFY(book.numberSRC(ra, rowLabelled(book, ra, 2, QStringLiteral("Debt Ratio")), 5) > 1);
        QCOMPARE(book.textSRC(fs, rowLabelled(book, fs, 2, QStringLiteral("Debt to Net Worth")), 5),
                 QStringLiteral("n/m"));
        for (const char *line : {"Net Worth", "Net Profit (before income taxes)"}) {
            const int r = rowLabelled(book, fs, 2, QLatin1String(line));
            QVERIFY(book.numberSRC(fs, r, 5) < 0);
        }
        QCOMPARE(book.textSRC(fs, rowLabelled(book, fs, 2, QStringLiteral("Net Worth")), 11), QStringLiteral("n/m"));
        // The actual profit and loss statement is untouched: no share is made of its empty figures,
        // even over a typed actual balance sheet.
        QVERIFY(book.textSRC(fs, rowLabelled(book, fs, 2, QStringLiteral("Net Profit (before income taxes)")), 11)
                    .isEmpty());
        const int ab = sheetNamed(book, QStringLiteral("ActualBalance"));
        QVERIFY(book.numberSRC(ab, rowLabelled(book, ab, 2, QStringLiteral("TOTAL ASSETS")), 5) > 0);
        QVERIFY(book.textSRC(ra, rowLabelled(book, ra, 2, QStringLiteral("Return on Assets")), 7).isEmpty());
        // A margin over positive sales is still worked out, negative as it is.
        QVERIFY(book.numberSRC(ra, rowLabelled(book, ra, 2, QStringLiteral("Gross Profit Margin")), 5) < 0);
    }

    // Projected sales beside an untouched actual side: the difference is shown in dollars only,
    // never as a share made of a missing actual figure.
    if (source == oneProduct() || source == zeroSales()) {
        for (const char *line : {"Sales Revenue", "Gross Profit", "Net Profit (before income taxes)", "Total Assets",
                                 "Total Liabilities"}) {
            const int r = rowLabelled(book, fs, 2, QLatin1String(line));
            QVERIFY2(r > 0, line);
            QCOMPARE(book.numberSRC(fs, r, 7), 0.0);
            QVERIFY2(book.textSRC(fs, r, 11).isEmpty(),
                     qPrintable(QLatin1String(line) + QLatin1String(": ") + book.textSRC(fs, r, 11)));
        }
        if (source == oneProduct())
            QVERIFY(book.numberSRC(fs, rowLabelled(book, fs, 2, QStringLiteral("Sales Revenue")), 5) > 0);
    }

    // The ratio analysis names a historical year only for a business that has one.
    book.setSelection(QStringLiteral("_ra_y1proj"));
    QCOMPARE(book.textSRC(book.sheet(), book.row() + 1, book.col()), history);

    // A plan that sells nothing has no category for the charts below to draw.
    if (source == noProducts())
        return;

    // Every chart draws from its block on the charts sheet: ranges there, each starting on a number.
    const int charts = book.numSheets();
    book.setSheet(charts);
    int drawn = 0;
    for (int id = book.objFirstID(); id; id = book.objNextID(id)) {
        const sheet::DrawingObject o = book.object(id);
        if (o.type != sheet::ObjChart)
            continue;
        QVERIFY2(!o.chartSeries.isEmpty(), qPrintable(o.name));
        for (const QString &series : o.chartSeries) {
            const int bang = int(series.lastIndexOf(QLatin1Char('!')));
            sheet::Range r;
            QVERIFY2(bang > 0 && sheet::parseRange(series.mid(bang + 1), &r),
                     qPrintable(o.name + QLatin1Char(' ') + series));
            QVERIFY2(series.left(bang).contains(book.sheetName(charts)), qPrintable(series));
            QVERIFY2(book.valueSRC(charts, r.row1, r.col1).type == sheet::Value::Number, qPrintable(series));
            // The sales charts read one way for any number of categories: a series a category,
            // the years or quarters along the axis.
            if (o.name.startsWith(QLatin1String("chart_sales_graph")) ||
                o.name.startsWith(QLatin1String("chart_qsa_graph")))
                QVERIFY2(r.row1 == r.row2 && r.col2 > r.col1, qPrintable(o.name + QLatin1Char(' ') + series));
        }
        ++drawn;
    }
    QCOMPARE(drawn, 6);

    // Printed, each chart is whole on the page of its block, two blocks a page; with more
    // categories than that leaves room for, each block and each chart has a page of its own, the
    // chart as tall as the longest block. A sheet fitted to pages takes no more than it asks.
    int categories = 0;
    book.setSheet(charts);
    for (int id = book.objFirstID(); id; id = book.objNextID(id)) {
        const sheet::DrawingObject o = book.object(id);
        sheet::Range r;
        if (o.name.startsWith(QLatin1String("chart_rev1_graph")) && o.chartSeries.size() == 1 &&
            sheet::parseRange(o.chartSeries[0].mid(o.chartSeries[0].lastIndexOf(QLatin1Char('!')) + 1), &r))
            categories = r.row2 - r.row1 + 1;
    }
    QVERIFY(categories > 0);
    const bool pageEach = categories > statements::CSSCharts::kTwoBlocksAPage;
    for (int s = 1; s <= book.numSheets(); ++s) {
        book.setSheet(s);
        sheet::SheetPrinter printer(book);
        printer.layout(false);
        const sheet::PageSetup ps = book.pageSetup();
        if (ps.fitToPage && ps.fitPagesTall > 0 && book.nextRowPageBreak(0) == 0)
            QVERIFY2(printer.pageCount() <= ps.fitPagesTall * std::max(1, ps.fitPagesWide),
                     qPrintable(book.sheetName(s)));
        if (s != charts)
            continue;
        QCOMPARE(printer.pageCount(), pageEach ? 12 : 3);
        const auto pageOf = [&](int row) {
            for (int i = 0; i < printer.pageCount(); ++i)
                if (printer.pages()[size_t(i)].cells.row1 <= row && row <= printer.pages()[size_t(i)].cells.row2)
                    return i;
            return -1;
        };
        for (int id = book.objFirstID(); id; id = book.objNextID(id)) {
            const sheet::DrawingObject o = book.object(id);
            if (o.type != sheet::ObjChart)
                continue;
            const int block = nameRow(book, o.name.left(o.name.indexOf(QLatin1String("_graph"))));
            book.setSheet(charts);
            const int chartPage = pageOf(int(o.y1));
            QVERIFY2(pageOf(block) >= 0 && chartPage == pageOf(int(o.y2) - 1), qPrintable(o.name));
            QVERIFY2(chartPage == pageOf(block) + (pageEach ? 1 : 0), qPrintable(o.name));
            // Drawn, the chart's frame lies inside the cells of its page and inside the page's
            // body, on portrait and landscape paper alike (what lies outside is cut off).
            const double dpi = 1200;
            const QRectF frame = printer.objectOnPage(chartPage, o, dpi);
            const QRectF cells = printer.cellsOnPage(chartPage, dpi).adjusted(-1, -1, 1, 1);
            const QRectF body = printer.pageBody(chartPage, dpi).adjusted(-1, -1, 1, 1);
            QVERIFY2(cells.contains(frame) && body.contains(frame),
                     qPrintable(QStringLiteral("%1 on page %2: frame %3..%4, cells %5..%6, body %7..%8")
                                    .arg(o.name)
                                    .arg(chartPage + 1)
                                    .arg(frame.top())
                                    .arg(frame.bottom())
                                    .arg(cells.top())
                                    .arg(cells.bottom())
                                    .arg(body.top())
                                    .arg(body.bottom())));
            if (pageEach) {
                double chartTwips = 0;
                for (int r = int(o.y1); r < int(o.y2); ++r)
                    chartTwips += book.rowHeight(r);
                QVERIFY2(chartTwips >= categories * book.rowHeight(block + 2), qPrintable(o.name));
            }
        }
    }

    const QString ssconvert = ssconvertPath();
    if (ssconvert.isEmpty())
        QSKIP("Gnumeric's ssconvert is not installed");
    const GnumericComparison g = compareWithGnumeric(book, ssconvert);
    QVERIFY2(g.error.isEmpty(), qPrintable(g.error));
    QVERIFY(g.compared > 1000);
    QVERIFY2(g.differences.isEmpty(), qPrintable(g.differences.mid(0, 20).join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TstFinishedPlans)
#include "tst_finishedplans.moc"
