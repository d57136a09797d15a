#include "arrayformulas.h"

#include <algorithm>

namespace sheet {

ValueArray spreadOverRange(const ValueArrayPtr &values, const Value &single, int rows, int cols)
{
    ValueArray out(rows, cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            Value v = single;
            if (values && values->rows > 0 && values->cols > 0) {
                const int rr = values->rows == 1 ? 0 : r, cc = values->cols == 1 ? 0 : c;
                v = rr < values->rows && cc < values->cols ? values->at(rr, cc) : Value::fromError(ErrorCode::NA);
            }
            out.at(r, c) = v.type == Value::Empty ? Value::fromNumber(0) : v;
        }
    return out;
}

namespace {

bool cuts(const Range &region, const Range &array)
{
    return array.intersects(region) &&
           !(region.contains(array.row1, array.col1) && region.contains(array.row2, array.col2));
}

} // namespace

bool changeCutsArray(const std::vector<Range> &arrays, const StructuralChange &change)
{
    if (change.kind == StructuralChange::DeleteSheet)
        return false;
    const int bandFirst = change.bandFirst ? change.bandFirst : 1;
    const int deletedLast = change.inserts() ? 0 : change.first + change.count - 1;
    // What moves, and what goes.
    Range moved, deleted;
    if (change.movesRows()) {
        moved = Range{change.first, bandFirst, kMaxRows, change.bandFirst ? change.bandLast : kMaxCols};
        deleted = Range{change.first, moved.col1, deletedLast, moved.col2};
    } else {
        moved = Range{bandFirst, change.first, change.bandFirst ? change.bandLast : kMaxRows, kMaxCols};
        deleted = Range{moved.row1, change.first, moved.row2, deletedLast};
    }
    return std::any_of(arrays.begin(), arrays.end(),
                       [&](const Range &a) { return cuts(moved, a) || (!change.inserts() && cuts(deleted, a)); });
}

} // namespace sheet
