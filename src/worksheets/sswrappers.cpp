/*
 * Runs single Workbook operations as flat calls that report failure as a qint16 status instead of
 * throwing. Each wrapper hands a lambda to guarded, which turns success into 0 and a null
 * workbook, a SheetError or any other exception into an error number. Getters write their result
 * through a reference inside the lambda, and flag arguments pass through truth before they reach
 * the workbook.
 */
#include "sswrappers.h"

#include "platform/sheet/workbook.h"

using sheet::SheetError;
using sheet::Workbook;

namespace {
// fn runs only when book is set. SheetError is caught before the catch-all so its own number comes
// back, narrowed to qint16; any other exception becomes ErrGeneral.
template <typename Fn> qint16 guarded(Workbook *book, Fn fn)
{
    if (!book)
        return qint16(sheet::ErrObjectNotSet);
    try {
        fn(*book);
        return 0;
    } catch (const SheetError &e) {
        return qint16(e.number());
    } catch (...) {
        return qint16(sheet::ErrGeneral);
    }
}
// Truth values read as the control reads them: any non-zero value is true.
bool truth(qint16 v)
{
    return v != 0;
}
} // namespace

qint16 ssInitTable(Workbook *book)
{
    return guarded(book, [](Workbook &b) { b.initTable(); });
}
qint16 ssSetPrintHeader(Workbook *book, const QString &text)
{
    return guarded(book, [&](Workbook &b) { b.setPrintHeader(text); });
}
qint16 ssSetPrintFooter(Workbook *book, const QString &text)
{
    return guarded(book, [&](Workbook &b) { b.setPrintFooter(text); });
}
qint16 ssGetViewScale(Workbook *book, qint16 &value)
{
    // The scale is narrowed to qint16. If the call fails, value keeps what the caller put there,
    // which is why ToolbarState seeds it with 100 before asking.
    return guarded(book, [&](Workbook &b) { value = qint16(b.viewScale()); });
}
qint16 ssSetViewScale(Workbook *book, qint16 value)
{
    return guarded(book, [=](Workbook &b) { b.setViewScale(value); });
}
qint16 ssSetSelection(Workbook *book, qint16 row1, qint16 col1, qint16 row2, qint16 col2)
{
    return guarded(book, [=](Workbook &b) { b.setSelection(row1, col1, row2, col2); });
}
qint16 ssSetProtection(Workbook *book, qint16 locked, qint16 hidden)
{
    // Each flag goes through truth, so a caller passing -1 and 0 sets locked on and hidden off.
    return guarded(book, [=](Workbook &b) { b.setProtection(truth(locked), truth(hidden)); });
}
qint16 ssSetEnableProtection(Workbook *book, qint16 value)
{
    return guarded(book, [=](Workbook &b) { b.setEnableProtection(truth(value)); });
}
qint16 ssSetActiveCell(Workbook *book, qint16 row, qint16 col)
{
    return guarded(book, [=](Workbook &b) { b.setActiveCell(row, col); });
}
qint16 ssSetAutoRecalc(Workbook *book, qint16 value)
{
    return guarded(book, [=](Workbook &b) { b.setAutoRecalc(truth(value)); });
}
qint16 ssEditClear(Workbook *book, qint16 clearType)
{
    return guarded(book, [=](Workbook &b) { b.editClear(clearType); });
}
qint16 ssEditCopy(Workbook *book)
{
    return guarded(book, [](Workbook &b) { b.editCopy(); });
}
qint16 ssEditCut(Workbook *book)
{
    return guarded(book, [](Workbook &b) { b.editCut(); });
}
qint16 ssEditInsert(Workbook *book, qint16 insertType)
{
    return guarded(book, [=](Workbook &b) { b.editInsert(insertType); });
}
qint16 ssErrorNumberToText(Workbook *book, qint16 number, QString &buffer, qint16 size)
{
    Q_UNUSED(size)
    return guarded(book, [&](Workbook &b) { buffer = b.errorNumberToText(quint16(number)); });
}
qint16 ssGetSelection(Workbook *book, qint32 index, qint32 &row1, qint32 &col1, qint32 &row2, qint32 &col2)
{
    return guarded(book, [&](Workbook &b) {
        // The results land in locals first, so the outputs change only after getSelection returns;
        // a throw leaves all four as they were.
        int r1, c1, r2, c2;
        b.getSelection(index, &r1, &c1, &r2, &c2);
        row1 = r1;
        col1 = c1;
        row2 = r2;
        col2 = c2;
    });
}
qint16 ssGetSelectionCount(Workbook *book, qint16 &count)
{
    return guarded(book, [&](Workbook &b) { count = qint16(b.selectionCount()); });
}
qint16 ssGetMinCol(Workbook *book, qint16 &value)
{
    return guarded(book, [&](Workbook &b) { value = qint16(b.minCol()); });
}
qint16 ssGetMaxCol(Workbook *book, qint16 &value)
{
    return guarded(book, [&](Workbook &b) { value = qint16(b.maxCol()); });
}
qint16 ssGetShowFormulas(Workbook *book, qint16 &value)
{
    // Formulas shown reads as -1 and hidden as 0; truth and the control both take -1 as true.
    return guarded(book, [&](Workbook &b) { value = b.showFormulas() ? -1 : 0; });
}
qint16 ssGetShowSelections(Workbook *book, qint16 &value)
{
    return guarded(book, [&](Workbook &b) { value = qint16(b.showSelections()); });
}
qint16 ssGetShowHScrollBar(Workbook *book, qint16 &value)
{
    return guarded(book, [&](Workbook &b) { value = qint16(b.showHScrollBar()); });
}
qint16 ssGetShowVScrollBar(Workbook *book, qint16 &value)
{
    return guarded(book, [&](Workbook &b) { value = qint16(b.showVScrollBar()); });
}
