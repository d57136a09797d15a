#pragma once
// The benchmarks' fresh installation in a temporary folder, as a user's first start makes it: the
// data folder, the settings file for one user, the windows the caller installs, the core started,
// and an empty plan folder "USER/Bench/" to open files from.
#include "core/globals.h"
#include "core/init.h"
#include "core/install.h"
#include "platform/runtime/folders.h"
#include "platform/runtime/profile.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace bench {

// The plan folder, or "" after saying on stdout what failed.
inline QString startFreshInstall(const QTemporaryDir &dir, const std::function<void()> &installWindows)
{
    rt::setWindowsDirectoryForTests(dir.filePath(QStringLiteral("windir")));
    QDir().mkpath(dir.filePath(QStringLiteral("windir")));
    const QString mainDir = dir.filePath(QStringLiteral("quorvin"));
    const QString ini = dir.filePath(QStringLiteral("windir/QUORVIN.INI"));
    QString message;
    if (!core::installDataDirectory(QString(), mainDir, &message) ||
        !core::writeDefaultSettingsFile(ini, mainDir, &message)) {
        std::printf("cannot install: %s\n", qPrintable(message));
        return QString();
    }
    rt::writePrivateProfileString(QStringLiteral("quorvin"), QStringLiteral("singleUser"), QStringLiteral("Y"), ini);
    installWindows();
    if (!core::initApp()) {
        std::printf("cannot start the core\n");
        return QString();
    }
    const QString planDir = core::dirs.planRoot + QStringLiteral("USER/Bench/");
    QDir().mkpath(planDir);
    return planDir;
}

} // namespace bench
