// File > Print... of the document window, printed to a PDF through the print-target seam and read
// back with poppler: the chosen pages in order, each copy once, at full size whatever the preview
// left as print zoom; a cancelled dialog prints nothing and a failed job is reported.
#include "common/killed_child.h"
#include "common/scripted_prompter.h"
#include "editor/editorprint.h"
#include "editor_fixture.h"

#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QtTest>

namespace {
// Five pages, each naming itself.
const QString kFivePages = QStringLiteral("alpha first page\fbravo second page\fcharlie third page\f"
                                          "delta fourth page\fecho fifth page");
const QStringList kWords{"alpha", "bravo", "charlie", "delta", "echo"};

// Starts the program, waits up to 30 seconds, and returns what it wrote to standard output.
// Standard error and the exit code are dropped, so a tool that cannot start gives an empty string
// rather than an error.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Reads the page count from pdfinfo's "Pages:" line. It returns -1 when no such line appears, for
// example when the file was never written, so a comparison with an expected count fails instead of
// quietly matching zero.
int pdfPages(const QString &pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    // A line such as "Pages:          5" becomes "          5" after mid(6) and gives 5 once
    // trimmed.
    for (const QString &line : info.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// The page words of each sheet, in order.
QStringList sheetWords(const QString &pdf, int sheets)
{
    // Gives one entry per sheet: the kWords found on that sheet, in kWords order and joined with
    // '+'. A sheet that carries two pages would read "alpha+bravo", and a sheet with none of the
    // words gives an empty entry.
    QStringList out;
    for (int s = 1; s <= sheets; ++s) {
        // The -f and -l options limit pdftotext to sheet s alone, and "-" sends the text to
        // standard output, where run() collects it.
        const QString text =
            run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(s), QStringLiteral("-l"),
                                              QString::number(s), pdf, QStringLiteral("-")});
        QStringList found;
        for (const QString &w : kWords)
            if (text.contains(w))
                found << w;
        out << found.join(QLatin1Char('+'));
    }
    return out;
}
} // namespace

// Each case opens a fixture document and sends the print to a PDF through guards::PrintToPdf. It
// answers the print dialog with the fourth callback given to guards::CommonDialogs, calls
// editorPrint, and then inspects the PDF with the poppler tools.
class TestEditorPrint : public QObject {
    Q_OBJECT
private slots:
    void pagesAndCopies_data();
    void pagesAndCopies();
    void cancelPrintsNothing();
    void fullSizeWhateverThePreviewSet();
    void failedJobIsReported();
    void killedPrintLeavesOldOrNewPdf();
    void sectionsKeepTheirPageSize_data();
    void sectionsKeepTheirPageSize();
};

void TestEditorPrint::pagesAndCopies_data()
{
    // When from is 0, the dialog callback leaves the printer's range alone, so the whole document
    // prints.
    QTest::addColumn<int>("from"); // 0: all pages
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<QStringList>("sheets");
    // Expects exactly five sheets, one word each, so any extra sheet fails the page count before
    // the words are even compared.
    QTest::newRow("all, one copy: no sixth sheet") << 0 << 0 << 1 << true << kWords;
    // With collation the two copies come out as whole sets, 2 3 2 3; without it, each page is
    // repeated in place, 2 2 3 3, as the next row expects.
    QTest::newRow("2 to 3, two copies, collated")
        << 2 << 3 << 2 << true << QStringList{"bravo", "charlie", "bravo", "charlie"};
    QTest::newRow("2 to 3, two copies, not collated")
        << 2 << 3 << 2 << false << QStringList{"bravo", "bravo", "charlie", "charlie"};
    QTest::newRow("last page only") << 5 << 5 << 1 << true << QStringList{"echo"};
    // The range asks for pages 4 to 9 of a five-page document, and only sheets 4 and 5 may come
    // out.
    QTest::newRow("range past the end is held to it") << 4 << 9 << 1 << true << QStringList{"delta", "echo"};
}

void TestEditorPrint::pagesAndCopies()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(QStringList, sheets);
    EditorFixture f;
    frmEditor *w = f.open(QStringLiteral("print.rtf"), kFivePages);
    QCOMPARE(w->TextControl1->pageCount(), 5);
    const QString pdf = f.root() + QStringLiteral("/out.pdf");
    guards::PrintToPdf target(pdf);
    int offered = 0;
    // Only the fourth entry is set here: a callback that receives the QPrinter. Returning true
    // takes the part of OK, and cancelPrintsNothing returns false for Cancel.
    guards::CommonDialogs dialogs({{}, {}, {}, [&](QPrinter *printer) {
                                       offered = printer->toPage();
                                       if (from) {
                                           printer->setPrintRange(QPrinter::PageRange);
                                           printer->setFromTo(from, to);
                                       }
                                       printer->setCopyCount(copies);
                                       printer->setCollateCopies(collate);
                                       return true;
                                   }});
    // The text is kept from before printing, so the last check shows that printing leaves the
    // document unchanged.
    const QString before = w->TextControl1->text();
    // The prompter has no expectations, so QVERIFY_PROMPTS checks that the print raised no message
    // at all.
    ScriptedPrompter quiet;
    editorPrint(w);
    QVERIFY_PROMPTS(quiet);
    QCOMPARE(offered, 0); // all pages until the user picks a range
    QCOMPARE(pdfPages(pdf), int(sheets.size()));
    QCOMPARE(sheetWords(pdf, int(sheets.size())), sheets);
    QCOMPARE(w->TextControl1->text(), before);
}

void TestEditorPrint::cancelPrintsNothing()
{
    EditorFixture f;
    frmEditor *w = f.open(QStringLiteral("print.rtf"), kFivePages);
    const QString pdf = f.root() + QStringLiteral("/out.pdf");
    guards::PrintToPdf target(pdf);
    // The dialog callback returns false, standing for Cancel, so no PDF file may appear.
    guards::CommonDialogs dialogs({{}, {}, {}, [](QPrinter *) { return false; }});
    ScriptedPrompter quiet;
    editorPrint(w);
    QVERIFY_PROMPTS(quiet);
    QVERIFY(!QFile::exists(pdf));
}

void TestEditorPrint::fullSizeWhateverThePreviewSet()
{
    // A line across the whole text width: at full size it reaches the right half of the sheet.
    EditorFixture f;
    // Sixty 'm's between "left" and "rightmost" make one line that runs across the full text
    // width.
    frmEditor *w = f.open(QStringLiteral("print.rtf"),
                          QStringLiteral("left ") + QString(60, QLatin1Char('m')) + QStringLiteral(" rightmost"));
    // The preview's print zoom is set to 50. Printing must ignore it and still leave it at 50
    // afterward.
    w->TextControl1->setPrintZoom(50);
    const QString pdf = f.root() + QStringLiteral("/out.pdf");
    guards::PrintToPdf target(pdf);
    guards::CommonDialogs dialogs({{}, {}, {}, [](QPrinter *) { return true; }});
    editorPrint(w);
    QCOMPARE(w->TextControl1->printZoom(), 50); // given back
    // The right half of a letter sheet, in points.
    const QString right =
        run(QStringLiteral("pdftotext"), {"-x", "306", "-y", "0", "-W", "306", "-H", "792", pdf, "-"});
    QVERIFY2(right.contains(QLatin1String("mmmmm")), qPrintable(right)); // at 50 % nothing would be there
}

void TestEditorPrint::failedJobIsReported()
{
    EditorFixture f;
    frmEditor *w = f.open(QStringLiteral("print.rtf"), kFivePages);
    // The folder does not exist, so the PDF cannot be created and the job has to fail.
    guards::PrintToPdf target(f.root() + QStringLiteral("/no such folder/out.pdf"));
    guards::CommonDialogs dialogs({{}, {}, {}, [](QPrinter *) { return true; }});
    ScriptedPrompter p;
    // The expected message is the fixed sentence followed by the path and the system's own reason.
    p.expect(QStringLiteral("Nonfatal Error"),
             QStringLiteral("The document could not be printed. ") + f.root() +
                 QStringLiteral("/no such folder/out.pdf: No such file or directory"));
    editorPrint(w);
    QVERIFY_PROMPTS(p);
}

// Printed into a PDF file and killed at any point, the file is the old one or the whole new one;
// the next print takes what a killed one left beside it.
void TestEditorPrint::killedPrintLeavesOldOrNewPdf()
{
    EditorFixture f;
    frmEditor *w = f.open(QStringLiteral("print.rtf"), kFivePages);
    const QString folder = f.root() + QStringLiteral("/out");
    const QString pdf = folder + QStringLiteral("/out.pdf");
    const QByteArray old("an older print");
    guards::PrintToPdf target(pdf);
    guards::CommonDialogs dialogs({{}, {}, {}, [](QPrinter *printer) {
                                       printer->setCopyCount(4); // long enough to be cut short
                                       printer->setCollateCopies(true);
                                       return true;
                                   }});
    const auto print = [w] {
        ScriptedPrompter quiet;
        editorPrint(w);
        return quiet.problems().isEmpty();
    };
    // Before each run the first callback writes the older bytes into the file. The last callback
    // checks the folder after each kill and receives a text naming the point, which it shows on
    // failure.
    killed::killAtRandom(
        20, 20261215, [&] { writeAll(pdf, old); }, print,
        [&](const QString &where) {
            // A file that differs from the older bytes must be the complete new print. Four
            // collated copies of five pages make 4 × 5 = 20 sheets, and because of collation the
            // first five sheets run alpha to echo.
            if (readAll(pdf) != old) {
                QVERIFY2(pdfPages(pdf) == 20, qPrintable(where));
                QVERIFY2(sheetWords(pdf, 5) == kWords, qPrintable(where));
            }
            // Nothing but the PDF, and maybe a hidden part of a killed print.
            for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
                QVERIFY2(name == QLatin1String("out.pdf") || name.startsWith(QLatin1String(".out.pdf.")),
                         qPrintable(where + QLatin1Char(' ') + name));
        });
    // An uninterrupted print must succeed, replace the file, and take away any hidden leftovers,
    // so that out.pdf is the only file in the folder.
    QVERIFY(print());
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.pdf")});
    QCOMPARE(pdfPages(pdf), 20);
}

// Each sheet has its own section's paper and turn: a landscape section's wide lines are not cut at
// a portrait sheet's edge.
void TestEditorPrint::sectionsKeepTheirPageSize_data()
{
    QTest::addColumn<bool>("dialogPaper"); // the user picked another paper in the print dialog
    QTest::newRow("paper as offered") << false;
    QTest::newRow("other paper picked in the dialog") << true;
}

void TestEditorPrint::sectionsKeepTheirPageSize()
{
    QFETCH(bool, dialogPaper);
    EditorFixture f;
    // The window opens print.rtf and then loads sections.rtf into the same control.
    frmEditor *w = f.open(QStringLiteral("print.rtf"));
    QString wide;
    // This builds "wide1 wide2 … wide14 " with a trailing space, which split() drops later through
    // SkipEmptyParts.
    for (int i = 1; i <= 14; ++i)
        wide += QStringLiteral("wide%1 ").arg(i);
    const QString path = f.root() + QStringLiteral("/sections.rtf");
    // RTF measures in twips, twenty to a point. 12240 × 15840 twips is 612 × 792 pt, a portrait
    // letter page. The second section sets landscape and swaps the sizes to 792 × 612.
    writeAll(path, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\paperw12240\\paperh15840\\f0 portrait words\\par"
                   "\\sect\\sectd\\lndscpsxn\\pgwsxn15840\\pghsxn12240 " +
                       wide.toLatin1() + "\\par}");
    // load() reports success by returning 0.
    QVERIFY(w->TextControl1->load(path) == 0);
    QCOMPARE(w->TextControl1->pageCount(), 2);
    const QString pdf = f.root() + QStringLiteral("/out.pdf");
    guards::PrintToPdf target(pdf);
    guards::CommonDialogs dialogs({{}, {}, {}, [dialogPaper](QPrinter *printer) {
                                       if (dialogPaper)
                                           printer->setPageSize(QPageSize(QPageSize::A5));
                                       return true;
                                   }});
    ScriptedPrompter quiet;
    editorPrint(w);
    QVERIFY_PROMPTS(quiet);
    QCOMPARE(pdfPages(pdf), 2);
    // With -f and -l, pdfinfo prints one "Page N size" line for each page in the range.
    const QString info = run(QStringLiteral("pdfinfo"), {"-f", "1", "-l", "2", pdf});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page +1 size: +612 x 792 pts"))), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page +2 size: +792 x 612 pts"))), qPrintable(info));
    // Every word whole and inside its sheet.
    const QString boxes = run(QStringLiteral("pdftotext"), {"-bbox", pdf, "-"});
    QStringList seen;
    // pageWidth changes at each page tag, so every word is measured against the width of the sheet
    // it sits on.
    qreal pageWidth = 0;
    static const QRegularExpression pageTag(QStringLiteral("<page width=\"([0-9.]+)\""));
    static const QRegularExpression wordTag(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" "
                                                           "xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    for (const QString &line : boxes.split(QLatin1Char('\n'))) {
        if (const auto m = pageTag.match(line); m.hasMatch())
            pageWidth = m.captured(1).toDouble();
        if (const auto m = wordTag.match(line); m.hasMatch()) {
            // If a word's right edge lies beyond its sheet's width, the word was cut at the edge.
            QVERIFY2(m.captured(2).toDouble() <= pageWidth, qPrintable(line));
            seen << m.captured(3);
        }
    }
    // Every word must appear whole and in order, 2 + 14 = 16 words in all. A word that was cut off
    // or split fails this comparison.
    QCOMPARE(seen, (QStringLiteral("portrait words ") + wide).split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

QTEST_MAIN(TestEditorPrint)
#include "tst_editorprint.moc"
