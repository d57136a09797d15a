// Values as the functions read them: conversions, comparison and the single-cell view of a
// reference.
#include "functionsupport.h"

#include "platform/numfmt/entryparser.h"

namespace sheet {

bool toNumber(const Value &v, double *out, ErrorCode *err)
{
    switch (v.type) {
    case Value::Empty:
        *out = 0;
        return true;
    case Value::Number:
    case Value::Boolean:
        *out = v.number;
        return true;
    case Value::Error:
        *err = v.error;
        return false;
    case Value::Text: {
        const numfmt::ParsedEntry e = numfmt::parseEntry(v.text.trimmed());
        if (e.kind == numfmt::ParsedEntry::Number && !v.text.trimmed().isEmpty()) {
            *out = e.number;
            return true;
        }
        *err = ErrorCode::Value;
        return false;
    }
    }
    return false;
}

QString toText(const Value &v)
{
    switch (v.type) {
    case Value::Empty:
        return QString();
    case Value::Number:
        return numberToText(v.number);
    case Value::Boolean:
        return v.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Value::Error:
        return errorCodeText(v.error);
    case Value::Text:
        return v.text;
    }
    return QString();
}

bool toBool(const Value &v, bool *out, ErrorCode *err)
{
    switch (v.type) {
    case Value::Empty:
        *out = false;
        return true;
    case Value::Number:
    case Value::Boolean:
        *out = v.number != 0;
        return true;
    case Value::Error:
        *err = v.error;
        return false;
    case Value::Text:
        if (v.text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) {
            *out = true;
            return true;
        }
        if (v.text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
            *out = false;
            return true;
        }
        *err = ErrorCode::Value;
        return false;
    }
    return false;
}

int fn::typeRank(const Value &v)
{
    switch (v.type) {
    case Value::Number:
    case Value::Empty:
        return 0;
    case Value::Text:
        return 1;
    case Value::Boolean:
        return 2;
    default:
        return 3;
    }
}

int compareValues(const Value &a, const Value &b)
{
    Value x = a, y = b;
    // An empty cell compares as 0 with numbers, as "" with texts, as FALSE with truth values.
    if (x.type == Value::Empty)
        x = y.type == Value::Text ? Value::fromText(QString())
                                  : (y.type == Value::Boolean ? Value::fromBool(false) : Value::fromNumber(0));
    if (y.type == Value::Empty)
        y = x.type == Value::Text ? Value::fromText(QString())
                                  : (x.type == Value::Boolean ? Value::fromBool(false) : Value::fromNumber(0));
    const int ra = fn::typeRank(x), rb = fn::typeRank(y);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    if (x.type == Value::Text)
        return x.text.compare(y.text, Qt::CaseInsensitive);
    if (equalToFifteenDigits(x.number, y.number))
        return 0;
    return x.number < y.number ? -1 : 1;
}

Value scalarOf(EvalContext &ctx, const Operand &o)
{
    if (!o.isRef) {
        if (o.array)
            return o.array->values.empty() ? Value::fromError(ErrorCode::Value) : o.array->values.front();
        return o.value;
    }
    if (o.lastSheet || o.moreAreas)
        return Value::fromError(ErrorCode::Value);
    const Range &r = o.area;
    if (r.row1 == r.row2 && r.col1 == r.col2)
        return ctx.cellValue(o.sheet, r.row1, r.col1);
    // Implicit intersection with the formula's own row or column.
    if (r.col1 == r.col2 && ctx.hostRow >= r.row1 && ctx.hostRow <= r.row2)
        return ctx.cellValue(o.sheet, ctx.hostRow, r.col1);
    if (r.row1 == r.row2 && ctx.hostCol >= r.col1 && ctx.hostCol <= r.col2)
        return ctx.cellValue(o.sheet, r.row1, ctx.hostCol);
    return Value::fromError(ErrorCode::Value);
}

} // namespace sheet

namespace sheet::fn {

ValueArrayPtr arrayOf(EvalContext &ctx, const Operand &o)
{
    if (!o.isRef) {
        if (o.array)
            return o.array;
        auto one = std::make_shared<ValueArray>(1, 1);
        one->values[0] = o.value;
        return one;
    }
    if (!o.isSingleArea())
        return nullptr;
    const Range &r = o.area;
    if (qint64(r.rows()) * r.cols() > kMaxArrayValues)
        return nullptr;
    auto out = std::make_shared<ValueArray>(r.rows(), r.cols());
    ctx.forEachCell(o.sheet, r, [&](int row, int col, const Value &v) { out->at(row - r.row1, col - r.col1) = v; });
    return out;
}

} // namespace sheet::fn
