#include "printjob.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryFile>
#include <QThread>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace output {

PrintJob::PrintJob(QPrinter *printer) : m_printer(printer)
{
    m_printer->setFullPage(true);
    if (m_printer->outputFormat() != QPrinter::PdfFormat || m_printer->outputFileName().isEmpty())
        return;
    m_target = m_printer->outputFileName();
    // Hidden, so that a job cut short never leaves a file that looks like one of the folder's.
    const QFileInfo target(m_target);
    m_part = std::make_unique<QTemporaryFile>(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                                              QStringLiteral(".XXXXXX"));
    if (m_part->open()) {
        m_part->close();
        m_printer->setOutputFileName(m_part->fileName());
    } else {
        // The folder takes no new file: the job fails where it would have written the file.
        m_part.reset();
    }
}

PrintJob::~PrintJob()
{
    if (m_painter.isActive())
        m_painter.end();
    if (m_part)
        m_printer->setOutputFileName(m_target);
}

bool PrintJob::putFileInPlace()
{
    if (!m_part)
        return true;
    // The new file gets the old one's permissions, or those a new file of this user gets.
    QFile::Permissions permissions;
    if (QFileInfo::exists(m_target)) {
        permissions = QFile::permissions(m_target);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        const mode_t mode = 0666 & ~mask;
        const std::pair<mode_t, QFile::Permission> bits[] = {{S_IRUSR, QFile::ReadOwner}, {S_IWUSR, QFile::WriteOwner},
                                                             {S_IRGRP, QFile::ReadGroup}, {S_IWGRP, QFile::WriteGroup},
                                                             {S_IROTH, QFile::ReadOther}, {S_IWOTH, QFile::WriteOther}};
        for (const auto &[bit, permission] : bits)
            if (mode & bit)
                permissions |= permission;
    }
    m_part->setPermissions(permissions);
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(m_part->fileName()).toStdString(),
                            QFile::encodeName(m_target).toStdString(), ec);
    if (ec) {
        m_fileError = QString::fromLocal8Bit(ec.message());
        return false;
    }
    m_part->setAutoRemove(false);
    return true;
}

qreal PrintJob::dpi() const
{
    return m_printer->resolution();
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
    return ended && m_printer->printerState() != QPrinter::Error && putFileInPlace();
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
