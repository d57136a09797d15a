#include "numberformat.h"

#include <cmath>

namespace numfmt {

namespace {

constexpr double kLastSerial = 2958465; // 9999-12-31

// Day 0 of the serials from 1900-03-01 on; before it the count starts a day later, because the
// system counts a 29th of February 1900 as serial 60.
const QDate &epoch()
{
    static const QDate d(1899, 12, 30);
    return d;
}

} // namespace

double dateToSerial(const QDate &date)
{
    if (!date.isValid())
        return 0;
    const qint64 n = epoch().daysTo(date);
    return double(n < 61 ? n - 1 : n);
}

QDate serialToDate(double serial)
{
    if (!std::isfinite(serial) || serial < 0 || serial >= kLastSerial + 1)
        return QDate();
    const qint64 n = qint64(std::floor(serial));
    if (n < 60)
        return epoch().addDays(n + 1);
    if (n == 60)
        return QDate(1900, 2, 28);
    return epoch().addDays(n);
}

bool serialToYmd(double serial, int *year, int *month, int *day)
{
    if (!std::isfinite(serial) || serial < 0 || serial >= kLastSerial + 1)
        return false;
    const qint64 n = qint64(std::floor(serial));
    if (n == 0) {
        *year = 1900, *month = 1, *day = 0;
        return true;
    }
    if (n == 60) {
        *year = 1900, *month = 2, *day = 29;
        return true;
    }
    const QDate d = serialToDate(serial);
    d.getDate(year, month, day);
    return true;
}

double ymdToSerial(int year, int month, int day)
{
    if (year < 0 || year > 9999)
        return std::nan("");
    if (year < 1900)
        year += 1900;
    // Roll months over into years first, then let days run over the month's end.
    qint64 m0 = qint64(month) - 1;
    qint64 y = year + (m0 >= 0 ? m0 / 12 : -((-m0 + 11) / 12));
    m0 -= (y - year) * 12;
    if (y < 1900 || y > 9999)
        return std::nan("");
    const QDate first(int(y), int(m0) + 1, 1);
    // Serials count 1900-02-29 as a day, so adding days to the first of the month lands where the
    // spreadsheet's calendar does (DATE(1900,2,29) and DATE(1900,3,0) are both serial 60).
    const double serial = dateToSerial(first) + double(day) - 1;
    if (serial < 0 || serial > kLastSerial)
        return std::nan("");
    return serial;
}

double dateTimeToSerial(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return 0;
    const QTime t = dateTime.time();
    return dateToSerial(dateTime.date()) + (t.msecsSinceStartOfDay() / 86400000.0);
}

QDateTime serialToDateTime(double serial)
{
    const QDate d = serialToDate(serial);
    if (!d.isValid())
        return QDateTime();
    // Round to the millisecond so that 0.5 is exactly noon and not 11:59:59.999.
    qint64 ms = std::llround((serial - std::floor(serial)) * 86400000.0);
    QDate day = d;
    if (ms >= 86400000) {
        ms -= 86400000;
        day = serialToDate(std::floor(serial) + 1);
        if (!day.isValid())
            return QDateTime();
    }
    return QDateTime(day, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

} // namespace numfmt
