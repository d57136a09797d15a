#include "install.h"

#include "frmarchive.h"
#include "frmeditor.h"

#include "core/services.h"
#include "core/windowsteps.h"

namespace editor {

void install()
{
    core::Services &s = core::services();
    // The simple archive list serves until a fuller archive dialog is installed.
    if (!s.chooseArchivedVersion)
        s.chooseArchivedVersion = [](const QString &path, QWidget *parent) { return frmArchive::popup(path, parent); };
    core::installWindowKind(core::PlanWindow::Editor, [] { return new frmEditor; });
}

} // namespace editor
