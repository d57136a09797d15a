/*
 * Converts lengths between twips and the ruler's unit, and builds the spin boxes and OK/Cancel
 * buttons that the control's dialogs share. An inch is 1440 twips.
 */
#include "dialogunits.h"

#include "textcontrol.h"
#include "textruler.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>

namespace wp {

int dialogUnit(const TextControl *control)
{
    const TextRuler *ruler = control ? control->ruler() : nullptr;
    // Falls back to inches when there is no control or the control has no ruler.
    return ruler ? ruler->measurementUnit() : TextRuler::Inches;
}

double twipsToUnit(int twips, int unit)
{
    // For example, 720 twips gives 12.7 mm, 1.27 cm or 0.5 in. Any unit other than millimetres or
    // centimetres counts as inches.
    switch (unit) {
    case TextRuler::Millimetres:
        return twips * 25.4 / 1440;
    case TextRuler::Centimetres:
        return twips * 2.54 / 1440;
    default:
        return twips / 1440.0;
    }
}

int unitToTwips(double value, int unit)
{
    switch (unit) {
    case TextRuler::Millimetres:
        // Rounds to whole twips, so 10 mm (566.93 twips) becomes 567.
        return qRound(value * 1440 / 25.4);
    case TextRuler::Centimetres:
        return qRound(value * 1440 / 2.54);
    default:
        return qRound(value * 1440);
    }
}

QString unitSuffix(int unit)
{
    switch (unit) {
    case TextRuler::Millimetres:
        return QStringLiteral(" mm");
    case TextRuler::Centimetres:
        return QStringLiteral(" cm");
    default:
        return QStringLiteral(" in");
    }
}

QDoubleSpinBox *lengthBox(QWidget *parent, int unit, double min, double max)
{
    auto *box = new QDoubleSpinBox(parent);
    // Millimetre boxes show one decimal and step by 1. Inch and centimetre boxes show two decimals
    // and step by 0.1.
    box->setDecimals(unit == TextRuler::Millimetres ? 1 : 2);
    box->setRange(min, max);
    box->setSingleStep(unit == TextRuler::Inches ? 0.1 : (unit == TextRuler::Centimetres ? 0.1 : 1));
    box->setSuffix(unitSuffix(unit));
    return box;
}

QDialogButtonBox *okCancel(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    // Accept makes ControlDialog::run see QDialog::Accepted and apply the fields.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace wp
