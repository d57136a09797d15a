#pragma once
// "Zoom To": the view zoom of a document window from seven presets, a typed percentage or the
// up-down arrows. Typed values run from 20 to 255 percent; the "400%" preset sets 400.
#include "editordialog.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class frmEditorZoom : public editor::EditorDialog {
    Q_OBJECT
public:
    frmEditorZoom();
    static void showFor(frmEditor *w);
    static frmEditorZoom *instance();

    QGroupBox *Frame1;
    QRadioButton *opt[7]; // "100%", "30%", "50%", "75%", "150%", "200%", "400%"
    QLabel *Label1;
    QLineEdit *Text1;
    QPushButton *spinUp, *spinDown; // the up-down control beside the box
    QPushButton *cmdOK, *cmdCancel;

    void Form_Activate() override;
    void opt_Click(int index);
    void spin1_UpClick();
    void spin1_DownClick();
    void Text1_LostFocus();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The zoom the box asks for, or 0 when it may not be applied.
    int requestedZoom() const;
};
