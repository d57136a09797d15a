/*
 * Builds altered copies of installed font faces so that Qt lays out lines with the spacing word
 * processors use, and computes Writer's line height for a font. withHeaderLineMetrics rewrites one
 * OpenType file's line figures and renames it. headerLinesFamily and useHeaderLineMetrics feed it
 * the fontconfig files of a family and register the results with QFontDatabase. roomyFamily
 * instead rebuilds a face from QRawFont's tables with scaled figures. Each registering function
 * keeps a function-static cache behind its own mutex and does nothing without a QGuiApplication.
 */
#include "linemetrics.h"

#include "platform/base/layoutfaces.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QRawFont>
#include <QSet>
#include <QtEndian>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace wp {
namespace {

constexpr quint32 kHhea = 0x68686561; // 'hhea'
constexpr quint32 kOs2 = 0x4F532F32;  // 'OS/2'
constexpr quint32 kName = 0x6E616D65; // 'name'
constexpr int kHheaSize = 36;
constexpr int kOs2WinFieldsEnd = 78; // usWinAscent at 74, usWinDescent at 76
constexpr quint16 kUseTypoMetrics = 0x80;
// Upper bound for font files read and for faces built here.
constexpr qint64 kLargestFont = 32 * 1024 * 1024;
constexpr int kMostRoomyFaces = 48; // faces roomyFamily registers, at most

// No bounds check: callers test the data size before reading at an offset.
quint16 get16(const QByteArray &d, qsizetype at)
{
    return qFromBigEndian<quint16>(d.constData() + at);
}

void put16(QByteArray &d, qsizetype at, quint16 v)
{
    qToBigEndian<quint16>(v, d.data() + at);
}

// Each UTF-16 code unit goes out high byte first, as Windows Unicode name strings are stored; a
// surrogate pair goes out as two units.
QByteArray utf16be(const QString &s)
{
    QByteArray out;
    for (const QChar c : s) {
        out.append(char(c.unicode() >> 8));
        out.append(char(c.unicode() & 0xff));
    }
    return out;
}

// The style name (name ID 2) in Windows' Unicode English, or "Regular".
QString styleName(const QByteArray &d, qsizetype table, quint32 length)
{
    // The table starts with a 6-byte header: format, record count, then the offset of the string
    // storage.
    if (length < 6 || table + 6 > d.size())
        return QStringLiteral("Regular");
    const int count = get16(d, table + 2);
    const qsizetype strings = table + get16(d, table + 4);
    for (int i = 0; i < count; ++i) {
        // Name records are 12 bytes each; the loop stops at the first that runs past the data or
        // the table's stated length.
        const qsizetype r = table + 6 + 12 * qsizetype(i);
        if (r + 12 > d.size() || r + 12 > table + qsizetype(length))
            break;
        // Only platform 3, encoding 1 and name ID 2 are taken, in whatever language the record
        // has; the first non-empty one wins.
        if (get16(d, r) != 3 || get16(d, r + 2) != 1 || get16(d, r + 6) != 2)
            continue;
        // String offsets are relative to the storage area, not to the table.
        const qsizetype at = strings + get16(d, r + 10);
        const int bytes = get16(d, r + 8);
        if (at + bytes > d.size())
            break;
        QString s;
        // An odd trailing byte is dropped.
        for (int k = 0; k + 1 < bytes; k += 2)
            s.append(QChar(get16(d, at + k)));
        if (!s.isEmpty())
            return s;
    }
    return QStringLiteral("Regular");
}

// A name table of the family, style, full and PostScript names in Windows' Unicode English.
QByteArray nameTable(const QString &family, const QString &style)
{
    // Example: family "Foo Sans" and style "Bold" give "FooSans-Bold".
    QString postScript = family + QLatin1Char('-') + style;
    postScript.remove(QLatin1Char(' '));
    const std::pair<int, QByteArray> names[] = {
        {1, utf16be(family)},
        {2, utf16be(style)},
        {4, utf16be(family + QLatin1Char(' ') + style)},
        {6, utf16be(postScript)},
    };
    const int count = int(std::size(names));
    // The header and records start zeroed, which leaves the table format at 0.
    QByteArray table(6 + 12 * count, '\0');
    QByteArray strings;
    put16(table, 2, quint16(count));
    // The string storage begins right after the four records, at byte 54.
    put16(table, 4, quint16(table.size()));
    for (int i = 0; i < count; ++i) {
        const qsizetype r = 6 + 12 * qsizetype(i);
        put16(table, r, 3);          // Windows
        put16(table, r + 2, 1);      // Unicode BMP
        put16(table, r + 4, 0x0409); // English
        put16(table, r + 6, quint16(names[i].first));
        put16(table, r + 8, quint16(names[i].second.size()));
        // Each string's offset is the total length of the strings before it.
        put16(table, r + 10, quint16(strings.size()));
        strings += names[i].second;
    }
    return table + strings;
}

// Files of every style of `family` as fontconfig lists them.
QStringList filesOfFamily(const QString &family)
{
    QStringList files;
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.toUtf8().constData()));
    FcObjectSet *objects = FcObjectSetBuild(FC_FILE, nullptr);
    if (FcFontSet *set = FcFontList(nullptr, pattern, objects)) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8 *file = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
                files.append(QString::fromUtf8(reinterpret_cast<const char *>(file)));
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    files.sort(); // the same order on every run
    return files;
}

// The tables of an OpenType face a reader may want, CFF and TrueType outlines alike.
constexpr const char *kFaceTables[] = {
    "cmap", "head", "hhea", "hmtx", "maxp", "name", "OS/2", "post", "cvt ", "fpgm", "glyf", "loca", "prep",
    "gasp", "hdmx", "kern", "LTSH", "VDMX", "vhea", "vmtx", "CFF ", "CFF2", "VORG", "GDEF", "GPOS", "GSUB",
    "BASE", "JSTF", "MATH", "fvar", "gvar", "avar", "cvar", "HVAR", "MVAR", "VVAR", "STAT", "COLR", "CPAL",
    "CBDT", "CBLC", "EBDT", "EBLC", "EBSC", "sbix", "SVG ", "morx", "kerx", "feat", "trak", "meta"};

// Whether a font file is a Type 1 font (no OpenType tables), by its name.
bool isType1(const QString &path)
{
    return path.endsWith(QLatin1String(".t1"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(".pfb"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(".pfa"), Qt::CaseInsensitive);
}

} // namespace

QString matchedFamily(const QString &name)
{
    QString family;
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.toUtf8().constData()));
    // The config and default substitutions make the match the family fontconfig would really use
    // for the name, so an alias yields an installed family; with no match the result is empty.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern *match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8 *s = nullptr;
        if (FcPatternGetString(match, FC_FAMILY, 0, &s) == FcResultMatch)
            family = QString::fromUtf8(reinterpret_cast<const char *>(s));
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return family;
}

QByteArray withHeaderLineMetrics(const QByteArray &font, const QString &family, bool *needed)
{
    if (needed)
        *needed = false;
    const qsizetype size = font.size();
    // A file shorter than the 12-byte offset table cannot hold a table directory.
    if (size < 12 || size > kLargestFont)
        return {};
    const quint32 version = qFromBigEndian<quint32>(font.constData());
    if (version != 0x00010000 && version != 0x4F54544F /* 'OTTO' */ && version != 0x74727565 /* 'true' */)
        return {}; // collections and others are left as they are
    const int tables = get16(font, 4);
    qsizetype hhea = -1, os2 = -1, nameRecord = -1, name = -1;
    quint32 nameLength = 0;
    for (int i = 0; i < tables; ++i) {
        // Table records are 16 bytes after the 12-byte header; a record or table reaching past the
        // file rejects the whole font.
        const qsizetype record = 12 + 16 * qsizetype(i);
        if (record + 16 > size)
            return {};
        const quint32 tag = qFromBigEndian<quint32>(font.constData() + record);
        const quint32 offset = qFromBigEndian<quint32>(font.constData() + record + 8);
        const quint32 length = qFromBigEndian<quint32>(font.constData() + record + 12);
        if (quint64(offset) + length > quint64(size))
            return {};
        // An hhea or OS/2 table too short for the fields read here is not taken, which leaves its
        // offset at -1 and rejects the font below.
        if (tag == kHhea && length >= kHheaSize)
            hhea = offset;
        else if (tag == kOs2 && length >= kOs2WinFieldsEnd)
            os2 = offset;
        else if (tag == kName) {
            nameRecord = record;
            name = offset;
            nameLength = length;
        }
    }
    if (hhea < 0 || os2 < 0 || nameRecord < 0)
        return {};
    const auto ascent = qint16(get16(font, hhea + 4));
    const auto descent = qint16(get16(font, hhea + 6));
    // The header descender must be zero or negative and the ascender positive.
    if (ascent <= 0 || descent > 0)
        return {};
    // Bit 7 of fsSelection (USE_TYPO_METRICS) makes readers use the typographic figures, so the
    // Windows and header figures are left alone.
    const bool typographic = get16(font, os2 + 62) & kUseTypoMetrics; // both read those then
    if (needed)
        *needed =
            !typographic && (get16(font, os2 + 74) != quint16(ascent) || get16(font, os2 + 76) != quint16(-descent));
    // Word processors put the header's line gap above the text, Qt puts its leading below: the
    // gap goes into the ascent, so the text sits as low in its line as theirs (and a line drawn
    // under a table row stays clear of the next row's capitals).
    const int gap = std::max(0, int(qint16(get16(font, hhea + 8))));
    // Example: ascent 1900, descent -500 and gap 100 give Windows and header ascents of 2000, a
    // Windows descent of 500 and a header gap of 0.
    const int above = std::min(0xFFFF, ascent + gap);
    QByteArray out = font;
    // Faces with typographic metrics keep their figures but still get the new name.
    if (!typographic) {
        put16(out, os2 + 74, quint16(above));
        put16(out, os2 + 76, quint16(-descent));
        put16(out, hhea + 4, quint16(above));
        put16(out, hhea + 8, 0);
    }
    // The new name table goes at the end; its directory entry points there (readers do not check
    // the tables' sums).
    const QByteArray names = nameTable(family, styleName(font, name, nameLength));
    // Pads to a 4-byte boundary so that the appended table is aligned.
    while (out.size() % 4)
        out.append('\0');
    // Only the name entry's offset and length change; the old name bytes stay in the file, unused.
    qToBigEndian<quint32>(quint32(out.size()), out.data() + nameRecord + 8);
    qToBigEndian<quint32>(quint32(names.size()), out.data() + nameRecord + 12);
    out += names;
    return out;
}

QString roomyFamily(const QFont &font, qreal ascent, qreal descent, qreal gap)
{
    // The scale factors for ascent and descent must be positive, and NaN fails these tests; the
    // gap factor has no check because scaled() clamps its result.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()) || !(ascent > 0) || !(descent > 0))
        return {};
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return {};
    QByteArray os2 = raw.fontTable("OS/2");
    if (os2.size() < kOs2WinFieldsEnd)
        return {};
    QByteArray hhea = raw.fontTable("hhea");
    if (hhea.size() < kHheaSize)
        return {};
    // Rounds and clamps to 1..32767, so a figure that scales to 0 still becomes 1; for example,
    // 1900 units times 1.1 gives 2090.
    const auto scaled = [](int units, qreal by) { return int(std::clamp<qreal>(std::round(units * by), 1, 0x7FFF)); };
    // Qt reads the typographic figures where the face asks for them, else the Windows ones and
    // the header's gap.
    const bool typographic = get16(os2, 62) & kUseTypoMetrics;
    const int ascentAt = typographic ? 68 : 74, descentAt = typographic ? 70 : 76;
    // The typographic descender is stored negative and the Windows descent positive, so both are
    // made positive here.
    const int ownDescent = typographic ? -int(qint16(get16(os2, descentAt))) : get16(os2, descentAt);
    // A negative line gap counts as none.
    const int lineGap = std::max(0, int(qint16(typographic ? get16(os2, 72) : get16(hhea, 8))));
    const int above = scaled(qint16(get16(os2, ascentAt)), ascent), below = scaled(ownDescent, descent);
    // A face with no gap gets none, whatever the gap factor is.
    const int gapUnits = lineGap > 0 ? scaled(lineGap, gap) : 0;
    const QString style = raw.styleName().isEmpty() ? QStringLiteral("Regular") : raw.styleName();
    const QString family = rt::layoutFaceFamily(raw.familyName(), above, below, gapUnits);
    static QMutex mutex;
    static QHash<QString, QString> made; // face and figures: the family registered, or none
    // Weight and style are in the key, so the faces of one family with the same figures are cached
    // apart.
    const QString key = family + QLatin1Char('\n') + style + QLatin1Char('\n') + QString::number(raw.weight()) +
                        QLatin1Char('\n') + QString::number(int(raw.style()));
    const QMutexLocker lock(&mutex);
    // Failures are cached as empty strings, so a face that could not be built is not tried again.
    if (auto it = made.constFind(key); it != made.cend())
        return *it;
    // Each face is a copy of its font: a file raising text by many different amounts gets room
    // for the first few only.
    static int count = 0;
    // The count grows only when a face is handed to the font database, so faces with no outlines
    // do not use up the limit.
    if (count >= kMostRoomyFaces)
        return {};
    QString registered;
    // These edits change the local copies of the tables, which replace the face's own OS/2 and
    // hhea tables in the loop below.
    put16(os2, ascentAt, quint16(above));
    put16(os2, descentAt, quint16(typographic ? -below : below));
    // The gap is written where Qt reads it: the typographic line gap, or the header's line gap.
    put16(typographic ? os2 : hhea, typographic ? 72 : 8, quint16(gapUnits));
    // The face again from its tables, with its OS/2 figures and names changed (readers do not
    // check the tables' sums).
    std::vector<std::pair<quint32, QByteArray>> tables;
    bool outlines = false, cff = false;
    // Tables the face lacks are skipped; the list's order becomes the directory order.
    for (const char *tag : kFaceTables) {
        QByteArray data = raw.fontTable(tag);
        if (data.isEmpty())
            continue;
        const quint32 t = qFromBigEndian<quint32>(tag);
        if (t == kOs2)
            data = os2;
        else if (t == kHhea)
            data = hhea;
        else if (t == kName)
            data = nameTable(family, style);
        // Either CFF or CFF2 marks the face as an 'OTTO' font; otherwise only glyf gives it
        // outlines.
        cff = cff || qstrncmp(tag, "CFF", 3) == 0;
        outlines = outlines || cff || qstrcmp(tag, "glyf") == 0;
        tables.emplace_back(t, data);
    }
    if (outlines) {
        // The header's search fields stay zero; only the version and the table count are set.
        QByteArray face(12 + 16 * qsizetype(tables.size()), '\0');
        qToBigEndian<quint32>(cff ? 0x4F54544F /* 'OTTO' */ : 0x00010000, face.data());
        put16(face, 4, quint16(tables.size()));
        for (size_t i = 0; i < tables.size(); ++i) {
            // Each table starts on a 4-byte boundary, so the recorded offset is the padded size.
            while (face.size() % 4)
                face.append('\0');
            char *record = face.data() + 12 + 16 * i;
            qToBigEndian<quint32>(tables[i].first, record);
            qToBigEndian<quint32>(quint32(face.size()), record + 8);
            qToBigEndian<quint32>(quint32(tables[i].second.size()), record + 12);
            face += tables[i].second;
        }
        if (face.size() <= kLargestFont) {
            const int id = QFontDatabase::addApplicationFontFromData(face);
            ++count;
            // The family is accepted only if the database reports the exact name the face was
            // built with.
            if (id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(family))
                registered = family;
        }
    }
    made.insert(key, registered);
    return registered;
}

QString headerLinesFamily(const QString &family)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()) || family.isEmpty())
        return {};
    static QMutex mutex;
    static QHash<QString, QString> made; // the family: the one registered, or none
    const QMutexLocker lock(&mutex);
    if (auto it = made.constFind(family); it != made.cend())
        return *it;
    // All three figures are zero here, since these faces keep their own figures apart from the
    // rewrite.
    const QString own = rt::layoutFaceFamily(family, 0, 0, 0);
    QList<QByteArray> faces;
    bool type1 = false, needed = false;
    for (const QString &path : filesOfFamily(family)) {
        QFile file(path);
        // Type 1 files cannot be rewritten; they are only noted.
        if (isType1(path)) {
            type1 = true;
            continue;
        }
        if (file.size() > kLargestFont || !file.open(QIODevice::ReadOnly))
            continue;
        bool differs = false;
        // Files that withHeaderLineMetrics rejects give empty data and are left out, but a face it
        // keeps can still set the needed flag.
        const QByteArray data = withHeaderLineMetrics(file.readAll(), own, &differs);
        if (!data.isEmpty())
            faces.append(data);
        needed = needed || differs;
    }
    QString registered;
    // Faces are registered only when the family has Type 1 files and at least one OpenType face
    // needed the rewrite; in any other case an empty result is cached.
    if (type1 && needed) {
        for (const QByteArray &data : std::as_const(faces)) {
            const int id = QFontDatabase::addApplicationFontFromData(data);
            if (id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(own))
                registered = own;
        }
    }
    made.insert(family, registered);
    return registered;
}

int writerLineHeight(qreal points, int unitsPerEm, int ascent, int descent, int gap)
{
    // Returns 0 for a non-positive size, no units per em, a negative metric, or a zero ascent plus
    // descent.
    if (!(points > 0) || unitsPerEm <= 0 || ascent < 0 || descent < 0 || gap < 0 || ascent + descent <= 0)
        return 0;
    // 8640 / 72 gives 120 dots per point, and at 6 dots per twip that makes 20 twips per point.
    constexpr qreal kDots = 8640.0 / 72; // Writer's layout device, dots per point
    constexpr qreal kDotsPerTwip = 6;
    const qreal em = points * kDots;
    const auto dots = [&](int units) { return std::floor(units * em / unitsPerEm + 0.5); };
    const auto twips = [](qreal d) { return int(std::floor(d / kDotsPerTwip + 0.5)); };
    // Ascent and descent are summed before rounding and the gap is rounded on its own. Example: 10
    // pt at 1000 units per em gives 1200 dots per em, so ascent 800 and descent 200 give 200
    // twips, gap 90 gives 18, and the result is 218.
    return twips(dots(ascent) + dots(descent)) + twips(dots(gap));
}

int writerLineHeight(const QFont &font)
{
    if (!(font.pointSizeF() > 0))
        return 0;
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return 0;
    const QByteArray head = raw.fontTable("head"), hhea = raw.fontTable("hhea"), os2 = raw.fontTable("OS/2");
    constexpr int kHeadUnitsEnd = 20; // unitsPerEm at 18
    if (head.size() < kHeadUnitsEnd || hhea.size() < kHheaSize)
        return 0;
    // More than 63 bytes are needed to read fsSelection at 62; faces with USE_TYPO_METRICS give 0.
    if (os2.size() > 63 && (get16(os2, 62) & kUseTypoMetrics))
        return 0;
    // The header descender is negated to make it positive, as writerLineHeight requires.
    return writerLineHeight(font.pointSizeF(), get16(head, 18), qint16(get16(hhea, 4)), -qint16(get16(hhea, 6)),
                            qint16(get16(hhea, 8)));
}

void useHeaderLineMetrics(const QStringList &names)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    static QMutex mutex;
    static QSet<QString> seen;
    const QMutexLocker lock(&mutex);
    for (const QString &name : names) {
        // Names are trimmed and case-folded, so " Arial " and "arial" are handled once; a name is
        // marked seen before any test, so each is tried at most once per process.
        const QString key = name.trimmed().toCaseFolded();
        if (key.isEmpty() || seen.contains(key))
            continue;
        seen.insert(key);
        if (QFontDatabase::hasFamily(name))
            continue; // a family of this system: documents get it as it is
        const QString family = matchedFamily(name);
        // Nothing is done when fontconfig finds no family or returns the requested name itself.
        if (family.isEmpty() || family.compare(name, Qt::CaseInsensitive) == 0)
            continue;
        QList<QByteArray> renamed;
        bool anyNeeded = false;
        for (const QString &path : filesOfFamily(family)) {
            QFile file(path);
            if (file.size() > kLargestFont || !file.open(QIODevice::ReadOnly))
                continue;
            bool needed = false;
            // The copies take the requested name, so documents asking for it get the substitute
            // with header line metrics.
            const QByteArray data = withHeaderLineMetrics(file.readAll(), name.trimmed(), &needed);
            if (!data.isEmpty())
                renamed.append(data);
            anyNeeded = anyNeeded || needed;
        }
        // When no face of the substitute needed a change, nothing is registered and Qt's own
        // substitution stands.
        if (!anyNeeded)
            continue;
        for (const QByteArray &data : std::as_const(renamed))
            QFontDatabase::addApplicationFontFromData(data);
    }
}

} // namespace wp
