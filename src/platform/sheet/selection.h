// Selections as the control takes them: an area given by its corner rows and columns, and a
// selection text, which is a defined name or a list of ranges.
#pragma once

#include "bookdata.h"

#include <QString>
#include <vector>

namespace sheet {

// The area of a corner pair on a sheet of maxRow rows and maxCol columns: a row pair of -1 (or of
// 0 with columns given) means every row, and likewise for columns; -1, -1 means the whole sheet.
// The corners come out in order; they are not checked against the sheet bounds.
Range areaOfCorners(int r1, int c1, int r2, int c2, int maxRow, int maxCol);

struct SelectionTarget {
    int sheetIndex = 0;
    std::vector<Range> ranges;
    int activeRow = 1, activeCol = 1;
};
// What a selection text selects: a defined name its cells on its own sheet; a list such as
// "B2:D9", "B9:B1" or "Sheet2!A1:B2,D4" its ranges, the first corner written becoming the active
// cell. Raises ErrBadName for a name that is no range, ErrBadArgument for anything else.
SelectionTarget selectionFromText(const BookData &book, const QString &text);

} // namespace sheet
