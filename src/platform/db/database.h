#pragma once
// A small recordset-style layer over SQLite. Values always travel as bound parameters; a text
// never becomes part of a statement. Failures throw db::Error, which the program's event handlers
// catch and report.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <stdexcept>

struct sqlite3;

namespace db {

class Error : public std::runtime_error {
public:
    Error(int number, const QString &description);
    int number() const { return m_number; }
    QString description() const { return m_description; }

private:
    int m_number;
    QString m_description;
};

// A statement that finds the database locked by another connection waits this long (in
// milliseconds) for it, enough for the short transactions of another copy of the program.
constexpr int kBusyWaitMs = 15000;
// Tests shorten the wait; 0 or less restores kBusyWaitMs. Returns the wait set before; it applies
// from the next statement on.
int setBusyWait(int ms);
// Asked when a statement still finds the database locked after the wait: true runs the statement
// again (with another wait), false lets it fail. None installed: it fails.
using BusyPrompt = std::function<bool()>;
BusyPrompt setBusyPrompt(BusyPrompt prompt);

class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens an existing database file; never creates one. Throws db::Error when the file is
    // missing (3024), cannot be opened (3044), is locked by another program (3045) or is not a
    // database (3343).
    void open(const QString &path);
    // The file could be opened for reading only (it or its folder is write-protected).
    bool isReadOnly() const;
    // Creates (or opens) a database file, for the installer and tests.
    void create(const QString &path);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }

    // Runs one statement (or a script when params is empty and multi is true).
    void exec(const QString &sql, const QVariantList &params = {});
    void execScript(const QString &script);
    // The first column of the first row, or an invalid QVariant when there is none.
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    // Every row, each as a list of column values.
    QVector<QVariantList> rows(const QString &sql, const QVariantList &params = {}, QStringList *columns = nullptr);
    qint64 lastInsertRowId() const;

    void beginTransaction();
    // A COMMIT the database refuses rolls the transaction back and throws db::Error.
    void commit();
    void rollback();

    sqlite3 *handle() const { return m_db; }

private:
    void openWith(const QString &path, int flags);
    QVector<QVariantList> rowsOnce(const QString &sql, const QVariantList &params, QStringList *columns);
    void execScriptOnce(const QString &script);
    sqlite3 *m_db = nullptr;
    QString m_path;
    int m_transactionDepth = 0;
    friend class Transaction;
};

// Commits when commit() is called; rolls back when it goes out of scope without.
class Transaction {
public:
    explicit Transaction(Database &db);
    ~Transaction();
    void commit();

private:
    Database &m_db;
    bool m_done = false;
};

// Binds a value the way the tables keep it: dates as ISO-8601 text, truth values as 0/1.
QVariant toStored(const QVariant &value);

} // namespace db
