#pragma once
// "Select Plan": the current user's plans; a click acts on the plan by planMode (OpenPlan,
// DeletePlan, or ImportFiles: the chosen section files from it into the current plan).

#include <QDialog>
#include <QStringList>

class QPushButton;
class QTreeWidget;

namespace plans {

class frmPlanList : public QDialog {
    Q_OBJECT
public:
    // Loads the window: fills the list and shows it, or reports that there is nothing to list.
    // Returns the window when it stays open.
    static frmPlanList *load();
    static frmPlanList *loaded();

    // One row of the list, a column each: the name, the creation date (mm/dd/yyyy) and the
    // description.
    static QStringList listRow(const QString &name, const QDateTime &created, const QString &description);

    // A table whose headings are "Plan Name", "Date Created" and "Description".
    QTreeWidget *List1;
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
