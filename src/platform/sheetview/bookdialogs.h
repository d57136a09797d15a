#pragma once
// The control's smaller dialogs over the book: clear, cell protection, and calculation settings.
#include "sheetdialog.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace sheet {

// Asks what to clear; the answer is a clear type (ClearAll, ClearFormats, ClearValues).
class ClearCellsDialog : public SheetDialog {
    Q_OBJECT
public:
    explicit ClearCellsDialog(QWidget *parent = nullptr);
    int clearType() const;
    QRadioButton *all, *formats, *values;

protected:
    void apply() override {}
};
// Lets the workbook's clear type 0 ask through the dialog above, over parent.
void installClearDialog(Workbook *book, QWidget *parent);

// The locked and hidden flags of the selected cells.
class ProtectionDialog : public SheetDialog {
    Q_OBJECT
public:
    explicit ProtectionDialog(Workbook *book, QWidget *parent = nullptr);
    QCheckBox *locked, *hidden;

protected:
    void apply() override;
};

// Automatic recalculation and iteration: on or off, at most how many steps, down to which change.
class CalculationDialog : public SheetDialog {
    Q_OBJECT
public:
    explicit CalculationDialog(Workbook *book, QWidget *parent = nullptr);
    QCheckBox *autoRecalc, *iteration;
    QLineEdit *maxIterations, *maxChange;

protected:
    bool check() override;
    void apply() override;
};

} // namespace sheet
