// Structural changes: inserting and deleting sheets, rows, columns and bands of cells, and
// renaming sheets. Cells, formats, sizes, breaks, merged ranges, objects, print areas and every
// reference move with what they are on; references to what goes become #REF!.
#pragma once

#include "bookdata.h"

namespace sheet {

// How InsertRange and DeleteRange move cells.
enum ShiftCode { ShiftVertical = 2, ShiftRows = 3, ShiftColumns = 4 };

class StructureEditor {
public:
    explicit StructureEditor(BookData &book) : m_book(book) {}

    // Sheet numbers are 1-based, as the control counts them.
    void insertSheets(int at, int count);
    void deleteSheets(int at, int count);
    void renameSheet(int index, const QString &name);
    // Inserts or deletes on the current sheet: c1 = -1 means whole rows, r1 = -1 whole columns,
    // otherwise the shift code says what moves.
    void insertOrDelete(int r1, int c1, int r2, int c2, int shift, bool insert);

private:
    BookData &m_book;

    static StructuralChange changeFor(const SheetData &sd, int r1, int c1, int r2, int c2, int shift, bool insert);
    static void moveCells(SheetData &sd, const StructuralChange &ch);
    static void moveCellBand(SheetData &sd, const StructuralChange &ch, bool insert);
    void adjustReferences(const StructuralChange &ch);
};

} // namespace sheet
