// Text functions: pieces, searching, case, blanks, character codes, and numbers as text and back.
// Positions count characters, not UTF-16 units: a character beyond the BMP (an emoji) is one, and
// no piece ends inside it. Texts hold one byte a character in the byte-counting variants (LENB,
// MIDB, …), which therefore count as the plain ones do.
#include "functionsupport.h"

#include "platform/numfmt/numberformat.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace sheet::fn {

namespace {

using Chars = std::u32string;

Chars charsOf(const QString &t)
{
    const QList<uint> u = t.toUcs4();
    return Chars(u.begin(), u.end());
}
QString textOf(const Chars &c)
{
    return QString::fromUcs4(c.data(), qsizetype(c.size()));
}
// A count or position argument as a whole number; false beyond what a text can hold.
bool wholeCount(double d, qsizetype *out)
{
    if (!(d >= 0))
        return false;
    *out = d > 1e9 ? qsizetype(1e9) : qsizetype(std::trunc(d));
    return true;
}
Operand textResult(const Chars &c)
{
    if (c.size() > size_t(kMaxTextLength))
        return err(ErrorCode::Value);
    return text(textOf(c));
}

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
Operand fnLeft(EvalContext &ctx, std::vector<Operand> &a)
{
    TXT(0, t);
    NUMD(1, n, 1);
    qsizetype count = 0;
    if (!wholeCount(n, &count))
        return err(ErrorCode::Value);
    const Chars c = charsOf(t);
    return text(textOf(c.substr(0, size_t(count))));
}
Operand fnRight(EvalContext &ctx, std::vector<Operand> &a)
{
    TXT(0, t);
    NUMD(1, n, 1);
    qsizetype count = 0;
    if (!wholeCount(n, &count))
        return err(ErrorCode::Value);
    const Chars c = charsOf(t);
    const size_t keep = std::min(c.size(), size_t(count));
    return text(textOf(c.substr(c.size() - keep)));
}
Operand fnMid(EvalContext &ctx, std::vector<Operand> &a)
{
    TXT(0, t);
    NUM(1, start);
    NUM(2, n);
    qsizetype from = 0, count = 0;
    if (start < 1 || !wholeCount(start, &from) || !wholeCount(n, &count))
        return err(ErrorCode::Value);
    const Chars c = charsOf(t);
    if (size_t(from) > c.size())
        return text(QString());
    return text(textOf(c.substr(size_t(from) - 1, size_t(count))));
}
Operand fnLen(EvalContext &ctx, std::vector<Operand> &a)
{
    TXT(0, t);
    return num(double(charsOf(t).size()));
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
// The first letter of every word upper case, the rest lower case; a word starts after any
// character that is not a letter ("2nd" gives "2Nd", "o'neil" gives "O'Neil").
Operand fnProper(EvalContext &ctx, std::vector<Operand> &a)
{
    TXT(0, t);
    Chars c = charsOf(t);
    bool afterLetter = false;
    for (char32_t &ch : c) {
        const bool letter = QChar::isLetter(ch);
        if (letter)
            ch = afterLetter ? QChar::toLower(ch) : QChar::toUpper(ch);
        afterLetter = letter;
    }
    return text(textOf(c));
}
// Only the space character is trimmed: tabs and line breaks stay.
Operand fnTrim(EvalContext &ctx, std::vector<Operand> &a)
{
    TXT(0, t);
    QString out;
    out.reserve(t.size());
    bool blank = false;
    for (QChar c : t) {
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
// The control characters 0 to 31 removed.
Operand fnClean(EvalContext &ctx, std::vector<Operand> &a)
{
    TXT(0, t);
    QString out;
    out.reserve(t.size());
    for (QChar c : t)
        if (c.unicode() >= 32)
            out += c;
    return text(out);
}
Operand fnExact(EvalContext &ctx, std::vector<Operand> &a)
{
    TXT(0, x);
    TXT(1, y);
    return boolean(x == y);
}

// Character codes are those of the Windows Western code page: 128 to 159 hold the euro sign,
// typographic quotes and dashes; the five codes it leaves unused stand for themselves.
constexpr char16_t kCodePage128[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
Operand fnChar(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, n);
    const double code = std::trunc(n);
    if (code < 1 || code > 255)
        return err(ErrorCode::Value);
    const int c = int(code);
    return text(QString(QChar(c >= 128 && c < 160 ? kCodePage128[c - 128] : char16_t(c))));
}
// The code of a text's first character; one the code page lacks reads as "?" (63).
Operand fnCode(EvalContext &ctx, std::vector<Operand> &a)
{
    TXT(0, t);
    const Chars c = charsOf(t);
    if (c.empty())
        return err(ErrorCode::Value);
    const char32_t ch = c.front();
    for (int i = 0; i < 32; ++i)
        if (kCodePage128[i] == ch)
            return num(128 + i);
    if (ch < 128 || (ch >= 160 && ch < 256))
        return num(double(ch));
    return num(63);
}

// The 1-based position of what in within at or after start, or 0 when absent.
size_t findExact(const Chars &what, const Chars &within, size_t start)
{
    const size_t at = within.find(what, start - 1);
    return at == Chars::npos ? 0 : at + 1;
}
// FIND and SEARCH share their argument rules: the start must lie within the text (an empty
// text to find is found at the start), and a text not found is #VALUE!.
template <typename Finder> Operand findArgs(EvalContext &ctx, std::vector<Operand> &a, Finder finder)
{
    TXT(0, what);
    TXT(1, within);
    NUMD(2, start, 1);
    const Chars w = charsOf(what), in = charsOf(within);
    qsizetype from = 0;
    if (start < 1 || !wholeCount(start, &from) || size_t(from) > in.size() + (w.empty() ? 1 : 0))
        return err(ErrorCode::Value);
    if (w.empty())
        return num(double(from));
    const size_t at = finder(w, in, size_t(from));
    if (at == 0)
        return err(ErrorCode::Value);
    return num(double(at));
}
Operand fnFind(EvalContext &ctx, std::vector<Operand> &a)
{
    return findArgs(ctx, a, findExact);
}

char32_t folded(char32_t c)
{
    return QChar::toCaseFolded(c);
}
enum class PrefixMatch { Yes, NoBeforeStar, NoAfterStar };
// Whether the pattern's units match a prefix of text from position p on, and when not, whether
// the part before the first "*" did. Greedy with one point of return for the last "*".
PrefixMatch prefixMatches(const std::vector<WildcardUnit> &units, const Chars &text, size_t p)
{
    size_t u = 0;
    size_t starUnit = SIZE_MAX, starText = 0;
    while (u < units.size()) {
        const WildcardUnit &w = units[u];
        if (w.kind == WildcardUnit::AnyRun) {
            starUnit = u++;
            starText = p;
            continue;
        }
        if (p < text.size() && (w.kind == WildcardUnit::AnyOne || folded(w.ch) == folded(text[p]))) {
            ++u, ++p;
            continue;
        }
        if (starUnit == SIZE_MAX)
            return PrefixMatch::NoBeforeStar;
        if (starText >= text.size())
            return PrefixMatch::NoAfterStar;
        u = starUnit + 1;
        p = ++starText;
    }
    return PrefixMatch::Yes;
}
size_t findWildcard(const Chars &what, const Chars &within, size_t start)
{
    const std::vector<WildcardUnit> units = compileWildcards(textOf(what));
    if (units.empty())
        return start;
    for (size_t p = start - 1; p < within.size() || (p == within.size() && units.front().kind == WildcardUnit::AnyRun);
         ++p) {
        if (units.front().kind == WildcardUnit::Literal && folded(units.front().ch) != folded(within[p]))
            continue;
        switch (prefixMatches(units, within, p)) {
        case PrefixMatch::Yes:
            return p + 1;
        case PrefixMatch::NoAfterStar:
            // What follows the "*" found no place in all the rest of the text; a later start
            // leaves it less.
            return 0;
        case PrefixMatch::NoBeforeStar:
            break;
        }
    }
    return 0;
}
// Like FIND but ignoring case, with "?" for any one character, "*" for any run and "~" before
// either for the character itself.
Operand fnSearch(EvalContext &ctx, std::vector<Operand> &a)
{
    return findArgs(ctx, a, findWildcard);
}
Operand fnReplace(EvalContext &ctx, std::vector<Operand> &a)
{
    TXT(0, old);
    NUM(1, start);
    NUM(2, n);
    TXT(3, with);
    qsizetype from = 0, count = 0;
    if (start < 1 || !wholeCount(start, &from) || !wholeCount(n, &count))
        return err(ErrorCode::Value);
    Chars c = charsOf(old);
    const size_t at = std::min(c.size(), size_t(from) - 1);
    c.replace(at, std::min(size_t(count), c.size() - at), charsOf(with));
    return textResult(c);
}
// Every occurrence of old, or only the instance-th, replaced; matching is exact and occurrences
// do not overlap.
Operand fnSubstitute(EvalContext &ctx, std::vector<Operand> &a)
{
    TXT(0, t);
    TXT(1, oldText);
    TXT(2, newText);
    double instance = 0;
    if (!isMissing(a, 3)) {
        Operand e;
        if (!argNumber(ctx, a, 3, &instance, &e))
            return e;
        instance = std::trunc(instance);
        if (instance < 1)
            return err(ErrorCode::Value);
    }
    if (oldText.isEmpty())
        return text(t);
    QString out;
    qsizetype from = 0;
    double seen = 0;
    for (;;) {
        const qsizetype at = t.indexOf(oldText, from, Qt::CaseSensitive);
        if (at < 0)
            break;
        ++seen;
        if (instance == 0 || seen == instance) {
            out += QStringView(t).mid(from, at - from);
            out += newText;
            if (out.size() > kMaxTextLength)
                return err(ErrorCode::Value);
        } else {
            out += QStringView(t).mid(from, at - from + oldText.size());
        }
        from = at + oldText.size();
        if (instance != 0 && seen == instance)
            break;
    }
    out += QStringView(t).mid(from);
    if (out.size() > kMaxTextLength)
        return err(ErrorCode::Value);
    return text(out);
}
Operand fnRept(EvalContext &ctx, std::vector<Operand> &a)
{
    TXT(0, t);
    NUM(1, n);
    const double times = std::trunc(n);
    if (times >= 0 && t.isEmpty())
        return text(QString());
    if (times < 0 || double(t.size()) * times > kMaxTextLength)
        return err(ErrorCode::Value);
    return text(t.repeated(qsizetype(times)));
}
// A text argument as itself; anything else but an error gives an empty text.
Operand fnT(EvalContext &ctx, std::vector<Operand> &a)
{
    const Value v = scalarOf(ctx, a[0]);
    if (v.isError())
        return err(v.error);
    return text(v.type == Value::Text ? v.text : QString());
}

// A number rounded half away from zero at `places` decimals (negative: to tens, hundreds …),
// on the fifteen digits the number shows.
double roundAt(double x, int places)
{
    if (places > 300)
        return x;
    if (places < -300)
        return 0;
    const double f = std::pow(10.0, places);
    if (!std::isfinite(x * f))
        return x; // far more places than the number has digits
    const double y = roundToFifteenDigits(x * f);
    return (y < 0 ? -std::round(-y) : std::round(y)) / f;
}
// The decimals argument of DOLLAR and FIXED: at most 127.
bool argDecimals(EvalContext &ctx, const std::vector<Operand> &a, size_t i, int *out, Operand *e)
{
    double d = 2;
    if (!isMissing(a, i) && !argNumber(ctx, a, i, &d, e))
        return false;
    d = std::trunc(d);
    if (d > 127) {
        *e = err(ErrorCode::Value);
        return false;
    }
    *out = int(std::max(d, -400.0));
    return true;
}
QString decimalsCode(int places)
{
    return places > 0 ? QStringLiteral(".") + QString(places, QLatin1Char('0')) : QString();
}
// DOLLAR (and USDOLLAR): currency text, negatives in parentheses.
Operand fnDollar(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, x);
    int places = 0;
    Operand e;
    if (!argDecimals(ctx, a, 1, &places, &e))
        return e;
    const QString part = QStringLiteral("$#,##0") + decimalsCode(places);
    const double r = roundAt(x, places);
    return text(numfmt::formatNumber(r, part + QStringLiteral(";(") + part + QStringLiteral(")")).text);
}
Operand fnFixed(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, x);
    int places = 0;
    Operand e;
    if (!argDecimals(ctx, a, 1, &places, &e))
        return e;
    bool noCommas = false;
    if (!isMissing(a, 2) && !argBool(ctx, a, 2, &noCommas, &e))
        return e;
    const double r = roundAt(x, places);
    QString code = (noCommas ? QStringLiteral("0") : QStringLiteral("#,##0")) + decimalsCode(places);
    code += QStringLiteral(";-") + code;
    return text(numfmt::formatNumber(r, code).text);
}
Operand fnText(EvalContext &ctx, std::vector<Operand> &a)
{
    const Value v = scalarOf(ctx, a[0]);
    TXT(1, code);
    if (v.isError())
        return err(v.error);
    double d = 0;
    ErrorCode c = ErrorCode::None;
    // A truth value, and a text that is no number, go through the code's text section.
    if (v.type == Value::Boolean || (v.type == Value::Text && !toNumber(v, &d, &c))) {
        const QString t = toText(v);
        // Every "@" of the code repeats the text: bound the result before building it.
        if (double(code.count(QLatin1Char('@'))) * double(t.size()) + code.size() > kMaxTextLength)
            return err(ErrorCode::Value);
        return text(numfmt::formatText(t, code).text);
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
// ASC and DBCS turn full-width letters into half-width ones and back where a text has two widths
// of character; here every character has one width and the text stays as it is.
Operand fnSameText(EvalContext &ctx, std::vector<Operand> &a)
{
    TXT(0, t);
    return text(t);
}

// clang-format off
const FunctionInfo kFunctions[] = {
    {"ASC", 1, 1, false, fnSameText},
    {"CHAR", 1, 1, false, fnChar},
    {"CLEAN", 1, 1, false, fnClean},
    {"CODE", 1, 1, false, fnCode},
    {"CONCATENATE", 1, -1, false, fnConcatenate},
    {"DBCS", 1, 1, false, fnSameText},
    {"DOLLAR", 1, 2, false, fnDollar},
    {"EXACT", 2, 2, false, fnExact},
    {"FIND", 2, 3, false, fnFind},
    {"FINDB", 2, 3, false, fnFind},
    {"FIXED", 1, 3, false, fnFixed},
    {"LEFT", 1, 2, false, fnLeft},
    {"LEFTB", 1, 2, false, fnLeft},
    {"LEN", 1, 1, false, fnLen},
    {"LENB", 1, 1, false, fnLen},
    {"LOWER", 1, 1, false, fnLower},
    {"MID", 3, 3, false, fnMid},
    {"MIDB", 3, 3, false, fnMid},
    {"PROPER", 1, 1, false, fnProper},
    {"REPLACE", 4, 4, false, fnReplace},
    {"REPLACEB", 4, 4, false, fnReplace},
    {"REPT", 2, 2, false, fnRept},
    {"RIGHT", 1, 2, false, fnRight},
    {"RIGHTB", 1, 2, false, fnRight},
    {"SEARCH", 2, 3, false, fnSearch},
    {"SEARCHB", 2, 3, false, fnSearch},
    {"SUBSTITUTE", 3, 4, false, fnSubstitute},
    {"T", 1, 1, false, fnT},
    {"TEXT", 2, 2, false, fnText},
    {"TRIM", 1, 1, false, fnTrim},
    {"UPPER", 1, 1, false, fnUpper},
    {"USDOLLAR", 1, 2, false, fnDollar},
    {"VALUE", 1, 1, false, fnValue},
};
// clang-format on

} // namespace

std::span<const FunctionInfo> textFunctions()
{
    return kFunctions;
}

} // namespace sheet::fn
