/*
 * Seven line edits hold the current-asset category names and are copied index by index to and from
 * WizardData's txtCurAsset. missingEntry returns the first box that is blank or holds only spaces,
 * along with a message when one is asked for.
 */
#include "stepcurrentassets.h"

#include "finance/wizarddata.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace wizard {

StepCurrentAssets::StepCurrentAssets(QWidget *parent) : WizardStep(parent)
{
    panel(QStringLiteral("Balance Sheet Accounts:"),
          QStringLiteral("The balance sheet lists what the business owns (assets) and owes (liabilities). Current "
                         "assets are cash and what turns into cash within a year.\nThe common categories are "
                         "filled in; they are best left as they are."));
    for (size_t i = 0; i < txtCurAsset.size(); ++i) {
        txtCurAsset[i] = new QLineEdit(this);
        // The object names run from txtCurAsset0 to txtCurAsset6.
        txtCurAsset[i]->setObjectName(QStringLiteral("txtCurAsset%1").arg(i));
    }
    body->addWidget(prompt(QStringLiteral("Balance Sheet, Current &Assets - The most common current asset categories "
                                          "are listed in the windows below. You may edit them if you wish to change "
                                          "the names, but you are required to list a category in each of the "
                                          "windows."),
                           txtCurAsset[0]));
    for (QLineEdit *box : txtCurAsset)
        body->addWidget(box);
    body->addStretch();
}

void StepCurrentAssets::showData(WizardData &data)
{
    // Box i shows entry i, so data.txtCurAsset must hold at least seven entries.
    for (size_t i = 0; i < txtCurAsset.size(); ++i)
        txtCurAsset[i]->setText(data.txtCurAsset[i]);
}

void StepCurrentAssets::storeData(WizardData &data) const
{
    for (size_t i = 0; i < txtCurAsset.size(); ++i)
        data.txtCurAsset[i] = txtCurAsset[i]->text();
}

QWidget *StepCurrentAssets::missingEntry(QString *message) const
{
    for (QLineEdit *box : txtCurAsset) {
        // Spaces alone count as empty. Example: boxes 0–2 filled and box 3 holding "  " returns
        // box 3; the message is written only when a pointer is given, and nullptr comes back when
        // all seven boxes have text.
        if (box->text().trimmed().isEmpty()) {
            if (message)
                *message = QStringLiteral("You are required to list a category in each of the windows.");
            return box;
        }
    }
    return nullptr;
}

} // namespace wizard
