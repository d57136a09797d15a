/*
 * Builds the paragraph dialog from the control's alignment, indents and spacing and from the caret
 * paragraph's line height. The indents are shown in the ruler's unit and the spacing in points.
 * Apply sends the alignment, indents and spacing through the control's setters. It merges the line
 * height into the blocks under the control's cursor. An indent box left empty is skipped.
 */
#include "paragraphdialog.h"

#include "dialogunits.h"
#include "platform/text/units.h"
#include "textcontrol.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QTextBlock>

namespace wp {

// The unit is fixed when the dialog is built, so the boxes and apply always convert with the same
// unit.
ParagraphDialog::ParagraphDialog(TextControl *control) : ControlDialog(control), m_unit(dialogUnit(control))
{
    setWindowTitle(tr("Paragraph"));
    alignment = new QComboBox(this);
    alignment->addItems({tr("Left"), tr("Right"), tr("Centred"), tr("Justified")});
    // The combo index is used as the control's alignment code, so the order of the items must
    // match those codes.
    alignment->setCurrentIndex(control->alignment());
    // 31680 twips is 22 inches, or 558.8 mm.
    const double maxLen = twipsToUnit(31680, m_unit);
    leftIndent = lengthBox(this, m_unit, 0, maxLen);
    rightIndent = lengthBox(this, m_unit, 0, maxLen);
    // The first line indent may be negative.
    firstLine = lengthBox(this, m_unit, -maxLen, maxLen);
    auto setLen = [this](QDoubleSpinBox *box, int twips) {
        // Paragraphs that differ report kMixedLength. The box is then left empty, and apply does
        // not change that indent.
        if (twips == kMixedLength)
            box->clear();
        else
            box->setValue(twipsToUnit(twips, m_unit));
    };
    setLen(leftIndent, control->indentLeft());
    setLen(rightIndent, control->indentRight());
    setLen(firstLine, control->indentFirstLine());
    spaceBefore = new QDoubleSpinBox(this);
    spaceAfter = new QDoubleSpinBox(this);
    for (QDoubleSpinBox *b : {spaceBefore, spaceAfter}) {
        b->setRange(0, 1584);
        b->setDecimals(1);
        b->setSuffix(QStringLiteral(" pt"));
    }
    // Negative values show as 0. Twips divide by 20 to give points, so 240 twips is 12 pt.
    spaceBefore->setValue(std::max(0, control->indentTop()) / double(kTwipsPerPoint));
    spaceAfter->setValue(std::max(0, control->indentBottom()) / double(kTwipsPerPoint));
    lineSpacing = new QComboBox(this);
    lineSpacing->addItems({tr("Single"), tr("1.5 lines"), tr("Double"), tr("At least"), tr("Exactly")});
    lineValue = new QDoubleSpinBox(this);
    lineValue->setRange(1, 1584);
    lineValue->setDecimals(1);
    lineValue->setSuffix(QStringLiteral(" pt"));
    // 12 pt stays as the value unless the paragraph uses an at least or exact height.
    lineValue->setValue(12);
    // Only the caret's paragraph decides the line spacing shown, even when several paragraphs are
    // selected.
    const QTextBlockFormat bf = userSpacing(control->textCursor().blockFormat());
    switch (bf.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        // Proportional heights of 195 or more show as double and heights from 145 to 194 as 1.5
        // lines; anything lower shows as single. For example, 150 shows as 1.5 lines.
        lineSpacing->setCurrentIndex(bf.lineHeight() >= 195   ? SpacingDouble
                                     : bf.lineHeight() >= 145 ? SpacingOneAndHalf
                                                              : SpacingSingle);
        break;
    case QTextBlockFormat::MinimumHeight:
        lineSpacing->setCurrentIndex(SpacingAtLeast);
        // The line height is in 96-dpi pixels: 16 px is 240 twips, or 12 pt.
        lineValue->setValue(pxToTwips(bf.lineHeight()) / double(kTwipsPerPoint));
        break;
    case QTextBlockFormat::FixedHeight:
        lineSpacing->setCurrentIndex(SpacingExactly);
        lineValue->setValue(pxToTwips(bf.lineHeight()) / double(kTwipsPerPoint));
        break;
    default:
        break;
    }
    auto *form = new QFormLayout(this);
    form->addRow(tr("&Alignment:"), alignment);
    form->addRow(tr("&Left indent:"), leftIndent);
    form->addRow(tr("&Right indent:"), rightIndent);
    form->addRow(tr("&First line:"), firstLine);
    form->addRow(tr("Space &before:"), spaceBefore);
    form->addRow(tr("Space a&fter:"), spaceAfter);
    form->addRow(tr("Line &spacing:"), lineSpacing);
    form->addRow(tr("&At:"), lineValue);
    form->addRow(okCancel(this));
}

void ParagraphDialog::apply()
{
    m_control->setAlignment(alignment->currentIndex());
    // An empty box (paragraphs that differ) leaves that value alone.
    if (!leftIndent->text().isEmpty())
        m_control->setIndentLeft(unitToTwips(leftIndent->value(), m_unit));
    if (!rightIndent->text().isEmpty())
        m_control->setIndentRight(unitToTwips(rightIndent->value(), m_unit));
    if (!firstLine->text().isEmpty())
        m_control->setIndentFirstLine(unitToTwips(firstLine->value(), m_unit));
    // Spacing has no mixed state, so both values are always set.
    m_control->setIndentTop(qRound(spaceBefore->value() * kTwipsPerPoint));
    m_control->setIndentBottom(qRound(spaceAfter->value() * kTwipsPerPoint));
    const int kind = lineSpacing->currentIndex();
    const double pt = lineValue->value();
    auto *control = m_control;
    // The line height is merged through the control's own cursor, so it reaches every paragraph
    // that the cursor's selection touches.
    QTextCursor c = control->textCursor();
    QTextBlockFormat f;
    switch (kind) {
    case SpacingOneAndHalf:
        f.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
        break;
    case SpacingDouble:
        f.setLineHeight(200, QTextBlockFormat::ProportionalHeight);
        break;
    case SpacingAtLeast:
        // Rounding to whole twips first keeps the round trip exact: 12 pt becomes 240 twips, which
        // becomes 16 px.
        f.setLineHeight(twipsToPx(qRound(pt * kTwipsPerPoint)), QTextBlockFormat::MinimumHeight);
        break;
    case SpacingExactly:
        f.setLineHeight(twipsToPx(qRound(pt * kTwipsPerPoint)), QTextBlockFormat::FixedHeight);
        break;
    default:
        // Single spacing replaces any earlier at least, exact or proportional height with
        // SingleHeight.
        f.setLineHeight(100, QTextBlockFormat::SingleHeight);
        break;
    }
    c.mergeBlockFormat(f);
}

} // namespace wp
