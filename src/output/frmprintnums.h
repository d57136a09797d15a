#pragma once
// Print Page Numbers: prints page numbers alone, one centred near the foot of each sheet, so that a
// plan printed without numbers can be fed through the printer again. All numbers of a range, or
// only the odd or the even ones.
#include <QDialog>

class QLabel;
class QLineEdit;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace wp {
class TextControl;
}

namespace output {

class PrintJob;

// An up-down pair of arrows that steps a number box by one between 0 and 999.
class UpDown : public QWidget {
    Q_OBJECT
public:
    UpDown(QLineEdit *buddy, QWidget *parent);
    void step(int by);

private:
    QLineEdit *m_buddy;
};

// The numbers first, first + step, ... up to last, one per page of the job. False when the printer
// failed.
bool printPageNumbers(int first, int last, int step, PrintJob &job, wp::TextControl &txFoot);

class frmPrintNums : public QDialog {
    Q_OBJECT
public:
    explicit frmPrintNums(QWidget *parent = nullptr);

    QLabel *Label1, *Label2, *Label3, *Image1;
    QLineEdit *medFrom, *medTo;
    UpDown *udnFrom, *udnTo;
    QGroupBox *Frame1;
    QRadioButton *opt[3];
    QPushButton *cmdPrint, *cmdCancel;
    wp::TextControl *txFoot;

public slots:
    void Form_Load();
    void cmdPrint_Click();
    void cmdCancel_Click();
};

} // namespace output
