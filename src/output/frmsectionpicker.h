#pragma once
// The dialog both section pickers are: the sections not chosen on the left in plan order, the
// chosen ones on the right in output order, the move buttons between them, up and down under the
// right list and the completed-sections filter under the left one. The lists are the
// SectionPicker's; what the main button does is the dialog's own.
#include "sectionpicker.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QVBoxLayout;

namespace wp {
class TextControl;
}

namespace output {

class SectionPickerForm : public QDialog {
    Q_OBJECT
public:
    QLabel *Label1;
    QLabel *Label2Left, *Label2Right;
    QListWidget *lstNoPrint, *lstPrint;
    QPushButton *cmdMoveIn, *cmdMoveOut, *cmdMoveAllIn, *cmdMoveAllOut, *cmdUp, *cmdDown;
    QCheckBox *chkCompleted;
    QPushButton *cmdPrint, *cmdCancel;
    // The hidden text control the main button builds documents in.
    wp::TextControl *TextCtrl;

    SectionPicker &picker() { return m_picker; }
    // Fills the lists from the open plan (the dialog does it when it is made).
    void Form_Load();
    // Shows the model's lists again.
    void refreshLists();

public slots:
    void chkCompleted_Click();
    void cmdMoveIn_Click();
    void cmdMoveOut_Click();
    void cmdMoveAllIn_Click();
    void cmdMoveAllOut_Click();
    void cmdUp_Click();
    void cmdDown_Click();
    void cmdCancel_Click();
    virtual void cmdPrint_Click() = 0;
    // Closing waits for a running save: the window lets the display update while it works.
    void reject() override;

protected:
    struct Texts {
        QString caption, top, left, right, button;
        // What the main button says when the right list is empty.
        QString nothingChosen;
    };
    SectionPickerForm(QWidget *parent, const Texts &texts);
    // Room under the check box and under the lists for what one dialog adds.
    QVBoxLayout *m_underFilter;
    QVBoxLayout *m_underLists;
    // True while the main button runs; the dialog then ignores its buttons.
    bool m_running = false;
    // The sections of the right list; when it is empty, a message says how to choose them (the
    // dialog stays up).
    QList<Section> chosenSections();

private:
    SectionPicker m_picker;
    QString m_nothingChosen;
    bool m_refreshing = false;
    void run(void (SectionPicker::*move)());
};

} // namespace output
