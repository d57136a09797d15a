/*
 * Every launch goes to the test hook when one is installed, otherwise to a detached process start
 * or the desktop's handler. Command lines are split here by quotes and spaces only.
 */
#include "launcher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>
#include <utility>

namespace rt {
namespace {
std::function<qint64(const LaunchRequest &)> g_hook;
}

qint64 startProgram(const QString &program, const QStringList &args)
{
    // The hook's answer is returned as the process id, so a test decides whether the start
    // succeeded.
    if (g_hook)
        return g_hook({LaunchRequest::Program, program, args});
    qint64 pid = 0;
    if (!QProcess::startDetached(program, args, QString(), &pid))
        return 0;
    return pid;
}

bool openDocument(const QString &path)
{
    if (g_hook)
        return g_hook({LaunchRequest::Document, path, {}}) != 0;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool openUrl(const QString &url)
{
    if (g_hook)
        return g_hook({LaunchRequest::Url, url, {}}) != 0;
    return QDesktopServices::openUrl(QUrl(url));
}

QStringList splitCommandLine(const QString &commandLine)
{
    QStringList out;
    QString cur;
    // `any` marks a token that had quotes, so an empty pair still yields an argument: a "" b gives
    // a, empty, b, and "my prog" -x gives my prog, -x.
    bool inQuotes = false, any = false;
    for (const QChar c : commandLine) {
        if (c == QLatin1Char('"')) {
            inQuotes = !inQuotes;
            any = true;
        } else if (c.isSpace() && !inQuotes) {
            if (any || !cur.isEmpty())
                out << cur;
            cur.clear();
            any = false;
        } else {
            cur += c;
        }
    }
    if (any || !cur.isEmpty())
        out << cur;
    return out;
}

std::function<qint64(const LaunchRequest &)> setLauncherHook(std::function<qint64(const LaunchRequest &)> hook)
{
    // The previous hook is handed back so a test can put it back when done.
    return std::exchange(g_hook, std::move(hook));
}
} // namespace rt
