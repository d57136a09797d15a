// The clipboard between windows and with other programs: tab-separated text and HTML both ways,
// pastes within a book, into another book and from other programs, paste special formats, and
// refusals on locked cells.
#include "platform/sheetview/sheetclipboard.h"
#include "platform/sheetview/sheetcontrol.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

using namespace sheet;

// Qt Test runs each private slot as one test function; a slot with a matching _data slot runs once
// for every row that slot adds, and QFETCH reads that row's columns by name.
class TestSheetClipboard : public QObject {
    Q_OBJECT
private slots:
    void tabText_data();
    void tabText();
    void copyPutsTextAndHtml();
    void pasteInTheSameBookShiftsFormulas();
    void pasteFormatsOnly();
    void pasteIntoAnotherBook();
    void cutIntoAnotherBookMovesTheCells();
    void pasteFromAnotherProgramsHtml();
    void pasteFromAnotherProgramsText();
    void pasteFillsTheSelection();
    void pasteOnLockedCellsIsRefused();
    void pasteOverArrayFormulas();
};

// Replaces the system clipboard's contents so a test can act as another program that offers only
// plain text, or plain text and HTML together. The HTML flavour is set only when html is
// non-empty. QClipboard::setMimeData takes ownership of the QMimeData, which is why it is created
// with a bare new and never deleted here.
static void putOnClipboard(const QString &text, const QString &html = QString())
{
    auto *mime = new QMimeData;
    mime->setText(text);
    if (!html.isEmpty())
        mime->setHtml(html);
    QGuiApplication::clipboard()->setMimeData(mime);
}

// Each row pairs clipboard text with the cells it must read as. A line without a final line end
// still counts as a row, and a CR LF pair counts as one line end. Leading and trailing tabs give
// empty first and last fields. A field in double quotes may hold tabs and line ends, and a doubled
// quote inside it stands for one quote character.
void TestSheetClipboard::tabText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::newRow("plain") << "a\tb\n1\t2\n" << QList<QStringList>{{"a", "b"}, {"1", "2"}};
    QTest::newRow("no last line end") << "a\tb" << QList<QStringList>{{"a", "b"}};
    QTest::newRow("windows line ends") << "a\r\nb\r\n" << QList<QStringList>{{"a"}, {"b"}};
    QTest::newRow("empty cells kept") << "\tb\t\n" << QList<QStringList>{{"", "b", ""}};
    QTest::newRow("quoted tab, line end and quote") << "\"x\ty\"\t\"two\nlines\"\t\"say \"\"hi\"\"\"\n"
                                                    << QList<QStringList>{{"x\ty", "two\nlines", "say \"hi\""}};
}

// The second comparison writes the expected rows back out with toTabText and parses them again.
// Whatever quoting toTabText adds for tabs, line ends or quotes must therefore be undone exactly
// by fromTabText.
void TestSheetClipboard::tabText()
{
    QFETCH(QString, text);
    QFETCH(QList<QStringList>, rows);
    QCOMPARE(SheetClipboard::fromTabText(text), rows);
    // What we write reads back the same.
    QCOMPARE(SheetClipboard::fromTabText(SheetClipboard::toTabText(rows)), rows);
}

// Copying must put two flavours on the clipboard at once. The text flavour shows values as
// formatted: 1250 under #,##0.00 reads 1,250.00, and =B1/5 reads 250.00. The HTML flavour also
// carries the formats. "Cost <net>" checks that angle brackets come back as text in both flavours
// rather than being taken for markup.
void TestSheetClipboard::copyPutsTextAndHtml()
{
    SheetControl c;
    Workbook &b = *c.book();
    b.setEntryRC(1, 1, "Revenue");
    b.setEntryRC(1, 2, "1250");
    b.setEntryRC(2, 1, "Cost <net>");
    b.setFormulaRC(2, 2, "=B1/5");
    // The number format goes on B1:B2 only, and bold on A1 only, so each assertion below can tell
    // which cell's format travelled.
    b.setSelection(1, 2, 2, 2);
    b.setNumberFormat("#,##0.00");
    b.setSelection(1, 1, 1, 1);
    b.setFontBold(true);
    b.setSelection(1, 1, 2, 2);
    c.editCopy();
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    // Every row ends with a line end, the last one included.
    QCOMPARE(mime->text(), QStringLiteral("Revenue\t1,250.00\nCost <net>\t250.00\n"));
    // The HTML table reads back as the same cells, with the bold heading.
    const auto rows = SheetClipboard::fromHtml(mime->html());
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0][0].text, QStringLiteral("Revenue"));
    QVERIFY(rows[0][0].format.fontBold);
    QCOMPARE(rows[1][0].text, QStringLiteral("Cost <net>"));
    QCOMPARE(rows[1][1].text, QStringLiteral("250.00"));
    // No alignment was set on B2, yet its HTML cell must read back right-aligned.
    QCOMPARE(rows[1][1].format.alignHorizontal, int(AlignRight));

    // A range's blank last row and column go with it; whole columns go as far as the sheet is used.
    b.setSelection(1, 1, 3, 3);
    c.editCopy();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Revenue\t1,250.00\t\nCost <net>\t250.00\t\n\t\t\n"));
    // The selection runs down the whole of column A to maxRow, but the text stops after row 2, the
    // last used row, instead of holding one line for every row.
    b.setSelection(QStringLiteral("A1:A") + QString::number(b.maxRow()));
    c.editCopy();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Revenue\nCost <net>\n"));
}

// Within one book, a pasted formula shifts its relative references by the distance moved. B2 to B5
// is three rows down, so =A2*2 becomes =A5*2 and computes 10 * 2 = 20.
void TestSheetClipboard::pasteInTheSameBookShiftsFormulas()
{
    SheetControl c;
    Workbook &b = *c.book();
    b.setEntryRC(2, 1, "4");
    b.setEntryRC(5, 1, "10");
    b.setFormulaRC(2, 2, "=A2*2");
    b.setActiveCell(2, 2);
    c.editCopy();
    b.setActiveCell(5, 2);
    c.editPaste();
    QCOMPARE(b.formulaRC(5, 2), QStringLiteral("=A5*2"));
    QCOMPARE(b.numberRC(5, 2), 20.0);
}

// PasteFormats brings A1's bold and font colour to C3 but leaves C3's own text in place.
void TestSheetClipboard::pasteFormatsOnly()
{
    SheetControl c;
    Workbook &b = *c.book();
    b.setEntryRC(1, 1, "styled");
    b.setActiveCell(1, 1);
    b.setFontBold(true);
    b.setFontColor(0x0000FF);
    c.editCopy();
    b.setEntryRC(3, 3, "keep me");
    b.setActiveCell(3, 3);
    c.editPasteSpecial(PasteFormats);
    QCOMPARE(b.textRC(3, 3), QStringLiteral("keep me"));
    QVERIFY(b.cellFormatSRC(1, 3, 3).fontBold);
    QCOMPARE(b.cellFormatSRC(1, 3, 3).fontColor, quint32(0x0000FF));
}

// Across books, entries, formats and notes travel, and the pasted block takes the active cell D4
// as its top-left corner. A1:B2 therefore lands on D4:E5, which then becomes the selection.
void TestSheetClipboard::pasteIntoAnotherBook()
{
    SheetControl from, to;
    Workbook &a = *from.book();
    a.setEntryRC(1, 1, "Name");
    a.setEntryRC(1, 2, "3");
    a.setFormulaRC(2, 2, "=B1*7");
    // The note sits on B1. After the shift to D4 it must turn up on E4, still with its author.
    a.setNoteSRC(1, 1, 2, "checked", "Ann");
    a.setActiveCell(1, 1);
    a.setFontItalic(true);
    a.setSelection(1, 1, 2, 2);
    from.editCopy();
    Workbook &b = *to.book();
    b.setActiveCell(4, 4);
    to.editPaste();
    QCOMPARE(b.textRC(4, 4), QStringLiteral("Name"));
    QVERIFY(b.cellFormatSRC(1, 4, 4).fontItalic);
    QCOMPARE(b.numberRC(4, 5), 3.0);
    QCOMPARE(b.numberRC(5, 5), 21.0); // the formula's value: its references belong to the other book
    QCOMPARE(b.selection(), QStringLiteral("D4:E5"));
    QCOMPARE(b.noteSRC(1, 4, 5), QStringLiteral("checked"));
    QCOMPARE(b.cellNoteSRC(1, 4, 5)->author, QStringLiteral("Ann"));
    // Exactly one note exists in the target book, so the paste added the note once.
    QCOMPARE(b.noteCount(1), 1);
    // Values only leave the formats and comments alone.
    b.setActiveCell(10, 1);
    // A values-only paste at A10 brings the text "Name" but not A1's italic, and adds no second
    // note.
    to.editPasteSpecial(PasteValues);
    QCOMPARE(b.textRC(10, 1), QStringLiteral("Name"));
    QVERIFY(!b.cellFormatSRC(1, 10, 1).fontItalic);
    QCOMPARE(b.noteCount(1), 1);
}

// Cutting in one control and pasting into another moves the cell. After the paste, the target
// holds the text and the note, and the source cell is empty with no note left on its sheet.
void TestSheetClipboard::cutIntoAnotherBookMovesTheCells()
{
    SheetControl from, to;
    from.book()->setEntryRC(1, 1, "moving");
    from.book()->setNoteSRC(1, 1, 1, "with me");
    from.book()->setActiveCell(1, 1);
    from.editCut();
    to.book()->setActiveCell(2, 2);
    to.editPaste();
    QCOMPARE(to.book()->textRC(2, 2), QStringLiteral("moving"));
    QCOMPARE(from.book()->typeRC(1, 1), int(TypeEmpty));
    QCOMPARE(to.book()->noteSRC(1, 2, 2), QStringLiteral("with me"));
    QCOMPARE(from.book()->noteCount(1), 0);
}

void TestSheetClipboard::pasteFromAnotherProgramsHtml()
{
    // As LibreOffice Calc puts cells on the clipboard.
    const QString html = QStringLiteral(
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\n<html><head>"
        "<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"/>"
        "<meta name=\"generator\" content=\"LibreOffice\"/></head><body>\n"
        "<table cellspacing=\"0\" border=\"0\">\n\t<colgroup width=\"64\"></colgroup>\n"
        "\t<colgroup width=\"77\"></colgroup>\n\t<tr>\n"
        "\t\t<td height=\"17\" align=\"left\" bgcolor=\"#FFFF00\"><b><font color=\"#FF0000\">Revenue</font></b></td>\n"
        "\t\t<td align=\"right\" sdval=\"1234.5\" sdnum=\"1033;0;#,##0.00\">1,234.50</td>\n\t</tr>\n\t<tr>\n"
        "\t\t<td height=\"17\" align=\"left\">Cost &amp; fees</td>\n"
        "\t\t<td align=\"right\" sdval=\"-200\" sdnum=\"1033;\">-200</td>\n\t</tr>\n</table>\n</body></html>");
    // Both flavours are offered. The bold, colour and fill assertions can only be met from the
    // HTML, so the paste must read the HTML when it is present. The text flavour is there so the
    // clipboard looks as it would from another program.
    putOnClipboard(QStringLiteral("Revenue\t1,234.50\nCost & fees\t-200\n"), html);
    SheetControl c;
    Workbook &b = *c.book();
    b.setActiveCell(3, 2);
    c.editPaste();
    QCOMPARE(b.textRC(3, 2), QStringLiteral("Revenue"));
    const CellFormat f = b.cellFormatSRC(1, 3, 2);
    QVERIFY(f.fontBold);
    QCOMPARE(f.fontColor, quint32(0x0000FF)); // red as 0x00BBGGRR
    QCOMPARE(f.pattern, int(PatternSolid));
    QCOMPARE(f.patternFG, quint32(0x00FFFF)); // yellow
    // C3 must hold the number 1234.5, taken from the cell's raw value attribute, not from the
    // shown text "1,234.50".
    QCOMPARE(b.typeRC(3, 3), int(TypeNumber));
    QCOMPARE(b.numberRC(3, 3), 1234.5);
    // The HTML entity &amp; must be decoded back to a plain ampersand.
    QCOMPARE(b.textRC(4, 2), QStringLiteral("Cost & fees"));
    QCOMPARE(b.numberRC(4, 3), -200.0);
    // Two rows of two cells, pasted at the active cell B3, give the selection B3:C4.
    QCOMPARE(b.selection(), QStringLiteral("B3:C4"));
}

void TestSheetClipboard::pasteFromAnotherProgramsText()
{
    // The quoted field "1,250" holds a comma as a thousands separator, so it becomes 1250. "40%"
    // becomes 0.4. With the active cell left at A1, three lines of two fields land on A1:B3.
    putOnClipboard(QStringLiteral("Month\tSales\r\nJan\t\"1,250\"\r\nFeb\t40%\r\n"));
    SheetControl c;
    Workbook &b = *c.book();
    c.editPaste();
    QCOMPARE(b.textRC(1, 2), QStringLiteral("Sales"));
    QCOMPARE(b.numberRC(2, 2), 1250.0);
    QCOMPARE(b.numberRC(3, 2), 0.4);
    QCOMPARE(b.selection(), QStringLiteral("A1:B3"));
    // Formats only, from plain text, have nothing to paste.
    QSignalSpy error(&c, &SheetControl::Error);
    // Plain text carries no formats, so asking for formats only emits a single Error with
    // ErrClipboardEmpty.
    c.editPasteSpecial(PasteFormats);
    QCOMPARE(error.count(), 1);
    QCOMPARE(error.at(0).at(0).toInt(), int(ErrClipboardEmpty));
}

// One cell, or a block the selection holds a whole number of times, fills the selection, from
// this book, another book or another program alike.
void TestSheetClipboard::pasteFillsTheSelection()
{
    // A single cell pasted over B2:C3 fills all four cells. B4, just below the selection, must
    // stay empty, so the fill stops at the selection's edge.
    putOnClipboard(QStringLiteral("7\r\n"));
    SheetControl c;
    Workbook &b = *c.book();
    b.setSelection(QStringLiteral("B2:C3"));
    c.editPaste();
    for (const char *cell : {"B2", "C2", "B3", "C3"}) {
        // Selecting one cell makes it the active cell, which is the cell number() reads.
        b.setSelection(QString::fromLatin1(cell));
        QCOMPARE(b.number(), 7.0);
    }
    QCOMPARE(b.typeRC(4, 2), int(TypeEmpty));

    SheetControl other;
    Workbook &a = *other.book();
    a.setEntryRC(1, 1, "x");
    a.setEntryRC(2, 1, "y");
    a.setSelection(QStringLiteral("A1:A2"));
    other.editCopy();
    // The two-cell column x,y goes into the 4-row by 2-column E1:F4 twice down and twice across.
    // E3 repeats x, F4 ends with y, and E5 stays empty.
    b.setSelection(QStringLiteral("E1:F4"));
    c.editPaste();
    QCOMPARE(b.textRC(3, 5), QStringLiteral("x"));
    QCOMPARE(b.textRC(4, 6), QStringLiteral("y"));
    QCOMPARE(b.typeRC(5, 5), int(TypeEmpty));
    // Within the book: a formula copied over a column shifts in each cell.
    b.setFormulaRC(1, 8, QStringLiteral("=E1&\"!\""));
    b.setSelection(QStringLiteral("H1"));
    c.editCopy();
    b.setSelection(QStringLiteral("H2:H4"));
    c.editPaste();
    QCOMPARE(b.textRC(4, 8), QStringLiteral("y!"));
}

void TestSheetClipboard::pasteOnLockedCellsIsRefused()
{
    // No cell is unlocked before protection is turned on, so A1:B1 are locked.
    putOnClipboard(QStringLiteral("a\tb\n"));
    SheetControl c;
    Workbook &b = *c.book();
    b.setEntryRC(1, 2, "kept");
    b.setEnableProtection(true);
    QSignalSpy error(&c, &SheetControl::Error);
    // The paste is refused as a whole: one ErrLocked, A1 still empty and B1 unchanged.
    c.editPaste();
    QCOMPARE(error.count(), 1);
    QCOMPARE(error.at(0).at(0).toInt(), int(ErrLocked));
    QCOMPARE(b.typeRC(1, 1), int(TypeEmpty));
    QCOMPARE(b.textRC(1, 2), QStringLiteral("kept"));
}

// Another program's cells land one by one: over part of an array they are refused before any
// cell changes; over a whole array they take its place.
void TestSheetClipboard::pasteOverArrayFormulas()
{
    // The array formula covers A2:A3. A 2x2 block pasted at A1 spans A1:B2, which cuts across the
    // array.
    putOnClipboard(QStringLiteral("1\t2\r\n3\t4\r\n"));
    SheetControl c;
    Workbook &b = *c.book();
    b.setArrayFormulaSRC(1, Range{2, 1, 3, 1}, QStringLiteral("=ROW(A2:A3)"));
    QSignalSpy error(&c, &SheetControl::Error);
    c.editPaste(); // A1:B2 takes A2 but not A3
    QCOMPARE(error.count(), 1);
    QCOMPARE(error.at(0).at(0).toInt(), int(ErrArrayPart));
    // A1 lies outside the array, yet it stays empty, and the array is still there.
    QCOMPARE(b.typeRC(1, 1), int(TypeEmpty));
    QCOMPARE(b.arrayRanges(1).size(), size_t(1));
    b.setSelection(QStringLiteral("A2"));
    // Pasted at A2, the block spans A2:B3 and so covers the whole array. No new error follows, the
    // array is gone, and A3 takes the plain entry "3".
    c.editPaste();
    QCOMPARE(error.count(), 1);
    QVERIFY(b.arrayRanges(1).empty());
    QCOMPARE(b.entryRC(3, 1), QStringLiteral("3"));
}

QTEST_MAIN(TestSheetClipboard)
#include "tst_sheetclipboard.moc"
