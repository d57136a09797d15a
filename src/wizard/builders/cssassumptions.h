#pragma once
// The assumptions builder: captures the assumptions sheet's nine blocks and, on Finish, rebuilds
// them around the rewritten chart of accounts, carrying every category's inputs along.

#include "icssdata.h"

namespace wizard {

class CSSAssumptions : public ICSSData {
public:
    void load(sheet::Workbook &book, qint16 sht) override;
    void clear() override;
    void updateSpreadSheet(WizardData &wizard) override;
    void populateWizard(WizardData &wizard) override;
    RowCollection *getCollectionByName(const QString &cname) override;

    RowCollection NOURows, APRows, SRRows, APCRows, CogRows, TYIP_SRRows, TYIP_COGRows, TYIP_VEXPRows, TYIP_FEXPRows;

private:
    sheet::Workbook *m_book = nullptr;
    qint16 m_sheet = 0;
};

} // namespace wizard
