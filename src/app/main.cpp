#include "app/wiring.h"
#include "mainwindow/frmmain.h"
#include "platform/runtime/application.h"

int main(int argc, char **argv)
{
    rt::Application app(argc, argv);
    // The program ends when its main window unloads, not when its last window closes: the start
    // screen and the login come and go before the main window shows.
    QApplication::setQuitOnLastWindowClosed(false);
    // Every subsystem registers what the core asks of it before the main window starts.
    app::installAll();
    mainwindow::frmMain main;
    QObject::connect(&main, &mainwindow::frmMain::programEnded, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    if (!main.Form_Load())
        return 0;
    main.show();
    return app.exec();
}
