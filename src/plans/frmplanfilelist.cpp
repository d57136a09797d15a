/*
 * Lists the current plan's section files so the user can delete them or restore them from the
 * plan's backup folder, as core::commands.planMode says. load() discards any earlier window,
 * builds a new one and fills it through Form_Load. Form_Load writes each listed file's name into
 * the tempfile table, with its list row as index_nb. cmdOK_Click reads those rows back for every
 * selected line, so the table and the list must be filled together and in the same order.
 * Restoring goes through restoreFile and deleting through a confirmation for each file; both count
 * successes for one status message before the window unloads.
 */
#include "frmplanfilelist.h"

#include "core/checklist.h"
#include "core/globals.h"
#include "core/mainshell.h"
#include "core/plancopy.h"
#include "core/planfiles.h"
#include "core/slots.h"
#include "core/windowsteps.h"
#include "platform/db/recordset.h"
#include "platform/runtime/filecopy.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/prompts.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace plans {

namespace {
// The newest window or null; load() and unload() keep it up to date.
QPointer<frmPlanFileList> g_instance;
}

frmPlanFileList *frmPlanFileList::load()
{
    // Only one list exists at a time: an older window is hidden and scheduled for deletion before
    // the new one is built.
    if (g_instance)
        g_instance->unload();
    auto *w = new frmPlanFileList(core::mainShell().window());
    g_instance = w;
    // A database error while filling is reported, and the window is still shown with whatever
    // lines were added before the error.
    try {
        w->Form_Load();
    } catch (const db::Error &e) {
        rt::reportError(e.number(), e.description(), QStringLiteral("frmPlanFileList.Form_Load"));
    }
    w->show();
    return w;
}

frmPlanFileList *frmPlanFileList::loaded()
{
    return g_instance;
}

frmPlanFileList::frmPlanFileList(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Delete Plan File"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Label1 = new QLabel(this);
    List1 = new QListWidget(this);
    List1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdHelp = new QPushButton(QStringLiteral("&Help"), this);
    // Enter presses OK, or the button that has the focus.
    cmdOK->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(List1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdHelp);
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &frmPlanFileList::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPlanFileList::cmdCancel_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmPlanFileList::cmdHelp_Click);
}

void frmPlanFileList::Form_Load()
{
    // Any other mode leaves the label empty.
    if (core::commands.planMode == core::PlanMode::DeletePlanFile)
        Label1->setText(QStringLiteral("Which file(s) would you like to delete?"));
    else if (core::commands.planMode == core::PlanMode::RestoreFromBackup)
        Label1->setText(QStringLiteral("Which file(s) would you like to restore?"));
    auto &d = core::database();
    // The scratch table is emptied first, so index_nb values from an earlier list cannot match
    // rows of this one.
    d.exec(QStringLiteral("delete from tempfile"));
    // In restore mode the files come from the backup folder, otherwise from the plan folder; with
    // no folder set the list stays empty.
    const QString dir = core::commands.planMode == core::PlanMode::RestoreFromBackup ? core::session.planBackupDir
                                                                                     : core::session.planDir;
    if (!dir.isEmpty()) {
        const auto files = QDir(dir).entryList(QDir::Files, QDir::Unsorted);
        auto temp = db::Recordset::table(d, QStringLiteral("tempfile"));
        // line counts only the files that are listed, so skipped files leave no gap: the third
        // listed file gets index_nb 2, the same as its List1 row.
        int line = 0;
        for (const QString &f : files) {
            // A file is listed only if it passes the plan-file test and has a row in the file
            // table; its title comes from the first such row by index_nb.
            if (!core::isaPlanFile(core::session.planDir + f, core::PlanFileTest::InPlan))
                continue;
            auto rs = db::Recordset::select(d, QStringLiteral("file"), QStringLiteral("filename_tx = ?"), {f},
                                            QStringLiteral("index_nb"));
            if (rs.isEmpty())
                continue;
            rs.moveFirst();
            List1->addItem(rs.text(QStringLiteral("title_tx")));
            temp.addNew();
            temp.setField(QStringLiteral("filename_tx"), rs.text(QStringLiteral("filename_tx")));
            temp.setField(QStringLiteral("index_nb"), line);
            temp.update();
            ++line;
        }
    }
    adjustSize();
    rt::centerForm(this);
}

bool frmPlanFileList::restoreFile(const QString &name)
{
    const QString target = core::session.planDir + name;
    // A window holding the file would keep its own copy and write it back over the restored one.
    if (core::DocIndex(target) > 0 || core::sheetIndex(target) > 0) {
        rt::msgBox(core::fileTitle(name) + QStringLiteral(" is open in a window.  Close it, then restore it again."),
                   rt::vbExclamation, QStringLiteral("Restore Plan File"));
        return false;
    }
    // Nor is it put back under another process that has it open.
    if (core::isHeldElsewhere(target, QStringLiteral("It was not restored."), QStringLiteral("Restore Plan File")))
        return false;
    // A failed copy leaves the plan file as it was.
    const QString source = core::session.planBackupDir + name;
    // copyFileOver replaces the plan file; the result is returned so that cmdOK_Click counts only
    // real restores.
    const bool ok = rt::copyFileOver(source, target);
    if (!ok)
        rt::msgBox(QStringLiteral("Could not restore ") + target + QStringLiteral(" from ") + source +
                       QStringLiteral("."),
                   rt::vbExclamation, QStringLiteral("Restore Plan File"));
    return ok;
}

void frmPlanFileList::cmdOK_Click()
{
    int count = 0;
    try {
        // Rows are visited top to bottom, and each selected row i is looked up in tempfile by
        // index_nb = i.
        for (int i = 0; i < List1->count(); ++i) {
            if (!List1->item(i)->isSelected())
                continue;
            auto rs = db::Recordset::select(core::database(), QStringLiteral("tempfile"),
                                            QStringLiteral("index_nb = ?"), {i});
            // A missing row or an empty name is reported and only that line is skipped; the other
            // selected lines still run.
            if (rs.isEmpty()) {
                rt::msgBox(QStringLiteral("tempfile table missing row where index_nb = ") + QString::number(i),
                           rt::vbExclamation, QStringLiteral("Error"));
                continue;
            }
            rs.moveFirst();
            const QVariant v = rs.field(QStringLiteral("filename_tx"));
            if (v.isNull() || !v.isValid()) {
                rt::msgBox(QStringLiteral("tempfile table missing value where for filename_tx where index_nb = ") +
                               QString::number(i),
                           rt::vbExclamation, QStringLiteral("Error"));
                continue;
            }
            const QString name = v.toString();
            if (core::commands.planMode == core::PlanMode::RestoreFromBackup) {
                if (restoreFile(name))
                    ++count;
            } else if (core::commands.planMode == core::PlanMode::DeletePlanFile) {
                // A file that another process has open stays: its next save would bring it back.
                if (core::isHeldElsewhere(core::session.planDir + name, QStringLiteral("It was not deleted."),
                                          QStringLiteral("Delete Confirmation")))
                    continue;
                const QString title = core::fileTitleOfIndex(core::fileIndexOf(name));
                const int answer =
                    rt::msgBox(QStringLiteral("Deleted Business Plan files cannot be recovered.") + core::crlf +
                                   core::crlf + QStringLiteral("Are you sure you want to delete the ") + title +
                                   QStringLiteral(" of the current Business Plan?"),
                               rt::vbYesNoCancel | rt::vbExclamation | rt::vbDefaultButton2,
                               QStringLiteral("Delete Confirmation"));
                // Cancel stops the whole loop, so the remaining selected files are left alone; No,
                // the default button, skips just this file.
                if (answer == rt::vbCancel)
                    break;
                if (answer != rt::vbYes)
                    continue;
                const QString path = core::session.planDir + name;
                // deletePlanFile runs first; if the file is still on disk afterwards it is removed
                // here, and if that fails too the file is not counted.
                core::deletePlanFile(path, true);
                if (QFile::exists(path) && !QFile::remove(path)) {
                    rt::msgBox(QStringLiteral("Could not delete ") + path + QStringLiteral("."), rt::vbExclamation,
                               QStringLiteral("Delete Confirmation"));
                    continue;
                }
                // The checklist is refreshed after each file that is deleted.
                core::updateChecklist();
                ++count;
            }
        }
    } catch (const db::Error &e) {
        // A database error ends the loop; files handled before it still count in the message
        // below.
        rt::reportError(e.number(), e.description(), QStringLiteral("frmPlanFileList.cmdOK_Click"));
    }
    // Example: two restored files give "2 files were restored.", and one gives "1 file was
    // restored."; when nothing was done, no status is shown.
    if (count > 0) {
        if (core::commands.planMode == core::PlanMode::RestoreFromBackup)
            rt::showStatus(QString::number(count) + QStringLiteral(" file") +
                           (count == 1 ? QStringLiteral(" was") : QStringLiteral("s were")) +
                           QStringLiteral(" restored."));
        else if (core::commands.planMode == core::PlanMode::DeletePlanFile)
            rt::showStatus(QStringLiteral("You just deleted ") + QString::number(count) +
                           QStringLiteral(" Business Plan file") + (count != 1 ? QStringLiteral("s") : QString()) +
                           QStringLiteral("."));
    }
    core::commands.closingByProgram = false;
    unload();
}

void frmPlanFileList::cmdCancel_Click()
{
    unload();
}

// Escape and the close box take the same path as Cancel: nothing changes and the window unloads.
void frmPlanFileList::reject()
{
    cmdCancel_Click();
}

void frmPlanFileList::cmdHelp_Click()
{
    rt::objectUndefined();
}

// The shared pointer is cleared only when it still refers to this window, so unloading an old
// window after a newer load keeps the newer one.
void frmPlanFileList::unload()
{
    if (g_instance == this)
        g_instance = nullptr;
    hide();
    deleteLater();
}

} // namespace plans
