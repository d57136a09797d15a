/*
 * The final screen: a line edit for the company name and a combo box of cash-flow years, both
 * filled from WizardData and written back to it. showData supplies the plan's name when the stored
 * name is blank or still the template text, and it rebuilds the year list on every visit.
 * storeData saves only the name and the chosen year.
 */
#include "stepcompany.h"

#include "core/globals.h"
#include "finance/wizarddata.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace wizard {

StepCompany::StepCompany(QWidget *parent) : WizardStep(parent)
{
    auto *intro = new QLabel(
        QStringLiteral("This is the wizard's final window for the setup of your Chart of Accounts. The information "
                       "you input here will be used to gather final pieces of information that will be "
                       "automatically entered into the spreadsheets in your linked workbook."),
        this);
    intro->setWordWrap(true);
    body->addWidget(intro);
    body->addSpacing(12);
    // The template words are real text in the box, not placeholder text; showData compares against
    // this exact string.
    txtCompanyName = new QLineEdit(QStringLiteral("Type Company Name Here"), this);
    txtCompanyName->setObjectName(QStringLiteral("txtCompanyName"));
    cmbCFYear = new QComboBox(this);
    cmbCFYear->setObjectName(QStringLiteral("cmbCFYear"));
    // The last screen's button is Finish, so N is free for the name.
    body->addWidget(prompt(QStringLiteral("&Name of Your Company:  Type the name of your company in the first input "
                                          "space. Be sure to type it exactly as you would like it to read throughout "
                                          "the spreadsheets."),
                           txtCompanyName));
    body->addWidget(txtCompanyName);
    body->addSpacing(12);
    body->addWidget(prompt(QStringLiteral("For what &year are you projecting your cash flow?  It is generally for the "
                                          "next business year."),
                           cmbCFYear));
    cmbCFYear->setMaximumWidth(120);
    body->addWidget(cmbCFYear);
    body->addStretch();
}

void StepCompany::showData(WizardData &data)
{
    // A workbook that still holds the template's words starts from the plan's name, which is the
    // business's name.
    QString name = data.txtCompanyName;
    // Example: a stored name of "  " or "Type Company Name Here" with currentPlan "Harbor Cafe"
    // shows "Harbor Cafe"; with an empty currentPlan the stored text is shown as it is.
    if ((name.trimmed().isEmpty() || name == QLatin1String("Type Company Name Here")) &&
        !core::session.currentPlan.isEmpty())
        name = core::session.currentPlan;
    txtCompanyName->setText(name);
    // The list is cleared first so that a repeated visit does not add the years a second time.
    cmbCFYear->clear();
    cmbCFYear->addItems(data.cmbCFYearList);
    // indexOf gives -1 when the stored year is not in the list; the combo then has no current
    // item, and storeData would save an empty year.
    cmbCFYear->setCurrentIndex(int(data.cmbCFYearList.indexOf(data.cmbCFYear)));
}

void StepCompany::storeData(WizardData &data) const
{
    data.txtCompanyName = txtCompanyName->text();
    // Only the chosen text is saved; cmbCFYearList is not touched.
    data.cmbCFYear = cmbCFYear->currentText();
}

} // namespace wizard
