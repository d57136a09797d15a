#include "mainwindow/frmmain.h"
#include "platform/runtime/application.h"

int main(int argc, char **argv)
{
    rt::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quorvin"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quorvin"));
    mainwindow::frmMain main;
    if (!main.Form_Load())
        return 1;
    main.show();
    return app.exec();
}
