#pragma once
// The correction dialog: the word not found, a box with its replacement and the engine's
// suggestions; Ignore, Ignore All, Change, Change All, Add and Cancel. Shown modally through the
// runtime's modal seam, so tests answer it by clicking its buttons.
#include "spellrun.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace sp {

class SpellDialog : public QDialog {
    Q_OBJECT
public:
    explicit SpellDialog(const SpellStop &stop, QWidget *parent = nullptr);

    QLineEdit *txtWord;     // the word not in the dictionary
    QLineEdit *txtChangeTo; // what Change puts in its place
    QListWidget *lstSuggestions;
    QPushButton *cmdIgnore, *cmdIgnoreAll, *cmdChange, *cmdChangeAll, *cmdAdd, *cmdCancel;

    SpellAnswer answer() const { return m_answer; }

    // Shows the dialog for one stop and returns the user's answer (closing it is Cancel).
    static SpellAnswer ask(const SpellStop &stop, QWidget *parent);

private:
    SpellAnswer m_answer{SpellAnswer::Cancel, {}};
    void finish(SpellAnswer::Action action);
};

} // namespace sp
