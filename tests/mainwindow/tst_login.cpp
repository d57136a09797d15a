// Login and user creation, with the stored passwords as salted digests.

#include "common/core_fixture.h"
#include "common/scripted_prompter.h"
#include "core/globals.h"
#include "core/mainshell.h"
#include "core/planstate.h"
#include "mainwindow/frmlogin.h"
#include "mainwindow/frmmain.h"
#include "mainwindow/passwordhash.h"
#include "platform/db/recordset.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

using namespace mainwindow;

namespace {
// Caption that every prompt in these tests must carry; each ScriptedPrompter expectation is
// checked against both this title and the message text.
const QString title = QStringLiteral("Quorvin");

// Puts a user straight into the `user` table, bypassing the dialog's own checks, and stores only
// hashPassword's digest, so a later login must succeed through verifyPassword just as it would for
// a user added through New User.
void addUser(const QString &name, const QString &password)
{
    auto rs = db::Recordset::select(core::database(), QStringLiteral("user"));
    rs.addNew();
    rs.setField(QStringLiteral("username_tx"), name);
    rs.setField(QStringLiteral("password_tx"), hashPassword(password));
    rs.update();
}

// Both New User steps: the name and password, then the password again.
void newUserTwice(frmLogin &login, const QString &name, const QString &password, const QString &reentered)
{
    // The first click, with the re-enter box still empty, only asks for the password again; the
    // second click, with it filled, is the one that compares the two passwords and adds the user.
    login.txtUserName->setText(name);
    login.txtPassword->setText(password);
    login.cmdNewUser_Click();
    login.txtReenter->setText(reentered);
    login.cmdNewUser_Click();
}

// Row count of the `user` table; tests use it to show that a refused, mismatched or failed add
// left the table exactly as it was.
int userRows()
{
    return db::Recordset::select(core::database(), QStringLiteral("user")).recordCount();
}
} // namespace

// QtTest calls init before, and cleanup after, every test function and every data row, so each
// case starts from a new CoreFixture with no users, no folders and an empty session.
class TstLogin : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void passwordDigest();
    void logIn_data();
    void logIn();
    void failedLogInOffersNewUser();
    void newUserTwoSteps();
    void newUserRefused_data();
    void newUserRefused();
    void newUserMismatch();
    void nameTakenBetweenSteps();
    void failedAddStaysAtTheLogin_data();
    void failedAddStaysAtTheLogin();
    void storedNameThatIsNoFolderName_data();
    void storedNameThatIsNoFolderName();
    void cancel();
    void newUserWithNothingTypedShowsTheForm();
    void keyboard();
    void sizesFromFont_data();
    void sizesFromFont();

private:
    // Owned here; resetting it in cleanup tears down whatever state that case created before the
    // next case starts.
    std::unique_ptr<CoreFixture> m_fx;
};

void TstLogin::init()
{
    m_fx = std::make_unique<CoreFixture>(false);
    // Nothing else in a case can run until the fixture has started, so a failed start stops the
    // case at this point.
    QVERIFY(m_fx->start());
}

void TstLogin::cleanup()
{
    m_fx.reset();
}

void TstLogin::passwordDigest()
{
    // Two digests of the same password must differ, which shows a fresh salt is used each time;
    // both must still verify.
    const QString a = hashPassword(QStringLiteral("pass word"));
    const QString b = hashPassword(QStringLiteral("pass word"));
    QVERIFY(a.startsWith(QStringLiteral("pbkdf2-sha256$")));
    QVERIFY(!a.contains(QStringLiteral("pass word")));
    QVERIFY(a != b); // salted
    QVERIFY(verifyPassword(QStringLiteral("pass word"), a));
    QVERIFY(!verifyPassword(QStringLiteral("Pass word"), a));
    // Matching is exact, so a change of case in the password or an empty password fails against
    // the stored digest.
    QVERIFY(!verifyPassword(QString(), a));
    // A password kept in clear, or anything else not ours, never matches.
    QVERIFY(!verifyPassword(QStringLiteral("secret"), QStringLiteral("secret")));
    // Strings that carry the scheme prefix but have a zero or an oversized number in the second
    // field must be rejected rather than used.
    QVERIFY(!verifyPassword(QStringLiteral("x"), QStringLiteral("pbkdf2-sha256$0$AA==$AA==")));
    QVERIFY(!verifyPassword(QStringLiteral("x"), QStringLiteral("pbkdf2-sha256$99999999999$AA==$AA==")));
}

void TstLogin::logIn_data()
{
    QTest::addColumn<QString>("typedName");
    QTest::addColumn<QString>("typedPassword");
    QTest::addColumn<bool>("accepted");
    // Both the name and the password are trimmed of blanks; the name matches in any case, but the
    // password must match case exactly, so "secret 1" fails where "Secret 1" succeeds.
    const struct {
        const char *tag;
        QString typedName;
        QString typedPassword;
        bool accepted;
    } rows[] = {
        {"exact", "Bob", "Secret 1", true},
        {"blanks around", "  Bob ", " Secret 1  ", true},
        {"name in other case", "bob", "Secret 1", true},
        {"password in other case", "Bob", "secret 1", false},
        {"wrong password", "Bob", "Secret", false},
        {"unknown user", "Alice", "Secret 1", false},
        {"quote in name", "Bob'", "Secret 1", false},
    };
    for (const auto &r : rows)
        QTest::newRow(r.tag) << r.typedName << r.typedPassword << r.accepted;
}

void TstLogin::logIn()
{
    QFETCH(QString, typedName);
    QFETCH(QString, typedPassword);
    QFETCH(bool, accepted);
    // Bob is stored with the exact-case name, and his plan P is made under that name, so an
    // accepted login must resolve folders from the stored name rather than from what was typed.
    addUser(QStringLiteral("Bob"), QStringLiteral("Secret 1"));
    const QString plan = m_fx->makePlan(QStringLiteral("Bob"), QStringLiteral("P"));
    ScriptedPrompter prompts;
    // Only a rejected login asks whether to create a new user; answering No leaves the dialog at
    // the login form.
    if (!accepted)
        prompts.expect(title, QStringLiteral("Incorrect User Name/Password.\r\n\r\nDo you wish to create a new user?"),
                       rt::vbNo);
    frmLogin login;
    login.txtUserName->setText(typedName);
    login.txtPassword->setText(typedPassword);
    login.cmdLogIn_Click();
    QVERIFY_PROMPTS(prompts);
    if (accepted) {
        // However the name was typed, the user is the one stored, with that user's folders.
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QCOMPARE(core::session.currentUser, QStringLiteral("Bob"));
        QCOMPARE(core::dirs.masterPlanDir, core::dirs.planRoot + QStringLiteral("Bob/MASTER/"));
        QCOMPARE(core::mainShell().caption(), QStringLiteral("Quorvin - User: Bob"));
        QVERIFY(core::mnu(QStringLiteral("mnuFileOpen"))->isEnabled());
        // Opening the plan through the session's user name must reach the plan made above; a
        // lower-case or padded name would point at a folder that does not exist.
        core::openPlan(core::dirs.planRoot + core::session.currentUser + QStringLiteral("/P/"));
        QVERIFY_PROMPTS(prompts);
        QCOMPARE(core::session.planDir, plan);
    } else {
        // Enter on the question must not make a new user: No is its default.
        QCOMPARE(prompts.seen.first().style & 0xF00, int(rt::vbDefaultButton2));
        QVERIFY(core::session.currentUser.isEmpty());
        // Because the answer was No, the re-enter box stays hidden.
        QVERIFY(!login.txtReenter->isVisibleTo(&login));
    }
}

void TstLogin::failedLogInOffersNewUser()
{
    ScriptedPrompter prompts;
    // Answering Yes turns the failed login into the new-user form: the re-enter prompt follows,
    // its box appears and Log In is disabled.
    prompts
        .expect(title, QStringLiteral("Incorrect User Name/Password.\r\n\r\nDo you wish to create a new user?"),
                rt::vbYes)
        .expect(title, QStringLiteral("Please reenter password and then press \"New User\""));
    frmLogin login;
    login.txtUserName->setText(QStringLiteral("Carol"));
    login.txtPassword->setText(QStringLiteral("pw"));
    login.cmdLogIn_Click();
    QVERIFY_PROMPTS(prompts);
    QVERIFY(login.txtReenter->isVisibleTo(&login));
    QVERIFY(!login.cmdLogin->isEnabled());
}

void TstLogin::newUserTwoSteps()
{
    ScriptedPrompter prompts;
    prompts.expect(title, QStringLiteral("Please reenter password and then press \"New User\""))
        .expect(title, QStringLiteral("You are now logged in as O'Neil."));
    frmLogin login;
    // The blanks around the name are dropped, but the apostrophe is kept, so the stored name is
    // exactly "O'Neil".
    login.txtUserName->setText(QStringLiteral(" O'Neil "));
    login.txtPassword->setText(QStringLiteral("pw 1"));
    login.cmdNewUser_Click();
    // The first step writes nothing; the row appears only once the re-entered password agrees.
    QCOMPARE(userRows(), 0);
    login.txtReenter->setText(QStringLiteral("pw 1"));
    login.cmdNewUser_Click();
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(core::session.currentUser, QStringLiteral("O'Neil"));
    auto rs = db::Recordset::select(core::database(), QStringLiteral("user"));
    QCOMPARE(rs.recordCount(), 1);
    QCOMPARE(rs.text(QStringLiteral("username_tx")), QStringLiteral("O'Neil"));
    QVERIFY(verifyPassword(QStringLiteral("pw 1"), rs.text(QStringLiteral("password_tx"))));
    // A new user gets three folders: MASTER and ZIPPED under the plan root, and MASTER under the
    // backup root.
    for (const QString &d :
         {core::dirs.planRoot + QStringLiteral("O'Neil/MASTER"), core::dirs.planRoot + QStringLiteral("O'Neil/ZIPPED"),
          core::dirs.backupRoot + QStringLiteral("O'Neil/MASTER")})
        QVERIFY2(QDir(d).exists(), qPrintable(d));
    QCOMPARE(core::dirs.masterPlanDir, core::dirs.planRoot + QStringLiteral("O'Neil/MASTER/"));
    // The same title as after any other login.
    QCOMPARE(core::mainShell().caption(), QStringLiteral("Quorvin - User: O'Neil"));
    QVERIFY(core::mnu(QStringLiteral("mnuFileNew"))->isEnabled());
    // After a new user is added, New is available and Open stays disabled.
    QVERIFY(!core::mnu(QStringLiteral("mnuFileOpen"))->isEnabled());
}

void TstLogin::newUserRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    // The same refusal covers an empty name, "..", and any name containing a slash or backslash,
    // so none of them can escape the plan root.
    const QString unsafe = QStringLiteral("A user name cannot be empty, \".\" or \"..\", or contain / or \\.  Please "
                                          "pick another name.");
    const QString master =
        QStringLiteral("A user cannot be named MASTER: that is the master plan's folder.  Please pick another name.");
    const struct {
        const char *tag;
        QString user, password, message;
    } rows[] = {
        {"existing, other case", "BOB", "x", "There is already a user named BOB.  Please pick another name."},
        {"empty password", "Dan", "  ", "Please enter a password for the new user."},
        {"empty name", "  ", "x", unsafe},
        {"dot dot", "..", "x", unsafe},
        {"slash", "a/../../b", "x", unsafe},
        {"backslash", "a\\b", "x", unsafe},
        {"master", "MASTER", "x", master},
        {"master in other case", "Master", "x", master},
    };
    for (const auto &r : rows)
        QTest::newRow(r.tag) << r.user << r.password << r.message;
}

void TstLogin::newUserRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, message);
    addUser(QStringLiteral("Bob"), QStringLiteral("pw"));
    // A listing of the plan root taken before the attempt; comparing it afterwards shows that a
    // refused name created no folder.
    const QStringList before = QDir(core::dirs.planRoot).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    ScriptedPrompter prompts;
    prompts.expect(title, message);
    frmLogin login;
    login.txtUserName->setText(name);
    login.txtPassword->setText(password);
    login.cmdNewUser_Click();
    QVERIFY_PROMPTS(prompts);
    QVERIFY(!login.txtReenter->isVisibleTo(&login));
    QCOMPARE(userRows(), 1);
    QCOMPARE(QDir(core::dirs.planRoot).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

void TstLogin::newUserMismatch()
{
    ScriptedPrompter prompts;
    prompts.expect(title, QStringLiteral("Please reenter password and then press \"New User\""))
        .expect(title, QStringLiteral("Password Mismatch"));
    frmLogin login;
    newUserTwice(login, QStringLiteral("Eve"), QStringLiteral("abc"), QStringLiteral("ABC"));
    QVERIFY_PROMPTS(prompts);
    // The mismatch message uses exactly the critical style, with no other style bits set.
    QCOMPARE(prompts.seen.last().style, int(rt::vbCritical));
    QCOMPARE(userRows(), 0);
    QVERIFY(core::session.currentUser.isEmpty());
}

// A name changed between the two steps to one in use (in any case) is refused.
void TstLogin::nameTakenBetweenSteps()
{
    addUser(QStringLiteral("Bob"), QStringLiteral("pw"));
    ScriptedPrompter prompts;
    prompts.expect(title, QStringLiteral("Please reenter password and then press \"New User\""))
        .expect(title, QStringLiteral("There is already a user named bob.  Please pick another name."));
    frmLogin login;
    login.txtUserName->setText(QStringLiteral("Fay"));
    login.txtPassword->setText(QStringLiteral("pw"));
    login.cmdNewUser_Click();
    // The name is changed after the first step, so the clash is caught when the second step checks
    // again; the message quotes the newly typed "bob".
    login.txtUserName->setText(QStringLiteral("bob"));
    login.txtReenter->setText(QStringLiteral("pw"));
    login.cmdNewUser_Click();
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(userRows(), 1);
}

// A user that cannot be added leaves nobody logged in and the dialog open, and says why.
void TstLogin::failedAddStaysAtTheLogin_data()
{
    QTest::addColumn<QString>("cause");
    QTest::newRow("the database refuses the row") << "database";
    QTest::newRow("a folder cannot be made") << "folder";
}

void TstLogin::failedAddStaysAtTheLogin()
{
    QFETCH(QString, cause);
    QString why;
    if (cause == "database") {
        // This trigger makes every insert into `user` abort with "disk full"; the dialog must show
        // the database's own text under its failure line.
        core::database().execScript(
            "create trigger refuse before insert on \"user\" begin select raise(abort, 'disk full'); end");
        why = "disk full";
    } else {
        // A plain file placed where the user's plan folder would go makes creating that folder
        // fail.
        writeAll(core::dirs.planRoot + "Gus", "a file where the user's folder goes");
        why = "The folder " + core::dirs.planRoot + "Gus could not be created.";
    }
    ScriptedPrompter prompts;
    prompts.expect(title, QStringLiteral("Please reenter password and then press \"New User\""))
        .expect(title, "Quorvin failed to add you (Gus) as a user.\r\n\r\n" + why);
    frmLogin login;
    newUserTwice(login, QStringLiteral("Gus"), QStringLiteral("pw"), QStringLiteral("pw"));
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(login.result(), 0); // still at the login
    QVERIFY(core::session.currentUser.isEmpty());
    QCOMPARE(userRows(), 0);
    // Neither cause may leave a backup folder behind for the user who was not added.
    QVERIFY(!QDir(core::dirs.backupRoot + "Gus").exists());
}

// A user name read from the database becomes folder names only when it is fit to be one.
void TstLogin::storedNameThatIsNoFolderName_data()
{
    QTest::addColumn<QString>("stored");
    // Each stored name is unfit as a folder name: one climbs out of the plan root, one spans two
    // folders, and one is the master folder in lower case.
    QTest::newRow("climbs out") << "../PLAN";
    QTest::newRow("two folders") << "a/b";
    QTest::newRow("the master folder") << "master";
}

void TstLogin::storedNameThatIsNoFolderName()
{
    QFETCH(QString, stored);
    // Stored through addUser, which skips New User's name checks, so the login itself has to
    // refuse the name before it builds folder paths from it.
    addUser(stored, QStringLiteral("pw"));
    ScriptedPrompter prompts;
    prompts.expect(title, "The user name " + stored +
                              " cannot be used: it is not a valid folder name.  Please create a new user.");
    frmLogin login;
    login.txtUserName->setText(stored);
    login.txtPassword->setText(QStringLiteral("pw"));
    login.cmdLogIn_Click();
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(login.result(), 0);
    QVERIFY(core::session.currentUser.isEmpty());
}

void TstLogin::cancel()
{
    frmMain::splashMilliseconds = 0;
    frmMain main;
    // programEnded is counted: answering No to the warning leaves the count at zero, and answering
    // Yes emits it exactly once.
    QSignalSpy ended(&main, &frmMain::programEnded);
    const QString warning = QStringLiteral("Cancelling will cause the program to terminate.  Continue?");
    {
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("Warning"), warning, rt::vbNo)
            .expect(QStringLiteral("Warning"), warning, rt::vbYes);
        frmLogin login(&main);
        login.cmdCancel_Click();
        QCOMPARE(ended.count(), 0);
        login.cmdCancel_Click();
        QCOMPARE(ended.count(), 1);
        QVERIFY_PROMPTS(prompts);
    }
    // With a user known (File > Log In), Cancel just closes.
    core::session.currentUser = QStringLiteral("Bob");
    ScriptedPrompter none;
    frmLogin login(&main);
    login.cmdCancel_Click();
    QCOMPARE(login.result(), int(QDialog::Accepted));
    QVERIFY_PROMPTS(none);
}

// New User with nothing typed yet opens the new user's form instead of complaining.
void TstLogin::newUserWithNothingTypedShowsTheForm()
{
    ScriptedPrompter none;
    frmLogin login;
    login.cmdNewUser_Click();
    QVERIFY_PROMPTS(none);
    QVERIFY(login.txtReenter->isVisibleTo(&login));
    QVERIFY(!login.cmdLogin->isEnabled());
    // Enter now goes to the button that can act.
    QVERIFY(login.cmdNewUser->isDefault());
    QVERIFY(!login.cmdLogin->isDefault());
    QCOMPARE(userRows(), 0);
    // Filled in, Enter in the last box adds the user.
    login.show();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    ScriptedPrompter added;
    added.expect(title, QStringLiteral("You are now logged in as Maria."));
    login.txtUserName->setText(QStringLiteral("Maria"));
    login.txtPassword->setText(QStringLiteral("pw1"));
    login.txtReenter->setText(QStringLiteral("pw1"));
    login.txtReenter->setFocus();
    // Return in the re-enter box activates the default button, New User, which adds Maria and logs
    // her in.
    QTest::keyClick(login.txtReenter, Qt::Key_Return);
    QVERIFY_PROMPTS(added);
    QCOMPARE(userRows(), 1);
}

// Every field and button can be reached and named from the keyboard, in the order they stand.
void TstLogin::keyboard()
{
    frmLogin login;
    QVERIFY(login.cmdLogin->isDefault());
    for (QLabel *l : {login.lblUserName, login.lblPassword, login.lblReenter})
        QVERIFY2(l->buddy() && l->text().contains(u'&'), qPrintable(l->text()));
    for (QPushButton *b : {login.cmdLogin, login.cmdNewUser})
        QVERIFY2(b->text().contains(u'&'), qPrintable(b->text()));
    QWidget *w = login.txtPassword;
    QStringList order;
    // Starting from the password box, this walks the focus chain to the next four widgets that
    // take Tab focus, skipping any that do not.
    for (int i = 0; i < 4; ++i) {
        w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus))
            w = w->nextInFocusChain();
        order << w->objectName();
    }
    QCOMPARE(order, (QStringList{"txtReenter", "cmdLogin", "cmdNewUser", "cmdCancel"}));
}

void TstLogin::sizesFromFont_data()
{
    // A value of 0 keeps the application's font unchanged; any other value sets the point size.
    QTest::addColumn<int>("points"); // 0: the usual font
    QTest::newRow("usual font") << 0;
    QTest::newRow("14 points") << 14;
    QTest::newRow("20 points") << 20;
}

// The boxes keep room for a name of about twenty letters at any font size, in both forms; the
// dialog grows around them and the labels are never squeezed.
void TstLogin::sizesFromFont()
{
    QFETCH(int, points);
    const QFont before = QApplication::font();
    // The scope guard restores the application font even when a failed check returns from the test
    // early, so later rows start from the usual font.
    const auto restore = qScopeGuard([&] { QApplication::setFont(before); });
    if (points > 0) {
        QFont f = before;
        f.setPointSize(points);
        QApplication::setFont(f);
    }
    frmLogin login;
    login.show();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    for (int form = 0; form < 2; ++form) {
        if (form == 1) {
            ScriptedPrompter none;
            login.cmdNewUser_Click(); // nothing typed: shows the new-user form
            QVERIFY_PROMPTS(none);
            QVERIFY(login.txtReenter->isVisible());
        }
        // Waits until the dialog has grown to at least its minimum size hint after the form
        // changed, before any widths are measured.
        QTRY_VERIFY(login.width() >= login.minimumSizeHint().width());
        // With an average character width of 7 pixels, for example, each visible box must be at
        // least 7 × 18 = 126 pixels wide.
        const int room = login.txtUserName->fontMetrics().averageCharWidth() * 18;
        for (QLineEdit *box : {login.txtUserName, login.txtPassword, login.txtReenter})
            if (box->isVisible())
                QVERIFY2(box->width() >= room,
                         qPrintable(box->objectName() + QStringLiteral(": ") + QString::number(box->width()) +
                                    QStringLiteral(" < ") + QString::number(room)));
        // A visible label narrower than its size hint would be clipped, so each must be at least
        // as wide as its hint.
        for (QLabel *l : {login.lblUserName, login.lblPassword, login.lblReenter})
            if (l->isVisible())
                QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->text()));
    }
}

QTEST_MAIN(TstLogin)
#include "tst_login.moc"
