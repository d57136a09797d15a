#pragma once
// The Save Plan To Zip File dialog: the section picker whose button saves the chosen sections into
// a zip file for readers without the program.
#include "frmsectionpicker.h"

class QProgressBar;

namespace output {

class frmSaveParts : public SectionPickerForm {
    Q_OBJECT
public:
    explicit frmSaveParts(QWidget *parent = nullptr);
    QLabel *Label1b;
    QProgressBar *pb;

public slots:
    void cmdPrint_Click() override;
};

} // namespace output
