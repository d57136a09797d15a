/*
 * Parses a number format code into sections of tokens that the formatting side can walk.
 * splitSections cuts the code at semicolons outside quotes, brackets and escapes. tokenize turns
 * each part into raw tokens and pulls bracketed colors, conditions, currency symbols and
 * elapsed-time units out of it. parseSection then sends the token list to finishDateSection if any
 * date or time part appears, and otherwise to finishNumberSection; these decide what each comma,
 * point, slash and exponent means and turn the rest into literal text. parseFormatCode keeps
 * parsed results in a per-thread cache and hands out shared, read-only copies.
 */
#include "formatcode.h"
#include "numberformat.h"

#include <QHash>
#include <QLocale>

namespace numfmt::detail {

namespace {

// Matches a bracket body against eight color names without regard to case, or against ColorN with
// N from 1 to 56, which picks entry N - 1 of kWorkbookPalette. Anything else returns false and
// leaves color untouched.
bool namedColor(const QString &name, QColor *color)
{
    static const struct {
        const char *name;
        unsigned rgb;
    } names[] = {{"black", 0x000000},   {"blue", 0x0000FF}, {"cyan", 0x00FFFF},  {"green", 0x00FF00},
                 {"magenta", 0xFF00FF}, {"red", 0xFF0000},  {"white", 0xFFFFFF}, {"yellow", 0xFFFF00}};
    const QString lower = name.toLower();
    for (const auto &n : names) {
        if (lower == QLatin1String(n.name)) {
            *color = QColor::fromRgb(n.rgb);
            return true;
        }
    }
    if (lower.startsWith(QLatin1String("color"))) {
        bool ok = false;
        const int n = lower.mid(5).toInt(&ok);
        if (ok && n >= 1 && n <= 56) {
            *color = QColor::fromRgb(kWorkbookPalette[n - 1]);
            return true;
        }
    }
    return false;
}

// Two-character operators are tested before one-character ones, so "<=5" is not read as "<"
// followed by "=5".
bool parseCondition(const QString &body, CondOp *op, double *bound)
{
    int len = 0;
    if (body.startsWith(QLatin1String("<="))) {
        *op = CondOp::Le, len = 2;
    } else if (body.startsWith(QLatin1String(">="))) {
        *op = CondOp::Ge, len = 2;
    } else if (body.startsWith(QLatin1String("<>"))) {
        *op = CondOp::Ne, len = 2;
    } else if (body.startsWith(QLatin1Char('<'))) {
        *op = CondOp::Lt, len = 1;
    } else if (body.startsWith(QLatin1Char('>'))) {
        *op = CondOp::Gt, len = 1;
    } else if (body.startsWith(QLatin1Char('='))) {
        *op = CondOp::Eq, len = 1;
    } else {
        return false;
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(body.mid(len).trimmed(), &ok);
    // An operator with no readable number after it, as in "[>abc]", resets op to None and returns
    // false, so the bracket adds no condition.
    if (!ok || !std::isfinite(v)) {
        *op = CondOp::None;
        return false;
    }
    *bound = v;
    return true;
}

// True for "h", "mm", "SSS" and the like: one of h, m or s repeated, in any case. Mixed letters
// such as "hm" fail.
bool isElapsed(const QString &body)
{
    if (body.isEmpty())
        return false;
    const QChar c = body.at(0).toLower();
    if (c != QLatin1Char('h') && c != QLatin1Char('m') && c != QLatin1Char('s'))
        return false;
    for (QChar x : body)
        if (x.toLower() != c)
            return false;
    return true;
}

// Adjacent literal text always ends up in one token, and empty text adds nothing, so later passes
// can treat the neighbour of a token as the next real element.
void addLiteral(QList<Token> &tokens, const QString &text)
{
    if (text.isEmpty())
        return;
    if (!tokens.isEmpty() && tokens.last().kind == TokenKind::Literal) {
        tokens.last().text += text;
        return;
    }
    Token t;
    t.kind = TokenKind::Literal;
    t.text = text;
    tokens.append(t);
}

void addToken(QList<Token> &tokens, TokenKind kind, QChar ch = QChar(), int count = 0)
{
    Token t;
    t.kind = kind;
    t.ch = ch;
    t.count = count;
    tokens.append(t);
}

// These kinds mark a section as a date, and finishDateSection keeps them as tokens alongside
// literals and text placeholders.
bool isDateKind(TokenKind k)
{
    switch (k) {
    case TokenKind::Year:
    case TokenKind::Month:
    case TokenKind::Day:
    case TokenKind::Hour:
    case TokenKind::Minute:
    case TokenKind::Second:
    case TokenKind::Elapsed:
    case TokenKind::AmPm:
        return true;
    default:
        return false;
    }
}

// The raw token list of one section's text; commas, points and slashes are sorted out afterwards,
// once it is known whether the section shows a number or a date.
Section tokenize(const QString &s)
{
    Section sec;
    QList<Token> &tokens = sec.tokens;
    const int n = s.size();
    int i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        const char16_t u = c.unicode();
        if (u == '"') {
            // An unclosed quote runs to the end of the section.
            int j = s.indexOf(QLatin1Char('"'), i + 1);
            if (j < 0)
                j = n;
            addLiteral(tokens, s.mid(i + 1, j - i - 1));
            i = j + 1;
        } else if (u == '\\') {
            // A trailing backslash with nothing after it is dropped.
            if (i + 1 < n)
                addLiteral(tokens, s.mid(i + 1, 1));
            i += 2;
        } else if (u == '_') {
            // A blank as wide as the next character: a plain blank here.
            addLiteral(tokens, QStringLiteral(" "));
            // Both _ and * skip the character after them, whatever it is.
            i += 2;
        } else if (u == '*') {
            // Fill with the next character: the grid has no use for it, so it is dropped.
            i += 2;
        } else if (u == '[') {
            const int j = s.indexOf(QLatin1Char(']'), i + 1);
            // An unclosed bracket is shown as text together with the rest of the section, and
            // tokenizing stops.
            if (j < 0) {
                addLiteral(tokens, s.mid(i));
                break;
            }
            const QString body = s.mid(i + 1, j - i - 1);
            QColor color;
            CondOp op;
            double bound = 0;
            // The body is tried as a color, then a condition, then a currency, then an elapsed
            // unit. A later color or condition bracket overwrites an earlier one, and a body that
            // matches none of the four is dropped without trace.
            if (namedColor(body, &color)) {
                sec.hasColor = true;
                sec.color = color;
            } else if (parseCondition(body, &op, &bound)) {
                sec.op = op;
                sec.bound = bound;
            } else if (body.startsWith(QLatin1Char('$'))) {
                // [$€-409]: a currency symbol with a locale tag; only the symbol shows.
                const int dash = body.indexOf(QLatin1Char('-'));
                // When there is no dash the whole body after $ is taken, so "[$USD]" shows USD.
                addLiteral(tokens, body.mid(1, dash < 0 ? -1 : dash - 1));
            } else if (isElapsed(body)) {
                addToken(tokens, TokenKind::Elapsed, body.at(0).toLower(), int(body.size()));
            }
            i = j + 1;
        } else if (QStringView(s).mid(i, 7).compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) {
            addToken(tokens, TokenKind::General);
            i += 7;
        } else if (QStringView(s).mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            addToken(tokens, TokenKind::AmPm, c, 2);
            i += 5;
        } else if (QStringView(s).mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) {
            addToken(tokens, TokenKind::AmPm, c, 1);
            i += 3;
        } else if (u == '0' || u == '#' || u == '?') {
            addToken(tokens, TokenKind::Digit, c);
            ++i;
        } else if (u == '.') {
            addToken(tokens, TokenKind::Point);
            ++i;
        } else if (u == ',') {
            addToken(tokens, TokenKind::Group);
            ++i;
        } else if (u == '%') {
            addToken(tokens, TokenKind::Percent);
            ++i;
        } else if (u == '/') {
            addToken(tokens, TokenKind::Slash);
            ++i;
        } else if (u == '@') {
            addToken(tokens, TokenKind::Text);
            ++i;
        } else if ((u == 'E' || u == 'e') && i + 1 < n &&
                   (s.at(i + 1) == QLatin1Char('+') || s.at(i + 1) == QLatin1Char('-'))) {
            Token t;
            t.kind = TokenKind::Exponent;
            t.plus = s.at(i + 1) == QLatin1Char('+');
            t.text = s.mid(i, 2);
            tokens.append(t);
            i += 2;
        } else {
            // Unquoted y, m, d, h and s always start a date part, so a word such as "days" outside
            // quotes turns the section into a date. Each run of one letter, in any case, becomes a
            // single token with its length, so "mmm" is Month with count 3.
            const QChar lower = c.toLower();
            TokenKind kind = TokenKind::Literal;
            switch (lower.unicode()) {
            case 'y':
                kind = TokenKind::Year;
                break;
            case 'm':
                kind = TokenKind::Month;
                break;
            case 'd':
                kind = TokenKind::Day;
                break;
            case 'h':
                kind = TokenKind::Hour;
                break;
            case 's':
                kind = TokenKind::Second;
                break;
            default:
                break;
            }
            if (kind == TokenKind::Literal) {
                // Any other character, including letters outside y, m, d, h and s and digits 1 to
                // 9, is shown as written.
                addLiteral(tokens, QString(c));
                ++i;
            } else {
                int j = i;
                while (j < n && s.at(j).toLower() == lower)
                    ++j;
                addToken(tokens, kind, lower, j - i);
                i = j;
            }
        }
    }
    return sec;
}

// Exponent and the default case both return text, so tokens with no stored text, such as a date
// part or General, give an empty string.
QString tokenSource(const Token &t)
{
    switch (t.kind) {
    case TokenKind::Digit:
        return QString(t.ch);
    case TokenKind::Point:
        return QStringLiteral(".");
    case TokenKind::Group:
        return QStringLiteral(",");
    case TokenKind::Percent:
        return QStringLiteral("%");
    case TokenKind::Slash:
        return QStringLiteral("/");
    case TokenKind::Exponent:
        return t.text;
    default:
        return t.text;
    }
}

// Turns a token into literal text in place; neighbouring literals are merged once at the end.
void demote(QList<Token> &tokens, int i)
{
    Token &t = tokens[i];
    t.text = tokenSource(t);
    t.kind = TokenKind::Literal;
}

// Merging through addLiteral also drops literals whose text is empty.
QList<Token> mergeLiterals(const QList<Token> &tokens)
{
    QList<Token> out;
    out.reserve(tokens.size());
    for (const Token &tok : tokens) {
        if (tok.kind == TokenKind::Literal)
            addLiteral(out, tok.text);
        else
            out.append(tok);
    }
    return out;
}

void finishDateSection(Section &sec)
{
    // Month runs of one or two letters are checked against the nearest date token on each side,
    // skipping literals. "h:mm" and "mm:ss" give minutes, "m/d/yyyy" and "yyyy-mm-dd" keep months,
    // and "mmm" is always a month name.
    QList<Token> &t = sec.tokens;
    // m is minutes right after hours or right before seconds.
    for (int i = 0; i < t.size(); ++i) {
        if (t[i].kind != TokenKind::Month || t[i].count > 2)
            continue;
        bool minute = false;
        for (int k = i - 1; k >= 0; --k) {
            if (isDateKind(t[k].kind)) {
                minute =
                    t[k].kind == TokenKind::Hour || (t[k].kind == TokenKind::Elapsed && t[k].ch == QLatin1Char('h'));
                break;
            }
        }
        for (int k = i + 1; !minute && k < t.size(); ++k) {
            if (isDateKind(t[k].kind)) {
                minute =
                    t[k].kind == TokenKind::Second || (t[k].kind == TokenKind::Elapsed && t[k].ch == QLatin1Char('s'));
                break;
            }
        }
        if (minute)
            t[i].kind = TokenKind::Minute;
    }
    // Fractional seconds: a point and zeros after the seconds.
    QList<Token> out;
    // A point counts only when the token just before it in the output is the seconds, with no
    // literal between. "ss.000" gives FracSecond with count 3, "ss.00000" also gives 3 with every
    // zero consumed, and "ss.##" leaves the point as text.
    for (int i = 0; i < t.size(); ++i) {
        const Token &tok = t.at(i);
        if (tok.kind == TokenKind::Point && !out.isEmpty() &&
            (out.last().kind == TokenKind::Second ||
             (out.last().kind == TokenKind::Elapsed && out.last().ch == QLatin1Char('s')))) {
            int j = i + 1;
            while (j < t.size() && t.at(j).kind == TokenKind::Digit && t.at(j).ch == QLatin1Char('0'))
                ++j;
            if (j > i + 1) {
                Token f;
                f.kind = TokenKind::FracSecond;
                f.count = qMin(j - i - 1, 3);
                out.append(f);
                i = j - 1;
                continue;
            }
        }
        // Every other kind, including digits, commas, percent signs and exponents, becomes literal
        // source text. General has no text and so disappears from a date section.
        if (tok.kind == TokenKind::Literal || isDateKind(tok.kind) || tok.kind == TokenKind::Text)
            out.append(tok);
        else
            addLiteral(out, tokenSource(tok));
        if (tok.kind == TokenKind::AmPm)
            sec.hasAmPm = true;
    }
    t = out;
}

void finishNumberSection(Section &sec)
{
    QList<Token> &t = sec.tokens;
    // Fraction: digits, a slash, and digits or a fixed denominator right after it.
    for (int i = 0; i < t.size(); ++i) {
        if (t[i].kind != TokenKind::Slash)
            continue;
        const bool before = i > 0 && t[i - 1].kind == TokenKind::Digit && !sec.fraction;
        bool after = i + 1 < t.size() && t[i + 1].kind == TokenKind::Digit;
        int fixed = 0;
        // Digits 1 to 9 are not placeholders, so they arrive as a literal. In "# ?/8" the literal
        // "8" becomes fixedDenominator 8 and is cut from the literal, which is removed if nothing
        // else is left.
        if (before && !after && i + 1 < t.size() && t[i + 1].kind == TokenKind::Literal) {
            const QString &lit = t[i + 1].text;
            int k = 0;
            while (k < lit.size() && lit.at(k).isDigit() && lit.at(k).unicode() < 128)
                ++k;
            // Up to nine digits: a denominator beyond that is no fraction anyone writes.
            if (k > 0 && k <= 9 && lit.left(k).toInt() > 0) {
                fixed = lit.left(k).toInt();
                after = true;
                t[i + 1].text = lit.mid(k);
                if (t[i + 1].text.isEmpty())
                    t.removeAt(i + 1);
            }
        }
        // fixed stays 0 when the denominator is written with placeholders.
        if (before && after) {
            sec.fraction = true;
            sec.fixedDenominator = fixed;
        } else {
            demote(t, i);
        }
    }
    // Only the first exponent counts; in a fraction none does.
    for (int i = 0; i < t.size(); ++i) {
        if (t[i].kind == TokenKind::Exponent) {
            if (sec.exponent || sec.fraction)
                demote(t, i);
            else
                sec.exponent = true;
        }
    }
    // Only the first point is the decimal point (in a fraction, none).
    bool seenPoint = false;
    for (int i = 0; i < t.size(); ++i) {
        if (t[i].kind != TokenKind::Point)
            continue;
        // seenPoint is set even for a demoted point, so in "0.0.0" only the first point is the
        // decimal point.
        if (seenPoint || sec.fraction)
            demote(t, i);
        seenPoint = true;
    }
    // Commas: between integer digits they group thousands; after the last digit of the mantissa each
    // divides by 1000; anywhere else they are shown.
    int mantissaEnd = t.size();
    for (int i = 0; i < t.size(); ++i)
        if (t[i].kind == TokenKind::Exponent || t[i].kind == TokenKind::Slash) {
            mantissaEnd = i;
            break;
        }
    int firstDigit = -1, lastDigit = -1, point = -1;
    for (int i = 0; i < mantissaEnd; ++i) {
        if (t[i].kind == TokenKind::Digit) {
            if (firstDigit < 0)
                firstDigit = i;
            lastDigit = i;
        } else if (t[i].kind == TokenKind::Point && point < 0) {
            point = i;
        }
    }
    // drop marks commas to remove without shifting indexes while the list is still being read.
    QList<bool> drop(t.size(), false);
    for (int i = 0; i < t.size(); ++i) {
        if (t[i].kind != TokenKind::Group)
            continue;
        // "#,##0" groups. "0.0," and "#,##0,," end with commas after the last digit, adding 1 and
        // 2 to scale. A comma between digits after the point is dropped, and one before the first
        // digit or beyond the mantissa stays as a shown comma.
        if (firstDigit >= 0 && i > lastDigit && i < mantissaEnd) {
            ++sec.scale;
            drop[i] = true;
        } else if (firstDigit >= 0 && i > firstDigit && i < lastDigit && (point < 0 || i < point)) {
            sec.grouping = true;
            drop[i] = true;
        } else if (firstDigit >= 0 && i > firstDigit && i < lastDigit) {
            drop[i] = true; // among decimals: ignored
        } else {
            t[i].kind = TokenKind::Literal;
            t[i].text = QStringLiteral(",");
        }
    }
    // Glue literal neighbours back together.
    QList<Token> out;
    for (int i = 0; i < t.size(); ++i) {
        if (drop[i])
            continue;
        const Token &tok = t[i];
        if (tok.kind == TokenKind::Literal)
            addLiteral(out, tok.text);
        else
            out.append(tok);
        // Each percent sign is counted, whether it stands before or after the digits.
        if (tok.kind == TokenKind::Percent)
            ++sec.percent;
        if (tok.kind == TokenKind::Digit)
            sec.hasDigits = true;
    }
    t = out;
    if (!sec.hasDigits) {
        // Without digits there is no number to put a point, an exponent or a fraction into.
        sec.exponent = sec.fraction = false;
        // Demoting can leave literals side by side, hence the merge that follows.
        for (int i = 0; i < t.size(); ++i)
            if (t[i].kind == TokenKind::Point || t[i].kind == TokenKind::Exponent || t[i].kind == TokenKind::Slash)
                demote(t, i);
        t = mergeLiterals(t);
    }
}

Section parseSection(const QString &text)
{
    // A section is a date if any date or elapsed token appears, even alongside @ or digit
    // placeholders, and then only the date pass runs.
    Section sec = tokenize(text);
    for (const Token &tok : sec.tokens) {
        if (isDateKind(tok.kind))
            sec.isDate = true;
        if (tok.kind == TokenKind::Text)
            sec.isText = true;
        if (tok.kind == TokenKind::General)
            sec.hasGeneral = true;
    }
    if (sec.isDate)
        finishDateSection(sec);
    else
        finishNumberSection(sec);
    return sec;
}

QStringList splitSections(const QString &code)
{
    // Semicolons inside quotes, inside brackets, or right after \, _ or * do not split, and those
    // pieces are copied whole so tokenize sees the same text. "0;;@" gives three parts with an
    // empty middle one, and an empty code gives one empty part.
    QStringList parts;
    QString cur;
    const int n = code.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('"')) {
            int j = code.indexOf(QLatin1Char('"'), i + 1);
            // An unclosed quote or bracket takes the rest of the code into the current part.
            if (j < 0)
                j = n - 1;
            cur += code.mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            cur += code.mid(i, 2);
            ++i;
        } else if (c == QLatin1Char('[')) {
            int j = code.indexOf(QLatin1Char(']'), i + 1);
            if (j < 0)
                j = n - 1;
            cur += code.mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char(';')) {
            parts.append(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.append(cur);
    return parts;
}

} // namespace

bool Section::matches(double v) const
{
    // A section without a condition matches every value. Under IEEE rules a NaN value fails every
    // comparison except Ne.
    switch (op) {
    case CondOp::Lt:
        return v < bound;
    case CondOp::Le:
        return v <= bound;
    case CondOp::Gt:
        return v > bound;
    case CondOp::Ge:
        return v >= bound;
    case CondOp::Eq:
        return v == bound;
    case CondOp::Ne:
        return v != bound;
    case CondOp::None:
        return true;
    }
    return true;
}

ParsedFormat parseFormatCodeUncached(const QString &code)
{
    ParsedFormat f;
    QStringList parts = splitSections(code);
    // A code has at most four sections; anything after the fourth means nothing.
    while (parts.size() > 4)
        parts.removeLast();
    // Each part is parsed on its own; an empty part still yields a Section with no tokens.
    for (const QString &p : parts)
        f.sections.append(parseSection(p));
    return f;
}

std::shared_ptr<const ParsedFormat> parseFormatCode(const QString &code)
{
    // A sheet uses a handful of codes over and over; keep their parsed forms. The cache is per thread
    // so that the library may be used from worker threads, and bounded so that odd input cannot grow it.
    thread_local QHash<QString, std::shared_ptr<const ParsedFormat>> cache;
    auto it = cache.constFind(code);
    if (it != cache.constEnd())
        return it.value();
    // The returned pointers share ownership, so clearing the cache never invalidates one that a
    // caller still holds.
    auto parsed = std::make_shared<const ParsedFormat>(parseFormatCodeUncached(code));
    // At 256 entries the whole cache is emptied rather than one entry evicted. Codes longer than
    // 1024 characters are parsed and returned but never stored.
    if (cache.size() >= 256)
        cache.clear();
    if (code.size() <= 1024)
        cache.insert(code, parsed);
    return parsed;
}

} // namespace numfmt::detail
