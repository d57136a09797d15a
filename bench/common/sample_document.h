#pragma once
// The benchmarks' sample business document, generated: about 7 paragraphs of 60 words a page, a
// small table every 5 pages, a header and a footer. Returned as the document's RTF.
#include "platform/text/textdocument.h"

#include <QTextCursor>
#include <QTextTable>

namespace bench {

inline const char *const kWords[] = {"plan",     "market",   "cash",   "growth", "sales",  "product",
                                     "customer", "budget",   "profit", "asset",  "equity", "region",
                                     "service",  "forecast", "staff",  "lease"};

inline void insertTable(wp::TextDocument &d, QTextCursor &c, int rows, int columns)
{
    QTextTable *t = d.insertTable(c, rows, columns);
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < columns; ++k)
            t->cellAt(r, k).firstCursorPosition().insertText(QString::number(r * 100 + k));
    c = t->lastCursorPosition();
    c.movePosition(QTextCursor::NextBlock);
}

// About 7 paragraphs of 60 words a page, a small table every 5 pages, a header and a footer.
inline QByteArray generate(int pages)
{
    wp::TextDocument d;
    d.setHeaderFooterFlags(wp::Header | wp::Footer);
    QTextCursor(d.headerFooter(wp::Header)).insertText(QStringLiteral("Business plan"));
    QTextCursor(d.headerFooter(wp::Footer)).insertText(QStringLiteral("Confidential"));
    QTextCursor c(d.body());
    QTextCharFormat plain, bold;
    bold.setFontWeight(QFont::Bold);
    const int paragraphs = pages * 7;
    for (int p = 0; p < paragraphs; ++p) {
        if (p > 0)
            c.insertBlock(QTextBlockFormat(), plain);
        c.insertText(QStringLiteral("Section %1. ").arg(p + 1), bold);
        QString text;
        for (int w = 0; w < 60; ++w)
            text += QLatin1String(kWords[(p * 5 + w * 3) % 16]) + QLatin1Char(' ');
        c.insertText(text, plain);
        if (p % 30 == 29)
            insertTable(d, c, 4, 3);
    }
    return d.toRtf();
}

} // namespace bench
