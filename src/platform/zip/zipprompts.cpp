/*
 * Keeps one prompter for the whole run and passes each question to it, answering Cancel or nothing
 * when it lacks the function.
 */
#include "zipprompts.h"

namespace vbzip {

namespace {
// Created on first use.
Prompter &current()
{
    static Prompter prompter;
    return prompter;
}
} // namespace

Prompter setPrompter(Prompter prompter)
{
    Prompter old = current();
    current() = std::move(prompter);
    return old;
}

int messageBox(const QString &text, int style, const QString &title)
{
    if (!current().messageBox)
        return AnswerCancel;
    return current().messageBox(text, style, title);
}

std::optional<QString> inputBox(const QString &prompt)
{
    if (!current().inputBox)
        return std::nullopt;
    return current().inputBox(prompt);
}

QString szTrim(const QString &text)
{
    // Example: "ab\0cd " gives "ab".
    const qsizetype nul = text.indexOf(QChar(0));
    return (nul < 0 ? text : text.left(nul)).trimmed();
}

} // namespace vbzip
