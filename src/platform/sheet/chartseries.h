#pragma once
// Which source ranges a chart takes from an area of a sheet.
#include <QStringList>

namespace sheet {

class Workbook;

// The series ranges for a chart made from a selected area: one series a row, or one a column
// when the area is taller than wide; a leading row or column of texts gives names and categories
// and is not plotted.
QStringList chartSeriesOfArea(const Workbook &book, int sheetNumber, int row1, int col1, int row2, int col2);

} // namespace sheet
