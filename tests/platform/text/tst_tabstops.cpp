// Tab stops laid out as another word processor lays them out: stops measured from the left margin
// whatever the paragraph's indents, a hanging indent stopping a tab at the left indent, the file's
// default tab distance. The expected positions were read once from that word processor's PDF of
// the same paragraphs (pdftotext -bbox, points from the page's left edge, one-inch margins).
#include "testdocs.h"

#include "platform/text/pagerenderer.h"
#include "platform/text/paragraphformats.h"
#include "platform/text/textdocument.h"
#include "platform/text/textformats.h"
#include "platform/text/units.h"

#include <QAbstractTextDocumentLayout>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextList>
#include <QtTest>

class TestTabStops : public QObject {
    Q_OBJECT
private slots:
    void laidOutAsWriter_data();
    void laidOutAsWriter();
    void everyLineAsWriter_data();
    void everyLineAsWriter();
    void stopsKeptThroughSave_data();
    void stopsKeptThroughSave();
    void slotsMeasureFromTheMargin();
    void listMadeHereCountsFromTheMargin();
    void rightToLeftAsWriter_data();
    void rightToLeftAsWriter();
    void rightToLeftDecimalAsWriter_data();
    void rightToLeftDecimalAsWriter();
    void rightToLeftNotesAsWriter_data();
    void rightToLeftNotesAsWriter();
};

namespace {

// Where the editor's caret stands at a position of a paragraph, in points from the page's left
// edge (a table cell's paragraph too).
qreal xOf(wp::TextDocument &doc, const QTextBlock &block, int position)
{
    wp::PageRenderer renderer(doc);
    int page = 0;
    QRectF line;
    if (!renderer.caretPlace(block.position() + position, &page, &line))
        return -1;
    return line.left() / wp::kTwipsPerPoint;
}

QByteArray rtf(const QByteArray &header, const QByteArray &paragraph)
{
    return "{\\rtf1\\ansi\\deff0" + header +
           "{\\fonttbl{\\f0\\froman Times New Roman;}}\\paperw12240\\paperh15840\\margl1440\\margr1440"
           "\\margt1440\\margb1440\\pard\\f0\\fs24" +
           paragraph + "\\par}";
}

} // namespace

void TestTabStops::laidOutAsWriter_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("paragraph");
    QTest::addColumn<bool>("end"); // where the text ends, else where the text after the last tab starts
    QTest::addColumn<qreal>("x");  // in points, from the page's left edge
    // Hanging indents: the left indent stops the first tab, before a later stop of the paragraph's.
    QTest::newRow("hanging, no stops") << QByteArray() << QByteArray("\\li360\\fi-360 A\\tab hang") << false << 90.1;
    QTest::newRow("hanging, stop at the indent")
        << QByteArray() << QByteArray("\\li360\\fi-360\\tx360 B\\tab hang") << false << 90.1;
    QTest::newRow("hanging, stop after it")
        << QByteArray() << QByteArray("\\li720\\fi-360\\tx1080 D\\tab li720") << false << 108.1;
    QTest::newRow("hanging, right stop after it")
        << QByteArray() << QByteArray("\\li720\\fi-360\\tqr\\tldot\\tx8640 Ra\\tab 7") << false << 108.1;
    QTest::newRow("hanging, stop before it")
        << QByteArray() << QByteArray("\\li720\\fi-720\\tx360 Pa\\tab Qb\\tab hang") << false << 108.1;
    QTest::newRow("hanging to the margin")
        << QByteArray() << QByteArray("\\li1440\\fi-1440\\tx1440 H\\tab tx1440") << false << 144.1;
    // Stops from the margin in indented paragraphs, of each kind.
    QTest::newRow("left, no indent") << QByteArray() << QByteArray("\\tx1440 G\\tab tx1440") << false << 144.1;
    QTest::newRow("left, indented") << QByteArray() << QByteArray("\\li1080\\tx2160 La\\tab left") << false << 180.1;
    QTest::newRow("right, indented") << QByteArray() << QByteArray("\\li720\\tqr\\tx8640 F\\tab right tab 8640 li720")
                                     << true << 504.1;
    QTest::newRow("right with dots, indented")
        << QByteArray() << QByteArray("\\li360\\tqr\\tldot\\tx8640 1.1 Objectives\\tab 2") << true << 504.1;
    QTest::newRow("centre, indented") << QByteArray() << QByteArray("\\li720\\tqc\\tx4320 Ca\\tab centre li720") << true
                                      << 316.6;
    QTest::newRow("decimal, indented") << QByteArray() << QByteArray("\\li720\\tqdec\\tx5040 Da\\tab 12.345") << false
                                       << 312.1;
    QTest::newRow("default stop, indented")
        << QByteArray() << QByteArray("\\li720 E\\tab li720 default tab") << false << 144.1;
    QTest::newRow("default stop, first line indented")
        << QByteArray() << QByteArray("\\li360\\fi360 Na\\tab default fi360") << false << 144.1;
    // The file's default tab distance.
    QTest::newRow("default distance 1134")
        << QByteArray("\\deftab1134") << QByteArray("A\\tab B\\tab C\\tab D") << false << 242.2;
    QTest::newRow("default distance 1134, second stop")
        << QByteArray("\\deftab1134") << QByteArray("E\\tab F\\tab G") << false << 185.5;
    // Default stops count from the margin (a cell's edge in a table), after the paragraph's last
    // stop and its hanging indent, whatever the line's start.
    QTest::newRow("default stops, left indent")
        << QByteArray() << QByteArray("\\li500 T1a\\tab T1b\\tab T1c") << false << 180.1;
    QTest::newRow("default stops, left indent past the first")
        << QByteArray() << QByteArray("\\li1000 T2a\\tab T2b") << false << 144.1;
    QTest::newRow("default stops, first line indented")
        << QByteArray() << QByteArray("\\fi300 T3a\\tab T3b\\tab T3c") << false << 144.1;
    QTest::newRow("default stops, both indents")
        << QByteArray() << QByteArray("\\li1000\\fi300 T5a\\tab T5b") << false << 180.1;
    QTest::newRow("default stops, after a hanging indent")
        << QByteArray() << QByteArray("\\li1000\\fi-500 T4a\\tab T4b\\tab T4c") << false << 144.1;
    QTest::newRow("default stops, hanging into the margin")
        << QByteArray() << QByteArray("\\fi-300 T7a\\tab T7b\\tab T7c") << false << 144.1;
    QTest::newRow("default stops, passed over for the hanging indent")
        << QByteArray() << QByteArray("\\li1300\\fi-1000 T8a\\tab T8b") << false << 137.1;
    QTest::newRow("default stops, after the hanging indent's")
        << QByteArray() << QByteArray("\\li1300\\fi-1000 T8a\\tab T8b\\tab T8c") << false << 180.1;
    QTest::newRow("default stops, after the paragraph's own")
        << QByteArray() << QByteArray("\\li500\\tx2000 T9a\\tab T9b\\tab T9c") << false << 216.1;
    QTest::newRow("default stops, right-aligned")
        << QByteArray() << QByteArray("\\li500\\qr T10a\\tab T10b") << false << 514.8;
    QTest::newRow("default stops, centred")
        << QByteArray() << QByteArray("\\li500\\qc T11a\\tab T11b") << false << 329.7;
    QTest::newRow("default stops, in a cell")
        << QByteArray()
        << QByteArray("\\trowd\\trgaph108\\trleft0\\cellx4000\\cellx8000\\pard\\intbl\\li500 C1a\\tab C1b\\tab "
                      "C1c\\cell\\pard\\intbl A\\cell\\row")
        << false << 180.1;
    QTest::newRow("default stops, in a second cell")
        << QByteArray()
        << QByteArray("\\trowd\\trgaph108\\trleft0\\cellx4000\\cellx8000\\pard\\intbl A\\cell\\pard\\intbl\\fi300 "
                      "C2a\\tab C2b\\cell\\row")
        << false << 308.1;
    QTest::newRow("default stops, hanging in a cell")
        << QByteArray()
        << QByteArray("\\trowd\\trgaph108\\trleft0\\cellx4000\\cellx8000\\pard\\intbl\\li1000\\fi-600 C3a\\tab "
                      "C3b\\tab C3c\\cell\\pard\\intbl A\\cell\\row")
        << false << 144.1;
    QTest::newRow("default distance 1134, left indent")
        << QByteArray("\\deftab1134") << QByteArray("\\li500 D1a\\tab D1b\\tab D1c") << false << 185.5;
    QTest::newRow("default distance 1134, hanging into the margin")
        << QByteArray("\\deftab1134") << QByteArray("\\fi-300 D7a\\tab D7b\\tab D7c") << false << 185.5;
    QTest::newRow("default distance 1134, after the paragraph's own")
        << QByteArray("\\deftab1134") << QByteArray("\\li500\\tx2000 D9a\\tab D9b\\tab D9c") << false << 242.2;
    QTest::newRow("default distance 1134, right-aligned")
        << QByteArray("\\deftab1134") << QByteArray("\\li500\\qr D10a\\tab D10b") << false << 513.5;
    // A stop given after the text it serves.
    QTest::newRow("stop after the text") << QByteArray() << QByteArray("\\li360\\fi-360 C\\tx360\\tab hang") << false
                                         << 90.1;
    // Stops the file lists out of order serve the text in order of position, each with its kind
    // and leader.
    QTest::newRow("listed out of order, first tab")
        << QByteArray() << QByteArray("\\tx4000\\tx1000\\tx2500 a\\tab b") << false << 122.1;
    QTest::newRow("listed out of order, third tab")
        << QByteArray() << QByteArray("\\tx4000\\tx1000\\tx2500 a\\tab b\\tab c\\tab d") << false << 272.1;
    QTest::newRow("right stop listed before a nearer dotted one")
        << QByteArray() << QByteArray("\\tqr\\tx5000\\tldot\\tx1500 x\\tab y\\tab z") << true << 322.1;
}

void TestTabStops::laidOutAsWriter()
{
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, paragraph);
    QFETCH(bool, end);
    QFETCH(qreal, x);
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(rtf(header, paragraph)).ok());
    doc.body()->documentLayout()->documentSize(); // laid out
    QTextBlock block = doc.body()->begin();       // the first paragraph with a tab: in a table, a cell's
    while (block.isValid() && !block.text().contains(QLatin1Char('\t')))
        block = block.next();
    QVERIFY(block.isValid());
    const int at = end ? block.length() - 1 : int(block.text().lastIndexOf(QLatin1Char('\t'))) + 1;
    QVERIFY(at > 0);
    // Writer's PDF words start a tenth of a point right of the glyph origin; a point of slack.
    QVERIFY2(std::abs(xOf(doc, block, at) - x) <= 1.0,
             qPrintable(QStringLiteral("x %1, expected %2").arg(xOf(doc, block, at)).arg(x)));
}

void TestTabStops::everyLineAsWriter_data()
{
    // Tabs on a paragraph's first line and on the lines after a line break or a wrap. Writer
    // measures every line's stops from the margin. The layout keeps one list of stops for the
    // paragraph, counted from where each line starts: where the first line starts elsewhere than
    // the others (a first-line or hanging indent off the default grid, or own stops), the later
    // lines' tabs land off by that indent, the rows marked "off". Rows with another reason are
    // still off for that reason: the layout's own line breaking and tab measuring.
    QTest::addColumn<QByteArray>("indents"); // the paragraph's indents and stops
    QTest::addColumn<QString>("prefix");     // of its words: a, b, c on the first line, d, e, f on the
                                             // second, g after a tab opening the third, o and p wrapped
    QTest::addColumn<QString>("word");
    QTest::addColumn<qreal>("x");       // Writer's, points from the page's left edge
    QTest::addColumn<QString>("still"); // why the layout is still off there, empty where it is not
    const auto row = [](const char *indents, const char *prefix, const char *word, qreal x, const char *still) {
        QTest::addRow("%s %s%s", indents, prefix, word) << QByteArray(indents) << QString::fromLatin1(prefix)
                                                        << QString::fromLatin1(word) << x << QString::fromLatin1(still);
    };
    static const char off[] = "one list of stops per paragraph, counted from each line's start";
    // Writer moves a tab that follows the last word of a full line onto the next line, to the
    // next stop there; the layout leaves it at the end of the full line.
    static const char wraps[] = "a tab ending a full line stays on it";
    // Writer aligns the text after a right tab up to the line's end; the layout measures it on to
    // the next tab, across the line break.
    static const char across[] = "a right tab's text measured across a line break";
    row("\\li720\\fi-440", "ha", "b", 108.1, ""); // the hanging indent's stop
    row("\\li720\\fi-440", "ha", "c", 144.1, "");
    row("\\li720\\fi-440", "ha", "e", 144.1, off);
    row("\\li720\\fi-440", "ha", "f", 180.1, off);
    row("\\li720\\fi-440", "ha", "g", 144.1, off);
    row("\\li720\\fi-440", "ha", "o", 144.1, off);
    row("\\li720\\fi-440", "ha", "p", 180.1, off);
    row("\\li720\\fi-440\\tx2000\\tx4000", "hb", "c", 172.1, "");
    row("\\li720\\fi-440\\tx2000\\tx4000", "hb", "e", 172.1, off);
    row("\\li720\\fi-440\\tx2000\\tx4000", "hb", "f", 272.1, off);
    row("\\li720\\fi-440\\tx2000\\tx4000", "hb", "g", 172.1, off);
    row("\\li1000\\fi300", "fc", "b", 180.1, "");
    row("\\li1000\\fi300", "fc", "e", 144.1, off);
    row("\\li1000\\fi300", "fc", "g", 144.1, off);
    row("\\li1000\\fi300\\tx2000\\tx4000", "fd", "c", 272.1, "");
    row("\\li1000\\fi300\\tx2000\\tx4000", "fd", "e", 172.1, off);
    row("\\li1000\\fi300\\tx2000\\tx4000", "fd", "f", 272.1, off);
    row("\\li1000\\fi300\\tqc\\tx5000", "fj", "b", 315.5, "");
    row("\\li1000\\fi300\\tqc\\tx5000", "fj", "e", 315.8, off);
    row("\\li1440\\fi-1440\\tx1440", "hh", "c", 180.1, "");
    row("\\li1440\\fi-1440\\tx1440", "hh", "e", 180.1, off);
    row("\\li1440\\fi-1440\\tx1440", "hh", "g", 180.1, off);
    row("\\li2000\\fi-1000\\tx1500", "hl", "c", 172.1, "");
    row("\\li2000\\fi-1000\\tx1500", "hl", "e", 216.1, off);
    row("\\li2000\\fi-1000\\tx1500", "hl", "g", 180.1, off);
    // Lines that start on the default grid, or a paragraph without a first-line indent: as Writer.
    row("\\fi720", "ge", "c", 180.1, "");
    row("\\fi720", "ge", "e", 108.1, "");
    row("\\fi720", "ge", "f", 144.1, "");
    row("\\fi720", "ge", "g", 108.1, "");
    row("\\fi720", "ge", "o", 144.1, "");
    row("\\li720\\fi-720", "gf", "c", 144.1, "");
    row("\\li720\\fi-720", "gf", "e", 144.1, "");
    row("\\li720\\fi-720", "gf", "g", 144.1, "");
    row("\\li500", "lg", "c", 180.1, "");
    row("\\li500", "lg", "e", 144.1, "");
    row("\\li500", "lg", "f", 180.1, "");
    row("\\li500", "lg", "g", 108.1, "");
    row("\\li500", "lg", "o", 144.1, "");
    // A tab after the word that ends a full line.
    row("\\li720\\fi-720", "gf", "o", 144.1, wraps);
    row("\\li720\\fi-720", "gf", "p", 180.1, wraps);
    row("\\li1440\\fi-1440\\tx1440", "hh", "o", 180.1, wraps);
    // A right stop on a first line that a line break ends.
    row("\\li720\\fi-440\\tqr\\tx5000", "hi", "b", 108.1, "");
    row("\\li720\\fi-440\\tqr\\tx5000", "hi", "c", 307.5, across);
}

void TestTabStops::everyLineAsWriter()
{
    QFETCH(QByteArray, indents);
    QFETCH(QString, prefix);
    QFETCH(QString, word);
    QFETCH(qreal, x);
    QFETCH(QString, still);
    const QByteArray p = prefix.toLatin1();
    QByteArray words = p + "a\\tab " + p + "b\\tab " + p + "c\\line " + p + "d\\tab " + p + "e\\tab " + p +
                       "f\\line\\tab " + p + "g\\par\\pard\\f0\\fs24" + indents + " " + p + "m";
    // Enough words for the line to wrap before the last three.
    for (int i = 0; i < 16; ++i)
        words += " filler";
    words += " " + p + "n\\tab " + p + "o\\tab " + p + "p";
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(rtf("\\deftab720", indents + " " + words)).ok());
    doc.body()->documentLayout()->documentSize();
    const QString find = prefix + word;
    QTextBlock block = doc.body()->begin();
    while (block.isValid() && !block.text().contains(find))
        block = block.next();
    QVERIFY(block.isValid());
    const int at = int(block.text().indexOf(find));
    // The word is on the line Writer has it on: the first for a, b, c, a later one for the rest.
    const QTextLine line = block.layout()->lineForTextPosition(at);
    QVERIFY(line.isValid());
    QCOMPARE(line.lineNumber() == 0, QStringLiteral("abc").contains(word));
    const qreal got = xOf(doc, block, at);
    const QByteArray why = still.toUtf8();
    if (!why.isEmpty())
        QEXPECT_FAIL("", why.constData(), Continue);
    QVERIFY2(std::abs(got - x) <= 1.0, qPrintable(QStringLiteral("x %1, expected %2").arg(got).arg(x)));
}

void TestTabStops::stopsKeptThroughSave_data()
{
    // The stops written are those read, from the margin, and nothing the layout adds.
    QTest::addColumn<QByteArray>("paragraph");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("indented right stop") << QByteArray("\\li720\\tqr\\tldot\\tx8640 A\\tab 1")
                                         << QByteArray("\\tldot\\tqr\\tx8640");
    QTest::newRow("hanging, no stops") << QByteArray("\\li360\\fi-360 A\\tab b") << QByteArray();
    QTest::newRow("hanging, stop at the indent")
        << QByteArray("\\li360\\fi-360\\tx360 A\\tab b") << QByteArray("\\tx360");
    QTest::newRow("hanging, stops round the indent")
        << QByteArray("\\li720\\fi-720\\tx360\\tx1080 A\\tab b") << QByteArray("\\tx360\\tx1080");
    QTest::newRow("first line indented") << QByteArray("\\li360\\fi360\\tqc\\tx2880 A\\tab b")
                                         << QByteArray("\\tqc\\tx2880");
    // In order of position, as the other word processor writes them too.
    QTest::newRow("listed out of order") << QByteArray("\\tx4000\\tx1000\\tx2500 a\\tab b")
                                         << QByteArray("\\tx1000\\tx2500\\tx4000");
    QTest::newRow("kinds and leaders stay with their stops")
        << QByteArray("\\tqr\\tx5000\\tldot\\tx1500 x\\tab y\\tab z") << QByteArray("\\tldot\\tx1500\\tqr\\tx5000");
}

void TestTabStops::stopsKeptThroughSave()
{
    QFETCH(QByteArray, paragraph);
    QFETCH(QByteArray, written);
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(rtf(QByteArray(), paragraph)).ok());
    const QByteArray out = doc.toRtf();
    QByteArray words;
    static const QRegularExpression stop(QStringLiteral(R"(\\(tl[a-z]+|tq[a-z]+|tx-?\d+))"));
    for (auto it = stop.globalMatch(QString::fromLatin1(out)); it.hasNext();)
        words += '\\' + it.next().captured(1).toLatin1();
    QCOMPARE(words, written);
    // Read back, the paragraph is laid out as before.
    wp::TextDocument back;
    QVERIFY(back.loadRtf(out).ok());
    QCOMPARE(back.body()->begin().blockFormat().tabPositions(), doc.body()->begin().blockFormat().tabPositions());
}

void TestTabStops::slotsMeasureFromTheMargin()
{
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(rtf(QByteArray(), "\\li720\\fi-360\\tqr\\tx8640 A\\tab 1")).ok());
    QTextBlockFormat f = doc.body()->begin().blockFormat();
    // The stop at the hanging indent is the layout's, not a slot.
    QCOMPARE(wp::tabSlotPosition(f, 1), 8640);
    QCOMPARE(wp::tabSlotKind(f, 1), int(wp::TabRight));
    QCOMPARE(wp::tabSlotPosition(f, 2), 0);
    // A stop added left of the others takes its place among them, in order.
    QCOMPARE(wp::setTabSlotPosition(f, 2, 2880), 1);
    QCOMPARE(wp::tabSlotPosition(f, 1), 2880);
    QCOMPARE(wp::tabSlotPosition(f, 2), 8640);
    QCOMPARE(wp::tabSlotKind(f, 2), int(wp::TabRight));
    QCOMPARE(wp::marginTabs(f).size(), 2);
    // Laid out from the first line's start at 360 twips, the default stops after them.
    const QList<QTextOption::Tab> own = wp::layoutOwnTabs(f);
    QCOMPARE(own.size(), 3);
    QVERIFY(own.contains(QTextOption::Tab(wp::twipsToPx(8640 - 360), QTextOption::RightTab)));
    QVERIFY(own.contains(QTextOption::Tab(wp::twipsToPx(360), QTextOption::LeftTab)));
    QVERIFY(f.tabPositions().size() > 3);
    QCOMPARE(f.tabPositions().at(3), QTextOption::Tab(wp::twipsToPx(9360 - 360), QTextOption::LeftTab));
    wp::setTabSlotPosition(f, 1, 0);
    QCOMPARE(wp::tabSlotPosition(f, 1), 8640);
}

// A list made in the editor indents its items; their default stops stay the margin's.
void TestTabStops::listMadeHereCountsFromTheMargin()
{
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(rtf(QByteArray(), "A\\tab after")).ok());
    wp::applyListStyle(QTextCursor(doc.body()), QTextListFormat::ListDecimal);
    const QTextBlock block = doc.body()->begin();
    QCOMPARE(qRound(block.blockFormat().leftMargin()), 360);
    // The text starts a quarter inch in; after its tab, at the margin's first default stop.
    const qreal x = xOf(doc, block, int(block.text().indexOf(QLatin1Char('\t'))) + 1);
    QVERIFY2(std::abs(x - 108) <= 1.0, qPrintable(QString::number(x)));
}

// A right-to-left paragraph's stops are measured from the right margin, whatever its indents; a
// left stop starts the text after it there, a right one ends it there, a centred one centres it;
// default stops and a hanging indent's stop too. A paragraph that names no alignment stands at
// the left, its stops keeping their distances. fixtures/writer/right-to-left-tabs.rtf was written
// by Writer; the figures are from its PDF, in points from the page's left edge: the right edge of
// the word after a paragraph's tab, the left edge of the paragraph's line, or the right edge of
// the dots of a leader, which fill the tab up to the text before it. Printed, and after our save.
void TestTabStops::rightToLeftAsWriter_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("edge"); // "right" of the word, "line" left of its line, "leader" right of its dots
    QTest::addColumn<qreal>("x");
    QTest::newRow("left stop, start indent") << "T1"
                                             << "right" << 338.5;
    QTest::newRow("default stop, start indent") << "T2"
                                                << "right" << 396.7;
    QTest::newRow("left stop, end indent") << "T3"
                                           << "right" << 338.5;
    QTest::newRow("right stop") << "T4"
                                << "line" << 288.7;
    QTest::newRow("hanging, the indent's stop") << "T5"
                                                << "right" << 466.5;
    QTest::newRow("hanging, a stop after it") << "U5"
                                              << "right" << 338.5;
    QTest::newRow("no alignment word: at the left") << "T6"
                                                    << "line" << 56.7;
    QTest::newRow("no alignment word: the stop's distance kept") << "S6"
                                                                 << "right" << 227.4;
    QTest::newRow("first-line indent past a stop") << "T7"
                                                   << "right" << 338.5;
    QTest::newRow("centred stop") << "T8"
                                  << "right" << 309.9;
    QTest::newRow("left to right, the same stop") << "T9"
                                                  << "line" << 128.8;
    QTest::newRow("dotted left stop") << "M1"
                                      << "right" << 338.5;
    QTest::newRow("dotted left stop, its dots") << "M1"
                                                << "leader" << 423.0;
    QTest::newRow("dotted right stop, its dots") << "M2"
                                                 << "leader" << 495.0;
}

void TestTabStops::rightToLeftAsWriter()
{
    QFETCH(QString, word);
    QFETCH(QString, edge);
    QFETCH(qreal, x);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("poppler-utils is not installed");
    QFile file(QStringLiteral(TEXT_FIXTURES "/writer/right-to-left-tabs.rtf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    wp::TextDocument read;
    QVERIFY(read.loadRtf(file.readAll()).ok());
    wp::TextDocument saved;
    QVERIFY(saved.loadRtf(read.toRtf()).ok());
    for (wp::TextDocument *doc : {&read, &saved}) {
        const char *which = doc == &read ? "read" : "saved and read again";
        const QList<testing::PdfWord> words = testing::pdfWordsOf(*doc);
        QVERIFY2(!words.isEmpty(), which);
        const auto at =
            std::find_if(words.begin(), words.end(), [&](const testing::PdfWord &w) { return w.text == word; });
        QVERIFY2(at != words.end(), which);
        qreal got = edge == QLatin1String("right") ? at->right : edge == QLatin1String("line") ? at->x : -1;
        static const QRegularExpression dots(QStringLiteral("^\\.+$"));
        for (const testing::PdfWord &w : words) {
            if (qAbs(w.y - at->y) >= 1)
                continue;
            if (edge == QLatin1String("line"))
                got = std::min(got, w.x);
            else if (edge == QLatin1String("leader") && dots.match(w.text).hasMatch())
                got = std::max(got, w.right);
        }
        // Writer's PDF words stand a tenth of a point off the glyphs; a point of slack.
        QVERIFY2(std::abs(got - x) <= 1.0,
                 qPrintable(QStringLiteral("%1: at %2, not %3").arg(QLatin1String(which)).arg(got).arg(x)));
    }
}

// Decimal stops in right-to-left paragraphs, as in a price list: a number, or a word, whose point
// goes on into its digits or letters has its left edge at the stop, as has text without a point;
// a point that right-to-left text or the line's end stands beside has its right edge there, the
// text before it right of the stop. fixtures/writer/tabs-decimal-right-to-left.rtf was written by
// Writer; the figures are from its PDF, in points from the page's left edge (Writer draws the
// digits in another font, so left edges are compared). A number that a point ends ("99."), at the
// end or before Hebrew text, has its digits start at the stop, the point left of it:
// fixtures/writer/tabs-decimal-point-last-right-to-left.rtf, its figures from Writer's PDF of it.
// Printed, and after our save.
void TestTabStops::rightToLeftDecimalAsWriter_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("row");  // the Latin word the paragraph starts with
    QTest::addColumn<QString>("word"); // the word measured on its line, empty for the line's left edge
    QTest::addColumn<QString>("edge"); // "left" or "right" of the word
    QTest::addColumn<qreal>("x");
    const QString prices = QStringLiteral("tabs-decimal-right-to-left.rtf");
    QTest::newRow("two places") << prices << "A1"
                                << "12.50"
                                << "left" << 388.6;
    QTest::newRow("one place, four digits before it") << prices << "B1"
                                                      << "1234.5"
                                                      << "left" << 388.6;
    QTest::newRow("no point") << prices << "C1"
                              << "7"
                              << "left" << 388.6;
    QTest::newRow("three places, a zero before") << prices << "E1"
                                                 << "0.125"
                                                 << "left" << 388.6;
    QTest::newRow("a number, then a Hebrew word") << prices << "K1"
                                                  << ""
                                                  << "left" << 388.6;
    QTest::newRow("a Hebrew word, then a number") << prices << "M1"
                                                  << "3.5"
                                                  << "left" << 388.6;
    QTest::newRow("the point first, after Hebrew text") << prices << "N1"
                                                        << "75."
                                                        << "right" << 388.7;
    QTest::newRow("a Latin word with a point") << prices << "P1"
                                               << "abc.de"
                                               << "left" << 388.6;
    QTest::newRow("a point between Hebrew words") << prices << "Q1"
                                                  << ""
                                                  << "left" << 358.3;
    QTest::newRow("two points") << prices << "S1"
                                << "1.5.2"
                                << "left" << 388.6;
    QTest::newRow("a number, then a Latin word") << prices << "T1"
                                                 << ""
                                                 << "left" << 388.6;
    QTest::newRow("end indent, first of two stops") << prices << "G1"
                                                    << "3.25"
                                                    << "left" << 438.6;
    QTest::newRow("end indent, second of two stops") << prices << "G1"
                                                     << "45.5"
                                                     << "left" << 313.6;
    QTest::newRow("end indent, no point at the first stop") << prices << "H1"
                                                            << "100"
                                                            << "left" << 438.6;
    QTest::newRow("end indent, after a number without a point") << prices << "H1"
                                                                << "6.75"
                                                                << "left" << 313.6;
    QTest::newRow("left to right, the point at the stop") << prices << "L1"
                                                          << "12.50"
                                                          << "left" << 194.8;
    const QString last = QStringLiteral("tabs-decimal-point-last-right-to-left.rtf");
    QTest::newRow("point ending two digits") << last << "Z1"
                                             << ""
                                             << "left" << 384.9;
    QTest::newRow("point ending four digits") << last << "Z3"
                                              << ""
                                              << "left" << 384.9;
    QTest::newRow("point ending one digit") << last << "Z4"
                                            << ""
                                            << "left" << 384.9;
    QTest::newRow("point ending digits, then a Hebrew word") << last << "Z5"
                                                             << ""
                                                             << "left" << 354.5;
    QTest::newRow("point ending digits, the digits") << last << "Z5"
                                                     << "99"
                                                     << "left" << 388.6;
    QTest::newRow("point within the number, as it was") << last << "Z2"
                                                        << "99.5"
                                                        << "left" << 388.6;
}

void TestTabStops::rightToLeftDecimalAsWriter()
{
    QFETCH(QString, fixture);
    QFETCH(QString, row);
    QFETCH(QString, word);
    QFETCH(QString, edge);
    QFETCH(qreal, x);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("poppler-utils is not installed");
    QFile file(QStringLiteral(TEXT_FIXTURES "/writer/") + fixture);
    QVERIFY(file.open(QIODevice::ReadOnly));
    wp::TextDocument read;
    QVERIFY(read.loadRtf(file.readAll()).ok());
    wp::TextDocument saved;
    QVERIFY(saved.loadRtf(read.toRtf()).ok());
    for (wp::TextDocument *doc : {&read, &saved}) {
        const char *which = doc == &read ? "read" : "saved and read again";
        const QList<testing::PdfWord> words = testing::pdfWordsOf(*doc);
        QVERIFY2(!words.isEmpty(), which);
        const auto label =
            std::find_if(words.begin(), words.end(), [&](const testing::PdfWord &w) { return w.text == row; });
        QVERIFY2(label != words.end(), which);
        qreal got = -1;
        for (const testing::PdfWord &w : words) {
            if (qAbs(w.y - label->y) >= 1)
                continue;
            if (word.isEmpty())
                got = got < 0 ? w.x : std::min(got, w.x);
            else if (w.text == word)
                got = edge == QLatin1String("left") ? w.x : w.right;
        }
        QVERIFY2(std::abs(got - x) <= 1.0,
                 qPrintable(QStringLiteral("%1: at %2, not %3").arg(QLatin1String(which)).arg(got).arg(x)));
    }
}

// A right-to-left footnote's stops are measured from the note's right edge, on its first line and
// its later ones: its own stops, the hanging indent's and the default ones; a left stop ends the
// text after it there, a right one starts it. fixtures/writer/note-tabs-right-to-left.rtf: notes
// with a stop at 2000 twips (with and without an end indent), hanging 440 with a stop at 3000,
// and indented 400 with a right stop at 3000, each with a line break.
// fixtures/writer/note-tabs-at-line-end-right-to-left.rtf: a tab after words that fill a note's
// line, whose default stop is at the line's end or past it, goes on to the next line, the text
// after it to that line's first stop (plain, hanging 440 from 720, with an end indent of 300); after
// a stop of the note's own at the end, the text starts the next line.
// fixtures/writer/note-tab-alone-right-to-left.rtf: after a tab to a left stop of the note's own
// near the line's end, with no room for the word after it, after a full line and after one word,
// the word starts the next line; the same after a stop at the end; a stop at 8800 twips keeps it on
// the line. The figures are the right edges of the words in Writer's PDF of them (its full stops
// aside, which it prints in another font); `after` is a word on the line right above the word's.
void TestTabStops::rightToLeftNotesAsWriter_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("word");
    QTest::addColumn<qreal>("x");
    QTest::addColumn<QString>("after");
    const std::pair<const char *, qreal> words[] = {
        {"Sb", 439.9}, {"Sc", 395.9}, {"Sd", 539.9}, {"Se", 439.9}, {"Ib", 439.9}, {"Ic", 395.9},
        {"Id", 539.9}, {"Ie", 439.9}, {"Ha", 539.9}, {"Hb", 389.9}, {"Hc", 359.9}, {"Hd", 539.9},
        {"He", 389.9}, {"Fb", 400.5}, {"Fc", 359.9}, {"Fd", 539.9}, {"Fe", 399.9}};
    for (const auto &[word, x] : words)
        QTest::newRow(word) << QStringLiteral("note-tabs-right-to-left.rtf") << QString::fromLatin1(word) << x
                            << QString();
    const QString atEnd = QStringLiteral("note-tabs-at-line-end-right-to-left.rtf");
    QTest::newRow("default stop at the line's end") << atEnd << "Eb" << 487.0 << "Ea";
    QTest::newRow("default stop at the end, hanging") << atEnd << "Fb" << 451.0 << "Fa";
    QTest::newRow("default stop past the end, end indent") << atEnd << "Rb" << 487.0 << "Ra";
    QTest::newRow("own stop at the line's end") << atEnd << "Qb" << 523.0 << "Qa";
    const QString alone = QStringLiteral("note-tab-alone-right-to-left.rtf");
    QTest::newRow("own stop near the end, no room after a full line") << alone << "Atail" << 477.5 << "Aa";
    QTest::newRow("own stop near the end, no room after a word") << alone << "Btail" << 519.1 << "Short";
    QTest::newRow("own stop at the end, after a full line") << alone << "Ctail" << 519.1 << "Ca";
    QTest::newRow("own stop before the end, room after it") << alone << "Etail" << 100.0 << QString();
}

void TestTabStops::rightToLeftNotesAsWriter()
{
    QFETCH(QString, fixture);
    QFETCH(QString, word);
    QFETCH(qreal, x);
    QFETCH(QString, after);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("poppler-utils is not installed");
    QFile file(QStringLiteral(TEXT_FIXTURES "/writer/") + fixture);
    QVERIFY(file.open(QIODevice::ReadOnly));
    wp::TextDocument read;
    QVERIFY(read.loadRtf(file.readAll()).ok());
    wp::TextDocument saved;
    QVERIFY(saved.loadRtf(read.toRtf()).ok());
    for (wp::TextDocument *doc : {&read, &saved}) {
        const char *which = doc == &read ? "read" : "saved and read again";
        const QList<testing::PdfWord> words = testing::pdfWordsOf(*doc);
        QVERIFY2(!words.isEmpty(), which);
        const auto find = [&](const QString &text) {
            return std::find_if(words.begin(), words.end(), [&](const testing::PdfWord &w) {
                return QString(w.text).remove(QLatin1Char('.')) == text;
            });
        };
        const auto at = find(word);
        QVERIFY2(at != words.end(), which);
        QVERIFY2(std::abs(at->right - x) <= 1.0,
                 qPrintable(QStringLiteral("%1: at %2, not %3").arg(QLatin1String(which)).arg(at->right).arg(x)));
        if (after.isEmpty())
            continue;
        // A line below, not two: the tab takes no line of its own.
        const auto above = find(after);
        QVERIFY2(above != words.end(), which);
        const qreal below = at->y - above->y;
        QVERIFY2(below > 6 && below < 18,
                 qPrintable(QStringLiteral("%1: %2 pt below %3").arg(QLatin1String(which)).arg(below).arg(after)));
    }
}

QTEST_MAIN(TestTabStops)
#include "tst_tabstops.moc"
