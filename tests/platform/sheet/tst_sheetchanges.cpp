// Change notification: every kind of change tells the workbook's listeners once, with the sheet
// and the cells it touched; a refused change tells nothing.
#include "platform/sheet/workbook.h"

#include <QtTest>
#include <functional>

using namespace sheet;

Q_DECLARE_METATYPE(sheet::BookChangeKind)

namespace {

using Op = std::function<void(Workbook &)>;

// One change to check: setup runs before the listener is added, so only op's notifications count;
// kind and sheet are what the single notification must carry, with sheet 0 in the cases for undo,
// view changes, recalculation, a new sheet or book and a paste after a cut. An area with row1 of
// 0, as {} gives, is not compared.
struct Case {
    const char *name;
    Op setup;
    Op op;
    BookChangeKind kind;
    int sheet;
    Range area;
};

// Setup for the cases that need no state before the change.
const Op nothing = [](Workbook &) {};

// The list is built once, on the first call, and kept; the _data slot and the test slot both index
// into it, so a row's index names the same case in both.
const std::vector<Case> &cases()
{
    static const std::vector<Case> all = {
        {"typing", nothing, [](Workbook &b) { b.setEntryRC(3, 2, "5"); }, BookChangeKind::Cells, 1, {3, 2, 3, 2}},
        {"formula (the sum button)",
         nothing,
         [](Workbook &b) { b.setFormulaRC(5, 2, "=SUM(B2:B4)"); },
         BookChangeKind::Cells,
         1,
         {5, 2, 5, 2}},
        {"number", nothing, [](Workbook &b) { b.setNumberSRC(1, 7, 1, 2.5); }, BookChangeKind::Cells, 1, {7, 1, 7, 1}},
        {"bold on the selection",
         [](Workbook &b) { b.setSelection(2, 2, 5, 3); },
         [](Workbook &b) { b.setFontBold(true); },
         BookChangeKind::Formats,
         1,
         {2, 2, 5, 3}},
        {"two ranges formatted",
         [](Workbook &b) {
             // B2 and D6:E7 are formatted together; the one notification reports their bounding
             // box, rows 2 to 7 and columns 2 to 5, written {2, 2, 7, 5}.
             b.setSelection(2, 2, 2, 2);
             b.addSelection(6, 4, 7, 5);
         },
         [](Workbook &b) { b.setNumberFormat("0.00"); },
         BookChangeKind::Formats,
         1,
         {2, 2, 7, 5}},
        {"border",
         [](Workbook &b) { b.setSelection(1, 1, 2, 2); },
         [](Workbook &b) { b.setBorder(BorderThin, 0, 0, 0, 0); },
         BookChangeKind::Formats,
         1,
         {1, 1, 2, 2}},
        {"copy",
         [](Workbook &b) { b.setSelection(1, 1, 2, 1); },
         [](Workbook &b) { b.editCopy(); },
         BookChangeKind::Clipboard,
         1,
         {1, 1, 2, 1}},
        {"cut",
         [](Workbook &b) { b.setSelection(1, 1, 2, 1); },
         [](Workbook &b) { b.editCut(); },
         BookChangeKind::Clipboard,
         1,
         {1, 1, 2, 1}},
        {"paste",
         [](Workbook &b) {
             // Copying A1:A2 and pasting at C4 fills two rows of one column, so the expected area
             // is C4:C5, {4, 3, 5, 3}.
             b.setEntryRC(1, 1, "x");
             b.setEntryRC(2, 1, "y");
             b.setSelection(1, 1, 2, 1);
             b.editCopy();
             b.setActiveCell(4, 3);
         },
         [](Workbook &b) { b.editPaste(); },
         BookChangeKind::Cells,
         1,
         {4, 3, 5, 3}},
        {"format painter",
         [](Workbook &b) {
             // Bold is set on the active cell and copied; pasting formats only at I9 is expected
             // as a Cells change of that one cell.
             b.setFontBold(true);
             b.editCopy();
             b.setActiveCell(9, 9);
         },
         [](Workbook &b) { b.editPasteSpecial(PasteFormats, 0); },
         BookChangeKind::Cells,
         1,
         {9, 9, 9, 9}},
        {"paste after cut moves cells anywhere",
         [](Workbook &b) {
             // A paste after a cut is expected with sheet 0 and no area to compare.
             b.setEntryRC(1, 1, "x");
             b.editCut();
             b.setActiveCell(4, 3);
         },
         [](Workbook &b) { b.editPaste(); },
         BookChangeKind::Cells,
         0,
         {}},
        {"undo",
         [](Workbook &b) {
             // setUndoPoint comes first so the undo has a point to return to; undoing is expected
             // as a Book change.
             b.setUndoPoint();
             b.setEntryRC(1, 1, "x");
         },
         [](Workbook &b) { b.undo(); },
         BookChangeKind::Book,
         0,
         {}},
        {"clear",
         [](Workbook &b) { b.setSelection(2, 2, 3, 3); },
         [](Workbook &b) { b.editClear(ClearAll); },
         BookChangeKind::Cells,
         1,
         {2, 2, 3, 3}},
        {"hide rows", nothing, [](Workbook &b) { b.setRowHidden(3, 4, true); }, BookChangeKind::Sizes, 1, {}},
        {"column width", nothing, [](Workbook &b) { b.setColWidth(2, 2, 4000); }, BookChangeKind::Sizes, 1, {}},
        {"page break", nothing, [](Workbook &b) { b.addRowPageBreak(20); }, BookChangeKind::PageSetup, 1, {}},
        {"page break at the active cell",
         [](Workbook &b) { b.setActiveCell(5, 5); },
         [](Workbook &b) { b.addPageBreak(); },
         BookChangeKind::PageSetup,
         1,
         {}},
        {"header", nothing, [](Workbook &b) { b.setPrintHeader("&F"); }, BookChangeKind::PageSetup, 1, {}},
        {"insert rows",
         [](Workbook &b) { b.setSelection(2, -1, 3, -1); },
         [](Workbook &b) { b.editInsert(ShiftRows); },
         BookChangeKind::Structure,
         1,
         {}},
        {"selection", nothing, [](Workbook &b) { b.setSelection(2, 2, 4, 4); }, BookChangeKind::Selection, 1, {}},
        {"ranges with their active cell", nothing,
         [](Workbook &b) { b.selectRanges({Range{1, 1, 3, 3}, Range{6, 2, 8, 2}}, 7, 2); },
         BookChangeKind::Selection, 1, {}},
        {"another sheet",
         [](Workbook &b) { b.insertSheets(2, 1); },
         [](Workbook &b) { b.setSheet(2); },
         BookChangeKind::CurrentSheet,
         2,
         {}},
        {"new sheet", nothing, [](Workbook &b) { b.insertSheets(2, 1); }, BookChangeKind::Sheets, 0, {}},
        {"object drawn",
         nothing,
         [](Workbook &b) { b.objCreate(ObjRectangle, 1, 1, 3, 3); },
         BookChangeKind::Objects,
         1,
         {}},
        {"object selected",
         [](Workbook &b) { b.objCreate(ObjOval, 1, 1, 3, 3); },
         [](Workbook &b) { b.objSelect(b.objFirstID()); },
         BookChangeKind::Selection,
         1,
         {}},
        {"formulas shown", nothing, [](Workbook &b) { b.setShowFormulas(true); }, BookChangeKind::View, 0, {}},
        {"zoom", nothing, [](Workbook &b) { b.setViewScale(150); }, BookChangeKind::View, 0, {}},
        {"recalculation", nothing, [](Workbook &b) { b.recalc(); }, BookChangeKind::Values, 0, {}},
        {"new book", nothing, [](Workbook &b) { b.initTable(); }, BookChangeKind::Book, 0, {}},
    };
    return all;
}

} // namespace

class TestSheetChanges : public QObject {
    Q_OBJECT
private slots:
    void eachKindTellsOnce_data();
    void eachKindTellsOnce();
    void refusedChangeTellsNothing();
    void selectRangesKeepsTheActiveCell();
    void removedListenerHearsNothing();
    void contentChanges();
};

void TestSheetChanges::eachKindTellsOnce_data()
{
    // Only the case's index goes into the row; the test looks the case up again through cases().
    QTest::addColumn<int>("index");
    for (size_t i = 0; i < cases().size(); ++i)
        QTest::newRow(cases()[i].name) << int(i);
}

void TestSheetChanges::eachKindTellsOnce()
{
    QFETCH(int, index);
    const Case &c = cases()[size_t(index)];
    Workbook b;
    c.setup(b);
    std::vector<BookChange> heard;
    // The listener is added after setup, so setup's own changes are never heard and exactly one
    // notification, from op, is expected.
    b.addChangeListener([&heard](const BookChange &ch) { heard.push_back(ch); });
    c.op(b);
    QCOMPARE(heard.size(), size_t(1));
    QCOMPARE(int(heard[0].kind), int(c.kind));
    QCOMPARE(heard[0].sheet, c.sheet);
    // Areas are compared through rangeName, so a mismatch prints as cell names such as B2:E7.
    if (c.area.row1 > 0)
        QCOMPARE(rangeName(heard[0].area), rangeName(c.area));
}

void TestSheetChanges::refusedChangeTellsNothing()
{
    Workbook b;
    // With protection on, each of the three calls below must throw SheetError; the counter staying
    // at 0 shows that no listener is told of a change that was refused.
    b.setEnableProtection(true);
    int heard = 0;
    b.addChangeListener([&heard](const BookChange &) { ++heard; });
    QVERIFY_THROWS_EXCEPTION(SheetError, b.setEntryRC(1, 1, "x"));
    QVERIFY_THROWS_EXCEPTION(SheetError, b.setFontBold(true));
    QVERIFY_THROWS_EXCEPTION(SheetError, b.setViewScale(5));
    QCOMPARE(heard, 0);
}

void TestSheetChanges::selectRangesKeepsTheActiveCell()
{
    Workbook b;
    // The active cell 7,2 lies in the second range, B6:B8, so the call succeeds and row() and
    // col() report that cell.
    b.selectRanges({Range{1, 1, 3, 3}, Range{6, 2, 8, 2}}, 7, 2);
    QCOMPARE(b.selection(), QStringLiteral("A1:C3,B6:B8"));
    QCOMPARE(b.row(), 7);
    QCOMPARE(b.col(), 2);
    // An active cell outside the ranges is refused and leaves the selection alone.
    QVERIFY_THROWS_EXCEPTION(SheetError, b.selectRanges({Range{1, 1, 2, 2}}, 5, 5));
    // The refused call must leave both earlier ranges in place.
    QCOMPARE(b.selection(), QStringLiteral("A1:C3,B6:B8"));
}

void TestSheetChanges::removedListenerHearsNothing()
{
    Workbook b;
    int first = 0, second = 0;
    // addChangeListener returns an id; the first listener is removed after one change, so it hears
    // 1 change while the second hears both, 2.
    const int id = b.addChangeListener([&first](const BookChange &) { ++first; });
    b.addChangeListener([&second](const BookChange &) { ++second; });
    b.setEntryRC(1, 1, "x");
    b.removeChangeListener(id);
    b.setEntryRC(1, 1, "y");
    QCOMPARE(first, 1);
    QCOMPARE(second, 2);
}

void TestSheetChanges::contentChanges()
{
    // Cells, Sizes and PageSetup count as content changes; Selection, View and Book do not.
    QVERIFY(isContentChange({BookChangeKind::Cells, 1, {}}));
    QVERIFY(isContentChange({BookChangeKind::Sizes, 1, {}}));
    QVERIFY(isContentChange({BookChangeKind::PageSetup, 1, {}}));
    QVERIFY(!isContentChange({BookChangeKind::Selection, 1, {}}));
    QVERIFY(!isContentChange({BookChangeKind::View, 0, {}}));
    QVERIFY(!isContentChange({BookChangeKind::Book, 0, {}}));
}

QTEST_GUILESS_MAIN(TestSheetChanges)
#include "tst_sheetchanges.moc"
