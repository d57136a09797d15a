#include "laterwindows.h"

#include "core/frmdialog.h"
#include "core/settingskeys.h"
#include "plans/exchange/exportplan.h"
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
    core::popupNotice(
        QStringLiteral("Import Plan Info"),
        QStringLiteral("This feature is used to import a .par (plan project) file (previously exported using our "
                       "Export feature) into Quorvin. You can either overwrite the current plan -or- create another "
                       "new plan using an exported business plan project. This feature will enable you to transfer "
                       "your updated business plan files between Quorvin installations on your home, work, and "
                       "laptop computers. It is not used for importing files from other applications into your "
                       "business plan. (See Help File for more detail.)"),
        false, QStringLiteral("OK"), QStringLiteral("No"), core::userSettings::importdialog);
    notYet(QStringLiteral("Import Plan"));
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
