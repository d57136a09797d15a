#include "globals.h"

#include "platform/db/database.h"

namespace core {

QString iniPath;
QString mainDir;
QString tempDir;
QString docDir;
QString planRoot;
QString backupRoot;
QString masterPlanDir;
QString dbPath;
QString planDir;
QString planBackupDir;
const QString crlf = QStringLiteral("\r\n");

QString singleUserFlag;
QString currentUser;
QString currentPlan;
bool planLinked = false;
bool planNewBiz = false;

qint16 useMaster = 0;
qint16 openMaximized = 0;
qint16 maxRecentPlans = 0;
qint16 maxRecentDocuments = 0;
qint16 maxRecentWorksheets = 0;

qint16 planMode = 0;
bool closingByProgram = false;
qint16 importSource = 0;
qint16 masterEditFlag = 0;
bool isWin9x = false;

QStringList zoomLevels;

db::Database &database()
{
    static db::Database instance;
    return instance;
}

QString programTitle()
{
    return QStringLiteral("Quorvin");
}

void resetGlobals()
{
    iniPath.clear();
    mainDir.clear();
    tempDir.clear();
    docDir.clear();
    planRoot.clear();
    backupRoot.clear();
    masterPlanDir.clear();
    dbPath.clear();
    planDir.clear();
    planBackupDir.clear();
    singleUserFlag.clear();
    currentUser.clear();
    currentPlan.clear();
    planLinked = planNewBiz = false;
    useMaster = openMaximized = maxRecentPlans = maxRecentDocuments = maxRecentWorksheets = 0;
    planMode = 0;
    closingByProgram = false;
    importSource = masterEditFlag = 0;
    zoomLevels.clear();
    database().close();
}

} // namespace core
