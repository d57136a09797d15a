/*
 * Runs the window for a plan's financial workbook: a sheet control, a sheet-navigation toolbar and
 * menus built in code, each action registered by name in m_items so that menuItem and the shared
 * worksheet helpers can find it. Loading passes through beginLoad, readFile, finishLoad and
 * endLoad, with m_loading keeping load-time changes from marking the window dirty or offering a
 * save. saveProc writes the window's own file, saveAs and writeCopy write other paths, and
 * Form_QueryUnload asks about unsaved changes before closing. While m_wizardRunning is set,
 * applyEditLock disables the sheet, most menus and navigation, and the save, open and revert
 * commands return at once.
 */
#include "frmnewspreadsheet.h"

#include "frmssshowopt.h"
#include "sheetcommands.h"
#include "sheetsave.h"
#include "sswrappers.h"
#include "toolbarstate.h"

#include "core/backups.h"
#include "core/checklist.h"
#include "core/frmdialog.h"
#include "core/globals.h"
#include "core/openedfile.h"
#include "core/openers.h"
#include "core/planfiles.h"
#include "core/planstate.h"
#include "core/recent.h"
#include "core/services.h"
#include "core/settingskeys.h"
#include "core/slots.h"
#include "core/windowsteps.h"
#include "platform/base/resolvecase.h"
#include "platform/db/database.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/helpviewer.h"
#include "platform/runtime/lockfile.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/prompts.h"
#include "platform/runtime/settings.h"
#include "platform/sheetview/pagesetupdialog.h"
#include "platform/sheetview/sheetcontrol.h"
#include "platform/sheetview/sheetprint.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const char helpContents[] = ":/help/index.html";
// Pairs of a caption and a pattern separated by bars; saveFilter lists Excel first, and saveAs
// uses it only when the current name already ends in .xls.
const char openFilter[] = "Formula One (*.vts)|*.vts|Excel (*.xls)|*.xls";
const char saveFilter[] = "Excel97 Files|*.xls|Formula One Files|*.vts";

bool samePath(const QString &a, const QString &b)
{
    // Blank names never match, so an unnamed workbook is never taken for another file.
    if (a.trimmed().isEmpty() || b.trimmed().isEmpty())
        return false;
    const QString ca = rt::canonicalPath(rt::resolveCase(a));
    const QString cb = rt::canonicalPath(rt::resolveCase(b));
    // The canonical forms, taken after matching the names' letter case to the disk, are compared
    // only when both are non-empty; otherwise the cleaned texts are compared ignoring case, so
    // "/plans/./A.vts" equals "/Plans/a.vts".
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
}

} // namespace

frmNewSpreadsheet::frmNewSpreadsheet(QWidget *parent) : core::PlanWindow(NewSpreadsheet, parent)
{
    setObjectName(QStringLiteral("frmNewSpreadsheet"));
    setWindowTitle(QStringLiteral("Financial Workbook"));
    sht = new sheet::SheetControl(this);
    sht->setObjectName(QStringLiteral("sht"));
    // The toolbars exist before the menus are built, because the New disabling below looks up
    // their "new" button.
    toolbars = new worksheets::SheetToolbars(this, sht, this, worksheets::SheetWindowKind::Workbook);

    buildSheetBar();
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sht, 1);
    setCentralWidget(central);
    buildMenus();
    // A plan has one financial workbook, made from its template with the plan: there is no other
    // workbook to start here, so New is shown disabled and says why.
    const QString noNew =
        QStringLiteral("Not available here: a plan has one financial workbook, made from its template with the plan.");
    for (QAction *a : {menuItem(QStringLiteral("mnuFileNew")),
                       worksheets::SheetToolbars::button(toolbars->Toolbar1, QStringLiteral("new"))}) {
        // The toolbar lookup may find no such button; that entry is skipped.
        if (!a)
            continue;
        a->setEnabled(false);
        a->setStatusTip(noNew);
        a->setToolTip(noNew);
    }
    // A menu shows its actions' tool tips only with this set, so the disabled New can explain
    // itself on hover.
    if (QMenu *file = m_menus.value(QStringLiteral("mnuFile")))
        file->setToolTipsVisible(true);
    resize(900, 640);

    connect(sht, &sheet::SheetControl::SelChange, this, &frmNewSpreadsheet::sht_SelChange);
    // Undo goes back to the state before the last finished cell edit.
    connect(sht, &sheet::SheetControl::EndEdit, this, [this](QString *, bool *) { book()->setUndoPoint(); });
    connect(sht, &sheet::SheetControl::changed, this, [this](const sheet::BookChange &change) {
        if (change.kind == sheet::BookChangeKind::CurrentSheet && cmbContents->count() > 0) {
            // The list shows the sheet in view, however it came into view.
            const int index = book()->sheet() - 1;
            if (index < cmbContents->count() && cmbContents->currentIndex() != index) {
                // The blocker keeps the box's own index signals quiet while it follows a change
                // the book has already made.
                const QSignalBlocker block(cmbContents);
                cmbContents->setCurrentIndex(index);
            }
        }
        // Only content changes mark the window dirty, and none while loading, so moving between
        // sheets or reading a file leaves it clean.
        if (!m_loading && sheet::isContentChange(change))
            setDirty(true);
    });
}

frmNewSpreadsheet::~frmNewSpreadsheet() = default;

frmNewSpreadsheet *frmNewSpreadsheet::ofSlot(int slot)
{
    // Slot 0 and slots past the end have no window; a slot holding another kind of window, or
    // none, also gives nullptr through the cast.
    if (slot <= 0 || slot >= core::sheetWindows.size())
        return nullptr;
    return qobject_cast<frmNewSpreadsheet *>(core::sheetWindows[slot].data());
}

sheet::Workbook *frmNewSpreadsheet::book() const
{
    return sht->book();
}

QString frmNewSpreadsheet::fileName() const
{
    // The name box's text is the path that save, revert, open and close compare against and write
    // to.
    return txtName->text();
}

// ---------------------------------------------------------------------------------------------
// Building the window

void frmNewSpreadsheet::buildSheetBar()
{
    auto *bar = new QToolBar(QStringLiteral("Contents"), this);
    bar->setObjectName(QStringLiteral("ContentsBar"));
    bar->setMovable(false);
    lblContents = new QLabel(QStringLiteral("&Contents:"), bar);
    cmbContents = new QComboBox(bar);
    cmbContents->setObjectName(QStringLiteral("cmbContents"));
    lblContents->setBuddy(cmbContents);
    cmbContents->setMinimumContentsLength(28);
    cmbContents->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmdPrev = new QToolButton(bar);
    cmdPrev->setObjectName(QStringLiteral("cmdPrev"));
    cmdPrev->setArrowType(Qt::LeftArrow);
    cmdPrev->setToolTip(QStringLiteral("Move back one sheet"));
    Command1 = new QToolButton(bar);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setArrowType(Qt::RightArrow);
    Command1->setToolTip(QStringLiteral("Move forward one sheet"));
    // The toolbar actions for the label and box are kept by name because a widget on a toolbar is
    // hidden through its action; listSheets hides both for a one-sheet book.
    m_items.insert(QStringLiteral("lblContents"), bar->addWidget(lblContents));
    m_items.insert(QStringLiteral("cmbContents"), bar->addWidget(cmbContents));
    bar->addWidget(cmdPrev);
    bar->addWidget(Command1);
    addToolBar(Qt::TopToolBarArea, bar);
    // activated fires only for the user's own choice, not for setCurrentIndex, so code that moves
    // the box calls cmbContents_click itself.
    connect(cmbContents, &QComboBox::activated, this, &frmNewSpreadsheet::cmbContents_click);
    connect(cmdPrev, &QToolButton::clicked, this, &frmNewSpreadsheet::cmdPrev_Click);
    connect(Command1, &QToolButton::clicked, this, &frmNewSpreadsheet::Command1_Click);

    // Ctrl+Page Down / Ctrl+Page Up step through the sheets wherever the focus is in the window.
    auto *nextSheet = new QAction(this);
    nextSheet->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    // The window-wide context lets the keys work while the sheet control has the focus; addAction
    // attaches these actions to the window since they sit on no menu.
    nextSheet->setShortcutContext(Qt::WindowShortcut);
    connect(nextSheet, &QAction::triggered, this, &frmNewSpreadsheet::Command1_Click);
    addAction(nextSheet);
    auto *prevSheet = new QAction(this);
    prevSheet->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    prevSheet->setShortcutContext(Qt::WindowShortcut);
    connect(prevSheet, &QAction::triggered, this, &frmNewSpreadsheet::cmdPrev_Click);
    addAction(prevSheet);
}

QAction *frmNewSpreadsheet::addItem(QMenu *parentMenu, const QString &name, const QString &caption,
                                    void (frmNewSpreadsheet::*handler)(), const QString &shortcut)
{
    // Every action is registered under its name, and a later action with the same name replaces
    // the earlier one in m_items.
    QAction *a = parentMenu->addAction(caption);
    a->setObjectName(name);
    if (!shortcut.isEmpty())
        a->setShortcut(QKeySequence(shortcut));
    // A null handler leaves the caller to connect its own, as the page-break items do.
    if (handler)
        connect(a, &QAction::triggered, this, handler);
    m_items.insert(name, a);
    return a;
}

void frmNewSpreadsheet::buildMenus()
{
    // Each menu is registered twice: the menu itself in m_menus and its title action in m_items,
    // which is what setEditMenusVisible and applyEditLock hide or disable.
    auto addMenu = [this](QMenu *parentMenu, const QString &name, const QString &caption) {
        QMenu *m = parentMenu ? parentMenu->addMenu(caption) : menuBar()->addMenu(caption);
        m->setObjectName(name);
        m_menus.insert(name, m);
        m_items.insert(name, m->menuAction());
        return m;
    };
    using W = frmNewSpreadsheet;

    QMenu *file = addMenu(nullptr, QStringLiteral("mnuFile"), QStringLiteral("&File"));
    addItem(file, QStringLiteral("mnuFileNew"), QStringLiteral("&New"), &W::mnuFileNew_Click);
    addItem(file, QStringLiteral("mnuFileOpen"), QStringLiteral("&Open..."), &W::mnuFileOpen_Click,
            QStringLiteral("Ctrl+O"));
    addItem(file, QStringLiteral("mnuFileClose"), QStringLiteral("&Close"), &W::mnuFileClose_Click);
    file->addSeparator();
    addItem(file, QStringLiteral("mnuFileSave"), QStringLiteral("&Save"), &W::mnuFileSave_Click,
            QStringLiteral("Ctrl+S"));
    addItem(file, QStringLiteral("mnuFileSaveAs"), QStringLiteral("Save &As..."), &W::mnuFileSaveAs_Click);
    addItem(file, QStringLiteral("mnuFileRevert"), QStringLiteral("&Revert..."), &W::mnuFileRevert_Click);
    addItem(file, QStringLiteral("mnuFileComplete"), QStringLiteral("&Mark as Complete"), &W::mnuFileComplete_Click);
    file->addSeparator();
    QMenu *breaks = addMenu(file, QStringLiteral("mnuFileBreak"), QStringLiteral("Page &Breaks"));
    QMenu *setBreaks = addMenu(breaks, QStringLiteral("mnuFileBreakSet"), QStringLiteral("&Set Breaks"));
    QMenu *clearBreaks = addMenu(breaks, QStringLiteral("mnuFileBreakClear"), QStringLiteral("Clear &Breaks"));
    const QStringList kinds{QStringLiteral("Horiz"), QStringLiteral("Vert"), QStringLiteral("Both")};
    // "&&" shows a single ampersand in the caption rather than marking a key.
    const QStringList kindCaptions{QStringLiteral("&Horizontal"), QStringLiteral("&Vertical"),
                                   QStringLiteral("&Both Horizontal && Vertical")};
    // k is 0, 1 or 2 for horizontal, vertical or both; Set and Clear call the same setPageBreak
    // with the clear flag false or true.
    for (int k = 0; k < 3; ++k) {
        QAction *s = addItem(setBreaks, QStringLiteral("mnuFileBreakSet") + kinds[k], kindCaptions[k], nullptr);
        connect(s, &QAction::triggered, this, [this, k] { setPageBreak(k, false); });
        QAction *c = addItem(clearBreaks, QStringLiteral("mnuFileBreakClear") + kinds[k], kindCaptions[k], nullptr);
        connect(c, &QAction::triggered, this, [this, k] { setPageBreak(k, true); });
    }
    file->addSeparator();
    addItem(file, QStringLiteral("mnuFilePrint"), QStringLiteral("&Print..."), &W::mnuFilePrint_Click,
            QStringLiteral("Ctrl+P"));
    addItem(file, QStringLiteral("mnuPrintPreview"), QStringLiteral("Print Pre&view"), &W::mnuPrintPreview_Click);
    addItem(file, QStringLiteral("mnuFilePageSetup"), QStringLiteral("Pa&ge Setup..."), &W::mnuFilePageSetup_Click);
    addItem(file, QStringLiteral("mnuFilePrintSetup"), QStringLiteral("Print Se&tup..."), &W::mnuFilePrintSetup_Click);
    // The separator and the six blank actions start hidden and without text.
    mnuFileSepRecent = file->addSeparator();
    mnuFileSepRecent->setVisible(false);
    // All six share one object name; the number bound into each lambda, 1 to 6, is what tells them
    // apart.
    for (int i = 1; i <= 6; ++i) {
        QAction *a = file->addAction(QString());
        a->setObjectName(QStringLiteral("mnuFileRecent"));
        a->setVisible(false);
        connect(a, &QAction::triggered, this, [this, i] { mnuFileRecentItem_Click(i); });
        mnuFileRecent.append(a);
    }
    file->addSeparator();
    addItem(file, QStringLiteral("mnuFileExit"), QStringLiteral("E&xit"), &W::mnuFileExit_Click);

    QMenu *edit = addMenu(nullptr, QStringLiteral("mnuEdit"), QStringLiteral("&Edit"));
    addItem(edit, QStringLiteral("mnuEditCut"), QStringLiteral("Cu&t"), &W::mnuEditCut_Click, QStringLiteral("Ctrl+X"));
    addItem(edit, QStringLiteral("mnuEditCopy"), QStringLiteral("&Copy"), &W::mnuEditCopy_Click,
            QStringLiteral("Ctrl+C"));
    addItem(edit, QStringLiteral("mnuEditPaste"), QStringLiteral("&Paste"), &W::mnuEditPaste_Click,
            QStringLiteral("Ctrl+V"));
    addItem(edit, QStringLiteral("mnuEditUndo"), QStringLiteral("&Undo"), &W::mnuEditUndo_Click,
            QStringLiteral("Ctrl+Z"));
    edit->addSeparator();
    QMenu *clear = addMenu(edit, QStringLiteral("mnuEditClear"), QStringLiteral("Clea&r"));
    const QStringList clearCaptions{QStringLiteral("&Values"), QStringLiteral("&Formats"),
                                    QStringLiteral("&Both Values and Formats")};
    // The three clear items are stored as mnuEditClearCells1 to 3, which menuItem rebuilds from
    // the name and an index.
    for (int i = 1; i <= 3; ++i) {
        QAction *a = clear->addAction(clearCaptions[i - 1]);
        a->setObjectName(QStringLiteral("mnuEditClearCells"));
        m_items.insert(QStringLiteral("mnuEditClearCells") + QString::number(i), a);
        connect(a, &QAction::triggered, this, [this, i] { mnuEditClearCells_Click(i); });
    }
    clear->addSeparator();
    addItem(clear, QStringLiteral("mnuEditClearDialog"), QStringLiteral("&Dialog Box"), &W::mnuEditClearDialog_Click);
    QMenu *insert = addMenu(edit, QStringLiteral("mnuEditInsert"), QStringLiteral("&Insert"));
    addItem(insert, QStringLiteral("mnuEditInsertRows"), QStringLiteral("&Rows"), &W::mnuEditInsertRows_Click);
    addItem(insert, QStringLiteral("mnuEditInsertColumns"), QStringLiteral("&Columns"), &W::mnuEditInsertColumns_Click);
    addItem(insert, QStringLiteral("mnuEditInsertRowsAtEnd"), QStringLiteral("Rows (at &end)"),
            &W::mnuEditInsertRowsAtEnd_Click);
    addItem(insert, QStringLiteral("mnuEditInsertColumnsAtEnd"), QStringLiteral("Columns (at e&nd)"),
            &W::mnuEditInsertColumnsAtEnd_Click);
    addItem(insert, QStringLiteral("mnuEditInsertSheet"), QStringLiteral("&Worksheet"), &W::mnuEditInsertSheet_Click);
    QMenu *del = addMenu(edit, QStringLiteral("mnuEditDelete"), QStringLiteral("&Delete"));
    addItem(del, QStringLiteral("mnuEditDeleteRows"), QStringLiteral("&Rows"), &W::mnuEditDeleteRows_Click);
    addItem(del, QStringLiteral("mnuEditDeleteColumns"), QStringLiteral("&Columns"), &W::mnuEditDeleteColumns_Click);
    addItem(del, QStringLiteral("mnuEditDeleteSheet"), QStringLiteral("&Worksheet"), &W::mnuEditDeleteSheet_Click);

    QMenu *lock = addMenu(nullptr, QStringLiteral("mnuLock"), QStringLiteral("&Lock"));
    // The protection item's caption is refreshed each time the Lock menu opens, from the book's
    // protection state at that moment.
    connect(lock, &QMenu::aboutToShow, this, &W::mnuLock_Click);
    const QStringList lockCaptions{QStringLiteral("&Lock"), QStringLiteral("&Unlock"), QStringLiteral("L&ock Status")};
    // Lock modes are stored as mnuLockMode0 to 2, and the index handed on is the item's position,
    // 0 to 2.
    for (int i = 0; i < 3; ++i) {
        QAction *a = lock->addAction(lockCaptions[i]);
        a->setObjectName(QStringLiteral("mnuLockMode"));
        m_items.insert(QStringLiteral("mnuLockMode") + QString::number(i), a);
        connect(a, &QAction::triggered, this, [this, i] { mnuLockMode_Click(i); });
    }
    lock->addSeparator();
    addItem(lock, QStringLiteral("mnuLockProt"), QStringLiteral("&Enable Protection"), &W::mnuLockProt_Click);

    QMenu *view = addMenu(nullptr, QStringLiteral("mnuView"), QStringLiteral("&View"));
    addItem(view, QStringLiteral("mnuViewShow"), QStringLiteral("&Show..."), &W::mnuViewShow_Click);

    QMenu *format = addMenu(nullptr, QStringLiteral("mnuFormat"), QStringLiteral("F&ormat"));
    addItem(format, QStringLiteral("mnuFormatCells"), QStringLiteral("C&ells..."), &W::mnuFormatCells_Click);
    QMenu *row = addMenu(format, QStringLiteral("mnuFormatRow"), QStringLiteral("&Row"));
    addItem(row, QStringLiteral("mnuFormatRowHeight"), QStringLiteral("&Row Height..."), &W::mnuFormatRowHeight_Click);
    addItem(row, QStringLiteral("mnuFormatRowHide"), QStringLiteral("&Hide"), &W::mnuFormatRowHide_Click);
    addItem(row, QStringLiteral("mnuFormatRowUnhide"), QStringLiteral("&Unhide"), &W::mnuFormatRowUnhide_Click);
    QMenu *column = addMenu(format, QStringLiteral("mnuFormatColumn"), QStringLiteral("&Column"));
    addItem(column, QStringLiteral("mnuFormatColumnWidth"), QStringLiteral("&Column Width..."),
            &W::mnuFormatColumnWidth_Click);
    addItem(column, QStringLiteral("mnuFormatColumnHide"), QStringLiteral("&Hide"), &W::mnuFormatColumnHide_Click);
    addItem(column, QStringLiteral("mnuFormatColumnUnhide"), QStringLiteral("&Unhide"),
            &W::mnuFormatColumnUnhide_Click);

    QMenu *object = addMenu(nullptr, QStringLiteral("mnuObject"), QStringLiteral("O&bject"));
    addItem(object, QStringLiteral("mnuObjectPattern"), QStringLiteral("&Pattern..."), &W::mnuObjectPattern_Click);
    addItem(object, QStringLiteral("mnuObjectLine"), QStringLiteral("&Line Style..."), &W::mnuObjectLine_Click);
    addItem(object, QStringLiteral("mnuObjectName"), QStringLiteral("&Name..."), &W::mnuObjectName_Click);
    addItem(object, QStringLiteral("mnuObjectOptions"), QStringLiteral("&Options..."), &W::mnuObjectOptions_Click);
    object->addSeparator();
    addItem(object, QStringLiteral("mnuObjectFront"), QStringLiteral("Bring to &Front"), &W::mnuObjectFront_Click);
    addItem(object, QStringLiteral("mnuObjectBack"), QStringLiteral("Send to &Back"), &W::mnuObjectBack_Click);

    QMenu *tools = addMenu(nullptr, QStringLiteral("mnuTools"), QStringLiteral("&Tools"));
    QMenu *recalc = addMenu(tools, QStringLiteral("mnuToolsRecalc"), QStringLiteral("&Recalc"));
    addItem(recalc, QStringLiteral("mnuToolsRecalcIteration"), QStringLiteral("Set &Iteration..."),
            &W::mnuToolsRecalcIteration_Click);
    addItem(recalc, QStringLiteral("mnuToolsRecalcPerform"), QStringLiteral("&Perform Recalc"),
            &W::mnuToolsRecalcPerform_Click);
    addItem(recalc, QStringLiteral("mnuToolsRecalcToggle"), QStringLiteral("&Toggle AutoRecalc"),
            &W::mnuToolsRecalcToggle_Click);
    addItem(tools, QStringLiteral("mnuToolsFormulaDisplay"), QStringLiteral("Toggle &Formula Display"),
            &W::mnuToolsFormulaDisplay_Click);

    // The Help menu stands at the right end of the menu bar.
    QMenu *help = new QMenu(QStringLiteral("&Help"), this);
    // The Help menu is not on the bar itself: a tool button in the bar's top-right corner pops it
    // up. It is kept in m_menus but has no title action in m_items, so the loops over menu names
    // never hide or disable it.
    help->setObjectName(QStringLiteral("mnuHelp"));
    m_menus.insert(QStringLiteral("mnuHelp"), help);
    auto *corner = new QToolButton(menuBar());
    corner->setText(QStringLiteral("&Help"));
    corner->setAutoRaise(true);
    corner->setPopupMode(QToolButton::InstantPopup);
    // A menu title, not a drop-down button: no arrow beside it.
    corner->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    corner->setMenu(help);
    menuBar()->setCornerWidget(corner, Qt::TopRightCorner);
    // F1 works wherever the focus is in the window.
    QAction *worksheetHelp =
        addItem(help, QStringLiteral("mnuHelpWorksheet"), QStringLiteral("Help For The Current &Worksheet"),
                &W::mnuHelpWorksheet_Click, QStringLiteral("F1"));
    // keyPressEvent also handles F1 when it reaches the window as a key.
    worksheetHelp->setShortcutContext(Qt::WindowShortcut);
    addAction(worksheetHelp);
    addItem(help, QStringLiteral("mnuHelpQRV"), QStringLiteral("&Quorvin Help"), &W::mnuHelpQRV_Click);
}

QAction *frmNewSpreadsheet::menuItem(const QString &name, int index) const
{
    // Recent entries are looked up by position in their list; an index of 0 or beyond the list
    // gives nullptr.
    if (name == QLatin1String("mnuFileRecent"))
        return index > 0 && index < mnuFileRecent.size() ? mnuFileRecent[index] : nullptr;
    // The indexed items are stored under their name with the number appended, so ("mnuLockMode",
    // 2) finds "mnuLockMode2".
    if (name == QLatin1String("mnuEditClearCells") || name == QLatin1String("mnuLockMode"))
        return m_items.value(name + QString::number(index));
    return m_items.value(name);
}

QMenu *frmNewSpreadsheet::menu(const QString &name) const
{
    return m_menus.value(name);
}

void frmNewSpreadsheet::Form_Load()
{
    // State for a fresh window: no sheet seen yet, no save offer on sheet changes, a prompt on
    // close, and no wizard running.
    m_lastSheet = 0;
    checklastsheet = false;
    closeNoPrompt = false;
    m_wizardRunning = false;
    ssInitTable(book());
    ssSetPrintHeader(book(), QString());
    ssSetPrintFooter(book(), QString());
}

void frmNewSpreadsheet::setSheetOptions(bool showEditBar, bool showEditBarCellRef, const QString &appName)
{
    sht->setShowEditBar(showEditBar);
    sht->setShowEditBarCellRef(showEditBarCellRef);
    book()->setAppName(appName);
}

void frmNewSpreadsheet::setEditMenusVisible(bool visible)
{
    m_editMenus = visible;
    for (const char *name : {"mnuEdit", "mnuLock", "mnuFormat", "mnuObject"})
        if (QAction *a = menuItem(QLatin1String(name)))
            a->setVisible(visible);
}

void frmNewSpreadsheet::setEnableProtection(bool on)
{
    // The book call takes -1 for on and 0 for off.
    ssSetEnableProtection(book(), on ? -1 : 0);
}

void frmNewSpreadsheet::setWizardRunning(bool running)
{
    m_wizardRunning = running;
    applyEditLock();
}

void frmNewSpreadsheet::applyEditLock()
{
    // View and Help stay usable while the wizard runs; everything that edits, saves or moves
    // between sheets is disabled.
    const bool free = !m_wizardRunning;
    sht->setEnabled(free);
    for (const char *name : {"mnuFile", "mnuEdit", "mnuLock", "mnuFormat", "mnuObject", "mnuTools"})
        if (QAction *a = menuItem(QLatin1String(name)))
            a->setEnabled(free);
    toolbars->setCommandsEnabled(free);
    cmbContents->setEnabled(free);
    cmdPrev->setEnabled(free);
    Command1->setEnabled(free);
}

// ---------------------------------------------------------------------------------------------
// Loading

bool frmNewSpreadsheet::saveLocked() const
{
    // A workbook opened for reading keeps its file too.
    return editMode() == 1 || core::PlanWindow::saveLocked();
}

void frmNewSpreadsheet::beginLoad(const core::OpenedFile &)
{
    // From here until finishLoad or endLoad, content changes do not mark the window dirty and
    // sheet changes offer no save.
    m_loading = true;
}

bool frmNewSpreadsheet::readFile(const core::OpenedFile &file)
{
    const QString &path = file.path;
    if (!file.isNamed()) {
        // A blank workbook, unlocked cells under protection.
        sht->setFileName(QString());
        ssInitTable(book());
        ssSetSelection(book(), -1, -1, 0, 0);
        ssSetProtection(book(), 0, 0);
        ssSetEnableProtection(book(), -1);
        ssSetSelection(book(), 1, 1, 1, 1);
        return true;
    }
    const QString onDisk = rt::resolveCase(path);
    // The case-resolved name is what is checked and read; messages and the control's file name
    // keep the path as given.
    if (!rt::fileExists(onDisk)) {
        // A section of the open plan starts empty; anything else that is not there is not made up.
        if (!core::session.currentPlan.isEmpty() && file.listedSection)
            return true;
        // Any other missing file is reported and the load fails.
        rt::msgBox(path + QStringLiteral(" does not exist."), rt::vbExclamation, QStringLiteral("Nonfatal Error"));
        return false;
    }
    // The control is told a read is running, and told it is over on both the failure and the
    // success path.
    sht->setLoading(true);
    try {
        book()->read(onDisk);
    } catch (const sheet::SheetError &e) {
        sht->setLoading(false);
        rt::msgBox(path + QStringLiteral(" cannot be opened: ") + e.text(), rt::vbExclamation,
                   QStringLiteral("Nonfatal Error"));
        return false;
    }
    sht->setLoading(false);
    sht->setFileName(path);
    // The undo point is set at the state just read, so undo cannot go back past the load.
    book()->setUndoPoint();
    return true;
}

void frmNewSpreadsheet::showFileState(const core::OpenedFile &)
{
    // The shared helper reaches this window's actions through menuItem.
    worksheets::showSheetFileState(*this, sht, toolbars, [this](const QString &name) { return menuItem(name); });
}

core::FileMenuItems frmNewSpreadsheet::fileMenuItems()
{
    return worksheets::sheetFileMenuItems(toolbars->Toolbar1, [this](const QString &name) { return menuItem(name); });
}

QString frmNewSpreadsheet::captionFor(const core::OpenedFile &file) const
{
    // An unnamed workbook keeps the generic title.
    return file.isNamed() ? core::fileCaption(file) : QStringLiteral("Financial Workbook");
}

void frmNewSpreadsheet::finishLoad(const core::OpenedFile &)
{
    show();
    ssSetActiveCell(book(), 1, 1);
    toolbars->state()->fillBoxes();
    toolbars->state()->refresh();
    // m_lastSheet goes back to 0, so after the load the first selection change on any sheet
    // differs from it.
    m_lastSheet = 0;
    fillSheetList();
    // The flag is cleared only after fillSheetList, whose switch to the first sheet would
    // otherwise reach the save offer.
    m_loading = false;
    sht->setFocus();
}

void frmNewSpreadsheet::endLoad()
{
    // The flag is cleared here as well as in finishLoad, so a load that ends through this step
    // alone does not leave the window ignoring edits.
    m_loading = false;
}

void frmNewSpreadsheet::reportLoadError(const db::Error &e)
{
    // The error is reported under the name "txtName_Change".
    rt::reportError(e.number(), e.description(), QStringLiteral("txtName_Change"));
}

void frmNewSpreadsheet::reportTemplateError(const core::OpenedFile &file, const db::Error &e)
{
    rt::msgBox(QStringLiteral("Error number ") + QString::number(e.number()) +
                   QStringLiteral(" occurred while initializing ") + file.path + QStringLiteral(" from ") +
                   core::templateFor(file.fileName) + QStringLiteral("."),
               rt::vbExclamation, QStringLiteral("Nonfatal Error"));
}

void frmNewSpreadsheet::fillSheetList()
{
    listSheets();
    // With one sheet the box is empty and the book stays on its current sheet.
    if (cmbContents->count() == 0)
        return;
    {
        const QSignalBlocker block(cmbContents);
        // The index is set quietly and then applied by the direct call, so the book moves to the
        // first sheet once.
        cmbContents->setCurrentIndex(0);
    }
    cmbContents_click();
}

void frmNewSpreadsheet::listSheets()
{
    const int count = book()->numSheets();
    // A one-sheet book hides the label and box and leaves the box empty; cmdPrev and Command1 then
    // find index -1 and do nothing.
    const bool many = count > 1;
    menuItem(QStringLiteral("lblContents"))->setVisible(many);
    menuItem(QStringLiteral("cmbContents"))->setVisible(many);
    // The blocker spans the clear and the refill, so the index changes made while the box is
    // rebuilt go unannounced.
    const QSignalBlocker block(cmbContents);
    cmbContents->clear();
    if (!many)
        return;
    for (int i = 1; i <= count; ++i)
        cmbContents->addItem(book()->sheetName(i));
    cmbContents->setCurrentIndex(book()->sheet() - 1);
}

// ---------------------------------------------------------------------------------------------
// Sheets

void frmNewSpreadsheet::cmbContents_click()
{
    // The sheet is found by name, not by the box's index: the first sheet whose name equals the
    // box's text is shown.
    const QString wanted = cmbContents->currentText();
    for (int i = 1; i <= book()->numSheets(); ++i) {
        if (book()->sheetName(i) != wanted)
            continue;
        try {
            // A sheet the book refuses to switch to leaves the view as it was, without a message.
            if (book()->sheet() != i)
                book()->setSheet(i);
        } catch (const sheet::SheetError &) {
            return;
        }
        // The control tells of a change of sheet as of any change of selection.
        sht_SelChange();
        return;
    }
}

void frmNewSpreadsheet::cmdPrev_Click()
{
    // The box moves first and the book follows it; at the first entry nothing happens.
    const int i = cmbContents->currentIndex();
    if (i > 0) {
        cmbContents->setCurrentIndex(i - 1);
        cmbContents_click();
    }
}

void frmNewSpreadsheet::Command1_Click()
{
    const int i = cmbContents->currentIndex();
    // At the last entry, or with an empty box at index -1, nothing happens.
    if (i >= 0 && i < cmbContents->count() - 1) {
        cmbContents->setCurrentIndex(i + 1);
        cmbContents_click();
    }
}

namespace {
const char sheetWarning[] = "Inserting or deleting sheets from the workbook may cause the chart of accounts wizard to "
                            "operate incorrectly, continue?";
}

void frmNewSpreadsheet::mnuEditInsertSheet_Click()
{
    // popupNotice returns true when the user declines, which cancels the insert; the last argument
    // names this notice's own setting, apart from the delete notice's.
    if (core::popupNotice(QStringLiteral("Delete Sheet Warning"), QString::fromLatin1(sheetWarning), true,
                          QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("insertsheetwarning")))
        return;
    try {
        // One sheet is inserted at the current sheet's number; an error is shown, and the list is
        // rebuilt either way.
        book()->insertSheets(book()->sheet(), 1);
    } catch (const sheet::SheetError &e) {
        rt::msgBox(e.text(), rt::vbExclamation);
    }
    // The list names the sheets as they now stand.
    listSheets();
}

void frmNewSpreadsheet::mnuEditDeleteSheet_Click()
{
    if (core::popupNotice(QStringLiteral("Delete Sheet Warning"), QString::fromLatin1(sheetWarning), true,
                          QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("deletesheetwarning")))
        return;
    try {
        // The sheet deleted is the one in view.
        book()->deleteSheets(book()->sheet(), 1);
    } catch (const sheet::SheetError &e) {
        rt::msgBox(e.text(), rt::vbExclamation);
    }
    listSheets();
}

// Offers a save when the book has moved to a sheet other than the last one seen; it acts only
// while checklastsheet is set, never during a load, while an offer is already open, or for a
// save-locked workbook.
void frmNewSpreadsheet::sht_SelChange()
{
    // The formatting buttons and boxes follow the selection by themselves (the toolbars listen).
    // A workbook kept as it is has nothing to save.
    if (!checklastsheet || m_loading || m_inSaveOffer || saveLocked())
        return;
    const int current = book()->sheet();
    // Example: with m_lastSheet at 2, moving to sheet 3 asks once; selecting cells on sheet 3
    // afterwards asks nothing.
    if (current == m_lastSheet)
        return;
    // The sheet counts as seen before the question, so that the save (which moves the active
    // cell) or a second event cannot ask again.
    m_lastSheet = current;
    // A silenced offer saves nothing: the notice is neither shown nor answered.
    const QString offer = rt::getSetting(core::userSettings::application, core::userSettings::dialogSection,
                                         QStringLiteral("sssavedlg"), QStringLiteral("True"));
    // The setting defaults to "True" and is compared ignoring case, so an absent setting or "true"
    // offers the save, and any other text silences it.
    if (offer.compare(QLatin1String("True"), Qt::CaseInsensitive) != 0)
        return;
    // m_inSaveOffer stays set through the notice and the save, so a selection change they cause
    // returns at the guard above.
    m_inSaveOffer = true;
    const bool declined = core::popupNotice(QStringLiteral("Save Linked Spreadsheet"),
                                            QStringLiteral("Do you wish to save the spreadsheet now?"), true,
                                            QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("sssavedlg"));
    // A declined offer saves nothing; m_lastSheet already holds the new sheet, so the next offer
    // waits for yet another sheet.
    if (!declined)
        mnuFileSave_Click();
    m_inSaveOffer = false;
}

// ---------------------------------------------------------------------------------------------
// Help

QString frmNewSpreadsheet::helpCode(int sheetNumber, bool newBusiness)
{
    // An existing business's first two sheets have codes of their own; its later sheets are
    // shifted down by two, so existing-business sheet 5 takes new-business sheet 3's code.
    if (!newBusiness) {
        if (sheetNumber == 1)
            return QStringLiteral("APL");
        if (sheetNumber == 2)
            return QStringLiteral("HBS");
    }
    // Sheets 4 to 7 after the shift share one code, as do 15 and 16; a new business's sheet 1 and
    // anything above 17 get an empty code.
    const int n = newBusiness ? sheetNumber : sheetNumber - 2;
    switch (n) {
    case 2:
        return QStringLiteral("ASS");
    case 3:
        return QStringLiteral("PFC");
    case 4:
    case 5:
    case 6:
    case 7:
        return QStringLiteral("QBA");
    case 8:
        return QStringLiteral("TYIP");
    case 9:
        return QStringLiteral("PBS");
    case 10:
        return QStringLiteral("BEA");
    case 11:
        return QStringLiteral("APLS");
    case 12:
        return QStringLiteral("ABS");
    case 13:
        return QStringLiteral("FSA");
    case 14:
        return QStringLiteral("FSAS");
    case 15:
    case 16:
        return QStringLiteral("VFSA");
    case 17:
        return QStringLiteral("CG");
    default:
        return QString();
    }
}

QString frmNewSpreadsheet::instructionsDocument(bool newBusiness)
{
    // docDir is joined directly to the document name, with no separator added.
    return core::dirs.docDir + (newBusiness ? QStringLiteral("Linked SS Instructions NBus.doc")
                                            : QStringLiteral("Linked SS Instructions EBus.doc"));
}

void frmNewSpreadsheet::mnuHelpWorksheet_Click()
{
    const bool newBusiness = core::session.planNewBiz;
    const QString code = helpCode(book()->sheet(), newBusiness);
    // A sheet without a code opens nothing.
    if (code.isEmpty())
        return;
    // The instructions open read-only, and the slot returned says which document window shows
    // them.
    const int slot =
        core::services().openDocument(instructionsDocument(newBusiness), core::ReadOnly::Yes, false, false);
    // A document handed to an outside editor has no window here to turn to the part.
    if (slot <= 0 || slot >= core::docWindows.size() || !core::docWindows[slot])
        return;
    // The document is searched for "Help code " followed by the code, which brings the view to
    // that sheet's section.
    core::docWindows[slot]->findText(QStringLiteral("Help code ") + code);
}

void frmNewSpreadsheet::mnuHelpQRV_Click()
{
    // A message is shown only when showHelp reports failure.
    if (!rt::showHelp(QString::fromLatin1(helpContents)))
        rt::msgBox(QStringLiteral("The help pages cannot be found."), rt::vbExclamation, QStringLiteral("Help Error"));
}

void frmNewSpreadsheet::keyPressEvent(QKeyEvent *event)
{
    // F1 that reaches the window as a key press opens the same worksheet help as the menu's F1
    // shortcut.
    if (event->key() == Qt::Key_F1) {
        mnuHelpWorksheet_Click();
        return;
    }
    core::PlanWindow::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Saving

void frmNewSpreadsheet::saveProc(bool &ok)
{
    // ok stays false on every early return; only a finished write sets it.
    ok = false;
    const QString path = fileName().trimmed();
    if (path.isEmpty())
        return;
    // A save-locked workbook is never written here, whatever readyToWrite returns.
    if (saveLocked()) {
        // A workbook that opened read-only because another process has it says so.
        if (!openedFile().isLibraryReading() && rt::otherLockHolder(rt::resolveCase(path)))
            core::readyToWrite(*this, path);
        return;
    }
    // An entry still being typed goes into the file too.
    if (sht->editing() && !sht->endEdit())
        return;
    ssSetActiveCell(book(), 1, 1);
    if (!core::readyToWrite(*this, path))
        return;
    // The file type follows the path, so saving keeps the format the name states.
    const worksheets::SaveResult result = worksheets::saveWorkbookFile(*book(), path, worksheets::fileTypeOfPath(path));
    if (!result.ok) {
        rt::msgBox(worksheets::saveErrorMessage(result));
        return;
    }
    book()->setFilePath(path); // CELL("filename") names the file the book now is
    core::noteWritten(*this, path);
    ok = true;
    // The window becomes clean only after the write and its record have succeeded.
    setDirty(false);
    core::noteRecentFile(core::RecentKind::Worksheets, path, QStringLiteral("saveProc"));
}

void frmNewSpreadsheet::mnuFileSave_Click()
{
    // Save, like Save As, is refused while the wizard runs.
    if (m_wizardRunning)
        return;
    bool ok = false;
    saveProc(ok);
}

void frmNewSpreadsheet::mnuFileSaveAs_Click()
{
    if (m_wizardRunning)
        return;
    saveAs();
}

bool frmNewSpreadsheet::writeCopy(const QString &path, int fileType)
{
    // Writes the book to another path without changing the window's file, name or dirty state.
    if (!core::readyToWrite(*this, path))
        return false;
    const worksheets::SaveResult result = worksheets::writeWorkbook(*book(), path, fileType);
    if (result.ok)
        return true;
    rt::msgBox(worksheets::saveErrorMessage(result));
    return false;
}

bool frmNewSpreadsheet::saveAs()
{
    ssSetActiveCell(book(), 1, 1);
    rt::FileDialogRequest request;
    request.kind = rt::FileDialogRequest::Save;
    request.title = QStringLiteral("Save As");
    const QString current = fileName().trimmed();
    // With a plan open the dialog starts in the plan's folder, otherwise in the current file's
    // folder.
    request.directory = core::session.currentPlan.isEmpty() ? rt::parentDir(current) : core::session.planDir;
    request.fileName = rt::getFileName(current, true);
    // The filter whose type the name has comes first.
    const bool xlsName = current.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive);
    request.filter =
        xlsName ? QString::fromLatin1(saveFilter) : QStringLiteral("Formula One Files|*.vts|Excel97 Files|*.xls");
    request.mustExist = false;
    const std::optional<QString> chosen = rt::fileDialog(this, request);
    if (!chosen)
        return false;
    const QString path = chosen->trimmed();
    // A name of only spaces is refused with a message instead of being saved.
    if (path.isEmpty()) {
        rt::msgBox(QStringLiteral("The file cannot saved because it has not been named.") + core::crlf + core::crlf +
                   QStringLiteral("You must specify a filename."));
        return false;
    }
    // The type follows the chosen name.
    const int type = worksheets::fileTypeOfChosenName(path);
    const int other = core::sheetIndex(path);
    // A path another sheet window already shows is refused, while this window's own path passes
    // on.
    if (other > 0 && other != slot()) {
        rt::msgBox(path + QStringLiteral(" is open in another window.  Close it there first."));
        return false;
    }
    if (type == sheet::FileExcel97) {
        // Charts and drawings go into the Excel file too; only what other programs will not see, or
        // what the format cannot hold, is named, and nothing is asked when there is none.
        const QStringList warnings = worksheets::xlsSaveWarnings(*book());
        // popupNotice returns true on Cancel, which stops the save before anything is written.
        if (!warnings.isEmpty() && core::popupNotice(QStringLiteral("Warning"), worksheets::xlsSaveQuestion(warnings),
                                                     true, QStringLiteral("OK"), QStringLiteral("Cancel"),
                                                     QString::fromLatin1(worksheets::xlsSaveWarningKey)))
            return false;
        // An Excel copy: the window goes on showing and saving its own file.
        if (!writeCopy(path, type))
            return false;
    } else {
        // Saving under the window's own name is an ordinary save, whose result is passed back.
        if (samePath(path, current)) {
            bool ok = false;
            saveProc(ok);
            return ok;
        }
        if (!writeCopy(path, type))
            return false;
        // The control takes the new name before loadPath, so the window goes on working with the
        // file just written.
        sht->setFileName(path);
        // The window now shows the file just written, loaded as any other.
        loadPath(path);
    }
    // Save is enabled after either kind of Save As, and the path joins the recent files.
    menuItem(QStringLiteral("mnuFileSave"))->setEnabled(true);
    core::noteRecentFile(core::RecentKind::Worksheets, path, QStringLiteral("saveAs"));
    return true;
}

void frmNewSpreadsheet::saveCopy(const QString &path)
{
    // The type follows the path; a failed write has already shown its message.
    writeCopy(path, worksheets::fileTypeOfPath(path));
}

// ---------------------------------------------------------------------------------------------
// File menu: the rest

void frmNewSpreadsheet::mnuFileNew_Click() {}

void frmNewSpreadsheet::mnuFileOpen_Click()
{
    // Opening is refused while the wizard runs.
    if (m_wizardRunning)
        return;
    rt::FileDialogRequest request;
    request.kind = rt::FileDialogRequest::Open;
    request.title = QStringLiteral("Open Worksheet");
    // The same folder rule as Save As: the plan's folder when a plan is open.
    request.directory = core::session.currentPlan.isEmpty() ? rt::parentDir(fileName()) : core::session.planDir;
    request.filter = QString::fromLatin1(openFilter);
    request.mustExist = true;
    const std::optional<QString> chosen = rt::fileDialog(this, request);
    // A cancelled or blank choice does nothing.
    if (!chosen || chosen->trimmed().isEmpty())
        return;
    // A file that another window shows is brought forward there, never opened twice.
    if (core::showInOtherWindow(core::sheetWindows, core::sheetIndex(*chosen), slot()))
        return;
    // The workbook in the window is not dropped without its question.
    if (!samePath(*chosen, fileName()) && !Form_QueryUnload())
        return;
    // Choosing the window's own file skips the close question above before it is loaded.
    loadPath(*chosen);
}

void frmNewSpreadsheet::mnuFileClose_Click()
{
    // Exit closes only this window, just as Close does.
    unload(false);
}

void frmNewSpreadsheet::mnuFileExit_Click()
{
    unload(false);
}

void frmNewSpreadsheet::mnuFileRecentItem_Click(int index)
{
    // Ignored while the wizard runs and for an index with no action behind it.
    if (m_wizardRunning || index <= 0 || index >= mnuFileRecent.size() || !mnuFileRecent[index])
        return;
    // The window's own file is already here.
    if (samePath(core::recentFilePath(mnuFileRecent[index]), fileName()))
        return;
    mnuFileRecent_Click(index);
}

void frmNewSpreadsheet::mnuFileRevert_Click()
{
    // A restore from the archive is followed by a reload, so the window shows the restored file;
    // an unnamed file or a restore that does not succeed changes nothing.
    if (m_wizardRunning || fileName().trimmed().isEmpty())
        return;
    if (core::revertFromArchive(rt::resolveCase(fileName()), this))
        core::reloadWindowFile(*this);
}

void frmNewSpreadsheet::mnuFileComplete_Click()
{
    // The menu item is passed along so its mark shows the file's checklist state after the toggle.
    core::toggleCompleteItem(fileName(), menuItem(QStringLiteral("mnuFileComplete")),
                             QStringLiteral("mnuFileComplete_Click"));
}

void frmNewSpreadsheet::mnuFilePrint_Click()
{
    sheet::printBook(this, *book(), false, true, fileName());
}

void frmNewSpreadsheet::mnuPrintPreview_Click()
{
    sheet::printPreview(this, *book(), false, fileName());
}

void frmNewSpreadsheet::mnuFilePrintSetup_Click()
{
    sheet::printerSetup(this);
}

// ---------------------------------------------------------------------------------------------
// Closing

void frmNewSpreadsheet::Form_Unload()
{
    // The Show Options dialog goes with the window it serves.
    frmSSShowOpt::closeFor(this);
    core::PlanWindow::Form_Unload();
}

bool frmNewSpreadsheet::Form_QueryUnload()
{
    // true lets the window close: a window without a slot, a close by the program itself or a
    // workbook opened for reading never asks.
    if (slot() == 0 || core::commands.closingByProgram || editMode() == 1)
        return true;
    // Library examples and instructions are read, not written: closing them asks nothing.
    if (openedFile().isLibraryReading())
        return true;
    // A window told not to prompt closes at once.
    if (closeNoPrompt)
        return true;
    // The wizard closes the window itself when it is done.
    if (m_wizardRunning)
        return false;
    // The window goes only once its workbook is written.
    const QString path = fileName().trimmed();
    // The callback saves an existing named file through saveProc and anything else through saveAs,
    // and hands its result back to saveChangesBeforeClose.
    return core::saveChangesBeforeClose(path, [this, path] {
        if (!path.isEmpty() && rt::fileExists(rt::resolveCase(path))) {
            bool ok = false;
            saveProc(ok);
            return ok;
        }
        return saveAs();
    });
}

// ---------------------------------------------------------------------------------------------
// Edit, Lock, Format, Object, Tools: the commands both sheet windows share

void frmNewSpreadsheet::report(const worksheets::CommandResult &result)
{
    // A helper with nothing to say returns an empty message, and nothing is shown.
    if (!result.message.isEmpty())
        rt::msgBox(result.message, result.style, result.title);
}

void frmNewSpreadsheet::mnuEditCut_Click()
{
    worksheets::editCut(sht);
}

void frmNewSpreadsheet::mnuEditCopy_Click()
{
    worksheets::editCopy(sht);
}

void frmNewSpreadsheet::mnuEditPaste_Click()
{
    report(worksheets::editPaste(sht));
}

void frmNewSpreadsheet::mnuEditUndo_Click()
{
    worksheets::editUndo(book());
}

void frmNewSpreadsheet::mnuEditClearCells_Click(int Index)
{
    // Values (3), formats (2) or both (1), by the item.
    static const int kinds[] = {0, 3, 2, 1};
    // Only items 1 to 3 pass: item 1 (Values) sends kind 3, item 2 (Formats) kind 2, item 3 (Both)
    // kind 1.
    if (Index < 1 || Index > 3)
        return;
    report(worksheets::clearCells(book(), kinds[Index]));
}

void frmNewSpreadsheet::mnuEditClearDialog_Click()
{
    // The dialog form sends kind 0, and its result is not reported.
    worksheets::clearCells(book(), 0);
}

void frmNewSpreadsheet::mnuEditInsertRows_Click()
{
    report(worksheets::insertRows(book()));
}

void frmNewSpreadsheet::mnuEditInsertColumns_Click()
{
    report(worksheets::insertColumns(book()));
}

void frmNewSpreadsheet::mnuEditInsertRowsAtEnd_Click()
{
    report(worksheets::insertRowsAtEnd(book()));
}

void frmNewSpreadsheet::mnuEditInsertColumnsAtEnd_Click()
{
    report(worksheets::insertColumnsAtEnd(book()));
}

void frmNewSpreadsheet::mnuEditDeleteRows_Click()
{
    report(worksheets::deleteRows(book()));
}

void frmNewSpreadsheet::mnuEditDeleteColumns_Click()
{
    report(worksheets::deleteColumns(book()));
}

void frmNewSpreadsheet::mnuLock_Click()
{
    // Runs from the Lock menu's aboutToShow, so the caption matches the book's state each time the
    // menu opens.
    menuItem(QStringLiteral("mnuLockProt"))->setText(worksheets::protectionCaption(book()));
}

void frmNewSpreadsheet::mnuLockMode_Click(int Index)
{
    // Index 0 to 2 is the item's position in the Lock menu; the window itself is passed along with
    // the book.
    report(worksheets::lockMode(book(), Index, this));
}

void frmNewSpreadsheet::mnuLockProt_Click()
{
    worksheets::toggleProtection(book());
}

void frmNewSpreadsheet::setPageBreak(int kind, bool clear)
{
    // kind is 0, 1 or 2 from the Page Breaks submenu, and clear picks Clear over Set.
    worksheets::setPageBreak(book(), kind, clear);
}

void frmNewSpreadsheet::mnuFilePageSetup_Click()
{
    sheet::pageSetup(this, book());
}

void frmNewSpreadsheet::mnuViewShow_Click()
{
    // The options dialog is tied to this window and closed with it in Form_Unload.
    frmSSShowOpt::showFor(this);
}

void frmNewSpreadsheet::mnuFormatCells_Click()
{
    report(worksheets::formatCells(book(), this));
}

void frmNewSpreadsheet::mnuFormatRowHeight_Click()
{
    report(worksheets::rowHeight(book(), this));
}

void frmNewSpreadsheet::mnuFormatRowHide_Click()
{
    report(worksheets::hideRows(book(), true));
}

void frmNewSpreadsheet::mnuFormatRowUnhide_Click()
{
    report(worksheets::hideRows(book(), false));
}

void frmNewSpreadsheet::mnuFormatColumnWidth_Click()
{
    report(worksheets::columnWidth(book(), this));
}

void frmNewSpreadsheet::mnuFormatColumnHide_Click()
{
    report(worksheets::hideColumns(book(), true));
}

void frmNewSpreadsheet::mnuFormatColumnUnhide_Click()
{
    report(worksheets::hideColumns(book(), false));
}

void frmNewSpreadsheet::mnuObjectPattern_Click()
{
    // The object commands share one helper, told apart by the command value.
    report(worksheets::objectCommand(book(), worksheets::ObjectCommand::Pattern, this));
}

void frmNewSpreadsheet::mnuObjectLine_Click()
{
    report(worksheets::objectCommand(book(), worksheets::ObjectCommand::Line, this));
}

void frmNewSpreadsheet::mnuObjectName_Click()
{
    report(worksheets::objectCommand(book(), worksheets::ObjectCommand::Name, this));
}

void frmNewSpreadsheet::mnuObjectOptions_Click()
{
    report(worksheets::objectCommand(book(), worksheets::ObjectCommand::Options, this));
}

void frmNewSpreadsheet::mnuObjectFront_Click()
{
    report(worksheets::objectCommand(book(), worksheets::ObjectCommand::Front, this));
}

void frmNewSpreadsheet::mnuObjectBack_Click()
{
    report(worksheets::objectCommand(book(), worksheets::ObjectCommand::Back, this));
}

void frmNewSpreadsheet::mnuToolsRecalcIteration_Click()
{
    report(worksheets::recalcIteration(book(), this));
}

void frmNewSpreadsheet::mnuToolsRecalcPerform_Click()
{
    // Each Tools command reports the helper's message, if any, in the same way.
    report(worksheets::recalcPerform(book()));
}

void frmNewSpreadsheet::mnuToolsRecalcToggle_Click()
{
    report(worksheets::recalcToggle(book()));
}

void frmNewSpreadsheet::mnuToolsFormulaDisplay_Click()
{
    report(worksheets::toggleFormulaDisplay(book()));
}
