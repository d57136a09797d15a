#include "undokinds.h"

#include <QTextCursor>
#include <QTextDocument>

#include <cstdlib>

namespace wp {

void UndoKinds::note(QTextDocument *doc, int kind, const QTextCursor *cursor)
{
    Kinds &k = m_kinds[doc];
    Step step;
    step.kind = kind;
    if (cursor && kind == UndoFormatting) {
        step.anchor = cursor->anchor();
        step.position = cursor->position();
    }
    const int steps = doc->availableUndoSteps();
    if (steps > k.undo.size()) {
        while (k.undo.size() < steps)
            k.undo.append(step);
    } else if (!k.undo.isEmpty()) {
        // Qt merged the edit into the last step (typing runs).
        while (k.undo.size() > steps)
            k.undo.removeLast();
        if (!k.undo.isEmpty())
            k.undo.last() = step;
    }
    k.redo.clear();
}

int UndoKinds::undoKind(QTextDocument *doc) const
{
    if (!doc->isUndoAvailable())
        return UndoNone;
    const QList<Step> kinds = m_kinds.value(doc).undo;
    return kinds.isEmpty() ? UndoInput : kinds.last().kind;
}

int UndoKinds::redoKind(QTextDocument *doc) const
{
    if (!doc->isRedoAvailable())
        return UndoNone;
    const QList<Step> kinds = m_kinds.value(doc).redo;
    return (kinds.isEmpty() ? UndoInput : kinds.last().kind) + RedoOffset;
}

bool UndoKinds::step(QTextDocument *doc, QTextCursor *cursor, bool redo)
{
    if (!(redo ? doc->isRedoAvailable() : doc->isUndoAvailable()))
        return false;
    // The kinds are kept per change Qt records; one step may take back several of them (a typed
    // word, an edit made of several changes), so as many kinds move as the step took.
    const int before = doc->availableUndoSteps();
    if (redo)
        doc->redo(cursor);
    else
        doc->undo(cursor);
    const int moved = std::abs(doc->availableUndoSteps() - before);
    Kinds &k = m_kinds[doc];
    QList<Step> &from = redo ? k.redo : k.undo;
    QList<Step> &to = redo ? k.undo : k.redo;
    Step last;
    for (int i = 0; i < moved; ++i) {
        // Changes made before the kinds were kept count as input.
        last = from.isEmpty() ? Step() : from.takeLast();
        to.append(last);
    }
    // A format change moves no text, so the selection it was made on stands where it stood.
    const int end = doc->characterCount() - 1;
    if (cursor && last.kind == UndoFormatting && last.anchor >= 0 && last.anchor <= end && last.position <= end) {
        cursor->setPosition(last.anchor);
        cursor->setPosition(last.position, QTextCursor::KeepAnchor);
    }
    return true;
}

} // namespace wp
