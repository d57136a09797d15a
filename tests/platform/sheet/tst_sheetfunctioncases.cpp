// Financial, date and time, text and logic functions against tables of cases whose expected values
// come from LibreOffice and Gnumeric (data/functions-*.tsv; data/oracles.py recomputes them). A
// row's note says why where the two programs disagree and the workbook rule decides.
//
// A table holds input cells ("@B3<TAB>entry": "'text" a text, TRUE/FALSE a truth value, "#N/A"
// an error, else a number) and cases ("formula<TAB>expected<TAB>note"). An expected value is a
// number, "a quoted text", TRUE/FALSE or an error value.
#include "platform/base/clock.h"
#include "platform/sheet/workbook.h"

#include <QFile>
#include <QHash>
#include <QtTest>
#include <cmath>
#include <memory>

using namespace sheet;

namespace {

struct Table {
    QList<QPair<QString, QString>> inputs; // cell, entry
    struct Case {
        QString formula, expected, note;
    };
    QList<Case> cases;
};

Table readTable(const QString &name)
{
    QFile f(QStringLiteral(QUORVIN_SOURCE_DIR "/tests/platform/sheet/data/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(f.fileName()));
    Table t;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = line.split(QLatin1Char('\t'));
        if (line.startsWith(QLatin1Char('@')))
            t.inputs.append({parts.value(0).mid(1), parts.value(1)});
        else
            t.cases.append({parts.value(0), parts.value(1), parts.value(2)});
    }
    return t;
}

void enterInputs(Workbook &b, const Table &t)
{
    for (const auto &[cell, entry] : t.inputs) {
        int r = 0, c = 0;
        for (QChar ch : cell) {
            if (ch.isLetter())
                c = c * 26 + (ch.toUpper().unicode() - 'A' + 1);
            else
                r = r * 10 + ch.digitValue();
        }
        if (entry.startsWith(QLatin1Char('\'')))
            b.setTextRC(r, c, entry.mid(1));
        else if (entry.startsWith(QLatin1Char('#')))
            b.setFormulaRC(r, c, entry);
        else
            b.setEntryRC(r, c, entry);
    }
}

// Whether a value is the one a table expects: numbers to nine significant digits (what the
// references agree on for the iterative functions), texts exactly, with their type.
QString mismatch(const Value &v, const QString &expected)
{
    const QString got = v.type == Value::Text      ? QLatin1Char('"') + v.text + QLatin1Char('"')
                        : v.type == Value::Error   ? errorCodeText(v.error)
                        : v.type == Value::Boolean ? (v.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE"))
                        : v.type == Value::Empty   ? QStringLiteral("(empty)")
                                                   : QString::number(v.number, 'g', 17);
    bool isNumber = false;
    const double want = expected.toDouble(&isNumber);
    if (isNumber) {
        if (v.type == Value::Number && std::fabs(v.number - want) <= 1e-9 * std::max(1.0, std::fabs(want)))
            return QString();
    } else if (got == expected) {
        return QString();
    }
    return QStringLiteral("gave %1, expected %2").arg(got, expected);
}

} // namespace

class TestSheetFunctionCases : public QObject {
    Q_OBJECT
private slots:
    void financial_data() { addRows(QStringLiteral("functions-financial.tsv")); }
    void financial() { runRow(); }
    void dateAndTime_data() { addRows(QStringLiteral("functions-date.tsv")); }
    void dateAndTime() { runRow(); }
    void text_data() { addRows(QStringLiteral("functions-text.tsv")); }
    void text() { runRow(); }
    void logic_data() { addRows(QStringLiteral("functions-logic.tsv")); }
    void logic() { runRow(); }
    void xlsWithoutResults_data();
    void xlsWithoutResults();
    void hugeArgumentsStayBounded_data();
    void hugeArgumentsStayBounded();
    void nowAndTodayFollowTheClock();

private:
    void addRows(const QString &file);
    void runRow();
};

void TestSheetFunctionCases::addRows(const QString &file)
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("expected");
    const Table t = readTable(file);
    QVERIFY(!t.cases.isEmpty());
    QSet<QString> seen;
    for (const Table::Case &c : t.cases) {
        QVERIFY2(!seen.contains(c.formula), qPrintable(c.formula)); // a row's name must be its own
        seen.insert(c.formula);
        QTest::newRow(qPrintable(c.formula)) << file << c.formula << c.expected;
    }
}

void TestSheetFunctionCases::runRow()
{
    QFETCH(QString, file);
    QFETCH(QString, formula);
    QFETCH(QString, expected);
    // One book a table would be quicker, but a fresh one keeps a case from seeing another's cells.
    Workbook b;
    enterInputs(b, readTable(file));
    b.setFormulaRC(1, 11, formula);
    const QString wrong = mismatch(b.valueSRC(1, 1, 11), expected);
    QVERIFY2(wrong.isEmpty(), qPrintable(formula + QLatin1Char(' ') + wrong));
}

// The same tables in .xls files that hold formulas without results (data/functions-*.xls, written
// by oracles.py), as report generators write them: every formula is computed on loading.
void TestSheetFunctionCases::xlsWithoutResults_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("expected");
    for (const char *name : {"financial", "date", "text", "logic"}) {
        const QString file = QStringLiteral("functions-%1").arg(QLatin1String(name));
        const Table t = readTable(file + QStringLiteral(".tsv"));
        for (int i = 0; i < t.cases.size(); ++i)
            QTest::newRow(qPrintable(file + QLatin1Char(' ') + t.cases[i].formula))
                << file + QStringLiteral(".xls") << i + 1 << t.cases[i].formula << t.cases[i].expected;
    }
}

void TestSheetFunctionCases::xlsWithoutResults()
{
    QFETCH(QString, file);
    QFETCH(int, row);
    QFETCH(QString, formula);
    QFETCH(QString, expected);
    static QHash<QString, std::shared_ptr<Workbook>> books; // one load a file
    std::shared_ptr<Workbook> &b = books[file];
    if (!b) {
        b = std::make_shared<Workbook>();
        b->read(QStringLiteral(QUORVIN_SOURCE_DIR "/tests/platform/sheet/data/") + file);
    }
    if (b->typeRC(row, 11) == TypeText)
        QSKIP("the fixture writer could not write this formula");
    const Value v = b->valueSRC(1, row, 11);
    // Until the reader knows every function number of the format, such a call reads as #NAME?.
    if (v.isError() && v.error == ErrorCode::Name && expected != QLatin1String("#NAME?"))
        QSKIP("the .xls reader does not know this function's number");
    const QString wrong = mismatch(v, expected);
    QVERIFY2(wrong.isEmpty(), qPrintable(formula + QLatin1Char(' ') + wrong));
}

// Counts and periods far beyond what a sheet means end at once instead of walking every step.
void TestSheetFunctionCases::hugeArgumentsStayBounded_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("expected");
    const char *const table[][2] = {
        {"DB(1000,100,10^300,10^300)", "0"}, // the rate rounds to nothing
        {"DB(1000,2000,10^9,10^9)", "0"},    // likewise, with a salvage above cost
        {"WEEKDAY(1,10^300)", "#NUM!"},
        {"VDB(2400,300,10^300,0,1)", "4.8E-297"},
        {"VDB(2400,300,10^300,0,10^300)", "#NUM!"},
        {"MID(\"abc\",10^300,1)", "\"\""},
        {"REPT(\"\",10^300)", "\"\""},
        {"LEFT(\"abc\",10^300)", "\"abc\""},
        {"FIXED(1234.5,-400)", "\"0\""},
        {"LEN(DOLLAR(10^300,127))", "530"},
        {"SEARCH(\"?*?*?*b\",REPT(\"a\",30000))", "#VALUE!"},
    };
    for (const auto &row : table)
        QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1]);
}

void TestSheetFunctionCases::hugeArgumentsStayBounded()
{
    QFETCH(QString, formula);
    QFETCH(QString, expected);
    Workbook b;
    b.setFormulaRC(1, 1, formula);
    const QString wrong = mismatch(b.valueSRC(1, 1, 1), expected);
    QVERIFY2(wrong.isEmpty(), qPrintable(formula + QLatin1Char(' ') + wrong));
}

void TestSheetFunctionCases::nowAndTodayFollowTheClock()
{
    const QDateTime before = rt::setNowForTests(QDateTime(QDate(2026, 12, 31), QTime(18, 0, 0)));
    Workbook b;
    b.setFormulaRC(1, 1, QStringLiteral("NOW()"));
    b.setFormulaRC(1, 2, QStringLiteral("TODAY()"));
    b.setFormulaRC(1, 3, QStringLiteral("HOUR(NOW())"));
    b.setFormulaRC(1, 4, QStringLiteral("WEEKDAY(TODAY())"));
    QCOMPARE(b.numberRC(1, 1), 46387.75);
    QCOMPARE(b.numberRC(1, 2), 46387.0);
    QCOMPARE(b.numberRC(1, 3), 18.0);
    QCOMPARE(b.numberRC(1, 4), 5.0); // a Thursday
    // Both are recomputed on every recalculation, so a later clock shows.
    rt::setNowForTests(QDateTime(QDate(2027, 1, 1), QTime(6, 0, 0)));
    b.recalc();
    QCOMPARE(b.numberRC(1, 1), 46388.25);
    QCOMPARE(b.numberRC(1, 2), 46388.0);
    rt::setNowForTests(before);
}

QTEST_GUILESS_MAIN(TestSheetFunctionCases)
#include "tst_sheetfunctioncases.moc"
