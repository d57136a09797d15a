#pragma once
// Creates the sixteen sheet builders of the linked workbook into the wizard's builder variables.

namespace wizard {
class WizardData;
}

namespace statements {

// Fills every builder variable of `wizard` with a new builder (replacing what it held), also the
// two prior-year builders of an existing business, which a new business never calls.
void createBuilders(wizard::WizardData &wizard);

} // namespace statements
