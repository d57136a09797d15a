/*
 * Sets the view zoom of a document window. Form_Activate puts the control's zoom into the box and
 * checks the matching preset. A preset click or the arrow buttons write a number into the box, and
 * OK applies it through requestedZoom. requestedZoom accepts 20 to 255 percent, or 400 while the
 * 400% preset is checked; anything else gives 0, which shows a message and leaves the dialog open.
 * An event filter keeps non-digits out of the box and checks the box when focus leaves it for
 * anything but OK or Cancel.
 */
#include "frmeditorzoom.h"

#include "editor/frmeditor.h"
#include "editor/measure.h"
#include "platform/runtime/prompts.h"
#include "platform/textview/textcontrol.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
QPointer<frmEditorZoom> g_instance;
// In the order of the radio buttons opt[0] to opt[6].
const int kPresets[7] = {100, 30, 50, 75, 150, 200, 400};
constexpr int kLowest = 20, kHighest = 255, kLargePreset = 400;

void outOfRange()
{
    rt::msgBox(QStringLiteral("You must enter a value between 20 and 255 percent."));
}
} // namespace

frmEditorZoom::frmEditorZoom()
{
    setWindowTitle(QStringLiteral("Zoom To"));
    Frame1 = new QGroupBox(this);
    auto *presets = new QVBoxLayout(Frame1);
    for (int i = 0; i < 7; ++i) {
        opt[i] = new QRadioButton(QStringLiteral("%1%").arg(kPresets[i]), Frame1);
        presets->addWidget(opt[i]);
        // Clicking a preset only fills the box; OK applies it.
        connect(opt[i], &QRadioButton::clicked, this, [this, i] { opt_Click(i); });
    }
    Label1 = new QLabel(QStringLiteral("&Percent"), this);
    Text1 = new QLineEdit(this);
    // Five characters are enough for any accepted percentage.
    Text1->setMaxLength(5);
    Label1->setBuddy(Text1);
    Text1->installEventFilter(this);
    Label1->installEventFilter(this);
    spinUp = new QPushButton(QStringLiteral("\u25B2"), this);
    spinDown = new QPushButton(QStringLiteral("\u25BC"), this);
    for (QPushButton *b : {spinUp, spinDown}) {
        b->setAutoDefault(false);
        // NoFocus keeps a click on the arrows from taking focus out of the box, which would run
        // its out-of-range check.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedWidth(24);
    }
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    keepEnabled(cmdCancel);

    auto *grid = new QGridLayout(this);
    grid->addWidget(Frame1, 0, 0, 4, 1);
    grid->addWidget(Label1, 0, 1, 1, 2);
    grid->addWidget(Text1, 1, 1);
    auto *spin = new QVBoxLayout;
    spin->setSpacing(0);
    spin->addWidget(spinUp);
    spin->addWidget(spinDown);
    grid->addLayout(spin, 1, 2);
    auto *buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 2, 1, 2, 2);

    connect(spinUp, &QPushButton::clicked, this, &frmEditorZoom::spin1_UpClick);
    connect(spinDown, &QPushButton::clicked, this, &frmEditorZoom::spin1_DownClick);
    connect(cmdOK, &QPushButton::clicked, this, &frmEditorZoom::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmEditorZoom::cmdCancel_Click);
}

frmEditorZoom *frmEditorZoom::instance()
{
    return g_instance;
}

void frmEditorZoom::showFor(frmEditor *w)
{
    showInstance(g_instance, w);
}

void frmEditorZoom::Form_Activate()
{
    if (wp::TextControl *c = control()) {
        const int z = c->viewZoom();
        Text1->setText(QString::number(z));
        // When no preset matches, no radio is touched, so one checked earlier stays checked.
        for (int i = 0; i < 7; ++i)
            if (kPresets[i] == z)
                opt[i]->setChecked(true);
    }
}

void frmEditorZoom::opt_Click(int index)
{
    Text1->setText(QString::number(kPresets[index]));
}

void frmEditorZoom::spin1_UpClick()
{
    // Moves one step from the box's rounded value and holds at the limits: "255" up stays 255, and
    // "20" down stays 20.
    const int v = editor::nearestEven(editor::parseNumber(Text1->text()).value) + 1;
    Text1->setText(QString::number(std::min(v, kHighest)));
}

void frmEditorZoom::spin1_DownClick()
{
    const int v = editor::nearestEven(editor::parseNumber(Text1->text()).value) - 1;
    Text1->setText(QString::number(std::max(v, kLowest)));
}

int frmEditorZoom::requestedZoom() const
{
    const editor::TypedNumber n = editor::parseNumber(Text1->text());
    // A box with no number gives 0.
    if (!n.found)
        return 0;
    const int v = editor::nearestEven(n.value);
    // The largest preset lies beyond what may be typed; it is taken as the preset it is.
    if (v == kLargePreset && opt[6]->isChecked())
        return v;
    // Example: "19" and "256" give 0, while "20" and "255" pass.
    return v >= kLowest && v <= kHighest ? v : 0;
}

void frmEditorZoom::Text1_LostFocus()
{
    // An empty box passes without a message here; OK still refuses it.
    if (!Text1->text().isEmpty() && !requestedZoom())
        outOfRange();
}

void frmEditorZoom::cmdOK_Click()
{
    wp::TextControl *c = control();
    if (!c)
        return;
    const int z = requestedZoom();
    // A refused value leaves the dialog open with the box as typed.
    if (!z) {
        outOfRange();
        return;
    }
    c->setViewZoom(z);
    close();
}

void frmEditorZoom::cmdCancel_Click()
{
    close();
}

bool frmEditorZoom::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Text1 && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString t = key->text();
        // Digits only; moving about (arrows, Tab) is not typing and passes.
        if (t.size() == 1 && t.at(0) >= QLatin1Char('0') && t.at(0) <= QLatin1Char('9'))
            return false;
        if (t.isEmpty() || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return false;
        // Any other key with text, such as a letter or a point, beeps and is swallowed.
        QApplication::beep();
        return true;
    }
    // Checked after the key handling. A focus-out to another window, or onto OK or Cancel, skips
    // the check, so a click on OK shows one message and not two.
    if (watched == Text1 && leftTheBox(event, {cmdOK, cmdCancel}))
        Text1_LostFocus();
    // A click on the label moves to the box and selects its text; a buddy label does that only for
    // its mnemonic.
    if (watched == Label1 && event->type() == QEvent::MouseButtonPress) {
        Text1->setFocus();
        Text1->selectAll();
    }
    return EditorDialog::eventFilter(watched, event);
}
