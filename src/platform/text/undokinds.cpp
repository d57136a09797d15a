#include "undokinds.h"

#include <QTextDocument>

#include <cstdlib>

namespace wp {

void UndoKinds::note(QTextDocument *doc, int kind)
{
    Kinds &k = m_kinds[doc];
    const int steps = doc->availableUndoSteps();
    if (steps > k.undo.size()) {
        while (k.undo.size() < steps)
            k.undo.append(kind);
    } else if (!k.undo.isEmpty()) {
        // Qt merged the edit into the last step (typing runs).
        while (k.undo.size() > steps)
            k.undo.removeLast();
        if (!k.undo.isEmpty())
            k.undo.last() = kind;
    }
    k.redo.clear();
}

int UndoKinds::undoKind(QTextDocument *doc) const
{
    if (!doc->isUndoAvailable())
        return UndoNone;
    const QList<int> kinds = m_kinds.value(doc).undo;
    return kinds.isEmpty() ? UndoInput : kinds.last();
}

int UndoKinds::redoKind(QTextDocument *doc) const
{
    if (!doc->isRedoAvailable())
        return UndoNone;
    const QList<int> kinds = m_kinds.value(doc).redo;
    return (kinds.isEmpty() ? UndoInput : kinds.last()) + RedoOffset;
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
    QList<int> &from = redo ? k.redo : k.undo;
    QList<int> &to = redo ? k.undo : k.redo;
    for (int i = 0; i < moved; ++i)
        // Changes made before the kinds were kept count as input.
        to.append(from.isEmpty() ? UndoInput : from.takeLast());
    return true;
}

} // namespace wp
