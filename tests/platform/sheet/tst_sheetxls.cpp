// The Excel 97 workbook file: what we write other programs read (xlrd, Gnumeric), what xlwt
// writes we read, everything the format holds survives a round trip, and damaged files are
// refused with an error that leaves the open book untouched.
#include "common/other_readers.h"
#include "common/xls_round_trip.h"
#include "platform/sheet/compoundfile.h"
#include "platform/sheet/vtsfile.h"
#include "platform/sheet/workbook.h"
#include "platform/sheet/xlsfile.h"
#include "platform/sheet/xlsformula.h"
#include "platform/sheet/xlsrecords.h"

#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using namespace sheet;

using BookBuilder = std::function<void(Workbook &)>;
// Registering the function type lets QFETCH carry a whole book builder as one data column, so each
// row in roundTrip_data, objectsAndFormulasKept_data and writerKeepsToReaderLimits_data is just
// code run on a fresh Workbook.
Q_DECLARE_METATYPE(BookBuilder)

class TestSheetXls : public QObject {
    Q_OBJECT
private slots:
    void xlrdReadsOurFile();
    void gnumericReadsOurValues();
    void otherProgramsReadCommentsPanesHeights();
    void roundTrip_data();
    void roundTrip();
    void wholeRowsAndColumns();
    void objectsAndFormulasKept_data();
    void objectsAndFormulasKept();
    void otherProgramsReadKeptFile();
    void functionsWeLackKeepStoredValue_data();
    void functionsWeLackKeepStoredValue();
    void gnumericFunctionsRead();
    void everyExcel97FunctionKept_data();
    void tokenClassesAsExcelWrites_data();
    void tokenClassesAsExcelWrites();
    void arrayArgumentsComputedElsewhere();
    void everyExcel97FunctionKept();
    void writerKeepsToReaderLimits_data();
    void writerKeepsToReaderLimits();
    void xlwtFileLoads();
    void otherProgramsManyNames_data();
    void otherProgramsManyNames();
    void otherWritersRecords();
    void unsupportedTokenBecomesError();
    void cachedAreasBeforeArrayConstants_data();
    void cachedAreasBeforeArrayConstants();
    void cellBeyondLastRowRefused();
    void damaged_data();
    void damaged();
    void passwordsKept_data();
    void passwordsKept();
    void passwordsReadAsExcelWrites();
};

using readers::hasPythonModule;
using readers::runPython;
// Both the reader's refusal and the writer's limit message give this count as 65,535, so
// kFileNames + 1 is the first count either side rejects, as the "beyond" and "names" rows test.
static const int kFileNames = int(xls::kMaxNames); // the most names a file numbers

// Everything the file keeps of a book, one line each, so that two books compare as lists.
static QString formatText(const CellFormat &f)
{
    // Every font, alignment, border, pattern and protection field is printed, colours in hex and
    // the number format as its text. Two formats therefore compare equal as strings only when all
    // of these fields match, which describe relies on to spot cells whose format differs from the
    // book's first one.
    QStringList p;
    p << f.fontName << QString::number(f.fontSize) << QString::number(f.fontBold) << QString::number(f.fontItalic)
      << QString::number(f.fontUnderline) << QString::number(f.fontStrikeout) << QString::number(f.fontColor, 16)
      << QString::number(f.alignHorizontal) << QString::number(f.alignVertical) << QString::number(f.wordWrap)
      << QString::number(f.orientation) << f.numberFormat;
    // The four sides each print as style number, a slash and the colour in hex, so a side coloured
    // 0x0000FF prints its style followed by "/ff".
    for (int i = 0; i < 4; ++i)
        p << QStringLiteral("%1/%2").arg(f.border[i]).arg(f.borderColor[i], 0, 16);
    p << QString::number(f.pattern) << QString::number(f.patternFG, 16) << QString::number(f.patternBG, 16)
      << QString::number(f.mergeCells) << QString::number(f.protectionLocked) << QString::number(f.protectionHidden);
    return p.join(QLatin1Char(' '));
}

// The book becomes a list of lines: calculation and view settings, defined names, then for each
// sheet its window, protection, panes, notes, rows and columns 1 to 40, merges, page setup and
// every cell worth listing. roundTrip passes this function to roundtrip::checkXls, so any kept
// fact missing from these lines goes unchecked.
static QStringList describe(const Workbook &b)
{
    QStringList out;
    const BookSettings &s = b.settings();
    out << QStringLiteral("calc %1 %2 %3 %4")
               .arg(s.autoRecalc)
               .arg(s.iteration)
               .arg(s.iterationMax)
               .arg(s.iterationMaxChange);
    out << QStringLiteral("view %1 %2 %3 %4 %5 active %6")
               .arg(s.view.showFormulas)
               .arg(s.view.showGridLines)
               .arg(s.view.showRowHeading)
               .arg(s.view.showColHeading)
               .arg(s.view.viewScale)
               .arg(b.sheet());
    // Names come in the order definedNames() returns them, each with the text definedName() gives
    // for it.
    for (const QString &n : b.definedNames())
        out << QStringLiteral("name %1 = %2").arg(n, b.definedName(n));
    // Sheets are numbered from 1, as in every Workbook call in this file.
    for (int si = 1; si <= b.numSheets(); ++si) {
        const SheetData &sd = b.sheetAt(si);
        out << QStringLiteral("sheet %1 selected %2 active %3,%4 top %5,%6")
                   .arg(sd.name)
                   .arg(sd.selected)
                   .arg(sd.activeRow)
                   .arg(sd.activeCol)
                   .arg(sd.topRow)
                   .arg(sd.leftCol);
        for (const Range &r : sd.selection)
            out << QStringLiteral("  selection ") + rangeName(r);
        // QString::arg fills the lowest-numbered placeholder first, so %8, though written early in
        // the text, still takes the eighth argument, the password key in hex.
        out << QStringLiteral("  protected %1 key %8 panes %2 %3,%4 top %5,%6 pane %7")
                   .arg(sd.protectionOn)
                   .arg(sd.panes.frozen)
                   .arg(sd.panes.x)
                   .arg(sd.panes.y)
                   .arg(sd.panes.topRow)
                   .arg(sd.panes.leftCol)
                   .arg(sd.panes.activePane)
                   .arg(sd.passwordHash, 0, 16);
        // Each note is keyed by a (row, column) pair, printed as a cell name with its text, author
        // and shown flag.
        for (const auto &[at, n] : sd.notes)
            out << QStringLiteral("  note %1 [%2] by [%3] shown %4")
                       .arg(cellName(at.first, at.second), n.text, n.author)
                       .arg(n.shown);
        // Only rows and columns 1 to 40 are listed. That range holds every height, width, hidden
        // flag, page break and row or column format the builders in roundTrip_data set.
        for (int i = 1; i <= 40; ++i)
            out << QStringLiteral("  row %1 height %2 hidden %3 break %4 format %5 | col width %6 hidden %7 break %8 "
                                  "format %9")
                       .arg(i)
                       .arg(sd.rowHeight(i))
                       .arg(sd.hiddenRows.count(i))
                       .arg(sd.rowBreaks.count(i))
                       .arg(sd.rowFormats.count(i) ? formatText(b.formats()[size_t(sd.rowFormats.at(i))]) : QString())
                       .arg(sd.colWidth(i))
                       .arg(sd.hiddenCols.count(i))
                       .arg(sd.colBreaks.count(i))
                       .arg(sd.colFormats.count(i) ? formatText(b.formats()[size_t(sd.colFormats.at(i))]) : QString());
        for (const Range &m : sd.merges)
            out << QStringLiteral("  merge ") + rangeName(m);
        const PageSetup &p = sd.pageSetup;
        out << QStringLiteral("  page %1 %2 %3 %4 %5 margins %6 %7 %8 %9")
                   .arg(p.landscape)
                   .arg(p.fitToPage)
                   .arg(p.scale)
                   .arg(p.fitPagesWide)
                   .arg(p.fitPagesTall)
                   .arg(p.marginLeft)
                   .arg(p.marginRight)
                   .arg(p.marginTop)
                   .arg(p.marginBottom);
        out << QStringLiteral("  print %1 %2 %3 %4 header [%5] footer [%6] area [%7]")
                   .arg(p.centerHorizontally)
                   .arg(p.centerVertically)
                   .arg(p.printRowColHeadings)
                   .arg(sd.printGridLines)
                   .arg(sd.printHeader, sd.printFooter, sd.printArea);
        // Cells are walked row by row up to the sheet's last used row and column. An empty cell
        // still prints when its format text differs from that of formats()[0], so a formatted
        // blank is compared as well.
        for (int r = 1; r <= sd.lastRow(); ++r)
            for (int c = 1; c <= sd.lastCol(); ++c) {
                const QString at = cellName(r, c);
                const QString f = formatText(b.cellFormatSRC(si, r, c));
                // Formula cells print the formula and the result text, so both the formula text
                // and the computed value must survive.
                if (b.isFormulaSRC(si, r, c))
                    out << QStringLiteral("  %1 =%2 -> %3 | %4")
                               .arg(at, b.formulaSRC(si, r, c), b.textSRC(si, r, c), f);
                else if (b.typeSRC(si, r, c) != TypeEmpty || f != formatText(b.formats()[0]))
                    out << QStringLiteral("  %1 %2 [%3] | %4")
                               .arg(at)
                               .arg(b.typeSRC(si, r, c))
                               .arg(b.textSRC(si, r, c), f);
            }
    }
    return out;
}

// Returns the path written, or an empty string when the file cannot be opened for writing. The
// bytes are whatever XlsFile::save produces for the book.
static QString saveTo(const QTemporaryDir &dir, const Workbook &b, const QString &name = QStringLiteral("a.xls"))
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(XlsFile::save(b));
    return path;
}

// A book with a bit of everything the reading programs check.
static void buildSample(Workbook &b)
{
    // insertSheets(2, 1) adds one sheet at position 2, giving the two sheets Sales and "Costs &
    // more". The space and ampersand in that name force the formula in A8 to quote it.
    b.insertSheets(2, 1);
    b.setSheetName(1, QStringLiteral("Sales"));
    b.setSheetName(2, QStringLiteral("Costs & more"));
    b.setSheet(1);
    b.setNumberRC(1, 1, 1250);
    b.setNumberRC(2, 1, -0.125);
    b.setTextRC(3, 1, QStringLiteral("Rent ä €"));
    // setEntryRC takes input as a user types it, so "TRUE" becomes a boolean, shown as xlrd type
    // 4, not as text.
    b.setEntryRC(4, 1, QStringLiteral("TRUE"));
    b.setFormulaRC(5, 1, QStringLiteral("1/0"));
    b.setFormulaRC(6, 1, QStringLiteral("SUM(A1:A2)*2"));
    b.setFormulaRC(7, 1, QStringLiteral("IF(A1>100,\"big\",\"small\")"));
    b.setFormulaRC(8, 1, QStringLiteral("'Costs & more'!B2+1"));
    // Bold and the number format apply at the active cell A1 only. That is why only the first xlrd
    // line below shows bold 1 and "#,##0.00", and every other cell shows 0 and General.
    b.setActiveCell(1, 1);
    b.setFontBold(true);
    b.setNumberFormat(QStringLiteral("#,##0.00"));
    // The name covers Sales!A1:A2. xlrd reports its area as rows 0 to 2 and columns 0 to 1,
    // half-open, hence the ", 0, 2, 0, 1)" check at the end of the test.
    b.setDefinedName(QStringLiteral("Total"), QStringLiteral("Sales!$A$1:$A$2"));
    b.setSheet(2);
    b.setNumberRC(2, 2, 41);
    b.setSheet(1);
}

void TestSheetXls::xlrdReadsOurFile()
{
    if (!hasPythonModule("xlrd"))
        QSKIP("python3-xlrd is not installed");
    Workbook b;
    buildSample(b);
    QTemporaryDir dir;
    const QString path = saveTo(dir, b);
    // The script prints one line per non-empty cell: zero-based row and column, xlrd's type code,
    // the value's repr, the bold flag and the number format, with error codes turned into their
    // text. After the cells it prints each defined name with its area.
    const QString out = runPython(QStringLiteral(R"(
import sys, xlrd
bk = xlrd.open_workbook(sys.argv[1], formatting_info=True)
for sh in bk.sheets():
    print('sheet', sh.name)
    for r in range(sh.nrows):
        for c in range(sh.ncols):
            cell = sh.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY: continue
            xf = bk.xf_list[cell.xf_index]
            font = bk.font_list[xf.font_index]
            fmt = bk.format_map[xf.format_key].format_str
            v = cell.value
            if cell.ctype == xlrd.XL_CELL_ERROR: v = xlrd.error_text_from_code[v]
            print(r, c, cell.ctype, repr(v), int(font.bold), fmt)
for n in bk.name_obj_list:
    print('name', n.name, n.area2d())
)"),
                                  {path});
    // Worked values: A6 is SUM(1250, -0.125) * 2 = 2499.75. A8 is B2 of "Costs & more" (41) plus 1
    // = 42. A7 is "big" because 1250 > 100. The type codes are xlrd's: 1 text, 2 number, 4
    // boolean, 5 error.
    const QStringList want = {
        QStringLiteral("sheet Sales"),
        QStringLiteral("0 0 2 1250.0 1 #,##0.00"),
        QStringLiteral("1 0 2 -0.125 0 General"),
        QStringLiteral("2 0 1 'Rent ä €' 0 General"),
        QStringLiteral("3 0 4 1 0 General"),
        QStringLiteral("4 0 5 '#DIV/0!' 0 General"),
        QStringLiteral("5 0 2 2499.75 0 General"),
        QStringLiteral("6 0 1 'big' 0 General"),
        QStringLiteral("7 0 2 42.0 0 General"),
        QStringLiteral("sheet Costs & more"),
        QStringLiteral("1 1 2 41.0 0 General"),
        QStringLiteral("name Total (<xlrd.sheet.Sheet object at"),
    };
    // Lines are matched by prefix because the name line carries a Python object address that
    // changes from run to run. The end of that line is checked on its own.
    const QStringList got = out.trimmed().split(QLatin1Char('\n'));
    QCOMPARE(got.size(), want.size());
    for (qsizetype i = 0; i < want.size(); ++i)
        QVERIFY2(got[i].startsWith(want[i]), qPrintable(got[i]));
    QVERIFY2(got.last().endsWith(QLatin1String(", 0, 2, 0, 1)")), qPrintable(got.last()));
}

void TestSheetXls::gnumericReadsOurValues()
{
    if (!readers::hasSsconvert())
        QSKIP("ssconvert is not installed");
    Workbook b;
    buildSample(b);
    QTemporaryDir dir;
    const QString path = saveTo(dir, b);
    const QString csv = dir.filePath(QStringLiteral("out.csv"));
    // --recalc makes Gnumeric compute the formulas itself, so the CSV shows Gnumeric's results for
    // our formulas rather than the values stored in the file.
    const QString failed = readers::runSsconvert({QStringLiteral("--recalc"), path, csv});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Only the first sheet, Sales, reaches the CSV. Windows line ends are turned into plain
    // newlines so the compare holds whichever ends Gnumeric writes.
    const QString got = QString::fromUtf8(f.readAll()).trimmed().replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QCOMPARE(got, QStringLiteral("1250\n-0.125\n\"Rent ä €\"\nTRUE\n#DIV/0!\n2499.75\nbig\n42"));
}

// Comments, frozen and split panes, row heights and each sheet's protection, as other programs
// read them from our file.
static void buildSheetSettings(Workbook &b)
{
    b.setSheetName(1, QStringLiteral("Plan"));
    b.insertSheets(2, 1);
    b.setNumberRC(2, 2, 5);
    b.setNoteSRC(1, 2, 2, QStringLiteral("Rent rises in May"), QStringLiteral("Ann"));
    b.setNoteSRC(1, 4, 1, QStringLiteral("Ünïcødé → €"));
    // Only row 3 is set, to height 600. xlrd reports it at zero-based row 2 and lists it because
    // its height differs from the default.
    b.setRowHeight(3, 3, 600);
    // The panes are frozen after one column and two rows, with the lower pane scrolled to row 3
    // and column 2. xlrd shows these as zero-based 2 and 1.
    b.setPanes(SheetPanes{.frozen = true, .x = 1, .y = 2, .topRow = 3, .leftCol = 2, .activePane = 0});
    // Only sheet 1 is protected, so Gnumeric's XML should hold exactly one sheet marked
    // Protected="1".
    b.setEnableProtection(true);
    b.setSheet(2);
    // Sheet 2 gets split panes that are not frozen, at x 2400 and y 1200, scrolled to row 10 and
    // column 4. xlrd reports these as 2400, 1200, 9 and 3.
    b.setPanes(SheetPanes{.x = 2400, .y = 1200, .topRow = 10, .leftCol = 4, .activePane = 0});
    b.setSheet(1);
}

void TestSheetXls::otherProgramsReadCommentsPanesHeights()
{
    Workbook b;
    buildSheetSettings(b);
    QTemporaryDir dir;
    const QString path = saveTo(dir, b);
    // Each reader runs only when it is installed. With neither present the test saves the file and
    // passes without a check.
    if (hasPythonModule("xlrd")) {
        const QString out = runPython(QStringLiteral(R"(
import sys, xlrd
bk = xlrd.open_workbook(sys.argv[1], formatting_info=True)
for sh in bk.sheets():
    print('sheet', sh.name, 'frozen', sh.panes_are_frozen, sh.vert_split_pos, sh.horz_split_pos,
          sh.horz_split_first_visible, sh.vert_split_first_visible)
    for (r, c), n in sorted(sh.cell_note_map.items()):
        print('note', r, c, repr(n.text), repr(n.author))
    for r in sorted(sh.rowinfo_map):
        if sh.rowinfo_map[r].height_mismatch: print('row', r, sh.rowinfo_map[r].height)
)"),
                                      {path});
        // Positions are zero-based. The note set at B2 reads as "1 1" and the one at A4 as "3 0".
        // The second note has no author and prints ''. The frozen line gives a split of 1 column
        // by 2 rows, with first visible row 2 and column 1 taken from topRow 3 and leftCol 2.
        const QStringList want = {
            QStringLiteral("sheet Plan frozen 1 1 2 2 1"),         QStringLiteral("note 1 1 'Rent rises in May' 'Ann'"),
            QStringLiteral("note 3 0 'Ünïcødé → €' ''"),           QStringLiteral("row 2 600"),
            QStringLiteral("sheet Sheet2 frozen 0 2400 1200 9 3"),
        };
        QCOMPARE(out.trimmed().split(QLatin1Char('\n')), want);
    }
    if (readers::hasSsconvert()) {
        // Gnumeric's own file says which sheets are protected and what the comments say.
        QString xml;
        // gnumericXml puts Gnumeric's own file text into xml. An empty return means success, as
        // the check below assumes.
        const QString failed = readers::gnumericXml(path, &xml);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QVERIFY2(xml.contains(QLatin1String("Text=\"Rent rises in May\"")), qPrintable(xml.left(2000)));
        const QRegularExpression protectedSheet(QStringLiteral("<gnm:Sheet [^>]*Protected=\"1\""));
        // The count of sheet elements carrying Protected="1" must be exactly one, which confirms
        // that sheet 2's protection stayed off.
        QCOMPARE(xml.count(protectedSheet), 1);
    }
}

// Each row is a builder run on a fresh Workbook in roundTrip. Its result is saved, read back and
// compared through describe.
void TestSheetXls::roundTrip_data()
{
    QTest::addColumn<BookBuilder>("build");
    QTest::newRow("values") << BookBuilder([](Workbook &b) {
        // The near-extremes of the double range and a nine-digit integer test that numbers come
        // back with the same text.
        b.setNumberRC(1, 1, 1e300);
        b.setNumberRC(1, 2, -3.25e-300);
        b.setNumberRC(1, 3, 123456789);
        b.setTextRC(2, 1, QStringLiteral("Ωmega ☃ text"));
        b.setEntryRC(3, 1, QStringLiteral("FALSE"));
        // "FALSE" and "#N/A" go in as typed entries, the way a user would key them, rather than as
        // text.
        b.setEntryRC(3, 2, QStringLiteral("#N/A"));
        // Text at row 40, column 200 widens the used range, so describe walks out to that column
        // on every row.
        b.setTextRC(40, 200, QStringLiteral("far"));
    });
    QTest::newRow("long strings") << BookBuilder([](Workbook &b) {
        // Lengths run from 3,500 characters plus the number (i = 1) up to 9,000 plus the number (i
        // = 12). Odd i uses 'x' and even i uses '€', so runs of several thousand narrow and wide
        // characters are both saved.
        for (int i = 1; i <= 12; ++i)
            b.setTextRC(i, 1, QString(3000 + i * 500, QChar(i % 2 ? u'x' : u'€')) + QString::number(i));
        // 3,000 short, distinct strings in column B give the file's string table many entries as
        // well as long ones.
        for (int i = 1; i <= 3000; ++i)
            b.setTextRC(i, 2, QStringLiteral("item %1").arg(i));
    });
    QTest::newRow("formulas") << BookBuilder([](Workbook &b) {
        b.insertSheets(2, 1);
        b.setSheetName(2, QStringLiteral("Two words"));
        b.setNumberSRC(2, 1, 1, 7);
        b.setNumberRC(1, 1, 3);
        b.setDefinedName(QStringLiteral("Rate"), QStringLiteral("Sheet1!$A$1"));
        // Each formula goes to column C from row 2 down. "Undefined" names nothing defined.
        // "#DIV/0!" is a literal error. NOW() and TODAY() are each subtracted from themselves so
        // the result does not depend on the clock.
        const QStringList formulas = {
            QStringLiteral("A1+2*3-4/5^2&\"x\""),
            QStringLiteral("-A1%+(+A1)"),
            QStringLiteral("IF(A1<>3,TRUE,FALSE)"),
            QStringLiteral("SUM($A$1:A$1,'Two words'!A1:$B2)"),
            QStringLiteral("ROUND(A1/7,2)>=0.4"),
            QStringLiteral("Rate*2"),
            QStringLiteral("Undefined+1"),
            QStringLiteral("#DIV/0!"),
            QStringLiteral("CONCATENATE(\"a\",LEFT(\"bcd\"),MID(\"xyz\",2,1))"),
            QStringLiteral("PMT(0.05/12,60,-20000)"),
            QStringLiteral("VLOOKUP(3,A1:B2,2,FALSE)"),
            QStringLiteral("NOW()-NOW()+TODAY()-TODAY()"),
            QStringLiteral("A1<=3"),
            QStringLiteral("COUNTIF(A1:A9,\">1\")"),
            QStringLiteral("65536+0.5"),
            QStringLiteral("A1*1000000+A1*0.0001-1E+20/A1+123456789012*1E-15"),
        };
        for (int i = 0; i < formulas.size(); ++i)
            b.setFormulaRC(i + 2, 3, formulas[i]);
    });
    QTest::newRow("formats") << BookBuilder([](Workbook &b) {
        // Every field but mergeCells is set, so a field the file drops or changes shows in
        // describe's format text.
        CellFormat f;
        f.fontName = QStringLiteral("Courier New");
        f.fontSize = 280;
        f.fontBold = f.fontItalic = f.fontUnderline = f.fontStrikeout = true;
        f.fontColor = 0x123456;
        f.alignHorizontal = AlignCenterAcross;
        f.alignVertical = VAlignTop;
        f.wordWrap = true;
        f.orientation = 45;
        f.numberFormat = QStringLiteral("0.000%");
        f.border[BorderTop] = BorderDouble;
        f.borderColor[BorderTop] = 0x0000FF;
        f.border[BorderLeft] = BorderHair;
        f.borderColor[BorderLeft] = 0xABCDEF;
        f.border[BorderBottom] = BorderThick;
        f.border[BorderRight] = BorderDotted;
        f.pattern = 3;
        f.patternFG = 0x00FF00;
        f.patternBG = 0x654321;
        f.protectionLocked = false;
        f.protectionHidden = true;
        // Range{2, 2, 3, 3} is B2:C3 on sheet 1, given as first row, first column, last row, last
        // column.
        b.setCellFormatRange(1, Range{2, 2, 3, 3}, f);
        // The orientations 45, -30 and 255 are each tried, on B2:C3, A5 and row 6.
        f.orientation = -30;
        f.pattern = PatternSolid;
        b.setCellFormatRange(1, Range{5, 1, 5, 1}, f);
        f.orientation = 255;
        // Row 6 across every column and column G down every row take whole-row and whole-column
        // formats. The values placed at C6 and G7 sit inside them.
        b.setCellFormatRange(1, Range{6, 1, 6, kMaxCols}, f);
        f.fontColor = 0xFF0000;
        b.setCellFormatRange(1, Range{1, 7, kMaxRows, 7}, f);
        b.setNumberRC(6, 3, 2);
        b.setNumberRC(7, 7, 3);
    });
    QTest::newRow("rows and columns") << BookBuilder([](Workbook &b) {
        // Rows 2 to 3 get height 600. Columns 2 to 4 get width 5000, and column 6 gets a narrow
        // 100.
        b.setRowHeight(2, 3, 600);
        b.setColWidth(2, 4, 5000);
        b.setColWidth(6, 6, 100);
        b.setRowHidden(5, 6, true);
        b.setColHidden(8, 8, true);
        b.setNumberRC(2, 2, 1);
        // Each merge comes from setting mergeCells on the selection's format: A10:C12 first, then
        // the one-row D14:I14.
        b.setSelection(10, 1, 12, 3);
        CellFormat f = b.getCellFormat();
        f.mergeCells = true;
        b.setCellFormat(f);
        b.setSelection(14, 4, 14, 9);
        b.setCellFormat(f);
    });
    QTest::newRow("page setup") << BookBuilder([](Workbook &b) {
        PageSetup p;
        p.landscape = true;
        p.fitToPage = true;
        p.scale = 85;
        p.fitPagesWide = 2;
        p.fitPagesTall = 3;
        p.marginLeft = 0.5;
        p.marginRight = 0.25;
        p.marginTop = 1.5;
        p.marginBottom = 2;
        p.centerHorizontally = p.centerVertically = p.printRowColHeadings = true;
        b.setPageSetup(p);
        b.setPrintGridLines(true);
        // The header codes such as &L, &R and &P are kept as text. Sheet 2 gets its own print
        // area, written without dollar signs, so each sheet's area is checked on its own.
        b.setPrintHeader(QStringLiteral("&LBusiness plan&RPage &P"));
        b.setPrintFooter(QStringLiteral("Footer ü"));
        b.setPrintArea(QStringLiteral("$A$1:$F$30"));
        // Page breaks come at rows 20 and 35 and at column 5, all within the 40 rows and columns
        // describe lists.
        b.addRowPageBreak(20);
        b.addRowPageBreak(35);
        b.addColPageBreak(5);
        b.insertSheets(2, 1);
        b.setSheet(2);
        b.setPrintArea(QStringLiteral("B2:C3"));
    });
    QTest::newRow("window and calculation") << BookBuilder([](Workbook &b) {
        // There are three sheets. Sheet 2 is made current and sheet 1 deselected, so the selection
        // flags and the active sheet are no longer the defaults.
        b.insertSheets(2, 2);
        b.setSheet(2);
        b.setSheetSelected(1, false);
        b.setActiveCell(5, 6);
        b.setSelection(QStringLiteral("C3:E9"));
        b.setShowGridLines(false);
        b.setShowRowHeading(false);
        b.setShowColHeading(false);
        b.setShowFormulas(true);
        b.setViewScale(150);
        b.setAutoRecalc(false);
        // Iteration is on with at most 50 steps and a change limit of 0.01. These fill describe's
        // iterationMax and iterationMaxChange.
        b.setIteration(true, 50, 0.01);
        b.setEnableProtection(true);
    });
    // Comments (short, wide, longer than a record, shown), panes frozen and split, and each
    // sheet's own protection: the third sheet, left open, stays open.
    QTest::newRow("comments, panes, protection") << BookBuilder([](Workbook &b) {
        b.insertSheets(2, 2);
        b.setNumberRC(2, 2, 5);
        b.setNoteSRC(1, 2, 2, QStringLiteral("Rent rises in May"), QStringLiteral("Ann"));
        // Column 256 is the highest column the file's 0..255 column field holds, so this note sits
        // on the sheet's right edge.
        b.setNoteSRC(1, 1, 256, QStringLiteral("Ünïcødé → €"));
        // 9,003 characters, 9,000 of them 'ж' followed by "end", at the last row the sheet holds.
        // Any cut in the text loses its end and shows in describe.
        b.setNoteSRC(1, kMaxRows, 1, QString(9000, QChar(u'ж')) + QStringLiteral("end"), QStringLiteral("Bo"));
        b.setNoteSRC(2, 3, 3, QStringLiteral("x"));
        b.setSheet(2);
        b.setPanes(SheetPanes{.frozen = true, .x = 1, .y = 2, .topRow = 3, .leftCol = 2, .activePane = 0});
        b.setEnableProtection(true);
        b.setSheet(1);
        b.setEnableProtection(true);
        b.setSheet(3);
        // This pane uses activePane 2 where the other sheets use 0.
        b.setPanes(SheetPanes{.x = 2400, .y = 1200, .topRow = 10, .leftCol = 4, .activePane = 2});
    });
}

void TestSheetXls::roundTrip()
{
    QFETCH(BookBuilder, build);
    Workbook a;
    build(a);
    Workbook b;
    // b starts empty. checkXls is given both books and describe, the one-line-per-fact listing
    // above.
    roundtrip::checkXls(a, b, describe);
}

// Builds one Area token from its two corners and the absolute and whole-row or whole-column flags,
// with nothing else set.
static Token areaToken(int r1, int c1, int r2, int c2, quint8 flags)
{
    Token t;
    t.kind = Token::Area;
    t.row1 = r1;
    t.col1 = c1;
    t.row2 = r2;
    t.col2 = c2;
    t.flags = flags;
    return t;
}

void TestSheetXls::wholeRowsAndColumns()
{
    // Only the four lookup functions are given, each returning 0 or an empty string, and the other
    // four entries are null. The area tokens below refer to no sheet or name.
    const XlsFormulaContext ctx{[](int) { return 0; },
                                [](const QString &, int) { return 0; },
                                [](int) { return 0; },
                                [](int, int *) { return QString(); },
                                nullptr,
                                nullptr,
                                nullptr,
                                nullptr};
    // The four cases are columns A:B whole, column C whole and absolute, rows 3:4 whole with the
    // first row absolute, and an ordinary B2:E9 with only the second row absolute.
    const Token cases[] = {
        areaToken(1, 1, kMaxRows, 2, Token::WholeColumns),
        areaToken(1, 3, kMaxRows, 3, Token::WholeColumns | Token::ColAbs1 | Token::ColAbs2),
        areaToken(3, 1, 4, kMaxCols, Token::WholeRows | Token::RowAbs1),
        areaToken(2, 2, 9, 5, Token::RowAbs2),
    };
    for (const Token &t : cases) {
        Formula f;
        f.code.push_back(t);
        QByteArray code;
        // The false argument here is inName. Name formulas, as in tokenClassesAsExcelWrites, pass
        // true.
        QVERIFY(encodeXlsFormula(f, ctx, false, &code));
        // The file's own bounds: rows 0..65535 and columns 0..255.
        if (t.flags & Token::WholeColumns)
            QCOMPARE(qFromLittleEndian<quint16>(code.constData() + 3), quint16(65535));
        // For whole rows, the low byte of the last column at offset 7 must be 255, the file's last
        // column, whatever kMaxCols the book uses.
        if (t.flags & Token::WholeRows)
            QCOMPARE(quint8(code[7]), quint8(255));
        QString why;
        // The formula is decoded at base cell 1,1. The corners must come back as kMaxRows and
        // kMaxCols from the file's 65535 and 255, with the flags unchanged.
        const FormulaPtr back = decodeXlsFormula(code, ctx, 1, 1, &why);
        QVERIFY2(back, qPrintable(why));
        QCOMPARE(back->code.size(), size_t(1));
        const Token &u = back->code[0];
        QCOMPARE(u.kind, Token::Area);
        QCOMPARE(u.flags, t.flags);
        QCOMPARE(Range({u.row1, u.col1, u.row2, u.col2}), Range({t.row1, t.col1, t.row2, t.col2}));
    }
}

// What the records cannot hold (drawing objects, charts, IFERROR, functions the format does not
// number) comes back from our own file as it was; the warnings name what other programs miss.
void TestSheetXls::objectsAndFormulasKept_data()
{
    QTest::addColumn<BookBuilder>("build");
    QTest::addColumn<QStringList>("formulas");     // A1, A2, ... after the round trip
    QTest::addColumn<QStringList>("objects");      // type and position of each object
    QTest::addColumn<QStringList>("warningsWith"); // one piece of each warning
    QTest::newRow("rectangle and chart") << BookBuilder([](Workbook &b) {
        b.setNumberRC(1, 1, 5);
        // objCreate returns an id that object() looks up. The copy gets its series and is written
        // back with setObject.
        b.objCreate(ObjRectangle, 1.5, 2.25, 3, 4);
        DrawingObject chart = b.object(b.objCreate(ObjChart, 2, 6, 5, 12));
        chart.chartSeries = QStringList{QStringLiteral("Sheet1!A1:A3")};
        b.setObject(chart);
    }) << QStringList{QStringLiteral("5")}
                                         << QStringList{QStringLiteral("2 1.5 2.25 3 4"),
                                                        QStringLiteral("5 2 6 5 12 Sheet1!A1:A3")}
                                         << QStringList{QStringLiteral("2 drawing object(s)")};
    // IFERROR needs no warning: both formulas must come back as written, and A3's 4 must come back
    // as a value.
    QTest::newRow("IFERROR") << BookBuilder([](Workbook &b) {
        b.setFormulaRC(1, 1, QStringLiteral("IFERROR(1/0,\"none\")"));
        b.setFormulaRC(2, 1, QStringLiteral("IFERROR(A3*2,-1)+IFERROR(A1,0)"));
        b.setNumberRC(3, 1, 4);
    })
                             << QStringList{QStringLiteral("=IFERROR(1/0,\"none\")"),
                                            QStringLiteral("=IFERROR(A3*2,-1)+IFERROR(A1,0)"), QStringLiteral("4")}
                             << QStringList() << QStringList();
    QTest::newRow("function called by name") << BookBuilder([](Workbook &b) {
        b.setFormulaRC(1, 1, QStringLiteral("EDATE(A2,1)+1"));
        b.setNumberRC(2, 1, 46000);
    }) << QStringList{QStringLiteral("=EDATE(A2,1)+1"), QStringLiteral("46000")}
                                             << QStringList() << QStringList();
    // The two cells refer to each other. The loop is kept as two formulas with no warning on save.
    QTest::newRow("circle") << BookBuilder([](Workbook &b) {
        b.setFormulaRC(1, 1, QStringLiteral("A2+1"));
        b.setFormulaRC(2, 1, QStringLiteral("A1+1"));
    }) << QStringList{QStringLiteral("=A2+1"), QStringLiteral("=A1+1")}
                            << QStringList() << QStringList();
}

// Sheet 1's formula text, with its '=', for a formula cell, otherwise the cell's shown text.
static QString formulaOrValue(const Workbook &b, int r, int c)
{
    return b.isFormulaSRC(1, r, c) ? b.formulaSRC(1, r, c) : b.textSRC(1, r, c);
}

void TestSheetXls::objectsAndFormulasKept()
{
    QFETCH(BookBuilder, build);
    QFETCH(QStringList, formulas);
    QFETCH(QStringList, objects);
    QFETCH(QStringList, warningsWith);
    Workbook a;
    build(a);
    QStringList warnings;
    // save collects warnings in order. Each expected piece must appear in the warning at the same
    // position, and the counts must match.
    const QByteArray file = XlsFile::save(a, &warnings);
    QCOMPARE(warnings.size(), warningsWith.size());
    for (qsizetype i = 0; i < warnings.size(); ++i)
        QVERIFY2(warnings[i].contains(warningsWith[i]), qPrintable(warnings[i]));
    Workbook b;
    QStringList readWarnings;
    XlsFile::load(b, file, &readWarnings);
    // Reading our own file may add at most one warning. Its text is not checked.
    QVERIFY2(readWarnings.size() <= 1, qPrintable(readWarnings.join(QLatin1Char('\n'))));
    // Each row checks the formula, or the value, against the expected list, and checks that the
    // shown text equals the original book's. Results survive as well as formulas.
    for (int r = 1; r <= formulas.size(); ++r) {
        QCOMPARE(formulaOrValue(b, r, 1), formulas[r - 1]);
        QCOMPARE(b.textSRC(1, r, 1), a.textSRC(1, r, 1));
    }
    const SheetData &sd = b.sheetAt(1);
    QStringList got;
    for (const DrawingObject &d : sd.objects)
        got << (QStringList{QString::number(d.type), QString::number(d.x1), QString::number(d.y1),
                            QString::number(d.x2), QString::number(d.y2)} +
                d.chartSeries)
                   .join(QLatin1Char(' '));
    QCOMPARE(got, objects);
    // leavesOutObjects must be true exactly for the rows that expect objects back.
    QCOMPARE(XlsFile::leavesOutObjects(b), !objects.isEmpty());
}

// The same file in xlrd and Gnumeric: the records alone make a whole book, IFERROR is a formula
// Gnumeric reads, a cell in a circle holds 0, and no half character is written.
void TestSheetXls::otherProgramsReadKeptFile()
{
    Workbook b;
    b.setFormulaRC(1, 1, QStringLiteral("IFERROR(1/0,\"none\")"));
    b.setFormulaRC(2, 1, QStringLiteral("A3+1"));
    b.setFormulaRC(3, 1, QStringLiteral("A2+1"));
    // 0xD83C is a lone high surrogate, half of a character beyond the BMP. xlrd is expected to
    // show U+FFFD in its place in row 3.
    b.setTextRC(4, 1, QStringLiteral("half ") + QChar(0xD83C) + QStringLiteral(" end"));
    // xlrd counts a formula's text result in code points where the format counts UTF-16 units
    // (it refuses Gnumeric's files alike), so whole characters beyond the BMP go in a constant.
    b.setTextRC(5, 1, QStringLiteral("Caf\u00e9 \U0001F370|\U0001F370"));
    b.objCreate(ObjRectangle, 2, 2, 4, 4);
    // Checked before saving: IFERROR gives "none" and the two-cell loop shows #CIRC!. xlrd is
    // later expected to read those loop cells as the number 0.0.
    QCOMPARE(b.textRC(1, 1), QStringLiteral("none"));
    QCOMPARE(b.textRC(2, 1), QStringLiteral("#CIRC!"));
    QTemporaryDir dir;
    const QString path = saveTo(dir, b);
    if (hasPythonModule("xlrd")) {
        const QString out = runPython(QStringLiteral(R"(
import sys, xlrd
sh = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
for r in range(sh.nrows):
    print(r, sh.cell(r, 0).ctype, repr(sh.cell(r, 0).value))
)"),
                                      {path});
        // runPython's output starts with "python failed" when the script does not run through.
        // That prefix is shown in the failure message.
        QVERIFY2(!out.startsWith(QLatin1String("python failed")), qPrintable(out));
        QCOMPARE(out.trimmed().split(QLatin1Char('\n')),
                 QStringList({QStringLiteral("0 1 'none'"), QStringLiteral("1 2 0.0"), QStringLiteral("2 2 0.0"),
                              QStringLiteral("3 1 'half \uFFFD end'"),
                              QStringLiteral("4 1 'Caf\u00e9 \U0001F370|\U0001F370'")}));
    }
    if (!readers::hasSsconvert())
        QSKIP("ssconvert is not installed");
    QString got;
    const QString failed = readers::gnumericXml(path, &got);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    // Gnumeric writes function names in lower case.
    QVERIFY2(got.contains(QLatin1String("=IF(ISERROR(1/0),&quot;none&quot;,1/0)"), Qt::CaseInsensitive),
             qPrintable(got.left(3000)));
}

void TestSheetXls::xlwtFileLoads()
{
    // The test needs Python's xlwt module to write the file that is then read.
    if (!hasPythonModule("xlwt"))
        QSKIP("python3-xlwt is not installed");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w.xls"));
    // xlwt has no call for defined names: the name record is put in by hand.
    const QString out = runPython(QStringLiteral(R"(
import sys, struct, xlwt
from xlwt import BIFFRecords, ExcelFormula
wb = xlwt.Workbook()
d = wb.add_sheet('Data')
c = wb.add_sheet('Calc')
bold = xlwt.easyxf('font: bold on; align: horiz center', num_format_str='0.00')
d.write(0, 0, 10)
d.write(1, 0, 20.5, bold)
d.write(2, 0, 'text \u00fc')
d.write(0, 1, xlwt.Formula('A1*2'))
d.write(1, 1, xlwt.Formula('SUM(A1:A2)'))
d.write(2, 1, True)
d.write_merge(4, 5, 0, 2, 'merged')
d.col(0).width = 5000
d.row(3).height_mismatch = True
d.row(3).height = 600
c.write(0, 0, xlwt.Formula('Data!A1+Data!A2'))
c.write(1, 0, xlwt.Formula('IF(Data!A1>5,"big","small")'))
c.write(2, 0, xlwt.Formula('ROUND(Data!B2/3,1)'))
c.write(3, 0, 123456789)
c.write(4, 0, -4)
f = ExcelFormula.Formula('Data!$A$1:$A$2')
wb.add_sheet_reference(f)
class Name(BIFFRecords.BiffRecord):
    _REC_ID = 0x0018
    def __init__(self, name, rpn):
        self._rec_data = struct.pack('<HBBHHHBBBBB', 0, 0, len(name), len(rpn), 0, 0, 0, 0, 0, 0, 0) + name.encode('latin-1') + rpn
orig = wb._Workbook__all_links_rec
wb._Workbook__all_links_rec = lambda: orig() + Name('Inputs', f.rpn()[2:]).get()
wb.save(sys.argv[1])
print('ok')
)"),
                                  {path});
    // Any output other than "ok" means the script stopped before printing it, so no file is read.
    QCOMPARE(out.trimmed(), QStringLiteral("ok"));
    Workbook b;
    int type = 0;
    // read detects the file kind and reports it through type. The xlwt file must be taken as Excel
    // 97.
    b.read(path, &type);
    QCOMPARE(type, int(FileExcel97));
    QCOMPARE(b.numSheets(), 2);
    QCOMPARE(b.sheetName(1), QStringLiteral("Data"));
    QCOMPARE(b.sheetName(2), QStringLiteral("Calc"));
    // After recalc the values come from our own evaluation of the formulas xlwt wrote.
    b.recalc();
    QCOMPARE(b.numberSRC(1, 1, 1), 10.0);
    QCOMPARE(b.numberSRC(1, 2, 1), 20.5);
    QCOMPARE(b.textSRC(1, 3, 1), QStringLiteral("text ü"));
    QCOMPARE(b.formulaSRC(1, 1, 2), QStringLiteral("=A1*2"));
    QCOMPARE(b.numberSRC(1, 1, 2), 20.0);
    // B2 is SUM(A1:A2) = 10 + 20.5 = 30.5.
    QCOMPARE(b.numberSRC(1, 2, 2), 30.5);
    QCOMPARE(b.typeSRC(1, 3, 2), int(TypeBool));
    QCOMPARE(b.formulaSRC(2, 1, 1), QStringLiteral("=Data!A1+Data!A2"));
    QCOMPARE(b.numberSRC(2, 1, 1), 30.5);
    QCOMPARE(b.textSRC(2, 2, 1), QStringLiteral("big"));
    // Data!B2 / 3 = 30.5 / 3 ≈ 10.1667, which rounds to 10.2 at one place.
    QCOMPARE(b.numberSRC(2, 3, 1), 10.2);
    QCOMPARE(b.numberSRC(2, 4, 1), 123456789.0);
    QCOMPARE(b.numberSRC(2, 5, 1), -4.0);
    QCOMPARE(b.definedNames(), QStringList{QStringLiteral("Inputs")});
    // The hand-made NAME record reads back as "Inputs", its formula with a leading '=' and the
    // sheet reference xlwt built for Data!$A$1:$A$2.
    QCOMPARE(b.definedName(QStringLiteral("Inputs")), QStringLiteral("=Data!$A$1:$A$2"));
    const CellFormat f = b.cellFormatSRC(1, 2, 1);
    QVERIFY(f.fontBold);
    QCOMPARE(f.alignHorizontal, int(AlignCenter));
    QCOMPARE(f.numberFormat, QStringLiteral("0.00"));
    // formattedTextSRC applies "0.00" to 20.5, giving "20.50". A1 stays plain, without bold.
    QCOMPARE(b.formattedTextSRC(1, 2, 1), QStringLiteral("20.50"));
    QVERIFY(!b.cellFormatSRC(1, 1, 1).fontBold);
    QCOMPARE(b.mergedRanges(1).size(), size_t(1));
    // xlwt's zero-based rows 4 to 5 and columns 0 to 2 become the one-based Range 5,1 to 6,3.
    // Column 0's width and row 3's height come back at column 1 and row 4.
    QCOMPARE(b.mergedRanges(1)[0], Range({5, 1, 6, 3}));
    QCOMPARE(b.sheetAt(1).colWidth(1), 5000);
    QCOMPARE(b.sheetAt(1).rowHeight(4), 600);
}

// A little record writer for files as other programs write them.
static QByteArray rec(int id, const QByteArray &body)
{
    // Each record is a 16-bit id, a 16-bit body length, then the body, all little-endian through
    // ByteWriter.
    xls::ByteWriter w;
    w.u16(id);
    w.u16(int(body.size()));
    w.bytes(body);
    return w.data;
}

static QByteArray bof(int type)
{
    // The 16-byte body holds the 0x0600 version word, the substream type and twelve zero bytes.
    // With its header, each bof() is 20 bytes, which the "sheet offset beyond the stream" row
    // relies on.
    xls::ByteWriter w;
    w.u16(0x0600);
    w.u16(type);
    w.u32(0);
    w.u32(0);
    w.u32(0);
    return rec(xls::RecBof, w.data);
}

// A workbook stream of one sheet "S" whose records are given.
static QByteArray bookOf(const QByteArray &sheetRecords, const QByteArray &globals = QByteArray())
{
    // The globals open with bof(5) and the sheet with bof(0x10). The BOUNDSHEET body is a 32-bit
    // stream offset, two zero bytes and the name "S".
    QByteArray g = bof(5) + globals;
    xls::ByteWriter bs;
    bs.u32(0);
    bs.u8(0);
    bs.u8(0);
    bs.text(QStringLiteral("S"), true);
    // The offset is written as 0 first and patched afterwards. offsetAt skips BOUNDSHEET's 4-byte
    // header, and once EOF is appended, g.size() is exactly where the sheet's BOF begins. With no
    // globals this is bof 20 bytes, so the offset field is at 24.
    const qsizetype offsetAt = g.size() + 4;
    g += rec(xls::RecBoundSheet, bs.data) + rec(xls::RecEof, {});
    qToLittleEndian(quint32(g.size()), g.data() + offsetAt);
    return g + bof(0x10) + sheetRecords + rec(xls::RecEof, {});
}

// Zero-based row, zero-based column and format index, 16 bits each. This is the start of every
// cell record built here.
static QByteArray cellHead(int r, int c, int xf = 0)
{
    xls::ByteWriter w;
    w.u16(r);
    w.u16(c);
    w.u16(xf);
    return w.data;
}

static QByteArray formulaRec(int r, int c, const QByteArray &code, double stored = 0)
{
    // The FORMULA body is the cell head, the stored result as a double, a zero 16-bit word, a zero
    // 32-bit word, the token length and the tokens. The double starts 6 bytes into the body, 10
    // into the record.
    xls::ByteWriter w;
    w.bytes(cellHead(r, c));
    w.f64(stored);
    w.u16(0);
    w.u32(0);
    w.u16(int(code.size()));
    w.bytes(code);
    return rec(xls::RecFormula, w.data);
}

// Another program's book may hold far more names than anyone types; we read as many as the
// file can number, and refuse one beyond that saying so.
void TestSheetXls::otherProgramsManyNames_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("refusal"); // empty when the book loads
    // 6,000 and 65,535 names must load whole. 65,536 is refused with exactly the text given.
    QTest::newRow("6,000") << 6000 << QString();
    QTest::newRow("at the limit") << kFileNames << QString();
    QTest::newRow("beyond") << kFileNames + 1
                            << QStringLiteral("The file holds more than 65,535 names; an Excel 97 workbook numbers at "
                                              "most 65,535");
}

void TestSheetXls::otherProgramsManyNames()
{
    QFETCH(int, count);
    QFETCH(QString, refusal);
    if (!hasPythonModule("xlwt"))
        QSKIP("python3-xlwt is not installed");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("names.xls"));
    // The script appends count NAME records after xlwt's own link records. Each name_i refers to
    // Data!$A$1, which holds 7.
    const QString out = runPython(QStringLiteral(R"(
import sys, struct, xlwt
from xlwt import BIFFRecords, ExcelFormula
wb = xlwt.Workbook()
s = wb.add_sheet('Data')
s.write(0, 0, 7)
f = ExcelFormula.Formula('Data!$A$1')
wb.add_sheet_reference(f)
rpn = f.rpn()[2:]
class Name(BIFFRecords.BiffRecord):
    _REC_ID = 0x0018
    def __init__(self, name):
        self._rec_data = struct.pack('<HBBHHHBBBBB', 0, 0, len(name), len(rpn), 0, 0, 0, 0, 0, 0, 0) + name.encode('latin-1') + rpn
orig = wb._Workbook__all_links_rec
wb._Workbook__all_links_rec = lambda: orig() + b''.join(Name('name_%d' % i).get() for i in range(int(sys.argv[2])))
wb.save(sys.argv[1])
print('ok')
)"),
                                  {path, QString::number(count)});
    QCOMPARE(out.trimmed(), QStringLiteral("ok"));
    Workbook b;
    // A value put in before reading shows that a refused read leaves the open book as it was.
    b.setTextRC(1, 1, QStringLiteral("kept"));
    try {
        b.read(path);
        // Reaching this line with a refusal expected means the book loaded when it should have
        // been refused.
        QVERIFY2(refusal.isEmpty(), "loaded");
    } catch (const SheetError &e) {
        QCOMPARE(e.text(), refusal);
        QCOMPARE(b.textRC(1, 1), QStringLiteral("kept"));
        return;
    }
    // Every name arrives. The last one, name_(count-1), is used in a formula: 7 * 2 = 14.
    QCOMPARE(b.definedNames().size(), count);
    b.setFormulaRC(1, 2, QStringLiteral("=name_%1*2").arg(count - 1));
    b.recalc();
    QCOMPARE(b.numberRC(1, 2), 14.0);
}

void TestSheetXls::otherWritersRecords()
{
    xls::ByteWriter rk;
    rk.bytes(cellHead(0, 0));
    // An RK value keeps 30 bits shifted left by two. Bit 1 marks an integer and bit 0 a value
    // divided by 100, so 1234 with 0x03 reads as 12.34.
    rk.u32((quint32(-7) << 2) | 0x02); // integer -7
    xls::ByteWriter mulrk;
    // The MULRK starts at zero-based row 4 (row 5) and column 0. Each RK is preceded by a zero
    // format index, and a column word closes the record.
    mulrk.u16(4);
    mulrk.u16(0);
    mulrk.u16(0);
    mulrk.u32((1234u << 2) | 0x03); // 12.34
    mulrk.u16(0);
    mulrk.u32(0x3FF00000); // 1.0 as the top of a double
    mulrk.u16(2);
    // B1:B3 share "A1*2" relative to B1; the formula cells point to their anchor.
    const QByteArray exp = QByteArray::fromHex("010000"
                                               "0100");
    // The shared range is rows 0 to 2 and column 1 to 1, that is B1:B3. A zero byte follows, then
    // a use count of 3 for the three formula cells.
    xls::ByteWriter shr;
    shr.u16(0);
    shr.u16(2);
    shr.u8(1);
    shr.u8(1);
    shr.u8(0);
    shr.u8(3);
    const QByteArray shared = QByteArray::fromHex("2C0000FFC0"
                                                  "1E0200"
                                                  "05"); // tRefN(0,-1) * 2
    shr.u16(int(shared.size()));
    shr.bytes(shared);
    xls::ByteWriter label;
    label.bytes(cellHead(3, 0));
    label.text(QStringLiteral("old label"));
    // The records come in the order other writers use: the shared formula follows the first cell
    // that points to it. A record of unknown id 0x1234 with 10 bytes sits before the LABEL and
    // must be passed over without a warning.
    const QByteArray sheet = rec(xls::RecRk, rk.data) + rec(xls::RecMulRk, mulrk.data) + formulaRec(0, 1, exp) +
                             rec(xls::RecSharedFormula, shr.data) + formulaRec(1, 1, exp) + formulaRec(2, 1, exp) +
                             rec(0x1234, QByteArray(10, 'x')) + rec(xls::RecLabel, label.data);
    Workbook b;
    QStringList warnings;
    // writeStream wraps the bytes as a compound file with one stream named "Workbook", the form
    // XlsFile::load reads.
    XlsFile::load(b, CompoundFile::writeStream(QStringLiteral("Workbook"), bookOf(sheet)), &warnings);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    QCOMPARE(b.numberRC(1, 1), -7.0);
    QCOMPARE(b.numberRC(5, 1), 12.34);
    QCOMPARE(b.numberRC(5, 2), 1.0);
    QCOMPARE(b.formulaRC(1, 2), QStringLiteral("=A1*2"));
    // The shared tokens are relative to each cell, so in B3 the reference one column left is A3.
    // B1 is -7 * 2 = -14.
    QCOMPARE(b.formulaRC(3, 2), QStringLiteral("=A3*2"));
    QCOMPARE(b.numberRC(1, 2), -14.0);
    QCOMPARE(b.textRC(4, 1), QStringLiteral("old label"));
}

void TestSheetXls::unsupportedTokenBecomesError()
{
    // A function of macro sheets (number 150) and an operator missing its operand: the cells keep
    // the values the file holds, without their formulas, and the notice says so cell by cell.
    const QByteArray sheet = formulaRec(0, 0,
                                        QByteArray::fromHex("41"
                                                            "9600"),
                                        42) +
                             formulaRec(1, 0,
                                        QByteArray::fromHex("1E0100"
                                                            "03"),
                                        7) +
                             formulaRec(2, 0, QByteArray::fromHex("1E0300"));
    Workbook b;
    QStringList warnings;
    XlsFile::load(b, CompoundFile::writeStream(QStringLiteral("Workbook"), bookOf(sheet)), &warnings);
    QCOMPARE(warnings.size(), 2);
    QVERIFY2(warnings[0].contains(QLatin1String("A1: the formula could not be read")), qPrintable(warnings[0]));
    QVERIFY2(warnings[1].contains(QLatin1String("keeps the value the file holds")), qPrintable(warnings[1]));
    // The two unreadable cells show their stored results, 42 and 7, and hold no formula. The third
    // cell's tokens are read, so it keeps the formula =3.
    QCOMPARE(b.textRC(1, 1), QStringLiteral("42"));
    QVERIFY(!b.isFormulaSRC(1, 1, 1));
    QCOMPARE(b.textRC(2, 1), QStringLiteral("7"));
    QCOMPARE(b.formulaRC(3, 1), QStringLiteral("=3"));
}

// Excel caches the area of a reference expression in front of it (tMemArea) and puts the cached
// areas after the tokens, in line with the values of array constants: those stay the constants'.
void TestSheetXls::cachedAreasBeforeArrayConstants_data()
{
    // code is the token bytes. extra is what follows them, read in token order by
    // decodeXlsFormula.
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<QString>("formula");
    // tMemAreaV over the 9 bytes of tAreaR A1:A2; SUM; tArrayV; +.
    const QByteArray memSum = QByteArray::fromHex("46"
                                                  "00000000"
                                                  "0900"
                                                  "25"
                                                  "0000"
                                                  "0100"
                                                  "00C0"
                                                  "00C0"
                                                  "22"
                                                  "01"
                                                  "0400");
    const QByteArray array = QByteArray::fromHex("40"
                                                 "00000000000000");
    const QByteArray five = QByteArray::fromHex("00"
                                                "0000"
                                                "01"
                                                "0000000000001440");
    // The array constant's values and the cached area list share the extra bytes, in the order
    // their tokens appear. "array first" reverses both orders, and the decoder must hand each part
    // to its own token.
    QTest::newRow("one cached area") << memSum + array + QByteArray::fromHex("03")
                                     << QByteArray::fromHex("0100"
                                                            "0000010000000000") +
                                            five
                                     << QStringLiteral("SUM(A1:A2)+{5}");
    QTest::newRow("two cached areas") << memSum + array + QByteArray::fromHex("03")
                                      << QByteArray::fromHex("0200"
                                                             "0000000000000000"
                                                             "0100010000000000") +
                                             five
                                      << QStringLiteral("SUM(A1:A2)+{5}");
    QTest::newRow("array first") << array + memSum + QByteArray::fromHex("03")
                                 << five + QByteArray::fromHex("0100"
                                                               "0000010000000000")
                                 << QStringLiteral("{5}+SUM(A1:A2)");
}

void TestSheetXls::cachedAreasBeforeArrayConstants()
{
    QFETCH(QByteArray, code);
    QFETCH(QByteArray, extra);
    QFETCH(QString, formula);
    Workbook b;
    XlsFormulaContext ctx;
    QString why;
    // decodeXlsFormula gets the tokens, a context with no lookups set, the base cell 1,1 and the
    // extra bytes.
    const FormulaPtr f = decodeXlsFormula(code, ctx, 1, 1, &why, extra);
    QVERIFY2(f, qPrintable(why));
    // The formula is printed against the book's sheet names and compared as text.
    QCOMPARE(printFormula(*f, b.sheetNames()), formula);
    // Cached areas cut short are damage, as truncated constants are.
    QVERIFY(!decodeXlsFormula(code, ctx, 1, 1, &why, extra.left(extra.size() - 10)));
}

// A function we lack, numbered by the format or called by name, keeps its formula and the value
// the file holds, with one warning; one we have is computed. The formula is written back as read.
void TestSheetXls::functionsWeLackKeepStoredValue_data()
{
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<bool>("byName"); // the file's book holds the add-in names
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("warning");
    // In the numbered rows the file needs no names. The stored value is what must show when we
    // lack the function.
    QTest::newRow("numbered, any count") << QByteArray::fromHex("1E0100"
                                                                "1E0200"
                                                                "42026701")
                                         << false << 1.0 << "=HYPERLINK(1,2)"
                                         << "1"
                                         << "using HYPERLINK were kept";
    QTest::newRow("numbered, fixed count") << QByteArray::fromHex("1E0300"
                                                                  "13"
                                                                  "416801")
                                           << false << -1.0 << "=PHONETIC(-3)"
                                           << "-1"
                                           << "using PHONETIC were kept";
    // IPMT is ours: the stored value is 0 but the cell shows -100, so the result is computed
    // rather than taken from the file.
    QTest::newRow("numbered, ours") << QByteArray::fromHex("1F9A9999999999B93F"
                                                           "1E0100"
                                                           "1E0300"
                                                           "1EE803"
                                                           "4204A700")
                                    << false << 0.0 << "=IPMT(0.1,1,3,1000)"
                                    << "-100" << QString();
    // IFERROR is called by name, stored 0 and shown 7. 1/0 is an error, so the fallback 7 is
    // computed, and no warning is given.
    QTest::newRow("by name, ours") << QByteArray::fromHex("5900000100"
                                                          "0000"
                                                          "1E0100"
                                                          "1E0000"
                                                          "06"
                                                          "1E0700"
                                                          "4203FF00")
                                   << true << 0.0 << "=IFERROR(1/0,7)"
                                   << "7" << QString();
    // EDATE is called by name and we lack it, so the stored 46031 shows and exactly one warning
    // names it.
    QTest::newRow("by name, lacked") << QByteArray::fromHex("5900000200"
                                                            "0000"
                                                            "1EB0B3"
                                                            "1E0100"
                                                            "4203FF00")
                                     << true << 46031.0 << "=EDATE(46000,1)"
                                     << "46031"
                                     << "using EDATE were kept";
}

void TestSheetXls::functionsWeLackKeepStoredValue()
{
    QFETCH(QByteArray, code);
    QFETCH(bool, byName);
    QFETCH(double, stored);
    QFETCH(QString, formula);
    QFETCH(QString, shown);
    QFETCH(QString, warning);
    QByteArray globals;
    // The by-name rows get a SUPBOOK record, one EXTERNNAME each for "_xlfn.IFERROR" and "EDATE",
    // and an EXTERNSHEET record, so their tokens have names to refer to.
    if (byName) {
        xls::ByteWriter sup, ext;
        sup.u16(1);
        sup.u16(0x3A01);
        globals += rec(xls::RecSupBook, sup.data);
        for (const QString &n : {QStringLiteral("_xlfn.IFERROR"), QStringLiteral("EDATE")}) {
            xls::ByteWriter en;
            en.u16(0);
            en.u32(0);
            en.text(n, true);
            en.u16(2);
            en.u8(0x1C);
            en.u8(0x17);
            globals += rec(xls::RecExternName, en.data);
        }
        ext.u16(1);
        ext.u16(0);
        ext.u16(0xFFFE);
        ext.u16(0xFFFE);
        globals += rec(xls::RecExternSheet, ext.data);
    }
    QByteArray cell = formulaRec(0, 0, code);
    // The stored result is patched in after building. A 4-byte record header plus the 6-byte cell
    // head put the double at offset 10.
    qToLittleEndian(stored, cell.data() + 4 + 6);
    Workbook b;
    QStringList warnings;
    XlsFile::load(b, CompoundFile::writeStream(QStringLiteral("Workbook"), bookOf(cell, globals)), &warnings);
    // Exactly one warning when the row names one, otherwise none at all.
    QCOMPARE(warnings.size(), warning.isEmpty() ? 0 : 1);
    if (!warning.isEmpty())
        QVERIFY2(warnings[0].contains(warning), qPrintable(warnings[0]));
    QCOMPARE(b.formulaRC(1, 1), formula);
    QCOMPARE(b.textRC(1, 1), shown);
    // recalc must leave the shown text as it was. A lacked function keeps its stored value, and
    // one we have gives the same result again.
    b.recalc();
    QCOMPARE(b.textRC(1, 1), shown);
    // The byte-for-byte re-encode is checked only for the numbered rows, using a context whose
    // lookups all return 0.
    if (!byName) {
        const XlsFormulaContext ctx{[](int) { return 0; },
                                    [](const QString &, int) { return 0; },
                                    [](int) { return 0; },
                                    [](int, int *) { return QString(); },
                                    nullptr,
                                    nullptr,
                                    nullptr,
                                    nullptr};
        QString why;
        const FormulaPtr f = decodeXlsFormula(code, ctx, 1, 1, &why);
        QVERIFY2(f, qPrintable(why));
        QByteArray again;
        QVERIFY(encodeXlsFormula(*f, ctx, false, &again));
        QCOMPARE(again.toHex(), code.toHex());
    }
    // Our own file of it says the same, in its records alone.
    Workbook c;
    // The warnings list is reused from the load. Only c's formula and text are checked.
    XlsFile::load(c, XlsFile::save(b, &warnings));
    QCOMPARE(c.formulaRC(1, 1), formula);
    QCOMPARE(c.textRC(1, 1), shown);
    // Typing into the cell ends the stored value.
    b.setFormulaRC(1, 1, formula.mid(1));
    QCOMPARE(b.textRC(1, 1), warning.isEmpty() ? shown : QStringLiteral("#NAME?"));
}

// Functions of the format's table that the library may not compute yet are written under their
// numbers and read back as themselves, keeping the value the file holds.
void TestSheetXls::everyExcel97FunctionKept_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("number");
    QTest::newRow("BINOMDIST") << "BINOMDIST(3,10,0.5,FALSE)" << 273;
    QTest::newRow("CHIDIST") << "CHIDIST(2,3)" << 274;
    QTest::newRow("POISSON") << "POISSON(2,3,TRUE)" << 300;
    QTest::newRow("TDIST") << "TDIST(1,5,2)" << 301;
    QTest::newRow("SUMX2MY2") << "SUMX2MY2(A1:A2,B1:B2)" << 304;
    QTest::newRow("CORREL") << "CORREL(A1:A2,B1:B2)" << 307;
    QTest::newRow("FORECAST") << "FORECAST(3,A1:A2,B1:B2)" << 309;
    QTest::newRow("SLOPE") << "SLOPE(A1:A2,B1:B2)" << 315;
    QTest::newRow("DEVSQ") << "DEVSQ(1,2,3)" << 318;
    QTest::newRow("GEOMEAN") << "GEOMEAN(1,2,4)" << 319;
    QTest::newRow("KURT") << "KURT(1,2,3,5)" << 322;
    QTest::newRow("ZTEST") << "ZTEST(A1:A2,1)" << 324;
    QTest::newRow("TRIMMEAN") << "TRIMMEAN(A1:B2,0.2)" << 331;
    QTest::newRow("TINV") << "TINV(0.05,10)" << 332;
    QTest::newRow("HYPERLINK") << "HYPERLINK(\"http://x\",\"x\")" << 359;
    QTest::newRow("STDEVPA") << "STDEVPA(1,2)" << 364;
    QTest::newRow("VARPA") << "VARPA(1,2)" << 365;
    QTest::newRow("STDEVA") << "STDEVA(1,2)" << 366;
    QTest::newRow("VARA") << "VARA(1,2)" << 367;
    QTest::newRow("DATEDIF") << "DATEDIF(1,400,\"m\")" << 351;
    QTest::newRow("USDOLLAR") << "USDOLLAR(1.5)" << 204;
}

void TestSheetXls::everyExcel97FunctionKept()
{
    QFETCH(QString, formula);
    QFETCH(int, number);
    Workbook a;
    // A1 = 1, A2 = 2, B1 = 3 and B2 = 5 give the range arguments in the rows numbers to work on.
    a.setNumberRC(1, 1, 1);
    a.setNumberRC(2, 1, 2);
    a.setNumberRC(1, 2, 3);
    a.setNumberRC(2, 2, 5);
    a.setFormulaRC(3, 3, formula);
    // The formula must be accepted as typed, with only the '=' added in front.
    const QString typed = a.formulaRC(3, 3);
    QCOMPARE(typed, QLatin1Char('=') + formula);
    const QByteArray data = XlsFile::save(a);
    // Under its number: a call with the number, fixed or counted.
    const FormulaPtr f = parseFormula(formula, a.sheetNames());
    QVERIFY(f);
    QByteArray code;
    XlsFormulaContext ctx;
    ctx.sheetIndexOf = [](int) { return 0; };
    ctx.nameIndexOf = [](const QString &, int) { return 0; };
    QVERIFY(encodeXlsFormula(*f, ctx, false, &code));
    QByteArray le(2, '\0');
    qToLittleEndian(quint16(number), le.data());
    QCOMPARE(code.right(2).toHex(), le.toHex());

    Workbook b;
    QStringList warnings;
    // Loading and saving again must give back data byte for byte, so nothing read is changed or
    // dropped.
    XlsFile::load(b, data, &warnings);
    QCOMPARE(b.formulaRC(3, 3), typed);
    QCOMPARE(b.textRC(3, 3), a.textRC(3, 3));
    QCOMPARE(XlsFile::save(b), data);
}

// The classed tokens of formula bytes in order, as "areaA funcV": the class each operand and call
// is written in. Only the tokens the formulas below use are walked.
static QString classedTokens(const QByteArray &code)
{
    // Reference-class token ids, each with a name and its full size including the id byte. Every
    // classed token is looked up by its 0x20–0x3F form.
    static const QHash<int, QPair<const char *, int>> kinds = {
        {0x20, {"array", 8}}, {0x21, {"func", 3}},   {0x22, {"funcvar", 4}}, {0x23, {"name", 5}},
        {0x24, {"ref", 5}},   {0x25, {"area", 9}},   {0x2A, {"referr", 5}},  {0x39, {"namex", 7}},
        {0x3A, {"ref3d", 7}}, {0x3B, {"area3d", 11}}};
    // Tokens with no class, skipped by their full size including the id byte. For example, 0x1E
    // takes 3 bytes and 0x1F takes 9.
    static const QHash<int, int> plain = {{0x16, 1}, {0x1C, 2}, {0x1D, 2}, {0x1E, 3}, {0x1F, 9}};
    QStringList out;
    for (qsizetype i = 0; i < code.size();) {
        const int raw = quint8(code.at(i));
        // Strings are read as two bytes per character: a length byte, a flag byte, then 2 × length
        // bytes. A one-character string skips 5 bytes.
        if (raw == 0x17) { // string: length, flag, two bytes a character
            i += 3 + 2 * quint8(code.at(i + 1));
        } else if (plain.contains(raw)) {
            i += plain.value(raw);
        } else if (raw >= 0x20) {
            // Bits 5–6 pick the class, as raw >> 5 indexes "?RVA", and (raw & 0x1F) | 0x20 gives
            // the table key. For 0x45: 0x45 >> 5 = 2 gives 'V' and 0x05 | 0x20 = 0x25 gives
            // "area", so "areaV". 0x25 itself gives "areaR".
            const auto kind = kinds.value((raw & 0x1F) | 0x20, {"?", 1});
            out << QLatin1String(kind.first) + QLatin1Char("?RVA"[raw >> 5]);
            // An id missing from the table prints "?" and moves on one byte.
            i += kind.second;
        } else {
            // Any other id below 0x20 outside the plain table is taken as one byte, which is what
            // the comment assumes for operators and parentheses.
            ++i; // an operator or parentheses
        }
    }
    return out.join(QLatin1Char(' '));
}

// Each reference and call carries the class its consumer asks for, as Excel writes it: an array
// argument takes every cell of a range, through the operators and calls inside it; a value
// argument takes the one cell in line with the formula; a reference argument the range itself.
void TestSheetXls::tokenClassesAsExcelWrites_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<bool>("inName");
    QTest::addColumn<QString>("classes");
    // inName marks a formula encoded for a defined name. Those rows use Sheet1! references and
    // expect area3d and ref3d tokens.
    const struct {
        const char *formula;
        bool inName;
        const char *classes;
    } rows[] = {
        {"A1", false, "refV"},
        {"A1:A3", false, "areaV"},
        {"SUM(A1:A3)", false, "areaR funcvarV"},
        {"SUM(A1:A3*2)", false, "areaV funcvarV"},
        {"SUM((A1:A2,B1:B2))", false, "areaR areaR funcvarV"},
        {"SUM(A1:C3 B2:D4)", false, "areaR areaR funcvarV"},
        {"SUM({1,2,3})", false, "arrayA funcvarV"},
        {"{1,2}+1", false, "arrayV"},
        {"A1+Sheet2!B2", false, "refV ref3dV"},
        {"SUM(Sheet2!A1:B2)", false, "area3dR funcvarV"},
        {"SUMPRODUCT(A1:A3,B1:B3)", false, "areaA areaA funcvarV"},
        {"SUMPRODUCT((A1:A3>1)*B1:B3)", false, "areaA areaA funcvarV"},
        {"SUMPRODUCT(ABS(A1:A3))", false, "areaA funcA funcvarV"},
        {"SUMPRODUCT(A1:A3*C1)", false, "areaA refA funcvarV"},
        {"SUMPRODUCT(IF(A1:A3>1,B1:B3,0))", false, "areaA areaR funcvarA funcvarV"},
        {"SUMPRODUCT(INDEX(A1:B3,0,1))", false, "areaR funcvarR funcvarV"},
        {"PROB(A1:A4,B1:B4,2,3)", false, "areaA areaA funcvarV"},
        {"PROB(A1:A4,B1:B4,C1)", false, "areaA areaA refV funcvarV"},
        {"MMULT(A1:B2,A1:B2)", false, "areaA areaA funcV"},
        {"SUM(MMULT(A1:B2,A1:B2))", false, "areaA areaA funcA funcvarV"},
        {"MDETERM(A1:B2)", false, "areaA funcV"},
        {"SUM(TRANSPOSE(A1:A3))", false, "areaA funcA funcvarV"},
        {"INDEX(MINVERSE(A1:B2),1,1)", false, "areaA funcA funcvarV"},
        {"INDEX(A1:B3,2,2)", false, "areaR funcvarV"},
        {"SUM(INDEX(A1:B3,2,0))", false, "areaR funcvarR funcvarV"},
        {"INDEX(LINEST(B1:B4,A1:A4),1)", false, "areaR areaR funcvarA funcvarV"},
        {"INDEX(FREQUENCY(C1:C4,A1:A2),1)", false, "areaR areaR funcA funcvarV"},
        {"SUMPRODUCT(TREND(B1:B4,A1:A4))", false, "areaR areaR funcvarA funcvarV"},
        {"CORREL(A1:A4,C1:C4)", false, "areaA areaA funcV"},
        {"ROWS(A1:C4)*COLUMNS(A1:C4)", false, "areaR funcV areaR funcV"},
        {"OFFSET(A1,1,1)", false, "refR funcvarV"},
        {"SUM(OFFSET(A1,1,1,2,2))", false, "refR funcvarR funcvarV"},
        {"MATCH(5,A1:A4,0)", false, "areaR funcvarV"},
        {"Sheet1!$A$1:$B$3", true, "area3dR"},
        {"Sheet1!$A$1*2", true, "ref3dV"},
        {"SUM(Sheet1!$A$1:$B$3)", true, "area3dR funcvarV"},
        {"SUMPRODUCT(Sheet1!$A$1:$A$3*2)", true, "area3dA funcvarV"},
    };
    // Each row's formula text is also its data tag.
    for (const auto &r : rows)
        QTest::newRow(r.formula) << QString::fromLatin1(r.formula) << r.inName << QString::fromLatin1(r.classes);
}

void TestSheetXls::tokenClassesAsExcelWrites()
{
    QFETCH(QString, formula);
    QFETCH(bool, inName);
    QFETCH(QString, classes);
    Workbook b;
    // A second sheet lets the Sheet2 references parse.
    b.insertSheets(2, 1);
    const FormulaPtr f = parseFormula(formula, b.sheetNames());
    QVERIFY(f);
    XlsFormulaContext ctx;
    // Sheet ids become the book's sheet indexes. Every name gets index 0.
    ctx.sheetIndexOf = [&b](int id) { return b.sheetIndexOfId(id); };
    ctx.nameIndexOf = [](const QString &, int) { return 0; };
    QByteArray code, arrayData;
    // arrayData takes the array-constant values that follow the tokens, and the decoder is given
    // them back below.
    QVERIFY(encodeXlsFormula(*f, ctx, inName, &code, &arrayData));
    QCOMPARE(classedTokens(code), classes);
    // Whatever the classes, the formula reads back as it was.
    XlsFormulaContext back;
    // An XTI maps back to the id of sheet xti + 1, and to 0 when it is out of range.
    back.sheetIdOfXti = [&b](int xti) {
        return xti >= 0 && xti < b.numSheets() ? b.sheetNames().idOf(b.sheetName(xti + 1)) : 0;
    };
    QString why;
    const FormulaPtr read = decodeXlsFormula(code, back, 1, 1, &why, arrayData);
    QVERIFY2(read, qPrintable(why));
    // Compared as printed text, so whatever classes were chosen, both formulas must render the
    // same.
    QCOMPARE(printFormula(*read, b.sheetNames()), printFormula(*f, b.sheetNames()));
}

// Gnumeric computes the array arguments of our file as we do.
void TestSheetXls::arrayArgumentsComputedElsewhere()
{
    // Here ssconvert is found and run directly through QProcess, with up to two minutes for the
    // conversion.
    if (QStandardPaths::findExecutable(QStringLiteral("ssconvert")).isEmpty())
        QSKIP("ssconvert is not installed");
    const QStringList formulas = {
        QStringLiteral("=SUMPRODUCT((A1:A4>1)*B1:B4)"),
        QStringLiteral("=SUMPRODUCT(A1:A4,B1:B4)"),
        QStringLiteral("=MDETERM(E1:F2)"),
        QStringLiteral("=INDEX(MMULT(E1:F2,E1:F2),2,1)"),
        QStringLiteral("=SUM(TRANSPOSE(A1:A4))"),
        QStringLiteral("=INDEX(MINVERSE(E1:F2),1,1)"),
        QStringLiteral("=INDEX(LINEST(B1:B4,A1:A4),1)"),
        QStringLiteral("=INDEX(FREQUENCY(C1:C4,A1:A2),1)"),
        QStringLiteral("=SUMPRODUCT(TREND(B1:B4,A1:A4))"),
        QStringLiteral("=SUMPRODUCT(GROWTH(C1:C4,A1:A4))"),
        QStringLiteral("=SUMX2MY2(A1:A4,C1:C4)"),
        QStringLiteral("=CORREL(A1:A4,C1:C4)"),
        QStringLiteral("=MODE(C1:C4,C1)"),
        QStringLiteral("=ROWS(A1:C4)*COLUMNS(A1:C4)"),
    };
    Workbook b;
    // A1:C4 hold the data. E1:F2 is the matrix {3,1;4,2}, whose determinant, 3×2 − 1×4 = 2, is
    // what MDETERM gives.
    const double data[4][3] = {{1, 0.1, 2}, {2, 0.2, 7}, {3, 0.3, 1}, {4, 0.4, 8}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            b.setNumberRC(r + 1, c + 1, data[r][c]);
    b.setNumberRC(1, 5, 3);
    b.setNumberRC(1, 6, 1);
    b.setNumberRC(2, 5, 4);
    b.setNumberRC(2, 6, 2);
    // The formulas go to column H, one per row from row 1.
    for (int i = 0; i < formulas.size(); ++i)
        b.setFormulaRC(i + 1, 8, formulas.at(i));
    // recalc before saving makes the results we compare our own.
    b.recalc();
    QTemporaryDir dir;
    const QString path = saveTo(dir, b);
    const QString csv = dir.filePath(QStringLiteral("out.csv"));
    QProcess p;
    p.start(QStringLiteral("ssconvert"), {QStringLiteral("--recalc"), path, csv});
    QVERIFY(p.waitForFinished(120000));
    QCOMPARE(p.exitCode(), 0);
    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (int i = 0; i < formulas.size(); ++i) {
        const double ours = b.numberRC(i + 1, 8);
        bool ok = false;
        // Field 7 of each CSV line, counted from zero, is column H. A missing or non-numeric field
        // leaves ok false and fails.
        const double theirs = lines.value(i).section(QLatin1Char(','), 7, 7).toDouble(&ok);
        QVERIFY2(ok, qPrintable(formulas.at(i) + QStringLiteral(": ") + lines.value(i)));
        // The tolerance is relative, 1e-12 of the value, but never less than 1e-12 absolute for
        // values under 1 in size.
        QVERIFY2(std::abs(ours - theirs) <= 1e-12 * std::max(1.0, std::abs(ours)),
                 qPrintable(QStringLiteral("%1: ours %2, Gnumeric %3").arg(formulas.at(i)).arg(ours).arg(theirs)));
    }
}

// What our reader refuses or drops, the writer refuses first, saying why, before anything is
// written; the file already there stays as it was.
void TestSheetXls::writerKeepsToReaderLimits_data()
{
    QTest::addColumn<BookBuilder>("build");
    QTest::addColumn<QString>("message");
    QTest::newRow("names")
        << BookBuilder([](Workbook &b) {
               // 65,536 defined names, one more than the file numbers.
               for (int i = 0; i < kFileNames + 1; ++i)
                   b.setDefinedName(QStringLiteral("name_%1").arg(i), QStringLiteral("$A$1"));
           })
        << QStringLiteral("The workbook has 65,536 names (defined names, names its formulas use and print areas); an "
                          "Excel 97 workbook saved here holds at most 65,535");
    // 65,535 defined names plus the print area, which counts as one more name, also reach 65,536.
    QTest::newRow("names with a print area") << BookBuilder([](Workbook &b) {
        for (int i = 0; i < kFileNames; ++i)
            b.setDefinedName(QStringLiteral("name_%1").arg(i), QStringLiteral("$A$1"));
        b.setPrintArea(QStringLiteral("A1:B2"));
    }) << QStringLiteral("The workbook has 65,536 names");
    QTest::newRow("drawing objects")
        << BookBuilder([](Workbook &b) {
               // 20,001 rectangles on Sheet1 pass the stated 20,000 per sheet by one.
               for (int i = 0; i < 20001; ++i)
                   b.objCreate(ObjRectangle, 1, 1, 2, 2);
           })
        << QStringLiteral("Sheet \"Sheet1\" has 20,001 drawing objects; an Excel 97 workbook saved here holds at "
                          "most 20,000 on a sheet");
}

void TestSheetXls::writerKeepsToReaderLimits()
{
    QFETCH(BookBuilder, build);
    QFETCH(QString, message);
    Workbook a;
    build(a);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("limits.xls"));
    // The file already at the path holds "before". A refused save must leave those 6 bytes
    // untouched.
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("before") == 6);
    old.close();
    try {
        a.write(path, FileExcel97);
        QFAIL("written");
    } catch (const SheetError &e) {
        // Each refusal is ErrFileWrite, and its text starts with the row's message.
        QCOMPARE(e.number(), int(ErrFileWrite));
        QVERIFY2(e.text().startsWith(message), qPrintable(e.text()));
    }
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("before"));
    // At the limit the file is written and read back whole.
    Workbook limit;
    // Only the names row also checks that exactly the limit is written and read back whole, in
    // memory.
    if (QTest::currentDataTag() == QLatin1String("names")) {
        for (int i = 0; i < kFileNames; ++i)
            limit.setDefinedName(QStringLiteral("name_%1").arg(i), QStringLiteral("$A$1"));
        Workbook back;
        XlsFile::load(back, XlsFile::save(limit));
        QCOMPARE(back.definedNames().size(), kFileNames);
    }
}

// Gnumeric's files call the functions by its own numbers and names; we keep every formula.
void TestSheetXls::gnumericFunctionsRead()
{
    if (!readers::hasSsconvert())
        QSKIP("ssconvert is not installed");
    const QStringList formulas = {
        QStringLiteral("IPMT(0.1,1,3,1000)"), QStringLiteral("PPMT(0,3,12,1200)"), QStringLiteral("SLN(30000,7500,10)"),
        QStringLiteral("DDB(2400,300,10,2)"), QStringLiteral("ISNA(1/0)"),         QStringLiteral("ISERR(1/0)"),
        QStringLiteral("IFERROR(1/0,\"x\")"), QStringLiteral("VAR(1,2,3)"),        QStringLiteral("EDATE(46000,1)"),
        QStringLiteral("ROUND(PI(),2)"),
    };
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("in.csv"));
    const QString path = dir.filePath(QStringLiteral("g.xls"));
    {
        QFile f(csv);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Each formula is written as one quoted CSV field with its inner quotes doubled, so
        // ssconvert reads it as a formula.
        for (const QString &x : formulas)
            f.write("\"=" + x.toUtf8().replace("\"", "\"\"") + "\"\n");
    }
    // ssconvert turns the CSV into the .xls at path, and that file is then loaded by us.
    const QString failed = readers::runSsconvert({csv, path});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    Workbook b;
    QStringList warnings;
    XlsFile::load(b, f.readAll(), &warnings);
    // Worked values: SLN = (30000 − 7500) / 10 = 2250. DDB at period 2 is (2400 − 480) × 0.2 = 384
    // after 480 in period 1. VAR(1,2,3) = 1.
    const QStringList shown = {QStringLiteral("-100"), QStringLiteral("-100"),  QStringLiteral("2250"),
                               QStringLiteral("384"),  QStringLiteral("FALSE"), QStringLiteral("TRUE"),
                               QStringLiteral("x"),    QStringLiteral("1"),     QStringLiteral("46031"),
                               QStringLiteral("3.14")};
    for (int i = 0; i < formulas.size(); ++i) {
        QCOMPARE(b.formulaRC(i + 1, 1), QLatin1Char('=') + formulas[i]);
        QCOMPARE(b.textRC(i + 1, 1), shown[i]);
    }
    // Only EDATE is lacked, so exactly one warning names it.
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings[0].contains(QLatin1String("using EDATE were kept")), qPrintable(warnings[0]));
}

void TestSheetXls::cellBeyondLastRowRefused()
{
    // A NUMBER at zero-based row kMaxRows is one-based row kMaxRows + 1, which the message reports
    // as 16,385 rows.
    xls::ByteWriter n;
    n.bytes(cellHead(kMaxRows, 0));
    n.f64(1);
    // A formatted blank there is dropped; a number is refused, naming the cell.
    const QByteArray blank = rec(xls::RecBlank, cellHead(kMaxRows + 5, 1));
    Workbook b;
    XlsFile::load(b, CompoundFile::writeStream(QStringLiteral("Workbook"), bookOf(blank)));
    // lastRow 0 shows that the blank left no cell behind.
    QCOMPARE(b.lastRow(), 0);
    try {
        // The same book b is loaded again, now with the number past the last row.
        XlsFile::load(b, CompoundFile::writeStream(QStringLiteral("Workbook"), bookOf(rec(xls::RecNumber, n.data))));
        QFAIL("loaded");
    } catch (const SheetError &e) {
        QCOMPARE(e.number(), int(ErrFileFormat));
        QCOMPARE(e.text(), QStringLiteral("Sheet \"S\" has 16,385 rows; a worksheet here holds 16,384"));
    }
}

using Damage = std::function<QByteArray(const QByteArray &)>;
Q_DECLARE_METATYPE(Damage)

static QByteArray sampleFile()
{
    Workbook b;
    buildSample(b);
    // 300 long texts in column E, each "text i " ten times, for example 70 characters for i = 1.
    // They make the file span many sectors, so truncation and FAT damage hit stream data.
    for (int i = 1; i <= 300; ++i)
        b.setTextRC(i, 5, QStringLiteral("text %1 ").arg(i).repeated(10));
    return XlsFile::save(b);
}

static void putU32(QByteArray &b, qsizetype at, quint32 v)
{
    // The value is written little-endian at byte at, overwriting four bytes in place.
    qToLittleEndian(v, b.data() + at);
}

void TestSheetXls::damaged_data()
{
    QTest::addColumn<Damage>("damage");
    // The sample's layout: header, stream sectors from 0, then the directory, then the FAT.
    QTest::newRow("truncated header") << Damage([](const QByteArray &f) { return f.left(300); });
    QTest::newRow("truncated stream") << Damage([](const QByteArray &f) { return f.left(f.size() / 2); });
    // Header offset 76 gives the FAT's sector. Sector n starts at 512 + 512 × n after the 512-byte
    // header, and entry 3 sits 4 × 3 bytes in. Setting it to 1 makes a chain through sectors 1, 2
    // and 3 loop.
    QTest::newRow("FAT loop") << Damage([](const QByteArray &f) {
        QByteArray d = f;
        const quint32 fatSector = qFromLittleEndian<quint32>(f.constData() + 76);
        putU32(d, 512 + qsizetype(fatSector) * 512 + 4 * 3, 1); // sector 3 goes back to 1
        return d;
    });
    QTest::newRow("chain leaves the file") << Damage([](const QByteArray &f) {
        QByteArray d = f;
        const quint32 fatSector = qFromLittleEndian<quint32>(f.constData() + 76);
        // Entry 2 now points at sector 0x00FFFFFF, whose offset lies far beyond the end of the
        // file.
        putU32(d, 512 + qsizetype(fatSector) * 512 + 4 * 2, 0x00FFFFFF);
        return d;
    });
    QTest::newRow("directory beyond the file") << Damage([](const QByteArray &f) {
        QByteArray d = f;
        putU32(d, 48, 0x7FFFFFF0);
        return d;
    });
    QTest::newRow("huge FAT count") << Damage([](const QByteArray &f) {
        QByteArray d = f;
        putU32(d, 44, 0xFFFFFFF0);
        return d;
    });
    QTest::newRow("huge stream size") << Damage([](const QByteArray &f) {
        QByteArray d = f;
        const quint32 dirSector = qFromLittleEndian<quint32>(f.constData() + 48);
        // Directory entries are 128 bytes each. This writes byte 120 of the second entry, the size
        // the row name refers to.
        putU32(d, 512 + qsizetype(dirSector) * 512 + 128 + 120, 0xFFFFFFF0);
        return d;
    });
    // Only 'x' bytes of the same length, with no compound file structure at all.
    QTest::newRow("not a compound file") << Damage([](const QByteArray &f) { return QByteArray(f.size(), 'x'); });
    QTest::newRow("no workbook stream") << Damage(
        [](const QByteArray &) { return CompoundFile::writeStream(QStringLiteral("Other"), QByteArray(100, '\0')); });
    QTest::newRow("record past the end") << Damage([](const QByteArray &) {
        return CompoundFile::writeStream(QStringLiteral("Workbook"), bof(5) + QByteArray::fromHex("FC00FF7F0000"));
    });
    QTest::newRow("huge string count") << Damage([](const QByteArray &) {
        // The string table's counts say 0xFFFFFFFF, but it holds one string, and the cell asks for
        // string 0x05050505, far beyond it.
        xls::ByteWriter sst;
        sst.u32(0xFFFFFFFF);
        sst.u32(0xFFFFFFFF);
        sst.text(QStringLiteral("only one"));
        return CompoundFile::writeStream(
            QStringLiteral("Workbook"),
            bookOf(rec(xls::RecLabelSst, cellHead(0, 0) + QByteArray(4, '\x05')), rec(xls::RecSst, sst.data)));
    });
    QTest::newRow("sheet offset beyond the stream") << Damage([](const QByteArray &) {
        QByteArray s = bookOf(QByteArray());
        // Offset 24 is the BOUNDSHEET offset field: bof() takes 20 bytes, then 4 bytes of record
        // header.
        putU32(s, 20 + 4, 0x7FFFFFFF);
        return CompoundFile::writeStream(QStringLiteral("Workbook"), s);
    });
    QTest::newRow("short record") << Damage([](const QByteArray &) {
        // The NUMBER body holds only the cell head, without its double.
        return CompoundFile::writeStream(QStringLiteral("Workbook"), bookOf(rec(xls::RecNumber, cellHead(0, 0))));
    });
    QTest::newRow("malformed formula") << Damage([](const QByteArray &) {
        // classedTokens' table counts 0x1F as a 9-byte token, so two bytes cut it short.
        return CompoundFile::writeStream(QStringLiteral("Workbook"),
                                         bookOf(formulaRec(0, 0, QByteArray("\x1F\x01", 2))));
    });
}

void TestSheetXls::damaged()
{
    QFETCH(Damage, damage);
    Workbook b;
    // A1 holds 99 beforehand. A refused load must leave that value and the single sheet as they
    // were.
    b.setNumberRC(1, 1, 99);
    const QByteArray file = damage(sampleFile());
    try {
        XlsFile::load(b, file);
        // A formula that cannot be read leaves its cell the value the file holds, not a failed load.
        QCOMPARE(b.textRC(1, 1), QStringLiteral("0"));
        QVERIFY(!b.isFormulaSRC(1, 1, 1));
        return;
    } catch (const SheetError &e) {
        // Each refusal in this table is ErrFileFormat, whatever part of the file is damaged.
        QCOMPARE(e.number(), int(ErrFileFormat));
    }
    QCOMPARE(b.numberRC(1, 1), 99.0);
    QCOMPARE(b.numSheets(), 1);
}

// Each sheet's password key and the book's, as read; -1 is an open sheet (or book), 0 a
// protection without password.
using Keys = QList<int>;

static Keys keysOf(const Workbook &b)
{
    Keys k;
    for (int s = 1; s <= b.numSheets(); ++s)
        k << (b.sheetProtected(s) ? int(b.sheetAt(s).passwordHash) : -1);
    k << (b.data().structureProtected ? int(b.data().passwordHash) : -1);
    return k;
}

void TestSheetXls::passwordsKept_data()
{
    QTest::addColumn<Keys>("keys"); // three sheets, then the book
    QTest::newRow("no password") << Keys{0, -1, -1, -1};
    QTest::newRow("sheet password") << Keys{0x1acc, -1, -1, -1};
    QTest::newRow("two sheets, different passwords") << Keys{0x1acc, -1, 0xce4b, -1};
    QTest::newRow("book password") << Keys{-1, 0x83af, -1, 0x1acc};
    QTest::newRow("book protected without password") << Keys{-1, -1, -1, 0};
}

// A protected sheet saved by us stays locked by the same password, in both file kinds, and the
// protection switch opening the sheets takes their keys along.
void TestSheetXls::passwordsKept()
{
    QFETCH(Keys, keys);
    Workbook a;
    a.insertSheets(2, 2);
    a.setNumberRC(1, 1, 7);
    BookData data = a.data();
    // The keys are put straight into the book data and loaded back. -1 turns protection off and
    // stores key 0.
    for (int s = 0; s < 3; ++s) {
        data.sheets[size_t(s)].protectionOn = keys[s] >= 0;
        data.sheets[size_t(s)].passwordHash = quint16(std::max(keys[s], 0));
    }
    data.structureProtected = keys[3] >= 0;
    data.passwordHash = quint16(std::max(keys[3], 0));
    a.load(std::move(data), a.settings());
    QCOMPARE(keysOf(a), keys);

    Workbook x;
    // The keys must survive the xls and vts round trips, and re-saving the read book must give the
    // same bytes.
    XlsFile::load(x, XlsFile::save(a));
    QCOMPARE(keysOf(x), keys);
    Workbook v;
    VtsFile::load(v, VtsFile::save(a));
    QCOMPARE(keysOf(v), keys);
    QCOMPARE(XlsFile::save(x), XlsFile::save(a));

    // Turning protection off on x, then saving and loading, must leave all three sheets open with
    // key 0.
    x.setEnableProtection(false);
    Workbook opened;
    XlsFile::load(opened, XlsFile::save(x));
    for (int s = 1; s <= 3; ++s) {
        QVERIFY(!opened.sheetProtected(s));
        QCOMPARE(opened.sheetAt(s).passwordHash, quint16(0));
    }
    opened.setEnableProtection(true); // protecting again gives no old key back
    QCOMPARE(opened.sheetAt(1).passwordHash, quint16(0));
}

// PROTECT then PASSWORD, in the globals and in the sheet, as Excel and xlwt write them.
void TestSheetXls::passwordsReadAsExcelWrites()
{
    // Two little-endian bytes of v, the body for PROTECT and PASSWORD.
    auto u16 = [](int v) {
        xls::ByteWriter w;
        w.u16(v);
        return w.data;
    };
    // The globals carry the book's pair with key 0x83af, and the sheet carries its own with
    // 0x1acc.
    const QByteArray globals = rec(xls::RecProtect, u16(1)) + rec(xls::RecPassword, u16(0x83af));
    const QByteArray sheet = rec(xls::RecProtect, u16(1)) + rec(xls::RecPassword, u16(0x1acc));
    Workbook b;
    XlsFile::load(b, CompoundFile::writeStream(QStringLiteral("Workbook"), bookOf(sheet, globals)));
    // For this one-sheet file, Keys lists the sheet's key, then the book's.
    QCOMPARE(keysOf(b), (Keys{0x1acc, 0x83af}));

    // A key on a sheet the file left open does not lock it when the user protects it.
    const QByteArray open = rec(xls::RecProtect, u16(0)) + rec(xls::RecPassword, u16(0x1acc));
    Workbook o;
    XlsFile::load(o, CompoundFile::writeStream(QStringLiteral("Workbook"), bookOf(open)));
    QVERIFY(!o.sheetProtected(1));
    o.setEnableProtection(true);
    QCOMPARE(o.sheetAt(1).passwordHash, quint16(0));

    // Our file has them in the same places: PASSWORD right after PROTECT.
    const QByteArray stream = CompoundFile::readStream(XlsFile::save(b), QStringLiteral("Workbook"));
    const QByteArray pair = QByteArray::fromHex("12000200010013000200");
    // pair followed by a key's two bytes in little-endian order (af83 for 0x83af, cc1a for 0x1acc)
    // must appear exactly once for each key. The book's must come before the sheet's, since the
    // globals precede the sheet in the stream.
    QCOMPARE(stream.count(pair + QByteArray::fromHex("af83")), 1);
    QCOMPARE(stream.count(pair + QByteArray::fromHex("cc1a")), 1);
    QVERIFY(stream.indexOf(pair + QByteArray::fromHex("af83")) < stream.indexOf(pair + QByteArray::fromHex("cc1a")));
}

// Runs the test class without a GUI application.
QTEST_GUILESS_MAIN(TestSheetXls)
#include "tst_sheetxls.moc"
