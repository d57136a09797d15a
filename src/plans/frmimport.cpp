/*
 * Drives the import dialog. The user picks a source with the two radio buttons and one or more
 * sections from the list, which is filled from the file table's rows with index_nb above zero. OK
 * gathers the selected section numbers into importTargets. For another plan's files it switches
 * the plan list into import mode and hands control to it. For outside files it asks for one file
 * per section, checks that file's type and readability, and copies it over the section in the
 * current plan folder. Only one window exists at a time, tracked by a guarded pointer that unload
 * clears.
 */
#include "frmimport.h"

#include "frmplanlist.h"
#include "importcheck.h"

#include "core/globals.h"
#include "core/mainshell.h"
#include "core/plancopy.h"
#include "core/planfiles.h"
#include "platform/db/recordset.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/prompts.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace plans {

// Starts as the single -1 that means no section is chosen; cmdOK_Click resets it to that before
// each fill.
QVector<qint16> importTargets{-1};

namespace {
QPointer<frmImport> g_instance;

// The type of a section file: the text after its last full stop, in capitals.
QString typeOf(const QString &fileName)
{
    return QFileInfo(fileName).suffix().toUpper();
}
} // namespace

// Any earlier window is unloaded first, so loading twice never leaves two windows. A database
// error during Form_Load is reported and handled like a failed load: the window is unloaded and
// nullptr is returned.
frmImport *frmImport::load()
{
    if (g_instance)
        g_instance->unload();
    auto *w = new frmImport(core::mainShell().window());
    g_instance = w;
    bool ok = false;
    try {
        ok = w->Form_Load();
    } catch (const db::Error &e) {
        rt::reportError(e.number(), e.description(), QStringLiteral("frmImport.Form_Load"));
    }
    if (!ok) {
        w->unload();
        return nullptr;
    }
    w->show();
    return w;
}

frmImport *frmImport::loaded()
{
    return g_instance;
}

// Filters are written as "description|pattern". Anything that is not VTS or XLS, including a name
// with no extension, gets the document filter.
QString frmImport::filterFor(const QString &fileName)
{
    const QString type = typeOf(fileName);
    if (type == QLatin1String("VTS"))
        return QStringLiteral("Quorvin Spreadsheet (*.vts)|*.vts");
    if (type == QLatin1String("XLS"))
        return QStringLiteral("Quorvin Worksheet (*.xls)|*.xls");
    return QStringLiteral("Quorvin Document (*.rtf)|*.rtf");
}

frmImport::frmImport(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Import a File"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *Panel3D1 = new QGroupBox(this);
    opt[0] = new QRadioButton(QStringLiteral("A &non-plan file"), Panel3D1);
    opt[1] = new QRadioButton(QStringLiteral("A file from another &Business Plan"), Panel3D1);
    auto *panelLayout = new QVBoxLayout(Panel3D1);
    panelLayout->addWidget(opt[0]);
    panelLayout->addWidget(opt[1]);
    Label1 = new QLabel(QStringLiteral("&Which file would you like it to become?"), this);
    List1 = new QListWidget(this);
    Label1->setBuddy(List1);
    List1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdHelp = new QPushButton(QStringLiteral("&Help"), this);
    // Enter presses OK, or the button that has the focus.
    cmdOK->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Panel3D1);
    layout->addWidget(Label1);
    layout->addWidget(List1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdHelp);
    layout->addLayout(buttons);

    connect(opt[0], &QRadioButton::clicked, this, [this] { opt_Click(0); });
    connect(opt[1], &QRadioButton::clicked, this, [this] { opt_Click(1); });
    connect(List1, &QListWidget::itemSelectionChanged, this, &frmImport::updateOK);
    connect(cmdOK, &QPushButton::clicked, this, &frmImport::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmImport::cmdCancel_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmImport::cmdHelp_Click);
}

bool frmImport::Form_Load()
{
    // OK and the list stay disabled until a source is picked. The other-plan source is offered
    // only when the user has at least two plans.
    cmdOK->setEnabled(false);
    List1->setEnabled(false);
    opt[1]->setEnabled(core::countUserPlans() > 1);
    auto rs = db::Recordset::select(core::database(), QStringLiteral("file"), QStringLiteral("index_nb > 0"), {},
                                    QStringLiteral("index_nb"));
    if (rs.isEmpty()) {
        // A damaged installation: say so and leave the program running.
        rt::msgBox(QStringLiteral("Plan files not found in FILE table.  Contact Customer Support."));
        return false;
    }
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        auto *item = new QListWidgetItem(rs.text(QStringLiteral("title_tx")), List1);
        // Each line keeps its own section number rather than trusting the numbering to have no gaps.
        item->setData(Qt::UserRole, rs.field(QStringLiteral("index_nb")).toInt());
    }
    adjustSize();
    rt::centerForm(this);
    return true;
}

// The radio button's index is cast directly to ImportSource, so the enum's order must match opt[0]
// (non-plan file) and opt[1] (another plan).
void frmImport::opt_Click(int Index)
{
    core::commands.importSource = core::ImportSource(Index);
    m_optionChosen = true;
    List1->setEnabled(true);
    updateOK();
}

void frmImport::updateOK()
{
    // OK needs a source and at least one section to fill.
    cmdOK->setEnabled(m_optionChosen && !List1->selectedItems().isEmpty());
}

// Collects the selected rows in list order. The first selected section overwrites the -1
// placeholder and later ones are appended. For example, rows for sections 2 and 5 selected give
// {2, 5}; with none selected the list stays {-1} and OK does nothing.
void frmImport::cmdOK_Click()
{
    importTargets = {-1};
    for (int i = 0; i < List1->count(); ++i) {
        if (!List1->item(i)->isSelected())
            continue;
        const qint16 index = qint16(List1->item(i)->data(Qt::UserRole).toInt());
        if (importTargets.last() == -1)
            importTargets.last() = index;
        else
            importTargets.append(index);
    }
    if (importTargets.constFirst() == -1)
        return; // nothing chosen
    // For another plan's files this dialog closes and the plan list takes over; the plan list
    // reads importTargets itself.
    if (core::commands.importSource != core::ImportSource::NonPlanFile) {
        core::commands.planMode = core::PlanMode::ImportFiles;
        unload();
        frmPlanList::load();
        return;
    }
    // Each target gets its own file dialog; a failure with one does not stop the others.
    const QVector<qint16> targets = importTargets;
    for (const qint16 t : targets) {
        try {
            importOutsideFile(t);
        } catch (const db::Error &e) {
            rt::reportError(e.number(), e.description(), QStringLiteral("frmImport.cmdOK_Click"));
        }
    }
    unload();
}

// Returns without a message when the section number has no file name or no plan folder is open.
// The file dialog offers only the section's own type and must pick an existing file. The type is
// compared again afterwards, case-blind: Report.RTF is accepted for a .rtf section, while
// report.doc is refused with a message.
void frmImport::importOutsideFile(qint16 t)
{
    const QString name = core::fileNameOfIndex(t);
    if (name.isEmpty() || core::session.planDir.isEmpty())
        return;
    const QString title = core::fileTitleOfIndex(t);
    const QString target = core::session.planDir + name;
    rt::FileDialogRequest request;
    request.kind = rt::FileDialogRequest::Open;
    request.title = QStringLiteral("Import \"") + title + QStringLiteral("\"");
    request.filter = filterFor(name);
    request.mustExist = true;
    const auto chosen = rt::fileDialog(core::mainShell().window(), request);
    if (!chosen || chosen->isEmpty())
        return; // cancelled: only this target is skipped
    const QString source = *chosen;
    // A path that names a folder, or a file that no longer exists, is refused with a message.
    if (!QFileInfo(source).isFile() || !rt::fileExists(source)) {
        rt::msgBox(source + QStringLiteral(" does not exist."), rt::vbExclamation,
                   QStringLiteral("Import a Plan File"));
        return;
    }
    if (typeOf(source) != typeOf(name)) {
        rt::msgBox(QStringLiteral("The ") + title + QStringLiteral(" must be a .") + typeOf(name).toLower() +
                       QStringLiteral(" file; ") + rt::getFileName(source, true) +
                       QStringLiteral(" cannot be imported into it."),
                   rt::vbExclamation, QStringLiteral("Import a Plan File"));
        return;
    }
    // Checked before the overwrite question: a file the section's window cannot open never
    // replaces the section.
    if (!refuseUnreadable(source, name, QStringLiteral("Import a Plan File")))
        core::importPlanFile(source, target);
}

void frmImport::cmdCancel_Click()
{
    unload();
}

void frmImport::reject()
{
    cmdCancel_Click();
}

void frmImport::cmdHelp_Click()
{
    rt::objectUndefined();
}

// Clears the global only if it still names this window, so unloading an old window cannot drop a
// newer one. deleteLater waits until control returns to the event loop, so a caller still running
// on this object can finish first.
void frmImport::unload()
{
    if (g_instance == this)
        g_instance = nullptr;
    hide();
    deleteLater();
}

} // namespace plans
