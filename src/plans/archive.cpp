#include "archive.h"

#include "core/globals.h"
#include "core/planstate.h"
#include "core/settingskeys.h"
#include "platform/base/clock.h"
#include "platform/runtime/filecopy.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/profile.h"
#include "platform/runtime/prompts.h"
#include "platform/runtime/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

namespace plans {

namespace {

struct Target {
    QString folder; // the plan folder, ending in "/"
    QString name;   // the file name
    QString file() const { return folder + name; }
    QString archiveDir() const { return folder + QStringLiteral("archive/"); }
    QString entryDir() const { return archiveDir() + name + QLatin1Char('/'); }
};

Target resolve(const QString &path)
{
    Target t;
    t.name = rt::getFileName(path, true);
    const QString dir = rt::parentDir(path);
    t.folder = dir.isEmpty() ? core::session.planDir : dir;
    if (!t.folder.isEmpty() && !t.folder.endsWith(QLatin1Char('/')) && !t.folder.endsWith(QLatin1Char('\\')))
        t.folder += QLatin1Char('/');
    return t;
}

// The versions of an entry folder, in the folder's own order. Hidden files (the half-written copy
// among them) are not versions.
QFileInfoList entries(const QString &entryDir)
{
    if (entryDir.isEmpty())
        return {};
    return QDir(entryDir).entryInfoList(QDir::Files, QDir::Unsorted);
}

QString pickEntry(const QString &path, bool newest)
{
    const QString dir = archiveEntryDir(path);
    const QFileInfoList list = entries(dir);
    if (list.isEmpty())
        return QString();
    // Ties keep the entry listed first; the names say nothing about the order.
    int taken = 0;
    QDateTime best = list[0].lastModified();
    for (int i = 1; i < list.size(); ++i) {
        const QDateTime t = list[i].lastModified();
        if (newest ? t > best : t < best) {
            best = t;
            taken = i;
        }
    }
    return dir + list[taken].fileName();
}

bool sameBytes(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    if (fa.size() != fb.size())
        return false;
    while (!fa.atEnd()) {
        const QByteArray ca = fa.read(64 * 1024);
        const QByteArray cb = fb.read(64 * 1024);
        if (ca != cb)
            return false;
        if (ca.isEmpty())
            break;
    }
    return fb.atEnd();
}

// The limit as the options dialog stores it; nothing when it is not a number that fits.
std::optional<qint16> archiveLimit()
{
    const QString text = core::userSettings::get(core::userSettings::archivecount, QStringLiteral("2")).trimmed();
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || std::isnan(v) || v >= 32767.5 || v < -32768.5)
        return std::nullopt;
    return rt::toInt16(v);
}

bool makeDir(const QString &parent, const QString &name, QString *error)
{
    if (core::dirExists(parent, name)) {
        if (QFileInfo(parent + name).isDir())
            return true;
        *error = parent + name + QStringLiteral(" is not a folder");
        return false;
    }
    std::error_code ec;
    if (std::filesystem::create_directory(QFile::encodeName(parent + name).toStdString(), ec))
        return true;
    *error = QStringLiteral("cannot make the folder ") + parent + name + QStringLiteral(" (") +
             QString::fromLocal8Bit(ec ? ec.message() : std::string("it exists")) + QLatin1Char(')');
    return false;
}

// A version appears whole or not at all, with the file's own modification time, so that a failed
// copy never counts as a version.
bool copyVersion(const QString &source, const QString &entryDir, const QString &stamp, QString *error)
{
    return rt::copyFileOver(source, entryDir + stamp, error, rt::CopyTime::Source);
}

// The file itself is saved; only its version in the archive is missing.
void reportArchiveFailure(const QString &file, const QString &reason)
{
    rt::msgBox(file + QStringLiteral(" was saved, but no copy of it could be kept in the plan's archive: ") + reason +
                   QStringLiteral("."),
               rt::vbExclamation);
}

} // namespace

QString archiveEntryDir(const QString &path)
{
    const Target t = resolve(path);
    if (t.folder.isEmpty() || t.name.isEmpty())
        return QString();
    return t.entryDir();
}

bool fileDiffersFromArchive(const QString &path)
{
    const QString newest = newestArchiveEntry(path);
    if (newest.isEmpty())
        return true;
    return !sameBytes(resolve(path).file(), newest);
}

QString makeArchiveStamp(const QDateTime &when)
{
    // One clock reading for the whole stamp, so the hundredths belong to the same second.
    const QString date = QLocale().toString(when, QStringLiteral("dd-MMM-yyyy HH-mm-ss"));
    return date + QLatin1Char('.') + QStringLiteral("%1").arg(when.time().msec() / 10, 2, 10, QLatin1Char('0'));
}

QString newestArchiveEntry(const QString &path)
{
    return pickEntry(path, true);
}

QString oldestArchiveEntry(const QString &path)
{
    return pickEntry(path, false);
}

QStringList archiveVersions(const QString &path)
{
    const QString dir = archiveEntryDir(path);
    QFileInfoList list = entries(dir);
    std::stable_sort(list.begin(), list.end(),
                     [](const QFileInfo &a, const QFileInfo &b) { return a.lastModified() > b.lastModified(); });
    QStringList paths;
    for (const QFileInfo &f : std::as_const(list))
        paths << dir + f.fileName();
    return paths;
}

qint16 countArchiveEntries(const QString &dir)
{
    QString d = dir;
    if (!d.endsWith(QLatin1Char('/')) && !d.endsWith(QLatin1Char('\\')))
        d += QLatin1Char('/');
    return qint16(qMin<qsizetype>(entries(d).size(), 32767));
}

void deleteOldestArchiveEntry(const QString &path)
{
    const QString oldest = oldestArchiveEntry(path);
    if (!oldest.isEmpty())
        QFile::remove(oldest);
}

void archivePlanFile(const QString &path)
{
    const Target t = resolve(path);
    // No plan folder, or nothing saved there: nothing to keep.
    if (t.folder.isEmpty() || t.name.isEmpty() || !QFileInfo(t.file()).isFile())
        return;
    QString error;
    if (!makeDir(t.folder, QStringLiteral("archive"), &error) || !makeDir(t.archiveDir(), t.name, &error)) {
        reportArchiveFailure(t.file(), error);
        return;
    }
    const QString entryDir = t.entryDir();
    if (!fileDiffersFromArchive(t.file()))
        return;
    // Two saves within one hundredth of a second must not share a name: the later one moves on.
    QDateTime when = rt::nowWithMilliseconds();
    QString stamp = makeArchiveStamp(when);
    for (int tries = 0; QFileInfo::exists(entryDir + stamp) && tries < 10000; ++tries) {
        when = when.addMSecs(10);
        stamp = makeArchiveStamp(when);
    }
    if (QFileInfo::exists(entryDir + stamp))
        return;
    if (!copyVersion(t.file(), entryDir, stamp, &error)) {
        reportArchiveFailure(t.file(), error);
        return;
    }
    const auto limit = archiveLimit();
    if (!limit)
        return;
    while (countArchiveEntries(entryDir) > *limit) {
        const QString oldest = oldestArchiveEntry(t.file());
        if (oldest.isEmpty() || !QFile::remove(oldest))
            break;
    }
}

} // namespace plans
