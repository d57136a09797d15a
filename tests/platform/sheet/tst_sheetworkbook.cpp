// The workbook model: cells, defined names, selection, extent, page breaks, drawing objects and
// error texts. Structure, formats and editing have their own tests.
#include "platform/sheet/workbook.h"

#include <QtTest>

using namespace sheet;

// Each private slot runs as its own test case; the ones ending in _data fill a table, and QtTest
// runs the matching slot once per table row, reading the columns through QFETCH.
class TestSheetWorkbook : public QObject {
    Q_OBJECT
private slots:
    void cellContents();
    void formulaTextBackAsValue_data();
    void formulaTextBackAsValue();
    void entryParsing_data();
    void entryParsing();
    void entryFormatAndEntryText_data();
    void entryFormatAndEntryText();
    void definedNames();
    void selection();
    void lastRowAndCol();
    void pageBreaks();
    void drawingObjects();
    void errorTexts();
};

// Covers the row/column cell calls, the typeRC code for each kind of content, and the calls that
// act on the active cell.
void TestSheetWorkbook::cellContents()
{
    Workbook b;
    b.setTextRC(1, 1, QStringLiteral("  Revenue"));
    b.setNumberRC(2, 1, 1250.5);
    b.setFormulaRC(3, 1, QStringLiteral("A2*2"));
    b.setEntryRC(4, 1, QStringLiteral("TRUE"));
    b.setFormulaRC(5, 1, QStringLiteral("1/0"));
    QCOMPARE(b.textRC(1, 1), QStringLiteral("  Revenue"));
    QCOMPARE(b.typeRC(1, 1), int(TypeText));
    QCOMPARE(b.typeRC(2, 1), int(TypeNumber));
    // typeRC gives a negative code for a formula cell, with the size telling the type of its
    // result. A2*2 yields a number, so it reads -TypeNumber; 1/0 on the next check yields an
    // error, so it reads -TypeError.
    QCOMPARE(b.typeRC(3, 1), -int(TypeNumber));
    QCOMPARE(b.typeRC(4, 1), int(TypeBool));
    QCOMPARE(b.typeRC(5, 1), -int(TypeError));
    QCOMPARE(b.typeRC(6, 1), int(TypeEmpty));
    QCOMPARE(b.formulaRC(3, 1), QStringLiteral("=A2*2"));
    QCOMPARE(b.entryRC(3, 1), QStringLiteral("=A2*2"));
    // formulaRC on a constant returns its plain number text with no leading '='.
    QCOMPARE(b.formulaRC(2, 1), QStringLiteral("1250.5"));
    // The formula doubles A2: 1250.5 * 2 = 2501.
    QCOMPARE(b.numberRC(3, 1), 2501.0);
    // The S variant takes the sheet number first: sheet 1, row 5, column 1 is the 1/0 cell, which
    // reads as its error text.
    QCOMPARE(b.textSRC(1, 5, 1), QStringLiteral("#DIV/0!"));
    // formatRCNr takes the row and then the column. Row 9, column 4 gives D9; passing true makes
    // both parts absolute, so row 8, column 7 gives $G$8.
    QCOMPARE(b.formatRCNr(9, 4, false), QStringLiteral("D9"));
    QCOMPARE(b.formatRCNr(8, 7, true), QStringLiteral("$G$8"));
    // The active-cell members act where the cell cursor is.
    b.setActiveCell(7, 2);
    b.setFormula(QStringLiteral("=A3+1"));
    QCOMPARE(b.formula(), QStringLiteral("=A3+1"));
    // A3 holds 2501, so A3+1 shows 2502.
    QCOMPARE(b.text(), QStringLiteral("2502"));
    // setNumber parses a string, so the thousands separator is accepted; a string that is not a
    // number throws instead of storing text.
    b.setNumber(QStringLiteral("1,250"));
    QCOMPARE(b.number(), 1250.0);
    QVERIFY_THROWS_EXCEPTION(SheetError, b.setNumber(QStringLiteral("abc")));
    // An unbalanced formula is refused with SheetError.
    QVERIFY_THROWS_EXCEPTION(SheetError, b.setFormulaRC(1, 1, QStringLiteral("SUM(")));
    QCOMPARE(b.textRC(1, 1), QStringLiteral("  Revenue")); // a refused formula changes nothing
    // Rows start at 1, and column 257 is one past the 256 columns a full-sheet selection spans, so
    // both calls throw.
    QVERIFY_THROWS_EXCEPTION(SheetError, b.textRC(0, 1));
    QVERIFY_THROWS_EXCEPTION(SheetError, b.setTextRC(1, 257, QStringLiteral("x")));
}

// Each row pairs a number format with a value that text in that format must parse back to, e.g.
// 0.4 under 0% shows as 40%.
void TestSheetWorkbook::formulaTextBackAsValue_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<double>("value");
    QTest::newRow("thousands") << "#,##0" << 1250.0;
    QTest::newRow("negative in parentheses") << "#,##0;[Red](#,##0)" << -1234.0;
    QTest::newRow("percent") << "0%" << 0.4;
    QTest::newRow("date") << "m/d/yyyy" << 46387.0;
    QTest::newRow("general") << "General" << 12.5;
}

void TestSheetWorkbook::formulaTextBackAsValue()
{
    // A formula's shown value written back as the cell's formula keeps the value.
    QFETCH(QString, code);
    QFETCH(double, value);
    Workbook b;
    b.setNumberRC(1, 1, value);
    b.setFormulaRC(1, 2, QStringLiteral("A1"));
    b.setActiveCell(1, 2);
    b.setNumberFormat(code);
    // Writes the cell's formatted text over its =A1 formula, so the text must parse back through
    // entry parsing.
    b.setFormulaRC(1, 2, b.textRC(1, 2));
    QCOMPARE(b.typeRC(1, 2), int(TypeNumber));
    QCOMPARE(b.numberRC(1, 2), value);
    // The result is stored as a constant, not as a formula.
    QVERIFY(!b.formulaRC(1, 2).startsWith(QLatin1Char('=')));
}

// Each row is typed into one cell and gives the expected type code, the number and, where it is
// not empty, the text read back.
void TestSheetWorkbook::entryParsing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("thousands") << "1,250" << int(TypeNumber) << 1250.0 << QString();
    // Parentheses mark a negative: (1,234) reads as -1234.
    QTest::newRow("parentheses") << "(1,234)" << int(TypeNumber) << -1234.0 << QString();
    QTest::newRow("percent") << "40%" << int(TypeNumber) << 0.4 << QStringLiteral("0.4");
    QTest::newRow("currency") << "$1,250.00" << int(TypeNumber) << 1250.0 << QString();
    QTest::newRow("date") << "12/31/2026" << int(TypeNumber) << 46387.0 << QString();
    // Times are fractions of a day, so 25:00 is 25/24 ≈ 1.0417, which is more than one day.
    QTest::newRow("time past a day") << "25:00" << int(TypeNumber) << 25 / 24.0 << QString();
    // 12 h, 30 min and 15.25 s make 43200 + 1800 + 15.25 = 45015.25 seconds, divided by the 86400
    // seconds in a day.
    QTest::newRow("fraction of a second") << "12:30:15.25" << int(TypeNumber) << 45015.25 / 86400 << QString();
    QTest::newRow("truth") << "TRUE" << int(TypeBool) << 1.0 << QStringLiteral("TRUE");
    QTest::newRow("leading blanks kept") << "   Rent" << int(TypeText) << 0.0 << QStringLiteral("   Rent");
    // A typed formula stores as a formula, so the type is negative.
    QTest::newRow("formula") << "=2*3" << -int(TypeNumber) << 6.0 << QStringLiteral("6");
    QTest::newRow("text") << "Chart of Accounts" << int(TypeText) << 0.0 << QStringLiteral("Chart of Accounts");
    QTest::newRow("error value") << "#N/A" << int(TypeError) << 0.0 << QStringLiteral("#N/A");
}

void TestSheetWorkbook::entryParsing()
{
    QFETCH(QString, typed);
    QFETCH(int, type);
    QFETCH(double, number);
    QFETCH(QString, text);
    Workbook b;
    b.setEntryRC(2, 2, typed);
    QCOMPARE(b.typeRC(2, 2), type);
    QCOMPARE(b.numberRC(2, 2), number);
    // An empty text column skips the text check, for rows whose text form is not pinned down.
    if (!text.isEmpty())
        QCOMPARE(b.textRC(2, 2), text);
}

void TestSheetWorkbook::entryFormatAndEntryText_data()
{
    // What typing gives a General cell (or one already formatted), what the cell then shows and
    // what the entry line shows for it. Checked by hand in LibreOffice 7 and Gnumeric 1.12; the
    // date formats are the ones typing a date gives here.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("entry");
    const QString general = QStringLiteral("General");
    // Columns hold what is typed, a format set beforehand, the format the cell ends with, the text
    // it shows and the entry-line text. An empty shown value is not checked; an empty entry means
    // the entry line gives back what was typed.
    QTest::newRow("DATE") << "=DATE(2024,2,29)" << general << "m/d/yyyy"
                          << "2/29/2024"
                          << "=DATE(2024,2,29)";
    QTest::newRow("DATE plus days") << "=DATE(2024,2,29)+1" << general << "m/d/yyyy"
                                    << "3/1/2024" << QString();
    QTest::newRow("days plus DATE") << "=1+(DATE(2024,2,29))" << general << "m/d/yyyy"
                                    << "3/1/2024" << QString();
    QTest::newRow("TODAY") << "=TODAY()" << general << "m/d/yyyy" << QString() << QString();
    QTest::newRow("NOW") << "=NOW()" << general << "m/d/yyyy h:mm" << QString() << QString();
    // The result of subtracting two dates keeps General: 2024 has 29 days in February, so it shows
    // 29.
    QTest::newRow("days between dates") << "=DATE(2024,3,1)-DATE(2024,2,1)" << general << general << "29" << QString();
    QTest::newRow("YEAR of a date") << "=YEAR(TODAY())" << general << general << QString() << QString();
    // A cell that already has a format keeps it, so the DATE result shows as its serial, 45351.
    QTest::newRow("formatted cell kept") << "=DATE(2024,2,29)"
                                         << "0.00"
                                         << "0.00"
                                         << "45351.00" << QString();
    QTest::newRow("ISO date") << "2024-02-29" << general << "yyyy-mm-dd"
                              << "2024-02-29"
                              << "2/29/2024";
    QTest::newRow("month name date") << "Feb 29, 2024" << general << "d-mmm-yy"
                                     << "29-Feb-24"
                                     << "2/29/2024";
    QTest::newRow("hours past a day") << "25:00" << general << "[h]:mm:ss"
                                      << "25:00:00"
                                      << "1/1/1900 1:00:00 AM";
    // A time alone shows in the entry line as typed back with seconds and AM/PM.
    QTest::newRow("time") << "12:30" << general << "h:mm"
                          << "12:30"
                          << "12:30:00 PM";
    QTest::newRow("time AM") << "9:05 am" << general << "h:mm AM/PM"
                             << "9:05 AM"
                             << "9:05:00 AM";
    QTest::newRow("midnight") << "0:00" << general << "h:mm"
                              << "0:00"
                              << "12:00:00 AM";
    QTest::newRow("last second") << "23:59:59" << general << "h:mm:ss"
                                 << "23:59:59"
                                 << "11:59:59 PM";
    QTest::newRow("part of a second") << "0:00:01.25" << general << "h:mm:ss" << QString() << "12:00:01.25 AM";
    // Under h:mm, 0.75 of a day is 0.75 * 24 = 18 hours, so it shows 18:00.
    QTest::newRow("fraction in a time format") << "0.75"
                                               << "h:mm"
                                               << "h:mm"
                                               << "18:00"
                                               << "6:00:00 PM";
    QTest::newRow("fraction in a date format") << "0.5"
                                               << "m/d/yyyy"
                                               << "m/d/yyyy" << QString() << "12:00:00 PM";
    QTest::newRow("date and time") << "12/31/2026 18:30" << general << "m/d/yyyy h:mm" << QString()
                                   << "12/31/2026 6:30:00 PM";
    // These two values lie within a rounding step of the next whole day, so the entry line shows
    // the next day at midnight.
    QTest::newRow("time rounding to a day") << "0.9999999999"
                                            << "h:mm:ss"
                                            << "h:mm:ss" << QString() << "1/1/1900 12:00:00 AM";
    QTest::newRow("date rounding to the next day") << "45351.9999999999"
                                                   << "m/d/yyyy"
                                                   << "m/d/yyyy" << QString() << "3/1/2024 12:00:00 AM";
    QTest::newRow("mixed fraction") << "1 1/2" << general << "# ?/?"
                                    << "1 1/2"
                                    << "1.5";
    QTest::newRow("small number") << "-0.000001234" << general << general << QString() << "-0.000001234";
    // General shows six significant digits in exponent form, but the entry line keeps every digit.
    QTest::newRow("large number") << "1234567890123" << general << general << "1.23457E+12"
                                  << "1234567890123";
}

// The preset is applied to the active cell, so the cursor is moved there before the format is set
// and the entry typed.
void TestSheetWorkbook::entryFormatAndEntryText()
{
    QFETCH(QString, typed);
    QFETCH(QString, preset);
    QFETCH(QString, format);
    QFETCH(QString, shown);
    QFETCH(QString, entry);
    Workbook b;
    b.setActiveCell(2, 2);
    b.setNumberFormat(preset);
    b.setEntryRC(2, 2, typed);
    // cellFormatSRC reads the format on sheet 1, row 2, column 2 after typing.
    QCOMPARE(b.cellFormatSRC(1, 2, 2).numberFormat, format);
    if (!shown.isEmpty())
        QCOMPARE(b.formattedTextSRC(1, 2, 2), shown);
    QCOMPARE(b.entryRC(2, 2), entry.isEmpty() ? typed : entry);
    // What the entry line shows, entered again, gives back the same value; a time a hair short
    // of midnight shows as the day it rounds to.
    b.setActiveCell(2, 3);
    b.setNumberFormat(preset);
    b.setEntryRC(2, 3, b.entryRC(2, 2));
    // The tag test skips the two rounding rows: their entry text is a whole day, so entering it
    // again gives a value different from the stored fraction.
    if (!QByteArray(QTest::currentDataTag()).contains("rounding to"))
        QCOMPARE(b.numberRC(2, 3), b.numberRC(2, 2));
}

// Names are made on sheet 2, then read, deleted and selected from elsewhere.
void TestSheetWorkbook::definedNames()
{
    Workbook b;
    b.insertSheets(2, 1);
    b.setSheet(2);
    // A reference with no sheet is tied to the current sheet; the next check reads it back as
    // Sheet2!$B$7 with a leading '='.
    b.setDefinedName(QStringLiteral("_salesrevs"), QStringLiteral("$B$7"));
    b.setDefinedName(QStringLiteral("_firsttime"), QStringLiteral("Sheet1!A1"));
    // Name lookup ignores case.
    QCOMPARE(b.definedName(QStringLiteral("_SALESREVS")), QStringLiteral("=Sheet2!$B$7"));
    b.deleteDefinedName(QStringLiteral("_firsttime"));
    QVERIFY_THROWS_EXCEPTION(SheetError, b.definedName(QStringLiteral("_firsttime")));
    try {
        b.definedName(QStringLiteral("nothere"));
        QFAIL("no error");
    } catch (const SheetError &e) {
        // SheetError carries a number; an unknown name gives ErrNameNotDefined.
        QCOMPARE(e.number(), int(ErrNameNotDefined));
    }
    // A name that reads as a cell reference is refused, and so is one shaped like a reference past
    // row 16384.
    QVERIFY_THROWS_EXCEPTION(SheetError, b.setDefinedName(QStringLiteral("A1"), QStringLiteral("B2")));
    QVERIFY_THROWS_EXCEPTION(SheetError, b.setDefinedName(QStringLiteral("A16385"), QStringLiteral("B2")));
    QVERIFY_THROWS_EXCEPTION(SheetError, b.deleteDefinedName(QStringLiteral("nothere")));
    // Selecting a name makes its sheet current and its first cell active.
    b.setSheet(1);
    b.setSelection(QStringLiteral("_salesrevs"));
    QCOMPARE(b.sheet(), 2);
    QCOMPARE(b.row(), 7);
    QCOMPARE(b.col(), 2);
}

// Checks the range forms of setSelection, the multi-range list and how moving the cursor resets
// the selection.
void TestSheetWorkbook::selection()
{
    Workbook b;
    // -1 for a start row or column and 0 for an end stand for the whole extent: rows 1 to 16384
    // and columns 1 to 256.
    b.setSelection(-1, -1, 0, 0);
    int r1, c1, r2, c2;
    b.getSelection(0, &r1, &c1, &r2, &c2);
    QCOMPARE(QList<int>({r1, c1, r2, c2}), QList<int>({1, 1, 16384, 256}));
    // With -1 for both columns, only the rows are limited: rows 3 to 5 across all 256 columns.
    b.setSelection(3, -1, 5, -1);
    b.getSelection(0, &r1, &c1, &r2, &c2);
    QCOMPARE(QList<int>({r1, c1, r2, c2}), QList<int>({3, 1, 5, 256}));
    // The range text is put in order as B1:B9, but the active cell stays at B9, the corner typed
    // first, so row() is 9.
    b.setSelection(QStringLiteral("B9:B1"));
    QCOMPARE(b.selection(), QStringLiteral("B1:B9"));
    QCOMPARE(b.row(), 9);
    b.setSelection(2, 2, 3, 3);
    b.addSelection(5, 5, 5, 6);
    QCOMPARE(b.selectionCount(), 2);
    QCOMPARE(b.selectionEx(1), (Range{5, 5, 5, 6}));
    // With two ranges the valid indexes are 0 and 1, so index 2 throws.
    QVERIFY_THROWS_EXCEPTION(SheetError, b.getSelection(2, &r1, &c1, &r2, &c2));
    // Moving the cell cursor selects that cell.
    b.setRow(4);
    // The column is kept from the active cell (2), so setting row 4 leaves the single cell B4
    // selected.
    QCOMPARE(b.selection(), QStringLiteral("B4"));
    QVERIFY_THROWS_EXCEPTION(SheetError, b.setSelection(QStringLiteral("not a range")));
}

// lastRow and lastCol report the largest row and column that hold content; both are 0 in an empty
// workbook.
void TestSheetWorkbook::lastRowAndCol()
{
    Workbook b;
    QCOMPARE(b.lastRow(), 0);
    QCOMPARE(b.lastCol(), 0);
    b.setNumberRC(7, 3, 1);
    b.setTextRC(2, 9, QStringLiteral("x"));
    b.setSelection(20, 20, 20, 20);
    b.setFontBold(true); // formats alone do not count
    QCOMPARE(b.lastRow(), 7);
    QCOMPARE(b.lastCol(), 9);
    // Writing empty text empties the cell, so the largest used column falls back to 3, from the
    // number at row 7.
    b.setTextRC(2, 9, QString());
    QCOMPARE(b.lastCol(), 3);
}

// Row and column breaks are kept apart; nextRowPageBreak and nextColPageBreak return 0 when there
// is none.
void TestSheetWorkbook::pageBreaks()
{
    Workbook b;
    b.addRowPageBreak(40);
    b.addRowPageBreak(20);
    b.addColPageBreak(5);
    int asked = 0, removed = 0;
    // The comma expression counts every query, including the last one, which returns 0. The break
    // at 20 comes back first and is removed, then 40, so there are 2 removals and 3 queries.
    for (int r = b.nextRowPageBreak(1); (++asked, r != 0); r = b.nextRowPageBreak(1)) {
        b.removeRowPageBreak(r);
        ++removed;
    }
    QCOMPARE(removed, 2);
    QCOMPARE(asked, 3);
    QCOMPARE(b.nextColPageBreak(1), 5);
    b.setActiveCell(10, 3);
    // addPageBreak puts a row break and a column break at the active cell; removePageBreak takes
    // both away and leaves the column break at 5.
    b.addPageBreak();
    QCOMPARE(b.nextRowPageBreak(1), 10);
    QCOMPARE(b.nextColPageBreak(1), 3);
    b.removePageBreak();
    QCOMPARE(b.nextRowPageBreak(1), 0);
    QCOMPARE(b.nextColPageBreak(1), 5);
    // Breaks move with their rows.
    b.addRowPageBreak(20);
    // Two rows are inserted at row 1, so the break at 20 moves to 22.
    b.insertRange(1, -1, 2, -1, ShiftRows);
    QCOMPARE(b.nextRowPageBreak(1), 22);
    // The next break lies after the row asked about: asking from each answer walks them all.
    b.addRowPageBreak(30);
    // The break returned lies strictly after the row given, so asking from 22 gives 30, and asking
    // from 30 gives 0.
    QCOMPARE(b.nextRowPageBreak(21), 22);
    QCOMPARE(b.nextRowPageBreak(22), 30);
    QCOMPARE(b.nextRowPageBreak(30), 0);
    QCOMPARE(b.nextColPageBreak(5), 0);
    QCOMPARE(b.nextColPageBreak(4), 5);
    // Row and column 1 start the first page already.
    b.addRowPageBreak(1);
    b.addColPageBreak(1);
    // Breaks at row and column 1 are not returned, even when asking from 0.
    QCOMPARE(b.nextRowPageBreak(0), 22);
    QCOMPARE(b.nextColPageBreak(0), 5);
}

// Objects are identified by integer IDs from objCreate; objFirstID and objNextID walk them in
// stacking order, and 0 means there is none.
void TestSheetWorkbook::drawingObjects()
{
    Workbook b;
    QCOMPARE(b.objFirstID(1), 0);
    const int a = b.objCreate(ObjButton, 2, 3, 4, 4);
    const int c = b.objCreate(ObjCheckBox, 2, 5, 4, 6);
    const int chart = b.objCreate(ObjChart, 6, 1, 12, 20);
    b.objSetName(a, QStringLiteral("_obj_nw1"));
    b.objSetName(c, QStringLiteral("_obj_nw2"));
    // Object names are matched without regard to case.
    QCOMPARE(b.objNameToID(QStringLiteral("_OBJ_NW2")), c);
    b.objSetValue(c, 1);
    QCOMPARE(b.objValue(c), 1);
    // An object whose value was never set reads 0.
    QCOMPARE(b.objValue(a), 0);
    QVERIFY_THROWS_EXCEPTION(SheetError, b.objNameToID(QStringLiteral("none")));
    QCOMPARE(b.objFirstID(1), a);
    QCOMPARE(b.objNextID(a), c);
    b.objSelect(a);
    // Bringing the selected button to the front moves it after the checkbox in the walk order;
    // sending it to the back returns it to first.
    b.objBringToFront();
    QCOMPARE(b.objFirstID(1), c);
    b.objSendToBack();
    QCOMPARE(b.objFirstID(1), a);
    // object() returns a DrawingObject value; edits to it take effect only after it is passed back
    // to setObject.
    DrawingObject o = b.object(chart);
    o.chartType = 2;
    o.chartSeries = QStringList{QStringLiteral("Sheet1!B2:M2")};
    b.setObject(o);
    // Inserting one row at row 1 moves the chart's series from row 2 to row 3. The button's y1 is
    // checked as 4.0, one more than the second coordinate it was created with.
    b.insertRange(1, -1, 1, -1, ShiftRows);
    QCOMPARE(b.object(chart).chartSeries, QStringList{QStringLiteral("Sheet1!B3:M3")});
    QCOMPARE(b.object(a).y1, 4.0);
    b.objDelete(a);
    QCOMPARE(b.objCount(), 2);
    // Deleting an ID that is already gone throws.
    QVERIFY_THROWS_EXCEPTION(SheetError, b.objDelete(a));
    // Kind 11 is not one of the object kinds, so creation is refused.
    QVERIFY_THROWS_EXCEPTION(SheetError, b.objCreate(11, 0, 0, 1, 1)); // no such kind
}

// errorNumberToText returns non-empty text for the numbers it knows and throws for others such as
// 12345.
void TestSheetWorkbook::errorTexts()
{
    Workbook b;
    QVERIFY(!b.errorNumberToText(20029).isEmpty());
    QVERIFY(!b.errorNumberToText(ErrNameNotDefined).isEmpty());
    QVERIFY_THROWS_EXCEPTION(SheetError, b.errorNumberToText(12345));
}

// Runs the slots without a GUI application object.
QTEST_GUILESS_MAIN(TestSheetWorkbook)
#include "tst_sheetworkbook.moc"
