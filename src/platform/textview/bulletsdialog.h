#pragma once
// The bullets and numbering dialog: the list style of the selected paragraphs.
#include "controldialog.h"

class QRadioButton;

namespace wp {

class BulletsDialog : public ControlDialog {
    Q_OBJECT
public:
    explicit BulletsDialog(TextControl *control);
    void apply() override;
    QList<QRadioButton *> choices; // none, bullets, 1., a., A., i., I.
    static const int styles[7];
};

} // namespace wp
