/*
 * Builds the variable-expense screen: one category list, not in invoice mode, so Add and Edit ask
 * only for a name through a plain input box. showData points the list at the answers' list, which
 * it then edits in place.
 */
#include "stepvariable.h"

#include "finance/wizarddata.h"
#include "xallist.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace wizard {

StepVariable::StepVariable(QWidget *parent) : WizardStep(parent)
{
    panel(QStringLiteral("Variable Expenses:"),
          QStringLiteral("Variable expenses relate directly to your products or services: sales commissions, "
                         "freight, packaging, supplies used in production, and the like.\nDo not type "
                         "miscellaneous or depreciation expenses in your list. Those accounts will automatically "
                         "be included in the appropriate spreadsheets."));
    dlVECat = new XalList(this);
    dlVECat->setObjectName(QStringLiteral("dlVECat"));
    // 5490 by 4410 twips at 15 twips a pixel: a minimum of 366 by 294 pixels.
    dlVECat->setMinimumSize(5490 / 15, 4410 / 15);
    body->addWidget(prompt(QStringLiteral("Type a list of your &variable expense categories in the window below. "
                                          "Remember that these are the types of expenses that relate directly to your "
                                          "products or services. Do not include the cost of goods for your products "
                                          "(purchase price or manufacturing costs of inventory)."),
                           dlVECat->List1));
    // The stretch factor 1 gives the list the screen's spare height.
    body->addWidget(dlVECat, 1);
}

void StepVariable::showData(WizardData &data)
{
    dlVECat->setList(&data.dlVECat);
}

} // namespace wizard
