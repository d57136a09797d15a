// The book's table of cell formats, and formats as cells see them: a cell's own format, else its
// row's, its column's or the sheet's. Cells refer to formats by number; equal formats share one.
#pragma once

#include "cellformat.h"
#include "sheetdata.h"

#include <QHash>
#include <functional>
#include <vector>

namespace sheet {

// Borders to draw around and inside an area; a style of 0 leaves that side as it is and a
// negative one (BorderRemove) takes its border away.
constexpr int BorderRemove = -1;
struct BorderSpec {
    int outline = 0, left = 0, right = 0, top = 0, bottom = 0;
    quint32 outlineColor = 0, leftColor = 0, rightColor = 0, topColor = 0, bottomColor = 0;
};

class CellFormats {
public:
    // The number of f, adding it when the table does not hold it yet.
    int intern(const CellFormat &f);
    // Adds f at the end even when the table holds it already: a file reader keeps the numbers
    // its cells use.
    int append(const CellFormat &f);
    const CellFormat &at(int index) const { return m_list[size_t(index)]; }
    int size() const { return int(m_list.size()); }
    const std::vector<CellFormat> &list() const { return m_list; }
    void clear();

    static qint32 effectiveIndex(const SheetData &sd, int r, int c);
    // The format a cell without its own takes: its row's, its column's or the sheet's.
    static qint32 inheritedIndex(const SheetData &sd, int r, int c);
    const CellFormat &effective(const SheetData &sd, int r, int c) const { return at(effectiveIndex(sd, r, c)); }
    // Whether any cell of area is locked against changes under protection.
    bool anyLocked(const SheetData &sd, const Range &area) const;

    // Changes the format of every cell of area by change. Whole rows, whole columns and the whole
    // sheet change their row, column or sheet formats, so that cells typed there later follow.
    void apply(SheetData &sd, const Range &area, const std::function<void(CellFormat &)> &change);
    // Gives area the format f, merging or unmerging its cells as f.mergeCells says.
    void assign(SheetData &sd, const Range &area, const CellFormat &f);
    void setBorders(SheetData &sd, const Range &area, const BorderSpec &spec);

private:
    std::vector<CellFormat> m_list;
    QHash<CellFormat, int> m_index;
};

} // namespace sheet
