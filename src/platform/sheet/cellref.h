// A1-style cell and range addresses.
#pragma once

#include <QString>

namespace sheet {

constexpr int kMaxRows = 16384;
constexpr int kMaxCols = 256;
constexpr int kMaxSheets = 256;
constexpr int kMaxSheetNameLength = 31;

QString columnName(int col); // 1 -> "A", 27 -> "AA"
QString cellName(int row, int col, bool rowAbs = false, bool colAbs = false);

struct CellAddress {
    int row = 0;
    int col = 0;
    bool rowAbs = false;
    bool colAbs = false;
};
// Parses "B7", "$B$7", "b7"; false when the text is no address inside the sheet bounds.
bool parseCellAddress(const QString &text, CellAddress *out);

struct Range {
    int row1 = 0, col1 = 0, row2 = 0, col2 = 0;
    bool contains(int r, int c) const { return r >= row1 && r <= row2 && c >= col1 && c <= col2; }
    bool intersects(const Range &o) const
    {
        return row1 <= o.row2 && o.row1 <= row2 && col1 <= o.col2 && o.col1 <= col2;
    }
    int rows() const { return row2 - row1 + 1; }
    int cols() const { return col2 - col1 + 1; }
    bool operator==(const Range &o) const = default;
};
QString rangeName(const Range &r); // "B2:D9", or "B2" for one cell
// Parses "B2:D9", "D9:B2" or "B2" into a range with its corners in order; *first gets the corner
// written first. trimCorners lets blanks stand around each corner.
bool parseRange(const QString &text, Range *out, CellAddress *first = nullptr, bool trimCorners = false);

} // namespace sheet
