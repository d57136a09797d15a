/*
 * Classifies a typed cell entry by trying a fixed sequence of readers on the trimmed text, and the
 * first reader that accepts it decides. The order is the words TRUE and FALSE, a number, a date, a
 * time, a whole number with a fraction, and last a date followed by a time. Each numeric reader
 * yields a value plus the format code its written form suggests, which numberEntry packs into a
 * ParsedEntry. Text that no reader accepts comes back as text holding the original, untrimmed
 * string. Dates become serial day numbers through dateToSerial, with 1900-02-29 handled
 * separately, and times become fractions of a day, so a date and a time add up to one number.
 */
#include "entryparser.h"

#include "numberformat.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace numfmt {

namespace {

// parseEntry passes the untrimmed input here, so blanks around unrecognised text survive.
ParsedEntry textEntry(const QString &typed)
{
    ParsedEntry e;
    e.kind = ParsedEntry::Text;
    e.text = typed;
    return e;
}

// An empty format means the value carries no suggested display form, as for a plain "1250".
ParsedEntry numberEntry(double v, const QString &format)
{
    ParsedEntry e;
    e.kind = ParsedEntry::Number;
    e.number = v;
    e.impliedFormat = format;
    return e;
}

// The common case, a plain decimal number ("1250", "-2.5", ".5"), without the general pattern's
// cost; anything else is left to it.
bool parsePlainNumber(const QString &s, double *v)
{
    // Seventy-two bytes bound the copy; a string of that length or more goes to the general
    // pattern instead of being cut.
    char buf[72];
    if (s.size() >= qsizetype(sizeof buf))
        return false;
    int n = 0;
    bool digit = false, point = false;
    // A sign is accepted only as the first character, while n is still 0; a second point, a
    // letter, a comma or a blank sends the text to the general pattern.
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9')
            digit = true;
        else if (u == '.' && !point)
            point = true;
        else if ((u != '-' && u != '+') || n > 0)
            return false;
        buf[n++] = char(u);
    }
    if (!digit)
        return false;
    // std::from_chars does not accept a leading plus sign, so it is stepped over; a leading minus
    // is read by from_chars itself.
    const char *begin = buf[0] == '+' ? buf + 1 : buf;
    const std::from_chars_result r = std::from_chars(begin, buf + n, *v);
    // Requiring the parse to end at buf + n rejects partial reads, and a failed or non-finite
    // result returns false.
    return r.ec == std::errc() && r.ptr == buf + n && std::isfinite(*v);
}

// A number as typed or as a number format shows it: sign or parentheses, a dollar sign before or after
// the sign, thousands separators in groups of three, decimals, an exponent, a percent sign.
bool parseNumber(const QString &s, ParsedEntry *out)
{
    double plainValue = 0;
    if (parsePlainNumber(s, &plainValue)) {
        *out = numberEntry(plainValue, QString());
        return true;
    }
    // Parentheses wrap the whole entry, and a sign may stand before or after the dollar sign. The
    // integer part is either one to three digits followed by comma groups of exactly three, or a
    // run of digits with no commas, so "12,50" fails. The exponent has at most four digits.
    static const QRegularExpression re(
        QStringLiteral(R"(^(?<open>\()?(?<s1>[+-])?(?<cur>\$)?(?<s2>[+-])?)"
                       R"((?<int>\d{1,3}(?:,\d{3})+|\d*)(?:\.(?<dec>\d*))?(?:[eE](?<exp>[+-]?\d{1,4}))?)"
                       R"((?<pct>%)?(?<close>\))?$)"));
    const QRegularExpressionMatch m = re.match(s);
    if (!m.hasMatch())
        return false;
    const bool open = m.hasCaptured(QStringLiteral("open")), close = m.hasCaptured(QStringLiteral("close"));
    // "(5" or "5)" on its own is not a number.
    if (open != close)
        return false;
    const QString s1 = m.captured(QStringLiteral("s1")), s2 = m.captured(QStringLiteral("s2"));
    // "-$-5" carries two signs and is refused.
    if (!s1.isEmpty() && !s2.isEmpty())
        return false;
    const QString sign = s1 + s2;
    // Parentheses already mean negative, so "(-5)" is refused rather than read as a double
    // negative.
    if (open && !sign.isEmpty())
        return false;
    const QString intPart = m.captured(QStringLiteral("int"));
    const QString decPart = m.captured(QStringLiteral("dec"));
    const bool hasPoint = m.capturedLength(QStringLiteral("dec")) > 0 || s.contains(QLatin1Char('.'));
    if (intPart.isEmpty() && decPart.isEmpty())
        return false; // "$", "-", ".", "%" alone
    const bool currency = m.hasCaptured(QStringLiteral("cur"));
    const bool percent = m.hasCaptured(QStringLiteral("pct"));
    const bool exponent = m.hasCaptured(QStringLiteral("exp"));
    const bool grouped = intPart.contains(QLatin1Char(','));
    // "$1E3" and "1,000E2" are refused, so an exponent entry never gets a currency or grouped
    // format.
    if (exponent && (currency || grouped))
        return false;

    // Rebuilt in C-locale form without commas: "$1,250.00" becomes "1250.00", and ".5" becomes
    // "0.5".
    QString plain = intPart;
    plain.remove(QLatin1Char(','));
    if (plain.isEmpty())
        plain = QStringLiteral("0");
    if (!decPart.isEmpty())
        plain += QLatin1Char('.') + decPart;
    if (exponent)
        plain += QLatin1Char('e') + m.captured(QStringLiteral("exp"));
    bool ok = false;
    double v = QLocale::c().toDouble(plain, &ok);
    if (!ok || !std::isfinite(v))
        return false;
    // "40%" becomes 0.4; the sign is applied after scaling, so "-40%" gives -0.4.
    if (percent)
        v /= 100;
    if (open || sign == QLatin1String("-"))
        v = -v;

    // Only typed decimal digits pick the two-decimal formats, so "$5." gets "$#,##0" just like
    // "$5".
    const bool decimals = hasPoint && !decPart.isEmpty();
    QString format;
    // The first matching property wins: percent, then exponent, then currency, then grouping.
    // "(1,234)" gives -1234 with "#,##0", and a number with none of these gets an empty format.
    if (percent)
        format = decimals ? QStringLiteral("0.00%") : QStringLiteral("0%");
    else if (exponent)
        format = QStringLiteral("0.00E+00");
    else if (currency)
        format = decimals ? QStringLiteral("$#,##0.00") : QStringLiteral("$#,##0");
    else if (grouped)
        format = decimals ? QStringLiteral("#,##0.00") : QStringLiteral("#,##0");
    *out = numberEntry(v, format);
    return true;
}

int monthFromName(const QString &name)
{
    static const char *const names[12] = {"january", "february", "march",     "april",   "may",      "june",
                                          "july",    "august",   "september", "october", "november", "december"};
    const QString lower = name.toLower();
    // The first three letters, or the whole name.
    for (int i = 0; i < 12; ++i) {
        const QLatin1String full(names[i]);
        // Only these two lengths match, so "Sept" or "Decem" give 0, and the date readers that
        // call this then reject the entry.
        if (lower == full.left(3) || lower == full)
            return i + 1;
    }
    return 0;
}

// Two-digit years 00–29 are this century's, 30–99 the last one's, as spreadsheets read them.
int fullYear(const QString &digits)
{
    const int y = digits.toInt();
    // Four digits are taken as written; "26" gives 2026 and "45" gives 1945.
    if (digits.size() > 2)
        return y;
    return y < 30 ? 2000 + y : 1900 + y;
}

bool validSerialDate(int y, int m, int d, double *serial)
{
    // QDate has no 29th of February 1900, but the serial count gives that day the number 60, so it
    // is accepted here by hand.
    if (y == 1900 && m == 2 && d == 29) {
        *serial = 60;
        return true;
    }
    const QDate date(y, m, d);
    // Years before 1900 have no serial. dateToSerial counts from 1899-12-30, so 1900-01-01 gives
    // 1, 1900-02-28 gives 59 and 1900-03-01 gives 61.
    if (!date.isValid() || y < 1900 || y > 9999)
        return false;
    *serial = dateToSerial(date);
    return true;
}

// "10:30", "10:30:15", "10:30 AM", "9:05:00 pm", "0:00:01.5": a fraction of a day. A time alone may
// run past a day ("25:00" is one day and an hour, shown in hours); one after a date may not.
bool parseTime(const QString &s, double *dayFraction, QString *format, bool alone = true)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^(\d{1,4}):(\d{1,2})(?::(\d{1,2}(?:\.\d+)?))?(?:\s*([AaPp])[Mm])?$)"));
    const QRegularExpressionMatch m = re.match(s);
    if (!m.hasMatch())
        return false;
    int h = m.captured(1).toInt();
    const int min = m.captured(2).toInt();
    const bool hasSec = m.capturedLength(3) > 0;
    const double sec = hasSec ? QLocale::c().toDouble(m.captured(3)) : 0;
    const QString ampm = m.captured(4).toUpper();
    // Seconds may carry a fraction, so "0:00:01.5" is one and a half seconds; a value of 60 or
    // more is refused.
    if (min > 59 || sec >= 60)
        return false;
    // Without AM/PM an hour above 23 is allowed only for a time on its own. parseEntry passes
    // alone=false after a date, so "12/31/2026 25:00" is refused.
    bool pastDay = false;
    if (!ampm.isEmpty()) {
        if (h < 1 || h > 12)
            return false;
        // h %= 12 maps 12 AM to 0; PM then adds 12, so 12 PM stays 12 and 9 PM becomes 21.
        h %= 12;
        if (ampm == QLatin1String("P"))
            h += 12;
    } else if (h > 23) {
        if (!alone)
            return false;
        pastDay = true;
    }
    *dayFraction = (h * 3600.0 + min * 60 + sec) / 86400.0;
    // "25:00" gives 90000 / 86400 = 1.0416..., which the elapsed-hours format shows as 25:00:00
    // rather than wrapping to 1:00.
    if (pastDay)
        *format = QStringLiteral("[h]:mm:ss");
    else if (!ampm.isEmpty())
        *format = hasSec ? QStringLiteral("h:mm:ss AM/PM") : QStringLiteral("h:mm AM/PM");
    else
        *format = hasSec ? QStringLiteral("h:mm:ss") : QStringLiteral("h:mm");
    return true;
}

// "12/31/2026", "12/31/26", "31-Dec-26", "31-Dec-2026", "2026-12-31", "Dec 31, 2026", "December 31 2026",
// "31 Dec 2026", "Dec 2026" (its first day).
bool parseDate(const QString &s, double *serial, QString *format)
{
    // Each pattern must match the whole string. They are tried in this order, and the first that
    // matches decides, even when its date then proves invalid.
    static const QRegularExpression slashed(QStringLiteral(R"(^(\d{1,2})/(\d{1,2})/(\d{2}|\d{4})$)"));
    static const QRegularExpression named(QStringLiteral(R"(^(\d{1,2})-([A-Za-z]{3})-(\d{2}|\d{4})$)"));
    static const QRegularExpression iso(QStringLiteral(R"(^(\d{4})([-/])(\d{1,2})\2(\d{1,2})$)"));
    static const QRegularExpression monthFirst(
        QStringLiteral(R"(^([A-Za-z]{3,9})\.? +(\d{1,2})(?:, *| +)(\d{2}|\d{4})$)"));
    static const QRegularExpression dayFirst(QStringLiteral(R"(^(\d{1,2}) +([A-Za-z]{3,9})\.?,? +(\d{2}|\d{4})$)"));
    static const QRegularExpression monthYear(QStringLiteral(R"(^([A-Za-z]{3,9})\.?,? +(\d{4})$)"));
    // The month comes first in slashed dates, so "12/31/26" is 31 December 2026, while "31/12/26"
    // fails on month 31.
    QRegularExpressionMatch m = slashed.match(s);
    if (m.hasMatch()) {
        *format = QStringLiteral("m/d/yyyy");
        return validSerialDate(fullYear(m.captured(3)), m.captured(1).toInt(), m.captured(2).toInt(), serial);
    }
    m = named.match(s);
    if (m.hasMatch()) {
        const int month = monthFromName(m.captured(2));
        *format = QStringLiteral("d-mmm-yy");
        return month && validSerialDate(fullYear(m.captured(3)), month, m.captured(1).toInt(), serial);
    }
    m = iso.match(s);
    if (m.hasMatch()) {
        // The backreference requires both separators to be the same, and the format repeats the
        // separator typed, so "2026/12/31" gets "yyyy/mm/dd".
        const QString sep = m.captured(2);
        *format = QStringLiteral("yyyy") + sep + QStringLiteral("mm") + sep + QStringLiteral("dd");
        return validSerialDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt(), serial);
    }
    m = monthFirst.match(s);
    if (m.hasMatch()) {
        const int month = monthFromName(m.captured(1));
        *format = QStringLiteral("d-mmm-yy");
        return month && validSerialDate(fullYear(m.captured(3)), month, m.captured(2).toInt(), serial);
    }
    m = dayFirst.match(s);
    if (m.hasMatch()) {
        const int month = monthFromName(m.captured(2));
        *format = QStringLiteral("d-mmm-yy");
        return month && validSerialDate(fullYear(m.captured(3)), month, m.captured(1).toInt(), serial);
    }
    m = monthYear.match(s);
    if (m.hasMatch()) {
        // Only a four-digit year is accepted here, and the day is the month's first.
        const int month = monthFromName(m.captured(1));
        *format = QStringLiteral("mmm-yy");
        return month && validSerialDate(m.captured(2).toInt(), month, 1, serial);
    }
    return false;
}

// "1 1/2", "-2 3/16", "0 1/8": a whole number and a fraction, shown as a fraction with as many
// denominator digits as typed.
bool parseMixedFraction(const QString &s, double *v, QString *format)
{
    // Up to fifteen whole digits and nine in each fraction part are allowed; the numerator may
    // exceed the denominator, so "1 5/4" is 2.25.
    static const QRegularExpression re(QStringLiteral(R"(^([+-])?(\d{1,15}) +(\d{1,9})/(\d{1,9})$)"));
    const QRegularExpressionMatch m = re.match(s);
    if (!m.hasMatch())
        return false;
    const double denominator = m.captured(4).toDouble();
    if (denominator == 0)
        return false;
    const double value = m.captured(2).toDouble() + m.captured(3).toDouble() / denominator;
    *v = m.captured(1) == QLatin1String("-") ? -value : value;
    const QString marks(std::min<qsizetype>(m.capturedLength(4), 3), QLatin1Char('?'));
    *format = QStringLiteral("# ") + marks + QLatin1Char('/') + marks;
    return true;
}

} // namespace

ParsedEntry parseEntry(const QString &typed)
{
    // Classification works on trimmed text, but text entries return typed itself.
    const QString s = typed.trimmed();
    if (s.isEmpty())
        return textEntry(typed);
    if (s.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
        s.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
        ParsedEntry e;
        e.kind = ParsedEntry::Boolean;
        // After the case-insensitive match only TRUE has four letters, so the length alone tells
        // the two apart.
        e.boolean = s.size() == 4;
        return e;
    }
    // Numbers are tried first, so "1.5" or "1,250" never reach the date or time readers.
    ParsedEntry e;
    if (parseNumber(s, &e))
        return e;
    double serial = 0, fraction = 0;
    QString format;
    if (parseDate(s, &serial, &format))
        return numberEntry(serial, format);
    if (parseTime(s, &fraction, &format))
        return numberEntry(fraction, format);
    if (parseMixedFraction(s, &serial, &format))
        return numberEntry(serial, format);
    // A date followed by a time: "12/31/2026 10:30", "Dec 31, 2026 6:00 PM". The time starts at the
    // first blank before a digit that is followed by a colon.
    static const QRegularExpression timeStart(QStringLiteral(R"( +(?=\d{1,2}:))"));
    // Only the first such run of blanks is tried. For "Dec 31, 2026 6:00 PM", "Dec 31, 2026" goes
    // to parseDate and "6:00 PM" goes to parseTime.
    const QRegularExpressionMatch split = timeStart.match(s);
    if (split.hasMatch()) {
        QString timeFormat;
        // The combined format is always m/d/yyyy h:mm, whatever form the date and time were typed
        // in; both parsed formats are discarded.
        if (parseDate(s.left(split.capturedStart()), &serial, &format) &&
            parseTime(s.mid(split.capturedEnd()), &fraction, &timeFormat, false))
            return numberEntry(serial + fraction, QStringLiteral("m/d/yyyy h:mm"));
    }
    return textEntry(typed);
}

} // namespace numfmt
