#pragma once
// Backups of plan files and the templates new plan files come from.

#include <QString>

namespace core {

// One backup point for a plan file: the backup folder receives the previous backup-point copy
// (or the file itself when it has no backup yet), and the scratch copy becomes the file as it is.
void createBackup(const QString &path);
// The backup folder of the plan folder `planDir` (ending in "/"): the same place under BACKUP as
// the plan folder has under PLAN (BACKUP/<user>/<plan>/, BACKUP/MASTER/ for the single-user master).
QString planBackupDirOf(const QString &planDir);
// The backup folder of the plan that holds `path`.
QString backupDirFor(const QString &path);
// The scratch copy of `path`, kept per user, plan and file; no two files share one.
QString tempCopyFor(const QString &path);
// The template for a section file: the library's, or the user's master copy.
QString templateFor(const QString &fileName);
// Makes sure the plan file at `path` exists, creating it from its template. False when its
// template is missing (the user has been told).
bool createFromTemplate(const QString &path);

} // namespace core
