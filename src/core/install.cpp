/*
 * Creates and repairs the program's data directory and checks its database. A new directory is
 * built whole in a staging folder beside the target and renamed into place. An existing one is
 * repaired: missing folders, files and database are added, and changed library files are put back
 * with the changed copies kept beside them. openCheckedDatabase compares a file's tables and
 * columns with those the bundled schema script creates in memory, then runs the engine's quick
 * check. databaseProblem turns the result into words.
 */
#include "install.h"

#include "platform/db/database.h"
#include "platform/runtime/folders.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/profile.h"
#include "settingskeys.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

// Loads the compiled-in resources that hold the schema and the file list; the macro stands outside
// the namespace, where Qt requires it.
static void initCoreResources()
{
    Q_INIT_RESOURCE(core_data);
}

namespace core {

namespace {
// The whole content of a resource as UTF-8, or an empty string when it cannot be opened.
QString readResource(const QString &name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// The folders every data directory has.
const char *const layoutFolders[] = {
    "DOC", "PLAN/MASTER", "PLAN/USER/MASTER", "PLAN/USER/ZIPPED", "BACKUP/MASTER", "BACKUP/USER/MASTER", "TEMP"};

// Copies each file under `from`/`sub` that `to`/`sub` lacks in any letter case (the program
// finds files whatever their case); adds the relative path of each copy to `added`. Only the files
// at the top of the folder unless `deep`.
bool copyMissing(const QString &from, const QString &to, const QString &sub, QStringList *added, QString *message,
                 bool deep = true)
{
    // With an empty sub the source is the image's top folder itself; an image without the folder
    // adds nothing and is not an error.
    const QString source = from + QLatin1Char('/') + sub;
    if (from.isEmpty() || !QFileInfo(source).isDir())
        return true;
    // Gathered first and sorted, so files are copied and listed in the same order on every run;
    // hidden files count as well.
    QStringList files;
    QDirIterator it(source, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    deep ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext())
        files << it.next();
    files.sort();
    for (const QString &src : files) {
        // The path relative to the image keeps the sub folder, so DOC/COVER.RTF lands at
        // to/DOC/COVER.RTF.
        const QString rel = QDir(from).relativeFilePath(src);
        const QString dst = to + QLatin1Char('/') + rel;
        // Any letter case counts as present, so a target holding cover.rtf keeps it and gets no
        // second COVER.RTF.
        if (QFileInfo::exists(rt::resolveCase(dst)))
            continue;
        QDir().mkpath(QFileInfo(dst).absolutePath());
        // The first failed copy stops the run; files copied before it stay and are already listed
        // in added.
        if (!QFile::copy(src, dst)) {
            if (message)
                *message = QStringLiteral("Could not copy %1 to %2.").arg(src, dst);
            return false;
        }
        // Owner write permission is added so the user can change or replace the copy later, even
        // when the image's file was read-only.
        QFile::setPermissions(dst, QFile::permissions(dst) | QFileDevice::WriteOwner);
        added->append(rel);
    }
    return true;
}

// Compares sizes first, which costs no read, then 64 KiB chunks in turn until the first
// difference; a file that cannot be opened counts as different.
bool sameContent(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    if (fa.size() != fb.size() || !fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    while (!fa.atEnd())
        if (fa.read(1 << 16) != fb.read(1 << 16))
            return false;
    return true;
}

// Puts each program beside the database. A program is the installation's, not the user's: one
// that differs (an older build) is replaced, through a copy renamed into place.
bool installPrograms(const QStringList &programs, const QString &to, QStringList *added, QString *message)
{
    for (const QString &program : programs) {
        const QFileInfo src(program);
        if (!src.isFile()) {
            if (message)
                *message = QStringLiteral("The program %1 was not found; build it first.").arg(program);
            return false;
        }
        const QString dst = to + QLatin1Char('/') + src.fileName();
        const bool present = QFileInfo::exists(dst);
        if (present && sameContent(program, dst))
            continue;
        // The new copy is written under the .installing name first, so the old program goes only
        // once a whole copy exists; a part left by an earlier run is deleted before.
        const QString part = dst + QStringLiteral(".installing");
        QFile::remove(part);
        // QFile::rename does not overwrite, hence the old program's removal before the rename; on
        // any failure the part is deleted and the run stops.
        if (!QFile::copy(program, part) || (present && !QFile::remove(dst)) || !QFile::rename(part, dst)) {
            QFile::remove(part);
            if (message)
                *message = QStringLiteral("Could not copy %1 to %2.").arg(program, dst);
            return false;
        }
        // A replacement is listed with a note, as "tool (a newer build)", a first copy by its name
        // alone.
        added->append(present ? src.fileName() + QStringLiteral(" (a newer build)") : src.fileName());
    }
    return true;
}

// The tables of the schema, each with its columns, in the schema's order.
QVector<QPair<QString, QStringList>> tablesOf(db::Database &database)
{
    QVector<QPair<QString, QStringList>> out;
    // The escaped underscore makes the pattern match the literal prefix sqlite_ only, leaving out
    // the engine's own tables; rowid order is the order the tables were created in.
    const auto tables = database.rows(QStringLiteral("select name from sqlite_master where type = 'table' and name "
                                                     "not like 'sqlite!_%' escape '!' order by rowid"));
    for (const auto &t : tables) {
        QStringList columns;
        for (const auto &c : database.rows(QStringLiteral("select name from pragma_table_info(?)"), {t[0]}))
            columns << c[0].toString().toLower();
        out.append({t[0].toString().toLower(), columns});
    }
    return out;
}

const QVector<QPair<QString, QStringList>> &expectedTables()
{
    // Built once, on first use, by running the bundled schema script in an in-memory database and
    // reading it back, so the expected tables come from the same script createSchema runs.
    static const QVector<QPair<QString, QStringList>> tables = [] {
        initCoreResources();
        db::Database schema;
        schema.create(QStringLiteral(":memory:"));
        schema.execScript(readResource(QStringLiteral(":/db/schema.sql")));
        return tablesOf(schema);
    }();
    return tables;
}

DatabaseState stateOf(const db::Error &e)
{
    // Maps the database layer's error numbers to states: the listed numbers give Missing,
    // CannotOpen or Locked, and every other number NotADatabase.
    switch (e.number()) {
    case 3024:
        return DatabaseState::Missing;
    case 3044:
        return DatabaseState::CannotOpen;
    case 3045:
    case 3005: // busy
    case 3006: // locked
        return DatabaseState::Locked;
    default:
        return DatabaseState::NotADatabase;
    }
}

} // namespace

// Runs the bundled schema script, then fills the file table from the bundled tab-separated list,
// all rows in one transaction committed after the last line.
void createSchema(db::Database &database)
{
    initCoreResources();
    database.execScript(readResource(QStringLiteral(":/db/schema.sql")));
    const QStringList lines = readResource(QStringLiteral(":/db/file.tsv")).split(QLatin1Char('\n'));
    db::Transaction t(database);
    for (const QString &line : lines) {
        // Blank lines and lines starting with # are skipped, as is a line with fewer than four
        // fields; fields beyond the fourth are ignored.
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() < 4)
            continue;
        // The last field is trimmed so a carriage return before the line break does not spoil the
        // number: a\tb\t3\t1\r gives index 3 and checklist 1. A field that is not a number becomes
        // 0.
        database.exec(
            QStringLiteral("insert into file (filename_tx, title_tx, index_nb, checklist_in) values (?,?,?,?)"),
            {f[0], f[1], f[2].toInt(), f[3].trimmed().toInt()});
    }
    t.commit();
}

// Removes whatever is at the path first, so the schema goes into a new file; a database error
// becomes false with its description in error.
bool createDatabaseFile(const QString &path, QString *error)
{
    try {
        QFile::remove(path);
        db::Database d;
        d.create(path);
        createSchema(d);
        return true;
    } catch (const db::Error &e) {
        if (error)
            *error = e.description();
        return false;
    }
}

namespace {

// The name a changed library file is kept under beside the installation's copy put back:
// "COVERE (changed copy).RTF", numbered when that is taken.
QString changedCopyName(const QString &path)
{
    // Everything before the last dot is the base: COVER.RTF gives COVER (changed copy).RTF, then
    // COVER (changed copy 2).RTF, and so on; a name without a suffix gets no dot.
    const QFileInfo fi(path);
    const QString base = fi.completeBaseName();
    const QString suffix = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
    for (int n = 1;; ++n) {
        const QString name =
            base + (n == 1 ? QStringLiteral(" (changed copy)") : QStringLiteral(" (changed copy %1)").arg(n)) + suffix;
        const QString candidate = fi.absolutePath() + QLatin1Char('/') + name;
        if (!QFileInfo::exists(rt::resolveCase(candidate)))
            return candidate;
    }
}

// Puts the installation's copy of each library file under `from`/`sub` back where `to` holds a
// file of that name that differs from it (changed by a user or a program, or damaged); the changed
// file is kept beside it under a name that says so. Adds "<file>, kept as <copy>" to `restored` for
// each; `seen` holds the names an earlier image has handled already.
bool restoreChanged(const QString &from, const QString &to, const QString &sub, QStringList *restored,
                    QStringList *seen, QString *message)
{
    const QString source = from + QLatin1Char('/') + sub;
    if (from.isEmpty() || !QFileInfo(source).isDir())
        return true;
    QStringList files;
    QDirIterator it(source, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    for (const QString &src : files) {
        const QString rel = QDir(from).relativeFilePath(src);
        // seen is shared across images and compared without case, so only the first image holding
        // a name decides its content.
        if (seen->contains(rel, Qt::CaseInsensitive))
            continue;
        seen->append(rel);
        const QString dst = rt::resolveCase(to + QLatin1Char('/') + rel);
        // Only a file the target already has and that differs is replaced; a missing one is
        // copyMissing's work.
        if (!QFileInfo(dst).isFile() || sameContent(src, dst))
            continue;
        const QString kept = changedCopyName(dst);
        const QString part = dst + QStringLiteral(".installing");
        QFile::remove(part);
        // The installation's copy is written under a part name first, the changed file is then
        // moved aside, and only then does the part take its name, as rename does not overwrite. If
        // that last rename fails, the changed file is moved back.
        bool ok = QFile::copy(src, part);
        if (ok) {
            QFile::setPermissions(part, QFile::permissions(part) | QFileDevice::WriteOwner);
            ok = QFile::rename(dst, kept);
            if (ok && !QFile::rename(part, dst)) {
                QFile::rename(kept, dst);
                ok = false;
            }
        }
        if (!ok) {
            QFile::remove(part);
            if (message)
                *message = QStringLiteral("Could not put the installation's %1 back in place of the changed one.")
                               .arg(QDir::toNativeSeparators(dst));
            return false;
        }
        // Listed as DOC/COVER.RTF, kept as DOC/COVER (changed copy).RTF, both relative to the data
        // directory.
        restored->append(rel + QStringLiteral(", kept as ") + QDir(to).relativeFilePath(kept));
    }
    return true;
}

// Copies what `to` lacks of every image's DOC folder and top files; the first image wins a name
// two share.
bool copyImages(const QStringList &imageDirs, const QString &to, QStringList *added, QString *message)
{
    // DOC is copied with its sub folders, the image's top folder without them; the first failure
    // stops every image after it.
    for (const QString &image : imageDirs)
        if (!copyMissing(image, to, QStringLiteral("DOC"), added, message) ||
            !copyMissing(image, to, QString(), added, message, false))
            return false;
    return true;
}

// Adds to an existing data directory what the installation brings and it lacks.
bool repairDataDirectory(const QStringList &imageDirs, const QString &dataDir, QString *message,
                         const QStringList &programs)
{
    QStringList added;
    // Only absent layout folders are made and listed; a plain file bearing a folder's name makes
    // mkpath fail and ends the repair.
    for (const char *folder : layoutFolders) {
        const QString sub = QString::fromLatin1(folder);
        if (QFileInfo(dataDir + QLatin1Char('/') + sub).isDir())
            continue;
        if (!QDir().mkpath(dataDir + QLatin1Char('/') + sub)) {
            if (message)
                *message = QStringLiteral("Could not create the folder %1/%2.").arg(dataDir, sub);
            return false;
        }
        added << QStringLiteral("the folder ") + sub;
    }
    bool ok = true;
    QString note;
    const QString dbPath = dataDir + QStringLiteral("/QUORVIN.MDB");
    if (!QFileInfo::exists(rt::resolveCase(dbPath))) {
        // Made beside and renamed into place, which never replaces a file that appeared meanwhile.
        const QString part = dbPath + QStringLiteral(".installing");
        QString error;
        // Either failure removes the part and stops the repair before any file is copied.
        if (!createDatabaseFile(part, &error) || !QFile::rename(part, dbPath)) {
            QFile::remove(part);
            if (message)
                *message = QStringLiteral("Could not create the database %1: %2").arg(dbPath, error);
            return false;
        }
        added << QStringLiteral("the database QUORVIN.MDB");
    } else {
        db::Database d;
        const DatabaseCheck check = openCheckedDatabase(d, rt::resolveCase(dbPath));
        // A locked database cannot be checked, so it is only noted and the repair still counts as
        // done; any other problem is noted and makes the result false, though the files below are
        // still added.
        if (check.state == DatabaseState::Locked) {
            note = databaseProblem(check, dbPath) + QStringLiteral("  It was not checked.");
        } else if (check.state != DatabaseState::Ready) {
            note = databaseProblem(check, dbPath) +
                   QStringLiteral("  It is left as it is: move it aside and run the installation again to create "
                                  "a new, empty one.");
            ok = false;
        }
    }
    QStringList files;
    if (!copyImages(imageDirs, dataDir, &files, message) || !installPrograms(programs, dataDir, &files, message))
        return false;
    added << files;
    // The library is the installation's: every plan is made from it, so a changed file is put back.
    QStringList restored, seen;
    // Runs after the copies, so a file added just now matches its first image and is not restored.
    for (const QString &image : imageDirs)
        if (!restoreChanged(image, dataDir, QStringLiteral("DOC"), &restored, &seen, message))
            return false;
    QString text;
    // The message takes one of three forms: nothing done, a list of additions, or a plain
    // "Repaired" when only restores happened; the restore list and the database note follow.
    if (added.isEmpty() && restored.isEmpty())
        text = dataDir + QStringLiteral(" has everything the installation brings; nothing was added.");
    else if (!added.isEmpty())
        text =
            QStringLiteral("Repaired ") + dataDir + QStringLiteral(". Added:\n  ") + added.join(QStringLiteral("\n  "));
    else
        text = QStringLiteral("Repaired ") + dataDir + QLatin1Char('.');
    if (!restored.isEmpty())
        text += QStringLiteral("\nPut back the installation's copy of these library files, which had been changed "
                               "(each changed copy is kept beside it):\n  ") +
                restored.join(QStringLiteral("\n  "));
    if (!note.isEmpty())
        text += QLatin1Char('\n') + note;
    if (message)
        *message = text;
    // False here only through the database check; earlier failures return at once with their own
    // message.
    return ok;
}
} // namespace

bool installDataDirectory(const QString &imageDir, const QString &dataDir, QString *message,
                          const QStringList &programs)
{
    return installDataDirectory(QStringList{imageDir}, dataDir, message, programs);
}

bool installDataDirectory(const QStringList &imageDirs, const QString &dataDir, QString *message,
                          const QStringList &programs)
{
    // An existing folder is repaired, never rebuilt; any other file of that name is refused.
    if (QFileInfo::exists(dataDir)) {
        if (QFileInfo(dataDir).isDir())
            return repairDataDirectory(imageDirs, dataDir, message, programs);
        if (message)
            *message = QStringLiteral("%1 is not a folder; left as it is.").arg(dataDir);
        return false;
    }
    // Build next to the target and move into place, so a failed install leaves nothing half-made.
    const QString staging = dataDir + QStringLiteral(".installing");
    // A staging folder left by an earlier failed run is cleared first.
    QDir(staging).removeRecursively();
    if (!QDir().mkpath(staging)) {
        if (message)
            *message = QStringLiteral("Could not create %1.").arg(staging);
        return false;
    }
    QStringList copied;
    // Files first, then the layout folders, then the database; a failure on the way returns before
    // the rename, so dataDir itself is never made half-way.
    if (!copyImages(imageDirs, staging, &copied, message) || !installPrograms(programs, staging, &copied, message))
        return false;
    for (const char *sub : layoutFolders)
        QDir().mkpath(staging + QLatin1Char('/') + QString::fromLatin1(sub));
    QString error;
    if (!createDatabaseFile(staging + QStringLiteral("/QUORVIN.MDB"), &error)) {
        if (message)
            *message = QStringLiteral("Could not create the database: %1").arg(error);
        return false;
    }
    if (!QDir().rename(staging, dataDir)) {
        if (message)
            *message = QStringLiteral("Could not move %1 to %2.").arg(staging, dataDir);
        return false;
    }
    if (message)
        *message = QStringLiteral("Installed %1.").arg(dataDir);
    return true;
}

DatabaseCheck openCheckedDatabase(db::Database &database, const QString &path)
{
    // A folder at the path is reported before any open is tried.
    if (QFileInfo(path).isDir())
        return {DatabaseState::Folder, QString()};
    try {
        // An open that fails maps its error number to a state and keeps the description as detail.
        database.open(path);
    } catch (const db::Error &e) {
        return {stateOf(e), e.description()};
    }
    try {
        const auto have = tablesOf(database);
        if (have.isEmpty()) {
            database.close();
            return {DatabaseState::Empty, QString()};
        }
        // Every expected table must be present with all its columns; extra tables and columns are
        // accepted. Only the first gap is reported, such as the table "file" has no column
        // "title_tx".
        for (const auto &expected : expectedTables()) {
            const auto &[table, columns] = expected;
            auto found = std::find_if(have.begin(), have.end(),
                                      [&expected](const auto &t) { return t.first == expected.first; });
            QString missing;
            if (found == have.end())
                missing = QStringLiteral("the table \"%1\" is missing").arg(table);
            else
                for (const QString &c : columns)
                    if (missing.isEmpty() && !found->second.contains(c))
                        missing = QStringLiteral("the table \"%1\" has no column \"%2\"").arg(table, c);
            if (!missing.isEmpty()) {
                database.close();
                return {DatabaseState::WrongTables, missing};
            }
        }
        // Damaged pages pass the look at the tables and fail only at the first query that meets
        // them: the engine's quick check finds them now.
        QStringList found;
        // A lock met during the check is rethrown so the outer handler reports Locked; any other
        // error becomes the damage detail.
        try {
            // quick_check(5) returns the single row ok for a sound file, else up to five rows
            // describing problems, joined into the detail.
            for (const auto &row : database.rows(QStringLiteral("pragma quick_check(5)")))
                found << row.value(0).toString();
        } catch (const db::Error &e) {
            // A page so damaged that the check itself stops on it.
            if (stateOf(e) == DatabaseState::Locked)
                throw;
            found = QStringList{e.description()};
        }
        if (found != QStringList{QStringLiteral("ok")}) {
            database.close();
            return {DatabaseState::DamagedPages, found.join(QStringLiteral("; "))};
        }
    } catch (const db::Error &e) {
        // Every failure after the open closes the database, so it stays open only when all checks
        // pass.
        database.close();
        return {stateOf(e), e.description()};
    }
    return {};
}

QString databaseProblem(const DatabaseCheck &check, const QString &path)
{
    // Ready has no text and gives an empty string; CannotOpen, WrongTables and DamagedPages carry
    // the check's detail.
    const QString db = QStringLiteral("The database ") + path;
    switch (check.state) {
    case DatabaseState::Ready:
        break;
    case DatabaseState::Missing:
        return db + QStringLiteral(" was not found.");
    case DatabaseState::CannotOpen:
        return db + QStringLiteral(" cannot be opened: ") + check.detail;
    case DatabaseState::Locked:
        return db + QStringLiteral(" is locked by another program.");
    case DatabaseState::NotADatabase:
        return db + QStringLiteral(" is damaged or is not a database file.");
    case DatabaseState::Empty:
        return db + QStringLiteral(" is empty: it holds none of Quorvin's tables.");
    case DatabaseState::WrongTables:
        return db + QStringLiteral(" is not Quorvin's database, or it is damaged: ") + check.detail + QLatin1Char('.');
    case DatabaseState::DamagedPages:
        return db + QStringLiteral(" has damaged pages (") + check.detail + QStringLiteral(").");
    case DatabaseState::Folder:
        return QStringLiteral("In place of the database ") + path + QStringLiteral(" there is a folder.");
    }
    return QString();
}

QString installCommand()
{
    // The program runs from the build folder of its checkout, beside the scripts.
    const QFileInfo script(rt::programDirectory() + QStringLiteral("/../scripts/install"));
    // cleanPath removes the .. so the path shown is direct; without the script the relative
    // scripts/install is given.
    return script.isFile() ? QDir::cleanPath(script.absoluteFilePath()) : QStringLiteral("scripts/install");
}

bool writeDefaultSettingsFile(const QString &iniPath, const QString &dataDir, QString *message)
{
    if (QFileInfo::exists(iniPath)) {
        if (message)
            *message = QStringLiteral("%1 exists; left as it is.").arg(iniPath);
        return true;
    }
    QDir().mkpath(QFileInfo(iniPath).absolutePath());
    QString dir = dataDir;
    // Trailing slashes are stripped, as the data directory is stored without one: /srv/q// becomes
    // /srv/q, while a lone / stays.
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    // The writes are chained, so the first that fails stops the rest and makes the result false;
    // settings already written remain.
    const bool ok =
        rt::writePrivateProfileString(ini::quorvinSection, ini::maindir, dir, iniPath) &&
        rt::writePrivateProfileString(ini::quorvinSection, ini::singleUser, QStringLiteral("N"), iniPath) &&
        rt::writePrivateProfileString(ini::optionsSection, ini::unlistedPlans, QStringLiteral(" 0"), iniPath) &&
        rt::writePrivateProfileString(ini::optionsSection, ini::useMaster, QStringLiteral(" 0"), iniPath) &&
        rt::writePrivateProfileString(ini::optionsSection, ini::openMaximized, QStringLiteral(" 0"), iniPath) &&
        rt::writePrivateProfileString(ini::optionsSection, ini::maxRecentPlans, QStringLiteral("4"), iniPath) &&
        rt::writePrivateProfileString(ini::optionsSection, ini::maxRecentDocuments, QStringLiteral("4"), iniPath) &&
        rt::writePrivateProfileString(ini::optionsSection, ini::maxRecentWorksheets, QStringLiteral("4"), iniPath);
    if (message)
        *message = ok ? QStringLiteral("Wrote %1.").arg(iniPath) : QStringLiteral("Could not write %1.").arg(iniPath);
    return ok;
}

} // namespace core
