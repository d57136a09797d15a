// Styles and outline levels as other word processors write them: each paragraph keeps its style and
// level, each run its character style, each table row its table style, the stylesheet keeps its
// entries, and all come back from our saved file. The fixtures fixtures/writer/styles.rtf and
// char-styles.rtf (from char-styles.fodt) were written by that word processor; table-styles.rtf is
// written by hand as the usual table styles of Word-made files are.
#include "platform/text/pagefields.h"
#include "platform/text/textdocument.h"
#include "platform/text/textformats.h"
#include "testdocs.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>
#include <QtTest>

using namespace testing;

namespace {

// Prefixes the name with writer/ before handing it to testing::fixtureBytes;
// tableStylesKeptThroughSave calls fixtureBytes itself with a bare name, so its fixture is not
// read from that folder.
QByteArray fixture(const QString &name)
{
    return testing::fixtureBytes(QStringLiteral("writer/") + name);
}

// Returns the first block in document order whose text starts with the given text, so a prefix
// shared by two paragraphs finds the earlier one. It returns a default, invalid QTextBlock when
// nothing matches, and callers then read an empty format from it.
QTextBlock blockStarting(const wp::TextDocument &doc, const QString &text)
{
    for (QTextBlock b = doc.body()->begin(); b.isValid(); b = b.next())
        if (b.text().startsWith(text))
            return b;
    return {};
}

// A paragraph's style name and outline level: "Heading 1/0", "Normal/-", "-/-" without a style.
QString styleOf(const wp::TextDocument &doc, const QString &text)
{
    // An unmatched text gives an invalid block, whose blockFormat is empty, so styleOf then
    // answers "-/-" rather than failing on its own.
    const QTextBlockFormat f = blockStarting(doc, text).blockFormat();
    QString name = QStringLiteral("-");
    // A style number the document cannot resolve leaves the name at "-" while a level may still be
    // shown. This is how a paragraph that names \s9 against a sheet holding only \s1 comes out as
    // "-/-".
    if (f.hasProperty(wp::ParagraphStyleProperty))
        if (const wp::ParagraphStyle *s = doc.paragraphStyle(f.intProperty(wp::ParagraphStyleProperty)))
            name = s->name;
    // The level is printed only when the property is present, so level 0 shows as "0" and an
    // absent level as "-". For example, Market Analysis in styles.rtf gives "Heading 1/0".
    const QString level =
        f.hasProperty(wp::OutlineLevelProperty) ? QString::number(f.intProperty(wp::OutlineLevelProperty)) : "-";
    return name + QLatin1Char('/') + level;
}

// The character style of the run that reads `text`, by name; "-" for none.
QString charStyleOf(const wp::TextDocument &doc, const QString &text)
{
    // Compares each fragment's whole text, so the run must be exactly one fragment: text merged
    // with a neighbour of the same format, or split over two formats, is not found. The first
    // match in document order wins.
    for (QTextBlock b = doc.body()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().text() == text) {
                const QTextCharFormat f = it.fragment().charFormat();
                // The number is looked up together with the Character kind, so a paragraph style
                // that shares the number, such as a paragraph Emphasis at 15, is never returned
                // for a run.
                const wp::ParagraphStyle *s =
                    f.hasProperty(wp::CharacterStyleProperty)
                        ? doc.style(f.intProperty(wp::CharacterStyleProperty), wp::StyleKind::Character)
                        : nullptr;
                return s ? s->name : QStringLiteral("-");
            }
    // This answer differs from "-", so a run that is missing fails the comparison instead of
    // passing as unstyled text.
    return QStringLiteral("(no such run)");
}

// The table style of the row whose first cell starts with `text`, by name; "-" for none.
QString rowStyleOf(const wp::TextDocument &doc, const QString &text)
{
    // Walks the document's blocks in order, cell blocks included, and uses a cursor at each block
    // to ask whether that block sits in a table.
    for (QTextBlock b = doc.body()->begin(); b.isValid(); b = b.next()) {
        QTextCursor c(b);
        QTextTable *t = c.currentTable();
        // Blocks outside tables, where currentTable is null, are skipped. Among cell blocks, the
        // first whose text starts with the given text is taken, whichever column its cell is in.
        if (!t || !b.text().startsWith(text))
            continue;
        // The row's table style is read from the format of the cell that holds the cursor, under
        // RowTableStyleProperty, and is then looked up by number with the Table kind.
        const QTextTableCellFormat f = t->cellAt(c).format().toTableCellFormat();
        const wp::ParagraphStyle *s = f.hasProperty(wp::RowTableStyleProperty)
                                          ? doc.style(f.intProperty(wp::RowTableStyleProperty), wp::StyleKind::Table)
                                          : nullptr;
        return s ? s->name : QStringLiteral("-");
    }
    // This answer differs from "-", so a row that is missing fails the comparison rather than
    // passing as a row without a style.
    return QStringLiteral("(no such row)");
}

// The stylesheet as "number name basedOn next", one entry a line; a character style's number as
// "cs15", a table style's as "ts11".
QStringList sheetOf(const wp::TextDocument &doc)
{
    QStringList out;
    // Every entry is listed, whatever its kind, in the order paragraphStyles keeps, so comparing
    // two lists also checks their order.
    for (const wp::ParagraphStyle &s : doc.paragraphStyles()) {
        // Paragraph styles get no prefix; a character style's number is prefixed "cs" and a table
        // style's "ts".
        const QString kind = s.kind == wp::StyleKind::Character ? "cs" : s.kind == wp::StyleKind::Table ? "ts" : "";
        // basedOn and next are printed as plain numbers. For example, "21 List 20 21" is style 21,
        // named List, built on 20, with 21 as its next style, and "0 Normal -1 0" shows -1 where a
        // style builds on nothing.
        out << QStringLiteral("%1%2 %3 %4 %5").arg(kind).arg(s.number).arg(s.name).arg(s.basedOn).arg(s.next);
    }
    return out;
}

} // namespace

// A Qt Test class: each slot that has a _data twin runs once for every row that twin adds, with
// the values fetched by column name.
class TestParagraphStyles : public QObject {
    Q_OBJECT
private slots:
    void stylesKeptThroughSave_data();
    void stylesKeptThroughSave();
    void stylesheetKeptThroughSave();
    void styleFormats_data();
    void styleFormats();
    void formatsTheStyleHasAndTheTextNot_data();
    void formatsTheStyleHasAndTheTextNot();
    void noteStyleNumberLeftFree_data();
    void noteStyleNumberLeftFree();
    void insertedStylesJoinTheDocument();
    void damagedStylesheets_data();
    void damagedStylesheets();
    void savedStylesReadByWriter();
    void inheritedFormats_data();
    void inheritedFormats();
    void formatsLeftToTheBase_data();
    void formatsLeftToTheBase();
    void loopedStyleSizes_data();
    void loopedStyleSizes();
    void formatsAcrossParagraphs_data();
    void formatsAcrossParagraphs();
    void noteParagraphFormats_data();
    void noteParagraphFormats();
    void characterStylesKeptThroughSave_data();
    void characterStylesKeptThroughSave();
    void characterStyleEntries_data();
    void characterStyleEntries();
    void tableStylesKeptThroughSave_data();
    void tableStylesKeptThroughSave();
    void tableStyleColoursFollowTheColourTable();
    void insertedCharacterStylesJoinTheDocument();
    void savedCharacterStylesReadByWriter();
};

void TestParagraphStyles::stylesKeptThroughSave_data()
{
    // Columns: a prefix of the paragraph's text, what styleOf should answer, and a fragment that
    // the saved RTF must contain.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QByteArray>("written");
    // Each expected fragment ends in a backslash, so the number before it cannot be the start of a
    // longer one; without it, \s2 would also match \s25.
    QTest::newRow("heading 1") << "Market Analysis"
                               << "Heading 1/0" << QByteArray("\\pard\\s1\\outlinelevel0\\");
    QTest::newRow("heading 2") << "Customers"
                               << "Heading 2/1" << QByteArray("\\pard\\s2\\outlinelevel1\\");
    // Operations is the second Heading 1 paragraph in the fixture, which savedStylesReadByWriter
    // also counts as two level-1 headings.
    QTest::newRow("the last heading") << "Operations"
                                      << "Heading 1/0" << QByteArray("\\pard\\s1\\outlinelevel0\\");
    // A style of the file's own, number 25, has no outline level, and the level is not written.
    QTest::newRow("a style of the user's") << "Quoted customer"
                                           << "Quote Block/-" << QByteArray("\\pard\\s25\\");
    // Body text keeps style 0 written out as \s0 rather than being left without a style word.
    QTest::newRow("body text") << "First body"
                               << "Normal/-" << QByteArray("\\pard\\s0\\");
}

void TestParagraphStyles::stylesKeptThroughSave()
{
    QFETCH(QString, text);
    QFETCH(QString, style);
    QFETCH(QByteArray, written);
    wp::TextDocument doc;
    // Each row reloads the fixture, so no state carries over from one row to the next.
    QVERIFY(doc.loadRtf(fixture(QStringLiteral("styles.rtf"))).ok());
    QCOMPARE(styleOf(doc, text), style);
    const QByteArray saved = doc.toRtf();
    QVERIFY2(saved.contains(written), saved.constData());
    wp::TextDocument again;
    QVERIFY(again.loadRtf(saved).ok());
    QCOMPARE(styleOf(again, text), style);
    // Saving what was read from our own file gives back the same bytes, which shows that reading
    // and writing are stable, not merely close.
    QCOMPARE(again.toRtf(), saved);
}

void TestParagraphStyles::stylesheetKeptThroughSave()
{
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(QStringLiteral("styles.rtf"))).ok());
    // Character styles are kept beside the paragraph styles, in the file's order.
    const QStringList expected = {
        "0 Normal -1 0",
        "1 Heading 1 0 0",
        "2 Heading 2 0 0",
        "cs15 Footnote Characters -1 15",
        "cs16 Footnote Anchor -1 16",
        "cs17 Endnote Anchor -1 17",
        "cs18 Endnote Characters -1 18",
        "19 Heading 0 20",
        "20 Text Body 0 20",
        "21 List 20 21",
        "22 Caption 0 22",
        "23 Index 0 23",
        "24 Footnote 0 24",
        "25 Quote Block 0 0",
    };
    // QCOMPARE on the lists checks order as well as content, so the character styles must stay in
    // the place the file gave them, between 2 and 19.
    QCOMPARE(sheetOf(doc), expected);
    wp::TextDocument again;
    // The reload is compared with the same list, so the kinds, numbers, bases and next styles are
    // all written back.
    QVERIFY(again.loadRtf(doc.toRtf()).ok());
    QCOMPARE(sheetOf(again), expected);
    // One stylesheet, whose "Footnote" the notes take.
    const QByteArray saved = doc.toRtf();
    // There must be exactly one stylesheet group in the saved file, even though the notes need a
    // style of their own.
    QCOMPARE(saved.count("{\\stylesheet"), 1);
    // Only one Footnote entry: the notes reuse the file's entry 24 instead of adding another under
    // a free number.
    QCOMPARE(saved.count(" Footnote;}"), 1);
    // styles.rtf holds three notes, the same three that noteParagraphFormats reaches by index 0 to
    // 2, and each opens with \pard\plain\s24.
    QCOMPARE(saved.count("{\\footnote\\pard\\plain\\s24\\"), 3);
    // Clearing the document forgets its styles.
    doc.clear();
    // After clear the document holds no style entries at all, of any kind.
    QVERIFY(doc.paragraphStyles().empty());
}

void TestParagraphStyles::styleFormats_data()
{
    // A stylesheet entry's formats as read, and as our file writes them.
    QTest::addColumn<int>("number");
    // The expected values are read back through wp::spaceBefore, the block's left margin, the
    // keep-with-next property and the character format. An outline of -1 means the entry carries
    // no level.
    QTest::addColumn<int>("spaceBefore");
    QTest::addColumn<int>("leftIndent");
    QTest::addColumn<bool>("keepNext");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<qreal>("size");
    QTest::addColumn<int>("outline");
    QTest::addColumn<QByteArray>("written");
    // The fragment also pins the order of words: \sbasedon, \snext, \outlinelevel, alignment,
    // spacing and \keepn, then the font.
    QTest::newRow("heading 1") << 1 << 432 << 0 << true << true << false << 18.0 << 0
                               << QByteArray("{\\s1\\sbasedon0\\snext0\\outlinelevel0\\ql\\sb432\\sa144\\keepn\\f");
    QTest::newRow("heading 2") << 2 << 288 << 0 << true << true << false << 14.0 << 1
                               << QByteArray("{\\s2\\sbasedon0\\snext0\\outlinelevel1\\ql\\sb288\\sa115\\keepn\\f");
    // Its space after is none where the style it builds on has some: written as none.
    QTest::newRow("quote block") << 25 << 144 << 720 << false << false << true << 12.0 << -1
                                 << QByteArray("{\\s25\\sbasedon0\\snext0\\ql\\li720\\sb144\\sa0\\f");
    // The Footnote entry has a hanging indent, with \li288 and \fi-288, and names itself as its
    // next style.
    QTest::newRow("footnote") << 24 << 0 << 288 << false << false << false << 10.0 << -1
                              << QByteArray("{\\s24\\sbasedon0\\snext24\\ql\\li288\\fi-288\\sa115\\f");
}

void TestParagraphStyles::styleFormats()
{
    QFETCH(int, number);
    QFETCH(int, spaceBefore);
    QFETCH(int, leftIndent);
    QFETCH(bool, keepNext);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(qreal, size);
    QFETCH(int, outline);
    QFETCH(QByteArray, written);
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(QStringLiteral("styles.rtf"))).ok());
    const QByteArray saved = doc.toRtf();
    QVERIFY2(saved.contains(written), saved.constData());
    wp::TextDocument again;
    QVERIFY(again.loadRtf(saved).ok());
    // The same checks run on the loaded document and on the reread save, so each value must both
    // be read and be written back.
    for (const wp::TextDocument *d : {&doc, &again}) {
        const wp::ParagraphStyle *s = d->paragraphStyle(number);
        QVERIFY(s);
        QCOMPARE(wp::spaceBefore(s->block), spaceBefore);
        // leftMargin is a qreal, so it is rounded before being compared with the integer column.
        QCOMPARE(qRound(s->block.leftMargin()), leftIndent);
        QCOMPARE(s->block.boolProperty(wp::KeepWithNextProperty), keepNext);
        // Bold means a weight of at least DemiBold, so a semi-bold weight also counts as bold
        // here.
        QCOMPARE(s->chars.fontWeight() >= QFont::DemiBold, bold);
        QCOMPARE(s->chars.fontItalic(), italic);
        QCOMPARE(s->chars.fontPointSize(), size);
        // -1 stands for an entry without OutlineLevelProperty, which keeps a missing level apart
        // from level 0.
        QCOMPARE(s->block.hasProperty(wp::OutlineLevelProperty) ? s->block.intProperty(wp::OutlineLevelProperty) : -1,
                 outline);
    }
}

void TestParagraphStyles::formatsTheStyleHasAndTheTextNot_data()
{
    // A paragraph of a bold, spaced style whose own text and spacing are plain: a reader that
    // starts the paragraph with its style's formats must be told they are off.
    QTest::addColumn<QByteArray>("paragraph");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("not bold") << QByteArray("\\pard\\s1\\sb400 {\\b0 Plain}\\par")
                              << QByteArray("\\b0\\i0\\ulnone Plain}");
    QTest::newRow("not italic") << QByteArray("\\pard\\s1\\sb400 {\\b\\i0 Upright}\\par")
                                << QByteArray("\\b\\i0\\ulnone Upright}");
    QTest::newRow("no underline") << QByteArray("\\pard\\s1\\sb400 {\\b\\ulnone Bare}\\par")
                                  << QByteArray("\\ulnone Bare}");
    // A paragraph spacing of zero against the style's 400 is written as an explicit \sb0 right
    // after the style and alignment words.
    QTest::newRow("no space before") << QByteArray("\\pard\\s1\\sb0 {\\b Tight}\\par") << QByteArray("\\s1\\ql\\sb0 ");
    QTest::newRow("style's own formats") << QByteArray("\\pard\\s1\\sb400 {\\b\\i\\ul Same}\\par")
                                         << QByteArray("\\s1\\ql\\sb400 {\\f0\\fs24\\b\\i\\ul Same}");
}

void TestParagraphStyles::formatsTheStyleHasAndTheTextNot()
{
    QFETCH(QByteArray, paragraph);
    QFETCH(QByteArray, written);
    wp::TextDocument doc;
    // A minimal file: Arial as font 0 and a one-entry stylesheet, with each row's paragraph
    // spliced in before the closing brace.
    QVERIFY(doc.loadRtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s1\\sb400\\b\\i\\ul Loud;}}" +
                        paragraph + "}")
                .ok());
    const QByteArray saved = doc.toRtf();
    QVERIFY2(saved.contains(written), saved.constData());
}

void TestParagraphStyles::noteStyleNumberLeftFree_data()
{
    // Our notes' style takes a number the file's stylesheet does not use (in the face the notes'
    // numbers are drawn in where the file gave them none: f1).
    QTest::addColumn<QByteArray>("sheet");
    QTest::addColumn<QByteArray>("noteStyle");
    // With no stylesheet at all, the note style takes number 1. It is drawn in f1 because the file
    // gave none.
    QTest::newRow("no stylesheet") << QByteArray() << QByteArray("{\\s1\\ql\\f1\\fs24 Footnote;}");
    QTest::newRow("number 1 taken") << QByteArray("{\\stylesheet{\\s1 Heading 1;}}")
                                    << QByteArray("{\\s2\\ql\\f1\\fs24 Footnote;}");
    // The entries are out of order (2, then 1), and the note style still takes 3.
    QTest::newRow("1 and 2 taken") << QByteArray("{\\stylesheet{\\s2 B;}{\\s1 A;}}")
                                   << QByteArray("{\\s3\\ql\\f1\\fs24 Footnote;}");
    // A Footnote entry of the file's own is reused under its own number, 7, with its size fs18,
    // and with f0 rather than f1.
    QTest::newRow("the file's own") << QByteArray("{\\stylesheet{\\s1 A;}{\\s7\\fs18 Footnote;}}")
                                    << QByteArray("{\\s7\\ql\\f0\\fs18 Footnote;}");
}

void TestParagraphStyles::noteStyleNumberLeftFree()
{
    QFETCH(QByteArray, sheet);
    QFETCH(QByteArray, noteStyle);
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}" + sheet +
                        "\\pard\\s1 Text{\\chftn{\\footnote\\pard\\s1 {\\chftn} The note.}}\\par}")
                .ok());
    const QByteArray saved = doc.toRtf();
    QVERIFY2(saved.contains(noteStyle), saved.constData());
    // Cuts the number out of the expected entry: it starts after the three bytes "{\s" and runs to
    // the next backslash. For "{\s2\ql…", indexOf('\\', 3) is 4, so mid(3, 1) gives "2".
    const QByteArray number = noteStyle.mid(3, noteStyle.indexOf('\\', 3) - 3);
    QVERIFY2(saved.contains("{\\footnote\\pard\\plain\\s" + number + "\\"), saved.constData());
    // The note style is defined once, however the number was chosen.
    QCOMPARE(saved.count(" Footnote;}"), 1);
}

void TestParagraphStyles::insertedStylesJoinTheDocument()
{
    // Pasted or imported text keeps its styles: one of a name the document has takes the
    // document's, the others are added under free numbers.
    wp::TextDocument doc;
    // The document's own sheet has Normal at 0, a bold Title at 1 and Heading 1 at 3, while
    // styles.rtf has Heading 1 at 1, so the numbers clash by design.
    QVERIFY(doc.loadRtf("{\\rtf1\\ansi{\\stylesheet{\\s0 Normal;}{\\s1\\b Title;}{\\s3\\sb240 Heading 1;}}"
                        "\\pard\\s1 Own title\\par}")
                .ok());
    QTextCursor c(doc.body());
    c.movePosition(QTextCursor::End);
    // Starts a fresh empty block at the end so that the inserted file's paragraphs follow the
    // document's own and do not merge into Own title.
    c.insertBlock();
    QVERIFY(doc.insertRtf(c, fixture(QStringLiteral("styles.rtf"))).ok());
    // Own title still reads Title, so the inserted file's \s1 paragraphs were moved to other
    // numbers rather than taking over number 1.
    QCOMPARE(styleOf(doc, QStringLiteral("Own title")), QStringLiteral("Title/-"));
    QCOMPARE(styleOf(doc, QStringLiteral("Market Analysis")), QStringLiteral("Heading 1/0"));
    QCOMPARE(styleOf(doc, QStringLiteral("Customers")), QStringLiteral("Heading 2/1"));
    QCOMPARE(styleOf(doc, QStringLiteral("Quoted customer")), QStringLiteral("Quote Block/-"));
    // Heading 1 keeps the document's number 3, and the inserted headings share it.
    const wp::ParagraphStyle *h1 = doc.paragraphStyle(3);
    QVERIFY(h1 && h1->name == QLatin1String("Heading 1"));
    QStringList names;
    for (const wp::ParagraphStyle &s : doc.paragraphStyles())
        names << s.name;
    // Matching by name leaves a single Heading 1 and a single Normal; Quote Block, which only the
    // fixture has, is added.
    QCOMPARE(names.count(QStringLiteral("Heading 1")), 1);
    QCOMPARE(names.count(QStringLiteral("Normal")), 1);
    QVERIFY(names.contains(QStringLiteral("Quote Block")));
    // The added styles build on the document's own of the same name.
    const wp::ParagraphStyle *h2 = nullptr;
    for (const wp::ParagraphStyle &s : doc.paragraphStyles())
        if (s.name == QLatin1String("Heading 2"))
            h2 = &s;
    // The added Heading 2 gets a number above the document's highest, 3, and builds on 0, the
    // document's Normal.
    QVERIFY(h2 && h2->number > 3 && h2->basedOn == 0);
    wp::TextDocument again;
    // The merged sheet survives a save and a reload: inserted and own paragraphs keep their style
    // names.
    QVERIFY(again.loadRtf(doc.toRtf()).ok());
    QCOMPARE(styleOf(again, QStringLiteral("Customers")), QStringLiteral("Heading 2/1"));
    QCOMPARE(styleOf(again, QStringLiteral("Own title")), QStringLiteral("Title/-"));
}

void TestParagraphStyles::damagedStylesheets_data()
{
    // Stylesheets readers meet in the wild, and what the paragraph "Body" keeps of them.
    QTest::addColumn<QByteArray>("file");
    // Columns: the body of the file after \rtf1\ansi, the styleOf answer for Body, and how many
    // entries paragraphStyles holds.
    QTest::addColumn<QString>("style");
    QTest::addColumn<int>("styles");
    // An entry with no \s word counts as number 0, so \s0 in the paragraph finds Normal.
    QTest::newRow("entry without a number is the default")
        << QByteArray("{\\stylesheet{\\fs20 Normal;}}\\pard\\s0 Body\\par") << "Normal/-" << 1;
    // The entry still counts as one style, while the paragraph's \s9 finds nothing and has no
    // style.
    QTest::newRow("a style the sheet lacks") << QByteArray("{\\stylesheet{\\s1 A;}}\\pard\\s9 Body\\par") << "-/-" << 1;
    // The second entry under number 1 is dropped, not merged: one entry remains, named First.
    QTest::newRow("number twice: the first counts")
        << QByteArray("{\\stylesheet{\\s1 First;}{\\s1 Second;}}\\pard\\s1 Body\\par") << "First/-" << 1;
    // An entry whose name is only a space is not kept at all, so the count is 0 and the paragraph
    // has no style.
    QTest::newRow("entry without a name") << QByteArray("{\\stylesheet{\\s1 ;}}\\pard\\s1 Body\\par") << "-/-" << 0;
    QTest::newRow("name in hex and unicode")
        << QByteArray("{\\stylesheet{\\s1 Caf\\'e9 \\u8364?;}}\\pard\\s1 Body\\par")
        << QString::fromUtf8("Caf\u00e9 \u20ac/-") << 1;
    // A character and a table entry are counted beside the paragraph style, making three, yet \s1
    // still finds P.
    QTest::newRow("character and table styles kept apart")
        << QByteArray("{\\stylesheet{\\*\\cs5 Strong;}{\\*\\ts6 Grid;}{\\s1 P;}}\\pard\\s1 Body\\par") << "P/-" << 3;
    // The paragraph's \s5 finds no paragraph style even though cs5 exists, because lookups go by
    // kind.
    QTest::newRow("a paragraph naming a character style has no style")
        << QByteArray("{\\stylesheet{\\*\\cs5 Strong;}}\\pard\\s5 Body\\par") << "-/-" << 1;
    // When a paragraph style already holds 5, the later cs5 entry is not kept, and the count stays
    // at 1.
    QTest::newRow("character style number taken by a paragraph style first")
        << QByteArray("{\\stylesheet{\\s5 P;}{\\*\\cs5 Strong;}}\\pard\\s5 Body\\par") << "P/-" << 1;
    // Entries outside a stylesheet group are neither kept as styles nor shown as text, as the
    // plainText check confirms.
    QTest::newRow("style entries outside the stylesheet are skipped")
        << QByteArray("{\\*\\cs5 Strong;}{\\*\\ts6 Grid;}\\pard Body\\par") << "-/-" << 0;
    // An outline level past nine is kept as 9; level 40 reads as "-/9".
    QTest::newRow("outline level past nine") << QByteArray("\\pard\\outlinelevel40 Body\\par") << "-/9" << 0;
    // A stylesheet inside a header group adds nothing to the document's styles, so \s1 in the body
    // finds none.
    QTest::newRow("stylesheet in a header is not the document's")
        << QByteArray("{\\header{\\stylesheet{\\s1 H;}}\\pard x\\par}\\pard\\s1 Body\\par") << "-/-" << 0;
    // A nested group inside an entry is skipped when the name is read, so the name is Nested.
    QTest::newRow("nested group in an entry")
        << QByteArray("{\\stylesheet{\\s1{\\b} Nested;}}\\pard\\s1 Body\\par") << "Nested/-" << 1;
}

void TestParagraphStyles::damagedStylesheets()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, style);
    QFETCH(int, styles);
    wp::TextDocument doc;
    // Each row's body is wrapped in a bare \rtf1\ansi header, without a font table.
    QVERIFY(doc.loadRtf("{\\rtf1\\ansi " + file + "}").ok());
    // No style's name or entry shows as text.
    QCOMPARE(doc.plainText(), QStringLiteral("Body"));
    QCOMPARE(styleOf(doc, QStringLiteral("Body")), style);
    QCOMPARE(int(doc.paragraphStyles().size()), styles);
    wp::TextDocument again;
    QVERIFY(again.loadRtf(doc.toRtf()).ok());
    QCOMPARE(styleOf(again, QStringLiteral("Body")), style);
    // Even the damaged inputs must save to a fixed point: the reread file saves to the same bytes.
    QCOMPARE(again.toRtf(), doc.toRtf());
}

// The other word processor finds the same paragraph styles and headings in our saved file as in
// its own (when it is installed).
void TestParagraphStyles::savedStylesReadByWriter()
{
    // The test is skipped, not failed, when no office program is found to convert the file.
    if (officeProgram().isEmpty())
        QSKIP("LibreOffice is not installed");
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(QStringLiteral("styles.rtf"))).ok());
    // QTemporaryDir removes the folder and everything written into it when it goes out of scope.
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("saved.rtf")));
    // write reports the number of bytes written, so a failed or empty write fails here rather than
    // at conversion.
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(doc.toRtf()) > 0);
    // Closes the file so that its bytes are flushed to disk before the converter reads them.
    f.close();
    const QString out = dir.filePath(QStringLiteral("out"));
    convertWithOffice(dir, QStringLiteral("fodt"), out, {f.fileName()});
    // The converted file is named after the input with the fodt extension, inside the output
    // folder.
    QFile back(out + QStringLiteral("/saved.fodt"));
    QVERIFY(back.open(QIODevice::ReadOnly));
    const QByteArray fodt = back.readAll();
    // Two Heading 1 paragraphs, Market Analysis and Operations, come out at outline level 1, since
    // ODF counts levels from 1 where \outlinelevel0 counts from 0. A space in an ODF style name is
    // written as _20_.
    QCOMPARE(fodt.count("<text:h text:style-name=\"Heading_20_1\" text:outline-level=\"1\">"), 2);
    QCOMPARE(fodt.count("<text:h text:style-name=\"Heading_20_2\" text:outline-level=\"2\">"), 1);
    QVERIFY(fodt.contains("style:display-name=\"Quote Block\""));
}

void TestParagraphStyles::inheritedFormats_data()
{
    // Styles built on others, several levels deep, in a loop and on a style the file lacks. The
    // figures are Writer's: a paragraph takes its style's paragraph formats and those of the styles
    // it builds on, and after \plain the character formats the styles it builds on set and it does
    // not (its own are repeated by each paragraph, as word processors write them).
    QTest::addColumn<QString>("text");
    QTest::addColumn<qreal>("size");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("align");
    const int left = Qt::AlignLeft, right = Qt::AlignRight, centre = Qt::AlignHCenter;
    // A paragraph with no style gets style 0's right alignment, but not its fs22: \plain gives 12
    // pt.
    QTest::newRow("no style: style 0's paragraph formats") << "Plain" << 12.0 << false << right;
    QTest::newRow("style 0 repeated") << "Normal" << 11.0 << false << right;
    // Mine has no \sbasedon, so it builds on nothing and is left-aligned, and its own fs40 is not
    // taken after \plain.
    QTest::newRow("a style's own size is repeated, not taken") << "Mine" << 12.0 << false << left;
    // Kid takes Mine's \fs40, in half points, so 20 pt.
    QTest::newRow("size from the parent") << "Kid" << 20.0 << false << left;
    // Grand gets bold from Kid and the size from Mine, two levels up, but not its own \i.
    QTest::newRow("bold and size from two levels up") << "Grand" << 20.0 << true << left;
    // Cell names \sbasedon0, so it gets style 0's \qr and fs22, 11 pt, unlike Mine, which names no
    // base.
    QTest::newRow("built on style 0: its size and alignment") << "Cell" << 11.0 << false << right;
    // Loop and Loop2 name each other: Loop, the first, builds on nothing, so Loop2's \qc does not
    // reach it.
    QTest::newRow("the first style of a loop builds on nothing") << "Loop" << 12.0 << false << left;
    // Ringtwo uses s11, Ring2, which builds on s10, Ring, the first of that loop, and takes its
    // fs32, 16 pt.
    QTest::newRow("the later style of a loop builds on the one before it") << "Ringtwo" << 16.0 << false << left;
    // LC (s14) builds on LB (s13), which builds on LA (s12), which names LC again: the loop is cut
    // at LA, and LC takes LA's bold.
    QTest::newRow("a loop of three, the last style two levels down") << "Third" << 12.0 << true << left;
    // Orphan's base 99 does not exist, so only its own paragraph formats apply: \qc, with the 12
    // pt from \plain.
    QTest::newRow("unknown parent") << "Orphan" << 12.0 << false << centre;
}

void TestParagraphStyles::inheritedFormats()
{
    QFETCH(QString, text);
    QFETCH(qreal, size);
    QFETCH(bool, bold);
    QFETCH(int, align);
    const QByteArray rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}{\\f1 Liberation Sans;}}\n"
        "{\\stylesheet{\\s0\\qr\\fs22 Normal;}{\\s3\\fs40 Mine;}{\\s4\\sbasedon3\\b Kid;}{\\s5\\sbasedon4\\i Grand;}"
        "{\\s6\\sbasedon0\\sb0\\sa0 Cell;}{\\s7\\sbasedon8\\i Loop;}{\\s8\\sbasedon7\\qc Loop2;}"
        "{\\s9\\sbasedon99\\qc Orphan;}{\\s10\\fs32\\sbasedon11 Ring;}{\\s11\\b\\sbasedon10 Ring2;}"
        "{\\s12\\b\\sbasedon14 LA;}{\\s13\\sbasedon12 LB;}{\\s14\\sbasedon13 LC;}}\n"
        "\\pard\\plain Plain text.\\par\n\\pard\\plain\\s0\\fs22 Normal text.\\par\n\\pard\\plain\\s3 Mine text.\\par\n"
        "\\pard\\plain\\s4 Kid text.\\par\n\\pard\\plain\\s5 Grand text.\\par\n\\pard\\plain\\s6 Cell text.\\par\n"
        "\\pard\\plain\\s7 Loop text.\\par\n\\pard\\plain\\s9 Orphan text.\\par\n\\pard\\plain\\s11 Ringtwo "
        "text.\\par\n"
        "\\pard\\plain\\s14 Third text.\\par\n}";
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(rtf).ok());
    // Our saved file gives the same formats to a reader that reads it as Writer does.
    wp::TextDocument again;
    QVERIFY(again.loadRtf(doc.toRtf()).ok());
    for (const wp::TextDocument *d : {&doc, &again}) {
        QTextBlock b = d->body()->begin();
        while (b.isValid() && !b.text().startsWith(text))
            b = b.next();
        QVERIFY(b.isValid());
        // Only the first fragment of the paragraph is checked, which is enough because each
        // paragraph is one run.
        const QTextCharFormat f = b.begin().fragment().charFormat();
        QCOMPARE(f.fontPointSize(), size);
        QCOMPARE(f.fontWeight() >= QFont::DemiBold, bold);
        // No paragraph is italic: the \i of Grand and of Loop are those styles' own words, which
        // are not taken after \plain.
        QVERIFY(!f.fontItalic());
        // The mask keeps the horizontal alignment bits and drops AlignAbsolute, so a left
        // alignment stored with it still compares as AlignLeft.
        QCOMPARE(int(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute), align);
    }
}

void TestParagraphStyles::formatsLeftToTheBase_data()
{
    // Writer's own styles (its headings, title, list) built on the style it builds them on leave
    // to that style the character formats their entry sets as the default style's entry does: a
    // heading whose entry repeats the body's serif font has its base's font. Text naming that
    // format as the entry did has the style's; the default font \plain gives counts as named.
    // The figures are Writer's, one paragraph of style 1 built on style 2 each:
    // deff, style 0's words, style 1's name, style 2's name, style 2's words, style 1's words,
    // the text's words.
    QTest::addColumn<QByteArray>("deff");
    QTest::addColumn<QByteArray>("defaultStyle");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("base");
    QTest::addColumn<QByteArray>("baseWords");
    QTest::addColumn<QByteArray>("styleWords");
    QTest::addColumn<QByteArray>("textWords");
    QTest::addColumn<QString>("family");
    QTest::addColumn<qreal>("size");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("saved"); // our file says the same
    // Font 3 is the default and Normal names \f3. The heading repeats \f3 and builds on Heading,
    // which has \f7, so it gets Liberation Mono and Heading's fs28, 14 pt.
    QTest::newRow("a heading repeating the default style's font takes its base's")
        << QByteArray("3") << QByteArray("\\f3\\fs24") << QByteArray("Heading 1") << QByteArray("Heading")
        << QByteArray("\\f7\\fs28") << QByteArray("\\f3") << QByteArray("\\f3") << QStringLiteral("Liberation Mono")
        << 14.0 << false << true;
    QTest::newRow("its text naming no font too")
        << QByteArray("3") << QByteArray("\\f3\\fs24") << QByteArray("Heading 1") << QByteArray("Heading")
        << QByteArray("\\f7\\fs28") << QByteArray("\\f3") << QByteArray("") << QStringLiteral("Liberation Mono") << 14.0
        << false << true;
    QTest::newRow("its text naming another font keeps that")
        << QByteArray("3") << QByteArray("\\f3\\fs24") << QByteArray("Heading 1") << QByteArray("Heading")
        << QByteArray("\\f7\\fs28") << QByteArray("\\f3") << QByteArray("\\f8") << QStringLiteral("DejaVu Sans Mono")
        << 14.0 << false << true;
    // Normal names no font here, so the heading's own \f3 stands, Liberation Serif, and our saved
    // file does not give the same result.
    QTest::newRow("the default style naming no font: the heading's own")
        << QByteArray("3") << QByteArray("\\fs24") << QByteArray("Heading 1") << QByteArray("Heading")
        << QByteArray("\\f7\\fs28") << QByteArray("\\f3") << QByteArray("\\f3") << QStringLiteral("Liberation Serif")
        << 14.0 << false << false;
    QTest::newRow("a heading of another level")
        << QByteArray("3") << QByteArray("\\f3\\fs24") << QByteArray("Heading 2") << QByteArray("Heading")
        << QByteArray("\\f7\\fs28") << QByteArray("\\f3") << QByteArray("\\f3") << QStringLiteral("Liberation Mono")
        << 14.0 << false << true;
    // The lower-case name is treated like Heading 1.
    QTest::newRow("by another word processor's name")
        << QByteArray("3") << QByteArray("\\f3\\fs24") << QByteArray("heading 1") << QByteArray("Heading")
        << QByteArray("\\f7\\fs28") << QByteArray("\\f3") << QByteArray("\\f3") << QStringLiteral("Liberation Mono")
        << 14.0 << false << true;
    QTest::newRow("the title") << QByteArray("3") << QByteArray("\\f3\\fs24") << QByteArray("Title")
                               << QByteArray("Heading") << QByteArray("\\f7\\fs28") << QByteArray("\\f3")
                               << QByteArray("\\f3") << QStringLiteral("Liberation Mono") << 14.0 << false << true;
    // List built on Text Body follows the same rule as a heading built on Heading.
    QTest::newRow("the list style on the text body style")
        << QByteArray("3") << QByteArray("\\f3\\fs24") << QByteArray("List") << QByteArray("Text Body")
        << QByteArray("\\f7\\fs28") << QByteArray("\\f3") << QByteArray("\\f3") << QStringLiteral("Liberation Mono")
        << 14.0 << false << true;
    // H1 is not one of those names, so its \f3 stands even though Normal names the same font.
    QTest::newRow("a style of the file's own keeps its font")
        << QByteArray("3") << QByteArray("\\f3\\fs24") << QByteArray("H1") << QByteArray("Heading")
        << QByteArray("\\f4\\fs24") << QByteArray("\\f3\\fs24") << QByteArray("\\f3")
        << QStringLiteral("Liberation Serif") << 12.0 << false << true;
    // The text names no font after \plain, so it gets the default font f3, Liberation Serif,
    // rather than the Mono its style leaves to Heading.
    QTest::newRow("the default font its text names without the style's")
        << QByteArray("3") << QByteArray("\\f8\\fs24") << QByteArray("Heading 1") << QByteArray("Heading")
        << QByteArray("\\f7\\fs28") << QByteArray("\\f8") << QByteArray("") << QStringLiteral("Liberation Serif")
        << 14.0 << false << true;
    QTest::newRow("the left font named by the text")
        << QByteArray("3") << QByteArray("\\f8\\fs24") << QByteArray("Heading 1") << QByteArray("Heading")
        << QByteArray("\\f7\\fs28") << QByteArray("\\f8") << QByteArray("\\f8") << QStringLiteral("Liberation Mono")
        << 14.0 << false << true;
    // The default font here is f0, DejaVu Serif, not f3, so text naming no font is DejaVu Serif,
    // while text naming \f3 (next row) gets the base's Mono.
    QTest::newRow("the default font not the left one")
        << QByteArray("0") << QByteArray("\\f3\\fs24") << QByteArray("Heading 1") << QByteArray("Heading")
        << QByteArray("\\f7\\fs28") << QByteArray("\\f3") << QByteArray("") << QStringLiteral("DejaVu Serif") << 14.0
        << false << true;
    QTest::newRow("the default font not the left one named")
        << QByteArray("0") << QByteArray("\\f3\\fs24") << QByteArray("Heading 1") << QByteArray("Heading")
        << QByteArray("\\f7\\fs28") << QByteArray("\\f3") << QByteArray("\\f3") << QStringLiteral("Liberation Mono")
        << 14.0 << false << true;
    QTest::newRow("a size left to the base, named by the text")
        << QByteArray("3") << QByteArray("\\f3\\fs24") << QByteArray("Heading 1") << QByteArray("Heading")
        << QByteArray("\\f7\\fs28") << QByteArray("\\f3\\fs24") << QByteArray("\\f3\\fs24")
        << QStringLiteral("Liberation Mono") << 14.0 << false << true;
    // With fs24 in the style but not in the text, the size is 12 pt; the row before, whose text
    // names fs24, gets Heading's 14 pt.
    QTest::newRow("a size left to the base, text naming none")
        << QByteArray("3") << QByteArray("\\f3\\fs24") << QByteArray("Heading 1") << QByteArray("Heading")
        << QByteArray("\\f7\\fs28") << QByteArray("\\f3\\fs24") << QByteArray("") << QStringLiteral("Liberation Mono")
        << 12.0 << false << true;
    // The bold in every entry and in the text leaves the result bold at Heading's 14 pt.
    QTest::newRow("bold left to a bold base")
        << QByteArray("3") << QByteArray("\\f3\\fs24\\b") << QByteArray("Heading 1") << QByteArray("Heading")
        << QByteArray("\\f7\\fs28\\b") << QByteArray("\\f3\\b") << QByteArray("\\f3\\b")
        << QStringLiteral("Liberation Mono") << 14.0 << true << true;
}

void TestParagraphStyles::formatsLeftToTheBase()
{
    QFETCH(QByteArray, deff);
    QFETCH(QByteArray, defaultStyle);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, base);
    QFETCH(QByteArray, baseWords);
    QFETCH(QByteArray, styleWords);
    QFETCH(QByteArray, textWords);
    QFETCH(QString, family);
    QFETCH(qreal, size);
    QFETCH(bool, bold);
    QFETCH(bool, saved);
    // Style 1, the row's name, builds on style 2, the row's base, which builds on Normal at 0. The
    // one paragraph uses \plain\s1 followed by the row's text words.
    const QByteArray rtf = "{\\rtf1\\ansi\\deff" + deff +
                           "{\\fonttbl{\\f0\\froman DejaVu Serif;}{\\f3\\froman Liberation Serif;}{\\f4\\fswiss "
                           "Liberation Sans;}{\\f7\\fmodern Liberation Mono;}{\\f8\\fmodern DejaVu Sans Mono;}}\n"
                           "{\\stylesheet{\\s0" +
                           defaultStyle + " Normal;}{\\s1\\sbasedon2" + styleWords + " " + name + ";}{\\s2\\sbasedon0" +
                           baseWords + " " + base + ";}}\n\\pard\\plain\\s1" + textWords + " Text\\par}";
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(rtf).ok());
    // Our file gives Writer, and us, the same; but not where the heading names the default style's
    // font that the file's default style left unnamed: our default style names it, and a reader
    // that reads as Writer does gives the heading its base's.
    wp::TextDocument again;
    QVERIFY(again.loadRtf(doc.toRtf()).ok());
    for (const wp::TextDocument *d : {&doc, &again}) {
        // break rather than continue: the reread document comes last in the list, so this only
        // skips its checks.
        if (d == &again && !saved)
            break;
        const QTextCharFormat f = blockStarting(*d, QStringLiteral("Text")).begin().fragment().charFormat();
        // Only the first family in the list is compared, as an empty string when none is set.
        QCOMPARE(f.fontFamilies().toStringList().value(0), family);
        QCOMPARE(f.fontPointSize(), size);
        QCOMPARE(f.fontWeight() >= QFont::DemiBold, bold);
    }
}

void TestParagraphStyles::loopedStyleSizes_data()
{
    // Styles built on each other, two ways, in a ring of three and on themselves: each keeps its
    // own words over those of the style it is left building on. Writer's figures, from the styles
    // of its .odt of the same file (the first style of a ring builds on nothing).
    QTest::addColumn<QString>("name");
    QTest::addColumn<qreal>("size");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    // Alpha, s1 with fs40, names Beta as its base, and Beta names Alpha; as the first of the ring,
    // Alpha builds on nothing, so it is 20 pt.
    QTest::newRow("the first of two") << "Alpha" << 20.0 << false << false;
    QTest::newRow("the second of two") << "Beta" << 10.0 << false << false;
    // Gamma (s3), Delta (s4) and Epsilon (s5) form a ring through their \sbasedon words. Gamma,
    // the first, keeps only its own 14 pt and bold.
    QTest::newRow("the first of three") << "Gamma" << 14.0 << true << false;
    QTest::newRow("the second of three") << "Delta" << 18.0 << true << false;
    // Epsilon keeps its own fs16, 8 pt, and gets bold through Delta from Gamma.
    QTest::newRow("the third of three") << "Epsilon" << 8.0 << true << false;
    // Zeta sets no size, so it is 12 pt, and it keeps its italic.
    QTest::newRow("the first of two, no size") << "Zeta" << 12.0 << false << true;
    QTest::newRow("the second of two, over no size") << "Eta" << 22.0 << false << true;
    // A style naming itself as its base keeps just its own fs32, 16 pt.
    QTest::newRow("built on itself") << "Self" << 16.0 << false << false;
}

void TestParagraphStyles::loopedStyleSizes()
{
    QFETCH(QString, name);
    QFETCH(qreal, size);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    const QByteArray rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\n"
        "{\\stylesheet{\\s1\\fs40\\sbasedon2 Alpha;}{\\s2\\fs20\\sbasedon1 Beta;}"
        "{\\s3\\fs28\\b\\sbasedon5 Gamma;}{\\s4\\fs36\\sbasedon3 Delta;}{\\s5\\fs16\\sbasedon4 Epsilon;}"
        "{\\s6\\sbasedon7\\i Zeta;}{\\s7\\fs44\\sbasedon6 Eta;}{\\s8\\fs32\\sbasedon8 Self;}}\n"
        "{\\pard\\s1 Alpha.\\par}{\\pard\\s2 Beta.\\par}{\\pard\\s5 Epsilon.\\par}\n}";
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(rtf).ok());
    // Our saved file keeps the words that give each style the same formats.
    wp::TextDocument again;
    QVERIFY(again.loadRtf(doc.toRtf()).ok());
    for (const wp::TextDocument *d : {&doc, &again}) {
        const auto &styles = d->paragraphStyles();
        const auto it =
            std::find_if(styles.begin(), styles.end(), [&](const wp::ParagraphStyle &s) { return s.name == name; });
        QVERIFY(it != styles.end());
        // wholeChars is read once resolved is set, and chars otherwise. Delta's expected bold,
        // which only Gamma sets, must come from that resolved set.
        const QTextCharFormat &f = it->resolved ? it->wholeChars : it->chars;
        QCOMPARE(f.fontPointSize(), size);
        QCOMPARE(f.fontWeight() >= QFont::DemiBold, bold);
        QCOMPARE(f.fontItalic(), italic);
    }
}

void TestParagraphStyles::formatsAcrossParagraphs_data()
{
    // Paragraphs of one style after another's without \plain between them (the fixture
    // styles-across-paragraphs.rtf, written by hand; the figures are Writer's, from its PDF and
    // its own file of it). What the text set since \plain carries on, what a style gave it does not:
    // Kid builds on the bold Loud and is italic itself, BigKid on the 20 pt Big, UnderKid on the
    // underlined Under, SansKid on Sans; Plain has no format of its own.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<qreal>("size");
    QTest::addColumn<QString>("family");
    // Every row but the last expects the serif family; Rtwo alone carries on the sans font that
    // its text set.
    const QString serif = QStringLiteral("Liberation Serif"), sans = QStringLiteral("Liberation Sans");
    QTest::newRow("bold from the parent, without \\plain") << "Hone" << true << false << false << 12.0 << serif;
    QTest::newRow("the parent's bold stays with its style") << "Htwo" << false << false << false << 12.0 << serif;
    QTest::newRow("after \\plain alike") << "Atwo" << false << false << false << 12.0 << serif;
    QTest::newRow("bold the text set carries on") << "Btwo" << true << false << false << 12.0 << serif;
    QTest::newRow("underline from the parent") << "Cone" << false << false << true << 12.0 << serif;
    QTest::newRow("the parent's underline stays with its style") << "Ctwo" << false << false << false << 12.0 << serif;
    QTest::newRow("a style's own underline is not taken") << "Czero" << false << false << false << 12.0 << serif;
    QTest::newRow("not bold the text set carries on into a bold style")
        << "Dtwo" << false << false << false << 12.0 << serif;
    QTest::newRow("\\pard alone: style 0's") << "Etwo" << false << false << false << 12.0 << serif;
    QTest::newRow("italic the text set, with the parent's bold") << "Fone" << true << true << false << 12.0 << serif;
    QTest::newRow("italic the text set carries on") << "Ftwo" << false << true << false << 12.0 << serif;
    QTest::newRow("size from the parent") << "Ione" << false << false << false << 20.0 << serif;
    QTest::newRow("the parent's size stays with its style") << "Itwo" << false << false << false << 12.0 << serif;
    QTest::newRow("bold the text set, through a bold style") << "Jthree" << true << false << false << 12.0 << serif;
    QTest::newRow("the default font, not the parent's") << "Lone" << false << false << false << 12.0 << serif;
    QTest::newRow("the default font, not the style's own") << "Sone" << false << false << false << 12.0 << serif;
    QTest::newRow("a style's own bold is not taken") << "Mone" << false << false << false << 12.0 << serif;
    QTest::newRow("bold from the parent after a style of none") << "Mtwo" << true << false << false << 12.0 << serif;
    QTest::newRow("bold ends with the style that gave it") << "Mthree" << false << false << false << 12.0 << serif;
    QTest::newRow("size the text set carries on") << "Nthree" << false << false << false << 20.0 << serif;
    QTest::newRow("underline the text set carries on") << "Utwo" << false << false << true << 20.0 << serif;
    QTest::newRow("a group's own formats end with it") << "Ptwo" << false << false << false << 12.0 << serif;
    QTest::newRow("a font the text set carries on") << "Rtwo" << true << false << false << 12.0 << sans;
}

void TestParagraphStyles::formatsAcrossParagraphs()
{
    QFETCH(QString, text);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, underline);
    QFETCH(qreal, size);
    QFETCH(QString, family);
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(QStringLiteral("styles-across-paragraphs.rtf"))).ok());
    // Our saved file gives the same formats again (Writer reads it so too).
    wp::TextDocument again;
    QVERIFY(again.loadRtf(doc.toRtf()).ok());
    // The loaded and the reread document must agree on every format checked for the paragraph.
    for (const wp::TextDocument *d : {&doc, &again}) {
        const QTextBlock b = blockStarting(*d, text);
        QVERIFY(b.isValid() && b.text() == text);
        const QTextCharFormat f = b.begin().fragment().charFormat();
        QCOMPARE(f.fontWeight() >= QFont::DemiBold, bold);
        QCOMPARE(f.fontItalic(), italic);
        // underlineKind returns 0 for no underline, so any other kind counts as underlined.
        QCOMPARE(wp::underlineKind(f) != 0, underline);
        QCOMPARE(f.fontPointSize(), size);
        QCOMPARE(f.fontFamilies().toStringList().value(0), family);
    }
}

void TestParagraphStyles::noteParagraphFormats_data()
{
    // Each note's paragraphs with the indents and spacing the file gave them, and how we write them.
    QTest::addColumn<int>("note");
    QTest::addColumn<int>("paragraph");
    QTest::addColumn<QByteArray>("written");
    // The first note's paragraph restates \plain\s24 with its indents and spacing, then the
    // superscript note mark, then a tab before the text.
    QTest::newRow("a note's only paragraph")
        << 0 << 0
        << QByteArray("{\\footnote\\pard\\plain\\s24\\ql\\li288\\fi-288\\sa115\\fs20 "
                      "{\\f3\\fs20\\kerning1\\rtlch\\af2\\afs24\\alang1081\\ltrch \\super\\chftn}\\tab {");
    QTest::newRow("first of two")
        << 1 << 0 << QByteArray("\\tab {\\f3\\fs20\\kerning1\\rtlch\\af2\\afs24\\alang1081\\ltrch Note two has");
    // A note's later paragraph starts again with \par\pard\plain\s24 and the full paragraph words,
    // not just \par.
    QTest::newRow("second of two")
        << 1 << 1
        << QByteArray("\\par\\pard\\plain\\s24\\ql\\li288\\fi-288\\sa115 "
                      "{\\f3\\fs20\\kerning1\\rtlch\\af2\\afs24\\alang1081\\ltrch Note two, second");
    QTest::newRow("last note")
        << 2 << 0 << QByteArray("\\tab {\\f3\\fs20\\kerning1\\rtlch\\af2\\afs24\\alang1081\\ltrch Note three.}}}");
}

void TestParagraphStyles::noteParagraphFormats()
{
    QFETCH(int, note);
    QFETCH(int, paragraph);
    QFETCH(QByteArray, written);
    // Counts the fragments that carry FootnoteProperty, in document order. Post-increment makes
    // note 0-based: for note 1, the first mark sees 0, the second sees 1 and matches.
    const auto formatOf = [&](const wp::TextDocument &d) {
        int seen = 0;
        for (QTextBlock b = d.body()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().hasProperty(wp::FootnoteProperty) && seen++ == note)
                    return qvariant_cast<QList<QTextBlockFormat>>(
                               it.fragment().charFormat().property(wp::FootnoteParagraphsProperty))
                        .value(paragraph);
        // With no such note, the lambda returns an empty block format, on which the margin checks
        // then fail. value() likewise gives an empty format for a paragraph index past the note's
        // list.
        return QTextBlockFormat();
    };
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(QStringLiteral("styles.rtf"))).ok());
    const QByteArray saved = doc.toRtf();
    QVERIFY2(saved.contains(written), saved.constData());
    wp::TextDocument again;
    QVERIFY(again.loadRtf(saved).ok());
    for (const wp::TextDocument *d : {&doc, &again}) {
        const QTextBlockFormat f = formatOf(*d);
        // Every note paragraph in the rows shares the same hanging indent and space after, so one
        // set of values serves them all.
        QCOMPARE(qRound(f.leftMargin()), 288);
        QCOMPARE(wp::firstIndent(f), -288);
        QCOMPARE(wp::spaceAfter(f), 115);
    }
    QCOMPARE(again.toRtf(), saved);
}

void TestParagraphStyles::characterStylesKeptThroughSave_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QByteArray>("written"); // with the file's associated font for other scripts
    // Each written run repeats the font, size and script words before its character style's own
    // formats.
    QTest::newRow("emphasis") << "carefully"
                              << "Emphasis"
                              << QByteArray(
                                     "{\\cs15\\f1\\fs24\\kerning1\\rtlch\\af2\\afs24\\alang1081\\ltrch\\i carefully}");
    QTest::newRow("strong emphasis")
        << "fully"
        << "Strong Emphasis"
        << QByteArray("{\\cs16\\f1\\fs24\\kerning1\\rtlch\\af2\\afs24\\alang1081\\ltrch\\b fully}");
    // A user's style sets underline, small caps and colour 1 on its run.
    QTest::newRow("a style of the user's")
        << "twelve dollars"
        << "Price Tag"
        << QByteArray(
               "{\\cs17\\f1\\fs24\\kerning1\\rtlch\\af2\\afs24\\alang1081\\ltrch\\ul\\scaps\\cf1 twelve dollars}");
    QTest::newRow("at a paragraph's end")
        << "strong at the end"
        << "Strong Emphasis"
        << QByteArray("{\\cs16\\f1\\fs24\\kerning1\\rtlch\\af2\\afs24\\alang1081\\ltrch\\b strong at the end}");
    // Text without a style is written with no \cs word at all.
    QTest::newRow("text without one")
        << "Our plan is "
        << "-" << QByteArray("{\\f1\\fs24\\kerning1\\rtlch\\af2\\afs24\\alang1081\\ltrch Our plan is }");
}

void TestParagraphStyles::characterStylesKeptThroughSave()
{
    QFETCH(QString, text);
    QFETCH(QString, style);
    QFETCH(QByteArray, written);
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(QStringLiteral("char-styles.rtf"))).ok());
    QCOMPARE(charStyleOf(doc, text), style);
    const QByteArray saved = doc.toRtf();
    QVERIFY2(saved.contains(written), saved.constData());
    wp::TextDocument again;
    QVERIFY(again.loadRtf(saved).ok());
    QCOMPARE(charStyleOf(again, text), style);
    // Saving the reread document gives the same bytes, for character styles as for paragraph
    // styles.
    QCOMPARE(again.toRtf(), saved);
}

void TestParagraphStyles::characterStyleEntries_data()
{
    // A character style's entry as read and written: only the formats it sets, no font or size
    // of its own, so that text of any size keeps its size when another word processor applies it.
    QTest::addColumn<QByteArray>("sheet");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<bool>("sized");
    // The \loch word is dropped from the written entry; \snext15 and \i stay.
    QTest::newRow("italic") << QByteArray("{\\*\\cs15\\snext15\\loch\\i Emphasis;}")
                            << QByteArray("{\\*\\cs15\\snext15\\i Emphasis;}") << false;
    QTest::newRow("its own size and font")
        << QByteArray("{\\*\\cs15\\f0\\fs32\\b Big;}") << QByteArray("{\\*\\cs15\\f0\\fs32\\b Big;}") << true;
    // Calmer builds on the bold, italic Loud and is written with \b0, so a reader that starts from
    // Loud turns bold off.
    QTest::newRow("based on another: what it turns off")
        << QByteArray("{\\*\\cs3\\b\\i Loud;}{\\*\\cs4\\sbasedon3\\i Calmer;}")
        << QByteArray("{\\*\\cs4\\sbasedon3\\b0\\i Calmer;}") << false;
    // A character style's \sbasedon and \snext pointing at a paragraph style are left out when the
    // entry is written.
    QTest::newRow("based on a paragraph style: not written")
        << QByteArray("{\\s1 P;}{\\*\\cs4\\sbasedon1\\snext1\\ul Under;}") << QByteArray("{\\*\\cs4\\ul Under;}")
        << false;
    QTest::newRow("hex and unicode name")
        << QByteArray("{\\*\\cs9\\b Caf\\'e9 \\u8364?;}") << QByteArray("{\\*\\cs9\\b Caf\\'e9 \\'80;}") << false;
    // Escaped braces and the backslash in a name are written back escaped, byte for byte.
    QTest::newRow("braces and backslash in the name")
        << QByteArray("{\\*\\cs9\\b a\\{b\\}\\\\c;}") << QByteArray("{\\*\\cs9\\b a\\{b\\}\\\\c;}") << false;
}

void TestParagraphStyles::characterStyleEntries()
{
    QFETCH(QByteArray, sheet);
    QFETCH(QByteArray, written);
    QFETCH(bool, sized);
    wp::TextDocument doc;
    QVERIFY(
        doc.loadRtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\stylesheet" + sheet + "}\\pard Body\\par}").ok());
    const QByteArray saved = doc.toRtf();
    QVERIFY2(saved.contains(written), saved.constData());
    wp::TextDocument again;
    QVERIFY(again.loadRtf(saved).ok());
    // The reread sheet lists the same numbers, names, bases and next styles as the first one.
    QCOMPARE(sheetOf(again), sheetOf(doc));
    QCOMPARE(again.toRtf(), saved);
    // In every row the entry under test is the last one in the sheet, including the rows with two
    // entries.
    const wp::ParagraphStyle &last = again.paragraphStyles().back();
    QCOMPARE(last.kind, wp::StyleKind::Character);
    QCOMPARE(last.chars.hasProperty(QTextFormat::FontPointSize), sized);
    QCOMPARE(last.chars.hasProperty(QTextFormat::FontFamilies), sized);
}

void TestParagraphStyles::tableStylesKeptThroughSave_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QByteArray>("written");
    // The \ts15 word follows \trleft in each row of the Table Grid table, up to its last row.
    QTest::newRow("first row") << "Grid one"
                               << "Table Grid" << QByteArray("\\trowd\\trgaph108\\trleft-108\\ts15\\");
    QTest::newRow("last row of the table") << "Grid three"
                                           << "Table Grid" << QByteArray("\\trowd\\trgaph108\\trleft-108\\ts15\\");
    // In the second table, \ts16 comes just before the cell boundaries.
    QTest::newRow("another table") << "Shaded one"
                                   << "Light Shading" << QByteArray("\\trleft-108\\ts16\\cellx");
    // A row without a table style has no \ts word between \trleft and \cellx.
    QTest::newRow("a row without one") << "Plain one"
                                       << "-" << QByteArray("\\trowd\\trgaph108\\trleft-108\\cellx");
    // The stylesheet entries, with the row, cell and border words as read.
    QTest::newRow("entry") << "Grid one"
                           << "Table Grid"
                           << QByteArray("{\\*\\ts15\\tsrowd\\trbrdrt\\brdrs\\brdrw4\\brdrcf1\\trbrdrl\\brdrs");
    // The entry keeps \spriority, its base, its next style, and the paragraph and font words that
    // come before the name.
    QTest::newRow("entry based on another") << "Shaded one"
                                            << "Light Shading"
                                            << QByteArray("\\spriority60\\sbasedon11\\snext16\\widctlpar\\qc\\sa0\\f2"
                                                          "\\fs24\\b Light Shading;}");
    // A character style applied inside a table cell is written in that cell.
    QTest::newRow("character style in a cell") << "Grid one"
                                               << "Table Grid" << QByteArray("{\\cs17\\f1\\fs20\\b\\cf1 two}");
}

void TestParagraphStyles::tableStylesKeptThroughSave()
{
    QFETCH(QString, text);
    QFETCH(QString, style);
    QFETCH(QByteArray, written);
    wp::TextDocument doc;
    // This fixture is read without the writer/ prefix that fixture() adds.
    QVERIFY(doc.loadRtf(testing::fixtureBytes(QStringLiteral("table-styles.rtf"))).ok());
    QCOMPARE(rowStyleOf(doc, text), style);
    const QByteArray saved = doc.toRtf();
    QVERIFY2(saved.contains(written), saved.constData());
    wp::TextDocument again;
    QVERIFY(again.loadRtf(saved).ok());
    QCOMPARE(rowStyleOf(again, text), style);
    QCOMPARE(sheetOf(again), sheetOf(doc));
    // Checked after the reload whatever the row, so the cell run two keeps Strong Blue in every
    // case.
    QCOMPARE(charStyleOf(again, QStringLiteral("two")), QStringLiteral("Strong Blue"));
    QCOMPARE(again.toRtf(), saved);
}

void TestParagraphStyles::tableStyleColoursFollowTheColourTable()
{
    // A table style's colour words name colours of the file's colour table; our file numbers its
    // colours anew, and each word names the same colour in it.
    wp::TextDocument doc;
    // The colour table has the automatic colour at 0, #010203 at 1 and #c80000 at 2, since 200 is
    // 0xc8. \brdrcf2, \tscellcbpat1, \tscellcfpat0 and \trcbpat99 cover a real colour, the
    // automatic one and one past the end.
    QVERIFY(doc.loadRtf("{\\rtf1\\ansi{\\colortbl;\\red1\\green2\\blue3;\\red200\\green0\\blue0;}{\\stylesheet"
                        "{\\*\\ts5\\tsrowd\\trbrdrt\\brdrs\\brdrcf2\\tscellcbpat1\\tscellcfpat0\\trcbpat99 Red Lines;}}"
                        "\\pard Body\\par}")
                .ok());
    wp::TextDocument again;
    QVERIFY(again.loadRtf(doc.toRtf()).ok());
    for (const wp::TextDocument *d : {&doc, &again}) {
        // Table styles are looked up with the Table kind, so number 5 must resolve as a table
        // entry.
        const wp::ParagraphStyle *s = d->style(5, wp::StyleKind::Table);
        QVERIFY(s);
        QStringList words;
        for (const wp::StyleWord &w : s->tableWords)
            words << QString::fromLatin1(w.name) + (w.isColor ? w.color.name() : QString());
        // Index 0 is the automatic colour; one past the table's end has none either.
        QCOMPARE(words, QStringList({"tsrowd", "trbrdrt", "brdrs", "brdrcf#c80000", "tscellcbpat#010203",
                                     "tscellcfpat#000000", "trcbpat#000000"}));
        // Index 5 is the tscellcfpat word: its colour must be invalid, which keeps it apart from a
        // real black.
        QVERIFY(!s->tableWords[5].color.isValid());
    }
}

void TestParagraphStyles::insertedCharacterStylesJoinTheDocument()
{
    // Pasted text's character styles take the document's of the same name and kind; a paragraph
    // style of the same name is another style.
    wp::TextDocument doc;
    // The document has Emphasis as a paragraph style at 15 and Strong Emphasis as a character
    // style at 16, applied to words.
    QVERIFY(doc.loadRtf("{\\rtf1\\ansi{\\stylesheet{\\s0 Normal;}{\\s15 Emphasis;}{\\*\\cs16\\i Strong Emphasis;}}"
                        "\\pard\\s0 Own {\\cs16\\i words}\\par}")
                .ok());
    QTextCursor c(doc.body());
    c.movePosition(QTextCursor::End);
    c.insertBlock();
    // char-styles.rtf has Emphasis, Strong Emphasis and Price Tag as character styles, the first
    // at the same number 15 as the document's paragraph Emphasis.
    QVERIFY(doc.insertRtf(c, fixture(QStringLiteral("char-styles.rtf"))).ok());
    QCOMPARE(charStyleOf(doc, QStringLiteral("words")), QStringLiteral("Strong Emphasis"));
    // The inserted Strong Emphasis joins the document's own of the same name and kind.
    QCOMPARE(charStyleOf(doc, QStringLiteral("fully")), QStringLiteral("Strong Emphasis"));
    // The inserted Emphasis does not take the paragraph style of that name; it is added as a
    // character style.
    QCOMPARE(charStyleOf(doc, QStringLiteral("carefully")), QStringLiteral("Emphasis"));
    QCOMPARE(charStyleOf(doc, QStringLiteral("twelve dollars")), QStringLiteral("Price Tag"));
    QStringList names;
    for (const wp::ParagraphStyle &s : doc.paragraphStyles())
        names << s.name;
    QCOMPARE(names.count(QStringLiteral("Strong Emphasis")), 1);
    // Emphasis appears twice, once of each kind, while Strong Emphasis appears once.
    QCOMPARE(names.count(QStringLiteral("Emphasis")), 2);
    wp::TextDocument again;
    QVERIFY(again.loadRtf(doc.toRtf()).ok());
    QCOMPARE(charStyleOf(again, QStringLiteral("carefully")), QStringLiteral("Emphasis"));
    QCOMPARE(charStyleOf(again, QStringLiteral("words")), QStringLiteral("Strong Emphasis"));
}

// The other word processor finds the same character styles on the same text in our saved file as
// in its own (when it is installed).
void TestParagraphStyles::savedCharacterStylesReadByWriter()
{
    // Skipped when no office program is found, as savedStylesReadByWriter is.
    if (officeProgram().isEmpty())
        QSKIP("LibreOffice is not installed");
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(QStringLiteral("char-styles.rtf"))).ok());
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("saved.rtf")));
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(doc.toRtf()) > 0);
    f.close();
    const QString out = dir.filePath(QStringLiteral("out"));
    // Converts the saved file to flat ODF into the out folder; the file read back is named after
    // the input.
    convertWithOffice(dir, QStringLiteral("fodt"), out, {f.fileName()});
    QFile back(out + QStringLiteral("/saved.fodt"));
    QVERIFY(back.open(QIODevice::ReadOnly));
    const QByteArray fodt = back.readAll();
    // Each run must come out as its own span named by its style, with spaces written as _20_, and
    // the run at the paragraph's end must too.
    for (const char *span : {"<text:span text:style-name=\"Emphasis\">carefully</text:span>",
                             "<text:span text:style-name=\"Strong_20_Emphasis\">fully</text:span>",
                             "<text:span text:style-name=\"Price_20_Tag\">twelve dollars</text:span>",
                             "<text:span text:style-name=\"Strong_20_Emphasis\">strong at the end</text:span>"})
        QVERIFY2(fodt.contains(span), span);
    // Price Tag is defined as a style of the text family, under its display name with the space.
    QVERIFY(fodt.contains("style:display-name=\"Price Tag\" style:family=\"text\""));
}

// Creates the application object and runs every private slot of the class, once for each data row.
QTEST_MAIN(TestParagraphStyles)
#include "tst_paragraphstyles.moc"
