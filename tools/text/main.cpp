// textconv IN OUT: converts a document by the files' extensions. Input .rtf (rich text), .tx or
// .doc (recognised by content); output .rtf, .tx or .doc (rich text), .txt (plain text) or .pdf
// (the pages as the editor and printing lay them out). Exits 1 with a message on failure.
#include "platform/text/documentfile.h"
#include "platform/text/pagerenderer.h"
#include "platform/text/textdocument.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>

static int fail(const QString &message)
{
    std::fprintf(stderr, "textconv: %s\n", qPrintable(message));
    return 1;
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return fail(QStringLiteral("usage: textconv IN OUT"));
    const QString in = args[1];
    const QString out = args[2];
    // Read within the same size bound as the editor.
    QByteArray bytes;
    wp::LoadResult r = wp::readDocumentFile(in, 0, &bytes);
    wp::TextDocument doc;
    const QString inExt = QFileInfo(in).suffix().toLower();
    if (r.ok())
        r = inExt == QLatin1String("rtf") ? doc.loadRtf(bytes) : doc.loadAny(bytes);
    if (!r.ok() && r.message.isEmpty()) {
        // Neither rich nor plain text (a Word binary, say): the words the editor gives for it.
        if (r.error == wp::ErrUnsupportedData)
            return fail(QStringLiteral("The data in %1 cannot be opened in this editor, which supports only .RTF and "
                                       ".TX files.")
                            .arg(in));
        if (r.error == wp::ErrNotRichText)
            return fail(QStringLiteral("%1 cannot be loaded.  Not an RTF file?").arg(in));
    }
    if (!r.ok())
        return fail(QStringLiteral("%1: error %2 (%3)").arg(in).arg(r.error).arg(r.message));
    const QString outExt = QFileInfo(out).suffix().toLower();
    if (outExt == QLatin1String("pdf")) {
        QString error;
        if (!wp::PageRenderer(doc).writePdf(out, &error))
            return fail(QStringLiteral("%1: %2").arg(out, error));
        return 0;
    }
    QByteArray data;
    if (outExt == QLatin1String("rtf") || outExt == QLatin1String("tx") || outExt == QLatin1String("doc"))
        data = doc.toRtf();
    else if (outExt == QLatin1String("txt"))
        data = doc.plainText().toUtf8();
    else
        return fail(QStringLiteral("%1: unknown output kind").arg(out));
    QString error;
    if (!wp::writeDocumentFile(out, data, &error))
        return fail(QStringLiteral("%1: %2").arg(out, error));
    return 0;
}
