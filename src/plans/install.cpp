#include "install.h"

#include "archive.h"
#include "frmarchive.h"
#include "plandialogs.h"

#include "core/services.h"

namespace plans {

// Points the core's archive and New Plan service slots at this subsystem's functions, so core code
// reaches them through services().
void install()
{
    core::Services &s = core::services();
    s.archiveSavedFile = archivePlanFile;
    s.archiveVersions = archiveVersions;
    s.chooseArchivedVersion = chooseArchivedVersion;
    s.showNewPlanDialog = showNewPlanDialog;
}

} // namespace plans
