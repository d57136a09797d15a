#pragma once
// Screen 1: the product and the service revenue categories, each with its cash share and terms.

#include "wizardstep.h"

namespace wizard {

class XalList;

class StepRevenue : public WizardStep {
    Q_OBJECT
public:
    explicit StepRevenue(QWidget *parent = nullptr);
    void showData(WizardData &data) override;

    XalList *dlProdcat;
    XalList *dlServicecat;
};

} // namespace wizard
