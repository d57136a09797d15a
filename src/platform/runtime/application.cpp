#include "application.h"

#include "prompts.h"

#include <exception>

namespace rt {

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    // No display name: Qt would add it to every title the window manager shows, and each window
    // has its own caption.
    setApplicationName(QStringLiteral("quorvin"));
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
