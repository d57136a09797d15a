/*
 * Tests frmPlanName, the window used by New Plan (showNewPlanDialog) and Save Plan As
 * (showSavePlanAsDialog). The cases cover the static name rules; what Accept makes (plan and
 * backup folders, plan row, session state, caption); the key filter; Clear; and reuse of a plan
 * row whose folder is gone. guards::ModalHook takes the place of modal showing: its callback gets
 * the dialog, fills it in and returns the exec result, so the tests need no user. The window is a
 * single instance, so cleanup unloads it and flushes deferred deletes before the fixture goes, and
 * some tests check that showing it again starts from its first settings.
 */
#include "common/core_fixture.h"
#include "common/scripted_prompter.h"
#include "common/seam_guards.h"
#include "core/globals.h"
#include "core/mainshell.h"
#include "core/plancopy.h"
#include "core/planstate.h"
#include "plans/frmplanname.h"
#include "plans/plandialogs.h"
#include "platform/base/clock.h"
#include "platform/db/database.h"
#include "platform/runtime/dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace plans;

namespace {
QString noName()
{
    return QStringLiteral("You must specify a Plan Name!");
}
QString inUse()
{
    return QStringLiteral("That name is being used by another plan; please specify another one.");
}

// The plan rows of a user as "name|desc|newbiz|linked".
QStringList planRows(const QString &user = "USER")
{
    // Each row is flattened for comparison, for example "Bakery|desc|1|1" for a new plan with the
    // default choices; ordering by name keeps the lists comparable.
    QStringList out;
    for (const auto &r : core::database().rows(
             "select plan_tx, desc_tx, newbiz, linked from plan where username_tx = ? order by plan_tx", {user}))
        out << r[0].toString() + "|" + r[1].toString() + "|" + r[2].toString() + "|" + r[3].toString();
    return out;
}

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

class TstPlanName : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rules_data();
    void rules();
    void acceptNames_data();
    void acceptNames();
    void newPlanModal();
    void cancelledDialogStartsClean();
    void enterPressesTheFocusedOrDefaultButton();
    void rowWithoutFolderIsReused();
    void missingParentFoldersAreCreated();
    void keyFilter_data();
    void keyFilter();
    void enterWithAcceptableName();
    void clearEmptiesTheText();
    void saveAsKeepsTheCurrentPlan();
    void saveAsNameInUse();

private:
    frmPlanName *dialog(const QString &name, const QString &desc = "a plan");
    std::unique_ptr<CoreFixture> m_fx;
};

void TstPlanName::init()
{
    m_fx = std::make_unique<CoreFixture>(true);
    QVERIFY(m_fx->start());
    m_fx->setNow(QDateTime(QDate(2026, 4, 5), QTime(6, 7, 8)));
}

void TstPlanName::cleanup()
{
    frmPlanName::unloadInstance();
    flushDeletes();
    m_fx.reset();
}

frmPlanName *TstPlanName::dialog(const QString &name, const QString &desc)
{
    // Fills the two text boxes without showing the window; Accept works on it all the same.
    frmPlanName *d = frmPlanName::instance();
    d->txtName->setText(name);
    d->txtDesc->setText(desc);
    return d;
}

void TstPlanName::rules_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // The expected messages come from the class itself, so a rewording changes the test data with
    // it.
    const QString reserved = frmPlanName::reservedNamesMessage();
    const QString illegal = frmPlanName::illegalCharactersMessage();
    const struct {
        const char *tag;
        QString name, message;
    } rows[] = {
        {"empty", "", noName()},
        {"plain", "Bakery 2026", ""},
        {"apostrophe", "O'Brien's", ""},
        {"blanks around", "  Bakery  ", ""},
        {"blanks only", "   ", ""},
        {"aux lower case", "aux", ""},
        {"Master mixed case", "Master", ""},
        {"reserved with blank", "AUX ", ""},
        {"dot dot", "..", illegal},
        {"dot", ".", illegal},
        {"period", "v1.2", illegal},
        {"slash", "a/b", illegal},
        {"backslash", "a\\b", illegal},
        {"bar", "a|b", illegal},
        {"quote", "say \"hi\"", illegal},
    };
    for (const auto &r : rows)
        QTest::newRow(r.tag) << r.name << r.message;
    for (const char *r :
         {"AUX", "CLOCK$", "COM1", "COM2", "COM3", "COM4", "CON", "LPT1", "LPT2", "LPT3", "NUL", "PRN", "MASTER"})
        QTest::newRow(r) << r << reserved;
    for (const char *c : {">", "<", "=", "+", "?", "*", "[", "]", ":", ";", ","})
        QTest::newRow(c) << QString("x") + c + "y" << illegal;
}

void TstPlanName::rules()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    QCOMPARE(frmPlanName::checkPlanName(name), message);
}

// Accept with a typed name: either a plan folder of that (trimmed) name, or the message.
void TstPlanName::acceptNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("plan");
    QTest::addColumn<QString>("message");
    const struct {
        const char *tag;
        QString typed;
        QString plan;
        QString message;
    } rows[] = {
        {"free name", "Bakery", "Bakery", ""},
        {"trimmed", "  Bakery  ", "Bakery", ""},
        {"apostrophe", "O'Brien's Pub", "O'Brien's Pub", ""},
        {"lower-case reserved", "con", "con", ""},
        {"blanks only", "    ", "", noName()},
        {"empty", "", "", noName()},
        {"dot dot", "..", "", frmPlanName::illegalCharactersMessage()},
        {"bar", "a|b", "", frmPlanName::illegalCharactersMessage()},
        {"control character", "a\tb", "", frmPlanName::illegalCharactersMessage()},
        {"reserved", "MASTER", "", frmPlanName::reservedNamesMessage()},
        {"existing plan", "P1", "", inUse()},
        {"existing plan, other case", "p1", "", inUse()},
        {"master folder, lower case", "master", "", inUse()},
        {"zip folder", "ZIPPED", "", inUse()},
    };
    for (const auto &r : rows)
        QTest::newRow(r.tag) << r.typed << r.plan << r.message;
}

void TstPlanName::acceptNames()
{
    QFETCH(QString, typed);
    QFETCH(QString, plan);
    QFETCH(QString, message);
    // P1 exists so that "P1" and "p1" are refused as in use; the refusal ignores case.
    m_fx->makePlan("USER", "P1");
    const QStringList rowsBefore = planRows();
    // Snapshots taken so a refused name can be shown to change neither the plan rows nor the
    // folders.
    const QStringList foldersBefore = QDir(core::dirs.planRoot + "USER").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ScriptedPrompter prompts;
    if (!message.isEmpty())
        prompts.expect(rt::appTitle(), message);
    frmPlanName *d = dialog(typed, "desc");
    d->cmdAccept->click();
    QVERIFY_PROMPTS(prompts);
    // A refused name does not count as cancelled either.
    QVERIFY(!d->cancelled);
    if (plan.isEmpty()) {
        QCOMPARE(frmPlanName::loaded(), d); // stays open
        QCOMPARE(d->txtName->text(), typed);
        QCOMPARE(planRows(), rowsBefore);
        QCOMPARE(QDir(core::dirs.planRoot + "USER").entryList(QDir::Dirs | QDir::NoDotAndDotDot), foldersBefore);
        QVERIFY(core::session.currentPlan.isEmpty());
        return;
    }
    QVERIFY(!frmPlanName::loaded());
    const QString dir = core::dirs.planRoot + "USER/" + plan + "/";
    // An accepted plan gets an archive subfolder and a backup folder under backupRoot.
    QVERIFY(QFileInfo(dir + "archive").isDir());
    QVERIFY(QFileInfo(core::dirs.backupRoot + "USER/" + plan).isDir());
    // A plan made with the window's first settings is stored with newbiz 1 and linked 1.
    QVERIFY(planRows().contains(plan + "|desc|1|1"));
    QCOMPARE(planRows().size(), rowsBefore.size() + 1);
    QCOMPARE(core::session.currentPlan, plan);
    QCOMPARE(core::session.planDir, dir);
    QCOMPARE(core::mainShell().caption(), "Quorvin - " + plan);
    // The creation date is the fixture's fixed clock.
    QCOMPARE(core::database().scalar("select create_dt from plan where plan_tx = ?", {plan}).toDateTime(),
             QDateTime(QDate(2026, 4, 5), QTime(6, 7, 8)));
}

void TstPlanName::newPlanModal()
{
    m_fx->makePlan("USER", "P1");
    ScriptedPrompter prompts;
    bool shownWithExisting = false;
    guards::ModalHook modalHook([&](QDialog *dlg) {
        auto *d = qobject_cast<frmPlanName *>(dlg);
        // Passing 1 shows the dialog with optPlanType[1] checked; the call with -1 further down
        // shows it unchecked.
        shownWithExisting = d->optPlanType[1]->isChecked();
        d->txtName->setText("Shop");
        d->txtDesc->setText("corner shop");
        d->chkLinked->setChecked(false);
        d->cmdAccept->click();
        return 1;
    });
    // false means a plan was made; the cancelled call further down returns true.
    QCOMPARE(showNewPlanDialog(1), false);
    QVERIFY_PROMPTS(prompts);
    QVERIFY(shownWithExisting);
    // Choosing the second plan type and clearing Linked stores newbiz 0 and linked 0.
    QVERIFY(planRows().contains("Shop|corner shop|0|0"));
    QCOMPARE(core::session.currentPlan, QStringLiteral("Shop"));
    QVERIFY(!core::session.planNewBiz);
    QVERIFY(!core::session.planLinked);
    flushDeletes();
    // The next New Plan starts from the window's first settings.
    guards::ModalHook cancelling([&](QDialog *dlg) {
        auto *d = qobject_cast<frmPlanName *>(dlg);
        shownWithExisting = d->optPlanType[1]->isChecked();
        // QVERIFY inside a lambda, because the hook must return an int and QVERIFY's failure
        // return needs a void function.
        [&] { QVERIFY(d->txtName->text().isEmpty()); }();
        [&] { QVERIFY(d->chkLinked->isChecked()); }();
        d->cmdCancel->click();
        return 0;
    });
    QCOMPARE(showNewPlanDialog(-1), true);
    QVERIFY(!shownWithExisting);
}

void TstPlanName::cancelledDialogStartsClean()
{
    ScriptedPrompter prompts;
    guards::ModalHook modalHook([&](QDialog *dlg) {
        auto *d = qobject_cast<frmPlanName *>(dlg);
        d->txtName->setText("Half");
        d->txtDesc->setText("typed");
        d->optPlanType[1]->setChecked(true);
        d->chkLinked->setChecked(false);
        d->cmdCancel->click();
        return 0;
    });
    QCOMPARE(showNewPlanDialog(-1), true);
    QStringList seen;
    guards::ModalHook closing([&](QDialog *dlg) {
        auto *d = qobject_cast<frmPlanName *>(dlg);
        seen << d->txtName->text() << d->txtDesc->text() << QString::number(d->optPlanType[1]->isChecked())
             << QString::number(d->chkLinked->isChecked());
        d->reject(); // the close box counts as Cancel
        return 0;
    });
    QCOMPARE(showNewPlanDialog(-1), true);
    // Shown again, the window starts from its first settings, with the name box to type in.
    QCOMPARE(seen, (QStringList{"", "", "0", "1"}));
    QVERIFY(!QFileInfo::exists(core::dirs.planRoot + "USER/Half"));
    QVERIFY_PROMPTS(prompts);
}

// Enter in the description accepts; Enter on a focused button presses that button.
void TstPlanName::enterPressesTheFocusedOrDefaultButton()
{
    ScriptedPrompter prompts;
    guards::ModalHook typing([&](QDialog *dlg) {
        auto *d = qobject_cast<frmPlanName *>(dlg);
        // Shown so the key press is delivered to the line edit.
        d->show();
        d->txtName->setText("Keys");
        // Accept is the default button, and Cancel and Clear are autoDefault, so Return on one of
        // them presses that button and not Accept.
        [&] { QVERIFY(d->cmdAccept->isDefault()); }();
        [&] { QVERIFY(d->cmdCancel->autoDefault() && d->cmdClear->autoDefault()); }();
        QTest::keyClick(d->txtDesc, Qt::Key_Return);
        return 0;
    });
    // The hook returns 0, yet the call returns false because a plan was made, so the result
    // follows the plan outcome and not the exec value.
    QCOMPARE(showNewPlanDialog(-1), false);
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(core::session.currentPlan, QStringLiteral("Keys"));
}

void TstPlanName::rowWithoutFolderIsReused()
{
    m_fx->makePlan("USER", "Old", {}, false, false);
    // Removes the folder but leaves the plan row, which Accept must then reuse and not duplicate.
    QVERIFY(core::deleteFolder(core::dirs.planRoot + "USER/Old"));
    m_fx->setNow(QDateTime(QDate(2026, 9, 1), QTime(12, 0)));
    ScriptedPrompter prompts;
    dialog("Old", "renewed")->cmdAccept->click();
    QVERIFY_PROMPTS(prompts);
    // Date and description renewed; the plan's kind and workbook choice stay, whatever the window showed.
    QCOMPARE(planRows(), QStringList{"Old|renewed|0|0"});
    QCOMPARE(core::database().scalar("select create_dt from plan where plan_tx = 'Old'").toDateTime(),
             QDateTime(QDate(2026, 9, 1), QTime(12, 0)));
    QVERIFY(!core::session.planNewBiz);
    QVERIFY(!core::session.planLinked);
    QCOMPARE(core::session.currentPlan, QStringLiteral("Old"));
}

void TstPlanName::missingParentFoldersAreCreated()
{
    // A user with no folder yet, so Accept must create the user's plan and backup parents.
    core::session.currentUser = "NEWUSER";
    QVERIFY(!QFileInfo::exists(core::dirs.planRoot + "NEWUSER"));
    ScriptedPrompter prompts;
    dialog("First")->cmdAccept->click();
    QVERIFY_PROMPTS(prompts);
    QVERIFY(QFileInfo(core::dirs.planRoot + "NEWUSER/First/archive").isDir());
    QVERIFY(QFileInfo(core::dirs.backupRoot + "NEWUSER/First").isDir());
    QCOMPARE(planRows("NEWUSER"), QStringList{"First|a plan|1|1"});
    QCOMPARE(core::session.planDir, core::dirs.planRoot + "NEWUSER/First/");
}

// A typed character: swallowed or passed, and whether the warning label shows.
void TstPlanName::keyFilter_data()
{
    QTest::addColumn<QChar>("key");
    QTest::addColumn<bool>("swallowed");
    // Each character in badKeyChars is swallowed; '|' passes the key filter although Accept
    // refuses "a|b", so the filter and checkPlanName differ.
    for (const QChar c : frmPlanName::badKeyChars)
        QTest::newRow(qPrintable(QString("refused ") + c)) << c << true;
    QTest::newRow("letter") << QChar('a') << false;
    QTest::newRow("blank") << QChar(' ') << false;
    QTest::newRow("bar") << QChar('|') << false;
    QTest::newRow("dollar") << QChar('$') << false;
}

void TstPlanName::keyFilter()
{
    QFETCH(QChar, key);
    QFETCH(bool, swallowed);
    frmPlanName *d = dialog("ab");
    d->show();
    d->txtName->setFocus();
    // Cursor at the end, so an accepted character lands after "ab".
    d->txtName->setCursorPosition(2);
    QTest::keyClicks(d->txtName, QString(key));
    QCOMPARE(d->txtName->text(), swallowed ? QString("ab") : QString("ab") + key);
    QCOMPARE(!d->lblBadChars->isHidden(), swallowed);
    // The label stays while the user types on; leaving the name box or Clear takes it away.
    QTest::keyClicks(d->txtName, "cd");
    QCOMPARE(!d->lblBadChars->isHidden(), swallowed);
    if (swallowed) {
        // A synthetic focus-out is enough to hide the warning label.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(d->txtName, &out);
        QVERIFY(d->lblBadChars->isHidden());
        QTest::keyClicks(d->txtName, QString(key));
        QVERIFY(!d->lblBadChars->isHidden());
        d->cmdClear->click();
        QVERIFY(d->lblBadChars->isHidden());
    }
}

void TstPlanName::enterWithAcceptableName()
{
    frmPlanName *d = dialog("Good");
    d->show();
    QVERIFY(QTest::qWaitForWindowActive(d));
    d->txtName->setFocus();
    int key = 13;
    // 13 is the ASCII carriage return; the handler takes the key by reference and setting it to 0
    // swallows it.
    d->txtName_KeyPress(key);
    QCOMPARE(key, 0);
    // An acceptable name only moves the focus on; nothing is created until Accept.
    QVERIFY(!d->txtName->hasFocus());
    QVERIFY(!QFileInfo::exists(core::dirs.planRoot + "USER/Good"));
    QCOMPARE(planRows(), QStringList{});
    // A refused name shows its message once and takes the key: Accept, the default button,
    // does not show it again.
    ScriptedPrompter prompts;
    prompts.expect(rt::appTitle(), frmPlanName::reservedNamesMessage());
    // PRN is in the reserved list, so Return shows the reserved message exactly once.
    d->txtName->setText("PRN");
    key = 13;
    d->txtName_KeyPress(key);
    QCOMPARE(key, 0);
    QVERIFY_PROMPTS(prompts);
}

void TstPlanName::clearEmptiesTheText()
{
    frmPlanName *d = dialog("Name", "Desc");
    d->optPlanType[1]->setChecked(true);
    d->chkLinked->setChecked(false);
    d->cmdClear->click();
    QVERIFY(d->txtName->text().isEmpty());
    QVERIFY(d->txtDesc->text().isEmpty());
    QVERIFY(d->optPlanType[1]->isChecked());
    QVERIFY(!d->chkLinked->isChecked());
}

// The copy is the same kind of plan as the one copied, with its checklist dates, and the user
// is told when it is made.
void TstPlanName::saveAsKeepsTheCurrentPlan()
{
    const QString p1 = m_fx->makePlan("USER", "P1", {"COVER.RTF", "TOC.RTF"}, true, false);
    // Dates are set on TOC.RTF only, so the copy is checked to carry them over as well as the
    // empty ones.
    core::database().exec("update checklist set start_dt = '2025-03-04T05:06:07', comp_dt = "
                          "'2025-04-05T06:07:08' where plan_tx = 'P1' and filename_tx = 'TOC.RTF'");
    core::openPlan(p1);
    m_fx->setNow(QDateTime(QDate(2026, 9, 9), QTime(9, 9)));
    core::commands.planMode = core::PlanMode::SavePlanAs;
    ScriptedPrompter prompts;
    // The message says which plan was copied to which, and which one stays open.
    prompts.expect("Save Plan As", "A copy of the plan \"P1\" has been saved as the new plan \"P2\", as its open "
                                   "windows show it now.\r\n\r\n\"P1\" is still the open plan: changes in its windows "
                                   "are saved in it only when you save them.  To work on the copy, open \"P2\" with "
                                   "File > Open Plan.");
    showSavePlanAsDialog();
    frmPlanName *d = frmPlanName::loaded();
    QVERIFY(d && d->isVisible());
    // The window says that a copy is made, and leaves out the choices a copy does not have.
    QCOMPARE(d->windowTitle(), QStringLiteral("Save Plan As"));
    QVERIFY(d->lblName->text().contains("Copy"));
    // isVisibleTo checks visibility relative to the dialog, which holds even if the window is not
    // yet on screen.
    QVERIFY(!d->optPlanType[0]->isVisibleTo(d) && !d->chkLinked->isVisibleTo(d));
    d->txtName->setText("P2");
    d->cmdAccept->click();
    QVERIFY_PROMPTS(prompts);
    const QString p2 = core::dirs.planRoot + "USER/P2/";
    QCOMPARE(QDir(p2).entryList(QDir::Files), (QStringList{"COVER.RTF", "TOC.RTF"}));
    // The copy has an empty description and P1's flags: newbiz 0, linked 1, the same values the
    // session reports for P1.
    QVERIFY(planRows().contains("P2||0|1"));
    const auto dates = [](const QString &plan) {
        QStringList out;
        for (const auto &r : core::database().rows("select filename_tx, start_dt, comp_dt from checklist where "
                                                   "plan_tx = ? order by filename_tx",
                                                   {plan}))
            out << r[0].toString() + "|" + r[1].toString() + "|" + r[2].toString();
        return out;
    };
    QCOMPARE(dates("P2"), dates("P1"));
    // Both checklist rows are copied, not just the one with dates.
    QCOMPARE(dates("P2").size(), 2);
    // The plan in use stays the current one, with its own name, folder and flags.
    QCOMPARE(core::session.currentPlan, QStringLiteral("P1"));
    QCOMPARE(core::session.planDir, p1);
    QCOMPARE(core::session.planBackupDir, core::dirs.backupRoot + "USER/P1/");
    QCOMPARE(core::mainShell().caption(), QStringLiteral("Quorvin - P1"));
    QVERIFY(core::session.planLinked);
    QVERIFY(!core::session.planNewBiz);
}

void TstPlanName::saveAsNameInUse()
{
    const QString p1 = m_fx->makePlan("USER", "P1", {"COVER.RTF"});
    m_fx->makePlan("USER", "P2");
    core::openPlan(p1);
    core::commands.planMode = core::PlanMode::SavePlanAs;
    ScriptedPrompter prompts;
    prompts.expect(rt::appTitle(), inUse());
    showSavePlanAsDialog();
    frmPlanName *d = frmPlanName::loaded();
    d->txtName->setText("P2");
    d->cmdAccept->click();
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(core::session.currentPlan, QStringLiteral("P1"));
    QCOMPARE(core::session.planDir, p1);
    QVERIFY(!QFile::exists(core::dirs.planRoot + "USER/P2/COVER.RTF"));
    // After the in-use message the typed name is selected, ready to be typed over.
    QCOMPARE(d->txtName->selectedText(), QStringLiteral("P2"));
}

QTEST_MAIN(TstPlanName)
#include "tst_planname.moc"
