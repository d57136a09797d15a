#pragma once
// Screen 6: the names of the six fixed-asset categories.

#include "wizardstep.h"

#include <array>

class QLineEdit;

namespace wizard {

class StepFixedAssets : public WizardStep {
    Q_OBJECT
public:
    explicit StepFixedAssets(QWidget *parent = nullptr);
    void showData(WizardData &data) override;
    void storeData(WizardData &data) const override;

    std::array<QLineEdit *, 6> txtFixedAssets;
};

} // namespace wizard
