#include "csschart.h"

#include "wizarddata.h"

namespace wizard {

void CSSChart::load(sheet::Workbook &book, qint16 sht)
{
    m_book = &book;
    m_sheet = sht;
    clear();
}

void CSSChart::clear()
{
    for (RowCollection *c : {&RevRows, &SvcRows, &CogRows, &VERows, &FERows, &CARows, &FARows, &CLRows, &LTLRows})
        c->clear();
}

void CSSChart::updateSpreadSheet(WizardData &) {}

void CSSChart::updateRevenueCategories(WizardData &) {}
void CSSChart::updateCogCategories(WizardData &) {}
void CSSChart::updateSvcCategories(WizardData &) {}
void CSSChart::updateVECategories(WizardData &) {}
void CSSChart::updateFECategories(WizardData &) {}
void CSSChart::updateCACategories(WizardData &) {}
void CSSChart::updateFACategories(WizardData &) {}
void CSSChart::updateCLCategories(WizardData &) {}
void CSSChart::updateLTLCategories(WizardData &) {}

void CSSChart::populateWizard(WizardData &) {}

RowCollection *CSSChart::getCollectionByName(const QString &cname)
{
    const std::pair<const char *, RowCollection *> table[] = {
        {"RevRows", &RevRows}, {"SvcRows", &SvcRows}, {"CogRows", &CogRows}, {"VERows", &VERows},  {"FERows", &FERows},
        {"CARows", &CARows},   {"FARows", &FARows},   {"CLRows", &CLRows},   {"LTLRows", &LTLRows}};
    for (const auto &[name, coll] : table)
        if (cname == QLatin1String(name))
            return coll;
    return nullptr;
}

} // namespace wizard
