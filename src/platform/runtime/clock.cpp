#include "clock.h"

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
    t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return t;
}

void setNowForTests(const QDateTime &fixed)
{
    g_fixed = fixed;
}
} // namespace rt
