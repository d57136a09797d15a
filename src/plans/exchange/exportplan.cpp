#include "exportplan.h"

#include "core/frmdialog.h"
#include "core/globals.h"
#include "core/mainshell.h"
#include "core/settingskeys.h"
#include "planproject.h"
#include "platform/db/database.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/folders.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/prompts.h"
#include "platform/runtime/settings.h"
#include "platform/zip/zipprompts.h"

#include <QDir>
#include <QFileInfo>
#include <QMainWindow>

namespace plans {

void installZipPrompter()
{
    vbzip::setPrompter(
        {[](const QString &text, int style, const QString &title) { return rt::msgBox(text, style, title); },
         [](const QString &prompt) { return rt::inputBox(prompt); }});
}

void exportPlan()
{
    const core::Session &s = core::session;
    if (s.currentPlan.isEmpty())
        return;
    core::popupNotice(QStringLiteral("Export Plan Info"),
                      QStringLiteral("This will save the plan project into a .par (plan project) file. "
                                     "The plan project file can then be imported (File-->Import menu) into any "
                                     "installation of Quorvin or it can be used as a plan back-up. "
                                     "The plan project file cannot be opened in any other application. (See 'Help "
                                     "File' for more detail)"),
                      false, QStringLiteral("OK"), QStringLiteral("No"), core::userSettings::exportdialog);
    using namespace core::userSettings;
    QString start = rt::getSetting(application, settingsSection, exportdir);
    if (start.isEmpty())
        start = rt::documentsFolder();

    rt::FileDialogRequest request;
    request.kind = rt::FileDialogRequest::Save;
    request.title = QStringLiteral("Export Plan");
    request.defaultSuffix = QStringLiteral("par");
    request.directory = start;
    request.fileName = s.currentPlan;
    request.filter = QStringLiteral("Plan Archive (*.par)|*.PAR");
    const std::optional<QString> chosen = rt::fileDialog(core::mainShell().window(), request);
    if (!chosen || chosen->isEmpty())
        return;
    QString path = *chosen;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".par");
    rt::saveSetting(application, settingsSection, exportdir, rt::parentDir(path));
    if (rt::fileExists(path) && rt::msgBox(QStringLiteral("Export file already exists.  Replace it?"), rt::vbYesNo,
                                           QStringLiteral("Warning")) != rt::vbYes)
        return;

    // The old file is replaced only by a complete new one.
    installZipPrompter();
    QString error;
    int code = -1;
    try {
        code = writePlanProject(core::database(), s.planDir, s.currentUser, s.currentPlan, path, &error);
    } catch (const db::Error &e) {
        error = e.description();
    }
    if (code == 0)
        rt::msgBox(QStringLiteral("Plan ") + s.currentPlan + QStringLiteral(" Exported to ") + path);
    else if (code > 0)
        // The code, and on a line of its own why the file could not be written.
        rt::msgBox(QStringLiteral("Export error ") + QString::number(code) +
                   (error.isEmpty() ? QString() : core::crlf + error.left(1).toUpper() + error.mid(1) + u'.'));
    else
        rt::msgBox(QStringLiteral("Export error: ") + error, rt::vbExclamation);
}

} // namespace plans
