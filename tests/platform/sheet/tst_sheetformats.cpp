// Cell formats through the workbook: fonts, alignment, number formats, sizes, borders, merged
// cells and protection.
#include "platform/sheet/workbook.h"

#include <QtTest>

using namespace sheet;

class TestSheetFormats : public QObject {
    Q_OBJECT
private slots:
    void formats();
    void borderOutline();
    void mergeAndUnmerge();
    void protection();
    void blankSheetUnlocked();
};

void TestSheetFormats::formats()
{
    Workbook b;
    // The format setters below act on this cell until the next setActiveCell or setSelection.
    b.setActiveCell(2, 2);
    b.setFontSize(12);
    // The size is set in points but read back in twentieths of a point, so 12 reads as 12 × 20 =
    // 240.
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
    // Applying the whole object copies every field onto the new cell, so the bold, colour and 240
    // size from the first cell come along with the new font and border.
    b.setCellFormat(f);
    QCOMPARE(b.getCellFormat().fontName, QStringLiteral("Times New Roman"));
    QCOMPARE(b.getCellFormat().border[BorderLeft], int(BorderMedium));
    QCOMPARE(b.getCellFormat().fontSize, 240);
    b.setActiveCell(2, 2);
    // Changing f and applying it elsewhere leaves the source cell with its default font.
    QCOMPARE(b.getCellFormat().fontName, QStringLiteral("Arial"));
    // Whole-column formats reach cells typed later.
    b.setSelection(-1, 5, -1, 5);
    b.setFontItalic(true);
    // Row 500 of column 5 gets its first value only now, yet it still picks up the column's
    // italic, while column 4 beside it does not.
    b.setNumberRC(500, 5, 1);
    QVERIFY(b.cellFormatSRC(1, 500, 5).fontItalic);
    QVERIFY(!b.cellFormatSRC(1, 500, 4).fontItalic);
    // 400 is the largest scale accepted, and 401 below is refused with SheetError. The output
    // pointers come back in the order scale, fit, wide, tall.
    b.setPrintScale(400, true, 1, 1);
    int scale = 0, wide = 0, tall = 0;
    bool fit = false;
    b.getPrintScale(&scale, &fit, &wide, &tall);
    QCOMPARE(scale, 400);
    QVERIFY(fit);
    QVERIFY_THROWS_EXCEPTION(SheetError, b.setPrintScale(401));
    // The first two arguments form an inclusive span of rows, so row 4 takes the 400 height as
    // well as row 3.
    b.setRowHeight(3, 4, 400);
    QCOMPARE(b.rowHeight(4), 400);
    b.setColWidth(2, 2, 3000);
    QCOMPARE(b.colWidth(2), 3000);
    // Hiding is undone by the same call over the same span with false.
    b.setRowHidden(5, 6, true);
    QVERIFY(b.rowHidden(6));
    b.setRowHidden(5, 6, false);
    QVERIFY(!b.rowHidden(6));
    b.setColHidden(3, 3, true);
    QVERIFY(b.colHidden(3));
    // Alignment 9 is refused with SheetError rather than stored.
    QVERIFY_THROWS_EXCEPTION(SheetError, b.setHAlign(9));
}

void TestSheetFormats::borderOutline()
{
    Workbook b;
    b.setSelection(2, 2, 4, 4);
    // On this 3×3 block the border goes only on the outer edges: top and left on the first row and
    // column, bottom and right on the last. Inner sides, such as the top of the centre cell, keep
    // BorderNone.
    b.setBorder(BorderMedium, 0, 0, 0, 0);
    QCOMPARE(b.cellFormatSRC(1, 2, 2).border[BorderTop], int(BorderMedium));
    QCOMPARE(b.cellFormatSRC(1, 2, 2).border[BorderLeft], int(BorderMedium));
    QCOMPARE(b.cellFormatSRC(1, 4, 4).border[BorderBottom], int(BorderMedium));
    QCOMPARE(b.cellFormatSRC(1, 4, 4).border[BorderRight], int(BorderMedium));
    QCOMPARE(b.cellFormatSRC(1, 3, 3).border[BorderTop], int(BorderNone));
    // Row 2, column 3 lies on the top edge but not in the first column, so its left side stays
    // bare.
    QCOMPARE(b.cellFormatSRC(1, 2, 3).border[BorderLeft], int(BorderNone));
}

void TestSheetFormats::mergeAndUnmerge()
{
    Workbook b;
    b.setSelection(1, 1, 2, 3);
    CellFormat f = b.getCellFormat();
    QVERIFY(!f.mergeCells);
    f.mergeCells = true;
    b.setCellFormat(f);
    // Rows 1–2 and columns 1–3 become a single merged range on sheet 1.
    QCOMPARE(b.mergedRanges(1).size(), size_t(1));
    b.setActiveCell(2, 2);
    // Any cell inside the merge reports the flag, not only its first cell.
    QVERIFY(b.getCellFormat().mergeCells);
    b.setSelection(1, 1, 2, 3);
    f.mergeCells = false;
    b.setCellFormat(f);
    QVERIFY(b.mergedRanges(1).empty());
    // Merged ranges move and shrink with their rows.
    b.setSelection(2, 2, 4, 3);
    f.mergeCells = true;
    b.setCellFormat(f);
    // Inserting row 1 pushes the merged rows 2–4 down to 3–5, and its columns 2–3 stay.
    b.insertRange(1, -1, 1, -1, ShiftRows);
    QCOMPARE(b.mergedRanges(1).front(), (Range{3, 2, 5, 3}));
    // Deleting rows 4–5 cuts the merge to row 3 alone, still across columns 2 and 3.
    b.deleteRange(4, -1, 5, -1, ShiftRows);
    QCOMPARE(b.mergedRanges(1).front(), (Range{3, 2, 3, 3}));
    b.deleteRange(-1, 3, -1, 3, ShiftColumns);
    QVERIFY(b.mergedRanges(1).empty()); // one cell left: nothing to merge
}

void TestSheetFormats::protection()
{
    Workbook b;
    b.setNumberRC(1, 1, 1);
    b.setSelection(2, 2, 2, 2);
    // Only row 2, column 2 has both flags cleared. Every other cell keeps its default, which the
    // refusal below shows to be locked.
    b.setProtection(false, false);
    b.setEnableProtection(true);
    try {
        b.setNumberRC(1, 1, 2);
        QFAIL("locked cell accepted a change");
    } catch (const SheetError &e) {
        QCOMPARE(e.number(), 20029);
    }
    // The refused write leaves the earlier value 1 in place.
    QCOMPARE(b.numberRC(1, 1), 1.0);
    b.setNumberRC(2, 2, 5); // unlocked
    QCOMPARE(b.numberRC(2, 2), 5.0);
    // Under protection, inserting or deleting rows is refused too, not only writing to locked
    // cells.
    QVERIFY_THROWS_EXCEPTION(SheetError, b.insertRange(1, -1, 1, -1, ShiftRows));
    QVERIFY_THROWS_EXCEPTION(SheetError, b.deleteRange(1, -1, 1, -1, ShiftRows));
    // Paste onto locked cells is refused with the same number.
    b.setSelection(2, 2, 2, 2);
    // The source cell is unlocked. Whether a paste is refused depends on the lock of the
    // destination.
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
    // With row 3, column 3 now unlocked, the same clipboard pastes its 5.
    b.editPaste();
    QCOMPARE(b.numberRC(3, 3), 5.0);
    b.setEnableProtection(false);
    // With protection off, the lock flag on row 1, column 1 no longer blocks writes.
    b.setNumberRC(1, 1, 2);
    QCOMPARE(b.numberRC(1, 1), 2.0);
}

void TestSheetFormats::blankSheetUnlocked()
{
    // A new sheet: everything unlocked, then protection on; any cell still accepts entries.
    Workbook b;
    // This selection stands for the whole sheet, so the unlock reaches cells that hold nothing
    // yet.
    b.setSelection(-1, -1, 0, 0);
    b.setProtection(false, false);
    b.setEnableProtection(true);
    b.setSelection(1, 1, 1, 1);
    // Row 500, column 40 was never touched before, yet it accepts the value under protection.
    b.setNumberRC(500, 40, 3);
    QCOMPARE(b.numberRC(500, 40), 3.0);
}

QTEST_GUILESS_MAIN(TestSheetFormats)
#include "tst_sheetformats.moc"
