#pragma once
// The table attributes dialog: borders of the table at the caret and the width of its column.
// Shown modally through the runtime's modal seam; its fields are public so tests can fill them.
#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;

namespace wp {

class TextControl;

class TableAttributesDialog : public QDialog {
    Q_OBJECT
public:
    explicit TableAttributesDialog(TextControl *control);
    bool run();
    void apply();
    QCheckBox *borders;
    QDoubleSpinBox *columnWidth;

private:
    TextControl *m_control;
    int m_unit;
};

} // namespace wp
