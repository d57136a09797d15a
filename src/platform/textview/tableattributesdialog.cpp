#include "tableattributesdialog.h"

#include "dialogunits.h"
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
    columnWidth = lengthBox(this, m_unit, twipsToUnit(144, m_unit), twipsToUnit(31680, m_unit));
    if (QTextTable *t = control->textCursor().currentTable()) {
        borders->setChecked(t->format().boolProperty(TableBordersProperty) || t->format().border() > 0);
        const int col = t->cellAt(control->textCursor()).column();
        const QList<QTextLength> widths = t->format().columnWidthConstraints();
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
    QTextTableFormat tf = t->format();
    tf.setProperty(TableBordersProperty, borders->isChecked());
    tf.setBorder(borders->isChecked() ? 1 : 0);
    tf.setBorderStyle(borders->isChecked() ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None);
    QList<QTextLength> widths = tf.columnWidthConstraints();
    const int body = m_control->pageWidth() - m_control->pageMarginLeft() - m_control->pageMarginRight();
    while (widths.size() < t->columns())
        widths.append(QTextLength(QTextLength::FixedLength, twipsToPx(body / std::max(1, t->columns()))));
    widths[col] = QTextLength(QTextLength::FixedLength, twipsToPx(unitToTwips(columnWidth->value(), m_unit)));
    tf.setColumnWidthConstraints(widths);
    QTextCursor c = m_control->textCursor();
    c.beginEditBlock();
    t->setFormat(tf);
    c.endEditBlock();
    m_control->viewport()->update();
}

} // namespace wp
