#include "lockfile.h"

#include "folders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QSysInfo>
#include <QUrl>

#include <cerrno>
#include <csignal>
#include <pwd.h>
#include <unistd.h>

namespace rt {

namespace {

const QLatin1String lockPrefix(".~lock.");

QString &lockUserName()
{
    static QString name;
    return name;
}

// Locks this process holds, by lock file, with how many windows hold each, and its shared marks.
struct Held {
    QHash<QString, int> locks;
    QSet<QString> marks;
    qint64 holder = qint64(::getpid());
    // A process that ends normally leaves no lock of its own behind: another computer could not
    // tell that it has gone.
    ~Held()
    {
        if (holder != qint64(::getpid()))
            return;
        for (const QString &mark : std::as_const(marks))
            QFile::remove(mark);
        // No one takes a live process's lock over: what the table names is still ours.
        for (auto it = locks.cbegin(); it != locks.cend(); ++it)
            QFile::remove(it.key());
    }
};

Held &held()
{
    static Held table;
    // A child process starts with a copy of the table but holds none of its parent's locks.
    if (table.holder != qint64(::getpid())) {
        table.locks.clear();
        table.marks.clear();
        table.holder = qint64(::getpid());
    }
    return table;
}

QHash<QString, int> &heldLocks()
{
    return held().locks;
}

// This process's mark of `path`: the computer and the process in the name, so that marks of many
// processes stand side by side.
QString sharedMarkPath(const QString &path)
{
    QString host = QSysInfo::machineHostName();
    for (QChar &c : host)
        if (!c.isLetterOrNumber() && c != u'-' && c != u'_')
            c = u'_';
    return lockFilePath(path) + host + u'.' + QString::number(::getpid());
}

QString systemUser()
{
    if (const passwd *pw = ::getpwuid(::getuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

QString escapeField(const QString &field)
{
    QString out;
    out.reserve(field.size());
    for (const QChar c : field) {
        if (c == u',' || c == u';' || c == u'\\')
            out += u'\\';
        out += c;
    }
    return out;
}

QByteArray lockText(const LockOwner &o)
{
    const QStringList fields{o.name, o.sysUser, o.host, o.time, o.instance + u'#' + QString::number(o.pid)};
    QString text;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i)
            text += u',';
        text += escapeField(fields[i]);
    }
    text += u';';
    return text.toUtf8();
}

// The five fields of a lock's text; nothing when it is not one.
std::optional<QStringList> parseFields(const QString &text)
{
    QStringList fields;
    QString field;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\' && i + 1 < text.size()) {
            field += text[++i];
        } else if (c == u',') {
            fields << field;
            field.clear();
        } else if (c == u';') {
            fields << field;
            return fields.size() == 5 ? std::optional<QStringList>(fields) : std::nullopt;
        } else {
            field += c;
        }
    }
    return std::nullopt;
}

bool processRunning(qint64 pid)
{
    if (pid <= 0)
        return false;
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return false;
    // A process that has ended but is not yet reaped holds nothing any more.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.read(512);
        const qsizetype close = line.lastIndexOf(')');
        if (close > 0 && close + 2 < line.size() && line[close + 2] == 'Z')
            return false;
    }
    return true;
}

// The name the system gives process `pid` (its program's, cut to 15 characters); empty when it
// cannot be read.
QByteArray processName(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray line = stat.read(512);
    const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
    return open >= 0 && close > open ? line.mid(open + 1, close - open - 1) : QByteArray();
}

// Writes our lock whole under a scratch name and links it into place: the lock appears complete
// or not at all, and never replaces another's. Both are made as any new file is, readable by others
// as far as the user's file-creation mask lets them: another account sharing the folder reads who
// holds the file.
bool linkNewLock(const QString &lockPath)
{
    static int scratchCount = 0;
    QFile scratch;
    for (int attempt = 0; attempt < 100 && !scratch.isOpen(); ++attempt) {
        scratch.setFileName(lockPath + QStringLiteral(".new.") + QString::number(::getpid()) + u'.' +
                            QString::number(++scratchCount));
        if (!scratch.open(QIODevice::WriteOnly | QIODevice::NewOnly) && !scratch.exists())
            return false; // the folder takes no files
    }
    if (!scratch.isOpen())
        return false;
    const QByteArray text = lockText(thisLockOwner());
    const bool written = scratch.write(text) == text.size() && scratch.flush();
    scratch.close();
    const bool linked = written && ::link(QFile::encodeName(scratch.fileName()).constData(),
                                          QFile::encodeName(lockPath).constData()) == 0;
    scratch.remove();
    return linked;
}

} // namespace

QString LockOwner::describe() const
{
    QString who = name.isEmpty() ? sysUser : name;
    if (who.isEmpty())
        who = QStringLiteral("another user");
    QString account = !sysUser.isEmpty() && sysUser != who ? sysUser : QString();
    if (!host.isEmpty())
        account += (account.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("on ") + host;
    QStringList parts;
    if (!account.isEmpty())
        parts << account;
    if (pid > 0)
        parts << QStringLiteral("process ") + QString::number(pid);
    QString text = who;
    if (!parts.isEmpty())
        text += QStringLiteral(" (") + parts.join(QStringLiteral(", ")) + u')';
    if (!time.isEmpty())
        text += QStringLiteral(" since ") + time;
    return text;
}

QString lockFilePath(const QString &path)
{
    const QFileInfo fi(path);
    return QDir::cleanPath(fi.absolutePath()) + u'/' + lockPrefix + fi.fileName() + u'#';
}

void setLockUserName(const QString &name)
{
    lockUserName() = name;
}

LockOwner thisLockOwner()
{
    LockOwner o;
    o.name = lockUserName();
    o.sysUser = systemUser();
    o.host = QSysInfo::machineHostName();
    o.time = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    o.instance = QUrl::fromLocalFile(windowsDirectory()).toString();
    o.pid = qint64(::getpid());
    return o;
}

std::optional<LockOwner> readLockFile(const QString &lockPath)
{
    QFile f(lockPath);
    if (!f.open(QIODevice::ReadOnly)) {
        // A lock another account keeps to itself still holds the file: its owner is all it says.
        const QFileInfo fi(lockPath);
        if (!fi.isFile())
            return std::nullopt;
        LockOwner unknown;
        unknown.sysUser = fi.owner();
        return unknown;
    }
    const auto fields = parseFields(QString::fromUtf8(f.read(4096)));
    if (!fields)
        return std::nullopt;
    LockOwner o;
    o.name = fields->at(0);
    o.sysUser = fields->at(1);
    o.host = fields->at(2);
    o.time = fields->at(3);
    o.instance = fields->at(4);
    // Our own locks end the settings folder with "#<process>"; other programs' name no process.
    const qsizetype hash = o.instance.lastIndexOf(u'#');
    if (hash >= 0) {
        bool ok = false;
        const qint64 pid = o.instance.mid(hash + 1).toLongLong(&ok);
        if (ok && pid > 0) {
            o.pid = pid;
            o.instance.truncate(hash);
        }
    }
    if (o.name.isEmpty() && o.sysUser.isEmpty() && o.host.isEmpty())
        return std::nullopt;
    return o;
}

bool isOwnLock(const LockOwner &owner)
{
    const LockOwner me = thisLockOwner();
    return owner.pid == me.pid && owner.host == me.host && owner.instance == me.instance;
}

bool isStaleLock(const LockOwner &owner)
{
    // Only a process of this computer can be looked for; another program's lock names none.
    return owner.pid > 0 && owner.host == QSysInfo::machineHostName() && !processRunning(owner.pid);
}

bool isProvenLiveLock(const LockOwner &owner)
{
    if (owner.pid <= 0 || owner.host != QSysInfo::machineHostName() || !processRunning(owner.pid))
        return false;
    // Where the system says nothing of its processes, a running one is taken for ours.
    const QByteArray theirs = processName(owner.pid);
    return theirs.isEmpty() || theirs == processName(qint64(::getpid()));
}

bool takeOverFileLock(const QString &path, LockOwner *holder)
{
    const QString lockPath = lockFilePath(path);
    const std::optional<LockOwner> owner = readLockFile(lockPath);
    if (owner && !isOwnLock(*owner))
        QFile::remove(lockPath);
    return takeFileLock(path, holder);
}

bool takeFileLock(const QString &path, LockOwner *holder)
{
    const QString lockPath = lockFilePath(path);
    QHash<QString, int> &held = heldLocks();
    if (held.value(lockPath) > 0) {
        ++held[lockPath];
        return true;
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (linkNewLock(lockPath)) {
            held[lockPath] = 1;
            return true;
        }
        if (!QFileInfo::exists(lockPath))
            return true; // the folder takes no lock: the file opens as it always did
        const std::optional<LockOwner> owner = readLockFile(lockPath);
        if (owner && isOwnLock(*owner)) {
            held[lockPath] = 1;
            return true;
        }
        if (owner && !isStaleLock(*owner)) {
            if (holder)
                *holder = *owner;
            return false;
        }
        // Left by a process that is gone (or damaged): taken over.
        QFile::remove(lockPath);
    }
    const std::optional<LockOwner> owner = readLockFile(lockPath);
    if (owner && holder)
        *holder = *owner;
    return !owner;
}

bool holdsFileLock(const QString &path)
{
    return heldLocks().value(lockFilePath(path)) > 0;
}

void releaseFileLock(const QString &path)
{
    const QString lockPath = lockFilePath(path);
    QHash<QString, int> &held = heldLocks();
    auto it = held.find(lockPath);
    if (it == held.end())
        return;
    if (--it.value() > 0)
        return;
    held.erase(it);
    const std::optional<LockOwner> owner = readLockFile(lockPath);
    if (owner && isOwnLock(*owner))
        QFile::remove(lockPath);
}

std::optional<LockOwner> otherLockHolder(const QString &path)
{
    const std::optional<LockOwner> owner = readLockFile(lockFilePath(path));
    if (!owner || isOwnLock(*owner) || isStaleLock(*owner))
        return std::nullopt;
    return owner;
}

// The marks of `path` by every process, this one's included.
static QStringList sharedMarks(const QString &path)
{
    QStringList out;
    const QFileInfo fi(path);
    const QString name = lockPrefix + fi.fileName() + u'#';
    QDirIterator it(QDir::cleanPath(fi.absolutePath()), {name + u'*'}, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        const QString lockPath = it.next();
        // The filter takes no notice of case, as plan names do not; what follows the name is ours.
        if (it.fileName().startsWith(name, Qt::CaseInsensitive))
            out.append(lockPath);
    }
    return out;
}

void takeSharedLock(const QString &path)
{
    // Marks of processes of this computer that ended without removing theirs (killed, or the
    // session ended) are swept when the plan is next opened, so they do not pile up.
    for (const QString &lockPath : sharedMarks(path)) {
        const std::optional<LockOwner> owner = readLockFile(lockPath);
        if (owner && isStaleLock(*owner))
            QFile::remove(lockPath);
    }
    Held &h = held();
    const QString mark = sharedMarkPath(path);
    if (h.marks.contains(mark) && QFileInfo::exists(mark))
        return;
    QSaveFile f(mark);
    if (!f.open(QIODevice::WriteOnly))
        return; // a folder that takes no files: the plan opens as it always did
    f.write(lockText(thisLockOwner()));
    if (f.commit())
        h.marks.insert(mark);
}

void releaseSharedLock(const QString &path)
{
    const QString mark = sharedMarkPath(path);
    if (held().marks.remove(mark))
        QFile::remove(mark);
}

QList<LockOwner> otherSharedHolders(const QString &path)
{
    QList<LockOwner> out;
    for (const QString &lockPath : sharedMarks(path)) {
        const std::optional<LockOwner> owner = readLockFile(lockPath);
        if (owner && !isOwnLock(*owner) && !isStaleLock(*owner))
            out.append(*owner);
    }
    return out;
}

QList<HeldFile> filesHeldByOthers(const QString &folder)
{
    QList<HeldFile> out;
    if (folder.trimmed().isEmpty())
        return out;
    QDirIterator it(folder, {lockPrefix + u'*' + u'#'}, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString lockPath = it.next();
        const std::optional<LockOwner> owner = readLockFile(lockPath);
        if (!owner || isOwnLock(*owner) || isStaleLock(*owner))
            continue;
        const QString name = it.fileName();
        out.append({name.mid(lockPrefix.size(), name.size() - lockPrefix.size() - 1), *owner});
    }
    return out;
}

FileStamp stampOf(const QString &path)
{
    FileStamp s;
    const QFileInfo fi(path);
    if (!fi.isFile())
        return s;
    s.exists = true;
    s.size = fi.size();
    s.modified = fi.lastModified();
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        hash.addData(&f);
        s.hash = hash.result();
    }
    return s;
}

} // namespace rt
