#pragma once
// The pro forma cash flow sheet: twelve months of receipts and disbursements in two halves, a
// first-half total in K and the year in T. Sales and cost-of-goods months link to the assumptions
// sheet; expense months are inputs that keep what the user typed for a surviving category.

#include "statementrows.h"

namespace statements {

class CSSCashFlow : public StatementBuilder {
public:
    CSSCashFlow();
    void updateSpreadSheet(WizardData &wizard) override;

private:
    void buildSalesRows(WizardData &wizard);
    void buildCogRows(WizardData &wizard);
    void buildExpenseRows(WizardData &wizard, const QString &kind);
    void writeTotalColumn(WizardData &wizard);

    int m_receiptsFirst = 0; // the two receipt rows below the sales block, as the cash total adds them
};

} // namespace statements
