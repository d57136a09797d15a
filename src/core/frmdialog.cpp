#include "frmdialog.h"

#include "platform/runtime/dialogs.h"
#include "platform/runtime/profile.h"
#include "platform/runtime/settings.h"
#include "settingskeys.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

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
    setFixedSize(px(5055), px(3780));
    Label1 = new QLabel(this);
    Label1->setGeometry(px(105), px(75), px(4830), px(2625));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont f = Label1->font();
    f.setPointSizeF(9.75);
    f.setBold(false);
    Label1->setFont(f);
    chkDontShow = new QCheckBox(QStringLiteral("Don't show this again"), this);
    chkDontShow->setGeometry(px(180), px(2865), px(2505) + 40, px(225) + 4);
    Frame1 = new QFrame(this);
    Frame1->setFrameShape(QFrame::HLine);
    Frame1->setGeometry(px(-675), px(3090), px(5955), px(120));
    cmdOK = new QPushButton(QStringLiteral("Yes"), this);
    cmdOK->setGeometry(px(1545), px(3360), px(990), px(345));
    cmdOK->setAutoDefault(false);
    cmdCancel = new QPushButton(QStringLiteral("No"), this);
    cmdCancel->setGeometry(px(2595), px(3360), px(990), px(345));
    cmdCancel->setAutoDefault(false);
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
    cmdOK->setText(YesLabel);
    cmdCancel->setText(NoLabel);
    cmdCancel->setVisible(isYesNo);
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
