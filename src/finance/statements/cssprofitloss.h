#pragma once
// The twelve-month profit and loss sheet: months 1 to 6 in block 1 above months 7 to 12 in
// block 2, each with the same four sections of input rows, a six-month (block 2: year-to-date)
// total and a share of sales; block 2 also carries a nine-month total.

#include "statementrows.h"

namespace statements {

class CSSProfitLoss : public StatementBuilder {
public:
    CSSProfitLoss();
    void updateSpreadSheet(WizardData &wizard) override;

private:
    void buildPnlRows(WizardData &wizard, const QString &plName, const QString &listName, const QString &collection,
                      const QString &chartName, const OriginMap &map);
    void writePnlInputRow(sheet::Workbook &book, int r, bool isBlock2, const CSSRow *old);
    void indentLabels(sheet::Workbook &book, const QString &plName, const QString &stopText);
};

} // namespace statements
