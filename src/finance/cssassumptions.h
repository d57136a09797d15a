/*
 * Declares the assumptions sheet's implementation of ICSSData. Its nine public collections hold
 * the captured rows, and getCollectionByName hands out the builder's own collection by name.
 * blocks() pairs block names and offsets with the collections their rows live in. The private
 * helpers all take the WizardData that updateSpreadSheet receives.
 */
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
    struct Block {
        const char *name;
        int offset;
        RowCollection *rows;
    };
    QList<Block> blocks();
    static int chartCount(WizardData &wizard, const QString &collection);
    QString chartSheetRef(WizardData &wizard) const;
    void buildAssumptionRows(WizardData &wizard, const QString &name, int offset, const RowCollection &rows,
                             const QString &chartName, const QString &chartColl);
    void buildSalesFormulas(WizardData &wizard);
    void showFigures(WizardData &wizard);
    void buildCogFormulas(WizardData &wizard);
    void buildTyipRows(WizardData &wizard, const QString &name, int offset, const QString &chartColl,
                       const RowCollection &rows, const QString &chartName, const OriginMap &map, bool keepLastTwo);
    static QString cellRefBelowName(sheet::Workbook &book, const QString &name, int offset);

    // Number of the sheet this builder works on; 0 until set.
    qint16 m_sheet = 0;
};

} // namespace wizard
