#pragma once
// The table attributes dialog: borders of the table at the caret and the width of its column.
#include "controldialog.h"

class QCheckBox;
class QDoubleSpinBox;

namespace wp {

class TableAttributesDialog : public ControlDialog {
    Q_OBJECT
public:
    explicit TableAttributesDialog(TextControl *control);
    void apply() override;
    QCheckBox *borders;
    QDoubleSpinBox *columnWidth;

private:
    int m_unit;
};

} // namespace wp
