/*
 * Tests the plan list window that showPlanList opens for whatever core::commands.planMode holds:
 * open a plan, delete one, import files from another plan, and a mode the list does not serve. In
 * the tests that choose a plan, making a row the list's current item runs the mode at once, closes
 * the window and sets planMode back to None. Each test gets a fresh fixture with a fixed clock so
 * the Date Created column can be predicted. cleanup cancels any window still open and puts the
 * global importTargets back to {-1} so one import case cannot leak its targets into the next. The
 * static listRow formatter is checked on its own.
 */
#include "common/core_fixture.h"
#include "common/scripted_prompter.h"
#include "core/globals.h"
#include "core/mainshell.h"
#include "core/planstate.h"
#include "plans/frmimport.h"
#include "plans/frmplanlist.h"
#include "plans/plandialogs.h"
#include "platform/base/clock.h"
#include "platform/db/database.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace plans;

namespace {
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The message shown instead of the window when there is nothing to list.
const QString noPlans = QStringLiteral("No plans have been created yet!");
} // namespace

class TstPlanList : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listRow_data();
    void listRow();
    void openThePlanClicked();
    void deleteThePlanClicked_data();
    void deleteThePlanClicked();
    void nothingToList_data();
    void nothingToList();
    void badModeShowsNothing();
    void cancel();
    void importFromAnotherPlan_data();
    void importFromAnotherPlan();
    void importRefusesANameThatIsNoFolder();

private:
    std::unique_ptr<CoreFixture> m_fx;
};

void TstPlanList::init()
{
    m_fx = std::make_unique<CoreFixture>(true);
    QVERIFY(m_fx->start());
    // With the clock fixed, plans made by the tests carry this creation date, shown as 04/05/2026.
    m_fx->setNow(QDateTime(QDate(2026, 4, 5), QTime(6, 7, 8)));
}

void TstPlanList::cleanup()
{
    if (frmPlanList::loaded())
        frmPlanList::loaded()->cmdCancel->click();
    flushDeletes();
    // importTargets is a global in the plans namespace; without this reset the targets of one
    // import case would carry into the next test.
    importTargets = {-1};
    m_fx.reset();
}

void TstPlanList::listRow_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("short name") << "Bakery";
    QTest::newRow("long name whole") << "A Rather Long Plan Name Of Fifty Characters At Most";
}

void TstPlanList::listRow()
{
    QFETCH(QString, name);
    // listRow keeps the name whole and shows the date as MM/dd/yyyy without the time: April 5 2026
    // becomes "04/05/2026".
    QCOMPARE(frmPlanList::listRow(name, QDateTime(QDate(2026, 4, 5), QTime(6, 7)), "fresh bread"),
             (QStringList{name, "04/05/2026", "fresh bread"}));
}

void TstPlanList::openThePlanClicked()
{
    m_fx->makePlan("USER", "Zeta");
    m_fx->makePlan("USER", "alpha");
    m_fx->makePlan("USER", "Mid");
    // The plan of user OTHER must not appear in USER's list.
    m_fx->makePlan("OTHER", "Foreign");
    core::commands.planMode = core::PlanMode::OpenPlan;
    ScriptedPrompter prompts;
    showPlanList();
    frmPlanList *w = frmPlanList::loaded();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Select Plan"));
    // The names come sorted without regard to case: a plain code-point sort would put "alpha"
    // after "Zeta".
    QCOMPARE(w->planNames, (QStringList{"alpha", "Mid", "Zeta"}));
    QCOMPARE(w->List1->topLevelItemCount(), 3);
    QCOMPARE(w->List1->headerItem()->text(0), QStringLiteral("Plan Name"));
    QCOMPARE(w->List1->headerItem()->text(1), QStringLiteral("Date Created"));
    QCOMPARE(w->List1->headerItem()->text(2), QStringLiteral("Description"));
    const QTreeWidgetItem *mid = w->List1->topLevelItem(1);
    QCOMPARE((QStringList{mid->text(0), mid->text(1), mid->text(2)}), (QStringList{"Mid", "04/05/2026", "test plan"}));
    // Taking the focus gives the list a current line; that alone chooses nothing.
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->List1->setFocus(Qt::TabFocusReason);
    // Delivers the focus events before checking that focus alone chose nothing.
    QCoreApplication::processEvents();
    QVERIFY(core::session.currentPlan.isEmpty());
    QCOMPARE(frmPlanList::loaded(), w);
    // Disabled first so that the check after the choice shows that opening a plan enables it.
    core::mnu("mnuPrintPlan")->setEnabled(false);
    // Row 1 is "Mid"; making it current opens that plan.
    w->List1->setCurrentItem(w->List1->topLevelItem(1));
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(core::session.currentPlan, QStringLiteral("Mid"));
    QCOMPARE(core::session.planDir, core::dirs.planRoot + "USER/Mid/");
    QVERIFY(core::mnu("mnuPrintPlan")->isEnabled());
    QCOMPARE(core::commands.planMode, core::PlanMode::None);
    QVERIFY(!frmPlanList::loaded());
}

void TstPlanList::deleteThePlanClicked_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << int(rt::vbYes);
    QTest::newRow("no") << int(rt::vbNo);
}

void TstPlanList::deleteThePlanClicked()
{
    QFETCH(int, answer);
    const QString p1 = m_fx->makePlan("USER", "P1");
    m_fx->makePlan("USER", "P2");
    core::openPlan(p1);
    core::commands.planMode = core::PlanMode::DeletePlan;
    ScriptedPrompter prompts;
    showPlanList();
    frmPlanList *w = frmPlanList::loaded();
    QVERIFY(w);
    QCOMPARE(w->planNames, (QStringList{"P1", "P2"})); // the current plan is listed too
    prompts.expect("Delete Plan",
                   "Deleted Business Plans cannot be recovered." + core::crlf + core::crlf +
                       "Are you sure you want to delete Business Plan P1?",
                   answer);
    // The "has been deleted" message comes only after Yes.
    if (answer == rt::vbYes)
        prompts.expect(rt::appTitle(), "Business Plan P1 has been deleted.");
    w->List1->setCurrentItem(w->List1->topLevelItem(0));
    QVERIFY_PROMPTS(prompts);
    // On No the folder is kept and P1 stays the current plan; on Yes both go.
    QCOMPARE(QFileInfo::exists(p1), answer != rt::vbYes);
    QCOMPARE(core::session.currentPlan.isEmpty(), answer == rt::vbYes);
    QCOMPARE(core::commands.planMode, core::PlanMode::None);
    QVERIFY(!frmPlanList::loaded());
}

void TstPlanList::nothingToList_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("currentOnly");
    QTest::newRow("open, no plan at all") << 1 << false;
    // With mode 4 (import) the current plan is left out, so a user whose only plan is the current
    // one has nothing to list.
    QTest::newRow("import, only the current plan") << 4 << true;
}

void TstPlanList::nothingToList()
{
    QFETCH(int, mode);
    QFETCH(bool, currentOnly);
    if (currentOnly)
        core::openPlan(m_fx->makePlan("USER", "Only"));
    core::commands.planMode = core::PlanMode(mode);
    ScriptedPrompter prompts;
    prompts.expect(rt::appTitle(), noPlans);
    showPlanList();
    QVERIFY_PROMPTS(prompts);
    QVERIFY(!frmPlanList::loaded());
    // When nothing is listed, planMode is left as it was, so the same command can run again.
    QCOMPARE(core::commands.planMode, core::PlanMode(mode));
    flushDeletes();
    // A later command lists normally.
    m_fx->makePlan("USER", "Another");
    showPlanList();
    QVERIFY(frmPlanList::loaded());
    // The repeated command lists "Another" first: for import the current plan "Only" is still left
    // out.
    QCOMPARE(frmPlanList::loaded()->planNames.first(), QStringLiteral("Another"));
}

void TstPlanList::badModeShowsNothing()
{
    m_fx->makePlan("USER", "P1");
    // DeletePlanFile is not a mode this list serves: no window and no message, and planMode is
    // reset to None.
    core::commands.planMode = core::PlanMode::DeletePlanFile;
    ScriptedPrompter prompts;
    showPlanList();
    QVERIFY_PROMPTS(prompts);
    QVERIFY(!frmPlanList::loaded());
    QCOMPARE(core::commands.planMode, core::PlanMode::None);
}

void TstPlanList::cancel()
{
    m_fx->makePlan("USER", "P1");
    core::commands.planMode = core::PlanMode::OpenPlan;
    showPlanList();
    QVERIFY(frmPlanList::loaded());
    frmPlanList::loaded()->cmdCancel->click();
    QVERIFY(!frmPlanList::loaded());
    QCOMPARE(core::commands.planMode, core::PlanMode::None);
    QVERIFY(core::session.currentPlan.isEmpty());
}

// Sections 1 COVER.RTF, 2 TOC.RTF, 3 PURPOSE.RTF; the source plan lacks PURPOSE.RTF.
void TstPlanList::importFromAnotherPlan_data()
{
    QTest::addColumn<QList<qint16>>("targets");
    QTest::addColumn<bool>("tocExists");  // the current plan has its own TOC.RTF
    QTest::addColumn<int>("overwrite");   // the answer to the overwrite question
    QTest::addColumn<bool>("missingOne"); // a missing source is reported
    QTest::addColumn<QByteArray>("toc");  // TOC.RTF of the current plan afterwards
    const struct {
        const char *tag;
        QList<qint16> targets;
        bool tocExists;
        int overwrite;
        bool missingOne;
        QByteArray toc;
    } rows[] = {
        {"one missing", QList<qint16>{1, 2, 3}, false, 0, true, QByteArray("content of TOC.RTF")},
        {"kept existing", QList<qint16>{1, 2}, true, int(rt::vbNo), false, QByteArray("mine")},
        {"overwritten", QList<qint16>{2}, true, int(rt::vbYes), false, QByteArray("content of TOC.RTF")},
    };
    for (const auto &r : rows)
        QTest::newRow(r.tag) << r.targets << r.tocExists << r.overwrite << r.missingOne << r.toc;
}

void TstPlanList::importFromAnotherPlan()
{
    QFETCH(QList<qint16>, targets);
    QFETCH(bool, tocExists);
    QFETCH(int, overwrite);
    QFETCH(bool, missingOne);
    QFETCH(QByteArray, toc);
    const QString cur = m_fx->makePlan("USER", "Joe's Current");
    // The source holds only COVER.RTF and TOC.RTF, so section 3 can never be copied.
    m_fx->makePlan("USER", "Source", {"COVER.RTF", "TOC.RTF"});
    if (tocExists) {
        QFile f(cur + "TOC.RTF");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("mine");
    }
    core::openPlan(cur);
    // Disabled first so the later check shows whether the import enabled it.
    core::mnu("mnuFileDeletePlanFile")->setEnabled(false);
    core::commands.importSource = core::ImportSource::AnotherPlan;
    // The fetched QList is copied into the QVector type of importTargets.
    importTargets = QVector<qint16>(targets.begin(), targets.end());
    core::commands.planMode = core::PlanMode::ImportFiles;
    ScriptedPrompter prompts;
    showPlanList();
    frmPlanList *w = frmPlanList::loaded();
    QVERIFY(w);
    QCOMPARE(w->planNames, QStringList{"Source"}); // the current plan is left out
    if (tocExists)
        prompts.expect("Import a Plan File",
                       "Table of Contents in the current Business Plan already exists.  Overwrite it?", overwrite);
    if (missingOne)
        prompts.expect(rt::appTitle(), "Executive Summary in Business Plan Source does not exist!");
    else
        prompts.expect(rt::appTitle(), "Files successfully imported");
    w->List1->setCurrentItem(w->List1->topLevelItem(0));
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(readAll(cur + "TOC.RTF"), toc);
    if (targets.contains(1))
        QCOMPARE(readAll(cur + "COVER.RTF"), QByteArray("content of COVER.RTF"));
    QVERIFY(!QFile::exists(cur + "PURPOSE.RTF"));
    // A target of 1 always copies COVER.RTF, and TOC.RTF is only replaced on Yes; in "kept
    // existing" the No keeps TOC.RTF, but the cover copy still makes this true.
    const bool anyCopied = targets.contains(1) || overwrite == rt::vbYes;
    QCOMPARE(core::mnu("mnuFileDeletePlanFile")->isEnabled(), anyCopied);
    // After the import, importSource is back to NonPlanFile.
    QCOMPARE(core::commands.importSource, core::ImportSource::NonPlanFile);
    QCOMPARE(core::commands.planMode, core::PlanMode::None);
    QVERIFY(!frmPlanList::loaded());
}

// A plan row whose name would lead out of the user's folder copies nothing.
void TstPlanList::importRefusesANameThatIsNoFolder()
{
    const QString cur = m_fx->makePlan("USER", "Current");
    m_fx->makePlan("OTHER", "Secret", {"COVER.RTF"});
    // The row is inserted straight into the database, so the list shows the name, but choosing it
    // must refuse the copy.
    core::database().exec("insert into plan (username_tx, plan_tx, desc_tx) values ('USER', '../OTHER/Secret', 'x')");
    core::openPlan(cur);
    core::commands.importSource = core::ImportSource::AnotherPlan;
    importTargets = {1};
    core::commands.planMode = core::PlanMode::ImportFiles;
    ScriptedPrompter prompts;
    prompts.expect("Import a Plan File", "\"../OTHER/Secret\" is not a plan name.");
    showPlanList();
    frmPlanList *w = frmPlanList::loaded();
    QVERIFY(w);
    QCOMPARE(w->planNames, QStringList{"../OTHER/Secret"});
    w->List1->setCurrentItem(w->List1->topLevelItem(0));
    QVERIFY_PROMPTS(prompts);
    QVERIFY(!QFile::exists(cur + "COVER.RTF"));
}

QTEST_MAIN(TstPlanList)
#include "tst_planlist.moc"
