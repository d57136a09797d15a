// Cell text both ways: what a cell shows for its value and format, and what typing into a cell
// (or writing its formula text) puts there.
#pragma once

#include "cellformat.h"
#include "definednames.h"
#include "formula.h"
#include "value.h"

#include <QString>

namespace sheet {

// The text of a value. full applies the number format entirely, as the grid shows it; otherwise
// a percentage keeps its plain value (0.4 for 40%) and General gives fifteen significant digits
// ("1234567890123", not "1.23457E+12"), so that readers of the text get back the number the cell
// holds. A colour the format gives comes back as 0x00BBGGRR.
QString displayText(const Value &v, const CellFormat &fmt, bool full, quint32 *color = nullptr,
                    bool *hasColor = nullptr);
// What the entry line shows for a constant: percentages and dates as a user would type them.
QString constantEntryText(const Value &v, const QString &numberFormat);
// A number's fifteen digits written out in full where that stays readable: 0.000001234 rather
// than 1.234E-6, as an entry line or a CSV file shows a number; scientific below 1E-12 and from
// 1E+15.
QString numberToFullText(double v);
// A constant as a cell's formula reads it; a text that starts with "=" or "'" gets a leading "'".
QString constantFormulaText(const Value &v);

// What an entry puts into a cell.
struct CellInput {
    Value value;
    FormulaPtr formula;
    QString impliedFormat; // the number format the typing implies ("40%"), for cells still General
};
// Typed text: "=" starts a formula, "'" a text; error literals, numbers as displayed, truth
// values and text.
CellInput inputFromEntry(const QString &entry, const SheetNames &names);
// Formula text, with or without its "=". A value as a cell shows it ("1,250", "(1,234)",
// "12/31/2026", "#N/A") is taken as that value, so that writing a cell's text back as its formula
// keeps the value instead of failing or turning a date into a division. A text that is no formula
// ("         1. Sales", "=== Totals"), or without "=" names a name that does not exist ("Total"),
// is taken as text; "'" in front makes any text a text. Raises ErrBadFormula only for
// a broken call of a known function ("SUM(").
// sheetId: the sheet the formula goes on, whose own names it sees.
CellInput inputFromFormulaText(const QString &text, const SheetNames &names, const DefinedNames &definedNames,
                               int sheetId);
// Raises ErrBadArgument when the value is a text longer than a cell holds (kMaxTextLength), so
// that an entry is refused rather than cut where the book is written.
void refuseOverlongText(const Value &v);
// Raises ErrBadFormula with the parser's reason when text is no formula.
FormulaPtr parseFormulaOrRaise(const QString &text, const SheetNames &names);

} // namespace sheet
