/*
 * Runs one spell check at a time over a document window's text, as read when the check begins.
 * Each stop or replacement first selects the word at its offset in the live control. If the window
 * is gone, or the word no longer stands there, the run stops instead of acting on other text.
 */
#include "spellcheck.h"

#include "frmeditor.h"
#include "platform/runtime/prompts.h"
#include "platform/spell/spelldialog.h"
#include "platform/spell/spellengine.h"
#include "platform/spell/spellrun.h"
#include "platform/spell/spellwindow.h"
#include "platform/textview/textcontrol.h"

#include <QPointer>

namespace {

bool g_running = false;

// One check at a time: the correction dialog runs the event loop, which could start another.
struct Running {
    Running() { g_running = true; }
    ~Running() { g_running = false; }
};

} // namespace

void editorSpellCheck(frmEditor *w)
{
    // A null window, a check already running or a read-only document returns at once, with no
    // message.
    if (!w || g_running || w->TextControl1->editMode() == wp::EditReadOnly)
        return;
    sp::SpellEngine &engine = sp::sharedSpellEngine();
    if (!sp::dictionaryReady(engine))
        return;
    QPointer<frmEditor> window(w);
    const Running running;
    const sp::KeepWindowOpen keepOpen(w);
    // Selects the word in the document; false when the window or the word is gone.
    auto select = [&](int offset, const QString &word) {
        if (!window)
            return false;
        wp::TextControl *c = window->TextControl1;
        c->setSelStart(offset);
        c->setSelLength(int(word.size()));
        return c->selStart() == offset && c->selText() == word;
    };
    sp::SpellRun run(engine);
    const sp::SpellSummary summary = run.run(
        w->TextControl1->text(),
        [&](const sp::SpellStop &stop) {
            if (!select(stop.offset, stop.word))
                return sp::SpellAnswer{sp::SpellAnswer::Stop, {}};
            const sp::SpellAnswer a = sp::SpellDialog::ask(stop, window);
            // The dialog runs the event loop, so the window may have closed meanwhile; its answer
            // then counts as a stop.
            return window ? a : sp::SpellAnswer{sp::SpellAnswer::Stop, {}};
        },
        [&](int offset, const QString &word, const QString &with) {
            if (!select(offset, word))
                return false;
            window->TextControl1->setSelText(with);
            return true;
        },
        sp::reportAddFailed);
    // Any other outcome ends without a message.
    if (summary.outcome == sp::SpellSummary::Cancelled)
        rt::msgBox(QStringLiteral("Canceled"));
    else if (summary.outcome == sp::SpellSummary::Finished)
        rt::msgBox(sp::summaryText(summary));
}
