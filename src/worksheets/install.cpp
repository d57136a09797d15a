#include "install.h"

#include "frmspreadsheet.h"

#include "core/services.h"

namespace worksheets {

void install()
{
    core::Services &s = core::services();
    const core::WindowFactory previous = s.createWindow;
    s.createWindow = [previous](core::PlanWindow::Kind kind) -> core::PlanWindow * {
        if (kind == core::PlanWindow::Spreadsheet)
            return new frmSpreadsheet;
        return previous ? previous(kind) : nullptr;
    };
}

} // namespace worksheets
