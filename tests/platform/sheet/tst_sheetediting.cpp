// Editing: the undo point, copy, cut and paste, and clearing.
#include "platform/sheet/workbook.h"

#include <QtTest>

using namespace sheet;

class TestSheetEditing : public QObject {
    Q_OBJECT
private slots:
    void undoPoint();
    void copyPasteAdjustsFormulas();
    void cutPasteMovesReferences();
    void pasteFormatsOnly();
    void clear();
};

void TestSheetEditing::undoPoint()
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

void TestSheetEditing::copyPasteAdjustsFormulas()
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

void TestSheetEditing::cutPasteMovesReferences()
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

void TestSheetEditing::pasteFormatsOnly()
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

void TestSheetEditing::clear()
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

QTEST_GUILESS_MAIN(TestSheetEditing)
#include "tst_sheetediting.moc"
