#pragma once
// The installation step: a data directory made from the installation image, its database, and
// the settings file. Nothing a user already has is overwritten.

#include <QString>
#include <QStringList>

namespace db {
class Database;
}

namespace core {

// Creates the tables and the installation's `file` rows in an open, empty database.
void createSchema(db::Database &database);
// Creates a fresh database file with the schema and reference rows.
bool createDatabaseFile(const QString &path, QString *error);

// Fills `dataDir` from the images when `dataDir` does not exist yet: each image's DOC library and
// the files at its top (the wizard's help page), laid over each other (the sources under data/ and
// the files the build makes; the first image wins a name two share), the folder layout (DOC,
// PLAN/MASTER for single-user mode, PLAN/USER/MASTER, PLAN/USER/ZIPPED, BACKUP/MASTER,
// BACKUP/USER/MASTER, TEMP), the database, and the `programs` (full paths of the installation's own
// programs, such as the amortization utility) beside the database. On a data directory that exists
// it adds what of these is missing, replaces a program that differs from the installation's, and
// puts back each DOC library file that differs from the image's, the changed one kept beside it as
// "NAME (changed copy).EXT"; `message` says what it did. Returns true when the directory is ready; false
// when it could not be made or its database is unusable.
bool installDataDirectory(const QStringList &imageDirs, const QString &dataDir, QString *message,
                          const QStringList &programs = {});
bool installDataDirectory(const QString &imageDir, const QString &dataDir, QString *message,
                          const QStringList &programs = {});

// What opening the database found.
enum class DatabaseState {
    Ready,
    Missing,
    CannotOpen,   // the file is there but cannot be opened (permissions)
    Locked,       // another program holds it
    NotADatabase, // damaged, or some other kind of file
    Empty,        // a database without tables, such as a file of no bytes
    WrongTables,  // tables or columns of the program are missing
    DamagedPages, // the engine's quick check finds damaged pages
    Folder,       // a folder has the database file's name
};
struct DatabaseCheck {
    DatabaseState state = DatabaseState::Ready;
    QString detail; // the engine's description, or which table or column is missing
};
// Opens the database file at `path` into `database` and checks that it holds the program's tables
// with their columns. `database` stays open only when the state is Ready.
DatabaseCheck openCheckedDatabase(db::Database &database, const QString &path);
// The sentence that tells the user what is wrong with the database at `path`.
QString databaseProblem(const DatabaseCheck &check, const QString &path);
// How a user runs the installation: the install script of the checkout the program was built in.
QString installCommand();

// Writes QUORVIN.INI when it is missing: maindir, single-user mode off, recent lists of 4.
bool writeDefaultSettingsFile(const QString &iniPath, const QString &dataDir, QString *message);

} // namespace core
