#pragma once
// One screen of the wizard: a frame with its prompts, an instruction panel and its controls. A
// screen shows the wizard's answers in its controls and writes what the user changed back; the
// category lists edit the answers in place.

#include <QFrame>

class QLabel;
class QVBoxLayout;

namespace wizard {

class WizardData;

class WizardStep : public QFrame {
    Q_OBJECT
public:
    explicit WizardStep(QWidget *parent = nullptr);

    // Fills the controls from the answers (after loading).
    virtual void showData(WizardData &data) { Q_UNUSED(data); }
    // Writes the controls into the answers (before Finish).
    virtual void storeData(WizardData &data) const { Q_UNUSED(data); }
    // A box the screen requires that is still empty, with what to tell the user; nullptr when the
    // user may go on.
    virtual QWidget *missingEntry(QString *message) const
    {
        Q_UNUSED(message);
        return nullptr;
    }

protected:
    // A prompt label (lblStep, Label1 ...) with the screen's own words. With a `buddy`, the
    // prompt's access key (the letter after '&' in `text`) takes the focus to that field.
    QLabel *prompt(const QString &text, QWidget *buddy = nullptr);
    // The instruction panel at the screen's left: a heading and its explanation.
    QLabel *panel(const QString &heading, const QString &text);
    // The screen's layout: the instruction panel (if any) at the left, `body` beside it.
    QVBoxLayout *body = nullptr;
    QLabel *RichTextBox2 = nullptr;

    void changeEvent(QEvent *event) override;

private:
    void ensureLayout();
    // The instruction panel's colours, from the palette.
    void colourPanel();
};

} // namespace wizard
