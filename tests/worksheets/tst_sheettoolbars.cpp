// The shared toolbars of the sheet windows, driven through their actions on an offscreen
// spreadsheet control: the buttons and tooltips of each window kind, the window's commands, the
// protection question, the Sum builder, the format painter, the formatting buttons, the drawing
// modes, the mouse-up and the poll of the drawing selection.
#include "common/scripted_prompter.h"
#include "toolbars_fixture.h"
#include "worksheets/toolbarstate.h"

#include "platform/runtime/dialogs.h"
#include "platform/sheet/cellref.h"
#include "platform/sheetview/formatcellsdialog.h"
#include "platform/sheetview/objectlayer.h"
#include "worksheets/sheetspell.h"

#include <QTabWidget>

#include <QComboBox>
#include <QLineEdit>

using worksheets::SheetToolbars;
using worksheets::SheetWindowKind;
// Lets the window kind be used in QTest data columns and QVariant.
Q_DECLARE_METATYPE(SheetWindowKind)

namespace {

// The question shown when a button needs protection off; ScriptedPrompter expects it by this title
// and text.
const QString kProtectedTitle = QStringLiteral("Workbook Protected");
const QString kProtectedText = QStringLiteral("The workbook is protected.  Disable protection now?");
// Notices are collected in the fixture's notices list rather than shown; these two texts are what
// the tests compare against.
const QString kProtectionNotice =
    QStringLiteral("Warning: WARNING:  Disabling protection allows previously locked areas to be modified "
                   "throughout the spreadsheet/workbook.  We recommend that protection be re-enabled via the lock "
                   "menu after current changes are complete");
const QString kChartNotice =
    QStringLiteral("Warning: WARNING:  Charts created with the built-in charting tool are saved with the worksheet, "
                   "but other spreadsheet programs do not show them in Excel (XLS) format");

// Fills cells from "A1=5;B2=text;C3=#DIV/0!" (entries as typed).
void fill(sheet::Workbook *book, const QString &cells)
{
    // Entries go to the book's current sheet as typed, so "C3=#DIV/0!" stores an error value and
    // "D3==D2*2" a formula.
    for (const QString &item : cells.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        sheet::CellAddress a;
        QVERIFY(sheet::parseCellAddress(item.section(QLatin1Char('='), 0, 0), &a));
        book->setEntryRC(a.row, a.col, item.section(QLatin1Char('='), 1));
    }
}

void activate(sheet::Workbook *book, const QString &cell)
{
    sheet::CellAddress a;
    QVERIFY(sheet::parseCellAddress(cell, &a));
    // Selects the named cell alone; the Sum tests read the active cell from book->row() and
    // book->col() after this.
    book->setSelection(a.row, a.col, a.row, a.col);
}

QStringList keysOf(QToolBar *bar)
{
    QStringList keys;
    // Only actions carrying a key in their data are listed, so the result is the toolbar's buttons
    // in order.
    for (QAction *a : bar->actions())
        if (!a->data().toString().isEmpty())
            keys << a->data().toString();
    return keys;
}

} // namespace

class TestSheetToolbars : public QObject {
    Q_OBJECT
private slots:
    // Registers the window kind with the meta-type system before any test data uses it.
    void initTestCase() { qRegisterMetaType<SheetWindowKind>(); }
    void buttonsAndTooltips_data();
    void buttonsAndTooltips();
    void picturesReadInADarkPalette();
    void windowCommandsGoToTheHost();
    void sum_data();
    void sum();
    void sumWithEmptyNeighboursOpensTheEditor();
    void protectionQuestion_data();
    void protectionQuestion();
    void formatPainter_data();
    void formatPainter();
    void formatPainterByMouse();
    void styleButtons();
    void alignment_data();
    void alignment();
    void mergeUnmergesAndCentres();
    void colourPalette();
    void numberFormatShowsTheNumberPageOnly();
    void spellButtonChecksTheCells();
    void drawingModes_data();
    void drawingModes();
    void mouseUpReleasesDrawingButtons_data();
    void mouseUpReleasesDrawingButtons();
    void polygonEditPoll();
    void drawingToolbarSwitch();
    void pollIntervals();
};

// Tooltips differ by window kind for the same key; each row gives the window kind, the toolbar
// number, a key and the tooltip it must carry.
void TestSheetToolbars::buttonsAndTooltips_data()
{
    QTest::addColumn<SheetWindowKind>("kind");
    QTest::addColumn<int>("toolbar");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("tooltip");
    const auto ws = SheetWindowKind::Worksheet;
    const auto wb = SheetWindowKind::Workbook;
    QTest::newRow("ws save") << ws << 1 << "save"
                             << "Save this spreadsheet";
    QTest::newRow("wb save") << wb << 1 << "save"
                             << "Save current spreadsheet";
    QTest::newRow("ws painter") << ws << 1 << "paintformat"
                                << "Paint format";
    QTest::newRow("wb painter") << wb << 1 << "paintformat"
                                << "Copy format from selected cells";
    QTest::newRow("ws sum") << ws << 1 << "sum"
                            << "Sum a series of numbers";
    QTest::newRow("wb spell") << wb << 1 << "spell"
                              << "Spell check";
    QTest::newRow("ws italic") << ws << 2 << "italic"
                               << "italic";
    QTest::newRow("wb bold") << wb << 2 << "bold"
                             << "Bold ";
    QTest::newRow("wb merge") << wb << 2 << "merge"
                              << "Merge across cells";
    QTest::newRow("ws numberformat") << ws << 2 << "numberformat"
                                     << "Format number";
    QTest::newRow("ws polyedit") << ws << 3 << "polyedit"
                                 << "Edit polygon mode";
    QTest::newRow("wb chart") << wb << 3 << "chart"
                              << "Draw chart";
}

void TestSheetToolbars::buttonsAndTooltips()
{
    QFETCH(SheetWindowKind, kind);
    QFETCH(int, toolbar);
    QFETCH(QString, key);
    ToolbarsFixture f(kind);
    // Both window kinds build the three toolbars with the same keys in the same order.
    QCOMPARE(keysOf(f.bars->Toolbar1),
             QString("new open save print cut copy paste paintformat drawing sum spell").split(QLatin1Char(' ')));
    QCOMPARE(keysOf(f.bars->Toolbar2),
             QString("bold italic underline palette ljust center rjust merge numberformat").split(QLatin1Char(' ')));
    QCOMPARE(keysOf(f.bars->Toolbar3),
             QString("polyedit line rect oval arc poly button checkbox listbox chart").split(QLatin1Char(' ')));
    // Toolbar number 1, 2 or 3 picks the bar that holds the key.
    QToolBar *bar = toolbar == 1 ? f.bars->Toolbar1 : toolbar == 2 ? f.bars->Toolbar2 : f.bars->Toolbar3;
    QAction *a = SheetToolbars::button(bar, key);
    QVERIFY(a);
    QTEST(a->toolTip(), "tooltip");
    QVERIFY(!a->icon().isNull());
    // The drawing toolbar shows when the window opens, its switch pressed.
    QCOMPARE(f.value(f.bars->Toolbar1, "drawing"), 1);
    QVERIFY(!f.bars->Toolbar3->isHidden());
}

void TestSheetToolbars::windowCommandsGoToTheHost()
{
    ToolbarsFixture f;
    // These seven buttons only pass their command to the host, which records each call in click
    // order.
    for (const char *key : {"new", "open", "save", "print", "cut", "copy", "paste"})
        f.click(f.bars->Toolbar1, key);
    QCOMPARE(f.host.calls, QString("new open save print cut copy paste").split(QLatin1Char(' ')));
}

// Each row gives the filled cells, the cell where Sum is clicked, and the formula, selection and
// active corner that must result. A column of numbers above wins over a row to the left; a label
// at the far end, text, errors and formula results do not end the run; and a run up a column
// reaches row 1.
void TestSheetToolbars::sum_data()
{
    QTest::addColumn<SheetWindowKind>("kind");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("active"); // the first corner of the selection text
    const auto ws = SheetWindowKind::Worksheet;
    const auto wb = SheetWindowKind::Workbook;
    QTest::newRow("row run stops at a label inside the range") << ws << "B5=Sales;C5=1;D5=2"
                                                               << "E5"
                                                               << "=SUM(B5:D5)"
                                                               << "B5:D5"
                                                               << "B5";
    QTest::newRow("column 2 sums the single cell of column 1") << ws << "A5=7"
                                                               << "B5"
                                                               << "=SUM(A5:A5)"
                                                               << "A5"
                                                               << "A5";
    // B10 sums up to B1 although B1 is empty; the worksheet leaves the active corner at B9, the
    // lower end, while the workbook row below puts it at the top.
    QTest::newRow("vertical run to row 1, worksheet selects from the lower cell")
        << ws << "B2=1;B3=2;B4=3;B5=4;B6=5;B7=6;B8=7;B9=8"
        << "B10"
        << "=SUM(B1:B9)"
        << "B1:B9"
        << "B9";
    QTest::newRow("vertical run in the workbook window") << wb << "B2=1;B3=2;B4=3"
                                                         << "B5"
                                                         << "=SUM(B1:B4)"
                                                         << "B1:B4"
                                                         << "B1";
    QTest::newRow("cell above and left both filled: the column wins") << wb << "C1=Label;C2=4;C3=5;B4=9"
                                                                      << "C4"
                                                                      << "=SUM(C1:C3)"
                                                                      << "C1:C3"
                                                                      << "C1";
    // D2 with text in C2 gives the range B2:C2, one cell past the text.
    QTest::newRow("a text cell to the left still starts a row run") << wb << "C2=text"
                                                                    << "D2"
                                                                    << "=SUM(B2:C2)"
                                                                    << "B2:C2"
                                                                    << "B2";
    QTest::newRow("an error value keeps the run going") << wb << "A3=Total;B3=1;C3=#DIV/0!;D3=2"
                                                        << "E3"
                                                        << "=SUM(A3:D3)"
                                                        << "A3:D3"
                                                        << "A3";
    QTest::newRow("formula numbers count") << wb << "D1=Hdr;D2=1;D3==D2*2"
                                           << "D4"
                                           << "=SUM(D1:D3)"
                                           << "D1:D3"
                                           << "D1";
}

void TestSheetToolbars::sum()
{
    QFETCH(SheetWindowKind, kind);
    QFETCH(QString, cells);
    QFETCH(QString, cell);
    ToolbarsFixture f(kind);
    fill(f.book, cells);
    activate(f.book, cell);
    sheet::CellAddress a;
    QVERIFY(sheet::parseCellAddress(cell, &a));
    f.click(f.bars->Toolbar1, "sum");
    // The formula is stored in the clicked cell, the range it sums is selected, and the Sum button
    // comes back up with no editor open.
    QTEST(f.book->formulaRC(a.row, a.col), "formula");
    QTEST(f.book->selection(), "selection");
    QTEST(sheet::cellName(f.book->row(), f.book->col()), "active");
    QCOMPARE(f.value(f.bars->Toolbar1, "sum"), 0);
    QVERIFY(!f.sht->editing());
}

void TestSheetToolbars::sumWithEmptyNeighboursOpensTheEditor()
{
    // Row 1 and column 1: both neighbours lie outside the sheet; C3 with empty neighbours.
    for (const char *cell : {"A1", "C3"}) {
        ToolbarsFixture f;
        // The fixture is shown before the in-place editor takes key clicks.
        f.show();
        activate(f.book, QString::fromLatin1(cell));
        f.click(f.bars->Toolbar1, "sum");
        QVERIFY(f.sht->editing());
        QCOMPARE(f.sht->grid()->editor()->text(), QStringLiteral("=SUM("));
        // Type 0 of the active cell: the cell stays empty while the formula is only in the editor.
        QCOMPARE(f.book->type(), 0); // nothing stored until the user finishes the formula
        QCOMPARE(f.value(f.bars->Toolbar1, "sum"), 0);
        QTest::keyClicks(f.sht->grid()->editor(), "4,5)");
        QTest::keyClick(f.sht->grid()->editor(), Qt::Key_Return);
        // Typing "4,5)" completes =SUM(4,5), 4 + 5 = 9; after Return the active cell is one row
        // lower, so the cell is read at row() - 1.
        QCOMPARE(f.book->numberRC(f.book->row() - 1, f.book->col()), 9.0);
    }
}

// A No answer keeps protection and leaves the button up; Yes turns protection off and the button
// stays pressed.
void TestSheetToolbars::protectionQuestion_data()
{
    QTest::addColumn<int>("toolbar");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("protectionAfter");
    QTest::addColumn<int>("valueAfter");
    QTest::newRow("painter refused") << 1 << "paintformat" << int(rt::vbNo) << true << 0;
    QTest::newRow("sum refused") << 1 << "sum" << int(rt::vbNo) << true << 0;
    QTest::newRow("bold refused") << 2 << "bold" << int(rt::vbNo) << true << 0;
    QTest::newRow("bold accepted") << 2 << "bold" << int(rt::vbYes) << false << 1;
    QTest::newRow("painter accepted") << 1 << "paintformat" << int(rt::vbYes) << false << 1;
}

void TestSheetToolbars::protectionQuestion()
{
    QFETCH(int, toolbar);
    QFETCH(QString, key);
    QFETCH(int, answer);
    QFETCH(bool, protectionAfter);
    ToolbarsFixture f;
    f.show();
    fill(f.book, QStringLiteral("A1=1;A2=2"));
    activate(f.book, QStringLiteral("A3"));
    // A1:A2 hold numbers and A3 is active, so an accepted Sum would store a formula in A3.
    f.book->setEnableProtection(true);
    QToolBar *bar = toolbar == 1 ? f.bars->Toolbar1 : f.bars->Toolbar2;
    ScriptedPrompter p;
    p.expect(kProtectedTitle, kProtectedText, answer);
    // Focus is moved away first, so focus on the grid afterwards shows that the handler gave it
    // back.
    f.bars->cboZoom->setFocus();
    f.click(bar, key.toLatin1().constData());
    QVERIFY_PROMPTS(p);
    // The question is a yes/no box with the information icon.
    QCOMPARE(p.seen.first().style, rt::vbYesNo | rt::vbInformation);
    // Toolbar1 gives the grid the focus unless the question was refused; Toolbar2 never does.
    QCOMPARE(f.sht->grid()->hasFocus(), toolbar == 1 && !protectionAfter);
    QCOMPARE(f.book->enableProtection(), protectionAfter);
    QTEST(f.value(bar, key.toLatin1().constData()), "valueAfter");
    if (protectionAfter) {
        QCOMPARE(f.notices, QStringList());
        // After a refusal nothing happened: no notice, the painter not armed, A3 not bold and
        // still empty.
        QCOMPARE(f.bars->paintState(), 0);
        QVERIFY(!f.book->fontBold());
        QCOMPARE(f.book->type(), 0);
    } else {
        // Turning protection off always comes with the warning notice.
        QCOMPARE(f.notices, QStringList{kProtectionNotice});
        if (key == QLatin1String("bold"))
            QVERIFY(f.book->fontBold());
    }
}

void TestSheetToolbars::formatPainter_data()
{
    QTest::addColumn<SheetWindowKind>("kind");
    // Steps: "click" the painter, "sel" a selection change to B2, "up" / "right" a mouse-up.
    QTest::addColumn<QString>("steps");
    // Whether B2 ends with A1's bold and number format, and the painter state after the steps.
    QTest::addColumn<bool>("painted");
    QTest::addColumn<int>("stateAfter");
    const auto ws = SheetWindowKind::Worksheet;
    const auto wb = SheetWindowKind::Workbook;
    QTest::newRow("ws: choose, release") << ws << "click sel up" << true << 0;
    // In the worksheet a mouse-up with no new selection pastes nothing and leaves the painter
    // armed at state 1.
    QTest::newRow("ws: a mouse-up before choosing pastes nothing") << ws << "click up" << false << 1;
    // In the worksheet the right button takes the painter to state 2 and paints nothing.
    QTest::newRow("ws: right button changes nothing") << ws << "click sel right" << false << 2;
    QTest::newRow("ws: second click disarms") << ws << "click click sel up" << false << 0;
    QTest::newRow("wb: next left mouse-up paints") << wb << "click sel up" << true << 0;
    // In the workbook the right button leaves the painter at state 1, so a later left mouse-up
    // still paints.
    QTest::newRow("wb: right button keeps it armed") << wb << "click sel right" << false << 1;
    QTest::newRow("wb: right then left") << wb << "click sel right up" << true << 0;
    QTest::newRow("wb: second click disarms") << wb << "click click sel up" << false << 0;
}

void TestSheetToolbars::formatPainter()
{
    QFETCH(SheetWindowKind, kind);
    QFETCH(QString, steps);
    QFETCH(bool, painted);
    ToolbarsFixture f(kind);
    // A1 is made bold with a percent format and is the source, selected when the painter is first
    // clicked.
    f.book->setSelection(1, 1, 1, 1);
    f.book->setFontBold(true);
    f.book->setNumberFormat(QStringLiteral("0.00%"));
    fill(f.book, QStringLiteral("B2=5"));
    for (const QString &step : steps.split(QLatin1Char(' '))) {
        if (step == QLatin1String("click")) {
            f.click(f.bars->Toolbar1, "paintformat");
        } else if (step == QLatin1String("sel")) {
            f.book->setSelection(2, 2, 2, 2);
            // The selection change is signalled by hand, as the grid would do.
            emit f.sht->SelChange();
        } else {
            // A mouse-up with the left or right button at a fixed point.
            emit f.sht->MouseUp(step == QLatin1String("up") ? sheet::ButtonLeft : sheet::ButtonRight, 0, 10, 10);
        }
    }
    // B2's format on sheet 1 is read whole; bold and number format must both come over, or
    // neither.
    const sheet::CellFormat b2 = f.book->cellFormatSRC(1, 2, 2);
    QCOMPARE(b2.fontBold, painted);
    QCOMPARE(b2.numberFormat == QLatin1String("0.00%"), painted);
    QCOMPARE(f.book->numberRC(2, 2), 5.0); // formats only: the value stays
    QTEST(f.bars->paintState(), "stateAfter");
    // The button stays pressed exactly while the painter state is not 0.
    QCOMPARE(f.value(f.bars->Toolbar1, "paintformat"), f.bars->paintState() != 0 ? 1 : 0);
}

void TestSheetToolbars::formatPainterByMouse()
{
    // The real path: a click in the grid is a selection change and a mouse-up.
    for (SheetWindowKind kind : {SheetWindowKind::Worksheet, SheetWindowKind::Workbook}) {
        ToolbarsFixture f(kind);
        f.show();
        f.book->setSelection(1, 1, 1, 1);
        f.book->setFontItalic(true);
        f.click(f.bars->Toolbar1, "paintformat");
        QCOMPARE(f.bars->paintState(), 1);
        // Clicks in the middle of C3 as drawn on the grid.
        const QPoint at = f.sht->grid()->geometry().cellRect(3, 3).center();
        QTest::mouseClick(f.sht->grid(), Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(f.book->selection(), QStringLiteral("C3"));
        // In both window kinds the one click selects C3, paints A1's italic into it and releases
        // the painter.
        QVERIFY(f.book->cellFormatSRC(1, 3, 3).fontItalic);
        QCOMPARE(f.bars->paintState(), 0);
        QCOMPARE(f.value(f.bars->Toolbar1, "paintformat"), 0);
    }
}

void TestSheetToolbars::styleButtons()
{
    ToolbarsFixture f;
    f.book->setSelection(1, 1, 2, 2);
    for (const char *key : {"bold", "italic", "underline"}) {
        f.click(f.bars->Toolbar2, key);
        // Each button applies its style to all of A1:B2 and stays pressed.
        QCOMPARE(f.value(f.bars->Toolbar2, key), 1);
    }
    const sheet::CellFormat on = f.book->cellFormatSRC(1, 2, 2);
    QVERIFY(on.fontBold && on.fontItalic && on.fontUnderline);
    // The selection's state rules, not the button's own toggle.
    f.bars->setButtonValue(f.bars->Toolbar2, "bold", 0);
    f.click(f.bars->Toolbar2, "bold"); // the toggle presses it; the selection was bold
    QVERIFY(!f.book->cellFormatSRC(1, 1, 1).fontBold);
    // The handler sets the button back from the cells' style, so it ends up, and the bold is gone.
    QCOMPARE(f.value(f.bars->Toolbar2, "bold"), 0);
}

// Clicking the alignment the cells already have returns them to general with no button pressed;
// otherwise the clicked alignment is set and only its button stays pressed.
void TestSheetToolbars::alignment_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("after");
    QTest::addColumn<QString>("pressed");
    QTest::newRow("ljust on left: back to general")
        << int(sheet::AlignLeft) << "ljust" << int(sheet::AlignGeneral) << "";
    QTest::newRow("ljust on centred") << int(sheet::AlignCenter) << "ljust" << int(sheet::AlignLeft) << "ljust";
    QTest::newRow("center on left") << int(sheet::AlignLeft) << "center" << int(sheet::AlignCenter) << "center";
    QTest::newRow("rjust on general") << int(sheet::AlignGeneral) << "rjust" << int(sheet::AlignRight) << "rjust";
}

void TestSheetToolbars::alignment()
{
    QFETCH(int, before);
    QFETCH(QString, key);
    QFETCH(QString, pressed);
    ToolbarsFixture f;
    f.book->setSelection(1, 1, 1, 2);
    f.book->setHAlign(before);
    // All four buttons pressed beforehand: the handler releases the others.
    for (const char *k : {"ljust", "center", "rjust", "merge"})
        f.bars->setButtonValue(f.bars->Toolbar2, k, 1);
    f.click(f.bars->Toolbar2, key.toLatin1().constData());
    QTEST(f.book->hAlign(), "after");
    QCOMPARE(f.value(f.bars->Toolbar2, key.toLatin1().constData()), pressed.isEmpty() ? 0 : 1);
    // The filter keeps the four alignment and merge keys, so merge, pressed beforehand, must have
    // been released as well.
    if (!pressed.isEmpty())
        QCOMPARE(f.pressed(f.bars->Toolbar2).filter(QRegularExpression("ljust|center|rjust|merge")),
                 QStringList{pressed});
}

void TestSheetToolbars::mergeUnmergesAndCentres()
{
    ToolbarsFixture f;
    // A1 to C1 are merged into one range on sheet 1 and centred.
    f.book->setSelection(1, 1, 1, 3);
    f.click(f.bars->Toolbar2, "merge");
    QCOMPARE(f.book->mergedRanges(1).size(), size_t(1));
    QCOMPARE(f.book->hAlign(), int(sheet::AlignCenter));
    f.book->setHAlign(sheet::AlignLeft);
    f.click(f.bars->Toolbar2, "merge");
    // A second click unmerges; the alignment, set to left in between, is centred again.
    QVERIFY(f.book->mergedRanges(1).empty());
    QCOMPARE(f.book->hAlign(), int(sheet::AlignCenter));
}

void TestSheetToolbars::colourPalette()
{
    ToolbarsFixture f;
    f.book->setSelection(1, 1, 2, 2);
    // The colour handler hands back this colour for any colour dialog.
    std::optional<QColor> answer = QColor(0x11, 0x22, 0x33);
    rt::CommonDialogHandlers handlers;
    handlers.color = [&](const QColor &) { return answer; };
    guards::CommonDialogs dialogs(handlers);
    f.click(f.bars->Toolbar2, "palette");
    // The colour is stored with red in the low byte: red 0x11, green 0x22 and blue 0x33 become
    // 0x332211.
    QCOMPARE(f.book->cellFormatSRC(1, 2, 2).fontColor, quint32(0x332211));
    // Cancelling the colour dialog changes nothing.
    answer.reset();
    f.click(f.bars->Toolbar2, "palette");
    QCOMPARE(f.book->cellFormatSRC(1, 2, 2).fontColor, quint32(0x332211));
}

void TestSheetToolbars::numberFormatShowsTheNumberPageOnly()
{
    ToolbarsFixture f;
    int pages = 0;
    // The fixture calls this for each dialog it sees; the form dialog's page count is taken here.
    f.onDialog = [&](QDialog *d) {
        if (auto *fc = qobject_cast<sheet::FormatCellsDialog *>(d))
            pages = fc->pages->count();
    };
    f.click(f.bars->Toolbar2, "numberformat");
    // Only the format cells dialog is shown, with just its number page.
    QCOMPARE(f.dialogs, QStringList{"sheet::FormatCellsDialog"});
    QCOMPARE(pages, 1);
}

void TestSheetToolbars::spellButtonChecksTheCells()
{
    ToolbarsFixture f;
    f.show();
    fill(f.book, QStringLiteral("A1=teh plan;A2=42"));
    activate(f.book, QStringLiteral("A1"));
    QStringList seen;
    // The checker records its input and returns it with "teh" corrected.
    f.bars->spell()->setChecker([&](const QString &text) -> std::optional<QString> {
        seen << text;
        return QString(text).replace(QStringLiteral("teh"), QStringLiteral("the"));
    });
    f.bars->cboZoom->setFocus();
    f.click(f.bars->Toolbar1, "spell");
    // A1 is active, so the whole used area is checked; A2 holds a number and never reaches the
    // checker.
    QCOMPARE(seen, QStringList{"teh plan"});
    QCOMPARE(f.book->textRC(1, 1), QStringLiteral("the plan"));
    // Focus was moved to the zoom box first, so the grid having it shows that the spell button
    // returns focus there.
    QVERIFY(f.sht->grid()->hasFocus());
}

// Each row runs clicks on the drawing toolbar and gives the protection answers in order, then
// checks the book's mode, the pressed buttons, protection and the notices shown. The mode values
// are those the book reports after each run.
void TestSheetToolbars::drawingModes_data()
{
    QTest::addColumn<SheetWindowKind>("kind");
    QTest::addColumn<bool>("protect");
    QTest::addColumn<QString>("clicks");  // keys clicked in turn; "!" turns protection on
    QTest::addColumn<QString>("answers"); // protection answers in turn: y / n
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<bool>("protectionAfter");
    QTest::addColumn<QStringList>("notices");
    const auto ws = SheetWindowKind::Worksheet;
    const auto wb = SheetWindowKind::Workbook;
    const QStringList none;
    QTest::newRow("line") << ws << false << "line"
                          << "" << 1 << "line" << false << none;
    QTest::newRow("rect after line releases line") << ws << false << "line rect"
                                                   << "" << 2 << "rect" << false << none;
    // "!" protects the book between the clicks; releasing line then gives mode 0 with no question.
    QTest::newRow("line released on a protected book: mode 0, no question") << wb << false << "line ! line"
                                                                            << "" << 0 << "" << true << none;
    // Releasing poly on a protected book asks; after No every button is up and mode 8 stays.
    QTest::newRow("poly released on a protected book: refused, buttons reset, mode kept")
        << wb << false << "poly ! poly"
        << "n" << 8 << "" << true << none;
    QTest::newRow("poly pressed and refused") << wb << true << "poly"
                                              << "n" << 0 << "" << true << none;
    QTest::newRow("button twice") << ws << false << "button button"
                                  << "" << 0 << "" << false << none;
    QTest::newRow("button once") << ws << false << "button"
                                 << "" << 7 << "button" << false << none;
    // After a refused question the book stays at mode 0, but the button clicked stays pressed.
    QTest::newRow("button refused keeps its own press") << wb << true << "button"
                                                        << "n" << 0 << "button" << true << none;
    QTest::newRow("checkbox after line") << wb << false << "line checkbox"
                                         << "" << 9 << "checkbox" << false << none;
    QTest::newRow("polyedit") << ws << false << "polyedit"
                              << "" << 0 << "polyedit" << false << none;
    // The worksheet asks before the chart and, after Yes, shows both the protection and the chart
    // notices.
    QTest::newRow("ws chart asks and warns")
        << ws << true << "chart"
        << "y" << 5 << "chart" << false << QStringList{kProtectionNotice, kChartNotice};
    QTest::newRow("ws chart refused") << ws << true << "chart"
                                      << "n" << 0 << "chart" << true << none;
    // The workbook turns protection off without asking and shows only the protection notice.
    QTest::newRow("wb chart asks nothing, tells that protection goes off")
        << wb << true << "chart"
        << "" << 5 << "chart" << false << QStringList{kProtectionNotice};
    QTest::newRow("wb chart on an unprotected book tells nothing") << wb << false << "chart"
                                                                   << "" << 5 << "chart" << false << none;
    // Releasing chart leaves no button pressed, yet the mode is 5 as when it was pressed.
    QTest::newRow("chart released still enters chart mode") << wb << false << "chart chart"
                                                            << "" << 5 << "" << false << none;
}

void TestSheetToolbars::drawingModes()
{
    QFETCH(SheetWindowKind, kind);
    QFETCH(bool, protect);
    QFETCH(QString, clicks);
    QFETCH(QString, answers);
    ToolbarsFixture f(kind);
    f.book->setEnableProtection(protect);
    ScriptedPrompter p;
    for (const QString &a : answers.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        p.expect(kProtectedTitle, kProtectedText, a == QLatin1String("y") ? rt::vbYes : rt::vbNo);
    for (const QString &key : clicks.split(QLatin1Char(' '))) {
        if (key == QLatin1String("!")) // the user protects the book between the clicks
            f.book->setEnableProtection(true);
        else
            f.click(f.bars->Toolbar3, key.toLatin1().constData());
    }
    QVERIFY_PROMPTS(p);
    QTEST(f.book->mode(), "mode");
    QTEST(f.pressed(f.bars->Toolbar3).join(QLatin1Char(' ')), "pressed");
    QTEST(f.book->enableProtection(), "protectionAfter");
    QTEST(f.notices, "notices");
    // The polyedit row also checks that polygon editing was turned on.
    if (QString(QTest::currentDataTag()) == QLatin1String("polyedit"))
        QVERIFY(f.book->polyEditMode());
}

// After a drawing button and one mouse-up: the worksheet's left button releases rect and button,
// poly stays pressed, the right button releases nothing, and the workbook keeps any of them
// pressed.
void TestSheetToolbars::mouseUpReleasesDrawingButtons_data()
{
    QTest::addColumn<SheetWindowKind>("kind");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("pressedAfter");
    const auto ws = SheetWindowKind::Worksheet;
    const auto wb = SheetWindowKind::Workbook;
    QTest::newRow("ws rect released") << ws << "rect" << int(sheet::ButtonLeft) << "";
    QTest::newRow("ws button released") << ws << "button" << int(sheet::ButtonLeft) << "";
    QTest::newRow("ws polygon mode keeps them") << ws << "poly" << int(sheet::ButtonLeft) << "poly";
    QTest::newRow("ws right button keeps them") << ws << "rect" << int(sheet::ButtonRight) << "rect";
    QTest::newRow("wb keeps them") << wb << "rect" << int(sheet::ButtonLeft) << "rect";
}

void TestSheetToolbars::mouseUpReleasesDrawingButtons()
{
    QFETCH(SheetWindowKind, kind);
    QFETCH(QString, key);
    QFETCH(int, button);
    ToolbarsFixture f(kind);
    f.click(f.bars->Toolbar3, key.toLatin1().constData());
    emit f.sht->MouseUp(button, 0, 5, 5);
    QTEST(f.pressed(f.bars->Toolbar3).join(QLatin1Char(' ')), "pressedAfter");
}

void TestSheetToolbars::polygonEditPoll()
{
    ToolbarsFixture f(SheetWindowKind::Workbook);
    QAction *polyedit = f.action(f.bars->Toolbar3, "polyedit");
    const int poly = f.book->objCreate(sheet::ObjPolygon, 2, 2, 4, 4);
    const int rect = f.book->objCreate(sheet::ObjRectangle, 5, 5, 6, 6);
    // The polyedit button starts disabled so that the poll must enable it.
    polyedit->setEnabled(false);
    f.book->objSelect(poly);
    // The poll is called directly rather than waiting for the timer.
    f.bars->Timer1_Timer();
    QVERIFY(polyedit->isEnabled());
    f.click(f.bars->Toolbar3, "polyedit");
    QVERIFY(f.book->polyEditMode());
    // While the selection is still the one polygon, a poll leaves editing on.
    f.bars->Timer1_Timer(); // still the one polygon: editing stays on
    QVERIFY(f.book->polyEditMode());
    f.book->objSelect(rect);
    // With a rectangle selected the poll disables and releases polyedit and ends editing.
    f.bars->Timer1_Timer();
    QVERIFY(!polyedit->isEnabled());
    QVERIFY(!polyedit->isChecked());
    QVERIFY(!f.book->polyEditMode());
    // Nothing selected: editing goes off, the button keeps its state.
    polyedit->setEnabled(true);
    polyedit->setChecked(true);
    f.book->setPolyEditMode(true);
    // With nothing selected editing goes off while the button keeps its enabled and pressed state.
    f.book->objDeselectAll();
    f.bars->Timer1_Timer();
    QVERIFY(!f.book->polyEditMode());
    QVERIFY(polyedit->isEnabled());
    QVERIFY(polyedit->isChecked());
}

void TestSheetToolbars::drawingToolbarSwitch()
{
    ToolbarsFixture f;
    f.show();
    const int withToolbar = f.sht->height();
    // The drawing switch, pressed when the window opens, is released: the drawing toolbar hides.
    f.click(f.bars->Toolbar1, "drawing");
    QApplication::processEvents();
    QVERIFY(f.bars->Toolbar3->isHidden());
    // QTRY waits for the layout; the sheet grows into the freed space and reaches the bottom of
    // the central widget.
    QTRY_VERIFY(f.sht->height() > withToolbar);
    QCOMPARE(f.sht->geometry().bottom(), f.window.centralWidget()->geometry().bottom());
    f.click(f.bars->Toolbar1, "drawing");
    // Pressing the switch again shows the toolbar and gives the sheet back its height.
    QTRY_COMPARE(f.sht->height(), withToolbar);
    QVERIFY(!f.bars->Toolbar3->isHidden());
    QVERIFY(f.sht->grid()->hasFocus());
}

void TestSheetToolbars::pollIntervals()
{
    QMainWindow w;
    auto *sht = new sheet::SheetControl(&w);
    RecordingHost host;
    // Each toolbar set is parented to its own main window with its own control; the host is
    // shared.
    auto *ws = new SheetToolbars(&w, sht, &host, SheetWindowKind::Worksheet);
    // The worksheet polls every 200 ms and the workbook every 1000 ms.
    QCOMPARE(ws->Timer1->interval(), 200);
    QVERIFY(ws->Timer1->isActive());
    QMainWindow w2;
    auto *sht2 = new sheet::SheetControl(&w2);
    auto *wb = new SheetToolbars(&w2, sht2, &host, SheetWindowKind::Workbook);
    QCOMPARE(wb->Timer1->interval(), 1000);
    QMainWindow w3;
    auto *sht3 = new sheet::SheetControl(&w3);
    // A fifth argument sets the interval, here 350 ms, whatever the window kind.
    auto *other = new SheetToolbars(&w3, sht3, &host, SheetWindowKind::Workbook, 350);
    QCOMPARE(other->Timer1->interval(), 350);
}

// The drawn pictures take their ink from the palette: light lines on a dark toolbar.
void TestSheetToolbars::picturesReadInADarkPalette()
{
    // The application palette is saved here and restored at the end of the test.
    const QPalette before = QApplication::palette();
    QPalette dark(QColor(45, 45, 48), QColor(53, 53, 56));
    dark.setColor(QPalette::ButtonText, QColor(235, 235, 235));
    QApplication::setPalette(dark);
    {
        ToolbarsFixture fx;
        for (const char *key : {"bold", "italic", "underline", "ljust", "center", "rjust", "sum", "cut", "line"}) {
            QAction *a = nullptr;
            // Each key is looked for on all three toolbars; the first match is used.
            for (QToolBar *bar : {fx.bars->Toolbar1, fx.bars->Toolbar2, fx.bars->Toolbar3})
                if (!a)
                    a = fx.action(bar, key);
            QVERIFY2(a, key);
            const QImage image = a->icon().pixmap(32, 32).toImage();
            // The average lightness of what is drawn (the opaque pixels).
            qint64 sum = 0, count = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    // Only pixels above alpha 200 count as drawn; the edges and the transparent
                    // background are left out.
                    if (c.alpha() > 200) {
                        sum += c.lightness();
                        ++count;
                    }
                }
            QVERIFY2(count > 0, key);
            // The average lightness of the drawn pixels must be above 128, the middle of its 0 to
            // 255 range.
            QVERIFY2(sum / count > 128, key);
        }
    }
    QApplication::setPalette(before);
}

QTEST_MAIN(TestSheetToolbars)
#include "tst_sheettoolbars.moc"
