// Reading the binary workbook format, from this program and from others. Every count and offset
// is checked against the data: a damaged file raises SheetError and leaves the book as it was.
#include "compoundfile.h"
#include "xlsfile.h"
#include "xlsformula.h"
#include "xlsrecords.h"

#include "vtsfile.h"
#include "workbook.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <cmath>
#include <cstring>
#include <map>

namespace sheet {

using namespace xls;

namespace {

[[noreturn]] void damaged(const QString &why)
{
    throw SheetError(ErrFileFormat, why);
}

// A record with its CONTINUE records joined on; breaks are where each continuation starts, for
// texts whose characters go on there behind a fresh flag byte.
struct Record {
    quint16 id = 0;
    QByteArray data;
    std::vector<qsizetype> breaks;
};

class RecordStream {
public:
    explicit RecordStream(const QByteArray &data) : m_data(data) {}

    // Fewer than four bytes left cannot hold a record header, so a shorter tail at the end of the
    // stream counts as its end and is never read.
    bool atEnd() const { return m_pos + 4 > m_data.size(); }
    qsizetype pos() const { return m_pos; }
    // Only readSheet calls this, with a BOUNDSHEET offset; an offset at or past the stream's size
    // raises before any header is read.
    void seek(qsizetype at)
    {
        if (at < 0 || at >= m_data.size())
            damaged(QStringLiteral("sheet offset beyond the stream"));
        m_pos = at;
    }
    // The next record, false at the end of the stream.
    bool next(Record *r)
    {
        // CONTINUE records are folded into the record before them. The next id is peeked before
        // rawHeader consumes it, so a record of another kind stays for the next call.
        if (atEnd())
            return false;
        // r is reused from call to call, so breaks left from the previous record must go.
        r->breaks.clear();
        r->id = rawHeader(&m_pos, &r->data);
        while (!atEnd() && qFromLittleEndian<quint16>(m_data.constData() + m_pos) == RecContinue) {
            QByteArray more;
            rawHeader(&m_pos, &more);
            // Taken before appending, so each break is the offset in the joined data where that
            // continuation's first byte lands. A 100-byte record with one 50-byte continuation
            // gives 150 bytes of data and breaks {100}.
            r->breaks.push_back(r->data.size());
            r->data += more;
        }
        return true;
    }

private:
    const QByteArray &m_data;
    qsizetype m_pos = 0;

    // Called only when atEnd is false, so the four header bytes are there. The body's size is
    // checked against the stream before copying, and *pos is moved past the whole record.
    quint16 rawHeader(qsizetype *pos, QByteArray *body) const
    {
        const char *p = m_data.constData() + *pos;
        const quint16 id = qFromLittleEndian<quint16>(p);
        const quint16 size = qFromLittleEndian<quint16>(p + 2);
        if (*pos + 4 + size > m_data.size())
            damaged(QStringLiteral("record 0x%1 runs past the end of the stream").arg(id, 4, 16, QLatin1Char('0')));
        *body = m_data.mid(*pos + 4, size);
        *pos += 4 + size;
        return id;
    }
};

// Reads the fields of one record; reading past its end raises.
class Fields {
public:
    // The record is held by reference, and a cursor moves only forward through it. Every read goes
    // through need, so a truncated record raises instead of reading beyond data.
    explicit Fields(const Record &r) : m_r(r) {}
    qsizetype pos() const { return m_pos; }
    qsizetype left() const { return m_r.data.size() - m_pos; }
    void need(qsizetype n) const
    {
        // A negative n, as from a count read wrongly, is refused as well as one that runs past the
        // end.
        if (n < 0 || m_pos + n > m_r.data.size())
            damaged(QStringLiteral("record 0x%1 is too short").arg(m_r.id, 4, 16, QLatin1Char('0')));
    }
    int u8()
    {
        need(1);
        return quint8(m_r.data[m_pos++]);
    }
    // Little-endian and zero-extended into int, so 0xFFFF reads as 65535, never as -1.
    int u16()
    {
        need(2);
        const int v = qFromLittleEndian<quint16>(m_r.data.constData() + m_pos);
        m_pos += 2;
        return v;
    }
    quint32 u32()
    {
        need(4);
        const quint32 v = qFromLittleEndian<quint32>(m_r.data.constData() + m_pos);
        m_pos += 4;
        return v;
    }
    double f64()
    {
        need(8);
        const double v = qFromLittleEndian<double>(m_r.data.constData() + m_pos);
        m_pos += 8;
        return v;
    }
    // A copy of the next n bytes; n of zero gives an empty array and leaves the cursor where it
    // was.
    QByteArray bytes(qsizetype n)
    {
        need(n);
        const QByteArray b = m_r.data.mid(m_pos, n);
        m_pos += n;
        return b;
    }
    // First and last row, then first and last column (a byte each with byteCols), 1-based.
    Range range(bool byteCols)
    {
        // Rows are always 16-bit. Columns are one byte each when SELECTION reads its ranges, and
        // 16-bit for MERGEDCELLS. The +1 makes all four 1-based.
        Range r;
        r.row1 = u16() + 1;
        r.row2 = u16() + 1;
        r.col1 = (byteCols ? u8() : u16()) + 1;
        r.col2 = (byteCols ? u8() : u16()) + 1;
        return r;
    }
    // Passes over fields this reader ignores; skipping past the end raises just as a read would.
    void skip(qsizetype n)
    {
        need(n);
        m_pos += n;
    }
    // To where the first continuation begins; false when there is none.
    bool skipToContinuation()
    {
        // Breaks ascend, so the first one at or after the cursor is the nearest continuation
        // ahead. A cursor already on a break stays where it is.
        for (qsizetype b : m_r.breaks)
            if (b >= m_pos) {
                m_pos = b;
                return true;
            }
        return false;
    }
    // n characters behind a flag byte, the way texts are stored; a continuation inside them
    // starts with a flag byte of its own.
    QString chars(int n, int flags)
    {
        // Bit 0 of the flags picks 16-bit characters over 8-bit ones. Example: n = 4, flags 0, and
        // a break two bytes in: two 8-bit characters, then the break's flag byte with bit 0 set,
        // then two 16-bit characters.
        QString s;
        bool wide = flags & 1;
        for (int i = 0; i < n; ++i) {
            // Checked before every character, the first included. A text whose characters all
            // start behind a break therefore reads that break's flag byte before its first
            // character.
            if (atBreak())
                wide = u8() & 1;
            s += QChar(char16_t(wide ? u16() : u8()));
        }
        return s;
    }
    // A text with a 16-bit (8-bit) length, flags and optional rich-text and phonetic parts.
    QString text(bool shortLength = false)
    {
        // Order: length, flags, a run count when flag 0x08 is set, an extension size when flag
        // 0x04 is set, the characters, then the runs and the extension. Those last two are skipped
        // so the cursor lands after the whole text.
        const int n = shortLength ? u8() : u16();
        const int flags = u8();
        int runs = 0;
        quint32 ext = 0;
        if (flags & 0x08)
            runs = u16();
        if (flags & 0x04)
            ext = u32();
        const QString s = chars(n, flags);
        // Each run takes 4 bytes. The count is widened to qsizetype first, so 65535 runs cannot
        // overflow int; skip raises if the record is shorter.
        skip(qsizetype(runs) * 4);
        skip(qsizetype(ext));
        return s;
    }

private:
    const Record &m_r;
    qsizetype m_pos = 0;
    // Index of the first break not yet behind the cursor. It only grows, which is correct because
    // no method moves the cursor back.
    size_t m_break = 0;
    // Steps over breaks already passed, then reports whether the cursor sits exactly on the next
    // one.
    bool atBreak()
    {
        while (m_break < m_r.breaks.size() && m_r.breaks[m_break] < m_pos)
            ++m_break;
        return m_break < m_r.breaks.size() && m_r.breaks[m_break] == m_pos;
    }
};

struct Font {
    QString name = QStringLiteral("Arial");
    // Clamped on read to 20..8180, in the same unit as this default.
    int size = 200;
    bool bold = false, italic = false, underline = false, strikeout = false;
    // An index that formatOf maps through color(); an index outside both palettes gives the
    // automatic color 0.
    int color = 0x7FFF;
};

// The raw fields of one XF record. They stay raw until readGlobals has seen every FONT, FORMAT and
// PALETTE record, since formatOf needs all of them.
struct XfRecord {
    int font = 0, format = 0, prot = 1, align = 0x20, rot = 0;
    quint32 border1 = 0, border2 = 0;
    int pattern = 0x20C0;
};

// One per BOUNDSHEET record, in file order. EXTERNSHEET entries, names' itab and WINDOW1's active
// tab count these positions, so entries that are no worksheet are kept as well.
struct BoundSheet {
    quint32 offset = 0;
    int type = 0;
    QString name;
    int sheetId = 0; // 0 when it is no worksheet
};

struct NameRecord {
    QString name; // empty for built-in names
    // The code of the first character of a built-in name's text; -1 for user names and for a
    // built-in name with no text.
    int builtin = -1;
    // 0 for a book-wide name, otherwise a 1-based position in the BOUNDSHEET list.
    int itab = 0;
    bool macro = false;
    QByteArray code;
    QByteArray arrayData; // what follows the tokens: the values of array constants, then texts
};

// Kept until all of a sheet's records are read, so readArrays can weigh its range against the
// number of FORMULA records.
struct ArrayRecord {
    Range range;
    QByteArray code, arrayData;
};

// A formula a FORMULA record points to by its anchor cell: shared and array formulas.
struct AnchorKey {
    // The 1-based row and column of the anchor cell.
    int row, col;
    // Compares row first, then column, the strict ordering std::map needs for its keys.
    bool operator<(const AnchorKey &o) const { return row != o.row ? row < o.row : col < o.col; }
};

// Each instance is used once. run fills m_tmp and m_settings from the globals, then from each
// worksheet, then from the extras, and moves them into the book only at the end.
class Reader {
public:
    Reader(const QByteArray &stream, QStringList *warnings) : m_records(stream), m_warnings(warnings)
    {
        // Starts from the built-in palette, so a PALETTE record with fewer entries replaces only
        // the ones it gives.
        std::copy(std::begin(kWorkbookPalette), std::end(kWorkbookPalette), m_palette);
    }

    void run(Workbook &book, const QByteArray &extras)
    {
        // The globals come first: sheets, cell formats and names are all built from what they
        // hold.
        readGlobals();
        m_tmp.formats.intern(CellFormat());
        // m_xfFormat[i] becomes the interned format of XF number i, which is how cell, ROW and
        // COLINFO records name their format.
        for (const XfRecord &x : m_xfs)
            m_xfFormat.push_back(m_tmp.formats.intern(formatOf(x)));
        // Only type 0 entries become sheets. The others keep sheetId 0, which the lookups and
        // readSheet treat as no sheet of ours.
        for (BoundSheet &b : m_bound) {
            if (b.type != 0)
                continue;
            const QString name = b.name;
            if (name.trimmed().isEmpty() || name.size() > kMaxSheetNameLength)
                damaged(QStringLiteral("bad sheet name \"%1\"").arg(name.left(40)));
            // A second sheet with a name already taken is damage, not a rename.
            if (m_tmp.sheetIndexOfName(name) >= 0)
                damaged(QStringLiteral("two sheets named \"%1\"").arg(name));
            if (m_tmp.sheets.size() >= size_t(kMaxSheets))
                damaged(QStringLiteral("more than %1 sheets").arg(kMaxSheets));
            b.sheetId = m_tmp.appendSheet(name).id;
        }
        if (m_tmp.sheets.empty())
            damaged(QStringLiteral("no worksheet in the file"));
        if (std::any_of(m_bound.begin(), m_bound.end(), [](const BoundSheet &b) { return b.type != 0; }))
            warn(QStringLiteral("chart and macro sheets left out"));
        // The context's lookups read m_bound's sheet ids, so they are set up only after every
        // worksheet exists.
        setupContext();
        // Names are read before any sheet's cells. Their formulas need only sheet ids and the name
        // table.
        readNames();
        for (const BoundSheet &b : m_bound)
            if (b.sheetId)
                readSheet(b);
        // Read after the sheets, since kept formulas attach only to cells the records have already
        // made.
        if (!extras.isEmpty())
            readExtras(extras);
        if (!m_missingFunctions.isEmpty())
            warn(QStringLiteral("Formulas using %1 were kept as they are, with the values the file holds: this "
                                "program cannot compute %2, so those values are not recalculated.")
                     .arg(m_missingFunctions.join(QLatin1String(", ")), m_missingFunctions.size() == 1
                                                                            ? QStringLiteral("this function")
                                                                            : QStringLiteral("these functions")));
        // WINDOW1's active tab counts every BOUNDSHEET entry. When it points at a chart or macro
        // sheet, or past the end, m_tmp.current is left as it is.
        if (m_activeBound >= 0 && m_activeBound < int(m_bound.size()) && m_bound[size_t(m_activeBound)].sheetId)
            m_tmp.current = m_tmp.sheetIndexOfId(m_bound[size_t(m_activeBound)].sheetId);
        // m_tmp is moved in only at this point, which is why a SheetError raised anywhere above
        // cannot alter book.
        book.load(std::move(m_tmp), m_settings);
    }

private:
    RecordStream m_records;
    QStringList *m_warnings;
    BookData m_tmp;
    BookSettings m_settings;
    quint32 m_palette[kPaletteSize];
    std::vector<Font> m_fonts;
    // FORMAT record codes by the number XF records give. numberFormatOf falls back to the built-in
    // code for that number.
    QHash<int, QString> m_formats;
    std::vector<XfRecord> m_xfs;
    std::vector<int> m_xfFormat;
    std::vector<BoundSheet> m_bound;
    // One per SUPBOOK record; EXTERNNAME records attach to the last one read.
    struct SupBook {
        bool self = false;
        QStringList externNames; // what calls by name name, 1-based in formulas
    };
    std::vector<SupBook> m_supBooks;
    // One EXTERNSHEET entry: a position among the SUPBOOKs and the first and last positions in
    // m_bound.
    struct Xti {
        int supBook, first, last;
    };
    std::vector<Xti> m_xti;
    // Every NAME record in file order, macros and built-ins included, since formulas refer to
    // names by their 1-based position.
    std::vector<NameRecord> m_names;
    QStringList m_sst;
    XlsFormulaContext m_ctx;
    // Function names as shown, each once, for the single warning at the end of run.
    QStringList m_missingFunctions;
    // A 0-based position in m_bound, taken from WINDOW1.
    int m_activeBound = 0;
    // Book-wide view and calculation settings are taken from the first sheet that holds them;
    // these flags record that they have been taken.
    bool m_windowRead = false, m_calcRead = false;
    bool m_hScroll = true, m_vScroll = true;

    void warn(const QString &w)
    {
        if (m_warnings)
            m_warnings->append(w);
    }

    // The globals and each sheet must start with a BOF of version 0x0600. Only the globals' BOF
    // has its type checked as well.
    static void checkBof(const Record &r, bool globals)
    {
        Fields f(r);
        if (r.id != RecBof)
            damaged(QStringLiteral("not a workbook stream"));
        const int version = f.u16();
        const int type = f.u16();
        if (version != 0x0600)
            damaged(QStringLiteral("written in an older version of the format"));
        if (globals && type != 0x0005)
            damaged(QStringLiteral("no workbook globals"));
    }

    // ---- globals ----
    void readGlobals()
    {
        // Reads records up to the globals' EOF; a stream that ends before it is damage.
        Record r;
        if (!m_records.next(&r))
            damaged(QStringLiteral("empty workbook stream"));
        checkBof(r, true);
        while (m_records.next(&r)) {
            Fields f(r);
            switch (r.id) {
            case RecEof:
                return;
            case RecFilePass:
                // damaged never returns, so this case does not fall through into the next.
                damaged(QStringLiteral("the file is protected by a password"));
            case RecProtect:
                m_tmp.structureProtected = f.u16() != 0;
                break;
            case RecPassword:
                m_tmp.passwordHash = f.u16();
                break;
            case RecWindow1:
                // Eight bytes are skipped; then come the flags (bits 0x08 and 0x10 for the scroll
                // bars) and the active tab. A later WINDOW1 replaces what an earlier one set.
                f.skip(8);
                {
                    const int flags = f.u16();
                    m_hScroll = flags & 0x08;
                    m_vScroll = flags & 0x10;
                }
                m_activeBound = f.u16();
                break;
            case RecFont: {
                Font font;
                // Field order: height, flags, color index, weight, 2 skipped bytes, underline, 3
                // skipped bytes, then the name with an 8-bit length. A weight of 600 or more
                // counts as bold.
                font.size = std::clamp(f.u16(), 20, 409 * 20);
                const int flags = f.u16();
                font.italic = flags & 0x02;
                font.strikeout = flags & 0x08;
                font.color = f.u16();
                font.bold = f.u16() >= 600;
                f.skip(2);
                font.underline = f.u8() != 0;
                f.skip(3);
                font.name = f.text(true);
                m_fonts.push_back(font);
                // Repeating the fourth font at index 4 keeps each later font at the number XF
                // records use: the fifth FONT record lands at index 5.
                if (m_fonts.size() == 4) // number 4 is never written
                    m_fonts.push_back(font);
                break;
            }
            case RecFormat: {
                const int index = f.u16();
                m_formats.insert(index, f.text().left(255));
                break;
            }
            case RecXf: {
                XfRecord x;
                x.font = f.u16();
                x.format = f.u16();
                x.prot = f.u16();
                x.align = f.u8();
                x.rot = f.u8();
                f.skip(2);
                x.border1 = f.u32();
                x.border2 = f.u32();
                x.pattern = f.u16();
                // The check comes before the push, so at most 0x10000 XFs are kept.
                if (m_xfs.size() >= 0x10000) // cells name their format in 16 bits
                    damaged(QStringLiteral("too many cell formats"));
                m_xfs.push_back(x);
                break;
            }
            case RecPalette: {
                // Entries beyond kPaletteSize are neither read nor skipped; the rest of the record
                // is ignored.
                const int n = std::min(f.u16(), kPaletteSize);
                for (int i = 0; i < n; ++i) {
                    const quint32 rgb = f.u32();
                    // Swaps the low and third bytes so file entries share kWorkbookPalette's byte
                    // order; color() feeds both through swapRgb alike. Example: 0x00332211 becomes
                    // 0x00112233.
                    m_palette[i] = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
                }
                break;
            }
            case RecBoundSheet: {
                BoundSheet b;
                b.offset = f.u32();
                f.skip(1);
                b.type = f.u8();
                b.name = f.text(true);
                // Positions in this list are read from 16-bit fields, so entries past 0x10000
                // could never be named.
                if (m_bound.size() >= 0x10000)
                    damaged(QStringLiteral("too many sheets"));
                m_bound.push_back(b);
                break;
            }
            case RecSupBook: {
                SupBook s;
                f.skip(2);
                // Only a SUPBOOK whose second field reads 0x0401 is marked self. The sheet lookups
                // accept entries of such a book alone.
                s.self = f.u16() == 0x0401;
                if (m_supBooks.size() >= 0x10000)
                    damaged(QStringLiteral("too many external books"));
                m_supBooks.push_back(s);
                break;
            }
            case RecExternName: {
                // Names of the last external book; only their text matters here.
                if (m_supBooks.empty())
                    break;
                f.skip(6);
                const int cch = f.u8();
                QStringList &names = m_supBooks.back().externNames;
                // Names past the 65536th are dropped without a warning instead of raising.
                if (names.size() < 0x10000)
                    names.append(f.chars(cch, f.u8()));
                break;
            }
            case RecExternSheet: {
                // Each entry is three 16-bit fields. A count larger than the record holds raises
                // through Fields on the first missing entry.
                const int n = f.u16();
                for (int i = 0; i < n; ++i) {
                    Xti x;
                    x.supBook = f.u16();
                    x.first = f.u16();
                    x.last = f.u16();
                    m_xti.push_back(x);
                }
                break;
            }
            case RecName:
                readNameRecord(f);
                break;
            case RecSst:
                readSst(f);
                break;
            default:
                break;
            }
        }
        damaged(QStringLiteral("workbook globals have no end"));
    }

    void readNameRecord(Fields &f)
    {
        // Checked before the record is parsed, so at most kMaxNames are ever kept.
        if (m_names.size() >= kMaxNames)
            throw SheetError::withText(
                ErrFileFormat,
                QStringLiteral("The file holds more than %1 names; an Excel 97 workbook numbers at most %1")
                    .arg(QLocale(QLocale::English).toString(qint64(kMaxNames))));
        NameRecord n;
        // Field order: flags, a skipped byte, text length, token length, 2 skipped bytes, itab, 4
        // skipped bytes, then the text behind its own flag byte, the tokens, and the bytes after
        // them.
        const int flags = f.u16();
        f.skip(1);
        const int cch = f.u8();
        const int cce = f.u16();
        f.skip(2);
        n.itab = f.u16();
        f.skip(4);
        // Any of the flag bits 0x02, 0x04 or 0x08 marks a macro name. Such names keep their
        // position for numbering but are never turned into defined names.
        n.macro = flags & 0x0E;
        const QString text = f.chars(cch, f.u8());
        if (flags & 0x20)
            n.builtin = text.isEmpty() ? -1 : text.at(0).unicode();
        else
            n.name = text;
        n.code = f.bytes(cce);
        // Everything after the tokens is kept, even when empty, for decodeXlsFormula's array
        // constants.
        n.arrayData = f.bytes(f.left());
        m_names.push_back(n);
    }

    void readSst(Fields &f)
    {
        // The total count is skipped; only the count of unique texts is used.
        f.skip(4);
        const quint32 unique = f.u32();
        // Stops early when the record runs out. A count larger than the texts present leaves m_sst
        // short, and a LABELSST naming a missing text then raises.
        for (quint32 i = 0; i < unique && f.left() > 0; ++i)
            m_sst.append(f.text());
    }

    QString numberFormatOf(int index) const
    {
        // A FORMAT record's code wins over the built-in one. A number with neither becomes
        // General.
        const QString builtin = numfmt::builtinFormatCode(index);
        return m_formats.value(index, builtin.isEmpty() ? QStringLiteral("General") : builtin);
    }

    quint32 color(int icv, quint32 automatic) const
    {
        // Indexes from kFirstPaletteIndex up read the file's palette, so kFirstPaletteIndex + 2
        // gives m_palette[2]. Lower non-negative indexes read the fixed table, and anything else
        // gives the automatic color.
        if (icv >= kFirstPaletteIndex && icv < kFirstPaletteIndex + kPaletteSize)
            return swapRgb(m_palette[icv - kFirstPaletteIndex]);
        if (icv >= 0 && icv < kFirstPaletteIndex)
            return swapRgb(kWorkbookPalette[icv]);
        return automatic;
    }

    CellFormat formatOf(const XfRecord &x) const
    {
        CellFormat f;
        const size_t fi = size_t(x.font);
        // An XF naming a font that was never read keeps CellFormat's own font fields.
        if (fi < m_fonts.size()) {
            const Font &font = m_fonts[fi];
            f.fontName = font.name;
            f.fontSize = font.size;
            f.fontBold = font.bold;
            f.fontItalic = font.italic;
            f.fontUnderline = font.underline;
            f.fontStrikeout = font.strikeout;
            f.fontColor = color(font.color, 0);
        }
        f.numberFormat = numberFormatOf(x.format);
        f.protectionLocked = x.prot & 1;
        f.protectionHidden = x.prot & 2;
        // The low 3 bits, capped below AlignCenterAcross, then shifted up by one. Vertical
        // alignment uses bits 4 to 6, capped at 2, then +1, so the default 0x20 gives horizontal 1
        // and vertical 3.
        f.alignHorizontal = std::min(x.align & 7, AlignCenterAcross - 1) + 1;
        f.wordWrap = x.align & 0x08;
        f.alignVertical = std::min((x.align >> 4) & 7, 2) + 1;
        // 0..90 are kept; 91..180 become 90 minus the value, so 135 gives -45. 255 is kept, and
        // any other value leaves the orientation at its default.
        if (x.rot <= 90)
            f.orientation = x.rot;
        else if (x.rot <= 180)
            f.orientation = 90 - x.rot;
        else if (x.rot == 255)
            f.orientation = 255;
        // Four border styles of 4 bits each, capped at 13. The colors are 7-bit indexes at bits 16
        // and 23 of border1 and at bits 0 and 7 of border2.
        f.border[BorderLeft] = std::min(int(x.border1 & 0xF), 13);
        f.border[BorderRight] = std::min(int((x.border1 >> 4) & 0xF), 13);
        f.border[BorderTop] = std::min(int((x.border1 >> 8) & 0xF), 13);
        f.border[BorderBottom] = std::min(int((x.border1 >> 12) & 0xF), 13);
        f.borderColor[BorderLeft] = color(int((x.border1 >> 16) & 0x7F), 0);
        f.borderColor[BorderRight] = color(int((x.border1 >> 23) & 0x7F), 0);
        f.borderColor[BorderTop] = color(int(x.border2 & 0x7F), 0);
        f.borderColor[BorderBottom] = color(int((x.border2 >> 7) & 0x7F), 0);
        // Bits 26 to 31 of border2, capped at 18.
        f.pattern = std::min(int((x.border2 >> 26) & 0x3F), 18);
        // With no pattern, an automatic foreground becomes white, not black, so the cell's fill
        // stays white.
        f.patternFG = color(x.pattern & 0x7F, f.pattern == PatternNone ? 0xFFFFFF : 0);
        f.patternBG = color((x.pattern >> 7) & 0x7F, 0xFFFFFF);
        return f;
    }

    // An XF number outside the table gives format 0, not a raise.
    int formatOfXf(int xf) const { return xf >= 0 && xf < int(m_xfFormat.size()) ? m_xfFormat[size_t(xf)] : 0; }

    // ---- names ----
    void setupContext()
    {
        // Only an entry of the self book naming exactly one sheet counts. first is a position in
        // m_bound, and a chart sheet there yields its sheetId of 0.
        m_ctx.sheetIdOfXti = [this](int xti) {
            if (xti < 0 || xti >= int(m_xti.size()))
                return 0;
            const Xti &x = m_xti[size_t(xti)];
            const bool self =
                x.supBook >= 0 && x.supBook < int(m_supBooks.size()) && m_supBooks[size_t(x.supBook)].self;
            if (!self || x.first != x.last || x.first < 0 || x.first >= int(m_bound.size()))
                return 0;
            return m_bound[size_t(x.first)].sheetId;
        };
        // Unlike sheetIdOfXti, this accepts a span, and first may equal last. Both ends must be
        // worksheets of ours, or the result is false even though *first and *last were already
        // written.
        m_ctx.sheetSpanOfXti = [this](int xti, int *first, int *last) {
            if (xti < 0 || xti >= int(m_xti.size()))
                return false;
            const Xti &x = m_xti[size_t(xti)];
            const bool self =
                x.supBook >= 0 && x.supBook < int(m_supBooks.size()) && m_supBooks[size_t(x.supBook)].self;
            if (!self || x.first < 0 || x.last < 0 || x.first >= int(m_bound.size()) || x.last >= int(m_bound.size()))
                return false;
            *first = m_bound[size_t(x.first)].sheetId;
            *last = m_bound[size_t(x.last)].sheetId;
            return *first > 0 && *last > 0;
        };
        // index is 1-based; QStringList::value gives an empty string for 0 or for any index past
        // the end.
        m_ctx.externNameAt = [this](int xti, int index) {
            if (xti < 0 || xti >= int(m_xti.size()))
                return QString();
            const int book = m_xti[size_t(xti)].supBook;
            if (book < 0 || book >= int(m_supBooks.size()))
                return QString();
            return m_supBooks[size_t(book)].externNames.value(index - 1);
        };
        // *sheetId is reset first, so a caller always gets 0 for a bad index or a macro name.
        m_ctx.nameAt = [this](int index, int *sheetId) {
            *sheetId = 0;
            if (index < 1 || index > int(m_names.size()))
                return QString();
            const NameRecord &n = m_names[size_t(index - 1)];
            if (!n.macro)
                *sheetId = nameSheetId(n);
            return n.name;
        };
    }

    // The worksheet a name belongs to: 0 for the book's, -1 for a sheet that is no worksheet of ours.
    int nameSheetId(const NameRecord &n) const
    {
        if (n.itab == 0)
            return 0;
        const int bi = n.itab - 1;
        return bi < int(m_bound.size()) && m_bound[size_t(bi)].sheetId ? m_bound[size_t(bi)].sheetId : -1;
    }

    void readNames()
    {
        const SheetNames names = m_tmp.sheetNames();
        for (const NameRecord &n : m_names) {
            // Macro names and names with no tokens are passed over; their positions still count
            // for nameAt.
            if (n.macro || n.code.isEmpty())
                continue;
            const int sheetId = nameSheetId(n);
            // A name whose sheet is no worksheet of ours is read with book scope; it is dropped
            // just below anyway.
            m_ctx.scopeSheetId = std::max(sheetId, 0);
            QString why;
            // Decoded before its kind is checked, so a failed decode can report why for print
            // areas and user names alike.
            const FormulaPtr f = decodeXlsFormula(n.code, m_ctx, 1, 1, &why, n.arrayData);
            if (n.builtin == kBuiltinPrintArea) {
                const int bi = n.itab - 1;
                // A print area of a chart or macro sheet, or one with no sheet, is dropped without
                // a warning.
                if (bi < 0 || bi >= int(m_bound.size()) || !m_bound[size_t(bi)].sheetId)
                    continue;
                const int id = m_bound[size_t(bi)].sheetId;
                if (!f) {
                    warn(QStringLiteral("print area left out: %1").arg(why));
                    continue;
                }
                // The print area names its own sheet's cells without the sheet.
                Formula local = *f;
                // Only references to the print area's own sheet lose their sheet; references to
                // other sheets keep theirs.
                for (Token &t : local.code)
                    if ((t.kind == Token::Ref || t.kind == Token::Area) && t.sheet == id) {
                        t.sheet = 0;
                        t.flags &= ~Token::SheetGiven;
                    }
                m_tmp.sheets[size_t(m_tmp.sheetIndexOfId(id))].printArea = printFormula(local, names);
                continue;
            }
            // Other built-in names are left out without a warning.
            if (n.builtin >= 0)
                continue;
            // A name that fails validation, belongs to a sheet not read, or repeats a name already
            // set for that scope is dropped; the first one read wins.
            if (!DefinedNames::isValidName(n.name) || sheetId < 0 || m_tmp.names.findExact(n.name, sheetId)) {
                warn(QStringLiteral("name \"%1\" left out").arg(n.name.left(40)));
                continue;
            }
            if (!f) {
                warn(QStringLiteral("name %1 left out: %2").arg(n.name, why));
                continue;
            }
            m_tmp.names.set(n.name, f, sheetId);
        }
        // Reset so the last name's scope does not carry over; readArrays and setFormula set their
        // own.
        m_ctx.scopeSheetId = 0;
    }

    // ---- sheets ----

    void readSheet(const BoundSheet &b)
    {
        // BOUNDSHEET offsets count from the start of the stream; the cursor returns there whatever
        // order the sheets have.
        m_records.seek(qsizetype(b.offset));
        Record r;
        if (!m_records.next(&r))
            damaged(QStringLiteral("sheet \"%1\" is missing").arg(b.name));
        checkBof(r, false);
        const int si = m_tmp.sheetIndexOfId(b.sheetId);
        SheetData &sd = m_tmp.sheets[size_t(si)];
        // Cleared so that only this sheet's SELECTION records fill it; the fallback at the end
        // covers a sheet with none.
        sd.selection.clear();
        // Shared and array formulas by anchor: their tokens and the bytes after them.
        std::map<AnchorKey, std::pair<QByteArray, QByteArray>> anchored;
        // Filled when a FORMULA record points to an anchor whose SHRFMLA or ARRAY record has not
        // come yet; emptied as those records arrive.
        std::map<AnchorKey, std::vector<std::pair<int, int>>> pending; // cells waiting for their anchor's formula
        Cell *lastFormula = nullptr;
        std::vector<ArrayRecord> arrays;
        qint64 formulaRecords = 0;
        bool windowRead = false;
        bool frozen = false;
        m_fileRows = 0;
        ObjHead lastObj;
        std::map<int, QString> noteTexts; // comment texts by object number
        std::vector<PendingNote> notes;
        // Records inside a nested BOF..EOF pair are skipped whole; only the EOF at depth 0 ends
        // the sheet.
        int depth = 0; // embedded chart streams nest their own BOF and EOF
        while (m_records.next(&r)) {
            if (r.id == RecBof) {
                ++depth;
                continue;
            }
            if (r.id == RecEof) {
                if (depth-- == 0)
                    break;
                continue;
            }
            if (depth > 0)
                continue;
            Fields f(r);
            // A STRING belongs only to the FORMULA directly before it. Any other record forgets
            // the last formula cell; FORMULA sets it again in its own case.
            if (r.id != RecString)
                lastFormula = r.id == RecFormula ? lastFormula : nullptr;
            switch (r.id) {
            case RecNumber: {
                const auto [row, col, xf] = cellHead(f);
                // A NaN or infinite number raises through finite instead of entering the sheet.
                put(sd, row, col, xf, Value::fromNumber(finite(f.f64())));
                break;
            }
            case RecRk: {
                const auto [row, col, xf] = cellHead(f);
                put(sd, row, col, xf, Value::fromNumber(rk(f.u32())));
                break;
            }
            case RecMulRk:
            case RecMulBlank: {
                const int row = f.u16() + 1;
                int col = f.u16() + 1;
                const int each = r.id == RecMulRk ? 6 : 2;
                // The record ends with a 2-byte last-column field that is not read. Example: three
                // RK cells leave 3 * 6 + 2 = 20 bytes after row and column, so n = 3.
                const qsizetype n = (f.left() - 2) / each;
                for (qsizetype i = 0; i < n; ++i, ++col) {
                    const int xf = f.u16();
                    put(sd, row, col, xf, r.id == RecMulRk ? Value::fromNumber(rk(f.u32())) : Value());
                }
                break;
            }
            case RecBlank: {
                const auto [row, col, xf] = cellHead(f);
                put(sd, row, col, xf, Value());
                break;
            }
            case RecLabelSst: {
                const auto [row, col, xf] = cellHead(f);
                const quint32 index = f.u32();
                // The index is checked against what readSst actually kept, not against the count
                // the SST claimed.
                if (index >= quint32(m_sst.size()))
                    damaged(QStringLiteral("text number %1 is not in the string table").arg(index));
                put(sd, row, col, xf, Value::fromText(m_sst.at(qsizetype(index))));
                break;
            }
            case RecLabel:
            case RecRString: {
                const auto [row, col, xf] = cellHead(f);
                // An RSTRING's formatting runs after the text are never read.
                put(sd, row, col, xf, Value::fromText(f.text()));
                break;
            }
            case RecBoolErr: {
                const auto [row, col, xf] = cellHead(f);
                // The value byte comes first, then the flag telling an error code from a boolean.
                const int v = f.u8();
                const bool isError = f.u8();
                put(sd, row, col, xf, isError ? errorValue(v) : Value::fromBool(v != 0));
                break;
            }
            case RecFormula: {
                const auto [row, col, xf] = cellHead(f);
                // The 8-byte cached result, then 6 skipped bytes, then the token length and
                // tokens; whatever follows is array data.
                const Value cached = formulaResult(f.bytes(8));
                f.skip(6);
                const QByteArray code = f.bytes(f.u16());
                const QByteArray arrayData = f.bytes(f.left());
                // The cell gets the cached value first, so setFormula only adds the formula to it.
                // A blank beyond the sheet gives null and nothing more is done.
                Cell *cell = put(sd, row, col, xf, cached);
                if (!cell)
                    break;
                ++formulaRecords;
                lastFormula = cell;
                // A 5-byte code whose first byte is 0x01 names no formula of its own. It carries
                // the 0-based row and column of the anchor whose SHRFMLA or ARRAY record holds it.
                if (code.size() == 5 && code[0] == 0x01) {
                    const AnchorKey key{qFromLittleEndian<quint16>(code.constData() + 1) + 1,
                                        qFromLittleEndian<quint16>(code.constData() + 3) + 1};
                    auto it = anchored.find(key);
                    if (it != anchored.end())
                        setFormula(sd, *cell, row, col, it->second.first, it->second.second);
                    else
                        pending[key].emplace_back(row, col);
                } else {
                    setFormula(sd, *cell, row, col, code, arrayData);
                }
                break;
            }
            case RecString:
                // formulaResult gives Text only as a placeholder for a text result; this record
                // holds the actual text. A STRING after any other result is ignored.
                if (lastFormula && lastFormula->value.type == Value::Text)
                    lastFormula->value = Value::fromText(f.text());
                lastFormula = nullptr;
                break;
            case RecSharedFormula:
            case RecArray: {
                const int row1 = f.u16() + 1, row2 = f.u16() + 1;
                const int col1 = f.u8() + 1, col2 = f.u8() + 1;
                const AnchorKey anchor{row1, col1};
                // ARRAY has 6 bytes before its token length, SHRFMLA 2. A later record at the same
                // anchor replaces the earlier bytes.
                f.skip(r.id == RecArray ? 6 : 2);
                auto &stored = anchored[anchor];
                stored.first = f.bytes(f.u16());
                stored.second = f.bytes(f.left());
                if (r.id == RecArray)
                    arrays.push_back(ArrayRecord{Range{row1, col1, row2, col2}, stored.first, stored.second});
                const QByteArray &code = stored.first;
                // Cells that named this anchor before it arrived get the formula now, each decoded
                // relative to its own row and column.
                if (auto it = pending.find(anchor); it != pending.end()) {
                    for (const auto &[row, col] : it->second)
                        if (Cell *cell = sd.cell(row, col))
                            setFormula(sd, *cell, row, col, code, stored.second);
                    pending.erase(it);
                }
                break;
            }
            case RecRow: {
                const int row = f.u16() + 1;
                f.skip(4);
                const int height = f.u16();
                f.skip(4);
                const int flags = f.u16();
                // Only the low 12 bits are the XF number; the rest of the field is ignored.
                const int xf = f.u16() & 0x0FFF;
                if (row > kMaxRows)
                    break;
                if (flags & 0x20)
                    sd.hiddenRows.insert(row);
                // A custom height is kept only when flag 0x40 is set and the height's top bit is
                // clear, capped at 8192.
                if ((flags & 0x40) && !(height & 0x8000))
                    sd.rowHeights[row] = std::min(height & 0x7FFF, 8192);
                if (flags & 0x80)
                    sd.rowFormats[row] = formatOfXf(xf);
                break;
            }
            case RecColInfo: {
                const int first = f.u16() + 1;
                // Only the last column is clamped; a first column past kMaxCols leaves the loop
                // empty.
                const int last = std::min(f.u16() + 1, kMaxCols);
                const int width = f.u16();
                const int xf = f.u16();
                const int flags = f.u16();
                for (int c = first; c <= last; ++c) {
                    sd.colWidths[c] = width;
                    // An XF equal to kFirstCellXf gives the column no format of its own.
                    if (xf != kFirstCellXf)
                        sd.colFormats[c] = formatOfXf(xf);
                    if (flags & 1)
                        sd.hiddenCols.insert(c);
                }
                break;
            }
            case RecMergedCells: {
                const int n = f.u16();
                for (int i = 0; i < n; ++i) {
                    const Range m = f.range(false);
                    // Too many merges is damage. A range that is inverted, beyond the sheet or
                    // overlapping one already kept is dropped.
                    if (sd.merges.size() >= kMaxMerges)
                        damaged(QStringLiteral("too many merged ranges"));
                    if (m.row1 <= m.row2 && m.col1 <= m.col2 && m.row2 <= kMaxRows && m.col2 <= kMaxCols &&
                        !sd.hasMergeIn(m))
                        sd.merges.push_back(m);
                }
                break;
            }
            case RecHorizontalBreaks:
            case RecVerticalBreaks: {
                const int n = f.u16();
                const int limit = r.id == RecHorizontalBreaks ? kMaxRows : kMaxCols;
                for (int i = 0; i < n; ++i) {
                    // Each entry is a 16-bit position followed by 4 skipped bytes; positions
                    // beyond the sheet are dropped.
                    const int at = f.u16() + 1;
                    f.skip(4);
                    if (at <= limit)
                        (r.id == RecHorizontalBreaks ? sd.rowBreaks : sd.colBreaks).insert(at);
                }
                break;
            }
            case RecHeader:
            case RecFooter:
                // An empty record leaves the header or footer as it was.
                if (f.left() > 0)
                    (r.id == RecHeader ? sd.printHeader : sd.printFooter) = f.text();
                break;
            case RecHCenter:
                sd.pageSetup.centerHorizontally = f.u16();
                break;
            case RecVCenter:
                sd.pageSetup.centerVertically = f.u16();
                break;
            case RecLeftMargin:
            case RecRightMargin:
            case RecTopMargin:
            case RecBottomMargin: {
                const double m = f.f64();
                // Written as a negated test so a NaN margin, which fails both comparisons, is
                // dropped too.
                if (!(m >= 0 && m <= 100))
                    break;
                double &to = r.id == RecLeftMargin    ? sd.pageSetup.marginLeft
                             : r.id == RecRightMargin ? sd.pageSetup.marginRight
                             : r.id == RecTopMargin   ? sd.pageSetup.marginTop
                                                      : sd.pageSetup.marginBottom;
                to = m;
                break;
            }
            case RecSetup: {
                f.skip(2);
                const int scale = f.u16();
                f.skip(2);
                const int wide = f.u16(), tall = f.u16();
                const int flags = f.u16();
                if (flags & 0x04) // the printer settings are not given
                    break;
                // A scale outside 10..400 leaves the current one; the fit counts are capped at
                // 32767.
                if (scale >= 10 && scale <= 400)
                    sd.pageSetup.scale = scale;
                sd.pageSetup.fitPagesWide = std::min(wide, 32767);
                sd.pageSetup.fitPagesTall = std::min(tall, 32767);
                // Landscape when flag 0x02 is clear.
                sd.pageSetup.landscape = !(flags & 0x02);
                break;
            }
            case RecWsBool:
                sd.pageSetup.fitToPage = f.u16() & 0x0100;
                break;
            case RecPrintHeaders:
                sd.pageSetup.printRowColHeadings = f.u16();
                break;
            case RecPrintGridLines:
                sd.printGridLines = f.u16();
                break;
            case RecProtect:
                sd.protectionOn = f.u16() != 0;
                break;
            case RecPassword:
                sd.passwordHash = f.u16();
                break;
            case RecDimensions:
                f.skip(4);
                // Skips the first-row field; the larger of this and earlier values is kept only
                // for put's error message.
                m_fileRows = std::max<quint32>(m_fileRows, f.u32());
                break;
            case RecObj:
                readObj(f, &lastObj);
                break;
            case RecTxo:
                // TXO belongs to the OBJ just before it. lastObj is reset afterwards, so a second
                // TXO without its own OBJ is ignored.
                if (lastObj.id >= 0 && lastObj.comment && noteTexts.size() < kMaxNotes)
                    noteTexts[lastObj.id] = readTxo(f);
                lastObj = ObjHead();
                break;
            case RecNote: {
                const int row = f.u16() + 1, col = f.u16() + 1;
                const int flags = f.u16();
                const int id = f.u16();
                // Row, column, flags, object number, then the author, read only when at least 3
                // bytes remain. The text is joined by object number after the loop, since NOTE
                // records can come after the TXO.
                PendingNote n{row, col, id, (flags & 0x02) != 0, f.left() >= 3 ? f.text() : QString()};
                if (row <= kMaxRows && col <= kMaxCols && notes.size() < kMaxNotes)
                    notes.push_back(n);
                break;
            }
            case RecPane: {
                SheetPanes &p = sd.panes;
                p.x = f.u16();
                p.y = f.u16();
                p.topRow = std::clamp(f.u16() + 1, 1, kMaxRows);
                p.leftCol = std::clamp(f.u16() + 1, 1, kMaxCols);
                p.activePane = std::clamp(f.u8(), 0, 3);
                // Uses the frozen flag of this sheet's WINDOW2, read before the PANE; a frozen
                // split beyond the sheet resets the panes.
                p.frozen = frozen;
                if (p.frozen && (p.x >= kMaxCols || p.y >= kMaxRows))
                    p = SheetPanes();
                break;
            }
            case RecCalcMode:
            case RecCalcCount:
            case RecIteration:
            case RecDelta:
                // Read from the first sheet until its DELTA is seen; later sheets' copies are
                // ignored.
                if (!m_calcRead)
                    readCalc(r.id, f);
                break;
            case RecWindow2: {
                const int flags = f.u16();
                frozen = flags & 0x08;
                sd.topRow = std::clamp(f.u16() + 1, 1, kMaxRows);
                sd.leftCol = std::clamp(f.u16() + 1, 1, kMaxCols);
                sd.selected = flags & 0x200;
                // Book-wide view settings come from the first WINDOW2 of the whole book. The local
                // flag lets only that sheet's SCL set the view scale.
                windowRead = !m_windowRead;
                if (windowRead) {
                    ViewSettings &v = m_settings.view;
                    v.showFormulas = flags & 0x01;
                    v.showGridLines = flags & 0x02;
                    v.showRowHeading = v.showColHeading = flags & 0x04;
                    v.showHScrollBar = m_hScroll ? ShowAutomatic : ShowOff;
                    v.showVScrollBar = m_vScroll ? ShowAutomatic : ShowOff;
                    m_windowRead = true;
                }
                break;
            }
            case RecScl: {
                const int num = f.u16(), den = f.u16();
                // num/den as a percentage in integer arithmetic: 3/4 gives 75, and the result is
                // clamped to 10..400.
                if (windowRead && den > 0)
                    m_settings.view.viewScale = std::clamp(num * 100 / den, 10, 400);
                break;
            }
            case RecSelection: {
                // Skips the pane byte; then come the active cell, 2 skipped bytes, and the ranges
                // with byte columns.
                f.skip(1);
                const int row = f.u16() + 1, col = f.u16() + 1;
                f.skip(2);
                const int n = f.u16();
                std::vector<Range> sel;
                for (int i = 0; i < n; ++i) {
                    const Range s = f.range(true);
                    if (s.row1 <= s.row2 && s.col1 <= s.col2 && s.row2 <= kMaxRows)
                        sel.push_back(s);
                }
                // An active cell beyond the sheet discards the whole record, valid ranges
                // included.
                if (row <= kMaxRows && col <= kMaxCols) {
                    sd.activeRow = row;
                    sd.activeCol = col;
                    sd.selection = sel;
                }
                break;
            }
            default:
                break;
            }
        }
        // Cells whose anchor record never arrived keep their cached value without a formula.
        for (const auto &[anchor, cells] : pending)
            for (const auto &[row, col] : cells)
                if (Cell *cell = sd.cell(row, col))
                    unsupported(sd, *cell, row, col, QStringLiteral("its shared formula is missing"));
        readArrays(sd, arrays, formulaRecords);
        int notesLost = 0;
        // Notes whose TXO never came, or whose text was dropped at the kMaxNotes cap, are counted
        // as lost.
        for (const PendingNote &n : notes) {
            const auto it = noteTexts.find(n.id);
            if (it == noteTexts.end()) {
                ++notesLost;
                continue;
            }
            sd.notes[{n.row, n.col}] = CellNote{it->second, n.author, n.shown};
        }
        if (notesLost)
            warn(QStringLiteral("%1: %2 comment(s) without their text were left out").arg(sd.name).arg(notesLost));
        // A sheet with no selection gets its active cell as the selection.
        if (sd.selection.empty())
            sd.selection.push_back(Range{sd.activeRow, sd.activeCol, sd.activeRow, sd.activeCol});
    }

    void readCalc(int id, Fields &f)
    {
        switch (id) {
        case RecCalcMode:
            // Read as signed so that any nonzero value, 0xFFFF included, means automatic.
            m_settings.autoRecalc = qint16(f.u16()) != 0;
            break;
        case RecCalcCount:
            m_settings.iterationMax = std::clamp(f.u16(), 1, 32767);
            break;
        case RecIteration:
            m_settings.iteration = f.u16();
            break;
        case RecDelta: {
            const double d = f.f64();
            if (std::isfinite(d) && d >= 0)
                m_settings.iterationMaxChange = d;
            // DELTA ends the group; the CALCMODE, CALCCOUNT and ITERATION records after it in
            // later sheets are then skipped.
            m_calcRead = true; // the last of the four
            break;
        }
        }
    }

    struct Head {
        int row, col, xf;
    };

    // The object the records that follow it belong to.
    struct ObjHead {
        int id = -1;
        bool comment = false;
    };
    struct PendingNote {
        int row, col, id;
        bool shown;
        QString author;
    };
    // Reset by readSheet for each sheet; put reads it when a row is out of range.
    quint32 m_fileRows = 0; // of the sheet being read, as its dimensions give them

    // The object is reset first, so a TXO after an OBJ this cannot read finds no comment.
    static void readObj(Fields &f, ObjHead *obj)
    {
        *obj = ObjHead();
        // The first part of every object is its common part: kind and number.
        if (f.left() < 10 || f.u16() != kFtCmo)
            return;
        f.skip(2);
        const int kind = f.u16();
        obj->id = f.u16();
        obj->comment = kind == kObjComment;
    }

    // A text box's text: a head, then the characters in the continuations behind it.
    static QString readTxo(Fields &f)
    {
        // The characters are not in the TXO record itself; they begin at its first continuation,
        // behind a flag byte, and may run over further breaks.
        f.skip(10);
        const int cch = f.u16();
        if (cch == 0 || !f.skipToContinuation() || f.left() < 1)
            return QString();
        const int flags = f.u8();
        return f.chars(cch, flags);
    }
    static Head cellHead(Fields &f)
    {
        // Row, column and XF, with row and column made 1-based.
        const int row = f.u16() + 1;
        const int col = f.u16() + 1;
        return Head{row, col, f.u16()};
    }

    static double finite(double v)
    {
        if (!std::isfinite(v))
            damaged(QStringLiteral("a number is not finite"));
        return v;
    }

    // With bit 1 set the upper 30 bits are a signed integer; otherwise they are the top 32 bits of
    // a double whose low bits are zero. Bit 0 divides by 100: 502 gives 125, 503 gives 1.25.
    static double rk(quint32 v)
    {
        double d;
        if (v & 0x02) {
            d = double(qint32(v) >> 2);
        } else {
            const quint64 bits = quint64(v & 0xFFFFFFFC) << 32;
            std::memcpy(&d, &bits, 8);
        }
        return finite((v & 0x01) ? d / 100 : d);
    }

    static Value errorValue(int code)
    {
        // An error code the library does not know becomes #VALUE!.
        const ErrorCode e = errorCodeFromXls(quint8(code));
        return Value::fromError(e == ErrorCode::None ? ErrorCode::Value : e);
    }

    static Value formulaResult(const QByteArray &b)
    {
        // 0xFFFF in the last two bytes marks a result that is no number; byte 0 gives its kind and
        // byte 2 its value.
        if (quint8(b[6]) == 0xFF && quint8(b[7]) == 0xFF) {
            switch (quint8(b[0])) {
            case 0:
                return Value::fromText(QString());
            case 1:
                return Value::fromBool(b[2] != 0);
            case 2:
                return errorValue(quint8(b[2]));
            default:
                // Unknown kinds read as empty text, which a following STRING record would then
                // fill.
                return Value::fromText(QString());
            }
        }
        const double d = qFromLittleEndian<double>(b.constData());
        // A cached NaN or infinity shows as #NUM! instead of raising.
        return std::isfinite(d) ? Value::fromNumber(d) : Value::fromError(ErrorCode::Num);
    }

    // Puts a cell; a blank cell beyond the rows a sheet holds here is dropped, content there
    // makes the file unreadable rather than silently lost.
    Cell *put(SheetData &sd, int row, int col, int xf, const Value &v)
    {
        if (row > kMaxRows || col > kMaxCols) {
            if (v.isEmpty())
                return nullptr;
            const QLocale c(QLocale::English);
            if (row > kMaxRows) {
                // Reports the larger of this row and the DIMENSIONS row count, so the message
                // gives the sheet's full height.
                const qint64 rows = std::max<qint64>(row, qint64(m_fileRows));
                throw SheetError::withText(ErrFileFormat,
                                           QStringLiteral("Sheet \"%1\" has %2 rows; a worksheet here holds %3")
                                               .arg(sd.name, c.toString(rows), c.toString(kMaxRows)));
            }
            throw SheetError::withText(ErrFileFormat,
                                       QStringLiteral("Sheet \"%1\" has %2 columns; a worksheet here holds %3")
                                           .arg(sd.name, c.toString(col), c.toString(kMaxCols)));
        }
        const int format = formatOfXf(xf);
        Cell &cell = sd.ensure(row, col);
        cell.assign(v, nullptr);
        // A format equal to what the cell inherits from its row or column at this point is stored
        // as -1, so the cell follows that format instead.
        cell.format = format == CellFormats::inheritedIndex(sd, row, col) ? -1 : format;
        return &cell;
    }

    // Each ARRAY record becomes one array formula over its range, in place of the copies of its
    // formula its cells were given; the range's values are computed afresh. A record whose
    // formula cannot be read, or calls a function we lack, leaves its cells as they are. A range
    // larger than the sheet's formula records is damage, not an array.
    void readArrays(SheetData &sd, const std::vector<ArrayRecord> &arrays, qint64 formulaRecords)
    {
        for (const ArrayRecord &a : arrays) {
            const Range &g = a.range;
            // A range with more cells than the sheet has FORMULA records is skipped; each cell of
            // a real array has a FORMULA of its own.
            if (g.row1 > g.row2 || g.col1 > g.col2 || g.row2 > kMaxRows || g.col2 > kMaxCols ||
                qint64(g.rows()) * g.cols() > formulaRecords)
                continue;
            QString why;
            m_ctx.scopeSheetId = sd.id;
            // Decoded relative to the range's top-left cell.
            const FormulaPtr f = decodeXlsFormula(a.code, m_ctx, g.row1, g.col1, &why, a.arrayData);
            // Formulas using functions the library lacks stay as the per-cell copies setFormula
            // made, with their stored values.
            if (!f || keepsStoredValue(*f))
                continue;
            sd.setArrayFormula(g, f);
        }
    }

    void setFormula(const SheetData &sd, Cell &cell, int row, int col, const QByteArray &code,
                    const QByteArray &arrayData)
    {
        QString why;
        m_ctx.scopeSheetId = sd.id;
        const FormulaPtr f = decodeXlsFormula(code, m_ctx, row, col, &why, arrayData);
        if (!f) {
            unsupported(sd, cell, row, col, why);
            return;
        }
        // Keeps the cached value; only the formula is added.
        cell.assign(cell.value, f);
        noteMissingFunctions(*f);
    }

    // What this program keeps beside the records: drawing objects and charts, and formulas the
    // records hold another way or as values only. A damaged part is passed over with a warning:
    // the records alone make a whole book.
    void readExtras(QByteArray data)
    {
        // Everything from the first NUL byte on is cut off before parsing.
        const qsizetype end = data.indexOf('\0');
        if (end >= 0)
            data.truncate(end);
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
        if (!doc.isObject()) {
            warn(QStringLiteral("drawing objects and kept formulas could not be read: %1").arg(error.errorString()));
            return;
        }
        const SheetNames names = m_tmp.sheetNames();
        for (const QJsonValue &sv : doc.object().value(QLatin1String("sheets")).toArray()) {
            const QJsonObject so = sv.toObject();
            // Sheets are named by their 0-based position among the worksheets read.
            const int si = so.value(QLatin1String("sheet")).toInt(-1);
            if (si < 0 || si >= int(m_tmp.sheets.size()))
                continue;
            SheetData &sd = m_tmp.sheets[size_t(si)];
            std::vector<DrawingObject> objects;
            try {
                for (const QJsonValue &ov : so.value(QLatin1String("objects")).toArray()) {
                    if (!ov.isObject() || objects.size() >= kMaxObjects)
                        throw SheetError(ErrFileFormat, QStringLiteral("bad object"));
                    objects.push_back(drawingObjectFromJson(ov.toObject(), names));
                }
            } catch (const SheetError &e) {
                warn(QStringLiteral("%1: drawing objects could not be read: %2").arg(sd.name, e.text()));
                objects.clear();
            }
            for (DrawingObject &d : objects) {
                // Ids are handed out from the book's counter in read order, whatever ids the JSON
                // might carry.
                d.id = m_tmp.nextObjectId++;
                sd.objects.push_back(std::move(d));
            }
            for (const QJsonValue &fv : so.value(QLatin1String("formulas")).toArray()) {
                const QJsonArray a = fv.toArray();
                // Each entry is [row, col, formula text]. The cell must already exist from the
                // records, or the formula is dropped with a warning.
                const int row = a.at(0).toInt(0), col = a.at(1).toInt(0);
                const FormulaPtr f = parseFormula(a.at(2).toString(), names);
                Cell *cell = row >= 1 && row <= kMaxRows && col >= 1 && col <= kMaxCols ? sd.cell(row, col) : nullptr;
                if (!f || !cell) {
                    warn(QStringLiteral("%1: a kept formula could not be read").arg(sd.name));
                    continue;
                }
                // Calls of functions we lack keep the stored value, as the records' formula did.
                const FormulaPtr kept = keepingStoredValue(*f);
                // A null result means no missing function is called, and the parsed formula is
                // used as it is.
                cell->assign(cell->value, kept ? kept : f);
                noteMissingFunctions(*f);
            }
        }
    }

    // A function this program lacks: the cell keeps the value the file holds for it (the
    // recalculation leaves such a formula's value as it is), and the file gets one warning.
    void noteMissingFunctions(const Formula &f)
    {
        for (const Token &t : f.code)
            if (t.kind == Token::Func && t.index < 0) {
                const QString name = functionNameShown(f.strings.value(t.row1));
                if (!m_missingFunctions.contains(name))
                    m_missingFunctions.append(name);
            }
    }

    // The cell keeps the value the file holds, without the formula this program cannot read.
    void unsupported(const SheetData &sd, Cell &cell, int row, int col, const QString &why)
    {
        warn(QStringLiteral("%1!%2: the formula could not be read (%3); the cell keeps the value the file holds, "
                            "without its formula")
                 .arg(sd.name, cellName(row, col), why));
        // Drops the formula and keeps the value, as the message says.
        cell.assign(cell.value, nullptr);
    }
};

} // namespace

void XlsFile::load(Workbook &book, const QByteArray &data, QStringList *warnings)
{
    // Only a compound file is read at all. One that holds a Book stream but no Workbook stream is
    // rejected as the older format.
    if (!CompoundFile::looksLikeCompoundFile(data))
        damaged(QStringLiteral("not an Excel 97 workbook"));
    if (!CompoundFile::hasStream(data, QStringLiteral("Workbook")) &&
        CompoundFile::hasStream(data, QStringLiteral("Book")))
        damaged(QStringLiteral("written in an older version of the format"));
    const QByteArray stream = CompoundFile::readStream(data, QStringLiteral("Workbook"));
    QByteArray extras;
    // The extras stream is optional; without it, run reads the records alone.
    if (CompoundFile::hasStream(data, QString::fromLatin1(kXlsExtrasStream)))
        extras = CompoundFile::readStream(data, QString::fromLatin1(kXlsExtrasStream));
    Reader(stream, warnings).run(book, extras);
}

} // namespace sheet
