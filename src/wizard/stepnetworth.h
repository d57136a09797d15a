#pragma once
// Screen 8: the legal structure, and the partners' names and shares of a partnership.

#include "wizardstep.h"

#include <array>

class QLineEdit;
class QRadioButton;

namespace wizard {

class StepNetWorth : public WizardStep {
    Q_OBJECT
public:
    explicit StepNetWorth(QWidget *parent = nullptr);
    void showData(WizardData &data) override;
    void storeData(WizardData &data) const override;

    std::array<QRadioButton *, 3> optCompanyType;
    std::array<QLineEdit *, 2> txtPartnerName;
    std::array<QLineEdit *, 2> medPartnerPct;

public slots:
    // The shares can be typed only for a partnership; the names are left alone.
    void optCompanyType_Click(int index);
};

} // namespace wizard
