#include "laterwindows.h"

#include "core/frmdialog.h"
#include "core/settingskeys.h"
#include "output/frmprintnums.h"
#include "output/frmprintplan.h"
#include "output/frmsaveparts.h"
#include "plans/exchange/exportplan.h"
#include "plans/exchange/importplan.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/prompts.h"

namespace mainwindow {

void exportPlan()
{
    plans::exportPlan();
}

void importPlan()
{
    plans::importPlan();
}

// The output dialogs are modal and made afresh at every show, so each opening starts from the
// plan's current sections and the stored settings.
void showPrintPlan(QWidget *parent)
{
    output::frmPrintPlan dialog(parent);
    rt::execModal(&dialog);
}

void showPrintNums(QWidget *parent)
{
    output::frmPrintNums dialog(parent);
    rt::execModal(&dialog);
}

void showSaveParts(QWidget *parent)
{
    output::frmSaveParts dialog(parent);
    rt::execModal(&dialog);
}

} // namespace mainwindow
