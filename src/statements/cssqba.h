#pragma once
// A quarterly budget analysis sheet (one instance per quarter): for every category the quarter's
// budget from the cash flow, its actual figures from the profit and loss statement and their
// difference, and the same for the year to date.

#include "statementrows.h"

namespace statements {

class CSSQBA : public StatementBuilder {
public:
    struct Section;
    explicit CSSQBA(int quarter);
    void updateSpreadSheet(WizardData &wizard) override;

    int quarter() const { return m_quarter; }

private:
    void buildQbaRows(WizardData &wizard, const Section &section);
    void linkQbaRows(WizardData &wizard, const Section &section);
    void writeLinkRow(sheet::Workbook &book, WizardData &wizard, int r, int x, int y, int greenUpTo, int rowsAbove = 0);
    void setSumFormula(sheet::Workbook &book, int row, int col, int count);
    QString name(const char *suffix) const;

    int m_quarter;
    QString m_prefix;
};

} // namespace statements
