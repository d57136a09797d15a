// Logic functions: conditions and truth values.
#include "functionsupport.h"

namespace sheet::fn {

namespace {

Operand fnIf(EvalContext &ctx, std::vector<Operand> &a)
{
    bool c = false;
    Operand e;
    if (!argBool(ctx, a, 0, &c, &e))
        return e;
    const size_t pick = c ? 1 : 2;
    if (pick >= a.size())
        return boolean(c ? true : false);
    if (!a[pick].isRef && a[pick].value.type == Value::Empty)
        return num(0);
    return a[pick];
}
// Numbers and truth values of references and arrays count, their texts and empty cells do not;
// a value given as an argument must read as a truth value ("TRUE" and "FALSE" do); an error
// anywhere is the result.
Operand fnAndOr(EvalContext &ctx, std::vector<Operand> &a, bool isAnd)
{
    bool result = isAnd, any = false;
    ErrorCode bad = ErrorCode::None;
    for (const Operand &o : a) {
        forEachValue(ctx, o, [&](const Value &v, ValueFrom from) {
            bool b = false;
            if (v.type == Value::Error) {
                bad = v.error;
                return false;
            }
            if (from != ValueFrom::Argument) {
                if (v.type != Value::Number && v.type != Value::Boolean)
                    return true;
                b = v.number != 0;
            } else if (!toBool(v, &b, &bad)) {
                return false;
            }
            any = true;
            result = isAnd ? (result && b) : (result || b);
            return true;
        });
        if (bad != ErrorCode::None)
            return err(bad);
    }
    if (!any)
        return err(ErrorCode::Value);
    return boolean(result);
}
Operand fnAnd(EvalContext &ctx, std::vector<Operand> &a)
{
    return fnAndOr(ctx, a, true);
}
Operand fnOr(EvalContext &ctx, std::vector<Operand> &a)
{
    return fnAndOr(ctx, a, false);
}
Operand fnNot(EvalContext &ctx, std::vector<Operand> &a)
{
    bool b = false;
    Operand e;
    if (!argBool(ctx, a, 0, &b, &e))
        return e;
    return boolean(!b);
}
Operand fnTrue(EvalContext &, std::vector<Operand> &)
{
    return boolean(true);
}
Operand fnFalse(EvalContext &, std::vector<Operand> &)
{
    return boolean(false);
}
Operand fnIfError(EvalContext &ctx, std::vector<Operand> &a)
{
    const Value v = scalarOf(ctx, a[0]);
    if (v.isError())
        return a[1];
    return a[0].isRef ? Operand::of(v) : a[0];
}

// clang-format off
const FunctionInfo kFunctions[] = {
    {"AND", 1, -1, false, fnAnd},
    {"FALSE", 0, 0, false, fnFalse},
    {"IF", 2, 3, false, fnIf},
    {"IFERROR", 2, 2, false, fnIfError},
    {"NOT", 1, 1, false, fnNot},
    {"OR", 1, -1, false, fnOr},
    {"TRUE", 0, 0, false, fnTrue},
};
// clang-format on

} // namespace

std::span<const FunctionInfo> logicFunctions()
{
    return kFunctions;
}

} // namespace sheet::fn
