/*
 * Tests db::Recordset, db::Database and db::Transaction against a database file in one temporary
 * folder. init recreates an empty plan table before each test and cleanup closes the connection
 * after it, so every test starts from zero rows. The tests walk a recordset through add, edit,
 * delete and cursor moves, check that values are bound and never spliced into statement text, and
 * check that typed values come back with their types. They also check that misuse throws
 * db::Error, that a transaction left without a successful commit rolls back, and that open refuses
 * files it cannot use.
 */
#include "platform/db/recordset.h"

#include <QTemporaryDir>
#include <QtTest>

class TstRecordset : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void addEditDeleteThroughRecordset();
    void valuesNeverBecomeStatementText();
    void typedFields();
    void errors();
    void transactionRollsBack();
    void refusedCommitRollsBack();
    void openRefusesMissingOrForeignFiles();

private:
    // One temporary folder serves every test in this object; init reuses the same file name in it
    // each time.
    QTemporaryDir m_dir;
    db::Database m_db;
};

void TstRecordset::init()
{
    m_db.create(m_dir.path() + QStringLiteral("/t.db"));
    // The name columns compare without regard to case, which is why the later lookups for ANN and
    // b2 find rows stored as ann and B2.
    m_db.execScript(QStringLiteral("drop table if exists plan; create table plan (username_tx text collate nocase, "
                                   "plan_tx text collate nocase, create_dt text, linked integer, n_nb integer)"));
}

void TstRecordset::cleanup()
{
    m_db.close();
}

void TstRecordset::addEditDeleteThroughRecordset()
{
    auto rs = db::Recordset::select(m_db, "plan", "username_tx = ?", {"ann"});
    // An empty result has no current row, so it is at both ends at once.
    QVERIFY(rs.bof() && rs.eof());
    for (const char *name : {"b", "a", "c"}) {
        rs.addNew();
        rs.setField("username_tx", "ann");
        rs.setField("plan_tx", QString::fromLatin1(name));
        rs.update();
    }
    // Selecting again with uppercase ANN and ordering by plan_tx returns the three rows sorted
    // whatever their insertion order.
    rs = db::Recordset::select(m_db, "plan", "username_tx = ?", {"ANN"}, "plan_tx");
    QCOMPARE(rs.recordCount(), 3);
    QStringList order;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        order << rs.text("plan_tx");
    QCOMPARE(order, (QStringList{"a", "b", "c"}));
    // Edit the middle row, delete the first, and walk on from a deleted row.
    rs.moveFirst();
    rs.moveNext();
    rs.edit();
    rs.setField("plan_tx", "B2");
    rs.update();
    rs.moveFirst();
    // Deletes the row holding a; moveNext from the deleted row then reaches the next remaining
    // row, the edited B2.
    rs.deleteRow();
    rs.moveNext();
    QCOMPARE(rs.text("plan_tx"), QStringLiteral("B2"));
    QCOMPARE(m_db.scalar("select count(*) from plan").toInt(), 2);
    QCOMPARE(m_db.scalar("select plan_tx from plan where plan_tx = 'b2'").toString(), QStringLiteral("B2"));
}

void TstRecordset::valuesNeverBecomeStatementText()
{
    auto rs = db::Recordset::select(m_db, "plan");
    rs.addNew();
    rs.setField("username_tx", "o'brien");
    rs.setField("plan_tx", "x' or '1'='1");
    rs.update();
    // The apostrophe is stored as part of the value, and the case-insensitive match finds it under
    // O'BRIEN.
    QCOMPARE(db::Recordset::select(m_db, "plan", "username_tx = ?", {"O'BRIEN"}).recordCount(), 1);
    QCOMPARE(db::Recordset::select(m_db, "plan", "plan_tx = ?", {"x"}).recordCount(), 0);
    // The text that looks like a condition matches only itself, so it was bound as a value and
    // never joined into the statement.
    QCOMPARE(db::Recordset::select(m_db, "plan", "plan_tx = ?", {"x' or '1'='1"}).recordCount(), 1);
    // A table name carrying a second statement throws instead of running it.
    QVERIFY_THROWS_EXCEPTION(db::Error, db::Recordset::select(m_db, "plan; drop table plan"));
}

void TstRecordset::typedFields()
{
    const QDateTime when(QDate(2026, 12, 14), QTime(9, 30, 5));
    auto rs = db::Recordset::select(m_db, "plan");
    rs.addNew();
    rs.setField("create_dt", when);
    rs.setField("linked", true);
    rs.setField("n_nb", 42);
    rs.update();
    rs = db::Recordset::select(m_db, "plan");
    QCOMPARE(rs.field("create_dt").toDateTime(), when);
    // linked is stored in an integer column, yet must come back as a Bool value, not an int.
    QCOMPARE(rs.field("linked").typeId(), int(QMetaType::Bool));
    QVERIFY(rs.field("linked").toBool());
    QCOMPARE(rs.field("n_nb").toInt(), 42);
    QVERIFY(!rs.field("username_tx").isValid()); // Null
    QCOMPARE(rs.field(2).toDateTime(), when);    // by position
    // The date-time is stored as ISO text to the second, with no zone or milliseconds.
    QCOMPARE(m_db.scalar("select create_dt from plan").toString(), QStringLiteral("2026-12-14T09:30:05"));
}

void TstRecordset::errors()
{
    auto rs = db::Recordset::select(m_db, "plan");
    // A fresh select on the empty table has no current row, so reading a field and moving on both
    // throw.
    QVERIFY_THROWS_EXCEPTION(db::Error, rs.field("plan_tx")); // no current row
    QVERIFY_THROWS_EXCEPTION(db::Error, rs.moveNext());
    // update needs an addNew or edit first.
    QVERIFY_THROWS_EXCEPTION(db::Error, rs.update()); // no AddNew or Edit
    rs.addNew();
    // setField checks the column name and throws for an unknown one.
    QVERIFY_THROWS_EXCEPTION(db::Error, rs.setField("nope", 1)); // no such column
    QVERIFY_THROWS_EXCEPTION(db::Error, m_db.exec("select * from missing"));
}

void TstRecordset::transactionRollsBack()
{
    {
        // The transaction leaves scope without commit, so its insert is rolled back.
        db::Transaction t(m_db);
        m_db.exec("insert into plan (plan_tx) values (?)", {"gone"});
    }
    QCOMPARE(m_db.scalar("select count(*) from plan").toInt(), 0);
    {
        db::Transaction t(m_db);
        m_db.exec("insert into plan (plan_tx) values (?)", {"kept"});
        t.commit();
    }
    QCOMPARE(m_db.scalar("select count(*) from plan").toInt(), 1);
}

// A COMMIT the database refuses (here a deferred constraint) is reported and leaves no
// transaction open behind it.
void TstRecordset::refusedCommitRollsBack()
{
    // The child's foreign key is deferred, so it is checked at commit, not at insert; child 42 has
    // no parent row, so the commit must fail.
    m_db.execScript("pragma foreign_keys = on; drop table if exists child; drop table if exists parent;"
                    "create table parent (id integer primary key);"
                    "create table child (parent_id integer references parent(id) deferrable initially deferred)");
    {
        db::Transaction t(m_db);
        m_db.exec("insert into plan (plan_tx) values (?)", {"half"});
        m_db.exec("insert into child values (42)");
        // The failed commit throws, and leaving the scope must then roll back the plan insert as
        // well.
        QVERIFY_THROWS_EXCEPTION(db::Error, t.commit());
    }
    QCOMPARE(m_db.scalar("select count(*) from plan").toInt(), 0);
    // The next transaction starts afresh and commits.
    {
        // This commit succeeds only if the failed one left no transaction open.
        db::Transaction t(m_db);
        m_db.exec("insert into plan (plan_tx) values (?)", {"kept"});
        t.commit();
    }
    QCOMPARE(m_db.scalar("select count(*) from plan").toInt(), 1);
}

void TstRecordset::openRefusesMissingOrForeignFiles()
{
    db::Database d;
    // Opening a missing file throws and does not create the file.
    QVERIFY_THROWS_EXCEPTION(db::Error, d.open(m_dir.path() + QStringLiteral("/missing.db")));
    QVERIFY(!QFile::exists(m_dir.path() + QStringLiteral("/missing.db")));
    QFile f(m_dir.path() + QStringLiteral("/text.db"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // 4096 bytes of text are not a database, so open must throw and leave the connection closed.
    f.write(QByteArray(4096, 'x'));
    f.close();
    QVERIFY_THROWS_EXCEPTION(db::Error, d.open(f.fileName()));
    QVERIFY(!d.isOpen());
}

QTEST_GUILESS_MAIN(TstRecordset)
#include "tst_recordset.moc"
