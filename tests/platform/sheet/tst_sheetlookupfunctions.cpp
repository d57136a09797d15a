// Lookup and reference, information, database and matrix functions against the values LibreOffice
// and Gnumeric compute (data/lookup_functions.tsv): in a file written without stored results, as
// entered, and as Gnumeric recomputes them from our own save.
#include "platform/sheet/workbook.h"
#include "platform/sheet/xlsfile.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

using namespace sheet;

namespace {

struct Case {
    QString formula, expected, note;
};

const QString kData = QStringLiteral(QUORVIN_SOURCE_DIR "/tests/platform/sheet/data/");

std::vector<Case> cases()
{
    std::vector<Case> out;
    QFile f(kData + QStringLiteral("lookup_functions.tsv"));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = line.split(QLatin1Char('\t'));
        out.push_back({parts.value(0), parts.value(1), parts.value(2)});
    }
    return out;
}

// Whether a value as the program shows it is the expected one: numbers to nine significant digits.
bool agrees(const QString &got, const QString &expected)
{
    bool a = false, b = false;
    const double x = got.toDouble(&a), y = expected.toDouble(&b);
    if (a && b)
        return std::fabs(x - y) <= 1e-9 * std::max(1.0, std::fabs(y));
    return got == expected;
}

QString shown(const Workbook &b, int s, int r, int c)
{
    const Value v = b.valueSRC(s, r, c);
    if (v.type == Value::Number)
        return QString::number(v.number, 'g', 15);
    return b.textSRC(s, r, c);
}

Workbook *loadFixture(QStringList *warnings)
{
    QFile f(kData + QStringLiteral("lookup_functions.xls"));
    if (!f.open(QIODevice::ReadOnly))
        return nullptr;
    auto *b = new Workbook;
    XlsFile::load(*b, f.readAll(), warnings);
    b->recalc();
    return b;
}

} // namespace

class TestSheetLookupFunctions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fileWithoutResults_data();
    void fileWithoutResults();
    void entered_data();
    void entered();
    void gnumericRecomputesOurSave();

private:
    std::unique_ptr<Workbook> m_book; // the fixture as read
};

void TestSheetLookupFunctions::initTestCase()
{
    QStringList warnings;
    m_book.reset(loadFixture(&warnings));
    QVERIFY(m_book);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    QVERIFY(cases().size() >= 190);
}

static void addRows()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("expected");
    const std::vector<Case> all = cases();
    for (size_t i = 0; i < all.size(); ++i)
        QTest::newRow(qPrintable(all[i].formula)) << int(i + 1) << all[i].formula << all[i].expected;
}

void TestSheetLookupFunctions::fileWithoutResults_data()
{
    addRows();
}

// The formulas the file holds compute as the references do.
void TestSheetLookupFunctions::fileWithoutResults()
{
    QFETCH(int, row);
    QFETCH(QString, formula);
    QFETCH(QString, expected);
    if (m_book->formulaSRC(1, row, 1).isEmpty())
        QSKIP("the fixture writer cannot write this formula; entered() checks it");
    QCOMPARE(m_book->formulaSRC(1, row, 1).mid(1).remove(QLatin1Char(' ')), QString(formula).remove(QLatin1Char(' ')));
    const QString got = shown(*m_book, 1, row, 1);
    QVERIFY2(agrees(got, expected), qPrintable(QStringLiteral("%1 gave %2, not %3").arg(formula, got, expected)));
}

void TestSheetLookupFunctions::entered_data()
{
    addRows();
}

// Typed in the same cell, each formula gives the same.
void TestSheetLookupFunctions::entered()
{
    QFETCH(int, row);
    QFETCH(QString, formula);
    QFETCH(QString, expected);
    m_book->setFormulaSRC(1, row, 1, formula);
    const QString got = shown(*m_book, 1, row, 1);
    QVERIFY2(agrees(got, expected), qPrintable(QStringLiteral("%1 gave %2, not %3").arg(formula, got, expected)));
}

// After our save with every formula in place, Gnumeric computing the file itself gets the same
// values, where its own rule is the one the table holds.
void TestSheetLookupFunctions::gnumericRecomputesOurSave()
{
    if (QStandardPaths::findExecutable(QStringLiteral("ssconvert")).isEmpty())
        QSKIP("ssconvert is not installed");
    QStringList warnings;
    std::unique_ptr<Workbook> b(loadFixture(&warnings));
    const std::vector<Case> all = cases();
    for (size_t i = 0; i < all.size(); ++i)
        b->setFormulaSRC(1, int(i + 1), 1, all[i].formula);
    warnings.clear();
    const QByteArray data = XlsFile::save(*b, &warnings);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    QTemporaryDir dir;
    const QString xls = dir.filePath(QStringLiteral("ours.xls")), csv = dir.filePath(QStringLiteral("ours.csv"));
    QFile out(xls);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(data);
    out.close();
    QProcess p;
    p.start(QStringLiteral("ssconvert"),
            {QStringLiteral("--recalc"), QStringLiteral("-O"), QStringLiteral("sheet=Calc"), xls, csv});
    QVERIFY(p.waitForFinished(120000));
    QCOMPARE(p.exitCode(), 0);
    QFile in(csv);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
    int compared = 0;
    QStringList differ;
    for (size_t i = 0; i < all.size(); ++i) {
        // Rows where the note names Gnumeric keep Excel's rule against it.
        if (all[i].note.contains(QLatin1String("Gnumeric")))
            continue;
        QString got = lines.value(qsizetype(i)).section(QLatin1Char(','), 0, 0).trimmed();
        if (got.startsWith(QLatin1Char('"')))
            got = lines.value(qsizetype(i)).section(QLatin1Char('"'), 1, 1);
        ++compared;
        if (!agrees(got, all[i].expected))
            differ << QStringLiteral("%1 gave %2, not %3").arg(all[i].formula, got, all[i].expected);
    }
    QVERIFY2(differ.isEmpty(), qPrintable(differ.join(QLatin1Char('\n'))));
    QVERIFY(compared > 150);
}

QTEST_GUILESS_MAIN(TestSheetLookupFunctions)
#include "tst_sheetlookupfunctions.moc"
