#pragma once
// What the text control puts on the clipboard and takes from it: a selection as plain and rich
// text, and pasting rich text, a picture or plain text at a cursor.
#include <QString>

class QMimeData;
class QTextCursor;

namespace wp {

class TextDocument;

// The clipboard data of a selection; `plainText` is its text as the control counts positions.
// Its pictures go with it: from `source`, the document the selection is in, as they were read
// (or else as the selection's story draws them).
QMimeData *selectionMimeData(const QTextCursor &selection, const QString &plainText,
                             const TextDocument *source = nullptr);
// Replaces the cursor's selection with the data, in one undo step: rich text where the cursor is
// in the body, else a picture, else plain text.
void pasteMimeData(TextDocument &doc, QTextCursor &cursor, const QMimeData &mime);

} // namespace wp
