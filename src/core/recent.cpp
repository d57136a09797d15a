/*
 * Keeps each user's three recent lists (documents, worksheets, plans) in database tables and
 * mirrors them into menus. updateRecentList moves a name to the front by giving it seq_nb -1.
 * Then, in one transaction, it reads the user's rows in seq_nb order, deletes them all and writes
 * back at most six distinct names numbered from 1. The result fills the recent entries of each
 * window of that kind, or the main window's plan entries. Entries keep the path or plan name as
 * their data, which recentFilePath and recentPlanName read back.
 */
#include "recent.h"

#include "globals.h"
#include "mainshell.h"
#include "plancopy.h"
#include "planstate.h"
#include "platform/base/clock.h"
#include "platform/db/recordset.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/prompts.h"
#include "slots.h"

#include <QAction>
#include <QMenu>

namespace core {

namespace {

// Any kind other than Documents and Worksheets, Plans included, maps to the plan table.
QString tableOf(RecentKind kind)
{
    switch (kind) {
    case RecentKind::Documents:
        return QStringLiteral("recentdoc");
    case RecentKind::Worksheets:
        return QStringLiteral("recentsheet");
    default:
        return QStringLiteral("recentplan");
    }
}

db::Recordset entry(const QString &table, const QString &name)
{
    return db::Recordset::select(database(), table, QStringLiteral("username_tx = ? and filename_tx = ?"),
                                 {session.currentUser, name});
}

void addRow(const QString &table, const QString &name, int seq)
{
    // The condition "0" selects no rows: the recordset is opened only to append through addNew.
    auto rs = db::Recordset::select(database(), table, QStringLiteral("0"));
    rs.addNew();
    rs.setField(QStringLiteral("seq_nb"), seq);
    rs.setField(QStringLiteral("filename_tx"), name);
    rs.setField(QStringLiteral("username_tx"), session.currentUser);
    rs.update();
}

// Step 1 for plans: a plan folder without a plan row.
void checkPlanTable(const QString &name)
{
    auto rs = db::Recordset::select(database(), QStringLiteral("plan"),
                                    QStringLiteral("username_tx = ? and plan_tx = ?"), {session.currentUser, name});
    if (!rs.isEmpty())
        return;
    const QString text =
        name + QStringLiteral(" is not in the Plan table.") + crlf + QStringLiteral("Is it really a Business Plan?") +
        crlf + crlf + QStringLiteral("Press Yes to add it to the Plan table.") + crlf +
        QStringLiteral("Press No to delete the ") + dirs.planRoot + session.currentUser + QLatin1Char('/') + name +
        QStringLiteral(" directory.") + crlf + QStringLiteral("Press Cancel to do neither.");
    // Default button 3 is Cancel, so Enter changes nothing. Yes appends the missing row on the
    // same empty recordset, stamped with the current time. No deletes the plan folder and its
    // backup folder and sets the flag that updateRecentList checks right after.
    const int answer = rt::msgBox(text, rt::vbYesNoCancel | rt::vbQuestion | rt::vbDefaultButton3,
                                  QStringLiteral("Update Plan Table"));
    if (answer == rt::vbYes) {
        rs.addNew();
        rs.setField(QStringLiteral("username_tx"), session.currentUser);
        rs.setField(QStringLiteral("plan_tx"), name);
        rs.setField(QStringLiteral("create_dt"), rt::now());
        rs.update();
    } else if (answer == rt::vbNo) {
        deleteFolder(dirs.planRoot + session.currentUser + QLatin1Char('/') + name);
        deleteFolder(dirs.backupRoot + session.currentUser + QLatin1Char('/') + name);
        commands.recentPlanFoldersDeleted = true;
    }
}

// A recent-list caption: its number as access key, then the text with any "&" shown as such.
QString numberedEntry(int number, QString text)
{
    // Example: number 3 and "R&D" give "&3 R&&D", so Alt+3 picks the entry and the single & shows
    // as written.
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return QLatin1Char('&') + QString::number(number) + QLatin1Char(' ') + text;
}

// A window's recent entry: its number, the file's name and the plan it belongs to; the whole path
// is the entry's tooltip and data.
void showRecentFile(QAction *a, int number, const QString &path)
{
    const QString file = rt::getFileName(path, true);
    QString folder = rt::parentDir(path);
    // Trailing separators are dropped so that the prefix test and the folder name below see a bare
    // folder.
    while (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        folder.chop(1);
    const QString userDir = dirs.planRoot + session.currentUser + QLatin1Char('/');
    QString where;
    // Example: with user "u" and path planRoot + "u/Shop/notes.rtf", the caption is "&1 notes.rtf
    // - plan Shop". A file outside the user's plan folder shows its folder's last name instead.
    // The test ignores case and needs a current user.
    if (!session.currentUser.isEmpty() && folder.startsWith(userDir, Qt::CaseInsensitive))
        where = QStringLiteral("plan ") + folder.mid(userDir.size());
    else
        where = rt::getFileName(folder, true);
    a->setText(numberedEntry(number, file + (where.isEmpty() ? QString() : QStringLiteral(" - ") + where)));
    a->setToolTip(path);
    a->setData(path);
    // Menus hide their actions' tooltips unless told otherwise, so each menu holding the entry is
    // switched to show them.
    for (QObject *o : a->associatedObjects())
        if (auto *menu = qobject_cast<QMenu *>(o))
            menu->setToolTipsVisible(true);
}

// An entry of the main window's recent-plan list: its number as access key and the plan's name,
// which the entry's data keeps.
void showRecentPlan(QAction *a, int number, const QString &plan)
{
    a->setText(numberedEntry(number, plan));
    a->setData(plan);
    a->setEnabled(true);
    a->setVisible(true);
}

void refreshWindows(const QVector<QPointer<PlanWindow>> &windows, const QStringList &kept, int max)
{
    // Index 0 is the placeholder, and null pointers of closed windows are skipped.
    for (int s = 1; s < windows.size(); ++s) {
        PlanWindow *w = windows[s];
        if (!w)
            continue;
        if (w->mnuFileSepRecent)
            w->mnuFileSepRecent->setVisible(!kept.isEmpty());
        for (int i = 1; i <= 6 && i < w->mnuFileRecent.size(); ++i) {
            QAction *a = w->mnuFileRecent[i];
            if (!a)
                continue;
            const bool on = i <= max && i <= kept.size();
            if (on)
                showRecentFile(a, i, kept[i - 1]);
            a->setEnabled(on);
            a->setVisible(on);
        }
    }
}

} // namespace

void updateRecentList(RecentKind kind, const QString &name)
{
    const QString table = tableOf(kind);
    // Each step stands alone: a failing one is passed over and the next runs.
    if (kind == RecentKind::Plans && !name.isEmpty() && name != QLatin1String("MASTER") && planExists(name)) {
        try {
            checkPlanTable(name);
        } catch (const db::Error &) {
        }
        // A plan whose folders were just deleted does not enter the list.
        if (commands.recentPlanFoldersDeleted)
            return;
    }
    if (!name.trimmed().isEmpty()) {
        try {
            auto rs = entry(table, name);
            if (!rs.isEmpty()) {
                rs.edit();
                // seq_nb -1 sorts before the renumbered rows, so the name comes first below.
                // Example: A=1, B=2, C=3 and C is opened: C=-1, read as C, A, B, rewritten C=1,
                // A=2, B=3.
                rs.setField(QStringLiteral("seq_nb"), -1);
                rs.update();
            } else {
                addRow(table, name, -1);
            }
        } catch (const db::Error &) {
        }
    }
    QStringList kept;
    try {
        // If any step throws, the commit is skipped and the menus are still refreshed from the
        // names read so far.
        db::Transaction t(database());
        auto rs = db::Recordset::select(database(), table, QStringLiteral("username_tx = ?"), {session.currentUser},
                                        QStringLiteral("seq_nb"));
        for (rs.moveFirst(); !rs.isEmpty() && !rs.eof(); rs.moveNext()) {
            // Only the first six names are kept, but every row of the user is deleted, so older
            // entries drop out of the table.
            if (kept.size() < 6)
                kept << rs.text(QStringLiteral("filename_tx"));
            rs.deleteRow();
        }
        int n = 1;
        QStringList unique;
        for (const QString &k : std::as_const(kept)) {
            // Names that differ only in case are written once, so fewer than six rows can come
            // back.
            if (unique.contains(k, Qt::CaseInsensitive))
                continue;
            unique << k;
            addRow(table, k, n++);
        }
        t.commit();
        kept = unique;
    } catch (const db::Error &) {
    }
    switch (kind) {
    case RecentKind::Documents:
        refreshWindows(docWindows, kept, options.maxRecentDocuments);
        break;
    case RecentKind::Worksheets:
        refreshWindows(sheetWindows, kept, options.maxRecentWorksheets);
        break;
    default: {
        // Plans fill the main window's entries at positions 0 to 4, limited by maxRecentPlans and
        // the list's length; the rest are hidden.
        mnu(QStringLiteral("mnuFileSepRecent"))->setVisible(!kept.isEmpty());
        for (int i = 1; i <= 5; ++i) {
            QAction *a = mnu(QStringLiteral("mnuFileRecent"), i - 1);
            if (i <= options.maxRecentPlans && i <= kept.size()) {
                showRecentPlan(a, i, kept[i - 1]);
            } else {
                a->setEnabled(false);
                a->setVisible(false);
            }
        }
        break;
    }
    }
}

QString recentPlanName(const QAction *entry)
{
    return entry->data().toString();
}

QString recentFilePath(const QAction *entry)
{
    const QString path = entry->data().toString();
    return path.isEmpty() ? entry->text() : path;
}

void removeRecent(RecentKind kind, const QString &name)
{
    // An update with an empty name then renumbers and redraws without moving anything to the
    // front.
    auto rs = entry(tableOf(kind), name);
    if (!rs.isEmpty())
        rs.deleteRow();
    updateRecentList(kind, QString());
}

void removeRecentPlan(const QString &name)
{
    if (name.trimmed().isEmpty())
        return;
    auto rs = entry(QStringLiteral("recentplan"), name);
    if (!rs.isEmpty())
        rs.deleteRow();
    // Unlike removeRecent, the remaining rows keep their seq_nb; only the menu is reloaded.
    loadRecentPlansMenu();
}

void loadRecentPlansMenu()
{
    for (int i = 0; i < 4; ++i) {
        QAction *a = mnu(QStringLiteral("mnuFileRecent"), i);
        a->setText(QString());
        a->setData(QVariant());
        a->setEnabled(false);
        a->setVisible(false);
    }
    auto rs = db::Recordset::select(database(), QStringLiteral("recentplan"), QStringLiteral("username_tx = ?"),
                                    {session.currentUser}, QStringLiteral("seq_nb"));
    int filled = 0;
    // The first pass moves to the first row and each later pass one row on; at most four plans are
    // shown.
    for (int r = 0; r < rs.recordCount() && filled < 4; ++r, ++filled) {
        if (r == 0)
            rs.moveFirst();
        else
            rs.moveNext();
        showRecentPlan(mnu(QStringLiteral("mnuFileRecent"), filled), filled + 1,
                       rs.text(QStringLiteral("filename_tx")));
    }
    if (filled > 0)
        mnu(QStringLiteral("mnuFileSepRecent"))->setVisible(true);
}

} // namespace core
