#pragma once
// Work in progress on disk: scratch folders and hidden part files that a job writes before its
// result takes its place. While a job runs, this process marks them with an advisory lock that the
// system drops when the process ends, however it ends (a kill, a crash, a power cut). What is left
// of a job that was cut short is therefore told apart from the work of a process still running,
// and removed by the next start or by the next run of the same job.

#include <QString>
#include <QStringList>
#include <memory>

class QTemporaryDir;
class QTemporaryFile;

namespace rt {

// Marks a file or folder as in the hands of this process for as long as the object lives.
class WorkMark {
public:
    WorkMark() = default;
    // Marks `path`; isHeld() is false when it cannot be opened or the system keeps no such marks
    // there (then no one can tell, and nothing marked so is ever taken for a leftover).
    explicit WorkMark(const QString &path);
    ~WorkMark();
    WorkMark(WorkMark &&other) noexcept;
    WorkMark &operator=(WorkMark &&other) noexcept;
    WorkMark(const WorkMark &) = delete;
    WorkMark &operator=(const WorkMark &) = delete;

    bool isHeld() const { return m_fd >= 0; }
    void release();

private:
    int m_fd = -1;
};

// A scratch folder "<prefix>-XXXXXX" in `base` (the system's temporary folder when `base` is empty
// or missing), marked while the object lives and removed with everything in it when it goes.
// Folders of the same prefix that a job cut short left in `base` are removed first.
class ScratchFolder {
public:
    ScratchFolder(const QString &base, const QString &prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    bool isValid() const;
    QString path() const;
    QString filePath(const QString &name) const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    WorkMark m_mark;
};

// Removes the folders "<prefix>-XXXXXX" (for each of `prefixes`) directly in `folder` that belong
// to this user and that no running process marks: scratch folders of jobs that were cut short.
// Anything else is left alone. Returns how many were removed.
int removeAbandonedScratch(const QString &folder, const QStringList &prefixes);

// The hidden part file a job writes beside `target` before renaming it into place:
// ".<name>.XXXXXX" in the same folder, open when it could be made (else its errorString() says
// why); `mark` then marks it. Part files of the same target that a job cut short left behind are
// removed first.
std::unique_ptr<QTemporaryFile> createPartFile(const QString &target, WorkMark &mark);

// Removes the part files ".<name>.XXXXXX" beside `target` that belong to this user and that no
// running process marks. Returns how many were removed.
int removeAbandonedParts(const QString &target);

// Removes the part files ".<name>.XXXXXX" in `folder`, and with `deep` in every folder below it
// (links not followed), that belong to this user and that no running process marks: what writers
// cut short left there. Returns how many were removed.
int removeAbandonedPartsIn(const QString &folder, bool deep);
// Removes the folder `path` with everything in it when it belongs to this user and no running
// process marks it.
bool removeAbandonedFolder(const QString &path);

// A job about to write a part file beside `target` outside the program's own folders (a PDF beside
// the user's file) notes where, in the settings folder, so that a start after the job was cut
// short finds it (removeNotedParts).
void notePartTarget(const QString &target);
// Removes what jobs cut short left beside the noted targets; a target whose parts are all gone is
// no longer noted. Returns how many part files were removed.
int removeNotedParts();

// Puts a part file in `target`'s place in one rename, keeping the old file's permissions (or
// giving those a new file of this user gets). False with the system's reason in *error.
bool renameIntoPlace(const QString &part, const QString &target, QString *error);

} // namespace rt
