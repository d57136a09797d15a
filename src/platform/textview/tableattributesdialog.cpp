/*
 * Builds the table attributes dialog from the table at the caret: whether it has borders, and the
 * width of the caret's column. Apply changes the borders and that column's width constraint in one
 * edit block. With no table at the caret the dialog keeps its defaults, and apply does nothing.
 */
#include "tableattributesdialog.h"

#include "dialogunits.h"
#include "platform/text/textdocument.h"
#include "platform/text/units.h"
#include "textcontrol.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QTextTable>

namespace wp {

TableAttributesDialog::TableAttributesDialog(TextControl *control) : ControlDialog(control), m_unit(dialogUnit(control))
{
    setWindowTitle(tr("Table Attributes"));
    borders = new QCheckBox(tr("&Borders"), this);
    // Column widths range from 144 twips (0.1 in) to 31680 twips (22 in).
    columnWidth = lengthBox(this, m_unit, twipsToUnit(144, m_unit), twipsToUnit(31680, m_unit));
    if (QTextTable *t = control->textCursor().currentTable()) {
        borders->setChecked(hasTableBorders(t));
        const int col = t->cellAt(control->textCursor()).column();
        const QList<QTextLength> widths = t->format().columnWidthConstraints();
        // Without a constraint for this column, the width shown is an equal share of the page's
        // body width. For example, a body of 9360 twips across 3 columns gives 3120 twips.
        const int tw = col < widths.size()
                           ? pxToTwips(widths[col].rawValue())
                           : (control->pageWidth() - control->pageMarginLeft() - control->pageMarginRight()) /
                                 std::max(1, t->columns());
        columnWidth->setValue(twipsToUnit(tw, m_unit));
    }
    auto *form = new QFormLayout(this);
    form->addRow(borders);
    form->addRow(tr("&Column width:"), columnWidth);
    form->addRow(okCancel(this));
}

void TableAttributesDialog::apply()
{
    QTextTable *t = m_control->textCursor().currentTable();
    if (!t)
        return;
    const int col = t->cellAt(m_control->textCursor()).column();
    QTextCursor c = m_control->textCursor();
    // Both changes fall in one edit block, so a single undo takes back the borders and the width
    // together.
    c.beginEditBlock();
    // A table's own cell lines (as other word processors write them) stay unless the box is changed.
    if (borders->isChecked() != hasTableBorders(t))
        setTableBorders(t, borders->isChecked());
    QTextTableFormat tf = t->format();
    QList<QTextLength> widths = tf.columnWidthConstraints();
    const int body = m_control->pageWidth() - m_control->pageMarginLeft() - m_control->pageMarginRight();
    // Missing constraints are filled with equal shares of the body width, so widths[col] exists
    // and the other columns get fixed widths too.
    while (widths.size() < t->columns())
        widths.append(QTextLength(QTextLength::FixedLength, twipsToPx(body / std::max(1, t->columns()))));
    widths[col] = QTextLength(QTextLength::FixedLength, twipsToPx(unitToTwips(columnWidth->value(), m_unit)));
    tf.setColumnWidthConstraints(widths);
    t->setFormat(tf);
    c.endEditBlock();
    // The viewport is repainted after the table's format changes.
    m_control->viewport()->update();
}

} // namespace wp
