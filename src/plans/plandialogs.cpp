#include "plandialogs.h"

#include "platform/runtime/prompts.h"

// Stand-ins until the plan dialogs are built: each says so and changes nothing.

namespace plans {

namespace {
void notYet(const QString &what)
{
    rt::msgBox(what + QStringLiteral(" is not available yet."));
}
} // namespace

bool showNewPlanDialog(int)
{
    notYet(QStringLiteral("The New Plan dialog"));
    return true;
}

void showSavePlanAsDialog()
{
    notYet(QStringLiteral("The Save Plan As dialog"));
}

void showPlanList()
{
    notYet(QStringLiteral("The plan list"));
}

void showPlanFileList()
{
    notYet(QStringLiteral("The plan file list"));
}

void showImportFiles()
{
    notYet(QStringLiteral("The Import Files dialog"));
}

void showMasterPlan()
{
    notYet(QStringLiteral("The Master Files window"));
}

void registerPlanServices() {}

} // namespace plans
