#pragma once
// "Delete Plan File": the current plan's section files, to delete (PlanMode::DeletePlanFile) or
// to restore from the plan's backup folder (PlanMode::RestoreFromBackup). The names behind the lines wait in the
// scratch table tempfile, keyed by line.

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace plans {

class frmPlanFileList : public QDialog {
    Q_OBJECT
public:
    // Loads and shows the window.
    static frmPlanFileList *load();
    static frmPlanFileList *loaded();

    QLabel *Label1;
    QListWidget *List1;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;
    QPushButton *cmdHelp;

public slots:
    // The close box and Escape.
    void reject() override;
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdHelp_Click();

private:
    explicit frmPlanFileList(QWidget *parent = nullptr);
    void Form_Load();
    // Copies the backup over the plan file; false when it was refused or failed.
    bool restoreFile(const QString &name);
    void unload();
};

} // namespace plans
