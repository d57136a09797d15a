/*
 * Answers questions about the installation's file table, the plan table and the checklist through
 * the shared database() connection. isaPlanFile is the test other modules use to tell plan files
 * from other files. The counts and the index and title lookups feed menus and messages.
 * rebuildPlanTable recreates missing plan and checklist rows from the user's folders on disk.
 */
#include "planfiles.h"

#include "checklist.h"
#include "globals.h"
#include "plancopy.h"
#include "platform/base/clock.h"
#include "platform/db/recordset.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/profile.h"
#include "platform/runtime/prompts.h"

#include <QDir>

namespace core {

namespace {
// Example: both "…/Bakery/" and "…\Bakery\" give "Bakery"; a path without a trailing separator
// keeps its last part.
QString folderName(const QString &dirWithSep)
{
    QString d = dirWithSep;
    if (d.endsWith(QLatin1Char('/')) || d.endsWith(QLatin1Char('\\')))
        d.chop(1);
    return rt::getFileName(d, true);
}

qint16 count(const QString &where, const QVariantList &params)
{
    QString sql = QStringLiteral("select count(*) from plan");
    // An empty where counts every user's plans.
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where;
    return rt::toInt16(database().scalar(sql, params).toDouble());
}
} // namespace

bool isaPlanFile(const QString &path, PlanFileTest mode)
{
    try {
        const QString file = rt::getFileName(path, true);
        const QString dir = rt::parentDir(path);
        const QString plan = folderName(dir);
        if (mode == PlanFileTest::Listed) {
            // The name is upper-cased before the lookup, and only rows with a positive index_nb
            // count.
            auto rs = db::Recordset::select(database(), QStringLiteral("file"),
                                            QStringLiteral("filename_tx = ? and index_nb > 0"), {file.toUpper()});
            return !rs.isEmpty();
        }
        // The master templates pass as plan files: the folder two levels up is a master folder,
        // named MASTER exactly (a user name that only ends in MASTER is no master folder).
        QString up = dir;
        if (up.endsWith(QLatin1Char('/')) || up.endsWith(QLatin1Char('\\')))
            up.chop(1);
        if (folderName(rt::parentDir(up)) == QLatin1String("MASTER"))
            return true;
        auto rs = db::Recordset::select(database(), QStringLiteral("checklist"),
                                        QStringLiteral("username_tx = ? and plan_tx = ? and filename_tx = ?"),
                                        {session.currentUser, plan, file});
        return !rs.isEmpty();
    } catch (const db::Error &e) {
        // A database error is reported and the path then counts as no plan file.
        rt::reportError(e.number(), e.description(), QStringLiteral("isaPlanFile"));
        return false;
    }
}

qint16 countUserPlans()
{
    return count(QStringLiteral("username_tx = ?"), {session.currentUser});
}

qint16 countAllPlans()
{
    return count(QString(), {});
}

qint16 fileIndexOf(const QString &path)
{
    const QVariant v = database().scalar(QStringLiteral("select index_nb from file where filename_tx = ?"),
                                         {rt::getFileName(path, true)});
    // A name with no row gives 0.
    return v.isValid() ? rt::toInt16(v.toDouble()) : 0;
}

QString fileNameOfIndex(qint16 index)
{
    const QString name =
        database().scalar(QStringLiteral("select filename_tx from file where index_nb = ?"), {int(index)}).toString();
    // The name is joined to a plan folder: a row that is not one plain file name names no file.
    return isSafeFolderName(name) ? name : QString();
}

QString fileTitleOfIndex(qint16 index)
{
    return database().scalar(QStringLiteral("select title_tx from file where index_nb = ?"), {int(index)}).toString();
}

QString fileTitle(const QString &path)
{
    const QVariant v = database().scalar(QStringLiteral("select title_tx from file where filename_tx = ?"),
                                         {rt::getFileName(path, true)});
    // A missing row and a null title both give the "Untitled" text.
    if (!v.isValid() || v.isNull())
        return QStringLiteral("Untitled (") + path + QLatin1Char(')');
    return v.toString();
}

void rebuildPlanTable()
{
    const QString userDir = dirs.planRoot + session.currentUser + QLatin1Char('/');
    QStringList names;
    const auto entries = QDir(userDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Unsorted);
    // Every entry of the user's folder except one named exactly MASTER is taken as a plan name.
    for (const QString &e : entries)
        if (e != QLatin1String("MASTER"))
            names << e;
    auto &d = database();
    for (const QString &name : names) {
        auto rs = db::Recordset::select(d, QStringLiteral("plan"), QStringLiteral("username_tx = ? and plan_tx = ?"),
                                        {session.currentUser, name});
        // Only missing plan rows are added; existing ones keep their fields.
        if (rs.isEmpty()) {
            rs.addNew();
            rs.setField(QStringLiteral("username_tx"), session.currentUser);
            rs.setField(QStringLiteral("plan_tx"), name);
            rs.setField(QStringLiteral("create_dt"), rt::now());
            rs.setField(QStringLiteral("desc_tx"), QStringLiteral("(recreated by Quorvin)"));
            rs.update();
        }
    }
    // The checklist pass runs after every plan row exists, adding a row for each file in each plan
    // folder.
    for (const QString &name : names) {
        const auto files = QDir(userDir + name).entryList(QDir::Files, QDir::Unsorted);
        for (const QString &f : files)
            ensureChecklistRow(name, f);
    }
}

} // namespace core
