#pragma once
// Rows of one table, read into memory, with a current row that can be moved, read, edited,
// added and deleted. Changes go back to the table row by row (by rowid).

#include "database.h"

namespace db {

class Recordset {
public:
    // "select * from <table> [where <where>] [order by <orderBy>]"; `where` uses ? placeholders
    // for `params`.
    static Recordset select(Database &db, const QString &table, const QString &where = QString(),
                            const QVariantList &params = {}, const QString &orderBy = QString());
    // Every row of a table, for adding rows by table name.
    static Recordset table(Database &db, const QString &table);

    bool bof() const { return m_pos < 0 || m_rows.isEmpty(); }
    // An empty set is at BOF and EOF at once.
    bool eof() const { return m_pos >= m_rows.size() || m_rows.isEmpty(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    void moveFirst();
    void moveNext();
    void movePrevious();
    void moveLast();
    int recordCount() const { return m_rows.size(); }
    int position() const { return m_pos; }

    QStringList columns() const { return m_columns; }
    // Values come back typed by the column's name: _dt columns as QDateTime (Null stays an invalid
    // QVariant), _in and the plan flags as bool, _nb as numbers, others as text.
    QVariant field(const QString &column) const;
    QVariant field(int index) const;
    QString text(const QString &column) const { return field(column).toString(); }

    void addNew();
    void edit();
    void setField(const QString &column, const QVariant &value);
    void update();
    void cancelUpdate();
    void deleteRow();
    void close();

private:
    enum class Mode { None, Edit, Add };
    int columnIndex(const QString &column) const;
    QVariant typed(int index, const QVariant &raw) const;
    Database *m_db = nullptr;
    QString m_table;
    QStringList m_columns; // without the rowid
    QVector<qint64> m_rowids;
    QVector<QVariantList> m_rows;
    int m_pos = -1;
    Mode m_mode = Mode::None;
    QVariantList m_buffer;
    QVector<bool> m_touched;
};

} // namespace db
