#include "init.h"

#include "globals.h"
#include "install.h"
#include "mainshell.h"
#include "plancopy.h"
#include "planstate.h"
#include "platform/db/database.h"
#include "platform/runtime/folders.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/profile.h"
#include "platform/runtime/prompts.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/workfiles.h"
#include "settingskeys.h"
#include "slots.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace core {

const BuildMenu buildMenuTable[33] = {
    {"mnuCoverBuild", "COVER.RTF"},
    {"mnuToc", "TOC.RTF"},
    {"mnuPurpBuild", "PURPOSE.RTF"},
    {"mnuOrgnBuild", "ORGN.RTF"},
    {"mnuMrktBuild", "MARKET.RTF"},
    {"mnuAdvMrktBE", "MARKET2.RTF"},
    {"mnuFinTextSumBuild", "FINNEED.RTF"},
    {"mnuFinTextDisBuild", "LOANFUN.RTF"},
    {"mnuFinSpreadProjProBuild", "PROFORM.XLS"},
    {"mnuFinSpreadProjQuartBuild", "QUABUD.XLS"},
    {"mnuFinSpreadProjThreeBuild", "THREEYR.XLS"},
    {"mnuFinSpreadProjFiveBuild", "FIVEYR.XLS"},
    {"mnuFinSpreadProjBreakBuild", "BRKEVEN.XLS"},
    {"mnuFinSpreadProjBalBuild", "PROJBAL.XLS"},
    {"mnuFinSpreadActTwelveBuild", "PL-12.XLS"},
    {"mnuFinSpreadActProfitBuild", "PL-1.XLS"},
    {"mnuFinSpreadActBalBuild", "ACTBAL.XLS"},
    {"mnuFsaSumBuild", "FSASUM.XLS"},
    {"mnuFsaRatioBuild", "FSARAT.XLS"},
    {"mnuFsaVertHistIncBuild", "FSAVHI.XLS"},
    {"mnuFsaVertHistBalBuild", "FSAVHB.XLS"},
    {"mnuFsaVertProjIncBuild", "FSAVPI.XLS"},
    {"mnuFsaVertProjBalBuild", "FSAVPB.XLS"},
    {"mnuFsaHorizIncBuild", "FSAHINC.XLS"},
    {"mnuFsaHorizBalBuild", "FSAHBAL.XLS"},
    {"mnuFinSpreadProjSourceBuild", "CASHIN.XLS"},
    {"mnuFinSpreadProjCashBuild", "CASHOUT.XLS"},
    {"mnuAdvMrktSuppEval", "CMPEVAL.RTF"},
    {"mnuOrgnSuppLoc", "LOCAN.RTF"},
    {"mnuOrgnSuppInsBuild", "INSUP.XLS"},
    {"mnuAdvMrktSuppTarget", "TARGET.RTF"},
    {"mnuAdvMrktSuppMusts", "MARKMUST.RTF"},
    {"mnuAdvMrktSuppStrat", "STRATEGY.RTF"},
};

QAction *buildMenus(int n)
{
    if (n < 1 || n > 33)
        return nullptr;
    return mnu(QString::fromLatin1(buildMenuTable[n - 1].control), 0);
}

namespace {

bool fatal(const QString &text)
{
    rt::msgBox(text, rt::vbCritical, QStringLiteral("Fatal Error"));
    return false;
}

// What the user can do about a database that cannot be used.
QString databaseAdvice(DatabaseState state)
{
    switch (state) {
    case DatabaseState::Missing:
        return QStringLiteral("Run the installation to create it: ") + installCommand() + crlf +
               QStringLiteral("It adds what is missing and changes nothing that is there.");
    case DatabaseState::Locked:
        return QStringLiteral("Close the program that uses it and start Quorvin again.");
    case DatabaseState::CannotOpen:
        return QStringLiteral("Check that you may read and write the file and its folder.");
    case DatabaseState::DamagedPages:
        return QStringLiteral("Quorvin does not work with it, as every change could damage it further.  Keep a copy "
                              "of the file, then recover what it holds with SQLite's own tool, in the data "
                              "directory:") +
               crlf + QStringLiteral("  sqlite3 QUORVIN.MDB .recover | sqlite3 QUORVIN-RECOVERED.MDB") + crlf +
               QStringLiteral("and put QUORVIN-RECOVERED.MDB in its place.  Your plans' documents and worksheets "
                              "are files of their own and are not affected.");
    case DatabaseState::Folder:
        return QStringLiteral("Move the folder aside and run the installation to create the database: ") +
               installCommand();
    default:
        return QStringLiteral("Move the file aside and run the installation to create a new, empty database: ") +
               installCommand();
    }
}

QString fileSizeText(const QString &path)
{
    return QString::number(double(QFileInfo(path).size()) / (1 << 20), 'f', 1) + QStringLiteral(" MB");
}

QString readIni(const QString &section, const QString &key)
{
    return rt::getPrivateProfileString(section, key, QString(), dirs.iniPath);
}

// Deletes the plain files of the scratch folder, and the scratch folders of the save-to-zip and
// print runs ("zip-XXXXXX", "print-XXXXXX") that a run cut short left behind; a folder that a
// running copy of the program is still working in stays, as do other folders and hidden files. A
// file that cannot be deleted is left for the next start rather than ending this one.
void emptyScratch()
{
    QDir dir(dirs.tempDir);
    if (!dir.exists())
        return;
    const auto files = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo &fi : files)
        QFile::remove(fi.absoluteFilePath());
    rt::removeAbandonedScratch(dirs.tempDir,
                               {QStringLiteral("zip"), QStringLiteral("print"), QStringLiteral("importplan")});
    // The fixed staging folder of imports before they had a scratch folder of their own.
    rt::removeAbandonedFolder(dirs.tempDir + QStringLiteral("importplan"));
}

// Removes the hidden part files that writers cut short (a kill, a crash, a power cut) left in the
// data directory (scratch folder, backups, the plans and their archives) and beside the files
// printed elsewhere; a part that a running copy of the program is still writing stays.
void removeLeftParts()
{
    rt::removeAbandonedPartsIn(dirs.tempDir, false);
    rt::removeAbandonedPartsIn(dirs.backupRoot, true);
    rt::removeAbandonedPartsIn(dirs.planRoot, true);
    rt::removeAbandonedPartsIn(dirs.mainDir, false);
    rt::removeNotedParts();
}

// Says once, at start-up, when nothing could be saved: a write-protected data directory or
// database, or a full disk, would otherwise show only at the first save, as a failed file.
void checkDataWritable()
{
    const QString canRead =
        QStringLiteral("You can open and read your plans, but nothing you change can be saved until ");
    auto warn = [&](const QString &what, const QString &until) {
        rt::msgBox(what + crlf + crlf + canRead + until, rt::vbExclamation, QStringLiteral("Warning"));
    };
    for (const QString &dir : {dirs.mainDir, dirs.planRoot, dirs.backupRoot, dirs.tempDir}) {
        if (!QFileInfo(dir).isDir())
            continue;
        const rt::WriteCheck check = rt::checkWritable(dir);
        if (check.ok)
            continue;
        if (check.diskFull)
            warn(QStringLiteral("The disk that holds Quorvin's data directory ") + dirs.mainDir +
                     QStringLiteral(" is full."),
                 QStringLiteral("there is room on it again."));
        else
            warn(QStringLiteral("Quorvin cannot write in the folder ") + QDir::cleanPath(dir) + QStringLiteral(" (") +
                     check.reason + QStringLiteral(")."),
                 QStringLiteral("you may write there again."));
        return;
    }
    if (database().isReadOnly())
        warn(QStringLiteral("Quorvin cannot write to its database ") + dirs.dbPath +
                 QStringLiteral(": the file is write-protected."),
             QStringLiteral("you may write to it again."));
}

} // namespace

bool initApp()
{
    // 1. The settings file in the settings folder.
    dirs.iniPath = rt::windowsDirectory() + QLatin1Char('/') + ini::fileName;
    // 2. No plan command is under way.
    commands = {};
    // 3. The Help menu keeps its place at the end of the menu bar.
    mnu(QStringLiteral("mnuHelp"))->setText(QStringLiteral("&Help"));
    // 4. The main window starts without a plan.
    resetMainWindow();
    // 6. Relative paths resolve beside the program.
    QDir::setCurrent(rt::programDirectory());
    // 7. The zoom captions.
    options.zoomLevels = {QStringLiteral("200%"), QStringLiteral("150%"), QStringLiteral("100%"), QStringLiteral("75%"),
                          QStringLiteral("50%"),  QStringLiteral("25%"),  QStringLiteral("10%")};
    // 9. The data directory, as stored (without a trailing separator).
    if (!QFileInfo(dirs.iniPath).isFile())
        return fatal(QStringLiteral("The settings file ") + dirs.iniPath +
                     QStringLiteral(" was not found.  Run the installation again to create it: ") + installCommand());
    // A settings file of absurd size is damaged; reading it would only hold up the start.
    if (rt::profileFileTooLarge(dirs.iniPath))
        return fatal(QStringLiteral("The settings file ") + dirs.iniPath + QStringLiteral(" is ") +
                     fileSizeText(dirs.iniPath) +
                     QStringLiteral(", far more than settings take: it is damaged.  Move it aside and run the "
                                    "installation again to write a new one: ") +
                     installCommand());
    if (const QString userFile = rt::settingsFilePath(QStringLiteral("quorvin")); rt::profileFileTooLarge(userFile))
        rt::msgBox(QStringLiteral("Your settings file ") + userFile + QStringLiteral(" is ") + fileSizeText(userFile) +
                       QStringLiteral(", far more than settings take: it is damaged.") + crlf + crlf +
                       QStringLiteral("Quorvin starts with its default settings and leaves the file as it is; "
                                      "nothing you set is kept until you move it aside."),
                   rt::vbExclamation, QStringLiteral("Warning"));
    // Read whole: a data directory deep in the file system is longer than the classic read's limit.
    dirs.mainDir = rt::getPrivateProfileStringWhole(ini::quorvinSection, ini::maindir, QString(), dirs.iniPath);
    if (dirs.mainDir.trimmed().isEmpty())
        return fatal(QStringLiteral("The settings file ") + dirs.iniPath +
                     QStringLiteral(" does not name the data directory (maindir in section [quorvin])."));
    if (!QFileInfo(dirs.mainDir).isDir())
        return fatal(QStringLiteral("The data directory ") + dirs.mainDir + QStringLiteral(" named in ") +
                     dirs.iniPath + QStringLiteral(" does not exist.  Run the installation again to create it: ") +
                     installCommand());
    // 10. The data directory's folders and database.
    dirs.tempDir = dirs.mainDir + QStringLiteral("/TEMP/");
    dirs.docDir = dirs.mainDir + QStringLiteral("/DOC/");
    dirs.planRoot = dirs.mainDir + QStringLiteral("/PLAN/");
    dirs.backupRoot = dirs.mainDir + QStringLiteral("/BACKUP/");
    dirs.masterPlanDir = dirs.planRoot + QStringLiteral("MASTER/");
    dirs.dbPath = dirs.mainDir + QStringLiteral("/QUORVIN.MDB");
    // 11. The plan database, with the program's tables: any other file would only fail later, at
    // the first query.
    db::setBusyPrompt(nullptr);
    const DatabaseCheck check = openCheckedDatabase(database(), rt::resolveCase(dirs.dbPath));
    if (check.state != DatabaseState::Ready)
        return fatal(databaseProblem(check, dirs.dbPath) + crlf + crlf + databaseAdvice(check.state));
    // From here on, another copy of the program may hold the database a moment; one that keeps it
    // locked beyond the wait is put to the user in words, with Retry.
    db::setBusyPrompt(&rt::askDatabaseBusy);
    // 12. Single-user mode logs in as USER and hides Log In.
    options.singleUserFlag = readIni(ini::quorvinSection, ini::singleUser);
    QAction *login = mnu(QStringLiteral("mnuFileLogIn"));
    if (options.singleUserFlag.startsWith(QLatin1Char('Y'))) {
        session.currentUser = QStringLiteral("USER");
        login->setEnabled(false);
        login->setVisible(false);
    } else {
        login->setEnabled(true);
        login->setVisible(true);
    }
    // 13. The options of the settings file.
    options.useMaster = rt::profileInt(readIni(ini::optionsSection, ini::useMaster));
    options.openMaximized = rt::profileInt(readIni(ini::optionsSection, ini::openMaximized));
    options.maxRecentPlans = rt::profileInt(readIni(ini::optionsSection, ini::maxRecentPlans));
    options.maxRecentDocuments = rt::profileInt(readIni(ini::optionsSection, ini::maxRecentDocuments));
    options.maxRecentWorksheets = rt::profileInt(readIni(ini::optionsSection, ini::maxRecentWorksheets));
    // 14. Nothing to open, close or restore until a plan is chosen.
    mnu(QStringLiteral("mnuFileOpen"))->setEnabled(false);
    mnu(QStringLiteral("mnuFileClose"))->setEnabled(false);
    mnu(QStringLiteral("mnuFileRestore"))->setEnabled(false);
    // 15. Slot 1 of each window table.
    initSlots();
    // 16. The scratch folder starts empty.
    emptyScratch();
    removeLeftParts();
    // An import that was cut short leaves its staged copy behind.
    removeImportLeftovers(dirs.planRoot, true);
    // 17. Whether anything can be saved.
    checkDataWritable();
    return true;
}

} // namespace core
