// Border lines of paragraphs and table cells: each side keeps its kind, width and colour through
// open and save, and is drawn as Writer draws it. The fixture fixtures/writer/borders.rtf has a
// paragraph for each kind of line, its top and bottom lines 1.5 points wide in red, green or blue,
// and a table row whose cells' top lines differ; the figures expected here were read once from
// Writer's PDF of it (its drawing operators), so the tests need neither Writer nor its files.
#include "platform/text/pagerenderer.h"
#include "platform/text/paragraphformats.h"
#include "platform/text/textdocument.h"
#include "testdocs.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextTable>
#include <QXmlStreamReader>
#include <QtTest>

using namespace testing;
using wp::BorderKind;

namespace {

QByteArray fixture(const QString &name = QStringLiteral("borders.rtf"))
{
    return testing::fixtureBytes(QStringLiteral("writer/") + name);
}

const QColor kRed(255, 0, 0), kGreen(0, 128, 0), kBlue(0, 0, 255);

QTextBlock paragraphStarting(const wp::TextDocument &doc, const QString &first)
{
    for (QTextBlock b = doc.body()->begin(); b.isValid(); b = b.next())
        if (b.text().startsWith(first + QLatin1Char(' ')))
            return b;
    return {};
}

bool hasPdfTools()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// The page drawn at kPixels pixels a point, a strip `kStrip` points wide from `left`.
constexpr qreal kPixels = 8;
constexpr qreal kStrip = 240;
QImage pageStrip(wp::TextDocument &doc, int page, qreal left)
{
    QImage image(int(kStrip * kPixels), int(doc.pageSetup().height / 20.0 * kPixels), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(-left * kPixels, 0);
    wp::PageRenderer(doc).renderPage(&painter, page, kPixels / 20.0);
    return image;
}

// A line across the strip as a column of pixels meets it: where it starts and ends (points) and
// its colour at its middle.
struct Stripe {
    qreal top = 0, bottom = 0;
    QColor color;
    qreal width() const { return bottom - top; }
    qreal middle() const { return (top + bottom) / 2; }
};

// The last place the renderer's PDF of `doc` prints `text` as a word; page 0 where it prints none.
PdfWord printedLast(wp::TextDocument &doc, const QString &text)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    PdfWord found{0, QString(), 0, 0};
    if (!wp::PageRenderer(doc).writePdf(pdf))
        return found;
    for (const PdfWord &w : pdfWords(pdf))
        if (w.text == text)
            found = w;
    return found;
}

bool inked(QRgb c)
{
    return std::min({qRed(c), qGreen(c), qBlue(c)}) < 200;
}

// The lines the column at `x` (pixels) crosses between `from` and `to` (points), top first; a
// change of colour starts another line; slivers of blending between two lines are left out.
QList<Stripe> stripesAt(const QImage &image, int x, qreal from, qreal to)
{
    QList<Stripe> stripes;
    int start = -1;
    QRgb first = 0;
    const auto close = [&](int y) {
        if (start >= 0 && y - start >= 3)
            stripes.append({start / kPixels, y / kPixels, QColor(image.pixel(x, (start + y) / 2))});
        start = -1;
    };
    for (int y = int(from * kPixels); y < int(to * kPixels) && y < image.height(); ++y) {
        const QRgb c = image.pixel(x, y);
        if (!inked(c)) {
            close(y);
            continue;
        }
        const auto apart = [](QRgb a, QRgb b) {
            return std::abs(qRed(a) - qRed(b)) > 40 || std::abs(qGreen(a) - qGreen(b)) > 40 ||
                   std::abs(qBlue(a) - qBlue(b)) > 40;
        };
        if (start >= 0 && apart(c, first))
            close(y);
        if (start < 0) {
            start = y;
            first = c;
        }
    }
    close(int(to * kPixels));
    return stripes;
}

bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 30 && std::abs(a.green() - b.green()) <= 30 &&
           std::abs(a.blue() - b.blue()) <= 30;
}

QString describe(const QList<Stripe> &stripes)
{
    QStringList out;
    for (const Stripe &s : stripes)
        out << QStringLiteral("%1pt at %2 %3").arg(s.width()).arg(s.middle()).arg(s.color.name());
    return out.join(QStringLiteral(", "));
}

} // namespace

class TestBorderLines : public QObject {
    Q_OBJECT
private slots:
    void linesKeptThroughSave_data();
    void linesKeptThroughSave();
    void paragraphLinesDrawnAsWriter_data();
    void paragraphLinesDrawnAsWriter();
    void dashesAsWriter_data();
    void dashesAsWriter();
    void cellLinesDrawnAsWriter_data();
    void cellLinesDrawnAsWriter();
    void damagedLinesRead_data();
    void damagedLinesRead();
    void rowLinesDrawnOnNoCell_data();
    void rowLinesDrawnOnNoCell();
    void frameRequestReplacesLines();
    void borderedParagraphsPlacedAsWriter_data();
    void borderedParagraphsPlacedAsWriter();
    void sidesKeepTheirDistances_data();
    void sidesKeepTheirDistances();
    void sideLinesMoveTextInAsWriter_data();
    void sideLinesMoveTextInAsWriter();
    void boxRoomsAsWriter_data();
    void boxRoomsAsWriter();
    void unsetWidthsWrittenAsWriter();
    void frameLinesDrawnAsWriter_data();
    void frameLinesDrawnAsWriter();
    void indentsKeptBesideSideLines();
    void shadedBoxFilledAsWriter_data();
    void shadedBoxFilledAsWriter();
    void savedLinesReadAlikeByWriter_data();
    void savedLinesReadAlikeByWriter();
};

void TestBorderLines::linesKeptThroughSave_data()
{
    // Each paragraph's top and bottom lines: its kind's word, 30 twips, the colour the paragraph
    // names; then the table's cells' top lines.
    QTest::addColumn<QString>("first");
    QTest::addColumn<int>("cell"); // -1 for the paragraph named `first`
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("width");
    QTest::addColumn<QColor>("color");
    const QColor colors[] = {kRed, kGreen, kBlue};
    for (int k = 0; k < int(BorderKind::Count); ++k) {
        const QString word = QLatin1String(wp::borderKindWord(BorderKind(k)));
        QTest::addRow("%s", qPrintable(word)) << word << -1 << k << 30 << colors[k % 3];
    }
    QTest::newRow("cell dotted") << QString() << 0 << int(BorderKind::Dotted) << 30 << kRed;
    QTest::newRow("cell dashed, 15 twips") << QString() << 1 << int(BorderKind::Dashed) << 15 << kGreen;
    QTest::newRow("cell thin-thick") << QString() << 2 << int(BorderKind::ThinThickSmall) << 30 << kBlue;
    QTest::newRow("cell thick, not drawn") << QString() << 3 << int(BorderKind::Thick) << 30 << kRed;
    QTest::newRow("cell single, 45 twips") << QString() << 4 << int(BorderKind::Single) << 45 << kGreen;
}

void TestBorderLines::linesKeptThroughSave()
{
    QFETCH(QString, first);
    QFETCH(int, cell);
    QFETCH(int, kind);
    QFETCH(int, width);
    QFETCH(QColor, color);
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture()).ok());
    wp::TextDocument again;
    const QByteArray saved = doc.toRtf();
    QVERIFY(again.loadRtf(saved).ok());
    for (wp::TextDocument *d : {&doc, &again}) {
        wp::BorderLines lines;
        if (cell < 0) {
            const QTextBlock b = paragraphStarting(*d, first);
            QVERIFY(b.isValid());
            QVERIFY(wp::hasBorderLines(b.blockFormat()));
            lines = wp::borderLines(b.blockFormat());
            // The bottom line is the top one's like.
            QCOMPARE(lines[size_t(wp::cellSideIndex(wp::FrameBottom))], lines[size_t(wp::cellSideIndex(wp::FrameTop))]);
        } else {
            QTextTable *t = nullptr;
            for (QTextFrame *f : d->body()->rootFrame()->childFrames())
                if ((t = qobject_cast<QTextTable *>(f)))
                    break;
            QVERIFY(t);
            const QTextTableCellFormat cf = t->cellAt(0, cell).format().toTableCellFormat();
            QVERIFY(wp::hasBorderLines(cf));
            lines = wp::borderLines(cf);
            QVERIFY(wp::cellBorderSides(cf) & wp::FrameTop);
        }
        const wp::BorderLine &top = lines[size_t(wp::cellSideIndex(wp::FrameTop))];
        QCOMPARE(int(top.kind), kind);
        QCOMPARE(top.width, width);
        QCOMPARE(top.color, color);
    }
    // Written with the word it was read with, its own width and a colour of the colour table.
    const QByteArray side = cell < 0 ? "\\brdrt\\" : "\\clbrdrt\\";
    QVERIFY(saved.contains(side + wp::borderKindWord(BorderKind(kind)) + "\\brdrw" + QByteArray::number(width) +
                           "\\brdrcf"));
}

void TestBorderLines::paragraphLinesDrawnAsWriter_data()
{
    // The top line of each paragraph as Writer's PDF draws it: each line's width and how far its
    // middle lies below the outermost one's middle (points), and the outermost one's colour.
    // Thick, shadowed, triple, thin-thick-thin, wavy, stroked dash-dot and frame lines Writer
    // does not draw at all.
    QTest::addColumn<QString>("first");
    QTest::addColumn<QList<qreal>>("widths");
    QTest::addColumn<QList<qreal>>("below");
    QTest::addColumn<QColor>("outer");
    using L = QList<qreal>;
    QTest::newRow("single") << "brdrs" << L{1.5} << L{0} << kRed;
    QTest::newRow("thick") << "brdrth" << L{} << L{} << QColor();
    QTest::newRow("shadowed") << "brdrsh" << L{} << L{} << QColor();
    QTest::newRow("double") << "brdrdb" << L{1.5, 1.5} << L{0, 3} << kRed;
    QTest::newRow("hairline") << "brdrhair" << L{1.5} << L{0} << kRed;
    QTest::newRow("inset") << "brdrinset" << L{1.15, 0.75} << L{0, 2.1} << kGreen;
    QTest::newRow("outset") << "brdroutset" << L{0.75, 1.15} << L{0, 2.1} << QColor(0, 0, 128);
    QTest::newRow("triple") << "brdrtriple" << L{} << L{} << QColor();
    QTest::newRow("thin-thick small") << "brdrtnthsg" << L{1.5, 0.75} << L{0, 1.9} << kGreen;
    QTest::newRow("thick-thin small") << "brdrthtnsg" << L{0.75, 1.5} << L{0, 1.85} << kBlue;
    QTest::newRow("thin-thick-thin small") << "brdrtnthtnsg" << L{} << L{} << QColor();
    QTest::newRow("thin-thick medium") << "brdrtnthmg" << L{1.5, 0.75} << L{0, 1.9} << kGreen;
    QTest::newRow("thick-thin medium") << "brdrthtnmg" << L{0.75, 1.5} << L{0, 1.85} << kBlue;
    QTest::newRow("thin-thick large") << "brdrtnthlg" << L{1.5, 0.75} << L{0, 2.65} << kGreen;
    QTest::newRow("thick-thin large") << "brdrthtnlg" << L{0.75, 1.5} << L{0, 2.6} << kBlue;
    QTest::newRow("wavy") << "brdrwavy" << L{} << L{} << QColor();
    QTest::newRow("wavy double") << "brdrwavydb" << L{} << L{} << QColor();
    QTest::newRow("stroked dash-dot") << "brdrdashdotstr" << L{} << L{} << QColor();
    QTest::newRow("emboss") << "brdremboss" << L{0.75, 1.5, 0.75} << L{0, 1.1, 2.25} << QColor(0, 208, 0);
    QTest::newRow("engrave") << "brdrengrave" << L{0.75, 1.5, 0.75} << L{0, 1.1, 2.25} << QColor(0, 0, 85);
    QTest::newRow("frame") << "brdrframe" << L{} << L{} << QColor();
}

void TestBorderLines::paragraphLinesDrawnAsWriter()
{
    QFETCH(QString, first);
    QFETCH(QList<qreal>, widths);
    QFETCH(QList<qreal>, below);
    QFETCH(QColor, outer);
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture()).ok());
    const PdfWord word = printedLast(doc, first);
    QVERIFY(word.page > 0);
    // Across the middle of the text area, from the paragraph's first line up to where the space
    // above it begins.
    constexpr qreal left = 200;
    const QImage image = pageStrip(doc, word.page, left);
    const QList<Stripe> stripes = stripesAt(image, int((306 - left) * kPixels), word.y - 8, word.y);
    QVERIFY2(stripes.size() == widths.size(), qPrintable(describe(stripes)));
    for (qsizetype i = 0; i < stripes.size(); ++i) {
        QVERIFY2(qAbs(stripes[i].width() - widths[i]) <= 0.3, qPrintable(describe(stripes)));
        QVERIFY2(qAbs(stripes[i].middle() - stripes[0].middle() - below[i]) <= 0.3, qPrintable(describe(stripes)));
    }
    if (!stripes.isEmpty())
        QVERIFY2(near(stripes[0].color, outer), qPrintable(describe(stripes)));
}

void TestBorderLines::dashesAsWriter_data()
{
    // Writer draws each kind's dashes the same length whatever the line's width: the longest dash
    // and how far one longest dash starts after the one before (points).
    QTest::addColumn<QString>("first");
    QTest::addColumn<qreal>("dash");
    QTest::addColumn<qreal>("period");
    QTest::newRow("dotted") << "brdrdot" << 0.5 << 1.5;
    QTest::newRow("dashed") << "brdrdash" << 8.0 << 10.5;
    QTest::newRow("small dashes") << "brdrdashsm" << 3.0 << 4.0;
    QTest::newRow("dash-dot") << "brdrdashd" << 8.0 << 15.5;
    QTest::newRow("dash-dot-dot") << "brdrdashdd" << 8.0 << 20.5;
}

void TestBorderLines::dashesAsWriter()
{
    QFETCH(QString, first);
    QFETCH(qreal, dash);
    QFETCH(qreal, period);
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture()).ok());
    const PdfWord word = printedLast(doc, first);
    QVERIFY(word.page > 0);
    constexpr qreal left = 200;
    const QImage image = pageStrip(doc, word.page, left);
    // The top line's middle, found down a column through a dash or a gap: the first column
    // that meets it.
    QList<Stripe> stripes;
    for (int x = 0; x < image.width() && stripes.isEmpty(); ++x)
        stripes = stripesAt(image, x, word.y - 8, word.y);
    QCOMPARE(stripes.size(), 1);
    const int y = int(stripes[0].middle() * kPixels);
    // The dashes along that row: their starts and lengths in points.
    QList<std::pair<qreal, qreal>> dashes;
    int start = -1;
    for (int x = 0; x <= image.width(); ++x) {
        const bool ink = x < image.width() && inked(image.pixel(x, y));
        if (ink && start < 0)
            start = x;
        if (!ink && start >= 0) {
            if (start > 0 && x < image.width()) // whole dashes only
                dashes.append({start / kPixels, (x - start) / kPixels});
            start = -1;
        }
    }
    QVERIFY(dashes.size() > 4);
    qreal longest = 0;
    for (const auto &d : dashes)
        longest = std::max(longest, d.second);
    QList<qreal> longStarts;
    for (const auto &d : dashes)
        if (d.second > longest - 0.3)
            longStarts.append(d.first);
    QVERIFY(longStarts.size() > 2);
    QVERIFY2(qAbs(longest - dash) <= 0.3, qPrintable(QString::number(longest)));
    const qreal measured = longStarts[1] - longStarts[0];
    QVERIFY2(qAbs(measured - period) <= 0.3, qPrintable(QString::number(measured)));
}

void TestBorderLines::cellLinesDrawnAsWriter_data()
{
    // The top line of each cell of the table's row as Writer's PDF draws it: how many lines, the
    // widest one's width (points) and its colour. A thin-thick pair is drawn as two lines.
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("lines");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<QColor>("color");
    QTest::newRow("dotted") << "cellbrdrdot" << 1 << 1.5 << kRed;
    QTest::newRow("dashed, 15 twips") << "cellbrdrdash" << 1 << 0.75 << kGreen;
    QTest::newRow("thin-thick") << "cellbrdrtnthsg" << 2 << 1.5 << kBlue;
    QTest::newRow("thick, not drawn") << "cellbrdrth" << 0 << 0.0 << QColor();
    QTest::newRow("single, 45 twips") << "cellbrdrs" << 1 << 2.25 << kGreen;
}

void TestBorderLines::cellLinesDrawnAsWriter()
{
    QFETCH(QString, word);
    QFETCH(int, lines);
    QFETCH(qreal, width);
    QFETCH(QColor, color);
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture()).ok());
    const PdfWord found = printedLast(doc, word);
    QVERIFY(found.page > 0);
    // Down the columns of a few points right of the cell's text's start, from the row's top to
    // the text: the one that meets most lines (a dotted line's dots leave gaps between), and of
    // those the one through the middle of the dots rather than their smoothed edges.
    const qreal left = found.x;
    const QImage image = pageStrip(doc, found.page, left);
    const auto lightness = [](const QList<Stripe> &s) {
        int sum = 0;
        for (const Stripe &each : s)
            sum += each.color.lightness();
        return sum;
    };
    QList<Stripe> stripes;
    for (int x = int(10 * kPixels); x < int(16 * kPixels); ++x) {
        const QList<Stripe> at = stripesAt(image, x, found.y - 6, found.y);
        if (at.size() > stripes.size() || (at.size() == stripes.size() && lightness(at) < lightness(stripes)))
            stripes = at;
    }
    QVERIFY2(stripes.size() == lines, qPrintable(describe(stripes)));
    if (lines == 0)
        return;
    const Stripe widest = *std::max_element(stripes.begin(), stripes.end(),
                                            [](const Stripe &a, const Stripe &b) { return a.width() < b.width(); });
    // Writer's thin-thick pair is a line and a half and three quarters; Qt draws the pair alike,
    // each a third of the room: only the widest of plain lines is compared.
    if (lines == 1)
        QVERIFY2(qAbs(widest.width() - width) <= 0.3, qPrintable(describe(stripes)));
    QVERIFY2(near(widest.color, color), qPrintable(describe(stripes)));
}

void TestBorderLines::damagedLinesRead_data()
{
    // Out-of-range widths and colours are read as sound values, never past the colour table; a
    // width below one is none, the line takes the width of one given none.
    QTest::addColumn<QByteArray>("words");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("colored");
    QTest::newRow("negative width") << QByteArray("\\brdrdot\\brdrw-40\\brdrcf1") << 15 << true;
    QTest::newRow("no width") << QByteArray("\\brdrdot\\brdrw0\\brdrcf1") << 15 << true;
    QTest::newRow("huge width") << QByteArray("\\brdrdot\\brdrw99999999\\brdrcf1") << 255 << true;
    QTest::newRow("colour past the table") << QByteArray("\\brdrdot\\brdrw20\\brdrcf9999") << 20 << false;
    QTest::newRow("negative colour") << QByteArray("\\brdrdot\\brdrw20\\brdrcf-2") << 20 << false;
}

void TestBorderLines::damagedLinesRead()
{
    QFETCH(QByteArray, words);
    QFETCH(int, width);
    QFETCH(bool, colored);
    const QByteArray rtf = "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}\\pard\\box" + words + " Text\\par}";
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(rtf).ok());
    const QTextBlockFormat f = doc.body()->begin().blockFormat();
    QVERIFY(wp::hasBorderLines(f));
    for (const wp::BorderLine &l : wp::borderLines(f)) {
        QCOMPARE(l.kind, BorderKind::Dotted);
        QCOMPARE(l.width, width);
        QCOMPARE(l.color.isValid(), colored);
    }
    // What is written is read the same.
    wp::TextDocument again;
    QVERIFY(again.loadRtf(doc.toRtf()).ok());
    QCOMPARE(wp::borderLines(again.body()->begin().blockFormat()), wp::borderLines(f));
}

void TestBorderLines::rowLinesDrawnOnNoCell_data()
{
    // The row's lines (\trbrdrX) are drawn on no cell, as the other word processor draws none, and
    // their widths come back through save; a cell's own line keeps its kind, width and colour.
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("kind"); // -1: no line drawn there
    QTest::addColumn<int>("width");
    QTest::newRow("first cell's top") << 0 << int(wp::FrameTop) << -1 << 20;
    QTest::newRow("last cell's top") << 1 << int(wp::FrameTop) << -1 << 20;
    QTest::newRow("first cell's left") << 0 << int(wp::FrameLeft) << -1 << 10;
    QTest::newRow("between the cells") << 0 << int(wp::FrameRight) << -1 << 15;
    QTest::newRow("the cell's own bottom") << 1 << int(wp::FrameBottom) << int(BorderKind::Emboss) << 30;
}

void TestBorderLines::rowLinesDrawnOnNoCell()
{
    QFETCH(int, cell);
    QFETCH(int, side);
    QFETCH(int, kind);
    QFETCH(int, width);
    const QByteArray rtf = "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}"
                           "\\trowd\\trbrdrt\\brdrdot\\brdrw20\\brdrcf1\\trbrdrl\\brdrdb\\brdrw10\\brdrcf1"
                           "\\trbrdrv\\brdrdash\\brdrw15\\brdrcf1\\cellx2000"
                           "\\clbrdrb\\brdremboss\\brdrw30\\brdrcf1\\cellx4000"
                           "\\pard\\intbl A\\cell B\\cell\\row\\pard\\par}";
    for (const bool saved : {false, true}) {
        wp::TextDocument doc;
        QVERIFY(doc.loadRtf(rtf).ok());
        if (saved)
            QVERIFY(doc.loadRtf(doc.toRtf()).ok());
        QTextTable *t = nullptr;
        for (QTextFrame *f : doc.body()->rootFrame()->childFrames())
            if ((t = qobject_cast<QTextTable *>(f)))
                break;
        QVERIFY(t);
        const QTextTableCellFormat cf = t->cellAt(0, cell).format().toTableCellFormat();
        if (kind < 0) {
            QVERIFY(!(wp::cellBorderSides(cf) & side));
            const QByteArray out = doc.toRtf();
            const char *word = side == wp::FrameTop ? "\\trbrdrt" : side == wp::FrameLeft ? "\\trbrdrl" : "\\trbrdrv";
            const int at = out.indexOf(word);
            QVERIFY2(at >= 0, word);
            QVERIFY(out.indexOf("\\brdrw" + QByteArray::number(width), at) > at);
            continue;
        }
        QVERIFY(wp::cellBorderSides(cf) & side);
        const wp::BorderLine line = wp::borderLines(cf)[size_t(wp::cellSideIndex(side))];
        QCOMPARE(int(line.kind), kind);
        QCOMPARE(line.width, width);
        QCOMPARE(line.color, kRed);
    }
}

void TestBorderLines::frameRequestReplacesLines()
{
    // A frame set in the frames dialog replaces the kinds and colours the file gave: one double
    // black line on every side, written as such.
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf("{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}\\pard\\box\\brdrdot\\brdrw30\\brdrcf1 "
                        "Text\\par}")
                .ok());
    QTextCursor c(doc.body());
    QTextBlockFormat f = c.blockFormat();
    QVERIFY(wp::hasBorderLines(f));
    wp::applyFrameRequest(f, wp::FrameDouble);
    c.setBlockFormat(f);
    QVERIFY(!wp::hasBorderLines(c.blockFormat()));
    const QByteArray saved = doc.toRtf();
    QVERIFY(saved.contains("\\brdrt\\brdrdb\\brdrw30"));
    QVERIFY(!saved.contains("brdrdot"));
    QVERIFY(!saved.contains("brdrcf"));
}

void TestBorderLines::borderedParagraphsPlacedAsWriter_data()
{
    // The top of a paragraph's first word in Writer's PDF of a fixture. bordered-paragraphs.rtf
    // (made by Writer): a boxed first paragraph of the document (a 1.5-point line 3 points from
    // its text, 6 points after), paragraphs lined above and below (1 or 2 points, 2 or 4 points
    // from the text, 6 points before and 12 after) one after another, and a run of three boxed
    // paragraphs alike (4 points before and after) that Writer draws as one box, with no line
    // and no room for one between them. borders.rtf: a line of a kind Writer does not draw keeps
    // its distance from the text, and neighbours with such lines join; a framed paragraph whose
    // first line does not fit at a page's foot begins the next page below its line.
    // box-room-at-foot.rtf (made by Writer): a boxed paragraph of one line that fits above the
    // page's foot, but not with the room of its line below, begins the next page.
    // box-parted-long.rtf (made by Writer): a boxed paragraph of sixty lines (a 1.5-point line 10
    // points from the text) that a page edge parts: its 30th line would fit above the foot, but not
    // with the room of the line that closes the box there, and goes on at the next page's top below
    // the box's line opened again. boxes-joined-across.rtf (made by Writer): one-line paragraphs
    // joined into one box (a 1-point line 4 points from the text, 4 points before and after each)
    // across a page edge: the one that would fit above the foot but not with the room to close the
    // box under it begins the next page below the box's line, without its space above.
    // boxes-at-page-edges.rtf (made by Writer): a box first on its page, then one its page's foot
    // parts within its text, whose last line goes on at the next page's top below the box's line
    // opened again; a one-line box later that fits above a page's foot but not with its room below.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("page");
    QTest::addColumn<qreal>("top");
    const QString made = QStringLiteral("bordered-paragraphs.rtf"), kinds = QStringLiteral("borders.rtf");
    QTest::newRow("boxed first paragraph") << made << "Alpha" << 1 << 76.3;
    QTest::newRow("below the first box") << made << "Bravo" << 1 << 100.6;
    QTest::newRow("lined, after a plain one") << made << "Charlie" << 1 << 123.4;
    QTest::newRow("lined, after a lined one") << made << "Delta" << 1 << 164.2;
    QTest::newRow("lined, after a wider lined one") << made << "Echo" << 1 << 205.0;
    QTest::newRow("plain, after a lined one") << made << "Foxtrot" << 1 << 233.8;
    QTest::newRow("first of a joined run") << made << "Golf" << 1 << 253.1;
    QTest::newRow("second of a joined run") << made << "Hotel" << 1 << 274.9;
    QTest::newRow("last of a joined run") << made << "India" << 1 << 296.7;
    QTest::newRow("after the run") << made << "Juliet" << 1 << 316.0;
    QTest::newRow("lined, after a plain one again") << made << "Kilo" << 1 << 341.8;
    QTest::newRow("plain, the last") << made << "Lima" << 1 << 373.6;
    QTest::newRow("thick lines, not drawn") << kinds << "brdrth" << 1 << 125.0;
    QTest::newRow("shadowed, joined to the thick") << kinds << "brdrsh" << 1 << 148.5;
    QTest::newRow("double, after them") << kinds << "brdrdb" << 1 << 178.6;
    QTest::newRow("thin-thick") << kinds << "brdrtnthsg" << 1 << 386.1;
    QTest::newRow("moved to the next page") << kinds << "brdrdashd" << 2 << 74.4;
    QTest::newRow("stroked dash-dot, not drawn") << kinds << "brdrdashdotstr" << 2 << 130.0;
    QTest::newRow("embossed, after it") << kinds << "brdremboss" << 2 << 158.5;
    const QString foot = QStringLiteral("box-room-at-foot.rtf");
    QTest::newRow("no room to close at the foot, moved on") << foot << "Moving" << 2 << 62.05;
    QTest::newRow("after the moved box") << foot << "Closing" << 2 << 86.15;
    const QString parted = QStringLiteral("box-parted-long.rtf"), joined = QStringLiteral("boxes-joined-across.rtf");
    QTest::newRow("long box, first line") << parted << "01" << 1 << 387.05;
    QTest::newRow("long box, last line above the foot") << parted << "29" << 1 << 741.25;
    QTest::newRow("long box, first line at the next top") << parted << "30" << 2 << 68.05;
    QTest::newRow("long box, last line") << parted << "60" << 2 << 447.55;
    QTest::newRow("after the long box") << parted << "Closing" << 2 << 477.65;
    QTest::newRow("joined boxes, last above the foot") << joined << "Cedar" << 1 << 735.15;
    QTest::newRow("joined boxes, first at the next top") << joined << "Dogwood" << 2 << 61.55;
    QTest::newRow("joined boxes, last") << joined << "Larch" << 2 << 226.75;
    QTest::newRow("after the joined boxes") << joined << "Closing" << 2 << 248.35;
    const QString edges = QStringLiteral("boxes-at-page-edges.rtf");
    QTest::newRow("box parted within its text, opened again") << edges << "words" << 2 << 62.05;
    QTest::newRow("box moved on after a parted one") << edges << "Moving" << 3 << 62.05;
    QTest::newRow("after the moved box again") << edges << "Closing" << 3 << 86.15;
}

void TestBorderLines::borderedParagraphsPlacedAsWriter()
{
    QFETCH(QString, file);
    QFETCH(QString, word);
    QFETCH(int, page);
    QFETCH(qreal, top);
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(file)).ok());
    // As read, and as our save reads back.
    wp::TextDocument again;
    QVERIFY(again.loadRtf(doc.toRtf()).ok());
    for (wp::TextDocument *d : {&doc, &again}) {
        const PdfWord printed = printedLast(*d, word);
        QCOMPARE(printed.page, page);
        QVERIFY2(qAbs(printed.y - top) <= 0.5, qPrintable(QString::number(printed.y)));
    }
}

void TestBorderLines::sidesKeepTheirDistances_data()
{
    // The top of a paragraph's first word in Writer's PDF of border-distances.rtf (made by
    // Writer): each side's line stands at a distance of its own from the text. A 1-point line
    // above at no distance with a 2-point line left 15 points out; a half-point box 3 points above
    // the text, 12 below, 18 left and 5 right; a half-point line 9 points above with a 1-point
    // line 1 point below.
    QTest::addColumn<QString>("word");
    QTest::addColumn<qreal>("top");
    QTest::newRow("plain, first") << "Opening" << 56.5;
    QTest::newRow("close above, far left") << "Kestrel" << 77.3;
    QTest::newRow("plain, after it") << "Between" << 97.1;
    QTest::newRow("box, each side its own") << "Heron" << 120.4;
    QTest::newRow("plain, after the box") << "Marten" << 166.5;
    QTest::newRow("far above, close below") << "Osprey" << 195.8;
    QTest::newRow("plain, last") << "Puffin" << 217.6;
}

void TestBorderLines::sidesKeepTheirDistances()
{
    QFETCH(QString, word);
    QFETCH(qreal, top);
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(QStringLiteral("border-distances.rtf"))).ok());
    // As read, and as our save reads back.
    wp::TextDocument again;
    QVERIFY(again.loadRtf(doc.toRtf()).ok());
    for (wp::TextDocument *d : {&doc, &again}) {
        const PdfWord printed = printedLast(*d, word);
        QCOMPARE(printed.page, 1);
        QVERIFY2(qAbs(printed.y - top) <= 0.5, qPrintable(QString::number(printed.y)));
    }
}

namespace {
// The runs of ink a row (across) or column (down) of pixels of a strip from pageStrip meets from
// `from` to `to` points, as their edges in points; `left` is where the strip starts.
QList<QPair<qreal, qreal>> inkRuns(const QImage &image, qreal left, bool across, qreal at, qreal from, qreal to)
{
    const auto inkAt = [&](qreal x, qreal y) {
        return inked(image.pixel(int((x - left) * kPixels), int(y * kPixels)));
    };
    QList<QPair<qreal, qreal>> runs;
    qreal start = -1;
    for (int i = int(from * kPixels); i <= int(to * kPixels); ++i) {
        const qreal v = i / kPixels;
        const bool ink = i < int(to * kPixels) && (across ? inkAt(v, at) : inkAt(at, v));
        if (ink && start < 0)
            start = v;
        if (!ink && start >= 0) {
            runs.append({start, v});
            start = -1;
        }
    }
    return runs;
}
} // namespace

void TestBorderLines::sideLinesMoveTextInAsWriter_data()
{
    // side-rooms.rtf (made by Writer): paragraphs with lines beside their text. Writer draws those
    // lines at the paragraph's indents and moves the text in by each line and its distance from
    // the text: a 2-point line 15 points left of the text; a dashed line above with a thick line
    // left that Writer does not draw, whose distance still moves the text; a box indented 1 cm
    // each side, its 1.5-point lines 10 points from the text left and 20 right, whose long
    // sentence breaks where that leaves it room; a double line left and a single one right. The
    // first and last word of each printed line in Writer's PDF, with its n-th time on the page.
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("nth");
    QTest::addColumn<qreal>("x");
    QTest::addColumn<qreal>("y");
    const struct {
        const char *name, *word;
        int nth;
        qreal x, y;
    } rows[] = {
        {"plain, first", "Otter", 1, 56.80, 56.50},
        {"wide left room", "Badger:", 1, 73.80, 77.30},
        {"wide left room, its end", "text.", 1, 333.91, 77.30},
        {"plain after it", "Walrus", 1, 56.80, 97.10},
        {"left line not drawn keeps its room", "Ferret:", 1, 71.80, 117.90},
        {"left line not drawn, its end", "drawn.", 1, 332.58, 117.90},
        {"plain after it again", "Lemur", 1, 56.80, 137.70},
        {"indented box, first line", "Beaver", 1, 96.70, 164.00},
        {"indented box, first line's end", "text", 1, 438.75, 164.00},
        {"indented box, second line", "moved", 1, 96.70, 177.80},
        {"indented box, second line's end", "where", 1, 443.40, 177.80},
        {"indented box, third line", "the", 4, 96.70, 191.60},
        {"indented box, third line's end", "programs", 1, 419.51, 191.60},
        {"indented box, last line", "alike.", 1, 96.70, 205.40},
        {"plain after the box", "Marmot", 1, 56.80, 231.70},
        {"double line left", "Gopher", 1, 62.10, 251.50},
        {"double line left, second line", "full", 1, 62.10, 265.30},
        {"double line left, second line's end", "ends.", 1, 377.20, 265.30},
        {"plain, last", "Hamster", 1, 56.80, 285.10},
    };
    for (const auto &r : rows)
        QTest::newRow(r.name) << QString::fromUtf8(r.word) << r.nth << r.x << r.y;
}

void TestBorderLines::sideLinesMoveTextInAsWriter()
{
    QFETCH(QString, word);
    QFETCH(int, nth);
    QFETCH(qreal, x);
    QFETCH(qreal, y);
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(QStringLiteral("side-rooms.rtf"))).ok());
    // As read, and as our save reads back.
    wp::TextDocument again;
    QVERIFY(again.loadRtf(doc.toRtf()).ok());
    for (wp::TextDocument *d : {&doc, &again}) {
        const QString off = differsFromWriter(*d, 1, {{1, word, nth, x, y}}, 0.5, 0.5);
        QVERIFY2(off.isEmpty(), qPrintable(off));
    }
}

void TestBorderLines::boxRoomsAsWriter_data()
{
    // Words of two hand-written fixtures in Writer's PDF, with their n-th time on the page.
    // box-edge-fit.rtf: the same sentence in pairs of paragraphs, the right indent of the first
    // of a pair leaving "text" just room to end its first line, the second's one twip more
    // sending it on to the next; plain, a box, a double line left with a far single line right,
    // a thin-thick box with a medium gap, a thick-thin box with a large gap, a thin-thick box
    // with a small gap and an indented dashed box. box-kind-rooms.rtf: a box of each pair kind
    // and of lines Writer does not draw, several widths each, one after another: each moves its
    // text in and down by the room Writer gives its lines; neighbouring boxes of lines Writer
    // does not draw join whatever their widths. lines-without-width.rtf: boxes and cells whose
    // lines name a kind but no width take the room of Writer's 15-twip line (a box's side given
    // one keeps it).
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("nth");
    QTest::addColumn<qreal>("x");
    QTest::addColumn<qreal>("y");
    const QString fit = QStringLiteral("box-edge-fit.rtf");
    const struct {
        const char *name;
        qreal x, y;
    } fits[] = {
        {"plain, at the edge", 314.28, 56.50},
        {"plain, a twip past", 56.80, 103.90},
        {"box, at the edge", 320.08, 129.50},
        {"box, a twip past", 62.60, 188.40},
        {"double left, far single right, at the edge", 319.58, 213.90},
        {"double left, far single right, a twip past", 62.10, 261.30},
        {"thin-thick medium gap, at the edge", 317.28, 284.10},
        {"thin-thick medium gap, a twip past", 59.80, 337.50},
        {"thick-thin large gap, at the edge", 320.08, 366.10},
        {"thick-thin large gap, a twip past", 62.60, 425.00},
        {"thin-thick small gap, at the edge", 322.78, 459.00},
        {"thin-thick small gap, a twip past", 65.30, 523.40},
        {"indented dashed box, at the edge", 344.68, 553.70},
        {"indented dashed box, a twip past", 87.20, 605.10},
    };
    int nth = 0;
    for (const auto &r : fits)
        QTest::newRow(r.name) << fit << QStringLiteral("text") << ++nth << r.x << r.y;
    const QString kinds = QStringLiteral("box-kind-rooms.rtf");
    const struct {
        const char *word;
        qreal x, y;
    } rooms[] = {
        {"Opening:", 56.80, 56.50},     {"sW10", 58.30, 71.80},       {"sW90", 62.30, 92.60},
        {"dbW10", 59.30, 114.40},       {"dbW90", 71.30, 145.20},     {"tnthsgW10", 59.80, 176.50},
        {"tnthsgW90", 63.80, 200.30},   {"thtnsgW10", 59.80, 224.10}, {"thtnsgW90", 63.80, 247.90},
        {"tnthmgW10", 58.80, 270.70},   {"tnthmgW45", 62.40, 292.10}, {"tnthmgW90", 66.80, 321.40},
        {"thtnmgW10", 58.80, 347.20},   {"thtnmgW45", 62.40, 368.60}, {"thtnmgW90", 66.80, 397.90},
        {"tnthlgW10", 60.60, 425.50},   {"tnthlgW45", 62.30, 448.50}, {"tnthlgW90", 64.60, 475.60},
        {"thtnlgW10", 60.60, 500.90},   {"thtnlgW45", 62.30, 523.90}, {"thtnlgW90", 64.60, 551.00},
        {"tripleW10", 57.80, 573.50},   {"tripleW90", 57.80, 587.30}, {"tnthtnmgW10", 57.80, 601.10},
        {"tnthtnmgW90", 57.80, 614.90}, {"Closing", 56.80, 629.70},
    };
    for (const auto &r : rooms)
        QTest::newRow(r.word) << kinds << QString::fromUtf8(r.word) << 1 << r.x << r.y;
    const QString unset = QStringLiteral("lines-without-width.rtf");
    const struct {
        const char *word;
        qreal x, y;
    } unsetRooms[] = {
        {"Single", 57.60, 71.10},  {"Between", 56.80, 85.60},  {"Double", 59.10, 101.70},
        {"Dotted", 57.60, 118.50}, {"Mixed", 57.60, 135.00},   {"Before", 56.80, 149.60},
        {"First", 51.40, 164.10},  {"Fourth", 201.40, 178.70}, {"Closing", 56.80, 193.20},
    };
    for (const auto &r : unsetRooms)
        QTest::newRow(qPrintable(QStringLiteral("no width: ") + QLatin1String(r.word)))
            << unset << QString::fromUtf8(r.word) << 1 << r.x << r.y;
}

void TestBorderLines::unsetWidthsWrittenAsWriter()
{
    // Lines read without a width are saved with the width they are drawn with, as Writer saves
    // them; the sides given 40 twips keep theirs.
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(QStringLiteral("lines-without-width.rtf"))).ok());
    const QString written = QString::fromLatin1(doc.toRtf());
    const QRegularExpression width(QStringLiteral(R"(\\brdrw(\d+))"));
    QMap<int, int> widths;
    for (const QRegularExpressionMatch &m : width.globalMatch(written))
        ++widths[m.captured(1).toInt()];
    QCOMPARE(widths.keys(), (QList<int>{15, 40}));
    QCOMPARE(widths.value(40), 2);
}

void TestBorderLines::boxRoomsAsWriter()
{
    QFETCH(QString, file);
    QFETCH(QString, word);
    QFETCH(int, nth);
    QFETCH(qreal, x);
    QFETCH(qreal, y);
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(file)).ok());
    // As read, and as our save reads back.
    wp::TextDocument again;
    QVERIFY(again.loadRtf(doc.toRtf()).ok());
    for (wp::TextDocument *d : {&doc, &again}) {
        const QString off = differsFromWriter(*d, 1, {{1, word, nth, x, y}}, 0.3, 0.4);
        QVERIFY2(off.isEmpty(), qPrintable(off));
    }
}

void TestBorderLines::frameLinesDrawnAsWriter_data()
{
    // The lines of a fixture's page in Writer's PDF (drawn at 8 pixels a point): the runs of ink a
    // row of pixels (across) or a column (down) meets between `from` and `to` points, as their
    // edges. side-rooms.rtf: side lines stand at the indents, a line above reaches over a side's
    // room where the side's line is not drawn, and side lines reach from the line above to the
    // text's foot. boxes-at-page-edges.rtf: a box 6 points below the page's top (its space
    // before), its half-point lines 5 points from the text, stands first on the page; a box of
    // several lines that the page's foot parts is closed under its last line there and opened
    // again at the next page's top. box-parted-long.rtf: a 1.5-point box that a page edge parts
    // within its paragraph is closed 10 points under its last line on the page and opened again at
    // the next page's top, its side lines reaching from the one to the other.
    // boxes-joined-across.rtf: a 1-point box of joined paragraphs that a page edge parts between
    // two of them, with no line between its paragraphs on either page.
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("across");
    QTest::addColumn<qreal>("at");
    QTest::addColumn<qreal>("from");
    QTest::addColumn<qreal>("to");
    QTest::addColumn<QList<qreal>>("edges");
    const QString sides = QStringLiteral("side-rooms.rtf"), edges = QStringLiteral("boxes-at-page-edges.rtf");
    QTest::newRow("wide left line at the margin") << sides << 1 << true << 85.0 << 45.0 << 66.0
                                                  << QList<qreal>{56.75, 58.75};
    QTest::newRow("dashed line above from the margin")
        << sides << 1 << true << 117.5 << 50.0 << 66.0 << QList<qreal>{56.75, 64.75};
    QTest::newRow("box's left line at its indent") << sides << 1 << true << 185.0 << 75.0 << 95.0
                                                   << QList<qreal>{85.125, 86.625};
    QTest::newRow("box's right line at its indent") << sides << 1 << true << 185.0 << 500.0 << 520.0
                                                    << QList<qreal>{508.75, 510.25};
    QTest::newRow("double line left") << sides << 1 << true << 258.0 << 50.0 << 61.0
                                      << QList<qreal>{56.75, 57.5, 58.25, 59.0};
    QTest::newRow("single line right") << sides << 1 << true << 258.0 << 534.0 << 545.0
                                       << QList<qreal>{537.5, 538.5};
    QTest::newRow("wide left line, down") << sides << 1 << false << 57.5 << 70.0 << 96.0
                                          << QList<qreal>{76.5, 91.25};
    QTest::newRow("box's left line, down") << sides << 1 << false << 85.8 << 150.0 << 230.0
                                           << QList<qreal>{157.75, 225.875};
    QTest::newRow("box's right line, down") << sides << 1 << false << 509.5 << 150.0 << 230.0
                                            << QList<qreal>{157.75, 225.875};
    QTest::newRow("lines beside only, down") << sides << 1 << false << 537.9 << 240.0 << 280.0
                                             << QList<qreal>{251.75, 279.25};
    QTest::newRow("box first on the page, its lines above and below")
        << edges << 1 << false << 300.0 << 40.0 << 110.0 << QList<qreal>{62.75, 63.25, 85.875, 86.375};
    QTest::newRow("box first on the page, its left line")
        << edges << 1 << false << 71.2 << 40.0 << 90.0 << QList<qreal>{62.75, 86.375};
    QTest::newRow("box parted by the foot, closed there")
        << edges << 1 << false << 300.0 << 765.0 << 790.0 << QList<qreal>{769.75, 770.25};
    QTest::newRow("box parted by the foot, opened again")
        << edges << 2 << false << 300.0 << 40.0 << 60.0 << QList<qreal>{56.75, 57.25};
    const QString parted = QStringLiteral("box-parted-long.rtf"), joined = QStringLiteral("boxes-joined-across.rtf");
    QTest::newRow("long box, closed at the foot")
        << parted << 1 << false << 300.0 << 755.0 << 771.0 << QList<qreal>{764.05, 765.55};
    QTest::newRow("long box, opened at the next top")
        << parted << 2 << false << 300.0 << 40.0 << 66.0 << QList<qreal>{56.7, 58.2};
    QTest::newRow("long box, closed under its last line")
        << parted << 2 << false << 300.0 << 460.0 << 480.0 << QList<qreal>{470.35, 471.85};
    QTest::newRow("long box, left line on the next page")
        << parted << 2 << false << 71.65 << 40.0 << 475.0 << QList<qreal>{56.7, 471.85};
    QTest::newRow("joined boxes, nothing between two of them")
        << joined << 1 << false << 300.0 << 700.0 << 745.0 << QList<qreal>{};
    QTest::newRow("joined boxes, closed at the foot")
        << joined << 1 << false << 300.0 << 745.0 << 771.0 << QList<qreal>{751.95, 752.95};
    QTest::newRow("joined boxes, left line above the foot")
        << joined << 1 << false << 71.4 << 680.0 << 771.0 << QList<qreal>{689.0, 752.95};
    QTest::newRow("joined boxes, opened at the next top")
        << joined << 2 << false << 300.0 << 40.0 << 61.0 << QList<qreal>{56.7, 57.7};
    QTest::newRow("joined boxes, left line on the next page")
        << joined << 2 << false << 71.4 << 40.0 << 247.0 << QList<qreal>{56.7, 244.55};
}

void TestBorderLines::frameLinesDrawnAsWriter()
{
    QFETCH(QString, file);
    QFETCH(int, page);
    QFETCH(bool, across);
    QFETCH(qreal, at);
    QFETCH(qreal, from);
    QFETCH(qreal, to);
    QFETCH(QList<qreal>, edges);
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(file)).ok());
    const qreal left = across ? from - 1 : at - 10;
    const QImage image = pageStrip(doc, page, left);
    QList<qreal> got;
    for (const auto &run : inkRuns(image, left, across, at, from, to))
        got << run.first << run.second;
    QString text;
    for (const qreal e : got)
        text += QString::number(e) + QLatin1Char(' ');
    QVERIFY2(got.size() == edges.size(), qPrintable(text));
    for (qsizetype i = 0; i < got.size(); ++i)
        QVERIFY2(qAbs(got[i] - edges[i]) <= 0.5, qPrintable(text));
}

// The indents the user set are the ones the paragraph shows and saves: the side lines' rooms are
// the layout's only, and follow the lines as they change.
void TestBorderLines::indentsKeptBesideSideLines()
{
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(QStringLiteral("side-rooms.rtf"))).ok());
    const QTextBlock box = paragraphStarting(doc, QStringLiteral("Beaver"));
    QVERIFY(box.isValid());
    QTextBlockFormat f = box.blockFormat();
    QCOMPARE(wp::leftIndent(f), 567);
    QCOMPARE(wp::rightIndent(f), 567);
    // 1.5-point lines, 10 points from the text left and 20 right.
    QCOMPARE(qRound(f.leftMargin()), 567 + 30 + 200);
    QCOMPARE(qRound(f.rightMargin()), 567 + 30 + 400);
    const QByteArray saved = doc.toRtf();
    QVERIFY(saved.contains("\\li567\\ri567"));
    wp::setLeftIndent(f, 1134);
    QCOMPARE(wp::leftIndent(f), 1134);
    QCOMPARE(qRound(f.leftMargin()), 1134 + 30 + 200);
    // Without side lines the indents are the layout's margins again.
    wp::applyFrameRequest(f, (wp::FrameLeft | wp::FrameRight) << wp::kFrameOffShift);
    QCOMPARE(qRound(f.leftMargin()), 1134);
    QCOMPARE(qRound(f.rightMargin()), 567);
    QVERIFY(!f.hasProperty(wp::LeftIndentProperty) && !f.hasProperty(wp::RightIndentProperty));
}

void TestBorderLines::shadedBoxFilledAsWriter_data()
{
    // shaded-box.rtf (made by Writer): a paragraph shaded light blue in a half-point box 10 points
    // from its text. Writer fills the whole box, its room and lines included: from y 117.35 to
    // 152.1, the text's line from 127.4. Down a column right of the text: whether a point is
    // filled.
    QTest::addColumn<qreal>("y");
    QTest::addColumn<bool>("filled");
    QTest::newRow("above the box") << 116.0 << false;
    QTest::newRow("room above the text") << 120.0 << true;
    QTest::newRow("beside the text") << 134.0 << true;
    QTest::newRow("room below the text") << 149.0 << true;
    QTest::newRow("below the box") << 153.5 << false;
}

void TestBorderLines::shadedBoxFilledAsWriter()
{
    QFETCH(qreal, y);
    QFETCH(bool, filled);
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(QStringLiteral("shaded-box.rtf"))).ok());
    constexpr qreal left = 300;
    const QImage image = pageStrip(doc, 1, left);
    const QColor at = image.pixelColor(int((450 - left) * kPixels), int(y * kPixels));
    QVERIFY2(near(at, filled ? QColor(192, 192, 255) : QColor(Qt::white)), qPrintable(at.name()));
}

namespace {
// The lines and their distances from the text (fo:border*, fo:padding*) of each paragraph and
// table cell of a flat ODT file, in the order the body has them, each as its style gives them.
QStringList bordersOfOdt(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    QHash<QString, QString> styles;
    QString style;
    QStringList body;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        const QStringView name = xml.qualifiedName();
        if (name == QLatin1String("style:style")) {
            style = a.value(QLatin1String("style:name")).toString();
        } else if (name == QLatin1String("style:paragraph-properties") ||
                   name == QLatin1String("style:table-cell-properties")) {
            QStringList lines;
            for (const QXmlStreamAttribute &at : a)
                if (at.qualifiedName().startsWith(QLatin1String("fo:border")) ||
                    at.qualifiedName().startsWith(QLatin1String("fo:padding")))
                    lines << at.qualifiedName().toString() + QLatin1Char('=') + at.value().toString();
            lines.sort();
            styles[style] += lines.join(QLatin1Char(' '));
        } else if (name == QLatin1String("text:p")) {
            body << QStringLiteral("p ") + styles.value(a.value(QLatin1String("text:style-name")).toString());
        } else if (name == QLatin1String("table:table-cell")) {
            body << QStringLiteral("cell ") + styles.value(a.value(QLatin1String("table:style-name")).toString());
        }
    }
    return body;
}
} // namespace

void TestBorderLines::savedLinesReadAlikeByWriter_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("each kind of line, cells' lines") << "borders.rtf";
    QTest::newRow("bordered and joined paragraphs") << "bordered-paragraphs.rtf";
    QTest::newRow("sides at distances of their own") << "border-distances.rtf";
    QTest::newRow("lines beside the text") << "side-rooms.rtf";
}

// Writer reads the same lines from our save as from the file it was read from: each paragraph's
// and cell's lines and their distances as Writer's own flat ODT of either file gives them.
void TestBorderLines::savedLinesReadAlikeByWriter()
{
    QFETCH(QString, file);
    if (officeProgram().isEmpty())
        QSKIP("LibreOffice is not installed");
    QTemporaryDir dir;
    QFile original(dir.filePath(QStringLiteral("original.rtf")));
    QVERIFY(original.open(QIODevice::WriteOnly) && original.write(fixture(file)) > 0);
    original.close();
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(file)).ok());
    QFile saved(dir.filePath(QStringLiteral("saved.rtf")));
    QVERIFY(saved.open(QIODevice::WriteOnly) && saved.write(doc.toRtf()) > 0);
    saved.close();
    convertWithOffice(dir, QStringLiteral("fodt"), dir.path(), {original.fileName(), saved.fileName()});
    const QStringList want = bordersOfOdt(dir.filePath(QStringLiteral("original.fodt")));
    QVERIFY(!want.isEmpty());
    QVERIFY(want.join(QString()).contains(QLatin1String("fo:border")));
    QCOMPARE(bordersOfOdt(dir.filePath(QStringLiteral("saved.fodt"))), want);
}

QTEST_MAIN(TestBorderLines)
#include "tst_borderlines.moc"
