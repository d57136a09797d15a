#pragma once
// The three-year income projection: every category over three years. Year 1 is the category's
// year on the cash flow, years 2 and 3 grow it by the factors on the assumptions sheet, and each
// amount is also shown as a share of that year's sales. The depreciation rows, which the cash flow
// does not hold, take year 1 as an input.

#include "statementrows.h"

namespace statements {

class CSSTYIP : public StatementBuilder {
public:
    CSSTYIP();
    void updateSpreadSheet(WizardData &wizard) override;

    struct Section;

private:
    void buildTyipRows(WizardData &wizard, const Section &section);
    void writeTyipTotals(WizardData &wizard);
};

} // namespace statements
