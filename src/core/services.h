#pragma once
// What the core asks of the subsystems above it. Each subsystem's install() fills in its part once
// at start-up, before the main window starts; the core calls these and never names a subsystem.
// What has happened (a plan opened or closed, the checklist changed) goes the other way, as
// signals of PlanEvents and ChecklistModel. An empty member means nobody provides it.

#include "openers.h"
#include "planwindow.h"

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace core {

struct Services {
    // The document and worksheet windows, as their subsystems install them (installWindowKind).
    WindowFactory createWindow;
    // After each successful save of a plan file: its archive keeps a version.
    std::function<void(const QString &path)> archiveSavedFile;
    // The archived versions of a plan file, newest first, as full paths; empty when it has none.
    std::function<QStringList(const QString &path)> archiveVersions;
    // The archive dialog of a plan file: its versions with a preview of each. Returns the full path
    // of the version the user chose to go back to, or "" when cancelled or when there is none.
    std::function<QString(const QString &path, QWidget *parent)> chooseArchivedVersion;
    // The New Plan dialog as the New Plan command and the start screen show it: optPlanType 0 or 1
    // preselects the kind of business, -1 leaves it. Returns the dialog's `cancelled`.
    std::function<bool(int optPlanType)> showNewPlanDialog;
    // The chart-of-accounts wizard, started from the main window.
    std::function<void(QWidget *mainForm)> showWizard;
    // How the main window's commands show a file: the core's openers, unless something else is
    // put in their place (tests record what the commands open instead).
    std::function<int(const QString &path, ReadOnly readOnly, bool maximize, bool allowSave)> openDocument =
        core::openDocument;
    std::function<void(const QString &path, ReadOnly readOnly)> openWorksheet = core::openWorksheet;
    std::function<int(const QString &path, ReadOnly readOnly)> openWizardWorksheet = core::openWizardWorksheet;
};

// The services of the run.
Services &services();

} // namespace core
