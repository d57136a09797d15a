/*
 * Shows one non-modal window that explains master files and lets the user open the master plan in
 * place of the current one. load() creates the window on first use and fills it through Form_Load;
 * every call then shows it and raises it. loaded() returns the window if one exists. The
 * file-level QPointer is the only shared state: unload() clears it before scheduling deletion, so
 * the next load() builds a fresh window. Opening the master plan first closes any open plan, and
 * if that close is refused nothing changes.
 */
#include "frmmaster.h"

#include "core/globals.h"
#include "core/mainshell.h"
#include "core/planstate.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/prompts.h"

#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace plans {

namespace {
// The one open window, or null; QPointer also turns null by itself when the window is deleted.
QPointer<frmMaster> g_instance;
}

// A call while the window exists only shows it again and brings it to the front, so Form_Load and
// its flag run once per window.
frmMaster *frmMaster::load()
{
    if (!g_instance) {
        g_instance = new frmMaster(core::mainShell().window());
        g_instance->Form_Load();
    }
    g_instance->show();
    g_instance->raise();
    return g_instance;
}

frmMaster *frmMaster::loaded()
{
    return g_instance;
}

// Static, so the text is available without a window; the paragraphs are separated by two
// core::crlf each.
QString frmMaster::explanation()
{
    const QString &br = core::crlf;
    return QStringLiteral("Master files serve as templates for your plan files.") + br + br +
           QStringLiteral("For example, if you expect to create several plans") +
           QStringLiteral(" but you know that every cover sheet needs to have the same company name on it, you "
                          "can create") +
           QStringLiteral(" a \"Master\"") +
           QStringLiteral(" Cover Sheet.  Then every time you Open/Edit a new Cover Sheet,") +
           QStringLiteral(" it will already have your company name on it.") + br + br +
           QStringLiteral("In some ways the Master Plan is like any") +
           QStringLiteral(" other Business Plan, but in some other ways it is different.  You cannot, for example, "
                          "delete the Master") +
           QStringLiteral(" Plan like you can for a regular plan.") + br + br +
           QStringLiteral("For more information on Master files, see Help.");
}

frmMaster::frmMaster(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Master Files"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Panel3D1 = new QFrame(this);
    Panel3D1->setFrameShape(QFrame::StyledPanel);
    Label1 = new QLabel(Panel3D1);
    Label1->setWordWrap(true);
    Label1->setMinimumWidth(420);
    auto *panelLayout = new QVBoxLayout(Panel3D1);
    panelLayout->addWidget(Label1);
    cmdOpen = new QPushButton(QStringLiteral("&Open Master"), this);
    cmdHelp = new QPushButton(QStringLiteral("&Help"), this);
    // Enter opens, or presses the button that has the focus.
    cmdOpen->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Panel3D1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOpen);
    buttons->addWidget(cmdHelp);
    layout->addLayout(buttons);
    connect(cmdOpen, &QPushButton::clicked, this, &frmMaster::cmdOpen_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmMaster::cmdHelp_Click);
}

void frmMaster::Form_Load()
{
    // Set whenever a new window is built; reshowing an existing window leaves it alone.
    core::commands.masterEditFlag = core::MasterEditFlag::Shown;
    // The label wraps the text itself; the line breaks stay paragraph breaks.
    Label1->setText(QString(explanation()).replace(core::crlf, QStringLiteral("\n")));
    adjustSize();
    rt::centerForm(this);
}

void frmMaster::cmdOpen_Click()
{
    // An open plan (non-empty planDir) must close first; when closePlan returns false the window
    // stays open and nothing is opened.
    if (!core::session.planDir.isEmpty() && !core::closePlan(core::CloseMode::ByUser))
        return;
    // The master plan belongs to every user from the start; a user who never used it has no
    // folder for it yet.
    QDir().mkpath(core::dirs.masterPlanDir);
    // The master folder is opened like any plan folder, and the status text then says what editing
    // here affects.
    core::openPlan(core::dirs.masterPlanDir);
    rt::showStatus(QStringLiteral("You have opened the Master Plan.  When you open/edit files in this 'Plan', you "
                                  "make these files available to all the regular plans."));
    unload();
}

void frmMaster::cmdHelp_Click()
{
    rt::msgBox(QStringLiteral("(go to Master Files Help File)"));
    // Help shows only a placeholder message and then closes the window, as Open does.
    unload();
}

void frmMaster::reject()
{
    unload();
}

// The shared pointer is cleared only if it still points here, so a newer window is never
// forgotten; deleteLater lets the running slot finish first.
void frmMaster::unload()
{
    if (g_instance == this)
        g_instance = nullptr;
    hide();
    deleteLater();
}

} // namespace plans
