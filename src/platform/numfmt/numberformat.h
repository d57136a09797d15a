#pragma once

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>

// Display of cell values through spreadsheet number-format codes ("#,##0;[Red](#,##0)", "0.00%",
// "mm/dd/yyyy", …) and the date serial numbers those codes work on.
namespace numfmt {

struct FormattedValue {
    QString text;
    QColor color;
    bool hasColor = false;
};

// Formats a number with a format code. Any code text is accepted; parts that mean nothing are shown
// literally or ignored, never rejected. Rounds half away from zero on the value's 15 significant digits.
FormattedValue formatNumber(double value, const QString &code);
// Formats a text with the text section (the one holding @) of a code; without one the text is shown as is.
FormattedValue formatText(const QString &text, const QString &code);
// The "General" display: at most about 11 characters, no trailing zeros, scientific when too large/small.
QString formatGeneral(double value);
// True when the code's first number section shows a date or a time.
bool isDateFormat(const QString &code);

// Serial dates of the 1900 system: 1 is 1900-01-01 and, as spreadsheets have always counted, serial 60
// is the 29th of February 1900, a day that never was; from serial 61 (1900-03-01) on, days are true.
// The fraction of a serial is the time of day.
double dateToSerial(const QDate &date);
// serial 60 has no QDate: it gives 1900-02-28; serial 0 gives 1899-12-31. Use serialToYmd for the
// spreadsheet's own reading of those days.
QDate serialToDate(double serial);
double dateTimeToSerial(const QDateTime &dateTime);
QDateTime serialToDateTime(double serial);
// The year, month and day a spreadsheet shows for a serial (60 → 1900-02-29, 0 → 1900-01-00).
// False for serials outside 0 … 2958465 (9999-12-31).
bool serialToYmd(double serial, int *year, int *month, int *day);
// The serial of a calendar day, months and days outside their range rolling over as a spreadsheet's
// DATE function does (month 13 is January of the next year, day 0 the last day of the month before).
// Years 0–1899 count from 1900. NaN when the result lies before serial 0 or after 9999-12-31.
double ymdToSerial(int year, int month, int day);

// The 56 colours of a workbook's default palette, as 0xRRGGBB: what [Color1] … [Color56] name, and
// colour numbers 8 to 63 of Excel 97 workbooks.
inline constexpr unsigned kWorkbookPalette[56] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
    0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
    0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
    0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

// Excel 97 built-in number formats by their index (0 General, 1 "0", 2 "0.00", 3 "#,##0", …, 14
// "m/d/yyyy", …, 49 "@"). builtinFormatCode gives an empty text for an index without a built-in format;
// builtinFormatIndex gives -1 for a code that is not built in.
QString builtinFormatCode(int index);
int builtinFormatIndex(const QString &code);

} // namespace numfmt
