/*
 * Reads the number a dialog's text starts with, and rounds a double to int, half to even.
 */
#include "measure.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace editor {

TypedNumber parseNumber(const QString &text)
{
    TypedNumber r;
    const QChar decimal =
        QLocale::system().decimalPoint().isEmpty() ? QLatin1Char('.') : QLocale::system().decimalPoint().at(0);
    int i = 0;
    const int n = int(text.size());
    while (i < n && text.at(i).isSpace())
        ++i;
    QString digits;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        digits += text.at(i++);
    bool any = false, point = false;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits += c;
            any = true;
        } else if (!point && (c == QLatin1Char('.') || c == decimal)) {
            digits += QLatin1Char('.');
            point = true;
        } else {
            break;
        }
    }
    if (!any)
        return r;
    r.found = true;
    r.value = digits.toDouble();
    while (i < n && text.at(i).isSpace())
        ++i;
    r.whole = i == n;
    return r;
}

int nearestEven(double value)
{
    // In the default rounding mode, 2.5 gives 2 and 3.5 gives 4. A NaN fails the first test and
    // gives the int minimum.
    const double r = std::nearbyint(value);
    if (!(r > std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (!(r < std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(r);
}

} // namespace editor
