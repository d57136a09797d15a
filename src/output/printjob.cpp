#include "printjob.h"

#include <QPrinter>
#include <QThread>

namespace output {

PrintJob::PrintJob(QPrinter *printer) : m_printer(printer), m_output(printer)
{
    m_printer->setFullPage(true);
}

PrintJob::~PrintJob()
{
    if (m_painter.isActive())
        m_painter.end();
}

qreal PrintJob::dpi() const
{
    return m_printer->resolution();
}

QSizeF PrintJob::paperInches() const
{
    const QSizeF s = m_printer->pageLayout().pageSize().size(QPageSize::Inch);
    return s.width() > s.height() ? s.transposed() : s;
}

bool PrintJob::startPage(bool landscape)
{
    m_printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (m_pages == 0) {
        if (!m_painter.begin(m_printer))
            return false;
        ++m_pages;
        return true;
    }
    if (!m_painter.isActive())
        return false;
    for (int attempt = 1; attempt <= kNewPageAttempts; ++attempt) {
        if (printerNewPage()) {
            ++m_pages;
            return true;
        }
        if (attempt < kNewPageAttempts)
            wait(kRetryWaitMs);
    }
    return false;
}

bool PrintJob::finish()
{
    if (!m_painter.isActive())
        return m_pages == 0;
    const bool ended = m_painter.end();
    return ended && m_printer->printerState() != QPrinter::Error && m_output.commit();
}

void PrintJob::abandon()
{
    if (m_painter.isActive()) {
        m_printer->abort();
        m_painter.end();
    }
}

bool PrintJob::printerNewPage()
{
    return m_printer->newPage();
}

void PrintJob::wait(int ms)
{
    QThread::msleep(ulong(ms));
}

} // namespace output
