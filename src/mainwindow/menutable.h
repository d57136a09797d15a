#pragma once
// The main window's menu tree as data: every item with its control name, control-array index,
// caption, shortcut, state at load, and — for the items that open one file — the folder and the
// file. frmMain builds its menu bar from this table.

#include <QString>
#include <QVector>

namespace mainwindow {

struct MenuEntry {
    int depth;            // 0 on the menu bar itself
    const char *name;     // control name
    int index;            // control-array index (0 for plain controls)
    const char *caption;  // "-" for a separator
    const char *shortcut; // "" when none
    char state;           // ' ' visible and enabled, 'H' hidden, 'D' disabled
    char folder;          // 'L' library (docDir, read-only), 'P' plan (planDir, editable), ' ' command
    const char *file;     // the literal file name when `folder` is set
};

// The whole tree in menu-bar order; the Spreadsheets subtree appears twice, with index 0 under
// Create/Edit Plan and index 1 under Utilities > Financial Documents.
const QVector<MenuEntry> &menuTable();

} // namespace mainwindow
