#pragma once
#include <QString>
#include <QStringList>

class QAction;

namespace core {

// Sets up the process-wide state once per run. Returns false after a "Fatal Error" box when the
// settings file, the data directory or the database cannot be used; the program then ends.
bool initApp();

// The 33 menu items that open the plan's own section files, in order (index 1..33), and the file
// each opens.
struct BuildMenu {
    const char *control;
    const char *fileName;
};
extern const BuildMenu buildMenuTable[33];
// The menu item of entry n (1..33).
QAction *buildMenus(int n);

} // namespace core
