// The main road through the main window: first start, login with a new user, the start screen,
// a new plan, a section's instructions, the checklist, Close Plan, and quitting with a changed
// window.

#include "app/wiring.h"
#include "common/core_fixture.h"
#include "common/scripted_prompter.h"
#include "common/seam_guards.h"
#include "common/services_guard.h"
#include "common/standin_window.h"
#include "core/globals.h"
#include "core/mainshell.h"
#include "core/planstate.h"
#include "core/slots.h"
#include "core/smallwindows.h"
#include "main_fixture.h"
#include "mainwindow/frmchecklist2.h"
#include "mainwindow/frmlogin.h"
#include "mainwindow/frmmain.h"
#include "mainwindow/frmshowpicture.h"
#include "platform/base/clock.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/profile.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace mainwindow;

namespace {
// Moves the pointer to the middle of a region of the current page and clicks.
void clickRegion(frmShowPicture *s, const QString &region)
{
    // The hot regions are searched by name, and the first match wins. The pointer is moved to the
    // region's centre before the click because Picture1_Click takes no position of its own.
    for (const auto &r : s->hotRegions())
        if (r.name == region) {
            s->Picture1_MouseMove(QPointF(r.rect.center()));
            s->Picture1_Click();
            return;
        }
    // This is reached only when no region on the current page has the given name. QFAIL marks the
    // test failed and returns from this helper, not from the test that called it.
    QFAIL(qPrintable(QStringLiteral("no region ") + region));
}

// The scan starts at slot 1, so slot 0 is never reported. The result is the first in-use slot
// whose file name equals path exactly, or -1 if none does, which is why callers check for a value
// above 0.
int slotOfFile(const QString &path)
{
    for (int s = 1; s < core::docSlots.size(); ++s)
        if (core::docSlots[s].isFree == core::SlotUse::InUse && core::docSlots[s].fileName == path)
            return s;
    return -1;
}
} // namespace

// Each private slot is one QtTest case, run in declaration order. initTestCase runs once before
// the first case, and cleanup runs after every case.
class TstMainFlow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void firstStartToQuit();
    void singleUserSkipsLogin();
    void cancelledNewPlanReturnsToFirstPage();
    void quitQuestionNoKeepsEverything();
    void quitStopsWhenWindowStaysOpen();
    void secondInstanceEnds();
    void splashWaitRunsTheEventLoop();
};

// A zero splash delay keeps Form_Load from waiting in every case that does not set its own delay.
// installAll runs once, before any case.
void TstMainFlow::initTestCase()
{
    frmMain::splashMilliseconds = 0;
    app::installAll();
}

// The two static frmMain settings outlive a frmMain object, so they are reset after each case.
// Without this, a cancelled plan name or the 300 ms splash from the last case would carry into
// later cases.
void TstMainFlow::cleanup()
{
    frmMain::planNameCancelled = false;
    frmMain::splashMilliseconds = 0;
}

void TstMainFlow::firstStartToQuit()
{
    // With false, the login dialog is the first modal dialog, as the shown list checks below. The
    // other cases pass true and see no login at all.
    CoreFixture fx(false);
    // The fixed clock supplies the start date that Open/Edit stamps on the cover, which the
    // checklist's date column is compared against later.
    fx.setNow(QDateTime(QDate(2026, 3, 9), QTime(10, 30)));
    // The library's templates and instructions.
    for (const char *f : {"COVER.RTF", "COVERI.RTF"})
        fx.writeFile(QStringLiteral("data/quorvin/DOC/") + QLatin1String(f), rtfDocument("library text"));

    // The prompter answers message boxes in script order. These first two belong to the login: the
    // first New User press asks for the password again, and the second confirms the login.
    ScriptedPrompter prompts;
    prompts.expect(QStringLiteral("Quorvin"), QStringLiteral("Please reenter password and then press \"New User\""))
        .expect(QStringLiteral("Quorvin"), QStringLiteral("You are now logged in as alice."));

    QStringList shown;
    int starts = 0;
    // The hook stands in for each modal exec and returns the value exec would have returned. It
    // records every dialog's object name and, for picture dialogs, appends the page shown.
    guards::ModalHook modalHook([&](QDialog *d) -> int {
        shown << d->objectName();
        if (auto *login = qobject_cast<frmLogin *>(d)) {
            // The blanks around the name are kept on purpose: the current user is later compared
            // without them, so the login must trim the name.
            login->txtUserName->setText(QStringLiteral("  alice "));
            login->txtPassword->setText(QStringLiteral("s3cret"));
            login->cmdNewUser_Click();
            // QVERIFY expands to a plain return on failure. That return cannot sit in this
            // int-returning hook, so each check is wrapped in its own void lambda.
            [&] { QVERIFY(login->txtReenter->isVisibleTo(login)); }();
            [&] { QVERIFY(!login->cmdLogin->isEnabled()); }();
            login->txtReenter->setText(QStringLiteral("s3cret"));
            // The second press, with both passwords matching, creates the user. The dialog's
            // result is passed back as exec's result.
            login->cmdNewUser_Click();
            return login->result();
        }
        if (auto *s = qobject_cast<frmShowPicture *>(d)) {
            shown.last() += QLatin1Char(':') + s->currentPage();
            // starts counts visits to the first page. Visit 0 clicks "open new"; the next visit,
            // after Close Plan, closes the page. Any other page, here newplan, is left through its
            // close region.
            if (s->currentPage() == QLatin1String("start1")) {
                if (starts++ == 0)
                    clickRegion(s, QStringLiteral("open new"));
                else
                    s->cmdClose_Click();
            } else {
                clickRegion(s, QStringLiteral("close"));
            }
            return 0;
        }
        return 0;
    });
    // The New Plan dialog: the plan is made with the core's own functions.
    int askedType = -2;
    guards::Services services;
    // The plan is made and opened through the core itself. The return value is false here, whereas
    // cancelledNewPlanReturnsToFirstPage returns true and sees the first page again.
    services->showNewPlanDialog = [&](int type) {
        askedType = type;
        const QString dir = fx.makePlan(core::session.currentUser, QStringLiteral("Plan1"));
        core::session.currentPlan = QStringLiteral("Plan1");
        core::openPlan(dir);
        return false;
    };

    frmMain main;
    QSignalSpy ended(&main, &frmMain::programEnded);
    // No plan is open after load, so the plan menu and the print button both start out disabled.
    QVERIFY(main.Form_Load());
    QVERIFY(!core::mnu(QStringLiteral("mnuMain"))->isEnabled());
    QVERIFY(!core::mainShell().button(QStringLiteral("printplan"))->isEnabled());
    main.show();
    // The start sequence only runs once the event loop does (the other cases drive it by calling
    // tiStart_Timer). QTRY_COMPARE spins the loop until the first page has been seen once.
    QTRY_COMPARE(starts, 1);
    QCOMPARE(shown.value(0), QStringLiteral("frmLogin"));
    QCOMPARE(shown.value(1), QStringLiteral("frmShowPicture:start1"));
    QCOMPARE(shown.value(2), QStringLiteral("frmShowPicture:newplan"));
    QCOMPARE(askedType, 0);
    QCOMPARE(core::session.currentUser, QStringLiteral("alice"));
    // A new user gets a MASTER folder under both the plan root and the backup root, plus a ZIPPED
    // folder. masterPlanDir keeps its trailing slash.
    QVERIFY(QDir(core::dirs.planRoot + QStringLiteral("alice/MASTER")).exists());
    QVERIFY(QDir(core::dirs.backupRoot + QStringLiteral("alice/MASTER")).exists());
    QVERIFY(QDir(core::dirs.planRoot + QStringLiteral("alice/ZIPPED")).exists());
    QCOMPARE(core::dirs.masterPlanDir, core::dirs.planRoot + QStringLiteral("alice/MASTER/"));

    // The plan commands are there.
    QCOMPARE(main.windowTitle(), QStringLiteral("Quorvin - Plan1"));
    QVERIFY(core::mnu(QStringLiteral("mnuMain"))->isEnabled());
    QVERIFY(core::mnu(QStringLiteral("mnuChecklist"))->isEnabled());
    QVERIFY(core::mnu(QStringLiteral("mnuFileClose"))->isEnabled());
    QVERIFY(core::mainShell().button(QStringLiteral("printplan"))->isEnabled());

    // Cover Sheet > Instructions opens the library's document read-only.
    core::mnu(QStringLiteral("mnuCoverInstr"))->trigger();
    // The instructions window is found by its full library path. An editMode of 1 is what the
    // read-only open is expected to give.
    const int instr = slotOfFile(core::dirs.docDir + QStringLiteral("COVERI.RTF"));
    QVERIFY(instr > 0);
    QVERIFY(core::docWindows[instr]->isVisible());
    QCOMPARE(core::docWindows[instr]->editMode(), 1);
    // Cover Sheet > Open/Edit makes the plan's own file and stamps its start date.
    core::mnu(QStringLiteral("mnuCoverBuild"))->trigger();
    // Building copies the library file into the plan folder under the same name.
    QVERIFY(QFile::exists(core::session.planDir + QStringLiteral("COVER.RTF")));

    // The checklist shows it.
    core::mnu(QStringLiteral("mnuChecklist"))->trigger();
    // The checklist is a single shared instance, so the same object can be checked again after
    // Close Plan.
    frmChecklist2 *cl = frmChecklist2::instance();
    QVERIFY(cl->isVisible());
    QTreeWidgetItem *cover = cl->lvItems->topLevelItem(0);
    QVERIFY(cover);
    QCOMPARE(cover->text(2), QStringLiteral("Cover Sheet"));
    // Only the cover has been built, so only the first row carries the fixed clock's date, in
    // month/day/year form. The second row's date column stays empty.
    QCOMPARE(cover->text(1), QStringLiteral("03/09/2026"));
    QCOMPARE(cl->lvItems->topLevelItem(1)->text(1), QString());
    cl->cmdClose_Click();

    // Close Plan: the start screen's first page returns without a login.
    const int before = shown.size();
    core::mnu(QStringLiteral("mnuFileClose"))->trigger();
    QVERIFY(!core::mnu(QStringLiteral("mnuMain"))->isEnabled());
    QVERIFY(core::session.planDir.isEmpty());
    QTRY_COMPARE(starts, 2);
    // Only the first page appears, with no login, and the hook closes it on this second visit.
    QCOMPARE(shown.mid(before), QStringList{QStringLiteral("frmShowPicture:start1")});
    QVERIFY(!cl->isVisible());

    // Quit from the close box with a changed window: each question in turn.
    core::mnu(QStringLiteral("mnuUtilEditor"))->trigger();
    // The untitled editor window is the slot whose file name is a single blank.
    const int untitled = slotOfFile(QStringLiteral(" "));
    QVERIFY(untitled > 0);
    QVERIFY(changeText(core::docWindows[untitled], QStringLiteral("changed")));
    QCOMPARE(core::docSlots[untitled].isDirty, core::SlotDirty::Dirty);
    // Two more answers: Yes to the quit question, then No to saving the changed untitled window.
    prompts.expect(QStringLiteral("Quorvin"), QStringLiteral("Quitting Quorvin.\r\nAre You Sure?"), rt::vbYes)
        .expect(QStringLiteral("Save Changes"), QStringLiteral("Save changes to this file?"), rt::vbNo);
    // The quit completes here, so programEnded fires exactly once, and the quit writes a plan
    // count of 1 to the fixture's ini file.
    QVERIFY(main.closeByUser());
    QCOMPARE(ended.count(), 1);
    QCOMPARE(
        rt::getPrivateProfileString(QStringLiteral("quorvin"), QStringLiteral("planCount"), QString(), fx.iniPath()),
        QStringLiteral("1"));
    QVERIFY_PROMPTS(prompts);
    QVERIFY(prompts.done());
}

// Stopping the timer and calling its handler directly runs the start sequence synchronously, with
// no event loop. In single-user mode only the picture dialog appears, the user is "USER", and the
// title names no plan.
void TstMainFlow::singleUserSkipsLogin()
{
    CoreFixture fx(true);
    QStringList shown;
    guards::ModalHook modalHook([&](QDialog *d) {
        shown << d->objectName();
        if (auto *s = qobject_cast<frmShowPicture *>(d))
            s->cmdClose_Click();
        return 0;
    });
    frmMain main;
    QVERIFY(main.Form_Load());
    main.tiStart->stop();
    main.tiStart_Timer();
    QCOMPARE(shown, QStringList{QStringLiteral("frmShowPicture")});
    QCOMPARE(core::session.currentUser, QStringLiteral("USER"));
    QCOMPARE(main.windowTitle(), QStringLiteral("Quorvin"));
}

// Cancelling New Plan brings the first page back, as often as the user cancels.
void TstMainFlow::cancelledNewPlanReturnsToFirstPage()
{
    // With single-user mode there is no login, so every modal dialog here is the start screen or
    // its pages.
    CoreFixture fx(true);
    int firstPages = 0;
    QStringList pages;
    guards::ModalHook modalHook([&](QDialog *d) {
        if (auto *s = qobject_cast<frmShowPicture *>(d)) {
            pages << s->currentPage();
            // firstPages is incremented before clickRegion runs. The first visit therefore sees 1
            // and picks "open existing" (type 1), the second sees 2 and picks "open new" (type 0),
            // and the third closes the page.
            if (s->currentPage() == QLatin1String("start1") && firstPages++ < 2)
                clickRegion(s, firstPages == 1 ? QStringLiteral("open existing") : QStringLiteral("open new"));
            else
                s->cmdClose_Click();
        }
        return 0;
    });
    QList<int> types;
    guards::Services services;
    services->showNewPlanDialog = [&](int type) {
        types << type;
        // Returning true each time is what brings the first page back, giving three start1 pages
        // for two calls.
        return true;
    };
    frmMain main;
    QVERIFY(main.Form_Load());
    main.tiStart->stop();
    main.tiStart_Timer();
    QCOMPARE(pages, (QStringList{QStringLiteral("start1"), QStringLiteral("start1"), QStringLiteral("start1")}));
    QCOMPARE(types, (QList<int>{1, 0}));
    // This path never sets the static cancel flag.
    QVERIFY(!frmMain::planNameCancelled);
}

void TstMainFlow::quitQuestionNoKeepsEverything()
{
    CoreFixture fx(true);
    guards::ModalHook modalHook([](QDialog *) { return 0; });
    frmMain main;
    QVERIFY(main.Form_Load());
    main.tiStart->stop();
    ScriptedPrompter prompts;
    // No to the quit question: closeByUser fails, the program does not end, and the ini file gets
    // no plan count, so the "none" default comes back.
    prompts.expect(QStringLiteral("Quorvin"), QStringLiteral("Quitting Quorvin.\r\nAre You Sure?"), rt::vbNo);
    QVERIFY(!main.closeByUser());
    QVERIFY(!main.hasEnded());
    QCOMPARE(rt::getPrivateProfileString(QStringLiteral("quorvin"), QStringLiteral("planCount"), QStringLiteral("none"),
                                         fx.iniPath()),
             QStringLiteral("none"));
    // File > Exit asks nothing and writes the count: a blank and 0.
    QVERIFY(main.unloadFromCode());
    QVERIFY(main.hasEnded());
    QFile ini(fx.iniPath());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    // File > Exit shows no prompt and writes the count with a blank before the 0.
    QVERIFY(ini.readAll().contains("planCount= 0"));
    QVERIFY_PROMPTS(prompts);
}

// Two changed documents, No to the first and Cancel to the second: quitting stops before any
// window has closed.
void TstMainFlow::quitStopsWhenWindowStaysOpen()
{
    CoreFixture fx(true);
    guards::ModalHook modalHook([](QDialog *) { return 0; });
    frmMain main;
    QVERIFY(main.Form_Load());
    main.tiStart->stop();
    // The plan is made with two section files, and writeRtfFiles gives both real content so that
    // their windows can be edited.
    const QString dir = fx.makePlan(QStringLiteral("USER"), QStringLiteral("P"),
                                    {QStringLiteral("COVER.RTF"), QStringLiteral("TOC.RTF")});
    writeRtfFiles(dir, {QStringLiteral("COVER.RTF"), QStringLiteral("TOC.RTF")});
    core::openPlan(dir);
    main.runItem(QStringLiteral("mnuCoverBuild"));
    main.runItem(QStringLiteral("mnuToc"));
    // Only in-use slots are edited. changeText must succeed on exactly the two windows that
    // runItem opened.
    int changed = 0;
    for (int s = 1; s < core::docSlots.size(); ++s)
        if (core::docSlots[s].isFree == core::SlotUse::InUse && changeText(core::docWindows[s], QStringLiteral("x")))
            ++changed;
    QCOMPARE(changed, 2);
    ScriptedPrompter prompts;
    prompts.expect(QStringLiteral("Save Changes"), QStringLiteral("Save changes to COVER.RTF?"), rt::vbNo)
        .expect(QStringLiteral("Save Changes"), QStringLiteral("Save changes to TOC.RTF?"), rt::vbCancel);
    // Answering No to the first file and then Cancel to the second must leave the first file's
    // window open too. Closing happens only after every answer is in.
    QVERIFY(!main.unloadFromCode());
    // Both windows are still there, changes and all.
    for (const char *f : {"COVER.RTF", "TOC.RTF"}) {
        const int s = slotOfFile(dir + QLatin1String(f));
        QVERIFY2(s > 0, f);
        QCOMPARE(core::docSlots[s].isDirty, core::SlotDirty::Dirty);
    }
    QVERIFY(!main.hasEnded());
    QCOMPARE(rt::getPrivateProfileString(QStringLiteral("quorvin"), QStringLiteral("planCount"), QStringLiteral("none"),
                                         fx.iniPath()),
             QStringLiteral("none"));
    QVERIFY_PROMPTS(prompts);
}

void TstMainFlow::secondInstanceEnds()
{
    CoreFixture fx(true);
    guards::ModalHook modalHook([](QDialog *) { return 0; });
    frmMain first;
    QVERIFY(first.Form_Load());
    first.tiStart->stop();
    // The ini file is read right after the first instance loads, so any write by the second
    // instance would show up in the comparison.
    const QString before = QString::fromUtf8([&] {
        QFile f(fx.iniPath());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }());
    frmMain second;
    // A second frmMain while the first one is loaded refuses to load and is never shown, and the
    // ini file stays unchanged.
    QVERIFY(!second.Form_Load());
    QVERIFY(!second.isVisible());
    QFile f(fx.iniPath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(f.readAll()), before);
}

// While the splash waits, the event loop runs (a window manager maps and paints it then), the
// splash is the one window that takes input, and afterwards nothing is left blocked.
void TstMainFlow::splashWaitRunsTheEventLoop()
{
    CoreFixture fx(true);
    // 300 ms at a 10 ms probe interval allows many ticks if the splash really waits in the event
    // loop. A single yield would allow only one.
    frmMain::splashMilliseconds = 300;
    int ticksWhileShown = 0;
    bool othersBlocked = true;
    QTimer probe;
    connect(&probe, &QTimer::timeout, this, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *splash = qobject_cast<core::frmWelcome *>(w); splash && splash->isVisible()) {
                ++ticksWhileShown;
                othersBlocked = othersBlocked && QApplication::activeModalWidget() == splash;
            }
    });
    probe.start(10);
    frmMain main;
    QVERIFY(main.Form_Load());
    main.tiStart->stop();
    probe.stop();
    QVERIFY(ticksWhileShown > 1); // more than the one tick a single yield gives
    QVERIFY(othersBlocked);
    // Once Form_Load returns, no modal window may remain, or later input would stay blocked.
    QCOMPARE(QGuiApplication::modalWindow(), nullptr);
}

QTEST_MAIN(TstMainFlow)
#include "tst_mainflow.moc"
