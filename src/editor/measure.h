#pragma once
// Numbers typed into the editor's dialogs. Every measurement box (frames, zoom, page setup,
// indents, table size) reads its text with the one parser here, so "1.5", " 1,5 pt" (where the
// comma is the decimal separator), "+2" and "3.5 in" mean the same in each of them.
#include <QString>

namespace editor {

struct TypedNumber {
    bool found = false; // the text starts (after blanks) with a number
    bool whole = false; // nothing but blanks follows the number
    double value = 0;   // 0 when no number was found
};

// The number at the start of the text: blanks, a sign, digits with "." or the system's decimal
// separator. What follows the number (a unit, an inch mark) is left for the caller to judge.
TypedNumber parseNumber(const QString &text);
// To the nearest whole number, a half to the even neighbour; clamped to the int range.
int nearestEven(double value);

} // namespace editor
