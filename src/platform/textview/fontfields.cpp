/*
 * Supplies the font size box and its parser, and fills a family box and a size box from the
 * control's selection. The font dialog and the button bar both use these, so they show the same
 * values.
 */
#include "fontfields.h"

#include "platform/text/textformats.h"
#include "textcontrol.h"

#include <QComboBox>
#include <QFontComboBox>

namespace wp {

QComboBox *fontSizeBox(QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setEditable(true);
    // The box is editable, so sizes that are not in this list can be typed.
    for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 28, 36, 48, 72})
        box->addItem(QString::number(s));
    return box;
}

bool fontSizeOfText(const QString &text, double *points)
{
    // points is written even when the text does not parse, so callers must check the result. For
    // example, "10.5" gives true, while "0.5" and "abc" give false.
    bool ok = false;
    *points = text.toDouble(&ok);
    return ok && *points >= 1 && *points <= 1638;
}

void showSelectionFont(const TextControl *control, QFontComboBox *family, QComboBox *size)
{
    const QTextCharFormat f = control->selectionFormat();
    const QFont def = control->activeDocument()->defaultFont();
    const QStringList families = f.fontFamilies().toStringList();
    // Only the first family counts, and the document's default family is used when the format sets
    // none.
    family->setCurrentFont(QFont(families.isEmpty() ? def.family() : families.first()));
    // A superscript's own size, not the smaller one it is drawn at.
    const qreal own = ownPointSize(f);
    // A size of zero or less means the format sets none, and the document's default point size is
    // shown instead.
    size->setCurrentText(QString::number(own > 0 ? own : def.pointSizeF()));
}

} // namespace wp
