#pragma once
// The paragraph dialog: alignment, indents, spacing and line spacing of the selected paragraphs.
// Shown modally through the runtime's modal seam; its fields are public so tests can fill them.
#include <QDialog>

class QComboBox;
class QDoubleSpinBox;

namespace wp {

class TextControl;

class ParagraphDialog : public QDialog {
    Q_OBJECT
public:
    explicit ParagraphDialog(TextControl *control);
    bool run();
    void apply();
    QComboBox *alignment;
    QDoubleSpinBox *leftIndent, *rightIndent, *firstLine;
    QDoubleSpinBox *spaceBefore, *spaceAfter; // points
    QComboBox *lineSpacing;                   // single, 1.5 lines, double, at least, exactly
    QDoubleSpinBox *lineValue;                // points, for at least and exactly

private:
    TextControl *m_control;
    int m_unit;
};

} // namespace wp
