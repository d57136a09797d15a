/*
 * Shows one spelling stop. The dialog holds the unknown word read-only, an editable replacement
 * prefilled with the first suggestion (or the word itself when there is none), the suggestion list
 * and a column of six buttons. Every button, and a double-click on a suggestion, goes through
 * finish, which records the action together with the replacement text. finish then accepts the
 * dialog, or rejects it for Cancel. ask builds the dialog without a parent, centres it over the
 * parent's window, runs it through rt::execModal and returns the recorded answer, or Cancel with
 * empty text when the dialog was not accepted.
 */
#include "spelldialog.h"

#include "platform/runtime/dialogs.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace sp {

SpellDialog::SpellDialog(const SpellStop &stop, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Spelling"));
    // Keeps only a title and a close button on the frame; closing the dialog rejects it, which ask
    // turns into Cancel.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *grid = new QGridLayout(this);
    txtWord = new QLineEdit(stop.word, this);
    txtWord->setReadOnly(true);
    txtChangeTo = new QLineEdit(this);
    lstSuggestions = new QListWidget(this);
    lstSuggestions->addItems(stop.suggestions);
    // With no suggestions the box starts with the word itself, so pressing Change leaves the word
    // as it was.
    txtChangeTo->setText(stop.suggestions.isEmpty() ? stop.word : stop.suggestions.constFirst());
    auto *lblWord = new QLabel(QStringLiteral("Not in dictionary:"), this);
    auto *lblChange = new QLabel(QStringLiteral("Change &to:"), this);
    auto *lblSuggest = new QLabel(QStringLiteral("&Suggestions:"), this);
    lblChange->setBuddy(txtChangeTo);
    lblSuggest->setBuddy(lstSuggestions);
    grid->addWidget(lblWord, 0, 0);
    grid->addWidget(txtWord, 0, 1);
    grid->addWidget(lblChange, 1, 0);
    grid->addWidget(txtChangeTo, 1, 1);
    grid->addWidget(lblSuggest, 2, 0, Qt::AlignTop);
    grid->addWidget(lstSuggestions, 2, 1);

    auto *buttons = new QVBoxLayout;
    cmdIgnore = new QPushButton(QStringLiteral("&Ignore"), this);
    cmdIgnoreAll = new QPushButton(QStringLiteral("I&gnore All"), this);
    cmdChange = new QPushButton(QStringLiteral("&Change"), this);
    cmdChangeAll = new QPushButton(QStringLiteral("Change A&ll"), this);
    cmdAdd = new QPushButton(QStringLiteral("&Add"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    // The object names equal the member names, so the buttons can be looked up with findChild by
    // those names.
    const char *names[] = {"cmdIgnore", "cmdIgnoreAll", "cmdChange", "cmdChangeAll", "cmdAdd", "cmdCancel"};
    int i = 0;
    for (QPushButton *b : {cmdIgnore, cmdIgnoreAll, cmdChange, cmdChangeAll, cmdAdd, cmdCancel}) {
        b->setObjectName(QLatin1String(names[i++]));
        // With auto-default off, a button does not take Enter just because it has focus, so Enter
        // always goes to the one default chosen below.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    // Enter means Change when there is a suggestion to change to, and Ignore otherwise.
    cmdChange->setDefault(!stop.suggestions.isEmpty());
    cmdIgnore->setDefault(stop.suggestions.isEmpty());
    grid->addLayout(buttons, 0, 2, 3, 1);

    connect(lstSuggestions, &QListWidget::currentTextChanged, txtChangeTo, &QLineEdit::setText);
    // The click before a double-click makes the item current, and currentTextChanged has already
    // copied its text into the box that finish reads.
    connect(lstSuggestions, &QListWidget::itemDoubleClicked, this, [this] { finish(SpellAnswer::Change); });
    connect(cmdIgnore, &QPushButton::clicked, this, [this] { finish(SpellAnswer::Ignore); });
    connect(cmdIgnoreAll, &QPushButton::clicked, this, [this] { finish(SpellAnswer::IgnoreAll); });
    connect(cmdChange, &QPushButton::clicked, this, [this] { finish(SpellAnswer::Change); });
    connect(cmdChangeAll, &QPushButton::clicked, this, [this] { finish(SpellAnswer::ChangeAll); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { finish(SpellAnswer::Add); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { finish(SpellAnswer::Cancel); });
    // The replacement is focused and selected, so typing replaces it at once.
    txtChangeTo->setFocus();
    txtChangeTo->selectAll();
}

void SpellDialog::finish(SpellAnswer::Action action)
{
    // The replacement text is recorded for every action, Ignore and Cancel included; the caller
    // decides whether to use it.
    m_answer = {action, txtChangeTo->text()};
    if (action == SpellAnswer::Cancel)
        reject();
    else
        accept();
}

SpellAnswer SpellDialog::ask(const SpellStop &stop, QWidget *parent)
{
    // Not a child of the document window: the program may close that window while the dialog
    // waits, and the dialog must outlive it. It stands over the window instead.
    SpellDialog dialog(stop, nullptr);
    // With no parent the dialog would not block the document window on its own, so the whole
    // application is made modal instead.
    dialog.setWindowModality(Qt::ApplicationModal);
    if (parent) {
        // adjustSize gives the dialog its final size first, so rect() is right for the centring
        // that follows.
        dialog.adjustSize();
        dialog.move(parent->window()->frameGeometry().center() - dialog.rect().center());
    }
    if (rt::execModal(&dialog) != QDialog::Accepted)
        return {SpellAnswer::Cancel, {}};
    return dialog.answer();
}

} // namespace sp
