#pragma once
// Finding and replacing text in a story, as the text control's find and replace dialogs do.
#include <QTextDocument>

namespace wp {

QTextDocument::FindFlags findFlags(bool matchCase, bool wholeWord, bool backwards = false);
// Replaces every occurrence in one undo step; the number replaced.
int replaceAll(QTextDocument *doc, const QString &what, const QString &with, QTextDocument::FindFlags flags);

} // namespace wp
