// File > Import Plan: the options dialog, a new plan and an overwrite made from an exported plan
// project (files, rows, checklist dates), names that cannot be used, and packages that must be
// refused before anything changes.
#include "common/core_fixture.h"
#include "common/killed_child.h"
#include "common/other_process.h"
#include "common/scripted_prompter.h"
#include "common/seam_guards.h"
#include "common/standin_window.h"
#include "core/frmdialog.h"
#include "core/globals.h"
#include "core/plancopy.h"
#include "core/planstate.h"
#include "core/slots.h"
#include "plans/exchange/importplan.h"
#include "plans/exchange/planproject.h"
#include "plans/frmimportplan.h"
#include "plans/frmplanname.h"
#include "platform/db/database.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/prompts.h"
#include "platform/runtime/settings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using plans::frmImportPlan;

namespace {

QByteArray slurp(const QString &path)
{
    // A file that cannot be opened reads as empty, so a missing file fails the comparison that
    // follows rather than this helper.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void spit(const QString &path, const QByteArray &bytes)
{
    // No folders are made here, so the parent must already exist.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Every path under `root`, relative, sorted.
QStringList tree(const QString &root)
{
    QStringList out;
    // Hidden and system entries are included so dot-named leftover folders show up in every
    // comparison.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    // Sorted so comparisons do not depend on the order the file system returns entries in.
    out.sort();
    return out;
}

QVector<QVariantList> rows(const QString &sql, const QVariantList &params = {})
{
    return core::database().rows(sql, params);
}

// What the options dialog does when it is shown: the test's choice, made on the dialog.
struct DialogChoice {
    // When true the hook records what it saw, presses Cancel and changes nothing else.
    bool cancel = false;
    int option = -1; // -1 leaves it
    QString name;    // set when not null
    // The seen fields hold the dialog's state before the hook changes it; seenOption stays -1 when
    // the options dialog was never shown.
    bool seenOverwriteEnabled = false;
    int seenOption = -1;
    bool seenNameEnabled = false;
    QString seenName;
};

} // namespace

class TstImportPlan : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Each test starts from a fresh fixture with an out folder in its data folder for the
        // packages it writes.
        m_fx = std::make_unique<CoreFixture>(true);
        QVERIFY(m_fx->start());
        m_out = m_fx->dataDir() + QStringLiteral("/out/");
        QDir().mkpath(m_out);
    }
    void cleanup() { m_fx.reset(); }

    void optionsDialogStates();
    void newPlanRoundTrip();
    void wellPackedPlanImports();
    void nameInUseAsksAgain();
    void overwriteReplacesCurrentPlan();
    void overwriteWaitsForOpenWindows();
    void overwriteRefusedWhileAnotherCopyHasThePlan();
    void masterPlanIsNeverOverwritten();
    void badNamesAreRefused();
    void hostilePackagesAreRefused_data();
    void hostilePackagesAreRefused();
    void cutPackagesAreCalledDamaged_data();
    void cutPackagesAreCalledDamaged();
    void failedCopyKeepsThePlan();
    void packageColumnsAreMatched();
    void scratchLinkIsNotFollowed();
    void killedImportLeavesOneWholePlan();

private:
    // Exports plan `plan` of `user` (made with these files) to out/<par>.
    QString exportPlan(const QString &user, const QString &plan, const QStringList &files, const QString &par)
    {
        // A failed export is only warned about and the path returned anyway, so the failure shows
        // up in the later checks on the package.
        const QString dir = m_fx->makePlan(user, plan, files);
        const QString path = m_out + par;
        QString error;
        const int code = plans::writePlanProject(core::database(), dir, user, plan, path, &error);
        if (code != 0)
            qWarning() << "export failed" << code << error;
        return path;
    }

    // Runs File > Import Plan on `par` with the options dialog answered by `choice`.
    void runImport(const QString &par, DialogChoice &choice)
    {
        rt::CommonDialogHandlers h;
        // Every file dialog is answered with par, and its request is kept for newPlanRoundTrip to
        // check.
        h.file = [&](const rt::FileDialogRequest &r) {
            m_request = r;
            return std::optional<QString>(par);
        };
        guards::CommonDialogs dialogs(h);
        guards::ModalHook modal([&](QDialog *d) {
            // Any core::frmDialog shown during the import is marked not cancelled and left to
            // return at once.
            if (auto *n = qobject_cast<core::frmDialog *>(d)) {
                n->cancelled = false;
                return 0;
            }
            auto *f = qobject_cast<frmImportPlan *>(d);
            if (!f)
                return 0;
            // The dialog's starting state is read before any choice is applied.
            choice.seenOverwriteEnabled = f->optImport[0]->isEnabled();
            choice.seenOption = f->optImport[1]->isChecked() ? 1 : 0;
            choice.seenNameEnabled = f->txtPlanName->isEnabled();
            choice.seenName = f->txtPlanName->text();
            if (choice.cancel) {
                f->cmdCancel_Click();
                return 0;
            }
            if (choice.option >= 0) {
                // setChecked does not run the click handler, so optImport_Click is called as a
                // real click would.
                f->optImport[choice.option]->setChecked(true);
                f->optImport_Click(choice.option);
            }
            // A null name leaves the box as the import filled it; an empty but non-null name would
            // clear it.
            if (!choice.name.isNull())
                f->txtPlanName->setText(choice.name);
            // When OK is disabled the hook returns without ending the dialog.
            if (f->cmdOK->isEnabled())
                f->cmdOK_Click();
            return 0;
        });
        // Runs the whole command: file dialog, package checks, options dialog, install and the
        // closing prompt.
        plans::importPlan();
    }

    QString userDir() const { return core::dirs.planRoot + QStringLiteral("USER/"); }
    // The user's plans, without the master plan and the zip folder every user has.
    QStringList plansTree() const
    {
        QStringList out = tree(userDir());
        // The mark of the plan this copy has open is no leftover.
        out.removeIf([](const QString &p) {
            return p.startsWith(u"MASTER") || p.startsWith(u"ZIPPED") || p.startsWith(u".~lock.");
        });
        return out;
    }

    std::unique_ptr<CoreFixture> m_fx;
    QString m_out;
    rt::FileDialogRequest m_request;
};

void TstImportPlan::optionsDialogStates()
{
    frmImportPlan d;
    // A fresh dialog starts on overwrite with the name box disabled and OK enabled.
    QVERIFY(!d.cancelled);
    QVERIFY(d.optImport[0]->isChecked());
    QVERIFY(!d.txtPlanName->isEnabled());
    QVERIFY(d.cmdOK->isEnabled());
    // A new plan with no name: OK waits for one, and an emptied box leaves it enabled.
    d.optImport[1]->setChecked(true);
    d.optImport_Click(1);
    QVERIFY(d.txtPlanName->isEnabled());
    // Choosing a new plan with an empty name disables OK until something is typed.
    QVERIFY(!d.cmdOK->isEnabled());
    d.txtPlanName->setText(QStringLiteral("B"));
    QVERIFY(d.cmdOK->isEnabled());
    d.txtPlanName->clear();
    QVERIFY(d.cmdOK->isEnabled());
    d.optImport[0]->setChecked(true);
    d.optImport_Click(0);
    QVERIFY(!d.txtPlanName->isEnabled());
    // The name box swallows what a folder name cannot hold.
    int key = '/';
    // The key is passed by reference and set to 0 to drop it; '/' is dropped and 'a' comes back
    // unchanged.
    d.txtPlanName_KeyPress(key);
    QCOMPARE(key, 0);
    key = 'a';
    d.txtPlanName_KeyPress(key);
    QCOMPARE(key, int('a'));
    d.cmdCancel_Click();
    QVERIFY(d.cancelled);
    // The close box counts as Cancel.
    frmImportPlan closed;
    // Shown first so close() runs the same close path the close box uses.
    closed.show();
    closed.close();
    QVERIFY(closed.cancelled);
}

// A plan file that packs far better than 200:1 (a large blank table) is exported and imported again
// whole: our own packages always import.
void TstImportPlan::wellPackedPlanImports()
{
    const QString source =
        m_fx->makePlan(QStringLiteral("OTHER"), QStringLiteral("Tables"), {QStringLiteral("SALES.VTS")});
    // Six MiB of spaces, 6,291,456 bytes, for the package to pack.
    const QByteArray blank(6 << 20, ' ');
    spit(source + QStringLiteral("SALES.VTS"), blank);
    const QString par = m_out + QStringLiteral("tables.par");
    QCOMPARE(plans::writePlanProject(core::database(), source, QStringLiteral("OTHER"), QStringLiteral("Tables"), par),
             0);
    // The package is smaller than 1/200 of the file, here under 31,457 bytes, and must still
    // import.
    QVERIFY(QFileInfo(par).size() * 200 < blank.size());
    DialogChoice choice;
    {
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("Plan Import Status"),
                       QStringLiteral("Successfully imported plan 'Tables'.  Open it now?"), rt::vbNo);
        runImport(par, choice);
        QVERIFY_PROMPTS(prompts);
    }
    // The large file arrives byte for byte.
    QCOMPARE(slurp(userDir() + QStringLiteral("Tables/SALES.VTS")), blank);
}

void TstImportPlan::newPlanRoundTrip()
{
    // Packed by another user, with a completed file, a quote in the description and a file time.
    const QString source = m_fx->makePlan(QStringLiteral("OTHER"), QStringLiteral("Bakery"),
                                          {QStringLiteral("COVER.RTF"), QStringLiteral("SALES.VTS")});
    // Sets columns the import must carry over from the package: a description with quotes, a
    // create time and the two flags.
    core::database().exec(QStringLiteral("update plan set desc_tx = ?, create_dt = ?, linked = 1, newbiz = 0 "
                                         "where username_tx = 'OTHER'"),
                          {QStringLiteral("The \"best\" bakery"), QStringLiteral("2025-05-06T07:08:09")});
    // Start and completion times on COVER.RTF; SALES.VTS below gets a start time only.
    core::database().exec(
        QStringLiteral("update checklist set start_dt = ?, comp_dt = ? where filename_tx = ?"),
        {QStringLiteral("2025-05-07T00:00:00"), QStringLiteral("2025-06-01T12:30:00"), QStringLiteral("COVER.RTF")});
    core::database().exec(QStringLiteral("update checklist set start_dt = ? where filename_tx = ?"),
                          {QStringLiteral("2025-05-08T10:00:00"), QStringLiteral("SALES.VTS")});
    // Six bytes with a CR LF pair and a NUL; the explicit length keeps the byte after the NUL,
    // which a C string would drop. The file is outside the checklist and must still be copied.
    spit(source + QStringLiteral("NOTES.TXT"), QByteArray("a\r\nb\0c", 6));
    const QString par = m_out + QStringLiteral("bakery.par");
    QCOMPARE(plans::writePlanProject(core::database(), source, QStringLiteral("OTHER"), QStringLiteral("Bakery"), par),
             0);

    DialogChoice choice;
    choice.name = QStringLiteral("Bakery Two");
    {
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("Plan Import Status"),
                       QStringLiteral("Successfully imported plan 'Bakery Two'.  Open it now?"), rt::vbNo);
        runImport(par, choice);
        QVERIFY_PROMPTS(prompts);
    }
    // No plan open: a new plan is the only way, named as the package proposes.
    QVERIFY(!choice.seenOverwriteEnabled);
    QCOMPARE(choice.seenOption, 1);
    QVERIFY(choice.seenNameEnabled);
    // The name box starts with the plan name the package carries.
    QCOMPARE(choice.seenName, QStringLiteral("Bakery"));
    QCOMPARE(m_request.title, QStringLiteral("Import Plan"));
    QCOMPARE(m_request.kind, rt::FileDialogRequest::Open);
    // The dialog shows plan archives only, defaults to the par suffix and starts in the main
    // folder.
    QCOMPARE(m_request.filter, QStringLiteral("Plan Archive (*.par)|*.PAR"));
    QCOMPARE(m_request.defaultSuffix, QStringLiteral("par"));
    QCOMPARE(QDir::cleanPath(m_request.directory), QDir::cleanPath(core::dirs.mainDir));
    // Importing does not write the exportdir setting.
    QVERIFY(
        rt::getSetting(QStringLiteral("quorvin"), QStringLiteral("settings"), QStringLiteral("exportdir")).isEmpty());

    const QString dir = userDir() + QStringLiteral("Bakery Two/");
    // Exactly the package's files, with no archive folder and nothing else.
    QCOMPARE(tree(dir), (QStringList{"COVER.RTF", "NOTES.TXT", "SALES.VTS"}));
    for (const char *f : {"COVER.RTF", "NOTES.TXT", "SALES.VTS"})
        QCOMPARE(slurp(dir + QLatin1String(f)), slurp(source + QLatin1String(f)));
    // A backup folder is made for the new plan.
    QVERIFY(QFileInfo(core::dirs.backupRoot + QStringLiteral("USER/Bakery Two")).isDir());
    // A plan folder like any other, not the private one it was filled in.
    QCOMPARE(QFileInfo(dir).permissions(), QFileInfo(userDir()).permissions());
    // The scratch folder the package was unpacked into is gone after the import.
    QVERIFY(!QFileInfo::exists(core::dirs.tempDir + QStringLiteral("importplan")));
    // The No answer leaves no plan open.
    QVERIFY(core::session.currentPlan.isEmpty());

    const auto plan = rows(QStringLiteral("select username_tx, plan_tx, create_dt, desc_tx, linked, newbiz from plan "
                                          "where plan_tx = 'Bakery Two'"));
    QCOMPARE(plan.size(), 1);
    // The row takes the importing user and the chosen name, with the package's create time,
    // description and flags.
    QCOMPARE(plan[0], (QVariantList{"USER", "Bakery Two", "2025-05-06T07:08:09", "The \"best\" bakery", 1, 0}));
    const auto checklist = rows(QStringLiteral("select username_tx, plan_tx, filename_tx, start_dt, comp_dt "
                                               "from checklist where plan_tx = 'Bakery Two' order by filename_tx"));
    QCOMPARE(checklist.size(), 2);
    QCOMPARE(checklist[0],
             (QVariantList{"USER", "Bakery Two", "COVER.RTF", "2025-05-07T00:00:00", "2025-06-01T12:30:00"}));
    QCOMPARE(checklist[1].mid(0, 4), (QVariantList{"USER", "Bakery Two", "SALES.VTS", "2025-05-08T10:00:00"}));
    // A completion time that was null in the source stays null.
    QVERIFY(checklist[1][4].isNull());
    // The exporting user's rows are untouched and no second row came in under the package's name.
    QCOMPARE(rows(QStringLiteral("select count(*) from plan where username_tx = 'USER'"))[0][0].toInt(), 1);

    // Open it now: Yes opens the imported plan.
    DialogChoice again;
    // The same package again under another name, answered Yes this time.
    again.name = QStringLiteral("Bakery Three");
    {
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("Plan Import Status"),
                       QStringLiteral("Successfully imported plan 'Bakery Three'.  Open it now?"), rt::vbYes);
        runImport(par, again);
        QVERIFY_PROMPTS(prompts);
    }
    QCOMPARE(core::session.currentPlan, QStringLiteral("Bakery Three"));
    // Yes opens the new plan from its folder under the user's plans.
    QCOMPARE(QDir::cleanPath(core::session.planDir), QDir::cleanPath(userDir() + QStringLiteral("Bakery Three")));
}

void TstImportPlan::nameInUseAsksAgain()
{
    // Exported from the user's own Bakery, so the name the package proposes is taken; with no plan
    // open the import goes straight to a new plan under that name.
    const QString par = exportPlan(QStringLiteral("USER"), QStringLiteral("Bakery"), {QStringLiteral("COVER.RTF")},
                                   QStringLiteral("b.par"));
    const auto before = rows(QStringLiteral("select * from plan order by plan_tx"));
    DialogChoice choice; // the package's own name, in use
    {
        // The name prompt repeats until a usable name or a cancel: a case variant of a used name
        // is asked again without a message, the master name and a dot are refused with one, and
        // the empty answer ends the import.
        ScriptedPrompter prompts;
        prompts
            .expectInput(QStringLiteral("Select Plan Name"), QStringLiteral("BAKERY")) // in use, in any case
            .expectInput(QStringLiteral("Select Plan Name"), QStringLiteral("master")) // the master plan's
            .expectContaining(rt::appTitle(), QStringLiteral("That name is reserved"))
            .expectInput(QStringLiteral("Select Plan Name"), QStringLiteral("a.b")) // refused character
            .expectContaining(rt::appTitle(), QStringLiteral("illegal character"))
            .expectInput(QStringLiteral("Select Plan Name"), std::nullopt);
        runImport(par, choice);
        QVERIFY_PROMPTS(prompts);
    }
    // The cancelled import leaves the plan table as it was.
    QCOMPARE(rows(QStringLiteral("select * from plan order by plan_tx")), before);
    // Only the exported plan, with its archive folder.
    QCOMPARE(plansTree(), (QStringList{"Bakery", "Bakery/COVER.RTF", "Bakery/archive"}));
    {
        ScriptedPrompter prompts;
        // A free name goes through on the first try.
        prompts.expectInput(QStringLiteral("Select Plan Name"), QStringLiteral("Bakery 2"))
            .expect(QStringLiteral("Plan Import Status"),
                    QStringLiteral("Successfully imported plan 'Bakery 2'.  Open it now?"), rt::vbNo);
        runImport(par, choice);
        QVERIFY_PROMPTS(prompts);
    }
    QVERIFY(QFile::exists(userDir() + QStringLiteral("Bakery 2/COVER.RTF")));
}

void TstImportPlan::overwriteReplacesCurrentPlan()
{
    const QString shop = m_fx->makePlan(QStringLiteral("OTHER"), QStringLiteral("Shop"),
                                        {QStringLiteral("A.RTF"), QStringLiteral("B.VTS")});
    // A create time the overwrite must carry into the replaced plan.
    core::database().exec(QStringLiteral("update plan set create_dt = '2024-01-02T03:04:05' where plan_tx = 'Shop'"));
    const QString par = m_out + QStringLiteral("shop.par");
    QCOMPARE(plans::writePlanProject(core::database(), shop, QStringLiteral("OTHER"), QStringLiteral("Shop"), par), 0);
    const QString dir = m_fx->makePlan(QStringLiteral("USER"), QStringLiteral("Bakery"),
                                       {QStringLiteral("OLD.RTF"), QStringLiteral("A.RTF")});
    // An archived version and a backup file, both of which the overwrite must clear.
    spit(dir + QStringLiteral("archive/x"), "old version");
    spit(core::dirs.backupRoot + QStringLiteral("USER/Bakery/OLD.RTF"), "backup");
    core::openPlan(dir);
    QCOMPARE(core::session.currentPlan, QStringLiteral("Bakery"));

    DialogChoice choice;
    {
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("Plan Import Status"),
                       QStringLiteral("Successfully imported plan 'Bakery'.  Open it now?"), rt::vbYes);
        runImport(par, choice);
        QVERIFY_PROMPTS(prompts);
    }
    // With a plan open, overwrite is enabled and chosen first; the name box is disabled but holds
    // the package's plan name.
    QVERIFY(choice.seenOverwriteEnabled);
    QCOMPARE(choice.seenOption, 0);
    QVERIFY(!choice.seenNameEnabled);
    QCOMPARE(choice.seenName, QStringLiteral("Shop"));
    // Only the package's files; no archive, no old backups, nothing left beside the plan.
    QCOMPARE(plansTree(), (QStringList{"Bakery", "Bakery/A.RTF", "Bakery/B.VTS"}));
    QCOMPARE(slurp(dir + QStringLiteral("A.RTF")), QByteArray("content of A.RTF"));
    QCOMPARE(tree(core::dirs.backupRoot + QStringLiteral("USER/Bakery")), QStringList());
    // The plan keeps its own name but takes the package's create time.
    QCOMPARE(rows(QStringLiteral("select plan_tx, create_dt from plan where username_tx = 'USER'")),
             (QVector<QVariantList>{{"Bakery", "2024-01-02T03:04:05"}}));
    // The checklist is rebuilt from the package's files, so OLD.RTF's row is gone.
    QCOMPARE(rows(QStringLiteral("select filename_tx from checklist where username_tx = 'USER' order by 1")),
             (QVector<QVariantList>{{"A.RTF"}, {"B.VTS"}}));
    // Yes reopens the replaced plan.
    QCOMPARE(core::session.currentPlan, QStringLiteral("Bakery"));
}

// Another copy of the program has one of the plan's files open: the plan is not replaced under
// it, and the user is told who has it.
void TstImportPlan::overwriteRefusedWhileAnotherCopyHasThePlan()
{
    const QString shop = m_fx->makePlan(QStringLiteral("OTHER"), QStringLiteral("Shop"), {QStringLiteral("A.RTF")});
    const QString par = m_out + QStringLiteral("shop.par");
    QCOMPARE(plans::writePlanProject(core::database(), shop, QStringLiteral("OTHER"), QStringLiteral("Shop"), par), 0);
    const QString dir = m_fx->makePlan(QStringLiteral("USER"), QStringLiteral("Bakery"), {QStringLiteral("A.RTF")});
    spit(dir + QStringLiteral("A.RTF"), "the other copy's work");
    core::openPlan(dir);
    // Another process takes the plan's A.RTF, as a second copy of the program editing it would.
    OtherProcess other({dir + QStringLiteral("A.RTF")});
    QVERIFY(other.tookAll());

    DialogChoice choice;
    {
        ScriptedPrompter prompts;
        // The message names the file and who holds it; its ending, checked below, says the plan
        // was kept.
        prompts.expectContaining(
            QStringLiteral("Import Plan"),
            QStringLiteral("Plan Bakery could not be imported.\r\nA.RTF is being edited by Ann ("));
        runImport(par, choice);
        QVERIFY_PROMPTS(prompts);
        QVERIFY(prompts.seen.constLast().text.endsWith(QStringLiteral(".\r\nThe plan is unchanged.")));
    }
    QCOMPARE(slurp(dir + QStringLiteral("A.RTF")), QByteArray("the other copy's work"));
    QCOMPARE(core::session.currentPlan, QStringLiteral("Bakery"));

    // Nor is the package put in place under it.
    QString error;
    // The package is opened directly so installPlanPackage can be called without the dialogs.
    const auto package = plans::openPlanPackage(par, core::dirs.tempDir + QStringLiteral("importplan"), &error);
    QVERIFY2(package, qPrintable(error));
    plans::ImportTarget target;
    target.user = QStringLiteral("USER");
    target.name = QStringLiteral("Bakery");
    target.userPlanDir = userDir();
    target.userBackupDir = core::dirs.backupRoot + QStringLiteral("USER/");
    target.overwrite = true;
    // The direct install is refused for the same reason and leaves the file as the other copy
    // wrote it.
    QVERIFY(!plans::installPlanPackage(core::database(), *package, target, &error));
    QVERIFY2(error.startsWith(QStringLiteral("A.RTF is being edited by Ann (")), qPrintable(error));
    QCOMPARE(slurp(dir + QStringLiteral("A.RTF")), QByteArray("the other copy's work"));

    // Once the other copy has closed it, the plan can be replaced.
    other.close();
    // Once the other process lets go, the same opened package installs.
    QVERIFY2(plans::installPlanPackage(core::database(), *package, target, &error), qPrintable(error));
    QCOMPARE(slurp(dir + QStringLiteral("A.RTF")), QByteArray("content of A.RTF"));
}

void TstImportPlan::overwriteWaitsForOpenWindows()
{
    const QString par = exportPlan(QStringLiteral("OTHER"), QStringLiteral("Shop"), {QStringLiteral("A.RTF")},
                                   QStringLiteral("shop.par"));
    const QString dir = m_fx->makePlan(QStringLiteral("USER"), QStringLiteral("Bakery"), {QStringLiteral("COVER.RTF")});
    core::openPlan(dir);
    // Opens COVER.RTF for editing in a document window and keeps its slot.
    const int slot = core::newDocument(dir + QStringLiteral("COVER.RTF"), core::ReadOnly::No, false);
    // The edit leaves the window with unsaved changes, so the import must ask about saving before
    // replacing the plan.
    static_cast<core::StandInWindow *>(core::docWindows[slot].data())->editor()->setPlainText(QStringLiteral("edited"));
    const QStringList before = plansTree();
    DialogChoice choice;
    {
        // Cancel at the save question: nothing is replaced and the window stays.
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("Save Changes"),
                       QStringLiteral("Save changes to ") + dir + QStringLiteral("COVER.RTF?"), rt::vbCancel);
        runImport(par, choice);
        QVERIFY_PROMPTS(prompts);
    }
    QCOMPARE(plansTree(), before);
    QCOMPARE(core::session.currentPlan, QStringLiteral("Bakery"));
    // The window is still loaded after the Cancel.
    QVERIFY(core::docWindows[slot] && core::docWindows[slot]->isLoaded());
    {
        // Yes saves first; then the plan is replaced.
        ScriptedPrompter prompts;
        prompts
            .expect(QStringLiteral("Save Changes"),
                    QStringLiteral("Save changes to ") + dir + QStringLiteral("COVER.RTF?"), rt::vbYes)
            .expect(QStringLiteral("Plan Import Status"),
                    QStringLiteral("Successfully imported plan 'Bakery'.  Open it now?"), rt::vbNo);
        runImport(par, choice);
        QVERIFY_PROMPTS(prompts);
    }
    QCOMPARE(plansTree(), (QStringList{"Bakery", "Bakery/A.RTF"}));
    // Replacing the open plan closes it, and the No answer opens nothing.
    QVERIFY(core::session.currentPlan.isEmpty());
}

void TstImportPlan::masterPlanIsNeverOverwritten()
{
    const QString par = exportPlan(QStringLiteral("OTHER"), QStringLiteral("Shop"), {QStringLiteral("A.RTF")},
                                   QStringLiteral("shop.par"));
    // Makes a master plan folder with one file and sets it as the current plan.
    core::dirs.masterPlanDir = core::dirs.planRoot + QStringLiteral("USER/MASTER/");
    QDir().mkpath(core::dirs.masterPlanDir);
    spit(core::dirs.masterPlanDir + QStringLiteral("COVER.RTF"), "master cover");
    core::session.currentPlan = QStringLiteral("MASTER");
    core::session.planDir = core::dirs.masterPlanDir;
    DialogChoice choice;
    choice.cancel = true;
    runImport(par, choice);
    // Overwrite is disabled while the master plan is open, and a new plan is chosen instead.
    QVERIFY(!choice.seenOverwriteEnabled);
    QCOMPARE(choice.seenOption, 1);
    // Nor by asking for it directly.
    QString error;
    // Fields in order: user, name, the user's plan folder, the user's backup folder and overwrite.
    plans::ImportTarget target{QStringLiteral("USER"), QStringLiteral("MASTER"), userDir(),
                               core::dirs.backupRoot + QStringLiteral("USER/"), true};
    const auto package = plans::openPlanPackage(par, core::dirs.tempDir + QStringLiteral("importplan"), &error);
    QVERIFY(package);
    QVERIFY(!plans::installPlanPackage(core::database(), *package, target, &error));
    QCOMPARE(slurp(core::dirs.masterPlanDir + QStringLiteral("COVER.RTF")), QByteArray("master cover"));
    // The refused install adds nothing to the master folder either.
    QCOMPARE(tree(core::dirs.masterPlanDir), QStringList{"COVER.RTF"});
}

void TstImportPlan::badNamesAreRefused()
{
    frmImportPlan d;
    d.optImport[1]->setChecked(true);
    d.optImport_Click(1);
    // A slash, a dot, a reserved device name, the master name in another case, a leading space and
    // a tab.
    for (const QString &name : {QStringLiteral("a/b"), QStringLiteral("x.y"), QStringLiteral("CON"),
                                QStringLiteral("Master"), QStringLiteral(" lead"), QStringLiteral("tab\tname")}) {
        // Set before each OK so a refusal shows as cancelled staying true; OK clears it only when
        // it takes the name.
        d.cancelled = true;
        d.txtPlanName->setText(name);
        ScriptedPrompter prompts;
        // The empty text matches any message, so this checks only that one message was shown.
        prompts.expectContaining(rt::appTitle(), QString());
        d.cmdOK_Click();
        QVERIFY2(prompts.done(), qPrintable(name));
        QVERIFY2(d.cancelled, qPrintable(name)); // the dialog waits for another name
    }
    d.txtPlanName->setText(QStringLiteral("Good Name"));
    d.cmdOK_Click();
    QVERIFY(!d.cancelled);
}

void TstImportPlan::hostilePackagesAreRefused_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("reason");
    // A plan.db holding one row of table, column and value that names the plan Evil; rows that
    // start with it differ only in the fault under test.
    const QString planDb = QStringLiteral("DB = b'\"plan\",\"plan_tx\",\"Evil\"\\r\\n'; z.writestr('plan.db', DB); ");
    QTest::newRow("parent path") << planDb + QStringLiteral("z.writestr('../evil.txt', 'x')")
                                 << "the entry \"../evil.txt\" is not a plain file name";
    QTest::newRow("absolute path") << planDb + QStringLiteral("z.writestr('/tmp/quorvin-evil.txt', 'x')")
                                   << "is not a plain file name";
    QTest::newRow("backslash") << planDb + QStringLiteral("z.writestr('..\\\\evil.txt', 'x')")
                               << "is not a plain file name";
    // create_system 3 marks Unix attributes, and the high 16 bits of external_attr hold the mode
    // 0o120777, a symbolic link to the stored target.
    QTest::newRow("symlink") << planDb +
                                    QStringLiteral("i = zipfile.ZipInfo('link.txt'); i.create_system = 3; "
                                                   "i.external_attr = (0o120777 << 16); z.writestr(i, '/etc/passwd')")
                             << "the entry \"link.txt\" is not a plain file (a folder or a link)";
    QTest::newRow("duplicate names") << planDb + QStringLiteral("z.writestr('A.RTF', 'a'); z.writestr('a.rtf', 'b')")
                                     << "it holds two entries named \"a.rtf\"";
    // Two spellings of one name (a composed and a decomposed e-acute) are one name.
    QTest::newRow("two spellings of one name")
        << planDb + QStringLiteral("z.writestr('Caf\\u00e9.rtf', 'a'); z.writestr('Cafe\\u0301.rtf', 'b')")
        << "it holds two entries named \"Caf\u00e9.rtf\"";
    QTest::newRow("control character") << planDb + QStringLiteral("z.writestr('A\\x01B.RTF', 'a')")
                                       << "the name \"A\\x01B.RTF\" holds a control character";
    // Three hundred letters, past the 255-byte limit.
    QTest::newRow("name too long") << planDb + QStringLiteral("z.writestr('A' * 300, 'a')")
                                   << "is longer than the 255 bytes a file name may have";
    // The names are patched after writing: Python writes only valid names.
    const QString patch =
        QStringLiteral("z.close(); p = sys.argv[1]; d = open(p, 'rb').read().replace(%1, %2); "
                       "open(p, 'wb').write(d); z = zipfile.ZipFile(__import__('io').BytesIO(), 'w')");
    // A lone 0xE9 byte in place of x, which is not a valid UTF-8 sequence; the message shows it as
    // é.
    QTest::newRow("name not UTF-8") << planDb + QStringLiteral("z.writestr('AxB.RTF', 'a'); ") +
                                           patch.arg(QStringLiteral("b'AxB.RTF'"), QStringLiteral("b'A\\xe9B.RTF'"))
                                    << "the name \"A\u00e9B.RTF\" is not valid UTF-8 text";
    // writestr stores without compression by default, so the text appears as is and is swapped for
    // text of the same length; the stored check sum then no longer matches.
    QTest::newRow("bad check sum") << planDb + QStringLiteral("z.writestr('A.RTF', 'hello world'); ") +
                                          patch.arg(QStringLiteral("b'hello world'"), QStringLiteral("b'HELLO WORLD'"))
                                   << "the entry \"A.RTF\" is damaged (its check sum does not match)";
    // 64 MiB of zeros deflated to a small entry.
    QTest::newRow("bomb") << planDb + QStringLiteral("z.writestr('big.txt', b'\\0' * (64 << 20), zipfile.ZIP_DEFLATED)")
                          << "too large";
    // Replaces the archive with plain text.
    QTest::newRow("not a zip") << QStringLiteral("z.close(); open(sys.argv[1], 'wb').write(b'just text'); "
                                                 "z = zipfile.ZipFile(__import__('io').BytesIO(), 'w')")
                               << "it is not a zip file";
    // This row and the ones after it do without the plan.db prefix.
    QTest::newRow("no plan.db") << QStringLiteral("z.writestr('A.RTF', 'a')") << "holds no plan.db";
    QTest::newRow("damaged plan.db") << QStringLiteral("z.writestr('plan.db', '\"plan\",\"plan_tx\"')")
                                     << "plan.db is damaged";
    QTest::newRow("no plan name") << QStringLiteral("z.writestr('plan.db', '\"plan\",\"desc_tx\",\"x\"')")
                                  << "names no plan";
    // A checklist row whose file name climbs out of the plan folder.
    QTest::newRow("checklist file outside")
        << QStringLiteral("z.writestr('plan.db', '\"plan\",\"plan_tx\",\"E\"\\r\\n\"checklist\",\"plan_tx\",\"E\"\\r\\n"
                          "\"checklist\",\"filename_tx\",\"../../x\"\\r\\n\"checklist\",\"start_dt\",#NULL#\\r\\n"
                          "\"checklist\",\"comp_dt\",#NULL#\\r\\n')")
        << "names no plain file";
}

void TstImportPlan::hostilePackagesAreRefused()
{
    QFETCH(QString, script);
    QFETCH(QString, reason);
    // A plan is open so the test can check the refusal leaves the session as it was.
    const QString dir = m_fx->makePlan(QStringLiteral("USER"), QStringLiteral("Bakery"), {QStringLiteral("COVER.RTF")});
    core::openPlan(dir);
    const QString par = m_out + QStringLiteral("hostile.par");
    // Wraps the row's statements; warnings are silenced because zipfile warns when a name is
    // written twice.
    const QString py = QStringLiteral("import sys, zipfile, warnings\nwarnings.simplefilter('ignore')\n"
                                      "z = zipfile.ZipFile(sys.argv[1], 'w')\n%1\nz.close()\n")
                           .arg(script);
    // Needs python3 at that path; the package is written to par.
    QCOMPARE(QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), py, par}), 0);
    // Snapshots of the data folder and both tables, compared after the refusal.
    const QStringList before = tree(m_fx->dataDir());
    const auto planRows = rows(QStringLiteral("select * from plan"));
    const auto checklistRows = rows(QStringLiteral("select * from checklist"));

    DialogChoice choice;
    // A new plan named Evil, used only if the options dialog were ever reached.
    choice.option = 1;
    choice.name = QStringLiteral("Evil");
    ScriptedPrompter prompts;
    prompts.expectContaining(QStringLiteral("Import Plan"), QStringLiteral("cannot be imported: "));
    runImport(par, choice);
    QVERIFY_PROMPTS(prompts);
    QVERIFY2(prompts.seen.value(0).text.contains(reason), qPrintable(prompts.seen.value(0).text));
    QCOMPARE(choice.seenOption, -1); // refused before the options dialog
    // Nothing anywhere but what was there: the scratch folder is gone again.
    QCOMPARE(tree(m_fx->dataDir()), before);
    // The absolute-path entry was not written outside the data folder either.
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/quorvin-evil.txt")));
    QCOMPARE(rows(QStringLiteral("select * from plan")), planRows);
    QCOMPARE(rows(QStringLiteral("select * from checklist")), checklistRows);
    QCOMPARE(core::session.currentPlan, QStringLiteral("Bakery"));
}

void TstImportPlan::cutPackagesAreCalledDamaged_data()
{
    // How many bytes of a sound package are kept: from the start, or (below zero) all but so many.
    QTest::addColumn<int>("keep");
    QTest::addColumn<QString>("reason");
    const QString cut = QStringLiteral("the file is damaged or cut short");
    // Zero bytes gets its own reason; every other cut is called damaged.
    QTest::newRow("nothing") << 0 << QStringLiteral("the file is empty");
    QTest::newRow("one byte") << 1 << cut;
    QTest::newRow("part of the first signature") << 3 << cut;
    QTest::newRow("inside the first entry's header") << 20 << cut;
    QTest::newRow("inside the data") << 200 << cut;
    // An end record without a comment is 22 bytes, so dropping the last 22 removes it.
    QTest::newRow("before the directory's end record") << -22 << cut;
    QTest::newRow("all but the last byte") << -1 << cut;
}

void TstImportPlan::cutPackagesAreCalledDamaged()
{
    QFETCH(int, keep);
    QFETCH(QString, reason);
    const QString whole = exportPlan(QStringLiteral("OTHER"), QStringLiteral("Shop"), {QStringLiteral("A.RTF")},
                                     QStringLiteral("shop.par"));
    const QByteArray bytes = slurp(whole);
    // Over 300 bytes, so every positive cut below falls inside the package.
    QVERIFY(bytes.size() > 300);
    const QString scratch = core::dirs.tempDir + QStringLiteral("importplan");
    QString error;
    // The whole package opens, so each refusal comes from the cut alone.
    QVERIFY2(plans::openPlanPackage(whole, scratch, &error), qPrintable(error));

    const QString par = m_out + QStringLiteral("cut.par");
    // A negative keep counts from the end: -1 keeps all but the last byte.
    spit(par, bytes.left(keep >= 0 ? keep : bytes.size() + keep));
    int code = 0;
    QVERIFY(!plans::openPlanPackage(par, scratch, &error, &code));
    QVERIFY2(error.endsWith(QStringLiteral(" cannot be imported: ") + reason + QLatin1Char('.')), qPrintable(error));
    // The failed open leaves no scratch folder.
    QVERIFY(!QFileInfo::exists(scratch));
}

void TstImportPlan::failedCopyKeepsThePlan()
{
    const QString par = exportPlan(QStringLiteral("OTHER"), QStringLiteral("Shop"), {QStringLiteral("A.RTF")},
                                   QStringLiteral("shop.par"));
    const QString dir = m_fx->makePlan(QStringLiteral("USER"), QStringLiteral("Bakery"), {QStringLiteral("COVER.RTF")});
    QString error;
    auto package = plans::openPlanPackage(par, core::dirs.tempDir + QStringLiteral("importplan"), &error);
    QVERIFY2(package, qPrintable(error));
    package->files << QStringLiteral("MISSING.RTF"); // a file that cannot be copied
    const QStringList before = plansTree();
    const auto planRows = rows(QStringLiteral("select * from plan"));
    const auto checklistRows = rows(QStringLiteral("select * from checklist"));
    // Both the overwrite of Bakery and a new plan named New must fail without a trace.
    for (const bool overwrite : {true, false}) {
        plans::ImportTarget target{QStringLiteral("USER"), overwrite ? QStringLiteral("Bakery") : QStringLiteral("New"),
                                   userDir(), core::dirs.backupRoot + QStringLiteral("USER/"), overwrite};
        QVERIFY(!plans::installPlanPackage(core::database(), *package, target, &error));
        QVERIFY2(error.contains(QStringLiteral("MISSING.RTF")), qPrintable(error));
        QCOMPARE(plansTree(), before);
        QCOMPARE(rows(QStringLiteral("select * from plan")), planRows);
        QCOMPARE(rows(QStringLiteral("select * from checklist")), checklistRows);
    }
    // The plan's own file keeps the fixture's bytes.
    QCOMPARE(slurp(dir + QStringLiteral("COVER.RTF")), QByteArray("content of COVER.RTF"));
}

// Columns by any letter case; columns the table does not have, and the owner, are not taken.
void TstImportPlan::packageColumnsAreMatched()
{
    const QString par = m_out + QStringLiteral("odd.par");
    // The plan.db sets the owner to another user, a description column in mixed case, a column the
    // table lacks and the linked flag as #TRUE#.
    const QString py = QStringLiteral(
        "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w')\n"
        "z.writestr('plan.db', b'\"plan\",\"USERNAME_TX\",\"intruder\"\\r\\n\"plan\",\"plan_tx\",\"Odd\"\\r\\n"
        "\"plan\",\"Desc_TX\",\"mixed case\"\\r\\n\"plan\",\"colour\",\"red\"\\r\\n"
        "\"plan\",\"linked\",#TRUE#\\r\\n')\nz.writestr('A.RTF', 'a')\nz.close()\n");
    QCOMPARE(QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), py, par}), 0);
    DialogChoice choice;
    ScriptedPrompter prompts;
    prompts.expect(QStringLiteral("Plan Import Status"),
                   QStringLiteral("Successfully imported plan 'Odd'.  Open it now?"), rt::vbNo);
    runImport(par, choice);
    QVERIFY_PROMPTS(prompts);
    // The owner stays the importing user, the mixed-case column is matched, the unknown one is
    // dropped and #TRUE# is stored as 1.
    QCOMPARE(rows(QStringLiteral("select username_tx, plan_tx, desc_tx, linked from plan")),
             (QVector<QVariantList>{{"USER", "Odd", "mixed case", 1}}));
}

// A link put where the scratch folder went is never written through.
void TstImportPlan::scratchLinkIsNotFollowed()
{
    const QString par = exportPlan(QStringLiteral("OTHER"), QStringLiteral("Shop"), {QStringLiteral("A.RTF")},
                                   QStringLiteral("shop.par"));
    const QString elsewhere = m_fx->dataDir() + QStringLiteral("/elsewhere/");
    QDir().mkpath(elsewhere);
    spit(elsewhere + QStringLiteral("keep.txt"), "keep");
    // A link at the scratch folder's path points to another folder holding one file.
    QVERIFY(QFile::link(elsewhere, core::dirs.tempDir + QStringLiteral("importplan")));
    DialogChoice choice;
    choice.cancel = true;
    runImport(par, choice);
    // The cancelled import wrote nothing through the link.
    QCOMPARE(tree(elsewhere), QStringList{"keep.txt"});
}

// An overwriting import killed at any point leaves the old plan or the new one, whole, and its rows;
// what it staged or moved aside is tidied at the next start.
void TstImportPlan::killedImportLeavesOneWholePlan()
{
    // Two versions of one plan, with files large enough for the copy to take a while.
    const QStringList files{QStringLiteral("A.RTF"), QStringLiteral("B.RTF"), QStringLiteral("C.VTS")};
    // One package per version, and the bytes each of its files should hold.
    QString pars[2];
    QMap<QString, QByteArray> contents[2];
    for (int v = 0; v < 2; ++v) {
        const QString plan = QStringLiteral("V%1").arg(v);
        const QString dir = m_fx->makePlan(QStringLiteral("OTHER"), plan, files);
        for (const QString &f : files) {
            // Bytes that do not compress, as a packed file's would not.
            QByteArray bytes(1 << 20, Qt::Uninitialized);
            // Fills 262,144 words, the whole MiB; the generator is seeded per version, so a
            // version's files share these bytes and are told apart by the name appended next.
            QRandomGenerator(v + 1).fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
            contents[v][f] = bytes + f.toUtf8();
            spit(dir + f, contents[v][f]);
        }
        // The description is set to V0 or V1, so the plan row shows which version it came from.
        core::database().exec(QStringLiteral("update plan set desc_tx = ? where plan_tx = ?"), {plan, plan});
        pars[v] = m_out + plan + QStringLiteral(".par");
        QCOMPARE(plans::writePlanProject(core::database(), dir, QStringLiteral("OTHER"), plan, pars[v]), 0);
    }
    std::optional<plans::PlanPackage> packages[2];
    for (int v = 0; v < 2; ++v) {
        QString error;
        // Separate scratch folders keep both packages unpacked at once.
        packages[v] = plans::openPlanPackage(pars[v], core::dirs.tempDir + QStringLiteral("import%1").arg(v), &error);
        QVERIFY2(packages[v], qPrintable(error));
    }
    // Version 0 goes in first as a new plan; later installs overwrite it.
    plans::ImportTarget target{QStringLiteral("USER"), QStringLiteral("Bakery"), userDir(),
                               core::dirs.backupRoot + QStringLiteral("USER/"), false};
    QString error;
    QVERIFY2(plans::installPlanPackage(core::database(), *packages[0], target, &error), qPrintable(error));
    target.overwrite = true;
    const QString dbPath = core::dirs.dbPath;
    // Each job opens its own connection to the database file rather than using core::database().
    auto importIn = [&](int v) {
        return [&, v] {
            db::Database d;
            d.open(dbPath);
            return plans::installPlanPackage(d, *packages[v], target, nullptr);
        };
    };

    // Which version the plan folder holds, whole; -1 when it is neither.
    auto folderVersion = [&]() {
        // The folder must hold exactly the three files, all matching one version; any mix gives
        // -1.
        QStringList names = QDir(target.planDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.sort();
        if (names != files)
            return -1;
        for (int v = 0; v < 2; ++v) {
            bool same = true;
            for (const QString &f : files)
                same = same && slurp(target.planDir() + f) == contents[v][f];
            if (same)
                return v;
        }
        return -1;
    };

    // The hidden folders in the user's plan folder.
    auto leftovers = [&] {
        // Dot-named entries in the user's plan folder, where staged and moved-aside folders would
        // stay.
        return QDir(userDir()).entryList({QStringLiteral(".*")},
                                         QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };

    int current = 0;
    qint64 took = 0;
    // One run without a kill moves the plan to version 1 and measures in took how long an import
    // takes.
    QVERIFY(killed::runChild(importIn(1), -1, &took));
    QCOMPARE(folderVersion(), 1);
    current = 1;
    QRandomGenerator random(20260315);
    for (int trial = 0; trial < 24; ++trial) {
        const int next = 1 - current;
        // The kill time is drawn below 1.1 times the measured run, so some runs finish first: a
        // took of 500,000 us gives kills up to 550,000 us.
        const qint64 after = qint64(random.bounded(double(took) * 1.1));
        killed::runChild(importIn(next), after);
        // Tidied as at the next start, before the folder is checked.
        core::removeImportLeftovers(core::dirs.planRoot, true); // as the next start does
        const QString where = QStringLiteral("trial %1, killed after %2 us").arg(trial).arg(after);
        QVERIFY2(leftovers().isEmpty(), qPrintable(where + QStringLiteral(": left ") + leftovers().join(u' ')));
        const int now = folderVersion();
        // The folder is the old version or the new one, never a mix.
        QVERIFY2(now == current || now == next, qPrintable(where));
        // One plan row, and a checklist row for each of its files.
        const auto planRows =
            rows(QStringLiteral("select desc_tx from plan where username_tx = 'USER' and plan_tx = ?"), {target.name});
        QVERIFY2(planRows.size() == 1, qPrintable(where));
        QVERIFY2(planRows[0][0] == QStringLiteral("V0") || planRows[0][0] == QStringLiteral("V1"), qPrintable(where));
        QStringList listed;
        for (const QVariantList &r :
             rows(QStringLiteral("select filename_tx from checklist where username_tx = 'USER' and plan_tx = ?"),
                  {target.name}))
            listed << r.value(0).toString();
        listed.sort();
        QVERIFY2(listed == files, qPrintable(where + QStringLiteral(": ") + listed.join(u' ')));
        // The next trial switches from whichever version is now in place.
        current = now;
    }
    // A plan moved aside by an import killed before the new one was in place goes back.
    QVERIFY(QDir().rename(target.planDir(), userDir() + QStringLiteral(".replaced-Bakery-AbC123")));
    QVERIFY(QDir().mkpath(userDir() + QStringLiteral(".import-XyZ789")));
    core::removeImportLeftovers(core::dirs.planRoot, true);
    QCOMPARE(folderVersion(), current);
    QCOMPARE(leftovers(), QStringList());
    // And a plain import tidies the same way.
    QVERIFY(QDir().mkpath(userDir() + QStringLiteral(".import-XyZ789")));
    // A plain install of the other version also removes the stale staging folder.
    QVERIFY(plans::installPlanPackage(core::database(), *packages[1 - current], target, &error));
    QVERIFY(!QFileInfo::exists(userDir() + QStringLiteral(".import-XyZ789")));
}

QTEST_MAIN(TstImportPlan)
#include "tst_importplan.moc"
