/*
 * Checks a file about to be imported by reading it with the reader for the target's kind. Sheet
 * files (VTS, XLS) go through the workbook reader, and RTF files go through the document reader
 * and then the RTF parser. Any other suffix passes unchecked. refuseUnreadable turns the reader's
 * cause into a warning box and reports whether the import was refused.
 */
#include "importcheck.h"

#include "platform/runtime/prompts.h"
#include "platform/sheet/sheeterror.h"
#include "platform/sheet/workbook.h"
#include "platform/sheet/xlsfile.h"
#include "platform/text/documentfile.h"
#include "platform/text/rtfreader.h"
#include "platform/text/textdocument.h"

#include <QFileInfo>

namespace plans {

QString importSourceProblem(const QString &source, const QString &targetName)
{
    // The target's suffix, not the source's, picks the reader, in any case: "plan.xls" gives
    // "XLS".
    const QString type = QFileInfo(targetName).suffix().toUpper();
    if (type == QLatin1String("VTS") || type == QLatin1String("XLS")) {
        try {
            sheet::Workbook book;
            // The book is read only to learn whether it reads; a SheetError's text becomes the
            // cause.
            sheet::readWorkbookFile(book, source, nullptr, nullptr);
        } catch (const sheet::SheetError &e) {
            return e.text();
        }
        return QString();
    }
    if (type != QLatin1String("RTF"))
        return QString();
    QByteArray bytes;
    const wp::LoadResult read = wp::readDocumentFile(source, 0, &bytes);
    if (!read.ok())
        return read.message.isEmpty() ? QStringLiteral("it cannot be read") : read.message;
    if (!wp::RtfReader::looksLikeRtf(bytes))
        return QStringLiteral("it is not an RTF file");
    wp::TextDocument doc;
    const wp::LoadResult loaded = wp::RtfReader::read(doc, bytes);
    if (!loaded.ok())
        return loaded.message.isEmpty() ? QStringLiteral("it is not an RTF file") : loaded.message;
    return QString();
}

bool refuseUnreadable(const QString &source, const QString &targetName, const QString &caption)
{
    QString why = importSourceProblem(source, targetName);
    if (why.isEmpty())
        return false;
    // Trailing full stops are cut so the cause runs into the sentence after it: "bad header."
    // becomes "bad header".
    while (why.endsWith(QLatin1Char('.')))
        why.chop(1);
    rt::msgBox(source + QStringLiteral(" cannot be imported: ") + why +
                   QStringLiteral(".  The plan's file is left as it was."),
               rt::vbExclamation, caption);
    return true;
}

} // namespace plans
