/*
 * Moves the main window between its plan states and opens and closes plans. menuStateTable gives
 * each menu action a code for each of four states, and apply walks one column of it.
 * resetMainWindow is the common ground of every close, and noPlansMenus and loginMenus build on
 * it. openPlan takes the plan's shared lock, fills the session's plan fields, menus and buttons,
 * refreshes the checklist data and emits planOpened. closePlan unloads the plan's windows and ends
 * in resetMainWindow, which emits planClosed and releases the lock.
 */
#include "planstate.h"

#include "backups.h"
#include "checklist.h"
#include "globals.h"
#include "mainshell.h"
#include "plancopy.h"
#include "planevents.h"
#include "planfiles.h"
#include "platform/db/recordset.h"
#include "platform/runtime/lockfile.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/prompts.h"
#include "recent.h"
#include "slots.h"

#include <QDir>
#include <QSet>

#include <QAction>
#include <QMainWindow>

namespace core {

// Codes: E enables, D disables, V enables and shows, X disables and hides, and H hides. '-' and
// 'S' leave the action as it is; for the 'S' entries openPlan decides from the plan's files
// further down. The four mnuFileRecent rows are the recent entries 0 to 3.
const MenuStateRow menuStateTable[] = {
    // control                 idx  open reset login noPlans
    {"mnuFileOpen", 0, 'V', '-', 'E', 'D'},       {"mnuFileClose", 0, 'V', 'D', 'D', 'D'},
    {"mnuFileSave", 0, 'E', 'D', 'D', 'D'},       {"mnuFileSaveAs", 0, 'E', 'D', 'D', 'D'},
    {"mnuFileImport", 0, 'E', 'D', '-', 'D'},     {"mnuFileExportPlan", 0, 'E', 'D', '-', 'D'},
    {"mnuFileImportPlan", 0, 'E', '-', '-', '-'}, {"mnuPrintPlan", 0, 'E', 'D', 'D', 'D'},
    {"mnuSaveParts", 0, 'E', 'D', 'D', 'D'},      {"mnuFileDeletePlanFile", 0, 'S', 'D', '-', 'D'},
    {"mnuFileRestore", 0, 'S', '-', 'D', '-'},    {"mnuFileDelPlan", 0, '-', '-', '-', 'D'},
    {"mnuFileSepRecent", 0, '-', '-', '-', 'H'},  {"mnuFileRecent", 0, '-', '-', '-', 'X'},
    {"mnuFileRecent", 1, '-', '-', '-', 'X'},     {"mnuFileRecent", 2, '-', '-', '-', 'X'},
    {"mnuFileRecent", 3, '-', '-', '-', 'X'},     {"mnuUtilCompile", 0, 'E', 'D', '-', 'D'},
    {"mnuChecklist", 0, 'E', 'D', '-', 'D'},      {"mnuMain", 0, 'E', 'D', '-', 'D'},
    {"mnuUtilFin", 0, 'E', 'D', '-', 'D'},
};
// The size comes from the array itself, so adding a row needs no other change.
const int menuStateTableSize = int(sizeof(menuStateTable) / sizeof(menuStateTable[0]));

namespace {

enum Column { OpenPlanColumn, ResetColumn, LoginColumn, NoPlansColumn };

void apply(Column column)
{
    for (int i = 0; i < menuStateTableSize; ++i) {
        const MenuStateRow &row = menuStateTable[i];
        const char op = column == OpenPlanColumn ? row.openPlan
                        : column == ResetColumn  ? row.resetMainWindow
                        : column == LoginColumn  ? row.loginMenusWithPlans
                                                 : row.noPlansMenus;
        QAction *a = mnu(QString::fromLatin1(row.control), row.index);
        switch (op) {
        case 'E':
            a->setEnabled(true);
            break;
        case 'D':
            a->setEnabled(false);
            break;
        case 'V':
            a->setEnabled(true);
            a->setVisible(true);
            break;
        case 'X':
            a->setEnabled(false);
            a->setVisible(false);
            break;
        case 'H':
            a->setVisible(false);
            break;
        default:
            break;
        }
    }
}

} // namespace

void applyOpenPlanMenus()
{
    apply(OpenPlanColumn);
}

void resetMainWindow()
{
    // planClosed goes out before the session fields are cleared, so listeners still see the
    // closing plan's name and folder.
    emit PlanEvents::instance().planClosed();
    // The lock key is the cleaned folder path, the same one openPlan took.
    if (!session.planDir.isEmpty())
        rt::releaseSharedLock(QDir::cleanPath(session.planDir));
    session.currentPlan.clear();
    session.planDir.clear();
    commands.planMode = PlanMode::None;
    // Clearing closingByProgram here also ends the program-driven close that closePlan started.
    commands.closingByProgram = false;
    mainShell().setCaption(programTitle());
    apply(ResetColumn);
    mainShell().button(QStringLiteral("printplan"))->setEnabled(false);
    mainShell().button(QStringLiteral("wizard"))->setEnabled(false);
}

void noPlansMenus()
{
    // The reset column runs first and the no-plans column adds to it. For example, mnuFileClose
    // stays disabled, and the recent entries, untouched by the reset, are disabled and hidden.
    resetMainWindow();
    apply(NoPlansColumn);
}

void loginMenus()
{
    if (countUserPlans() == 0) {
        noPlansMenus();
        return;
    }
    apply(LoginColumn);
}

bool dirExists(const QString &parent, const QString &name)
{
    // A separator is added when missing, so "…/u" and "…/u/" list the same folder.
    QString p = parent;
    if (!p.endsWith(QLatin1Char('/')) && !p.endsWith(QLatin1Char('\\')))
        p += QLatin1Char('/');
    const auto entries = QDir(p).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // The match is exact and case-sensitive against the listing, so "bakery" does not find
    // "Bakery"; files as well as folders count.
    return entries.contains(name, Qt::CaseSensitive);
}

bool planExists(const QString &name)
{
    return dirExists(dirs.planRoot + session.currentUser + QLatin1Char('/'), name);
}

QString planFromPath(const QString &path)
{
    if (path.trimmed().isEmpty())
        return QString();
    // Example: "…/u/Bakery/COVER.RTF" gives the name "Bakery". It must exist under the current
    // user's plan root and the file must pass the InPlan test, or the result is empty.
    QString d = rt::parentDir(path);
    d.chop(1);
    const QString name = rt::getFileName(d, true);
    if (name.isEmpty())
        return QString();
    return planExists(name) && isaPlanFile(path, PlanFileTest::InPlan) ? name : QString();
}

namespace {
void reportOpenPlan(const db::Error &e)
{
    rt::msgBox(QStringLiteral("an error ") + QString::number(e.number()) + QStringLiteral(" (") + e.description() +
               QStringLiteral(") occurred in openPlan"));
}

// testDir supplies the folder that the InPlan test sees, so files in a backup folder can be judged
// as files of the plan.
bool anyPlanFileIn(const QString &dir, const QString &testDir)
{
    const auto files = QDir(dir).entryList(QDir::Files, QDir::Unsorted);
    for (const QString &f : files)
        if (isaPlanFile(testDir + f, PlanFileTest::InPlan))
            return true;
    return false;
}

// Another copy of the program (here or on another computer) that has the plan open may write into
// it meanwhile: the user hears who, where and since when, once for each such holder in this run.
void tellWhoElseHasThePlan(const QString &folder)
{
    rt::LockOwner owner;
    const QString text = planInUseBy(folder, &owner);
    if (text.isEmpty())
        return;
    // told lasts for the whole run. Its key joins folder, host, pid and lock time, so a new holder
    // of the same plan is told about again.
    static QSet<QString> told;
    const QString key = QDir::cleanPath(folder) + QLatin1Char('\n') + owner.host + QLatin1Char('\n') +
                        QString::number(owner.pid) + QLatin1Char('\n') + owner.time;
    if (told.contains(key))
        return;
    told.insert(key);
    rt::msgBox(text + crlf + crlf +
                   QStringLiteral("It opens here as well; a file that one of you is editing opens read-only for "
                                  "the other."),
               rt::vbInformation, QStringLiteral("Plan In Use"));
}
} // namespace

void openPlan(const QString &dir)
{
    // dir ends in a separator: "…/u/Bakery/" becomes "…/u/Bakery", giving the plan "Bakery" and
    // the parent "…/u/".
    QString s = dir;
    s.chop(1);
    const QString plan = rt::getFileName(s, true);
    const QString parent = rt::parentDir(s);
    if (!isSafeFolderName(plan) || !dirExists(parent, plan)) {
        // A recent entry whose folder is gone or whose name is not a plain folder name is dropped
        // from the list.
        removeRecentPlan(plan);
        rt::msgBox(QStringLiteral("Error in openPlan():  the directory for plan '") + plan +
                   QStringLiteral("' does not exist."));
        return;
    }
    mnu(QStringLiteral("mnuPrintPlan"))->setEnabled(true);
    mnu(QStringLiteral("mnuSaveParts"))->setEnabled(true);
    // The plan is marked open here, so that another copy of the program neither deletes it nor
    // replaces it meanwhile; the plan open before lets go of its mark.
    if (!session.planDir.isEmpty() && QDir::cleanPath(session.planDir) != QDir::cleanPath(s))
        rt::releaseSharedLock(QDir::cleanPath(session.planDir));
    rt::setLockUserName(session.currentUser);
    rt::takeSharedLock(QDir::cleanPath(s));
    session.currentPlan = plan;
    mainShell().setCaption(programTitle() + QStringLiteral(" - ") + plan);
    QString collapsed = dir;
    rt::collapseBackslashes(collapsed);
    session.planDir = collapsed;
    session.planBackupDir = planBackupDirOf(collapsed);
    applyOpenPlanMenus();
    for (const QString &key : mainShell().buttonKeys())
        mainShell().button(key)->setEnabled(true);
    // The flag is cleared before updateRecentList, so only a deletion chosen during this call
    // stops the open.
    commands.recentPlanFoldersDeleted = false;
    updateRecentList(RecentKind::Plans, plan);
    if (commands.recentPlanFoldersDeleted) {
        // The user chose to delete this plan's folders: there is nothing left to open.
        commands.recentPlanFoldersDeleted = false;
        resetMainWindow();
        return;
    }
    try {
        mnu(QStringLiteral("mnuFileDeletePlanFile"))->setEnabled(anyPlanFileIn(session.planDir, session.planDir));
        mnu(QStringLiteral("mnuFileRestore"))
            ->setEnabled(anyPlanFileIn(session.planBackupDir, session.planDir + plan + QLatin1Char('/')));
        initChecklistDates();
        // planOpened goes out after the session fields and menus are set and before
        // updateChecklist, as its listeners expect.
        emit PlanEvents::instance().planOpened(plan);
        updateChecklist();
        checkBuiltMenus();
        auto rs = db::Recordset::select(database(), QStringLiteral("plan"),
                                        QStringLiteral("username_tx = ? and plan_tx = ?"), {session.currentUser, plan});
        // Without a plan row, planLinked and planNewBiz keep the values they had.
        if (!rs.isEmpty()) {
            session.planLinked = rs.field(QStringLiteral("linked")).toBool();
            session.planNewBiz = rs.field(QStringLiteral("newbiz")).toBool();
        }
    } catch (const db::Error &e) {
        // A plan that could not be opened completely is not left half-open.
        reportOpenPlan(e);
        resetMainWindow();
        return;
    }
    // A linked plan shows mnuLinkedSS and mnuUtilFin and hides the spreadsheet and mnuFsa entries;
    // an unlinked plan does the opposite and also shows mnuFin.
    if (session.planLinked) {
        mnu(QStringLiteral("mnuLinkedSS"))->setVisible(true);
        mnu(QStringLiteral("mnuFinSpread"), 0)->setVisible(false);
        mnu(QStringLiteral("mnuFsa"))->setVisible(false);
        mnu(QStringLiteral("mnuUtilFin"))->setVisible(true);
    } else {
        mnu(QStringLiteral("mnuLinkedSS"))->setVisible(false);
        mnu(QStringLiteral("mnuFin"))->setVisible(true);
        mnu(QStringLiteral("mnuFinSpread"), 0)->setVisible(true);
        mnu(QStringLiteral("mnuFsa"))->setVisible(true);
        mnu(QStringLiteral("mnuUtilFin"))->setVisible(false);
    }
    // This runs last, so the message appears over a plan that is already fully open.
    tellWhoElseHasThePlan(s);
}

bool closePlan(CloseMode mode)
{
    // ByUser collects document windows that hold text and worksheet windows that hold a name, and
    // hands them to unloadWindows in one go.
    if (mode == CloseMode::ByUser) {
        QList<PlanWindow *> closing;
        for (int s = 1; s < docWindows.size(); ++s) {
            PlanWindow *w = docWindows[s];
            if (w && w->isLoaded() && !w->text().isEmpty())
                closing << w;
        }
        for (int s = 1; s < sheetWindows.size(); ++s) {
            PlanWindow *w = sheetWindows[s];
            if (w && w->isLoaded() && !w->txtName->text().isEmpty())
                closing << w;
        }
        // A Cancel keeps the plan open with every window, changed ones included.
        if (!unloadWindows(closing))
            return false;
    } else {
        // closingByProgram stays set through the unloads; resetMainWindow below clears it.
        commands.closingByProgram = true;
        for (int s = 1; s < docWindows.size(); ++s) {
            PlanWindow *w = docWindows[s];
            if (!w || !w->isLoaded())
                continue;
            const QString path = w->txtName->text();
            // Only windows holding files of a plan are unloaded; document windows say so first.
            // Any other window stays open.
            if (!path.trimmed().isEmpty() && isaPlanFile(path, PlanFileTest::InPlan)) {
                rt::msgBox(path + QStringLiteral(" is a plan file!"));
                w->unload(true);
            }
        }
        for (int s = 1; s < sheetWindows.size(); ++s) {
            PlanWindow *w = sheetWindows[s];
            if (!w || !w->isLoaded())
                continue;
            const QString path = w->txtName->text();
            if (!path.trimmed().isEmpty() && isaPlanFile(path, PlanFileTest::InPlan))
                w->unload(true);
        }
    }
    // On both paths the windows are handled first, and then the main window is reset and the
    // plan's lock released.
    preloadWindows();
    resetMainWindow();
    return true;
}

} // namespace core
