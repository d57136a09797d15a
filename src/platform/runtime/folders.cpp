#include "folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStorageInfo>
#include <cerrno>
#include <utility>

namespace rt {
namespace {
QString g_windir;
WriteCheckHook g_writeCheckHook;
// Less room than this is a full disk for a program that saves whole documents.
constexpr qint64 minimumRoom = 1024 * 1024;

QString envOr(const char *name, const QString &fallback)
{
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? fallback : v;
}

QString stripSeparator(QString p)
{
    while (p.size() > 1 && (p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\'))))
        p.chop(1);
    return p;
}
} // namespace

QString windowsDirectory()
{
    if (!g_windir.isEmpty())
        return g_windir;
    const QString explicitDir = qEnvironmentVariable("QUORVIN_WINDIR");
    if (!explicitDir.isEmpty())
        return stripSeparator(explicitDir);
    return stripSeparator(envOr("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config"))) +
           QStringLiteral("/quorvin");
}

QString defaultDataDirectory()
{
    return stripSeparator(envOr("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"))) +
           QStringLiteral("/quorvin");
}

QString documentsFolder()
{
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!docs.isEmpty() && QDir(docs).exists())
        return stripSeparator(docs);
    return stripSeparator(QDir::homePath());
}

QString programDirectory()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

WriteCheck checkWritable(const QString &dir)
{
    if (g_writeCheckHook)
        return g_writeCheckHook(dir);
    WriteCheck result;
    QFile probe(dir + QStringLiteral("/.quorvin-write-check-") + QString::number(QCoreApplication::applicationPid()));
    errno = 0;
    bool written = probe.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (written) {
        const QByteArray block(4096, ' ');
        written = probe.write(block) == block.size() && probe.flush();
    }
    const int error = errno;
    if (!written) {
        result.ok = false;
        result.diskFull = error == ENOSPC || error == EDQUOT;
        result.reason = probe.errorString();
    }
    probe.close();
    probe.remove();
    const QStorageInfo storage(dir);
    if (result.ok && storage.isValid() && storage.isReadOnly()) {
        result.ok = false;
        result.reason = QStringLiteral("the disk is mounted read-only");
    }
    if (result.ok && storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < minimumRoom) {
        result.ok = false;
        result.diskFull = true;
        result.reason = QStringLiteral("no room left on the disk");
    }
    return result;
}

WriteCheckHook setWriteCheckHook(WriteCheckHook hook)
{
    return std::exchange(g_writeCheckHook, std::move(hook));
}

QString setWindowsDirectoryForTests(const QString &dir)
{
    return std::exchange(g_windir, stripSeparator(dir));
}
} // namespace rt
