#pragma once
// The main window: the plan-outline menus, the toolbar, the start and task-poll timers.

#include <QMainWindow>

class QAction;
class QMenu;

namespace mainwindow {

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // The load handler: start-up of the whole program. False when start-up failed and the
    // program must end.
    bool Form_Load();

    QAction *addItem(QMenu *menu, const QString &name, const QString &caption, int index = 0);

public slots:
    void mnuFileExit_Click();
    void mnuHelpAbout_Click();

private:
    void buildMenus();
};

} // namespace mainwindow
