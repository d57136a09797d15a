#pragma once
// What the build's generators (bookgen, examplegen) share in reading their line-oriented text
// sources: the error that stops a build with a message, and the "quoted texts" of a line.

#include <QString>
#include <stdexcept>

namespace sourcetext {

struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] inline void fail(const QString &message)
{
    throw SourceError(message.toStdString());
}

// The quoted text that starts at text[i] (a quote); a doubled quote inside stands for one. Leaves
// i just past the closing quote, and fails when the text is not closed.
inline QString readQuoted(const QString &text, int &i)
{
    const int n = int(text.size());
    QString word;
    for (++i;; ++i) {
        if (i >= n)
            fail(QStringLiteral("a quoted text is not closed"));
        if (text.at(i) == QLatin1Char('"')) {
            if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                word += QLatin1Char('"');
                ++i;
                continue;
            }
            ++i;
            break;
        }
        word += text.at(i);
    }
    return word;
}

// A line's quoted text comes back among its words with a leading quote as its mark.
inline QString markedText(const QString &text)
{
    return QLatin1Char('"') + text;
}

inline bool isText(const QString &word)
{
    return word.startsWith(QLatin1Char('"'));
}

} // namespace sourcetext
