#pragma once
// Screen 9, the last the user fills: the company's name and the year of the cash flow.

#include "wizardstep.h"

class QComboBox;
class QLineEdit;

namespace wizard {

class StepCompany : public WizardStep {
    Q_OBJECT
public:
    explicit StepCompany(QWidget *parent = nullptr);
    void showData(WizardData &data) override;
    void storeData(WizardData &data) const override;

    QLineEdit *txtCompanyName;
    QComboBox *cmbCFYear;
};

} // namespace wizard
