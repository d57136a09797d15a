#pragma once
// The chart-of-accounts builder: captures the chart sheet's category blocks and balance-sheet
// items, fills the wizard's answers from them, and on Finish writes the answers back (categories,
// company name, year, legal structure, partners, and the dated headers of a fresh workbook).

#include "icssdata.h"

#include <QDate>
#include <QStringList>
#include <functional>

namespace wizard {

class CategoryList;

class CSSChart : public ICSSData {
public:
    void load(sheet::Workbook &book, qint16 sht) override;
    void clear() override;
    void updateSpreadSheet(WizardData &wizard) override;
    void populateWizard(WizardData &wizard) override;
    RowCollection *getCollectionByName(const QString &cname) override;

    // The nine rewrites of Finish, in the order updateSpreadSheet runs them.
    void updateRevenueCategories(WizardData &wizard);
    void updateCogCategories(WizardData &wizard);
    void updateSvcCategories(WizardData &wizard);
    void updateVECategories(WizardData &wizard);
    void updateFECategories(WizardData &wizard);
    void updateCACategories(WizardData &wizard);
    void updateFACategories(WizardData &wizard);
    void updateCLCategories(WizardData &wizard);
    void updateLTLCategories(WizardData &wizard);

    // The day the dated headers name; today unless a test sets another.
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    RowCollection RevRows, SvcRows, CogRows, VERows, FERows, CARows, FARows, CLRows, LTLRows;

    // The number of products among the revenue rows loaded.
    int productCount() const;

private:
    void beginBlock(WizardData &wizard, RowCollection &rows, const QString &name);
    void writeCategory(WizardData &wizard, const QString &label, bool inputStyle);
    void recordRow(WizardData &wizard, RowCollection &rows);
    void updateExpenseBlock(WizardData &wizard, RowCollection &rows, const QString &name, const CategoryList &list,
                            const QStringList &fixedRows);
    QString projectionYear(const WizardData &wizard) const;
    void writeDatedHeaders(sheet::Workbook &book, const QString &y, const QString &y1, const QString &y2,
                           bool newBusiness);

    qint16 m_sheet = 0;
};

} // namespace wizard
