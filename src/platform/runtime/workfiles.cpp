#include "workfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace rt {

namespace {

// The six characters a temporary name's XXXXXX becomes.
const QLatin1String kUnique("[A-Za-z0-9]{6}");

int openEntry(const QString &path, bool folder)
{
    // Never through a link; a pipe must not block the open.
    const int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | (folder ? O_DIRECTORY : 0);
    int fd;
    do
        fd = ::open(QFile::encodeName(path).constData(), flags);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Removes `path` (a folder with everything in it, or a file) when it is this user's, of the kind
// expected, still at that name, and no process marks it.
bool removeIfAbandoned(const QString &path, bool folder)
{
    const int fd = openEntry(path, folder);
    if (fd < 0)
        return false;
    bool removed = false;
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && opened.st_uid == ::geteuid() &&
        (folder ? S_ISDIR(opened.st_mode) : S_ISREG(opened.st_mode)) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        const QByteArray native = QFile::encodeName(path);
        struct stat named {};
        if (::lstat(native.constData(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            removed = folder ? QDir(path).removeRecursively() : ::unlink(native.constData()) == 0;
    }
    ::close(fd);
    return removed;
}

int removeMatching(const QString &folder, const QRegularExpression &name, bool folders)
{
    if (folder.isEmpty())
        return 0;
    int removed = 0;
    const auto entries = QDir(folder).entryInfoList((folders ? QDir::Dirs : QDir::Files) | QDir::Hidden | QDir::System |
                                                    QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo &fi : entries)
        if (name.match(fi.fileName()).hasMatch() && removeIfAbandoned(fi.absoluteFilePath(), folders))
            ++removed;
    return removed;
}

} // namespace

WorkMark::WorkMark(const QString &path)
{
    const int fd = openEntry(path, QFileInfo(path).isDir());
    if (fd < 0)
        return;
    int locked;
    do
        locked = ::flock(fd, LOCK_EX);
    while (locked != 0 && errno == EINTR);
    // A sweep that took the entry for a leftover a moment before the mark was set has removed it.
    struct stat st {};
    if (locked != 0 || ::fstat(fd, &st) != 0 || st.st_nlink == 0) {
        ::close(fd);
        return;
    }
    m_fd = fd;
}

WorkMark::~WorkMark()
{
    release();
}

WorkMark::WorkMark(WorkMark &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

WorkMark &WorkMark::operator=(WorkMark &&other) noexcept
{
    if (this != &other) {
        release();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

void WorkMark::release()
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
}

ScratchFolder::ScratchFolder(const QString &base, const QString &prefix)
{
    const bool inBase = !base.isEmpty() && QDir(base).exists();
    if (inBase)
        removeAbandonedScratch(base, {prefix});
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_dir = inBase ? std::make_unique<QTemporaryDir>(QDir(base).filePath(prefix + QStringLiteral("-XXXXXX")))
                       : std::make_unique<QTemporaryDir>();
        if (!m_dir->isValid() && inBase) // a folder that takes nothing: the system's temporary folder then
            m_dir = std::make_unique<QTemporaryDir>();
        if (!m_dir->isValid())
            return;
        m_mark = WorkMark(m_dir->path());
        // Unmarked and still there: the file system keeps no marks, and the folder is used as it is.
        if (m_mark.isHeld() || QFileInfo(m_dir->path()).isDir())
            return;
    }
}

ScratchFolder::~ScratchFolder()
{
    // Emptied while still marked, so that no sweep meets it half-removed.
    if (m_dir && m_dir->isValid())
        m_dir->remove();
    m_mark.release();
}

bool ScratchFolder::isValid() const
{
    return m_dir && m_dir->isValid();
}

QString ScratchFolder::path() const
{
    return isValid() ? m_dir->path() : QString();
}

QString ScratchFolder::filePath(const QString &name) const
{
    return isValid() ? m_dir->filePath(name) : QString();
}

int removeAbandonedScratch(const QString &folder, const QStringList &prefixes)
{
    QStringList names;
    for (const QString &prefix : prefixes)
        names << QRegularExpression::escape(prefix);
    const QRegularExpression name(QStringLiteral("\\A(?:") + names.join(QLatin1Char('|')) + QStringLiteral(")-") +
                                  kUnique + QStringLiteral("\\z"));
    return removeMatching(folder, name, true);
}

std::unique_ptr<QTemporaryFile> createPartFile(const QString &target, WorkMark &mark)
{
    removeAbandonedParts(target);
    const QFileInfo fi(target);
    const QString pattern = fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".XXXXXX");
    std::unique_ptr<QTemporaryFile> part;
    for (int attempt = 0; attempt < 3; ++attempt) {
        part = std::make_unique<QTemporaryFile>(pattern);
        if (!part->open())
            return part;
        mark = WorkMark(part->fileName());
        if (mark.isHeld() || QFileInfo::exists(part->fileName()))
            break;
    }
    return part;
}

int removeAbandonedParts(const QString &target)
{
    const QFileInfo fi(target);
    if (fi.fileName().isEmpty())
        return 0;
    const QRegularExpression name(QStringLiteral("\\A\\.") + QRegularExpression::escape(fi.fileName()) +
                                  QStringLiteral("\\.") + kUnique + QStringLiteral("\\z"));
    return removeMatching(fi.absolutePath(), name, false);
}

bool renameIntoPlace(const QString &part, const QString &target, QString *error)
{
    QFile::Permissions permissions;
    if (QFileInfo::exists(target)) {
        permissions = QFile::permissions(target);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        const mode_t mode = 0666 & ~mask;
        const std::pair<mode_t, QFile::Permission> bits[] = {{S_IRUSR, QFile::ReadOwner}, {S_IWUSR, QFile::WriteOwner},
                                                             {S_IRGRP, QFile::ReadGroup}, {S_IWGRP, QFile::WriteGroup},
                                                             {S_IROTH, QFile::ReadOther}, {S_IWOTH, QFile::WriteOther}};
        for (const auto &[bit, permission] : bits)
            if (mode & bit)
                permissions |= permission;
    }
    QFile::setPermissions(part, permissions);
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(part).toStdString(), QFile::encodeName(target).toStdString(), ec);
    if (ec) {
        if (error)
            *error = QString::fromLocal8Bit(ec.message());
        return false;
    }
    return true;
}

} // namespace rt
