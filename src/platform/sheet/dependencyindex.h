// Which formula cells refer to a cell. Single cells are found by key, areas through blocks of 64
// rows in each column they cover, and very wide areas in a short list that is scanned. Entries
// are only added: a cell whose formula changed may still be listed under its old references, so
// callers look at the cell before they act on it.
#pragma once

#include "bookdata.h"
#include "cellkey.h"

#include <QHash>
#include <tuple>
#include <vector>

namespace sheet {

class DependencyIndex {
public:
    explicit DependencyIndex(const BookData &book) : m_book(book) {}

    bool isValid() const { return m_valid; }
    void invalidate() { m_valid = false; }
    // Indexes every formula of the book afresh.
    void rebuild();
    // Adds the references of the formula f that the cell at key holds.
    void add(CellKey key, const CellFormula &f);

    // Calls fn(dependent) for every cell listed as referring to the cell at key, single
    // references first, then areas.
    template <typename Fn> void forEachDependent(CellKey key, Fn &&fn) const
    {
        if (auto it = m_cellDeps.constFind(key); it != m_cellDeps.constEnd())
            for (CellKey d : it.value())
                fn(d);
        const int sheetId = key.sheetId(), r = key.row(), c = key.col();
        if (auto it = m_blockDeps.constFind(blockKey(sheetId, c, (r - 1) / kBlockRows)); it != m_blockDeps.constEnd())
            for (const auto &[area, d] : it.value())
                if (area.contains(r, c))
                    fn(d);
        for (const auto &[s, area, d] : m_wideDeps)
            if (s == sheetId && area.contains(r, c))
                fn(d);
    }
    // Cells whose formulas call a volatile function (NOW, TODAY): they follow every change.
    const std::vector<CellKey> &volatileCells() const { return m_volatile; }

private:
    static constexpr int kBlockRows = 64;
    static constexpr qint64 kMaxBlocks = 512; // an area over more blocks goes to the scanned list

    static quint64 blockKey(int sheetId, int col, int rowBlock)
    {
        return (quint64(quint32(sheetId)) << 32) | (quint64(col) << 16) | quint64(rowBlock);
    }

    const BookData &m_book;
    bool m_valid = false;
    QHash<CellKey, std::vector<CellKey>> m_cellDeps;
    QHash<quint64, std::vector<std::pair<Range, CellKey>>> m_blockDeps;
    std::vector<std::tuple<int, Range, CellKey>> m_wideDeps;
    std::vector<CellKey> m_volatile;
};

} // namespace sheet
