#pragma once
// The three toolbars of a sheet window, shared by the worksheet window and the workbook window:
// Toolbar1 (file and clipboard commands, format painter, drawing-toolbar switch, Sum, spelling),
// Toolbar2 (font, size and zoom boxes, bold/italic/underline, font colour, alignment, merge,
// number format) and Toolbar3 (drawing modes and polygon editing), with the format painter, the
// Sum builder, the protection question that guards them and the poll of the drawing selection.
//
// How a window hosts them:
//   - Derive (privately is fine) from SheetToolbarHost and implement the commands that belong to
//     the window: new, open, save, print, cut, copy, paste. The toolbars call them and nothing else
//     of the window.
//   - In the constructor, after `sht` exists:
//         toolbars = new worksheets::SheetToolbars(this, sht, this, worksheets::SheetWindowKind::Worksheet);
//     (SheetWindowKind::Workbook for the financial workbook window). The toolbars add themselves
//     to the QMainWindow: Toolbar1 and Toolbar2 at the top, Toolbar3 at the bottom edge, so the
//     grid as central widget grows and shrinks with the drawing toolbar by itself.
//   - The toolbars listen to sht's SelChange and MouseUp themselves: the painter, the drawing
//     buttons and the formatting buttons and boxes (ToolbarState) follow without the window
//     forwarding anything. Don't call the handlers again from the window's own sht_SelChange.
//   - Timer1 polls the drawing selection: 200 ms for the worksheet window, 1000 ms for the
//     workbook window by default; pollInterval in the constructor overrides it.
//   - After loading a file, call state()->fillBoxes() once (zoom list, font list, current scale)
//     and state()->refresh().
//   - setCommandsEnabled(false) disables every button and box (a read-only file, or while the
//     wizard works on the workbook); true enables them again.
#include "core/planwindow.h"

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QComboBox;
class QMainWindow;
class QTimer;
class QToolBar;

namespace sheet {
class SheetControl;
class Workbook;
} // namespace sheet

namespace worksheets {

class SheetSpell;
class ToolbarState;

// Which window hosts the toolbars: they differ in tooltips, in how the painter is applied and in
// what the chart button asks.
enum class SheetWindowKind { Worksheet, Workbook };

// The commands of the standard toolbar that the window itself carries out (its menu handlers).
class SheetToolbarHost {
public:
    virtual ~SheetToolbarHost() = default;
    virtual void toolbarNew() = 0;   // mnuFileNew_Click
    virtual void toolbarOpen() = 0;  // mnuFileOpen_Click
    virtual void toolbarSave() = 0;  // mnuFileSave_Click
    virtual void toolbarPrint() = 0; // mnuFilePrint_Click
    virtual void toolbarCut() = 0;   // mnuEditCut_Click
    virtual void toolbarCopy() = 0;  // mnuEditCopy_Click
    virtual void toolbarPaste() = 0; // mnuEditPaste_Click
};

// Drawing-object type of a polygon, as the control reports it.
constexpr int kPolygonObjectType = 8;

class SheetToolbars : public QObject {
    Q_OBJECT
public:
    // pollInterval <= 0 takes the window kind's interval (200 ms worksheet, 1000 ms workbook).
    SheetToolbars(QMainWindow *window, sheet::SheetControl *sht, SheetToolbarHost *host, SheetWindowKind kind,
                  int pollInterval = 0);
    ~SheetToolbars() override;

    QToolBar *Toolbar1;
    QToolBar *Toolbar2;
    QToolBar *Toolbar3;
    // The boxes on Toolbar2 (their handlers are ToolbarState's).
    QComboBox *cboFont;
    QComboBox *cboFontSize;
    QComboBox *cboZoom;
    // The poll of the drawing selection.
    QTimer *Timer1;

    SheetWindowKind kind() const { return m_kind; }
    ToolbarState *state() const { return m_state; }
    SheetSpell *spell() const { return m_spell; }

    // A toolbar's button by key (the polygon-edit button is "polyedit"); nullptr when none.
    static QAction *button(QToolBar *toolbar, const QString &key);
    // Its value: 1 pressed, 0 released.
    static int buttonValue(QToolBar *toolbar, const QString &key);
    static void setButtonValue(QToolBar *toolbar, const QString &key, int value);

    // The format painter: 0 idle, 1 armed (the selection's format is on the clipboard), 2 (the
    // worksheet window only) the user chose the target since.
    int paintState() const { return m_paintState; }

    void setCommandsEnabled(bool on);
    // A book shown read-only: the buttons and boxes that would change it (cut, paste, the painter,
    // Sum, spelling, the formatting and drawing toolbars; not the zoom) are off, and anything
    // that reaches their commands all the same is refused as a locked cell is.
    void setReadOnly(bool on);

    // The click handlers: the button has already toggled itself when it is a check button. Tests
    // click through QAction::trigger(), which ends here.
    void Toolbar1_ButtonClick(QAction *button);
    void Toolbar2_ButtonClick(QAction *button);
    void Toolbar3_ButtonClick(QAction *button);
    // The grid's events, connected by the constructor.
    void sht_MouseUp(int button, int shift, int x, int y);
    void sht_SelChange();
    void Timer1_Timer();

    // The protection question: true when the command may go on (protection off, or the user
    // switched it off). Public for the window's own commands that guard the same way.
    bool protectionAllows();

private:
    QMainWindow *m_window;
    sheet::SheetControl *sht;
    SheetToolbarHost *m_host;
    SheetWindowKind m_kind;
    ToolbarState *m_state = nullptr;
    SheetSpell *m_spell = nullptr;
    int m_paintState = 0;

    void buildToolbar1();
    void buildToolbar2();
    void buildToolbar3();
    void focusGrid();
    bool formatPainter(QAction *button); // false: refused, the grid keeps no focus
    void applyPaintedFormat();
    void drawingSwitch(QAction *button);
    bool sumButton(QAction *button);
    void colorPalette();
    void numberFormatDialog();
    void resetDrawingButtons(QToolBar *toolbar, const QString &key);
};

// The Sum builder on a headless book: writes "Sum(start:end)" into the active cell over the run of
// numbers above it (vertical) or to its left, and selects the run (a vertical run lower cell
// first when lowerFirst, as the worksheet window shows it). Returns false, changing nothing, when
// both neighbours are empty: the caller then opens the cell editor with "=SUM(". Raises the book's
// SheetError when the active cell refuses the formula.
bool buildSum(sheet::Workbook *book, bool lowerFirst);

// The File menu state both sheet windows show once a file is loaded: Close, Save, Save As and
// the save button on; a file opened read-only (another process may have it) takes no typing and
// offers no commands that change it, and one opened for editing offers them all. `menuItem` finds the window's menu
// item by name.
void showSheetFileState(core::PlanWindow &window, sheet::SheetControl *sht, SheetToolbars *toolbars,
                        const std::function<QAction *(const QString &)> &menuItem);
// The items that follow the file's kind; the save button goes with the Save item.
core::FileMenuItems sheetFileMenuItems(QToolBar *toolbar1, const std::function<QAction *(const QString &)> &menuItem);

} // namespace worksheets
