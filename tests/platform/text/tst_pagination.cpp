// Page counts and page breaks agree between the page renderer and the PDF that textconv writes
// through it, as an independent program (poppler's pdfinfo and pdftotext) reads the PDF.
#include "docdescribe.h"
#include "platform/text/linemetrics.h"
#include "platform/text/pagerenderer.h"
#include "platform/text/textdocument.h"
#include "testdocs.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QtMath>
#include <QtTest>
#include <functional>

using Builder = std::function<void(wp::TextDocument &)>;
Q_DECLARE_METATYPE(Builder)
Q_DECLARE_METATYPE(QList<testing::WriterWord>)

using namespace testing;

class TestPagination : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void agreesWithPdf_data();
    void agreesWithPdf();
    void pageBreakStartsPage();
    void sectionBreakStartsPage_data();
    void sectionBreakStartsPage();
    void lineHeights_data();
    void lineHeights();
    void damagedFontsLeftAlone_data();
    void damagedFontsLeftAlone();
    void spaceBetweenParagraphsAdds_data();
    void spaceBetweenParagraphsAdds();
    void spaceAboveFirstParagraph_data();
    void spaceAboveFirstParagraph();
    void firstParagraphSpaceAfterEdits();
    void spaceAtFlowingPageTops_data();
    void spaceAtFlowingPageTops();
    void spaceAfterBeforePageBreakEdits();
    void pageBreakParagraphs_data();
    void pageBreakParagraphs();
    void tableRowsAsTallAsText_data();
    void tableRowsAsTallAsText();
    void renderedPagesHaveInk();
    void tallHeaderPushesBody();
    void headerFooterTallerThanItsShare_data();
    void headerFooterTallerThanItsShare();
    void headerFooterParagraphSpace_data();
    void headerFooterParagraphSpace();
    void linesOnOnePage_data();
    void linesOnOnePage();
    void widowsAndOrphans_data();
    void widowsAndOrphans();
    void widowControlAsWriterReadsIt_data();
    void widowControlAsWriterReadsIt();
    void widowControlAfterTable_data();
    void widowControlAfterTable();
    void noLineAcrossPageFoot_data();
    void noLineAcrossPageFoot();
    void headingAtPageTopDrawnOnce();
    void tableRowsStayWhole_data();
    void tableRowsStayWhole();
    void mergedCellsAcrossPages_data();
    void mergedCellsAcrossPages();
    void listMarkersInsideBody();
    void decimalTabs_data();
    void decimalTabs();
    void picturesKeepTheirPixels_data();
    void picturesKeepTheirPixels();
    void textconvRefusesBadFiles();
    void interruptedPdfKeepsOldFile();
    void failedWriteSaysWhy_data();
    void failedWriteSaysWhy();
};

void TestPagination::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("poppler-utils is not installed");
    QVERIFY(QFile::exists(textconvPath()));
}

void TestPagination::agreesWithPdf_data()
{
    QTest::addColumn<Builder>("build");
    QTest::newRow("one page") << Builder([](wp::TextDocument &d) { markedParagraphs(d, 3); });
    QTest::newRow("many pages") << Builder([](wp::TextDocument &d) { markedParagraphs(d, 80); });
    QTest::newRow("headers and footers") << Builder([](wp::TextDocument &d) {
        d.setHeaderFooterFlags(wp::Header | wp::Footer | wp::FirstHeader);
        QTextCursor(d.headerFooter(wp::Header)).insertText(QStringLiteral("Running head"));
        QTextCursor(d.headerFooter(wp::FirstHeader)).insertText(QStringLiteral("Title page head"));
        QTextCursor(d.headerFooter(wp::Footer)).insertText(QStringLiteral("Confidential"));
        markedParagraphs(d, 40);
    });
    QTest::newRow("tables") << Builder([](wp::TextDocument &d) {
        markedParagraphs(d, 5);
        QTextCursor c(d.body());
        c.movePosition(QTextCursor::End);
        QTextTable *t = d.insertTable(c, 120, 3);
        for (int r = 0; r < 120; ++r)
            t->cellAt(r, 0).firstCursorPosition().insertText(QStringLiteral("[T%1]").arg(r));
        markedParagraphs(d, 10);
    });
    QTest::newRow("frames") << Builder([](wp::TextDocument &d) {
        markedParagraphs(d, 30);
        QTextCursor c(d.body());
        for (int i = 0; i < 30; i += 3) {
            c.setPosition(d.body()->findBlockByNumber(i).position());
            QTextBlockFormat f = c.blockFormat();
            f.setProperty(wp::FrameStyleProperty, wp::FrameSides | wp::FrameSingle);
            f.setProperty(wp::FrameLineWidthProperty, 20);
            f.setProperty(wp::FrameDistanceProperty, 120);
            f.setTopMargin(wp::twipsToPx(240));
            f.setBottomMargin(wp::twipsToPx(240));
            c.setBlockFormat(f);
        }
    });
    QTest::newRow("page breaks") << Builder([](wp::TextDocument &d) {
        QTextCursor c(d.body());
        wp::TextDocument::insertPlainText(c, QStringLiteral("[P0] first\f[P1] second\f\f[P2] fourth page"));
    });
    QTest::newRow("small page, wide margins") << Builder([](wp::TextDocument &d) {
        wp::PageSetup p;
        p.width = 8391; // A6
        p.height = 11906;
        p.left = p.right = 1440;
        p.top = p.bottom = 2000;
        d.setPageSetup(p);
        markedParagraphs(d, 20, 30);
    });
}

void TestPagination::agreesWithPdf()
{
    QFETCH(Builder, build);
    wp::TextDocument d;
    build(d);
    QTemporaryDir dir;
    const QString rtf = dir.filePath(QStringLiteral("doc.rtf"));
    const QString pdf = dir.filePath(QStringLiteral("doc.pdf"));
    {
        QFile f(rtf);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(d.toRtf());
    }
    // The document as a reader of the file sees it: the renderer's count after a reload.
    wp::TextDocument loaded;
    {
        QFile f(rtf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(loaded.loadRtf(f.readAll()).ok());
    }
    wp::PageRenderer renderer(loaded);
    const int pages = renderer.pageCount();
    QCOMPARE(wp::PageRenderer(d).pageCount(), pages);

    int code = 0;
    const QByteArray out = runProgram(textconvPath(), {rtf, pdf}, &code);
    QVERIFY2(code == 0, out.constData());
    const QString info = QString::fromUtf8(runProgram(QStringLiteral("pdfinfo"), {pdf}));
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    QVERIFY2(m.hasMatch(), qPrintable(info));
    QCOMPARE(m.captured(1).toInt(), pages);

    // Every marked paragraph starts on the page the renderer says.
    const QStringList pdfPages =
        QString::fromUtf8(runProgram(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})).split(QLatin1Char('\f'));
    const QString text = loaded.plainText();
    for (int i = 0;; ++i) {
        const qsizetype at = text.indexOf(markerText(i));
        if (at < 0)
            break;
        const int page = renderer.pageOfPosition(int(at));
        QVERIFY2(page - 1 < pdfPages.size(), qPrintable(markerText(i)));
        QVERIFY2(pdfPages[page - 1].contains(markerText(i)),
                 qPrintable(QStringLiteral("%1 expected on page %2").arg(markerText(i)).arg(page)));
    }
    // Table rows too, where a table runs over several pages.
    for (int r = 0;; ++r) {
        const QString marker = QStringLiteral("[T%1]").arg(r);
        const qsizetype at = text.indexOf(marker);
        if (at < 0)
            break;
        const int page = renderer.pageOfPosition(int(at));
        QVERIFY2(pdfPages.value(page - 1).contains(marker),
                 qPrintable(QStringLiteral("%1 expected on page %2").arg(marker).arg(page)));
    }
}

void TestPagination::pageBreakStartsPage()
{
    wp::TextDocument d;
    QTextCursor c(d.body());
    wp::TextDocument::insertPlainText(c, QStringLiteral("one\ftwo\nstill two\fthree"));
    wp::PageRenderer r(d);
    QCOMPARE(r.pageCount(), 3);
    const QString text = d.plainText();
    QCOMPARE(r.pageOfPosition(int(text.indexOf(QStringLiteral("one")))), 1);
    QCOMPARE(r.pageOfPosition(int(text.indexOf(QStringLiteral("two")))), 2);
    QCOMPARE(r.pageOfPosition(int(text.indexOf(QStringLiteral("still")))), 2);
    QCOMPARE(r.pageOfPosition(int(text.indexOf(QStringLiteral("three")))), 3);
}

void TestPagination::sectionBreakStartsPage_data()
{
    // A section starts on a new page unless it says otherwise (\sbknone); its properties last
    // until \sectd sets them back.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QList<int>>("pages"); // of "one", "two" and "three"
    QTest::newRow("by default a new page") << QByteArray("one\\sect two\\par\\sect three") << QList<int>{1, 2, 3};
    QTest::newRow("continuous") << QByteArray("one\\sect\\sectd\\sbknone two\\par\\sect\\sectd three")
                                << QList<int>{1, 1, 2};
    QTest::newRow("continuous kept without sectd")
        << QByteArray("\\sbknone one\\sect two\\par\\sect\\sbkpage three") << QList<int>{1, 1, 2};
    QTest::newRow("odd pages and a column: a new page")
        << QByteArray("one\\sect\\sectd\\sbkodd two\\sect\\sectd\\sbkcol three") << QList<int>{1, 2, 3};
    QTest::newRow("after a table") << QByteArray("one\\par\\trowd\\cellx2000\\intbl cell\\cell\\row\\pard two\\sect "
                                                 "three")
                                   << QList<int>{1, 1, 2};
    // Writer ends the section's last paragraph before the section: no empty paragraph between.
    QTest::newRow("section after an ended paragraph")
        << QByteArray("one\\par\\sect two\\par \\sect\\sectd\\sbknone three") << QList<int>{1, 2, 2};
    // A section cannot break inside a table.
    QTest::newRow("section word in a table cell")
        << QByteArray("one\\par\\trowd\\cellx2000\\intbl a\\sect b\\cell\\row\\pard two\\par three")
        << QList<int>{1, 1, 1};
    // A page break before a table's first paragraph breaks before the table; it lasts to the row's
    // next cell in the file, where it counts for nothing, as a break inside any other cell does.
    QTest::newRow("page break before a table, reaching every cell")
        << QByteArray("one\\par\\trowd\\cellx2000\\cellx4000\\pard\\intbl\\pagebb two\\cell three\\cell\\row")
        << QList<int>{1, 2, 2};
    QTest::newRow("page break in a later cell")
        << QByteArray("one\\par\\trowd\\cellx2000\\cellx4000\\pard\\intbl two\\cell\\pagebb three\\cell\\row")
        << QList<int>{1, 1, 1};
}

void TestPagination::sectionBreakStartsPage()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QList<int>, pages);
    wp::TextDocument d;
    QVERIFY(d.loadRtf("{\\rtf1\\ansi\\pard " + rtf + "\\par}").ok());
    const QByteArray written = d.toRtf();
    wp::TextDocument again;
    QVERIFY(again.loadRtf(written).ok());
    QCOMPARE(again.plainText(), d.plainText());
    // No paragraph is made where the file has none.
    QVERIFY2(!d.plainText().contains(QLatin1String("\n\n")) && !d.plainText().contains(QLatin1String("\n\f")),
             qPrintable(d.plainText()));
    for (wp::TextDocument *doc : {&d, &again}) {
        wp::PageRenderer r(*doc);
        const QString text = doc->plainText();
        QList<int> laidOut;
        for (const char *word : {"one", "two", "three"})
            laidOut.append(r.pageOfPosition(int(text.indexOf(QLatin1String(word)))));
        QCOMPARE(laidOut, pages);
        QCOMPARE(r.pageCount(), pages.last());
    }
}

void TestPagination::headerFooterParagraphSpace_data()
{
    // A 9-point line of Liberation Serif is 207 twips; headers at 720, footers at 864 from the edges
    // of a letter page with 1-inch margins. Figures from the other word processor's PDFs: a footer's
    // space after lifts its text, its space before does not move it; a header's space before lowers
    // its text, its space after counts in how far the header reaches into the body.
    QTest::addColumn<QString>("story");
    QTest::addColumn<qreal>("headerTop");
    QTest::addColumn<qreal>("footerBottom");
    QTest::addColumn<int>("bodyTop");
    QTest::newRow("plain") << "" << 720.0 << 15840.0 - 864 << 1440;
    QTest::newRow("footer space after") << "{\\footer\\pard\\sa115\\fs18 Page\\par}" << 720.0 << 15840.0 - 864 - 115
                                        << 1440;
    QTest::newRow("footer space before") << "{\\footer\\pard\\sb600\\fs18 Page\\par}" << 720.0 << 15840.0 - 864 << 1440;
    QTest::newRow("header space before") << "{\\header\\pard\\sb600\\fs18 Head\\par}" << 720.0 + 600 << 15840.0 - 864
                                         << 720 + 600 + 207;
    QTest::newRow("header space after") << "{\\header\\pard\\sa600\\fs18 Head\\par}" << 720.0 << 15840.0 - 864
                                        << 720 + 207 + 600;
}

void TestPagination::headerFooterParagraphSpace()
{
    QFETCH(QString, story);
    QFETCH(qreal, headerTop);
    QFETCH(qreal, footerBottom);
    QFETCH(int, bodyTop);
    const QString head = story.startsWith(QLatin1String("{\\header")) ? story : "{\\header\\pard\\fs18 Head\\par}";
    const QString foot = story.startsWith(QLatin1String("{\\footer")) ? story : "{\\footer\\pard\\fs18 Page\\par}";
    wp::TextDocument d;
    QVERIFY(
        d.loadRtf(("{\\rtf1\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\margt1440\\margb1440\\headery720\\footery864" +
                   head + foot + "\\pard\\fs24 Body\\par}")
                      .toLatin1())
            .ok());
    wp::PageRenderer r(d);
    QCOMPARE(qRound(r.headerFooterRect(1, wp::Header).top()), qRound(headerTop));
    QCOMPARE(qRound(r.headerFooterRect(1, wp::Footer).bottom()), qRound(footerBottom));
    QVERIFY2(std::abs(d.bodyPage().top - bodyTop) <= 2, qPrintable(QString::number(d.bodyPage().top)));
}

void TestPagination::tallHeaderPushesBody()
{
    wp::TextDocument d;
    QVERIFY(d.loadRtf("{\\rtf1\\margt1440\\margb1440\\headery720\\footery720{\\header h1\\par h2\\par h3\\par h4\\par "
                      "h5\\par}{\\footer f\\par} body\\par}")
                .ok());
    wp::PageRenderer r(d);
    // Five lines do not fit in the header's 720-twip gap: the body starts below them.
    const QRectF head = r.headerFooterRect(1, wp::Header);
    QVERIFY(head.bottom() > 1440);
    QCOMPARE(d.bodyPage().top, qCeil(head.bottom()));
    // One footer line fits in its gap: the bottom margin stays.
    QCOMPARE(d.bodyPage().bottom, 1440);
    QCOMPARE(d.body()->pageSize().height(), qreal(d.bodyPage().bodyHeight()));
    // The body follows when the header grows later.
    const int before = d.bodyPage().top;
    QTextCursor c(d.headerFooter(wp::Header));
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral("\nh6\nh7"));
    QVERIFY(d.bodyPage().top > before);
    QCOMPARE(d.body()->pageSize().height(), qreal(d.bodyPage().bodyHeight()));
    // The stored margins are the user's; only the laid-out page moves.
    QCOMPARE(d.pageSetup().top, 1440);
}

void TestPagination::headerFooterTallerThanItsShare_data()
{
    // A header of 100 lines, a footer of 100 lines, or both, over 200 body lines of 12-point
    // Liberation Sans. Writer gives a header at most four fifths of the room from its top to the
    // bottom margin (to the footer's edge where there is a footer), cuts it there, and lays the body
    // out in the rest; a footer the same from the other side; with both, the header first, the
    // footer left its first line under the body. Writer's page counts and the places of the first
    // and last lines it draws on page 2, in points.
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<int>("headerLines");
    QTest::addColumn<int>("footerLines");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QList<WriterWord>>("words");
    QTest::newRow("tall header") << QByteArray() << 100 << 0 << 23
                                 << QList<WriterWord>{{2, "hline", 1, 72.1, 35.8},
                                                      {2, "hline", 40, 72.1, 574.0},
                                                      {2, "bline", 1, 72.1, 583.1},
                                                      {2, "bline", 9, 72.1, 693.5}};
    QTest::newRow("tall footer") << QByteArray() << 0 << 100 << 23
                                 << QList<WriterWord>{{2, "bline", 1, 72.1, 71.9},
                                                      {2, "bline", 9, 72.1, 182.3},
                                                      {2, "fline", 1, 72.1, 208.6},
                                                      {2, "fline", 40, 72.1, 746.8}};
    QTest::newRow("tall header and footer") << QByteArray() << 100 << 100 << 20
                                            << QList<WriterWord>{{2, "hline", 42, 72.1, 601.6},
                                                                 {2, "bline", 1, 72.1, 611.9},
                                                                 {2, "bline", 10, 72.1, 736.1},
                                                                 {2, "fline", 1, 72.1, 755.8}};
    QTest::newRow("tall paper") << QByteArray("\\paperh20000") << 100 << 0 << 17
                                << QList<WriterWord>{{2, "hline", 52, 72.1, 739.6},
                                                     {2, "bline", 1, 72.1, 749.5},
                                                     {2, "bline", 12, 72.1, 901.3}};
    QTest::newRow("two-inch margins") << QByteArray("\\margt2880\\margb2880") << 100 << 0 << 25
                                      << QList<WriterWord>{{2, "hline", 36, 72.1, 518.8},
                                                           {2, "bline", 1, 72.1, 525.5},
                                                           {2, "bline", 8, 72.1, 622.1}};
    QTest::newRow("header lower") << QByteArray("\\headery2000") << 100 << 0 << 25
                                  << QList<WriterWord>{{2, "hline", 1, 72.1, 99.8},
                                                       {2, "hline", 36, 72.1, 582.8},
                                                       {2, "bline", 1, 72.1, 595.9},
                                                       {2, "bline", 8, 72.1, 692.5}};
}

void TestPagination::headerFooterTallerThanItsShare()
{
    QFETCH(QByteArray, page);
    QFETCH(int, headerLines);
    QFETCH(int, footerLines);
    QFETCH(int, pages);
    QFETCH(QList<WriterWord>, words);
    auto lines = [](const char *word, int n) {
        QByteArray text;
        for (int i = 0; i < n; ++i)
            text += word + QByteArray(" ") + QByteArray::number(i) + "\\par ";
        return text;
    };
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24" + page;
    if (headerLines)
        rtf += "{\\header \\pard " + lines("hline", headerLines) + "}";
    if (footerLines)
        rtf += "{\\footer \\pard " + lines("fline", footerLines) + "}";
    rtf += "\\pard " + lines("bline", 200) + "}";
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    const QString off = differsFromWriter(d, pages, words, 1, 1);
    QVERIFY2(off.isEmpty(), qPrintable(off));
}

void TestPagination::lineHeights_data()
{
    // As word processors lay out: a line is the font's ascent, descent and line gap, so 12-pt
    // Liberation Serif takes 13.8 pt (276 twips). The names documents use lay out as their
    // metric-compatible stand-ins. Where fontconfig stands a URW font in for a PostScript name,
    // Writer spaces its lines by the font's header, 1.2 em (its Windows figures give 1.33 em).
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("standIn");
    QTest::addColumn<QString>("systemFamily"); // what the name must stand for, else the row is skipped
    QTest::addColumn<int>("twips");
    const QString liberation = QStringLiteral("Liberation Serif");
    QTest::newRow("Liberation Serif") << liberation << QString() << liberation << 276;
    QTest::newRow("Times New Roman") << QStringLiteral("Times New Roman") << liberation << liberation << 276;
    QTest::newRow("Arial") << QStringLiteral("Arial") << QStringLiteral("Liberation Sans") << liberation << 276;
    QTest::newRow("Courier New") << QStringLiteral("Courier New") << QStringLiteral("Liberation Mono") << liberation
                                 << 272;
    QTest::newRow("Times") << QStringLiteral("Times") << QString() << QStringLiteral("Nimbus Roman") << 288;
    QTest::newRow("Helvetica") << QStringLiteral("Helvetica") << QString() << QStringLiteral("Nimbus Sans") << 288;
    QTest::newRow("Courier") << QStringLiteral("Courier") << QString() << QStringLiteral("Nimbus Mono PS") << 288;
    QTest::newRow("Palatino Linotype") << QStringLiteral("Palatino Linotype") << QString() << QStringLiteral("P052")
                                       << 288;
}

void TestPagination::lineHeights()
{
    QFETCH(QString, family);
    QFETCH(QString, standIn);
    QFETCH(QString, systemFamily);
    QFETCH(int, twips);
    if (!QFontDatabase::hasFamily(QStringLiteral("Liberation Serif")))
        QSKIP("fonts-liberation2 is not installed");
    if (systemFamily != QLatin1String("Liberation Serif") && wp::matchedFamily(family) != systemFamily)
        QSKIP(qPrintable(family + QStringLiteral(" does not stand for ") + systemFamily + QStringLiteral(" here")));
    // Read as a document names its fonts: that is where the line spacing of a stand-in is set up.
    auto lineHeight = [](const QString &name) {
        QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 " + name.toUtf8() + ";}}\\f0\\fs24 ";
        for (int i = 0; i < 20; ++i)
            rtf += "Line " + QByteArray::number(i) + "\\par ";
        wp::TextDocument d;
        if (!d.loadRtf(rtf + "}").ok())
            return -1.0;
        wp::PageRenderer(d).pageCount();
        QAbstractTextDocumentLayout *layout = d.body()->documentLayout();
        const qreal first = layout->blockBoundingRect(d.body()->findBlockByNumber(0)).top();
        const qreal last = layout->blockBoundingRect(d.body()->findBlockByNumber(19)).top();
        return (last - first) / 19;
    };
    const qreal height = lineHeight(family);
    QVERIFY2(std::abs(height - twips) <= 4, qPrintable(QString::number(height)));
    if (!standIn.isEmpty())
        QCOMPARE(height, lineHeight(standIn));
}

void TestPagination::damagedFontsLeftAlone_data()
{
    // The fonts of the system are read to respace their lines; a file cut short or not a font at
    // all is left to Qt.
    QTest::addColumn<QByteArray>("data");
    QFile file(QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf"));
    const QByteArray font = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not a font") << QByteArray("OTTO this is no font at all");
    QTest::newRow("directory only") << font.left(12 + 16 * 4);
    QTest::newRow("cut in the middle") << font.left(font.size() / 2);
    QTest::newRow("huge table count") << QByteArray::fromHex("00010000ffff0000000000000000");
}

void TestPagination::damagedFontsLeftAlone()
{
    QFETCH(QByteArray, data);
    bool needed = true;
    QVERIFY(wp::withHeaderLineMetrics(data, QStringLiteral("Times"), &needed).isEmpty());
    QVERIFY(!needed);
}

void TestPagination::spaceBetweenParagraphsAdds_data()
{
    // Word processors put the space after a paragraph and the space before the next one between
    // them, both; the file keeps each paragraph's own.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("gap"); // between the first paragraph's bottom and the second's top
    const QByteArray head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}";
    QTest::newRow("after and before") << head + "\\pard\\sa400 One\\par\\pard\\sb300 Two\\par}" << 700;
    QTest::newRow("after only") << head + "\\pard\\sa400 One\\par\\pard Two\\par}" << 400;
    QTest::newRow("before only") << head + "\\pard One\\par\\pard\\sb300 Two\\par}" << 300;
    QTest::newRow("in a table cell") << head + "\\trowd\\cellx4000\\pard\\intbl\\sa400 One\\par\\pard\\intbl\\sb300 "
                                               "Two\\cell\\row\\pard\\par}"
                                     << 700;
    QTest::newRow("framed")
        << head + "\\pard\\sa400 One\\par\\pard\\sb300\\brdrt\\brdrs\\brdrw20\\brsp100 Two\\par}"
        << 820; // Documents Writer took from Word's format say the larger of the two stands between them.
    QTest::newRow("larger only, after larger")
        << head + "\\htmautsp\\pard\\sa400 One\\par\\pard\\sb300 Two\\par}" << 400;
    QTest::newRow("larger only, before larger")
        << head + "\\htmautsp\\pard\\sa200 One\\par\\pard\\sb480 Two\\par}" << 480;
    QTest::newRow("larger only, in a table cell") << head + "\\htmautsp\\trowd\\cellx4000\\pard\\intbl\\sa400 "
                                                            "One\\par\\pard\\intbl\\sb300 Two\\cell\\row\\pard\\par}"
                                                  << 400;
}

void TestPagination::spaceBetweenParagraphsAdds()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, gap);
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    const QByteArray written = d.toRtf();
    QVERIFY(written.contains("\\sa400") || !rtf.contains("\\sa400"));
    QVERIFY(written.contains("\\sb300") || !rtf.contains("\\sb300"));
    QVERIFY(!written.contains("\\sb700") && !written.contains("\\sb400"));
    QCOMPARE(written.contains("\\htmautsp"), rtf.contains("\\htmautsp"));
    wp::TextDocument again;
    QVERIFY(again.loadRtf(written).ok());
    QCOMPARE(again.toRtf(), written);
    for (wp::TextDocument *doc : {&d, &again}) {
        wp::PageRenderer(*doc).pageCount();
        QAbstractTextDocumentLayout *layout = doc->body()->documentLayout();
        QTextBlock one, two;
        for (QTextBlock b = doc->body()->begin(); b.isValid(); b = b.next()) {
            if (b.text() == QLatin1String("One"))
                one = b;
            else if (b.text() == QLatin1String("Two"))
                two = b;
        }
        QVERIFY(one.isValid() && two.isValid());
        const qreal between = layout->blockBoundingRect(two).top() - layout->blockBoundingRect(one).bottom();
        QVERIFY2(std::abs(between - gap) <= 2, qPrintable(QString::number(between)));
    }
}

void TestPagination::spaceAboveFirstParagraph_data()
{
    // The space above the first paragraph stands at the top of the first page, as in other word
    // processors; the file keeps the paragraph's own spacing.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("top"); // the first line's top, in twips from the page's top; -1 not looked at
    const QByteArray head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}"
                            "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440";
    QTest::newRow("heading") << head + "\\pard\\sb240\\fs32 Heading\\par\\pard\\fs24 Body\\par}" << 1680;
    QTest::newRow("no space") << head + "\\pard\\fs32 Heading\\par\\pard\\fs24 Body\\par}" << 1440;
    QTest::newRow("after a page break") << head + "\\pard\\pagebb\\sb360\\fs32 Heading\\par\\pard\\fs24 Body\\par}"
                                        << 1800;
    QTest::newRow("line spacing of its own")
        << head + "\\pard\\sb240\\sl400\\slmult0\\fs32 Heading\\par\\pard\\fs24 Body\\par}" << -1;
    QTest::newRow("list item") << head + "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\leveljc0"
                                         "\\levelstartat1\\levelfollow0{\\leveltext \\'02\\'00.;}{\\levelnumbers\\'01;}"
                                         "\\fi-360\\li720}\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1"
                                         "\\listoverridecount0\\ls1}}\\pard\\ls1\\sb200\\fi-360\\li720\\fs24 Item\\par}"
                               << 1640;
}

void TestPagination::spaceAboveFirstParagraph()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, top);
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    QVERIFY(!d.body()->isUndoAvailable());
    wp::PageRenderer r(d);
    int page = 0;
    QRectF line;
    QVERIFY(r.caretPlace(0, &page, &line));
    if (top >= 0) {
        QCOMPARE(page, 1);
        QVERIFY2(qAbs(line.top() - top) <= 2, qPrintable(QString::number(line.top())));
    }
    // Written back as read: the paragraph's spacing, not the layout's.
    const QByteArray written = d.toRtf();
    for (const char *word : {"\\sb240", "\\sb360", "\\sb200", "\\sl400"})
        QCOMPARE(written.contains(word), rtf.contains(word));
    QCOMPARE(written.contains("\\sl"), rtf.contains("\\sl"));
    wp::TextDocument again;
    QVERIFY(again.loadRtf(written).ok());
    QCOMPARE(again.toRtf(), written);
}

void TestPagination::firstParagraphSpaceAfterEdits()
{
    wp::TextDocument d;
    QVERIFY(d.loadRtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}\\margt1440"
                      "\\pard\\sb240\\fs32 Heading\\par\\pard\\fs24 Body\\par}")
                .ok());
    wp::PageRenderer r(d);
    const auto firstTop = [&] {
        int page = 0;
        QRectF line;
        return r.caretPlace(0, &page, &line) ? line.top() : -1;
    };
    QVERIFY(qAbs(firstTop() - 1680) <= 2);
    // A paragraph begun at the heading's end takes its format, but not the room above it.
    QTextCursor c(d.body());
    c.setPosition(d.body()->begin().length() - 1);
    c.insertBlock();
    c.insertText(QStringLiteral("Second"));
    wp::addSpaceBetweenParagraphs(d.body());
    const QTextBlock second = d.body()->begin().next();
    QCOMPARE(second.text(), QStringLiteral("Second"));
    QCOMPARE(second.blockFormat().lineHeightType(), int(QTextBlockFormat::SingleHeight));
    QVERIFY(!d.toRtf().contains("\\sl"));
    // A heading grown to two lines keeps its lines as the layout spaces them: the space above goes.
    c.setPosition(0);
    c.insertText(QStringLiteral("A heading long enough to take two lines of the page at this size of type "));
    wp::addSpaceBetweenParagraphs(d.body());
    QCOMPARE(d.body()->begin().blockFormat().lineHeightType(), int(QTextBlockFormat::SingleHeight));
    // Back to one line, the space is there again.
    c.setPosition(0);
    c.setPosition(75, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    wp::addSpaceBetweenParagraphs(d.body());
    QVERIFY2(qAbs(firstTop() - 1680) <= 2, qPrintable(QString::number(firstTop())));
    QVERIFY(!d.toRtf().contains("\\sl"));
}

void TestPagination::spaceAtFlowingPageTops_data()
{
    // Where the text flows on to a new page between two paragraphs, the page begins with the next
    // paragraph's line at the body's top, as Writer begins it: the space below the one before and
    // the space above it stay out. After a page break the space above stays.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("first"); // the first word of the second page
    QTest::addColumn<int>("top");       // its line's top, in twips from the page's top
    const QByteArray head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}"
                            "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440";
    const auto paragraphs = [](const char *format, int count) {
        QByteArray rtf;
        for (int i = 0; i < count; ++i)
            rtf += QByteArray("\\pard\\plain") + format + "\\fs24 Line" + QByteArray::number(i) + " of a plan.\\par\n";
        return rtf;
    };
    // 33 lines of 13.8 points and 32 gaps of 6 fill the page to within 0.6 points: the gap after
    // the last crosses the edge.
    QTest::newRow("space below") << head + paragraphs("\\sa120", 40) + "}" << QStringLiteral("Line33") << 1440;
    QTest::newRow("space above") << head + paragraphs("\\sb240", 45) + "}" << QStringLiteral("Line25") << 1440;
    QTest::newRow("both") << head + paragraphs("\\sb240\\sa120", 40) + "}" << QStringLiteral("Line20") << 1440;
    QTest::newRow("after a page break") << head + paragraphs("\\sa120", 10) +
                                               "\\pard\\plain\\pagebb\\sb240\\fs24 Broken\\par}"
                                        << QStringLiteral("Broken") << 1680;
    // The space after the paragraph before a page break stays on its page: Writer begins the next
    // page at the body's top (71.8 points from the paper's top in its PDF) plus the new page's own
    // space above (83.8 with 12 points).
    QTest::newRow("space after, \\page") << head + "\\pard\\sa600\\fs24 One\\par\\page\\pard\\fs24 Two\\par}"
                                         << QStringLiteral("Two") << 1440;
    QTest::newRow("space after, \\pagebb")
        << head + "\\pard\\sa115\\fs24 One\\par\\pard\\pagebb\\fs24 Two\\par}" << QStringLiteral("Two") << 1440;
    QTest::newRow("space after, \\pagebb with space above")
        << head + "\\pard\\sa600\\fs24 One\\par\\pard\\pagebb\\sb240\\fs24 Two\\par}" << QStringLiteral("Two") << 1680;
    QTest::newRow("space after, \\page within a paragraph")
        << head + "\\pard\\sa600\\fs24 One\\page Two\\par}" << QStringLiteral("Two") << 1440;
}

void TestPagination::spaceAtFlowingPageTops()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, first);
    QFETCH(int, top);
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    const QByteArray read = d.toRtf();
    const bool modified = d.body()->isModified();
    wp::PageRenderer r(d);
    r.pageCount();
    const int at = int(d.plainText().indexOf(first));
    QVERIFY(at >= 0);
    int page = 0;
    QRectF line;
    QVERIFY(r.caretPlace(at, &page, &line));
    QCOMPARE(page, 2);
    QVERIFY2(qAbs(line.top() - top) <= 2, qPrintable(QString::number(line.top())));
    // The word before it ends the first page.
    QCOMPARE(r.pageOfPosition(at - 2), 1);
    // Laying pages out is no edit: nothing to undo, nothing to save, the file as read.
    QVERIFY(!d.body()->isUndoAvailable());
    QCOMPARE(d.body()->isModified(), modified);
    QCOMPARE(d.toRtf(), read);

    // A paragraph more at the start moves the page's edge; the page still begins at its top, and
    // one undo takes the paragraph and the new page tops back.
    QTextCursor c(d.body());
    c.beginEditBlock();
    c.insertText(QStringLiteral("Opening words"));
    c.insertBlock();
    c.endEditBlock();
    r.pageCount();
    const int moved = int(d.plainText().indexOf(first));
    QVERIFY(r.caretPlace(moved, &page, &line));
    QVERIFY(page == 2 || qAbs(line.top() - 1440) > 2 || top != 1440);
    d.body()->undo();
    r.pageCount();
    QCOMPARE(d.toRtf(), read);
    QVERIFY(r.caretPlace(at, &page, &line));
    QCOMPARE(page, 2);
    QVERIFY2(qAbs(line.top() - top) <= 2, qPrintable(QString::number(line.top())));

    // Kept with the next, the first paragraph takes the pages to a copy of the body: the body
    // keeps every paragraph's space whole, and the page still begins at its top.
    QTextCursor keep(d.body());
    QTextBlockFormat f = keep.blockFormat();
    f.setProperty(wp::KeepWithNextProperty, true);
    keep.setBlockFormat(f);
    r.pageCount();
    for (QTextBlock b = d.body()->begin(); b.isValid(); b = b.next())
        QVERIFY(!b.blockFormat().hasProperty(wp::TopCutProperty) &&
                !b.blockFormat().hasProperty(wp::BottomCutProperty));
    QVERIFY(r.caretPlace(at, &page, &line));
    QCOMPARE(page, 2);
    QVERIFY2(qAbs(line.top() - top) <= 2, qPrintable(QString::number(line.top())));
}

void TestPagination::spaceAfterBeforePageBreakEdits()
{
    // The space after the paragraph before a page break stays out of the next page's top, follows
    // edits that move the break away from it, and stays in the file.
    wp::TextDocument d;
    QVERIFY(d.loadRtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}\\paperw12240\\paperh15840"
                      "\\margl1440\\margr1440\\margt1440\\margb1440\\pard\\sa600\\fs24 One\\par\\page\\pard\\fs24 "
                      "Two\\par}")
                .ok());
    const QByteArray read = d.toRtf();
    QCOMPARE(read.count("\\sa600"), 1);
    wp::TextDocument again;
    QVERIFY(again.loadRtf(read).ok());
    QCOMPARE(again.toRtf(), read);
    wp::PageRenderer r(d);
    const auto top = [&](const QString &word, int wantPage) {
        r.pageCount();
        int page = 0;
        QRectF line;
        if (!r.caretPlace(int(d.plainText().indexOf(word)), &page, &line) || page != wantPage)
            return -1.0;
        return line.top();
    };
    QVERIFY2(qAbs(top(QStringLiteral("Two"), 2) - 1440) <= 2, qPrintable(QString::number(top("Two", 2))));

    // A paragraph typed after "One": the space after it now stands between the two, the new one
    // takes it to the break, and the page still begins at its top.
    const qreal oneTop = top(QStringLiteral("One"), 1);
    QTextCursor c(d.body());
    c.beginEditBlock();
    c.setPosition(3);
    c.insertBlock();
    c.insertText(QStringLiteral("Mid"));
    c.endEditBlock();
    wp::addSpaceBetweenParagraphs(d.body());
    const qreal gap = top(QStringLiteral("Mid"), 1) - oneTop;
    QVERIFY2(gap > 600 && gap < 900, qPrintable(QString::number(gap)));
    QVERIFY2(qAbs(top(QStringLiteral("Two"), 2) - 1440) <= 2, qPrintable(QString::number(top("Two", 2))));
    QCOMPARE(d.toRtf().count("\\sa600"), 2);

    // Undone, the document is as read.
    d.body()->undo();
    wp::addSpaceBetweenParagraphs(d.body());
    QCOMPARE(d.toRtf(), read);
    QVERIFY2(qAbs(top(QStringLiteral("Two"), 2) - 1440) <= 2, qPrintable(QString::number(top("Two", 2))));

    // Without the break the space after stands between them again.
    QTextCursor two(d.body()->findBlockByNumber(1));
    QTextBlockFormat f = two.blockFormat();
    f.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
    two.setBlockFormat(f);
    wp::addSpaceBetweenParagraphs(d.body());
    const qreal twoTop = top(QStringLiteral("Two"), 1);
    QVERIFY2(twoTop - oneTop > 600 && twoTop - oneTop < 900, qPrintable(QString::number(twoTop - oneTop)));
    QCOMPARE(d.toRtf().count("\\sa600"), 1);
}

void TestPagination::pageBreakParagraphs_data()
{
    // Where a page break leaves empty lines at the next page's top, as Writer lays the file out
    // (figures from its PDF: the first line's top at 71.8 points, each empty line 13.8 below).
    // A paragraph of nothing but a page break is none: "\page\par" starts the next paragraph on
    // the new page; a break at the end of a paragraph's text, or \pagebb on an empty paragraph,
    // keeps an empty line there.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("top"); // of "Two" on the last page, in twips from the paper's top
    QTest::newRow("\\page\\par between paragraphs")
        << QByteArray("One\\par\\page\\par\\pard\\fs24 Two\\par") << 2 << 1436;
    QTest::newRow("\\page\\par, then an empty paragraph")
        << QByteArray("One\\par\\page\\par\\par\\pard\\fs24 Two\\par") << 2 << 1712;
    QTest::newRow("\\page, formats, \\par")
        << QByteArray("One\\par\\page\\pard\\plain\\fs24\\par\\pard\\fs24 Two\\par") << 2 << 1436;
    QTest::newRow("\\page, a group with \\par")
        << QByteArray("One\\par\\page{\\b\\par}\\pard\\fs24 Two\\par") << 2 << 1436;
    QTest::newRow("\\page\\par twice") << QByteArray("One\\par\\page\\par\\page\\par\\pard\\fs24 Two\\par") << 3
                                       << 1436;
    QTest::newRow("\\page\\par before a table")
        << QByteArray("One\\par\\page\\par\\trowd\\cellx3000\\pard\\intbl\\fs24 Two\\cell\\row\\pard\\par") << 2
        << 1436;
    QTest::newRow("\\page\\par ending the document") << QByteArray("One\\par\\page\\par Two") << 2 << 1436;
    QTest::newRow("\\page in a paragraph's text") << QByteArray("One\\page Mid\\par\\pard\\fs24 Two\\par") << 2 << 1712;
    QTest::newRow("\\page at a paragraph's end") << QByteArray("One\\page\\par\\pard\\fs24 Two\\par") << 2 << 1712;
    QTest::newRow("\\page at a paragraph's end, an empty paragraph")
        << QByteArray("One\\page\\par\\par\\pard\\fs24 Two\\par") << 2 << 1988;
    QTest::newRow("\\pagebb on an empty paragraph")
        << QByteArray("One\\par\\pard\\pagebb\\fs24\\par\\pard\\fs24 Two\\par") << 2 << 1712;
    QTest::newRow("\\page\\par then \\pagebb")
        << QByteArray("One\\par\\page\\par\\pard\\pagebb\\fs24 Two\\par") << 2 << 1436;
}

void TestPagination::pageBreakParagraphs()
{
    QFETCH(QByteArray, body);
    QFETCH(int, pages);
    QFETCH(int, top);
    const QByteArray head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}"
                            "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440\\pard\\fs24 ";
    wp::TextDocument d;
    QVERIFY(d.loadRtf(head + body + "}").ok());
    // The file written back reads as the same pages.
    wp::TextDocument again;
    QVERIFY(again.loadRtf(d.toRtf()).ok());
    QCOMPARE(again.plainText(), d.plainText());
    for (wp::TextDocument *doc : {&d, &again}) {
        wp::PageRenderer r(*doc);
        QCOMPARE(r.pageCount(), pages);
        const int at = int(doc->plainText().indexOf(QStringLiteral("Two")));
        QVERIFY(at >= 0);
        int page = 0;
        QRectF line;
        QVERIFY(r.caretPlace(at, &page, &line));
        QCOMPARE(page, pages);
        QVERIFY2(qAbs(line.top() - top) <= 6, qPrintable(QString::number(line.top())));
    }
}

void TestPagination::tableRowsAsTallAsText_data()
{
    // The gap between cells is horizontal only, as word processors lay rows out: a table of
    // one-line rows takes as many pages as the same lines as paragraphs.
    QTest::addColumn<bool>("fromRtf");
    QTest::addColumn<bool>("bordered");
    QTest::newRow("inserted") << false << false;
    QTest::newRow("read") << true << false;
    // One half-point line between rows, as other word processors draw a bordered table.
    QTest::newRow("bordered, read") << true << true;
}

void TestPagination::tableRowsAsTallAsText()
{
    QFETCH(bool, fromRtf);
    QFETCH(bool, bordered);
    wp::TextDocument d;
    QTextCursor c(d.body());
    QTextTable *t = d.insertTable(c, 40, 2);
    if (bordered)
        wp::setTableBorders(t, true);
    for (int r = 0; r < 40; ++r)
        t->cellAt(r, 0).firstCursorPosition().insertText(QStringLiteral("Row %1").arg(r));
    wp::TextDocument read;
    if (fromRtf)
        QVERIFY(read.loadRtf(d.toRtf()).ok());
    wp::TextDocument &doc = fromRtf ? read : d;
    t = doc.tableByNumber(1);
    QVERIFY(t);
    wp::PageRenderer(doc).pageCount();
    QAbstractTextDocumentLayout *layout = doc.body()->documentLayout();
    auto top = [&](int row) {
        return layout->blockBoundingRect(t->cellAt(row, 0).firstCursorPosition().block()).top();
    };
    const qreal pitch = (top(39) - top(0)) / 39;
    const qreal line = t->cellAt(0, 0).firstCursorPosition().block().layout()->lineAt(0).height() + (bordered ? 10 : 0);
    QVERIFY(wp::hasTableBorders(t) == bordered);
    QVERIFY2(std::abs(pitch - line) <= 2, qPrintable(QStringLiteral("row %1, line %2").arg(pitch).arg(line)));
}

void TestPagination::renderedPagesHaveInk()
{
    // Each page drawn at screen scale shows its own slice: pages differ and none is blank.
    wp::TextDocument d;
    markedParagraphs(d, 30);
    wp::PageRenderer r(d);
    QVERIFY(r.pageCount() >= 2);
    QList<QImage> images;
    for (int p = 1; p <= r.pageCount(); ++p) {
        QImage img(612, 792, QImage::Format_RGB32);
        img.fill(Qt::gray);
        QPainter painter(&img);
        r.renderPage(&painter, p, 612.0 / 12240);
        painter.end();
        int dark = 0;
        for (int y = 0; y < img.height(); y += 2)
            for (int x = 0; x < img.width(); x += 2)
                dark += qGray(img.pixel(x, y)) < 100;
        QVERIFY2(dark > 50, qPrintable(QStringLiteral("page %1 blank").arg(p)));
        images << img;
    }
    QVERIFY(images[0] != images[1]);
}

// Paragraphs with widow control on pages of six exact 12-point lines: `filler` one-line
// paragraphs, then `before` (a paragraph of one line, or none), then a paragraph of `lines` lines
// with widow control as `control` says; where each of that paragraph's lines is printed.
void TestPagination::widowsAndOrphans_data()
{
    QTest::addColumn<int>("filler");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<QList<int>>("pages");
    QTest::addColumn<int>("beforePage");
    const QByteArray on("\\widctlpar"), off("\\nowidctlpar");
    QTest::newRow("one line at the foot: all go on") << 5 << QByteArray() << 4 << on << QList<int>{2, 2, 2, 2} << 0;
    QTest::newRow("without control the line stays") << 5 << QByteArray() << 4 << off << QList<int>{1, 2, 2, 2} << 0;
    QTest::newRow("not said is without control")
        << 5 << QByteArray() << 4 << QByteArray() << QList<int>{1, 2, 2, 2} << 0;
    QTest::newRow("one line at the head: one goes along")
        << 3 << QByteArray() << 4 << on << QList<int>{1, 1, 2, 2} << 0;
    QTest::newRow("three lines that cannot part go whole") << 4 << QByteArray() << 3 << on << QList<int>{2, 2, 2} << 0;
    QTest::newRow("two lines go whole") << 5 << QByteArray() << 2 << on << QList<int>{2, 2} << 0;
    QTest::newRow("five lines, three stay") << 2 << QByteArray() << 5 << on << QList<int>{1, 1, 1, 2, 2} << 0;
    QTest::newRow("longer than a page") << 0 << QByteArray() << 7 << on << QList<int>{1, 1, 1, 1, 1, 2, 2} << 0;
    QTest::newRow("two pages and a line")
        << 0 << QByteArray() << 13 << on << QList<int>{1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3} << 0;
    QTest::newRow("a heading kept with it goes along")
        << 4 << QByteArray("\\keepn Heading") << 4 << on << QList<int>{2, 2, 2, 2} << 2;
    QTest::newRow("a paragraph not kept with it stays")
        << 4 << QByteArray("Before") << 4 << on << QList<int>{2, 2, 2, 2} << 1;
    QTest::newRow("a list item goes whole") << 3 << QByteArray() << 4 << on + "\\ls1" << QList<int>{2, 2, 2, 2} << 0;
    QTest::newRow("fits on its page") << 1 << QByteArray() << 5 << on << QList<int>{1, 1, 1, 1, 1} << 0;
}

// The document of widowsAndOrphans(); `head` goes before the page's size.
static QByteArray widowDocument(int filler, const QByteArray &before, int lines, const QByteArray &control,
                                const QByteArray &head = {})
{
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}"
                     "{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}"
                     "\\listid1}}{\\listoverridetable{\\listoverride\\listid1\\ls1}}" +
                     head + "\\paperw6000\\paperh2940\\margl720\\margr720\\margt720\\margb720\n";
    const QByteArray line = "\\pard\\sl-240\\slmult0\\f0\\fs20 ";
    for (int i = 0; i < filler; ++i)
        rtf += line + "Filler " + QByteArray::number(i) + "\\par\n";
    if (!before.isEmpty())
        rtf += line + before + "\\par\n";
    rtf += line + control + (control.isEmpty() ? "" : " ");
    for (int i = 0; i < lines; ++i)
        rtf += (i ? "\\line Line " : "Line ") + QByteArray::number(i);
    return rtf + "\\par}";
}

void TestPagination::widowsAndOrphans()
{
    QFETCH(int, filler);
    QFETCH(QByteArray, before);
    QFETCH(int, lines);
    QFETCH(QByteArray, control);
    QFETCH(QList<int>, pages);
    QFETCH(int, beforePage);
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(widowDocument(filler, before, lines, control)).ok());
    const wp::PageRenderer pages_(doc);
    QTextBlock last = doc.body()->lastBlock();
    while (last.isValid() && !last.text().startsWith(QLatin1String("Line 0")))
        last = last.previous();
    QVERIFY(last.isValid());
    QList<int> found;
    for (int i = 0; i < lines; ++i) {
        const qsizetype at = last.text().indexOf(QStringLiteral("Line %1").arg(i));
        found << pages_.pageOfPosition(last.position() + int(at));
    }
    QCOMPARE(found, pages);
    if (beforePage > 0)
        QCOMPARE(pages_.pageOfPosition(last.previous().position()), beforePage);
}

// Where a paragraph's widow control comes from, as Writer reads it: the paragraph's own word, then
// its style's (or that of the style it builds on); the document's \widowctrl is style 0's, and so
// that of paragraphs that name no style and of styles built on style 0. Four lines after five
// filler lines, where one would be left at the foot, or after three, where one would go alone to
// the next page: whether their pages in Writer's PDF show them kept.
void TestPagination::widowControlAsWriterReadsIt_data()
{
    QTest::addColumn<QByteArray>("defaults");
    QTest::addColumn<QByteArray>("styles");
    QTest::addColumn<QByteArray>("control"); // the paragraph's style and words
    QTest::addColumn<bool>("kept");
    const QByteArray document("\\widowctrl"), normal("{\\s0 Normal;}"), normalOn("{\\s0\\widctlpar Normal;}"),
        normalOff("{\\s0\\nowidctlpar Normal;}"), on("{\\s1\\widctlpar On;}"), off("{\\s2\\nowidctlpar Off;}");
    QTest::newRow("none anywhere") << QByteArray() << QByteArray() << QByteArray() << false;
    QTest::newRow("the document's") << document << QByteArray() << QByteArray() << true;
    QTest::newRow("the document's, in a style built on style 0")
        << document << normal + "{\\s3\\sbasedon0 Plain;}" << QByteArray("\\s3") << true;
    QTest::newRow("the document's is not another style's")
        << document << normal + "{\\s3 Plain;}" << QByteArray("\\s3") << false;
    QTest::newRow("style 0's over the document's") << document << normalOff << QByteArray() << false;
    QTest::newRow("style 0's") << QByteArray() << normalOn << QByteArray() << true;
    QTest::newRow("style 0's is not another style's")
        << QByteArray() << normalOn + "{\\s3 Plain;}" << QByteArray("\\s3") << false;
    QTest::newRow("a style's") << QByteArray() << on << QByteArray("\\s1") << true;
    QTest::newRow("a style's over the document's") << document << off << QByteArray("\\s2") << false;
    QTest::newRow("the paragraph's over its style's") << document << on << QByteArray("\\s1\\nowidctlpar") << false;
    QTest::newRow("the paragraph's over its style's off")
        << QByteArray() << off << QByteArray("\\s2\\widctlpar") << true;
    QTest::newRow("the style it builds on")
        << QByteArray() << on + "{\\s4\\sbasedon1 Under;}" << QByteArray("\\s4") << true;
    QTest::newRow("the style it builds on over the document's")
        << document << off + "{\\s5\\sbasedon2 Under;}" << QByteArray("\\s5") << false;
    QTest::newRow("a style's own over the one it builds on")
        << QByteArray() << on + "{\\s6\\sbasedon1\\nowidctlpar Under;}" << QByteArray("\\s6") << false;
    QTest::newRow("the style it builds on over style 0's")
        << document << normalOff + "{\\s3\\widctlpar Plain;}{\\s4\\sbasedon3 Under;}" << QByteArray("\\s4") << true;
}

void TestPagination::widowControlAsWriterReadsIt()
{
    QFETCH(QByteArray, defaults);
    QFETCH(QByteArray, styles);
    QFETCH(QByteArray, control);
    QFETCH(bool, kept);
    const QByteArray head = (styles.isEmpty() ? QByteArray() : "{\\stylesheet" + styles + "}") + defaults;
    const auto linePages = [](wp::TextDocument &doc) {
        const wp::PageRenderer pages(doc);
        const QTextBlock last = doc.body()->lastBlock();
        QList<int> found;
        for (int i = 0; i < 4; ++i)
            found << pages.pageOfPosition(last.position() + int(last.text().indexOf(QStringLiteral("Line %1").arg(i))));
        return found;
    };
    for (const int filler : {5, 3}) {
        wp::TextDocument doc;
        QVERIFY(doc.loadRtf(widowDocument(filler, {}, 4, control, head)).ok());
        const QList<int> expected = filler == 5 ? (kept ? QList<int>{2, 2, 2, 2} : QList<int>{1, 2, 2, 2})
                                                : (kept ? QList<int>{1, 1, 2, 2} : QList<int>{1, 1, 1, 2});
        QCOMPARE(linePages(doc), expected);
        // Our saved file keeps it so.
        wp::TextDocument again;
        QVERIFY(again.loadRtf(doc.toRtf()).ok());
        QCOMPARE(linePages(again), expected);
    }
}

// A paragraph with widow control right after a table, on pages of six exact 12-point lines:
// `filler` one-line paragraphs, a table of `rows` one-line rows, `between` (a paragraph of one line,
// or none), then the paragraph of `lines` lines. Writer reads the paragraph right after a table
// that follows other text without widow control; after a table that opens the document, or after
// a paragraph between, it keeps it. Where Writer prints each of its lines.
void TestPagination::widowControlAfterTable_data()
{
    QTest::addColumn<int>("filler");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QByteArray>("between");
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<QList<int>>("pages");
    const QByteArray on("\\widctlpar");
    QTest::newRow("one line at the foot stays") << 2 << 3 << QByteArray() << on << QList<int>{1, 2, 2};
    QTest::newRow("one line at the head stays") << 2 << 2 << QByteArray() << on << QList<int>{1, 1, 2};
    QTest::newRow("with space above") << 2 << 2 << QByteArray() << on + "\\sb120" << QList<int>{1, 2, 2};
    QTest::newRow("one line at the head, three above") << 1 << 2 << QByteArray() << on << QList<int>{1, 1, 1, 2};
    QTest::newRow("the table opens the document: a line goes along")
        << 0 << 1 << QByteArray() << on << QList<int>{1, 1, 1, 1, 2, 2};
    QTest::newRow("the table opens the document: a line goes along from three")
        << 0 << 3 << QByteArray() << on << QList<int>{1, 1, 2, 2};
    QTest::newRow("a paragraph between: moved whole") << 1 << 2 << QByteArray("One") << on << QList<int>{2, 2, 2};
    QTest::newRow("kept whole: moved whole") << 2 << 2 << QByteArray() << QByteArray("\\keep") << QList<int>{2, 2, 2};
}

void TestPagination::widowControlAfterTable()
{
    QFETCH(int, filler);
    QFETCH(int, rows);
    QFETCH(QByteArray, between);
    QFETCH(QByteArray, control);
    QFETCH(QList<int>, pages);
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}"
                     "\\paperw6000\\paperh2940\\margl720\\margr720\\margt720\\margb720\n";
    const QByteArray line = "\\pard\\plain\\sl-240\\slmult0\\f0\\fs20 ";
    for (int i = 0; i < filler; ++i)
        rtf += line + "Filler " + QByteArray::number(i) + "\\par\n";
    for (int i = 0; i < rows; ++i)
        rtf += "\\trowd\\trgaph0\\cellx2000\\cellx4000" + line + "\\intbl Row " + QByteArray::number(i) +
               "\\cell Cell\\cell\\row\n";
    if (!between.isEmpty())
        rtf += line + between + "\\par\n";
    rtf += line + control + " ";
    for (int i = 0; i < pages.size(); ++i)
        rtf += (i ? "\\line Line " : "Line ") + QByteArray::number(i);
    rtf += "\\par}";
    const auto linePages = [&](wp::TextDocument &doc) {
        const wp::PageRenderer laidOut(doc);
        const QTextBlock last = doc.body()->lastBlock();
        QList<int> found;
        for (int i = 0; i < pages.size(); ++i)
            found << laidOut.pageOfPosition(last.position() +
                                            int(last.text().indexOf(QStringLiteral("Line %1").arg(i))));
        return found;
    };
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(rtf).ok());
    QVERIFY(doc.body()->lastBlock().text().startsWith(QLatin1String("Line 0")));
    QCOMPARE(linePages(doc), pages);
    // Our saved file keeps it so.
    wp::TextDocument again;
    QVERIFY(again.loadRtf(doc.toRtf()).ok());
    QCOMPARE(linePages(again), pages);
}

void TestPagination::linesOnOnePage_data()
{
    // Words that each stand once in the document, in lines that fall on both sides of page breaks.
    QTest::addColumn<Builder>("build");
    QTest::newRow("one-line paragraphs") << Builder([](wp::TextDocument &d) {
        QTextCursor c(d.body());
        for (int i = 0; i < 160; ++i) {
            if (i > 0)
                c.insertBlock();
            c.insertText(QStringLiteral("w%1").arg(i, 4, 10, QLatin1Char('0')));
        }
    });
    QTest::newRow("long paragraphs") << Builder([](wp::TextDocument &d) {
        QTextCursor c(d.body());
        for (int i = 0; i < 3000; ++i)
            c.insertText(QStringLiteral("w%1 ").arg(i, 4, 10, QLatin1Char('0')));
    });
    QTest::newRow("table rows") << Builder([](wp::TextDocument &d) {
        QTextCursor c(d.body());
        QTextTable *t = d.insertTable(c, 150, 2);
        for (int r = 0; r < 150; ++r)
            t->cellAt(r, 1).firstCursorPosition().insertText(QStringLiteral("w%1").arg(r, 4, 10, QLatin1Char('0')));
    });
    // Lines of exactly 12 points, less than the font's own height, fill the 9-inch body to its
    // bottom edge: the first line of the next page reaches above that edge.
    QTest::newRow("exact line spacing") << Builder([](wp::TextDocument &d) {
        QByteArray rtf = "{\\rtf1\\ansi\\paperw12240\\paperh15840\\margt1440\\margb1440 ";
        for (int i = 0; i < 240; i += 2)
            rtf += QStringLiteral("\\pard\\sl-240\\slmult0 w%1 w%2\\par ")
                       .arg(i, 4, 10, QLatin1Char('0'))
                       .arg(i + 1, 4, 10, QLatin1Char('0'))
                       .toLatin1();
        QVERIFY(d.loadRtf(rtf + "}").ok());
    });
    // A paragraph whose last line ends exactly at the first page's bottom edge, the space after
    // the first one made to fit.
    QTest::newRow("paragraph ending at the page edge") << Builder([](wp::TextDocument &d) {
        const auto rtf = [](int space) {
            QByteArray text = "{\\rtf1\\ansi\\paperw12240\\paperh15840\\margt1440\\margb1440 \\pard\\sa" +
                              QByteArray::number(space) + " w0000\\par";
            for (int i = 1; i < 160; i += 2)
                text += QStringLiteral("\\pard\\sa120 w%1 w%2\\par ")
                            .arg(i, 4, 10, QLatin1Char('0'))
                            .arg(i + 1, 4, 10, QLatin1Char('0'))
                            .toLatin1();
            return text + "}";
        };
        QVERIFY(d.loadRtf(rtf(0)).ok());
        const qreal edge = d.bodyPage().bodyHeight();
        qreal reach = 0;
        for (QTextBlock b = d.body()->begin(); b.isValid(); b = b.next()) {
            const QTextLine last = b.layout()->lineAt(b.layout()->lineCount() - 1);
            const qreal bottom = d.body()->documentLayout()->blockBoundingRect(b).top() + last.y() + last.height();
            if (bottom <= edge)
                reach = std::max(reach, bottom);
        }
        QVERIFY(d.loadRtf(rtf(int(edge - reach))).ok());
    });
    // A cell's paragraph longer than a page goes on over the page edge, in a plain row and in a
    // row whose first two cells are merged.
    for (const char *merge : {"", "\\clmgf"}) {
        QTest::addRow("long cell%s", *merge ? " merged across" : "") << Builder([merge](wp::TextDocument &d) {
            QByteArray rtf = "{\\rtf1\\ansi\\paperw12240\\paperh15840\\margt1440\\margb1440 \\pard w0000\\par";
            rtf += "\\trowd\\trgaph108";
            rtf += merge;
            rtf += "\\cellx3120";
            rtf += *merge ? "\\clmrg" : "";
            rtf += "\\cellx6240\\cellx9360\\pard\\intbl ";
            int word = 1;
            for (; word < 1500; ++word)
                rtf += QStringLiteral("w%1 ").arg(word, 4, 10, QLatin1Char('0')).toLatin1();
            rtf += QStringLiteral("\\cell w%1\\cell w%2\\cell\\row\\pard w%3\\par}")
                       .arg(word, 4, 10, QLatin1Char('0'))
                       .arg(word + 1, 4, 10, QLatin1Char('0'))
                       .arg(word + 2, 4, 10, QLatin1Char('0'))
                       .toLatin1();
            QVERIFY(d.loadRtf(rtf).ok());
        });
    }
    // Rows of several lines, split at page feet: the body laid out whole, after a section break
    // (each section then laid out apart), and with notes on the first pages only (pages laid out
    // one by one, each with its notes' room). Notes' words are n0000 on.
    struct Rows {
        const char *name;
        const char *before; // what stands before the table
        bool notes;
    };
    for (const Rows &rows : {Rows{"rows split at page feet", "", false},
                             Rows{"rows split after a section break", "\\sect\\sectd\\sbkpage ", false},
                             Rows{"rows split with notes on some pages", "", true}}) {
        QTest::newRow(rows.name) << Builder([rows](wp::TextDocument &d) {
            QByteArray rtf = "{\\rtf1\\ansi\\paperw12240\\paperh15840\\margt1440\\margb1440 \\pard w0000\\par";
            rtf += rows.before;
            int word = 1, note = 0;
            const auto next = [&word] { return QStringLiteral("w%1 ").arg(word++, 4, 10, QLatin1Char('0')).toLatin1(); };
            for (int r = 0; r < 40; ++r) {
                rtf += "\\trowd\\trgaph108\\clbrdrt\\brdrs\\clbrdrb\\brdrs\\cellx3120\\cellx9360\\pard\\intbl ";
                rtf += next() + "\\cell ";
                for (int i = 0; i < 12 + r % 5 * 9; ++i)
                    rtf += next();
                if (rows.notes && r < 6) {
                    rtf += QStringLiteral(" {\\super\\chftn}{\\footnote\\chftn\\pard\\plain\\fs20 n%1 n%2}")
                               .arg(note, 4, 10, QLatin1Char('0'))
                               .arg(note + 1, 4, 10, QLatin1Char('0'))
                               .toLatin1();
                    note += 2;
                }
                rtf += "\\par ";
                for (int i = 0; i < 8; ++i)
                    rtf += next();
                rtf += "\\cell\\row ";
            }
            // A paragraph long enough to cross a page edge after the table.
            rtf += "\\pard ";
            for (int i = 0; i < 700; ++i)
                rtf += next();
            QVERIFY(d.loadRtf(rtf + "\\par}").ok());
        });
    }
}

void TestPagination::linesOnOnePage()
{
    QFETCH(Builder, build);
    wp::TextDocument d;
    build(d);
    QVERIFY(wp::PageRenderer(d).pageCount() >= 3);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("doc.pdf"));
    QVERIFY(wp::PageRenderer(d).writePdf(pdf));
    const QString text = QString::fromUtf8(runProgram(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));
    const QRegularExpression word(QStringLiteral("\\bw\\d{4}\\b"));
    QHash<QString, int> seen;
    for (auto it = word.globalMatch(text); it.hasNext();)
        ++seen[it.next().captured()];
    // The document's words, less the marks of its notes.
    QStringList expected = d.plainText().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    expected.removeIf([](const QString &w) { return !w.startsWith(QLatin1Char('w')); });
    QCOMPARE(seen.size(), expected.size());
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        QVERIFY2(it.value() == 1, qPrintable(QStringLiteral("%1 printed %2 times").arg(it.key()).arg(it.value())));
    // Words of notes, printed once each too.
    QHash<QString, int> notes;
    for (auto it = QRegularExpression(QStringLiteral("\\bn\\d{4}\\b")).globalMatch(text); it.hasNext();)
        ++notes[it.next().captured()];
    for (auto it = notes.cbegin(); it != notes.cend(); ++it)
        QVERIFY2(it.value() == 1, qPrintable(QStringLiteral("%1 printed %2 times").arg(it.key()).arg(it.value())));
}

void TestPagination::noLineAcrossPageFoot_data()
{
    // Pages that hold their one-line paragraphs with little to spare: the layout, going on in
    // steps, left one line across the foot of a page (page 8, page 4), cut off in print, and the
    // next page held one line fewer. The lines of each page as Writer prints the same files.
    QTest::addColumn<int>("halfPoints");
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("keepEvery"); // every so many paragraphs one kept with the next; 0 none
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QList<int>>("writer");
    const auto pages = [](int full, int lines, int last) { return QList<int>(full, lines) << last; };
    const struct {
        const char *name;
        int halfPoints, margin, keepEvery;
        QList<int> writer;
    } cases[] = {
        {"12-point lines, 1.8 points to spare", 24, 1140, 0, pages(12, 49, 12)},
        {"12-point lines, 0.6 points to spare", 24, 1152, 0, pages(12, 49, 12)},
        {"14-point lines", 28, 1140, 0, pages(14, 42, 12)},
        // Laid out apart from the body, the kept paragraphs moved down page by page.
        {"14-point lines, kept paragraphs", 28, 1140, 20, QList<int>(9, 42) << 41 << pages(4, 42, 13)},
    };
    for (const auto &c : cases) {
        QTest::newRow(c.name) << c.halfPoints << c.margin << c.keepEvery << false << c.writer;
        // A paragraph typed: the layout goes on from before the edit.
        QTest::addRow("%s, a paragraph typed", c.name) << c.halfPoints << c.margin << c.keepEvery << true << c.writer;
    }
}

void TestPagination::noLineAcrossPageFoot()
{
    QFETCH(int, halfPoints);
    QFETCH(int, margin);
    QFETCH(int, keepEvery);
    QFETCH(bool, typed);
    QFETCH(QList<int>, writer);
    const int paragraphs = 600;
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\froman Liberation Serif;}}\\paperw12240\\paperh15840"
                     "\\margl1440\\margr1440\\margt" +
                     QByteArray::number(margin) + "\\margb" + QByteArray::number(margin) + "\n";
    for (int i = 1; i <= paragraphs; ++i)
        rtf += QByteArray("\\pard\\plain") + (keepEvery && i % keepEvery == 0 ? "\\keepn" : "") + "\\f0\\fs" +
               QByteArray::number(halfPoints) + " L" + QByteArray::number(i) + " Example Bakery zero sales\\par\n";
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf + "}").ok());
    int lines = paragraphs;
    if (typed) {
        // Laid out first, then a line typed a few paragraphs into page 9: the layout goes on from
        // the place before the edit it stopped at, across the foot of page 8.
        QVERIFY(wp::PageRenderer(d).pageCount() > 1);
        QTextCursor c(d.body()->findBlockByNumber(8 * writer.first() + 3));
        c.insertText(QStringLiteral("L%1 Example Bakery zero sales").arg(++lines));
        c.insertBlock();
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("doc.pdf"));
    QVERIFY(wp::PageRenderer(d).writePdf(pdf));
    const QString html =
        QString::fromUtf8(runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    const qreal foot = (15840 - margin) / 20.0;
    static const QRegularExpression line(QStringLiteral(R"re(yMax="([\d.]+)">(L\d+)</word>)re"));
    QSet<QString> seen;
    QList<int> onPages;
    const QStringList pages = html.split(QStringLiteral("<page "));
    for (qsizetype page = 1; page < pages.size(); ++page) {
        onPages.append(0);
        for (auto it = line.globalMatch(pages[page]); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            ++onPages.last();
            QVERIFY2(!seen.contains(m.captured(2)), qPrintable(m.captured(2) + QStringLiteral(" printed twice")));
            seen.insert(m.captured(2));
            // The glyph box reaches a little below the line's own foot.
            QVERIFY2(m.captured(1).toDouble() <= foot + 1,
                     qPrintable(QStringLiteral("%1 below the foot of page %2").arg(m.captured(2)).arg(page)));
        }
    }
    QCOMPARE(seen.size(), lines);
    // Where Writer laid the same file out, page for page; the page before the typed paragraph
    // holds as many as Writer's.
    if (!typed)
        QCOMPARE(onPages, writer);
    else
        QCOMPARE(onPages.mid(0, 8), writer.mid(0, 8));
}

// A heading whose space above ends one page and whose line starts the next: the layout's block
// rectangle ends before the line the paginator moved down, and the line was drawn twice.
void TestPagination::headingAtPageTopDrawnOnce()
{
    wp::TextDocument d;
    QVERIFY(d.loadRtf(testing::fixtureBytes(QStringLiteral("heading-at-page-top.rtf"))).ok());
    QCOMPARE(wp::PageRenderer(d).pageCount(), 2);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("doc.pdf"));
    QVERIFY(wp::PageRenderer(d).writePdf(pdf));
    const QString page2 =
        QString::fromUtf8(runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-f"),
                                                                   QStringLiteral("2"), pdf, QStringLiteral("-")}));
    QCOMPARE(page2.count(QStringLiteral("Common Mistakes")), 1);
}

void TestPagination::tableRowsStayWhole_data()
{
    // Rows of a small and a large cell: at some page edges the large cell's line no longer fits
    // while the small one's does, and the row went on over the edge, its large cell alone on the
    // next page under an empty row of lines. Each space above the table puts other rows there.
    QTest::addColumn<int>("spaceBefore");
    for (int space : {0, 100, 200, 300})
        QTest::addRow("%d twips above the table", space) << space;
}

void TestPagination::tableRowsStayWhole()
{
    QFETCH(int, spaceBefore);
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\n"
                     "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440\n";
    rtf += "\\pard Above\\par\\pard\\sb" + QByteArray::number(spaceBefore) + " Spacer\\par\n";
    for (int r = 0; r < 80; ++r) {
        rtf += "\\trowd\\trgaph108";
        for (int x : {4680, 9360})
            rtf += "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx" + QByteArray::number(x);
        rtf += "\\pard\\intbl\\fs20 L" + QByteArray::number(r) + "\\cell\\pard\\intbl\\fs40 R" + QByteArray::number(r) +
               "\\cell\\row\n";
    }
    rtf += "\\pard Below\\par}";
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    QVERIFY(wp::PageRenderer(d).pageCount() >= 3);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("doc.pdf"));
    QVERIFY(wp::PageRenderer(d).writePdf(pdf));
    const QStringList pages =
        QString::fromUtf8(runProgram(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})).split(QLatin1Char('\f'));
    auto pageOf = [&](const QString &word) {
        const QRegularExpression re(QStringLiteral("\\b%1\\b").arg(word));
        int found = -1;
        for (int i = 0; i < pages.size(); ++i) {
            const int n = int(pages[i].count(re));
            if (n > 1 || (n == 1 && found >= 0))
                return -2; // printed twice
            if (n == 1)
                found = i;
        }
        return found;
    };
    for (int r = 0; r < 80; ++r) {
        const int left = pageOf(QStringLiteral("L%1").arg(r));
        QVERIFY2(left >= 0, qPrintable(QStringLiteral("row %1 printed once").arg(r)));
        QVERIFY2(pageOf(QStringLiteral("R%1").arg(r)) == left,
                 qPrintable(QStringLiteral("row %1 on two pages").arg(r)));
    }
}

void TestPagination::mergedCellsAcrossPages_data()
{
    // A cell merged down over six rows, its text longer than they are, from rows above the page
    // edge to rows below it; each count of lines above the table puts the edge elsewhere.
    QTest::addColumn<int>("linesAbove");
    for (int lines : {36, 40, 43, 45})
        QTest::addRow("%d lines above the table", lines) << lines;
}

void TestPagination::mergedCellsAcrossPages()
{
    QFETCH(int, linesAbove);
    const QByteArray box = "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs";
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\n"
                     "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440\n";
    for (int i = 0; i < linesAbove; ++i)
        rtf += "\\pard Line\\par\n";
    for (int r = 0; r < 6; ++r) {
        rtf += "\\trowd\\trgaph108" + box + (r == 0 ? "\\clvmgf" : "\\clvmrg") + "\\cellx3000" + box +
               "\\cellx6000\\pard\\intbl ";
        for (int k = 0; r == 0 && k < 12; ++k)
            rtf += (k > 0 ? "\\par M" : "M") + QByteArray::number(k);
        rtf += "\\cell\\pard\\intbl R" + QByteArray::number(r) + "\\cell\\row\n";
    }
    rtf += "\\pard Below\\par}";
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("doc.pdf"));
    QVERIFY(wp::PageRenderer(d).writePdf(pdf));
    const QStringList pages =
        QString::fromUtf8(runProgram(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})).split(QLatin1Char('\f'));
    // Every line of the merged cell and every row printed once, in order.
    int last = 0;
    QStringList words;
    for (int k = 0; k < 12; ++k)
        words << QStringLiteral("M%1").arg(k);
    for (int r = 0; r < 6; ++r)
        words << QStringLiteral("R%1").arg(r);
    for (const QString &word : words) {
        const QRegularExpression re(QStringLiteral("\\b%1\\b").arg(word));
        int page = -1;
        for (int i = 0; i < pages.size(); ++i) {
            const int n = int(pages[i].count(re));
            QVERIFY2(n == 0 || (n == 1 && page < 0), qPrintable(word + QStringLiteral(" printed twice")));
            if (n == 1)
                page = i;
        }
        QVERIFY2(page >= 0, qPrintable(word + QStringLiteral(" not printed")));
        if (word == QLatin1String("R0"))
            last = 0;
        QVERIFY2(page >= last, qPrintable(word + QStringLiteral(" out of order")));
        last = page;
    }
    QVERIFY(pages.size() >= 2 && pages[0].contains(QLatin1String("R0")));
}

// Lists as word processors write them: the marker in the hanging first indent, the text at the
// left indent. The markers stood in the page's left margin, left of the first indent.
void TestPagination::listMarkersInsideBody()
{
    wp::TextDocument d;
    QVERIFY(d.loadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\*\\listtable{\\list\\listtemplateid1\\listsimple"
                      "{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}\\fi-360\\li360}\\listid1}}"
                      "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}"
                      "\\margl1440\\margr1440\\fs48"
                      "\\pard\\ls1\\fi-360\\li360{\\listtext\\'95\\tab}One\\par"
                      "\\pard\\ls1\\fi-360\\li360{\\listtext\\'95\\tab}Two\\par}")
                .ok());
    const qreal scale = 612.0 / 12240;
    QImage img(612, 792, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    wp::PageRenderer(d).renderPage(&painter, 1, scale);
    painter.end();
    const int bodyLeft = qFloor(1440 * scale) - 1;
    int marginInk = 0, bodyInk = 0;
    for (int y = 0; y < img.height() / 4; ++y)
        for (int x = 0; x < img.width(); ++x)
            (x < bodyLeft ? marginInk : bodyInk) += qGray(img.pixel(x, y)) < 128;
    QCOMPARE(marginInk, 0);
    QVERIFY(bodyInk > 0);
    // Saved again, the item keeps its hanging indent.
    const QByteArray rtf = d.toRtf();
    QVERIFY2(rtf.contains("\\fi-360") && rtf.contains("\\li360"), rtf.constData());
}

void TestPagination::decimalTabs_data()
{
    // The text after the tab, and which of its characters stands at the stop: its decimal point,
    // or its end when it has none.
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("atStop");
    QTest::newRow("decimal point") << QStringLiteral("12.50") << QStringLiteral(".");
    QTest::newRow("whole number") << QStringLiteral("1234") << QString();
    QTest::newRow("words") << QStringLiteral("none") << QString();
    QTest::newRow("point in a later column") << QStringLiteral("1234\t5.5") << QString();
}

void TestPagination::decimalTabs()
{
    QFETCH(QString, amount);
    QFETCH(QString, atStop);
    constexpr int stop = 4320;
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\tqdec\\tx4320\\tqdec\\tx7200 Total\\tab " +
                           amount.toLatin1().replace("\t", "\\tab ") + "\\par}";
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    // Where the characters after the first tab stand in the laid-out line, in twips from the margin.
    const auto check = [&](wp::TextDocument &doc) {
        const QTextBlock b = doc.body()->begin();
        const QTextLine line = b.layout()->lineAt(0);
        const QString text = b.text();
        const int from = int(text.indexOf(QLatin1Char('\t'))) + 1;
        const int to = int(text.indexOf(QLatin1Char('\t'), from));
        const int end = to < 0 ? int(text.size()) : to;
        if (atStop.isEmpty()) {
            QVERIFY2(qAbs(line.cursorToX(end) - stop) < 20, qPrintable(QString::number(line.cursorToX(end))));
        } else {
            const int at = int(text.indexOf(atStop, from));
            QVERIFY2(line.cursorToX(at) <= stop + 10 && line.cursorToX(at + 1) >= stop - 10,
                     qPrintable(QString::number(line.cursorToX(at))));
        }
    };
    d.pageCount();
    check(d);
    // Written back as decimal tabs, and laid out the same when read again.
    const QByteArray written = d.toRtf();
    QCOMPARE(written.count("\\tqdec"), 2);
    wp::TextDocument again;
    QVERIFY(again.loadRtf(written).ok());
    again.pageCount();
    check(again);
}

void TestPagination::picturesKeepTheirPixels_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QString>("encoding");
    QTest::newRow("png") << QByteArray("png") << QStringLiteral("image");
    QTest::newRow("bmp") << QByteArray("bmp") << QStringLiteral("image");
}

void TestPagination::picturesKeepTheirPixels()
{
    // Pictures without loss go into the PDF without loss: no JPEG re-encoding of drawings and charts.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty())
        QSKIP("pdfimages is not installed");
    QFETCH(QByteArray, format);
    QFETCH(QString, encoding);
    QImage picture(120, 80, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 2, y * 3, (x * y) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(picture.save(&buffer, format.constData()));
    wp::TextDocument d;
    QTextCursor c(d.body());
    QVERIFY(d.insertPicture(c, bytes));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("doc.pdf"));
    QVERIFY(wp::PageRenderer(d).writePdf(pdf));
    // pdfimages -list: page num type width height color comp bpc enc ...
    const QStringList rows = QString::fromUtf8(runProgram(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}))
                                 .split(QLatin1Char('\n'));
    QVERIFY2(rows.size() > 2, qPrintable(rows.join(QLatin1Char('\n'))));
    const QStringList columns = rows[2].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QVERIFY2(columns.size() > 8, qPrintable(rows[2]));
    QCOMPARE(columns[8], encoding);
}

void TestPagination::textconvRefusesBadFiles()
{
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.rtf"));
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1 {\\b never closed");
    f.close();
    int code = 0;
    const QByteArray out = runProgram(textconvPath(), {bad, dir.filePath(QStringLiteral("out.pdf"))}, &code);
    QCOMPARE(code, 1);
    QVERIFY(out.contains("20029"));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out.pdf"))));
    runProgram(textconvPath(), {dir.filePath(QStringLiteral("missing.rtf")), dir.filePath(QStringLiteral("out.txt"))},
               &code);
    QCOMPARE(code, 1);
}

void TestPagination::interruptedPdfKeepsOldFile()
{
    // A write cut short (here by a file-size limit, as a full disk or a kill would) leaves the PDF
    // that was there before as it was.
    if (QStandardPaths::findExecutable(QStringLiteral("bash")).isEmpty())
        QSKIP("bash is not installed");
    wp::TextDocument d;
    markedParagraphs(d, 60);
    QTemporaryDir dir;
    const QString rtf = dir.filePath(QStringLiteral("doc.rtf"));
    const QString pdf = dir.filePath(QStringLiteral("doc.pdf"));
    for (const auto &[path, bytes] : {std::pair{rtf, d.toRtf()}, std::pair{pdf, QByteArray("%PDF-1.4 the old one")}}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const QString script = QStringLiteral("ulimit -f 4; exec \"$0\" \"$1\" \"$2\"");
    int code = 0;
    runProgram(QStringLiteral("bash"), {QStringLiteral("-c"), script, textconvPath(), rtf, pdf}, &code);
    QVERIFY(code != 0);
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("%PDF-1.4 the old one"));
}

void TestPagination::failedWriteSaysWhy_data()
{
    QTest::addColumn<QString>("out");
    QTest::addColumn<bool>("full");
    QTest::addColumn<QString>("why");
    for (const char *ext : {"rtf", "txt", "pdf"}) {
        // A file-size limit fails the write part-way as a full disk does, with the system's reason.
        QTest::addRow("%s, disk full", ext)
            << QStringLiteral("out.") + QLatin1String(ext) << true << QStringLiteral("File too large");
        QTest::addRow("%s, folder gone", ext)
            << QStringLiteral("gone/out.") + QLatin1String(ext) << false << QStringLiteral("No such file or directory");
    }
}

// Every failed write says why, and leaves the file that was there.
void TestPagination::failedWriteSaysWhy()
{
    QFETCH(QString, out);
    QFETCH(bool, full);
    QFETCH(QString, why);
    if (QStandardPaths::findExecutable(QStringLiteral("bash")).isEmpty())
        QSKIP("bash is not installed");
    wp::TextDocument d;
    markedParagraphs(d, 60);
    QTemporaryDir dir;
    const QString rtf = dir.filePath(QStringLiteral("doc.rtf"));
    const QString target = dir.filePath(out);
    QFile in(rtf);
    QVERIFY(in.open(QIODevice::WriteOnly));
    in.write(d.toRtf());
    in.close();
    if (full) {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the old one");
    }
    // The limit's signal is ignored, so the write fails with the system's error instead.
    const QString script = full ? QStringLiteral("trap '' XFSZ; ulimit -f 2; exec \"$0\" \"$1\" \"$2\"")
                                : QStringLiteral("exec \"$0\" \"$1\" \"$2\"");
    int code = 0;
    const QByteArray said =
        runProgram(QStringLiteral("bash"), {QStringLiteral("-c"), script, textconvPath(), rtf, target}, &code);
    QCOMPARE(code, 1);
    QVERIFY2(said.contains("textconv: " + QFile::encodeName(target) + ": ") && said.contains(why.toUtf8()),
             said.constData());
    if (full) {
        QFile old(target);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("the old one"));
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), full ? 2 : 1);
}

QTEST_MAIN(TestPagination)
#include "tst_pagination.moc"
