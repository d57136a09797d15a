/*
 * Builds QTextDocument find flags from the three search options, and replaces every match of a
 * string in a document inside one edit block, so that a single undo takes all the replacements
 * back.
 */
#include "textsearch.h"

#include <QTextCursor>

namespace wp {

QTextDocument::FindFlags findFlags(bool matchCase, bool wholeWord, bool backwards)
{
    QTextDocument::FindFlags flags;
    if (matchCase)
        flags |= QTextDocument::FindCaseSensitively;
    if (wholeWord)
        flags |= QTextDocument::FindWholeWords;
    if (backwards)
        flags |= QTextDocument::FindBackward;
    return flags;
}

int replaceAll(QTextDocument *doc, const QString &what, const QString &with, QTextDocument::FindFlags flags)
{
    QTextCursor edit(doc);
    edit.beginEditBlock();
    int count = 0;
    QTextCursor at(doc);
    while (true) {
        QTextCursor found = doc->find(what, at, flags);
        if (found.isNull())
            break;
        found.insertText(with);
        // The search resumes from the cursor that insertText left just after the new text, so text
        // sought inside the replacement is never matched again.
        at = found;
        ++count;
    }
    edit.endEditBlock();
    return count;
}

} // namespace wp
