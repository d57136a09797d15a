// The native workbook file: versioned JSON holding everything the workbook model holds.
#pragma once

#include <QByteArray>

namespace sheet {

class Workbook;

class VtsFile {
public:
    static constexpr int kVersion = 1;
    static QByteArray save(const Workbook &book);
    // Replaces the book's content through Workbook::load; raises SheetError (ErrFileFormat) and
    // leaves the book as it was when the data is damaged.
    static void load(Workbook &book, const QByteArray &data);
    static bool looksLikeVts(const QByteArray &head);
};

} // namespace sheet
