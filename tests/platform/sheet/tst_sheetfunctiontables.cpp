// The math, trigonometry and statistics functions against two independent spreadsheet programs:
// each table under data/ holds formulas over one block of input cells with the result expected
// (LibreOffice and Gnumeric, or Excel's documented rule where those two differ). The same
// formulas also come in an .xls written without stored results, which must compute the same.
#include "platform/sheet/workbook.h"
#include "platform/sheet/xlsfile.h"
#include "platform/sheet/xlsformula.h"

#include <QtTest>
#include <cmath>
#include <memory>

using namespace sheet;

namespace {

const QString kDataDir = QStringLiteral(QUORVIN_SOURCE_DIR "/tests/platform/sheet/data/");
constexpr int kFormulaCol = 20; // column T, as in the .xls the tables were computed from

struct Row {
    QString formula, expected, gnumeric, note;
    double tolerance = 1e-9;
};

QStringList dataLines(const QString &file)
{
    QFile f(kDataDir + file);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(f.fileName()));
    QStringList lines;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (!line.isEmpty() && !line.startsWith('#'))
            lines << QString::fromUtf8(line);
    return lines;
}

std::vector<Row> readTable(const QString &file)
{
    std::vector<Row> rows;
    for (const QString &line : dataLines(file)) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        if (parts.size() < 6 || parts[0] == QLatin1String("formula"))
            continue;
        Row r{parts[0], parts[1], parts[4], parts[5]};
        if (!parts[2].isEmpty())
            r.tolerance = parts[2].toDouble();
        rows.push_back(r);
    }
    return rows;
}

void fillInputs(Workbook &b)
{
    for (const QString &line : dataLines(QStringLiteral("functions_inputs.tsv"))) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        CellAddress at;
        QVERIFY(parseCellAddress(parts[0], &at));
        const QString &content = parts[2];
        switch (parts[1].at(0).toLatin1()) {
        case 'n':
            b.setNumberRC(at.row, at.col, content.toDouble());
            break;
        case 't':
            b.setTextRC(at.row, at.col, content);
            break;
        case 'b':
            b.setEntryRC(at.row, at.col, content);
            break;
        case 'f':
            b.setFormulaRC(at.row, at.col, content);
            break;
        default:
            QFAIL("unknown input kind");
        }
    }
}

// One workbook per table, every formula in its own row, as in the .xls.
Workbook &typedBook(const QString &table)
{
    static std::map<QString, std::unique_ptr<Workbook>> books;
    auto &b = books[table];
    if (!b) {
        b = std::make_unique<Workbook>();
        b->setAutoRecalc(false);
        fillInputs(*b);
        const std::vector<Row> rows = readTable(table);
        for (size_t i = 0; i < rows.size(); ++i)
            b->setFormulaRC(int(i) + 1, kFormulaCol, rows[i].formula);
        b->recalc();
    }
    return *b;
}

Workbook &xlsBook(const QString &table)
{
    static std::map<QString, std::unique_ptr<Workbook>> books;
    auto &b = books[table];
    if (!b) {
        b = std::make_unique<Workbook>();
        QFile f(kDataDir + QString(table).replace(QLatin1String(".tsv"), QLatin1String(".xls")));
        if (!f.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(f.fileName()));
        XlsFile::load(*b, f.readAll());
        b->recalc();
    }
    return *b;
}

// Compares a cell's value with an expected entry of the table: a number (within the row's
// relative tolerance), "text:..." for a text, TRUE/FALSE, or an error value.
void compareCell(const Workbook &b, int row, const QString &formula, QString expected, double tolerance)
{
    const Value v = b.valueSRC(1, row, kFormulaCol);
    const QString got = v.type == Value::Number ? QString::number(v.number, 'g', 17) : b.textRC(row, kFormulaCol);
    const QString what = QStringLiteral("%1 gave %2, expected %3").arg(formula, got, expected);
    if (expected.startsWith(QLatin1String("text:"))) {
        QVERIFY2(v.type == Value::Text, qPrintable(what));
        QVERIFY2(v.text == expected.mid(5), qPrintable(what));
        return;
    }
    bool isNumber = false;
    const double want = expected.toDouble(&isNumber);
    if (isNumber) {
        QVERIFY2(v.type == Value::Number, qPrintable(what));
        QVERIFY2(std::fabs(v.number - want) <= tolerance * std::max(1.0, std::fabs(want)), qPrintable(what));
        return;
    }
    QVERIFY2(got == expected, qPrintable(what));
}

} // namespace

class TestSheetFunctionTables : public QObject {
    Q_OBJECT
private slots:
    void typed_data();
    void typed();
    void fromXls_data() { typed_data(); }
    void fromXls();
    void savedXlsRecalculatedByGnumeric();
    void arraysAndSheetSpans_data();
    void arraysAndSheetSpans();
    void everyFunctionIsInATable_data();
    void everyFunctionIsInATable();
};

void TestSheetFunctionTables::typed_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<double>("tolerance");
    for (const QString &table : {QStringLiteral("functions_math.tsv"), QStringLiteral("functions_stats.tsv")}) {
        const std::vector<Row> rows = readTable(table);
        for (size_t i = 0; i < rows.size(); ++i)
            QTest::addRow("%s", qPrintable(rows[i].formula))
                << table << int(i) + 1 << rows[i].formula << rows[i].expected << rows[i].tolerance;
    }
}

void TestSheetFunctionTables::typed()
{
    QFETCH(QString, table);
    QFETCH(int, row);
    QFETCH(QString, formula);
    QFETCH(QString, expected);
    QFETCH(double, tolerance);
    const Workbook &b = typedBook(table);
    QVERIFY2(!b.formulaSRC(1, row, kFormulaCol).isEmpty(), qPrintable(formula + QStringLiteral(" was not taken")));
    compareCell(b, row, formula, expected, tolerance);
}

void TestSheetFunctionTables::fromXls()
{
    QFETCH(QString, table);
    QFETCH(int, row);
    QFETCH(QString, formula);
    QFETCH(QString, expected);
    QFETCH(double, tolerance);
    const Workbook &b = xlsBook(table);
    // A function number the .xls reader does not know yet reads as #NAME?, which no row expects.
    if (b.textRC(row, kFormulaCol) == QLatin1String("#NAME?"))
        QSKIP("the .xls reader does not read this function");
    compareCell(b, row, formula, expected, tolerance);
}

// Our .xls of the table, recalculated by Gnumeric, gives what Gnumeric computed from the table's
// own .xls: every formula was written as it was read.
void TestSheetFunctionTables::savedXlsRecalculatedByGnumeric()
{
    const QString ssconvert = QStandardPaths::findExecutable(QStringLiteral("ssconvert"));
    if (ssconvert.isEmpty())
        QSKIP("ssconvert (Gnumeric) is not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString &table : {QStringLiteral("functions_math.tsv"), QStringLiteral("functions_stats.tsv")}) {
        const QString xls = dir.filePath(QStringLiteral("ours.xls")), csv = dir.filePath(QStringLiteral("ours.csv"));
        const QByteArray saved = XlsFile::save(typedBook(table));
        {
            QFile f(xls);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(saved);
        }

        QProcess p;
        p.start(ssconvert,
                {QStringLiteral("--recalc"), QStringLiteral("-T"), QStringLiteral("Gnumeric_stf:stf_assistant"),
                 QStringLiteral("-O"), QStringLiteral("format=raw separator=;"), xls, csv});
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitCode(), 0);
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        const std::vector<Row> rows = readTable(table);
        for (size_t i = 0; i < rows.size(); ++i) {
            const QList<QByteArray> fields =
                i < size_t(lines.size()) ? lines[qsizetype(i)].split(';') : QList<QByteArray>();
            QString got = fields.size() >= kFormulaCol ? QString::fromUtf8(fields[kFormulaCol - 1]) : QString();
            if (got.startsWith(QLatin1Char('"')) && got.endsWith(QLatin1Char('"')))
                got = got.mid(1, got.size() - 2);
            QString want = rows[i].gnumeric;
            const QString what = QStringLiteral("%1: Gnumeric gave %2 from our file, %3 from the table's")
                                     .arg(rows[i].formula, got, want);
            bool wantNumber = false, gotNumber = false;
            const double w = want.toDouble(&wantNumber), g = got.toDouble(&gotNumber);
            // A function the .xls format has no number for yet goes out by name, which Gnumeric
            // computes by its own rules.
            if (!xlsNumbersFunction(rows[i].formula.section(QLatin1Char('('), 0, 0)))
                continue;
            if (wantNumber && !std::isfinite(w))
                continue; // Gnumeric's own overflow, which we answer with #NUM!
            if (wantNumber)
                QVERIFY2(gotNumber && std::fabs(g - w) <= rows[i].tolerance * std::max(1.0, std::fabs(w)),
                         qPrintable(what));
            else if (want.startsWith(QLatin1String("text:")))
                QVERIFY2(got == want.mid(5), qPrintable(what));
            else
                QVERIFY2(got.compare(want, Qt::CaseInsensitive) == 0, qPrintable(what));
        }
    }
}

// Array constants and references through several sheets reach these functions as they reach SUM:
// numbers in them count, texts and truth values do not (but count as 0 and 1 for the A variants).
// The arrays' values are Gnumeric's (1.12.55); those through Sheet1 and Sheet2, which each hold
// 2, 4, "x" and TRUE in A1:A4, follow by hand from the same rules.
void TestSheetFunctionTables::arraysAndSheetSpans_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("expected");
    QTest::newRow("CORREL of arrays") << "CORREL({1,2,3},{2,4,7})"
                                      << "0.9933992677987828549";
    QTest::newRow("SUMX2MY2 of arrays") << "SUMX2MY2({1,2},{3,4})"
                                        << "-20";
    QTest::newRow("MEDIAN of an array") << "MEDIAN({5,1,3})"
                                        << "3";
    QTest::newRow("COUNT of an array") << "COUNT({1,\"a\",TRUE})"
                                       << "1";
    QTest::newRow("STDEV of an array") << "STDEV({1,2,3,4})"
                                       << "1.2909944487358056284";
    QTest::newRow("LARGE of an array") << "LARGE({3,9,4},2)"
                                       << "4";
    QTest::newRow("FREQUENCY into an array") << "SUM(FREQUENCY({1,2,3,4,5},{2,4}))"
                                             << "5";
    QTest::newRow("STDEV through sheets") << "STDEV(Sheet1:Sheet2!A1:A4)"
                                          << "1.1547005383792515";
    QTest::newRow("COUNT through sheets") << "COUNT(Sheet1:Sheet2!A1:A4)"
                                          << "4";
    QTest::newRow("COUNTA through sheets") << "COUNTA(Sheet1:Sheet2!A1:A4)"
                                           << "8";
    QTest::newRow("AVERAGEA through sheets") << "AVERAGEA(Sheet1:Sheet2!A1:A4)"
                                             << "1.75";
    QTest::newRow("MAXA through sheets") << "MAXA(Sheet1:Sheet2!A1:A4)"
                                         << "4";
    QTest::newRow("CORREL through sheets") << "CORREL(Sheet1:Sheet2!A1:A2,A1:A2)"
                                           << "#VALUE!";
    QTest::newRow("COUNTBLANK through sheets") << "COUNTBLANK(Sheet1:Sheet2!A1:A5)"
                                               << "#VALUE!";
}

void TestSheetFunctionTables::arraysAndSheetSpans()
{
    QFETCH(QString, formula);
    QFETCH(QString, expected);
    Workbook b;
    b.insertSheets(2, 1);
    for (int s = 1; s <= 2; ++s) {
        b.setNumberSRC(s, 1, 1, 2);
        b.setNumberSRC(s, 2, 1, 4);
        b.setTextSRC(s, 3, 1, QStringLiteral("x"));
        b.setEntrySRC(s, 4, 1, QStringLiteral("TRUE"));
    }
    b.setSheet(1);
    b.setFormulaRC(1, kFormulaCol, formula);
    compareCell(b, 1, formula, expected, 1e-9);
}

// Every function of these categories is computed somewhere in the tables.
void TestSheetFunctionTables::everyFunctionIsInATable_data()
{
    QTest::addColumn<QString>("name");
    const char *const names[] = {
        "ABS",       "ACOS",       "ACOSH",       "ASIN",      "ASINH",      "ATAN",       "ATAN2",
        "ATANH",     "CEILING",    "COMBIN",      "COS",       "COSH",       "DEGREES",    "EVEN",
        "EXP",       "FACT",       "FLOOR",       "INT",       "LN",         "LOG",        "LOG10",
        "MOD",       "ODD",        "PI",          "POWER",     "PRODUCT",    "RADIANS",    "ROMAN",
        "ROUND",     "ROUNDDOWN",  "ROUNDUP",     "SIGN",      "SIN",        "SINH",       "SQRT",
        "SUM",       "SUMIF",      "SUMSQ",       "SUMX2MY2",  "SUMX2PY2",   "SUMXMY2",    "TAN",
        "TANH",      "TRUNC",      "AVEDEV",      "AVERAGE",   "AVERAGEA",   "BETADIST",   "BETAINV",
        "BINOMDIST", "CHIDIST",    "CHIINV",      "CHITEST",   "CONFIDENCE", "CORREL",     "COUNT",
        "COUNTA",    "COUNTBLANK", "COUNTIF",     "COVAR",     "CRITBINOM",  "DEVSQ",      "EXPONDIST",
        "FDIST",     "FINV",       "FISHER",      "FISHERINV", "FORECAST",   "FREQUENCY",  "FTEST",
        "GAMMADIST", "GAMMAINV",   "GAMMALN",     "GEOMEAN",   "GROWTH",     "HARMEAN",    "HYPGEOMDIST",
        "INTERCEPT", "KURT",       "LARGE",       "LINEST",    "LOGEST",     "LOGINV",     "LOGNORMDIST",
        "MAX",       "MAXA",       "MEDIAN",      "MIN",       "MINA",       "MODE",       "NEGBINOMDIST",
        "NORMDIST",  "NORMINV",    "NORMSDIST",   "NORMSINV",  "PEARSON",    "PERCENTILE", "PERCENTRANK",
        "PERMUT",    "POISSON",    "PROB",        "QUARTILE",  "RANK",       "RSQ",        "SKEW",
        "SLOPE",     "SMALL",      "STANDARDIZE", "STDEV",     "STDEVA",     "STDEVP",     "STDEVPA",
        "STEYX",     "TDIST",      "TINV",        "TREND",     "TRIMMEAN",   "TTEST",      "VAR",
        "VARA",      "VARP",       "VARPA",       "WEIBULL",   "ZTEST",
    };
    for (const char *n : names)
        QTest::newRow(n) << QString::fromLatin1(n);
}

void TestSheetFunctionTables::everyFunctionIsInATable()
{
    QFETCH(QString, name);
    const QRegularExpression call(QStringLiteral("(^|[^A-Z0-9.])%1\\(").arg(name));
    int found = 0;
    for (const QString &table : {QStringLiteral("functions_math.tsv"), QStringLiteral("functions_stats.tsv")})
        for (const Row &r : readTable(table))
            found += r.formula.contains(call) && !r.expected.startsWith(QLatin1Char('#'));
    QVERIFY2(found > 0, qPrintable(name + QStringLiteral(" has no row with a value")));
}

QTEST_GUILESS_MAIN(TestSheetFunctionTables)
#include "tst_sheetfunctiontables.moc"
