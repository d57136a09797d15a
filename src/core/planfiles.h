#pragma once
// Lookups on the installation's `file` table, the plan counts, the plan-file test and the
// "Recreate Database" rebuild.

#include <QString>

namespace core {

// Whether a path names a plan file. Mode 0: the installation lists its file name as a plan file.
// Other modes: the checklist has a row for (user, the plan of the file's folder, the file), or the
// folder two levels up ends in MASTER.
bool isaPlanFile(const QString &path, qint16 mode);
qint16 countUserPlans();
qint16 countAllPlans();
qint16 fileIndexOf(const QString &path);
QString fileNameOfIndex(qint16 index);
QString fileTitleOfIndex(qint16 index);
// The section title, or "Untitled (" + path + ")".
QString fileTitle(const QString &path);
// Adds the plan and checklist rows missing for the user's plan folders; changes nothing that exists.
void rebuildPlanTable();

} // namespace core
