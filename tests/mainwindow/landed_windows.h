#pragma once
// Every window of the program that has landed, each opened as a user meets it, with a few plans
// to show. The screenshots tool draws them; the window-title test reads their title bars.

#include <QString>
#include <QVector>
#include <functional>

class CoreFixture;
class QWidget;

namespace mainwindow {
class frmMain;
}

struct LandedWindow {
    QString name;    // the picture's file name
    QString caption; // what its title bar must show; empty for menus and the splash
    // Opens the window (shown, filled as a user sees it) and returns it.
    std::function<QWidget *()> open;
};

// Makes the plans the windows show (user "USER", plan "Bakery" open) on a started core and main
// window, and lists the windows. Each window is hidden again when the next one opens.
QVector<LandedWindow> landedWindows(CoreFixture &fx, mainwindow::frmMain *main);
