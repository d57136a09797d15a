#include "database.h"

#include <QDateTime>
#include <QFileInfo>
#include <sqlite3.h>

namespace db {

Error::Error(int number, const QString &description)
    : std::runtime_error(description.toStdString()), m_number(number), m_description(description)
{
}

namespace {

[[noreturn]] void fail(sqlite3 *h, int rc, const QString &context = QString())
{
    QString msg = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString::fromUtf8(sqlite3_errstr(rc));
    if (!context.isEmpty())
        msg = context + QStringLiteral(": ") + msg;
    throw Error(3000 + (rc & 0xff), msg);
}

struct Stmt {
    sqlite3_stmt *s = nullptr;
    ~Stmt() { sqlite3_finalize(s); }
};

void bindAll(sqlite3 *h, sqlite3_stmt *s, const QVariantList &params)
{
    for (int i = 0; i < params.size(); ++i) {
        const QVariant v = toStored(params[i]);
        int rc;
        if (!v.isValid() || v.isNull())
            rc = sqlite3_bind_null(s, i + 1);
        else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            rc = sqlite3_bind_double(s, i + 1, v.toDouble());
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Short ||
                 v.typeId() == QMetaType::UInt || v.typeId() == QMetaType::ULongLong)
            rc = sqlite3_bind_int64(s, i + 1, v.toLongLong());
        else {
            const QByteArray utf8 = v.toString().toUtf8();
            rc = sqlite3_bind_text(s, i + 1, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            fail(h, rc);
    }
}

QVariant columnValue(sqlite3_stmt *s, int i)
{
    switch (sqlite3_column_type(s, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(s, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(s, i));
    case SQLITE_NULL:
        return QVariant();
    default:
        return QVariant(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, i)), sqlite3_column_bytes(s, i)));
    }
}

int &busyWait()
{
    static int ms = kBusyWaitMs;
    return ms;
}

BusyPrompt &busyPrompt()
{
    static BusyPrompt prompt;
    return prompt;
}

bool isBusy(const Error &e)
{
    return e.number() == 3000 + SQLITE_BUSY || e.number() == 3000 + SQLITE_LOCKED;
}

// Runs `work` again for as long as the database stays locked and the user asks to retry.
template <typename Work> auto retryWhileBusy(Work work)
{
    for (;;) {
        try {
            return work();
        } catch (const Error &e) {
            if (!isBusy(e) || !busyPrompt() || !busyPrompt()())
                throw;
        }
    }
}

} // namespace

int setBusyWait(int ms)
{
    const int before = busyWait();
    busyWait() = ms > 0 ? ms : kBusyWaitMs;
    return before;
}

BusyPrompt setBusyPrompt(BusyPrompt prompt)
{
    BusyPrompt before = std::move(busyPrompt());
    busyPrompt() = std::move(prompt);
    return before;
}

QVariant toStored(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODate);
    case QMetaType::QDate:
        return value.toDate().startOfDay().toString(Qt::ISODate);
    case QMetaType::Bool:
        return QVariant(value.toBool() ? 1 : 0);
    default:
        return value;
    }
}

Database::~Database()
{
    close();
}

void Database::openWith(const QString &path, int flags)
{
    close();
    sqlite3 *h = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &h, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(h);
        throw Error(3044, QStringLiteral("Could not open the database %1: %2").arg(path, msg));
    }
    m_db = h;
    m_path = path;
    sqlite3_busy_timeout(m_db, busyWait());
    sqlite3_extended_result_codes(m_db, 0);
}

void Database::open(const QString &path)
{
    if (!QFileInfo(path).isFile())
        throw Error(3024, QStringLiteral("Could not find file '%1'.").arg(path));
    openWith(path, SQLITE_OPEN_READWRITE);
    // A file that is not a database fails at its first read; one that another program holds
    // locked fails there too, and must not be taken for a damaged file.
    try {
        scalar(QStringLiteral("select count(*) from sqlite_master"));
    } catch (const Error &e) {
        close();
        if (e.number() == 3000 + SQLITE_BUSY || e.number() == 3000 + SQLITE_LOCKED)
            throw Error(3045, QStringLiteral("Could not use '%1'; file already in use.").arg(path));
        throw Error(3343, QStringLiteral("Unrecognized database format '%1'.").arg(path));
    }
}

bool Database::isReadOnly() const
{
    return m_db && sqlite3_db_readonly(m_db, "main") == 1;
}

void Database::create(const QString &path)
{
    openWith(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

void Database::close()
{
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_transactionDepth = 0;
}

void Database::exec(const QString &sql, const QVariantList &params)
{
    rows(sql, params);
}

void Database::execScript(const QString &script)
{
    retryWhileBusy([&] { execScriptOnce(script); });
}

void Database::execScriptOnce(const QString &script)
{
    if (!m_db)
        throw Error(3420, QStringLiteral("The database is not open."));
    sqlite3_busy_timeout(m_db, busyWait());
    char *err = nullptr;
    const int rc = sqlite3_exec(m_db, script.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : "");
        sqlite3_free(err);
        throw Error(3000 + (rc & 0xff), msg);
    }
}

QVariant Database::scalar(const QString &sql, const QVariantList &params)
{
    const auto r = rows(sql, params);
    if (r.isEmpty() || r.first().isEmpty())
        return QVariant();
    return r.first().first();
}

QVector<QVariantList> Database::rows(const QString &sql, const QVariantList &params, QStringList *columns)
{
    return retryWhileBusy([&] { return rowsOnce(sql, params, columns); });
}

QVector<QVariantList> Database::rowsOnce(const QString &sql, const QVariantList &params, QStringList *columns)
{
    if (!m_db)
        throw Error(3420, QStringLiteral("The database is not open."));
    sqlite3_busy_timeout(m_db, busyWait());
    Stmt st;
    const QByteArray utf8 = sql.toUtf8();
    int rc = sqlite3_prepare_v2(m_db, utf8.constData(), utf8.size(), &st.s, nullptr);
    if (rc != SQLITE_OK)
        fail(m_db, rc);
    bindAll(m_db, st.s, params);
    const int n = sqlite3_column_count(st.s);
    if (columns) {
        columns->clear();
        for (int i = 0; i < n; ++i)
            *columns << QString::fromUtf8(sqlite3_column_name(st.s, i));
    }
    QVector<QVariantList> out;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << columnValue(st.s, i);
        out << row;
    }
    if (rc != SQLITE_DONE)
        fail(m_db, rc);
    return out;
}

qint64 Database::lastInsertRowId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

void Database::beginTransaction()
{
    if (m_transactionDepth++ == 0)
        execScript(QStringLiteral("BEGIN IMMEDIATE"));
}

void Database::commit()
{
    if (m_transactionDepth > 0 && --m_transactionDepth == 0) {
        try {
            execScript(QStringLiteral("COMMIT"));
        } catch (const Error &) {
            // A refused COMMIT leaves the transaction open, holding its lock and its changes for
            // whatever runs next: end it here, and let the caller report the failure.
            if (m_db && !sqlite3_get_autocommit(m_db))
                sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
}

void Database::rollback()
{
    if (m_transactionDepth > 0) {
        m_transactionDepth = 0;
        if (m_db)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

Transaction::Transaction(Database &db) : m_db(db)
{
    m_db.beginTransaction();
}

Transaction::~Transaction()
{
    if (!m_done)
        m_db.rollback();
}

void Transaction::commit()
{
    m_done = true;
    m_db.commit();
}

} // namespace db
