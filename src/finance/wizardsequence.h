#pragma once
// The wizard's two headless sequences: loading the linked workbook into the builders and the
// answers, and Finish, which rebuilds the workbook from the answers. Both run over the builder
// variables of WizardData that are not null. Neither saves: the wizard window saves through the
// workbook window when wizardFinish succeeded.

#include <QString>

namespace wizard {

class WizardData;

struct WizardResult {
    bool ok = true;
    int number = 0;      // the error's number (a sheet::SheetError's, a BuilderError's, or 0)
    QString source;      // where it arose
    QString description; // what went wrong
};

// Before the call: wizard.book is the open workbook, wizard.oldbizoffset set, the builders
// created. Tests for the fresh-template marker (and removes it), drops the surplus charts sheet
// of a fresh template, offers the years around `currentYear`, loads every builder (clearing them
// for a fresh template; the cash-flow builder's expense rows trimmed instead), the chart of
// accounts last, which fills the answers; then recalculates.
WizardResult wizardLoad(WizardData &wizard, int currentYear);

// Builds the origin maps from the answers, runs every builder's updateSpreadSheet in update order,
// recalculates, locks the formula cells of every sheet but the last and protects them.
WizardResult wizardFinish(WizardData &wizard);

// The origin maps of the current answers (Finish's first step).
void buildOriginMaps(WizardData &wizard);

} // namespace wizard
