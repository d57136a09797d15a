#pragma once
// The installation step: a data directory made from the installation image, its database, and
// the settings file. Nothing a user already has is overwritten.

#include <QString>

namespace db {
class Database;
}

namespace core {

// Creates the tables and the installation's `file` rows in an open, empty database.
void createSchema(db::Database &database);
// Creates a fresh database file with the schema and reference rows.
bool createDatabaseFile(const QString &path, QString *error);

// Fills `dataDir` from `imageDir` when `dataDir` does not exist yet: the image's files, the
// folder layout (DOC, PLAN/MASTER for single-user mode, PLAN/USER/MASTER, PLAN/USER/ZIPPED,
// BACKUP/MASTER, BACKUP/USER/MASTER, TEMP) and the
// database. Returns true when the directory is ready (made now or already there).
bool installDataDirectory(const QString &imageDir, const QString &dataDir, QString *message);

// Writes QUORVIN.INI when it is missing: maindir, single-user mode off, recent lists of 4.
bool writeDefaultSettingsFile(const QString &iniPath, const QString &dataDir, QString *message);

} // namespace core
