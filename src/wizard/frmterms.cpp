/*
 * Runs a modal dialog that names a revenue category and sets its cash share and the terms of the
 * invoiced rest. One instance is kept in a guarded pointer and built again once it has been
 * destroyed. popup and popup2 put the controls in a starting state and run the dialog;
 * cbCash_Click keeps the invoice-share label and the terms box in step with the cash box. OK
 * closes only when the name is not empty, while Cancel, Escape and the close box all end with the
 * name cleared, which is how the caller tells a cancel from an answer.
 */
#include "frmterms.h"

#include "platform/runtime/dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace wizard {

namespace {
// QPointer clears itself when the dialog is destroyed, so instance() then builds a fresh one.
QPointer<frmTerms> s_instance;

// Rounded to the nearest whole number, halves to even, as the dialog's positions are chosen.
int roundEven(double v)
{
    // std::nearbyint follows the current rounding mode, which by default sends halves to the even
    // neighbour: 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(v));
}
} // namespace

frmTerms &frmTerms::instance()
{
    if (!s_instance)
        s_instance = new frmTerms();
    return *s_instance;
}

frmTerms::frmTerms()
{
    setObjectName(QStringLiteral("frmTerms"));
    setWindowTitle(QStringLiteral("Item Info"));
    // Closing only hides the dialog and does not delete it, so the shared instance and its
    // controls outlive a close.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Laid out in the design's order; the window takes the size its contents need at any font.
    Label1 = new QLabel(QStringLiteral("Item &Name"), this);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    // 2520 / 15 is integer division, giving a minimum width of 168 pixels.
    txtName->setMinimumWidth(2520 / 15);
    Label1->setBuddy(txtName);
    labWarn = new QLabel(QStringLiteral("You must supply an item name"), this);
    labWarn->setObjectName(QStringLiteral("labWarn"));
    labWarn->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    // Its line stays reserved, so the window does not jump when it shows.
    QSizePolicy keep = labWarn->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    labWarn->setSizePolicy(keep);
    labWarn->hide();
    Label2[0] = new QLabel(QStringLiteral("% &Cash Sales"), this);
    cbCash = new QComboBox(this);
    cbCash->setObjectName(QStringLiteral("cbCash"));
    // Eleven choices from 0% to 100%. Index i stands for i × 10% cash, so index 10 means all cash.
    for (int p = 0; p <= 100; p += 10)
        cbCash->addItem(QString::number(p) + QLatin1Char('%'));
    Label2[0]->setBuddy(cbCash);
    Label2[2] = new QLabel(QStringLiteral("% Invoice Sales"), this);
    labInvoice = new QLabel(this);
    labInvoice->setObjectName(QStringLiteral("labInvoice"));
    // Its figure stands where the boxes above and below show theirs.
    labInvoice->setIndent(labInvoice->fontMetrics().averageCharWidth());
    Label2[1] = new QLabel(QStringLiteral("&Invoice Terms"), this);
    cbInvoice = new QComboBox(this);
    cbInvoice->setObjectName(QStringLiteral("cbInvoice"));
    cbInvoice->addItems({QStringLiteral("30 Days"), QStringLiteral("60 Days"), QStringLiteral("90 Days")});
    Label2[1]->setBuddy(cbInvoice);
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("C&ancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto *name = new QHBoxLayout;
    name->addWidget(Label1);
    name->addWidget(txtName, 1);
    auto *terms = new QGridLayout;
    // 1830 / 15 gives a label column at least 122 pixels wide.
    terms->setColumnMinimumWidth(0, 1830 / 15);
    terms->setHorizontalSpacing(2 * labInvoice->fontMetrics().averageCharWidth());
    terms->addWidget(Label2[0], 0, 0);
    terms->addWidget(cbCash, 0, 1, Qt::AlignLeft);
    terms->addWidget(Label2[2], 1, 0);
    terms->addWidget(labInvoice, 1, 1);
    terms->addWidget(Label2[1], 2, 0);
    terms->addWidget(cbInvoice, 2, 1, Qt::AlignLeft);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    // The window is held at its layout's size hint, so it follows the fonts but cannot be resized
    // by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(name);
    layout->addWidget(labWarn, 0, Qt::AlignHCenter);
    layout->addSpacing(6);
    layout->addLayout(terms);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    setTabOrder(txtName, cbCash);
    setTabOrder(cbCash, cbInvoice);
    setTabOrder(cbInvoice, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    connect(cbCash, &QComboBox::currentIndexChanged, this, &frmTerms::cbCash_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmTerms::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmTerms::Cancelme);
    // Any key typed into the name takes the warning away.
    connect(txtName, &QLineEdit::textEdited, labWarn, &QLabel::hide);
    // The controls are in the new-item state before the first popup.
    Form_Load();
}

void frmTerms::Form_Load()
{
    txtName->clear();
    cbCash->setCurrentIndex(10);
    // This is called directly because setCurrentIndex emits no signal when the box already shows
    // 100%, and the label and terms box must still be set.
    cbCash_Click(10);
    cbInvoice->setEnabled(false);
    // No term is selected here, whereas popup shows "30 Days".
    cbInvoice->setCurrentIndex(-1);
}

int frmTerms::cashPosition(int cashpercent)
{
    // Examples: 25% gives 2.5, which becomes position 2 (20%); 35% gives position 4; 104% gives
    // 10; a negative share ends at 0.
    return std::clamp(roundEven(float(cashpercent) / 10.0f), 0, 10);
}

int frmTerms::termsPosition(int invoice)
{
    // Days map as (invoice − 30) / 30. 30 gives 0, 60 gives 1 and 90 gives 2; 75 gives 1.5, which
    // becomes 2 (90 Days); 0 and 120 end at 0 and 2.
    return std::clamp(roundEven(float(invoice - 30) / 30.0f), 0, 2);
}

void frmTerms::popup()
{
    labWarn->hide();
    txtName->clear();
    cbCash->setCurrentIndex(10);
    cbCash_Click(10);
    cbInvoice->setCurrentIndex(0);
    cbInvoice->setEnabled(false);
    labInvoice->setText(QStringLiteral("0%"));
    showModal();
}

void frmTerms::popup2(const QString &name, int cashpercent, int invoice)
{
    labWarn->hide();
    txtName->setText(name);
    const int position = cashPosition(cashpercent);
    cbCash->setCurrentIndex(position);
    // This is called directly for the same reason as in Form_Load: the index may not change.
    cbCash_Click(position);
    // All cash (or a share beyond the choices shown as 100%): no terms to choose.
    if (position == 10) {
        cbInvoice->setCurrentIndex(0);
        cbInvoice->setEnabled(false);
    } else {
        cbInvoice->setEnabled(true);
        cbInvoice->setCurrentIndex(termsPosition(invoice));
    }
    // The label shows the exact remainder rather than the chosen step. For 25% cash it reads 75%,
    // while the box shows 20%.
    labInvoice->setText(QString::number(100 - cashpercent) + QLatin1Char('%'));
    showModal();
}

int frmTerms::showModal()
{
    // popup and popup2 discard this result; the caller reads the controls once the modal run
    // returns.
    return rt::execModal(this);
}

void frmTerms::Cancelme()
{
    txtName->clear();
    hide();
    // The base QDialog::reject is named explicitly because the reject override here calls back
    // into Cancelme.
    QDialog::reject();
}

void frmTerms::reject()
{
    // Escape answers like Cancel.
    Cancelme();
}

void frmTerms::cbCash_Click(int position)
{
    // An index of -1 (no current item) leaves everything as it is.
    if (position < 0)
        return;
    cbInvoice->setEnabled(position != 10);
    // Example: position 3 (30% cash) shows 70% invoiced and leaves the terms box enabled; position
    // 10 disables it.
    labInvoice->setText(QString::number((10 - position) * 10) + QLatin1Char('%'));
}

void frmTerms::cmdOK_Click()
{
    // Only an empty name is refused, so a name made of spaces passes. A refused OK keeps the
    // dialog open.
    if (!txtName->text().isEmpty()) {
        hide();
        accept();
        return;
    }
    QApplication::beep();
    labWarn->show();
}

void frmTerms::closeEvent(QCloseEvent *event)
{
    // The close box cancels, and the next use starts afresh.
    txtName->clear();
    // QDialog's handler answers the close of a shown dialog by calling reject(), which here clears
    // the name and hides. The event is then accepted whatever that left.
    QDialog::closeEvent(event);
    event->accept();
    // The new-item defaults come back, with no term selected.
    Form_Load();
}

void frmTerms::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each show starts with the cursor in the name, whichever control had the focus before.
    txtName->setFocus();
}

} // namespace wizard
