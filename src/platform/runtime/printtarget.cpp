#include "printtarget.h"

#include <QPrinter>
#include <QTemporaryFile>
#include <utility>

namespace rt {
namespace {
QString g_pdf;
}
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

bool PdfOutput::commit()
{
    if (!m_part)
        return m_error.isEmpty();
    if (!renameIntoPlace(m_part->fileName(), m_target, &m_error))
        return false;
    m_part->setAutoRemove(false);
    m_part.reset();
    m_printer->setOutputFileName(m_target);
    m_mark.release();
    return true;
}
} // namespace rt
