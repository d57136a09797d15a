#pragma once
// Screen 2: the cost-of-goods categories. The list restarts from the product list each time the
// screen is entered from the revenue screen; the user may add, remove and rename rows. Each row
// keeps its tag: the product's position it was built from, or "-1" for a row the user added.

#include "wizardstep.h"

class QListWidget;
class QPushButton;

namespace wizard {

struct CogItem;

class StepCogs : public WizardStep {
    Q_OBJECT
public:
    explicit StepCogs(QWidget *parent = nullptr);
    void showData(WizardData &data) override;
    void storeData(WizardData &data) const override;

    // One row per product, tagged with its 0-based position.
    void rebuildFromProducts(const QStringList &products);
    void clearRows();
    // Item data roles of a row.
    enum { TagRole = Qt::UserRole, OriginRole, CheckedRole };
    QString tagOf(int row) const;

    QListWidget *lvcogs;
    QPushButton *cmdCogAddCat;
    QPushButton *cmdRemoveCat;
    QPushButton *cmdRenameCat;

public slots:
    // Appends "New category" (tag "-1"), selects it and asks the wizard to start its editing.
    void cmdCogAddCat_Click();
    void cmdRemoveCat_Click();
    void cmdRenameCat_Click();
    // Starts editing the selected row's text.
    void editSelected();

signals:
    // The wizard starts the edit on its timer's next tick.
    void editRequested();

private:
    void appendRow(const CogItem &item);
};

} // namespace wizard
