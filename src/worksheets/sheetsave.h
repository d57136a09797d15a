// Saving a workbook to its file, for every window that holds one. The book is written through a
// temporary file renamed into place, so a failure leaves the old file as it was; the plan's backup
// and archive follow only a write that succeeded. Nothing here shows a message: the result says
// what happened and the window tells the user in its own words.
#pragma once

#include <QString>
#include <QStringList>

namespace sheet {
class Workbook;
}

namespace worksheets {

// 12 (the native format) when the name ends in "VTS", in any letter case; else 11 (Excel 97).
int fileTypeOfPath(const QString &path);
// The type of a name chosen in a Save As dialog: 11 when it ends in ".xls", in any letter case;
// else 12.
int fileTypeOfChosenName(const QString &path);

struct SaveResult {
    bool ok = false;
    int errorNumber = 0; // the workbook's error number when it failed
    QString errorText;   // why it failed, for the user
};

// Writes the book to path as fileType (11 or 12) atomically; touches nothing else.
SaveResult writeWorkbook(const sheet::Workbook &book, const QString &path, int fileType);

// Saves a window's file: writes it as writeWorkbook does and then, only when that succeeded and
// the file belongs to a plan, keeps its backup and an archived version (by its full path).
SaveResult saveWorkbookFile(const sheet::Workbook &book, const QString &path, int fileType);

// What saving the book as an Excel 97 file would leave out for other programs or lose, one line
// each; empty when the file holds everything. The window names it to the user before saving.
QStringList xlsSaveWarnings(const sheet::Workbook &book);
// Lines of warnings for a message: the first ten, and how many more there are.
QString warningLines(const QStringList &warnings);
// The question asked before such a save, naming each warning; the key of its "Don't show this
// again" setting is xlsSaveWarningKey.
QString xlsSaveQuestion(const QStringList &warnings);
inline constexpr char xlsSaveWarningKey[] = "xlsSaveWarning";

// The message of a failed save: "Error number n (why) during Save."
QString saveErrorMessage(const SaveResult &result);

} // namespace worksheets
