/*
 * Converts row heights (twips) and column widths (256ths of a character) to base pixels, and keeps
 * a running table of edges for each axis built from a SheetData. Device coordinates are always
 * origin plus the scaled edge, minus the scaled edge of the first shown row or column. Scrolling
 * therefore changes only m_topRow and m_leftCol, and a new scale or origin never needs the tables
 * rebuilt. Points are turned back into cells by searching these edges, and into fractional object
 * positions by interpolating inside a cell.
 */
#include "sheetgeometry.h"

#include "platform/sheet/sheetdata.h"

#include <algorithm>
#include <cmath>

namespace sheet {

int SheetGeometry::baseRowHeight(int twips)
{
    // Adding 7 before dividing by 15 rounds to the nearest pixel: 255 twips give 262 / 15 = 17. A
    // positive height is never less than one pixel (1 twip gives 1), and zero or a negative height
    // gives 0.
    return twips <= 0 ? 0 : std::max(1, (twips + 7) / 15);
}

int SheetGeometry::baseColWidth(int width256)
{
    // Rounds to the nearest pixel: 2304 (nine characters) gives (16128 + 128) / 256 = 63.
    return width256 <= 0 ? 0 : std::max(1, (width256 * kCharWidth + 128) / 256);
}

int SheetGeometry::twipsOfBaseHeight(int pixels)
{
    // Negative pixels count as 0; 20 pixels give 300 twips, the exact inverse of baseRowHeight for
    // multiples of 15.
    return std::max(0, pixels) * 15;
}

int SheetGeometry::widthOfBaseWidth(int pixels)
{
    // Rounds back to the nearest 256th, so 63 pixels give (16128 + 3) / 7 = 2304 and round-trip
    // baseColWidth.
    return (std::max(0, pixels) * 256 + kCharWidth / 2) / kCharWidth;
}

SheetGeometry::SheetGeometry()
{
    // A default geometry takes the bounds and sizes of a blank SheetData.
    SheetData blank;
    reset(blank);
}

SheetGeometry::SheetGeometry(const SheetData &sd, qreal scale) : m_scale(scale)
{
    reset(sd);
}

void SheetGeometry::reset(const SheetData &sd)
{
    const auto fill = [](std::vector<int> &edges, int count, auto sizeOf) {
        // Holds count + 2 entries: index 0 stays 0, index i is the top of item i, and count + 1 is
        // the total. Three rows of 20 give {0, 0, 20, 40, 60}.
        edges.assign(size_t(count) + 2, 0);
        int at = 0;
        for (int i = 1; i <= count; ++i) {
            edges[size_t(i)] = at;
            at += sizeOf(i);
        }
        edges[size_t(count) + 1] = at;
    };
    // There is always at least one row and one column, so every edge index used below exists.
    const int rows = std::clamp(sd.maxRow, 1, kMaxRows);
    const int cols = std::clamp(sd.maxCol, 1, kMaxCols);
    // A hidden row adds nothing, so its top equals the next row's top and it takes no pixels.
    fill(m_rowEdge, rows, [&sd](int r) { return sd.hiddenRows.count(r) ? 0 : baseRowHeight(sd.rowHeight(r)); });
    fill(m_colEdge, cols, [&sd](int c) { return sd.hiddenCols.count(c) ? 0 : baseColWidth(sd.colWidth(c)); });
    // Re-clamped because the new bounds may be smaller than those the old top-left was kept
    // against.
    m_topRow = std::clamp(m_topRow, 1, rows);
    m_leftCol = std::clamp(m_leftCol, 1, cols);
}

void SheetGeometry::setScale(qreal scale)
{
    // A zero or negative scale falls back to 1.0, which also keeps positionAt from dividing by
    // zero.
    m_scale = scale > 0 ? scale : 1.0;
}

void SheetGeometry::setTopLeft(int row, int col)
{
    m_topRow = std::clamp(row, 1, maxRow());
    m_leftCol = std::clamp(col, 1, maxCol());
}

QRect SheetGeometry::cellRect(int r, int c) const
{
    // Right and bottom are one pixel before the next edge, because QRect corners are inclusive; a
    // hidden row or column gives a rectangle with no area.
    return QRect(QPoint(colLeft(c), rowTop(r)), QPoint(colLeft(c + 1) - 1, rowTop(r + 1) - 1));
}

QRect SheetGeometry::rangeRect(const Range &range) const
{
    // Clamped first because indexing the edge tables past maxRow() + 1 would read outside them.
    const int r1 = std::clamp(range.row1, 1, maxRow()), r2 = std::clamp(range.row2, 1, maxRow());
    const int c1 = std::clamp(range.col1, 1, maxCol()), c2 = std::clamp(range.col2, 1, maxCol());
    return QRect(QPoint(colLeft(c1), rowTop(r1)), QPoint(colLeft(c2 + 1) - 1, rowTop(r2 + 1) - 1));
}

int SheetGeometry::rowAt(int y) const
{
    // The search runs over 1 … maxRow() + 1, so a y below the last row's bottom finds maxRow() +
    // 1.
    return y < m_origin.y() ? 0 : lastAtOrBefore(maxRow() + 1, y, [this](int r) { return rowTop(r); });
}

int SheetGeometry::colAt(int x) const
{
    return x < m_origin.x() ? 0 : lastAtOrBefore(maxCol() + 1, x, [this](int c) { return colLeft(c); });
}

// The last of 1 … last whose edge is at or before at: hidden rows and columns share their edge
// with the next shown one and so are passed over.
template <typename EdgeOf> int SheetGeometry::lastAtOrBefore(int last, int at, EdgeOf edgeOf)
{
    // mid rounds up so that lo = mid always moves. With tops 0, 20, 40 for rows 1–3 and 60 at
    // index 4, at = 25 ends with lo = 2.
    int lo = 1, hi = last;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (edgeOf(mid) <= at)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

Range SheetGeometry::rangeIn(const QRect &rect) const
{
    Range out;
    out.row1 = std::max(1, rowAt(rect.top()));
    out.col1 = std::max(1, colAt(rect.left()));
    out.row2 = std::min(maxRow(), rowAt(rect.bottom()));
    out.col2 = std::min(maxCol(), colAt(rect.right()));
    // An empty rect, or one wholly above or left of the origin, gives row2 = row1 - 1, the empty
    // Range callers test for.
    if (rect.bottom() < m_origin.y() || rect.right() < m_origin.x() || rect.isEmpty())
        out.row2 = out.row1 - 1;
    return out;
}

QPointF SheetGeometry::pointOfPosition(double colPos, double rowPos) const
{
    const auto base = [](const std::vector<int> &edges, double pos) {
        // last is the total's index, maxRow() + 1 (maxCol() + 1); a position there means the far
        // edge of the sheet.
        const int last = int(edges.size()) - 1;
        // Clamped as a double first: a position from a damaged file may not fit an int.
        const int i = int(std::clamp(std::floor(std::isfinite(pos) ? pos : 1.0), 1.0, double(last)));
        // 2.25 gives i = 2 and frac 0.25, which is a quarter of the way into the second item. At
        // the last index there is no following edge, so the fraction is dropped.
        const double frac = i == last ? 0.0 : std::clamp(pos - i, 0.0, 1.0);
        return edges[size_t(i)] + frac * (i == last ? 0 : edges[size_t(i + 1)] - edges[size_t(i)]);
    };
    // The unrounded base * scale keeps fractions; only the first shown edge is rounded, as rowTop
    // and colLeft round it.
    return QPointF(m_origin.x() + base(m_colEdge, colPos) * m_scale - scaled(m_colEdge[size_t(m_leftCol)]),
                   m_origin.y() + base(m_rowEdge, rowPos) * m_scale - scaled(m_rowEdge[size_t(m_topRow)]));
}

double SheetGeometry::fractionAt(const std::vector<int> &edges, double base) const
{
    const int last = int(edges.size()) - 1;
    // Anything at or before the sheet's start is 1.0; anything past the total is last, the far
    // edge.
    if (base <= 0)
        return 1.0;
    if (base >= edges[size_t(last)])
        return last;
    // With edges {0, 0, 20, 40}, base 30 finds i = 2 of width 20 and gives 2 + 10 / 20 = 2.5.
    const int i = indexAt(edges, int(std::floor(base)));
    const int width = edges[size_t(i + 1)] - edges[size_t(i)];
    return i + (width > 0 ? std::clamp((base - edges[size_t(i)]) / width, 0.0, 1.0) : 0.0);
}

void SheetGeometry::positionAt(const QPointF &point, double *colPos, double *rowPos) const
{
    // The inverse of pointOfPosition: device pixels to unscaled base pixels from the sheet's
    // top-left.
    const double bx = (point.x() - m_origin.x() + scaled(m_colEdge[size_t(m_leftCol)])) / m_scale;
    const double by = (point.y() - m_origin.y() + scaled(m_rowEdge[size_t(m_topRow)])) / m_scale;
    if (colPos)
        *colPos = fractionAt(m_colEdge, bx);
    if (rowPos)
        *rowPos = fractionAt(m_rowEdge, by);
}

int SheetGeometry::indexAt(const std::vector<int> &edges, int base)
{
    // The last index whose edge is at or before base, among 1 … size - 2.
    auto it = std::upper_bound(edges.begin() + 1, edges.end() - 1, base);
    // upper_bound gives the first edge past base; the index before it is the last at or before
    // base. max(1, …) keeps a base before the first edge on index 1.
    return std::max(1, int(it - edges.begin()) - 1);
}

} // namespace sheet
