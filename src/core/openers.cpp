/*
 * Opens documents and worksheets, either into slots of the built-in plan windows or by handing
 * them to the external program set in the user settings. Each opener first describes the file and
 * offers to switch to the plan that owns it. It then reuses the slot that already holds the path
 * or makes a new one, brings that window forward, and saves the path as the last document.
 * Database errors with a positive number are reported; the openers that return a slot return 0
 * after any database error.
 */
#include "openers.h"

#include "backups.h"
#include "checklist.h"
#include "ctask.h"
#include "globals.h"
#include "mainshell.h"
#include "openedfile.h"
#include "planstate.h"
#include "platform/db/database.h"
#include "platform/runtime/profile.h"
#include "platform/runtime/prompts.h"
#include "platform/runtime/settings.h"
#include "settingskeys.h"
#include "slots.h"
#include "windowsteps.h"

namespace core {

namespace {

bool useBuiltIn(QLatin1String key)
{
    // The setting is read as a string with the default "true"; a value that does not parse as a
    // boolean also counts as true.
    return rt::toBool(userSettings::get(key, QStringLiteral("true"))).value_or(true);
}

// Offers to switch to the plan that owns the file.
void planCheck(const OpenedFile &file)
{
    const QString &plan = file.plan;
    // A file with no plan, or one in the open plan, asks nothing.
    if (plan.isEmpty() || plan == session.currentPlan)
        return;
    const int answer =
        rt::msgBox(QStringLiteral("This file belongs to a different plan (") + plan + QStringLiteral(").") + crlf +
                       QStringLiteral("Do you want open this new plan?"),
                   rt::vbYesNo | rt::vbQuestion | rt::vbDefaultButton2, QStringLiteral("Open New Plan?"));
    // The plan folder is planRoot, then the user, then the plan, each followed by a slash; e.g.
    // user "u1" and plan "p1" give planRoot + "u1/p1/".
    if (answer == rt::vbYes)
        openPlan(dirs.planRoot + session.currentUser + QLatin1Char('/') + plan + QLatin1Char('/'));
}

void bringForward(PlanWindow *w, bool maximized)
{
    if (!w)
        return;
    // Only the maximized bit is added or removed; the window's other state bits stay as they are.
    w->setWindowState(maximized ? (w->windowState() | Qt::WindowMaximized) : (w->windowState() & ~Qt::WindowMaximized));
    w->show();
    w->raise();
    w->activateWindow();
}

// Hands the file to the user's external program; the slot holds a hidden window for the task.
void runExternal(const QString &path, bool document)
{
    const int existing = document ? DocIndex(path) : sheetIndex(path);
    // A slot above 0 means the path is already in use by a task, so no second task is started.
    if (existing > 0)
        return; // the program already has it; its own window manager brings it forward
    int slot;
    if (document) {
        slot = FindFreeDocIndex();
        if (slot <= 0)
            return;
        // Document windows are created on demand, whereas the worksheet branch uses the sheet
        // window already in the slot.
        if (!docWindows[slot])
            docWindows[slot] = createWindow(PlanWindow::Editor);
        docWindows[slot]->setTag(QString::number(slot));
        docWindows[slot]->setEditMode(0);
        docSlots[slot].fileName = path;
    } else {
        slot = FindFreeSheetIndex(false);
        if (slot <= 0)
            return;
        sheetWindows[slot]->setTag(QString::number(slot));
        sheetSlots[slot].fileName = path;
    }
    // The open date is recorded before the file is created from its template.
    updateFileDate(path, FileStatus::Opened);
    if (!createFromTemplate(path)) {
        // No file to hand over: the slot is not held for a program that would show nothing.
        (document ? docSlots : sheetSlots)[slot].isFree = SlotUse::Free;
        return;
    }
    const QString command =
        userSettings::get(document ? userSettings::editorpath : userSettings::spreadpath, QString());
    auto *task = new CTask;
    task->window = (document ? docWindows : sheetWindows)[slot];
    // The configured command is split into a program and its arguments, and the path is appended
    // as the last argument.
    QStringList args = cmdArguments(command);
    args << path;
    if (!task->Run(cmdProgram(command), args, slot, document ? CTask::DocumentTask : CTask::WorksheetTask)) {
        const int error = task->errorNumber;
        delete task;
        // Nothing holds the file: free the slot again so it can be opened once the program is set.
        (document ? docSlots : sheetSlots)[slot].isFree = SlotUse::Free;
        rt::reportError(error, QStringLiteral("Run failed"),
                        document ? QStringLiteral("openDocument") : QStringLiteral("openWorksheet"));
        return;
    }
    // Only a task that started is kept; each failure path above frees the slot again.
    externalTasks.append(task);
}

} // namespace

int openDocument(const QString &path, ReadOnly readOnly, bool maximize, bool allowSave)
{
    try {
        const OpenedFile file = describeFile(path, readOnly);
        planCheck(file);
        // The external program is used only when the built-in editor is turned off and the file
        // opens for editing; a read-only open always uses a built-in window.
        if (!useBuiltIn(userSettings::usedefaulteditor) && readOnly == ReadOnly::No) {
            runExternal(path, true);
            // Returns 0 because no built-in slot holds the file.
            return 0;
        }
        int slot = DocIndex(path);
        if (slot < 0) {
            slot = newDocument(file, allowSave);
        } else if (docWindows[slot]) {
            docWindows[slot]->setTag(QString::number(slot));
            if (readOnly == ReadOnly::No)
                reclaimFreedFile(*docWindows[slot]);
        }
        // A slot of 0 or below means no window could be given to the file, so nothing is brought
        // forward or recorded.
        if (slot <= 0)
            return 0;
        PlanWindow *w = docWindows[slot];
        // The window is maximized only when the openMaximized option is 1 and the caller asks for
        // it.
        bringForward(w, options.openMaximized == 1 && maximize);
        mnu(QStringLiteral("mnuFileDeletePlanFile"))->setEnabled(true);
        // Grid lines are hidden only for ReadOnly::YesWithoutGridLines.
        if (readOnly == ReadOnly::YesWithoutGridLines && w)
            w->setGridLines(false);
        userSettings::save(userSettings::lastdoc, path);
        return slot;
    } catch (const db::Error &e) {
        if (e.number() > 0)
            rt::reportError(e.number(), e.description(), QStringLiteral("openDocument"));
        return 0;
    }
}

void openWorksheet(const QString &path, ReadOnly readOnly)
{
    try {
        const OpenedFile file = describeFile(path, readOnly);
        planCheck(file);
        if (!useBuiltIn(userSettings::usedefaultspread) && readOnly == ReadOnly::No) {
            runExternal(path, false);
            return;
        }
        int slot = sheetIndex(path);
        if (slot < 0) {
            slot = newWorksheet(file, false);
            // Protection is turned on only for worksheets newly opened here; the wizard's own
            // worksheets (below) are not given it.
            if (slot > 0 && sheetWindows[slot])
                sheetWindows[slot]->setEnableProtection(true);
        } else {
            sheetWindows[slot]->setTag(QString::number(slot));
            if (readOnly == ReadOnly::No)
                reclaimFreedFile(*sheetWindows[slot]);
        }
        // The sheet is brought forward only when its window exists, is loaded and is visible.
        if (slot > 0 && sheetWindows[slot] && sheetWindows[slot]->isLoaded() && sheetWindows[slot]->isVisible())
            bringForward(sheetWindows[slot], options.openMaximized == 1);
        userSettings::save(userSettings::lastdoc, path);
    } catch (const db::Error &e) {
        if (e.number() > 0)
            rt::reportError(e.number(), e.description(), QStringLiteral("openWorksheet"));
    }
}

int openWizardWorksheet(const QString &path, ReadOnly readOnly)
{
    try {
        const OpenedFile file = describeFile(path, readOnly);
        planCheck(file);
        int slot = sheetIndex(path);
        // The wizard drives what it gets as a workbook window: a plain window showing the same
        // file does not count.
        if (slot > 0 && sheetWindows[slot] && sheetWindows[slot]->kind() != PlanWindow::NewSpreadsheet)
            slot = -1;
        if (slot > 0) {
            sheetWindows[slot]->setTag(QString::number(slot));
            if (readOnly == ReadOnly::No)
                reclaimFreedFile(*sheetWindows[slot]);
            // A wizard workbook that is already open is always maximized, whatever the
            // openMaximized option says.
            bringForward(sheetWindows[slot], true);
        } else {
            // Passing true asks for the workbook kind of window, which is what the kind check
            // above requires for reuse.
            slot = newWorksheet(file, true);
        }
        userSettings::save(userSettings::lastdoc, path);
        return slot;
    } catch (const db::Error &e) {
        if (e.number() > 0)
            rt::reportError(e.number(), e.description(), QStringLiteral("openWorksheet"));
        return 0;
    }
}

} // namespace core
