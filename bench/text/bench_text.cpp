// Figures of the text control on generated documents:
// - in the process: load, paginate, write back and PDF of a document of about 200 pages, and loads
//   of documents of 20 to 160 small tables (the time should grow with the tables, not their square);
// - whole processes: `textconv` RTF to RTF and RTF to PDF on a document of about 77 pages, beside
//   LibreOffice's converter on the same file when it is installed (a comparison, never a need);
// - the editor widget opening that document until its first page is painted.
// Usage: bench_text [pages] | bench_text --reader [loads]   (the reader alone, for a profiler)
//        | bench_text --layout   (keystrokes among kept paragraphs, in the editor too, and notes)
//        | bench_text --plan FILE.rtf...   (a plan's first pagination and keys typed in it)
#include "../common/sample_document.h"
#include "platform/text/pagerenderer.h"
#include "platform/text/textdocument.h"
#include "platform/textview/textcontrol.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextTable>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

using bench::generate;
using bench::insertTable;

// `tables` tables of 4 rows of 4 cells, a paragraph between them.
QByteArray generateTables(int tables)
{
    wp::TextDocument d;
    QTextCursor c(d.body());
    for (int t = 0; t < tables; ++t) {
        c.insertText(QStringLiteral("Table %1").arg(t + 1));
        insertTable(d, c, 4, 4);
    }
    return d.toRtf();
}

double ms(qint64 ns)
{
    return ns / 1e6;
}

// Runs a program to its end; its wall time in ms, or -1 when it fails.
double timeProcess(const QString &program, const QStringList &args)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    return ms(t.nsecsElapsed());
}

void printPair(const char *what, double ours, double theirs)
{
    if (theirs > 0)
        std::printf("%-22s textconv %8.1f ms   soffice %8.1f ms   ratio %.3f\n", what, ours, theirs, ours / theirs);
    else
        std::printf("%-22s textconv %8.1f ms\n", what, ours);
}

// A keystroke in a long document whose headings are kept with the next paragraph and whose
// paragraphs are kept whole (or, beside it, the same document without the keeps): where a page edge
// parts kept paragraphs the pages are those of a copy of the body. Prints the time of a typed
// character near the start and near the end, each followed by a page drawn; false when the
// document does not load.
// 400 headings, each with a paragraph of a few lines under it: with `keep`, the headings kept with
// the next paragraph and the paragraphs kept whole (77 pages).
QByteArray keptDocument(bool keep)
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\n";
    for (int i = 0; i < 400; ++i) {
        rtf += keep ? "\\pard\\keepn\\sb240\\sa120\\b\\fs28 Heading " : "\\pard\\sb240\\sa120\\b\\fs28 Heading ";
        rtf += QByteArray::number(i) + (keep ? "\\par\n\\pard\\plain\\keep\\fs24 " : "\\par\n\\pard\\plain\\fs24 ");
        for (int k = 0; k < 3 + i % 7; ++k)
            rtf += "Words of a paragraph under a heading, long enough to take a few lines of the page. ";
        rtf += "\\par\n";
    }
    return rtf + "}";
}

bool keystrokeInKeptDocument(bool keep)
{
    const QByteArray rtf = keptDocument(keep);
    wp::TextDocument doc;
    if (!doc.loadRtf(rtf).ok())
        return false;
    wp::PageRenderer renderer(doc);
    QElapsedTimer t;
    t.start();
    const int pages = renderer.pageCount();
    const double first = ms(t.nsecsElapsed());
    QImage image(850, 1100, QImage::Format_RGB32);
    std::printf("keystroke, %3d pages (%s), headings %s: first pagination %8.1f ms\n", pages,
                renderer.sectionPages() ? "from a copy" : "the body", keep ? "kept" : "free", first);
    for (const bool nearEnd : {false, true}) {
        t.restart();
        constexpr int kKeys = 5;
        for (int i = 0; i < kKeys; ++i) {
            QTextCursor c(doc.body());
            c.setPosition(nearEnd ? doc.body()->characterCount() - 20 : 20);
            c.insertText(QStringLiteral("x"));
            QPainter painter(&image);
            const int page = nearEnd ? renderer.pageCount() : std::min(renderer.pageCount(), 3);
            renderer.renderPage(&painter, page, 0.05);
        }
        std::printf("    a typed character near the %s, a page drawn:              %8.1f ms\n",
                    nearEnd ? "end  " : "start", ms(t.nsecsElapsed()) / kKeys);
    }
    // Words enough for a line more in an early paragraph, and a new paragraph there: the kept
    // paragraphs' pages are looked for again.
    for (const bool enter : {false, true}) {
        t.restart();
        constexpr int kKeys = 3;
        for (int i = 0; i < kKeys; ++i) {
            QTextCursor c(doc.body());
            c.setPosition(doc.body()->findBlockByNumber(3).position() + 10);
            c.insertText(enter ? QStringLiteral("\n")
                               : QStringLiteral("words enough to take the line on past its end "));
            QPainter painter(&image);
            renderer.renderPage(&painter, std::min(renderer.pageCount(), 3), 0.05);
        }
        std::printf("    %s near the start, a page drawn:        %8.1f ms (%d pages)\n",
                    enter ? "a new paragraph          " : "a line more of a paragraph", ms(t.nsecsElapsed()) / kKeys,
                    renderer.pageCount());
    }
    return true;
}

// The editor widget: keys typed near the start of the document of kept headings, each painted;
// false when the document cannot be written to `path`.
bool typedInEditor(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(keptDocument(true)) < 0)
        return false;
    f.close();
    wp::TextControl control;
    control.resize(900, 700);
    control.show();
    control.load(path);
    control.viewport()->repaint();
    QTextCursor c(control.document()->body());
    c.setPosition(20);
    control.setTextCursor(c);
    QElapsedTimer t;
    t.start();
    constexpr int kKeys = 10;
    for (int i = 0; i < kKeys; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(&control, &press);
        control.viewport()->repaint();
    }
    std::printf("editor: a key typed among kept paragraphs (%d pages), painted: %8.1f ms\n", control.pageCount(),
                ms(t.nsecsElapsed()) / kKeys);
    return true;
}

// A renderer's first pagination, then `keys` characters typed at `at`, each followed by the pages
// counted again, as the editor lays out the pages after a key: the pages, the first pagination
// and a key, in milliseconds.
struct Typed {
    int pages;
    double first, key;
};
Typed typedAfterPaging(wp::PageRenderer &renderer, QTextCursor &at, int keys)
{
    QElapsedTimer t;
    t.start();
    const int pages = renderer.pageCount();
    const double first = ms(t.nsecsElapsed());
    t.restart();
    for (int i = 0; i < keys; ++i) {
        at.insertText(QStringLiteral("x"));
        (void)renderer.pageCount();
    }
    return {pages, first, ms(t.nsecsElapsed()) / keys};
}

// Footnotes: the first pagination looks for the least room the notes need; after that every page's
// notes are measured when the body changes, so a typed character in a document with many notes
// costs that as well as the layout. With a note every `every` paragraphs, some pages have none:
// each page with notes then gives up its own notes' room, laid out as runs of their own.
void footnotes(int paragraphs, int every = 1)
{
    QByteArray rtf = "{\\rtf1\\ansi\\f0\\fs22 ";
    for (int k = 1; k <= paragraphs; ++k)
        rtf += "\\pard Point " + QByteArray::number(k) +
               " is a sentence long enough to fill some of the line before its" +
               (k % every == 0 ? QByteArray(" note{\\super\\chftn}{\\footnote\\pard\\plain\\fs20{\\super\\chftn} "
                                            "Source, with some words.}")
                               : QByteArray(" note")) +
               ". More text follows to make the paragraph two lines long.\\par ";
    rtf += "}";
    wp::TextDocument doc;
    doc.loadRtf(rtf);
    QTextCursor c(doc.body());
    c.movePosition(QTextCursor::End);
    wp::PageRenderer renderer(doc);
    const Typed t = typedAfterPaging(renderer, c, 20);
    std::printf("%4d footnotes, %3d pages: first pagination %8.1f ms, a typed character %6.1f ms\n", paragraphs / every,
                t.pages, t.first, t.key);
}

// A plan from a file (footnotes on most pages, kept headings, tables): its first pagination, then
// characters typed a third of the way down, each followed by the pages counted again, as the
// editor lays out the pages after a key; then, at the same place, words that take the paragraph a
// line further, each time followed by the pages, and those words taken out again, a line less.
void typedInPlan(const QString &path)
{
    QFile f(path);
    wp::TextDocument doc;
    if (!f.open(QIODevice::ReadOnly) || !doc.loadRtf(f.readAll()).ok()) {
        std::printf("%s: not read\n", qPrintable(path));
        return;
    }
    QTextCursor c(doc.body()->findBlockByNumber(doc.body()->blockCount() / 3));
    c.movePosition(QTextCursor::EndOfWord);
    wp::PageRenderer renderer(doc);
    const Typed t = typedAfterPaging(renderer, c, 10);
    std::printf("%s, %d pages: first pagination %8.1f ms, a typed character a third of the way down %8.1f ms\n",
                qPrintable(QFileInfo(path).fileName()), t.pages, t.first, t.key);
    // Words enough for a line more (about a line of the page's width), then taken out again.
    const QString words = QStringLiteral(" with words enough to take the paragraph on by a whole line of the page, "
                                         "a line more than it had before these were typed");
    QElapsedTimer timer;
    double grow = 0, shrink = 0;
    constexpr int kKeys = 5;
    for (int i = 0; i < kKeys; ++i) {
        timer.restart();
        c.insertText(words);
        (void)renderer.pageCount();
        grow += ms(timer.nsecsElapsed());
        timer.restart();
        c.setPosition(c.position() - int(words.size()), QTextCursor::KeepAnchor);
        c.removeSelectedText();
        (void)renderer.pageCount();
        shrink += ms(timer.nsecsElapsed());
    }
    std::printf("    there, a line more %8.1f ms, a line less %8.1f ms (%d pages)\n", grow / kKeys, shrink / kKeys,
                renderer.pageCount());
}

// PDF of `tables` pages, each a heading and a table of 8 rows below it: prints the time and gives
// it a page.
double pdfOfTables(const QTemporaryDir &dir, int tables)
{
    wp::TextDocument d;
    QTextCursor c(d.body());
    for (int t = 0; t < tables; ++t) {
        QTextBlockFormat bf;
        if (t > 0)
            bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        c.insertBlock(bf);
        c.insertText(QStringLiteral("Table %1").arg(t + 1));
        insertTable(d, c, 8, 4);
    }
    wp::TextDocument doc;
    doc.loadRtf(d.toRtf());
    wp::PageRenderer renderer(doc);
    const int pages = renderer.pageCount();
    // Processor time too: other work on a loaded machine stretches the time taken, less this.
    const auto cpu = [] {
        timespec ts;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
    };
    QElapsedTimer t;
    t.start();
    const double started = cpu();
    renderer.writePdf(dir.filePath(QStringLiteral("tables.pdf")));
    const double total = ms(t.nsecsElapsed());
    std::printf("pdf of %4d pages of tables: %8.1f ms, %.2f ms a page (%.1f ms of processor time)\n", pages, total,
                total / pages, cpu() - started);
    return total / pages;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--layout") == 0) {
        // The layouts an edit or a first look costs, alone, for a profiler.
        if (!keystrokeInKeptDocument(true))
            return 1;
        QTemporaryDir dir;
        if (!typedInEditor(dir.filePath(QStringLiteral("kept.rtf"))))
            return 1;
        footnotes(2000);
        footnotes(1200, 60);
        return 0;
    }
    if (argc > 2 && qstrcmp(argv[1], "--plan") == 0) {
        for (int i = 2; i < argc; ++i)
            typedInPlan(QString::fromLocal8Bit(argv[i]));
        return 0;
    }
    if (argc > 1 && qstrcmp(argv[1], "--tables") == 0) {
        // The PDF of pages of tables alone, `pages` of them (200 unless given), to compare builds.
        QTemporaryDir dir;
        pdfOfTables(dir, argc > 2 ? std::max(1, atoi(argv[2])) : 200);
        return 0;
    }
    if (argc > 1 && qstrcmp(argv[1], "--reader") == 0) {
        const QByteArray rtf = generate(92);
        const int loads = argc > 2 ? std::max(1, atoi(argv[2])) : 50;
        // Processor time, so that other work on the machine does not count.
        auto cpu = [] {
            timespec ts;
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
            return ts.tv_sec + ts.tv_nsec / 1e9;
        };
        // The first load also pays for the font database; it is left out of both figures.
        double start = cpu();
        wp::TextDocument().loadRtf(rtf);
        std::printf("reader: first load %.1f ms of processor time\n", (cpu() - start) * 1e3);
        // One document at a time, as the editor loads them.
        start = cpu();
        for (int i = 0; i < loads; ++i)
            wp::TextDocument().loadRtf(rtf);
        std::printf("reader: %.1f MB/s of processor time, one document at a time\n",
                    rtf.size() * double(loads) / (cpu() - start) / 1e6);
        // All documents kept: each growth of a document's text is a copy on a heap full of the others,
        // on fresh pages.
        std::vector<wp::TextDocument> docs(loads);
        start = cpu();
        for (wp::TextDocument &doc : docs)
            doc.loadRtf(rtf);
        std::printf("reader: %.1f MB/s of processor time, all documents kept\n",
                    rtf.size() * double(loads) / (cpu() - start) / 1e6);
        return 0;
    }
    const int target = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    QTemporaryDir dir;

    // In the process.
    {
        const QByteArray rtf = generate(target);
        QElapsedTimer t;
        wp::TextDocument doc;
        t.start();
        const wp::LoadResult r = doc.loadRtf(rtf);
        const qint64 load = t.nsecsElapsed();
        if (!r.ok()) {
            std::fprintf(stderr, "load failed: %s\n", qPrintable(r.message));
            return 1;
        }
        t.restart();
        const int pages = wp::PageRenderer(doc).pageCount();
        const qint64 paginate = t.nsecsElapsed();
        // What the editor does after each edit: every paragraph's spacing checked, nothing to change.
        t.restart();
        wp::addSpaceBetweenParagraphs(doc.body());
        const qint64 spacing = t.nsecsElapsed();
        t.restart();
        const QByteArray back = doc.toRtf();
        const qint64 write = t.nsecsElapsed();
        t.restart();
        wp::PageRenderer(doc).writePdf(dir.filePath(QStringLiteral("bench.pdf")));
        const qint64 pdf = t.nsecsElapsed();
        std::printf("document: %d pages, %lld bytes of RTF (%lld written back)\n", pages, (long long)rtf.size(),
                    (long long)back.size());
        std::printf("load:     %8.1f ms\n", ms(load));
        std::printf("paginate: %8.1f ms\n", ms(paginate));
        std::printf("spacing:  %8.1f ms (the check after an edit, %d paragraphs)\n", ms(spacing),
                    doc.body()->blockCount());
        std::printf("write:    %8.1f ms\n", ms(write));
        std::printf("total:    %8.1f ms (load + paginate + write)\n", ms(load + paginate + write));
        std::printf("pdf:      %8.1f ms (all pages through the page renderer)\n", ms(pdf));
    }

    for (const bool keep : {false, true})
        if (!keystrokeInKeptDocument(keep))
            return 1;

    // A keystroke in a long numbered list: the numbers are counted again for the whole story after
    // each edit, beside the same paragraphs outside any list and a list of three levels.
    for (const int kind : {0, 1, 2}) {
        QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\n"
                         "{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}"
                         "{\\listlevel\\levelnfc0{\\leveltext\\'04\\'00.\\'01.;}}"
                         "{\\listlevel\\levelnfc4{\\leveltext\\'02\\'02);}}\\listid1}}"
                         "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\n";
        for (int i = 0; i < 3000; ++i) {
            const int level = kind == 2 ? i % 3 : 0;
            rtf += kind == 0 ? QByteArray("\\pard\\li720 ")
                             : "\\pard\\ls1\\ilvl" + QByteArray::number(level) + "\\li" +
                                   QByteArray::number(720 + 360 * level) + " ";
            rtf += "An item of the list, a few words long. \\par\n";
        }
        rtf += "}";
        wp::TextDocument doc;
        if (!doc.loadRtf(rtf).ok())
            return 1;
        wp::PageRenderer renderer(doc);
        const int pages = renderer.pageCount();
        QImage image(850, 1100, QImage::Format_RGB32);
        QElapsedTimer t;
        t.start();
        constexpr int kKeys = 10;
        for (int i = 0; i < kKeys; ++i) {
            QTextCursor c(doc.body());
            c.setPosition(20);
            c.insertText(QStringLiteral("x"));
            QPainter painter(&image);
            renderer.renderPage(&painter, std::min(pages, 30), 0.05);
        }
        static const char *const kinds[] = {"no list", "one list", "three levels"};
        std::printf("keystroke, %3d pages of 3000 paragraphs, %-12s: %8.1f ms\n", pages, kinds[kind],
                    ms(t.nsecsElapsed()) / kKeys);
    }

    // The reader alone, on the 77-page document: the best of a few loads.
    {
        const QByteArray rtf = generate(92);
        qint64 best = -1;
        for (int i = 0; i < 5; ++i) {
            wp::TextDocument doc;
            QElapsedTimer t;
            t.start();
            doc.loadRtf(rtf);
            const qint64 ns = t.nsecsElapsed();
            if (best < 0 || ns < best)
                best = ns;
        }
        std::printf("reader: 77-page document, %lld bytes: %8.1f ms, %.1f MB/s\n", (long long)rtf.size(), ms(best),
                    rtf.size() / (best / 1e9) / 1e6);
    }

    // PDF of pages of tables: the time should grow with the pages, not faster.
    {
        const double perPage[2] = {pdfOfTables(dir, 200), pdfOfTables(dir, 1600)};
        std::printf("pdf of tables: 8 times the pages take %.2f times as long\n", 8 * perPage[1] / perPage[0]);
    }

    // PDF of one long table: 2,000 rows of three cells, the middle one of several lines, and rows
    // going on over every page edge.
    {
        QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\\pard Long table\\par\n";
        for (int r = 0; r < 2000; ++r) {
            rtf += "\\trowd\\trgaph108";
            for (int x : {2000, 5000, 9360})
                rtf +=
                    "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx" + QByteArray::number(x);
            QByteArray words;
            for (int k = 0; k < 60 + (r % 5) * 20; ++k)
                words += "word" + QByteArray::number(k) + ' ';
            rtf += "\\pard\\intbl Row " + QByteArray::number(r) + "\\cell " + words + "\\cell " + words.left(200) +
                   "\\cell\\row\n";
        }
        wp::TextDocument doc;
        doc.loadRtf(rtf + "\\pard After\\par}");
        wp::PageRenderer renderer(doc);
        const int pages = renderer.pageCount();
        QElapsedTimer t;
        t.start();
        renderer.writePdf(dir.filePath(QStringLiteral("long-table.pdf")));
        const double total = ms(t.nsecsElapsed());
        std::printf("pdf of a table of 2000 long rows, %d pages: %8.1f ms, %.2f ms a page\n", pages, total,
                    total / pages);
    }

    for (int notes : {200, 2000})
        footnotes(notes);
    footnotes(1200, 60); // notes on some pages only

    // Loads of many small tables.
    for (int tables : {20, 40, 80, 160, 320}) {
        const QByteArray rtf = generateTables(tables);
        wp::TextDocument doc;
        QElapsedTimer t;
        t.start();
        doc.loadRtf(rtf);
        std::printf("load of %3d tables of 4 x 4 cells: %8.1f ms\n", tables, ms(t.nsecsElapsed()));
    }

    // Whole processes on a document of about 77 pages.
    const QString file = dir.filePath(QStringLiteral("plan.rtf"));
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(generate(92)) < 0)
            return 1;
    }
    const QString textconv = QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/textconv");
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString outDir = dir.filePath(QStringLiteral("soffice"));
    QDir().mkpath(outDir);
    const QStringList sofficeArgs = {QStringLiteral("-env:UserInstallation=file://") +
                                         dir.filePath(QStringLiteral("profile")),
                                     QStringLiteral("--headless"), QStringLiteral("--convert-to")};
    if (!soffice.isEmpty()) // the first run makes the profile: not timed
        timeProcess(soffice,
                    sofficeArgs + QStringList{QStringLiteral("rtf"), QStringLiteral("--outdir"), outDir, file});
    {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        std::printf("77-page document: %lld bytes of RTF\n", (long long)f.size());
    }
    for (const char *kind : {"rtf", "pdf"}) {
        const QString k = QString::fromLatin1(kind);
        const double ours = timeProcess(textconv, {file, dir.filePath(QStringLiteral("out.") + k)});
        const double theirs =
            soffice.isEmpty()
                ? -1
                : timeProcess(soffice, sofficeArgs + QStringList{k, QStringLiteral("--outdir"), outDir, file});
        printPair(qPrintable(QStringLiteral("RTF to %1:").arg(k.toUpper())), ours, theirs);
    }

    // The editor widget: opening the document until its first page is painted.
    {
        wp::TextControl control;
        control.resize(900, 700);
        control.show();
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        const int error = control.load(file);
        control.viewport()->repaint();
        const qint64 open = t.nsecsElapsed();
        std::printf("editor: open to first page painted: %8.1f ms (error %d)\n", ms(open), error);
        t.restart();
        const int pages = control.pageCount();
        std::printf("editor: then all %d pages laid out:  %8.1f ms\n", pages, ms(t.nsecsElapsed()));
    }
    if (!typedInEditor(dir.filePath(QStringLiteral("kept.rtf"))))
        return 1;
    return 0;
}
