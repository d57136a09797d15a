#pragma once
// The record of one worksheet row that a sheet builder captured when the wizard loaded the
// workbook. The builders keep these records while the rows themselves are cut out of the sheet,
// and rebuild their blocks from them on Finish.

#include "platform/sheet/value.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace sheet {
class Workbook;
}

namespace wizard {

class CSSRow {
public:
    // Number of the sheet the row was read from (1 = first sheet); 0 until loadRow ran.
    qint16 Sheet = 0;
    // Number of the row on that sheet when it was read (1 = first row); 0 until loadRow ran.
    qint16 RowIndex = 0;
    // The text of each cell, column A first, up to the sheet's last used column at reading time.
    // A number reads as its value (0.4), not as its display under a number format (40%).
    // RowData[c - 1] is column c; use cell(c) to read past the end safely.
    QStringList RowData;
    // The same cells as values, parallel to RowData: a rebuild that carries an input across
    // writes the value back, so a number stays that number to the last digit and text stays text.
    QList<sheet::Value> RowValues;

    // Replaces the record with row `rownum` of sheet `sheet` of `book`. The book's current sheet
    // and active cell do not change.
    void loadRow(const sheet::Workbook &book, int sheet, int rownum);

    // Text of column c (1-based); empty beyond the columns read.
    QString cell(int c) const { return c >= 1 && c <= RowData.size() ? RowData.at(c - 1) : QString(); }
    // Value of column c (1-based); empty beyond the columns read.
    sheet::Value value(int c) const { return c >= 1 && c <= RowValues.size() ? RowValues.at(c - 1) : sheet::Value(); }
};

// A block of captured rows, top to bottom: item 0 is the block's first row. A builder hands out
// its own collection (not a copy) through getCollectionByName.
using RowCollection = QList<CSSRow>;

// An origin map: item i (0-based here) belongs to the (i + 1)-th category of a list as the user
// left it and holds the 0-based position that the category had in the block loaded from the
// workbook, or -1 for a category added in the wizard.
using OriginMap = QList<int>;

} // namespace wizard
