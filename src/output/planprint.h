#pragma once
// Printing the chosen sections of a plan, in the chosen order: documents page by page through the
// text control's renderer on a letter page, sheets of the linked workbook and worksheet files
// through the spreadsheet layer's printer. The whole run is one print job, so that every section
// lands on the same printer (or PDF) in order.
#include "sectionpicker.h"

#include <QString>

namespace wp {
class TextControl;
}

namespace output {

class PrintJob;

// The page of documents in the run, in twips: letter paper, one inch at the sides and three
// quarters of an inch at top and bottom.
void setPrintPlanPage(wp::TextControl &text);

struct PrintRunResult {
    bool ok = true;
    QString failedSection; // the label printing stopped at
    QString reason;        // why, in the program's words
};

// Prints the sections onto the job; stops at the first section that fails. Names that are neither
// a document, a linked sheet nor a worksheet file are passed over.
PrintRunResult printSections(const QList<Section> &sections, PrintJob &job, wp::TextControl &text);

} // namespace output
