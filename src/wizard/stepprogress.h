#pragma once
// Screen 10: the progress of loading and of Finish.

#include "wizardstep.h"

class QProgressBar;

namespace wizard {

class StepProgress : public WizardStep {
    Q_OBJECT
public:
    explicit StepProgress(QWidget *parent = nullptr);

    QProgressBar *pbLoading;
};

} // namespace wizard
