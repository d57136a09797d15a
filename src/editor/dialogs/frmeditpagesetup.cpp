/*
 * Edits a document window's page size and four margins in millimetres, centimetres or inches.
 * Form_Activate loads the window's margins, copies the six values as twips into m_values and shows
 * them in the unit of the window's ruler. txtVal_Change parses each edit: a value in range
 * replaces its twips and marks the box valid. validateMargins then enables OK only while every box
 * is valid and the margins leave at least 1 cm of text area each way. OK writes all six values and
 * saves the margins for the window's slot; m_ready keeps the dialog's own box filling from
 * counting as edits.
 */
#include "frmeditpagesetup.h"

#include "core/margins.h"
#include "editor/frmeditor.h"
#include "editor/measure.h"
#include "platform/runtime/prompts.h"
#include "platform/textview/textcontrol.h"
#include "platform/textview/textruler.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
QPointer<frmEditPageSetup> g_instance;
// 1440 / 2.54 is about 566.9, so 567 twips is the nearest whole count.
constexpr int kMinimum = 567; // 1 cm: the narrowest page and text area
constexpr int kMost = 32767;
// Units per inch for millimetres, centimetres and inches, in the order of optMeasurement.
const double kPerInch[3] = {25.4, 2.54, 1.0};
} // namespace

frmEditPageSetup::frmEditPageSetup()
{
    setWindowTitle(QStringLiteral("Page Setup"));
    for (int i = 0; i < 6; ++i) {
        txtVal[i] = new QLineEdit(this);
        txtVal[i]->installEventFilter(this);
        // txtVal holds width, height, left, top, right and bottom margin in that order, the order
        // in which Form_Activate fills m_values.
        connect(txtVal[i], &QLineEdit::textChanged, this, [this, i] { txtVal_Change(i); });
    }
    fraSize = new QGroupBox(QStringLiteral("Page Size"), this);
    auto *size = new QGridLayout(fraSize);
    const char *sizeCaptions[] = {"&Width", "&Height"};
    for (int i = 0; i < 2; ++i) {
        lblSize[i] = new QLabel(QLatin1String(sizeCaptions[i]), fraSize);
        lblSize[i]->setBuddy(txtVal[i]);
        size->addWidget(lblSize[i], i, 0);
        size->addWidget(txtVal[i], i, 1);
    }
    fraMeasurement = new QGroupBox(QStringLiteral("Measurement"), this);
    auto *units = new QVBoxLayout(fraMeasurement);
    const char *unitCaptions[] = {"&millimeters", "&centimeters", "&inches"};
    for (int u = 0; u < 3; ++u) {
        optMeasurement[u] = new QRadioButton(QLatin1String(unitCaptions[u]), fraMeasurement);
        units->addWidget(optMeasurement[u]);
        connect(optMeasurement[u], &QRadioButton::clicked, this, [this, u] { optMeasurement_Click(u); });
    }
    fraMargin = new QGroupBox(QStringLiteral("Page Margins"), this);
    auto *margins = new QGridLayout(fraMargin);
    const char *marginCaptions[] = {"&Left", "&Right", "&Top", "&Bottom"};
    // The Left, Right, Top and Bottom rows show boxes 2, 4, 3 and 5.
    const int marginBoxes[] = {2, 4, 3, 5};
    for (int i = 0; i < 4; ++i) {
        lblMargin[i] = new QLabel(QLatin1String(marginCaptions[i]), fraMargin);
        lblMargin[i]->setBuddy(txtVal[marginBoxes[i]]);
        margins->addWidget(lblMargin[i], i, 0);
        margins->addWidget(txtVal[marginBoxes[i]], i, 1);
    }
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdOK->setDefault(true);
    cmdCancel->setAutoDefault(false);
    keepEnabled(cmdCancel);
    auto *grid = new QGridLayout(this);
    grid->addWidget(fraSize, 0, 0);
    grid->addWidget(fraMeasurement, 1, 0, 2, 1);
    grid->addWidget(fraMargin, 0, 1, 2, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 2, 1, Qt::AlignRight | Qt::AlignBottom);
    connect(cmdOK, &QPushButton::clicked, this, &frmEditPageSetup::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmEditPageSetup::cmdCancel_Click);
}

frmEditPageSetup *frmEditPageSetup::instance()
{
    return g_instance;
}

void frmEditPageSetup::showFor(frmEditor *w)
{
    showInstance(g_instance, w);
}

QString frmEditPageSetup::unitText(int twips, int unit)
{
    // Example: 1440 twips is "2.54" in centimetres and "1.00" in inches, which the chop turns into
    // "1.0". 720 twips in millimetres, "12.70", becomes "12.7". The decimal separator follows the
    // system locale.
    const double v = twips / 1440.0 * kPerInch[std::clamp(unit, 0, 2)];
    QString s = QLocale::system().toString(v, 'f', 2);
    if (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    return s;
}

double frmEditPageSetup::toTwips(double number, int unit)
{
    // Example: 2.54 cm gives 1440 twips, and 8.5 inches give 12240.
    return number * 1440 / kPerInch[std::clamp(unit, 0, 2)];
}

void frmEditPageSetup::setOk(bool on)
{
    m_ok = on;
    cmdOK->setEnabled(on);
}

void frmEditPageSetup::fillBoxes()
{
    for (int i = 0; i < 6; ++i) {
        txtVal[i]->setText(unitText(m_values[i], m_unit));
        m_valid[i] = true;
    }
}

void frmEditPageSetup::Form_Activate()
{
    frmEditor *w = target();
    if (!w)
        return;
    m_ready = false;
    // Loaded before the control's values are read.
    core::loadMargins(w->slot());
    wp::TextControl *c = w->TextControl1;
    m_values[0] = c->pageWidth();
    m_values[1] = c->pageHeight();
    m_values[2] = c->pageMarginLeft();
    m_values[3] = c->pageMarginTop();
    m_values[4] = c->pageMarginRight();
    m_values[5] = c->pageMarginBottom();
    // A unit outside 0 to 2 is clamped, and a control with no ruler shows inches.
    m_unit = c->ruler() ? std::clamp(c->ruler()->measurementUnit(), 0, 2) : int(Inches);
    fillBoxes();
    // setChecked emits no clicked signal, so optMeasurement_Click does not fill the boxes a second
    // time.
    optMeasurement[m_unit]->setChecked(true);
    setOk(true);
    m_ready = true;
}

void frmEditPageSetup::optMeasurement_Click(int unit)
{
    m_unit = unit;
    m_ready = false;
    // All six boxes are rewritten in the new unit from the last accepted twips, dropping any
    // rejected text, and fillBoxes marks each box valid again.
    fillBoxes();
    if (!m_ok)
        setOk(true);
    m_ready = true;
}

void frmEditPageSetup::txtVal_Change(int index)
{
    // Off while fillBoxes writes the boxes, whose textChanged signal would land here.
    if (!m_ready)
        return;
    // A rejected entry keeps the last accepted twips in m_values but leaves the box invalid, so OK
    // stays off.
    m_valid[index] = false;
    const editor::TypedNumber n = editor::parseNumber(txtVal[index]->text());
    if (n.found && n.whole) {
        const double twips = toTwips(n.value, m_unit);
        const int rounded = editor::nearestEven(twips);
        // Margins may be 0, but width and height need at least kMinimum. Example: 0.3 inch of
        // width is 432 twips and is refused.
        if (twips >= 0 && twips <= kMost && (index > 1 || rounded >= kMinimum)) {
            m_values[index] = rounded;
            m_valid[index] = true;
        }
    }
    validateMargins();
}

void frmEditPageSetup::validateMargins()
{
    bool all = true;
    for (bool v : m_valid)
        all = all && v;
    // Summed in 64 bits so that two large margins cannot overflow int. Example: an 8.5-inch width
    // (12240 twips) with 1-inch margins needs 1440 + 1440 + 567 = 3447 and fits.
    const bool fits = qint64(m_values[2]) + m_values[4] + kMinimum <= m_values[0] &&
                      qint64(m_values[3]) + m_values[5] + kMinimum <= m_values[1];
    if (all && fits) {
        if (!m_ok)
            setOk(true);
    } else if (m_ok) {
        setOk(false);
    }
}

void frmEditPageSetup::txtVal_LostFocus()
{
    // Half an inch in the current unit: 12.7 mm, 1.27 cm or 0.5 in.
    const double half = kPerInch[m_unit] / 2;
    // Only the bottom margin is checked, whichever box lost focus.
    if (editor::parseNumber(txtVal[5]->text()).value < half) {
        rt::msgBox(QStringLiteral("Bottom margin cannot be less than 1/2 inch."));
        // The reset text passes through txtVal_Change like typed text, so m_values[5] follows it.
        txtVal[5]->setText(unitText(720, m_unit));
    }
}

void frmEditPageSetup::cmdOK_Click()
{
    frmEditor *w = target();
    // m_ok is false while any box is rejected or the margins do not fit.
    if (!w || !m_ok)
        return;
    wp::TextControl *c = w->TextControl1;
    c->setPageMarginLeft(m_values[2]);
    c->setPageMarginRight(m_values[4]);
    c->setPageMarginTop(m_values[3]);
    c->setPageMarginBottom(m_values[5]);
    c->setPageHeight(m_values[1]);
    c->setPageWidth(m_values[0]);
    core::saveMargins(w->slot());
    close();
}

void frmEditPageSetup::cmdCancel_Click()
{
    close();
}

bool frmEditPageSetup::eventFilter(QObject *watched, QEvent *event)
{
    for (QLineEdit *box : txtVal)
        if (watched == box && leftTheBox(event, {cmdOK, cmdCancel}))
            txtVal_LostFocus();
    return EditorDialog::eventFilter(watched, event);
}
