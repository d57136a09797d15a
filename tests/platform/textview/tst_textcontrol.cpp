// The text control as the document window, printing and output use it.
#include "common/scripted_prompter.h"
#include "platform/base/layoutfaces.h"
#include "platform/runtime/dialogs.h"
#include "platform/text/pagefields.h"
#include "platform/text/paragraphformats.h"
#include "platform/text/testdocs.h"
#include "platform/text/textformats.h"
#include "platform/textview/bulletsdialog.h"
#include "platform/textview/finddialog.h"
#include "platform/textview/fontdialog.h"
#include "platform/textview/paragraphdialog.h"
#include "platform/textview/tableattributesdialog.h"
#include "platform/textview/textbuttonbar.h"
#include "platform/textview/textcontrol.h"
#include "platform/textview/textruler.h"
#include "platform/textview/textstatusbar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextTable>
#include <QVBoxLayout>
#include <QtTest>

using namespace testing;

// A heading and one paragraph, with blue (1) and dark red (2) in the colour table, as the templates
// colour their prompts.
static QByteArray promptDocument(const QByteArray &paragraph)
{
    // The heading comes before `paragraph`, so any text a caller finds with indexOf lies past
    // position 0. Colour table entry 0 is empty, which makes \cf1 blue (0,0,255) and \cf2
    // (128,0,0), the `blue` and `red` values the data rows compare against. Prompts use \fs28:
    // half-points, so 14 points, which is the size the typing tests expect to stay.
    return "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue255;\\red128\\green0\\blue0;}"
           "\\pard\\fs22 Heading\\par\\pard " +
           paragraph + "\\par}";
}

// A ruler over a text control, as the document window stacks them, in `window`.
static std::pair<wp::TextRuler *, wp::TextControl *> rulerOverControl(QWidget &window)
{
    // The layout is parented to `window` and takes the ruler and control as children, so both are
    // deleted with the window. Zero margins and spacing put the ruler flush above the control, and
    // rulerX relies on that when it maps positions between them.
    auto *layout = new QVBoxLayout(&window);
    auto *ruler = new wp::TextRuler;
    auto *c = new wp::TextControl;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ruler);
    layout->addWidget(c);
    // The link is what lets clicks and drags on the ruler change the control's tab stops and
    // indents, as the ruler tests below check.
    c->setRuler(ruler);
    return {ruler, c};
}

// The ruler's x for a place `twips` right of the page's left margin, as the view places the page:
// centred, at the zoom.
static int rulerX(QWidget &window, wp::TextRuler *ruler, wp::TextControl *c, int twips)
{
    // `s` turns twips into pixels: the zoom percentage times dots per inch, divided by 1440 twips
    // per inch. At 100% and 96 dpi, s is 96/1440 = 1/15, so an inch (1440 twips) is 96 pixels.
    const qreal s = c->viewZoom() / 100.0 * c->logicalDpiX() / 1440.0;
    // Both origins are mapped into the window, so `vp` is the viewport's offset from the ruler's
    // left edge. Adding it turns a viewport x into a ruler x.
    const QPoint vp = c->viewport()->mapTo(&window, QPoint(0, 0)) - ruler->mapTo(&window, QPoint(0, 0));
    // The page is centred in the viewport but kept at least 16 px from its left edge. For example,
    // a 12240-twip page at s = 1/15 is 816 px wide; in a 900 px viewport it starts at (900 - 816)
    // / 2 = 42 px.
    const qreal pageLeft = std::max<qreal>(16, (c->viewport()->width() - c->pageWidth() * s) / 2);
    // The page's left margin is added so that `twips` counts from the text area's left edge. With
    // a 1440 margin, asking for 2880 at s = 1/15 gives pageLeft + 288 px, plus the viewport
    // offset.
    return int(vp.x() + pageLeft + (c->pageMarginLeft() + twips) * s);
}

// Each private slot is a Qt Test function run in declaration order. A slot ending in _data
// supplies the rows for the slot of the same name, and cleanup runs after every test function.
class TestTextControl : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void pageBreakCharacter();
    void replacedSelectionKeepsItsFormat();
    void loadErrors_data();
    void loadErrors();
    void appendAtCaretBuildsOneDocument();
    void saveAndReload();
    void failedSaveKeepsOldFile();
    void tableRoles();
    void selectTableThenDeleteRemovesIt();
    void undoKinds();
    void undoTakesBackTypedWords_data();
    void undoTakesBackTypedWords();
    void undoRedoWherePageTopsMove();
    void undoTakesBackDeletedRun();
    void typingOverPromptTakesBodyColour_data();
    void typingOverPromptTakesBodyColour();
    void typingAfterPromptTakesBodyColour_data();
    void typingAfterPromptTakesBodyColour();
    void typingAfterMarksAndFieldsIsKept_data();
    void typingAfterMarksAndFieldsIsKept();
    void typingBesidePromptTakesBodyColour_data();
    void typingBesidePromptTakesBodyColour();
    void headerRightTabFollowsMargin();
    void defaultTabSlots();
    void frameStyleBits();
    void frameDistanceKeepsTextApart();
    void framesAlikeJoinAsEdited_data();
    void framesAlikeJoinAsEdited();
    void indentsMixedSelection();
    void spaceBetweenParagraphsAdds();
    void headerFooterEditing();
    void readOnlyRefusesTyping();
    void overwriteMode();
    void ctrlEnterBreaksPage();
    void openedFileShowsItsStart();
    void arrowsReachTheParagraphBelowATable();
    void sectionPagesTakeClicksAndTyping();
    void insertKeyIsReported();
    void keyCodesAndCharacters_data();
    void keyCodesAndCharacters();
    void zoomKeepsLayout();
    void statusBarFollowsCaret();
    void rulerSetsTabsAndIndents();
    void rulerReadsInADarkPalette();
    void rulerMeasuresTheCaretsSection_data();
    void rulerMeasuresTheCaretsSection();
    void rulerMeasuresStopsFromTheStartMargin_data();
    void rulerMeasuresStopsFromTheStartMargin();
    void fontDialogApplies();
    void fontBoxesLeaveOutLayoutFaces();
    void paragraphDialogApplies();
    void bulletsDialogApplies();
    void tabChangesListLevels_data();
    void tabChangesListLevels();
    void tabInTableMovesBetweenCells_data();
    void backspaceAndEnterInLists_data();
    void backspaceAndEnterInLists();
    void listTextFollowsNumbers_data();
    void listTextFollowsNumbers();
    void tabInTableMovesBetweenCells();
    void tabInRightToLeftTable_data();
    void tabInRightToLeftTable();
    void tableAttributesDialogApplies();
    void negativeIndents_data();
    void negativeIndents();
    void sameHeaderFooterIsNoChange();
    void objectDataAskedOnSave();
    void textFontForNewText();
    void findAndReplace();
    void objectFromWorksheetUsesHook();
    void copyAndPasteKeepFormats();
    void footnoteNumbersFollowEdits();
    void caretMovesAreNotChanges();
    void undoFormattingKeepsTheSelection_data();
    void enterStartsTheNextStyle_data();
    void enterStartsTheNextStyle();
    void undoFormattingKeepsTheSelection();
    void typingIntoAnEmptyFormattedLine_data();
    void typingIntoAnEmptyFormattedLine();
    void rulerKeepsStopsInOrder_data();
    void rulerKeepsStopsInOrder();

private:
    // The QFile closes when it goes out of scope at return, so the bytes are on disk by the time
    // the caller loads the returned path.
    QString writeFile(QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
};

// Both hooks are static and shared by every control. Resetting them after each test keeps a dialog
// answer or picture hook set by one test from reaching the next one.
void TestTextControl::cleanup()
{
    rt::setModalHook(nullptr);
    wp::TextControl::setObjectPictureHook(nullptr);
}

// A "\f" character in the text is a page break: the page count goes from 1 to 2 when it is
// inserted, and back to 1 when the text is cleared.
void TestTextControl::pageBreakCharacter()
{
    wp::TextControl c;
    c.setText(QStringLiteral("first"));
    QCOMPARE(c.pageCount(), 1);
    // Setting the start at the text's size puts the caret at the end with an empty selection, so
    // setSelText appends rather than replaces.
    c.setSelStart(int(c.text().size()));
    c.setSelText(QStringLiteral("\f"));
    c.setSelStart(int(c.text().size()));
    c.setSelText(QStringLiteral("second"));
    QCOMPARE(c.text(), QStringLiteral("first\fsecond"));
    QCOMPARE(c.pageCount(), 2);
    // Positions are 0-based: "first" covers 0–4 and the break sits at 5, so "second" starts at 6
    // and is 6 characters long.
    c.setSelStart(6);
    c.setSelLength(6);
    QCOMPARE(c.selText(), QStringLiteral("second"));
    // An empty text still counts as one page, not zero.
    c.setText(QString());
    QCOMPARE(c.text(), QString());
    QCOMPARE(c.pageCount(), 1);
}

void TestTextControl::replacedSelectionKeepsItsFormat()
{
    // As a spell check replaces a word: a bold word after plain text stays bold, longer or shorter.
    wp::TextControl c;
    // "bolld" covers positions 6–10, which the next two calls select.
    c.setText(QStringLiteral("plain bolld tail"));
    c.setSelStart(6);
    c.setSelLength(5);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // Bold is merged into the selected word only; the text on either side keeps its plain weight.
    c.mergeSelectionFormat(bold);
    c.setSelStart(6);
    c.setSelLength(5);
    // The 7-character replacement should carry the bold over positions 6–12, leaving the space at
    // 13 and "tail" plain.
    c.setSelText(QStringLiteral("boldest"));
    QCOMPARE(c.text(), QStringLiteral("plain boldest tail"));
    // A QTextCursor's charFormat is the format of the character just before its position, so pos +
    // 1 reads the character at pos.
    auto weightAt = [&](int pos) {
        QTextCursor k(c.document()->body());
        k.setPosition(pos + 1);
        return k.charFormat().fontWeight();
    };
    // Positions 5 and 13 are the spaces around the word and must stay normal; 6 and 12 are the
    // first and last letters of "boldest".
    QCOMPARE(weightAt(5), int(QFont::Normal));
    QCOMPARE(weightAt(6), int(QFont::Bold));
    QCOMPARE(weightAt(12), int(QFont::Bold));
    QCOMPARE(weightAt(13), int(QFont::Normal));
    // Typing with no selection still takes the format before the caret.
    c.setSelStart(18);
    c.setSelText(QStringLiteral("s"));
    QCOMPARE(weightAt(18), int(QFont::Normal));
}

void TestTextControl::loadErrors_data()
{
    // Each row gives the bytes written to disk, the format passed to load, and the error code
    // expected back, where 0 means success.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("error");
    QTest::newRow("text as rich text") << QByteArray("just text") << int(wp::FormatRtf) << int(wp::ErrNotRichText);
    QTest::newRow("damaged rich text") << QByteArray("{\\rtf1 {\\b") << int(wp::FormatRtf) << int(wp::ErrNotRichText);
    // The explicit length of 8 keeps the embedded NUL bytes; the one-argument constructor would
    // stop at the first NUL. These bytes are not rich text, and loading them as a document must
    // report unsupported data.
    QTest::newRow("binary as document") << QByteArray("\xd0\xcf\x11\xe0\0\0\x01\x02", 8) << int(wp::FormatDoc)
                                        << int(wp::ErrUnsupportedData);
    // Rich text read under the document format is accepted: error 0, and the text becomes "ok".
    QTest::newRow("rich text as document") << QByteArray("{\\rtf1 ok}") << int(wp::FormatDoc) << 0;
}

void TestTextControl::loadErrors()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, format);
    QFETCH(int, error);
    QTemporaryDir dir;
    wp::TextControl c;
    // Text is set before loading so that a failed load can be shown to leave the old content in
    // place.
    c.setText(QStringLiteral("before"));
    QCOMPARE(c.load(writeFile(dir, QStringLiteral("f.x"), bytes), 0, format), error);
    // On error the old "before" must survive untouched; on success it is replaced by the file's
    // only word.
    QCOMPARE(c.text(), error ? QStringLiteral("before") : QStringLiteral("ok"));
    // A path that does not exist gives a non-zero error when load is called with its default
    // arguments.
    QVERIFY(c.load(dir.filePath(QStringLiteral("missing.rtf"))) != 0);
}

void TestTextControl::appendAtCaretBuildsOneDocument()
{
    // As print-to-file assembles sections: a page break between them, each file at the end.
    QTemporaryDir dir;
    // File A's text is all bold and file B has two paragraphs, so the joined result shows how
    // paragraphs and sections meet.
    const QString a = writeFile(dir, QStringLiteral("a.rtf"), "{\\rtf1 {\\b Section A}\\par}");
    const QString b = writeFile(dir, QStringLiteral("b.rtf"), "{\\rtf1 Section B\\par more\\par}");
    wp::TextControl c;
    c.setText(QString());
    int i = 0;
    // `i` counts the files; the page break goes in only before the second and later ones, so the
    // document never starts with a break.
    for (const QString &path : {a, b}) {
        c.setSelStart(int(c.text().size()));
        if (i++ > 0) {
            c.setSelStart(int(c.text().size()));
            c.setSelText(QStringLiteral("\f"));
        }
        c.setSelStart(int(c.text().size()));
        // With the fourth argument true, the file's content goes in at the caret, at the end of
        // the text, instead of replacing the text, as the combined result below shows.
        QCOMPARE(c.load(path, 0, wp::FormatRtf, true), 0);
    }
    // B's two paragraphs are joined by "\n", and no file's final \par leaves a trailing newline.
    // The single "\f" makes two pages.
    QCOMPARE(c.text(), QStringLiteral("Section A\fSection B\nmore"));
    QCOMPARE(c.pageCount(), 2);
    const QString out = dir.filePath(QStringLiteral("plan.doc"));
    // The assembled document is written in the document format and read back into a fresh control;
    // the text, page break included, must match.
    QCOMPARE(c.save(out, 0, wp::FormatDoc), 0);
    wp::TextControl back;
    QCOMPARE(back.load(out, 0, wp::FormatDoc), 0);
    QCOMPARE(back.text(), c.text());
}

void TestTextControl::saveAndReload()
{
    QTemporaryDir dir;
    wp::TextControl c;
    c.setText(QStringLiteral("kept text"));
    // 1080 twips is three quarters of an inch. The value must survive the save and reload below.
    c.setPageMarginTop(1080);
    // The flag value 5 is stored as given and must read back unchanged.
    c.setHeaderFooter(5);
    const QString path = dir.filePath(QStringLiteral("x.tx"));
    // Save is called with only a path, and the file is then read back with FormatDoc.
    QCOMPARE(c.save(path), 0);
    // The in-memory rich-text form begins with the standard RTF header.
    QVERIFY(c.saveToMemory(wp::FormatRtf).startsWith("{\\rtf1"));
    wp::TextControl back;
    QCOMPARE(back.load(path, 0, wp::FormatDoc), 0);
    QCOMPARE(back.text(), QStringLiteral("kept text"));
    QCOMPARE(back.pageMarginTop(), 1080);
    QCOMPARE(back.headerFooter(), 5);
}

void TestTextControl::failedSaveKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("old.rtf"), "{\\rtf1 old}");
    {
        wp::TextControl c;
        // The folders in this path do not exist, so save fails and lastError holds a message.
        QVERIFY(c.save(dir.filePath(QStringLiteral("no/such/folder/x.rtf"))) != 0);
        QVERIFY(!c.lastError().isEmpty());
    }
    // Only the folder loses write permission; it can still be read and searched. The test expects
    // the save over the existing file to fail all the same, with the old bytes surviving.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    wp::TextControl c;
    c.setText(QStringLiteral("new"));
    const int r = c.save(path, 0, wp::FormatRtf);
    // Write permission is given back before any check, because a failed QVERIFY returns at once
    // and QTemporaryDir could not remove a read-only folder.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Permission bits do not stop the root user, so a successful save means the test's
    // precondition did not hold; the test is skipped rather than failed.
    if (r == 0)
        QSKIP("the folder stayed writable (running as root)");
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("{\\rtf1 old}"));
}

void TestTextControl::tableRoles()
{
    wp::TextControl c;
    c.setText(QStringLiteral("ab"));
    // The caret goes to the end of "ab", where a table may be inserted.
    c.setSelStart(2);
    QVERIFY(c.tableCanInsert());
    // The table has 2 rows and 3 columns. Table numbers start at 1 and the caret ends up inside
    // the new table, where inserting another table is refused.
    QVERIFY(c.tableInsert(2, 3));
    QCOMPARE(c.tableAtInputPos(), 1);
    QVERIFY(!c.tableCanInsert());
    QCOMPARE(c.tableRows(1), 2);
    QCOMPARE(c.tableColumns(1), 3);
    // Rows and columns are 1-based, and the caret starts in the first cell.
    QCOMPARE(c.tableRowAtInputPos(), 1);
    QCOMPARE(c.tableColAtInputPos(), 1);
    // "x" is typed into cell (1,1), so that cell's length becomes 1 and the last cell stays empty
    // (length 0).
    c.setSelText(QStringLiteral("x"));
    // Cell starts are 1-based positions into the text, lengths count characters.
    const int start = c.tableCellStart(1, 1, 1);
    QCOMPARE(c.text().mid(start - 1, c.tableCellLength(1, 1, 1)), QStringLiteral("x"));
    QCOMPARE(c.tableCellLength(1, 2, 3), 0);
    // Subtracting 1 turns the 1-based cell start into the 0-based position that setSelStart takes;
    // this puts the caret in row 2, column 2.
    c.setSelStart(c.tableCellStart(1, 2, 2) - 1);
    QCOMPARE(c.tableRowAtInputPos(), 2);
    QCOMPARE(c.tableColAtInputPos(), 2);
    // The row count goes from 2 to 3, and inserting a column takes the count from 3 to 4. Deleting
    // columns and lines at the caret then brings them back to 3 and 2.
    QVERIFY(c.tableInsertLines(2, 1));
    QCOMPARE(c.tableRows(1), 3);
    QVERIFY(c.tableInsertColumn(1));
    QCOMPARE(c.tableColumns(1), 4);
    QVERIFY(c.tableDeleteColumns());
    QCOMPARE(c.tableColumns(1), 3);
    QVERIFY(c.tableDeleteLines());
    QCOMPARE(c.tableRows(1), 2);
    // A second table gets the next number.
    c.setSelStart(int(c.text().size()));
    QCOMPARE(c.tableAtInputPos(), 0);
    QVERIFY(c.tableInsert(1, 1));
    QCOMPARE(c.tableAtInputPos(), 2);
    // A table number that does not exist gives 0, never a position.
    QCOMPARE(c.tableCellStart(7, 1, 1), 0);
}

void TestTextControl::selectTableThenDeleteRemovesIt()
{
    wp::TextControl c;
    c.setText(QStringLiteral("before"));
    c.setSelStart(6);
    QVERIFY(c.tableInsert(2, 2));
    const int t = c.tableAtInputPos();
    const int rows = c.tableRows(t), cols = c.tableColumns(t);
    // The window's selectTable: from cell (1,1) start - 1 to the end of the last cell.
    c.setSelStart(c.tableCellStart(t, 1, 1) - 1);
    // The length runs from the 0-based start to the last cell's 1-based start plus its length.
    // This mixes the two counts so that the last cell is covered in full.
    c.setSelLength(c.tableCellStart(t, rows, cols) + c.tableCellLength(t, rows, cols) - c.selStart());
    // With every cell selected, deleting lines leaves the table with 0 rows. The preceding text
    // stays, and no tab character remains in the text.
    QVERIFY(c.tableDeleteLines());
    QCOMPARE(c.tableRows(t), 0);
    QVERIFY(c.text().startsWith(QStringLiteral("before")));
    QVERIFY(!c.text().contains(QLatin1Char('\t')));
}

void TestTextControl::undoKinds()
{
    wp::TextControl c;
    // The widget must be shown and exposed so that QTest's key clicks reach it as real key events.
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    // Before any edit there is nothing to undo.
    QCOMPARE(c.undoKind(), int(wp::UndoNone));
    QTest::keyClicks(&c, QStringLiteral("hello"));
    QCOMPARE(c.text(), QStringLiteral("hello"));
    QCOMPARE(c.undoKind(), int(wp::UndoInput));
    // One Backspace after typing starts a separate deletion step.
    QTest::keyClick(&c, Qt::Key_Backspace);
    QCOMPARE(c.undoKind(), int(wp::UndoDeletion));
    // Ctrl+A then Ctrl+B is expected to make a formatting step on top of the deletion.
    QTest::keyClick(&c, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&c, Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(c.undoKind(), int(wp::UndoFormatting));
    c.undo();
    // Redo kinds are compared as raw numbers: 12 after undoing the formatting, 11 after undoing
    // the deletion.
    QCOMPARE(c.redoKind(), 12);
    QCOMPARE(c.undoKind(), int(wp::UndoDeletion));
    c.undo();
    QCOMPARE(c.text(), QStringLiteral("hello"));
    QCOMPARE(c.redoKind(), 11);
    // Redo replays only the deletion, so the text is "hell" again and the top undo step is the
    // deletion.
    c.redo();
    QCOMPARE(c.text(), QStringLiteral("hell"));
    QCOMPARE(c.undoKind(), int(wp::UndoDeletion));
}

void TestTextControl::undoRedoWherePageTopsMove()
{
    // Pages that begin inside the space between paragraphs leave it out of the layout; edits that
    // move those edges are undone and redone as typed, and the file keeps the spacing as read.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("spaced.rtf"));
    // 80 paragraphs each have \sb240, 240 twips (12 points) of space before, which is enough for
    // several pages. Some of those pages begin inside the spacing.
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}";
    for (int i = 0; i < 80; ++i)
        rtf += "\\pard\\plain\\sb240\\fs24 Line" + QByteArray::number(i) + " of a plan.\\par\n";
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(rtf + "}");
    }
    wp::TextControl c;
    // A shown, sized control has a view whose pages are laid out. Each repaint runs a paint pass
    // at once rather than waiting for the event loop.
    c.resize(900, 700);
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    QCOMPARE(c.load(path), 0);
    c.viewport()->repaint();
    // `read` is the reference form of the file as loaded. After the edits are undone, the saved
    // bytes must equal it exactly.
    const QByteArray read = c.saveToMemory(wp::FormatRtf);
    QCOMPARE(c.undoKind(), int(wp::UndoNone));
    // Counts the body paragraphs that carry TopCutProperty; hasProperty adds 1 or 0 per block.
    const auto cuts = [&c] {
        int n = 0;
        for (QTextBlock b = c.document()->body()->begin(); b.isValid(); b = b.next())
            n += b.blockFormat().hasProperty(wp::TopCutProperty);
        return n;
    };
    // At least one paragraph must have been marked, or the test would not exercise page tops at
    // all.
    QVERIFY(cuts() > 0);
    const QString text = c.text();
    // The caret is at the start after loading, so Return and "new" go in front of the original
    // text, as the comparison shows.
    QTest::keyClick(&c, Qt::Key_Return);
    QTest::keyClicks(&c, QStringLiteral("new"));
    c.viewport()->repaint();
    QCOMPARE(c.text(), QStringLiteral("\nnew") + text);
    // Undo and redo go through the shortcuts, so the key handling path is tested rather than the
    // methods.
    const auto undo = [&c] { QTest::keyClick(&c, Qt::Key_Z, Qt::ControlModifier); };
    const auto redo = [&c] { QTest::keyClick(&c, Qt::Key_Y, Qt::ControlModifier); };
    // Two undos take back the typed word and then the paragraph break, which are separate steps.
    undo();
    undo();
    c.viewport()->repaint();
    QCOMPARE(c.text(), text);
    QCOMPARE(c.saveToMemory(wp::FormatRtf), read);
    redo();
    c.viewport()->repaint();
    redo();
    QCOMPARE(c.text(), QStringLiteral("\nnew") + text);
    undo();
    undo();
    QCOMPARE(c.saveToMemory(wp::FormatRtf), read);
}

void TestTextControl::undoTakesBackTypedWords_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("redoModifiers");
    QTest::addColumn<int>("redoKey");
    // Each row runs the whole test with a different redo shortcut; both must behave the same.
    QTest::newRow("Ctrl+Y") << Qt::KeyboardModifiers(Qt::ControlModifier) << int(Qt::Key_Y);
    QTest::newRow("Ctrl+Shift+Z") << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier) << int(Qt::Key_Z);
}

void TestTextControl::undoTakesBackTypedWords()
{
    QFETCH(Qt::KeyboardModifiers, redoModifiers);
    QFETCH(int, redoKey);
    wp::TextControl c;
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    // There are two spaces between "two" and "three", to show that a word takes every space typed
    // after it.
    QTest::keyClicks(&c, QStringLiteral("one two  three"));
    const auto undo = [&c] { QTest::keyClick(&c, Qt::Key_Z, Qt::ControlModifier); };
    // Captures by reference, so the fetched key and modifiers of the current row are used.
    const auto redo = [&] { QTest::keyClick(&c, Qt::Key(redoKey), redoModifiers); };
    // Each word goes with the spaces typed after it.
    undo();
    QCOMPARE(c.text(), QStringLiteral("one two  "));
    // The second undo takes "two  " away together with its two spaces, leaving "one ".
    undo();
    QCOMPARE(c.text(), QStringLiteral("one "));
    redo();
    QCOMPARE(c.text(), QStringLiteral("one two  "));
    redo();
    QCOMPARE(c.text(), QStringLiteral("one two  three"));
    // A third redo finds nothing left to redo and leaves the text as it is.
    redo();
    QCOMPARE(c.text(), QStringLiteral("one two  three"));

    // Moving the caret ends the run; a paragraph break is a step of its own.
    QTest::keyClick(&c, Qt::Key_Home);
    // Home moves the caret, so "zero" is a new step even though it is typed text.
    QTest::keyClicks(&c, QStringLiteral("zero"));
    QTest::keyClick(&c, Qt::Key_End);
    QTest::keyClick(&c, Qt::Key_Return);
    QTest::keyClicks(&c, QStringLiteral("four"));
    QCOMPARE(c.text(), QStringLiteral("zeroone two  three\nfour"));
    // The undos run from the newest step: "four", then the break, then "zero".
    undo();
    QCOMPARE(c.text(), QStringLiteral("zeroone two  three\n"));
    undo();
    QCOMPARE(c.text(), QStringLiteral("zeroone two  three"));
    undo();
    QCOMPARE(c.text(), QStringLiteral("one two  three"));
    // The three remaining undos take back "three", "two  " and "one " in turn, leaving nothing to
    // undo.
    undo();
    undo();
    undo();
    QCOMPARE(c.text(), QString());
    QCOMPARE(c.undoKind(), int(wp::UndoNone));
}

void TestTextControl::undoTakesBackDeletedRun()
{
    wp::TextControl c;
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    QTest::keyClicks(&c, QStringLiteral("hello world"));
    // Seven Backspaces remove " world" (6 characters) and the "o" as one deletion run, leaving
    // "hell".
    for (int i = 0; i < 7; ++i)
        QTest::keyClick(&c, Qt::Key_Backspace);
    QCOMPARE(c.text(), QStringLiteral("hell"));
    QCOMPARE(c.undoKind(), int(wp::UndoDeletion));
    // Backspace at the start of the text deletes nothing and is no step.
    QTest::keyClick(&c, Qt::Key_Home);
    QTest::keyClick(&c, Qt::Key_Backspace);
    // The two Deletes remove "he", leaving "ll".
    QTest::keyClick(&c, Qt::Key_Delete);
    QTest::keyClick(&c, Qt::Key_Delete);
    QCOMPARE(c.text(), QStringLiteral("ll"));
    // The forward deletions undo as one step, then the whole Backspace run as another. Under that,
    // the typed text is the top step.
    c.undo();
    QCOMPARE(c.text(), QStringLiteral("hell"));
    c.undo();
    QCOMPARE(c.text(), QStringLiteral("hello world"));
    QCOMPARE(c.undoKind(), int(wp::UndoInput));
    // Redo replays only the Backspace run.
    c.redo();
    QCOMPARE(c.text(), QStringLiteral("hell"));
}

void TestTextControl::typingOverPromptTakesBodyColour_data()
{
    QTest::addColumn<QByteArray>("paragraph");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QColor>("colour"); // invalid: the automatic colour
    const QColor red(128, 0, 0), blue(0, 0, 255);
    // "Prompt" rows are bracketed blue text at 14 points. Typing over one is expected to give the
    // automatic colour, or the red of body text that surrounds it.
    QTest::newRow("paragraph of one prompt")
        << QByteArray("{\\cf1\\fs28 [Why the business exists.]}") << "[Why the business exists.]" << QColor();
    QTest::newRow("prompt within the text")
        << QByteArray("Our name is {\\cf1\\fs28 [Your business name]}.") << "[Your business name]" << QColor();
    QTest::newRow("prompt at the paragraph start")
        << QByteArray("{\\cf1\\fs28 [Name]} is a {\\cf1\\fs28 [legal form]}") << "[Name]" << QColor();
    QTest::newRow("body text in a colour")
        << QByteArray("{\\cf2 Our name is }{\\cf1\\fs28 [Name]}{\\cf2 .}") << "[Name]" << red;
    // The selection begins in the red body text, so the typed text takes red.
    QTest::newRow("selection with the space before")
        << QByteArray("{\\cf2 We }{\\cf1\\fs28 [do what]}") << " [do what]" << red;
    // Blue words without brackets are not a prompt, so typing over them stays blue.
    QTest::newRow("coloured words are no prompt")
        << QByteArray("Plain {\\cf1\\fs28 blue words} plain") << "words" << blue;
}

void TestTextControl::typingOverPromptTakesBodyColour()
{
    QFETCH(QByteArray, paragraph);
    QFETCH(QString, selected);
    QFETCH(QColor, colour);
    wp::TextControl c;
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    // The document is loaded directly, without a file; the result's ok() reports whether it
    // parsed.
    QVERIFY(c.document()->loadRtf(promptDocument(paragraph)).ok());
    const int at = int(c.text().indexOf(selected));
    QVERIFY(at > 0);
    c.setSelStart(at);
    c.setSelLength(int(selected.size()));
    // The keys go through the control's typing path, which replaces the selection.
    QTest::keyClicks(&c, QStringLiteral("Ab"));
    QVERIFY(c.text().contains(QStringLiteral("Ab")));
    QVERIFY(!c.text().contains(selected));
    // After typing, selStart sits just past "Ab", so the cursor's format is that of the typed "b".
    QTextCursor typed(c.document()->body());
    typed.setPosition(c.selStart());
    const QTextCharFormat f = typed.charFormat();
    // An invalid expected colour means no foreground brush at all, rather than black.
    if (colour.isValid())
        QCOMPARE(f.foreground().color(), colour);
    else
        QCOMPARE(f.foreground().style(), Qt::NoBrush);
    QCOMPARE(f.fontPointSize(), 14.0); // the prompt's font stays
    // Written back without the prompt's colour.
    wp::TextControl back;
    QVERIFY(back.document()->loadRtf(c.saveToMemory()).ok());
    QTextCursor reread(back.document()->body());
    // +2 puts the cursor after the "b" of "Ab" in the reloaded copy.
    reread.setPosition(int(back.text().indexOf(QStringLiteral("Ab"))) + 2);
    const QColor blue(0, 0, 255);
    // The reloaded typed text is blue only in the row whose expected colour was blue.
    QCOMPARE(reread.charFormat().foreground().color() == blue, colour == blue);
}

void TestTextControl::typingAfterPromptTakesBodyColour_data()
{
    QTest::addColumn<QByteArray>("paragraph");
    // Rows with newParagraph true check a paragraph begun with Enter right after the prompt.
    QTest::addColumn<bool>("newParagraph"); // Enter at the paragraph's end before typing
    QTest::addColumn<QColor>("colour");     // invalid: the automatic colour
    const QColor red(128, 0, 0), blue(0, 0, 255);
    // The caret goes to the paragraph's end, right after the closing bracket.
    QTest::newRow("after the bracket") << QByteArray("Our name is {\\cf1\\fs28 [Your business name]}") << false
                                       << QColor();
    QTest::newRow("new paragraph after a prompt")
        << QByteArray("{\\cf1\\fs28 [Why the business exists.]}") << true << QColor();
    QTest::newRow("body text in a colour") << QByteArray("{\\cf2 We }{\\cf1\\fs28 [do what]}") << false << red;
    QTest::newRow("coloured words are no prompt") << QByteArray("Plain {\\cf1\\fs28 blue words}") << false << blue;
    // After coloured words that are no prompt, even a new paragraph keeps the blue.
    QTest::newRow("new paragraph after coloured words") << QByteArray("Plain {\\cf1\\fs28 blue words}") << true << blue;
}

// Text typed right after a template prompt, on its line or in a paragraph begun after it, is the
// user's own and does not take the prompt's colour.
void TestTextControl::typingAfterPromptTakesBodyColour()
{
    QFETCH(QByteArray, paragraph);
    QFETCH(bool, newParagraph);
    QFETCH(QColor, colour);
    wp::TextControl c;
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    QVERIFY(c.document()->loadRtf(promptDocument(paragraph)).ok());
    QTextCursor end(c.document()->body());
    // The cursor starts at the document's end.
    end.movePosition(QTextCursor::End);
    // A block's length counts its separator, so length 1 means an empty last paragraph. The caret
    // then steps back to the end of the paragraph under test.
    if (end.block().length() == 1)
        end.movePosition(QTextCursor::PreviousCharacter);
    c.setSelStart(end.position());
    c.setSelLength(0);
    if (newParagraph)
        QTest::keyClick(&c, Qt::Key_Return);
    QTest::keyClicks(&c, QStringLiteral("Ab"));
    const int at = int(c.text().indexOf(QStringLiteral("Ab")));
    QVERIFY(at > 0);
    QTextCursor typed(c.document()->body());
    // at + 1 reads the typed "A".
    typed.setPosition(at + 1);
    const QTextCharFormat f = typed.charFormat();
    if (colour.isValid())
        QCOMPARE(f.foreground().color(), colour);
    else
        QCOMPARE(f.foreground().style(), Qt::NoBrush);
    QCOMPARE(f.fontPointSize(), 14.0); // the prompt's font stays
}

void TestTextControl::typingAfterMarksAndFieldsIsKept_data()
{
    // The paragraph's text before the caret ends with the mark, field or hidden text.
    QTest::addColumn<QByteArray>("paragraph");
    QTest::addColumn<QString>("before"); // the visible text before the caret
    // The footnote mark shows as "1" in the text. The page field and the hidden text each show as
    // U+FFFC, so the typed text's position can be found from `before`.
    QTest::newRow("after a footnote's mark")
        << QByteArray("A morning{\\super\\chftn{\\footnote\\chftn Note.}}") << "A morning1";
    QTest::newRow("after a page number") << QByteArray("Page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}")
                                         << QString("Page \uFFFC");
    QTest::newRow("after hidden text") << QByteArray("Shown{\\v hidden}") << QString("Shown\uFFFC");
}

// Text typed right after a footnote's mark, a page field or hidden text is the user's own text:
// it is drawn, saved and read again, in the run's font but not as the mark or field.
void TestTextControl::typingAfterMarksAndFieldsIsKept()
{
    QFETCH(QByteArray, paragraph);
    QFETCH(QString, before);
    wp::TextControl c;
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    // One 12-point paragraph holds the row's content, with nothing after it.
    QVERIFY(c.document()->loadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 " + paragraph + "\\par}").ok());
    QTextCursor end(c.document()->body());
    end.movePosition(QTextCursor::End);
    c.setSelStart(end.position());
    c.setSelLength(0);
    // The leading space makes the typed run start right after the mark, field or hidden text.
    QTest::keyClicks(&c, QStringLiteral(" XYZ"));
    QCOMPARE(c.document()->body()->firstBlock().text(), before + QStringLiteral(" XYZ"));
    QTextCursor typed(c.document()->body());
    // `before` ends just before the space, and the space sits at before.size(). The cursor at
    // before.size() + 2 reads the "X".
    typed.setPosition(int(before.size()) + 2);
    const QTextCharFormat f = typed.charFormat();
    // The typed "X" carries no footnote property, no object type and no raised alignment.
    QVERIFY(!f.hasProperty(wp::FootnoteProperty));
    QCOMPARE(f.objectType(), int(QTextFormat::NoObject));
    QCOMPARE(f.verticalAlignment(), QTextCharFormat::AlignNormal);
    wp::TextControl back;
    QVERIFY(back.document()->loadRtf(c.saveToMemory()).ok());
    // After saving and reading back, the paragraph still ends with the typed " XYZ".
    QCOMPARE(back.document()->body()->firstBlock().text(), before + QStringLiteral(" XYZ"));
}

void TestTextControl::typingBesidePromptTakesBodyColour_data()
{
    QTest::addColumn<QByteArray>("paragraph");
    QTest::addColumn<QString>("selected"); // where the typing starts, and what it replaces
    QTest::addColumn<bool>("replace");     // false: the caret goes before `selected`
    QTest::addColumn<QColor>("colour");    // invalid: the automatic colour
    const QColor red(128, 0, 0), blue(0, 0, 255);
    // The caret goes before the prompt without selecting it; typing "60%" there must not take the
    // blue.
    QTest::newRow("before a prompt at the paragraph start")
        << QByteArray("{\\cf1\\fs28 [%]}") << "[%]" << false << QColor();
    QTest::newRow("before a prompt, body in a colour")
        << QByteArray("{\\cf1\\fs28 [Name]}{\\cf2  is ours}") << "[Name]" << false << red;
    // These rows replace only part of a prompt: its end, its start, or a word inside it.
    QTest::newRow("over the end of a prompt")
        << QByteArray("Our name is {\\cf1\\fs28 [Your business name]}.") << "name]" << true << QColor();
    QTest::newRow("over the start of a prompt")
        << QByteArray("Our name is {\\cf1\\fs28 [Your business name]}.") << "[Your" << true << QColor();
    QTest::newRow("over a word inside a prompt")
        << QByteArray("Our name is {\\cf1\\fs28 [Your business name]}.") << "business" << true << QColor();
    // The words are not bracketed, so text typed in front of them takes their blue.
    QTest::newRow("before coloured words") << QByteArray("{\\cf1\\fs28 blue words} plain") << "blue" << false << blue;
}

// Text typed just before a template prompt, or over part of one, is the user's own too.
void TestTextControl::typingBesidePromptTakesBodyColour()
{
    QFETCH(QByteArray, paragraph);
    QFETCH(QString, selected);
    QFETCH(bool, replace);
    QFETCH(QColor, colour);
    wp::TextControl c;
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    QVERIFY(c.document()->loadRtf(promptDocument(paragraph)).ok());
    const int at = int(c.text().indexOf(selected));
    QVERIFY(at > 0);
    c.setSelStart(at);
    // A zero length puts the caret before `selected`; otherwise `selected` is replaced.
    c.setSelLength(replace ? int(selected.size()) : 0);
    QTest::keyClicks(&c, QStringLiteral("60%"));
    const int typedAt = int(c.text().indexOf(QStringLiteral("60%")));
    // The typed text must begin where the selection or caret began.
    QCOMPARE(typedAt, at);
    QTextCursor typed(c.document()->body());
    // typedAt + 1 reads the "6".
    typed.setPosition(typedAt + 1);
    const QTextCharFormat f = typed.charFormat();
    if (colour.isValid())
        QCOMPARE(f.foreground().color(), colour);
    else
        QCOMPARE(f.foreground().style(), Qt::NoBrush);
}

void TestTextControl::headerRightTabFollowsMargin()
{
    // A header title pushed to the right margin by a right tab, as the section templates have it.
    wp::TextControl c;
    // The paper is 12240 twips wide with 1440 margins, so the text is 12240 - 2880 = 9360 wide.
    // The right stop at 9360 therefore sits on the right margin.
    QVERIFY(c.document()
                ->loadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\paperw12240\\margl1440\\margr1440"
                          "{\\header \\pard\\tx2000\\tqr\\tx4000\\tqr\\tx9360\\fs16 [Your business name]\\tab "
                          "x\\tab Executive Summary\\par}\\pard Body\\par}")
                .ok());
    QTextDocument *header = c.document()->existingHeaderFooter(wp::Header);
    QVERIFY(header);
    // Reads the header's first paragraph slot by slot, stopping at the first empty slot or at
    // kTabSlots.
    const auto tabs = [header] {
        QList<int> twips;
        const QTextBlockFormat f = header->begin().blockFormat();
        for (int slot = 1; slot <= wp::kTabSlots && wp::tabSlotKind(f, slot) != wp::TabEmpty; ++slot)
            twips << wp::tabSlotPosition(f, slot);
        return twips;
    };
    const auto lines = [header] {
        header->documentLayout(); // laid out
        QTextBlock b = header->begin();
        // Gives -1 if the block has no layout.
        return b.layout() ? b.layout()->lineCount() : -1;
    };
    QCOMPARE(tabs(), (QList<int>{2000, 4000, 9360}));
    // A left margin of 2160 makes the text 12240 - 2160 - 1440 = 8640 wide. The right stop moves
    // from 9360 to 8640, while the stops at 2000 and 4000 stay.
    c.setPageMarginLeft(2160);
    QCOMPARE(tabs(), (QList<int>{2000, 4000, 8640}));
    // The title still fits on one line after the narrower margin.
    QCOMPARE(lines(), 1);
    // The moved stop is what the file writes.
    QVERIFY(c.saveToMemory().contains("\\tqr\\tx8640"));
    // Moving the stop is not recorded as an undo step in the header.
    QVERIFY(!header->isUndoAvailable());
    // A right margin of 720 makes the width 12240 - 2160 - 720 = 9360 again, so the stop returns
    // to 9360.
    c.setPageMarginRight(720);
    QCOMPARE(tabs(), (QList<int>{2000, 4000, 9360}));
    c.setPageMarginLeft(1440);
    c.setPageMarginRight(1440);
    QCOMPARE(tabs(), (QList<int>{2000, 4000, 9360}));
}

void TestTextControl::defaultTabSlots()
{
    wp::TextControl c;
    c.setText(QStringLiteral("a\tb"));
    // Clearing goes from slot 14 down to slot 1 by setting each position to 0, so no slot keeps a
    // stop before new ones are set.
    for (int slot = 14; slot >= 1; --slot) {
        c.setTabCurrent(slot);
        c.setTabPos(0);
    }
    // Slot n gets n × 720 twips: slot 3 at 2160 and slot 14 at 10080. The type is set only where
    // the position was kept.
    for (int slot = 1; slot <= 14; ++slot) {
        c.setTabCurrent(slot);
        c.setTabPos(slot * 720);
        if (c.tabPos() > 0)
            c.setTabType(1);
    }
    c.setTabCurrent(14);
    QCOMPARE(c.tabPos(), 10080);
    QCOMPARE(c.tabType(), 1);
    c.setTabCurrent(3);
    QCOMPARE(c.tabPos(), 2160);
}

void TestTextControl::frameStyleBits()
{
    wp::TextControl c;
    c.setText(QStringLiteral("framed"));
    // Bits in the low byte switch frame parts on.
    c.setFrameStyle(wp::FrameLeft | wp::FrameBottom | wp::FrameSingle);
    c.setFrameLineWidth(30);
    c.setFrameDistance(0);
    QCOMPARE(c.frameStyle(), wp::FrameLeft | wp::FrameBottom | wp::FrameSingle);
    QCOMPARE(c.frameLineWidth(), 30);
    // High byte switches parts off; double replaces single.
    c.setFrameStyle((wp::FrameLeft << 8) | wp::FrameTop | wp::FrameDouble);
    QCOMPARE(c.frameStyle(), wp::FrameTop | wp::FrameBottom | wp::FrameDouble);
    // With top and bottom switched off no side is left (left was already off), and the whole style
    // reads 0, line kind included.
    c.setFrameStyle((wp::FrameTop | wp::FrameBottom) << 8);
    QCOMPARE(c.frameStyle(), 0);
}

void TestTextControl::frameDistanceKeepsTextApart()
{
    wp::TextControl c;
    c.setText(QStringLiteral("above\nframed"));
    // "above\n" is 6 characters, so position 7 lies inside "framed" and the frame settings apply
    // to that paragraph.
    c.setSelStart(7);
    QAbstractTextDocumentLayout *layout = c.document()->body()->documentLayout();
    const QTextBlock framed = c.document()->body()->lastBlock();
    // The differences below are compared with twip values directly, so the body's layout is
    // measured here in twips.
    const qreal before = layout->blockBoundingRect(framed).top();
    c.setFrameStyle(wp::FrameTop | wp::FrameSingle);
    c.setFrameLineWidth(20);
    c.setFrameDistance(100);
    // The frame's line and distance push the text down; the paragraph's own spacing stays 0.
    QCOMPARE(qRound(layout->blockBoundingRect(framed).top() - before), 120);
    QCOMPARE(c.indentTop(), 0);
    // Space before adds to the frame: 120 + 240 = 360.
    c.setIndentTop(240);
    QCOMPARE(c.indentTop(), 240);
    QCOMPARE(qRound(layout->blockBoundingRect(framed).top() - before), 360);
    // With the top line off, only the 240 of space before remains.
    c.setFrameStyle(wp::FrameTop << 8);
    QCOMPARE(qRound(layout->blockBoundingRect(framed).top() - before), 240);
    QCOMPARE(c.indentTop(), 240);
}

void TestTextControl::framesAlikeJoinAsEdited_data()
{
    // Three paragraphs boxed alike (a line of 20 twips, 40 from the text) with connected frames
    // are one box, as Writer draws them; an edit of the middle one's frame parts them again; frames
    // not connected stay boxes of their own. Each paragraph's joins (FrameJoinBits), and the twips
    // between the first one's text and the second's.
    QTest::addColumn<bool>("connected");
    QTest::addColumn<int>("edit"); // 0 none, 1 the middle one's line wider, 2 the middle one's frame off
    QTest::addColumn<QList<int>>("joins");
    QTest::addColumn<int>("gap");
    // The first paragraph joins below, the middle one both ways, the last one above, which
    // together make one box.
    constexpr int A = wp::JoinsAbove, B = wp::JoinsBelow;
    QTest::newRow("alike: one box, no room between") << true << 0 << QList<int>{B, A | B, A} << 0;
    // The middle line is wider, so nothing joins. Between the first and second paragraphs stand
    // the first one's distance and line (40 + 20) and the second one's line and distance (40 +
    // 40).
    QTest::newRow("a wider line between: three boxes") << true << 1 << QList<int>{0, 0, 0} << (40 + 20) + (40 + 40);
    // The middle paragraph has no frame, so only the first one's bottom distance and line (40 +
    // 20) stand between them.
    QTest::newRow("no frame between: two boxes") << true << 2 << QList<int>{0, 0, 0} << 40 + 20;
    // Unconnected frames each keep their own distance and line: (40 + 20) + (40 + 20).
    QTest::newRow("not connected: three boxes") << false << 0 << QList<int>{0, 0, 0} << (40 + 20) + (40 + 20);
}

void TestTextControl::framesAlikeJoinAsEdited()
{
    QFETCH(bool, connected);
    QFETCH(int, edit);
    QFETCH(QList<int>, joins);
    QFETCH(int, gap);
    wp::TextControl c;
    c.setText(QStringLiteral("one\ntwo\nthree"));
    // All three paragraphs are selected, so they all get the same box.
    c.setSelStart(0);
    c.setSelLength(int(c.text().size()));
    constexpr int box = wp::FrameLeft | wp::FrameRight | wp::FrameTop | wp::FrameBottom;
    c.setFrameStyle(box | wp::FrameSingle | (connected ? wp::FrameConnected : 0));
    c.setFrameLineWidth(20);
    c.setFrameDistance(40);
    // "one\n" is 4 characters, so 4..6 selects "two", the middle paragraph, which the edit
    // changes.
    c.setSelStart(4);
    c.setSelLength(3);
    if (edit == 1)
        c.setFrameLineWidth(40);
    else if (edit == 2)
        c.setFrameStyle(box << 8);
    QTextDocument *body = c.document()->body();
    QList<int> got;
    // intProperty gives 0 when the property is absent, so a paragraph without joins reads 0.
    for (QTextBlock b = body->begin(); b.isValid(); b = b.next())
        got.append(b.blockFormat().intProperty(wp::FrameJoinProperty));
    QCOMPARE(got, joins);
    QAbstractTextDocumentLayout *layout = body->documentLayout();
    // The gap is the second paragraph's top minus the first one's bottom.
    const qreal between =
        layout->blockBoundingRect(body->begin().next()).top() - layout->blockBoundingRect(body->begin()).bottom();
    QCOMPARE(qRound(between), gap);
}

void TestTextControl::indentsMixedSelection()
{
    wp::TextControl c;
    c.setText(QStringLiteral("one\ntwo"));
    // The caret is in "one", so only that paragraph gets the indent and the space.
    c.setIndentLeft(1440);
    c.setIndentTop(120);
    QCOMPARE(c.indentLeft(), 1440);
    QCOMPARE(c.indentTop(), 120);
    c.setSelStart(0);
    c.setSelLength(int(c.text().size()));
    // When the selection spans paragraphs whose left indents differ (1440 and 0), the value reads
    // -32768. Values that agree (right indent 0, no frame line) read as themselves.
    QCOMPARE(c.indentLeft(), -32768);
    QCOMPARE(c.indentRight(), 0);
    QCOMPARE(c.frameLineWidth(), 0);
}

void TestTextControl::spaceBetweenParagraphsAdds()
{
    // The space after one paragraph and before the next both stand between them, as they are set
    // and as paragraphs are split and joined; undo takes the spacing back with the edit.
    wp::TextControl c;
    c.setText(QStringLiteral("one\ntwo"));
    QTextDocument *body = c.document()->body();
    QAbstractTextDocumentLayout *layout = body->documentLayout();
    auto gap = [&](int block) {
        c.pageCount();
        return qRound(layout->blockBoundingRect(body->findBlockByNumber(block + 1)).top() -
                      layout->blockBoundingRect(body->findBlockByNumber(block)).bottom());
    };
    c.setSelStart(0);
    // 400 twips of space after "one" is, at first, the whole gap.
    c.setIndentBottom(400);
    QCOMPARE(gap(0), 400);
    // "one\n" is 4 characters, so position 5 is inside "two". The 300 before it adds to the 400
    // after "one", giving 700 rather than the larger of the two.
    c.setSelStart(5);
    c.setIndentTop(300);
    QCOMPARE(gap(0), 700);
    QCOMPARE(c.indentTop(), 300);
    // "two" split in two: each half keeps its own spacing.
    QTest::keyClick(&c, Qt::Key_Right);
    QTest::keyClick(&c, Qt::Key_Return);
    QCOMPARE(c.text(), QStringLiteral("one\ntw\no"));
    // "tw" keeps its 300 before, so gap(0) stays 700. "o" also has 300 before and "tw" has no
    // space after, so gap(1) is 300.
    QCOMPARE(gap(0), 700);
    QCOMPARE(gap(1), 300);
    QCOMPARE(c.indentTop(), 300);
    // One undo takes back the split together with the spacing.
    c.undo();
    QCOMPARE(c.text(), QStringLiteral("one\ntwo"));
    QCOMPARE(gap(0), 700);
    QVERIFY(body->isRedoAvailable());
    c.redo();
    QCOMPARE(gap(1), 300);
    // Joined again: the joined paragraph follows "one" as "tw" did.
    c.setSelStart(6);
    QTest::keyClick(&c, Qt::Key_Delete);
    QCOMPARE(c.text(), QStringLiteral("one\ntwo"));
    QCOMPARE(gap(0), 700);
    const QByteArray rtf = c.document()->toRtf();
    // The file keeps the two values apart, \sa400 and \sb300, and never writes their sum.
    QVERIFY(rtf.contains("\\sa400") && rtf.contains("\\sb300") && !rtf.contains("\\sb700"));
}

void TestTextControl::headerFooterEditing()
{
    wp::TextControl c;
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    c.setText(QStringLiteral("body"));
    // Both header and footer are switched on before the header can be selected for editing.
    c.setHeaderFooter(wp::Header | wp::Footer);
    QSignalSpy on(&c, &wp::TextControl::headerFooterActivated);
    QSignalSpy off(&c, &wp::TextControl::headerFooterDeactivated);
    // Selecting the header emits headerFooterActivated once, with wp::Header as its argument.
    c.headerFooterSelect(wp::Header);
    QCOMPARE(on.count(), 1);
    QCOMPARE(on.first().first().toInt(), int(wp::Header));
    // The typed text goes into the header, not the body.
    QTest::keyClicks(&c, QStringLiteral("Top"));
    // Escape ends header editing and emits headerFooterDeactivated once.
    QTest::keyClick(&c, Qt::Key_Escape);
    QCOMPARE(off.count(), 1);
    QCOMPARE(c.text(), QStringLiteral("body"));
    QCOMPARE(wp::TextDocument::plainText(c.document()->headerFooter(wp::Header)), QStringLiteral("Top"));
    // A flag not set cannot be edited.
    c.headerFooterSelect(wp::FirstFooter);
    // FirstFooter is not among the flags set, so it is not selected and 0 is reported.
    QCOMPARE(c.headerFooterEditing(), 0);
}

void TestTextControl::readOnlyRefusesTyping()
{
    wp::TextControl c;
    c.setText(QStringLiteral("fixed"));
    // In edit mode 1, typing, Delete and Return all leave the text unchanged, and table insertion
    // is refused.
    c.setEditMode(1);
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    QTest::keyClicks(&c, QStringLiteral("xyz"));
    QTest::keyClick(&c, Qt::Key_Delete);
    QTest::keyClick(&c, Qt::Key_Return);
    QCOMPARE(c.text(), QStringLiteral("fixed"));
    QVERIFY(!c.tableCanInsert());
}

void TestTextControl::overwriteMode()
{
    wp::TextControl c;
    c.setText(QStringLiteral("abc\ndef"));
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    // Insert mode false means typed characters replace those after the caret.
    c.setInsertMode(false);
    c.setSelStart(1);
    // The caret is after "a". "X" and "Y" replace "b" and "c", then "Z" and "W" are added at the
    // paragraph's end instead of overwriting the line break.
    QTest::keyClicks(&c, QStringLiteral("XYZW"));
    // Overwriting stops at the paragraph end.
    QCOMPARE(c.text(), QStringLiteral("aXYZW\ndef"));
}

void TestTextControl::ctrlEnterBreaksPage()
{
    wp::TextControl c;
    c.resize(600, 400);
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    QTest::keyClicks(&c, QStringLiteral("one"));
    // The scroll range with a single page is the baseline for the check below.
    const int oneRange = c.verticalScrollBar()->maximum();
    // Ctrl+Return inserts the page break character, giving "one\ftwo", and puts the caret on page
    // 2.
    QTest::keyClick(&c, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(&c, QStringLiteral("two"));
    QCOMPARE(c.text(), QStringLiteral("one\ftwo"));
    QCOMPARE(c.pageCount(), 2);
    QCOMPARE(c.currentPage(), 2);
    // The view shows one more page: the scroll range grows by a page and its gap.
    const qreal pagePixels = c.pageHeight() * c.viewZoom() / 100.0 * c.logicalDpiX() / 1440.0;
    // The range grows by one page plus a 16 px gap between pages, allowing 2 px for rounding.
    QVERIFY(std::abs(c.verticalScrollBar()->maximum() - oneRange - pagePixels - 16) <= 2);
    // The page break counts as typed input for undo.
    QCOMPARE(c.undoKind(), int(wp::UndoInput));
}

void TestTextControl::openedFileShowsItsStart()
{
    QTemporaryDir dir;
    wp::TextControl c;
    c.resize(600, 400);
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    // Three pages, separated by \page, are more than a 400 px view can show, so the scroll bar has
    // a range.
    const QByteArray pages = "{\\rtf1\\ansi One\\page Two\\page Three\\par}";
    QCOMPARE(c.load(writeFile(dir, QStringLiteral("a.rtf"), pages), 0, wp::FormatRtf), 0);
    c.verticalScrollBar()->setValue(c.verticalScrollBar()->maximum());
    // Scrolling to the bottom must leave a non-zero value, or the reset below would prove nothing.
    QVERIFY(c.verticalScrollBar()->value() > 0);
    QCOMPARE(c.load(writeFile(dir, QStringLiteral("b.rtf"), pages), 0, wp::FormatRtf), 0);
    // Loading a file puts the view back at the top, even when the control was scrolled before.
    QCOMPARE(c.verticalScrollBar()->value(), 0);
}

void TestTextControl::sectionPagesTakeClicksAndTyping()
{
    // A portrait page, then a landscape section in two columns: the view stacks both sizes, a
    // click on the last page lands in its section, and what is typed there stays there.
    wp::TextControl c;
    c.resize(700, 500);
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    // The second section is landscape, 15840 × 12240 twips, in two columns. 60 repetitions of the
    // phrase give its page enough text to click into.
    QByteArray rtf =
        "{\\rtf1\\ansi First page.\\par\\sect\\sectd\\sbkpage\\lndscpsxn\\pgwsxn15840\\pghsxn12240\\cols2 Wide";
    for (int i = 0; i < 60; ++i)
        rtf += " words of the wide page";
    rtf += ".\\par}";
    QTemporaryDir dir;
    QCOMPARE(c.load(writeFile(dir, QStringLiteral("wide.rtf"), rtf), 0, wp::FormatRtf), 0);
    // The renderer reports that sections have their own page sizes.
    QVERIFY(c.renderer().sectionPages());
    QCOMPARE(c.pageCount(), 2);
    const int wide = int(c.text().indexOf(QStringLiteral("Wide")));
    // A selection across both sections is drawn without trouble.
    c.setSelStart(2);
    // The selection runs from position 2 to past "Wide", across both sections.
    c.setSelLength(wide + 10);
    QVERIFY(!c.grab().isNull());
    c.setSelLength(0);
    // After scrolling to the bottom, the viewport's centre lies on the last page, which belongs to
    // the landscape section.
    c.verticalScrollBar()->setValue(c.verticalScrollBar()->maximum());
    QTest::mouseClick(c.viewport(), Qt::LeftButton, {}, QPoint(c.viewport()->width() / 2, c.viewport()->height() / 2));
    QVERIFY2(c.selStart() > wide, qPrintable(QString::number(c.selStart())));
    QTest::keyClicks(&c, QStringLiteral("Q"));
    QVERIFY(c.text().indexOf(QLatin1Char('Q')) > wide);
    // Page numbers are 1-based; the typed "Q" is on page 2.
    QCOMPARE(c.renderer().pageOfPosition(c.selStart()), 2);
}

void TestTextControl::arrowsReachTheParagraphBelowATable()
{
    // Down from a table's last row reaches the empty paragraph shown below it, and what is typed
    // goes there: the file keeps as many paragraphs as it had, one now with the word.
    wp::TextControl c;
    c.resize(600, 400);
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    // A one-cell table holding "A", then an empty paragraph, then "B".
    QVERIFY(c.document()->loadRtf("{\\rtf1\\ansi\\trowd\\cellx2000\\intbl A\\cell\\row\\pard\\par\\pard B\\par}").ok());
    // Counts \par not followed by a letter, so control words like \pard are not counted.
    static const QRegularExpression par(QStringLiteral("\\\\par(?![a-z])"));
    const qsizetype paragraphs = QString::fromLatin1(c.saveToMemory()).count(par);
    // Ctrl+Home puts the caret at the start of the document, in the table's cell.
    QTest::keyClick(&c, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&c, Qt::Key_Down);
    QTest::keyClick(&c, Qt::Key_Down);
    QTest::keyClicks(&c, QStringLiteral("x"));
    const QString saved = QString::fromLatin1(c.saveToMemory());
    QCOMPARE(saved.count(par), paragraphs);
    // "x" may be followed by a closing brace before its \par, and "B" must come later, so "x" sits
    // in its own paragraph above "B".
    QVERIFY2(saved.contains(QRegularExpression(QStringLiteral("x\\}?\\\\par[^a-z].*B"),
                                               QRegularExpression::DotMatchesEverythingOption)),
             qPrintable(saved));
    // Up from there goes back into the table, not to the hidden paragraph.
    QTest::keyClick(&c, Qt::Key_Home);
    QTest::keyClick(&c, Qt::Key_Up);
    // A frame other than the root frame at the caret means the caret is inside the table.
    QVERIFY(c.document()->body()->frameAt(c.selStart()) != c.document()->body()->rootFrame());
}

void TestTextControl::insertKeyIsReported()
{
    wp::TextControl c;
    // Each keyDown carries a key code first and a shift state second.
    QSignalSpy keys(&c, &wp::TextControl::keyDown);
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    QTest::keyClick(&c, Qt::Key_Insert);
    QTest::keyClick(&c, Qt::Key_Insert, Qt::ShiftModifier);
    QList<QList<QVariant>> inserts;
    // 45 is the code keyDown gives for Insert (see the data rows below), so the other keys the spy
    // records are left out.
    for (const auto &k : keys)
        if (k.at(0).toInt() == 45)
            inserts << k;
    QCOMPARE(inserts.size(), 2);
    // The shift state is 0 without Shift and 1 with it.
    QCOMPARE(inserts.at(0).at(1).toInt(), 0);
    QCOMPARE(inserts.at(1).at(1).toInt(), 1);
    QVERIFY(c.insertMode()); // the window decides, not the control
}

void TestTextControl::keyCodesAndCharacters_data()
{
    // The key code names the key, whatever character it types; the character comes apart, as the
    // typed character code (0 for a key that types none).
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("character");
    // Punctuation reports code 0. Letters and digits report their upper-case character code: 65
    // for "a", 55 for "7".
    QTest::newRow("minus") << int(Qt::Key_Minus) << QStringLiteral("-") << 0 << int('-');
    QTest::newRow("full stop") << int(Qt::Key_Period) << QStringLiteral(".") << 0 << int('.');
    QTest::newRow("percent") << int(Qt::Key_Percent) << QStringLiteral("%") << 0 << int('%');
    QTest::newRow("parenthesis") << int(Qt::Key_ParenLeft) << QStringLiteral("(") << 0 << int('(');
    QTest::newRow("letter") << int(Qt::Key_A) << QStringLiteral("a") << 65 << int('a');
    QTest::newRow("digit") << int(Qt::Key_7) << QStringLiteral("7") << 55 << int('7');
    // Keys that type nothing have no text and report character 0, so no keyPress is expected.
    QTest::newRow("insert") << int(Qt::Key_Insert) << QString() << 45 << 0;
    QTest::newRow("delete") << int(Qt::Key_Delete) << QString() << 46 << 0;
    QTest::newRow("left") << int(Qt::Key_Left) << QString() << 37 << 0;
    QTest::newRow("F1") << int(Qt::Key_F1) << QString() << 112 << 0;
}

void TestTextControl::keyCodesAndCharacters()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, code);
    QFETCH(int, character);
    wp::TextControl c;
    QSignalSpy keys(&c, &wp::TextControl::keyDown);
    QSignalSpy typed(&c, &wp::TextControl::keyPress);
    // The event is sent directly, so no shown window is needed.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&c, &press);
    QCOMPARE(keys.size(), 1);
    QCOMPARE(keys.at(0).at(0).toInt(), code);
    // keyPress is emitted only when the key types a character, and then carries its code.
    QCOMPARE(typed.size(), character ? 1 : 0);
    if (character)
        QCOMPARE(typed.at(0).at(0).toInt(), character);
    // The typed character, if any, ends up in the text; otherwise the text stays empty.
    QCOMPARE(c.text(), text);
}

void TestTextControl::zoomKeepsLayout()
{
    wp::TextControl c;
    // 60 paragraphs fill more than one page, so an unchanged page count is a real check.
    fillParagraphs(*c.document(), 60);
    const int pages = c.pageCount();
    // Zooming changes the view only; pagination stays the same.
    c.setViewZoom(400);
    QCOMPARE(c.viewZoom(), 400);
    QCOMPARE(c.pageCount(), pages);
    // Zoom is clamped to 10–400: 5 becomes 10 and 1000 becomes 400.
    c.setViewZoom(5);
    QCOMPARE(c.viewZoom(), 10);
    c.setViewZoom(1000);
    QCOMPARE(c.viewZoom(), 400);
    QCOMPARE(c.pageCount(), pages);
}

void TestTextControl::statusBarFollowsCaret()
{
    wp::TextControl c;
    wp::TextStatusBar bar;
    c.setStatusBar(&bar);
    // The status bar updates as soon as text or caret changes, with no further call.
    c.setText(QStringLiteral("one\ftwo three"));
    QCOMPARE(bar.pageText(), QStringLiteral("Page 1"));
    // "one" is 0–2 and the break is 3, so "two three" starts at 4. Position 8 is before "three":
    // page 2, column 5.
    c.setSelStart(8);
    QCOMPARE(bar.pageText(), QStringLiteral("Page 2"));
    QCOMPARE(bar.lineText(), QStringLiteral("Line 2"));
    QCOMPARE(bar.columnText(), QStringLiteral("Col 5"));
}

void TestTextControl::rulerSetsTabsAndIndents()
{
    QWidget window;
    auto [ruler, c] = rulerOverControl(window);
    c->setText(QStringLiteral("ruled"));
    window.resize(900, 500);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto xFor = [&](int twips) { return rulerX(window, ruler, c, twips); };
    // A click near the ruler's foot, 2880 twips from the margin, sets a stop of type 1 in slot 1.
    QTest::mouseClick(ruler, Qt::LeftButton, {}, QPoint(xFor(2880), ruler->height() - 3));
    c->setTabCurrent(1);
    // 30 twips is about 2 px at 100% and 96 dpi, room for rounding the click.
    QVERIFY(std::abs(c->tabPos() - 2880) <= 30);
    QCOMPARE(c->tabType(), 1);
    // Drag the left indent marker one inch in: the first line stays put.
    QTest::mousePress(ruler, Qt::LeftButton, {}, QPoint(xFor(0), ruler->height() - 3));
    // Pressing at the margin and releasing an inch in drags the left indent marker to 1440.
    QTest::mouseRelease(ruler, Qt::LeftButton, {}, QPoint(xFor(1440), ruler->height() - 3));
    QVERIFY(std::abs(c->indentLeft() - 1440) <= 30);
    // The first-line indent becomes -1440, so the first line still starts at the margin.
    QCOMPARE(c->indentLeft() + c->indentFirstLine(), 0);
}

void TestTextControl::rulerMeasuresTheCaretsSection_data()
{
    // The second section, on a page of its own, has two-inch margins and two columns; its first
    // column is two inches wide (8.5 - 4 inches less a half-inch gap, halved).
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("width");
    // The first section's margins are 1440, so its text is 12240 - 2880 = 9360 wide. The second's
    // are 2880: 12240 - 5760 = 6480, less the 720 gap, halved, gives 2880.
    QTest::newRow("first section") << "first" << 1440 << 9360;
    QTest::newRow("section of its own") << "second" << 2880 << 2880;
}

void TestTextControl::rulerMeasuresTheCaretsSection()
{
    QFETCH(QString, word);
    QFETCH(int, left);
    QFETCH(int, width);
    QWidget window;
    auto [ruler, c] = rulerOverControl(window);
    QVERIFY(c->document()
                ->loadRtf("{\\rtf1\\ansi\\paperw12240\\paperh15840\\margl1440\\margr1440 first\\par\\sect"
                          "\\sectd\\sbkpage\\marglsxn2880\\margrsxn2880\\cols2\\colsx720 second\\par}")
                .ok());
    // The caret's position picks which section the ruler measures.
    c->setSelStart(int(c->text().indexOf(word)));
    window.resize(900, 500);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // rulerColumn gives the left edge and width, in twips, of the caret's column.
    const wp::RulerColumn at = c->rulerColumn();
    QCOMPARE(at.left, left);
    QCOMPARE(at.width, width);
    // The ruler's text area (the palette's base) begins at the column's left edge.
    const qreal s = c->viewZoom() / 100.0 * c->logicalDpiX() / 1440.0;
    const QPoint vp = c->viewport()->mapTo(&window, QPoint(0, 0)) - ruler->mapTo(&window, QPoint(0, 0));
    // The paper width 12240 is used directly, as the loaded file sets it.
    const qreal pageLeft = std::max<qreal>(16, (c->viewport()->width() - 12240 * s) / 2);
    const QImage image = ruler->grab().toImage();
    const QColor base = ruler->palette().color(QPalette::Base);
    // Samples row 4 of the grabbed ruler at a given twip offset from the page's left edge.
    const auto isBase = [&](int twips) { return image.pixelColor(int(vp.x() + pageLeft + twips * s), 4) == base; };
    // (Clear of the inch numbers, drawn just right of their marks.)
    QVERIFY(!isBase(left - 300));
    QVERIFY(isBase(left + 300));
    QVERIFY(isBase(left + width - 300));
    QVERIFY(!isBase(left + width + 300));
}

void TestTextControl::rulerMeasuresStopsFromTheStartMargin_data()
{
    // A paragraph with a stop 2070 twips from the margin it starts from, on a page whose text is
    // 9360 twips wide; a click sets another 4590 twips from that margin. Both fall half-way between
    // the scale's eighth-inch marks.
    QTest::addColumn<QByteArray>("direction");
    QTest::addColumn<bool>("fromRight");
    QTest::newRow("left to right") << QByteArray("\\ltrpar") << false;
    QTest::newRow("right to left") << QByteArray("\\rtlpar") << true;
}

// A right-to-left paragraph's stops are laid out from the right margin: the ruler shows them there,
// and a click on it sets a stop measured from that margin.
void TestTextControl::rulerMeasuresStopsFromTheStartMargin()
{
    QFETCH(QByteArray, direction);
    QFETCH(bool, fromRight);
    // 12240 paper less two 1440 margins gives 9360.
    constexpr int kWidth = 9360;
    QWidget window;
    auto [ruler, c] = rulerOverControl(window);
    QVERIFY(c->document()
                ->loadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\paperw12240\\paperh15840\\margl1440\\margr1440"
                          "\\pard" +
                          direction + "\\tx2070\\f0\\fs24 a\\tab b\\par}")
                .ok());
    window.resize(900, 500);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(c->rulerColumn().width, kWidth);
    // For right-to-left rows a position is mirrored: 2070 from the right margin is 9360 - 2070 =
    // 7290 from the left.
    const auto onRuler = [&](int twips) { return rulerX(window, ruler, c, fromRight ? kWidth - twips : twips); };
    const QImage image = ruler->grab().toImage();
    const QColor ink = ruler->palette().color(QPalette::Text);
    // A stop's mark rises from the ruler's foot, clear of the scale's short marks beside it.
    const auto markAt = [&](int x) {
        // Checks x - 1 to x + 1 at 5 px above the foot, allowing one pixel of rounding either way.
        for (int dx = -1; dx <= 1; ++dx)
            if (image.pixelColor(x + dx, ruler->height() - 5) == ink)
                return true;
        return false;
    };
    QVERIFY(markAt(onRuler(2070)));
    // No mark at the mirrored place, so the stop is not drawn from the wrong margin.
    QVERIFY(!markAt(onRuler(kWidth - 2070)));
    QTest::mouseClick(ruler, Qt::LeftButton, {}, QPoint(onRuler(4590), ruler->height() - 3));
    // `pixel` is the twips one pixel covers, plus one: 1440 / 96 = 15 at 100% and 96 dpi, so 16.
    const int pixel = int(1440.0 / (c->viewZoom() / 100.0 * c->logicalDpiX())) + 1;
    c->setTabCurrent(1);
    // The stop read from the file keeps slot 1 at exactly 2070; the clicked one goes to slot 2
    // within a pixel.
    QCOMPARE(c->tabPos(), 2070);
    c->setTabCurrent(2);
    QVERIFY2(std::abs(c->tabPos() - 4590) <= pixel, qPrintable(QString::number(c->tabPos())));
}

// The ruler's text area and numbers come from the palette: in a dark palette the area is the dark
// base and the numbers are drawn in the light text colour, never light on white.
void TestTextControl::rulerReadsInADarkPalette()
{
    QWidget window;
    // Button colour first, window colour second; base and text are then set darker and lighter.
    QPalette dark(QColor(45, 45, 48), QColor(53, 53, 56));
    dark.setColor(QPalette::Base, QColor(30, 30, 32));
    dark.setColor(QPalette::Text, QColor(235, 235, 235));
    window.setPalette(dark);
    auto *layout = new QVBoxLayout(&window);
    auto *ruler = new wp::TextRuler;
    auto *c = new wp::TextControl;
    layout->addWidget(ruler);
    layout->addWidget(c);
    c->setRuler(ruler);
    ruler->setMeasurementUnit(wp::TextRuler::Inches);
    window.resize(900, 500);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage image = ruler->grab().toImage();
    // Counts the pixels that exactly match the base colour, the text colour and pure white.
    int base = 0, ink = 0, white = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor px = image.pixelColor(x, y);
            base += px == dark.color(QPalette::Base);
            ink += px == dark.color(QPalette::Text);
            white += px == QColor(Qt::white);
        }
    // More base pixels than one row's width, more than 20 ink pixels, and no white at all.
    QVERIFY(base > image.width());
    QVERIFY(ink > 20);
    QCOMPARE(white, 0);
    // The margins stand apart from the text area: along the top of the ruler (above its marks)
    // a shade neither the base, the window nor the ink, clearly lighter or darker than the base.
    const QColor baseColour = dark.color(QPalette::Base);
    int margin = 0;
    for (int x = 0; x < image.width(); ++x) {
        const QColor px = image.pixelColor(x, 4);
        // A margin pixel must differ from the base, window and text colours and be at least 20
        // away from the base in lightness.
        margin += px != baseColour && px != dark.color(QPalette::Window) && px != dark.color(QPalette::Text) &&
                  qAbs(px.lightness() - baseColour.lightness()) >= 20;
    }
    QVERIFY2(margin > 40, qPrintable(QString::number(margin)));
}

void TestTextControl::fontDialogApplies()
{
    wp::TextControl c;
    c.setText(QStringLiteral("styled"));
    c.setSelStart(0);
    c.setSelLength(6);
    // The hook stands in for the dialog's exec and returns its result; any other dialog is
    // rejected.
    rt::setModalHook([](QDialog *d) {
        auto *f = qobject_cast<wp::FontDialog *>(d);
        if (!f)
            return int(QDialog::Rejected);
        f->bold->setChecked(true);
        f->size->setCurrentText(QStringLiteral("18"));
        // The colour member is set directly, as the dialog's OK would apply it.
        f->color = QColor(0, 0, 200);
        return int(QDialog::Accepted);
    });
    // fontDialog returns true when the dialog is accepted, and applies its choices to the
    // selection as one formatting step.
    QVERIFY(c.fontDialog());
    const QTextCharFormat fmt = c.selectionFormat();
    QVERIFY(fmt.fontWeight() >= QFont::Bold);
    QCOMPARE(fmt.fontPointSize(), 18.0);
    QCOMPARE(c.foreColor(), QColor(0, 0, 200));
    QCOMPARE(c.undoKind(), int(wp::UndoFormatting));
    // A rejected dialog returns false.
    rt::setModalHook([](QDialog *) { return int(QDialog::Rejected); });
    QVERIFY(!c.fontDialog());
}

// Raised text is drawn in a face the layout registers for its taller lines: the font boxes of the
// button bar and the font dialog offer the families a user picks, not that face, whether they
// were made before the face was registered or after.
void TestTextControl::fontBoxesLeaveOutLayoutFaces()
{
    wp::TextButtonBar bar;
    wp::TextControl c;
    c.document()->loadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 A{\\up12 raised}B end.\\par}");
    (void)c.document()->body()->documentLayout()->documentSize();
    const QStringList all = QFontDatabase::families();
    // At least one registered family must now be a layout face, or the checks below would prove
    // nothing.
    QVERIFY(std::any_of(all.begin(), all.end(), rt::isLayoutFace));
    // What a box's list shows as it opens.
    const auto offered = [](QFontComboBox *box) {
        box->showPopup();
        QStringList families;
        for (int row = 0; row < box->count(); ++row)
            families << box->itemText(row);
        box->hidePopup();
        return families;
    };
    QVERIFY(offered(bar.fontBox()).contains(QStringLiteral("Liberation Serif")));
    // withoutLayoutFaces leaving the list unchanged means the box offers no layout face.
    QVERIFY(rt::withoutLayoutFaces(offered(bar.fontBox())) == offered(bar.fontBox()));
    QStringList inDialog;
    // The hook writes into `inDialog` by reference and clears it if the selection's family is not
    // chosen, so the contains check below then fails.
    rt::setModalHook([&](QDialog *d) {
        if (auto *f = qobject_cast<wp::FontDialog *>(d)) {
            inDialog = offered(f->family);
            // The selection's font stays chosen.
            if (f->family->currentFont().family() != QLatin1String("Liberation Serif"))
                inDialog.clear();
        }
        return int(QDialog::Rejected);
    });
    // The dialog is rejected, so the document is left as it was; only the list matters here.
    c.fontDialog();
    QVERIFY(inDialog.contains(QStringLiteral("Liberation Serif")));
    QVERIFY(rt::withoutLayoutFaces(inDialog) == inDialog);
}

void TestTextControl::paragraphDialogApplies()
{
    wp::TextControl c;
    wp::TextRuler ruler;
    // In centimetres, 2.54 in the dialog is one inch, so indentLeft reads 1440 twips.
    ruler.setMeasurementUnit(wp::TextRuler::Centimetres);
    c.setRuler(&ruler);
    c.setText(QStringLiteral("para"));
    rt::setModalHook([](QDialog *d) {
        auto *p = qobject_cast<wp::ParagraphDialog *>(d);
        // Index 2 reads back as alignment() 2.
        p->alignment->setCurrentIndex(2);
        p->leftIndent->setValue(2.54);
        // 6 here is read back as 120 twips: 6 points × 20.
        p->spaceAfter->setValue(6);
        // Index 4 with a value of 18 gives a fixed line height.
        p->lineSpacing->setCurrentIndex(4);
        p->lineValue->setValue(18);
        return int(QDialog::Accepted);
    });
    QVERIFY(c.paragraphDialog());
    QCOMPARE(c.alignment(), 2);
    QCOMPARE(c.indentLeft(), 1440);
    QCOMPARE(c.indentBottom(), 120);
    QCOMPARE(c.textCursor().blockFormat().lineHeightType(), int(QTextBlockFormat::FixedHeight));
}

void TestTextControl::bulletsDialogApplies()
{
    wp::TextControl c;
    c.setText(QStringLiteral("one\ntwo"));
    c.setSelStart(0);
    c.setSelLength(7);
    rt::setModalHook([](QDialog *d) {
        // The third choice (index 2) makes a decimal list of both selected paragraphs.
        qobject_cast<wp::BulletsDialog *>(d)->choices[2]->setChecked(true);
        return int(QDialog::Accepted);
    });
    QVERIFY(c.bulletsDialog());
    QCOMPARE(c.listStyle(), int(QTextListFormat::ListDecimal));
    const QByteArray rtf = c.saveToMemory();
    // The saved list is decimal at level 0, and the second item's number text is "2.".
    QVERIFY(rtf.contains("\\levelnfc0"));
    QVERIFY(rtf.contains("\\ls1\\ilvl0"));
    QVERIFY(rtf.contains("{\\pntext 2.\\tab}"));
}

// The list number of each paragraph of the control's body, empty outside lists.
static QStringList listMarkers(const wp::TextControl &c)
{
    QStringList out;
    for (QTextBlock b = c.document()->body()->begin(); b.isValid(); b = b.next())
        out.append(wp::listItemText(b));
    return out;
}

// Keys: ">" Tab, "<" Shift+Tab (Backtab), "S" Tab with Shift held.
static void pressTabs(wp::TextControl &c, const QString &keys)
{
    for (QChar k : keys) {
        // Backtab needs the Shift modifier to match what a keyboard sends; "S" instead sends Tab
        // with Shift held.
        if (k == QLatin1Char('>'))
            QTest::keyClick(&c, Qt::Key_Tab);
        else if (k == QLatin1Char('<'))
            QTest::keyClick(&c, Qt::Key_Backtab, Qt::ShiftModifier);
        else
            QTest::keyClick(&c, Qt::Key_Tab, Qt::ShiftModifier);
    }
}

// In a numbered list Tab at an item's start moves it a level down and Shift+Tab up, one undo step
// each; elsewhere Tab types a tab and Shift+Tab does nothing.
void TestTextControl::tabChangesListLevels_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("markers");
    QTest::addColumn<int>("steps"); // undo steps the keys made
    QTest::addColumn<int>("kind");  // the last one's kind
    // Alpha is 0–4, Beta 6–9, Gamma 11–15, so 6 is Beta's start and 8 lies inside Beta.
    const QString list = QStringLiteral("Alpha\nBeta\nGamma");
    const int none = wp::UndoNone;
    // Beta goes down a level and reads "a.", and Gamma continues the first level as "2.".
    QTest::newRow("Tab at an item's start")
        << 6 << 0 << ">" << list << QStringList{"1.", "a.", "2."} << 1 << int(wp::UndoFormatting);
    // At the first level Shift+Tab changes nothing and makes no undo step.
    QTest::newRow("Shift+Tab at the first level")
        << 6 << 0 << "<" << list << QStringList{"1.", "2.", "3."} << 0 << none;
    QTest::newRow("down twice, up once") << 6 << 0 << ">><" << list << QStringList{"1.", "a.", "2."} << 3
                                         << int(wp::UndoFormatting);
    // Tab with Shift held acts as Shift+Tab: down then back up, two steps.
    QTest::newRow("Shift held with Tab") << 6 << 0 << ">S" << list << QStringList{"1.", "2.", "3."} << 2
                                         << int(wp::UndoFormatting);
    // The selection 3..8 spans Alpha and Beta, so both go down a level.
    QTest::newRow("a selection over items")
        << 3 << 6 << ">" << list << QStringList{"a.", "b.", "2."} << 1 << int(wp::UndoFormatting);
    // Inside an item's text Tab types a tab character, an input step.
    QTest::newRow("Tab in an item's text types") << 8 << 0 << ">" << QStringLiteral("Alpha\nBe\tta\nGamma")
                                                 << QStringList{"1.", "2.", "3."} << 1 << int(wp::UndoInput);
    QTest::newRow("Shift+Tab in an item's text") << 8 << 0 << "<" << list << QStringList{"1.", "2.", "3."} << 0 << none;
    // A selection inside one item is replaced by the tab.
    QTest::newRow("Tab over a selection in one item types") << 6 << 2 << ">" << QStringLiteral("Alpha\n\tta\nGamma")
                                                            << QStringList{"1.", "2.", "3."} << 1 << int(wp::UndoInput);
}

void TestTextControl::tabChangesListLevels()
{
    QFETCH(int, from);
    QFETCH(int, length);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(QStringList, markers);
    QFETCH(int, steps);
    QFETCH(int, kind);
    wp::TextControl c;
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    c.setText(QStringLiteral("Alpha\nBeta\nGamma"));
    c.setSelStart(0);
    c.setSelLength(c.text().size());
    // The whole text becomes a decimal list before the keys are pressed.
    c.setListStyle(QTextListFormat::ListDecimal);
    const QStringList before = listMarkers(c);
    c.setSelStart(from);
    c.setSelLength(length);
    QTextDocument *body = c.document()->body();
    const int undoBefore = body->availableUndoSteps();
    pressTabs(c, keys);
    QCOMPARE(c.text(), text);
    QCOMPARE(listMarkers(c), markers);
    // Only when the text stayed the same but the levels changed must the selection be unchanged.
    if (text == c.text() && markers != before) {
        // The selection stays where it was.
        QCOMPARE(c.selStart(), from);
        QCOMPARE(c.selLength(), length);
    }
    if (steps > 0)
        QCOMPARE(c.undoKind(), kind);
    // Undoes until the count is back at its baseline, at most steps + 1 times, so an extra step
    // shows up as a mismatch.
    int undone = 0;
    for (; body->availableUndoSteps() > undoBefore && undone <= steps; ++undone)
        c.undo();
    QCOMPARE(undone, steps);
    // Undoing every step restores both the text and the numbers.
    QCOMPARE(c.text(), QStringLiteral("Alpha\nBeta\nGamma"));
    QCOMPARE(listMarkers(c), before);
}

// In a table Tab moves to the next cell and Shift+Tab to the one before, also from the start of
// a list item in a cell, which keeps its level; neither passes the table's ends.
void TestTextControl::tabInTableMovesBetweenCells_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("toRow");
    QTest::addColumn<int>("toColumn");
    // Cell (1,1) holds the listed "item", so Tab from its start still moves rather than changing
    // the level.
    QTest::newRow("Tab from a listed cell") << 1 << 1 << ">" << 1 << 2;
    QTest::newRow("Tab to the next row") << 1 << 2 << ">" << 2 << 1;
    QTest::newRow("Shift+Tab back to a listed cell") << 1 << 2 << "<" << 1 << 1;
    // Neither key wraps at the table's ends: the caret stays in the first or last cell.
    QTest::newRow("Shift+Tab at the first cell") << 1 << 1 << "<" << 1 << 1;
    QTest::newRow("Tab at the last cell") << 2 << 2 << ">" << 2 << 2;
}

void TestTextControl::tabInTableMovesBetweenCells()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, keys);
    QFETCH(int, toRow);
    QFETCH(int, toColumn);
    wp::TextControl c;
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    c.setText(QStringLiteral("ab"));
    c.setSelStart(2);
    QVERIFY(c.tableInsert(2, 2));
    // "item" goes into cell (1,1), and that cell's paragraph then becomes a list item.
    c.setSelStart(c.tableCellStart(1, 1, 1) - 1);
    c.setSelText(QStringLiteral("item"));
    c.setSelStart(c.tableCellStart(1, 1, 1) - 1);
    c.setListStyle(QTextListFormat::ListDecimal);
    const QString text = c.text();
    const QStringList markers = listMarkers(c);
    // The caret goes to the start of the cell the row names.
    c.setSelStart(c.tableCellStart(1, row, column) - 1);
    pressTabs(c, keys);
    QCOMPARE(c.tableRowAtInputPos(), toRow);
    QCOMPARE(c.tableColAtInputPos(), toColumn);
    // Text and numbers must not change: Tab only moves the caret.
    QCOMPARE(c.text(), text);
    QCOMPARE(listMarkers(c), markers);
}

// In a right-to-left table (each row's first cell at the right) Tab moves to the next cell, the one
// on the left, and from a row's last cell to the next row's first; Shift+Tab back.
void TestTextControl::tabInRightToLeftTable_data()
{
    QTest::addColumn<QString>("from"); // the text of the cell the caret starts in
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("to");
    QTest::newRow("Tab to the cell on the left") << "Aa"
                                                 << ">"
                                                 << "Bb";
    QTest::newRow("Tab on to the next row") << "Cc"
                                            << ">"
                                            << "Dd";
    QTest::newRow("Shift+Tab to the cell on the right") << "Bb"
                                                        << "<"
                                                        << "Aa";
    QTest::newRow("Shift+Tab back to the row above") << "Dd"
                                                     << "<"
                                                     << "Cc";
    // In the third row the first two cells are merged (clmgf, clmrg), so "Gg" spans them. The
    // empty merged-over cell is skipped in both directions.
    QTest::newRow("Tab past a cell merged across") << "Gg"
                                                   << ">"
                                                   << "Hh";
    QTest::newRow("Shift+Tab onto a cell merged across") << "Hh"
                                                         << "<"
                                                         << "Gg";
}

void TestTextControl::tabInRightToLeftTable()
{
    QFETCH(QString, from);
    QFETCH(QString, keys);
    QFETCH(QString, to);
    wp::TextControl c;
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    // Each row is right-to-left with three cells ending at 2000, 5000 and 9000 twips; the first
    // two rows reuse this definition.
    const QByteArray row = "\\trowd\\rtlrow\\trgaph108\\cellx2000\\cellx5000\\cellx9000\n";
    QVERIFY(c.document()
                ->loadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Above\\par\n" + row +
                          "\\pard\\intbl Aa\\cell\\pard\\intbl Bb\\cell\\pard\\intbl Cc\\cell\\row\n" + row +
                          "\\pard\\intbl Dd\\cell\\pard\\intbl Ee\\cell\\pard\\intbl Ff\\cell\\row\n"
                          "\\trowd\\rtlrow\\trgaph108\\clmgf\\cellx2000\\clmrg\\cellx5000\\cellx9000\n"
                          "\\pard\\intbl Gg\\cell\\pard\\intbl \\cell\\pard\\intbl Hh\\cell\\row\n"
                          "\\pard Below\\par}")
                .ok());
    // Returns the text of the cell that holds the position, or an empty string outside a table.
    const auto cellText = [&](int position) {
        QTextCursor at(c.document()->body());
        at.setPosition(position);
        QTextTable *t = at.currentTable();
        if (!t)
            return QString();
        const QTextTableCell cell = t->cellAt(position);
        at.setPosition(cell.firstPosition());
        at.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
        return at.selectedText();
    };
    // The caret goes to the start of the cell whose text is `from`.
    const QTextCursor start = c.document()->body()->find(from);
    QVERIFY(!start.isNull());
    c.setSelStart(start.selectionStart());
    QCOMPARE(cellText(c.selStart()), from);
    pressTabs(c, keys);
    QCOMPARE(cellText(c.selStart()), to);
}

// Each body paragraph's left indent and first-line indent, in twips.
static QStringList indents(const wp::TextControl &c)
{
    QStringList out;
    for (QTextBlock b = c.document()->body()->begin(); b.isValid(); b = b.next())
        out.append(
            QStringLiteral("%1/%2").arg(qRound(b.blockFormat().leftMargin())).arg(wp::firstIndent(b.blockFormat())));
    return out;
}

// Keys: "B" Backspace, "C" Ctrl+Backspace, "E" Enter, "L" Shift+Enter, ">" Tab, "<" Shift+Tab;
// anything else is typed.
static void pressKeys(wp::TextControl &c, const QString &keys)
{
    for (QChar k : keys) {
        switch (k.unicode()) {
        case 'B':
            QTest::keyClick(&c, Qt::Key_Backspace);
            break;
        case 'C':
            QTest::keyClick(&c, Qt::Key_Backspace, Qt::ControlModifier);
            break;
        case 'E':
            QTest::keyClick(&c, Qt::Key_Return);
            break;
        case 'L':
            QTest::keyClick(&c, Qt::Key_Return, Qt::ShiftModifier);
            break;
        case '>':
        case '<':
            // A QChar converts to a one-character string for pressTabs.
            pressTabs(c, k);
            break;
        default:
            QTest::keyClicks(&c, QString(k));
        }
    }
}

// Backspace at a list item's start takes its number away and leaves its text where it stood; a
// second one joins. Enter in an empty item ends the list at any level. Later items count on at
// once, each key is one undo step, and the saved file reads back with the same numbers.
void TestTextControl::backspaceAndEnterInLists_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("setup"); // keys pressed before those checked
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("markers");
    QTest::addColumn<QStringList>("indents");
    QTest::addColumn<int>("steps"); // undo steps the keys made
    QTest::addColumn<int>("kind");  // the last one's kind
    // Beta starts at 6, 8 lies inside Beta, and 16 is the end of Gamma.
    const QString list = QStringLiteral("Alpha\nBeta\nGamma");
    const int format = wp::UndoFormatting, input = wp::UndoInput, deletion = wp::UndoDeletion;
    // "360/0" is a list item's left indent and first-line indent; "0/0" is a plain paragraph.
    const QString item = QStringLiteral("360/0"), plain = QStringLiteral("0/0");
    QTest::newRow("Backspace at an item's start")
        << 6 << 0 << ""
        << "B" << list << QStringList{"1.", "", "2."} << QStringList{item, item, item} << 1 << format;
    QTest::newRow("Backspace twice joins") << 6 << 0 << ""
                                           << "BB" << QStringLiteral("AlphaBeta\nGamma") << QStringList{"1.", "2."}
                                           << QStringList{item, item} << 2 << deletion;
    QTest::newRow("Backspace at the first item")
        << 0 << 0 << ""
        << "B" << list << QStringList{"", "1.", "2."} << QStringList{item, item, item} << 1 << format;
    // Setup Tab makes Beta a deeper item (720/0). Backspace removes its number but keeps that
    // indent.
    QTest::newRow("Backspace at a deeper item's start")
        << 6 << 0 << ">"
        << "B" << list << QStringList{"1.", "", "2."} << QStringList{item, "720/0", item} << 1 << format;
    QTest::newRow("Backspace in an item's text")
        << 8 << 0 << ""
        << "B" << QStringLiteral("Alpha\nBta\nGamma") << QStringList{"1.", "2.", "3."} << QStringList{item, item, item}
        << 1 << deletion;
    QTest::newRow("Backspace over a selection at an item's start")
        << 6 << 2 << ""
        << "B" << QStringLiteral("Alpha\nta\nGamma") << QStringList{"1.", "2.", "3."} << QStringList{item, item, item}
        << 1 << deletion;
    QTest::newRow("Ctrl+Backspace at an item's start joins")
        << 6 << 0 << ""
        << "C" << QStringLiteral("AlphaBeta\nGamma") << QStringList{"1.", "2."} << QStringList{item, item} << 1
        << deletion;
    // Setup Enter adds an empty fourth item; Backspace removes its number but keeps the item
    // indent.
    QTest::newRow("Backspace in an empty item")
        << 16 << 0 << "E"
        << "B" << QStringLiteral("Alpha\nBeta\nGamma\n") << QStringList{"1.", "2.", "3.", ""}
        << QStringList{item, item, item, item} << 1 << format;
    QTest::newRow("Enter after an item's text makes the next")
        << 16 << 0 << ""
        << "E" << QStringLiteral("Alpha\nBeta\nGamma\n") << QStringList{"1.", "2.", "3.", "4."}
        << QStringList{item, item, item, item} << 1 << input;
    // A second Enter on the empty item ends the list: no number and the plain indent.
    QTest::newRow("Enter in an empty last item ends the list")
        << 16 << 0 << "E"
        << "E" << QStringLiteral("Alpha\nBeta\nGamma\n") << QStringList{"1.", "2.", "3.", ""}
        << QStringList{item, item, item, plain} << 1 << format;
    QTest::newRow("typing on after the list")
        << 16 << 0 << "E"
        << "Ex" << QStringLiteral("Alpha\nBeta\nGamma\nx") << QStringList{"1.", "2.", "3.", ""}
        << QStringList{item, item, item, plain} << 2 << input;
    // Setup Enter at the end of Alpha opens an empty item between Alpha and Beta. Enter there ends
    // the list at that point, and Beta renumbers as "2.".
    QTest::newRow("Enter in an empty item between items")
        << 5 << 0 << "E"
        << "E" << QStringLiteral("Alpha\n\nBeta\nGamma") << QStringList{"1.", "", "2.", "3."}
        << QStringList{item, plain, item, item} << 1 << format;
    QTest::newRow("Enter in an empty deeper item leaves the list")
        << 16 << 0 << "E>"
        << "E" << QStringLiteral("Alpha\nBeta\nGamma\n") << QStringList{"1.", "2.", "3.", ""}
        << QStringList{item, item, item, plain} << 1 << format;
    // Shift+Enter puts a line break (\v) inside the item instead of ending the list, so it stays
    // numbered "4.".
    QTest::newRow("Shift+Enter in an empty item breaks the line")
        << 16 << 0 << "E"
        << "L" << QStringLiteral("Alpha\nBeta\nGamma\n\v") << QStringList{"1.", "2.", "3.", "4."}
        << QStringList{item, item, item, item} << 1 << input;
}

void TestTextControl::backspaceAndEnterInLists()
{
    QFETCH(int, from);
    QFETCH(int, length);
    QFETCH(QString, setup);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(QStringList, markers);
    QFETCH(QStringList, indents);
    QFETCH(int, steps);
    QFETCH(int, kind);
    wp::TextControl c;
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    c.setText(QStringLiteral("Alpha\nBeta\nGamma"));
    c.setSelStart(0);
    c.setSelLength(c.text().size());
    c.setListStyle(QTextListFormat::ListDecimal);
    c.setSelStart(from);
    c.setSelLength(0);
    // The setup keys are pressed before the undo baseline, so undo only goes back to the state
    // after setup.
    pressKeys(c, setup);
    // The selection length is applied from wherever the setup keys left the caret.
    c.setSelLength(length);
    const QString textBefore = c.text();
    const QStringList before = listMarkers(c);
    // The :: prefix reaches the file-level function, which QFETCH's local `indents` hides.
    const QStringList indentsBefore = ::indents(c);
    QTextDocument *body = c.document()->body();
    const int undoBefore = body->availableUndoSteps();
    pressKeys(c, keys);
    QCOMPARE(c.text(), text);
    QCOMPARE(listMarkers(c), markers);
    QCOMPARE(::indents(c), indents);
    QCOMPARE(c.undoKind(), kind);

    wp::TextControl back;
    // The saved and reread copy must show the same text, numbers and indents.
    QVERIFY(back.document()->loadRtf(c.saveToMemory()).ok());
    QCOMPARE(back.text(), text);
    QCOMPARE(listMarkers(back), markers);
    QCOMPARE(::indents(back), indents);

    int undone = 0;
    for (; body->availableUndoSteps() > undoBefore && undone <= steps; ++undone)
        c.undo();
    QCOMPARE(undone, steps);
    QCOMPARE(c.text(), textBefore);
    QCOMPARE(listMarkers(c), before);
    QCOMPARE(::indents(c), indentsBefore);
}

// A list item's text follows its number after every edit: where an edit widens a number to its
// hang the text goes on to the next tab stop, and back where it fits again; undo takes the edit
// and the move back together. The list: "(i)" numbers, left indent 1080, hanging 360, default
// stops every 720; "(iii)" in 12-point type is 360 twips wide.
void TestTextControl::listTextFollowsNumbers_data()
{
    QTest::addColumn<QString>("caret");     // "two$": the end of paragraph "two"; "^two": its start
    QTest::addColumn<QString>("keys");      // pressKeys
    QTest::addColumn<int>("left");          // a left indent given to every paragraph afterwards, or 0
    QTest::addColumn<QList<int>>("starts"); // each paragraph's first text, twips from the body's left

    QTest::newRow("as read") << "one$"
                             << "" << 0 << QList<int>{1080, 1080, 1440};
    // The new item between "two" and "three" is (iii), so its text goes to 1440; "three", now
    // (iv), fits at 1080.
    QTest::newRow("Enter: the new item is (iii), the third becomes (iv) and fits")
        << "two$"
        << "Enew" << 0 << QList<int>{1080, 1080, 1440, 1080};
    QTest::newRow("Backspace takes a number away: (iii) becomes (ii) and fits")
        << "^two"
        << "B" << 0 << QList<int>{1080, 1080, 1080};
    // The number starts at 1800 - 360 = 1440, and "(iii)" ends at 1800, so its text moves to the
    // next default stop, 2160.
    QTest::newRow("a wider left indent keeps the hang: (iii) still reaches it")
        << "one$"
        << "" << 1800 << QList<int>{1800, 1800, 2160};
}

void TestTextControl::listTextFollowsNumbers()
{
    QFETCH(QString, caret);
    QFETCH(QString, keys);
    QFETCH(int, left);
    QFETCH(QList<int>, starts);
    // All three paragraphs are in list 1 with \li1080 \fi-360, so each number starts at 720.
    // "(iii)" is 360 wide and fills the hang, so the third text moves on to the next stop, 1440.
    const QByteArray rtf =
        "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\froman Liberation Serif;}}{\\*\\listtable{\\list"
        "\\listtemplateid1{\\listlevel\\levelnfc2\\leveljc0\\levelfollow0\\levelstartat1{\\leveltext \\'03(\\'00);}"
        "{\\levelnumbers\\'02;}\\fi-360\\li1080}\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1"
        "\\listoverridecount0\\ls1}}\n"
        "\\pard\\ls1\\li1080\\fi-360\\f0\\fs24 one\\par\\pard\\ls1\\li1080\\fi-360\\f0\\fs24 two\\par"
        "\\pard\\ls1\\li1080\\fi-360\\f0\\fs24 three\\par}";
    wp::TextControl c;
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    QVERIFY(c.document()->loadRtf(rtf).ok());
    QTextDocument *body = c.document()->body();
    // Measures where each non-empty paragraph's text begins, as the block's left edge plus its
    // first line's x. blockBoundingRect lays the block out first.
    const auto textStarts = [body] {
        QList<int> out;
        for (QTextBlock b = body->begin(); b.isValid(); b = b.next()) {
            const QRectF r = body->documentLayout()->blockBoundingRect(b); // laid out
            if (!b.text().isEmpty())
                out.append(qRound(r.left() + b.layout()->lineAt(0).x()));
        }
        return out;
    };
    const QList<int> before = textStarts();
    const int undoBefore = body->availableUndoSteps();
    const QString textBefore = c.text();
    const bool atStart = caret.startsWith(QLatin1Char('^'));
    const QString word = caret.mid(atStart ? 1 : 0).remove(QLatin1Char('$'));
    // "two$" puts the caret at indexOf("two") + 3, the end of that word; "^two" puts it at the
    // word's start.
    c.setSelStart(int(c.text().indexOf(word) + (atStart ? 0 : word.size())));
    c.setSelLength(0);
    pressKeys(c, keys);
    // The wider left indent is applied to every paragraph after the keys.
    if (left) {
        c.setSelStart(0);
        c.setSelLength(int(c.text().size()));
        c.setIndentLeft(left);
    }
    QCOMPARE(textStarts(), starts);
    // Undoing back to the baseline must restore both the text and where each paragraph's text
    // starts.
    while (body->availableUndoSteps() > undoBefore)
        c.undo();
    QCOMPARE(c.text(), textBefore);
    QCOMPARE(textStarts(), before);
}

void TestTextControl::tableAttributesDialogApplies()
{
    wp::TextControl c;
    // Outside a table the dialog is not shown and false is returned.
    QVERIFY(!c.tableAttrDialog()); // outside a table there is nothing to show
    // A 1-row, 2-column table is inserted at the caret, which ends up inside it.
    QVERIFY(c.tableInsert(1, 2));
    rt::setModalHook([](QDialog *d) {
        auto *t = qobject_cast<wp::TableAttributesDialog *>(d);
        t->borders->setChecked(true);
        // The 2.0 entered here becomes 2880 twips, two inches.
        t->columnWidth->setValue(2.0);
        return int(QDialog::Accepted);
    });
    QVERIFY(c.tableAttrDialog());
    QTextTable *t = c.textCursor().currentTable();
    QVERIFY(t->format().boolProperty(wp::TableBordersProperty));
    // The column width constraint is read back and converted to twips.
    QCOMPARE(wp::pxToTwips(t->format().columnWidthConstraints().at(0).rawValue()), 2880);
    // Every cell has its lines, one between neighbours.
    constexpr int kBox = wp::FrameLeft | wp::FrameRight | wp::FrameTop | wp::FrameBottom;
    for (int col = 0; col < 2; ++col)
        QCOMPARE(wp::cellBorderSides(t->cellAt(0, col).format().toTableCellFormat()), kBox);
    // The border-collapse setting makes neighbouring cells share a single line.
    QVERIFY(t->format().borderCollapse());
    // A read-only document keeps its table as it is.
    c.setEditMode(wp::EditReadOnly);
    rt::setModalHook([](QDialog *d) {
        auto *t = qobject_cast<wp::TableAttributesDialog *>(d);
        t->borders->setChecked(false);
        return int(QDialog::Accepted);
    });
    QVERIFY(!c.tableAttrDialog());
    QVERIFY(t->format().boolProperty(wp::TableBordersProperty));
    // Turned off, no cell keeps a line.
    c.setEditMode(wp::EditNormal);
    // With normal editing back, the unchecked box removes every line from every cell.
    QVERIFY(c.tableAttrDialog());
    QVERIFY(!wp::hasTableBorders(t));
    for (int col = 0; col < 2; ++col)
        QCOMPARE(wp::cellBorderSides(t->cellAt(0, col).format().toTableCellFormat()), 0);
}

void TestTextControl::negativeIndents_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("firstLine");
    // Negative values are accepted: a hanging first line, and indents into either margin.
    QTest::newRow("hanging first line") << 1440 << 0 << -720;
    QTest::newRow("into the left margin") << -360 << 0 << 0;
    QTest::newRow("into the right margin") << 0 << -720 << 0;
    QTest::newRow("hanging into the margin") << -360 << -360 << -360;
}

void TestTextControl::negativeIndents()
{
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(int, firstLine);
    wp::TextControl c;
    c.setText(QStringLiteral("An indented paragraph"));
    c.setIndentLeft(left);
    c.setIndentRight(right);
    c.setIndentFirstLine(firstLine);
    QCOMPARE(c.indentLeft(), left);
    QCOMPARE(c.indentRight(), right);
    QCOMPARE(c.indentFirstLine(), firstLine);
    wp::TextControl back;
    // Each value must survive the rich-text round trip unchanged.
    back.document()->loadRtf(c.saveToMemory());
    QCOMPARE(back.indentLeft(), left);
    QCOMPARE(back.indentRight(), right);
    QCOMPARE(back.indentFirstLine(), firstLine);
}

void TestTextControl::sameHeaderFooterIsNoChange()
{
    wp::TextControl c;
    QSignalSpy changed(&c, &wp::TextControl::changed);
    c.setHeaderFooter(wp::Header | wp::Footer);
    // changed fires only when the flags differ: once for the first setting, not for the same value
    // again, and again for a new value.
    QCOMPARE(changed.size(), 1);
    c.setHeaderFooter(wp::Header | wp::Footer);
    QCOMPARE(changed.size(), 1);
    c.setHeaderFooter(wp::Footer);
    QCOMPARE(changed.size(), 2);
}

void TestTextControl::objectDataAskedOnSave()
{
    QTemporaryDir dir;
    const QString xls = writeFile(dir, QStringLiteral("sheet.xls"), "not read by the text layer");
    // For object files the hook gives a 20 × 10 black picture to show.
    wp::TextControl::setObjectPictureHook([](const QString &) {
        QImage img(20, 10, QImage::Format_RGB32);
        img.fill(Qt::black);
        return img;
    });
    wp::TextControl c;
    c.setText(QStringLiteral("ab"));
    const QString png = writeFile(dir, QStringLiteral("p.png"), pictureBytes("png", 10, 10));
    QVERIFY(c.pictureInsert(0, png, 0)); // a picture is no object
    // Two objects are inserted from the same worksheet file.
    QVERIFY(c.objectInsertFile(3, xls, 1));
    QVERIFY(c.objectInsertFile(3, xls, 4));
    QSignalSpy asked(&c, &wp::TextControl::objectGetData);
    QCOMPARE(c.save(dir.filePath(QStringLiteral("doc.tx"))), 0);
    // Saving asks once per object, in order, with 1 and then 2 as the first argument; the picture
    // is not asked for.
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked.at(0).at(0).toInt(), 1);
    QCOMPARE(asked.at(1).at(0).toInt(), 2);
}

void TestTextControl::textFontForNewText()
{
    // As page numbers are printed: a hidden control given a font, then its text.
    wp::TextControl c;
    // The font is set before the text, so the new text takes it.
    c.setTextFont(QFont(QStringLiteral("Courier New"), 20));
    c.setText(QStringLiteral("17"));
    QTextCursor at(c.document()->body());
    // Position 1 reads the "1".
    at.setPosition(1);
    QCOMPARE(at.charFormat().font().family(), QStringLiteral("Courier New"));
    QCOMPARE(at.charFormat().font().pointSize(), 20);
    const QByteArray rtf = c.saveToMemory();
    // \fs40 is 20 points written in half-points.
    QVERIFY2(rtf.contains("Courier New") && rtf.contains("\\fs40"), rtf.constData());
    // Typed text takes it too.
    c.setSelStart(2);
    QTest::keyClicks(&c, QStringLiteral("x"));
    QCOMPARE(c.textCursor().charFormat().font().family(), QStringLiteral("Courier New"));
}

void TestTextControl::findAndReplace()
{
    wp::TextControl c;
    // "Cash" is at 0, "cash" at 9, "CASH" at 20.
    c.setText(QStringLiteral("Cash and cash flow; CASH."));
    // The search finds "cash" at 9 and then nothing further, so neither "Cash" nor "CASH" matches
    // with these arguments.
    QVERIFY(c.find(QStringLiteral("cash"), true, false));
    QCOMPARE(c.selStart(), 9);
    QVERIFY(!c.find(QStringLiteral("cash"), true, false));
    ScriptedPrompter prompts;
    // The prompter expects one message with the application's title and this text. QVERIFY_PROMPTS
    // checks that it came.
    prompts.expect(rt::appTitle(), QStringLiteral("3 replacement(s) made."));
    // The hook fills the dialog in and clicks Replace All, then closes it by rejecting; the
    // replacements stay made.
    rt::setModalHook([](QDialog *d) {
        auto *f = qobject_cast<wp::FindDialog *>(d);
        f->findWhat->setText(QStringLiteral("cash"));
        f->replaceWith->setText(QStringLiteral("money"));
        f->replaceAll->click();
        return int(QDialog::Rejected);
    });
    c.findReplace(2);
    QVERIFY_PROMPTS(prompts);
    // Replace All changed all three, whatever their case.
    QCOMPARE(c.text(), QStringLiteral("money and money flow; money."));
}

void TestTextControl::objectFromWorksheetUsesHook()
{
    QTemporaryDir dir;
    const QString xls = writeFile(dir, QStringLiteral("printtmp.xls"), "not read by the text layer");
    wp::TextControl c;
    // With no picture hook set, a worksheet object cannot be inserted and false is returned.
    QVERIFY(!c.objectInsertFile(3, xls, -1, 80, 80)); // no spreadsheet layer yet
    QString asked;
    wp::TextControl::setObjectPictureHook([&asked](const QString &path) {
        asked = path;
        QImage img(100, 40, QImage::Format_RGB32);
        img.fill(Qt::black);
        return img;
    });
    QVERIFY(c.objectInsertFile(3, xls, -1, 80, 80));
    // The hook receives the worksheet's path.
    QCOMPARE(asked, xls);
    const QTextFragment frag = c.document()->body()->begin().begin().fragment();
    QVERIFY(frag.charFormat().isImageFormat());
    QCOMPARE(wp::pxToTwips(frag.charFormat().toImageFormat().width()), 1200); // 100 px * 15 * 80 %
    // A picture file inserts as itself.
    const QString png = writeFile(dir, QStringLiteral("p.png"), pictureBytes("png", 10, 10));
    // A picture file is inserted from its own bytes.
    QVERIFY(c.pictureInsert(0, png, -1, 100, 100));
}

void TestTextControl::copyAndPasteKeepFormats()
{
    wp::TextControl c;
    // The word is inserted with the format charFmt gives, which the check below expects to be
    // bold.
    QTextCursor(c.document()->body()).insertText(QStringLiteral("bold"), charFmt(true, false));
    c.setSelStart(0);
    c.setSelLength(4);
    // As the results show, 2 copies the selection, 3 pastes at the caret, and 1 cuts the
    // selection.
    c.clip(2);
    c.setSelStart(4);
    c.clip(3);
    QCOMPARE(c.text(), QStringLiteral("boldbold"));
    c.setSelStart(6);
    // Position 6 lies inside the pasted word, which is still bold.
    QVERIFY(c.selectionFormat().fontWeight() >= QFont::Bold);
    c.setSelStart(0);
    c.setSelLength(4);
    c.clip(1);
    QCOMPARE(c.text(), QStringLiteral("bold"));
    // The cut counts as a deletion for undo.
    QCOMPARE(c.undoKind(), int(wp::UndoDeletion));
}

void TestTextControl::footnoteNumbersFollowEdits()
{
    wp::TextControl c;
    QVERIFY(c.document()
                ->loadRtf("{\\rtf1\\ansi A{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} One.}. "
                          "B{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} Two.}. "
                          "C{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} Three.}.\\par}")
                .ok());
    // Each \chftn mark shows as its number, 1 to 3.
    QCOMPARE(c.text(), QStringLiteral("A1. B2. C3."));
    // Cut the first note's sentence: the others are numbered from 1 again.
    c.setSelStart(0);
    // 0..3 covers "A1. ", the first sentence and its mark.
    c.setSelLength(4);
    c.clip(1);
    QCOMPARE(c.text(), QStringLiteral("B1. C2."));
    // A pasted note takes the number of its place.
    c.setSelStart(0);
    c.setSelLength(2);
    // "B1" is copied and pasted at the end, where the note becomes number 3.
    c.clip(2);
    c.setSelStart(int(c.text().size()));
    c.clip(3);
    QCOMPARE(c.text(), QStringLiteral("B1. C2.B3"));
    // Each edit and its numbers are taken back together.
    c.undo();
    QCOMPARE(c.text(), QStringLiteral("B1. C2."));
    c.undo();
    QCOMPARE(c.text(), QStringLiteral("A1. B2. C3."));
    c.redo();
    QCOMPARE(c.text(), QStringLiteral("B1. C2."));
}

void TestTextControl::caretMovesAreNotChanges()
{
    wp::TextControl c;
    c.setText(QStringLiteral("some text\nmore"));
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    QSignalSpy changes(&c, &wp::TextControl::changed);
    QSignalSpy moves(&c, &wp::TextControl::posChanged);
    // Right, Down and Shift+End each emit posChanged once; none of them, nor the zoom change,
    // emits changed.
    QTest::keyClick(&c, Qt::Key_Right);
    QTest::keyClick(&c, Qt::Key_Down);
    QTest::keyClick(&c, Qt::Key_End, Qt::ShiftModifier);
    c.setViewZoom(150);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(moves.count(), 3);
    QTest::keyClicks(&c, QStringLiteral("x"));
    // Typing does emit changed.
    QVERIFY(changes.count() > 0);
}

// Undoing or redoing a formatting step leaves the caret and selection where the step was made, not
// at the start of the paragraph after the formatted ones.
void TestTextControl::undoFormattingKeepsTheSelection_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    // "one\ntwo words\nthree": "two words" starts at 4, "three" at 14.
    QTest::newRow("bold on a word") << "bold" << 8 << 5;
    // 2..7 spans the end of "one" and the start of "two", across two paragraphs.
    QTest::newRow("italic across paragraphs") << "italic" << 2 << 6;
    QTest::newRow("centred, a word selected") << "centre" << 4 << 3;
    QTest::newRow("centred, caret only") << "centre" << 6 << 0;
    QTest::newRow("justified across paragraphs") << "justify" << 5 << 12;
    // 16 lies inside "three", which starts at 14.
    QTest::newRow("indent, last paragraph") << "indent" << 16 << 2;
}

void TestTextControl::undoFormattingKeepsTheSelection()
{
    QFETCH(QString, step);
    QFETCH(int, start);
    QFETCH(int, length);
    wp::TextControl c;
    c.setText(QStringLiteral("one\ntwo words\nthree"));
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    c.setSelStart(start);
    c.setSelLength(length);
    if (step == QLatin1String("bold"))
        QTest::keyClick(&c, Qt::Key_B, Qt::ControlModifier);
    else if (step == QLatin1String("italic"))
        QTest::keyClick(&c, Qt::Key_I, Qt::ControlModifier);
    else if (step == QLatin1String("centre"))
        c.setAlignment(wp::AlignCodeCentred);
    else if (step == QLatin1String("justify"))
        c.setAlignment(wp::AlignCodeJustified);
    else
        c.setIndentLeft(720);
    // Each of these steps must be a formatting step before it is undone.
    QCOMPARE(c.undoKind(), int(wp::UndoFormatting));
    c.undo();
    // After undo, and again after redo, the selection is exactly as it was before the step.
    QCOMPARE(c.selStart(), start);
    QCOMPARE(c.selLength(), length);
    c.redo();
    QCOMPARE(c.selStart(), start);
    QCOMPARE(c.selLength(), length);
    QCOMPARE(c.undoKind(), int(wp::UndoFormatting));
}

// A paragraph's style name, outline level and boldness: "Heading 1/0/b", "-/-/" without a style.
static QString styleAt(const wp::TextControl &c, int position)
{
    const QTextBlock b = c.document()->body()->findBlock(position);
    const QTextBlockFormat f = b.blockFormat();
    QString name = QStringLiteral("-");
    // The name is shown only when the property is set and the document knows that style; otherwise
    // it is "-".
    if (f.hasProperty(wp::ParagraphStyleProperty))
        if (const wp::ParagraphStyle *s = c.document()->paragraphStyle(f.intProperty(wp::ParagraphStyleProperty)))
            name = s->name;
    const QString level =
        f.hasProperty(wp::OutlineLevelProperty) ? QString::number(f.intProperty(wp::OutlineLevelProperty)) : "-";
    // Demibold or heavier counts as bold.
    return name + QLatin1Char('/') + level + QLatin1Char('/') +
           (b.charFormat().fontWeight() >= QFont::DemiBold ? "b" : "");
}

// Enter at the end of a paragraph starts the one its style names to follow it (a heading's body
// text), with that style's formats and outline level; anywhere else both halves keep the style.
void TestTextControl::enterStartsTheNextStyle_data()
{
    QTest::addColumn<QString>("paragraph"); // the paragraph the caret is in
    QTest::addColumn<int>("offset");        // where in it; -1 its end
    QTest::addColumn<QString>("above");     // the paragraph left above the caret
    QTest::addColumn<QString>("below");     // the caret's paragraph after Enter
    QTest::addColumn<QByteArray>("written");
    // At a heading's end the new paragraph is Text Body (s20, the heading's \snext), written with
    // its \sa140.
    QTest::newRow("end of a heading") << "Title" << -1 << "Heading 1/0/b"
                                      << "Text Body/-/"
                                      << QByteArray("Title}\\par\n\\pard\\s20\\ql\\sa140 {\\f0\\fs24 typed}");
    // In the middle or at the start, both halves keep Heading 1 and its outline level.
    QTest::newRow("middle of a heading") << "Title" << 2 << "Heading 1/0/b"
                                         << "Heading 1/0/b" << QByteArray("\\pard\\s1\\outlinelevel0\\");
    QTest::newRow("start of a heading") << "Title" << 0 << "Heading 1/0/b"
                                        << "Heading 1/0/b" << QByteArray("\\pard\\s1\\outlinelevel0\\");
    // An empty Heading 2 at outline level 1 also leads into Text Body.
    QTest::newRow("end of an empty heading") << "" << -1 << "Heading 2/1/b"
                                             << "Text Body/-/" << QByteArray("\\s20");
    // Quote names itself as next, so it continues.
    QTest::newRow("a style followed by itself") << "Quoted" << -1 << "Quote/-/"
                                                << "Quote/-/" << QByteArray("\\s3");
    // Odd names style 99, which the stylesheet lacks, so Odd continues.
    QTest::newRow("a next style the sheet lacks") << "Lost" << -1 << "Odd/-/"
                                                  << "Odd/-/" << QByteArray("\\s4");
    QTest::newRow("no style") << "Plain" << -1 << "-/-/"
                              << "-/-/" << QByteArray("\\pard\\ql");
}

void TestTextControl::enterStartsTheNextStyle()
{
    QFETCH(QString, paragraph);
    QFETCH(int, offset);
    QFETCH(QString, above);
    QFETCH(QString, below);
    QFETCH(QByteArray, written);
    wp::TextControl c;
    QVERIFY(c.document()
                ->loadRtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0\\fs24 Normal;}"
                          "{\\s1\\sbasedon0\\snext20\\outlinelevel0\\sb240\\keepn\\b\\fs32 Heading 1;}"
                          "{\\s2\\sbasedon0\\snext20\\outlinelevel1\\b\\fs28 Heading 2;}"
                          "{\\s20\\sbasedon0\\snext20\\sa140 Text Body;}{\\s3\\snext3\\li720 Quote;}"
                          "{\\s4\\snext99 Odd;}}"
                          "\\pard\\s1\\outlinelevel0\\sb240\\keepn\\b\\fs32 Title\\par"
                          "\\pard\\plain\\s2\\outlinelevel1\\b\\fs28\\par"
                          "\\pard\\plain\\s3\\li720 Quoted\\par\\pard\\plain\\s4 Lost\\par\\pard\\plain Plain\\par}")
                .ok());
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    const QString before = c.text();
    QTextBlock b = c.document()->body()->begin();
    // Finds the paragraph by its text; an empty `paragraph` picks the first empty one.
    while (b.isValid() && !(paragraph.isEmpty() ? b.text().isEmpty() : b.text() == paragraph))
        b = b.next();
    QVERIFY(b.isValid());
    // An offset of -1 means the paragraph's end.
    c.setSelStart(b.position() + (offset < 0 ? int(b.text().size()) : offset));
    QTest::keyClick(&c, Qt::Key_Return);
    // selStart - 1 falls in the paragraph left above; selStart is in the new one.
    QCOMPARE(styleAt(c, c.selStart() - 1), above);
    QCOMPARE(styleAt(c, c.selStart()), below);
    QTest::keyClicks(&c, QStringLiteral("typed"));
    const QByteArray saved = c.saveToMemory();
    QVERIFY2(saved.contains(written), saved.constData());
    wp::TextControl back;
    QVERIFY(back.document()->loadRtf(saved).ok());
    // The reloaded file gives the caret's paragraph the same style.
    QCOMPARE(styleAt(back, c.selStart()), below);
    // Enter is one undo step of its own.
    c.undo();
    c.undo();
    QCOMPARE(c.text(), before);
    QCOMPARE(styleAt(c, b.position()), above);
}

void TestTextControl::typingIntoAnEmptyFormattedLine_data()
{
    // Keys pressed with the caret on an empty heading line the file made bold, italic and red;
    // the lines they leave, each "-" for an empty one.
    QTest::addColumn<QStringList>("keys"); // "\n" for Enter, else text
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("type") << QStringList{"Plan"} << QStringList{"Plan"};
    QTest::newRow("type, Enter, type") << QStringList{"Plan", "\n", "Goals"} << QStringList{"Plan", "Goals"};
    QTest::newRow("Enter, type") << QStringList{"\n", "Goals"} << QStringList{"-", "Goals"};
    QTest::newRow("Enter twice, type") << QStringList{"\n", "\n", "Goals"} << QStringList{"-", "-", "Goals"};
}

// Text typed into an empty line takes the format on its end, as the line was read; so does a line
// Enter opens from there; and both are saved and read again so.
void TestTextControl::typingIntoAnEmptyFormattedLine()
{
    QFETCH(QStringList, keys);
    QFETCH(QStringList, lines);
    wp::TextControl c;
    // The second paragraph is empty but bold, italic, red and \fs32 (16 points).
    QVERIFY(c.document()
                ->loadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red192\\green0\\blue0;}"
                          "\\pard\\plain\\f0\\fs32\\b Title\\par\\pard\\plain\\f0\\fs32\\b\\i\\cf1\\par"
                          "\\pard\\plain\\f0\\fs24 Body\\par}")
                .ok());
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    // The caret goes into the empty line, block 1.
    c.setSelStart(c.document()->body()->findBlockByNumber(1).position());
    for (const QString &k : keys) {
        if (k == QLatin1String("\n"))
            QTest::keyClick(&c, Qt::Key_Return);
        else
            QTest::keyClicks(&c, k);
    }
    // The format the file gave: bold, italic, colour (192,0,0) and 16 points.
    const auto formatted = [](const QTextCharFormat &f) {
        return f.fontWeight() >= QFont::Bold && f.fontItalic() && f.foreground().color() == QColor(192, 0, 0) &&
               f.fontPointSize() == 16;
    };
    // From block 1 on, each expected line must have its text, its end format and every fragment
    // formatted. "Body" must follow them.
    const auto checkLines = [&](const wp::TextDocument &doc) {
        for (int i = 0; i < lines.size(); ++i) {
            const QTextBlock b = doc.body()->findBlockByNumber(1 + i);
            const QString want = lines[i] == QLatin1String("-") ? QString() : lines[i];
            QCOMPARE(b.text(), want);
            QVERIFY2(formatted(b.charFormat()), qPrintable(QStringLiteral("line %1's end").arg(i + 1)));
            for (auto it = b.begin(); !it.atEnd(); ++it)
                QVERIFY2(formatted(it.fragment().charFormat()), qPrintable(it.fragment().text()));
        }
        QCOMPARE(doc.body()->findBlockByNumber(1 + int(lines.size())).text(), QStringLiteral("Body"));
    };
    checkLines(*c.document());
    // A failing check inside the lambda returns only from the lambda, so the test stops here
    // instead of going on to the reload.
    if (QTest::currentTestFailed())
        return;
    wp::TextControl back;
    QVERIFY(back.document()->loadRtf(c.saveToMemory()).ok());
    checkLines(*back.document());
}

void TestTextControl::rulerKeepsStopsInOrder_data()
{
    // Stops clicked on the ruler, in twips from the margin, after a right stop the paragraph has at
    // 5760; and the stops the paragraph then has, in slot order (the text after the tab starts at the
    // first).
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QList<int>>("placed");
    // The right stop at 5760 stays, and clicks before or after it are kept in order.
    QTest::newRow("one before the right stop") << QList<int>{1440} << QList<int>{1440, 5760};
    QTest::newRow("a nearer one added later") << QList<int>{2880, 1440} << QList<int>{1440, 2880, 5760};
    QTest::newRow("one past the right stop") << QList<int>{7200} << QList<int>{5760, 7200};
    QTest::newRow("three out of order") << QList<int>{4320, 720, 2160} << QList<int>{720, 2160, 4320, 5760};
}

// Stops are kept in order of position: the layout takes the first one past the text, so one added
// from the ruler left of those there serves the next tab, and each keeps its own kind.
void TestTextControl::rulerKeepsStopsInOrder()
{
    QFETCH(QList<int>, clicks);
    QFETCH(QList<int>, placed);
    QWidget window;
    auto [ruler, c] = rulerOverControl(window);
    // The paragraph starts with a single right stop at 5760.
    QVERIFY(c->document()
                ->loadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\tqr\\tx5760\\f0\\fs24 a\\tab b\\par}")
                .ok());
    window.resize(900, 500);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto xFor = [&](int twips) { return rulerX(window, ruler, c, twips); };
    for (int twips : clicks)
        QTest::mouseClick(ruler, Qt::LeftButton, {}, QPoint(xFor(twips), ruler->height() - 3));
    // A click lands within a pixel of where it was aimed.
    const int pixel = int(1440.0 / (c->viewZoom() / 100.0 * c->logicalDpiX())) + 1;
    for (int i = 0; i < placed.size(); ++i) {
        c->setTabCurrent(i + 1);
        QVERIFY2(std::abs(c->tabPos() - placed[i]) <= pixel,
                 qPrintable(QStringLiteral("slot %1 at %2, expected %3").arg(i + 1).arg(c->tabPos()).arg(placed[i])));
        // The stop from the file stays a right stop; each clicked one is a left stop.
        QCOMPARE(c->tabType(), placed[i] == 5760 ? int(wp::TabRight) : int(wp::TabLeft));
    }
    // The slot after the last stop reads 0, so no stray stop was added.
    c->setTabCurrent(int(placed.size()) + 1);
    QCOMPARE(c->tabPos(), 0);
    // The text after the tab starts at the first stop.
    const QTextBlock b = c->document()->body()->begin();
    // Forces the body's layout before the line is read.
    c->document()->body()->documentLayout()->documentSize();
    // Position 2 is the "b" after "a" and the tab; cursorToX gives where it starts.
    const QTextLine line = b.layout()->lineForTextPosition(2);
    const qreal x = b.layout()->position().x() + line.cursorToX(2);
    // With only the right stop ahead, "b" ends at 5760 and so starts before it.
    if (placed.first() == 5760)
        QVERIFY(x < 5760); // a right stop: the text ends there
    else
        QVERIFY2(std::abs(x - placed.first()) <= pixel, qPrintable(QString::number(x)));
    // Saved in order, and read again so.
    const QByteArray saved = c->saveToMemory();
    // Captures the digits after each \tx. They must be sorted and as many as the stops placed.
    static const QRegularExpression stop(QStringLiteral(R"(\\tx(\d+))"));
    QList<int> written;
    for (auto it = stop.globalMatch(QString::fromLatin1(saved)); it.hasNext();)
        written << it.next().captured(1).toInt();
    QVERIFY(std::is_sorted(written.begin(), written.end()));
    QCOMPARE(written.size(), placed.size());
}

// Creates the application object and runs every test slot. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestTextControl)
#include "tst_textcontrol.moc"
