#pragma once
// The words of a text as the spell check visits them: runs of letters with apostrophes inside
// them ("don't", "O'Brien"). Runs that hold a digit ("Q3", "2nd") are numbers, not words.
#include <QList>
#include <QString>

namespace sp {

struct WordSpan {
    int start = 0; // position in the text, as the text control counts positions
    int length = 0;
    bool operator==(const WordSpan &) const = default;
};

QList<WordSpan> findWords(const QString &text);

} // namespace sp
