#include "textclipboard.h"

#include "textdocument.h"

#include <QImage>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocumentFragment>

namespace wp {
namespace {
const QString kRtfMime = QStringLiteral("text/rtf");
}

QMimeData *selectionMimeData(const QTextCursor &selection, const QString &plainText)
{
    auto *mime = new QMimeData;
    mime->setText(plainText);
    TextDocument piece;
    QTextCursor pc(piece.body());
    pc.insertFragment(selection.selection());
    mime->setData(kRtfMime, piece.toRtf());
    return mime;
}

void pasteMimeData(TextDocument &doc, QTextCursor &cursor, const QMimeData &mime)
{
    cursor.beginEditBlock();
    if (cursor.hasSelection())
        cursor.removeSelectedText();
    if (mime.hasFormat(kRtfMime) && cursor.document() == doc.body())
        doc.insertRtf(cursor, mime.data(kRtfMime));
    else if (mime.hasImage())
        doc.insertPicture(cursor, pngBytes(qvariant_cast<QImage>(mime.imageData())));
    else
        TextDocument::insertPlainText(cursor, mime.text());
    cursor.endEditBlock();
}

} // namespace wp
