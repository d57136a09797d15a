/*
 * Keeps a table of cell formats that cells refer to by index, and resolves and edits formats over
 * areas of a sheet. intern and append grow m_list and m_index together, and m_index maps each
 * format to the first index that holds it. effectiveIndex looks for a cell's own format, then its
 * row's, its column's, then the sheet default. apply, assign and setBorders build changed formats,
 * intern them and write the new indices back into cells, row formats, column formats or the sheet
 * default.
 */
#include "cellformats.h"

namespace sheet {

int CellFormats::intern(const CellFormat &f)
{
    auto it = m_index.constFind(f);
    if (it != m_index.constEnd())
        return it.value();
    return append(f);
}

int CellFormats::append(const CellFormat &f)
{
    m_list.push_back(f);
    const int n = int(m_list.size()) - 1;
    // Only the first copy of a format is indexed, so intern keeps returning the earliest index
    // even after append has added duplicates.
    if (!m_index.contains(f))
        m_index.insert(f, n);
    return n;
}

void CellFormats::clear()
{
    m_list.clear();
    m_index.clear();
}

qint32 CellFormats::effectiveIndex(const SheetData &sd, int r, int c)
{
    // A negative format means the cell has none of its own; a missing cell falls through the same
    // way.
    if (const Cell *cell = sd.cell(r, c); cell && cell->format >= 0)
        return cell->format;
    return inheritedIndex(sd, r, c);
}

qint32 CellFormats::inheritedIndex(const SheetData &sd, int r, int c)
{
    // A row format wins over a column format: a cell in row 3 with formats on both row 3 and
    // column B takes row 3's.
    if (auto it = sd.rowFormats.find(r); it != sd.rowFormats.end())
        return it->second;
    if (auto it = sd.colFormats.find(c); it != sd.colFormats.end())
        return it->second;
    return sd.defaultFormat;
}

bool CellFormats::anyLocked(const SheetData &sd, const Range &area) const
{
    // Up to a million cells are checked one by one, so 1000 rows by 1000 columns still takes this
    // path; the product is taken in 64 bits so that it cannot overflow.
    if (qint64(area.rows()) * area.cols() <= 1000000) {
        for (int r = area.row1; r <= area.row2; ++r)
            for (int c = area.col1; c <= area.col2; ++c)
                if (effective(sd, r, c).protectionLocked)
                    return true;
        return false;
    }
    // Too many cells to visit one by one: look at every format that can reach the area instead.
    if (at(sd.defaultFormat).protectionLocked)
        return true;
    for (const auto &[r, f] : sd.rowFormats)
        if (r >= area.row1 && r <= area.row2 && at(f).protectionLocked)
            return true;
    for (const auto &[c, f] : sd.colFormats)
        if (c >= area.col1 && c <= area.col2 && at(f).protectionLocked)
            return true;
    // Stored cells with their own format are checked last; cells without one take a row, column or
    // default format, and those were checked above.
    bool locked = false;
    sd.forEachStoredCell(area, [&](int, int, const Cell &cell) {
        if (cell.format >= 0 && at(cell.format).protectionLocked)
            locked = true;
    });
    return locked;
}

void CellFormats::apply(SheetData &sd, const Range &a, const std::function<void(CellFormat &)> &fn)
{
    // Each format the area holds changes once; the cells that share it share the result.
    QHash<int, int> done;
    // Maps each old index to its new one through done, so a format shared by many cells is changed
    // and interned only once. Merging is cleared because merges are kept as ranges in sd.merges.
    auto change = [&](int index) {
        auto it = done.constFind(index);
        if (it != done.constEnd())
            return it.value();
        CellFormat f = at(index);
        fn(f);
        f.mergeCells = false;
        const int n = intern(f);
        done.insert(index, n);
        return n;
    };
    // allCols means the area spans every column, so its rows are whole rows; allRows likewise
    // means whole columns.
    const bool allCols = a.col1 == 1 && a.col2 >= sd.maxCol;
    const bool allRows = a.row1 == 1 && a.row2 >= sd.maxRow;
    if (allRows && allCols) {
        sd.defaultFormat = change(sd.defaultFormat);
        for (auto &[k, v] : sd.rowFormats)
            v = change(v);
        for (auto &[k, v] : sd.colFormats)
            v = change(v);
        for (auto &row : sd.rows)
            for (Cell &c : row)
                if (c.format >= 0)
                    c.format = change(c.format);
        return;
    }
    if (allCols) {
        for (int r = a.row1; r <= a.row2; ++r) {
            auto it = sd.rowFormats.find(r);
            // A row without its own format starts from the sheet default and then gets a row
            // format, so cells typed into that row later follow it.
            sd.rowFormats[r] = change(it != sd.rowFormats.end() ? it->second : sd.defaultFormat);
            // rows is indexed from zero while r counts from one, so row r is stored only when r <=
            // rows.size().
            if (r <= int(sd.rows.size()))
                for (Cell &cell : sd.rows[size_t(r - 1)])
                    if (cell.format >= 0)
                        cell.format = change(cell.format);
        }
        return;
    }
    if (allRows) {
        for (int c = a.col1; c <= a.col2; ++c) {
            auto it = sd.colFormats.find(c);
            sd.colFormats[c] = change(it != sd.colFormats.end() ? it->second : sd.defaultFormat);
        }
        for (size_t r = 0; r < sd.rows.size(); ++r)
            for (int c = a.col1; c <= std::min(a.col2, int(sd.rows[r].size())); ++c) {
                Cell &cell = sd.rows[r][size_t(c - 1)];
                // A cell in a row that has a format would keep the row's look over the new column
                // format, because row formats come first in inheritedIndex; such a cell gets its
                // own changed format.
                if (cell.format >= 0 || sd.rowFormats.count(int(r + 1)))
                    cell.format = change(effectiveIndex(sd, int(r + 1), c));
            }
        return;
    }
    for (int r = a.row1; r <= a.row2; ++r)
        for (int c = a.col1; c <= a.col2; ++c) {
            // An ordinary area gives each cell its own format, and ensure creates the cells that
            // were not stored yet.
            const int n = change(effectiveIndex(sd, r, c));
            sd.ensure(r, c).format = n;
        }
}

void CellFormats::assign(SheetData &sd, const Range &area, const CellFormat &f)
{
    apply(sd, area, [&f](CellFormat &x) { x = f; });
    // The area is unmerged only when its merge state differs from f; it is merged again only when
    // it spans more than one cell.
    if (f.mergeCells != sd.hasMergeIn(area)) {
        sd.unmerge(area);
        if (f.mergeCells && (area.rows() > 1 || area.cols() > 1))
            sd.merges.push_back(area);
    }
}

void CellFormats::setBorders(SheetData &sd, const Range &a, const BorderSpec &spec)
{
    // A tall selection (whole columns) is drawn only as far as the used rows and columns reach.
    const Range used{a.row1, a.col1, std::min(a.row2, std::max(sd.lastRow(), a.row1)),
                     std::min(a.col2, std::max(sd.lastCol(), a.col1))};
    // More than 4096 rows counts as tall. Rows 1 to 16384 on a sheet used to row 20 draw rows 1 to
    // 20, and the outline's bottom lands on row 20.
    const Range box = (a.row2 - a.row1 > 4096) ? used : a;
    for (int r = box.row1; r <= box.row2; ++r)
        for (int c = box.col1; c <= box.col2; ++c) {
            CellFormat f = effective(sd, r, c);
            auto set = [&](int side, int style, quint32 color) {
                if (style > 0) {
                    f.border[side] = style;
                    f.borderColor[side] = color;
                } else if (style < 0) {
                    f.border[side] = BorderNone;
                    f.borderColor[side] = 0;
                }
            };
            set(BorderLeft, spec.left, spec.leftColor);
            set(BorderRight, spec.right, spec.rightColor);
            set(BorderTop, spec.top, spec.topColor);
            set(BorderBottom, spec.bottom, spec.bottomColor);
            // The outline is set after the inner sides, so on the box's edges it overrides them.
            if (r == box.row1)
                set(BorderTop, spec.outline, spec.outlineColor);
            if (r == box.row2)
                set(BorderBottom, spec.outline, spec.outlineColor);
            if (c == box.col1)
                set(BorderLeft, spec.outline, spec.outlineColor);
            if (c == box.col2)
                set(BorderRight, spec.outline, spec.outlineColor);
            f.mergeCells = false;
            sd.ensure(r, c).format = intern(f);
        }
}

} // namespace sheet
