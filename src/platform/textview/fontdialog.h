#pragma once
// The font dialog: family, size, bold, italic, underline, strikeout and colour of the selection.
#include "controldialog.h"

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QPushButton;

namespace wp {

class FontDialog : public ControlDialog {
    Q_OBJECT
public:
    explicit FontDialog(TextControl *control);
    void apply() override;
    QFontComboBox *family;
    QComboBox *size;
    QCheckBox *bold, *italic, *underline, *strikeOut;
    QPushButton *colorButton;
    QColor color;
};

} // namespace wp
