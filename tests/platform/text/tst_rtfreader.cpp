// The RTF reader: what it accepts, what it refuses, and that a refused file changes nothing.
#include "platform/text/rtfreader.h"
#include "platform/text/textdocument.h"
#include "testdocs.h"

#include <QTextList>
#include <QTextTable>
#include <QtTest>

// Qt Test runs each private slot as a test function; a slot whose name ends in _data fills the
// table of named rows, and the slot of the same name without the suffix runs once per row, reading
// its columns with QFETCH.
class TestRtfReader : public QObject {
    Q_OBJECT
private slots:
    void noteSeparatorKept_data();
    void noteSeparatorKept();
    void cellShading_data();
    void cellShading();
    void refusesBadInput_data();
    void zeroFontSizeIsTheDefault();
    void refusesBadInput();
    void failedLoadKeepsDocument();
    void limitsBoundPicturesAndRows_data();
    void limitsBoundPicturesAndRows();
    void readsText_data();
    void readsText();
    void readsFormatting();
    void formatsGivenAfterText_data();
    void formatsGivenAfterText();
    void colourIndexPastTableHasNoColour();
    void readsPictureKinds();
    void readsWordLists();
    void listContinuesAfterInterruption();
    void defaultFontBeforeAnyFont();
    void bordersPerCell_data();
    void bordersPerCell();
    void keepsPicturesQtCannotShow();
    void readsShapePictures_data();
    void readsShapePictures();
    void formatNineRecognisesContent_data();
    void formatNineRecognisesContent();
    void insertsAtCaret();
    void readsSectionPage_data();
    void readsSectionPage();
    void laterSectionKeepsItsPage_data();
    void laterSectionKeepsItsPage();
    void keepsPageSetupNotInFile_data();
    void keepsPageSetupNotInFile();
    void loadStartsClean_data();
    void loadStartsClean();
    void plainTextCountsPositions();
};

// Rows pair with rows of readsText_data that sit just inside each limit: 32 letters, 10 digits and
// 199 inner groups are accepted there, while 33 letters, 11 digits and 200 inner groups are
// refused here.
void TestRtfReader::refusesBadInput_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("error");
    // Two kinds of refusal: input that is not well-formed rich text, and well-formed input that
    // goes past a limit of the reader.
    const int notRtf = wp::ErrNotRichText, unsupported = wp::ErrUnsupportedData;
    QTest::newRow("empty") << QByteArray() << notRtf;
    QTest::newRow("plain text") << QByteArray("Dear reader,\n") << notRtf;
    // Eight bytes that do not begin with a brace; the explicit length keeps the embedded bytes
    // from being cut at a terminator.
    QTest::newRow("word binary") << QByteArray("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", 8) << notRtf;
    // The group opened by the outer brace is never closed, so the file is refused as a whole
    // rather than read up to where it stops.
    QTest::newRow("truncated group") << QByteArray("{\\rtf1\\ansi {\\b bold} and more") << notRtf;
    // A backslash as the very last byte has no control word after it.
    QTest::newRow("truncated control word") << QByteArray("{\\rtf1 text\\") << notRtf;
    // The hex escape has only one of its two digits before the end of input.
    QTest::newRow("truncated hex escape") << QByteArray("{\\rtf1 caf\\'e") << notRtf;
    // \bin999 claims 999 raw bytes, but only a few follow, so the binary run would read past the
    // end.
    QTest::newRow("binary past the end") << QByteArray("{\\rtf1{\\pict\\pngblip\\bin999 ab}}") << notRtf;
    // The braces balance, so the input is well-formed; it is refused only because 100000 nested
    // groups exceed the depth limit.
    QTest::newRow("deep nesting") << QByteArray("{\\rtf1 ") + QByteArray(100000, '{') + QByteArray(100000, '}') + "}"
                                  << unsupported;
    // Twenty digits fit in no 32-bit parameter, so the word is refused rather than wrapped or
    // clamped.
    QTest::newRow("huge number") << QByteArray("{\\rtf1\\fs99999999999999999999 x}") << unsupported;
    // 4294967296 is 2 to the 32nd power, one past what 32 unsigned bits can hold.
    QTest::newRow("number beyond 32 bits") << QByteArray("{\\rtf1\\li4294967296 x}") << unsupported;
    // 5000 letters in one control word, far past the 32-letter limit.
    QTest::newRow("endless control word") << QByteArray("{\\rtf1\\") + QByteArray(5000, 'a') + "}" << unsupported;
    QTest::newRow("control word of 33 letters") << QByteArray("{\\rtf1\\") + QByteArray(33, 'a') + " x}" << unsupported;
    // The value is only 1, yet eleven digits are refused: the limit is on the digit count, not on
    // the value.
    QTest::newRow("number of 11 digits") << QByteArray("{\\rtf1\\li00000000001 x}") << unsupported;
    // 2147483648 is one more than the largest signed 32-bit value, 2147483647, which
    // readsText_data accepts.
    QTest::newRow("number just past 32 bits") << QByteArray("{\\rtf1\\li2147483648 x}") << unsupported;
    // Counting the outer group, 200 inner groups make 201 levels; 199 inner groups (200 levels)
    // are read in readsText_data, so 200 is the deepest nesting accepted.
    QTest::newRow("groups one too deep") << QByteArray("{\\rtf1 ") + QByteArray(200, '{') + "x" + QByteArray(200, '}') +
                                                "}"
                                         << unsupported;
}

void TestRtfReader::zeroFontSizeIsTheDefault()
{
    wp::TextDocument d;
    QVERIFY(d.loadRtf("{\\rtf1\\ansi\\fs0 small\\par}").ok());
    // \fs0 asks for a size of zero; the first fragment of the first block is expected to have 12
    // points instead.
    QCOMPARE(QTextCursor(d.body()->begin()).block().begin().fragment().charFormat().fontPointSize(), 12.0);
}

// Each refused input must report the expected error code and a non-empty message.
void TestRtfReader::refusesBadInput()
{
    QFETCH(QByteArray, input);
    QFETCH(int, error);
    wp::TextDocument d;
    const wp::LoadResult r = d.loadRtf(input);
    QCOMPARE(r.error, error);
    QVERIFY(!r.message.isEmpty());
}

// A load that fails partway must leave both text and page setup as the earlier successful load
// left them.
void TestRtfReader::failedLoadKeepsDocument()
{
    wp::TextDocument d;
    QVERIFY(d.loadRtf("{\\rtf1\\paperw10000 {\\b kept} text\\par}").ok());
    const QString before = d.plainText();
    const wp::PageSetup page = d.pageSetup();
    // The second input changes the paper width and starts a bold group but never closes it, so it
    // fails after those words have been read.
    QVERIFY(!d.loadRtf("{\\rtf1\\paperw12000 {\\b new").ok());
    QCOMPARE(d.plainText(), before);
    // 10000 from the first file, not 12000 from the failed one.
    QCOMPARE(d.pageSetup().width, page.width);
}

// Rows set limits just at and one below the picture's byte count, and at and one below the row's
// column count.
void TestRtfReader::limitsBoundPicturesAndRows_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("maxPictureBytes");
    QTest::addColumn<int>("maxColumns");
    QTest::addColumn<QString>("text");
    const QByteArray png = testing::pictureBytes("png", 2, 2);
    // The picture as hex digits: twice as many characters as bytes, yet the at-the-bound row
    // passes with the limit at the byte count, so the limit is measured on the decoded bytes.
    const QByteArray hexPicture = "{\\rtf1 a{\\pict\\pngblip " + png.toHex() + "}b}";
    // The same picture as raw bytes after \bin, whose parameter is the exact byte count.
    const QByteArray binPicture = "{\\rtf1 a{\\pict\\pngblip\\bin" + QByteArray::number(png.size()) + " " + png + "}b}";
    const QByteArray row = "{\\rtf1\\trowd\\cellx1000\\cellx2000\\cellx3000\\intbl a\\cell b\\cell c\\cell\\row}";
    // A picture appears in plain text as U+FFFC, the object replacement character.
    const QString picture = QStringLiteral("a\uFFFCb");
    const int size = int(png.size());
    QTest::newRow("hex picture at the bound") << hexPicture << size << 64 << picture;
    // With the limit one byte short the picture is dropped whole and its text neighbours join as
    // "ab"; the load itself still succeeds.
    QTest::newRow("hex picture past the bound") << hexPicture << size - 1 << 64 << QStringLiteral("ab");
    QTest::newRow("binary picture at the bound") << binPicture << size << 64 << picture;
    QTest::newRow("binary picture past the bound") << binPicture << size - 1 << 64 << QStringLiteral("ab");
    // Three cells at a limit of three columns: one row, cells joined by tabs; the plain text of a
    // table starts and ends with a newline here.
    QTest::newRow("row at the bound") << row << size << 3 << QStringLiteral("\na\tb\tc\n");
    // At a limit of two the third cell starts a second row, padded with an empty cell to two
    // columns, which gives "c" followed by a tab.
    QTest::newRow("row past the bound goes on in a row of its own")
        << row << size << 2 << QStringLiteral("\na\tb\nc\t\n");
}

// Calls the reader directly with custom limits instead of loadRtf, which uses the reader's default
// limits.
void TestRtfReader::limitsBoundPicturesAndRows()
{
    QFETCH(QByteArray, input);
    QFETCH(int, maxPictureBytes);
    QFETCH(int, maxColumns);
    QFETCH(QString, text);
    wp::RtfLimits limits;
    limits.maxPictureBytes = maxPictureBytes;
    limits.maxColumns = maxColumns;
    wp::TextDocument d;
    const wp::LoadResult r = wp::RtfReader::read(d, input, limits);
    QVERIFY2(r.ok(), qPrintable(r.message));
    QCOMPARE(d.plainText(), text);
}

// Each row is an input and the plain text it should produce; paragraphs show as newlines and the
// last paragraph mark adds none.
void TestRtfReader::readsText_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("text");
    QTest::newRow("paragraphs") << QByteArray("{\\rtf1 one\\par two\\par}") << QStringLiteral("one\ntwo");
    // A trailing paragraph with no \par still becomes a block.
    QTest::newRow("last paragraph without par") << QByteArray("{\\rtf1 one\\par two}") << QStringLiteral("one\ntwo");
    // Two \par in a row leave an empty paragraph, so the text has two newlines between the words.
    QTest::newRow("empty paragraph kept")
        << QByteArray("{\\rtf1 one\\par\\par two\\par}") << QStringLiteral("one\n\ntwo");
    // Without a code page given, \' escapes read as windows-1252: e9 gives é, 80 the euro sign,
    // and 93 and 94 the curly quotes.
    QTest::newRow("cp1252 escapes") << QByteArray("{\\rtf1\\ansi caf\\'e9 \\'80 \\'93q\\'94}")
                                    << QString::fromUtf8("café € “q”");
    QTest::newRow("unicode with fallback")
        << QByteArray("{\\rtf1\\uc1 \\u8364?x \\u-10179?\\u-8704?}") << QString::fromUtf8("€x \xF0\x9F\x98\x80");
    QTest::newRow("unicode two fallbacks")
        << QByteArray("{\\rtf1\\uc2 a\\u8364\\'80\\'80b}") << QString::fromUtf8("a€b");
    QTest::newRow("unicode no fallback") << QByteArray("{\\rtf1\\uc0 \\u945\\u946}") << QString::fromUtf8("αβ");
    QTest::newRow("symbols") << QByteArray("{\\rtf1 a\\tab b\\line c\\emdash\\endash\\~\\{\\}\\\\\\bullet}")
                             << QString::fromUtf8("a\tb\vc—– {}\\•");
    // A group marked \* whose word the reader does not know is skipped whole, nested groups and
    // text included.
    QTest::newRow("unknown destination skipped")
        << QByteArray("{\\rtf1 a{\\*\\mystery {nested} text}b}") << QStringLiteral("ab");
    // An unknown control word with a numeric parameter is dropped along with its delimiting space.
    QTest::newRow("unknown word ignored") << QByteArray("{\\rtf1 a\\frobnicate42 b}") << QStringLiteral("ab");
    // Thirty-two letters is the longest control word accepted; it is ignored as unknown.
    QTest::newRow("control word of 32 letters")
        << QByteArray("{\\rtf1 a\\") + QByteArray(32, 'z') + " b}" << QStringLiteral("ab");
    // Ten digits, the smallest and largest signed 32-bit values: the largest numbers accepted.
    QTest::newRow("numbers of 10 digits and 32 bits")
        << QByteArray("{\\rtf1\\li0000000001\\ri-2147483648\\fi2147483647 x}") << QStringLiteral("x");
    // 199 inner groups plus the outer one: the deepest nesting accepted.
    QTest::newRow("deepest groups") << QByteArray("{\\rtf1 ") + QByteArray(199, '{') + "x" + QByteArray(199, '}') + "}"
                                    << QStringLiteral("x");
    // Font, colour, style and info tables are destinations whose text never reaches the body.
    QTest::newRow("tables skipped") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1\\green2\\blue3;}"
                                                  "{\\stylesheet{\\s1 Heading;}}{\\info{\\title T}}x}")
                                    << QStringLiteral("x");
    // Of a field only the result text is kept; the instruction text is dropped.
    QTest::newRow("field result kept") << QByteArray("{\\rtf1 see {\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt "
                                                     "here}} now}")
                                       << QStringLiteral("see here now");
    // Header text goes to the header, not to the body's plain text.
    QTest::newRow("header not in body") << QByteArray("{\\rtf1{\\header head\\par}body\\par}")
                                        << QStringLiteral("body");
    // Reading stops when the outer group closes, so the unbalanced brace after it causes no error.
    QTest::newRow("text after the end ignored") << QByteArray("{\\rtf1 x}garbage{") << QStringLiteral("x");
    // A page break shows as a form feed in plain text.
    QTest::newRow("page break") << QByteArray("{\\rtf1 one\\page two\\par}") << QStringLiteral("one\ftwo");
    // Two breaks give two form feeds, so the empty page between them is kept.
    QTest::newRow("two page breaks keep the page between")
        << QByteArray("{\\rtf1 one\\page\\page two\\par}") << QStringLiteral("one\f\ftwo");
    // A column break directly before a page break adds no character of its own.
    QTest::newRow("column break then page break")
        << QByteArray("{\\rtf1 one\\column\\page two\\par}") << QStringLiteral("one\ftwo");
    // A picture kind that Qt cannot draw still takes one object position in the text.
    QTest::newRow("unsupported picture kept")
        << QByteArray("{\\rtf1 a{\\pict\\wmetafile8 0102}b}") << QStringLiteral("a\uFFFCb");
    // \bin3 reads three raw bytes, here "}{x", so these braces open and close no group; outside a
    // picture \bin2 likewise consumes "{}" and both runs are dropped.
    QTest::newRow("binary data outside a picture")
        << QByteArray("{\\rtf1 a{\\*\\blob\\bin3 }{x}b\\bin2 {}\\par c}") << QStringLiteral("ab\nc");
    // The footnote mark's number appears in the body at the mark; the footnote's own paragraph
    // does not.
    QTest::newRow("footnote: its number in the body, its text kept apart")
        << QByteArray("{\\rtf1 text{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} note\\par}\\par after}")
        << QStringLiteral("text1\nafter");
    // Index (\xe) and table-of-contents (\tc, \tcn) entries leave no text; the space after "s"
    // remains.
    QTest::newRow("index and contents entries not in body")
        << QByteArray("{\\rtf1 word{\\xe {entry}}s {\\tc heading}{\\tcn plain}\\par}") << QStringLiteral("words ");
    // \deff1 picks font 1 before any \f is given, and its character set 204 decodes cf as
    // Cyrillic.
    QTest::newRow("default font's code page")
        << QByteArray("{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}\\'cf}")
        << QString::fromUtf8("П");
    // \ansicpg1251 sets the document code page that \' escapes use when no font says otherwise.
    QTest::newRow("document code page") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}")
                                        << QString::fromUtf8("Привет");
    // The same escapes under code page 1250 give Central European letters.
    QTest::newRow("central european code page")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1250 \\'9a\\'e8\\'b3}") << QString::fromUtf8("ščł");
    // Each font's \fcharset decides the code page: 161 reads e1–e3 as Greek, 204 reads c4 and e0
    // as Cyrillic, 0 reads e9 as é; the group's font ends with its group.
    QTest::newRow("font character sets") << QByteArray(
                                                "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset161 "
                                                "Arial Greek;}{\\f2\\fcharset204 Arial Cyr;}}\\f1 \\'e1\\'e2\\'e3"
                                                "\\f0  \\'e9 {\\f2\\'c4\\'e0}\\'e9}")
                                         << QString::fromUtf8("αβγ é Даé");
    // A font with \fcharset0 reads e9 as é despite the document's 1251, while a font naming no
    // character set falls back to 1251 and reads e9 as й.
    QTest::newRow("ansi font over document code page")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1 Arial;}}\\f0\\'e9\\f1\\'e9}")
        << QString::fromUtf8("éй");
    // \cpg on a font gives a code page directly, here 1253 for Greek.
    QTest::newRow("font code page") << QByteArray("{\\rtf1{\\fonttbl{\\f0\\cpg1253 Arial;}}\\f0\\'e1}")
                                    << QString::fromUtf8("α");
    // Code page 437 and character set 255 are not mapped, so e9 falls back to windows-1252 and
    // gives é.
    QTest::newRow("unknown code page reads as windows-1252")
        << QByteArray("{\\rtf1\\ansi\\ansicpg437{\\fonttbl{\\f0\\fcharset255 Terminal;}}\\f0\\'e9}")
        << QString::fromUtf8("é");
    // Cells join with tabs and rows with newlines; \pard after the last \row ends the table.
    QTest::newRow("table cells") << QByteArray("{\\rtf1 before\\par\\trowd\\cellx1000\\cellx2000 \\intbl a\\cell "
                                               "b\\cell\\row\\trowd\\cellx1000\\cellx2000\\intbl c\\cell d\\cell\\row"
                                               "\\pard after\\par}")
                                 << QStringLiteral("before\na\tb\nc\td\nafter");
}

void TestRtfReader::readsText()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, text);
    wp::TextDocument d;
    const wp::LoadResult r = d.loadRtf(input);
    QVERIFY2(r.ok(), qPrintable(r.message));
    QCOMPARE(d.plainText(), text);
}

void TestRtfReader::readsFormatting()
{
    wp::TextDocument d;
    // One paragraph with page size and margins, alignment and indents, then a bold run in font 0
    // and an italic run in font 1, size 20 half-points, colour 1.
    QVERIFY(d.loadRtf("{\\rtf1{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1 Courier New;}}"
                      "{\\colortbl;\\red255\\green0\\blue0;}"
                      "\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt1417\\margb1134"
                      "\\pard\\qc\\li720\\ri360\\fi-180\\sb120\\sa240 {\\b bold}{\\i\\f1\\fs20\\cf1 red}\\par}")
                .ok());
    // Page dimensions stay in twips, as given in the file.
    QCOMPARE(d.pageSetup().width, 11906);
    QCOMPARE(d.pageSetup().height, 16838);
    QCOMPARE(d.pageSetup().left, 1134);
    QCOMPARE(d.pageSetup().top, 1417);
    const QTextBlock b = d.body()->begin();
    // Only the horizontal alignment is compared; AlignAbsolute is masked off so a centred
    // paragraph compares equal however the flag is set.
    QCOMPARE(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute, Qt::AlignHCenter);
    // Left, right and first-line indents are compared with the twip values directly, while spacing
    // before and after goes through pxToTwips, so the two kinds are held in different units.
    QCOMPARE(b.blockFormat().leftMargin(), 720.0);
    QCOMPARE(b.blockFormat().rightMargin(), 360.0);
    QCOMPARE(b.blockFormat().textIndent(), -180.0);
    QCOMPARE(wp::pxToTwips(b.blockFormat().topMargin()), 120);
    QCOMPARE(wp::pxToTwips(b.blockFormat().bottomMargin()), 240);
    auto it = b.begin();
    QTextCharFormat f = it.fragment().charFormat();
    QCOMPARE(it.fragment().text(), QStringLiteral("bold"));
    // Bold may come back as any weight at or above QFont::Bold.
    QVERIFY(f.fontWeight() >= QFont::Bold);
    // The first family of the first fragment comes from font 0 as the document default.
    QCOMPARE(f.fontFamilies().toStringList().value(0), QStringLiteral("Times New Roman"));
    ++it;
    f = it.fragment().charFormat();
    QCOMPARE(it.fragment().text(), QStringLiteral("red"));
    QVERIFY(f.fontItalic());
    // \fs counts half-points: 20 gives 10 points.
    QCOMPARE(f.fontPointSize(), 10.0);
    QCOMPARE(f.fontFamilies().toStringList().value(0), QStringLiteral("Courier New"));
    // \cf1 is the first real colour table entry; entry 0 is the leading empty one.
    QCOMPARE(f.foreground().color(), QColor(255, 0, 0));
}

void TestRtfReader::formatsGivenAfterText_data()
{
    // As Writer reads them: the formats where the text begins, and an alignment given after it.
    QTest::addColumn<QString>("body");
    // Index of the block whose format is checked, counting from 0.
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("align"); // 0 left, 1 centre, 2 right
    // Expected left indent, compared as an integer with leftMargin.
    QTest::addColumn<int>("li");
    // Expected space after in twips, converted back from the block's bottom margin.
    QTest::addColumn<int>("sa");
    // Expected number of tab stops on the block.
    QTest::addColumn<int>("tabs");
    // \qc given after "Centred" still centres that second paragraph.
    QTest::newRow("centred after the text") << "\\pard A\\par\\pard Centred\\qc\\par" << 1 << 1 << 0 << 0 << 0;
    // Alignment given before the text is kept, but an indent given after it is not: right-aligned
    // with no indent.
    QTest::newRow("before and after") << "\\pard\\qr A\\li720\\par" << 0 << 2 << 0 << 0 << 0;
    // Space after given after the text is dropped.
    QTest::newRow("space after, as pandoc writes it") << "\\pard A\\sa720\\par\\pard B\\par" << 0 << 0 << 0 << 0 << 0;
    // The same space after, given before the text, is kept.
    QTest::newRow("space before the text") << "\\pard\\sa720 A\\par\\pard B\\par" << 0 << 0 << 0 << 720 << 0;
    // The second paragraph, opened with its own \pard, has no space after.
    QTest::newRow("next paragraph back to plain") << "\\pard A\\sa720\\par\\pard B\\par" << 1 << 0 << 0 << 0 << 0;
    // A tab stop defined after the text leaves the paragraph with no tab stops.
    QTest::newRow("tab stop after the tab") << "\\pard X\\tab Y\\tx1000\\par" << 0 << 0 << 0 << 0 << 0;
    // A \pard after the text does not undo the centring and indent that held where the text began.
    QTest::newRow("reset after the text") << "\\pard\\qc\\li720 A\\pard\\par" << 0 << 1 << 720 << 0 << 0;
    // An empty paragraph still takes its \qc alignment.
    QTest::newRow("empty paragraph") << "\\pard\\qc\\par\\pard A\\par" << 0 << 1 << 0 << 0 << 0;
}

void TestRtfReader::formatsGivenAfterText()
{
    QFETCH(QString, body);
    QFETCH(int, block);
    QFETCH(int, align);
    QFETCH(int, li);
    QFETCH(int, sa);
    QFETCH(int, tabs);
    wp::TextDocument d;
    // The body is placed into a minimal document with one font at 12 points; arg fills %1 and
    // toLatin1 turns it back to bytes.
    QVERIFY(
        d.loadRtf(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs24 %1}").arg(body).toLatin1())
            .ok());
    const QTextBlockFormat f = d.body()->findBlockByNumber(block).blockFormat();
    const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute;
    // Maps centre to 1, right to 2 and anything else, including left and justified, to 0.
    QCOMPARE(int(a == Qt::AlignHCenter ? 1 : a == Qt::AlignRight ? 2 : 0), align);
    QCOMPARE(int(f.leftMargin()), li);
    QCOMPARE(wp::pxToTwips(f.bottomMargin()), sa);
    QCOMPARE(int(f.tabPositions().size()), tabs);
}

void TestRtfReader::colourIndexPastTableHasNoColour()
{
    // Index 2 names the entry after the table's last one: the text keeps the default colours.
    wp::TextDocument d;
    // The colour table has entry 0 (empty) and entry 1 (red), so index 2 is past its end.
    QVERIFY(d.loadRtf("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}{\\cf2\\cb2 past}{\\cf1 red}}").ok());
    auto it = d.body()->begin().begin();
    QCOMPARE(it.fragment().text(), QStringLiteral("past"));
    // Neither foreground nor background is set at all, as opposed to being set to some colour.
    QVERIFY(!it.fragment().charFormat().hasProperty(QTextFormat::ForegroundBrush));
    QVERIFY(!it.fragment().charFormat().hasProperty(QTextFormat::BackgroundBrush));
    ++it;
    QCOMPARE(it.fragment().charFormat().foreground().color(), QColor(255, 0, 0));
}

void TestRtfReader::readsPictureKinds()
{
    // A device-independent bitmap (a BMP file without its 14-byte header) is shown too.
    const QByteArray bmp = testing::pictureBytes("bmp", 4, 3);
    // dibitmap0 takes the bitmap without its file header, so the first 14 bytes are cut; the goal
    // sizes ask for 600 by 450 twips.
    const QByteArray rtf = "{\\rtf1{\\pict\\dibitmap0\\picwgoal600\\pichgoal450 " + bmp.mid(14).toHex() + "}}";
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    const QTextFragment frag = d.body()->begin().begin().fragment();
    QVERIFY(frag.charFormat().isImageFormat());
    const QTextImageFormat img = frag.charFormat().toImageFormat();
    // The image's display size is the goal size, converted back to twips.
    QCOMPARE(wp::pxToTwips(img.width()), 600);
    QCOMPARE(wp::pxToTwips(img.height()), 450);
    // The picture is held as PNG whatever kind it was read as.
    QCOMPARE(d.pictureFormat(img.name()), QStringLiteral("png"));
}

void TestRtfReader::readsWordLists()
{
    // Lists as word processors write them since the list table: the list text is a fallback.
    const QByteArray rtf =
        "{\\rtf1{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23{\\leveltext \\'01\\'b7;}}"
        "\\listid10}{\\list{\\listlevel\\levelnfc0{\\leveltext \\'02\\'00.;}{\\levelnumbers \\'01;}}"
        "{\\listlevel\\levelnfc4}\\listid20}}"
        "{\\*\\listoverridetable{\\listoverride\\listid10\\listoverridecount0\\ls1}"
        "{\\listoverride\\listid20\\listoverridecount0\\ls2}}"
        "{\\listtext\\f3 \\'b7\\tab}\\pard\\li720\\fi-360\\ls1 bullet\\par"
        "{\\listtext 1.\\tab}\\pard\\li720\\fi-360\\ls2 number\\par"
        "{\\listtext a.\\tab}\\pard\\li1080\\fi-360\\ls2\\ilvl1 letter\\par"
        "{\\listtext \\'b7\\tab}\\pard\\ls9 not in the list table\\par"
        "\\pard plain\\par}";
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    // The \listtext fallback groups give no text; each paragraph holds only its own words.
    QCOMPARE(d.plainText(), QStringLiteral("bullet\nnumber\nletter\nnot in the list table\nplain"));
    QTextBlock b = d.body()->begin();
    // \ls1 points through override 1 to list 10, whose level format 23 is a bullet; \ls2 points to
    // list 20, level 0 (format 0) decimal and level 1 (format 4, via \ilvl1) lower-case letters.
    const QTextListFormat::Style want[] = {QTextListFormat::ListDisc, QTextListFormat::ListDecimal,
                                           QTextListFormat::ListLowerAlpha};
    for (auto style : want) {
        QVERIFY(b.textList());
        QCOMPARE(b.textList()->format().style(), style);
        b = b.next();
    }
    // A list the list table lacks is no list, and is written back as none.
    QVERIFY(!b.textList());
    QVERIFY(!b.next().textList());
    // The written file is checked for no \ls4 override number.
    QVERIFY(!d.toRtf().contains("\\ls4"));
}

void TestRtfReader::listContinuesAfterInterruption()
{
    // One list override is one list: it counts on past the paragraph between; another restarts.
    const QByteArray rtf =
        "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0}\\listid7}}"
        "{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}{\\listoverride\\listid7\\ls2}}"
        "\\pard\\ls1 one\\par\\pard\\ls1 two\\par\\pard between\\par\\pard\\ls1 three\\par\\pard\\ls2 again\\par}";
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    // Each entry is the list item's number text, if the block is in a list, followed by the
    // block's text.
    QStringList numbers;
    for (QTextBlock b = d.body()->begin(); b.isValid(); b = b.next())
        numbers << (b.textList() ? b.textList()->itemText(b) : QString()) + b.text();
    // \ls1 counts 1, 2 and then 3 after the plain paragraph, while \ls2, another override of the
    // same list 7, starts again at 1.
    QCOMPARE(numbers, QStringList({QStringLiteral("1.one"), QStringLiteral("2.two"), QStringLiteral("between"),
                                   QStringLiteral("3.three"), QStringLiteral("1.again")}));
}

void TestRtfReader::defaultFontBeforeAnyFont()
{
    wp::TextDocument d;
    // Text before any \f takes font 1 from \deff1, the group with \f0 switches, and the text after
    // the group returns to font 1.
    QVERIFY(d.loadRtf("{\\rtf1\\deff1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}first {\\f0 arial} last\\par}").ok());
    QTextBlock::iterator it = d.body()->begin().begin();
    // The second font for text outside the group, the first font inside it.
    const QStringList want = {QStringLiteral("Courier New"), QStringLiteral("Arial"), QStringLiteral("Courier New")};
    for (const QString &family : want) {
        QVERIFY(!it.atEnd());
        QCOMPARE(it.fragment().charFormat().fontFamilies().toStringList().value(0), family);
        ++it;
    }
}

// Lines on every side of a cell, given before its \\cellx.
static const char kBox[] = "\\clbrdrt\\brdrs\\clbrdrb\\brdrs\\clbrdrl\\brdrs\\clbrdrr\\brdrs";

void TestRtfReader::bordersPerCell_data()
{
    // Each row is one table row's definition, with cell borders but no cell text; the test adds
    // the cells.
    QTest::addColumn<QByteArray>("row");
    // For each of three cells, the sides it draws as a FrameTop/FrameBottom/FrameLeft/FrameRight
    // mask, or -1 in the first entry when the table draws its own borders.
    QTest::addColumn<QList<int>>("sides"); // of each cell; -1 for borders on the table
    const int t = wp::FrameTop, b = wp::FrameBottom, l = wp::FrameLeft, r = wp::FrameRight;
    // Each cell's \clbrdr words apply only to the \cellx that follows: top and bottom on the first
    // cell, left and right on the second, none on the third.
    QTest::newRow("cells of their own")
        << QByteArray("\\trowd\\clbrdrt\\brdrs\\clbrdrb\\brdrs\\cellx1000\\clbrdrl\\brdrs\\clbrdrr\\brdrs\\cellx2000"
                      "\\cellx3000")
        << QList<int>({t | b, l | r, 0});
    // A later \brdrnone for the same side cancels the earlier single line.
    QTest::newRow("a border switched off")
        << QByteArray("\\trowd\\clbrdrt\\brdrs\\clbrdrt\\brdrnone\\cellx1000\\cellx2000\\cellx3000")
        << QList<int>({0, 0, 0});
    // Lines given to the whole row and none to its cells are drawn on no cell, as Writer draws
    // them; the row keeps them for its file.
    QTest::newRow("row outline") << QByteArray("\\trowd\\trbrdrt\\brdrs\\trbrdrl\\brdrs\\trbrdrr\\brdrs\\trbrdrb\\brdrs"
                                               "\\cellx1000\\cellx2000\\cellx3000")
                                 << QList<int>({0, 0, 0});
    // \trbrdrv, the lines between cells, is also drawn on no cell.
    QTest::newRow("inner lines") << QByteArray("\\trowd\\trbrdrv\\brdrs\\cellx1000\\cellx2000\\cellx3000")
                                 << QList<int>({0, 0, 0});
    // Only the cell's own left line is drawn; the row's lines add nothing to any cell.
    QTest::newRow("row lines beside a cell's own")
        << QByteArray("\\trowd\\trbrdrt\\brdrs\\trbrdrb\\brdrs\\trbrdrl\\brdrs\\trbrdrr\\brdrs\\trbrdrv\\brdrs"
                      "\\cellx1000\\clbrdrl\\brdrs\\cellx2000\\cellx3000")
        << QList<int>({0, l, 0});
    // Every side of every cell boxed: the table is flagged to draw borders itself, which the -1
    // stands for.
    QTest::newRow("every cell boxed") << QByteArray("\\trowd" + QByteArray(kBox) + "\\cellx1000" + kBox +
                                                    "\\cellx2000" + kBox + "\\cellx3000")
                                      << QList<int>({-1, -1, -1});
}

void TestRtfReader::bordersPerCell()
{
    // Borders belong to each row and cell: a boxed first row does not box the rows after it.
    QFETCH(QByteArray, row);
    QFETCH(QList<int>, sides);
    // A first row with every cell boxed on all four sides, placed before the row under test.
    const QByteArray boxed = "\\trowd" + QByteArray(kBox) + "\\cellx1000" + kBox + "\\cellx2000" + kBox +
                             "\\cellx3000\\intbl a\\cell b\\cell c\\cell\\row";
    wp::TextDocument d;
    // The second row's definition comes from the data; its three cells hold x, y and z.
    QVERIFY(d.loadRtf("{\\rtf1 " + boxed + row + "\\intbl x\\cell y\\cell z\\cell\\row\\pard after\\par}").ok());
    // The table is taken as the first child frame of the body's root frame.
    auto *table = qobject_cast<QTextTable *>(d.body()->rootFrame()->childFrames().value(0));
    QVERIFY(table);
    // -1 in the first entry marks the case where every cell is boxed.
    const bool tableBorders = sides.value(0) == -1;
    // The table-wide border flag is set only in that case.
    QCOMPARE(table->format().boolProperty(wp::TableBordersProperty), tableBorders);
    const QByteArray written = d.toRtf();
    // The row-level \trbrdr words written back match those in the data row; the boxed first row
    // adds none.
    QCOMPARE(written.count("\\trbrdr"), row.count("\\trbrdr"));
    wp::TextDocument back;
    QVERIFY(back.loadRtf(written).ok());
    auto *again = qobject_cast<QTextTable *>(back.body()->rootFrame()->childFrames().value(0));
    QVERIFY(again);
    // The same checks run on the document as read and on the document read again from its own
    // output.
    for (wp::TextDocument *doc : {&d, &back}) {
        QTextTable *t = doc == &d ? table : again;
        const int all = wp::FrameLeft | wp::FrameRight | wp::FrameTop | wp::FrameBottom;
        for (int c = 0; c < 3; ++c) {
            // When the table draws borders the comparison is -1 against -1 and checks nothing;
            // otherwise the boxed first row must have all four sides.
            QCOMPARE(tableBorders ? -1 : wp::cellBorderSides(t->cellAt(0, c).format().toTableCellFormat()),
                     tableBorders ? -1 : all);
            // The second row's cells each get the sides from the data, so the first row's box does
            // not carry over.
            QCOMPARE(tableBorders ? -1 : wp::cellBorderSides(t->cellAt(1, c).format().toTableCellFormat()), sides[c]);
        }
    }
}

void TestRtfReader::keepsPicturesQtCannotShow()
{
    // A metafile and a damaged PNG: shown as boxes of their size, written back byte for byte.
    const QByteArray rtf = "{\\rtf1 a{\\pict\\wmetafile8\\picw2540\\pich1270\\picwgoal1440\\pichgoal720 0102030405}"
                           "b{\\pict\\pngblip\\picw4\\pich2 89504e47ff}c}";
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    // Both pictures take an object position even though neither can be drawn.
    QCOMPARE(d.plainText(), QStringLiteral("a\uFFFCb\uFFFCc"));
    QList<QSize> sizes;
    for (auto it = d.body()->begin().begin(); !it.atEnd(); ++it) {
        const QTextCharFormat f = it.fragment().charFormat();
        if (f.isImageFormat())
            sizes << QSize(wp::pxToTwips(f.toImageFormat().width()), wp::pxToTwips(f.toImageFormat().height()));
    }
    // The metafile is shown at its goal size, 1440 by 720; the PNG, with no goal, is shown at 4 by
    // 2 pixels times 15 twips, so 60 by 30.
    QCOMPARE(sizes, QList<QSize>({QSize(1440, 720), QSize(60, 30)}));
    const QByteArray written = d.toRtf();
    // The metafile group comes back with its words and hex bytes as given.
    QVERIFY(written.contains("{\\pict\\wmetafile8\\picw2540\\pich1270\\picwgoal1440\\pichgoal720\n0102030405\n}"));
    // The damaged PNG comes back with its bytes as given and the goal size, 60 by 30, added.
    QVERIFY(written.contains("{\\pict\\pngblip\\picw4\\pich2\\picwgoal60\\pichgoal30\n89504e47ff\n}"));
}

// The pictures of a document's body paragraphs in order, each as its size in twips.
static QList<QSize> pictureSizes(const wp::TextDocument &d)
{
    QList<QSize> sizes;
    // Walks every block of the body in order, table cells included, and each fragment within it.
    for (QTextBlock b = d.body()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isImageFormat())
                sizes << QSize(wp::pxToTwips(f.toImageFormat().width()), wp::pxToTwips(f.toImageFormat().height()));
        }
    return sizes;
}

// Rich text as a reader that knows no shapes reads it: each "{\\*\\shpinst …}" group skipped whole.
static QByteArray withoutShapeWords(const QByteArray &rtf)
{
    // Copies rtf into out, leaving out each shape instance group from its opening brace to the
    // brace that closes it.
    QByteArray out;
    // Start of the part not yet copied; after a skip it points just past the skipped group.
    qsizetype at = 0;
    for (qsizetype from = rtf.indexOf("{\\*\\shpinst"); from >= 0; from = rtf.indexOf("{\\*\\shpinst", at)) {
        // Copies the text between the end of the last skipped group and the next shape group.
        out += rtf.mid(at, from - at);
        int depth = 0;
        at = from;
        do {
            // A backslash skips the character after it, so \{ and \} do not change the depth.
            if (rtf[at] == '\\')
                ++at; // an escaped brace or backslash
            else if (rtf[at] == '{')
                ++depth;
            else if (rtf[at] == '}')
                --depth;
            // Stops when the group's closing brace has been stepped past, or at the end of input
            // if it never closes.
            ++at;
        } while (depth > 0 && at < rtf.size());
    }
    // The text after the last shape group is kept as well.
    return out + rtf.mid(at);
}

void TestRtfReader::readsShapePictures_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QSize>>("sizes");
    // A 3-by-1 PNG with no goal size, and the same picture with a goal of 900 by 300 twips.
    const QByteArray png = "{\\pict\\pngblip\\picw3\\pich1 " + testing::pictureBytes("png", 3, 1).toHex() + "}";
    const QByteArray goalPng =
        "{\\pict\\pngblip\\picw3\\pich1\\picwgoal900\\pichgoal300 " + testing::pictureBytes("png", 3, 1).toHex() + "}";
    // Returns a shape of type 75 with the given extent and properties, followed by a name; the
    // \shp group is left open, so each caller closes it, putting any \shprslt inside before the
    // brace.
    auto shape = [](const QByteArray &extent, const QByteArray &props) {
        return "{\\shp{\\*\\shpinst" + extent + "\\shpwr3{\\sp{\\sn shapeType}{\\sv 75}}" + props +
               "{\\sp{\\sn wzName}{\\sv Logo}}}";
    };
    // Width 4319 − 0 = 4319 and height −2 − (−1441) = 1439 twips.
    const QByteArray inlineExtent = "\\shpleft0\\shptop-1441\\shpright4319\\shpbottom-2";
    // The picture as the shape's pib property.
    const QByteArray pib = "{\\sp{\\sn pib}{\\sv " + png + "}}";
    // The same picture as the shape's fill.
    const QByteArray fill = "{\\sp{\\sn fillType}{\\sv 3}}{\\sp{\\sn fillBlip}{\\sv " + png + "}}";
    const QString one = QStringLiteral("a\uFFFCb");
    // As another word processor writes an inline logo: in a SHAPE field, the fill the same picture.
    QTest::newRow("shape in a field, its fill the same picture")
        << "{\\rtf1 a{\\field{\\*\\fldinst SHAPE }{\\fldrslt" + shape(inlineExtent, pib + fill) + "}}}b}" << one
        << QList<QSize>{QSize(4319, 1439)};
    QTest::newRow("shape anchored to the paragraph, drawn where it is anchored")
        << "{\\rtf1 a" + shape("\\shpleft2520\\shptop0\\shpright6839\\shpbottom1439", pib) + "}b}" << one
        << QList<QSize>{QSize(4319, 1439)};
    QTest::newRow("shape without extent takes the picture's goal size")
        << "{\\rtf1 a" + shape("", "{\\sp{\\sn pib}{\\sv " + goalPng + "}}") + "}b}" << one
        << QList<QSize>{QSize(900, 300)};
    QTest::newRow("shape's result is the same picture again")
        << "{\\rtf1 a" + shape(inlineExtent, pib) + "{\\shprslt " + goalPng + "}}b}" << one
        << QList<QSize>{QSize(4319, 1439)};
    QTest::newRow("shape without a picture shows its result")
        << "{\\rtf1 a" + shape(inlineExtent, fill) + "{\\shprslt " + goalPng + "}}b}" << one
        << QList<QSize>{QSize(900, 300)};
    QTest::newRow("drawn shape: no picture, no property text")
        << "{\\rtf1 a" + shape(inlineExtent, "{\\sp{\\sn fillColor}{\\sv 16777215}}") + "}b}" << QStringLiteral("ab")
        << QList<QSize>{};
    QTest::newRow("a shape's properties outside a shape are no text")
        << "{\\rtf1 a{\\sp{\\sn pib}{\\sv " + png + "}}b}" << QStringLiteral("ab") << QList<QSize>{};
    QTest::newRow("shape within a shape's properties is not read")
        << "{\\rtf1 a" + shape(inlineExtent, "{\\shp{\\*\\shpinst{\\sp{\\sn pib}{\\sv " + png + "}}}}" + pib) + "}b}"
        << one << QList<QSize>{QSize(4319, 1439)};
    QTest::newRow("two shapes, each its own size")
        << "{\\rtf1 a" + shape(inlineExtent, pib) + "}" +
               shape("\\shpleft0\\shptop0\\shpright1440\\shpbottom720", pib) + "}b}"
        << QStringLiteral("a\uFFFC\uFFFCb") << QList<QSize>{QSize(4319, 1439), QSize(1440, 720)};
}

void TestRtfReader::readsShapePictures()
{
    // Pictures that other word processors write as shapes, read at the shape's size and written
    // back as pictures that any reader shows.
    QFETCH(QByteArray, input);
    QFETCH(QString, text);
    QFETCH(QList<QSize>, sizes);
    wp::TextDocument d;
    // Read, then checked against the expected text and picture sizes, then written and read again
    // to the same result.
    const wp::LoadResult r = d.loadRtf(input);
    QVERIFY2(r.ok(), qPrintable(r.message));
    QCOMPARE(d.plainText(), text);
    QCOMPARE(pictureSizes(d), sizes);
    const QByteArray written = d.toRtf();
    // Kept in its shape's words and again as the shape's result, which a reader that skips the
    // shape's words shows.
    QCOMPARE(withoutShapeWords(written).count("\\pngblip"), sizes.size());
    wp::TextDocument back;
    QVERIFY(back.loadRtf(written).ok());
    QCOMPARE(back.plainText(), text);
    QCOMPARE(pictureSizes(back), sizes);
}

void TestRtfReader::formatNineRecognisesContent_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("text");
    // An error of 0 means the load succeeded, and the plain text is then compared.
    QTest::newRow("rich text") << QByteArray("{\\rtf1 {\\b rich}}") << 0 << QStringLiteral("rich");
    // Plain text is recognised too; CR LF is read as one newline and the final newline is kept.
    QTest::newRow("plain text") << QByteArray("line one\r\nline two\n") << 0 << QStringLiteral("line one\nline two\n");
    // Valid UTF-8 is read as UTF-8.
    QTest::newRow("utf-8 text") << QByteArray("caf\xc3\xa9") << 0 << QString::fromUtf8("café");
    // A lone e9 byte is not valid UTF-8, so it is read as an 8-bit code page and gives é.
    QTest::newRow("8-bit text") << QByteArray("caf\xe9") << 0 << QString::fromUtf8("café");
    // The binary container's header, with three zero bytes after it, is refused as unsupported
    // data rather than read as text.
    QTest::newRow("word binary") << QByteArray("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1\0\0\0", 11)
                                 << int(wp::ErrUnsupportedData) << QString();
    // Input that starts as rich text but is cut short is refused as rich text, not read as plain
    // text.
    QTest::newRow("damaged rich text") << QByteArray("{\\rtf1 {\\b rich") << int(wp::ErrNotRichText) << QString();
}

void TestRtfReader::formatNineRecognisesContent()
{
    QFETCH(QByteArray, input);
    QFETCH(int, error);
    QFETCH(QString, text);
    wp::TextDocument d;
    // loadAny chooses how to read the bytes from their content.
    const wp::LoadResult r = d.loadAny(input);
    QCOMPARE(r.error, error);
    // When a load fails no text is checked.
    if (error == 0)
        QCOMPARE(d.plainText(), text);
}

void TestRtfReader::insertsAtCaret()
{
    wp::TextDocument d;
    // The cursor stands at the start of the empty body; inserting plain text moves it to the end.
    QTextCursor c(d.body());
    // "\f" ends the first page, so the inserted file starts on the next one.
    wp::TextDocument::insertPlainText(c, QStringLiteral("first\f"));
    const wp::PageSetup before = d.pageSetup();
    // The inserted file names a paper width and a header, both of which the insertion must ignore.
    QVERIFY(d.insertRtf(c, "{\\rtf1\\paperw5000{\\header h\\par}{\\b second}\\par third\\par}").ok());
    // "second" starts the page after the form feed, and the trailing \par of the file adds no
    // empty paragraph.
    QCOMPARE(d.plainText(), QStringLiteral("first\fsecond\nthird"));
    // The inserted file keeps the page break before it and changes neither page nor headers.
    QCOMPARE(d.pageSetup(), before);
    // No header or footer flags are set by the insertion.
    QCOMPARE(d.headerFooterFlags(), 0);
}

void TestRtfReader::readsSectionPage_data()
{
    // The section-level control word under test, without its backslash.
    QTest::addColumn<QByteArray>("word");
    // The index of the matching value in PageSetup::layoutValue.
    QTest::addColumn<int>("index");
    QTest::newRow("width") << QByteArray("pgwsxn") << int(wp::LayoutWidth);
    QTest::newRow("height") << QByteArray("pghsxn") << int(wp::LayoutHeight);
    QTest::newRow("left") << QByteArray("marglsxn") << int(wp::LayoutLeft);
    QTest::newRow("right") << QByteArray("margrsxn") << int(wp::LayoutRight);
    QTest::newRow("top") << QByteArray("margtsxn") << int(wp::LayoutTop);
    QTest::newRow("bottom") << QByteArray("margbsxn") << int(wp::LayoutBottom);
}

void TestRtfReader::readsSectionPage()
{
    // The section's page, written after the document's, is the one that counts.
    QFETCH(QByteArray, word);
    QFETCH(int, index);
    wp::TextDocument d;
    // Every value is first set at document level, then the section word sets the one under test to
    // 1987.
    QVERIFY(d.loadRtf("{\\rtf1\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440\\sectd\\" + word +
                      "1987 x\\par}")
                .ok());
    QCOMPARE(d.pageSetup().layoutValue(index), 1987);
}

void TestRtfReader::laterSectionKeepsItsPage_data()
{
    // Uses the same six section words and indexes.
    readsSectionPage_data();
}

void TestRtfReader::laterSectionKeepsItsPage()
{
    // The first section's page is the document's; a later one keeps its own, turned or not, and
    // is written back as it came.
    QFETCH(QByteArray, word);
    QFETCH(int, index);
    wp::TextDocument d;
    // Three sections: the first sets 1987, the second is landscape with 2345, the third has only
    // \sectd.
    QVERIFY(d.loadRtf("{\\rtf1\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440\\sectd\\" + word +
                      "1987 x\\par\\sect\\sectd\\lndscpsxn\\" + word + "2345 y\\par\\sect\\sectd z\\par}")
                .ok());
    // The second pass checks the document read back from its own output, so the section pages must
    // survive writing.
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(d.pageSetup().layoutValue(index), 1987);
        // The first section's page is the document's page; sectionCount gives 2 while section(1)
        // and section(2) hold the two later sections.
        QCOMPARE(d.sectionCount(), 2);
        QCOMPARE(d.section(1)->page.layoutValue(index), 2345);
        QVERIFY(d.section(1)->landscape);
        // \sectd sets the next section back to the document's page.
        QCOMPARE(d.section(2)->page, d.pageSetup());
        QVERIFY(!d.section(2)->landscape);
        QVERIFY(d.loadRtf(d.toRtf()).ok());
    }
}

void TestRtfReader::keepsPageSetupNotInFile_data()
{
    // The format passed to load: the editor's own format or rich text.
    QTest::addColumn<int>("format");
    // Page words in the file, if any.
    QTest::addColumn<QByteArray>("page");
    // Expected top margin after the load; the bottom margin is expected to match it except in the
    // row that names only the top.
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("width");
    // Expected header distance from the page edge, in twips.
    QTest::addColumn<int>("headerY");
    // The editor's own format keeps what it set before the load (its top margin for the linked
    // workbook's instructions). A rich-text file takes Writer's letter page with an inch on every
    // side for what it does not name, never the page of the document read before it.
    QTest::newRow("own format, nothing named") << int(wp::FormatDoc) << QByteArray() << 1080 << 1000 << 11906 << 100;
    // Only the left margin changes, to 720; the rest stays as set before.
    QTest::newRow("own format, left only")
        << int(wp::FormatDoc) << QByteArray("\\margl720") << 1080 << 720 << 11906 << 100;
    // Rich text resets what it does not name: 12240 wide, 1440 margins, header at 720.
    QTest::newRow("rich text, nothing named") << int(wp::FormatRtf) << QByteArray() << 1440 << 1440 << 12240 << 720;
    QTest::newRow("rich text, left only")
        << int(wp::FormatRtf) << QByteArray("\\margl720") << 1440 << 720 << 12240 << 720;
    // The named top, width and header distance are taken; the bottom still gets the default 1440.
    QTest::newRow("rich text, top and paper")
        << int(wp::FormatRtf) << QByteArray("\\margt900\\paperw15840\\headery300") << 900 << 1440 << 15840 << 300;
}

void TestRtfReader::keepsPageSetupNotInFile()
{
    QFETCH(int, format);
    QFETCH(QByteArray, page);
    QFETCH(int, top);
    QFETCH(int, left);
    QFETCH(int, width);
    QFETCH(int, headerY);
    // What the document read before left: A4, narrow margins, a header close to the edge.
    wp::TextDocument d;
    // Starts from the document's current page so fields not set here keep their values.
    wp::PageSetup p = d.pageSetup();
    p.top = 1080;
    p.bottom = 1080;
    p.left = 1000;
    p.width = 11906;
    p.headerY = 100;
    d.setPageSetup(p);
    // Header and footer are switched on before the load to show that the load clears them.
    d.setHeaderFooterFlags(wp::Header | wp::Footer);
    // The file names its page words, if any, and only a first-page header.
    QVERIFY(d.load("{\\rtf1" + page + "{\\headerf first\\par} x}", format).ok());
    QCOMPARE(d.pageSetup().top, top);
    // Only the row that names a top of 900 leaves the bottom at the default 1440; in the others
    // bottom equals top, either kept at 1080 or defaulted to 1440.
    QCOMPARE(d.pageSetup().bottom, top == 900 ? 1440 : top);
    QCOMPARE(d.pageSetup().left, left);
    QCOMPARE(d.pageSetup().width, width);
    QCOMPARE(d.pageSetup().headerY, headerY);
    // Headers and footers are the file's own: flags set before the load go.
    QCOMPARE(d.headerFooterFlags(), int(wp::FirstHeader));
    // A file that cannot be read changes nothing.
    QVERIFY(!d.load("{\\rtf1\\margt100\\paperw5000 x", format).ok());
    QCOMPARE(d.pageSetup().top, top);
    QCOMPARE(d.pageSetup().width, width);
}

void TestRtfReader::loadStartsClean_data()
{
    // The second file loaded over the first.
    QTest::addColumn<QByteArray>("second");
    // The header and footer flags expected after the second load.
    QTest::addColumn<int>("flags");
    // The header text expected once all headers are switched on after the second load.
    QTest::addColumn<QString>("header");
    QTest::newRow("rich text with a header")
        << QByteArray("{\\rtf1{\\header new head\\par} body\\par}") << int(wp::Header) << QStringLiteral("new head");
    QTest::newRow("rich text without headers") << QByteArray("{\\rtf1 body\\par}") << 0 << QString();
    QTest::newRow("plain text") << QByteArray("body\n") << 0 << QString();
}

void TestRtfReader::loadStartsClean()
{
    QFETCH(QByteArray, second);
    QFETCH(int, flags);
    QFETCH(QString, header);
    wp::TextDocument d;
    // \titlepg with a first header, a header and a footer.
    QVERIFY(d.loadAny("{\\rtf1\\titlepg{\\headerf old first\\par}{\\header old head\\par}{\\footer old foot\\par}"
                      " old body\\par}")
                .ok());
    // The title page has a footer of its own too: an empty one.
    QCOMPARE(d.headerFooterFlags(), int(wp::AllHeadersFooters));
    // The second load replaces the first document entirely, including its headers and footers.
    QVERIFY(d.loadAny(second).ok());
    QCOMPARE(d.headerFooterFlags(), flags);
    // A header switched on after the load starts empty, and nothing of the first file is saved.
    d.setHeaderFooterFlags(wp::AllHeadersFooters);
    // A header the second file gave has its text; otherwise the header is empty.
    QCOMPARE(wp::TextDocument::plainText(d.headerFooter(wp::Header)), header);
    for (int f : {wp::FirstHeader, wp::Footer, wp::FirstFooter})
        QCOMPARE(wp::TextDocument::plainText(d.headerFooter(f)), QString());
    // Nothing with "old" remains in the written output, body or headers.
    QVERIFY(!d.toRtf().contains("old"));
}

void TestRtfReader::plainTextCountsPositions()
{
    // Every position of the text is a cursor position, table cell and paragraph ends included.
    wp::TextDocument d;
    // A paragraph, a 2-by-2 table and a paragraph after it.
    QVERIFY(d.loadRtf("{\\rtf1 ab\\par\\trowd\\cellx1000\\cellx2000\\intbl x\\cell y\\cell\\row"
                      "\\trowd\\cellx1000\\cellx2000\\intbl z\\cell w\\cell\\row\\pard cd\\par}")
                .ok());
    const QString text = d.plainText();
    // Cells join with tabs and rows end with newlines; the table here has no newline before it
    // beyond the paragraph end.
    QCOMPARE(text, QStringLiteral("ab\nx\ty\nz\tw\ncd"));
    // characterCount includes the final paragraph separator that plainText leaves out, so the two
    // differ by one.
    QCOMPARE(text.size(), d.body()->characterCount() - 1);
    // Each letter's index in the plain text must also be its cursor position in the document.
    for (QChar ch : QStringLiteral("abxyzwcd")) {
        QTextCursor c(d.body());
        c.setPosition(int(text.indexOf(ch)));
        // Selecting one character from that position must give the letter itself.
        c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        QCOMPARE(c.selectedText(), QString(ch));
    }
}

void TestRtfReader::cellShading_data()
{
    // Each cell's background colour, as read, drawn and saved; a cell without one has none.
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<int>("cell");
    QTest::addColumn<QColor>("colour");
    // Cell 1 shaded with colour 1 (grey 221), cell 2 with colour 2 (yellow).
    const QByteArray two =
        "\\trowd\\clcbpat1\\cellx3000\\clcbpat2\\cellx6000\\pard\\intbl Grey\\cell Yellow\\cell\\row";
    QTest::newRow("first cell") << two << 0 << QColor(221, 221, 221);
    QTest::newRow("second cell") << two << 1 << QColor(255, 255, 0);
    // The second cell has no \clcbpat, so it has no background.
    QTest::newRow("cell without") << QByteArray(
                                         "\\trowd\\clcbpat1\\cellx3000\\cellx6000\\pard\\intbl A\\cell B\\cell\\row")
                                  << 1 << QColor();
    // In a horizontally merged pair the first cell's colour (2, yellow) is used, not the merged
    // cell's colour 1.
    QTest::newRow("merged across: the first cell's")
        << QByteArray(
               "\\trowd\\clmgf\\clcbpat2\\cellx3000\\clmrg\\clcbpat1\\cellx6000\\pard\\intbl Both\\cell\\cell\\row")
        << 0 << QColor(255, 255, 0);
    // Colour 9 is past the two-entry table, so the cell gets no colour.
    QTest::newRow("colour past the table")
        << QByteArray("\\trowd\\clcbpat9\\cellx3000\\pard\\intbl A\\cell\\row") << 0 << QColor();
}

void TestRtfReader::cellShading()
{
    QFETCH(QByteArray, row);
    QFETCH(int, cell);
    QFETCH(QColor, colour);
    // Colour table entries: 1 is grey 221, 2 is yellow; entry 0 is the empty leading one.
    const QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red221\\green221\\blue221;"
                           "\\red255\\green255\\blue0;}\n" +
                           row + "\n\\pard After\\par}";
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(rtf).ok());
    wp::TextDocument again;
    // The written output is read again and must give the same shading.
    QVERIFY(again.loadRtf(doc.toRtf()).ok());
    for (const wp::TextDocument *d : {&doc, &again}) {
        QTextTable *t = nullptr;
        // Takes the first child frame of the root frame that is a table.
        for (QTextFrame *f : d->body()->rootFrame()->childFrames())
            if ((t = qobject_cast<QTextTable *>(f)))
                break;
        QVERIFY(t);
        const QTextTableCellFormat f = t->cellAt(0, cell).format().toTableCellFormat();
        // A cell counts as shaded only if it has a background brush that is not NoBrush; otherwise
        // an invalid QColor stands for no colour.
        const bool shaded = f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush;
        QCOMPARE(shaded ? f.background().color() : QColor(), colour);
    }
}

void TestRtfReader::noteSeparatorKept_data()
{
    // Writer draws the line above the notes only where the file has a separator: it is kept
    // through save and a second save.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("separators");
    // A body paragraph with a footnote mark and a footnote; the final brace closes the document.
    const QByteArray note = "\\pard Text{\\super\\chftn{\\footnote\\pard\\plain{\\super\\chftn} A note.}}\\par}";
    // The file's separator is a \chftnsep in an \ftnsep group.
    QTest::newRow("Writer's separator") << "{\\rtf1\\ansi\\deff0\\ftnbj{\\*\\ftnsep\\chftnsep}" + note << 1;
    // A file that says nothing keeps the line our own files always had, and is saved with it.
    QTest::newRow("none") << "{\\rtf1\\ansi\\deff0\\ftnbj" + note << 1;
    // Writer writes an empty group where its separator has no line, and draws none reading it.
    QTest::newRow("empty group") << "{\\rtf1\\ansi\\deff0\\ftnbj{\\*\\ftnsep}" + note << 0;
    // The \chftnsep inside a paragraph and a group still counts as a separator, and is written
    // back in the short form.
    QTest::newRow("line in a paragraph")
        << "{\\rtf1\\ansi\\deff0\\ftnbj{\\*\\ftnsep\\pard\\plain{\\insrsid1\\chftnsep}\\par}" + note << 1;
}

void TestRtfReader::noteSeparatorKept()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, separators);
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(rtf).ok());
    // The separator count is checked in the saved output and again after reading that output and
    // saving it a second time.
    const QByteArray saved = doc.toRtf();
    QCOMPARE(int(saved.count("{\\*\\ftnsep\\chftnsep}")), separators);
    wp::TextDocument again;
    QVERIFY(again.loadRtf(saved).ok());
    QCOMPARE(int(again.toRtf().count("{\\*\\ftnsep\\chftnsep}")), separators);
    // The body text still comes through the two loads.
    QVERIFY(again.plainText().contains(QStringLiteral("Text")));
}

// Creates the application object and runs every test function of TestRtfReader.
QTEST_MAIN(TestRtfReader)
#include "tst_rtfreader.moc"
