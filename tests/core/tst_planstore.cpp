#include "common/core_fixture.h"
#include "common/scripted_prompter.h"
#include "common/standin_window.h"
#include "core/backups.h"
#include "core/checklist.h"
#include "core/ctask.h"
#include "core/globals.h"
#include "core/mainshell.h"
#include "core/openers.h"
#include "core/plancopy.h"
#include "core/planfiles.h"
#include "core/planstate.h"
#include "core/recent.h"
#include "core/slots.h"
#include "platform/base/clock.h"
#include "platform/db/recordset.h"
#include "platform/runtime/settings.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QSet>
#include <QtTest>

using namespace core;

namespace {
// Renders a recent table as name@seq in sequence order, so one list comparison checks names and
// numbering together; the table name is concatenated into the SQL, so callers pass a literal table
// name.
QStringList recentNames(const QString &table)
{
    QStringList out;
    for (const auto &r : database().rows("select filename_tx, seq_nb from " + table + " order by seq_nb"))
        out << r[0].toString() + "@" + r[1].toString();
    return out;
}

// static_cast does no check: the slot must hold a StandInWindow from a successful document open.
StandInWindow *standIn(int slot)
{
    return static_cast<StandInWindow *>(docWindows[slot].data());
}
} // namespace

class TstPlanStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void checklistTransitions_data();
    void checklistTransitions();
    void checklistListAndBrokenInstallation();
    void backupSequenceAcrossTwoPlans();
    void templates_data();
    void templates();
    void openRoadOfASectionFile();
    void missingTemplateOpensNothing_data();
    void missingTemplateOpensNothing();
    void unreadableDocumentStaysHidden_data();
    void unreadableDocumentStaysHidden();
    void masterPlanBackupsAreFoundAgain();
    void scratchCopiesNeverShareAName();
    void openAnotherPlansFile_data();
    void openAnotherPlansFile();
    void externalEditor();
    void externalProgramThatDoesNotStart_data();
    void externalProgramThatDoesNotStart();
    void recentItemsOfWindows_data();
    void recentItemsOfWindows();
    void commandLines_data();
    void commandLines();
    void recentListRenumberAndTrim();
    void recentPlansMenus();
    void deletePlanPaths();
    void deletePlanTakesItsMarginsAlong();
    void deletePlanRefusesBadNames_data();
    void deletePlanRefusesBadNames();
    void deletePlanFileForgetsTheFile();
    void savePlanAsCopiesPlanFilesOnly();
    void importPlanFileAnswers_data();
    void importPlanFileAnswers();
    void importPlanFileReportsAFailedCopy();

private:
    // Created in init and reset in cleanup, so no fixture outlives its case.
    std::unique_ptr<CoreFixture> m_fx;
    // Folder of plan P1, opened in init; it ends in a separator so file names append directly.
    QString m_dir;
};

void TstPlanStore::init()
{
    m_fx = std::make_unique<CoreFixture>(true);
    QVERIFY(m_fx->start());
    // A cap of six lets a seventh update show the oldest entry falling off.
    options.maxRecentDocuments = options.maxRecentWorksheets = options.maxRecentPlans = 6;
    // Each library template holds 'template of' and its own name, so a test can tell which source
    // a created file came from.
    for (const char *t : {"COVER.RTF", "TOC.RTF", "PURPOSE.RTF", "CASHIN.XLS"})
        writeAll(dirs.docDir + t, QByteArray("template of ") + t);
    m_fx->setNow(QDateTime(QDate(2026, 1, 2), QTime(8, 0)));
    m_dir = m_fx->makePlan("USER", "P1", {"COVER.RTF"});
    // Every case starts with P1 open and a checklist row for COVER.RTF.
    openPlan(m_dir);
}

void TstPlanStore::cleanup()
{
    m_fx.reset();
}

// status sequence → (start day, complete?) ; day 2 is the first stamp, each step moves a day on.
void TstPlanStore::checklistTransitions_data()
{
    QTest::addColumn<QList<int>>("statuses");
    QTest::addColumn<int>("startDay");
    QTest::addColumn<int>("compDay"); // 0 = Null
    // Worked example for {1, 0}: the first update, on day 3, marks complete; the second, on day 4,
    // reopens, which restamps start to 4 and keeps completion at 3. Completing alone leaves the
    // day-2 stamp from init, and statuses 2 and 7 both clear comp_dt.
    QTest::newRow("opened") << QList<int>{0} << 3 << 0;
    QTest::newRow("complete") << QList<int>{1} << 2 << 3;
    QTest::newRow("complete then reopened keeps complete") << QList<int>{1, 0} << 4 << 3;
    QTest::newRow("complete then not complete") << QList<int>{1, 2} << 2 << 0;
    QTest::newRow("any other status clears") << QList<int>{1, 7} << 2 << 0;
}

void TstPlanStore::checklistTransitions()
{
    QFETCH(QList<int>, statuses);
    QFETCH(int, startDay);
    QFETCH(int, compDay);
    int day = 2;
    // day moves on before each update, so the first stamp written here is day 3.
    for (int s : statuses) {
        m_fx->setNow(QDateTime(QDate(2026, 1, ++day), QTime(8, 0)));
        updateFileDate(m_dir + "COVER.RTF", FileStatus(s));
    }
    auto rs = db::Recordset::select(database(), "checklist", "plan_tx = 'P1' and filename_tx = 'COVER.RTF'");
    QCOMPARE(rs.recordCount(), 1);
    QCOMPARE(rs.field("start_dt").toDateTime().date().day(), startDay);
    // A null comp_dt reads as an invalid variant and maps to 0 to match the data column.
    QCOMPARE(rs.field("comp_dt").isValid() ? rs.field("comp_dt").toDateTime().date().day() : 0, compDay);
    // isFileComplete agrees with the stored completion date.
    QCOMPARE(isFileComplete("COVER.RTF"), compDay != 0);
}

void TstPlanStore::checklistListAndBrokenInstallation()
{
    // No row for a file of the plan: isaPlanFile rejects it, nothing is written.
    updateFileDate(m_dir + "TOC.RTF", FileStatus::Opened);
    QCOMPARE(database().scalar("select count(*) from checklist where filename_tx = 'TOC.RTF'").toInt(), 0);
    // Marking the first section complete and rebuilding the list gives 35 items: the first carries
    // the complete mark and the start date stamped when init made the plan, and a section with no
    // row has a blank mark and no date.
    toggleFileComplete(m_dir + "COVER.RTF");
    updateChecklist();
    const auto &items = ChecklistModel::instance().items;
    QCOMPARE(items.size(), 35);
    QCOMPARE(items[0].mark, QStringLiteral("*Complete*"));
    QCOMPARE(items[0].startDate, QStringLiteral("01/02/2026"));
    QCOMPARE(items[0].index, 1);
    QCOMPARE(items[1].mark, QStringLiteral(" "));
    QCOMPARE(items[1].startDate, QString());
    // A second toggle clears the mark, and the model shows it without another updateChecklist
    // call.
    toggleFileComplete(m_dir + "COVER.RTF");
    QCOMPARE(ChecklistModel::instance().items[0].mark, QStringLiteral(" "));
    // A database without checklist files is reported, and the program goes on.
    database().exec("update file set checklist_in = 0");
    ScriptedPrompter prompts;
    prompts.expect("Fatal Error", "No data was found in the FILE table by updateChecklist().\r\n\r\n"
                                  "Please contact Customer Support.");
    updateChecklist();
    QVERIFY_PROMPTS(prompts);
    // After the error the model is left empty rather than stale.
    QVERIFY(ChecklistModel::instance().items.isEmpty());
}

void TstPlanStore::backupSequenceAcrossTwoPlans()
{
    const QString p2 = m_fx->makePlan("USER", "P2", {"COVER.RTF"});
    const QString a = m_dir + "COVER.RTF", b = p2 + "COVER.RTF";
    // Backups sit under the backup root by user and plan, which keeps the two plans' COVER.RTF
    // apart.
    const QString backupA = dirs.backupRoot + "USER/P1/COVER.RTF", backupB = dirs.backupRoot + "USER/P2/COVER.RTF";
    writeAll(a, "A1");
    writeAll(b, "B1");
    createBackup(a); // load of A: backup is the file as loaded
    QCOMPARE(readAll(backupA), QByteArray("A1"));
    createBackup(b); // another plan's file of the same name: its own backup and scratch copy
    QCOMPARE(readAll(backupB), QByteArray("B1"));
    writeAll(a, "A2");
    createBackup(a); // save of A: backup holds A as it was at the load
    QCOMPARE(readAll(backupA), QByteArray("A1"));
    writeAll(a, "A3");
    createBackup(a); // second save: backup = the first save
    QCOMPARE(readAll(backupA), QByteArray("A2"));
    writeAll(b, "B2");
    createBackup(b); // B's backup never receives A's copies
    QCOMPARE(readAll(backupB), QByteArray("B1"));
    // The scratch copy holds the file as of the latest createBackup, one step ahead of the backup:
    // B2 against B1.
    QCOMPARE(readAll(tempCopyFor(b)), QByteArray("B2"));
    // With a backup made, Restore is enabled.
    QVERIFY(mnu("mnuFileRestore")->isEnabled());
}

void TstPlanStore::templates_data()
{
    QTest::addColumn<bool>("master"); // a master copy exists
    QTest::addColumn<int>("useMasterOption");
    QTest::addColumn<QString>("plan");
    QTest::addColumn<int>("answer"); // 0 = no question expected
    QTest::addColumn<QString>("from");
    // A master copy is taken when the question is answered Yes or when useMaster is nonzero, which
    // skips the question; with no master copy, or in the plan named MASTER, the library template
    // is used and nothing is asked.
    QTest::newRow("no master") << false << 0 << "P1" << 0 << "library";
    QTest::newRow("master, asked yes") << true << 0 << "P1" << int(rt::vbYes) << "master";
    QTest::newRow("master, asked no") << true << 0 << "P1" << int(rt::vbNo) << "library";
    QTest::newRow("option on") << true << 2 << "P1" << 0 << "master";
    QTest::newRow("option on, no master") << false << 1 << "P1" << 0 << "library";
    QTest::newRow("the master plan itself") << true << 0 << "MASTER" << 0 << "library";
}

void TstPlanStore::templates()
{
    QFETCH(bool, master);
    QFETCH(int, useMasterOption);
    QFETCH(QString, plan);
    QFETCH(int, answer);
    QFETCH(QString, from);
    if (master)
        writeAll(dirs.masterPlanDir + "TOC.RTF", "master TOC");
    options.useMaster = qint16(useMasterOption);
    session.currentPlan = plan;
    ScriptedPrompter prompts;
    // An answer of 0 means no question may be asked.
    if (answer)
        prompts.expect("Use Master or Regular template", "Do you want to use the master?", answer);
    const QString t = templateFor("TOC.RTF");
    QVERIFY_PROMPTS(prompts);
    // The result is a template path: the master plan folder or the library folder, followed by the
    // requested name.
    QCOMPARE(t, from == "master" ? dirs.masterPlanDir + "TOC.RTF" : dirs.docDir + "TOC.RTF");
}

void TstPlanStore::openRoadOfASectionFile()
{
    m_fx->setNow(QDateTime(QDate(2026, 3, 4), QTime(9, 0)));
    ScriptedPrompter prompts;
    // openDocument returns the window's slot, or 0 when nothing opens in an internal window.
    const int slot = openDocument(m_dir + "TOC.RTF", ReadOnly::No, true, false);
    QVERIFY_PROMPTS(prompts);
    QVERIFY(slot > 0);
    // Created from its template on first use, with a checklist row stamped at the opening,
    QCOMPARE(readAll(m_dir + "TOC.RTF"), QByteArray("template of TOC.RTF"));
    auto rs = db::Recordset::select(database(), "checklist", "plan_tx = 'P1' and filename_tx = 'TOC.RTF'");
    QCOMPARE(rs.recordCount(), 1);
    QCOMPARE(rs.field("start_dt").toDateTime(), QDateTime(QDate(2026, 3, 4), QTime(9, 0)));
    // a backup point, the recent documents, the last document, and a shown window.
    QCOMPARE(readAll(dirs.backupRoot + "USER/P1/TOC.RTF"), QByteArray("template of TOC.RTF"));
    // The recent list holds the full path at position 1.
    QCOMPARE(recentNames("recentdoc"), QStringList{m_dir + "TOC.RTF@1"});
    // The lastdoc setting records the path; the failure cases below leave it alone.
    QCOMPARE(rt::getSetting("quorvin", "settings", "lastdoc"), m_dir + "TOC.RTF");
    QVERIFY(docWindows[slot]->isVisible());
    // The window title is the section's title from the file table, not its file name.
    QCOMPARE(docWindows[slot]->windowTitle(), QStringLiteral("Table of Contents"));
    QCOMPARE(standIn(slot)->text(), QStringLiteral("template of TOC.RTF"));
    // The entry names the file and its plan; the path is its tooltip.
    QCOMPARE(docWindows[slot]->mnuFileRecent[1]->text(), QStringLiteral("&1 TOC.RTF - plan P1"));
    QCOMPARE(docWindows[slot]->mnuFileRecent[1]->toolTip(), m_dir + "TOC.RTF");
    // A second request brings the same window forward.
    QCOMPARE(openDocument(m_dir + "TOC.RTF", ReadOnly::No, true, false), slot);
    // A missing template is reported and nothing is created.
    prompts.expect("Nonfatal Error",
                   "Document was not created because its template (" + dirs.docDir + "ORGN.RTF) could not be found.");
    // init wrote no ORGN.RTF template, so this open has nothing to copy.
    openDocument(m_dir + "ORGN.RTF", ReadOnly::No, true, false);
    QVERIFY_PROMPTS(prompts);
    // No empty file is left in its place.
    QVERIFY(!QFile::exists(m_dir + "ORGN.RTF"));
}

// A section file whose template is missing: the message, asked about the master copy at most
// once, and no window, file, checklist row or slot left behind.
void TstPlanStore::missingTemplateOpensNothing_data()
{
    QTest::addColumn<bool>("masterCopy");
    QTest::addColumn<bool>("external");
    QTest::newRow("library template missing") << false << false;
    QTest::newRow("master copy refused") << true << false;
    QTest::newRow("for the external editor") << false << true;
}

void TstPlanStore::missingTemplateOpensNothing()
{
    QFETCH(bool, masterCopy);
    QFETCH(bool, external);
    // The master copy exists but is refused, so the open falls back to the missing library
    // template.
    if (masterCopy)
        writeAll(dirs.masterPlanDir + "ORGN.RTF", "master ORGN");
    // The external row sets an editor command that exits at once; with the template missing, no
    // task may start.
    if (external) {
        rt::saveSetting("quorvin", "settings", "usedefaulteditor", "false");
        rt::saveSetting("quorvin", "settings", "editorpath", "/bin/sh -c true");
    }
    // A sentinel value shows whether the failed open wrote lastdoc.
    rt::saveSetting("quorvin", "settings", "lastdoc", "before");
    const QString path = m_dir + "ORGN.RTF";
    ScriptedPrompter prompts;
    if (masterCopy)
        prompts.expect("Use Master or Regular template", "Do you want to use the master?", rt::vbNo);
    prompts.expect("Nonfatal Error",
                   "Document was not created because its template (" + dirs.docDir + "ORGN.RTF) could not be found.");
    QCOMPARE(openDocument(path, ReadOnly::No, true, false), 0);
    QVERIFY_PROMPTS(prompts);
    QVERIFY(!QFile::exists(path));
    // No slot is kept for the path, so the index lookup gives -1.
    QCOMPARE(DocIndex(path), -1);
    QVERIFY(externalTasks.isEmpty());
    // No window from slot 1 on is left showing, blank or otherwise.
    for (int s = 1; s < docWindows.size(); ++s)
        QVERIFY(!docWindows[s] || !docWindows[s]->isVisible());
    QCOMPARE(database().scalar("select count(*) from checklist where filename_tx = 'ORGN.RTF'").toInt(), 0);
    QCOMPARE(rt::getSetting("quorvin", "settings", "lastdoc"), QStringLiteral("before"));
}

// A document that cannot be read is reported and never shown; asking again reports it again
// rather than bringing a blank window forward.
void TstPlanStore::unreadableDocumentStaysHidden_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // empty: the file is missing
    QTest::addColumn<QString>("message");  // after the path
    QTest::newRow("missing library document") << "GONE.RTF" << QByteArray() << " does not exist.";
    // The damaged row writes bytes the loader rejects; the length 9 keeps the embedded zero byte,
    // where a plain string literal would end.
    QTest::newRow("damaged file") << "DAMAGED.RTF" << QByteArray("{\\rtf1\0\xff\xfe\x01", 9)
                                  << " cannot be loaded.  Not an RTF file?";
}

void TstPlanStore::unreadableDocumentStaysHidden()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString path = dirs.docDir + name;
    if (!bytes.isEmpty())
        writeAll(path, bytes);
    rt::saveSetting("quorvin", "settings", "lastdoc", "before");
    // The second attempt must report again rather than bring forward a hidden window left by the
    // first.
    for (int attempt = 0; attempt < 2; ++attempt) {
        ScriptedPrompter prompts;
        prompts.expect("Quorvin", path + message);
        QCOMPARE(openDocument(path, ReadOnly::Yes, true, false), 0);
        QVERIFY_PROMPTS(prompts);
        QCOMPARE(DocIndex(path), -1);
        for (int s = 1; s < docWindows.size(); ++s)
            QVERIFY(!docWindows[s] || !docWindows[s]->isVisible());
    }
    QCOMPARE(rt::getSetting("quorvin", "settings", "lastdoc"), QStringLiteral("before"));
    // Neither failure reaches the recent documents.
    QCOMPARE(recentNames("recentdoc"), QStringList());
    // The windows that are left still open a readable document.
    QVERIFY(openDocument(m_dir + "COVER.RTF", ReadOnly::No, true, false) > 0);
}

// Single-user mode: the master plan's backups are kept where Restore looks for them.
void TstPlanStore::masterPlanBackupsAreFoundAgain()
{
    // P1 is closed first so the master plan becomes the current plan.
    closePlan(CloseMode::ByProgram);
    openPlan(dirs.masterPlanDir);
    QCOMPARE(session.currentPlan, QStringLiteral("MASTER"));
    const QString cover = dirs.masterPlanDir + "COVER.RTF";
    ScriptedPrompter prompts;
    const int slot = openDocument(cover, ReadOnly::No, true, false); // made from the library, then loaded
    QVERIFY_PROMPTS(prompts);
    QVERIFY(slot > 0);
    // The backup lands in the session's plan backup folder, and backupDirFor maps the master
    // plan's files to that same folder, which is where Restore looks.
    QCOMPARE(readAll(session.planBackupDir + "COVER.RTF"), QByteArray("template of COVER.RTF"));
    QCOMPARE(backupDirFor(cover), session.planBackupDir);
    // Opened again later, the plan offers its backups.
    prompts.expect("Quorvin", cover + " is a plan file!");
    // Closing by program shows the same plan-file notice as in closePlanQuietly for the open
    // document.
    closePlan(CloseMode::ByProgram);
    QVERIFY_PROMPTS(prompts);
    openPlan(dirs.masterPlanDir);
    // Reopening the master plan enables Restore because its backup is found.
    QVERIFY(mnu("mnuFileRestore")->isEnabled());
}

// Files of different users and plans never share a scratch copy, whatever their names hold.
void TstPlanStore::scratchCopiesNeverShareAName()
{
    // Paths differ in where a # sits, in an escaped form of it, or in depth, and the last two are
    // library files; each must map to its own flat name in the temp folder.
    const QStringList paths = {dirs.planRoot + "a#b/c/COVER.RTF", dirs.planRoot + "a/b#c/COVER.RTF",
                               dirs.planRoot + "a/b/c#COVER.RTF", dirs.planRoot + "a%23b/c/COVER.RTF",
                               dirs.planRoot + "a/b/COVER.RTF",   dirs.docDir + "a#b#c#COVER.RTF",
                               dirs.docDir + "COVER.RTF"};
    QSet<QString> names;
    for (const QString &p : paths) {
        const QString scratch = tempCopyFor(p);
        // No slash after the temp folder prefix means the copy sits directly in it.
        QVERIFY2(scratch.startsWith(dirs.tempDir) && !scratch.mid(dirs.tempDir.size()).contains('/'),
                 qPrintable(scratch));
        names.insert(scratch);
    }
    // Equal sizes prove no two paths mapped to the same scratch name.
    QCOMPARE(names.size(), paths.size());
}

void TstPlanStore::openAnotherPlansFile_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << int(rt::vbYes);
    QTest::newRow("no") << int(rt::vbNo);
}

void TstPlanStore::openAnotherPlansFile()
{
    QFETCH(int, answer);
    const QString p2 = m_fx->makePlan("USER", "Other Plan", {"COVER.RTF"});
    ScriptedPrompter prompts;
    // The question names the other plan, with CRLF between its two lines.
    prompts.expect("Open New Plan?",
                   "This file belongs to a different plan (Other Plan).\r\nDo you want open this new plan?", answer);
    const int slot = openDocument(p2 + "COVER.RTF", ReadOnly::No, true, false);
    QVERIFY_PROMPTS(prompts);
    QVERIFY(slot > 0);
    // Either answer opens the file; only Yes makes the other plan current.
    QCOMPARE(session.currentPlan, answer == rt::vbYes ? QStringLiteral("Other Plan") : QStringLiteral("P1"));
}

void TstPlanStore::externalEditor()
{
    // Turning off the default editor and naming /bin/sh -c true routes the open to an external
    // process that exits at once.
    rt::saveSetting("quorvin", "settings", "usedefaulteditor", "false");
    rt::saveSetting("quorvin", "settings", "editorpath", "/bin/sh -c true");
    ScriptedPrompter prompts;
    // An external open returns 0 yet holds a hidden slot whose number is the task's ID.
    QCOMPARE(openDocument(m_dir + "TOC.RTF", ReadOnly::No, true, false), 0);
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(externalTasks.size(), 1);
    // The command line splits into program and arguments, and the document path is appended last.
    QCOMPARE(externalTasks[0]->path, QStringLiteral("/bin/sh"));
    QCOMPARE(externalTasks[0]->Args, (QStringList{"-c", "true", m_dir + "TOC.RTF"}));
    QCOMPARE(externalTasks[0]->TaskType, 0);
    const int slot = externalTasks[0]->ID;
    QCOMPARE(docSlots[slot].fileName, m_dir + "TOC.RTF");
    QVERIFY(!docWindows[slot]->isVisible());
    QVERIFY(QFile::exists(m_dir + "TOC.RTF")); // created for the program
    // Asked again: nothing new starts.
    openDocument(m_dir + "TOC.RTF", ReadOnly::No, true, false);
    QCOMPARE(externalTasks.size(), 1);
    // Read-only documents never go to the external editor.
    QVERIFY(openDocument(m_fx->writeFile("data/quorvin/DOC/COVERI.RTF", "i"), ReadOnly::Yes, true, false) > 0);
    // QTRY_VERIFY processes events while waiting, so the process can finish and report exit code
    // 0.
    QTRY_VERIFY(!externalTasks[0]->isRunning());
    QCOMPARE(externalTasks[0]->exitCode(), 0);
}

// The opener reports a program that does not start with the launcher's number, holds no slot and
// adds no task.
void TstPlanStore::externalProgramThatDoesNotStart_data()
{
    QTest::addColumn<bool>("document");
    QTest::addColumn<QString>("command"); // "<file>" a file that is not a program
    QTest::addColumn<QString>("message");
    // The rows show a missing or unset program giving 2 and an existing file that is not a program
    // giving 5 in the message.
    const struct {
        const char *tag;
        bool document;
        QString command;
        QString message;
    } rows[] = {
        {"document, no such program", true, "/no/such/editor --new",
         "an error 2( Run failed) occurred in openDocument"},
        {"document, none set", true, "", "an error 2( Run failed) occurred in openDocument"},
        {"worksheet, no such program", false, "nosuchsheetprogram -x",
         "an error 2( Run failed) occurred in openWorksheet"},
        {"worksheet, not a program", false, "<file>", "an error 5( Run failed) occurred in openWorksheet"},
    };
    for (const auto &r : rows)
        QTest::newRow(r.tag) << r.document << r.command << r.message;
}

void TstPlanStore::externalProgramThatDoesNotStart()
{
    QFETCH(bool, document);
    QFETCH(QString, command);
    QFETCH(QString, message);
    // The placeholder becomes a real text file under the fixture.
    if (command == "<file>")
        command = m_fx->writeFile("notaprogram", "text");
    // Document rows set the editor keys, worksheet rows the spreadsheet keys.
    rt::saveSetting("quorvin", "settings", document ? "usedefaulteditor" : "usedefaultspread", "false");
    rt::saveSetting("quorvin", "settings", document ? "editorpath" : "spreadpath", command);
    const QString path = m_dir + (document ? "PURPOSE.RTF" : "CASHIN.XLS");
    ScriptedPrompter prompts;
    prompts.expect("Quorvin", message);
    if (document)
        QCOMPARE(openDocument(path, ReadOnly::No, true, false), 0);
    else
        openWorksheet(path, ReadOnly::No);
    QVERIFY_PROMPTS(prompts);
    // No slot or task is kept, so the lookup gives -1 and externalTasks stays empty.
    QCOMPARE(document ? DocIndex(path) : sheetIndex(path), -1);
    QVERIFY(externalTasks.isEmpty());
}

// A window's recent-file item opens its file through the opener of the window's kind and the
// window hands over to the file's window; asked for its own file it stays; a file that is gone is
// said so and leaves the list.
void TstPlanStore::recentItemsOfWindows_data()
{
    QTest::addColumn<bool>("document");
    QTest::addColumn<QString>("item"); // a file of the plan, or "gone"
    QTest::addColumn<bool>("windowStays");
    QTest::newRow("document, another file") << true << "TOC.RTF" << false;
    QTest::newRow("document, its own file") << true << "COVER.RTF" << true;
    QTest::newRow("document, a file that is gone") << true << "gone" << true;
    QTest::newRow("worksheet, another file") << false << "CASHOUT.XLS" << false;
    QTest::newRow("worksheet, its own file") << false << "CASHIN.XLS" << true;
    QTest::newRow("worksheet, a file that is gone") << false << "gone" << true;
}

void TstPlanStore::recentItemsOfWindows()
{
    QFETCH(bool, document);
    QFETCH(QString, item);
    QFETCH(bool, windowStays);
    // The other files exist so their opens succeed; the gone target is never written.
    for (const char *f : {"TOC.RTF", "CASHIN.XLS", "CASHOUT.XLS"})
        writeAll(m_dir + f, QByteArray("content of ") + f);
    const RecentKind kind = document ? RecentKind::Documents : RecentKind::Worksheets;
    const QString own = m_dir + (document ? "COVER.RTF" : "CASHIN.XLS");
    const QString target = item == "gone" ? m_dir + "GONE" + (document ? ".RTF" : ".XLS") : m_dir + item;
    int slot;
    if (document) {
        slot = openDocument(own, ReadOnly::No, true, false);
    } else {
        openWorksheet(own, ReadOnly::No);
        slot = sheetIndex(own);
    }
    QVERIFY(slot > 0);
    // QPointer becomes null if the window is deleted after handing over, so the checks at the end
    // still work.
    const QPointer<PlanWindow> w = (document ? docWindows : sheetWindows)[slot];
    // Putting the target on the recent list adds it to the window's recent items, and the visible
    // item is found by its tooltip, which holds the full path.
    updateRecentList(kind, target);
    QAction *action = nullptr;
    for (QAction *a : w->mnuFileRecent)
        if (a && a->isVisible() && a->toolTip() == target)
            action = a;
    QVERIFY(action);
    ScriptedPrompter prompts;
    if (item == "gone")
        prompts.expect("Quorvin", target + " does not exist.");
    action->trigger();
    QVERIFY_PROMPTS(prompts);
    // Deferred deletions from the hand-over run now, so the window state read below is final.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const int shown = document ? DocIndex(target) : sheetIndex(target);
    if (item == "gone") {
        QCOMPARE(shown, -1);
        QVERIFY(!recentNames(document ? "recentdoc" : "recentsheet").join(' ').contains("GONE"));
    } else {
        QVERIFY(shown > 0);
        PlanWindow *opened = (document ? docWindows : sheetWindows)[shown];
        QVERIFY(opened && opened->isVisible());
        QCOMPARE(opened->txtName->text(), target);
    }
    // A window stays loaded, visible and on its slot only when asked for its own file or a missing
    // one.
    QCOMPARE(w && w->isLoaded() && w->isVisible(), windowStays);
    QCOMPARE((document ? DocIndex(own) : sheetIndex(own)) == slot, windowStays);
}

void TstPlanStore::commandLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    // Rows cover a quoted program, a blank inside the program path, bare names, a path among the
    // arguments, and shell syntax, which comes back as plain blank-separated words.
    const struct {
        const char *tag;
        QString line;
        QString program;
        QStringList args;
    } rows[] = {
        {"path and switch", "/usr/bin/abiword --nosplash", "/usr/bin/abiword", QStringList{"--nosplash"}},
        {"blank in folder", "/opt/My Editor/run -n", "/opt/My Editor/run", QStringList{"-n"}},
        {"quoted program", "\"/opt/ed/run\" -n", "/opt/ed/run", QStringList{"-n"}},
        {"bare name and switch", "libreoffice --writer", "libreoffice", QStringList{"--writer"}},
        {"bare name", "gnumeric", "gnumeric", QStringList{}},
        {"existing program, path in arguments", "/bin/sh -c /tmp/x", "/bin/sh", QStringList{"-c", "/tmp/x"}},
        {"separator only in arguments", "ed /tmp/x", "ed", QStringList{"/tmp/x"}},
        {"nothing expanded", "/bin/ed $(rm -rf x)", "/bin/ed", QStringList{"$(rm", "-rf", "x)"}},
    };
    for (const auto &r : rows)
        QTest::newRow(r.tag) << r.line << r.program << r.args;
}

void TstPlanStore::commandLines()
{
    QFETCH(QString, line);
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QCOMPARE(cmdProgram(line), program);
    QCOMPARE(cmdArguments(line), args);
}

void TstPlanStore::recentListRenumberAndTrim()
{
    // Start from an empty list so the numbering is predictable.
    database().exec("delete from recentdoc");
    // Seven updates against a cap of six: the newest is at 1 and /d/1.rtf has fallen off.
    for (int i = 1; i <= 7; ++i)
        updateRecentList(RecentKind::Documents, QStringLiteral("/d/%1.rtf").arg(i));
    QCOMPARE(recentNames("recentdoc"),
             (QStringList{"/d/7.rtf@1", "/d/6.rtf@2", "/d/5.rtf@3", "/d/4.rtf@4", "/d/3.rtf@5", "/d/2.rtf@6"}));
    updateRecentList(RecentKind::Documents, "/d/4.rtf"); // place 4 becomes 1; 1..3 move down; 5 and 6 stay
    QCOMPARE(recentNames("recentdoc"),
             (QStringList{"/d/4.rtf@1", "/d/7.rtf@2", "/d/6.rtf@3", "/d/5.rtf@4", "/d/3.rtf@5", "/d/2.rtf@6"}));
    // Removing closes the gap at once: the entries below it move up one.
    removeRecent(RecentKind::Documents, "/d/6.rtf");
    QCOMPARE(recentNames("recentdoc"),
             (QStringList{"/d/4.rtf@1", "/d/7.rtf@2", "/d/5.rtf@3", "/d/3.rtf@4", "/d/2.rtf@5"}));
    // The extra row differs only in case and sits at 9; an update with an empty name adds nothing,
    // and the duplicate collapses so five remain.
    database().exec("insert into recentdoc values ('USER', '/d/4.RTF', 9)"); // a duplicate collapses
    updateRecentList(RecentKind::Documents, QString());
    QCOMPARE(recentNames("recentdoc").size(), 5);
    // Names with quotes enter the list like any other.
    updateRecentList(RecentKind::Documents, "/d/O'Brien's plan.rtf");
    // The name with quotes goes to the top as stored.
    QCOMPARE(recentNames("recentdoc").first(), QStringLiteral("/d/O'Brien's plan.rtf@1"));
    // The windows show as many as the maximum allows.
    options.maxRecentDocuments = 3;
    const int slot = openDocument(m_dir + "COVER.RTF", ReadOnly::No, true, false);
    PlanWindow *w = docWindows[slot];
    // Items are numbered from 1, so with a cap of 3 item 3 shows and item 4 is hidden.
    QVERIFY(w->mnuFileSepRecent->isVisible());
    QVERIFY(w->mnuFileRecent[3]->isVisible());
    QVERIFY(!w->mnuFileRecent[4]->isVisible());
}

void TstPlanStore::recentPlansMenus()
{
    database().exec("delete from recentplan");
    for (const char *p : {"a", "b", "c", "d", "e", "f"})
        updateRecentList(RecentKind::Plans, QString::fromLatin1(p));
    // At most five after an update, four after a reload.
    QVERIFY(mnu("mnuFileRecent", 4)->isVisible());
    // Newest first: f is &1 and b is &5, while a, the sixth, is not shown.
    QCOMPARE(mnu("mnuFileRecent", 0)->text(), QStringLiteral("&1 f"));
    QCOMPARE(mnu("mnuFileRecent", 4)->text(), QStringLiteral("&5 b"));
    loadRecentPlansMenu();
    QVERIFY(mnu("mnuFileRecent", 3)->isVisible());
    QCOMPARE(mnu("mnuFileRecent", 0)->text(), QStringLiteral("&1 f"));
    QCOMPARE(recentPlanName(mnu("mnuFileRecent", 0)), QStringLiteral("f"));
    removeRecentPlan("e"); // leaves a gap; the next update closes it
    // Unlike removeRecent above, this removal leaves position 2 empty until the update below
    // renumbers.
    QCOMPARE(recentNames("recentplan"), (QStringList{"f@1", "d@3", "c@4", "b@5", "a@6"}));
    updateRecentList(RecentKind::Plans, QString());
    QCOMPARE(recentNames("recentplan"), (QStringList{"f@1", "d@2", "c@3", "b@4", "a@5"}));
    // An ampersand in a plan's name is shown, not taken for an access key.
    updateRecentList(RecentKind::Plans, QStringLiteral("Smith & Sons"));
    QCOMPARE(mnu("mnuFileRecent", 0)->text(), QStringLiteral("&1 Smith && Sons"));
    // recentPlanName undoes the doubling and returns the stored name.
    QCOMPARE(recentPlanName(mnu("mnuFileRecent", 0)), QStringLiteral("Smith & Sons"));
}

void TstPlanStore::deletePlanPaths()
{
    const QString p2 = m_fx->makePlan("USER", "P2", {"COVER.RTF"});
    database().exec("delete from recentplan");
    // Seeds X at 1, P1 at 2 and P2 at 3; the nested conditional picks the number from the name's
    // first two characters.
    for (const char *p : {"P2", "P1", "X"})
        database().exec("insert into recentplan values ('USER', ?, ?)", {QString::fromLatin1(p), p[0] == 'X'   ? 1
                                                                                                 : p[1] == '1' ? 2
                                                                                                               : 3});
    // Margin rows for P1, P2 and P10; P10's path starts with P1's, so the delete must match the
    // whole folder name.
    database().exec("insert into margin (username_tx, filename_tx, top_nb) values ('USER', ?, 1)",
                    {(m_dir + "cover.rtf").toLower()});
    database().exec("insert into margin (username_tx, filename_tx, top_nb) values ('USER', ?, 1)",
                    {(p2 + "cover.rtf").toLower()});
    database().exec("insert into margin (username_tx, filename_tx, top_nb) values ('USER', ?, 1)",
                    {(dirs.planRoot + "USER/P10/cover.rtf").toLower()});
    ScriptedPrompter prompts;
    // Answered No: nothing goes.
    const QString question =
        "Deleted Business Plans cannot be recovered.\r\n\r\nAre you sure you want to delete Business Plan P1?";
    // planMode is set as the command would set it; a No answer resets it to None.
    commands.planMode = PlanMode::DeletePlan;
    prompts.expect("Delete Plan", question, rt::vbNo);
    deletePlan("P1", false);
    QVERIFY(QDir(m_dir).exists());
    QCOMPARE(commands.planMode, PlanMode::None);
    // The current plan, with an open plan document and an open instructions document.
    const int plan = openDocument(m_dir + "COVER.RTF", ReadOnly::No, true, false);
    const int lib = openDocument(m_fx->writeFile("data/quorvin/DOC/COVERI.RTF", "i"), ReadOnly::Yes, true, false);
    standIn(plan)->editor()->appendPlainText("unsaved");
    // Yes brings the plan-file notice for the changed document, then the confirmation.
    prompts.expect("Delete Plan", question, rt::vbYes);
    prompts.expect("Quorvin", m_dir + "COVER.RTF is a plan file!");
    prompts.expect("Quorvin", "Business Plan P1 has been deleted.");
    deletePlan("P1", false);
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(docSlots[plan].isFree, SlotUse::Free);
    QVERIFY(docWindows[lib] && docWindows[lib]->isLoaded());
    QVERIFY(session.currentPlan.isEmpty());
    QVERIFY(!QDir(m_dir).exists());
    // The backup folder goes with the plan folder.
    QVERIFY(!QDir(dirs.backupRoot + "USER/P1").exists());
    QCOMPARE(database().scalar("select count(*) from plan where plan_tx = 'P1'").toInt(), 0);
    QCOMPARE(database().scalar("select count(*) from checklist where plan_tx = 'P1'").toInt(), 0);
    QCOMPARE(database().scalar("select count(*) from margin").toInt(), 2); // P2's and P10's stay
    // P1's recent entry goes and the rest renumber, so P2 moves from 3 to 2.
    QCOMPARE(recentNames("recentplan"), (QStringList{"X@1", "P2@2"}));
    // The last plan goes quietly: no question, no message, no no-plans menus.
    deletePlan("P2", true);
    QVERIFY_PROMPTS(prompts);
    QVERIFY(!QDir(p2).exists());
    QCOMPARE(countUserPlans(), qint16(0));
}

// Margin rows keyed however their writers spell the path (lower-cased by the page setup, as
// given by an import) go with the plan, letters outside ASCII included.
void TstPlanStore::deletePlanTakesItsMarginsAlong()
{
    const QString dir = m_fx->makePlan("USER", "ÉCOLE Été", {"COVER.RTF"});
    const QString other = m_fx->makePlan("USER", "Other", {"COVER.RTF"});
    // Keys: the lower-cased file path, the exact path of another file, a deeper path, another
    // plan's file, and a plan whose name extends this one's; the first three must go, and the
    // lower-cased key holds lower-cased accented letters that must still match.
    for (const QString &path : {(dir + "COVER.RTF").toLower(), dir + "TOC.RTF", dir + "archive/COVER.RTF/x",
                                other + "COVER.RTF", dirs.planRoot + "USER/ÉCOLE Été 2/COVER.RTF"})
        database().exec("insert into margin (username_tx, filename_tx, top_nb) values ('USER', ?, 1)", {path});
    ScriptedPrompter prompts;
    deletePlan("ÉCOLE Été", true);
    QVERIFY_PROMPTS(prompts);
    QStringList left;
    for (const auto &r : database().rows("select filename_tx from margin order by filename_tx"))
        left << r[0].toString();
    // Only rows outside the deleted plan's folder remain, sorted by path.
    QCOMPARE(left, (QStringList{dirs.planRoot + "USER/Other/COVER.RTF", dirs.planRoot + "USER/ÉCOLE Été 2/COVER.RTF"}));
}

void TstPlanStore::deletePlanRefusesBadNames_data()
{
    QTest::addColumn<QString>("name");
    // Empty, blank and dot names, a path that climbs out and a backslash are all refused, and
    // nothing is removed.
    QTest::newRow("empty") << "";
    QTest::newRow("blank") << "  ";
    QTest::newRow("dot dot") << "..";
    QTest::newRow("dot") << ".";
    QTest::newRow("path") << "P1/../..";
    QTest::newRow("backslash") << "a\\b";
}

void TstPlanStore::deletePlanRefusesBadNames()
{
    QFETCH(QString, name);
    ScriptedPrompter prompts;
    // The refusal quotes the name; P1's folder, the user folder and the plan row all remain.
    prompts.expect("Delete Plan", "\"" + name + "\" is not a plan name.");
    deletePlan(name, true);
    QVERIFY_PROMPTS(prompts);
    QVERIFY(QDir(m_dir).exists());
    QVERIFY(QDir(dirs.planRoot + "USER").exists());
    QCOMPARE(countUserPlans(), qint16(1));
}

void TstPlanStore::deletePlanFileForgetsTheFile()
{
    const int slot = openDocument(m_dir + "COVER.RTF", ReadOnly::No, true, false);
    standIn(slot)->editor()->appendPlainText("unsaved");
    ScriptedPrompter prompts;
    // Deleting a plan file closes its window without a save question despite the unsaved text.
    deletePlanFile(m_dir + "COVER.RTF", true);
    QVERIFY_PROMPTS(prompts); // no save question
    // The slot is freed and the checklist row removed.
    QCOMPARE(docSlots[slot].isFree, SlotUse::Free);
    QCOMPARE(
        database().scalar("select count(*) from checklist where plan_tx = 'P1' and filename_tx = 'COVER.RTF'").toInt(),
        0);
    // The scratch copy is removed too.
    QVERIFY(!QFile::exists(tempCopyFor(m_dir + "COVER.RTF")));
    QVERIFY(QFile::exists(m_dir + "COVER.RTF")); // the caller deletes the file itself
    // closingByProgram is cleared once the close is done.
    QVERIFY(!commands.closingByProgram);
}

void TstPlanStore::savePlanAsCopiesPlanFilesOnly()
{
    writeAll(m_dir + "notes.txt", "notes");
    const int slot = openDocument(m_dir + "COVER.RTF", ReadOnly::No, true, false);
    // Unsaved editor text is what the new plan receives, so savePlanAs writes open documents'
    // current text.
    standIn(slot)->editor()->setPlainText("unsaved change");
    openDocument(m_fx->writeFile("data/quorvin/DOC/COVERI.RTF", "instructions"), ReadOnly::Yes, true, false);
    const QString newDir = m_fx->makePlan("USER", "Copy");
    savePlanAs(newDir);
    QCOMPARE(readAll(newDir + "COVER.RTF"), QByteArray("unsaved change"));
    // Files of the plan folder that are not sections are copied too.
    QCOMPARE(readAll(newDir + "notes.txt"), QByteArray("notes"));
    // The open library document is not copied.
    QVERIFY(!QFile::exists(newDir + "COVERI.RTF"));
    QCOMPARE(readAll(m_dir + "COVER.RTF"), QByteArray("content of COVER.RTF")); // the current plan is untouched
}

void TstPlanStore::importPlanFileAnswers_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("result");
    // Result 1 means imported and -1 declined; a missing target needs no question.
    QTest::newRow("missing target") << false << 0 << 1;
    QTest::newRow("yes") << true << int(rt::vbYes) << 1;
    QTest::newRow("no") << true << int(rt::vbNo) << -1;
    QTest::newRow("cancel") << true << int(rt::vbCancel) << -1;
}

void TstPlanStore::importPlanFileAnswers()
{
    QFETCH(bool, exists);
    QFETCH(int, answer);
    QFETCH(int, result);
    const QString source = m_fx->writeFile("elsewhere/COVER.RTF", "imported");
    const QString target = m_dir + (exists ? "COVER.RTF" : "TOC.RTF");
    const QByteArray before = readAll(target);
    // A margin row under the source path shows whether margins follow the import.
    database().exec("insert into margin (username_tx, filename_tx, top_nb) values ('USER', ?, 77)", {source});
    ScriptedPrompter prompts;
    if (exists)
        prompts.expect("Import a Plan File", "Cover Sheet in the current Business Plan already exists.  Overwrite it?",
                       answer);
    // The int casts compare the returned enum with the numbers in the data rows.
    QCOMPARE(int(importPlanFile(source, target)), result);
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(readAll(target), result == 1 ? QByteArray("imported") : before);
    // The margin row is copied to the target path only when the file is imported.
    QCOMPARE(database().scalar("select count(*) from margin where filename_tx = ?", {target}).toInt(),
             result == 1 ? 1 : 0);
    // The imported section file has its checklist row, so it shows in the plan's lists at once.
    if (result == 1)
        QVERIFY(isaPlanFile(target, PlanFileTest::InPlan));
}

// A copy that cannot take the target's place is reported; the target and the plan's rows stay
// as they were.
void TstPlanStore::importPlanFileReportsAFailedCopy()
{
    const QString source = m_fx->writeFile("elsewhere/TOC.RTF", "imported");
    const QString target = m_dir + "TOC.RTF";
    // Writing a file inside target makes target a folder, so the copy cannot take its place.
    writeAll(target + "/inside", "a folder where the file goes");
    database().exec("insert into margin (username_tx, filename_tx, top_nb) values ('USER', ?, 77)", {source});
    ScriptedPrompter prompts;
    prompts.expectContaining("Import a Plan File", "Could not copy " + source + " to " + target + ".");
    // A failed copy returns ImportResult::Missing.
    QCOMPARE(int(importPlanFile(source, target)), int(ImportResult::Missing));
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(readAll(target + "/inside"), QByteArray("a folder where the file goes"));
    // Only the original COVER.RTF is left in the plan folder, hidden files included, so no partial
    // copy remains.
    QCOMPARE(QDir(m_dir).entryList(QDir::Files | QDir::Hidden), (QStringList{"COVER.RTF"}));
    QCOMPARE(database().scalar("select count(*) from margin where filename_tx = ?", {target}).toInt(), 0);
    // No margin row and no checklist row were added for the target.
    QVERIFY(!isaPlanFile(target, PlanFileTest::InPlan));
}

QTEST_MAIN(TstPlanStore)
#include "tst_planstore.moc"
