#pragma once
// The interface of the linked workbook's sheet builders. Member names are camelCase:
// load, clear, updateSpreadSheet, populateWizard, getCollectionByName.
//
// The wizard calls, when it opens the workbook: load, then clear (fresh template only), then
// populateWizard; on Finish: updateSpreadSheet, in a fixed order with the chart of accounts first.
// Builders are headless. They raise sheet::SheetError for whatever the workbook refuses and
// BuilderError for their own failures; neither is caught inside the builders, and the headless
// sequences (wizardsequence.h) turn both into a result.

#include "cssrow.h"

#include <QString>
#include <stdexcept>

namespace sheet {
class Workbook;
}

namespace wizard {

class WizardData;

class BuilderError : public std::runtime_error {
public:
    BuilderError(int number, const QString &source, const QString &description)
        : std::runtime_error(description.toStdString()), m_number(number), m_source(source), m_description(description)
    {
    }
    int number() const { return m_number; }
    QString source() const { return m_source; }
    QString description() const { return m_description; }

private:
    int m_number;
    QString m_source;
    QString m_description;
};

// Raised by getCollectionByName of a builder that keeps no collections.
enum { ErrNoCollection = 10000 };
[[noreturn]] void raiseNoCollection();

class ICSSData {
public:
    virtual ~ICSSData() = default;
    // Captures what the rebuild needs from sheet `sht` (1-based) of `book`, cutting category rows
    // out of the sheet. May change the current sheet and switch protection enforcement off.
    virtual void load(sheet::Workbook &book, qint16 sht) = 0;
    // Forgets everything load captured (fresh template).
    virtual void clear() = 0;
    // Rewrites the builder's sheet from the wizard's answers and the captured rows.
    virtual void updateSpreadSheet(WizardData &wizard) = 0;
    // Fills the wizard's answers from what load captured (the chart of accounts only).
    virtual void populateWizard(WizardData &wizard) = 0;
    // The builder's own collection of that exact name (created empty on first use), or nullptr.
    // Builders without collections raise BuilderError ErrNoCollection.
    virtual RowCollection *getCollectionByName(const QString &cname) = 0;
};

} // namespace wizard
