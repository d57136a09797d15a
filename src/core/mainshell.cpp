#include "mainshell.h"

#include <QAction>
#include <QMainWindow>

namespace core {

namespace {
// Lower-casing the name makes item lookups case-insensitive, e.g. ("mnuFile", 1) and ("MNUFILE",
// 1) both become "mnufile#1".
QString keyOf(const QString &name, int index)
{
    return name.toLower() + QLatin1Char('#') + QString::number(index);
}
} // namespace

void MainShell::setWindow(QMainWindow *window)
{
    m_window = window;
}

QMainWindow *MainShell::window() const
{
    return m_window;
}

void MainShell::registerItem(const QString &name, QAction *action, int index)
{
    m_items.insert(keyOf(name, index), action);
}

void MainShell::registerButton(const QString &key, QAction *action)
{
    // Only the first registration of a key appends to the order; registering it again replaces the
    // action but keeps its place.
    if (!m_buttons.contains(key))
        m_buttonOrder << key;
    m_buttons.insert(key, action);
}

QAction *MainShell::item(const QString &name, int index)
{
    const QString k = keyOf(name, index);
    if (QAction *a = m_items.value(k))
        return a;
    QAction *&dummy = m_dummies[k];
    if (!dummy)
        dummy = new QAction(name);
    return dummy;
}

bool MainShell::hasItem(const QString &name, int index) const
{
    return m_items.value(keyOf(name, index)) != nullptr;
}

QAction *MainShell::button(const QString &key)
{
    if (QAction *a = m_buttons.value(key))
        return a;
    QAction *&dummy = m_dummies[QStringLiteral("button:") + key];
    if (!dummy)
        dummy = new QAction(key);
    return dummy;
}

QStringList MainShell::buttonKeys() const
{
    return m_buttonOrder;
}

void MainShell::setCaption(const QString &caption)
{
    m_caption = caption;
    if (m_window)
        m_window->setWindowTitle(caption);
}

QString MainShell::caption() const
{
    return m_caption;
}

void MainShell::clear()
{
    m_window = nullptr;
    m_items.clear();
    m_buttons.clear();
    m_buttonOrder.clear();
    m_caption = QStringLiteral("Quorvin");
}

MainShell &mainShell()
{
    static MainShell shell;
    return shell;
}

} // namespace core
