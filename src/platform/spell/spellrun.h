#pragma once
// One spell check of a text, stop by stop: every word the engine does not know is put to the
// caller, who answers as the correction dialog does. Replacements go back to the caller at their
// place, with positions shifted by the replacements made before them, so the caller can replace
// each word inside its formatted document. The run visits each word of the text once: it ends.
#include "spellengine.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace sp {

struct SpellAnswer {
    enum Action { Ignore, IgnoreAll, Change, ChangeAll, Add, Cancel, Stop };
    Action action = Ignore;
    QString replacement; // Change and Change All
};

struct SpellStop {
    QString word;
    int offset = 0; // in the document as it stands, after earlier replacements
    QStringList suggestions;
};

struct SpellSummary {
    enum Outcome { Finished, Cancelled, Stopped };
    Outcome outcome = Finished;
    int wordsChecked = 0;
    int wordsReplaced = 0;
};

class SpellRun {
public:
    using Ask = std::function<SpellAnswer(const SpellStop &)>;
    // Replaces the word at `offset` (it stands there, as the run was given it); false when the
    // document is gone or no longer holds the word (the run stops).
    using Replace = std::function<bool(int offset, const QString &word, const QString &with)>;
    // Told when a word could not be added to the user's list.
    using AddFailed = std::function<void(const QString &reason)>;

    explicit SpellRun(SpellEngine &engine) : m_engine(engine) {}
    SpellSummary run(const QString &text, const Ask &ask, const Replace &replace, const AddFailed &addFailed = {});

private:
    SpellEngine &m_engine;
};

// The summary message: three lines joined by a line feed, each count after one space.
QString summaryText(const SpellSummary &summary);

} // namespace sp
