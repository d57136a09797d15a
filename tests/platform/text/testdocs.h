#pragma once
// Small documents and picture bytes shared by the text control's tests.
#include "platform/text/pagerenderer.h"
#include "platform/text/textdocument.h"
#include "platform/text/units.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

namespace testing {

#ifdef TEXT_FIXTURES
// A fixture's bytes, by its path under fixtures/; empty where it cannot be read.
inline QByteArray fixtureBytes(const QString &path)
{
    QFile f(QStringLiteral(TEXT_FIXTURES "/") + path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
#endif

inline QByteArray pictureBytes(const char *format, int w = 8, int h = 6)
{
    if (QByteArray(format) == "gif") {
        // Qt reads GIF but does not write it: a 1x1 GIF89a.
        static const unsigned char gif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80,
                                            0x00, 0x00, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04,
                                            0x01, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01,
                                            0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};
        return QByteArray(reinterpret_cast<const char *>(gif), sizeof gif);
    }
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(200, 30, 30));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return bytes;
}

inline QTextCharFormat charFmt(bool b, bool i, bool u = false, double pt = 0, const QString &family = QString())
{
    QTextCharFormat f;
    if (b)
        f.setFontWeight(QFont::Bold);
    if (i)
        f.setFontItalic(true);
    if (u)
        f.setFontUnderline(true);
    if (pt > 0)
        f.setFontPointSize(pt);
    if (!family.isEmpty())
        f.setFontFamilies({family});
    return f;
}

// A document of `paragraphs` paragraphs of about `words` words each.
inline void fillParagraphs(wp::TextDocument &d, int paragraphs, int words = 40)
{
    QTextCursor c(d.body());
    static const char *vocabulary[] = {"plan",   "market", "cash",  "growth", "sales",  "product", "customer",
                                       "budget", "profit", "asset", "equity", "region", "service", "forecast"};
    for (int p = 0; p < paragraphs; ++p) {
        if (p > 0)
            c.insertBlock();
        QString text = QStringLiteral("Paragraph %1.").arg(p + 1);
        for (int w = 0; w < words; ++w)
            text += QLatin1Char(' ') + QLatin1String(vocabulary[(p * 7 + w * 3) % 14]);
        c.insertText(text);
    }
}

// Marks paragraph i, so each can be found on its page in a PDF's text.
inline QString markerText(int i)
{
    return QStringLiteral("[P%1]").arg(i);
}

// Appends paragraphs that start with their marker.
inline void markedParagraphs(wp::TextDocument &d, int count, int words = 60)
{
    QTextCursor c(d.body());
    c.movePosition(QTextCursor::End);
    for (int i = 0; i < count; ++i) {
        if (i > 0 || !c.block().text().isEmpty())
            c.insertBlock(QTextBlockFormat(), QTextCharFormat());
        QString text = markerText(i);
        for (int w = 0; w < words; ++w)
            text += QStringLiteral(" word%1").arg(w % 9);
        c.insertText(text, QTextCharFormat());
    }
}

// Runs a program to its end; its output and errors together.
inline QByteArray runProgram(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(120000);
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput() + p.readAllStandardError();
}

// A word of a PDF as poppler reads it: its page (from 1), text, top-left corner and right edge in
// points.
struct PdfWord {
    int page;
    QString text;
    double x, y;
    double right = 0;
};

// The words of a PDF in poppler's reading order, with their page and top-left corner in points.
inline QList<PdfWord> pdfWords(const QString &pdf)
{
    const QString xml =
        QString::fromUtf8(runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    static const QRegularExpression word(
        QStringLiteral(R"re(xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re"));
    QList<PdfWord> words;
    int page = 0;
    for (const QString &line : xml.split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("<page ")))
            ++page;
        const QRegularExpressionMatch m = word.match(line);
        if (m.hasMatch())
            words.append(
                {page, m.captured(4), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble()});
    }
    return words;
}

// The words of our PDF of `doc`, as pdfWords reads them; empty where no PDF could be written.
inline QList<PdfWord> pdfWordsOf(wp::TextDocument &doc)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    if (!wp::PageRenderer(doc).writePdf(pdf))
        return {};
    return pdfWords(pdf);
}

// Where a word stands in Writer's PDF of a file: its n-th occurrence on a page, in points.
struct WriterWord {
    int page;
    QString text;
    int nth;
    double x, y;
};

// The word of our PDF that stands for `want`: the same n-th occurrence on the same page, or null.
inline const PdfWord *printedWord(const QList<PdfWord> &drawn, const WriterWord &want)
{
    int seen = 0;
    for (const PdfWord &w : drawn)
        if (w.page == want.page && w.text == want.text && ++seen == want.nth)
            return &w;
    return nullptr;
}

// Where our PDF of `doc` differs from Writer's: the page count, then the first of Writer's words
// that is not printed or stands more than dx, dy points from Writer's place. Empty when all agree.
inline QString differsFromWriter(wp::TextDocument &doc, int pages, const QList<WriterWord> &words, double dx, double dy)
{
    wp::PageRenderer r(doc);
    if (r.pageCount() != pages)
        return QStringLiteral("%1 pages; Writer %2").arg(r.pageCount()).arg(pages);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    if (!r.writePdf(pdf))
        return QStringLiteral("no PDF written");
    const QList<PdfWord> drawn = pdfWords(pdf);
    for (const WriterWord &want : words) {
        const PdfWord *got = printedWord(drawn, want);
        const QString name = QStringLiteral("%1 (%2) on page %3").arg(want.text).arg(want.nth).arg(want.page);
        if (!got)
            return name + QStringLiteral(" not printed");
        if (qAbs(got->x - want.x) > dx || qAbs(got->y - want.y) > dy)
            return QStringLiteral("%1 at %2,%3; Writer %4,%5")
                .arg(name)
                .arg(got->x)
                .arg(got->y)
                .arg(want.x)
                .arg(want.y);
    }
    return {};
}

// The other word processor (LibreOffice), or empty where it is not installed.
inline QString officeProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

// Converts files to `format` into outDir with the other word processor, on a profile of its own
// under dir (so that a running copy or the user's settings play no part).
inline void convertWithOffice(const QTemporaryDir &dir, const QString &format, const QString &outDir,
                              const QStringList &files)
{
    runProgram(officeProgram(),
               QStringList{QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
                           QStringLiteral("--headless"), QStringLiteral("--convert-to"), format,
                           QStringLiteral("--outdir"), outDir} +
                   files);
}

inline QString textconvPath()
{
    return QStringLiteral(QUORVIN_BINARY_DIR "/tools/textconv");
}

} // namespace testing
