#pragma once
// The questions the zip bindings ask (passwords, comments, overwriting, an unzip error). This layer
// has no widgets, so the program hands it a prompter of its own; without one every question is
// answered as if cancelled.
#include <QString>
#include <functional>
#include <optional>

namespace vbzip {

// Answers as the message box gives them: 1 OK, 2 Cancel, 6 Yes, 7 No.
enum PromptAnswer : int { AnswerOK = 1, AnswerCancel = 2, AnswerYes = 6, AnswerNo = 7 };
// Styles as the message box takes them: buttons | icon.
enum PromptStyle : int { StyleOKOnly = 0, StyleYesNoCancel = 3, StyleExclamation = 48 };

struct Prompter {
    // Text, style, title (empty for the program's own title); returns a PromptAnswer.
    std::function<int(const QString &, int, const QString &)> messageBox;
    // Prompt; returns nothing when cancelled. The box carries the program's own title.
    std::function<std::optional<QString>(const QString &)> inputBox;
};

// Installs the prompter for the rest of the run and returns the one it replaces.
Prompter setPrompter(Prompter prompter);

int messageBox(const QString &text, int style, const QString &title = QString());
std::optional<QString> inputBox(const QString &prompt);

// The text before the first NUL, trimmed of blanks; the whole text trimmed when it has none.
QString szTrim(const QString &text);

} // namespace vbzip
