#include "recordset.h"

#include <QDateTime>
#include <QRegularExpression>

namespace db {

namespace {
// Table and column names come from the program, never from users; still, only plain
// identifiers may reach a statement's text.
QString ident(const QString &name)
{
    static const QRegularExpression ok(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!ok.match(name).hasMatch())
        throw Error(3075, QStringLiteral("Invalid name '%1'.").arg(name));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

bool isBoolColumn(const QString &c)
{
    return c.endsWith(QLatin1String("_in"), Qt::CaseInsensitive) ||
           c.compare(QLatin1String("linked"), Qt::CaseInsensitive) == 0 ||
           c.compare(QLatin1String("newbiz"), Qt::CaseInsensitive) == 0;
}
} // namespace

Recordset Recordset::select(Database &db, const QString &table, const QString &where, const QVariantList &params,
                            const QString &orderBy)
{
    Recordset rs;
    rs.m_db = &db;
    rs.m_table = table;
    QString sql = QStringLiteral("select rowid, * from ") + ident(table);
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where;
    if (!orderBy.isEmpty())
        sql += QStringLiteral(" order by ") + orderBy;
    QStringList cols;
    const auto rows = db.rows(sql, params, &cols);
    if (cols.isEmpty()) {
        // No rows still tells the columns through the table's own description.
    }
    cols.removeFirst();
    rs.m_columns = cols;
    rs.m_rows.reserve(rows.size());
    for (const auto &r : rows) {
        rs.m_rowids << r.first().toLongLong();
        rs.m_rows << r.mid(1);
    }
    rs.m_pos = 0;
    return rs;
}

Recordset Recordset::table(Database &db, const QString &table)
{
    return select(db, table);
}

void Recordset::moveFirst()
{
    if (m_rows.isEmpty())
        throw Error(3021, QStringLiteral("No current record."));
    m_pos = 0;
}

void Recordset::moveNext()
{
    // After a delete the current row may be "before" the next one even in an emptied set.
    if (m_pos >= m_rows.size())
        throw Error(3021, QStringLiteral("No current record."));
    ++m_pos;
}

void Recordset::movePrevious()
{
    if (bof())
        throw Error(3021, QStringLiteral("No current record."));
    --m_pos;
}

void Recordset::moveLast()
{
    if (m_rows.isEmpty())
        throw Error(3021, QStringLiteral("No current record."));
    m_pos = m_rows.size() - 1;
}

int Recordset::columnIndex(const QString &column) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(column, Qt::CaseInsensitive) == 0)
            return i;
    throw Error(3265, QStringLiteral("Item not found in this collection: %1.").arg(column));
}

QVariant Recordset::typed(int index, const QVariant &raw) const
{
    if (!raw.isValid() || raw.isNull())
        return QVariant();
    const QString &c = m_columns[index];
    if (c.endsWith(QLatin1String("_dt"), Qt::CaseInsensitive)) {
        const QDateTime t = QDateTime::fromString(raw.toString(), Qt::ISODate);
        return t.isValid() ? QVariant(t) : raw;
    }
    if (isBoolColumn(c))
        return QVariant(raw.toLongLong() != 0);
    return raw;
}

QVariant Recordset::field(int index) const
{
    if (index < 0 || index >= m_columns.size())
        throw Error(3265, QStringLiteral("Item not found in this collection."));
    if (m_mode != Mode::None)
        return typed(index, m_buffer[index]);
    if (bof() || eof())
        throw Error(3021, QStringLiteral("No current record."));
    return typed(index, m_rows[m_pos][index]);
}

QVariant Recordset::field(const QString &column) const
{
    return field(columnIndex(column));
}

void Recordset::addNew()
{
    if (m_columns.isEmpty()) {
        // An empty result still needs its columns to add a row.
        QStringList cols;
        m_db->rows(QStringLiteral("select * from ") + ident(m_table) + QStringLiteral(" limit 0"), {}, &cols);
        m_columns = cols;
    }
    m_mode = Mode::Add;
    m_buffer = QVariantList();
    for (int i = 0; i < m_columns.size(); ++i)
        m_buffer << QVariant();
    m_touched = QVector<bool>(m_columns.size(), false);
}

void Recordset::edit()
{
    if (bof() || eof())
        throw Error(3021, QStringLiteral("No current record."));
    m_mode = Mode::Edit;
    m_buffer = m_rows[m_pos];
    m_touched = QVector<bool>(m_columns.size(), false);
}

void Recordset::setField(const QString &column, const QVariant &value)
{
    if (m_mode == Mode::None)
        throw Error(3020, QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    const int i = columnIndex(column);
    m_buffer[i] = toStored(value);
    m_touched[i] = true;
}

void Recordset::update()
{
    if (m_mode == Mode::None)
        throw Error(3020, QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    QStringList names;
    QVariantList values;
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_touched[i]) {
            names << ident(m_columns[i]);
            values << m_buffer[i];
        }
    if (m_mode == Mode::Add) {
        QString sql;
        if (names.isEmpty())
            sql = QStringLiteral("insert into %1 default values").arg(ident(m_table));
        else {
            QStringList marks;
            for (int i = 0; i < names.size(); ++i)
                marks << QStringLiteral("?");
            sql = QStringLiteral("insert into %1 (%2) values (%3)")
                      .arg(ident(m_table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        }
        m_db->exec(sql, values);
        m_rowids << m_db->lastInsertRowId();
        m_rows << m_buffer;
        // As after an AddNew in the program, the current row stays where it was.
        if (m_pos < 0)
            m_pos = 0;
    } else if (!names.isEmpty()) {
        QStringList sets;
        for (const QString &n : names)
            sets << n + QStringLiteral("=?");
        values << m_rowids[m_pos];
        m_db->exec(QStringLiteral("update %1 set %2 where rowid=?").arg(ident(m_table), sets.join(QLatin1Char(','))),
                   values);
        m_rows[m_pos] = m_buffer;
    }
    m_mode = Mode::None;
}

void Recordset::cancelUpdate()
{
    m_mode = Mode::None;
}

void Recordset::deleteRow()
{
    if (bof() || eof())
        throw Error(3021, QStringLiteral("No current record."));
    m_db->exec(QStringLiteral("delete from %1 where rowid=?").arg(ident(m_table)), {m_rowids[m_pos]});
    m_rowids.remove(m_pos);
    m_rows.remove(m_pos);
    // The current row is gone; MoveNext reaches the row after it.
    --m_pos;
    if (m_pos < -1)
        m_pos = -1;
}

void Recordset::close()
{
    m_rows.clear();
    m_rowids.clear();
    m_pos = -1;
    m_mode = Mode::None;
}

} // namespace db
