/*
 * Drives a plan's linked workbook through the wizard's headless sequences. The calls run in this
 * order: open reads the template into the harness's own workbook, load builds a new WizardData on
 * it with the factory's builders and runs the load sequence for 2026, answer fills the screens'
 * lists, and finish runs Finish. The accessors then cast the builders that data holds to their
 * concrete statement types. A failed sequence leaves its number, source and description in
 * failure.
 */
#include "statementharness.h"

#include "finance/statements/allbuilders.h"
#include "finance/wizardsequence.h"

#include <QFileInfo>

bool StatementHarness::open(QString *error)
{
    const QString path = QStringLiteral(QUORVIN_BINARY_DIR "/image/DOC/LINKED.VTS");
    // When the template is absent the workbook is not read, and the message is written only if the
    // caller passed a pointer.
    if (!QFileInfo::exists(path)) {
        if (error)
            *error = path + QLatin1String(" is missing");
        return false;
    }
    book.read(path);
    return true;
}

static bool succeeded(const wizard::WizardResult &r, QString *failure)
{
    // Only a failure overwrites the message, as "number source: description", so a later success
    // keeps the last failure's text.
    if (!r.ok)
        *failure = QStringLiteral("%1 %2: %3").arg(r.number).arg(r.source, r.description);
    return r.ok;
}

bool StatementHarness::load()
{
    // Each load replaces any earlier wizard data, so builders and answers from a previous run are
    // dropped.
    wizard = std::make_unique<wizard::WizardData>();
    wizard->book = &book;
    // Set as for a new business, so sheetOf(k) is sheet k - 1.
    wizard->oldbizoffset = -1;
    statements::createBuilders(*wizard);
    return succeeded(wizard::wizardLoad(*wizard, 2026), &failure);
}

void StatementHarness::answer(const Plan &plan)
{
    wizard::WizardData &w = *wizard;
    for (const QString &p : plan.products) {
        w.dlProdcat.addNewItem(p, QStringLiteral("100"), QStringLiteral("30"));
        wizard::CogItem cog;
        cog.text = p;
        // The tag is the new product's index in dlProdcat, "0" for the first product, which ties
        // its cost-of-goods row to it; extra rows get "-1" instead.
        cog.tag = QString::number(w.dlProdcat.count() - 1);
        cog.checked = true;
        w.lvcogs.append(cog);
    }
    for (const QString &s : plan.services)
        w.dlServicecat.addNewItem(s, QStringLiteral("100"), QStringLiteral("30"));
    for (const QString &c : plan.extraCogs)
        w.lvcogs.append(wizard::CogItem{c, QStringLiteral("-1"), true});
    for (const QString &v : plan.variable)
        w.dlVECat.addNewItem(v);
    for (const QString &f : plan.fixed)
        w.dlFECat.addNewItem(f);
    w.txtCompanyName = QStringLiteral("Harlow Test Shop");
}

bool StatementHarness::finish()
{
    // The result is taken first so that protection is lifted whether or not Finish succeeded.
    const bool ok = succeeded(wizard::wizardFinish(*wizard), &failure);
    book.setEnableProtection(false);
    return ok;
}

int StatementHarness::rowOf(const QString &name)
{
    // Moves the workbook's selection to the named range as a side effect, then reports the row it
    // landed on.
    book.setSelection(name);
    return book.row();
}

statements::CSSCashFlow *StatementHarness::cashFlow() const
{
    // dynamic_cast yields nullptr when the slot is empty or holds another builder type.
    return dynamic_cast<statements::CSSCashFlow *>(wizard->CF_data.get());
}
statements::CSSProfitLoss *StatementHarness::profitLoss() const
{
    return dynamic_cast<statements::CSSProfitLoss *>(wizard->PNL_data.get());
}
statements::CSSQBA *StatementHarness::qba(int quarter) const
{
    // quarter counts from 1: qba(1) reads QBA1_data, qba(4) reads QBA4_data.
    wizard::ICSSData *q[4] = {wizard->QBA1_data.get(), wizard->QBA2_data.get(), wizard->QBA3_data.get(),
                              wizard->QBA4_data.get()};
    return dynamic_cast<statements::CSSQBA *>(q[quarter - 1]);
}
statements::CSSTYIP *StatementHarness::projection() const
{
    return dynamic_cast<statements::CSSTYIP *>(wizard->TYIP_data.get());
}
statements::CSSVisa *StatementHarness::visa() const
{
    return dynamic_cast<statements::CSSVisa *>(wizard->VISA_data.get());
}

Plan basicPlan()
{
    // extraCogs stays empty, so only the two products get cost-of-goods rows.
    Plan p;
    p.products = {QStringLiteral("Bicycles"), QStringLiteral("Parts")};
    p.services = {QStringLiteral("Repairs")};
    p.variable = {QStringLiteral("Wages"), QStringLiteral("Supplies")};
    p.fixed = {QStringLiteral("Rent"), QStringLiteral("Insurance")};
    return p;
}
