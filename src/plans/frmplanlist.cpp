/*
 * Lets the user pick one of their own plans and then opens it, deletes it, or imports section
 * files from it into the current plan, as core::commands.planMode says. load() replaces any
 * earlier window. It returns null when Form_Load finds nothing to list or finds a mode it does not
 * serve. planNames holds the names in row order, so a selected row index leads back to its plan.
 * The first selection acts once, resets planMode to None and unloads the window; Cancel and Escape
 * only reset the mode and unload.
 */
#include "frmplanlist.h"

#include "frmimport.h"

#include "core/checklist.h"
#include "core/globals.h"
#include "core/mainshell.h"
#include "core/plancopy.h"
#include "core/planfiles.h"
#include "core/planstate.h"
#include "platform/db/recordset.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/prompts.h"

#include <QDateTime>
#include <QHeaderView>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace plans {

namespace {
QPointer<frmPlanList> g_instance;
}

frmPlanList *frmPlanList::load()
{
    // The earlier window is dropped so only one list exists at a time.
    if (g_instance)
        g_instance->unload();
    auto *w = new frmPlanList(core::mainShell().window());
    g_instance = w;
    bool shown = false;
    try {
        shown = w->Form_Load();
    } catch (const db::Error &e) {
        rt::reportError(e.number(), e.description(), QStringLiteral("frmPlanList.Form_Load"));
    }
    // When Form_Load returned false or threw, the window is unloaded and the caller gets null.
    if (!shown) {
        w->unload();
        return nullptr;
    }
    return w;
}

frmPlanList *frmPlanList::loaded()
{
    return g_instance;
}

QStringList frmPlanList::listRow(const QString &name, const QDateTime &created, const QString &description)
{
    // The date shows the month, day and four-digit year, zero-padded; the time of day is dropped.
    return {name, created.toString(QStringLiteral("MM/dd/yyyy")), description};
}

frmPlanList::frmPlanList(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Select Plan"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The plans as a table: each heading stands over its own column, whatever the name's length.
    List1 = new QTreeWidget(this);
    List1->setHeaderLabels(
        {QStringLiteral("Plan Name"), QStringLiteral("Date Created"), QStringLiteral("Description")});
    List1->setRootIsDecorated(false);
    List1->setUniformRowHeights(true);
    List1->setAllColumnsShowFocus(true);
    List1->setAlternatingRowColors(true);
    List1->header()->setSectionsClickable(false); // the rows keep the database's order
    List1->header()->setSectionsMovable(false);
    List1->setMinimumSize(560, 240);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setAutoDefault(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(List1);
    layout->addWidget(cmdCancel, 0, Qt::AlignRight);
    // A change of the selected line acts, by mouse or keyboard. The current line alone does not:
    // the list sets one without selecting it when it takes the focus.
    connect(List1, &QTreeWidget::itemSelectionChanged, this, &frmPlanList::List1_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPlanList::cmdCancel_Click);
}

bool frmPlanList::Form_Load()
{
    {
        // Signals are blocked while clearing and filling, so removing or adding rows never reaches
        // List1_Click.
        const QSignalBlocker block(List1);
        List1->clear();
    }
    planNames.clear();
    QString where = QStringLiteral("username_tx = ?");
    QVariantList params{core::session.currentUser};
    // When importing, the current plan is left out so it is not offered as a source.
    if (core::commands.planMode == core::PlanMode::ImportFiles) {
        where += QStringLiteral(" and plan_tx <> ?");
        params << core::session.currentPlan;
    }
    // Rows come sorted by plan_tx, and the list and planNames keep that order.
    auto rs = db::Recordset::select(core::database(), QStringLiteral("plan"), where, params, QStringLiteral("plan_tx"));
    if (rs.isEmpty()) {
        rt::msgBox(QStringLiteral("No plans have been created yet!"));
        return false;
    }
    {
        const QSignalBlocker block(List1);
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const QString name = rs.text(QStringLiteral("plan_tx"));
            new QTreeWidgetItem(List1, listRow(name, rs.field(QStringLiteral("create_dt")).toDateTime(),
                                               rs.text(QStringLiteral("desc_tx"))));
            planNames << name;
        }
        // No row is current or selected, so the first real selection by the user is the one that
        // acts.
        List1->setCurrentItem(nullptr);
        // Names and dates whole, with a gap before the next column; the description takes the rest.
        for (int column : {0, 1}) {
            List1->resizeColumnToContents(column);
            // Example: a content width of 80 pixels with an average character width of 7 becomes
            // 94.
            List1->setColumnWidth(column, List1->columnWidth(column) + List1->fontMetrics().averageCharWidth() * 2);
        }
    }
    // This is checked after filling: any other mode resets planMode to None, and load() then
    // unloads the window.
    if (core::commands.planMode != core::PlanMode::OpenPlan && core::commands.planMode != core::PlanMode::DeletePlan &&
        core::commands.planMode != core::PlanMode::ImportFiles) {
        core::commands.planMode = core::PlanMode::None;
        return false;
    }
    show();
    rt::showStatus(QStringLiteral("The ") + windowTitle() +
                   QStringLiteral(" window displays all the Business Plans you have created.") + core::crlf +
                   core::crlf + QStringLiteral("Click on the one you want to work on."));
    rt::centerForm(this);
    return true;
}

void frmPlanList::List1_Click()
{
    const auto selected = List1->selectedItems();
    // m_busy is never cleared, because the window unloads after the first action; selection
    // changes after that are ignored.
    if (m_busy || selected.isEmpty())
        return;
    const int row = List1->indexOfTopLevelItem(selected.constFirst());
    // A row outside planNames is ignored rather than acted on.
    if (row < 0 || row >= planNames.size())
        return;
    // The commands below ask questions; a second click meanwhile must not act again.
    m_busy = true;
    const QString name = planNames.at(row);
    try {
        switch (core::commands.planMode) {
        case core::PlanMode::OpenPlan:
            core::session.currentPlan = name;
            // Example: user U and plan Bakery give planRoot + "U/Bakery/". The print and
            // save-parts menus are enabled afterwards.
            core::openPlan(core::dirs.planRoot + core::session.currentUser + QLatin1Char('/') + name +
                           QLatin1Char('/'));
            core::mnu(QStringLiteral("mnuPrintPlan"))->setEnabled(true);
            core::mnu(QStringLiteral("mnuSaveParts"))->setEnabled(true);
            break;
        case core::PlanMode::DeletePlan:
            core::deletePlan(name, false);
            break;
        case core::PlanMode::ImportFiles:
            importFiles(name);
            break;
        default:
            rt::msgBox(QStringLiteral("Bad value of planMode (") + QString::number(qint16(core::commands.planMode)) +
                       QStringLiteral(") passed to frmPlanList.List1_Click()."));
            break;
        }
    } catch (const db::Error &e) {
        rt::reportError(e.number(), e.description(), QStringLiteral("frmPlanList.List1_Click"));
    }
    // Whatever the mode, and even after an error, planMode returns to None and the window goes.
    core::commands.planMode = core::PlanMode::None;
    unload();
}

void frmPlanList::importFiles(const QString &name)
{
    // The name comes from the plan table and becomes part of a path.
    if (!core::isSafeFolderName(name)) {
        rt::msgBox(QStringLiteral("\"") + name + QStringLiteral("\" is not a plan name."), rt::vbExclamation,
                   QStringLiteral("Import a Plan File"));
        core::commands.importSource = core::ImportSource::NonPlanFile;
        return;
    }
    bool failed = false;
    bool imported = false;
    const QString sourceDir =
        core::dirs.planRoot + core::session.currentUser + QLatin1Char('/') + name + QLatin1Char('/');
    // importTargets holds file indexes; zero or negative entries are skipped, and so are indexes
    // that have no file name.
    for (const qint16 t : std::as_const(importTargets)) {
        if (t <= 0)
            continue; // the empty-list marker
        const QString file = core::fileNameOfIndex(t);
        if (file.isEmpty())
            continue;
        const QString source = sourceDir + file;
        const QString target = core::session.planDir + file;
        // A source file missing from the chosen plan is reported and marks the run as failed, but
        // the other files are still tried.
        if (!rt::fileExists(source)) {
            rt::msgBox(core::fileTitleOfIndex(t) + QStringLiteral(" in Business Plan ") + name +
                       QStringLiteral(" does not exist!"));
            failed = true;
            continue;
        }
        const core::ImportResult result = core::importPlanFile(source, target);
        // Missing marks a failure and Copied marks a success; any other result counts as neither.
        if (result == core::ImportResult::Missing)
            failed = true;
        else if (result == core::ImportResult::Copied)
            imported = true;
    }
    core::commands.importSource = core::ImportSource::NonPlanFile;
    // The delete-plan-file menu is enabled only when at least one file was copied.
    if (imported)
        core::mnu(QStringLiteral("mnuFileDeletePlanFile"))->setEnabled(true);
    // The success message and the checklist refresh need only that no file failed, so a run in
    // which nothing was copied also gets them.
    if (!failed) {
        rt::msgBox(QStringLiteral("Files successfully imported"));
        core::updateChecklist();
    }
}

// planMode is reset before unloading, so no mode carries over.
void frmPlanList::cmdCancel_Click()
{
    core::commands.planMode = core::PlanMode::None;
    unload();
}

void frmPlanList::reject()
{
    cmdCancel_Click();
}

void frmPlanList::unload()
{
    if (g_instance == this)
        g_instance = nullptr;
    hide();
    deleteLater();
}

} // namespace plans
