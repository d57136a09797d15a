#pragma once
// The three recent lists of each user: 0 documents, 1 worksheets, 2 plans.

#include <QString>

namespace core {

void updateRecentList(qint16 kind, const QString &name);
void removeRecent(qint16 kind, const QString &name);
void removeRecentPlan(const QString &name);
void loadRecentPlansMenu();

} // namespace core
