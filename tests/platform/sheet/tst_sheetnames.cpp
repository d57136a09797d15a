// Names of one sheet beside the book's: which one a formula sees, how they follow the sheet they
// belong to, and how the native and Excel 97 files keep them for us and for other programs.
#include "common/other_readers.h"
#include "common/xls_round_trip.h"
#include "platform/sheet/sheeterror.h"
#include "platform/sheet/vtsfile.h"
#include "platform/sheet/workbook.h"
#include "platform/sheet/xlsfile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace sheet;

// Checks names that belong to one sheet beside the book's own names, using a three-sheet sample
// from buildNames in which Sheet1!A1, Sheet2!A1 and 'My Plan'!A1 hold 10, 20 and 30. Each test
// builds a fresh Workbook, so no state passes between tests. describe flattens a book's names and
// formula cells into lines, so two books can be compared after the native or Excel 97 file carries
// one into the other. The tests that use xlrd, Gnumeric or LibreOffice write the file into a
// QTemporaryDir and skip when the reader is not installed.
class TestSheetNames : public QObject {
    Q_OBJECT
private slots:
    void formulasSeeTheirSheetsNames_data();
    void formulasSeeTheirSheetsNames();
    void namesFollowTheirSheet();
    void namesByText();
    void nativeFileKeepsScope();
    void nativeFileOfEarlierVersion_data();
    void nativeFileOfEarlierVersion();
    void xlsRoundTrip();
    void xlrdReadsScopes();
    void otherProgramsComputeScopedNames_data();
    void otherProgramsComputeScopedNames();
};

// Sheet1!A1 = 10, Sheet2!A1 = 20, 'My Plan'!A1 = 30; the book's Rate is Sheet1's cell and two
// sheets have a Rate of their own.
static void buildNames(Workbook &b)
{
    // Inserts two sheets at position 2, giving the three sheets that the loop below and every test
    // rely on. The third is renamed to a name with a blank, so formulas must quote it.
    b.insertSheets(2, 2);
    b.setSheetName(3, QStringLiteral("My Plan"));
    // 10 * s gives 10, 20 and 30 on sheets 1 to 3.
    for (int s = 1; s <= 3; ++s)
        b.setNumberSRC(s, 1, 1, 10 * s);
    b.setDefinedName(QStringLiteral("Rate"), QStringLiteral("Sheet1!$A$1"));
    // The "Sheet2!" prefix makes this Rate Sheet2's own, and its unqualified $A$1 means Sheet2's
    // cell.
    b.setDefinedName(QStringLiteral("Sheet2!Rate"), QStringLiteral("$A$1"));
    b.setDefinedName(QStringLiteral("'My Plan'!Rate"), QStringLiteral("'My Plan'!$A$1"));
    // Twice is a book name, so the Rate in it is the book's: 10 * 2 = 20, even when Twice is used
    // on Sheet2.
    b.setDefinedName(QStringLiteral("Twice"), QStringLiteral("Rate*2"));
    // Local2 belongs to Sheet2, so the Rate in it is Sheet2's: 20 * 2 = 40, from whichever sheet
    // it is used.
    b.setDefinedName(QStringLiteral("Sheet2!Local2"), QStringLiteral("Rate*2"));
}

void TestSheetNames::formulasSeeTheirSheetsNames_data()
{
    // The sheet the formula is entered on, the formula as typed, the text shown and the formula as
    // read back.
    QTest::addColumn<int>("sheet");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("printed");
    QTest::newRow("book's name") << 1 << "Rate"
                                 << "10"
                                 << "=Rate";
    QTest::newRow("sheet's own first") << 2 << "Rate"
                                       << "20"
                                       << "=Rate";
    // Lookup ignores case, and the formula reads back in the case it was typed.
    QTest::newRow("sheet with blanks") << 3 << "rate+0"
                                       << "30"
                                       << "=rate+0";
    QTest::newRow("another sheet's") << 1 << "Sheet2!Rate"
                                     << "20"
                                     << "=Sheet2!Rate";
    // The quoted sheet name reads back without its quotes.
    QTest::newRow("quoted sheet") << 1 << "'My Plan'!Rate+1"
                                  << "31"
                                  << "=My Plan!Rate+1";
    // An unquoted sheet name with a blank is accepted too.
    QTest::newRow("unquoted sheet with blank") << 2 << "My Plan!Rate"
                                               << "30"
                                               << "=My Plan!Rate";
    QTest::newRow("sheet without its own") << 2 << "Sheet1!Rate"
                                           << "10"
                                           << "=Sheet1!Rate";
    // Sheet2's Rate plus the book's: 20 + 10 = 30.
    QTest::newRow("in a sum") << 1 << "SUM(Sheet2!Rate,Rate)"
                              << "30"
                              << "=SUM(Sheet2!Rate,Rate)";
    // A name's formula sees its own sheet's names, wherever the name is used.
    QTest::newRow("book's name naming Rate") << 2 << "Twice"
                                             << "20"
                                             << "=Twice";
    QTest::newRow("sheet's name naming Rate") << 2 << "Local2"
                                              << "40"
                                              << "=Local2";
    QTest::newRow("sheet's name from elsewhere") << 1 << "Sheet2!Local2"
                                                 << "40"
                                                 << "=Sheet2!Local2";
    // A leading "=" is accepted. Local2 exists only on Sheet2, so on Sheet1 it gives #NAME?.
    QTest::newRow("not this sheet's") << 1 << "=Local2"
                                      << "#NAME?"
                                      << "=Local2";
    // The text is resolved against the formula's own sheet, so on Sheet2 it gives Sheet2's 20, not
    // the book's 10.
    QTest::newRow("INDIRECT of name") << 2 << "INDIRECT(\"Rate\")"
                                      << "20"
                                      << "=INDIRECT(\"Rate\")";
    // 20 + 30 = 50.
    QTest::newRow("INDIRECT of sheet's name") << 1 << "INDIRECT(\"Sheet2!Rate\")+INDIRECT(\"'My Plan'!Rate\")"
                                              << "50"
                                              << "=INDIRECT(\"Sheet2!Rate\")+INDIRECT(\"'My Plan'!Rate\")";
    QTest::newRow("INDIRECT of missing sheet") << 1 << "INDIRECT(\"Sheet9!Rate\")"
                                               << "#REF!"
                                               << "=INDIRECT(\"Sheet9!Rate\")";
    // Sheet2!A1 stays a cell reference and is not taken as a name: 20 * 2 = 40.
    QTest::newRow("sheet then cell still a cell") << 1 << "Sheet2!A1*2"
                                                  << "40"
                                                  << "=Sheet2!A1*2";
}

void TestSheetNames::formulasSeeTheirSheetsNames()
{
    QFETCH(int, sheet);
    QFETCH(QString, formula);
    QFETCH(QString, value);
    QFETCH(QString, printed);
    Workbook b;
    buildNames(b);
    // Row 5, column 5 (E5) keeps the entered formula clear of the A1 cells that the names point
    // to.
    b.setFormulaSRC(sheet, 5, 5, formula);
    QCOMPARE(b.textSRC(sheet, 5, 5), value);
    QCOMPARE(b.formulaSRC(sheet, 5, 5), printed);
}

void TestSheetNames::namesFollowTheirSheet()
{
    Workbook b;
    buildNames(b);
    // Sheet2's Rate plus the book's gives 20 + 10 = 30, and A3 gives Local2 = 40. After Sheet2!A1
    // becomes 25 they give 35 and 50.
    b.setFormulaSRC(1, 2, 1, QStringLiteral("Sheet2!Rate+Rate"));
    b.setFormulaSRC(1, 3, 1, QStringLiteral("Sheet2!Local2"));
    QCOMPARE(b.numberSRC(1, 2, 1), 30.0);
    // A change on the name's sheet reaches the formulas naming it from elsewhere.
    b.setNumberSRC(2, 1, 1, 25);
    QCOMPARE(b.numberSRC(1, 2, 1), 35.0);
    QCOMPARE(b.numberSRC(1, 3, 1), 50.0);
    b.setSheetName(2, QStringLiteral("Costs"));
    QCOMPARE(b.formulaSRC(1, 2, 1), QStringLiteral("=Costs!Rate+Rate"));
    // The list is compared in order, with the book's names first, then Costs' and My Plan's.
    QCOMPARE(b.definedNames(), (QStringList{"Rate", "Twice", "Costs!Rate", "Costs!Local2", "My Plan!Rate"}));
    // Moving sheets around keeps each name with its sheet.
    b.insertSheets(1, 1);
    QCOMPARE(b.numberSRC(2, 2, 1), 35.0);
    QCOMPARE(b.definedName(QStringLiteral("Costs!Rate")), QStringLiteral("=Costs!$A$1"));
    // Deleting the sheet takes its names; what named them from elsewhere says so.
    b.deleteSheets(3, 1);
    QCOMPARE(b.definedNames(), (QStringList{"Rate", "Twice", "My Plan!Rate"}));
    // Both the qualified Rate and the cell naming Costs!Local2 turn into #REF!. My Plan, now sheet
    // 3, keeps its 30.
    QCOMPARE(b.formulaSRC(2, 2, 1), QStringLiteral("=#REF!+Rate"));
    QCOMPARE(b.textSRC(2, 2, 1), QStringLiteral("#REF!"));
    QCOMPARE(b.textSRC(2, 3, 1), QStringLiteral("#REF!"));
    QCOMPARE(b.numberSRC(3, 1, 1), 30.0);
}

void TestSheetNames::namesByText()
{
    Workbook b;
    buildNames(b);
    b.setSheet(1);
    // A sheet's name is defined there whatever sheet is current; its references mean that sheet.
    b.setDefinedName(QStringLiteral("Sheet2!Cost"), QStringLiteral("B1"));
    // The relative B1 is stored against Sheet2 even though Sheet1 is current. The lookup here also
    // ignores case.
    QCOMPARE(b.definedName(QStringLiteral("sheet2!COST")), QStringLiteral("=Sheet2!B1"));
    QVERIFY(b.hasDefinedName(QStringLiteral("Sheet2!Cost")));
    QVERIFY(!b.hasDefinedName(QStringLiteral("Cost")));
    QVERIFY(!b.hasDefinedName(QStringLiteral("Sheet1!Cost")));
    QVERIFY(!b.hasDefinedName(QStringLiteral("Nowhere!Cost")));
    QCOMPARE(b.definedName(QStringLiteral("Rate")), QStringLiteral("=Sheet1!$A$1"));
    const struct {
        const char *name;
        int error;
    } refused[] = {{"Nowhere!Cost", ErrBadName}, {"Sheet2!A1", ErrBadName}, {"Sheet2!", ErrBadName}};
    for (const auto &r : refused) {
        try {
            b.setDefinedName(QString::fromLatin1(r.name), QStringLiteral("1"));
            QFAIL(r.name);
        } catch (const SheetError &e) {
            QCOMPARE(e.number(), r.error);
        }
    }
    // Sheet1 has no Cost of its own, so deleting one there throws.
    QVERIFY_THROWS_EXCEPTION(SheetError, b.deleteDefinedName(QStringLiteral("Sheet1!Cost")));
    // A label that names a name only the sheet has is a formula there and a text elsewhere.
    b.setFormulaSRC(2, 4, 1, QStringLiteral("Cost"));
    QVERIFY(b.isFormulaSRC(2, 4, 1));
    b.setFormulaSRC(1, 4, 1, QStringLiteral("Cost"));
    QVERIFY(!b.isFormulaSRC(1, 4, 1));
    // Going to a name: the current sheet's own first, or another sheet's by its sheet.
    b.setSheet(2);
    // On Sheet2, "Rate" means Sheet2's own cell, so the current sheet stays 2.
    b.setSelection(QStringLiteral("Rate"));
    QCOMPARE(b.sheet(), 2);
    b.setSheet(1);
    b.setSelection(QStringLiteral("'My Plan'!Rate"));
    QCOMPARE(b.sheet(), 3);
    // With Sheet2's Rate gone, a plain Rate on Sheet2 falls back to the book's, which is 10.
    b.deleteDefinedName(QStringLiteral("Sheet2!Rate"));
    QVERIFY(b.hasDefinedName(QStringLiteral("Rate")));
    QCOMPARE(b.numberSRC(1, 1, 1), 10.0);
    b.setFormulaSRC(2, 5, 1, QStringLiteral("Rate"));
    QCOMPARE(b.numberSRC(2, 5, 1), 10.0);
}

// Every name with its formula, and every formula cell with its text and value.
static QStringList describe(const Workbook &b)
{
    QStringList out;
    for (const QString &n : b.definedNames())
        out << n + QLatin1Char(' ') + b.definedName(n);
    // Scans each sheet up to its last used row and column. The output order is fixed, so comparing
    // two results checks both content and order.
    for (int s = 1; s <= b.numSheets(); ++s)
        for (int r = 1; r <= b.lastRowOf(s); ++r)
            for (int c = 1; c <= b.lastColOf(s); ++c)
                if (b.isFormulaSRC(s, r, c))
                    out << QStringLiteral("%1!%2,%3 %4 -> %5")
                               .arg(b.sheetName(s))
                               .arg(r)
                               .arg(c)
                               .arg(b.formulaSRC(s, r, c), b.textSRC(s, r, c));
    return out;
}

// The sample with formulas on every sheet that name names in each way.
static void buildNamesWithFormulas(Workbook &b)
{
    buildNames(b);
    // A sheet's own names need no sheet there, as they read back from an Excel 97 file.
    for (int s = 1; s <= 3; ++s) {
        // Empty on the name's own sheet, so that sheet names it unqualified. With the 10, 20, 30
        // sample, Sheet1 gets 30, 50 and 60 in A2 to A4.
        const QString sheet2 = s == 2 ? QString() : QStringLiteral("Sheet2!");
        const QString plan = s == 3 ? QString() : QStringLiteral("'My Plan'!");
        b.setFormulaSRC(s, 2, 1, QStringLiteral("Rate*3"));
        b.setFormulaSRC(s, 3, 1, sheet2 + QStringLiteral("Rate+") + plan + QStringLiteral("Rate"));
        b.setFormulaSRC(s, 4, 1, QStringLiteral("Twice+") + sheet2 + QStringLiteral("Local2"));
    }
    // Unqualified Local2 is valid only on Sheet2, where it gives 40.
    b.setFormulaSRC(2, 5, 1, QStringLiteral("Local2"));
}

void TestSheetNames::nativeFileKeepsScope()
{
    Workbook a;
    buildNamesWithFormulas(a);
    // Saving the reloaded book must give the same bytes, so the save is repeatable and the load
    // lost nothing it writes.
    const QByteArray data = VtsFile::save(a);
    Workbook b;
    VtsFile::load(b, data);
    QCOMPARE(describe(b), describe(a));
    QCOMPARE(VtsFile::save(b), data);
}

void TestSheetNames::nativeFileOfEarlierVersion_data()
{
    // Each entry is a JSON object with name and refersTo. An optional text "sheet" makes it that
    // sheet's name.
    QTest::addColumn<QJsonArray>("names");
    QTest::addColumn<QStringList>("read"); // empty: refused as damaged
    const QJsonObject rate{{"name", "Rate"}, {"refersTo", "Sheet1!$A$1"}};
    const QJsonObject local{{"name", "Rate"}, {"refersTo", "Sheet2!$A$1"}, {"sheet", "Sheet2"}};
    QTest::newRow("book's names as before") << QJsonArray{rate} << QStringList{"Rate =Sheet1!$A$1"};
    QTest::newRow("one of each") << QJsonArray{rate, local}
                                 << QStringList{"Rate =Sheet1!$A$1", "Sheet2!Rate =Sheet2!$A$1"};
    // A second name with the same scope is refused.
    QTest::newRow("twice the book's") << QJsonArray{rate, rate} << QStringList();
    QTest::newRow("twice the sheet's") << QJsonArray{local, local} << QStringList();
    QTest::newRow("sheet missing") << QJsonArray{QJsonObject{{"name", "Rate"}, {"refersTo", "1"}, {"sheet", "Nine"}}}
                                   << QStringList();
    QTest::newRow("sheet not a text") << QJsonArray{QJsonObject{{"name", "Rate"}, {"refersTo", "1"}, {"sheet", 2}}}
                                      << QStringList();
}

void TestSheetNames::nativeFileOfEarlierVersion()
{
    QFETCH(QJsonArray, names);
    QFETCH(QStringList, read);
    Workbook a;
    // A second sheet is needed so that "Sheet2" exists for the sheet-scoped entry.
    a.insertSheets(2, 1);
    // Saves a plain book and swaps in the test's names array, so only the names differ from a
    // valid file.
    QJsonObject root = QJsonDocument::fromJson(VtsFile::save(a)).object();
    root[QStringLiteral("names")] = names;
    const QByteArray data = QJsonDocument(root).toJson();
    Workbook b;
    // A1 = 5 is set first, so a refused load can be seen leaving the book as it was.
    b.setNumberRC(1, 1, 5);
    if (read.isEmpty()) {
        try {
            VtsFile::load(b, data);
            QFAIL("read");
        } catch (const SheetError &e) {
            QCOMPARE(e.number(), int(ErrFileFormat));
        }
        QCOMPARE(b.numberRC(1, 1), 5.0); // the open book stays as it was
        return;
    }
    VtsFile::load(b, data);
    QCOMPARE(describe(b), read);
}

void TestSheetNames::xlsRoundTrip()
{
    Workbook a;
    buildNamesWithFormulas(a);
    Workbook b;
    // On a failed round trip the test stops here, so the checks below do not add failures of their
    // own.
    roundtrip::checkXls(a, b, describe);
    if (QTest::currentTestFailed())
        return;
    // A name of the formula's own sheet needs no sheet in front, as the file numbers names.
    a.setFormulaSRC(2, 9, 1, QStringLiteral("Sheet2!Rate"));
    XlsFile::load(b, XlsFile::save(a));
    // Read back, Sheet2's own Rate needs no prefix on Sheet2 and still gives 20.
    QCOMPARE(b.formulaSRC(2, 9, 1), QStringLiteral("=Rate"));
    QCOMPARE(b.numberSRC(2, 9, 1), 20.0);
}

static QString saveXls(const QTemporaryDir &dir, const Workbook &b)
{
    // The base name "names" matters, because LibreOffice names its per-sheet CSV files after it
    // (see valuesComputedBy).
    const QString path = dir.filePath(QStringLiteral("names.xls"));
    QFile f(path);
    // An empty path tells the caller that the file could not be written.
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(XlsFile::save(b));
    return path;
}

void TestSheetNames::xlrdReadsScopes()
{
    if (!readers::hasPythonModule(QStringLiteral("xlrd")))
        QSKIP("python3-xlrd is not installed");
    Workbook b;
    buildNamesWithFormulas(b);
    QTemporaryDir dir;
    const QString path = saveXls(dir, b);
    // scope: -1 for the book's, else the sheet's position.
    const QString out = readers::runPython(QStringLiteral(R"(
import sys, xlrd
bk = xlrd.open_workbook(sys.argv[1])
for n in bk.name_obj_list:
    if n.name in ('Twice', 'Local2'):
        print(n.name, n.scope)
    else:
        sh, r1, r2, c1, c2 = n.area2d()
        print(n.name, n.scope, sh.name, r1, c1, sh.cell_value(r1, c1))
print(sorted((k, len(v)) for k, v in bk.name_map.items()))
)"),
                                           {path});
    // name_map groups by lower-cased name, so the three Rates share one key.
    QCOMPARE(out.trimmed().split(QLatin1Char('\n')),
             (QStringList{"Rate -1 Sheet1 0 0 10.0", "Rate 1 Sheet2 0 0 20.0", "Rate 2 My Plan 0 0 30.0", "Twice -1",
                          "Local2 1", "[('local2', 1), ('rate', 3), ('twice', 1)]"}));
}

void TestSheetNames::otherProgramsComputeScopedNames_data()
{
    QTest::addColumn<QString>("program");
    // The row carries the executable that the test looks for.
    QTest::newRow("Gnumeric") << "ssconvert";
    QTest::newRow("LibreOffice") << "soffice";
}

// What another program computes of our file, sheet by sheet, as CSV lines.
static QStringList valuesComputedBy(const QString &program, const QString &path, const QTemporaryDir &dir)
{
    // Gives one string per sheet, its CSV lines joined by "\n". On failure it gives a single
    // message, which makes the QCOMPARE against three sheets fail and show why.
    QStringList sheets;
    if (program == QLatin1String("ssconvert")) {
        const QString failed = readers::runSsconvert(
            {QStringLiteral("--recalc"), QStringLiteral("-S"), path, dir.filePath(QStringLiteral("out-%n.csv"))});
        if (!failed.isEmpty())
            return {failed};
        for (int i = 0; i < 3; ++i) {
            QFile f(dir.filePath(QStringLiteral("out-%1.csv").arg(i)));
            if (!f.open(QIODevice::ReadOnly))
                return {QStringLiteral("no sheet %1").arg(i)};
            // Trimmed and with CRLF turned into LF, so both programs compare against the same
            // expected strings.
            sheets << QString::fromUtf8(f.readAll()).trimmed().replace(QLatin1String("\r\n"), QLatin1String("\n"));
        }
        return sheets;
    }
    // LibreOffice computes on load what the file's values would hide; each sheet is one CSV.
    QProcess p;
    p.setWorkingDirectory(dir.path());
    // A profile inside the temporary directory keeps this run apart from any other LibreOffice
    // settings.
    p.start(QStringLiteral("soffice"),
            {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
             QStringLiteral("--headless"), QStringLiteral("--convert-to"),
             QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1"),
             QStringLiteral("--outdir"), dir.filePath(QStringLiteral("lo")), path});
    // A timeout or a non-zero exit returns stderr as the single failure line.
    if (!p.waitForFinished(180000) || p.exitCode() != 0)
        return {QStringLiteral("soffice failed: ") + QString::fromUtf8(p.readAllStandardError())};
    for (const QString &name : {QStringLiteral("Sheet1"), QStringLiteral("Sheet2"), QStringLiteral("My Plan")}) {
        // Each file is named after the input's base name and the sheet's name.
        QFile f(dir.filePath(QStringLiteral("lo/names-%1.csv").arg(name)));
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("no sheet ") + name};
        sheets << QString::fromUtf8(f.readAll()).trimmed().replace(QLatin1String("\r\n"), QLatin1String("\n"));
    }
    return sheets;
}

void TestSheetNames::otherProgramsComputeScopedNames()
{
    QFETCH(QString, program);
    // Each program checks only for itself, so one missing program skips only its own row.
    if (program == QLatin1String("ssconvert") ? !readers::hasSsconvert()
                                              : !readers::hasLibreOfficeCalc())
        QSKIP("the program is not installed");
    Workbook b;
    buildNamesWithFormulas(b);
    // The values the file holds are not what is checked: the other program computes afresh.
    for (int s = 1; s <= 3; ++s)
        b.setNumberSRC(s, 1, 1, 100 * s);
    QTemporaryDir dir;
    const QString path = saveXls(dir, b);
    const QStringList want = {
        "100\n300\n500\n600", // Rate*3, Sheet2!Rate+'My Plan'!Rate, Twice+Sheet2!Local2
        "200\n600\n500\n600\n400",
        "300\n900\n500\n600",
    };
    QCOMPARE(valuesComputedBy(program, path, dir), want);
}

QTEST_GUILESS_MAIN(TestSheetNames)
#include "tst_sheetnames.moc"
