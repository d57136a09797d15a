#pragma once
// Marks a file as being edited, the way desktop programs on shared folders do: a small lock file
// ".~lock.<name>#" beside it names the user, the computer and the process that has the file open.
// Its text is the usual five comma-separated fields ended by ';' (program user, system user,
// computer, time, the owner's settings folder with "#<process id>"), so other office programs
// recognise it too. Locks are made as any new file is (readable by other accounts as far as the
// file-creation mask lets them). A lock whose process is gone from this computer is stale: the next
// open takes it over. A process counts every lock it takes; the file goes when the last holder lets go.
//
// Also: what a file on disk looked like when it was read (size, time, hash), so that a save can
// tell whether someone else wrote it meanwhile.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace rt {

struct LockOwner {
    QString name;     // the program's user (may be empty)
    QString sysUser;  // the account on the computer
    QString host;     // the computer
    QString time;     // when the lock was taken, dd.MM.yyyy hh:mm
    QString instance; // the owner's settings folder, as a file URL
    qint64 pid = 0;   // 0 when the lock does not say (another program's)

    // "Ann (ann on pc7, process 4711) since 15.12.2026 04:30", for messages.
    QString describe() const;
};

// The lock file of `path`: ".~lock.<name>#" in the same folder.
QString lockFilePath(const QString &path);
// The user name this process writes into its locks (the logged-in user of the program).
void setLockUserName(const QString &name);
// This process as a lock names it, the time now.
LockOwner thisLockOwner();
// The owner a lock file names; nothing when there is none or it names no one (damaged). A lock that
// this account may not read names only the account that owns it: it holds the file all the same.
std::optional<LockOwner> readLockFile(const QString &lockPath);
// The lock was written by this process (the same computer, process and settings folder).
bool isOwnLock(const LockOwner &owner);
// The lock names a process of this computer that is no longer running.
bool isStaleLock(const LockOwner &owner);

// The lock names a copy of this program that is running on this computer now: the process it
// names is alive and is this program. A lock of another computer, of another program, or naming a
// process number that another program now uses (after a restart) cannot be proven live, nor stale.
bool isProvenLiveLock(const LockOwner &owner);

// Takes the lock of `path` for this process (or counts one more holder when it has it). False when
// another live owner has it, with that owner in *holder. A lock that cannot be written (a folder
// that takes no files) is not held, and true is returned: the file still opens for editing.
bool takeFileLock(const QString &path, LockOwner *holder = nullptr);
// Takes the lock of `path` over from the owner it names now (the user chose to, having been shown
// who): it is removed and taken as takeFileLock takes it. False, with the owner in *holder, when
// another took it meanwhile.
bool takeOverFileLock(const QString &path, LockOwner *holder = nullptr);
// This process holds the lock of `path` (takeFileLock wrote or counted it).
bool holdsFileLock(const QString &path);
// Lets go of one hold on the lock of `path`; the last removes the lock file, if it is still ours.
void releaseFileLock(const QString &path);
// Another live owner holding `path` (a lock that is neither ours nor stale).
std::optional<LockOwner> otherLockHolder(const QString &path);

// A folder (a plan) that many processes may have open at once: each marks it with a lock of its
// own, ".~lock.<name>#<computer>.<process>" beside it, with the text a lock has. Taking it twice
// marks it once; releasing it removes this process's mark. What a process still marks when it ends
// normally goes with it; a killed process's mark is stale.
void takeSharedLock(const QString &path);
void releaseSharedLock(const QString &path);
// The live owners, other than this process, of the locks and marks of `path`.
QList<LockOwner> otherSharedHolders(const QString &path);

struct HeldFile {
    QString fileName; // the locked file's name
    LockOwner owner;
};
// The files in `folder` (and the folders below it) that other live owners have open.
QList<HeldFile> filesHeldByOthers(const QString &folder);

// A file on disk as it was read: exists, size, modification time, content hash.
struct FileStamp {
    bool exists = false;
    qint64 size = 0;
    QDateTime modified;
    QByteArray hash;
    bool operator==(const FileStamp &o) const
    {
        return exists == o.exists && size == o.size && modified == o.modified && hash == o.hash;
    }
};
FileStamp stampOf(const QString &path);

} // namespace rt
