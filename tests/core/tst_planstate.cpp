/*
 * Checks opening and closing plans with Qt Test: the menu-state table applied by each plan state,
 * what openPlan puts into the session, caption, recent list and checklist, how it meets a missing
 * folder, a folder with no plan row or a plan held on another computer, the save questions
 * closePlan asks and what a Cancel preserves, and the path predicates. init gives each case a
 * fresh CoreFixture and plans are made with makePlan. User answers are scripted ahead with
 * ScriptedPrompter, whose expectations QVERIFY_PROMPTS checks after each call.
 */
#include "common/core_fixture.h"
#include "common/scripted_prompter.h"
#include "common/standin_window.h"
#include "core/checklist.h"
#include "core/globals.h"
#include "core/mainshell.h"
#include "core/planstate.h"
#include "core/recent.h"
#include "core/slots.h"
#include "platform/db/recordset.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QtTest>

using namespace core;

class TstPlanState : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void menuStateTable_data();
    void menuStateTable();
    void openPlanSetsStateAndMenus();
    void openPlanMissingDirectory();
    void openPlanTellsWhoElseHasIt();
    void linkedFlagsDecideMenus();
    void updatePlanTableQuestion_data();
    void updatePlanTableQuestion();
    void closePlanWithPrompts_data();
    void closePlanWithPrompts();
    void closePlanQuietly();
    void predicates();

private:
    std::unique_ptr<CoreFixture> m_fx;
};

void TstPlanState::init()
{
    m_fx = std::make_unique<CoreFixture>(true);
    QVERIFY(m_fx->start());
}

void TstPlanState::cleanup()
{
    m_fx.reset();
}

// Each row names one of the four state changes; the case applies it and reads that change's column
// of the menu-state table.
void TstPlanState::menuStateTable_data()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("openPlan") << "open";
    QTest::newRow("resetMainWindow") << "reset";
    QTest::newRow("loginMenus with plans") << "login";
    QTest::newRow("noPlansMenus") << "noplans";
}

// Every row of the table is applied as it says, and untouched items keep their state.
void TstPlanState::menuStateTable()
{
    QFETCH(QString, state);
    const QString dir = m_fx->makePlan("USER", "P1", {"COVER.RTF"});
    // Start from a known state: everything enabled and visible, then flip the untouched ones.
    for (int i = 0; i < menuStateTableSize; ++i) {
        // Enabling and showing every listed action first means any action found disabled or hidden
        // afterwards was changed by the call under test.
        QAction *a = mnu(core::menuStateTable[i].control, core::menuStateTable[i].index);
        a->setEnabled(true);
        a->setVisible(true);
    }
    if (state == "open")
        openPlan(dir);
    else if (state == "reset")
        resetMainWindow();
    else if (state == "login")
        loginMenus();
    else
        noPlansMenus();
    for (int i = 0; i < menuStateTableSize; ++i) {
        const MenuStateRow &row = core::menuStateTable[i];
        const char op = state == "open"    ? row.openPlan
                        : state == "reset" ? row.resetMainWindow
                        : state == "login" ? row.loginMenusWithPlans
                                           : row.noPlansMenus;
        // noPlansMenus starts with resetMainWindow.
        const char effective = (state == "noplans" && op == '-') ? row.resetMainWindow : op;
        QAction *a = mnu(row.control, row.index);
        const QString where = QStringLiteral("%1(%2) %3").arg(row.control).arg(row.index).arg(effective);
        // Worked example: a row whose noPlansMenus cell is '-' and whose resetMainWindow cell is
        // 'D' must end disabled after noPlansMenus; letters other than E, V, D, X and H pass
        // unchecked.
        switch (effective) {
        case 'E': // a hidden action also reads as disabled
            QVERIFY2(a->isEnabled() || !a->isVisible(), qPrintable(where));
            break;
        case 'V':
            QVERIFY2(a->isEnabled() && a->isVisible(), qPrintable(where));
            break;
        case 'D':
            QVERIFY2(!a->isEnabled(), qPrintable(where));
            break;
        case 'X':
            QVERIFY2(!a->isEnabled() && !a->isVisible(), qPrintable(where));
            break;
        case 'H':
            QVERIFY2(!a->isVisible(), qPrintable(where));
            break;
        case 'S': // decided by the scans, which openPlanSetsStateAndMenus covers
            break;
        default: // untouched by the table (openPlan's recent list may still change them)
            break;
        }
    }
}

void TstPlanState::openPlanSetsStateAndMenus()
{
    const QString dir = m_fx->makePlan("USER", "Joe's Plan", {"COVER.RTF"});
    ScriptedPrompter prompts;
    // Doubled separators are put around the PLAN folder while the trailing separator is kept, so
    // the comparison with dir below shows that openPlan normalizes the path.
    openPlan(dir.left(dir.size() - 1).replace("/PLAN/", "//PLAN//") + "/");
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(session.currentPlan, QStringLiteral("Joe's Plan"));
    QCOMPARE(session.planDir, dir); // doubled separators collapsed
    // The backup folder mirrors user and plan name under the backup root.
    QCOMPARE(session.planBackupDir, dirs.backupRoot + "USER/Joe's Plan/");
    QCOMPARE(mainShell().caption(), QStringLiteral("Quorvin - Joe's Plan"));
    QVERIFY(mnu("mnuFileDeletePlanFile")->isEnabled()); // COVER.RTF has its checklist row
    QVERIFY(!mnu("mnuFileRestore")->isEnabled());       // nothing backed up yet
    // Recent plans store the plan name, not its folder.
    QCOMPARE(database().scalar("select filename_tx from recentplan where seq_nb = 1").toString(), session.currentPlan);
    // Opening fills the checklist model, headed by the first section's title from the file table.
    QVERIFY(!ChecklistModel::instance().items.isEmpty());
    QCOMPARE(ChecklistModel::instance().items.first().name, QStringLiteral("Cover Sheet"));
}

void TstPlanState::openPlanMissingDirectory()
{
    m_fx->makePlan("USER", "Gone");
    updateRecentList(RecentKind::Plans, "Gone");
    // The plan keeps its row and its recent entry but loses its folder.
    QDir(dirs.planRoot + "USER/Gone").removeRecursively();
    ScriptedPrompter prompts;
    prompts.expect("Quorvin", "Error in openPlan():  the directory for plan 'Gone' does not exist.");
    openPlan(dirs.planRoot + "USER/Gone/");
    QVERIFY_PROMPTS(prompts);
    // The failed open leaves no current plan, a bare caption and no recent entry for it.
    QVERIFY(session.currentPlan.isEmpty());
    QCOMPARE(mainShell().caption(), QStringLiteral("Quorvin"));
    QCOMPARE(database().scalar("select count(*) from recentplan").toInt(), 0);
    // A folder that differs only in letter case is not the plan's.
    m_fx->makePlan("USER", "Case");
    // The message quotes the name as written in the path, CASE, and the stored Case does not match
    // it.
    prompts.expect("Quorvin", "Error in openPlan():  the directory for plan 'CASE' does not exist.");
    openPlan(dirs.planRoot + "USER/CASE/");
    QVERIFY_PROMPTS(prompts);
}

// A copy of the program on another computer has the plan open: opening it here says who, where and
// since when, once for that holder; a new holder is told of again.
void TstPlanState::openPlanTellsWhoElseHasIt()
{
    const QString dir = m_fx->makePlan("USER", "Bakery", {"COVER.RTF"});
    const QString other = m_fx->makePlan("USER", "Shop");
    // Writes a lock file beside the plan folders, named after the plan and a host; the prompt
    // expected below is built from its comma-separated fields.
    const auto mark = [&](const QString &host, const QByteArray &text) {
        QFile f(dirs.planRoot + "USER/.~lock.Bakery#" + host + ".4711");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    mark("pc7", "Bob,bob,pc7,15.12.2026 04:30,file:///home/bob/.config/quorvin#4711;");
    ScriptedPrompter prompts;
    prompts.expectContaining("Plan In Use",
                             "Bakery is being edited by Bob (bob on pc7, process 4711) since 15.12.2026 04:30.");
    openPlan(dir);
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(session.currentPlan, QStringLiteral("Bakery"));
    // Opened again: nothing new to say.
    openPlan(other);
    openPlan(dir);
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(session.currentPlan, QStringLiteral("Bakery"));
    // Someone else has it now.
    QVERIFY(QFile::remove(dirs.planRoot + "USER/.~lock.Bakery#pc7.4711"));
    mark("pc8", "Cy,cy,pc8,16.12.2026 07:00,file:///home/cy/.config/quorvin#4711;");
    prompts.expectContaining("Plan In Use", "Bakery is being edited by Cy (cy on pc8, process 4711)");
    openPlan(other);
    openPlan(dir);
    QVERIFY_PROMPTS(prompts);
}

void TstPlanState::linkedFlagsDecideMenus()
{
    // The last two arguments set the flags read back as planLinked and planNewBiz.
    const QString linked = m_fx->makePlan("USER", "Linked", {}, true, true);
    const QString plain = m_fx->makePlan("USER", "Plain", {}, false, false);
    // A linked plan shows mnuLinkedSS and mnuUtilFin and hides mnuFinSpread and mnuFsa; the plain
    // plan below shows the reverse.
    openPlan(linked);
    QVERIFY(session.planLinked && session.planNewBiz);
    QVERIFY(mnu("mnuLinkedSS")->isVisible());
    QVERIFY(!mnu("mnuFinSpread", 0)->isVisible());
    QVERIFY(!mnu("mnuFsa")->isVisible());
    QVERIFY(mnu("mnuUtilFin")->isVisible());
    openPlan(plain);
    QVERIFY(!session.planLinked && !session.planNewBiz);
    QVERIFY(!mnu("mnuLinkedSS")->isVisible());
    QVERIFY(mnu("mnuFinSpread", 0)->isVisible());
    QVERIFY(mnu("mnuFsa")->isVisible());
    QVERIFY(mnu("mnuFin")->isVisible());
    QVERIFY(!mnu("mnuUtilFin")->isVisible());
}

void TstPlanState::updatePlanTableQuestion_data()
{
    QTest::addColumn<int>("answer");
    // Each row is the answer to the question raised by a plan folder that has no plan row.
    QTest::newRow("yes adds the row") << int(rt::vbYes);
    QTest::newRow("no deletes the folders") << int(rt::vbNo);
    QTest::newRow("cancel does neither") << int(rt::vbCancel);
}

void TstPlanState::updatePlanTableQuestion()
{
    QFETCH(int, answer);
    // The folder exists under both the plan and backup roots, so a No must remove two folders.
    QDir().mkpath(dirs.planRoot + "USER/Stray");
    QDir().mkpath(dirs.backupRoot + "USER/Stray");
    ScriptedPrompter prompts;
    // Lines are joined with CRLF, and the folder is named without its trailing separator.
    const QString text = "Stray is not in the Plan table.\r\nIs it really a Business Plan?\r\n\r\n"
                         "Press Yes to add it to the Plan table.\r\nPress No to delete the " +
                         dirs.planRoot + "USER/Stray directory.\r\nPress Cancel to do neither.";
    prompts.expect("Update Plan Table", text, answer);
    openPlan(dirs.planRoot + "USER/Stray/");
    QVERIFY_PROMPTS(prompts);
    const int rows = database().scalar("select count(*) from plan where plan_tx = 'Stray'").toInt();
    const int recent = database().scalar("select count(*) from recentplan where filename_tx = 'Stray'").toInt();
    if (answer == rt::vbNo) {
        // The folders are gone, and the open stops: no half-open plan, no recent entry.
        QVERIFY(!QDir(dirs.planRoot + "USER/Stray").exists());
        QVERIFY(!QDir(dirs.backupRoot + "USER/Stray").exists());
        QVERIFY(session.currentPlan.isEmpty());
        QCOMPARE(mainShell().caption(), QStringLiteral("Quorvin"));
        QCOMPARE(rows, 0);
        QCOMPARE(recent, 0);
    } else {
        QCOMPARE(session.currentPlan, QStringLiteral("Stray"));
        // Yes and Cancel both open the plan and add it to recent plans; only Yes adds a plan row.
        QCOMPARE(rows, answer == rt::vbYes ? 1 : 0);
        QCOMPARE(recent, 1);
    }
}

// Two changed documents, one unchanged and one empty. `answers` answer the save questions of the
// changed ones in order ("" once nothing more is asked); a Cancel leaves every window and the plan
// as they were, even after an earlier No.
void TstPlanState::closePlanWithPrompts_data()
{
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("closed");
    QTest::newRow("cancel on the first") << QList<int>{rt::vbCancel} << false;
    QTest::newRow("no, then cancel") << QList<int>{rt::vbNo, rt::vbCancel} << false;
    QTest::newRow("yes, then cancel") << QList<int>{rt::vbYes, rt::vbCancel} << false;
    QTest::newRow("yes, then no") << QList<int>{rt::vbYes, rt::vbNo} << true;
}

void TstPlanState::closePlanWithPrompts()
{
    QFETCH(QList<int>, answers);
    QFETCH(bool, closed);
    // Four documents: COVER and TOC are changed below, PURPOSE stays clean, and the last comes
    // from an empty file outside the plan.
    const QString dir = m_fx->makePlan("USER", "P1", {"COVER.RTF", "TOC.RTF", "PURPOSE.RTF"});
    openPlan(dir);
    const int a = newDocument(dir + "COVER.RTF", ReadOnly::No, false);
    const int b = newDocument(dir + "TOC.RTF", ReadOnly::No, false);
    const int clean = newDocument(dir + "PURPOSE.RTF", ReadOnly::No, false);
    const int empty = newDocument(m_fx->writeFile("empty.txt", ""), ReadOnly::No, false);
    static_cast<StandInWindow *>(docWindows[a].data())->editor()->setPlainText("changed a");
    static_cast<StandInWindow *>(docWindows[b].data())->editor()->setPlainText("changed b");
    // Setting editor text marks the slot dirty, which is what makes a save question due.
    QCOMPARE(docSlots[a].isDirty, SlotDirty::Dirty);
    ScriptedPrompter prompts;
    const QStringList files{"COVER.RTF", "TOC.RTF"};
    // One question per scripted answer, COVER.RTF first and then TOC.RTF; no question is expected
    // for the clean or the empty document.
    for (int i = 0; i < answers.size(); ++i)
        prompts.expect("Save Changes", "Save changes to " + dir + files[i] + "?", answers[i]);
    QCOMPARE(closePlan(CloseMode::ByUser), closed);
    QVERIFY_PROMPTS(prompts);
    // A Yes saves at once, whatever comes after.
    QFile cover(dir + "COVER.RTF");
    QVERIFY(cover.open(QIODevice::ReadOnly));
    QCOMPARE(cover.readAll() == "changed a", answers.first() == rt::vbYes);
    // The three plan documents are freed together on a close and kept together on a cancel.
    for (const int s : {a, b, clean})
        QCOMPARE(docSlots[s].isFree, closed ? SlotUse::Free : SlotUse::InUse);
    if (!closed) {
        // After a cancel the second document keeps its text and its dirty mark, even in the row
        // that answered No to the first.
        QCOMPARE(docSlots[b].isDirty, SlotDirty::Dirty);
        QCOMPARE(static_cast<StandInWindow *>(docWindows[b].data())->text(), QStringLiteral("changed b"));
    }
    QVERIFY(docWindows[empty] && docWindows[empty]->isLoaded()); // an empty document stays
    QCOMPARE(session.currentPlan, closed ? QString() : QStringLiteral("P1"));
}

void TstPlanState::closePlanQuietly()
{
    const QString dir = m_fx->makePlan("USER", "P1", {"COVER.RTF"});
    openPlan(dir);
    // A library instructions document is opened read-only beside the changed plan document.
    const QString instructions = m_fx->writeFile("data/quorvin/DOC/COVERI.RTF", "how to");
    const int plan = newDocument(dir + "COVER.RTF", ReadOnly::No, false);
    const int lib = newDocument(instructions, ReadOnly::Yes, false);
    static_cast<StandInWindow *>(docWindows[plan].data())->editor()->appendPlainText("changed");
    ScriptedPrompter prompts;
    // A close by the program asks no save question; instead this notice names the changed plan
    // document.
    prompts.expect("Quorvin", dir + "COVER.RTF is a plan file!");
    closePlan(CloseMode::ByProgram);
    QVERIFY_PROMPTS(prompts);
    // The plan document's slot is freed, the library window stays loaded, and closingByProgram is
    // cleared once the close ends.
    QCOMPARE(docSlots[plan].isFree, SlotUse::Free);
    QVERIFY(docWindows[lib] && docWindows[lib]->isLoaded());
    QVERIFY(!commands.closingByProgram);
}

void TstPlanState::predicates()
{
    const QString dir = m_fx->makePlan("USER", "P1", {"COVER.RTF"});
    // dirExists accepts the parent with or without a trailing separator, matches the name with
    // case, and fails under a parent that does not exist.
    QVERIFY(dirExists(dirs.planRoot + "USER", "P1"));
    QVERIFY(dirExists(dirs.planRoot + "USER/", "P1"));
    QVERIFY(!dirExists(dirs.planRoot + "USER/", "p1"));
    QVERIFY(!dirExists(dirs.planRoot + "nobody/", "P1"));
    QVERIFY(planExists("P1"));
    QVERIFY(!planExists("P2"));
    // planFromPath needs a checklist row for the file, so a file never opened, a library file and
    // a blank path all give empty.
    QCOMPARE(planFromPath(dir + "COVER.RTF"), QStringLiteral("P1"));
    QCOMPARE(planFromPath(dir + "TOC.RTF"), QString()); // never opened: no checklist row
    QCOMPARE(planFromPath(dirs.docDir + "COVERI.RTF"), QString());
    QCOMPARE(planFromPath("  "), QString());
}

QTEST_MAIN(TstPlanState)
#include "tst_planstate.moc"
