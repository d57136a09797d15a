/*
 * The program's time comes from here: the fixed moment once tests set one, the system clock
 * otherwise.
 */
#include "clock.h"

#include <utility>

namespace rt {
namespace {
QDateTime g_fixed;
}

QDateTime now()
{
    if (g_fixed.isValid())
        return g_fixed;
    // Whole seconds, as the database keeps them.
    QDateTime t = QDateTime::currentDateTime();
    // Rebuilding the time from hour, minute and second drops the milliseconds: 10:15:30.742
    // becomes 10:15:30.
    t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return t;
}

QDateTime nowWithMilliseconds()
{
    return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime();
}

QDateTime setNowForTests(const QDateTime &fixed)
{
    return std::exchange(g_fixed, fixed);
}
} // namespace rt
