/*
 * Registers a factory, so each worksheet slot gets a new frmSpreadsheet.
 */
#include "install.h"

#include "frmspreadsheet.h"

#include "core/windowsteps.h"

namespace worksheets {

void install()
{
    core::installWindowKind(core::PlanWindow::Spreadsheet, [] { return new frmSpreadsheet; });
}

} // namespace worksheets
