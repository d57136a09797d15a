// Math and trigonometry functions: sums, products, rounding, remainders, roots, logarithms,
// angles, combinatorics and roman numerals.
#include "numberlists.h"

#include <QRandomGenerator>

#include <cmath>
#include <numbers>

namespace sheet::fn {

namespace {

// Adds every number that eachNumber passes to the callback. When eachNumber reports failure, the
// error it wrote into e is returned in place of the partial sum, so an error anywhere in the
// arguments wins over the total.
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
    // With no numbers at all, n stays 0 and the result is 0 rather than the empty product 1.
    // PRODUCT(2,3) runs the callback twice and gives 6.
    return num(n ? s : 0);
}
// Same walk as SUM, but it adds squares: SUMSQ(3,4) gives 9 + 16 = 25.
Operand fnSumSq(EvalContext &ctx, std::vector<Operand> &a)
{
    double s = 0;
    Operand e;
    if (!eachNumber(
            ctx, a, [&](double d) { s += d * d; }, &e))
        return e;
    return num(s);
}

// SUMX2MY2, SUMX2PY2 and SUMXMY2: a sum over the pairs of two arguments of one size.
template <double (*Term)(double, double)> Operand pairSum(EvalContext &ctx, std::vector<Operand> &a)
{
    std::vector<double> xs, ys;
    Operand e;
    // gatherPairs fills xs and ys from the two arguments or writes the error to return. The loop
    // then reads ys at each index of xs.
    if (!gatherPairs(ctx, a[0], a[1], &xs, &ys, &e))
        return e;
    double s = 0;
    // SUMXMY2 over {1,2} and {3,5} gives (1-3)^2 + (2-5)^2 = 4 + 9 = 13.
    for (size_t i = 0; i < xs.size(); ++i)
        s += Term(xs[i], ys[i]);
    return num(s);
}
double x2my2(double x, double y)
{
    return x * x - y * y;
}
double x2py2(double x, double y)
{
    return x * x + y * y;
}
double xmy2(double x, double y)
{
    return (x - y) * (x - y);
}

// How cleanRound turns the scaled value into a whole number: std::round with halves away from
// zero, the next whole number away from zero, or truncation toward zero.
enum class Rounding { Nearest, AwayFromZero, TowardZero };

// Rounds at 15 significant digits first so that 2.675 rounds like the value it shows.
double cleanRound(double x, int digits, Rounding mode)
{
    // Beyond the places a double has, rounding keeps the number, or leaves nothing of it.
    if (digits > 330)
        return x;
    // pow(10, 331) overflows to infinity and pow(10, -331) underflows to 0, so these bounds keep x
    // * f and r / f away from infinite and zero factors.
    if (digits < -330)
        return 0;
    const double f = std::pow(10.0, digits);
    double y = x * f;
    // For ROUND(2.675, 2), scaling gives a double just below 267.5. Cleaning to 15 significant
    // digits makes it 267.5, which rounds to 268 and divides back to 2.68.
    y = roundToFifteenDigits(y);
    double r;
    // Away from zero mirrors negatives through ceil: -2.31 at one digit scales to -23.1,
    // -ceil(23.1) is -24, and the result is -2.4.
    if (mode == Rounding::Nearest)
        r = std::round(y);
    else if (mode == Rounding::AwayFromZero)
        r = y < 0 ? -std::ceil(-y) : std::ceil(y);
    else
        r = std::trunc(y);
    // Dividing by the same power of ten undoes the scaling. Negative digits round to tens and
    // hundreds: ROUND(1250, -2) scales to 12.5, rounds to 13 and gives 1300.
    return r / f;
}
// ROUND, ROUNDUP, ROUNDDOWN and TRUNC: a number and its digits.
Operand roundArgs(EvalContext &ctx, std::vector<Operand> &a, Rounding mode)
{
    NUM(0, x);
    // The digits argument defaults to 0 when left out, which is how one-argument TRUNC(x) reaches
    // a whole number.
    NUMD(1, d, 0);
    int digits = 0;
    // When truncToInt fails for the digits value, the result is #NUM!.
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
// TRUNC is ROUNDDOWN with the digits optional. Both cut toward zero, so TRUNC(-2.7) is -2.
Operand fnTrunc(EvalContext &ctx, std::vector<Operand> &a)
{
    return roundArgs(ctx, a, Rounding::TowardZero);
}

// CEILING and FLOOR: to a multiple of the significance, away from zero or toward it. A number and
// a significance of different signs have no such multiple.
Operand toMultiple(EvalContext &ctx, std::vector<Operand> &a, bool up)
{
    NUM(0, x);
    NUM(1, s);
    // Zero is a multiple of every significance, so it returns before the zero-significance and
    // sign checks.
    if (x == 0)
        return num(0);
    // A zero significance gives 0 for CEILING but #DIV/0! for FLOOR.
    if (s == 0)
        return up ? num(0) : err(ErrorCode::Div0);
    // CEILING(-2.5, -1) passes this check because both values are negative, and it gives -3.
    if ((x < 0) != (s < 0))
        return err(ErrorCode::Num);
    // The quotient is cleaned first, so that CEILING(0.3,0.1) does not step to 0.4.
    const double q = roundToFifteenDigits(std::fabs(x) / std::fabs(s));
    // Working on magnitudes and restoring x's sign with copysign makes "up" mean away from zero
    // for both signs. CEILING(2.1, 0.5) has q of 4.2, which rounds up to 5 and gives 2.5.
    const double m = up ? std::ceil(q) : std::floor(q);
    // The product is cleaned as well, so a multiple such as 3 * 0.1 comes back as 0.3 rather than
    // 0.30000000000000004.
    return num(std::copysign(roundToFifteenDigits(m * std::fabs(s)), x));
}
Operand fnCeiling(EvalContext &ctx, std::vector<Operand> &a)
{
    return toMultiple(ctx, a, true);
}
Operand fnFloor(EvalContext &ctx, std::vector<Operand> &a)
{
    return toMultiple(ctx, a, false);
}
// EVEN and ODD round away from zero.
Operand fnEven(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, x);
    // Halving, rounding up and doubling gives the next even magnitude. EVEN(-1.5) takes 1.5 to
    // 0.75, up to 1, back to 2, and the sign makes it -2; EVEN(0) stays 0.
    const double m = std::ceil(roundToFifteenDigits(std::fabs(x)) / 2) * 2;
    return num(std::copysign(m, x));
}
Operand fnOdd(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, x);
    // The magnitude is rounded up, and an even result steps to the next odd one. ODD(2) is 3,
    // ODD(-1.5) is -3, and ODD(0) is 1 because 0 counts as even.
    double m = std::ceil(roundToFifteenDigits(std::fabs(x)));
    if (std::fmod(m, 2) == 0)
        m += 1;
    return num(x < 0 ? -m : m);
}
Operand fnInt(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, x);
    // This uses floor, not truncation, so INT(-2.5) is -3 where TRUNC gives -2.
    return num(std::floor(x));
}
Operand fnAbs(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, x);
    return num(std::fabs(x));
}
Operand fnSign(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, x);
    return num(x > 0 ? 1 : (x < 0 ? -1 : 0));
}
Operand fnMod(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, x);
    NUM(1, y);
    if (y == 0)
        return err(ErrorCode::Div0);
    // The floor gives the result the divisor's sign. MOD(-3, 2) is -3 - 2 * floor(-1.5) = 1, and
    // MOD(3, -2) is -1.
    return num(x - y * std::floor(x / y));
}
Operand fnSqrt(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, x);
    if (x < 0)
        return err(ErrorCode::Num);
    return num(std::sqrt(x));
}
Operand fnPower(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, x);
    NUM(1, y);
    // 0^0 is #NUM!, and 0 to a negative power, which would divide by zero, is #DIV/0!. Every other
    // pair goes straight to std::pow.
    if (x == 0 && y == 0)
        return err(ErrorCode::Num);
    if (x == 0 && y < 0)
        return err(ErrorCode::Div0);
    return num(std::pow(x, y));
}
Operand fnExp(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, x);
    return num(std::exp(x));
}
Operand fnLn(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, x);
    if (x <= 0)
        return err(ErrorCode::Num);
    return num(std::log(x));
}
Operand fnLog10(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, x);
    if (x <= 0)
        return err(ErrorCode::Num);
    return num(std::log10(x));
}
Operand fnLog(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, x);
    // Without a second argument the base is 10.
    NUMD(1, base, 10);
    if (x <= 0 || base <= 0)
        return err(ErrorCode::Num);
    // A base of 1 would make the divisor log(1) zero, hence #DIV/0!.
    if (base == 1)
        return err(ErrorCode::Div0);
    // Whole powers of ten come out whole: LOG(1000) is 3, not 2.9999999999999996.
    if (base == 10)
        return num(std::log10(x));
    // Other bases use the change of base: LOG(8, 2) is ln 8 / ln 2, about 3.
    return num(std::log(x) / std::log(base));
}

Operand fnPi(EvalContext &, std::vector<Operand> &)
{
    return num(std::numbers::pi);
}
Operand fnRand(EvalContext &, std::vector<Operand> &)
{
    // generateDouble draws from [0, 1). RAND is the only entry in the table with its fourth field
    // set to true.
    return num(QRandomGenerator::global()->generateDouble());
}

// The one-argument functions whose only argument check is their domain: a result outside the
// numbers (NaN, infinity) is #NUM!.
template <double (*F)(double)> Operand unary(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, x);
    return num(F(x));
}
double sinOf(double x)
{
    return std::sin(x);
}
double cosOf(double x)
{
    return std::cos(x);
}
double tanOf(double x)
{
    return std::tan(x);
}
double asinOf(double x)
{
    return std::asin(x);
}
double acosOf(double x)
{
    return std::acos(x);
}
double atanOf(double x)
{
    return std::atan(x);
}
double sinhOf(double x)
{
    return std::sinh(x);
}
double coshOf(double x)
{
    return std::cosh(x);
}
double tanhOf(double x)
{
    return std::tanh(x);
}
double asinhOf(double x)
{
    return std::asinh(x);
}
double acoshOf(double x)
{
    return std::acosh(x);
}
double atanhOf(double x)
{
    // atanh of ±1 is infinite, and beyond that it has no real value. Both cases go out as NaN, so
    // they take the same path as other domain failures such as asin(2).
    return std::fabs(x) >= 1 ? std::numeric_limits<double>::quiet_NaN() : std::atanh(x);
}
double degreesOf(double x)
{
    // DEGREES(PI()) gives 180, and radiansOf is its inverse, so RADIANS(180) gives pi.
    return x * 180 / std::numbers::pi;
}
double radiansOf(double x)
{
    return x * std::numbers::pi / 180;
}

// ATAN2 takes x first, then y.
Operand fnAtan2(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, x);
    NUM(1, y);
    // std::atan2 takes y first, hence the swapped call. ATAN2(1, 1) is pi/4, and the origin, which
    // has no angle, is #DIV/0!.
    if (x == 0 && y == 0)
        return err(ErrorCode::Div0);
    return num(std::atan2(y, x));
}

// A count argument of the combinatorial functions, cut to its whole part.
bool wholeArg(EvalContext &ctx, const std::vector<Operand> &a, size_t i, double *out, Operand *e)
{
    // Truncation is toward zero, so 5.9 counts as 5.
    if (!argNumber(ctx, a, i, out, e))
        return false;
    *out = std::trunc(*out);
    return true;
}
// WHOLE declares var in the calling function and returns the argument's error from it. It only
// works inside a function that returns Operand and has ctx and a in scope.
#define WHOLE(i, var)                                                                                                  \
    double var = 0;                                                                                                    \
    {                                                                                                                  \
        Operand e_;                                                                                                    \
        if (!wholeArg(ctx, a, i, &var, &e_))                                                                           \
            return e_;                                                                                                 \
    }

Operand fnFact(EvalContext &ctx, std::vector<Operand> &a)
{
    WHOLE(0, n);
    if (n < 0)
        return err(ErrorCode::Num);
    // 170!, about 7.3e306, is the largest factorial a double holds; 171! would overflow.
    if (n > 170)
        return err(ErrorCode::Num);
    double f = 1;
    // FACT(0) and FACT(1) skip the loop and give 1.
    for (int i = 2; i <= int(n); ++i)
        f *= i;
    return num(f);
}
Operand fnCombin(EvalContext &ctx, std::vector<Operand> &a)
{
    WHOLE(0, n);
    WHOLE(1, k);
    if (n < 0 || k < 0 || n < k)
        return err(ErrorCode::Num);
    // C(n, k) equals C(n, n - k), so the shorter loop is used: COMBIN(100, 98) runs only 2 steps.
    k = std::min(k, n - k);
    // Each partial product is itself a binomial coefficient, so the division is exact while the
    // figures stay below 2^53.
    double c = 1;
    // For COMBIN(5, 2), i = 1 gives 1 * 4 / 1 = 4 and i = 2 gives 4 * 5 / 2 = 10. The loop stops
    // once c overflows to infinity.
    for (double i = 1; i <= k && std::isfinite(c); ++i)
        c = c * (n - k + i) / i;
    // Below 2^53, rounding removes the tiny error left by the divisions. Above it, doubles cannot
    // hold every whole number, so c is left as computed.
    return num(c < 9007199254740992.0 ? std::round(c) : c);
}

// Roman numerals: the classic form (0) and the shorter forms 1 to 4, which let a subtractive pair
// reach further down (499: CDXCIX, LDVLIV, XDIX, VDIV, ID).
QString roman(int n, int form)
{
    // Letters and values run from largest to smallest. The even indices 0, 2, 4 and 6 are the tens
    // M, C, X and I, and each odd index is the five between two of them.
    static const char kLetters[] = {'M', 'D', 'C', 'L', 'X', 'V', 'I'};
    static const int kValues[] = {1000, 500, 100, 50, 10, 5, 1};
    const int last = 6;
    QString out;
    // Each pass writes one decimal digit of n, from thousands down to ones, and leaves n holding
    // what the lower decades still have to write.
    for (int decade = 0; decade <= last; decade += 2) {
        const int digit = n / kValues[decade];
        if (digit % 5 == 4) {
            // 4 or 9 of this decade: a smaller letter before the five or the next ten.
            const int big = digit == 4 ? decade - 1 : decade - 2;
            int small = decade;
            // form limits how many steps small may take toward smaller letters. Each step is taken
            // only while big minus the next smaller letter still fits in n. With form 1, 499 gives
            // LD (450), then VL (45) for the remaining 49, then IV.
            for (int step = 0; step < form && small < last; ++step) {
                if (kValues[big] - kValues[small + 1] > n)
                    break;
                ++small;
            }
            out += QLatin1Char(kLetters[small]);
            out += QLatin1Char(kLetters[big]);
            // n loses only the pair's value, not the whole decade, so whatever the pair leaves
            // over (49 after LD) goes to the lower decades. With form 4, 499 becomes ID and leaves
            // 0.
            n -= kValues[big] - kValues[small];
        } else {
            if (digit >= 5)
                out += QLatin1Char(kLetters[decade - 1]);
            // Writes 0 to 3 copies of the ten, after the five when the digit is 5 to 8; 8 hundreds
            // is DCCC.
            out += QString(digit % 5, QLatin1Char(kLetters[decade]));
            n %= kValues[decade];
        }
    }
    // n = 0 gives an empty string, since every digit is 0.
    return out;
}
Operand fnRoman(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, x);
    int form = 0;
    if (!isMissing(a, 1)) {
        const Value f = scalarOf(ctx, a[1]);
        // A logical form picks one of the two ends: TRUE gives the classic form 0, FALSE the
        // shortest form 4.
        if (f.type == Value::Boolean) {
            form = f.number != 0 ? 0 : 4;
        } else {
            NUM(1, d);
            // Numeric forms from 0 up to just below 5 are cut to 0 through 4 by int(d). The form
            // is checked before the number, so a bad form is reported even when the number is also
            // out of range.
            if (d < 0 || d >= 5)
                return err(ErrorCode::Value);
            form = int(d);
        }
    }
    // 3999 is the largest number written. int(x) drops any fraction, so ROMAN(4.9) is IV.
    if (x < 0 || x >= 4000)
        return err(ErrorCode::Value);
    return text(roman(int(x), form));
}

Operand fnSumIf(EvalContext &ctx, std::vector<Operand> &a)
{
    // SUMIF passes its two or three arguments unchanged to countOrSumIf, with the last flag set to
    // true.
    return countOrSumIf(ctx, a, true);
}

// clang-format off
const FunctionInfo kFunctions[] = {
    {"ABS", 1, 1, false, fnAbs},
    {"ACOS", 1, 1, false, unary<acosOf>},
    {"ACOSH", 1, 1, false, unary<acoshOf>},
    {"ASIN", 1, 1, false, unary<asinOf>},
    {"ASINH", 1, 1, false, unary<asinhOf>},
    {"ATAN", 1, 1, false, unary<atanOf>},
    {"ATAN2", 2, 2, false, fnAtan2},
    {"ATANH", 1, 1, false, unary<atanhOf>},
    {"CEILING", 2, 2, false, fnCeiling},
    {"COMBIN", 2, 2, false, fnCombin},
    {"COS", 1, 1, false, unary<cosOf>},
    {"COSH", 1, 1, false, unary<coshOf>},
    {"DEGREES", 1, 1, false, unary<degreesOf>},
    {"EVEN", 1, 1, false, fnEven},
    {"EXP", 1, 1, false, fnExp},
    {"FACT", 1, 1, false, fnFact},
    {"FLOOR", 2, 2, false, fnFloor},
    {"INT", 1, 1, false, fnInt},
    {"LN", 1, 1, false, fnLn},
    {"LOG", 1, 2, false, fnLog},
    {"LOG10", 1, 1, false, fnLog10},
    {"MOD", 2, 2, false, fnMod},
    {"ODD", 1, 1, false, fnOdd},
    {"PI", 0, 0, false, fnPi},
    {"POWER", 2, 2, false, fnPower},
    {"PRODUCT", 1, -1, false, fnProduct},
    {"RADIANS", 1, 1, false, unary<radiansOf>},
    {"RAND", 0, 0, true, fnRand},
    {"ROMAN", 1, 2, false, fnRoman},
    {"ROUND", 2, 2, false, fnRound},
    {"ROUNDDOWN", 2, 2, false, fnRoundDown},
    {"ROUNDUP", 2, 2, false, fnRoundUp},
    {"SIGN", 1, 1, false, fnSign},
    {"SIN", 1, 1, false, unary<sinOf>},
    {"SINH", 1, 1, false, unary<sinhOf>},
    {"SQRT", 1, 1, false, fnSqrt},
    {"SUM", 1, -1, false, fnSum},
    {"SUMIF", 2, 3, false, fnSumIf},
    {"SUMSQ", 1, -1, false, fnSumSq},
    {"SUMX2MY2", 2, 2, false, pairSum<x2my2>},
    {"SUMX2PY2", 2, 2, false, pairSum<x2py2>},
    {"SUMXMY2", 2, 2, false, pairSum<xmy2>},
    {"TAN", 1, 1, false, unary<tanOf>},
    {"TANH", 1, 1, false, unary<tanhOf>},
    {"TRUNC", 1, 2, false, fnTrunc},
};
// clang-format on

} // namespace

// The span views the file-local static table, which outlives every call, so callers may keep it.
// Entries are kept in alphabetical order by name.
std::span<const FunctionInfo> mathFunctions()
{
    return kFunctions;
}

} // namespace sheet::fn
