#include "install.h"

#include "platform/db/database.h"
#include "platform/runtime/profile.h"
#include "settingskeys.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

static void initCoreResources()
{
    Q_INIT_RESOURCE(core_data);
}

namespace core {

namespace {
QString readResource(const QString &name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

bool copyTree(const QString &from, const QString &to, QString *message)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString rel = QDir(from).relativeFilePath(src);
        const QString dst = to + QLatin1Char('/') + rel;
        QDir().mkpath(QFileInfo(dst).absolutePath());
        if (!QFile::copy(src, dst)) {
            if (message)
                *message = QStringLiteral("Could not copy %1 to %2.").arg(src, dst);
            return false;
        }
        QFile::setPermissions(dst, QFile::permissions(dst) | QFileDevice::WriteOwner);
    }
    return true;
}
} // namespace

void createSchema(db::Database &database)
{
    initCoreResources();
    database.execScript(readResource(QStringLiteral(":/db/schema.sql")));
    const QStringList lines = readResource(QStringLiteral(":/db/file.tsv")).split(QLatin1Char('\n'));
    db::Transaction t(database);
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() < 4)
            continue;
        database.exec(
            QStringLiteral("insert into file (filename_tx, title_tx, index_nb, checklist_in) values (?,?,?,?)"),
            {f[0], f[1], f[2].toInt(), f[3].trimmed().toInt()});
    }
    t.commit();
}

bool createDatabaseFile(const QString &path, QString *error)
{
    try {
        QFile::remove(path);
        db::Database d;
        d.create(path);
        createSchema(d);
        return true;
    } catch (const db::Error &e) {
        if (error)
            *error = e.description();
        return false;
    }
}

bool installDataDirectory(const QString &imageDir, const QString &dataDir, QString *message)
{
    if (QFileInfo::exists(dataDir)) {
        if (message)
            *message = QStringLiteral("%1 exists; left as it is.").arg(dataDir);
        return QFileInfo(dataDir).isDir();
    }
    // Build next to the target and move into place, so a failed install leaves nothing half-made.
    const QString staging = dataDir + QStringLiteral(".installing");
    QDir(staging).removeRecursively();
    if (!QDir().mkpath(staging)) {
        if (message)
            *message = QStringLiteral("Could not create %1.").arg(staging);
        return false;
    }
    if (!imageDir.isEmpty() && QFileInfo(imageDir + QStringLiteral("/DOC")).isDir() &&
        !copyTree(imageDir + QStringLiteral("/DOC"), staging + QStringLiteral("/DOC"), message))
        return false;
    for (const char *sub :
         {"DOC", "PLAN/MASTER", "PLAN/USER/MASTER", "PLAN/USER/ZIPPED", "BACKUP/MASTER", "BACKUP/USER/MASTER", "TEMP"})
        QDir().mkpath(staging + QLatin1Char('/') + QString::fromLatin1(sub));
    QString error;
    if (!createDatabaseFile(staging + QStringLiteral("/QUORVIN.MDB"), &error)) {
        if (message)
            *message = QStringLiteral("Could not create the database: %1").arg(error);
        return false;
    }
    if (!QDir().rename(staging, dataDir)) {
        if (message)
            *message = QStringLiteral("Could not move %1 to %2.").arg(staging, dataDir);
        return false;
    }
    if (message)
        *message = QStringLiteral("Installed %1.").arg(dataDir);
    return true;
}

bool writeDefaultSettingsFile(const QString &iniPath, const QString &dataDir, QString *message)
{
    if (QFileInfo::exists(iniPath)) {
        if (message)
            *message = QStringLiteral("%1 exists; left as it is.").arg(iniPath);
        return true;
    }
    QDir().mkpath(QFileInfo(iniPath).absolutePath());
    QString dir = dataDir;
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    const bool ok =
        rt::writePrivateProfileString(ini::quorvinSection, ini::maindir, dir, iniPath) &&
        rt::writePrivateProfileString(ini::quorvinSection, ini::singleUser, QStringLiteral("N"), iniPath) &&
        rt::writePrivateProfileString(ini::optionsSection, ini::unlistedPlans, QStringLiteral(" 0"), iniPath) &&
        rt::writePrivateProfileString(ini::optionsSection, ini::useMaster, QStringLiteral(" 0"), iniPath) &&
        rt::writePrivateProfileString(ini::optionsSection, ini::openMaximized, QStringLiteral(" 0"), iniPath) &&
        rt::writePrivateProfileString(ini::optionsSection, ini::maxRecentPlans, QStringLiteral("4"), iniPath) &&
        rt::writePrivateProfileString(ini::optionsSection, ini::maxRecentDocuments, QStringLiteral("4"), iniPath) &&
        rt::writePrivateProfileString(ini::optionsSection, ini::maxRecentWorksheets, QStringLiteral("4"), iniPath);
    if (message)
        *message = ok ? QStringLiteral("Wrote %1.").arg(iniPath) : QStringLiteral("Could not write %1.").arg(iniPath);
    return ok;
}

} // namespace core
