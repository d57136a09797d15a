/*
 * Stores and queries one sheet. Cells live in a jagged 1-based grid that grows on demand, beside a
 * list of array-formula ranges whose cells hold the formula. Merged ranges, per-row and per-column
 * sizes, flags and formats in ordered maps, notes keyed by row and column, and drawing objects in
 * z-order sit alongside. Clearing and array changes keep the grid and the array list in step, and
 * a size absent from its map falls back to the standard one.
 */
#include "sheetdata.h"

namespace sheet {

// Grows the outer vector to r rows and that row to c cells, so each row is only as long as its
// furthest written cell; r and c must be at least 1. Growing a row may reallocate it, leaving
// earlier pointers into that row dangling.
Cell &SheetData::ensure(int r, int c)
{
    if (int(rows.size()) < r)
        rows.resize(size_t(r));
    auto &row = rows[size_t(r - 1)];
    if (int(row.size()) < c)
        row.resize(size_t(c));
    return row[size_t(c - 1)];
}

int SheetData::lastRow() const
{
    // Stored rows can end in blank cells, so the search runs from the bottom for a non-blank cell;
    // an empty sheet gives 0.
    for (int r = int(rows.size()); r >= 1; --r)
        for (const Cell &c : rows[size_t(r - 1)])
            if (!c.isBlank())
                return r;
    return 0;
}

int SheetData::lastCol() const
{
    int last = 0;
    for (const auto &row : rows)
        for (int c = int(row.size()); c > last; --c)
            if (!row[size_t(c - 1)].isBlank()) {
                last = c;
                break;
            }
    return last;
}

bool SheetData::isMerged(int r, int c) const
{
    return std::any_of(merges.begin(), merges.end(), [r, c](const Range &m) { return m.contains(r, c); });
}

bool SheetData::hasMergeIn(const Range &area) const
{
    return std::any_of(merges.begin(), merges.end(), [&area](const Range &m) { return m.intersects(area); });
}

void SheetData::unmerge(const Range &area)
{
    std::erase_if(merges, [&area](const Range &m) { return m.intersects(area); });
}

const Range *SheetData::arrayRangeAt(int r, int c) const
{
    for (const Range &a : arrays)
        if (a.contains(r, c))
            return &a;
    return nullptr;
}

FormulaPtr SheetData::arrayFormulaAt(int r, int c) const
{
    const Range *a = arrayRangeAt(r, c);
    // The formula is read from the range's top-left cell; the result is null when that cell is not
    // stored or holds no formula.
    const Cell *first = a ? cell(a->row1, a->col1) : nullptr;
    return first && first->formula ? first->formula.get() : nullptr;
}

void SheetData::setArrayFormula(const Range &range, const FormulaPtr &f)
{
    for (auto it = arrays.begin(); it != arrays.end();) {
        if (it->intersects(range)) {
            // The range is copied before erase destroys it, so its cells can be emptied
            // afterwards.
            const Range old = *it;
            it = arrays.erase(it);
            forEachStoredCell(old, [](int, int, Cell &cell) { cell.assign(Value(), nullptr); });
        } else {
            ++it;
        }
    }
    for (int r = range.row1; r <= range.row2; ++r)
        for (int c = range.col1; c <= range.col2; ++c)
            ensure(r, c).assign(Value(), CellFormula(f));
    arrays.push_back(range);
}

void SheetData::forgetArraysIn(const Range &area)
{
    // Arrays only partly inside area stay listed.
    std::erase_if(arrays,
                  [&area](const Range &a) { return area.contains(a.row1, a.col1) && area.contains(a.row2, a.col2); });
}

bool SheetData::cutsArray(const Range &area) const
{
    return std::any_of(arrays.begin(), arrays.end(), [&area](const Range &a) {
        return a.intersects(area) && !(area.contains(a.row1, a.col1) && area.contains(a.row2, a.col2));
    });
}

void SheetData::clear(const Range &a, bool values, bool formats)
{
    forEachStoredCell(a, [&](int, int, Cell &cell) {
        if (values)
            cell.assign(Value(), nullptr);
        if (formats)
            cell.format = -1;
    });
    if (values)
        forgetArraysIn(a);
    if (!formats)
        return;
    // Only an area spanning every column drops the rows' own formats, and only one spanning every
    // row drops the columns'; spanning both also resets the sheet default to 0.
    const bool allCols = a.col1 == 1 && a.col2 >= maxCol;
    const bool allRows = a.row1 == 1 && a.row2 >= maxRow;
    if (allCols)
        for (int r = a.row1; r <= a.row2 && !rowFormats.empty(); ++r)
            rowFormats.erase(r);
    if (allRows)
        for (int c = a.col1; c <= a.col2; ++c)
            colFormats.erase(c);
    if (allRows && allCols)
        defaultFormat = 0;
    unmerge(a);
}

void SheetData::clearNotes(const Range &a)
{
    // Notes are ordered by row then column, so the walk starts at row1's first note and stops past
    // row2; each note's column is checked on the way.
    for (auto it = notes.lower_bound({a.row1, 0}); it != notes.end() && it->first.first <= a.row2;)
        it = a.contains(it->first.first, it->first.second) ? notes.erase(it) : std::next(it);
}

namespace {

int sizeOr(const std::map<int, int> &sizes, int k, int standard)
{
    auto it = sizes.find(k);
    return it != sizes.end() ? it->second : standard;
}

void setSizes(std::map<int, int> &sizes, int first, int last, int size, bool standard)
{
    // standard erases the entry so sizeOr falls back to the standard size, and size is then
    // ignored.
    for (int k = std::min(first, last); k <= std::max(first, last); ++k) {
        if (standard)
            sizes.erase(k);
        else
            sizes[k] = size;
    }
}

void setFlags(std::set<int> &flags, int first, int last, bool on)
{
    for (int k = std::min(first, last); k <= std::max(first, last); ++k) {
        if (on)
            flags.insert(k);
        else
            flags.erase(k);
    }
}

} // namespace

int SheetData::rowHeight(int r) const
{
    return sizeOr(rowHeights, r, kStandardRowHeight);
}

int SheetData::colWidth(int c) const
{
    return sizeOr(colWidths, c, kStandardColWidth);
}

void SheetData::setRowHeights(int first, int last, int twips, bool standard)
{
    setSizes(rowHeights, first, last, twips, standard);
}

void SheetData::setColWidths(int first, int last, int width, bool standard)
{
    setSizes(colWidths, first, last, width, standard);
}

void SheetData::setRowsHidden(int first, int last, bool hidden)
{
    setFlags(hiddenRows, first, last, hidden);
}

void SheetData::setColsHidden(int first, int last, bool hidden)
{
    setFlags(hiddenCols, first, last, hidden);
}

int SheetData::nextBreak(const std::set<int> &breaks, int from)
{
    // Strictly after from: with breaks {10, 20} and from 10 the result is 20.
    auto it = breaks.upper_bound(from);
    return it == breaks.end() ? 0 : *it;
}

const DrawingObject *SheetData::object(int id) const
{
    for (const DrawingObject &o : objects)
        if (o.id == id)
            return &o;
    return nullptr;
}

const DrawingObject *SheetData::objectNamed(const QString &name) const
{
    // When names repeat, the first in z-order, the backmost, wins.
    for (const DrawingObject &o : objects)
        if (o.name.compare(name, Qt::CaseInsensitive) == 0)
            return &o;
    return nullptr;
}

int SheetData::objectAfter(int id) const
{
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i].id == id)
            return i + 1 < objects.size() ? objects[i + 1].id : 0;
    return 0;
}

} // namespace sheet
