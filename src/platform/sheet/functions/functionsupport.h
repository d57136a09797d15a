// What the worksheet functions share: result makers, argument readers, the walk over the numbers
// of an argument list, criteria, and the tables of each category. Only the function files use it.
#pragma once

#include "platform/sheet/functions.h"

#include <QString>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

namespace sheet::fn {

inline Operand num(double v)
{
    if (!std::isfinite(v))
        return Operand::of(Value::fromError(ErrorCode::Num));
    return Operand::of(Value::fromNumber(v));
}
inline Operand err(ErrorCode e)
{
    return Operand::of(Value::fromError(e));
}
inline Operand text(const QString &t)
{
    return Operand::of(Value::fromText(t));
}
inline Operand boolean(bool b)
{
    return Operand::of(Value::fromBool(b));
}

// A number argument cut to its whole part; false when that lies outside int (or is NaN), where
// the caller answers with an error value.
inline bool truncToInt(double d, int *out)
{
    const double t = std::trunc(d);
    if (!(t >= double(std::numeric_limits<int>::min()) && t <= double(std::numeric_limits<int>::max())))
        return false;
    *out = int(t);
    return true;
}

inline bool isMissing(const std::vector<Operand> &a, size_t i)
{
    return i >= a.size() || (!a[i].isRef && a[i].value.type == Value::Empty);
}

// Scalar number argument; returns false with the error operand in *e.
inline bool argNumber(EvalContext &ctx, const std::vector<Operand> &a, size_t i, double *out, Operand *e,
                      double dflt = 0)
{
    if (i >= a.size()) {
        *out = dflt;
        return true;
    }
    ErrorCode code = ErrorCode::None;
    if (!toNumber(scalarOf(ctx, a[i]), out, &code)) {
        *e = err(code);
        return false;
    }
    return true;
}

inline bool argText(EvalContext &ctx, const std::vector<Operand> &a, size_t i, QString *out, Operand *e)
{
    const Value v = i < a.size() ? scalarOf(ctx, a[i]) : Value();
    if (v.isError()) {
        *e = err(v.error);
        return false;
    }
    *out = toText(v);
    return true;
}

inline bool argBool(EvalContext &ctx, const std::vector<Operand> &a, size_t i, bool *out, Operand *e)
{
    ErrorCode code = ErrorCode::None;
    if (!toBool(scalarOf(ctx, a[i]), out, &code)) {
        *e = err(code);
        return false;
    }
    return true;
}

#define NUM(i, var)                                                                                                    \
    double var = 0;                                                                                                    \
    {                                                                                                                  \
        Operand e_;                                                                                                    \
        if (!argNumber(ctx, a, i, &var, &e_))                                                                          \
            return e_;                                                                                                 \
    }
#define NUMD(i, var, d)                                                                                                \
    double var = d;                                                                                                    \
    if (!isMissing(a, i)) {                                                                                            \
        Operand e_;                                                                                                    \
        if (!argNumber(ctx, a, i, &var, &e_))                                                                          \
            return e_;                                                                                                 \
    }
#define TXT(i, var)                                                                                                    \
    QString var;                                                                                                       \
    {                                                                                                                  \
        Operand e_;                                                                                                    \
        if (!argText(ctx, a, i, &var, &e_))                                                                            \
            return e_;                                                                                                 \
    }

// Walks the numbers of the arguments the way SUM does: numbers in references count, texts and
// truth values in references do not; typed values convert or fail.
template <typename Fn> bool eachNumber(EvalContext &ctx, const std::vector<Operand> &a, Fn fn, Operand *e)
{
    ErrorCode bad = ErrorCode::None;
    for (const Operand &o : a) {
        if (o.isRef) {
            ctx.forEachCell(o.sheet, o.area, [&](int, int, const Value &v) {
                if (bad != ErrorCode::None)
                    return;
                if (v.type == Value::Error)
                    bad = v.error;
                else if (v.type == Value::Number)
                    fn(v.number);
            });
            if (bad != ErrorCode::None) {
                *e = err(bad);
                return false;
            }
        } else if (o.value.type != Value::Empty) {
            double d = 0;
            ErrorCode code = ErrorCode::None;
            if (!toNumber(o.value, &d, &code)) {
                *e = err(code);
                return false;
            }
            fn(d);
        }
    }
    return true;
}

// Order of value kinds in comparisons: numbers (and empty) < texts < truth values < errors.
int typeRank(const Value &v);

// One unit of a wildcard pattern: a literal character, * (any run) or ? (any one character).
struct WildcardUnit {
    enum Kind { Literal, AnyRun, AnyOne } kind = Literal;
    char32_t ch = 0;
};
// A pattern's units; ~*, ~? and ~~ stand for the character itself.
std::vector<WildcardUnit> compileWildcards(const QString &pattern);
// Whether the whole text fits the pattern, ignoring case.
bool wildcardMatches(const QString &text, const QString &pattern);

// A criterion as COUNTIF and SUMIF read it: a value, or a text with a leading comparison operator
// followed by a number, date, truth value, error value or text (which may hold wildcards).
// "=" and "<>" alone ask for empty and non-empty cells; a text that reads as a number equals it;
// ordering compares numbers with numbers and texts with texts only.
class Criterion {
public:
    enum Op { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual };
    explicit Criterion(const Value &critValue);
    bool matches(const Value &v) const;

private:
    bool equals(const Value &v) const;
    Op op = Equal;
    bool explicitOp = false;
    Value target;
    std::vector<WildcardUnit> pattern;
};
// COUNTIF (sum false) and SUMIF (sum true).
Operand countOrSumIf(EvalContext &ctx, std::vector<Operand> &a, bool sum);

// Each category's own table; the registry joins them into the one lookup.
std::span<const FunctionInfo> dateFunctions();
std::span<const FunctionInfo> distributionFunctions();
std::span<const FunctionInfo> financialFunctions();
std::span<const FunctionInfo> informationFunctions();
std::span<const FunctionInfo> logicFunctions();
std::span<const FunctionInfo> lookupFunctions();
std::span<const FunctionInfo> mathFunctions();
std::span<const FunctionInfo> statisticsFunctions();
std::span<const FunctionInfo> textFunctions();

} // namespace sheet::fn
