/*
 * Builds the main window: a menu bar from the static menu table, a fixed toolbar, and the two
 * timers that drive start-up and the polling of external programs. Each menu item either opens a
 * file through the core openers, chosen by the entry's folder, or calls a named handler kept in
 * m_handlers. Form_Load runs start-up: it starts the task poll, checks for another running copy,
 * initialises core, disables plan-only commands and holds a modal splash. It then fires the
 * one-shot tiStart timer, which runs login and the start-screen loop once the event loop runs.
 * Shut-down goes through Form_QueryUnload, which may cancel, and then Form_Unload, which sets
 * m_ended and emits programEnded. m_ended is checked by every close path and by the start timer,
 * so nothing runs once the program has ended.
 */
#include "frmmain.h"

#include "artwork.h"
#include "frmappoptions.h"
#include "frmchecklist2.h"
#include "frmlogin.h"
#include "frmshowpicture.h"
#include "laterwindows.h"
#include "menutable.h"

#include "core/checklist.h"
#include "core/ctask.h"
#include "core/frmdialog.h"
#include "core/globals.h"
#include "core/init.h"
#include "core/mainshell.h"
#include "core/openers.h"
#include "core/planfiles.h"
#include "core/planstate.h"
#include "core/recent.h"
#include "core/services.h"
#include "core/settingskeys.h"
#include "core/slots.h"
#include "core/smallwindows.h"
#include "editor/compiletext.h"
#include "finance/workbookhelpers.h"
#include "plans/plandialogs.h"
#include "platform/db/database.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/helpviewer.h"
#include "platform/runtime/launcher.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/profile.h"
#include "platform/runtime/prompts.h"
#include "platform/runtime/singleinstance.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

// The help pages are built into this library.
static void initMainWindowResources()
{
    // Q_INIT_RESOURCE has to be expanded outside any namespace, which is why this wrapper sits at
    // file scope; it registers the compiled resources so that ":/help/..." paths resolve.
    Q_INIT_RESOURCE(mainwindow_data);
}

namespace mainwindow {

namespace {
// A QPointer becomes null when the window is destroyed, so instance() never hands out a dangling
// pointer; each constructor overwrites it, so the last window created wins.
QPointer<frmMain> theMain;

// The research page on the product's web server.
const char researchUrl[] = "https://quorvin.example/research/quorvin.html";
// Our own help pages, built into the program.
const char helpContents[] = ":/help/index.html";

// Returns the text after the last dot, upper-cased: "Plan.Notes.rtf" gives "RTF", and "README" (no
// dot) gives an empty string, which matches neither document extension.
QString ucExtension(const QString &file)
{
    const int dot = file.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : file.mid(dot + 1).toUpper();
}
} // namespace

// A value of zero or less skips the timed wait in Form_Load; the splash is then shown and events
// are processed only once.
int frmMain::splashMilliseconds = 3000;
// Shared between showNewPlanDialog, which sets it, and tiStart_Timer, which reads it and resets it
// after the start page closes.
bool frmMain::planNameCancelled = false;

frmMain::frmMain(QWidget *parent) : QMainWindow(parent)
{
    // Registered before anything can ask for a help page.
    initMainWindowResources();
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Quorvin"));
    // Every window of the program carries its icon, the parentless ones (notice, help) too.
    QApplication::setWindowIcon(programIcon());
    // Within the screen on small or strongly scaled displays.
    resize(QSize(900, 600).boundedTo(screen()->availableGeometry().size() * 0.9));
    theMain = this;
    // Lets core code reach this window; the destructor clears it only while it still points here.
    core::mainShell().setWindow(this);
    // Created idle; Form_Load starts it at 500 ms only after the single-instance check can still
    // stop it.
    tiTask = new QTimer(this);
    tiTask->setObjectName(QStringLiteral("tiTask"));
    connect(tiTask, &QTimer::timeout, this, &frmMain::tiTask_Timer);
    tiStart = new QTimer(this);
    tiStart->setObjectName(QStringLiteral("tiStart"));
    tiStart->setSingleShot(true);
    connect(tiStart, &QTimer::timeout, this, &frmMain::tiStart_Timer);
    // Menus and buttons must exist before Form_Load, which looks up "mnuFileSave", "mnuMain",
    // "printplan" and "wizard" by name and disables them.
    buildMenus();
    buildToolbar();
    // The work area behind the plan's windows.
    auto *area = new QWidget(this);
    // Without auto-fill the palette's Window colour is not painted behind the child windows.
    area->setAutoFillBackground(true);
    QPalette pal = area->palette();
    pal.setColor(QPalette::Window, workspaceColor());
    area->setPalette(pal);
    setCentralWidget(area);
}

frmMain::~frmMain()
{
    // Clears the shell only while it still names this window, so the registration of a window
    // created later survives.
    if (core::mainShell().window() == this)
        core::mainShell().clear();
    frmChecklist2::unload();
}

frmMain *frmMain::instance()
{
    return theMain;
}

bool frmMain::showNewPlanDialog(int optPlanType)
{
    const auto &dialog = core::services().showNewPlanDialog;
    // With no dialog installed the result is false, meaning "not cancelled", so the start screen
    // does not loop back.
    planNameCancelled = dialog ? dialog(optPlanType) : false;
    return planNameCancelled;
}

// ---------------------------------------------------------------------------------------------
// Menus and toolbar

void frmMain::buildMenus()
{
    // Handlers of the items that do more than open one file; the rest open their file.
    auto h = [this](const char *name, void (frmMain::*fn)()) {
        // Wraps a parameterless member in the int-taking signature every handler shares; the index
        // is dropped, and only mnuFileRecent (below) uses it.
        m_handlers.insert(QString::fromLatin1(name), [this, fn](int) { (this->*fn)(); });
    };
    h("mnuFileLogIn", &frmMain::mnuFileLogIn_Click);
    h("mnuFileNew", &frmMain::mnuFileNew_Click);
    h("mnuFileOpen", &frmMain::mnuFileOpen_Click);
    h("mnuSaveParts", &frmMain::mnuSaveParts_Click);
    h("mnuPrintPlan", &frmMain::mnuPrintPlan_Click);
    h("mnuPrintNums", &frmMain::mnuPrintNums_Click);
    h("mnuFileExportPlan", &frmMain::mnuFileExportPlan_Click);
    h("mnuFileImportPlan", &frmMain::mnuFileImportPlan_Click);
    h("mnuFileClose", &frmMain::mnuFileClose_Click);
    h("mnuFileSave", &frmMain::mnuFileSave_Click);
    h("mnuFileSaveAs", &frmMain::mnuFileSaveAs_Click);
    h("mnuFileImport", &frmMain::mnuFileImport_Click);
    h("mnuFileRestore", &frmMain::mnuFileRestore_Click);
    h("mnuFileDelPlan", &frmMain::mnuFileDelPlan_Click);
    h("mnuFileDeletePlanFile", &frmMain::mnuFileDeletePlanFile_Click);
    h("mnuFileMasterEdit", &frmMain::mnuFileMasterEdit_Click);
    h("mnuFileMasterAbout", &frmMain::mnuFileMasterAbout_Click);
    m_handlers.insert(QStringLiteral("mnuFileRecent"), [this](int i) { mnuFileRecent_Click(i); });
    h("mnuFileExit", &frmMain::mnuFileExit_Click);
    h("mnuUtilEditor", &frmMain::mnuUtilEditor_Click);
    h("mnuUtilSpread", &frmMain::mnuUtilSpread_Click);
    h("mnuUtilCompile", &frmMain::mnuUtilCompile_Click);
    h("mnuUtilAmortRun", &frmMain::mnuUtilAmortRun_Click);
    h("mnuUtilOptions", &frmMain::mnuUtilOptions_Click);
    h("mnuUtilRecreate", &frmMain::mnuUtilRecreate_Click);
    h("mnuChecklist", &frmMain::mnuChecklist_Click);
    h("mnuResearch", &frmMain::mnuResearch_Click);
    h("mnuGlossary", &frmMain::mnuGlossary_Click);
    h("mnuHelpHelp", &frmMain::mnuHelpHelp_Click);
    h("mnuHelpAbout", &frmMain::mnuHelpAbout_Click);
    h("mnuFDWIntro", &frmMain::mnuFDWIntro_Click);
    h("mnuFDWInst", &frmMain::mnuFDWInst_Click);
    h("mnuFDWExample", &frmMain::mnuFDWExample_Click);
    h("mnuFDWedit", &frmMain::mnuFDWedit_Click);
    h("mnuFDWwiz", &frmMain::mnuFDWwiz_Click);

    // The table's order defines the tree: each entry belongs to the nearest earlier entry one
    // level shallower.
    const QVector<MenuEntry> &table = menuTable();
    // The menu that receives items of each depth; an item opens a submenu when the next entry
    // is deeper than it.
    QVector<QMenu *> parents(8, nullptr);
    // i is kept rather than the entry, so the triggered lambda looks the entry up again in
    // menuTable() when the item is clicked.
    for (int i = 0; i < table.size(); ++i) {
        const MenuEntry &e = table[i];
        const QString name = QString::fromLatin1(e.name);
        const QString caption = QString::fromUtf8(e.caption);
        // Example: "mnuFile" at depth 0 followed by "mnuFileNew" at depth 1 makes mnuFile a
        // submenu; the last entry can never have children.
        const bool hasChildren = i + 1 < table.size() && table[i + 1].depth > e.depth;
        QAction *a;
        if (hasChildren) {
            // Depth 0 goes straight to the menu bar; deeper entries go into the submenu most
            // recently opened one level up. parents holds eight slots, so submenus can open at
            // depth 6 at most.
            QMenu *m = e.depth == 0 ? menuBar()->addMenu(caption) : parents[e.depth]->addMenu(caption);
            m->setObjectName(name);
            a = m->menuAction();
            parents[e.depth + 1] = m;
            // Opening any of these four menus takes the splash away, so it cannot cover the
            // dropped-down menu.
            if (name == QLatin1String("mnuFile") || name == QLatin1String("mnuMain") ||
                name == QLatin1String("mnuTax") || name == QLatin1String("mnuUtil"))
                connect(m, &QMenu::aboutToShow, this, &frmMain::closeSplash);
        } else if (caption == QLatin1String("-")) {
            // A caption of "-" becomes a separator, whatever its folder or name.
            a = parents[e.depth]->addSeparator();
        } else {
            a = e.depth == 0 ? menuBar()->addAction(caption) : parents[e.depth]->addAction(caption);
            // An empty shortcut string leaves the action without a key sequence.
            if (e.shortcut[0])
                a->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut)));
            const int index = e.index;
            // A folder other than a space marks a file entry opened by runEntry; otherwise the
            // named handler runs. An item with neither stays inert when clicked.
            if (e.folder != ' ') {
                connect(a, &QAction::triggered, this, [this, i] { runEntry(menuTable()[i]); });
            } else if (m_handlers.contains(name)) {
                const auto fn = m_handlers.value(name);
                connect(a, &QAction::triggered, this, [fn, index] { fn(index); });
            }
        }
        a->setObjectName(name);
        // Keeps the table index on the action, so items that share a name (the recent-plan list)
        // can be told apart.
        a->setProperty("controlIndex", e.index);
        // State 'H' hides the item and 'D' disables it; any other state leaves it visible and
        // enabled.
        if (e.state == 'H')
            a->setVisible(false);
        else if (e.state == 'D')
            a->setEnabled(false);
        // Registered under name and index, which is how core::mnu(name, index) finds the action
        // later.
        core::mainShell().registerItem(name, a, e.index);
    }
}

void frmMain::runItem(const QString &name, int index)
{
    // Names match case-insensitively and the index must match exactly; only the first match runs,
    // and an unknown name does nothing.
    for (const MenuEntry &e : menuTable()) {
        if (name.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0 && e.index == index) {
            if (e.folder != ' ')
                runEntry(e);
            else if (m_handlers.contains(QLatin1String(e.name)))
                m_handlers.value(QLatin1String(e.name))(index);
            return;
        }
    }
}

void frmMain::buildToolbar()
{
    Toolbar1 = addToolBar(QStringLiteral("Toolbar1"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setIconSize(QSize(24, 24));
    Toolbar1->addSeparator()->setObjectName(QStringLiteral("sep1"));
    struct Button {
        const char *key, *tip, *picture;
    };
    // The key drives dispatch in Toolbar1_ButtonClick and the registration lookup; the picture
    // names the icon, which may differ from the key ("opennew" uses "newplan5").
    static const Button buttons[] = {
        {"openplan", "Open an existing plan", "openplan"},
        {"opennew", "Open a new plan", "newplan5"},
        {"printplan", "Print the current plan", "printplan"},
        {"spreadsheet", "Use the spreadsheet tool", "spreadsheet"},
        {"editor", "Use the text editor tool", "useeditor"},
        {"options", "Set program options", "options"},
        {"research", "Open the research web page", "research"},
        {"amortize", "Use the amotization utility", "amortize"},
        {"wizard", "Use the chart of accounts wizard", "wizard"},
    };
    for (const Button &b : buttons) {
        const QString key = QString::fromLatin1(b.key);
        // Icon-only buttons: the text is empty and the tooltip carries the description.
        QAction *a = Toolbar1->addAction(toolbarIcon(QString::fromLatin1(b.picture)), QString());
        a->setObjectName(key);
        a->setToolTip(QString::fromLatin1(b.tip));
        connect(a, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
        // Registered so that Form_Load and core code can enable or disable buttons by key.
        core::mainShell().registerButton(key, a);
    }
}

void frmMain::Toolbar1_ButtonClick(const QString &key)
{
    if (key == QLatin1String("openplan"))
        mnuFileOpen_Click();
    else if (key == QLatin1String("opennew"))
        mnuFileNew_Click();
    else if (key == QLatin1String("printplan"))
        mnuPrintPlan_Click();
    else if (key == QLatin1String("spreadsheet"))
        mnuUtilSpread_Click();
    else if (key == QLatin1String("editor"))
        mnuUtilEditor_Click();
    else if (key == QLatin1String("options"))
        mnuUtilOptions_Click();
    else if (key == QLatin1String("research"))
        rt::openUrl(QString::fromLatin1(researchUrl));
    else if (key == QLatin1String("amortize"))
        mnuUtilAmortRun_Click();
    else if (key == QLatin1String("wizard")) {
        // With no wizard installed, a linked current plan opens its workbook directly; in every
        // other case showWizard runs, and it does nothing when no wizard is installed.
        if (!wizardReady() && core::session.planLinked && !core::session.currentPlan.isEmpty())
            openLinkedWorkbook();
        else
            showWizard();
    }
}

// ---------------------------------------------------------------------------------------------
// Opening files

int frmMain::openDoc(const QString &path, core::ReadOnly readOnly, bool maximize, bool allowSave)
{
    // Returns the opener's result; the workbook callers treat a returned value of the same kind as
    // a slot index.
    return core::services().openDocument(path, readOnly, maximize, allowSave);
}

void frmMain::openSheet(const QString &path, core::ReadOnly readOnly)
{
    core::services().openWorksheet(path, readOnly);
}

int frmMain::openWorkbook(const QString &path, core::ReadOnly readOnly)
{
    // Returns the worksheet slot the workbook landed in; callers check that it is above 0 and
    // inside sheetWindows before using it.
    return core::services().openWizardWorksheet(path, readOnly);
}

void frmMain::runEntry(const MenuEntry &e)
{
    // Folder 'L' means library material: it comes from docDir and is read-only. Any other
    // non-space folder reads from the current plan directory with editing allowed.
    const bool library = e.folder == 'L';
    const QString file = QString::fromUtf8(e.file);
    // Plain concatenation, so both directories must already end in a separator.
    const QString path = (library ? core::dirs.docDir : core::session.planDir) + file;
    const core::ReadOnly readOnly = library ? core::ReadOnly::Yes : core::ReadOnly::No;
    const QString ext = ucExtension(file);
    // Example: "GUIDE.doc" gives "DOC" and opens maximised as a document with saving off; anything
    // that is not RTF or DOC, including a name with no extension, goes to the worksheet opener.
    if (ext == QLatin1String("RTF") || ext == QLatin1String("DOC"))
        openDoc(path, readOnly, true, false);
    else
        openSheet(path, readOnly);
}

// ---------------------------------------------------------------------------------------------
// Start-up

bool frmMain::Form_Load()
{
    // 1. isWin9x is never true on this platform.
    core::options.isWin9x = false;
    // 2. Poll the external programs.
    tiTask->start(500);
    // 3. One copy per user: a second one brings the first forward and ends.
    m_single = new rt::SingleInstance(rt::SingleInstance::defaultKey(), this);
    // A false result means another copy was found and brought forward; the poll timer is stopped
    // before the caller ends this one.
    if (!m_single->tryRun()) {
        tiTask->stop();
        return false;
    }
    // Raised when a later launch finds this copy, which then restores and fronts itself.
    connect(m_single, &rt::SingleInstance::activationRequested, this, [this] {
        if (isMinimized())
            showNormal();
        show();
        raise();
        activateWindow();
    });
    // 4. The process-wide state; a failure ends the program.
    if (!core::initApp()) {
        tiTask->stop();
        return false;
    }
    // 5. No plan yet: nothing to save, no plan menus, no plan buttons.
    core::mnu(QStringLiteral("mnuFileSave"))->setEnabled(false);
    core::mnu(QStringLiteral("mnuFileSaveAs"))->setEnabled(false);
    core::mnu(QStringLiteral("mnuMain"))->setEnabled(false);
    core::mainShell().button(QStringLiteral("printplan"))->setEnabled(false);
    core::mainShell().button(QStringLiteral("wizard"))->setEnabled(false);
    // 6. The splash holds the program for its time. The event loop runs meanwhile, so that the
    // window manager maps it and it gets painted; being modal, it keeps input from any other
    // window. A click on it takes it away early.
    m_splash = new core::frmWelcome;
    // Closing the splash deletes it, and the QPointer m_splash then turns null by itself.
    m_splash->setAttribute(Qt::WA_DeleteOnClose);
    m_splash->setWindowModality(Qt::ApplicationModal);
    rt::centerForm(m_splash);
    m_splash->show();
    // The nested loop ends at whichever comes first: the timeout, or the splash being destroyed by
    // a click.
    if (splashMilliseconds > 0) {
        QEventLoop wait;
        QTimer::singleShot(splashMilliseconds, &wait, &QEventLoop::quit);
        connect(m_splash, &QObject::destroyed, &wait, &QEventLoop::quit);
        wait.exec();
    } else {
        QCoreApplication::processEvents();
    }
    // The splash may already be gone here, which is why the pointer is tested.
    if (m_splash)
        m_splash->hide();
    QCoreApplication::processEvents();
    // 7. The start screen runs once the event loop does.
    tiStart->start(1);
    return true;
}

void frmMain::closeSplash()
{
    if (m_splash) {
        // With WA_DeleteOnClose set, close() also frees the splash.
        m_splash->close();
        m_splash = nullptr;
    }
}

void frmMain::tiStart_Timer()
{
    // 1. One start per timer.
    tiStart->stop();
    // 2. Log in first unless the installation is single-user.
    if (!core::options.singleUserFlag.startsWith(QLatin1Char('Y')) && core::session.currentUser.isEmpty()) {
        auto *login = new frmLogin(this);
        login->showModal();
        delete login;
        // A cancelled login may have ended the program through Form_UnloadNow; nothing more may
        // run then.
        if (m_ended)
            return;
        setCursor(Qt::WaitCursor);
        core::mainShell().setCaption(frmLogin::userCaption());
    }
    // 3. The start-screen loop.
    auto showPage = [this](const QString &caption, const QString &page, bool close, bool exit) {
        // Runs the page modally and returns it after it closes, so the caller can read lastClicked
        // before deleting it.
        auto *s = new frmShowPicture(this);
        s->setWindowTitle(caption);
        s->setPicture(page, close, exit, true);
        unsetCursor();
        rt::execModal(s);
        return s;
    };
    for (;;) {
        frmShowPicture *s = showPage(QStringLiteral("Quorvin"), QStringLiteral("start1"), false, true);
        if (m_ended) {
            delete s;
            return;
        }
        const QString last = s->lastClicked;
        // Read before the delete because the New Plan dialog, run from the page, sets
        // planNameCancelled while the page is up.
        const bool cancelled = planNameCancelled;
        delete s;
        if (last == QLatin1String("open new") || last == QLatin1String("open existing")) {
            planNameCancelled = false;
            // A cancelled New Plan dialog returns to the start page instead of showing the next
            // page.
            if (cancelled)
                continue;
            setCursor(Qt::WaitCursor);
            delete showPage(QStringLiteral("New Plan"), QStringLiteral("newplan"), true, false);
            break;
        }
        if (last == QLatin1String("open last")) {
            setCursor(Qt::WaitCursor);
            delete showPage(QStringLiteral("Open Last Edited Plan"), QStringLiteral("lastedit"), true, false);
            break;
        }
        // "whats new" shows the start page again; any other button, or none, leaves the loop.
        if (last == QLatin1String("whats new"))
            continue;
        break;
    }
    // 4. The start screen is gone; the user works in the main window.
    unsetCursor();
}

// ---------------------------------------------------------------------------------------------
// External programs

void frmMain::tiTask_Timer()
{
    // The completion question is modal and the timer keeps ticking under it: one tick at a time.
    if (m_inTaskPoll)
        return;
    m_inTaskPoll = true;
    // Each pass takes the first task that is no longer running and removes it; the loop ends when
    // none has finished.
    for (;;) {
        core::CTask *task = nullptr;
        for (core::CTask *t : std::as_const(core::externalTasks)) {
            if (!t->isRunning()) {
                task = t;
                break;
            }
        }
        if (!task)
            break;
        const bool document = task->TaskType == core::CTask::DocumentTask;
        auto &slotTable = document ? core::docSlots : core::sheetSlots;
        const int id = task->ID;
        // Slot 0 and out-of-range IDs skip the slot work, but the task is still removed and
        // deleted below.
        if (id > 0 && id < slotTable.size()) {
            const QString file = slotTable[id].fileName;
            try {
                // Blank file names are not asked about, and neither are files already marked
                // complete.
                if (!file.trimmed().isEmpty() && !core::isFileComplete(rt::getFileName(file, true))) {
                    const QString q = document ? QStringLiteral("Do you wish to mark this document complete?")
                                               : QStringLiteral("Do you wish to mark this worksheet complete?");
                    if (rt::msgBox(q, rt::vbYesNo | rt::vbQuestion) == rt::vbYes)
                        core::toggleFileComplete(file);
                }
            } catch (const db::Error &e) {
                rt::reportError(e.number(), e.description(), QStringLiteral("tiTask_Timer"));
            }
            slotTable[id].isFree = core::SlotUse::Free;
            // The hidden window the opener gave the task is discarded, a worksheet's too; the
            // slot then holds no window.
            auto &windows = document ? core::docWindows : core::sheetWindows;
            // Only clears the window pointer while it is still the task's window; a slot reused in
            // the meantime is left alone.
            if (id < windows.size() && windows[id] == task->window)
                windows[id] = nullptr;
            if (task->window)
                task->window->deleteLater();
        }
        core::externalTasks.removeOne(task);
        delete task;
    }
    m_inTaskPoll = false;
}

// ---------------------------------------------------------------------------------------------
// Shut-down

void frmMain::closeEvent(QCloseEvent *event)
{
    // After the end every close is accepted at once, so Form_Unload's own close path cannot ask
    // again.
    if (m_ended) {
        event->accept();
        return;
    }
    // A spontaneous event came from the window system (the close box) and asks the quit question;
    // a close() call from code does not.
    if (Form_QueryUnload(event->spontaneous() ? UnloadMode::ControlMenu : UnloadMode::Code)) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

bool frmMain::unloadFromCode()
{
    // Returns true for "ended" and false when Form_QueryUnload cancelled.
    if (m_ended)
        return true;
    if (Form_QueryUnload(UnloadMode::Code))
        return false;
    Form_Unload();
    return true;
}

bool frmMain::closeByUser()
{
    if (m_ended)
        return true;
    if (Form_QueryUnload(UnloadMode::ControlMenu))
        return false;
    Form_Unload();
    return true;
}

bool frmMain::Form_QueryUnload(UnloadMode unloadMode)
{
    // 1. The user's close box asks first.
    if (unloadMode == UnloadMode::ControlMenu) {
        // Answering No cancels at once, before any window is asked to close.
        const int answer =
            rt::msgBox(QStringLiteral("Quitting Quorvin.") + core::crlf + QStringLiteral("Are You Sure?"),
                       rt::vbYesNo | rt::vbQuestion, core::programTitle());
        if (answer == rt::vbNo)
            return true;
    }
    // 2.-3. Every window closes with its own question, all asked before any closes: a Cancel
    // keeps the program running with every window. The hidden windows of external programs stay
    // with their tasks (step 7).
    QList<core::PlanWindow *> closing;
    // Slot 0 is skipped, and the loop stays inside both tables; slots a task holds are left to
    // tiTask_Timer.
    for (int s = 1; s < core::docSlots.size() && s < core::docWindows.size(); ++s)
        if (core::docSlots[s].isFree == core::SlotUse::InUse && !core::taskHoldsSlot(core::CTask::DocumentTask, s))
            closing << core::docWindows[s];
    for (int s = 1; s < core::sheetSlots.size() && s < core::sheetWindows.size(); ++s)
        if (core::sheetSlots[s].isFree == core::SlotUse::InUse && !core::taskHoldsSlot(core::CTask::WorksheetTask, s))
            closing << core::sheetWindows[s];
    // Any exception is swallowed; the slot check below decides whether the program keeps running.
    try {
        core::unloadWindows(closing);
    } catch (...) {
    }
    // 4. A window that stayed open keeps the program running.
    for (const core::CTask::Type type : {core::CTask::DocumentTask, core::CTask::WorksheetTask}) {
        const auto &table = type == core::CTask::DocumentTask ? core::docSlots : core::sheetSlots;
        for (int s = 1; s < table.size(); ++s)
            if (table[s].isFree == core::SlotUse::InUse && !core::taskHoldsSlot(type, s))
                return true;
    }
    // 5. The plan count for the settings file.
    qint16 plans = 0;
    // A failed count leaves 0, so the value is still written.
    try {
        plans = core::countAllPlans();
    } catch (const db::Error &) {
    }
    // Non-negative counts get a leading space: 3 becomes " 3", while -1 stays "-1".
    const QString value = plans >= 0 ? QStringLiteral(" ") + QString::number(plans) : QString::number(plans);
    // A failed write is reported but does not cancel the shut-down.
    if (!rt::writePrivateProfileString(core::ini::quorvinSection, core::ini::planCount, value, core::dirs.iniPath))
        rt::msgBox(QStringLiteral("Error:  Can't set planCount in ") + core::dirs.iniPath);
    // 6. Let the closed windows go.
    QCoreApplication::processEvents();
    // 7. External programs still running keep the program running.
    if (!core::externalTasks.isEmpty()) {
        rt::msgBox(QStringLiteral("There are still tasks running.  Please close all editors and spreadsheets."));
        return true;
    }
    return false;
}

void frmMain::Form_UnloadNow()
{
    if (!m_ended)
        Form_Unload();
}

void frmMain::Form_Unload()
{
    // The program ends here: nothing else is asked or saved.
    m_ended = true;
    tiTask->stop();
    tiStart->stop();
    closeSplash();
    rt::closeHelpViewer();
    hide();
    // The program's end is signalled here; programEnded leaves the event loop.
    emit programEnded();
}

// ---------------------------------------------------------------------------------------------
// File menu

void frmMain::mnuFileLogIn_Click()
{
    auto *login = new frmLogin(this);
    login->showModeless();
}

void frmMain::mnuFileNew_Click()
{
    // An open plan must close first; declining that close leaves everything as it was.
    if (!core::session.planDir.isEmpty() && !core::closePlan(core::CloseMode::ByUser))
        return;
    // -1 passes no preset plan type to the installed dialog.
    showNewPlanDialog(-1);
}

void frmMain::mnuFileOpen_Click()
{
    if (!core::session.planDir.isEmpty() && !core::closePlan(core::CloseMode::ByUser))
        return;
    // The mode is set before the shared plan list is shown; the same list is also used for
    // deleting plans.
    core::commands.planMode = core::PlanMode::OpenPlan;
    plans::showPlanList();
}

void frmMain::mnuSaveParts_Click()
{
    // The notice always appears, and the parts dialog opens after it whatever the answer.
    core::popupNotice(QStringLiteral("Save To ZIP Feature"),
                      QStringLiteral("This feature allows you to select parts of your plan to") +
                          QStringLiteral(" save into a zip file for distribution to interested parties.  The zip "
                                         "file contents cannot be reloaded") +
                          QStringLiteral(" into Quorvin.  In order to create a copy of a plan that can be reloaded "
                                         "into") +
                          QStringLiteral(" Quorvin, use the ") + QLatin1Char('"') + QStringLiteral("export") +
                          QLatin1Char('"') + QStringLiteral(" feature."),
                      false, QStringLiteral("OK"), QStringLiteral("No"), core::userSettings::zipdialog);
    showSaveParts(this);
}

void frmMain::mnuPrintPlan_Click()
{
    showPrintPlan(this);
}

void frmMain::mnuPrintNums_Click()
{
    showPrintNums(this);
}

void frmMain::mnuFileExportPlan_Click()
{
    exportPlan();
}

void frmMain::mnuFileImportPlan_Click()
{
    importPlan();
}

void frmMain::mnuFileClose_Click()
{
    if (!core::closePlan(core::CloseMode::ByUser))
        return;
    // Once the plan is closed, the start screen returns after 100 ms.
    tiStart->start(100);
}

void frmMain::mnuFileSave_Click()
{
    // Saves only windows that exist, are in use and are not Clean, in documents then worksheets;
    // slot 0 is skipped.
    for (int s = 1; s < core::docWindows.size() && s < core::docSlots.size(); ++s)
        if (core::docWindows[s] && core::docSlots[s].isFree == core::SlotUse::InUse &&
            core::docSlots[s].isDirty != core::SlotDirty::Clean)
            core::docWindows[s]->saveProc();
    for (int s = 1; s < core::sheetWindows.size() && s < core::sheetSlots.size(); ++s)
        if (core::sheetWindows[s] && core::sheetSlots[s].isFree == core::SlotUse::InUse &&
            core::sheetSlots[s].isDirty != core::SlotDirty::Clean)
            core::sheetWindows[s]->saveProc();
}

void frmMain::mnuFileSaveAs_Click()
{
    core::commands.planMode = core::PlanMode::SavePlanAs;
    plans::showSavePlanAsDialog();
}

void frmMain::mnuFileImport_Click()
{
    plans::showImportFiles();
}

void frmMain::mnuFileRestore_Click()
{
    core::commands.planMode = core::PlanMode::RestoreFromBackup;
    plans::showPlanFileList();
}

void frmMain::mnuFileDelPlan_Click()
{
    core::commands.planMode = core::PlanMode::DeletePlan;
    plans::showPlanList();
}

void frmMain::mnuFileDeletePlanFile_Click()
{
    core::commands.planMode = core::PlanMode::DeletePlanFile;
    plans::showPlanFileList();
}

void frmMain::mnuFileMasterEdit_Click()
{
    // While the flag is NotShown, only the master plan's description appears and no plan is closed
    // or opened.
    if (core::commands.masterEditFlag == core::MasterEditFlag::NotShown) {
        plans::showMasterPlan();
        return;
    }
    if (!core::session.planDir.isEmpty() && !core::closePlan(core::CloseMode::ByUser))
        return;
    core::openPlan(core::dirs.masterPlanDir);
}

void frmMain::mnuFileMasterAbout_Click()
{
    plans::showMasterPlan();
}

void frmMain::mnuFileRecent_Click(int index)
{
    // Recent names can carry trailing spaces; they are cut so the plan directory path matches.
    QString name = core::recentPlanName(core::mnu(QStringLiteral("mnuFileRecent"), index));
    while (name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    if (!core::session.currentPlan.isEmpty() && !core::closePlan(core::CloseMode::ByUser))
        return;
    // The path is built as planRoot, then the user, then the plan name, ending in "/".
    core::openPlan(core::dirs.planRoot + core::session.currentUser + QLatin1Char('/') + name + QLatin1Char('/'));
}

void frmMain::mnuFileExit_Click()
{
    unloadFromCode();
}

// ---------------------------------------------------------------------------------------------
// Utilities, reference material, help

void frmMain::mnuUtilEditor_Click()
{
    // A single-space path opens the editor with no file, maximised and with saving allowed.
    openDoc(QStringLiteral(" "), core::ReadOnly::No, true, true);
}

void frmMain::mnuUtilSpread_Click()
{
    openSheet(QStringLiteral(" "), core::ReadOnly::No);
}

void frmMain::mnuUtilAmortRun_Click()
{
    const QString program = core::dirs.mainDir + QStringLiteral("/amort");
    // The program is started and left alone; a missing one is said so rather than ignored.
    if (rt::startProgram(program, {}) == 0)
        rt::msgBox(QStringLiteral("The amortization utility ") + program + QStringLiteral(" could not be started."),
                   rt::vbExclamation);
}

void frmMain::mnuUtilOptions_Click()
{
    frmAppOptions::showOptions(this);
}

void frmMain::mnuUtilCompile_Click()
{
    editor::compileTextPortion();
}

void frmMain::mnuUtilRecreate_Click()
{
    try {
        // With no plans there is nothing to recreate, and the method returns without asking.
        if (core::countUserPlans() <= 0)
            return;
        // vbDefaultButton2 makes No the default, so a stray Enter does not rebuild the table.
        const int answer = rt::msgBox(
            QStringLiteral("Recreating the database will replace any existing information about your Business Plan "
                           "files.") +
                core::crlf + core::crlf + QStringLiteral("Do you want to proceed?"),
            rt::vbYesNo | rt::vbCritical | rt::vbDefaultButton2, QStringLiteral("Recreate Database"));
        if (answer == rt::vbYes)
            core::rebuildPlanTable();
    } catch (const db::Error &e) {
        rt::reportError(e.number(), e.description(), QStringLiteral("mnuUtilRecreate_Click"));
    }
}

void frmMain::mnuChecklist_Click()
{
    // The splash is taken away first so it does not cover the window that opens next.
    closeSplash();
    frmChecklist2::instance()->showModeless();
}

void frmMain::mnuResearch_Click()
{
    closeSplash();
    openDoc(core::dirs.docDir + QStringLiteral("RESOURCE.RTF"), core::ReadOnly::Yes, true, false);
}

void frmMain::mnuGlossary_Click()
{
    closeSplash();
    openDoc(core::dirs.docDir + QStringLiteral("GLOSSARY.RTF"), core::ReadOnly::Yes, true, false);
}

void frmMain::mnuHelpHelp_Click()
{
    if (!rt::showHelp(QString::fromLatin1(helpContents)))
        rt::msgBox(QStringLiteral("The help pages cannot be found."), rt::vbExclamation, QStringLiteral("Help Error"));
}

void frmMain::mnuHelpAbout_Click()
{
    core::frmAbout::showModal(this);
}

// ---------------------------------------------------------------------------------------------
// The linked financial workbook

QString frmMain::linkedWorkbookName() const
{
    // New-business plans use LINKED.VTS; existing-business plans use LINKED-E.VTS.
    return core::session.planNewBiz ? QStringLiteral("LINKED.VTS") : QStringLiteral("LINKED-E.VTS");
}

void frmMain::mnuFDWIntro_Click()
{
    openDoc(core::dirs.docDir + (core::session.planNewBiz ? QStringLiteral("Intro FDocs New Biz.rtf")
                                                          : QStringLiteral("Intro FDocs Existing Biz.rtf")),
            core::ReadOnly::Yes, true, false);
}

void frmMain::mnuFDWInst_Click()
{
    openDoc(core::dirs.docDir + (core::session.planNewBiz ? QStringLiteral("Linked SS Instructions NBus.doc")
                                                          : QStringLiteral("Linked SS Instructions EBus.doc")),
            core::ReadOnly::YesWithoutGridLines, true, false);
}

void frmMain::mnuFDWExample_Click()
{
    const int slot =
        openWorkbook(core::dirs.docDir + (core::session.planNewBiz ? QStringLiteral("Tamsel New Example.VTS")
                                                                   : QStringLiteral("Vantry-Exist Example.VTS")),
                     core::ReadOnly::Yes);
    // The slot is checked before use, since the open may fail or land outside sheetWindows.
    if (slot > 0 && slot < core::sheetWindows.size() && core::sheetWindows[slot]) {
        QWidget *w = core::sheetWindows[slot];
        w->move(0, w->y());
        w->setWindowState(w->windowState() | Qt::WindowMaximized);
    }
}

void frmMain::openLinkedWorkbook()
{
    // Cleared before opening, so mnuFDWwiz_Click goes to the wizard next time unless it is set
    // again.
    crashreload = false;
    const int slot = openWorkbook(core::session.planDir + linkedWorkbookName(), core::ReadOnly::No);
    if (slot > 0 && slot < core::sheetWindows.size() && core::sheetWindows[slot]) {
        core::PlanWindow *w = core::sheetWindows[slot];
        w->move(0, 0);
        w->setWindowState(w->windowState() | Qt::WindowMaximized);
        w->checklastsheet = true;
    }
}

void frmMain::mnuFDWedit_Click()
{
    const QString path = core::session.planDir + linkedWorkbookName();
    // Without the wizard the workbook opens as it is (a missing one as a copy of its template).
    if (!wizardReady()) {
        openLinkedWorkbook();
        return;
    }
    // A workbook that is missing, or still fresh, goes to the wizard; a worked-on one opens
    // directly.
    if (!rt::fileExists(rt::resolveCase(path)) || wizard::workbookIsFresh(path)) {
        showWizard();
        return;
    }
    openLinkedWorkbook();
}

void frmMain::mnuFDWwiz_Click()
{
    // After crashreload is set, the wizard command reopens the workbook instead of starting the
    // wizard.
    if (!crashreload && wizardReady()) {
        showWizard();
        return;
    }
    openLinkedWorkbook();
}

bool frmMain::wizardReady() const
{
    // True only when a wizard function has been installed in the services.
    return bool(core::services().showWizard);
}

void frmMain::showWizard()
{
    if (core::services().showWizard)
        core::services().showWizard(this);
}

} // namespace mainwindow
