/*
 * Checks the catalog side of plans with Qt Test: the column order of each table, the file table
 * that numbers the checklist sections and titles library documents, lookups from a path to an
 * index, title and name, whether a path counts as a plan file, plan counts, rebuilding the plan
 * table from folders, and per-user page margins. init builds a fresh CoreFixture and pins its
 * clock before each case, and cleanup destroys it, so each case works on its own fixture. Cases
 * call core functions and then query the database directly to see what was stored.
 */
#include "common/core_fixture.h"
#include "common/scripted_prompter.h"
#include "core/globals.h"
#include "core/init.h"
#include "core/margins.h"
#include "core/planfiles.h"
#include "core/slots.h"
#include "platform/base/clock.h"
#include "platform/db/recordset.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace core;

// Each private slot is one test case; a slot whose name ends in _data fills the table that Qt Test
// runs its namesake against, once per row.
class TstPlanFiles : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void schemaColumnsInOrder_data();
    void schemaColumnsInOrder();
    void fileRowsCoverThePlanOutline();
    void lookups_data();
    void lookups();
    void fileNamesFromTheDatabaseStayInTheirFolder();
    void isaPlanFileModes();
    void countsWithQuotesAndCase();
    void rebuild();
    void margins();

private:
    // Created in init and reset in cleanup, so no fixture outlives its case.
    std::unique_ptr<CoreFixture> m_fx;
};

void TstPlanFiles::init()
{
    m_fx = std::make_unique<CoreFixture>(true);
    QVERIFY(m_fx->start());
    m_fx->setNow(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
}

void TstPlanFiles::cleanup()
{
    m_fx.reset();
}

void TstPlanFiles::schemaColumnsInOrder_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");
    // Expected columns per table in stored order; the comparison below is order-sensitive, so a
    // renamed, moved or added column fails its row.
    const struct {
        const char *tag;
        QString table;
        QStringList columns;
    } rows[] = {
        {"user", "user", QStringList{"username_tx", "password_tx"}},
        {"plan", "plan", QStringList{"username_tx", "plan_tx", "create_dt", "desc_tx", "linked", "newbiz"}},
        {"file", "file", QStringList{"filename_tx", "title_tx", "index_nb", "checklist_in"}},
        {"checklist", "checklist", QStringList{"username_tx", "plan_tx", "filename_tx", "start_dt", "comp_dt"}},
        {"margin", "margin",
         QStringList{"username_tx", "filename_tx", "top_nb", "bottom_nb", "left_nb", "right_nb", "height_nb",
                     "width_nb"}},
        {"recentplan", "recentplan", QStringList{"username_tx", "filename_tx", "seq_nb"}},
        {"recentdoc", "recentdoc", QStringList{"username_tx", "filename_tx", "seq_nb"}},
        {"recentsheet", "recentsheet", QStringList{"username_tx", "filename_tx", "seq_nb"}},
        {"tempfile", "tempfile", QStringList{"filename_tx", "index_nb"}},
    };
    for (const auto &r : rows)
        QTest::newRow(r.tag) << r.table << r.columns;
}

void TstPlanFiles::schemaColumnsInOrder()
{
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    QStringList got;
    // limit 0 returns no rows yet still reports the column names into got, so the schema is read
    // without any data; the table name is double-quoted as an identifier.
    database().rows(QStringLiteral("select * from \"%1\" limit 0").arg(table), {}, &got);
    QCOMPARE(got, columns);
}

void TstPlanFiles::fileRowsCoverThePlanOutline()
{
    // Every file a section command opens is a plan file; checklist rows number 1..N without gaps.
    for (const auto &m : buildMenuTable)
        QVERIFY2(isaPlanFile(QStringLiteral("/x/PLAN/USER/P/") + QString::fromLatin1(m.fileName), PlanFileTest::Listed),
                 m.fileName);
    QVERIFY(isaPlanFile("/x/LINKED.VTS", PlanFileTest::Listed));
    QVERIFY(isaPlanFile("/x/LINKED-E.VTS", PlanFileTest::Listed));
    const auto rows = database().rows("select index_nb, title_tx from file where checklist_in = 1 order by index_nb");
    // Exactly 35 sections; since row i must hold index i + 1, the loop proves the numbers run 1 to
    // 35 with no gap or repeat, and each has a title.
    QCOMPARE(rows.size(), 35);
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i][0].toInt(), i + 1);
        QVERIFY(!rows[i][1].toString().isEmpty());
    }
    // Rows numbered 0 or below are library documents rather than sections; each title must end
    // with one of the two suffixes that mark instructions and examples.
    const auto library = database().rows("select title_tx from file where index_nb <= 0");
    QVERIFY(!library.isEmpty());
    for (const auto &r : library) {
        const QString t = r[0].toString();
        QVERIFY2(t.endsWith(" (instructions)") || t.endsWith(" (example)"), qPrintable(t));
    }
}

void TstPlanFiles::lookups_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("title");
    // Rows cover an exact match, lower-case letters, backslash separators, a library document
    // (index 0 with its own title) and an unknown path, whose title falls back to Untitled with
    // the path in parentheses.
    QTest::newRow("plan file") << "/d/PLAN/USER/P1/COVER.RTF" << 1 << "Cover Sheet";
    QTest::newRow("lower case") << "/d/PLAN/USER/P1/cover.rtf" << 1 << "Cover Sheet";
    QTest::newRow("backslashes") << "C:\\PLAN\\USER\\P1\\TOC.RTF" << 2 << "Table of Contents";
    QTest::newRow("library") << "/d/DOC/COVERI.RTF" << 0 << "Cover Sheet (instructions)";
    QTest::newRow("unknown") << "/d/elsewhere/notes.rtf" << 0 << "Untitled (/d/elsewhere/notes.rtf)";
}

void TstPlanFiles::lookups()
{
    QFETCH(QString, path);
    QFETCH(int, index);
    QFETCH(QString, title);
    QCOMPARE(int(fileIndexOf(path)), index);
    QCOMPARE(fileTitle(path), title);
    // A listed plan file is exactly one with a positive index, so the library and unknown rows
    // both fail.
    QCOMPARE(isaPlanFile(path, PlanFileTest::Listed), index > 0);
    if (index > 0) {
        // Round trip from index back to name: it must equal the last path component, compared
        // upper-cased because the lookups ignore case; the regular expression finds the last slash
        // of either kind.
        QCOMPARE(fileNameOfIndex(index).toUpper(),
                 path.mid(path.lastIndexOf(QRegularExpression("[/\\\\]")) + 1).toUpper());
        QCOMPARE(fileTitleOfIndex(index), title);
    }
    QCOMPARE(fileNameOfIndex(999), QString());
}

// A file name read from the database becomes part of a path only when it is one plain name.
void TstPlanFiles::fileNamesFromTheDatabaseStayInTheirFolder()
{
    // Stored names are changed directly: one climbing out with .. and one holding a subfolder must
    // both give an empty name, while an untouched row still resolves.
    database().exec("update file set filename_tx = '../../ESCAPE.RTF' where index_nb = 1");
    database().exec("update file set filename_tx = 'sub/TOC.RTF' where index_nb = 2");
    QCOMPARE(fileNameOfIndex(1), QString());
    QCOMPARE(fileNameOfIndex(2), QString());
    QCOMPARE(fileNameOfIndex(3), QStringLiteral("PURPOSE.RTF"));
}

void TstPlanFiles::isaPlanFileModes()
{
    // The plan name carries an apostrophe and a non-ASCII letter; the returned folder ends in a
    // separator, so file names are appended directly.
    const QString dir = m_fx->makePlan("USER", "Joe's Café", {"COVER.RTF"});
    QVERIFY(isaPlanFile(dir + "COVER.RTF", PlanFileTest::InPlan));
    QVERIFY(isaPlanFile(dir + "cover.rtf", PlanFileTest::InPlan)); // the database ignores case
    QVERIFY(!isaPlanFile(dir + "TOC.RTF", PlanFileTest::InPlan));  // no checklist row
    QVERIFY(!isaPlanFile(dirs.docDir + "COVERI.RTF", PlanFileTest::InPlan));
    QVERIFY(isaPlanFile(dirs.planRoot + "USER/MASTER/x/COVER.RTF", PlanFileTest::InPlan)); // two levels below MASTER
    // A user whose name only ends in MASTER has no master folder.
    QVERIFY(!isaPlanFile(dirs.planRoot + "TASKMASTER/Plan/COVER.RTF", PlanFileTest::InPlan));
    // InPlan also checks the owner: under another session user the same file no longer belongs to
    // the plan.
    session.currentUser = "someone else";
    QVERIFY(!isaPlanFile(dir + "COVER.RTF", PlanFileTest::InPlan));
}

void TstPlanFiles::countsWithQuotesAndCase()
{
    QCOMPARE(countUserPlans(), qint16(0));
    QCOMPARE(countAllPlans(), qint16(0));
    // Quoted names, and a plan name shaped like an always-true SQL condition, must be counted as
    // plain text.
    m_fx->makePlan("USER", "O'Hara Plan");
    m_fx->makePlan("user", "second");
    m_fx->makePlan("O'Brien", "x' or 'a'='a");
    // USER and user both count for the current user, so user names match without case; the third
    // plan belongs to another user.
    QCOMPARE(countUserPlans(), qint16(2));
    QCOMPARE(countAllPlans(), qint16(3));
    // A lower-case spelling of that other user, quote included, finds its single plan.
    session.currentUser = "o'brien";
    QCOMPARE(countUserPlans(), qint16(1));
}

void TstPlanFiles::rebuild()
{
    const QString userDir = dirs.planRoot + "USER/";
    QDir().mkpath(userDir + "Alpha");
    QDir().mkpath(userDir + "Bob's Plan");
    QDir().mkpath(userDir + "master"); // only MASTER in capitals is skipped
    QFile(userDir + "Alpha/COVER.RTF").open(QIODevice::WriteOnly);
    QFile(userDir + "Alpha/notes.txt").open(QIODevice::WriteOnly);
    QDir().mkpath(userDir + "Alpha/archive");
    // The existing row gets its own description so the test can see that rebuild leaves it alone.
    m_fx->makePlan("USER", "Alpha"); // an existing row is left as it is
    database().exec("update plan set desc_tx = 'mine' where plan_tx = 'Alpha'");
    rebuildPlanTable();
    auto plans = database().rows("select plan_tx, desc_tx from plan where username_tx = 'USER' order by plan_tx");
    QCOMPARE(plans.size(), 4); // Alpha, Bob's Plan, master, ZIPPED; MASTER is skipped
    QStringList names;
    for (const auto &r : plans)
        names << r[0].toString();
    QVERIFY(names.contains("Bob's Plan"));
    QVERIFY(names.contains("ZIPPED"));
    QVERIFY(names.contains("master"));
    QVERIFY(!names.contains("MASTER"));
    QCOMPARE(database().scalar("select desc_tx from plan where plan_tx = 'Alpha'").toString(), QStringLiteral("mine"));
    // Rows that rebuild adds carry a fixed description, while Alpha keeps the one set above.
    QCOMPARE(database().scalar("select desc_tx from plan where plan_tx = ?", {"Bob's Plan"}).toString(),
             QStringLiteral("(recreated by Quorvin)"));
    const auto checks =
        database().rows("select filename_tx from checklist where plan_tx = 'Alpha' order by filename_tx");
    // Both regular files in Alpha get checklist rows, while the archive subfolder gets none.
    QCOMPARE(checks.size(), 2);
    QCOMPARE(checks[0][0].toString(), QStringLiteral("COVER.RTF"));
    QCOMPARE(checks[1][0].toString(), QStringLiteral("notes.txt"));
    // A second run adds nothing.
    rebuildPlanTable();
    // The counts match the first run, so a run over unchanged folders adds no duplicates.
    QCOMPARE(database().scalar("select count(*) from plan").toInt(), 4);
    QCOMPARE(database().scalar("select count(*) from checklist").toInt(), 2);
}

void TstPlanFiles::margins()
{
    // Slot 1 of the document windows is driven directly; the name is set with signals blocked so
    // that only the text changes and no connected handler reacts.
    PlanWindow *w = docWindows[1];
    w->txtName->blockSignals(true);
    w->txtName->setText(dirs.planRoot + "USER/P1/Cover.RTF");
    w->txtName->blockSignals(false);
    const PageProps asLoaded{1440, 1440, 1800, 1800, 15840, 12240};
    w->setPageProps(asLoaded);
    loadMargins(1); // never set up: unchanged
    QCOMPARE(w->pageProps().top, asLoaded.top);
    w->setPageProps({720, 1080, 1000, 1100, 20160, 12240});
    // Saving twice for the same file and user edits one row; the stored key is the lower-cased
    // path.
    saveMargins(1);
    w->setPageProps({1, 2, 3, 4, 5, 6});
    saveMargins(1); // edits the one row
    QCOMPARE(database().scalar("select count(*) from margin").toInt(), 1);
    QCOMPARE(database().scalar("select filename_tx from margin").toString(),
             (dirs.planRoot + "USER/P1/Cover.RTF").toLower());
    w->setPageProps(asLoaded);
    loadMargins(1);
    QCOMPARE(w->pageProps().top, 1);
    QCOMPARE(w->pageProps().width, 6);
    // copyMargins keeps the target path as given; loadMargins still finds it.
    copyMargins((dirs.planRoot + "USER/P1/Cover.RTF").toLower(), dirs.planRoot + "USER/P2/COVER.RTF");
    copyMargins(dirs.planRoot + "USER/none.rtf", dirs.planRoot + "USER/P3/COVER.RTF"); // no source row: nothing
    copyMargins((dirs.planRoot + "USER/P1/Cover.RTF").toLower(), QString());
    QCOMPARE(database().scalar("select count(*) from margin").toInt(), 2);
    // Row 2 is the copy, stored with the target path's case as given.
    QCOMPARE(database().scalar("select filename_tx from margin where rowid = 2").toString(),
             dirs.planRoot + "USER/P2/COVER.RTF");
    w->txtName->blockSignals(true);
    w->txtName->setText(dirs.planRoot + "USER/P2/COVER.RTF");
    w->txtName->blockSignals(false);
    w->setPageProps(asLoaded);
    loadMargins(1);
    // loadMargins finds the upper-case key, so its lookup ignores case; left is 3 from the values
    // saved above.
    QCOMPARE(w->pageProps().left, 3);
    // Another user has rows of their own.
    session.currentUser = "other";
    w->setPageProps(asLoaded);
    loadMargins(1);
    QCOMPARE(w->pageProps().left, asLoaded.left);
}

QTEST_MAIN(TstPlanFiles)
#include "tst_planfiles.moc"
