#include "textclipboard.h"

#include "pagefields.h"
#include "textdocument.h"

#include <QImage>
#include <QMimeData>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>

namespace wp {
namespace {
const QString kRtfMime = QStringLiteral("text/rtf");

// A copied piece's pictures are named as in the story they came from, which the piece has no
// pictures of: each is added to the piece and the piece's characters take its name there.
void copyPictures(TextDocument &piece, const QTextDocument *from, const TextDocument *source)
{
    QHash<QString, QString> names;
    QTextCursor c(piece.body());
    for (QTextBlock b = piece.body()->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid() || !frag.charFormat().isImageFormat())
                continue;
            QTextImageFormat f = frag.charFormat().toImageFormat();
            const QString name = f.name();
            if (!names.contains(name)) {
                if (source && !source->pictureBytes(name).isEmpty()) {
                    names.insert(name, piece.copyPicture(*source, name));
                } else {
                    const QImage image = from->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
                    names.insert(name, image.isNull() ? QString() : piece.addPicture(pngBytes(image), image));
                }
            }
            if (names.value(name).isEmpty())
                continue;
            f.setName(names.value(name));
            c.setPosition(frag.position());
            c.setPosition(frag.position() + frag.length(), QTextCursor::KeepAnchor);
            c.setCharFormat(f);
        }
    }
}

// The text other programs get: a footnote mark's number without the invisible characters that
// keep it on its word's line and set it in its direction (`plainText` is the selection's text,
// a character for each position).
QString withBareMarks(const QTextCursor &selection, const QString &plainText)
{
    QString text;
    text.reserve(plainText.size());
    QTextCursor at(selection.document());
    const int start = selection.selectionStart(), last = selection.document()->characterCount() - 1;
    for (qsizetype i = 0; i < plainText.size(); ++i) {
        const QChar ch = plainText.at(i);
        if (markNumber(QString(ch)).isEmpty()) {
            at.setPosition(std::min(start + int(i) + 1, last));
            if (at.charFormat().hasProperty(FootnoteProperty))
                continue;
        }
        text += ch;
    }
    return text;
}

} // namespace

QMimeData *selectionMimeData(const QTextCursor &selection, const QString &plainText, const TextDocument *source)
{
    auto *mime = new QMimeData;
    mime->setText(withBareMarks(selection, plainText));
    TextDocument piece;
    QTextCursor pc(piece.body());
    pc.insertFragment(selection.selection());
    copyPictures(piece, selection.document(), source);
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
