/*
 * Builds the net-worth screen: three exclusive legal-structure radio buttons and two partner rows,
 * each a name box and a share box limited to digits. The button group's toggle signal drives
 * optCompanyType_Click, which enables the share boxes only for a partnership. showData copies the
 * stored type and partner texts from WizardData into the controls, and storeData copies them back,
 * so the answers change only when storeData runs.
 */
#include "stepnetworth.h"

#include "finance/wizarddata.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace wizard {

StepNetWorth::StepNetWorth(QWidget *parent) : WizardStep(parent)
{
    panel(QStringLiteral("Net Worth:"),
          QStringLiteral("Net worth is shown by legal structure. A sole proprietor owns 100% of the business.\nA "
                         "partnership enters the partners' last names and the share of each.\nA corporation's "
                         "common categories are capital stock, surplus paid in and retained earnings."));
    body->addWidget(prompt(QStringLiteral(
        "Balance Sheet, Net Worth (Equity) - What legal structure have you chosen for your business? Select your "
        "legal structure from the choices below. If your business is a partnership, type in names and percent of "
        "equity owned for each of the partners.")));
    // The group makes the three buttons exclusive and gives each its array index as id, so
    // idToggled reports the same number that storeData writes.
    auto *group = new QButtonGroup(this);
    const char *names[] = {"&Proprietorship", "Par&tnership", "C&orporation"};
    for (int i = 0; i < 3; ++i) {
        optCompanyType[i] = new QRadioButton(QString::fromLatin1(names[i]), this);
        optCompanyType[i]->setObjectName(QStringLiteral("optCompanyType%1").arg(i));
        group->addButton(optCompanyType[i], i);
        body->addWidget(optCompanyType[i]);
    }
    // Checked before the toggle signal is connected below, so no handler runs here; the call at
    // the end of the constructor sets the matching enabled state.
    optCompanyType[0]->setChecked(true);
    auto *note = new QLabel(
        QStringLiteral("A corporation's net worth is its capital stock, paid-in surplus and retained earnings."), this);
    body->addWidget(note);
    auto *grid = new QGridLayout;
    for (int i = 0; i < 2; ++i) {
        auto *label = new QLabel(QStringLiteral("Partner &%1, ").arg(i + 1), this);
        grid->addWidget(label, i, 0);
        txtPartnerName[i] = new QLineEdit(this);
        txtPartnerName[i]->setObjectName(QStringLiteral("txtPartnerName%1").arg(i));
        label->setBuddy(txtPartnerName[i]);
        grid->addWidget(txtPartnerName[i], i, 1);
        medPartnerPct[i] = new QLineEdit(this);
        medPartnerPct[i]->setObjectName(QStringLiteral("medPartnerPct%1").arg(i));
        // The pattern admits the empty text and up to three digits: "40" and "100" can be typed,
        // "1000", "-5" and "12.5" cannot.
        medPartnerPct[i]->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), medPartnerPct[i]));
        medPartnerPct[i]->setMaximumWidth(60);
        grid->addWidget(medPartnerPct[i], i, 2);
        grid->addWidget(new QLabel(QStringLiteral("% Equity"), this), i, 3);
    }
    body->addLayout(grid);
    body->addStretch();
    // idToggled fires for the button turned off as well as for the one turned on; only the one
    // turned on runs the handler.
    connect(group, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            optCompanyType_Click(id);
    });
    optCompanyType_Click(0);
}

void StepNetWorth::optCompanyType_Click(int index)
{
    // Both share boxes follow the same test, so leaving a partnership disables them but keeps
    // their text, which storeData still saves.
    for (QLineEdit *pct : medPartnerPct)
        pct->setEnabled(index == Partnership);
}

void StepNetWorth::showData(WizardData &data)
{
    // A stored type outside 0 to 2 is pulled to the nearest end: 5 checks Corporation's button, -1
    // Proprietorship's.
    const int type = std::clamp(data.optCompanyType, 0, 2);
    optCompanyType[type]->setChecked(true);
    // setChecked fires the toggle only when the button's state changes, so the direct call sets
    // the share boxes even when the stored type is already checked.
    optCompanyType_Click(type);
    for (int i = 0; i < 2; ++i) {
        txtPartnerName[i]->setText(data.txtPartnerName[i]);
        medPartnerPct[i]->setText(data.medPartnerPct[i]);
    }
}

void StepNetWorth::storeData(WizardData &data) const
{
    // The exclusive group keeps one button checked from the constructor on, so the loop writes one
    // index.
    for (int i = 0; i < 3; ++i)
        if (optCompanyType[i]->isChecked())
            data.optCompanyType = i;
    for (int i = 0; i < 2; ++i) {
        data.txtPartnerName[i] = txtPartnerName[i]->text();
        data.medPartnerPct[i] = medPartnerPct[i]->text();
    }
}

} // namespace wizard
