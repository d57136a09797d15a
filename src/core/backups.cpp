#include "backups.h"

#include "checklist.h"
#include "globals.h"
#include "mainshell.h"
#include "planfiles.h"
#include "platform/base/clock.h"
#include "platform/db/recordset.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace core {

namespace {

// The plan folder of a file relative to the plan root ("USER/My Plan"), or empty when the file
// does not lie in a plan folder.
QString planKeyOf(const QString &path)
{
    QString dir = rt::parentDir(path);
    dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString root = dirs.planRoot;
    root.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString cdir = QDir::cleanPath(dir), croot = QDir::cleanPath(root);
    if (croot.isEmpty() || !cdir.startsWith(croot + QLatin1Char('/')))
        return QString();
    return cdir.mid(croot.size() + 1);
}

// Replaces `to` with a copy of `from`; reports and returns false on failure.
bool copyOver(const QString &from, const QString &to)
{
    const QString tmp = to + QStringLiteral(".part");
    QFile::remove(tmp);
    if (!QFile::copy(from, tmp)) {
        rt::msgBox(QStringLiteral("An error 53( could not copy ") + from + QStringLiteral(" to ") + to +
                   QStringLiteral(") occurred in createBackup"));
        return false;
    }
    QFile::setPermissions(tmp, QFile::permissions(tmp) | QFileDevice::WriteOwner);
    QFile::remove(to);
    if (!QFile::rename(tmp, to)) {
        QFile::remove(tmp);
        rt::msgBox(QStringLiteral("An error 75( could not replace ") + to +
                   QStringLiteral(") occurred in createBackup"));
        return false;
    }
    return true;
}

} // namespace

QString backupDirFor(const QString &path)
{
    const QString key = planKeyOf(path);
    if (key.isEmpty())
        return session.planBackupDir;
    return dirs.backupRoot + key + QLatin1Char('/');
}

QString tempCopyFor(const QString &path)
{
    QString key = planKeyOf(path);
    key.replace(QLatin1Char('/'), QLatin1Char('#'));
    const QString name = rt::getFileName(path, true);
    return dirs.tempDir + (key.isEmpty() ? name : key + QLatin1Char('#') + name);
}

void createBackup(const QString &path)
{
    const QString name = rt::getFileName(path, true);
    const QString backupDir = backupDirFor(path);
    const QString backup = backupDir + name;
    const QString temp = tempCopyFor(path);
    if (!backupDir.isEmpty()) {
        QDir().mkpath(backupDir);
        if (!rt::fileExists(backup))
            copyOver(path, backup);
        else if (rt::fileExists(temp))
            copyOver(temp, backup);
    }
    QDir().mkpath(dirs.tempDir);
    copyOver(path, temp);
    mnu(QStringLiteral("mnuFileRestore"))->setEnabled(true);
}

QString templateFor(const QString &fileName)
{
    if (session.currentPlan == QLatin1String("MASTER"))
        return dirs.docDir + fileName;
    const QString master = dirs.masterPlanDir + fileName;
    if (options.useMaster != 0)
        return rt::fileExists(master) ? master : dirs.docDir + fileName;
    if (rt::fileExists(master)) {
        const int answer = rt::msgBox(QStringLiteral("Do you want to use the master?"), rt::vbYesNo | rt::vbQuestion,
                                      QStringLiteral("Use Master or Regular template"));
        return answer == rt::vbYes ? master : dirs.docDir + fileName;
    }
    return dirs.docDir + fileName;
}

void createFromTemplate(const QString &path)
{
    const QString name = rt::getFileName(path, true);
    const bool sectionFile = isaPlanFile(path, PlanFileTest::Listed);
    if (sectionFile && !rt::fileExists(path)) {
        const QString tmpl = rt::resolveCase(templateFor(name));
        if (!rt::fileExists(tmpl)) {
            rt::msgBox(QStringLiteral("Document was not created because its template (") + templateFor(name) +
                           QStringLiteral(") could not be found."),
                       rt::vbExclamation, QStringLiteral("Nonfatal Error"));
            return;
        }
        QDir().mkpath(rt::parentDir(path));
        if (!QFile::copy(tmpl, path))
            throw db::Error(75, QStringLiteral("Path/File access error: ") + path);
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    }
    if (isaPlanFile(path, PlanFileTest::InPlan))
        createBackup(path);
    if (sectionFile && !session.currentPlan.isEmpty()) {
        ensureChecklistRow(session.currentPlan, name);
        updateChecklist();
    }
}

} // namespace core
