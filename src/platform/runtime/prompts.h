#pragma once
// Message boxes and input boxes. Everything the program asks the user goes through here, so that
// tests can script the answers and assert the exact texts.

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace rt {

// Style bits, as the program combines them: buttons | icon | default button.
enum MsgStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

enum MsgAnswer : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

// The program's own title, shown by boxes that give none.
QString appTitle();

struct MessageRequest {
    QString text;
    int style = 0;
    QString title; // already defaulted to appTitle()
};

struct InputRequest {
    QString prompt;
    QString title;
    QString defaultText;
};

// A prompter answers message and input boxes. Production shows Qt dialogs; tests install a
// scripted one.
class Prompter {
public:
    virtual ~Prompter() = default;
    virtual int messageBox(const MessageRequest &request) = 0;
    // Returns nothing when the user cancels.
    virtual std::optional<QString> inputBox(const InputRequest &request) = 0;
};

// Installs a prompter (nullptr restores the Qt one) and returns the one it replaces. The caller
// keeps ownership.
Prompter *setPrompter(Prompter *prompter);

// MsgBox: returns one of MsgAnswer.
int msgBox(const QString &text, int style = vbOKOnly, const QString &title = QString());

// InputBox: the typed text, or nothing when cancelled.
std::optional<QString> inputBox(const QString &prompt, const QString &title = QString(),
                                const QString &defaultText = QString());

// The core's report of a trapped error:
// "an error " & number & "( " & description & ") occurred in " & procedure.
// A database that another program keeps locked (3005, 3006) is said in words instead, and not at
// all when the user was asked about it (askDatabaseBusy) and chose to stop.
void reportError(int number, const QString &description, const QString &procedure);

// The plan database stays locked by another program (or another copy of this one) beyond the
// wait: asks, once per statement, whether to try again. True for Retry.
bool askDatabaseBusy();

} // namespace rt
