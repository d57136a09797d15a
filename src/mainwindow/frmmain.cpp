#include "frmmain.h"

#include "core/init.h"
#include "core/mainshell.h"
#include "core/smallwindows.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>

namespace mainwindow {

frmMain::frmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Quorvin"));
    resize(900, 600);
    core::mainShell().setWindow(this);
    buildMenus();
}

frmMain::~frmMain()
{
    if (core::mainShell().window() == this)
        core::mainShell().clear();
}

QAction *frmMain::addItem(QMenu *menu, const QString &name, const QString &caption, int index)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(name);
    core::mainShell().registerItem(name, a, index);
    return a;
}

void frmMain::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    core::mainShell().registerItem(QStringLiteral("mnuFile"), file->menuAction());
    addItem(file, QStringLiteral("mnuFileLogIn"), QStringLiteral("&Log In"));
    addItem(file, QStringLiteral("mnuFileOpen"), QStringLiteral("&Open Plan..."));
    addItem(file, QStringLiteral("mnuFileClose"), QStringLiteral("&Close Plan"));
    addItem(file, QStringLiteral("mnuFileRestore"), QStringLiteral("&Restore Files from Backup..."));
    file->addSeparator();
    connect(addItem(file, QStringLiteral("mnuFileExit"), QStringLiteral("E&xit Quorvin")), &QAction::triggered, this,
            &frmMain::mnuFileExit_Click);
    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    core::mainShell().registerItem(QStringLiteral("mnuHelp"), help->menuAction());
    connect(addItem(help, QStringLiteral("mnuHelpAbout"), QStringLiteral("About Quorvin ...")), &QAction::triggered,
            this, &frmMain::mnuHelpAbout_Click);
}

bool frmMain::Form_Load()
{
    return core::initApp();
}

void frmMain::mnuFileExit_Click()
{
    qApp->quit();
}

void frmMain::mnuHelpAbout_Click()
{
    core::frmAbout::showModal(this);
}

} // namespace mainwindow
