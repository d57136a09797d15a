/*
 * Tests the Import Files form: which sources it offers, when OK can be pressed, how selected list
 * rows become importTargets, imports of outside files with type checks and an overwrite question,
 * refusals that keep the section's own file, imports from another plan through the plan list, and
 * the empty file table and Help cases. Each test opens the form through show(), drives its widgets
 * directly, and answers file dialogs and message boxes with handlers that last for the test's
 * scope. cleanup cancels any form still loaded, flushes deferred deletes and resets importTargets
 * to {-1}, so no state carries into the next test.
 */
#include "common/core_fixture.h"
#include "common/scripted_prompter.h"
#include "common/seam_guards.h"
#include "core/globals.h"
#include "core/planstate.h"
#include "plans/frmimport.h"
#include "plans/frmplanlist.h"
#include "plans/plandialogs.h"
#include "platform/base/clock.h"
#include "platform/db/database.h"
#include "platform/runtime/dialogs.h"
#include "platform/sheet/workbook.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

using namespace plans;

namespace {
void flushDeletes()
{
    // Deletes queued with deleteLater are carried out now, so a form closed by Cancel is gone
    // before the next show() or before the fixture is torn down.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Line positions of sections: COVER.RTF 1, INSUP.XLS 5, LINKED.VTS 13.
void selectRows(frmImport *w, const QList<int> &rows)
{
    // Selects exactly the given indices and clears every other row, so an empty list deselects
    // everything.
    for (int i = 0; i < w->List1->count(); ++i)
        w->List1->item(i)->setSelected(rows.contains(i));
}
} // namespace

class TstImport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void anotherPlanNeedsTwoPlans();
    void okNeedsSourceAndSelection();
    void targetsFollowTheSelection_data();
    void targetsFollowTheSelection();
    void outsideFiles();
    void outsideFileOfAnotherType_data();
    void outsideFileOfAnotherType();
    void unreadableOutsideFileKeepsTheSection_data();
    void unreadableOutsideFileKeepsTheSection();
    void fromAnotherPlan();
    void emptyFileTable();
    void help();

private:
    frmImport *show();
    std::unique_ptr<CoreFixture> m_fx;
    QString m_dir;
    // Every file dialog request the handler saw, in order.
    QList<rt::FileDialogRequest> m_requests;
};

void TstImport::init()
{
    m_fx = std::make_unique<CoreFixture>(true);
    QVERIFY(m_fx->start());
    m_dir = m_fx->makePlan("USER", "P1", {"COVER.RTF"});
    core::openPlan(m_dir);
    m_requests.clear();
}

void TstImport::cleanup()
{
    // A test that stops early on a failed check can leave either form open; Cancel closes each
    // through its own path before the deletes are flushed.
    if (frmImport::loaded())
        frmImport::loaded()->cmdCancel->click();
    if (frmPlanList::loaded())
        frmPlanList::loaded()->cmdCancel->click();
    flushDeletes();
    // importTargets is shared state, reset so the next test does not see this one's selection.
    importTargets = {-1};
    m_fx.reset();
}

frmImport *TstImport::show()
{
    // showImportFiles returns with the form visible rather than running it modally, so the test
    // can drive it afterwards.
    showImportFiles();
    frmImport *w = frmImport::loaded();
    // QVERIFY returns from the function it is in, and show() must return a pointer, so the check
    // runs inside an immediately called lambda.
    [&] { QVERIFY(w && w->isVisible()); }();
    return w;
}

void TstImport::anotherPlanNeedsTwoPlans()
{
    frmImport *w = show();
    QCOMPARE(w->windowTitle(), QStringLiteral("Import a File"));
    QVERIFY(w->opt[0]->isEnabled());
    // With only one plan, importing from another plan is disabled.
    QVERIFY(!w->opt[1]->isEnabled());
    // One list row for each of the plan's sections.
    QCOMPARE(w->List1->count(), 35);
    QCOMPARE(w->List1->item(0)->text(), QStringLiteral("Cover Sheet"));
    w->cmdCancel->click();
    flushDeletes();
    // The first form was cancelled and flushed before a second plan is made, so the next show()
    // builds a new form that sees two plans.
    m_fx->makePlan("USER", "P2");
    QVERIFY(show()->opt[1]->isEnabled());
}

void TstImport::okNeedsSourceAndSelection()
{
    frmImport *w = show();
    // Nothing can be chosen until a source is picked.
    QVERIFY(!w->cmdOK->isEnabled());
    QVERIFY(!w->List1->isEnabled());
    w->opt[0]->click();
    // Clicking a source stores it in core::commands.importSource at once.
    QCOMPARE(core::commands.importSource, core::ImportSource::NonPlanFile);
    QVERIFY(w->List1->isEnabled());
    QVERIFY(!w->cmdOK->isEnabled()); // nothing chosen yet
    selectRows(w, {2});
    QVERIFY(w->cmdOK->isEnabled());
    selectRows(w, {});
    QVERIFY(!w->cmdOK->isEnabled());
}

void TstImport::targetsFollowTheSelection_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QList<qint16>>("targets");
    // Each target is the list row plus one: rows 0 and 2 give 1 and 3, and the last row, 34, gives
    // 35.
    QTest::newRow("first and third") << QList<int>{0, 2} << QList<qint16>{1, 3};
    QTest::newRow("second") << QList<int>{1} << QList<qint16>{2};
    QTest::newRow("last") << QList<int>{34} << QList<qint16>{35};
}

void TstImport::targetsFollowTheSelection()
{
    QFETCH(QList<int>, rows);
    QFETCH(QList<qint16>, targets);
    rt::CommonDialogHandlers h;
    // Every file dialog is cancelled, so OK records the targets without importing anything.
    h.file = [](const rt::FileDialogRequest &) { return std::optional<QString>(); };
    guards::CommonDialogs dialogs(h);
    frmImport *w = show();
    w->opt[0]->click();
    selectRows(w, rows);
    w->cmdOK->click();
    QCOMPARE(importTargets, QVector<qint16>(targets.begin(), targets.end()));
    // OK closes and unloads the form.
    QVERIFY(!frmImport::loaded());
}

void TstImport::outsideFiles()
{
    // Three sections are imported: the cover document, a worksheet whose dialog is cancelled, and
    // the linked workbook.
    const QString cover = m_fx->writeFile("outside/new cover.rtf", "{\\rtf1 outside cover}");
    const QString workbook = m_fx->root() + "/outside/book.VTS";
    {
        sheet::Workbook book;
        // An empty workbook, written only to have real VTS bytes to compare once copied.
        book.write(workbook, sheet::FileVts);
    }
    const QByteArray workbookBytes = readAll(workbook);
    // Answers are taken in dialog order, and an empty one stands for a cancelled dialog.
    QStringList answers{cover, QString(), workbook}; // the second dialog is cancelled
    rt::CommonDialogHandlers h;
    h.file = [&](const rt::FileDialogRequest &r) {
        m_requests << r;
        const QString a = answers.takeFirst();
        return a.isEmpty() ? std::optional<QString>() : std::optional<QString>(a);
    };
    guards::CommonDialogs dialogs(h);
    frmImport *w = show();
    w->opt[0]->click();
    selectRows(w, {0, 4, 12});
    ScriptedPrompter prompts;
    // Only the cover is asked about, since the plan was made with COVER.RTF and the workbook's
    // file does not exist yet.
    prompts.expect("Import a Plan File", "Cover Sheet in the current Business Plan already exists.  Overwrite it?",
                   rt::vbYes);
    w->cmdOK->click();
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(m_requests.size(), 3);
    QCOMPARE(m_requests[0].title, QStringLiteral("Import \"Cover Sheet\""));
    // Each dialog's title and filter follow the section's file type.
    QCOMPARE(m_requests[0].filter, QStringLiteral("Quorvin Document (*.rtf)|*.rtf"));
    QCOMPARE(m_requests[1].filter, QStringLiteral("Quorvin Worksheet (*.xls)|*.xls"));
    QCOMPARE(m_requests[2].filter, QStringLiteral("Quorvin Spreadsheet (*.vts)|*.vts"));
    for (const auto &r : m_requests) {
        QCOMPARE(r.kind, rt::FileDialogRequest::Open);
        QVERIFY(r.mustExist);
    }
    // The chosen file is copied byte for byte.
    QCOMPARE(readAll(m_dir + "COVER.RTF"), QByteArray("{\\rtf1 outside cover}"));
    // The cancelled dialog leaves that section's file uncreated.
    QVERIFY(!QFile::exists(m_dir + "INSUP.XLS"));
    QCOMPARE(readAll(m_dir + "LINKED.VTS"), workbookBytes);
    QVERIFY(!frmImport::loaded());
}

void TstImport::outsideFileOfAnotherType_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("message");
    // The missing-file row leaves path and message empty; the test fills both in from the
    // fixture's root at run time.
    const struct {
        const char *tag;
        QString chosen;
        QString message;
    } rows[] = {
        {"worksheet for a document", "outside/sheet.xls",
         "The Table of Contents must be a .rtf file; sheet.xls cannot be imported into it."},
        {"no extension", "outside/toc", "The Table of Contents must be a .rtf file; toc cannot be imported into it."},
        {"missing file", "", ""},
    };
    for (const auto &r : rows)
        QTest::newRow(r.tag) << r.chosen << r.message;
}

void TstImport::outsideFileOfAnotherType()
{
    QFETCH(QString, chosen);
    QFETCH(QString, message);
    // An empty choice names a file that is never written, so the file dialog returns a path that
    // does not exist.
    QString path = chosen.isEmpty() ? m_fx->root() + "/outside/gone.rtf" : m_fx->writeFile(chosen, "other");
    if (message.isEmpty())
        message = path + " does not exist.";
    rt::CommonDialogHandlers h;
    h.file = [&](const rt::FileDialogRequest &) { return std::optional<QString>(path); };
    guards::CommonDialogs dialogs(h);
    frmImport *w = show();
    w->opt[0]->click();
    // Row 1 is the Table of Contents, whose file is TOC.RTF.
    selectRows(w, {1});
    ScriptedPrompter prompts;
    prompts.expect("Import a Plan File", message);
    w->cmdOK->click();
    QVERIFY_PROMPTS(prompts);
    // The refusal writes nothing into the plan.
    QVERIFY(!QFile::exists(m_dir + "TOC.RTF"));
}

void TstImport::unreadableOutsideFileKeepsTheSection_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("sectionFile");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("cause");
    // Row 0 is the Cover Sheet (COVER.RTF, which the plan holds), row 12 the linked workbook.
    QTest::newRow("empty document") << 0 << "COVER.RTF"
                                    << "outside/empty.rtf" << QByteArray() << "not an RTF file";
    QTest::newRow("document cut short") << 0 << "COVER.RTF"
                                        << "outside/cut.rtf" << QByteArray("{\\rtf1\\ansi {\\b My plan")
                                        << "ends inside";
    QTest::newRow("text named .rtf") << 0 << "COVER.RTF"
                                     << "outside/notes.rtf" << QByteArray("plain notes\n") << "not an RTF file";
    QTest::newRow("damaged workbook") << 12 << "LINKED.VTS"
                                      << "outside/book.vts" << QByteArray("not a workbook") << "cannot be imported: ";
}

void TstImport::unreadableOutsideFileKeepsTheSection()
{
    QFETCH(int, row);
    QFETCH(QString, sectionFile);
    QFETCH(QString, chosen);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, cause);
    // The section file is given known bytes first, so the test can tell it was kept.
    const QByteArray own("{\\rtf1 MY OWN SECTION TEXT}");
    QFile own0(m_dir + sectionFile);
    QVERIFY(own0.open(QIODevice::WriteOnly));
    own0.write(own);
    own0.close();
    const QString path = m_fx->root() + "/" + chosen;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    rt::CommonDialogHandlers h;
    h.file = [&](const rt::FileDialogRequest &) { return std::optional<QString>(path); };
    guards::CommonDialogs dialogs(h);
    frmImport *w = show();
    w->opt[0]->click();
    selectRows(w, {row});
    ScriptedPrompter prompts; // refused before the overwrite question
    // Every case starts with the path and the same phrase; the cause is checked separately on the
    // last prompt.
    prompts.expectContaining("Import a Plan File", path + " cannot be imported: ");
    w->cmdOK->click();
    QVERIFY_PROMPTS(prompts);
    QVERIFY(!prompts.seen.isEmpty());
    QVERIFY2(prompts.seen.last().text.contains(cause), qPrintable(prompts.seen.last().text));
    // The refused file leaves the plan's own section bytes in place.
    QCOMPARE(readAll(m_dir + sectionFile), own);
}

void TstImport::fromAnotherPlan()
{
    // The Source plan's files hold the bytes checked at the end, which the fixture gave them.
    m_fx->makePlan("USER", "Source", {"TOC.RTF", "PURPOSE.RTF"});
    frmImport *w = show();
    w->opt[1]->click();
    QCOMPARE(core::commands.importSource, core::ImportSource::AnotherPlan);
    // Rows 1 and 2, whose files arrive as TOC.RTF and PURPOSE.RTF.
    selectRows(w, {1, 2});
    w->cmdOK->click();
    QVERIFY(!frmImport::loaded());
    // With another plan as source, OK hands over to the plan list in ImportFiles mode instead of
    // asking for files.
    QCOMPARE(core::commands.planMode, core::PlanMode::ImportFiles);
    frmPlanList *list = frmPlanList::loaded();
    QVERIFY(list);
    // Only other plans are offered: the open P1 is not listed.
    QCOMPARE(list->planNames, QStringList{"Source"});
    ScriptedPrompter prompts;
    prompts.expect(rt::appTitle(), "Files successfully imported");
    // Choosing the plan in the list carries out the import and reports success.
    list->List1->setCurrentItem(list->List1->topLevelItem(0));
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(readAll(m_dir + "TOC.RTF"), QByteArray("content of TOC.RTF"));
    QCOMPARE(readAll(m_dir + "PURPOSE.RTF"), QByteArray("content of PURPOSE.RTF"));
    // Source and mode go back to their defaults once the import is done.
    QCOMPARE(core::commands.importSource, core::ImportSource::NonPlanFile);
    QCOMPARE(core::commands.planMode, core::PlanMode::None);
}

void TstImport::emptyFileTable()
{
    // Removes every file row with index_nb above 0, leaving no sections for the form to list.
    core::database().exec("delete from file where index_nb > 0");
    ScriptedPrompter prompts;
    prompts.expect(rt::appTitle(), "Plan files not found in FILE table.  Contact Customer Support.");
    showImportFiles();
    QVERIFY_PROMPTS(prompts);
    QVERIFY(!frmImport::loaded());
    QCOMPARE(core::session.currentPlan, QStringLiteral("P1")); // the program goes on
}

void TstImport::help()
{
    frmImport *w = show();
    ScriptedPrompter prompts;
    // Help only reports that nothing is defined for it; the form stays open.
    prompts.expect(rt::appTitle(), "This object is undefined");
    w->cmdHelp->click();
    QVERIFY_PROMPTS(prompts);
    QVERIFY(frmImport::loaded());
}

QTEST_MAIN(TstImport)
#include "tst_import.moc"
