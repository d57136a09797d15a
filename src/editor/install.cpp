#include "install.h"

#include "frmeditor.h"

#include "core/services.h"

namespace editor {

void install()
{
    core::Services &s = core::services();
    const core::WindowFactory previous = s.createWindow;
    s.createWindow = [previous](core::PlanWindow::Kind kind) -> core::PlanWindow * {
        if (kind == core::PlanWindow::Editor)
            return new frmEditor;
        return previous ? previous(kind) : nullptr;
    };
}

} // namespace editor
