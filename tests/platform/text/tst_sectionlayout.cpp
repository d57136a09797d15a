// Documents Writer made, laid out as Writer lays them out (the figures below are Writer's, from its
// PDF of the same file): sections with a page or columns of their own on their own pages, found
// again by the caret and the mouse and laid out again after an edit, and a table of percent width.
#include "platform/text/pagerenderer.h"
#include "platform/text/textdocument.h"
#include "platform/text/textformats.h"
#include "testdocs.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QtTest>
#include <functional>
#include <memory>

using namespace testing;

namespace {

QByteArray fixture(const QString &name)
{
    return testing::fixtureBytes(name);
}

// Forty headings kept with the paragraph under them, two paragraphs in three kept whole and every
// fifth a list item: a page edge parts many of them, so the pages come from a copy of the body.
QByteArray keptDocument()
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\n"
                     "{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}\\listid1}}"
                     "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\n";
    for (int i = 0; i < 40; ++i) {
        rtf += "\\pard\\keepn\\sb240\\sa120\\b\\fs28 Heading " + QByteArray::number(i) + "\\par\n\\pard\\plain";
        if (i % 3 != 2)
            rtf += "\\keep";
        rtf += i % 5 == 4 ? "\\ls1\\li720\\fs24 Item " : "\\fs24 Text " + QByteArray::number(i) + " ";
        for (int k = 0; k < 3 + i % 7; ++k)
            rtf += "Words of a paragraph under a heading, long enough to take a few lines of the page. ";
        rtf += "\\par\n";
    }
    return rtf + "}";
}

// Gives every paragraph that is not kept with the next 12 pt of space after, in one edit.
void spaceAfterUnkeptParagraphs(wp::TextDocument &d)
{
    QTextCursor c(d.body());
    c.beginEditBlock();
    for (QTextBlock b = d.body()->begin(); b.isValid(); b = b.next())
        if (!b.blockFormat().boolProperty(wp::KeepWithNextProperty)) {
            QTextBlockFormat f;
            f.setBottomMargin(12);
            QTextCursor(b).mergeBlockFormat(f);
        }
    c.endEditBlock();
}

// The first paragraph whose text begins with `prefix` on a page of its own below a paragraph on the
// page before, on pages laid out afresh; with `beforeLoose`, the first before a paragraph not kept
// whole.
QTextBlock firstBeginningAPage(wp::TextDocument &d, const QString &prefix, bool beforeLoose = false)
{
    wp::PageRenderer pages(d);
    for (QTextBlock b = d.body()->begin().next(); b.isValid(); b = b.next()) {
        int page = 0, before = 0;
        QRectF line;
        if (beforeLoose && b.next().blockFormat().boolProperty(wp::KeepTogetherProperty))
            continue;
        if (b.text().startsWith(prefix) && pages.caretPlace(b.position(), &page, &line) &&
            pages.caretPlace(b.previous().position(), &before, &line) && before < page)
            return b;
    }
    return d.body()->lastBlock();
}

// Where a text first is in the body.
int positionOf(wp::TextDocument &d, const QString &text)
{
    return d.body()->find(text).selectionStart();
}

QStringList sortedWords(QString text)
{
    text.replace(QRegularExpression(QStringLiteral("[\\t\\n\\f]")), QStringLiteral(" "));
    QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    words.sort();
    return words;
}

} // namespace

Q_DECLARE_METATYPE(QList<WriterWord>)

class TestSectionLayout : public QObject {
    Q_OBJECT
private slots:
    void pagesAsWriter_data();
    void pagesAsWriter();
    void wordsWhereWriterPutsThem_data();
    void wordsWhereWriterPutsThem();
    void sectionsWithinAPage();
    void sectionsWithinAPageKeepEveryWord_data();
    void sectionsWithinAPageKeepEveryWord();
    void caretAndMouseFindEachOther_data();
    void caretAndMouseFindEachOther();
    void editsLayTheSectionsOutAgain();
    void editedPagesAsFreshlyLaidOut_data();
    void editedPagesAsFreshlyLaidOut();
    void headingsGoWithTheirParagraph_data();
    void headingsGoWithTheirParagraph();
    void sameSetupKeepsOnePageRun();
    void writtenBackAsRead();
    void columnWidthsWrittenBackAsRead_data();
    void columnWidthsWrittenBackAsRead();
    void breaksWrittenBackAsRead_data();
    void breaksWrittenBackAsRead();
    void splitRowClosedAtPageFoot();
};

void TestSectionLayout::pagesAsWriter_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QList<QSize>>("sizes"); // points
    // Words by page and place in the page's reading order, with Writer's position in points.
    QTest::addColumn<QList<PdfWord>>("words");
    QTest::addColumn<QList<int>>("index");

    // A portrait section, a landscape one with an eight-column table across its width, and one with
    // two-inch margins (Writer made the file).
    QTest::newRow("landscape and wide margins")
        << QStringLiteral("section-pages.rtf") << QList<QSize>{{612, 792}, {792, 612}, {612, 792}, {612, 792}}
        << QList<PdfWord>{{1, "Alpha", 72.1, 71.8},     {2, "Bravo", 72.1, 71.8},  {2, "R1C8", 639.1, 86.1},
                          {3, "Charlie", 144.1, 143.8}, {4, "loan", 144.1, 143.8}, {4, "budget.", 173.7, 309.4}}
        << QList<int>{1, 1, 18, 1, 1, 113};
    // Two columns, then three with a line between them, each section on new pages.
    QTest::newRow("columns") << QStringLiteral("section-columns.rtf")
                             << QList<QSize>{{612, 792}, {612, 792}, {612, 792}, {612, 792}}
                             << QList<PdfWord>{{2, "Delta", 72.1, 71.8},   {2, "forecast.", 324.1, 71.8},
                                               {3, "quarter", 72.1, 71.8}, {4, "Echo", 72.1, 71.8},
                                               {4, "Margin", 234.1, 71.8}, {4, "forecast.", 323.9, 485.8}}
                             << QList<int>{1, 283, 1, 1, 184, 303};
    // A table of 100% width from Writer's HTML import: its cells' edges run far past the page,
    // narrowed in proportion to end at the right margin ("Total" whole, within it).
    QTest::newRow("percent-width table") << QStringLiteral("percent-width-table.rtf") << QList<QSize>{{595, 841}}
                                         << QList<PdfWord>{{1, "Quantity", 297.4, 54.8},
                                                           {1, "Total", 486.1, 54.8},
                                                           {1, "30.00", 486.1, 95.0}}
                                         << QList<int>{5, 7, 21};
}

void TestSectionLayout::pagesAsWriter()
{
    QFETCH(QString, file);
    QFETCH(QList<QSize>, sizes);
    QFETCH(QList<PdfWord>, words);
    QFETCH(QList<int>, index);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("poppler-utils is not installed");
    wp::TextDocument d;
    QVERIFY(d.loadRtf(fixture(file)).ok());
    wp::PageRenderer r(d);
    QCOMPARE(r.pageCount(), sizes.size());
    for (int page = 1; page <= sizes.size(); ++page) {
        const wp::PageSetup ps = r.pageSetupOf(page);
        QCOMPARE(QSize(ps.width / 20, ps.height / 20), sizes[page - 1]);
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    QVERIFY(r.writePdf(pdf));
    const QList<PdfWord> drawn = pdfWords(pdf);
    // Every word once: those of the text, no more, no fewer.
    QStringList printed;
    for (const PdfWord &w : drawn)
        printed.append(w.text);
    printed.sort();
    QCOMPARE(printed, sortedWords(d.plainText()));
    // Where Writer puts them, within a few points.
    for (int i = 0; i < words.size(); ++i) {
        const PdfWord &want = words[i];
        QList<PdfWord> onPage;
        for (const PdfWord &w : drawn)
            if (w.page == want.page)
                onPage.append(w);
        QVERIFY2(index[i] <= onPage.size(), qPrintable(want.text));
        const PdfWord &got = onPage[index[i] - 1];
        const QString where = QStringLiteral("%1 on page %2 at %3,%4; Writer %5,%6")
                                  .arg(got.text)
                                  .arg(want.page)
                                  .arg(got.x)
                                  .arg(got.y)
                                  .arg(want.x)
                                  .arg(want.y);
        QVERIFY2(got.text == want.text, qPrintable(where));
        QVERIFY2(qAbs(got.x - want.x) <= 6 && qAbs(got.y - want.y) <= 6, qPrintable(where));
    }
}

void TestSectionLayout::wordsWhereWriterPutsThem_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("pages");
    // Writer's positions of the words in points, from its PDF of the same file.
    QTest::addColumn<QList<WriterWord>>("words");

    // The space above a paragraph stays at the top of the first page, after a page break and at a
    // section that starts a page of other margins (the page holds a line less for it).
    QTest::newRow("space above at page tops")
        << QStringLiteral("space-at-page-tops.rtf") << 4
        << QList<WriterWord>{
               {1, "Opening", 1, 72.1, 83.9}, {1, "Body", 1, 72.1, 108.3},    {1, "Filler", 42, 72.1, 693.9},
               {2, "Filler", 1, 72.1, 71.8},  {2, "Flowing", 1, 72.1, 103.7}, {3, "Broken", 1, 72.1, 83.9},
               {3, "Text", 1, 72.1, 108.3},   {4, "Wide", 1, 144.1, 158.8},   {4, "Closing", 1, 144.1, 172.6}};
    // Sections that begin within a page keep its margins, though they set their own: one of
    // two-inch margins, two columns, three with other margins (balanced above the next section),
    // one column again, all on the first page.
    QTest::newRow("sections within a page, other margins")
        << QStringLiteral("continuous-sections.rtf") << 1
        << QList<WriterWord>{
               {1, "Narrow", 1, 72.1, 194.2},    {1, "NarrowB", 1, 72.1, 269.2},  {1, "Twocol", 1, 72.1, 316.6},
               {1, "pastry", 22, 324.1, 316.6},  {1, "TwocolB", 1, 324.1, 364.0}, {1, "sugar", 16, 72.1, 454.6},
               {1, "Three", 1, 72.1, 474.4},     {1, "flour", 24, 234.1, 474.4},  {1, "flour", 28, 234.1, 557.2},
               {1, "revenue", 14, 396.1, 474.4}, {1, "sugar", 29, 396.1, 543.4},  {1, "Closing", 1, 72.1, 577.0}};
    // Two columns with other margins from within the first page over the second, where they end
    // the document: the page's margins on both, the second page's columns not balanced.
    QTest::newRow("columns within a page over the next")
        << QStringLiteral("continuous-columns-over-a-page.rtf") << 2
        << QList<WriterWord>{{1, "Narrow", 1, 72.1, 146.8},   {1, "margin", 10, 324.1, 146.8},
                             {1, "margin", 26, 324.1, 698.8}, {2, "customer", 1, 72.1, 71.8},
                             {2, "Later", 1, 72.1, 478.0},    {2, "sales", 16, 72.1, 533.2}};
    // Columns that begin within a page fill one after the other where the document ends and where
    // the next section breaks the page: all in the first column here.
    QTest::newRow("columns at the document's end")
        << QStringLiteral("columns-at-the-end.rtf") << 1
        << QList<WriterWord>{
               {1, "Endcol", 1, 72.1, 133.0}, {1, "EndcolB", 1, 72.1, 277.0}, {1, "product", 7, 72.1, 373.6}};
    QTest::newRow("columns before a page break") << QStringLiteral("columns-before-a-page-break.rtf") << 2
                                                 << QList<WriterWord>{{1, "Midcol", 1, 72.1, 119.2},
                                                                      {1, "MidcolB", 1, 72.1, 263.2},
                                                                      {1, "customer", 10, 72.1, 359.8},
                                                                      {2, "Nextpage", 1, 72.1, 71.8}};
    // Column breaks in three columns within a page: the text after each starts the next column;
    // the section below goes on under the longest.
    QTest::newRow("column breaks") << QStringLiteral("column-breaks.rtf") << 1
                                   << QList<WriterWord>{
                                          {1, "First", 1, 72.1, 119.2},     {1, "Secondcol", 1, 240.1, 119.2},
                                          {1, "Breaktwo", 1, 240.1, 174.4}, {1, "Thirdcol", 1, 408.1, 119.2},
                                          {1, "market", 4, 408.1, 146.8},   {1, "Breakone", 1, 72.1, 208.0},
                                          {1, "Closing", 1, 72.1, 221.8}};
    // Where a page begins with a paragraph only because the text flows on, its first line stands at
    // the body's top: neither the paragraph's space above nor the space below the one before it
    // goes over (headings of 24, 14.4 and 10 points above, 12, 5.75, 3 and 20 below, some of
    // exact line spacing, which keeps its line's place in it). A first paragraph of several lines
    // keeps its space above at the top of the first page, its later lines under it. The first
    // word of each page, the first of its second line and its last word.
    QTest::newRow("page tops where the text flows on")
        << QStringLiteral("page-top-spacing.rtf") << 7
        << QList<WriterWord>{
               {1, "Opening", 1, 72.1, 89.8}, {1, "bread", 1, 72.1, 103.6}, {1, "customer", 22, 471.7, 698.2},
               {2, "flour", 1, 72.1, 71.8},   {2, "dough", 1, 72.1, 85.6},  {2, "oven", 23, 260.4, 676.8},
               {3, "Body16", 1, 72.1, 71.8},  {3, "season", 1, 72.1, 85.6}, {3, "customer", 17, 252.5, 694.3},
               {4, "Body24", 1, 72.1, 71.8},  {4, "bakery", 2, 72.1, 85.6}, {4, "yeast", 21, 499.8, 697.4},
               {5, "Exact34", 1, 72.1, 75.0}, {5, "Body34", 1, 72.1, 92.8}, {5, "dough", 21, 194.0, 700.3},
               {6, "Fixed43", 1, 72.1, 73.4}, {6, "season", 1, 72.1, 89.4}, {6, "sugar", 24, 505.5, 694.0},
               {7, "market", 1, 72.1, 71.8},  {7, "dough", 2, 72.1, 85.6},  {7, "staff", 7, 321.9, 515.3}};
    // Paragraphs with widow control, 5.75 points apart: every page's first line at the body's top,
    // those the layout breaks by itself too (pages 4, 9 and 11).
    QTest::newRow("page tops with widow control")
        << QStringLiteral("writer/widow.rtf") << 13
        << QList<WriterWord>{
               {1, "doughq0", 1, 72.1, 71.8},      {2, "romeoq14", 1, 72.1, 71.8},   {3, "bakeryq25", 1, 72.1, 71.8},
               {4, "sierraq35", 1, 72.1, 71.8},    {5, "sierraq47", 1, 72.1, 71.8},  {6, "bravoq57", 1, 72.1, 71.8},
               {7, "indiaq67", 1, 72.1, 71.8},     {8, "marketq78", 1, 72.1, 71.8},  {9, "charlieq93", 1, 72.1, 71.8},
               {10, "sugarq104", 1, 72.1, 71.8},   {11, "tangoq114", 1, 72.1, 71.8}, {12, "limaq127", 1, 72.1, 71.8},
               {13, "customerq139", 1, 72.1, 71.8}};
    // One-line paragraphs with no keeps or widow control, 6 points below each, then 12 above, then
    // both after a page break: where the text flows on, each page's first line is at the body's
    // top and the pages break where Writer breaks them; after the break the space above stays.
    QTest::newRow("page tops between plain paragraphs")
        << QStringLiteral("space-between-at-page-tops.rtf") << 7
        << QList<WriterWord>{
               {1, "After0", 1, 72.1, 71.8},   {1, "After1", 1, 72.1, 91.6},   {1, "After32", 1, 72.1, 705.4},
               {2, "After33", 1, 72.1, 71.8},  {2, "After34", 1, 72.1, 91.6},  {2, "Before18", 1, 72.1, 686.8},
               {3, "Before19", 1, 72.1, 71.8}, {3, "Before20", 1, 72.1, 97.6}, {3, "Before43", 1, 72.1, 691.0},
               {4, "Before44", 1, 72.1, 71.8}, {5, "Broken", 1, 72.1, 83.8},   {5, "Both0", 1, 72.1, 115.6},
               {5, "Both18", 1, 72.1, 688.0},  {6, "Both19", 1, 72.1, 71.8},   {6, "Both20", 1, 72.1, 103.6},
               {6, "Both38", 1, 72.1, 676.0},  {7, "Both39", 1, 72.1, 71.8}};
    // A first paragraph of exact line spacing keeps its space above too, as does one of exact
    // spacing after a page break.
    QTest::newRow("exact spacing at page tops")
        << QStringLiteral("exact-spacing-first.rtf") << 4
        << QList<WriterWord>{
               {1, "Exact", 1, 72.1, 92.7},    {1, "Body0", 1, 72.1, 115.8},  {1, "oven", 45, 498.3, 695.4},
               {2, "lease", 1, 72.1, 71.8},    {2, "Body13", 1, 72.1, 91.4},  {2, "flour", 33, 273.8, 704.3},
               {3, "Body27", 1, 72.1, 71.8},   {3, "revenue", 1, 72.1, 85.6}, {3, "staff", 8, 177.7, 207.5},
               {4, "Broken99", 1, 72.1, 87.6}, {4, "market", 1, 72.1, 102.6}, {4, "supply", 15, 72.1, 354.0}};
    // A landscape section that opens with a paragraph of several lines, 20 points above it: the
    // space stands at the top of its first page, and the text flows on to the next from the body's
    // top.
    QTest::newRow("a section's first paragraph of several lines")
        << QStringLiteral("section-first-paragraph.rtf") << 5
        << QList<WriterWord>{
               {1, "Body0", 1, 72.1, 71.8},   {1, "bread", 3, 72.1, 85.6},    {1, "revenue", 42, 288.0, 700.9},
               {2, "Body12", 1, 72.1, 71.8},  {2, "revenue", 2, 72.1, 85.6},  {2, "season", 17, 312.9, 401.9},
               {3, "Wide", 1, 108.1, 91.8},   {3, "market", 1, 108.1, 105.6}, {3, "oven", 23, 647.3, 516.4},
               {4, "staff", 1, 108.1, 71.8},  {4, "Land9", 1, 108.1, 91.4},   {4, "sugar", 34, 242.7, 521.5},
               {5, "Land20", 1, 108.1, 71.8}, {5, "sugar", 1, 108.1, 85.6},   {5, "season", 12, 222.4, 301.8}};
    // Columns of their own widths: two (2 and 4 inches, a quarter inch apart) over two pages, their
    // first paragraph 18 points below the top, then three (1.25, 2.5 and 1.65 inches) within a
    // page, balanced above the text below them; the widths grow to fill the body, the spaces stay.
    QTest::newRow("columns of unequal widths")
        << QStringLiteral("unequal-columns.rtf") << 4
        << QList<WriterWord>{
               {2, "Uneq0", 1, 72.1, 89.8},    {2, "growth", 9, 240.2, 89.8},    {2, "Uneq2", 1, 72.1, 543.4},
               {2, "Uneq3", 1, 240.2, 164.8},  {2, "bakery", 21, 271.2, 685.6},  {3, "Uneq9", 1, 72.1, 215.8},
               {3, "Uneq11", 1, 240.2, 105.4}, {3, "revenue", 24, 240.2, 407.2}, {4, "Middle", 1, 72.1, 71.8},
               {4, "Three0", 1, 72.1, 119.2},  {4, "oven", 6, 184.6, 119.2},     {4, "Three1", 1, 184.6, 194.2},
               {4, "sales", 8, 410.2, 119.2},  {4, "Three3", 1, 410.2, 235.6},   {4, "Closing", 1, 72.1, 454.6},
               {4, "sales", 15, 72.1, 482.2}};
    // Two columns from a new page whose first paragraph of several lines has 24 points above it:
    // that space stands over both columns of the first page, not the next.
    QTest::newRow("columns opening with space above")
        << QStringLiteral("columns-opening-space.rtf") << 3
        << QList<WriterWord>{
               {1, "Opening", 1, 72.1, 71.8}, {2, "First", 1, 72.1, 95.8},   {2, "growth", 15, 324.1, 95.8},
               {2, "Col2", 1, 72.1, 652.0},   {2, "Col3", 1, 324.1, 212.2},  {2, "cash", 27, 483.7, 679.6},
               {3, "Col6", 1, 72.1, 71.8},    {3, "Col10", 1, 324.1, 119.2}, {3, "product", 29, 422.4, 428.8}};
    QTest::newRow("the document's columns opening with space above")
        << QStringLiteral("columns-from-the-start.rtf") << 1
        << QList<WriterWord>{{1, "First", 1, 72.1, 95.8}, {1, "Col1", 1, 72.1, 452.8}, {1, "bakery", 8, 111.7, 577.0}};
    // Two columns from within the first page with a long table that the second column's foot
    // parts: the table goes on at the next page's top rather than moving there whole.
    QTest::newRow("a table across columns onto the next page")
        << QStringLiteral("table-across-columns.rtf") << 3
        << QList<WriterWord>{{1, "Opening", 1, 72.1, 71.8}, {1, "Before", 1, 72.1, 119.2}, {1, "R0A", 1, 72.1, 691.5}};
    // Two columns from a page's foot with room for a line: the paragraph above the table takes
    // the first column's last line and the table's first row the second's; the rest goes on at
    // the next page's top. With less room than a line, the columns start on the next page.
    QTest::newRow("columns with a line's room at the page foot") << QStringLiteral("columns-near-the-foot.rtf") << 2
                                                                 << QList<WriterWord>{{1, "Table", 1, 72.1, 692.8},
                                                                                      {1, "Item1", 1, 324.1, 692.8},
                                                                                      {1, "Val1", 1, 424.1, 692.8},
                                                                                      {2, "Item2", 1, 72.1, 72.3},
                                                                                      {2, "After.", 1, 72.1, 129.5}};
    QTest::newRow("columns with less than a line's room at the page foot")
        << QStringLiteral("columns-past-the-foot.rtf") << 2
        << QList<WriterWord>{{2, "Table", 1, 72.1, 71.8}, {2, "Item1", 1, 72.1, 85.6}, {2, "After.", 1, 72.1, 157.1}};
    // A list of four levels ("1.", "a)", "(i)", "A."): each number at its paragraph's first-line
    // indent, the text at its left indent, a later line under the first line's text.
    QTest::newRow("list levels") << QStringLiteral("list-levels.rtf") << 1
                                 << QList<WriterWord>{{1, "1.", 1, 90.1, 85.6},      {1, "Market", 1, 108.1, 85.6},
                                                      {1, "a)", 1, 108.1, 99.4},     {1, "Customers", 1, 126.1, 99.4},
                                                      {1, "(i)", 1, 126.1, 113.2},   {1, "Households", 1, 147.7, 113.2},
                                                      {1, "A.", 1, 147.7, 127.0},    {1, "Renters", 1, 165.7, 127.0},
                                                      {1, "B.", 1, 147.7, 140.8},    {1, "(iii)", 1, 126.1, 168.4},
                                                      {1, "b)", 1, 108.1, 182.2},    {1, "2.", 1, 90.1, 196.0},
                                                      {1, "a)", 2, 108.1, 209.8},    {1, "A.", 2, 147.7, 237.4},
                                                      {1, "b)", 2, 108.1, 251.3},    {1, "Staffing", 1, 126.1, 251.3},
                                                      {1, "3.", 1, 90.1, 269.7},     {1, "Finance", 1, 108.1, 269.7},
                                                      {1, "shows", 1, 108.1, 283.5}, {1, "After", 1, 72.1, 297.3}};
}

void TestSectionLayout::wordsWhereWriterPutsThem()
{
    QFETCH(QString, file);
    QFETCH(int, pages);
    QFETCH(QList<WriterWord>, words);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("poppler-utils is not installed");
    wp::TextDocument d;
    QVERIFY(d.loadRtf(fixture(file)).ok());
    const QString off = differsFromWriter(d, pages, words, 1, 1);
    QVERIFY2(off.isEmpty(), qPrintable(off));
}

// Sections that start within a page (\\sbknone) with other columns than the text above go on
// below it on that page, as in Writer: one column, two (balanced, the text below them under the
// longer), one, three over two pages and balanced on the last, one. Writer's pages of each
// paragraph's first word and the column it starts in.
void TestSectionLayout::sectionsWithinAPage()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("poppler-utils is not installed");
    wp::TextDocument d;
    QVERIFY(d.loadRtf(fixture(QStringLiteral("section-within-page.rtf"))).ok());
    wp::PageRenderer r(d);
    QCOMPARE(r.pageCount(), 3);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    QVERIFY(r.writePdf(pdf));
    const QList<PdfWord> drawn = pdfWords(pdf);
    QStringList printed;
    for (const PdfWord &w : drawn)
        printed.append(w.text);
    printed.sort();
    QCOMPARE(printed, sortedWords(d.plainText()));
    const auto at = [&](const QString &text) {
        for (const PdfWord &w : drawn)
            if (w.text == text)
                return w;
        return PdfWord{0, text, 0, 0};
    };
    // Writer's page and top-left corner of each paragraph's first word.
    const QList<PdfWord> writer = {
        {1, "Opening", 72.1, 71.8},   {1, "Second", 72.1, 120.4},   {1, "Column0", 72.1, 169.0},
        {1, "Column1", 72.1, 272.8},  {1, "Column2", 72.1, 376.6},  {1, "Column3", 324.1, 217.6},
        {1, "Column4", 324.1, 321.4}, {1, "Between", 72.1, 439.0},  {1, "Third0", 72.1, 487.6},
        {1, "Third2", 234.1, 522.4},  {1, "Third4", 396.1, 563.8},  {2, "Third8", 72.1, 438.4},
        {2, "Third13", 234.1, 452.2}, {2, "Third18", 396.1, 466.0}, {3, "Third21", 72.1, 203.2},
        {3, "Third25", 234.1, 293.2}, {3, "Third28", 396.1, 251.8}, {3, "Closing", 72.1, 514.6}};
    for (const PdfWord &w : writer) {
        const PdfWord got = at(w.text);
        const QString where = QStringLiteral("%1 on page %2 at %3,%4; Writer: page %5 at %6,%7")
                                  .arg(got.text)
                                  .arg(got.page)
                                  .arg(got.x)
                                  .arg(got.y)
                                  .arg(w.page)
                                  .arg(w.x)
                                  .arg(w.y);
        QVERIFY2(got.page == w.page && qAbs(got.x - w.x) <= 3 && qAbs(got.y - w.y) <= 4, qPrintable(where));
    }
    // Each section below the one above it: the paragraph between the two- and three-column sections
    // under the lower of the two columns, and above the three columns.
    double columnsFoot = 0;
    for (const PdfWord &w : drawn)
        if (w.page == 1 && w.y > at(QStringLiteral("Column0")).y && w.y < at(QStringLiteral("Between")).y)
            columnsFoot = std::max(columnsFoot, w.y);
    QVERIFY(at(QStringLiteral("Second")).y < at(QStringLiteral("Column0")).y);
    QVERIFY(columnsFoot > 0 && columnsFoot < at(QStringLiteral("Between")).y);
    QVERIFY(at(QStringLiteral("Between")).y < at(QStringLiteral("Third0")).y);
    // The two columns balanced: the right one ends within two lines of the left's foot.
    double left = 0, right = 0;
    for (const PdfWord &w : drawn)
        if (w.page == 1 && w.y >= at(QStringLiteral("Column0")).y && w.y < at(QStringLiteral("Between")).y)
            (w.x < 300 ? left : right) = std::max(w.x < 300 ? left : right, w.y);
    QVERIFY2(qAbs(left - right) <= 2 * 14, qPrintable(QStringLiteral("columns end at %1 and %2").arg(left).arg(right)));
    // Written back as read: the sections still start within their pages.
    wp::TextDocument again;
    QVERIFY(again.loadRtf(d.toRtf()).ok());
    QCOMPARE(wp::PageRenderer(again).pageCount(), 3);
}

void TestSectionLayout::sectionsWithinAPageKeepEveryWord_data()
{
    // Sections that start within a page (columns balanced, tables, notes the columns give room
    // to): every word printed, none twice.
    const auto para = [](int n, int words) {
        static const QStringList w = QStringLiteral("plan market cash growth sales product customer budget").split(' ');
        QStringList out;
        for (int i = 0; i < words; ++i)
            out << w[(n + i) % w.size()];
        return QByteArray("\\pard\\plain\\fs24 P") + QByteArray::number(n) + ' ' + out.join(' ').toLatin1() + "\\par\n";
    };
    const auto paras = [&](int from, int to, int words) {
        QByteArray out;
        for (int n = from; n < to; ++n)
            out += para(n, words);
        return out;
    };
    const auto section = [](int columns) {
        return "\\sect\\sectd\\sbknone\\cols" + QByteArray::number(columns) + "\\colsx720\n";
    };
    const QByteArray head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\paperw12240\\paperh15840"
                            "\\margl1440\\margr1440\\margt1440\\margb1440\n";
    const QByteArray table = "\\trowd\\trgaph108\\cellx3000\\cellx6000\\pard\\intbl A1\\cell B1\\cell\\row"
                             "\\trowd\\trgaph108\\cellx3000\\cellx6000\\pard\\intbl A2\\cell B2\\cell\\row\n";
    QTest::addColumn<QByteArray>("rtf");
    QTest::newRow("two columns to the end") << head + para(1, 40) + section(2) + paras(2, 12, 50) + "}";
    QTest::newRow("a table first, over pages")
        << head + paras(1, 9, 60) + section(2) + table + paras(10, 30, 30) + section(1) + para(40, 20) + "}";
    QTest::newRow("one, two, three, one")
        << head + para(1, 20) + section(2) + para(2, 30) + section(3) + para(3, 30) + section(1) + para(4, 20) + "}";
    QTest::newRow("a table across columns of unequal widths")
        << fixture(QStringLiteral("table-in-unequal-columns.rtf"));
    QTest::newRow("a note under balanced columns")
        << head + para(1, 20) + section(2) +
               "\\pard A note here{\\super\\chftn}{\\footnote\\pard\\plain\\fs20{\\super\\chftn} The note.}\\par" +
               para(3, 200) + section(1) + para(4, 20) + "}";
}

void TestSectionLayout::sectionsWithinAPageKeepEveryWord()
{
    QFETCH(QByteArray, rtf);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("poppler-utils is not installed");
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    wp::PageRenderer r(d);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    QVERIFY(r.writePdf(pdf));
    QHash<QString, int> printed;
    for (const PdfWord &w : pdfWords(pdf))
        ++printed[w.text];
    // Each word of the text as often as it is in the text (a note's mark aside, which the PDF
    // parts from its word).
    QHash<QString, int> text;
    for (const QString &w : sortedWords(d.plainText()))
        if (!w.contains(QRegularExpression(QStringLiteral("\\d"))))
            ++text[w];
    for (auto it = text.cbegin(); it != text.cend(); ++it)
        QVERIFY2(printed.value(it.key()) == it.value(),
                 qPrintable(QStringLiteral("%1: %2 of %3").arg(it.key()).arg(printed.value(it.key())).arg(it.value())));
}

void TestSectionLayout::caretAndMouseFindEachOther_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("sections on pages of their own") << QStringLiteral("section-columns.rtf");
    QTest::newRow("sections within pages") << QStringLiteral("section-within-page.rtf");
    QTest::newRow("sections within a page, other margins") << QStringLiteral("continuous-sections.rtf");
    QTest::newRow("column breaks") << QStringLiteral("column-breaks.rtf");
    QTest::newRow("columns of unequal widths") << QStringLiteral("unequal-columns.rtf");
    QTest::newRow("columns opening with space above") << QStringLiteral("columns-opening-space.rtf");
    QTest::newRow("a table across columns of unequal widths") << QStringLiteral("table-in-unequal-columns.rtf");
}

void TestSectionLayout::caretAndMouseFindEachOther()
{
    QFETCH(QString, file);
    wp::TextDocument d;
    QVERIFY(d.loadRtf(fixture(file)).ok());
    wp::PageRenderer r(d);
    QVERIFY(r.sectionPages());
    // Every word start in all sections and columns: the caret's place, clicked, gives the position back.
    const QString text = d.plainText();
    QSet<int> pages, columns;
    for (int pos = 0; pos < text.size(); ++pos) {
        if (pos > 0 && !text.at(pos - 1).isSpace())
            continue;
        int page = 0;
        QRectF line;
        QVERIFY(r.caretPlace(pos, &page, &line));
        QCOMPARE(r.pageOfPosition(pos), page);
        QVERIFY(line.top() >= 0 && line.bottom() <= r.pageSetupOf(page).height);
        const int hit = r.bodyHitTest(page, QPointF(line.left() + 1, line.center().y()));
        QVERIFY2(hit == pos, qPrintable(QStringLiteral("%1 hit as %2 on page %3").arg(pos).arg(hit).arg(page)));
        pages.insert(page);
        columns.insert(int(line.left()) / 1000);
    }
    QCOMPARE(pages.size(), r.pageCount());
    QVERIFY(columns.size() >= 3);
}

void TestSectionLayout::editsLayTheSectionsOutAgain()
{
    wp::TextDocument d;
    QVERIFY(d.loadRtf(fixture(QStringLiteral("section-columns.rtf"))).ok());
    wp::PageRenderer r(d);
    QCOMPARE(r.pageCount(), 4);
    // Text added to the two-column section fills more columns: the three-column section moves on.
    const int echo = d.plainText().indexOf(QStringLiteral("Echo"));
    QTextCursor c(d.body());
    c.setPosition(echo - 1);
    c.beginEditBlock();
    for (int i = 0; i < 150; ++i)
        c.insertText(QStringLiteral("\nAdded line of the two column section."));
    c.endEditBlock();
    QVERIFY(r.pageOfPosition(d.plainText().indexOf(QStringLiteral("Echo"))) > 4);
    // Undone, the pages are as before.
    d.body()->undo();
    QCOMPARE(r.pageOfPosition(d.plainText().indexOf(QStringLiteral("Echo"))), 4);
    QCOMPARE(r.pageCount(), 4);
}

using Edit = std::function<void(wp::TextDocument &)>;
Q_DECLARE_METATYPE(Edit)

void TestSectionLayout::editedPagesAsFreshlyLaidOut_data()
{
    QTest::addColumn<QString>("file"); // empty: keptDocument()
    QTest::addColumn<Edit>("edit");
    const auto typeAt = [](const QString &near, int offset, const QString &text) {
        return Edit([=](wp::TextDocument &d) {
            QTextCursor c(d.body());
            c.setPosition(positionOf(d, near) + offset);
            c.insertText(text);
        });
    };
    const auto formatWord = [](const QString &word, const QTextCharFormat &f) {
        return Edit([=](wp::TextDocument &d) {
            QTextCursor c(d.body());
            c.setPosition(positionOf(d, word));
            c.setPosition(c.position() + int(word.size()), QTextCursor::KeepAnchor);
            c.mergeCharFormat(f);
        });
    };
    const auto formatParagraph = [](const QString &near, const std::function<void(QTextBlockFormat &)> &change) {
        return Edit([=](wp::TextDocument &d) {
            QTextCursor c(d.body());
            c.setPosition(positionOf(d, near));
            QTextBlockFormat f = c.blockFormat();
            change(f);
            c.setBlockFormat(f);
        });
    };
    QTest::newRow("a letter in the first heading") << QString() << typeAt(QStringLiteral("Heading 0"), 3, "x");
    QTest::newRow("a letter in a heading further on") << QString() << typeAt(QStringLiteral("Heading 17"), 2, "x");
    QTest::newRow("a letter in a list item") << QString() << typeAt(QStringLiteral("Item"), 2, "x");
    QTest::newRow("a letter near the end") << QString() << Edit([](wp::TextDocument &d) {
        QTextCursor c(d.body());
        c.setPosition(d.body()->characterCount() - 10);
        c.insertText(QStringLiteral("x"));
    });
    QTest::newRow("words enough for another line")
        << QString() << typeAt(QStringLiteral("Text 9 "), 5, "more words that take the line on and over its end ");
    QTest::newRow("a line more early on")
        << QString() << typeAt(QStringLiteral("Text 0 "), 5, "more words that take the line on and over its end ");
    QTest::newRow("a paragraph half a page longer")
        << QString()
        << typeAt(
               QStringLiteral("Text 2 "), 5,
               QStringLiteral("Many more words to make the paragraph a good deal longer than it was. ").repeated(20));
    QTest::newRow("a heading of two lines")
        << QString() << typeAt(QStringLiteral("Heading 15"), 8, " and a title long enough to need a second line");
    QTest::newRow("lines taken out") << QString() << Edit([](wp::TextDocument &d) {
        QTextCursor c(d.body());
        c.setPosition(positionOf(d, QStringLiteral("Text 8 ")) + 7);
        c.setPosition(c.position() + 170, QTextCursor::KeepAnchor);
        c.removeSelectedText();
    });
    QTest::newRow("a line more near the end")
        << QString() << typeAt(QStringLiteral("Text 33 "), 5, "more words that take the line on and over its end ");
    // Words put in or taken out at a place drawn from a seed, the same each run.
    for (const quint32 first : {7u, 21u, 40u, 97u}) {
        auto seed = std::make_shared<quint32>(first);
        QTest::addRow("words in or out, seed %u", first) << QString() << Edit([seed](wp::TextDocument &d) {
            *seed = *seed * 1103515245u + 12345u;
            const int paragraph = int((*seed >> 8) % quint32(d.body()->blockCount()));
            const QTextBlock b = d.body()->findBlockByNumber(paragraph);
            QTextCursor c(d.body());
            c.setPosition(b.position() + int((*seed >> 4) % quint32(b.length())));
            if ((*seed >> 20) % 2 == 0) {
                c.insertText(QStringLiteral("word ").repeated(1 + int((*seed >> 12) % 30)));
            } else {
                c.setPosition(std::min(c.position() + int((*seed >> 12) % 150), b.position() + b.length() - 1),
                              QTextCursor::KeepAnchor);
                c.removeSelectedText();
            }
        });
    }
    QTest::newRow("a new paragraph") << QString() << typeAt(QStringLiteral("Text 12 "), 5, "\n");
    QTest::newRow("a new paragraph at the start") << QString() << typeAt(QStringLiteral("Heading 0"), 0, "\n");
    QTest::newRow("paragraphs pasted") << QString()
                                       << typeAt(QStringLiteral("Text 6 "), 5, "One.\nTwo, a little longer.\nThree.\n");
    QTest::newRow("two paragraphs joined") << QString() << Edit([](wp::TextDocument &d) {
        QTextCursor c(d.body());
        c.setPosition(positionOf(d, QStringLiteral("Text 20")));
        c.deletePreviousChar();
    });
    QTest::newRow("text over a paragraph end taken out") << QString() << Edit([](wp::TextDocument &d) {
        QTextCursor c(d.body());
        c.setPosition(positionOf(d, QStringLiteral("Text 24")) - 5);
        c.setPosition(c.position() + 30, QTextCursor::KeepAnchor);
        c.removeSelectedText();
    });
    for (const QString &kind : {QStringLiteral("Heading"), QStringLiteral("Text")}) {
        QTest::addRow("space above the first %s paragraph that begins a page", qPrintable(kind))
            << QString() << Edit([=](wp::TextDocument &d) {
                   QTextCursor c(firstBeginningAPage(d, kind, true));
                   QTextBlockFormat f = c.blockFormat();
                   f.setTopMargin(f.topMargin() + 40);
                   c.setBlockFormat(f);
               });
    }
    QTest::newRow("a letter deleted") << QString() << Edit([](wp::TextDocument &d) {
        QTextCursor c(d.body());
        c.setPosition(positionOf(d, QStringLiteral("Text 14")) + 1);
        c.deleteChar();
    });
    QTest::newRow("a large first word under a heading that begins a page")
        << QString() << Edit([](wp::TextDocument &d) {
               QTextCursor c(firstBeginningAPage(d, QStringLiteral("Heading")).next());
               c.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
               QTextCharFormat f;
               f.setFontPointSize(c.charFormat().fontPointSize() + 4);
               c.mergeCharFormat(f);
           });
    QTest::newRow("a small first word under a heading that begins a page")
        << QString() << Edit([](wp::TextDocument &d) {
               QTextCursor c(firstBeginningAPage(d, QStringLiteral("Heading"), true).next());
               c.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
               QTextCharFormat f;
               f.setFontPointSize(std::max<qreal>(2, c.charFormat().fontPointSize() - 4));
               c.mergeCharFormat(f);
           });
    const QString halfAPage =
        QStringLiteral("Many more words to make the paragraph a good deal longer than it was. ").repeated(20);
    for (const QString &kind : {QStringLiteral("Heading"), QStringLiteral("Text"), QStringLiteral("Item")}) {
        QTest::addRow("half a page more in the first %s paragraph that begins a page", qPrintable(kind))
            << QString() << Edit([=](wp::TextDocument &d) {
                   QTextCursor c(firstBeginningAPage(d, kind));
                   c.movePosition(QTextCursor::EndOfBlock);
                   c.insertText(halfAPage);
               });
    }
    QTextCharFormat bold, large;
    bold.setFontWeight(QFont::Bold);
    large.setFontPointSize(30);
    QTest::newRow("a word made bold") << QString() << formatWord(QStringLiteral("Text 21"), bold);
    QTest::newRow("a word made large") << QString() << formatWord(QStringLiteral("Text 22"), large);
    QTest::newRow("space above a heading")
        << QString() << formatParagraph(QStringLiteral("Heading 6"), [](QTextBlockFormat &f) {
               f.setTopMargin(f.topMargin() + 15);
           });
    QTest::newRow("a heading no longer kept")
        << QString() << formatParagraph(QStringLiteral("Heading 11"), [](QTextBlockFormat &f) {
               f.setProperty(wp::KeepWithNextProperty, false);
           });
    QTest::newRow("two paragraphs typed in before a look") << QString() << Edit([](wp::TextDocument &d) {
        QTextCursor c(d.body());
        c.setPosition(positionOf(d, QStringLiteral("Text 3")));
        c.insertText(QStringLiteral("x"));
        c.setPosition(positionOf(d, QStringLiteral("Text 30")));
        c.insertText(QStringLiteral("y"));
    });
    QTest::newRow("a typed letter undone") << QString() << Edit([](wp::TextDocument &d) {
        QTextCursor c(d.body());
        c.setPosition(positionOf(d, QStringLiteral("Heading 25")) + 1);
        c.insertText(QStringLiteral("x"));
        d.body()->undo();
    });
    const QString unequal = QStringLiteral("unequal-columns.rtf");
    QTest::newRow("a letter in a column of its own width") << unequal << typeAt(QStringLiteral("Uneq5"), 2, "x");
    QTest::newRow("a line more in a column of its own width")
        << unequal << typeAt(QStringLiteral("Uneq3"), 0, "more words that take the line on and over its end, more ");
    QTest::newRow("a line more in a balanced column of its own width")
        << unequal << typeAt(QStringLiteral("Three1"), 0, "more words that take the line on and over its end ");
    QTest::newRow("a line more in a table the columns' foot parts")
        << QStringLiteral("table-across-columns.rtf")
        << typeAt(QStringLiteral("R5B"), 0, "more words that take the cell on over a few more of its lines ");
    QTest::newRow("a line more in a table across columns of unequal widths")
        << QStringLiteral("table-in-unequal-columns.rtf")
        << typeAt(QStringLiteral("T3B"), 0, "more words that take the cell on over a few more of its lines ");
    const QString headings = QStringLiteral("kept-headings.rtf");
    QTest::newRow("a letter in a heading that went along") << headings << typeAt(QStringLiteral("Heading 12"), 2, "x");
    QTest::newRow("a letter before a heading that went along") << headings << typeAt(QStringLiteral("P11"), 0, "x");
    QTest::newRow("a line more before a heading that went along")
        << headings << typeAt(QStringLiteral("P11"), 0, "more words that take the line on and over its end, more ");
    QTest::newRow("a line more above a second heading")
        << headings << typeAt(QStringLiteral("P27"), 0, "more words that take the line on and over its end, more ");
    for (const QString &near : {QStringLiteral("P11"), QStringLiteral("P27")}) {
        // The paragraphs given space after first (the layout must not carry it over the page
        // edge above a heading that went along), then a line more each round.
        const auto counter = std::make_shared<int>(0);
        QTest::addRow("a line more before %s, space after paragraphs", qPrintable(near))
            << headings << Edit([=](wp::TextDocument &d) {
                   QTextCursor c(d.body());
                   if ((*counter)++ == 0)
                       spaceAfterUnkeptParagraphs(d);
                   c.setPosition(positionOf(d, near));
                   c.insertText(QStringLiteral("more words that take the line on and over its end, more "));
               });
    }
    const auto spacedCounter = std::make_shared<int>(0);
    QTest::newRow("a heading that went along no longer needs to, space after paragraphs")
        << headings << Edit([=](wp::TextDocument &d) {
               QTextCursor c(d.body());
               if ((*spacedCounter)++ == 0) {
                   spaceAfterUnkeptParagraphs(d);
                   return;
               }
               // The paragraph under the first heading that begins a page loses its words.
               const QTextBlock under = firstBeginningAPage(d, QStringLiteral("Heading")).next();
               c.setPosition(under.position());
               c.setPosition(under.position() + under.length() - 4, QTextCursor::KeepAnchor);
               c.removeSelectedText();
           });
    // Paragraphs with widow control, some moved whole and some going on from a line within them.
    const QString widow = QStringLiteral("writer/widow.rtf");
    QTest::newRow("widow control: a letter before a moved paragraph")
        << widow << typeAt(QStringLiteral("charlieq24"), 2, "x");
    QTest::newRow("widow control: lines more early on")
        << widow
        << typeAt(QStringLiteral("whiskeyq3"), 0,
                  QStringLiteral("more words to fill a line or two of the page ").repeated(3));
    QTest::newRow("widow control: a paragraph ended within one")
        << widow << typeAt(QStringLiteral("marketq50"), 0, QStringLiteral("\n"));
    QTest::newRow("widow control: a letter in a paragraph that goes on over a page")
        << widow << typeAt(QStringLiteral("romeoq92"), 1, "x");
    // The same paragraphs up to where one first goes on from a line within it: one run of pages.
    const QString moves = QStringLiteral("writer/widow-moves.rtf");
    QTest::newRow("widow control, moves only: a letter before a moved paragraph")
        << moves << typeAt(QStringLiteral("charlieq24"), 2, "x");
    QTest::newRow("widow control, moves only: lines more early on")
        << moves
        << typeAt(QStringLiteral("whiskeyq3"), 0, QStringLiteral("more words to fill a line of the page ").repeated(2));
    QTest::newRow("widow control, moves only: a line taken out early on") << moves << Edit([](wp::TextDocument &d) {
        QTextCursor c(d.body());
        c.setPosition(positionOf(d, QStringLiteral("whiskeyq3")));
        c.setPosition(positionOf(d, QStringLiteral("hotelq3")), QTextCursor::KeepAnchor);
        c.removeSelectedText();
    });
    QTest::newRow("widow control, moves only: a paragraph ended within one")
        << moves << typeAt(QStringLiteral("marketq50"), 0, QStringLiteral("\n"));
    // Pages that begin with a paragraph the text flows on to, which leaves its space above on the
    // page before; the first page laid out apart for the space above a first paragraph of
    // several lines.
    const QString tops = QStringLiteral("page-top-spacing.rtf");
    QTest::newRow("page tops: a line more early on")
        << tops << typeAt(QStringLiteral("Body0 "), 0, QStringLiteral("more words to fill a line of the page "));
    QTest::newRow("page tops: a letter in the first paragraph")
        << tops << typeAt(QStringLiteral("Opening"), 2, QStringLiteral("x"));
    QTest::newRow("page tops: a letter in a heading that opens a page")
        << tops << typeAt(QStringLiteral("Exact34"), 2, QStringLiteral("x"));
    QTest::newRow("page tops: a line taken out before a page top") << tops << Edit([](wp::TextDocument &d) {
        QTextCursor c(d.body());
        c.setPosition(positionOf(d, QStringLiteral("Body33 ")) + 7);
        c.setPosition(c.position() + 60, QTextCursor::KeepAnchor);
        c.removeSelectedText();
    });
    QTest::newRow("page tops: the first paragraph cut to one line") << tops << Edit([](wp::TextDocument &d) {
        QTextCursor c(d.body());
        c.setPosition(positionOf(d, QStringLiteral("Opening")) + 8);
        c.setPosition(d.body()->begin().length() - 1, QTextCursor::KeepAnchor);
        c.removeSelectedText();
    });
    QTest::newRow("a letter in a section within a page")
        << QStringLiteral("section-within-page.rtf") << Edit([](wp::TextDocument &d) {
               QTextCursor c(d.body());
               c.setPosition(d.body()->characterCount() / 2);
               c.insertText(QStringLiteral("x"));
           });
}

void TestSectionLayout::editedPagesAsFreshlyLaidOut()
{
    // A renderer that saw the document before an edit shows the pages a new one shows after it:
    // the same breaks, the caret in the same place, the same drawing.
    QFETCH(QString, file);
    QFETCH(Edit, edit);
    wp::TextDocument d;
    QVERIFY(d.loadRtf(file.isEmpty() ? keptDocument() : fixture(file)).ok());
    wp::PageRenderer kept(d);
    QVERIFY(kept.sectionPages());
    QVERIFY(kept.pageCount() > 1);
    const auto draw = [](const wp::PageRenderer &r, int page) {
        const wp::PageSetup ps = r.pageSetupOf(page);
        QImage image(ps.width / 40 + 1, ps.height / 40 + 1, QImage::Format_RGB32);
        image.fill(Qt::gray);
        QPainter p(&image);
        r.renderPage(&p, page, 1.0 / 40);
        return image;
    };
    for (int round = 1; round <= 3; ++round) {
        edit(d);
        wp::PageRenderer fresh(d);
        QCOMPARE(kept.pageCount(), fresh.pageCount());
        for (QTextBlock b = d.body()->begin(); b.isValid(); b = b.next()) {
            for (const int pos : {b.position(), b.position() + b.length() - 1}) {
                int page = 0, freshPage = 0;
                QRectF line, freshLine;
                const bool found = kept.caretPlace(pos, &page, &line);
                QCOMPARE(found, fresh.caretPlace(pos, &freshPage, &freshLine));
                QVERIFY2(page == freshPage && line == freshLine,
                         qPrintable(QStringLiteral("round %1, position %2: page %3, fresh %4")
                                        .arg(round)
                                        .arg(pos)
                                        .arg(page)
                                        .arg(freshPage)));
            }
        }
        for (int page = 1; page <= fresh.pageCount(); ++page)
            QVERIFY2(draw(kept, page) == draw(fresh, page),
                     qPrintable(QStringLiteral("round %1, page %2").arg(round).arg(page)));
    }
}

void TestSectionLayout::headingsGoWithTheirParagraph_data()
{
    // Forty headings kept with the paragraph under them, kept whole, every third with a second
    // heading kept with it too. Where a paragraph goes to the next page its headings go along,
    // and the page's last paragraph before them stays: Writer's pages (seven in all).
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("lastBefore");
    QTest::addColumn<int>("page");
    QTest::newRow("page 2") << "Heading 6"
                            << "P5" << 2;
    QTest::newRow("page 3") << "Heading 12"
                            << "P11" << 3;
    QTest::newRow("page 4") << "Heading 18"
                            << "P17" << 4;
    QTest::newRow("page 5") << "Heading 23"
                            << "P22" << 5;
    QTest::newRow("page 6, two headings") << "Heading 28"
                                          << "P27" << 6;
    QTest::newRow("page 6, the second heading") << "Sub 28"
                                                << "P27" << 6;
    QTest::newRow("page 7, two headings") << "Heading 34"
                                          << "P33" << 7;
}

void TestSectionLayout::headingsGoWithTheirParagraph()
{
    QFETCH(QString, first);
    QFETCH(QString, lastBefore);
    QFETCH(int, page);
    wp::TextDocument d;
    QVERIFY(d.loadRtf(fixture(QStringLiteral("kept-headings.rtf"))).ok());
    wp::PageRenderer r(d);
    QCOMPARE(r.pageCount(), 7);
    QCOMPARE(r.pageOfPosition(positionOf(d, first)), page);
    QCOMPARE(r.pageOfPosition(positionOf(d, lastBefore)), page - 1);
    // A paragraph put in above and taken out again (the kept paragraphs looked for anew): Writer's pages again.
    QTextCursor c(d.body());
    c.insertText(QStringLiteral("A first line"));
    c.insertBlock();
    QVERIFY(r.pageCount() >= 7);
    c.setPosition(0);
    c.setPosition(positionOf(d, QStringLiteral("Heading 0")), QTextCursor::KeepAnchor);
    c.removeSelectedText();
    QCOMPARE(r.pageCount(), 7);
    QCOMPARE(r.pageOfPosition(positionOf(d, first)), page);
    QCOMPARE(r.pageOfPosition(positionOf(d, lastBefore)), page - 1);
}

void TestSectionLayout::sameSetupKeepsOnePageRun()
{
    // Sections on the document's own page are laid out in one run, as before.
    wp::TextDocument d;
    QVERIFY(
        d.loadRtf("{\\rtf1\\ansi\\paperw12240\\paperh15840 First.\\par\\sect\\sectd\\sbkpage\\pgwsxn12240\\pghsxn15840"
                  " Second.\\par}")
            .ok());
    wp::PageRenderer r(d);
    QCOMPARE(d.sectionCount(), 1);
    QVERIFY(!r.sectionPages());
    QCOMPARE(r.pageCount(), 2);
    // A later section in two columns is not.
    wp::TextDocument cols;
    QVERIFY(cols.loadRtf("{\\rtf1\\ansi First.\\par\\sect\\sectd\\sbkpage\\cols2 Second.\\par}").ok());
    QVERIFY(wp::PageRenderer(cols).sectionPages());
    QCOMPARE(wp::PageRenderer(cols).pageCount(), 2);
}

void TestSectionLayout::writtenBackAsRead()
{
    wp::TextDocument d;
    QVERIFY(d.loadRtf(fixture(QStringLiteral("section-pages.rtf"))).ok());
    wp::TextDocument again;
    QVERIFY(again.loadRtf(d.toRtf()).ok());
    QCOMPARE(again.plainText(), d.plainText());
    wp::PageRenderer a(d), b(again);
    QCOMPARE(b.pageCount(), a.pageCount());
    for (int page = 1; page <= a.pageCount(); ++page)
        QCOMPARE(b.pageSetupOf(page), a.pageSetupOf(page));
    // The landscape table keeps its width.
    const QString text = again.plainText();
    QCOMPARE(b.pageOfPosition(text.indexOf(QStringLiteral("R1C8"))), 2);
    int page = 0;
    QRectF line;
    QVERIFY(b.caretPlace(text.indexOf(QStringLiteral("R1C8")), &page, &line));
    QVERIFY2(line.left() > 12240, qPrintable(QString::number(line.left())));
}

using ColumnWidths = std::vector<std::pair<int, int>>;

void TestSectionLayout::columnWidthsWrittenBackAsRead_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("section"); // 0 the document's own columns
    QTest::addColumn<int>("count");
    QTest::addColumn<ColumnWidths>("own"); // each column's width and space to its right, twips
    const QByteArray head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\fs24 ";
    QTest::newRow("a section's two unequal columns")
        << head + "Top\\par\\sect\\sectd\\sbknone\\cols2\\colsx720\\colno1\\colw2880\\colsr720"
                  "\\colno2\\colw5760 Narrow\\column Wide\\par}"
        << 1 << 2 << ColumnWidths{{2880, 720}, {5760, 0}};
    QTest::newRow("the document's three columns, spaces of their own")
        << head + "\\cols3\\colno1\\colw2000\\colsr300\\colno2\\colw3000\\colsr500\\colno3\\colw3560 Text\\par}" << 0
        << 3 << ColumnWidths{{2000, 300}, {3000, 500}, {3560, 0}};
    QTest::newRow("alike columns set none of their own")
        << head + "Top\\par\\sect\\sectd\\cols2\\colsx360 Text\\par}" << 1 << 2 << ColumnWidths{};
    QTest::newRow("a later section's widths stay its own")
        << head + "\\cols2\\colno1\\colw3000\\colsr720\\colno2\\colw5640 Top\\par\\sect\\sectd\\cols2 Text\\par}" << 1
        << 2 << ColumnWidths{};
}

void TestSectionLayout::columnWidthsWrittenBackAsRead()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, section);
    QFETCH(int, count);
    QFETCH(ColumnWidths, own);
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    wp::TextDocument again;
    QVERIFY(again.loadRtf(d.toRtf()).ok());
    for (wp::TextDocument *doc : {&d, &again}) {
        QVERIFY(section <= doc->sectionCount());
        const wp::Columns columns = section == 0 ? doc->columns() : doc->section(section)->columns;
        QCOMPARE(columns.count, count);
        QCOMPARE(columns.own, own);
    }
}

void TestSectionLayout::breaksWrittenBackAsRead_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("columnBreaks"); // in the saved file
    // Each paragraph's first word: its page and column (1 up) as Writer shows them.
    QTest::addColumn<QList<QPoint>>("places");
    const QByteArray head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\fs24 ";
    const QByteArray three = "\\sect\\sectd\\sbknone\\cols3\\colsx720 ";
    QTest::newRow("in one column: the next page")
        << head + "One before\\column Two after\\par Three\\par}" << 1 << QList<QPoint>{{1, 1}, {2, 1}, {2, 1}};
    QTest::newRow("page break, not a column one")
        << head + "One\\par\\page Two\\par}" << 0 << QList<QPoint>{{1, 1}, {2, 1}};
    QTest::newRow("in three columns") << head + "Top\\par" + three + "One\\column Two\\par\\column Three\\par}" << 2
                                      << QList<QPoint>{{1, 1}, {1, 1}, {1, 2}, {1, 3}};
    QTest::newRow("a column break, then a page break")
        << head + "Top\\par" + three + "One\\column\\page Two\\par}" << 0 << QList<QPoint>{{1, 1}, {1, 1}, {2, 1}};
}

void TestSectionLayout::breaksWrittenBackAsRead()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, columnBreaks);
    QFETCH(QList<QPoint>, places);
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    const QByteArray saved = d.toRtf();
    QCOMPARE(int(saved.count("\\column")), columnBreaks);
    wp::TextDocument again;
    QVERIFY(again.loadRtf(saved).ok());
    QCOMPARE(again.plainText(), d.plainText());
    for (wp::TextDocument *doc : {&d, &again}) {
        wp::PageRenderer r(*doc);
        QList<QPoint> got;
        QList<qreal> lefts;
        for (QTextBlock b = doc->body()->begin(); b.isValid(); b = b.next()) {
            if (b.text().isEmpty())
                continue;
            qreal left = 0, width = 0;
            const int page = r.columnOf(b.position(), &left, &width);
            got.append({page, 0});
            lefts.append(left);
        }
        // Columns by their left edges, left to right.
        QList<qreal> edges = lefts;
        std::sort(edges.begin(), edges.end());
        edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
        for (int i = 0; i < got.size(); ++i)
            got[i].setY(int(edges.indexOf(lefts[i])) + 1);
        QCOMPARE(got, places);
    }
}

void TestSectionLayout::splitRowClosedAtPageFoot()
{
    // A bordered row too tall for the rest of its page is split: its part on the first page ends
    // under its last line there with a line across the table, as Writer draws it.
    const QByteArray sides = "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
                             "\\clbrdrr\\brdrs\\brdrw10";
    QByteArray rtf = "{\\rtf1\\ansi\\fs24 ";
    for (int i = 0; i < 30; ++i)
        rtf += "Opening line\\par ";
    rtf += "\\trowd\\trgaph108" + sides + "\\cellx4000" + sides + "\\cellx9000\\intbl ";
    for (int i = 0; i < 40; ++i)
        rtf += "Long cell line\\line ";
    rtf += "\\cell Short\\cell\\row\\pard After.\\par}";
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    wp::PageRenderer r(d);
    QCOMPARE(r.pageCount(), 2);
    // Two pixels a point: rows of the page's lower half dark across most of the table's width.
    QImage image(1224, 1584, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    r.renderPage(&p, 1, 1.0 / 10);
    p.end();
    QList<int> lines;
    for (int y = 800; y < 1584; ++y) {
        int dark = 0;
        for (int x = 0; x < 1224; ++x)
            dark += qGray(image.pixel(x, y)) < 128;
        if (dark > 800)
            lines.append(y);
    }
    QVERIFY2(!lines.isEmpty(), "no line closes the row");
    // Below it the cells' side lines stop.
    const int below = lines.last() + 4;
    QVERIFY(below < 1584);
    for (int x = 100; x < 1100; ++x)
        QVERIFY2(qGray(image.pixel(x, below)) > 128, qPrintable(QString::number(x)));
}

QTEST_MAIN(TestSectionLayout)
#include "tst_sectionlayout.moc"
