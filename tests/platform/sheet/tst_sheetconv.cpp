// The sheetconv developer tool: CSV, .vts and .xls in and out, failures with a message.
#include "platform/sheet/workbook.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestSheetConv : public QObject {
    Q_OBJECT
private slots:
    void csvToVtsToCsv();
    void csvToXlsToCsv();
    void filledFormulas();
    void rawNumbersReadBackAndNotices();
    void generalAtFullWidth();
    void pastTheLastRow();
    void badInput_data();
    void badInput();
    void failedWriteSaysWhy_data();
    void failedWriteSaysWhy();

private:
    int run(const QStringList &args, QString *err = nullptr);
    // One temporary folder serves every slot of this object, so each slot uses its own file names;
    // the folder and its files are removed when the object is destroyed.
    QTemporaryDir dir;
};

// Runs the built sheetconv with the given arguments and returns its exit code, or -1 when it does
// not finish within 60 seconds or never starts; standard error is read only when err is given.
int TestSheetConv::run(const QStringList &args, QString *err)
{
    QProcess p;
    p.start(QStringLiteral(QUORVIN_BINARY_DIR "/tools/sheetconv"), args);
    if (!p.waitForFinished(60000))
        return -1;
    if (err)
        *err = QString::fromUtf8(p.readAllStandardError());
    return p.exitCode();
}

// QVERIFY here returns from this helper only; a file that will not open is recorded as a failure,
// but the calling slot runs on.
static void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Returns an empty array when the file cannot be opened, so a missing output compares unequal to
// any expected content.
static QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestSheetConv::csvToVtsToCsv()
{
    const QString csv = dir.filePath(QStringLiteral("in.csv"));
    // The input mixes CRLF and LF line ends and holds a percent, two formulas and a quoted field
    // with a comma and doubled quotes.
    writeFile(csv, "Item,Amount\r\nRent,1250\nPower,40%\nTotal,=SUM(B2:B3)\n\"a, \"\"b\"\"\",=B4*2\n");
    const QString vts = dir.filePath(QStringLiteral("out.vts"));
    QCOMPARE(run({csv, vts}), 0);
    sheet::Workbook b;
    b.read(vts);
    QCOMPARE(b.formulaRC(4, 2), QStringLiteral("=SUM(B2:B3)"));
    QCOMPARE(b.textRC(5, 1), QStringLiteral("a, \"b\""));
    const QString raw = dir.filePath(QStringLiteral("raw.csv"));
    QCOMPARE(run({vts, raw, QStringLiteral("--raw"), QStringLiteral("--sheet"), QStringLiteral("1")}), 0);
    // --raw writes values, not shown text: 40% is 0.4, SUM(B2:B3) is 1250 + 0.4 = 1250.4 and B4*2
    // is 2500.8; every line ends in LF and the quoted field is quoted again the same way.
    QCOMPARE(readFile(raw), QByteArray("Item,Amount\nRent,1250\nPower,0.4\nTotal,1250.4\n\"a, \"\"b\"\"\",2500.8\n"));
    const QString shown = dir.filePath(QStringLiteral("shown.csv"));
    QCOMPARE(run({csv, shown}), 0);
    // Without --raw the shown text is written, so the percent keeps its form.
    QVERIFY(readFile(shown).contains("Power,40%"));
}

void TestSheetConv::csvToXlsToCsv()
{
    const QString csv = dir.filePath(QStringLiteral("x.csv"));
    writeFile(csv, "Item,Amount\nRent,1250\nPower,40%\nTotal,=SUM(B2:B3)\n");
    const QString xls = dir.filePath(QStringLiteral("x.xls"));
    QCOMPARE(run({csv, xls}), 0);
    const QString raw = dir.filePath(QStringLiteral("x-raw.csv"));
    QCOMPARE(run({xls, raw, QStringLiteral("--raw")}), 0);
    QCOMPARE(readFile(raw), QByteArray("Item,Amount\nRent,1250\nPower,0.4\nTotal,1250.4\n"));
}

// Formulas filled down and across, with absolute parts, texts and quoted fields among them.
void TestSheetConv::filledFormulas()
{
    const QString csv = dir.filePath(QStringLiteral("filled.csv"));
    writeFile(csv, "1,=A1*2,\"=\"\"x\"\"&A1\"\n2,=A2*2,\"=\"\"x\"\"&A2\"\n3,=A3*2,=$A$1+A3\n"
                   "=A1+A2+A3,=SUM(B1:B3),=A4\n");
    const QString raw = dir.filePath(QStringLiteral("filled.out.csv"));
    QCOMPARE(run({csv, raw, QStringLiteral("--raw")}), 0);
    // C1 and C2 join "x" with A1 and A2, giving x1 and x2; C3 is $A$1+A3 = 1+3 = 4; A4 = 1+2+3 =
    // 6, B4 = 2+4+6 = 12 and C4 = A4 = 6.
    QCOMPARE(readFile(raw), QByteArray("1,2,x1\n2,4,x2\n3,6,4\n6,12,6\n"));
    const QString bad = dir.filePath(QStringLiteral("filledbad.csv"));
    // =A2* ends in an operator, so reading fails with exit code 1 and a message naming the file
    // and the cell B2.
    writeFile(bad, "1,=A1*2\n2,=A2*\n");
    QString err;
    QCOMPARE(run({bad, raw}, &err), 1);
    QVERIFY2(err.startsWith(QStringLiteral("sheetconv: %1, B2: ").arg(bad)), qPrintable(err));
}

// --raw writes each number in the fewest digits that read back to the same double, and what the
// reader had to keep another way is told on standard error.
void TestSheetConv::rawNumbersReadBackAndNotices()
{
    const QString csv = dir.filePath(QStringLiteral("digits.csv"));
    writeFile(csv, "0.30000000000000004,=1/3,0.5,=2^0.5,1E+300,-1250.4,=ZADDIN(1)\n");
    const QString xls = dir.filePath(QStringLiteral("digits.xls"));
    QCOMPARE(run({csv, xls}), 0);
    const QString raw = dir.filePath(QStringLiteral("digits.out.csv"));
    QString err;
    QCOMPARE(run({xls, raw, QStringLiteral("--raw")}, &err), 0);
    // Each value takes the fewest digits that read back to the same double: 0.30000000000000004
    // needs seventeen, 1/3 sixteen, and 1E+300 becomes 1e+300; the ZADDIN formula's result is
    // written as #NAME?.
    QCOMPARE(readFile(raw), QByteArray("0.30000000000000004,0.3333333333333333,0.5,1.4142135623730951,1e+300,-1250.4,"
                                       "#NAME?\n"));
    for (const QByteArray &field : readFile(raw).trimmed().split(',').mid(0, 6)) {
        bool ok = false;
        QVERIFY(!field.isEmpty() && (field.toDouble(&ok), ok));
    }
    // The kept ZADDIN formulas are told on standard error, naming the .xls file, while the exit
    // code stays 0.
    QCOMPARE(err.trimmed(),
             QStringLiteral("sheetconv: %1: Formulas using ZADDIN were kept as they are, with the values "
                            "the file holds: this program cannot compute this function, so those "
                            "values are not recalculated.")
                 .arg(xls));
}

// A CSV has no column to fit: General numbers keep their fifteen digits, other formats show as
// the cell does (as LibreOffice's CSV export writes them; it writes 1E+020 where the typed form
// gave the cell a scientific format here).
void TestSheetConv::generalAtFullWidth()
{
    const QString csv = dir.filePath(QStringLiteral("wide.csv"));
    writeFile(csv, "1234567890123,=1/3,-0.000001234,1E+20,40%,\"$1,250.00\",2024-02-29,\"=DATE(2024,2,29)\",1 1/2\n");
    const QString out = dir.filePath(QStringLiteral("wide.out.csv"));
    QCOMPARE(run({csv, out}), 0);
    // The thirteen-digit integer keeps all its digits, 1/3 shows fifteen significant digits, typed
    // 1E+20 shows 1.00E+20, "$1,250.00" stays quoted because it holds a comma, and the typed date
    // keeps its form while the DATE formula gives the plain number 45351.
    QCOMPARE(readFile(out), QByteArray("1234567890123,0.333333333333333,-0.000001234,1.00E+20,40%,\"$1,250.00\","
                                       "2024-02-29,45351,1 1/2\n"));
}

// The sheet ends at row 16,384: a reference past it reads #REF!, a CSV longer than that is refused
// with the limit named.
void TestSheetConv::pastTheLastRow()
{
    const QString refs = dir.filePath(QStringLiteral("refs.csv"));
    // A99999 and A1:A16385 reach past row 16384 and read #REF!; A16384 is the last row, empty
    // here, so A16384+1 is 1.
    writeFile(refs, "1,=A99999,=SUM(A1:A16385),=A16384+1\n");
    const QString out = dir.filePath(QStringLiteral("refs.out.csv"));
    QCOMPARE(run({refs, out}), 0);
    QCOMPARE(readFile(out), QByteArray("1,#REF!,#REF!,1\n"));

    QByteArray rows;
    // 16385 rows, one past the limit, so the whole file is refused with exit code 1 and the
    // message names 16384 rows.
    for (int r = 1; r <= 16385; ++r)
        rows += QByteArray::number(r) + ",=SUM(A" + QByteArray::number(r) + ":A" + QByteArray::number(r + 1) + ")\n";
    const QString tall = dir.filePath(QStringLiteral("tall.csv"));
    writeFile(tall, rows);
    QString err;
    QCOMPARE(run({tall, out}, &err), 1);
    QCOMPARE(err.trimmed(), QStringLiteral("sheetconv: %1: more than 16384 rows").arg(tall));
}

void TestSheetConv::badInput_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("data");
    // Each input is one that cannot be read: a .vts cut short, an .xls of eight given bytes
    // followed by 600 zero bytes, a quote never closed, an unfinished formula and an extension the
    // tool does not take.
    QTest::newRow("damaged vts") << "bad.vts" << QByteArray("{\"format\": 1");
    QTest::newRow("damaged xls") << "bad.xls" << QByteArray::fromHex("D0CF11E0A1B11AE1").append(600, '\0');
    QTest::newRow("open quote") << "bad.csv" << QByteArray("a,\"b\n");
    QTest::newRow("bad formula") << "formula.csv" << QByteArray("=SUM(\n");
    QTest::newRow("unknown type") << "bad.txt" << QByteArray("x");
}

void TestSheetConv::badInput()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, data);
    const QString in = dir.filePath(name);
    writeFile(in, data);
    QString err;
    QCOMPARE(run({in, dir.filePath(QStringLiteral("out.csv"))}, &err), 1);
    QVERIFY(err.startsWith(QLatin1String("sheetconv: ")));
    // A missing input file also ends with exit code 1; this is checked once per row.
    QCOMPARE(run({dir.filePath(QStringLiteral("missing.vts")), dir.filePath(QStringLiteral("o.csv"))}), 1);
}

void TestSheetConv::failedWriteSaysWhy_data()
{
    QTest::addColumn<QString>("out");
    QTest::addColumn<bool>("full");
    QTest::addColumn<QString>("why");
    // For each output type, "disk full" writes into full-<ext>/out.<ext> under a file-size limit,
    // and "folder gone" into gone/out.<ext>, whose folder is never created.
    for (const char *ext : {"vts", "xls", "csv"}) {
        // A file-size limit fails the write part-way as a full disk does, with the system's reason.
        QTest::addRow("%s, disk full", ext)
            << QStringLiteral("full-%1/out.%1").arg(QLatin1String(ext)) << true << QStringLiteral("File too large");
        QTest::addRow("%s, folder gone", ext)
            << QStringLiteral("gone/out.") + QLatin1String(ext) << false << QStringLiteral("No such file or directory");
    }
}

// Every failed write names the file and says why; the file that was there stays.
void TestSheetConv::failedWriteSaysWhy()
{
    QFETCH(QString, out);
    QFETCH(bool, full);
    QFETCH(QString, why);
    if (QStandardPaths::findExecutable(QStringLiteral("bash")).isEmpty())
        QSKIP("bash is not installed");
    const QString in = dir.filePath(QStringLiteral("many.csv"));
    QByteArray csv;
    // 300 rows of number, text and formula make an output larger than the limit set below, so the
    // write fails part-way.
    for (int r = 1; r <= 300; ++r)
        csv += QByteArray::number(r) + ",text " + QByteArray::number(r) + ",=A" + QByteArray::number(r) + "*2\n";
    writeFile(in, csv);
    const QString target = dir.filePath(out);
    // The old file is written first so that after the failure the test can check it is still
    // there, unchanged.
    if (full) {
        QVERIFY(QDir().mkpath(QFileInfo(target).path()));
        writeFile(target, "the old one");
    }
    // The limit's signal is ignored, so the write fails with the system's error instead.
    const QString script = full ? QStringLiteral("trap '' XFSZ; ulimit -f 2; exec \"$0\" \"$1\" \"$2\"")
                                : QStringLiteral("exec \"$0\" \"$1\" \"$2\"");
    QProcess p;
    p.start(QStringLiteral("bash"),
            {QStringLiteral("-c"), script, QStringLiteral(QUORVIN_BINARY_DIR "/tools/sheetconv"), in, target});
    QVERIFY(p.waitForFinished(60000));
    const QString said = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitCode(), 1);
    QVERIFY2(said.startsWith(QStringLiteral("sheetconv: ")) && said.contains(target) && said.contains(why),
             qPrintable(said));
    // The folder must hold only the old file, hidden files counted, so a failed write leaves no
    // partial or temporary file beside it.
    if (full) {
        QCOMPARE(readFile(target), QByteArray("the old one"));
        QCOMPARE(QDir(QFileInfo(target).path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
}

QTEST_GUILESS_MAIN(TestSheetConv)
#include "tst_sheetconv.moc"
