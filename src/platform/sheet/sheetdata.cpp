#include "sheetdata.h"

namespace sheet {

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

} // namespace sheet
