#pragma once
// Process-wide state of the running program. Start-up sets the directory globals once; the plan
// globals change as plans open and close. Every directory global but mainDir ends in "/".

#include <QString>
#include <QStringList>

namespace db {
class Database;
}

namespace core {

extern QString iniPath;
extern QString mainDir;
extern QString tempDir;
extern QString docDir;
extern QString planRoot;
extern QString backupRoot;
extern QString masterPlanDir;
extern QString dbPath;
extern QString planDir;
extern QString planBackupDir;
extern const QString crlf;

extern QString singleUserFlag;
extern QString currentUser;
extern QString currentPlan;
extern bool planLinked;
extern bool planNewBiz;

extern qint16 useMaster;
extern qint16 openMaximized;
extern qint16 maxRecentPlans;
extern qint16 maxRecentDocuments;
extern qint16 maxRecentWorksheets;

extern qint16 planMode;
extern bool closingByProgram;
extern qint16 importSource;
extern qint16 masterEditFlag;
extern bool isWin9x;

// The seven zoom captions, index 0 ("200%") to 6 ("10%").
extern QStringList zoomLevels;

// The open plan database.
db::Database &database();

// The program's title for boxes that give none.
QString programTitle();

// Returns every global to its start-up zero value (tests, and a fresh start-up).
void resetGlobals();

} // namespace core
