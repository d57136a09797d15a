#pragma once
// "Import Plan Options": whether an imported plan project replaces the open plan or becomes a new
// plan, and the new plan's name. The import command makes one for each import and reads
// `cancelled`, the chosen option and the name once the modal show returns.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace plans {

class frmImportPlan : public QDialog {
    Q_OBJECT
public:
    explicit frmImportPlan(QWidget *parent = nullptr);

    // Read by the import after the show; true after Cancel or the close box.
    bool cancelled = false;

    QLabel *Label1;
    QRadioButton *optImport[2]; // 0 "Overwrite Current Plan", 1 "Import As A New Plan"
    QLineEdit *txtPlanName;
    QLabel *lblBadChars;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    // Key filter of the name box: sets KeyAscii to 0 to swallow the key.
    void txtPlanName_KeyPress(int &KeyAscii);

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();
    void optImport_Click(int Index);
    void txtPlanName_Change();
    void txtPlanName_LostFocus();
    // Escape presses Cancel.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Form_Load();
};

} // namespace plans
