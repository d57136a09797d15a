#pragma once
// Screen 3: the variable expense categories, names only.

#include "wizardstep.h"

namespace wizard {

class XalList;

class StepVariable : public WizardStep {
    Q_OBJECT
public:
    explicit StepVariable(QWidget *parent = nullptr);
    void showData(WizardData &data) override;

    XalList *dlVECat;
};

} // namespace wizard
