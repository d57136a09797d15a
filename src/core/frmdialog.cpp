#include "frmdialog.h"

#include "platform/runtime/dialogs.h"
#include "platform/runtime/profile.h"
#include "platform/runtime/settings.h"
#include "settingskeys.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace core {

namespace {
QPointer<frmDialog> g_instance;

// Design units are twips; 15 twips to the pixel at the usual screen resolution.
int px(int twips)
{
    return twips / 15;
}
} // namespace

frmDialog *frmDialog::instance()
{
    if (!g_instance)
        g_instance = new frmDialog;
    return g_instance;
}

void frmDialog::unloadInstance()
{
    delete g_instance.data();
}

frmDialog::frmDialog(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The design's area for the message, 4830 twips wide; the window grows to the message's
    // height, so a long notice is never cut off.
    Image1 = new QLabel(this);
    Image1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1 = new QLabel(this);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The message is in the application's font; its area widens with a larger font, so that a
    // line holds as many words at any size.
    const QFontMetrics metrics = Label1->fontMetrics();
    Label1->setFixedWidth(qMax(px(4830), metrics.averageCharWidth() * 56));
    Label1->setMinimumHeight(qMax(px(1200), metrics.lineSpacing() * 4));
    chkDontShow = new QCheckBox(QStringLiteral("&Don't show this again"), this);
    // The rule runs across the whole window, between the message and the buttons.
    Frame1 = new QFrame(this);
    Frame1->setFrameShape(QFrame::HLine);
    Frame1->setFrameShadow(QFrame::Sunken);
    // Enter answers with the first button, or with the button that has the focus.
    cmdOK = new QPushButton(QStringLiteral("Yes"), this);
    cmdOK->setAutoDefault(true);
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("No"), this);
    cmdCancel->setAutoDefault(true);
    for (QPushButton *b : {cmdOK, cmdCancel})
        b->setMinimumWidth(px(990));

    const int margin = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    auto *message = new QHBoxLayout;
    message->setContentsMargins(margin, margin, margin, 0);
    message->setSpacing(margin);
    message->addWidget(Image1, 0, Qt::AlignTop);
    message->addWidget(Label1, 1);
    auto *tick = new QHBoxLayout;
    tick->setContentsMargins(margin, margin, margin, margin / 2);
    tick->addWidget(chkDontShow);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(margin, margin / 2 + 2, margin, margin);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(message);
    layout->addLayout(tick);
    layout->addWidget(Frame1);
    layout->addLayout(buttons);

    setTabOrder(chkDontShow, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    connect(cmdOK, &QPushButton::clicked, this, &frmDialog::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmDialog::cmdCancel_Click);
}

void frmDialog::popup(const QString &Title, const QString &Caption, bool isYesNo, const QString &YesLabel,
                      const QString &NoLabel, const QString &DontShowSetting, const QString &)
{
    chkDontShow->setVisible(!DontShowSetting.isEmpty());
    chkDontShow->setChecked(false);
    if (!DontShowSetting.isEmpty()) {
        // Only an explicit "false" (or 0) silences; anything unreadable shows the notice.
        const auto show = rt::toBool(rt::getSetting(userSettings::application, userSettings::dialogSection,
                                                    DontShowSetting, QStringLiteral("True")));
        if (show.has_value() && !*show) {
            cancelled = false;
            hide();
            return;
        }
    }
    Label1->setText(Caption);
    setWindowTitle(Title);
    // The buttons carry access keys of their own, apart from the check box's D.
    QString used = QStringLiteral("d");
    const auto withKey = [&used](const QString &label) {
        if (label.contains(QLatin1Char('&')))
            return label;
        for (qsizetype i = 0; i < label.size(); ++i) {
            const QChar c = label.at(i).toLower();
            if (c.isLetterOrNumber() && !used.contains(c)) {
                used += c;
                return label.left(i) + QLatin1Char('&') + label.mid(i);
            }
        }
        return label;
    };
    cmdOK->setText(withKey(YesLabel));
    cmdCancel->setText(withKey(NoLabel));
    cmdCancel->setVisible(isYesNo);
    // The first button is the default and starts with the focus, each time the notice shows.
    cmdOK->setDefault(true);
    cmdOK->setFocus(Qt::OtherFocusReason);
    // As the system's message boxes: a question asks, a notice informs.
    const int icon = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    Image1->setPixmap(
        style()
            ->standardIcon(isYesNo ? QStyle::SP_MessageBoxQuestion : QStyle::SP_MessageBoxInformation, nullptr, this)
            .pixmap(icon, icon));
    cancelled = true; // the close box, unless a button says otherwise
    rt::execModal(this);
    if (!cancelled && !DontShowSetting.isEmpty() && chkDontShow->isChecked())
        rt::saveSetting(userSettings::application, userSettings::dialogSection, DontShowSetting,
                        QStringLiteral("False"));
}

void frmDialog::cmdOK_Click()
{
    cancelled = false;
    done(QDialog::Accepted);
}

void frmDialog::cmdCancel_Click()
{
    cancelled = true;
    done(QDialog::Rejected);
}

void frmDialog::closeEvent(QCloseEvent *event)
{
    // The close box answers like the second button and only hides the window.
    event->ignore();
    cmdCancel_Click();
}

void frmDialog::reject()
{
    cmdCancel_Click();
}

bool popupNotice(const QString &title, const QString &caption, bool isYesNo, const QString &yesLabel,
                 const QString &noLabel, const QString &dontShowSetting)
{
    frmDialog *d = frmDialog::instance();
    d->popup(title, caption, isYesNo, yesLabel, noLabel, dontShowSetting);
    return d->cancelled;
}

} // namespace core
