/*
 * Renders doubles and text through spreadsheet format codes. formatNumber parses the code
 * (cached), keeps the number sections, and pickSection chooses one by sign or condition. A date
 * section goes to renderDate. Any other section has its percent and thousands scaling applied,
 * then goes to renderNumber, or to renderFraction for fractions. Every number goes through
 * decompose, and roundFixed rounds half up on those 15 digits. The renderers fill digit
 * placeholders into a hash keyed by token index, then walk the tokens in order to build the text.
 * A minus sign is added last, only when the section is not a negative-only one and the shown
 * digits are not all zero.
 */
#include "numberformat.h"

#include "formatcode.h"

#include <QHash>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace numfmt {

using namespace detail;

namespace {

// What a cell shows when its value cannot be shown in its format (a negative date, an overflow).
const QString kNoDisplay = QStringLiteral("########");

// A positive finite value as its 15 significant digits: value = d[0].d[1]d[2]… × 10^exp. Fifteen digits
// is all a double reliably holds, and rounding on them makes 2.675 show as 2.68, as a user expects.
struct Digits {
    // ASCII digits, 15 of them from decompose; an empty d stands for zero, which roundFixed turns
    // into an empty integer part and an all-zero fraction.
    QByteArray d;
    int exp = 0;
};

// Expects a positive finite value. Scientific form with 14 decimals is "d.dddddddddddddde±XX":
// buf[0] is the leading digit and buf+2 the 14 after the point. For example, 2.675 gives d
// "267500000000000" and exp 0.
Digits decompose(double a)
{
    // Correctly rounded as printf's "%.14e" is, without its cost (printf works in multi-precision).
    char buf[64];
    *std::to_chars(buf, buf + sizeof buf - 1, a, std::chars_format::scientific, 14).ptr = '\0';
    Digits r;
    r.d.append(buf[0]);
    r.d.append(buf + 2, 14);
    const char *e = std::strchr(buf, 'e');
    r.exp = e ? std::atoi(e + 1) : 0;
    return r;
}

// Rounds x half away from zero to `decimals` places and splits it into integer digits (no leading
// zeros; empty for zero) and exactly `decimals` fraction digits.
void roundFixed(const Digits &x, int decimals, QByteArray *intPart, QByteArray *fracPart)
{
    // The outputs are reset first, so an empty Digits or a value below the last place leaves an
    // empty integer part and an all-zero fraction.
    intPart->clear();
    *fracPart = QByteArray(decimals, '0');
    if (x.d.isEmpty())
        return;
    QByteArray digits = x.d;
    int exp = x.exp;
    // Example: 2.675 to 2 places has exp 0, so keep is 3. The digits become "267", the next digit
    // '5' rounds up to "268", and the result is integer "2" and fraction "68".
    const long long keep = (long long)exp + decimals + 1; // digits whose place is 10^-decimals or more
    // A negative keep means the value is under a tenth of the last place, so it rounds to zero.
    // When keep is 0, the first digit alone decides, so 0.006 to 2 places becomes "1" at exp -2,
    // giving "01".
    if (keep < 0)
        return;
    if (keep < digits.size()) {
        const bool up = digits.at(int(keep)) >= '5';
        digits.truncate(int(keep));
        if (up) {
            int k = int(keep) - 1;
            // The carry runs left through nines. When every kept digit is 9, a 1 is prepended and
            // exp grows, so 9.996 to 2 places gives "10" and "00".
            while (k >= 0 && digits.at(k) == '9') {
                digits[k] = '0';
                --k;
            }
            if (k >= 0) {
                digits[k] = char(digits.at(k) + 1);
            } else {
                digits.prepend('1');
                ++exp;
            }
        }
    }
    // digits[k] now has the place 10^(exp - k).
    if (exp >= 0) {
        intPart->reserve(exp + 1);
        for (int k = 0; k <= exp; ++k)
            intPart->append(k < digits.size() ? digits.at(k) : '0');
    }
    // Fraction digit j has the place 10^-j, which is index exp + j in digits. Indices outside the
    // digits keep the '0' that was preset.
    for (int j = 1; j <= decimals; ++j) {
        const long long k = (long long)exp + j;
        if (k >= 0 && k < digits.size())
            (*fracPart)[j - 1] = digits.at(int(k));
    }
    // Enforces the rule of no leading zeros, so callers can test emptiness for zero.
    int lead = 0;
    while (lead < intPart->size() && intPart->at(lead) == '0')
        ++lead;
    intPart->remove(0, lead);
}

void roundFixed(double a, int decimals, QByteArray *intPart, QByteArray *fracPart)
{
    // Zero skips decompose, because an empty Digits is the zero form.
    roundFixed(a == 0 ? Digits() : decompose(a), decimals, intPart, fracPart);
}

bool anyNonZero(const QByteArray &digits)
{
    for (char c : digits)
        if (c != '0')
            return true;
    return false;
}

QByteArray stripTrailingZeros(QByteArray frac)
{
    int n = frac.size();
    while (n > 0 && frac.at(n - 1) == '0')
        --n;
    frac.truncate(n);
    return frac;
}

// With exponent 0 the mantissa rounds to 5 decimals, or to 4 for three-digit exponents, so the
// text fits 11 characters. For example, 123456789012 gives "1.23457E+11".
QString scientificGeneral(const Digits &x)
{
    // Mantissa digits fit the 11 characters of a General cell: "1.23457E+12".
    const int decimals = std::abs(x.exp) >= 100 ? 4 : 5;
    QByteArray ip, fp;
    Digits m = x;
    m.exp = 0;
    roundFixed(m, decimals, &ip, &fp);
    int exp = x.exp;
    // For example, 9.999996e12 rounds its mantissa to "10.00000", which is shown as 1E+13.
    if (ip.size() > 1) { // 9.999999 rounded up to 10
        ip = "1";
        ++exp;
    }
    fp = stripTrailingZeros(fp);
    QString s = QString::fromLatin1(ip);
    if (!fp.isEmpty())
        s += QLatin1Char('.') + QString::fromLatin1(fp);
    s += exp < 0 ? QLatin1String("E-") : QLatin1String("E+");
    s += QStringLiteral("%1").arg(std::abs(exp), 2, 10, QLatin1Char('0'));
    return s;
}

QString generalAbs(double a)
{
    if (a == 0)
        return QStringLiteral("0");
    const Digits x = decompose(a);
    // An exponent of 11 or more means 12 or more integer digits, which is more than a General cell
    // shows.
    if (x.exp >= 11)
        return scientificGeneral(x);
    const int intChars = x.exp >= 0 ? x.exp + 1 : 1;
    // Integer and fraction digits together stay within 10. For example, 1234.56789012 gets 6
    // decimals and becomes "1234.567890", then "1234.56789" once zeros are stripped.
    const int decimals = qMax(0, 10 - intChars);
    QByteArray ip, fp;
    roundFixed(x, decimals, &ip, &fp);
    // Rounding can carry into a twelfth digit: 99999999999.5 rounds to 100000000000.
    if (ip.size() > 11)
        return scientificGeneral(x);
    fp = stripTrailingZeros(fp);
    QString fixed = ip.isEmpty() ? QStringLiteral("0") : QString::fromLatin1(ip);
    if (!fp.isEmpty())
        fixed += QLatin1Char('.') + QString::fromLatin1(fp);
    if (x.exp >= 0)
        return fixed;
    // Below 1: keep the fixed form when it shows the value whole or at least as many significant
    // digits as the scientific form would; otherwise (0.0000123456789, 1E-10) go scientific.
    const QByteArray all = stripTrailingZeros(x.d);
    // These are the decimals needed to show every significant digit. For 0.5 that is 1, which is
    // within 9, so the fixed form stays.
    const int exactDecimals = -x.exp - 1 + int(all.size());
    if (exactDecimals <= decimals)
        return fixed;
    int lead = 0;
    while (lead < fp.size() && fp.at(lead) == '0')
        ++lead;
    // For 0.0000123456789 the fixed form is "0.000012346", with 5 significant digits, against 6 in
    // "1.23457E-05". The scientific form wins, and ties go to the fixed form.
    const int fixedSignificant = int(fp.size()) - lead;
    const QString sci = scientificGeneral(x);
    int sciSignificant = 0;
    for (QChar c : sci) {
        if (c == QLatin1Char('E'))
            break;
        if (c.isDigit())
            ++sciSignificant;
    }
    return fixedSignificant >= sciSignificant ? fixed : sci;
}

// ---- numbers -------------------------------------------------------------------------------

// Fills the integer placeholders `places` (token indices, left to right) with `digits` aligned right; the
// leftmost placeholder takes any digits beyond the placeholders.
void fillInteger(const QList<Token> &tokens, const QList<int> &places, const QByteArray &digits, bool grouping,
                 QHash<int, QString> &out)
{
    // Placeholder k from the left holds the digit place p = n-1-k, where units are place 0.
    // Example: "#,##0" with "1234567" puts "1,234," in the first slot and "5", "6" and "7" in the
    // others.
    const int n = places.size();
    const int len = digits.size();
    for (int k = 0; k < n; ++k) {
        const int p = n - 1 - k;
        const int top = k == 0 ? qMax(len - 1, p) : p;
        QString s;
        for (int q = top; q >= p; --q) {
            bool shown = false;
            if (q < len) {
                s += QLatin1Char(digits.at(len - 1 - q));
                shown = true;
            } else {
                const QChar c = tokens.at(places.at(k)).ch;
                if (c == QLatin1Char('0')) {
                    s += QLatin1Char('0');
                    shown = true;
                } else if (c == QLatin1Char('?')) {
                    s += QLatin1Char(' ');
                }
            }
            // A comma follows each shown digit whose place is a positive multiple of 3. A blank or
            // empty placeholder gets none.
            if (shown && grouping && q > 0 && q % 3 == 0)
                s += QLatin1Char(',');
        }
        out.insert(places.at(k), s);
    }
}

// Used when the code has no integer placeholders. For example, ".00" with 12.5 prints "12" before
// the point.
QString groupDigits(const QByteArray &digits, bool grouping)
{
    QString s;
    const int len = digits.size();
    for (int i = 0; i < len; ++i) {
        s += QLatin1Char(digits.at(i));
        const int q = len - 1 - i;
        if (grouping && q > 0 && q % 3 == 0)
            s += QLatin1Char(',');
    }
    return s;
}

// Fills decimal placeholders left to right; after the last significant digit 0 shows 0, ? a blank
// and # nothing.
void fillDecimals(const QList<Token> &tokens, const QList<int> &places, const QByteArray &frac,
                  QHash<int, QString> &out)
{
    // The index of the last non-zero fraction digit. Up to it digits are shown whatever the
    // placeholder; after it, the placeholder decides.
    int last = -1;
    for (int j = 0; j < frac.size(); ++j)
        if (frac.at(j) != '0')
            last = j;
    for (int j = 0; j < places.size(); ++j) {
        const QChar c = tokens.at(places.at(j)).ch;
        if (j <= last)
            out.insert(places.at(j), QString(QLatin1Char(frac.at(j))));
        else if (c == QLatin1Char('0'))
            out.insert(places.at(j), QStringLiteral("0"));
        else if (c == QLatin1Char('?'))
            out.insert(places.at(j), QStringLiteral(" "));
        else
            out.insert(places.at(j), QString());
    }
}

// Fills the denominator's placeholders left to right, padding after the digits.
void fillLeft(const QList<Token> &tokens, const QList<int> &places, const QByteArray &digits, QHash<int, QString> &out)
{
    for (int j = 0; j < places.size(); ++j) {
        QString s;
        if (j < digits.size())
            s = QLatin1Char(digits.at(j));
        else if (tokens.at(places.at(j)).ch == QLatin1Char('?'))
            s = QStringLiteral(" ");
        else if (tokens.at(places.at(j)).ch == QLatin1Char('0'))
            s = QStringLiteral("0");
        if (j == places.size() - 1 && digits.size() > places.size())
            s += QString::fromLatin1(digits.mid(places.size()));
        out.insert(places.at(j), s);
    }
}

// Returns empty for values under 0.5, following roundFixed's empty-for-zero rule.
QByteArray integerDigits(double a)
{
    QByteArray ip, fp;
    roundFixed(a, 0, &ip, &fp);
    return ip;
}

// The closest fraction p/q to f (0 <= f < 1) with q <= maxDen, by continued fractions.
void approximate(double f, long long maxDen, long long *num, long long *den)
{
    // p1/q1 starts as 1/0 and p0/q0 as 0/1, so the first step with a = 0 yields 0/1.
    long long p0 = 0, q0 = 1, p1 = 1, q1 = 0;
    double x = f;
    for (int it = 0; it < 64; ++it) {
        const double a = std::floor(x);
        // Stops before a convergent whose denominator would exceed maxDen. When maxDen is 0, even
        // the first step stops here, and the result is 0/1.
        if (q0 + a * double(q1) > double(maxDen))
            break;
        const long long ai = (long long)a;
        const long long p2 = p0 + ai * p1, q2 = q0 + ai * q1;
        p0 = p1, q0 = q1, p1 = p2, q1 = q2;
        const double r = x - a;
        if (r <= 0 || r < 1e-15)
            break;
        x = 1 / r;
    }
    if (q1 == 0) {
        *num = 0, *den = 1;
        return;
    }
    // The semiconvergent with the largest allowed denominator is tried against the last
    // convergent. For example, f 0.5 with maxDen 9 reaches 1/2 exactly and beats 4/9.
    const long long k = (maxDen - q0) / q1;
    const long long pb = p0 + k * p1, qb = q0 + k * q1;
    const double e1 = std::fabs(double(pb) / double(qb) - f), e2 = std::fabs(double(p1) / double(q1) - f);
    if (e2 <= e1)
        *num = p1, *den = q1;
    else
        *num = pb, *den = qb;
}

struct Rendered {
    QString text;
    // Whether any shown digit is non-zero. formatNumber uses it so that -0.4 in "0" shows "0" and
    // not "-0".
    bool nonZero = false;
};

Rendered renderFraction(const Section &sec, double a)
{
    const QList<Token> &t = sec.tokens;
    int slash = -1;
    for (int i = 0; i < t.size() && slash < 0; ++i)
        if (t[i].kind == TokenKind::Slash)
            slash = i;
    QList<int> numSlots, intSlots, denSlots;
    // The numerator is the run of digit placeholders right before the slash. Digit placeholders
    // further left make up the whole part.
    int i = slash - 1;
    while (i >= 0 && t[i].kind == TokenKind::Digit)
        numSlots.prepend(i--);
    for (int k = 0; k <= i; ++k)
        if (t[k].kind == TokenKind::Digit)
            intSlots.append(k);
    for (int k = slash + 1; k < t.size() && t[k].kind == TokenKind::Digit; ++k)
        denSlots.append(k);
    const int numStart = numSlots.first();
    const int denEnd = denSlots.isEmpty() ? slash : denSlots.last();

    const bool hasInt = !intSlots.isEmpty();
    double whole = std::floor(a);
    const double f = a - whole;
    long long num = 0, den = 1;
    if (sec.fixedDenominator > 0) {
        den = sec.fixedDenominator;
        // For example, f 0.3 over 8 gives 2.4, which rounds to 2, so the result is 2/8.
        num = std::llround(f * double(den));
    } else {
        long long maxDen = 1;
        for (int k = 0; k < qMin(int(denSlots.size()), 9); ++k)
            maxDen *= 10;
        approximate(f, maxDen - 1, &num, &den);
    }
    // A fraction that rounds to 1, such as 0.97 over 8 giving 8/8, moves into the whole part.
    if (num == den) {
        whole += 1;
        num = 0;
    }
    QByteArray numDigits;
    if (hasInt) {
        numDigits = num ? QByteArray::number(num) : QByteArray();
    } else if (whole * double(den) + double(num) < 9e15) {
        num += (long long)whole * den;
        numDigits = num ? QByteArray::number(num) : QByteArray();
        whole = 0;
    } else {
        // Too large for a fraction to mean anything: the whole number over the denominator's 1.
        numDigits = integerDigits(a);
        num = 1;
        den = 1;
    }
    QByteArray denDigits = QByteArray::number(den);
    const QByteArray wholeDigits = whole > 0 ? integerDigits(whole) : QByteArray();

    Rendered r;
    r.nonZero = !wholeDigits.isEmpty() || !numDigits.isEmpty();
    QHash<int, QString> fill;
    // For example, 3 in "# ?/?" shows "3" with blanks where the fraction would be.
    if (hasInt && num == 0) {
        // A whole number: the fraction's place stays blank, so that whole numbers line up with fractions.
        fillInteger(t, intSlots, wholeDigits.isEmpty() ? QByteArray("0") : wholeDigits, sec.grouping, fill);
        QString s;
        for (int k = 0; k < t.size(); ++k) {
            const Token &tok = t[k];
            QString piece;
            if (tok.kind == TokenKind::Digit && k < numStart)
                piece = fill.value(k);
            else if (tok.kind == TokenKind::Literal)
                piece = tok.text;
            else if (tok.kind == TokenKind::Percent)
                piece = QStringLiteral("%");
            else if (k == slash && denSlots.isEmpty())
                piece = QString(1 + denDigits.size(), QLatin1Char(' '));
            else if (k >= numStart && k <= denEnd)
                piece = QStringLiteral(" ");
            // Any literal between the whole digits and the numerator is blanked as well.
            if (k > intSlots.last() && k < numStart)
                piece = QString(piece.size(), QLatin1Char(' '));
            s += piece;
        }
        r.text = s;
        return r;
    }
    if (hasInt)
        fillInteger(t, intSlots, wholeDigits, sec.grouping, fill);
    // A zero numerator is still shown as 0, so 0 in "?/?" gives "0/1".
    fillInteger(t, numSlots, numDigits.isEmpty() ? QByteArray("0") : numDigits, false, fill);
    fillLeft(t, denSlots, denDigits, fill);
    QString s;
    for (int k = 0; k < t.size(); ++k) {
        const Token &tok = t[k];
        switch (tok.kind) {
        case TokenKind::Digit:
            s += fill.value(k);
            break;
        case TokenKind::Literal:
            // Between a blank whole part and the numerator the separating text is blank too.
            s += (hasInt && wholeDigits.isEmpty() && k > intSlots.last() && k < numStart &&
                  fill.value(intSlots.last()).trimmed().isEmpty())
                     ? QString(tok.text.size(), QLatin1Char(' '))
                     : tok.text;
            break;
        case TokenKind::Slash:
            s += QLatin1Char('/');
            if (denSlots.isEmpty())
                s += QString::fromLatin1(denDigits);
            break;
        case TokenKind::Percent:
            s += QLatin1Char('%');
            break;
        case TokenKind::General:
            s += generalAbs(a);
            break;
        default:
            break;
        }
    }
    r.text = s;
    return r;
}

Rendered renderNumber(const Section &sec, double a)
{
    if (sec.fraction)
        return renderFraction(sec, a);
    // Digits before the first point go to the integer slots, those after it to the decimal slots,
    // and those after the first exponent to the exponent slots.
    const QList<Token> &t = sec.tokens;
    QList<int> intSlots, decSlots, expSlots;
    int point = -1, expTok = -1;
    for (int i = 0; i < t.size(); ++i) {
        const Token &tok = t[i];
        if (tok.kind == TokenKind::Point && point < 0 && expTok < 0)
            point = i;
        else if (tok.kind == TokenKind::Exponent && expTok < 0)
            expTok = i;
        else if (tok.kind == TokenKind::Digit)
            (expTok >= 0 ? expSlots : point >= 0 ? decSlots : intSlots).append(i);
    }
    Rendered r;
    QHash<int, QString> fill;
    QByteArray ip, fp;
    int exponent = 0;
    if (sec.exponent && sec.hasDigits) {
        const int nInt = intSlots.size();
        if (a != 0) {
            const Digits x = decompose(a);
            bool hashes = false;
            for (int s : intSlots)
                if (t[s].ch != QLatin1Char('0'))
                    hashes = true;
            // With several integer placeholders including a '#', the exponent is a multiple of
            // their count: 12345 in "##0.0E+0" gives 12.3E+3. Otherwise the mantissa gets nInt
            // integer digits, or none when nInt is 0.
            auto pick = [&](int e10) {
                if (nInt > 1 && hashes) // ##0.0E+0: exponents in steps of the placeholder count
                    return int(std::floor(double(e10) / nInt)) * nInt;
                return nInt >= 1 ? e10 - (nInt - 1) : e10 + 1;
            };
            exponent = pick(x.exp);
            for (int attempt = 0; attempt < 2; ++attempt) {
                Digits m = x;
                m.exp = x.exp - exponent;
                roundFixed(m, int(decSlots.size()), &ip, &fp);
                // Accepts the mantissa when its integer digits fit. With no integer placeholders
                // it must be a pure fraction. For example, 9.996 in "0.00E+00" first rounds to
                // "10.00", and the second attempt at exponent 1 gives 1.00E+01.
                if (ip.size() <= qMax(nInt, 1) && !(nInt == 0 && !ip.isEmpty()))
                    break;
                // Rounding carried into a new digit (9.99 → 10.0): move up one place.
                exponent = pick(x.exp + 1);
            }
        } else {
            fp = QByteArray(decSlots.size(), '0');
        }
    } else {
        roundFixed(a, int(decSlots.size()), &ip, &fp);
    }
    r.nonZero = !ip.isEmpty() || anyNonZero(fp);
    fillInteger(t, intSlots, ip, sec.grouping, fill);
    fillDecimals(t, decSlots, fp, fill);
    if (expTok >= 0)
        fillInteger(t, expSlots, QByteArray::number(std::abs(exponent)), false, fill);
    QString s;
    for (int i = 0; i < t.size(); ++i) {
        const Token &tok = t[i];
        switch (tok.kind) {
        case TokenKind::Literal:
            s += tok.text;
            break;
        case TokenKind::Digit:
            s += fill.value(i);
            break;
        case TokenKind::Point:
            // Without integer placeholders the integer digits go before the point; the scientific
            // form keeps them out.
            if (intSlots.isEmpty() && !ip.isEmpty() && !sec.exponent)
                s += groupDigits(ip, sec.grouping);
            s += QLatin1Char('.');
            break;
        case TokenKind::Percent:
            s += QLatin1Char('%');
            break;
        case TokenKind::Exponent:
            // The first character is the E or e as written in the code.
            s += tok.text.at(0);
            if (exponent < 0)
                s += QLatin1Char('-');
            else if (tok.plus)
                s += QLatin1Char('+');
            break;
        case TokenKind::General:
            s += generalAbs(a);
            if (a != 0)
                r.nonZero = true;
            break;
        default:
            break;
        }
    }
    // A section with neither digits nor General decides the minus sign by the value alone.
    if (!sec.hasDigits && !sec.hasGeneral)
        r.nonZero = a != 0;
    r.text = s;
    return r;
}

// ---- dates ---------------------------------------------------------------------------------

const char *const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};
const char *const kDays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

QString pad(long long v, int width)
{
    return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0'));
}

QString renderDate(const Section &sec, double v)
{
    int fracDigits = 0;
    for (const Token &tok : sec.tokens)
        if (tok.kind == TokenKind::FracSecond)
            fracDigits = qMax(fracDigits, tok.count);
    // NaN fails the first test. 2958466 is the first serial past 9999-12-31.
    if (!(v >= 0) || v >= 2958466.0)
        return kNoDisplay;
    long long unit = 1;
    for (int k = 0; k < fracDigits; ++k)
        unit *= 10;
    const long long perDay = 86400LL * unit;
    // The serial is rounded once, to the finest unit shown. Carries then reach seconds, minutes
    // and days together, so no time shows 60 seconds. For example, 1.5 with no fraction gives
    // 129600 units: day 1, rem 43200, which is 12:00:00.
    const long long total = std::llround(v * double(perDay));
    const long long days = total / perDay;
    const long long rem = total % perDay;
    const long long sub = rem % unit;
    const long long secs = rem / unit;
    const int hour = int(secs / 3600), minute = int(secs / 60 % 60), second = int(secs % 60);
    int year = 0, month = 0, day = 0;
    if (!serialToYmd(double(days), &year, &month, &day))
        return kNoDisplay;
    // Index 0 is Sunday. Serial 1 gives 0, Sunday, and serial 61 (1900-03-01) gives 67 % 7 = 4,
    // Thursday.
    const int weekday = int((days + 6) % 7);

    QString s;
    for (const Token &tok : sec.tokens) {
        switch (tok.kind) {
        case TokenKind::Literal:
            s += tok.text;
            break;
        case TokenKind::Year:
            s += tok.count <= 2 ? pad(year % 100, 2) : pad(year, 4);
            break;
        case TokenKind::Month:
            // One or two letters give the number padded to that width. Three letters give the
            // short name, five the initial, and any other count the full name.
            if (tok.count <= 2)
                s += pad(month, tok.count);
            else if (tok.count == 3)
                s += QString::fromLatin1(kMonths[month - 1]).left(3);
            else if (tok.count == 5)
                s += QLatin1Char(kMonths[month - 1][0]);
            else
                s += QString::fromLatin1(kMonths[month - 1]);
            break;
        case TokenKind::Day:
            if (tok.count <= 2)
                s += pad(day, tok.count);
            else if (tok.count == 3)
                s += QString::fromLatin1(kDays[weekday]).left(3);
            else
                s += QString::fromLatin1(kDays[weekday]);
            break;
        case TokenKind::Hour: {
            int h = hour;
            if (sec.hasAmPm) {
                // On a 12-hour clock, hour 0 shows 12 and hour 13 shows 1.
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            s += pad(h, qMin(tok.count, 2));
            break;
        }
        case TokenKind::Minute:
            s += pad(minute, qMin(tok.count, 2));
            break;
        case TokenKind::Second:
            s += pad(second, qMin(tok.count, 2));
            break;
        case TokenKind::FracSecond: {
            long long shown = sub;
            // sub holds fracDigits digits. A shorter token drops the trailing ones, so 456 shows
            // as 4 for ".0".
            for (int k = tok.count; k < fracDigits; ++k)
                shown /= 10;
            s += QLatin1Char('.') + pad(shown, tok.count);
            break;
        }
        case TokenKind::Elapsed: {
            // Elapsed units count from the whole day number, so [h] of 1.5 shows 36.
            const long long allSeconds = days * 86400 + secs;
            const long long value = tok.ch == QLatin1Char('h')   ? allSeconds / 3600
                                    : tok.ch == QLatin1Char('m') ? allSeconds / 60
                                                                 : allSeconds;
            s += pad(value, qMin(tok.count, 20));
            break;
        }
        case TokenKind::AmPm: {
            const bool pm = hour >= 12;
            const bool upper = tok.ch.isUpper();
            QString text = tok.count == 2 ? (pm ? QStringLiteral("PM") : QStringLiteral("AM"))
                                          : (pm ? QStringLiteral("P") : QStringLiteral("A"));
            s += upper ? text : text.toLower();
            break;
        }
        default:
            break;
        }
    }
    return s;
}

// ---- sections ------------------------------------------------------------------------------

QString renderText(const Section &sec, const QString &text)
{
    // Only literals and @ produce output; other tokens are dropped.
    QString s;
    for (const Token &tok : sec.tokens) {
        if (tok.kind == TokenKind::Literal)
            s += tok.text;
        else if (tok.kind == TokenKind::Text)
            s += text;
    }
    return s;
}

// The sections that show numbers: the first three, up to a text section.
QList<const Section *> numberSections(const ParsedFormat &f)
{
    QList<const Section *> out;
    for (int i = 0; i < f.sections.size() && i < 3; ++i) {
        const Section &s = f.sections.at(i);
        // A section with @ and neither digits nor date parts ends the number sections.
        if (s.isText && !s.hasDigits && !s.isDate)
            break;
        out.append(&s);
    }
    return out;
}

bool impliesNegative(const Section &s)
{
    // These conditions can only match negative values: <b with b ≤ 0, <=b or =b with b < 0. Such a
    // section shows the value without a minus sign.
    return (s.op == CondOp::Lt && s.bound <= 0) || (s.op == CondOp::Le && s.bound < 0) ||
           (s.op == CondOp::Eq && s.bound < 0);
}

// Picks the section for v. `unsignedSection` is set when the section stands for negatives itself and
// so shows the value without its minus sign.
const Section *pickSection(const QList<const Section *> &secs, double v, bool *unsignedSection)
{
    *unsignedSection = false;
    const bool conditional = secs.at(0)->hasCondition() || (secs.size() > 1 && secs.at(1)->hasCondition());
    if (!conditional) {
        // Without conditions, one section takes every value. Two sections split into non-negative
        // and negative. Three split into positive, negative and zero.
        if (secs.size() == 1 || v > 0 || (v == 0 && secs.size() == 2))
            return secs.at(0);
        if (v < 0) {
            *unsignedSection = true;
            return secs.at(1);
        }
        return secs.at(2);
    }
    const Section *s0 = secs.at(0);
    // An unconditioned first section takes positives when there are three sections, otherwise
    // non-negatives.
    const bool m0 = s0->hasCondition() ? s0->matches(v) : (secs.size() >= 3 ? v > 0 : v >= 0);
    if (m0) {
        *unsignedSection = s0->hasCondition() && impliesNegative(*s0);
        return s0;
    }
    // When a single section has an unmet condition, the result is null and the caller falls back
    // to General.
    if (secs.size() < 2)
        return nullptr;
    const Section *s1 = secs.at(1);
    if (!s1->hasCondition()) {
        // It takes what the first one leaves; when that is only negatives ([>0]…;…), it is the negative
        // section and shows no sign.
        *unsignedSection = (s0->op == CondOp::Gt || s0->op == CondOp::Ge) && s0->bound <= 0 && v < 0;
        return s1;
    }
    if (s1->matches(v)) {
        *unsignedSection = impliesNegative(*s1);
        return s1;
    }
    return secs.size() >= 3 ? secs.at(2) : nullptr;
}

} // namespace

QString formatGeneral(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("#NUM!");
    const QString s = generalAbs(std::fabs(value));
    // No minus sign is added to a text of "0".
    return value < 0 && s != QLatin1String("0") ? QLatin1Char('-') + s : s;
}

FormattedValue formatNumber(double value, const QString &code)
{
    FormattedValue out;
    if (!std::isfinite(value)) {
        out.text = QStringLiteral("#NUM!");
        return out;
    }
    const auto parsed = parseFormatCode(code);
    const QList<const Section *> secs = numberSections(*parsed);
    // An empty code gives a single section without tokens, which shows as General.
    if (secs.isEmpty() || (secs.size() == 1 && secs.at(0)->tokens.isEmpty())) {
        out.text = formatGeneral(value);
        return out;
    }
    bool unsignedSection = false;
    const Section *sec = pickSection(secs, value, &unsignedSection);
    if (!sec) {
        out.text = formatGeneral(value);
        return out;
    }
    if (sec->hasColor) {
        out.hasColor = true;
        out.color = sec->color;
    }
    if (sec->isDate) {
        // A negative value in a signed date section reaches renderDate below zero and shows
        // kNoDisplay.
        out.text = renderDate(*sec, unsignedSection ? std::fabs(value) : value);
        return out;
    }
    double a = std::fabs(value);
    // Each % multiplies by 100. The loop stops once the value is zero or no longer finite, and a
    // non-finite result shows kNoDisplay below.
    for (int k = 0; k < sec->percent && std::isfinite(a) && a != 0; ++k)
        a *= 100;
    for (int k = 0; k < sec->scale && a != 0; ++k)
        a /= 1000;
    if (!std::isfinite(a)) {
        out.text = kNoDisplay;
        return out;
    }
    const Rendered r = renderNumber(*sec, a);
    out.text = r.text;
    // -0.4 in "0" renders "0" with nonZero false, so it gets no minus sign.
    if (value < 0 && !unsignedSection && r.nonZero)
        out.text.prepend(QLatin1Char('-'));
    return out;
}

FormattedValue formatText(const QString &text, const QString &code)
{
    FormattedValue out;
    const auto parsed = parseFormatCode(code);
    const Section *ts = nullptr;
    // With four or more sections the fourth is the text section, whether or not it holds @.
    // Otherwise the first section with @ is used.
    if (parsed->sections.size() >= 4) {
        ts = &parsed->sections.at(3);
    } else {
        for (const Section &s : parsed->sections)
            if (s.isText) {
                ts = &s;
                break;
            }
    }
    if (!ts) {
        out.text = text;
        return out;
    }
    out.text = renderText(*ts, text);
    if (ts->hasColor) {
        out.hasColor = true;
        out.color = ts->color;
    }
    return out;
}

bool isDateFormat(const QString &code)
{
    const auto parsed = parseFormatCode(code);
    // Only the first section is checked, so a date in a later section does not count.
    return !parsed->sections.isEmpty() && parsed->sections.first().isDate;
}

} // namespace numfmt
