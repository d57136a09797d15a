// File, utility and help commands of the main window that do more than open one file.

#include "common/core_fixture.h"
#include "common/linked_workbook.h"
#include "common/scripted_prompter.h"
#include "common/seam_guards.h"
#include "common/services_guard.h"
#include "common/standin_window.h"
#include "core/frmdialog.h"
#include "core/globals.h"
#include "core/mainshell.h"
#include "core/planstate.h"
#include "core/recent.h"
#include "core/slots.h"
#include "mainwindow/frmlogin.h"
#include "mainwindow/frmmain.h"
#include "output/frmsaveparts.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/launcher.h"
#include "platform/runtime/settings.h"

#include "plans/frmmaster.h"
#include "plans/frmplanfilelist.h"
#include "plans/frmplanlist.h"
#include "plans/frmplanname.h"
#include "platform/sheet/workbook.h"
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

#include "main_fixture.h"
#include <QDir>
#include <QFileInfo>

#include <QtTest>

using namespace mainwindow;

// These cases drive the main window's file, utility and toolbar commands through runItem or their
// handlers, against a CoreFixture that builds plans on disk. They check what each command leaves
// in core::session, core::commands, the document and sheet slot tables, and the dialogs it shows.
// A ScriptedPrompter fixes each message a command may give and the answer it receives. Guards
// replace the new-plan dialog, the wizard, modal runs and program launches, so a command records
// its call instead of blocking. Each case gets a fresh fixture and main window from init. cleanup
// unloads the shared frmDialog, then resets the main window before the fixture.
class TstFileCommands : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void planModes_data();
    void planModes();
    void saveSavesOnlyChangedWindows();
    void recentPlanSwitchesPlans();
    void masterFiles();
    void closePlanRearmsStartTimer();
    void cancelKeepsThePlan_data();
    void cancelKeepsThePlan();
    void zipNotice_data();
    void zipNotice();
    void amortization_data();
    void amortization();
    void recreateDatabase();
    void logInFromMenuIsModeless();
    void workbookCommands_data();
    void workbookCommands();

private:
    std::unique_ptr<CoreFixture> m_fx;
    std::unique_ptr<frmMain> m_main;
};

void TstFileCommands::init()
{
    m_fx = std::make_unique<CoreFixture>(true);
    m_main = startMainWindow();
    QVERIFY(m_main);
}

void TstFileCommands::cleanup()
{
    // The shared notice dialog is unloaded so that a notice left by one case cannot be found by
    // the next.
    core::frmDialog::unloadInstance();
    m_main.reset();
    m_fx.reset();
}

void TstFileCommands::planModes_data()
{
    // The columns are: the menu item, the plan mode it must set, the plan dialog it must show, and
    // whether the current plan is still open afterwards.
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("planStaysOpen");
    // Only Open Plan closes the current plan before its list appears. The other commands act on
    // the plan that is open.
    QTest::newRow("open plan") << "mnuFileOpen" << 1 << "plan list" << false;
    QTest::newRow("delete plan") << "mnuFileDelPlan" << 2 << "plan list" << true;
    QTest::newRow("delete plan file") << "mnuFileDeletePlanFile" << 3 << "plan file list" << true;
    QTest::newRow("save plan as") << "mnuFileSaveAs" << 5 << "plan name" << true;
    QTest::newRow("restore") << "mnuFileRestore" << 6 << "plan file list" << true;
}

void TstFileCommands::planModes()
{
    QFETCH(QString, item);
    QFETCH(int, mode);
    QFETCH(QString, shown);
    QFETCH(bool, planStaysOpen);
    const QString dir = m_fx->makePlan(QStringLiteral("USER"), QStringLiteral("P"), {QStringLiteral("COVER.RTF")});
    core::openPlan(dir);
    // A copy of COVER.RTF goes into the plan's backup folder so that the folder is not empty for
    // the commands that list plan files.
    QDir().mkpath(core::session.planBackupDir);
    QFile::copy(dir + QStringLiteral("COVER.RTF"), core::session.planBackupDir + QStringLiteral("COVER.RTF"));
    ScriptedPrompter prompts;
    m_main->runItem(item);
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(core::commands.planMode, core::PlanMode(mode));
    QCOMPARE(!core::session.planDir.isEmpty(), planStaysOpen);
    // The plan dialog of the command is up, modeless.
    QWidget *window = shown == QLatin1String("plan list") ? static_cast<QWidget *>(plans::frmPlanList::loaded())
                      : shown == QLatin1String("plan file list")
                          ? static_cast<QWidget *>(plans::frmPlanFileList::loaded())
                          : static_cast<QWidget *>(plans::frmPlanName::loaded());
    QVERIFY2(window && window->isVisible(), qPrintable(shown));
    // The dialog is closed so that it is not left showing into cleanup.
    window->close();
}

void TstFileCommands::saveSavesOnlyChangedWindows()
{
    const QString dir = m_fx->makePlan(QStringLiteral("USER"), QStringLiteral("P"),
                                       {QStringLiteral("COVER.RTF"), QStringLiteral("TOC.RTF")});
    // Both files must exist as RTF before the plan opens, so that the two menu items below open
    // real documents.
    writeRtfFiles(dir, {QStringLiteral("COVER.RTF"), QStringLiteral("TOC.RTF")});
    core::openPlan(dir);
    m_main->runItem(QStringLiteral("mnuCoverBuild"));
    m_main->runItem(QStringLiteral("mnuToc"));
    // Slot 0 is skipped and only the cover window gets new text, so TOC.RTF stays unchanged.
    for (int s = 1; s < core::docSlots.size(); ++s)
        if (core::docSlots[s].fileName == dir + QStringLiteral("COVER.RTF"))
            QVERIFY(changeText(core::docWindows[s], QStringLiteral("new cover")));
    // The TOC file's modification time is kept to show later that Save did not rewrite an
    // unchanged window.
    const QDateTime tocTime = QFileInfo(dir + QStringLiteral("TOC.RTF")).lastModified();
    ScriptedPrompter none;
    m_main->runItem(QStringLiteral("mnuFileSave"));
    QVERIFY_PROMPTS(none);
    QFile cover(dir + QStringLiteral("COVER.RTF"));
    QVERIFY(cover.open(QIODevice::ReadOnly));
    const QByteArray saved = cover.readAll();
    // The cover was written back as RTF holding the new text.
    QVERIFY(saved.startsWith("{\\rtf1") && saved.contains("new cover"));
    QCOMPARE(QFileInfo(dir + QStringLiteral("TOC.RTF")).lastModified(), tocTime);
    // After the save, every slot from 1 on is clean, the untouched TOC included.
    for (int s = 1; s < core::docSlots.size(); ++s)
        QCOMPARE(core::docSlots[s].isDirty, core::SlotDirty::Clean);
}

void TstFileCommands::recentPlanSwitchesPlans()
{
    core::openPlan(m_fx->makePlan(QStringLiteral("USER"), QStringLiteral("First")));
    core::openPlan(m_fx->makePlan(QStringLiteral("USER"), QStringLiteral("Second")));
    core::loadRecentPlansMenu();
    QAction *first = nullptr;
    int index = -1;
    // Opening "Second" left "First" in the recent list. Up to eleven entries, 0 to 10, are
    // searched for it.
    for (int i = 0; i <= 10 && !first; ++i)
        if (core::recentPlanName(core::mnu(QStringLiteral("mnuFileRecent"), i)) == QLatin1String("First")) {
            first = core::mnu(QStringLiteral("mnuFileRecent"), i);
            index = i;
        }
    QVERIFY(first);
    QVERIFY(first->isVisible());
    // Triggering the entry switches both the current plan and its folder back to "First".
    first->trigger();
    QCOMPARE(core::session.currentPlan, QStringLiteral("First"));
    QCOMPARE(core::session.planDir, core::dirs.planRoot + QStringLiteral("USER/First/"));
    Q_UNUSED(index);
}

void TstFileCommands::masterFiles()
{
    core::openPlan(m_fx->makePlan(QStringLiteral("USER"), QStringLiteral("P")));
    {
        ScriptedPrompter prompts;
        m_main->runItem(QStringLiteral("mnuFileMasterEdit"));
        QVERIFY_PROMPTS(prompts);
        QVERIFY(plans::frmMaster::loaded() && plans::frmMaster::loaded()->isVisible());
        plans::frmMaster::loaded()->close();
        QCOMPARE(core::session.currentPlan, QStringLiteral("P"));
    }
    // Once the window has been seen, Edit Files opens the master plan at once.
    core::commands.masterEditFlag = core::MasterEditFlag::Shown;
    core::dirs.masterPlanDir = core::dirs.planRoot + QStringLiteral("USER/MASTER/");
    m_main->runItem(QStringLiteral("mnuFileMasterEdit"));
    QCOMPARE(core::session.planDir, core::dirs.masterPlanDir);
}

void TstFileCommands::closePlanRearmsStartTimer()
{
    core::openPlan(m_fx->makePlan(QStringLiteral("USER"), QStringLiteral("P")));
    // Closing the plan sets the start timer running again at 100 ms.
    m_main->runItem(QStringLiteral("mnuFileClose"));
    QVERIFY(core::session.planDir.isEmpty());
    QVERIFY(m_main->tiStart->isActive());
    QCOMPARE(m_main->tiStart->interval(), 100);
    // The timer is stopped so that it cannot fire during cleanup.
    m_main->tiStart->stop();
}

// Every command that leaves the plan stops at a Cancel on a save question, with nothing closed.
void TstFileCommands::cancelKeepsThePlan_data()
{
    QTest::addColumn<QString>("item");
    QTest::newRow("close plan") << "mnuFileClose";
    QTest::newRow("open plan") << "mnuFileOpen";
    QTest::newRow("new plan") << "mnuFileNew";
    QTest::newRow("recent plan") << "mnuFileRecent";
    QTest::newRow("master plan") << "mnuFileMasterEdit";
    QTest::newRow("exit") << "mnuFileExit";
}

void TstFileCommands::cancelKeepsThePlan()
{
    QFETCH(QString, item);
    guards::Services services;
    int newPlanDialogs = 0;
    // The new-plan dialog is replaced by a counter that answers false. Below, it must never be
    // reached.
    services->showNewPlanDialog = [&](int) {
        ++newPlanDialogs;
        return false;
    };
    // With the master flag at Shown and its folder made, the master row goes to the master plan
    // and meets the save question first.
    core::commands.masterEditFlag = core::MasterEditFlag::Shown;
    core::dirs.masterPlanDir = core::dirs.planRoot + QStringLiteral("USER/MASTER/");
    QDir().mkpath(core::dirs.masterPlanDir);
    // Opening "Other" first puts it in the recent list, so the recent row has another plan to
    // switch to.
    core::openPlan(m_fx->makePlan(QStringLiteral("USER"), QStringLiteral("Other")));
    const QString dir = m_fx->makePlan(QStringLiteral("USER"), QStringLiteral("P"),
                                       {QStringLiteral("COVER.RTF"), QStringLiteral("TOC.RTF")});
    writeRtfFiles(dir, {QStringLiteral("COVER.RTF"), QStringLiteral("TOC.RTF")});
    core::openPlan(dir);
    core::loadRecentPlansMenu();
    int index = 0;
    // For the recent row, `index` walks the menu entries until one names "Other", and fails past
    // entry 10.
    if (item == QLatin1String("mnuFileRecent"))
        while (core::recentPlanName(core::mnu(item, index)) != QLatin1String("Other"))
            QVERIFY(++index <= 10);
    m_main->runItem(QStringLiteral("mnuCoverBuild"));
    m_main->runItem(QStringLiteral("mnuToc"));
    QList<QPointer<core::PlanWindow>> windows;
    for (int s = 1; s < core::docSlots.size(); ++s)
        if (core::docSlots[s].isFree == core::SlotUse::InUse)
            if (changeText(core::docWindows[s], QStringLiteral("changed")))
                windows << core::docWindows[s];
    // Both documents must hold unsaved text so that leaving the plan has something to ask about.
    QCOMPARE(windows.size(), 2);
    ScriptedPrompter prompts;
    // The first question, about COVER.RTF, is answered Cancel. No later question is expected.
    prompts.expect(QStringLiteral("Save Changes"), QStringLiteral("Save changes to COVER.RTF?"), rt::vbCancel);
    m_main->runItem(item, index);
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(core::session.currentPlan, QStringLiteral("P"));
    QCOMPARE(core::session.planDir, dir);
    // Both windows are still loaded, shown and dirty, so nothing was saved or closed.
    for (const auto &w : windows) {
        QVERIFY(w && w->isLoaded() && w->isVisible());
        QCOMPARE(core::slotOf(w)->isDirty, core::SlotDirty::Dirty);
    }
    // Nothing that follows the leave went ahead: the program has not ended, the start timer is
    // idle, no new-plan dialog appeared, the plan mode is back to None, and no plan list is shown.
    QVERIFY(!m_main->hasEnded());
    QVERIFY(!m_main->tiStart->isActive());
    QCOMPARE(newPlanDialogs, 0);
    QCOMPARE(core::commands.planMode, core::PlanMode::None);
    QVERIFY(!plans::frmPlanList::loaded() || !plans::frmPlanList::loaded()->isVisible());
}

void TstFileCommands::zipNotice_data()
{
    QTest::addColumn<bool>("silenced");
    QTest::newRow("shown") << false;
    QTest::newRow("silenced") << true;
}

void TstFileCommands::zipNotice()
{
    QFETCH(bool, silenced);
    // A stored "False" for the zip notice silences it.
    if (silenced)
        rt::saveSetting(QStringLiteral("quorvin"), QStringLiteral("dialog"), QStringLiteral("zipdialog"),
                        QStringLiteral("False"));
    QStringList notices;
    int zipDialogs = 0;
    // Every modal run is answered here without running. A notice is recorded as "title|label" and
    // then OK is pressed on it. The zip dialog is only counted.
    guards::ModalHook modalHook([&](QDialog *d) {
        if (auto *n = qobject_cast<core::frmDialog *>(d)) {
            notices << n->windowTitle() + QLatin1Char('|') + n->Label1->text();
            n->cmdOK_Click();
        } else if (qobject_cast<output::frmSaveParts *>(d)) {
            ++zipDialogs;
        }
        return 0;
    });
    ScriptedPrompter prompts;
    m_main->runItem(QStringLiteral("mnuSaveParts"));
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(zipDialogs, 1); // after the notice, or at once when it is silenced
    if (silenced) {
        QVERIFY(notices.isEmpty());
    } else {
        QCOMPARE(notices,
                 QStringList{QStringLiteral(
                     "Save To ZIP Feature|This feature allows you to select parts of your plan to save into a zip file "
                     "for distribution to interested parties.  The zip file contents cannot be reloaded into Quorvin.  "
                     "In order to create a copy of a plan that can be reloaded into Quorvin, use the \"export\" "
                     "feature.")});
    }
}

void TstFileCommands::amortization_data()
{
    QTest::addColumn<bool>("starts");
    QTest::newRow("started") << true;
    QTest::newRow("missing") << false;
}

void TstFileCommands::amortization()
{
    QFETCH(bool, starts);
    QStringList launched;
    // The launcher records each target. It returns 4242 as a started process, or 0 to stand for a
    // program that did not start.
    guards::Launcher launcher([&](const rt::LaunchRequest &r) {
        launched << r.target;
        return qint64(starts ? 4242 : 0);
    });
    const QString program = core::dirs.mainDir + QStringLiteral("/amort");
    ScriptedPrompter prompts;
    // The failure message names the full path of the utility.
    if (!starts)
        prompts.expect(QStringLiteral("Quorvin"), QStringLiteral("The amortization utility ") + program +
                                                      QStringLiteral(" could not be started."));
    m_main->Toolbar1_ButtonClick(QStringLiteral("amortize"));
    QCOMPARE(launched, QStringList{program});
    QVERIFY_PROMPTS(prompts);
}

void TstFileCommands::recreateDatabase()
{
    // Without plans the command does nothing.
    {
        ScriptedPrompter none;
        m_main->runItem(QStringLiteral("mnuUtilRecreate"));
        QVERIFY_PROMPTS(none);
    }
    m_fx->makePlan(QStringLiteral("USER"), QStringLiteral("P"));
    ScriptedPrompter prompts;
    // The question is answered No, so nothing is recreated.
    prompts.expect(QStringLiteral("Recreate Database"),
                   QStringLiteral("Recreating the database will replace any existing information about your Business "
                                  "Plan files.\r\n\r\nDo you want to proceed?"),
                   rt::vbNo);
    m_main->runItem(QStringLiteral("mnuUtilRecreate"));
    QVERIFY_PROMPTS(prompts);
    // The style is Yes/No with the critical icon, and the second button is the default, so Enter
    // answers No.
    QCOMPARE(prompts.seen.first().style, int(rt::vbYesNo | rt::vbCritical | rt::vbDefaultButton2));
}

void TstFileCommands::logInFromMenuIsModeless()
{
    int modal = 0;
    // Every modal run is counted. Logging in from the menu must not start one.
    guards::ModalHook modalHook([&](QDialog *) { return ++modal, 0; });
    m_main->runItem(QStringLiteral("mnuFileLogIn"));
    QCOMPARE(modal, 0);
    auto *login = m_main->findChild<frmLogin *>();
    QVERIFY(login);
    QVERIFY(login->isVisible());
    QVERIFY(!login->isModal());
    // A known user's Cancel just closes it.
    login->cmdCancel_Click();
    // QTRY_VERIFY is used because the dialog goes away only after its Cancel has been handled.
    QTRY_VERIFY(!m_main->findChild<frmLogin *>());
}

void TstFileCommands::workbookCommands_data()
{
    QTest::addColumn<bool>("newBiz");
    QTest::addColumn<QString>("content"); // none, fresh (carries _firsttime), filled, damaged
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("wizard"); // the wizard starts instead of the window
    QTest::newRow("no workbook yet: the wizard") << true << "none" << false << true;
    QTest::newRow("unfilled template: the wizard") << true << "fresh" << false << true;
    QTest::newRow("filled") << true << "filled" << true << false;
    QTest::newRow("filled, existing business") << false << "filled" << true << false;
    // A damaged workbook neither opens nor starts the wizard. It gives the nonfatal error expected
    // below.
    QTest::newRow("damaged") << true << "damaged" << false << false;
}

void TstFileCommands::workbookCommands()
{
    QFETCH(bool, newBiz);
    QFETCH(QString, content);
    QFETCH(bool, opens);
    QFETCH(bool, wizard);
    int wizardShown = 0;
    guards::Services services;
    services->showWizard = [&](QWidget *) { ++wizardShown; };
    const QString dir = m_fx->makePlan(QStringLiteral("USER"), QStringLiteral("P"), {}, true, newBiz);
    core::openPlan(dir);
    const QString name = newBiz ? QStringLiteral("LINKED.VTS") : QStringLiteral("LINKED-E.VTS");
    const QString file = dir + name;
    QVERIFY(writeLinkedWorkbook(file, content));
    if (content == QLatin1String("none"))
        QVERIFY(writeLinkedWorkbook(core::dirs.docDir + name, QStringLiteral("fresh")));
    ScriptedPrompter prompts;
    // A workbook the wizard has not filled yet goes to the wizard; any other opens in its window.
    if (!opens && !wizard)
        prompts.expectContaining(QStringLiteral("Nonfatal Error"), file + QStringLiteral(" cannot be opened"));
    // crashreload is set beforehand. A workbook that opens must leave it cleared, as checked
    // below.
    m_main->crashreload = true;
    m_main->mnuFDWedit_Click();
    QVERIFY_PROMPTS(prompts);
    int slot = -1;
    // The workbook's slot is found by its file name among the slots that are not Free.
    for (int s = 1; s < core::sheetSlots.size(); ++s)
        if (core::sheetSlots[s].fileName == file && core::sheetSlots[s].isFree != core::SlotUse::Free)
            slot = s;
    QCOMPARE(slot > 0, opens);
    QCOMPARE(wizardShown, wizard ? 1 : 0);
    if (opens) {
        QVERIFY(!m_main->crashreload);
        QVERIFY(QFileInfo::exists(file));
        QVERIFY(core::sheetWindows[slot]->checklastsheet);
        // The file opens as a linked workbook window with checklastsheet set, whichever kind of
        // business the plan is for.
        QCOMPARE(core::sheetWindows[slot]->kind(), core::PlanWindow::NewSpreadsheet);
        QVERIFY(core::sheetWindows[slot]->isVisible());
    }
}

QTEST_MAIN(TstFileCommands)
#include "tst_filecommands.moc"
