// One sheet of the workbook model: its cells, and what is kept per row, column and page.
#pragma once

#include "cellref.h"
#include "drawingobject.h"
#include "formula.h"
#include "value.h"

#include <QString>
#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace sheet {

// Where a formula cell stands in recalculation.
enum class CellState : quint8 {
    Current = 0,   // its value is up to date
    Pending = 1,   // its value is to be computed
    Computing = 2, // it is being computed: meeting it again closes a circle
};

// A sheet's page setup, in the order the page-setup record declares its settings.
struct PageSetup {
    bool landscape = false;
    bool fitToPage = false;
    int scale = 100; // percent
    int fitPagesWide = 1;
    int fitPagesTall = 1;
    double marginLeft = 0.75, marginRight = 0.75, marginTop = 1.0, marginBottom = 1.0; // inches
    bool centerHorizontally = false;
    bool centerVertically = false;
    bool printRowColHeadings = false;
    bool operator==(const PageSetup &) const = default;
};

// A cell's comment, kept beside the cells so that cells stay small.
struct CellNote {
    QString text;
    QString author;
    bool shown = false; // shown always rather than when pointed at
    bool operator==(const CellNote &) const = default;
};

// How the sheet's window is divided: frozen rows and columns, or a split at a position.
struct SheetPanes {
    bool frozen = false;
    // Frozen: the columns (x) and rows (y) kept in view; split: the position in twips.
    int x = 0, y = 0;
    int topRow = 1, leftCol = 1; // the first row and column of the lower and right panes
    int activePane = 3;          // 0 lower right, 1 upper right, 2 lower left, 3 upper left
    bool isSplit() const { return x > 0 || y > 0; }
    bool operator==(const SheetPanes &) const = default;
};

struct Cell {
    Value value; // the constant, or the formula's last result
    CellFormula formula;
    qint32 format = -1;                   // -1: the row's, column's or sheet's format
    CellState state = CellState::Current; // of formula cells
    bool circular = false;
    bool isBlank() const { return !formula && value.type == Value::Empty; }
    // A constant, or a formula that waits to be computed.
    void assign(const Value &v, const CellFormula &f)
    {
        value = v;
        formula = f;
        state = f ? CellState::Pending : CellState::Current;
        circular = false;
    }
};

struct SheetData {
    int id = 0;
    QString name;
    std::vector<std::vector<Cell>> rows; // rows[r-1][c-1]
    int maxRow = kMaxRows, maxCol = kMaxCols;
    qint32 defaultFormat = 0;
    std::map<int, qint32> rowFormats, colFormats;
    std::map<int, int> rowHeights, colWidths; // twips; 1/256 character
    std::set<int> hiddenRows, hiddenCols;
    std::set<int> rowBreaks, colBreaks;
    std::vector<Range> merges;
    QString printHeader, printFooter, printArea;
    PageSetup pageSetup;
    bool printGridLines = false;
    bool selected = false;
    int activeRow = 1, activeCol = 1;
    std::vector<Range> selection{Range{1, 1, 1, 1}};
    int topRow = 1, leftCol = 1;
    std::vector<DrawingObject> objects;            // in z-order, back to front
    std::map<std::pair<int, int>, CellNote> notes; // by row and column
    SheetPanes panes;
    bool protectionOn = false; // locked cells refuse changes while it is on
    // The key a file protected the sheet with, kept as read so a saved copy stays locked by the
    // same password; 0 when there is none. It goes when protection is turned off.
    quint16 passwordHash = 0;

    // Array formulas: one formula entered over a range (Ctrl+Shift+Enter). Every cell of the
    // range holds that same formula, unshifted, so that dependencies and recalculation see
    // ordinary formula cells; the formula runs once for the whole range, element by element,
    // and each cell shows its element of the result (a single row, column or value repeats
    // across the range, cells past a larger result show #N/A). A one-cell range is a formula
    // computed in array mode ({=SUM(A1:A3*B1:B3)}).
    // Readers and writers of files: setArrayFormula(range, formula) on load; on save, walk
    // `arrays` and take the formula from the first cell of each range.
    std::vector<Range> arrays; // no two overlap
    // The range of the array formula holding (r, c); null when the cell holds none.
    const Range *arrayRangeAt(int r, int c) const;
    // The formula of the array at (r, c); null when the cell holds none.
    FormulaPtr arrayFormulaAt(int r, int c) const;
    // Gives every cell of range the formula f, pending computation, and records the range as one
    // array. Arrays that overlap range are dropped first, their cells emptied.
    void setArrayFormula(const Range &range, const FormulaPtr &f);
    // Forgets the arrays lying wholly inside area, leaving their cells as they are.
    void forgetArraysIn(const Range &area);
    // Whether area takes part of an array without all of it.
    bool cutsArray(const Range &area) const;

    const CellNote *note(int r, int c) const
    {
        const auto it = notes.find({r, c});
        return it == notes.end() ? nullptr : &it->second;
    }

    const Cell *cell(int r, int c) const
    {
        if (r < 1 || r > int(rows.size()))
            return nullptr;
        const auto &row = rows[size_t(r - 1)];
        if (c < 1 || c > int(row.size()))
            return nullptr;
        return &row[size_t(c - 1)];
    }
    Cell *cell(int r, int c) { return const_cast<Cell *>(static_cast<const SheetData *>(this)->cell(r, c)); }
    Cell &ensure(int r, int c);
    int lastRow() const;
    int lastCol() const;

    // Calls fn(row, col, cell) for every stored cell of area, row by row; cells never written
    // are not stored.
    template <typename Fn> void forEachStoredCell(const Range &area, Fn &&fn)
    {
        const int rLast = std::min(area.row2, int(rows.size()));
        for (int r = area.row1; r <= rLast; ++r) {
            auto &row = rows[size_t(r - 1)];
            const int cLast = std::min(area.col2, int(row.size()));
            for (int c = area.col1; c <= cLast; ++c)
                fn(r, c, row[size_t(c - 1)]);
        }
    }
    template <typename Fn> void forEachStoredCell(const Range &area, Fn &&fn) const
    {
        const_cast<SheetData *>(this)->forEachStoredCell(area,
                                                         [&fn](int r, int c, const Cell &cell) { fn(r, c, cell); });
    }

    bool isMerged(int r, int c) const;
    bool hasMergeIn(const Range &area) const;
    void unmerge(const Range &area); // drops every merged range that touches area
    // Empties the cells of area of their values, their formats or both. With the formats go those
    // of the whole rows, whole columns or sheet that area spans, and merged ranges touching it.
    void clear(const Range &area, bool values, bool formats);
    void clearNotes(const Range &area); // takes away the comments of area's cells

    // Rows and columns; ranges run from first to last in either order.
    static constexpr int kStandardRowHeight = 255; // twips
    static constexpr int kStandardColWidth = 2304; // 1/256 character: nine characters
    int rowHeight(int r) const;
    int colWidth(int c) const;
    // standard drops the size the rows (columns) were given.
    void setRowHeights(int first, int last, int twips, bool standard);
    void setColWidths(int first, int last, int width, bool standard);
    void setRowsHidden(int first, int last, bool hidden);
    void setColsHidden(int first, int last, bool hidden);
    static int nextBreak(const std::set<int> &breaks, int from); // the first after from; 0 when none

    // Drawing objects, by id.
    const DrawingObject *object(int id) const;
    DrawingObject *object(int id) { return const_cast<DrawingObject *>(std::as_const(*this).object(id)); }
    const DrawingObject *objectNamed(const QString &name) const; // ignoring case
    int objectAfter(int id) const;                               // in z-order; 0 after the last
    // Moves the objects with the given ids in front of (behind) the others, keeping their order.
    template <typename Ids> void bringToFront(const Ids &ids)
    {
        std::stable_partition(objects.begin(), objects.end(),
                              [&ids](const DrawingObject &o) { return !ids.contains(o.id); });
    }
    template <typename Ids> void sendToBack(const Ids &ids)
    {
        std::stable_partition(objects.begin(), objects.end(),
                              [&ids](const DrawingObject &o) { return ids.contains(o.id); });
    }
};

} // namespace sheet
