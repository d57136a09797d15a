/*
 * Registers a factory that builds a frmNewSpreadsheet for the NewSpreadsheet window kind.
 */
#include "workbookinstall.h"

#include "frmnewspreadsheet.h"

#include "core/windowsteps.h"

namespace worksheets {

void installWorkbookWindow()
{
    core::installWindowKind(core::PlanWindow::NewSpreadsheet, [] { return new frmNewSpreadsheet; });
}

} // namespace worksheets
