#pragma once
// Lookups on the installation's `file` table, the plan counts, the plan-file test and the
// "Recreate Database" rebuild.

#include <QString>

namespace core {

// The two tests of isaPlanFile (the program's values).
enum class PlanFileTest : qint16 {
    // The installation lists the file's name as a plan section file.
    Listed = 0,
    // The checklist has a row for (user, the plan of the file's folder, the file), or the folder
    // two levels up is named MASTER.
    InPlan = 1,
};
// Whether a path names a plan file by that test.
bool isaPlanFile(const QString &path, PlanFileTest mode);
qint16 countUserPlans();
qint16 countAllPlans();
qint16 fileIndexOf(const QString &path);
// The file name of a section; empty when there is none, or when the row holds no plain file name.
QString fileNameOfIndex(qint16 index);
QString fileTitleOfIndex(qint16 index);
// The section title, or "Untitled (" + path + ")".
QString fileTitle(const QString &path);
// Adds the plan and checklist rows missing for the user's plan folders; changes nothing that exists.
void rebuildPlanTable();

} // namespace core
