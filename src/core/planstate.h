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
void closePlan(qint16 mode);

// True when `parent` holds an entry named exactly `name`.
bool dirExists(const QString &parent, const QString &name);
bool planExists(const QString &name);
QString planFromPath(const QString &path);

} // namespace core
