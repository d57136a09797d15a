/*
 * A dialog that prints only page numbers, one per sheet, over a range the user types. UpDown steps
 * a line edit between 0 and 999, and Form_Load fills the range from stored settings.
 * cmdPrint_Click checks the range, moves the start to match the odd or even choice, asks for a
 * printer and runs printPageNumbers inside a PrintJob. The range is saved only after a successful
 * print. txFoot is a hidden text control used only to draw each number.
 */
#include "frmprintnums.h"

#include "core/settingskeys.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/printtarget.h"
#include "platform/runtime/prompts.h"
#include "platform/textview/textcontrol.h"
#include "printjob.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace output {

UpDown::UpDown(QLineEdit *buddy, QWidget *parent) : QWidget(parent), m_buddy(buddy)
{
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    // Both arrows auto-repeat, so holding one keeps stepping.
    auto *up = new QToolButton(this);
    auto *down = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    for (QToolButton *b : {up, down}) {
        b->setFixedSize(18, 12);
        b->setAutoRepeat(true);
        box->addWidget(b);
    }
    connect(up, &QToolButton::clicked, this, [this] { step(1); });
    connect(down, &QToolButton::clicked, this, [this] { step(-1); });
}

void UpDown::step(int by)
{
    bool ok = false;
    const int n = m_buddy->text().toInt(&ok);
    // Text that is empty or not a number restarts at 0 instead of stepping. The clamp to 0–999
    // matches the three-digit validator, so "999" stepped up stays 999.
    m_buddy->setText(QString::number(std::clamp(ok ? n + by : 0, 0, 999)));
}

// The page layout is set on txFoot once, and then each number gets its own page. Step 1 prints
// every number; step 2 prints every other one, so first 3, last 9 gives 3, 5, 7, 9. It returns
// false at the first failed page, leaving the caller to abandon the job.
bool printPageNumbers(int first, int last, int step, PrintJob &job, wp::TextControl &txFoot)
{
    txFoot.setPageWidth(12240);
    txFoot.setPageMarginBottom(0);
    txFoot.setPageMarginTop(14760);
    txFoot.setPageMarginLeft(1440);
    txFoot.setPageMarginRight(1440);
    txFoot.setPrintZoom(100);
    for (int n = first; n <= last; n += step) {
        if (!job.startPage())
            return false;
        txFoot.setText(QString::number(n));
        txFoot.setSelStart(0);
        txFoot.setAlignment(2);
        if (!txFoot.printPage(&job.painter(), 1))
            return false;
    }
    return true;
}

frmPrintNums::frmPrintNums(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrintNums"));
    setWindowTitle(QStringLiteral("Print Page Numbers"));
    Label1 = new QLabel(QStringLiteral("From this dialog you can add page numbers to a previously printed plan.  You "
                                       "can select a range of page numbers, and whether to print just odd or even "
                                       "numbers in the range."),
                        this);
    Label1->setWordWrap(true);
    Label2 = new QLabel(QStringLiteral("Print page numbers &starting at"), this);
    Label3 = new QLabel(QStringLiteral("&to"), this);
    Image1 = new QLabel(this);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    // Up to three digits, and nothing else.
    const auto *digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), this);
    medFrom = new QLineEdit(this);
    medTo = new QLineEdit(this);
    for (QLineEdit *e : {medFrom, medTo}) {
        e->setValidator(digits);
        e->setMaxLength(3);
        e->setFixedWidth(48);
    }
    Label2->setBuddy(medFrom);
    Label3->setBuddy(medTo);
    udnFrom = new UpDown(medFrom, this);
    udnTo = new UpDown(medTo, this);
    Frame1 = new QGroupBox(this);
    opt[0] = new QRadioButton(QStringLiteral("Print &All Numbers"), Frame1);
    opt[1] = new QRadioButton(QStringLiteral("Print &Odds Only"), Frame1);
    opt[2] = new QRadioButton(QStringLiteral("Print &Evens Only"), Frame1);
    opt[0]->setChecked(true);
    auto *frame = new QVBoxLayout(Frame1);
    for (QRadioButton *o : opt)
        frame->addWidget(o);
    cmdPrint = new QPushButton(QStringLiteral("&Print"), this);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    // Enter prints, or presses the button that has the focus.
    cmdPrint->setDefault(true);
    // The control is never shown; it only draws the numbers onto the printer's pages.
    txFoot = new wp::TextControl(this);
    txFoot->setTextFont(QFont(QStringLiteral("Arial")));
    txFoot->hide();

    auto *range = new QHBoxLayout;
    range->addWidget(Label2);
    range->addWidget(medFrom);
    range->addWidget(udnFrom);
    range->addWidget(Label3);
    range->addWidget(medTo);
    range->addWidget(udnTo);
    range->addStretch();
    auto *head = new QHBoxLayout;
    head->addWidget(Image1, 0, Qt::AlignTop);
    head->addWidget(Label1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdCancel);
    auto *top = new QVBoxLayout(this);
    top->addLayout(head);
    top->addLayout(range);
    top->addWidget(Frame1);
    top->addLayout(buttons);
    setMinimumWidth(440);

    connect(cmdPrint, &QPushButton::clicked, this, &frmPrintNums::cmdPrint_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPrintNums::cmdCancel_Click);
    // Form_Load runs last because it writes into the line edits created above.
    Form_Load();
}

void frmPrintNums::Form_Load()
{
    using namespace core::userSettings;
    // A stored value that is not a number of up to three digits is shown as empty.
    auto stored = [](QLatin1String key, const QString &def) {
        const QString v = get(key, def).trimmed();
        static const QRegularExpression digits(QStringLiteral("^\\d{1,3}$"));
        // For example, a stored "12 " is shown as "12", while "1000" or "-3" is shown as empty.
        return digits.match(v).hasMatch() ? v : QString();
    };
    medFrom->setText(stored(pagenofrom, QStringLiteral("1")));
    medTo->setText(stored(pagenoto, QStringLiteral("10")));
}

void frmPrintNums::cmdPrint_Click()
{
    // An empty field makes Print do nothing, with no message.
    if (medFrom->text().isEmpty() || medTo->text().isEmpty())
        return;
    int first = medFrom->text().toInt();
    const int last = medTo->text().toInt();
    // Odds moves an even start up by one, and Evens moves an odd start up. Evens from 3 to 10
    // prints 4, 6, 8, 10. Odds from 4 to 4 starts at 5, which is past the end, so the message
    // below appears.
    if (opt[1]->isChecked() && first % 2 == 0)
        ++first;
    else if (opt[2]->isChecked() && first % 2 != 0)
        ++first;
    if (first > last) {
        rt::msgBox(QStringLiteral("First page number to be printed is larger than end page"), rt::vbCritical);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    // A cancelled printer dialog returns before printing, and nothing is saved.
    if (!rt::printerDialog(this, &printer))
        return;
    rt::applyPrintTarget(&printer);
    bool ok = false;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        PrintJob job(&printer);
        ok = printPageNumbers(first, last, opt[0]->isChecked() ? 1 : 2, job, *txFoot);
        if (ok)
            ok = job.finish();
        else
            job.abandon();
        QApplication::restoreOverrideCursor();
    }
    if (!ok) {
        rt::msgBox(QStringLiteral("The page numbers could not be printed."), rt::vbExclamation,
                   QStringLiteral("Print Page Numbers"));
        return;
    }
    using namespace core::userSettings;
    // The range is stored only after a successful print, so a failed print leaves the previous
    // values in place.
    save(pagenofrom, medFrom->text());
    save(pagenoto, medTo->text());
}

void frmPrintNums::cmdCancel_Click()
{
    reject();
}

} // namespace output
