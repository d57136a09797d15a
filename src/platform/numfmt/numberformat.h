// Temporary stand-in for the number-format library; replaced by the real one when merged.
#pragma once

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>

namespace numfmt {
struct FormattedValue
{
    QString text;
    QColor color;
    bool hasColor = false;
};
FormattedValue formatNumber(double value, const QString &code);
FormattedValue formatText(const QString &text, const QString &code);
bool isDateFormat(const QString &code);
double dateToSerial(const QDate &date);
QDate serialToDate(double serial);
double dateTimeToSerial(const QDateTime &);
QDateTime serialToDateTime(double);
} // namespace numfmt
