/*
 * Builds the text control's modal dialogs for font, paragraph, list style, table attributes and
 * find/replace, along with helpers that convert lengths between twips and the ruler's unit. Each
 * dialog's constructor reads the control's current formatting into its widgets. Its run shows it
 * through rt::execModal and calls apply only when the dialog is accepted; apply writes the widget
 * values back through the control. Lengths go through twipsToUnit on the way in and unitToTwips on
 * the way out, both keyed by the unit fixed at construction. The find dialog instead stays open
 * and acts on each button press.
 */
#include "textdialogs.h"

#include "platform/runtime/dialogs.h"
#include "platform/runtime/prompts.h"
#include "textcontrol.h"
#include "textruler.h"
#include "units.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextList>
#include <QTextTable>
#include <QVBoxLayout>

namespace wp {

int dialogUnit(const TextControl *control)
{
    const TextRuler *ruler = control ? control->ruler() : nullptr;
    // Without a control or a ruler, the dialogs use inches.
    return ruler ? ruler->measurementUnit() : TextRuler::Inches;
}

double twipsToUnit(int twips, int unit)
{
    // 1440 twips make an inch, so 1440 gives 1 in, 25.4 mm or 2.54 cm. Any unit other than
    // millimetres and centimetres is treated as inches.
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
    // Inverse of twipsToUnit, rounded to whole twips: 1 mm is 1440 / 25.4 = 56.69, stored as 57
    // twips, so a round trip can shift a value slightly.
    switch (unit) {
    case TextRuler::Millimetres:
        return qRound(value * 1440 / 25.4);
    case TextRuler::Centimetres:
        return qRound(value * 1440 / 2.54);
    default:
        return qRound(value * 1440);
    }
}

QString unitSuffix(int unit)
{
    // Unknown units fall back to the inch suffix, matching the conversions above.
    switch (unit) {
    case TextRuler::Millimetres:
        return QStringLiteral(" mm");
    case TextRuler::Centimetres:
        return QStringLiteral(" cm");
    default:
        return QStringLiteral(" in");
    }
}

static QDoubleSpinBox *lengthBox(QWidget *parent, int unit, double min, double max)
{
    // Millimetre boxes show one decimal and step by 1; inch and centimetre boxes show two decimals
    // and step by 0.1. The min and max are in the unit, not in twips.
    auto *box = new QDoubleSpinBox(parent);
    box->setDecimals(unit == TextRuler::Millimetres ? 1 : 2);
    box->setRange(min, max);
    box->setSingleStep(unit == TextRuler::Inches ? 0.1 : (unit == TextRuler::Centimetres ? 0.1 : 1));
    box->setSuffix(unitSuffix(unit));
    return box;
}

static QDialogButtonBox *okCancel(QDialog *dialog)
{
    // Wiring the buttons to accept and reject is what lets execModal report Accepted for OK, and
    // something else for Cancel or for closing the window.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// ---- font ---------------------------------------------------------------------------------------

FontDialog::FontDialog(TextControl *control) : QDialog(control), m_control(control)
{
    setWindowTitle(tr("Font"));
    // The selection's format supplies each initial value. Where it sets no family, or no size
    // (fontPointSize is 0), the document's default font is shown instead.
    const QTextCharFormat f = control->selectionFormat();
    const QFont def = control->activeDocument()->defaultFont();
    family = new QFontComboBox(this);
    const QStringList fams = f.fontFamilies().toStringList();
    family->setCurrentFont(QFont(fams.isEmpty() ? def.family() : fams.first()));
    size = new QComboBox(this);
    size->setEditable(true);
    for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 28, 36, 48, 72})
        size->addItem(QString::number(s));
    size->setCurrentText(QString::number(f.fontPointSize() > 0 ? f.fontPointSize() : def.pointSizeF()));
    bold = new QCheckBox(tr("&Bold"), this);
    // Any weight from Bold upward counts as bold; apply writes back exactly Bold or Normal.
    bold->setChecked(f.fontWeight() >= QFont::Bold);
    italic = new QCheckBox(tr("&Italic"), this);
    italic->setChecked(f.fontItalic());
    underline = new QCheckBox(tr("&Underline"), this);
    underline->setChecked(f.fontUnderline());
    strikeOut = new QCheckBox(tr("S&trikeout"), this);
    strikeOut->setChecked(f.fontStrikeOut());
    color = control->foreColor();
    colorButton = new QPushButton(tr("&Colour..."), this);
    // The colour is replaced only when the colour dialog returns a value, so cancelling that
    // dialog keeps the previous colour.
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

bool FontDialog::run()
{
    // On cancel nothing is applied and the control is left untouched.
    if (rt::execModal(this) != QDialog::Accepted)
        return false;
    apply();
    return true;
}

void FontDialog::apply()
{
    // A fresh format holding every setting from the dialog is merged into the selection, so the
    // family, weight, styles and colour are set across the whole selection.
    QTextCharFormat f;
    f.setFontFamilies({family->currentFont().family()});
    bool ok = false;
    const double pt = size->currentText().toDouble(&ok);
    // Text that isn't a number, or that lies outside 1 to 1638, leaves the point size out of the
    // format.
    if (ok && pt >= 1 && pt <= 1638)
        f.setFontPointSize(pt);
    f.setFontWeight(bold->isChecked() ? QFont::Bold : QFont::Normal);
    f.setFontItalic(italic->isChecked());
    f.setFontUnderline(underline->isChecked());
    f.setFontStrikeOut(strikeOut->isChecked());
    f.setForeground(color);
    m_control->mergeSelectionFormat(f);
}

// ---- paragraph ----------------------------------------------------------------------------------

ParagraphDialog::ParagraphDialog(TextControl *control)
    : QDialog(control), m_control(control), m_unit(dialogUnit(control))
{
    setWindowTitle(tr("Paragraph"));
    alignment = new QComboBox(this);
    // The item order must match the control's alignment numbering, because the index is passed
    // straight through in both directions.
    alignment->addItems({tr("Left"), tr("Right"), tr("Centred"), tr("Justified")});
    alignment->setCurrentIndex(control->alignment());
    // Upper bound for the indent boxes: 31680 twips, which is 22 in or 558.8 mm. The first-line
    // indent may go equally far negative, for a hanging indent.
    const double maxLen = twipsToUnit(31680, m_unit);
    leftIndent = lengthBox(this, m_unit, 0, maxLen);
    rightIndent = lengthBox(this, m_unit, 0, maxLen);
    firstLine = lengthBox(this, m_unit, -maxLen, maxLen);
    auto setLen = [this](QDoubleSpinBox *box, int twips) {
        // A value of -32768 clears the box; apply tests for that empty text and skips the field.
        if (twips == -32768)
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
    // Spacing is held in twips, and dividing by 20 gives points: 240 twips shows as 12 pt.
    // Negative values show as 0.
    spaceBefore->setValue(std::max(0, control->indentTop()) / 20.0);
    spaceAfter->setValue(std::max(0, control->indentBottom()) / 20.0);
    lineSpacing = new QComboBox(this);
    lineSpacing->addItems({tr("Single"), tr("1.5 lines"), tr("Double"), tr("At least"), tr("Exactly")});
    lineValue = new QDoubleSpinBox(this);
    lineValue->setRange(1, 1584);
    lineValue->setDecimals(1);
    lineValue->setSuffix(QStringLiteral(" pt"));
    // 12 pt is only a starting value; the minimum and fixed cases below replace it from the
    // cursor's block.
    lineValue->setValue(12);
    // Line spacing is read from the cursor's current block only, even when the selection covers
    // more paragraphs.
    const QTextBlockFormat bf = control->textCursor().blockFormat();
    switch (bf.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        // Proportional heights are bucketed. 195% or more reads as Double, 145% up to 195% as 1.5
        // lines, and anything less as Single; a 150% paragraph selects index 1.
        lineSpacing->setCurrentIndex(bf.lineHeight() >= 195 ? 2 : (bf.lineHeight() >= 145 ? 1 : 0));
        break;
    case QTextBlockFormat::MinimumHeight:
        lineSpacing->setCurrentIndex(3);
        lineValue->setValue(pxToTwips(bf.lineHeight()) / 20.0);
        break;
    case QTextBlockFormat::FixedHeight:
        lineSpacing->setCurrentIndex(4);
        lineValue->setValue(pxToTwips(bf.lineHeight()) / 20.0);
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

bool ParagraphDialog::run()
{
    if (rt::execModal(this) != QDialog::Accepted)
        return false;
    apply();
    return true;
}

void ParagraphDialog::apply()
{
    // Alignment and both spacing values are always written, even when the selection's paragraphs
    // started out different.
    m_control->setAlignment(alignment->currentIndex());
    // An empty box (paragraphs that differ) leaves that value alone.
    if (!leftIndent->text().isEmpty())
        m_control->setIndentLeft(unitToTwips(leftIndent->value(), m_unit));
    if (!rightIndent->text().isEmpty())
        m_control->setIndentRight(unitToTwips(rightIndent->value(), m_unit));
    if (!firstLine->text().isEmpty())
        m_control->setIndentFirstLine(unitToTwips(firstLine->value(), m_unit));
    // Points go back to twips here: 6 pt gives 120.
    m_control->setIndentTop(qRound(spaceBefore->value() * 20));
    m_control->setIndentBottom(qRound(spaceAfter->value() * 20));
    const int kind = lineSpacing->currentIndex();
    const double pt = lineValue->value();
    auto *control = m_control;
    QTextCursor c = control->textCursor();
    QTextBlockFormat f;
    // Index 0 is single and 1 and 2 are proportional 150% and 200%. Index 3 (at least) and 4
    // (exactly) take the point value, converted to twips and then pixels. Any other index falls to
    // single.
    switch (kind) {
    case 1:
        f.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
        break;
    case 2:
        f.setLineHeight(200, QTextBlockFormat::ProportionalHeight);
        break;
    case 3:
        f.setLineHeight(twipsToPx(qRound(pt * 20)), QTextBlockFormat::MinimumHeight);
        break;
    case 4:
        f.setLineHeight(twipsToPx(qRound(pt * 20)), QTextBlockFormat::FixedHeight);
        break;
    default:
        f.setLineHeight(100, QTextBlockFormat::SingleHeight);
        break;
    }
    // mergeBlockFormat on a copy of the control's cursor sets the line height on every paragraph
    // the selection touches, keeping their other block properties.
    c.mergeBlockFormat(f);
}

// ---- bullets and numbering ----------------------------------------------------------------------

const int BulletsDialog::styles[7] = {0,
                                      QTextListFormat::ListDisc,
                                      QTextListFormat::ListDecimal,
                                      QTextListFormat::ListLowerAlpha,
                                      QTextListFormat::ListUpperAlpha,
                                      QTextListFormat::ListLowerRoman,
                                      QTextListFormat::ListUpperRoman};

BulletsDialog::BulletsDialog(TextControl *control) : QDialog(control), m_control(control)
{
    setWindowTitle(tr("Bullets and Numbering"));
    auto *layout = new QVBoxLayout(this);
    const QString labels[7] = {tr("&None"),
                               tr("&Bullets"),
                               tr("Num&bers (1. 2. 3.)"),
                               tr("&Letters (a. b. c.)"),
                               tr("L&etters (A. B. C.)"),
                               tr("&Roman (i. ii. iii.)"),
                               tr("R&oman (I. II. III.)")};
    // styles[i] pairs with labels[i] and choices[i], and entry 0 (value 0) is no list. The
    // control's current style checks the matching button; a style absent from styles leaves all of
    // them unchecked.
    const int current = control->listStyle();
    for (int i = 0; i < 7; ++i) {
        auto *r = new QRadioButton(labels[i], this);
        r->setChecked(styles[i] == current);
        choices.append(r);
        layout->addWidget(r);
    }
    layout->addWidget(okCancel(this));
}

bool BulletsDialog::run()
{
    if (rt::execModal(this) != QDialog::Accepted)
        return false;
    apply();
    return true;
}

void BulletsDialog::apply()
{
    // Radio buttons sharing a parent are exclusive, so at most one is checked. With none checked,
    // setListStyle is never called and the list is left as it was.
    for (int i = 0; i < choices.size(); ++i)
        if (choices[i]->isChecked())
            m_control->setListStyle(styles[i]);
}

// ---- table attributes ---------------------------------------------------------------------------

TableAttributesDialog::TableAttributesDialog(TextControl *control)
    : QDialog(control), m_control(control), m_unit(dialogUnit(control))
{
    setWindowTitle(tr("Table Attributes"));
    borders = new QCheckBox(tr("&Borders"), this);
    // The column width runs from 144 twips (0.1 in) to 31680 twips. Outside a table the box stays
    // at its minimum, and apply then does nothing.
    columnWidth = lengthBox(this, m_unit, twipsToUnit(144, m_unit), twipsToUnit(31680, m_unit));
    if (QTextTable *t = control->textCursor().currentTable()) {
        // Borders count as on when the table's own property is set or its frame border is
        // positive.
        borders->setChecked(t->format().boolProperty(TableBordersProperty) || t->format().border() > 0);
        const int col = t->cellAt(control->textCursor()).column();
        const QList<QTextLength> widths = t->format().columnWidthConstraints();
        // A column without its own width constraint shows an even share of the body width. For
        // example, a 12240-twip page with 1800-twip margins and four columns gives 8640 / 4 = 2160
        // twips, which is 1.5 in. max(1, ...) keeps a zero column count from dividing by zero.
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

bool TableAttributesDialog::run()
{
    if (rt::execModal(this) != QDialog::Accepted)
        return false;
    apply();
    return true;
}

void TableAttributesDialog::apply()
{
    QTextTable *t = m_control->textCursor().currentTable();
    if (!t)
        return;
    // The column is taken from the cursor as it is now, so it follows wherever the cursor sits
    // when apply runs.
    const int col = t->cellAt(m_control->textCursor()).column();
    QTextTableFormat tf = t->format();
    tf.setProperty(TableBordersProperty, borders->isChecked());
    tf.setBorder(borders->isChecked() ? 1 : 0);
    tf.setBorderStyle(borders->isChecked() ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None);
    QList<QTextLength> widths = tf.columnWidthConstraints();
    const int body = m_control->pageWidth() - m_control->pageMarginLeft() - m_control->pageMarginRight();
    // Missing constraints are filled with the same even share before indexing, so widths[col]
    // exists for any column inside the table.
    while (widths.size() < t->columns())
        widths.append(QTextLength(QTextLength::FixedLength, twipsToPx(body / std::max(1, t->columns()))));
    widths[col] = QTextLength(QTextLength::FixedLength, twipsToPx(unitToTwips(columnWidth->value(), m_unit)));
    tf.setColumnWidthConstraints(widths);
    QTextCursor c = m_control->textCursor();
    // The edit block makes the format change a single undo step; the viewport is then repainted
    // explicitly.
    c.beginEditBlock();
    t->setFormat(tf);
    c.endEditBlock();
    m_control->viewport()->update();
}

// ---- find and replace ---------------------------------------------------------------------------

FindDialog::FindDialog(TextControl *control, bool replace) : QDialog(control), m_control(control)
{
    // With replace false, the replace field and both replace buttons stay null; the do-methods
    // check replaceWith before using them.
    setWindowTitle(replace ? tr("Replace") : tr("Find"));
    findWhat = new QLineEdit(this);
    replaceWith = replace ? new QLineEdit(this) : nullptr;
    matchCase = new QCheckBox(tr("Match &case"), this);
    wholeWord = new QCheckBox(tr("&Whole words only"), this);
    searchUp = new QCheckBox(tr("Search &up"), this);
    findNext = new QPushButton(tr("&Find Next"), this);
    findNext->setDefault(true);
    replaceOne = replace ? new QPushButton(tr("&Replace"), this) : nullptr;
    replaceAll = replace ? new QPushButton(tr("Replace &All"), this) : nullptr;
    auto *close = new QPushButton(tr("Close"), this);
    auto *form = new QFormLayout(this);
    form->addRow(tr("Fi&nd what:"), findWhat);
    if (replace)
        form->addRow(tr("Re&place with:"), replaceWith);
    form->addRow(matchCase);
    form->addRow(wholeWord);
    form->addRow(searchUp);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(findNext, QDialogButtonBox::ActionRole);
    if (replace) {
        buttons->addButton(replaceOne, QDialogButtonBox::ActionRole);
        buttons->addButton(replaceAll, QDialogButtonBox::ActionRole);
    }
    buttons->addButton(close, QDialogButtonBox::RejectRole);
    form->addRow(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(findNext, &QPushButton::clicked, this, [this] { doFindNext(); });
    if (replace) {
        connect(replaceOne, &QPushButton::clicked, this, [this] { doReplace(); });
        connect(replaceAll, &QPushButton::clicked, this, [this] { doReplaceAll(); });
    }
    // A selection on one line seeds the search text; a selection that spans lines is ignored.
    const QString sel = control->selText();
    if (!sel.isEmpty() && !sel.contains(QLatin1Char('\n')))
        findWhat->setText(sel);
}

void FindDialog::run()
{
    // The result is ignored: the dialog stays open across searches until Close rejects it.
    rt::execModal(this);
}

bool FindDialog::doFindNext()
{
    // When the text is not found, a message box is shown and the method returns false.
    if (m_control->find(findWhat->text(), matchCase->isChecked(), wholeWord->isChecked(), searchUp->isChecked()))
        return true;
    rt::msgBox(tr("The search text \"%1\" was not found.").arg(findWhat->text()), rt::vbInformation);
    return false;
}

bool FindDialog::doReplace()
{
    // Nothing is done when there is no replace field or when editMode is not 0.
    if (!replaceWith || m_control->editMode() != 0)
        return false;
    // Replaces the selection when it is the text sought, then finds the next.
    const QString sel = m_control->selText();
    const bool same =
        matchCase->isChecked() ? sel == findWhat->text() : sel.compare(findWhat->text(), Qt::CaseInsensitive) == 0;
    // The first press on a fresh search usually only finds, because the selection is not yet the
    // sought text. Later presses replace and then move on. An empty selection is never replaced.
    if (same && !sel.isEmpty())
        m_control->setSelText(replaceWith->text());
    return doFindNext();
}

int FindDialog::doReplaceAll()
{
    if (!replaceWith)
        return 0;
    const int n =
        m_control->replaceAll(findWhat->text(), replaceWith->text(), matchCase->isChecked(), wholeWord->isChecked());
    // The count is reported even when it is zero, and it is also returned to the caller.
    rt::msgBox(tr("%1 replacement(s) made.").arg(n), rt::vbInformation);
    return n;
}

} // namespace wp
