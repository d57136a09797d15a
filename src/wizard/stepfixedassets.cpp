/*
 * Six line edits hold the fixed-asset and other-asset names and are copied by index to and from
 * WizardData's txtFixedAssets. The first box, land, is read-only, and the prompt's access key
 * skips it for box 1.
 */
#include "stepfixedassets.h"

#include "finance/wizarddata.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace wizard {

StepFixedAssets::StepFixedAssets(QWidget *parent) : WizardStep(parent)
{
    panel(QStringLiteral("Fixed Assets and Other Assets:"),
          QStringLiteral("The common fixed assets are filled in. Every one but land may be edited.\nOther assets "
                         "are for assets not covered above."));
    for (size_t i = 0; i < txtFixedAssets.size(); ++i) {
        txtFixedAssets[i] = new QLineEdit(this);
        // The object names run from txtFixedAssets0 to txtFixedAssets5.
        txtFixedAssets[i]->setObjectName(QStringLiteral("txtFixedAssets%1").arg(i));
        // Land keeps its name: the statements look for it.
        if (i == 0)
            txtFixedAssets[i]->setReadOnly(true);
    }
    // The access key goes to the first name that may be edited.
    body->addWidget(prompt(QStringLiteral("Balance Sheet, Fixed &Assets and Other Assets - The categories below are "
                                          "the common Fixed Asset categories. The land category cannot be edited. "
                                          "Other Assets is the common name for that category."),
                           txtFixedAssets[1]));
    for (QLineEdit *box : txtFixedAssets)
        body->addWidget(box);
    body->addStretch();
}

void StepFixedAssets::showData(WizardData &data)
{
    // The read-only land box is still filled from the data, like the others.
    for (size_t i = 0; i < txtFixedAssets.size(); ++i)
        txtFixedAssets[i]->setText(data.txtFixedAssets[i]);
}

void StepFixedAssets::storeData(WizardData &data) const
{
    // All six boxes are copied back, land included, so its stored name comes back as it was shown.
    for (size_t i = 0; i < txtFixedAssets.size(); ++i)
        data.txtFixedAssets[i] = txtFixedAssets[i]->text();
}

} // namespace wizard
