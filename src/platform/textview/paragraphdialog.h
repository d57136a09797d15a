#pragma once
// The paragraph dialog: alignment, indents, spacing and line spacing of the selected paragraphs.
#include "controldialog.h"

class QComboBox;
class QDoubleSpinBox;

namespace wp {

class ParagraphDialog : public ControlDialog {
    Q_OBJECT
public:
    explicit ParagraphDialog(TextControl *control);
    void apply() override;
    QComboBox *alignment;
    QDoubleSpinBox *leftIndent, *rightIndent, *firstLine;
    QDoubleSpinBox *spaceBefore, *spaceAfter; // points
    QComboBox *lineSpacing;                   // single, 1.5 lines, double, at least, exactly
    QDoubleSpinBox *lineValue;                // points, for at least and exactly

private:
    int m_unit;
};

} // namespace wp
