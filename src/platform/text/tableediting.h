#pragma once
// Editing the tables of a document at a cursor, as the text control's table operations do: the
// table and cells a selection covers, deleting rows and columns, inserting them beside the caret's
// cell, and cell positions as the document window addresses them (1-based).
class QTextCursor;
class QTextTable;

namespace wp {

constexpr int kMaxTableRows = 32767;
constexpr int kMaxTableColumns = 64;
// The grid a read table is laid on: where its rows' cells have different edges it has a column
// between every two edges of all its rows, each row keeping at most kMaxTableColumns cells.
constexpr int kMaxGridColumns = 4096;
constexpr long long kMaxGridCells = 65536;

// Where rows and columns go: above or left of the caret's cell, or below or right of it.
enum TableInsertSide { InsertBefore = 1, InsertAfter = 2 };

struct CellRange {
    int firstRow = 0, rows = 0, firstColumn = 0, columns = 0;
};

// The table at the caret, or the one the selection starts or ends in.
QTextTable *tableOfSelection(const QTextCursor &cursor);
CellRange selectedCells(const QTextCursor &cursor, QTextTable *table);

// Deletes the selected rows of the selection's table, the whole table when every row is
// selected; the cursor moves where the rows were. False without a table.
bool deleteSelectedRows(QTextCursor &cursor);
// Deletes the selected columns of the caret's table (all of them: the table); false without one.
bool deleteSelectedColumns(QTextCursor &cursor);
// Inserts rows or a column beside the caret's cell; a new column takes half its neighbour's width,
// new rows the height of the caret's row where it has one of its own.
void insertRows(QTextTable *table, const QTextCursor &cursor, int side, int count);
void insertColumn(QTextTable *table, const QTextCursor &cursor, int side);

// A cell's first text position plus one, and its text length; 0 outside the table.
int cellStart(const QTextTable *table, int row, int column);
int cellLength(const QTextTable *table, int row, int column);

} // namespace wp
