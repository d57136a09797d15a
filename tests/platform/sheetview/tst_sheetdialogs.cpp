// The spreadsheet control's own dialogs: each one's main path on the workbook and its refusals.
#include "common/scripted_prompter.h"
#include "common/seam_guards.h"
#include "platform/sheet/workbook.h"
#include "platform/sheetview/bookdialogs.h"
#include "platform/sheetview/formatcellsdialog.h"
#include "platform/sheetview/objectdialogs.h"
#include "platform/sheetview/sizedialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

using namespace sheet;

namespace {

// Runs the dialog's next modal show through fill, then presses OK (or Cancel); the dialog's
// result is what the show returns, so a refused OK leaves it not accepted.
template <typename D>
guards::Swap<std::function<int(QDialog *)>, &guards::detail::setModal> answer(std::function<void(D *)> fill,
                                                                              bool ok = true)
{
    return guards::Swap<std::function<int(QDialog *)>, &guards::detail::setModal>([fill, ok](QDialog *d) {
        // qobject_cast yields null when the dialog being shown is not a D, so a test that meets
        // the wrong dialog stops with that dialog's class name instead of filling a null pointer.
        auto *dialog = qobject_cast<D *>(d);
        if (!dialog)
            qFatal("unexpected dialog %s", d->metaObject()->className());
        // fill runs before any button is pressed, so checks inside it see the values the dialog
        // opened with (such as 12.75 for a standard row), and its edits are in place when OK
        // validates them.
        fill(dialog);
        auto *buttons = d->findChild<QDialogButtonBox *>();
        // The click goes through the button box like a user's press, so whatever the dialog checks
        // on OK runs here; ok=false presses Cancel instead.
        buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        // Read after the click, the result is accepted only if OK got through; a refused OK leaves
        // the dialog open and not accepted, which the tests below see as run() returning false.
        return d->result();
    });
}

} // namespace

// Every test builds its own Workbook, so no state passes between test functions.
class TestSheetDialogs : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before every test function, so each one starts with the prompter that
    // installRefusingPrompter sets; tests that expect a message box set up a ScriptedPrompter of
    // their own.
    void init() { installRefusingPrompter(); }
    void formatCellsPagesByMask_data();
    void formatCellsPagesByMask();
    void formatCellsShowsEveryTabAndCodeWhole();
    void formatCellsChangesOnlyWhatWasChanged();
    void formatCellsBordersDrawnAndTakenAway();
    void formatCellsRefusesBadFontSize_data();
    void formatCellsRefusesBadFontSize();
    void formatCellsOnLockedCellsTellsAndKeepsBook();
    void rowHeightForEverySelectedRow();
    void columnWidthInItsUnit();
    void sizeRefusals_data();
    void sizeRefusals();
    void protectionDialogUnlocks();
    void calculationSettings();
    void calculationRefusals_data();
    void calculationRefusals();
    void clearAsksThroughTheDialog();
    void objectDialogsNeedASelection();
    void objectPatternAndLineForEverySelected();
    void objectNameMustBeNewAndGiven();
    void chartOptions();
    void checkBoxAndListOptions();
};

void TestSheetDialogs::formatCellsPagesByMask_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<QStringList>("pages");
    // Each page has its own bit: 1 alone gives only Number, and 4|32 gives Font and Protection,
    // always in the fixed order of the "all" row.
    QTest::newRow("number only") << 1 << QStringList{"Number"};
    QTest::newRow("font and protection") << (4 | 32) << QStringList{"Font", "Protection"};
    QTest::newRow("all") << int(PagesAll)
                         << QStringList{"Number", "Alignment", "Font", "Border", "Pattern", "Protection"};
}

void TestSheetDialogs::formatCellsPagesByMask()
{
    QFETCH(int, mask);
    QFETCH(QStringList, pages);
    Workbook b;
    FormatCellsDialog d(&b, mask);
    QStringList shown;
    // Tab texts are gathered in order, so the whole-list compare catches extra pages, missing
    // pages and pages out of order.
    for (int i = 0; i < d.pages->count(); ++i)
        shown << d.pages->tabText(i);
    QCOMPARE(shown, pages);
}

// At its first size the dialog shows each page's tab and the longest number format code whole:
// no tab hidden behind scroll arrows, no code cut off at the list's edge.
void TestSheetDialogs::formatCellsShowsEveryTabAndCodeWhole()
{
    Workbook b;
    FormatCellsDialog d(&b, PagesAll);
    d.show();
    // Tab and list geometry is only settled once the window is shown and exposed, so nothing is
    // measured before this wait.
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QTabBar *bar = d.pages->tabBar();
    for (int i = 0; i < d.pages->count(); ++i)
        QVERIFY2(bar->rect().contains(bar->tabRect(i)), qPrintable(d.pages->tabText(i)));
    // With PagesAll, index 0 is the Number page, the page that holds the code list.
    d.pages->setCurrentIndex(0);
    QListWidget *codes = d.numberCodes;
    // The viewport must be at least as wide as the widest code, which sizeHintForColumn(0)
    // reports.
    QVERIFY(codes->viewport()->width() >= codes->sizeHintForColumn(0));
}

void TestSheetDialogs::formatCellsChangesOnlyWhatWasChanged()
{
    Workbook b;
    b.setNumberRC(1, 1, 0.25);
    b.setNumberRC(1, 2, 2);
    // Cell (1,1) is bold and cell (1,2) is italic, so the selection over both holds mixed font
    // states that the dialog must leave alone.
    b.setSelection(1, 1, 1, 1);
    b.setFontBold(true);
    b.setSelection(1, 2, 1, 2);
    b.setFontItalic(true);
    b.setSelection(1, 1, 1, 2);
    auto hook = answer<FormatCellsDialog>([](FormatCellsDialog *d) {
        d->numberCode->setText(QStringLiteral("0.00%"));
        // The sample formats the first selected cell's 0.25 with the typed code: 0.25 as a percent
        // with two places gives 25.00%.
        QCOMPARE(d->numberSample->text(), QStringLiteral("25.00%"));
        d->pattern->setCurrentIndex(PatternSolid);
        d->patternFG->setColor(Qt::yellow);
        d->fontSize->setEditText(QStringLiteral("14"));
    });
    FormatCellsDialog d(&b, PagesAll);
    QVERIFY(d.run());
    for (int c : {1, 2}) {
        const CellFormat f = b.cellFormatSRC(1, 1, c);
        QCOMPARE(f.numberFormat, QStringLiteral("0.00%"));
        QCOMPARE(f.pattern, int(PatternSolid));
        // Qt::yellow is red 255, green 255, blue 0, so with blue in the top byte it reads
        // 0x00FFFF.
        QCOMPARE(f.patternFG, 0x00FFFFu); // yellow as 0x00BBGGRR
        // The size is stored in twentieths of a point: 14 × 20 = 280.
        QCOMPARE(f.fontSize, 280);
    }
    // Bold and italic were not touched in the dialog, so each cell keeps its own, unlike the
    // fields that were set.
    QVERIFY(b.cellFormatSRC(1, 1, 1).fontBold);
    QVERIFY(!b.cellFormatSRC(1, 1, 1).fontItalic);
    QVERIFY(!b.cellFormatSRC(1, 1, 2).fontBold);
    QVERIFY(b.cellFormatSRC(1, 1, 2).fontItalic);
    // The new code also drives the cell's shown text, not just its stored format.
    QCOMPARE(b.formattedTextSRC(1, 1, 1), QStringLiteral("25.00%"));
}

void TestSheetDialogs::formatCellsBordersDrawnAndTakenAway()
{
    Workbook b;
    // The corners are (row, column) pairs, so this selects the 2×2 block of rows 2–3 and columns
    // 2–3.
    b.setSelection(2, 2, 3, 3);
    {
        auto hook = answer<FormatCellsDialog>([](FormatCellsDialog *d) {
            // Outline draws only the block's outer edges.
            d->border[FormatCellsDialog::Outline]->setCurrentIndex(2); // thin
            d->borderColor->setColor(Qt::red);
        });
        QVERIFY(FormatCellsDialog(&b, PageBorder).run());
    }
    QCOMPARE(b.cellFormatSRC(1, 2, 2).border[BorderTop], int(BorderThin));
    // Qt::red in 0x00BBGGRR is 0x0000FF.
    QCOMPARE(b.cellFormatSRC(1, 2, 2).borderColor[BorderTop], 0x0000FFu);
    // Cell (3,3) is the block's bottom-right, so its right side lies on the outline.
    QCOMPARE(b.cellFormatSRC(1, 3, 3).border[BorderRight], int(BorderThin));
    // The bottom of (2,2) faces (3,2), which is inside the block, so the outline leaves it bare.
    QCOMPARE(b.cellFormatSRC(1, 2, 2).border[BorderBottom], int(BorderNone)); // inside stays bare
    {
        auto hook = answer<FormatCellsDialog>([](FormatCellsDialog *d) {
            d->border[FormatCellsDialog::Top]->setCurrentIndex(1); // none: every top goes
        });
        QVERIFY(FormatCellsDialog(&b, PageBorder).run());
    }
    QCOMPARE(b.cellFormatSRC(1, 2, 2).border[BorderTop], int(BorderNone));
    // Setting Top to none leaves the other sides as they were, so the left edge drawn by the
    // outline stays.
    QCOMPARE(b.cellFormatSRC(1, 2, 2).border[BorderLeft], int(BorderThin));
}

void TestSheetDialogs::formatCellsRefusesBadFontSize_data()
{
    QTest::addColumn<QString>("size");
    // Each row is either outside 1–409 or not a number at all, and all four get the same message.
    QTest::newRow("zero") << "0";
    QTest::newRow("too large") << "410";
    QTest::newRow("no number") << "big";
    QTest::newRow("empty") << "";
}

void TestSheetDialogs::formatCellsRefusesBadFontSize()
{
    QFETCH(QString, size);
    Workbook b;
    ScriptedPrompter prompts;
    prompts.expect(rt::appTitle(), QStringLiteral("Font size must be between 1 and 409."));
    auto hook = answer<FormatCellsDialog>([size](FormatCellsDialog *d) {
        // Bold is also set, so the check at the end shows that a refused OK applies nothing, not
        // just that the size was dropped.
        d->bold->setChecked(true);
        d->fontSize->setEditText(size);
    });
    QVERIFY(!FormatCellsDialog(&b, PagesAll).run());
    QVERIFY_PROMPTS(prompts);
    QVERIFY(!b.cellFormatSRC(1, 1, 1).fontBold);
}

void TestSheetDialogs::formatCellsOnLockedCellsTellsAndKeepsBook()
{
    Workbook b;
    // Cells start locked (see protectionDialogUnlocks), so once protection is on, a format change
    // to them is refused.
    b.setEnableProtection(true);
    ScriptedPrompter prompts;
    prompts.expect(rt::appTitle(), QStringLiteral("Locked cells cannot be changed"));
    auto hook = answer<FormatCellsDialog>([](FormatCellsDialog *d) { d->numberCode->setText(QStringLiteral("0.0")); });
    QVERIFY(!FormatCellsDialog(&b, PageNumber).run());
    QVERIFY_PROMPTS(prompts);
    // The refused change left the default General code in place.
    QCOMPARE(b.cellFormatSRC(1, 1, 1).numberFormat, QStringLiteral("General"));
    // The protection page itself is what unlocks cells under protection.
    auto unlock = answer<FormatCellsDialog>([](FormatCellsDialog *d) { d->locked->setChecked(false); });
    // Under the same protection, the Protection page is let through, since it is what changes the
    // lock.
    QVERIFY(FormatCellsDialog(&b, PageProtection).run());
    QVERIFY(!b.cellFormatSRC(1, 1, 1).protectionLocked);
}

void TestSheetDialogs::rowHeightForEverySelectedRow()
{
    Workbook b;
    // Rows 2–3 across columns 1–4, plus a second area on row 5; row 4 lies between them and is not
    // selected.
    b.setSelection(2, 1, 3, 4);
    b.addSelection(5, 2, 5, 2);
    {
        auto hook = answer<RowHeightDialog>([](RowHeightDialog *d) {
            QCOMPARE(d->height->text(), QStringLiteral("12.75"));
            d->height->setText(QStringLiteral("30"));
        });
        QVERIFY(RowHeightDialog(&b).run());
    }
    // 30 points is stored in twentieths: 30 × 20 = 600.
    QCOMPARE(b.rowHeight(2), 600);
    QCOMPARE(b.rowHeight(3), 600);
    QCOMPARE(b.rowHeight(4), SheetData::kStandardRowHeight);
    QCOMPARE(b.rowHeight(5), 600);
    {
        // Standard height sets every selected row back to kStandardRowHeight, whatever number is
        // in the field.
        auto hook = answer<RowHeightDialog>([](RowHeightDialog *d) { d->standard->setChecked(true); });
        QVERIFY(RowHeightDialog(&b).run());
    }
    QCOMPARE(b.rowHeight(2), SheetData::kStandardRowHeight);
    // Cancel changes nothing.
    auto hook = answer<RowHeightDialog>([](RowHeightDialog *d) { d->height->setText(QStringLiteral("50")); }, false);
    QVERIFY(!RowHeightDialog(&b).run());
    QCOMPARE(b.rowHeight(2), SheetData::kStandardRowHeight);
}

void TestSheetDialogs::columnWidthInItsUnit()
{
    Workbook b;
    // Row -1 in both corners selects whole columns 2 and 3.
    b.setSelection(-1, 2, -1, 3);
    {
        auto hook = answer<ColumnWidthDialog>([](ColumnWidthDialog *d) {
            QCOMPARE(d->width->text(), QStringLiteral("9"));
            d->width->setText(QStringLiteral("12.5"));
        });
        QVERIFY(ColumnWidthDialog(&b, WidthInCharacters).run());
    }
    // Width is stored in 256ths of a character: 12.5 × 256 = 3200.
    QCOMPARE(b.colWidth(2), 3200);
    QCOMPARE(b.colWidth(3), 3200);
    QCOMPARE(b.colWidth(4), SheetData::kStandardColWidth);
    auto hook = answer<ColumnWidthDialog>([](ColumnWidthDialog *d) {
        // In the 256ths unit, the same column shows its raw stored value, not characters.
        QCOMPARE(d->width->text(), QStringLiteral("3200"));
        d->width->setText(QStringLiteral("1000"));
    });
    QVERIFY(ColumnWidthDialog(&b, WidthIn256ths).run());
    QCOMPARE(b.colWidth(3), 1000);
}

void TestSheetDialogs::sizeRefusals_data()
{
    QTest::addColumn<bool>("rows");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("message");
    const QString rowMsg = QStringLiteral("Row height must be between 0 and 409.5 points.");
    const QString colMsg = QStringLiteral("Column width must be between 0 and 255 characters.");
    // Row cases pass unit 0, which sizeRefusals only hands to the column dialog.
    QTest::newRow("row negative") << true << 0 << "-1" << rowMsg;
    QTest::newRow("row too tall") << true << 0 << "410" << rowMsg;
    QTest::newRow("row no number") << true << 0 << "tall" << rowMsg;
    QTest::newRow("column too wide") << false << int(WidthInCharacters) << "256" << colMsg;
    QTest::newRow("column negative") << false << int(WidthInCharacters) << "-2" << colMsg;
    QTest::newRow("column empty") << false << int(WidthInCharacters) << "" << colMsg;
    // 65280 is 255 characters × 256, the same limit as in characters.
    QTest::newRow("column 256ths too wide")
        << false << int(WidthIn256ths) << "70000" << QStringLiteral("Column width must be between 0 and 65280.");
}

void TestSheetDialogs::sizeRefusals()
{
    QFETCH(bool, rows);
    QFETCH(int, unit);
    QFETCH(QString, entry);
    QFETCH(QString, message);
    Workbook b;
    ScriptedPrompter prompts;
    prompts.expect(rt::appTitle(), message);
    if (rows) {
        auto hook = answer<RowHeightDialog>([entry](RowHeightDialog *d) { d->height->setText(entry); });
        QVERIFY(!RowHeightDialog(&b).run());
    } else {
        auto hook = answer<ColumnWidthDialog>([entry](ColumnWidthDialog *d) { d->width->setText(entry); });
        QVERIFY(!ColumnWidthDialog(&b, unit).run());
    }
    QVERIFY_PROMPTS(prompts);
    // Neither dialog changed any size, whichever one refused.
    QCOMPARE(b.rowHeight(1), SheetData::kStandardRowHeight);
    QCOMPARE(b.colWidth(1), SheetData::kStandardColWidth);
}

void TestSheetDialogs::protectionDialogUnlocks()
{
    Workbook b;
    b.setSelection(1, 1, 2, 2);
    auto hook = answer<ProtectionDialog>([](ProtectionDialog *d) {
        // Cells start locked, so the box opens checked.
        QVERIFY(d->locked->isChecked());
        d->locked->setChecked(false);
        d->hidden->setChecked(true);
    });
    QVERIFY(ProtectionDialog(&b).run());
    // Protection is turned on only after the dialog, so the lock and hidden flags it set are what
    // decide the writes below.
    b.setEnableProtection(true);
    b.setTextRC(2, 2, QStringLiteral("open"));
    // Cell (2,2) was in the unlocked selection, so the write goes through.
    QCOMPARE(b.textRC(2, 2), QStringLiteral("open"));
    QVERIFY(b.cellFormatSRC(1, 2, 2).protectionHidden);
    // Cell (3,3) is outside the selection and still locked, so the write throws SheetError.
    QVERIFY_THROWS_EXCEPTION(SheetError, b.setTextRC(3, 3, QStringLiteral("shut")));
}

void TestSheetDialogs::calculationSettings()
{
    Workbook b;
    auto hook = answer<CalculationDialog>([](CalculationDialog *d) {
        // Automatic recalculation is on by default.
        QVERIFY(d->autoRecalc->isChecked());
        d->autoRecalc->setChecked(false);
        d->iteration->setChecked(true);
        d->maxIterations->setText(QStringLiteral("50"));
        d->maxChange->setText(QStringLiteral("0.01"));
    });
    QVERIFY(CalculationDialog(&b).run());
    QVERIFY(!b.autoRecalc());
    QVERIFY(b.iteration());
    QCOMPARE(b.iterationMax(), 50);
    // QCOMPARE on doubles compares fuzzily, so the parsed 0.01 matches.
    QCOMPARE(b.iterationMaxChange(), 0.01);
}

void TestSheetDialogs::calculationRefusals_data()
{
    QTest::addColumn<QString>("iterations");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("message");
    const QString many = QStringLiteral("Maximum iterations must be between 1 and 32767.");
    const QString change = QStringLiteral("Maximum change must be a number of 0 or more.");
    // The iteration count must be a whole number in 1–32767, so 0, 40000 and 2.5 all fail with the
    // same message.
    QTest::newRow("no iterations") << "0"
                                   << "0.001" << many;
    QTest::newRow("too many") << "40000"
                              << "0.001" << many;
    QTest::newRow("fraction") << "2.5"
                              << "0.001" << many;
    // Maximum change must parse as a number of 0 or more, so -1 and "small" both fail.
    QTest::newRow("negative change") << "100"
                                     << "-1" << change;
    QTest::newRow("change no number") << "100"
                                      << "small" << change;
}

void TestSheetDialogs::calculationRefusals()
{
    QFETCH(QString, iterations);
    QFETCH(QString, change);
    QFETCH(QString, message);
    Workbook b;
    ScriptedPrompter prompts;
    prompts.expect(rt::appTitle(), message);
    auto hook = answer<CalculationDialog>([=](CalculationDialog *d) {
        d->iteration->setChecked(true);
        d->maxIterations->setText(iterations);
        d->maxChange->setText(change);
    });
    QVERIFY(!CalculationDialog(&b).run());
    QVERIFY_PROMPTS(prompts);
    // Iteration stays off and the count stays at its default of 100, so neither field is applied
    // when either one is refused.
    QVERIFY(!b.iteration());
    QCOMPARE(b.iterationMax(), 100);
}

void TestSheetDialogs::clearAsksThroughTheDialog()
{
    Workbook b;
    b.setNumberRC(1, 1, 5);
    b.setSelection(1, 1, 1, 1);
    b.setFontBold(true);
    // installClearDialog makes editClear(ClearDialog) open a ClearCellsDialog on this workbook,
    // which the answer hooks below then fill.
    installClearDialog(&b, nullptr);
    {
        // Formats only: bold is cleared and the value 5 stays, as checked just below.
        auto hook = answer<ClearCellsDialog>([](ClearCellsDialog *d) { d->formats->setChecked(true); });
        b.editClear(ClearDialog);
    }
    QCOMPARE(b.numberRC(1, 1), 5.0);
    QVERIFY(!b.cellFormatSRC(1, 1, 1).fontBold);
    {
        // Values is checked but Cancel is pressed, so the 5 remains.
        auto hook = answer<ClearCellsDialog>([](ClearCellsDialog *d) { d->values->setChecked(true); }, false);
        b.editClear(ClearDialog);
    }
    QCOMPARE(b.numberRC(1, 1), 5.0);
    // The dialog opens with All checked, and OK with that choice leaves the cell empty.
    auto hook = answer<ClearCellsDialog>([](ClearCellsDialog *d) { QVERIFY(d->all->isChecked()); });
    b.editClear(ClearDialog);
    QCOMPARE(b.typeRC(1, 1), int(TypeEmpty));
}

void TestSheetDialogs::objectDialogsNeedASelection()
{
    Workbook b;
    // An object exists but none is selected, so each object dialog must refuse.
    b.objCreate(ObjRectangle, 1, 1, 3, 3);
    ScriptedPrompter prompts;
    // One warning per dialog, four in all, each expected in turn.
    for (int i = 0; i < 4; ++i)
        prompts.expect(QStringLiteral("Warning"), QStringLiteral("No object selected"));
    // No answer hook is set here, so each dialog refuses before any modal show.
    QVERIFY(!ObjectPatternDialog(&b).run());
    QVERIFY(!ObjectLineDialog(&b).run());
    QVERIFY(!ObjectNameDialog(&b).run());
    QVERIFY(!ObjectOptionsDialog(&b).run());
    QVERIFY_PROMPTS(prompts);
    // The warning is raised with critical style.
    QCOMPARE(prompts.seen.first().style, int(rt::vbCritical));
}

void TestSheetDialogs::objectPatternAndLineForEverySelected()
{
    Workbook b;
    const int r = b.objCreate(ObjRectangle, 1, 1, 3, 3);
    const int o = b.objCreate(ObjOval, 4, 4, 6, 6);
    const int l = b.objCreate(ObjLine, 1, 8, 3, 9);
    b.objSelect(r);
    // Passing true adds the oval to the selection beside the rectangle; the line l stays
    // unselected.
    b.objSelect(o, true);
    {
        auto hook = answer<ObjectPatternDialog>([](ObjectPatternDialog *d) {
            d->pattern->setCurrentIndex(PatternSolid);
            d->fillColor->setColor(Qt::blue);
        });
        QVERIFY(ObjectPatternDialog(&b).run());
    }
    {
        auto hook = answer<ObjectLineDialog>([](ObjectLineDialog *d) {
            d->style->setCurrentIndex(2);
            d->lineColor->setColor(Qt::green);
        });
        QVERIFY(ObjectLineDialog(&b).run());
    }
    for (int id : {r, o}) {
        QCOMPARE(b.object(id).pattern, int(PatternSolid));
        // Qt::blue in 0x00BBGGRR is 0xFF0000.
        QCOMPARE(b.object(id).fillColor, 0xFF0000u);
        QCOMPARE(b.object(id).lineStyle, 2);
        // Qt::green is 0x00FF00 in either byte order.
        QCOMPARE(b.object(id).lineColor, 0x00FF00u);
    }
    // The unselected line keeps lineStyle 1, so only selected objects change.
    QCOMPARE(b.object(l).lineStyle, 1);
}

void TestSheetDialogs::objectNameMustBeNewAndGiven()
{
    Workbook b;
    const int first = b.objCreate(ObjRectangle, 1, 1, 3, 3);
    // The first object is named "Logo"; typing "logo" for the second must clash, so name matching
    // ignores case.
    b.objSetName(first, QStringLiteral("Logo"));
    const int second = b.objCreate(ObjOval, 4, 4, 6, 6);
    b.objSelect(second);
    ScriptedPrompter prompts;
    // The message quotes the name as typed, "logo", not as it is stored.
    prompts.expect(rt::appTitle(), QStringLiteral("Another object is already named \"logo\"."));
    prompts.expect(rt::appTitle(), QStringLiteral("Enter a name for the object."));
    {
        auto hook = answer<ObjectNameDialog>([](ObjectNameDialog *d) { d->name->setText(QStringLiteral("logo")); });
        QVERIFY(!ObjectNameDialog(&b).run());
    }
    {
        // A name of only spaces counts as no name given.
        auto hook = answer<ObjectNameDialog>([](ObjectNameDialog *d) { d->name->setText(QStringLiteral("  ")); });
        QVERIFY(!ObjectNameDialog(&b).run());
    }
    QVERIFY_PROMPTS(prompts);
    auto hook = answer<ObjectNameDialog>([](ObjectNameDialog *d) { d->name->setText(QStringLiteral("Sales dot")); });
    QVERIFY(ObjectNameDialog(&b).run());
    // Looking the name up in lower case finds the second object, so lookup ignores case too.
    QCOMPARE(b.objNameToID(QStringLiteral("sales dot")), second);
}

void TestSheetDialogs::chartOptions()
{
    Workbook b;
    const int chart = b.objCreate(ObjChart, 1, 1, 6, 12);
    b.objSelect(chart);
    {
        ScriptedPrompter prompts;
        // One bad line refuses the whole series list, and the message quotes that line.
        prompts.expect(rt::appTitle(), QStringLiteral("\"B2:nowhere\" is not a range of cells."));
        auto hook = answer<ObjectOptionsDialog>(
            [](ObjectOptionsDialog *d) { d->chartSeries->setPlainText(QStringLiteral("B2:D2\nB2:nowhere")); });
        QVERIFY(!ObjectOptionsDialog(&b).run());
        QVERIFY_PROMPTS(prompts);
    }
    auto hook = answer<ObjectOptionsDialog>([](ObjectOptionsDialog *d) {
        // For a chart, the caption and list-range fields are null, so only the controls for the
        // selected object's kind exist.
        QVERIFY(!d->caption && !d->listRange);
        d->chartType->setCurrentIndex(ChartPie);
        d->chartTitle->setText(QStringLiteral("Sales"));
        // The blank line is dropped and the spaces around the sheet-qualified range are trimmed,
        // giving exactly two series.
        d->chartSeries->setPlainText(QStringLiteral("B2:D2\n\n Sheet1!B3:D3 "));
    });
    QVERIFY(ObjectOptionsDialog(&b).run());
    QCOMPARE(b.object(chart).chartType, int(ChartPie));
    QCOMPARE(b.object(chart).chartTitle, QStringLiteral("Sales"));
    QCOMPARE(b.object(chart).chartSeries, (QStringList{"B2:D2", "Sheet1!B3:D3"}));
}

void TestSheetDialogs::checkBoxAndListOptions()
{
    Workbook b;
    const int box = b.objCreate(ObjCheckBox, 1, 1, 3, 2);
    const int list = b.objCreate(ObjListBox, 1, 3, 3, 8);
    const int rect = b.objCreate(ObjRectangle, 4, 3, 5, 8);
    b.objSelect(box);
    {
        auto hook = answer<ObjectOptionsDialog>([](ObjectOptionsDialog *d) {
            d->caption->setText(QStringLiteral("Include tax"));
            // Index 1 of the value box becomes objValue 1 for the check box.
            d->checkValue->setCurrentIndex(1);
        });
        QVERIFY(ObjectOptionsDialog(&b).run());
    }
    QCOMPARE(b.object(box).text, QStringLiteral("Include tax"));
    QCOMPARE(b.objValue(box), 1);
    b.objSelect(list);
    {
        ScriptedPrompter prompts;
        // A list range must be a single range, so a comma-joined pair is refused.
        prompts.expect(rt::appTitle(), QStringLiteral("\"A1:B2,C3\" is not a range of cells."));
        auto hook = answer<ObjectOptionsDialog>(
            [](ObjectOptionsDialog *d) { d->listRange->setText(QStringLiteral("A1:B2,C3")); });
        QVERIFY(!ObjectOptionsDialog(&b).run());
        QVERIFY_PROMPTS(prompts);
    }
    {
        auto hook =
            answer<ObjectOptionsDialog>([](ObjectOptionsDialog *d) { d->listRange->setText(QStringLiteral("A1:A5")); });
        QVERIFY(ObjectOptionsDialog(&b).run());
    }
    QCOMPARE(b.object(list).listRange, QStringLiteral("A1:A5"));
    b.objSelect(rect);
    ScriptedPrompter prompts;
    prompts.expect(rt::appTitle(), QStringLiteral("The selected object has no options."));
    // No answer hook is set, so the dialog refuses with the message before any modal show.
    QVERIFY(!ObjectOptionsDialog(&b).run());
    QVERIFY_PROMPTS(prompts);
}

// QTEST_MAIN sets up the application object that the widget tests need before running the slots.
QTEST_MAIN(TestSheetDialogs)
#include "tst_sheetdialogs.moc"
