#pragma once
// "Master Files": explains the master plan, whose files serve as templates for the section files
// of regular plans, and offers to open it.

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace plans {

class frmMaster : public QDialog {
    Q_OBJECT
public:
    // Loads and shows the window (marks the explanation as given for this run).
    static frmMaster *load();
    static frmMaster *loaded();
    static QString explanation();

    QFrame *Panel3D1;
    QLabel *Label1;
    QPushButton *cmdOpen;
    QPushButton *cmdHelp;

public slots:
    // The close box and Escape.
    void reject() override;
    void cmdOpen_Click();
    void cmdHelp_Click();

private:
    explicit frmMaster(QWidget *parent = nullptr);
    void Form_Load();
    void unload();
};

} // namespace plans
