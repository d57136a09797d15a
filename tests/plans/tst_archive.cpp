#include "common/core_fixture.h"
#include "common/scripted_prompter.h"
#include "common/seam_guards.h"
#include "common/services_guard.h"
#include "common/standin_window.h"
#include "core/globals.h"
#include "core/openers.h"
#include "core/planstate.h"
#include "core/slots.h"
#include "plans/archive.h"
#include "plans/install.h"
#include "platform/base/clock.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPlainTextEdit>
#include <QThread>
#include <QtTest>

using namespace plans;

namespace {
// Stores the limit as text, so rows can pass non-numbers, negatives and fractions just as a user's
// setting file could hold them.
void setLimit(const QString &limit)
{
    rt::saveSetting("quorvin", "settings", "archivecount", limit);
}
} // namespace

class TstArchive : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void stampFormat_data();
    void stampFormat();
    void saveSequence_data();
    void saveSequence();
    void loweringTheLimitWaitsForAChange();
    void savesWithinOneHundredthKeepBoth();
    void runningClockKeepsHundredths();
    void copyKeepsModificationTime();
    void limitThatIsNotANumberKeepsEverything();
    void bareNameMeansCurrentPlan();
    void foreignAndHiddenFiles();
    void windowSaveArchives();
    void archiveThatCannotBeKeptSaysSo_data();
    void archiveThatCannotBeKeptSaysSo();

private:
    // Writes the file as a save would, dated `modified`, and archives it at `now`.
    void save(const QByteArray &bytes, const QDateTime &modified, const QDateTime &now);
    QStringList entryNames() const;
    QList<QByteArray> entryContents() const;

    // Built anew in init and dropped in cleanup, so no test sees another's plan, settings or
    // archive.
    std::unique_ptr<CoreFixture> m_fx;
    // Full path of COVER.RTF in the open plan; the plan folder path ends in a separator, since the
    // name is appended directly.
    QString m_file;
};

void TstArchive::initTestCase()
{
    // Stamps use the month names of the user's locale; the tests read English ones.
    QLocale::setDefault(QLocale::c());
}

void TstArchive::init()
{
    m_fx = std::make_unique<CoreFixture>(true);
    QVERIFY(m_fx->start());
    const QString dir = m_fx->makePlan("USER", "P1", {"COVER.RTF"});
    QDir(dir).rmdir("archive"); // the archive folder appears with the first version
    // Sets core::session.planDir, which entryNames, entryContents and the bare-name case all
    // resolve against.
    core::openPlan(dir);
    QCOMPARE(core::session.planDir, dir);
    m_file = dir + "COVER.RTF";
}

void TstArchive::cleanup()
{
    m_fx.reset();
}

void TstArchive::save(const QByteArray &bytes, const QDateTime &modified, const QDateTime &now)
{
    QFile f(m_file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.flush(); // a later flush would date the file again
    // Set after the flush and before close, so the archive sees exactly `modified`; saveSequence
    // orders versions by this time alone.
    QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
    f.close();
    // The stamp in the version's name comes from this fixture clock, not from the file's time.
    m_fx->setNow(now);
    archivePlanFile(m_file);
}

QStringList TstArchive::entryNames() const
{
    // Sorted by name, which is the stamp; QDir::Files without QDir::Hidden leaves out hidden files
    // and subfolders.
    return QDir(core::session.planDir + "archive/COVER.RTF").entryList(QDir::Files, QDir::Name);
}

// Oldest first, by modification time.
QList<QByteArray> TstArchive::entryContents() const
{
    const QString dir = core::session.planDir + "archive/COVER.RTF/";
    // QDir::Time lists the newest first, and Reversed turns that into oldest first.
    auto infos = QDir(dir).entryInfoList(QDir::Files, QDir::Time | QDir::Reversed);
    QList<QByteArray> out;
    for (const QFileInfo &fi : infos)
        out << readAll(fi.filePath());
    return out;
}

void TstArchive::stampFormat_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("stamp");
    const struct {
        const char *tag;
        QDateTime when;
        QString stamp;
    } rows[] = {
        {"afternoon", QDateTime(QDate(2004, 12, 13), QTime(16, 5, 9, 570)), "13-Dec-2004 16-05-09.57"},
        {"midnight", QDateTime(QDate(2026, 1, 2), QTime(0, 0, 0, 0)), "02-Jan-2026 00-00-00.00"},
        {"hundredths cut", QDateTime(QDate(2026, 7, 31), QTime(23, 59, 59, 999)), "31-Jul-2026 23-59-59.99"},
        {"one hundredth", QDateTime(QDate(2026, 5, 5), QTime(8, 7, 6, 10)), "05-May-2026 08-07-06.01"},
    };
    for (const auto &r : rows)
        QTest::newRow(r.tag) << r.when << r.stamp;
}

void TstArchive::stampFormat()
{
    QFETCH(QDateTime, when);
    QFETCH(QString, stamp);
    // The "hundredths cut" row shows truncation: 59.999 s gives .99, where rounding would carry
    // into the next minute; 10 ms gives .01.
    QCOMPARE(makeArchiveStamp(when), stamp);
}

// Each save: the bytes written, then how many versions are kept. The clock runs backwards so
// that the stamps sort against the order of the saves: only file times may decide.
void TstArchive::saveSequence_data()
{
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<QList<QByteArray>>("kept"); // oldest first, after the last save
    // The kept contents for every row that ends with two versions: the uppercase save and the last
    // one.
    const QList<QByteArray> lastTwo{QByteArray("ABC\x01", 4), QByteArray("xyz")};
    const struct {
        const char *tag;
        QString limit;
        // Limit 2: the second save repeats the first and adds nothing; the third changes only case
        // and is kept; the fourth repeats it; the fifth drops the oldest. Limit 2.5 acts as 2, and
        // no setting at all acts as 2 too.
        QList<int> counts; // after each save: first, same, case only, binary, another
        QList<QByteArray> kept;
    } rows[] = {
        {"limit 2", "2", {1, 1, 2, 2, 2}, lastTwo},
        {"limit 1", "1", {1, 1, 1, 1, 1}, {"xyz"}},
        {"limit 0", "0", {0, 0, 0, 0, 0}, {}},
        {"below zero", "-3", {0, 0, 0, 0, 0}, {}},
        {"rounds half to even", "2.5", {1, 1, 2, 2, 2}, lastTwo},
        {"default", QString(), {1, 1, 2, 2, 2}, lastTwo},
    };
    for (const auto &r : rows)
        QTest::newRow(r.tag) << r.limit << r.counts << r.kept;
}

void TstArchive::saveSequence()
{
    QFETCH(QString, limit);
    QFETCH(QList<int>, counts);
    QFETCH(QList<QByteArray>, kept);
    // A null limit writes no setting, so the archive falls back to its default.
    if (!limit.isNull())
        setLimit(limit);
    const QList<QByteArray> saves{QByteArray("abc\x01", 4), QByteArray("abc\x01", 4), QByteArray("ABC\x01", 4),
                                  QByteArray("ABC\x01", 4), QByteArray("xyz")};
    // The fourth save writes the same bytes again; the binary difference is in the fifth below.
    const QDateTime base(QDate(2026, 6, 1), QTime(10, 0));
    for (int i = 0; i < saves.size(); ++i) {
        // Save 0 is stamped 01-Jun-2026 and save 4 is stamped 28-May-2026, so name order is the
        // reverse of save order, while the file times rise a minute per save.
        save(saves[i], base.addSecs(60 * i), base.addDays(-i));
        QCOMPARE(entryNames().size(), counts[i]);
    }
    QCOMPARE(entryContents(), kept);
    // Even with a limit of 0 or below, where nothing is kept, the version folder is still made.
    QVERIFY(QFileInfo(core::session.planDir + "archive/COVER.RTF").isDir());
}

void TstArchive::loweringTheLimitWaitsForAChange()
{
    setLimit("3");
    const QDateTime base(QDate(2026, 6, 1), QTime(10, 0));
    for (int i = 0; i < 3; ++i)
        save("version " + QByteArray::number(i), base.addSecs(i), base.addSecs(i));
    QCOMPARE(entryNames().size(), 3);
    // Lowering the limit removes nothing by itself; only the next save that changes the content
    // trims the folder down to the new limit.
    setLimit("1");
    save("version 2", base.addSecs(10), base.addSecs(10)); // unchanged: nothing happens
    QCOMPARE(entryNames().size(), 3);
    save("version 3", base.addSecs(20), base.addSecs(20));
    // One changed save takes three versions down to one, the newest.
    QCOMPARE(entryContents(), QList<QByteArray>{"version 3"});
}

void TstArchive::savesWithinOneHundredthKeepBoth()
{
    setLimit("5");
    const QDateTime now(QDate(2026, 6, 1), QTime(10, 0, 0, 570));
    save("one", now, now);
    // The clock stands still at .57, so each later version's stamp moves one hundredth past the
    // one before it instead of replacing it.
    save("two", now.addSecs(1), now);
    save("three", now.addSecs(2), now);
    QCOMPARE(entryNames(),
             (QStringList{"01-Jun-2026 10-00-00.57", "01-Jun-2026 10-00-00.58", "01-Jun-2026 10-00-00.59"}));
    QCOMPARE(entryContents(), (QList<QByteArray>{"one", "two", "three"}));
}

// With the program's clock running, a version is named after the moment it was kept, to the
// hundredth of a second.
void TstArchive::runningClockKeepsHundredths()
{
    // A start at least one hundredth into its second, where a stamp cut to whole seconds shows.
    QDateTime before = QDateTime::currentDateTime();
    // The loop waits until at least 10 ms into the second; below that, a stamp cut to whole
    // seconds could not be told apart from one cut to hundredths.
    while (before.time().msec() < 10) {
        QThread::msleep(5);
        before = QDateTime::currentDateTime();
    }
    writeAll(m_file, "kept");
    // No setNow here, so the archive stamps with the real clock.
    archivePlanFile(m_file);
    const QDateTime after = QDateTime::currentDateTime();
    const QStringList names = entryNames();
    QCOMPARE(names.size(), 1);
    // Appending a 0 turns the two digits of hundredths into milliseconds for parsing, e.g. ".57"
    // becomes ".570".
    const QDateTime stamped = QLocale::c().toDateTime(names[0] + "0", "dd-MMM-yyyy HH-mm-ss.zzz");
    QVERIFY2(stamped.isValid(), qPrintable(names[0]));
    // The lower bound drops `before` to its hundredth, because the stamp truncates: a start at
    // .573 allows a stamp of .570.
    QVERIFY2(stamped >= before.addMSecs(-(before.time().msec() % 10)) && stamped <= after,
             qPrintable(names[0] + " not within " + before.toString(Qt::ISODateWithMs) + " to " +
                        after.toString(Qt::ISODateWithMs)));
}

void TstArchive::copyKeepsModificationTime()
{
    const QDateTime modified(QDate(2025, 2, 3), QTime(4, 5, 6));
    save("content", modified, QDateTime(QDate(2026, 6, 1), QTime(10, 0)));
    const QString entry = newestArchiveEntry(m_file);
    // The name comes from the clock passed to save, not from the file's modification time in 2025.
    QCOMPARE(rt::getFileName(entry, true), QStringLiteral("01-Jun-2026 10-00-00.00"));
    // The copy keeps the modification time of the saved file, which the oldest-first ordering
    // relies on.
    QCOMPARE(QFileInfo(entry).lastModified(), modified);
    QCOMPARE(readAll(entry), QByteArray("content"));
}

void TstArchive::limitThatIsNotANumberKeepsEverything()
{
    // A limit that does not parse as a number means no limit: all three versions stay.
    setLimit("many");
    const QDateTime base(QDate(2026, 6, 1), QTime(10, 0));
    for (int i = 0; i < 3; ++i)
        save("v" + QByteArray::number(i), base.addSecs(i), base.addSecs(i));
    QCOMPARE(entryNames().size(), 3);
}

void TstArchive::bareNameMeansCurrentPlan()
{
    QFile f(m_file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("bare");
    f.close();
    // A name with no folder is resolved against the current plan folder.
    archivePlanFile("COVER.RTF");
    QCOMPARE(entryContents(), QList<QByteArray>{"bare"});
    // No plan folder and no directory in the name: nothing to do.
    core::session.planDir.clear();
    archivePlanFile("COVER.RTF");
    // With no current plan, a bare name maps to no archive folder at all.
    QCOMPARE(archiveEntryDir("COVER.RTF"), QString());
    // A file that is not there leaves no empty version behind.
    archivePlanFile(m_fx->mainDir() + "/PLAN/USER/P1/TOC.RTF");
    QVERIFY(!QFileInfo::exists(m_fx->mainDir() + "/PLAN/USER/P1/archive/TOC.RTF"));
}

void TstArchive::foreignAndHiddenFiles()
{
    setLimit("2");
    const QString dir = core::session.planDir + "archive/COVER.RTF/";
    QDir().mkpath(dir);
    // Someone else's file counts and goes first, being the oldest; hidden files are not versions.
    QFile foreign(dir + "notes.txt");
    QVERIFY(foreign.open(QIODevice::WriteOnly));
    foreign.write("notes");
    foreign.flush();
    // Dated 2020, so it is older than any version saved below and is the first removed.
    foreign.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(0, 0)), QFileDevice::FileModificationTime);
    foreign.close();
    QFile hidden(dir + ".hidden");
    QVERIFY(hidden.open(QIODevice::WriteOnly));
    hidden.close();
    // The foreign file counts as a version and the hidden one does not; chopped(1) removes the
    // trailing slash.
    QCOMPARE(countArchiveEntries(dir.chopped(1)), qint16(1));
    const QDateTime base(QDate(2026, 6, 1), QTime(10, 0));
    save("a", base, base);
    // The second save brings the count to three against a limit of two, so the oldest entry,
    // notes.txt, is deleted.
    save("b", base.addSecs(5), base.addSecs(5));
    QVERIFY(!QFile::exists(dir + "notes.txt"));
    QVERIFY(QFile::exists(dir + ".hidden"));
    QCOMPARE(entryContents(), (QList<QByteArray>{"a", "b"}));
    QCOMPARE(readAll(oldestArchiveEntry(m_file)), QByteArray("a"));
    // Deletes the oldest remaining version, "a", and leaves "b".
    deleteOldestArchiveEntry(m_file);
    QCOMPARE(entryContents(), QList<QByteArray>{"b"});
}

void TstArchive::windowSaveArchives()
{
    guards::Services services;
    // Installs the plan hooks, so that a save from a document window archives the file.
    plans::install();
    setLimit("2");
    ScriptedPrompter prompts;
    // A slot above zero means the document opened in a window.
    const int slot = core::openDocument(m_file, core::ReadOnly::No, true, false);
    QVERIFY(slot > 0);
    auto *w = static_cast<core::StandInWindow *>(core::docWindows[slot].data());
    w->editor()->setPlainText("edited once");
    static_cast<core::PlanWindow *>(w)->saveProc();
    w->editor()->setPlainText("edited twice");
    static_cast<core::PlanWindow *>(w)->saveProc();
    // Unchanged text after a save: no third version is kept.
    static_cast<core::PlanWindow *>(w)->saveProc(); // unchanged
    // No prompts are scripted here, so the save path is expected to raise none.
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(entryContents(), (QList<QByteArray>{"edited once", "edited twice"}));
}

void TstArchive::archiveThatCannotBeKeptSaysSo_data()
{
    QTest::addColumn<QString>("inTheWay"); // a file where a folder of the archive goes
    QTest::newRow("the archive folder") << "archive";
    QTest::newRow("the file's own folder") << "archive/COVER.RTF";
}

void TstArchive::archiveThatCannotBeKeptSaysSo()
{
    QFETCH(QString, inTheWay);
    const QString dir = core::session.planDir;
    // For "archive" the parent is the plan folder itself; for "archive/COVER.RTF" this makes the
    // real archive folder, so the blocker stands one level deeper.
    QDir(dir).mkpath(QFileInfo(dir + inTheWay).path());
    QFile blocker(dir + inTheWay);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ScriptedPrompter prompts;
    // The prompt names the saved file and is followed by the reason the copy failed.
    prompts.expectContaining("Quorvin", "COVER.RTF was saved, but no copy of it could be kept in the plan's archive: ");
    save("saved", QDateTime(QDate(2026, 3, 1), QTime(9, 0)), QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    QVERIFY_PROMPTS(prompts);
    // The reason names the path that is in the way.
    QVERIFY(prompts.seen.last().text.contains(inTheWay + " is not a folder"));
    // The failed copy does not undo the save itself.
    QCOMPARE(readAll(m_file), QByteArray("saved"));
}

QTEST_MAIN(TstArchive)
#include "tst_archive.moc"
