#include "install.h"

#include "frmarchive.h"
#include "frmeditor.h"

#include "core/services.h"

namespace editor {

void install()
{
    core::Services &s = core::services();
    // The simple archive list serves until a fuller archive dialog is installed.
    if (!s.chooseArchivedVersion)
        s.chooseArchivedVersion = [](const QString &path, QWidget *parent) { return frmArchive::popup(path, parent); };
    const core::WindowFactory previous = s.createWindow;
    s.createWindow = [previous](core::PlanWindow::Kind kind) -> core::PlanWindow * {
        if (kind == core::PlanWindow::Editor)
            return new frmEditor;
        return previous ? previous(kind) : nullptr;
    };
}

} // namespace editor
