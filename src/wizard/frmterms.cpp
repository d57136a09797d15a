#include "frmterms.h"

#include "platform/runtime/dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <cmath>

namespace wizard {

namespace {
QPointer<frmTerms> s_instance;

// Positions in twips on the dialog's 4680 x 3255 client area, at 15 twips a pixel.
QRect twips(int left, int top, int width, int height)
{
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

// Rounded to the nearest whole number, halves to even, as the dialog's positions are chosen.
int roundEven(double v)
{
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
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(4680 / 15, 3255 / 15);

    Label1 = new QLabel(QStringLiteral("Item Name"), this);
    Label1->setGeometry(twips(585, 285, 945, 315));
    // Fonts here are wider than the design's: the label keeps its right edge at the text box.
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setGeometry(
        Label1->geometry().adjusted(-std::max(0, Label1->sizeHint().width() - Label1->width()), 0, 0, 0));
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setGeometry(twips(1620, 225, 2520, 345));
    labWarn = new QLabel(QStringLiteral("You must supply an item name"), this);
    labWarn->setObjectName(QStringLiteral("labWarn"));
    labWarn->setGeometry(twips(945, 645, 3180, 300));
    labWarn->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    labWarn->hide();
    Label2[0] = new QLabel(QStringLiteral("% Cash Sales"), this);
    Label2[0]->setGeometry(twips(450, 1125, 1830, 240));
    cbCash = new QComboBox(this);
    cbCash->setObjectName(QStringLiteral("cbCash"));
    for (int p = 0; p <= 100; p += 10)
        cbCash->addItem(QString::number(p) + QLatin1Char('%'));
    cbCash->setGeometry(twips(2370, 1110, 1170, 315));
    Label2[2] = new QLabel(QStringLiteral("% Invoice Sales"), this);
    Label2[2]->setGeometry(twips(450, 1815, 1830, 240));
    labInvoice = new QLabel(this);
    labInvoice->setObjectName(QStringLiteral("labInvoice"));
    labInvoice->setGeometry(twips(2385, 1800, 1470, 270));
    Label2[1] = new QLabel(QStringLiteral("Invoice Terms"), this);
    Label2[1]->setGeometry(twips(450, 2265, 1830, 240));
    cbInvoice = new QComboBox(this);
    cbInvoice->setObjectName(QStringLiteral("cbInvoice"));
    cbInvoice->addItems({QStringLiteral("30 Days"), QStringLiteral("60 Days"), QStringLiteral("90 Days")});
    cbInvoice->setGeometry(twips(2385, 2220, 1545, 315));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twips(1350, 2760, 960, 390));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(twips(2385, 2760, 960, 390));
    setTabOrder(txtName, cbCash);
    setTabOrder(cbCash, cbInvoice);
    setTabOrder(cbInvoice, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    connect(cbCash, &QComboBox::currentIndexChanged, this, &frmTerms::cbCash_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmTerms::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmTerms::Cancelme);
    // Any key typed into the name takes the warning away.
    connect(txtName, &QLineEdit::textEdited, labWarn, &QLabel::hide);
    Form_Load();
}

void frmTerms::Form_Load()
{
    txtName->clear();
    cbCash->setCurrentIndex(10);
    cbCash_Click(10);
    cbInvoice->setEnabled(false);
    cbInvoice->setCurrentIndex(-1);
}

int frmTerms::cashPosition(int cashpercent)
{
    return std::clamp(roundEven(float(cashpercent) / 10.0f), 0, 10);
}

int frmTerms::termsPosition(int invoice)
{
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
    cbCash_Click(position);
    // All cash (or a share beyond the choices shown as 100%): no terms to choose.
    if (position == 10) {
        cbInvoice->setCurrentIndex(0);
        cbInvoice->setEnabled(false);
    } else {
        cbInvoice->setEnabled(true);
        cbInvoice->setCurrentIndex(termsPosition(invoice));
    }
    labInvoice->setText(QString::number(100 - cashpercent) + QLatin1Char('%'));
    showModal();
}

int frmTerms::showModal()
{
    return rt::execModal(this);
}

void frmTerms::Cancelme()
{
    txtName->clear();
    hide();
    QDialog::reject();
}

void frmTerms::reject()
{
    // Escape answers like Cancel.
    Cancelme();
}

void frmTerms::cbCash_Click(int position)
{
    if (position < 0)
        return;
    cbInvoice->setEnabled(position != 10);
    labInvoice->setText(QString::number((10 - position) * 10) + QLatin1Char('%'));
}

void frmTerms::cmdOK_Click()
{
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
    QDialog::closeEvent(event);
    event->accept();
    Form_Load();
}

void frmTerms::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    txtName->setFocus();
}

} // namespace wizard
