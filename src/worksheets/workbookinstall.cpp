#include "workbookinstall.h"

#include "frmnewspreadsheet.h"

#include "core/services.h"

namespace worksheets {

void installWorkbookWindow()
{
    core::Services &s = core::services();
    const core::WindowFactory previous = s.createWindow;
    s.createWindow = [previous](core::PlanWindow::Kind kind) -> core::PlanWindow * {
        if (kind == core::PlanWindow::NewSpreadsheet)
            return new frmNewSpreadsheet;
        return previous ? previous(kind) : nullptr;
    };
}

} // namespace worksheets
