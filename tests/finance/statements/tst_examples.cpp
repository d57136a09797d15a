// The two example linked workbooks the build makes from data/examples: each must open, show no
// error value anywhere, keep the statements' own identities (balance sheets balance, the cash
// flow's totals add its months, the projection's first year is the cash flow's year), quote the
// figures the document library's examples quote, and give another spreadsheet program (Gnumeric's
// ssconvert, reading our .XLS export) the same numbers.
#include "gnumeric_compare.h"
#include "platform/sheet/workbook.h"

#include <QRegularExpression>
#include <QtTest>
#include <cmath>

using sheet::Workbook;

class TstExamples : public QObject {
    Q_OBJECT
private slots:
    void opensWithoutErrors_data();
    void opensWithoutErrors();
    void figuresAreFormatted_data();
    void figuresAreFormatted();
    void balanceSheetsBalance_data();
    void balanceSheetsBalance();
    void cashFlowTotals_data();
    void cashFlowTotals();
    void projectionYearOneIsCashFlowYear_data();
    void projectionYearOneIsCashFlowYear();
    void quotesTheDocuments_data();
    void quotesTheDocuments();
    void matchesAnotherProgram_data();
    void matchesAnotherProgram();
};

namespace {

const char *const kTamsel = "Tamsel New Example.VTS";
const char *const kVantry = "Vantry-Exist Example.VTS";

void addFiles()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("new business") << QString::fromLatin1(kTamsel);
    QTest::newRow("existing business") << QString::fromLatin1(kVantry);
}

bool load(const QString &file, Workbook &book)
{
    try {
        book.read(QStringLiteral(QUORVIN_BINARY_DIR "/image/DOC/") + file);
    } catch (...) {
        return false;
    }
    book.recalc();
    return true;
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

QString at(const Workbook &book, int s, int r, int c)
{
    return QStringLiteral("%1!%2").arg(book.sheetName(s), book.formatRCNr(r, c, false));
}

// The first number right of the cell that reads `label` on sheet s.
std::optional<double> numberRightOf(const Workbook &book, int s, const QString &label)
{
    for (int r = 1; r <= book.lastRowOf(s); ++r)
        for (int c = 1; c <= book.lastColOf(s); ++c)
            if (book.valueSRC(s, r, c).type == sheet::Value::Text && book.textSRC(s, r, c).trimmed() == label) {
                for (int k = c + 1; k <= book.lastColOf(s); ++k)
                    if (book.valueSRC(s, r, k).type == sheet::Value::Number)
                        return book.numberSRC(s, r, k);
                return std::nullopt;
            }
    return std::nullopt;
}

bool isCategoryLabel(const QString &text)
{
    static const QRegularExpression numbered(QStringLiteral("^\\s*\\d+\\.\\s"));
    return numbered.match(text).hasMatch();
}

} // namespace

void TstExamples::opensWithoutErrors_data()
{
    addFiles();
}

void TstExamples::opensWithoutErrors()
{
    QFETCH(QString, file);
    Workbook book;
    QVERIFY2(load(file, book), qPrintable(file));
    QCOMPARE(book.numSheets(), file == QLatin1String(kTamsel) ? 17 : 19);
    QStringList errors;
    for (int s = 1; s <= book.numSheets(); ++s)
        for (int r = 1; r <= book.lastRowOf(s); ++r)
            for (int c = 1; c <= book.lastColOf(s); ++c)
                if (book.valueSRC(s, r, c).isError())
                    errors << at(book, s, r, c) + QLatin1Char(' ') + book.textSRC(s, r, c);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.mid(0, 20).join(QLatin1Char('\n'))));
    // The wizard's sample figures are gone: the company and its categories are the example's.
    QVERIFY(!book.textSRC(sheetNamed(book, QStringLiteral("Accounts")), 2, 2).contains(QLatin1String("Your Company")));
}

void TstExamples::figuresAreFormatted_data()
{
    addFiles();
}

// A statement shows its amounts as amounts: no figure stands in the General format ("76304.8",
// "0.694175"), also on the category rows the builders insert.
void TstExamples::figuresAreFormatted()
{
    QFETCH(QString, file);
    Workbook book;
    QVERIFY(load(file, book));
    QStringList bare;
    for (int s = 1; s <= book.numSheets(); ++s)
        for (int r = 1; r <= book.lastRowOf(s); ++r)
            for (int c = 1; c <= book.lastColOf(s); ++c)
                if (book.valueSRC(s, r, c).type == sheet::Value::Number &&
                    book.cellFormatSRC(s, r, c).numberFormat == QLatin1String("General"))
                    bare << at(book, s, r, c) + QLatin1Char(' ') + book.textSRC(s, r, c);
    QVERIFY2(bare.isEmpty(), qPrintable(bare.mid(0, 30).join(QLatin1Char('\n'))));
}

void TstExamples::balanceSheetsBalance_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("sheetName");
    for (const char *f : {kTamsel, kVantry})
        for (const char *s : {"ProjBalance", "ActualBalance", "VerticalBalance"})
            QTest::addRow("%s %s", f, s) << QString::fromLatin1(f) << QString::fromLatin1(s);
    QTest::addRow("%s PriorBalance", kVantry) << QString::fromLatin1(kVantry) << QStringLiteral("PriorBalance");
}

void TstExamples::balanceSheetsBalance()
{
    QFETCH(QString, file);
    QFETCH(QString, sheetName);
    Workbook book;
    QVERIFY(load(file, book));
    const int s = sheetNamed(book, sheetName);
    QVERIFY(s > 0);
    const auto assets = numberRightOf(book, s, QStringLiteral("TOTAL ASSETS"));
    const auto claims = numberRightOf(book, s, QStringLiteral("TOTAL LIABILITIES AND NET WORTH"));
    QVERIFY(assets && claims);
    QVERIFY(*assets > 100000); // a real balance sheet, not the template's samples
    QVERIFY2(std::abs(*assets - *claims) < 0.005,
             qPrintable(QStringLiteral("%1 against %2").arg(*assets).arg(*claims)));
}

void TstExamples::cashFlowTotals_data()
{
    addFiles();
}

// Every line of the cash flow from the receipts down: the half year adds months 1 to 6, the year
// adds the half year and months 7 to 12; the cash positions carry over month by month.
void TstExamples::cashFlowTotals()
{
    QFETCH(QString, file);
    Workbook book;
    QVERIFY(load(file, book));
    const int s = sheetNamed(book, QStringLiteral("CashFlow"));
    const int first = nameRow(book, QStringLiteral("pfcf_salesrev"));
    const int ending = nameRow(book, QStringLiteral("pfcf_endingcash"));
    auto n = [&](int r, int c) { return book.numberSRC(s, r, c); };
    int lines = 0, available = 0;
    for (int r = first; r < ending; ++r) {
        if (book.valueSRC(s, r, 20).type != sheet::Value::Number)
            continue;
        // The cash available holds the beginning cash, which the months repeat: checked below.
        if (book.textSRC(s, r, 3).startsWith(QLatin1String("Total Cash Available"))) {
            available = r;
            continue;
        }
        double half = 0, second = 0;
        for (int c = 4; c <= 9; ++c)
            half += n(r, c);
        for (int c = 13; c <= 18; ++c)
            second += n(r, c);
        QVERIFY2(std::abs(n(r, 11) - half) < 1e-6, qPrintable(at(book, s, r, 11)));
        QVERIFY2(std::abs(n(r, 20) - (half + second)) < 1e-6, qPrintable(at(book, s, r, 20)));
        ++lines;
    }
    QVERIFY(lines > 20);
    QVERIFY(available > 0);
    // The year's cash available: the starting cash and the year's receipts.
    QVERIFY(std::abs(n(available, 20) -
                     (n(first - 2, 4) + n(first, 20) + n(available - 3, 20) + n(available - 2, 20))) < 1e-6);
    // Each month begins with the cash the month before ended with; the year ends with December's.
    const int begin = first - 2;
    for (int c : {5, 6, 7, 8, 9, 14, 15, 16, 17, 18})
        QCOMPARE(n(begin, c), n(ending, c - 1));
    QCOMPARE(n(begin, 13), n(ending, 9));
    QCOMPARE(n(ending, 20), n(ending, 18));
}

void TstExamples::projectionYearOneIsCashFlowYear_data()
{
    addFiles();
}

void TstExamples::projectionYearOneIsCashFlowYear()
{
    QFETCH(QString, file);
    Workbook book;
    QVERIFY(load(file, book));
    const int cf = sheetNamed(book, QStringLiteral("CashFlow"));
    const int ip = sheetNamed(book, QStringLiteral("IncomeProjection"));
    const char *pairs[4][2] = {{"pfcf_salesrev", "tyip_salesrevs"},
                               {"pfcf_cogs", "tyip_cogs"},
                               {"pfcf_varexp", "tyip_varexp"},
                               {"pfcf_fixedexp", "tyip_fixedexp"}};
    int categories = 0;
    for (const auto &pair : pairs) {
        const int c0 = nameRow(book, QLatin1String(pair[0]));
        const int p0 = nameRow(book, QLatin1String(pair[1]));
        for (int i = 1; isCategoryLabel(book.textSRC(cf, c0 + i, 3)); ++i) {
            QCOMPARE(book.textSRC(ip, p0 + i, 2).trimmed(), book.textSRC(cf, c0 + i, 3).trimmed());
            QVERIFY2(book.numberSRC(ip, p0 + i, 3) == book.numberSRC(cf, c0 + i, 20),
                     qPrintable(at(book, ip, p0 + i, 3)));
            ++categories;
        }
    }
    QVERIFY(categories >= 17);
    QCOMPARE(book.numberSRC(ip, nameRow(book, QStringLiteral("tyip_salesrevs")), 3),
             book.numberSRC(cf, nameRow(book, QStringLiteral("pfcf_salesrev")), 20));
}

void TstExamples::quotesTheDocuments_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("sheetName");
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("amount");
    const QString t = QString::fromLatin1(kTamsel);
    // The figures the library's example documents quote (PURPOSEE, MARKETE, LOANFUNE, FSASUME).
    QTest::newRow("sales of January 2027") << t << "ProfitLoss"
                                           << "Sales Revenue" << 16480.0;
    QTest::newRow("projection sales 2027") << t << "IncomeProjection"
                                           << "Sales Revenue" << 412000.0;
    QTest::newRow("cost of goods 2027") << t << "IncomeProjection"
                                        << "Total Cost of Goods Sold" << 180580.0;
    QTest::newRow("gross profit 2027") << t << "IncomeProjection"
                                       << "Gross Profit (Sales less C.O.G.)" << 231420.0;
    QTest::newRow("operating income 2027") << t << "IncomeProjection"
                                           << "Operating Income" << 24660.0;
    QTest::newRow("net income 2027") << t << "IncomeProjection"
                                     << "NET PROFIT (LOSS)" << 15227.0;
    QTest::newRow("assets at the end of 2027") << t << "ProjBalance"
                                               << "TOTAL ASSETS" << 173528.0;
    QTest::newRow("owners' investment") << t << "ProjBalance"
                                        << "Owners' Equity (Capital)" << 60000.0;
    QTest::newRow("sales 2027, vertical") << t << "VerticalIncome"
                                          << "Sales Revenue" << 412000.0;
    QTest::newRow("Vantry net profit 2027") << QString::fromLatin1(kVantry) << "IncomeProjection"
                                            << "NET PROFIT (LOSS)" << 44603.09;
}

void TstExamples::quotesTheDocuments()
{
    QFETCH(QString, file);
    QFETCH(QString, sheetName);
    QFETCH(QString, label);
    QFETCH(double, amount);
    Workbook book;
    QVERIFY(load(file, book));
    const auto v = numberRightOf(book, sheetNamed(book, sheetName), label);
    QVERIFY2(v, qPrintable(label));
    QVERIFY2(std::abs(*v - amount) < 0.5, qPrintable(QStringLiteral("%1: %2").arg(label).arg(*v, 0, 'f', 2)));
}

void TstExamples::matchesAnotherProgram_data()
{
    addFiles();
}

void TstExamples::matchesAnotherProgram()
{
    QFETCH(QString, file);
    const QString ssconvert = ssconvertPath();
    if (ssconvert.isEmpty())
        QSKIP("ssconvert (Gnumeric) is not installed: the comparison with another program is skipped");
    Workbook book;
    QVERIFY(load(file, book));
    book.setEnableProtection(false);
    const GnumericComparison theirs = compareWithGnumeric(book, ssconvert);
    QVERIFY2(theirs.error.isEmpty(), qPrintable(theirs.error));
    QVERIFY(theirs.compared > 1000);
    QVERIFY2(theirs.differences.isEmpty(), qPrintable(theirs.differences.mid(0, 20).join(QLatin1Char('\n'))));
}

QTEST_MAIN(TstExamples)
#include "tst_examples.moc"
