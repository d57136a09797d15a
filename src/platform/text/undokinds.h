#pragma once
// What each undo and redo step of an edited document was, as the Edit menu names it. Qt's undo
// stack knows the steps but not their kinds, so the kinds are kept beside it, per story.
#include <QHash>
#include <QList>

class QTextCursor;
class QTextDocument;

namespace wp {

// Undo kinds; a redo kind is the undo kind plus RedoOffset.
enum UndoKind { UndoNone = 0, UndoInput = 1, UndoDeletion = 2, UndoFormatting = 3, RedoOffset = 9 };

class UndoKinds {
public:
    // Records the kind of the edit just made in `doc`; Qt may have merged it into its last step.
    // `cursor` is the caret and selection after the edit: undoing or redoing a formatting step
    // gives them back, since Qt leaves the caret at the end of the last paragraph it formatted.
    void note(QTextDocument *doc, int kind, const QTextCursor *cursor = nullptr);
    int undoKind(QTextDocument *doc) const;
    int redoKind(QTextDocument *doc) const;
    // Undo or redo one step of `doc` with the cursor; false when there is none.
    bool undo(QTextDocument *doc, QTextCursor *cursor) { return step(doc, cursor, false); }
    bool redo(QTextDocument *doc, QTextCursor *cursor) { return step(doc, cursor, true); }
    void clear() { m_kinds.clear(); }

private:
    struct Step {
        int kind = UndoInput;
        int anchor = -1, position = -1; // the selection a formatting step was made on
    };
    struct Kinds {
        QList<Step> undo, redo;
    };
    QHash<QTextDocument *, Kinds> m_kinds;
    bool step(QTextDocument *doc, QTextCursor *cursor, bool redo);
};

} // namespace wp
