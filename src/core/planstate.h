#pragma once
// The main window's plan states, and opening and closing plans.

#include <QString>

namespace core {

// The menu-state table: what each plan state does to each File, Utilities and plan menu item.
// Actions: 'E' enable, 'D' disable, 'V' enable and show, 'X' disable and hide, 'H' hide,
// 'S' decided by a scan of the plan's files, '-' untouched.
struct MenuStateRow {
    const char *control;
    int index;
    char openPlan;
    char resetMainWindow;
    char loginMenusWithPlans;
    char noPlansMenus;
};
extern const MenuStateRow menuStateTable[];
extern const int menuStateTableSize;

void resetMainWindow();
void applyOpenPlanMenus();
void noPlansMenus();
void loginMenus();

void openPlan(const QString &dir);
// How closePlan treats the plan's windows (the program's values): the user closes the plan and
// each window with content asks its own question, or the program closes it and the plan's files
// close without one.
enum class CloseMode : qint16 {
    ByUser = 0,
    ByProgram = 1,
    ForLogin = 2, // a user logged in: closes as ByProgram does
};
// False when the user cancelled a save question: then nothing has closed and the plan stays.
bool closePlan(CloseMode mode);

// True when `parent` holds an entry named exactly `name`.
bool dirExists(const QString &parent, const QString &name);
bool planExists(const QString &name);
QString planFromPath(const QString &path);

} // namespace core
