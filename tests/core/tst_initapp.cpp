/*
 * Tests the core's start-up. Each test builds a CoreFixture, then writes settings into its INI
 * file or breaks its data directory, database or permissions. It then calls fx.start() and checks
 * the global dirs, options, slot tables and menus. A ScriptedPrompter states which message boxes
 * start-up may show, and QVERIFY_PROMPTS checks them. Some tests use killed::runChild to leave
 * scratch folders and part files behind as a killed process would, so the next start can be
 * checked to clear them.
 */
#include "common/core_fixture.h"
#include "common/killed_child.h"
#include "common/scripted_prompter.h"
#include "core/globals.h"
#include "core/init.h"
#include "core/install.h"
#include "core/mainshell.h"
#include "core/slots.h"
#include "platform/db/database.h"
#include "platform/runtime/profile.h"
#include "platform/runtime/workfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>
#include <optional>
#include <unistd.h>

using namespace core;

class TstInitApp : public QObject {
    Q_OBJECT
private slots:
    void freshInstallationStartsQuietly();
    void singleUser_data();
    void singleUser();
    void options();
    void scratchFolderEmptied();
    void killedRunsScratchFoldersRemoved();
    void killedWritersLeaveNoParts();
    void fatalErrors_data();
    void fatalErrors();
    void longDataDirectoryPath();
    void cannotSave_data();
    void cannotSave();
    void cannotSaveOnDisk_data();
    void cannotSaveOnDisk();
    void buildMenusTable();
};

void TstInitApp::freshInstallationStartsQuietly()
{
    CoreFixture fx(false);
    // No prompt is scripted, so QVERIFY_PROMPTS fails if the start shows any message box.
    ScriptedPrompter prompts;
    QVERIFY(fx.start());
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(dirs.iniPath, fx.windir() + QStringLiteral("/QUORVIN.INI"));
    QCOMPARE(dirs.mainDir, fx.mainDir());
    // mainDir has no trailing slash, while each folder built from it ends in one; masterPlanDir is
    // appended straight onto planRoot's slash.
    QCOMPARE(dirs.tempDir, dirs.mainDir + QStringLiteral("/TEMP/"));
    QCOMPARE(dirs.docDir, dirs.mainDir + QStringLiteral("/DOC/"));
    QCOMPARE(dirs.planRoot, dirs.mainDir + QStringLiteral("/PLAN/"));
    QCOMPARE(dirs.backupRoot, dirs.mainDir + QStringLiteral("/BACKUP/"));
    QCOMPARE(dirs.masterPlanDir, dirs.planRoot + QStringLiteral("MASTER/"));
    QCOMPARE(dirs.dbPath, dirs.mainDir + QStringLiteral("/QUORVIN.MDB"));
    QVERIFY(database().isOpen());
    QCOMPARE(core::options.zoomLevels, (QStringList{"200%", "150%", "100%", "75%", "50%", "25%", "10%"}));
    QCOMPARE(core::options.maxRecentPlans, qint16(4));
    QCOMPARE(core::options.useMaster, qint16(0));
    // Slot 1 of each table: a loaded, hidden window tagged "1", and the slot free.
    QCOMPARE(slotCount(docSlots), 1);
    QCOMPARE(slotCount(sheetSlots), 1);
    QCOMPARE(docSlots[1].isFree, SlotUse::Free);
    QCOMPARE(sheetSlots[1].isFree, SlotUse::Free);
    QVERIFY(docWindows[1] && docWindows[1]->isLoaded() && !docWindows[1]->isVisible());
    QVERIFY(sheetWindows[1] && sheetWindows[1]->isLoaded() && !sheetWindows[1]->isVisible());
    QCOMPARE(docWindows[1]->Tag(), QStringLiteral("1"));
    QCOMPARE(sheetWindows[1]->Tag(), QStringLiteral("1"));
    // With no plan open, these menus start disabled.
    QVERIFY(!mnu("mnuFileOpen")->isEnabled());
    QVERIFY(!mnu("mnuFileClose")->isEnabled());
    QVERIFY(!mnu("mnuFileRestore")->isEnabled());
    QVERIFY(!mnu("mnuMain")->isEnabled());
    QCOMPARE(mainShell().caption(), QStringLiteral("Quorvin"));
}

void TstInitApp::singleUser_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("single");
    QTest::newRow("Y") << "Y" << true;
    QTest::newRow("Yes") << "Yes" << true;
    // Only "Y" and "Yes" exactly turn single-user mode on; the lower-case "yes" and the empty
    // value leave it off.
    QTest::newRow("small y") << "yes" << false;
    QTest::newRow("N") << "N" << false;
    QTest::newRow("empty") << "" << false;
}

void TstInitApp::singleUser()
{
    QFETCH(QString, value);
    QFETCH(bool, single);
    CoreFixture fx(false);
    rt::writePrivateProfileString("quorvin", "singleUser", value, fx.iniPath());
    QVERIFY(fx.start());
    // In single-user mode the user becomes "USER" and the log-in menu is hidden and disabled;
    // otherwise there is no user yet.
    QCOMPARE(session.currentUser, single ? QStringLiteral("USER") : QString());
    QCOMPARE(mnu("mnuFileLogIn")->isVisible(), !single);
    QCOMPARE(mnu("mnuFileLogIn")->isEnabled(), !single);
    // Single-user mode keeps the shared master folder.
    QCOMPARE(dirs.masterPlanDir, dirs.planRoot + QStringLiteral("MASTER/"));
}

void TstInitApp::options()
{
    CoreFixture fx;
    // Lenient parsing: " 2" gives 2, "3.5" gives 4, "6 plans" gives 6 and "none" gives 0. 40000
    // exceeds qint16 and is cut to 32767.
    rt::writePrivateProfileString("options", "useMaster", " 2", fx.iniPath());
    rt::writePrivateProfileString("options", "openMaximized", "3.5", fx.iniPath());
    rt::writePrivateProfileString("options", "maxRecentPlans", "6 plans", fx.iniPath());
    rt::writePrivateProfileString("options", "maxRecentDocuments", "none", fx.iniPath());
    rt::writePrivateProfileString("options", "maxRecentWorksheets", "40000", fx.iniPath());
    ScriptedPrompter prompts;
    QVERIFY(fx.start());
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(core::options.useMaster, qint16(2));
    QCOMPARE(core::options.openMaximized, qint16(4));
    QCOMPARE(core::options.maxRecentPlans, qint16(6));
    QCOMPARE(core::options.maxRecentDocuments, qint16(0));
    QCOMPARE(core::options.maxRecentWorksheets, qint16(32767)); // clamped instead of ending the start-up
}

void TstInitApp::scratchFolderEmptied()
{
    CoreFixture fx;
    const QString temp = fx.mainDir() + QStringLiteral("/TEMP/");
    fx.writeFile(QStringLiteral("data/quorvin/TEMP/a.rtf"), "a");
    fx.writeFile(QStringLiteral("data/quorvin/TEMP/b.xls"), "b");
    fx.writeFile(QStringLiteral("data/quorvin/TEMP/.hidden"), "h");
    // A part file of a.rtf: hidden, yet it goes, while the plain hidden file .hidden stays.
    fx.writeFile(QStringLiteral("data/quorvin/TEMP/.a.rtf.x1Y2z3"), "part");
    // The staging folder of an import cut short, before imports had scratch folders of their own.
    fx.writeFile(QStringLiteral("data/quorvin/TEMP/importplan/COVER.RTF"), "i");
    // A folder that has no scratch folder's name stays along with its contents.
    fx.writeFile(QStringLiteral("data/quorvin/TEMP/mine/kept.rtf"), "k");
    QVERIFY(fx.start());
    QVERIFY(!QFile::exists(temp + QStringLiteral("a.rtf")));
    QVERIFY(!QFile::exists(temp + QStringLiteral("b.xls")));
    QVERIFY(QFile::exists(temp + QStringLiteral(".hidden")));
    QVERIFY(!QFile::exists(temp + QStringLiteral(".a.rtf.x1Y2z3")));
    QVERIFY(!QFileInfo::exists(temp + QStringLiteral("importplan")));
    QVERIFY(QFile::exists(temp + QStringLiteral("mine/kept.rtf")));
}

void TstInitApp::killedRunsScratchFoldersRemoved()
{
    CoreFixture fx;
    const QString temp = fx.mainDir() + QStringLiteral("/TEMP");
    QVERIFY(QDir().mkpath(temp));
    // Another copy of the program is printing.
    const rt::ScratchFolder running(temp, QStringLiteral("print"));
    QVERIFY(running.isValid());
    // A save to zip and a print run killed part-way.
    for (const QString &prefix : {QStringLiteral("zip"), QStringLiteral("print")}) {
        const bool ended = killed::runChild(
            [&] {
                const rt::ScratchFolder folder(temp, prefix);
                writeAll(folder.filePath(QStringLiteral("plan.doc")), "half");
                ::sleep(60);
                return true;
            },
            700 * 1000);
        // The child was still sleeping when its limit ran out, so its scratch folder with plan.doc
        // is left behind.
        QVERIFY(!ended);
    }
    fx.writeFile(QStringLiteral("data/quorvin/TEMP/zip-folders/kept.rtf"), "k"); // not a scratch folder's name
    // Four folders: the running print folder, the killed zip and print folders, and zip-folders.
    QCOMPARE(QDir(temp).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 4);
    QVERIFY(fx.start());
    // Sorted by name, only the live print folder and zip-folders remain.
    QCOMPARE(QDir(temp).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{QFileInfo(running.path()).fileName(), QStringLiteral("zip-folders")}));
    QVERIFY(QFile::exists(running.path()));
}

// Writers killed while their part files were open (a backup, an archived version, a copy into a
// plan, a print to a PDF beside the user's file, an import): the next start removes every part, and
// leaves the part a running copy of the program is still writing, the lock files, and the user's
// own hidden files.
void TstInitApp::killedWritersLeaveNoParts()
{
    CoreFixture fx;
    const QString main = fx.mainDir();
    QTemporaryDir outside;
    const QStringList targets{
        main + QStringLiteral("/TEMP/plan.doc"), main + QStringLiteral("/BACKUP/USER/P1/COVER.RTF"),
        main + QStringLiteral("/PLAN/USER/P1/archive/COVER.RTF/20261216T014000"),
        main + QStringLiteral("/PLAN/USER/P1/COVER.RTF"), outside.filePath(QStringLiteral("plan.pdf"))};
    for (const QString &t : targets)
        QVERIFY(QDir().mkpath(QFileInfo(t).absolutePath()));
    const bool ended = killed::runChild(
        [&] {
            std::vector<std::unique_ptr<QTemporaryFile>> parts;
            std::vector<rt::WorkMark> marks(targets.size());
            for (qsizetype i = 0; i < targets.size(); ++i) {
                // Each target is noted before its part file is made, and each mark is kept alive
                // in the child.
                rt::notePartTarget(targets[i]);
                parts.push_back(rt::createPartFile(targets[i], marks[size_t(i)]));
                parts.back()->write("half");
                parts.back()->flush();
            }
            const rt::ScratchFolder import(main + QStringLiteral("/TEMP"), QStringLiteral("importplan"));
            writeAll(import.filePath(QStringLiteral("package/COVER.RTF")), "half");
            ::sleep(60);
            return true;
        },
        700 * 1000);
    QVERIFY(!ended);
    // Lists hidden files named ".<target name>.<anything>" in the target's folder.
    const auto partsOf = [](const QString &target) {
        const QFileInfo fi(target);
        return QDir(fi.absolutePath())
            .entryList({QStringLiteral(".") + fi.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
    };
    for (const QString &t : targets)
        QCOMPARE(partsOf(t).size(), 1);
    // Another copy is writing a backup now; the plan has its lock and the user a hidden file.
    rt::WorkMark running;
    // Held here, so this part belongs to a live writer and must survive the start.
    const auto runningPart = rt::createPartFile(main + QStringLiteral("/BACKUP/USER/P1/ORGN.RTF"), running);
    QVERIFY(running.isHeld());
    // The lock file's name does not match partsOf for COVER.RTF but sits in the same folder, so
    // start-up must tell it from a part.
    fx.writeFile(QStringLiteral("data/quorvin/PLAN/USER/P1/.~lock.COVER.RTF#host.123456"), "x");
    fx.writeFile(QStringLiteral("data/quorvin/PLAN/USER/P1/.profile"), "mine");

    QVERIFY(fx.start());
    for (const QString &t : targets)
        QVERIFY2(partsOf(t).isEmpty(), qPrintable(t));
    // The killed import's scratch folder is gone along with its package.
    QVERIFY(QDir(main + QStringLiteral("/TEMP")).entryList({QStringLiteral("importplan*")}, QDir::Dirs).isEmpty());
    QVERIFY(QFile::exists(runningPart->fileName()));
    QVERIFY(QFile::exists(main + QStringLiteral("/PLAN/USER/P1/.~lock.COVER.RTF#host.123456")));
    QVERIFY(QFile::exists(main + QStringLiteral("/PLAN/USER/P1/.profile")));
}

void TstInitApp::fatalErrors_data()
{
    QTest::addColumn<QString>("breakage");
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<bool>("repair"); // the message names the installation as the way out
    const struct {
        const char *tag;
        QString breakage;
        QString fragment;
        bool repair;
    } rows[] = {
        {"no settings file", "ini", "QUORVIN.INI was not found", true},
        {"no maindir", "maindir", "does not name the data directory", false},
        {"no data directory", "datadir", "does not exist", true},
        {"no database", "db", "QUORVIN.MDB was not found.", true},
        {"not a database", "garbage", "QUORVIN.MDB is damaged or is not a database file.", true},
        {"zero bytes", "empty", "QUORVIN.MDB is empty: it holds none of Quorvin's tables.", true},
        {"another program's database", "foreign", "or it is damaged: the table \"user\" is missing.", true},
        {"a column missing", "column", "or it is damaged: the table \"plan\" has no column \"newbiz\".", true},
        {"locked by another program", "locked", "QUORVIN.MDB is locked by another program.", false},
        {"damaged pages", "pages", "QUORVIN.MDB has damaged pages (", false},
        {"a folder in its place", "folder", "In place of the database ", true},
        {"a settings file of absurd size", "hugeini", "far more than settings take: it is damaged", true},
    };
    for (const auto &r : rows)
        QTest::newRow(r.tag) << r.breakage << r.fragment << r.repair;
}

void TstInitApp::fatalErrors()
{
    QFETCH(QString, breakage);
    QFETCH(QString, fragment);
    QFETCH(bool, repair);
    CoreFixture fx;
    const QString dbPath = fx.mainDir() + QStringLiteral("/QUORVIN.MDB");
    // Every breakage closes this handle before the start except "locked", where it keeps an
    // exclusive transaction open until the test ends.
    std::optional<db::Database> other;                           // another program's hold on the file
    // Only the locked case sets this, so start-up gives up on the lock after the short wait of 300
    // instead of a session's full wait.
    std::optional<guards::Swap<int, &db::setBusyWait>> busyWait; // not the whole wait of a session
    if (breakage == "ini")
        QFile::remove(fx.iniPath());
    else if (breakage == "maindir")
        rt::writePrivateProfileString("quorvin", "maindir", "", fx.iniPath());
    else if (breakage == "datadir")
        QDir(fx.mainDir()).removeRecursively();
    else if (breakage == "db")
        QFile::remove(dbPath);
    else if (breakage == "garbage")
        writeAll(dbPath, QByteArray(2048, 'z'));
    else if (breakage == "empty")
        writeAll(dbPath, QByteArray());
    else if (breakage == "foreign") {
        QFile::remove(dbPath);
        other.emplace();
        other->create(dbPath);
        other->exec("create table invoices (number integer, amount real)");
        other.reset();
    } else if (breakage == "column") {
        other.emplace();
        other->open(dbPath);
        other->exec("alter table plan drop column newbiz");
        other.reset();
    } else if (breakage == "pages") {
        other.emplace();
        other->open(dbPath);
        other->exec("create table filler (x)");
        // 300 rows of 100 bytes grow the file to enough 4096-byte pages that the next-to-last one
        // can be overwritten.
        for (int i = 0; i < 300; ++i)
            other->exec("insert into filler values (?)", {QByteArray(100, 'y')});
        other.reset();
        // A page of the table's, overwritten: the tables still look right.
        QFile f(dbPath);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // For a 40960-byte file, pages is 10, and the page at offset 32768 is filled with 0xff.
        const qint64 pages = f.size() / 4096;
        QVERIFY(pages > 4);
        f.seek((pages - 2) * 4096);
        f.write(QByteArray(4096, '\xff'));
    } else if (breakage == "folder") {
        QFile::remove(dbPath);
        QDir().mkpath(dbPath);
    } else if (breakage == "hugeini") {
        QFile ini(fx.iniPath());
        QVERIFY(ini.open(QIODevice::Append));
        // Appending maxProfileFileSize bytes makes the file larger than the limit whatever it held
        // before.
        ini.write("\n" + QByteArray(rt::maxProfileFileSize, 'g'));
    } else if (breakage == "locked") {
        busyWait.emplace(300);
        other.emplace();
        other->open(dbPath);
        other->execScript("BEGIN EXCLUSIVE");
    }
    ScriptedPrompter prompts;
    prompts.expectContaining(QStringLiteral("Fatal Error"), fragment);
    QVERIFY(!fx.start());
    QVERIFY_PROMPTS(prompts);
    // The message names the path it looked for, and the installation when that puts it right.
    const QString text = prompts.seen.constLast().text;
    QVERIFY2(text.contains(fx.root()), qPrintable(text));
    if (breakage == "pages")
        QVERIFY2(text.contains(QStringLiteral("sqlite3 QUORVIN.MDB .recover")), qPrintable(text));
    QCOMPARE(text.contains(QStringLiteral("scripts/install")), repair);
    // Masking with 0xf0 keeps only the icon part of the style, dropping the buttons and the
    // default button.
    QCOMPARE(prompts.seen.constLast().style & 0xf0, int(rt::vbCritical));
}

// A data directory deep in the file system is read whole, not cut where the classic settings
// read stops.
void TstInitApp::longDataDirectoryPath()
{
    CoreFixture fx;
    QString deep = fx.root() + QStringLiteral("/data");
    // Each pass adds 26 characters, until the path is longer than 300.
    while (deep.size() <= 300)
        deep += QStringLiteral("/a folder with a long name");
    QString message;
    QVERIFY2(installDataDirectory(QString(), deep, &message), qPrintable(message));
    // The settings file is written anew so that it names the deep folder.
    QFile::remove(fx.iniPath());
    QVERIFY(writeDefaultSettingsFile(fx.iniPath(), deep, &message));
    ScriptedPrompter prompts;
    QVERIFY(fx.start());
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(dirs.mainDir, deep);
    QCOMPARE(dirs.dbPath, deep + QStringLiteral("/QUORVIN.MDB"));
}

// A data directory where nothing can be saved is said once, at start-up, and the program goes
// on: the plans can still be read.
void TstInitApp::cannotSave_data()
{
    QTest::addColumn<QString>("failing"); // the folder under the data directory that fails; "*" all
    QTest::addColumn<bool>("diskFull");
    QTest::addColumn<QString>("text"); // %1 the data directory
    const QString readOnly =
        QStringLiteral("\r\n\r\nYou can open and read your plans, but nothing you change can be saved until you may "
                       "write there again.");
    QTest::newRow("read-only data directory")
        << "" << false << "Quorvin cannot write in the folder %1 (Permission denied)." + readOnly;
    QTest::newRow("read-only backup folder")
        << "BACKUP" << false << "Quorvin cannot write in the folder %1/BACKUP (Permission denied)." + readOnly;
    QTest::newRow("full disk") << "*" << true
                               << "The disk that holds Quorvin's data directory %1 is full.\r\n\r\nYou can open and "
                                  "read your plans, but nothing you change can be saved until there is room on it "
                                  "again.";
}

void TstInitApp::cannotSave()
{
    QFETCH(QString, failing);
    QFETCH(bool, diskFull);
    QFETCH(QString, text);
    CoreFixture fx;
    // An empty "failing" cleans to the data directory itself; "*" is matched separately and fails
    // every folder.
    const QString bad = QDir::cleanPath(fx.mainDir() + QLatin1Char('/') + failing);
    // Folders other than the failing one get a default-constructed WriteCheck.
    guards::WriteCheck writeCheck([&](const QString &dir) {
        rt::WriteCheck check;
        if (failing == QLatin1String("*") || QDir::cleanPath(dir) == bad)
            check = {false, diskFull,
                     diskFull ? QStringLiteral("No space left on device") : QStringLiteral("Permission denied")};
        return check;
    });
    ScriptedPrompter prompts;
    prompts.expect(QStringLiteral("Warning"), text.arg(fx.mainDir()));
    QVERIFY(fx.start());
    QVERIFY_PROMPTS(prompts);
    // Every scripted prompt was used: the warning came once and the start went on.
    QVERIFY(prompts.done());
    QCOMPARE(prompts.seen.constLast().style & 0xf0, int(rt::vbExclamation));
    // The database stays open, so plans can still be read.
    QVERIFY(database().isOpen());
}

// The same through the file system: only where permission bits bind, which is not for root.
void TstInitApp::cannotSaveOnDisk_data()
{
    QTest::addColumn<QString>("protect"); // relative to the data directory
    QTest::addColumn<QString>("text");    // %1 the data directory
    QTest::newRow("data directory") << ""
                                    << "Quorvin cannot write in the folder %1 (Permission denied).";
    QTest::newRow("database file") << "QUORVIN.MDB"
                                   << "Quorvin cannot write to its database %1/QUORVIN.MDB: the file is "
                                      "write-protected.";
}

void TstInitApp::cannotSaveOnDisk()
{
    QFETCH(QString, protect);
    QFETCH(QString, text);
    // Root ignores the permission bits, so the test could not make anything unwritable.
    if (geteuid() == 0)
        QSKIP("root writes whatever the permission bits say");
    CoreFixture fx;
    const QString path = QDir::cleanPath(fx.mainDir() + QLatin1Char('/') + protect);
    const auto before = QFile::permissions(path);
    // All write bits are removed, so neither the owner nor anyone else can write.
    QVERIFY(QFile::setPermissions(path, before & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser |
                                                   QFileDevice::WriteGroup | QFileDevice::WriteOther)));
    ScriptedPrompter prompts;
    prompts.expectContaining(QStringLiteral("Warning"), text.arg(fx.mainDir()));
    const bool started = fx.start();
    // Permissions are put back before any check can fail and return, so the temporary folder can
    // still be removed.
    QFile::setPermissions(path, before);
    QVERIFY(started);
    QVERIFY_PROMPTS(prompts);
}

void TstInitApp::buildMenusTable()
{
    QSet<QString> files;
    for (const auto &m : buildMenuTable) {
        files.insert(QString::fromLatin1(m.fileName));
        QVERIFY(QByteArray(m.control).startsWith("mnu"));
    }
    // The table names 33 distinct files, and every control name starts with "mnu".
    QCOMPARE(files.size(), 33);
    QCOMPARE(QString::fromLatin1(buildMenuTable[0].fileName), QStringLiteral("COVER.RTF"));
    QCOMPARE(QString::fromLatin1(buildMenuTable[32].fileName), QStringLiteral("STRATEGY.RTF"));
    // buildMenus takes 1-based numbers: 0 and 34 give null, and 1 gives the cover's menu.
    QVERIFY(buildMenus(0) == nullptr && buildMenus(34) == nullptr);
    QCOMPARE(buildMenus(1), mnu("mnuCoverBuild"));
}

QTEST_MAIN(TstInitApp)
#include "tst_initapp.moc"
