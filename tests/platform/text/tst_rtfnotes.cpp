// Footnotes, page fields and title pages as other word processors write them: kept in the
// document, drawn on their pages (as pdftotext reads the PDF) and written back as they came.
#include "platform/text/pagefields.h"
#include "platform/text/pagerenderer.h"
#include "platform/text/textclipboard.h"
#include "platform/text/textdocument.h"
#include "platform/text/textformats.h"
#include "testdocs.h"

#include <QMimeData>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QtTest>
#include <map>

using namespace testing;

namespace {

// The text of each page of the PDF `r` writes, as pdftotext lays it out.
QStringList printedPages(const wp::PageRenderer &r)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    if (!r.writePdf(pdf))
        return {};
    return QString::fromUtf8(
               runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}))
        .split(QLatin1Char('\f'));
}

// The text of each page of the PDF the renderer writes, its spaces run together.
QStringList pdfPages(wp::TextDocument &d)
{
    QStringList pages = printedPages(wp::PageRenderer(d));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    for (QString &p : pages)
        p = p.simplified();
    return pages;
}

// Three pages, the footer given, after the section's words.
QByteArray threePages(const QByteArray &footer, const QByteArray &section = QByteArray())
{
    return "{\\rtf1\\ansi " + section + "{\\footer\\pard " + footer +
           "\\par}\\pard One\\par\\page Two\\par\\page Three\\par}";
}

// Lines of a PDF page that overlap the line above them, as pdftotext places them: "page: above ||
// below" each.
QStringList overlappingLines(const QString &pdf)
{
    const QString xml = QString::fromUtf8(
        runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), pdf, QStringLiteral("-")}));
    const QRegularExpression lineRe(
        QStringLiteral(R"re(<line xMin="[\d.]+" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">(.*?)</line>)re"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression wordRe(QStringLiteral(R"re(>([^<]*)</word>)re"));
    QStringList found;
    const QStringList pages = xml.split(QStringLiteral("<page"));
    for (int p = 1; p < pages.size(); ++p) {
        struct Line {
            double top, bottom;
            QString text;
        };
        std::vector<Line> lines;
        for (auto it = lineRe.globalMatch(pages[p]); it.hasNext();) {
            const auto m = it.next();
            QStringList words;
            for (auto w = wordRe.globalMatch(m.captured(3)); w.hasNext();)
                words << w.next().captured(1);
            lines.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), words.join(QLatin1Char(' '))});
        }
        std::sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) { return a.top < b.top; });
        // A raised note number shares its line; a line that starts well inside the one above does not.
        for (size_t i = 1; i < lines.size(); ++i)
            if (lines[i].top < lines[i - 1].bottom - 3.5 && std::abs(lines[i].top - lines[i - 1].top) > 2)
                found << QStringLiteral("%1: %2 || %3").arg(p).arg(lines[i - 1].text, lines[i].text);
    }
    return found;
}

// A file Writer wrote, from fixtures/writer.
QByteArray writerFixture(const QString &name)
{
    return testing::fixtureBytes(QStringLiteral("writer/") + name);
}

// Paragraphs of two lines with a one-line note each, the notes in Writer's note style (10 points,
// hanging 0.2", 0.08" after), as Writer writes them: the number, a tab, the text.
QByteArray writerStyleNotes(int notes)
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}{\\stylesheet{\\s0\\sa115 "
                     "Normal;}{\\s24\\li288\\fi-288\\sa115\\fs20 Footnote;}}\\paperw12240\\paperh15840\\margl1440"
                     "\\margr1440\\margt1440\\margb1440\\f0\\fs22\n";
    for (int k = 1; k <= notes; ++k)
        rtf += "\\pard\\plain\\s0\\sa115\\fs22 Point " + QByteArray::number(k) +
               " is a sentence long enough to fill some of the line before its note{\\super\\chftn}{\\footnote"
               "\\chftn\\pard\\plain\\s24\\li288\\fi-288\\sa115\\fs20{\\tab Source, with some words.}}. More "
               "text follows to make the paragraph two lines long.\\par\n";
    return rtf + "}";
}

// Paragraphs of two lines with a note each, as Writer writes a document whose note style is its
// empty default: based on the 12-point default style, the notes' text in 9 points right after the
// number.
QByteArray writerDefaultStyleNotes(int notes)
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}{\\stylesheet{\\s0\\f0\\fs24 "
                     "Normal;}{\\*\\cs15 Footnote Characters;}{\\s24\\sbasedon0 Footnote;}}\\paperw12240\\paperh15840"
                     "\\margl1440\\margr1440\\margt1440\\margb1440\n";
    for (int k = 1; k <= notes; ++k)
        rtf += "\\pard\\plain\\s0\\sa120\\f0\\fs24 Paragraph " + QByteArray::number(k) +
               " sells bread and cakes to the town; the oven runs from four{\\super\\chftn}{\\*\\footnote\\chftn"
               "\\pard\\plain\\s24{\\fs18 Note " +
               QByteArray::number(k) + " for the bakery, set in nine points after its number.}} in the morning.\\par\n";
    return rtf + "}";
}

// One-line paragraphs in 12 points ("Ln0 figures", "Ln1 figures", ...) on a letter page with
// margins of 1138 twips, a note on line `mark` of `words` words in 10 points (`prefix` and a
// number each).
QByteArray linesWithLongNote(int lines, int mark, const QByteArray &prefix, int words)
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}{\\stylesheet{\\s0\\fs24 "
                     "Normal;}{\\s24\\sbasedon0\\fs24 Footnote;}}\\paperw12240\\paperh15840\\margl1138\\margr1138"
                     "\\margt1138\\margb1138\n";
    for (int k = 0; k < lines; ++k) {
        rtf += "\\pard\\plain\\s0\\fs24 Ln" + QByteArray::number(k) + " figures";
        if (k == mark) {
            rtf += "{\\super\\chftn}{\\footnote\\pard\\plain\\s24\\fs24{\\super\\chftn}{\\fs20";
            for (int w = 0; w < words; ++w)
                rtf += ' ' + prefix + QByteArray::number(w);
            rtf += "}}";
        }
        rtf += "\\par\n";
    }
    return rtf + "}";
}

// The rules drawn across a page at least 20 points long, as their left and right ends and their
// middle's height in points, from the top.
struct Rule {
    double left, right, y;
};
QList<Rule> pageRules(wp::TextDocument &d, int page)
{
    constexpr int perPoint = 2;
    const wp::PageSetup setup = d.pageSetup();
    QImage image(setup.width * perPoint / 20, setup.height * perPoint / 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        wp::PageRenderer(d).renderPage(&p, page, perPoint / 20.0);
    }
    QList<Rule> rules;
    int lastRow = -2;
    for (int y = 0; y < image.height(); ++y) {
        int longest = 0, end = 0;
        for (int x = 0, run = 0; x < image.width(); ++x) {
            run = qGray(image.pixel(x, y)) < 200 ? run + 1 : 0;
            if (run > longest) {
                longest = run;
                end = x + 1;
            }
        }
        if (longest < 20 * perPoint)
            continue;
        const Rule r{double(end - longest) / perPoint, double(end) / perPoint, (y + 0.5) / perPoint};
        // A rule drawn across two rows of pixels is one.
        if (lastRow == y - 1 && !rules.isEmpty() && qAbs(rules.last().left - r.left) < 1)
            rules.last().y = (rules.last().y + r.y) / 2;
        else
            rules << r;
        lastRow = y;
    }
    return rules;
}

} // namespace

Q_DECLARE_METATYPE(QList<WriterWord>)

class TestRtfNotes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void footnotesAreKept();
    void footnotesKeepTheirFormats();
    void ruleAboveNotesAsWriterDrawsIt_data();
    void ruleAboveNotesAsWriterDrawsIt();
    void noteFontsSurviveSaves_data();
    void noteFontsSurviveSaves();
    void footnoteStyleGivesNumberSize_data();
    void footnoteStyleGivesNumberSize();
    void notesThatDoNotFitAreAllPrinted_data();
    void notesThatDoNotFitAreAllPrinted();
    void notesNeverCoverTheBody();
    void longNotesSplitAsWriterSplitsThem_data();
    void longNotesSplitAsWriterSplitsThem();
    void longNotesGoOnToTheNextPage_data();
    void longNotesGoOnToTheNextPage();
    void notesAboveTablesBelowSpacedText();
    void noteRoomFollowsEdits();
    void keysTypedInPlansWithNotes_data();
    void keysTypedInPlansWithNotes();
    void keysTypedIntoARowPartedAtNotes_data();
    void keysTypedIntoARowPartedAtNotes();
    void caretInARowPartedAtNotes();
    void justifiedLineAtAPageFootWithNotes();
    void notesWhereWriterPutsThem_data();
    void notesWhereWriterPutsThem();
    void manyNotesTakeWritersPages_data();
    void manyNotesTakeWritersPages();
    void endnotesStayEndnotes();
    void rightToLeftMarksKeptApart_data();
    void rightToLeftMarksKeptApart();
    void marksKeptWithTheirWord_data();
    void marksKeptWithTheirWord();
    void pageFieldsNumberEachPage_data();
    void pageFieldsNumberEachPage();
    void titlePage_data();
    void titlePage();
    void sectionsKeepTheirHeadersAndFooters_data();
    void sectionsKeepTheirHeadersAndFooters();
    void sectionsSurviveEditing();
    void sectionColumnsKept();
    void lastSectionWithoutParagraph_data();
    void lastSectionWithoutParagraph();
};

void TestRtfNotes::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("poppler-utils is not installed");
}

void TestRtfNotes::footnotesAreKept()
{
    const QByteArray rtf =
        "{\\rtf1\\ansi\\pard Growth{\\super\\chftn}{\\*\\footnote\\chftn\\pard\\plain{\\super\\chftn} "
        "Source: survey.}\\par\\page Costs{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} "
        "First line.\\par Second line.} rise.\\par}";
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    QCOMPARE(d.plainText(), QStringLiteral("Growth1\fCosts2 rise."));
    // Drawn at the foot of their own page, after their numbers.
    const QStringList pages = pdfPages(d);
    QCOMPARE(pages.size(), 2);
    QVERIFY2(pages[0].contains(QStringLiteral("1 Source: survey.")), qPrintable(pages[0]));
    QVERIFY2(!pages[0].contains(QStringLiteral("Second line")), qPrintable(pages[0]));
    QVERIFY2(pages[1].contains(QStringLiteral("2 First line. Second line.")), qPrintable(pages[1]));
    {
        // Each of a note's paragraphs starts a line of its own.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("notes.pdf"));
        QVERIFY(wp::PageRenderer(d).writePdf(pdf));
        const QString raw = QString::fromUtf8(
            runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
        static const QRegularExpression ownLine(QStringLiteral("First line\\.\\s*\\n\\s*Second line"));
        QVERIFY2(raw.contains(ownLine), qPrintable(raw));
    }
    // Written back as footnotes, and read again the same.
    const QByteArray written = d.toRtf();
    QCOMPARE(written.count("\\footnote"), 2);
    wp::TextDocument again;
    QVERIFY(again.loadRtf(written).ok());
    QCOMPARE(again.plainText(), d.plainText());
    QCOMPARE(again.toRtf(), written);
}

void TestRtfNotes::footnotesKeepTheirFormats()
{
    const QByteArray rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\colortbl;\\red200\\green0\\blue0;}"
        "\\pard Growth{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} {\\b Bold} and "
        "{\\i italic}\\par {\\f1\\fs18\\cf1 red} text.}\\par}";
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    const auto noteFormats = [](wp::TextDocument &doc) {
        QTextCursor mark(doc.body());
        mark.setPosition(int(doc.plainText().indexOf(QLatin1Char('1'))) + 1);
        return std::pair(mark.charFormat().stringProperty(wp::FootnoteProperty),
                         wp::footnoteFormats(mark.charFormat()));
    };
    const auto formatAt = [](const QList<QTextLayout::FormatRange> &formats, int at) {
        for (const QTextLayout::FormatRange &r : formats)
            if (at >= r.start && at < r.start + r.length)
                return r.format;
        return QTextCharFormat();
    };
    const auto check = [&](wp::TextDocument &doc) {
        const auto [note, formats] = noteFormats(doc);
        QCOMPARE(note, QStringLiteral("Bold and italic\nred text."));
        QCOMPARE(formatAt(formats, 0).fontWeight(), int(QFont::Bold));
        QVERIFY(!formatAt(formats, 0).fontItalic());
        QVERIFY(formatAt(formats, int(note.indexOf(QStringLiteral("italic")))).fontItalic());
        const QTextCharFormat red = formatAt(formats, int(note.indexOf(QStringLiteral("red"))));
        QCOMPARE(red.foreground().color(), QColor(200, 0, 0));
        QCOMPARE(red.fontPointSize(), 9.0);
        QCOMPARE(red.fontFamilies().toStringList().value(0), QStringLiteral("Courier New"));
        QVERIFY(
            !formatAt(formats, int(note.indexOf(QStringLiteral("text")))).hasProperty(QTextFormat::ForegroundBrush));
    };
    check(d);
    // Written back with its formats, read again the same.
    const QByteArray written = d.toRtf();
    wp::TextDocument again;
    QVERIFY(again.loadRtf(written).ok());
    check(again);
    QCOMPARE(again.toRtf(), written);
    // Another reader sees the emphasis in the note.
    if (!QStandardPaths::findExecutable(QStringLiteral("pandoc")).isEmpty()) {
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("note.rtf")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(written);
        f.close();
        const QString md = QString::fromUtf8(
            runProgram(QStringLiteral("pandoc"), {QStringLiteral("-f"), QStringLiteral("rtf"), QStringLiteral("-t"),
                                                  QStringLiteral("markdown"), f.fileName()}));
        QVERIFY2(md.contains(QStringLiteral("**Bold** and *italic*")), qPrintable(md));
    }
    // Drawn in its colour at the foot of the page.
    const QStringList pages = pdfPages(d);
    QCOMPARE(pages.size(), 1);
    QVERIFY2(pages[0].contains(QStringLiteral("1 Bold and italic red text.")), qPrintable(pages[0]));
    wp::PageRenderer renderer(d);
    QImage page(612, 792, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        renderer.renderPage(&p, 1, 612.0 / 12240);
    }
    int reddish = 0;
    for (int y = 792 / 2; y < 792; ++y)
        for (int x = 0; x < 612; ++x) {
            const QColor c = page.pixelColor(x, y);
            reddish += c.red() > 150 && c.green() < 80 && c.blue() < 80;
        }
    QVERIFY(reddish > 0);
}

void TestRtfNotes::ruleAboveNotesAsWriterDrawsIt_data()
{
    // A page with one note in ten points: Writer draws the short rule above it from the margin over
    // a quarter of the body's width, its middle at 703.1 pt, only where the file's separator holds
    // the line. A file without a separator keeps the rule our own files always had; the file
    // saved says which, so Writer draws what we draw.
    QTest::addColumn<QByteArray>("separator");
    QTest::addColumn<bool>("pasted"); // the note pasted into a new document
    QTest::addColumn<bool>("rule");
    QTest::newRow("the line") << QByteArray("{\\*\\ftnsep\\chftnsep}") << false << true;
    QTest::newRow("the line in a paragraph")
        << QByteArray("{\\*\\ftnsep\\pard\\plain{\\chftnsep}\\par}") << false << true;
    QTest::newRow("an empty separator") << QByteArray("{\\*\\ftnsep}") << false << false;
    QTest::newRow("a paragraph without the line") << QByteArray("{\\*\\ftnsep\\pard\\plain\\par}") << false << false;
    QTest::newRow("no separator") << QByteArray() << false << true;
    QTest::newRow("pasted into a new document") << QByteArray("{\\*\\ftnsep}") << true << true;
}

void TestRtfNotes::ruleAboveNotesAsWriterDrawsIt()
{
    QFETCH(QByteArray, separator);
    QFETCH(bool, pasted);
    QFETCH(bool, rule);
    const QByteArray rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}\\paperw12240\\paperh15840"
        "\\margl1440\\margr1440\\margt1440\\margb1440" +
        separator +
        "\n\\pard\\plain\\fs24 Body text{\\super\\chftn}{\\footnote\\pard\\plain\\fs20{\\super\\chftn}"
        " A note.}\\par}";
    wp::TextDocument read;
    QVERIFY(read.loadRtf(rtf).ok());
    wp::TextDocument fresh;
    if (pasted) {
        fresh.setPageSetup(read.pageSetup());
        QTextCursor all(read.body());
        all.select(QTextCursor::Document);
        std::unique_ptr<QMimeData> copied(wp::selectionMimeData(all, all.selectedText()));
        QTextCursor at(fresh.body());
        wp::pasteMimeData(fresh, at, *copied);
    }
    wp::TextDocument &d = pasted ? fresh : read;
    for (int round = 0; round < 2; ++round) {
        const QString which = round ? QStringLiteral("saved: ") : QStringLiteral("read: ");
        const QList<Rule> rules = pageRules(d, 1);
        QVERIFY2(rules.size() == (rule ? 1 : 0), qPrintable(which + QString::number(rules.size())));
        if (rule) {
            const Rule &r = rules.first();
            QVERIFY2(qAbs(r.left - 72) <= 1 && qAbs(r.right - 189) <= 1 && qAbs(r.y - 703.1) <= 1,
                     qPrintable(which + QStringLiteral("%1 to %2 at %3").arg(r.left).arg(r.right).arg(r.y)));
        }
        const QByteArray written = d.toRtf();
        QCOMPARE(written.count(rule ? "{\\*\\ftnsep\\chftnsep}" : "{\\*\\ftnsep}"), 1);
        QVERIFY(d.loadRtf(written).ok());
    }
}

void TestRtfNotes::noteFontsSurviveSaves_data()
{
    // The mark's group holds the note, as Writer writes it; the mark and the note in fonts other
    // than the document's first.
    QTest::addColumn<QByteArray>("note");
    QTest::newRow("footnote") << QByteArray("\\footnote");
    QTest::newRow("endnote") << QByteArray("\\footnote\\ftnalt");
}

void TestRtfNotes::noteFontsSurviveSaves()
{
    QFETCH(QByteArray, note);
    const QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Arial;}"
                           "{\\f2\\fmodern Courier New;}}\\pard\\plain\\f0\\fs24 Growth{\\f2\\fs16\\super\\chftn{" +
                           note +
                           "\\pard\\plain\\f1\\fs20{\\super\\chftn} Source: {\\f0\\i survey} and {\\f2\\fs18 "
                           "till} data.}} rises.\\par}";
    const auto describe = [](wp::TextDocument &d) {
        QTextCharFormat f;
        for (auto it = d.body()->begin().begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().hasProperty(wp::FootnoteProperty))
                f = it.fragment().charFormat();
        QStringList parts{
            QStringLiteral("mark %1 %2").arg(f.fontFamilies().toStringList().value(0)).arg(wp::ownPointSize(f))};
        const QString text = f.stringProperty(wp::FootnoteProperty);
        for (const QTextLayout::FormatRange &r : wp::footnoteFormats(f))
            parts << QStringLiteral("%1: %2 %3%4")
                         .arg(text.mid(r.start, r.length).trimmed(), r.format.fontFamilies().toStringList().value(0))
                         .arg(r.format.fontPointSize())
                         .arg(r.format.fontItalic() ? QStringLiteral(" i") : QString());
        return parts;
    };
    wp::TextDocument first;
    QVERIFY(first.loadRtf(rtf).ok());
    const QStringList expected{QStringLiteral("mark Courier New 8"),           QStringLiteral("Source:: Arial 10"),
                               QStringLiteral("survey: Times New Roman 10 i"), QStringLiteral("and: Arial 10"),
                               QStringLiteral("till: Courier New 9"),          QStringLiteral("data.: Arial 10")};
    QCOMPARE(describe(first), expected);
    // Saved, opened and saved again twice: the same fonts and sizes, the same file.
    QByteArray written = first.toRtf();
    for (int round = 1; round <= 2; ++round) {
        wp::TextDocument again;
        QVERIFY(again.loadRtf(written).ok());
        QCOMPARE(describe(again), expected);
        const QByteArray rewritten = again.toRtf();
        QCOMPARE(rewritten, written);
        written = rewritten;
    }
    // The number before the note's text is in that text's font and size.
    static const QRegularExpression arial(QStringLiteral("\\{\\\\f(\\d+)\\\\fnil Arial;\\}"));
    const QString font = arial.match(QString::fromLatin1(written)).captured(1);
    QVERIFY(!font.isEmpty());
    QVERIFY2(written.contains("{\\f" + font.toLatin1() + "\\fs20 \\super\\chftn}"), written.constData());
}

void TestRtfNotes::footnoteStyleGivesNumberSize_data()
{
    // Other word processors size a footnote's number by the note paragraph's style (the default
    // style's where it has none, 12 points where that names no size): the saved file defines its
    // "Footnote" style in that face and size, and the notes' paragraphs use it.
    QTest::addColumn<QByteArray>("sheet"); // the stylesheet read
    QTest::addColumn<QByteArray>("notes");
    QTest::addColumn<QByteArray>("style"); // the note style written; empty for none
    QTest::newRow("9 pt note style") << QByteArray("{\\stylesheet{\\s5\\fs18 footnote text;}}")
                                     << QByteArray("{\\footnote\\pard\\plain\\s5{\\super\\chftn} {\\fs20 Ten.}}")
                                     << QByteArray("{\\s1\\ql\\f1\\fs18 Footnote;}");
    QTest::newRow("no style: the default size")
        << QByteArray() << QByteArray("{\\footnote\\pard\\plain{\\super\\chftn} {\\fs18 Nine.}}")
        << QByteArray("{\\s1\\ql\\f1\\fs24 Footnote;}");
    QTest::newRow("first note decides")
        << QByteArray("{\\stylesheet{\\s5\\fs16 footnote text;}{\\s6\\fs28 big note;}}")
        << QByteArray("{\\footnote\\pard\\plain\\s5{\\super\\chftn} {\\fs16 Eight.}}{\\footnote\\pard\\plain\\s6{"
                      "\\super\\chftn} {\\fs28 Big.}}")
        << QByteArray("{\\s1\\ql\\f1\\fs16 Footnote;}");
    QTest::newRow("endnote only") << QByteArray()
                                  << QByteArray("{\\footnote\\ftnalt\\pard\\plain{\\super\\chftn} {\\fs18 End.}}")
                                  << QByteArray();
}

void TestRtfNotes::footnoteStyleGivesNumberSize()
{
    QFETCH(QByteArray, sheet);
    QFETCH(QByteArray, notes);
    QFETCH(QByteArray, style);
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}" + sheet + "\\pard Text{\\super\\chftn" + notes +
                        "}.\\par}")
                .ok());
    const QByteArray written = doc.toRtf();
    if (style.isEmpty()) {
        QVERIFY2(!written.contains("\\stylesheet") && !written.contains("\\s1"), written.constData());
        return;
    }
    QVERIFY2(written.contains(style), written.constData());
    QCOMPARE(written.count("\\footnote\\pard\\plain\\s1\\fs20 "), notes.count("\\footnote"));
    // Our own reader leaves the notes as they were.
    wp::TextDocument again;
    QVERIFY(again.loadRtf(written).ok());
    QCOMPARE(again.toRtf(), written);
}

void TestRtfNotes::manyNotesTakeWritersPages_data()
{
    // Paragraphs of two lines with a one-line note each: the body gives the notes no more room than
    // they need, so the pages hold as many paragraphs as Writer's (its page counts of these files).
    // Notes of no paragraph style take the file's note style ("footnote text"), as Writer sets them.
    QTest::addColumn<int>("notes");
    QTest::addColumn<QByteArray>("noteStyle");
    QTest::addColumn<int>("writerPages");
    QTest::newRow("60 notes") << 60 << QByteArray("\\s1") << 4;
    QTest::newRow("120 notes") << 120 << QByteArray("\\s1") << 8;
    QTest::newRow("300 notes") << 300 << QByteArray("\\s1") << 18;
    QTest::newRow("300 notes without a style") << 300 << QByteArray() << 18;
}

void TestRtfNotes::manyNotesTakeWritersPages()
{
    QFETCH(int, notes);
    QFETCH(QByteArray, noteStyle);
    QFETCH(int, writerPages);
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}{\\stylesheet{\\s0 "
                     "Normal;}{\\s1\\fs20 footnote text;}}\\paperw12240\\paperh15840\\margl1440\\margr1440"
                     "\\margt1440\\margb1440\\f0\\fs22\n";
    for (int k = 1; k <= notes; ++k)
        rtf += "\\pard\\plain\\fs22 Point " + QByteArray::number(k) +
               " is a sentence long enough to fill some of the line before its note{\\super\\chftn}{\\footnote"
               "\\pard\\plain" +
               noteStyle +
               "\\fs20{\\super\\chftn} Source, with some words.}. More text follows to make the paragraph two "
               "lines long.\\par\n";
    rtf += "}";
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    wp::PageRenderer renderer(d);
    const int pages = renderer.pageCount();
    QVERIFY2(qAbs(pages - writerPages) <= 1,
             qPrintable(QStringLiteral("%1 pages, Writer %2").arg(pages).arg(writerPages)));
    // A character typed at the end keeps the room the notes were given.
    QTextCursor c(d.body());
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral("x"));
    QCOMPARE(renderer.pageCount(), pages);
}

void TestRtfNotes::notesThatDoNotFitAreAllPrinted_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<QByteArray>("footer");
    QTest::addColumn<int>("longNoteWords"); // the last note's length, when it is long
    QTest::newRow("eight one-line notes") << 8 << QByteArray() << 0;
    QTest::newRow("sixty notes") << 60 << QByteArray() << 0;
    QTest::newRow("above a footer") << 12 << QByteArray("Running footer") << 0;
    QTest::newRow("a note longer than a page") << 3 << QByteArray("Running footer") << 1500;
}

void TestRtfNotes::notesThatDoNotFitAreAllPrinted()
{
    QFETCH(int, points);
    QFETCH(QByteArray, footer);
    QFETCH(int, longNoteWords);
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs22 ";
    if (!footer.isEmpty())
        rtf += "{\\footer\\pard " + footer + "\\par}";
    for (int k = 1; k <= points; ++k) {
        QByteArray note = "Source " + QByteArray::number(k) + ".";
        if (k == points)
            for (int w = 0; w < longNoteWords; ++w)
                note += " word" + QByteArray::number(w);
        rtf += "\\pard Point " + QByteArray::number(k) +
               " has a note{\\super\\chftn}{\\footnote\\pard\\plain\\fs20"
               "{\\super\\chftn} " +
               note + "}.\\par ";
    }
    rtf += "}";
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    const QStringList pages = pdfPages(d);
    QVERIFY(!pages.isEmpty());
    auto pageOf = [&](const QString &pattern) {
        const QRegularExpression re(pattern);
        int found = -1;
        for (int i = 0; i < pages.size(); ++i) {
            const qsizetype n = pages[i].count(re);
            if (n > 1 || (n == 1 && found >= 0))
                return -2; // printed twice
            if (n == 1)
                found = i;
        }
        return found;
    };
    for (int k = 1; k <= points; ++k) {
        const int point = pageOf(QStringLiteral("\\bPoint %1 has").arg(k));
        const int note = pageOf(QStringLiteral("\\bSource %1\\.").arg(k));
        QVERIFY2(point >= 0, qPrintable(QStringLiteral("point %1").arg(k)));
        // On the page of its mark, or carried on to a later one; never lost, never twice.
        QVERIFY2(note >= point,
                 qPrintable(QStringLiteral("note %1 on page %2, its mark on %3").arg(k).arg(note).arg(point)));
        if (note == point && longNoteWords == 0) {
            // The body's lines end above the notes.
            const QString &page = pages[note];
            QVERIFY2(page.lastIndexOf(QStringLiteral("has a note")) < page.indexOf(QStringLiteral("Source ")),
                     qPrintable(page));
        }
    }
    for (int w = 0; w < longNoteWords; w += 97)
        QVERIFY2(pageOf(QStringLiteral("\\bword%1\\b").arg(w)) >= 0, qPrintable(QStringLiteral("word%1").arg(w)));
    if (!footer.isEmpty())
        for (const QString &page : pages)
            QVERIFY2(page.endsWith(QString::fromLatin1(footer)), qPrintable(page));
    if (longNoteWords > 0)
        QVERIFY(pages.size() > 1);
    // The page count every window shows is the one printed.
    QCOMPARE(wp::PageRenderer(d).pageCount(), pages.size());
}

void TestRtfNotes::notesNeverCoverTheBody()
{
    // Writer's file: the last line of the first page reaches a little below the page's body.
    const QByteArray rtf = testing::fixtureBytes(QStringLiteral("notes-below-a-crossing-line.rtf"));
    QVERIFY(!rtf.isEmpty());
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    QVERIFY(wp::PageRenderer(d).writePdf(pdf));
    const QStringList overlaps = overlappingLines(pdf);
    QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join(QLatin1Char('\n'))));
    // Every note's words printed, once.
    QCOMPARE(pdfPages(d).join(QLatin1Char(' ')).count(QStringLiteral("note for para")), rtf.count("note for para"));
}

void TestRtfNotes::longNotesSplitAsWriterSplitsThem_data()
{
    // 150 one-line paragraphs with one long note. Writer's figures from its PDF of the file: each
    // page's first and last body line, and the last line of the note's part at its foot (the
    // note's lines there are 11.5 points apart, Writer's 11.55: the first of a long part is a
    // point or two higher than Writer's).
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<int>("words");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QList<WriterWord>>("at");
    // The mark on line 30: the body keeps its lines down to the mark, the note takes the rest of
    // the page and goes on at the next page's foot, that page giving up what the rest needs.
    QTest::newRow("a note taking the rest of its mark's page")
        << linesWithLongNote(150, 29, "n", 700) << QByteArray("n") << 700 << 4
        << QList<WriterWord>{{1, "Ln29", 1, 57.0, 456.9}, {1, "n486", 1, 57.0, 723.4},  {2, "Ln30", 1, 57.0, 56.7},
                             {2, "Ln70", 1, 57.0, 608.7}, {2, "n508", 1, 57.0, 631.0},  {2, "n684", 1, 57.0, 723.4},
                             {3, "Ln71", 1, 57.0, 56.7},  {3, "Ln119", 1, 57.0, 719.1}, {4, "Ln149", 1, 57.0, 456.9}};
    // The mark on line 6: the note takes four fifths of the page in whole lines, the body keeps the
    // rest, lines below the mark included; the note's rest takes as much of the next page.
    QTest::newRow("a note longer than four fifths of its page")
        << linesWithLongNote(150, 5, "h", 1400) << QByteArray("h") << 1400 << 5
        << QList<WriterWord>{{1, "Ln5", 1, 57.0, 125.7},   {1, "Ln9", 1, 57.0, 180.9},  {1, "h1011", 1, 57.0, 723.4},
                             {2, "Ln10", 1, 57.0, 56.7},   {2, "Ln40", 1, 57.0, 470.7}, {2, "h1389", 1, 57.0, 723.4},
                             {3, "Ln41", 1, 57.0, 56.7},   {3, "Ln89", 1, 57.0, 719.1}, {4, "Ln138", 1, 57.0, 719.1},
                             {5, "Ln139", 1, 57.0, 56.7}, {5, "Ln149", 1, 57.0, 194.7}};
    // The mark on line 34: the note's rest needs more than half the next page, and has it.
    QTest::newRow("a note going on over half the next page")
        << linesWithLongNote(150, 33, "c", 900) << QByteArray("c") << 900 << 4
        << QList<WriterWord>{{1, "Ln33", 1, 57.0, 512.1}, {1, "c379", 1, 57.0, 723.4},  {2, "Ln34", 1, 57.0, 56.7},
                             {2, "Ln62", 1, 57.0, 443.1}, {2, "c885", 1, 57.0, 723.4},  {3, "Ln63", 1, 57.0, 56.7},
                             {3, "Ln111", 1, 57.0, 719.1}, {4, "Ln112", 1, 57.0, 56.7}, {4, "Ln149", 1, 57.0, 567.3}};
}

void TestRtfNotes::longNotesSplitAsWriterSplitsThem()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QByteArray, prefix);
    QFETCH(int, words);
    QFETCH(int, pages);
    QFETCH(QList<WriterWord>, at);
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    const QString off = differsFromWriter(d, pages, at, 1.5, 1);
    QVERIFY2(off.isEmpty(), qPrintable(off));
    // Every line and every word of the note printed once, none below the page's foot (Writer's
    // lowest line).
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    QVERIFY(wp::PageRenderer(d).writePdf(pdf));
    QHash<QString, int> seen;
    for (const PdfWord &w : pdfWords(pdf)) {
        ++seen[w.text];
        QVERIFY2(w.y <= 723.4 + 1, qPrintable(QStringLiteral("%1 at %2 on page %3").arg(w.text).arg(w.y).arg(w.page)));
    }
    for (int k = 0; k < 150; ++k)
        QVERIFY2(seen.value(QStringLiteral("Ln%1").arg(k)) == 1, qPrintable(QStringLiteral("Ln%1").arg(k)));
    for (int w = 0; w < words; ++w) {
        const QString word = QString::fromLatin1(prefix) + QString::number(w);
        QVERIFY2(seen.value(word) == 1, qPrintable(word));
    }
}

void TestRtfNotes::longNotesGoOnToTheNextPage_data()
{
    // Writer's files of 180 one-line paragraphs ("Line 1 of the plan ..."), a note on lines 6 and
    // 21, one of them long; Writer's page count, and a page after the long note's end that holds
    // Writer's 46 lines: the room the note took is not kept on.
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("words"); // how the long note's words begin
    QTest::addColumn<int>("noteWords"); // how many it has
    QTest::addColumn<int>("writerPages");
    QTest::addColumn<int>("wholePage");
    // 700 words: more than the room left under line 21, less than the next page's.
    QTest::newRow("a note longer than its page's room") << "note-runs-on.rtf"
                                                        << "word" << 700 << 5 << 4;
    // 1400 words on line 6: more than a page's note room, it runs on over several pages.
    QTest::newRow("a note longer than a page") << "note-too-long.rtf"
                                               << "huge" << 1400 << 7 << 6;
}

void TestRtfNotes::longNotesGoOnToTheNextPage()
{
    QFETCH(QString, fixture);
    QFETCH(QString, words);
    QFETCH(int, noteWords);
    QFETCH(int, writerPages);
    QFETCH(int, wholePage);
    wp::TextDocument d;
    QVERIFY(d.loadRtf(writerFixture(fixture)).ok());
    const QStringList pages = pdfPages(d);
    QCOMPARE(pages.size(), writerPages);
    QCOMPARE(wp::PageRenderer(d).pageCount(), pages.size());
    const QString all = pages.join(QLatin1Char(' '));
    // Every line and every word of the notes printed, once.
    for (int k = 1; k <= 180; ++k)
        QVERIFY2(all.count(QRegularExpression(QStringLiteral("\\bLine %1 of\\b").arg(k))) == 1,
                 qPrintable(QStringLiteral("Line %1").arg(k)));
    for (int w = 0; w < noteWords; ++w)
        QVERIFY2(all.count(QRegularExpression(QStringLiteral("\\b%1%2\\b").arg(words).arg(w))) == 1,
                 qPrintable(words + QString::number(w)));
    for (const QString &note : {QStringLiteral("Note 1 on"), QStringLiteral("Note 2 on")})
        QCOMPARE(all.count(note), 1);
    QCOMPARE(pages[wholePage - 1].count(QRegularExpression(QStringLiteral("\\bLine \\d+ of\\b"))), 46);
    // No line of the body or of a note drawn over another.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    QVERIFY(wp::PageRenderer(d).writePdf(pdf));
    const QStringList overlaps = overlappingLines(pdf);
    QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join(QLatin1Char('\n'))));
}

void TestRtfNotes::notesAboveTablesBelowSpacedText()
{
    // Writer's business plan (Letter, bottom margin 1138 twips: the body's foot at 735.1 pt) with
    // twelve notes and tables after paragraphs with space after them: where such a table starts
    // below text on a page with notes, the notes of that text stay above the page's foot and the
    // table's rows above the notes.
    wp::TextDocument d;
    QVERIFY(d.loadRtf(writerFixture(QStringLiteral("plan-notes-tables.rtf"))).ok());
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    QVERIFY(wp::PageRenderer(d).writePdf(pdf));
    const QString xml =
        QString::fromUtf8(runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    const QRegularExpression wordRe(QStringLiteral(R"re(yMax="([\d.]+)">([^<]*)</word>)re"));
    QStringList below;
    const QStringList pages = xml.split(QStringLiteral("<page"));
    for (int p = 1; p < pages.size(); ++p)
        for (auto it = wordRe.globalMatch(pages[p]); it.hasNext();) {
            const auto m = it.next();
            if (m.captured(1).toDouble() > 735.1 + 1)
                below << QStringLiteral("%1: %2").arg(p).arg(m.captured(2));
        }
    QVERIFY2(below.isEmpty(), qPrintable(below.join(QLatin1Char(' '))));
    for (int n = 1; n <= 12; ++n)
        QCOMPARE(xml.count(QRegularExpression(QStringLiteral(">Source</word>\\s*<word[^>]*>%1</word>").arg(n))), 1);
    const QStringList overlaps = overlappingLines(pdf);
    QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join(QLatin1Char('\n'))));
}

void TestRtfNotes::keysTypedInPlansWithNotes_data()
{
    QTest::addColumn<QByteArray>("rtf");
    // Plans with notes on every page (kept headings, lists), and with long tables too.
    QTest::newRow("notes on every page") << writerFixture(QStringLiteral("plan-notes-widows.rtf"));
    QTest::newRow("notes and long tables") << writerFixture(QStringLiteral("plan-notes-long-tables.rtf"));
    QTest::newRow("numbered lists and notes") << writerFixture(QStringLiteral("plan-notes-plain-first-page.rtf"));
    // Chapters that each begin a page, a note every third paragraph, items of one numbered list
    // in each: a line more or less in one chapter leaves the pages of the next ones as they were.
    QByteArray chapters = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}\\f0\\fs24\\widowctrl\n"
                          "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1"
                          "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid1}}\n"
                          "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}\n";
    for (int chapter = 1; chapter <= 6; ++chapter) {
        chapters += "\\pard\\pagebb\\keepn\\sa120\\b\\fs32 Chapter " + QByteArray::number(chapter) + "\\par\n";
        for (int k = 1; k <= 14; ++k) {
            chapters += QByteArray("\\pard\\plain\\widctlpar\\sa120\\fs24") +
                        (k >= 7 && k <= 9 ? "\\ls1\\ilvl0\\fi-360\\li720" : "") + " Paragraph " +
                        QByteArray::number(k) +
                        " of the chapter, with words enough to take a few lines of the page and then some more";
            if (k % 3 == 0)
                chapters += "{\\super\\chftn}{\\footnote\\pard\\plain\\fs20{\\super\\chftn} A source of chapter " +
                            QByteArray::number(chapter) + ", with a second line of words to take more room below.}";
            chapters += ", and the paragraph goes on past its note to end on its third line or fourth.\\par\n";
        }
    }
    QTest::newRow("chapters") << chapters + "}";
}

namespace {
// Each page's first and last body position, as the renderer places the paragraphs' starts and
// ends and the words' starts: "page: first-last".
QStringList pagePositions(const wp::PageRenderer &r, QTextDocument *body)
{
    std::map<int, std::pair<int, int>> pages;
    const QString text = body->toPlainText();
    for (QTextBlock b = body->begin(); b.isValid(); b = b.next()) {
        const int end = b.position() + b.length() - 1;
        for (int at = b.position(); at <= end; ++at) {
            if (at != b.position() && at != end && !(text.at(at - 1).isSpace() && !text.at(at).isSpace()))
                continue;
            auto [it, made] = pages.try_emplace(r.pageOfPosition(at), at, at);
            it->second.first = std::min(it->second.first, at);
            it->second.second = std::max(it->second.second, at);
        }
    }
    QStringList found;
    for (const auto &[page, span] : pages)
        found << QStringLiteral("%1: %2-%3").arg(page).arg(span.first).arg(span.second);
    return found;
}
} // namespace

void TestRtfNotes::keysTypedInPlansWithNotes()
{
    QFETCH(QByteArray, rtf);
    // Keys typed into paragraphs with and without marks: within a line, so that a line breaks
    // otherwise, a line more and a line less, a page more and less, a word taken out, a note's
    // mark pasted in and taken out again. The pages the renderer kept through the edits, where
    // each begins and ends and the notes they print, are those a new renderer lays out.
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    wp::PageRenderer renderer(d);
    QVERIFY(renderer.pageCount() > 1);
    const int blocks = d.body()->blockCount();
    enum Edit { Type, TakeWord, TakeTyped, PasteMark };
    const QString line =
        QStringLiteral(" with words enough to take the paragraph on by a whole line of the page, a line "
                       "more than it had before these were typed");
    QTextCursor typed(d.body());
    int typedLength = 0;
    struct Step {
        int share;
        Edit edit;
        QString text;
    };
    for (const Step &step :
         {Step{3, Type, QStringLiteral("x")}, Step{3, Type, QStringLiteral(" Example Bakery")},
          Step{2, Type, QStringLiteral("y")}, Step{5, Type, QStringLiteral(" growth of zero")}, Step{4, TakeWord, {}},
          Step{3, Type, line}, Step{3, TakeTyped, {}}, Step{6, Type, line.repeated(12)}, Step{6, TakeTyped, {}},
          Step{2, PasteMark, {}}, Step{2, TakeTyped, {}}}) {
        QTextCursor c(d.body()->findBlockByNumber(blocks / step.share));
        c.movePosition(QTextCursor::EndOfWord);
        switch (step.edit) {
        case Type:
            c.insertText(step.text);
            typed = c;
            typedLength = int(step.text.size());
            break;
        case TakeWord:
            c.movePosition(QTextCursor::PreviousWord, QTextCursor::KeepAnchor);
            c.removeSelectedText();
            break;
        case TakeTyped:
            typed.setPosition(typed.position() - typedLength, QTextCursor::KeepAnchor);
            typed.removeSelectedText();
            break;
        case PasteMark: {
            // The first mark after the place, its note with it.
            QTextCharFormat mark;
            QString number;
            for (QTextBlock b = c.block(); b.isValid() && number.isEmpty(); b = b.next())
                for (auto it = b.begin(); !it.atEnd() && number.isEmpty(); ++it)
                    if (it.fragment().charFormat().hasProperty(wp::FootnoteProperty)) {
                        mark = it.fragment().charFormat();
                        number = it.fragment().text();
                    }
            QVERIFY(!number.isEmpty());
            c.insertText(number, mark);
            typed = c;
            typedLength = int(number.size());
            break;
        }
        }
        (void)renderer.pageCount();
        wp::PageRenderer fresh(d);
        QCOMPARE(renderer.pageCount(), fresh.pageCount());
        QCOMPARE(pagePositions(renderer, d.body()), pagePositions(fresh, d.body()));
        QCOMPARE(printedPages(renderer), printedPages(fresh));
    }
}

namespace {
// Keys typed: where each goes (the words it goes before) and what it types.
using TypedKeys = QList<std::pair<QString, QString>>;
} // namespace

void TestRtfNotes::keysTypedIntoARowPartedAtNotes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("pages");
    QTest::addColumn<TypedKeys>("keys");
    QTest::newRow("row across the foot") << QStringLiteral("note-row-across-page.rtf") << 2
                                         << TypedKeys{{QStringLiteral("Price quarter flour"), QStringLiteral("x")},
                                                      {QStringLiteral("supply quarter delivery"), QStringLiteral("y")},
                                                      {QStringLiteral("supply quarter delivery"),
                                                       QStringLiteral("Example Bakery growth of zero ")}};
    // The table below a paragraph's space, its row parted at the foot: keys in the text above the
    // table, with its note, and in both parts of the row.
    QTest::newRow("spaced table's row across the foot")
        << QStringLiteral("note-spaced-row-across-page.rtf") << 2
        << TypedKeys{{QStringLiteral("Lead1"), QStringLiteral("x")},
                     {QStringLiteral("Lead3"),
                      QStringLiteral("Example Bakery growth of zero Example Bakery growth of zero ")},
                     {QStringLiteral("Long2"), QStringLiteral("y")},
                     {QStringLiteral("Long5"), QStringLiteral("Example Bakery growth of zero ")}};
}

void TestRtfNotes::keysTypedIntoARowPartedAtNotes()
{
    // Keys typed into a table row parted at the foot of a page with notes, in the part that stays on
    // its page and in the part that opens the next, within a line and so that lines break
    // otherwise: the pages the renderer kept are those a new renderer lays out.
    QFETCH(QString, file);
    QFETCH(int, pages);
    QFETCH(TypedKeys, keys);
    wp::TextDocument d;
    QVERIFY(d.loadRtf(writerFixture(file)).ok());
    wp::PageRenderer renderer(d);
    QCOMPARE(renderer.pageCount(), pages);
    for (const auto &[at, text] : keys) {
        QTextCursor c = d.body()->find(at);
        QVERIFY(!c.isNull());
        c.setPosition(c.selectionStart());
        c.insertText(text);
        (void)renderer.pageCount();
        QCOMPARE(printedPages(renderer), printedPages(wp::PageRenderer(d)));
    }
}

void TestRtfNotes::caretInARowPartedAtNotes()
{
    // The caret in a row parted at the foot of a page with notes stands on the page that shows its
    // line, within that page's body, and a click there gives the position back.
    wp::TextDocument d;
    QVERIFY(d.loadRtf(writerFixture(QStringLiteral("note-row-across-page.rtf"))).ok());
    const wp::PageRenderer renderer(d);
    QCOMPARE(renderer.pageCount(), 2);
    const wp::PageSetup ps = d.pageSetup();
    for (const auto &[text, page] : std::initializer_list<std::pair<QString, int>>{
             {QStringLiteral("Row 9"), 1},
             {QStringLiteral("Price quarter flour"), 1},
             {QStringLiteral("supply quarter delivery"), 2},
             {QStringLiteral("Row 10"), 2}}) {
        const QTextCursor c = d.body()->find(text);
        QVERIFY2(!c.isNull(), qPrintable(text));
        const int at = c.selectionStart() + 1;
        int onPage = 0;
        QRectF line;
        QVERIFY(renderer.caretPlace(at, &onPage, &line));
        QCOMPARE(onPage, page);
        QCOMPARE(renderer.pageOfPosition(at), page);
        QVERIFY2(line.top() >= ps.top - 1 && line.bottom() <= ps.height - ps.bottom + 1,
                 qPrintable(QStringLiteral("%1: %2..%3").arg(text).arg(line.top()).arg(line.bottom())));
        QCOMPARE(renderer.bodyHitTest(page, line.center()), at);
    }
}

void TestRtfNotes::justifiedLineAtAPageFootWithNotes()
{
    // A justified paragraph that a page with notes parts: the page's last line is one of its lines,
    // not its last, and reaches the right margin as the lines above it (Writer: 72.1 to 539.6 at
    // 665.2; was set as the paragraph's end, to 532.8).
    const QStringList words = QStringLiteral("Example Bakery sales grow by zero this year while the ovens, the "
                                             "staff and the lease cost the same as the last")
                                  .split(QLatin1Char(' '));
    QString text;
    for (int i = 0; i < 900; ++i)
        text += words[i % words.size()] + QLatin1Char(' ');
    text.chop(1);
    const QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}\\paperw12240\\paperh15840"
                           "\\margl1440\\margr1440\\margt1440\\margb1440\\pard\\qj\\fs24 Opening words of the plan."
                           "{\\super\\chftn}{\\footnote\\pard\\plain\\fs20{\\super\\chftn} First note.}\\par\\pard\\qj\\fs24 " +
                           text.left(3000).toLatin1() +
                           "{\\super\\chftn}{\\footnote\\pard\\plain\\fs20{\\super\\chftn} Second note.} " +
                           text.mid(3000).toLatin1() + "\\par}";
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    const QList<PdfWord> drawn = pdfWordsOf(d);
    double top = 0, right = 0;
    for (const PdfWord &w : drawn)
        if (w.page == 1 && w.y < 690 && w.y > top - 1) {
            if (w.y > top + 1)
                right = 0;
            top = std::max(top, w.y);
            right = std::max(right, w.right);
        }
    QVERIFY2(qAbs(top - 665.2) <= 1, qPrintable(QString::number(top)));
    QVERIFY2(qAbs(right - 539.6) <= 1, qPrintable(QString::number(right)));
}

void TestRtfNotes::noteRoomFollowsEdits()
{
    // Writer's file with two notes on pages 1 and 3 of 4: those pages hold 44 lines, the others 46.
    wp::TextDocument d;
    QVERIFY(d.loadRtf(writerFixture(QStringLiteral("notes-pages-one-three.rtf"))).ok());
    // The pages as the renderer kept through the edits prints them, and as a new one lays them out.
    wp::PageRenderer renderer(d);
    const auto lines = [&](std::initializer_list<int> want) {
        const QStringList pages = printedPages(renderer);
        QList<int> got;
        for (int page = 0; page < int(want.size()); ++page)
            got << int(pages.value(page).count(QRegularExpression(QStringLiteral("\\bLine \\d+ of\\b"))));
        QCOMPARE(got, QList<int>(want));
        QCOMPARE(renderer.pageCount(), int(want.size()));
        QCOMPARE(pages, printedPages(wp::PageRenderer(d)));
    };
    lines({44, 46, 44, 46});
    // Words typed on page 2 and on page 4: the pages stay as they were.
    for (int block : {60, 170}) {
        QTextCursor c(d.body()->findBlockByNumber(block));
        c.insertText(QStringLiteral("New "));
        lines({44, 46, 44, 46});
    }
    // A line more on page 4 goes to a page of its own.
    QTextCursor c(d.body()->findBlockByNumber(175));
    c.insertText(QStringLiteral("Line 0 of the new text.\n"));
    lines({44, 46, 44, 46, 1});
    // The first page's notes deleted: it takes its 46 lines again.
    c.setPosition(0);
    c.setPosition(d.body()->findBlockByNumber(30).position(), QTextCursor::KeepAnchor);
    c.removeSelectedText();
    lines({46, 44, 46, 15});
}

void TestRtfNotes::notesWhereWriterPutsThem_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("pages");
    // Writer's positions of the words, from its PDF of the document the file was saved from (of
    // the file itself where the test makes it).
    QTest::addColumn<QList<WriterWord>>("words");

    // Six notes in Writer's note style (hanging 0.2", 0.08" after each): the number at the margin,
    // the text after a tab at the indent, the notes at the foot of the page. The line that holds
    // the sixth mark goes to page 2 with its note, as the five notes leave it no room.
    QTest::newRow("notes and page breaks")
        << writerFixture(QStringLiteral("notes-pages.rtf")) << 2
        << QList<WriterWord>{{1, "Footnote1", 1, 86.5, 639.1}, {1, "Footnote5", 1, 86.5, 708.3},
                             {1, "xray", 6, 72.1, 597.4},      {2, "revenue", 1, 72.1, 71.8},
                             {2, "Footnote6", 1, 86.5, 708.3}, {2, "6", 2, 72.1, 708.3}};
    // 180 one-line paragraphs with two notes on page 1 (and on page 3): a page with notes gives up
    // the room of its own notes only, the pages without notes hold their 46 lines.
    QTest::newRow("notes on the first page only")
        << writerFixture(QStringLiteral("notes-first-page.rtf")) << 4
        << QList<WriterWord>{{1, "44", 1, 97.1, 665.2},  {1, "Note", 1, 80.6, 694.1}, {1, "figures", 2, 137.2, 707.9},
                             {2, "45", 1, 97.1, 71.8},   {2, "90", 1, 97.1, 692.8},   {3, "91", 1, 97.1, 71.8},
                             {3, "136", 1, 97.1, 692.8}, {4, "137", 1, 97.1, 71.8},   {4, "180", 1, 97.1, 665.2}};
    // Paragraphs with space after each followed by a short bordered table, notes on pages 1, 2 and
    // 4: page 3 has none and is filled down to its foot, the second table below its paragraph
    // there, not carried to a page of its own; page 4 begins with the rest of the paragraph whose
    // notes it holds.
    QTest::newRow("notes around spaced tables")
        << writerFixture(QStringLiteral("notes-spaced-tables.rtf")) << 4
        << QList<WriterWord>{{4, "staff.", 1, 56.8, 56.5}, {4, "11", 2, 56.8, 722.8}, {4, "12", 2, 56.8, 759.7}};
    QTest::newRow("notes on pages 1 and 3")
        << writerFixture(QStringLiteral("notes-pages-one-three.rtf")) << 4
        << QList<WriterWord>{{1, "44", 1, 97.1, 665.2},   {1, "Note", 2, 80.6, 707.9}, {2, "90", 1, 97.1, 692.8},
                             {3, "91", 1, 97.1, 71.8},    {3, "134", 1, 97.1, 665.2},  {3, "Note", 1, 80.6, 694.1},
                             {3, "Note", 2, 80.6, 707.9}, {4, "135", 1, 97.1, 71.8},   {4, "180", 1, 97.1, 692.8}};
    // A table of 100 one-line rows that begins on page 1 below text with a note and runs on over
    // pages 2 and 3: page 2 has no notes and holds its 46 rows, the rows going on there from the
    // first page's edge; with a three-line note on page 1 and one on page 3, and with one
    // one-line note on page 1 only.
    QTest::newRow("table from a page with notes")
        << writerFixture(QStringLiteral("table-after-notes.rtf")) << 3
        << QList<WriterWord>{{1, "33", 1, 97.7, 669.4},      {1, "Figures", 1, 80.6, 696.4}, {2, "34", 1, 97.7, 71.8},
                             {2, "79", 1, 97.7, 692.8},      {3, "80", 1, 97.7, 71.8},       {3, "100", 1, 97.7, 347.8},
                             {3, "end.", 1, 93.7, 476.2},    {3, "Sales", 1, 80.6, 707.9}};
    QTest::newRow("table from a page with a one-line note")
        << writerFixture(QStringLiteral("table-after-note.rtf")) << 3
        << QList<WriterWord>{{1, "34", 1, 97.7, 683.2}, {1, "Sales", 1, 80.6, 707.9}, {2, "35", 1, 97.7, 71.8},
                             {2, "80", 1, 97.7, 692.8}, {3, "81", 1, 97.7, 71.8},     {3, "end.", 1, 93.7, 442.6}};
    // A business plan in A4 with headings kept with the next paragraph, lists and a table below a
    // paragraph's space: a page of two notes, then one of one, then one of two. Each gives up the
    // room of its own notes only: page 2 keeps the line that the room of two notes would take to
    // page 3.
    QTest::newRow("notes beside kept headings")
        << writerFixture(QStringLiteral("plan-notes-headings.rtf")) << 4
        << QList<WriterWord>{{1, "Source", 1, 73.8, 790.3}, {2, "Bakery", 28, 521.2, 775.7},
                             {2, "Source", 1, 73.8, 801.9}, {3, "town", 1, 56.8, 28.2},
                             {3, "ovens", 2, 164.6, 754.9}, {3, "Source", 2, 73.8, 801.9},
                             {4, "Third", 1, 92.3, 28.2},   {4, "End", 1, 56.8, 309.4}};
    // The same with a note in the table too, so that every page has notes: each still gives up
    // the room of its own.
    QTest::newRow("notes on every page, beside kept headings")
        << writerFixture(QStringLiteral("plan-notes-every-page.rtf")) << 4
        << QList<WriterWord>{{2, "Bakery", 28, 521.2, 775.7},
                             {3, "town", 1, 56.8, 28.2},
                             {3, "ovens", 2, 164.6, 754.9},
                             {4, "End", 1, 56.8, 309.4},
                             {4, "6", 3, 56.8, 801.9}};
    // A plan of ten sections (kept headings, widow-controlled paragraphs, numbered items) with
    // notes on every page in Writer's note style, which has widow control: a page ends where a
    // paragraph's widow control parts it once the page's own notes have their room, and a note of
    // which no two lines fit below its mark goes on to the next page whole (27 on page 5), its
    // mark's line staying. First and last word of each page.
    QTest::newRow("plan with notes on every page")
        << writerFixture(QStringLiteral("plan-notes-widows.rtf")) << 8
        << QList<WriterWord>{
               {1, "Example", 1, 71.0, 68.6},    {1, "growth.", 1, 141.2, 773.5},   {2, "market", 1, 71.0, 56.5},
               {2, "loan.", 1, 119.9, 773.5},    {3, "3.", 1, 71.0, 56.6},          {3, "equipment.", 1, 359.4, 773.5},
               {4, "growth", 1, 71.0, 56.5},     {4, "supplier.", 4, 349.2, 773.5}, {5, "Equipment", 1, 71.0, 56.5},
               {5, "margin.", 1, 333.6, 773.5},  {6, "customer", 1, 71.0, 56.5},    {6, "supplier.", 2, 166.5, 773.5},
               {7, "Revenue", 1, 71.0, 56.5},    {7, "oven.", 1, 338.5, 773.5},     {8, "cost", 1, 71.0, 56.5},
               {8, "customer.", 1, 385.5, 773.5}};
    // The same plan with two long tables of figures in place of the numbered items: a page whose
    // table runs on gives up its own notes' room and the table goes on from the next row; the
    // pages of rows alone give up none; the second table, below its paragraph's space on page 9
    // with notes, has its rows parted at the feet of pages 9 and 10 as Writer parts them.
    QTest::newRow("plan with notes and long tables")
        << writerFixture(QStringLiteral("plan-notes-long-tables.rtf")) << 13
        << QList<WriterWord>{
               {1, "Example", 1, 71.0, 68.6},     {1, "growth.", 1, 141.2, 773.5},  {2, "market", 1, 71.0, 56.5},
               {2, "loan.", 1, 119.9, 773.5},     {3, "3.", 1, 71.0, 56.6},         {3, "equipment.", 1, 359.4, 773.5},
               {4, "growth", 1, 71.0, 56.5},      {4, "quarter.", 2, 180.9, 773.5}, {6, "Pastry", 1, 71.0, 56.5},
               {6, "margin.", 1, 480.3, 773.5},   {7, "market", 1, 71.0, 56.5},     {7, "flour.", 1, 149.6, 773.5},
               {8, "quarter", 1, 71.0, 56.5},     {8, "oven.", 1, 338.5, 773.5},    {9, "loan", 1, 71.0, 56.5},
               {9, "delivery.", 3, 142.9, 773.5}, {10, "959", 1, 170.7, 98.9},      {11, "2603", 1, 170.7, 112.7},
               {12, "bread.", 1, 85.2, 773.5},    {13, "revenue.", 1, 85.2, 773.5}};
    // A table row that the foot of a page with notes crosses: Writer parts it there, as on a page
    // without notes. Its first two lines, with the mark of note 4, stay above that page's notes; its
    // rest opens page 2 in its column, the mark of note 5 and that note going along.
    QTest::newRow("table row across the foot of a page with notes")
        << writerFixture(QStringLiteral("note-row-across-page.rtf")) << 2
        << QList<WriterWord>{{1, "Lease", 1, 65.3, 56.5},    {1, "Bakery", 2, 403.7, 657.8},
                             {1, "Figure", 4, 70.7, 723.6},  {2, "supply", 1, 165.3, 56.5},
                             {2, "5", 1, 235.8, 125.55},     {2, "Row", 1, 65.3, 139.3},
                             {2, "flour.", 3, 359.1, 415.3}, {2, "Figure", 3, 70.7, 723.6}};
    // Three paragraphs with a centimetre after each, the note on the first, then a table whose
    // long row the foot of that page crosses: Writer parts it there as on a page without notes,
    // the space above the table leaving no room free at the foot, its rest opening page 2.
    QTest::newRow("spaced table's row across the foot of a page with notes")
        << writerFixture(QStringLiteral("note-spaced-row-across-page.rtf")) << 2
        << QList<WriterWord>{{1, "Lead1", 1, 65.3, 56.5},   {1, "RowLong", 1, 65.3, 666.0},
                             {1, "Long3", 1, 306.1, 693.6}, {1, "Figure", 1, 82.3, 723.6},
                             {2, "Long4", 1, 306.1, 56.5},  {2, "Long12", 1, 306.1, 166.9},
                             {2, "Row37", 1, 65.3, 180.7},  {2, "After.", 1, 65.3, 222.1}};
    // A plan of eight pages whose first page has no notes and whose later pages all have some:
    // the first page is filled to its foot, each later one gives up its own notes' room, a run laid
    // out afresh after its cut not running on past its page.
    QTest::newRow("plan with a first page without notes")
        << writerFixture(QStringLiteral("plan-notes-plain-first-page.rtf")) << 8
        << QList<WriterWord>{
               {1, "Example", 1, 65.3, 68.4},    {1, "flour", 8, 494.0, 707.7},    {2, "budget", 1, 65.3, 56.5},
               {2, "quality.", 2, 240.7, 681.1}, {3, "3.", 1, 65.3, 56.5},         {3, "inventory.", 2, 380.0, 723.6},
               {4, "Equipment", 1, 65.3, 56.5},  {4, "delivery.", 5, 82.3, 723.6}, {5, "marketing", 1, 65.3, 56.5},
               {5, "equity.", 1, 369.0, 723.6},  {6, "equity", 1, 65.3, 56.5},     {6, "cash.", 1, 378.6, 723.6},
               {7, "Morning", 1, 65.3, 56.5},    {7, "equity.", 2, 358.8, 723.6},  {8, "7.2", 1, 65.3, 56.6},
               {8, "margin.", 1, 151.4, 723.6}};
    // A plan of four sections whose third page holds a short note and whose fourth one of half a
    // page: the third page gives up only its own note's room and keeps the two last lines of its
    // first topic, which the fourth page's room would part from it by widow control. First and
    // last word of each page's body.
    QTest::newRow("plan with a long note a page on")
        << writerFixture(QStringLiteral("plan-notes-long-note.rtf")) << 5
        << QList<WriterWord>{{1, "Example", 1, 65.3, 68.4},   {1, "morning.", 1, 414.7, 602.5},
                             {2, "2.", 1, 65.3, 56.5},        {2, "morning.", 4, 101.3, 600.5},
                             {3, "Wholesale", 1, 83.3, 56.5}, {3, "partner.", 1, 65.3, 664.1},
                             {4, "3.3", 1, 65.3, 56.6},       {4, "wholesale.", 3, 102.3, 494.5},
                             {5, "4.2", 1, 65.3, 56.6},       {5, "supplier.", 2, 347.1, 269.4}};
    // The same plan with a fifth section and a long table of rows with notes in the fourth: a page
    // that a widow-controlled paragraph parts below its notes keeps its own room, the pages after
    // it given theirs, not the room of the fullest; the rows the pages' feet part, parted where
    // Writer parts them (the last lines of a page's notes, the first words of the next page's rows).
    QTest::newRow("plan with a long note and a long table")
        << writerFixture(QStringLiteral("plan-notes-table-long-note.rtf")) << 8
        << QList<WriterWord>{
               {1, "Example", 1, 65.3, 68.4},    {1, "morning.", 1, 414.7, 602.5},   {2, "2.", 1, 65.3, 56.5},
               {2, "morning.", 4, 101.3, 600.5}, {3, "Wholesale", 1, 83.3, 56.5},    {3, "partner.", 1, 65.3, 664.1},
               {4, "3.3", 1, 65.3, 56.6},        {4, "wholesale.", 3, 102.3, 494.5}, {5, "4.2", 1, 65.3, 56.6},
               {5, "pastry.", 2, 102.4, 700.5},  {6, "utilities", 1, 426.5, 56.5},   {6, "Bakery.", 2, 202.1, 723.6},
               {7, "ovens", 1, 426.5, 56.5},     {7, "budget.", 2, 334.9, 723.6},    {8, "marketing", 1, 65.3, 56.5},
               {8, "flour.", 1, 116.4, 723.6}};
    // A note of a few pages' length whose mark is on page 1: its lines fill that page below the
    // body down to the foot, below a rule with 0.1 cm above and below it and half a point thick, so
    // the page holds one line of it less than a narrower gap would leave room for.
    QTest::newRow("plan with a note of pages")
        << writerFixture(QStringLiteral("plan-notes-long-first-note.rtf")) << 6
        << QList<WriterWord>{
               {1, "1", 1, 500.3, 381.9}, {1, "customers", 36, 504.8, 723.6}, {2, "Customers", 1, 65.3, 56.5}};
    // Note paragraphs of their own styles: hanging half an inch; a first-line indent and a second
    // paragraph indented with space above; right aligned; centred; one and a half lines apart; a
    // tab stop at 2" from the indent; a right indent of 2" with space above; justified.
    QTest::newRow("note paragraph formats")
        << writerFixture(QStringLiteral("note-formats.rtf")) << 2
        << QList<WriterWord>{
               {1, "Hanging", 1, 108.1, 474.4}, {1, "uniform", 10, 108.1, 486.0}, {1, "whiskey", 11, 72.1, 526.4},
               {1, "Second", 1, 90.1, 543.9},   {1, "bravo", 11, 517.2, 572.8},   {1, "india", 12, 388.9, 590.1},
               {1, "One", 1, 86.5, 607.4},      {1, "kilo", 15, 86.5, 642.0},     {1, "12.50", 1, 230.5, 665.0},
               {1, "sierra", 14, 72.1, 696.8},  {2, "Para7", 1, 72.1, 71.8},      {2, "Justified", 1, 86.5, 685.2},
               {2, "india", 2, 519.2, 685.2},   {2, "papa", 3, 520.8, 696.8},     {2, "uniform", 3, 86.5, 708.3}};
    // Notes whose paragraphs the file marks with body styles, in a file with a note style: Writer
    // sets them in the note style (ten points, hanging), without their own paragraph formats; a
    // size the text gives apart from its style's stays, as does the default size where the style
    // gives one the text does not repeat; a size the text repeats from its style is the note
    // style's.
    QTest::newRow("notes in body styles")
        << writerFixture(QStringLiteral("note-body-style.rtf")) << 1
        << QList<WriterWord>{
               {1, "1", 2, 56.8, 736.6},      {1, "Abody", 1, 73.8, 736.6}, {1, "hanging.", 1, 444.8, 736.6},
               {1, "2", 2, 56.8, 750.0},      {1, "Bbig", 1, 73.8, 748.1},  {1, "repeat.", 1, 336.3, 748.1},
               {1, "3", 2, 56.8, 762.0},      {1, "Csame", 1, 73.8, 762.0}, {1, "4", 2, 56.8, 773.5},
               {1, "Dsmall", 1, 73.8, 775.4}, {1, "size.", 1, 166.6, 775.4}};
    // Tabs on a note's later lines, after a line break or a wrap, at stops from the note's edge
    // as on its first line: hanging 440 twips from 720 with the margin's default stops, a first
    // line indented 400 from 200 (its default stops from the edge, not from the number), hanging
    // with stops of its own at 2000 and 4000.
    QTest::newRow("tabs on a note's later lines")
        << writerFixture(QStringLiteral("note-tabs.rtf")) << 1
        << QList<WriterWord>{{1, "Ha", 1, 108.1, 592.8}, {1, "Hb", 1, 144.1, 592.8}, {1, "Hc", 1, 108.1, 604.4},
                             {1, "Hd", 1, 144.1, 604.4}, {1, "He", 1, 180.1, 604.4}, {1, "Hf", 1, 144.1, 615.9},
                             {1, "Fa", 1, 109.6, 639.0}, {1, "Fb", 1, 144.1, 639.0}, {1, "Fc", 1, 82.1, 650.6},
                             {1, "Fd", 1, 108.1, 650.6}, {1, "Sa", 1, 108.1, 673.7}, {1, "Sb", 1, 172.1, 673.7},
                             {1, "Sc", 1, 272.1, 673.7}, {1, "Sd", 1, 108.1, 685.2}, {1, "Se", 1, 172.1, 685.2},
                             {1, "Sf", 1, 272.1, 685.2}, {1, "Sh", 1, 272.1, 696.8}};
    // Tabs whose stop is a note line's end or lies past it, each after words that fill the line:
    // a default stop at the end (the tab goes on to the next line, the text after it to that
    // line's first stop); the same in a hanging note, whose next line starts at the indent; a
    // default stop past the end of a note with a right indent; a stop of the paragraph's own at
    // the end, which takes a line of its own; one past the end, which keeps the text after it on
    // the line, beyond the margin.
    QTest::newRow("tabs at a note line's end")
        << writerFixture(QStringLiteral("note-tabs-at-line-end.rtf")) << 1
        << QList<WriterWord>{{1, "Ea", 1, 79.6, 535.1},  {1, "romeo", 1, 510.3, 535.1}, {1, "Eb", 1, 108.1, 546.6},
                             {1, "Fa", 1, 108.1, 569.7}, {1, "Fb", 1, 144.1, 581.3},    {1, "Ra", 1, 79.6, 604.4},
                             {1, "Rb", 1, 108.1, 615.9}, {1, "Qa", 1, 79.6, 639.0},     {1, "Qb", 1, 72.1, 662.1},
                             {1, "Ua", 1, 79.6, 685.2},  {1, "Ub", 1, 572.1, 685.2},    {1, "Last.", 1, 79.6, 708.3}};
    // A left stop near the note line's end with no room after it for the word that follows: the
    // tab stands alone on a line of its own and the word starts the line after, both after a full
    // line and after one word; stops at the end, right-aligned at the end and at 8800 twips, and a
    // default stop, as they were.
    QTest::newRow("tab alone on a note's line")
        << writerFixture(QStringLiteral("note-tab-alone.rtf")) << 1
        << QList<WriterWord>{
               {1, "Aa", 1, 80.0, 475.3},     {1, "Atail", 1, 72.1, 498.8},  {1, "Short", 1, 80.6, 526.0},
               {1, "Btail", 1, 72.1, 549.5},  {1, "Ctail", 1, 72.1, 600.2},  {1, "Dtail", 1, 497.4, 627.4},
               {1, "Etail", 1, 512.1, 655.0}, {1, "after.", 4, 72.1, 666.9}, {1, "Ftail", 1, 360.1, 694.1}};
    // Right and centred stops before a note line's end whose text is wider than the room after
    // the tab: the line takes the words that fit as though the tab took none, then centres them on
    // the stop (with their trailing space) or ends them there, on into the margin and past the
    // paper's edge, but never before the tab. Centred near the end, the whole of a note's words;
    // centred after words that fill most of the line, all of them and a line's share of them.
    QTest::newRow("centred tabs past a note line's end")
        << writerFixture(QStringLiteral("note-tabs-past-margin.rtf")) << 1
        << QList<WriterWord>{{1, "Cb", 1, 500.3, 592.8}, {1, "centred", 1, 514.4, 592.8},
                             {1, "Db", 1, 430.6, 615.9}, {1, "golf", 1, 597.4, 615.9},
                             {1, "Eb", 1, 369.9, 639.0}, {1, "hotel", 1, 554.2, 639.0},
                             {1, "Kb", 1, 486.6, 662.1}, {1, "words", 2, 533.2, 662.1},
                             {1, "Nb", 1, 498.8, 685.2}, {1, "here", 1, 99.0, 696.8}};
    // Words after a centred stop that go on to the next line, centred by the first line's share;
    // right stops whose text is wider than the room before them, which then starts at the tab, on
    // one line and going on to the next; a right stop whose text fits, as it was.
    QTest::newRow("tabs before words that go on to the next note line")
        << writerFixture(QStringLiteral("note-tabs-past-margin-wrapped.rtf")) << 1
        << QList<WriterWord>{{1, "Lb", 1, 306.4, 604.4},  {1, "romeo", 1, 72.1, 615.9}, {1, "GaGb", 1, 79.6, 639.0},
                             {1, "MaMb", 1, 79.6, 662.1}, {1, "romeo", 2, 72.1, 673.7}, {1, "Hb", 1, 460.5, 696.8}};
    // 120 notes: each page's notes at its foot, 0.08" apart, the body's lines above them as many as
    // Writer's; a number wider than the hang (100 on) runs on into its text.
    QTest::newRow("120 notes") << writerStyleNotes(120) << 10
                               << QList<WriterWord>{
                                      {8, "Source,", 1, 86.5, 500.7},    {8, "100Source,", 1, 72.1, 639.1},
                                      {9, "117Source,", 1, 72.1, 708.3}, {10, "Point", 1, 72.1, 71.8},
                                      {10, "118", 2, 395.9, 71.9},       {10, "120Source,", 1, 72.1, 708.3}};
    // Writer's empty default note style: each number in the 12 points of the style it is based on,
    // a taller line than the 9-point text that follows it without a space.
    QTest::newRow("default note style") << writerDefaultStyleNotes(30) << 2
                                        << QList<WriterWord>{
                                               {1, "Paragraph", 19, 72.1, 428.2}, {1, "1", 3, 72.1, 457.6},
                                               {1, "Note", 1, 78.1, 460.4},       {1, "Note", 10, 84.1, 584.6},
                                               {1, "Note", 19, 84.1, 708.9},      {2, "Paragraph", 1, 72.1, 71.8},
                                               {2, "30", 3, 72.1, 706.0},         {2, "Note", 11, 84.1, 708.9}};
    // The note's last paragraph ended by a paragraph mark: an empty paragraph follows it.
    const QByteArray fonts = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}{\\f1\\fswiss Liberation "
                             "Sans;}}";
    QTest::newRow("note ended by a paragraph mark")
        << fonts + "{\\pard\\ql\\f1\\sa180 Footnote here.{\\super\\chftn}{\\*\\footnote\\chftn\\~\\plain\\pard "
                   "{\\pard\\ql\\f1\\sa180 The footnote text.\\par}\n}\\par}\n}"
        << 1 << QList<WriterWord>{{1, "1", 2, 72.1, 683.2}, {1, "The", 1, 81.1, 683.2}, {1, "text.", 1, 151.7, 683.2}};
    // A number that does not hang stands right against the text the file gives it.
    QTest::newRow("number against the text")
        << fonts + "{\\stylesheet{\\s0 Normal;}{\\s24\\fs20 Footnote;}}\\pard\\plain\\fs20 Body{\\super\\chftn}"
                   "{\\footnote\\pard\\plain\\s24\\fs20{\\super\\chftn}Against the number.}\\par}"
        << 1 << QList<WriterWord>{{1, "1Against", 1, 72.1, 708.3}, {1, "number.", 1, 125.4, 708.3}};
    // The notes' character style raises the number, under its own name or another word
    // processor's (whose note paragraph style gives the number's face and size).
    QTest::newRow("number raised by the note character style")
        << fonts + "{\\stylesheet{\\s0 Normal;}{\\*\\cs15\\super Footnote Characters;}{\\s24\\fs20 Footnote;}}"
                   "\\pard\\plain\\fs20 Body{\\super\\chftn}{\\footnote\\pard\\plain\\s24\\fs20{\\super\\chftn} Raised "
                   "number.}\\par}"
        << 1 << QList<WriterWord>{{1, "1", 2, 72.1, 708.4}, {1, "Raised", 1, 77.5, 708.3}};
    // Raised and lowered words, and superscript and subscript of a larger size than the note's,
    // make their lines as much taller as Writer makes them; a superscript of the note's own size
    // does not.
    QTest::newRow("raised and lowered words in notes")
        << writerFixture(QStringLiteral("note-raised-words.rtf")) << 1
        << QList<WriterWord>{
               {1, "Alpha", 1, 79.0, 565.4},   {1, "raised", 1, 122.4, 576.9},       {1, "Bravo", 1, 79.6, 583.8},
               {1, "Charlie", 1, 79.6, 595.4}, {1, "lowered", 1, 127.4, 602.3},      {1, "large", 1, 119.6, 613.8},
               {1, "Delta", 1, 79.6, 623.2},   {1, "superscript.", 1, 145.1, 623.2}, {1, "Echo", 1, 79.6, 646.2},
               {1, "large", 2, 118.5, 646.5},  {1, "subscript.", 1, 144.0, 646.2},   {1, "Foxtrot", 1, 79.6, 659.8},
               {1, "small", 1, 127.4, 659.9},  {1, "high", 1, 116.3, 671.4},         {1, "Golf", 1, 79.6, 685.2},
               {1, "one", 1, 72.1, 696.8},     {1, "Hotel", 1, 79.6, 708.3}};
    // A note paragraph of no style takes the file's note style, else the default style.
    const QByteArray plainNote = "\\pard\\plain\\fs20 Body{\\super\\chftn}{\\footnote\\pard\\plain\\fs20{\\super"
                                 "\\chftn} Source note.}\\par}";
    QTest::newRow("note of no style, a note style in the file")
        << fonts + "{\\stylesheet{\\s1\\fs16 footnote text;}}" + plainNote << 1
        << QList<WriterWord>{{1, "1", 2, 72.1, 710.2}, {1, "Source", 1, 78.6, 708.3}};
    QTest::newRow("note of no style, no note style in the file")
        << fonts + "{\\stylesheet{\\s1\\fs16 Heading;}}" + plainNote << 1
        << QList<WriterWord>{{1, "1", 2, 72.1, 706.0}, {1, "Source", 1, 80.6, 707.9}};
    QTest::newRow("note styles under other names")
        << fonts + "{\\stylesheet{\\s0 Normal;}{\\s30\\f1\\fs16 footnote text;}{\\*\\cs31\\super footnote "
                   "reference;}}\\pard\\plain\\fs20 Body{\\super\\chftn}{\\footnote\\pard\\plain\\s30\\fs20{\\cs31"
                   "\\super\\chftn} Word names.}\\par}"
        << 1 << QList<WriterWord>{{1, "1", 2, 72.1, 710.3}, {1, "Word", 1, 77.0, 708.3}};
    // Marks side by side in right-to-left paragraphs (a hand-written file, Writer's PDF of it): each
    // its own number, the later to the left, after Arabic and Hebrew words and at the end of Latin
    // ones; between Latin words they run on with them; in the right-to-left face.
    QTest::newRow("marks in right-to-left paragraphs")
        << writerFixture(QStringLiteral("note-marks-right-to-left.rtf")) << 1
        << QList<WriterWord>{{1, "1", 1, 496.5, 56.7},    {1, "2", 1, 492.0, 56.7},   {1, "3", 1, 454.0, 70.7},
                             {1, "4", 1, 449.5, 70.7},    {1, "5", 1, 469.7, 84.8},   {1, "6", 1, 474.1, 84.8},
                             {1, "7", 1, 478.3, 98.8},    {1, "8", 1, 473.9, 98.8},   {1, "9", 1, 496.5, 112.8},
                             {1, "10", 1, 487.6, 112.8},  {1, "11", 1, 478.8, 112.8}, {1, "12", 1, 449.6, 126.8},
                             {1, "1314", 1, 137.1, 140.8}};
    // Marks after right-to-left words in left-to-right paragraphs (a hand-written file, Writer's PDF
    // of it) stand apart from them, as a character of no direction: after (right of) a Hebrew or an
    // Arabic word and its full stop, and of digits after one, before a Latin word or the paragraph's
    // end; between two Hebrew words, in their order (left of the first). Two marks side by side
    // stay in their order (Writer's word "45" at 119.6 to 126.6, a digit 3.5 wide).
    QTest::newRow("marks after right-to-left words")
        << writerFixture(QStringLiteral("note-marks-after-right-to-left-words.rtf")) << 1
        << QList<WriterWord>{
               {1, "1", 1, 115.7, 56.6},      {1, "bravo.", 1, 123.0, 56.5},  {1, "2", 1, 132.9, 70.7},
               {1, "delta.", 1, 140.2, 70.6}, {1, "3", 1, 114.0, 84.8},       {1, "foxtrot.", 1, 148.7, 84.6},
               {1, "4", 1, 119.6, 98.8},      {1, "5", 1, 123.1, 98.8},       {1, "6", 1, 116.0, 112.8},
               {1, "7", 1, 83.4, 126.9},      {1, "juliet.", 1, 90.7, 126.8}, {1, "2024", 1, 81.2, 140.8},
               {1, "8", 1, 142.1, 140.9},     {1, "lima.", 1, 148.6, 140.8}};
    // Marks right after a full stop, a comma, a question mark, a bracket, a semicolon, a colon, an
    // exclamation mark, a closing quote and a letter, where the line ends before the mark has room
    // (a hand-written file, Writer's PDF of it): the mark goes on to the next line with its word.
    // A line may end before a dash: the dash goes on with the mark.
    QTest::newRow("marks kept with the word before them")
        << writerFixture(QStringLiteral("note-mark-at-line-end.rtf")) << 1
        << QList<WriterWord>{
               {1, "Atail.", 1, 72.1, 85.6},       {1, "1", 1, 99.1, 85.7},       {1, "Btail,", 1, 72.1, 119.2},
               {1, "2", 1, 98.5, 119.3},           {1, "Ctail?", 1, 72.1, 152.8}, {1, "3", 1, 100.8, 152.9},
               {1, "Dtail)", 1, 72.1, 186.4},      {1, "4", 1, 100.1, 186.5},     {1, "Etail;", 1, 72.1, 220.0},
               {1, "Ftail:", 1, 72.1, 253.6},      {1, "Gtail!", 1, 72.1, 287.2}, {1, "7", 1, 100.1, 287.3},
               {1, "Htail", 1, 347.9, 307.0},      {1, "\u2014", 1, 72.1, 320.8}, {1, "8", 1, 84.1, 320.9},
               {1, "Jtail\u201d", 1, 72.1, 354.4}, {1, "9", 1, 97.4, 354.5},      {1, "Itail", 1, 72.1, 388.0},
               {1, "10", 1, 91.5, 388.1}};
}

void TestRtfNotes::notesWhereWriterPutsThem()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, pages);
    QFETCH(QList<WriterWord>, words);
    QVERIFY(!rtf.isEmpty());
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    // As read, and as read again from our saved file.
    wp::TextDocument saved;
    QVERIFY(saved.loadRtf(d.toRtf()).ok());
    for (wp::TextDocument *doc : {&d, &saved}) {
        const QString which = doc == &d ? QStringLiteral("read: ") : QStringLiteral("saved: ");
        const QString off = differsFromWriter(*doc, pages, words, 1.5, 1);
        QVERIFY2(off.isEmpty(), qPrintable(which + off));
    }
}

namespace {
// The text of each footnote mark of a story in order, "|" between; the isolate that keeps a mark
// apart shows as < and >, the joiner that keeps it on its word's line as +.
QString markTexts(const QTextDocument *doc)
{
    QStringList marks;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().hasProperty(wp::FootnoteProperty))
                marks << it.fragment()
                             .text()
                             .replace(QChar(0x2066), QLatin1Char('<'))
                             .replace(QChar(0x2069), QLatin1Char('>'))
                             .replace(QChar(0x200D), QLatin1Char('+'));
    return marks.join(QLatin1Char('|'));
}
} // namespace

// A right-to-left paragraph's marks, and a left-to-right one's after right-to-left words, are kept
// apart from the text around them, as Writer sets them (see notesWhereWriterPutsThem), through
// edits: renumbered, a mark whose isolate an edit took part of goes whole, a paragraph turned the
// other way takes them apart or gives them up where they follow a left-to-right word, as does a
// mark that comes to follow one. The saved file has the marks as read, nothing of what keeps them
// apart.
void TestRtfNotes::rightToLeftMarksKeptApart_data()
{
    QTest::addColumn<int>("edit");
    QTest::addColumn<QString>("marks");
    QTest::newRow("as read") << 0 << "<1>|<2>|3";
    QTest::newRow("end of the first mark deleted") << 1 << "<1>|2";
    QTest::newRow("start of the second mark deleted") << 2 << "<1>|2";
    QTest::newRow("paragraph made left to right") << 3 << "<1>|<2>|3";
    QTest::newRow("paragraph made right to left") << 4 << "<1>|<2>|<3>";
    QTest::newRow("right-to-left word typed before a left-to-right mark") << 5 << "<1>|<2>|<3>";
    QTest::newRow("paragraph made left to right, a Latin letter before its marks") << 6 << "1|2|3";
}

// What other programs get of a whole document copied: its text, each footnote mark its number alone.
static void checkCopiedMarksBare(QTextDocument *body)
{
    QTextCursor all(body);
    all.select(QTextCursor::Document);
    const QString text = wp::TextDocument::plainText(body);
    std::unique_ptr<QMimeData> copied(wp::selectionMimeData(all, text));
    QString bare = text;
    for (const char16_t ch : {0x200D, 0x2066, 0x2069})
        bare.remove(QChar(ch));
    QCOMPARE(copied->text(), bare);
}

void TestRtfNotes::rightToLeftMarksKeptApart()
{
    QFETCH(int, edit);
    QFETCH(QString, marks);
    wp::TextDocument d;
    QVERIFY(d.loadRtf("{\\rtf1\\ansi\\pard\\rtlpar \\u1607?\\u1584?\\u1575?{\\super\\chftn}{\\footnote\\pard\\plain "
                      "One.}{\\super\\chftn}{\\footnote\\pard\\plain Two.}\\par\\pard Example{\\super\\chftn}"
                      "{\\footnote\\pard\\plain Three.}\\par}")
                .ok());
    QTextDocument *body = d.body();
    QTextCursor c(body);
    const QTextBlock first = body->begin();
    const auto direction = [&](const QTextBlock &b, Qt::LayoutDirection to) {
        QTextBlockFormat f = b.blockFormat();
        f.setLayoutDirection(to);
        c.setPosition(b.position());
        c.setBlockFormat(f);
    };
    if (edit == 1 || edit == 2) {
        // Right after the first mark's closing isolate, or at the second one's opening.
        const int at = first.position() + 3 + (edit == 1 ? 2 : 3);
        c.setPosition(at);
        c.setPosition(at + 1, QTextCursor::KeepAnchor);
        c.removeSelectedText();
    } else if (edit == 3) {
        direction(first, Qt::LeftToRight);
    } else if (edit == 4) {
        direction(first.next(), Qt::RightToLeft);
    } else if (edit == 5) {
        // Right after "Example", before its mark.
        c.setPosition(first.next().position() + 7);
        c.insertText(QStringLiteral("\u05e9\u05dc\u05d5\u05dd"));
    } else if (edit == 6) {
        direction(first, Qt::LeftToRight);
        c.setPosition(first.position() + 3);
        c.insertText(QStringLiteral("x"));
    }
    wp::numberFootnotes(body);
    QCOMPARE(markTexts(body), marks);
    checkCopiedMarksBare(body);
    const QByteArray saved = d.toRtf();
    QVERIFY2(!saved.contains("\\u8294") && !saved.contains("\\u8297"), saved.constData());
    QCOMPARE(saved.count("\\chftn{\\footnote"), marks.count(QLatin1Char('|')) + 1);
    wp::TextDocument again;
    QVERIFY(again.loadRtf(saved).ok());
    QCOMPARE(markTexts(again.body()), marks);
    QCOMPARE(again.toRtf(), saved);
}

// A mark after a full stop or a comma starts with a joiner that keeps it on its word's line, as
// Writer sets it (see notesWhereWriterPutsThem), through edits: none where the text before no
// longer lets the line end there, put back where an edit took it alone; a mark whose number an edit
// took goes whole. Neither the saved file nor the printed words have it.
void TestRtfNotes::marksKeptWithTheirWord_data()
{
    QTest::addColumn<int>("edit");
    QTest::addColumn<QString>("marks");
    QTest::addColumn<QString>("printed");
    QTest::newRow("as read") << 0 << "+1|2|+3"
                             << "Sales.1 Costs2, margin,3";
    QTest::newRow("first number deleted") << 1 << "1|+2"
                                          << "Sales. Costs1, margin,2";
    QTest::newRow("letter typed before the number") << 2 << "1|2|+3"
                                                    << "Sales.x1 Costs2, margin,3";
    QTest::newRow("space typed before the mark") << 3 << "1|2|+3"
                                                 << "Sales. 1 Costs2, margin,3";
    QTest::newRow("full stop deleted") << 4 << "1|2|+3"
                                       << "Sales1 Costs2, margin,3";
    QTest::newRow("joiner deleted alone") << 5 << "+1|2|+3"
                                          << "Sales.1 Costs2, margin,3";
    QTest::newRow("comma typed before a mark") << 6 << "+1|+2|+3"
                                               << "Sales.1 Costs,2, margin,3";
}

void TestRtfNotes::marksKeptWithTheirWord()
{
    QFETCH(int, edit);
    QFETCH(QString, marks);
    QFETCH(QString, printed);
    wp::TextDocument d;
    QVERIFY(d.loadRtf("{\\rtf1\\ansi\\pard Sales.{\\super\\chftn}{\\footnote\\pard\\plain One.} Costs{\\super\\chftn}"
                      "{\\footnote\\pard\\plain Two.}, margin,{\\super\\chftn}{\\footnote\\pard\\plain Three.}\\par}")
                .ok());
    QTextDocument *body = d.body();
    QCOMPARE(body->begin().text().remove(QChar(0x200D)), QStringLiteral("Sales.1 Costs2, margin,3"));
    QTextCursor c(body);
    const auto remove = [&](int from, int to) {
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        c.removeSelectedText();
    };
    const auto type = [&](int at, const QString &text) {
        c.setPosition(at);
        c.insertText(text, wp::formatForTypedText(c.charFormat()));
    };
    // "Sales." 0-5, the first mark's joiner 6 and number 7, "Costs" 9-13, its mark 14.
    if (edit == 1)
        remove(7, 8);
    else if (edit == 2)
        type(7, QStringLiteral("x"));
    else if (edit == 3)
        type(6, QStringLiteral(" "));
    else if (edit == 4)
        remove(5, 6);
    else if (edit == 5)
        remove(6, 7);
    else if (edit == 6)
        type(14, QStringLiteral(","));
    wp::numberFootnotes(body);
    QCOMPARE(markTexts(body), marks);
    checkCopiedMarksBare(body);
    const QStringList pages = pdfPages(d);
    QVERIFY(!pages.isEmpty());
    QVERIFY2(pages.first().startsWith(printed), qPrintable(pages.first()));
    const QByteArray saved = d.toRtf();
    QVERIFY2(!saved.contains("\\u8205"), saved.constData());
    QCOMPARE(saved.count("\\chftn{\\footnote"), marks.count(QLatin1Char('|')) + 1);
    wp::TextDocument again;
    QVERIFY(again.loadRtf(saved).ok());
    QCOMPARE(markTexts(again.body()), marks);
}

void TestRtfNotes::endnotesStayEndnotes()
{
    const QByteArray rtf = "{\\rtf1\\ansi\\pard Sales{\\super\\chftn}{\\footnote\\ftnalt\\pard{\\super\\chftn} "
                           "Counted in March.} grow{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} Source: till.}."
                           "\\par\\page Costs{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} Rent.} fall.\\par}";
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    // Endnotes are numbered on their own, as word processors number them.
    QCOMPARE(d.plainText(), QStringLiteral("Salesi grow1.\fCosts2 fall."));
    // The endnote comes after the last page's footnotes.
    const QStringList pages = pdfPages(d);
    QCOMPARE(pages.size(), 2);
    QVERIFY2(pages[0].endsWith(QStringLiteral("1 Source: till.")), qPrintable(pages[0]));
    QVERIFY2(pages[1].endsWith(QStringLiteral("2 Rent. i Counted in March.")), qPrintable(pages[1]));
    // Written back as an endnote, and read again the same.
    const QByteArray written = d.toRtf();
    QCOMPARE(written.count("\\ftnalt"), 1);
    wp::TextDocument again;
    QVERIFY(again.loadRtf(written).ok());
    QCOMPARE(again.plainText(), d.plainText());
    QCOMPARE(again.toRtf(), written);
    // A note within a note and a table in a note keep their words, apart.
    wp::TextDocument inner;
    QVERIFY(inner
                .loadRtf("{\\rtf1\\ansi A{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} Outer {\\footnote\\pard "
                         "inner Caf\\'e9} end.\\par"
                         "\\trowd\\cellx1000\\cellx2000\\intbl c1\\cell c2\\cell\\row}.\\par}")
                .ok());
    QCOMPARE(inner.plainText(), QStringLiteral("A1."));
    QVERIFY2(pdfPages(inner).value(0).contains(QStringLiteral("1 Outer inner Café end. c1 c2")),
             qPrintable(pdfPages(inner).value(0)));
}

void TestRtfNotes::pageFieldsNumberEachPage_data()
{
    QTest::addColumn<QByteArray>("fields");
    QTest::addColumn<bool>("inBody");
    QTest::addColumn<QByteArray>("kept");
    const QByteArray page = "Page {\\field{\\*\\fldinst { PAGE \\\\* MERGEFORMAT }}{\\fldrslt {3}}} of "
                            "{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 9}}";
    const QByteArray chpgn = "Page \\chpgn  of {\\field{\\*\\fldinst NUMPAGES}{\\fldrslt}}";
    for (bool inBody : {false, true}) {
        const char *where = inBody ? "in the body" : "in the footer";
        QTest::addRow("PAGE and NUMPAGES %s", where) << page << inBody << QByteArray("\\fldinst NUMPAGES");
        QTest::addRow("\\chpgn %s", where) << chpgn << inBody << QByteArray("\\chpgn");
    }
}

void TestRtfNotes::pageFieldsNumberEachPage()
{
    QFETCH(QByteArray, fields);
    QFETCH(bool, inBody);
    QFETCH(QByteArray, kept);
    const QByteArray rtf =
        inBody ? "{\\rtf1\\ansi \\pard " + fields + "\\par\\page " + fields + "\\par\\page " + fields + "\\par}"
               : threePages(fields);
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    for (int round = 0; round < 2; ++round) {
        const QStringList pages = pdfPages(d);
        QCOMPARE(pages.size(), 3);
        for (int i = 0; i < 3; ++i)
            QVERIFY2(pages[i].contains(QStringLiteral("Page %1 of 3").arg(i + 1)), qPrintable(pages[i]));
        // Written back as fields, so the second round reads them again.
        const QByteArray written = d.toRtf();
        QVERIFY2(written.count(kept) == (inBody ? 3 : 1), written.constData());
        QVERIFY(d.loadRtf(written).ok());
    }
}

void TestRtfNotes::titlePage_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QString>("firstPage");
    QTest::newRow("no title page") << QByteArray() << QStringLiteral("One Running footer");
    QTest::newRow("title page without a footer of its own") << QByteArray("\\titlepg") << QStringLiteral("One");
    QTest::newRow("title page, header of its own")
        << QByteArray("\\titlepg{\\headerf\\pard Cover\\par}") << QStringLiteral("Cover One");
    QTest::newRow("title page, footer of its own")
        << QByteArray("\\titlepg{\\footerf\\pard First footer\\par}") << QStringLiteral("One First footer");
}

void TestRtfNotes::titlePage()
{
    // A title page has the first page's own header and footer, or none: never the running ones.
    QFETCH(QByteArray, section);
    QFETCH(QString, firstPage);
    wp::TextDocument d;
    QVERIFY(d.loadRtf(threePages("Running footer", section)).ok());
    for (int round = 0; round < 2; ++round) {
        const QStringList pages = pdfPages(d);
        QCOMPARE(pages.size(), 3);
        QCOMPARE(pages[0], firstPage);
        QCOMPARE(pages[1], QStringLiteral("Two Running footer"));
        QCOMPARE(pages[2], QStringLiteral("Three Running footer"));
        // Kept when written back.
        const QByteArray written = d.toRtf();
        QCOMPARE(written.contains("\\titlepg"), section.contains("\\titlepg"));
        QVERIFY(d.loadRtf(written).ok());
    }
}

void TestRtfNotes::sectionsKeepTheirHeadersAndFooters_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("pages");
    const QByteArray page = " {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}";
    QTest::newRow("two sections, two footers")
        << "{\\footer\\pard F1" + page + "\\par}\\pard One\\par\\page Two\\par\\sect\\sectd{\\footer\\pard F2" + page +
               "\\par}\\pard Three\\par\\page Four\\par"
        << QStringList{"One F1 1", "Two F1 2", "Three F2 3", "Four F2 4"};
    QTest::newRow("headers alike") << QByteArray("{\\header\\pard H1\\par}One\\sect\\sectd{\\header\\pard H2\\par}Two")
                                   << QStringList{"H1 One", "H2 Two"};
    QTest::newRow("a section without its own takes the one before")
        << QByteArray("{\\footer\\pard F1\\par}One\\sect\\sectd Two\\sect\\sectd{\\footer\\pard F3\\par}Three")
        << QStringList{"One F1", "Two F1", "Three F3"};
    QTest::newRow("a later section only")
        << QByteArray("One\\sect\\sectd{\\footer\\pard F2\\par}Two") << QStringList{"One", "Two F2"};
    QTest::newRow("title page of a later section")
        << QByteArray("{\\footer\\pard F1\\par}One\\sect\\sectd\\titlepg{\\footerf\\pard First\\par}{\\footer\\pard "
                      "F2\\par}Two\\par\\page Three")
        << QStringList{"One F1", "Two First", "Three F2"};
    QTest::newRow("title page without a first footer")
        << QByteArray("{\\footer\\pard F1\\par}One\\sect\\sectd\\titlepg{\\footer\\pard F2\\par}Two\\par\\page Three")
        << QStringList{"One F1", "Two", "Three F2"};
    // A section that starts within a page shows its footer from the next page on.
    QTest::newRow("continuous section")
        << QByteArray("{\\footer\\pard F1\\par}One\\sect\\sectd\\sbknone{\\footer\\pard F2\\par}Two\\par\\page Three")
        << QStringList{"One Two F1", "Three F2"};
    QTest::newRow("page break before a table")
        << QByteArray("{\\footer\\pard F1\\par}One\\par\\page\\trowd\\cellx2000\\intbl "
                      "Cell\\cell\\row\\pard Two")
        << QStringList{"One F1", "Cell Two F1"};
    QTest::newRow("a section starting with a table")
        << QByteArray("{\\footer\\pard F1\\par}One\\par\\sect\\sectd{\\footer\\pard F2\\par}\\trowd\\cellx2000\\intbl "
                      "Cell\\cell\\row\\pard Two")
        << QStringList{"One F1", "Cell Two F2"};
    QTest::newRow("a section numbering its pages anew")
        << "{\\footer\\pard F1" + page +
               "\\par}\\pard One\\par\\page Two\\par\\sect\\sectd\\pgnrestart\\pgnstarts5{\\footer\\pard F2" + page +
               "\\par}\\pard Three\\par\\page Four\\par"
        << QStringList{"One F1 1", "Two F1 2", "Three F2 5", "Four F2 6"};
    QTest::newRow("page numbers in each section's style")
        << "\\pgnlcrm{\\footer\\pard F1" + page +
               "\\par}\\pard One\\par\\page Two\\par\\sect\\sectd\\pgnrestart\\pgnucltr{\\footer\\pard F2" + page +
               "\\par}\\pard Three\\par\\page Four\\par\\sect\\sectd{\\footer\\pard F3" + page + "\\par}Five"
        << QStringList{"One F1 i", "Two F1 ii", "Three F2 A", "Four F2 B", "Five F3 3"};
    // A section with nothing but its footer still has its page.
    QTest::newRow("a section without a paragraph")
        << QByteArray(
               "{\\footer\\pard F1\\par}One\\par\\sect\\sectd{\\footer\\pard F2\\par}\\sect\\sectd{\\footer\\pard "
               "F3\\par}Three")
        << QStringList{"One F1", "F2", "Three F3"};
    QTest::newRow("a section right after a table")
        << QByteArray(
               "{\\footer\\pard F1\\par}One\\par\\trowd\\cellx2000\\intbl Cell\\cell\\row\\sect\\sectd{\\footer\\pard "
               "F2\\par}\\pard Two")
        << QStringList{"One Cell F1", "Two F2"};
    QTest::newRow("an empty section right after a table")
        << QByteArray(
               "{\\footer\\pard F1\\par}One\\par\\trowd\\cellx2000\\intbl Cell\\cell\\row\\sect\\sectd{\\footer\\pard "
               "F2\\par}\\sect\\sectd{\\footer\\pard F3\\par}\\pard Three")
        << QStringList{"One Cell F1", "F2", "Three F3"};
    QTest::newRow("an empty first section")
        << QByteArray("{\\footer\\pard F1\\par}\\sect\\sectd{\\footer\\pard F2\\par}Two")
        << QStringList{"F1", "Two F2"};
}

void TestRtfNotes::sectionsKeepTheirHeadersAndFooters()
{
    // Each page shows the header and footer of the section it starts in, and they are all written
    // back, each after its own section break.
    QFETCH(QByteArray, body);
    QFETCH(QStringList, pages);
    wp::TextDocument d;
    QVERIFY(d.loadRtf("{\\rtf1\\ansi\\margl1800 " + body + "\\par}").ok());
    const QString text = d.plainText();
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(pdfPages(d), pages);
        QCOMPARE(d.pageSetup().left, 1800);
        const QByteArray written = d.toRtf();
        QVERIFY(d.loadRtf(written).ok());
        QCOMPARE(d.plainText(), text);
    }
}

void TestRtfNotes::sectionsSurviveEditing()
{
    const QByteArray rtf = "{\\rtf1\\ansi{\\footer\\pard F1\\par}One\\sect\\sectd{\\footer\\pard F2\\par}Two\\par "
                           "Three\\par}";
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    const QStringList both{"One F1", "Two Three F2"};
    QCOMPARE(pdfPages(d), both);
    QTextDocument *body = d.body();
    QTextCursor c(body);
    // Deleting across the section's start joins the sections; undo brings the start back.
    c.setPosition(1);
    c.setPosition(6, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    QCOMPARE(d.plainText(), QStringLiteral("Oo\nThree"));
    QCOMPARE(pdfPages(d), QStringList{"Oo Three F1"});
    QVERIFY(!d.toRtf().contains("F2"));
    body->undo();
    QCOMPARE(pdfPages(d), both);
    QVERIFY(d.toRtf().contains("F2"));
    // A paragraph ended at the section's start keeps it; a copy of the start pasted elsewhere
    // makes no second section.
    c.setPosition(4);
    wp::TextDocument::insertPlainText(c, QStringLiteral("New\n"));
    QCOMPARE(d.plainText(), QStringLiteral("One\fNew\nTwo\nThree"));
    QCOMPARE(pdfPages(d), (QStringList{"One F1", "New Two Three F2"}));
    c.setPosition(4);
    c.setPosition(11, QTextCursor::KeepAnchor);
    std::unique_ptr<QMimeData> copied(wp::selectionMimeData(c, c.selectedText()));
    c.movePosition(QTextCursor::End);
    wp::pasteMimeData(d, c, *copied);
    QVERIFY(d.plainText().endsWith(QLatin1String("ThreeNew\nTwo")));
    const QStringList pages = pdfPages(d);
    QVERIFY(pages.size() >= 2);
    QCOMPARE(pages[0], QStringLiteral("One F1"));
    for (int i = 1; i < pages.size(); ++i)
        QVERIFY2(pages[i].endsWith(QLatin1String(" F2")), qPrintable(pages[i]));
    const QByteArray written = d.toRtf();
    QCOMPARE(written.count("\\sect\\sectd"), 1);
    QCOMPARE(written.count("{\\footer "), 2);
    // The document's own footer is still the one edited on the first section's pages.
    wp::PageRenderer r(d);
    QCOMPARE(r.headerFooterOnPage(1, wp::Footer), int(wp::Footer));
    QCOMPARE(r.headerFooterOnPage(2, wp::Footer), 0);
}

QTEST_MAIN(TestRtfNotes)
void TestRtfNotes::sectionColumnsKept()
{
    // Columns are laid out as one, but every section keeps its own through saves: a later section
    // takes those of the one before until \sectd.
    const QByteArray rtf = "{\\rtf1\\ansi\\sectd\\cols2\\colsx500\\linebetcol One\\par\\sect\\sbkodd\\cols3 Two\\par"
                           "\\sect\\sectd Three\\par\\sect\\sectd\\sbknone\\cols2 Four\\par}";
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(d.columns(), (wp::Columns{2, 500, true}));
        QCOMPARE(d.sectionCount(), 3);
        QCOMPARE(d.section(1)->columns, (wp::Columns{3, 500, true}));
        QCOMPARE(d.section(2)->columns, wp::Columns());
        QCOMPARE(d.section(3)->columns, (wp::Columns{2, 720, false}));
        // So is a section that starts on an odd page.
        QCOMPARE(d.section(1)->breakKind, int(wp::SectionBreakOdd));
        QCOMPARE(d.section(2)->breakKind, int(wp::SectionBreakPage));
        const QByteArray written = d.toRtf();
        QCOMPARE(written.count("\\cols"), 3 * 2);
        QVERIFY(d.loadRtf(written).ok());
    }
}

void TestRtfNotes::lastSectionWithoutParagraph_data()
{
    QTest::addColumn<QByteArray>("tail"); // what follows "One\par"
    QTest::addColumn<QStringList>("pages");
    QTest::newRow("with a footer of its own")
        << QByteArray("\\sect\\sectd{\\footer\\pard F2\\par}") << QStringList{"One", "F2"};
    QTest::newRow("after a table")
        << QByteArray("\\trowd\\cellx2000\\intbl Cell\\cell\\row\\sect\\sectd{\\header\\pard H2\\par}")
        << QStringList{"One Cell", "H2"};
    // The layout tucks an empty paragraph after a table into it: one taller than the row is no
    // fault of the layout.
    QTest::newRow("a large empty paragraph after a table")
        << QByteArray("\\trowd\\cellx2000\\intbl\\fs16 Cell\\cell\\row\\pard\\fs48\\par") << QStringList{"One Cell"};
    // A break that ends the file, with nothing of its own after it, adds no page.
    QTest::newRow("nothing of its own") << QByteArray("\\sect\\sectd") << QStringList{"One"};
}

void TestRtfNotes::lastSectionWithoutParagraph()
{
    QFETCH(QByteArray, tail);
    QFETCH(QStringList, pages);
    wp::TextDocument d;
    QVERIFY(d.loadRtf("{\\rtf1\\ansi One\\par" + tail + "}").ok());
    QCOMPARE(pdfPages(d), pages);
    QVERIFY(d.loadRtf(d.toRtf()).ok());
    QCOMPARE(pdfPages(d), pages);
}

#include "tst_rtfnotes.moc"
