#pragma once
// Screen 5: the names of the seven current-asset categories.

#include "wizardstep.h"

#include <array>

class QLineEdit;

namespace wizard {

class StepCurrentAssets : public WizardStep {
    Q_OBJECT
public:
    explicit StepCurrentAssets(QWidget *parent = nullptr);
    void showData(WizardData &data) override;
    void storeData(WizardData &data) const override;
    // Every box needs a name: the balance sheets list the categories up to the first empty one,
    // so one cleared box would drop the names below it.
    QWidget *missingEntry(QString *message) const override;

    std::array<QLineEdit *, 7> txtCurAsset;
};

} // namespace wizard
