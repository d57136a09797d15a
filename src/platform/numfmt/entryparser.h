// Temporary stand-in for the entry parser; replaced by the real one when merged.
#pragma once

#include <QString>

namespace numfmt {
struct ParsedEntry
{
    enum Kind { Number, Boolean, Text } kind = Text;
    double number = 0;
    bool boolean = false;
    QString text;
    QString impliedFormat;
};
ParsedEntry parseEntry(const QString &typed);
} // namespace numfmt
