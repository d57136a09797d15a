/*
 * Carries out the worksheet menu commands as free functions over a Workbook or SheetControl. Each
 * returns a CommandResult: a message to show and whether the window should count as changed.
 * Guarded commands first check protection and the shape of the selection, and refuse with a
 * message when either is wrong. Others catch the control's SheetError and turn it into text
 * through errorText, which asks the control for the text of an error number. The size commands
 * compare the selection's row heights or column widths before and after their dialog to decide
 * whether anything changed. The ss wrappers report failure as a nonzero return code instead of
 * throwing.
 */
#include "sheetcommands.h"

#include "sswrappers.h"

#include "platform/runtime/prompts.h"
#include "platform/sheet/workbook.h"
#include "platform/sheetview/bookdialogs.h"
#include "platform/sheetview/formatcellsdialog.h"
#include "platform/sheetview/objectdialogs.h"
#include "platform/sheetview/sheetclipboard.h"
#include "platform/sheetview/sheetcontrol.h"
#include "platform/sheetview/sheetgrid.h"
#include "platform/sheetview/sizedialogs.h"

#include <vector>

using sheet::SheetError;
using sheet::Workbook;

namespace worksheets {

namespace {

// The growing commands cap the displayed size at these limits, the same ones the Show Options
// dialog accepts.
constexpr int kMaxRows = 16384;
constexpr int kMaxCols = 256;
const QString crlf = QStringLiteral("\r\n");

// What a command the program leaves unguarded tells when the control refuses it.
CommandResult controlError(Workbook *book, const SheetError &e)
{
    // The control's own text for the number comes first; the exception's text is used only when
    // that lookup yields nothing.
    QString text = errorText(book, e.number());
    if (text.isEmpty())
        text = e.text();
    return CommandResult::refused(text, rt::vbExclamation);
}

sheet::Range firstRange(const Workbook *book)
{
    // Selection index 0; the whole-row and whole-column tests and the size growth look only at
    // this range.
    return book->selectionEx(0);
}

const QString protectedInsert = QStringLiteral("Disable protection before inserting");

// Rows or columns gone through range by range in index order, as the size commands list them.
template <typename Fn> std::vector<int> sizesOfSelection(const Workbook *book, bool rows, Fn size)
{
    std::vector<int> sizes;
    for (int i = 0; i < book->selectionCount(); ++i) {
        const sheet::Range r = book->selectionEx(i);
        const int first = rows ? r.row1 : r.col1;
        const int last = rows ? r.row2 : r.col2;
        for (int n = first; n <= last; ++n)
            sizes.push_back(qint16(size(n)));
    }
    return sizes;
}

// Inserts at the selection when insertFirst is set, then raises the displayed maximum by the first
// range's size, capped at the limit. For example, maxRow 100 with rows 5–7 selected becomes 103,
// while maxRow 16383 with the same selection stops at 16384.
CommandResult insertAndGrow(Workbook *book, bool rows, bool insertFirst)
{
    // Checked before anything happens, so a protected book is neither inserted into nor grown.
    if (book->enableProtection())
        return CommandResult::refused(protectedInsert);
    try {
        // A row insert goes through the book, whose refusal throws to the catch below; a column
        // insert goes through the wrapper, whose return code is not read, so the growth follows
        // either way.
        if (insertFirst) {
            if (rows)
                book->editInsert(3);
            else
                ssEditInsert(book, 4); // a refused insert still makes room at the end
        }
        const sheet::Range r = firstRange(book);
        if (rows) {
            const int count = r.row2 - r.row1 + 1;
            book->setMaxRow(book->maxRow() + count < kMaxRows ? book->maxRow() + count : kMaxRows);
        } else {
            const int count = r.col2 - r.col1 + 1;
            book->setMaxCol(book->maxCol() + count < kMaxCols ? book->maxCol() + count : kMaxCols);
        }
    } catch (const SheetError &e) {
        return controlError(book, e);
    }
    return CommandResult::done();
}

} // namespace

QString errorText(Workbook *book, int number)
{
    // The wrapper fills a 1024-space buffer and trailing spaces are stripped; any nonzero return
    // gives an empty string, which controlError treats as having no text.
    QString buffer(1024, QLatin1Char(' '));
    if (ssErrorNumberToText(book, qint16(number), buffer, 1024) != 0)
        return QString();
    while (buffer.endsWith(QLatin1Char(' ')))
        buffer.chop(1);
    return buffer;
}

// Sums over every selected range: type 0 counts cells, 1 rows and 2 columns. For example, ranges
// rows 1–3 × cols 2–4 and row 10 × cols 1–2 give 11 cells, 4 rows and 5 columns. A failing wrapper
// call or a bad type returns -1.
double selectedCount(Workbook *book, int countType, QString *badType)
{
    qint16 count = 0;
    if (ssGetSelectionCount(book, count) != 0)
        return -1;
    // The type is checked only after the count is read, so a failed read returns -1 without
    // filling badType.
    if (countType < 0 || countType > 2) {
        if (badType)
            *badType = QStringLiteral("Error:  bad value of countType (") + QString::number(countType) +
                       QStringLiteral(") passed to selectedCount().");
        return -1;
    }
    double total = 0;
    for (qint32 i = 0; i < count; ++i) {
        qint32 r1 = 0, c1 = 0, r2 = 0, c2 = 0;
        if (ssGetSelection(book, i, r1, c1, r2, c2) != 0)
            return -1;
        // Computed in double, so a large selection's cell count does not overflow an integer.
        const double rows = double(r2) - r1 + 1;
        const double cols = double(c2) - c1 + 1;
        total += countType == 0 ? rows * cols : countType == 1 ? rows : cols;
    }
    return total;
}

bool wholeRowsSelected(const Workbook *book)
{
    if (!book || book->selectionCount() < 1)
        return false;
    const sheet::Range r = firstRange(book);
    // Whole rows means the first range runs from the book's minimum to its maximum column; the
    // other ranges are not examined.
    return r.col1 == book->minCol() && r.col2 == book->maxCol();
}

bool wholeColumnsSelected(const Workbook *book)
{
    if (!book || book->selectionCount() < 1)
        return false;
    const sheet::Range r = firstRange(book);
    return r.row1 == book->minRow() && r.row2 == book->maxRow();
}

// ---------------------------------------------------------------------------------------------
// Edit

CommandResult clearCells(Workbook *book, int clearType)
{
    // Type 0 reports done whatever the wrapper returns; any other type is refused on a nonzero
    // code, with that code's text shown.
    const qint16 error = ssEditClear(book, qint16(clearType));
    // The dialog counts as a change even when the user cancels it.
    if (clearType == 0 || error == 0)
        return CommandResult::done();
    return CommandResult::refused(QStringLiteral("Error during Clear:") + crlf + crlf + errorText(book, error));
}

void editCut(sheet::SheetControl *sht)
{
    sht->editCut();
}

void editCopy(sheet::SheetControl *sht)
{
    sht->editCopy();
}

CommandResult editPaste(sheet::SheetControl *sht)
{
    // An open cell edit is ended first; if it cannot be ended, the paste is dropped without a
    // message.
    if (sht->editing() && !sht->endEdit())
        return CommandResult::done(false);
    if (sht->readOnly())
        return CommandResult::refused(QStringLiteral("Can't modify locked cells."), rt::vbExclamation);
    try {
        sheet::SheetClipboard::paste(*sht->book(), sheet::PasteAll);
        sht->grid()->clearMarquee();
    } catch (const SheetError &e) {
        // Only a locked-cell error is shown; any other failure is swallowed, and the command still
        // reports done with no change.
        if (e.number() == sheet::ErrLocked)
            return CommandResult::refused(QStringLiteral("Can't modify locked cells."), rt::vbExclamation);
    } catch (...) {
    }
    return CommandResult::done(false);
}

void editUndo(Workbook *book)
{
    // A failure of either the undo or the new undo point is ignored.
    try {
        book->undo();
        book->setUndoPoint();
    } catch (...) {
    }
}

CommandResult deleteRows(Workbook *book)
{
    // Protection is checked before the selection, so a protected book gets the protection message
    // even when the selection is wrong.
    if (book->enableProtection())
        return CommandResult::refused(QStringLiteral("Disable Protection before deleting."));
    if (!wholeRowsSelected(book))
        return CommandResult::refused(QStringLiteral("No rows selected."), rt::vbCritical,
                                      QStringLiteral("Bad selection"));
    try {
        book->editDelete(3);
    } catch (const SheetError &e) {
        return controlError(book, e);
    }
    return CommandResult::done();
}

CommandResult deleteColumns(Workbook *book)
{
    qint32 r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    // Only the first range's row span is tested, read through the wrapper; protection is not
    // checked in this command.
    ssGetSelection(book, 0, r1, c1, r2, c2);
    if (!(r1 == book->minRow() && r2 == book->maxRow()))
        return CommandResult::refused(QStringLiteral("No columns selected."), rt::vbCritical,
                                      QStringLiteral("Bad selection"));
    try {
        book->editDelete(4);
    } catch (...) {
        // The command goes on as if the control had deleted them.
    }
    return CommandResult::done();
}

CommandResult insertRows(Workbook *book)
{
    return insertAndGrow(book, true, true);
}

CommandResult insertColumns(Workbook *book)
{
    return insertAndGrow(book, false, true);
}

// The AtEnd variants skip the insert and only grow the displayed size.
CommandResult insertRowsAtEnd(Workbook *book)
{
    return insertAndGrow(book, true, false);
}

CommandResult insertColumnsAtEnd(Workbook *book)
{
    return insertAndGrow(book, false, false);
}

// ---------------------------------------------------------------------------------------------
// Format and File

CommandResult formatCells(Workbook *book, QWidget *parent)
{
    sheet::FormatCellsDialog dialog(book, sheet::PagesAll, parent);
    dialog.run();
    // Reports no change, whatever the dialog did.
    return CommandResult::done(false);
}

CommandResult hideRows(Workbook *book, bool hide)
{
    if (!wholeRowsSelected(book))
        return CommandResult::refused(hide ? QStringLiteral("Select row(s) to hide")
                                           : QStringLiteral("Select row(s) to unhide"),
                                      rt::vbExclamation, QStringLiteral("Selection Error"));
    // The first range's whole row span is hidden or shown in one call; hide false unhides.
    const sheet::Range r = firstRange(book);
    try {
        book->setRowHidden(r.row1, r.row2, hide);
    } catch (const SheetError &e) {
        return controlError(book, e);
    }
    return CommandResult::done(false);
}

CommandResult hideColumns(Workbook *book, bool hide)
{
    if (!wholeColumnsSelected(book))
        return CommandResult::refused(hide ? QStringLiteral("Select column(s) to hide")
                                           : QStringLiteral("Select column(s) to unhide"),
                                      rt::vbExclamation, QStringLiteral("Selection Error"));
    const sheet::Range r = firstRange(book);
    try {
        book->setColHidden(r.col1, r.col2, hide);
    } catch (const SheetError &e) {
        return controlError(book, e);
    }
    return CommandResult::done(false);
}

CommandResult rowHeight(Workbook *book, QWidget *parent)
{
    // selectedCount's -1 becomes a refusal. A change is reported only when some selected row's
    // height differs after the dialog, so cancelling or entering the same height marks nothing.
    if (qint16(selectedCount(book, 1)) < 0)
        return CommandResult::refused(QStringLiteral("Error:  cannot change row heights"));
    const auto height = [book](int r) { return book->rowHeight(r); };
    const std::vector<int> before = sizesOfSelection(book, true, height);
    sheet::RowHeightDialog dialog(book, parent);
    dialog.run();
    return CommandResult::done(sizesOfSelection(book, true, height) != before);
}

CommandResult columnWidth(Workbook *book, QWidget *parent)
{
    // Same check as rowHeight, taken per column, with widths measured in characters.
    if (qint16(selectedCount(book, 2)) < 0)
        return CommandResult::refused(QStringLiteral("Error:  cannot change columns widths"));
    const auto width = [book](int c) { return book->colWidth(c); };
    const std::vector<int> before = sizesOfSelection(book, false, width);
    sheet::ColumnWidthDialog dialog(book, sheet::WidthInCharacters, parent);
    dialog.run();
    return CommandResult::done(sizesOfSelection(book, false, width) != before);
}

void setPageBreak(Workbook *book, int kind, bool clear)
{
    const int row = book->row();
    const int col = book->col();
    // Kind 0 acts on the active cell's row, kind 1 on its column, and any other kind through the
    // book's combined break call.
    if (kind == 0)
        clear ? book->removeRowPageBreak(row) : book->addRowPageBreak(row);
    else if (kind == 1)
        clear ? book->removeColPageBreak(col) : book->addColPageBreak(col);
    else
        clear ? book->removePageBreak() : book->addPageBreak();
}

// ---------------------------------------------------------------------------------------------
// Lock and Object

CommandResult lockMode(Workbook *book, int index, QWidget *parent)
{
    // Protection is switched on for every index; 0 and 1 set the protection flags directly, 2
    // opens the protection dialog, and any other index only enables protection.
    book->setEnableProtection(true);
    if (index == 0 || index == 1) {
        book->setProtection(index == 0, false);
    } else if (index == 2) {
        sheet::ProtectionDialog dialog(book, parent);
        dialog.run();
    }
    return CommandResult::done();
}

void toggleProtection(Workbook *book)
{
    book->setEnableProtection(!book->enableProtection());
}

QString protectionCaption(const Workbook *book)
{
    return book->enableProtection() ? QStringLiteral("&Disable Protection") : QStringLiteral("&Enable Protection");
}

CommandResult objectCommand(Workbook *book, ObjectCommand command, QWidget *parent)
{
    // Front and Back still work under protection; the four dialog commands are refused then.
    const bool checked = command != ObjectCommand::Front && command != ObjectCommand::Back;
    if (checked && book->enableProtection())
        return CommandResult::refused(QStringLiteral("Disable Protection before working with Objects."));
    try {
        switch (command) {
        case ObjectCommand::Pattern: {
            sheet::ObjectPatternDialog dialog(book, parent);
            dialog.run();
            break;
        }
        case ObjectCommand::Line: {
            sheet::ObjectLineDialog dialog(book, parent);
            dialog.run();
            break;
        }
        case ObjectCommand::Name: {
            sheet::ObjectNameDialog dialog(book, parent);
            dialog.run();
            break;
        }
        case ObjectCommand::Options:
            // Failures from the Options dialog are swallowed here and never reach the outer
            // handler.
            try {
                sheet::ObjectOptionsDialog dialog(book, parent);
                dialog.run();
            } catch (...) {
            }
            break;
        case ObjectCommand::Front:
            book->objBringToFront();
            break;
        case ObjectCommand::Back:
            book->objSendToBack();
            break;
        }
    } catch (const SheetError &e) {
        return controlError(book, e);
    }
    return CommandResult::done(false);
}

// ---------------------------------------------------------------------------------------------
// Tools

CommandResult toggleFormulaDisplay(Workbook *book)
{
    // Each column's width from the book's minimum to its maximum column is recorded before the
    // display switches. For example, if column 3 goes from 12 to 20, it is set back to 12.
    qint16 first = 0, last = 0, shown = 0;
    ssGetMinCol(book, first);
    ssGetMaxCol(book, last);
    std::vector<qint16> widths;
    for (int c = first; c <= last; ++c)
        widths.push_back(qint16(book->colWidth(c)));
    ssGetShowFormulas(book, shown);
    // A shown value of 0 means formulas are hidden, so this turns them on; any nonzero value turns
    // them off.
    book->setShowFormulas(shown == 0);
    // Only a width that moved is set back, so columns of the standard width stay standard.
    for (int c = first; c <= last; ++c)
        if (book->colWidth(c) != widths[size_t(c - first)])
            book->setColWidth(c, c, widths[size_t(c - first)], false);
    return CommandResult::done();
}

CommandResult recalcIteration(Workbook *book, QWidget *parent)
{
    sheet::CalculationDialog dialog(book, parent);
    dialog.run();
    return CommandResult::done();
}

CommandResult recalcPerform(Workbook *book)
{
    try {
        book->recalc();
    } catch (const SheetError &e) {
        CommandResult r = controlError(book, e);
        // A failed recalculation still counts as a change, alongside its message.
        r.changed = true;
        return r;
    }
    return CommandResult::done();
}

CommandResult recalcToggle(Workbook *book)
{
    // Flips automatic recalculation: on becomes 0 and off becomes 1.
    ssSetAutoRecalc(book, book->autoRecalc() ? 0 : 1);
    return CommandResult::done();
}

} // namespace worksheets
