// Documents written as RTF and read back keep every attribute the control supports.
#include "docdescribe.h"
#include "platform/text/rtfreader.h"
#include "testdocs.h"

#include <QtTest>
#include <functional>

using Builder = std::function<void(wp::TextDocument &)>;
// Registers Builder with Qt's meta-type system, so that QTest::addColumn<Builder> and QFETCH can
// carry a whole document-building function as one data column.
Q_DECLARE_METATYPE(Builder)

using namespace testing;

// Each slot ending in _data fills a table of rows, and QtTest runs the slot of the same name once
// per row, with QFETCH reading that row's values.
class TestRtfRoundTrip : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void writesSevenBitText();
    void ownFormatsAreRichText();
    void tableFirstStaysFirst();
    void headerFooterGroups_data();
    void headerFooterGroups();
    void keepsDefaultTab_data();
    void keepsDefaultTab();
    void keepsOtherFields_data();
    void keepsOtherFields();
};

// Sets up one paragraph. With first set, the cursor's current block gets the format instead of a
// new block being inserted, so the document's first paragraph can be formatted without an empty
// paragraph being left ahead of it.
static void para(QTextCursor &c, const QTextBlockFormat &bf, const QString &text, bool first = false)
{
    if (first)
        c.setBlockFormat(bf);
    else
        c.insertBlock(bf);
    // The text goes in with the cursor's current character format, so a paragraph added after a
    // formatted run starts in that run's format unless the caller resets it.
    c.insertText(text);
}

void TestRtfRoundTrip::roundTrip_data()
{
    // The only column is the function that fills the original document. roundTrip then writes that
    // document, reads it back and compares the two.
    QTest::addColumn<Builder>("build");

    // A document with nothing in it must still survive the trip and write the same bytes twice.
    QTest::newRow("empty") << Builder([](wp::TextDocument &) {});
    // Runs follow one another in a single paragraph, and the row's texts label each run by the
    // attribute set on it, so a lost attribute shows up as one run described differently.
    QTest::newRow("character runs") << Builder([](wp::TextDocument &d) {
        QTextCursor c(d.body());
        c.insertText(QStringLiteral("plain "));
        c.insertText(QStringLiteral("bold "), charFmt(true, false));
        c.insertText(QStringLiteral("italic "), charFmt(false, true));
        c.insertText(QStringLiteral("both "), charFmt(true, true));
        c.insertText(QStringLiteral("under "), charFmt(false, false, true));
        QTextCharFormat s;
        s.setFontStrikeOut(true);
        c.insertText(QStringLiteral("strike "), s);
        c.insertText(QStringLiteral("big "), charFmt(false, false, false, 18));
        // A fractional size. RTF counts font sizes in half points, so 10.5 has to come back
        // exactly as 21 half points rather than being rounded to a whole point.
        c.insertText(QStringLiteral("half "), charFmt(false, false, false, 10.5));
        c.insertText(QStringLiteral("courier "), charFmt(false, false, false, 0, QStringLiteral("Courier New")));
        QTextCharFormat col;
        col.setForeground(QColor(200, 0, 0));
        col.setBackground(QColor(255, 255, 0));
        c.insertText(QStringLiteral("coloured "), col);
        QTextCharFormat sup;
        sup.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        c.insertText(QStringLiteral("sup"), sup);
        QTextCharFormat sub;
        sub.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        c.insertText(QStringLiteral("sub"), sub);
    });
    QTest::newRow("effects, highlight, right-to-left fonts") << Builder([](wp::TextDocument &d) {
        QTextCursor c(d.body());
        // The last entry combines two effect bits, so the effects are checked as a set of flags
        // and not only one at a time. Each run's text carries its effect value, which keeps the
        // run texts distinct.
        for (const int effect : std::initializer_list<int>{wp::EffectOutline, wp::EffectShadow, wp::EffectEmboss,
                                                           wp::EffectEngrave, wp::EffectOutline | wp::EffectShadow}) {
            QTextCharFormat f;
            f.setProperty(wp::CharEffectsProperty, effect);
            c.insertText(QStringLiteral("effect%1 ").arg(effect), f);
        }
        // The highlighted run and the shaded run that follows have the same yellow background and
        // differ only in HighlightProperty, so the reader has to keep the two apart, not merge
        // them on colour.
        QTextCharFormat marker;
        marker.setBackground(QColor(255, 255, 0));
        marker.setProperty(wp::HighlightProperty, true);
        c.insertText(QStringLiteral("highlighted "), marker);
        QTextCharFormat shaded;
        shaded.setBackground(QColor(255, 255, 0));
        c.insertText(QStringLiteral("shaded "), shaded);
        // A font of the Hebrew character set: its text beyond ASCII, Latin letters too, must not
        // be read in that set's code page.
        QTextCharFormat hebrew = charFmt(false, false, false, 0, QStringLiteral("Arial"));
        hebrew.setProperty(wp::FontCharsetProperty, 177);
        // The two runs use direction values 1 and 2, so each value of CharDirectionProperty is
        // written and read back.
        hebrew.setProperty(wp::CharDirectionProperty, 1);
        hebrew.setProperty(wp::AssociatedFontProperty, QStringLiteral("Arial"));
        hebrew.setProperty(wp::AssociatedCharsetProperty, 177);
        hebrew.setProperty(wp::AssociatedSizeProperty, 28);
        hebrew.setProperty(wp::AssociatedLanguageProperty, 1037);
        c.insertText(QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD caf\u00E9 2024 "), hebrew);
        QTextCharFormat latin = charFmt(false, false, false, 0, QStringLiteral("Arial"));
        latin.setProperty(wp::CharDirectionProperty, 2);
        latin.setProperty(wp::AssociatedFontProperty, QStringLiteral("Arial"));
        latin.setProperty(wp::AssociatedCharsetProperty, 178);
        c.insertText(QString::fromUtf8("na\u00EFve "), latin);
        // A run whose only property is an associated language, with no associated font or charset,
        // checks that this property survives on its own.
        QTextCharFormat alone;
        alone.setProperty(wp::AssociatedLanguageProperty, 1025);
        c.insertText(QStringLiteral("language only"), alone);
    });
    QTest::newRow("escapes and unicode") << Builder([](wp::TextDocument &d) {
        QTextCursor c(d.body());
        // Braces and backslash have to be escaped in RTF, and tab and the line separator become
        // control words. The rest reaches past Latin-1 and into characters outside the Basic
        // Multilingual Plane, then ends on a no-break space.
        c.insertText(QStringLiteral("braces {} backslash \\ tab\there line") + QChar::LineSeparator +
                     QStringLiteral("break ") + QString::fromUtf8("äöü € “q” — ✓ 日本 \xF0\x9F\x98\x80 ") +
                     QChar::Nbsp);
    });
    QTest::newRow("paragraph formats") << Builder([](wp::TextDocument &d) {
        QTextCursor c(d.body());
        QTextBlockFormat f;
        f.setAlignment(Qt::AlignHCenter);
        para(c, f, QStringLiteral("centred"), true);
        f = QTextBlockFormat();
        f.setAlignment(Qt::AlignRight);
        f.setLeftMargin(720);
        f.setRightMargin(360);
        // A negative text indent against a 720 left margin gives a hanging first line.
        f.setTextIndent(-360);
        para(c, f, QStringLiteral("right, indented"));
        f = QTextBlockFormat();
        f.setAlignment(Qt::AlignJustify);
        f.setTopMargin(wp::twipsToPx(240));
        f.setBottomMargin(wp::twipsToPx(120));
        para(c, f, QStringLiteral("justified, spaced"));
        f = QTextBlockFormat();
        // Proportional 150 is one and a half lines. The two cases after it use twips: 480 twips is
        // 24 pt and 300 twips is 15 pt, at 20 twips to the point.
        f.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
        para(c, f, QStringLiteral("one and a half"));
        f = QTextBlockFormat();
        f.setLineHeight(wp::twipsToPx(480), QTextBlockFormat::FixedHeight);
        para(c, f, QStringLiteral("exactly 24 pt"));
        f = QTextBlockFormat();
        f.setLineHeight(wp::twipsToPx(300), QTextBlockFormat::MinimumHeight);
        para(c, f, QStringLiteral("at least 15 pt"));
    });
    QTest::newRow("tabs") << Builder([](wp::TextDocument &d) {
        QTextCursor c(d.body());
        QTextBlockFormat f;
        QList<QTextOption::Tab> tabs;
        // One tab stop of each kind, at 720, 2880, 5040 and 7200 twips (0.5, 2, 3.5 and 5 inches).
        // The decimal tab aligns on '.', which the final "1.5" puts to use.
        tabs << QTextOption::Tab(wp::twipsToPx(720), QTextOption::LeftTab)
             << QTextOption::Tab(wp::twipsToPx(2880), QTextOption::CenterTab)
             << QTextOption::Tab(wp::twipsToPx(5040), QTextOption::RightTab)
             << QTextOption::Tab(wp::twipsToPx(7200), QTextOption::DelimiterTab, QLatin1Char('.'));
        f.setTabPositions(tabs);
        para(c, f, QStringLiteral("a\tb\tc\td\t1.5"), true);
    });
    QTest::newRow("frames") << Builder([](wp::TextDocument &d) {
        QTextCursor c(d.body());
        QTextBlockFormat f;
        // Single lines on two sides. The next two paragraphs share one boxed, double, connected
        // frame, and the final unframed paragraph checks that the frame stops where it stops.
        f.setProperty(wp::FrameStyleProperty, wp::FrameLeft | wp::FrameBottom | wp::FrameSingle);
        f.setProperty(wp::FrameLineWidthProperty, 30);
        f.setProperty(wp::FrameDistanceProperty, 0);
        para(c, f, QStringLiteral("left and bottom"), true);
        f.setProperty(wp::FrameStyleProperty, wp::FrameSides | wp::FrameDouble | wp::FrameConnected);
        f.setProperty(wp::FrameLineWidthProperty, 60);
        f.setProperty(wp::FrameDistanceProperty, 120);
        para(c, f, QStringLiteral("boxed, double, connected, tab lines"));
        para(c, f, QStringLiteral("second of the connected pair"));
        para(c, QTextBlockFormat(), QStringLiteral("unframed"));
    });
    // Each of the four styles gets its own two-item list, followed by a plain "between" paragraph,
    // so every list has to end exactly where it ends.
    QTest::newRow("lists") << Builder([](wp::TextDocument &d) {
        QTextCursor c(d.body());
        c.insertText(QStringLiteral("intro"));
        const QTextListFormat::Style styles[] = {QTextListFormat::ListDisc, QTextListFormat::ListDecimal,
                                                 QTextListFormat::ListLowerAlpha, QTextListFormat::ListUpperRoman};
        for (auto style : styles) {
            QTextBlockFormat bf;
            bf.setLeftMargin(720);
            bf.setTextIndent(-360);
            c.insertBlock(bf);
            QTextListFormat lf;
            lf.setStyle(style);
            lf.setIndent(0);
            // createList makes the current block the list's first item.
            QTextList *l = c.createList(lf);
            c.insertText(QStringLiteral("item one"));
            // A block inserted with bf carries no list, so add() joins it to the same list as its
            // second item.
            c.insertBlock(bf);
            l->add(c.block());
            c.insertText(QStringLiteral("item two"));
            // A default block format takes the next paragraph out of the list.
            c.insertBlock(QTextBlockFormat());
            c.insertText(QStringLiteral("between"));
        }
    });
    QTest::newRow("lists continued and restarted") << Builder([](wp::TextDocument &d) {
        // One list goes on past a plain paragraph; a second list of the same style counts anew.
        QTextCursor c(d.body());
        QTextListFormat lf;
        lf.setStyle(QTextListFormat::ListDecimal);
        lf.setIndent(0);
        c.insertText(QStringLiteral("one"));
        QTextList *first = c.createList(lf);
        // insertBlock() with no arguments copies the current block's format, list included, so
        // "two" becomes the second item.
        c.insertBlock();
        c.insertText(QStringLiteral("two"));
        c.insertBlock(QTextBlockFormat());
        // remove() takes the new block out of the first list, so "between" is a plain paragraph.
        first->remove(c.block());
        c.insertText(QStringLiteral("between"));
        c.insertBlock();
        // "three" rejoins the first list, so its numbering has to carry on past the plain
        // paragraph.
        first->add(c.block());
        c.insertText(QStringLiteral("three"));
        c.insertBlock(QTextBlockFormat());
        first->remove(c.block());
        // A second createList with an equal format makes a new list, and "again" must count from
        // one even though its style matches.
        c.createList(lf);
        c.insertText(QStringLiteral("again"));
    });
    QTest::newRow("cell borders") << Builder([](wp::TextDocument &d) {
        QTextCursor c(d.body());
        c.insertText(QStringLiteral("before"));
        QTextTable *t = d.insertTable(c, 2, 2);
        // Border sides per cell, indexed as row i/2 and column i%2. For example, i = 2 is row 1,
        // column 0, which gets 0 and so has no borders at all.
        const int sides[] = {wp::FrameTop, wp::FrameLeft | wp::FrameRight, 0, wp::FrameBottom};
        for (int i = 0; i < 4; ++i) {
            QTextTableCell cell = t->cellAt(i / 2, i % 2);
            cell.firstCursorPosition().insertText(QStringLiteral("cell %1").arg(i));
            QTextTableCellFormat f = cell.format().toTableCellFormat();
            wp::setCellBorderSides(f, sides[i]);
            cell.setFormat(f);
        }
    });
    // The table is the first thing in the body. The next row's tableFirstStaysFirst covers how
    // that start is written.
    QTest::newRow("table first") << Builder([](wp::TextDocument &d) {
        QTextCursor c(d.body());
        QTextTable *t = d.insertTable(c, 1, 2);
        t->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("first cell"));
        // Moving to End puts "after" into the paragraph that follows the table.
        c.movePosition(QTextCursor::End);
        c.insertText(QStringLiteral("after"));
    });
    QTest::newRow("table") << Builder([](wp::TextDocument &d) {
        QTextCursor c(d.body());
        c.insertText(QStringLiteral("before"));
        QTextTable *t = d.insertTable(c, 2, 3);
        for (int r = 0; r < 2; ++r)
            for (int col = 0; col < 3; ++col)
                t->cellAt(r, col).firstCursorPosition().insertText(QStringLiteral("r%1c%2").arg(r).arg(col),
                                                                   charFmt(r == 0, col == 1));
        // The last cell gets a second paragraph, so cells with more than one paragraph are
        // covered.
        t->cellAt(1, 2).lastCursorPosition().insertBlock();
        t->cellAt(1, 2).lastCursorPosition().insertText(QStringLiteral("second paragraph"));
        // The table's last cursor position is inside its last cell. NextBlock steps to the
        // paragraph after the table.
        QTextCursor after = t->lastCursorPosition();
        after.movePosition(QTextCursor::NextBlock);
        after.insertText(QStringLiteral("after"));
    });
    QTest::newRow("empty cells keep their formats") << Builder([](wp::TextDocument &d) {
        QTextCursor c(d.body());
        c.insertText(QStringLiteral("before"));
        QTextTable *t = d.insertTable(c, 1, 3);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        bold.setFontPointSize(16);
        // The first cell holds no text, only a bold 16 pt block character format, and the third
        // cell is left as it is, so empty cells of both kinds are compared.
        t->cellAt(0, 0).firstCursorPosition().setBlockCharFormat(bold);
        QTextCursor last = t->cellAt(0, 1).firstCursorPosition();
        last.insertText(QStringLiteral("text"));
        last.insertBlock(QTextBlockFormat(), bold); // an empty paragraph ending a cell
        QTextCursor after = t->lastCursorPosition();
        after.movePosition(QTextCursor::NextBlock);
        after.insertText(QStringLiteral("after"));
    });
    QTest::newRow("table with borders and widths") << Builder([](wp::TextDocument &d) {
        QTextCursor c(d.body());
        QTextTable *t = d.insertTable(c, 1, 2);
        wp::setTableBorders(t, true);
        QTextTableFormat tf = t->format();
        // Fixed widths of 2880 and 1440 twips, so the two columns differ and swapping or rounding
        // them would show.
        tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, wp::twipsToPx(2880)),
                                      QTextLength(QTextLength::FixedLength, wp::twipsToPx(1440))});
        t->setFormat(tf);
        t->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("wide"));
        t->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("narrow"));
    });
    // Two tables with a paragraph between them. The second table's first row is empty, so the
    // reader has to keep a row that has no text.
    QTest::newRow("two tables") << Builder([](wp::TextDocument &d) {
        QTextCursor c(d.body());
        QTextTable *t = d.insertTable(c, 1, 1);
        t->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("first"));
        c = t->lastCursorPosition();
        c.movePosition(QTextCursor::NextBlock);
        c.insertText(QStringLiteral("middle"));
        QTextTable *u = d.insertTable(c, 2, 1);
        u->cellAt(1, 0).firstCursorPosition().insertText(QStringLiteral("second"));
    });
    // One row per picture format. The lambda captures the pointer to a string literal, which lives
    // for the whole run.
    for (const char *fmt : {"png", "jpeg", "bmp", "gif"}) {
        QTest::newRow(qPrintable(QStringLiteral("picture %1").arg(QLatin1String(fmt))))
            << Builder([fmt](wp::TextDocument &d) {
                   QTextCursor c(d.body());
                   c.insertText(QStringLiteral("before "));
                   // A failing QVERIFY returns from the lambda only, but the test is still
                   // recorded as failed.
                   QVERIFY(d.insertPicture(c, pictureBytes(fmt), 1440, 720));
                   c.insertText(QStringLiteral(" after"));
               });
    }
    QTest::newRow("page setup") << Builder([](wp::TextDocument &d) {
        wp::PageSetup p;
        // Width larger than height is the landscape page the text names. Each margin and the
        // header and footer positions differ, so a value written into the wrong slot would show.
        p.width = 16838;
        p.height = 11906;
        p.left = 1000;
        p.top = 1100;
        p.right = 1200;
        p.bottom = 1300;
        p.headerY = 500;
        p.footerY = 600;
        d.setPageSetup(p);
        QTextCursor c(d.body());
        c.insertText(QStringLiteral("landscape A4"));
    });
    QTest::newRow("headers and footers") << Builder([](wp::TextDocument &d) {
        // All four kinds at once. The running header is bold, the footer is centred, and the
        // first-page footer holds a picture after its text.
        d.setHeaderFooterFlags(wp::Header | wp::FirstHeader | wp::Footer | wp::FirstFooter);
        QTextCursor(d.headerFooter(wp::Header)).insertText(QStringLiteral("running header"), charFmt(true, false));
        QTextCursor(d.headerFooter(wp::FirstHeader)).insertText(QStringLiteral("first header"));
        QTextCursor f(d.headerFooter(wp::Footer));
        QTextBlockFormat bf;
        bf.setAlignment(Qt::AlignHCenter);
        f.setBlockFormat(bf);
        f.insertText(QStringLiteral("footer"));
        QTextCursor ff(d.headerFooter(wp::FirstFooter));
        ff.insertText(QStringLiteral("first footer "));
        QVERIFY(d.insertPicture(ff, pictureBytes("png"), 720, 360));
        QTextCursor(d.body()).insertText(QStringLiteral("body"));
    });
    QTest::newRow("header only") << Builder([](wp::TextDocument &d) {
        d.setHeaderFooterFlags(wp::Header);
        QTextCursor(d.headerFooter(wp::Header)).insertText(QStringLiteral("only a header"));
    });
    QTest::newRow("page breaks") << Builder([](wp::TextDocument &d) {
        QTextCursor c(d.body());
        // \f becomes a page break and \n a new paragraph. The trailing \f checks a break at the
        // very end of the document.
        wp::TextDocument::insertPlainText(c, QStringLiteral("one\ftwo\nthree\ffour\f"));
    });
    QTest::newRow("styles of paragraphs, characters and table rows") << Builder([](wp::TextDocument &d) {
        // Kinds share the numbers; a character style sets no font or size of its own.
        std::vector<wp::ParagraphStyle> sheet(5);
        // sheet[0] keeps its default number, and the other entries refer to styles by number, not
        // by index. For example, basedOn 7 on "Quiet" points to "Strong", which is sheet[2].
        sheet[0].name = QStringLiteral("Normal");
        sheet[1].number = 1;
        sheet[1].name = QStringLiteral("Heading 1");
        sheet[1].basedOn = 0;
        sheet[1].next = 0;
        sheet[1].block.setProperty(wp::OutlineLevelProperty, 0);
        sheet[1].chars.setFontWeight(QFont::Bold);
        sheet[2].number = 7;
        sheet[2].name = QStringLiteral("Strong");
        sheet[2].kind = wp::StyleKind::Character;
        sheet[2].chars.setFontWeight(QFont::Bold);
        sheet[3].number = 8;
        // A name containing a backslash and braces has to be escaped in the style sheet and read
        // back unchanged.
        sheet[3].name = QStringLiteral("Quiet \\odd {name}");
        sheet[3].kind = wp::StyleKind::Character;
        sheet[3].basedOn = 7;
        sheet[3].chars.setFontItalic(true);
        sheet[3].chars.setForeground(QColor(0, 0, 200));
        sheet[4].number = 12;
        sheet[4].name = QStringLiteral("Grid");
        sheet[4].kind = wp::StyleKind::Table;
        sheet[4].chars.setFontPointSize(9);
        // Each tuple is a table-style control word with its parameter and colour, and -1 means no
        // parameter. For example, "brdrcf" with 1 and a red colour gives given and isColor,
        // "tscellcbpat" with 0 gives given and isColor through its "cbpat" ending, and "trpaddl"
        // keeps -108 as given.
        for (const auto &[name, value, colour] : {std::tuple{"tsrowd", -1, QColor()},
                                                  {"trbrdrt", -1, QColor()},
                                                  {"brdrs", -1, QColor()},
                                                  {"brdrw", 10, QColor()},
                                                  {"brdrcf", 1, QColor(200, 0, 0)},
                                                  {"tscellcbpat", 0, QColor()},
                                                  {"trpaddl", -108, QColor()}}) {
            wp::StyleWord w;
            w.name = name;
            w.given = value != -1;
            w.value = value;
            w.isColor = colour.isValid() || QByteArray(name).endsWith("cbpat");
            w.color = colour;
            sheet[4].tableWords.append(w);
        }
        d.setParagraphStyles(sheet);
        QTextCursor c(d.body());
        QTextBlockFormat heading;
        heading.setProperty(wp::ParagraphStyleProperty, 1);
        // The paragraph names style 1 and also repeats the style's outline level in its own block
        // format.
        heading.setProperty(wp::OutlineLevelProperty, 0);
        para(c, heading, QStringLiteral("Title"), true);
        // With no selection this only resets the cursor's current character format, so "plain"
        // does not pick up anything from the heading.
        c.setCharFormat(QTextCharFormat());
        QTextBlockFormat body;
        body.setProperty(wp::ParagraphStyleProperty, 0);
        para(c, body, QStringLiteral("plain "));
        QTextCharFormat strong = charFmt(true, false);
        // The run carries both the style number and the bold it gets from that style. The next run
        // likewise repeats style 8's italic and blue.
        strong.setProperty(wp::CharacterStyleProperty, 7);
        c.insertText(QStringLiteral("strong "), strong);
        QTextCharFormat quiet = charFmt(false, true);
        quiet.setForeground(QColor(0, 0, 200));
        quiet.setProperty(wp::CharacterStyleProperty, 8);
        c.insertText(QStringLiteral("quiet"), quiet);
        // The new block and its character format are plain, so the table that follows starts
        // unformatted.
        c.insertBlock(QTextBlockFormat(), QTextCharFormat());
        QTextTable *t = d.insertTable(c, 2, 2);
        for (int col = 0; col < 2; ++col) {
            QTextTableCellFormat f = t->cellAt(0, col).format().toTableCellFormat();
            // Only the first row's cells carry table style 12 ("Grid"). The second row stays
            // unstyled, so the style must not spread to it.
            f.setProperty(wp::RowTableStyleProperty, 12);
            t->cellAt(0, col).setFormat(f);
        }
        t->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("styled row"));
        t->cellAt(1, 0).firstCursorPosition().insertText(QStringLiteral("plain row"));
    });
    QTest::newRow("empty paragraphs kept") << Builder([](wp::TextDocument &d) {
        QTextCursor c(d.body());
        // This gives five paragraphs: two empty ones, "middle", then two more empty ones, and the
        // trailing empties must not be dropped.
        wp::TextDocument::insertPlainText(c, QStringLiteral("\n\nmiddle\n\n"));
    });
    QTest::newRow("empty paragraphs keep their formats") << Builder([](wp::TextDocument &d) {
        QTextCursor c(d.body());
        // Every empty paragraph shares Arial 16 pt plus one set of its own extras, and with no
        // text to carry it, that format lives only in the block's character format.
        const auto format = [](auto set) {
            QTextCharFormat f;
            f.setFontFamilies({QStringLiteral("Arial")});
            f.setFontPointSize(16);
            set(f);
            return f;
        };
        c.setBlockCharFormat(format([](QTextCharFormat &f) { f.setFontWeight(QFont::Bold); }));
        c.insertBlock(QTextBlockFormat(), format([](QTextCharFormat &f) {
                          f.setFontItalic(true);
                          f.setFontUnderline(true);
                          f.setForeground(QColor(192, 0, 0));
                      }));
        c.insertBlock(QTextBlockFormat(), format([](QTextCharFormat &f) {
                          f.setFontStrikeOut(true);
                          f.setBackground(QColor(255, 255, 0));
                      }));
        c.insertBlock(QTextBlockFormat(),
                      format([](QTextCharFormat &f) { f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); }));
        // The last empty paragraph has a plain format, so "after" follows it without any
        // formatting.
        c.insertBlock(QTextBlockFormat(), QTextCharFormat());
        c.insertText(QStringLiteral("after"));
    });
}

void TestRtfRoundTrip::roundTrip()
{
    QFETCH(Builder, build);
    wp::TextDocument original;
    build(original);
    // The original is written once, and these bytes serve both for reading back and for the later
    // check that a second write gives the same result.
    const QByteArray rtf = original.toRtf();
    wp::TextDocument copy;
    const wp::LoadResult r = copy.loadRtf(rtf);
    QVERIFY2(r.ok(), qPrintable(r.message));
    const QStringList want = describe(original);
    const QStringList got = describe(copy);
    // On a mismatch, the written RTF and both descriptions are printed before QCOMPARE fails, so
    // the failure output shows what was lost.
    if (want != got) {
        qWarning().noquote() << "written:\n" << rtf;
        qWarning().noquote() << "want:\n" << want.join(QLatin1Char('\n'));
        qWarning().noquote() << "got:\n" << got.join(QLatin1Char('\n'));
    }
    QCOMPARE(got, want);
    // Plain text is compared on its own as well, which catches changes in the text itself apart
    // from the formats.
    QCOMPARE(copy.plainText(), original.plainText());
    // A second trip writes the same bytes: nothing drifts.
    QCOMPARE(copy.toRtf(), rtf);
}

void TestRtfRoundTrip::writesSevenBitText()
{
    wp::TextDocument d;
    QTextCursor(d.body()).insertText(QString::fromUtf8("é € ✓ \xF0\x9F\x98\x80"));
    const QByteArray rtf = d.toRtf();
    // Every byte of the output must be 7-bit.
    for (char ch : rtf)
        QVERIFY(uchar(ch) < 128);
    // é and € are written as hex escapes of their Windows-1252 bytes, E9 and 80.
    QVERIFY(rtf.contains("\\'e9"));
    QVERIFY(rtf.contains("\\'80"));
    QVERIFY(rtf.contains("\\u10003?"));
    QVERIFY(rtf.contains("\\u-10179?\\u-8704?"));
}

void TestRtfRoundTrip::ownFormatsAreRichText()
{
    // .tx and .doc files are written as RTF; reading them by content gives the same document.
    wp::TextDocument d;
    QTextCursor(d.body()).insertText(QStringLiteral("own format"), charFmt(true, false));
    wp::TextDocument back;
    // loadAny is given RTF bytes without being told the format, and has to recognise them from
    // their content.
    QVERIFY(back.loadAny(d.toRtf()).ok());
    QCOMPARE(describe(back), describe(d));
}

void TestRtfRoundTrip::tableFirstStaysFirst()
{
    // Our model has an empty paragraph before a leading table; the file does not.
    wp::TextDocument d;
    // In the source, the table's row is the first thing after \rtf1.
    QVERIFY(d.loadRtf("{\\rtf1\\trowd\\cellx1000\\intbl a\\cell\\row\\pard after\\par}").ok());
    const QByteArray rtf = d.toRtf();
    // Everything before the first \trowd is checked. The lookahead matches \par but not \pard or
    // longer words, so "\pard" in the header does not count, while a bare "\par " would.
    const QByteArray head = rtf.left(rtf.indexOf("\\trowd"));
    QVERIFY2(!QString::fromLatin1(head).contains(QRegularExpression(QStringLiteral("\\\\par(?![a-z])"))), head);
}

// A header or footer is written where it has something; the empty ones the document window gives
// every document are kept in a group other word processors pass over, and an empty first-page one
// is written: it keeps the first page bare. Our reader gets every one back.
void TestRtfRoundTrip::headerFooterGroups_data()
{
    // Each row gives the header and footer flags, the text for each kind, the groups that must
    // appear in the output and the ones that must not.
    QTest::addColumn<int>("flags");
    QTest::addColumn<QStringList>("texts"); // of header, first header, footer, first footer
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("both empty") << int(wp::Header | wp::Footer) << QStringList{"", "", "", ""}
                                << QStringList{"{\\*\\wphf5}"} << QStringList{"{\\header", "{\\footer"};
    QTest::newRow("header with text, footer empty")
        << int(wp::Header | wp::Footer) << QStringList{"Plan", "", "", ""} << QStringList{"{\\header ", "{\\*\\wphf4}"}
        << QStringList{"{\\footer"};
    QTest::newRow("footer with text") << int(wp::Footer) << QStringList{"", "", "Page", ""} << QStringList{"{\\footer "}
                                      << QStringList{"{\\header"};
    QTest::newRow("empty first-page header kept")
        << int(wp::Header | wp::FirstHeader) << QStringList{"", "", "", ""}
        << QStringList{"{\\headerf ", "\\titlepg", "{\\*\\wphf1}"} << QStringList{"{\\header "};
    // With flags 0, the "x" texts are never inserted, because headerFooterGroups only fills kinds
    // whose flag is set.
    QTest::newRow("none") << 0 << QStringList{"x", "x", "x", "x"} << QStringList{}
                          << QStringList{"{\\header", "{\\footer", "wphf"};
}

void TestRtfRoundTrip::headerFooterGroups()
{
    QFETCH(int, flags);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, groups);
    QFETCH(QStringList, absent);
    wp::TextDocument doc;
    QTextCursor(doc.body()).insertText(QStringLiteral("Body"));
    doc.setHeaderFooterFlags(flags);
    const int kinds[] = {wp::Header, wp::FirstHeader, wp::Footer, wp::FirstFooter};
    // Only kinds that are both flagged and given non-empty text receive text, so the empty kinds
    // in a row stay empty.
    for (int i = 0; i < 4; ++i)
        if ((flags & kinds[i]) && !texts[i].isEmpty())
            QTextCursor(doc.headerFooter(kinds[i])).insertText(texts[i]);
    const QByteArray rtf = doc.toRtf();
    for (const QString &g : groups)
        QVERIFY2(rtf.contains(g.toLatin1()), rtf.constData());
    for (const QString &g : absent)
        QVERIFY2(!rtf.contains(g.toLatin1()), rtf.constData());
    wp::TextDocument again;
    QVERIFY(again.loadRtf(rtf).ok());
    // The body must come back as "Body" alone, so no header or footer text has leaked into it.
    QCOMPARE(again.plainText(), QStringLiteral("Body"));
    // The flags must come back exactly, including those of kinds that were written empty.
    QCOMPARE(again.headerFooterFlags(), flags);
}

void TestRtfRoundTrip::keepsDefaultTab_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<int>("twips");
    // Without \deftab the default is 720. Zero and negative values also fall back to 720, and
    // 99999 is capped at 31680.
    QTest::newRow("none") << QByteArray() << 720;
    QTest::newRow("metric") << QByteArray("\\deftab1134") << 1134;
    QTest::newRow("as another program writes it") << QByteArray("\\deftab709") << 709;
    QTest::newRow("half inch") << QByteArray("\\deftab720") << 720;
    QTest::newRow("nothing") << QByteArray("\\deftab0") << 720;
    QTest::newRow("below zero") << QByteArray("\\deftab-5") << 720;
    QTest::newRow("past the page") << QByteArray("\\deftab99999") << 31680;
}

void TestRtfRoundTrip::keepsDefaultTab()
{
    QFETCH(QByteArray, header);
    QFETCH(int, twips);
    wp::TextDocument d;
    // The header is spliced in after \ansi and before the font table.
    QVERIFY(d.loadRtf("{\\rtf1\\ansi" + header + "{\\fonttbl{\\f0 Times New Roman;}}\\pard A\\tab B\\par}").ok());
    QCOMPARE(d.defaultTab(), twips);
    // The body's default tab stop distance has to match the value read, converted with the same
    // twipsToPx.
    QCOMPARE(d.body()->defaultTextOption().tabStopDistance(), qreal(wp::twipsToPx(twips)));
    const QByteArray out = d.toRtf();
    // The number is checked followed by a backslash, so that 1134 cannot be matched inside a
    // longer number such as \deftab11340.
    QVERIFY(out.contains("\\deftab" + QByteArray::number(twips) + '\\'));
    wp::TextDocument back;
    QVERIFY(back.loadRtf(out).ok());
    QCOMPARE(back.defaultTab(), twips);
    // A document read after it starts from the half inch again.
    QVERIFY(back.loadRtf("{\\rtf1\\ansi\\pard A\\par}").ok());
    QCOMPARE(back.defaultTab(), 720);
}

// Fields we do not act on (a table of contents, a date, a cross-reference) keep their instruction
// round the text we show, so that other word processors find the field again; text typed into
// that text is part of it.
void TestRtfRoundTrip::keepsOtherFields_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("typeAfter"); // where text is typed before saving; none where empty
    QTest::addColumn<QByteArrayList>("written");
    QTest::addColumn<int>("fields");      // \fldinst groups in the saved file
    QTest::addColumn<QString>("inField"); // a word whose characters carry the field when read back
    QTest::addColumn<QString>("outside"); // one that does not
    // This opens the field, its instruction and its result group. Each row's body supplies the
    // result and the closing braces.
    const QByteArray toc = "{\\field{\\*\\fldinst { TOC \\\\o \"1-2\" }}{\\fldrslt ";
    QTest::newRow("table of contents over its entries")
        << QByteArray(toc + "{{One\\tab 1}\\par \\pard\\plain\\li288 {Two\\tab 2}}}}\\par \\pard After\\par")
        << QString() << QByteArrayList{"{\\field{\\*\\fldinst TOC \\\\o \"1-2\" }{\\fldrslt ", "2}}}\\par"} << 1
        << "Two"
        << "After";
    QTest::newRow("entries in a field within the title's, as Writer writes them")
        << QByteArray(toc + "{{Contents}\\par \\pard\\plain " + toc + "{{One\\tab 1}}}}}}}\\par \\pard After\\par")
        << QString() << QByteArrayList{"TOC \\\\o \"1-2\" }{\\fldrslt "} << 1 << "One"
        << "After";
    QTest::newRow("typed inside the entries")
        << QByteArray(toc + "{{One\\tab 1}\\par \\pard {Two\\tab 2}}}}\\par \\pard After\\par") << "Tw"
        << QByteArrayList{"Twbread o"} << 1 << "bread"
        << "After";
    QTest::newRow("typed at the field's end")
        << QByteArray("Today {\\field{\\*\\fldinst DATE}{\\fldrslt 16 May}} ok\\par") << "16 May"
        << QByteArrayList{"{\\field{\\*\\fldinst DATE }{\\fldrslt ", "16 Maybread "} << 1 << "bread"
        << "ok";
    QTest::newRow("date with its picture")
        << QByteArray("Today {\\field{\\*\\fldinst DATE \\\\@ \"d MMMM yyyy\"}{\\fldrslt 16 December 2026}}.\\par")
        << QString() << QByteArrayList{"{\\*\\fldinst DATE \\\\@ \"d MMMM yyyy\" }"} << 1 << "December"
        << "Today";
    QTest::newRow("two fields side by side")
        << QByteArray(
               "Table {\\field{\\*\\fldinst SEQ Table \\\\* ARABIC}{\\fldrslt 3}}{\\field{\\*\\fldinst REF _Ref1 "
               "\\\\h}{\\fldrslt Costs}} end\\par")
        << QString() << QByteArrayList{"SEQ Table \\\\* ARABIC }{\\fldrslt ", "REF _Ref1 \\\\h }{\\fldrslt "} << 2
        << "Costs"
        << "end";
    QTest::newRow("hyperlink within a table of contents")
        << QByteArray(toc + "{\\field{\\*\\fldinst HYPERLINK \\\\l \"h1\"}{\\fldrslt One\\tab 1}}}}\\par After\\par")
        << QString() << QByteArrayList{"TOC \\\\o", "HYPERLINK \\\\l \"h1\""} << 2 << "One"
        << "After";
    QTest::newRow("in a table cell")
        << QByteArray(
               "\\trowd\\cellx2000\\intbl {\\field{\\*\\fldinst SEQ Table}{\\fldrslt 7}}\\cell\\row\\pard After\\par")
        << QString() << QByteArrayList{"{\\field{\\*\\fldinst SEQ Table }{\\fldrslt "} << 1 << "7"
        << "After";
    QTest::newRow("page field stays our own")
        << QByteArray("Page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par") << QString()
        << QByteArrayList{"{\\field{\\*\\fldinst PAGE }"} << 1 << QString() << "Page";
    QTest::newRow("a field with no result leaves nothing") << QByteArray("A {\\field{\\*\\fldinst DATE}} B\\par")
                                                           << QString() << QByteArrayList{} << 0 << QString() << "B";
}

void TestRtfRoundTrip::keepsOtherFields()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, typeAfter);
    QFETCH(QByteArrayList, written);
    QFETCH(int, fields);
    QFETCH(QString, inField);
    QFETCH(QString, outside);
    wp::TextDocument d;
    // Each row's body is wrapped in a document header and one paragraph-reset group.
    QVERIFY(d.loadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\pard " + body + "}").ok());
    if (!typeAfter.isEmpty()) {
        // Typed as the editor types: in the format of the character before.
        QTextCursor c = d.body()->find(typeAfter);
        QVERIFY(!c.isNull());
        c.clearSelection();
        c.insertText(QStringLiteral("bread "));
    }
    const QByteArray rtf = d.toRtf();
    for (const QByteArray &w : written)
        QVERIFY2(rtf.contains(w), rtf.constData());
    // The \fldinst count catches fields that are duplicated or dropped, which a contains check
    // alone would miss.
    QCOMPARE(int(rtf.count("\\fldinst")), fields);
    wp::TextDocument back;
    QVERIFY(back.loadRtf(rtf).ok());
    QCOMPARE(back.plainText(), d.plainText());
    const auto code = [&](const QString &word) {
        QTextCursor c = back.body()->find(word);
        // A word that cannot be found gives "(missing)", not an empty string, so the outside check
        // fails rather than passing by accident.
        return c.isNull() ? QStringLiteral("(missing)") : c.charFormat().stringProperty(wp::FieldCodeProperty);
    };
    if (!inField.isEmpty())
        QVERIFY2(!code(inField).isEmpty(), rtf.constData());
    QCOMPARE(code(outside), QString());
    // A second trip writes the same bytes.
    QCOMPARE(back.toRtf(), rtf);
}

// QTEST_MAIN supplies main(), which runs every private slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestRtfRoundTrip)
#include "tst_rtfroundtrip.moc"
