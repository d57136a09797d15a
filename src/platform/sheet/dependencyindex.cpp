#include "dependencyindex.h"

namespace sheet {

void DependencyIndex::add(CellKey dep, const CellFormula &f)
{
    if (f.shape().isVolatile)
        m_volatile.push_back(dep);
    m_book.forEachReference(f, dep.sheetId(), [&](int sheetId, const Range &a) {
        if (a.row1 == a.row2 && a.col1 == a.col2) {
            m_cellDeps[CellKey(sheetId, a.row1, a.col1)].push_back(dep);
            return;
        }
        const int b1 = (a.row1 - 1) / kBlockRows, b2 = (a.row2 - 1) / kBlockRows;
        if (qint64(b2 - b1 + 1) * a.cols() > kMaxBlocks) {
            m_wideDeps.emplace_back(sheetId, a, dep);
            return;
        }
        for (int col = a.col1; col <= a.col2; ++col)
            for (int b = b1; b <= b2; ++b)
                m_blockDeps[blockKey(sheetId, col, b)].push_back({a, dep});
    });
}

void DependencyIndex::rebuild()
{
    m_cellDeps.clear();
    m_blockDeps.clear();
    m_wideDeps.clear();
    m_volatile.clear();
    m_book.forEachFormulaCell(
        [this](const SheetData &sd, int r, int c, const Cell &cell) { add(CellKey(sd.id, r, c), cell.formula); });
    m_valid = true;
}

} // namespace sheet
