/*
 * Restores the book from its undo snapshot and keeps the current sheet index in range.
 */
#include "edithistory.h"

namespace sheet {

bool EditHistory::undo(BookData &book) const
{
    if (!m_snapshot)
        return false;
    book = *m_snapshot;
    book.sheetNamesChanged();
    book.current = std::min(book.current, int(book.sheets.size()) - 1);
    return true;
}

} // namespace sheet
