#pragma once
// The archive of file versions. Each plan file keeps its last few saved versions under
// <plan folder>/archive/<file name>/, one copy per save that changed the file, named by the time
// of the save. The limit is the per-user setting "archivecount" (default 2), read at every call.
//
// Every function takes the file as a full path (the saved file) or as a bare file name, which
// means that file of the current plan folder.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace plans {

// After a successful save: stores a version when the file differs from the newest stored one,
// then drops the oldest versions down to the limit. Reports nothing; a failing step ends the call.
void archivePlanFile(const QString &path);

// The folder that holds the versions of `path` (ends in "/"); empty when no plan folder is known.
QString archiveEntryDir(const QString &path);
// True when the file's bytes differ from the newest version, or when there is none.
bool fileDiffersFromArchive(const QString &path);
// The name of a version saved at `when`: "dd-MMM-yyyy HH-mm-ss.hh" (hh: hundredths of a second).
QString makeArchiveStamp(const QDateTime &when);
// Full path of the newest (oldest) version by modification time; empty when there is none.
QString newestArchiveEntry(const QString &path);
QString oldestArchiveEntry(const QString &path);
// Full paths of the stored versions, newest first.
QStringList archiveVersions(const QString &path);
// The number of plain files in a folder.
qint16 countArchiveEntries(const QString &dir);
void deleteOldestArchiveEntry(const QString &path);

} // namespace plans
