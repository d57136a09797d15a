#include "clipboard.h"

#include "sheetbounds.h"

namespace sheet {

void Clipboard::copy(const SheetData &sd, const Range &a, const CellFormats &formats, bool cut,
                     const std::function<Value(int r, int c)> &valueOf)
{
    auto clip = std::make_unique<Clip>();
    clip->sheetId = sd.id;
    // As far as the sheet is used, comments on empty cells included.
    int lastRow = sd.lastRow(), lastCol = sd.lastCol();
    for (const auto &[key, note] : sd.notes)
        if (a.contains(key.first, key.second)) {
            lastRow = std::max(lastRow, key.first);
            lastCol = std::max(lastCol, key.second);
        }
    clip->source =
        Range{a.row1, a.col1, std::min(a.row2, std::max(a.row1, lastRow)), std::min(a.col2, std::max(a.col1, lastCol))};
    clip->cut = cut;
    for (int r = clip->source.row1; r <= clip->source.row2; ++r)
        for (int c = clip->source.col1; c <= clip->source.col2; ++c) {
            const Cell *cell = sd.cell(r, c);
            ClipCell cc{r - clip->source.row1,       c - clip->source.col1, Value(), nullptr,
                        formats.effective(sd, r, c), std::nullopt};
            if (cell) {
                cc.value = valueOf(r, c);
                cc.formula = cell->formula;
            }
            if (const CellNote *note = sd.note(r, c))
                cc.note = *note;
            clip->cells.push_back(std::move(cc));
        }
    for (const Range &array : sd.arrays)
        if (clip->source.contains(array.row1, array.col1) && clip->source.contains(array.row2, array.col2))
            clip->arrays.push_back(array);
    m_clip = std::move(clip);
}

Range tiledPasteTarget(const Range &selected, int rows, int cols)
{
    // A selection that holds the copied block a whole number of times (one cell copied over a
    // range, a row copied over several rows) is filled with it.
    if (rows > 0 && cols > 0 && selected.rows() % rows == 0 && selected.cols() % cols == 0)
        return selected;
    return Range{selected.row1, selected.col1, selected.row1 + rows - 1, selected.col1 + cols - 1};
}

Range Clipboard::targetAt(const Range &selected) const
{
    const Range &src = m_clip->source;
    // Cut cells move once, to the selection's corner.
    if (m_clip->cut)
        return Range{selected.row1, selected.col1, selected.row1 + src.rows() - 1, selected.col1 + src.cols() - 1};
    return tiledPasteTarget(selected, src.rows(), src.cols());
}

int Clipboard::moveSourceIndex(const BookData &book, int what) const
{
    return m_clip->cut && what == PasteAll ? book.sheetIndexOfId(m_clip->sheetId) : -1;
}

// Moving: the source is cleared first, then every reference to the moved cells is redirected.
void Clipboard::moveReferencesToTarget(BookData &book, int dstId, int dr, int dc)
{
    const Range &src = m_clip->source;
    SheetData &from = book.sheets[size_t(book.sheetIndexOfId(m_clip->sheetId))];
    for (int r = src.row1; r <= src.row2; ++r)
        for (int c = src.col1; c <= src.col2; ++c)
            if (Cell *cell = from.cell(r, c))
                *cell = Cell();
    from.clearNotes(src);
    from.forgetArraysIn(src);
    book.forEachFormulaCell([&](SheetData &s, int, int, Cell &c) {
        c.formula = moveReferences(c.formula, s.id, m_clip->sheetId, src, dstId, dr, dc);
    });
    for (DefinedName &n : book.names)
        n.formula = moveReferences(n.formula, 0, m_clip->sheetId, src, dstId, dr, dc);
}

void Clipboard::paste(BookData &book, const Range &target, int what)
{
    const Range src = m_clip->source;
    const bool move = moveSourceIndex(book, what) >= 0;
    SheetData &sd = book.sheets[size_t(book.current)];
    const int srcId = m_clip->sheetId, dstId = sd.id;
    if (move)
        moveReferencesToTarget(book, dstId, target.row1 - src.row1, target.col1 - src.col1);
    // One copy of the block with its top-left cell at row, col.
    const auto pasteBlock = [&](int row, int col) {
        const int dr = row - src.row1, dc = col - src.col1;
        // Arrays pasted over go; arrays copied stay arrays.
        if (what != PasteFormats)
            sd.forgetArraysIn(Range{row, col, row + src.rows() - 1, col + src.cols() - 1});
        if (what == PasteAll)
            for (const Range &a : m_clip->arrays)
                sd.arrays.push_back(Range{a.row1 + dr, a.col1 + dc, a.row2 + dr, a.col2 + dc});
        for (const ClipCell &cc : m_clip->cells) {
            const int r = row + cc.dr, c = col + cc.dc;
            if (what != PasteValues) {
                CellFormat f = cc.format;
                f.mergeCells = false;
                sd.ensure(r, c).format = book.formats.intern(f);
            }
            if (what == PasteFormats)
                continue;
            // A pasted comment takes the place of the target's; a cell without one leaves the
            // target's as it is.
            if (what == PasteAll && cc.note)
                sd.notes[{r, c}] = *cc.note;
            Cell &cell = sd.ensure(r, c);
            if (what == PasteValues || !cc.formula) {
                cell.assign(cc.value, nullptr);
                continue;
            }
            if (!move) {
                cell.formula = offsetFormula(cc.formula, dr, dc);
            } else {
                cell.formula = moveReferences(cc.formula, srcId, srcId, src, dstId, dr, dc);
                // Same-sheet references of a formula moved to another sheet keep pointing at the old sheet.
                if (dstId != srcId)
                    cell.formula = anchoredToSheet(cell.formula, srcId);
            }
            // The value stays until the formula is computed: iteration starts from it.
            cell.state = CellState::Pending;
            cell.circular = false;
        }
    };
    if (move) {
        pasteBlock(target.row1, target.col1);
        m_clip.reset();
        return;
    }
    // The block once, or tiled over a target that holds it several times.
    for (int r = target.row1; r + src.rows() - 1 <= target.row2; r += src.rows())
        for (int c = target.col1; c + src.cols() - 1 <= target.col2; c += src.cols())
            pasteBlock(r, c);
}

} // namespace sheet
