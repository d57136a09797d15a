// Undo: the book as it was at the last undo point. Undo goes back to that point, and can go back
// to it again until a new point is set.
#pragma once

#include "bookdata.h"

#include <memory>

namespace sheet {

class EditHistory {
public:
    void setUndoPoint(const BookData &book) { m_snapshot = std::make_unique<BookData>(book); }
    bool canUndo() const { return m_snapshot != nullptr; }
    // False when there is no undo point.
    bool undo(BookData &book) const;
    void clear() { m_snapshot.reset(); }

private:
    std::unique_ptr<BookData> m_snapshot;
};

} // namespace sheet
