// The evaluator: runs a formula's code against the book with the usual spreadsheet semantics
// (empty counts as 0, errors propagate, names and functions ignore case). Cells it reads that
// wait to be computed are computed first, through the recalculator.
#pragma once

#include "bookdata.h"
#include "cellref.h"
#include "value.h"

namespace sheet {

class Recalculator;

class Evaluator {
public:
    Evaluator(BookData &book, Recalculator &recalc) : m_book(book), m_recalc(recalc) {}

    // The value of the formula in the cell at (sheet index, r, c) as the cell holds it: a
    // reference gives the referenced cell's value, nothing gives 0.
    Value evaluate(int index, int r, int c);
    // The values of the array formula over range (sheet index), one per cell of range.
    ValueArray evaluateArray(int index, const Range &range);

private:
    BookData &m_book;
    Recalculator &m_recalc;
};

} // namespace sheet
