#pragma once
// The core's handle on the main window: its menu items by control name (and index, for the
// menus that stand in two places), its toolbar buttons by key, its caption. The main window
// registers them when it builds itself; the core sets their states directly, as the program's
// plan states require. Items the main window does not have are harmless: a detached action
// stands in for them.

#include <QHash>
#include <QPointer>
#include <QString>

class QAction;
class QMainWindow;
class QWidget;

namespace core {

class MainShell {
public:
    void setWindow(QMainWindow *window);
    QMainWindow *window() const;
    void registerItem(const QString &name, QAction *action, int index = 0);
    void registerButton(const QString &key, QAction *action);
    // The item, or a detached stand-in so that setting its state is harmless.
    QAction *item(const QString &name, int index = 0);
    bool hasItem(const QString &name, int index = 0) const;
    QAction *button(const QString &key);
    QStringList buttonKeys() const;
    void setCaption(const QString &caption);
    QString caption() const;
    void clear();

private:
    QPointer<QMainWindow> m_window;
    QHash<QString, QPointer<QAction>> m_items;
    QHash<QString, QPointer<QAction>> m_buttons;
    QStringList m_buttonOrder;
    QHash<QString, QAction *> m_dummies;
    QString m_caption = QStringLiteral("Quorvin");
};

MainShell &mainShell();
inline QAction *mnu(const QString &name, int index = 0);

} // namespace core

#include <QAction>
inline QAction *core::mnu(const QString &name, int index)
{
    return mainShell().item(name, index);
}
