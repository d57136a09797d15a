/*
 * Builds the format-cells dialog's tabs from a page mask, each page filled from a snapshot of the
 * active cell's format taken first. On accept, it checks the typed font size and then writes back
 * to the workbook only the settings whose controls now differ from that snapshot. Pages left out
 * of the mask leave their widget members null, and check and apply test those members before
 * reading them. On the number page, picking a listed code copies it into the code line, and every
 * edit of that line reformats the active cell's value as a live sample.
 */
#include "formatcellsdialog.h"

#include "platform/numfmt/numberformat.h"
#include "platform/runtime/fontlists.h"
#include "platform/sheet/cellformats.h"
#include "platform/sheet/workbook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace sheet {

namespace {

// The style names of the border boxes after their two first entries, in BorderStyle order from
// BorderThin on.
const char *const kBorderStyles[] = {"Thin", "Medium", "Dashed", "Dotted", "Thick", "Double", "Hair"};

// Callers pass current already turned into a zero-based entry, by subtracting the first code of
// its enumeration or, for patterns, by clamping.
QComboBox *comboOf(QWidget *parent, const QStringList &items, int current)
{
    auto *box = new QComboBox(parent);
    box->addItems(items);
    box->setCurrentIndex(current);
    return box;
}

} // namespace

// The list index is the pattern code stored in a format or a drawing object, so this order must
// match those codes; this dialog and the object pattern dialog both index it directly.
QStringList patternNames()
{
    return {QObject::tr("None"),
            QObject::tr("Solid"),
            QObject::tr("50% grey"),
            QObject::tr("75% grey"),
            QObject::tr("25% grey"),
            QObject::tr("Horizontal stripe"),
            QObject::tr("Vertical stripe"),
            QObject::tr("Reverse diagonal stripe"),
            QObject::tr("Diagonal stripe"),
            QObject::tr("Diagonal crosshatch"),
            QObject::tr("Thick diagonal crosshatch"),
            QObject::tr("Thin horizontal stripe"),
            QObject::tr("Thin vertical stripe"),
            QObject::tr("Thin reverse diagonal stripe"),
            QObject::tr("Thin diagonal stripe"),
            QObject::tr("Thin horizontal crosshatch"),
            QObject::tr("Thin diagonal crosshatch"),
            QObject::tr("12.5% grey"),
            QObject::tr("6.25% grey")};
}

// m_initial is read before any page is built because every page sets its controls from it, and
// apply later compares against it; pages appear in this fixed order whatever the mask, and
// PagesAll sets every bit so all six appear.
FormatCellsDialog::FormatCellsDialog(Workbook *book, int pageMask, QWidget *parent) : SheetDialog(book, parent)
{
    setWindowTitle(tr("Format Cells"));
    m_initial = book->getCellFormat();
    pages = new QTabWidget(this);
    // Every page's tab shows: the dialog is as wide as its tabs, with no scroll arrows.
    pages->setUsesScrollButtons(false);
    if (pageMask & PageNumber)
        addNumberPage();
    if (pageMask & PageAlignment)
        addAlignmentPage();
    if (pageMask & PageFont)
        addFontPage();
    if (pageMask & PageBorder)
        addBorderPage();
    if (pageMask & PagePattern)
        addPatternPage();
    if (pageMask & PageProtection)
        addProtectionPage();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addWidget(okCancel());
}

void FormatCellsDialog::addNumberPage()
{
    auto *page = new QWidget(pages);
    numberCodes = new QListWidget(page);
    QStringList codes;
    // Built-in codes 0 to 49 are probed; an index without a code gives an empty string and is
    // skipped, and a code already listed under an earlier index appears once.
    for (int i = 0; i < 50; ++i)
        if (const QString code = numfmt::builtinFormatCode(i); !code.isEmpty() && !codes.contains(code))
            codes << code;
    // Codes the book already uses come after the built-in ones, as the user made them.
    for (const CellFormat &f : m_book->formats())
        if (!codes.contains(f.numberFormat))
            codes << f.numberFormat;
    numberCodes->addItems(codes);
    // The longest code shows whole.
    numberCodes->setMinimumWidth(numberCodes->sizeHintForColumn(0) + 2 * numberCodes->frameWidth() +
                                 numberCodes->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    numberCode = new QLineEdit(m_initial.numberFormat, page);
    numberSample = new QLabel(page);
    numberSample->setMinimumWidth(160);
    // The active cell's code is selected in the list only when it matches an entry exactly;
    // otherwise nothing is selected and the line edit alone holds the code.
    if (const auto found = numberCodes->findItems(m_initial.numberFormat, Qt::MatchExactly); !found.isEmpty())
        numberCodes->setCurrentItem(found.first());
    // Picking an entry copies its text into the code line, whose textChanged then redraws the
    // sample, so the sample always follows the line edit rather than the list.
    connect(numberCodes, &QListWidget::currentTextChanged, numberCode, &QLineEdit::setText);
    connect(numberCode, &QLineEdit::textChanged, this, &FormatCellsDialog::showSample);
    auto *form = new QFormLayout(page);
    form->addRow(tr("&Formats:"), numberCodes);
    form->addRow(tr("&Code:"), numberCode);
    form->addRow(tr("Sample:"), numberSample);
    // The first sample is drawn here by hand because the line edit got its initial text before the
    // connection existed.
    showSample();
    pages->addTab(page, tr("Number"));
}

// Formats the active cell's current value: a number goes through the number formatter, anything
// else is formatted as the cell's text, so the code's text handling applies; an empty or all-blank
// code is shown as General.
void FormatCellsDialog::showSample()
{
    const int s = m_book->sheet(), r = m_book->row(), c = m_book->col();
    const Value v = m_book->valueSRC(s, r, c);
    QString code = numberCode->text().trimmed();
    if (code.isEmpty())
        code = QStringLiteral("General");
    if (v.type == Value::Number)
        numberSample->setText(numfmt::formatNumber(v.number, code).text);
    else
        numberSample->setText(numfmt::formatText(m_book->textSRC(s, r, c), code).text);
}

void FormatCellsDialog::addAlignmentPage()
{
    auto *page = new QWidget(pages);
    // Entries map to alignment codes by offset: entry 0 is AlignGeneral and apply adds
    // AlignGeneral back, so the list must follow the code order from AlignGeneral on; the vertical
    // box does the same from VAlignTop.
    hAlign = comboOf(page,
                     {tr("General"), tr("Left"), tr("Center"), tr("Right"), tr("Fill"), tr("Justify"),
                      tr("Center across selection")},
                     m_initial.alignHorizontal - AlignGeneral);
    vAlign = comboOf(page, {tr("Top"), tr("Center"), tr("Bottom")}, m_initial.alignVertical - VAlignTop);
    wrapText = new QCheckBox(tr("&Wrap text"), page);
    wrapText->setChecked(m_initial.wordWrap);
    mergeCells = new QCheckBox(tr("&Merge cells"), page);
    mergeCells->setChecked(m_initial.mergeCells);
    auto *form = new QFormLayout(page);
    form->addRow(tr("&Horizontal:"), hAlign);
    form->addRow(tr("&Vertical:"), vAlign);
    form->addRow(wrapText);
    form->addRow(mergeCells);
    pages->addTab(page, tr("Alignment"));
}

void FormatCellsDialog::addFontPage()
{
    auto *page = new QWidget(pages);
    fontName = new QFontComboBox(page);
    rt::leaveOutLayoutFaces(fontName);
    fontName->setCurrentFont(QFont(m_initial.fontName));
    // Setting the edit text after the current font keeps the stored name in the box even when no
    // installed font has that name, so an untouched box compares equal in apply.
    fontName->setEditText(m_initial.fontName);
    fontSize = new QComboBox(page);
    fontSize->setEditable(true);
    for (int pt : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        fontSize->addItem(QString::number(pt));
    // The format holds sizes in twentieths of a point: 220 shows as 11, 230 as 11.5.
    fontSize->setEditText(QString::number(m_initial.fontSize / 20.0));
    bold = new QCheckBox(tr("&Bold"), page);
    bold->setChecked(m_initial.fontBold);
    italic = new QCheckBox(tr("&Italic"), page);
    italic->setChecked(m_initial.fontItalic);
    underline = new QCheckBox(tr("&Underline"), page);
    underline->setChecked(m_initial.fontUnderline);
    fontColor = new ColorButton(tr("&Colour..."), page);
    fontColor->setColor(colorOfBgr(m_initial.fontColor));
    auto *form = new QFormLayout(page);
    form->addRow(tr("&Font:"), fontName);
    form->addRow(tr("&Size:"), fontSize);
    form->addRow(bold);
    form->addRow(italic);
    form->addRow(underline);
    form->addRow(fontColor);
    pages->addTab(page, tr("Font"));
}

void FormatCellsDialog::addBorderPage()
{
    auto *page = new QWidget(pages);
    // Every box starts at the first entry and nothing is read from m_initial, so only the sides
    // the user picks are applied and a selection whose cells have different borders keeps them.
    QStringList styles{tr("(as it is)"), tr("None")};
    for (const char *name : kBorderStyles)
        styles << tr(name);
    auto *form = new QFormLayout(page);
    // The labels are indexed by BorderBox, so their order must match Outline, Left, Right, Top,
    // Bottom.
    const QString labels[BorderBoxes] = {tr("&Outline:"), tr("&Left:"), tr("&Right:"), tr("&Top:"), tr("&Bottom:")};
    for (int i = 0; i < BorderBoxes; ++i) {
        border[i] = comboOf(page, styles, 0);
        form->addRow(labels[i], border[i]);
    }
    borderColor = new ColorButton(tr("&Colour..."), page);
    form->addRow(borderColor);
    pages->addTab(page, tr("Border"));
}

void FormatCellsDialog::addPatternPage()
{
    auto *page = new QWidget(pages);
    // A stored code outside 0 to 18 is clamped for display, so 25 shows as the last entry, and
    // accepting the page then stores the clamped code because it differs from the stored one.
    pattern = comboOf(page, patternNames(), qBound(0, m_initial.pattern, int(patternNames().size()) - 1));
    patternFG = new ColorButton(tr("&Foreground..."), page);
    patternFG->setColor(colorOfBgr(m_initial.patternFG));
    patternBG = new ColorButton(tr("&Background..."), page);
    patternBG->setColor(colorOfBgr(m_initial.patternBG));
    auto *form = new QFormLayout(page);
    form->addRow(tr("&Pattern:"), pattern);
    form->addRow(patternFG);
    form->addRow(patternBG);
    pages->addTab(page, tr("Pattern"));
}

void FormatCellsDialog::addProtectionPage()
{
    auto *page = new QWidget(pages);
    locked = new QCheckBox(tr("&Locked"), page);
    locked->setChecked(m_initial.protectionLocked);
    hidden = new QCheckBox(tr("&Hidden"), page);
    hidden->setChecked(m_initial.protectionHidden);
    auto *form = new QFormLayout(page);
    form->addRow(locked);
    form->addRow(hidden);
    form->addRow(new QLabel(tr("Locking cells or hiding formulas has no effect\nuntil protection is enabled."), page));
    pages->addTab(page, tr("Protection"));
}

// Only the font size is validated: it must parse as a number from 1 to 409 points, so text like
// "12pt" or a size of 0.5 is refused through refuse with the size box.
bool FormatCellsDialog::check()
{
    if (fontSize) {
        bool ok = false;
        const double pt = fontSize->currentText().trimmed().toDouble(&ok);
        if (!ok || pt < 1 || pt > 409)
            return refuse(tr("Font size must be between 1 and 409."), fontSize);
    }
    return true;
}

void FormatCellsDialog::apply()
{
    // The merge goes first: it gives the selection the active cell's whole format, and the
    // changes below then follow.
    if (mergeCells && mergeCells->isChecked() != m_initial.mergeCells) {
        CellFormat f = m_book->getCellFormat();
        f.mergeCells = mergeCells->isChecked();
        m_book->setCellFormat(f);
    }
    if (numberCode) {
        // The code is compared trimmed, so spaces added around an unchanged code write nothing.
        const QString code = numberCode->text().trimmed();
        if (code != m_initial.numberFormat)
            m_book->setNumberFormat(code);
    }
    if (hAlign) {
        // Horizontal, vertical and wrap go in one call, so changing any one of them resends all
        // three together with the orientation from the snapshot.
        const int h = hAlign->currentIndex() + AlignGeneral, v = vAlign->currentIndex() + VAlignTop;
        if (h != m_initial.alignHorizontal || v != m_initial.alignVertical ||
            wrapText->isChecked() != m_initial.wordWrap)
            m_book->setAlignment(h, wrapText->isChecked(), v, m_initial.orientation);
    }
    if (fontName) {
        const QString name = fontName->currentText().trimmed();
        // An empty font name is never applied, so clearing the box keeps the cells' fonts.
        if (!name.isEmpty() && name != m_initial.fontName)
            m_book->setFontName(name);
        const double pt = fontSize->currentText().trimmed().toDouble();
        // Sizes compare in twentieths after rounding: 11.02 becomes 220 and counts as unchanged
        // from 11 points.
        if (qRound(pt * 20) != m_initial.fontSize)
            m_book->setFontSize(pt);
        if (bold->isChecked() != m_initial.fontBold)
            m_book->setFontBold(bold->isChecked());
        if (italic->isChecked() != m_initial.fontItalic)
            m_book->setFontItalic(italic->isChecked());
        if (underline->isChecked() != m_initial.fontUnderline)
            m_book->setFontUnderline(underline->isChecked());
        // Colours are compared as BGR values, the form the format stores.
        if (const quint32 c = bgrOfColor(fontColor->color()); c != m_initial.fontColor)
            m_book->setFontColor(c);
    }
    if (border[Outline]) {
        int style[BorderBoxes];
        bool any = false;
        for (int i = 0; i < BorderBoxes; ++i) {
            const int k = border[i]->currentIndex();
            // Box entry k becomes a style: 0 leaves the side alone, 1 gives BorderRemove, and from
            // 2 on k-1, so "Thin" at entry 2 gives 1 and "Hair" at entry 8 gives 7.
            style[i] = k == 0 ? 0 : (k == 1 ? BorderRemove : k - 1);
            any = any || k != 0;
        }
        // When all five boxes are left as they are nothing is written, not even the colour;
        // otherwise the one border colour is passed for every colour argument and the style after
        // Bottom is passed as 0.
        if (any) {
            const quint32 c = bgrOfColor(borderColor->color());
            m_book->setBorder(style[Outline], style[Left], style[Right], style[Top], style[Bottom], 0, c, c, c, c, c);
        }
    }
    if (pattern) {
        const quint32 fg = bgrOfColor(patternFG->color()), bg = bgrOfColor(patternBG->color());
        // Pattern code and both colours go in one call, so changing one colour resends the other
        // two values.
        if (pattern->currentIndex() != m_initial.pattern || fg != m_initial.patternFG || bg != m_initial.patternBG)
            m_book->setPattern(pattern->currentIndex(), fg, bg);
    }
    // Locked and hidden are checked and written together because the protection page creates both
    // boxes.
    if (locked &&
        (locked->isChecked() != m_initial.protectionLocked || hidden->isChecked() != m_initial.protectionHidden))
        m_book->setProtection(locked->isChecked(), hidden->isChecked());
}

} // namespace sheet
