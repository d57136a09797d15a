// Statistics functions: averages, extremes and counts.
#include "functionsupport.h"

#include <cmath>
#include <limits>

namespace sheet::fn {

namespace {

Operand fnAverage(EvalContext &ctx, std::vector<Operand> &a)
{
    double s = 0;
    int n = 0;
    Operand e;
    if (!eachNumber(
            ctx, a,
            [&](double d) {
                s += d;
                ++n;
            },
            &e))
        return e;
    return n ? num(s / n) : err(ErrorCode::Div0);
}
// MIN and MAX; 0 when there are no numbers.
Operand extreme(EvalContext &ctx, std::vector<Operand> &a, bool largest)
{
    double m = largest ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    Operand e;
    if (!eachNumber(
            ctx, a, [&](double d) { m = largest ? std::max(m, d) : std::min(m, d); }, &e))
        return e;
    return num(std::isinf(m) ? 0 : m);
}
Operand fnMin(EvalContext &ctx, std::vector<Operand> &a)
{
    return extreme(ctx, a, false);
}
Operand fnMax(EvalContext &ctx, std::vector<Operand> &a)
{
    return extreme(ctx, a, true);
}
Operand fnCount(EvalContext &ctx, std::vector<Operand> &a)
{
    double n = 0;
    for (const Operand &o : a) {
        if (o.isRef) {
            ctx.forEachCell(o.sheet, o.area, [&](int, int, const Value &v) {
                if (v.type == Value::Number)
                    ++n;
            });
        } else {
            double d;
            ErrorCode c;
            if (o.value.type == Value::Number || o.value.type == Value::Boolean ||
                (o.value.type == Value::Text && toNumber(o.value, &d, &c)))
                ++n;
        }
    }
    return num(n);
}
Operand fnCountA(EvalContext &ctx, std::vector<Operand> &a)
{
    double n = 0;
    for (const Operand &o : a) {
        if (o.isRef)
            ctx.forEachCell(o.sheet, o.area, [&](int, int, const Value &v) {
                if (v.type != Value::Empty)
                    ++n;
            });
        else if (o.value.type != Value::Empty)
            ++n;
    }
    return num(n);
}

Operand fnCountIf(EvalContext &ctx, std::vector<Operand> &a)
{
    return countOrSumIf(ctx, a, false);
}

// clang-format off
const FunctionInfo kFunctions[] = {
    {"AVERAGE", 1, -1, false, fnAverage},
    {"COUNT", 1, -1, false, fnCount},
    {"COUNTA", 1, -1, false, fnCountA},
    {"COUNTIF", 2, 2, false, fnCountIf},
    {"MAX", 1, -1, false, fnMax},
    {"MIN", 1, -1, false, fnMin},
};
// clang-format on

} // namespace

std::span<const FunctionInfo> statisticsFunctions()
{
    return kFunctions;
}

} // namespace sheet::fn
