#pragma once
// "Paragraph Frames": the frame of the selected paragraphs of a document window: which sides
// carry a line, tab lines, single or double lines, connected frames, line width and text distance
// in points. Only the boxes the user clicked are written.
#include "editordialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;

class frmEditFrames : public editor::EditorDialog {
    Q_OBJECT
public:
    frmEditFrames();
    static void showFor(frmEditor *w);
    static frmEditFrames *instance();

    QGroupBox *fraStyle, *SSFrame1;
    QCheckBox *chkConnect, *chkDouble, *chkLeft, *chkTop, *chkRight, *chkBottom, *chkTab;
    QComboBox *cboLineWidth, *cboTextDistance;
    QPushButton *cmdOK, *cmdCancel;

    void Form_Activate() override;
    void cmdOK_Click();
    void cmdCancel_Click();
    // The style OK would write from the boxes the user clicked.
    int composedStyle() const;

private:
    int m_changed = 0;
};
