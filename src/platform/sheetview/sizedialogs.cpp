/*
 * Provides the row-height and column-width dialogs on top of SheetDialog. Each constructor fills
 * its box from the first row or column of the first selected range. check validates the typed
 * number unless the standard box is ticked, and apply writes one size to every line of every
 * selected range. Row heights are typed in points and stored in twips, 20 to a point. Column
 * widths are stored in 1/256 of a character and shown either as characters rounded to two decimals
 * or as the raw count.
 */
#include "sizedialogs.h"

#include "platform/sheet/workbook.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <cmath>

namespace sheet {

namespace {

constexpr int kMaxRowTwips = 8192;      // 409.6 points
constexpr int kMaxColWidth = 255 * 256; // 255 characters

// The number in a box, or NaN when it holds none.
double numberIn(const QLineEdit *box)
{
    bool ok = false;
    const double v = box->text().trimmed().toDouble(&ok);
    // Unparseable or infinite text becomes NaN, and every comparison with NaN is false, so the
    // range tests in check reject it without a separate test.
    return ok && std::isfinite(v) ? v : std::nan("");
}

// Calls fn(first, last) for the rows (columns) of every selected range.
template <typename Fn> void forSelectedLines(const Workbook *book, bool rows, Fn &&fn)
{
    for (int i = 0; i < book->selectionCount(); ++i) {
        const Range a = book->selectionEx(i);
        // Only the row span or the column span of each range is passed on; the other half of the
        // range is ignored.
        rows ? fn(a.row1, a.row2) : fn(a.col1, a.col2);
    }
}

} // namespace

RowHeightDialog::RowHeightDialog(Workbook *book, QWidget *parent) : SheetDialog(book, parent)
{
    setWindowTitle(tr("Row Height"));
    // rowHeight is in twips, so 300 twips fills the box with 15.
    const int first = book->selectionEx(0).row1;
    height = new QLineEdit(QString::number(book->rowHeight(first) / 20.0), this);
    standard = new QCheckBox(tr("&Standard height"), this);
    // A ticked box disables the number box, because the number is then not used.
    connect(standard, &QCheckBox::toggled, height, &QWidget::setDisabled);
    auto *form = new QFormLayout(this);
    form->addRow(tr("Row &height (points):"), height);
    form->addRow(standard);
    form->addRow(okCancel());
}

bool RowHeightDialog::check()
{
    const double pt = numberIn(height);
    // For example, 409 points is 8180 twips and passes, while 410 points is 8200 twips and is
    // refused.
    if (!standard->isChecked() && !(pt >= 0 && pt * 20 <= kMaxRowTwips))
        return refuse(tr("Row height must be between 0 and 409.5 points."), height);
    return true;
}

void RowHeightDialog::apply()
{
    const bool standardSize = standard->isChecked();
    // When the standard size is ticked, 0 twips is sent along with the flag. Otherwise 12.3 points
    // becomes 246 twips.
    const int twips = standardSize ? 0 : int(std::lround(numberIn(height) * 20));
    forSelectedLines(m_book, true, [&](int r1, int r2) { m_book->setRowHeight(r1, r2, twips, standardSize); });
}

double widthInUnit(int width256, int unit)
{
    // For example, 2340 becomes 2340 / 256 = 9.140625, which is shown as 9.14.
    return unit == WidthInCharacters ? std::round(width256 / 256.0 * 100) / 100 : width256;
}

int widthFromUnit(double value, int unit)
{
    // Reverses widthInUnit to within rounding: 9.14 characters is 2339.84, which rounds to 2340.
    return int(std::lround(unit == WidthInCharacters ? value * 256 : value));
}

ColumnWidthDialog::ColumnWidthDialog(Workbook *book, int unit, QWidget *parent)
    : SheetDialog(book, parent), m_unit(unit)
{
    setWindowTitle(tr("Column Width"));
    const int first = book->selectionEx(0).col1;
    width = new QLineEdit(QString::number(widthInUnit(book->colWidth(first), unit)), this);
    standard = new QCheckBox(tr("&Standard width"), this);
    connect(standard, &QCheckBox::toggled, width, &QWidget::setDisabled);
    auto *form = new QFormLayout(this);
    form->addRow(unit == WidthInCharacters ? tr("Column &width (characters):") : tr("Column &width (1/256 character):"),
                 width);
    form->addRow(standard);
    form->addRow(okCancel());
}

bool ColumnWidthDialog::check()
{
    const double v = numberIn(width);
    // The cap is checked after conversion, so 255 characters is 65280 and passes in either unit.
    if (!standard->isChecked() && !(v >= 0 && widthFromUnit(v, m_unit) <= kMaxColWidth))
        return refuse(m_unit == WidthInCharacters ? tr("Column width must be between 0 and 255 characters.")
                                                  : tr("Column width must be between 0 and 65280."),
                      width);
    return true;
}

void ColumnWidthDialog::apply()
{
    const bool standardSize = standard->isChecked();
    const int w = standardSize ? 0 : widthFromUnit(numberIn(width), m_unit);
    forSelectedLines(m_book, false, [&](int c1, int c2) { m_book->setColWidth(c1, c2, w, standardSize); });
}

} // namespace sheet
