#pragma once
// The base of the text control's own dialogs that change the selection (font, paragraph, bullets,
// table attributes): shown modally through the runtime's modal seam, applied when accepted. Their
// fields are public so tests can fill them.
#include <QDialog>

namespace wp {

class TextControl;

class ControlDialog : public QDialog {
    Q_OBJECT
public:
    // Shows the dialog; true when the user accepted it and it was applied.
    bool run();
    // Applies the fields to the control.
    virtual void apply() = 0;

protected:
    explicit ControlDialog(TextControl *control);
    TextControl *m_control;
};

} // namespace wp
