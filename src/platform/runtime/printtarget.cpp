#include "printtarget.h"

#include "platform/base/pdftextmap.h"

#include <QFile>
#include <QPrinter>
#include <QTemporaryFile>
#include <algorithm>
#include <utility>

namespace rt {
namespace {
QString g_pdf;

// Whether the PDF file at `path` was written to its end. The PDF writer reports no failed write:
// on a full disk it leaves a file cut short, or one with a hole where a write was refused. A whole
// file ends with the offset of its cross-reference table, and that offset points at the table.
bool pdfComplete(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.read(5).startsWith("%PDF-"))
        return false;
    const qint64 size = file.size();
    const qint64 tailSize = std::min<qint64>(size, 1024);
    if (!file.seek(size - tailSize))
        return false;
    const QByteArray tail = file.read(tailSize).trimmed();
    const qsizetype at = tail.lastIndexOf("startxref");
    if (!tail.endsWith("%%EOF") || at < 0)
        return false;
    bool ok = false;
    const qint64 table = tail.mid(at + 9, tail.size() - 5 - at - 9).trimmed().toLongLong(&ok);
    return ok && table > 0 && table < size && file.seek(table) && file.read(4) == "xref";
}

// What the system says to a further write at the end of `path`: why the writer's own writes
// failed (a full disk, a file-size limit, a quota). Empty when it takes them after all.
QString refusedWrite(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::Append | QIODevice::Unbuffered))
        return file.errorString();
    const QByteArray block(64 * 1024, '\0');
    for (int i = 0; i < 16; ++i)
        if (file.write(block) < 0)
            return file.errorString();
    return QString();
}

// Shaped Arabic letters written into the PDF are given back to copy and search as the letters
// printed (pdftextmap.h). False, with the system's reason, where the part cannot be rewritten.
bool mendTextMaps(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    const QByteArray pdf = file.readAll();
    file.close();
    const QByteArray mended = pdfWithLettersForPresentationForms(pdf);
    if (mended == pdf)
        return true;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(mended) != mended.size() ||
        !file.flush()) {
        *error = file.errorString();
        return false;
    }
    return true;
}
} // namespace
QString setPrintTargetPdf(const QString &pdfPath)
{
    return std::exchange(g_pdf, pdfPath);
}
QString printTargetPdf()
{
    return g_pdf;
}
bool applyPrintTarget(QPrinter *printer)
{
    if (g_pdf.isEmpty())
        return false;
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(g_pdf);
    return true;
}

PdfOutput::PdfOutput(QPrinter *printer) : m_printer(printer)
{
    if (m_printer->outputFormat() != QPrinter::PdfFormat || m_printer->outputFileName().isEmpty())
        return;
    m_target = m_printer->outputFileName();
    // Noted first: a job killed while writing leaves a part that the next start can find.
    notePartTarget(m_target);
    m_part = createPartFile(m_target, m_mark);
    if (m_part->isOpen()) {
        m_part->close();
        m_printer->setOutputFileName(m_part->fileName());
    } else {
        // The folder takes no new file. Printing must not write the file itself, in place: it is
        // pointed at the part's name, where it fails as the part did.
        m_error = m_part->errorString();
        m_printer->setOutputFileName(m_part->fileTemplate());
        m_part.reset();
    }
}

PdfOutput::~PdfOutput()
{
    if (!m_target.isEmpty())
        m_printer->setOutputFileName(m_target);
}

QString PdfOutput::failure()
{
    if (m_error.isEmpty() && m_part)
        m_error = refusedWrite(m_part->fileName());
    return m_error;
}

bool PdfOutput::commit()
{
    if (!m_part)
        return m_error.isEmpty();
    // A part the writer could not write whole never takes the old file's place.
    if (!pdfComplete(m_part->fileName())) {
        m_error = refusedWrite(m_part->fileName());
        if (m_error.isEmpty())
            m_error = QStringLiteral("the file was written only in part");
        return false;
    }
    if (!mendTextMaps(m_part->fileName(), &m_error))
        return false;
    if (!renameIntoPlace(m_part->fileName(), m_target, &m_error))
        return false;
    m_part->setAutoRemove(false);
    m_part.reset();
    m_printer->setOutputFileName(m_target);
    m_mark.release();
    return true;
}
} // namespace rt
