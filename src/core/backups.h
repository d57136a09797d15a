#pragma once
// Backups of plan files and the templates new plan files come from.

#include <QString>

namespace core {

// One backup point for a plan file: the backup folder receives the previous backup-point copy
// (or the file itself when it has no backup yet), and the scratch copy becomes the file as it is.
void createBackup(const QString &path);
// The backup folder of the plan that holds `path` (BACKUP/<user>/<plan>/).
QString backupDirFor(const QString &path);
// The scratch copy of `path`, kept per user, plan and file.
QString tempCopyFor(const QString &path);
// The template for a section file: the library's, or the user's master copy.
QString templateFor(const QString &fileName);
// Makes sure the plan file at `path` exists, creating it from its template.
void createFromTemplate(const QString &path);

} // namespace core
