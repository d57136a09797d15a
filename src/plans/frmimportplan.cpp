/*
 * Asks whether an imported plan should overwrite the open plan or become a new plan under a typed
 * name. The answer is reported through the cancelled flag and the state of the widgets. OK and
 * Cancel only hide the dialog, so the radio buttons and the name box still hold the answer after
 * it closes. Key presses and focus loss in the name box are routed through the event filter to the
 * shared helpers of frmPlanName, which refuse bad characters and show lblBadChars.
 */
#include "frmimportplan.h"

#include "frmplanname.h"

#include "core/plancopy.h"
#include "platform/runtime/prompts.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace plans {

frmImportPlan::frmImportPlan(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImportPlan"));
    setWindowTitle(QStringLiteral("Import Plan Options"));

    Label1 = new QLabel(QStringLiteral("You can either import the plan by replacing the currently open plan, or you "
                                       "can create a new plan using the imported files.  If you overwrite the "
                                       "current plan, all files will be completely replaced by the files in the "
                                       "import.  Any files NOT in the import, that DO exist in the current plan "
                                       "will be lost."),
                        this);
    Label1->setWordWrap(true);
    optImport[0] = new QRadioButton(QStringLiteral("O&verwrite Current Plan"), this);
    optImport[1] = new QRadioButton(QStringLiteral("&Import As A New Plan"), this);
    optImport[0]->setObjectName(QStringLiteral("optImport0"));
    optImport[1]->setObjectName(QStringLiteral("optImport1"));
    // Overwrite is the default, which is why the name box starts disabled.
    optImport[0]->setChecked(true);
    txtPlanName = new QLineEdit(this);
    txtPlanName->setObjectName(QStringLiteral("txtPlanName"));
    txtPlanName->setEnabled(false);
    lblBadChars = frmPlanName::newBadCharsLabel(this);
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Enter presses OK, or the button that has the focus.
    cmdOK->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addSpacing(12);
    buttons->addWidget(cmdCancel);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addSpacing(6);
    layout->addWidget(optImport[0]);
    layout->addWidget(optImport[1]);
    layout->addSpacing(6);
    layout->addWidget(txtPlanName);
    layout->addWidget(lblBadChars);
    layout->addStretch(1);
    layout->addLayout(buttons);
    // Room for the label's five lines at about the dialog's own proportions.
    Label1->setMinimumWidth(300);
    setMinimumWidth(340);
    // The label of refused characters shows and hides without moving the buttons.
    QSizePolicy keep = lblBadChars->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    lblBadChars->setSizePolicy(keep);
    resize(360, 330);

    setTabOrder(optImport[0], optImport[1]);
    setTabOrder(optImport[1], txtPlanName);
    setTabOrder(txtPlanName, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    connect(optImport[0], &QRadioButton::clicked, this, [this] { optImport_Click(0); });
    connect(optImport[1], &QRadioButton::clicked, this, [this] { optImport_Click(1); });
    connect(txtPlanName, &QLineEdit::textChanged, this, &frmImportPlan::txtPlanName_Change);
    connect(cmdOK, &QPushButton::clicked, this, &frmImportPlan::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmImportPlan::cmdCancel_Click);
    txtPlanName->installEventFilter(this);
    // Form_Load runs from the constructor, so cancelled starts out false.
    Form_Load();
}

void frmImportPlan::Form_Load()
{
    cancelled = false;
}

// The checks run in order and the first problem wins: the general name check, then folder-safe
// characters with no leading or trailing spaces, then the reserved name MASTER in any case. For
// example, a name with a leading space that passes checkPlanName fails the trim test, and "master"
// fails the reserved-name test. On a refusal the dialog stays open with the name selected for
// retyping.
void frmImportPlan::cmdOK_Click()
{
    // A new plan's name must be able to become its folder; an empty one ends the import.
    if (optImport[1]->isChecked() && !txtPlanName->text().isEmpty()) {
        const QString name = txtPlanName->text();
        QString message = frmPlanName::checkPlanName(name);
        if (message.isEmpty() && (!core::isSafeFolderName(name) || name.trimmed() != name))
            message = frmPlanName::illegalCharactersMessage();
        if (message.isEmpty() && name.compare(QLatin1String("MASTER"), Qt::CaseInsensitive) == 0)
            message = frmPlanName::reservedNamesMessage();
        if (!message.isEmpty()) {
            rt::msgBox(message);
            txtPlanName->setFocus();
            txtPlanName->selectAll();
            return;
        }
    }
    // Overwrite, or a new plan with an empty name, leaves cancelled false and just hides the
    // dialog.
    cancelled = false;
    hide();
}

void frmImportPlan::cmdCancel_Click()
{
    cancelled = true;
    hide();
}

void frmImportPlan::reject()
{
    cmdCancel_Click();
}

// Closing from the close box counts as a cancel.
void frmImportPlan::closeEvent(QCloseEvent *event)
{
    cancelled = true;
    QDialog::closeEvent(event);
}

// Index is not used; the state is read from the buttons themselves. With the new-plan option
// chosen, OK is enabled only when a name is typed.
void frmImportPlan::optImport_Click(int Index)
{
    Q_UNUSED(Index);
    if (optImport[1]->isChecked()) {
        txtPlanName->setEnabled(true);
        cmdOK->setEnabled(!txtPlanName->text().isEmpty());
    } else {
        txtPlanName->setEnabled(false);
        cmdOK->setEnabled(true);
    }
}

// This only ever enables OK; clearing the box does not disable it again, so cmdOK_Click can still
// be reached with an empty name, and its own test handles that case.
void frmImportPlan::txtPlanName_Change()
{
    if (!txtPlanName->text().isEmpty())
        cmdOK->setEnabled(true);
}

// KeyAscii 13 (carriage return) is handled as Enter and set to 0. The name then goes through
// checkPlanName only, without the folder-safety and reserved-name tests that OK adds, and the
// focus moves on only when it passes. Every other key goes to refuseBadKey, which may show
// lblBadChars.
void frmImportPlan::txtPlanName_KeyPress(int &KeyAscii)
{
    if (KeyAscii == 13) {
        KeyAscii = 0;
        const QString message = frmPlanName::checkPlanName(txtPlanName->text());
        if (!message.isEmpty()) {
            rt::msgBox(message);
            return;
        }
        focusNextChild();
        return;
    }
    frmPlanName::refuseBadKey(KeyAscii, lblBadChars);
}

// Leaving the box hides the bad-character notice; its space in the layout is kept, as set in the
// constructor.
void frmImportPlan::txtPlanName_LostFocus()
{
    lblBadChars->setVisible(false);
}

// Events on the name box go to routeNameBoxEvent together with the key-press and focus-loss
// handlers; when it reports the event as handled, the filter stops it there.
bool frmImportPlan::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtPlanName &&
        frmPlanName::routeNameBoxEvent(
            event, [this](int &k) { txtPlanName_KeyPress(k); }, [this] { txtPlanName_LostFocus(); }))
        return true;
    return QDialog::eventFilter(watched, event);
}

} // namespace plans
