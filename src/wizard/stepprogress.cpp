/*
 * Shows a centred "please wait" label above a progress bar that runs from 0 to 100 and starts
 * empty; the stretches above and below keep both in the middle of the screen.
 */
#include "stepprogress.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace wizard {

StepProgress::StepProgress(QWidget *parent) : WizardStep(parent)
{
    body->addStretch();
    auto *label = new QLabel(QStringLiteral("Processing spreadsheet, please wait ..."), this);
    label->setAlignment(Qt::AlignCenter);
    body->addWidget(label);
    pbLoading = new QProgressBar(this);
    pbLoading->setObjectName(QStringLiteral("pbLoading"));
    pbLoading->setRange(0, 100);
    pbLoading->setValue(0);
    body->addWidget(pbLoading);
    body->addStretch();
}

} // namespace wizard
