// The spreadsheet control the worksheet windows embed as `sht`: a workbook with its grid, edit bar
// with the cell-reference box, sheet tabs and scroll bars. The book itself is the headless
// sheet::Workbook that book() gives; the control shows it and follows every change it makes.
//
// The calls the windows make by number map here as follows:
//   #33 := "" then #177   setFileName(QString()), then initTable(): a blank book of one sheet.
//   #101 (load switch)    setLoading(): while on, the control neither paints nor raises events.
//   #110, #111            setShowEditBar(), setShowEditBarCellRef().
//   #50                   setTitle(): the document title (the path of the book).
//   redraw switch         setRepaint(): while off, changes are painted once it is on again.
#pragma once

#include "platform/sheet/bookchange.h"
#include "platform/sheet/workbook.h"

#include <QWidget>
#include <memory>

class QLineEdit;
class QScrollBar;
class QTabBar;

namespace sheet {

class SheetGrid;

// Button and shift codes of MouseUp, as the windows test them.
enum MouseButtonCode { ButtonLeft = 1, ButtonRight = 2, ButtonMiddle = 4 };
enum MouseShiftCode { ShiftKeyMask = 1, CtrlKeyMask = 2, AltKeyMask = 4 };

class SheetControl : public QWidget {
    Q_OBJECT
public:
    explicit SheetControl(QWidget *parent = nullptr);
    ~SheetControl() override;

    Workbook *book() { return m_book.get(); }
    const Workbook *book() const { return m_book.get(); }

    void initTable();
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &path) { m_fileName = path; }
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    bool loading() const { return m_loading; }
    void setLoading(bool on);
    bool repaintOn() const { return m_repaint; }
    void setRepaint(bool on);

    bool showEditBar() const { return m_showEditBar; }
    void setShowEditBar(bool on);
    bool showEditBarCellRef() const { return m_showCellRef; }
    void setShowEditBarCellRef(bool on);
    bool showTabs() const { return m_showTabs; }
    void setShowTabs(bool on);

    // A control that keeps its book as the user sees it (a file shown read-only): no entry, no
    // clearing, cutting or pasting, no sizing of rows and columns, no drawing objects made, moved,
    // switched or removed; each is refused as a locked cell is.
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool on);
    // Refuses a change the way a read-only control does (the locked-cell error), for the window's
    // own commands that change the book.
    void refuseChange();

    // In-cell editing of the active cell: clear starts from an empty entry, inCellFocus edits in
    // the cell rather than in the edit bar, arrowsExit lets the arrow keys end the edit. False
    // when the cell refuses changes; Error tells why.
    bool startEdit(bool clear = false, bool inCellFocus = true, bool arrowsExit = false);
    bool editing() const;
    // Ends an edit: stores the entry (after EndEdit) and keeps the editor open when EndEdit
    // cancels or the book refuses it. False when the entry was not stored. asArray (Ctrl+Shift+
    // Enter) enters the formula as one array over the array being edited or the selected range.
    bool endEdit(bool asArray = false);
    void cancelEdit();

    // The clipboard shared with other windows and programs.
    void editCopy();
    void editCut();
    void editPaste();
    void editPasteSpecial(int what);

    SheetGrid *grid() const { return m_grid; }
    QLineEdit *cellRefBox() const { return m_cellRef; }
    QLineEdit *entryLine() const { return m_entryLine; }
    QTabBar *tabBar() const { return m_tabs; }
    QScrollBar *horizontalScrollBar() const { return m_hScroll; }
    QScrollBar *verticalScrollBar() const { return m_vScroll; }
    // A split window's own bars for its upper panes' rows and its left panes' columns, beside
    // the main ones that scroll the lower right pane; null when there are none.
    QScrollBar *upperScrollBar() const { return m_vScrollUpper; }
    QScrollBar *leftScrollBar() const { return m_hScrollLeft; }

signals:
    // The control's events.
    void SelChange();
    // Before an entry is stored; setting *cancel keeps the editor open and stores nothing.
    void EndEdit(QString *editString, bool *cancel);
    void MouseUp(int button, int shift, int x, int y);
    // The book refused what the user did (a locked cell, a bad formula): its error number and text.
    void Error(int number, const QString &description);
    // Every change of the book, as the book tells it.
    void changed(const sheet::BookChange &change);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class SheetGrid;
    std::unique_ptr<Workbook> m_book;
    int m_listener = 0;
    QString m_fileName, m_title;
    bool m_loading = false;
    bool m_repaint = true;
    bool m_missedChange = false;
    bool m_showEditBar = false, m_showCellRef = false, m_showTabs = true;
    bool m_syncingEntry = false;
    bool m_readOnly = false;

    QWidget *m_editBar = nullptr;
    QLineEdit *m_cellRef = nullptr;
    bool m_cellRefClicked = false; // the name box took the focus from a click still to arrive
    QLineEdit *m_entryLine = nullptr;
    SheetGrid *m_grid = nullptr;
    QScrollBar *m_hScroll = nullptr;
    QScrollBar *m_vScroll = nullptr;
    QScrollBar *m_vScrollUpper = nullptr;
    QScrollBar *m_hScrollLeft = nullptr;
    QTabBar *m_tabs = nullptr;

    void bookChanged(const BookChange &change);
    void layoutChildren();
    void refreshEditBar();
    void refreshTabs();
    void refreshScrollBars();
    // Makes or takes away a split pane's bar.
    QScrollBar *paneScrollBar(QScrollBar *&bar, Qt::Orientation orientation, bool wanted);
    void raiseError(const SheetError &e);
    void copyToClipboard(bool cut);
    void userSelectionChanged();
    void cellRefEntered();
    void entryLineEdited(bool asArray = false);
};

} // namespace sheet
