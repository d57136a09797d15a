// The editing, format, protection, object and tools commands that every worksheet window runs on
// its spreadsheet control. They know no window: each does its work on the control or its book and
// returns what the window should do about it — count the sheet as changed, show a message — so
// that the plain worksheet window and the financial workbook window behave alike.
#pragma once

#include <QString>

class QWidget;

namespace sheet {
class SheetControl;
class Workbook;
} // namespace sheet

namespace worksheets {

struct CommandResult {
    bool changed = false; // the window counts as changed
    QString message;      // to show; empty when there is nothing to say
    QString title;        // the message's title; empty for the application's
    int style = 0;        // rt::msgBox buttons and icon
    static CommandResult done(bool changed = true)
    {
        CommandResult r;
        r.changed = changed;
        return r;
    }
    static CommandResult refused(const QString &message, int style = 0, const QString &title = QString())
    {
        CommandResult r;
        r.message = message;
        r.style = style;
        r.title = title;
        return r;
    }
};

// The control's own text for one of its error numbers, without trailing blanks; "" when it has none.
QString errorText(sheet::Workbook *book, int number);

// The selected cells (countType 0), rows (1) or columns (2), ranges counted one by one; -1 when the
// count cannot be made. A countType other than 0, 1 or 2 also gives -1 and puts the program's
// message into *badType.
double selectedCount(sheet::Workbook *book, int countType, QString *badType = nullptr);

// Whether the first selected range is whole rows (whole columns).
bool wholeRowsSelected(const sheet::Workbook *book);
bool wholeColumnsSelected(const sheet::Workbook *book);

// ---- Edit ----
// Clear types: 0 the clear dialog, 1 values and formats, 2 formats, 3 values.
CommandResult clearCells(sheet::Workbook *book, int clearType);
void editCut(sheet::SheetControl *sht);
void editCopy(sheet::SheetControl *sht);
// Pastes the clipboard; locked cells under protection refuse it with the program's message.
CommandResult editPaste(sheet::SheetControl *sht);
// Back to the sheet as it was at the last undo point, which becomes the new one.
void editUndo(sheet::Workbook *book);
CommandResult deleteRows(sheet::Workbook *book);
CommandResult deleteColumns(sheet::Workbook *book);
CommandResult insertRows(sheet::Workbook *book);
CommandResult insertColumns(sheet::Workbook *book);
CommandResult insertRowsAtEnd(sheet::Workbook *book);
CommandResult insertColumnsAtEnd(sheet::Workbook *book);

// ---- Format and File ----
CommandResult formatCells(sheet::Workbook *book, QWidget *parent);
CommandResult hideRows(sheet::Workbook *book, bool hide);
CommandResult hideColumns(sheet::Workbook *book, bool hide);
CommandResult rowHeight(sheet::Workbook *book, QWidget *parent);
CommandResult columnWidth(sheet::Workbook *book, QWidget *parent);
// kind 0 horizontal, 1 vertical, 2 both, at the active cell; clear removes instead of adding.
void setPageBreak(sheet::Workbook *book, int kind, bool clear);

// ---- Lock and Object ----
// index 0 lock, 1 unlock, 2 the protection dialog; protection is switched on in every case.
CommandResult lockMode(sheet::Workbook *book, int index, QWidget *parent);
void toggleProtection(sheet::Workbook *book);
// The caption of the Lock menu's protection item for the book's state.
QString protectionCaption(const sheet::Workbook *book);
enum class ObjectCommand { Pattern, Line, Name, Options, Front, Back };
CommandResult objectCommand(sheet::Workbook *book, ObjectCommand command, QWidget *parent);

// ---- Tools ----
// Shows or hides formulas, every column keeping its width.
CommandResult toggleFormulaDisplay(sheet::Workbook *book);
CommandResult recalcIteration(sheet::Workbook *book, QWidget *parent);
CommandResult recalcPerform(sheet::Workbook *book);
CommandResult recalcToggle(sheet::Workbook *book);

} // namespace worksheets
