// Loads, paginates and writes back a generated document of about 200 pages, and prints the times.
// Usage: bench_text [pages]
#include "platform/text/pagerenderer.h"
#include "platform/text/textdocument.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextTable>
#include <cstdio>

static QByteArray generate(int pages)
{
    wp::TextDocument d;
    d.setHeaderFooterFlags(wp::Header | wp::Footer);
    QTextCursor(d.headerFooter(wp::Header)).insertText(QStringLiteral("Business plan"));
    QTextCursor(d.headerFooter(wp::Footer)).insertText(QStringLiteral("Confidential"));
    QTextCursor c(d.body());
    QTextCharFormat plain, bold;
    bold.setFontWeight(QFont::Bold);
    static const char *words[] = {"plan",   "market", "cash",   "growth", "sales",   "product",  "customer", "budget",
                                  "profit", "asset",  "equity", "region", "service", "forecast", "staff",    "lease"};
    // About 7 paragraphs of 60 words per page, a small table every 5 pages.
    const int paragraphs = pages * 7;
    for (int p = 0; p < paragraphs; ++p) {
        if (p > 0)
            c.insertBlock(QTextBlockFormat(), plain);
        c.insertText(QStringLiteral("Section %1. ").arg(p + 1), bold);
        QString text;
        for (int w = 0; w < 60; ++w)
            text += QLatin1String(words[(p * 5 + w * 3) % 16]) + QLatin1Char(' ');
        c.insertText(text, plain);
        if (p % 30 == 29) {
            QTextTable *t = d.insertTable(c, 4, 3);
            for (int r = 0; r < 4; ++r)
                for (int k = 0; k < 3; ++k)
                    t->cellAt(r, k).firstCursorPosition().insertText(QString::number(r * 100 + k));
            c = t->lastCursorPosition();
            c.movePosition(QTextCursor::NextBlock);
        }
    }
    return d.toRtf();
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int target = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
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
    QTemporaryDir dir;
    t.restart();
    wp::PageRenderer(doc).writePdf(dir.filePath(QStringLiteral("bench.pdf")));
    const qint64 pdf = t.nsecsElapsed();

    std::printf("document: %d pages, %lld bytes of RTF (%lld written back)\n", pages, (long long)rtf.size(),
                (long long)back.size());
    std::printf("load:     %8.1f ms\n", load / 1e6);
    std::printf("paginate: %8.1f ms\n", paginate / 1e6);
    std::printf("write:    %8.1f ms\n", write / 1e6);
    std::printf("total:    %8.1f ms (load + paginate + write)\n", (load + paginate + write) / 1e6);
    std::printf("pdf:      %8.1f ms (all pages through the page renderer)\n", pdf / 1e6);
    return 0;
}
