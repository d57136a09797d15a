// Writing the binary workbook format.
#include "compoundfile.h"
#include "functions.h"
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
#include <QMap>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <map>

namespace sheet {

using namespace xls;

namespace {

// The stream under construction: records, CONTINUE records for long ones.
class Stream {
public:
    QByteArray data;

    void record(quint16 id, const QByteArray &body)
    {
        qsizetype at = 0;
        quint16 rid = id;
        do {
            const qsizetype n = std::min<qsizetype>(body.size() - at, kMaxRecordData);
            header(rid, int(n));
            data.append(body.constData() + at, n);
            at += n;
            rid = RecContinue;
        } while (at < body.size());
    }
    void record(quint16 id, const ByteWriter &w) { record(id, w.data); }
    void u16Record(quint16 id, int v)
    {
        ByteWriter w;
        w.u16(v);
        record(id, w);
    }
    void f64Record(quint16 id, double v)
    {
        ByteWriter w;
        w.f64(v);
        record(id, w);
    }
    void header(quint16 id, int size)
    {
        char c[4];
        qToLittleEndian(id, c);
        qToLittleEndian(quint16(size), c + 2);
        data.append(c, 4);
    }
};

// The shared string table. Its record splits into CONTINUE records where a string's characters
// go on with a fresh flag byte.
class StringTable {
public:
    int index(const QString &s)
    {
        ++m_total;
        auto it = m_index.constFind(s);
        if (it != m_index.constEnd())
            return *it;
        const int n = int(m_strings.size());
        m_index.insert(s, n);
        m_strings.append(s);
        return n;
    }

    void write(Stream &out) const
    {
        QList<QByteArray> parts;
        QByteArray cur;
        ByteWriter head;
        head.u32(quint32(m_total));
        head.u32(quint32(m_strings.size()));
        cur = head.data;
        for (const QString &s : m_strings) {
            const bool wide = std::any_of(s.begin(), s.end(), [](QChar c) { return c.unicode() > 0xFF; });
            const int width = wide ? 2 : 1;
            if (cur.size() + 3 + width > kMaxRecordData) { // the length and flag stay with a character
                parts.append(cur);
                cur.clear();
            }
            ByteWriter w;
            w.u16(int(s.size()));
            w.u8(wide ? 1 : 0);
            cur += w.data;
            for (qsizetype i = 0; i < s.size(); ++i) {
                if (cur.size() + width > kMaxRecordData) {
                    parts.append(cur);
                    cur = QByteArray(1, char(wide ? 1 : 0));
                }
                const char16_t c = s.at(i).unicode();
                cur.append(char(c & 0xFF));
                if (wide)
                    cur.append(char(c >> 8));
            }
        }
        parts.append(cur);
        for (int i = 0; i < parts.size(); ++i) {
            out.header(i == 0 ? RecSst : RecContinue, int(parts[i].size()));
            out.data.append(parts[i]);
        }
        // The lookup table is optional; an empty one with its bucket size keeps readers content.
        ByteWriter ext;
        ext.u16(8);
        out.record(RecExtSst, ext);
    }

private:
    QHash<QString, int> m_index;
    QStringList m_strings;
    qint64 m_total = 0;
};

// Colours go through a palette of 56; colours outside the standard one take over slots from the
// end whose standard colour is unused, and the nearest colour stands in when none is left.
class Palette {
public:
    explicit Palette(const std::vector<quint32> &used)
    {
        std::copy(std::begin(kWorkbookPalette), std::end(kWorkbookPalette), m_rgb);
        QSet<quint32> usedRgb;
        for (quint32 c : used)
            usedRgb.insert(swapRgb(c));
        int slot = kPaletteSize - 1;
        for (quint32 c : used) {
            const quint32 rgb = swapRgb(c);
            if (find(rgb) >= 0)
                continue;
            while (slot >= 0 && usedRgb.contains(m_rgb[slot]))
                --slot;
            if (slot < 0)
                break;
            m_rgb[slot--] = rgb;
        }
    }
    int index(quint32 bgr) const
    {
        const quint32 rgb = swapRgb(bgr);
        const int i = find(rgb);
        if (i >= 0)
            return i + kFirstPaletteIndex;
        int best = 0;
        long bestDist = -1;
        for (int k = 0; k < kPaletteSize; ++k) {
            long d = 0;
            for (int sh = 0; sh < 24; sh += 8) {
                const long x = long((rgb >> sh) & 0xFF) - long((m_rgb[k] >> sh) & 0xFF);
                d += x * x;
            }
            if (bestDist < 0 || d < bestDist) {
                bestDist = d;
                best = k;
            }
        }
        return best + kFirstPaletteIndex;
    }
    void write(Stream &out) const
    {
        ByteWriter w;
        w.u16(kPaletteSize);
        for (quint32 rgb : m_rgb) {
            w.u8(int(rgb >> 16) & 0xFF);
            w.u8(int(rgb >> 8) & 0xFF);
            w.u8(int(rgb) & 0xFF);
            w.u8(0);
        }
        out.record(RecPalette, w);
    }

private:
    quint32 m_rgb[kPaletteSize];
    int find(quint32 rgb) const
    {
        for (int k = 0; k < kPaletteSize; ++k)
            if (m_rgb[k] == rgb)
                return k;
        return -1;
    }
};

struct FontKey {
    QString name;
    int size;
    bool bold, italic, underline, strikeout;
    quint32 color;
    bool operator==(const FontKey &) const = default;
};
size_t qHash(const FontKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.name, k.size, k.bold, k.italic, k.underline, k.strikeout, k.color);
}
FontKey fontOf(const CellFormat &f)
{
    return {f.fontName, f.fontSize, f.fontBold, f.fontItalic, f.fontUnderline, f.fontStrikeout, f.fontColor};
}

class Writer {
public:
    Writer(const Workbook &book, QStringList *warnings)
        : m_wb(book), m_book(book.data()), m_settings(book.settings()), m_warnings(warnings)
    {
    }

    QByteArray run()
    {
        checkLimits();
        prepareNames();
        prepareFormats();
        // Sheets first, into their own streams: they fill the string table the globals hold.
        std::vector<QByteArray> sheets;
        for (size_t i = 0; i < m_book.sheets.size(); ++i)
            sheets.push_back(sheetStream(int(i)));
        Stream globals;
        QList<qsizetype> offsetAt;
        writeGlobals(globals, &offsetAt);
        QByteArray all = globals.data;
        for (size_t i = 0; i < sheets.size(); ++i) {
            qToLittleEndian(quint32(all.size()), all.data() + offsetAt[qsizetype(i)]);
            all += sheets[i];
        }
        std::vector<std::pair<QString, QByteArray>> streams{{QStringLiteral("Workbook"), all}};
        const QByteArray extras = extrasStream();
        if (!extras.isEmpty())
            streams.emplace_back(QString::fromLatin1(kXlsExtrasStream), extras);
        return CompoundFile::writeStreams(streams);
    }

private:
    const Workbook &m_wb;
    const BookData &m_book;
    const BookSettings &m_settings;
    QStringList *m_warnings;
    StringTable m_sst;
    XlsFormulaContext m_ctx;
    // File name numbers - 1 -> name and the sheet id it belongs to (0: the book).
    std::vector<std::pair<QString, int>> m_nameList;
    QStringList m_callNames;                  // functions called by name, external name numbers - 1
    std::vector<std::pair<int, int>> m_spans; // sheet ids of references through sheets, by entry after the others
    QHash<std::pair<int, QString>, int> m_nameIndex; // sheet id, upper-case name -> file number
    std::vector<QByteArray> m_nameRecords;
    std::vector<FontKey> m_fonts;
    QHash<FontKey, int> m_fontIndex;
    QMap<QString, int> m_formatCodes;
    std::unique_ptr<Palette> m_palette;
    // What the format does not hold, for this program's own reading: formulas by sheet number
    // and cell, as text.
    std::map<int, QJsonArray> m_keptFormulas;

    // Drawing objects and the formulas the records could not hold as they are, as JSON; empty
    // when there are none. Other programs pass over the stream.
    QByteArray extrasStream()
    {
        QJsonArray sheets;
        for (size_t i = 0; i < m_book.sheets.size(); ++i) {
            const SheetData &sd = m_book.sheets[i];
            const auto kept = m_keptFormulas.find(int(i));
            if (sd.objects.empty() && kept == m_keptFormulas.end())
                continue;
            QJsonArray objects;
            for (const DrawingObject &d : sd.objects)
                objects.append(drawingObjectToJson(d));
            QJsonObject sheet{{QLatin1String("sheet"), int(i)}, {QLatin1String("objects"), objects}};
            if (kept != m_keptFormulas.end())
                sheet[QLatin1String("formulas")] = kept->second;
            if (!sd.objects.empty())
                warn(QStringLiteral("%1: %2 drawing object(s) and chart(s) kept for this program only")
                         .arg(sd.name)
                         .arg(sd.objects.size()));
            sheets.append(sheet);
        }
        if (sheets.isEmpty())
            return QByteArray();
        return QJsonDocument(QJsonObject{{QLatin1String("version"), 1}, {QLatin1String("sheets"), sheets}})
            .toJson(QJsonDocument::Compact);
    }

    void keepFormula(int si, int r, int c, const Formula &f)
    {
        m_keptFormulas[si].append(QJsonArray{r, c, printFormula(f, m_book.sheetNames())});
    }

    // Whether the records hold the formula as a call the format lacks written another way, so
    // that this program's reading needs the formula's own text.
    static bool writtenAnotherWay(const Formula &f)
    {
        return std::any_of(f.code.begin(), f.code.end(), [](const Token &t) {
            return t.kind == Token::Func && t.index >= 0 &&
                   !xlsNumbersFunction(QString::fromLatin1(functionInfo(t.index).name));
        });
    }

    void warn(const QString &w)
    {
        if (m_warnings)
            m_warnings->append(w);
    }

    QString where(int sheet, int r, int c) const
    {
        return QStringLiteral("%1!%2").arg(m_book.sheets[size_t(sheet)].name, cellName(r, c));
    }

    // What our reader would refuse or drop is refused here, before anything is written.
    void checkLimits() const
    {
        const QLocale c(QLocale::English);
        for (const SheetData &sd : m_book.sheets) {
            if (sd.objects.size() > kMaxObjects)
                throw SheetError::withText(
                    ErrFileWrite,
                    QStringLiteral("Sheet \"%1\" has %2 drawing objects; an Excel 97 workbook "
                                   "saved here holds at most %3 on a sheet")
                        .arg(sd.name, c.toString(qint64(sd.objects.size())), c.toString(qint64(kMaxObjects))));
            if (sd.merges.size() > kMaxMerges)
                throw SheetError::withText(
                    ErrFileWrite,
                    QStringLiteral("Sheet \"%1\" has %2 merged ranges; an Excel 97 workbook "
                                   "saved here holds at most %3 on a sheet")
                        .arg(sd.name, c.toString(qint64(sd.merges.size())), c.toString(qint64(kMaxMerges))));
            if (sd.notes.size() > kMaxNotes)
                throw SheetError::withText(
                    ErrFileWrite,
                    QStringLiteral("Sheet \"%1\" has %2 comments; an Excel 97 workbook "
                                   "holds at most %3 on a sheet")
                        .arg(sd.name, c.toString(qint64(sd.notes.size())), c.toString(qint64(kMaxNotes))));
        }
    }

    void checkNameCount() const
    {
        if (m_nameRecords.size() > kMaxNames) {
            const QLocale c(QLocale::English);
            throw SheetError::withText(
                ErrFileWrite, QStringLiteral("The workbook has %1 names (defined names, names its formulas "
                                             "use and print areas); an Excel 97 workbook saved here holds "
                                             "at most %2")
                                  .arg(c.toString(qint64(m_nameRecords.size())), c.toString(qint64(kMaxNames))));
        }
    }

    // ---- names ----
    void prepareNames()
    {
        m_ctx.sheetIndexOf = [this](int id) { return m_book.sheetIndexOfId(id); };
        m_ctx.nameIndexOf = [this](const QString &n, int sheetId) {
            const QString key = n.toUpper();
            if (sheetId)
                if (const int i = m_nameIndex.value(std::make_pair(sheetId, key), 0))
                    return i;
            return m_nameIndex.value(std::make_pair(0, key), 0);
        };
        m_ctx.callNameOf = [this](const QString &n, int *xti, int *index) {
            const int i = m_callNames.indexOf(n);
            if (i < 0)
                return false;
            *xti = int(m_book.sheets.size()); // the entry after the sheets'
            *index = i + 1;
            return true;
        };
        m_ctx.spanIndexOf = [this](int first, int last) {
            const auto it = std::find(m_spans.begin(), m_spans.end(), std::make_pair(first, last));
            if (it == m_spans.end())
                return -1;
            return int(m_book.sheets.size()) + (m_callNames.isEmpty() ? 0 : 1) + int(it - m_spans.begin());
        };
        for (const DefinedName &n : m_book.names)
            addName(n.name, n.sheet);
        // Names formulas use without their being defined still need a number, and functions
        // called by name an external name.
        auto collect = [this](const Formula &f, int scope) {
            for (const Token &t : f.code)
                if (t.kind == Token::Name) {
                    const QString name = f.strings.value(t.index);
                    if (!m_book.names.find(name, t.sheet ? t.sheet : scope))
                        addName(name, 0);
                } else if ((t.kind == Token::Ref || t.kind == Token::Area) && t.lastSheet) {
                    const std::pair<int, int> span(t.sheet, t.lastSheet);
                    if (std::find(m_spans.begin(), m_spans.end(), span) == m_spans.end())
                        m_spans.push_back(span);
                } else if (t.kind == Token::Func && t.index < 0) {
                    const QString n = f.strings.value(t.row1);
                    if (!xlsNumbersFunction(n.toUpper()) && !m_callNames.contains(n) && n.size() <= 255)
                        m_callNames.append(n);
                }
        };
        m_book.forEachFormulaCell(
            [&](const SheetData &sd, int, int, const Cell &cell) { collect(cell.formula.shape(), sd.id); });
        for (const DefinedName &n : m_book.names)
            collect(*n.formula, n.sheet);

        for (const auto &[name, sheetId] : m_nameList) {
            const DefinedName *n = m_book.names.findExact(name, sheetId);
            QByteArray code, arrayData;
            m_ctx.scopeSheetId = sheetId;
            if (n && !encodeXlsFormula(*n->formula, m_ctx, true, &code, &arrayData)) {
                warn(QStringLiteral("name %1 left without its formula").arg(name));
                code.clear();
                arrayData.clear();
            }
            const int itab = sheetId ? m_book.sheetIndexOfId(sheetId) + 1 : 0;
            m_nameRecords.push_back(nameRecord(0, name, itab, code, arrayData));
        }
        m_ctx.scopeSheetId = 0;
        // Print areas are built-in names local to their sheet.
        const SheetNames names = m_book.sheetNames();
        for (size_t i = 0; i < m_book.sheets.size(); ++i) {
            const SheetData &sd = m_book.sheets[i];
            if (sd.printArea.isEmpty())
                continue;
            const FormulaPtr f = parseFormula(sd.printArea, names);
            QByteArray code;
            if (!f || !encodeXlsFormula(*anchoredToSheet(f, sd.id), m_ctx, true, &code)) {
                warn(QStringLiteral("print area of %1 left out").arg(sd.name));
                continue;
            }
            m_nameRecords.push_back(nameRecord(0x0020, QString(QChar(kBuiltinPrintArea)), int(i) + 1, code));
        }
        checkNameCount();
    }

    void addName(const QString &name, int sheetId)
    {
        const auto key = std::make_pair(sheetId, name.toUpper());
        if (m_nameIndex.contains(key) || name.size() > 255) // longer names do not fit the record
            return;
        m_nameList.emplace_back(name, sheetId);
        m_nameIndex.insert(key, int(m_nameList.size()));
    }

    // The values of array constants in the formula follow its tokens, outside their count.
    static QByteArray nameRecord(int flags, const QString &name, int itab, const QByteArray &code,
                                 const QByteArray &arrayData = QByteArray())
    {
        ByteWriter w;
        w.u16(flags);
        w.u8(0);
        w.u8(int(name.size()));
        w.u16(int(code.size()));
        w.u16(0);
        w.u16(itab);
        w.u32(0);
        w.flaggedChars(name);
        w.bytes(code);
        w.bytes(arrayData);
        return w.data;
    }

    // ---- formats ----
    void prepareFormats()
    {
        std::vector<quint32> colors;
        for (const CellFormat &f : m_book.formats.list()) {
            colors.push_back(f.fontColor);
            colors.push_back(f.patternFG);
            colors.push_back(f.patternBG);
            for (quint32 c : f.borderColor)
                colors.push_back(c);
        }
        std::vector<quint32> distinct;
        QSet<quint32> seen;
        for (quint32 c : colors)
            if (!seen.contains(c)) {
                seen.insert(c);
                distinct.push_back(c);
            }
        m_palette = std::make_unique<Palette>(distinct);
        for (const CellFormat &f : m_book.formats.list()) {
            const FontKey k = fontOf(f);
            if (!m_fontIndex.contains(k)) {
                m_fontIndex.insert(k, int(m_fonts.size()));
                m_fonts.push_back(k);
            }
            if (f.numberFormat != QLatin1String("General") && !m_formatCodes.contains(f.numberFormat))
                m_formatCodes.insert(f.numberFormat, kFirstCustomFormat + int(m_formatCodes.size()));
        }
    }

    // The file's font number: number 4 does not exist, so fonts after the fourth move up one.
    int fontNumber(const CellFormat &f) const
    {
        const int i = m_fontIndex.value(fontOf(f));
        return i >= 4 ? i + 1 : i;
    }

    void writeFont(Stream &out, const FontKey &k) const
    {
        ByteWriter w;
        w.u16(k.size);
        w.u16((k.bold ? 0x01 : 0) | (k.italic ? 0x02 : 0) |
              (k.strikeout ? 0x08 : 0)); // some readers take bold from here
        w.u16(m_palette->index(k.color));
        w.u16(k.bold ? 700 : 400);
        w.u16(0);
        w.u8(k.underline ? 1 : 0);
        w.u8(0);
        w.u8(0);
        w.u8(0);
        w.text(fileText(k.name, 255), true);
        out.record(RecFont, w);
    }

    void writeXf(Stream &out, const CellFormat &f, bool style) const
    {
        ByteWriter w;
        w.u16(fontNumber(f));
        w.u16(f.numberFormat == QLatin1String("General") ? 0 : m_formatCodes.value(f.numberFormat));
        if (style)
            w.u16(0xFFF5); // locked, a style, no parent
        else
            w.u16((f.protectionLocked ? 1 : 0) | (f.protectionHidden ? 2 : 0));
        const int alc = std::clamp(f.alignHorizontal, 1, 7) - 1;
        const int alcV = std::clamp(f.alignVertical, 1, 3) - 1;
        w.u8(alc | (f.wordWrap ? 0x08 : 0) | (alcV << 4));
        int rot = f.orientation;
        if (rot < 0)
            rot = std::min(90 - rot, 180);
        else if (rot > 90 && rot != 255)
            rot = 90;
        w.u8(rot);
        w.u8(0);
        w.u8(style ? 0 : 0xFC);
        const auto icv = [this](quint32 c) { return quint32(m_palette->index(c)); };
        const auto dg = [&f](int side) { return quint32(std::clamp(f.border[side], 0, 13)); };
        w.u32(dg(BorderLeft) | dg(BorderRight) << 4 | dg(BorderTop) << 8 | dg(BorderBottom) << 12 |
              icv(f.borderColor[BorderLeft]) << 16 | icv(f.borderColor[BorderRight]) << 23);
        w.u32(icv(f.borderColor[BorderTop]) | icv(f.borderColor[BorderBottom]) << 7 |
              quint32(std::clamp(f.pattern, 0, 18)) << 26);
        w.u16(int(icv(f.patternFG) | icv(f.patternBG) << 7));
        out.record(RecXf, w);
    }

    int xfOf(int formatIndex) const { return kFirstCellXf + std::clamp(formatIndex, 0, m_book.formats.size() - 1); }

    // ---- globals ----
    static void bof(Stream &out, int type)
    {
        ByteWriter w;
        w.u16(0x0600);
        w.u16(type);
        w.u16(0x0DBB);
        w.u16(0x07CC);
        w.u32(0);
        w.u32(0x06);
        out.record(RecBof, w);
    }

    void writeGlobals(Stream &out, QList<qsizetype> *offsetAt)
    {
        bof(out, 0x0005);
        out.u16Record(RecCodePage, 1200);
        if (m_book.structureProtected) {
            out.u16Record(RecProtect, 1);
            if (m_book.passwordHash != 0)
                out.u16Record(RecPassword, m_book.passwordHash);
        }
        ByteWriter w1;
        w1.u16(0);
        w1.u16(0);
        w1.u16(0x3A5C);
        w1.u16(0x23BE);
        const bool hScroll = m_settings.view.showHScrollBar != ShowOff;
        const bool vScroll = m_settings.view.showVScrollBar != ShowOff;
        w1.u16((hScroll ? 0x08 : 0) | (vScroll ? 0x10 : 0) | 0x20);
        w1.u16(m_book.current);
        w1.u16(0);
        int selected = 0;
        for (const SheetData &sd : m_book.sheets)
            selected += sd.selected ? 1 : 0;
        w1.u16(std::max(selected, 1));
        w1.u16(600);
        out.record(RecWindow1, w1);
        out.u16Record(RecDateMode, 0);
        out.u16Record(RecPrecision, 1);

        // Fonts 0 to 3 are the first font over again, so that number 4, which does not exist,
        // is never needed by the first four.
        for (int i = 0; i < 4 && i < int(m_fonts.size()); ++i)
            writeFont(out, m_fonts[size_t(i)]);
        for (int i = int(m_fonts.size()); i < 4; ++i)
            writeFont(out, m_fonts.front());
        for (size_t i = 4; i < m_fonts.size(); ++i)
            writeFont(out, m_fonts[i]);
        for (auto it = m_formatCodes.cbegin(); it != m_formatCodes.cend(); ++it) {
            ByteWriter w;
            w.u16(it.value());
            w.text(fileText(it.key(), 255));
            out.record(RecFormat, w);
        }
        const CellFormat &normal = m_book.formats.at(0);
        for (int i = 0; i < kFirstCellXf; ++i)
            writeXf(out, normal, true);
        for (const CellFormat &f : m_book.formats.list())
            writeXf(out, f, false);
        ByteWriter style;
        style.u16(0x8000);
        style.u8(0);
        style.u8(0xFF);
        out.record(RecStyle, style);
        m_palette->write(out);

        for (const SheetData &sd : m_book.sheets) {
            ByteWriter w;
            w.u32(0); // the sheet's offset, filled in when known
            w.u8(0);
            w.u8(0);
            w.text(sd.name, true);
            offsetAt->append(out.data.size() + 4);
            out.record(RecBoundSheet, w);
        }
        // Every sheet of this book in the table 3-D references index.
        ByteWriter sup;
        sup.u16(int(m_book.sheets.size()));
        sup.u16(0x0401);
        out.record(RecSupBook, sup);
        // Functions called by name are the names of a second, add-in book.
        if (!m_callNames.isEmpty()) {
            ByteWriter addIn;
            addIn.u16(1);
            addIn.u16(0x3A01);
            out.record(RecSupBook, addIn);
            for (const QString &n : std::as_const(m_callNames)) {
                ByteWriter en;
                en.u16(0);
                en.u32(0);
                en.u8(int(n.size()));
                en.flaggedChars(n);
                en.u16(2); // its formula: #REF!
                en.u8(0x1C);
                en.u8(0x17);
                out.record(RecExternName, en);
            }
        }
        ByteWriter ext;
        ext.u16(int(m_book.sheets.size()) + (m_callNames.isEmpty() ? 0 : 1) + int(m_spans.size()));
        for (size_t i = 0; i < m_book.sheets.size(); ++i) {
            ext.u16(0);
            ext.u16(int(i));
            ext.u16(int(i));
        }
        if (!m_callNames.isEmpty()) {
            ext.u16(1);
            ext.u16(0xFFFE);
            ext.u16(0xFFFE);
        }
        for (const auto &[first, last] : m_spans) {
            const int a = m_book.sheetIndexOfId(first), b = m_book.sheetIndexOfId(last);
            ext.u16(0);
            ext.u16(std::min(a, b));
            ext.u16(std::max(a, b));
        }
        out.record(RecExternSheet, ext);
        for (const QByteArray &n : m_nameRecords)
            out.record(RecName, n);
        writeDrawingGroup(out);
        m_sst.write(out);
        out.record(RecEof, QByteArray());
    }

    // ---- sheets ----
    int m_sheet = 0; // the sheet being written

    QByteArray sheetStream(int si)
    {
        m_sheet = si;
        const SheetData &sd = m_book.sheets[size_t(si)];
        const PageSetup &ps = sd.pageSetup;
        Stream out;
        bof(out, 0x0010);
        out.u16Record(RecCalcMode, m_settings.autoRecalc ? 1 : 0);
        out.u16Record(RecCalcCount, m_settings.iterationMax);
        out.u16Record(RecRefMode, 1);
        out.u16Record(RecIteration, m_settings.iteration ? 1 : 0);
        out.f64Record(RecDelta, m_settings.iterationMaxChange);
        out.u16Record(RecPrintHeaders, ps.printRowColHeadings ? 1 : 0);
        out.u16Record(RecPrintGridLines, sd.printGridLines ? 1 : 0);
        out.u16Record(RecGridSet, 1);
        out.record(RecGuts, QByteArray(8, '\0'));
        ByteWriter drh;
        drh.u16(0);
        drh.u16(SheetData::kStandardRowHeight);
        out.record(RecDefaultRowHeight, drh);
        out.u16Record(RecWsBool, 0x04C1 | (ps.fitToPage ? 0x0100 : 0));
        ByteWriter hb, vb;
        hb.u16(int(sd.rowBreaks.size()));
        for (int r : sd.rowBreaks) {
            hb.u16(r - 1);
            hb.u16(0);
            hb.u16(255);
        }
        vb.u16(int(sd.colBreaks.size()));
        for (int c : sd.colBreaks) {
            vb.u16(c - 1);
            vb.u16(0);
            vb.u16(65535);
        }
        if (!sd.rowBreaks.empty())
            out.record(RecHorizontalBreaks, hb);
        if (!sd.colBreaks.empty())
            out.record(RecVerticalBreaks, vb);
        for (const auto &[id, text] : {std::pair{RecHeader, sd.printHeader}, std::pair{RecFooter, sd.printFooter}}) {
            ByteWriter w;
            if (!text.isEmpty())
                w.text(fileText(text, 255));
            out.record(id, w);
        }
        out.u16Record(RecHCenter, ps.centerHorizontally ? 1 : 0);
        out.u16Record(RecVCenter, ps.centerVertically ? 1 : 0);
        out.f64Record(RecLeftMargin, ps.marginLeft);
        out.f64Record(RecRightMargin, ps.marginRight);
        out.f64Record(RecTopMargin, ps.marginTop);
        out.f64Record(RecBottomMargin, ps.marginBottom);
        ByteWriter setup;
        setup.u16(9);
        setup.u16(ps.scale);
        setup.u16(1);
        setup.u16(ps.fitPagesWide);
        setup.u16(ps.fitPagesTall);
        setup.u16(ps.landscape ? 0 : 0x02);
        setup.u16(600);
        setup.u16(600);
        setup.f64(0.5);
        setup.f64(0.5);
        setup.u16(1);
        out.record(RecSetup, setup);
        if (sd.protectionOn) {
            out.u16Record(RecProtect, 1);
            if (sd.passwordHash != 0)
                out.u16Record(RecPassword, sd.passwordHash);
        }
        out.u16Record(RecDefColWidth, 8);
        writeColumns(out, sd);

        const int lastRow = sd.lastRow(), lastCol = sd.lastCol();
        ByteWriter dim;
        dim.u32(0);
        dim.u32(quint32(lastRow));
        dim.u16(0);
        dim.u16(lastCol);
        dim.u16(0);
        out.record(RecDimensions, dim);
        writeRows(out, si);
        writeNotes(out, sd);
        writeWindow(out, si);
        writeMerges(out, sd);
        out.record(RecEof, QByteArray());
        return out.data;
    }

    void writeColumns(Stream &out, const SheetData &sd) const
    {
        std::set<int> cols;
        for (const auto &[c, w] : sd.colWidths)
            cols.insert(c);
        for (const auto &[c, f] : sd.colFormats)
            cols.insert(c);
        cols.insert(sd.hiddenCols.begin(), sd.hiddenCols.end());
        struct Info {
            int width, xf, hidden;
            bool operator==(const Info &) const = default;
        };
        auto info = [&](int c) {
            auto f = sd.colFormats.find(c);
            return Info{sd.colWidth(c), xfOf(f == sd.colFormats.end() ? 0 : f->second), sd.hiddenCols.count(c) ? 1 : 0};
        };
        for (auto it = cols.begin(); it != cols.end();) {
            const int first = *it;
            const Info i = info(first);
            int last = first;
            for (++it; it != cols.end() && *it == last + 1 && info(*it) == i; ++it)
                last = *it;
            ByteWriter w;
            w.u16(first - 1);
            w.u16(last - 1);
            w.u16(i.width);
            w.u16(i.xf);
            w.u16(i.hidden);
            w.u16(0);
            out.record(RecColInfo, w);
        }
    }

    void writeRows(Stream &out, int si)
    {
        const SheetData &sd = m_book.sheets[size_t(si)];
        // Each row's last column with a cell to write; 0 for none.
        std::vector<int> lastCol(sd.rows.size(), 0);
        std::set<int> rows;
        for (size_t r = 0; r < sd.rows.size(); ++r)
            for (size_t c = 0; c < sd.rows[r].size(); ++c)
                if (written(sd, int(r + 1), int(c + 1), sd.rows[r][c])) {
                    lastCol[r] = int(c + 1);
                    rows.insert(int(r + 1));
                }
        for (const auto &[r, h] : sd.rowHeights)
            rows.insert(r);
        for (const auto &[r, f] : sd.rowFormats)
            rows.insert(r);
        rows.insert(sd.hiddenRows.begin(), sd.hiddenRows.end());
        // Blocks of 32 rows: their ROW records, then their cells.
        for (auto it = rows.begin(); it != rows.end();) {
            const int block = (*it - 1) / 32;
            std::vector<int> inBlock;
            for (; it != rows.end() && (*it - 1) / 32 == block; ++it)
                inBlock.push_back(*it);
            for (int r : inBlock) {
                const int cols = r <= int(sd.rows.size()) ? lastCol[size_t(r - 1)] : 0;
                ByteWriter w;
                w.u16(r - 1);
                w.u16(0);
                w.u16(cols);
                w.u16(sd.rowHeight(r) & 0x7FFF);
                w.u16(0);
                w.u16(0);
                auto f = sd.rowFormats.find(r);
                const bool formatted = f != sd.rowFormats.end();
                w.u16(0x0100 | (sd.hiddenRows.count(r) ? 0x20 : 0) | (sd.rowHeights.count(r) ? 0x40 : 0) |
                      (formatted ? 0x80 : 0));
                w.u16((formatted ? xfOf(f->second) : kFirstCellXf) & 0x0FFF); // 12 bits there
                out.record(RecRow, w);
            }
            for (int r : inBlock)
                if (r <= int(sd.rows.size()))
                    for (size_t c = 0; c < sd.rows[size_t(r - 1)].size(); ++c)
                        writeCell(out, si, r, int(c + 1), sd.rows[size_t(r - 1)][c]);
        }
    }

    // Blank cells that take their row's, column's or sheet's format need no record.
    static bool written(const SheetData &sd, int r, int c, const Cell &cell)
    {
        return !cell.isBlank() || (cell.format >= 0 && cell.format != CellFormats::inheritedIndex(sd, r, c));
    }

    void cellHead(ByteWriter &w, int r, int c, int xf) const
    {
        w.u16(r - 1);
        w.u16(c - 1);
        w.u16(xf);
    }

    void writeCell(Stream &out, int si, int r, int c, const Cell &cell)
    {
        const SheetData &sd = m_book.sheets[size_t(si)];
        if (!written(sd, r, c, cell))
            return;
        const int xf = xfOf(CellFormats::effectiveIndex(sd, r, c));
        if (cell.formula) {
            const Value v = m_wb.valueSRC(si + 1, r, c);
            QByteArray code, arrayData;
            const FormulaPtr formula = cell.formula.get();
            m_ctx.scopeSheetId = sd.id;
            // A cell of an array formula points to the array's first cell, whose ARRAY record
            // holds the formula once for the whole range.
            const Range *array = sd.arrayRangeAt(r, c);
            QByteArray arrayRecord;
            if (array && encodeXlsFormula(*formula, m_ctx, false, &code, &arrayData)) {
                if (r == array->row1 && c == array->col1) {
                    ByteWriter a;
                    a.u16(array->row1 - 1);
                    a.u16(array->row2 - 1);
                    a.u8(array->col1 - 1);
                    a.u8(array->col2 - 1);
                    a.u16(formula->isVolatile ? 0x01 : 0);
                    a.u32(0);
                    a.u16(int(code.size()));
                    a.bytes(code);
                    a.bytes(arrayData);
                    arrayRecord = a.data;
                }
                ByteWriter e;
                e.u8(0x01); // ptgExp
                e.u16(array->row1 - 1);
                e.u16(array->col1 - 1);
                code = e.data;
                arrayData.clear();
            } else {
                array = nullptr;
            }
            if (array || encodeXlsFormula(*formula, m_ctx, false, &code, &arrayData)) {
                if (writtenAnotherWay(*formula) && !array)
                    if (writtenAnotherWay(*formula))
                        keepFormula(si, r, c, *formula);
                ByteWriter w;
                cellHead(w, r, c, xf);
                // A cell in a circle holds 0 where the format's own program reads it, which
                // finds the circle itself when it computes the formula on opening.
                const bool inCircle = v.type == Value::Error && v.error == ErrorCode::Circ;
                switch (inCircle ? Value::Number : v.type) {
                case Value::Number:
                    w.f64(v.number);
                    break;
                case Value::Text:
                    w.u16(v.text.isEmpty() ? 3 : 0);
                    w.u32(0);
                    w.u16(0xFFFF);
                    break;
                case Value::Boolean:
                case Value::Error:
                    w.u16(v.type == Value::Boolean ? 1 : 2);
                    w.u8(v.type == Value::Boolean ? int(v.number != 0) : xlsErrorCode(v.error));
                    w.u8(0);
                    w.u16(0);
                    w.u16(0xFFFF);
                    break;
                case Value::Empty:
                    w.u16(3);
                    w.u32(0);
                    w.u16(0xFFFF);
                    break;
                }
                w.u16(cell.formula.shape().isVolatile || inCircle ? 0x01 : 0);
                w.u32(0);
                w.u16(int(code.size()));
                w.bytes(code);
                w.bytes(arrayData);
                out.record(RecFormula, w);
                if (!arrayRecord.isEmpty())
                    out.record(RecArray, arrayRecord);
                if (v.type == Value::Text && v.text.size() > kMaxStringLength)
                    warn(QStringLiteral("%1: text cut to %2 characters").arg(where(si, r, c)).arg(kMaxStringLength));
                if (v.type == Value::Text && !v.text.isEmpty()) {
                    ByteWriter s;
                    s.text(fileText(v.text));
                    out.record(RecString, s);
                }
                return;
            }
            warn(QStringLiteral("%1: formula kept for this program only; other programs see its value")
                     .arg(where(si, r, c)));
            keepFormula(si, r, c, *formula);
            writeValue(out, r, c, xf, v);
            return;
        }
        writeValue(out, r, c, xf, cell.value);
    }

    void writeValue(Stream &out, int r, int c, int xf, const Value &v)
    {
        ByteWriter w;
        cellHead(w, r, c, xf);
        switch (v.type) {
        case Value::Empty:
            out.record(RecBlank, w);
            break;
        case Value::Number:
            w.f64(v.number);
            out.record(RecNumber, w);
            break;
        case Value::Text:
            if (v.text.size() > kMaxStringLength)
                warn(QStringLiteral("%1!%2: text cut to %3 characters")
                         .arg(m_book.sheets[size_t(m_sheet)].name, cellName(r, c))
                         .arg(kMaxStringLength));
            w.u32(quint32(m_sst.index(fileText(v.text))));
            out.record(RecLabelSst, w);
            break;
        case Value::Boolean:
        case Value::Error:
            w.u8(v.type == Value::Boolean ? int(v.number != 0) : xlsErrorCode(v.error));
            w.u8(v.type == Value::Error ? 1 : 0);
            out.record(RecBoolErr, w);
            break;
        }
    }

    void writeWindow(Stream &out, int si) const
    {
        const SheetData &sd = m_book.sheets[size_t(si)];
        const ViewSettings &view = m_settings.view;
        const bool active = si == m_book.current;
        ByteWriter w;
        const SheetPanes &panes = sd.panes;
        const bool frozen = panes.frozen && panes.isSplit();
        w.u16((view.showFormulas ? 0x01 : 0) | (view.showGridLines ? 0x02 : 0) |
              (view.showRowHeading || view.showColHeading ? 0x04 : 0) | (frozen ? 0x08 : 0) | 0x10 | 0x20 | 0x80 |
              (frozen ? 0x100 : 0) | (sd.selected ? 0x200 : 0) | (active ? 0x400 : 0));
        w.u16(sd.topRow - 1);
        w.u16(sd.leftCol - 1);
        w.u32(64);
        w.u16(0);
        w.u16(0);
        w.u32(0);
        out.record(RecWindow2, w);
        if (view.viewScale != 100) {
            ByteWriter scl;
            scl.u16(view.viewScale);
            scl.u16(100);
            out.record(RecScl, scl);
        }
        if (panes.isSplit()) {
            ByteWriter pane;
            pane.u16(std::min(panes.x, 0xFFFF));
            pane.u16(std::min(panes.y, 0xFFFF));
            pane.u16(panes.topRow - 1);
            pane.u16(panes.leftCol - 1);
            pane.u8(panes.activePane);
            pane.u8(0);
            out.record(RecPane, pane);
        }
        ByteWriter sel;
        sel.u8(3);
        sel.u16(sd.activeRow - 1);
        sel.u16(sd.activeCol - 1);
        int activeRef = 0;
        for (size_t i = 0; i < sd.selection.size(); ++i)
            if (sd.selection[i].contains(sd.activeRow, sd.activeCol))
                activeRef = int(i);
        sel.u16(activeRef);
        const size_t refs = std::min<size_t>(sd.selection.size(), 1000);
        sel.u16(int(refs));
        for (size_t i = 0; i < refs; ++i)
            sel.range(sd.selection[i], true);
        out.record(RecSelection, sel);
    }

    // ---- comments ----
    // Each sheet with comments has a drawing of text boxes, one a comment, numbered in blocks of
    // 1,024 shape numbers; the workbook's drawing group lists the blocks.
    struct Drawing {
        int id;           // counting from 1
        int firstCluster; // of its shape numbers
        int shapes;       // the group shape that holds them included
    };
    std::vector<Drawing> m_drawings;
    int m_nextCluster = 1;

    static void artHeader(ByteWriter &w, int version, int instance, int type, int length)
    {
        w.u16(version | (instance << 4));
        w.u16(type);
        w.u32(quint32(length));
    }

    static constexpr int kNoteShapeSize = 104; // a comment's shape container, its text box part included
    static constexpr int kGroupShapeSize = 48;

    void writeNotes(Stream &out, const SheetData &sd)
    {
        if (sd.notes.empty())
            return;
        const int n = int(sd.notes.size());
        const Drawing d{int(m_drawings.size()) + 1, m_nextCluster, n + 1};
        m_nextCluster += (d.shapes + 1023) / 1024;
        m_drawings.push_back(d);
        const int base = d.firstCluster * 1024;
        const int groupLength = kGroupShapeSize + n * kNoteShapeSize;

        ByteWriter head;
        artHeader(head, 0xF, 0, 0xF002, 16 + 8 + groupLength);
        artHeader(head, 0, d.id, 0xF008, 8);
        head.u32(quint32(d.shapes));
        head.u32(quint32(base + n));
        artHeader(head, 0xF, 0, 0xF003, groupLength);
        artHeader(head, 0xF, 0, 0xF004, kGroupShapeSize - 8);
        artHeader(head, 1, 0, 0xF009, 16);
        head.bytes(QByteArray(16, '\0'));
        artHeader(head, 2, 0, 0xF00A, 8);
        head.u32(quint32(base));
        head.u32(0x05); // the group that is the drawing itself

        int k = 0;
        for (const auto &[cell, note] : sd.notes) {
            ++k;
            const auto [r, c] = cell;
            ByteWriter shape;
            if (k == 1)
                shape.bytes(head.data);
            artHeader(shape, 0xF, 0, 0xF004, kNoteShapeSize - 8);
            artHeader(shape, 2, 202, 0xF00A, 8); // a text box
            shape.u32(quint32(base + k));
            shape.u32(0x0A00);
            constexpr int kProps = 5;
            artHeader(shape, 3, kProps, 0xF00B, kProps * 6);
            const std::pair<int, quint32> props[kProps] = {
                {0x0080, 0},                                       // its text
                {0x00BF, 0x00080008},                              // the text fits the box
                {0x0181, 0x08000050},                              // filled in the colour of tips
                {0x01BF, 0x00100010},                              // filled
                {0x03BF, note.shown ? 0x00020000u : 0x00020002u}}; // shown or hidden
            for (const auto &[id, value] : props) {
                shape.u16(id);
                shape.u32(value);
            }
            artHeader(shape, 0, 0, 0xF010, 18);
            const int row1 = std::max(r - 2, 0);
            const int col1 = std::min(c, 0xFF - 2);
            shape.u16(3);
            for (int v : {col1, 0, row1, 0, col1 + 2, 0, row1 + 4, 0})
                shape.u16(v);
            artHeader(shape, 0, 0, 0xF011, 0);
            out.record(RecMsoDrawing, shape);

            ByteWriter obj;
            obj.u16(kFtCmo);
            obj.u16(0x12);
            obj.u16(kObjComment);
            obj.u16(k);
            obj.u16(0x4011);
            obj.bytes(QByteArray(12, '\0'));
            obj.u16(kFtNts);
            obj.u16(0x16);
            obj.bytes(QByteArray(22, '\0'));
            obj.u16(kFtEnd);
            obj.u16(0);
            out.record(RecObj, obj);

            ByteWriter textBox;
            artHeader(textBox, 0, 0, 0xF00D, 0);
            out.record(RecMsoDrawing, textBox);
            writeTextBox(out, fileText(note.text));
        }
        k = 0;
        for (const auto &[cell, note] : sd.notes) {
            ByteWriter w;
            w.u16(cell.first - 1);
            w.u16(cell.second - 1);
            w.u16(note.shown ? 0x02 : 0);
            w.u16(++k);
            w.text(fileText(note.author, 255));
            w.u8(0);
            out.record(RecNote, w);
        }
    }

    // A text box's record, its characters in continuations (each with its flag byte), then its
    // one font run.
    static void writeTextBox(Stream &out, const QString &text)
    {
        ByteWriter txo;
        txo.u16(0x0212); // left, top, locked
        txo.u16(0);
        txo.bytes(QByteArray(6, '\0'));
        txo.u16(int(text.size()));
        txo.u16(16);
        txo.u32(0);
        out.record(RecTxo, txo);
        if (text.isEmpty())
            return;
        const bool wide = std::any_of(text.begin(), text.end(), [](QChar ch) { return ch.unicode() > 0xFF; });
        const qsizetype perRecord = (kMaxRecordData - 1) / (wide ? 2 : 1);
        for (qsizetype at = 0; at < text.size(); at += perRecord) {
            ByteWriter part;
            part.u8(wide ? 1 : 0);
            for (QChar ch : text.mid(at, perRecord)) {
                if (wide)
                    part.u16(ch.unicode());
                else
                    part.u8(ch.unicode());
            }
            out.record(RecContinue, part);
        }
        ByteWriter runs;
        runs.u16(0);
        runs.u16(0);
        runs.u32(0);
        runs.u16(int(text.size()));
        runs.u16(0);
        runs.u32(0);
        out.record(RecContinue, runs);
    }

    void writeDrawingGroup(Stream &out) const
    {
        if (m_drawings.empty())
            return;
        const int clusters = m_nextCluster - 1;
        int shapes = 0;
        for (const Drawing &d : m_drawings)
            shapes += d.shapes;
        ByteWriter group;
        const int dggLength = 16 + 8 * clusters;
        constexpr int kOptLength = 3 * 6;
        artHeader(group, 0xF, 0, 0xF000, 8 + dggLength + 8 + kOptLength);
        artHeader(group, 0, 0, 0xF006, dggLength);
        const Drawing &last = m_drawings.back();
        group.u32(quint32(last.firstCluster * 1024 + last.shapes));
        group.u32(quint32(clusters + 1));
        group.u32(quint32(shapes));
        group.u32(quint32(m_drawings.size()));
        for (const Drawing &d : m_drawings)
            for (int left = d.shapes; left > 0; left -= 1024) {
                group.u32(quint32(d.id));
                group.u32(quint32(std::min(left + 1, 1024)));
            }
        artHeader(group, 3, 3, 0xF00B, kOptLength);
        for (const auto &[id, value] :
             {std::pair{0x00BF, 0x00080008u}, std::pair{0x0181, 0x08000041u}, std::pair{0x01C0, 0x08000040u}}) {
            group.u16(id);
            group.u32(value);
        }
        out.record(RecMsoDrawingGroup, group);
    }

    static void writeMerges(Stream &out, const SheetData &sd)
    {
        constexpr size_t kPerRecord = 1026;
        for (size_t at = 0; at < sd.merges.size(); at += kPerRecord) {
            const size_t n = std::min(kPerRecord, sd.merges.size() - at);
            ByteWriter w;
            w.u16(int(n));
            for (size_t i = at; i < at + n; ++i)
                w.range(sd.merges[i], false);
            out.record(RecMergedCells, w);
        }
    }
};

} // namespace

QByteArray XlsFile::save(const Workbook &book, QStringList *warnings)
{
    return Writer(book, warnings).run();
}

bool XlsFile::leavesOutObjects(const Workbook &book)
{
    const auto &sheets = book.data().sheets;
    return std::any_of(sheets.begin(), sheets.end(), [](const SheetData &sd) { return !sd.objects.empty(); });
}

bool XlsFile::looksLikeXls(const QByteArray &head)
{
    return CompoundFile::looksLikeCompoundFile(head);
}

} // namespace sheet
