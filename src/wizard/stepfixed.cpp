/*
 * One XalList holds the fixed expense category names, and the prompt's access key points at the
 * list's inner List1. showData hands the list WizardData's dlFECat by address; this step defines
 * no storeData of its own.
 */
#include "stepfixed.h"

#include "finance/wizarddata.h"
#include "xallist.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace wizard {

StepFixed::StepFixed(QWidget *parent) : WizardStep(parent)
{
    panel(QStringLiteral("Fixed Expenses"),
          QStringLiteral("Fixed expenses relate to administrative or office overhead: rent, salaries, insurance, "
                         "utilities, office supplies, and the like.\nDo not type miscellaneous or depreciation "
                         "expenses in your list. Those accounts will automatically be included in the appropriate "
                         "spreadsheets."));
    dlFECat = new XalList(this);
    dlFECat->setObjectName(QStringLiteral("dlFECat"));
    // The sizes work out to 5565/15 = 371 and 4440/15 = 296 pixels.
    dlFECat->setMinimumSize(5565 / 15, 4440 / 15);
    body->addWidget(prompt(QStringLiteral("Type a list of your &fixed  expense categories in the window below. "
                                          "Remember that these are the types of expenses that relate to "
                                          "administrative or office overhead."),
                           dlFECat->List1));
    body->addWidget(dlFECat, 1);
}

void StepFixed::showData(WizardData &data)
{
    // The list receives data.dlFECat's address, not a copy of its contents.
    dlFECat->setList(&data.dlFECat);
}

} // namespace wizard
