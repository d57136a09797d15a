// The task poll of external editor and spreadsheet programs, and quitting while one runs.

#include "common/core_fixture.h"
#include "common/scripted_prompter.h"
#include "common/standin_window.h"
#include "core/checklist.h"
#include "core/ctask.h"
#include "core/globals.h"
#include "core/openers.h"
#include "core/plancopy.h"
#include "core/planstate.h"
#include "core/slots.h"
#include "mainwindow/frmmain.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/settings.h"

#include "main_fixture.h"

#include <QPlainTextEdit>
#include <QtTest>
#include <signal.h>

using namespace mainwindow;

namespace {
// Answers every question with `answer` and, while the first is open, lets the poll tick again,
// as the timer does under a modal box.
class ReenteringPrompter : public rt::Prompter {
public:
    // Installs itself as the prompter on construction and puts the one it replaced back on
    // destruction, so each test's questions go to this object only while it is in scope.
    explicit ReenteringPrompter(frmMain *main) : m_main(main) { m_previous = rt::setPrompter(this); }
    ~ReenteringPrompter() override { rt::setPrompter(m_previous); }
    // Records every question's text in order. Only the first question ticks the poll again, so the
    // nested tick runs while the outer tick is still handling its first ended task, and the later
    // questions cannot recurse further. Every question gets the same `answer`.
    int messageBox(const rt::MessageRequest &r) override
    {
        texts << r.text;
        if (texts.size() == 1)
            m_main->tiTask_Timer();
        return answer;
    }
    // Input boxes are always cancelled; none is expected here.
    std::optional<QString> inputBox(const rt::InputRequest &) override { return std::nullopt; }
    QStringList texts;
    // Yes unless a test sets it: Yes marks the file complete, No leaves it as it was.
    int answer = rt::vbYes;

private:
    frmMain *m_main;
    rt::Prompter *m_previous;
};

// Turns off the built-in editor and spreadsheet and points both program paths at the same command,
// so both documents and worksheets open as external tasks.
void setExternal(const QString &program)
{
    for (const char *k : {"usedefaulteditor", "usedefaultspread"})
        rt::saveSetting(QStringLiteral("quorvin"), QStringLiteral("settings"), QLatin1String(k),
                        QStringLiteral("false"));
    for (const char *k : {"editorpath", "spreadpath"})
        rt::saveSetting(QStringLiteral("quorvin"), QStringLiteral("settings"), QLatin1String(k), program);
}

// Turns the built-in editor and spreadsheet back on; the program paths are left as they were.
void setBuiltIn()
{
    for (const char *k : {"usedefaulteditor", "usedefaultspread"})
        rt::saveSetting(QStringLiteral("quorvin"), QStringLiteral("settings"), QLatin1String(k),
                        QStringLiteral("true"));
}
} // namespace

class TstTaskPoll : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void endedTasksHandledOnce();
    void answerNoAndAlreadyComplete();
    void quitRefusedWhileTaskRuns();
    void slotStaysWithItsTask_data();
    void slotStaysWithItsTask();

private:
    std::unique_ptr<CoreFixture> m_fx;
    std::unique_ptr<frmMain> m_main;
    QString m_dir;
};

void TstTaskPoll::init()
{
    m_fx = std::make_unique<CoreFixture>(true);
    m_main = startMainWindow();
    QVERIFY(m_main);
    // With the timer stopped, a tick happens only where a test calls tiTask_Timer, after its
    // prompter is in place; a timer tick could otherwise handle an ended task first and ask its
    // question with nobody scripted to answer.
    m_main->tiTask->stop(); // ticked by hand
    // Two documents and two worksheets, so each test has one file of each kind for an external
    // program and one for a built-in window.
    m_dir = m_fx->makePlan(QStringLiteral("USER"), QStringLiteral("P"),
                           {QStringLiteral("COVER.RTF"), QStringLiteral("INSUP.XLS"), QStringLiteral("TOC.RTF"),
                            QStringLiteral("CASHIN.XLS")});
    writeRtfFiles(m_dir, {QStringLiteral("COVER.RTF"), QStringLiteral("TOC.RTF")});
    writeWorkbookFiles(m_dir, {QStringLiteral("INSUP.XLS"), QStringLiteral("CASHIN.XLS")});
    // The plan must be the current one for isFileComplete and the slot tables to refer to these
    // files.
    core::openPlan(m_dir);
}

void TstTaskPoll::cleanup()
{
    // The window goes first and the fixture after it, the reverse of the order init made them.
    m_main.reset();
    m_fx.reset();
}

// Two programs that have ended are handled in one tick, in order, each asked about once, even
// though the poll ticks again under the first question.
void TstTaskPoll::endedTasksHandledOnce()
{
    setExternal(QStringLiteral("true"));
    core::openDocument(m_dir + QStringLiteral("COVER.RTF"), core::ReadOnly::No, true, false);
    core::openWorksheet(m_dir + QStringLiteral("INSUP.XLS"), core::ReadOnly::No);
    // The tasks are listed in launch order, document first, which is the order the questions must
    // come in.
    QCOMPARE(core::externalTasks.size(), 2);
    // The IDs are copied now because the tick removes both tasks from externalTasks.
    const int docSlot = core::externalTasks[0]->ID;
    const int sheetSlot = core::externalTasks[1]->ID;
    // The command `true` exits at once; waiting here makes sure both tasks have ended before the
    // single tick under test.
    for (core::CTask *t : core::externalTasks)
        QTRY_VERIFY(!t->isRunning());
    ReenteringPrompter prompts(m_main.get());
    m_main->tiTask_Timer();
    // Exactly two questions: the nested tick under the first question asks nothing, so neither
    // task is handled twice.
    QCOMPARE(prompts.texts, (QStringList{QStringLiteral("Do you wish to mark this document complete?"),
                                         QStringLiteral("Do you wish to mark this worksheet complete?")}));
    QVERIFY(core::externalTasks.isEmpty());
    QVERIFY(core::isFileComplete(QStringLiteral("COVER.RTF")));
    QVERIFY(core::isFileComplete(QStringLiteral("INSUP.XLS")));
    // Each ended task's slot goes back to Free once it is handled.
    QCOMPARE(core::docSlots[docSlot].isFree, core::SlotUse::Free);
    QCOMPARE(core::sheetSlots[sheetSlot].isFree, core::SlotUse::Free);
}

void TstTaskPoll::answerNoAndAlreadyComplete()
{
    setExternal(QStringLiteral("true"));
    // The worksheet is marked complete before it is opened, so when its program ends the poll asks
    // nothing about it.
    core::toggleFileComplete(m_dir + QStringLiteral("INSUP.XLS"));
    core::openDocument(m_dir + QStringLiteral("COVER.RTF"), core::ReadOnly::No, true, false);
    core::openWorksheet(m_dir + QStringLiteral("INSUP.XLS"), core::ReadOnly::No);
    for (core::CTask *t : core::externalTasks)
        QTRY_VERIFY(!t->isRunning());
    ReenteringPrompter prompts(m_main.get());
    prompts.answer = rt::vbNo;
    m_main->tiTask_Timer();
    // No question for the worksheet already complete.
    QCOMPARE(prompts.texts, QStringList{QStringLiteral("Do you wish to mark this document complete?")});
    QVERIFY(!core::isFileComplete(QStringLiteral("COVER.RTF")));
    // Both ended tasks are removed whether the answer was No or there was no question.
    QVERIFY(core::externalTasks.isEmpty());
}

void TstTaskPoll::quitRefusedWhileTaskRuns()
{
    // `sleep 3` keeps the program running through the tick and the quit attempt that follow.
    setExternal(QStringLiteral("sleep 3"));
    core::openDocument(m_dir + QStringLiteral("COVER.RTF"), core::ReadOnly::No, true, false);
    QCOMPARE(core::externalTasks.size(), 1);
    // A task still running is left in the list and raises no question.
    m_main->tiTask_Timer(); // still running: nothing happens
    QCOMPARE(core::externalTasks.size(), 1);
    ScriptedPrompter prompts;
    prompts.expect(QStringLiteral("Quorvin"),
                   QStringLiteral("There are still tasks running.  Please close all editors and spreadsheets."));
    // The quit is refused with the one message scripted above and the window keeps running.
    QVERIFY(!m_main->unloadFromCode());
    QVERIFY(!m_main->hasEnded());
    QVERIFY_PROMPTS(prompts);
    // The plan count was written all the same.
    QFile ini(m_fx->iniPath());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    // The plan count is written before the refusal; the exact spacing is what the ini writer
    // produces.
    QVERIFY(ini.readAll().contains("planCount= 1"));
}

// Something tries to free the slot of a file out in an external program; a file opened next in
// the program's own window must not get that slot, and when the program ends, the poll asks about
// the program's file and releases only the hidden window it was given, a worksheet's too.
void TstTaskPoll::slotStaysWithItsTask_data()
{
    // Each kind of file is run with each of the two ways of trying to free its slot.
    QTest::addColumn<bool>("document");
    QTest::addColumn<QString>("freeing");
    QTest::newRow("document, refused quit") << true << "quit";
    QTest::newRow("document, Delete Plan File") << true << "delete plan file";
    QTest::newRow("worksheet, refused quit") << false << "quit";
    QTest::newRow("worksheet, Delete Plan File") << false << "delete plan file";
}

void TstTaskPoll::slotStaysWithItsTask()
{
    QFETCH(bool, document);
    QFETCH(QString, freeing);
    // `outside` is opened in the external program; `inside` is opened later in a built-in window.
    const QString outside = m_dir + (document ? QStringLiteral("COVER.RTF") : QStringLiteral("INSUP.XLS"));
    const QString inside = m_dir + (document ? QStringLiteral("TOC.RTF") : QStringLiteral("CASHIN.XLS"));
    auto open = [document](const QString &path) {
        if (document)
            core::openDocument(path, core::ReadOnly::No, true, false);
        else
            core::openWorksheet(path, core::ReadOnly::No);
    };
    // References to the tables of the kind under test, so the rest of the test reads the same for
    // both kinds.
    auto &slotTable = document ? core::docSlots : core::sheetSlots;
    auto &windows = document ? core::docWindows : core::sheetWindows;
    // Long enough that the program never ends by itself while the test runs; it is killed below.
    setExternal(QStringLiteral("sleep 30"));
    open(outside);
    QCOMPARE(core::externalTasks.size(), 1);
    core::CTask *task = core::externalTasks[0];
    const int held = task->ID;
    if (freeing == QLatin1String("quit")) {
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("Quorvin"),
                       QStringLiteral("There are still tasks running.  Please close all editors and spreadsheets."));
        QVERIFY(!m_main->unloadFromCode());
        QVERIFY_PROMPTS(prompts);
    } else {
        core::deletePlanFile(outside, true);
    }
    // Windows freed with deleteLater are only gone once deferred deletes run; without this the
    // slot check could pass with the window still pending.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Neither the refused quit nor Delete Plan File may free the slot the running task holds.
    QCOMPARE(slotTable[held].isFree, core::SlotUse::InUse);

    // Built-in again, so `inside` opens in the program's own window and takes a slot of its own.
    setBuiltIn();
    open(inside);
    // `inside` must get a real slot, and not the one the external task still holds.
    const int own = document ? core::DocIndex(inside) : core::sheetIndex(inside);
    QVERIFY(own > 0);
    QVERIFY(own != held);
    // A QPointer goes null if the window is deleted, which shows whether the task's handling
    // reached it.
    const QPointer<core::PlanWindow> ownWindow = windows[own];
    // The change marks the slot Dirty, which is checked after the task is handled.
    QVERIFY(changeText(ownWindow, QStringLiteral("changed")));

    ::kill(pid_t(task->pid), SIGTERM);
    QTRY_VERIFY(!task->isRunning());
    ScriptedPrompter prompts;
    prompts.expect(QStringLiteral("Quorvin"),
                   document ? QStringLiteral("Do you wish to mark this document complete?")
                            : QStringLiteral("Do you wish to mark this worksheet complete?"),
                   rt::vbYes);
    // The tick finds the ended task, asks its question and answers Yes as scripted.
    m_main->tiTask_Timer();
    QVERIFY_PROMPTS(prompts);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(core::externalTasks.isEmpty());
    // The held slot is freed and its hidden window deleted, once deferred deletes have run.
    QCOMPARE(slotTable[held].isFree, core::SlotUse::Free);
    QVERIFY(!windows[held]);
    // The window of the file opened meanwhile is untouched, changes and all.
    QVERIFY(ownWindow && ownWindow->isLoaded() && ownWindow->isVisible());
    QCOMPARE(windows[own], ownWindow);
    QCOMPARE(slotTable[own].isFree, core::SlotUse::InUse);
    QCOMPARE(slotTable[own].isDirty, core::SlotDirty::Dirty);
    QCOMPARE(slotTable[own].fileName, inside);
    // Only the task's file is marked; the file opened meanwhile is not.
    QVERIFY(!core::isFileComplete(rt::getFileName(inside, true)));
    // In the Delete Plan File rows the outside file has left the plan, so its mark is checked only
    // after the refused quit.
    if (freeing == QLatin1String("quit"))
        QVERIFY(core::isFileComplete(rt::getFileName(outside, true)));
}

QTEST_MAIN(TstTaskPoll)
#include "tst_taskpoll.moc"
