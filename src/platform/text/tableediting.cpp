/*
 * Finds the table a cursor's selection touches and the block of cells it covers, then edits that
 * table in place. It can delete rows or columns, insert rows or a column beside the caret's cell,
 * and give cell positions for 1-based row and column numbers. The delete functions first find the
 * table and a CellRange through tableOfSelection and selectedCells, then move the caller's cursor
 * into a cell that still exists. Column deletion and insertion keep the format's column width list
 * in step with the columns removed or added.
 */
#include "tableediting.h"
#include "textdocument.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace wp {

QTextTable *tableOfSelection(const QTextCursor &cursor)
{
    QTextCursor probe(cursor.document());
    QTextTable *t = cursor.currentTable();
    // The caret's own table is tried first, then the selection's start, the position before its
    // end and the one after its start; each probe is clamped into the document's positions.
    for (int pos : {cursor.selectionStart(), cursor.selectionEnd() - 1, cursor.selectionStart() + 1}) {
        if (t)
            break;
        probe.setPosition(std::clamp(pos, 0, cursor.document()->characterCount() - 1));
        t = probe.currentTable();
    }
    return t;
}

CellRange selectedCells(const QTextCursor &c, QTextTable *t)
{
    CellRange r;
    // A cell-by-cell selection reports its block directly; otherwise the range spans both ends'
    // cells, e.g. ends in cells (2,1) and (0,3) give firstRow 0, rows 3, firstColumn 1, columns 3.
    if (c.hasComplexSelection()) {
        c.selectedTableCells(&r.firstRow, &r.rows, &r.firstColumn, &r.columns);
        return r;
    }
    const QTextTableCell a = t->cellAt(c.selectionStart());
    const QTextTableCell b = t->cellAt(c.selectionEnd());
    // When either end lies outside the table, the range is the single cell at the cursor.
    if (!a.isValid() || !b.isValid()) {
        const QTextTableCell cell = t->cellAt(c);
        return CellRange{cell.row(), 1, cell.column(), 1};
    }
    r.firstRow = std::min(a.row(), b.row());
    r.rows = std::abs(a.row() - b.row()) + 1;
    r.firstColumn = std::min(a.column(), b.column());
    r.columns = std::abs(a.column() - b.column()) + 1;
    return r;
}

bool deleteSelectedRows(QTextCursor &cursor)
{
    QTextTable *t = tableOfSelection(cursor);
    if (!t)
        return false;
    const int firstCell = t->cellAt(0, 0).firstPosition();
    const int lastCell = t->cellAt(t->rows() - 1, t->columns() - 1).lastPosition();
    CellRange range;
    // A selection from before the first cell to past the last counts as every row, with firstRow
    // left at 0.
    if (cursor.selectionStart() <= firstCell && cursor.selectionEnd() >= lastCell)
        range.rows = t->rows(); // the whole table is selected
    else
        range = selectedCells(cursor, t);
    QTextCursor edit(cursor.document());
    edit.beginEditBlock();
    // When every row goes, the text from just before the table to just after it is removed, which
    // takes the table out.
    if (range.firstRow == 0 && range.rows >= t->rows()) {
        edit.setPosition(t->firstPosition() - 1);
        edit.setPosition(t->lastPosition() + 1, QTextCursor::KeepAnchor);
        edit.removeSelectedText();
        edit.endEditBlock();
        cursor = edit;
    } else {
        t->removeRows(range.firstRow, range.rows);
        edit.endEditBlock();
        // The cursor lands in the first cell of the row now at the deleted rows' place, or of the
        // last row when they were at the end.
        cursor = t->cellAt(std::min(range.firstRow, t->rows() - 1), 0).firstCursorPosition();
    }
    return true;
}

bool deleteSelectedColumns(QTextCursor &cursor)
{
    QTextTable *t = cursor.currentTable();
    if (!t)
        return false;
    const CellRange range = selectedCells(cursor, t);
    // With every column selected, deleteSelectedRows decides between removing the selected rows
    // and removing the table.
    if (range.columns >= t->columns())
        return deleteSelectedRows(cursor);
    QTextTableFormat tf = t->format();
    QList<QTextLength> widths = tf.columnWidthConstraints();
    t->removeColumns(range.firstColumn, range.columns);
    // The width list may be shorter than the column count; only entries from firstColumn on are
    // removed, e.g. 3 widths with columns 2 to 4 deleted remove one.
    if (widths.size() > range.firstColumn) {
        widths.remove(range.firstColumn, std::min<qsizetype>(range.columns, widths.size() - range.firstColumn));
        tf.setColumnWidthConstraints(widths);
        t->setFormat(tf);
    }
    cursor = t->cellAt(0, std::min(range.firstColumn, t->columns() - 1)).firstCursorPosition();
    return true;
}

void insertRows(QTextTable *t, const QTextCursor &cursor, int side, int count)
{
    const QTextTableCell cell = t->cellAt(cursor);
    // Read before inserting, since inserting before the caret's row moves that row down.
    const int height = rowHeight(t, cell.row());
    const int at = side == InsertAfter ? cell.row() + 1 : cell.row();
    t->insertRows(at, count);
    // The new rows are as high as the caret's row, as other word processors make them.
    if (!t->format().boolProperty(TableRowHeightsProperty))
        return;
    for (int r = at; r < at + count; ++r) {
        for (int c = 0; c < t->columns(); ++c) {
            QTextTableCell added = t->cellAt(r, c);
            // A position covered by a cell spanning from another row or column returns that cell;
            // only cells starting at (r, c) get the height.
            if (added.row() != r || added.column() != c)
                continue;
            QTextTableCellFormat f = added.format().toTableCellFormat();
            if (height != 0)
                f.setProperty(RowHeightProperty, height);
            else
                f.clearProperty(RowHeightProperty);
            added.setFormat(f);
        }
    }
}

void insertColumn(QTextTable *t, const QTextCursor &cursor, int side)
{
    const QTextTableCell cell = t->cellAt(cursor);
    const int at = side == InsertAfter ? cell.column() + 1 : cell.column();
    QTextTableFormat tf = t->format();
    QList<QTextLength> widths = tf.columnWidthConstraints();
    t->insertColumns(at, 1);
    if (!widths.isEmpty()) {
        // The new column takes half of its neighbour's width, so the table keeps its size.
        const int from = std::min<int>(cell.column(), int(widths.size()) - 1);
        const double half = widths[from].rawValue() / 2;
        widths[from] = QTextLength(QTextLength::FixedLength, half);
        widths.insert(std::min<int>(at, int(widths.size())), QTextLength(QTextLength::FixedLength, half));
        tf.setColumnWidthConstraints(widths);
        t->setFormat(tf);
    }
}

static bool inTable(const QTextTable *t, int row, int column)
{
    return t && row >= 1 && column >= 1 && row <= t->rows() && column <= t->columns();
}

int cellStart(const QTextTable *t, int row, int column)
{
    return inTable(t, row, column) ? t->cellAt(row - 1, column - 1).firstPosition() + 1 : 0;
}

int cellLength(const QTextTable *t, int row, int column)
{
    if (!inTable(t, row, column))
        return 0;
    const QTextTableCell cell = t->cellAt(row - 1, column - 1);
    // A cell holding "abc" from position 10 has lastPosition 13, giving length 3.
    return cell.lastPosition() - cell.firstPosition();
}

} // namespace wp
