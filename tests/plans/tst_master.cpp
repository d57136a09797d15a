/*
 * Drives the Master Files window through showMasterPlan and checks the shared state it leaves in
 * core::commands and core::session. Each test gets a fresh CoreFixture in init, and cleanup
 * destroys objects queued for deferred deletion before resetting it. The cases are leaving the
 * window by Help or the close box, opening the master plan when its folder does not exist, and
 * opening it while a plan document has unsaved edits. ScriptedPrompter lists the message boxes
 * each case expects, and QVERIFY_PROMPTS checks that every one was met.
 */
#include "common/core_fixture.h"
#include "common/scripted_prompter.h"
#include "common/standin_window.h"
#include "core/globals.h"
#include "core/mainshell.h"
#include "core/openers.h"
#include "core/planstate.h"
#include "core/slots.h"
#include "plans/frmmaster.h"
#include "plans/plandialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace plans;

namespace {
void flushDeletes()
{
    // A null receiver makes Qt process DeferredDelete events for every object, so anything queued
    // with deleteLater is destroyed now and not on a later event loop pass.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

class TstMaster : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void showingSetsTheFlag_data();
    void showingSetsTheFlag();
    void openMasterWithoutPlan();
    void openMasterClosesThePlanFirst();

private:
    std::unique_ptr<CoreFixture> m_fx;
};

void TstMaster::init()
{
    m_fx = std::make_unique<CoreFixture>(true);
    QVERIFY(m_fx->start());
    // Points the master folder at a path under the test user's plan root; openMasterWithoutPlan
    // replaces it with its own path.
    core::dirs.masterPlanDir = core::dirs.planRoot + "USER/MASTER/";
}

void TstMaster::cleanup()
{
    flushDeletes();
    m_fx.reset();
}

void TstMaster::showingSetsTheFlag_data()
{
    QTest::addColumn<QString>("leave");
    QTest::newRow("help") << "help";
    QTest::newRow("close box") << "close";
}

void TstMaster::showingSetsTheFlag()
{
    QFETCH(QString, leave);
    // Precondition: a fresh fixture starts with the flag NotShown, so a different value after
    // showMasterPlan proves that showing set it.
    QCOMPARE(core::commands.masterEditFlag, core::MasterEditFlag::NotShown);
    showMasterPlan();
    frmMaster *w = frmMaster::loaded();
    QVERIFY(w && w->isVisible());
    QVERIFY(core::commands.masterEditFlag != core::MasterEditFlag::NotShown);
    QCOMPARE(w->windowTitle(), QStringLiteral("Master Files"));
    // Paragraphs are separated by pairs of core::crlf; checking prefix, fragments and suffix pins
    // the key sentences without fixing the whole text.
    QVERIFY(frmMaster::explanation().startsWith("Master files serve as templates for your plan files." + core::crlf +
                                                core::crlf + "For example,"));
    QVERIFY(frmMaster::explanation().contains(" a \"Master\" Cover Sheet.  Then every time"));
    QVERIFY(frmMaster::explanation().contains(" it will already have your company name on it."));
    QVERIFY(frmMaster::explanation().endsWith("For more information on Master files, see Help."));
    ScriptedPrompter prompts;
    if (leave == "help") {
        // Help answers with a message under the application title instead of opening anything;
        // both exits must close the window.
        prompts.expect(rt::appTitle(), "(go to Master Files Help File)");
        w->cmdHelp->click();
    } else {
        w->reject();
    }
    QVERIFY_PROMPTS(prompts);
    QVERIFY(!frmMaster::loaded());
    // Neither exit puts the flag back to NotShown.
    QVERIFY(core::commands.masterEditFlag != core::MasterEditFlag::NotShown);
    QVERIFY(core::session.currentPlan.isEmpty());
}

void TstMaster::openMasterWithoutPlan()
{
    // A master folder that does not exist yet is made.
    core::dirs.masterPlanDir = core::dirs.planRoot + "MASTER/";
    // Removes the folder and its contents so the Open path must create it.
    QDir(core::dirs.masterPlanDir).removeRecursively();
    QVERIFY(!QFileInfo::exists(core::dirs.masterPlanDir));
    // No expectations are queued, so creating the missing folder must ask nothing.
    ScriptedPrompter prompts;
    showMasterPlan();
    frmMaster::loaded()->cmdOpen->click();
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(core::session.currentPlan, QStringLiteral("MASTER"));
    // planDir must equal masterPlanDir exactly, trailing slash included.
    QCOMPARE(core::session.planDir, core::dirs.masterPlanDir);
    QVERIFY(!frmMaster::loaded());
}

void TstMaster::openMasterClosesThePlanFirst()
{
    const QString dir = m_fx->makePlan("USER", "P1", {"COVER.RTF"});
    core::openPlan(dir);
    ScriptedPrompter prompts;
    const int slot = core::openDocument(dir + "COVER.RTF", core::ReadOnly::No, true, false);
    QVERIFY(slot > 0);
    // The cast assumes the window at that slot is the test-side window class that exposes
    // editor(); changing its text gives the document unsaved edits, which makes closing it ask the
    // save question.
    static_cast<core::StandInWindow *>(core::docWindows[slot].data())->editor()->setPlainText("changed");
    showMasterPlan();
    // The plan's windows close with their own save question.
    prompts.expect("Save Changes", "Save changes to " + dir + "COVER.RTF?", rt::vbNo);
    frmMaster::loaded()->cmdOpen->click();
    QVERIFY_PROMPTS(prompts);
    // DocIndex returns -1 once no open window holds that path.
    QCOMPARE(core::DocIndex(dir + "COVER.RTF"), -1);
    QCOMPARE(core::session.currentPlan, QStringLiteral("MASTER"));
}

QTEST_MAIN(TstMaster)
#include "tst_master.moc"
