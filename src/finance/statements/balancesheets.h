#pragma once
// The builders of the linked workbook's balance sheets: the projected (CSSPBS), actual (CSSABS)
// and vertical (CSSVBS) balance sheets and an existing business's prior-year balance sheet
// (CSSHBS). They keep no rows: on Finish each turns the labels of its current-asset rows into
// links to the chart of accounts, which the chart's builder has just rewritten.

#include "finance/icssdata.h"

namespace statements {

class BalanceSheetBuilder : public wizard::ICSSData {
public:
    void load(sheet::Workbook &book, qint16 sht) override;
    void clear() override {}
    void populateWizard(wizard::WizardData &wizard) override {}
    // Balance sheets keep no collections: always raises ErrNoCollection.
    wizard::RowCollection *getCollectionByName(const QString &cname) override;

    qint16 ownSheet() const { return m_sheet; }

protected:
    // Links the labels below the block named `blockName` to the chart's current assets, down to
    // the row whose stop text contains "Total": the block's own column, or `stopCol` when given.
    void linkCurrentAssets(wizard::WizardData &wizard, const QString &blockName, int stopCol = 0);

    qint16 m_sheet = 0;
};

// Projected balance sheet.
class CSSPBS : public BalanceSheetBuilder {
public:
    void updateSpreadSheet(wizard::WizardData &wizard) override;
};

// Actual balance sheet.
class CSSABS : public BalanceSheetBuilder {
public:
    void updateSpreadSheet(wizard::WizardData &wizard) override;
};

// Vertical balance sheet analysis.
class CSSVBS : public BalanceSheetBuilder {
public:
    void updateSpreadSheet(wizard::WizardData &wizard) override;
};

// Balance sheet of the year before the projection (existing business only).
class CSSHBS : public BalanceSheetBuilder {
public:
    void updateSpreadSheet(wizard::WizardData &wizard) override;
};

// The number of current assets the chart of accounts lists: the filled boxes of the wizard's
// current-asset screen, up to the first empty one.
int currentAssetCount(const wizard::WizardData &wizard);

} // namespace statements
