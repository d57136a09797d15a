/*
 * Tests the plan-file list window in the two modes chosen through core::commands.planMode: 3
 * (Delete Plan File) and 6 (restore from the plan's backup folder). init builds plan P1 with three
 * section files and a text file, then adds an RTF that has no checklist row and a file with no
 * extension, so the list must show only files that are both present and on the plan's checklist.
 * Each shown line has a tempfile row keyed by its position in index_nb, and cmdOK looks the file
 * up there. The tests set the selection, script the confirmations and then check the files on disk
 * and the checklist rows.
 */
#include "common/core_fixture.h"
#include "common/other_process.h"
#include "common/scripted_prompter.h"
#include "core/globals.h"
#include "core/openers.h"
#include "core/planstate.h"
#include "core/slots.h"
#include "plans/frmplanfilelist.h"
#include "plans/plandialogs.h"
#include "platform/base/clock.h"
#include "platform/db/database.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace plans;

namespace {
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Maps each section title the window shows to its file name; a range-for over a QMap yields the
// values, so the loops below run over the three file names.
const QMap<QString, QString> titles{
    {"Cover Sheet", "COVER.RTF"}, {"Table of Contents", "TOC.RTF"}, {"Executive Summary", "PURPOSE.RTF"}};

QStringList lines(const frmPlanFileList *w)
{
    QStringList out;
    // Returns the lines in display order, which need not be alphabetical, so tests sort a copy
    // before comparing.
    for (int i = 0; i < w->List1->count(); ++i)
        out << w->List1->item(i)->text();
    return out;
}

void select(frmPlanFileList *w, const QStringList &wanted)
{
    // Sets the selection of every line, so lines not named in wanted are also deselected.
    for (int i = 0; i < w->List1->count(); ++i)
        w->List1->item(i)->setSelected(wanted.contains(w->List1->item(i)->text()));
}

int checklistRows(const QString &file)
{
    // Counts P1's checklist rows for one file: 1 while the file belongs to the plan and 0 once a
    // delete has removed it.
    return core::database()
        .scalar("select count(*) from checklist where plan_tx = 'P1' and filename_tx = ?", {file})
        .toInt();
}
} // namespace

class TstPlanFileList : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listsPlanFilesOnly();
    void deleteAnswers_data();
    void deleteAnswers();
    void restoreFromBackup();
    void restoreRefusedWhileOpen();
    void restoreWithoutBackups();
    void refusedWhileAnotherCopyHasTheFile_data();
    void refusedWhileAnotherCopyHasTheFile();
    void missingScratchRow();
    void helpAndCancel();

private:
    frmPlanFileList *show(qint16 mode);
    std::unique_ptr<CoreFixture> m_fx;
    QString m_dir;
};

void TstPlanFileList::init()
{
    m_fx = std::make_unique<CoreFixture>(true);
    QVERIFY(m_fx->start());
    // makePlan returns the plan folder with a trailing slash, so file names are appended directly.
    m_dir = m_fx->makePlan("USER", "P1", {"COVER.RTF", "TOC.RTF", "PURPOSE.RTF", "notes.txt"});
    // A section file without a checklist row of this plan, and a file that is no section at all.
    writeAll(m_dir + "ORGN.RTF", "stray");
    writeAll(m_dir + "readme", "x");
    core::openPlan(m_dir);
    // ORGN.RTF stays on disk but has no checklist row, so it must be neither listed nor deleted
    // (checked after the delete cases).
    core::database().exec("delete from checklist where filename_tx = 'ORGN.RTF'");
}

void TstPlanFileList::cleanup()
{
    // Closes any window a failed test left open before the fixture goes.
    if (frmPlanFileList::loaded())
        frmPlanFileList::loaded()->cmdCancel->click();
    flushDeletes();
    m_fx.reset();
}

frmPlanFileList *TstPlanFileList::show(qint16 mode)
{
    // The raw mode number is cast to core::PlanMode; helpAndCancel's final check shows that 3 is
    // DeletePlanFile.
    core::commands.planMode = core::PlanMode(mode);
    showPlanFileList();
    frmPlanFileList *w = frmPlanFileList::loaded();
    // QVERIFY returns from the enclosing function on failure, which needs a void function, so it
    // runs inside a lambda here because show returns a pointer.
    [&] { QVERIFY(w && w->isVisible()); }();
    return w;
}

void TstPlanFileList::listsPlanFilesOnly()
{
    frmPlanFileList *w = show(3);
    QCOMPARE(w->windowTitle(), QStringLiteral("Delete Plan File"));
    QCOMPARE(w->Label1->text(), QStringLiteral("Which file(s) would you like to delete?"));
    QStringList sorted = lines(w);
    sorted.sort();
    // notes.txt, readme and ORGN.RTF are all left out.
    QCOMPARE(sorted, (QStringList{"Cover Sheet", "Executive Summary", "Table of Contents"}));
    // Every line has its own scratch row naming its file.
    for (int i = 0; i < w->List1->count(); ++i)
        QCOMPARE(core::database().scalar("select filename_tx from tempfile where index_nb = ?", {i}).toString(),
                 titles.value(w->List1->item(i)->text()));
    // Exactly one scratch row per shown line, and none for the files that were left out.
    QCOMPARE(core::database().scalar("select count(*) from tempfile").toInt(), 3);
}

// Answers to the confirmations, by line position; what is deleted follows from the line order.
void TstPlanFileList::deleteAnswers_data()
{
    QTest::addColumn<QList<int>>("answers");
    QTest::newRow("yes no yes") << QList<int>{rt::vbYes, rt::vbNo, rt::vbYes};
    // After Cancel no further question is asked, so the third file is kept without an answer.
    QTest::newRow("cancel at the second") << QList<int>{rt::vbYes, rt::vbCancel};
    QTest::newRow("no to all") << QList<int>{rt::vbNo, rt::vbNo, rt::vbNo};
}

void TstPlanFileList::deleteAnswers()
{
    QFETCH(QList<int>, answers);
    frmPlanFileList *w = show(3);
    // The order is taken from the window because the questions come in display order; for example,
    // answers yes, no, yes over lines A, B, C delete A and C only.
    const QStringList order = lines(w);
    select(w, order);
    ScriptedPrompter prompts;
    QStringList deleted;
    for (int i = 0; i < answers.size(); ++i) {
        prompts.expect("Delete Confirmation",
                       "Deleted Business Plan files cannot be recovered." + core::crlf + core::crlf +
                           "Are you sure you want to delete the " + order[i] + " of the current Business Plan?",
                       answers[i]);
        if (answers[i] == rt::vbYes)
            deleted << titles.value(order[i]);
    }
    w->cmdOK->click();
    QVERIFY_PROMPTS(prompts);
    for (const QString &file : titles) {
        QCOMPARE(QFile::exists(m_dir + file), !deleted.contains(file));
        QCOMPARE(checklistRows(file), deleted.contains(file) ? 0 : 1);
    }
    QVERIFY(QFile::exists(m_dir + "ORGN.RTF"));
    QVERIFY(!frmPlanFileList::loaded());
    // The delete run must not leave closingByProgram set.
    QVERIFY(!core::commands.closingByProgram);
}

void TstPlanFileList::restoreFromBackup()
{
    writeAll(core::session.planBackupDir + "COVER.RTF", "cover backup");
    writeAll(core::session.planBackupDir + "TOC.RTF", "toc backup");
    // A backup of a file that is not on the plan's checklist is not offered for restore.
    writeAll(core::session.planBackupDir + "ORGN.RTF", "not a file of this plan");
    frmPlanFileList *w = show(6);
    QCOMPARE(w->Label1->text(), QStringLiteral("Which file(s) would you like to restore?"));
    QStringList sorted = lines(w);
    sorted.sort();
    QCOMPARE(sorted, (QStringList{"Cover Sheet", "Table of Contents"}));
    select(w, {"Cover Sheet"});
    ScriptedPrompter prompts; // no question before overwriting
    w->cmdOK->click();
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(readAll(m_dir + "COVER.RTF"), QByteArray("cover backup"));
    // TOC.RTF was not selected, so it keeps the fixture's initial content although it has a
    // backup.
    QCOMPARE(readAll(m_dir + "TOC.RTF"), QByteArray("content of TOC.RTF"));
    QVERIFY(!frmPlanFileList::loaded());
}

void TstPlanFileList::restoreRefusedWhileOpen()
{
    writeAll(core::session.planBackupDir + "COVER.RTF", "cover backup");
    writeAll(core::session.planBackupDir + "TOC.RTF", "toc backup");
    ScriptedPrompter prompts;
    // The prompter is created before the open so that any unexpected message box during it is
    // caught.
    QVERIFY(core::openDocument(m_dir + "COVER.RTF", core::ReadOnly::No, true, false) > 0);
    // Opening a plan file backs it up; the backup is then put back as the test wants it.
    writeAll(core::session.planBackupDir + "COVER.RTF", "cover backup");
    frmPlanFileList *w = show(6);
    select(w, {"Cover Sheet", "Table of Contents"});
    prompts.expect("Restore Plan File", "Cover Sheet is open in a window.  Close it, then restore it again.");
    w->cmdOK->click();
    QVERIFY_PROMPTS(prompts);
    // The open Cover Sheet is refused while the selected TOC.RTF is still restored, so one refusal
    // does not stop the rest.
    QCOMPARE(readAll(m_dir + "COVER.RTF"), QByteArray("content of COVER.RTF"));
    QCOMPARE(readAll(m_dir + "TOC.RTF"), QByteArray("toc backup"));
}

void TstPlanFileList::restoreWithoutBackups()
{
    frmPlanFileList *w = show(6);
    // With no backups the list is empty, and OK closes it without any message.
    QCOMPARE(w->List1->count(), 0);
    ScriptedPrompter prompts;
    w->cmdOK->click();
    QVERIFY_PROMPTS(prompts);
    QVERIFY(!frmPlanFileList::loaded());
}

void TstPlanFileList::refusedWhileAnotherCopyHasTheFile_data()
{
    QTest::addColumn<qint16>("mode");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("delete") << qint16(3) << "Delete Confirmation"
                            << "It was not deleted.";
    QTest::newRow("restore") << qint16(6) << "Restore Plan File"
                             << "It was not restored.";
}

// Another copy of the program has the cover open: it is neither deleted nor restored under it (its
// next save would bring its own back); the user is told who has it, and the other file goes on.
void TstPlanFileList::refusedWhileAnotherCopyHasTheFile()
{
    QFETCH(qint16, mode);
    QFETCH(QString, title);
    QFETCH(QString, outcome);
    writeAll(core::session.planBackupDir + "COVER.RTF", "cover backup");
    writeAll(core::session.planBackupDir + "TOC.RTF", "toc backup");
    OtherProcess other({m_dir + "COVER.RTF"});
    // tookAll confirms the other process really holds the cover before the window is shown.
    QVERIFY(other.tookAll());
    frmPlanFileList *w = show(mode);
    select(w, {"Cover Sheet", "Table of Contents"});
    // The order is read after selecting; Executive Summary is unselected and gets no question.
    const QStringList order = lines(w);
    ScriptedPrompter prompts;
    for (const QString &line : order) {
        if (line == "Executive Summary")
            continue;
        if (line == "Cover Sheet")
            prompts.expectContaining(title, "COVER.RTF is being edited by Ann (");
        else if (mode == 3)
            prompts.expect("Delete Confirmation",
                           "Deleted Business Plan files cannot be recovered." + core::crlf + core::crlf +
                               "Are you sure you want to delete the " + line + " of the current Business Plan?",
                           rt::vbYes);
    }
    w->cmdOK->click();
    QVERIFY_PROMPTS(prompts);
    // Each holder message must end with a blank line and the mode's outcome sentence.
    for (const rt::MessageRequest &m : std::as_const(prompts.seen))
        if (m.text.startsWith("COVER.RTF"))
            QVERIFY(m.text.endsWith(".\r\n\r\n" + outcome));
    QCOMPARE(readAll(m_dir + "COVER.RTF"), QByteArray("content of COVER.RTF"));
    QCOMPARE(checklistRows("COVER.RTF"), 1);
    // In delete mode TOC.RTF goes after its Yes; in restore mode it takes the backup, and the held
    // cover is unchanged in both.
    if (mode == 3)
        QVERIFY(!QFile::exists(m_dir + "TOC.RTF"));
    else
        QCOMPARE(readAll(m_dir + "TOC.RTF"), QByteArray("toc backup"));
}

void TstPlanFileList::missingScratchRow()
{
    frmPlanFileList *w = show(3);
    // The second line has position 1, the same index_nb that is then deleted, so its lookup fails.
    select(w, {lines(w).at(1)});
    core::database().exec("delete from tempfile where index_nb = 1");
    ScriptedPrompter prompts;
    prompts.expect("Error", "tempfile table missing row where index_nb = 1");
    w->cmdOK->click();
    QVERIFY_PROMPTS(prompts);
    // The error uses the exclamation style, and every file is still there afterwards.
    QCOMPARE(prompts.seen.first().style, int(rt::vbExclamation));
    for (const QString &file : titles)
        QVERIFY(QFile::exists(m_dir + file));
}

void TstPlanFileList::helpAndCancel()
{
    frmPlanFileList *w = show(3);
    ScriptedPrompter prompts;
    // Help only shows a message; the window stays loaded and the selection still applies
    // afterwards.
    prompts.expect(rt::appTitle(), "This object is undefined");
    w->cmdHelp->click();
    QVERIFY(frmPlanFileList::loaded());
    select(w, lines(w));
    w->cmdCancel->click();
    QVERIFY_PROMPTS(prompts);
    QVERIFY(!frmPlanFileList::loaded());
    // Cancel leaves planMode at the value show(3) set, which this comparison shows to be
    // DeletePlanFile.
    QCOMPARE(core::commands.planMode, core::PlanMode::DeletePlanFile);
    for (const QString &file : titles)
        QVERIFY(QFile::exists(m_dir + file));
}

QTEST_MAIN(TstPlanFileList)
#include "tst_planfilelist.moc"
