/*
 * Hosts a workbook in a widget. The widget holds a SheetGrid that draws and edits cells, an
 * optional edit bar with a name box and an entry line, scroll bars, split-pane scroll bars created
 * on demand, and sheet tabs. The control owns the Workbook and listens to its change notices.
 * bookChanged turns each kind of change into repaints, geometry resets and refreshes of the tabs
 * and edit bar, deferring them while loading or with repaint off. Edits open through startEdit and
 * are written back by endEdit after the EndEdit signal. Clipboard commands end any edit first and
 * then hand over to SheetClipboard, and book errors arrive as SheetError and leave through
 * raiseError.
 */
#include "sheetcontrol.h"

#include "objectlayer.h"
#include "sheetclipboard.h"
#include "sheetgrid.h"

#include "platform/runtime/prompts.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <algorithm>

namespace sheet {

SheetControl::SheetControl(QWidget *parent) : QWidget(parent), m_book(std::make_unique<Workbook>())
{
    setFocusPolicy(Qt::StrongFocus);
    m_editBar = new QWidget(this);
    auto *bar = new QHBoxLayout(m_editBar);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->setSpacing(4);
    m_cellRef = new QLineEdit(m_editBar);
    m_cellRef->setObjectName(QStringLiteral("cellRef"));
    // The name box is as wide as the sample reference in the current font, plus room for its
    // frame.
    m_cellRef->setFixedWidth(m_cellRef->fontMetrics().horizontalAdvance(QStringLiteral("$AAA$99999")) + 12);
    m_entryLine = new QLineEdit(m_editBar);
    m_entryLine->setObjectName(QStringLiteral("entryLine"));
    bar->addWidget(m_cellRef);
    bar->addWidget(m_entryLine, 1);
    // Hidden until setShowEditBar turns it on through layoutChildren.
    m_editBar->hide();
    m_cellRef->hide();

    m_grid = new SheetGrid(this);
    // Keyboard focus given to the control goes to the grid.
    setFocusProxy(m_grid);
    m_hScroll = new QScrollBar(Qt::Horizontal, this);
    m_vScroll = new QScrollBar(Qt::Vertical, this);
    m_tabs = new QTabBar(this);
    m_tabs->setShape(QTabBar::RoundedSouth);
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setFocusPolicy(Qt::NoFocus);

    // Each bar scrolls one axis and keeps the other at the grid's current position.
    connect(m_vScroll, &QScrollBar::valueChanged, this, [this](int v) { m_grid->scrollTo(v, m_grid->leftCol()); });
    connect(m_hScroll, &QScrollBar::valueChanged, this, [this](int v) { m_grid->scrollTo(m_grid->topRow(), v); });
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        // Tab indexes start at 0 and sheets at 1. The current tab and indexes the book lacks are
        // ignored.
        if (index < 0 || index + 1 == m_book->sheet() || index >= m_book->numSheets())
            return;
        // An edit that endEdit refuses keeps the old sheet and moves the tab back to it.
        if (editing() && !endEdit()) {
            m_tabs->setCurrentIndex(m_book->sheet() - 1);
            return;
        }
        m_book->setSheet(index + 1);
        userSelectionChanged();
    });
    connect(m_cellRef, &QLineEdit::returnPressed, this, &SheetControl::cellRefEntered);
    connect(m_entryLine, &QLineEdit::textEdited, this, [this] {
        // The first keystroke opens the grid editor empty, and the entry line's full text is then
        // copied into it. A locked cell refuses the edit, and refreshEditBar puts the cell's
        // content back into the entry line.
        if (!editing() && !startEdit(true, false, false)) {
            refreshEditBar();
            return;
        }
        if (m_grid->editor() && !m_syncingEntry)
            m_grid->editor()->setText(m_entryLine->text());
    });
    connect(m_entryLine, &QLineEdit::returnPressed, this, [this] { entryLineEdited(); });
    m_entryLine->installEventFilter(this);
    m_cellRef->installEventFilter(this);

    // The returned id is kept for removeChangeListener in the destructor.
    m_listener = m_book->addChangeListener([this](const BookChange &change) { bookChanged(change); });
    refreshTabs();
    refreshEditBar();
}

SheetControl::~SheetControl()
{
    m_book->removeChangeListener(m_listener);
    // The grid, the edit bar and the object layer reach the book through this control: they go
    // while it is still whole, not later with QWidget's children, after the book.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    // The process-wide clipboard record may still point at this book.
    SheetClipboard::forget(m_book.get());
}

void SheetControl::initTable()
{
    // An open editor is closed and its text discarded before the book is reset.
    cancelEdit();
    m_book->initTable();
}

void SheetControl::setLoading(bool on)
{
    m_loading = on;
    // Changes arriving while loading were only flagged; one whole-book change on leaving load mode
    // redraws everything at once.
    if (!on && m_missedChange)
        bookChanged(BookChange{BookChangeKind::Book, 0, Range()});
}

void SheetControl::setRepaint(bool on)
{
    m_repaint = on;
    // Same as for loading: flagged changes are made up by one whole-book change.
    if (on && m_missedChange)
        bookChanged(BookChange{BookChangeKind::Book, 0, Range()});
}

void SheetControl::setShowEditBar(bool on)
{
    m_showEditBar = on;
    layoutChildren();
}

void SheetControl::setShowEditBarCellRef(bool on)
{
    m_showCellRef = on;
    m_cellRef->setVisible(on);
    layoutChildren();
}

void SheetControl::setShowTabs(bool on)
{
    m_showTabs = on;
    layoutChildren();
}

// ---- changes of the book ----

void SheetControl::bookChanged(const BookChange &change)
{
    // Emitted before the deferral check, so listeners of changed hear every change even while the
    // view is frozen.
    emit changed(change);
    if (m_loading || !m_repaint) {
        m_missedChange = true;
        return;
    }
    // Sheet 0 in a change means the whole book, which includes the shown sheet.
    const bool thisSheet = change.sheet == 0 || change.sheet == m_book->sheet();
    switch (change.kind) {
    case BookChangeKind::Cells:
    case BookChangeKind::Formats:
        if (!thisSheet)
            break;
        // An area starting above row 1 stands for the whole sheet.
        if (change.area.row1 < 1)
            m_grid->invalidateAll();
        else
            m_grid->invalidateCells(change.area);
        refreshEditBar();
        break;
    case BookChangeKind::Selection:
        if (!m_grid->m_selecting) {
            // Selected by a call, not by hand: Shift-extension starts from the new active cell.
            m_grid->m_anchorRow = m_grid->m_extentRow = m_book->row();
            m_grid->m_anchorCol = m_grid->m_extentCol = m_book->col();
        }
        m_grid->invalidateSelection();
        refreshEditBar();
        break;
    case BookChangeKind::Clipboard:
        // The copy marquee follows the book's cut or copy area and sheet.
        m_grid->setMarquee(change.area, change.sheet);
        m_grid->invalidateAll();
        break;
    case BookChangeKind::Values:
    case BookChangeKind::PageSetup:
    case BookChangeKind::Objects:
        m_grid->invalidateAll();
        refreshEditBar();
        break;
    case BookChangeKind::Book:
        // A whole new book: the editor, the marquee (set to an empty range) and the remembered
        // scroll positions per sheet are dropped before the full reset below.
        m_grid->closeEditor();
        m_grid->m_marquee = Range{0, 0, -1, -1};
        m_grid->m_scrollOfSheet.clear();
        [[fallthrough]];
    case BookChangeKind::View:
    case BookChangeKind::Sizes:
    case BookChangeKind::Structure:
    case BookChangeKind::Sheets:
    case BookChangeKind::CurrentSheet:
        // Only this full reset clears m_missedChange, since it redraws everything a deferred
        // change may have missed.
        m_missedChange = false;
        m_grid->resetGeometry();
        refreshTabs();
        layoutChildren();
        m_grid->invalidateAll();
        m_grid->invalidateSelection();
        refreshEditBar();
        break;
    }
}

// ---- layout ----

void SheetControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void SheetControl::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The tabs and the edit bar are as large as their font asks.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        layoutChildren();
}

void SheetControl::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The focus goes on to the grid with the same reason.
    m_grid->setFocus(event->reason());
}

void SheetControl::layoutChildren()
{
    // From top to bottom come the edit bar, the grid, then one bottom row shared by tabs and
    // horizontal bars, with the vertical bars right of the grid. Automatic bars depend on the
    // grid's geometry, so this runs again on resize, font or style change and full resets.
    const QRect all = rect();
    int top = 0;
    m_editBar->setVisible(m_showEditBar);
    if (m_showEditBar) {
        const int h = m_editBar->sizeHint().height();
        m_editBar->setGeometry(0, 0, all.width(), h);
        top = h;
    }
    const int sb = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int vMode = m_book->showVScrollBar(), hMode = m_book->showHScrollBar();
    // Automatic: shown when the sheet goes on beyond the view.
    const auto needed = [this](bool rows) {
        const SheetGeometry &g = m_grid->geometry();
        // Needed when the sheet reaches past the grid's height or width, or is already scrolled
        // away from row or column 1.
        return rows ? g.rowTop(g.maxRow() + 1) > m_grid->height() || g.topRow() > 1
                    : g.colLeft(g.maxCol() + 1) > m_grid->width() || g.leftCol() > 1;
    };
    const bool showV = vMode == ShowOn || (vMode == ShowAutomatic && needed(true));
    const bool showTabsRow = m_showTabs;
    const bool showH = hMode == ShowOn || (hMode == ShowAutomatic && needed(false));
    // The bottom row is as tall as a scroll bar or the tabs, whichever is taller.
    const int bottomH = (showH || showTabsRow) ? std::max(sb, showTabsRow ? m_tabs->sizeHint().height() : 0) : 0;
    const int gridW = all.width() - (showV ? sb : 0);
    const int gridH = std::max(0, all.height() - top - bottomH);
    m_grid->setGeometry(0, top, gridW, gridH);
    m_vScroll->setVisible(showV);
    // A split's upper panes have a bar of their own above the main one, as tall as they are.
    const QPoint split = m_grid->paneSplit();
    // The upper bar needs a split at least one bar tall above it and two bar heights of grid below
    // it; otherwise paneScrollBar deletes it.
    const bool upperBar = showV && m_grid->upperScrolls() && split.y() >= sb && split.y() + 2 * sb <= gridH;
    if (QScrollBar *bar = paneScrollBar(m_vScrollUpper, Qt::Vertical, upperBar))
        bar->setGeometry(gridW, top, sb, split.y());
    if (showV)
        m_vScroll->setGeometry(gridW, top + (upperBar ? split.y() : 0), sb, gridH - (upperBar ? split.y() : 0));
    int tabsW = 0;
    m_tabs->setVisible(showTabsRow);
    if (showTabsRow) {
        // The tabs take the room their names need, in the control's font, as long as the
        // scroll bar beside them keeps a quarter of the width; beyond that they scroll.
        const int scrollRoom = std::max(gridW / 4, 6 * sb);
        // With gridW 800 and sb 16, scrollRoom is max(200, 96) = 200, so the tabs get at most 600
        // pixels; without a horizontal bar they may take the full width.
        tabsW = std::min(m_tabs->sizeHint().width(), showH ? std::max(gridW / 4, gridW - scrollRoom) : gridW);
        m_tabs->setGeometry(0, top + gridH, tabsW, bottomH);
    }
    m_hScroll->setVisible(showH);
    // Likewise the left panes' bar, left of the main one, where the tabs leave it room.
    const bool leftBar = showH && m_grid->leftScrolls() && split.x() - tabsW >= 2 * sb && gridW - split.x() >= 2 * sb;
    const int hLeft = leftBar ? split.x() : tabsW;
    if (QScrollBar *bar = paneScrollBar(m_hScrollLeft, Qt::Horizontal, leftBar))
        bar->setGeometry(tabsW, top + gridH + (bottomH - sb), hLeft - tabsW, sb);
    if (showH)
        m_hScroll->setGeometry(hLeft, top + gridH + (bottomH - sb), gridW - hLeft, sb);
    refreshScrollBars();
}

void SheetControl::refreshScrollBars()
{
    const SheetGeometry &g = m_grid->geometry();
    // Signals are blocked so that setting range and value does not scroll the grid again through
    // the valueChanged handlers.
    const QSignalBlocker blockV(m_vScroll), blockH(m_hScroll);
    m_vScroll->setRange(m_grid->minTopRow(), g.maxRow());
    m_vScroll->setPageStep(m_grid->visibleRows());
    m_vScroll->setValue(g.topRow());
    m_hScroll->setRange(m_grid->minLeftCol(), g.maxCol());
    m_hScroll->setPageStep(m_grid->visibleCols());
    m_hScroll->setValue(g.leftCol());
    if (m_vScrollUpper) {
        const QSignalBlocker block(m_vScrollUpper);
        m_vScrollUpper->setRange(1, g.maxRow());
        m_vScrollUpper->setPageStep(m_grid->upperVisibleRows());
        m_vScrollUpper->setValue(m_grid->upperTopRow());
    }
    if (m_hScrollLeft) {
        const QSignalBlocker block(m_hScrollLeft);
        m_hScrollLeft->setRange(1, g.maxCol());
        m_hScrollLeft->setPageStep(m_grid->leftVisibleCols());
        m_hScrollLeft->setValue(m_grid->leftPaneCol());
    }
}

QScrollBar *SheetControl::paneScrollBar(QScrollBar *&bar, Qt::Orientation orientation, bool wanted)
{
    // The bar is deleted when not wanted and created on first want. The caller's member is updated
    // through the reference, so refreshScrollBars sees null for a bar that is gone.
    if (!wanted) {
        delete bar;
        bar = nullptr;
        return nullptr;
    }
    if (!bar) {
        bar = new QScrollBar(orientation, this);
        if (orientation == Qt::Vertical)
            connect(bar, &QScrollBar::valueChanged, this, [this](int v) { m_grid->scrollUpperTo(v); });
        else
            connect(bar, &QScrollBar::valueChanged, this, [this](int v) { m_grid->scrollLeftTo(v); });
        bar->show();
    }
    return bar;
}

void SheetControl::refreshTabs()
{
    // Blocked so that rebuilding the tabs does not fire currentChanged and switch sheets.
    const QSignalBlocker block(m_tabs);
    // Extra tabs are removed from the end, existing ones renamed, missing ones appended; tab i
    // shows sheet i+1.
    while (m_tabs->count() > m_book->numSheets())
        m_tabs->removeTab(m_tabs->count() - 1);
    for (int i = 0; i < m_book->numSheets(); ++i) {
        if (i < m_tabs->count())
            m_tabs->setTabText(i, m_book->sheetName(i + 1));
        else
            m_tabs->addTab(m_book->sheetName(i + 1));
    }
    m_tabs->setCurrentIndex(m_book->sheet() - 1);
}

void SheetControl::refreshEditBar()
{
    // With the edit bar off, the name box inside it is not visible either, so there is nothing to
    // update.
    if (!m_showEditBar && !m_cellRef->isVisible())
        return;
    // The name box is left alone while the user types in it.
    if (!m_cellRef->hasFocus())
        m_cellRef->setText(cellName(m_book->row(), m_book->col()));
    // During an edit the entry line holds the text being typed, which must not be overwritten.
    if (editing())
        return;
    // A hidden cell's formula stays hidden while the sheet is protected.
    const CellFormat f = m_book->getCellFormat();
    const bool hidden = m_book->enableProtection() && f.protectionHidden;
    // The flag marks this text change as coming from the code rather than the user.
    m_syncingEntry = true;
    m_entryLine->setText(hidden ? QString() : m_book->entry());
    m_entryLine->setCursorPosition(0);
    m_syncingEntry = false;
}

// ---- events ----

void SheetControl::raiseError(const SheetError &e)
{
    // A known error number has its own message; otherwise the error's text is used.
    QString text = errorNumberText(e.number());
    if (text.isEmpty())
        text = e.text();
    // With a handler connected to Error the host decides what to show; without one a message box
    // appears.
    if (isSignalConnected(QMetaMethod::fromSignal(&SheetControl::Error)))
        emit Error(e.number(), text);
    else
        rt::msgBox(text, rt::vbExclamation);
}

void SheetControl::userSelectionChanged()
{
    // SelChange is not emitted while loading.
    if (!m_loading)
        emit SelChange();
}

void SheetControl::cellRefEntered()
{
    // An edit that cannot be ended keeps the old selection.
    if (editing() && !endEdit())
        return;
    try {
        // An invalid reference throws; the name box goes back to the active cell's name and the
        // error is reported.
        m_book->setSelection(m_cellRef->text().trimmed());
    } catch (const SheetError &e) {
        refreshEditBar();
        raiseError(e);
        return;
    }
    m_grid->ensureVisible(m_book->row(), m_book->col());
    userSelectionChanged();
    m_grid->setFocus();
    refreshEditBar();
}

bool SheetControl::eventFilter(QObject *watched, QEvent *event)
{
    // Ctrl+Shift+Enter in the entry line enters an array formula.
    if (watched == m_entryLine && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers arrayKeys = Qt::ControlModifier | Qt::ShiftModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & arrayKeys) == arrayKeys) {
            entryLineEdited(true);
            return true;
        }
    }
    // A click into the name box selects its text, so a typed address replaces the active cell's;
    // a click once it has the focus places the caret as usual. The click gives the focus before
    // the press arrives here.
    if (watched == m_cellRef) {
        if (event->type() == QEvent::FocusIn) {
            m_cellRefClicked = static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason;
        } else if (event->type() == QEvent::FocusOut) {
            m_cellRefClicked = false;
        } else if (event->type() == QEvent::MouseButtonPress && m_cellRefClicked) {
            m_cellRefClicked = false;
            // Only a left click is swallowed; the flag is cleared either way, so only the first
            // press after a click gave the focus is special.
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
                m_cellRef->selectAll();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SheetControl::entryLineEdited(bool asArray)
{
    // Return without an open edit does nothing.
    if (!editing())
        return;
    // The editor takes the text the user sees in the entry line, since endEdit reads it from the
    // editor.
    m_grid->editor()->setText(m_entryLine->text());
    if (endEdit(asArray))
        m_grid->setFocus();
}

// ---- editing ----

bool SheetControl::editing() const
{
    return m_grid->editing();
}

void SheetControl::setReadOnly(bool on)
{
    // Switching to read-only closes an open editor and discards its text.
    if (on && editing())
        cancelEdit();
    m_readOnly = on;
    m_grid->objectLayer()->setReadOnly(on);
}

void SheetControl::refuseChange()
{
    raiseError(SheetError(ErrLocked));
}

bool SheetControl::startEdit(bool clear, bool inCellFocus, bool arrowsExit)
{
    if (editing())
        return true;
    // Read-only, or a locked active cell on a protected sheet, refuses the edit with ErrLocked.
    if (m_readOnly || (m_book->enableProtection() && m_book->getCellFormat().protectionLocked)) {
        raiseError(SheetError(ErrLocked));
        return false;
    }
    QString entry = clear ? QString() : m_book->entry();
    // An array formula is edited without its braces; Ctrl+Shift+Enter puts them back.
    if (entry.startsWith(QLatin1String("{=")) && entry.endsWith(QLatin1Char('}')) &&
        m_book->arrayRangeSRC(m_book->sheet(), m_book->row(), m_book->col()))
        entry = entry.mid(1, entry.size() - 2);
    m_grid->openEditor(entry, arrowsExit);
    // Unless the edit happens in the cell itself, the focus moves to the entry line.
    if (!inCellFocus)
        m_entryLine->setFocus();
    return true;
}

bool SheetControl::endEdit(bool asArray)
{
    QLineEdit *editor = m_grid->editor();
    // Without an open editor there is nothing to end, which counts as success.
    if (!editor)
        return true;
    QString text = editor->text();
    bool cancel = false;
    // EndEdit handlers may change the text or cancel; a cancel leaves the editor open and returns
    // false.
    emit EndEdit(&text, &cancel);
    if (cancel)
        return false;
    try {
        if (asArray) {
            // An array being edited is entered again over its own range, else over the selection.
            Range range = m_book->selectionEx(0);
            Range array;
            // With array B2:C3 and only B2 selected, the formula goes over B2:C3 again; a
            // selection reaching beyond the array enters it over the selection.
            if (m_book->arrayRangeSRC(m_book->sheet(), m_book->row(), m_book->col(), &array) &&
                array.contains(range.row1, range.col1) && array.contains(range.row2, range.col2))
                range = array;
            m_book->setArrayFormulaSRC(m_book->sheet(), range, text);
        } else {
            m_book->setEntry(text);
        }
    } catch (const SheetError &e) {
        // A rejected entry leaves the editor open with the focus, so the text can be corrected.
        raiseError(e);
        if (m_grid->editor())
            m_grid->editor()->setFocus();
        return false;
    }
    m_grid->closeEditor();
    refreshEditBar();
    return true;
}

void SheetControl::cancelEdit()
{
    m_grid->closeEditor();
    refreshEditBar();
}

// ---- clipboard ----

void SheetControl::editCopy()
{
    copyToClipboard(false);
}

void SheetControl::editCut()
{
    copyToClipboard(true);
}

void SheetControl::copyToClipboard(bool cut)
{
    // The clipboard takes what the book holds, so an open edit is entered first; a refused edit
    // stops the copy.
    if (editing() && !endEdit())
        return;
    // A cut changes the book, so a read-only control refuses it; a copy is still allowed.
    if (cut && m_readOnly) {
        raiseError(SheetError(ErrLocked));
        return;
    }
    try {
        SheetClipboard::copy(*m_book, cut);
    } catch (const SheetError &e) {
        raiseError(e);
    }
}

void SheetControl::editPaste()
{
    editPasteSpecial(PasteAll);
}

void SheetControl::editPasteSpecial(int what)
{
    if (editing() && !endEdit())
        return;
    // A paste changes the book, so read-only refuses it after any edit has ended.
    if (m_readOnly) {
        raiseError(SheetError(ErrLocked));
        return;
    }
    try {
        SheetClipboard::paste(*m_book, what);
        // Reached only when the paste succeeded; a failed paste leaves the marquee as it was.
        m_grid->clearMarquee();
    } catch (const SheetError &e) {
        raiseError(e);
    }
}

} // namespace sheet
