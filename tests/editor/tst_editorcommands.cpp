// The document window's editing, format, insert, table and view commands and the text control's
// events as the window handles them.
#include "editor_fixture.h"

#include "platform/runtime/settings.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>

using namespace core;

// Drives one document window, opened on the plan file COVER.RTF, through its menu handlers,
// toolbar keys and text control, then checks the text, selection, undo captions, dirty flag,
// clipboard and stored settings that result. Each test builds its own PlanEditorFixture and
// window. Dialogs the window would show are answered through guards::CommonDialogs and
// guards::ModalHook. ScriptedPrompter checks message boxes, and one with no expectation set
// asserts that no message came at all. Edit menu items get their captions and enabled states when
// mnuEdit_Click runs, so checks on those items open the menu first.
class TstEditorCommands : public QObject {
    Q_OBJECT
private slots:
    void undoRedoCaptions();
    void undoRedoKeys_data();
    void undoRedoKeys();
    void changesMarkTheDocument();
    void clipboard();
    void colourButton();
    void insertKey_data();
    void insertKey();
    void selectTableParts_data();
    void selectTableParts();
    void tableInsertions();
    void gridLinesAndControlCharacters();
    void headerAndFooter();
    void insertPicture();
    void helpCommands();
    void toolbarKeys();
};

namespace {
frmEditor *openCover(PlanEditorFixture &f)
{
    // Every caller checks the returned window with QVERIFY before using it. The tests rely on the
    // document's text starting with "Cover sheet" and holding "Second paragraph".
    return f.open(f.planFile(QStringLiteral("COVER.RTF")));
}

// A 3 x 3 table after the document's text, each cell holding its row and column ("r2c3").
int fillTable(frmEditor *w)
{
    wp::TextControl *c = w->TextControl1;
    // The caret goes to the end first, so the table comes after the document's text. That is why
    // caret position 0 lies outside any table in later checks.
    c->setSelStart(c->text().length());
    // Returns 0 when the table cannot be inserted; selectTableParts checks that the result is
    // greater than 0.
    if (!c->tableInsert(3, 3))
        return 0;
    // The table id is read at the caret right after the insertion.
    const int t = c->tableAtInputPos();
    for (int r = 1; r <= 3; ++r)
        for (int col = 1; col <= 3; ++col) {
            // Text goes in one position before tableCellStart, with an empty selection so nothing
            // is replaced. tableCellStart is asked afresh for each cell, so earlier insertions do
            // not shift later cells. selectTableParts later puts the caret at tableCellStart
            // itself to land inside a filled cell.
            c->setSelStart(c->tableCellStart(t, r, col) - 1);
            c->setSelLength(0);
            c->setSelText(QStringLiteral("r%1c%2").arg(r).arg(col));
        }
    return t;
}

QString captionAfterOpening(frmEditor *w, const char *item)
{
    // The Edit menu is opened before the caption is read because captions and enabled states are
    // set when it opens; item is the action's object name.
    w->mnuEdit_Click();
    return w->menuItem(QString::fromLatin1(item))->text();
}
} // namespace

// The Undo caption names the kind of the last step: typing gives "Input", Backspace gives
// "Deletion" and a character format merge gives "Formatting". After an undo, the same kind moves
// to the Redo caption.
void TstEditorCommands::undoRedoCaptions()
{
    PlanEditorFixture f;
    frmEditor *w = openCover(f);
    QVERIFY(w);
    QCOMPARE(captionAfterOpening(w, "mnuEditUndo"), QStringLiteral("Undo"));
    // Nothing has been done yet, so both items are disabled; their states were set when the menu
    // opened on the line above.
    QVERIFY(!w->menuItem(QStringLiteral("mnuEditUndo"))->isEnabled());
    QVERIFY(!w->menuItem(QStringLiteral("mnuEditRedo"))->isEnabled());
    typeText(w, QStringLiteral("abc"));
    QCOMPARE(captionAfterOpening(w, "mnuEditUndo"), QStringLiteral("Undo Input"));
    QVERIFY(w->menuItem(QStringLiteral("mnuEditUndo"))->isEnabled());
    QTest::keyClick(w->TextControl1, Qt::Key_Backspace);
    QCOMPARE(captionAfterOpening(w, "mnuEditUndo"), QStringLiteral("Undo Deletion"));
    w->mnuEditUndo_Click();
    QCOMPARE(captionAfterOpening(w, "mnuEditRedo"), QStringLiteral("Redo Deletion"));
    QVERIFY(w->menuItem(QStringLiteral("mnuEditRedo"))->isEnabled());
    // Redo puts the deletion back, so the bold format below becomes the latest step.
    w->mnuEditRedo_Click();
    w->TextControl1->setSelStart(0);
    w->TextControl1->setSelLength(3);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // Bolds the first three characters, the "abc" typed at the start.
    w->TextControl1->mergeSelectionFormat(bold);
    QCOMPARE(captionAfterOpening(w, "mnuEditUndo"), QStringLiteral("Undo Formatting"));
    w->mnuEditUndo_Click();
    QCOMPARE(captionAfterOpening(w, "mnuEditRedo"), QStringLiteral("Redo Formatting"));
}

void TstEditorCommands::undoRedoKeys_data()
{
    // Each row is a redo sequence the window must answer; Ctrl+Z is the undo key in both rows.
    QTest::addColumn<QKeySequence>("redo");
    QTest::newRow("Ctrl+Y") << QKeySequence(QStringLiteral("Ctrl+Y"));
    QTest::newRow("Ctrl+Shift+Z") << QKeySequence(QStringLiteral("Ctrl+Shift+Z"));
}

void TstEditorCommands::undoRedoKeys()
{
    QFETCH(QKeySequence, redo);
    PlanEditorFixture f;
    frmEditor *w = openCover(f);
    QVERIFY(w);
    // The Edit menu shows the keys the window answers.
    QCOMPARE(w->menuItem(QStringLiteral("mnuEditUndo"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
    // Ctrl+Y is the primary shortcut, but the row's sequence only has to be among the item's
    // shortcuts.
    QCOMPARE(w->menuItem(QStringLiteral("mnuEditRedo"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+Y")));
    QVERIFY(w->menuItem(QStringLiteral("mnuEditRedo"))->shortcuts().contains(redo));
    // Shortcuts only reach an active window, so the test waits until the window is active before
    // pressing keys.
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    const QString before = w->TextControl1->text();
    // The caret goes to 0 so the typed words come before the document's text, and before stays as
    // the suffix to compare against.
    w->TextControl1->setSelStart(0);
    typeText(w, QStringLiteral("Bright new "));
    typeText(w, QStringLiteral("day "));
    // The two typeText calls build "Bright new day " ahead of the existing text.
    QCOMPARE(w->TextControl1->text(), QStringLiteral("Bright new day ") + before);
    // A word a step, whether the menu item or the control takes the key.
    QTest::keySequence(w->TextControl1, QKeySequence(QStringLiteral("Ctrl+Z")));
    QCOMPARE(w->TextControl1->text(), QStringLiteral("Bright new ") + before);
    w->mnuEdit_Click(); // the menu opened once: its items' states are set
    // These two undos remove "new " and then "Bright ", leaving the text as it was.
    QTest::keySequence(w->TextControl1, QKeySequence(QStringLiteral("Ctrl+Z")));
    QTest::keySequence(w->TextControl1, QKeySequence(QStringLiteral("Ctrl+Z")));
    QCOMPARE(w->TextControl1->text(), before);
    // Each redo press restores one word, starting with "Bright ".
    QTest::keySequence(w->TextControl1, redo);
    QCOMPARE(w->TextControl1->text(), QStringLiteral("Bright ") + before);
    QTest::keySequence(w->TextControl1, redo);
    QCOMPARE(w->TextControl1->text(), QStringLiteral("Bright new ") + before);
}

void TstEditorCommands::changesMarkTheDocument()
{
    PlanEditorFixture f;
    frmEditor *w = openCover(f);
    QVERIFY(w);
    QVERIFY(!w->isDirty());
    // Moving the caret is no change.
    QTest::keyClick(w->TextControl1, Qt::Key_End);
    QTest::keyClick(w->TextControl1, Qt::Key_Down);
    QVERIFY(!w->isDirty());
    typeText(w, QStringLiteral("x"));
    QVERIFY(w->isDirty());
}

void TstEditorCommands::clipboard()
{
    PlanEditorFixture f;
    frmEditor *w = openCover(f);
    QVERIFY(w);
    // Another widget holds the focus, so the focus check after Copy means something.
    QWidget other;
    other.show();
    other.setFocus();
    w->TextControl1->setSelStart(0);
    w->TextControl1->setSelLength(5);
    // The menu's Copy leaves the focus where it is; the toolbar's takes it to the document.
    w->mnuEditCopy_Click();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Cover"));
    QVERIFY(!w->TextControl1->hasFocus());
    // Cut leaves "Cover" on the clipboard, removes the five selected characters and marks the
    // document changed.
    w->Toolbar1_ButtonClick(QStringLiteral("cut"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Cover"));
    QVERIFY(w->text().startsWith(QStringLiteral(" sheet")));
    QVERIFY(w->isDirty());
    // With the caret at the start of "paragraph", Paste inserts "Cover" there, giving "Second
    // Coverparagraph".
    w->TextControl1->setSelStart(w->TextControl1->text().indexOf(QStringLiteral("paragraph")));
    w->mnuEditPaste_Click();
    QVERIFY(w->text().contains(QStringLiteral("Second Coverparagraph")));
}

void TstEditorCommands::colourButton()
{
    PlanEditorFixture f;
    frmEditor *w = openCover(f);
    QVERIFY(w);
    w->TextControl1->setSelStart(0);
    w->TextControl1->setSelLength(5);
    const QColor before = w->TextControl1->foreColor();
    // An empty optional is the colour dialog's cancel: the colour and the dirty flag must stay as
    // they were.
    std::optional<QColor> answer;
    // The stub ignores the colour it is offered and returns whatever answer holds at the moment of
    // the click.
    guards::CommonDialogs dialogs(colorDialogs([&](const QColor &) { return answer; }));
    // Has no expectation, so the final check asserts that neither click showed a message.
    ScriptedPrompter prompts;
    w->Toolbar1_ButtonClick(QStringLiteral("color"));
    QCOMPARE(w->TextControl1->foreColor(), before);
    QVERIFY(!w->isDirty());
    answer = QColor(200, 0, 0);
    w->Toolbar1_ButtonClick(QStringLiteral("color"));
    QCOMPARE(w->TextControl1->foreColor(), QColor(200, 0, 0));
    QVERIFY(w->isDirty());
    QVERIFY_PROMPTS(prompts);
}

void TstEditorCommands::insertKey_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("toggles");
    // Only Insert pressed alone flips the insert mode; with Shift or with Ctrl it must leave the
    // mode unchanged.
    QTest::newRow("alone") << int(Qt::NoModifier) << true;
    QTest::newRow("with Shift") << int(Qt::ShiftModifier) << false;
    QTest::newRow("with Ctrl") << int(Qt::ControlModifier) << false;
}

void TstEditorCommands::insertKey()
{
    QFETCH(int, modifiers);
    QFETCH(bool, toggles);
    PlanEditorFixture f;
    frmEditor *w = openCover(f);
    QVERIFY(w);
    const bool before = w->TextControl1->insertMode();
    QTest::keyClick(w->TextControl1, Qt::Key_Insert, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(w->TextControl1->insertMode(), toggles ? !before : before);
}

void TstEditorCommands::selectTableParts_data()
{
    QTest::addColumn<QString>("select"); // Table, Row or Cell
    QTest::addColumn<QString>("remove"); // Rows or Columns
    QTest::addColumn<int>("rows");       // what remains; 0: no table
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("gone"); // a cell text that went
    QTest::addColumn<QString>("kept"); // one that stayed
    // Each row gives the selection command, the delete command, the table size that remains, and a
    // cell text that must go and one that must stay.
    QTest::newRow("cell, then columns") << "Cell"
                                        << "Columns" << 3 << 2 << "r1c2"
                                        << "r1c3";
    QTest::newRow("cell, then rows") << "Cell"
                                     << "Rows" << 2 << 3 << "r2c1"
                                     << "r3c1";
    QTest::newRow("row, then rows") << "Row"
                                    << "Rows" << 2 << 3 << "r2c3"
                                    << "r3c1";
    // Deleting all rows of a selected table removes the table, so the document's own "Second
    // paragraph" is the kept text and no size is checked.
    QTest::newRow("table, then rows") << "Table"
                                      << "Rows" << 0 << 0 << "r3c3"
                                      << "Second paragraph";
}

void TstEditorCommands::selectTableParts()
{
    QFETCH(QString, select);
    QFETCH(QString, remove);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QString, gone);
    QFETCH(QString, kept);
    PlanEditorFixture f;
    frmEditor *w = openCover(f);
    QVERIFY(w);
    wp::TextControl *c = w->TextControl1;
    const int t = fillTable(w);
    QVERIFY(t > 0);
    c->setSelStart(c->tableCellStart(t, 2, 2)); // inside r2c2
    c->setSelLength(0);
    if (select == QLatin1String("Table"))
        w->mnuSelectTable_Click();
    else if (select == QLatin1String("Row"))
        w->mnuSelectRow_Click();
    else
        w->mnuSelectCell_Click();
    // Select Cell must select exactly the cell's text "r2c2".
    if (select == QLatin1String("Cell"))
        QCOMPARE(c->selText(), QStringLiteral("r2c2"));
    if (remove == QLatin1String("Rows"))
        w->mnuDelRows_Click();
    else
        w->mnuDelColumns_Click();
    // Select Cell removed column 2 or row 2 alone; Select Row row 2 alone.
    if (select == QLatin1String("Cell") && remove == QLatin1String("Columns"))
        gone = QStringLiteral("r1c2");
    // QVERIFY2 prints the whole text when the check fails.
    QVERIFY2(!c->text().contains(gone), qPrintable(c->text()));
    QVERIFY2(c->text().contains(kept), qPrintable(c->text()));
    // rows is 0 only where the table is gone. Otherwise the caret goes into a kept cell so
    // tableAtInputPos finds the remaining table.
    if (rows) {
        c->setSelStart(c->text().indexOf(kept));
        QCOMPARE(c->tableRows(c->tableAtInputPos()), rows);
        QCOMPARE(c->tableColumns(c->tableAtInputPos()), columns);
    }
    // Delete > Table is Select Table and Delete Rows.
    if (select == QLatin1String("Table")) {
        // A fresh table is needed because the first one was deleted.
        const int t2 = fillTable(w);
        c->setSelStart(c->tableCellStart(t2, 1, 1));
        w->mnuDelTable_Click();
        QVERIFY(!c->text().contains(QStringLiteral("r1c1")));
        // Outside a table nothing happens and nothing is said.
        ScriptedPrompter prompts;
        // Position 0 is in the document's text, before the table fillTable appended, so none of
        // the three commands has a table to act on.
        c->setSelStart(0);
        w->mnuDelTable_Click();
        w->mnuSelectRow_Click();
        w->mnuSelectCell_Click();
        QCOMPARE(c->selLength(), 0);
        QVERIFY_PROMPTS(prompts);
    }
}

void TstEditorCommands::tableInsertions()
{
    PlanEditorFixture f;
    frmEditor *w = openCover(f);
    QVERIFY(w);
    wp::TextControl *c = w->TextControl1;
    const int t = fillTable(w);
    // The caret sits in r2c2. One column on each side and one row above and below turn the 3 x 3
    // table into 5 x 5.
    c->setSelStart(c->tableCellStart(t, 2, 2));
    w->mnuInsertColLeft_Click();
    w->mnuInsertColRight_Click();
    w->mnuInsertRowAbove_Click();
    w->mnuInsertRowBelow_Click();
    // The caret is placed again on r2c2's text. With one row added above and one column added to
    // its left, the cell is now at row 3, column 3.
    c->setSelStart(c->text().indexOf(QStringLiteral("r2c2")));
    QCOMPARE(c->tableRows(c->tableAtInputPos()), 5);
    QCOMPARE(c->tableColumns(c->tableAtInputPos()), 5);
    QCOMPARE(c->tableRowAtInputPos(), 3);
    QCOMPARE(c->tableColAtInputPos(), 3);
}

void TstEditorCommands::gridLinesAndControlCharacters()
{
    PlanEditorFixture f;
    frmEditor *w = openCover(f);
    QVERIFY(w);
    QAction *grid = w->menuItem(QStringLiteral("mnuChkGridLines"));
    QAction *ctrl = w->menuItem(QStringLiteral("mnuViewCtrl"));
    // By default grid lines are shown and control characters are not.
    QVERIFY(grid->isChecked());
    QVERIFY(!ctrl->isChecked());
    // Triggering the action flips its check mark and the control's setting together.
    grid->trigger();
    QVERIFY(!grid->isChecked());
    QVERIFY(!w->TextControl1->tableGridLines());
    grid->trigger();
    QVERIFY(grid->isChecked());
    QVERIFY(w->TextControl1->tableGridLines());
    ctrl->trigger();
    QVERIFY(ctrl->isChecked());
    QVERIFY(w->TextControl1->controlChars());
    // The caret's moves bring the check mark back to the control's setting.
    w->TextControl1->setTableGridLines(false);
    QTest::keyClick(w->TextControl1, Qt::Key_Right);
    QVERIFY(!grid->isChecked());
}

void TstEditorCommands::headerAndFooter()
{
    PlanEditorFixture f;
    frmEditor *w = openCover(f);
    QVERIFY(w);
    w->mnuViewHeader_Click();
    // Either the header flag or the first-page header flag is accepted.
    QVERIFY(w->TextControl1->headerFooterEditing() & (wp::Header | wp::FirstHeader));
    typeText(w, QStringLiteral("Acme header"));
    w->mnuViewFooter_Click();
    QVERIFY(w->TextControl1->headerFooterEditing() & (wp::Footer | wp::FirstFooter));
    // The text typed into the header alone has marked the document changed.
    QVERIFY(w->isDirty());
}

void TstEditorCommands::insertPicture()
{
    PlanEditorFixture f;
    frmEditor *w = openCover(f);
    QVERIFY(w);
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The art folder lives under the fixture root. logo.png is a real 40 x 20 PNG; broken.png
    // holds plain text under a picture suffix.
    const QString folder = f.fx.root() + QStringLiteral("/art/");
    QDir().mkpath(folder);
    QVERIFY(image.save(folder + QStringLiteral("logo.png")));
    writeAll(folder + QStringLiteral("broken.png"), "not a picture");
    std::optional<QString> answer;
    QList<rt::FileDialogRequest> requests;
    // Every file dialog request is recorded, and answer decides what the dialog returns; an empty
    // answer means Cancel.
    guards::CommonDialogs dialogs(fileDialogs([&](const rt::FileDialogRequest &r) {
        requests << r;
        return answer;
    }));
    ScriptedPrompter prompts;
    // Cancel: nothing changes, the folder is not stored.
    w->mnuInsertPicture_Click();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].title, QStringLiteral("Open Picture File"));
    QCOMPARE(requests[0].defaultSuffix, QStringLiteral("bmp"));
    QVERIFY(requests[0].filter.startsWith(QStringLiteral("Pictures (*.bmp,*.gif,*.jpg,*.png,*.wmf)|")));
    QVERIFY(!w->isDirty());
    // After Cancel, no picture directory is stored.
    QCOMPARE(rt::getSetting(QStringLiteral("quorvin"), QStringLiteral("settings"), QStringLiteral("picturedir")),
             QString());
    answer = folder + QStringLiteral("logo.png");
    w->mnuInsertPicture_Click();
    QVERIFY(w->isDirty());
    // A chosen picture stores its folder, trailing slash included, under picturedir.
    QCOMPARE(rt::getSetting(QStringLiteral("quorvin"), QStringLiteral("settings"), QStringLiteral("picturedir")),
             folder);
    // The inserted picture appears as a \pict group in the RTF the control writes.
    QVERIFY(w->TextControl1->saveToMemory(wp::FormatRtf).contains("\\pict"));
    w->mnuInsertPicture_Click();
    // The next file dialog starts in the stored folder.
    QCOMPARE(requests.last().directory, folder);
    // A file that is no picture is said so.
    answer = folder + QStringLiteral("broken.png");
    // The message is the full path followed by the fixed text.
    prompts.expect(QStringLiteral("Quorvin"), *answer + QStringLiteral(" cannot be inserted.  Not a picture?"));
    w->mnuInsertPicture_Click();
    QVERIFY_PROMPTS(prompts);
}

void TstEditorCommands::helpCommands()
{
    PlanEditorFixture f;
    frmEditor *w = openCover(f);
    QVERIFY(w);
    int modal = 0;
    // Every modal dialog is counted and accepted at once, so About does not block the test.
    guards::ModalHook hook([&](QDialog *) {
        ++modal;
        return int(QDialog::Accepted);
    });
    w->mnuHelpAbout_Click();
    QCOMPARE(modal, 1);
    // The help pages belong to the main window's resources, which this test does not link.
    ScriptedPrompter prompts;
    prompts.expect(QStringLiteral("Help Error"), QStringLiteral("The help pages cannot be found."));
    w->mnuHelpTopics_Click();
    QVERIFY_PROMPTS(prompts);
}

void TstEditorCommands::toolbarKeys()
{
    PlanEditorFixture f;
    frmEditor *w = openCover(f);
    QVERIFY(w);
    // keys and tips are parallel lists: tips[i] is the tool tip of the button with key keys[i].
    const QStringList keys = {QStringLiteral("new"),   QStringLiteral("open"),       QStringLiteral("save"),
                              QStringLiteral("print"), QStringLiteral("cut"),        QStringLiteral("copy"),
                              QStringLiteral("paste"), QStringLiteral("spellcheck"), QStringLiteral("color")};
    const QStringList tips = {
        QStringLiteral("New document"), QStringLiteral("Open document"), QStringLiteral("Save"),
        QStringLiteral("Print"),        QStringLiteral("Cut"),           QStringLiteral("Copy"),
        QStringLiteral("Paste"),        QStringLiteral("Spell check"),   QStringLiteral("Color pallete")};
    // Each button must exist, carry its tip and have an icon.
    for (int i = 0; i < keys.size(); ++i) {
        QVERIFY2(w->toolbarButton(keys[i]), qPrintable(keys[i]));
        QCOMPARE(w->toolbarButton(keys[i])->toolTip(), tips[i]);
        QVERIFY(!w->toolbarButton(keys[i])->icon().isNull());
    }
    // A key that matches none does nothing.
    ScriptedPrompter prompts;
    // Key matching is case-sensitive: "Save" does not reach the "save" button, and no message
    // appears.
    w->Toolbar1_ButtonClick(QStringLiteral("Save"));
    QVERIFY_PROMPTS(prompts);
}

QTEST_MAIN(TstEditorCommands)
#include "tst_editorcommands.moc"
