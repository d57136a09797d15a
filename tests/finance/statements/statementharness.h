#pragma once
// A plan's linked workbook from the template, taken through the wizard's headless sequences with
// the builders the factory creates: load (which clears a fresh template), the answers of the
// screens, Finish. Tests then type figures and run the wizard again on the same workbook.

#include "finance/statements/csscashflow.h"
#include "finance/statements/cssprofitloss.h"
#include "finance/statements/cssqba.h"
#include "finance/statements/csstyip.h"
#include "finance/statements/cssvisa.h"
#include "finance/wizarddata.h"
#include "platform/sheet/workbook.h"

#include <QString>
#include <QStringList>
#include <memory>

// The answers of a first run on a fresh template: every category new. Each product gets its
// cost-of-goods row; `extraCogs` adds rows of the user's own.
struct Plan {
    QStringList products, services, extraCogs, variable, fixed;
};

class StatementHarness {
public:
    // Reads the template LINKED.VTS; false with *error set when it is missing.
    bool open(QString *error = nullptr);
    // Opens the wizard on the workbook: new builders, then the load sequence. False when it failed.
    bool load();
    // Gives the answers of a plan to a freshly loaded wizard.
    void answer(const Plan &plan);
    // Finish, then protection off so that tests can type. False when it failed.
    bool finish();

    int sheetOf(int k) const { return wizard->oldbizoffset + k; }
    int rowOf(const QString &name);
    QString formula(int k, int r, int c) const { return book.formulaSRC(sheetOf(k), r, c); }
    double number(int k, int r, int c) const { return book.numberSRC(sheetOf(k), r, c); }

    statements::CSSCashFlow *cashFlow() const;
    statements::CSSProfitLoss *profitLoss() const;
    statements::CSSQBA *qba(int quarter) const;
    statements::CSSTYIP *projection() const;
    statements::CSSVisa *visa() const;

    sheet::Workbook book;
    std::unique_ptr<wizard::WizardData> wizard;
    QString failure; // what the last failed sequence reported
};

// Three revenue categories (two products and a service), the products' two cost-of-goods rows,
// two variable and two fixed expenses.
Plan basicPlan();
