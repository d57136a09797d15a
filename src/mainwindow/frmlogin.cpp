/*
 * Handles the login dialog's two jobs: checking a typed name and password against the user table,
 * and creating a new user with their plan and backup folders. Log In looks the name up, checks the
 * password with verifyPassword and, on a match, stores the name as the database holds it. New User
 * works in two presses: the first shows the reenter box, the second compares the passwords,
 * inserts the hashed password, makes the folders and deletes the row again if a folder fails. Both
 * successes set the session user and master folder, run afterLogin, set the caption and leave
 * through unloadMe. Only unloadMe lets a close through, and Cancel with nobody logged in ends the
 * program.
 */
#include "frmlogin.h"

#include "frmmain.h"
#include "passwordhash.h"

#include "core/globals.h"
#include "core/mainshell.h"
#include "core/plancopy.h"
#include "core/planstate.h"
#include "core/recent.h"
#include "platform/db/recordset.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/prompts.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <iterator>

namespace mainwindow {

namespace {
// Draws the key shown in Picture1 on a transparent 64 by 64 pixmap: a gold ring with a white hole,
// a shaft to the right and two teeth below it.
QPixmap keyPicture()
{
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 90, 20), 2));
    p.setBrush(QColor(236, 178, 40));
    p.drawEllipse(QPointF(20, 22), 14, 14);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(20, 22), 5, 5);
    p.setBrush(QColor(236, 178, 40));
    p.drawRect(QRectF(30, 19, 28, 6));
    p.drawRect(QRectF(46, 25, 5, 9));
    p.drawRect(QRectF(54, 25, 4, 7));
    return pm;
}

// True when the select returns any row. Used before adding a user and again after the insert, to
// check that the row was kept.
bool userExists(const QString &user)
{
    // Names compare without regard to case.
    auto rs =
        db::Recordset::select(core::database(), QStringLiteral("user"), QStringLiteral("username_tx = ?"), {user});
    return !rs.isEmpty();
}

// Makes root plus relative with any missing parents. cleanPath folds "..", so with root "/p/" the
// relative "../x" gives "/x", which fails the prefix test, and nothing is made. An empty relative
// gives "/p", which also fails, because the prefix keeps its slash. The root must end in a slash,
// since it is joined to relative directly.
bool mkdirUnder(const QString &root, const QString &relative)
{
    const QString target = QDir::cleanPath(root + relative);
    // The folder must stay inside its root, whatever the name holds.
    if (!target.startsWith(QDir::cleanPath(root) + QLatin1Char('/')))
        return false;
    return QDir().mkpath(target);
}

// Makes a new user's folders, letting the message loop run after the first two as the program
// always has. Returns the first folder that could not be made, or an empty string.
QString makeUserFolders(const QString &user)
{
    // Each root is held by reference to the global folder setting, so the table always uses its
    // current value. On a failure, the folders made before it are left in place.
    const struct {
        const QString &root;
        QString relative;
    } folders[] = {
        {core::dirs.planRoot, user},
        {core::dirs.backupRoot, user},
        {core::dirs.planRoot, user + QStringLiteral("/MASTER")},
        {core::dirs.backupRoot, user + QStringLiteral("/MASTER")},
        {core::dirs.planRoot, user + QStringLiteral("/ZIPPED")},
    };
    // Stops at the first folder that cannot be made, so the message names that one. Each later
    // folder is left unmade.
    for (int i = 0; i < int(std::size(folders)); ++i) {
        if (!mkdirUnder(folders[i].root, folders[i].relative))
            return folders[i].root + folders[i].relative;
        if (i < 2)
            QCoreApplication::processEvents();
    }
    return QString();
}

// Undoes the insert when the user's folders cannot be made, so the same name can be tried again. A
// database error here is swallowed, because the caller reports the folder failure instead.
void removeUser(const QString &user)
{
    try {
        core::database().exec(QStringLiteral("delete from \"user\" where username_tx = ?"), {user});
    } catch (const db::Error &) {
        // Nothing more can be done: the failure is being reported already.
    }
}
} // namespace

// Builds the form in code. The reenter row starts hidden and empty, and cmdNewUser_Click reads
// that state to tell its first press from its second.
frmLogin::frmLogin(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Please Log In"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    Picture1 = new QLabel(this);
    Picture1->setPixmap(keyPicture());
    Frame1 = new QGroupBox(this);
    lblUserName = new QLabel(QStringLiteral("&User Name"), Frame1);
    txtUserName = new QLineEdit(Frame1);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    txtUserName->setMaxLength(50);
    lblPassword = new QLabel(QStringLiteral("&Password"), Frame1);
    txtPassword = new QLineEdit(Frame1);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setMaxLength(50);
    txtPassword->setEchoMode(QLineEdit::Password);
    lblReenter = new QLabel(QStringLiteral("&Reenter Password"), Frame1);
    txtReenter = new QLineEdit(Frame1);
    txtReenter->setObjectName(QStringLiteral("txtReenter"));
    txtReenter->setMaxLength(50);
    txtReenter->setEchoMode(QLineEdit::Password);
    // Room for a name of about twenty letters in the dialog's font, whatever its size.
    for (QLineEdit *box : {txtUserName, txtPassword, txtReenter})
        box->setMinimumWidth(box->fontMetrics().averageCharWidth() * 20 + 12);
    lblUserName->setBuddy(txtUserName);
    lblPassword->setBuddy(txtPassword);
    lblReenter->setBuddy(txtReenter);
    auto *grid = new QGridLayout(Frame1);
    grid->addWidget(lblUserName, 0, 0);
    grid->addWidget(txtUserName, 0, 1);
    grid->addWidget(lblPassword, 1, 0);
    grid->addWidget(txtPassword, 1, 1);
    grid->addWidget(lblReenter, 2, 0);
    grid->addWidget(txtReenter, 2, 1);
    cmdLogin = new QPushButton(QStringLiteral("&Log In"), this);
    cmdLogin->setObjectName(QStringLiteral("cmdLogin"));
    cmdLogin->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdNewUser = new QPushButton(QStringLiteral("&New User"), this);
    cmdNewUser->setObjectName(QStringLiteral("cmdNewUser"));
    cmdCancel->setAutoDefault(false);
    cmdNewUser->setAutoDefault(false);
    auto *top = new QHBoxLayout;
    top->addWidget(Picture1, 0, Qt::AlignTop);
    top->addWidget(Frame1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdLogin);
    buttons->addWidget(cmdNewUser);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    setTabOrder(txtUserName, txtPassword);
    setTabOrder(txtPassword, txtReenter);
    // The buttons in the order they stand.
    setTabOrder(txtReenter, cmdLogin);
    setTabOrder(cmdLogin, cmdNewUser);
    setTabOrder(cmdNewUser, cmdCancel);
    txtUserName->installEventFilter(this);
    connect(cmdLogin, &QPushButton::clicked, this, &frmLogin::cmdLogIn_Click);
    connect(cmdNewUser, &QPushButton::clicked, this, &frmLogin::cmdNewUser_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);
    // Keeps the dialog above the main window while it is open.
    Timer1 = new QTimer(this);
    // Runs for the dialog's whole life until unloadMe stops it, raising the dialog every 600 ms
    // while it shows.
    Timer1->setInterval(600);
    connect(Timer1, &QTimer::timeout, this, [this] {
        if (isVisible())
            raise();
    });
    Timer1->start();
    // Form_Load
    lblReenter->hide();
    txtReenter->hide();
    // The reenter box must start empty: cmdNewUser_Click treats an empty box as its first step.
    txtReenter->clear();
    // As wide as the layout asks, never narrower than the dialog has always been.
    resize(qMax(380, sizeHint().width()), sizeHint().height());
}

// With m_modeless false, unloadMe ends this run with done(Accepted) rather than close().
void frmLogin::showModal()
{
    m_modeless = false;
    raise();
    rt::execModal(this);
}

void frmLogin::showModeless()
{
    m_modeless = true;
    // The modeless dialog deletes itself when unloadMe closes it, so a caller must not keep the
    // pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    show();
    raise();
    activateWindow();
}

bool frmLogin::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the name box moves on to the password and goes no further.
    if (watched == txtUserName && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            txtPassword->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Sets m_unloading before closing, so that closeEvent and reject let the close through instead of
// ignoring it or asking to cancel. Stopping the timer keeps it from raising a dialog that is going
// away.
void frmLogin::unloadMe()
{
    m_unloading = true;
    Timer1->stop();
    if (m_modeless)
        close();
    else
        done(QDialog::Accepted);
}

// A close the user starts is dropped, so the dialog can only be left by Log In, New User or
// Cancel.
void frmLogin::closeEvent(QCloseEvent *event)
{
    // The close box does nothing; closes by code go through.
    if (!m_unloading && event->spontaneous()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Outside unloadMe, Esc runs the Cancel logic, which may end the program when nobody is logged in.
void frmLogin::reject()
{
    // Esc is the Cancel button.
    if (m_unloading) {
        QDialog::reject();
        return;
    }
    cmdCancel_Click();
}

// Expects core::session.currentUser to be set already; both callers set it first. A database error
// is not caught here but goes back to the caller, which reports it and still finishes the login.
void frmLogin::afterLogin()
{
    core::mnu(QStringLiteral("mnuFileNew"))->setEnabled(true);
    core::closePlan(core::CloseMode::ForLogin);
    core::loadRecentPlansMenu();
    core::loginMenus();
}

void frmLogin::cmdLogIn_Click()
{
    // Both fields are trimmed, so spaces around the name or password are ignored. An empty name
    // never matches, even when the table holds such a row.
    const QString user = txtUserName->text().trimmed();
    const QString password = txtPassword->text().trimmed();
    bool match = false;
    QString stored;
    try {
        auto rs =
            db::Recordset::select(core::database(), QStringLiteral("user"), QStringLiteral("username_tx = ?"), {user});
        match = !user.isEmpty() && !rs.isEmpty() && verifyPassword(password, rs.text(QStringLiteral("password_tx")));
        // The user's rows and folders go by the name as it was created, whatever case was typed.
        if (match)
            stored = rs.text(QStringLiteral("username_tx"));
    } catch (const db::Error &e) {
        rt::reportError(e.number(), e.description(), QStringLiteral("cmdLogIn_Click"));
        return;
    }
    // On a wrong name or password, Yes moves on to New User with the same fields. With the reenter
    // box hidden and both fields filled, that is its first step.
    if (!match) {
        const int answer = rt::msgBox(QStringLiteral("Incorrect User Name/Password.") + core::crlf + core::crlf +
                                          QStringLiteral("Do you wish to create a new user?"),
                                      rt::vbYesNo | rt::vbExclamation | rt::vbDefaultButton2);
        if (answer == rt::vbYes)
            cmdNewUser_Click();
        return;
    }
    // The stored name is checked again because it becomes folder paths; a name that fails
    // isSafeUserName cannot log in at all.
    if (!core::isSafeUserName(stored)) {
        rt::msgBox(QStringLiteral("The user name ") + stored +
                   QStringLiteral(" cannot be used: it is not a valid folder name.  Please create a new user."));
        return;
    }
    hide();
    // The name is set before afterLogin and before masterPlanDir is built from it.
    core::session.currentUser = stored;
    try {
        afterLogin();
    } catch (const db::Error &e) {
        rt::reportError(e.number(), e.description(), QStringLiteral("cmdLogIn_Click"));
    }
    // Built the same way as the folders made for a new user: planRoot "/p/" and user "Ann" give
    // "/p/Ann/MASTER/".
    core::dirs.masterPlanDir = core::dirs.planRoot + core::session.currentUser + QStringLiteral("/MASTER/");
    core::mainShell().setCaption(userCaption());
    unloadMe();
}

// For user "Ann" this gives "Quorvin - User: Ann".
QString frmLogin::userCaption()
{
    return QStringLiteral("Quorvin") + QStringLiteral(" - User: ") + core::session.currentUser;
}

// Disables Log In and makes New User the default button, so Enter in any box adds the user.
void frmLogin::showNewUserForm()
{
    lblReenter->show();
    txtReenter->show();
    cmdLogin->setEnabled(false);
    // Enter now adds the user.
    cmdLogin->setDefault(false);
    cmdNewUser->setDefault(true);
}

void frmLogin::cmdNewUser_Click()
{
    const QString user = txtUserName->text().trimmed();
    const QString password = txtPassword->text().trimmed();
    const QString reentered = txtReenter->text().trimmed();
    // Asked with nothing filled in, the button shows the new user's form and waits for it.
    if (!txtReenter->isVisibleTo(this) && user.isEmpty() && password.isEmpty()) {
        showNewUserForm();
        txtUserName->setFocus();
        return;
    }
    try {
        // The name becomes folder names: it must be one safe folder name.
        if (!core::isSafeFolderName(user)) {
            rt::msgBox(QStringLiteral("A user name cannot be empty, \".\" or \"..\", or contain / or \\.  Please pick "
                                      "another name."));
            txtUserName->setFocus();
            return;
        }
        if (!core::isSafeUserName(user)) {
            rt::msgBox(QStringLiteral("A user cannot be named MASTER: that is the master plan's folder.  Please pick "
                                      "another name."));
            txtUserName->setFocus();
            return;
        }
        // An empty reenter box always means the first step, even when the box is already showing.
        if (reentered.isEmpty()) {
            // First step.
            if (userExists(user)) {
                rt::msgBox(QStringLiteral("There is already a user named ") + user +
                           QStringLiteral(".  Please pick another name."));
                txtUserName->setFocus();
                return;
            }
            if (password.isEmpty()) {
                rt::msgBox(QStringLiteral("Please enter a password for the new user."));
                txtPassword->setFocus();
                return;
            }
            showNewUserForm();
            txtReenter->setFocus();
            rt::msgBox(QStringLiteral("Please reenter password and then press ") + QLatin1Char('"') +
                       QStringLiteral("New User") + QLatin1Char('"'));
            return;
        }
        // Second step.
        if (reentered != password) {
            rt::msgBox(QStringLiteral("Password Mismatch"), rt::vbCritical);
            return;
        }
        if (password.isEmpty()) {
            rt::msgBox(QStringLiteral("Please enter a password for the new user."));
            txtPassword->setFocus();
            return;
        }
        // The name may have changed since the first step.
        if (userExists(user)) {
            rt::msgBox(QStringLiteral("There is already a user named ") + user +
                       QStringLiteral(".  Please pick another name."));
            txtUserName->setFocus();
            return;
        }
        // A user that cannot be added, or whose folders cannot be made, is not logged in: the
        // dialog stays, and the user learns why.
        QString failure;
        // A database error during the insert becomes failure text here, so the user gets the
        // add-user message rather than the general error report.
        try {
            auto rs = db::Recordset::select(core::database(), QStringLiteral("user"), QStringLiteral("username_tx = ?"),
                                            {user});
            rs.addNew();
            rs.setField(QStringLiteral("username_tx"), user);
            rs.setField(QStringLiteral("password_tx"), hashPassword(password));
            rs.update();
            // Checking for the row after update catches an insert that raised no error but left no
            // row.
            if (!userExists(user))
                failure = QStringLiteral("The database did not keep the new user.");
        } catch (const db::Error &e) {
            failure = e.description();
        }
        // Folders are made only after the row exists, and the row is removed again when any folder
        // fails.
        if (failure.isEmpty()) {
            const QString folder = makeUserFolders(user);
            if (!folder.isEmpty()) {
                removeUser(user);
                failure = QStringLiteral("The folder ") + folder + QStringLiteral(" could not be created.");
            }
        }
        if (!failure.isEmpty()) {
            rt::msgBox(QStringLiteral("Quorvin failed to add you (") + user + QStringLiteral(") as a user.") +
                       core::crlf + core::crlf + failure);
            txtUserName->setFocus();
            return;
        }
    } catch (const db::Error &e) {
        rt::reportError(e.number(), e.description(), QStringLiteral("cmdNewUser_Click"));
        return;
    }
    // The success message comes before the dialog hides and the session changes.
    rt::msgBox(QStringLiteral("You are now logged in as ") + user + QStringLiteral("."));
    hide();
    core::session.currentUser = user;
    core::dirs.masterPlanDir = core::dirs.planRoot + user + QStringLiteral("/MASTER/");
    core::mnu(QStringLiteral("mnuFileNew"))->setEnabled(true);
    // These menu states are set before afterLogin, so whatever loginMenus sets comes after them.
    core::mnu(QStringLiteral("mnuFileOpen"))->setEnabled(false);
    core::mnu(QStringLiteral("mnuFileClose"))->setEnabled(false);
    core::mnu(QStringLiteral("mnuFileRestore"))->setEnabled(false);
    try {
        afterLogin();
    } catch (const db::Error &e) {
        rt::reportError(e.number(), e.description(), QStringLiteral("cmdNewUser_Click"));
    }
    core::mainShell().setCaption(userCaption());
    unloadMe();
}

void frmLogin::cmdCancel_Click()
{
    // With a user already logged in, Cancel only closes the dialog and keeps that session.
    if (!core::session.currentUser.isEmpty()) {
        unloadMe();
        return;
    }
    const int answer = rt::msgBox(QStringLiteral("Cancelling will cause the program to terminate.  Continue?"),
                                  rt::vbYesNo | rt::vbExclamation, QStringLiteral("Warning"));
    if (answer != rt::vbYes)
        return;
    // The dialog is unloaded before the main window. When frmMain::instance() gives null, only the
    // dialog closes.
    unloadMe();
    if (frmMain *m = frmMain::instance())
        if (!m->unloadFromCode())
            // The program ends at once, even when a window would have kept it.
            m->Form_UnloadNow();
}

} // namespace mainwindow
