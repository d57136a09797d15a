#pragma once
// Process-wide state of the running program, grouped by how long it lives, with the program's own
// names as members. A fresh start is one assignment per group. Every directory but mainDir ends
// in "/".

#include <QString>
#include <QStringList>

namespace db {
class Database;
}

namespace core {

// Set at start-up (initApp): the settings file and the data directory's folders. A login points
// masterPlanDir at the user's own master plan.
struct Directories {
    QString iniPath;
    QString mainDir; // as the settings file names it, without a trailing separator
    QString tempDir;
    QString docDir;
    QString planRoot;
    QString backupRoot;
    QString masterPlanDir;
    QString dbPath;
};

// How this installation runs: read from the settings file at start-up (the Options window writes
// some back), and the values start-up fixes.
struct Options {
    QString singleUserFlag;
    qint16 useMaster = 0;
    qint16 openMaximized = 0;
    qint16 maxRecentPlans = 0;
    qint16 maxRecentDocuments = 0;
    qint16 maxRecentWorksheets = 0;
    bool isWin9x = false;
    // The seven zoom captions, index 0 ("200%") to 6 ("10%").
    QStringList zoomLevels;
};

// Who is logged in and the plan that is open. openPlan sets the plan; resetMainWindow forgets its
// name and folder, while the rest stays that of the plan opened last.
struct Session {
    QString currentUser;
    QString currentPlan;
    QString planDir;
    QString planBackupDir;
    bool planLinked = false;
    bool planNewBiz = false;
};

// What the plan list and plan-file list do with a choice (the program's values).
enum class PlanMode : qint16 {
    None = 0,
    OpenPlan = 1,
    DeletePlan = 2,
    DeletePlanFile = 3,
    ImportFiles = 4, // from another plan, through the plan list
    SavePlanAs = 5,
    RestoreFromBackup = 6,
};

// Where Import Files takes its files from: the index of the option the user chose.
enum class ImportSource : qint16 {
    NonPlanFile = 0,
    AnotherPlan = 1,
};

// Whether the master-plan window has been shown this run; once it has, Edit Master Plan opens
// the master plan at once. The program's True is -1.
enum class MasterEditFlag : qint16 {
    NotShown = 0,
    Shown = -1,
};

// What the plan commands under way are doing; start-up clears it all.
struct CommandState {
    PlanMode planMode = PlanMode::None;
    bool closingByProgram = false;
    ImportSource importSource = ImportSource::NonPlanFile;
    MasterEditFlag masterEditFlag = MasterEditFlag::NotShown;
    // Answered No to "Update Plan Table": the plan's folders are gone and the open must stop.
    // Set by updateRecentList, read (and cleared) by openPlan.
    bool recentPlanFoldersDeleted = false;
};

extern Directories dirs;
extern Options options;
extern Session session;
extern CommandState commands;

extern const QString crlf;

// The open plan database.
db::Database &database();

// The program's title for boxes that give none.
QString programTitle();

// Returns every group to its start-up value and closes the database (tests, and a fresh start-up).
void resetGlobals();

} // namespace core
