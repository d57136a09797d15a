#pragma once
// The plan commands' windows, as the main window and the start screen reach them. Each function
// shows its window the way the command needs it; the global planMode tells the list windows what
// a choice does.

#include <QString>

namespace plans {

// New Plan: shows the plan-name window modally. optPlanType 0 preselects a plan for a business
// not yet operating, 1 for an operating business, -1 leaves the choice as it is. Returns the
// window's `cancelled`.
bool showNewPlanDialog(int optPlanType);
// Save Plan As (PlanMode::SavePlanAs): the plan-name window, modeless.
void showSavePlanAsDialog();
// The plan list, modeless: by planMode it opens, deletes, or imports files from the chosen plan.
void showPlanList();
// The plan-file list, modeless: by planMode it deletes files or restores them from the backup.
void showPlanFileList();
// Import Files, modeless.
void showImportFiles();
// The master-plan window, modeless.
void showMasterPlan();

} // namespace plans
