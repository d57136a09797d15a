#include "install.h"

#include "core/globals.h"
#include "core/services.h"
#include "core/slots.h"
#include "frmwizard.h"
#include "platform/base/resolvecase.h"

#include <QFileInfo>

namespace wizard {

namespace {

bool samePath(const QString &a, const QString &b)
{
    return QFileInfo(a).absoluteFilePath().compare(QFileInfo(b).absoluteFilePath(), Qt::CaseInsensitive) == 0;
}

// The running wizard when it works on `path`: it is brought forward instead.
bool wizardHolds(const QString &path)
{
    frmWizard *w = frmWizard::instance();
    if (!w || w->state() == frmWizard::State::Ended || !samePath(w->workbookPath(), path))
        return false;
    w->raise();
    w->activateWindow();
    return true;
}

} // namespace

void showWizard(QWidget *mainForm)
{
    if (frmWizard *running = frmWizard::instance(); running && running->state() != frmWizard::State::Ended) {
        running->raise();
        running->activateWindow();
        return;
    }
    if (core::session.planDir.isEmpty())
        return;
    const bool newBiz = core::session.planNewBiz;
    const QString path =
        core::session.planDir + (newBiz ? QStringLiteral("LINKED.VTS") : QStringLiteral("LINKED-E.VTS"));
    // The wizard rebuilds the file itself: a window showing it closes first, as the user closes it.
    const int slot = core::sheetIndex(path);
    if (slot > 0 && slot < core::sheetWindows.size() && core::sheetWindows[slot]) {
        if (!core::sheetWindows[slot]->unload(false))
            return;
    }
    auto *w = new frmWizard(path, newBiz, mainForm);
    w->setMainForm(mainForm);
    w->show();
}

void install()
{
    core::Services &s = core::services();
    s.showWizard = showWizard;
    // While the wizard works on the workbook, the workbook commands bring the wizard forward.
    auto openWorkbook = s.openWizardWorksheet;
    s.openWizardWorksheet = [openWorkbook](const QString &path, core::ReadOnly readOnly) {
        if (wizardHolds(path))
            return 0;
        return openWorkbook ? openWorkbook(path, readOnly) : 0;
    };
    auto openSheet = s.openWorksheet;
    s.openWorksheet = [openSheet](const QString &path, core::ReadOnly readOnly) {
        if (wizardHolds(path))
            return;
        if (openSheet)
            openSheet(path, readOnly);
    };
}

} // namespace wizard
