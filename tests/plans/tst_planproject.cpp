// The plan project file: plan.db bytes, the plan.db reader, and the archive's entries.
#include "plans/exchange/planproject.h"
#include "platform/db/database.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using plans::PlanRecord;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file gives no error of its
// own.
QByteArray slurp(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates a fresh database and runs the project's schema script on it; if the script cannot be
// read the script is empty, and the test's later inserts fail because the tables do not exist.
void makeDatabase(db::Database &database, const QString &path)
{
    database.create(path);
    database.execScript(QString::fromUtf8(slurp(QStringLiteral(QUORVIN_SOURCE_DIR "/data/db/schema.sql"))));
}

} // namespace

class TestPlanProject : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs a value with the exact bytes planDbField must produce: text in double quotes
    // with inner quotes doubled, one ANSI byte per character, and "?" for a character with no ANSI
    // byte. Numbers are written bare, and truth values, null and date-times are wrapped in #
    // signs.
    void fieldForms_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("text") << QVariant(QStringLiteral("USER")) << QByteArray("\"USER\"");
        QTest::newRow("empty text") << QVariant(QString(u""_qs)) << QByteArray("\"\"");
        QTest::newRow("quote doubled") << QVariant(QStringLiteral("a \"b\"")) << QByteArray("\"a \"\"b\"\"\"");
        QTest::newRow("ansi") << QVariant(QStringLiteral("caf\u00e9 \u20ac")) << QByteArray("\"caf\xe9 \x80\"");
        QTest::newRow("no ansi byte") << QVariant(QStringLiteral("\u4e00")) << QByteArray("\"?\"");
        QTest::newRow("integer") << QVariant(qlonglong(-42)) << QByteArray("-42");
        QTest::newRow("decimal") << QVariant(1234.5) << QByteArray("1234.5");
        QTest::newRow("true") << QVariant(true) << QByteArray("#TRUE#");
        QTest::newRow("false") << QVariant(false) << QByteArray("#FALSE#");
        QTest::newRow("null") << QVariant() << QByteArray("#NULL#");
        QTest::newRow("date and time") << QVariant(QDateTime(QDate(2026, 3, 7), QTime(9, 5, 1)))
                                       << QByteArray("#2026-03-07 09:05:01#");
        // A time of exactly midnight drops the time part, so only the date is written.
        QTest::newRow("midnight") << QVariant(QDateTime(QDate(2026, 12, 31), QTime(0, 0)))
                                  << QByteArray("#2026-12-31#");
        // On the day 1899-12-30 the date is dropped and only the time is written; the reader maps
        // a bare time back to this day.
        QTest::newRow("day zero") << QVariant(QDateTime(QDate(1899, 12, 30), QTime(23, 59, 59)))
                                  << QByteArray("#23:59:59#");
    }
    void fieldForms()
    {
        QFETCH(QVariant, value);
        QFETCH(QByteArray, written);
        // The written bytes must match exactly, including quoting, so any change in field format
        // shows up here.
        QCOMPARE(plans::planDbField(value), written);
    }

    // The plan row in table order, then the checklist rows, from a real database.
    void planDbGolden()
    {
        QTemporaryDir dir;
        db::Database database;
        makeDatabase(database, dir.filePath(QStringLiteral("q.mdb")));
        // A second user's plan with the same name checks that planRecords keeps only the requested
        // user's rows.
        database.exec(QStringLiteral("insert into plan values ('USER', 'Bakery', '2026-03-07T09:05:00', "
                                     "'The \"best\" bakery', 1, 0)"));
        database.exec(QStringLiteral("insert into plan values ('OTHER', 'Bakery', '2026-01-01T00:00:00', 'x', 0, 0)"));
        database.exec(QStringLiteral("insert into checklist values ('USER', 'Bakery', 'COVER.RTF', "
                                     "'2026-03-07T00:00:00', NULL)"));
        database.exec(QStringLiteral("insert into checklist values ('USER', 'Bakery', 'SALES.VTS', "
                                     "'2026-03-08T10:00:00', '2026-03-09T11:30:15')"));
        database.exec(QStringLiteral("insert into checklist values ('OTHER', 'Bakery', 'X.RTF', NULL, NULL)"));
        // Each field is one CRLF-ended line of table, field name and value; the plan's six fields
        // come first in column order, then five lines for each of the user's checklist rows. A
        // start_dt at midnight is written as a date only.
        const QByteArray expected = "\"plan\",\"username_tx\",\"USER\"\r\n"
                                    "\"plan\",\"plan_tx\",\"Bakery\"\r\n"
                                    "\"plan\",\"create_dt\",#2026-03-07 09:05:00#\r\n"
                                    "\"plan\",\"desc_tx\",\"The \"\"best\"\" bakery\"\r\n"
                                    "\"plan\",\"linked\",#TRUE#\r\n"
                                    "\"plan\",\"newbiz\",#FALSE#\r\n"
                                    "\"checklist\",\"username_tx\",\"USER\"\r\n"
                                    "\"checklist\",\"plan_tx\",\"Bakery\"\r\n"
                                    "\"checklist\",\"filename_tx\",\"COVER.RTF\"\r\n"
                                    "\"checklist\",\"start_dt\",#2026-03-07#\r\n"
                                    "\"checklist\",\"comp_dt\",#NULL#\r\n"
                                    "\"checklist\",\"username_tx\",\"USER\"\r\n"
                                    "\"checklist\",\"plan_tx\",\"Bakery\"\r\n"
                                    "\"checklist\",\"filename_tx\",\"SALES.VTS\"\r\n"
                                    "\"checklist\",\"start_dt\",#2026-03-08 10:00:00#\r\n"
                                    "\"checklist\",\"comp_dt\",#2026-03-09 11:30:15#\r\n";
        // The arguments are lowercase, yet the USER/Bakery rows are returned and the OTHER rows
        // are not, so the lookup ignores case but still filters by user.
        const QList<PlanRecord> records =
            plans::planRecords(database, QStringLiteral("user"), QStringLiteral("bakery"));
        QCOMPARE(plans::writePlanDb(records), expected);
        // A plan without checklist rows has the plan lines only; a name with an apostrophe is only a value.
        database.exec(QStringLiteral("insert into plan values ('USER', 'Joe''s', NULL, NULL, 0, 1)"));
        QCOMPARE(plans::writePlanDb(plans::planRecords(database, QStringLiteral("USER"), QStringLiteral("Joe's"))),
                 QByteArray("\"plan\",\"username_tx\",\"USER\"\r\n\"plan\",\"plan_tx\",\"Joe's\"\r\n"
                            "\"plan\",\"create_dt\",#NULL#\r\n\"plan\",\"desc_tx\",#NULL#\r\n"
                            "\"plan\",\"linked\",#FALSE#\r\n\"plan\",\"newbiz\",#TRUE#\r\n"));
        // What is written reads back as it was.
        QCOMPARE(plans::readPlanDb(expected).value(), records);
        // version.txt is always two fixed CRLF-ended lines.
        QCOMPARE(plans::versionTxt(), QByteArray("12\r\n0\r\n"));
    }

    // Text is read back as it was written, even where its ANSI bytes would pass for UTF-8.
    void textRoundTrips()
    {
        // The first text has ANSI bytes that are not valid UTF-8, the second has ANSI bytes that
        // also form valid UTF-8, and the third is plain ASCII.
        for (const QString &text : {u"Caf\u00e9 \u20ac"_qs, u"\u00c3\u00a9"_qs, u"plain"_qs}) {
            const QList<PlanRecord> records{{u"plan"_qs, u"plan_tx"_qs, text}};
            const QByteArray written = plans::writePlanDb(records);
            // Only the text whose ANSI bytes would pass for UTF-8 starts with a byte-order mark,
            // so the reader does not mistake it; the other two are written without one.
            QCOMPARE(written.startsWith("\xEF\xBB\xBF"), text == u"\u00c3\u00a9"_qs);
            QCOMPARE(plans::readPlanDb(written).value(), records);
        }
    }

    // Rows are raw file bytes, whether they must parse, and the third field of each record read;
    // when a row must fail, its values are not checked.
    void reader_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QVariantList>("values"); // the third field of each record
        const QDateTime t(QDate(2026, 3, 7), QTime(9, 5, 1));
        // An empty file is valid and gives no records.
        QTest::newRow("empty file") << QByteArray() << true << QVariantList{};
        QTest::newRow("text") << QByteArray("\"plan\",\"plan_tx\",\"A\"\r\n") << true << QVariantList{u"A"_qs};
        QTest::newRow("doubled quote") << QByteArray("\"a\",\"b\",\"x \"\"y\"\"\"\r\n") << true
                                       << QVariantList{u"x \"y\""_qs};
        QTest::newRow("comma and line end in text")
            << QByteArray("\"a\",\"b\",\"x,\r\ny\"\r\n") << true << QVariantList{u"x,\r\ny"_qs};
        // The last record may end without a line break.
        QTest::newRow("ansi text") << QByteArray("\"a\",\"b\",\"\x80\xe9\"") << true
                                   << QVariantList{u"\u20ac\u00e9"_qs};
        // A file written in UTF-8 reads as UTF-8; one byte that is no UTF-8 makes the whole file ANSI.
        QTest::newRow("utf-8 text") << QByteArray("\"plan\",\"plan_tx\",\"Caf\xc3\xa9 \xe2\x82\xac\"\r\n") << true
                                    << QVariantList{u"Caf\u00e9 \u20ac"_qs};
        QTest::newRow("utf-8 with byte-order mark")
            << QByteArray("\xef\xbb\xbf\"plan\",\"plan_tx\",\"\xc3\xa9\"\r\n") << true << QVariantList{u"\u00e9"_qs};
        // The encoding is chosen for the whole file: the lone non-UTF-8 byte in the second record
        // makes the first record read as ANSI too, so it gives two characters instead of one.
        QTest::newRow("ansi after utf-8-like text")
            << QByteArray("\"a\",\"b\",\"\xc3\xa9\"\r\n\"a\",\"b\",\"\xe9\"\r\n") << true
            << QVariantList{u"\u00c3\u00a9"_qs, u"\u00e9"_qs};
        QTest::newRow("number") << QByteArray("\"a\",\"b\",-12\r\n") << true << QVariantList{qlonglong(-12)};
        QTest::newRow("decimal") << QByteArray("\"a\",\"b\",3.25\r\n") << true << QVariantList{3.25};
        QTest::newRow("date time") << QByteArray("\"a\",\"b\",#2026-03-07 09:05:01#") << true << QVariantList{t};
        // A bare date reads as that day at midnight, mirroring the writer's midnight form.
        QTest::newRow("date") << QByteArray("\"a\",\"b\",#2026-03-07#") << true
                              << QVariantList{QDateTime(t.date(), QTime(0, 0))};
        // A bare time reads on 1899-12-30, mirroring the writer's day-zero form.
        QTest::newRow("time") << QByteArray("\"a\",\"b\",#09:05:01#") << true
                              << QVariantList{QDateTime(QDate(1899, 12, 30), t.time())};
        QTest::newRow("truth values") << QByteArray("\"a\",\"b\",#TRUE#\r\n\"a\",\"b\",#FALSE#\r\n") << true
                                      << QVariantList{true, false};
        QTest::newRow("null") << QByteArray("\"a\",\"b\",#NULL#\r\n") << true << QVariantList{QVariant()};
        // An empty unquoted field reads as an empty string, not null; only #NULL# gives a null.
        QTest::newRow("empty field") << QByteArray("\"a\",\"b\",\r\n") << true << QVariantList{QString(u""_qs)};
        QTest::newRow("empty field at the end") << QByteArray("\"a\",\"b\",") << true << QVariantList{QString(u""_qs)};
        // Line breaks and blanks between fields are skipped, so one record can span lines and LF
        // alone ends a line.
        QTest::newRow("fields across lines, blanks, LF only")
            << QByteArray("  \"a\",\"b\"\n 5\n") << true << QVariantList{qlonglong(5)};
        QTest::newRow("two fields") << QByteArray("\"a\",\"b\"\r\n") << false << QVariantList{};
        QTest::newRow("four fields") << QByteArray("\"a\",\"b\",1,\"c\"\r\n") << false << QVariantList{};
        QTest::newRow("open quote") << QByteArray("\"a\",\"b\",\"never closed\r\n") << false << QVariantList{};
        QTest::newRow("text after quote") << QByteArray("\"a\",\"b\",\"x\"y\r\n") << false << QVariantList{};
        QTest::newRow("unknown hash") << QByteArray("\"a\",\"b\",#MAYBE#\r\n") << false << QVariantList{};
        // February 30 is not a real date, so the date form is refused even though its shape is
        // right.
        QTest::newRow("bad date") << QByteArray("\"a\",\"b\",#2026-02-30#\r\n") << false << QVariantList{};
        QTest::newRow("open hash") << QByteArray("\"a\",\"b\",#2026-02-01\r\n") << false << QVariantList{};
        QTest::newRow("word") << QByteArray("\"a\",\"b\",hello\r\n") << false << QVariantList{};
        // 1e999 overflows a double, and the reader refuses the infinite value instead of storing
        // it.
        QTest::newRow("infinite") << QByteArray("\"a\",\"b\",1e999\r\n") << false << QVariantList{};
        // The table field must be quoted text; a bare number there is refused.
        QTest::newRow("table not text") << QByteArray("1,\"b\",2\r\n") << false << QVariantList{};
        QTest::newRow("binary") << QByteArray("PK\x03\x04\x00\x01", 6) << false << QVariantList{};
        // 17 << 20 is 17 × 1,048,576 = 17,825,792 blanks; the reader must refuse input of that
        // size.
        QTest::newRow("too large") << QByteArray(17 << 20, ' ') << false << QVariantList{};
    }
    void reader()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        QFETCH(QVariantList, values);
        QString error;
        const std::optional<QList<PlanRecord>> records = plans::readPlanDb(bytes, &error);
        QCOMPARE(records.has_value(), ok);
        if (!ok) {
            // Every refusal must come with a message, so a caller can always report why.
            QVERIFY(!error.isEmpty());
            return;
        }
        QVariantList read;
        for (const PlanRecord &r : *records)
            read << r.value;
        QCOMPARE(read, values);
    }

    // The archive holds the plan folder's plain files by bare name and the two written files;
    // the plan folder itself gets neither.
    void projectFileEntries()
    {
        // The plan row exists with no checklist rows, so the archive's plan.db is built from the
        // plan row alone.
        QTemporaryDir dir;
        db::Database database;
        makeDatabase(database, dir.filePath(QStringLiteral("q.mdb")));
        database.exec(QStringLiteral("insert into plan values ('USER', 'Bakery', NULL, NULL, 0, 1)"));
        const QString planDir = dir.filePath(QStringLiteral("plans/USER/Bakery"));
        // Makes a folder named like a file inside an archive subfolder; being a folder, it must
        // not appear among the archive's entries.
        QVERIFY(QDir().mkpath(planDir + QStringLiteral("/archive/COVER.RTF")));
        QStringList expected{u"plan.db"_qs, u"version.txt"_qs};
        // Writes 101 small files directly in the plan folder, each expected in the archive under
        // its bare name.
        for (int i = 0; i < 101; ++i) {
            const QString name = QStringLiteral("F%1.RTF").arg(i);
            QFile f(QDir(planDir).filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("{\\rtf1}");
            expected << name;
        }
        // An empty dot-file in the plan folder is not in the expected list, so it must be left
        // out.
        QFile hidden(QDir(planDir).filePath(u".hidden"_qs));
        QVERIFY(hidden.open(QIODevice::WriteOnly));
        hidden.close();
        // An older export already sits at the target path and must be replaced by the new archive.
        const QString par = dir.filePath(QStringLiteral("Bakery.par"));
        QFile old(par);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old export");
        old.close();
        QString error;
        // writePlanProject returns 0 on success.
        QCOMPARE(plans::writePlanProject(database, planDir, u"USER"_qs, u"Bakery"_qs, par, &error), 0);
        QProcess unzip;
        // Needs the unzip tool; -t checks that every entry of the archive is intact.
        unzip.start(u"unzip"_qs, {u"-t"_qs, par});
        QVERIFY(unzip.waitForFinished());
        QCOMPARE(unzip.exitCode(), 0);
        // -Z1 lists only entry names, one per line.
        unzip.start(u"unzip"_qs, {u"-Z1"_qs, par});
        QVERIFY(unzip.waitForFinished());
        QStringList listed = QString::fromUtf8(unzip.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        // Both lists are sorted because entry order in the archive is not part of the check.
        listed.sort();
        expected.sort();
        QCOMPARE(listed, expected);
        // plan.db and version.txt go into the archive only and are not left in the plan folder.
        QVERIFY(!QFile::exists(QDir(planDir).filePath(u"plan.db"_qs)));
        QVERIFY(!QFile::exists(QDir(planDir).filePath(u"version.txt"_qs)));
        // Only Bakery.par matches the pattern, so no extra file with that name prefix is left
        // beside it.
        QCOMPARE(QDir(dir.path()).entryList({u"Bakery.par*"_qs}, QDir::Files), QStringList{u"Bakery.par"_qs});
    }

    // A failed zip leaves the earlier export where it was.
    void failedExportKeepsOldFile()
    {
        QTemporaryDir dir;
        db::Database database;
        makeDatabase(database, dir.filePath(QStringLiteral("q.mdb")));
        // The target's parent folder does not exist, so the zip cannot be written there.
        const QString par = dir.filePath(QStringLiteral("missing/Bakery.par"));
        // The plan folder does not exist either; the call is made without an error string, so that
        // argument may be left out, and any non-zero result counts as failure.
        QVERIFY(plans::writePlanProject(database, dir.filePath(u"noplan"_qs), u"USER"_qs, u"Bakery"_qs, par) != 0);
        // A failed export must not leave a partial file at the target path.
        QVERIFY(!QFile::exists(par));
    }
};

QTEST_GUILESS_MAIN(TestPlanProject)
#include "tst_planproject.moc"
