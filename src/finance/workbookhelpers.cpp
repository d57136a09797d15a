/*
 * Shared sheet routines for the builders, each working on the current sheet of the workbook it is
 * given or on a sheet it makes current. fillRowCollection captures a block of rows and cuts it
 * from the sheet. oldRowByOrigin and originRowNumber then find a category's captured row through
 * an origin map. The sheet-wide passes turn formulas into values, lock formula cells, clear row
 * page breaks and delete drawing objects. Most calls move the current sheet, the selection or the
 * active cell, so a caller that needs them afterwards must set them again.
 */
#include "workbookhelpers.h"

#include "platform/base/resolvecase.h"
#include "platform/sheet/celltext.h"
#include "platform/sheet/workbook.h"

namespace wizard {

bool workbookIsFresh(const QString &path)
{
    // An unfilled workbook, as copied from the library, carries the `_firsttime` name. A workbook
    // that cannot be read counts as filled, as a failed lookup does.
    try {
        // A workbook object of its own reads the file, so the caller's open workbook is not used.
        sheet::Workbook book;
        book.read(rt::resolveCase(path));
        return book.hasDefinedName(QStringLiteral("_firsttime"));
    } catch (const std::exception &) {
        return false;
    }
}

void applyInputStyle(sheet::Workbook &book, bool leftBorder)
{
    // Starting from the active cell's present format keeps everything but the font, the merge flag
    // and the optional border.
    sheet::CellFormat f = book.getCellFormat();
    f.fontBold = false;
    f.fontColor = kInputColor;
    f.mergeCells = false;
    if (leftBorder)
        f.border[sheet::BorderLeft] = sheet::BorderMedium;
    book.setCellFormat(f);
    // The first argument unlocks the cell, so the user can still type in it once the sheet is
    // protected.
    book.setProtection(false, false);
}

int enterBuilderSheet(sheet::Workbook &book, int sht)
{
    const int remembered = book.sheet();
    book.setSheet(sht);
    book.setEnableProtection(false);
    return remembered;
}

RowCollection fillRowCollection(sheet::Workbook &book, const QString &rangeName, int offset, const QString &endLabel)
{
    RowCollection rows;
    // The selection's first cell anchors the block: a name whose first cell is on row 12, with
    // offset 2, starts the scan on row 14.
    book.setSelection(rangeName);
    const int start = book.row() + offset;
    const int col = book.col();
    // A start past the sheet's last possible row returns an empty collection and leaves the sheet
    // as it was.
    if (start > book.maxRow())
        return rows;
    book.setActiveCell(start, col);
    const int last = book.lastRow();
    const int sheetNr = book.sheet();
    int r = start;
    for (; r <= last; ++r) {
        const QString t = book.textRC(r, col);
        // With endLabel "total", a row reading "TOTAL EXPENSES" ends the scan.
        const bool ended = endLabel.isEmpty() ? t.isEmpty() : t.contains(endLabel, Qt::CaseInsensitive);
        if (ended)
            break;
        CSSRow row;
        row.loadRow(book, sheetNr, r);
        rows.append(row);
    }
    // Nothing is cut before the scan has ended, so a failed read leaves the sheet whole.
    if (r > start)
        book.deleteRange(start, -1, r - 1, -1, 2);
    if (r <= book.maxRow())
        book.setActiveCell(r, col);
    return rows;
}

const CSSRow *oldRowByOrigin(const OriginMap &map, int i, const RowCollection &rows)
{
    if (i < 1 || i > map.size())
        return nullptr;
    // A map of {2, -1, 0} gives rows[2] for i = 1, nullptr for i = 2 (a new category) and rows[0]
    // for i = 3.
    const int m = map.at(i - 1);
    if (m < 0 || m >= rows.size())
        return nullptr;
    return &rows.at(m);
}

int originRowNumber(const OriginMap &map, int i)
{
    if (i < 1 || i > map.size())
        return -1;
    const int m = map.at(i - 1);
    // With the map {2, -1, 0}, i = 3 gives 1 and i = 2 gives -1.
    return m < 0 ? -1 : m + 1;
}

QString textAfterNumber(const QString &s)
{
    // "3. Rent" gives "Rent"; only the first ". " counts, so "1. A. B" gives "A. B".
    const int p = s.indexOf(QLatin1String(". "));
    return p < 0 ? s : s.mid(p + 2);
}

void formulasToValues(sheet::Workbook &book, int sheetNr)
{
    book.setSheet(sheetNr);
    const int lastRow = book.lastRow();
    for (int r = 1; r <= lastRow; ++r) {
        // The last column is read again for each row.
        const int lastCol = book.lastCol();
        for (int c = 1; c <= lastCol; ++c) {
            if (!book.isFormulaSRC(sheetNr, r, c))
                continue;
            // The value itself, so that a number keeps every digit and text stays text.
            setCellValue(book, r, c, book.valueSRC(sheetNr, r, c));
        }
    }
}

void setCellValue(sheet::Workbook &book, int r, int c, const sheet::Value &v)
{
    switch (v.type) {
    case sheet::Value::Number:
        book.setNumberRC(r, c, v.number);
        break;
    case sheet::Value::Text:
    case sheet::Value::Empty:
        book.setTextRC(r, c, v.text);
        break;
    default: // truth values and errors, as their constant formula text
        book.setFormulaRC(r, c, sheet::constantFormulaText(v));
        break;
    }
}

void lockFormulaCells(sheet::Workbook &book, int sheetNr)
{
    book.setSheet(sheetNr);
    const int numSheets = book.numSheets();
    // On the last sheet nothing is locked, though it still becomes the current sheet. With five
    // sheets, sheet 4 is skipped, sheet 3 is locked from row 7 and sheets 1 and 2 from row 1.
    if (sheetNr == numSheets - 1)
        return;
    const int firstRow = sheetNr == numSheets - 2 ? 7 : 1;
    for (int r = book.lastRow(); r >= firstRow; --r) {
        for (int c = book.lastCol(); c >= 1; --c) {
            if (!book.isFormulaSRC(sheetNr, r, c))
                continue;
            // Each formula cell is selected on its own, so only that cell is locked.
            book.setSelection(r, c, r, c);
            book.setProtection(true, false);
        }
    }
}

void clearRowPageBreaks(sheet::Workbook &book)
{
    // The search starts again from 0 each time, because removing a break changes what follows it.
    for (int r = book.nextRowPageBreak(0); r != 0; r = book.nextRowPageBreak(0)) {
        book.removeRowPageBreak(r);
        if (book.nextRowPageBreak(r - 1) == r)
            break; // a break the sheet will not give up; asking again would never end
    }
}

void deleteSheetObjects(sheet::Workbook &book)
{
    // After each deletion the first ID is fetched again; an ID of 0 ends the loop.
    for (int id = book.objFirstID(); id != 0; id = book.objFirstID())
        book.objDelete(id);
}

} // namespace wizard
