#pragma once

#include <QString>

// Turns what a user typed into a cell, or what a cell displayed, back into a value.
namespace numfmt {

struct ParsedEntry {
    enum Kind { Number, Boolean, Text } kind = Text;
    double number = 0;
    bool boolean = false;
    QString text;
    // The format code the typed form suggests ("0%", "$#,##0.00", "#,##0", "m/d/yyyy"), empty when none.
    QString impliedFormat;
};

// "1,250", "(1,234)", "40%", "$1,250.00", "-$5", "1.5E3", "1 1/2", "12/31/2026", "12/31/26", "31-Dec-26",
// "2026-12-31", "Dec 31, 2026", "10:30 AM", "TRUE"/"false" become values; anything else stays text exactly as typed (leading blanks kept).
ParsedEntry parseEntry(const QString &typed);

} // namespace numfmt
