/*
 * Deletes, copies and imports plans and plan files, keeping the folders on disk, the lock marks of
 * other program copies and the database rows in step. The name checks guard every name that is
 * joined to a plan path. filesInUseBy and planInUseBy ask the lock layer whether another process
 * holds the folder or one of its files, and deletePlan refuses when either answers. deletePlan
 * removes the folders first and drops the margin, checklist, plan and recent-plan rows only after
 * both folders are gone, all in one transaction. It sets commands.planMode back to None on every
 * way out.
 */
#include "plancopy.h"

#include "backups.h"
#include "checklist.h"
#include "ctask.h"
#include "globals.h"
#include "margins.h"
#include "planfiles.h"
#include "planstate.h"
#include "platform/db/recordset.h"
#include "platform/runtime/filecopy.h"
#include "platform/runtime/lockfile.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/prompts.h"
#include "recent.h"
#include "slots.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace core {

// Rejects a blank name, "." and "..", and any name holding a slash, a backslash or a character
// below code 32. For example "a/b" fails at the slash and "  " fails the trim test; every other
// character passes this check.
bool isSafeFolderName(const QString &name)
{
    if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QChar(0) || c.unicode() < 32)
            return false;
    return true;
}

bool isSafeUserName(const QString &name)
{
    // The comparison ignores case, so "master" and "Master" are refused as well.
    return isSafeFolderName(name) && name.compare(QLatin1String("MASTER"), Qt::CaseInsensitive) != 0;
}

QString filesInUseBy(const QString &planDir)
{
    // A blank path or one that is not a directory gives an empty answer, so a plan folder that is
    // already missing never blocks a delete.
    if (planDir.trimmed().isEmpty() || !QFileInfo(planDir).isDir())
        return QString();
    const QList<rt::HeldFile> held = rt::filesHeldByOthers(planDir);
    if (held.isEmpty()) {
        // No file of it is open elsewhere, but the plan itself may be: its next save would bring
        // its folder back.
        return planInUseBy(planDir);
    }
    // Only the first held file and its owner are named and the rest are counted. With three held
    // files the text ends "(and 2 more files).", and with two it ends "(and 1 more file).".
    QString text = held.first().fileName + QStringLiteral(" is being edited by ") + held.first().owner.describe();
    if (held.size() > 1)
        text += QStringLiteral(" (and ") + QString::number(held.size() - 1) +
                (held.size() == 2 ? QStringLiteral(" more file)") : QStringLiteral(" more files)"));
    return text + QStringLiteral(".");
}

QString planInUseBy(const QString &planDir, rt::LockOwner *owner)
{
    if (planDir.trimmed().isEmpty() || !QFileInfo(planDir).isDir())
        return QString();
    // The cleaned path is the same key that openPlan and resetMainWindow lock and release, so
    // "…/Bakery/" and "…/Bakery" find the same holders.
    const QString folder = QDir::cleanPath(planDir);
    const QList<rt::LockOwner> users = rt::otherSharedHolders(folder);
    if (users.isEmpty())
        return QString();
    // With several holders only the first is reported and copied out; *owner is left untouched
    // when no other holder exists.
    if (owner)
        *owner = users.first();
    return rt::getFileName(folder, true) + QStringLiteral(" is being edited by ") + users.first().describe() +
           QStringLiteral(".");
}

bool deleteFolder(const QString &path)
{
    // An empty path is refused, because QDir("") would stand for the current directory; a folder
    // that does not exist counts as already deleted.
    if (path.trimmed().isEmpty())
        return false;
    QDir dir(path);
    if (!dir.exists())
        return true;
    // Read-only files go too.
    const auto entries =
        QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // Each direct entry that is not a symlink gets the owner-write bit before the recursive
    // removal, so read-only files do not stop it. Symlinks are skipped, so the permissions of what
    // they point to stay unchanged.
    for (const QFileInfo &fi : entries)
        if (!fi.isSymLink())
            QFile::setPermissions(fi.absoluteFilePath(), fi.permissions() | QFileDevice::WriteOwner);
    // removeRecursively deletes what it can and returns false if anything stayed behind.
    return dir.removeRecursively();
}

void removeImportLeftovers(const QString &userPlanDir, bool allUsers)
{
    if (allUsers) {
        // Each subfolder of the plan root is taken as one user's folder and tidied in the
        // single-user form, with the trailing slash that form expects. Symlinked folders are
        // skipped.
        const auto users = QDir(userPlanDir).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
        for (const QFileInfo &user : users)
            removeImportLeftovers(user.absoluteFilePath() + QLatin1Char('/'));
        return;
    }
    const QLatin1String staged(".import-"), replaced(".replaced-");
    // Hidden is needed because both prefixes start with a dot. The name filters pass only the two
    // kinds of leftover, and only folders that are not symlinks.
    const auto entries = QDir(userPlanDir)
                             .entryInfoList({QStringLiteral(".import-*"), QStringLiteral(".replaced-*")},
                                            QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo &fi : entries) {
        const QString name = fi.fileName();
        // A staged import that never finished has nothing to restore, so it is simply removed.
        if (name.startsWith(staged)) {
            deleteFolder(fi.absoluteFilePath());
            continue;
        }
        // ".replaced-<plan>-XXXXXX": the plan's name lies between the prefix and the last dash.
        const qsizetype dash = name.lastIndexOf(QLatin1Char('-'));
        // Example: for ".replaced-Bakery-a1B2c3" the prefix is 10 long and the last dash is at 16,
        // so plan = mid(10, 6) = "Bakery". A plan name with its own dashes still works. With no
        // dash after the prefix, plan stays empty and the leftover is deleted.
        const QString plan = dash > replaced.size() ? name.mid(replaced.size(), dash - replaced.size()) : QString();
        const QString planDir = userPlanDir + plan;
        // The old plan goes back only when its name is a plain folder name and nothing, not even a
        // dangling symlink, occupies its place. Otherwise, or if the rename fails, the moved-aside
        // copy is deleted.
        if (isSafeFolderName(plan) && !QFileInfo(planDir).exists() && !QFileInfo(planDir).isSymLink() &&
            QDir().rename(fi.absoluteFilePath(), planDir))
            continue;
        deleteFolder(fi.absoluteFilePath());
    }
}

void deletePlan(const QString &plan, bool quiet)
{
    // A name that is empty or names another folder would reach the whole plan tree.
    if (!isSafeFolderName(plan)) {
        rt::msgBox(QStringLiteral("\"") + plan + QStringLiteral("\" is not a plan name."), rt::vbExclamation,
                   QStringLiteral("Delete Plan"));
        commands.planMode = PlanMode::None;
        return;
    }
    const QString planPath = dirs.planRoot + session.currentUser + QLatin1Char('/') + plan;
    const QString backupPath = dirs.backupRoot + session.currentUser + QLatin1Char('/') + plan;
    // A plan that another copy of the program is working on stays: its next save would find it gone.
    if (const QString inUse = filesInUseBy(planPath); !inUse.isEmpty()) {
        rt::msgBox(QStringLiteral("Business Plan ") + plan + QStringLiteral(" cannot be deleted now: ") + inUse,
                   rt::vbExclamation, QStringLiteral("Delete Plan"));
        commands.planMode = PlanMode::None;
        return;
    }
    // quiet skips both the confirmation and the closing messages; the name and in-use checks still
    // run.
    if (!quiet) {
        const int answer = rt::msgBox(
            QStringLiteral("Deleted Business Plans cannot be recovered.") + crlf + crlf +
                QStringLiteral("Are you sure you want to delete Business Plan ") + plan + QStringLiteral("?"),
            rt::vbYesNo | rt::vbExclamation | rt::vbDefaultButton2, QStringLiteral("Delete Plan"));
        // vbDefaultButton2 makes No the default, and any answer but Yes leaves the plan untouched.
        if (answer != rt::vbYes) {
            commands.planMode = PlanMode::None;
            return;
        }
    }
    // The open plan is closed first, so its windows let go of their files and resetMainWindow
    // releases its shared lock before the folders are removed.
    if (plan == session.currentPlan)
        closePlan(CloseMode::ByProgram);
    // Both folders are attempted even when the first fails, so the message can name the one that
    // remains: the plan folder if it failed, else the backup folder.
    const bool planGone = deleteFolder(planPath);
    const bool backupGone = deleteFolder(backupPath);
    if (!planGone || !backupGone) {
        // The rows stay with what is left on disk, so nothing is half-forgotten.
        rt::msgBox(QStringLiteral("Business Plan ") + plan + QStringLiteral(" could not be deleted completely.") +
                       crlf + QStringLiteral("Please check ") + (planGone ? backupPath : planPath) +
                       QStringLiteral(" and try again."),
                   rt::vbExclamation, QStringLiteral("Delete Plan"));
        commands.planMode = PlanMode::None;
        return;
    }
    auto &d = database();
    try {
        // All row deletions and the renumbering below commit together at the end of this block.
        db::Transaction t(d);
        // Margin rows carry the path as their writer spelt it: lower-cased by the page setup, as
        // given by an import. The comparison is made here, since the database folds the case of
        // ASCII letters only.
        const QString folder = planPath.toLower();
        // Both sides are lower-cased and backslashes become slashes. For example, a stored
        // "…\Bakery\COVER.RTF" becomes "…/bakery/cover.rtf" and matches the folder "…/bakery". The
        // added "/" keeps "…/bakery2/x" out, so plans sharing a prefix stay apart.
        const auto inPlan = [&folder](QString path) {
            path = path.toLower().replace(QLatin1Char('\\'), QLatin1Char('/'));
            return path == folder || path.startsWith(folder + QLatin1Char('/'));
        };
        for (const QVariantList &row : d.rows(
                 QStringLiteral("select rowid, filename_tx from margin where username_tx = ?"), {session.currentUser}))
            if (inPlan(row.value(1).toString()))
                d.exec(QStringLiteral("delete from margin where rowid = ?"), {row.value(0)});
        d.exec(QStringLiteral("delete from checklist where username_tx = ? and plan_tx = ?"),
               {session.currentUser, plan});
        d.exec(QStringLiteral("delete from plan where username_tx = ? and plan_tx = ?"), {session.currentUser, plan});
        // In recentplan the filename_tx column holds the plan name.
        d.exec(QStringLiteral("delete from recentplan where username_tx = ? and filename_tx = ?"),
               {session.currentUser, plan});
        // Close the gap the plan left in the recent plans.
        auto rs = db::Recordset::select(d, QStringLiteral("recentplan"), QStringLiteral("username_tx = ?"),
                                        {session.currentUser}, QStringLiteral("seq_nb"));
        // n counts from 1 alongside r over the rows sorted by seq_nb. For example, numbers 1, 2, 4
        // left after removing 3 become 1, 2, 3; only rows whose number differs are rewritten.
        int n = 1;
        for (int r = 0; r < rs.recordCount(); ++r, ++n) {
            r == 0 ? rs.moveFirst() : rs.moveNext();
            if (rs.field(QStringLiteral("seq_nb")).toInt() != n) {
                rs.edit();
                rs.setField(QStringLiteral("seq_nb"), n);
                rs.update();
            }
        }
        t.commit();
    } catch (const db::Error &e) {
        rt::reportError(e.number(), e.description(), QStringLiteral("deletePlan"));
        commands.planMode = PlanMode::None;
        return;
    }
    // The recent-plan list is changed only after the rows are committed.
    removeRecentPlan(plan);
    if (!quiet) {
        rt::msgBox(QStringLiteral("Business Plan ") + plan + QStringLiteral(" has been deleted."));
        // With no plans left for the user, the menus drop to the no-plans state.
        if (countUserPlans() == 0)
            noPlansMenus();
    }
    commands.planMode = PlanMode::None;
}

void deletePlanFile(const QString &path, bool quiet)
{
    // The extension test ignores case, so ".rtf" and ".RTF" both look among the document windows;
    // any other extension looks among the worksheet windows.
    const bool rtf = rt::getExtension(path).toUpper() == QLatin1String("RTF");
    const int slot = rtf ? DocIndex(path) : sheetIndex(path);
    // The hidden window of an external program's slot stays with its task.
    if (slot > 0 && !taskHoldsSlot(rtf ? CTask::DocumentTask : CTask::WorksheetTask, slot)) {
        PlanWindow *w = rtf ? docWindows[slot] : sheetWindows[slot];
        if (w) {
            // The flag follows quiet only for this one unload and is cleared right after, so later
            // closes do not inherit it.
            commands.closingByProgram = quiet;
            w->unload(false);
            commands.closingByProgram = false;
        }
    }
    preloadWindows();
    // Only files the installation lists as section files have a checklist row. For any other file
    // the function stops here, after closing its window.
    if (!isaPlanFile(path, PlanFileTest::Listed))
        return;
    const QString name = rt::getFileName(path, true);
    // Example: "…/Bakery/COVER.RTF" gives "…/Bakery/", which loses its trailing separator and
    // yields the plan "Bakery".
    QString dir = rt::parentDir(path);
    dir.chop(1);
    const QString plan = rt::getFileName(dir, true);
    auto rs = db::Recordset::select(database(), QStringLiteral("checklist"),
                                    QStringLiteral("username_tx = ? and plan_tx = ? and filename_tx = ?"),
                                    {session.currentUser, plan, name});
    // The checklist row goes if there is one; this function does not delete the file at the path
    // itself.
    if (!rs.isEmpty())
        rs.deleteRow();
    // The scratch copy of the file goes with it.
    const QString temp = tempCopyFor(path);
    if (rt::fileExists(temp))
        QFile::remove(temp);
}

void savePlanAs(const QString &newDir)
{
    // Collects the names of files that a window has already put in the new folder, so the disk
    // copy below does not overwrite them with the older saved version.
    QSet<QString> written;
    auto writeWindows = [&](const QVector<QPointer<PlanWindow>> &windows) {
        // Slot 0 is never used, so the scan starts at 1.
        for (int s = 1; s < windows.size(); ++s) {
            PlanWindow *w = windows[s];
            if (!w || !w->isLoaded())
                continue;
            const QString path = w->txtName->text();
            if (path.trimmed().isEmpty())
                continue;
            // Only files of the plan being copied go into the new plan; library documents that
            // happen to be open stay out of it.
            if (rt::canonicalPath(rt::parentDir(path)) != rt::canonicalPath(session.planDir))
                continue;
            const QString name = rt::getFileName(path, true);
            const QString target = newDir + name;
            // Setting the save-as field hands the window its target. A file found there afterwards
            // counts as written from the window; if none is found, the disk copy below still
            // provides the file.
            w->txtSaveAs->setText(target);
            if (QFileInfo::exists(target))
                written.insert(name);
        }
    };
    writeWindows(docWindows);
    writeWindows(sheetWindows);
    QStringList failed;
    // Only plain files are copied, at one level: subfolders of the plan folder are not taken
    // along.
    const auto files = QDir(session.planDir).entryList(QDir::Files, QDir::Unsorted);
    for (const QString &f : files) {
        if (written.contains(f))
            continue;
        // copyFileOver replaces a target that already exists; files it cannot copy are collected
        // for one message.
        if (!rt::copyFileOver(session.planDir + f, newDir + f))
            failed << f;
    }
    // The copy carries the plan's progress: each copied file keeps its checklist dates.
    QString newPlan = newDir;
    // newDir ends in a separator, so "…/Bakery2/" becomes "…/Bakery2" and then the plan name
    // "Bakery2".
    newPlan.chop(1);
    newPlan = rt::getFileName(newPlan, true);
    try {
        auto &d = database();
        db::Transaction t(d);
        for (const QVariantList &row : d.rows(QStringLiteral("select filename_tx, start_dt, comp_dt from checklist "
                                                             "where username_tx = ? and plan_tx = ?"),
                                              {session.currentUser, session.currentPlan})) {
            const QString file = row.value(0).toString();
            // Rows whose file name is not a plain name, or whose file did not reach the new
            // folder, are not carried over.
            if (!isSafeFolderName(file) || !rt::fileExists(newDir + file))
                continue;
            // A delete before each insert leaves exactly one row per file with the source's dates,
            // even when the new plan already had rows.
            d.exec(QStringLiteral("delete from checklist where username_tx = ? and plan_tx = ? and filename_tx = ?"),
                   {session.currentUser, newPlan, file});
            d.exec(QStringLiteral("insert into checklist (username_tx, plan_tx, filename_tx, start_dt, comp_dt) "
                                  "values (?, ?, ?, ?, ?)"),
                   {session.currentUser, newPlan, file, row.value(1), row.value(2)});
        }
        t.commit();
    } catch (const db::Error &e) {
        // A database error is reported, but the copy of the files stands and the message below
        // still appears.
        rt::reportError(e.number(), e.description(), QStringLiteral("savePlanAs"));
    }
    if (!failed.isEmpty())
        rt::msgBox(QStringLiteral("These files could not be copied to ") + newDir + QStringLiteral(":") + crlf +
                       failed.join(crlf),
                   rt::vbExclamation, QStringLiteral("Save Plan As"));
    else
        rt::msgBox(QStringLiteral("A copy of the plan \"") + session.currentPlan +
                       QStringLiteral("\" has been saved as the new plan \"") + newPlan +
                       QStringLiteral("\", as its open windows show it now.") + crlf + crlf + QStringLiteral("\"") +
                       session.currentPlan +
                       QStringLiteral("\" is still the open plan: changes in its windows are saved in it only when "
                                      "you save them.  To work on the copy, open \"") +
                       newPlan + QStringLiteral("\" with File > Open Plan."),
                   rt::vbOKOnly | rt::vbInformation, QStringLiteral("Save Plan As"));
}

ImportResult importPlanFile(const QString &source, const QString &target)
{
    const QString name = rt::getFileName(target, true);
    // With Yes/No/Cancel and Cancel as the default, both No and Cancel leave the existing file and
    // return Kept.
    if (rt::fileExists(target)) {
        const int answer =
            rt::msgBox(fileTitle(name) + QStringLiteral(" in the current Business Plan already exists.  Overwrite it?"),
                       rt::vbYesNoCancel | rt::vbQuestion | rt::vbDefaultButton3, QStringLiteral("Import a Plan File"));
        if (answer != rt::vbYes)
            return ImportResult::Kept;
    }
    // A failed copy leaves the old file as it was, and nothing of the import is recorded.
    QString why;
    // why receives the reason for the failure, which the message shows in brackets.
    if (!rt::copyFileOver(source, target, &why)) {
        rt::msgBox(QStringLiteral("Could not copy ") + source + QStringLiteral(" to ") + target + QStringLiteral(".") +
                       crlf + QStringLiteral("(") + why + QStringLiteral(")"),
                   rt::vbExclamation, QStringLiteral("Import a Plan File"));
        return ImportResult::Missing;
    }
    // Margins are copied only after the file itself arrived.
    copyMargins(source, target);
    // An imported section file belongs to the plan from now on, as a file made from its template
    // does; without its checklist row it would stay out of the plan's lists until the plan is
    // opened again.
    if (!session.currentPlan.isEmpty() && isaPlanFile(target, PlanFileTest::Listed) &&
        rt::canonicalPath(rt::parentDir(target)) == rt::canonicalPath(session.planDir))
        ensureChecklistRow(session.currentPlan, name);
    updateFileDate(target, FileStatus::Opened);
    // Existence is checked again after the copy, and the result is Copied only when the target is
    // there.
    return rt::fileExists(target) ? ImportResult::Copied : ImportResult::Missing;
}

} // namespace core
