/*
 * Builds a menu bar from a flat list of entries, using each entry's depth to decide where it is
 * attached.
 */
#include "menutree.h"

#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace core {

void buildMenuTree(QMenuBar *bar, const QVector<MenuTreeEntry> &entries,
                   const std::function<void(int i, QAction *action, QMenu *menu)> &added)
{
    // parents[d] is the menu that takes entries of depth d; it is set when a menu is made at depth
    // d-1.
    QVector<QMenu *> parents(8, nullptr);
    for (int i = 0; i < entries.size(); ++i) {
        const MenuTreeEntry &e = entries[i];
        // An entry is a menu only when the next entry is deeper. For example, depths 0,1,1,0 give
        // a bar menu holding two actions.
        const bool hasChildren = i + 1 < entries.size() && entries[i + 1].depth > e.depth;
        if (hasChildren) {
            QMenu *m = e.depth == 0 ? bar->addMenu(e.caption) : parents[e.depth]->addMenu(e.caption);
            parents[e.depth + 1] = m;
            added(i, m->menuAction(), m);
            continue;
        }
        QAction *a;
        if (e.caption == QLatin1String("-")) {
            a = parents[e.depth]->addSeparator();
        } else {
            a = parents[e.depth]->addAction(e.caption);
            if (!e.shortcut.isEmpty())
                a->setShortcut(QKeySequence(e.shortcut));
        }
        added(i, a, nullptr);
    }
}

} // namespace core
