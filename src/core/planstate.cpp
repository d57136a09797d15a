#include "planstate.h"

#include "globals.h"
#include "mainshell.h"
#include "planfiles.h"

#include <QAction>
#include <QMainWindow>

namespace core {

const MenuStateRow menuStateTable[] = {
    // control                 idx  open reset login noPlans
    {"mnuFileOpen", 0, 'V', '-', 'E', 'D'},
    {"mnuFileClose", 0, 'V', 'D', 'D', 'D'},
    {"mnuFileSave", 0, 'E', 'D', 'D', 'D'},
    {"mnuFileSaveAs", 0, 'E', 'D', 'D', 'D'},
    {"mnuFileImport", 0, 'E', 'D', '-', 'D'},
    {"mnuFileExportPlan", 0, 'E', 'D', '-', 'D'},
    {"mnuFileImportPlan", 0, 'E', '-', '-', '-'},
    {"mnuPrintPlan", 0, 'E', 'D', 'D', 'D'},
    {"mnuSaveParts", 0, 'E', 'D', 'D', 'D'},
    {"mnuFileDeletePlanFile", 0, 'S', 'D', '-', 'D'},
    {"mnuFileRestore", 0, 'S', '-', 'D', '-'},
    {"mnuFileDelPlan", 0, '-', '-', '-', 'D'},
    {"mnuFileSepRecent", 0, '-', '-', '-', 'H'},
    {"mnuFileRecent", 0, '-', '-', '-', 'X'},
    {"mnuFileRecent", 1, '-', '-', '-', 'X'},
    {"mnuFileRecent", 2, '-', '-', '-', 'X'},
    {"mnuFileRecent", 3, '-', '-', '-', 'X'},
    {"mnuUtilCompile", 0, 'E', 'D', '-', 'D'},
    {"mnuChecklist", 0, 'E', 'D', '-', 'D'},
    {"mnuMain", 0, 'E', 'D', '-', 'D'},
    {"mnuUtilFin", 0, 'E', 'D', '-', 'D'},
};
const int menuStateTableSize = int(sizeof(menuStateTable) / sizeof(menuStateTable[0]));

namespace {

enum Column { OpenPlanColumn, ResetColumn, LoginColumn, NoPlansColumn };

void apply(Column column)
{
    for (int i = 0; i < menuStateTableSize; ++i) {
        const MenuStateRow &row = menuStateTable[i];
        const char op = column == OpenPlanColumn ? row.openPlan
                        : column == ResetColumn  ? row.resetMainWindow
                        : column == LoginColumn  ? row.loginMenusWithPlans
                                                 : row.noPlansMenus;
        QAction *a = mnu(QString::fromLatin1(row.control), row.index);
        switch (op) {
        case 'E':
            a->setEnabled(true);
            break;
        case 'D':
            a->setEnabled(false);
            break;
        case 'V':
            a->setEnabled(true);
            a->setVisible(true);
            break;
        case 'X':
            a->setEnabled(false);
            a->setVisible(false);
            break;
        case 'H':
            a->setVisible(false);
            break;
        default:
            break;
        }
    }
}

} // namespace

void applyOpenPlanMenus()
{
    apply(OpenPlanColumn);
}

void resetMainWindow()
{
    if (mainShell().hideChecklist)
        mainShell().hideChecklist();
    currentPlan.clear();
    planDir.clear();
    planMode = 0;
    closingByProgram = false;
    mainShell().setCaption(programTitle());
    apply(ResetColumn);
    mainShell().button(QStringLiteral("printplan"))->setEnabled(false);
    mainShell().button(QStringLiteral("wizard"))->setEnabled(false);
}

void noPlansMenus()
{
    resetMainWindow();
    apply(NoPlansColumn);
}

void loginMenus()
{
    if (countUserPlans() == 0) {
        noPlansMenus();
        return;
    }
    apply(LoginColumn);
}

} // namespace core
