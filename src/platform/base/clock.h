#pragma once
#include <QDateTime>

namespace rt {
// The program's one clock, in whole seconds as the database keeps them. Tests set it to a fixed
// moment.
QDateTime now();
// The same clock with its milliseconds, for names that keep fractions of a second.
QDateTime nowWithMilliseconds();
// An invalid value returns to the system clock. Returns the moment set before.
QDateTime setNowForTests(const QDateTime &fixed);
} // namespace rt
