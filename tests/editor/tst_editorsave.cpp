// The document window's saving, closing, completion and revert.
#include "editor_fixture.h"

#include "core/backups.h"
#include "core/checklist.h"
#include "core/globals.h"
#include "plans/archive.h"
#include "plans/frmarchive.h"
#include "platform/runtime/dialogs.h"

#include <QDir>
#include <QListWidget>
#include <QTreeWidget>

using namespace core;

namespace {
// Answers every file dialog with `path` (nothing: Cancel) and counts the calls.
struct FileDialogAnswer {
    std::optional<QString> path;
    int calls = 0;
    QList<rt::FileDialogRequest> requests;
    // The guard is declared after the members it fills, so they already exist when it is built.
    // Its lambda captures this, so the object must stay where it was built while the guard is
    // active.
    guards::CommonDialogs guard{fileDialogs([this](const rt::FileDialogRequest &r) {
        ++calls;
        requests << r;
        return path;
    })};
    explicit FileDialogAnswer(std::optional<QString> p) : path(std::move(p)) {}
};

// The path ends with a slash so that callers can add a file name directly.
QString unwritableFolder(const QString &root)
{
    // A path whose folder does not exist cannot be written by anyone.
    return root + QStringLiteral("/no such folder/");
}
} // namespace

// Drives frmEditor through its menu and toolbar handlers and through saveProc. It answers message
// boxes with ScriptedPrompter and file dialogs with FileDialogAnswer, then reads the results back
// from disk with readAll and pandocText.
class TstEditorSave : public QObject {
    Q_OBJECT
private slots:
    void saveWritesRichTextAndKeepsVersions();
    void savedDocumentReadsBackElsewhere();
    void failedSaveKeepsChanges();
    void untitledSave();
    void closeQuestion_data();
    void closeQuestion();
    void closesWithoutQuestion_data();
    void closesWithoutQuestion();
    void saveAs();
    void saveAsOntoAnotherWindowsFile();
    void saveCopy();
    void markAsComplete();
    void revert_data();
    void revert();
    void revertWithoutVersions();
};

void TstEditorSave::saveWritesRichTextAndKeepsVersions()
{
    PlanEditorFixture f;
    // The new plan file holds sampleRtf, and no archive version of it exists yet.
    const QString path = f.planFile(QStringLiteral("COVER.RTF"));
    frmEditor *w = f.open(path);
    QVERIFY(w);
    QVERIFY(plans::archiveVersions(path).isEmpty());
    typeText(w, QStringLiteral("Acme Widgets "));
    QVERIFY(w->isDirty());
    ScriptedPrompter prompts;
    bool ok = false;
    // saveProc reports success through its reference argument.
    w->saveProc(ok);
    QVERIFY_PROMPTS(prompts);
    QVERIFY(ok);
    QVERIFY(!w->isDirty());
    QVERIFY(readAll(path).startsWith("{\\rtf1"));
    QVERIFY(pandocText(path).contains(QStringLiteral("Acme Widgets Cover sheet")));
    QCOMPARE(plans::archiveVersions(path).size(), 1);
    // The newest archive version is byte for byte the file just written.
    QCOMPARE(readAll(plans::archiveVersions(path).first()), readAll(path));
    // No temporary file is left beside it.
    QCOMPARE(QDir(f.planDir).entryList(QDir::Files), QStringList{QStringLiteral("COVER.RTF")});
    // A shorter text leaves a file of exactly its own bytes.
    w->TextControl1->setText(QStringLiteral("x"));
    w->saveProc(ok);
    QVERIFY(ok);
    // The file must match the new RTF exactly. Bytes left over from the longer earlier save would
    // make it differ.
    QCOMPARE(readAll(path), w->TextControl1->saveToMemory(wp::FormatRtf));
    QCOMPARE(plans::archiveVersions(path).size(), 2);
    // The toolbar and the menu item save the same way.
    typeText(w, QStringLiteral("y"));
    w->Toolbar1_ButtonClick(QStringLiteral("save"));
    QVERIFY(!w->isDirty());
    QVERIFY(pandocText(path).contains(QStringLiteral("yx")));
}

void TstEditorSave::savedDocumentReadsBackElsewhere()
{
    PlanEditorFixture f;
    const QString path = f.planFile(QStringLiteral("COVER.RTF"));
    frmEditor *w = f.open(path);
    QVERIFY(w);
    w->TextControl1->setText(QStringLiteral("Market Analysis\nOur customers are small firms.\n"));
    w->TextControl1->setSelStart(w->TextControl1->text().length());
    QVERIFY(w->TextControl1->tableInsert(2, 3));
    // If tableAtInputPos gives 0, the test falls back to table 1.
    const int t = w->TextControl1->tableAtInputPos() ? w->TextControl1->tableAtInputPos() : 1;
    const QStringList cells = {QStringLiteral("Year"), QStringLiteral("Sales"), QStringLiteral("Costs"),
                               QStringLiteral("2027"), QStringLiteral("1200"),  QStringLiteral("800")};
    for (int i = 0; i < cells.size(); ++i) {
        // Cell i goes to row i/3+1 and column i%3+1. For example, i = 4 gives row 2, column 2,
        // which is "1200".
        w->TextControl1->setSelStart(w->TextControl1->tableCellStart(t, i / 3 + 1, i % 3 + 1) - 1);
        w->TextControl1->setSelText(cells[i]);
    }
    w->TextControl1->setSelStart(0);
    // 15 characters select exactly "Market Analysis" (6 + 1 + 8).
    w->TextControl1->setSelLength(15);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    w->TextControl1->mergeSelectionFormat(bold);
    bool ok = false;
    w->saveProc(ok);
    QVERIFY(ok);
    // pandoc reads the text and the table; bold comes out as strong emphasis in Markdown.
    const QString plain = pandocText(path);
    QVERIFY2(plain.contains(QStringLiteral("Our customers are small firms.")), qPrintable(plain));
    for (const QString &c : cells)
        QVERIFY2(plain.contains(c), qPrintable(plain));
    QProcess md;
    md.start(QStringLiteral("pandoc"),
             {QStringLiteral("-f"), QStringLiteral("rtf"), QStringLiteral("-t"), QStringLiteral("markdown"), path});
    QVERIFY(md.waitForFinished(60000));
    QVERIFY2(md.readAllStandardOutput().contains("**Market Analysis**"), "bold is lost");
}

void TstEditorSave::failedSaveKeepsChanges()
{
    PlanEditorFixture f;
    const QString path = f.planFile(QStringLiteral("COVER.RTF"));
    frmEditor *w = f.open(path);
    QVERIFY(w);
    typeText(w, QStringLiteral("Typed "));
    // The file is gone with its folder: the save cannot be made.
    const QByteArray before = readAll(path);
    // Removing the plan folder removes the file and its folder together, so the write fails.
    QVERIFY(QDir(f.planDir).removeRecursively());
    ScriptedPrompter prompts;
    // The message says why: the system's own words.
    prompts.expect(QStringLiteral("Quorvin"), QStringLiteral("Unable to save file: ") + path + core::crlf +
                                                  QStringLiteral("No such file or directory"));
    // ok starts as true so the test can see saveProc turn it to false.
    bool ok = true;
    w->saveProc(ok);
    QVERIFY_PROMPTS(prompts);
    QVERIFY(!ok);
    QVERIFY(w->isDirty());
    // Either no backup exists, or it still holds the bytes from before the edit. The failed save
    // must not have put the unsaved text there.
    QVERIFY(!QFileInfo::exists(backupDirFor(path) + QStringLiteral("COVER.RTF")) ||
            readAll(backupDirFor(path) + QStringLiteral("COVER.RTF")) == before);
}

void TstEditorSave::untitledSave()
{
    PlanEditorFixture f;
    // The new window has no file name, as the expected message shows.
    frmEditor *w = frmEditor::ofSlot(newDocument(QStringLiteral(" "), ReadOnly::No, true));
    QVERIFY(w);
    ScriptedPrompter prompts;
    prompts.expect(QStringLiteral("Quorvin"), QStringLiteral("The file cannot saved because it has not been "
                                                             "named.\r\n\r\nYou must perform Save As and specify a "
                                                             "filename."));
    bool ok = true;
    w->saveProc(ok);
    QVERIFY(!ok);
    QVERIFY_PROMPTS(prompts);
    // File > Save on an untitled window is Save As.
    FileDialogAnswer dialog(std::nullopt);
    w->mnuFileSave_Click();
    QCOMPARE(dialog.calls, 1);
    QCOMPARE(dialog.requests[0].title, QStringLiteral("Save As"));
    QCOMPARE(dialog.requests[0].directory, dirs.tempDir);
}

void TstEditorSave::closeQuestion_data()
{
    QTest::addColumn<bool>("untitled");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("saveAsTo"); // "" cancels the Save As dialog; "bad" a folder that is not there
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("written");
    // In the untitled rows, Yes leads to Save As, and only a Save As that really writes the file
    // lets the window close.
    QTest::newRow("yes saves and closes") << false << int(rt::vbYes) << "" << true << true;
    QTest::newRow("no closes unsaved") << false << int(rt::vbNo) << "" << true << false;
    QTest::newRow("cancel keeps it") << false << int(rt::vbCancel) << "" << false << false;
    QTest::newRow("untitled, Save As cancelled") << true << int(rt::vbYes) << "" << false << false;
    QTest::newRow("untitled, Save As fails") << true << int(rt::vbYes) << "bad" << false << false;
    QTest::newRow("untitled, Save As written") << true << int(rt::vbYes) << "NOTES.RTF" << true << true;
}

void TstEditorSave::closeQuestion()
{
    QFETCH(bool, untitled);
    QFETCH(int, answer);
    QFETCH(QString, saveAsTo);
    QFETCH(bool, closes);
    QFETCH(bool, written);
    PlanEditorFixture f;
    const QString path = f.planFile(QStringLiteral("COVER.RTF"));
    // The QPointer becomes null once the window is deleted, so QTRY_VERIFY(!w) can wait for a
    // deletion that happens later.
    QPointer<frmEditor> w =
        untitled ? frmEditor::ofSlot(newDocument(QStringLiteral(" "), ReadOnly::No, true)) : f.open(path);
    QVERIFY(w);
    typeText(w, QStringLiteral("Typed "));
    // For a titled window the save goes to its own file. For an untitled one the target stays
    // empty unless Save As supplies a path.
    QString target = untitled ? QString() : path;
    if (saveAsTo == QLatin1String("bad"))
        target = unwritableFolder(f.fx.root()) + QStringLiteral("X.RTF");
    else if (!saveAsTo.isEmpty())
        target = f.fx.root() + QLatin1Char('/') + saveAsTo;
    // An empty saveAsTo becomes nullopt, which answers the Save As dialog with Cancel.
    FileDialogAnswer dialog(saveAsTo.isEmpty() ? std::nullopt : std::optional<QString>(target));
    ScriptedPrompter prompts;
    prompts.expect(
        QStringLiteral("Save Changes"),
        QStringLiteral("Save changes to %1?").arg(untitled ? QStringLiteral("this file") : QStringLiteral("COVER.RTF")),
        answer);
    if (saveAsTo == QLatin1String("bad"))
        prompts.expect(QStringLiteral("Quorvin"), QStringLiteral("Unable to save file: ") + target + core::crlf +
                                                      QStringLiteral("No such file or directory"));
    w->mnuFileClose_Click();
    QVERIFY_PROMPTS(prompts);
    // The window must still be loaded exactly when it was not meant to close. A window already
    // deleted counts as closed.
    QCOMPARE(w && w->isLoaded(), !closes);
    if (closes)
        QTRY_VERIFY(!w);
    else
        QVERIFY(w->isDirty());
    // The target is empty only in the untitled row where Save As is cancelled, and then there is
    // no file to check.
    if (!target.isEmpty())
        QCOMPARE(QFileInfo::exists(target) && pandocText(target).contains(QStringLiteral("Typed")), written);
}

void TstEditorSave::closesWithoutQuestion_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("byProgram");
    // In every row the window closes without asking, even though it is marked as changed.
    QTest::newRow("read-only") << "NOTES.RTF" << true << false;
    QTest::newRow("closed by the program") << "NOTES.RTF" << false << true;
    QTest::newRow("example in its caption") << "COVERE.RTF" << false << false;
    QTest::newRow("instructions in its caption") << "COVERI.RTF" << false << false;
    QTest::newRow("lenders.rtf") << "lenders.rtf" << false << false;
    QTest::newRow("exitstrat.rtf") << "EXITSTRAT.RTF" << false << false;
    QTest::newRow("fassumpt.rtf") << "fassumpt.rtf" << false << false;
    QTest::newRow("introduction") << "Introduction.rtf" << false << false;
}

void TstEditorSave::closesWithoutQuestion()
{
    QFETCH(QString, file);
    QFETCH(bool, readOnly);
    QFETCH(bool, byProgram);
    PlanEditorFixture f;
    const QString path = f.library(file);
    QPointer<frmEditor> w = f.open(path, readOnly ? ReadOnly::Yes : ReadOnly::No, true);
    QVERIFY(w);
    w->TextControl1->setSelText(QStringLiteral("changed "));
    // The slot's dirty mark is set directly, so a window that closes here does so despite being
    // marked as changed.
    docSlots[w->slot()].isDirty = SlotDirty::Dirty;
    // closingByProgram is global state. It is cleared straight after the close so that later cases
    // do not inherit it.
    commands.closingByProgram = byProgram;
    ScriptedPrompter prompts;
    w->mnuFileExit_Click();
    commands.closingByProgram = false;
    QVERIFY_PROMPTS(prompts);
    QTRY_VERIFY(!w);
    // The file on disk still holds sampleRtf, which proves nothing was saved.
    QCOMPARE(readAll(path), sampleRtf);
}

void TstEditorSave::saveAs()
{
    PlanEditorFixture f;
    const QString path = f.planFile(QStringLiteral("COVER.RTF"));
    frmEditor *w = f.open(path);
    QVERIFY(w);
    typeText(w, QStringLiteral("Typed "));
    // TOC.RTF is created empty to serve as the Save As target.
    const QString copy = f.planFile(QStringLiteral("TOC.RTF"), QByteArray());
    FileDialogAnswer dialog(copy);
    ScriptedPrompter prompts;
    w->mnuFileSaveAs_Click();
    QVERIFY_PROMPTS(prompts);
    const rt::FileDialogRequest r = dialog.requests.value(0);
    // The dialog starts at the current file's full path, with the "rtf" suffix and an overwrite
    // check.
    QCOMPARE(r.directory, f.planDir + QStringLiteral("COVER.RTF"));
    QCOMPARE(r.defaultSuffix, QStringLiteral("rtf"));
    QVERIFY(r.confirmOverwrite);
    QCOMPARE(w->fileName(), copy);
    QCOMPARE(w->windowTitle(), QStringLiteral("P1 - Table of Contents"));
    QVERIFY(!w->isDirty());
    // DocIndex maps a path to its window slot. The slot now belongs to the new path, and the old
    // path has none, giving -1.
    QCOMPARE(DocIndex(copy), w->slot());
    QCOMPARE(DocIndex(path), -1);
    QVERIFY(pandocText(copy).contains(QStringLiteral("Typed Cover")));
    QCOMPARE(readAll(path), sampleRtf);
    QCOMPARE(plans::archiveVersions(copy).size(), 1);
    // Save As under the window's own name writes it and clears the mark without reloading.
    typeText(w, QStringLiteral("More "));
    // The caret position is kept so the test can show that a Save As under the window's own name
    // does not reload the text.
    const int caret = w->TextControl1->selStart();
    dialog.path = copy;
    w->mnuFileSaveAs_Click();
    QVERIFY(!w->isDirty());
    QCOMPARE(w->TextControl1->selStart(), caret);
    QVERIFY(pandocText(copy).contains(QStringLiteral("More")));
}

void TstEditorSave::saveAsOntoAnotherWindowsFile()
{
    PlanEditorFixture f;
    const QString a = f.planFile(QStringLiteral("COVER.RTF"));
    const QString b = f.planFile(QStringLiteral("TOC.RTF"));
    frmEditor *wa = f.open(a);
    frmEditor *wb = f.open(b);
    QVERIFY(wa && wb);
    typeText(wa, QStringLiteral("Typed "));
    // The dialog answers with b, the file already open in wb.
    FileDialogAnswer dialog(b);
    ScriptedPrompter prompts;
    prompts.expect(QStringLiteral("Quorvin"), b + QStringLiteral(" is open in another window.  Close it there first."));
    wa->mnuFileSaveAs_Click();
    QVERIFY_PROMPTS(prompts);
    // Nothing was written. wa keeps its own name and its unsaved changes.
    QCOMPARE(readAll(b), sampleRtf);
    QCOMPARE(wa->fileName(), a);
    QVERIFY(wa->isDirty());
}

void TstEditorSave::saveCopy()
{
    PlanEditorFixture f;
    const QString path = f.planFile(QStringLiteral("COVER.RTF"));
    frmEditor *w = f.open(path);
    QVERIFY(w);
    typeText(w, QStringLiteral("Typed "));
    const QString copy = f.fx.root() + QStringLiteral("/copy.rtf");
    ScriptedPrompter prompts;
    // Setting this field's text makes the window save a copy there, and the field is cleared
    // afterward.
    w->txtSaveAs->setText(copy);
    QVERIFY_PROMPTS(prompts);
    // The copy holds the current text, including the unsaved typing.
    QCOMPARE(readAll(copy), w->TextControl1->saveToMemory(wp::FormatRtf));
    QCOMPARE(w->txtSaveAs->text(), QString());
    // The window's own file, mark and archive are untouched.
    QCOMPARE(readAll(path), sampleRtf);
    QVERIFY(w->isDirty());
    QVERIFY(plans::archiveVersions(path).isEmpty());
    const QString bad = unwritableFolder(f.fx.root()) + QStringLiteral("copy.rtf");
    // A path inside a missing folder cannot be opened, so this message is expected instead.
    prompts.expect(QStringLiteral("Quorvin"), QStringLiteral("Can't open file: ") + bad);
    w->txtSaveAs->setText(bad);
    QVERIFY_PROMPTS(prompts);
}

void TstEditorSave::markAsComplete()
{
    PlanEditorFixture f;
    const QString path = f.planFile(QStringLiteral("COVER.RTF"));
    frmEditor *w = f.open(path);
    QVERIFY(w);
    // The menu item is looked up by its object name, and its text shows which way the next click
    // toggles.
    QAction *item = w->menuItem(QStringLiteral("mnuFileComplete"));
    QCOMPARE(item->text(), QStringLiteral("&Mark as Complete"));
    w->mnuFileComplete_Click();
    QVERIFY(isFileComplete(QStringLiteral("COVER.RTF")));
    QCOMPARE(item->text(), QStringLiteral("&Unmark as Complete"));
    // A completed section shows it when it opens again.
    w->unload(true);
    w = f.open(path);
    QCOMPARE(w->menuItem(QStringLiteral("mnuFileComplete"))->text(), QStringLiteral("&Unmark as Complete"));
    w->mnuFileComplete_Click();
    QVERIFY(!isFileComplete(QStringLiteral("COVER.RTF")));
    QCOMPARE(w->menuItem(QStringLiteral("mnuFileComplete"))->text(), QStringLiteral("&Mark as Complete"));
}

void TstEditorSave::revert_data()
{
    QTest::addColumn<bool>("pick");   // OK in the archive dialog, else Cancel
    QTest::addColumn<int>("confirm"); // the answer to "Are you sure?"
    QTest::addColumn<bool>("reverted");
    QTest::newRow("reverted") << true << int(rt::vbYes) << true;
    QTest::newRow("not sure") << true << int(rt::vbNo) << false;
    // No "Are you sure?" question is asked in this row, so its 0 is never used.
    QTest::newRow("dialog cancelled") << false << 0 << false;
}

void TstEditorSave::revert()
{
    QFETCH(bool, pick);
    QFETCH(int, confirm);
    QFETCH(bool, reverted);
    PlanEditorFixture f;
    const QString path = f.planFile(QStringLiteral("COVER.RTF"));
    frmEditor *w = f.open(path);
    QVERIFY(w);
    // Each save takes its time from the fixture's clock. Trace: the first save is at 9:00 and its
    // entry is then given a modification time of 9:00:30; the second save is at 9:01 with 9:01:30.
    QDateTime when(QDate(2026, 3, 1), QTime(9, 0));
    bool ok = false;
    for (const char *text : {"First version", "Second version"}) {
        f.fx.setNow(when);
        w->TextControl1->setText(QString::fromLatin1(text));
        w->saveProc(ok);
        QVERIFY(ok);
        when = when.addSecs(60);
        // The archive tells versions apart by their times.
        QFile file(plans::newestArchiveEntry(path));
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.setFileTime(when.addSecs(-30), QFileDevice::FileModificationTime);
    }
    typeText(w, QStringLiteral("Unsaved "));
    // The file on disk holds the second version. The unsaved typing is not in it.
    const QByteArray current = readAll(path);
    QStringList listed;
    // The hook handles each modal dialog and returns its result code. Any dialog other than the
    // archive one is rejected.
    guards::ModalHook modal([&](QDialog *d) {
        auto *archive = qobject_cast<plans::frmArchive *>(d);
        if (!archive)
            return int(QDialog::Rejected);
        QTreeWidgetItem *older = nullptr; // the versions are named by the time they were stored
        for (int i = 0; i < archive->lvArchive->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = archive->lvArchive->topLevelItem(i);
            listed << item->text(0);
            // The entry stamped "09-00-00" is the first save, "First version".
            if (item->text(0).contains(QLatin1String("09-00-00")))
                older = item;
        }
        // If that entry is missing, the dialog is cancelled, so the row expecting a revert then
        // fails.
        if (!pick || !older) {
            archive->cmdCancel_Click();
            return int(QDialog::Rejected);
        }
        archive->lvArchive_ItemClick(older);
        archive->cmdRevert_Click();
        return int(QDialog::Accepted);
    });
    ScriptedPrompter prompts;
    if (pick)
        prompts.expect(QStringLiteral("Reverting"),
                       QStringLiteral("Replacing current file with archive copy.  Are you sure?"), confirm);
    w->mnuRevert_Click();
    QVERIFY_PROMPTS(prompts);
    // Both saves must appear in the archive list.
    QCOMPARE(listed.size(), 2);
    if (reverted) {
        QVERIFY(w->text().startsWith(QStringLiteral("First version")));
        QVERIFY(pandocText(path).contains(QStringLiteral("First version")));
        QVERIFY(!w->isDirty());
        QCOMPARE(w->fileName(), path);
    } else {
        // When the revert does not go ahead, the file keeps the second version and the window
        // keeps its unsaved typing and its dirty mark.
        QCOMPARE(readAll(path), current);
        QVERIFY(w->text().startsWith(QStringLiteral("Unsaved Second")));
        QVERIFY(w->isDirty());
    }
}

void TstEditorSave::revertWithoutVersions()
{
    PlanEditorFixture f;
    frmEditor *w = f.open(f.planFile(QStringLiteral("COVER.RTF")));
    QVERIFY(w);
    // The archive dialog lists nothing and offers only Cancel.
    bool revertOffered = true;
    int rows = -1;
    guards::ModalHook modal([&](QDialog *d) {
        if (auto *archive = qobject_cast<plans::frmArchive *>(d)) {
            revertOffered = archive->cmdRevert->isEnabled();
            rows = archive->lvArchive->topLevelItemCount();
            archive->cmdCancel_Click();
        }
        return int(QDialog::Rejected);
    });
    ScriptedPrompter prompts;
    w->mnuRevert_Click();
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(rows, 0);
    QVERIFY(!revertOffered);
    // The file is left exactly as it was created.
    QCOMPARE(readAll(w->fileName()), sampleRtf);
}

QTEST_MAIN(TstEditorSave)
#include "tst_editorsave.moc"
