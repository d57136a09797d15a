// Array formulas in Excel 97 workbooks: read from another program's file as one formula over its
// range, and written so that other programs read the same arrays and values.
#include "common/other_readers.h"
#include "common/xls_round_trip.h"
#include "platform/sheet/workbook.h"
#include "platform/sheet/xlsfile.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace sheet;

class TestSheetXlsArrays : public QObject {
    Q_OBJECT
private slots:
    void readsAnotherProgramsArrays();
    void roundTrip();
    void otherProgramsRead_data();
    void otherProgramsRead();
};

static const QString kData = QStringLiteral(QUORVIN_SOURCE_DIR "/tests/platform/sheet/data/");

// Sheet 1's cells from A1 to F6 as text, one row a line.
static QString grid(const Workbook &b)
{
    QStringList rows;
    for (int r = 1; r <= 6; ++r) {
        QStringList cells;
        for (int c = 1; c <= 6; ++c)
            cells << b.textSRC(1, r, c);
        rows << cells.join(QLatin1Char(','));
    }
    return rows.join(QLatin1Char('\n'));
}

static QStringList arraysOf(const Workbook &b)
{
    QStringList l;
    for (const Range &r : b.arrayRanges(1))
        l << rangeName(r) + QLatin1Char(' ') + b.formulaSRC(1, r.row2, r.col2);
    l.sort();
    return l;
}

// data/arrayformulas.xls: data/arrayformulas.fods converted by LibreOffice 7.4 (soffice
// --convert-to xls), A1:B3 holding 1..6.
void TestSheetXlsArrays::readsAnotherProgramsArrays()
{
    QFile f(kData + QStringLiteral("arrayformulas.xls"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    Workbook b;
    QStringList warnings;
    XlsFile::load(b, f.readAll(), &warnings);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    QCOMPARE(arraysOf(b),
             (QStringList{"D1:F1 =TRANSPOSE(A1:A3)", "D3 =SUM(A1:A3*B1:B3)", "D5:E6 =MMULT(A1:B2,A1:B2)"}));
    QCOMPARE(grid(b), QStringLiteral("1,4,,1,2,3\n2,5,,,,\n3,6,,32,,\n,,,,,\n,,,9,24,\n,,,12,33,"));
    // The arrays compute afresh, not the values the file held.
    b.setNumberSRC(1, 1, 1, 10);
    QCOMPARE(grid(b), QStringLiteral("10,4,,10,2,3\n2,5,,,,\n3,6,,68,,\n,,,,,\n,,,108,60,\n,,,30,33,"));
    // Part of an array read from a file is as much part of it as one entered here.
    QVERIFY_THROWS_EXCEPTION(SheetError, b.setNumberSRC(1, 1, 5, 1));
}

// TRANSPOSE across a row, a one-cell array, MMULT over 2x2 and an array of texts.
static void buildArrays(Workbook &b)
{
    for (int r = 1; r <= 3; ++r) {
        b.setNumberSRC(1, r, 1, r);
        b.setNumberSRC(1, r, 2, r + 3);
    }
    b.setArrayFormulaSRC(1, Range{1, 4, 1, 6}, QStringLiteral("=TRANSPOSE(A1:A3)"));
    b.setArrayFormulaSRC(1, Range{3, 4, 3, 4}, QStringLiteral("=SUM(A1:A3*B1:B3)"));
    b.setArrayFormulaSRC(1, Range{5, 4, 6, 5}, QStringLiteral("=MMULT(A1:B2,A1:B2)"));
    b.setArrayFormulaSRC(1, Range{5, 6, 6, 6}, QStringLiteral("=IF(A1:A2>1,\"big\",\"small\")"));
}

void TestSheetXlsArrays::roundTrip()
{
    Workbook a;
    buildArrays(a);
    Workbook b;
    roundtrip::checkXls(a, b, [](const Workbook &book) { return arraysOf(book) << grid(book); });
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(grid(b), QStringLiteral("1,4,,1,2,3\n2,5,,,,\n3,6,,32,,\n,,,,,\n,,,9,24,small\n,,,12,33,big"));
}

void TestSheetXlsArrays::otherProgramsRead_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("xlrd") << "xlrd";
    QTest::newRow("Gnumeric") << "ssconvert";
    QTest::newRow("LibreOffice") << "soffice";
}

// What the program reads of sheet 1 as CSV lines, and how many array formulas it finds.
static QString readBy(const QString &program, const QString &path, const QTemporaryDir &dir, int *arrays)
{
    if (program == QLatin1String("xlrd")) {
        *arrays = -1; // xlrd reads values only
        return readers::runPython(QStringLiteral(R"(
import sys, xlrd
sh = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
for r in range(6):
    print(','.join('' if sh.cell_type(r, c) == xlrd.XL_CELL_EMPTY else
                   ('%g' % sh.cell_value(r, c) if sh.cell_type(r, c) == xlrd.XL_CELL_NUMBER else sh.cell_value(r, c))
                   for c in range(6)))
)"),
                                  {path})
            .trimmed();
    }
    if (program == QLatin1String("ssconvert")) {
        QString xml;
        if (const QString failed = readers::gnumericXml(path, &xml); !failed.isEmpty())
            return failed;
        // Gnumeric marks the first cell of an array with its size.
        *arrays = int(xml.count(QRegularExpression(QStringLiteral("<gnm:Cell [^>]*Rows=\"\\d+\" Cols=\"\\d+\""))));
        const QString csv = dir.filePath(QStringLiteral("gnm.csv"));
        if (const QString failed = readers::runSsconvert({QStringLiteral("--recalc"), path, csv}); !failed.isEmpty())
            return failed;
        QFile f(csv);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed().remove(QLatin1Char('\r'))
                                           : QStringLiteral("no CSV");
    }
    QString text;
    for (const QString &to : {QStringLiteral("csv"), QStringLiteral("fods")}) {
        QProcess p;
        p.start(QStringLiteral("soffice"),
                {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
                 QStringLiteral("--headless"), QStringLiteral("--convert-to"), to, QStringLiteral("--outdir"),
                 dir.filePath(QStringLiteral("lo")), path});
        if (!p.waitForFinished(180000) || p.exitCode() != 0)
            return QStringLiteral("soffice failed: ") + QString::fromUtf8(p.readAllStandardError());
        QFile f(dir.filePath(QStringLiteral("lo/arrays.") + to));
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("no ") + to;
        if (to == QLatin1String("csv"))
            text = QString::fromUtf8(f.readAll()).trimmed().remove(QLatin1Char('\r'));
        else
            *arrays = int(QString::fromUtf8(f.readAll()).count(QLatin1String("table:number-matrix-rows-spanned")));
    }
    return text;
}

void TestSheetXlsArrays::otherProgramsRead()
{
    QFETCH(QString, program);
    if (program == QLatin1String("xlrd")        ? !readers::hasPythonModule(program)
        : program == QLatin1String("ssconvert") ? !readers::hasSsconvert()
                                                : !readers::hasLibreOfficeCalc())
        QSKIP("the program is not installed");
    Workbook b;
    buildArrays(b);
    b.setNumberSRC(1, 1, 1, 10);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("arrays.xls"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(XlsFile::save(b));
    f.close();
    int arrays = 0;
    const QString got = readBy(program, path, dir, &arrays);
    QCOMPARE(got, QStringLiteral("10,4,,10,2,3\n2,5,,,,\n3,6,,68,,\n,,,,,\n,,,108,60,big\n,,,30,33,big"));
    if (arrays >= 0)
        QCOMPARE(arrays, 4);
}

QTEST_GUILESS_MAIN(TestSheetXlsArrays)
#include "tst_sheetxlsarrays.moc"
