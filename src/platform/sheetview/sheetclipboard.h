// The clipboard of the spreadsheet control, shared with other windows and other programs. A copy
// puts the selection there as tab-separated text and as an HTML table, and keeps the cells
// themselves: a paste in the same book takes them with formulas and formats through the book's own
// clipboard; in another book, their values and formats; text from another program is taken as
// typed entries, an HTML table with its fonts, colours and alignment.
#pragma once

#include "platform/sheet/cellformat.h"
#include "platform/sheet/cellref.h"

#include <QList>
#include <QString>
#include <QStringList>

class QMimeData;

namespace sheet {

class Workbook;

class SheetClipboard {
public:
    // Copies (cuts) the first selected range of book onto the system clipboard.
    static void copy(Workbook &book, bool cut);
    // Pastes at the active cell: what is PasteAll, PasteValues or PasteFormats.
    static void paste(Workbook &book, int what);
    // book goes away: a paste of its cells is no longer possible.
    static void forget(const Workbook *book);

    // The forms other programs read and write.
    static QString toTabText(const QList<QStringList> &rows);
    static QList<QStringList> fromTabText(const QString &text);

    struct HtmlCell {
        QString text;
        CellFormat format;
        bool hasFormat = false;
    };
    static QString toHtml(const Workbook &book, int sheet, const Range &area);
    static QList<QList<HtmlCell>> fromHtml(const QString &html);
};

} // namespace sheet
