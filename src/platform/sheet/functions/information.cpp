// Information functions: what kind of value an argument holds.
#include "functionsupport.h"

namespace sheet::fn {

namespace {

Operand fnIsBlank(EvalContext &ctx, std::vector<Operand> &a)
{
    return boolean(a[0].isRef && scalarOf(ctx, a[0]).type == Value::Empty);
}
Operand fnIsError(EvalContext &ctx, std::vector<Operand> &a)
{
    return boolean(scalarOf(ctx, a[0]).isError());
}
Operand fnIsErr(EvalContext &ctx, std::vector<Operand> &a)
{
    const Value v = scalarOf(ctx, a[0]);
    return boolean(v.isError() && v.error != ErrorCode::NA);
}
Operand fnIsNa(EvalContext &ctx, std::vector<Operand> &a)
{
    const Value v = scalarOf(ctx, a[0]);
    return boolean(v.isError() && v.error == ErrorCode::NA);
}
Operand fnIsNumber(EvalContext &ctx, std::vector<Operand> &a)
{
    return boolean(scalarOf(ctx, a[0]).type == Value::Number);
}
Operand fnIsText(EvalContext &ctx, std::vector<Operand> &a)
{
    return boolean(scalarOf(ctx, a[0]).type == Value::Text);
}

// clang-format off
const FunctionInfo kFunctions[] = {
    {"ISBLANK", 1, 1, false, fnIsBlank},
    {"ISERR", 1, 1, false, fnIsErr},
    {"ISERROR", 1, 1, false, fnIsError},
    {"ISNA", 1, 1, false, fnIsNa},
    {"ISNUMBER", 1, 1, false, fnIsNumber},
    {"ISTEXT", 1, 1, false, fnIsText},
};
// clang-format on

} // namespace

std::span<const FunctionInfo> informationFunctions()
{
    return kFunctions;
}

} // namespace sheet::fn
