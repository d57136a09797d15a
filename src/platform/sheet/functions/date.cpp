// Date and time functions: serial dates in the 1900 date system (serial 60 is the 29th of
// February 1900, as workbooks have always counted), times as fractions of a day, and the clock.
#include "functionsupport.h"

#include "platform/base/clock.h"
#include "platform/numfmt/entryparser.h"
#include "platform/numfmt/numberformat.h"

#include <QDate>
#include <cmath>

namespace sheet::fn {

namespace {

constexpr double kSecondsPerDay = 86400;

Operand fnDate(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, y);
    NUM(1, m);
    NUM(2, d);
    int year = 0, month = 0, day = 0;
    if (!truncToInt(y, &year) || !truncToInt(m, &month) || !truncToInt(d, &day))
        return err(ErrorCode::Num);
    if (year >= 0 && year < 1900)
        year += 1900;
    if (year < 1900 || year > 9999)
        return err(ErrorCode::Num);
    // Months and days past their ends roll over as the real calendar does, in which 1900 has no
    // 29 February: DATE(1900,2,29) is 1 March (61), as LibreOffice and Gnumeric compute it from
    // an .xls, although serial 60 stands for that day.
    const QDate date = QDate(year, 1, 1).addMonths(month - 1).addDays(qint64(day) - 1);
    if (!date.isValid() || date.year() > 9999)
        return err(ErrorCode::Num);
    const QDate first(1900, 1, 1), march(1900, 3, 1);
    const double serial =
        date >= march ? numfmt::ymdToSerial(date.year(), date.month(), date.day()) : double(first.daysTo(date) + 1);
    if (serial < 0)
        return err(ErrorCode::Num);
    return num(serial);
}
// A serial argument: any number from 0 to the last day of 9999.
bool argSerial(EvalContext &ctx, const std::vector<Operand> &a, size_t i, double *out, Operand *e)
{
    if (!argNumber(ctx, a, i, out, e))
        return false;
    int y, m, d;
    if (!numfmt::serialToYmd(*out, &y, &m, &d)) {
        *e = err(ErrorCode::Num);
        return false;
    }
    return true;
}
#define SERIAL(i, var)                                                                                                 \
    double var = 0;                                                                                                    \
    {                                                                                                                  \
        Operand e_;                                                                                                    \
        if (!argSerial(ctx, a, i, &var, &e_))                                                                          \
            return e_;                                                                                                 \
    }

// YEAR, MONTH and DAY: one part of the day a serial names, as the 1900 date system counts.
Operand datePart(EvalContext &ctx, std::vector<Operand> &a, int part)
{
    SERIAL(0, s);
    int ymd[3] = {};
    numfmt::serialToYmd(s, &ymd[0], &ymd[1], &ymd[2]);
    return num(ymd[part]);
}
Operand fnYear(EvalContext &ctx, std::vector<Operand> &a)
{
    return datePart(ctx, a, 0);
}
Operand fnMonth(EvalContext &ctx, std::vector<Operand> &a)
{
    return datePart(ctx, a, 1);
}
Operand fnDay(EvalContext &ctx, std::vector<Operand> &a)
{
    return datePart(ctx, a, 2);
}
// HOUR, MINUTE and SECOND read the time of day to the nearest second, so that 10:30 stored as a
// fraction a hair below it is still 10:30:00.
Operand timePart(EvalContext &ctx, std::vector<Operand> &a, int part)
{
    SERIAL(0, s);
    double secs = std::round((s - std::floor(s)) * kSecondsPerDay);
    if (secs >= kSecondsPerDay)
        secs -= kSecondsPerDay;
    const double parts[3] = {std::floor(secs / 3600), std::fmod(std::floor(secs / 60), 60), std::fmod(secs, 60)};
    return num(parts[part]);
}
Operand fnHour(EvalContext &ctx, std::vector<Operand> &a)
{
    return timePart(ctx, a, 0);
}
Operand fnMinute(EvalContext &ctx, std::vector<Operand> &a)
{
    return timePart(ctx, a, 1);
}
Operand fnSecond(EvalContext &ctx, std::vector<Operand> &a)
{
    return timePart(ctx, a, 2);
}
// Hours, minutes and seconds in any mix (TIME(0,90,0) is 1:30) give a time of day: whole days
// drop out, and a total below zero is #NUM!.
Operand fnTime(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, h);
    NUM(1, m);
    NUM(2, s);
    h = std::trunc(h), m = std::trunc(m), s = std::trunc(s);
    // Each part is a 16-bit count in the file format.
    if (std::fabs(h) > 32767 || std::fabs(m) > 32767 || std::fabs(s) > 32767)
        return err(ErrorCode::Num);
    const double total = h * 3600 + m * 60 + s;
    if (total < 0)
        return err(ErrorCode::Num);
    return num(std::fmod(total, kSecondsPerDay) / kSecondsPerDay);
}
// The serial a text shows when it reads as a date or a time; false for anything else (a plain
// number in a text is no date).
bool serialOfText(EvalContext &ctx, const std::vector<Operand> &a, double *out, Operand *e, bool *timeOnly = nullptr)
{
    const Value v = scalarOf(ctx, a[0]);
    if (v.isError()) {
        *e = err(v.error);
        return false;
    }
    if (v.type != Value::Text) {
        *e = err(ErrorCode::Value);
        return false;
    }
    const numfmt::ParsedEntry p = numfmt::parseEntry(v.text.trimmed());
    if (p.kind != numfmt::ParsedEntry::Number || !numfmt::isDateFormat(p.impliedFormat) || p.number < 0) {
        *e = err(ErrorCode::Value);
        return false;
    }
    *out = p.number;
    if (timeOnly)
        *timeOnly = !p.impliedFormat.contains(QLatin1Char('d')) && !p.impliedFormat.contains(QLatin1Char('y'));
    return true;
}
Operand fnDateValue(EvalContext &ctx, std::vector<Operand> &a)
{
    double s = 0;
    Operand e;
    bool timeOnly = false;
    if (!serialOfText(ctx, a, &s, &e, &timeOnly))
        return e;
    // A time alone names no day, even one past 24 hours; 29 February 1900 is no day of the real
    // calendar, which LibreOffice and Gnumeric refuse too.
    if (timeOnly || s < 1 || std::floor(s) == 60)
        return err(ErrorCode::Value);
    return num(std::floor(s));
}
Operand fnTimeValue(EvalContext &ctx, std::vector<Operand> &a)
{
    double s = 0;
    Operand e;
    if (!serialOfText(ctx, a, &s, &e))
        return e;
    return num(s - std::floor(s));
}
// Day of the week: type 1 counts Sunday 1 to Saturday 7, type 2 Monday 1 to Sunday 7, type 3
// Monday 0 to Sunday 6. Serial 0 is a Saturday and serial 1 a Sunday, the calendar the serials
// keep before March 1900.
Operand fnWeekday(EvalContext &ctx, std::vector<Operand> &a)
{
    SERIAL(0, s);
    NUMD(1, typeArg, 1);
    const int sunday0 = int(std::fmod(std::floor(s) + 6, 7)); // 0 Sunday … 6 Saturday
    const double type = std::trunc(typeArg);
    switch (type >= 1 && type <= 3 ? int(type) : 0) {
    case 1:
        return num(sunday0 + 1);
    case 2:
        return num(sunday0 == 0 ? 7 : sunday0);
    case 3:
        return num(sunday0 == 0 ? 6 : sunday0 - 1);
    default:
        return err(ErrorCode::Num);
    }
}
bool isLeapYear(int y)
{
    // The serials count 1900 as a leap year.
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0 || y == 1900;
}
// Days between two dates in a year of twelve 30-day months. The US method moves a start on the
// 31st, or on the last day of February, to the 30th, and an end on the 31st to the 1st of the next
// month when the start is before the 30th, else to the 30th; the European method moves every
// 31st to the 30th.
Operand fnDays360(EvalContext &ctx, std::vector<Operand> &a)
{
    SERIAL(0, s1);
    SERIAL(1, s2);
    bool european = false;
    if (!isMissing(a, 2)) {
        Operand e;
        if (!argBool(ctx, a, 2, &european, &e))
            return e;
    }
    int y1, m1, d1, y2, m2, d2;
    numfmt::serialToYmd(s1, &y1, &m1, &d1);
    numfmt::serialToYmd(s2, &y2, &m2, &d2);
    if (d1 == 0) // serial 0, the day before 1 January 1900
        y1 = 1899, m1 = 12, d1 = 31;
    if (d2 == 0)
        y2 = 1899, m2 = 12, d2 = 31;
    if (european) {
        d1 = std::min(d1, 30);
        d2 = std::min(d2, 30);
    } else {
        const bool lastOfFebruary = m1 == 2 && d1 == (isLeapYear(y1) ? 29 : 28);
        if (d1 == 31 || lastOfFebruary)
            d1 = 30;
        if (d2 == 31) {
            if (d1 < 30) {
                d2 = 1;
                if (++m2 > 12)
                    m2 = 1, ++y2;
            } else {
                d2 = 30;
            }
        }
    }
    return num(double(y2 - y1) * 360 + double(m2 - m1) * 30 + double(d2 - d1));
}
Operand fnToday(EvalContext &, std::vector<Operand> &)
{
    return num(numfmt::dateToSerial(rt::now().date()));
}
Operand fnNow(EvalContext &, std::vector<Operand> &)
{
    return num(numfmt::dateTimeToSerial(rt::now()));
}

// clang-format off
const FunctionInfo kFunctions[] = {
    {"DATE", 3, 3, false, fnDate},
    {"DATEVALUE", 1, 1, false, fnDateValue},
    {"DAY", 1, 1, false, fnDay},
    {"DAYS360", 2, 3, false, fnDays360},
    {"HOUR", 1, 1, false, fnHour},
    {"MINUTE", 1, 1, false, fnMinute},
    {"MONTH", 1, 1, false, fnMonth},
    {"NOW", 0, 0, true, fnNow},
    {"SECOND", 1, 1, false, fnSecond},
    {"TIME", 3, 3, false, fnTime},
    {"TIMEVALUE", 1, 1, false, fnTimeValue},
    {"TODAY", 0, 0, true, fnToday},
    {"WEEKDAY", 1, 2, false, fnWeekday},
    {"YEAR", 1, 1, false, fnYear},
};
// clang-format on

} // namespace

std::span<const FunctionInfo> dateFunctions()
{
    return kFunctions;
}

} // namespace sheet::fn
