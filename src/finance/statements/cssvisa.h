#pragma once
// The vertical income statement analysis: every category's first-year amount (from the cash flow,
// or from the projection for the depreciation rows) and its share of total sales.

#include "statementrows.h"

namespace statements {

class CSSVisa : public StatementBuilder {
public:
    CSSVisa();
    void updateSpreadSheet(WizardData &wizard) override;

    struct Section;

private:
    void buildVisaRows(WizardData &wizard, const Section &section);
    void writeVisaRow(WizardData &wizard, const Section &section, int r, const QString &label, int i, int n);
    void writeVisaTotals(WizardData &wizard, const Section &section);
};

} // namespace statements
