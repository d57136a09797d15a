#pragma once
// The find and replace dialog. Its buttons act while it stays open; Close ends it.
// Shown modally through the runtime's modal seam; its fields are public so tests can fill them.
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace wp {

class TextControl;

class FindDialog : public QDialog {
    Q_OBJECT
public:
    FindDialog(TextControl *control, bool replace);
    void run();
    QLineEdit *findWhat;
    QLineEdit *replaceWith; // replace dialog only
    QCheckBox *matchCase, *wholeWord, *searchUp;
    QPushButton *findNext, *replaceOne, *replaceAll;
    // The actions behind the buttons.
    bool doFindNext();
    bool doReplace();
    int doReplaceAll();

private:
    TextControl *m_control;
};

} // namespace wp
