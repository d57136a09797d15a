// The binary workbook format of the Excel 97 family: records in a compound file. Charts and
// drawing objects are not written; cells, formats, names, page and window settings are.
#pragma once

#include <QByteArray>
#include <QStringList>

namespace sheet {

class Workbook;

class XlsFile {
public:
    // The file's bytes. What the format cannot hold (a formula with a function it does not
    // know, charts and drawing objects) is left out, one line in *warnings each.
    static QByteArray save(const Workbook &book, QStringList *warnings = nullptr);
    // Replaces the book's content through Workbook::load; raises SheetError (ErrFileFormat) and
    // leaves the book as it was when the file is damaged. Formulas with tokens we do not support
    // become error values, one line in *warnings each.
    static void load(Workbook &book, const QByteArray &data, QStringList *warnings = nullptr);
    static bool looksLikeXls(const QByteArray &head);
    // Whether saving the book in this format leaves out charts or drawing objects.
    static bool leavesOutObjects(const Workbook &book);
};

} // namespace sheet
