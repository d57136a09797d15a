#pragma once
// A linked workbook from the template with the statement builders of this library on it, driven
// as the wizard drives them: load (and clear on a fresh template), a chart of accounts rewritten
// from a list of categories, then Finish's updates in their order, then a recalculation.

#include "platform/sheet/workbook.h"
#include "statements/csscashflow.h"
#include "statements/cssprofitloss.h"
#include "statements/cssqba.h"
#include "statements/csstyip.h"
#include "statements/cssvisa.h"
#include "wizard/builders/wizarddata.h"

#include <QString>
#include <QStringList>

// The categories of one Finish and, for each list, where each category stood when the wizard
// loaded the workbook (-1 for a new one). Expense lists are the user's own: the chart appends its
// miscellaneous and depreciation rows.
struct Plan {
    QStringList revenue, cogs, variable, fixed;
    wizard::OriginMap revMap, cogMap, veMap, feMap;
};

// The chart of accounts as the statement builders see it: the four category blocks of the chart
// sheet rewritten from a plan, numbered as the chart numbers them, and handed out by list name.
class ChartStandIn : public wizard::ICSSData {
public:
    void load(sheet::Workbook &, qint16) override {}
    void clear() override {}
    void populateWizard(wizard::WizardData &) override {}
    void updateSpreadSheet(wizard::WizardData &wizard) override;
    wizard::RowCollection *getCollectionByName(const QString &cname) override;

    Plan plan;
    QString misc[2] = {QStringLiteral("Misc. Variable Expense"), QStringLiteral("Misc. Fixed Expense")};
    QString depreciation[2] = {QStringLiteral("Depreciation (Variable Assets)"),
                               QStringLiteral("Depreciation (Fixed Assets)")};

private:
    void writeBlock(sheet::Workbook &book, int sheet, const QString &name, const QStringList &labels,
                    wizard::RowCollection &rows);
    wizard::RowCollection m_rev, m_cog, m_ve, m_fe;
};

class StatementHarness {
public:
    // Reads the template LINKED.VTS (false when it is missing).
    bool open(QString *error = nullptr);
    // Loads every builder; a fresh template clears them (the cash flow keeps the last expense rows).
    void load(bool fresh);
    // The chart, then the statements in Finish's order, then a recalculation.
    void finish(const Plan &plan);

    int sheetOf(int k) const { return wizard.oldbizoffset + k; }
    int rowOf(const QString &name);
    QString formula(int k, int r, int c) const { return book.formulaSRC(sheetOf(k), r, c); }
    double number(int k, int r, int c) const { return book.numberSRC(sheetOf(k), r, c); }

    sheet::Workbook book;
    wizard::WizardData wizard;
    ChartStandIn *chart = nullptr;
    statements::CSSCashFlow *cashFlow = nullptr;
    statements::CSSProfitLoss *profitLoss = nullptr;
    statements::CSSQBA *qba[4] = {};
    statements::CSSTYIP *projection = nullptr;
    statements::CSSVisa *visa = nullptr;
};

// The plan most tests start from: three revenue categories, two cost-of-goods categories, two
// variable and two fixed expenses, all new.
Plan basicPlan();
