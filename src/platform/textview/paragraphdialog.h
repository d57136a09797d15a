#pragma once
// The paragraph dialog: alignment, indents, spacing and line spacing of the selected paragraphs.
#include "controldialog.h"

class QComboBox;
class QDoubleSpinBox;

namespace wp {

// The choices of the line spacing box, by index.
enum LineSpacingChoice { SpacingSingle, SpacingOneAndHalf, SpacingDouble, SpacingAtLeast, SpacingExactly };

class ParagraphDialog : public ControlDialog {
    Q_OBJECT
public:
    explicit ParagraphDialog(TextControl *control);
    void apply() override;
    QComboBox *alignment;
    QDoubleSpinBox *leftIndent, *rightIndent, *firstLine;
    QDoubleSpinBox *spaceBefore, *spaceAfter; // points
    QComboBox *lineSpacing;                   // LineSpacingChoice
    QDoubleSpinBox *lineValue;                // points, for at least and exactly

private:
    int m_unit;
};

} // namespace wp
