// Math functions: sums, products, rounding, remainders and roots.
#include "functionsupport.h"

#include <cmath>

namespace sheet::fn {

namespace {

Operand fnSum(EvalContext &ctx, std::vector<Operand> &a)
{
    double s = 0;
    Operand e;
    if (!eachNumber(
            ctx, a, [&](double d) { s += d; }, &e))
        return e;
    return num(s);
}
Operand fnProduct(EvalContext &ctx, std::vector<Operand> &a)
{
    double s = 1;
    int n = 0;
    Operand e;
    if (!eachNumber(
            ctx, a,
            [&](double d) {
                s *= d;
                ++n;
            },
            &e))
        return e;
    return num(n ? s : 0);
}
enum class Rounding { Nearest, AwayFromZero, TowardZero };

// Rounds at 15 significant digits first so that 2.675 rounds like the value it shows.
double cleanRound(double x, int digits, Rounding mode)
{
    // Beyond the places a double has, rounding keeps the number, or leaves nothing of it.
    if (digits > 330)
        return x;
    if (digits < -330)
        return 0;
    const double f = std::pow(10.0, digits);
    double y = x * f;
    y = roundToFifteenDigits(y);
    double r;
    if (mode == Rounding::Nearest)
        r = std::round(y);
    else if (mode == Rounding::AwayFromZero)
        r = y < 0 ? -std::ceil(-y) : std::ceil(y);
    else
        r = std::trunc(y);
    return r / f;
}
// ROUND, ROUNDUP and ROUNDDOWN: a number and its digits.
Operand roundArgs(EvalContext &ctx, std::vector<Operand> &a, Rounding mode)
{
    NUM(0, x);
    NUM(1, d);
    int digits = 0;
    if (!truncToInt(d, &digits))
        return err(ErrorCode::Num);
    return num(cleanRound(x, digits, mode));
}
Operand fnRound(EvalContext &ctx, std::vector<Operand> &a)
{
    return roundArgs(ctx, a, Rounding::Nearest);
}
Operand fnRoundUp(EvalContext &ctx, std::vector<Operand> &a)
{
    return roundArgs(ctx, a, Rounding::AwayFromZero);
}
Operand fnRoundDown(EvalContext &ctx, std::vector<Operand> &a)
{
    return roundArgs(ctx, a, Rounding::TowardZero);
}
Operand fnInt(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, x);
    return num(std::floor(x));
}
Operand fnAbs(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, x);
    return num(std::fabs(x));
}
Operand fnMod(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, x);
    NUM(1, y);
    if (y == 0)
        return err(ErrorCode::Div0);
    return num(x - y * std::floor(x / y));
}
Operand fnSqrt(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, x);
    if (x < 0)
        return err(ErrorCode::Num);
    return num(std::sqrt(x));
}

Operand fnSumIf(EvalContext &ctx, std::vector<Operand> &a)
{
    return countOrSumIf(ctx, a, true);
}

// clang-format off
const FunctionInfo kFunctions[] = {
    {"ABS", 1, 1, false, fnAbs},
    {"INT", 1, 1, false, fnInt},
    {"MOD", 2, 2, false, fnMod},
    {"PRODUCT", 1, -1, false, fnProduct},
    {"ROUND", 2, 2, false, fnRound},
    {"ROUNDDOWN", 2, 2, false, fnRoundDown},
    {"ROUNDUP", 2, 2, false, fnRoundUp},
    {"SQRT", 1, 1, false, fnSqrt},
    {"SUM", 1, -1, false, fnSum},
    {"SUMIF", 2, 3, false, fnSumIf},
};
// clang-format on

} // namespace

std::span<const FunctionInfo> mathFunctions()
{
    return kFunctions;
}

} // namespace sheet::fn
