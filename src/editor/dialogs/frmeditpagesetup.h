#pragma once
// "Page Setup": page size and margins of a document window in millimetres, centimetres or inches;
// OK applies them and stores them in the file's margin record.
#include "editordialog.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmEditPageSetup : public editor::EditorDialog {
    Q_OBJECT
public:
    frmEditPageSetup();
    static void showFor(frmEditor *w);
    static frmEditPageSetup *instance();

    enum Unit { Millimetres = 0, Centimetres = 1, Inches = 2 };
    // Boxes: 0 width, 1 height, 2 left, 3 top, 4 right, 5 bottom.
    QGroupBox *fraSize, *fraMeasurement, *fraMargin;
    QLineEdit *txtVal[6];
    QLabel *lblSize[2], *lblMargin[4];
    QRadioButton *optMeasurement[3];
    QPushButton *cmdOK, *cmdCancel;

    void Form_Activate() override;
    void optMeasurement_Click(int unit);
    void txtVal_Change(int index);
    void txtVal_LostFocus();
    void cmdOK_Click();
    void cmdCancel_Click();
    int value(int index) const { return m_values[index]; }

    // Twips as the boxes show them in a unit ("##0.0#"), and a typed number back to twips.
    static QString unitText(int twips, int unit);
    static double toTwips(double number, int unit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_unit = Inches;
    int m_values[6] = {};
    bool m_valid[6] = {};
    bool m_ok = false;
    bool m_ready = false;
    void fillBoxes();
    void validateMargins();
    void setOk(bool on);
};
