/*
 * Runs the workbook dialogs modally and decides when OK may close them. accept() calls check(),
 * then apply(), and closes only when both succeed. A SheetError raised by apply() is shown as an
 * exclamation message and leaves the dialog open. The file also holds the colour conversion and
 * the colour-picking button that the dialogs share.
 */
#include "sheetdialog.h"

#include "platform/runtime/dialogs.h"
#include "platform/runtime/prompts.h"
#include "platform/sheet/sheeterror.h"

#include <QDialogButtonBox>
#include <QPixmap>

namespace sheet {

SheetDialog::SheetDialog(Workbook *book, QWidget *parent) : QDialog(parent), m_book(book)
{
    // Wide enough that the title bar shows the dialog's whole name.
    setMinimumWidth(300);
}

bool SheetDialog::run()
{
    // True only on Accepted, and accept() closes the dialog only after apply() succeeded, so true
    // means the fields were applied.
    return rt::execModal(this) == QDialog::Accepted;
}

void SheetDialog::accept()
{
    // A failed check returns without closing; check() is expected to have told the user already,
    // usually through refuse().
    if (!check())
        return;
    try {
        apply();
    } catch (const SheetError &e) {
        rt::msgBox(e.text(), rt::vbExclamation);
        return;
    }
    QDialog::accept();
}

bool SheetDialog::refuse(const QString &text, QWidget *field)
{
    rt::msgBox(text);
    if (field)
        field->setFocus();
    return false;
}

QDialogButtonBox *SheetDialog::okCancel()
{
    // OK is routed to this class's accept(), so it passes through check() and apply(); Cancel goes
    // straight to reject().
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &SheetDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    return buttons;
}

quint32 bgrOfColor(const QColor &c)
{
    // Alpha is dropped and red lands in the low byte: red 0x12, green 0x34, blue 0x56 give
    // 0x563412.
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

ColorButton::ColorButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
    connect(this, &QPushButton::clicked, this, [this] {
        // When the colour dialog gives no colour (cancelled), the current colour stays.
        if (auto c = rt::colorDialog(this, m_color))
            setColor(*c);
    });
    // Called here so the button has its black swatch icon before the first pick.
    setColor(Qt::black);
}

void ColorButton::setColor(const QColor &c)
{
    m_color = c;
    QPixmap swatch(16, 16);
    swatch.fill(c);
    setIcon(QIcon(swatch));
}

} // namespace sheet
