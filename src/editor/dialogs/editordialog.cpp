#include "editordialog.h"

#include "editor/frmeditor.h"
#include "editor/slotwindow.h"
#include "platform/runtime/paths.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QWindow>

namespace editor {

void dialogFrame(QDialog *dialog)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    if (dialog->layout())
        dialog->layout()->setSizeConstraint(QLayout::SetFixedSize);
}

EditorDialog::EditorDialog(QWidget *parent) : QDialog(parent)
{
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *) { activeWindowChanged(); });
    // Centred once, when it is created; moved by the user afterwards.
    QMetaObject::invokeMethod(
        this, [this] { rt::centerForm(this); }, Qt::QueuedConnection);
}

frmEditor *EditorDialog::target() const
{
    return windowInSlot(m_tag, m_window);
}

wp::TextControl *EditorDialog::control() const
{
    frmEditor *w = target();
    return w ? w->TextControl1 : nullptr;
}

void EditorDialog::serve(frmEditor *w)
{
    if (m_window != w) {
        if (m_window)
            disconnect(m_window, nullptr, this, nullptr);
        m_window = w;
        if (w)
            connect(w, &QObject::destroyed, this, [this] {
                // Told while the window is being destroyed: it is no frmEditor any more.
                m_window = nullptr;
                checkTarget();
            });
    }
    m_tag = w ? w->Tag() : QString();
    if (checkTarget()) {
        Form_Activate();
        m_away = false;
    }
}

bool EditorDialog::checkTarget()
{
    const bool alive = target() != nullptr;
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && !m_keep.contains(child))
            child->setEnabled(alive);
    }
    return alive;
}

void EditorDialog::activeWindowChanged()
{
    QWidget *active = QApplication::activeWindow();
    if (!active || active == this || isAncestorOf(active))
        return;
    // A message box of ours is not another window; everything else is.
    if (active->parentWidget() && (active->parentWidget() == this || isAncestorOf(active->parentWidget())))
        return;
    m_away = true;
    if (!isVisible())
        return;
    auto *doc = qobject_cast<frmEditor *>(active);
    if (doc && doc != m_window && windowInSlot(doc->Tag(), doc))
        serve(doc);
    else
        checkTarget();
}

bool EditorDialog::leftTheBox(QEvent *e, std::initializer_list<const QWidget *> judges)
{
    if (e->type() != QEvent::FocusOut)
        return false;
    const auto reason = static_cast<QFocusEvent *>(e)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return false;
    const QWidget *next = QApplication::focusWidget();
    for (const QWidget *j : judges)
        if (next == j)
            return false;
    return true;
}

void EditorDialog::closeEvent(QCloseEvent *e)
{
    m_closed = true;
    QDialog::closeEvent(e);
}

bool EditorDialog::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate && m_away) {
        m_away = false;
        if (checkTarget())
            Form_Activate();
    }
    return QDialog::event(e);
}

} // namespace editor
