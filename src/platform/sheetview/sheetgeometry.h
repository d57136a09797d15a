// Where the cells of a sheet lie on a device: the edges of its rows and columns at a scale, with
// hidden rows and columns taking no room, the first row and column shown at an origin (the corner
// below and right of the headings), and the way back from a point to its cell. The grid, printing
// and pictures of a sheet all place cells through it, so that they agree.
#pragma once

#include "platform/sheet/cellref.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <vector>

namespace sheet {

struct SheetData;

class SheetGeometry {
public:
    // Sizes are kept in base pixels: pixels at 100 % on a 96-dpi screen. A row height of 15 twips
    // is one base pixel; a column width of 256 (one character of the standard font) is seven.
    static constexpr int kCharWidth = 7;
    static int baseRowHeight(int twips);
    static int baseColWidth(int width256);
    static int twipsOfBaseHeight(int pixels);
    static int widthOfBaseWidth(int pixels);

    SheetGeometry();
    explicit SheetGeometry(const SheetData &sd, qreal scale = 1.0);

    // Takes the sizes, hidden rows and columns and bounds of sd again.
    void reset(const SheetData &sd);
    int maxRow() const { return int(m_rowEdge.size()) - 2; }
    int maxCol() const { return int(m_colEdge.size()) - 2; }

    // Device pixels per base pixel: the view scale times the device's dots per 96.
    qreal scale() const { return m_scale; }
    void setScale(qreal scale);
    // The device point where the top-left corner of the first shown cell lies.
    QPoint origin() const { return m_origin; }
    void setOrigin(const QPoint &origin) { m_origin = origin; }
    int topRow() const { return m_topRow; }
    int leftCol() const { return m_leftCol; }
    void setTopLeft(int row, int col);

    // Edges in device pixels: the top of row r, the left of column c. r may be maxRow() + 1 (the
    // bottom of the last row), likewise c.
    int rowTop(int r) const
    {
        return m_origin.y() + scaled(m_rowEdge[size_t(r)]) - scaled(m_rowEdge[size_t(m_topRow)]);
    }
    int colLeft(int c) const
    {
        return m_origin.x() + scaled(m_colEdge[size_t(c)]) - scaled(m_colEdge[size_t(m_leftCol)]);
    }
    int rowHeight(int r) const { return rowTop(r + 1) - rowTop(r); }
    int colWidth(int c) const { return colLeft(c + 1) - colLeft(c); }
    bool rowShown(int r) const { return m_rowEdge[size_t(r + 1)] > m_rowEdge[size_t(r)]; }
    bool colShown(int c) const { return m_colEdge[size_t(c + 1)] > m_colEdge[size_t(c)]; }
    // A cell's rectangle; its right and bottom pixel lines carry the gridlines.
    QRect cellRect(int r, int c) const;
    QRect rangeRect(const Range &range) const;

    // The row (column) whose pixels hold y (x); 0 above (left of) the origin, maxRow() + 1
    // (maxCol() + 1) past the last. Hidden rows and columns are never found.
    int rowAt(int y) const;
    int colAt(int x) const;
    // The cells that touch rect, at most to the sheet's bounds; an empty Range (row1 > row2) when
    // rect lies wholly above or left of the origin.
    Range rangeIn(const QRect &rect) const;

    // Sheet positions as drawing objects keep them: column and row numbers with fractions, 1.5
    // being the middle of the first column.
    QPointF pointOfPosition(double colPos, double rowPos) const;
    void positionAt(const QPointF &point, double *colPos, double *rowPos) const;

    // Unscaled sizes for pagination, in base pixels.
    int baseRowSpan(int r1, int r2) const { return m_rowEdge[size_t(r2 + 1)] - m_rowEdge[size_t(r1)]; }
    int baseColSpan(int c1, int c2) const { return m_colEdge[size_t(c2 + 1)] - m_colEdge[size_t(c1)]; }

private:
    // m_rowEdge[r] is the top of row r in base pixels from the sheet's top (index 0 unused, same as 1).
    std::vector<int> m_rowEdge, m_colEdge;
    qreal m_scale = 1.0;
    QPoint m_origin;
    int m_topRow = 1, m_leftCol = 1;

    int scaled(int base) const { return int(base * m_scale + 0.5); }
    static int indexAt(const std::vector<int> &edges, int base);
    template <typename EdgeOf> static int lastAtOrBefore(int last, int at, EdgeOf edgeOf);
    double fractionAt(const std::vector<int> &edges, double base) const;
};

} // namespace sheet
