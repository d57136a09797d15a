#include "windowsteps.h"

#include "backups.h"
#include "checklist.h"
#include "globals.h"
#include "openedfile.h"
#include "planfiles.h"
#include "planwindow.h"
#include "platform/db/database.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/prompts.h"
#include "services.h"
#include "slots.h"

#include <QAction>
#include <QLineEdit>

namespace core {

void installWindowKind(PlanWindow::Kind kind, const std::function<PlanWindow *()> &make)
{
    Services &s = services();
    const WindowFactory previous = s.createWindow;
    s.createWindow = [previous, kind, make](PlanWindow::Kind asked) -> PlanWindow * {
        if (asked == kind)
            return make();
        return previous ? previous(asked) : nullptr;
    };
}

bool saveChangesBeforeClose(const QString &path, const std::function<bool()> &save)
{
    const QString trimmed = path.trimmed();
    const QString name = trimmed.isEmpty() ? QStringLiteral("this file") : rt::getFileName(trimmed, true);
    const int answer =
        rt::msgBox(QStringLiteral("Save changes to ") + name + QStringLiteral("?"),
                   rt::vbYesNoCancel | rt::vbQuestion | rt::vbDefaultButton3, QStringLiteral("Save Changes"));
    if (answer == rt::vbNo)
        return true;
    if (answer != rt::vbYes)
        return false;
    return save();
}

bool revertFromArchive(const QString &path, QWidget *parent)
{
    const auto &choose = services().chooseArchivedVersion;
    const QString version = choose ? choose(path, parent) : QString();
    if (version.isEmpty())
        return false;
    if (rt::msgBox(QStringLiteral("Replacing current file with archive copy.  Are you sure?"), rt::vbYesNo,
                   QStringLiteral("Reverting")) != rt::vbYes)
        return false;
    QString error;
    if (!revertToVersion(path, version, &error)) {
        QString message = QStringLiteral("The archived version could not be copied over ") + path;
        message += error.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + error;
        rt::msgBox(message, rt::vbExclamation, QStringLiteral("Reverting"));
        return false;
    }
    return true;
}

bool makeFromTemplateOnFirstUse(const OpenedFile &file)
{
    if (!file.isNamed() || !file.listedSection || session.currentPlan.isEmpty() ||
        rt::fileExists(rt::resolveCase(file.path)))
        return true;
    return createFromTemplate(file.path) && rt::fileExists(rt::resolveCase(file.path));
}

void ensureChecklistStep(const OpenedFile &file)
{
    if (!file.isNamed() || !file.listedSection || session.currentPlan.isEmpty())
        return;
    ensureChecklistRow(session.currentPlan, file.fileName);
    updateChecklist();
}

void noteLoadedFile(PlanWindow &window, const OpenedFile &file)
{
    if (docSlot *s = slotOf(&window))
        s->fileName = file.isNamed() ? file.path : QString();
    if (file.isNamed())
        updateRecentList(window.kind() == PlanWindow::Editor ? RecentKind::Documents : RecentKind::Worksheets,
                         file.path);
}

QString fileCaption(const OpenedFile &file)
{
    const QString title = fileTitle(file.path);
    return file.plan.isEmpty() ? title : file.plan + QStringLiteral(" - ") + title;
}

void setFileMenus(const OpenedFile &file, const FileMenuItems &items, bool saveLocked)
{
    const bool planFile = file.isPlanFile();
    if (items.complete) {
        items.complete->setEnabled(planFile);
        items.complete->setText(planFile && isFileComplete(file.fileName) ? QStringLiteral("&Unmark as Complete")
                                                                          : QStringLiteral("&Mark as Complete"));
    }
    if (items.revert)
        items.revert->setEnabled(planFile);
    if (saveLocked)
        for (QAction *a : items.save)
            if (a)
                a->setEnabled(false);
}

void reloadWindowFile(PlanWindow &window)
{
    window.load(window.openedFile());
}

bool showInOtherWindow(const QVector<QPointer<PlanWindow>> &windows, int other, int ownSlot)
{
    if (other <= 0 || other == ownSlot)
        return false;
    if (PlanWindow *w = windows.value(other)) {
        w->show();
        w->raise();
        w->activateWindow();
    }
    return true;
}

void toggleCompleteItem(const QString &path, QAction *item, const QString &procedure)
{
    try {
        toggleFileComplete(path);
        item->setText(item->text() == QLatin1String("&Unmark as Complete") ? QStringLiteral("&Mark as Complete")
                                                                           : QStringLiteral("&Unmark as Complete"));
    } catch (const db::Error &e) {
        rt::reportError(e.number(), e.description(), procedure);
    }
}

void noteRecentFile(RecentKind kind, const QString &path, const QString &procedure)
{
    try {
        updateRecentList(kind, path);
    } catch (const db::Error &e) {
        rt::reportError(e.number(), e.description(), procedure);
    }
}

} // namespace core
