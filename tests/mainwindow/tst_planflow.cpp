// The plan commands from the main window through the real plan dialogs, on real folders.
#include "app/wiring.h"
#include "common/core_fixture.h"
#include "common/scripted_prompter.h"
#include "common/seam_guards.h"
#include "core/globals.h"
#include "core/mainshell.h"
#include "core/planfiles.h"
#include "core/planstate.h"
#include "core/slots.h"
#include "main_fixture.h"
#include "mainwindow/frmmain.h"
#include "plans/frmimport.h"
#include "plans/frmplanfilelist.h"
#include "plans/frmplanlist.h"
#include "plans/frmplanname.h"
#include "platform/runtime/dialogs.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

using namespace mainwindow;

class TstPlanFlow : public QObject {
    Q_OBJECT
private slots:
    void newSaveAsOpenDelete();

private:
    static void selectLine(QListWidget *list, const QString &text)
    {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().contains(text)) {
                list->item(i)->setSelected(true);
                return;
            }
        QFAIL(qPrintable("no line with " + text));
    }
    static void pickPlan(const QString &name)
    {
        plans::frmPlanList *list = plans::frmPlanList::loaded();
        QVERIFY(list && list->isVisible());
        const int row = list->planNames.indexOf(name);
        QVERIFY2(row >= 0, qPrintable(name));
        list->List1->setCurrentItem(list->List1->topLevelItem(row));
    }
};

void TstPlanFlow::newSaveAsOpenDelete()
{
    CoreFixture fx(true);
    frmMain::splashMilliseconds = 0;
    app::installAll();
    frmMain main;
    QVERIFY(main.Form_Load());
    main.tiStart->stop();
    QFile cover(core::dirs.docDir + "COVER.RTF");
    QVERIFY(cover.open(QIODevice::WriteOnly));
    cover.write(rtfDocument("cover template"));
    cover.close();
    ScriptedPrompter prompts;

    // New Plan: the modal name dialog, answered by typing a name and accepting.
    {
        guards::ModalHook modalHook([](QDialog *d) {
            auto *dlg = qobject_cast<plans::frmPlanName *>(d);
            if (!dlg)
                return 0;
            dlg->txtName->setText("Joe's Shop");
            dlg->optPlanType[0]->setChecked(true);
            dlg->cmdAccept->click();
            return int(QDialog::Accepted);
        });
        main.runItem("mnuFileNew");
    }
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(core::session.currentPlan, QStringLiteral("Joe's Shop"));
    QVERIFY(QDir(core::dirs.planRoot + "USER/Joe's Shop").exists());
    QVERIFY(core::mnu("mnuMain")->isEnabled());

    // A section file from its template.
    main.runItem("mnuCoverBuild");
    QVERIFY_PROMPTS(prompts);
    QVERIFY(QFile::exists(core::session.planDir + "COVER.RTF"));

    // Save Plan As: the modeless name dialog; the plan is copied, the user told, the current plan
    // stays and the title bar says so.
    main.runItem("mnuFileSaveAs");
    plans::frmPlanName *name = plans::frmPlanName::loaded();
    QVERIFY(name && name->isVisible());
    name->txtName->setText("Shop Copy");
    prompts.expect("Save Plan As",
                   "A copy of the plan \"Joe's Shop\" has been saved as the new plan \"Shop Copy\", as its open "
                   "windows show it now.\r\n\r\n\"Joe's Shop\" is still the open plan: changes in its windows "
                   "are saved in it only when you save them.  To work on the copy, open \"Shop Copy\" with "
                   "File > Open Plan.");
    name->cmdAccept->click();
    QVERIFY_PROMPTS(prompts);
    QVERIFY(QFile::exists(core::dirs.planRoot + "USER/Shop Copy/COVER.RTF"));
    QCOMPARE(core::session.currentPlan, QStringLiteral("Joe's Shop"));
    QCOMPARE(core::session.planDir, core::dirs.planRoot + "USER/Joe's Shop/");
    QCOMPARE(core::mainShell().caption(), QStringLiteral("Quorvin - Joe's Shop"));

    // Import Files: a document from outside the plans becomes the Table of Contents.
    const QString outside = core::dirs.mainDir + "/../outside/notes.rtf";
    writeAll(outside, "{\\rtf1 outside notes}");
    main.runItem("mnuFileImport");
    plans::frmImport *import = plans::frmImport::loaded();
    QVERIFY(import && import->isVisible());
    import->opt[0]->click();
    selectLine(import->List1, "Table of Contents");
    rt::CommonDialogHandlers files;
    files.file = [&](const rt::FileDialogRequest &) { return std::optional<QString>(outside); };
    {
        guards::CommonDialogs dialogs(files);
        import->cmdOK->click();
    }
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(readAll(core::session.planDir + "TOC.RTF"), QByteArray("{\\rtf1 outside notes}"));

    // Restore Files from Backup: the cover, changed on disk, comes back as backed up. A file
    // open in a window is refused, so the window closes first.
    for (int s = 1; s < core::docWindows.size(); ++s)
        if (core::docWindows[s] && core::docSlots[s].isFree == core::SlotUse::InUse)
            core::docWindows[s]->unload(true);
    writeAll(core::session.planDir + "COVER.RTF", "spoiled");
    main.runItem("mnuFileRestore");
    plans::frmPlanFileList *restore = plans::frmPlanFileList::loaded();
    QVERIFY(restore && restore->isVisible());
    selectLine(restore->List1, "Cover Sheet");
    restore->cmdOK->click();
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(readAll(core::session.planDir + "COVER.RTF"), rtfDocument("cover template"));

    // Delete Plan File: the Table of Contents goes, after its confirmation.
    main.runItem("mnuFileDeletePlanFile");
    plans::frmPlanFileList *del = plans::frmPlanFileList::loaded();
    QVERIFY(del && del->isVisible());
    selectLine(del->List1, "Table of Contents");
    prompts.expectContaining("Delete Confirmation", "Table of Contents", rt::vbYes);
    del->cmdOK->click();
    QVERIFY_PROMPTS(prompts);
    QVERIFY(!QFile::exists(core::session.planDir + "TOC.RTF"));
    QVERIFY(QFile::exists(core::session.planDir + "COVER.RTF"));

    // Open Plan: the list, a click on the copy.
    main.runItem("mnuFileOpen");
    pickPlan("Shop Copy");
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(core::session.currentPlan, QStringLiteral("Shop Copy"));

    // Delete Plan: the list, a click on the first plan, the question, the report.
    main.runItem("mnuFileDelPlan");
    prompts.expect(
        "Delete Plan",
        "Deleted Business Plans cannot be recovered.\r\n\r\nAre you sure you want to delete Business Plan Joe's Shop?",
        rt::vbYes);
    prompts.expect("Quorvin", "Business Plan Joe's Shop has been deleted.");
    pickPlan("Joe's Shop");
    QVERIFY_PROMPTS(prompts);
    QVERIFY(!QDir(core::dirs.planRoot + "USER/Joe's Shop").exists());
    QCOMPARE(core::session.currentPlan, QStringLiteral("Shop Copy"));
    QCOMPARE(core::countUserPlans(), qint16(1));
}

QTEST_MAIN(TstPlanFlow)
#include "tst_planflow.moc"
