#pragma once
#include <QDateTime>

namespace rt {
// The program's one clock. Tests set it to a fixed moment.
QDateTime now();
// An invalid value returns to the system clock. Returns the moment set before.
QDateTime setNowForTests(const QDateTime &fixed);
} // namespace rt
