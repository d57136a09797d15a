/*
 * Collects a name and a description for a new plan, or for a copy of the current plan under Save
 * Plan As. It checks them, creates the plan's folders and database row, and then either opens the
 * new plan or copies the current plan into it. instance() builds the single window on first use
 * without showing it; startClean() resets the fields and switches between the two modes before the
 * caller shows it. Names are checked in two places: an event filter swallows refused keys as they
 * are typed and checks the name on Enter, and cmdAccept_Click checks it fully before anything is
 * created. Cancel only hides the window and sets cancelled, while unload() or unloadInstance()
 * destroy it.
 */
#include "frmplanname.h"

#include "core/globals.h"
#include "core/mainshell.h"
#include "core/plancopy.h"
#include "core/planstate.h"
#include "platform/base/clock.h"
#include "platform/db/recordset.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace plans {

namespace {
// The single window; null until instance() builds it, and null again after unload().
QPointer<frmPlanName> g_instance;

// A name is refused only when it equals an entry as a whole: "COM1" is refused, while "COM1x" is
// not.
const QStringList reservedNames = {QStringLiteral("AUX"),   QStringLiteral("CLOCK$"), QStringLiteral("COM1"),
                                   QStringLiteral("COM2"),  QStringLiteral("COM3"),   QStringLiteral("COM4"),
                                   QStringLiteral("CON"),   QStringLiteral("LPT1"),   QStringLiteral("LPT2"),
                                   QStringLiteral("LPT3"),  QStringLiteral("NUL"),    QStringLiteral("PRN"),
                                   QStringLiteral("MASTER")};

// The characters a plan name may not hold (Accept refuses them; "|" is only caught there).
const QString illegalChars = QStringLiteral("><=+?*\"/\\[]:;,.|");
} // namespace

// These are the keys the name box swallows while typing; unlike illegalChars, the set includes the
// apostrophe and leaves out "|".
const QString frmPlanName::badKeyChars = QStringLiteral("*?+=/\\;:\",<>[]'.");

// Creates and lays out the window once; later calls return the same window, hidden or not, so its
// fields keep their state until startClean().
frmPlanName *frmPlanName::instance()
{
    if (!g_instance) {
        g_instance = new frmPlanName(core::mainShell().window());
        g_instance->Form_Load();
    }
    return g_instance;
}

frmPlanName *frmPlanName::loaded()
{
    return g_instance;
}

void frmPlanName::unloadInstance()
{
    if (g_instance)
        g_instance->unload();
}

QString frmPlanName::reservedNamesMessage()
{
    return QStringList{QStringLiteral("That name is reserved; please specify another one."),
                       QString(),
                       QStringLiteral("The following names are reserved by the system:"),
                       QStringLiteral("   AUX     CLOCK$"),
                       QStringLiteral("   COM1    COM2"),
                       QStringLiteral("   COM3    COM4"),
                       QStringLiteral("   CON     LPT1"),
                       QStringLiteral("   LPT2    LPT3"),
                       QStringLiteral("   NUL     PRN"),
                       QStringLiteral("   MASTER")}
        .join(core::crlf);
}

QString frmPlanName::illegalCharactersMessage()
{
    return QStringList{QStringLiteral("The Plan Name you entered contains an illegal character."),
                       QString(),
                       QStringLiteral("The following characters are not allowed in Plan Names:"),
                       QStringLiteral("   *    (asterisk)"),
                       QStringLiteral("   ?    (question mark)"),
                       QStringLiteral("   +    (plus sign)"),
                       QStringLiteral("   =    (equal sign)"),
                       QStringLiteral("   [ ]  (square brackets)"),
                       QStringLiteral("   < >  (angle brackets)"),
                       QStringLiteral("   ;    (semicolon)"),
                       QStringLiteral("   :    (colon)"),
                       QStringLiteral("   /    (slash)"),
                       QStringLiteral("   \\    (backslash)"),
                       QStringLiteral("   ,    (comma)"),
                       QStringLiteral("   .    (period)"),
                       QStringLiteral("   |    (vertical bar)"),
                       QStringLiteral("   \"    (quotation mark)")}
        .join(core::crlf);
}

// The name is checked exactly as given: for emptiness first, then against the reserved names, then
// each character in turn, and an empty result means it passed. Example: "A.B" passes the first two
// tests and fails on "." with the illegal-characters message.
QString frmPlanName::checkPlanName(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("You must specify a Plan Name!");
    if (reservedNames.contains(name, Qt::CaseSensitive))
        return reservedNamesMessage();
    for (const QChar c : name)
        if (illegalChars.contains(c))
            return illegalCharactersMessage();
    return QString();
}

frmPlanName::frmPlanName(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Open A New Plan"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    lblName = new QLabel(QStringLiteral("Enter Business Plan &Name"), this);
    txtName = new QLineEdit(this);
    // The boxes themselves limit the name to 50 characters and the description to 60.
    txtName->setMaxLength(50);
    // The filter sends this box's keys and its focus loss to txtName_KeyPress and
    // txtName_LostFocus.
    txtName->installEventFilter(this);
    lblDesc = new QLabel(QStringLiteral("Enter Business Plan &Description in 60 or fewer characters"), this);
    txtDesc = new QLineEdit(this);
    txtDesc->setMaxLength(60);
    lblName->setBuddy(txtName);
    lblDesc->setBuddy(txtDesc);
    lblBadChars = newBadCharsLabel(this);
    optPlanType[0] = new QRadioButton(QStringLiteral("Plan For A Ne&w Business"), this);
    optPlanType[1] = new QRadioButton(QStringLiteral("Plan For An E&xisting Business"), this);
    // The defaults are a new-business plan that uses the workbook; startClean() restores them for
    // every new use.
    optPlanType[0]->setChecked(true);
    chkLinked = new QCheckBox(QStringLiteral("Use Wor&kbook Instead of Separate Spreadsheets (recommended)."), this);
    chkLinked->setChecked(true);
    // Two paragraphs that wrap to the window: the box shows them whole, without scrolling.
    Text1 = new QLabel(QStringLiteral("(Checked) Spreadsheet Workbook: The spreadsheets in the workbook are integrated "
                                      "(linked).  Input in one spreadsheet enters the same information in related "
                                      "spreadsheets.  This option saves time and makes it easier to develop a "
                                      "financial plan.") +
                           QStringLiteral("\n\n") +
                           QStringLiteral("(Unchecked) Separate spreadsheets: Each of the spreadsheets is a separate "
                                          "file.  They are not linked.  The user customizes each spreadsheet and "
                                          "manually transfers information to any related spreadsheets.  Separate "
                                          "spreadsheets are helpful to those users who wish to develop one or two "
                                          "stand-alone financial statements."),
                       this);
    Text1->setWordWrap(true);
    Text1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Text1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    Text1->setMargin(6);
    Text1->setBackgroundRole(QPalette::Base);
    Text1->setAutoFillBackground(true);
    cmdAccept = new QPushButton(QStringLiteral("&Accept"), this);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdClear = new QPushButton(QStringLiteral("C&lear"), this);
    // Enter in the name box belongs to its own filter; anywhere else it presses the focused
    // button, or Accept.
    cmdAccept->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblName);
    layout->addWidget(txtName);
    layout->addWidget(lblDesc);
    layout->addWidget(txtDesc);
    layout->addWidget(lblBadChars);
    layout->addWidget(optPlanType[0]);
    layout->addWidget(optPlanType[1]);
    layout->addWidget(chkLinked);
    layout->addWidget(Text1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAccept);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdClear);
    layout->addLayout(buttons);

    connect(cmdAccept, &QPushButton::clicked, this, &frmPlanName::cmdAccept_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPlanName::cmdCancel_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmPlanName::cmdClear_Click);
}

// Empties both boxes, hides the warning label and restores the defaults, then sets the title and
// the name label for the mode.
void frmPlanName::startClean(bool copying)
{
    txtName->clear();
    txtDesc->clear();
    lblBadChars->hide();
    optPlanType[0]->setChecked(true);
    chkLinked->setChecked(true);
    // A copy is the same kind of plan as the plan it copies: the choices of a new plan do not apply.
    setWindowTitle(copying ? QStringLiteral("Save Plan As") : QStringLiteral("Open A New Plan"));
    lblName->setText(copying ? QStringLiteral("Enter the &Name of the New Copy of the Current Plan")
                             : QStringLiteral("Enter Business Plan &Name"));
    // In copy mode the plan-type choices, the workbook box and its explanation are hidden;
    // adjustSize() then shrinks the window to what remains.
    for (QWidget *w : {static_cast<QWidget *>(optPlanType[0]), static_cast<QWidget *>(optPlanType[1]),
                       static_cast<QWidget *>(chkLinked), static_cast<QWidget *>(Text1)})
        w->setVisible(!copying);
    adjustSize();
    txtName->setFocus();
}

// Only sizes and centres the window; the fields are set by startClean().
void frmPlanName::Form_Load()
{
    adjustSize();
    rt::centerForm(this);
}

// Builds a dark red label that lists badKeyChars and stays hidden until a refused key shows it.
QLabel *frmPlanName::newBadCharsLabel(QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("Illegal Plan Characters: ") + badKeyChars, parent);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor(192, 0, 0));
    label->setPalette(pal);
    label->hide();
    return label;
}

void frmPlanName::refuseBadKey(int &KeyAscii, QLabel *label)
{
    // The range check keeps QChar from being built from a value outside 16 bits; zero means there
    // is no key.
    if (KeyAscii > 0 && KeyAscii < 0x10000 && badKeyChars.contains(QChar(KeyAscii))) {
        KeyAscii = 0;
        QApplication::beep();
        label->setVisible(true);
    }
    // An accepted key leaves the label as it is: the user reads it while typing on, and it goes
    // when the name box loses the focus or is cleared.
}

bool frmPlanName::routeNameBoxEvent(QEvent *event, const std::function<void(int &)> &keyPress,
                                    const std::function<void()> &lostFocus)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // ascii stays 0 for keys without text, such as the arrows, which pass through unfiltered.
        int ascii = 0;
        // Return and Enter map to 13 whatever text they carry; other keys use the first character
        // of their text.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            ascii = 13;
        else if (!key->text().isEmpty())
            ascii = key->text().at(0).unicode();
        if (ascii != 0) {
            keyPress(ascii);
            // The handler swallows a key by setting it to 0, and only then is the event consumed
            // so that the line edit never sees it.
            if (ascii == 0)
                return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Focus loss is reported, but the event still passes on, so the line edit handles it as
        // usual.
        lostFocus();
    }
    return false;
}

bool frmPlanName::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtName && routeNameBoxEvent(
                                  event, [this](int &k) { txtName_KeyPress(k); }, [this] { txtName_LostFocus(); }))
        return true;
    return QDialog::eventFilter(watched, event);
}

void frmPlanName::txtName_KeyPress(int &KeyAscii)
{
    if (KeyAscii == 13) {
        // Enter is always swallowed here; a bad name shows its message and the focus stays in the
        // box.
        const QString message = checkPlanName(txtName->text());
        KeyAscii = 0;
        if (!message.isEmpty()) {
            rt::msgBox(message);
            return;
        }
        lblBadChars->setVisible(true);
        // The focus moves on as a Tab would; leaving the name box hides the label again.
        focusNextChild();
        return;
    }
    refuseBadKey(KeyAscii, lblBadChars);
}

void frmPlanName::txtName_LostFocus()
{
    lblBadChars->setVisible(false);
}

bool frmPlanName::nameInUse(const QString &name) const
{
    // The database compares plan names without regard to case, so a name that differs from an
    // existing plan's folder only in case would share that plan's rows.
    const QString userDir = core::dirs.planRoot + core::session.currentUser + QLatin1Char('/');
    // Every kind of entry counts, files and hidden ones included, and the comparison ignores case,
    // so "Bakery" is taken when "bakery" exists.
    const auto entries = QDir(userDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void frmPlanName::showNameInUse()
{
    txtName->setFocus();
    // The whole name is selected so the next key replaces it.
    txtName->setSelection(0, int(txtName->text().size()));
    rt::msgBox(QStringLiteral("That name is being used by another plan; please specify another one."));
}

void frmPlanName::cmdAccept_Click()
{
    // Reset on every Accept press, including one that is then refused.
    cancelled = false;
    // Example: two blanks pass the first check and trim to "", and the second check then gives
    // "You must specify a Plan Name!". From here on the trimmed name is the one used.
    QString message = checkPlanName(txtName->text());
    const QString name = txtName->text().trimmed();
    // Blanks only trim to nothing; control characters cannot be part of a folder name.
    if (message.isEmpty() && name.isEmpty())
        message = checkPlanName(name);
    if (message.isEmpty() && !core::isSafeFolderName(name))
        message = illegalCharactersMessage();
    if (!message.isEmpty()) {
        rt::msgBox(message);
        return;
    }

    // Save As needs a plan to copy; without one the new plan is simply opened.
    const bool saveAs = core::commands.planMode == core::PlanMode::SavePlanAs && !core::session.planDir.isEmpty();
    const QString userDir = core::dirs.planRoot + core::session.currentUser + QLatin1Char('/');
    // Example: user U and name Bakery give planRoot + "U/Bakery/" and backupRoot + "U/Bakery/".
    const QString newDir = userDir + name + QLatin1Char('/');
    const QString backupDir =
        core::dirs.backupRoot + core::session.currentUser + QLatin1Char('/') + name + QLatin1Char('/');

    if (nameInUse(name)) {
        // For a new plan, the session's plan and folder are cleared before the message; Save As
        // keeps the current plan.
        if (!saveAs) {
            core::session.currentPlan.clear();
            core::session.planDir.clear();
        }
        showNameInUse();
        return;
    }
    // A folder of that name that another copy of the program is working on is not copied over.
    if (const QString inUse = core::filesInUseBy(newDir); saveAs && !inUse.isEmpty()) {
        rt::msgBox(QStringLiteral("The plan cannot be saved as ") + name + QStringLiteral(": ") + inUse,
                   rt::vbExclamation, QStringLiteral("Save Plan As"));
        return;
    }

    // Noted before any folder is made, so undoFolders removes the backup folder only if this call
    // created it.
    const bool backupExisted = QFileInfo(backupDir).isDir();
    // QDir::rmdir removes only empty folders, so folders that already held something stay;
    // removing archive first lets the plan folder become empty.
    auto undoFolders = [&] {
        QDir(newDir).rmdir(QStringLiteral("archive"));
        QDir(userDir).rmdir(name);
        if (!backupExisted)
            QDir(core::dirs.backupRoot + core::session.currentUser).rmdir(name);
    };
    // The plan folder is made together with its archive subfolder in one mkpath; if either mkpath
    // fails, whatever was made is undone.
    if (!QDir().mkpath(newDir + QStringLiteral("archive")) || !QDir().mkpath(backupDir)) {
        undoFolders();
        rt::msgBox(QStringLiteral("The folders for Business Plan ") + name + QStringLiteral(" could not be created."),
                   rt::vbExclamation);
        return;
    }

    bool newBiz = optPlanType[0]->isChecked();
    bool linked = chkLinked->isChecked();
    // A copy is the same kind of plan as the plan it copies: its files are that plan's.
    if (saveAs) {
        newBiz = core::session.planNewBiz;
        linked = core::session.planLinked;
    }
    try {
        auto rs =
            db::Recordset::select(core::database(), QStringLiteral("plan"),
                                  QStringLiteral("username_tx = ? and plan_tx = ?"), {core::session.currentUser, name});
        // With no row, a new one takes the form's description, plan type and workbook choice.
        if (rs.isEmpty()) {
            rs.addNew();
            rs.setField(QStringLiteral("username_tx"), core::session.currentUser);
            rs.setField(QStringLiteral("plan_tx"), name);
            rs.setField(QStringLiteral("create_dt"), rt::now());
            rs.setField(QStringLiteral("desc_tx"), txtDesc->text());
            rs.setField(QStringLiteral("newbiz"), newBiz);
            rs.setField(QStringLiteral("linked"), linked);
        } else {
            // A row that outlived its folder keeps the plan's kind and workbook choice, unless
            // the plan copied into it brings its own.
            rs.moveFirst();
            rs.edit();
            rs.setField(QStringLiteral("create_dt"), rt::now());
            rs.setField(QStringLiteral("desc_tx"), txtDesc->text());
            if (saveAs) {
                rs.setField(QStringLiteral("newbiz"), newBiz);
                rs.setField(QStringLiteral("linked"), linked);
            }
            // The values are read back from the row, so the stored kind and workbook choice, not
            // the form's, reach the session below.
            newBiz = rs.field(QStringLiteral("newbiz")).toBool();
            linked = rs.field(QStringLiteral("linked")).toBool();
        }
        rs.update();
    } catch (const db::Error &e) {
        // Any database error undoes the folders made above and leaves the window open for another
        // try.
        undoFolders();
        rt::reportError(e.number(), e.description(), QStringLiteral("cmdAccept_Click"));
        return;
    }

    // The window is scheduled for deletion first; the steps below read only locals and session
    // globals.
    unload();
    if (saveAs) {
        // The plan that was current stays current: its folder, its windows and the caption are
        // still the ones in use, so the plan globals keep describing it.
        core::savePlanAs(newDir);
    } else {
        // The new plan becomes current: its name, kind, workbook choice and folder are set before
        // it is opened from planDir.
        core::session.currentPlan = name;
        core::session.planNewBiz = newBiz;
        core::session.planLinked = linked;
        core::session.planDir = newDir;
        core::openPlan(core::session.planDir);
    }
}

// The window is only hidden, not destroyed, so the caller can still read cancelled, and the next
// instance() returns the same window.
void frmPlanName::cmdCancel_Click()
{
    cancelled = true;
    hide();
}

void frmPlanName::reject()
{
    // The close box and Escape count as Cancel.
    cmdCancel_Click();
}

// Clears the text but keeps the plan type and workbook choices.
void frmPlanName::cmdClear_Click()
{
    lblBadChars->hide();
    txtName->clear();
    txtDesc->clear();
    txtName->setFocus();
}

// The shared pointer is cleared only when it still refers to this window; the window is then
// hidden and deleted once control returns to the event loop.
void frmPlanName::unload()
{
    if (g_instance == this)
        g_instance = nullptr;
    hide();
    deleteLater();
}

} // namespace plans
