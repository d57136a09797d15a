#pragma once
// The document window's menu tree as data: every item with its control name, control-array
// index, caption, shortcut and state at load. frmEditor builds its menu bar from this table.

#include <QVector>

namespace editor {

struct EditorMenuEntry {
    int depth;            // 0 on the menu bar itself
    const char *name;     // control name; "" for a separator without one
    int index;            // control-array index (the recent items 1 to 10; 0 otherwise)
    const char *caption;  // "-" for a separator
    const char *shortcut; // "" when none
    char state;           // ' ' plain, 'H' hidden, 'D' disabled, 'C' checked, 'c' check mark off
};

// The whole tree in menu-bar order.
const QVector<EditorMenuEntry> &editorMenuTable();

// The number of recent-document items of the File menu.
constexpr int kRecentDocumentItems = 10;

} // namespace editor
