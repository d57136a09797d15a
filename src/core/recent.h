#pragma once
// The three recent lists of each user: 0 documents, 1 worksheets, 2 plans.

#include <QString>

class QAction;

namespace core {

// The program's values.
enum class RecentKind : qint16 {
    Documents = 0,
    Worksheets = 1,
    Plans = 2,
};

void updateRecentList(RecentKind kind, const QString &name);
void removeRecent(RecentKind kind, const QString &name);
// The path behind an entry of a window's recent-file list (its caption shows the file's name and
// plan).
QString recentFilePath(const QAction *entry);
// The plan behind an entry of the main window's recent-plan list (its caption is numbered).
QString recentPlanName(const QAction *entry);
void removeRecentPlan(const QString &name);
void loadRecentPlansMenu();

} // namespace core
