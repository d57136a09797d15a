// Lookup and reference functions: finding a value in a row or column of a range or an array, and
// building references (INDEX, OFFSET, INDIRECT) and their addresses.
#include "functionsupport.h"

#include "platform/sheet/formula.h"
#include "platform/sheet/sheetbounds.h"

#include <algorithm>
#include <cmath>

namespace sheet::fn {

namespace {

// The rows and columns the format's addresses reach, which ADDRESS writes whatever this sheet holds.
constexpr int kAddressRows = 65536;
constexpr int kAddressCols = 256;

// A rectangle of values to search: the cells of a one-area reference, or an array.
class Table {
public:
    // False when the operand is neither (a reference through sheets or of several areas).
    bool set(EvalContext &ctx, const Operand &o)
    {
        m_ctx = &ctx;
        if (o.isRef) {
            if (!o.isSingleArea())
                return false;
            m_sheet = o.sheet;
            m_area = o.area;
            rows = o.area.rows();
            cols = o.area.cols();
            return true;
        }
        m_array = arrayOf(ctx, o);
        rows = m_array->rows;
        cols = m_array->cols;
        return true;
    }
    Value at(int r, int c) const
    {
        return m_array ? m_array->at(r, c) : m_ctx->cellValue(m_sheet, m_area.row1 + r, m_area.col1 + c);
    }
    // Rows that can hold anything: the ones past the sheet's last stored row are empty.
    int usedRows() const
    {
        return m_array ? rows : std::min(rows, std::max(0, m_ctx->lastStoredRow(m_sheet) - m_area.row1 + 1));
    }
    bool isRef() const { return !m_array; }
    int sheet() const { return m_sheet; }
    const Range &area() const { return m_area; }

    int rows = 0, cols = 0;

private:
    EvalContext *m_ctx = nullptr;
    ValueArrayPtr m_array;
    int m_sheet = 0;
    Range m_area;
};

// MATCH's match types, which the other lookups share: the sorted ones take the last value not
// above the key (NotAbove) or not below it (NotBelow).
enum MatchType { MatchNotAbove = 1, MatchExact = 0, MatchNotBelow = -1 };

bool hasWildcards(const QString &text)
{
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?')) || text.contains(QLatin1Char('~'));
}

// Position (0-based) of key along line `line` (a column when vertical, else a row) of the table;
// -1 when not found. Values of another kind than the key are passed over.
int lookupIn(const Value &key, const Table &t, bool vertical, int line, MatchType type)
{
    const int count = vertical ? t.usedRows() : t.cols;
    auto at = [&](int i) { return vertical ? t.at(i, line) : t.at(line, i); };
    if (type == MatchExact) {
        const bool wild = key.type == Value::Text && hasWildcards(key.text);
        for (int i = 0; i < count; ++i) {
            const Value v = at(i);
            if (wild) {
                if (v.type == Value::Text && wildcardMatches(v.text, key.text))
                    return i;
            } else if (v.type != Value::Empty && typeRank(v) == typeRank(key) && compareValues(v, key) == 0) {
                return i;
            }
        }
        return -1;
    }
    // A sorted match halves the line as Excel does, so that unsorted data gives the same answer
    // there: the last place whose value is not above the key (not below it, for type -1). Cells of
    // another kind than the key are stepped over towards the start of the part still searched.
    int found = -1, lo = 0, hi = count - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        int j = mid;
        Value v = at(j);
        while (j >= lo && (v.type == Value::Empty || typeRank(v) != typeRank(key))) {
            if (--j >= lo)
                v = at(j);
        }
        if (j < lo) {
            lo = mid + 1;
            continue;
        }
        const int c = compareValues(v, key);
        if (type == MatchNotAbove ? c > 0 : c < 0) {
            hi = j - 1;
        } else {
            found = j;
            lo = mid + 1;
        }
    }
    return found;
}

// A lookup key: a single value, never an empty one (an empty cell searches for 0).
bool keyOf(EvalContext &ctx, const Operand &o, Value *key, Operand *e)
{
    *key = scalarOf(ctx, o);
    if (key->isError()) {
        *e = err(key->error);
        return false;
    }
    if (key->type == Value::Empty)
        *key = Value::fromNumber(0);
    return true;
}

Operand fnVHLookup(EvalContext &ctx, std::vector<Operand> &a, bool vertical)
{
    Value key;
    Operand e;
    if (!keyOf(ctx, a[0], &key, &e))
        return e;
    if (!a[1].isRef && !a[1].isArray() && a[1].value.isError())
        return err(a[1].value.error);
    Table t;
    if (!t.set(ctx, a[1]))
        return err(ErrorCode::Value);
    NUM(2, idx);
    bool approx = true;
    if (!isMissing(a, 3) && !argBool(ctx, a, 3, &approx, &e))
        return e;
    int index = 0;
    if (!truncToInt(idx, &index) || index < 1)
        return err(ErrorCode::Value);
    if (index > (vertical ? t.cols : t.rows))
        return err(ErrorCode::Ref);
    const int pos = lookupIn(key, t, vertical, 0, approx ? MatchNotAbove : MatchExact);
    if (pos < 0)
        return err(ErrorCode::NA);
    return Operand::of(vertical ? t.at(pos, index - 1) : t.at(index - 1, pos));
}
Operand fnVLookup(EvalContext &ctx, std::vector<Operand> &a)
{
    return fnVHLookup(ctx, a, true);
}
Operand fnHLookup(EvalContext &ctx, std::vector<Operand> &a)
{
    return fnVHLookup(ctx, a, false);
}

Operand fnMatch(EvalContext &ctx, std::vector<Operand> &a)
{
    Value key;
    Operand e;
    if (!keyOf(ctx, a[0], &key, &e))
        return e;
    if (!a[1].isRef && !a[1].isArray())
        return err(a[1].value.isError() ? a[1].value.error : ErrorCode::NA);
    Table t;
    if (!t.set(ctx, a[1]))
        return err(ErrorCode::NA);
    NUMD(2, mode, 1);
    if (t.rows > 1 && t.cols > 1)
        return err(ErrorCode::NA);
    const bool vertical = t.cols == 1 && t.rows > 1;
    const MatchType type = mode >= 1 ? MatchNotAbove : (mode <= -1 ? MatchNotBelow : MatchExact);
    const int pos = lookupIn(key, t, vertical, 0, type);
    if (pos < 0)
        return err(ErrorCode::NA);
    return num(pos + 1);
}

// LOOKUP: the vector form searches the first vector and gives the value at the same place of the
// second; the array form searches the first row (an array wider than tall) or the first column,
// and gives the value in the last row or column.
Operand fnLookup(EvalContext &ctx, std::vector<Operand> &a)
{
    Value key;
    Operand e;
    if (!keyOf(ctx, a[0], &key, &e))
        return e;
    Table t;
    if (!a[1].isRef && !a[1].isArray() && a[1].value.isError())
        return err(a[1].value.error);
    if (!t.set(ctx, a[1]))
        return err(ErrorCode::NA);
    if (a.size() < 3) {
        const bool vertical = t.rows >= t.cols;
        const int pos = lookupIn(key, t, vertical, 0, MatchNotAbove);
        if (pos < 0)
            return err(ErrorCode::NA);
        return Operand::of(vertical ? t.at(pos, t.cols - 1) : t.at(t.rows - 1, pos));
    }
    if (t.rows > 1 && t.cols > 1)
        return err(ErrorCode::NA);
    const int pos = lookupIn(key, t, t.cols == 1 && t.rows > 1, 0, MatchNotAbove);
    if (pos < 0)
        return err(ErrorCode::NA);
    Table result;
    if (!a[2].isRef && !a[2].isArray() && a[2].value.isError())
        return err(a[2].value.error);
    if (!result.set(ctx, a[2]))
        return err(ErrorCode::NA);
    if (result.rows > 1 && result.cols > 1)
        return err(ErrorCode::NA);
    const bool down = result.cols == 1 && (result.rows > 1 || t.cols == 1);
    if (pos < (down ? result.rows : result.cols))
        return Operand::of(down ? result.at(pos, 0) : result.at(0, pos));
    // A shorter result range goes on along its own direction on the sheet.
    if (!result.isRef())
        return err(ErrorCode::NA);
    const int r = result.area().row1 + (down ? pos : 0), c = result.area().col1 + (down ? 0 : pos);
    if (r > kMaxRows || c > kMaxCols)
        return err(ErrorCode::Ref);
    return Operand::of(ctx.cellValue(result.sheet(), r, c));
}

// INDEX(range or array; row; column; area): row or column 0 takes the whole column or row.
Operand fnIndex(EvalContext &ctx, std::vector<Operand> &a)
{
    if (!a[0].isRef && !a[0].isArray() && a[0].value.isError())
        return err(a[0].value.error);
    NUMD(1, rowArg, 0);
    NUMD(2, colArg, 0);
    NUMD(3, areaArg, 1);
    int row = 0, col = 0, areaNo = 0;
    if (!truncToInt(rowArg, &row) || !truncToInt(colArg, &col) || !truncToInt(areaArg, &areaNo))
        return err(ErrorCode::Value);
    if (row < 0 || col < 0)
        return err(ErrorCode::Value);
    int rows = 0, cols = 0;
    RefArea ra;
    ValueArrayPtr array;
    if (a[0].isRef) {
        if (areaNo < 1 || areaNo > a[0].areaCount())
            return err(ErrorCode::Ref);
        ra = a[0].areaAt(areaNo - 1);
        if (ra.lastSheet && ra.lastSheet != ra.sheet)
            return err(ErrorCode::Value);
        rows = ra.area.rows();
        cols = ra.area.cols();
    } else {
        if (areaNo != 1)
            return err(ErrorCode::Ref);
        array = arrayOf(ctx, a[0]);
        rows = array->rows;
        cols = array->cols;
    }
    // One number for a single row picks a column.
    if (isMissing(a, 2) && rows == 1 && cols > 1) {
        col = row;
        row = 0;
    }
    if (row > rows || col > cols)
        return err(ErrorCode::Ref);
    if (array) {
        if (row > 0 && col > 0)
            return Operand::of(array->at(row - 1, col - 1));
        if (row == 0 && col == 0)
            return Operand::ofArray(array);
        auto out = std::make_shared<ValueArray>(row > 0 ? 1 : rows, col > 0 ? 1 : cols);
        for (int r = 0; r < out->rows; ++r)
            for (int c = 0; c < out->cols; ++c)
                out->at(r, c) = array->at(row > 0 ? row - 1 : r, col > 0 ? col - 1 : c);
        return Operand::ofArray(std::move(out));
    }
    Range out = ra.area;
    if (row > 0)
        out.row1 = out.row2 = ra.area.row1 + row - 1;
    if (col > 0)
        out.col1 = out.col2 = ra.area.col1 + col - 1;
    return Operand::ref(ra.sheet, out);
}

// CHOOSE(index; value 1; value 2; ...): the argument itself, so that a reference stays one.
Operand fnChoose(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, pick);
    int i = 0;
    if (!truncToInt(pick, &i) || i < 1 || i >= int(a.size()))
        return err(ErrorCode::Value);
    return a[size_t(i)];
}

// OFFSET(reference; rows; columns; height; width): a reference moved and resized.
Operand fnOffset(EvalContext &ctx, std::vector<Operand> &a)
{
    if (!a[0].isRef)
        return err(a[0].value.isError() ? a[0].value.error : ErrorCode::Value);
    if (!a[0].isSingleArea())
        return err(ErrorCode::Value);
    const Range &r = a[0].area;
    NUM(1, dr);
    NUM(2, dc);
    NUMD(3, h, r.rows());
    NUMD(4, w, r.cols());
    int rows = 0, cols = 0, height = 0, width = 0;
    if (!truncToInt(dr, &rows) || !truncToInt(dc, &cols) || !truncToInt(h, &height) || !truncToInt(w, &width))
        return err(ErrorCode::Ref);
    if (height < 1 || width < 1)
        return err(ErrorCode::Ref);
    const qint64 r1 = qint64(r.row1) + rows, c1 = qint64(r.col1) + cols;
    const qint64 r2 = r1 + height - 1, c2 = c1 + width - 1;
    if (r1 < 1 || c1 < 1 || r2 > kMaxRows || c2 > kMaxCols)
        return err(ErrorCode::Ref);
    return Operand::ref(a[0].sheet, Range{int(r1), int(c1), int(r2), int(c2)});
}

// One R1C1 part: "R", "R3", "R[-2]" (relative to base). False when the text is none.
bool r1c1Part(const QString &s, qsizetype *p, QChar letter, int base, int limit, int *out)
{
    if (*p >= s.size() || s.at(*p).toUpper() != letter)
        return false;
    ++*p;
    auto digits = [&](qsizetype from, qsizetype *to, bool sign) {
        qsizetype q = from;
        if (sign && q < s.size() && (s.at(q) == QLatin1Char('-') || s.at(q) == QLatin1Char('+')))
            ++q;
        while (q < s.size() && s.at(q).isDigit() && q - from < 8)
            ++q;
        *to = q;
        return s.mid(from, q - from);
    };
    if (*p < s.size() && s.at(*p) == QLatin1Char('[')) {
        qsizetype end = 0;
        bool ok = false;
        const int d = digits(*p + 1, &end, true).toInt(&ok);
        if (!ok || end >= s.size() || s.at(end) != QLatin1Char(']'))
            return false;
        *out = base + d;
        *p = end + 1;
    } else {
        qsizetype end = 0;
        const QString n = digits(*p, &end, false);
        if (n.isEmpty()) {
            *out = base;
        } else {
            *out = n.toInt();
            *p = end;
        }
    }
    return *out >= 1 && *out <= limit;
}

// INDIRECT(text; a1): the reference the text names, in A1 or R1C1 style (relative R1C1 parts
// count from the formula's cell).
Operand fnIndirect(EvalContext &ctx, std::vector<Operand> &a)
{
    TXT(0, text);
    bool a1 = true;
    Operand e;
    if (!isMissing(a, 1) && !argBool(ctx, a, 1, &a1, &e))
        return e;
    text = text.trimmed();
    if (text.startsWith(QLatin1Char('=')))
        text = text.mid(1);
    SheetNames names;
    names.idOf = [&ctx](const QString &n) { return ctx.sheetIdOf(n); };
    names.nameOf = [&ctx](int id) { return ctx.sheetNameOf(id); };
    if (a1) {
        const FormulaPtr f = parseFormula(text, names);
        if (f && f->code.size() == 1 && f->code[0].kind == Token::Name) {
            // A defined name gives the reference it stands for; behind a sheet's name
            // ("Plan!Sales") the one that sheet sees.
            const Operand o = ctx.nameValue(f->strings.at(0), f->code[0].sheet);
            return o.isRef ? o : err(ErrorCode::Ref);
        }
        if (!f || f->code.size() != 1 || (f->code[0].kind != Token::Ref && f->code[0].kind != Token::Area))
            return err(ErrorCode::Ref);
        const Token &t = f->code[0];
        Operand o = Operand::ref(
            t.sheet ? t.sheet : ctx.hostSheet,
            Range{t.row1, t.col1, t.kind == Token::Area ? t.row2 : t.row1, t.kind == Token::Area ? t.col2 : t.col1});
        o.lastSheet = t.lastSheet;
        return o;
    }
    int sheetId = ctx.hostSheet;
    const qsizetype bang = text.lastIndexOf(QLatin1Char('!'));
    if (bang >= 0) {
        QString name = text.left(bang);
        if (name.size() >= 2 && name.startsWith(QLatin1Char('\'')) && name.endsWith(QLatin1Char('\'')))
            name = name.mid(1, name.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
        sheetId = ctx.sheetIdOf(name);
        if (sheetId <= 0)
            return err(ErrorCode::Ref);
        text = text.mid(bang + 1);
    }
    qsizetype p = 0;
    Range r;
    if (!r1c1Part(text, &p, QLatin1Char('R'), ctx.hostRow, kMaxRows, &r.row1) ||
        !r1c1Part(text, &p, QLatin1Char('C'), ctx.hostCol, kMaxCols, &r.col1))
        return err(ErrorCode::Ref);
    r.row2 = r.row1;
    r.col2 = r.col1;
    if (p < text.size() && text.at(p) == QLatin1Char(':')) {
        ++p;
        if (!r1c1Part(text, &p, QLatin1Char('R'), ctx.hostRow, kMaxRows, &r.row2) ||
            !r1c1Part(text, &p, QLatin1Char('C'), ctx.hostCol, kMaxCols, &r.col2))
            return err(ErrorCode::Ref);
        if (r.row1 > r.row2)
            std::swap(r.row1, r.row2);
        if (r.col1 > r.col2)
            std::swap(r.col1, r.col2);
    }
    if (p != text.size())
        return err(ErrorCode::Ref);
    return Operand::ref(sheetId, r);
}

// ROW and COLUMN: of the formula's cell without an argument; of a range, every row (column) as an
// array, whose first value a single cell shows.
Operand rowOrColumn(EvalContext &ctx, std::vector<Operand> &a, bool row)
{
    if (isMissing(a, 0))
        return num(row ? ctx.hostRow : ctx.hostCol);
    if (!a[0].isRef)
        return err(a[0].value.isError() ? a[0].value.error : ErrorCode::Value);
    if (a[0].moreAreas)
        return err(ErrorCode::Ref);
    const Range &r = a[0].area;
    const int first = row ? r.row1 : r.col1, count = row ? r.rows() : r.cols();
    if (count == 1)
        return num(first);
    auto out = std::make_shared<ValueArray>(row ? count : 1, row ? 1 : count);
    for (int i = 0; i < count; ++i)
        out->values[size_t(i)] = Value::fromNumber(first + i);
    return Operand::ofArray(std::move(out));
}
Operand fnRow(EvalContext &ctx, std::vector<Operand> &a)
{
    return rowOrColumn(ctx, a, true);
}
Operand fnColumn(EvalContext &ctx, std::vector<Operand> &a)
{
    return rowOrColumn(ctx, a, false);
}

Operand rowsOrColumns(EvalContext &, std::vector<Operand> &a, bool rows)
{
    const Operand &o = a[0];
    if (o.isRef) {
        if (o.moreAreas)
            return err(ErrorCode::Ref);
        return num(rows ? o.area.rows() : o.area.cols());
    }
    if (o.array)
        return num(rows ? o.array->rows : o.array->cols);
    if (o.value.isError())
        return err(o.value.error);
    return num(1);
}
Operand fnRows(EvalContext &ctx, std::vector<Operand> &a)
{
    return rowsOrColumns(ctx, a, true);
}
Operand fnColumns(EvalContext &ctx, std::vector<Operand> &a)
{
    return rowsOrColumns(ctx, a, false);
}

Operand fnAreas(EvalContext &, std::vector<Operand> &a)
{
    if (!a[0].isRef)
        return err(a[0].value.isError() ? a[0].value.error : ErrorCode::Value);
    return num(a[0].areaCount());
}

// ADDRESS(row; column; kind; a1; sheet): kind 1 absolute, 2 absolute row, 3 absolute column,
// 4 relative; R1C1 style writes relative parts as offsets in brackets.
Operand fnAddress(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, rowArg);
    NUM(1, colArg);
    NUMD(2, kindArg, 1);
    bool a1 = true;
    Operand e;
    if (!isMissing(a, 3) && !argBool(ctx, a, 3, &a1, &e))
        return e;
    int row = 0, col = 0, kind = 0;
    if (!truncToInt(rowArg, &row) || !truncToInt(colArg, &col) || !truncToInt(kindArg, &kind))
        return err(ErrorCode::Value);
    if (row < 1 || row > kAddressRows || col < 1 || col > kAddressCols || kind < 1 || kind > 4)
        return err(ErrorCode::Value);
    const bool rowAbs = kind == 1 || kind == 2, colAbs = kind == 1 || kind == 3;
    QString out;
    if (a1) {
        out = (colAbs ? QStringLiteral("$") : QString()) + columnName(col) +
              (rowAbs ? QStringLiteral("$") : QString()) + QString::number(row);
    } else {
        out = QLatin1Char('R') + (rowAbs ? QString::number(row) : QStringLiteral("[%1]").arg(row)) + QLatin1Char('C') +
              (colAbs ? QString::number(col) : QStringLiteral("[%1]").arg(col));
    }
    if (!isMissing(a, 4)) {
        TXT(4, sheetName);
        // Quoted unless it is a plain word, as the files' own program writes it.
        const bool plain = !sheetName.isEmpty() && !sheetName.at(0).isDigit() &&
                           std::all_of(sheetName.begin(), sheetName.end(), [](QChar c) {
                               return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.');
                           });
        if (!plain)
            sheetName =
                QLatin1Char('\'') + sheetName.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
        out = sheetName + QLatin1Char('!') + out;
    }
    return text(out);
}

Operand fnTranspose(EvalContext &ctx, std::vector<Operand> &a)
{
    if (!a[0].isRef && !a[0].isArray() && a[0].value.isError())
        return err(a[0].value.error);
    const ValueArrayPtr in = arrayOf(ctx, a[0]);
    if (!in)
        return err(ErrorCode::Value);
    auto out = std::make_shared<ValueArray>(in->cols, in->rows);
    for (int r = 0; r < in->rows; ++r)
        for (int c = 0; c < in->cols; ++c) {
            const Value &v = in->at(r, c);
            out->at(c, r) = v.type == Value::Empty ? Value::fromNumber(0) : v;
        }
    return Operand::ofArray(std::move(out));
}

// clang-format off
const FunctionInfo kFunctions[] = {
    {"ADDRESS", 2, 5, false, fnAddress},
    {"AREAS", 1, 1, false, fnAreas},
    {"CHOOSE", 2, 30, false, fnChoose},
    {"COLUMN", 0, 1, false, fnColumn},
    {"COLUMNS", 1, 1, false, fnColumns},
    {"HLOOKUP", 3, 4, false, fnHLookup},
    {"INDEX", 2, 4, false, fnIndex},
    {"INDIRECT", 1, 2, true, fnIndirect},
    {"LOOKUP", 2, 3, false, fnLookup},
    {"MATCH", 2, 3, false, fnMatch},
    {"OFFSET", 3, 5, true, fnOffset},
    {"ROW", 0, 1, false, fnRow},
    {"ROWS", 1, 1, false, fnRows},
    {"TRANSPOSE", 1, 1, false, fnTranspose},
    {"VLOOKUP", 3, 4, false, fnVLookup},
};
// clang-format on

} // namespace

std::span<const FunctionInfo> lookupFunctions()
{
    return kFunctions;
}

} // namespace sheet::fn
