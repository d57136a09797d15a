#pragma once
// The bullets and numbering dialog: the list style of the selected paragraphs.
// Shown modally through the runtime's modal seam; its fields are public so tests can fill them.
#include <QDialog>

class QRadioButton;

namespace wp {

class TextControl;

class BulletsDialog : public QDialog {
    Q_OBJECT
public:
    explicit BulletsDialog(TextControl *control);
    bool run();
    void apply();
    QList<QRadioButton *> choices; // none, bullets, 1., a., A., i., I.
    static const int styles[7];

private:
    TextControl *m_control;
};

} // namespace wp
