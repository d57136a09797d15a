// Information functions: what kind of value an argument holds, and facts about cells and the book.
#include "functionsupport.h"

namespace sheet::fn {

namespace {

// The single value an IS function looks at: a range gives the cell in the formula's row or
// column, an array its first value.
Value inspected(EvalContext &ctx, const Operand &o)
{
    return scalarOf(ctx, o);
}

Operand fnIsBlank(EvalContext &ctx, std::vector<Operand> &a)
{
    return boolean(a[0].isSingleArea() && inspected(ctx, a[0]).type == Value::Empty);
}
Operand fnIsError(EvalContext &ctx, std::vector<Operand> &a)
{
    return boolean(inspected(ctx, a[0]).isError());
}
Operand fnIsErr(EvalContext &ctx, std::vector<Operand> &a)
{
    const Value v = inspected(ctx, a[0]);
    return boolean(v.isError() && v.error != ErrorCode::NA);
}
Operand fnIsNa(EvalContext &ctx, std::vector<Operand> &a)
{
    const Value v = inspected(ctx, a[0]);
    return boolean(v.isError() && v.error == ErrorCode::NA);
}
Operand fnIsNumber(EvalContext &ctx, std::vector<Operand> &a)
{
    return boolean(inspected(ctx, a[0]).type == Value::Number);
}
Operand fnIsText(EvalContext &ctx, std::vector<Operand> &a)
{
    return boolean(inspected(ctx, a[0]).type == Value::Text);
}
Operand fnIsNonText(EvalContext &ctx, std::vector<Operand> &a)
{
    return boolean(inspected(ctx, a[0]).type != Value::Text);
}
Operand fnIsLogical(EvalContext &ctx, std::vector<Operand> &a)
{
    return boolean(inspected(ctx, a[0]).type == Value::Boolean);
}
Operand fnIsRef(EvalContext &, std::vector<Operand> &a)
{
    return boolean(a[0].isRef);
}

// N: a number as it is, a truth value as 1 or 0, an error as itself, anything else 0.
Operand fnN(EvalContext &ctx, std::vector<Operand> &a)
{
    const Value v = inspected(ctx, a[0]);
    switch (v.type) {
    case Value::Number:
    case Value::Boolean:
        return num(v.number);
    case Value::Error:
        return err(v.error);
    default:
        return num(0);
    }
}

Operand fnNa(EvalContext &, std::vector<Operand> &)
{
    return err(ErrorCode::NA);
}

// TYPE: 1 number (and empty), 2 text, 4 truth value, 16 error, 64 array or range of several cells.
Operand fnType(EvalContext &ctx, std::vector<Operand> &a)
{
    const Operand &o = a[0];
    if (o.isArray() || (o.isRef && (!o.isSingleArea() || o.area.rows() > 1 || o.area.cols() > 1)))
        return num(64);
    switch (inspected(ctx, o).type) {
    case Value::Text:
        return num(2);
    case Value::Boolean:
        return num(4);
    case Value::Error:
        return num(16);
    default:
        return num(1);
    }
}

Operand fnErrorType(EvalContext &ctx, std::vector<Operand> &a)
{
    const Value v = inspected(ctx, a[0]);
    if (!v.isError())
        return err(ErrorCode::NA);
    switch (v.error) {
    case ErrorCode::Null:
        return num(1);
    case ErrorCode::Div0:
        return num(2);
    case ErrorCode::Value:
    case ErrorCode::Circ:
        return num(3);
    case ErrorCode::Ref:
        return num(4);
    case ErrorCode::Name:
        return num(5);
    case ErrorCode::Num:
        return num(6);
    case ErrorCode::NA:
        return num(7);
    case ErrorCode::None:
        break;
    }
    return err(ErrorCode::NA);
}

// CELL(info; reference): facts about the first cell of the reference (the formula's own cell
// without one): "address", "col", "row", "contents", "type" ("b" blank, "l" text, "v" any other).
Operand fnCell(EvalContext &ctx, std::vector<Operand> &a)
{
    TXT(0, info);
    info = info.trimmed().toLower();
    int sheetId = ctx.hostSheet, row = ctx.hostRow, col = ctx.hostCol;
    if (!isMissing(a, 1)) {
        if (!a[1].isRef)
            return err(a[1].value.isError() ? a[1].value.error : ErrorCode::Value);
        if (!a[1].isSingleArea())
            return err(ErrorCode::Value);
        sheetId = a[1].sheet;
        row = a[1].area.row1;
        col = a[1].area.col1;
    }
    if (info == QLatin1String("address"))
        return text(cellName(row, col, true, true));
    if (info == QLatin1String("col"))
        return num(col);
    if (info == QLatin1String("row"))
        return num(row);
    if (info == QLatin1String("contents")) {
        const Value v = ctx.cellValue(sheetId, row, col);
        return Operand::of(v.type == Value::Empty ? Value::fromNumber(0) : v);
    }
    if (info == QLatin1String("type")) {
        const Value v = ctx.cellValue(sheetId, row, col);
        return text(v.type == Value::Empty  ? QStringLiteral("b")
                    : v.type == Value::Text ? QStringLiteral("l")
                                            : QStringLiteral("v"));
    }
    return err(ErrorCode::Value);
}

// INFO(kind): facts about the program and the book, as the spreadsheet program this one reads
// the files of answers them on its own system.
Operand fnInfo(EvalContext &ctx, std::vector<Operand> &a)
{
    TXT(0, kind);
    kind = kind.trimmed().toLower();
    if (kind == QLatin1String("numfile"))
        return num(ctx.sheetCount());
    if (kind == QLatin1String("recalc"))
        return text(QStringLiteral("Automatic"));
    if (kind == QLatin1String("release"))
        return text(QStringLiteral("8.0"));
    if (kind == QLatin1String("system"))
        return text(QStringLiteral("pcdos"));
    if (kind == QLatin1String("origin"))
        return text(QStringLiteral("$A:$A$1"));
    return err(ErrorCode::Value);
}

// clang-format off
const FunctionInfo kFunctions[] = {
    {"CELL", 1, 2, true, fnCell},
    {"ERROR.TYPE", 1, 1, false, fnErrorType},
    {"INFO", 1, 1, true, fnInfo},
    {"ISBLANK", 1, 1, false, fnIsBlank},
    {"ISERR", 1, 1, false, fnIsErr},
    {"ISERROR", 1, 1, false, fnIsError},
    {"ISLOGICAL", 1, 1, false, fnIsLogical},
    {"ISNA", 1, 1, false, fnIsNa},
    {"ISNONTEXT", 1, 1, false, fnIsNonText},
    {"ISNUMBER", 1, 1, false, fnIsNumber},
    {"ISREF", 1, 1, false, fnIsRef},
    {"ISTEXT", 1, 1, false, fnIsText},
    {"N", 1, 1, false, fnN},
    {"NA", 0, 0, false, fnNa},
    {"TYPE", 1, 1, false, fnType},
};
// clang-format on

} // namespace

std::span<const FunctionInfo> informationFunctions()
{
    return kFunctions;
}

} // namespace sheet::fn
