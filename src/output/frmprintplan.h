#pragma once
// The Print Plan dialog: the section picker whose button prints the chosen sections, or, with
// "Print to file" ticked, writes them into one document file.
#include "frmsectionpicker.h"

namespace output {

class frmPrintPlan : public SectionPickerForm {
    Q_OBJECT
public:
    explicit frmPrintPlan(QWidget *parent = nullptr);
    QCheckBox *chkPrintToFile;

public slots:
    void cmdPrint_Click() override;

private:
    void printToFile();
};

} // namespace output
