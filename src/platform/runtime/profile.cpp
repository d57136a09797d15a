/*
 * Reads and rewrites profile files as lines grouped into blocks: one leading block, then one per
 * section heading. Saving therefore writes back every untouched line exactly as it was read. load
 * builds two indexes in folded case, one of section names and one of keys per block; value and
 * contains look up through them, and setValue edits lines while keeping both indexes in step.
 * readProfileFile keeps one shared, read-only copy per path and mode, and reads the file again
 * when its size, time, inode or device change. Writers load a fresh copy, edit it and save it
 * atomically.
 */
#include "profile.h"

#include "platform/base/savefile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>
#include <cmath>
#include <sys/stat.h>

namespace rt {

namespace {
// A heading is any trimmed line that starts with "[" and has a "]" somewhere. Text after the first
// "]" is ignored, so "[Main] x" names "Main" and "[a]b]" names "a".
bool isSectionLine(const QString &line, QString *name = nullptr)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    const int close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    if (name)
        *name = t.mid(1, close - 1).trimmed();
    return true;
}

// Blank lines, lines whose first non-blank character is ";", and lines without "=" hold no key.
// The key is the trimmed text before the first "=" and may be empty, as in "=x". Verbatim keeps
// everything after the "=" untouched.
bool splitKeyLine(const QString &line, QString *key, QString *value, bool verbatim = false)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
        return false;
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    *key = line.left(eq).trimmed();
    if (value && verbatim) {
        *value = line.mid(eq + 1);
    } else if (value) {
        QString v = line.mid(eq + 1).trimmed();
        // The size check keeps a lone quote from being stripped. ' "a b" ' gives a b, while "\"a'"
        // keeps both marks because they differ.
        if (v.size() >= 2 && ((v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"'))) ||
                              (v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))))
            v = v.mid(1, v.size() - 2);
        *value = v;
    }
    return true;
}
} // namespace

// The file starts as the leading block alone, so m_blocks.last() exists for setValue even when
// load is never called.
ProfileFile::ProfileFile(const QString &path, Mode mode) : m_path(path), m_mode(mode)
{
    m_blocks.append(Block{});
}

void ProfileFile::indexBlock(Block &block)
{
    block.keys.clear();
    block.lastNonBlank = 0;
    // The lines before the first heading belong to no section: they hold no keys.
    const bool section = !block.lines.isEmpty() && isSectionLine(block.lines.constFirst());
    for (int i = 0; i < block.lines.size(); ++i) {
        const QString &line = block.lines[i];
        if (!line.trimmed().isEmpty())
            block.lastNonBlank = i;
        if (!section || i == 0)
            continue;
        QString k;
        if (splitKeyLine(line, &k, nullptr) && !block.keys.contains(k.toCaseFolded()))
            block.keys.insert(k.toCaseFolded(), i); // the first of equal names is the one read
    }
}

// Each call starts from an empty file, so a failed load leaves nothing from an earlier read. A
// missing file succeeds with no sections. A file that cannot be opened fails, and so does one
// above maxProfileFileSize, which also sets tooLarge.
bool ProfileFile::load()
{
    m_blocks.clear();
    m_blocks.append(Block{});
    m_sectionIndex.clear();
    m_tooLarge = false;
    QFile f(m_path);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly))
        return false;
    if (f.size() > maxProfileFileSize) {
        m_tooLarge = true;
        return false;
    }
    QString text = QString::fromUtf8(f.readAll());
    // CRLF, lone CR and LF all become one break. The CRLF pass must come first, or each CRLF would
    // turn into two breaks and read as an added blank line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final newline leaves an empty last piece. Dropping it stops save, which ends every line
    // with a newline, from adding a blank line on each round trip.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        QString name;
        // A repeated section name opens its own block, but the index keeps the first one, so only
        // the first block's keys are read and written.
        if (isSectionLine(line, &name)) {
            if (!m_sectionIndex.contains(name.toCaseFolded()))
                m_sectionIndex.insert(name.toCaseFolded(), m_blocks.size());
            m_blocks.append(Block{});
        }
        m_blocks.last().lines.append(std::move(line));
    }
    for (Block &b : m_blocks)
        indexBlock(b);
    return true;
}

// Blocks are written in order with a newline after every line, so a file without a final newline
// gains one. An empty leading block adds nothing.
bool ProfileFile::save()
{
    QByteArray out;
    // Reading drops one byte-order mark at the start; a first line that begins with that character
    // gets one ahead of it, so that it reads back as it stands.
    for (const Block &b : std::as_const(m_blocks)) {
        if (b.lines.isEmpty())
            continue;
        if (out.isEmpty() && b.lines.constFirst().startsWith(QChar(0xFEFF)))
            out = "\xEF\xBB\xBF";
        for (const QString &line : b.lines)
            out += line.toUtf8() + '\n';
    }
    return writeFileAtomically(m_path, out);
}

// Null when the folded name is not indexed. The two overloads differ only in constness: value and
// contains use this one, setValue the other.
const ProfileFile::Block *ProfileFile::findSection(const QString &section) const
{
    const auto it = m_sectionIndex.constFind(section.toCaseFolded());
    return it == m_sectionIndex.constEnd() ? nullptr : &m_blocks[*it];
}

ProfileFile::Block *ProfileFile::findSection(const QString &section)
{
    const auto it = m_sectionIndex.constFind(section.toCaseFolded());
    return it == m_sectionIndex.constEnd() ? nullptr : &m_blocks[*it];
}

int ProfileFile::findKey(const Block &block, const QString &key)
{
    return block.keys.value(key.toCaseFolded(), -1);
}

bool ProfileFile::contains(const QString &section, const QString &key) const
{
    const Block *b = findSection(section);
    return b && findKey(*b, key) >= 0;
}

// The stored line is parsed again on every call, so the Mode chosen at construction decides how
// blanks and quotes are handled.
QString ProfileFile::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    const Block *b = findSection(section);
    if (!b)
        return defaultValue;
    const int k = findKey(*b, key);
    if (k < 0)
        return defaultValue;
    QString name, value;
    splitKeyLine(b->lines[k], &name, &value, m_mode == Verbatim);
    return value;
}

void ProfileFile::setValue(const QString &section, const QString &key, const QString &value)
{
    // A value must stay on one line, or its remainder would read back as further lines, perhaps a
    // heading or another key. So line breaks become spaces: "a\nb" is stored as "a b". The key is
    // written as given.
    QString flat = value;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    const QString line = key + QLatin1Char('=') + flat;
    Block *b = findSection(section);
    // A new section goes at the end of the file. It follows one blank line unless the file is
    // empty or its last line is already blank.
    if (!b) {
        Block &last = m_blocks.last();
        if (!last.lines.isEmpty() && !last.lines.constLast().trimmed().isEmpty())
            last.lines << QString();
        const QString heading = QLatin1Char('[') + section + QLatin1Char(']');
        QString name;
        isSectionLine(heading, &name);
        Block added;
        added.lines << heading << line;
        // A name such as "a]b" is read back as "a": the index holds what a reader would find.
        if (!m_sectionIndex.contains(name.toCaseFolded()))
            m_sectionIndex.insert(name.toCaseFolded(), m_blocks.size());
        m_blocks.append(std::move(added));
        indexBlock(m_blocks.last());
        return;
    }
    const int k = findKey(*b, key);
    // The existing line is replaced in place. The block is re-indexed only when the new line no
    // longer parses to the same folded key, so an ordinary update needs no rescan.
    if (k >= 0) {
        QString before, after;
        splitKeyLine(b->lines[k], &before, nullptr);
        b->lines[k] = line;
        if (!splitKeyLine(line, &after, nullptr) || after.toCaseFolded() != before.toCaseFolded())
            indexBlock(*b);
        return;
    }
    // After the section's last non-blank line: only blank lines move down, so no key changes place.
    const int insertAt = b->lastNonBlank + 1;
    b->lines.insert(insertAt, line);
    // The new line becomes the last non-blank line, so keys added one after another keep the order
    // in which they were written.
    b->lastNonBlank = insertAt;
    QString parsed;
    // The index records what a reader would parse. Key "a=b" with value "v" writes "a=b=v", which
    // is indexed and read back as key "a" with value "b=v". A key starting with ";" is written but
    // reads as missing.
    if (splitKeyLine(line, &parsed, nullptr) && !b->keys.contains(parsed.toCaseFolded()))
        b->keys.insert(parsed.toCaseFolded(), insertAt);
}

// Names in file order, repeats included, taken from each block after the leading one. Each of
// those blocks starts with its heading, whether it came from load or from setValue.
QStringList ProfileFile::sections() const
{
    QStringList out;
    for (qsizetype i = 1; i < m_blocks.size(); ++i) {
        QString name;
        isSectionLine(m_blocks[i].lines.constFirst(), &name);
        out << name;
    }
    return out;
}

namespace {

// What tells one state of a file from another: a rename into place gives a new file, a write in
// place a new time.
struct FileIdentity {
    bool exists = false;
    qint64 size = 0;
    // The time in nanoseconds tells apart two writes that fall within the same second.
    qint64 modifiedNs = 0;
    quint64 inode = 0;
    quint64 device = 0;
    bool operator==(const FileIdentity &) const = default;
};

// Any stat failure, including a missing file, gives the default identity. A file that is missing
// on two reads therefore compares equal, and its empty load is reused.
FileIdentity identityOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {true, qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, quint64(st.st_ino),
            quint64(st.st_dev)};
}

struct CachedProfile {
    FileIdentity identity;
    std::shared_ptr<const ProfileFile> file;
};

QHash<QString, CachedProfile> &profileCache()
{
    static QHash<QString, CachedProfile> cache;
    return cache;
}

// The mode is part of the key because Classic and Verbatim read the same line differently. Classic
// with "a.ini" gives "0|a.ini".
QString cacheKey(const QString &path, ProfileFile::Mode mode)
{
    return QString::number(int(mode)) + u'|' + path;
}

} // namespace

// Checks the size without reading the file, so callers can tell a too-large file from one that
// failed to open. A missing path or a directory gives false.
bool profileFileTooLarge(const QString &path)
{
    const QFileInfo fi(path);
    return fi.isFile() && fi.size() > maxProfileFileSize;
}

std::shared_ptr<const ProfileFile> readProfileFile(const QString &path, ProfileFile::Mode mode)
{
    const FileIdentity identity = identityOf(path);
    // operator[] inserts an empty entry on a miss. It is filled on success and removed on failure,
    // so a null file never stays cached.
    CachedProfile &cached = profileCache()[cacheKey(path, mode)];
    if (cached.file && cached.identity == identity)
        return cached.file;
    auto file = std::make_shared<ProfileFile>(path, mode);
    if (!file->load()) {
        profileCache().remove(cacheKey(path, mode));
        return nullptr;
    }
    // The identity was taken before loading, so a write that lands during the load shows up as a
    // changed identity on the next call and forces another read. Holders of the older copy keep
    // it.
    cached = {identity, file};
    return file;
}

QString getPrivateProfileString(const QString &section, const QString &key, const QString &defaultValue,
                                const QString &path)
{
    // Applies to the default as well: a 200-character value or default comes back as its first 127
    // characters.
    return getPrivateProfileStringWhole(section, key, defaultValue, path).left(127);
}

QString getPrivateProfileStringWhole(const QString &section, const QString &key, const QString &defaultValue,
                                     const QString &path)
{
    const std::shared_ptr<const ProfileFile> f = readProfileFile(path, ProfileFile::Classic);
    return f ? f->value(section, key, defaultValue) : defaultValue;
}

bool writePrivateProfileString(const QString &section, const QString &key, const QString &value, const QString &path)
{
    // The file is loaded afresh rather than through the cache, so the edit starts from what is on
    // disk. A file that cannot be read or is too large is left untouched.
    ProfileFile f(path);
    if (!f.load())
        return false;
    f.setValue(section, key, value);
    return f.save();
}

// Converts the longest prefix made of a sign, ASCII digits, an optional point with digits and, for
// Read, an exponent. Only spaces and tabs are skipped first. " -12.5kg" gives -12.5. "1e" gives 1,
// because an exponent without digits is not taken. "+" or "." alone gives 0.
double leadingNumber(const QString &text, Exponent exponent)
{
    int i = 0;
    const int n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    const int start = i;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    bool digits = false;
    // Only ASCII digits count: other digits that isDigit accepts end the number.
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
        ++i;
        digits = true;
    }
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
            ++i;
            digits = true;
        }
    }
    if (!digits)
        return 0;
    int end = i;
    if (exponent == Exponent::Read && i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        int j = i + 1;
        if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            ++j;
        int expStart = j;
        while (j < n && text[j].isDigit() && text[j].unicode() < 128)
            ++j;
        if (j > expStart)
            end = j;
    }
    bool ok = false;
    const double v = text.mid(start, end - start).toDouble(&ok);
    // Text that fails to convert, or a value too large to be finite such as "1e999", reads as 0.
    return ok && std::isfinite(v) ? v : 0;
}

qint16 toInt16(double value)
{
    if (std::isnan(value))
        return 0;
    const double r = std::nearbyint(value); // the default rounding mode sends halves to even
    // 2.5 gives 2, 3.5 gives 4, 40000 gives 32767 and -40000 gives -32768.
    if (r > 32767)
        return 32767;
    if (r < -32768)
        return -32768;
    return static_cast<qint16>(r);
}

// The text is trimmed first. " TRUE " is true, "0.0" is false and "-1" is true. "yes" and an empty
// text give nothing.
std::optional<bool> toBool(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (ok)
        return d != 0;
    return std::nullopt;
}

} // namespace rt
