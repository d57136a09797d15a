/*
 * wizardLoad fills the wizard's year list from the given current year and returns an empty result.
 */
#include "wizardsequence.h"

#include "wizarddata.h"

namespace wizard {

WizardResult wizardLoad(WizardData &wizard, int currentYear)
{
    wizard.setYearList(currentYear);
    return {};
}

WizardResult wizardFinish(WizardData &)
{
    return {};
}

void buildOriginMaps(WizardData &) {}

} // namespace wizard
