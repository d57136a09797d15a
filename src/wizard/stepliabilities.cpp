/*
 * Two groups of line edits hold the liability names: the current-liability boxes sit in a grid,
 * and the long-term boxes are stacked below it. Both groups are copied by index to and from
 * WizardData's txtBalLiab and txtLTLiab.
 */
#include "stepliabilities.h"

#include "finance/wizarddata.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace wizard {

StepLiabilities::StepLiabilities(QWidget *parent) : WizardStep(parent)
{
    panel(QStringLiteral("Liabilities:"),
          QStringLiteral("Current liabilities are debts due within a year: accounts payable, taxes, accrued "
                         "payroll. Long-term liabilities are due later: notes and loans from investors, banks "
                         "and others.\nThe common accounts are filled in."));
    // This prompt has no buddy box, so it only acts as a heading.
    body->addWidget(prompt(QStringLiteral("Balance Sheet,  Liabilities")));
    auto *grid = new QGridLayout;
    for (size_t i = 0; i < txtBalLiab.size(); ++i) {
        txtBalLiab[i] = new QLineEdit(this);
        txtBalLiab[i]->setObjectName(QStringLiteral("txtBalLiab%1").arg(i));
        // The grid fills columns of four: box i goes to row i % 4, column i / 4. Example: i = 5
        // lands in row 1, column 1, and i = 3 in row 3, column 0.
        grid->addWidget(txtBalLiab[i], int(i % 4), int(i / 4));
    }
    for (size_t i = 0; i < txtLTLiab.size(); ++i) {
        txtLTLiab[i] = new QLineEdit(this);
        txtLTLiab[i]->setObjectName(QStringLiteral("txtLTLiab%1").arg(i));
    }
    body->addWidget(
        prompt(QStringLiteral(" What are the current &liability categories in your balance sheet?"), txtBalLiab[0]));
    // The grid is added after its prompt, even though its boxes were made earlier, so the prompt
    // sits above the boxes.
    body->addLayout(grid);
    body->addWidget(
        prompt(QStringLiteral("What are your long-&term liability categories in your balance sheet?"), txtLTLiab[0]));
    for (QLineEdit *box : txtLTLiab)
        body->addWidget(box);
    body->addStretch();
}

void StepLiabilities::showData(WizardData &data)
{
    // Box i shows entry i of each array, so the data arrays must be at least as long as the box
    // arrays.
    for (size_t i = 0; i < txtBalLiab.size(); ++i)
        txtBalLiab[i]->setText(data.txtBalLiab[i]);
    for (size_t i = 0; i < txtLTLiab.size(); ++i)
        txtLTLiab[i]->setText(data.txtLTLiab[i]);
}

void StepLiabilities::storeData(WizardData &data) const
{
    for (size_t i = 0; i < txtBalLiab.size(); ++i)
        data.txtBalLiab[i] = txtBalLiab[i]->text();
    for (size_t i = 0; i < txtLTLiab.size(); ++i)
        data.txtLTLiab[i] = txtLTLiab[i]->text();
}

} // namespace wizard
