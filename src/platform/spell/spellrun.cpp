/*
 * Walks the words findWords picks out, passes over those the engine knows or the user chose to
 * ignore, and puts each other word to the Ask callback. Answers are carried out at once through
 * the Replace callback, and Change All answers are kept so that later copies of that word are
 * replaced without asking.
 */
#include "spellrun.h"

#include "wordscanner.h"

#include <QHash>

namespace sp {

SpellSummary SpellRun::run(const QString &text, const Ask &ask, const Replace &replace, const AddFailed &addFailed)
{
    SpellSummary summary;
    QSet<QString> ignored;
    QHash<QString, QString> changeAll;
    // Example: "wrod" replaced by "world" adds 1, so a word at text offset 10 is then reported and
    // replaced at 11.
    int shift = 0; // what replacements so far have added to the text's length
    auto put = [&](const WordSpan &w, const QString &with) {
        // The callback gets the shifted offset and the word as it stands in the run's own text; a
        // false return makes the caller stop the run.
        if (!replace(w.start + shift, text.mid(w.start, w.length), with))
            return false;
        shift += int(with.size()) - w.length;
        ++summary.wordsReplaced;
        return true;
    };
    for (const WordSpan &w : findWords(text)) {
        const QString word = text.mid(w.start, w.length);
        ++summary.wordsChecked;
        // Words already given a Change All answer are replaced before the engine or the ignore
        // list is consulted, and still count as checked.
        if (const auto it = changeAll.constFind(word); it != changeAll.cend()) {
            if (!put(w, *it)) {
                summary.outcome = SpellSummary::Stopped;
                return summary;
            }
            continue;
        }
        if (ignored.contains(word) || m_engine.check(word))
            continue;
        const SpellAnswer a = ask({word, w.start + shift, m_engine.suggest(word)});
        switch (a.action) {
        case SpellAnswer::Cancel:
            summary.outcome = SpellSummary::Cancelled;
            return summary;
        case SpellAnswer::Stop:
            summary.outcome = SpellSummary::Stopped;
            return summary;
        case SpellAnswer::Ignore:
            // Ignore passes over only this occurrence; the next copy of the word is asked about
            // again.
            break;
        case SpellAnswer::IgnoreAll:
            ignored.insert(word);
            break;
        case SpellAnswer::Add: {
            QString reason;
            // Once added, the engine accepts the word, so its later copies pass check() with no
            // stop; a failure is reported only when an AddFailed callback was given.
            if (!m_engine.add(word, &reason) && addFailed)
                addFailed(reason);
            break;
        }
        case SpellAnswer::ChangeAll:
            // A Change All to the same word acts as Ignore All, so no Replace call is made for it
            // now or later.
            if (a.replacement == word)
                ignored.insert(word);
            else
                changeAll.insert(word, a.replacement);
            [[fallthrough]];
        case SpellAnswer::Change:
            if (a.replacement != word && !put(w, a.replacement)) {
                summary.outcome = SpellSummary::Stopped;
                return summary;
            }
            break;
        }
    }
    return summary;
}

QString summaryText(const SpellSummary &summary)
{
    return QStringLiteral("Spellcheck complete!\n %1 Words Checked\n %2 Words Replaced")
        .arg(summary.wordsChecked)
        .arg(summary.wordsReplaced);
}

} // namespace sp
