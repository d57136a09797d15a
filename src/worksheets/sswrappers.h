// Guarded calls on the spreadsheet: each performs one operation, catches whatever it raises and
// returns 0 or the error number. An output argument keeps its value when the call fails.
#pragma once

#include <QString>
#include <QtGlobal>

namespace sheet {
class Workbook;
}

qint16 ssInitTable(sheet::Workbook *book);
qint16 ssSetPrintHeader(sheet::Workbook *book, const QString &text);
qint16 ssSetPrintFooter(sheet::Workbook *book, const QString &text);
qint16 ssGetViewScale(sheet::Workbook *book, qint16 &value);
qint16 ssSetViewScale(sheet::Workbook *book, qint16 value);
qint16 ssSetSelection(sheet::Workbook *book, qint16 row1, qint16 col1, qint16 row2, qint16 col2);
qint16 ssSetProtection(sheet::Workbook *book, qint16 locked, qint16 hidden);
qint16 ssSetEnableProtection(sheet::Workbook *book, qint16 value);
qint16 ssSetActiveCell(sheet::Workbook *book, qint16 row, qint16 col);
qint16 ssSetAutoRecalc(sheet::Workbook *book, qint16 value);
qint16 ssEditClear(sheet::Workbook *book, qint16 clearType);
qint16 ssEditCopy(sheet::Workbook *book);
qint16 ssEditCut(sheet::Workbook *book);
qint16 ssEditInsert(sheet::Workbook *book, qint16 insertType);
// The size argument is accepted and not used; the buffer receives the whole text.
qint16 ssErrorNumberToText(sheet::Workbook *book, qint16 number, QString &buffer, qint16 size);
qint16 ssGetSelection(sheet::Workbook *book, qint32 index, qint32 &row1, qint32 &col1, qint32 &row2, qint32 &col2);
qint16 ssGetSelectionCount(sheet::Workbook *book, qint16 &count);
qint16 ssGetMinCol(sheet::Workbook *book, qint16 &value);
qint16 ssGetMaxCol(sheet::Workbook *book, qint16 &value);
qint16 ssGetShowFormulas(sheet::Workbook *book, qint16 &value);
qint16 ssGetShowSelections(sheet::Workbook *book, qint16 &value);
qint16 ssGetShowHScrollBar(sheet::Workbook *book, qint16 &value);
qint16 ssGetShowVScrollBar(sheet::Workbook *book, qint16 &value);
