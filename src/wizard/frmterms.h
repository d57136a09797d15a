#pragma once
// The small modal dialog in which a revenue category is named and its payment chosen: the share
// of cash sales in steps of 10% and the terms of the invoiced rest. One shared instance serves
// every category list; the caller reads the answer from its controls after the modal show, and an
// empty name means the user cancelled.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace wizard {

class frmTerms : public QDialog {
    Q_OBJECT
public:
    // The shared instance, created on first use (and again after its close box unloaded it).
    static frmTerms &instance();

    // A new item: no name, 100% cash, "30 Days" (disabled); shown modally.
    void popup();
    // An existing item: its name, cash share in percent and terms in days; shown modally.
    void popup2(const QString &name, int cashpercent, int invoice);
    // Empties the name and hides the dialog.
    void Cancelme();

    // The rounded list positions popup2 chooses; values beyond the choices take the nearest end.
    static int cashPosition(int cashpercent);
    static int termsPosition(int invoice);

    QLabel *Label1;
    QLineEdit *txtName;
    QLabel *labWarn;
    QLabel *Label2[3];
    QComboBox *cbCash;
    QLabel *labInvoice;
    QComboBox *cbInvoice;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void reject() override;

private slots:
    void cbCash_Click(int position);
    void cmdOK_Click();

private:
    frmTerms();
    void Form_Load();
    int showModal();
};

} // namespace wizard
