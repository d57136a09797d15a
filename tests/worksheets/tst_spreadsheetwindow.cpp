// The worksheet window on a started core with an open plan: opening from the template, the
// checklist, changes and the dirty mark, saving, Save As, closing, completion, revert, read-only
// library examples, and the menus driven as the user drives them.
#include "common/core_fixture.h"
#include "common/scripted_prompter.h"
#include "common/seam_guards.h"
#include "common/services_guard.h"
#include "core/checklist.h"
#include "core/frmdialog.h"
#include "core/globals.h"
#include "core/openers.h"
#include "core/planstate.h"
#include "core/slots.h"
#include "plans/archive.h"
#include "plans/install.h"
#include "platform/runtime/dialogs.h"
#include "platform/sheet/drawingobject.h"
#include "platform/sheet/workbook.h"
#include "platform/sheet/xlsfile.h"
#include "platform/sheetview/sheetcontrol.h"
#include "platform/sheetview/sheetgrid.h"
#include "worksheets/frmspreadsheet.h"
#include "worksheets/frmssshowopt.h"
#include "worksheets/install.h"
#include "worksheets/sheettoolbars.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

using namespace core;

namespace {

// Window caption that the program's general message boxes carry. Tests that use expect or
// expectContaining match prompts by this title together with their text.
const QString app = QStringLiteral("Quorvin");

// Builds a minimal workbook in memory and returns its bytes as XlsFile saves them. The tests place
// these bytes as the template. Row 1 col 1 holds the title, and row 2 col 2 holds 100. Later
// checks rely on that 100: B2+B3 with 42 in B3 gives 142, and an inserted row moves the 100 from
// row 2 to row 3.
QByteArray templateBook(const QString &title)
{
    sheet::Workbook b;
    b.setTextRC(1, 1, title);
    b.setNumberRC(2, 2, 100);
    return sheet::XlsFile::save(b);
}

// Members are built in declaration order, so the services guard is set up before the core fixture
// and torn down after it. The destructor body runs before either member is destroyed.
struct PlanSheetFixture {
    guards::Services services;
    CoreFixture fx;
    // planFile appends the file name directly, so this path must end with a separator.
    QString planDir;
    // Holds the result of fx.start(). Only opensPlanFileFromTemplate and headingsFollowThePalette
    // check it; the other tests go on regardless.
    bool started = false;

    PlanSheetFixture()
    {
        // Both installs run before the core starts. The plan is opened before the template is
        // written, because the template's path is taken from core::dirs.docDir at that point.
        plans::install();
        worksheets::install();
        started = fx.start();
        planDir = fx.makePlan(QStringLiteral("USER"), QStringLiteral("P1"));
        core::openPlan(planDir);
        // The template goes into the document directory, not the plan folder. Opening the plan
        // path then creates BRKEVEN.XLS in the plan from it. missingTemplateOpensNothing removes
        // this file to take the failing branch.
        writeAll(core::dirs.docDir + QStringLiteral("BRKEVEN.XLS"), templateBook(QStringLiteral("Breakeven")));
    }
    ~PlanSheetFixture()
    {
        // frmSSShowOpt keeps one instance. Closing it here stops a dialog left open by one test
        // from outliving its window. After that, closingByProgram is set before the fixture's
        // members are torn down.
        if (frmSSShowOpt *d = frmSSShowOpt::instance())
            d->close();
        core::commands.closingByProgram = true;
    }
    // Asks core to open the path, then finds the window through the slot that core::sheetIndex
    // reports for that path. When the open is refused, the result is null. It is static so
    // planNameWithQuote can use it with its own setup.
    static frmSpreadsheet *open(const QString &path, ReadOnly readOnly = ReadOnly::No)
    {
        core::openWorksheet(path, readOnly);
        return frmSpreadsheet::ofSlot(core::sheetIndex(path));
    }
    QString planFile() const { return planDir + QStringLiteral("BRKEVEN.XLS"); }
};

// Answers every file dialog with `path` (nothing: Cancel) and keeps the requests.
struct FileDialogAnswer {
    // Read each time the handler is called, so a test may reassign it between dialogs, as fileOpen
    // does. An empty optional answers Cancel.
    std::optional<QString> path;
    // Every request passed to the file handler is appended here. Tests use it to count dialogs and
    // to check the title and confirmOverwrite.
    QList<rt::FileDialogRequest> requests;
    // The handler captures this, so the object must stay where it was built. Members are set in
    // declaration order, so path is already set when the guard is created.
    guards::CommonDialogs guard{[this] {
        rt::CommonDialogHandlers h;
        h.file = [this](const rt::FileDialogRequest &r) {
            requests << r;
            return path;
        };
        return h;
    }()};
    explicit FileDialogAnswer(std::optional<QString> p) : path(std::move(p)) {}
};

// Reads one cell with Python's xlrd in a separate process, so the check does not depend on the
// program's own reader. Row and column are 1-based and converted to xlrd's 0-based indexes.
// Numbers print as floats, so 142 comes back as "142.0". If the run fails or passes the 60-second
// wait, the result is a marker string holding stderr, which makes the comparison fail and shows
// the cause.
QString xlrdCell(const QString &path, int row, int col)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, xlrd\n"
                            "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                            "print(s.cell_value(int(sys.argv[2]) - 1, int(sys.argv[3]) - 1))\n"),
             path, QString::number(row), QString::number(col)});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<xlrd failed: ") + QString::fromUtf8(p.readAllStandardError()) + QLatin1Char('>');
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Makes the next write of `path` fail: a folder stands where the file is renamed into place.
void blockWrites(const QString &path)
{
    // The file is removed first so that mkpath can put a directory in its place. A failing QVERIFY
    // here returns only from this helper.
    QFile::remove(path);
    QVERIFY(QDir().mkpath(path));
}

} // namespace

// Each slot builds its own fixture, so no window, plan or file carries over from one test to the
// next. Each _data function supplies the rows for the test of the same name.
class TstSpreadsheetWindow : public QObject {
    Q_OBJECT
private slots:
    void opensPlanFileFromTemplate();
    void missingTemplateOpensNothing();
    void everyChangeMarksDirtyAndSaveWritesExcel97();
    void failedSaveKeepsWindowOpenAndDirty();
    void closeQuestion_data();
    void closeQuestion();
    void closeAfterSaveAsksNothing_data();
    void closeAfterSaveAsksNothing();
    void libraryExampleIsNeverWritten();
    void saveAs_data();
    void saveAs();
    void untitledSaveCancelledKeepsSheet();
    void saveCopyThroughTxtSaveAs();
    void markAsComplete();
    void revert();
    void damagedFileIsRefused();
    void menusRefuseUnderProtection();
    void lockMenuCaption();
    void showOptions();
    void toolbarSavesAndPrintsThroughTheWindow();
    void toolbarProtectionQuestion();
    void sumWithEmptyNeighboursOpensTheEditor();
    void planNameWithQuote();
    void fileOpen();
    void openKey_data();
    void openKey();
    void headingsFollowThePalette();
};

void TstSpreadsheetWindow::opensPlanFileFromTemplate()
{
    PlanSheetFixture f;
    QVERIFY(f.started);
    // No expectations are set, so the open from the template is meant to show no message at all.
    ScriptedPrompter prompts;
    frmSpreadsheet *w = f.open(f.planFile());
    QVERIFY_PROMPTS(prompts);
    QVERIFY(w);
    QVERIFY(QFile::exists(f.planFile()));
    QVERIFY(w->isVisible());
    // The title joins the plan name with the sheet's display name, giving "P1 - Breakeven
    // Analysis". It does not use the "Breakeven" text stored in A1.
    QCOMPARE(w->windowTitle(), QStringLiteral("P1 - Breakeven Analysis"));
    QCOMPARE(w->sht->book()->textRC(1, 1), QStringLiteral("Breakeven"));
    QVERIFY(!w->isDirty());
    // A sheet opened from the template has protection on. That is why the other tests switch it
    // off before typing.
    QVERIFY(w->sht->book()->enableProtection());
    QCOMPARE(w->menuItem(QStringLiteral("mnuFileComplete"))->text(), QStringLiteral("&Mark as Complete"));
    QVERIFY(w->menuItem(QStringLiteral("mnuFileSave"))->isEnabled());
    // The slot records the plan path, not the template path it was copied from.
    QCOMPARE(core::sheetSlots[w->slot()].fileName, f.planFile());
    // A second open finds the same window.
    QCOMPARE(f.open(f.planFile()), w);
}

void TstSpreadsheetWindow::missingTemplateOpensNothing()
{
    PlanSheetFixture f;
    // With the template gone, the open shows a nonfatal error, returns no window and creates no
    // plan file.
    QFile::remove(core::dirs.docDir + QStringLiteral("BRKEVEN.XLS"));
    ScriptedPrompter prompts;
    prompts.expectContaining(QStringLiteral("Nonfatal Error"), QStringLiteral("could not be found"));
    frmSpreadsheet *w = f.open(f.planFile());
    QVERIFY_PROMPTS(prompts);
    QVERIFY(!w);
    QVERIFY(!QFile::exists(f.planFile()));
}

void TstSpreadsheetWindow::everyChangeMarksDirtyAndSaveWritesExcel97()
{
    PlanSheetFixture f;
    frmSpreadsheet *w = f.open(f.planFile());
    QVERIFY(w);
    sheet::Workbook *b = w->sht->book();
    // Protection stays on after the open, so it is switched off before any change is made.
    b->setEnableProtection(false);
    // A format change marks the window changed as much as an entry does.
    b->setSelection(2, 2, 2, 2);
    b->setFontBold(true);
    QVERIFY(w->isDirty());
    b->setNumberRC(3, 2, 42);
    // B4 = B2+B3 = 100 + 42 = 142. Reading "142.0" back through xlrd shows that the formula's
    // result reached the saved Excel file.
    b->setFormulaRC(4, 2, QStringLiteral("B2+B3"));
    ScriptedPrompter prompts;
    bool ok = false;
    // saveProc reports through its reference argument. ok starts false, so only a successful save
    // can make the check pass.
    w->saveProc(ok);
    QVERIFY_PROMPTS(prompts);
    QVERIFY(ok);
    QVERIFY(!w->isDirty());
    QCOMPARE(xlrdCell(f.planFile(), 4, 2), QStringLiteral("142.0"));
    QCOMPARE(xlrdCell(f.planFile(), 1, 1), QStringLiteral("Breakeven"));
    // The archive and the backup keep the file as written.
    const QStringList versions = plans::archiveVersions(f.planFile());
    // One save gives exactly one archived version, and it holds the same bytes as the plan file.
    QCOMPARE(versions.size(), 1);
    QCOMPARE(readAll(versions.first()), readAll(f.planFile()));
    // The backup copy sits under backupRoot, in the user and plan folders.
    QVERIFY(QFile::exists(core::dirs.backupRoot + QStringLiteral("USER/P1/BRKEVEN.XLS")));
    // No temporary file is left beside it.
    QCOMPARE(QDir(f.planDir).entryList({QStringLiteral("BRKEVEN*")}, QDir::Files),
             QStringList{QStringLiteral("BRKEVEN.XLS")});
    // Selecting and showing formulas change nothing that is saved.
    b->setSelection(1, 1, 1, 1);
    QVERIFY(!w->isDirty());
    // Undo after the save puts back a sheet that differs from the file.
    w->menuItem(QStringLiteral("mnuEditUndo"))->trigger();
    QVERIFY(w->isDirty());
}

void TstSpreadsheetWindow::failedSaveKeepsWindowOpenAndDirty()
{
    PlanSheetFixture f;
    frmSpreadsheet *w = f.open(f.planFile());
    QVERIFY(w);
    w->sht->book()->setEnableProtection(false);
    w->sht->book()->setTextRC(5, 1, QStringLiteral("unsaved"));
    // The archive count is taken before the failure so that a failed save can be shown to add no
    // version.
    const int before = plans::archiveVersions(f.planFile()).size();
    blockWrites(f.planFile());
    ScriptedPrompter prompts;
    // The error text is matched only by its start. The two checks below look at its ending and its
    // reason.
    prompts.expectContaining(app, QStringLiteral("Error number 20009 ("));
    bool ok = true;
    w->saveProc(ok);
    QVERIFY(!ok);
    QVERIFY(w->isDirty());
    // A failed save leaves the archive untouched.
    QCOMPARE(plans::archiveVersions(f.planFile()).size(), before);
    QVERIFY(prompts.seen.last().text.endsWith(QStringLiteral(") during Save.")));
    // The message says why: a folder stands where the file goes.
    QVERIFY2(prompts.seen.last().text.contains(QStringLiteral("directory")), qPrintable(prompts.seen.last().text));
    // Closing: Yes, and the Save As that follows cannot write either: the window stays.
    FileDialogAnswer dialog(f.fx.root() + QStringLiteral("/missing/BRKEVEN.XLS"));
    prompts.expect(QStringLiteral("Save Changes"), QStringLiteral("Save changes to BRKEVEN.XLS?"), rt::vbYes);
    prompts.expectContaining(app, QStringLiteral("Error number 20009 ("));
    // unload returns false when the window stays open. The single recorded request shows that Save
    // As was offered once.
    QVERIFY(!w->unload(false));
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(dialog.requests.size(), 1);
    QVERIFY(w->isLoaded());
    QVERIFY(w->isDirty());
    // The unsaved entry is still in the sheet after both failed writes.
    QCOMPARE(w->sht->book()->textRC(5, 1), QStringLiteral("unsaved"));
}

void TstSpreadsheetWindow::closeQuestion_data()
{
    // Yes closes the window and writes the file, No closes it without writing, and Cancel keeps
    // the window open and the file as it was.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("written");
    QTest::newRow("yes") << int(rt::vbYes) << true << true;
    QTest::newRow("no") << int(rt::vbNo) << true << false;
    QTest::newRow("cancel") << int(rt::vbCancel) << false << false;
}

void TstSpreadsheetWindow::closeQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, written);
    PlanSheetFixture f;
    frmSpreadsheet *w = f.open(f.planFile());
    QVERIFY(w);
    // The slot is read before closing, because the window gives it up when it closes.
    const int slot = w->slot();
    // Comparing the raw bytes shows whether the answer caused a write.
    const QByteArray before = readAll(f.planFile());
    w->sht->book()->setEnableProtection(false);
    w->sht->book()->setTextRC(6, 1, QStringLiteral("typed"));
    ScriptedPrompter prompts;
    prompts.expect(QStringLiteral("Save Changes"), QStringLiteral("Save changes to BRKEVEN.XLS?"), answer);
    w->mnuFileClose_Click();
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(!w->isLoaded(), closes);
    // The slot is freed exactly when the window closes.
    QCOMPARE(core::sheetSlots[slot].isFree == SlotUse::Free, closes);
    QCOMPARE(readAll(f.planFile()) != before, written);
}

void TstSpreadsheetWindow::closeAfterSaveAsksNothing_data()
{
    // Steps are separated by spaces and run in order: type, draw, gridlines or save.
    QTest::addColumn<QString>("before"); // what happens to the sheet before it is closed
    QTest::addColumn<bool>("asked");
    QTest::newRow("untouched") << "nothing" << false;
    QTest::newRow("typed and saved") << "type save" << false;
    QTest::newRow("drawn and saved after the warning") << "draw save" << false;
    QTest::newRow("typed after the save") << "type save type" << true;
    QTest::newRow("grid lines hidden") << "gridlines" << true;
    // Hiding grid lines counts as a change, because the file keeps that view setting. Saving it
    // clears the change.
    QTest::newRow("grid lines hidden and saved") << "gridlines save" << false;
}

// A sheet as it was last loaded or saved closes without the save question; one with changes,
// including a view setting the file keeps, still asks.
void TstSpreadsheetWindow::closeAfterSaveAsksNothing()
{
    QFETCH(QString, before);
    QFETCH(bool, asked);
    PlanSheetFixture f;
    frmSpreadsheet *w = f.open(f.planFile());
    QVERIFY(w);
    sheet::Workbook *b = w->sht->book();
    QStringList notices;
    // Confirms each frmDialog notice with OK and records its label text. Any other modal dialog is
    // rejected.
    guards::ModalHook modal([&](QDialog *d) {
        if (auto *notice = qobject_cast<core::frmDialog *>(d)) {
            notices << notice->Label1->text();
            notice->cmdOK->click();
            return notice->result();
        }
        return int(QDialog::Rejected);
    });
    // Each "type" step writes the next number. In "type save type", B7 is saved as 1 and then set
    // to 2, so the sheet differs from the file.
    int typed = 0;
    for (const QString &step : before.split(u' ')) {
        if (step == QLatin1String("type")) {
            b->setEnableProtection(false);
            b->setNumberRC(7, 2, ++typed);
        } else if (step == QLatin1String("draw")) {
            b->setEnableProtection(false);
            // Drawing needs protection off, like typing. The notice it triggers is counted below.
            b->objCreate(sheet::ObjRectangle, 2, 8, 4, 10);
        } else if (step == QLatin1String("gridlines")) {
            b->setShowGridLines(false);
        } else if (step == QLatin1String("save")) {
            bool ok = false;
            w->saveProc(ok);
            // Each save must succeed, or the close check would test a sheet that was never saved.
            QVERIFY(ok);
        }
    }
    // Only the drawing is named before the save: it stays in the file for this program only.
    QCOMPARE(notices.size(), before.contains(QLatin1String("draw")) ? 1 : 0);
    ScriptedPrompter prompts;
    // A No answer closes the window without writing, so only the question itself is tested.
    if (asked)
        prompts.expect(QStringLiteral("Save Changes"), QStringLiteral("Save changes to BRKEVEN.XLS?"), rt::vbNo);
    QVERIFY(w->unload(false));
    QVERIFY_PROMPTS(prompts);
    // Clears the notice dialog that the draw rows left behind.
    core::frmDialog::unloadInstance();
}

void TstSpreadsheetWindow::libraryExampleIsNeverWritten()
{
    PlanSheetFixture f;
    const QString example = core::dirs.docDir + QStringLiteral("BRKEVENE.VTS");
    // The example file is created empty first, then overwritten in the VTS format by the workbook
    // below.
    writeAll(example, QByteArray());
    {
        sheet::Workbook b;
        b.setTextRC(1, 1, QStringLiteral("Example"));
        b.write(example, sheet::FileVts);
    }
    // The bytes are kept so the end of the test can show the file was never written.
    const QByteArray bytes = readAll(example);
    frmSpreadsheet *w = f.open(example, ReadOnly::Yes);
    QVERIFY(w);
    // A read-only example has no plan name in its title.
    QCOMPARE(w->windowTitle(), QStringLiteral("Breakeven Analysis (example)"));
    // Saving is switched off and the Edit menu is hidden for read-only sheets.
    QVERIFY(!w->menuItem(QStringLiteral("mnuFileSave"))->isEnabled());
    QVERIFY(!w->menuItem(QStringLiteral("mnuFileSaveAs"))->isEnabled());
    QVERIFY(!w->menu(QStringLiteral("mnuEdit"))->menuAction()->isVisible());
    w->sht->book()->setEnableProtection(false);
    w->sht->book()->setTextRC(1, 1, QStringLiteral("changed"));
    // Neither the typed change nor a recalculation marks a read-only window as changed.
    w->mnuToolsRecalcPerform_Click();
    QVERIFY(!w->isDirty());
    ScriptedPrompter prompts;
    // A direct save is refused with a message that names the path.
    prompts.expect(app, example + QStringLiteral(" is read-only and was not saved."));
    bool ok = true;
    w->saveProc(ok);
    QVERIFY(!ok);
    // Closing asks nothing.
    w->mnuFileClose_Click();
    QVERIFY_PROMPTS(prompts);
    QVERIFY(!w->isLoaded());
    QCOMPARE(readAll(example), bytes);
}

void TstSpreadsheetWindow::saveAs_data()
{
    // An XLS name moves the window to the new file. A VTS name only writes a copy, and the window
    // keeps its own file.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("renames");
    QTest::newRow("xls renames the window") << QStringLiteral("COPY.XLS") << true;
    QTest::newRow("vts writes a copy") << QStringLiteral("copy.vts") << false;
}

void TstSpreadsheetWindow::saveAs()
{
    QFETCH(QString, name);
    QFETCH(bool, renames);
    PlanSheetFixture f;
    frmSpreadsheet *w = f.open(f.planFile());
    QVERIFY(w);
    w->sht->book()->setEnableProtection(false);
    w->sht->book()->setTextRC(7, 1, QStringLiteral("saved as"));
    // The target sits in the fixture root, outside the plan.
    const QString target = f.fx.root() + QLatin1Char('/') + name;
    // The working directory is recorded to show that the Save As dialog does not change it.
    const QString cwd = QDir::currentPath();
    FileDialogAnswer dialog(target);
    ScriptedPrompter prompts;
    w->mnuFileSaveAs_Click();
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(dialog.requests.size(), 1);
    // The Save As dialog asks it to confirm before overwriting an existing file.
    QVERIFY(dialog.requests.first().confirmOverwrite);
    QCOMPARE(dialog.requests.first().title, QStringLiteral("Save As"));
    QCOMPARE(QDir::currentPath(), cwd);
    // A native-format copy leaves the window's own file unsaved, and says so by staying dirty.
    QCOMPARE(w->isDirty(), !renames);
    sheet::Workbook copy;
    // The copy is read back with the program's own reader, which handles both formats.
    copy.read(target);
    QCOMPARE(copy.textRC(7, 1), QStringLiteral("saved as"));
    QCOMPARE(w->fileName(), renames ? target : f.planFile());
    // The slot is found under the new name only when the window was renamed.
    QCOMPARE(core::sheetIndex(target) == w->slot(), renames);
}

void TstSpreadsheetWindow::untitledSaveCancelledKeepsSheet()
{
    PlanSheetFixture f;
    frmSpreadsheet *w = f.open(f.planFile());
    QVERIFY(w);
    // New on a clean window: a blank, unnamed sheet at once.
    ScriptedPrompter prompts;
    // On a clean window, New asks nothing and clears both the sheet and the file name.
    w->mnuFileNew_Click();
    QCOMPARE(w->fileName(), QString());
    QCOMPARE(w->sht->book()->textRC(1, 1), QString());
    w->sht->book()->setTextRC(1, 1, QStringLiteral("draft"));
    QVERIFY(w->isDirty());
    // Cancel in the Save As that an untitled save opens leaves ok false and the sheet changed.
    FileDialogAnswer cancel(std::nullopt);
    bool ok = true;
    w->saveProc(ok);
    QVERIFY(!ok);
    QVERIFY(w->isDirty());
    // Yes to the close question, then Cancel in Save As: the window stays with its sheet.
    prompts.expect(QStringLiteral("Save Changes"), QStringLiteral("Save changes to this file?"), rt::vbYes);
    // Yes followed by Cancel keeps the window and its draft.
    QVERIFY(!w->unload(false));
    QVERIFY_PROMPTS(prompts);
    QVERIFY(w->isLoaded());
    QCOMPARE(w->sht->book()->textRC(1, 1), QStringLiteral("draft"));
}

void TstSpreadsheetWindow::saveCopyThroughTxtSaveAs()
{
    PlanSheetFixture f;
    frmSpreadsheet *w = f.open(f.planFile());
    QVERIFY(w);
    w->sht->book()->setEnableProtection(false);
    w->sht->book()->setTextRC(8, 1, QStringLiteral("copied"));
    // The P2 folder is created first, because a write into a folder that does not exist fails, as
    // the second half shows.
    const QString copy = f.fx.root() + QStringLiteral("/P2/BRKEVEN.XLS");
    QVERIFY(QDir().mkpath(f.fx.root() + QStringLiteral("/P2")));
    // Setting the box's text writes a copy at once, and the box then clears itself.
    w->txtSaveAs->setText(copy);
    QCOMPARE(w->txtSaveAs->text(), QString());
    QCOMPARE(xlrdCell(copy, 8, 1), QStringLiteral("copied"));
    QVERIFY(w->isDirty()); // the window's own file is not saved by it
    QCOMPARE(w->fileName(), f.planFile());
    ScriptedPrompter prompts;
    // It says which file and why.
    prompts.expectContaining(app, QStringLiteral("Error number 20009 ("));
    // A copy into a folder that does not exist reports the path together with the error.
    w->txtSaveAs->setText(f.fx.root() + QStringLiteral("/missing/BRKEVEN.XLS"));
    QVERIFY_PROMPTS(prompts);
    const QString said = prompts.seen.last().text;
    QVERIFY2(said.contains(QStringLiteral("/missing/BRKEVEN.XLS")) && said.endsWith(QStringLiteral(") during Save.")),
             qPrintable(said));
}

void TstSpreadsheetWindow::markAsComplete()
{
    PlanSheetFixture f;
    frmSpreadsheet *w = f.open(f.planFile());
    QVERIFY(w);
    // Completion is tracked by the bare file name, without the plan folder.
    QVERIFY(!core::isFileComplete(QStringLiteral("BRKEVEN.XLS")));
    // The menu item toggles. Its caption switches between Mark and Unmark to match the state.
    w->menuItem(QStringLiteral("mnuFileComplete"))->trigger();
    QVERIFY(core::isFileComplete(QStringLiteral("BRKEVEN.XLS")));
    QCOMPARE(w->menuItem(QStringLiteral("mnuFileComplete"))->text(), QStringLiteral("&Unmark as Complete"));
    w->menuItem(QStringLiteral("mnuFileComplete"))->trigger();
    QVERIFY(!core::isFileComplete(QStringLiteral("BRKEVEN.XLS")));
    QCOMPARE(w->menuItem(QStringLiteral("mnuFileComplete"))->text(), QStringLiteral("&Mark as Complete"));
}

void TstSpreadsheetWindow::revert()
{
    PlanSheetFixture f;
    frmSpreadsheet *w = f.open(f.planFile());
    QVERIFY(w);
    sheet::Workbook *b = w->sht->book();
    b->setEnableProtection(false);
    b->setTextRC(1, 1, QStringLiteral("version one"));
    // Two saves give two archived versions. value(0) is the first one, or an empty string if there
    // is none, which the next check rejects.
    w->saveProc();
    const QString first = plans::archiveVersions(f.planFile()).value(0);
    QVERIFY(!first.isEmpty());
    b->setTextRC(1, 1, QStringLiteral("version two"));
    w->saveProc();
    b->setTextRC(1, 1, QStringLiteral("unsaved"));
    QString offered;
    // The stub records the path it is asked about and always picks the first version.
    f.services->chooseArchivedVersion = [&](const QString &path, QWidget *) {
        offered = path;
        return first;
    };
    ScriptedPrompter prompts;
    // Answering No leaves the sheet untouched, including its unsaved text.
    prompts.expect(QStringLiteral("Reverting"),
                   QStringLiteral("Replacing current file with archive copy.  Are you sure?"), rt::vbNo);
    w->mnuFileRevert_Click();
    QCOMPARE(b->textRC(1, 1), QStringLiteral("unsaved"));
    prompts.expect(QStringLiteral("Reverting"),
                   QStringLiteral("Replacing current file with archive copy.  Are you sure?"), rt::vbYes);
    // Answering Yes replaces both the sheet and the plan file with version one and leaves the
    // window clean.
    w->mnuFileRevert_Click();
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(offered, f.planFile());
    QCOMPARE(w->sht->book()->textRC(1, 1), QStringLiteral("version one"));
    QCOMPARE(xlrdCell(f.planFile(), 1, 1), QStringLiteral("version one"));
    QVERIFY(!w->isDirty());
}

void TstSpreadsheetWindow::damagedFileIsRefused()
{
    PlanSheetFixture f;
    // Bytes that are not a workbook replace the plan file before the open.
    writeAll(f.planFile(), QByteArray("not a workbook at all"));
    ScriptedPrompter prompts;
    prompts.expectContaining(app, QStringLiteral(" cannot be opened: "));
    frmSpreadsheet *w = f.open(f.planFile());
    QVERIFY_PROMPTS(prompts);
    // The window may never have been made, or may have been unloaded after the refusal.
    QVERIFY(!w || !w->isLoaded());
    // The refusal does not rewrite the damaged file.
    QCOMPARE(readAll(f.planFile()), QByteArray("not a workbook at all"));
}

void TstSpreadsheetWindow::menusRefuseUnderProtection()
{
    PlanSheetFixture f;
    frmSpreadsheet *w = f.open(f.planFile());
    QVERIFY(w);
    QVERIFY(w->sht->book()->enableProtection());
    // The same selection is used for the insert after protection is off.
    w->sht->book()->setSelection(2, -1, 2, 0);
    ScriptedPrompter prompts;
    // The expected prompts follow the order of the triggers: insert, delete, object name, then
    // paste. The copy of A1 shows no message.
    prompts.expect(app, QStringLiteral("Disable protection before inserting"));
    prompts.expect(app, QStringLiteral("Disable Protection before deleting."));
    prompts.expect(app, QStringLiteral("Disable Protection before working with Objects."));
    prompts.expect(app, QStringLiteral("Can't modify locked cells."));
    w->menuItem(QStringLiteral("mnuEditInsertRows"))->trigger();
    w->menuItem(QStringLiteral("mnuEditDeleteRows"))->trigger();
    w->menuItem(QStringLiteral("mnuObjectName"))->trigger();
    w->sht->book()->setSelection(1, 1, 1, 1);
    w->menuItem(QStringLiteral("mnuEditCopy"))->trigger();
    w->sht->book()->setSelection(2, 1, 2, 1);
    w->menuItem(QStringLiteral("mnuEditPaste"))->trigger();
    QVERIFY_PROMPTS(prompts);
    QVERIFY(!w->isDirty());
    // Nothing was changed, so B2 still holds the template's 100.
    QCOMPARE(w->sht->book()->textRC(2, 2), QStringLiteral("100"));

    // Switched off from the Lock menu, the same insert goes through and counts as a change.
    w->menuItem(QStringLiteral("mnuLockProt"))->trigger();
    w->sht->book()->setSelection(2, -1, 2, 0);
    w->menuItem(QStringLiteral("mnuEditInsertRows"))->trigger();
    QVERIFY(w->isDirty());
    // The inserted row moved the 100 from B2 down to B3.
    QCOMPARE(w->sht->book()->textRC(3, 2), QStringLiteral("100"));
}

void TstSpreadsheetWindow::lockMenuCaption()
{
    PlanSheetFixture f;
    frmSpreadsheet *w = f.open(f.planFile());
    QVERIFY(w);
    QMenu *lock = w->menu(QStringLiteral("mnuLock"));
    // The Lock menu sets its caption when it is about to show, so the signal is emitted by hand
    // before the caption is read.
    emit lock->aboutToShow();
    QCOMPARE(w->menuItem(QStringLiteral("mnuLockProt"))->text(), QStringLiteral("&Disable Protection"));
    w->menuItem(QStringLiteral("mnuLockProt"))->trigger();
    // Toggling protection from this item does not mark the window changed.
    QVERIFY(!w->isDirty());
    emit lock->aboutToShow();
    QCOMPARE(w->menuItem(QStringLiteral("mnuLockProt"))->text(), QStringLiteral("&Enable Protection"));
    // Picking the second item of mnuLockMode leaves protection on but marks the window changed.
    w->menuItem(QStringLiteral("mnuLockMode"), 1)->trigger(); // Unlock
    QVERIFY(w->sht->book()->enableProtection());
    QVERIFY(w->isDirty());
}

void TstSpreadsheetWindow::showOptions()
{
    PlanSheetFixture f;
    frmSpreadsheet *w = f.open(f.planFile());
    QVERIFY(w);
    sheet::Workbook *b = w->sht->book();
    w->menuItem(QStringLiteral("mnuViewShow"))->trigger();
    frmSSShowOpt *d = frmSSShowOpt::instance();
    QVERIFY(d);
    // The dialog carries its window's Tag, which links it to that window.
    QCOMPARE(d->Tag(), w->Tag());
    QCOMPARE(d->windowTitle(), QStringLiteral("Show Options for Breakeven Analysis"));
    // View > Show stays disabled while the dialog is open.
    QVERIFY(!w->menuItem(QStringLiteral("mnuViewShow"))->isEnabled());
    QCOMPARE(d->Gridlines->isChecked(), b->showGridLines());
    QCOMPARE(d->Selections->count(), 3);
    d->Form_Activate(); // coming back fills the lists afresh, not twice
    QCOMPARE(d->HScrollBar->count(), 3);
    // The row box starts at the sheet's current maximum row.
    QCOMPARE(d->txtRow->text(), QString::number(b->maxRow()));

    d->Gridlines->setChecked(!b->showGridLines());
    const bool grid = d->Gridlines->isChecked();
    // Zero lies outside the allowed range of 1 to 16384, so Apply refuses it.
    d->txtRow->setText(QStringLiteral("0"));
    ScriptedPrompter prompts;
    prompts.expect(app, QStringLiteral("Maximum Displayed Rows must be between 1 and 16384."));
    const int maxRow = b->maxRow();
    d->Command1->click();
    QCOMPARE(b->showGridLines(), grid); // applied before the refusal
    QCOMPARE(b->maxRow(), maxRow);
    // 16384 is the top of the row range and is accepted. 257 is one column too many and is
    // refused.
    d->txtRow->setText(QStringLiteral("16384"));
    d->txtCol->setText(QStringLiteral("257"));
    prompts.expect(app, QStringLiteral("Maximum Displayed Columns must be between 1 and 256."));
    const int maxCol = b->maxCol();
    d->Command1->click();
    QCOMPARE(b->maxRow(), 16384);
    QCOMPARE(b->maxCol(), maxCol);
    d->txtCol->setText(QStringLiteral("256"));
    // With both values valid, Apply closes the dialog. Its deletion is deferred, so posted deletes
    // are run before checking that the instance is gone.
    d->Command1->click();
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(b->maxCol(), 256);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!frmSSShowOpt::instance());
    QVERIFY(w->menuItem(QStringLiteral("mnuViewShow"))->isEnabled());

    // The dialog goes with the window it stands over, giving View > Show back.
    w->menuItem(QStringLiteral("mnuViewShow"))->trigger();
    QVERIFY(frmSSShowOpt::instance());
    // Unloading the window also removes its open dialog and enables View > Show again.
    QVERIFY(w->unload(true));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!frmSSShowOpt::instance());
    QVERIFY(w->menuItem(QStringLiteral("mnuViewShow"))->isEnabled());
}

void TstSpreadsheetWindow::toolbarSavesAndPrintsThroughTheWindow()
{
    PlanSheetFixture f;
    frmSpreadsheet *w = f.open(f.planFile());
    QVERIFY(w);
    using worksheets::SheetToolbars;
    sheet::Workbook *b = w->sht->book();
    b->setEnableProtection(false);
    b->setTextRC(3, 3, QStringLiteral("via toolbar"));
    QVERIFY(w->isDirty());
    ScriptedPrompter prompts;
    // The toolbar's save button saves through the window: the sheet becomes clean and xlrd reads
    // the new text.
    SheetToolbars::button(w->Toolbar1, QStringLiteral("save"))->trigger();
    QVERIFY(!w->isDirty());
    QCOMPARE(xlrdCell(f.planFile(), 3, 3), QStringLiteral("via toolbar"));

    const QString pdf = f.fx.root() + QStringLiteral("/sheet.pdf");
    // Printing is sent to a PDF file, and the printer dialog handler accepts the print.
    guards::PrintToPdf target(pdf);
    rt::CommonDialogHandlers printerOk;
    printerOk.printer = [](QPrinter *) { return true; };
    guards::CommonDialogs dialogs(printerOk);
    SheetToolbars::button(w->Toolbar1, QStringLiteral("print"))->trigger();
    QVERIFY_PROMPTS(prompts);
    QProcess text;
    // pdftotext extracts the printed text, which must hold both the typed cell and the template's
    // title.
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(60000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(printed.contains(QStringLiteral("via toolbar")) && printed.contains(QStringLiteral("Breakeven")),
             qPrintable(printed));
    QVERIFY(!w->isDirty()); // printing changes nothing

    // The clipboard buttons are the Edit menu's: a cut and paste moves the text.
    b->setSelection(3, 3, 3, 3);
    SheetToolbars::button(w->Toolbar1, QStringLiteral("cut"))->trigger();
    b->setSelection(4, 3, 4, 3);
    SheetToolbars::button(w->Toolbar1, QStringLiteral("paste"))->trigger();
    QCOMPARE(b->textRC(4, 3), QStringLiteral("via toolbar"));
    QCOMPARE(b->textRC(3, 3), QString());
    QVERIFY(w->isDirty());
}

void TstSpreadsheetWindow::toolbarProtectionQuestion()
{
    PlanSheetFixture f;
    frmSpreadsheet *w = f.open(f.planFile());
    QVERIFY(w);
    using worksheets::SheetToolbars;
    sheet::Workbook *b = w->sht->book();
    QVERIFY(b->enableProtection());
    b->setSelection(1, 1, 1, 1);
    // The current bold state is recorded so the checks can show that a refused click changes
    // nothing.
    const bool bold = b->fontBold();
    QStringList notices;
    // Notices are recorded by window title and confirmed with OK. Other modal dialogs are
    // rejected.
    guards::ModalHook modal([&](QDialog *d) {
        if (auto *notice = qobject_cast<core::frmDialog *>(d)) {
            notices << notice->windowTitle();
            notice->cmdOK->click();
            return notice->result();
        }
        return int(QDialog::Rejected);
    });
    ScriptedPrompter prompts;
    const QString question = QStringLiteral("The workbook is protected.  Disable protection now?");
    // The first answer, No, leaves protection on and the font as it was, with the window clean.
    prompts.expect(QStringLiteral("Workbook Protected"), question, rt::vbNo);
    SheetToolbars::button(w->Toolbar2, QStringLiteral("bold"))->trigger();
    QCOMPARE(b->fontBold(), bold);
    QVERIFY(b->enableProtection());
    QVERIFY(!w->isDirty());
    // Yes turns protection off, shows one notice titled Warning, applies bold and marks the window
    // changed.
    prompts.expect(QStringLiteral("Workbook Protected"), question, rt::vbYes);
    SheetToolbars::button(w->Toolbar2, QStringLiteral("bold"))->trigger();
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(notices, QStringList{QStringLiteral("Warning")});
    QVERIFY(!b->enableProtection());
    QCOMPARE(b->fontBold(), !bold);
    QVERIFY(w->isDirty());
    core::frmDialog::unloadInstance();
}

void TstSpreadsheetWindow::sumWithEmptyNeighboursOpensTheEditor()
{
    PlanSheetFixture f;
    frmSpreadsheet *w = f.open(f.planFile());
    QVERIFY(w);
    sheet::Workbook *b = w->sht->book();
    // J10 is chosen with empty cells above it and protection off.
    b->setEnableProtection(false);
    b->setActiveCell(10, 10);
    b->setSelection(10, 10, 10, 10);
    ScriptedPrompter prompts;
    // With no numbers nearby, the sum button opens the cell editor with "=SUM(" and stores
    // nothing.
    worksheets::SheetToolbars::button(w->Toolbar1, QStringLiteral("sum"))->trigger();
    QVERIFY_PROMPTS(prompts);
    QVERIFY(w->sht->editing());
    QCOMPARE(w->sht->grid()->editor()->text(), QStringLiteral("=SUM("));
    QCOMPARE(b->textRC(10, 10), QString()); // nothing stored yet
    w->sht->cancelEdit();
    // With numbers above, the formula is built at once.
    b->setNumberRC(8, 10, 2);
    b->setNumberRC(9, 10, 3);
    b->setActiveCell(10, 10);
    worksheets::SheetToolbars::button(w->Toolbar1, QStringLiteral("sum"))->trigger();
    QCOMPARE(b->numberRC(10, 10), 5.0);
    QVERIFY(w->isDirty());
}

void TstSpreadsheetWindow::planNameWithQuote()
{
    // The setup is written out here because the plan name differs from the fixture's. It ends the
    // same way the fixture's destructor does.
    guards::Services services;
    CoreFixture fx;
    plans::install();
    worksheets::install();
    QVERIFY(fx.start());
    // The plan name contains an apostrophe. The checks show that it reaches the title unchanged
    // and that marking the file complete still works.
    const QString planDir = fx.makePlan(QStringLiteral("USER"), QStringLiteral("Joe's Cafe"));
    core::openPlan(planDir);
    writeAll(core::dirs.docDir + QStringLiteral("BRKEVEN.XLS"), templateBook(QStringLiteral("Breakeven")));
    ScriptedPrompter prompts;
    const QString path = planDir + QStringLiteral("BRKEVEN.XLS");
    frmSpreadsheet *w = PlanSheetFixture::open(path);
    QVERIFY_PROMPTS(prompts);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Joe's Cafe - Breakeven Analysis"));
    w->menuItem(QStringLiteral("mnuFileComplete"))->trigger();
    QVERIFY(core::isFileComplete(QStringLiteral("BRKEVEN.XLS")));
    core::commands.closingByProgram = true;
}

void TstSpreadsheetWindow::fileOpen()
{
    PlanSheetFixture f;
    frmSpreadsheet *w = f.open(f.planFile());
    QVERIFY(w);
    sheet::Workbook *b = w->sht->book();
    b->setEnableProtection(false);
    b->setTextRC(9, 1, QStringLiteral("unsaved"));
    const QString damaged = f.fx.root() + QStringLiteral("/damaged.vts");
    writeAll(damaged, QByteArray("{ not json"));
    const QString other = f.fx.root() + QStringLiteral("/other.vts");
    {
        sheet::Workbook o;
        o.setTextRC(1, 1, QStringLiteral("other book"));
        o.write(other, sheet::FileVts);
    }
    // Cancel keeps everything; a damaged file is refused and the window keeps its own file.
    ScriptedPrompter prompts;
    prompts.expect(QStringLiteral("Save Changes"), QStringLiteral("Do you want to save changes?"), rt::vbCancel);
    w->mnuFileOpen_Click();
    FileDialogAnswer dialog(damaged);
    // Answering No to the question leads to the file dialog. The damaged file is then refused, and
    // the window keeps its own file, slot and unsaved text.
    prompts.expect(QStringLiteral("Save Changes"), QStringLiteral("Do you want to save changes?"), rt::vbNo);
    prompts.expectContaining(app, QStringLiteral(" cannot be opened: "));
    w->mnuFileOpen_Click();
    QCOMPARE(dialog.requests.size(), 1);
    QCOMPARE(dialog.requests.first().title, QStringLiteral("Open Worksheet"));
    QVERIFY(w->isLoaded());
    QCOMPARE(w->fileName(), f.planFile());
    QCOMPARE(core::sheetSlots[w->slot()].fileName, f.planFile());
    QCOMPARE(b->textRC(9, 1), QStringLiteral("unsaved"));
    QVERIFY(w->isDirty());
    // A good file replaces the sheet in the same window.
    dialog.path = other;
    prompts.expect(QStringLiteral("Save Changes"), QStringLiteral("Do you want to save changes?"), rt::vbNo);
    w->mnuFileOpen_Click();
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(w->fileName(), other);
    QCOMPARE(b->textRC(1, 1), QStringLiteral("other book"));
    QVERIFY(!w->isDirty());
    // After the replacement, the window's slot is registered under the new file.
    QCOMPARE(core::sheetIndex(other), w->slot());
}

void TstSpreadsheetWindow::openKey_data()
{
    // "grid" is the grid widget itself. The other two are object names of QLineEdit children found
    // by findChild.
    QTest::addColumn<QString>("focus"); // the part of the window that has the focus
    QTest::newRow("grid") << "grid";
    QTest::newRow("entry line") << "entryLine";
    QTest::newRow("name box") << "cellRef";
}

// Ctrl+O does what File > Open does, wherever the focus is in the window.
void TstSpreadsheetWindow::openKey()
{
    QFETCH(QString, focus);
    PlanSheetFixture f;
    frmSpreadsheet *w = f.open(f.planFile());
    QVERIFY(w);
    // The window must be active before the key press can reach its shortcut.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(w->menuItem(QStringLiteral("mnuFileOpen"))->text(), QStringLiteral("&Open..."));
    QWidget *target =
        focus == QLatin1String("grid") ? static_cast<QWidget *>(w->sht->grid()) : w->sht->findChild<QLineEdit *>(focus);
    QVERIFY(target);
    target->setFocus();
    QVERIFY(target->hasFocus());
    // Cancel in the dialog means the shortcut cannot change the window's file.
    FileDialogAnswer dialog(std::nullopt);
    ScriptedPrompter prompts;
    QTest::keyClick(target, Qt::Key_O, Qt::ControlModifier);
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(dialog.requests.size(), 1);
    QCOMPARE(dialog.requests.first().title, QStringLiteral("Open Worksheet"));
    QCOMPARE(w->fileName(), f.planFile());
}

// The row and column headings belong to the window, not to the sheet's paper: in a dark palette
// they are dark, with light figures.
void TstSpreadsheetWindow::headingsFollowThePalette()
{
    // The palette in use is restored by the scope guard even when a check fails.
    const QPalette before = QApplication::palette();
    const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
    // Builds a palette from a dark button color and a dark window color, then sets light button
    // text.
    QPalette dark(QColor(45, 45, 48), QColor(53, 53, 56));
    dark.setColor(QPalette::ButtonText, QColor(235, 235, 235));
    QApplication::setPalette(dark);
    PlanSheetFixture f;
    QVERIFY(f.started);
    frmSpreadsheet *w = f.open(f.planFile());
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    sheet::SheetGrid *grid = w->sht->grid();
    // The grid's top-left corner is where the cells begin. The column headings lie above it and
    // the row headings to its left.
    const QPoint o = grid->geometry().origin();
    QVERIFY(o.x() > 0 && o.y() > 0);
    const QImage image = grid->grab().toImage();
    int fill = 0, light = 0, all = 0;
    // Scans the column-heading strip from y = 1 to two pixels above the cells, skipping its edge
    // lines. More than half of its pixels must be the palette's Button color, and some must be
    // light, from the letters.
    for (int y = 1; y < o.y() - 1; ++y)
        for (int x = o.x(); x < image.width(); ++x) {
            const QColor px = image.pixelColor(x, y);
            ++all;
            fill += px == dark.color(QPalette::Button);
            light += px.lightness() > 200;
        }
    QVERIFY2(fill > all / 2, qPrintable(QString::number(fill) + " of " + QString::number(all)));
    QVERIFY(light > 0); // the column letters
    // The row headings too (below the selected first row).
    QCOMPARE(image.pixelColor(2, image.height() - 4), dark.color(QPalette::Button));
}

// Runs each private slot in order, with each _data function supplying the rows for its test.
QTEST_MAIN(TstSpreadsheetWindow)
#include "tst_spreadsheetwindow.moc"
