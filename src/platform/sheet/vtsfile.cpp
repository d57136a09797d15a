/*
 * Saves a workbook as an indented JSON document and loads one back, and holds the Workbook members
 * that open and write files in either supported format. Saving builds a QJsonObject tree of
 * everything but the cells and writes it with its own writer. That writer splices in the sheets
 * list, and each sheet's cell list is written directly by appendCells, one line per cell. Loading
 * runs JsonReader over the whole byte buffer. The reader builds JSON values for everything except
 * each sheet's cells, which it stores as compact RawCells; load takes those per sheet once every
 * sheet name is known. The result is built in a separate BookData and handed to the book only when
 * all of it has passed the checks, and any failure throws SheetError with ErrFileFormat.
 */
#include "vtsfile.h"

#include "formulashapes.h"
#include "platform/base/savefile.h"
#include "workbook.h"
#include "xlsfile.h"
#include "xlsformula.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>

namespace sheet {

// Load accepts a file only when its "format" value equals this text exactly.
static const char kFormatTag[] = "Quorvin workbook";

// ---- writing ----

static QJsonObject formatToJson(const CellFormat &f)
{
    // The keys here are the ones formatFromJson reads. The colours go through qint64 because
    // QJsonValue has no constructor for unsigned values.
    QJsonObject o;
    o[QLatin1String("fontName")] = f.fontName;
    o[QLatin1String("fontSize")] = f.fontSize;
    o[QLatin1String("bold")] = f.fontBold;
    o[QLatin1String("italic")] = f.fontItalic;
    o[QLatin1String("underline")] = f.fontUnderline;
    o[QLatin1String("strikeout")] = f.fontStrikeout;
    o[QLatin1String("color")] = qint64(f.fontColor);
    o[QLatin1String("hAlign")] = f.alignHorizontal;
    o[QLatin1String("vAlign")] = f.alignVertical;
    o[QLatin1String("wrap")] = f.wordWrap;
    o[QLatin1String("orientation")] = f.orientation;
    o[QLatin1String("numberFormat")] = f.numberFormat;
    QJsonArray b, bc;
    // The four sides are written in index order; the reader accepts either four entries or none.
    for (int i = 0; i < 4; ++i) {
        b.append(f.border[i]);
        bc.append(qint64(f.borderColor[i]));
    }
    o[QLatin1String("borders")] = b;
    o[QLatin1String("borderColors")] = bc;
    o[QLatin1String("pattern")] = f.pattern;
    o[QLatin1String("patternFG")] = qint64(f.patternFG);
    o[QLatin1String("patternBG")] = qint64(f.patternBG);
    o[QLatin1String("locked")] = f.protectionLocked;
    o[QLatin1String("hidden")] = f.protectionHidden;
    return o;
}

// Keys become decimal texts, since JSON record keys are texts, and mapFromJson turns them back
// with toInt. QJsonObject keeps its keys sorted as texts, so "10" is written before "2"; the
// reader does not depend on that order.
template <typename Map> static QJsonObject mapToJson(const Map &m)
{
    QJsonObject o;
    for (const auto &[k, v] : m)
        o[QString::number(k)] = v;
    return o;
}

template <typename Set> static QJsonArray setToJson(const Set &s)
{
    QJsonArray a;
    for (int k : s)
        a.append(k);
    return a;
}

// The id is written, but load ignores it and gives every object a fresh id from nextObjectId.
QJsonObject drawingObjectToJson(const DrawingObject &d)
{
    QJsonObject o;
    o[QLatin1String("id")] = d.id;
    o[QLatin1String("type")] = d.type;
    o[QLatin1String("pos")] = QJsonArray{d.x1, d.y1, d.x2, d.y2};
    o[QLatin1String("name")] = d.name;
    o[QLatin1String("text")] = d.text;
    o[QLatin1String("value")] = d.value;
    QJsonArray pts;
    for (const QPointF &p : d.points)
        pts.append(QJsonArray{p.x(), p.y()});
    o[QLatin1String("points")] = pts;
    o[QLatin1String("lineStyle")] = d.lineStyle;
    o[QLatin1String("lineColor")] = qint64(d.lineColor);
    o[QLatin1String("pattern")] = d.pattern;
    o[QLatin1String("fillColor")] = qint64(d.fillColor);
    o[QLatin1String("chartType")] = d.chartType;
    o[QLatin1String("chartSeries")] = QJsonArray::fromStringList(d.chartSeries);
    o[QLatin1String("chartTitle")] = d.chartTitle;
    o[QLatin1String("listRange")] = d.listRange;
    return o;
}

// Room for extra bytes at the end of out, which grows by doubling; endTail sets the size used.
static char *reserveTail(QByteArray &out, qsizetype extra)
{
    // Capacity at least doubles, so many small tails cost amortised constant time. The size grows
    // by the whole of extra; the caller writes through the pointer it gets and then calls endTail
    // to cut out back to what was written. Nothing else may change out in between, because the
    // pointer points into its buffer.
    const qsizetype at = out.size();
    if (out.capacity() < at + extra)
        out.reserve(std::max(at + extra, 2 * out.capacity()));
    out.resize(at + extra);
    return out.data() + at;
}

static void endTail(QByteArray &out, const char *end)
{
    // end must point into the buffer that the last reserveTail call gave.
    out.resize(end - out.constData());
}

// Appends text as a JSON string. Characters beyond the BMP are written as their four UTF-8 bytes
// and a lone surrogate half as an escape, so that every text reads back as it was.
static void appendJsonString(QByteArray &out, QStringView text)
{
    static const char hex[] = "0123456789abcdef";
    char *p = reserveTail(out, 6 * text.size() + 2);
    *p++ = '"';
    const char16_t *d = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t u = d[i];
        if (u >= 0x20 && u < 0x80) {
            if (u == u'"' || u == u'\\')
                *p++ = '\\';
            *p++ = char(u);
        } else if (u == u'\n') {
            *p++ = '\\';
            *p++ = 'n';
        } else if (u < 0x20 || (QChar::isSurrogate(u) &&
                                !(QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(d[i + 1])))) {
            *p++ = '\\';
            *p++ = 'u';
            // The hex digits are written from high to low, so U+0001 becomes 0001.
            for (int shift = 12; shift >= 0; shift -= 4)
                *p++ = hex[(u >> shift) & 0xF];
        } else if (u < 0x800) {
            *p++ = char(0xC0 | (u >> 6));
            *p++ = char(0x80 | (u & 0x3F));
        } else if (!QChar::isSurrogate(u)) {
            *p++ = char(0xE0 | (u >> 12));
            *p++ = char(0x80 | ((u >> 6) & 0x3F));
            *p++ = char(0x80 | (u & 0x3F));
        } else {
            // Reached only for a high surrogate followed by a low one, so reading d[++i] stays in
            // range and moves past the low half. U+1F600 is written as F0 9F 98 80.
            u = QChar::surrogateToUcs4(char16_t(u), d[++i]);
            *p++ = char(0xF0 | (u >> 18));
            *p++ = char(0x80 | ((u >> 12) & 0x3F));
            *p++ = char(0x80 | ((u >> 6) & 0x3F));
            *p++ = char(0x80 | (u & 0x3F));
        }
    }
    *p++ = '"';
    endTail(out, p);
}

static void appendJsonNumber(QByteArray &out, double v)
{
    // JSON has no infinity or NaN, so those values are written as null.
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[64];
    // Without a precision, to_chars writes the shortest text that reads back to the same double,
    // so 0.1 is written as "0.1".
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr - buf);
}

// Each level indents by four spaces.
static void appendNewLine(QByteArray &out, int level)
{
    out += '\n';
    out.append(QByteArray(4 * level, ' '));
}

// Writes the value of key in place of the one a record holds.
struct Splice {
    // key names the field of the record being written whose value write produces, in place of the
    // value stored in the record.
    QLatin1String key;
    std::function<void(QByteArray &)> write;
};

// Writes v indented as the general JSON writer does; splice, when given, replaces a value of the
// record v itself. Splicing by the place in the structure, not by searching the written text,
// keeps any value written from being taken for another.
static void appendJsonValue(QByteArray &out, const QJsonValue &v, int indent, const Splice *splice = nullptr)
{
    // The splice only applies to keys of v itself; the recursive calls pass none, so a nested
    // record with the same key is written normally. An empty list or record is written as [] or {}
    // on one line.
    switch (v.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        out += "null";
        break;
    case QJsonValue::Bool:
        out += v.toBool() ? "true" : "false";
        break;
    case QJsonValue::Double:
        appendJsonNumber(out, v.toDouble());
        break;
    case QJsonValue::String:
        appendJsonString(out, v.toString());
        break;
    case QJsonValue::Array: {
        const QJsonArray a = v.toArray();
        out += '[';
        for (qsizetype i = 0; i < a.size(); ++i) {
            appendNewLine(out, indent + 1);
            appendJsonValue(out, a[i], indent + 1);
            if (i + 1 < a.size())
                out += ',';
        }
        if (!a.isEmpty())
            appendNewLine(out, indent);
        out += ']';
        break;
    }
    case QJsonValue::Object: {
        const QJsonObject o = v.toObject();
        out += '{';
        // QJsonObject iterates its keys in sorted order, so the written keys are sorted too, and a
        // placeholder set at any time lands in its sorted place.
        for (auto it = o.begin(); it != o.end(); ++it) {
            appendNewLine(out, indent + 1);
            appendJsonString(out, it.key());
            out += ": ";
            if (splice && it.key() == splice->key)
                splice->write(out);
            else
                appendJsonValue(out, it.value(), indent + 1);
            if (std::next(it) != o.end())
                out += ',';
        }
        if (!o.isEmpty())
            appendNewLine(out, indent);
        out += '}';
        break;
    }
    }
}

// Twelve characters is enough for any int, since "-2147483648" has eleven.
static char *appendInt(char *p, int v)
{
    return std::to_chars(p, p + 12, v).ptr;
}

// The sheet's cells, written by hand one per line: the general JSON writer is slow and spreads
// every cell over six lines.
static void appendCells(QByteArray &out, const SheetData &sd, FormulaShapes &shapes)
{
    // Each line holds [row, column, kind, value] with an optional format number, row and column
    // counting from 1. The kinds are "n", "s", "b", "e", "f", and "" for a blank cell. A number 5
    // in B3 with format 2 is written as [3,2,"n",5,2]. The indent puts each cell three levels
    // deep, under its sheet record at level two.
    static const char indent[] = "\n            [";
    out += '[';
    bool first = true;
    for (size_t r = 0; r < sd.rows.size(); ++r)
        for (size_t c = 0; c < sd.rows[r].size(); ++c) {
            const Cell &cell = sd.rows[r][c];
            // Blank cells are left out unless they carry a format of their own. Cells are listed
            // row by row, and by column within a row.
            if (cell.isBlank() && cell.format < 0)
                continue;
            // 64 bytes covers a comma, the fourteen-character indent, two ints of at most eleven
            // characters each, and two more commas.
            char *p = reserveTail(out, 64);
            if (!first)
                *p++ = ',';
            first = false;
            p = std::copy(indent, indent + sizeof indent - 1, p);
            p = appendInt(p, int(r + 1));
            *p++ = ',';
            p = appendInt(p, int(c + 1));
            *p++ = ',';
            endTail(out, p);
            // A formula cell writes only its formula text, which shapes.print produces for the
            // cell's own position. Values of formulas are written only through keptValues.
            if (cell.formula) {
                out += "\"f\",";
                appendJsonString(out, shapes.print(cell.formula, int(r + 1), int(c + 1)));
            } else {
                switch (cell.value.type) {
                case Value::Empty:
                    // Only reached for a blank cell that has a format, since unformatted blanks
                    // are skipped above.
                    out += "\"\",null";
                    break;
                case Value::Number:
                    out += "\"n\",";
                    appendJsonNumber(out, cell.value.number);
                    break;
                case Value::Text:
                    out += "\"s\",";
                    appendJsonString(out, cell.value.text);
                    break;
                case Value::Boolean:
                    out += cell.value.number != 0 ? "\"b\",true" : "\"b\",false";
                    break;
                case Value::Error:
                    out += "\"e\",";
                    appendJsonString(out, errorCodeText(cell.value.error));
                    break;
                }
            }
            // Sixteen bytes covers a comma, an int of at most eleven characters and the closing
            // bracket.
            p = reserveTail(out, 16);
            if (cell.format >= 0) {
                *p++ = ',';
                p = appendInt(p, cell.format);
            }
            *p++ = ']';
            endTail(out, p);
        }
    // A sheet without cells gets [] on the key's own line. Otherwise the closing bracket goes on
    // its own line at the sheet record's indent.
    out += first ? "]" : "\n        ]";
}

// The JSON sheets list is built in the same order as book.sheets, so the splice below can pair
// record i with book.sheets[i] to write its cells.
QByteArray VtsFile::save(const Workbook &workbook)
{
    const BookData &book = workbook.data();
    const BookSettings &settings = workbook.settings();
    const ViewSettings &view = settings.view;
    QJsonObject root;
    root[QLatin1String("format")] = QLatin1String(kFormatTag);
    root[QLatin1String("version")] = kVersion;
    root[QLatin1String("autoRecalc")] = settings.autoRecalc;
    root[QLatin1String("iteration")] = QJsonObject{{QLatin1String("on"), settings.iteration},
                                                   {QLatin1String("max"), settings.iterationMax},
                                                   {QLatin1String("maxChange"), settings.iterationMaxChange}};
    // Each sheet has its own switch; this one is for readers of the book-wide switch alone.
    root[QLatin1String("enableProtection")] = book.sheets[size_t(book.current)].protectionOn;
    // Sheet numbers in the file count from 1; load subtracts the 1 again.
    root[QLatin1String("activeSheet")] = book.current + 1;
    if (book.structureProtected)
        root[QLatin1String("structureProtected")] = true;
    // The hash is written only when it is nonzero. Load reads it back into the range 0 to 0xFFFF
    // and defaults it to 0.
    if (book.passwordHash != 0)
        root[QLatin1String("passwordHash")] = int(book.passwordHash);
    root[QLatin1String("view")] = QJsonObject{
        {QLatin1String("showFormulas"), view.showFormulas},     {QLatin1String("showGridLines"), view.showGridLines},
        {QLatin1String("showRowHeading"), view.showRowHeading}, {QLatin1String("showColHeading"), view.showColHeading},
        {QLatin1String("showSelections"), view.showSelections}, {QLatin1String("showHScrollBar"), view.showHScrollBar},
        {QLatin1String("showVScrollBar"), view.showVScrollBar}, {QLatin1String("viewScale"), view.viewScale}};
    QJsonArray formats;
    for (const CellFormat &f : book.formats.list())
        formats.append(formatToJson(f));
    root[QLatin1String("formats")] = formats;
    const SheetNames names = book.sheetNames();
    QJsonArray jnames;
    for (const DefinedName &n : book.names) {
        // The formula text is printed with the book's sheet names, so that load can parse it once
        // every sheet exists.
        QJsonObject o{{QLatin1String("name"), n.name}, {QLatin1String("refersTo"), printFormula(*n.formula, names)}};
        // A sheet's own name says whose; the book's names say nothing, as before there were others.
        if (n.sheet)
            o[QLatin1String("sheet")] = names.nameOf(n.sheet);
        jnames.append(o);
    }
    root[QLatin1String("names")] = jnames;
    QJsonArray sheets;
    for (const SheetData &sd : book.sheets) {
        QJsonObject s;
        s[QLatin1String("name")] = sd.name;
        s[QLatin1String("maxRow")] = sd.maxRow;
        s[QLatin1String("maxCol")] = sd.maxCol;
        s[QLatin1String("defaultFormat")] = sd.defaultFormat;
        s[QLatin1String("rowFormats")] = mapToJson(sd.rowFormats);
        s[QLatin1String("colFormats")] = mapToJson(sd.colFormats);
        s[QLatin1String("rowHeights")] = mapToJson(sd.rowHeights);
        s[QLatin1String("colWidths")] = mapToJson(sd.colWidths);
        s[QLatin1String("hiddenRows")] = setToJson(sd.hiddenRows);
        s[QLatin1String("hiddenCols")] = setToJson(sd.hiddenCols);
        s[QLatin1String("rowBreaks")] = setToJson(sd.rowBreaks);
        s[QLatin1String("colBreaks")] = setToJson(sd.colBreaks);
        QJsonArray merges;
        for (const Range &m : sd.merges)
            merges.append(rangeName(m));
        s[QLatin1String("merges")] = merges;
        s[QLatin1String("printHeader")] = sd.printHeader;
        s[QLatin1String("printFooter")] = sd.printFooter;
        s[QLatin1String("printArea")] = sd.printArea;
        const PageSetup &ps = sd.pageSetup;
        s[QLatin1String("pageSetup")] = QJsonObject{
            {QLatin1String("landscape"), ps.landscape},
            {QLatin1String("fitToPage"), ps.fitToPage},
            {QLatin1String("scale"), ps.scale},
            {QLatin1String("fitPagesWide"), ps.fitPagesWide},
            {QLatin1String("fitPagesTall"), ps.fitPagesTall},
            {QLatin1String("margins"), QJsonArray{ps.marginLeft, ps.marginRight, ps.marginTop, ps.marginBottom}},
            {QLatin1String("centerHorizontally"), ps.centerHorizontally},
            {QLatin1String("centerVertically"), ps.centerVertically},
            {QLatin1String("printRowColHeadings"), ps.printRowColHeadings}};
        s[QLatin1String("printGridLines")] = sd.printGridLines;
        s[QLatin1String("selected")] = sd.selected;
        s[QLatin1String("activeCell")] = QJsonArray{sd.activeRow, sd.activeCol};
        QStringList sel;
        for (const Range &r : sd.selection)
            sel << rangeName(r);
        s[QLatin1String("selection")] = sel.join(QLatin1Char(','));
        // The null placeholder makes the "cells" key exist in its sorted place, and the cells
        // splice writes the real list there.
        s[QLatin1String("cells")] = QJsonValue(); // written by appendCells
        QJsonArray objects;
        for (const DrawingObject &d : sd.objects)
            objects.append(drawingObjectToJson(d));
        s[QLatin1String("objects")] = objects;
        s[QLatin1String("protected")] = sd.protectionOn;
        if (sd.passwordHash != 0)
            s[QLatin1String("passwordHash")] = int(sd.passwordHash);
        // Panes are written only when the sheet is split. Load leaves a sheet's panes untouched
        // when the key is missing.
        if (sd.panes.isSplit()) {
            const SheetPanes &p = sd.panes;
            s[QLatin1String("panes")] = QJsonObject{{QLatin1String("frozen"), p.frozen},
                                                    {QLatin1String("x"), p.x},
                                                    {QLatin1String("y"), p.y},
                                                    {QLatin1String("topRow"), p.topRow},
                                                    {QLatin1String("leftCol"), p.leftCol},
                                                    {QLatin1String("activePane"), p.activePane}};
        }
        if (!sd.arrays.empty()) {
            // Each cell of an array also holds its formula, so that a reader that knows no
            // arrays still finds every formula.
            QJsonArray arrays;
            for (const Range &a : sd.arrays)
                arrays.append(rangeName(a));
            s[QLatin1String("arrays")] = arrays;
        }
        if (!sd.notes.empty()) {
            QJsonArray notes;
            for (const auto &[at, n] : sd.notes)
                notes.append(QJsonArray{at.first, at.second, n.text, n.author, n.shown});
            s[QLatin1String("notes")] = notes;
        }
        // Formulas calling functions this program lacks keep the value their file held.
        QJsonArray kept;
        for (size_t r = 0; r < sd.rows.size(); ++r)
            for (size_t c = 0; c < sd.rows[r].size(); ++c) {
                const Cell &cell = sd.rows[r][c];
                // Only formulas whose shape keepsStoredValue accepts keep their value. Each entry
                // is [row, column, kind, value] with the same kind letters as cells, and "" with
                // null for an empty value.
                if (!cell.formula || !keepsStoredValue(cell.formula.shape()))
                    continue;
                const Value &v = cell.value;
                QJsonArray k{int(r + 1), int(c + 1)};
                switch (v.type) {
                case Value::Empty:
                    k << QString() << QJsonValue();
                    break;
                case Value::Number:
                    k << QStringLiteral("n") << v.number;
                    break;
                case Value::Text:
                    k << QStringLiteral("s") << v.text;
                    break;
                case Value::Boolean:
                    k << QStringLiteral("b") << (v.number != 0);
                    break;
                case Value::Error:
                    k << QStringLiteral("e") << errorCodeText(v.error);
                    break;
                }
                kept.append(k);
            }
        if (!kept.isEmpty())
            s[QLatin1String("keptValues")] = kept;
        sheets.append(s);
    }
    // A placeholder, which sheetsSplice replaces when the document is written.
    root[QLatin1String("sheets")] = QJsonValue();
    // One FormulaShapes serves the cells of every sheet, with the book's sheet names for printing
    // references.
    FormulaShapes shapes(names);
    const Splice sheetsSplice{QLatin1String("sheets"), [&](QByteArray &out) {
                                  out += '[';
                                  for (qsizetype i = 0; i < sheets.size(); ++i) {
                                      appendNewLine(out, 2);
                                      const Splice cells{QLatin1String("cells"), [&](QByteArray &out) {
                                                             appendCells(out, book.sheets[size_t(i)], shapes);
                                                         }};
                                      // Sheet records sit at indent 2. Their null "cells"
                                      // placeholder is replaced by the output of appendCells for
                                      // the matching sheet.
                                      appendJsonValue(out, sheets[i], 2, &cells);
                                      if (i + 1 < sheets.size())
                                          out += ',';
                                  }
                                  appendNewLine(out, 1);
                                  out += ']';
                              }};
    QByteArray out;
    // The root is written with the sheets splice, and the document ends with a newline.
    appendJsonValue(out, root, 0, &sheetsSplice);
    out += '\n';
    return out;
}

// ---- reading ----

namespace {

// Caps both the number of formats in a file and the format numbers that cells may give.
constexpr int kMaxFormats = 1000000;

// Every reading error goes through here as ErrFileFormat. The exception leaves load before
// book.load runs, so the workbook is never changed.
[[noreturn]] void damaged(const QString &why)
{
    throw SheetError(ErrFileFormat, why);
}

QString quoted(const char *key)
{
    return QStringLiteral("\"%1\"").arg(QLatin1String(key));
}

// Accepts only a whole number in [lo, hi]: 3.0 in [1, 10] gives 3, while 3.5 or 11 fails. NaN
// fails too, because every comparison with it is false.
int wholeNumber(bool isNumber, double d, int lo, int hi, const QString &what)
{
    if (!isNumber)
        damaged(what + QStringLiteral(" is not a number"));
    if (!(d >= lo && d <= hi) || d != std::floor(d))
        damaged(what + QStringLiteral(" out of range"));
    return int(d);
}

int intValue(const QJsonValue &v, int lo, int hi, const QString &what)
{
    return wholeNumber(v.isDouble(), v.toDouble(), lo, hi, what);
}

// A missing or null value gives dflt; any other value that is not a whole number in range is
// damaged.
int intIn(const QJsonObject &o, const char *key, int lo, int hi, int dflt)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return dflt;
    return intValue(v, lo, hi, quoted(key));
}

// A missing value gives dflt. A value that is not a number, null included, reads as -1 and fails.
// Numbers with a fraction are cut to whole ones, and the range is 0 to 0xFFFFFF.
quint32 colorIn(const QJsonObject &o, const char *key, quint32 dflt)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return dflt;
    const double d = v.toDouble(-1);
    if (!(d >= 0 && d <= 0xFFFFFF))
        damaged(QStringLiteral("bad colour ") + quoted(key));
    return quint32(d);
}

// The value at key, undefined when it is missing; damaged when it is there with another type.
QJsonValue valueIn(const QJsonObject &o, const char *key, QJsonValue::Type type, const char *typeName)
{
    // A JSON null has its own type, so it fails here like any other mismatch.
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isUndefined() && v.type() != type)
        damaged(quoted(key) + QStringLiteral(" is not ") + QLatin1String(typeName));
    return v;
}

bool boolIn(const QJsonObject &o, const char *key, bool dflt)
{
    const QJsonValue v = valueIn(o, key, QJsonValue::Bool, "true or false");
    return v.isUndefined() ? dflt : v.toBool();
}

QString stringIn(const QJsonObject &o, const char *key, const QString &dflt = QString())
{
    const QJsonValue v = valueIn(o, key, QJsonValue::String, "a text");
    return v.isUndefined() ? dflt : v.toString();
}

// A missing list gives an empty list, because QJsonValue::toArray returns one for any value that
// is no list.
QJsonArray arrayIn(const QJsonObject &o, const char *key)
{
    return valueIn(o, key, QJsonValue::Array, "a list").toArray();
}

QJsonObject objectIn(const QJsonObject &o, const char *key)
{
    return valueIn(o, key, QJsonValue::Object, "a record").toObject();
}

// Infinite values fail as well; the reader gives them for numbers too large for a double.
double doubleIn(const QJsonValue &v, const QString &what)
{
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        damaged(what + QStringLiteral(" is not a number"));
    return v.toDouble();
}

// Missing fields take defaults: those of CellFormat for the font name, size and number format, and
// the values given below for the rest. The font size must lie in 20 to 8180, that is 20 to 409 ×
// 20.
CellFormat formatFromJson(const QJsonValue &jv)
{
    if (!jv.isObject())
        damaged(QStringLiteral("format is not a record"));
    const QJsonObject o = jv.toObject();
    CellFormat f;
    f.fontName = stringIn(o, "fontName", f.fontName);
    f.fontSize = intIn(o, "fontSize", 20, 409 * 20, f.fontSize);
    f.fontBold = boolIn(o, "bold", false);
    f.fontItalic = boolIn(o, "italic", false);
    f.fontUnderline = boolIn(o, "underline", false);
    f.fontStrikeout = boolIn(o, "strikeout", false);
    f.fontColor = colorIn(o, "color", 0);
    f.alignHorizontal = intIn(o, "hAlign", AlignGeneral, AlignCenterAcross, AlignGeneral);
    f.alignVertical = intIn(o, "vAlign", VAlignTop, VAlignBottom, VAlignBottom);
    f.wordWrap = boolIn(o, "wrap", false);
    f.orientation = intIn(o, "orientation", -90, 255, 0);
    f.numberFormat = stringIn(o, "numberFormat", f.numberFormat);
    if (f.numberFormat.size() > 255)
        damaged(QStringLiteral("number format too long"));
    const QJsonArray b = arrayIn(o, "borders"), bc = arrayIn(o, "borderColors");
    // A list of borders or border colours must be empty or missing, which keeps the defaults, or
    // hold exactly four entries.
    if ((!b.isEmpty() && b.size() != 4) || (!bc.isEmpty() && bc.size() != 4))
        damaged(QStringLiteral("borders need four sides"));
    for (int i = 0; i < b.size(); ++i)
        f.border[i] = intValue(b[i], 0, 13, QStringLiteral("border"));
    for (int i = 0; i < bc.size(); ++i)
        f.borderColor[i] = quint32(intValue(bc[i], 0, 0xFFFFFF, QStringLiteral("border colour")));
    f.pattern = intIn(o, "pattern", PatternNone, 18, PatternNone);
    f.patternFG = colorIn(o, "patternFG", 0xFFFFFF);
    f.patternBG = colorIn(o, "patternBG", 0xFFFFFF);
    f.protectionLocked = boolIn(o, "locked", true);
    f.protectionHidden = boolIn(o, "hidden", false);
    return f;
}

// Keys must be decimal texts from 1 to maxKey, and values whole numbers from lo to hi. Since the
// reader's records keep only the last value for a repeated key, each key arrives once.
template <typename Map> void mapFromJson(const QJsonObject &o, Map &m, int maxKey, int lo, int hi, const char *what)
{
    for (auto it = o.begin(); it != o.end(); ++it) {
        bool ok = false;
        const int k = it.key().toInt(&ok);
        if (!ok || k < 1 || k > maxKey)
            damaged(QStringLiteral("bad key in %1").arg(QLatin1String(what)));
        m[k] = intValue(it.value(), lo, hi, QLatin1String(what));
    }
}

template <typename Set> void setFromJson(const QJsonArray &a, Set &s, int maxKey, const char *what)
{
    for (const QJsonValue &v : a)
        s.insert(intValue(v, 1, maxKey, QLatin1String(what)));
}

// One cell as the file lists it: [row, column, kind, value, format]. Its length, row, column and
// format number are checked as it is read; its kind and value when its sheet's name is known.
// Small and without texts of its own, since a large file holds hundreds of thousands.
struct RawCell {
    // Kind comes from the text in place 2: NoKind when that place is no text, and Other when the
    // text is no single known letter. Both are rejected as a bad cell kind when load handles the
    // cell.
    enum Kind : quint8 { NoKind, Empty, Number, Text, Bool, Error, Formula, Other };
    qint32 row = 0, col = 0;
    qint32 format = -1;   // -1: none given; checked against the formats later
    Kind kind = NoKind;   // of a text in place 2; NoKind when place 2 holds no text
    quint8 valueType = 0; // QJsonValue::Type of place 3
    double number = 0;    // of a number in place 3, and 1/0 of a truth value
    qint32 textStart = 0; // a text in place 3: textSize bytes of the file from textStart,
    qint32 textSize = -1; // or, with textSize -1, the reader's decoded text number textStart
};

// Reads a JSON document. The cells of the workbook's sheets, nearly all of a large file, are
// read into RawCells rather than JSON values, which would cost several times as much.
class JsonReader {
public:
    // Offsets into the file are stored as qint32, hence the size limit. The data must outlive the
    // reader, because textOf copies ASCII texts straight from it.
    explicit JsonReader(const QByteArray &data) : m_begin(data.constData()), m_p(m_begin), m_end(m_p + data.size())
    {
        if (data.size() > std::numeric_limits<qint32>::max())
            damaged(QStringLiteral("file too large"));
    }

    // The document must be a single value, which blanks may follow but nothing else.
    QJsonValue document()
    {
        QJsonValue v = value(Place::Root);
        blanks();
        if (m_p != m_end)
            fail("text after the end");
        return v;
    }
    // Takes the cells of sheets[index], when they are a list; the memory given back serves the
    // next sheet's cells.
    std::deque<RawCell> takeCells(qsizetype index)
    {
        // A sheet whose index has no entry, because it had no cells list, gets an empty list.
        return size_t(index) < m_cells.size() ? std::move(m_cells[size_t(index)]) : std::deque<RawCell>();
    }
    // The text in place 3 of a cell, in out, whose room serves the next text.
    void textOf(const RawCell &c, QString &out) const
    {
        // A decoded text comes from m_texts by its number. An ASCII text is widened byte by byte
        // from the file, with out's room reused for it.
        if (c.textSize < 0) {
            out = m_texts[size_t(c.textStart)];
            return;
        }
        out.resize(c.textSize);
        QChar *d = out.data();
        const char *from = m_begin + c.textStart;
        for (qint32 i = 0; i < c.textSize; ++i)
            d[i] = QLatin1Char(from[i]);
    }

private:
    // Tracks the nesting so that only the "cells" key of a record in the root's "sheets" list
    // takes the compact path. The path runs Root, then Sheets for that list, then Sheet for each
    // of its items.
    enum class Place { Other, Root, Sheets, Sheet };
    // Every record or list level counts toward this depth, which bounds the recursion of value.
    static constexpr int kMaxDepth = 64;
    const char *const m_begin;
    const char *m_p;
    const char *const m_end;
    int m_depth = 0;
    // The index in the sheets list of the record being read, set just before each item is read.
    qsizetype m_sheet = -1;
    std::vector<std::deque<RawCell>> m_cells;
    std::vector<QString> m_texts; // texts of cells that needed decoding

    [[noreturn]] void fail(const char *why)
    {
        damaged(QStringLiteral("not a workbook file (%1 at byte %2)").arg(QLatin1String(why)).arg(m_p - m_begin));
    }
    void blanks()
    {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
    }
    char peek()
    {
        blanks();
        if (m_p == m_end)
            fail("unexpected end");
        return *m_p;
    }
    void expect(char c)
    {
        if (peek() != c)
            fail("unexpected character");
        ++m_p;
    }
    // Returns true so that "true" reads as true and "false", through the negation in value, as
    // false. Anything else fails: a text starting "tru" but not "true" stops here.
    bool literal(const char *word)
    {
        const size_t n = strlen(word);
        if (size_t(m_end - m_p) < n || memcmp(m_p, word, n) != 0)
            fail("unexpected character");
        m_p += n;
        return true;
    }

    // Dispatches on the first character after any blanks. Anything unknown goes to number, which
    // fails when no digit or minus sign starts it.
    QJsonValue value(Place place)
    {
        switch (peek()) {
        case '{':
            return object(place);
        case '[':
            return array(place);
        case '"':
            return string();
        case 't':
            return literal("true");
        case 'f':
            return !literal("false");
        case 'n':
            literal("null");
            return QJsonValue();
        default:
            return number();
        }
    }

    // Reads the items of a record or list up to close, calling item for each.
    template <typename Fn> void items(char close, Fn &&item)
    {
        // m_p must be on the opening bracket. After a comma another item is always read, so a
        // trailing comma fails: in a record the closing bracket is no key, and in a list it starts
        // no number.
        if (++m_depth > kMaxDepth)
            fail("nested too deeply");
        ++m_p; // the opening bracket
        if (peek() == close) {
            ++m_p;
        } else {
            for (;;) {
                item();
                if (peek() == close) {
                    ++m_p;
                    break;
                }
                expect(',');
            }
        }
        --m_depth;
    }

    QJsonValue object(Place place)
    {
        QJsonObject o;
        items('}', [&]() {
            if (peek() != '"')
                fail("key expected");
            const QString key = string();
            expect(':');
            // The cells go into m_cells, and the record keeps an empty list in their place, so
            // later checks still see a list. A "cells" that is no list is read as an ordinary
            // value and fails later in load.
            if (place == Place::Sheet && key == QLatin1String("cells") && peek() == '[') {
                sheetCells();
                // sheetCells clears the sheet's cells first, so a repeated "cells" key keeps only
                // its last list, just as insert keeps the last value.
                o.insert(key, QJsonArray());
            } else {
                const Place inner =
                    place == Place::Root && key == QLatin1String("sheets") ? Place::Sheets : Place::Other;
                o.insert(key, value(inner));
            }
        });
        return o;
    }

    QJsonValue array(Place place)
    {
        if (place == Place::Sheets) // a later list of sheets replaces an earlier one
            m_cells.clear();
        QJsonArray a;
        items(']', [&]() {
            // a.size() is the index of the item about to be appended.
            if (place == Place::Sheets)
                m_sheet = a.size();
            a.append(value(place == Place::Sheets ? Place::Sheet : Place::Other));
        });
        return a;
    }

    void sheetCells()
    {
        // Growing the list keeps an empty cell list for each earlier sheet that had no cells.
        if (m_cells.size() <= size_t(m_sheet))
            m_cells.resize(size_t(m_sheet) + 1);
        std::deque<RawCell> &cells = m_cells[size_t(m_sheet)];
        cells.clear();
        items(']', [&]() {
            // A sheet may hold at most kMaxRows × 64 cells.
            if (cells.size() >= size_t(kMaxRows) * 64)
                damaged(QStringLiteral("too many cells"));
            if (peek() != '[')
                damaged(QStringLiteral("cell is not a list"));
            cells.push_back(cell());
        });
    }

    // The places are row (1 to kMaxRows), column (1 to kMaxCols), kind, value, and format (0 to
    // kMaxFormats); four or five places are required. Only the kind of a place 2 text is kept, so
    // its decoded copy is popped off again. A non-text place 2 is read and dropped, and its kind
    // stays NoKind.
    RawCell cell()
    {
        RawCell c;
        int count = 0;
        items(']', [&]() {
            if (count == 5)
                damaged(QStringLiteral("cell has a wrong length"));
            const int i = count++;
            const char ch = peek();
            if (i == 2) {
                if (ch != '"') {
                    value(Place::Other);
                    return;
                }
                const QLatin1StringView t = textSpan();
                if (t.data()) {
                    c.kind = kindOf(t.size(), t.isEmpty() ? 0 : t.front().unicode());
                } else {
                    const QString &decoded = m_texts.back();
                    c.kind = kindOf(decoded.size(), decoded.isEmpty() ? 0 : decoded.front().unicode());
                    m_texts.pop_back();
                }
            } else if (i == 3) {
                if (ch == '"') {
                    c.valueType = quint8(QJsonValue::String);
                    const QLatin1StringView t = textSpan();
                    // For a decoded text, the number stored is that of the text textSpan just
                    // pushed, the last in m_texts.
                    c.textStart = qint32(t.data() ? t.data() - m_begin : qsizetype(m_texts.size()) - 1);
                    c.textSize = t.data() ? qint32(t.size()) : -1;
                } else {
                    // Anything else than a text or number is wrong, unless it is the value of an
                    // empty cell, which is not read.
                    const QJsonValue v = value(Place::Other);
                    c.valueType = quint8(v.type());
                    // A number keeps its value. Any other value falls back to its truth, 1 or 0,
                    // so true gives 1 and null gives 0.
                    c.number = v.toDouble(v.toBool());
                }
            } else {
                static const char *const what[] = {"row", "column", "", "", "format"};
                const QJsonValue v = value(Place::Other);
                const int n = wholeNumber(v.isDouble(), v.toDouble(), i == 4 ? 0 : 1,
                                          i == 0   ? kMaxRows
                                          : i == 1 ? kMaxCols
                                                   : kMaxFormats,
                                          QLatin1String(what[i]));
                (i == 0 ? c.row : i == 1 ? c.col : c.format) = n;
            }
        });
        // Row, column, kind and value are all required; only the format may be missing.
        if (count < 4)
            damaged(QStringLiteral("cell has a wrong length"));
        return c;
    }

    // A text as it stands in the file when it is plain ASCII; otherwise decoded and kept, with a
    // null view.
    QLatin1StringView textSpan()
    {
        // On the fast path m_p moves past the closing quote and the view points into the file.
        // Otherwise m_p still stands on the opening quote, so string() reads the whole text again
        // and its result goes onto m_texts.
        const char *start = m_p + 1, *p = start;
        while (p != m_end && *p != '"' && *p != '\\' && uchar(*p) >= 0x20 && uchar(*p) < 0x80)
            ++p;
        if (p != m_end && *p == '"') {
            m_p = p + 1;
            return QLatin1StringView(start, p);
        }
        m_texts.push_back(string());
        return QLatin1StringView();
    }

    // The kind a text of size characters that starts with first names.
    static RawCell::Kind kindOf(qsizetype size, char16_t first)
    {
        // "n" gives Number and "" gives Empty, while "nn" or "x" gives Other.
        if (size == 0)
            return RawCell::Empty;
        if (size > 1)
            return RawCell::Other;
        switch (first) {
        case 'n':
            return RawCell::Number;
        case 's':
            return RawCell::Text;
        case 'b':
            return RawCell::Bool;
        case 'e':
            return RawCell::Error;
        case 'f':
            return RawCell::Formula;
        default:
            return RawCell::Other;
        }
    }

    // m_p must be on the opening quote. ASCII characters are appended directly, while bytes from
    // 0x80 up are gathered and decoded as UTF-8 by the run. Every byte of a multi-byte sequence is
    // 0x80 or more, so a run never splits a sequence, and a stateless decoder per run is enough.
    QString string()
    {
        ++m_p; // the opening quote
        const char *start = m_p;
        while (m_p != m_end && *m_p != '"' && *m_p != '\\' && uchar(*m_p) >= 0x20 && uchar(*m_p) < 0x80)
            ++m_p;
        if (m_p != m_end && *m_p == '"')
            return QString::fromLatin1(start, m_p++ - start);
        // Escapes or characters beyond ASCII: decoded piece by piece.
        QString out = QString::fromLatin1(start, m_p - start);
        QByteArray bytes;
        const auto flushBytes = [&]() {
            if (bytes.isEmpty())
                return;
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            out += decoder(bytes);
            if (decoder.hasError())
                fail("text that is not UTF-8");
            bytes.clear();
        };
        for (;;) {
            if (m_p == m_end)
                fail("text not closed");
            const uchar ch = uchar(*m_p++);
            if (ch == '"')
                break;
            if (ch < 0x20)
                fail("control character in text");
            if (ch != '\\') {
                if (ch < 0x80) {
                    flushBytes();
                    out += QLatin1Char(char(ch));
                } else {
                    bytes += char(ch);
                }
                continue;
            }
            flushBytes();
            if (m_p == m_end)
                fail("text not closed");
            // Each escape letter followed by the character it stands for.
            static const char kEscapes[] = "\"\"\\\\//b\bf\fn\nr\rt\t";
            const char letter = *m_p++;
            const char *e = kEscapes;
            while (*e && *e != letter)
                e += 2;
            if (*e) {
                out += QLatin1Char(e[1]);
                continue;
            }
            if (letter != 'u' || m_end - m_p < 4)
                fail("bad escape");
            char16_t u = 0;
            for (int k = 0; k < 4; ++k) {
                const char h = *m_p++;
                const int digit = h >= '0' && h <= '9'   ? h - '0'
                                  : h >= 'a' && h <= 'f' ? h - 'a' + 10
                                  : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                         : -1;
                if (digit < 0)
                    fail("bad escape");
                u = char16_t(u * 16 + digit);
            }
            // A lone half stays as it is, so a text that appendJsonString wrote with an escaped
            // lone surrogate reads back unchanged.
            out += QChar(u); // halves of a pair join up as they follow each other
        }
        flushBytes();
        return out;
    }

    // Follows the JSON grammar: an optional minus, then a single 0 or a run of digits, then an
    // optional fraction and an optional exponent. In "01" only the 0 is read here, and the caller
    // then fails on the 1.
    QJsonValue number()
    {
        const char *start = m_p;
        const auto digits = [this]() {
            const char *from = m_p;
            while (m_p != m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
            return m_p != from;
        };
        if (m_p != m_end && *m_p == '-')
            ++m_p;
        if (m_p != m_end && *m_p == '0')
            ++m_p;
        else if (!digits())
            fail("unexpected character");
        if (m_p != m_end && *m_p == '.') {
            ++m_p;
            if (!digits())
                fail("bad number");
        }
        if (m_p != m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (m_p != m_end && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            if (!digits())
                fail("bad number");
        }
        double v = 0;
        const auto res = std::from_chars(start, m_p, v);
        // from_chars leaves v unchanged when the number is out of range. strtod instead gives zero
        // or a tiny value for too small a number, and infinity for too large a one, which fails
        // wherever a finite number is checked.
        if (res.ec == std::errc::result_out_of_range) // too small to hold is zero, too large is no number
            v = std::strtod(QByteArray(start, m_p - start).constData(), nullptr);
        return v;
    }
};

// Only the first 40 characters of the text go into the message.
Range rangeFromText(const QString &t)
{
    Range r;
    if (!parseRange(t, &r))
        damaged(QStringLiteral("bad range \"%1\"").arg(t.left(40)));
    return r;
}

} // namespace

// pos must hold exactly four finite numbers, and every point must be a two-number list. Each chart
// series must parse as a formula with the book's sheet names. The file's id is not read here, and
// load assigns a new one.
DrawingObject drawingObjectFromJson(const QJsonObject &o, const SheetNames &names)
{
    DrawingObject d;
    d.type = intIn(o, "type", ObjLine, ObjListBox, ObjRectangle);
    const QJsonArray pos = arrayIn(o, "pos");
    if (pos.size() != 4)
        damaged(QStringLiteral("object position needs four numbers"));
    d.x1 = doubleIn(pos[0], QStringLiteral("object position"));
    d.y1 = doubleIn(pos[1], QStringLiteral("object position"));
    d.x2 = doubleIn(pos[2], QStringLiteral("object position"));
    d.y2 = doubleIn(pos[3], QStringLiteral("object position"));
    d.name = stringIn(o, "name");
    d.text = stringIn(o, "text");
    d.value = intIn(o, "value", -32768, 32767, 0);
    const QJsonArray pts = arrayIn(o, "points");
    if (pts.size() > 100000)
        damaged(QStringLiteral("too many polygon points"));
    for (const QJsonValue &p : pts) {
        const QJsonArray xy = p.toArray();
        if (xy.size() != 2)
            damaged(QStringLiteral("bad polygon point"));
        d.points.append(QPointF(doubleIn(xy[0], QStringLiteral("point")), doubleIn(xy[1], QStringLiteral("point"))));
    }
    d.lineStyle = intIn(o, "lineStyle", 0, 16, 1);
    d.lineColor = colorIn(o, "lineColor", 0);
    d.pattern = intIn(o, "pattern", PatternNone, 18, PatternNone);
    d.fillColor = colorIn(o, "fillColor", 0xFFFFFF);
    d.chartType = intIn(o, "chartType", ChartColumn, 16, ChartColumn);
    for (const QJsonValue &cs : arrayIn(o, "chartSeries")) {
        if (!cs.isString() || !parseFormula(cs.toString(), names))
            damaged(QStringLiteral("bad chart series"));
        d.chartSeries << cs.toString();
    }
    d.chartTitle = stringIn(o, "chartTitle");
    d.listRange = stringIn(o, "listRange");
    return d;
}

// Any text whose first non-blank byte is '{' passes; load then checks the format tag and the
// version.
bool VtsFile::looksLikeVts(const QByteArray &head)
{
    return head.trimmed().startsWith('{');
}

void VtsFile::load(Workbook &book, const QByteArray &data)
{
    JsonReader reader(data);
    const QJsonValue doc = reader.document();
    if (!doc.isObject())
        damaged(QStringLiteral("not a workbook file"));
    const QJsonObject root = doc.toObject();
    if (root.value(QLatin1String("format")).toString() != QLatin1String(kFormatTag))
        damaged(QStringLiteral("not a workbook file"));
    // A missing version reads as 0 and is accepted; only versions above kVersion are refused.
    const int version = intIn(root, "version", 1, 1000000, 0);
    if (version > kVersion)
        damaged(QStringLiteral("written by a newer version (%1)").arg(version));

    BookData tmp;
    const QJsonArray formats = arrayIn(root, "formats");
    if (formats.size() > kMaxFormats)
        damaged(QStringLiteral("too many formats"));
    // Formats keep their file positions: cells refer to them by number.
    for (const QJsonValue &v : formats)
        tmp.formats.append(formatFromJson(v));
    // A file without formats gets one default format, so format number 0 is always valid.
    if (tmp.formats.size() == 0)
        tmp.formats.intern(CellFormat());
    const int formatCount = tmp.formats.size();

    const QJsonArray sheets = arrayIn(root, "sheets");
    if (sheets.isEmpty() || sheets.size() > kMaxSheets)
        damaged(QStringLiteral("bad number of sheets"));
    // First the sheets and their names, so that formulas can name any sheet.
    for (const QJsonValue &sv : sheets) {
        if (!sv.isObject())
            damaged(QStringLiteral("sheet is not a record"));
        const QString name = stringIn(sv.toObject(), "name");
        // A name must not be blank, must not exceed kMaxSheetNameLength and must not repeat one
        // already read; sheets are appended in file order.
        if (name.trimmed().isEmpty() || name.size() > kMaxSheetNameLength)
            damaged(QStringLiteral("bad sheet name"));
        if (tmp.sheetIndexOfName(name) >= 0)
            damaged(QStringLiteral("two sheets named \"%1\"").arg(name));
        tmp.appendSheet(name);
    }
    const SheetNames names = tmp.sheetNames();
    FormulaShapes shapes(names);
    // Files from before each sheet had its own protection have one switch for all.
    const bool bookProtected = boolIn(root, "enableProtection", false);
    // The second pass over the sheets, now that every name is known, reads each sheet's settings
    // and cells in turn.
    for (int si = 0; si < sheets.size(); ++si) {
        const QJsonObject s = sheets[si].toObject();
        SheetData &sd = tmp.sheets[size_t(si)];
        sd.maxRow = intIn(s, "maxRow", 1, kMaxRows, kMaxRows);
        sd.maxCol = intIn(s, "maxCol", 1, kMaxCols, kMaxCols);
        // Row, column and default format numbers must all name a format in the file, from 0 to
        // formatCount - 1.
        sd.defaultFormat = intIn(s, "defaultFormat", 0, formatCount - 1, 0);
        mapFromJson(objectIn(s, "rowFormats"), sd.rowFormats, kMaxRows, 0, formatCount - 1, "rowFormats");
        mapFromJson(objectIn(s, "colFormats"), sd.colFormats, kMaxCols, 0, formatCount - 1, "colFormats");
        mapFromJson(objectIn(s, "rowHeights"), sd.rowHeights, kMaxRows, 0, 8192, "rowHeights");
        mapFromJson(objectIn(s, "colWidths"), sd.colWidths, kMaxCols, 0, 65535, "colWidths");
        setFromJson(arrayIn(s, "hiddenRows"), sd.hiddenRows, kMaxRows, "hiddenRows");
        setFromJson(arrayIn(s, "hiddenCols"), sd.hiddenCols, kMaxCols, "hiddenCols");
        setFromJson(arrayIn(s, "rowBreaks"), sd.rowBreaks, kMaxRows, "rowBreaks");
        setFromJson(arrayIn(s, "colBreaks"), sd.colBreaks, kMaxCols, "colBreaks");
        for (const QJsonValue &m : arrayIn(s, "merges")) {
            if (!m.isString())
                damaged(QStringLiteral("bad merged range"));
            sd.merges.push_back(rangeFromText(m.toString()));
        }
        sd.printHeader = stringIn(s, "printHeader");
        sd.printFooter = stringIn(s, "printFooter");
        sd.printArea = stringIn(s, "printArea");
        if (!sd.printArea.isEmpty() && !parseFormula(sd.printArea, names))
            damaged(QStringLiteral("bad print area"));
        const QJsonObject ps = objectIn(s, "pageSetup");
        sd.pageSetup.landscape = boolIn(ps, "landscape", false);
        sd.pageSetup.fitToPage = boolIn(ps, "fitToPage", false);
        sd.pageSetup.scale = intIn(ps, "scale", 10, 400, 100);
        sd.pageSetup.fitPagesWide = intIn(ps, "fitPagesWide", 0, 32767, 1);
        sd.pageSetup.fitPagesTall = intIn(ps, "fitPagesTall", 0, 32767, 1);
        const QJsonArray margins = arrayIn(ps, "margins");
        if (!margins.isEmpty()) {
            if (margins.size() != 4)
                damaged(QStringLiteral("page margins need four numbers"));
            double m[4];
            for (int i = 0; i < 4; ++i) {
                m[i] = doubleIn(margins[i], QStringLiteral("margin"));
                if (m[i] < 0 || m[i] > 100)
                    damaged(QStringLiteral("margin out of range"));
            }
            sd.pageSetup.marginLeft = m[0];
            sd.pageSetup.marginRight = m[1];
            sd.pageSetup.marginTop = m[2];
            sd.pageSetup.marginBottom = m[3];
        }
        sd.pageSetup.centerHorizontally = boolIn(ps, "centerHorizontally", false);
        sd.pageSetup.centerVertically = boolIn(ps, "centerVertically", false);
        sd.pageSetup.printRowColHeadings = boolIn(ps, "printRowColHeadings", false);
        sd.printGridLines = boolIn(s, "printGridLines", false);
        sd.selected = boolIn(s, "selected", false);
        const QJsonArray active = arrayIn(s, "activeCell");
        if (active.size() == 2) {
            sd.activeRow = intValue(active[0], 1, kMaxRows, QStringLiteral("active row"));
            sd.activeCol = intValue(active[1], 1, kMaxCols, QStringLiteral("active column"));
        }
        sd.selection.clear();
        // The selection is a comma-separated list of ranges. Without one, it is the active cell
        // alone.
        const QString sel = stringIn(s, "selection");
        if (!sel.isEmpty())
            for (const QString &part : sel.split(QLatin1Char(',')))
                sd.selection.push_back(rangeFromText(part.trimmed()));
        if (sd.selection.empty())
            sd.selection.push_back(Range{sd.activeRow, sd.activeCol, sd.activeRow, sd.activeCol});

        // Called only for its check: a "cells" value that is no list was kept as an ordinary value
        // and fails here.
        arrayIn(s, "cells");
        const std::deque<RawCell> rawCells = reader.takeCells(si);
        // Each row gets its room once.
        std::vector<int> widths;
        // widths[r - 1] holds the highest column used in row r, so the sheet gets as many rows as
        // the highest row and each row reserves its widest column before any cell is created.
        for (const RawCell &a : rawCells) {
            if (widths.size() < size_t(a.row))
                widths.resize(size_t(a.row));
            widths[size_t(a.row - 1)] = std::max(widths[size_t(a.row - 1)], a.col);
        }
        sd.rows.resize(widths.size());
        for (size_t r = 0; r < widths.size(); ++r)
            sd.rows[r].reserve(size_t(widths[r]));
        // One string is reused for every cell's text, so its room serves each next text.
        QString text;
        for (const RawCell &a : rawCells) {
            const int r = a.row, c = a.col;
            const auto where = [&]() { return QStringLiteral("%1!%2").arg(sd.name, cellName(r, c)); };
            const auto isText = [&]() {
                if (a.valueType != QJsonValue::String)
                    return false;
                reader.textOf(a, text);
                return true;
            };
            Value v;
            CellFormula f;
            // Each kind requires its own type of value, and a mismatch names its place, as in
            // "Sheet1!B3". An Empty kind stores no value but keeps its format.
            switch (a.kind) {
            case RawCell::Number:
                if (a.valueType != QJsonValue::Double || !std::isfinite(a.number))
                    damaged(QStringLiteral("bad number at ") + where());
                v = Value::fromNumber(a.number);
                break;
            case RawCell::Text:
                if (!isText())
                    damaged(QStringLiteral("bad text at ") + where());
                v = Value::fromText(text);
                break;
            case RawCell::Bool:
                if (a.valueType != QJsonValue::Bool)
                    damaged(QStringLiteral("bad truth value at ") + where());
                v = Value::fromBool(a.number != 0);
                break;
            case RawCell::Error: {
                const ErrorCode e = isText() ? errorCodeFromText(text) : ErrorCode::None;
                if (e == ErrorCode::None)
                    damaged(QStringLiteral("bad error value at ") + where());
                v = Value::fromError(e);
                break;
            }
            case RawCell::Formula: {
                if (!isText())
                    damaged(QStringLiteral("bad formula at ") + where());
                QString error;
                // The formula is parsed for the cell's own position, just as save prints it for
                // that position.
                f = shapes.parse(text, r, c, &error);
                if (!f)
                    damaged(QStringLiteral("bad formula at %1: %2").arg(where(), error));
                break;
            }
            case RawCell::Empty:
                break;
            default:
                damaged(QStringLiteral("bad cell kind at ") + where());
            }
            // A format of -1, meaning none was given, passes this check and stays -1.
            if (a.format >= formatCount)
                damaged(QStringLiteral("format out of range"));
            const int format = a.format;
            // A later entry for the same cell overwrites an earlier one.
            Cell &cell = sd.ensure(r, c);
            cell.assign(v, f);
            cell.format = format;
        }
        // Each array range must have a formula in its top-left cell and must not overlap an
        // earlier array. All its cells get that formula and an empty value.
        for (const QJsonValue &av : arrayIn(s, "arrays")) {
            if (!av.isString())
                damaged(QStringLiteral("bad array formula range"));
            const Range a = rangeFromText(av.toString());
            const Cell *first = sd.cell(a.row1, a.col1);
            if (!first || !first->formula)
                damaged(QStringLiteral("array formula without its formula at %1!%2").arg(sd.name, rangeName(a)));
            if (std::any_of(sd.arrays.begin(), sd.arrays.end(), [&a](const Range &o) { return o.intersects(a); }))
                damaged(QStringLiteral("overlapping array formulas at %1!%2").arg(sd.name, rangeName(a)));
            // Every cell takes the first cell's formula, whatever the file gave the others.
            const CellFormula f = first->formula;
            for (int r = a.row1; r <= a.row2; ++r)
                for (int c = a.col1; c <= a.col2; ++c) {
                    Cell &cell = sd.ensure(r, c);
                    cell.assign(Value(), f);
                }
            sd.arrays.push_back(a);
        }
        for (const QJsonValue &ov : arrayIn(s, "objects")) {
            if (!ov.isObject())
                damaged(QStringLiteral("object is not a record"));
            DrawingObject d = drawingObjectFromJson(ov.toObject(), names);
            d.id = tmp.nextObjectId++;
            sd.objects.push_back(d);
        }
        // A missing "protected" falls back to the book-wide switch read above.
        sd.protectionOn = boolIn(s, "protected", bookProtected);
        sd.passwordHash = quint16(intIn(s, "passwordHash", 0, 0xFFFF, 0));
        if (s.contains(QLatin1String("panes"))) {
            const QJsonObject p = objectIn(s, "panes");
            SheetPanes &panes = sd.panes;
            panes.frozen = boolIn(p, "frozen", false);
            // Frozen panes give the split as a row or column count, bounded by kMaxCols - 1 and
            // kMaxRows - 1; otherwise the bound is 65535.
            panes.x = intIn(p, "x", 0, panes.frozen ? kMaxCols - 1 : 65535, 0);
            panes.y = intIn(p, "y", 0, panes.frozen ? kMaxRows - 1 : 65535, 0);
            panes.topRow = intIn(p, "topRow", 1, kMaxRows, 1);
            panes.leftCol = intIn(p, "leftCol", 1, kMaxCols, 1);
            panes.activePane = intIn(p, "activePane", 0, 3, 3);
        }
        for (const QJsonValue &nv : arrayIn(s, "notes")) {
            const QJsonArray n = nv.toArray();
            if (n.size() != 5 || !n[2].isString() || !n[3].isString() || !n[4].isBool())
                damaged(QStringLiteral("bad comment"));
            const int r = intValue(n[0], 1, kMaxRows, QStringLiteral("comment row"));
            const int c = intValue(n[1], 1, kMaxCols, QStringLiteral("comment column"));
            // A note with empty text is dropped, and a later note for the same cell replaces an
            // earlier one.
            if (!n[2].toString().isEmpty())
                sd.notes[{r, c}] = CellNote{n[2].toString(), n[3].toString(), n[4].toBool()};
        }
        for (const QJsonValue &kv : arrayIn(s, "keptValues")) {
            const QJsonArray k = kv.toArray();
            if (k.size() != 4 || !k[2].isString())
                damaged(QStringLiteral("bad kept value"));
            const int r = intValue(k[0], 1, kMaxRows, QStringLiteral("kept value row"));
            const int c = intValue(k[1], 1, kMaxCols, QStringLiteral("kept value column"));
            // This runs after cells and arrays, because it looks up their formulas. A value is
            // kept only for a formula whose shape keepingStoredValue still maps; the formula is
            // replaced by that one with the same offsets. Kind "" leaves an empty value, and any
            // other unknown kind is damaged.
            Cell *cell = sd.cell(r, c);
            // A function this program has gained since is computed again: its value is not kept.
            const FormulaPtr kept = cell && cell->formula ? keepingStoredValue(cell->formula.shape()) : nullptr;
            if (!kept)
                continue;
            const QString kind = k[2].toString();
            Value v;
            if (kind == QLatin1String("n") && k[3].isDouble() && std::isfinite(k[3].toDouble()))
                v = Value::fromNumber(k[3].toDouble());
            else if (kind == QLatin1String("s") && k[3].isString())
                v = Value::fromText(k[3].toString());
            else if (kind == QLatin1String("b") && k[3].isBool())
                v = Value::fromBool(k[3].toBool());
            else if (kind == QLatin1String("e") && k[3].isString() &&
                     errorCodeFromText(k[3].toString()) != ErrorCode::None)
                v = Value::fromError(errorCodeFromText(k[3].toString()));
            else if (!kind.isEmpty())
                damaged(QStringLiteral("bad kept value"));
            cell->assign(v, CellFormula(kept, cell->formula.dRow(), cell->formula.dCol()));
        }
    }
    // Names are read after all sheets, so a sheet-scoped name finds its sheet's id. A leading '='
    // is dropped, and the same name may appear only once per scope.
    for (const QJsonValue &nv : arrayIn(root, "names")) {
        if (!nv.isObject())
            damaged(QStringLiteral("name is not a record"));
        const QJsonObject o = nv.toObject();
        const QString name = stringIn(o, "name");
        QString refersTo = stringIn(o, "refersTo");
        if (refersTo.startsWith(QLatin1Char('=')))
            refersTo.remove(0, 1);
        int sheetId = 0;
        if (o.contains(QLatin1String("sheet"))) {
            const int si = tmp.sheetIndexOfName(stringIn(o, "sheet"));
            if (si < 0)
                damaged(QStringLiteral("defined name %1 of a sheet the book lacks").arg(name));
            sheetId = tmp.sheets[size_t(si)].id;
        }
        if (name.isEmpty() || tmp.names.findExact(name, sheetId))
            damaged(QStringLiteral("bad or repeated defined name"));
        QString error;
        FormulaPtr f = parseFormula(refersTo, names, &error);
        if (!f)
            damaged(QStringLiteral("bad defined name %1: %2").arg(name, error));
        tmp.names.set(name, f, sheetId);
    }
    tmp.structureProtected = boolIn(root, "structureProtected", false);
    tmp.passwordHash = quint16(intIn(root, "passwordHash", 0, 0xFFFF, 0));
    // The file counts sheets from 1, and a missing value selects the first sheet.
    tmp.current = intIn(root, "activeSheet", 1, int(tmp.sheets.size()), 1) - 1;
    BookSettings settings;
    settings.autoRecalc = boolIn(root, "autoRecalc", true);
    const QJsonObject it = objectIn(root, "iteration");
    settings.iteration = boolIn(it, "on", false);
    settings.iterationMax = intIn(it, "max", 1, 32767, 100);
    // Without "maxChange", BookSettings keeps its own default.
    if (it.contains(QLatin1String("maxChange")))
        settings.iterationMaxChange = doubleIn(it.value(QLatin1String("maxChange")), QStringLiteral("maxChange"));
    const QJsonObject view = objectIn(root, "view");
    settings.view.showFormulas = boolIn(view, "showFormulas", false);
    settings.view.showGridLines = boolIn(view, "showGridLines", true);
    settings.view.showRowHeading = boolIn(view, "showRowHeading", true);
    settings.view.showColHeading = boolIn(view, "showColHeading", true);
    settings.view.showSelections = intIn(view, "showSelections", ShowOff, ShowAutomatic, ShowAutomatic);
    settings.view.showHScrollBar = intIn(view, "showHScrollBar", ShowOff, ShowAutomatic, ShowAutomatic);
    settings.view.showVScrollBar = intIn(view, "showVScrollBar", ShowOff, ShowAutomatic, ShowAutomatic);
    settings.view.viewScale = intIn(view, "viewScale", 10, 400, 100);

    // All read: the book takes it over in one step.
    book.load(std::move(tmp), settings);
}

// ---- Workbook file members ----

// The whole of file. The buffer of a large file asks for huge pages: written once and read once,
// it would otherwise cost a page fault for every 4 KiB.
static QByteArray readWhole(QFile &file)
{
    // A sequential device is read with readAll. Otherwise the buffer gets the file's size, and
    // huge pages are asked for only on whole 2 MiB pages inside it: the start rounds up and the
    // end rounds down. A 5 MiB buffer starting 1 MiB past a boundary gets the 4 MiB from 2 to 6.
    if (file.isSequential())
        return file.readAll();
    const qint64 size = file.size();
    QByteArray data(size, Qt::Uninitialized);
#ifdef MADV_HUGEPAGE
    constexpr quintptr kHugePage = 2 * 1024 * 1024;
    const quintptr begin = quintptr(data.data()), end = begin + quintptr(size);
    const quintptr from = (begin + kHugePage - 1) & ~(kHugePage - 1), to = end & ~(kHugePage - 1);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
#endif
    // read may return fewer bytes than asked, so the loop reads until the size is reached, the end
    // comes or an error occurs. The data is then cut to what arrived.
    qint64 got = 0;
    while (got < size) {
        const qint64 n = file.read(data.data() + got, size - got);
        if (n <= 0)
            break;
        got += n;
    }
    data.truncate(got);
    return data;
}

void Workbook::read(const QString &path, int *fileType)
{
    // Reading this way collects no warnings.
    readWorkbookFile(*this, path, fileType, nullptr);
}

void Workbook::setFilePath(const QString &path)
{
    // The path is stored as an absolute path; an empty one clears it.
    m_book.filePath = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    // CELL("filename") depends on it and is recomputed with every recalculation.
    m_recalc.contentChanged();
}

// Files over 512 MiB are refused before any byte is read. The format is chosen from the content,
// not the name, and anything that does not look like an XLS file goes to VtsFile::load. The path
// and file type are set only after a load succeeds, since a failure throws first.
void readWorkbookFile(Workbook &book, const QString &path, int *fileType, QStringList *warnings)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SheetError(ErrFileOpen, path);
    constexpr qint64 kLimit = 512ll * 1024 * 1024;
    if (file.size() > kLimit)
        throw SheetError(ErrFileFormat, QStringLiteral("file too large"));
    const QByteArray data = readWhole(file);
    const bool xls = XlsFile::looksLikeXls(data);
    if (xls)
        XlsFile::load(book, data, warnings);
    else
        VtsFile::load(book, data);
    if (fileType)
        *fileType = xls ? FileExcel97 : FileVts;
    book.setFilePath(path);
}

void Workbook::write(const QString &path, int fileType)
{
    // Only the two known file types are accepted. The whole file is built in memory before
    // anything is written, and the path is set only once the write succeeds.
    if (fileType != FileVts && fileType != FileExcel97)
        throw SheetError(ErrFileType, QString::number(fileType));
    const QByteArray data = fileType == FileVts ? VtsFile::save(*this) : XlsFile::save(*this);
    QString why;
    if (!rt::writeFileAtomically(path, data, &why))
        throw SheetError(ErrFileWrite, why.isEmpty() ? path : path + QStringLiteral(": ") + why);
    setFilePath(path);
}

} // namespace sheet
