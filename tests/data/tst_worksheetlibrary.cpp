// The worksheet library the build makes from data/booksrc: every worksheet section's template
// (.XLS) and its example (.VTS) under the name the menus use; templates that compute and that an
// independent reader sees with our values; examples of the one example business whose figures
// agree with each other and with the figures the example documents cite.
#include "platform/sheet/cellref.h"
#include "platform/sheet/workbook.h"

#include <QProcess>
#include <QtTest>
#include <memory>

using namespace sheet;

namespace {

const char *const kPython = "/usr/bin/python3";

// The worksheet sections of the plan outline: template and example.
const char *const kSections[][2] = {
    {"INSUP.XLS", "INSUPE.VTS"},     {"CASHOUT.XLS", "CASHOUTE.VTS"}, {"CASHIN.XLS", "CASHINE.VTS"},
    {"PROFORM.XLS", "PROFORME.VTS"}, {"QUABUD.XLS", "QUABUDE.VTS"},   {"THREEYR.XLS", "THREEYRE.VTS"},
    {"FIVEYR.XLS", "FIVEYRE.VTS"},   {"PROJBAL.XLS", "PROJBALE.VTS"}, {"BRKEVEN.XLS", "BRKEVENE.VTS"},
    {"ACTBAL.XLS", "ACTBALE.VTS"},   {"PL-12.XLS", "PL-12E.VTS"},     {"PL-1.XLS", "PL-1E.VTS"},
    {"FSARAT.XLS", "FSARATE.VTS"},   {"FSAVPI.XLS", "FSAVPIE.VTS"},   {"FSAVHI.XLS", "FSAVHIE.VTS"},
    {"FSAVPB.XLS", "FSAVPBE.VTS"},   {"FSAVHB.XLS", "FSAVHBE.VTS"},   {"FSAHINC.XLS", "FSAHINCE.VTS"},
    {"FSAHBAL.XLS", "FSAHBALE.VTS"}, {"FSASUM.XLS", "FSASUME.VTS"},
};

QString pathOf(const QString &name)
{
    return QStringLiteral(QUORVIN_BINARY_DIR "/image/DOC/") + name;
}

std::unique_ptr<Workbook> load(const QString &name)
{
    auto book = std::make_unique<Workbook>();
    book->read(pathOf(name));
    book->recalc();
    return book;
}

double at(Workbook &book, const char *cell, int sheet = 1)
{
    CellAddress a;
    if (!parseCellAddress(QString::fromLatin1(cell), &a))
        qFatal("bad cell %s", cell);
    return book.numberSRC(sheet, a.row, a.col);
}

bool hasXlrd()
{
    QProcess p;
    p.start(QLatin1String(kPython), {QStringLiteral("-c"), QStringLiteral("import xlrd")});
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

class TstWorksheetLibrary : public QObject {
    Q_OBJECT
private slots:
    void opensAndComputes_data();
    void opensAndComputes();
    void xlrdReadsOurValues_data();
    void xlrdReadsOurValues();
    void balanceSheetsBalance_data();
    void balanceSheetsBalance();
    void monthsAddUpToTheYear_data();
    void monthsAddUpToTheYear();
    void projectionYearOneIsTheCashFlowYear();
    void keyFiguresOfTheExampleBusiness_data();
    void keyFiguresOfTheExampleBusiness();
    void breakEvenWithoutSalesShowsNoFigure();
    void rowsAreTallEnoughForTheirText_data();
    void rowsAreTallEnoughForTheirText();
};

void TstWorksheetLibrary::opensAndComputes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("example");
    for (const auto &s : kSections) {
        QTest::newRow(s[0]) << QString::fromLatin1(s[0]) << false;
        QTest::newRow(s[1]) << QString::fromLatin1(s[1]) << true;
    }
}

// A file opens and computes without an error value; a template holds entry cells, an example
// holds the example business's name where the template asks for the user's.
void TstWorksheetLibrary::opensAndComputes()
{
    QFETCH(QString, name);
    QFETCH(bool, example);
    auto book = load(name);
    int entries = 0;
    for (int s = 1; s <= book->numSheets(); ++s)
        for (int r = 1; r <= book->lastRowOf(s); ++r)
            for (int c = 1; c <= book->lastColOf(s); ++c) {
                const QString text = book->textSRC(s, r, c);
                QVERIFY2(!book->valueSRC(s, r, c).isError(), qPrintable(cellName(r, c) + QLatin1Char(' ') + text));
                QVERIFY2(!example || !text.contains(QLatin1String("Your Company")), qPrintable(cellName(r, c)));
                if (!book->isFormulaSRC(s, r, c) && !book->cellFormatSRC(s, r, c).protectionLocked)
                    ++entries;
            }
    QVERIFY(entries > 0);
}

void TstWorksheetLibrary::xlrdReadsOurValues_data()
{
    QTest::addColumn<QString>("name");
    for (const auto &s : kSections)
        QTest::newRow(s[0]) << QString::fromLatin1(s[0]);
}

// An independent reader sees in each template the texts and numbers we compute.
void TstWorksheetLibrary::xlrdReadsOurValues()
{
    if (!hasXlrd())
        QSKIP("python3-xlrd is not installed");
    QFETCH(QString, name);
    QProcess p;
    p.start(QLatin1String(kPython), {QStringLiteral("-c"), QStringLiteral(R"(
import sys, xlrd
bk = xlrd.open_workbook(sys.argv[1])
for si, sh in enumerate(bk.sheets()):
    for r in range(sh.nrows):
        for c in range(sh.ncols):
            cell = sh.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_NUMBER:
                print(si + 1, r + 1, c + 1, 'n', repr(cell.value), sep='\t')
            elif cell.ctype == xlrd.XL_CELL_TEXT and cell.value != '':
                print(si + 1, r + 1, c + 1, 't', cell.value, sep='\t')
)"),
                                     pathOf(name)});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    auto book = load(name);
    int seen = 0;
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QStringList f = line.split(QLatin1Char('\t'));
        QCOMPARE(f.size(), 5);
        const int s = f[0].toInt(), r = f[1].toInt(), c = f[2].toInt();
        const QString where = book->sheetName(s) + QLatin1Char('!') + cellName(r, c);
        if (f[3] == QLatin1String("t"))
            QVERIFY2(book->valueSRC(s, r, c).text == f[4], qPrintable(where + QLatin1Char(' ') + f[4]));
        else
            QVERIFY2(qAbs(f[4].toDouble() - book->numberSRC(s, r, c)) < 1e-6,
                     qPrintable(QStringLiteral("%1 %2 %3").arg(where, f[4]).arg(book->numberSRC(s, r, c))));
        ++seen;
    }
    QVERIFY(seen > 10);
}

void TstWorksheetLibrary::balanceSheetsBalance_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("column");
    QTest::newRow("projected") << "PROJBALE.VTS"
                               << "E";
    QTest::newRow("actual") << "ACTBALE.VTS"
                            << "E";
    QTest::newRow("vertical projected") << "FSAVPBE.VTS"
                                        << "E";
    QTest::newRow("vertical historical") << "FSAVHBE.VTS"
                                         << "E";
    QTest::newRow("horizontal, earlier") << "FSAHBALE.VTS"
                                         << "E";
    QTest::newRow("horizontal, later") << "FSAHBALE.VTS"
                                       << "G";
}

// Total assets (row 27) equal total liabilities and net worth (row 46), and are not nothing.
void TstWorksheetLibrary::balanceSheetsBalance()
{
    QFETCH(QString, name);
    QFETCH(QString, column);
    auto book = load(name);
    const double assets = at(*book, qPrintable(column + QStringLiteral("27")));
    QVERIFY(assets > 0);
    QCOMPARE(assets, at(*book, qPrintable(column + QStringLiteral("46"))));
}

void TstWorksheetLibrary::monthsAddUpToTheYear_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("firstRow");
    QTest::addColumn<int>("lastRow");
    QTest::newRow("cash flow") << "PROFORME.VTS" << 9 << 39;
    QTest::newRow("twelve-month profit and loss") << "PL-12E.VTS" << 8 << 35;
}

// Each row's year column (O) is the sum of its twelve months (C to N), checked here by adding
// the months ourselves; the year's ending cash is December's.
void TstWorksheetLibrary::monthsAddUpToTheYear()
{
    QFETCH(QString, name);
    QFETCH(int, firstRow);
    QFETCH(int, lastRow);
    auto book = load(name);
    for (int r = firstRow; r <= lastRow; ++r) {
        // Total cash available adds the beginning cash to the year's receipts: no sum of months.
        if (book->textSRC(1, r, 15).isEmpty() || (r == 15 && name.startsWith(QLatin1String("PROFORM"))))
            continue;
        double sum = 0;
        for (int c = 3; c <= 14; ++c)
            sum += book->numberSRC(1, r, c);
        QVERIFY2(qAbs(sum - book->numberSRC(1, r, 15)) < 1e-6, qPrintable(QString::number(r)));
    }
    if (name.startsWith(QLatin1String("PROFORM"))) {
        QCOMPARE(at(*book, "O41"), at(*book, "N41"));
        QCOMPARE(at(*book, "O41"), at(*book, "C7") + at(*book, "O14") - at(*book, "O39"));
    }
}

// The three-year projection's first year is the year of the cash flow and of the twelve-month
// profit and loss: the same sales, cost of goods, cash expenses and interest.
void TstWorksheetLibrary::projectionYearOneIsTheCashFlowYear()
{
    auto three = load(QStringLiteral("THREEYRE.VTS"));
    auto cash = load(QStringLiteral("PROFORME.VTS"));
    auto months = load(QStringLiteral("PL-12E.VTS"));
    QCOMPARE(at(*three, "E11"), at(*cash, "O14"));
    QCOMPARE(at(*three, "E16"), at(*cash, "O20"));
    QCOMPARE(at(*three, "E32") - at(*three, "E30"), at(*cash, "O33")); // less depreciation, no cash
    QCOMPARE(at(*three, "E34"), at(*cash, "O34"));
    for (const char *row : {"11", "16", "17", "32", "33", "34", "35"})
        QCOMPARE(at(*three, qPrintable(QStringLiteral("E") + QLatin1String(row))),
                 at(*months, qPrintable(QStringLiteral("O") + QLatin1String(row))));
}

void TstWorksheetLibrary::keyFiguresOfTheExampleBusiness_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<double>("value");
    struct Row {
        const char *name, *cell;
        double value;
    };
    static const Row rows[] = {
        {"CASHOUTE.VTS", "E16", 165000}, {"CASHINE.VTS", "E9", 60000},    {"CASHINE.VTS", "E12", 105000},
        {"CASHINE.VTS", "K12", 1344.34}, {"CASHINE.VTS", "E18", 0},       {"CASHINE.VTS", "E20", 15000},
        {"PL-1E.VTS", "E11", 412000},    {"PL-1E.VTS", "E16", 180580},    {"PL-1E.VTS", "E17", 231420},
        {"PL-1E.VTS", "E32", 206760},    {"PL-1E.VTS", "E33", 24660},     {"PL-1E.VTS", "E34", 9433},
        {"PL-1E.VTS", "E35", 15227},     {"THREEYRE.VTS", "G11", 468000}, {"THREEYRE.VTS", "I11", 521000},
        {"FIVEYRE.VTS", "E35", 15227},   {"FIVEYRE.VTS", "F11", 468000},  {"BRKEVENE.VTS", "E14", 216193},
        {"INSUPE.VTS", "G15", 6600},     {"PROFORME.VTS", "C7", 9000},    {"PROFORME.VTS", "O35", 6699},
        {"ACTBALE.VTS", "E27", 165000},  {"PROJBALE.VTS", "E43", 15227},  {"PROJBALE.VTS", "E39", 98301},
        {"FSAVPIE.VTS", "E35", 15227},   {"FSAHINCE.VTS", "G11", 468000}, {"QUABUDE.VTS", "E11", 57680},
        {"FSARATE.VTS", "E17", 15227},   {"FSASUME.VTS", "I11", 62006},
    };
    for (const Row &r : rows)
        QTest::addRow("%s %s", r.name, r.cell) << r.name << r.cell << r.value;
}

void TstWorksheetLibrary::keyFiguresOfTheExampleBusiness()
{
    QFETCH(QString, name);
    QFETCH(QString, cell);
    QFETCH(double, value);
    auto book = load(name);
    QVERIFY2(qAbs(at(*book, qPrintable(cell)) - value) < 0.005,
             qPrintable(QString::number(at(*book, qPrintable(cell)), 'f', 2)));
    // Break-even sales "about 384,900".
    if (name == QLatin1String("BRKEVENE.VTS"))
        QVERIFY(qAbs(at(*book, "E16") - 384900) < 50);
}

// The blank break-even worksheet, and one with costs but no sales: no margin to divide by, so no
// margin, no break-even sales and no monthly figure.
void TstWorksheetLibrary::breakEvenWithoutSalesShowsNoFigure()
{
    auto book = load(QStringLiteral("BRKEVEN.XLS"));
    for (bool costs : {false, true}) {
        if (costs) {
            book->setNumberRC(8, 5, 51000); // variable expenses
            book->setNumberRC(12, 5, 20000);
            book->recalc();
        }
        QCOMPARE(book->textSRC(1, 10, 5), QString());
        QCOMPARE(book->textSRC(1, 16, 5), QStringLiteral("Not reached"));
        for (int r : {17, 18, 19})
            QCOMPARE(book->textSRC(1, r, 5), QString());
    }
}

void TstWorksheetLibrary::rowsAreTallEnoughForTheirText_data()
{
    opensAndComputes_data();
}

// A row holds the tallest text in it: the sheet shows a row at its stored height, so a title in a
// larger font on a row of the standard height loses its top. A line of text needs about 1.15
// times the font's size.
void TstWorksheetLibrary::rowsAreTallEnoughForTheirText()
{
    QFETCH(QString, name);
    auto book = load(name);
    for (int s = 1; s <= book->numSheets(); ++s) {
        book->setSheet(s);
        for (int r = 1; r <= book->lastRowOf(s); ++r) {
            const int height = book->rowHeight(r);
            if (height == 0) // hidden
                continue;
            for (int c = 1; c <= book->lastColOf(s); ++c) {
                if (book->textSRC(s, r, c).isEmpty())
                    continue;
                const int size = book->cellFormatSRC(s, r, c).fontSize;
                QVERIFY2(height * 100 >= size * 115, qPrintable(QStringLiteral("%1!%2: %3 pt text in a row of %4 pt")
                                                                    .arg(book->sheetName(s), cellName(r, c))
                                                                    .arg(size / 20.0)
                                                                    .arg(height / 20.0)));
            }
        }
    }
}

QTEST_GUILESS_MAIN(TstWorksheetLibrary)
#include "tst_worksheetlibrary.moc"
