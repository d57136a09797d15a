#pragma once
// What a window needs around a spell check of its contents: it stays open while the check runs,
// and the user hears of a missing dictionary or a word the list would not take in the same words
// wherever the check was started.
#include "spellengine.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace sp {

// Keeps a window open while it lives: a close is refused, since the check holds on to what the
// window shows. A null window is allowed and kept nothing.
class KeepWindowOpen : public QObject {
public:
    explicit KeepWindowOpen(QWidget *w);
    ~KeepWindowOpen() override;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QPointer<QWidget> m_w;
};

// True when the engine has its dictionary; otherwise tells the user it could not be found.
bool dictionaryReady(const SpellEngine &engine);

// Tells the user that a word could not be added to the word list, and why.
void reportAddFailed(const QString &reason);

} // namespace sp
