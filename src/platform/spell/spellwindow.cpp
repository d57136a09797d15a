/*
 * Guards a window for the length of a spell check by swallowing its close events, and shows the
 * user the two nonfatal spell check errors through rt::msgBox with the same title and icon.
 */
#include "spellwindow.h"

#include "platform/runtime/prompts.h"

#include <QEvent>

namespace sp {

KeepWindowOpen::KeepWindowOpen(QWidget *w) : m_w(w)
{
    if (w)
        w->installEventFilter(this);
}

KeepWindowOpen::~KeepWindowOpen()
{
    // QPointer turns null if the window was deleted first, so the filter is removed only from a
    // window that still exists.
    if (m_w)
        m_w->removeEventFilter(this);
}

bool KeepWindowOpen::eventFilter(QObject *, QEvent *e)
{
    // The close is both ignored and consumed, so the window neither closes nor sees the event; all
    // other events pass through.
    if (e->type() == QEvent::Close) {
        e->ignore();
        return true;
    }
    return false;
}

bool dictionaryReady(const SpellEngine &engine)
{
    if (engine.isLoaded())
        return true;
    rt::msgBox(QStringLiteral("The spelling dictionary (") + engine.dictionaryBase() +
                   QStringLiteral(".dic) could not be found."),
               rt::vbExclamation, QStringLiteral("Nonfatal Error"));
    return false;
}

void reportAddFailed(const QString &reason)
{
    rt::msgBox(QStringLiteral("The word could not be added to your word list (") + reason + QStringLiteral(")."),
               rt::vbExclamation, QStringLiteral("Nonfatal Error"));
}

} // namespace sp
