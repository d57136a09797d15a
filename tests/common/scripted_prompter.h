#pragma once
// A prompter that answers message and input boxes from a script, in order. A prompt that the
// script does not expect is recorded (and answered with Cancel) so the test can fail on it.

#include "platform/runtime/prompts.h"

#include <QList>
#include <QStringList>

// Makes every unscripted prompt answer Cancel with a warning instead of opening a dialog.
void installRefusingPrompter();

class ScriptedPrompter : public rt::Prompter {
public:
    ScriptedPrompter();           // installs itself
    ~ScriptedPrompter() override; // uninstalls

    // Expects a message box with exactly this title and text; answers `answer`.
    ScriptedPrompter &expect(const QString &title, const QString &text, int answer = rt::vbOK);
    // Expects a message box whose text contains `fragment`.
    ScriptedPrompter &expectContaining(const QString &title, const QString &fragment, int answer = rt::vbOK);
    // Expects an input box with this title; answers `answer` (nothing = Cancel).
    ScriptedPrompter &expectInput(const QString &title, std::optional<QString> answer);

    int messageBox(const rt::MessageRequest &request) override;
    std::optional<QString> inputBox(const rt::InputRequest &request) override;

    // Problems so far: unexpected prompts and expectations not met. Empty when all went to plan.
    QStringList problems() const;
    bool done() const { return m_script.isEmpty(); }
    QList<rt::MessageRequest> seen; // every message box, in order

private:
    struct Step {
        bool input = false;
        bool exact = true;
        QString title, text;
        int answer = rt::vbOK;
        std::optional<QString> inputAnswer;
    };
    QList<Step> m_script;
    QStringList m_unexpected;
    rt::Prompter *m_previous = nullptr;
};

// QVERIFY that the prompter saw exactly what it expected.
#define QVERIFY_PROMPTS(p)                                                                                             \
    do {                                                                                                               \
        const QStringList _problems = (p).problems();                                                                  \
        QVERIFY2(_problems.isEmpty(), qPrintable(_problems.join(QStringLiteral("\n"))));                               \
    } while (0)
