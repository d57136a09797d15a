#pragma once
// The three recent lists of each user: 0 documents, 1 worksheets, 2 plans.

#include <QString>

namespace core {

void updateRecentList(qint16 kind, const QString &name);
void removeRecent(qint16 kind, const QString &name);
void removeRecentPlan(const QString &name);
void loadRecentPlansMenu();

// Answered No to "Update Plan Table": the plan's folders are gone and the open must stop.
// Set by updateRecentList, read (and cleared) by openPlan.
extern bool recentPlanFoldersDeleted;

} // namespace core
