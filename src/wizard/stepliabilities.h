#pragma once
// Screen 7: the names of the eight current and the two long-term liability categories.

#include "wizardstep.h"

#include <array>

class QLineEdit;

namespace wizard {

class StepLiabilities : public WizardStep {
    Q_OBJECT
public:
    explicit StepLiabilities(QWidget *parent = nullptr);
    void showData(WizardData &data) override;
    void storeData(WizardData &data) const override;

    std::array<QLineEdit *, 8> txtBalLiab;
    std::array<QLineEdit *, 2> txtLTLiab;
};

} // namespace wizard
