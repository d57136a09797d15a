/*
 * Runs the spreadsheet window for a plan's worksheet files. The menu bar is built from a table of
 * entries, and each named item is stored for lookup by name and array index. A file comes in
 * through the load steps: beginLoad, readFile, finishLoad or endLoad. Changes count as unsaved
 * when the window's slot is dirty or the view settings differ from a snapshot taken at load and at
 * each save. Saving goes through saveProc or saveAs into writeOwnFile, and closing asks through
 * Form_QueryUnload. Most menu commands call a worksheets function and pass its result to report,
 * which shows any message and marks the window changed.
 */
#include "frmspreadsheet.h"

#include "frmssshowopt.h"
#include "sheetsave.h"
#include "sheetspell.h"
#include "sswrappers.h"
#include "toolbarstate.h"

#include "core/backups.h"
#include "core/checklist.h"
#include "core/frmdialog.h"
#include "core/globals.h"
#include "core/menutree.h"
#include "core/planfiles.h"
#include "core/planstate.h"
#include "core/recent.h"
#include "core/services.h"
#include "core/slots.h"
#include "core/smallwindows.h"
#include "core/windowsteps.h"
#include "platform/base/resolvecase.h"
#include "platform/db/database.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/helpviewer.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/prompts.h"
#include "platform/sheet/workbook.h"
#include "platform/sheet/xlsfile.h"
#include "platform/sheetview/bookdialogs.h"
#include "platform/sheetview/pagesetupdialog.h"
#include "platform/sheetview/sheetcontrol.h"
#include "platform/sheetview/sheetprint.h"

#include <QMenu>
#include <QMenuBar>
#include <QScreen>

namespace {

// Resource page opened by Help Topics; when showHelp reports failure, a message box says the pages
// cannot be found.
const char helpContents[] = ":/help/index.html";
// Returned by SSSaveFileDlg when the dialog is dismissed; saveAs treats any nonzero return as a
// cancel.
constexpr qint16 kCancelled = 32755;

// The menu tree: depth, control name, control-array index, caption, shortcut. "-" is a separator.
struct MenuEntry {
    // Nesting level as the table lays it out: an entry sits under the nearest earlier entry one
    // level up, e.g. Horizontal at 3 under Set Breaks at 2 under Page Breaks at 1.
    int depth;
    // Empty for unnamed separators, which get no object name and no m_items entry; otherwise this
    // name also picks the handler in buildMenus.
    const char *name;
    // Control-array index; a nonzero index becomes part of the lookup key through keyOf, and 0
    // keeps the plain name.
    int index;
    // "-" marks a separator, which is never connected to a handler; the recent-file items are
    // blank until filled elsewhere.
    const char *caption;
    // Empty when the item has no shortcut.
    const char *shortcut;
};

// Must match the six mnuFileRecent rows (indices 1 to 6); buildMenus collects them by these
// indices, so changing one without the other leaves null or missing entries.
constexpr int kRecentItems = 6;

// Row order matters: buildMenus builds the tree in this order, and the tree callback's index i
// refers back to menuTable[i].
const MenuEntry menuTable[] = {
    {0, "mnuFile", 0, "&File", ""},
    {1, "mnuFileNew", 0, "&New", ""},
    {1, "mnuFileOpen", 0, "&Open...", "Ctrl+O"},
    {1, "mnuFileClose", 0, "&Close", ""},
    {1, "", 0, "-", ""},
    {1, "mnuFileSave", 0, "&Save", "Ctrl+S"},
    {1, "mnuFileSaveAs", 0, "Save &As...", ""},
    {1, "mnuFileRevert", 0, "&Revert...", ""},
    {1, "mnuFileComplete", 0, "&Mark as Complete", ""},
    {1, "", 0, "-", ""},
    {1, "mnuFileBreak", 0, "Page &Breaks", ""},
    {2, "mnuFileBreakSet", 0, "&Set Breaks", ""},
    {3, "mnuFileBreakSetHoriz", 0, "&Horizontal", ""},
    {3, "mnuFileBreakSetVert", 0, "&Vertical", ""},
    {3, "mnuFileBreakSetBoth", 0, "&Both Horizontal && Vertical", ""},
    {2, "mnuFileBreakClear", 0, "Clear &Breaks", ""},
    {3, "mnuFileBreakClearHoriz", 0, "&Horizontal", ""},
    {3, "mnuFileBreakClearVert", 0, "&Vertical", ""},
    {3, "mnuFileBreakClearBoth", 0, "&Both Horizontal && Vertical", ""},
    {1, "mnuFilePrint", 0, "&Print...", "Ctrl+P"},
    {1, "mnuFilePageSetup", 0, "Pa&ge Setup...", ""},
    {1, "mnuFilePrintSetup", 0, "Print Se&tup...", ""},
    {1, "mnuFilePrintPreview", 0, "Print Pre&view", ""},
    {1, "mnuFileSepRecent", 0, "-", ""},
    {1, "mnuFileRecent", 1, "", ""},
    {1, "mnuFileRecent", 2, "", ""},
    {1, "mnuFileRecent", 3, "", ""},
    {1, "mnuFileRecent", 4, "", ""},
    {1, "mnuFileRecent", 5, "", ""},
    {1, "mnuFileRecent", 6, "", ""},
    {1, "", 0, "-", ""},
    {1, "mnuFileExit", 0, "E&xit", ""},
    {0, "mnuEdit", 0, "&Edit", ""},
    {1, "mnuEditCut", 0, "Cu&t", "Ctrl+X"},
    {1, "mnuEditCopy", 0, "&Copy", "Ctrl+C"},
    {1, "mnuEditPaste", 0, "&Paste", "Ctrl+V"},
    {1, "mnuEditUndo", 0, "&Undo", "Ctrl+Z"},
    {1, "", 0, "-", ""},
    {1, "mnuEditClear", 0, "Clea&r", ""},
    {2, "mnuEditClearCells", 1, "&Values", ""},
    {2, "mnuEditClearCells", 2, "&Formats", ""},
    {2, "mnuEditClearCells", 3, "&Both Values and Formats", ""},
    {2, "", 0, "-", ""},
    {2, "mnuEditClearDialog", 0, "&Dialog Box", ""},
    {1, "mnuEditInsert", 0, "&Insert", ""},
    {2, "mnuEditInsertRows", 0, "&Rows", ""},
    {2, "mnuEditInsertColumns", 0, "&Columns", ""},
    {2, "mnuEditInsertRowsAtEnd", 0, "Rows (at &end)", ""},
    {2, "mnuEditInsertColumnsAtEnd", 0, "Columns (at e&nd)", ""},
    {1, "mnuEditDelete", 0, "&Delete", ""},
    {2, "mnuEditDeleteRows", 0, "&Rows", ""},
    {2, "mnuEditDeleteColumns", 0, "&Columns", ""},
    {0, "mnuView", 0, "&View", ""},
    {1, "mnuViewShow", 0, "&Show...", ""},
    {0, "mnuFormat", 0, "F&ormat", ""},
    {1, "mnuFormatCells", 0, "C&ells...", ""},
    {1, "mnuFormatRow", 0, "&Row", ""},
    {2, "mnuFormatRowHeight", 0, "&Row Height...", ""},
    {2, "mnuFormatRowHide", 0, "&Hide", ""},
    {2, "mnuFormatRowUnhide", 0, "&Unhide", ""},
    {1, "mnuFormatColumn", 0, "&Column", ""},
    {2, "mnuFormatColumnWidth", 0, "&Column Width...", ""},
    {2, "mnuFormatColumnHide", 0, "&Hide", ""},
    {2, "mnuFormatColumnUnhide", 0, "&Unhide", ""},
    {0, "mnuLock", 0, "&Lock", ""},
    {1, "mnuLockMode", 0, "&Lock", ""},
    {1, "mnuLockMode", 1, "&Unlock", ""},
    {1, "mnuLockMode", 2, "L&ock Status", ""},
    {1, "mnuLockSep1", 0, "-", ""},
    {1, "mnuLockProt", 0, "&Enable Protection", ""},
    {0, "mnuObject", 0, "O&bject", ""},
    {1, "mnuObjectPattern", 0, "&Pattern...", ""},
    {1, "mnuObjectLine", 0, "&Line Style...", ""},
    {1, "mnuObjectName", 0, "&Name...", ""},
    {1, "mnuObjectOptions", 0, "&Options...", ""},
    {1, "mnuObjectSep1", 0, "-", ""},
    {1, "mnuObjectFront", 0, "Bring to &Front", ""},
    {1, "mnuObjectBack", 0, "Send to &Back", ""},
    {0, "mnuTools", 0, "&Tools", ""},
    {1, "mnuToolsRecalc", 0, "&Recalc", ""},
    {2, "mnuToolsRecalcIteration", 0, "Set &Iteration...", ""},
    {2, "mnuToolsRecalcPerform", 0, "&Perform Recalc", ""},
    {2, "mnuToolsRecalcToggle", 0, "&Toggle AutoRecalc", ""},
    {1, "mnuToolsFormulaDisplay", 0, "Toggle &Formula Display", ""},
    {0, "mnuHelp", 0, "&Help", ""},
    {1, "mnuHelpTopics", 0, "Quorvin &Help Topics", ""},
    {1, "mnusep", 0, "-", ""},
    {1, "mnuHelpAbout", 0, "&About Quorvin ...", ""},
};

// Key of m_items: ("mnuFileRecent", 3) gives "mnuFileRecent#3", and index 0 gives the bare name.
// So mnuLockMode index 0 is stored under "mnuLockMode", which is what menuItem(name) finds by
// default.
QString keyOf(const QString &name, int index)
{
    return index ? name + QLatin1Char('#') + QString::number(index) : name;
}

} // namespace

// The control is created first, because the menus' handlers and the toolbars both work on it, and
// the toolbars are built only after the menus exist.
frmSpreadsheet::frmSpreadsheet(QWidget *parent) : core::PlanWindow(Spreadsheet, parent)
{
    setWindowTitle(QStringLiteral("Spreadsheet"));
    sht = new sheet::SheetControl(this);
    sht->setObjectName(QStringLiteral("sht"));
    setCentralWidget(sht);
    buildMenus();
    toolbars = new worksheets::SheetToolbars(this, sht, this, worksheets::SheetWindowKind::Worksheet);
    // The three toolbars are kept in the window's own members as well, for code that reaches them
    // there, such as fileMenuItems.
    Toolbar1 = toolbars->Toolbar1;
    Toolbar2 = toolbars->Toolbar2;
    Toolbar3 = toolbars->Toolbar3;
    // Installs the clear dialog on this control's book, with this window as its parent.
    sheet::installClearDialog(sht->book(), this);

    // EndEdit sets an undo point before each cell entry, and changed decides when the window
    // counts as modified.
    connect(sht, &sheet::SheetControl::EndEdit, this, &frmSpreadsheet::sht_EndEdit);
    connect(sht, &sheet::SheetControl::SelChange, this, &frmSpreadsheet::sht_SelChange);
    connect(sht, &sheet::SheetControl::changed, this, &frmSpreadsheet::sht_changed);

    // Without a screen a 1024x768 area is assumed. For example, 1024x768 gives min(1000, 921) by
    // min(720, 691), i.e. 921x691, while a large screen is capped at 1000x720.
    const QRect avail = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    resize(qMin(1000, avail.width() * 9 / 10), qMin(720, avail.height() * 9 / 10));
    rt::centerForm(this);
}

frmSpreadsheet::~frmSpreadsheet() = default;

frmSpreadsheet *frmSpreadsheet::ofSlot(int slot)
{
    // Slot 0 and any index past the table give nullptr.
    if (slot <= 0 || slot >= core::sheetWindows.size())
        return nullptr;
    // The cast also yields nullptr when the slot holds another kind of window or its pointer has
    // been cleared.
    return qobject_cast<frmSpreadsheet *>(core::sheetWindows[slot].data());
}

// ---------------------------------------------------------------------------------------------
// Menus

void frmSpreadsheet::buildMenus()
{
    using Handler = void (frmSpreadsheet::*)();
    // Only items with no index argument are listed here. Recent files, Clear Cells and Lock Mode
    // pass their index and are connected through lambdas below, and names missing from this table
    // get no handler.
    const QHash<QString, Handler> handlers = {
        {QStringLiteral("mnuFileNew"), &frmSpreadsheet::mnuFileNew_Click},
        {QStringLiteral("mnuFileOpen"), &frmSpreadsheet::mnuFileOpen_Click},
        {QStringLiteral("mnuFileClose"), &frmSpreadsheet::mnuFileClose_Click},
        {QStringLiteral("mnuFileSave"), &frmSpreadsheet::mnuFileSave_Click},
        {QStringLiteral("mnuFileSaveAs"), &frmSpreadsheet::mnuFileSaveAs_Click},
        {QStringLiteral("mnuFileRevert"), &frmSpreadsheet::mnuFileRevert_Click},
        {QStringLiteral("mnuFileComplete"), &frmSpreadsheet::mnuFileComplete_Click},
        {QStringLiteral("mnuFileBreakSetHoriz"), &frmSpreadsheet::mnuFileBreakSetHoriz_Click},
        {QStringLiteral("mnuFileBreakSetVert"), &frmSpreadsheet::mnuFileBreakSetVert_Click},
        {QStringLiteral("mnuFileBreakSetBoth"), &frmSpreadsheet::mnuFileBreakSetBoth_Click},
        {QStringLiteral("mnuFileBreakClearHoriz"), &frmSpreadsheet::mnuFileBreakClearHoriz_Click},
        {QStringLiteral("mnuFileBreakClearVert"), &frmSpreadsheet::mnuFileBreakClearVert_Click},
        {QStringLiteral("mnuFileBreakClearBoth"), &frmSpreadsheet::mnuFileBreakClearBoth_Click},
        {QStringLiteral("mnuFilePrint"), &frmSpreadsheet::mnuFilePrint_Click},
        {QStringLiteral("mnuFilePageSetup"), &frmSpreadsheet::mnuFilePageSetup_Click},
        {QStringLiteral("mnuFilePrintSetup"), &frmSpreadsheet::mnuFilePrintSetup_Click},
        {QStringLiteral("mnuFilePrintPreview"), &frmSpreadsheet::mnuFilePrintPreview_Click},
        {QStringLiteral("mnuFileExit"), &frmSpreadsheet::mnuFileExit_Click},
        {QStringLiteral("mnuEditCut"), &frmSpreadsheet::mnuEditCut_Click},
        {QStringLiteral("mnuEditCopy"), &frmSpreadsheet::mnuEditCopy_Click},
        {QStringLiteral("mnuEditPaste"), &frmSpreadsheet::mnuEditPaste_Click},
        {QStringLiteral("mnuEditUndo"), &frmSpreadsheet::mnuEditUndo_Click},
        {QStringLiteral("mnuEditClearDialog"), &frmSpreadsheet::mnuEditClearDialog_Click},
        {QStringLiteral("mnuEditInsertRows"), &frmSpreadsheet::mnuEditInsertRows_Click},
        {QStringLiteral("mnuEditInsertColumns"), &frmSpreadsheet::mnuEditInsertColumns_Click},
        {QStringLiteral("mnuEditInsertRowsAtEnd"), &frmSpreadsheet::mnuEditInsertRowsAtEnd_Click},
        {QStringLiteral("mnuEditInsertColumnsAtEnd"), &frmSpreadsheet::mnuEditInsertColumnsAtEnd_Click},
        {QStringLiteral("mnuEditDeleteRows"), &frmSpreadsheet::mnuEditDeleteRows_Click},
        {QStringLiteral("mnuEditDeleteColumns"), &frmSpreadsheet::mnuEditDeleteColumns_Click},
        {QStringLiteral("mnuViewShow"), &frmSpreadsheet::mnuViewShow_Click},
        {QStringLiteral("mnuFormatCells"), &frmSpreadsheet::mnuFormatCells_Click},
        {QStringLiteral("mnuFormatRowHeight"), &frmSpreadsheet::mnuFormatRowHeight_Click},
        {QStringLiteral("mnuFormatRowHide"), &frmSpreadsheet::mnuFormatRowHide_Click},
        {QStringLiteral("mnuFormatRowUnhide"), &frmSpreadsheet::mnuFormatRowUnhide_Click},
        {QStringLiteral("mnuFormatColumnWidth"), &frmSpreadsheet::mnuFormatColumnWidth_Click},
        {QStringLiteral("mnuFormatColumnHide"), &frmSpreadsheet::mnuFormatColumnHide_Click},
        {QStringLiteral("mnuFormatColumnUnhide"), &frmSpreadsheet::mnuFormatColumnUnhide_Click},
        {QStringLiteral("mnuLockProt"), &frmSpreadsheet::mnuLockProt_Click},
        {QStringLiteral("mnuObjectPattern"), &frmSpreadsheet::mnuObjectPattern_Click},
        {QStringLiteral("mnuObjectLine"), &frmSpreadsheet::mnuObjectLine_Click},
        {QStringLiteral("mnuObjectName"), &frmSpreadsheet::mnuObjectName_Click},
        {QStringLiteral("mnuObjectOptions"), &frmSpreadsheet::mnuObjectOptions_Click},
        {QStringLiteral("mnuObjectFront"), &frmSpreadsheet::mnuObjectFront_Click},
        {QStringLiteral("mnuObjectBack"), &frmSpreadsheet::mnuObjectBack_Click},
        {QStringLiteral("mnuToolsFormulaDisplay"), &frmSpreadsheet::mnuToolsFormulaDisplay_Click},
        {QStringLiteral("mnuToolsRecalcIteration"), &frmSpreadsheet::mnuToolsRecalcIteration_Click},
        {QStringLiteral("mnuToolsRecalcPerform"), &frmSpreadsheet::mnuToolsRecalcPerform_Click},
        {QStringLiteral("mnuToolsRecalcToggle"), &frmSpreadsheet::mnuToolsRecalcToggle_Click},
        {QStringLiteral("mnuHelpTopics"), &frmSpreadsheet::mnuHelpTopics_Click},
        {QStringLiteral("mnuHelpAbout"), &frmSpreadsheet::mnuHelpAbout_Click},
    };

    // Built in menuTable order, so tree[i] and menuTable[i] describe the same entry inside the
    // callback.
    QVector<core::MenuTreeEntry> tree;
    for (const MenuEntry &e : menuTable)
        tree.append({e.depth, QString::fromLatin1(e.caption), QString::fromLatin1(e.shortcut)});
    core::buildMenuTree(menuBar(), tree, [&](int i, QAction *a, QMenu *m) {
        const MenuEntry &e = menuTable[i];
        const QString name = QString::fromLatin1(e.name);
        // A non-null m means the entry opens a submenu; it is kept in m_menus so menu() can find
        // it by name.
        if (m) {
            m->setObjectName(name);
            m_menus.insert(name, m);
        } else if (tree[i].caption != QLatin1String("-")) {
            const int index = e.index;
            if (name == QLatin1String("mnuFileRecent")) {
                // Recent-file items start hidden, since their captions are blank in the table.
                a->setVisible(false);
                // Each of the six lambdas captures its own index, so item k calls
                // mnuFileRecent_Click(k) with k from 1 to 6.
                connect(a, &QAction::triggered, this, [this, index] { mnuFileRecent_Click(index); });
            } else if (name == QLatin1String("mnuEditClearCells")) {
                connect(a, &QAction::triggered, this, [this, index] { mnuEditClearCells_Click(index); });
            } else if (name == QLatin1String("mnuLockMode")) {
                connect(a, &QAction::triggered, this, [this, index] { mnuLockMode_Click(index); });
            } else if (const auto h = handlers.value(name)) {
                connect(a, &QAction::triggered, this, h);
            }
        }
        // Every named entry gets its object name on a and a key in m_items, whichever branch above
        // ran. So menu headers are reachable through menuItem as well as through menu.
        if (!name.isEmpty()) {
            a->setObjectName(name);
            m_items.insert(keyOf(name, e.index), a);
        }
    });
    mnuFileSepRecent = menuItem(QStringLiteral("mnuFileSepRecent"));
    // The separator above the recent list starts hidden, like the items it heads.
    mnuFileSepRecent->setVisible(false);
    // The list is filled in index order, so element 0 holds recent item 1.
    for (int i = 1; i <= kRecentItems; ++i)
        mnuFileRecent.append(menuItem(QStringLiteral("mnuFileRecent"), i));
    // mnuLock_Click runs each time the Lock menu opens, so the protection caption is rebuilt just
    // before the user sees it.
    connect(menu(QStringLiteral("mnuLock")), &QMenu::aboutToShow, this, &frmSpreadsheet::mnuLock_Click);
}

QAction *frmSpreadsheet::menuItem(const QString &name, int index) const
{
    // nullptr for an unknown name or index, and also once the stored action has been destroyed,
    // since the hash holds QPointers.
    return m_items.value(keyOf(name, index));
}

QMenu *frmSpreadsheet::menu(const QString &name) const
{
    return m_menus.value(name);
}

// ---------------------------------------------------------------------------------------------
// The window's state

QString frmSpreadsheet::fileName() const
{
    // Read from the txtName field; blank while the window holds no named file.
    return txtName->text();
}

bool frmSpreadsheet::isDirty() const
{
    // A window with no slot is never dirty. The const_cast is needed only because slotOf takes a
    // non-const window.
    const core::docSlot *s = core::slotOf(const_cast<frmSpreadsheet *>(this));
    return s && s->isDirty == core::SlotDirty::Dirty;
}

bool frmSpreadsheet::isReadOnly() const
{
    // Edit mode 1 and a save lock both make the window read-only; markChanged and saveProc check
    // this.
    return editMode() == 1 || saveLocked();
}

namespace {
// Compares only these eight view fields, so other settings never count as unsaved changes on their
// own.
bool sameView(const sheet::ViewSettings &a, const sheet::ViewSettings &b)
{
    return a.showFormulas == b.showFormulas && a.showGridLines == b.showGridLines &&
           a.showRowHeading == b.showRowHeading && a.showColHeading == b.showColHeading &&
           a.showSelections == b.showSelections && a.showHScrollBar == b.showHScrollBar &&
           a.showVScrollBar == b.showVScrollBar && a.viewScale == b.viewScale;
}
} // namespace

// A view change the book may not mark as dirty, such as hiding grid lines, still makes closing and
// New ask, because the view differs from the snapshot.
bool frmSpreadsheet::hasUnsavedChanges() const
{
    return isDirty() || !sameView(sht->book()->settings().view, m_viewAsSaved);
}

void frmSpreadsheet::noteViewAsSaved()
{
    // Taken at the end of each load and after each successful save; hasUnsavedChanges compares
    // against it.
    m_viewAsSaved = sht->book()->settings().view;
}

void frmSpreadsheet::markChanged()
{
    // A read-only window never becomes dirty, so only a changed view can make it ask before
    // closing.
    if (!isReadOnly())
        setDirty(true);
}

void frmSpreadsheet::report(const worksheets::CommandResult &result)
{
    // The command's message is shown before the window is marked changed; an empty message shows
    // nothing.
    if (!result.message.isEmpty())
        rt::msgBox(result.message, result.style, result.title);
    if (result.changed)
        markChanged();
}

double frmSpreadsheet::selectedCount(int countType)
{
    QString badType;
    // badType is filled when countType is not accepted; the message is shown, and the count is
    // returned all the same.
    const double n = worksheets::selectedCount(sht->book(), countType, &badType);
    if (!badType.isEmpty())
        rt::msgBox(badType);
    return n;
}

QString frmSpreadsheet::errorText(int number)
{
    return worksheets::errorText(sht->book(), number);
}

void frmSpreadsheet::setEditMode(int mode)
{
    core::PlanWindow::setEditMode(mode);
}

// The edit bar settings go to the control, while the application name goes to its book.
void frmSpreadsheet::setSheetOptions(bool showEditBar, bool showEditBarCellRef, const QString &appName)
{
    sht->setShowEditBar(showEditBar);
    sht->setShowEditBarCellRef(showEditBarCellRef);
    sht->book()->setAppName(appName);
}

void frmSpreadsheet::setEditMenusVisible(bool visible)
{
    // Hides or shows these four whole menus through their menu-bar actions; File, View, Tools and
    // Help are never touched, and a menu not found is skipped.
    for (const char *name : {"mnuEdit", "mnuLock", "mnuFormat", "mnuObject"})
        if (QMenu *m = menu(QString::fromLatin1(name)))
            m->menuAction()->setVisible(visible);
}

void frmSpreadsheet::setEnableProtection(bool on)
{
    // The book setting takes 1 for on and 0 for off.
    ssSetEnableProtection(sht->book(), on ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// Loading

void frmSpreadsheet::Form_Load()
{
    setWindowTitle(QStringLiteral("Spreadsheet"));
    setEditMenusVisible(true);
    core::PlanWindow::setEditMode(0);
    // Both loading flags are held while the table is reset, so sht_changed does not mark the fresh
    // window as changed.
    m_loading = true;
    sht->setLoading(true);
    ssInitTable(sht->book());
    // Undo cannot step back past the reset table.
    sht->book()->setUndoPoint();
    ssSetPrintHeader(sht->book(), QString());
    ssSetPrintFooter(sht->book(), QString());
    sht->setLoading(false);
    m_loading = false;
}

void frmSpreadsheet::resizeEvent(QResizeEvent *event)
{
    // Every resize turns the edit bar and its cell reference back on, whatever setSheetOptions
    // last chose.
    sht->setShowEditBar(true);
    sht->setShowEditBarCellRef(true);
    core::PlanWindow::resizeEvent(event);
}

void frmSpreadsheet::newBlankSheet()
{
    // The table is reset under m_loading so it is not counted as a change. loadPath with an empty
    // path then runs the load steps for an unnamed file, which takes the unnamed branch of
    // readFile.
    m_loading = true;
    ssInitTable(sht->book());
    m_loading = false;
    loadPath(QString());
}

void frmSpreadsheet::beginLoad(const core::OpenedFile &)
{
    // m_loading stays set until finishLoad or endLoad clears it; warnings from an earlier file are
    // dropped so only this file's are shown.
    m_loading = true;
    m_readWarnings.clear();
}

bool frmSpreadsheet::readFile(const core::OpenedFile &file)
{
    sheet::Workbook *book = sht->book();
    // An unnamed file reads nothing: the selection is reset, the protection values are set to 0,
    // protection is enabled, and cell 1,1 is selected.
    if (!file.isNamed()) {
        ssSetSelection(book, -1, -1, 0, 0);
        ssSetProtection(book, 0, 0);
        ssSetEnableProtection(book, 1);
        ssSetSelection(book, 1, 1, 1, 1);
        return true;
    }
    // The path as resolveCase gives it is the one tested and read.
    const QString onDisk = rt::resolveCase(file.path);
    // A named file that is not on disk is not an error: the load goes on with the book as it
    // stands.
    if (!rt::fileExists(onDisk))
        return true;
    try {
        // Only the control's loading flag is raised around the read; m_loading is already set by
        // beginLoad.
        sht->setLoading(true);
        sheet::readWorkbookFile(*book, onDisk, nullptr, &m_readWarnings);
        sht->setLoading(false);
    } catch (const sheet::SheetError &e) {
        // The control's loading flag is cleared on the failure path too, before the message.
        // Returning false reports the read as failed.
        sht->setLoading(false);
        rt::msgBox(QStringLiteral("The worksheet ") + file.path + QStringLiteral(" cannot be opened: ") + e.text(),
                   rt::vbExclamation);
        return false;
    }
    return true;
}

void frmSpreadsheet::showFileState(const core::OpenedFile &)
{
    // Items are looked up by name alone, i.e. array index 0.
    worksheets::showSheetFileState(*this, sht, toolbars, [this](const QString &name) { return menuItem(name); });
}

core::FileMenuItems frmSpreadsheet::fileMenuItems()
{
    return worksheets::sheetFileMenuItems(Toolbar1, [this](const QString &name) { return menuItem(name); });
}

QString frmSpreadsheet::captionFor(const core::OpenedFile &file) const
{
    // The plan's name for a file of one of the user's plans, then the file's title.
    return file.isNamed() ? core::fileCaption(file) : core::fileTitle(QString());
}

void frmSpreadsheet::finishLoad(const core::OpenedFile &file)
{
    sheet::Workbook *book = sht->book();
    // The title is the path for a named file and blank for a new one.
    sht->setTitle(file.isNamed() ? file.path : QString());
    // The active cell goes back to 1,1, and the undo point is set after the read, so undo cannot
    // take the book back to before the file was loaded.
    ssSetActiveCell(book, 1, 1);
    book->setUndoPoint();
    // The toolbar boxes are filled only now, when the book holds the loaded file.
    toolbars->state()->fillBoxes();
    toolbars->state()->refresh();
    // The flag is cleared before the view snapshot, and the window is shown before any warning box
    // so the box appears over the loaded sheet.
    m_loading = false;
    noteViewAsSaved();
    show();
    sht->setFocus();
    if (!m_readWarnings.isEmpty())
        rt::msgBox(QStringLiteral("The worksheet ") + file.path + QStringLiteral(" was opened with these changes:") +
                       core::crlf + core::crlf + worksheets::warningLines(m_readWarnings),
                   rt::vbInformation);
}

void frmSpreadsheet::endLoad()
{
    // Clears the same state that finishLoad clears, without showing the window or taking a view
    // snapshot.
    m_loading = false;
    m_readWarnings.clear();
}

void frmSpreadsheet::reload()
{
    // Reading the current file again goes through core::reloadWindowFile.
    core::reloadWindowFile(*this);
}

// ---------------------------------------------------------------------------------------------
// The grid's events

void frmSpreadsheet::sht_EndEdit(QString *editString, bool *cancel)
{
    Q_UNUSED(editString);
    Q_UNUSED(cancel);
    // Undo goes back to the sheet as it was before this entry. The entry itself marks the window
    // changed when the book takes it (sht_changed), not when it is refused.
    sht->book()->setUndoPoint();
}

void frmSpreadsheet::sht_SelChange() {}

// Both this window's flag and the control's own loading flag are checked, because readFile raises
// only the control's flag around the read.
void frmSpreadsheet::sht_changed(const sheet::BookChange &change)
{
    // The whole book replaced outside a load is an undo: that too changes what the file would hold.
    if (!m_loading && !sht->loading() && (sheet::isContentChange(change) || change.kind == sheet::BookChangeKind::Book))
        markChanged();
}

// ---------------------------------------------------------------------------------------------
// File: New, Open, recent

bool frmSpreadsheet::saveChangesFirst()
{
    // Returns true when the caller may go on. With nothing unsaved there is no question.
    if (!hasUnsavedChanges())
        return true;
    const int answer =
        rt::msgBox(QStringLiteral("Do you want to save changes?"),
                   rt::vbYesNoCancel | rt::vbQuestion | rt::vbDefaultButton3, QStringLiteral("Save Changes"));
    // Cancel, the default button, stops the caller.
    if (answer == rt::vbCancel)
        return false;
    // An answer of No goes on without saving.
    if (answer != rt::vbYes)
        return true;
    bool ok = false;
    // An unnamed window gets Save As. A failed or cancelled save returns false, so New or Open
    // does not drop the changes.
    if (fileName().trimmed().isEmpty())
        saveAs(ok);
    else
        saveProc(ok);
    return ok;
}

void frmSpreadsheet::mnuFileNew_Click()
{
    if (!saveChangesFirst())
        return;
    newBlankSheet();
}

void frmSpreadsheet::mnuFileOpen_Click()
{
    // Unsaved changes are not dropped without the question New asks.
    if (!saveChangesFirst())
        return;
    rt::FileDialogRequest request;
    request.kind = rt::FileDialogRequest::Open;
    request.title = QStringLiteral("Open Worksheet");
    // Starts in the plan's folder, or in the documents folder when no plan folder is set.
    request.directory = core::session.planDir.isEmpty() ? core::dirs.docDir : core::session.planDir;
    request.filter = QStringLiteral("Formula One (*.vts)|*.vts|Excel (*.xls)|*.xls");
    request.mustExist = true;
    const std::optional<QString> chosen = rt::fileDialog(this, request);
    // A cancelled or empty choice leaves the current workbook as it is.
    if (!chosen || chosen->isEmpty())
        return;
    // Choosing the file already shown reads it again instead of loading it as a new path.
    if (*chosen == fileName())
        reload();
    else
        loadPath(*chosen);
    // The edit bar is shown after either kind of load.
    sht->setShowEditBar(true);
    sht->setShowEditBarCellRef(true);
}

// ---------------------------------------------------------------------------------------------
// Saving

bool frmSpreadsheet::confirmXlsSave(const QString &path)
{
    // The check applies only to Excel 97 targets and is skipped while the program itself is
    // closing windows.
    if (core::commands.closingByProgram || worksheets::fileTypeOfPath(path) != sheet::FileExcel97)
        return true;
    const QStringList warnings = worksheets::xlsSaveWarnings(*sht->book());
    // Saving goes ahead without a question when the book has nothing to warn about.
    if (warnings.isEmpty())
        return true;
    // The save goes ahead only when popupNotice returns false.
    return !core::popupNotice(QStringLiteral("Warning"), worksheets::xlsSaveQuestion(warnings), true,
                              QStringLiteral("OK"), QStringLiteral("Cancel"),
                              QString::fromLatin1(worksheets::xlsSaveWarningKey));
}

bool frmSpreadsheet::writeOwnFile(const QString &path)
{
    // What the Excel file keeps for this program only, or loses, is named before it is written.
    if (!confirmXlsSave(path) || !core::readyToWrite(*this, path))
        return false;
    const worksheets::SaveResult r = worksheets::saveWorkbookFile(*sht->book(), path, worksheets::fileTypeOfPath(path));
    // A failed write only shows its message; the book's own file path is changed only on success.
    if (!r.ok)
        rt::msgBox(worksheets::saveErrorMessage(r));
    else {
        sht->book()->setFilePath(path); // CELL("filename") names the file the book now is
        core::noteWritten(*this, path);
    }
    return r.ok;
}

void frmSpreadsheet::saveProc(bool &ok)
{
    // ok starts false, so every early return below reports that nothing was saved.
    ok = false;
    if (fileName().trimmed().isEmpty()) {
        saveAs(ok);
        return;
    }
    const QString path = fileName();
    // Library examples and windows opened for reading keep their file as it is.
    if (isReadOnly()) {
        rt::msgBox(path + QStringLiteral(" is read-only and was not saved."));
        return;
    }
    // A cell edit in progress is committed first; if the control refuses the entry, nothing is
    // saved.
    if (sht->editing() && !sht->endEdit())
        return;
    // The active cell is reset to 1,1 before writing, so the file is saved with that cell active.
    ssSetActiveCell(sht->book(), 1, 1);
    // Writes to the on-disk spelling of the path, but the recent list below records the window's
    // own spelling.
    ok = writeOwnFile(rt::resolveCase(path));
    // Only a written file clears the dirty mark and takes a new view snapshot.
    if (ok) {
        setDirty(false);
        noteViewAsSaved();
        core::noteRecentFile(core::RecentKind::Worksheets, path, QStringLiteral("saveProc"));
    }
}

qint16 frmSpreadsheet::SSSaveFileDlg(sheet::SheetControl *SS, const QString &pTitle, QString &pBuf, int nBufSize,
                                     int &pFileType)
{
    // SS and nBufSize are not used. pBuf is read as the proposed name and replaced with the chosen
    // path.
    Q_UNUSED(SS);
    Q_UNUSED(nBufSize);
    // The dialog starts in the plan's folder; the process's working folder is left alone.
    rt::FileDialogRequest request;
    request.kind = rt::FileDialogRequest::Save;
    request.title = pTitle;
    // The start folder is the plan folder; without one it is the parent of pBuf, or the documents
    // folder when pBuf is empty.
    QString dir = core::session.planDir;
    if (dir.isEmpty())
        dir = pBuf.isEmpty() ? core::dirs.docDir : rt::parentDir(pBuf);
    request.directory = dir;
    request.fileName = rt::getFileName(pBuf, true);
    request.filter = QStringLiteral("Excel97 Files|*.xls|Formula One Files|*.vts");
    request.confirmOverwrite = true;
    // Library files are refused as targets through core::refuseLibraryFile.
    request.refuse = core::refuseLibraryFile;
    request.mustExist = false;
    const std::optional<QString> chosen = rt::fileDialog(this, request);
    // Only a dismissed dialog returns kCancelled; an empty chosen name still returns 0, and saveAs
    // then reports it.
    if (!chosen)
        return kCancelled;
    pBuf = *chosen;
    // The file type follows the chosen name, replacing whatever type the caller passed in.
    pFileType = worksheets::fileTypeOfChosenName(pBuf);
    return 0;
}

void frmSpreadsheet::saveAs(bool &ok)
{
    ok = false;
    QString proposed = fileName().trimmed();
    // Drops the last four characters, the extension: "budget.xls" becomes "budget". A name of four
    // characters or fewer proposes nothing.
    proposed = proposed.size() > 4 ? proposed.left(proposed.size() - 4) : QString();
    // As in saveProc, a refused cell entry stops the save, and the active cell goes back to 1,1.
    if (sht->editing() && !sht->endEdit())
        return;
    ssSetActiveCell(sht->book(), 1, 1);
    // The starting type is Excel 97, but SSSaveFileDlg overwrites it from the chosen name.
    int type = sheet::FileExcel97;
    if (SSSaveFileDlg(sht, QStringLiteral("Save As"), proposed, 256, type) != 0)
        return;
    // Reached when the dialog returns an empty or blank name.
    if (proposed.trimmed().isEmpty()) {
        rt::msgBox(QStringLiteral("The file cannot saved because it has not been named.") + core::crlf + core::crlf +
                   QStringLiteral("You must specify a filename."));
        return;
    }
    const QString path = proposed;
    // A path already held by another window's slot is refused; the window's own slot may be saved
    // over.
    const int other = core::sheetIndex(path);
    if (other > 0 && other != slot()) {
        rt::msgBox(path + QStringLiteral(" is open in another window.  Close it there first."));
        return;
    }
    // A declined Excel warning or a failed write leaves ok false and the window unchanged.
    if (!writeOwnFile(path))
        return;
    // Only an Excel 97 save makes the window hold the new file. At this point fileName() still
    // gives the old path, so reload runs only when the two are the same.
    if (type == sheet::FileExcel97) {
        // The window now holds the file just written: it loads it as any other.
        sht->setTitle(path);
        if (path == fileName())
            reload();
        else
            loadPath(path);
        sht->setShowEditBar(true);
        sht->setShowEditBarCellRef(true);
    }
    // Save is enabled after any successful Save As.
    menuItem(QStringLiteral("mnuFileSave"))->setEnabled(true);
    // A copy in the native format leaves the window's own file as it was: its changes stay unsaved.
    if (type == sheet::FileExcel97 || path == fileName()) {
        setDirty(false);
        noteViewAsSaved();
    }
    // The path goes on the recent list for both kinds of save.
    core::noteRecentFile(core::RecentKind::Worksheets, path, QStringLiteral("saveAs"));
    ok = true;
}

void frmSpreadsheet::saveCopy(const QString &path)
{
    // Writes the book straight to path, without the Excel warning, readyToWrite, a change of the
    // book's file path or any change to the dirty state.
    const worksheets::SaveResult r = worksheets::writeWorkbook(*sht->book(), path, worksheets::fileTypeOfPath(path));
    if (!r.ok)
        rt::msgBox(worksheets::saveErrorMessage(r));
}

void frmSpreadsheet::mnuFileSave_Click()
{
    saveProc();
}

void frmSpreadsheet::mnuFileSaveAs_Click()
{
    bool ok = false;
    saveAs(ok);
}

// ---------------------------------------------------------------------------------------------
// Closing

bool frmSpreadsheet::Form_QueryUnload()
{
    // Returning true lets the window close without asking: no slot, a close by the program itself,
    // or edit mode 1.
    if (slot() == 0 || core::commands.closingByProgram || editMode() == 1)
        return true;
    // Library examples and instructions are read, not written: closing them asks nothing.
    if (openedFile().isLibraryReading())
        return true;
    // A sheet as it was last loaded or saved goes without a question.
    if (!hasUnsavedChanges())
        return true;
    // Only a sheet that was written may go: a failed save or a cancelled Save As keeps it.
    return core::saveChangesBeforeClose(fileName(), [this] {
        bool ok = false;
        // When the window's file is no longer on disk, Save As is offered instead of writing to
        // that missing path.
        if (rt::fileExists(rt::resolveCase(fileName())))
            saveProc(ok);
        else
            saveAs(ok);
        return ok;
    });
}

void frmSpreadsheet::Form_Unload()
{
    // The show-options dialog tied to this window is closed before the base class unloads it.
    frmSSShowOpt::closeFor(this);
    core::PlanWindow::Form_Unload();
}

void frmSpreadsheet::mnuFileClose_Click()
{
    unload(false);
}

void frmSpreadsheet::mnuFileExit_Click()
{
    unload(false);
}

// ---------------------------------------------------------------------------------------------
// Completion and revert

void frmSpreadsheet::mnuFileComplete_Click()
{
    // A mark the database did not take leaves the caption as it was.
    core::toggleCompleteItem(fileName(), menuItem(QStringLiteral("mnuFileComplete")),
                             QStringLiteral("mnuFileComplete_Click"));
}

void frmSpreadsheet::mnuFileRevert_Click()
{
    // An unnamed window has nothing to revert to.
    if (fileName().trimmed().isEmpty())
        return;
    // The file is read again only when the archive copy was restored.
    if (core::revertFromArchive(rt::resolveCase(fileName()), this))
        reload();
}

// ---------------------------------------------------------------------------------------------
// Page breaks and printing

void frmSpreadsheet::mnuFileBreakSetHoriz_Click()
{
    // Kind 0 is horizontal, 1 vertical and 2 both; the last argument clears breaks instead of
    // setting them. The six break items differ only in these two values.
    worksheets::setPageBreak(sht->book(), 0, false);
}
void frmSpreadsheet::mnuFileBreakSetVert_Click()
{
    worksheets::setPageBreak(sht->book(), 1, false);
}
void frmSpreadsheet::mnuFileBreakSetBoth_Click()
{
    worksheets::setPageBreak(sht->book(), 2, false);
}
void frmSpreadsheet::mnuFileBreakClearHoriz_Click()
{
    worksheets::setPageBreak(sht->book(), 0, true);
}
void frmSpreadsheet::mnuFileBreakClearVert_Click()
{
    worksheets::setPageBreak(sht->book(), 1, true);
}
void frmSpreadsheet::mnuFileBreakClearBoth_Click()
{
    worksheets::setPageBreak(sht->book(), 2, true);
}

void frmSpreadsheet::mnuFilePrint_Click()
{
    // Any exception thrown while printing ends the command with no message.
    try {
        sheet::printBook(this, *sht->book(), false, true, fileName());
    } catch (...) {
    }
}

void frmSpreadsheet::mnuFilePageSetup_Click()
{
    sheet::pageSetup(this, sht->book());
}

void frmSpreadsheet::mnuFilePrintSetup_Click()
{
    sheet::printerSetup(this);
}

void frmSpreadsheet::mnuFilePrintPreview_Click()
{
    sheet::printPreview(this, *sht->book(), false, fileName());
}

// ---------------------------------------------------------------------------------------------
// Edit

void frmSpreadsheet::mnuEditCut_Click()
{
    worksheets::editCut(sht);
}

void frmSpreadsheet::mnuEditCopy_Click()
{
    worksheets::editCopy(sht);
}

void frmSpreadsheet::mnuEditPaste_Click()
{
    report(worksheets::editPaste(sht));
}

void frmSpreadsheet::mnuEditUndo_Click()
{
    // The book comes back replaced, and sht_changed counts that as a change.
    worksheets::editUndo(sht->book());
}

void frmSpreadsheet::mnuEditClearCells_Click(int index)
{
    // Maps the menu index to the clear type: 1 Values gives 3, 2 Formats gives 2, 3 Both gives 1.
    // Slot 0 is never reached here, because index 0 is refused.
    static const int types[] = {0, 3, 2, 1};
    if (index < 1 || index > 3)
        return;
    report(worksheets::clearCells(sht->book(), types[index]));
}

void frmSpreadsheet::mnuEditClearDialog_Click()
{
    // The dialog item uses clear type 0, which the Clear Cells items never pass.
    report(worksheets::clearCells(sht->book(), 0));
}

void frmSpreadsheet::mnuEditInsertRows_Click()
{
    report(worksheets::insertRows(sht->book()));
}

void frmSpreadsheet::mnuEditInsertColumns_Click()
{
    report(worksheets::insertColumns(sht->book()));
}

void frmSpreadsheet::mnuEditInsertRowsAtEnd_Click()
{
    report(worksheets::insertRowsAtEnd(sht->book()));
}

void frmSpreadsheet::mnuEditInsertColumnsAtEnd_Click()
{
    report(worksheets::insertColumnsAtEnd(sht->book()));
}

void frmSpreadsheet::mnuEditDeleteRows_Click()
{
    report(worksheets::deleteRows(sht->book()));
}

void frmSpreadsheet::mnuEditDeleteColumns_Click()
{
    report(worksheets::deleteColumns(sht->book()));
}

// ---------------------------------------------------------------------------------------------
// View and Format

void frmSpreadsheet::mnuViewShow_Click()
{
    // The show-options dialog is tied to this window and closed again in Form_Unload.
    frmSSShowOpt::showFor(this);
}

void frmSpreadsheet::mnuFormatCells_Click()
{
    report(worksheets::formatCells(sht->book(), this));
}

void frmSpreadsheet::mnuFormatRowHeight_Click()
{
    report(worksheets::rowHeight(sht->book(), this));
}

void frmSpreadsheet::mnuFormatRowHide_Click()
{
    report(worksheets::hideRows(sht->book(), true));
}

void frmSpreadsheet::mnuFormatRowUnhide_Click()
{
    report(worksheets::hideRows(sht->book(), false));
}

void frmSpreadsheet::mnuFormatColumnWidth_Click()
{
    report(worksheets::columnWidth(sht->book(), this));
}

void frmSpreadsheet::mnuFormatColumnHide_Click()
{
    report(worksheets::hideColumns(sht->book(), true));
}

void frmSpreadsheet::mnuFormatColumnUnhide_Click()
{
    report(worksheets::hideColumns(sht->book(), false));
}

// ---------------------------------------------------------------------------------------------
// Lock and Object

void frmSpreadsheet::mnuLock_Click()
{
    // Called when the Lock menu opens; the caption is taken from the book's current protection
    // state.
    menuItem(QStringLiteral("mnuLockProt"))->setText(worksheets::protectionCaption(sht->book()));
}

void frmSpreadsheet::mnuLockMode_Click(int index)
{
    // Index 0 is Lock, 1 Unlock and 2 Lock Status, as listed in the menu table.
    report(worksheets::lockMode(sht->book(), index, this));
}

void frmSpreadsheet::mnuLockProt_Click()
{
    worksheets::toggleProtection(sht->book());
}

void frmSpreadsheet::mnuObjectPattern_Click()
{
    report(worksheets::objectCommand(sht->book(), worksheets::ObjectCommand::Pattern, this));
}

void frmSpreadsheet::mnuObjectLine_Click()
{
    report(worksheets::objectCommand(sht->book(), worksheets::ObjectCommand::Line, this));
}

void frmSpreadsheet::mnuObjectName_Click()
{
    report(worksheets::objectCommand(sht->book(), worksheets::ObjectCommand::Name, this));
}

void frmSpreadsheet::mnuObjectOptions_Click()
{
    report(worksheets::objectCommand(sht->book(), worksheets::ObjectCommand::Options, this));
}

void frmSpreadsheet::mnuObjectFront_Click()
{
    report(worksheets::objectCommand(sht->book(), worksheets::ObjectCommand::Front, this));
}

void frmSpreadsheet::mnuObjectBack_Click()
{
    report(worksheets::objectCommand(sht->book(), worksheets::ObjectCommand::Back, this));
}

// ---------------------------------------------------------------------------------------------
// Tools and Help

void frmSpreadsheet::mnuToolsFormulaDisplay_Click()
{
    // The formula display is one of the view fields compared by sameView, so toggling it counts as
    // unsaved even when the result does not mark the book changed.
    report(worksheets::toggleFormulaDisplay(sht->book()));
}

void frmSpreadsheet::mnuToolsRecalcIteration_Click()
{
    report(worksheets::recalcIteration(sht->book(), this));
}

void frmSpreadsheet::mnuToolsRecalcPerform_Click()
{
    report(worksheets::recalcPerform(sht->book()));
}

void frmSpreadsheet::mnuToolsRecalcToggle_Click()
{
    report(worksheets::recalcToggle(sht->book()));
}

void frmSpreadsheet::mnuHelpTopics_Click()
{
    if (!rt::showHelp(QString::fromLatin1(helpContents)))
        rt::msgBox(QStringLiteral("The help pages cannot be found."), rt::vbExclamation, QStringLiteral("Help Error"));
}

void frmSpreadsheet::mnuHelpAbout_Click()
{
    // The About box is shown modally over this window.
    core::frmAbout::showModal(this);
}
