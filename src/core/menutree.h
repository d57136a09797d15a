#pragma once
// The menu bar of a plan window built from its table of entries in menu order, each at its depth.
#include <QString>
#include <QVector>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;

namespace core {

struct MenuTreeEntry {
    int depth = 0;    // 0 on the menu bar itself
    QString caption;  // "-" for a separator
    QString shortcut; // "" when none
};

// Adds the entries to the bar in order: an entry followed by deeper ones is a menu, caption "-" a
// separator, any other an action with its shortcut. `added` is told of every entry in turn: its
// place in `entries`, its action, and its menu when it is one (else nullptr).
void buildMenuTree(QMenuBar *bar, const QVector<MenuTreeEntry> &entries,
                   const std::function<void(int i, QAction *action, QMenu *menu)> &added);

} // namespace core
