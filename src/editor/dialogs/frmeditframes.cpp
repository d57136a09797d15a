/*
 * Edits the frame of a document window's selected paragraphs: seven check boxes for the sides, tab
 * lines, double lines and connected frames, and two editable combo boxes for line width and text
 * distance in points. Form_Activate reads the served control's style, width and distance into the
 * boxes and clears the record of clicks. Each click on a check box then sets its bit in m_changed.
 * On OK, composedStyle turns only the clicked boxes into style bits, each non-empty combo box is
 * written as twips, and the dialog closes. With no live window, Form_Activate and OK do nothing.
 */
#include "frmeditframes.h"

#include "editor/frmeditor.h"
#include "editor/measure.h"
#include "platform/text/textdocument.h"
#include "platform/textview/textcontrol.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QPointer<frmEditFrames> g_instance;

// How far a side's bit moves when its box was clicked but left unchecked: bit b is sent as b << 8,
// above the low byte that Form_Activate reads back from frameStyle.
constexpr int kOffShift = 8;

// Points in the boxes, twips in the document.
QString pointsText(int twips)
{
    return QString::number(twips / 20.0, 'g', 6) + QStringLiteral(" pt");
}
// The number at the start of the box, in whole points within the limits, as twips.
int boxTwips(const QComboBox *box, int low, int high)
{
    return std::clamp(editor::nearestEven(editor::parseNumber(box->currentText()).value), low, high) * 20;
}
} // namespace

frmEditFrames::frmEditFrames()
{
    setWindowTitle(QStringLiteral("Paragraph Frames"));
    fraStyle = new QGroupBox(QStringLiteral("Style"), this);
    chkConnect = new QCheckBox(QStringLiteral("Connected Frames"), fraStyle);
    chkDouble = new QCheckBox(QStringLiteral("Double Lines"), fraStyle);
    auto *styleBox = new QVBoxLayout(fraStyle);
    styleBox->addWidget(chkConnect);
    styleBox->addWidget(chkDouble);
    SSFrame1 = new QGroupBox(QStringLiteral("Parts"), this);
    chkLeft = new QCheckBox(QStringLiteral("Left"), SSFrame1);
    chkTop = new QCheckBox(QStringLiteral("Top"), SSFrame1);
    chkRight = new QCheckBox(QStringLiteral("Right"), SSFrame1);
    chkBottom = new QCheckBox(QStringLiteral("Bottom"), SSFrame1);
    chkTab = new QCheckBox(QStringLiteral("Tab Lines"), SSFrame1);
    auto *parts = new QGridLayout(SSFrame1);
    parts->addWidget(chkLeft, 0, 0);
    parts->addWidget(chkTop, 0, 1);
    parts->addWidget(chkRight, 1, 0);
    parts->addWidget(chkBottom, 1, 1);
    parts->addWidget(chkTab, 2, 0);
    cboLineWidth = new QComboBox(this);
    cboTextDistance = new QComboBox(this);
    // Editable so any value can be typed; NoInsert keeps typed text out of the item list, which
    // Form_Activate rebuilds anyway.
    for (QComboBox *c : {cboLineWidth, cboTextDistance}) {
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
    }
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdOK->setDefault(true);
    keepEnabled(cmdCancel);

    auto *grid = new QGridLayout(this);
    grid->addWidget(SSFrame1, 0, 0, 1, 2);
    grid->addWidget(fraStyle, 1, 0, 1, 2);
    auto *lineWidthLabel = new QLabel(QStringLiteral("Line &Width:"), this);
    lineWidthLabel->setBuddy(cboLineWidth);
    auto *distanceLabel = new QLabel(QStringLiteral("Te&xt Distance:"), this);
    distanceLabel->setBuddy(cboTextDistance);
    grid->addWidget(lineWidthLabel, 2, 0);
    grid->addWidget(cboLineWidth, 2, 1);
    grid->addWidget(distanceLabel, 3, 0);
    grid->addWidget(cboTextDistance, 3, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 2, 4, 1);

    const std::pair<QCheckBox *, int> bits[] = {
        {chkLeft, wp::FrameLeft},         {chkRight, wp::FrameRight},  {chkTop, wp::FrameTop},
        {chkBottom, wp::FrameBottom},     {chkTab, wp::FrameTabLines}, {chkDouble, wp::FrameDouble},
        {chkConnect, wp::FrameConnected},
    };
    // clicked fires on user clicks and not on setChecked, so Form_Activate filling the boxes marks
    // nothing as changed.
    for (const auto &[box, bit] : bits)
        connect(box, &QCheckBox::clicked, this, [this, bit = bit] { m_changed |= bit; });
    connect(cmdOK, &QPushButton::clicked, this, &frmEditFrames::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmEditFrames::cmdCancel_Click);
}

frmEditFrames *frmEditFrames::instance()
{
    return g_instance;
}

void frmEditFrames::showFor(frmEditor *w)
{
    showInstance(g_instance, w);
}

void frmEditFrames::Form_Activate()
{
    wp::TextControl *c = control();
    if (!c)
        return;
    const int width = c->frameLineWidth(), distance = c->frameDistance();
    // Only the low byte is shown; any bits above it are dropped here.
    const int style = c->frameStyle() & 0xff;
    chkLeft->setChecked(style & wp::FrameLeft);
    chkRight->setChecked(style & wp::FrameRight);
    chkTop->setChecked(style & wp::FrameTop);
    chkBottom->setChecked(style & wp::FrameBottom);
    chkTab->setChecked(style & wp::FrameTabLines);
    chkConnect->setChecked(style & wp::FrameConnected);
    chkDouble->setChecked(style & wp::FrameDouble);
    // Reset after the boxes are set, so OK writes only what is clicked from this reading on.
    m_changed = 0;
    // Read before clear(), so a value the paragraphs do not share can put back the text the box
    // had.
    const QString widthText = cboLineWidth->currentText(), distanceText = cboTextDistance->currentText();
    cboLineWidth->clear();
    cboTextDistance->clear();
    // The lists run from 1 to 12 pt for width and from 0 to 12 pt for distance, the same limits
    // that cmdOK_Click clamps typed values to.
    for (int i = 1; i <= 12; ++i)
        cboLineWidth->addItem(QStringLiteral("%1 pt").arg(i));
    for (int i = 0; i <= 12; ++i)
        cboTextDistance->addItem(QStringLiteral("%1 pt").arg(i));
    // A value the paragraphs do not share (-1) leaves the box as it was.
    cboLineWidth->setEditText(width == wp::kMixedFrameValue ? widthText : pointsText(width));
    cboTextDistance->setEditText(distance == wp::kMixedFrameValue ? distanceText : pointsText(distance));
}

int frmEditFrames::composedStyle() const
{
    int v = 0;
    const std::pair<const QCheckBox *, int> sides[] = {{chkLeft, wp::FrameLeft},
                                                       {chkRight, wp::FrameRight},
                                                       {chkTop, wp::FrameTop},
                                                       {chkBottom, wp::FrameBottom},
                                                       {chkTab, wp::FrameTabLines}};
    // A clicked side goes as its bit when checked and as its bit shifted by kOffShift when
    // unchecked. An unclicked side adds nothing, so the paragraphs keep their own setting for it.
    for (const auto &[box, bit] : sides)
        if (m_changed & bit)
            v |= box->isChecked() ? bit : bit << kOffShift;
    // Connected is added only when clicked and checked; clearing that box adds no bit.
    if ((m_changed & wp::FrameConnected) && chkConnect->isChecked())
        v |= wp::FrameConnected;
    // Unlike the sides, double lines have a separate bit for off: FrameSingle.
    if (m_changed & wp::FrameDouble)
        v |= chkDouble->isChecked() ? wp::FrameDouble : wp::FrameSingle;
    return v;
}

void frmEditFrames::cmdOK_Click()
{
    wp::TextControl *c = control();
    if (!c)
        return;
    // The style is set on every OK, as 0 when nothing was clicked.
    c->setFrameStyle(composedStyle());
    // An empty box writes nothing for that value.
    if (!cboLineWidth->currentText().isEmpty())
        c->setFrameLineWidth(boxTwips(cboLineWidth, 1, 12));
    if (!cboTextDistance->currentText().isEmpty())
        c->setFrameDistance(boxTwips(cboTextDistance, 0, 12));
    close();
}

void frmEditFrames::cmdCancel_Click()
{
    close();
}
