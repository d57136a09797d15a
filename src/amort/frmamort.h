#pragma once
// The amortization utility's window: loan amount, annual rate, term and first payment date give
// the monthly payment and the schedule, which can be printed or copied for a worksheet.

#include "amortization.h"

#include <QWidget>
#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace amort {

class frmAmort : public QWidget {
    Q_OBJECT
public:
    explicit frmAmort(QWidget *parent = nullptr);

    QLineEdit *txtAmount;
    QLineEdit *txtRate;
    QSpinBox *txtTerm;
    QComboBox *cboTermUnit; // "months" or "years"
    QDateEdit *dtpFirst;
    QPushButton *cmdCalculate;
    QPushButton *cmdPrint;
    QPushButton *cmdCopy;
    QPushButton *cmdClose;
    QLabel *lblPayment;
    QLabel *lblTotals;
    QTableWidget *grdSchedule;

    // The schedule on show, when the last calculation succeeded.
    const std::optional<Schedule> &schedule() const { return m_schedule; }
    // The schedule as the printout lays it out (HTML for the text layout engine).
    QString printHtml() const;

public slots:
    // Each returns false when it did nothing (bad terms, no schedule, a cancelled printer dialog).
    bool cmdCalculate_Click();
    bool cmdPrint_Click();
    bool cmdCopy_Click();

private:
    void clearSchedule();
    std::optional<Schedule> m_schedule;
};

} // namespace amort
