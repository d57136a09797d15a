#pragma once
// Screen 4: the fixed expense categories, names only.

#include "wizardstep.h"

namespace wizard {

class XalList;

class StepFixed : public WizardStep {
    Q_OBJECT
public:
    explicit StepFixed(QWidget *parent = nullptr);
    void showData(WizardData &data) override;

    XalList *dlFECat;
};

} // namespace wizard
