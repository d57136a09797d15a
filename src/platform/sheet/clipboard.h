// The workbook's own clipboard: copy, cut and paste of cells with their values, formulas and
// formats. A copied formula is pasted with its relative references shifted; a cut one is moved,
// and every reference to the moved cells follows them.
#pragma once

#include "bookdata.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sheet {

enum PasteWhat { PasteAll = 1, PasteValues = 2, PasteFormats = 3 };

class Clipboard {
public:
    bool isEmpty() const { return !m_clip; }
    void clear() { m_clip.reset(); }

    // Takes the cells of area on sheet sd as far as they are used; valueOf gives a cell's
    // current value.
    void copy(const SheetData &sd, const Range &area, const CellFormats &formats, bool cut,
              const std::function<Value(int r, int c)> &valueOf);
    // Where a paste at the top-left cell of selected lands.
    Range targetAt(const Range &selected) const;
    const Range &source() const { return m_clip->source; }
    // The sheet index the cut cells are moved from, or -1 when pasting what does not move them.
    int moveSourceIndex(const BookData &book, int what) const;
    // Pastes onto the current sheet at target, as targetAt gave it.
    void paste(BookData &book, const Range &target, int what);

private:
    struct ClipCell {
        int dr, dc;
        Value value;
        FormulaPtr formula;
        CellFormat format;
        std::optional<CellNote> note; // a comment goes with its cell
    };
    struct Clip {
        int sheetId;
        Range source;
        bool cut;
        std::vector<ClipCell> cells;
        std::vector<Range> arrays; // the array formulas wholly inside source, where they stand there
    };
    std::unique_ptr<Clip> m_clip;

    void moveReferencesToTarget(BookData &book, int dstId, int dr, int dc);
};

} // namespace sheet
