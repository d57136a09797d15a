#pragma once
// "Select Plan": the current user's plans; a click acts on the plan by planMode (OpenPlan,
// DeletePlan, or ImportFiles: the chosen section files from it into the current plan).

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

namespace plans {

class frmPlanList : public QDialog {
    Q_OBJECT
public:
    // Loads the window: fills the list and shows it, or reports that there is nothing to list.
    // Returns the window when it stays open.
    static frmPlanList *load();
    static frmPlanList *loaded();

    // One list line: the name in a field of 15, the creation date (mm/dd/yyyy), the description.
    static QString listLine(const QString &name, const QDateTime &created, const QString &description);

    QListWidget *List1;
    QLabel *lbl[3];
    QPushButton *cmdCancel;
    // The plan names behind the lines, in line order.
    QStringList planNames;

public slots:
    // The close box and Escape.
    void reject() override;
    void List1_Click();
    void cmdCancel_Click();

private:
    explicit frmPlanList(QWidget *parent = nullptr);
    bool Form_Load();
    void importFiles(const QString &name);
    void unload();
    bool m_busy = false;
};

} // namespace plans
