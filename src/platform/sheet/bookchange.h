// What changed in a workbook, as its listeners (views, windows, the dirty flag) are told.
#pragma once

#include "cellref.h"

namespace sheet {

enum class BookChangeKind {
    Cells,        // values, formulas or formats of the cells of area
    Formats,      // formats only (fonts, borders, merging, protection) of area
    Sizes,        // row heights, column widths, hidden rows and columns
    Structure,    // rows, columns or cells inserted or deleted, sheet bounds: everything may move
    Selection,    // the active cell, the selected ranges or the selected drawing objects
    Objects,      // drawing objects created, deleted, changed or reordered; the drawing mode
    Sheets,       // sheets inserted, deleted or renamed
    CurrentSheet, // another sheet became the current one
    PageSetup,    // page breaks, headers, footers, print area and page setup
    View,         // display settings kept with the book (formulas, gridlines, headings, scale)
    Clipboard,    // cells copied or cut: area is the source
    Values,       // computed values anywhere may differ (recalculation, names, settings)
    Book,         // the whole book was replaced (a new book, a file read, undo)
};

struct BookChange {
    BookChangeKind kind = BookChangeKind::Book;
    int sheet = 0; // counting from 1; 0 for the whole book
    Range area;    // the cells concerned; all zero when the change has no area
};

// Whether a change alters what a saved file holds, as opposed to what is shown or selected.
inline bool isContentChange(const BookChange &change)
{
    switch (change.kind) {
    case BookChangeKind::Selection:
    case BookChangeKind::CurrentSheet:
    case BookChangeKind::Clipboard:
    case BookChangeKind::View:
    case BookChangeKind::Values:
    case BookChangeKind::Book:
        return false;
    default:
        return true;
    }
}

} // namespace sheet
