#include "vtsfile.h"

#include "workbook.h"
#include "xlsfile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <charconv>
#include <cmath>

namespace sheet {

static const char kFormatTag[] = "Quorvin workbook";

// ---- writing ----

static QJsonObject formatToJson(const CellFormat &f)
{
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

static QJsonObject objectToJson(const DrawingObject &d)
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

static QByteArray jsonString(const QString &text)
{
    QByteArray out = "\"";
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == u'"')
            out += "\\\"";
        else if (u == u'\\')
            out += "\\\\";
        else if (u == u'\n')
            out += "\\n";
        else if (u < 0x20)
            out += "\\u" + QByteArray::number(int(u), 16).rightJustified(4, '0');
        else if (u < 0x80)
            out += char(u);
        else
            out += QString(ch).toUtf8();
    }
    return out + '"';
}

static QByteArray jsonNumber(double v)
{
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return QByteArray(buf, res.ptr - buf);
}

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
    root[QLatin1String("enableProtection")] = settings.enableProtection;
    root[QLatin1String("activeSheet")] = book.current + 1;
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
    for (const DefinedName &n : book.names)
        jnames.append(
            QJsonObject{{QLatin1String("name"), n.name}, {QLatin1String("refersTo"), printFormula(*n.formula, names)}});
    root[QLatin1String("names")] = jnames;
    QJsonArray sheets;
    QList<std::pair<QByteArray, QByteArray>> cellTexts;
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
        // Cells are written by hand, one per line: the general JSON writer is slow and
        // spreads every cell over six lines.
        QByteArray cells = "[";
        bool first = true;
        for (size_t r = 0; r < sd.rows.size(); ++r)
            for (size_t c = 0; c < sd.rows[r].size(); ++c) {
                const Cell &cell = sd.rows[r][c];
                if (cell.isBlank() && cell.format < 0)
                    continue;
                cells += first ? "\n            [" : ",\n            [";
                first = false;
                cells += QByteArray::number(int(r + 1)) + ',' + QByteArray::number(int(c + 1)) + ',';
                if (cell.formula) {
                    cells += "\"f\"," + jsonString(printFormula(*cell.formula, names));
                } else {
                    switch (cell.value.type) {
                    case Value::Empty:
                        cells += "\"\",null";
                        break;
                    case Value::Number:
                        cells += "\"n\"," + jsonNumber(cell.value.number);
                        break;
                    case Value::Text:
                        cells += "\"s\"," + jsonString(cell.value.text);
                        break;
                    case Value::Boolean:
                        cells += cell.value.number != 0 ? "\"b\",true" : "\"b\",false";
                        break;
                    case Value::Error:
                        cells += "\"e\"," + jsonString(errorCodeText(cell.value.error));
                        break;
                    }
                }
                if (cell.format >= 0)
                    cells += ',' + QByteArray::number(cell.format);
                cells += ']';
            }
        cells += first ? "]" : "\n        ]";
        const QString placeholder = QStringLiteral("@cells%1@").arg(cellTexts.size());
        s[QLatin1String("cells")] = placeholder;
        cellTexts.append({placeholder.toUtf8(), cells});
        QJsonArray objects;
        for (const DrawingObject &d : sd.objects)
            objects.append(objectToJson(d));
        s[QLatin1String("objects")] = objects;
        sheets.append(s);
    }
    root[QLatin1String("sheets")] = sheets;
    QByteArray out = QJsonDocument(root).toJson(QJsonDocument::Indented);
    for (const auto &[placeholder, cells] : cellTexts) {
        const qsizetype at = out.indexOf('"' + placeholder + '"');
        if (at >= 0)
            out.replace(at, placeholder.size() + 2, cells);
    }
    return out;
}

// ---- reading ----

namespace {

[[noreturn]] void damaged(const QString &why)
{
    throw SheetError(ErrFileFormat, why);
}

QString quoted(const char *key)
{
    return QStringLiteral("\"%1\"").arg(QLatin1String(key));
}

int intValue(const QJsonValue &v, int lo, int hi, const QString &what)
{
    if (!v.isDouble())
        damaged(what + QStringLiteral(" is not a number"));
    const double d = v.toDouble();
    if (!(d >= lo && d <= hi) || d != std::floor(d))
        damaged(what + QStringLiteral(" out of range"));
    return int(d);
}

int intIn(const QJsonObject &o, const char *key, int lo, int hi, int dflt)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return dflt;
    return intValue(v, lo, hi, quoted(key));
}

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

QJsonArray arrayIn(const QJsonObject &o, const char *key)
{
    return valueIn(o, key, QJsonValue::Array, "a list").toArray();
}

QJsonObject objectIn(const QJsonObject &o, const char *key)
{
    return valueIn(o, key, QJsonValue::Object, "a record").toObject();
}

double doubleIn(const QJsonValue &v, const QString &what)
{
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        damaged(what + QStringLiteral(" is not a number"));
    return v.toDouble();
}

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

Range rangeFromText(const QString &t)
{
    Range r;
    if (!parseRange(t, &r))
        damaged(QStringLiteral("bad range \"%1\"").arg(t.left(40)));
    return r;
}

} // namespace

bool VtsFile::looksLikeVts(const QByteArray &head)
{
    return head.trimmed().startsWith('{');
}

void VtsFile::load(Workbook &book, const QByteArray &data)
{
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject())
        damaged(QStringLiteral("not a workbook file (%1)").arg(pe.errorString()));
    const QJsonObject root = doc.object();
    if (root.value(QLatin1String("format")).toString() != QLatin1String(kFormatTag))
        damaged(QStringLiteral("not a workbook file"));
    const int version = intIn(root, "version", 1, 1000000, 0);
    if (version > kVersion)
        damaged(QStringLiteral("written by a newer version (%1)").arg(version));

    BookData tmp;
    const QJsonArray formats = arrayIn(root, "formats");
    if (formats.size() > 1000000)
        damaged(QStringLiteral("too many formats"));
    // Formats keep their file positions: cells refer to them by number.
    for (const QJsonValue &v : formats)
        tmp.formats.append(formatFromJson(v));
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
        if (name.trimmed().isEmpty() || name.size() > kMaxSheetNameLength)
            damaged(QStringLiteral("bad sheet name"));
        if (tmp.sheetIndexOfName(name) >= 0)
            damaged(QStringLiteral("two sheets named \"%1\"").arg(name));
        tmp.appendSheet(name);
    }
    const SheetNames names = tmp.sheetNames();
    for (int si = 0; si < sheets.size(); ++si) {
        const QJsonObject s = sheets[si].toObject();
        SheetData &sd = tmp.sheets[size_t(si)];
        sd.maxRow = intIn(s, "maxRow", 1, kMaxRows, kMaxRows);
        sd.maxCol = intIn(s, "maxCol", 1, kMaxCols, kMaxCols);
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
        const QString sel = stringIn(s, "selection");
        if (!sel.isEmpty())
            for (const QString &part : sel.split(QLatin1Char(',')))
                sd.selection.push_back(rangeFromText(part.trimmed()));
        if (sd.selection.empty())
            sd.selection.push_back(Range{sd.activeRow, sd.activeCol, sd.activeRow, sd.activeCol});

        const QJsonArray cells = arrayIn(s, "cells");
        if (cells.size() > kMaxRows * 64)
            damaged(QStringLiteral("too many cells"));
        for (const QJsonValue &cv : cells) {
            if (!cv.isArray())
                damaged(QStringLiteral("cell is not a list"));
            const QJsonArray a = cv.toArray();
            if (a.size() < 4 || a.size() > 5)
                damaged(QStringLiteral("cell has a wrong length"));
            const int r = intValue(a[0], 1, kMaxRows, QStringLiteral("row"));
            const int c = intValue(a[1], 1, kMaxCols, QStringLiteral("column"));
            const auto where = [&]() { return QStringLiteral("%1!%2").arg(sd.name, cellName(r, c)); };
            if (!a[2].isString())
                damaged(QStringLiteral("bad cell kind at ") + where());
            const QString kind = a[2].toString();
            Value v;
            FormulaPtr f;
            if (kind == QLatin1String("n")) {
                if (!a[3].isDouble() || !std::isfinite(a[3].toDouble()))
                    damaged(QStringLiteral("bad number at ") + where());
                v = Value::fromNumber(a[3].toDouble());
            } else if (kind == QLatin1String("s")) {
                if (!a[3].isString())
                    damaged(QStringLiteral("bad text at ") + where());
                v = Value::fromText(a[3].toString());
            } else if (kind == QLatin1String("b")) {
                if (!a[3].isBool())
                    damaged(QStringLiteral("bad truth value at ") + where());
                v = Value::fromBool(a[3].toBool());
            } else if (kind == QLatin1String("e")) {
                const ErrorCode e = errorCodeFromText(a[3].toString());
                if (e == ErrorCode::None)
                    damaged(QStringLiteral("bad error value at ") + where());
                v = Value::fromError(e);
            } else if (kind == QLatin1String("f")) {
                if (!a[3].isString())
                    damaged(QStringLiteral("bad formula at ") + where());
                QString error;
                f = parseFormula(a[3].toString(), names, &error);
                if (!f)
                    damaged(QStringLiteral("bad formula at %1: %2").arg(where(), error));
            } else if (!kind.isEmpty()) {
                damaged(QStringLiteral("bad cell kind at ") + where());
            }
            const int format = a.size() == 5 ? intValue(a[4], 0, formatCount - 1, QStringLiteral("format")) : -1;
            Cell &cell = sd.ensure(r, c);
            cell.assign(v, f);
            cell.format = format;
        }
        for (const QJsonValue &ov : arrayIn(s, "objects")) {
            if (!ov.isObject())
                damaged(QStringLiteral("object is not a record"));
            const QJsonObject o = ov.toObject();
            DrawingObject d;
            d.id = tmp.nextObjectId++;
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
                d.points.append(
                    QPointF(doubleIn(xy[0], QStringLiteral("point")), doubleIn(xy[1], QStringLiteral("point"))));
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
            sd.objects.push_back(d);
        }
    }
    for (const QJsonValue &nv : arrayIn(root, "names")) {
        if (!nv.isObject())
            damaged(QStringLiteral("name is not a record"));
        const QJsonObject o = nv.toObject();
        const QString name = stringIn(o, "name");
        QString refersTo = stringIn(o, "refersTo");
        if (refersTo.startsWith(QLatin1Char('=')))
            refersTo.remove(0, 1);
        if (name.isEmpty() || tmp.names.contains(name))
            damaged(QStringLiteral("bad or repeated defined name"));
        QString error;
        FormulaPtr f = parseFormula(refersTo, names, &error);
        if (!f)
            damaged(QStringLiteral("bad defined name %1: %2").arg(name, error));
        tmp.names.set(name, f);
    }
    tmp.current = intIn(root, "activeSheet", 1, int(tmp.sheets.size()), 1) - 1;
    BookSettings settings;
    settings.autoRecalc = boolIn(root, "autoRecalc", true);
    const QJsonObject it = objectIn(root, "iteration");
    settings.iteration = boolIn(it, "on", false);
    settings.iterationMax = intIn(it, "max", 1, 32767, 100);
    if (it.contains(QLatin1String("maxChange")))
        settings.iterationMaxChange = doubleIn(it.value(QLatin1String("maxChange")), QStringLiteral("maxChange"));
    settings.enableProtection = boolIn(root, "enableProtection", false);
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

void Workbook::read(const QString &path, int *fileType)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SheetError(ErrFileOpen, path);
    constexpr qint64 kLimit = 512ll * 1024 * 1024;
    if (file.size() > kLimit)
        throw SheetError(ErrFileFormat, QStringLiteral("file too large"));
    const QByteArray data = file.readAll();
    const bool xls = XlsFile::looksLikeXls(data);
    if (xls)
        XlsFile::load(*this, data);
    else
        VtsFile::load(*this, data);
    if (fileType)
        *fileType = xls ? FileExcel97 : FileVts;
}

void Workbook::write(const QString &path, int fileType)
{
    if (fileType != FileVts && fileType != FileExcel97)
        throw SheetError(ErrFileType, QString::number(fileType));
    const QByteArray data = fileType == FileVts ? VtsFile::save(*this) : XlsFile::save(*this);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw SheetError(ErrFileWrite, path);
}

} // namespace sheet
