/*
 * Splits a selected area into chart series ranges: one per column when the area is taller than
 * wide, and one per row otherwise. Before splitting, it drops a leading row and a leading column
 * of text. Each range comes back as text with the sheet name in front. The name is quoted when it
 * holds any character other than letters, digits and underscore.
 */
#include "chartseries.h"

#include "cellref.h"
#include "workbook.h"

#include <QRegularExpression>
#include <cstdlib>

namespace sheet {

namespace {

bool isText(const Workbook &book, int s, int r, int c)
{
    return r >= 1 && c >= 1 && std::abs(book.typeSRC(s, r, c)) == TypeText;
}

} // namespace

QStringList chartSeriesOfArea(const Workbook &book, int s, int row1, int col1, int row2, int col2)
{
    // A square area is read by rows: for B2:D4, row2 - row1 equals col2 - col1, so byColumn is
    // false.
    const bool byColumn = row2 - row1 > col2 - col1;
    // A leading column (row) of texts names the series; a leading row (column) of texts labels the
    // categories. Neither is plotted.
    if (byColumn) {
        // The header row is tested in the last column, so it is found even when the first column
        // holds series names. For B2:D9, D2 is checked, and row 2 is dropped when D2 is text.
        if (row2 > row1 && isText(book, s, row1, col1 < col2 ? col2 : col1))
            ++row1;
        if (col2 > col1 && isText(book, s, row1, col1))
            ++col1;
    } else {
        if (col2 > col1 && isText(book, s, row1 < row2 ? row2 : row1, col1))
            ++col1;
        if (row2 > row1 && isText(book, s, row1, col1))
            ++row1;
    }
    const QString sheetName = book.sheetName(s);
    // Inside a quoted name, each quote is doubled.
    const QString prefix = sheetName.contains(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")))
                               ? QLatin1Char('\'') +
                                     QString(sheetName).replace(QLatin1Char('\''), QLatin1String("''")) +
                                     QLatin1String("'!")
                               : sheetName + QLatin1Char('!');
    QStringList out;
    if (byColumn)
        for (int c = col1; c <= col2; ++c)
            out << prefix + rangeName(Range{row1, c, row2, c});
    else
        for (int r = row1; r <= row2; ++r)
            out << prefix + rangeName(Range{r, col1, r, col2});
    return out;
}

} // namespace sheet
