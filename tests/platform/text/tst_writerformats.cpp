// Documents made in another word processor are laid out as it lays them out and keep their formats
// through save. The fixtures under fixtures/writer were written by that word processor; the
// positions and numbers expected here were read from its own PDF of each (pdftotext -bbox), so the
// tests need neither it nor its files at run time.
#include "platform/base/pdftextmap.h"
#include "platform/text/linemetrics.h"
#include "platform/text/pagerenderer.h"
#include "platform/text/paragraphformats.h"
#include "platform/text/picturefloats.h"
#include "platform/text/textclipboard.h"
#include "platform/text/textdocument.h"
#include "platform/text/textformats.h"
#include "platform/text/textsearch.h"
#include "platform/text/units.h"
#include "testdocs.h"

#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <map>
#include <set>

using namespace testing;

namespace {

QByteArray fixture(const QString &name)
{
    return testing::fixtureBytes(QStringLiteral("writer/") + name);
}

// A printed line as pdftotext reads it: its words and where it ends, in points.
struct PrintedLine {
    int page = 0;
    qreal baseline = 0, left = 0, right = 0;
    QStringList words;
};

// The lines of the document's PDF, from the renderer through an independent PDF reader.
QList<PrintedLine> printedLines(const QString &pdf)
{
    const QString html =
        QString::fromUtf8(runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    QList<PrintedLine> lines;
    int page = 0;
    static const QRegularExpression word(QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" )re"
                                                        R"re(yMax="([\d.]+)">([^<]*)</word>|<page )re"));
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        const qreal x0 = m.captured(1).toDouble(), x1 = m.captured(2).toDouble(), y = m.captured(3).toDouble();
        if (lines.isEmpty() || lines.last().page != page || qAbs(lines.last().baseline - y) > 2)
            lines.append({page, y, x0, x1, {}});
        lines.last().right = std::max(lines.last().right, x1);
        lines.last().words.append(m.captured(4));
    }
    return lines;
}

QList<PrintedLine> printedLines(wp::TextDocument &doc)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    QString error;
    if (!wp::PageRenderer(doc).writePdf(pdf, &error))
        return {};
    return printedLines(pdf);
}

// The words of the document's PDF with their boxes, in points, from an independent PDF reader.
struct PrintedWord {
    int page = 0;
    QRectF box;
    QString text;
};

QList<PrintedWord> printedWords(const QString &pdf)
{
    const QString html =
        QString::fromUtf8(runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    QList<PrintedWord> words;
    int page = 0;
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>|<page )re"));
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        const QPointF from(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF to(m.captured(3).toDouble(), m.captured(4).toDouble());
        words.append({page, QRectF(from, to), m.captured(5)});
    }
    return words;
}

QList<PrintedWord> printedWords(wp::TextDocument &doc)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    QString error;
    if (!wp::PageRenderer(doc).writePdf(pdf, &error))
        return {};
    return printedWords(pdf);
}

bool hasPdfTools()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

} // namespace

class TestWriterFormats : public QObject {
    Q_OBJECT
private slots:
    void justifiedLinesReachTheRightIndent();
    void justifyCommandJustifies();
    void listNumbersPerLevel();
    void savedListsReadByWriter_data();
    void savedListsReadByWriter();
    void listStartsAndLevelTexts();
    void listStarts_data();
    void listStarts();
    void levelTexts_data();
    void levelTexts();
    void formatsLaidOutAsWriter_data();
    void scriptsAndEffectsLaidOutAsWriter_data();
    void scriptsAndEffectsLaidOutAsWriter();
    void formatsLaidOutAsWriter();
    void doubleLinesDrawnDouble_data();
    void doubleLinesDrawnDouble();
    void effectsDrawnAsWriter_data();
    void effectsDrawnAsWriter();
    void effectsKeepTextOnceInPdf();
    void rightToLeftTextFoundInPdf_data();
    void rightToLeftTextFoundInPdf();
    void rightToLeftRunsKeepSizeForOthers();
    void complexScriptFormatsAsWriterReadsThem_data();
    void complexScriptFormatsAsWriterReadsThem();
    void digitsInTheFaceOfTheLetterBefore_data();
    void digitsInTheFaceOfTheLetterBefore();
    void rightToLeftIndents_data();
    void rightToLeftIndents();
    void rightToLeftJustified_data();
    void rightToLeftJustified();
    void ligaturesFoundInPdf_data();
    void ligaturesFoundInPdf();
    void pdfMendedWhole();
    void pdfLeftAlone_data();
    void pdfLeftAlone();
    void keptParagraphsMoveAsWriterMovesThem_data();
    void keptParagraphsMoveAsWriterMovesThem();
    void widowControlPagesAsWriter_data();
    void widowControlPagesAsWriter();
    void widowControlPagesThroughSave();
    void raisedAndScaledTextAsWriter_data();
    void raisedAndScaledTextAsWriter();
    void superAndSubscriptAsWriter_data();
    void superAndSubscriptAsWriter();
    void raisedTextLinesAsWriter_data();
    void raisedTextLinesAsWriter();
    void raisedTextRoomLeavesTextAlone();
    void lineHeightsRoundedAsWriter_data();
    void lineHeightsRoundedAsWriter();
    void linesOfOneFontAsWriter_data();
    void linesOfOneFontAsWriter();
    void scriptsKeepTheirShareOfANewSize_data();
    void scriptsKeepTheirShareOfANewSize();
    void kernedLinesBreakAsWriter_data();
    void kernedLinesBreakAsWriter();
    void raiseWidthAndKerningBounded_data();
    void raiseWidthAndKerningBounded();
    void pageFieldsFollowTheirSection_data();
    void pageFieldsFollowTheirSection();
    void sectionPagesFieldKeptThroughSave();
    void tableOfContentsKeptThroughSave_data();
    void tableOfContentsKeptThroughSave();
    void contentsLeadersAsWriter_data();
    void contentsLeadersAsWriter();
    void formatsKeptThroughSave_data();
    void formatsKeptThroughSave();
    void savedFormatsReadByWriter();
    void emptyParagraphsKeepTheirFormat_data();
    void emptyParagraphsKeepTheirFormat();
    void widowControlKeptThroughSave_data();
    void widowControlKeptThroughSave();
    void nestedTables();
    void nestedTablesLaidOutAsWriter_data();
    void nestedTablesLaidOutAsWriter();
    void nestedTablesReadByOthers();
    void nestedTablesDamaged_data();
    void nestedTablesDamaged();
    void nestedTablesEdited();
    void nestedTableOpeningACellStartsAtItsTop();
    void gutterAndMirroredMarginsAsWriter_data();
    void gutterAndMirroredMarginsAsWriter();
    void keptBeforeAPageBreakStays_data();
    void keptBeforeAPageBreakStays();
    void columnsBalancedAsWriter_data();
    void columnsBalancedAsWriter();
    void columnsLeftUnbalancedAsWriter_data();
    void columnsLeftUnbalancedAsWriter();
    void tableBelowColumnsAtPageFootAsWriter_data();
    void tableBelowColumnsAtPageFootAsWriter();
    void pageBreakAfterColumnsWrittenAsWriter();
    void tablesAcrossPagesAsWriter_data();
    void tablesAcrossPagesAsWriter();
    void tabsOnEveryLineAsWriter_data();
    void tabsOnEveryLineAsWriter();
    void picturesBesideTextAsWriter_data();
    void picturesBesideTextAsWriter();
    void pictureBesideTextThroughEdits_data();
    void pictureBesideTextThroughEdits();
    void pictureAtPageFootKeptWhole_data();
    void pictureAtPageFootKeptWhole();
    void pictureWiderThanItsRoomAsWriter_data();
    void pictureWiderThanItsRoomAsWriter();
    void pictureWiderThanItsRoomDrawn_data();
    void pictureWiderThanItsRoomDrawn();
    void wordWiderThanColumnBesidePictures();
    void pictureShapePlace_data();
    void pictureShapePlace();
    void pictureShapeKeptThroughEditAndSave_data();
    void pictureShapeKeptThroughEditAndSave();
    void pictureShapeGoesWithCopiesOnly();
    void shapeWordsKeptOrLeft_data();
    void shapeWordsKeptOrLeft();
};

// Every line of a justified paragraph but its last and one ended by a line break ends at the right
// margin (540 pt on a letter page with inch margins), as in the other word processor's PDF.
void TestWriterFormats::justifiedLinesReachTheRightIndent()
{
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(QStringLiteral("justified.rtf"))).ok());
    const QList<PrintedLine> lines = printedLines(doc);
    // Line ends in the other word processor's PDF; the 4th line ends in a line break, the last
    // ends the paragraph.
    const QList<qreal> writer = {540.0, 540.0, 540.0, 346.2, 540.0, 429.6};
    QCOMPARE(lines.size(), writer.size());
    for (int i = 0; i < lines.size(); ++i) {
        QVERIFY2(qAbs(lines[i].right - writer[i]) < 1.0,
                 qPrintable(QStringLiteral("line %1 ends at %2").arg(i + 1).arg(lines[i].right)));
        QCOMPARE(lines[i].left, 72.0);
    }
    // Saved and read again, still justified.
    wp::TextDocument again;
    QVERIFY(again.loadRtf(doc.toRtf()).ok());
    QCOMPARE(printedLines(again).first().right, lines.first().right);
}

// The justify button (and the paragraph dialog) gives the same lines.
void TestWriterFormats::justifyCommandJustifies()
{
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    wp::TextDocument doc;
    fillParagraphs(doc, 1, 80);
    QTextCursor c(doc.body());
    c.select(QTextCursor::Document);
    wp::changeSelectedBlocks(c,
                             [](QTextBlockFormat &f) { f.setAlignment(wp::alignmentOfCode(wp::AlignCodeJustified)); });
    QCOMPARE(wp::alignmentCode(doc.body()->begin().blockFormat().alignment()), int(wp::AlignCodeJustified));
    const QList<PrintedLine> lines = printedLines(doc);
    QVERIFY(lines.size() >= 3);
    const qreal right = 72.0 + doc.pageSetup().bodyWidth() / 20.0;
    for (int i = 0; i + 1 < lines.size(); ++i)
        QVERIFY2(qAbs(lines[i].right - right) < 1.0, qPrintable(QString::number(lines[i].right)));
    QVERIFY(lines.last().right < right - 5);
}

namespace {

// Each paragraph's list number as the document gives it, "" outside lists, with its text.
QStringList listNumbers(const wp::TextDocument &doc)
{
    QStringList out;
    for (QTextBlock b = doc.body()->begin(); b.isValid(); b = b.next())
        if (!b.text().isEmpty())
            out.append((b.textList() ? wp::listItemText(b) + QLatin1Char(' ') : QString()) + b.text());
    return out;
}

// The other word processor's numbers for fixtures/writer/lists.rtf, from its PDF.
const QStringList kWriterListNumbers = {
    "Outline",       "1. Market",    "a) Size",    "b) Growth",  "(i) Region one", "(ii) Region two",
    "A. Town alpha", "B. Town beta", "A) Street",  "2. Sales",   "a) Channels",    "(i) Online",
    "A. Shop",       "b) Prices",    "(i) Retail", "(ii) Trade", "3. Costs",       "After"};

// Its numbers for fixtures/writer/list-numbers.rtf: levels that show the numbers above them, and
// lists that start past one.
const QStringList kWriterStartNumbers = {"Plan outline",        "1. Market",     "1.1. Size", "1.1.1. Region north",
                                         "1.1.2. Region south", "1.2. Growth",   "2. Sales",  "2.1. Channels",
                                         "Steps from three",    "3) Third step", "d. Part d", "e. Part e",
                                         "4) Fourth step",      "After"};

} // namespace

// Each level counts from one again under each new item of the level above, and shows the number
// in its own format and text from the list table.
void TestWriterFormats::listNumbersPerLevel()
{
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(QStringLiteral("lists.rtf"))).ok());
    QCOMPARE(listNumbers(doc), kWriterListNumbers);
    // Saved: the same numbers when read again, each level's text kept in the list table.
    const QByteArray saved = doc.toRtf();
    QVERIFY2(saved.contains("{\\leveltext\\'03(\\'02);}") && saved.contains("{\\leveltext\\'02\\'01);}"),
             saved.constData());
    wp::TextDocument again;
    QVERIFY(again.loadRtf(saved).ok());
    QCOMPARE(listNumbers(again), kWriterListNumbers);
}

// A level's number text as the list table gives it: the level's own number with the text before
// it, the numbers of the levels above where it shows them, and the text after it.
void TestWriterFormats::levelTexts_data()
{
    QTest::addColumn<QByteArray>("levelText");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("marker");
    QTest::newRow("closing parenthesis") << QByteArray("\\'02\\'00)") << 0 << "1)";
    QTest::newRow("both parentheses") << QByteArray("\\'03(\\'00)") << 0 << "(1)";
    QTest::newRow("no text") << QByteArray("\\'01\\'00") << 0 << "1";
    QTest::newRow("two levels' numbers") << QByteArray("\\'04\\'00.\\'01.") << 1 << "1.1.";
    QTest::newRow("the level above's only") << QByteArray("\\'03\\'00-\\'01") << 1 << "1-1";
    QTest::newRow("words round it") << QByteArray("Step \\'00:") << 0 << "Step 1:";
    QTest::newRow("count past the end") << QByteArray("\\'09\\'00)") << 0 << "1)";
    QTest::newRow("no own number") << QByteArray("\\'02\\'05)") << 0 << "1.";
}

void TestWriterFormats::levelTexts()
{
    QFETCH(QByteArray, levelText);
    QFETCH(int, level);
    QFETCH(QString, marker);
    // "words round it" counts its own characters.
    if (!levelText.startsWith("\\'"))
        levelText = "\\'" + QByteArray::number(levelText.size() - 3, 16).rightJustified(2, '0') + levelText;
    const QByteArray level0 = "{\\listlevel\\levelnfc0{\\leveltext " + (level == 0 ? levelText : "\\'02\\'00.") + ";}}";
    const QByteArray level1 = "{\\listlevel\\levelnfc0{\\leveltext " + levelText + ";}}";
    const QByteArray rtf = "{\\rtf1{\\*\\listtable{\\list" + level0 + level1 +
                           "\\listid7}}{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}}" +
                           QByteArray(level > 0 ? "\\pard\\ls1\\ilvl0 First\\par" : "") + "\\pard\\ls1\\ilvl" +
                           QByteArray::number(level) + " Item\\par}";
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(rtf).ok());
    const QTextBlock item = doc.body()->findBlockByNumber(level > 0 ? 1 : 0);
    QVERIFY(item.textList());
    QCOMPARE(wp::listItemText(item), marker);
    wp::TextDocument again;
    QVERIFY(again.loadRtf(doc.toRtf()).ok());
    const QTextBlock read = again.body()->findBlockByNumber(level > 0 ? 1 : 0);
    QVERIFY(read.textList());
    QCOMPARE(wp::listItemText(read), marker);
}

// The other word processor shows our saved file with the same numbers (when it is installed).
void TestWriterFormats::savedListsReadByWriter_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("numbers");
    QTest::newRow("levels") << "lists.rtf" << kWriterListNumbers;
    QTest::newRow("starts and numbers of the levels above") << "list-numbers.rtf" << kWriterStartNumbers;
}

void TestWriterFormats::savedListsReadByWriter()
{
    QFETCH(QString, name);
    QFETCH(QStringList, numbers);
    if (officeProgram().isEmpty() || !hasPdfTools())
        QSKIP("LibreOffice or poppler-utils is not installed");
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(name)).ok());
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("saved.rtf")));
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(doc.toRtf()) > 0);
    f.close();
    convertWithOffice(dir, QStringLiteral("pdf"), dir.path(), {f.fileName()});
    const QString text = QString::fromUtf8(
        runProgram(QStringLiteral("pdftotext"), {dir.filePath(QStringLiteral("saved.pdf")), QStringLiteral("-")}));
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines.append(line.simplified());
    QCOMPARE(lines, numbers);
}

// Where the lines of fixtures/writer/formats.rtf end in the other word processor's PDF: tab
// leaders fill the room before the stop, letter spacing widens and narrows its text, hidden text
// takes no room, a right-to-left paragraph stands at the right margin.
void TestWriterFormats::formatsLaidOutAsWriter_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("words");
    QTest::addColumn<qreal>("left");
    QTest::addColumn<qreal>("right");
    QTest::newRow("dot leader") << "Contents"
                                << "Contents ............................................................"
                                   "................................................................. 12"
                                << 72.0 << 504.1;
    QTest::newRow("underline leader") << "Signed" << QString() << 72.0 << 288.2;
    QTest::newRow("thick leader, right tab") << "Price" << QString() << 72.0 << 504.1;
    QTest::newRow("underline kinds, strike kinds")
        << "Double"
        << "Double underline Dotted underline Double strike Single strike" << 72.0 << 371.1;
    // The first capital at full size, then the small ones: a PDF reader parts them.
    QTest::newRow("small capitals at four fifths") << "S MALL"
                                                   << "S MALL CAPITALS HERE and ALL CAPITALS HERE" << 72.0 << 322.0;
    QTest::newRow("letter spacing") << "L" << QString() << 72.0 << 285.5;
    QTest::newRow("shading") << "Shaded"
                             << "Shaded paragraph with grey behind it." << 72.0 << 255.3;
    QTest::newRow("hidden text") << "Visible"
                                 << "Visible text after" << 72.0 << 152.1;
    QTest::newRow("hyperlink") << "Example"
                               << "Example link after link" << 72.0 << 183.0;
    QTest::newRow("right to left") << QString() << QString() << -1.0 << 540.1;
}

// The box of the line of a PDF's text (pdftotext -bbox) that has a word holding `word`, from all
// its words in whatever order the reader lists right-to-left text; empty when none has it.
static QRectF printedLineBox(const QString &pdf, const QString &word)
{
    const QString html =
        QString::fromUtf8(runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    static const QRegularExpression box(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<std::pair<QRectF, QString>> words;
    for (auto it = box.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        words.append({QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                             QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                      m.captured(5)});
    }
    const auto at = std::find_if(words.begin(), words.end(), [&](const auto &w) { return w.second.contains(word); });
    QRectF line;
    if (at != words.end())
        for (const auto &w : words)
            if (qAbs(w.first.bottom() - at->first.bottom()) < 2)
                line |= w.first;
    return line;
}

// Lines of fixtures/effects-and-scripts.rtf where Writer's PDF has them: right-to-left runs in
// their associated font (Arial of the Arabic and Hebrew character sets), digits after Hebrew in it
// too; hollow characters kept as words. Writer lays our saved file out alike (when installed).
void TestWriterFormats::scriptsAndEffectsLaidOutAsWriter_data()
{
    QTest::addColumn<QString>("word"); // a word of the line
    QTest::addColumn<qreal>("left");
    QTest::addColumn<qreal>("right");
    QTest::newRow("Arabic") << QString::fromUtf8("\u0627") << 482.4 << 540.1;
    QTest::newRow("Hebrew and digits") << "2024" << 436.0 << 540.1;
    QTest::newRow("outlined and engraved, as text") << "Engraved" << 72.1 << 391.7;
}

void TestWriterFormats::scriptsAndEffectsLaidOutAsWriter()
{
    QFETCH(QString, word);
    QFETCH(qreal, left);
    QFETCH(qreal, right);
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(QStringLiteral("../effects-and-scripts.rtf"))).ok());
    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("ours.pdf"));
    QVERIFY(wp::PageRenderer(doc).writePdf(ours));
    QRectF line = printedLineBox(ours, word);
    QVERIFY2(qAbs(line.left() - left) < 1, qPrintable(QString::number(line.left())));
    QVERIFY2(qAbs(line.right() - right) < 1, qPrintable(QString::number(line.right())));
    if (officeProgram().isEmpty())
        return;
    QFile f(dir.filePath(QStringLiteral("saved.rtf")));
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(doc.toRtf()) > 0);
    f.close();
    convertWithOffice(dir, QStringLiteral("pdf"), dir.path(), {f.fileName()});
    line = printedLineBox(dir.filePath(QStringLiteral("saved.pdf")), word);
    QVERIFY2(qAbs(line.left() - left) < 1, qPrintable(QString::number(line.left())));
    QVERIFY2(qAbs(line.right() - right) < 1, qPrintable(QString::number(line.right())));
}

void TestWriterFormats::formatsLaidOutAsWriter()
{
    QFETCH(QString, first);
    QFETCH(QString, words);
    QFETCH(qreal, left);
    QFETCH(qreal, right);
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(QStringLiteral("formats.rtf"))).ok());
    const QList<PrintedLine> lines = printedLines(doc);
    QString all;
    for (const PrintedLine &l : lines)
        all += l.words.join(QLatin1Char(' ')) + QLatin1Char('\n');
    QVERIFY2(!all.contains(QLatin1String("hidden")) && !all.contains(QLatin1String("private")), qPrintable(all));
    const auto line = std::find_if(lines.begin(), lines.end(), [&](const PrintedLine &l) {
        return first.isEmpty() ? l.words.contains(QStringLiteral("123"))
                               : l.words.join(QLatin1Char(' ')).startsWith(first);
    });
    QVERIFY2(line != lines.end(), qPrintable(all));
    if (!words.isEmpty())
        QCOMPARE(line->words.join(QLatin1Char(' ')).simplified(), words);
    if (left >= 0)
        QVERIFY2(qAbs(line->left - left) < 1, qPrintable(QString::number(line->left)));
    QVERIFY2(qAbs(line->right - right) < 1.5, qPrintable(QString::number(line->right)));
}

namespace {
// A one-letter document, "l" at 48 points in a small page, indented, with character formatting `words`.
QByteArray letterDocument(const QString &words)
{
    return QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Liberation Sans;}}"
                          "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
                          "\\paperw2160\\paperh2160\\margl360\\margr360\\margt360\\margb360"
                          "\\pard\\plain\\li360\\f0\\fs96%1 l\\par}")
        .arg(words)
        .toLatin1();
}

constexpr qreal kEffectPixels = 20; // pixels a point the letter is drawn at

QImage drawnLetter(const QString &words)
{
    wp::TextDocument doc;
    if (!doc.loadRtf(letterDocument(words)).ok())
        return {};
    const wp::PageSetup ps = doc.pageSetup();
    QImage image(int(ps.width / 20.0 * kEffectPixels), int(ps.height / 20.0 * kEffectPixels), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    wp::PageRenderer(doc).renderPage(&painter, 1, kEffectPixels / 20.0);
    return image;
}
} // namespace

// Shadows and reliefs as Writer's PDF of the same letter draws them: a shadow 2.2 points down and
// right of a 48-point letter, light grey under black text and black under coloured; a relief 0.3
// points off, down and right for embossed and up and left for engraved text, black behind black
// text (drawn white) and light grey behind coloured text; outlined text filled white over its
// shadow. Probes stand off the plain letter's stem: `edge` -1 its left side, 1 its right side,
// 0 its middle; `below` from its foot (0: at half its height).
void TestWriterFormats::effectsDrawnAsWriter_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<int>("edge");
    QTest::addColumn<qreal>("dx"); // points right of the edge
    QTest::addColumn<qreal>("below");
    QTest::addColumn<QColor>("color");
    const QColor black(0, 0, 0), white(255, 255, 255), grey(192, 192, 192), red(255, 0, 0), blue(0, 0, 255);
    QTest::newRow("plain: no shadow") << "" << 1 << 1.1 << 0.0 << white;
    QTest::newRow("shadow: the stem black") << "\\shad" << 0 << 0.0 << 0.0 << black;
    QTest::newRow("shadow: grey beside") << "\\shad" << 1 << 1.1 << 0.0 << grey;
    QTest::newRow("shadow: grey under") << "\\shad" << 0 << 1.1 << 1.1 << grey;
    QTest::newRow("shadow: 2.2 points wide") << "\\shad" << 1 << 2.7 << 0.0 << white;
    QTest::newRow("shadow: none above left") << "\\shad" << -1 << -0.5 << 0.0 << white;
    QTest::newRow("red shadow: the stem red") << "\\cf2\\shad" << 0 << 0.0 << 0.0 << red;
    QTest::newRow("red shadow: black beside") << "\\cf2\\shad" << 1 << 1.1 << 0.0 << black;
    QTest::newRow("emboss: the stem white") << "\\embo" << 0 << 0.0 << 0.0 << white;
    QTest::newRow("emboss: black right") << "\\embo" << 1 << 0.15 << 0.0 << black;
    QTest::newRow("emboss: nothing left") << "\\embo" << -1 << -0.15 << 0.0 << white;
    QTest::newRow("emboss: 0.3 points wide") << "\\embo" << 1 << 0.6 << 0.0 << white;
    QTest::newRow("blue emboss: the stem blue") << "\\cf3\\embo" << 0 << 0.0 << 0.0 << blue;
    QTest::newRow("blue emboss: grey right") << "\\cf3\\embo" << 1 << 0.15 << 0.0 << grey;
    QTest::newRow("engrave: the stem white") << "\\impr" << 0 << 0.0 << 0.0 << white;
    QTest::newRow("engrave: black left") << "\\impr" << -1 << -0.15 << 0.0 << black;
    QTest::newRow("engrave: nothing right") << "\\impr" << 1 << 0.15 << 0.0 << white;
    QTest::newRow("blue engrave: grey left") << "\\cf3\\impr" << -1 << -0.15 << 0.0 << grey;
    QTest::newRow("outline and shadow: white inside") << "\\outl\\shad" << 0 << 0.0 << 0.0 << white;
    QTest::newRow("outline and shadow: grey beside") << "\\outl\\shad" << 1 << 1.6 << 0.0 << grey;
}

void TestWriterFormats::effectsDrawnAsWriter()
{
    QFETCH(QString, words);
    QFETCH(int, edge);
    QFETCH(qreal, dx);
    QFETCH(qreal, below);
    QFETCH(QColor, color);
    const QImage plain = drawnLetter(QString());
    const QImage drawn = drawnLetter(words);
    QVERIFY(!plain.isNull() && !drawn.isNull());
    // The plain stem: its dark columns across the letter's middle row, its dark rows down its middle.
    int top = -1, foot = -1;
    for (int y = 0; y < plain.height() && foot < 0; ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (qGray(plain.pixel(x, y)) < 128) {
                if (top < 0)
                    top = y;
                break;
            } else if (x == plain.width() - 1 && top >= 0) {
                foot = y;
            }
    QVERIFY(top >= 0 && foot > top);
    const int middleRow = (top + foot) / 2;
    int left = -1, right = -1;
    for (int x = 0; x < plain.width(); ++x)
        if (qGray(plain.pixel(x, middleRow)) < 128) {
            if (left < 0)
                left = x;
            right = x;
        }
    QVERIFY(left >= 0);
    const qreal from = edge < 0 ? left : edge > 0 ? right + 1 : (left + right + 1) / 2.0;
    const int x = qRound(from + dx * kEffectPixels);
    const int y = below > 0 ? qRound(foot + below * kEffectPixels) : middleRow;
    const QColor got = drawn.pixelColor(x, y);
    const auto near = [](int a, int b) { return qAbs(a - b) <= 40; };
    QVERIFY2(near(got.red(), color.red()) && near(got.green(), color.green()) && near(got.blue(), color.blue()),
             qPrintable(QStringLiteral("%1 at %2,%3 (stem %4-%5, %6-%7)")
                            .arg(got.name())
                            .arg(x)
                            .arg(y)
                            .arg(left)
                            .arg(right)
                            .arg(top)
                            .arg(foot)));
}

// A shadow or relief draws the characters twice over; the PDF still has each word once, where the
// plain word would be.
void TestWriterFormats::effectsKeepTextOnceInPdf()
{
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Liberation Sans;}}\\pard\\plain\\li1440\\f0\\fs48 "
                        "Plain {\\shad Shadow} {\\embo Emboss} {\\impr Engrave} {\\outl\\shad Both}\\par"
                        "\\pard\\plain\\li1440\\f0\\fs48 Plain Shadow Emboss Engrave Both\\par}")
                .ok());
    const QList<PrintedWord> words = printedWords(doc);
    QStringList text;
    for (const PrintedWord &w : words)
        text << w.text;
    QCOMPARE(text.join(QLatin1Char(' ')),
             QStringLiteral("Plain Shadow Emboss Engrave Both Plain Shadow Emboss Engrave Both"));
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(words[i].box.left(), words[i + 5].box.left());
        QCOMPARE(words[i].box.width(), words[i + 5].box.width());
    }
}

namespace {
// Right-to-left paragraphs in the one font here that has Arabic letters.
QByteArray rightToLeftDocument(const QStringList &lines)
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}{\\f1\\fnil\\fcharset178 DejaVu "
                     "Sans;}}\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440\n";
    for (const QString &line : lines) {
        rtf += "\\pard\\plain\\rtlpar\\qr{\\rtlch\\af1\\f1\\fs24 ";
        for (const QChar c : line)
            rtf += c.unicode() < 128 ? QByteArray(1, char(c.unicode())) : "\\u" + QByteArray::number(c.unicode()) + '?';
        rtf += "}\\par\n";
    }
    return rtf + '}';
}

QByteArray ourPdf(const QByteArray &rtf)
{
    wp::TextDocument doc;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    if (!doc.loadRtf(rtf).ok() || !wp::PageRenderer(doc).writePdf(pdf))
        return {};
    QFile f(pdf);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Whether each object the cross-reference table lists starts where it says, and the table where
// the file's end says.
bool crossReferencesHold(const QByteArray &pdf)
{
    const qsizetype at = pdf.lastIndexOf("startxref");
    const qsizetype table = at < 0 ? -1 : pdf.mid(at + 9).trimmed().split('\n').value(0).trimmed().toLongLong();
    if (table <= 0 || pdf.mid(table, 4) != "xref")
        return false;
    const QList<QByteArray> lines = pdf.mid(table, at - table).split('\n');
    int object = 0, checked = 0;
    for (const QByteArray &line : lines.mid(1)) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() == 2) {
            object = parts[0].toInt();
            continue;
        }
        if (parts.size() != 3)
            continue;
        if (parts[2] == "n" && !pdf.mid(parts[0].toLongLong()).startsWith(QByteArray::number(object) + " 0 obj"))
            return false;
        checked += parts[2] == "n";
        ++object;
    }
    return checked > 0;
}
} // namespace

// The PDF's text of right-to-left paragraphs, as pdftotext reads Writer's PDF of the same
// paragraphs (bidirectional marks aside): the letters typed, not the shaped forms drawn.
void TestWriterFormats::rightToLeftTextFoundInPdf_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Arabic words") << QString::fromUtf8("مخبز المثال") << QString::fromUtf8("مخبز المثال");
    // The reader gives a lam-alef ligature's two letters in drawn order, for Writer's PDF too.
    QTest::newRow("lam-alef ligature") << QString::fromUtf8("لا إله") << QString::fromUtf8("ال إله");
    QTest::newRow("Persian letters") << QString::fromUtf8("پژوهش گروه") << QString::fromUtf8("پژوهش گروه");
    QTest::newRow("Arabic and digits") << QString::fromUtf8("السعر 2024 ريال") << QString::fromUtf8("السعر  2024ريال");
    QTest::newRow("Hebrew") << QString::fromUtf8("שלום עולם") << QString::fromUtf8("שלום עולם");
}

void TestWriterFormats::rightToLeftTextFoundInPdf()
{
    QFETCH(QString, line);
    QFETCH(QString, expected);
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("out.pdf")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(ourPdf(rightToLeftDocument({line})));
    f.close();
    QString text = QString::fromUtf8(runProgram(QStringLiteral("pdftotext"), {f.fileName(), QStringLiteral("-")}));
    text.remove(QRegularExpression(QStringLiteral("[\u202A-\u202E\f]")));
    QCOMPARE(text.trimmed(), expected);
}

// A right-to-left paragraph's \\li is its indent on the right, where it starts, and \\ri the one
// on the left, numbered or not. fixtures/writer/right-to-left-indents.rtf was written by Writer;
// the figures are the left edge of the leftmost word and the right edge of the rightmost one on
// each paragraph's second line in its PDF, in points. Printed, and after our save.
void TestWriterFormats::rightToLeftIndents_data()
{
    QTest::addColumn<QString>("word"); // the paragraph's first word, at the right of its first line
    QTest::addColumn<qreal>("left");
    QTest::addColumn<qreal>("right");
    QTest::newRow("numbered, \\ri 1440") << "L1" << 153.7 << 538.4;
    QTest::newRow("not numbered, \\ri 1440") << "P1" << 153.7 << 538.4;
    QTest::newRow("numbered, \\li 1440") << "L2" << 81.7 << 466.4;
}

void TestWriterFormats::rightToLeftIndents()
{
    QFETCH(QString, word);
    QFETCH(qreal, left);
    QFETCH(qreal, right);
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    constexpr qreal kNear = 0.5; // points
    wp::TextDocument read;
    QVERIFY(read.loadRtf(fixture(QStringLiteral("right-to-left-indents.rtf"))).ok());
    wp::TextDocument saved;
    QVERIFY(saved.loadRtf(read.toRtf()).ok());
    for (wp::TextDocument *doc : {&read, &saved}) {
        const char *which = doc == &read ? "read" : "saved and read again";
        const QList<PdfWord> words = pdfWordsOf(*doc);
        QVERIFY2(!words.isEmpty(), which);
        const auto at = std::find_if(words.begin(), words.end(), [&](const PdfWord &w) { return w.text == word; });
        QVERIFY2(at != words.end(), which);
        // The second line: the nearest below the first.
        qreal second = -1;
        for (const PdfWord &w : words)
            if (w.y > at->y + 1 && (second < 0 || w.y < second))
                second = w.y;
        QVERIFY2(second > 0, which);
        qreal from = 1e9, to = -1e9;
        for (const PdfWord &w : words)
            if (qAbs(w.y - second) < 1) {
                from = std::min(from, w.x);
                to = std::max(to, w.right);
            }
        QVERIFY2(qAbs(from - left) < kNear,
                 qPrintable(QStringLiteral("%1: line from %2, not %3").arg(QLatin1String(which)).arg(from).arg(left)));
        QVERIFY2(qAbs(to - right) < kNear,
                 qPrintable(QStringLiteral("%1: line to %2, not %3").arg(QLatin1String(which)).arg(to).arg(right)));
    }
}

// Justified right-to-left lines reach both edges, the last line stays at the right (where it
// starts), as left-to-right ones do. fixtures/writer/right-to-left-justified.rtf was written by
// Writer: a left-to-right paragraph, then right-to-left ones with no indent, a first-line indent
// and indents on both sides. The figures are each line's left and right edge in Writer's PDF, in
// points, lines counted from the page's top. Printed, and after our save.
void TestWriterFormats::rightToLeftJustified_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<qreal>("left");
    QTest::addColumn<qreal>("right");
    QTest::newRow("left to right") << 0 << 56.8 << 537.9;
    QTest::newRow("no indent, first line") << 4 << 57.1 << 538.3;
    QTest::newRow("no indent, second line") << 5 << 57.2 << 538.0;
    QTest::newRow("no indent, last line") << 6 << 184.1 << 538.5;
    QTest::newRow("first-line indent, first line") << 7 << 57.2 << 509.8;
    QTest::newRow("first-line indent, second line") << 8 << 57.3 << 538.0;
    QTest::newRow("first-line indent, last line") << 9 << 135.8 << 538.4;
    QTest::newRow("both indents, first line") << 10 << 99.3 << 509.8;
    QTest::newRow("both indents, second line") << 11 << 99.7 << 509.8;
    QTest::newRow("both indents, third line") << 12 << 99.4 << 509.8;
    QTest::newRow("both indents, last line") << 13 << 408.8 << 510.3;
}

void TestWriterFormats::rightToLeftJustified()
{
    QFETCH(int, line);
    QFETCH(qreal, left);
    QFETCH(qreal, right);
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    // Writer spreads a line's words a little short of its edge: less than a point, where a space
    // is over three.
    constexpr qreal kNear = 1.0; // points
    wp::TextDocument read;
    QVERIFY(read.loadRtf(fixture(QStringLiteral("right-to-left-justified.rtf"))).ok());
    wp::TextDocument saved;
    QVERIFY(saved.loadRtf(read.toRtf()).ok());
    for (wp::TextDocument *doc : {&read, &saved}) {
        const char *which = doc == &read ? "read" : "saved and read again";
        const QList<PdfWord> words = pdfWordsOf(*doc);
        QVERIFY2(!words.isEmpty(), which);
        // Each line's edges, top to bottom.
        std::map<int, std::pair<qreal, qreal>> lines;
        for (const PdfWord &w : words) {
            auto [at, added] = lines.try_emplace(qRound(w.y), w.x, w.right);
            at->second = {std::min(at->second.first, w.x), std::max(at->second.second, w.right)};
        }
        QVERIFY2(int(lines.size()) > line, which);
        const auto [from, to] = std::next(lines.begin(), line)->second;
        QVERIFY2(qAbs(from - left) < kNear,
                 qPrintable(QStringLiteral("%1: line from %2, not %3").arg(QLatin1String(which)).arg(from).arg(left)));
        QVERIFY2(qAbs(to - right) < kNear,
                 qPrintable(QStringLiteral("%1: line to %2, not %3").arg(QLatin1String(which)).arg(to).arg(right)));
    }
}

// Right-to-left text given its font and size after \\rtlch alone keeps them in other word
// processors after our save: they take such text's font and size from the associated words.
void TestWriterFormats::rightToLeftRunsKeepSizeForOthers()
{
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}{\\f1\\fcharset177 DejaVu Sans;}}\\pard\\rtlpar"
                        "{\\rtlch\\f1\\fs32 \\u1513?\\u1500?\\u1493?\\u1501?}\\par}")
                .ok());
    const QByteArray saved = doc.toRtf();
    QVERIFY2(
        QRegularExpression(QStringLiteral(R"(\\rtlch\\af\d+\\afs32)")).match(QString::fromLatin1(saved)).hasMatch(),
        saved.constData());
    wp::TextDocument again;
    QVERIFY(again.loadRtf(saved).ok());
    QCOMPARE(again.toRtf(), saved);
}

// Bold and size of Arabic and Hebrew letters as Writer reads them: \\b and \\ab alike make the
// other letters bold, or after \\rtlch the complex script ones only; \\fs and \\afs after \\rtlch
// size the complex script ones only. Each paragraph of fixtures/writer/bold-right-to-left-scripts.rtf
// (written by hand, complex script in DejaVu Sans) has a Latin word, an Arabic and a Hebrew one in
// one run and a word "Zz" after it, where Writer's PDF has it (points). Printed, and after our save.
void TestWriterFormats::complexScriptFormatsAsWriterReadsThem_data()
{
    QTest::addColumn<int>("nth");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::newRow("none") << 1 << 190.3 << 71.8;
    QTest::newRow("\\b: the other letters bold") << 2 << 191.6 << 85.9;
    QTest::newRow("\\rtlch\\ab: complex script bold") << 3 << 226.0 << 99.9;
    QTest::newRow("\\rtlch\\b: complex script bold") << 4 << 198.6 << 114.0;
    QTest::newRow("\\ab alone: the other letters bold") << 5 << 197.6 << 128.0;
    QTest::newRow("\\rtlch\\ab\\ltrch\\b: all bold") << 6 << 199.3 << 142.1;
    QTest::newRow("\\b\\rtlch\\ab0: the other letters bold") << 7 << 204.3 << 156.1;
    QTest::newRow("\\rtlch\\afs36: complex script larger") << 8 << 213.8 << 175.7;
    QTest::newRow("\\rtlch\\fs36: complex script larger") << 9 << 219.8 << 196.6;
    // DejaVu Sans Oblique has Hebrew but no Arabic: the Arabic word stays upright, not boxes.
    QTest::newRow("\\rtlch\\ai: slanted where the face has the letters") << 10 << 201.6 << 212.1;
}

void TestWriterFormats::complexScriptFormatsAsWriterReadsThem()
{
    QFETCH(int, nth);
    QFETCH(double, x);
    QFETCH(double, y);
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(QStringLiteral("bold-right-to-left-scripts.rtf"))).ok());
    for (const bool saved : {false, true}) {
        if (saved)
            QVERIFY(doc.loadRtf(doc.toRtf()).ok());
        const QString off = differsFromWriter(doc, 1, {{1, QStringLiteral("Zz"), nth, x, y}}, 0.5, 1);
        QVERIFY2(off.isEmpty(), qPrintable((saved ? QStringLiteral("saved: ") : QString()) + off));
    }
}

// Digits drawn in the face of the script of the letter before them in the paragraph, whatever run
// they are in; before any letter, in that of the paragraph's direction. A paragraph is left to right
// unless it says otherwise, whatever its first letter. fixtures/writer/digits-right-to-left.rtf is
// written by hand as Writer writes its files (\rtlch\af1 and \ltrch\f0: DejaVu Sans for
// right-to-left text, Liberation Serif for the rest; the digits mostly in runs of their own, some
// with formats of their own); the figures
// are the left and right edges of each paragraph's digits in Writer's PDF of it, in points.
// Printed, and after our save.
void TestWriterFormats::digitsInTheFaceOfTheLetterBefore_data()
{
    QTest::addColumn<int>("paragraph");
    QTest::addColumn<qreal>("left");
    QTest::addColumn<qreal>("right");
    QTest::newRow("right to left, between Arabic words") << 0 << 495.9 << 518.72;
    QTest::newRow("right to left, first") << 1 << 515.7 << 538.52;
    QTest::newRow("right to left, after a Latin word before Arabic") << 2 << 520.49 << 538.49;
    QTest::newRow("right to left, after a Latin word after Arabic") << 3 << 500.69 << 518.69;
    QTest::newRow("right to left, between Hebrew words") << 4 << 485.3 << 508.12;
    QTest::newRow("right to left, after Latin only") << 5 << 520.49 << 538.49;
    QTest::newRow("left to right, after Arabic") << 6 << 56.8 << 79.62;
    QTest::newRow("left to right, after a Latin word") << 7 << 102.39 << 120.39;
    QTest::newRow("left to right, first") << 8 << 56.8 << 74.8;
    QTest::newRow("right to left, decimal number after Arabic") << 9 << 484.4 << 518.71;
    QTest::newRow("right to left, alone") << 10 << 515.7 << 538.52;
    QTest::newRow("right to left, in the run of the Arabic") << 11 << 503.5 << 518.73;
    QTest::newRow("right to left, italic run of their own after Arabic") << 12 << 495.9 << 518.72;
    QTest::newRow("right to left, after underlined Arabic") << 13 << 495.9 << 518.72;
}

void TestWriterFormats::digitsInTheFaceOfTheLetterBefore()
{
    QFETCH(int, paragraph);
    QFETCH(qreal, left);
    QFETCH(qreal, right);
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    constexpr qreal kNear = 0.3; // points; a digit is 1.6 points wider in DejaVu Sans at 12 points
    wp::TextDocument read;
    QVERIFY(read.loadRtf(fixture(QStringLiteral("digits-right-to-left.rtf"))).ok());
    wp::TextDocument saved;
    QVERIFY(saved.loadRtf(read.toRtf()).ok());
    for (wp::TextDocument *doc : {&read, &saved}) {
        const char *which = doc == &read ? "read" : "saved and read again";
        // Each paragraph has one number, its lines from the top.
        QList<PdfWord> numbers;
        static const QRegularExpression number(QStringLiteral("^[0-9.]+$"));
        for (const PdfWord &w : pdfWordsOf(*doc))
            if (w.page == 1 && number.match(w.text).hasMatch())
                numbers.append(w);
        std::sort(numbers.begin(), numbers.end(), [](const PdfWord &a, const PdfWord &b) { return a.y < b.y; });
        QVERIFY2(numbers.size() == 14, which);
        const PdfWord &w = numbers[paragraph];
        QVERIFY2(qAbs(w.x - left) < kNear && qAbs(w.right - right) < kNear,
                 qPrintable(QStringLiteral("%1: %2 from %3 to %4, not %5 to %6")
                                .arg(QLatin1String(which), w.text)
                                .arg(w.x)
                                .arg(w.right)
                                .arg(left)
                                .arg(right)));
    }
}

// Words drawn with a font's ligatures ("ff", "fi", "ffl") are found in the PDF as the letters
// typed, as in Writer's PDF of the same words.
void TestWriterFormats::ligaturesFoundInPdf_data()
{
    QTest::addColumn<QString>("font");
    QTest::newRow("DejaVu Serif draws ligatures") << "DejaVu Serif";
    QTest::newRow("Liberation Serif draws none") << "Liberation Serif";
}

void TestWriterFormats::ligaturesFoundInPdf()
{
    QFETCH(QString, font);
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    const QString words = QStringLiteral("coffee office flour affluent fjord");
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("out.pdf")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(ourPdf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 " + font.toLatin1() + ";}}\\pard\\fs24 " + words.toLatin1() +
                   "\\par}"));
    f.close();
    const QString text =
        QString::fromUtf8(runProgram(QStringLiteral("pdftotext"), {f.fileName(), QStringLiteral("-")}));
    QCOMPARE(text.trimmed(), words);
}

// The character maps mended, the file is still whole: every object where the table says.
void TestWriterFormats::pdfMendedWhole()
{
    const QByteArray pdf = ourPdf(rightToLeftDocument(
        {QString::fromUtf8("مخبز المثال لا"), QStringLiteral("Latin text"), QString::fromUtf8("كَتَبَ")}));
    QVERIFY(!pdf.isEmpty());
    QVERIFY(crossReferencesHold(pdf));
    // No presentation form is left in any map, in the file's own hexadecimal.
    QVERIFY(!QRegularExpression(QStringLiteral("<(FB[5-9A-F]|F[CD][0-9A-F]|FE[7-9A-F])[0-9A-F]>"))
                 .match(QString::fromLatin1(pdf))
                 .hasMatch());
    QVERIFY(pdf.contains("<06440627>")); // the ligature's two letters
}

// Files without presentation forms, and anything not laid out as Qt writes a PDF, come back as
// they were.
void TestWriterFormats::pdfLeftAlone_data()
{
    QTest::addColumn<QByteArray>("pdf");
    const QByteArray latin = ourPdf(rightToLeftDocument({QStringLiteral("Latin text")}));
    const QByteArray arabic = ourPdf(rightToLeftDocument({QString::fromUtf8("مخبز")}));
    QVERIFY(!latin.isEmpty() && !arabic.isEmpty());
    QTest::newRow("no presentation forms") << latin;
    QTest::newRow("not a PDF") << QByteArray("<0001> <FEE3> beginbfchar");
    QTest::newRow("cut short") << arabic.left(arabic.size() * 2 / 3);
    QByteArray noTable = arabic;
    noTable.replace("\nxref\n", "\nxreg\n");
    QTest::newRow("no cross-reference table") << noTable;
    QByteArray offTable = arabic;
    const qsizetype at = offTable.lastIndexOf("startxref");
    offTable.insert(at + 10, '1');
    QTest::newRow("table not where the end says") << offTable;
    QTest::newRow("empty") << QByteArray();
}

void TestWriterFormats::pdfLeftAlone()
{
    QFETCH(QByteArray, pdf);
    QCOMPARE(rt::pdfWithLettersForPresentationForms(pdf), pdf);
}

void TestWriterFormats::doubleLinesDrawnDouble_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("occurrence");
    QTest::addColumn<int>("lines");
    QTest::newRow("double underline") << "underline" << 0 << 2;
    QTest::newRow("double strike") << "strike" << 0 << 2;
    QTest::newRow("single strike") << "strike" << 1 << 1;
}

void TestWriterFormats::doubleLinesDrawnDouble()
{
    QFETCH(QString, word);
    QFETCH(int, occurrence);
    QFETCH(int, lines);
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(QStringLiteral("formats.rtf"))).ok());
    QRectF box;
    int seen = 0;
    for (const PrintedWord &w : printedWords(doc))
        if (w.page == 1 && w.text == word && seen++ == occurrence)
            box = w.box;
    QVERIFY(!box.isNull());
    // The page drawn at four pixels a point: rows dark across the word's middle are its lines.
    constexpr qreal kPixels = 4;
    const wp::PageSetup ps = doc.pageSetup();
    QImage image(int(ps.width / 20.0 * kPixels), int(ps.height / 20.0 * kPixels), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        wp::PageRenderer(doc).renderPage(&painter, 1, kPixels / 20.0);
    }
    const int x0 = int((box.left() + 2) * kPixels), x1 = int((box.right() - 2) * kPixels);
    int found = 0;
    bool inLine = false;
    for (int y = int(box.top() * kPixels); y < int((box.bottom() + 4) * kPixels); ++y) {
        int dark = 0;
        for (int x = x0; x < x1; ++x)
            dark += qGray(image.pixel(x, y)) < 160;
        const bool line = dark > (x1 - x0) * 9 / 10;
        found += line && !inLine;
        inLine = line;
    }
    QCOMPARE(found, lines);
}

void TestWriterFormats::keptParagraphsMoveAsWriterMovesThem_data()
{
    // Writer's pages of the fixture (the tops of the lines' first words): a heading kept with the
    // next paragraph would end page 1 alone, and a paragraph kept whole would run over the foot of
    // page 2; both go to the next page, which they begin without their space above.
    QTest::addColumn<QString>("first");
    QTest::addColumn<int>("page");
    QTest::addColumn<qreal>("top");
    QTest::newRow("heading kept with the next") << "Kept heading" << 2 << 71.8;
    QTest::newRow("the paragraph it is kept with") << "The paragraph" << 2 << 93.9;
    QTest::newRow("the paragraph before the kept one") << "Second filler 41." << 2 << 659.7;
    QTest::newRow("paragraph kept whole") << "Kept together" << 3 << 71.8;
    QTest::newRow("what follows") << "Spaced heading" << 3 << 247.6;
}

// The words `first` (a run of printed words) stand on `page` of the fixture's three pages with
// their top at `top` points, as Writer printed them.
static void expectWordsOnThreePages(const QString &file, const QString &first, int page, qreal top)
{
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(file)).ok());
    QCOMPARE(wp::PageRenderer(doc).pageCount(), 3);
    const QList<PrintedWord> words = printedWords(doc);
    const QStringList wanted = first.split(QLatin1Char(' '));
    for (qsizetype i = 0; i + wanted.size() <= words.size(); ++i) {
        bool match = true;
        for (qsizetype k = 0; k < wanted.size() && match; ++k)
            match = words[i + k].text == wanted[k];
        if (!match)
            continue;
        QCOMPARE(words[i].page, page);
        QVERIFY2(qAbs(words[i].box.top() - top) < 1, qPrintable(QString::number(words[i].box.top())));
        return;
    }
    QFAIL("the words are not printed");
}

void TestWriterFormats::keptParagraphsMoveAsWriterMovesThem()
{
    QFETCH(QString, first);
    QFETCH(int, page);
    QFETCH(qreal, top);
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    expectWordsOnThreePages(QStringLiteral("keeps.rtf"), first, page, top);
}

void TestWriterFormats::widowControlPagesAsWriter_data()
{
    // Writer's pages of the fixture: 140 paragraphs of 2 to 6 lines with widow control, each
    // word ending in its paragraph's number. Where a page edge would leave one line alone, a
    // paragraph goes to the next page whole (q25, q47, q57, q67) or takes a line with it (q78,
    // q104, q127). The top of each page's first word, where it is compared: a page that begins
    // after a paragraph ending close to the foot gets the rest of that paragraph's space below
    // from our layout (3 to 4 points), which Writer drops.
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("first");
    QTest::addColumn<qreal>("top");
    QTest::newRow("1") << 1 << "doughq0" << 71.8;
    QTest::newRow("2, within a paragraph") << 2 << "romeoq14" << 71.8;
    QTest::newRow("3, moved whole from one line at the foot") << 3 << "bakeryq25" << 71.8;
    QTest::newRow("4") << 4 << "sierraq35" << -1.0;
    QTest::newRow("5, moved whole") << 5 << "sierraq47" << 71.8;
    QTest::newRow("6, moved whole") << 6 << "bravoq57" << 71.8;
    QTest::newRow("7, moved whole") << 7 << "indiaq67" << 71.8;
    QTest::newRow("8, a line taken along") << 8 << "marketq78" << 71.8;
    QTest::newRow("9") << 9 << "charlieq93" << -1.0;
    QTest::newRow("10, a line taken along") << 10 << "sugarq104" << 71.8;
    QTest::newRow("11") << 11 << "tangoq114" << -1.0;
    QTest::newRow("12, a line taken along") << 12 << "limaq127" << 71.8;
    QTest::newRow("13") << 13 << "customerq139" << 71.8;
}

// Paragraphs with widow control break across pages as Writer breaks them: the same pages begin
// with the same words, and no paragraph leaves a single line alone on a page.
void TestWriterFormats::widowControlPagesAsWriter()
{
    QFETCH(int, page);
    QFETCH(QString, first);
    QFETCH(qreal, top);
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(QStringLiteral("widow.rtf"))).ok());
    QCOMPARE(wp::PageRenderer(doc).pageCount(), 13);
    const QList<PrintedWord> words = printedWords(doc);
    const auto at = std::find_if(words.begin(), words.end(), [&](const PrintedWord &w) { return w.page == page; });
    QVERIFY(at != words.end());
    QCOMPARE(at->text, first);
    if (top >= 0)
        QVERIFY2(qAbs(at->box.top() - top) < 1, qPrintable(QString::number(at->box.top())));
    // The lines of each paragraph on this page and the pages next to it (a line by its top).
    static const QRegularExpression number(QStringLiteral("q(\\d+)$"));
    std::map<int, std::map<int, std::set<int>>> lines; // paragraph, page, line tops
    for (const PrintedWord &w : words)
        if (const QRegularExpressionMatch m = number.match(w.text); m.hasMatch() && qAbs(w.page - page) <= 1)
            lines[m.captured(1).toInt()][w.page].insert(qRound(w.box.top()));
    for (const auto &[paragraph, pages] : lines)
        if (pages.size() > 1)
            for (const auto &[on, tops] : pages)
                QVERIFY2(tops.size() >= 2,
                         qPrintable(QStringLiteral("q%1 has one line on page %2").arg(paragraph).arg(on)));
}

// Our saved file gives every paragraph its widow control back (the word processor lays it out
// page for page as the original then), and reading it again gives the same pages.
void TestWriterFormats::widowControlPagesThroughSave()
{
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(QStringLiteral("widow.rtf"))).ok());
    const QByteArray saved = doc.toRtf();
    // Each paragraph's, past the stylesheet (whose "Normal" has it too).
    const QByteArray body = saved.mid(saved.indexOf("\\sectd"));
    QCOMPARE(body.count("\\widctlpar"), 140);
    QCOMPARE(saved.count("\\nowidctlpar"), 0);
    wp::TextDocument again;
    QVERIFY(again.loadRtf(saved).ok());
    const wp::PageRenderer before(doc), after(again);
    QCOMPARE(after.pageCount(), before.pageCount());
    for (QTextBlock b = doc.body()->begin(), c = again.body()->begin(); b.isValid() && c.isValid();
         b = b.next(), c = c.next()) {
        QCOMPARE(c.text(), b.text());
        for (const int at : {0, int(b.length()) - 1})
            QCOMPARE(after.pageOfPosition(c.position() + at), before.pageOfPosition(b.position() + at));
    }
}

void TestWriterFormats::pageFieldsFollowTheirSection_data()
{
    // Writer's pages of the fixture: three sections, the second landscape and numbered anew in
    // small roman numerals, in which Writer writes the page count too. (Writer shows the
    // section-pages field as the file gave it; here it counts the pages of the section.)
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("line");
    QTest::newRow("first section") << 1 << "Front page 1 of 5, section pages 2";
    QTest::newRow("field in the body") << 2 << "Body field on this page: 2 of section pages 2";
    QTest::newRow("roman section") << 3 << "Wide page i of v, section pages ii";
    QTest::newRow("field in a later section's body") << 4 << "Body field in the wide section: ii of v";
    QTest::newRow("numbers go on after the roman ones") << 5 << "Back page 3 of 5, section pages 1";
}

void TestWriterFormats::pageFieldsFollowTheirSection()
{
    QFETCH(int, page);
    QFETCH(QString, line);
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(QStringLiteral("page-fields.rtf"))).ok());
    QStringList onPage;
    for (const PrintedLine &l : printedLines(doc))
        if (l.page == page)
            onPage.append(l.words.join(QLatin1Char(' ')));
    QVERIFY2(onPage.contains(line), qPrintable(onPage.join(QLatin1Char('\n'))));
}

void TestWriterFormats::sectionPagesFieldKeptThroughSave()
{
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(QStringLiteral("page-fields.rtf"))).ok());
    const QByteArray saved = doc.toRtf();
    QCOMPARE(saved.count("fldinst SECTIONPAGES"), 4);
    QCOMPARE(saved.count("fldinst NUMPAGES"), 4);
}

namespace {

// The formats of the first characters of the fixture's paragraph that starts with `text`.
QTextCharFormat charFormatAt(const wp::TextDocument &doc, const QString &text, QTextBlockFormat *block = nullptr)
{
    for (QTextBlock b = doc.body()->begin(); b.isValid(); b = b.next()) {
        const qsizetype at = b.text().lastIndexOf(text);
        if (at < 0)
            continue;
        if (block)
            *block = b.blockFormat();
        for (const QTextLayout::FormatRange &r : b.textFormats())
            if (r.start <= at && at < r.start + r.length)
                return r.format;
    }
    return QTextCharFormat();
}

using FormatCheck = std::function<bool(const QTextCharFormat &, const QTextBlockFormat &)>;

} // namespace

Q_DECLARE_METATYPE(FormatCheck)

// Words of fixtures/raise-scale-kerning.rtf where Writer's PDF has them: their left and right
// edges, and how far they stand above the line's first word (below where negative), in points.
// Raised and lowered text is shifted by its half-points' share of the font's size, of the font's
// line height; wide and narrow text is stretched with the space after it; page fields in the body
// are as wide as their number. Writer lays our saved file out alike (when installed).
void TestWriterFormats::raisedAndScaledTextAsWriter_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("first"); // the line's first word
    QTest::addColumn<qreal>("left");
    QTest::addColumn<qreal>("right");
    QTest::addColumn<qreal>("raised");
    QTest::newRow("up 3 points") << "raised"
                                 << "Base" << 98.4 << 127.0 << 3.5;
    QTest::newRow("down 3 points") << "lowered"
                                   << "Base" << 154.4 << 193.0 << -3.4;
    QTest::newRow("up 2 points") << "little"
                                 << "Base" << 216.4 << 238.3 << 2.3;
    QTest::newRow("down 5 points") << "deep"
                                   << "Base" << 261.7 << 284.3 << -5.7;
    QTest::newRow("up 6 points, sans serif") << "high"
                                             << "Sans" << 102.8 << 125.4 << 6.9;
    QTest::newRow("down 2 points, sans serif") << "low"
                                               << "Sans" << 158.2 << 176.2 << -2.3;
    QTest::newRow("up 12 points") << "top"
                                  << "Tall" << 94.5 << 109.8 << 13.8;
    QTest::newRow("twice as wide") << "Wide"
                                   << "Scaled" << 107.1 << 158.9 << 0.0;
    QTest::newRow("after twice as wide") << "normal"
                                         << "Scaled" << 204.1 << 238.0 << 0.0;
    QTest::newRow("half as wide") << "narrow"
                                  << "Scaled" << 241.1 << 258.0 << 0.0;
    QTest::newRow("one and a half as wide") << "broad"
                                            << "Scaled" << 291.9 << 332.9 << 0.0;
    QTest::newRow("after a page field") << "of"
                                        << "Page" << 107.5 << 117.5 << 0.0;
    QTest::newRow("after a page count") << "pages"
                                        << "Page" << 129.5 << 156.8 << 0.0;
}

void TestWriterFormats::raisedAndScaledTextAsWriter()
{
    QFETCH(QString, word);
    QFETCH(QString, first);
    QFETCH(qreal, left);
    QFETCH(qreal, right);
    QFETCH(qreal, raised);
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    const auto check = [&](const QList<PrintedWord> &words) {
        const auto find = [&](const QString &text) {
            return std::find_if(words.begin(), words.end(), [&](const PrintedWord &w) { return w.text == text; });
        };
        const auto at = find(word), base = find(first);
        QVERIFY(at != words.end() && base != words.end());
        QVERIFY2(qAbs(at->box.left() - left) < 0.5, qPrintable(QString::number(at->box.left())));
        QVERIFY2(qAbs(at->box.right() - right) < 0.5, qPrintable(QString::number(at->box.right())));
        const qreal shift = base->box.top() - at->box.top();
        QVERIFY2(qAbs(shift - raised) < 0.3, qPrintable(QString::number(shift)));
    };
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(QStringLiteral("raise-scale-kerning.rtf"))).ok());
    check(printedWords(doc));
    if (QTest::currentTestFailed() || officeProgram().isEmpty())
        return;
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("saved.rtf")));
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(doc.toRtf()) > 0);
    f.close();
    convertWithOffice(dir, QStringLiteral("pdf"), dir.path(), {f.fileName()});
    check(printedWords(dir.filePath(QStringLiteral("saved.pdf"))));
}

// Superscript and subscript of fixtures/writer/super-sub.rtf where Writer's PDF has them: at 58 %
// of their size (Qt's own would be two thirds), a superscript's top at the full-size text's top, a
// subscript's foot at its foot. `size` is the size drawn, `shift` how far the word's baseline
// stands above the line's first word's, in points. Our PDF, and Writer's of our save, alike.
void TestWriterFormats::superAndSubscriptAsWriter_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("first"); // the line's first word
    QTest::addColumn<qreal>("left");
    QTest::addColumn<qreal>("right");
    QTest::addColumn<qreal>("size");
    QTest::addColumn<qreal>("shift");
    QTest::newRow("superscript, serif 12") << "sup"
                                           << "Serif" << 104.5 << 114.2 << 7.0 << 4.7;
    QTest::newRow("subscript, serif 12") << "sub"
                                         << "Serif" << 123.1 << 132.8 << 7.0 << -1.1;
    QTest::newRow("superscript, serif 20") << "upper"
                                           << "Large" << 133.4 << 159.8 << 11.6 << 7.8;
    QTest::newRow("subscript, serif 20") << "lower"
                                         << "Large" << 174.8 << 201.2 << 11.6 << -1.8;
    QTest::newRow("superscript, sans 12") << "above"
                                          << "Sans" << 108.8 << 127.8 << 7.0 << 4.8;
    QTest::newRow("subscript, sans 12") << "below"
                                        << "Sans" << 137.1 << 155.2 << 7.0 << -1.0;
    QTest::newRow("superscript, sans 20") << "top"
                                          << "Big" << 116.6 << 132.7 << 11.6 << 7.9;
    QTest::newRow("subscript, sans 20") << "foot"
                                        << "Big" << 148.3 << 167.6 << 11.6 << -1.7;
    QTest::newRow("superscript alone") << "supper"
                                       << "Only" << 99.1 << 117.6 << 7.0 << 4.7;
    QTest::newRow("subscript alone") << "subber"
                                     << "Only" << 99.1 << 117.6 << 7.0 << -1.1;
}

void TestWriterFormats::superAndSubscriptAsWriter()
{
    QFETCH(QString, word);
    QFETCH(QString, first);
    QFETCH(qreal, left);
    QFETCH(qreal, right);
    QFETCH(qreal, size);
    QFETCH(qreal, shift);
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    // pdftotext boxes a word from the ascent and descent its PDF gives the font: `ascent` is the
    // ascent's share of the box. The words' sizes come from their boxes' heights.
    const auto check = [&](const QList<PrintedWord> &words, qreal ascent) {
        const auto find = [&](const QString &text) {
            return std::find_if(words.begin(), words.end(), [&](const PrintedWord &w) { return w.text == text; });
        };
        const auto at = find(word);
        QVERIFY(at != words.end());
        // The line's first word: the one of that text nearest the word.
        const auto base = std::min_element(words.begin(), words.end(), [&](const PrintedWord &a, const PrintedWord &b) {
            const auto off = [&](const PrintedWord &w) {
                return w.text == first ? qAbs(w.box.bottom() - at->box.bottom()) : qreal(1e9);
            };
            return off(a) < off(b);
        });
        QVERIFY(base->text == first);
        QVERIFY2(qAbs(at->box.left() - left) < 0.5, qPrintable(QString::number(at->box.left())));
        QVERIFY2(qAbs(at->box.right() - right) < 0.5, qPrintable(QString::number(at->box.right())));
        const qreal baseSize = first == QLatin1String("Large") || first == QLatin1String("Big") ? 20 : 12;
        const qreal drawn = baseSize * at->box.height() / base->box.height();
        QVERIFY2(qAbs(drawn - size) < 0.1, qPrintable(QString::number(drawn)));
        const auto baseline = [&](const PrintedWord &w) { return w.box.top() + ascent * w.box.height(); };
        const qreal raised = baseline(*base) - baseline(*at);
        QVERIFY2(qAbs(raised - shift) < 0.25, qPrintable(QString::number(raised)));
    };
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(QStringLiteral("super-sub.rtf"))).ok());
    const QTextCharFormat chars = charFormatAt(doc, word);
    const QFontMetricsF metrics(chars.font());
    check(printedWords(doc), metrics.ascent() / (metrics.ascent() + metrics.descent()));
    if (QTest::currentTestFailed() || officeProgram().isEmpty())
        return;
    // Writer reads our save alike: its size written as the file's own, not the one drawn.
    static QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("saved.pdf"));
    if (!QFile::exists(pdf)) {
        QFile f(dir.filePath(QStringLiteral("saved.rtf")));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(doc.toRtf()) > 0);
        f.close();
        convertWithOffice(dir, QStringLiteral("pdf"), dir.path(), {f.fileName()});
    }
    // Writer's PDF gives its fonts no descent; pdftotext then boxes words 0.95 of their size above
    // the baseline and 0.35 below.
    check(printedWords(pdf), 0.95 / 1.3);
}

// Lines of fixtures/writer/raised-lines.rtf as far apart as Writer's PDF sets them: Writer makes a
// line taller for the text raised (\\up) or lowered (\\dn) in it, above for raised text and below
// for lowered, and gives superscript and subscript the room of their full-size text; a line of
// exact height stays as it is. `gap` is how far the baseline of the line of `to` stands below that
// of `from` (words of plain 12-point lines), in points. Our PDF, and Writer's of our save, alike.
void TestWriterFormats::raisedTextLinesAsWriter_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<qreal>("gap");
    QTest::newRow("up 3 points, room above") << "Start" << "Rise" << 17.3;
    QTest::newRow("up 3 points, none below") << "Rise" << "rise." << 13.8;
    QTest::newRow("up 6 points, room above") << "rise." << "Lift" << 20.7;
    QTest::newRow("up 6 points, none below") << "Lift" << "lift." << 13.8;
    QTest::newRow("down 3 points, none above") << "lift." << "Sink" << 13.8;
    QTest::newRow("down 3 points, room below") << "Sink" << "sink." << 17.2;
    QTest::newRow("down 6 points, none above") << "sink." << "Drop" << 13.8;
    QTest::newRow("down 6 points, room below") << "Drop" << "drop." << 20.7;
    QTest::newRow("up and down, room above") << "drop." << "Both" << 20.7;
    QTest::newRow("up and down, room below") << "Both" << "both." << 20.7;
    QTest::newRow("large superscript and subscript, above") << "both." << "Large" << 21.3;
    QTest::newRow("large superscript and subscript, below") << "Large" << "large." << 15.5;
    QTest::newRow("bold raised, room above") << "large." << "Heavy" << 20.7;
    QTest::newRow("bold raised, none below") << "Heavy" << "heavy." << 13.8;
    QTest::newRow("a sans serif line raised between") << "heavy." << "narrow." << 32.2;
    QTest::newRow("long paragraph, its first line") << "narrow." << "Long" << 13.8;
    QTest::newRow("long paragraph, its raised line") << "Long" << "second" << 20.7;
    QTest::newRow("long paragraph, the line after") << "second" << "follows" << 13.8;
    QTest::newRow("exact line height, above") << "long." << "Exact" << 17.0;
    QTest::newRow("exact line height, below") << "Exact" << "Closing" << 14.8;
}

void TestWriterFormats::raisedTextLinesAsWriter()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(qreal, gap);
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    // Both words are of one font and size: their boxes' bottoms are their baselines apart.
    const auto check = [&](const QList<PrintedWord> &words) {
        const auto find = [&](const QString &text) {
            return std::find_if(words.begin(), words.end(), [&](const PrintedWord &w) { return w.text == text; });
        };
        const auto above = find(from), below = find(to);
        QVERIFY(above != words.end() && below != words.end());
        QCOMPARE(below->page, above->page);
        const qreal apart = below->box.bottom() - above->box.bottom();
        QVERIFY2(qAbs(apart - gap) < 0.5, qPrintable(QString::number(apart)));
    };
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(QStringLiteral("raised-lines.rtf"))).ok());
    check(printedWords(doc));
    if (QTest::currentTestFailed() || officeProgram().isEmpty())
        return;
    static QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("saved.pdf"));
    if (!QFile::exists(pdf)) {
        QFile f(dir.filePath(QStringLiteral("saved.rtf")));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(doc.toRtf()) > 0);
        f.close();
        convertWithOffice(dir, QStringLiteral("pdf"), dir.path(), {f.fileName()});
    }
    check(printedWords(pdf));
}

// Writer's single line heights in twips, measured over forty lines of each font and size; the
// faces' horizontal headers give ascent, descent and line gap in 2048ths of an em.
void TestWriterFormats::lineHeightsRoundedAsWriter_data()
{
    QTest::addColumn<int>("ascent");
    QTest::addColumn<int>("descent");
    QTest::addColumn<int>("gap");
    QTest::addColumn<QList<qreal>>("points");
    QTest::addColumn<QList<int>>("twips");
    const QList<qreal> sizes{7, 7.5, 8, 9, 9.5, 10, 10.5, 11, 11.5, 12, 13, 14, 15, 16, 18, 20, 24, 28, 36};
    QTest::newRow("Liberation Serif") << 1825 << 443 << 87 << sizes
                                      << QList<int>{161, 172, 184, 207, 219, 231, 242, 253, 265, 276,
                                                    299, 322, 345, 368, 414, 460, 552, 644, 828};
    QTest::newRow("Liberation Sans") << 1854 << 434 << 67 << sizes
                                     << QList<int>{161, 173, 184, 207, 218, 230, 242, 253, 265, 276,
                                                   300, 322, 345, 369, 414, 460, 552, 644, 828};
    QTest::newRow("DejaVu Sans") << 1901 << 483 << 0 << sizes
                                 << QList<int>{163, 175, 186, 210, 221, 233, 245, 256, 268, 280,
                                               303, 326, 349, 373, 419, 466, 559, 652, 838};
    QTest::newRow("Liberation Mono") << 1705 << 615 << 0 << sizes
                                     << QList<int>{159, 170, 181, 204, 215, 227, 238, 249, 261, 272,
                                                   295, 317, 340, 363, 408, 453, 544, 634, 816};
    QTest::newRow("Noto Mono") << 1900 << 500 << 0 << sizes
                               << QList<int>{164, 176, 188, 211, 223, 234, 246, 258, 270, 281,
                                             305, 328, 352, 375, 422, 469, 563, 656, 844};
}

void TestWriterFormats::lineHeightsRoundedAsWriter()
{
    QFETCH(int, ascent);
    QFETCH(int, descent);
    QFETCH(int, gap);
    QFETCH(QList<qreal>, points);
    QFETCH(QList<int>, twips);
    QCOMPARE(points.size(), twips.size());
    for (qsizetype i = 0; i < points.size(); ++i)
        QVERIFY2(wp::writerLineHeight(points[i], 2048, ascent, descent, gap) == twips[i],
                 qPrintable(QStringLiteral("%1 pt").arg(points[i])));
}

// Lines of one font and size, each its own paragraph: Writer's line heights where Qt's own figures
// are a twip off (and one where they agree), the first baseline to the sixth over five lines. The
// URW fonts are drawn from their Type 1 files, whose figures are their glyphs' box (1.34 em):
// Writer spaces them by their OpenType files' header (1.2 em).
void TestWriterFormats::linesOfOneFontAsWriter_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("twips");
    QTest::newRow("Liberation Serif 10") << "SerifTen" << QStringLiteral("Liberation Serif") << 231;
    QTest::newRow("Liberation Serif 7.5") << "SerifSevenHalf" << QStringLiteral("Liberation Serif") << 172;
    QTest::newRow("Liberation Serif 12") << "SerifTwelve" << QStringLiteral("Liberation Serif") << 276;
    QTest::newRow("Liberation Sans 9.5") << "SansNineHalf" << QStringLiteral("Liberation Sans") << 218;
    QTest::newRow("Liberation Sans 13") << "SansThirteen" << QStringLiteral("Liberation Sans") << 300;
    QTest::newRow("DejaVu Sans 8") << "DejaVuEight" << QStringLiteral("DejaVu Sans") << 186;
    QTest::newRow("DejaVu Sans 11") << "DejaVuEleven" << QStringLiteral("DejaVu Sans") << 256;
    QTest::newRow("Liberation Mono 14") << "MonoFourteen" << QStringLiteral("Liberation Mono") << 317;
    QTest::newRow("Nimbus Roman 10") << "NimbusTen" << QStringLiteral("Nimbus Roman") << 240;
    QTest::newRow("URW Bookman 10") << "BookmanTen" << QStringLiteral("URW Bookman") << 240;
    QTest::newRow("URW Bookman 12") << "BookmanTwelve" << QStringLiteral("URW Bookman") << 288;
    QTest::newRow("Nimbus Sans 10") << "NimbusSansTen" << QStringLiteral("Nimbus Sans") << 240;
    QTest::newRow("Nimbus Sans 12") << "NimbusSansTwelve" << QStringLiteral("Nimbus Sans") << 288;
}

void TestWriterFormats::linesOfOneFontAsWriter()
{
    QFETCH(QString, words);
    QFETCH(QString, family);
    QFETCH(int, twips);
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    if (!QFontDatabase::hasFamily(family))
        QSKIP("the font is not installed");
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(QStringLiteral("line-heights.rtf"))).ok());
    const QList<PrintedWord> printed = printedWords(doc);
    const auto find = [&](int line) {
        const QString text = words + QString::number(line);
        return std::find_if(printed.cbegin(), printed.cend(), [&](const PrintedWord &w) { return w.text == text; });
    };
    const auto first = find(1), last = find(6);
    QVERIFY(first != printed.cend() && last != printed.cend());
    QCOMPARE(last->page, first->page);
    const qreal apart = (last->box.bottom() - first->box.bottom()) / 5;
    QVERIFY2(qAbs(apart - twips / 20.0) < 0.01, qPrintable(QString::number(apart)));
}

// The room a raised line gets is the layout's alone: the paragraphs' text, their formats and the
// file saved stay as read, and the caret and a click find the raised word on its taller line.
void TestWriterFormats::raisedTextRoomLeavesTextAlone()
{
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(QStringLiteral("raised-lines.rtf"))).ok());
    const QTextBlock lifted = doc.body()->findBlock(doc.body()->find(QStringLiteral("twelve")).selectionStart());
    QCOMPARE(lifted.text(), QStringLiteral("Lift AtwelveB end."));
    // The face the layout draws the raised word in is no font of the document's.
    QString drawnFamily;
    for (const QTextLayout::FormatRange &r : lifted.layout()->formats())
        if (r.format.hasProperty(QTextFormat::FontFamilies))
            drawnFamily = r.format.fontFamilies().toStringList().value(0);
    QVERIFY(!drawnFamily.isEmpty());
    QCOMPARE(charFormatAt(doc, QStringLiteral("twelve")).fontFamilies().toStringList().value(0),
             QStringLiteral("Liberation Serif"));
    for (QTextBlock b = doc.body()->begin(); b.isValid(); b = b.next())
        for (const QTextLayout::FormatRange &r : b.textFormats())
            QVERIFY(!r.format.fontFamilies().toStringList().contains(drawnFamily));
    // Copied, the line is its characters alone.
    QTextCursor line(lifted);
    line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    const std::unique_ptr<QMimeData> mime(wp::selectionMimeData(line, line.selectedText(), &doc));
    QCOMPARE(mime->text(), QStringLiteral("Lift AtwelveB end."));
    QVERIFY(!QString::fromUtf8(mime->data(QStringLiteral("text/rtf"))).contains(drawnFamily));
    const QByteArray saved = doc.toRtf();
    QVERIFY(!saved.contains(drawnFamily.toUtf8()));
    for (const QString &word : {QStringLiteral("up6"), QStringLiteral("up12"), QStringLiteral("dn6"), QStringLiteral("dn12")})
        QVERIFY2(QString::fromLatin1(saved).contains(QRegularExpression(QStringLiteral("\\\\%1(?![0-9])").arg(word))),
                 qPrintable(word));
    // The caret in the raised word stands on a line as tall as Writer's, and a click on the word
    // as printed lands in it.
    const wp::PageRenderer r(doc);
    const int at = doc.body()->find(QStringLiteral("twelve")).selectionStart();
    int page = 0;
    QRectF caret;
    QVERIFY(r.caretPlace(at + 2, &page, &caret));
    QVERIFY2(qAbs(caret.height() / wp::kTwipsPerPoint - 20.7) < 0.5, qPrintable(QString::number(caret.height())));
    const QList<PrintedWord> words = printedWords(doc);
    const auto printed =
        std::find_if(words.begin(), words.end(), [](const PrintedWord &w) { return w.text == QLatin1String("twelve"); });
    QVERIFY(printed != words.end());
    const int hit = r.bodyHitTest(page, printed->box.center() * wp::kTwipsPerPoint);
    QVERIFY2(hit > at && hit < at + 6, qPrintable(QStringLiteral("hit %1, the word at %2").arg(hit).arg(at)));
}

// A size or font the editor gives a selection leaves superscript and subscript at 58 % of the new
// size, raised as before; they are saved with their own size, and other text takes the size as it is.
void TestWriterFormats::scriptsKeepTheirShareOfANewSize_data()
{
    QTest::addColumn<int>("from"); // the selection in "Base xsup ysub end."
    QTest::addColumn<int>("to");
    QTest::addColumn<qreal>("points"); // the size merged in; 0: a font instead
    QTest::addColumn<QString>("word");
    QTest::addColumn<qreal>("own");
    QTest::addColumn<QString>("saved"); // the words the run is saved with, in order
    QTest::newRow("superscript alone") << 6 << 9 << 20.0 << "sup" << 20.0 << "fs40 super";
    QTest::newRow("subscript among other text") << 0 << 19 << 16.0 << "sub" << 16.0 << "fs32 sub";
    QTest::newRow("other text among them") << 0 << 19 << 16.0 << "end" << 16.0 << "fs32";
    QTest::newRow("a font, the size kept") << 0 << 19 << 0.0 << "sup" << 12.0 << "fs24 super";
}

void TestWriterFormats::scriptsKeepTheirShareOfANewSize()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(qreal, points);
    QFETCH(QString, word);
    QFETCH(qreal, own);
    QFETCH(QString, saved);
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}{\\f1 Liberation Sans;}}\\f0\\fs24 "
                        "Base x{\\super sup} y{\\sub sub} end.\\par}")
                .ok());
    const qreal before = charFormatAt(doc, word).baselineOffset();
    QTextCursor c(doc.body());
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    QTextCharFormat change;
    if (points > 0)
        change.setFontPointSize(points);
    else
        change.setFontFamilies({QStringLiteral("Liberation Sans")});
    wp::mergeKeepingScripts(c, change, doc.body()->defaultFont());
    const QTextCharFormat f = charFormatAt(doc, word);
    QCOMPARE(wp::ownPointSize(f), own);
    const bool script = f.intProperty(wp::ScriptProperty) != 0;
    QCOMPARE(f.fontPointSize(), script ? own * wp::kScriptScale : own);
    if (script) // the offset is a share of the run's own height: much the same in either font
        QVERIFY2(qAbs(f.baselineOffset() - before) < 1, qPrintable(QString::number(f.baselineOffset())));
    const QString rtf = QString::fromLatin1(doc.toRtf());
    // Its group holds each of the words, in order, before its text.
    QString pattern;
    for (const QString &w : saved.split(QLatin1Char(' ')))
        pattern += QStringLiteral("\\\\") + w + QStringLiteral("(?![a-z0-9])[^{}]*");
    const QRegularExpression run(pattern + QStringLiteral(" ") + word);
    QVERIFY2(rtf.contains(run), qPrintable(rtf.right(300)));
}

// Where Writer breaks the lines of fixtures/raise-scale-kerning.rtf: the first two words of each
// line of a paragraph whose style turns pair kerning off, and of one whose text turns it on again.
// Kerned lines hold more; the file read, saved and read again (by us and by Writer) breaks them alike.
void TestWriterFormats::kernedLinesBreakAsWriter_data()
{
    QTest::addColumn<QString>("paragraph"); // its first word
    QTest::addColumn<QStringList>("starts");
    QTest::addColumn<bool>("kerned");
    QTest::newRow("not kerned") << "Unkerned:"
                                << QStringList{"Unkerned: Wave", "Away Towel", "LAWYER Travel", "Vote Wavy",
                                               "Type Yolk"}
                                << false;
    QTest::newRow("kerned") << "Kerned:"
                            << QStringList{"Kerned: Wave", "Towel Vowel", "Travel Valley", "Wave To", "Vowel Taffy"}
                            << true;
}

void TestWriterFormats::kernedLinesBreakAsWriter()
{
    QFETCH(QString, paragraph);
    QFETCH(QStringList, starts);
    QFETCH(bool, kerned);
    const auto check = [&](const QList<PrintedLine> &lines) {
        const auto from = std::find_if(lines.begin(), lines.end(),
                                       [&](const PrintedLine &l) { return l.words.value(0) == paragraph; });
        QVERIFY(from != lines.end() && lines.end() - from >= starts.size());
        QStringList got;
        for (auto l = from; l != from + starts.size(); ++l)
            got.append(l->words.mid(0, 2).join(QLatin1Char(' ')));
        QCOMPARE(got, starts);
    };
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(QStringLiteral("raise-scale-kerning.rtf"))).ok());
    const QByteArray saved = doc.toRtf();
    wp::TextDocument again;
    QVERIFY(again.loadRtf(saved).ok());
    for (wp::TextDocument *d : {&doc, &again}) {
        const QTextCharFormat chars = charFormatAt(*d, paragraph);
        QCOMPARE(chars.fontKerning(), kerned);
        QCOMPARE(chars.intProperty(wp::KerningProperty), kerned ? 1 : 0);
        if (hasPdfTools())
            check(printedLines(*d));
    }
    if (!hasPdfTools() || officeProgram().isEmpty())
        return;
    // Writer reads our save with the same kerning.
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("saved.rtf")));
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(saved) > 0);
    f.close();
    convertWithOffice(dir, QStringLiteral("pdf"), dir.path(), {f.fileName()});
    check(printedLines(dir.filePath(QStringLiteral("saved.pdf"))));
}

// Out-of-range raises, widths and kerning in a damaged file are read within bounds and laid out.
void TestWriterFormats::raiseWidthAndKerningBounded_data()
{
    QTest::addColumn<QByteArray>("words");
    QTest::addColumn<int>("raise");
    QTest::addColumn<int>("stretch"); // 0: none
    QTest::addColumn<int>("kerning"); // -1: none
    QTest::newRow("up without a number") << QByteArray("\\up") << 6 << 0 << -1;
    QTest::newRow("down without a number") << QByteArray("\\dn") << -6 << 0 << -1;
    QTest::newRow("up past the largest size") << QByteArray("\\up2000000000") << 3276 << 0 << -1;
    QTest::newRow("negative down") << QByteArray("\\dn-40") << 0 << 0 << -1;
    QTest::newRow("width of nothing") << QByteArray("\\charscalex0") << 0 << 0 << -1;
    QTest::newRow("negative width") << QByteArray("\\charscalex-50") << 0 << 0 << -1;
    QTest::newRow("width past six times") << QByteArray("\\charscalex2000000000") << 0 << 600 << -1;
    QTest::newRow("kerning without a number") << QByteArray("\\kerning") << 0 << 0 << 1;
    QTest::newRow("negative kerning") << QByteArray("\\kerning-8") << 0 << 0 << 0;
}

void TestWriterFormats::raiseWidthAndKerningBounded()
{
    QFETCH(QByteArray, words);
    QFETCH(int, raise);
    QFETCH(int, stretch);
    QFETCH(int, kerning);
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\pard\\plain before {" + words +
                        " word} after\\par}")
                .ok());
    const QTextCharFormat chars = charFormatAt(doc, QStringLiteral("word"));
    QCOMPARE(chars.intProperty(wp::RaiseProperty), raise);
    QCOMPARE(chars.hasProperty(QTextFormat::FontStretch) ? chars.fontStretch() : 0, stretch);
    QCOMPARE(chars.hasProperty(wp::KerningProperty) ? chars.intProperty(wp::KerningProperty) : -1, kerning);
    QTemporaryDir dir;
    QVERIFY(wp::PageRenderer(doc).writePdf(dir.filePath(QStringLiteral("out.pdf"))));
    wp::TextDocument again;
    QVERIFY(again.loadRtf(doc.toRtf()).ok());
    QCOMPARE(again.toRtf(), doc.toRtf());
}

void TestWriterFormats::formatsKeptThroughSave_data()
{
    // The text the format is on, what the document holds for it, and the words our file writes;
    // the file is the other word processor's (formats.rtf, effects.rtf) or one written by hand.
    QTest::addColumn<QString>("text");
    QTest::addColumn<FormatCheck>("check");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QString>("file");
    const auto row = [](const char *name, const char *text, FormatCheck check, const char *written,
                        const char *file = "formats.rtf") {
        QTest::newRow(name) << QString::fromUtf8(text) << check << QByteArray(written) << QString::fromUtf8(file);
    };
    row(
        "small caps", "Small capitals", [](auto &c, auto &) { return c.fontCapitalization() == QFont::SmallCaps; },
        "\\scaps ");
    row(
        "all caps", "all capitals", [](auto &c, auto &) { return c.fontCapitalization() == QFont::AllUppercase; },
        "\\caps ");
    row(
        "double underline", "Double underline",
        [](auto &c, auto &) { return wp::underlineKind(c) == wp::UnderlineDouble && c.fontUnderline(); }, "\\uldb ");
    row(
        "dotted underline", "Dotted underline",
        [](auto &c, auto &) { return c.underlineStyle() == QTextCharFormat::DotLine; }, "\\uld ");
    row(
        "double strike", "Double strike",
        [](auto &c, auto &) { return c.fontStrikeOut() && c.boolProperty(wp::DoubleStrikeProperty); }, "\\striked1 ");
    row(
        "single strike", "Single strike",
        [](auto &c, auto &) { return c.fontStrikeOut() && !c.boolProperty(wp::DoubleStrikeProperty); }, "\\strike ");
    row(
        "letter spacing", "Letter spacing", [](auto &c, auto &) { return c.fontLetterSpacing() == 4; },
        "\\expnd12\\expndtw60 ");
    row(
        "narrow spacing", "tight", [](auto &c, auto &) { return qAbs(c.fontLetterSpacing() + 10 / 15.0) < 0.01; },
        "\\expnd-2\\expndtw-10 ");
    row(
        "paragraph shading", "Shaded", [](auto &, auto &b) { return b.background().color() == QColor(221, 221, 221); },
        "\\cbpat");
    row(
        "keep with next", "Heading kept", [](auto &, auto &b) { return b.boolProperty(wp::KeepWithNextProperty); },
        "\\keepn ");
    row(
        "right to left", "\u05E9\u05DC\u05D5\u05DD",
        [](auto &, auto &b) { return b.layoutDirection() == Qt::RightToLeft; }, "\\qr\\rtlpar ");
    row(
        "dot leader", "Contents", [](auto &, auto &b) { return wp::tabLeader(b, 8640) == wp::LeaderDots; },
        "\\tldot\\tqr\\tx8640");
    row(
        "underline leader", "Signed", [](auto &, auto &b) { return wp::tabLeader(b, 4320) == wp::LeaderUnderline; },
        "\\tlul\\tx4320");
    row(
        "hyperlink", "Example link",
        [](auto &c, auto &) { return c.isAnchor() && c.anchorHref() == QLatin1String("https://example.com/plan"); },
        "{\\field{\\*\\fldinst HYPERLINK \"https://example.com/plan\" }{\\fldrslt {");
    row(
        "hidden text", "Visible", [](auto &, auto &) { return true; }, "\\v hidden private note }");
    const auto effect = [](int bit) {
        return [bit](const QTextCharFormat &c, const QTextBlockFormat &) {
            return c.intProperty(wp::CharEffectsProperty) == bit;
        };
    };
    row("outline", "Outlined", effect(wp::EffectOutline), "\\outl ", "effects.rtf");
    row("shadow", "Shadowed", effect(wp::EffectShadow), "\\shad ", "effects.rtf");
    row("emboss", "Embossed", effect(wp::EffectEmboss), "\\embo ", "../effects-and-scripts.rtf");
    row("engrave", "Engraved", effect(wp::EffectEngrave), "\\impr ", "effects.rtf");
    row(
        "highlight", "Yellow highlight",
        [](auto &c, auto &) {
            return c.boolProperty(wp::HighlightProperty) && c.background().color() == QColor(255, 255, 0);
        },
        "\\highlight", "effects.rtf");
    row(
        "raised", "raised", [](auto &c, auto &) { return c.intProperty(wp::RaiseProperty) == 6; }, "\\up6 ",
        "raise-scale-kerning.rtf");
    row(
        "lowered", "deep", [](auto &c, auto &) { return c.intProperty(wp::RaiseProperty) == -10; }, "\\dn10 ",
        "raise-scale-kerning.rtf");
    row(
        "wide", "Wide text", [](auto &c, auto &) { return c.fontStretch() == 200; }, "\\charscalex200 ",
        "raise-scale-kerning.rtf");
    row(
        "kerning off", "Unkerned",
        [](auto &c, auto &) { return !c.fontKerning() && c.intProperty(wp::KerningProperty) == 0; }, "\\kerning0",
        "raise-scale-kerning.rtf");
    row(
        "kerning on",
        "Kerned:", [](auto &c, auto &) { return c.fontKerning() && c.intProperty(wp::KerningProperty) == 1; },
        "\\kerning1", "raise-scale-kerning.rtf");
    // Writer's own way: the associated font after \rtlch, then \ltrch; \af after \hich names
    // another script's font and is not taken.
    row(
        "associated font, left to right", "2024",
        [](auto &c, auto &) {
            return c.stringProperty(wp::AssociatedFontProperty) == QLatin1String("Arial") &&
                   c.intProperty(wp::AssociatedLanguageProperty) == 1037 &&
                   c.intProperty(wp::CharDirectionProperty) == 2;
        },
        "\\rtlch\\af", "effects.rtf");
    // By hand: right-to-left runs in fonts of Hebrew and Arabic character sets.
    row(
        "Hebrew font", "\u05DE\u05D0\u05E4\u05D9\u05D4",
        [](auto &c, auto &) {
            return c.intProperty(wp::FontCharsetProperty) == 177 &&
                   c.intProperty(wp::AssociatedCharsetProperty) == 177 &&
                   c.intProperty(wp::CharDirectionProperty) == 1 &&
                   c.intProperty(wp::AssociatedLanguageProperty) == 1037;
        },
        "\\fnil\\fcharset177 Arial;", "../effects-and-scripts.rtf");
    row(
        "Arabic font", "\u0645\u062E\u0628\u0632",
        [](auto &c, auto &) {
            return c.intProperty(wp::FontCharsetProperty) == 178 &&
                   c.stringProperty(wp::AssociatedFontProperty) == QLatin1String("Arial") &&
                   c.intProperty(wp::CharDirectionProperty) == 1;
        },
        "\\rtlch\\af", "../effects-and-scripts.rtf");
}

void TestWriterFormats::formatsKeptThroughSave()
{
    QFETCH(QString, text);
    QFETCH(FormatCheck, check);
    QFETCH(QByteArray, written);
    QFETCH(QString, file);
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(file)).ok());
    QTextBlockFormat block;
    QTextCharFormat chars = charFormatAt(doc, text, &block);
    QVERIFY(check(chars, block));
    const QByteArray saved = doc.toRtf();
    QVERIFY2(saved.contains(written), saved.constData());
    wp::TextDocument again;
    QVERIFY(again.loadRtf(saved).ok());
    chars = charFormatAt(again, text, &block);
    QVERIFY(check(chars, block));
    QCOMPARE(again.toRtf(), saved);
    // Hidden text is kept in one object that has no room, not as text.
    QVERIFY(!again.plainText().contains(QLatin1String("hidden")));
}

// The other word processor reads every format back from our saved file (when it is installed):
// it writes them again on converting our file.
void TestWriterFormats::savedFormatsReadByWriter()
{
    if (officeProgram().isEmpty())
        QSKIP("LibreOffice is not installed");
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(QStringLiteral("formats.rtf"))).ok());
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("saved.rtf")));
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(doc.toRtf()) > 0);
    f.close();
    const QString out = dir.filePath(QStringLiteral("out"));
    convertWithOffice(dir, QStringLiteral("rtf"), out, {f.fileName()});
    QFile back(out + QStringLiteral("/saved.rtf"));
    QVERIFY(back.open(QIODevice::ReadOnly));
    const QByteArray again = back.readAll();
    for (const char *word :
         {"\\scaps", "\\caps", "\\uldb", "\\uld\\", "\\striked1", "\\expndtw60", "\\expndtw-10", "\\cbpat", "\\keepn",
          "\\rtlpar", "\\tldot", "\\tlul", "HYPERLINK \"https://example.com/plan\"", "\\v\\"})
        QVERIFY2(again.contains(word), word);
}

void TestWriterFormats::emptyParagraphsKeepTheirFormat_data()
{
    // The empty paragraphs of a file the other word processor wrote (empty-paragraphs.rtf): the
    // format on each one's end, the words our file gives it, and where a word typed into it ends in
    // that word processor's PDF of the same paragraphs with the word (points from the page's left).
    QTest::addColumn<int>("block");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<FormatCheck>("check");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<qreal>("right");
    QTest::newRow("bold heading") << 1 << "Bold" << FormatCheck([](auto &c, auto &) {
        return c.fontWeight() >= QFont::Bold && c.fontPointSize() == 16 &&
               c.fontFamilies().toStringList().value(0) == "Liberation Sans";
    }) << QByteArray("\\b ") << 107.6;
    QTest::newRow("bold, italic, underlined, coloured") << 2 << "Mixed" << FormatCheck([](auto &c, auto &) {
        return c.fontWeight() >= QFont::Bold && c.fontItalic() && c.fontUnderline() &&
               c.foreground().color() == QColor(192, 0, 0) && c.fontPointSize() == 14;
    }) << QByteArray("\\b\\i\\ul\\cf1 ") << 111.7;
    QTest::newRow("small caps, double underline, spaced") << 3 << "Small" << FormatCheck([](auto &c, auto &) {
        return c.fontCapitalization() == QFont::SmallCaps && wp::underlineKind(c) == wp::UnderlineDouble &&
               c.fontLetterSpacing() > 0;
    }) << QByteArray("\\uldb\\scaps\\expnd4\\expndtw20 ") << 109.9;
    QTest::newRow("all caps, double strike, coloured") << 4 << "Capitals" << FormatCheck([](auto &c, auto &) {
        return c.fontCapitalization() == QFont::AllUppercase && c.boolProperty(wp::DoubleStrikeProperty) &&
               c.foreground().color() == QColor(0, 0, 160);
    }) << QByteArray("\\striked1\\caps\\cf2 ") << 128.4;
}

// An empty paragraph keeps the character format on its end through read and save, and text typed
// into it takes that format, as in the other word processor.
void TestWriterFormats::emptyParagraphsKeepTheirFormat()
{
    QFETCH(int, block);
    QFETCH(QString, typed);
    QFETCH(FormatCheck, check);
    QFETCH(QByteArray, written);
    QFETCH(qreal, right);
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(QStringLiteral("empty-paragraphs.rtf"))).ok());
    QTextBlock b = doc.body()->findBlockByNumber(block);
    QVERIFY(b.text().isEmpty());
    QVERIFY(check(b.charFormat(), b.blockFormat()));
    // Saved empty, and read again.
    const QByteArray saved = doc.toRtf();
    QVERIFY2(saved.contains(written + "\\par}"), saved.constData());
    wp::TextDocument again;
    QVERIFY(again.loadRtf(saved).ok());
    const QTextBlock back = again.body()->findBlockByNumber(block);
    QVERIFY(check(back.charFormat(), back.blockFormat()));
    QCOMPARE(again.toRtf(), saved);
    // Typed into, laid out as the other word processor lays out the same word there.
    QTextCursor(b).insertText(typed);
    QVERIFY(check(charFormatAt(doc, typed), b.blockFormat()));
    if (hasPdfTools()) {
        const QList<PrintedLine> lines = printedLines(doc);
        QCOMPARE(lines.size(), 3); // the heading, the word typed, the body text
        QVERIFY2(qAbs(lines[1].right - right) < 1.0,
                 qPrintable(QStringLiteral("ends at %1, expected %2").arg(lines[1].right).arg(right)));
    }
    const QByteArray typedSaved = doc.toRtf();
    QVERIFY2(typedSaved.contains(written + typed.toLatin1() + '}'), typedSaved.constData());
    wp::TextDocument typedAgain;
    QVERIFY(typedAgain.loadRtf(typedSaved).ok());
    QVERIFY(check(charFormatAt(typedAgain, typed), b.blockFormat()));
}

void TestWriterFormats::widowControlKeptThroughSave_data()
{
    // The file's paragraphs, and for each whether it turns widow control on (1), off (0) or says
    // nothing (-1); a paragraph that says nothing is written without either word.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QList<int>>("states");
    QTest::newRow("on") << QByteArray("\\pard\\widctlpar One\\par") << QList<int>{1};
    QTest::newRow("off") << QByteArray("\\pard\\nowidctlpar One\\par") << QList<int>{0};
    QTest::newRow("not said") << QByteArray("\\pard One\\par") << QList<int>{-1};
    QTest::newRow("a new paragraph format forgets it")
        << QByteArray("\\pard\\widctlpar One\\par\\pard Two\\par") << QList<int>{1, -1};
    QTest::newRow("the next paragraph keeps it")
        << QByteArray("\\pard\\widctlpar One\\par Two\\par\\pard\\nowidctlpar Three\\par") << QList<int>{1, 1, 0};
    QTest::newRow("the last word holds") << QByteArray("\\pard\\widctlpar\\nowidctlpar One\\par\\pard\\nowidctlpar"
                                                       "\\widctlpar Two\\par")
                                         << QList<int>{0, 1};
    QTest::newRow("the document's default")
        << QByteArray("\\widowctrl\\pard One\\par\\pard\\nowidctlpar Two\\par") << QList<int>{1, 0};
    QTest::newRow("in a table cell") << QByteArray("\\trowd\\cellx3000\\pard\\intbl\\widctlpar Cell\\cell\\row"
                                                   "\\pard\\nowidctlpar After\\par")
                                     << QList<int>{1, 0};
}

// Widow control is kept per paragraph, as read, through save and a second read.
void TestWriterFormats::widowControlKeptThroughSave()
{
    QFETCH(QByteArray, body);
    QFETCH(QList<int>, states);
    const auto statesOf = [](const wp::TextDocument &doc) {
        QList<int> found;
        for (QTextBlock b = doc.body()->begin(); b.isValid(); b = b.next()) {
            if (b.text().isEmpty())
                continue;
            const QTextBlockFormat f = b.blockFormat();
            found << (f.hasProperty(wp::WidowControlProperty) ? int(f.boolProperty(wp::WidowControlProperty)) : -1);
        }
        return found;
    };
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf("{\\rtf1\\ansi " + body + "}").ok());
    QCOMPARE(statesOf(doc), states);
    const QByteArray saved = doc.toRtf();
    QCOMPARE(saved.count("\\widctlpar"), states.count(1));
    QCOMPARE(saved.count("\\nowidctlpar"), states.count(0));
    wp::TextDocument again;
    QVERIFY(again.loadRtf(saved).ok());
    QCOMPARE(statesOf(again), states);
    QCOMPARE(again.toRtf(), saved);
}

// Writer's table of contents (contents.rtf) is one field whose result runs over its entries; it is
// written back as one field round the same paragraphs, so that Writer finds its index again.
void TestWriterFormats::tableOfContentsKeptThroughSave_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("inField");
    QTest::newRow("title") << "Table of Contents" << false;
    QTest::newRow("first entry") << "1. Executive Summary" << true;
    QTest::newRow("second level entry") << "1.1. Mission" << true;
    QTest::newRow("last entry") << "1.2. Keys to Success" << true;
    QTest::newRow("heading after it") << "Plan text." << false;
}

void TestWriterFormats::tableOfContentsKeptThroughSave()
{
    QFETCH(QString, text);
    QFETCH(bool, inField);
    const QString toc = QStringLiteral("TOC \\f \\o \"1-2\" \\h");
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(QStringLiteral("contents.rtf"))).ok());
    QCOMPARE(charFormatAt(doc, text).stringProperty(wp::FieldCodeProperty), inField ? toc : QString());
    const QByteArray saved = doc.toRtf();
    QCOMPARE(saved.count("fldinst TOC"), 1);
    QVERIFY(saved.contains("{\\field{\\*\\fldinst TOC \\\\f \\\\o \"1-2\" \\\\h }{\\fldrslt "));
    wp::TextDocument again;
    QVERIFY(again.loadRtf(saved).ok());
    QCOMPARE(again.plainText(), doc.plainText());
    QCOMPARE(charFormatAt(again, text).stringProperty(wp::FieldCodeProperty), inField ? toc : QString());
    QCOMPARE(again.toRtf(), saved);
}

// The entries of Writer's table of contents (contents.rtf) where Writer's PDF has them: the dot
// leader starts right where the entry's text ends, with as many dots as Writer sets, and the page
// number ends at the right margin. Writer's PDF holds text, dots and number as one word; ours
// draws the dots after the line's text, which a PDF reader may list as words apart.
void TestWriterFormats::contentsLeadersAsWriter_data()
{
    QTest::addColumn<QString>("entry"); // the entry's last word
    QTest::addColumn<int>("dots");
    QTest::newRow("first entry") << "Summary" << 131;
    QTest::newRow("second level entry") << "Mission" << 143;
    QTest::newRow("last entry") << "Success" << 129;
}

void TestWriterFormats::contentsLeadersAsWriter()
{
    QFETCH(QString, entry);
    QFETCH(int, dots);
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(QStringLiteral("contents.rtf"))).ok());
    const QList<PrintedWord> words = printedWords(doc);
    const auto at =
        std::find_if(words.begin(), words.end(), [&](const PrintedWord &w) { return w.text.startsWith(entry); });
    QVERIFY(at != words.end());
    int count = 0;
    qreal right = 0, leader = -1; // where the words of dots start, where the line ends
    for (const PrintedWord &w : words) {
        if (w.page != at->page || qAbs(w.box.bottom() - at->box.bottom()) > 1 || w.box.left() < at->box.left())
            continue;
        count += int(w.text.count(QLatin1Char('.')));
        right = std::max(right, w.box.right());
        if (w.text.startsWith(QLatin1Char('.')) && (leader < 0 || w.box.left() < leader))
            leader = w.box.left();
    }
    QCOMPARE(count, dots);
    if (leader >= 0)
        QVERIFY2(qAbs(leader - at->box.right()) < 0.5,
                 qPrintable(QStringLiteral("dots from %1, text to %2").arg(leader).arg(at->box.right())));
    QVERIFY2(qAbs(right - 540.1) < 1, qPrintable(QString::number(right)));
}

void TestWriterFormats::gutterAndMirroredMarginsAsWriter_data()
{
    // Letter pages of a left margin of 1440 twips and a right one of 2160 (2880 with the mirrored
    // gutter), a gutter of 720 where there is one. Each page has a line set right ("Right edge
    // two.") above one set left ("Left edge two."); where Writer's PDF of each file begins the left
    // one and ends the right one, in points. On its even pages, mirrored margins swap left and
    // right and take the gutter to the right.
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("page");
    QTest::addColumn<qreal>("left");
    QTest::addColumn<qreal>("right");
    QTest::addColumn<QByteArray>("words");
    QTest::newRow("gutter, odd page") << "gutter.rtf" << 1 << 108.1 << 504.1 << QByteArray("\\gutter720");
    QTest::newRow("gutter, even page") << "gutter.rtf" << 2 << 108.1 << 504.2 << QByteArray("\\gutter720");
    QTest::newRow("gutter on the right") << "right-gutter.rtf" << 2 << 72.1 << 468.2
                                         << QByteArray("\\gutter720\\rtlgutter");
    QTest::newRow("mirrored, odd page") << "mirrored.rtf" << 1 << 72.1 << 504.1 << QByteArray("\\margmirror");
    QTest::newRow("mirrored, even page") << "mirrored.rtf" << 2 << 108.1 << 540.2 << QByteArray("\\margmirror");
    QTest::newRow("mirrored gutter, odd page")
        << "mirrored-gutter.rtf" << 1 << 108.1 << 468.1 << QByteArray("\\margmirror");
    QTest::newRow("mirrored gutter, even page")
        << "mirrored-gutter.rtf" << 2 << 144.1 << 504.2 << QByteArray("\\gutter720");
    QTest::newRow("mirrored gutter, third page")
        << "mirrored-gutter.rtf" << 3 << 108.1 << 468.2 << QByteArray("\\margmirror");
    // Two sections, both of mirrored pages, the second with a deeper top margin: Writer mirrors
    // only the second section's even page, where the first section goes on within a page.
    QTest::newRow("mirrored sections, first section's even page")
        << "mirrored-sections.rtf" << 2 << 72.1 << 468.2 << QByteArray("\\margmirror\n\\sectd\\sbknone");
    QTest::newRow("mirrored sections, second section's odd page")
        << "mirrored-sections.rtf" << 3 << 72.1 << 468.2 << QByteArray("\\margmirror\n\\sectd\\sbknone");
    QTest::newRow("mirrored sections, second section's even page")
        << "mirrored-sections.rtf" << 4 << 144.1 << 540.1 << QByteArray("\\margmirror\n\\sectd\\sbknone");
    // Three pages, then a section numbering its two pages anew from 1: Writer mirrors each page by
    // its number, the fourth page (number 1) as an odd one, the fifth (number 2) as an even one.
    const QByteArray restart = "\\pgnrestart\\pgnstarts1";
    QTest::newRow("numbered anew, third page") << "mirrored-restart.rtf" << 3 << 72.1 << 504.2 << restart;
    QTest::newRow("numbered anew, its page 1") << "mirrored-restart.rtf" << 4 << 72.1 << 504.1 << restart;
    QTest::newRow("numbered anew, its page 2") << "mirrored-restart.rtf" << 5 << 108.1 << 540.2 << restart;
}

// Gutters and mirrored margins place each page's body as Writer places it, and are kept through
// save: our file read again and Writer's own reading of it.
void TestWriterFormats::gutterAndMirroredMarginsAsWriter()
{
    QFETCH(QString, file);
    QFETCH(int, page);
    QFETCH(qreal, left);
    QFETCH(qreal, right);
    QFETCH(QByteArray, words);
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(file)).ok());
    const auto check = [&](wp::TextDocument &d) {
        bool leftSeen = false, rightSeen = false;
        for (const PrintedLine &line : printedLines(d)) {
            if (line.page != page || line.words.size() < 2)
                continue;
            if (line.words.first() == QLatin1String("Left")) {
                QVERIFY2(qAbs(line.left - left) < 1, qPrintable(QString::number(line.left)));
                leftSeen = true;
            } else if (line.words.first() == QLatin1String("Right")) {
                QVERIFY2(qAbs(line.right - right) < 1, qPrintable(QString::number(line.right)));
                rightSeen = true;
            }
        }
        QVERIFY(leftSeen && rightSeen);
    };
    check(doc);
    if (QTest::currentTestFailed())
        return;
    const QByteArray saved = doc.toRtf();
    QVERIFY2(saved.contains(words), saved.left(1000).constData());
    wp::TextDocument again;
    QVERIFY(again.loadRtf(saved).ok());
    QVERIFY(again.pageSetup() == doc.pageSetup());
    check(again);
    // Writer saves the first of several sections as a continuous one, whose margins it then reads
    // back unmirrored: that file's trip through Writer loses them in Writer itself.
    if (QTest::currentTestFailed() || officeProgram().isEmpty() || file == QLatin1String("mirrored-restart.rtf"))
        return;
    // Writer reads our file with the same margins: it writes them back as it wrote the fixture.
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("saved.rtf")));
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(saved) > 0);
    f.close();
    const QString out = dir.filePath(QStringLiteral("out"));
    convertWithOffice(dir, QStringLiteral("rtf"), out, {f.fileName()});
    QFile back(out + QStringLiteral("/saved.rtf"));
    QVERIFY(back.open(QIODevice::ReadOnly));
    wp::TextDocument writers;
    QVERIFY(writers.loadRtf(back.readAll()).ok());
    const wp::PageSetup theirs = writers.pageSetup(), ours = doc.pageSetup();
    QCOMPARE(theirs.left, ours.left);
    QCOMPARE(theirs.right, ours.right);
    QCOMPARE(theirs.gutter, ours.gutter);
    QCOMPARE(theirs.mirrored, ours.mirrored);
    QCOMPARE(theirs.gutterRight, ours.gutterRight);
}

void TestWriterFormats::keptBeforeAPageBreakStays_data()
{
    // Writer's three pages of the fixture (the tops of the lines' first words): paragraphs kept
    // with the next stay at the foot of their page where the next begins a page of its own.
    QTest::addColumn<QString>("first");
    QTest::addColumn<int>("page");
    QTest::addColumn<qreal>("top");
    QTest::newRow("one kept") << "Kept heading alpha." << 1 << 85.6;
    QTest::newRow("the page it would go with") << "Page two opens" << 2 << 71.8;
    QTest::newRow("first of two kept") << "Kept heading bravo." << 2 << 85.6;
    QTest::newRow("second of two kept") << "Kept heading charlie." << 2 << 99.4;
    QTest::newRow("the page they would go with") << "Page three opens" << 3 << 71.8;
}

void TestWriterFormats::keptBeforeAPageBreakStays()
{
    QFETCH(QString, first);
    QFETCH(int, page);
    QFETCH(qreal, top);
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    expectWordsOnThreePages(QStringLiteral("keep-before-page-break.rtf"), first, page, top);
}

void TestWriterFormats::columnsBalancedAsWriter_data()
{
    // Two columns of paragraphs of two lines each, with widow control, and what Writer's PDF of
    // each file shows: the columns of a section the next section goes on below (within the page)
    // share its paragraphs evenly, the longer first, whether they begin under text or at the
    // page's top; a table after them is as wide as the page, under the longer column. At the
    // document's end they fill the first column before the next.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("word");
    QTest::addColumn<qreal>("left");
    QTest::addColumn<qreal>("top");
    QTest::newRow("under text, first column's last") << "columns-balanced.rtf"
                                                     << "Column5" << 72.1 << 196.0;
    QTest::newRow("under text, second column's first") << "columns-balanced.rtf"
                                                       << "Column6" << 324.1 << 85.6;
    QTest::newRow("under text, second column's last") << "columns-balanced.rtf"
                                                      << "Column9" << 324.1 << 168.4;
    QTest::newRow("under text, what follows") << "columns-balanced.rtf"
                                              << "Closing" << 72.1 << 223.6;
    QTest::newRow("at the top, first column's last") << "columns-from-the-top-balanced.rtf"
                                                     << "Column4" << 72.1 << 154.6;
    QTest::newRow("at the top, second column's first") << "columns-from-the-top-balanced.rtf"
                                                       << "Column5" << 324.1 << 71.8;
    QTest::newRow("at the top, what follows") << "columns-from-the-top-balanced.rtf"
                                              << "Closing" << 72.1 << 182.2;
    QTest::newRow("before a table, first column's last") << "table-after-columns.rtf"
                                                         << "Column5" << 72.1 << 196.0;
    QTest::newRow("before a table, second column's first") << "table-after-columns.rtf"
                                                           << "Column6" << 324.1 << 85.6;
    QTest::newRow("the table's first cell") << "table-after-columns.rtf"
                                            << "Cell" << 72.1 << 223.6;
    QTest::newRow("the table's second cell") << "table-after-columns.rtf"
                                             << "Cell 2" << 222.0 << 223.6;
    QTest::newRow("after the table") << "table-after-columns.rtf"
                                     << "After" << 72.1 << 237.4;
    QTest::newRow("at the document's end, first column") << "columns-at-the-document-end.rtf"
                                                         << "Column9" << 72.1 << 306.4;
}

void TestWriterFormats::columnsBalancedAsWriter()
{
    QFETCH(QString, file);
    QFETCH(QString, word);
    QFETCH(qreal, left);
    QFETCH(qreal, top);
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    // "Cell 2": the word's second place.
    const QStringList parts = word.split(QLatin1Char(' '));
    int skip = parts.size() > 1 ? parts[1].toInt() - 1 : 0;
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(file)).ok());
    QCOMPARE(wp::PageRenderer(doc).pageCount(), 1);
    for (const PrintedWord &w : printedWords(doc)) {
        if (w.text != parts[0] || skip-- > 0)
            continue;
        QVERIFY2(qAbs(w.box.left() - left) < 1 && qAbs(w.box.top() - top) < 1,
                 qPrintable(QStringLiteral("at %1, %2").arg(w.box.left()).arg(w.box.top())));
        return;
    }
    QFAIL("the word is not printed");
}

void TestWriterFormats::columnsLeftUnbalancedAsWriter_data()
{
    // Two columns of paragraphs of two lines each without widow control, a section the next one
    // goes on below, and where Writer's PDF of each file puts a paragraph's first word. Where
    // evenly filled columns would part a paragraph one line in each, Writer fills the first column
    // first, down to the page's foot, and the next section starts the next page: on the page the
    // columns begin (seven paragraphs), on the page they run on to (five there). A table that
    // breaks the page but whose section goes on within it leaves the columns above balanced. A
    // table that ends the document in the columns' section, below columns that fill their page,
    // goes to the next page's top alone: the paragraph above it stays at the second column's foot
    // (table-ending-columns.rtf ends with an empty paragraph, as Writer writes a file, the -bare
    // one with the table).
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("page");
    QTest::addColumn<qreal>("left");
    QTest::addColumn<qreal>("top");
    QTest::newRow("one page, fifth in the first column") << "columns-unbalanced.rtf"
                                                         << "Column5" << 1 << 72.1 << 196.0;
    QTest::newRow("one page, last in the first column") << "columns-unbalanced.rtf"
                                                        << "Column7" << 1 << 72.1 << 251.2;
    QTest::newRow("one page, what follows on the next") << "columns-unbalanced.rtf"
                                                        << "Closing" << 2 << 72.1 << 71.8;
    QTest::newRow("run on, the page's first") << "columns-unbalanced-second-page.rtf"
                                              << "Column46" << 2 << 72.1 << 71.8;
    QTest::newRow("run on, last in the first column") << "columns-unbalanced-second-page.rtf"
                                                      << "Column50" << 2 << 72.1 << 182.2;
    QTest::newRow("run on, what follows on the next") << "columns-unbalanced-second-page.rtf"
                                                      << "Closing" << 3 << 72.1 << 71.8;
    QTest::newRow("table on the next page, second column's first") << "table-after-columns-page-break.rtf"
                                                                   << "Column5" << 1 << 324.1 << 85.6;
    QTest::newRow("table on the next page, its first cell") << "table-after-columns-page-break.rtf"
                                                            << "Cell" << 2 << 72.1 << 71.8;
    QTest::newRow("table on the next page, what follows") << "table-after-columns-page-break.rtf"
                                                          << "Closing" << 2 << 72.1 << 85.6;
    for (const char *file : {"table-ending-columns.rtf", "table-ending-columns-bare.rtf"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, above the table").arg(QLatin1String(file))))
            << file << "Col90" << 1 << 324.1 << 692.8;
        QTest::newRow(qPrintable(QStringLiteral("%1, the table").arg(QLatin1String(file))))
            << file << "Rowcellone" << 2 << 66.7 << 72.3;
    }
}

void TestWriterFormats::columnsLeftUnbalancedAsWriter()
{
    QFETCH(QString, file);
    QFETCH(QString, word);
    QFETCH(int, page);
    QFETCH(qreal, left);
    QFETCH(qreal, top);
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(file)).ok());
    // As read, and as our file read again.
    wp::TextDocument again;
    QVERIFY(again.loadRtf(doc.toRtf()).ok());
    for (wp::TextDocument *d : {&doc, &again}) {
        bool seen = false;
        for (const PrintedWord &w : printedWords(*d)) {
            if (w.text != word)
                continue;
            QVERIFY2(w.page == page && qAbs(w.box.left() - left) < 1 && qAbs(w.box.top() - top) < 1,
                     qPrintable(QStringLiteral("page %1 at %2, %3").arg(w.page).arg(w.box.left()).arg(w.box.top())));
            seen = true;
            break;
        }
        QVERIFY2(seen, "the word is not printed");
    }
}

void TestWriterFormats::tableBelowColumnsAtPageFootAsWriter_data()
{
    // Two balanced columns that end near the page's foot, a table of one row below them that
    // still fits there, and a paragraph that goes on to the next page; where Writer's PDF puts
    // each word.
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("page");
    QTest::addColumn<qreal>("left");
    QTest::addColumn<qreal>("top");
    QTest::newRow("first column's last") << "Column22" << 1 << 72.1 << 665.2;
    QTest::newRow("second column's last") << "Column44" << 1 << 324.1 << 665.2;
    QTest::newRow("the row's first cell") << "Rowcellone" << 1 << 71.9 << 693.3;
    QTest::newRow("the row's second cell") << "Rowcelltwo" << 1 << 305.9 << 693.3;
    QTest::newRow("after the table") << "After" << 2 << 72.1 << 71.8;
}

void TestWriterFormats::tableBelowColumnsAtPageFootAsWriter()
{
    QFETCH(QString, word);
    QFETCH(int, page);
    QFETCH(qreal, left);
    QFETCH(qreal, top);
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(QStringLiteral("table-after-columns-near-foot.rtf"))).ok());
    // As read, and as our file read again.
    wp::TextDocument again;
    QVERIFY(again.loadRtf(doc.toRtf()).ok());
    for (wp::TextDocument *d : {&doc, &again}) {
        const QList<PrintedWord> printed = printedWords(*d);
        // Every word of the text is printed, once.
        QCOMPARE(printed.size(),
                 d->body()->toPlainText().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).size());
        const auto named = [&](const PrintedWord &w) { return w.text == word; };
        QCOMPARE(std::count_if(printed.begin(), printed.end(), named), 1);
        const auto at = std::find_if(printed.begin(), printed.end(), named);
        QVERIFY2(at->page == page && qAbs(at->box.left() - left) < 1 && qAbs(at->box.top() - top) < 1,
                 qPrintable(QStringLiteral("page %1 at %2, %3").arg(at->page).arg(at->box.left()).arg(at->box.top())));
        // The editor puts the caret in the word on that page.
        QCOMPARE(wp::PageRenderer(*d).pageOfPosition(int(d->body()->toPlainText().indexOf(word))), page);
    }
}

// A table whose section goes on within the page but which breaks the page itself is written as
// Writer writes it: \sbknone on the section, \pagebb on the table's first paragraph (with a
// section break that starts a page, Writer leaves the columns above it unbalanced).
void TestWriterFormats::pageBreakAfterColumnsWrittenAsWriter()
{
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(QStringLiteral("table-after-columns-page-break.rtf"))).ok());
    const QByteArray saved = doc.toRtf();
    const qsizetype row = saved.indexOf("\\trowd");
    QVERIFY(row > 0);
    const qsizetype section = saved.lastIndexOf("\\sect\\sectd", row);
    QVERIFY(section > 0);
    QVERIFY2(saved.mid(section, row - section).contains("\\sbknone"), saved.mid(section, row - section).constData());
    const qsizetype cell = saved.indexOf("Cell one", row);
    QVERIFY2(saved.mid(row, cell - row).contains("\\pagebb"), saved.mid(row, cell - row).constData());
    // Nothing else breaks a page: the page break is written once.
    QCOMPARE(saved.count("\\pagebb") + saved.count("\\page "), 1);
}

void TestWriterFormats::tablesAcrossPagesAsWriter_data()
{
    // Writer's PDF of each file (the tops of words, the first of a row's cells): the space after
    // the paragraph before a table stands above the table's first row only; where the table goes
    // on to the next page its rows there begin at the body's top, and a table a page begins with
    // keeps none of the space after the paragraph that ends the page before. Writer repeats no
    // header row of a table read from such a file, so its continued rows also begin at the top.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("page");
    QTest::addColumn<qreal>("top");
    QTest::addColumn<int>("pages");
    QTest::newRow("paragraph before the table") << "table-across-pages.rtf"
                                                << "Intro" << 1 << 71.8 << 2;
    QTest::newRow("first row, under the space") << "table-across-pages.rtf"
                                                << "Row0" << 1 << 110.1 << 2;
    QTest::newRow("last row of the first page") << "table-across-pages.rtf"
                                                << "Row41" << 1 << 696.4 << 2;
    QTest::newRow("first row continued") << "table-across-pages.rtf"
                                         << "Row42" << 2 << 72.3 << 2;
    QTest::newRow("after the continued table") << "table-across-pages.rtf"
                                               << "After" << 2 << 329.7 << 2;
    QTest::newRow("header row, under the space") << "table-header-across-pages.rtf"
                                                 << "Head" << 1 << 110.1 << 2;
    QTest::newRow("continued under a header") << "table-header-across-pages.rtf"
                                              << "@2" << 2 << 72.3 << 2;
    QTest::newRow("last paragraph of the page") << "table-at-page-top.rtf"
                                                << "Last" << 1 << 679.0 << 2;
    QTest::newRow("table at the page top") << "table-at-page-top.rtf"
                                           << "Row0" << 2 << 72.3 << 2;
    QTest::newRow("after the table at the top") << "table-at-page-top.rtf"
                                                << "After" << 2 << 143.8 << 2;
}

void TestWriterFormats::tablesAcrossPagesAsWriter()
{
    QFETCH(QString, file);
    QFETCH(QString, word);
    QFETCH(int, page);
    QFETCH(qreal, top);
    QFETCH(int, pages);
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(file)).ok());
    QCOMPARE(wp::PageRenderer(doc).pageCount(), pages);
    // The space stays the paragraph's, and no page break is saved for a table the layout moved.
    const QByteArray saved = doc.toRtf();
    QVERIFY(saved.contains("\\sa480"));
    QVERIFY(!saved.contains("\\pagebb"));
    // The same pages from the file as read and from our save of it read again.
    wp::TextDocument again;
    QVERIFY(again.loadRtf(saved).ok());
    for (wp::TextDocument *d : {&doc, &again}) {
        QCOMPARE(wp::PageRenderer(*d).pageCount(), pages);
        const QList<PrintedWord> words = printedWords(*d);
        // "@2": the first word printed on page 2.
        auto found = std::find_if(words.begin(), words.end(), [&](const PrintedWord &w) {
            return word.startsWith(QLatin1Char('@')) ? w.page == word.mid(1).toInt() : w.text == word;
        });
        QVERIFY2(found != words.end(), "the word is not printed");
        QVERIFY2(found->page == page && qAbs(found->box.top() - top) < 1,
                 qPrintable(QStringLiteral("on page %1 at %2").arg(found->page).arg(found->box.top())));
        if (word.startsWith(QLatin1Char('@')))
            continue;
        // The caret stands where the word is printed, and a click there finds the word.
        const wp::PageRenderer r(*d);
        const int at = d->body()->find(word, 0, QTextDocument::FindCaseSensitively).selectionStart();
        int caretPage = 0;
        QRectF line;
        QVERIFY(r.caretPlace(at, &caretPage, &line));
        QCOMPARE(caretPage, page);
        QVERIFY2(qAbs(line.top() / 20 - top) < 2, qPrintable(QStringLiteral("caret at %1").arg(line.top() / 20)));
        const QPointF inWord = found->box.center() * 20;
        const int hit = r.bodyHitTest(page, inWord);
        QVERIFY2(hit >= at && hit <= at + word.size(),
                 qPrintable(QStringLiteral("hit %1, the word at %2").arg(hit).arg(at)));
    }
}

QTEST_MAIN(TestWriterFormats)
#include "tst_writerformats.moc"

namespace {

// The text of a frame's paragraphs with its tables in brackets, rows apart by " / " and cells by
// " | "; empty paragraphs left out.
QString outline(QTextFrame::iterator it)
{
    QStringList parts;
    for (; !it.atEnd(); ++it) {
        if (auto *t = qobject_cast<QTextTable *>(it.currentFrame())) {
            QStringList rows;
            for (int r = 0; r < t->rows(); ++r) {
                QStringList cells;
                for (int c = 0; c < t->columns(); ++c)
                    if (const QTextTableCell cell = t->cellAt(r, c); cell.row() == r && cell.column() == c)
                        cells << outline(cell.begin());
                rows << cells.join(QLatin1String(" | "));
            }
            parts << QLatin1Char('[') + rows.join(QLatin1String(" / ")) + QLatin1Char(']');
        } else if (it.currentBlock().isValid() && !it.currentBlock().text().isEmpty()) {
            parts << it.currentBlock().text();
        }
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

// A table inside a table cell is read as a table of its own, kept through save and read again.
void TestWriterFormats::nestedTables()
{
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(QStringLiteral("nested-table.rtf"))).ok());
    const QString expected = QStringLiteral("Before the table [Outer one [Inner alpha | Inner beta / Inner gamma | "
                                            "Inner delta] Below inner | Outer two / Outer three | Outer four] After "
                                            "the table");
    QCOMPARE(outline(doc.body()->rootFrame()->begin()), expected);
    const QByteArray saved = doc.toRtf();
    wp::TextDocument again;
    QVERIFY(again.loadRtf(saved).ok());
    QCOMPARE(outline(again.body()->rootFrame()->begin()), expected);
    QCOMPARE(again.toRtf(), saved);
}

namespace {

struct WordAt {
    QString text;
    qreal x = 0, y = 0; // left and bottom in points
};

// The words of the document's PDF top to bottom, then left to right.
QList<WordAt> wordsInOrder(wp::TextDocument &doc)
{
    QList<WordAt> words;
    for (const PrintedWord &w : printedWords(doc))
        words.append({w.text, w.box.left(), w.box.bottom()});
    std::sort(words.begin(), words.end(),
              [](const WordAt &a, const WordAt &b) { return qAbs(a.y - b.y) > 1 ? a.y < b.y : a.x < b.x; });
    return words;
}

} // namespace

Q_DECLARE_METATYPE(QList<WordAt>)

// Nested tables are laid out inside their cells as the other word processor lays them out: every
// word once, each where its PDF has it. A row's edges lie its own left padding (none in these
// files) left of its \\trleft and \\cellx, each cell's text its own padding right of its edge with
// the cell's line inside that padding, at every depth.
void TestWriterFormats::nestedTablesLaidOutAsWriter_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QList<WordAt>>("writer"); // from its PDF: each word's left edge and bottom in points
    QTest::newRow("two levels") << QStringLiteral("nested-table.rtf")
                                << QList<WordAt>{
                                       {"Before", 56.8, 72.1},  {"the", 92.4, 72.1},     {"table", 110.1, 72.1},
                                       {"Outer", 59.7, 89.3},   {"one", 90.0, 89.3},     {"Outer", 300.6, 89.3},
                                       {"two", 330.9, 89.3},    {"Inner", 62.6, 106.5},  {"alpha", 90.9, 106.5},
                                       {"Inner", 180.1, 106.5}, {"beta", 208.4, 106.5},  {"Inner", 62.6, 126.6},
                                       {"gamma", 90.9, 126.6},  {"Inner", 180.1, 126.6}, {"delta", 208.4, 126.6},
                                       {"Below", 59.7, 143.8},  {"inner", 94.0, 143.8},  {"Outer", 59.7, 163.9},
                                       {"three", 90.0, 163.9},  {"Outer", 300.6, 163.9}, {"four", 330.9, 163.9},
                                       {"After", 56.8, 181.1},  {"the", 85.1, 181.1},    {"table", 102.8, 181.1}};
    QTest::newRow("three levels") << QStringLiteral("nested-table-3.rtf")
                                  << QList<WordAt>{
                                         {"Before", 56.8, 72.1}, {"the", 92.4, 72.1},    {"tables", 110.1, 72.1},
                                         {"Top", 59.5, 89.3},    {"one", 81.0, 89.3},    {"Top", 300.4, 89.3},
                                         {"two", 321.9, 89.3},   {"Mid", 62.6, 106.5},   {"alpha", 85.6, 106.5},
                                         {"Mid", 207.6, 106.5},  {"beta", 230.6, 106.5}, {"Deep", 65.8, 123.7},
                                         {"one", 94.1, 123.7},   {"Deep", 130.8, 123.7}, {"two", 159.1, 123.7},
                                         {"Mid", 62.6, 140.9},   {"under", 85.6, 140.9}, {"Mid", 62.6, 161.0},
                                         {"gamma", 85.6, 161.0}, {"Mid", 207.6, 161.0},  {"delta", 230.6, 161.0},
                                         {"Top", 59.5, 178.2},   {"under", 81.0, 178.2}, {"Top", 59.5, 198.3},
                                         {"three", 81.0, 198.3}, {"Top", 300.4, 198.3},  {"four", 321.9, 198.3},
                                         {"After", 56.8, 215.5}, {"the", 85.1, 215.5},   {"tables", 102.8, 215.5}};
}

void TestWriterFormats::nestedTablesLaidOutAsWriter()
{
    QFETCH(QString, file);
    QFETCH(QList<WordAt>, writer);
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(file)).ok());
    const QList<WordAt> ours = wordsInOrder(doc);
    QCOMPARE(ours.size(), writer.size());
    // Left edges and baselines from the first word's, which stands at the page's margin.
    for (qsizetype i = 0; i < writer.size(); ++i) {
        const QString where = QStringLiteral("%1: %2,%3 where it has %4,%5")
                                  .arg(ours[i].text)
                                  .arg(ours[i].x - ours[0].x)
                                  .arg(ours[i].y - ours[0].y)
                                  .arg(writer[i].x - writer[0].x)
                                  .arg(writer[i].y - writer[0].y);
        QCOMPARE(ours[i].text, writer[i].text);
        QVERIFY2(qAbs((ours[i].x - ours[0].x) - (writer[i].x - writer[0].x)) <= 0.5, qPrintable(where));
        QVERIFY2(qAbs((ours[i].y - ours[0].y) - (writer[i].y - writer[0].y)) < 1, qPrintable(where));
    }
}

// Our saved file gives the other word processor the same nesting (when it is installed), and the
// document's text walkers see the inner table's words.
// A nested table that opens a cell stands as high in it whichever cell of the row it opens: the
// paragraph our model keeps before it takes no line.
void TestWriterFormats::nestedTableOpeningACellStartsAtItsTop()
{
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    const QByteArray nested = "\\pard\\intbl\\itap2 inner\\nestcell{\\*\\nesttableprops\\trowd\\cellx2500\\nestrow}"
                              "\\pard\\intbl below\\cell";
    const QByteArray plain = "\\pard\\intbl outer\\cell";
    // The inner word's height against the outer word's, with the nested table in the first and
    // in the second cell.
    auto offset = [](const QByteArray &cells) {
        wp::TextDocument doc;
        if (!doc.loadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24\\trowd\\cellx3000\\cellx6000" + cells +
                         "\\row\\pard After\\par}")
                 .ok())
            return qreal(-1000);
        qreal inner = 0, outer = 0;
        for (const WordAt &w : wordsInOrder(doc)) {
            if (w.text == QLatin1String("inner"))
                inner = w.y;
            if (w.text == QLatin1String("outer"))
                outer = w.y;
        }
        return inner - outer;
    };
    const qreal first = offset(nested + plain), second = offset(plain + nested);
    QVERIFY2(qAbs(first - second) < 1, qPrintable(QStringLiteral("first cell %1, second %2").arg(first).arg(second)));
}

void TestWriterFormats::nestedTablesReadByOthers()
{
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(QStringLiteral("nested-table.rtf"))).ok());
    const QString plain = doc.plainText();
    for (const char *word : {"Inner alpha", "Inner beta", "Inner gamma", "Inner delta", "Below inner"})
        QVERIFY2(plain.contains(QLatin1String(word)), word);
    QVERIFY(!doc.body()->find(QStringLiteral("Inner delta")).isNull());
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("saved.rtf")));
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(doc.toRtf()) > 0);
    f.close();
    // A reader without nested tables keeps the inner words apart (pandoc drops the paragraph
    // before an inner table, ours as the other word processor's own files).
    if (!QStandardPaths::findExecutable(QStringLiteral("pandoc")).isEmpty()) {
        const QString text = QString::fromUtf8(runProgram(
            QStringLiteral("pandoc"), {QStringLiteral("-f"), QStringLiteral("rtf"), QStringLiteral("-t"),
                                       QStringLiteral("plain"), QStringLiteral("--columns=200"), f.fileName()}));
        for (const char *words : {"Inner alpha Inner beta", "Inner gamma Inner delta", "Below inner", "Outer two",
                                  "Outer three", "Outer four", "After the table"})
            QVERIFY2(text.simplified().contains(QLatin1String(words)), qPrintable(text));
    }
    if (officeProgram().isEmpty())
        QSKIP("LibreOffice is not installed");
    const QString out = dir.filePath(QStringLiteral("out"));
    convertWithOffice(dir, QStringLiteral("rtf"), out, {f.fileName()});
    wp::TextDocument back;
    QFile again(out + QStringLiteral("/saved.rtf"));
    QVERIFY(again.open(QIODevice::ReadOnly));
    QVERIFY(back.loadRtf(again.readAll()).ok());
    QCOMPARE(outline(back.body()->rootFrame()->begin()), outline(doc.body()->rootFrame()->begin()));
}

// Nested tables a file leaves unfinished or gives without their properties keep their text, and
// read the same once saved.
void TestWriterFormats::nestedTablesDamaged_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");
    QTest::newRow("rows without properties")
        << QByteArray("\\trowd\\cellx4000\\pard\\intbl\\itap2 a\\nestcell b\\nestcell\\pard\\intbl after\\cell\\row")
        << "[[a | b] after]";
    QTest::newRow("two rows")
        << QByteArray("\\trowd\\cellx4000\\pard\\intbl\\itap2 a\\nestcell{\\*\\nesttableprops\\trowd\\cellx2000"
                      "\\nestrow}\\pard\\intbl\\itap2 b\\nestcell{\\*\\nesttableprops\\trowd\\cellx2000\\nestrow}"
                      "\\pard\\intbl\\cell\\row")
        << "[[a / b]]";
    QTest::newRow("a row end without cells")
        << QByteArray("\\trowd\\cellx4000\\pard\\intbl x{\\*\\nesttableprops\\trowd\\cellx100\\nestrow}\\cell\\row")
        << "[x]";
    QTest::newRow("three deep")
        << QByteArray("\\trowd\\cellx6000\\pard\\intbl\\itap2 a\\nestcell\\pard\\intbl\\itap3 b\\nestcell"
                      "{\\*\\nesttableprops\\trowd\\cellx1000\\nestrow}\\pard\\intbl\\itap2 c\\nestcell"
                      "{\\*\\nesttableprops\\trowd\\cellx3000\\cellx5000\\nestrow}\\pard\\intbl d\\cell\\row")
        << "[[a | [b] c] d]";
    QTest::newRow("deeper than kept")
        << QByteArray("\\trowd\\cellx4000\\pard\\intbl\\itap40 a\\nestcell\\pard\\intbl z\\cell\\row")
        << "[[[[[[[[a]]]]]]] z]";
    QTest::newRow("left open at the end")
        << QByteArray("\\trowd\\cellx4000\\pard\\intbl\\itap2 a\\nestcell b") << "[[a | b]]";
    QTest::newRow("a row end read outside the inner table")
        << QByteArray("\\trowd\\cellx4000\\pard\\intbl\\itap2 a\\pard\\intbl{\\nestrow}\\cell\\row") << "[[a]]";
    QTest::newRow("no depth given") << QByteArray("\\trowd\\cellx4000\\pard\\intbl a\\nestcell b\\cell\\row")
                                    << "[a\tb]";
    QTest::newRow("outer row properties kept")
        << QByteArray("\\trowd\\cellx2000\\cellx6000\\pard\\intbl\\itap2 a\\nestcell{\\*\\nesttableprops\\trowd"
                      "\\cellx500\\nestrow}\\pard\\intbl b\\cell c\\cell\\row")
        << "[[a] b | c]";
}

void TestWriterFormats::nestedTablesDamaged()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf("{\\rtf1\\ansi " + body + "}").ok());
    QCOMPARE(outline(doc.body()->rootFrame()->begin()), expected);
    wp::TextDocument again;
    QVERIFY(again.loadRtf(doc.toRtf()).ok());
    QCOMPARE(outline(again.body()->rootFrame()->begin()), expected);
    QCOMPARE(again.toRtf(), doc.toRtf());
}

// Lists that start past one and levels that show the numbers above them, as the other word
// processor numbers them, kept through save.
void TestWriterFormats::listStartsAndLevelTexts()
{
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(QStringLiteral("list-numbers.rtf"))).ok());
    QCOMPARE(listNumbers(doc), kWriterStartNumbers);
    const QByteArray saved = doc.toRtf();
    QVERIFY2(saved.contains("\\levelstartat3{") && saved.contains("\\levelstartat4{") &&
                 saved.contains("{\\leveltext\\'06\\'00.\\'01.\\'02.;}{\\levelnumbers\\'01\\'03\\'05;}"),
             saved.constData());
    QVERIFY(saved.contains("{\\pntext 3)\\tab}") && saved.contains("{\\pntext e.\\tab}"));
    wp::TextDocument again;
    QVERIFY(again.loadRtf(saved).ok());
    QCOMPARE(listNumbers(again), kWriterStartNumbers);
    QCOMPARE(again.toRtf(), saved);
}

// Where a list's numbers start: its level's start, or the one an override gives the level.
void TestWriterFormats::listStarts_data()
{
    QTest::addColumn<QByteArray>("level");    // the list's one level
    QTest::addColumn<QByteArray>("override"); // what the override adds
    QTest::addColumn<QStringList>("markers");
    QTest::newRow("from one") << QByteArray("\\levelnfc0") << QByteArray() << QStringList{"1.", "2."};
    QTest::newRow("from three") << QByteArray("\\levelnfc0\\levelstartat3") << QByteArray() << QStringList{"3.", "4."};
    QTest::newRow("letters from four") << QByteArray("\\levelnfc4\\levelstartat4") << QByteArray()
                                       << QStringList{"d.", "e."};
    QTest::newRow("roman from nine") << QByteArray("\\levelnfc1\\levelstartat9") << QByteArray()
                                     << QStringList{"IX.", "X."};
    QTest::newRow("from nought") << QByteArray("\\levelnfc0\\levelstartat0") << QByteArray() << QStringList{"0.", "1."};
    QTest::newRow("override's start") << QByteArray("\\levelnfc0\\levelstartat3")
                                      << QByteArray("{\\lfolevel\\listoverridestartat\\levelstartat7}")
                                      << QStringList{"7.", "8."};
    QTest::newRow("past the largest") << QByteArray("\\levelnfc0\\levelstartat99999") << QByteArray()
                                      << QStringList{"32767.", "32768."};
}

void TestWriterFormats::listStarts()
{
    QFETCH(QByteArray, level);
    QFETCH(QByteArray, override);
    QFETCH(QStringList, markers);
    const QByteArray rtf = "{\\rtf1{\\*\\listtable{\\list{\\listlevel" + level +
                           "{\\leveltext\\'02\\'00.;}}\\listid7}}{\\*\\listoverridetable{\\listoverride\\listid7" +
                           override + "\\ls1}}\\pard\\ls1 One\\par\\pard\\ls1 Two\\par}";
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(rtf).ok());
    wp::TextDocument again;
    QVERIFY(again.loadRtf(doc.toRtf()).ok());
    for (wp::TextDocument *d : {&doc, &again}) {
        QStringList read;
        for (QTextBlock b = d->body()->begin(); b.isValid(); b = b.next())
            if (!b.text().isEmpty())
                read << wp::listItemText(b);
        QCOMPARE(read, markers);
    }
}

// Text in the inner table's cells is typed, found, replaced, copied and pasted as any text; the
// pasted table keeps its inner table.
void TestWriterFormats::nestedTablesEdited()
{
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(QStringLiteral("nested-table.rtf"))).ok());
    QTextCursor at = doc.body()->find(QStringLiteral("Inner beta"));
    QVERIFY(!at.isNull());
    at.clearSelection();
    at.insertText(QStringLiteral(" typed"));
    QCOMPARE(wp::replaceAll(doc.body(), QStringLiteral("gamma"), QStringLiteral("third"), wp::findFlags(true, true)),
             1);
    const QString edited = QStringLiteral("Before the table [Outer one [Inner alpha | Inner beta typed / Inner third | "
                                          "Inner delta] Below inner | Outer two / Outer three | Outer four] After "
                                          "the table");
    QCOMPARE(outline(doc.body()->rootFrame()->begin()), edited);
    QTextCursor all(doc.body());
    all.select(QTextCursor::Document);
    std::unique_ptr<QMimeData> mime(wp::selectionMimeData(all, doc.plainText()));
    QVERIFY(mime->text().contains(QLatin1String("Inner beta typed")));
    wp::TextDocument pasted;
    QTextCursor into(pasted.body());
    wp::pasteMimeData(pasted, into, *mime);
    QCOMPARE(outline(pasted.body()->rootFrame()->begin()), edited);
}

// Words after tabs in fixtures/writer/hanging-tabs.rtf (hanging and first-line indents, tabs on
// wrapped lines, a tab after the last word of a full line) and price-list.rtf (right stops with dot
// leaders, centred and right stops on lines a line break ends), where Writer's PDF has them. The
// drawing, the caret and a click agree where the drawing has the word on its own. Where the layout
// is still off the row says why: it keeps one list of stops per paragraph, counted from where each
// line starts; a tab ending a full line stays on it; a right or centred tab's text is measured on
// to the next tab, across a line break.
void TestWriterFormats::tabsOnEveryLineAsWriter_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("right"); // Writer's x is where the word ends, else where it starts
    QTest::addColumn<qreal>("x");    // points from the page's left edge
    QTest::addColumn<QString>("still");
    static const char off[] = "one list of stops per paragraph, counted from each line's start";
    static const char wraps[] = "a tab ending a full line stays on it";
    static const char across[] = "a right or centred tab's text measured across a line break";
    const auto row = [](const char *file, const char *word, bool right, qreal x, const char *still) {
        QTest::addRow("%s %s", file, word) << QString::fromLatin1(file) + QStringLiteral(".rtf")
                                           << QString::fromLatin1(word) << right << x << QString::fromLatin1(still);
    };
    // \fi-360\li720, default stops: the hang's stop, then the margin's on the wrapped line.
    row("hanging-tabs", "Alpha", false, 108.1, "");
    row("hanging-tabs", "next", false, 108.1, "");
    row("hanging-tabs", "Bravo", false, 144.1, off);
    row("hanging-tabs", "Charlie", false, 360.1, off);
    // The same with stops of its own at 2880 and 4320.
    row("hanging-tabs", "Delta", false, 108.1, "");
    row("hanging-tabs", "Echo", false, 216.1, off);
    row("hanging-tabs", "Foxtrot.", false, 360.1, off);
    // \fi360: the wrapped line's tab at the margin's first default stop.
    row("hanging-tabs", "Golf", false, 90.1, "");
    row("hanging-tabs", "Hotel", false, 108.1, off);
    // A full line, then a tab Writer carries to the next line's first stop.
    row("hanging-tabs", "now", false, 495.6, "");
    row("hanging-tabs", "Juliet", false, 108.1, wraps);
    // Right stops at 8640 with dot leaders; a line break before the next tab.
    row("price-list", "2.50", true, 504.1, "");
    row("price-list", "1.75", true, 504.1, "");
    row("price-list", "Small", true, 504.0, across);
    row("price-list", "3.00", true, 504.1, "");
    // A centred stop at 4320 and a right one at 8640: the tab after the break goes to the centred.
    row("price-list", "Centred", false, 269.1, across);
    row("price-list", "Right", false, 274.8, "");
    // A right stop whose text a line break ends, the paragraph's last tab.
    row("price-list", "Papa", false, 443.8, across);
    row("price-list", "Romeo", false, 72.1, "");
}

void TestWriterFormats::tabsOnEveryLineAsWriter()
{
    QFETCH(QString, file);
    QFETCH(QString, word);
    QFETCH(bool, right);
    QFETCH(qreal, x);
    QFETCH(QString, still);
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(file)).ok());
    const QTextCursor found =
        doc.body()->find(word, 0, QTextDocument::FindWholeWords | QTextDocument::FindCaseSensitively);
    QVERIFY(!found.isNull());
    const int at = right ? found.selectionEnd() : found.selectionStart();
    const QList<PrintedWord> words = printedWords(doc);
    QVERIFY(!words.isEmpty());
    // The word as drawn; a leader's dots drawn before it are a word of their own.
    const auto drawn = std::find_if(words.begin(), words.end(), [&](const PrintedWord &w) { return w.text == word; });
    if (drawn != words.end()) {
        const qreal edge = right ? drawn->box.right() : drawn->box.left();
        wp::PageRenderer renderer(doc);
        int page = 0;
        QRectF caret;
        QVERIFY(renderer.caretPlace(at, &page, &caret));
        QCOMPARE(page, drawn->page);
        const qreal caretX = caret.left() / wp::kTwipsPerPoint;
        QVERIFY2(qAbs(caretX - edge) < 0.5,
                 qPrintable(QStringLiteral("caret at %1, drawn at %2").arg(caretX).arg(edge)));
        // A click a point inside the word's first or last letter lands beside that letter.
        const QPointF click((right ? edge - 1 : edge + 1) * wp::kTwipsPerPoint, caret.center().y());
        const int hit = renderer.bodyHitTest(page, click);
        QVERIFY2(qAbs(hit - at) <= 1, qPrintable(QStringLiteral("click at %1, word at %2").arg(hit).arg(at)));
    }
    const QByteArray why = still.toUtf8();
    if (!why.isEmpty())
        QEXPECT_FAIL("", why.constData(), Continue);
    const bool matched = drawn != words.end() && qAbs((right ? drawn->box.right() : drawn->box.left()) - x) < 0.5;
    QVERIFY2(matched,
             qPrintable(drawn == words.end()
                            ? QStringLiteral("not drawn on its own")
                            : QStringLiteral("drawn at %1, %2").arg(drawn->box.left()).arg(drawn->box.right())));
}

// A picture anchored to a paragraph at the right or left of the column, with square wrap (\shpwr2).
// The fixtures are Writer's own save with the shape taken out of the field Writer wraps it in and
// given the square-wrap words other word processors write (Writer loses the wrap reading its own).
// Writer places it at its shape's box and flows the text beside it; below it, lines run full width.
// Writer's figures: the lines' first and last words, their ends in points from the page's left.
void TestWriterFormats::picturesBesideTextAsWriter_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<qreal>("left");
    QTest::addColumn<qreal>("right");
    QTest::addColumn<QString>("still");
    const auto row = [](const char *file, const char *first, const char *last, qreal left, qreal right,
                        const char *still) {
        QTest::addRow("%s %s", file, first)
            << QString::fromLatin1(file) + QStringLiteral(".rtf") << QString::fromLatin1(first)
            << QString::fromLatin1(last) << left << right << QString::fromLatin1(still);
    };
    // A 1.5 inch logo at 432-540 pt, 72-126 pt down, 9 pt kept clear on its left.
    row("picture-beside-right", "Dear", "gone", 72.1, 422.4, "");
    row("picture-beside-right", "through", "of", 72.1, 394.2, "");
    row("picture-beside-right", "trading", "new", 72.1, 410.3, "");
    row("picture-beside-right", "workshop", "years.", 72.1, 272.9, "");
    row("picture-beside-right", "The", "we", 72.1, 529.7, "");
    row("picture-beside-right", "Please", "is", 72.1, 527.7, "");
    // The same at 72-180 pt, 9 pt kept clear on its right.
    row("picture-beside-left", "Dear", "gone", 189.1, 539.4, "");
    row("picture-beside-left", "through", "of", 189.1, 511.2, "");
    row("picture-beside-left", "trading", "new", 189.1, 527.3, "");
    row("picture-beside-left", "workshop", "years.", 189.1, 389.9, "");
    row("picture-beside-left", "The", "we", 72.1, 529.7, "");
    row("picture-beside-left", "Please", "is", 72.1, 527.7, "");
    // Shapes whose alignment names the other side than their box (right with the box at the
    // left, left with the box at the right): Writer places them at their box.
    row("picture-beside-box-left", "Dear", "gone", 189.1, 539.4, "");
    row("picture-beside-box-left", "workshop", "years.", 189.1, 389.9, "");
    row("picture-beside-box-right", "Dear", "gone", 72.1, 422.4, "");
    row("picture-beside-box-right", "workshop", "years.", 72.1, 272.9, "");
    // The picture an inch in from the left margin, at 144-252 pt: Writer runs the text on both
    // sides of it, an inch of words at its left; Qt's floats keep the text to one side.
    row("picture-beside-inset", "Dear", "Ms", 72.1, 113.8, "text runs only at one side of a picture");
    row("picture-beside-inset", "Lindqvist,", "We", 261.1, 514.7, "text runs only at one side of a picture");
    row("picture-beside-inset", "The", "we", 72.1, 529.7, "");
    // The picture's paragraph begins near the page's foot (681 pt, the foot at 720): Writer keeps
    // the picture whole on that page, hanging into the bottom margin, with the two lines that fit
    // beside it; the rest of the paragraph begins the next page full width.
    row("picture-beside-page-foot", "Dear", "gone", 189.1, 539.4, "");
    row("picture-beside-page-foot", "through", "of", 189.1, 511.2, "");
    row("picture-beside-page-foot", "trading", "its", 72.1, 533.5, "");
    row("picture-beside-page-foot", "first", "years.", 72.1, 149.7, "");
    // A taller one (108 pt from 639 pt): the next paragraph's line that fits on the page stands
    // beside it too, the one after begins the next page.
    row("picture-beside-page-foot-tall", "workshop", "years.", 189.1, 389.9, "");
    row("picture-beside-page-foot-tall", "The", "are", 189.1, 530.8, "");
    row("picture-beside-page-foot-tall", "for", "can", 72.1, 523.9, "");
    // Taller than the room below the foot (116 pt from 681 pt, 144 pt from 681 pt): Writer moves
    // it up to end at the paper's edge, the lines of its paragraph that fit on the page beside it;
    // where it then stands beside the paragraphs above, their lines run beside it too (Qt's layout
    // cannot take lines laid out before a picture beside it: such a picture goes on here).
    row("picture-beside-page-foot-taller", "Dear", "gone", 189.1, 539.4, "");
    row("picture-beside-page-foot-taller", "through", "of", 189.1, 511.2, "");
    row("picture-beside-page-foot-taller", "trading", "its", 72.1, 533.5, "");
    row("picture-beside-page-foot-tallest", "Dear", "gone", 189.1, 539.4, "");
    row("picture-beside-page-foot-tallest", "trading", "its", 72.1, 533.5,
        "a picture moved up over the lines above its paragraph goes on to the next page");
    row("picture-beside-page-foot-tallest", "Nearly", "picture.", 189.1, 429.9,
        "a picture moved up over the lines above its paragraph goes on to the next page");
    row("picture-beside-page-foot-tallest", "The", "too.", 189.1, 416.6,
        "a picture moved up over the lines above its paragraph goes on to the next page");
    // The same where the pages are laid out from copies: at the foot of the second of two columns
    // (hanging into the margin; moved up to the paper's edge), and where the paragraph after it
    // keeps its lines together, in the document and in a section of its own.
    row("picture-beside-column-foot", "Dear", "Lindqvist,", 441.1, 534.7, "");
    row("picture-beside-column-foot", "We", "gone", 441.1, 508.7, "");
    row("picture-beside-column-foot-tall", "Dear", "Lindqvist,", 441.1, 534.7, "");
    row("picture-beside-column-foot-tall", "letter", "through", 72.1, 273.5, "");
    row("picture-beside-page-foot-widows", "workshop", "years.", 189.1, 389.9, "");
    row("picture-beside-page-foot-widows", "The", "we", 72.1, 529.7, "");
    row("picture-beside-section-foot-widows", "workshop", "years.", 189.1, 389.9, "");
    row("picture-beside-section-foot-widows", "The", "we", 72.1, 529.7, "");
    // Its paragraph in a chain of paragraphs kept with the next that goes on to the next page
    // whole: the picture goes with it, the lines above it full width, its own beside it.
    row("picture-beside-kept-lines", "Bakery", "market", 56.8, 509.7, "");
    row("picture-beside-kept-lines", "Dear", "revenue", 59.8, 319.7, "");
    row("picture-beside-kept-lines", "oven.", "oven.", 56.8, 83.1, "");
}

void TestWriterFormats::picturesBesideTextAsWriter()
{
    QFETCH(QString, file);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(qreal, left);
    QFETCH(qreal, right);
    QFETCH(QString, still);
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(file)).ok());
    const QList<PrintedLine> lines = printedLines(doc);
    QVERIFY(!lines.isEmpty());
    const QByteArray why = still.toUtf8();
    // The line Writer starts with the word, as our PDF draws it; the caret before the word.
    const auto line =
        std::find_if(lines.begin(), lines.end(), [&](const PrintedLine &l) { return l.words.value(0) == first; });
    const QTextCursor found =
        doc.body()->find(first, 0, QTextDocument::FindWholeWords | QTextDocument::FindCaseSensitively);
    QVERIFY(!found.isNull());
    wp::PageRenderer renderer(doc);
    int page = 0;
    QRectF caret;
    QVERIFY(renderer.caretPlace(found.selectionStart(), &page, &caret));
    // Beside a picture at the left, the caret before the line's first word is past the picture.
    if (left > 73) {
        if (!why.isEmpty())
            QEXPECT_FAIL("", why.constData(), Continue);
        QVERIFY2(qAbs(caret.left() / wp::kTwipsPerPoint - left) < 1,
                 qPrintable(QStringLiteral("caret at %1").arg(caret.left() / wp::kTwipsPerPoint)));
    }
    if (!why.isEmpty())
        QEXPECT_FAIL("", why.constData(), Continue);
    QVERIFY2(line != lines.end() && line->words.constLast() == last && qAbs(line->left - left) < 1 &&
                 qAbs(line->right - right) < 1,
             qPrintable(line == lines.end() ? QStringLiteral("no line starts with it")
                                            : QStringLiteral("%1 .. %2 at %3 - %4")
                                                  .arg(first, line->words.constLast())
                                                  .arg(line->left)
                                                  .arg(line->right)));
}

namespace {

// Where the fixtures' picture (its blue fill) is drawn on a page, in points: its box, or an empty
// one where the page does not show it.
QRect drawnPicture(wp::PageRenderer &renderer, int page)
{
    QImage drawn(612, 792, QImage::Format_RGB32); // a point a pixel
    drawn.fill(Qt::white);
    QPainter p(&drawn);
    renderer.renderPage(&p, page, 1.0 / wp::kTwipsPerPoint);
    p.end();
    QRect box;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor c = drawn.pixelColor(x, y);
            if (c.blue() > 120 && c.red() < 100)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

} // namespace

// A picture beside the text whose paragraph begins near a page's foot stays whole on that page, as
// Writer keeps it: it hangs on past the foot into the bottom margin, the paragraph's lines that fit
// standing beside it and the rest beginning the next page. One whose first line does not fit goes
// on to the next page with its paragraph; one too tall for the room below the foot is moved up to
// end at the paper's edge. Writer's figures: the picture's page and its top and bottom in points.
void TestWriterFormats::pictureAtPageFootKeptWhole_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");
    // 0: none; 1: the paragraph before deleted; 2: deleted, undone; 3: an empty paragraph put
    // before it; 4: put, undone
    QTest::addColumn<int>("edit");
    QTest::addColumn<int>("left");
    QTest::addColumn<QString>("still"); // why we do not place it so yet
    const auto row = [](const char *name, const char *file, int page, int top, int bottom, int edit, int left = 72,
                        const char *still = "") {
        QTest::newRow(name) << QString::fromLatin1(file) << page << top << bottom << edit << left
                            << QString::fromLatin1(still);
    };
    row("two lines above the foot", "picture-beside-page-foot.rtf", 1, 681, 735, 0);
    row("two lines above the foot, a paragraph less", "picture-beside-page-foot.rtf", 1, 660, 714, 1);
    row("two lines above the foot, undone", "picture-beside-page-foot.rtf", 1, 681, 735, 2);
    row("taller, its paragraph on the page", "picture-beside-page-foot-tall.rtf", 1, 639, 747, 0);
    row("past the paper's edge", "picture-beside-page-foot-taller.rtf", 1, 676, 792, 0);
    row("past the paper's edge, a paragraph less", "picture-beside-page-foot-taller.rtf", 1, 660, 776, 1);
    row("past the paper's edge, undone", "picture-beside-page-foot-taller.rtf", 1, 676, 792, 2);
    row("past the paper's edge, a paragraph more", "picture-beside-page-foot-taller.rtf", 2, 72, 188, 3);
    row("past the paper's edge, a paragraph more, undone", "picture-beside-page-foot-taller.rtf", 1, 676, 792, 4);
    row("past the paper's edge by more than a line", "picture-beside-page-foot-tallest.rtf", 1, 648, 792, 0, 72,
        "a picture moved up over the lines above its paragraph goes on to the next page");
    row("in the second column", "picture-beside-column-foot.rtf", 1, 649, 758, 0, 324);
    row("in the second column, past the paper's edge", "picture-beside-column-foot-tall.rtf", 1, 684, 792, 0, 324);
    row("the next paragraph's lines kept together", "picture-beside-page-foot-widows.rtf", 1, 639, 747, 0);
    row("in a section, the next paragraph's lines kept together", "picture-beside-section-foot-widows.rtf", 2, 639, 747,
        0);
    row("at the top of the page", "picture-beside-left.rtf", 1, 72, 126, 0);
    row("with the paragraphs kept with it, on the next page", "picture-beside-kept-lines.rtf", 2, 263, 544, 0, 336);
}

void TestWriterFormats::pictureAtPageFootKeptWhole()
{
    QFETCH(QString, file);
    QFETCH(int, page);
    QFETCH(int, top);
    QFETCH(int, bottom);
    QFETCH(int, edit);
    QFETCH(int, left);
    QFETCH(QString, still);
    const QByteArray why = still.toUtf8();
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(file)).ok());
    wp::PageRenderer renderer(doc);
    (void)renderer.pageCount();
    if (edit > 0) {
        QTextCursor last(doc.body()->findBlockByNumber(28));
        if (edit > 2) {
            last.movePosition(QTextCursor::EndOfBlock);
            last.insertBlock();
        } else {
            last.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
            last.removeSelectedText();
        }
        if (edit % 2 == 0)
            doc.body()->undo();
    }
    for (int n = 1; n <= renderer.pageCount(); ++n) {
        const QRect box = drawnPicture(renderer, n);
        if (n != page) {
            QVERIFY2(box.isEmpty(), qPrintable(QStringLiteral("drawn on page %1 too").arg(n)));
            continue;
        }
        if (!why.isEmpty())
            QEXPECT_FAIL("", why.constData(), Abort);
        QVERIFY2(!box.isEmpty(), "not drawn");
        QVERIFY2(qAbs(box.top() - top) <= 1 && qAbs(box.bottom() + 1 - bottom) <= 1 && box.left() == left,
                 qPrintable(QStringLiteral("drawn at %1 - %2").arg(box.top()).arg(box.bottom() + 1)));
    }
    if (hasPdfTools()) {
        // Every word is printed once, and none under the picture.
        const QList<PrintedWord> printed = printedWords(doc);
        const QString text = doc.body()->toPlainText().remove(QChar::ObjectReplacementCharacter);
        QCOMPARE(printed.size(), text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).size());
        const QRectF picture = QRectF(drawnPicture(renderer, page)).adjusted(1, 1, -1, -1);
        for (const PrintedWord &w : printed)
            QVERIFY2(w.page != page || !w.box.intersects(picture),
                     qPrintable(QStringLiteral("%1 at %2, %3").arg(w.text).arg(w.box.left()).arg(w.box.top())));
    }
    // Its paragraph begins on its page.
    int at = -1;
    QRectF caret;
    QTextCursor dear = doc.body()->find(QStringLiteral("Dear"));
    QVERIFY(renderer.caretPlace(dear.selectionStart(), &at, &caret));
    QCOMPARE(at, page);
    if (!hasPdfTools() || !why.isEmpty())
        return;
    // Every word is printed, once, and none under the picture, by the renderer that laid it out.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    QVERIFY(renderer.writePdf(pdf));
    const QList<PdfWord> words = pdfWords(pdf);
    QStringList printed, text = doc.body()
                                    ->toPlainText()
                                    .remove(QChar::ObjectReplacementCharacter)
                                    .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    const QRect box = drawnPicture(renderer, page);
    for (const PdfWord &w : words) {
        printed.append(w.text);
        const QRectF word(QPointF(w.x, w.y + 2), QPointF(w.right, w.y + 10));
        QVERIFY2(w.page != page || !word.intersects(QRectF(box)),
                 qPrintable(QStringLiteral("%1 at %2,%3 under the picture").arg(w.text).arg(w.x).arg(w.y)));
    }
    printed.sort();
    text.sort();
    QCOMPARE(printed, text);
}

// A picture with square wrap in a section of columns (two of 216 pt, 36 pt apart, or three of
// 132 pt) where the room beside it in its column takes no word: Writer breaks no word there but
// runs the text below the picture, and the next column's text as it was. A picture that reaches
// out of its column stands at its box. Writer's figures: lines'
// first and last words, their left and right ends and how far down the page their baseline is
// from the page's first, in points. The fixtures are written by hand.
void TestWriterFormats::pictureWiderThanItsRoomAsWriter_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<qreal>("left");
    QTest::addColumn<qreal>("right");
    QTest::addColumn<qreal>("down");
    QTest::addColumn<QString>("still");
    const auto row = [](const char *file, const char *first, const char *last, qreal left, qreal right, qreal down,
                        const char *still = "") {
        QTest::addRow("%s %s %g", file, first, down)
            << QString::fromLatin1(file) + QStringLiteral(".rtf") << QString::fromLatin1(first)
            << QString::fromLatin1(last) << left << right << down << QString::fromLatin1(still);
    };
    // A picture 198 pt wide with 9 pt of its column left beside it.
    row("picture-beside-narrow-room", "oven", "oven.", 72.1, 124.7, 179.4);
    row("picture-beside-narrow-room", "Picture", "bakery", 72.1, 248.7, 301.2);
    row("picture-beside-narrow-room", "revenue", "flour", 72.1, 259.4, 315.0);
    row("picture-beside-narrow-room", "Margin", "supplier", 324.1, 539.1, 0);
    // Exactly the column's width: its paragraph's first line goes below it too.
    row("picture-column-wide", "bakery", "growth.", 72.1, 236.7, 151.8);
    row("picture-column-wide", "Picture", "flour", 72.1, 277.0, 273.6);
    row("picture-column-wide", "Bakery", "customer", 72.1, 267.4, 315.0);
    row("picture-column-wide", "market", "revenue", 324.1, 531.3, 0);
    // 550 pt wide, wider than the page's text: moved back on to the paper, the text below it.
    row("picture-wider-than-page", "staff", "staff.", 72.1, 265.5, 165.6);
    row("picture-wider-than-page", "Picture", "growth", 72.1, 287.3, 287.4);
    row("picture-wider-than-page", "growth", "oven", 324.1, 527.9, 0);
    // 180 pt wide, wider than one of three columns: the first column's text goes below it; the
    // second column's runs beside the part of it that reaches in there.
    row("picture-three-columns", "revenue", "flour.", 72.1, 179.7, 289.8);
    row("picture-three-columns", "Picture", "Flour", 72.1, 189.0, 411.6);
    row("picture-three-columns", "Growth", "margin", 240.1, 339.9, 0);
    row("picture-three-columns", "growth", "bakery", 261.2, 367.1, 303.6,
        "a picture runs no text round it in a column but its own");
    // In the next column, from its paragraph in the first: Writer leaves the first column's text
    // as it is and sets the picture in the second. Here it is set across its own column, the
    // text below it, not a letter beside it.
    // In one column, 220 pt wide from 300 pt in: it reaches past the right margin, not moved.
    row("picture-past-right-margin", "Picture", "margin", 72.1, 328.7, 82.8);
    row("picture-past-right-margin", "customer", "market", 72.1, 340.6, 96.6);
    row("picture-across-columns", "growth", "flour.", 72.1, 269.9, 165.6);
    row("picture-across-columns", "Picture", "staff", 72.1, 280.7, 179.4,
        "a picture standing in the next column is set across its own");
    row("picture-across-columns", "market", "revenue", 324.1, 536.1, 0,
        "a picture standing in the next column is set across its own");
}

void TestWriterFormats::pictureWiderThanItsRoomAsWriter()
{
    QFETCH(QString, file);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(qreal, left);
    QFETCH(qreal, right);
    QFETCH(qreal, down);
    QFETCH(QString, still);
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(file)).ok());
    const QList<PrintedLine> lines = printedLines(doc);
    QVERIFY(!lines.isEmpty());
    const qreal top = lines.first().baseline;
    // Of the lines with those first and last words, the one nearest where Writer puts it.
    const PrintedLine *line = nullptr;
    for (const PrintedLine &l : lines)
        if (l.page == 1 && l.words.value(0) == first && l.words.constLast() == last && qAbs(l.left - left) < 1 &&
            (!line || qAbs(l.baseline - top - down) < qAbs(line->baseline - top - down)))
            line = &l;
    const QByteArray why = still.toUtf8();
    if (!why.isEmpty())
        QEXPECT_FAIL("", why.constData(), Continue);
    QVERIFY2(line && qAbs(line->right - right) < 1 && qAbs(line->baseline - top - down) < 1,
             qPrintable(
                 !line
                     ? QStringLiteral("no such line")
                     : QStringLiteral("%1 - %2, %3 down").arg(line->left).arg(line->right).arg(line->baseline - top)));
}

// Where the picture is drawn (Writer's figures, in points) and that every word is printed whole,
// once, on as many pages as Writer's.
void TestWriterFormats::pictureWiderThanItsRoomDrawn_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QRect>("box");
    QTest::addColumn<QString>("still");
    const auto row = [](const char *file, QRect box, const char *still = "") {
        QTest::newRow(file) << QString::fromLatin1(file) + QStringLiteral(".rtf") << box << QString::fromLatin1(still);
    };
    row("picture-beside-narrow-room", QRect(QPoint(72, 265), QPoint(269, 373)));
    row("picture-column-wide", QRect(QPoint(72, 237), QPoint(287, 345)));
    row("picture-wider-than-page", QRect(QPoint(62, 251), QPoint(611, 359)),
        "a picture is cut off halfway across the space after its column");
    row("picture-three-columns", QRect(QPoint(72, 375), QPoint(251, 483)),
        "a picture is cut off halfway across the space after its column");
    row("picture-past-right-margin", QRect(QPoint(372, 154), QPoint(591, 262)));
    row("picture-across-columns", QRect(QPoint(324, 251), QPoint(503, 359)),
        "a picture standing in the next column is set across its own");
}

void TestWriterFormats::pictureWiderThanItsRoomDrawn()
{
    QFETCH(QString, file);
    QFETCH(QRect, box);
    QFETCH(QString, still);
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(file)).ok());
    wp::PageRenderer renderer(doc);
    QCOMPARE(renderer.pageCount(), 1);
    if (hasPdfTools()) {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        QVERIFY(renderer.writePdf(pdf));
        QStringList printed, text = doc.body()
                                        ->toPlainText()
                                        .remove(QChar::ObjectReplacementCharacter)
                                        .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        for (const PdfWord &w : pdfWords(pdf))
            printed.append(w.text);
        printed.sort();
        text.sort();
        QCOMPARE(printed, text);
    }
    const QRect drawn = drawnPicture(renderer, 1);
    const QByteArray why = still.toUtf8();
    if (!why.isEmpty())
        QEXPECT_FAIL("", why.constData(), Continue);
    QVERIFY2(qAbs(drawn.left() - box.left()) <= 1 && qAbs(drawn.top() - box.top()) <= 1 &&
                 qAbs(drawn.right() - box.right()) <= 1 && qAbs(drawn.bottom() - box.bottom()) <= 1,
             qPrintable(QStringLiteral("drawn at %1, %2 - %3, %4")
                            .arg(drawn.left())
                            .arg(drawn.top())
                            .arg(drawn.right())
                            .arg(drawn.bottom())));
}

// Where a picture stands beside the text, a word wider than its column is still broken at the
// column's edge, as Writer breaks it, rather than running on past it.
void TestWriterFormats::wordWiderThanColumnBesidePictures()
{
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    QByteArray rtf = fixture(QStringLiteral("picture-beside-narrow-room.rtf"));
    QVERIFY(rtf.contains("Picture paragraph."));
    rtf.replace("Picture paragraph.", "Picture paragraph. " + QByteArray("Supercalifragilistic").repeated(6));
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(rtf).ok());
    const QList<PrintedLine> lines = printedLines(doc);
    QVERIFY(!lines.isEmpty());
    for (const PrintedLine &l : lines)
        QVERIFY2(l.left > 300 || l.right < 289, qPrintable(l.words.join(u' ')));
}

namespace {

enum PictureEdit { DeleteParagraph, DeletePicture, TypeBefore, BreakBefore, DeleteAll };

// How much narrower than the column the first line of the paragraph holding the document's
// picture is, in twips; -1 where the document has no picture.
qreal roomTakenBesidePicture(wp::TextDocument &doc)
{
    QTextDocument *body = doc.body();
    (void)body->documentLayout()->documentSize(); // laid out whole
    for (QTextBlock b = body->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            if (!it.fragment().charFormat().isImageFormat())
                continue;
            const QTextLayout *lines = b.layout();
            return lines->lineCount() > 0 ? body->textWidth() - lines->lineAt(0).width() : 0;
        }
    }
    return -1;
}

} // namespace

// Typing, deleting and undoing beside a picture that stands beside the text: the picture goes
// and comes back with its place, the text making room for it again.
void TestWriterFormats::pictureBesideTextThroughEdits_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("edit");
    QTest::addColumn<bool>("undo");
    QTest::addColumn<qreal>("room"); // after the edit (and its undo): -1 for no picture
    const qreal room = 2160 + 180;   // the picture and the eighth of an inch kept clear beside it
    for (const char *file : {"picture-beside-right", "picture-beside-left"}) {
        const auto row = [&](const char *name, int edit, bool undo, qreal after) {
            QTest::addRow("%s %s", file, name)
                << QString::fromLatin1(file) + QStringLiteral(".rtf") << edit << undo << after;
        };
        row("delete its paragraph", DeleteParagraph, false, -1);
        row("delete its paragraph, undo", DeleteParagraph, true, room);
        row("delete the picture", DeletePicture, false, -1);
        row("delete the picture, undo", DeletePicture, true, room);
        row("type before it", TypeBefore, false, room);
        row("break the line before it", BreakBefore, false, room);
        row("break the line before it, undo", BreakBefore, true, room);
        row("delete everything, undo", DeleteAll, true, room);
    }
}

void TestWriterFormats::pictureBesideTextThroughEdits()
{
    QFETCH(QString, file);
    QFETCH(int, edit);
    QFETCH(bool, undo);
    QFETCH(qreal, room);
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(file)).ok());
    QTextDocument *body = doc.body();
    QCOMPARE(roomTakenBesidePicture(doc), 2160 + 180);
    const int picture = body->find(QString(QChar::ObjectReplacementCharacter)).selectionStart();
    QVERIFY(picture >= 0);
    QTextCursor c(body);
    switch (edit) {
    case DeleteParagraph: // with its end
        c.setPosition(body->begin().position());
        c.setPosition(body->begin().next().position(), QTextCursor::KeepAnchor);
        c.removeSelectedText();
        break;
    case DeletePicture:
        c.setPosition(picture);
        c.setPosition(picture + 1, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        break;
    case TypeBefore:
        c.setPosition(picture);
        c.insertText(QStringLiteral("Typed "));
        break;
    case BreakBefore:
        c.setPosition(picture);
        c.insertBlock();
        break;
    case DeleteAll:
        c.select(QTextCursor::Document);
        c.removeSelectedText();
        break;
    }
    if (undo)
        body->undo();
    QCOMPARE(roomTakenBesidePicture(doc), room);
    // The editor's own layout gives the picture's room back to the lines, or takes it again: the
    // first line of its paragraph (of the first one, where it is gone) runs beside it, and those of
    // the paragraphs above it full width, a picture going down with its paragraph.
    body->documentLayout()->documentSize();
    const QTextCursor now = body->find(QString(QChar::ObjectReplacementCharacter));
    const QTextBlock beside = now.isNull() ? body->begin() : now.block();
    const qreal column = body->textWidth();
    for (QTextBlock b = body->begin(); b.isValid(); b = b.next()) {
        QVERIFY(b.layout()->lineCount() > 0);
        const qreal line = b.layout()->lineAt(0).width();
        const QString why = QStringLiteral("paragraph %1: line %2 of %3").arg(b.blockNumber()).arg(line).arg(column);
        if (b != beside || room < 0) {
            QVERIFY2(line > column - 1, qPrintable(why));
        } else {
            QVERIFY2(line < column - room + 1, qPrintable(why));
        }
        if (b == beside)
            break;
    }
    // The pages are laid out and drawn as before; the words keep their shape.
    wp::PageRenderer renderer(doc);
    int page = -1;
    QRectF caret;
    QVERIFY(renderer.caretPlace(body->characterCount() - 1, &page, &caret));
    QImage drawn(204, 264, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    QPainter p(&drawn);
    renderer.renderPage(&p, 1, 204.0 / 12240);
    p.end();
    const QByteArray saved = doc.toRtf();
    QCOMPARE(saved.contains("\\shpwr2"), room > 0);
}

// Where a shape's picture stands, from its words: beside the text at the side of the column its
// box is nearer, whatever alignment it names, with the room kept clear round it (the box's offset from that side
// included); in its line unless the shape is square-wrapped and placed from its paragraph. The room is never wider than
// the column: where the box reaches out of it, the margin on that side is less than nothing; a box wholly past the
// column's edge is set in the column at that edge, across it.
void TestWriterFormats::pictureShapePlace_data()
{
    QTest::addColumn<QByteArray>("words");
    QTest::addColumn<int>("side");
    QTest::addColumn<QList<int>>("room"); // left, top, right, bottom in twips
    using P = QTextFrameFormat;
    const QByteArray para = "\\shpbxcolumn\\shpbxignore\\shpbypara\\shpbyignore";
    const auto row = [](const char *name, const QByteArray &words, int side, QList<int> room) {
        QTest::newRow(name) << words << side << room;
    };
    const QList<int> none{0, 0, 0, 0};
    row("at the right", "\\shpleft7200\\shptop0\\shpright9360\\shpbottom1080" + para + "\\shpwr2\\shpwrk0",
        P::FloatRight, {180, 0, 0, 0});
    row("at the left", "\\shpleft0\\shptop0\\shpright2160\\shpbottom1080" + para + "\\shpwr2", P::FloatLeft,
        {0, 0, 180, 0});
    row("in from the left", "\\shpleft720\\shptop240\\shpright2880\\shpbottom1320" + para + "\\shpwr2", P::FloatLeft,
        {720, 240, 180, 0});
    row("own room",
        "\\shpleft7200\\shptop0\\shpright9360\\shpbottom1080" + para +
            "\\shpwr2{\\sp{\\sn dxWrapDistLeft}{\\sv 63500}}{\\sp{\\sn dyWrapDistBottom}{\\sv 127000}}",
        P::FloatRight, {100, 0, 0, 200});
    row("from the page", "\\shpleft8640\\shptop0\\shpright10800\\shpbottom1080\\shpbxpage\\shpbypara\\shpwr2",
        P::FloatRight, {180, 0, 0, 0});
    row("page by property",
        "\\shpleft1440\\shptop0\\shpright3600\\shpbottom1080" + para +
            "\\shpwr2{\\sp{\\sn posrelh}{\\sv 1}}{\\sp{\\sn posrelv}{\\sv 2}}",
        P::FloatLeft, {0, 0, 180, 0});
    row("aligned right, box at the left",
        "\\shpleft0\\shptop0\\shpright2160\\shpbottom1080" + para + "\\shpwr2{\\sp{\\sn posh}{\\sv 3}}", P::FloatLeft,
        {0, 0, 180, 0});
    row("aligned left, box at the right",
        "\\shpleft7200\\shptop0\\shpright9360\\shpbottom1080" + para + "\\shpwr2{\\sp{\\sn posh}{\\sv 1}}",
        P::FloatRight, {180, 0, 0, 0});
    row("aligned left, box in from the left",
        "\\shpleft1440\\shptop0\\shpright3600\\shpbottom1080" + para + "\\shpwr2{\\sp{\\sn posh}{\\sv 1}}",
        P::FloatLeft, {1440, 0, 180, 0});
    row("centred, box at the left",
        "\\shpleft0\\shptop0\\shpright2160\\shpbottom1080" + para + "\\shpwr2{\\sp{\\sn posh}{\\sv 2}}", P::FloatLeft,
        {0, 0, 180, 0});
    row("centred", "\\shpleft3600\\shptop0\\shpright5760\\shpbottom1080" + para + "\\shpwr2{\\sp{\\sn posh}{\\sv 2}}",
        P::FloatLeft, {3600, 0, 180, 0});
    row("no wrap", "\\shpleft0\\shptop0\\shpright2160\\shpbottom1080" + para + "\\shpwr3", P::InFlow, none);
    row("above and below", "\\shpleft0\\shptop0\\shpright2160\\shpbottom1080" + para + "\\shpwr1", P::InFlow, none);
    row("tight", "\\shpleft0\\shptop0\\shpright2160\\shpbottom1080" + para + "\\shpwr4", P::InFlow, none);
    row("from the page's top", "\\shpleft0\\shptop0\\shpright2160\\shpbottom1080\\shpbxcolumn\\shpbypage\\shpwr2",
        P::InFlow, none);
    row("from its line",
        "\\shpleft0\\shptop0\\shpright2160\\shpbottom1080" + para + "\\shpwr2{\\sp{\\sn posrelv}{\\sv 3}}", P::InFlow,
        none);
    row("from a character",
        "\\shpleft0\\shptop0\\shpright2160\\shpbottom1080" + para + "\\shpwr2{\\sp{\\sn posrelh}{\\sv 3}}", P::InFlow,
        none);
    row("no box", "\\shpleft0\\shptop0\\shpright0\\shpbottom0" + para + "\\shpwr2", P::InFlow, none);
    row("far off", "\\shpleft-99999999999\\shptop99999999999\\shpright99999999999\\shpbottom-1" + para + "\\shpwr2",
        P::InFlow, none);
    row("far to the left", "\\shpleft-999999\\shptop0\\shpright9360\\shpbottom1080" + para + "\\shpwr2", P::FloatLeft,
        {0, 0, 9360 - (9360 + 31680 * 4), 0});
    row("wider than the column", "\\shpleft0\\shptop0\\shpright10800\\shpbottom1080" + para + "\\shpwr2", P::FloatRight,
        {0, 0, -1440, 0});
    row("reaching past the column's right", "\\shpleft5760\\shptop0\\shpright10800\\shpbottom1080" + para + "\\shpwr2",
        P::FloatRight, {180, 0, -1440, 0});
    row("in the next column", "\\shpleft10080\\shptop0\\shpright12240\\shpbottom1080" + para + "\\shpwr2",
        P::FloatRight, {7200, 0, 0, 0});
    row("in the column before", "\\shpleft-2880\\shptop0\\shpright-720\\shpbottom1080" + para + "\\shpwr2",
        P::FloatLeft, {0, 0, 7200, 0});
    row("room far too large",
        "\\shpleft7200\\shptop0\\shpright9360\\shpbottom1080" + para +
            "\\shpwr2{\\sp{\\sn dxWrapDistLeft}{\\sv 999999999999}}{\\sp{\\sn dyWrapDistBottom}{\\sv -5}}",
        P::FloatRight, {7200, 0, 0, 0});
    row("no words", "", P::InFlow, none);
}

void TestWriterFormats::pictureShapePlace()
{
    QFETCH(QByteArray, words);
    QFETCH(int, side);
    QFETCH(QList<int>, room);
    const wp::PictureFloat place = wp::pictureFloat(words, 9360, 1440);
    QCOMPARE(int(place.side), side);
    QCOMPARE((QList<int>{place.left, place.top, place.right, place.bottom}), room);
}

// The shape around a wrapped picture, every word of it, goes back out as it came, after typing
// and deleting beside the picture; the picture itself is never lost.
void TestWriterFormats::pictureShapeKeptThroughEditAndSave_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("words");
    const auto row = [](const char *file, const char *words) {
        QTest::addRow("%s %s", file, words) << QString::fromLatin1(file) + QStringLiteral(".rtf") << QByteArray(words);
    };
    row("picture-beside-right", "\\pngblip");
    row("picture-beside-right", "\\shpleft7200\\shptop0\\shpright9360\\shpbottom1080");
    row("picture-beside-right", "\\shpwr2\\shpwrk0");
    row("picture-beside-right", "{\\sp{\\sn dxWrapDistLeft}{\\sv 114300}}");
    row("picture-beside-left", "\\pngblip");
    row("picture-beside-left", "\\shpleft0\\shptop0\\shpright2160\\shpbottom1080");
    row("picture-beside-left", "\\shpbxcolumn\\shpbxignore\\shpbypara\\shpbyignore");
    row("picture-beside-left", "{\\sp{\\sn posrelh}{\\sv 2}}");
}

void TestWriterFormats::pictureShapeKeptThroughEditAndSave()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, words);
    const auto pictures = [](QTextDocument *body) {
        int n = 0;
        for (QTextBlock b = body->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                n += it.fragment().charFormat().isImageFormat();
        return n;
    };
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(file)).ok());
    QCOMPARE(pictures(doc.body()), 1);
    // Type just before the picture, then delete the first word after it.
    QTextCursor at(doc.body());
    at.setPosition(doc.body()->begin().position());
    at.insertText(QStringLiteral("Typed "));
    QTextCursor word = doc.body()->find(QStringLiteral("Dear"), 0, QTextDocument::FindWholeWords);
    QVERIFY(!word.isNull());
    word.removeSelectedText();
    const QByteArray saved = doc.toRtf();
    wp::TextDocument back;
    QVERIFY(back.loadRtf(saved).ok());
    QCOMPARE(pictures(back.body()), 1);
    QVERIFY(saved.contains(words));
    // Writer placed the picture of each fixture's save where it placed the fixture's own: 108 by
    // 54 pt at the top of the text (71.95 pt), at the left margin (72 pt) or the right (432 pt),
    // the text beside it.
}

namespace {

// How often `word` stands in rich text.
int countOf(const QByteArray &rtf, const QByteArray &word)
{
    int n = 0;
    for (qsizetype at = rtf.indexOf(word); at >= 0; at = rtf.indexOf(word, at + 1))
        ++n;
    return n;
}

} // namespace

// A copy of a shape's picture pasted in the same document keeps the shape; a picture inserted
// here has none and is written as a plain picture.
void TestWriterFormats::pictureShapeGoesWithCopiesOnly()
{
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(QStringLiteral("picture-beside-right.rtf"))).ok());
    QTextCursor picture(doc.body());
    picture.setPosition(doc.body()->find(QString(QChar::ObjectReplacementCharacter)).selectionStart());
    picture.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    QVERIFY(picture.charFormat().isImageFormat());
    std::unique_ptr<QMimeData> copied(wp::selectionMimeData(picture, picture.selectedText(), &doc));
    QTextCursor end(doc.body());
    end.movePosition(QTextCursor::End);
    wp::pasteMimeData(doc, end, *copied);
    QImage dot(8, 4, QImage::Format_RGB32);
    dot.fill(Qt::red);
    QVERIFY(doc.insertPicture(end, wp::pngBytes(dot)));
    const QByteArray saved = doc.toRtf();
    QCOMPARE(countOf(saved, "\\pngblip"), 7); // two shapes' pictures, fills and results, and the new one
    QCOMPARE(countOf(saved, "{\\*\\shpinst"), 2);
    QCOMPARE(countOf(saved, "\\shpleft7200\\shptop0\\shpright9360\\shpbottom1080"), 2);
    QCOMPARE(countOf(saved, "{\\sv Logo}"), 2);
    QCOMPARE(countOf(saved, "\\shprslt"), 2);
}

// A shape's own words are kept with its picture, written back round it with the plain picture as
// its result, and read again the same; a shape that cannot keep them reads as its picture alone.
void TestWriterFormats::shapeWordsKeptOrLeft_data()
{
    QImage dot(6, 3, QImage::Format_RGB32);
    dot.fill(Qt::blue);
    const QByteArray png = "{\\pict\\pngblip " + wp::pngBytes(dot).toHex() + "}";
    const QByteArray box = "\\shpleft0\\shptop0\\shpright1440\\shpbottom720\\shpwr2";
    const QByteArray name = "{\\sp{\\sn wzName}{\\sv Logo}}";
    const QByteArray pib = "{\\sp{\\sn pib}{\\sv " + png + "}}";
    const QByteArray result = "{\\shprslt " + png + "}";
    QTest::addColumn<QByteArray>("shape");
    QTest::addColumn<bool>("kept");
    const auto row = [](const char *name, const QByteArray &shape, bool kept) {
        QTest::newRow(name) << "{\\shp{\\*\\shpinst" + shape + "}" << kept;
    };
    row("picture last", box + name + pib + "}" + result, true);
    row("picture first", box + pib + name + "}" + result, true);
    row("no result", box + name + pib + "}", true);
    row("picture twice: the second is a fill", box + pib + "{\\sp{\\sn fillBlip}{\\sv " + png + "}}" + name + "}",
        true);
    row("too many words",
        box + "{\\sp{\\sn wzDescription}{\\sv " + QByteArray(40000, 'x') + "}}" + name + pib + "}" + result, false);
    row("no picture property", box + name + "}" + result, false);
    row("picture of no kind", box + name + "{\\sp{\\sn pib}{\\sv {\\pict 0011}}}}" + result, false);
}

void TestWriterFormats::shapeWordsKeptOrLeft()
{
    QFETCH(QByteArray, shape);
    QFETCH(bool, kept);
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf("{\\rtf1\\ansi Before " + shape + " after\\par}").ok());
    QCOMPARE(doc.plainText(), QStringLiteral("Before \uFFFC after"));
    const QByteArray saved = doc.toRtf();
    QCOMPARE(saved.contains("{\\sv Logo}"), kept);
    QCOMPARE(countOf(saved, "\\shpinst"), int(kept));
    QCOMPARE(countOf(saved, "\\shprslt"), int(kept));
    QCOMPARE(countOf(saved, "\\pngblip"), kept ? 2 + int(shape.contains("fillBlip")) : 1);
    wp::TextDocument back;
    QVERIFY(back.loadRtf(saved).ok());
    QCOMPARE(back.plainText(), doc.plainText());
    QCOMPARE(back.toRtf(), saved);
}
