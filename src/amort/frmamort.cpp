/*
 * The loan amortization window: the amount, rate, term and first-date fields feed
 * cmdCalculate_Click, which parses them, checks them with checkTerms and builds a Schedule held in
 * m_schedule. The table then gets one row per payment and a bold total row after each calendar
 * year. Print and Copy work only from m_schedule: printing lays printHtml out on a letter page,
 * and copying puts the schedule's tab-separated text on the clipboard. Typing in the amount or
 * rate, or changing the term, unit or date, calls clearSchedule. That drops m_schedule and
 * disables Print and Copy until the next Calculate.
 */
#include "frmamort.h"

#include "platform/runtime/dialogs.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/printtarget.h"
#include "platform/runtime/prompts.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>

namespace amort {

namespace {
// Caption of every message box this window shows.
const QString title = QStringLiteral("Amortization");
// Month/day/year, shared by the date field, the table's date column and the printed page.
const QString dateFormat = QStringLiteral("MM/dd/yyyy");

// A read-only table item: enabled and selectable but never editable. It is right-aligned by
// default for amounts; bold marks a year's total row.
QTableWidgetItem *cell(const QString &text, bool bold = false, Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(align);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (bold) {
        QFont f = item->font();
        f.setBold(true);
        item->setFont(f);
        // A total row is tinted toward the palette's highlight, light or dark as the table is.
        const QPalette pal = QApplication::palette();
        const QColor base = pal.color(QPalette::Base), tint = pal.color(QPalette::Highlight);
        // Each channel is six parts base to one part highlight, in integer division: a white base
        // (255) with a black highlight (0) gives 1530 / 7 = 218.
        item->setBackground(QColor((base.red() * 6 + tint.red()) / 7, (base.green() * 6 + tint.green()) / 7,
                                   (base.blue() * 6 + tint.blue()) / 7));
    }
    return item;
}
} // namespace

frmAmort::frmAmort(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAmort"));
    setWindowTitle(QStringLiteral("Quorvin Amortization"));

    // The form opens filled in, so Calculate works at once: 105,000.00 at 9.25% over 120 months.
    // parseNumber drops the comma.
    txtAmount = new QLineEdit(QStringLiteral("105,000.00"), this);
    txtRate = new QLineEdit(QStringLiteral("9.25"), this);
    txtTerm = new QSpinBox(this);
    // The range is in months; choosing years lowers the maximum to 50.
    txtTerm->setRange(1, maxMonths);
    txtTerm->setValue(120);
    cboTermUnit = new QComboBox(this);
    cboTermUnit->addItems({QStringLiteral("months"), QStringLiteral("years")});
    dtpFirst = new QDateEdit(this);
    dtpFirst->setDisplayFormat(dateFormat);
    dtpFirst->setCalendarPopup(true);
    // The first payment defaults to the first of next month: one month is added, then the day is
    // set to 1. For example, 31 January becomes 28 or 29 February, then 1 February.
    dtpFirst->setDate(QDate::currentDate().addMonths(1));
    dtpFirst->setDate(QDate(dtpFirst->date().year(), dtpFirst->date().month(), 1));

    auto *term = new QHBoxLayout;
    term->addWidget(txtTerm);
    term->addWidget(cboTermUnit);
    term->addStretch();
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Loan &amount ($):"), txtAmount);
    form->addRow(QStringLiteral("Annual interest &rate (%):"), txtRate);
    // A row of two fields takes its access key through a label of its own.
    auto *lblTerm = new QLabel(QStringLiteral("&Term:"), this);
    lblTerm->setBuddy(txtTerm);
    form->addRow(lblTerm, term);
    form->addRow(QStringLiteral("&First payment date:"), dtpFirst);

    cmdCalculate = new QPushButton(QStringLiteral("&Calculate"), this);
    // Enter anywhere in the window presses Calculate; the two line edits also call it on
    // returnPressed.
    cmdCalculate->setDefault(true);
    cmdPrint = new QPushButton(QStringLiteral("&Print..."), this);
    cmdCopy = new QPushButton(QStringLiteral("C&opy Schedule"), this);
    cmdCopy->setToolTip(QStringLiteral("Copy the schedule as tab-separated text, ready to paste into a worksheet"));
    cmdClose = new QPushButton(QStringLiteral("C&lose"), this);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdCalculate);
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdCopy);
    buttons->addStretch();
    buttons->addWidget(cmdClose);

    lblPayment = new QLabel(this);
    QFont big = lblPayment->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.25);
    lblPayment->setFont(big);
    lblTotals = new QLabel(this);
    // A long note wraps rather than widening the window.
    lblPayment->setWordWrap(true);
    lblTotals->setWordWrap(true);

    grdSchedule = new QTableWidget(0, 6, this);
    grdSchedule->setHorizontalHeaderLabels({QStringLiteral("No."), QStringLiteral("Date"), QStringLiteral("Payment"),
                                            QStringLiteral("Interest"), QStringLiteral("Principal"),
                                            QStringLiteral("Balance")});
    grdSchedule->verticalHeader()->hide();
    // A row is the font's height plus 6 pixels.
    grdSchedule->verticalHeader()->setDefaultSectionSize(grdSchedule->fontMetrics().height() + 6);
    grdSchedule->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grdSchedule->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSchedule->setSelectionBehavior(QAbstractItemView::SelectRows);

    auto *top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lblPayment);
    layout->addWidget(lblTotals);
    layout->addWidget(grdSchedule, 1);

    connect(cmdCalculate, &QPushButton::clicked, this, &frmAmort::cmdCalculate_Click);
    connect(txtAmount, &QLineEdit::returnPressed, this, &frmAmort::cmdCalculate_Click);
    connect(txtRate, &QLineEdit::returnPressed, this, &frmAmort::cmdCalculate_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmAmort::cmdPrint_Click);
    connect(cmdCopy, &QPushButton::clicked, this, &frmAmort::cmdCopy_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // A changed term makes the schedule on show stale until the next Calculate.
    for (QLineEdit *e : {txtAmount, txtRate})
        connect(e, &QLineEdit::textEdited, this, &frmAmort::clearSchedule);
    connect(txtTerm, &QSpinBox::valueChanged, this, &frmAmort::clearSchedule);
    // Index 1 is years, so the maximum becomes 600 / 12 = 50. A value above it is cut to 50 by the
    // spin box rather than converted, and the schedule is cleared either way.
    connect(cboTermUnit, &QComboBox::currentIndexChanged, this, [this](int years) {
        txtTerm->setMaximum(years ? maxMonths / 12 : maxMonths);
        clearSchedule();
    });
    connect(dtpFirst, &QDateEdit::dateChanged, this, &frmAmort::clearSchedule);

    // The window starts with no schedule, an empty table and Print and Copy disabled.
    clearSchedule();
    // As large as the schedule wants, but never past the screen's edge, and in its middle.
    QSize size(720, 600);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.9);
    resize(size);
    rt::centerForm(this);
}

void frmAmort::clearSchedule()
{
    // With m_schedule empty, printHtml returns an empty string and the Print and Copy handlers
    // return false without acting.
    m_schedule.reset();
    grdSchedule->setRowCount(0);
    lblPayment->setText(QStringLiteral("Enter the loan's terms and click Calculate."));
    lblTotals->clear();
    cmdPrint->setEnabled(false);
    cmdCopy->setEnabled(false);
}

bool frmAmort::cmdCalculate_Click()
{
    // A field that is not a number is named, and gets the focus for correcting.
    const auto read = [](QLineEdit *field, const QString &what, double *value) {
        if (parseNumber(field->text(), value))
            return true;
        rt::msgBox(QStringLiteral("The ") + what + QStringLiteral(" \"") + field->text() +
                       QStringLiteral("\" is not a number."),
                   rt::vbExclamation, title);
        field->setFocus();
        return false;
    };
    LoanTerms terms;
    // The check short-circuits: a bad amount stops before the rate is read, so one message at most
    // is shown.
    if (!read(txtAmount, QStringLiteral("loan amount"), &terms.amount) ||
        !read(txtRate, QStringLiteral("interest rate"), &terms.annualRate))
        return false;
    // The spin box holds years when index 1 is chosen: 10 years gives 120 months.
    terms.months = txtTerm->value() * (cboTermUnit->currentIndex() == 1 ? 12 : 1);
    terms.firstPayment = dtpFirst->date();
    // The Schedule constructor requires terms that passed checkTerms, so the check comes first. On
    // a problem the old schedule is cleared as well, so the table never shows figures for other
    // terms.
    const QString problem = checkTerms(terms);
    if (!problem.isEmpty()) {
        clearSchedule();
        rt::msgBox(problem, rt::vbExclamation, title);
        return false;
    }

    // emplace replaces any earlier schedule.
    m_schedule.emplace(terms);
    const Schedule &s = *m_schedule;
    // Up to 600 payment rows plus a total row for each year are inserted, so painting waits until
    // the table is full.
    grdSchedule->setUpdatesEnabled(false);
    grdSchedule->setRowCount(0);
    // Indexes s.years(). Years are appended in date order, one for each change of year, and each
    // year-ending payment takes the next total in turn.
    int year = 0;
    const auto &payments = s.payments();
    for (int i = 0; i < payments.size(); ++i) {
        const Payment &p = payments[i];
        const int row = grdSchedule->rowCount();
        grdSchedule->insertRow(row);
        grdSchedule->setItem(row, 0, cell(QString::number(p.number)));
        grdSchedule->setItem(row, 1, cell(p.date.toString(dateFormat), false, Qt::AlignCenter));
        grdSchedule->setItem(row, 2, cell(money(p.payment)));
        grdSchedule->setItem(row, 3, cell(money(p.interest)));
        grdSchedule->setItem(row, 4, cell(money(p.principal)));
        grdSchedule->setItem(row, 5, cell(money(p.balance)));
        // The year total row follows the year's last payment.
        if (s.endsYear(i)) {
            const YearTotal &y = s.years().at(year++);
            const int t = grdSchedule->rowCount();
            grdSchedule->insertRow(t);
            grdSchedule->setItem(t, 0, cell(QString(), true));
            grdSchedule->setItem(t, 1, cell(QString::number(y.year) + QStringLiteral(" total"), true, Qt::AlignCenter));
            grdSchedule->setItem(t, 2, cell(money(y.payment), true));
            grdSchedule->setItem(t, 3, cell(money(y.interest), true));
            grdSchedule->setItem(t, 4, cell(money(y.principal), true));
            grdSchedule->setItem(t, 5, cell(money(y.balance), true));
        }
    }
    grdSchedule->setUpdatesEnabled(true);
    lblPayment->setText(QStringLiteral("Monthly payment: $") + money(s.monthlyPayment()));
    // For example: "120 payments totalling $161,326.80, of which $56,326.80 is interest."
    QString totals = QStringLiteral("%1 payments totalling $%2, of which $%3 is interest.")
                         .arg(payments.size())
                         .arg(money(s.totalPaid()), money(s.totalInterest()));
    // A payment rounded up on a small loan repays it before the term is over.
    if (payments.size() < terms.months)
        totals += QStringLiteral(" The payments repay the loan before the end of its %1-month term.").arg(terms.months);
    lblTotals->setText(totals);
    cmdPrint->setEnabled(true);
    cmdCopy->setEnabled(true);
    return true;
}

QString frmAmort::printHtml() const
{
    // Without a calculated schedule there is nothing to print.
    if (!m_schedule)
        return QString();
    const Schedule &s = *m_schedule;
    const LoanTerms &t = s.terms();
    QString h;
    h += QStringLiteral("<h2 style=\"font-family:Arial\">Loan Amortization Schedule</h2>");
    h += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"2\">");
    auto term = [&h](const QString &name, const QString &value) {
        h += QStringLiteral("<tr><td>") + name + QStringLiteral("</td><td align=\"right\"><b>") + value +
             QStringLiteral("</b></td></tr>");
    };
    // The amount is rounded to cents with llround, the same way the arithmetic rounds it, so the
    // printed amount matches the one the schedule used.
    term(QStringLiteral("Loan amount"), QLatin1Char('$') + money(qint64(std::llround(t.amount * 100))));
    term(QStringLiteral("Annual interest rate"), QString::number(t.annualRate, 'g', 10) + QLatin1Char('%'));
    term(QStringLiteral("Term"), QString::number(t.months) + QStringLiteral(" months"));
    term(QStringLiteral("First payment"), t.firstPayment.toString(dateFormat));
    term(QStringLiteral("Monthly payment"), QLatin1Char('$') + money(s.monthlyPayment()));
    term(QStringLiteral("Total interest"), QLatin1Char('$') + money(s.totalInterest()));
    h += QStringLiteral("</table><br/>");
    // The colours are fixed rather than taken from the palette, for the white page.
    h += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">"
                        "<thead><tr style=\"background-color:#dde4ee\"><th>No.</th><th>Date</th><th>Payment</th>"
                        "<th>Interest</th><th>Principal</th><th>Balance</th></tr></thead>");
    // Pairs year totals with year-ending payments in the same way as the table in
    // cmdCalculate_Click.
    int year = 0;
    const auto &payments = s.payments();
    for (int i = 0; i < payments.size(); ++i) {
        const Payment &p = payments[i];
        h += QStringLiteral("<tr><td align=\"right\">%1</td><td align=\"center\">%2</td><td align=\"right\">%3</td>"
                            "<td align=\"right\">%4</td><td align=\"right\">%5</td><td align=\"right\">%6</td></tr>")
                 .arg(p.number)
                 .arg(p.date.toString(dateFormat), money(p.payment), money(p.interest), money(p.principal),
                      money(p.balance));
        if (s.endsYear(i)) {
            const YearTotal &y = s.years().at(year++);
            h += QStringLiteral("<tr style=\"background-color:#eef2f8\"><td></td><td align=\"center\"><b>%1 "
                                "total</b></td><td align=\"right\"><b>%2</b></td><td align=\"right\"><b>%3</b></td>"
                                "<td align=\"right\"><b>%4</b></td><td align=\"right\"><b>%5</b></td></tr>")
                     .arg(y.year)
                     .arg(money(y.payment), money(y.interest), money(y.principal), money(y.balance));
        }
    }
    h += QStringLiteral("</table>");
    return h;
}

bool frmAmort::cmdPrint_Click()
{
    if (!m_schedule)
        return false;
    // The page is letter size with 0.75-inch margins on every side.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageMargins(QMarginsF(0.75, 0.75, 0.75, 0.75), QPageLayout::Inch);
    printer.setDocName(QStringLiteral("Loan Amortization Schedule"));
    // A test's PDF target stands in for the printer; the user otherwise picks one.
    if (!rt::applyPrintTarget(&printer) && !rt::printerDialog(this, &printer))
        return false;
    // The HTML sets Arial only for the heading; the rest takes this 10-point default.
    QTextDocument doc;
    QFont body(QStringLiteral("Times New Roman"));
    body.setPointSize(10);
    doc.setDefaultFont(body);
    doc.setHtml(printHtml());
    {
        // Into a PDF file: written beside it and put in its place only when the whole print
        // succeeded.
        rt::PdfOutput output(&printer);
        doc.print(&printer);
        // Success needs both a printer with no error and a committed output.
        if (printer.printerState() != QPrinter::Error && output.commit())
            return true;
        QString text = QStringLiteral("The schedule could not be printed.");
        // When the output reports why it failed, the message names its target and the reason.
        if (const QString why = output.failure(); !why.isEmpty())
            text += QStringLiteral(" ") + output.target() + QStringLiteral(": ") + why;
        rt::msgBox(text, rt::vbExclamation, title);
    }
    return false;
}

bool frmAmort::cmdCopy_Click()
{
    // Copy is disabled while no schedule exists, and this check guards a direct call too.
    if (!m_schedule)
        return false;
    // The text holds the terms, a header, one row per payment and yearly totals, ready for pasting
    // into a worksheet.
    QApplication::clipboard()->setText(m_schedule->toTabText());
    return true;
}

} // namespace amort
