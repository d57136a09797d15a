// The workbook model: cells, structure changes, names, selection, formats, protection, undo,
// clipboard and drawing objects.
#include "platform/sheet/workbook.h"

#include <QtTest>

using namespace sheet;

class TestSheetWorkbook : public QObject {
    Q_OBJECT
private slots:
    void cellContents();
    void formulaTextBackAsValue_data();
    void formulaTextBackAsValue();
    void entryParsing_data();
    void entryParsing();
    void insertRowsMovesEverything();
    void deleteRowsLeavesRefErrors();
    void insertCellMovesOnlyItsColumn();
    void deleteColumns();
    void insertAndDeleteKeepExtent();
    void sheets();
    void definedNames();
    void selection();
    void lastRowAndCol();
    void formats();
    void borderOutline();
    void mergeAndUnmerge();
    void protection();
    void blankSheetUnlocked();
    void undoPoint();
    void copyPasteAdjustsFormulas();
    void cutPasteMovesReferences();
    void pasteFormatsOnly();
    void clear();
    void pageBreaks();
    void drawingObjects();
    void errorTexts();
    void blockCaptureAndRebuild();
};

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
    QCOMPARE(b.typeRC(3, 1), -int(TypeNumber));
    QCOMPARE(b.typeRC(4, 1), int(TypeBool));
    QCOMPARE(b.typeRC(5, 1), -int(TypeError));
    QCOMPARE(b.typeRC(6, 1), int(TypeEmpty));
    QCOMPARE(b.formulaRC(3, 1), QStringLiteral("=A2*2"));
    QCOMPARE(b.entryRC(3, 1), QStringLiteral("=A2*2"));
    QCOMPARE(b.formulaRC(2, 1), QStringLiteral("1250.5"));
    QCOMPARE(b.numberRC(3, 1), 2501.0);
    QCOMPARE(b.textSRC(1, 5, 1), QStringLiteral("#DIV/0!"));
    QCOMPARE(b.formatRCNr(9, 4, false), QStringLiteral("D9"));
    QCOMPARE(b.formatRCNr(8, 7, true), QStringLiteral("$G$8"));
    // The active-cell members act where the cell cursor is.
    b.setActiveCell(7, 2);
    b.setFormula(QStringLiteral("=A3+1"));
    QCOMPARE(b.formula(), QStringLiteral("=A3+1"));
    QCOMPARE(b.text(), QStringLiteral("2502"));
    b.setNumber(QStringLiteral("1,250"));
    QCOMPARE(b.number(), 1250.0);
    QVERIFY_THROWS_EXCEPTION(SheetError, b.setNumber(QStringLiteral("abc")));
    QVERIFY_THROWS_EXCEPTION(SheetError, b.setFormulaRC(1, 1, QStringLiteral("SUM(")));
    QCOMPARE(b.textRC(1, 1), QStringLiteral("  Revenue")); // a refused formula changes nothing
    QVERIFY_THROWS_EXCEPTION(SheetError, b.textRC(0, 1));
    QVERIFY_THROWS_EXCEPTION(SheetError, b.setTextRC(1, 257, QStringLiteral("x")));
}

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
    b.setFormulaRC(1, 2, b.textRC(1, 2));
    QCOMPARE(b.typeRC(1, 2), int(TypeNumber));
    QCOMPARE(b.numberRC(1, 2), value);
    QVERIFY(!b.formulaRC(1, 2).startsWith(QLatin1Char('=')));
}

void TestSheetWorkbook::entryParsing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("thousands") << "1,250" << int(TypeNumber) << 1250.0 << QString();
    QTest::newRow("parentheses") << "(1,234)" << int(TypeNumber) << -1234.0 << QString();
    QTest::newRow("percent") << "40%" << int(TypeNumber) << 0.4 << QStringLiteral("0.4");
    QTest::newRow("currency") << "$1,250.00" << int(TypeNumber) << 1250.0 << QString();
    QTest::newRow("date") << "12/31/2026" << int(TypeNumber) << 46387.0 << QString();
    QTest::newRow("truth") << "TRUE" << int(TypeBool) << 1.0 << QStringLiteral("TRUE");
    QTest::newRow("leading blanks kept") << "   Rent" << int(TypeText) << 0.0 << QStringLiteral("   Rent");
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
    if (!text.isEmpty())
        QCOMPARE(b.textRC(2, 2), text);
}

// Sheet1 A1:A5 = 1..5, A10 = SUM(A1:A5); Sheet2 B1 = Sheet1!A3; name _blk = Sheet1!$A$3.
static void fillStructureBook(Workbook &b)
{
    b.insertSheets(2, 1);
    for (int r = 1; r <= 5; ++r)
        b.setNumberSRC(1, r, 1, r);
    b.setFormulaSRC(1, 10, 1, QStringLiteral("SUM(A1:A5)"));
    b.setFormulaSRC(2, 1, 2, QStringLiteral("Sheet1!A3*10"));
    b.setSheet(1);
    b.setDefinedName(QStringLiteral("_blk"), QStringLiteral("Sheet1!$A$3"));
}

void TestSheetWorkbook::insertRowsMovesEverything()
{
    Workbook b;
    fillStructureBook(b);
    b.insertRange(3, -1, 4, -1, ShiftVertical);
    QCOMPARE(b.numberRC(5, 1), 3.0);
    QCOMPARE(b.typeRC(3, 1), int(TypeEmpty));
    QCOMPARE(b.formulaRC(12, 1), QStringLiteral("=SUM(A1:A7)"));
    QCOMPARE(b.numberRC(12, 1), 15.0);
    QCOMPARE(b.formulaSRC(2, 1, 2), QStringLiteral("=Sheet1!A5*10"));
    QCOMPARE(b.numberSRC(2, 1, 2), 30.0);
    QCOMPARE(b.definedName(QStringLiteral("_blk")), QStringLiteral("=Sheet1!$A$5"));
    b.setSelection(QStringLiteral("_blk"));
    QCOMPARE(b.row(), 5);
    // Whole rows by shift code 3 behave alike.
    b.insertRange(1, 1, 1, 1, ShiftRows);
    QCOMPARE(b.numberRC(6, 1), 3.0);
    QCOMPARE(b.definedName(QStringLiteral("_blk")), QStringLiteral("=Sheet1!$A$6"));
}

void TestSheetWorkbook::deleteRowsLeavesRefErrors()
{
    Workbook b;
    fillStructureBook(b);
    b.deleteRange(3, -1, 3, -1, ShiftVertical);
    QCOMPARE(b.numberRC(3, 1), 4.0);
    QCOMPARE(b.formulaRC(9, 1), QStringLiteral("=SUM(A1:A4)"));
    QCOMPARE(b.numberRC(9, 1), 12.0);
    QCOMPARE(b.formulaSRC(2, 1, 2), QStringLiteral("=#REF!*10"));
    QCOMPARE(b.textSRC(2, 1, 2), QStringLiteral("#REF!"));
    QCOMPARE(b.definedName(QStringLiteral("_blk")), QStringLiteral("=#REF!"));
    QVERIFY_THROWS_EXCEPTION(SheetError, b.setSelection(QStringLiteral("_blk")));
}

void TestSheetWorkbook::insertCellMovesOnlyItsColumn()
{
    Workbook b;
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
            b.setNumberRC(r, c, r * 10 + c);
    b.setFormulaRC(1, 5, QStringLiteral("B2+A2+C2"));
    b.setFormulaRC(2, 5, QStringLiteral("SUM(B1:B3)"));
    b.insertRange(2, 2, 2, 2, ShiftVertical);
    QCOMPARE(b.typeRC(2, 2), int(TypeEmpty));
    QCOMPARE(b.numberRC(3, 2), 22.0);
    QCOMPARE(b.numberRC(4, 2), 32.0);
    QCOMPARE(b.numberRC(2, 1), 21.0);
    QCOMPARE(b.numberRC(2, 3), 23.0);
    QCOMPARE(b.formulaRC(1, 5), QStringLiteral("=B3+A2+C2"));
    QCOMPARE(b.formulaRC(2, 5), QStringLiteral("=SUM(B1:B4)"));
    b.deleteRange(2, 2, 2, 2, ShiftVertical);
    QCOMPARE(b.numberRC(2, 2), 22.0);
    QCOMPARE(b.formulaRC(1, 5), QStringLiteral("=B2+A2+C2"));
    // Formats go with their cells, empty ones included.
    b.setActiveCell(8, 2);
    b.setFontBold(true);
    b.insertRange(2, 2, 3, 2, ShiftVertical);
    QVERIFY(b.cellFormatSRC(1, 10, 2).fontBold);
    QVERIFY(!b.cellFormatSRC(1, 8, 2).fontBold);
}

void TestSheetWorkbook::deleteColumns()
{
    Workbook b;
    b.setNumberRC(1, 4, 4);
    b.setFormulaRC(2, 1, QStringLiteral("D1+B1"));
    b.deleteRange(-1, 2, -1, 3, ShiftColumns);
    QCOMPARE(b.numberRC(1, 2), 4.0);
    QCOMPARE(b.formulaRC(2, 1), QStringLiteral("=B1+#REF!"));
    // Columns 10 to 256 may go at once.
    b.setNumberRC(1, 20, 1);
    b.deleteRange(-1, 10, -1, 256, ShiftColumns);
    QCOMPARE(b.lastCol(), 2);
    b.insertRange(-1, 1, -1, 1, ShiftColumns);
    QCOMPARE(b.numberRC(1, 3), 4.0);
}

void TestSheetWorkbook::insertAndDeleteKeepExtent()
{
    Workbook b;
    QCOMPARE(b.maxRow(), 16384);
    QCOMPARE(b.maxCol(), 256);
    QCOMPARE(b.minRow(), 1);
    QCOMPARE(b.minCol(), 1);
    b.setMaxRow(100);
    b.deleteRange(1, -1, 5, -1, ShiftRows);
    QCOMPARE(b.maxRow(), 100);
    // A cell written beyond the extent widens it.
    b.setNumberRC(150, 1, 1);
    QCOMPARE(b.maxRow(), 150);
    QVERIFY_THROWS_EXCEPTION(SheetError, b.setMaxRow(16385));
    QVERIFY_THROWS_EXCEPTION(SheetError, b.setMaxCol(0));
    // Rows pushed past the last row are gone.
    b.setNumberRC(16384, 1, 9);
    b.insertRange(1, -1, 1, -1, ShiftRows);
    QCOMPARE(b.typeRC(16384, 1), int(TypeEmpty));
}

void TestSheetWorkbook::sheets()
{
    Workbook b;
    QCOMPARE(b.numSheets(), 1);
    b.insertSheets(2, 2);
    QCOMPARE(b.numSheets(), 3);
    b.setSheetName(2, QStringLiteral("Chart of Accounts"));
    b.setFormulaSRC(3, 1, 1, QStringLiteral("Chart of Accounts!B7"));
    b.setSheetName(2, QStringLiteral("Accounts"));
    QCOMPARE(b.formulaSRC(3, 1, 1), QStringLiteral("=Accounts!B7"));
    QVERIFY_THROWS_EXCEPTION(SheetError, b.setSheetName(3, QStringLiteral("accounts")));
    QVERIFY_THROWS_EXCEPTION(SheetError, b.setSheetName(3, QString()));
    b.setSheet(3);
    b.deleteSheets(2, 1);
    QCOMPARE(b.numSheets(), 2);
    QCOMPARE(b.sheet(), 2);
    QCOMPARE(b.formulaSRC(2, 1, 1), QStringLiteral("=#REF!"));
    QVERIFY_THROWS_EXCEPTION(SheetError, b.deleteSheets(1, 2));
    QVERIFY_THROWS_EXCEPTION(SheetError, b.setSheet(3));
}

void TestSheetWorkbook::definedNames()
{
    Workbook b;
    b.insertSheets(2, 1);
    b.setSheet(2);
    b.setDefinedName(QStringLiteral("_salesrevs"), QStringLiteral("$B$7"));
    b.setDefinedName(QStringLiteral("_firsttime"), QStringLiteral("Sheet1!A1"));
    QCOMPARE(b.definedName(QStringLiteral("_SALESREVS")), QStringLiteral("=Sheet2!$B$7"));
    b.deleteDefinedName(QStringLiteral("_firsttime"));
    QVERIFY_THROWS_EXCEPTION(SheetError, b.definedName(QStringLiteral("_firsttime")));
    try {
        b.definedName(QStringLiteral("nothere"));
        QFAIL("no error");
    } catch (const SheetError &e) {
        QCOMPARE(e.number(), int(ErrNameNotDefined));
    }
    QVERIFY_THROWS_EXCEPTION(SheetError, b.setDefinedName(QStringLiteral("A1"), QStringLiteral("B2")));
    QVERIFY_THROWS_EXCEPTION(SheetError, b.deleteDefinedName(QStringLiteral("nothere")));
    // Selecting a name makes its sheet current and its first cell active.
    b.setSheet(1);
    b.setSelection(QStringLiteral("_salesrevs"));
    QCOMPARE(b.sheet(), 2);
    QCOMPARE(b.row(), 7);
    QCOMPARE(b.col(), 2);
}

void TestSheetWorkbook::selection()
{
    Workbook b;
    b.setSelection(-1, -1, 0, 0);
    int r1, c1, r2, c2;
    b.getSelection(0, &r1, &c1, &r2, &c2);
    QCOMPARE(QList<int>({r1, c1, r2, c2}), QList<int>({1, 1, 16384, 256}));
    b.setSelection(3, -1, 5, -1);
    b.getSelection(0, &r1, &c1, &r2, &c2);
    QCOMPARE(QList<int>({r1, c1, r2, c2}), QList<int>({3, 1, 5, 256}));
    b.setSelection(QStringLiteral("B9:B1"));
    QCOMPARE(b.selection(), QStringLiteral("B1:B9"));
    QCOMPARE(b.row(), 9);
    b.setSelection(2, 2, 3, 3);
    b.addSelection(5, 5, 5, 6);
    QCOMPARE(b.selectionCount(), 2);
    QCOMPARE(b.selectionEx(1), (Range{5, 5, 5, 6}));
    QVERIFY_THROWS_EXCEPTION(SheetError, b.getSelection(2, &r1, &c1, &r2, &c2));
    // Moving the cell cursor selects that cell.
    b.setRow(4);
    QCOMPARE(b.selection(), QStringLiteral("B4"));
    QVERIFY_THROWS_EXCEPTION(SheetError, b.setSelection(QStringLiteral("not a range")));
}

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
    b.setTextRC(2, 9, QString());
    QCOMPARE(b.lastCol(), 3);
}

void TestSheetWorkbook::formats()
{
    Workbook b;
    b.setActiveCell(2, 2);
    b.setFontSize(12);
    QCOMPARE(b.fontSize(), 240);
    b.setFontBold(true);
    b.setFontColor(0xFF0000);
    b.setNumberFormat(QStringLiteral("#,##0;[Red](#,##0)"));
    b.setHAlign(AlignCenter);
    CellFormat f = b.getCellFormat();
    QCOMPARE(f.fontBold, true);
    QCOMPARE(f.fontColor, quint32(0xFF0000));
    QCOMPARE(f.alignHorizontal, int(AlignCenter));
    QCOMPARE(f.numberFormat, QStringLiteral("#,##0;[Red](#,##0)"));
    // A format object taken from one cell and applied to another.
    f.fontName = QStringLiteral("Times New Roman");
    f.border[BorderLeft] = BorderMedium;
    b.setActiveCell(3, 3);
    b.setCellFormat(f);
    QCOMPARE(b.getCellFormat().fontName, QStringLiteral("Times New Roman"));
    QCOMPARE(b.getCellFormat().border[BorderLeft], int(BorderMedium));
    QCOMPARE(b.getCellFormat().fontSize, 240);
    b.setActiveCell(2, 2);
    QCOMPARE(b.getCellFormat().fontName, QStringLiteral("Arial"));
    // Whole-column formats reach cells typed later.
    b.setSelection(-1, 5, -1, 5);
    b.setFontItalic(true);
    b.setNumberRC(500, 5, 1);
    QVERIFY(b.cellFormatSRC(1, 500, 5).fontItalic);
    QVERIFY(!b.cellFormatSRC(1, 500, 4).fontItalic);
    b.setPrintScale(400, true, 1, 1);
    int scale = 0, wide = 0, tall = 0;
    bool fit = false;
    b.getPrintScale(&scale, &fit, &wide, &tall);
    QCOMPARE(scale, 400);
    QVERIFY(fit);
    QVERIFY_THROWS_EXCEPTION(SheetError, b.setPrintScale(401));
    b.setRowHeight(3, 4, 400);
    QCOMPARE(b.rowHeight(4), 400);
    b.setColWidth(2, 2, 3000);
    QCOMPARE(b.colWidth(2), 3000);
    b.setRowHidden(5, 6, true);
    QVERIFY(b.rowHidden(6));
    b.setRowHidden(5, 6, false);
    QVERIFY(!b.rowHidden(6));
    b.setColHidden(3, 3, true);
    QVERIFY(b.colHidden(3));
    QVERIFY_THROWS_EXCEPTION(SheetError, b.setHAlign(9));
}

void TestSheetWorkbook::borderOutline()
{
    Workbook b;
    b.setSelection(2, 2, 4, 4);
    b.setBorder(BorderMedium, 0, 0, 0, 0);
    QCOMPARE(b.cellFormatSRC(1, 2, 2).border[BorderTop], int(BorderMedium));
    QCOMPARE(b.cellFormatSRC(1, 2, 2).border[BorderLeft], int(BorderMedium));
    QCOMPARE(b.cellFormatSRC(1, 4, 4).border[BorderBottom], int(BorderMedium));
    QCOMPARE(b.cellFormatSRC(1, 4, 4).border[BorderRight], int(BorderMedium));
    QCOMPARE(b.cellFormatSRC(1, 3, 3).border[BorderTop], int(BorderNone));
    QCOMPARE(b.cellFormatSRC(1, 2, 3).border[BorderLeft], int(BorderNone));
}

void TestSheetWorkbook::mergeAndUnmerge()
{
    Workbook b;
    b.setSelection(1, 1, 2, 3);
    CellFormat f = b.getCellFormat();
    QVERIFY(!f.mergeCells);
    f.mergeCells = true;
    b.setCellFormat(f);
    QCOMPARE(b.mergedRanges(1).size(), size_t(1));
    b.setActiveCell(2, 2);
    QVERIFY(b.getCellFormat().mergeCells);
    b.setSelection(1, 1, 2, 3);
    f.mergeCells = false;
    b.setCellFormat(f);
    QVERIFY(b.mergedRanges(1).empty());
    // Merged ranges move and shrink with their rows.
    b.setSelection(2, 2, 4, 3);
    f.mergeCells = true;
    b.setCellFormat(f);
    b.insertRange(1, -1, 1, -1, ShiftRows);
    QCOMPARE(b.mergedRanges(1).front(), (Range{3, 2, 5, 3}));
    b.deleteRange(4, -1, 5, -1, ShiftRows);
    QCOMPARE(b.mergedRanges(1).front(), (Range{3, 2, 3, 3}));
    b.deleteRange(-1, 3, -1, 3, ShiftColumns);
    QVERIFY(b.mergedRanges(1).empty()); // one cell left: nothing to merge
}

void TestSheetWorkbook::protection()
{
    Workbook b;
    b.setNumberRC(1, 1, 1);
    b.setSelection(2, 2, 2, 2);
    b.setProtection(false, false);
    b.setEnableProtection(true);
    try {
        b.setNumberRC(1, 1, 2);
        QFAIL("locked cell accepted a change");
    } catch (const SheetError &e) {
        QCOMPARE(e.number(), 20029);
    }
    QCOMPARE(b.numberRC(1, 1), 1.0);
    b.setNumberRC(2, 2, 5); // unlocked
    QCOMPARE(b.numberRC(2, 2), 5.0);
    QVERIFY_THROWS_EXCEPTION(SheetError, b.insertRange(1, -1, 1, -1, ShiftRows));
    QVERIFY_THROWS_EXCEPTION(SheetError, b.deleteRange(1, -1, 1, -1, ShiftRows));
    // Paste onto locked cells is refused with the same number.
    b.setSelection(2, 2, 2, 2);
    b.editCopy();
    b.setActiveCell(3, 3);
    try {
        b.editPaste();
        QFAIL("paste onto a locked cell accepted");
    } catch (const SheetError &e) {
        QCOMPARE(e.number(), int(ErrLocked));
    }
    // Protection flags may be set while protection is on.
    b.setSelection(3, 3, 3, 3);
    b.setProtection(false, false);
    b.editPaste();
    QCOMPARE(b.numberRC(3, 3), 5.0);
    b.setEnableProtection(false);
    b.setNumberRC(1, 1, 2);
    QCOMPARE(b.numberRC(1, 1), 2.0);
}

void TestSheetWorkbook::blankSheetUnlocked()
{
    // A new sheet: everything unlocked, then protection on; any cell still accepts entries.
    Workbook b;
    b.setSelection(-1, -1, 0, 0);
    b.setProtection(false, false);
    b.setEnableProtection(true);
    b.setSelection(1, 1, 1, 1);
    b.setNumberRC(500, 40, 3);
    QCOMPARE(b.numberRC(500, 40), 3.0);
}

void TestSheetWorkbook::undoPoint()
{
    Workbook b;
    b.setNumberRC(1, 1, 1);
    b.setUndoPoint();
    b.setNumberRC(1, 1, 2);
    b.insertRange(1, -1, 1, -1, ShiftRows);
    b.undo();
    QCOMPARE(b.numberRC(1, 1), 1.0);
    QCOMPARE(b.typeRC(2, 1), int(TypeEmpty));
    b.setUndoPoint();
    b.undo();
    QCOMPARE(b.numberRC(1, 1), 1.0);
}

void TestSheetWorkbook::copyPasteAdjustsFormulas()
{
    Workbook b;
    b.setNumberRC(1, 1, 3);
    b.setNumberRC(2, 1, 4);
    b.setFormulaRC(1, 2, QStringLiteral("A1*2+$A$1"));
    b.setActiveCell(1, 2);
    b.editCopy();
    b.setActiveCell(2, 2);
    b.editPaste();
    QCOMPARE(b.formulaRC(2, 2), QStringLiteral("=A2*2+$A$1"));
    QCOMPARE(b.numberRC(2, 2), 11.0);
    QCOMPARE(b.formulaRC(1, 2), QStringLiteral("=A1*2+$A$1"));
    QVERIFY_THROWS_EXCEPTION(SheetError, Workbook().editPaste());
}

void TestSheetWorkbook::cutPasteMovesReferences()
{
    Workbook b;
    b.setNumberRC(1, 1, 3);
    b.setFormulaRC(1, 3, QStringLiteral("A1+1"));
    b.setActiveCell(1, 1);
    b.editCut();
    b.setActiveCell(5, 1);
    b.editPaste();
    QCOMPARE(b.typeRC(1, 1), int(TypeEmpty));
    QCOMPARE(b.numberRC(5, 1), 3.0);
    QCOMPARE(b.formulaRC(1, 3), QStringLiteral("=A5+1"));
    QCOMPARE(b.numberRC(1, 3), 4.0);
}

void TestSheetWorkbook::pasteFormatsOnly()
{
    Workbook b;
    b.setActiveCell(1, 1);
    b.setFontBold(true);
    b.setNumberRC(1, 1, 7);
    b.editCopy();
    b.setNumberRC(3, 3, 9);
    b.setActiveCell(3, 3);
    b.editPasteSpecial(PasteFormats);
    QVERIFY(b.cellFormatSRC(1, 3, 3).fontBold);
    QCOMPARE(b.numberRC(3, 3), 9.0);
}

void TestSheetWorkbook::clear()
{
    Workbook b;
    b.setNumberRC(1, 1, 1);
    b.setActiveCell(1, 1);
    b.setFontBold(true);
    b.editClear(ClearValues);
    QCOMPARE(b.typeRC(1, 1), int(TypeEmpty));
    QVERIFY(b.getCellFormat().fontBold);
    b.setNumberRC(1, 1, 1);
    b.editClear(ClearFormats);
    QCOMPARE(b.numberRC(1, 1), 1.0);
    QVERIFY(!b.getCellFormat().fontBold);
    b.editClear(ClearAll);
    QCOMPARE(b.typeRC(1, 1), int(TypeEmpty));
    int asked = 0;
    b.clearDialog = [&asked]() {
        ++asked;
        return 0; // cancelled
    };
    b.editClear(ClearDialog);
    QCOMPARE(asked, 1);
    QVERIFY_THROWS_EXCEPTION(SheetError, b.editClear(7));
}

void TestSheetWorkbook::pageBreaks()
{
    Workbook b;
    b.addRowPageBreak(40);
    b.addRowPageBreak(20);
    b.addColPageBreak(5);
    int asked = 0, removed = 0;
    for (int r = b.nextRowPageBreak(1); (++asked, r != 0); r = b.nextRowPageBreak(1)) {
        b.removeRowPageBreak(r);
        ++removed;
    }
    QCOMPARE(removed, 2);
    QCOMPARE(asked, 3);
    QCOMPARE(b.nextColPageBreak(1), 5);
    b.setActiveCell(10, 3);
    b.addPageBreak();
    QCOMPARE(b.nextRowPageBreak(1), 10);
    QCOMPARE(b.nextColPageBreak(1), 3);
    b.removePageBreak();
    QCOMPARE(b.nextRowPageBreak(1), 0);
    QCOMPARE(b.nextColPageBreak(1), 5);
    // Breaks move with their rows.
    b.addRowPageBreak(20);
    b.insertRange(1, -1, 2, -1, ShiftRows);
    QCOMPARE(b.nextRowPageBreak(1), 22);
}

void TestSheetWorkbook::drawingObjects()
{
    Workbook b;
    QCOMPARE(b.objFirstID(1), 0);
    const int a = b.objCreate(ObjButton, 2, 3, 4, 4);
    const int c = b.objCreate(ObjCheckBox, 2, 5, 4, 6);
    const int chart = b.objCreate(ObjChart, 6, 1, 12, 20);
    b.objSetName(a, QStringLiteral("_obj_nw1"));
    b.objSetName(c, QStringLiteral("_obj_nw2"));
    QCOMPARE(b.objNameToID(QStringLiteral("_OBJ_NW2")), c);
    b.objSetValue(c, 1);
    QCOMPARE(b.objValue(c), 1);
    QCOMPARE(b.objValue(a), 0);
    QVERIFY_THROWS_EXCEPTION(SheetError, b.objNameToID(QStringLiteral("none")));
    QCOMPARE(b.objFirstID(1), a);
    QCOMPARE(b.objNextID(a), c);
    b.objSelect(a);
    b.objBringToFront();
    QCOMPARE(b.objFirstID(1), c);
    b.objSendToBack();
    QCOMPARE(b.objFirstID(1), a);
    DrawingObject o = b.object(chart);
    o.chartType = 2;
    o.chartSeries = QStringList{QStringLiteral("Sheet1!B2:M2")};
    b.setObject(o);
    b.insertRange(1, -1, 1, -1, ShiftRows);
    QCOMPARE(b.object(chart).chartSeries, QStringList{QStringLiteral("Sheet1!B3:M3")});
    QCOMPARE(b.object(a).y1, 4.0);
    b.objDelete(a);
    QCOMPARE(b.objCount(), 2);
    QVERIFY_THROWS_EXCEPTION(SheetError, b.objDelete(a));
    QVERIFY_THROWS_EXCEPTION(SheetError, b.objCreate(6, 0, 0, 1, 1));
}

void TestSheetWorkbook::errorTexts()
{
    Workbook b;
    QVERIFY(!b.errorNumberToText(20029).isEmpty());
    QVERIFY(!b.errorNumberToText(ErrNameNotDefined).isEmpty());
    QVERIFY_THROWS_EXCEPTION(SheetError, b.errorNumberToText(12345));
}

void TestSheetWorkbook::blockCaptureAndRebuild()
{
    // What a sheet builder does with a block below a defined name: read the rows up to an end
    // label, delete them as whole rows, then insert fresh rows one at a time below the name
    // with label formulas pointing at another sheet. The names must stay on their cells.
    Workbook b;
    b.insertSheets(1, 1);
    b.setSheetName(1, QStringLiteral("Chart of Accounts"));
    b.setSheetName(2, QStringLiteral("Cash Flow"));
    b.setTextSRC(1, 6, 2, QStringLiteral("         1. Rent"));
    b.setTextSRC(1, 7, 2, QStringLiteral("         2. Power"));
    b.setSheet(2);
    b.setTextRC(4, 2, QStringLiteral("Fixed Expenses"));
    b.setFormulaRC(5, 2, QStringLiteral("Chart of Accounts!B6"));
    b.setNumberRC(5, 5, 100);
    b.setFormulaRC(6, 2, QStringLiteral("Chart of Accounts!B7"));
    b.setNumberRC(6, 5, 200);
    b.setTextRC(7, 2, QStringLiteral("Total Fixed"));
    b.setFormulaRC(7, 5, QStringLiteral("sum(E5:E6)"));
    b.setTextRC(9, 2, QStringLiteral("Net"));
    b.setDefinedName(QStringLiteral("pfcf_fixedexp"), QStringLiteral("$B$4"));
    b.setDefinedName(QStringLiteral("pfcf_net"), QStringLiteral("$B$9"));
    QCOMPARE(b.numberRC(7, 5), 300.0);

    b.setSheet(1);
    b.setSelection(QStringLiteral("pfcf_fixedexp"));
    QCOMPARE(b.sheet(), 2);
    const int start = b.row() + 1;
    QStringList captured;
    int r = start;
    while (r <= b.lastRow() && !b.textRC(r, b.col()).contains(QLatin1String("total fixed"), Qt::CaseInsensitive)) {
        captured << b.textRC(r, 2) + QLatin1Char('|') + b.textRC(r, 5);
        ++r;
    }
    QCOMPARE(captured, QStringList({QStringLiteral("         1. Rent|100"), QStringLiteral("         2. Power|200")}));
    b.deleteRange(start, -1, r - 1, -1, ShiftVertical);
    QCOMPARE(b.textRC(start, 2), QStringLiteral("Total Fixed"));
    QCOMPARE(b.formulaRC(start, 5), QStringLiteral("=SUM(#REF!)"));
    QCOMPARE(b.definedName(QStringLiteral("pfcf_net")), QStringLiteral("=Cash Flow!$B$7"));

    // Rebuild: three categories now.
    b.setSelection(QStringLiteral("pfcf_fixedexp"));
    int row = b.row() + 1;
    for (int i = 0; i < 3; ++i, ++row) {
        b.insertRange(row, -1, row, -1, ShiftVertical);
        b.setFormulaRC(row, 2, QStringLiteral("%1!B%2").arg(b.sheetName(1)).arg(6 + i));
        b.setNumberRC(row, 5, 10 * (i + 1));
    }
    b.setFormulaRC(row, 5,
                   QStringLiteral("sum(%1:%2)").arg(b.formatRCNr(5, 5, false), b.formatRCNr(row - 1, 5, false)));
    QCOMPARE(b.textRC(5, 2), QStringLiteral("         1. Rent"));
    QCOMPARE(b.textRC(7, 2), QStringLiteral("0")); // the chart has no third row: an empty label shows 0
    QCOMPARE(b.numberRC(8, 5), 60.0);
    QCOMPARE(b.definedName(QStringLiteral("pfcf_fixedexp")), QStringLiteral("=Cash Flow!$B$4"));
    QCOMPARE(b.definedName(QStringLiteral("pfcf_net")), QStringLiteral("=Cash Flow!$B$10"));
    // Renaming a category on the chart shows on the statement at once.
    b.setTextSRC(1, 7, 2, QStringLiteral("         2. Electricity"));
    QCOMPARE(b.textRC(6, 2), QStringLiteral("         2. Electricity"));
}

QTEST_GUILESS_MAIN(TestSheetWorkbook)
#include "tst_sheetworkbook.moc"
