/*
 * Routes the program's message and input boxes through a replaceable Prompter. msgBox and inputBox
 * build a request, with an empty title replaced by appTitle, and pass it to the installed
 * prompter, or to a built-in one showing Qt dialogs when none is installed. The built-in prompter
 * turns the style bits into an icon, captioned buttons and a default button, then maps the clicked
 * button back to an answer code. askDatabaseBusy and reportError share one flag, so that a busy
 * database the user chose to leave is not reported again by the error that follows.
 */
#include "prompts.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace rt {

namespace {

// Icon values take bits 4 to 6, so the 0x70 mask drops the button and default bits. vbYesNo |
// vbQuestion, which is 36, gives Question. Any other value shows no icon.
QMessageBox::Icon iconFor(int style)
{
    switch (style & 0x70) {
    case vbCritical:
        return QMessageBox::Critical;
    case vbQuestion:
        return QMessageBox::Question;
    case vbExclamation:
        return QMessageBox::Warning;
    case vbInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

struct ButtonDef {
    const char *caption;
    int answer;
    QMessageBox::ButtonRole role;
};

// The low three bits choose the set. The values 6 and 7 fall back to a single OK button.
QList<ButtonDef> buttonsFor(int style)
{
    switch (style & 0x7) {
    case vbOKCancel:
        return {{"OK", vbOK, QMessageBox::AcceptRole}, {"&Cancel", vbCancel, QMessageBox::RejectRole}};
    case vbAbortRetryIgnore:
        return {{"&Abort", vbAbort, QMessageBox::RejectRole},
                {"&Retry", vbRetry, QMessageBox::AcceptRole},
                {"&Ignore", vbIgnore, QMessageBox::AcceptRole}};
    case vbYesNoCancel:
        return {{"&Yes", vbYes, QMessageBox::YesRole},
                {"&No", vbNo, QMessageBox::NoRole},
                {"&Cancel", vbCancel, QMessageBox::RejectRole}};
    case vbYesNo:
        return {{"&Yes", vbYes, QMessageBox::YesRole}, {"&No", vbNo, QMessageBox::NoRole}};
    case vbRetryCancel:
        return {{"&Retry", vbRetry, QMessageBox::AcceptRole}, {"&Cancel", vbCancel, QMessageBox::RejectRole}};
    default:
        return {{"OK", vbOK, QMessageBox::AcceptRole}};
    }
}

class QtPrompter : public Prompter {
public:
    int messageBox(const MessageRequest &request) override
    {
        QMessageBox box(iconFor(request.style), request.title, request.text, QMessageBox::NoButton,
                        QApplication::activeWindow());
        const auto defs = buttonsFor(request.style);
        QList<QPushButton *> buttons;
        for (const auto &def : defs)
            buttons << box.addButton(QString::fromLatin1(def.caption), def.role);
        // Bits 8 and 9 give the default button's position: vbDefaultButton2 (256) gives 1, the
        // second button. A position past the last button leaves the choice to Qt.
        const int defaultIndex = (request.style >> 8) & 0x3;
        if (defaultIndex < buttons.size())
            box.setDefaultButton(buttons[defaultIndex]);
        // The close box answers Cancel where there is one, else the only button.
        for (int i = 0; i < defs.size(); ++i)
            if (defs[i].answer == vbCancel || defs.size() == 1)
                box.setEscapeButton(buttons[i]);
        box.exec();
        for (int i = 0; i < buttons.size(); ++i)
            if (box.clickedButton() == buttons[i])
                return defs[i].answer;
        // A box closed without a click matches no button. It then answers with the only button
        // when there is one, and vbCancel otherwise.
        return defs.size() == 1 ? defs[0].answer : vbCancel;
    }

    std::optional<QString> inputBox(const InputRequest &request) override
    {
        QInputDialog dialog(QApplication::activeWindow());
        dialog.setWindowTitle(request.title);
        dialog.setLabelText(request.prompt);
        dialog.setTextValue(request.defaultText);
        // Its buttons carry access keys, as the program's other boxes do.
        dialog.setOkButtonText(QStringLiteral("&OK"));
        dialog.setCancelButtonText(QStringLiteral("&Cancel"));
        // Accepting with an empty field returns an empty string, which callers can tell apart from
        // a cancel.
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.textValue();
    }
};

// Created on first use and kept for the life of the process, so dialogs work before any prompter
// is installed.
QtPrompter &qtPrompter()
{
    static QtPrompter prompter;
    return prompter;
}

Prompter *g_prompter = nullptr;

Prompter &current()
{
    return g_prompter ? *g_prompter : qtPrompter();
}

} // namespace

QString appTitle()
{
    return QStringLiteral("Quorvin");
}

// Only swaps the pointer and deletes nothing. The previous prompter is returned so a test can
// restore it.
Prompter *setPrompter(Prompter *prompter)
{
    Prompter *previous = g_prompter;
    g_prompter = prompter;
    return previous;
}

int msgBox(const QString &text, int style, const QString &title)
{
    return current().messageBox({text, style, title.isEmpty() ? appTitle() : title});
}

std::optional<QString> inputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    return current().inputBox({prompt, title.isEmpty() ? appTitle() : title, defaultText});
}

namespace {
// The user was just told that the database is busy and chose Cancel: the error that follows from
// it is not reported a second time.
bool busyTold = false;

const char busyText[] = "The plan database is in use by another program, or by another copy of this program, "
                        "and could not be changed just now.";
} // namespace

bool askDatabaseBusy()
{
    const bool retry = msgBox(QString::fromLatin1(busyText) + QStringLiteral("\r\n\r\n") +
                                  QStringLiteral("Click Retry to try again, or Cancel to leave it."),
                              vbRetryCancel | vbExclamation, QStringLiteral("Database Busy")) == vbRetry;
    // Any answer other than Retry, including closing the box, counts as stopping and sets the
    // flag.
    busyTold = !retry;
    return retry;
}

void reportError(int number, const QString &description, const QString &procedure)
{
    if (number == 3005 || number == 3006) {
        // The flag covers one error only: the first busy error after a Cancel is swallowed and
        // clears it, so a later busy error is reported in words again.
        if (busyTold) {
            busyTold = false;
            return;
        }
        msgBox(QString::fromLatin1(busyText) + QStringLiteral("\r\n\r\n") +
                   QStringLiteral("Please try again in a moment."),
               vbExclamation, QStringLiteral("Database Busy"));
        return;
    }
    // Number 91 with description "x" in procedure "P" reads "an error 91( x) occurred in P".
    msgBox(QStringLiteral("an error ") + QString::number(number) + QStringLiteral("( ") + description +
               QStringLiteral(") occurred in ") + procedure,
           vbOKOnly);
}

} // namespace rt
