// The document window's opening and loading: the loader's duties, library documents, load errors,
// and the commands that put another document into a window.
#include "editor_fixture.h"

#include "core/backups.h"
#include "core/recent.h"
#include "editor/editorartwork.h"
#include "platform/db/recordset.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/settings.h"

#include <QMenu>
#include <QScreen>
#include <QToolBar>

using namespace core;

namespace {
// Reads the recentdoc rows of session.currentUser ordered by seq_nb and returns their filename_tx
// values in that order; no rows gives an empty list.
QStringList recentDocuments()
{
    QStringList out;
    auto rs = db::Recordset::select(database(), QStringLiteral("recentdoc"), QStringLiteral("username_tx = ?"),
                                    {session.currentUser}, QStringLiteral("seq_nb"));
    for (int r = 0; r < rs.recordCount(); ++r) {
        // The first pass moves onto the first record and each later pass advances one, so every
        // row up to recordCount is read once.
        r == 0 ? rs.moveFirst() : rs.moveNext();
        out << rs.text(QStringLiteral("filename_tx"));
    }
    return out;
}

// Counts the entries of docWindows that are still alive and visible. Null entries are skipped, so
// a failed open leaves this at zero.
int visibleDocumentWindows()
{
    int n = 0;
    for (const auto &w : docWindows)
        if (w && w->isVisible())
            ++n;
    return n;
}
} // namespace

class TstEditorWindow : public QObject {
    Q_OBJECT
private slots:
    void toolbarPicturesReadInADarkPalette();
    void planFileFromTemplate();
    void libraryDocumentStates_data();
    void libraryDocumentStates();
    void loadErrors_data();
    void loadErrors();
    void failedOpenInWindowKeepsDocument_data();
    void failedOpenInWindowKeepsDocument();
    void linkedInstructionsMargin_data();
    void linkedInstructionsMargin();
    void ownTabStopsAreKept();
    void headersToTypeIntoTakeNoRoom_data();
    void headersToTypeIntoTakeNoRoom();
    void openAsksBeforeReplacingChangedDocument_data();
    void openAsksBeforeReplacingChangedDocument();
    void openOfFileInAnotherWindowBringsItForward();
    void recentItems();
    void newFile();
    void staysOnScreen();
};

void TstEditorWindow::planFileFromTemplate()
{
    PlanEditorFixture f;
    QVERIFY(f.started);
    // The library copy of COVER.RTF is put in place before the plan file, created here with no
    // bytes, is opened.
    f.library(QStringLiteral("COVER.RTF"));
    const QString path = f.planFile(QStringLiteral("COVER.RTF"), QByteArray());
    ScriptedPrompter prompts;
    frmEditor *w = f.open(path);
    QVERIFY_PROMPTS(prompts);
    QVERIFY(w);
    QVERIFY(w->isVisible());
    // After the open, the plan file holds sampleRtf even though it was created empty.
    QCOMPARE(readAll(path), sampleRtf);
    QVERIFY(w->text().startsWith(QStringLiteral("Cover sheet")));
    QCOMPARE(w->windowTitle(), QStringLiteral("P1 - Cover Sheet"));
    QVERIFY(w->menuItem(QStringLiteral("mnuFileComplete"))->isEnabled());
    QVERIFY(w->menuItem(QStringLiteral("mnuFileSave"))->isEnabled());
    QVERIFY(w->menuItem(QStringLiteral("mnuFileSaveAs"))->isEnabled());
    QVERIFY(!w->isDirty());
    QCOMPARE(docSlots[w->slot()].fileName, path);
    QVERIFY(recentDocuments().contains(path));
    // Backed up at the open.
    QVERIFY(QFileInfo::exists(backupDirFor(path) + QStringLiteral("COVER.RTF")));
    // Headers and footers are there; fourteen left tabs every half inch.
    QCOMPARE(w->TextControl1->headerFooter(), int(wp::Header | wp::Footer));
    // 720 twips is half an inch, so slot 1 sits at 720 and slot 14 at 10080.
    for (int slot = 1; slot <= 14; ++slot) {
        w->TextControl1->setTabCurrent(slot);
        QCOMPARE(w->TextControl1->tabPos(), slot * 720);
    }
    // They are for the ruler: the file did not have them, and a save does not add them.
    QVERIFY(!w->TextControl1->document()->toRtf().contains("\\tx"));
    QCOMPARE(w->TextControl1->undoKind(), 0);
    // A second open of the file finds the same window.
    QCOMPARE(f.open(path), w);
}

void TstEditorWindow::libraryDocumentStates_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("allowSave");
    QTest::addColumn<bool>("saveOn"); // Save As; plain Save never writes a library file back
    QTest::addColumn<bool>("editOn");
    // A read-only instructions file allows neither Save As nor editing. The same file with saving
    // allowed allows both. The example file allows editing but not Save As. A file outside the
    // file table allows Save As and editing even with allowSave false.
    QTest::newRow("instructions, read-only") << "COVERI.RTF" << true << false << false << false;
    QTest::newRow("instructions, saving allowed") << "COVERI.RTF" << false << true << true << true;
    QTest::newRow("example, saving allowed") << "COVERE.RTF" << false << true << false << true;
    QTest::newRow("not in the file table") << "NOTES.RTF" << false << false << true << true;
}

void TstEditorWindow::libraryDocumentStates()
{
    QFETCH(QString, file);
    QFETCH(bool, readOnly);
    QFETCH(bool, allowSave);
    QFETCH(bool, saveOn);
    QFETCH(bool, editOn);
    PlanEditorFixture f;
    const QString path = f.library(file);
    const QByteArray before = readAll(path);
    // readOnly picks the ReadOnly value and allowSave is passed as the third argument. Plain Save
    // and the toolbar Save stay off for every row.
    frmEditor *w = f.open(path, readOnly ? ReadOnly::Yes : ReadOnly::No, allowSave);
    QVERIFY(w);
    QVERIFY(!w->menuItem(QStringLiteral("mnuFileSave"))->isEnabled());
    QCOMPARE(w->menuItem(QStringLiteral("mnuFileSaveAs"))->isEnabled(), saveOn);
    QVERIFY(!w->toolbarButton(QStringLiteral("save"))->isEnabled());
    QCOMPARE(w->menuItem(QStringLiteral("mnuEditCut"))->isEnabled(), editOn);
    QCOMPARE(w->menuItem(QStringLiteral("mnuEditPaste"))->isEnabled(), editOn);
    QCOMPARE(w->menu(QStringLiteral("mnuFormat"))->menuAction()->isEnabled(), editOn);
    for (const char *key : {"cut", "paste", "copy", "color"})
        QCOMPARE(w->toolbarButton(QString::fromLatin1(key))->isEnabled(), editOn);
    QVERIFY(!w->menuItem(QStringLiteral("mnuFileComplete"))->isEnabled());
    // Unlike a plan file, a library document gets no backup when it is opened.
    QVERIFY(!QFileInfo::exists(backupDirFor(path) + file));
    // Typing into a read-only document changes nothing; a locked one is never written.
    typeText(w, QStringLiteral("x"));
    // Only a read-only window is checked for staying clean; in the other rows the typed x may mark
    // the document changed.
    if (readOnly)
        QVERIFY(!w->isDirty());
    // Both branches call saveProc directly and expect ok to come back false with the file's bytes
    // unchanged. Only the message differs: a read-only refusal titled Quorvin, or a Library File
    // notice naming the file.
    if (!saveOn) {
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("Quorvin"), path + QStringLiteral(" is read-only and was not saved."));
        bool ok = true;
        w->saveProc(ok);
        QVERIFY(!ok);
        QVERIFY_PROMPTS(prompts);
        QCOMPARE(readAll(path), before);
    } else {
        // Reached all the same (a command of its own), a save is refused in words.
        ScriptedPrompter prompts;
        prompts.expectContaining(QStringLiteral("Library File"),
                                 file + QStringLiteral(" is part of the Quorvin library"));
        bool ok = true;
        w->saveProc(ok);
        QVERIFY(!ok);
        QVERIFY_PROMPTS(prompts);
        QCOMPARE(readAll(path), before);
    }
}

void TstEditorWindow::loadErrors_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message"); // %1: the path
    QTest::newRow("plain text") << QByteArray("just some words\n") << "%1 cannot be loaded.  Not an RTF file?";
    // Two groups are opened and none is closed, so the load ends inside a group.
    QTest::newRow("cut short") << QByteArray("{\\rtf1\\ansi {\\b bold")
                               << "%1 cannot be loaded: the file ends inside a group.";
    // 100000 nested braces, far past the 200-deep limit the message names, are all closed again,
    // so depth is the only fault.
    QTest::newRow("nested too deeply")
        << (QByteArray("{\\rtf1 ") + QByteArray(100000, '{') + QByteArray(100000, '}') + "}")
        << "The data in %1 cannot be opened in this editor: its groups are nested more than 200 deep.";
    // 4001 paragraphs inside one table cell make a single row more than the layout can hold.
    QTest::newRow("row too large") << (QByteArray("{\\rtf1\\trowd\\cellx1000\\intbl ") +
                                       QByteArray("x\\par ").repeated(4001) + "\\cell\\row}")
                                   << "The data in %1 cannot be opened in this editor: a table row holds more than one "
                                      "row can lay out.";
}

void TstEditorWindow::loadErrors()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    PlanEditorFixture f;
    const QString path = f.planFile(QStringLiteral("COVER.RTF"), bytes);
    ScriptedPrompter prompts;
    prompts.expect(QStringLiteral("Quorvin"), message.arg(path));
    QVERIFY(!f.open(path));
    QVERIFY_PROMPTS(prompts);
    // The slot is free again, no window shows, and the file is as it was.
    QCOMPARE(DocIndex(path), -1);
    QCOMPARE(visibleDocumentWindows(), 0);
    QCOMPARE(readAll(path), bytes);
    // Once mended, the file opens.
    writeAll(path, sampleRtf);
    QVERIFY(f.open(path));
}

void TstEditorWindow::failedOpenInWindowKeepsDocument_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message"); // %1: the path
    QTest::newRow("not rich text") << "TOC.RTF" << QByteArray("not rich text")
                                   << "%1 cannot be loaded.  Not an RTF file?";
    QTest::newRow("damaged rich text") << "TOC.RTF" << QByteArray("{\\rtf1\\ansi {\\b bold")
                                       << "%1 cannot be loaded: the file ends inside a group.";
    // A word processor's binary file (its compound-file signature, then binary bytes).
    QTest::newRow("foreign binary")
        << "FEAT.DOC" << (QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(512, '\0'))
        << "The data in %1 cannot be opened in this editor, which supports only .RTF and .TX files.";
}

void TstEditorWindow::failedOpenInWindowKeepsDocument()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    PlanEditorFixture f;
    // A document with its own header and body words, so the checks below can tell whether both
    // survive the failed open.
    const QByteArray original("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\header Head line\\par}"
                              "Section body words\\par}");
    const QString good = f.planFile(QStringLiteral("COVER.RTF"), original);
    const QString bad = f.planFile(file, bytes);
    frmEditor *w = f.open(good);
    QVERIFY(w);
    const int slot = DocIndex(good);
    QVERIFY(slot >= 0);
    const QString caption = w->windowTitle();
    const QString body = w->text();
    QVERIFY(body.contains(QStringLiteral("Section body words")));
    const int headers = w->TextControl1->headerFooter();
    const int marginTop = w->TextControl1->pageMarginTop();
    // For the life of this guard, every file dialog answers with the bad path, as if the user had
    // picked it.
    guards::CommonDialogs dialogs(
        fileDialogs([&](const rt::FileDialogRequest &) { return std::optional<QString>(bad); }));
    {
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("Quorvin"), message.arg(bad));
        // Open File tries to load the bad path into this window, and the message names that path.
        w->mnuFileOpen_Click();
        QVERIFY_PROMPTS(prompts);
    }
    // The window goes on with the document it showed, under its name and in its slot.
    QCOMPARE(w->fileName(), good);
    QCOMPARE(w->text(), body);
    QCOMPARE(w->TextControl1->headerFooter(), headers);
    QCOMPARE(w->TextControl1->pageMarginTop(), marginTop);
    QCOMPARE(w->windowTitle(), caption);
    QVERIFY(!w->isDirty());
    QVERIFY(w->isVisible());
    QCOMPARE(DocIndex(good), slot);
    QCOMPARE(DocIndex(bad), -1);
    QCOMPARE(readAll(bad), bytes);
    // A save now writes the section as it was, not an empty one.
    bool ok = false;
    w->saveProc(ok);
    QVERIFY(ok);
    QVERIFY(readAll(good).contains("Section body words"));
    QVERIFY(readAll(good).contains("Head line"));
}

void TstEditorWindow::linkedInstructionsMargin_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("top");
    // Top margins are in twips: 1296 is 0.9 inch and 1080 is 0.75 inch. The two names in their
    // exact letter case get 1296, while the same name in lower case gets 1080, so the name is
    // matched case-sensitively.
    QTest::newRow("new business") << "Linked SS Instructions NBus.doc" << 1296;
    QTest::newRow("existing business") << "Linked SS Instructions EBus.doc" << 1296;
    QTest::newRow("other letter case") << "linked ss instructions ebus.doc" << 1080;
}

void TstEditorWindow::linkedInstructionsMargin()
{
    QFETCH(QString, file);
    QFETCH(int, top);
    PlanEditorFixture f;
    // YesWithoutGridLines opens the document read-only with table grid lines off, and the Grid
    // Lines menu item is left unchecked to match.
    frmEditor *w = f.open(f.library(file), ReadOnly::YesWithoutGridLines, false);
    QVERIFY(w);
    QCOMPARE(w->TextControl1->pageMarginTop(), top);
    QVERIFY(!w->TextControl1->tableGridLines());
    QVERIFY(!w->menuItem(QStringLiteral("mnuChkGridLines"))->isChecked());
}

void TstEditorWindow::ownTabStopsAreKept()
{
    PlanEditorFixture f;
    // The file sets one tab stop of its own at 2000 twips.
    const QString path =
        f.planFile(QStringLiteral("COVER.RTF"), "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\tx2000 A\\tab B\\par}");
    frmEditor *w = f.open(path);
    QVERIFY(w);
    w->TextControl1->setTabCurrent(1);
    QCOMPARE(w->TextControl1->tabPos(), 2000);
    w->TextControl1->setTabCurrent(2);
    // Position 0 at the second slot shows the window added none of its half-inch stops to a
    // document that has its own.
    QCOMPARE(w->TextControl1->tabPos(), 0);
}

void TstEditorWindow::headersToTypeIntoTakeNoRoom_data()
{
    // Documents with a top margin of half an inch, under the header's distance plus a line.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<bool>("pushed"); // whether the body begins below its margin, under the header
    // Every row sets top and bottom margins of 720 twips, half an inch; only the last row has a
    // header with words in it.
    QTest::newRow("no header of its own") << QByteArray("{\\rtf1\\ansi\\margt720\\margb720 Body\\par}") << false;
    QTest::newRow("empty ones kept for typing into")
        << QByteArray("{\\rtf1\\ansi\\margt720\\margb720{\\*\\wphf5} Body\\par}") << false;
    QTest::newRow("a header with words") << QByteArray("{\\rtf1\\ansi\\margt720\\margb720{\\header Head\\par} Body\\par}")
                                         << true;
}

// The window gives a document without headers and footers empty ones to type into; they leave
// the body at the page's own top margin until typed into, as a document without them is laid out.
void TstEditorWindow::headersToTypeIntoTakeNoRoom()
{
    QFETCH(QByteArray, rtf);
    QFETCH(bool, pushed);
    PlanEditorFixture f;
    frmEditor *w = f.open(f.planFile(QStringLiteral("COVER.RTF"), rtf));
    QVERIFY(w);
    // Every row ends up with a header, including the one whose file had none.
    QVERIFY(w->TextControl1->headerFooter() & wp::Header);
    // caretPlace reports the line rectangle at position 0. The lambda returns -1 when that fails,
    // so a failure cannot pass the checks against 720 or 900.
    const auto bodyTop = [&] {
        int page = 0;
        QRectF line;
        return w->TextControl1->renderer().caretPlace(0, &page, &line) ? line.top() : -1.0;
    };
    if (!pushed) {
        // With an empty header, the body starts right at the 720-twip margin.
        QCOMPARE(bodyTop(), 720.0);
        QCOMPARE(w->TextControl1->document()->bodyPage().bottom, 720);
        // Words typed into the header push the body down.
        QTextCursor(w->TextControl1->document()->headerFooter(wp::Header)).insertText(QStringLiteral("Head"));
    }
    // Once the header holds words, the body must start below 900 twips, past the 720 margin. The
    // value is printed on failure.
    QVERIFY2(bodyTop() > 900, qPrintable(QString::number(bodyTop())));
    // Saved and opened again, it is laid out alike.
    const QByteArray saved = w->TextControl1->document()->toRtf();
    wp::TextDocument again;
    QVERIFY(again.loadRtf(saved).ok());
    QCOMPARE(again.bodyPage().top, w->TextControl1->document()->bodyPage().top);
}

void TstEditorWindow::openAsksBeforeReplacingChangedDocument_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<bool>("saved");
    // Yes saves and then replaces, No replaces without saving, and Cancel does neither, so the
    // file dialog is never shown.
    QTest::newRow("yes") << int(rt::vbYes) << true << true;
    QTest::newRow("no") << int(rt::vbNo) << true << false;
    QTest::newRow("cancel") << int(rt::vbCancel) << false << false;
}

void TstEditorWindow::openAsksBeforeReplacingChangedDocument()
{
    QFETCH(int, answer);
    QFETCH(bool, replaced);
    QFETCH(bool, saved);
    PlanEditorFixture f;
    const QString first = f.planFile(QStringLiteral("COVER.RTF"));
    const QString second = f.planFile(QStringLiteral("TOC.RTF"));
    frmEditor *w = f.open(first);
    QVERIFY(w);
    typeText(w, QStringLiteral("Typed "));
    QVERIFY(w->isDirty());
    bool dialogShown = false;
    // The file dialog records that it was shown and answers any request with the second file.
    guards::CommonDialogs dialogs(fileDialogs([&](const rt::FileDialogRequest &r) {
        dialogShown = true;
        // QCOMPARE returns from the function it is in when it fails. The inner lambda returns
        // void, so it can hold the checks while the outer one returns the path.
        [&] {
            QCOMPARE(r.title, QStringLiteral("Open File"));
            QCOMPARE(r.filter, QStringLiteral("Rich Text Format (*.rtf)|*.rtf|TxTextControl (*.tx)|*.tx"));
        }();
        return std::optional<QString>(second);
    }));
    ScriptedPrompter prompts;
    // The row's button is handed back to the window as the user's answer to the save question.
    prompts.expect(QStringLiteral("Save Changes"), QStringLiteral("Save changes to COVER.RTF?"), answer);
    w->mnuFileOpen_Click();
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(dialogShown, replaced);
    QCOMPARE(w->fileName(), replaced ? second : first);
    // After a replace the window's slot holds the new path; after a cancel it still holds the
    // first.
    QCOMPARE(DocIndex(replaced ? second : first), w->slot());
    QCOMPARE(readAll(first).contains("Typed"), saved);
    QCOMPARE(w->isDirty(), !replaced);
    if (replaced) {
        QCOMPARE(w->windowTitle(), QStringLiteral("P1 - Table of Contents"));
        // The directory of the opened file is stored in the opendir setting.
        QCOMPARE(rt::getSetting(QStringLiteral("quorvin"), QStringLiteral("editor"), QStringLiteral("opendir")),
                 f.planDir);
    }
}

void TstEditorWindow::openOfFileInAnotherWindowBringsItForward()
{
    PlanEditorFixture f;
    const QString a = f.planFile(QStringLiteral("COVER.RTF"));
    const QString b = f.planFile(QStringLiteral("TOC.RTF"));
    frmEditor *wa = f.open(a);
    frmEditor *wb = f.open(b);
    QVERIFY(wa && wb && wa != wb);
    guards::CommonDialogs dialogs(
        fileDialogs([&](const rt::FileDialogRequest &) { return std::optional<QString>(b); }));
    ScriptedPrompter prompts;
    // Picking a file that is open in another window leaves this window's document and both slots
    // as they were, with no message.
    wa->mnuFileOpen_Click();
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(wa->fileName(), a);
    QCOMPARE(DocIndex(b), wb->slot());
    QCOMPARE(DocIndex(a), wa->slot());
}

void TstEditorWindow::recentItems()
{
    PlanEditorFixture f;
    const QString a = f.planFile(QStringLiteral("COVER.RTF"));
    const QString b = f.planFile(QStringLiteral("TOC.RTF"));
    QPointer<frmEditor> wb = f.open(b);
    QPointer<frmEditor> wa = f.open(a);
    QVERIFY(wa && wb);
    // The recent items name the documents, newest first.
    QCOMPARE(wa->menuItem(QStringLiteral("mnuFileRecent"), 1)->toolTip(), a);
    QCOMPARE(wa->menuItem(QStringLiteral("mnuFileRecent"), 2)->toolTip(), b);
    QVERIFY(wa->menuItem(QStringLiteral("mnuFileSepRecent"))->isVisible());
    // The QPointer turns null only once the window is destroyed, which QTRY_VERIFY waits for while
    // it runs the event loop.
    wb->unload(true);
    QTRY_VERIFY(!wb);
    // A changed document is asked about before its window gives way to the recent file.
    typeText(wa, QStringLiteral("Typed "));
    ScriptedPrompter prompts;
    // Cancel at the save question keeps the changed document in its window.
    prompts.expect(QStringLiteral("Save Changes"), QStringLiteral("Save changes to COVER.RTF?"), rt::vbCancel);
    wa->mnuFileRecent_Click(2);
    QVERIFY_PROMPTS(prompts);
    QVERIFY(wa && wa->isLoaded());
    QVERIFY(DocIndex(b) > 0);
    // A recent file that is gone is said so and leaves the list.
    const QString gone = f.planDir + QStringLiteral("PURPOSE.RTF");
    // updateRecentList puts the missing file at the top of the list, so it becomes item 1.
    updateRecentList(RecentKind::Documents, gone);
    QCOMPARE(wa->menuItem(QStringLiteral("mnuFileRecent"), 1)->toolTip(), gone);
    prompts.expect(QStringLiteral("Quorvin"), gone + QStringLiteral(" does not exist."));
    wa->mnuFileRecent_Click(1);
    QVERIFY_PROMPTS(prompts);
    // The missing file is removed from the recent table as well as reported.
    QVERIFY(!recentDocuments().contains(gone));
}

void TstEditorWindow::newFile()
{
    PlanEditorFixture f;
    guards::Services services;
    QStringList opened;
    // Each request to open a document is recorded here as path|readOnly|allowSave instead of
    // opening one, and 0 is returned as the slot.
    services->openDocument = [&](const QString &path, ReadOnly readOnly, bool, bool allowSave) {
        opened << QStringLiteral("%1|%2|%3").arg(path).arg(int(readOnly)).arg(allowSave);
        return 0;
    };
    // An untitled window ignores the command.
    const int slot = newDocument(QStringLiteral(" "), ReadOnly::No, true);
    QPointer<frmEditor> untitled = frmEditor::ofSlot(slot);
    QVERIFY(untitled);
    QCOMPARE(untitled->windowTitle(), QStringLiteral("Form1"));
    QVERIFY(untitled->menuItem(QStringLiteral("mnuFileSave"))->isEnabled());
    QVERIFY(!untitled->menuItem(QStringLiteral("mnuFilePageSetup"))->isEnabled());
    untitled->mnuFileNew_Click();
    QVERIFY(opened.isEmpty());
    QVERIFY(untitled && untitled->isLoaded());
    // A named one closes and asks for an untitled one.
    QPointer<frmEditor> named = f.open(f.planFile(QStringLiteral("COVER.RTF")));
    named->mnuFileNew_Click();
    // The new document is requested with an empty path, readOnly 0 and allowSave 1, and the named
    // window then goes away.
    QCOMPARE(opened, QStringList{QStringLiteral("|0|1")});
    QTRY_VERIFY(!named);
}

void TstEditorWindow::staysOnScreen()
{
    PlanEditorFixture f;
    frmEditor *w = f.open(f.planFile(QStringLiteral("COVER.RTF")));
    QVERIFY(w);
    const QRect avail = w->screen()->availableGeometry();
    QVERIFY2(avail.contains(w->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                .arg(w->frameGeometry().x())
                                                                .arg(w->frameGeometry().y())
                                                                .arg(w->frameGeometry().width())
                                                                .arg(w->frameGeometry().height())));
    // Moved half off the screen, it comes back when shown again.
    w->hide();
    // Placed 50 pixels from the bottom-right corner of the available area, the frame hangs mostly
    // off screen until showing it moves it back.
    w->move(avail.right() - 50, avail.bottom() - 50);
    w->show();
    QVERIFY(avail.contains(w->frameGeometry()));
}

void TstEditorWindow::toolbarPicturesReadInADarkPalette()
{
    // The lines of each picture are drawn in the palette's ink: light on a dark palette.
    const QPalette before = QApplication::palette();
    // A dark window and button color with near-white ButtonText, the ink the icons are expected to
    // draw their lines in.
    QPalette dark(QColor(45, 45, 48), QColor(53, 53, 56));
    dark.setColor(QPalette::ButtonText, QColor(235, 235, 235));
    QApplication::setPalette(dark);
    for (const char *key : {"new", "spellcheck", "save", "cut"}) {
        const QImage image = editor::toolbarIcon(QString::fromLatin1(key)).pixmap(32, 32).toImage();
        int light = 0, dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Only opaque, nearly grey pixels are counted, so colored parts of an icon are
                // ignored. A lightness above 160 counts as light and below 90 as dark.
                if (c.alpha() > 200 && c.saturation() < 40) {
                    light += c.lightness() > 160;
                    dark += c.lightness() < 90;
                }
            }
        // Each icon needs at least one light line pixel and no dark one; the key names the icon
        // that fails.
        QVERIFY2(light > 0 && dark == 0, key);
    }
    // The saved palette is put back so later tests draw with it.
    QApplication::setPalette(before);
}

QTEST_MAIN(TstEditorWindow)
#include "tst_editorwindow.moc"
