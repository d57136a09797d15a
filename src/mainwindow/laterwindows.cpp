#include "laterwindows.h"

#include "core/frmdialog.h"
#include "core/settingskeys.h"
#include "output/frmprintnums.h"
#include "output/frmprintplan.h"
#include "output/frmsaveparts.h"
#include "plans/exchange/exportplan.h"
#include "platform/runtime/dialogs.h"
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

void showWizard(QWidget *)
{
    notYet(QStringLiteral("The chart of accounts wizard"));
}

} // namespace mainwindow
