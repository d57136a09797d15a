#pragma once
// Steps the document and sheet windows take alike with their file: the save question as they
// close, putting back an archived version, and reading their file again.
#include "planwindow.h"
#include "recent.h"

#include <QPointer>
#include <QString>
#include <QVector>

#include <functional>

class QAction;
class QWidget;

namespace core {

// Installs the window of one kind: the core's window factory makes it for `kind` and leaves every
// other kind to the factory installed before.
void installWindowKind(PlanWindow::Kind kind, const std::function<PlanWindow *()> &make);

// Asks "Save changes to <file>?" (Yes, No, Cancel) for the window's file `path` ("this file" when
// it has no name). No lets the window close, Cancel keeps it open, and Yes lets it close only
// when `save` wrote the file.
bool saveChangesBeforeClose(const QString &path, const std::function<bool()> &save);

// Lets the user pick an archived version of `path`, asks before it replaces the file, and copies it
// over (the file as it was goes to the archive first). False when the user stopped or the copy
// failed (said in a message); the caller then loads the file again.
bool revertFromArchive(const QString &path, QWidget *parent);

// Loads the window's file again: its name box is set anew.
void reloadWindowFile(PlanWindow &window);

// A file the user chose to open that another window (slot `other` of `windows`, not `ownSlot`)
// already shows is brought forward there, never opened twice: true then.
bool showInOtherWindow(const QVector<QPointer<PlanWindow>> &windows, int other, int ownSlot);

// The File menu's "Mark as Complete" command: marks the file complete in the plan's checklist or
// takes the mark off, and turns the item's caption to match. A database error is reported as
// coming from `procedure` and leaves the caption as it was.
void toggleCompleteItem(const QString &path, QAction *item, const QString &procedure);

// After a save: puts the file at the top of its recent-files list; a database error is reported as
// coming from `procedure`.
void noteRecentFile(RecentKind kind, const QString &path, const QString &procedure);

} // namespace core
