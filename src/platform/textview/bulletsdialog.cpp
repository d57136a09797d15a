/*
 * Builds the bullets and numbering dialog as a column of seven radio buttons, one for each entry
 * of styles. The button whose style equals the control's current list style starts checked, and
 * apply passes the checked button's style to the control.
 */
#include "bulletsdialog.h"

#include "dialogunits.h"
#include "textcontrol.h"

#include <QDialogButtonBox>
#include <QRadioButton>
#include <QTextList>
#include <QVBoxLayout>

namespace wp {

// Parallel to the labels and to choices by index. Entry 0 stands for no list, and the other six
// are QTextListFormat styles.
const int BulletsDialog::styles[7] = {0,
                                      QTextListFormat::ListDisc,
                                      QTextListFormat::ListDecimal,
                                      QTextListFormat::ListLowerAlpha,
                                      QTextListFormat::ListUpperAlpha,
                                      QTextListFormat::ListLowerRoman,
                                      QTextListFormat::ListUpperRoman};

BulletsDialog::BulletsDialog(TextControl *control) : ControlDialog(control)
{
    setWindowTitle(tr("Bullets and Numbering"));
    auto *layout = new QVBoxLayout(this);
    const QString labels[7] = {tr("&None"),
                               tr("&Bullets"),
                               tr("Num&bers (1. 2. 3.)"),
                               tr("&Letters (a. b. c.)"),
                               tr("L&etters (A. B. C.)"),
                               tr("&Roman (i. ii. iii.)"),
                               tr("R&oman (I. II. III.)")};
    const int current = control->listStyle();
    for (int i = 0; i < 7; ++i) {
        auto *r = new QRadioButton(labels[i], this);
        // When listStyle returns a value that is not in the table, no button starts checked.
        r->setChecked(styles[i] == current);
        choices.append(r);
        layout->addWidget(r);
    }
    layout->addWidget(okCancel(this));
}

void BulletsDialog::apply()
{
    // Radio buttons that share a parent are exclusive, so at most one style is set. When no button
    // is checked, the list style is left unchanged.
    for (int i = 0; i < choices.size(); ++i)
        if (choices[i]->isChecked())
            m_control->setListStyle(styles[i]);
}

} // namespace wp
