#pragma once
// The plan dialogs: new plan, save as, plan list, plan-file list, import files, master plan.

namespace plans {

// New Plan: shows frmPlanName modally ("Open A New Plan"); optPlanType 0 = business not yet
// operating, 1 = operating, -1 none preselected. Returns the dialog's `cancelled`.
bool showNewPlanDialog(int optPlanType);
void showSavePlanAsDialog(); // modeless, core::planMode already 5
void showPlanList();         // modeless frmPlanList; acts by core::planMode (1 open, 2 delete, 4 import files)
void showPlanFileList();     // modeless frmPlanFileList; core::planMode 3 delete files, 6 restore from backup
void showImportFiles();      // modeless frmImport
void showMasterPlan();       // modeless frmMaster
void registerPlanServices(); // called once at start-up (sets the archive hook)

} // namespace plans
