#include "laterwindows.h"

#include "core/frmdialog.h"
#include "core/settingskeys.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/prompts.h"

namespace mainwindow {

namespace {
void notYet(const QString &what)
{
    rt::msgBox(what + QStringLiteral(" is not available yet."));
}
} // namespace

void exportPlan()
{
    core::popupNotice(QStringLiteral("Export Plan Info"),
                      QStringLiteral("This will save the plan project into a .par (plan project) file. "
                                     "The plan project file can then be imported (File-->Import menu) into any "
                                     "installation of Quorvin or it can be used as a plan back-up. "
                                     "The plan project file cannot be opened in any other application. (See 'Help "
                                     "File' for more detail)"),
                      false, QStringLiteral("OK"), QStringLiteral("No"), core::userSettings::exportdialog);
    notYet(QStringLiteral("Export Plan"));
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
