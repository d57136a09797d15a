/*
 * Path helpers here split names at either separator by hand and test files and folders by opening
 * them. Registry questions are answered from the desktop instead: an extension gives a MIME type,
 * xdg-mime names that type's default desktop entry, and the entry's Exec line gives the command.
 */
#include "paths.h"

#include "prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>

namespace rt {

namespace {
inline bool isSep(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

// Gives -1 when there is no separator, so callers adding 1 take the whole string or an empty
// prefix.
int lastSep(const QString &path)
{
    for (int i = path.size() - 1; i >= 0; --i)
        if (isSep(path[i]))
            return i;
    return -1;
}
} // namespace

QString getFileName(const QString &path, bool keepExtension)
{
    // "a/b.tar.gz" gives "b.tar.gz", or "b" without the extension, since the first full stop is
    // used.
    const QString name = path.mid(lastSep(path) + 1);
    if (!keepExtension) {
        const int dot = name.indexOf(QLatin1Char('.'));
        if (dot >= 0)
            return name.left(dot);
    }
    return name;
}

QString getExtension(const QString &path)
{
    const QString name = getFileName(path, true);
    const int dot = name.indexOf(QLatin1Char('.'));
    // "b.tar.gz" gives "tar.gz".
    return dot < 0 ? name : name.mid(dot + 1);
}

QString parentDir(const QString &path)
{
    // "dir\x.txt" gives "dir\"; "x.txt" gives an empty string.
    return path.left(lastSep(path) + 1);
}

void collapseBackslashes(QString &path)
{
    QString out;
    out.reserve(path.size());
    for (int i = 0; i < path.size(); ++i) {
        // A separator is dropped when the one kept before it was also a separator, so "a/\b"
        // becomes "a/b".
        if (isSep(path[i]) && !out.isEmpty() && isSep(out.back()))
            continue;
        out += path[i];
    }
    path = out;
}

bool fileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    QFileInfo fi(path);
    if (fi.isDir())
        return false;
    QFile f(path);
    // An existing file that cannot be read counts as missing.
    if (!f.open(QIODevice::ReadOnly))
        return false;
    f.close();
    return true;
}

bool dirExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QString canonicalPath(const QString &path)
{
    if (path.trimmed().isEmpty())
        return QString();
    QString p = path;
    // Backslashes become slashes before the case is resolved and Qt reads the path.
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    p = resolveCase(p);
    const QFileInfo fi(p);
    const QString canon = fi.canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist; the cleaned absolute path stands
    // in then.
    if (!canon.isEmpty())
        return canon;
    return QDir::cleanPath(fi.absoluteFilePath());
}

void centerForm(QWidget *window)
{
    if (!window || (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
        return;
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = window->frameGeometry().size();
    // The frame size includes the window decorations, and the available area leaves out the
    // desktop's panels.
    window->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

QString regGetValue(const QString &, const QString &)
{
    return QString();
}

namespace {
QString desktopFileExec(const QString &desktopId)
{
    const QString file = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopId);
    if (file.isEmpty())
        return QString();
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    bool inEntry = false;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        // Only Exec in the [Desktop Entry] group counts; other groups, such as actions, have Exec
        // lines of their own.
        if (line.startsWith(QLatin1Char('[')))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.startsWith(QLatin1String("Exec=")))
            return line.mid(5);
    }
    return QString();
}
} // namespace

QString getAssociatedProgram(const QString &extension)
{
    const QString ext = extension.startsWith(QLatin1Char('.')) ? extension.mid(1) : extension;
    if (ext.isEmpty())
        return QString();
    // A made-up name "x.<ext>" is matched on its extension alone; the catch-all default type means
    // the extension is unknown.
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(QStringLiteral("x.") + ext, QMimeDatabase::MatchExtension);
    if (!mime.isValid() || mime.isDefault())
        return QString();
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return QString();
    QProcess proc;
    proc.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), mime.name()});
    // The query gets at most three seconds; a hung or failing xdg-mime gives an empty answer.
    if (!proc.waitForFinished(3000) || proc.exitCode() != 0)
        return QString();
    const QString desktopId = QString::fromUtf8(proc.readAllStandardOutput()).trimmed();
    if (desktopId.isEmpty())
        return QString();
    QString exec = desktopFileExec(desktopId);
    // Drop the desktop entry's field codes, as the file placeholder is dropped elsewhere.
    static const char *codes[] = {"%f", "%F", "%u", "%U", "%i", "%c", "%k", "%d", "%D", "%n", "%N", "%v", "%m"};
    // "prog --writer %U" becomes "prog --writer".
    for (const char *c : codes)
        exec.remove(QString::fromLatin1(c));
    return exec.trimmed();
}

void objectUndefined()
{
    msgBox(QStringLiteral("This object is undefined"), vbOKOnly);
}

void showStatus(const QString &) {}

QString emptyFunction(const QString &, const QString &)
{
    return QString();
}

void emptyHandler(const QString &, const QString &, const QString &) {}

} // namespace rt
