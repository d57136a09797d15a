#pragma once
// Routines every sheet builder shares: capture a block of rows below a defined name, find a
// category's earlier row through an origin map, strip a category label's number, and the sheet-wide
// passes of Finish (formulas to values, locking formula cells, page breaks, drawing objects).
// They raise sheet::SheetError for whatever the workbook refuses (an undefined name, say); only
// oldRowByOrigin and originRowNumber answer a failure with null and -1.

#include "cssrow.h"

class QString;

namespace sheet {
class Workbook;
}

namespace wizard {

// Font colours of the builders' cells (0x00BBGGRR): what the user fills in is blue, what the
// builders work out is green.
constexpr quint32 kInputColor = 0xFF0000;
constexpr quint32 kFormulaColor = 0x008000;

// Gives the active cell the style of a cell the user fills in: blue, not bold, unlocked; with
// `leftBorder` also a medium line on its left.
void applyInputStyle(sheet::Workbook &book, bool leftBorder = false);

// Whether the linked workbook at `path` is still the unfilled template (it carries the
// `_firsttime` name). False for a file that cannot be read.
bool workbookIsFresh(const QString &path);

// What a builder's load does first: makes sheet `sht` current and switches protection
// enforcement off (it stays off until Finish protects the sheets again). Returns the sheet that
// was current, which load makes current again at its end.
int enterBuilderSheet(sheet::Workbook &book, int sht);

// Reads the block that starts `offset` rows below the first cell of the defined name
// `rangeName`: one record per row, down to (not including) the first row whose cell in the
// name's column is empty (endLabel empty) or contains endLabel in any letter case. The rows
// read are then deleted as whole rows, so the ending row moves up to where the block began; the
// records keep the rows' numbers from before the deletion. The active cell is left on the row
// where the scan stopped.
RowCollection fillRowCollection(sheet::Workbook &book, const QString &rangeName, int offset, const QString &endLabel);

// The earlier row of the i-th category (1-based) of a list: the row at map[i - 1] (0-based) of
// `rows`, or nullptr for a new category or any position outside the map or the rows.
const CSSRow *oldRowByOrigin(const OriginMap &map, int i, const RowCollection &rows);

// The 1-based position among the captured rows of the i-th category (1-based): map[i - 1] + 1,
// or -1 for a new category or an i outside the map.
int originRowNumber(const OriginMap &map, int i);

// The text after the first ". " of `s` (the name of a numbered category label), or `s` itself.
QString textAfterNumber(const QString &s);

// Replaces every formula of sheet `sheet` by its value; the sheet becomes the current sheet.
void formulasToValues(sheet::Workbook &book, int sheet);

// Writes `v` into cell (r, c) of the current sheet as a constant of the same type: a number keeps
// every digit, a text stays text even when it looks like a number.
void setCellValue(sheet::Workbook &book, int r, int c, const sheet::Value &v);

// Locks every formula cell of sheet `sheet` (which becomes the current sheet), except on the
// next-to-last sheet, and except rows 1 to 6 of the sheet before that. The sheet's protection
// switch is the caller's.
void lockFormulaCells(sheet::Workbook &book, int sheet);

// Removes every row page break of the current sheet; column page breaks stay.
void clearRowPageBreaks(sheet::Workbook &book);

// Deletes every drawing object of the current sheet.
void deleteSheetObjects(sheet::Workbook &book);

} // namespace wizard
