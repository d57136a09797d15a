#include "planproject.h"
#include "core/globals.h"
#include "platform/runtime/filecopy.h"
#include "platform/runtime/workfiles.h"

#include "platform/db/recordset.h"
#include "platform/text/cp1252.h"
#include "platform/zip/vbzipbas.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

namespace plans {

namespace {

const QDate dayZero(1899, 12, 30);

QByteArray toAnsi(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const int b = wp::toCp1252(c.unicode());
        out.append(b < 0 ? '?' : char(b));
    }
    return out;
}

QString fromAnsi(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes)
        out.append(wp::fromCp1252(uchar(b)));
    return out;
}

QString formatDateTime(const QDateTime &t)
{
    const QString date = t.date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString time = t.time().toString(QStringLiteral("HH:mm:ss"));
    if (t.date() == dayZero)
        return time;
    if (t.time() == QTime(0, 0))
        return date;
    return date + u' ' + time;
}

} // namespace

namespace {

// Whether bytes with characters beyond ASCII are valid UTF-8 throughout: such a file is read as
// UTF-8.
bool readsAsUtf8(const QByteArray &bytes)
{
    bool plainAscii = true;
    for (const char b : bytes)
        plainAscii = plainAscii && uchar(b) < 0x80;
    if (plainAscii)
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes);
    return !utf8.hasError();
}

QByteArray field(const QVariant &value, bool utf8)
{
    if (!utf8 || !value.isValid() || value.isNull() || value.typeId() != QMetaType::QString)
        return planDbField(value);
    QByteArray text = value.toString().toUtf8();
    text.replace('"', QByteArrayLiteral("\"\""));
    return '"' + text + '"';
}

QByteArray planDbLines(const QList<PlanRecord> &records, bool utf8)
{
    QByteArray out;
    for (const PlanRecord &r : records)
        out += field(r.table, utf8) + ',' + field(r.column, utf8) + ',' + field(r.value, utf8) + "\r\n";
    return out;
}

} // namespace

QByteArray planDbField(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QByteArrayLiteral("#NULL#");
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QByteArrayLiteral("#TRUE#") : QByteArrayLiteral("#FALSE#");
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QByteArray::number(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDateTime:
        return '#' + formatDateTime(value.toDateTime()).toLatin1() + '#';
    case QMetaType::QDate:
        return '#' + formatDateTime(QDateTime(value.toDate(), QTime(0, 0))).toLatin1() + '#';
    default:
        break;
    }
    QByteArray text = toAnsi(value.toString());
    text.replace('"', QByteArrayLiteral("\"\""));
    return '"' + text + '"';
}

QByteArray writePlanDb(const QList<PlanRecord> &records)
{
    const QByteArray ansi = planDbLines(records, false);
    if (!readsAsUtf8(ansi))
        return ansi;
    // ANSI bytes that would read back as UTF-8 (an A with tilde before a copyright sign reads as
    // one e with acute) are written as UTF-8 instead, marked with its byte-order mark.
    return QByteArrayLiteral("\xEF\xBB\xBF") + planDbLines(records, true);
}

QByteArray versionTxt()
{
    return QByteArrayLiteral("12\r\n0\r\n");
}

namespace {

// Reads the fields of plan.db one at a time; commas and line ends both end a field. Text is read in
// the file's own encoding: ANSI as written here, or UTF-8 when the whole file is (with or without
// its byte-order mark), as other installations write it.
class FieldReader {
public:
    explicit FieldReader(const QByteArray &bytes) : m_bytes(bytes)
    {
        if (m_bytes.startsWith("\xEF\xBB\xBF")) {
            m_pos = 3;
            m_utf8 = true;
            return;
        }
        m_utf8 = readsAsUtf8(m_bytes);
    }

    // Whether another record starts here (line ends and blanks between records are passed over).
    bool atEnd()
    {
        skipBlanks(true);
        return m_pos >= m_bytes.size();
    }

    // Whether the current record has another field: a comma at the very end still gives an empty one.
    bool hasField() const { return m_pos < m_bytes.size() || m_afterComma; }

    // The next field, or nothing with the reason in m_error.
    std::optional<QVariant> next()
    {
        m_afterComma = false;
        skipBlanks(false);
        QVariant value;
        if (m_pos < m_bytes.size() && m_bytes[m_pos] == '"') {
            const std::optional<QByteArray> text = quoted();
            if (!text)
                return std::nullopt;
            value = m_utf8 ? QString::fromUtf8(*text) : fromAnsi(*text);
            skipBlanks(false);
        } else {
            const qsizetype start = m_pos;
            while (m_pos < m_bytes.size() && !isSeparator(m_bytes[m_pos]))
                ++m_pos;
            const std::optional<QVariant> v = bare(m_bytes.mid(start, m_pos - start).trimmed());
            if (!v)
                return std::nullopt;
            value = *v;
        }
        if (m_pos < m_bytes.size()) {
            if (!isSeparator(m_bytes[m_pos]))
                return fail(QStringLiteral("text after a closing quote"));
            endField();
        }
        return value;
    }

    QString error() const { return m_error; }

private:
    static bool isSeparator(char c) { return c == ',' || c == '\r' || c == '\n'; }

    void skipBlanks(bool lineEnds)
    {
        while (m_pos < m_bytes.size() && (m_bytes[m_pos] == ' ' || m_bytes[m_pos] == '\t' ||
                                          (lineEnds && (m_bytes[m_pos] == '\r' || m_bytes[m_pos] == '\n'))))
            ++m_pos;
    }

    // A comma ends a field; so does a line end, CR LF counting as one.
    void endField()
    {
        const char c = m_bytes[m_pos++];
        m_afterComma = c == ',';
        if (c == '\r' && m_pos < m_bytes.size() && m_bytes[m_pos] == '\n')
            ++m_pos;
    }

    std::optional<QByteArray> quoted()
    {
        QByteArray text;
        ++m_pos;
        while (m_pos < m_bytes.size()) {
            const char c = m_bytes[m_pos++];
            if (c != '"') {
                text += c;
                continue;
            }
            if (m_pos < m_bytes.size() && m_bytes[m_pos] == '"') {
                text += '"';
                ++m_pos;
                continue;
            }
            return text;
        }
        fail(QStringLiteral("a text without its closing quote"));
        return std::nullopt;
    }

    std::optional<QVariant> bare(const QByteArray &field)
    {
        if (field.isEmpty())
            return QVariant(QString());
        if (field.startsWith('#')) {
            if (field.size() < 2 || !field.endsWith('#'))
                return fail(QStringLiteral("a value without its closing #"));
            const QByteArray inner = field.mid(1, field.size() - 2);
            if (inner == "NULL")
                return QVariant();
            if (inner == "TRUE")
                return QVariant(true);
            if (inner == "FALSE")
                return QVariant(false);
            const QString s = QString::fromLatin1(inner);
            QDateTime t = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!t.isValid()) {
                const QDate d = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
                if (d.isValid())
                    t = QDateTime(d, QTime(0, 0));
            }
            if (!t.isValid()) {
                const QTime tm = QTime::fromString(s, QStringLiteral("HH:mm:ss"));
                if (tm.isValid())
                    t = QDateTime(dayZero, tm);
            }
            if (!t.isValid())
                return fail(QStringLiteral("an unknown value #%1#").arg(s.left(40)));
            return QVariant(t);
        }
        bool ok = false;
        const qlonglong n = field.toLongLong(&ok);
        if (ok)
            return QVariant(n);
        const double d = field.toDouble(&ok);
        if (ok && qIsFinite(d))
            return QVariant(d);
        return fail(QStringLiteral("a value that is not a number: %1").arg(QString::fromLatin1(field.left(40))));
    }

    std::nullopt_t fail(const QString &reason)
    {
        m_error = reason;
        return std::nullopt;
    }

    const QByteArray &m_bytes;
    qsizetype m_pos = 0;
    bool m_utf8 = false;
    bool m_afterComma = false;
    QString m_error;
};

} // namespace

std::optional<QList<PlanRecord>> readPlanDb(const QByteArray &bytes, QString *error)
{
    // A plan's rows come to a few kilobytes; anything far larger is no plan.db.
    constexpr qsizetype maxSize = 16 << 20;
    auto failed = [&](const QString &reason) -> std::optional<QList<PlanRecord>> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    if (bytes.size() > maxSize)
        return failed(QStringLiteral("the file is too large"));
    FieldReader reader(bytes);
    QList<PlanRecord> records;
    while (!reader.atEnd()) {
        std::optional<QVariant> fields[3];
        for (auto &f : fields) {
            if (!reader.hasField())
                return failed(QStringLiteral("a line with fewer than three fields"));
            f = reader.next();
            if (!f)
                return failed(reader.error());
        }
        if (fields[0]->typeId() != QMetaType::QString || fields[1]->typeId() != QMetaType::QString)
            return failed(QStringLiteral("a table or column name that is not text"));
        records.append({fields[0]->toString(), fields[1]->toString(), *fields[2]});
    }
    return records;
}

QList<PlanRecord> planRecords(db::Database &database, const QString &user, const QString &plan)
{
    QList<PlanRecord> records;
    auto add = [&](const QString &table, const QString &where, const QVariantList &params) {
        db::Recordset rs = db::Recordset::select(database, table, where, params);
        const QStringList columns = rs.columns();
        for (; !rs.eof(); rs.moveNext()) {
            for (int i = 0; i < columns.size(); ++i)
                records.append({table, columns[i], rs.field(i)});
        }
        rs.close();
    };
    add(QStringLiteral("plan"), QStringLiteral("username_tx = ? and plan_tx = ?"), {user, plan});
    add(QStringLiteral("checklist"), QStringLiteral("plan_tx = ? and username_tx = ?"), {plan, user});
    return records;
}

int writePlanProject(db::Database &database, const QString &planDir, const QString &user, const QString &plan,
                     const QString &parPath, QString *error)
{
    auto failed = [&](const QString &reason) {
        if (error)
            *error = reason;
        return -1;
    };
    const QList<PlanRecord> records = planRecords(database, user, plan);
    // Everything is made in a scratch folder of the program's own: a run cut short leaves it to the
    // next run's sweep, and nothing half-made ever stands beside the chosen file.
    rt::ScratchFolder scratch(core::dirs.tempDir, QStringLiteral("zip"));
    if (!scratch.isValid())
        return failed(QStringLiteral("no temporary folder"));
    const QString planDb = scratch.filePath(QStringLiteral("plan.db"));
    const QString version = scratch.filePath(QStringLiteral("version.txt"));
    for (const auto &[path, bytes] : {std::pair{version, versionTxt()}, std::pair{planDb, writePlanDb(records)}}) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush())
            return failed(QStringLiteral("cannot write %1 (%2)").arg(path, f.errorString()));
    }

    QStringList names;
    const QFileInfoList files = QDir(planDir).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &fi : files) {
        // The package's own plan.db and version.txt are the ones written above.
        if (fi.fileName().compare(QLatin1String("plan.db"), Qt::CaseInsensitive) == 0 ||
            fi.fileName().compare(QLatin1String("version.txt"), Qt::CaseInsensitive) == 0)
            continue;
        // Zips and exported packages of the plan are copies of it, not part of it: one packed
        // in would come back inside every later import.
        const QString suffix = fi.suffix();
        if (suffix.compare(QLatin1String("zip"), Qt::CaseInsensitive) == 0 ||
            suffix.compare(QLatin1String("par"), Qt::CaseInsensitive) == 0 ||
            fi.absoluteFilePath() == QFileInfo(parPath).absoluteFilePath())
            continue;
        names << fi.absoluteFilePath();
    }
    names << planDb << version;

    // The archive is made in the scratch folder, then copied beside the chosen name under a hidden
    // one and renamed into place: the chosen file is the old one or the whole new one.
    const QString made = scratch.filePath(QStringLiteral("plan.par"));
    vbzip::ZipJob job;
    job.ZIPnames = names;
    job.zipFileName = made;
    job.settings.fJunkDir = 1;
    const int code = vbzip::VBZip32(job);
    if (code != 0) {
        if (error) {
            if (code == vbzip::ZE_MEM)
                *error = QStringLiteral("there is not enough memory to make the package");
            else if (code == vbzip::ZE_OPEN)
                *error = QStringLiteral("a file of the plan could not be read");
            else if (code == vbzip::ZE_NAME)
                *error = QStringLiteral("a file of the plan has a name that cannot be stored");
            else
                *error = QStringLiteral("the package could not be made in the scratch folder %1 (is the disk full?)")
                             .arg(scratch.path());
        }
        return code;
    }
    QString why;
    if (!rt::copyFileOver(made, parPath, &why)) {
        if (error)
            *error = why;
        return vbzip::ZE_WRITE;
    }
    return 0;
}

} // namespace plans
