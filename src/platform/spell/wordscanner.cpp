/*
 * Splits a text into spans of letters, digits and marks, keeping apostrophes only when a letter
 * follows, and reports the spans that start with a letter and hold no digit.
 */
#include "wordscanner.h"

namespace sp {

namespace {
bool isApostrophe(QChar c)
{
    return c == QLatin1Char('\'') || c == QChar(0x2019);
}
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c.isMark();
}
} // namespace

QList<WordSpan> findWords(const QString &text)
{
    QList<WordSpan> words;
    const int n = int(text.size());
    int i = 0;
    while (i < n) {
        if (!isWordChar(text.at(i))) {
            ++i;
            continue;
        }
        const int start = i;
        bool digit = false;
        while (i < n) {
            const QChar c = text.at(i);
            if (isWordChar(c)) {
                digit = digit || c.isDigit();
                ++i;
            } else if (isApostrophe(c) && i + 1 < n && text.at(i + 1).isLetter()) {
                ++i; // an apostrophe between letters belongs to the word
            } else {
                break;
            }
        }
        // A dropped run is not scanned again, so "2nd" and "Q3" yield no word, nor does a run that
        // starts with a mark.
        if (!digit && text.at(start).isLetter())
            words.append({start, i - start});
    }
    return words;
}

} // namespace sp
