/*
 * Sets up the plans the program's windows show, then lists those windows, each with a file name
 * for its picture, the caption its title bar should carry and a function that opens it.
 * landedWindows makes three plans for one user, gives two of them descriptions, opens the first
 * and copies two of its files to the backup folder, and only then builds the entries. Each open
 * function runs later, when the caller chooses, and several of them first set shared state such as
 * core::commands.planMode before loading their window. notice and startPage are helpers those
 * functions call to catch a dialog or to build a start page.
 */
#include "landed_windows.h"

#include "common/core_fixture.h"
#include "core/frmdialog.h"
#include "core/globals.h"
#include "core/planstate.h"
#include "core/smallwindows.h"
#include "mainwindow/frmappoptions.h"
#include "mainwindow/frmchecklist2.h"
#include "mainwindow/frmlogin.h"
#include "mainwindow/frmmain.h"
#include "mainwindow/frmshowpicture.h"
#include "mainwindow/laterwindows.h"
#include "plans/frmimport.h"
#include "plans/frmmaster.h"
#include "plans/frmplanfilelist.h"
#include "plans/frmplanlist.h"
#include "plans/frmplanname.h"
#include "platform/db/database.h"
#include "platform/runtime/helpviewer.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

using namespace mainwindow;

namespace {

// The one user that every plan below is made for.
const QString user = QStringLiteral("USER");

// The notice that `show` brings up, left on the screen and answered with its first button, so
// that its caller keeps it.
QWidget *notice(const std::function<void()> &show)
{
    // The hook catches every modal dialog while notice runs. Only the first is shown, without
    // blocking, and kept; later ones return 0 without being shown. If none comes up, notice
    // returns nullptr.
    QWidget *shown = nullptr;
    guards::ModalHook hook([&](QDialog *d) {
        if (shown) // what the command goes on to show is not the notice
            return 0;
        d->show();
        shown = d;
        if (auto *n = qobject_cast<core::frmDialog *>(d))
            n->cancelled = false;
        return 0;
    });
    show();
    return shown;
}

QWidget *startPage(frmMain *main, const char *caption, const char *page, bool close, bool exit)
{
    // Parented to main. close and exit go to setPicture unchanged, and the page must have at least
    // one hot region for the hint below to work.
    auto *s = new frmShowPicture(main);
    s->setWindowTitle(QString::fromLatin1(caption));
    s->setPicture(QString::fromLatin1(page), close, exit, true);
    // The hint of the first region, as the pointer over it shows it.
    s->Picture1_MouseMove(QPointF(s->hotRegions().first().rect.center()));
    s->show();
    return s;
}

QWidget *planList(core::PlanMode mode)
{
    // The mode and the import targets are shared settings, set here just before the list loads, so
    // each entry gets its own mode.
    core::commands.planMode = mode;
    plans::importTargets = {1, 2};
    return plans::frmPlanList::load();
}

QWidget *planFileList(core::PlanMode mode)
{
    core::commands.planMode = mode;
    return plans::frmPlanFileList::load();
}

} // namespace

QVector<LandedWindow> landedWindows(CoreFixture &fx, frmMain *main)
{
    // Only Bakery is given these four files; the first two are later copied as backups.
    const QStringList files = {QStringLiteral("COVER.RTF"), QStringLiteral("TOC.RTF"), QStringLiteral("PURPOSE.RTF"),
                               QStringLiteral("ORGPLAN.RTF")};
    const QString bakery = fx.makePlan(user, QStringLiteral("Bakery"), files);
    fx.makePlan(user, QStringLiteral("Bookshop"));
    fx.makePlan(user, QStringLiteral("Corner Cafe and Catering Services"));
    // Bakery and the cafe get descriptions and Bookshop gets none, so the plan lists show both
    // cases.
    core::database().exec(QStringLiteral("update plan set desc_tx = ? where plan_tx = ?"),
                          {QStringLiteral("Fresh bread and cakes, Main Street"), QStringLiteral("Bakery")});
    core::database().exec(QStringLiteral("update plan set desc_tx = ? where plan_tx = ?"),
                          {QStringLiteral("Lunches and parties"), QStringLiteral("Corner Cafe and Catering Services")});
    // Opening Bakery makes it the current plan, which matches the main window's expected caption
    // below.
    core::openPlan(bakery);
    // Backup copies, for the restore list.
    for (const QString &f : files.mid(0, 2))
        QFile::copy(bakery + f, core::session.planBackupDir + f);

    QVector<LandedWindow> list;
    list.append({QStringLiteral("main_window"), QStringLiteral("Quorvin - Bakery"), [main] {
                     main->show();
                     return main;
                 }});
    // Each top-level menu gets an entry named menu_ plus its object name, with no caption; actions
    // without a menu are skipped.
    for (QAction *a : main->menuBar()->actions()) {
        if (!a->menu())
            continue;
        QMenu *menu = a->menu();
        list.append({QStringLiteral("menu_") + a->objectName(), QString(), [menu] {
                         // adjustSize sizes the menu for drawing without popping it up.
                         menu->adjustSize();
                         return menu;
                     }});
        // One section menu of the plan outline stands for the others.
        if (a->objectName() == QLatin1String("mnuMain"))
            for (QAction *s : menu->actions())
                if (s->menu()) {
                    QMenu *sub = s->menu();
                    list.append({QStringLiteral("menu_") + s->objectName(), QString(), [sub] {
                                     sub->adjustSize();
                                     return sub;
                                 }});
                    break;
                }
    }
    // start1 is shown with exit set and close clear; the other two pages have close set and exit
    // clear.
    list.append({QStringLiteral("start_screen_start1"), QStringLiteral("Quorvin"),
                 [main] { return startPage(main, "Quorvin", "start1", false, true); }});
    list.append({QStringLiteral("start_screen_newplan"), QStringLiteral("New Plan"),
                 [main] { return startPage(main, "New Plan", "newplan", true, false); }});
    list.append({QStringLiteral("start_screen_lastedit"), QStringLiteral("Open Last Edited Plan"),
                 [main] { return startPage(main, "Open Last Edited Plan", "lastedit", true, false); }});
    list.append({QStringLiteral("login"), QStringLiteral("Please Log In"), [main] {
                     auto *login = new frmLogin(main);
                     login->txtUserName->setText(QStringLiteral("alice"));
                     login->show();
                     return login;
                 }});
    list.append({QStringLiteral("login_new_user"), QStringLiteral("Please Log In"), [main] {
                     auto *login = new frmLogin(main);
                     login->txtUserName->setText(QStringLiteral("bob"));
                     login->txtPassword->setText(QStringLiteral("secret"));
                     login->show();
                     login->cmdNewUser_Click(); // asks for the password again
                     return login;
                 }});
    list.append({QStringLiteral("options"), QStringLiteral("Quorvin Options"), [main] {
                     auto *options = new frmAppOptions(main);
                     options->show();
                     return options;
                 }});
    list.append({QStringLiteral("checklist"), QStringLiteral("Business Plan Checklist"), [] {
                     frmChecklist2 *cl = frmChecklist2::instance();
                     cl->show();
                     return cl;
                 }});
    list.append({QStringLiteral("plan_list_open"), QStringLiteral("Select Plan"),
                 [] { return planList(core::PlanMode::OpenPlan); }});
    list.append({QStringLiteral("plan_list_delete"), QStringLiteral("Select Plan"),
                 [] { return planList(core::PlanMode::DeletePlan); }});
    list.append({QStringLiteral("plan_list_import"), QStringLiteral("Select Plan"),
                 [] { return planList(core::PlanMode::ImportFiles); }});
    list.append({QStringLiteral("plan_file_list_delete"), QStringLiteral("Delete Plan File"),
                 [] { return planFileList(core::PlanMode::DeletePlanFile); }});
    // The restore mode expects the same caption as the delete mode.
    list.append({QStringLiteral("plan_file_list_restore"), QStringLiteral("Delete Plan File"),
                 [] { return planFileList(core::PlanMode::RestoreFromBackup); }});
    list.append(
        {QStringLiteral("import_files"), QStringLiteral("Import a File"), [] { return plans::frmImport::load(); }});
    list.append(
        {QStringLiteral("master_plan"), QStringLiteral("Master Files"), [] { return plans::frmMaster::load(); }});
    list.append({QStringLiteral("new_plan"), QStringLiteral("Open A New Plan"), [] {
                     plans::frmPlanName *w = plans::frmPlanName::instance();
                     w->show();
                     return w;
                 }});
    list.append({QStringLiteral("notice_two_buttons"), QStringLiteral("Warning"), [main] {
                     return notice([main] {
                         auto *options = new frmAppOptions(main);
                         // Unchecking this box on a new options window brings up the warning that
                         // notice keeps. The options window itself is not returned.
                         options->chkDefaultSpread->setChecked(false); // asks first
                     });
                 }});
    // The first dialog importPlan shows is the one kept; anything it shows after that is answered
    // and not kept.
    list.append({QStringLiteral("notice_one_button"), QStringLiteral("Import Plan Info"),
                 [] { return notice([] { importPlan(); }); }});
    list.append({QStringLiteral("about"), QStringLiteral("About Quorvin"), [main] {
                     auto *about = new core::frmAbout(main);
                     about->show();
                     return about;
                 }});
    list.append({QStringLiteral("splash"), QString(), [main] {
                     auto *splash = new core::frmWelcome(main);
                     splash->show();
                     return splash;
                 }});
    list.append({QStringLiteral("help"), QStringLiteral("Quorvin Help"), [] {
                     rt::showHelp(QStringLiteral(":/help/index.html"));
                     // The help viewer is returned after the index page is shown, so its window is
                     // the one listed.
                     return rt::helpViewer();
                 }});
    // Entries come back in the order they were appended, with the main window first.
    return list;
}
