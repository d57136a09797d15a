#include "mainwindow/frmmain.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quorvin"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quorvin"));
    mainwindow::frmMain main;
    if (!main.Form_Load())
        return 1;
    main.show();
    return app.exec();
}
