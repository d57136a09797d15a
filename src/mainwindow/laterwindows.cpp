#include "laterwindows.h"

#include "core/frmdialog.h"
#include "core/settingskeys.h"
#include "plans/exchange/exportplan.h"
#include "plans/exchange/importplan.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/prompts.h"

namespace mainwindow {

namespace {
void notYet(const QString &what)
{
    rt::msgBox(what + QStringLiteral(" is not available yet."));
}
} // namespace

bool wizardAvailable()
{
    return false;
}

void exportPlan()
{
    plans::exportPlan();
}

void importPlan()
{
    plans::importPlan();
}

void showPrintPlan(QWidget *)
{
    notYet(QStringLiteral("Print Plan"));
}

void showPrintNums(QWidget *)
{
    notYet(QStringLiteral("Print Page Numbers"));
}

void showSaveParts(QWidget *)
{
    notYet(QStringLiteral("Save Plan To Zip File"));
}

void showWizard(QWidget *)
{
    notYet(QStringLiteral("The chart of accounts wizard"));
}

} // namespace mainwindow
