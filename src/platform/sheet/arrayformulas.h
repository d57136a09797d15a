// Array formulas entered over a range: how one result spreads over the range's cells.
#pragma once

#include "formula.h"
#include "value.h"

#include <vector>

namespace sheet {

// The values the cells of a rows x cols range show for an array formula's result: values when
// the result is an array, otherwise single. A result of one row (column) repeats down (across)
// the range, one value fills it; cells past the result's size show #N/A. An empty element
// shows 0, as an empty cell referred to does.
ValueArray spreadOverRange(const ValueArrayPtr &values, const Value &single, int rows, int cols);

// Whether inserting or deleting cells would move or delete part of an array and not the rest.
bool changeCutsArray(const std::vector<Range> &arrays, const StructuralChange &change);

} // namespace sheet
