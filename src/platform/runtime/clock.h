#pragma once
#include <QDateTime>

namespace rt {
// The program's one clock. Tests set it to a fixed moment.
QDateTime now();
void setNowForTests(const QDateTime &fixed); // an invalid value returns to the system clock
} // namespace rt
