#pragma once
// The builder of an existing business's prior-year profit and loss statement (the first sheet of
// LINKED-E.VTS): one amount row per chart-of-accounts category in four blocks (revenue, cost of
// goods, variable and fixed expenses), the section totals and the statement's year. Load cuts the
// category rows out of the sheet; Finish writes one row per current category and carries the
// amount the user typed over to the category's new row.

#include "statementrows.h"

namespace statements {

class CSSEPNL : public StatementBuilder {
public:
    CSSEPNL();
    void updateSpreadSheet(WizardData &wizard) override;

private:
    struct Section;
    void buildEpnlRows(WizardData &wizard, const Section &section);
};

} // namespace statements
