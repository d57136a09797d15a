// Text functions: pieces, case, blanks, and numbers as text and back.
#include "functionsupport.h"

#include "platform/numfmt/numberformat.h"

#include <cmath>

namespace sheet::fn {

namespace {

Operand fnConcatenate(EvalContext &ctx, std::vector<Operand> &a)
{
    QString out;
    for (size_t i = 0; i < a.size(); ++i) {
        TXT(i, t);
        if (out.size() + t.size() > kMaxTextLength)
            return err(ErrorCode::Value);
        out += t;
    }
    return text(out);
}
// Positions count characters, not UTF-16 units: a character beyond the BMP (an emoji) is one,
// and no piece ends inside it.
qsizetype unitsOf(const QString &t, qsizetype from, double chars)
{
    qsizetype i = from;
    for (double k = 0; k < chars && i < t.size(); ++k)
        i += t.at(i).isHighSurrogate() && i + 1 < t.size() && t.at(i + 1).isLowSurrogate() ? 2 : 1;
    return i - from;
}
qsizetype characterCount(const QString &t)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < t.size(); i += unitsOf(t, i, 1))
        ++n;
    return n;
}
Operand fnLeft(EvalContext &ctx, std::vector<Operand> &a)
{
    TXT(0, t);
    NUMD(1, n, 1);
    if (n < 0)
        return err(ErrorCode::Value);
    return text(t.left(unitsOf(t, 0, std::floor(n))));
}
Operand fnRight(EvalContext &ctx, std::vector<Operand> &a)
{
    TXT(0, t);
    NUMD(1, n, 1);
    if (n < 0)
        return err(ErrorCode::Value);
    const qsizetype total = characterCount(t);
    const double skip = std::max(0.0, double(total) - std::floor(n));
    return text(t.mid(unitsOf(t, 0, skip)));
}
Operand fnMid(EvalContext &ctx, std::vector<Operand> &a)
{
    TXT(0, t);
    NUM(1, start);
    NUM(2, n);
    if (start < 1 || n < 0)
        return err(ErrorCode::Value);
    const qsizetype from = unitsOf(t, 0, std::floor(start) - 1);
    return text(t.mid(from, unitsOf(t, from, std::floor(n))));
}
Operand fnLen(EvalContext &ctx, std::vector<Operand> &a)
{
    TXT(0, t);
    return num(double(characterCount(t)));
}
Operand fnUpper(EvalContext &ctx, std::vector<Operand> &a)
{
    TXT(0, t);
    return text(t.toUpper());
}
Operand fnLower(EvalContext &ctx, std::vector<Operand> &a)
{
    TXT(0, t);
    return text(t.toLower());
}
Operand fnTrim(EvalContext &ctx, std::vector<Operand> &a)
{
    TXT(0, t);
    QString out;
    bool blank = false;
    for (QChar c : t.trimmed()) {
        if (c == QLatin1Char(' ')) {
            blank = true;
            continue;
        }
        if (blank && !out.isEmpty())
            out += QLatin1Char(' ');
        blank = false;
        out += c;
    }
    return text(out);
}
Operand fnText(EvalContext &ctx, std::vector<Operand> &a)
{
    const Value v = scalarOf(ctx, a[0]);
    TXT(1, code);
    if (v.isError())
        return err(v.error);
    double d = 0;
    ErrorCode c;
    if (v.type == Value::Text && !toNumber(v, &d, &c)) {
        // Every "@" of the code repeats the text: bound the result before building it.
        if (double(code.count(QLatin1Char('@'))) * double(v.text.size()) + code.size() > kMaxTextLength)
            return err(ErrorCode::Value);
        return text(numfmt::formatText(v.text, code).text);
    }
    if (!toNumber(v, &d, &c))
        return err(c);
    return text(numfmt::formatNumber(d, code).text);
}
Operand fnValue(EvalContext &ctx, std::vector<Operand> &a)
{
    const Value v = scalarOf(ctx, a[0]);
    double d = 0;
    ErrorCode c = ErrorCode::None;
    if (v.type == Value::Boolean)
        return err(ErrorCode::Value);
    if (!toNumber(v, &d, &c))
        return err(c);
    return num(d);
}

// clang-format off
const FunctionInfo kFunctions[] = {
    {"CONCATENATE", 1, -1, false, fnConcatenate},
    {"LEFT", 1, 2, false, fnLeft},
    {"LEN", 1, 1, false, fnLen},
    {"LOWER", 1, 1, false, fnLower},
    {"MID", 3, 3, false, fnMid},
    {"RIGHT", 1, 2, false, fnRight},
    {"TEXT", 2, 2, false, fnText},
    {"TRIM", 1, 1, false, fnTrim},
    {"UPPER", 1, 1, false, fnUpper},
    {"VALUE", 1, 1, false, fnValue},
};
// clang-format on

} // namespace

std::span<const FunctionInfo> textFunctions()
{
    return kFunctions;
}

} // namespace sheet::fn
