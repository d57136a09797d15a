/*
 * Holds the assumptions sheet's nine row collections. load records the workbook and sheet index
 * and then empties every collection; clear empties all nine.
 */
#include "cssassumptions.h"

#include "wizarddata.h"

namespace wizard {

void CSSAssumptions::load(sheet::Workbook &book, qint16 sht)
{
    m_book = &book;
    m_sheet = sht;
    clear();
}

void CSSAssumptions::clear()
{
    for (RowCollection *c :
         {&NOURows, &APRows, &SRRows, &APCRows, &CogRows, &TYIP_SRRows, &TYIP_COGRows, &TYIP_VEXPRows, &TYIP_FEXPRows})
        c->clear();
}

void CSSAssumptions::updateSpreadSheet(WizardData &) {}

void CSSAssumptions::populateWizard(WizardData &) {}

RowCollection *CSSAssumptions::getCollectionByName(const QString &)
{
    return nullptr;
}

} // namespace wizard
