#include "folders.h"

#include <QCoreApplication>
#include <QDir>
#include <utility>

namespace rt {
namespace {
QString g_windir;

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

QString programDirectory()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString setWindowsDirectoryForTests(const QString &dir)
{
    return std::exchange(g_windir, stripSeparator(dir));
}
} // namespace rt
