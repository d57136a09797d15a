// The binary workbook format of the Excel 97 family: records in a compound file. Cells, formats,
// names, page and window settings are records; charts, drawing objects and the formulas the
// records cannot hold go into a stream of this program's own beside them, which other programs
// pass over.
#pragma once

#include <QByteArray>
#include <QStringList>

namespace sheet {

class Workbook;

// The stream of this program's own in the compound file.
inline constexpr char kXlsExtrasStream[] = "QuorvinExtras";

class XlsFile {
public:
    // The file's bytes. What other programs will not see (drawing objects and charts, formulas
    // kept as values for them) and what is lost (a name's formula, a text cut short) is one line
    // in *warnings each.
    static QByteArray save(const Workbook &book, QStringList *warnings = nullptr);
    // Replaces the book's content through Workbook::load; raises SheetError (ErrFileFormat) and
    // leaves the book as it was when the file is damaged. Formulas with tokens we do not support
    // become error values, one line in *warnings each; formulas calling functions we lack keep
    // the values the file holds, one line for all of them.
    static void load(Workbook &book, const QByteArray &data, QStringList *warnings = nullptr);
    static bool looksLikeXls(const QByteArray &head);
    // Whether the book has charts or drawing objects, which only this program reads back from
    // the format.
    static bool leavesOutObjects(const Workbook &book);
};

// Workbook::read, with what an Excel 97 file held that the book could not take as it was, one
// line in *warnings each.
void readWorkbookFile(Workbook &book, const QString &path, int *fileType, QStringList *warnings);

} // namespace sheet
