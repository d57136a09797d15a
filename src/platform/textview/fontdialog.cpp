/*
 * Builds the font dialog from the selection's character format and the control's fore colour. On
 * apply it builds a fresh format from every field and merges it into the selection, so each shown
 * property is written even when the user left it unchanged.
 */
#include "fontdialog.h"

#include "dialogunits.h"
#include "fontfields.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/fontlists.h"
#include "platform/text/linemetrics.h"
#include "platform/text/textformats.h"
#include "textcontrol.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QPushButton>

namespace wp {

FontDialog::FontDialog(TextControl *control) : ControlDialog(control)
{
    setWindowTitle(tr("Font"));
    // This format is read once to set the four checkboxes. The family and size come from
    // showSelectionFont.
    const QTextCharFormat f = control->selectionFormat();
    family = new QFontComboBox(this);
    rt::leaveOutLayoutFaces(family);
    size = fontSizeBox(this);
    showSelectionFont(control, family, size);
    bold = new QCheckBox(tr("&Bold"), this);
    bold->setChecked(f.fontWeight() >= QFont::Bold);
    italic = new QCheckBox(tr("&Italic"), this);
    italic->setChecked(f.fontItalic());
    underline = new QCheckBox(tr("&Underline"), this);
    underline->setChecked(f.fontUnderline());
    strikeOut = new QCheckBox(tr("S&trikeout"), this);
    strikeOut->setChecked(f.fontStrikeOut());
    // color starts as the control's fore colour and changes only when the colour dialog returns a
    // value. Cancelling that dialog keeps the previous colour.
    color = control->foreColor();
    colorButton = new QPushButton(tr("&Colour..."), this);
    connect(colorButton, &QPushButton::clicked, this, [this] {
        if (auto c = rt::colorDialog(this, color))
            color = *c;
    });
    auto *form = new QFormLayout(this);
    form->addRow(tr("&Font:"), family);
    form->addRow(tr("&Size:"), size);
    form->addRow(bold);
    form->addRow(italic);
    form->addRow(underline);
    form->addRow(strikeOut);
    form->addRow(colorButton);
    form->addRow(okCancel(this));
}

void FontDialog::apply()
{
    // A blank format carries only the properties set below, so merging it leaves the selection's
    // other character properties alone.
    QTextCharFormat f;
    wp::useHeaderLineMetrics({family->currentFont().family()});
    f.setFontFamilies({family->currentFont().family()});
    double pt = 0;
    // A size that is not between 1 and 1638 points leaves the selection's sizes unchanged.
    if (fontSizeOfText(size->currentText(), &pt))
        f.setFontPointSize(pt);
    wp::setBoldEverywhere(f, bold->isChecked());
    wp::setItalicEverywhere(f, italic->isChecked());
    f.setFontUnderline(underline->isChecked());
    f.setFontStrikeOut(strikeOut->isChecked());
    // The foreground is always set, even to the colour that the dialog started with.
    f.setForeground(color);
    m_control->mergeSelectionFormat(f);
}

} // namespace wp
