#pragma once
// The sections of the open plan, in plan order, as the output dialogs offer them: every file of
// the plan's checklist under its title, and each sheet of the linked workbook under its own name
// at the workbook's place (the chart of accounts is not offered).
#include "sectionpicker.h"

namespace output {

// Fills the picker from the database and the plan folder of the session. A step that fails (a
// query, a workbook that cannot be read) is passed over and the rest still load.
void loadPlanSections(SectionPicker &picker);

// The kinds of section file the output commands tell apart by name.
bool isLinkedWorkbook(const QString &fileName); // the name contains "LINKED", in any case
bool isDocumentFile(const QString &fileName);   // ends in "RTF"
bool isWorksheetFile(const QString &fileName);  // ends in "XLS" or "VTS"

// A section file of the plan folder, as it is spelt on disk.
QString planFilePath(const QString &fileName);

} // namespace output
