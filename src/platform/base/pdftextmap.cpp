/*
 * Rewrites a PDF so its fonts' ToUnicode character maps give letters in place of presentation
 * forms, so a ligature glyph such as "fi" searches as two letters. It reads the cross-reference
 * table to find objects, parses each referenced map stream, converts its texts through asLetters
 * and writes a new map. The new bytes are spliced in by offset. Every cross-reference offset and
 * the startxref number then move by what the edits before them added. Anything it cannot read
 * leaves the file as it was.
 */
#include "pdftextmap.h"

#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <algorithm>

namespace rt {
namespace {

// Arabic presentation forms, and the Latin, Armenian and Hebrew ones before them (the "ff",
// "fi", "ffl"… ligatures many fonts draw: searching a PDF for "office" must find it).
bool isPresentationForm(char32_t c)
{
    // Two blocks, U+FB00 to U+FDFF and U+FE70 to U+FEFF; U+FB01 ("fi") falls in the first.
    return (c >= 0xFB00 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

// The letters a run of characters stands for: presentation forms by their decomposition.
QString asLetters(const QString &text, bool *changed)
{
    QString out;
    for (const char32_t c : text.toUcs4()) {
        // QChar holds only codes up to U+FFFF, so higher characters get no decomposition and are
        // copied as they are.
        const QString letters = c <= 0xFFFF ? QChar(char16_t(c)).decomposition() : QString();
        // Other characters, and forms with no decomposition, are copied unchanged; U+FB01 instead
        // becomes "fi".
        if (!isPresentationForm(c) || letters.isEmpty()) {
            out += QString::fromUcs4(&c, 1);
            continue;
        }
        // An isolated mark's form decomposes to a space and the mark: the mark alone is meant.
        out += letters.size() > 1 && letters.at(0) == QLatin1Char(' ') ? letters.mid(1) : letters;
        *changed = true;
    }
    // `changed` is only ever set, never cleared, so one flag gathers over all the glyphs of a map.
    return out;
}

// Reads UTF-16 units four hex digits at a time: "00660069" gives "fi". A bad group gives an empty
// string, and a trailing group of fewer than four digits is ignored.
QString fromHex(const QByteArray &hex)
{
    QString text;
    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4) {
        bool ok = false;
        text += QChar(char16_t(hex.mid(i, 4).toUShort(&ok, 16)));
        if (!ok)
            return {};
    }
    return text;
}

// The reverse of fromHex: each UTF-16 unit as four upper-case hex digits, so "fi" gives
// "00660069".
QByteArray toHex(const QString &text)
{
    QByteArray hex;
    for (const QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex;
}

// A character map as Qt writes it: its glyphs' codes (`width` hex digits) and their text.
struct TextMap {
    // Hex digits per glyph code, taken from the first code parsed; 0 until then.
    int width = 0;
    // The codespace range's text, written back as it was read.
    QByteArray codespace;
    // Kept ordered by code, so the map is written back in ascending code order.
    QMap<uint, QString> glyphs;
};

// Fills `map` from the bfchar and bfrange sections of a map stream. It fails when the codespace is
// missing, a code has bad hex or the wrong width, a range is malformed, or no glyph was found.
bool parseTextMap(const QByteArray &data, TextMap *map)
{
    const qsizetype spaceFrom = data.indexOf("begincodespacerange");
    const qsizetype spaceTo = data.indexOf("endcodespacerange");
    if (spaceFrom < 0 || spaceTo < spaceFrom)
        return false;
    // 19 is the length of "begincodespacerange".
    map->codespace = data.mid(spaceFrom + 19, spaceTo - spaceFrom - 19).trimmed();
    static const QRegularExpression section(QStringLiteral(R"((beginbfchar|beginbfrange)(.*?)(endbfchar|endbfrange))"),
                                            QRegularExpression::DotMatchesEverythingOption);
    // Tokens are hex strings in angle brackets or the brackets of an array; everything else
    // between them is skipped.
    static const QRegularExpression token(QStringLiteral(R"(<([0-9A-Fa-f]*)>|\[|\])"));
    const QString text = QString::fromLatin1(data);
    for (auto it = section.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const bool ranges = m.captured(1) == QLatin1String("beginbfrange");
        QList<QString> tokens; // hex strings; "[" and "]" as they stand
        for (auto t = token.globalMatch(m.captured(2)); t.hasNext();) {
            const QRegularExpressionMatch tm = t.next();
            tokens.append(tm.captured(0).startsWith(QLatin1Char('<')) ? tm.captured(1) : tm.captured(0));
        }
        // Every code must have as many digits as the first one: "<0003>" sets the width to 4, so a
        // later "<03>" fails.
        const auto code = [&](const QString &hex, uint *value) {
            if (map->width == 0)
                map->width = int(hex.size());
            bool ok = false;
            *value = hex.toUInt(&ok, 16);
            return ok && hex.size() == map->width;
        };
        for (qsizetype i = 0; i < tokens.size();) {
            uint lo = 0, hi = 0;
            if (!ranges) {
                if (i + 1 >= tokens.size() || !code(tokens[i], &lo))
                    return false;
                // A bfchar pair: the code, then its text in UTF-16 hex.
                map->glyphs[lo] = fromHex(tokens[i + 1].toLatin1());
                i += 2;
                continue;
            }
            if (i + 2 >= tokens.size() || !code(tokens[i], &lo) || !code(tokens[i + 1], &hi) || hi < lo)
                return false;
            // A range with an array needs exactly hi - lo + 1 texts: <0001> <0003> [<0041> <0042>
            // <0043>] maps 1, 2 and 3 to A, B and C.
            if (tokens[i + 2] == QLatin1String("[")) {
                qsizetype j = i + 3;
                for (uint c = lo; j < tokens.size() && tokens[j] != QLatin1String("]"); ++j, ++c)
                    map->glyphs[c] = fromHex(tokens[j].toLatin1());
                if (j >= tokens.size() || j - (i + 3) != qsizetype(hi - lo + 1))
                    return false;
                i = j + 1;
                continue;
            }
            // A range of glyphs whose text runs on: the last unit counts up.
            QString first = fromHex(tokens[i + 2].toLatin1());
            if (first.isEmpty())
                return false;
            // <0005> <0007> <0041> maps 5 to A, 6 to B and 7 to C.
            for (uint c = lo; c <= hi; ++c) {
                map->glyphs[c] = first;
                first.back() = QChar(char16_t(first.back().unicode() + 1));
            }
            i += 3;
        }
    }
    // True only when a code width was set and some section gave a glyph.
    return map->width > 0 && !map->glyphs.isEmpty();
}

// Writes the map as a whole character map with bfchar sections only: ranges come out one entry per
// code, with codes padded to the width read.
QByteArray writeTextMap(const TextMap &map)
{
    QByteArray out = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n" +
                     map.codespace + "\nendcodespacerange\n";
    const QList<uint> codes = map.glyphs.keys();
    // A map's sections hold at most a hundred entries each.
    for (qsizetype i = 0; i < codes.size(); i += 100) {
        // 250 glyphs give sections of 100, 100 and 50.
        const qsizetype n = std::min<qsizetype>(100, codes.size() - i);
        out += QByteArray::number(n) + " beginbfchar\n";
        for (qsizetype k = i; k < i + n; ++k)
            out += '<' + QByteArray::number(codes[k], 16).rightJustified(map.width, '0').toUpper() + "> <" +
                   toHex(map.glyphs.value(codes[k])) + ">\n";
        out += "endbfchar\n";
    }
    out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return out;
}

// A splice: `length` bytes at `at` in the original are replaced by `text`.
struct Edit {
    qsizetype at = 0, length = 0;
    QByteArray text;
};

} // namespace

QByteArray pdfWithLettersForPresentationForms(const QByteArray &pdf)
{
    if (!pdf.startsWith("%PDF-"))
        return pdf;
    // The cross-reference table: where each object starts.
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    if (startxref < 0)
        return pdf;
    static const QRegularExpression number(QStringLiteral(R"(\s*(\d+))"));
    // The number after the last startxref keyword, within 32 bytes, is the table's byte offset; 9
    // skips the keyword itself.
    const QString tail = QString::fromLatin1(pdf.mid(startxref + 9, 32));
    const QRegularExpressionMatch tableAt =
        number.match(tail, 0, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    if (!tableAt.hasMatch())
        return pdf;
    const qsizetype table = tableAt.captured(1).toLongLong();
    // Only a plain table beginning "xref" at that offset is read; anything else comes back
    // unchanged.
    if (table <= 0 || table >= startxref || pdf.mid(table, 4) != "xref")
        return pdf;
    const QString xref = QString::fromLatin1(pdf.mid(table, startxref - table));
    struct Entry {
        qsizetype at; // where its offset's digits stand in the file
        qsizetype offset;
    };
    QMap<int, Entry> objects;
    static const QRegularExpression subsection(QStringLiteral(R"((\d+) (\d+)\r?\n)"));
    // Starts past the four letters of "xref".
    qsizetype pos = 4;
    while (pos < xref.size() && xref.at(pos).isSpace())
        ++pos;
    // Each subsection header gives its first object number and entry count; parsing stops at the
    // first line that is not one, such as "trailer".
    for (;;) {
        const QRegularExpressionMatch s =
            subsection.match(xref, pos, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!s.hasMatch())
            break;
        const int first = s.captured(1).toInt();
        const int count = s.captured(2).toInt();
        pos = s.capturedEnd(0);
        // Entries take 20 bytes each: a 10-digit offset, a space, a 5-digit generation, a space,
        // the type and a two-byte line end.
        for (int i = 0; i < count; ++i, pos += 20) {
            if (pos + 20 > xref.size())
                return pdf;
            const QString entry = xref.mid(pos, 18);
            if (entry.at(10) != QLatin1Char(' ') || entry.at(16) != QLatin1Char(' '))
                return pdf;
            // Only in-use ("n") entries are kept; `at` records where their ten digits stand so
            // they can be rewritten.
            if (entry.at(17) == QLatin1Char('n'))
                objects[first + i] = {table + pos, qsizetype(entry.left(10).toLongLong())};
        }
    }
    if (objects.isEmpty())
        return pdf;

    // Each font's character map, where it is a plain stream of its own. A file with none to mend
    // comes back as it was.
    QList<Edit> edits;
    // Only an indirect reference "/ToUnicode N 0 R" counts; any other form is passed over.
    static const QRegularExpression toUnicode(QStringLiteral(R"(^/ToUnicode\s+(\d+)\s+0\s+R)"));
    static const QRegularExpression streamStart(
        QStringLiteral(R"(^(\d+)\s+0\s+obj\s*<<\s*/Length\s+(\d+)\s*>>\s*stream\r?\n)"));
    // Several fonts can share one map object; it is rewritten once.
    QList<int> seen;
    for (qsizetype ref = pdf.indexOf("/ToUnicode"); ref >= 0; ref = pdf.indexOf("/ToUnicode", ref + 1)) {
        const QRegularExpressionMatch r = toUnicode.match(QString::fromLatin1(pdf.mid(ref, 40)));
        const int object = r.hasMatch() ? r.captured(1).toInt() : -1;
        if (object < 0 || seen.contains(object) || !objects.contains(object))
            continue;
        seen.append(object);
        const qsizetype at = objects.value(object).offset;
        const QRegularExpressionMatch m = streamStart.match(QString::fromLatin1(pdf.mid(at, 120)));
        // The object at the table's offset must carry the number referenced.
        if (!m.hasMatch() || m.captured(1).toInt() != object)
            continue;
        const qsizetype from = at + m.capturedEnd(0);
        const qsizetype length = m.captured(2).toLongLong();
        const qsizetype end = pdf.indexOf("endstream", from + length);
        // Only whitespace may lie between the declared end and "endstream", which confirms
        // /Length.
        if (from + length > pdf.size() || end < 0 || !pdf.mid(from + length, end - from - length).trimmed().isEmpty())
            continue;
        TextMap map;
        if (!parseTextMap(pdf.mid(from, length), &map))
            continue;
        bool changed = false;
        for (QString &text : map.glyphs)
            text = asLetters(text, &changed);
        // Maps holding no presentation forms are not rewritten.
        if (!changed)
            continue;
        const QByteArray data = writeTextMap(map);
        // Two edits: the /Length digits get the new size, and the stream's bytes get the new map.
        edits.append({at + m.capturedStart(2), m.capturedLength(2), QByteArray::number(data.size())});
        edits.append({from, length, data});
    }
    if (edits.isEmpty())
        return pdf;
    std::sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) { return a.at < b.at; });
    // Every object after an edit moves by what the edits before it added.
    const QList<Edit> streams = edits;
    // Adds the growth of each map edit lying before `offset`: a map 30 bytes longer whose length
    // grew from 3 to 4 digits shifts a later object by 31.
    const auto moved = [&](qsizetype offset) {
        qsizetype shift = 0;
        for (const Edit &e : streams)
            if (e.at < offset)
                shift += e.text.size() - e.length;
        return offset + shift;
    };
    // Each entry keeps ten digits, so entries stay 20 bytes and the table keeps its size.
    for (const Entry &e : objects)
        edits.append({e.at, 10, QByteArray::number(moved(e.offset)).rightJustified(10, '0')});
    // The startxref number gets the table's moved offset; its digit count may change, as nothing
    // after it is located by offset.
    edits.append(
        {startxref + 9 + tableAt.capturedStart(1), tableAt.capturedLength(1), QByteArray::number(moved(table))});
    // Sorted by position so the loop copies each stretch of the original between edits in one
    // pass.
    std::sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) { return a.at < b.at; });
    QByteArray out;
    // Leaves 4096 bytes of headroom for grown maps; the array grows further if needed.
    out.reserve(pdf.size() + 4096);
    qsizetype done = 0;
    for (const Edit &e : edits) {
        out.append(pdf.constData() + done, e.at - done);
        out.append(e.text);
        done = e.at + e.length;
    }
    // The rest of the file after the last edit.
    out.append(pdf.constData() + done, pdf.size() - done);
    return out;
}

} // namespace rt
