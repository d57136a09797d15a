#include "application.h"

#include "prompts.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <exception>

namespace rt {

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    // No display name: Qt would add it to every title the window manager shows, and each window
    // has its own caption.
    setApplicationName(QStringLiteral("quorvin"));
    installEnterKeyRules();
    installMenuKeyRules();
}

namespace {
class EnterKeyRules : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        // A focused button that is not the window's default would let Enter go by.
        if (auto *button = qobject_cast<QPushButton *>(watched)) {
            if (button->isDefault() || button->autoDefault() || !button->isEnabled() || !button->hasFocus())
                return false;
            button->animateClick();
            event->accept();
            return true;
        }
        auto *box = qobject_cast<QGroupBox *>(watched);
        // A box with a check box keeps what the theme gives it.
        if (!box || box->isCheckable() || box->isWindow() || !box->parentWidget())
            return false;
        // The box is skipped: the key goes on from its parent up to the window, as a box that
        // ignored it would have let it. The event counts as taken so that it is not handed on
        // twice.
        QCoreApplication::sendEvent(box->parentWidget(), event);
        event->accept();
        return true;
    }
};

// Installs one filter of kind Rules on the application, once. The filter is the application's
// child: it goes with it.
template <class Rules> void installOnce()
{
    static QPointer<Rules> installed;
    if (!qApp || installed)
        return;
    installed = new Rules(qApp);
    qApp->installEventFilter(installed);
}
} // namespace

void installEnterKeyRules()
{
    installOnce<EnterKeyRules>();
}

namespace {
class MenuKeyRules : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || qobject_cast<QMenu *>(widget) || qobject_cast<QMenuBar *>(widget))
            return false;
        // The bar holds the focus only while it waits for a menu's letter; Escape there ends the
        // wait and puts the focus back where it was before the menu opened.
        auto *bar = qobject_cast<QMenuBar *>(QApplication::focusWidget());
        if (!bar || bar->isAncestorOf(widget))
            return false;
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &escape);
        return false;
    }
};
} // namespace

void installMenuKeyRules()
{
    installOnce<MenuKeyRules>();
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        msgBox(QStringLiteral("an error 0( ") + QString::fromUtf8(e.what()) + QStringLiteral(") occurred"),
               vbExclamation, QStringLiteral("Nonfatal Error"));
    } catch (...) {
        msgBox(QStringLiteral("an error 0( unknown error) occurred"), vbExclamation, QStringLiteral("Nonfatal Error"));
    }
    return false;
}

} // namespace rt
