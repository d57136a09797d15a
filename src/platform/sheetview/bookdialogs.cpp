/*
 * Builds three small dialogs over a workbook: a choice of what to clear, the locked and hidden
 * protection flags of the selected cells, and the calculation and iteration settings. Each
 * constructor seeds its controls from the book's current state and ends its layout with the shared
 * OK/Cancel buttons from okCancel(). The check and apply overrides validate the fields and write
 * them back through the book's setters. installClearDialog hands the clear dialog to the workbook
 * as a callback that answers with the chosen clear type.
 */
#include "bookdialogs.h"

#include "platform/sheet/workbook.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>

namespace sheet {

// No book is passed to the base: the dialog reads nothing from a workbook and only reports a
// choice.
ClearCellsDialog::ClearCellsDialog(QWidget *parent) : SheetDialog(nullptr, parent)
{
    setWindowTitle(tr("Clear"));
    all = new QRadioButton(tr("&All"), this);
    formats = new QRadioButton(tr("&Formats"), this);
    values = new QRadioButton(tr("&Contents"), this);
    // All starts checked, so clearType gives ClearAll unless the user picks another button.
    all->setChecked(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(all);
    layout->addWidget(formats);
    layout->addWidget(values);
    layout->addWidget(okCancel());
}

int ClearCellsDialog::clearType() const
{
    // The three radio buttons share one parent, so Qt keeps at most one checked; Formats is tested
    // first, then Contents, and anything else falls back to ClearAll.
    return formats->isChecked() ? ClearFormats : (values->isChecked() ? ClearValues : ClearAll);
}

void installClearDialog(Workbook *book, QWidget *parent)
{
    // The parent is held by QPointer, so a parent destroyed before the callback runs turns into
    // null instead of dangling, and the dialog is then built without a parent.
    book->clearDialog = [host = QPointer<QWidget>(parent)] {
        ClearCellsDialog d(host);
        // When run returns false the callback answers ClearDialog; otherwise it answers the type
        // the buttons chose.
        return d.run() ? d.clearType() : int(ClearDialog);
    };
}

ProtectionDialog::ProtectionDialog(Workbook *book, QWidget *parent) : SheetDialog(book, parent)
{
    setWindowTitle(tr("Cell Protection"));
    // The checkboxes start from the current cell format, read once when the dialog is built.
    const CellFormat f = book->getCellFormat();
    locked = new QCheckBox(tr("&Locked"), this);
    locked->setChecked(f.protectionLocked);
    hidden = new QCheckBox(tr("&Hidden"), this);
    hidden->setChecked(f.protectionHidden);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(locked);
    layout->addWidget(hidden);
    layout->addWidget(okCancel());
}

void ProtectionDialog::apply()
{
    // Both flags are written together, whether or not the user changed either one.
    m_book->setProtection(locked->isChecked(), hidden->isChecked());
}

CalculationDialog::CalculationDialog(Workbook *book, QWidget *parent) : SheetDialog(book, parent)
{
    setWindowTitle(tr("Calculation"));
    autoRecalc = new QCheckBox(tr("&Automatic recalculation"), this);
    autoRecalc->setChecked(book->autoRecalc());
    iteration = new QCheckBox(tr("&Iteration"), this);
    iteration->setChecked(book->iteration());
    maxIterations = new QLineEdit(QString::number(book->iterationMax()), this);
    maxChange = new QLineEdit(QString::number(book->iterationMaxChange()), this);
    auto *form = new QFormLayout(this);
    form->addRow(autoRecalc);
    form->addRow(iteration);
    form->addRow(tr("Maximum &iterations:"), maxIterations);
    form->addRow(tr("Maximum &change:"), maxChange);
    form->addRow(okCancel());
}

bool CalculationDialog::check()
{
    bool ok = false;
    // Only an integer from 1 to 32767 passes after trimming: " 100 " is accepted, while "0" and
    // "1.5" are refused because toInt fails on a decimal point.
    const int n = maxIterations->text().trimmed().toInt(&ok);
    if (!ok || n < 1 || n > 32767)
        return refuse(tr("Maximum iterations must be between 1 and 32767."), maxIterations);
    const double d = maxChange->text().trimmed().toDouble(&ok);
    // The negated test also turns away a NaN, which fails every comparison.
    if (!ok || !(d >= 0))
        return refuse(tr("Maximum change must be a number of 0 or more."), maxChange);
    return true;
}

void CalculationDialog::apply()
{
    // The fields are parsed again here; they are the texts that check accepted.
    m_book->setIteration(iteration->isChecked(), maxIterations->text().trimmed().toInt(),
                         maxChange->text().trimmed().toDouble());
    m_book->setAutoRecalc(autoRecalc->isChecked());
}

} // namespace sheet
