// Footnotes and page fields as other word processors write them: kept in the
// document, drawn on their pages (as pdftotext reads the PDF) and written back as they came.
#include "platform/text/pagerenderer.h"
#include "platform/text/textdocument.h"
#include "testdocs.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace testing;

namespace {

// The text of each page of the PDF the renderer writes.
QStringList pdfPages(wp::TextDocument &d)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    if (!wp::PageRenderer(d).writePdf(pdf))
        return {};
    QStringList pages = QString::fromUtf8(runProgram(QStringLiteral("pdftotext"),
                                                     {QStringLiteral("-layout"), pdf, QStringLiteral("-")}))
                            .split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    for (QString &p : pages)
        p = p.simplified();
    return pages;
}

// Three pages, the footer given.
QByteArray threePages(const QByteArray &footer)
{
    return "{\\rtf1\\ansi {\\footer\\pard " + footer + "\\par}\\pard One\\par\\page Two\\par\\page Three\\par}";
}

} // namespace

class TestRtfNotes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void footnotesAreKept();
    void pageFieldsNumberEachPage_data();
    void pageFieldsNumberEachPage();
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
    // Written back as footnotes, and read again the same.
    const QByteArray written = d.toRtf();
    QCOMPARE(written.count("\\footnote"), 2);
    wp::TextDocument again;
    QVERIFY(again.loadRtf(written).ok());
    QCOMPARE(again.plainText(), d.plainText());
    QCOMPARE(again.toRtf(), written);
}

void TestRtfNotes::pageFieldsNumberEachPage_data()
{
    QTest::addColumn<QByteArray>("footer");
    QTest::addColumn<QByteArray>("kept");
    QTest::newRow("PAGE and NUMPAGES")
        << QByteArray("Page {\\field{\\*\\fldinst { PAGE \\\\* MERGEFORMAT }}{\\fldrslt {3}}} of "
                      "{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 9}}")
        << QByteArray("\\fldinst NUMPAGES");
    QTest::newRow("\\chpgn") << QByteArray("Page \\chpgn  of {\\field{\\*\\fldinst NUMPAGES}{\\fldrslt}}")
                             << QByteArray("\\chpgn");
}

void TestRtfNotes::pageFieldsNumberEachPage()
{
    QFETCH(QByteArray, footer);
    QFETCH(QByteArray, kept);
    wp::TextDocument d;
    QVERIFY(d.loadRtf(threePages(footer)).ok());
    for (int round = 0; round < 2; ++round) {
        const QStringList pages = pdfPages(d);
        QCOMPARE(pages.size(), 3);
        for (int i = 0; i < 3; ++i)
            QVERIFY2(pages[i].contains(QStringLiteral("Page %1 of 3").arg(i + 1)), qPrintable(pages[i]));
        // Written back as fields, so the second round reads them again.
        const QByteArray written = d.toRtf();
        QVERIFY2(written.contains(kept), written.constData());
        QVERIFY(d.loadRtf(written).ok());
    }
}

QTEST_MAIN(TestRtfNotes)
#include "tst_rtfnotes.moc"
