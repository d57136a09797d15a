/*
 * Entry points for the plan windows: New Plan runs the name window modally, Save Plan As shows it
 * modeless, and the list, import and master windows load themselves.
 */
#include "plandialogs.h"

#include "frmimport.h"
#include "frmmaster.h"
#include "frmplanfilelist.h"
#include "frmplanlist.h"
#include "frmplanname.h"

#include "platform/runtime/dialogs.h"

#include <QPointer>
#include <QRadioButton>

namespace plans {

bool showNewPlanDialog(int optPlanType)
{
    // A QPointer turns null if the window is destroyed during execModal, which the check after it
    // relies on.
    QPointer<frmPlanName> dialog = frmPlanName::instance();
    dialog->startClean(false);
    // Other values, such as -1, leave the radio buttons as startClean set them.
    if (optPlanType == 0 || optPlanType == 1)
        dialog->optPlanType[optPlanType]->setChecked(true);
    rt::execModal(dialog);
    // Accept unloads the window and leaves `cancelled` false.
    return dialog ? dialog->cancelled : false;
}

void showSavePlanAsDialog()
{
    frmPlanName *dialog = frmPlanName::instance();
    dialog->startClean(true);
    dialog->show();
    dialog->raise();
}

void showPlanList()
{
    frmPlanList::load();
}

void showPlanFileList()
{
    frmPlanFileList::load();
}

void showImportFiles()
{
    frmImport::load();
}

void showMasterPlan()
{
    frmMaster::load();
}

} // namespace plans
