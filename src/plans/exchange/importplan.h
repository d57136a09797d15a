#pragma once
// Importing a plan project file (.par): as a new plan of the current user, or in place of the plan
// that is open, which keeps its name.
//
// The package is unpacked into a fresh scratch folder (plain files by bare name only, sizes
// bounded) and its plan.db checked as a whole before anything in the plan store changes. The
// files are then copied into a folder beside the target and put in its place in one rename; the
// rows are written in one transaction that commits only when the folder is in place.

#include "planproject.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Database;
}

namespace plans {

struct PlanPackage {
    QString folder;            // where the package was unpacked (ends in "/")
    QStringList files;         // the plan's files there, by bare name (plan.db and version.txt left out)
    QList<PlanRecord> records; // plan.db
    QString planName;          // the plan name the package proposes
};

// Checks plan.db's records: a plan name, and checklist rows whose file names are bare names.
// "" when they are sound, else what is wrong with them.
QString checkPlanRecords(const QList<PlanRecord> &records);

// Empties `scratch` (made afresh), unpacks the .par there and reads its plan.db. Nothing, with the
// reason in *error, when the archive is refused or holds no sound plan.db; *unzipCode gets the
// unzip result (0 when it was unpacked).
std::optional<PlanPackage> openPlanPackage(const QString &parPath, const QString &scratch, QString *error,
                                           int *unzipCode = nullptr);

// Where the import puts the plan: the user's plan folder and backup folder (both end in "/").
struct ImportTarget {
    QString user;
    QString name;
    QString userPlanDir;   // <planRoot><user>/
    QString userBackupDir; // <backupRoot><user>/
    bool overwrite = false;
    QString planDir() const { return userPlanDir + name + QLatin1Char('/'); }
    QString backupDir() const { return userBackupDir + name + QLatin1Char('/'); }
};

// True when the user already has a plan folder or plan row of this name, in any letter case.
bool planNameInUse(db::Database &database, const ImportTarget &target, const QString &name);

// Puts the package in place as the target plan. A new plan must not exist yet; an overwritten one
// is replaced whole (files, backups, rows) only once the new copy is complete. False with the
// reason in *error when nothing was changed.
bool installPlanPackage(db::Database &database, const PlanPackage &package, const ImportTarget &target, QString *error);

// File > Import Plan.
void importPlan();

} // namespace plans
