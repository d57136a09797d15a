#include "cssrow.h"

#include "platform/sheet/workbook.h"

namespace wizard {

void CSSRow::loadRow(const sheet::Workbook &book, int sheet, int rownum)
{
    RowData.clear();
    RowValues.clear();
    // The columns of the control's current sheet, as the other builders' rows are read.
    const int last = book.lastCol();
    for (int c = 1; c <= last; ++c) {
        RowData.append(book.textSRC(sheet, rownum, c));
        RowValues.append(book.valueSRC(sheet, rownum, c));
    }
    RowIndex = qint16(rownum);
    Sheet = qint16(sheet);
}

} // namespace wizard
