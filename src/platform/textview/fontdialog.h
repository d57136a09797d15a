#pragma once
// The font dialog: family, size, bold, italic, underline, strikeout and colour of the selection.
// Shown modally through the runtime's modal seam; its fields are public so tests can fill them.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QPushButton;

namespace wp {

class TextControl;

class FontDialog : public QDialog {
    Q_OBJECT
public:
    explicit FontDialog(TextControl *control);
    bool run();
    void apply();
    QFontComboBox *family;
    QComboBox *size;
    QCheckBox *bold, *italic, *underline, *strikeOut;
    QPushButton *colorButton;
    QColor color;

private:
    TextControl *m_control;
};

} // namespace wp
