// Figures of the text control on generated documents:
// - in the process: load, paginate, write back and PDF of a document of about 200 pages, and loads
//   of documents of 20 to 160 small tables (the time should grow with the tables, not their square);
// - whole processes: `textconv` RTF to RTF and RTF to PDF on a document of about 77 pages, beside
//   LibreOffice's converter on the same file when it is installed (a comparison, never a need);
// - the editor widget opening that document until its first page is painted.
// Usage: bench_text [pages]
#include "../common/sample_document.h"
#include "platform/text/pagerenderer.h"
#include "platform/text/textdocument.h"
#include "platform/textview/textcontrol.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextTable>
#include <cstdio>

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

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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
        std::printf("write:    %8.1f ms\n", ms(write));
        std::printf("total:    %8.1f ms (load + paginate + write)\n", ms(load + paginate + write));
        std::printf("pdf:      %8.1f ms (all pages through the page renderer)\n", ms(pdf));
    }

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
    return 0;
}
