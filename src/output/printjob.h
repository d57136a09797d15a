#pragma once
// One print job for a whole output run: pages are started one after another on the same printer,
// each turned as its content asks. Starting a new page is retried while the printer refuses it,
// a bounded number of times, as a printer that is busy for a moment recovers.
// A job printed into a PDF file writes a hidden file beside it and puts it in the file's place
// only when the job ends well: the file named is at every moment the old one or the whole new one.
#include "platform/runtime/printtarget.h"

#include <QPainter>
#include <QString>

class QPrinter;

namespace output {

class PrintJob {
public:
    // Attempts at starting a new page, kRetryWaitMs apart, before the job gives up.
    static constexpr int kNewPageAttempts = 20;
    static constexpr int kRetryWaitMs = 500;

    explicit PrintJob(QPrinter *printer);
    virtual ~PrintJob();
    PrintJob(const PrintJob &) = delete;
    PrintJob &operator=(const PrintJob &) = delete;

    // Starts the next sheet of paper (the first one opens the job); false when the printer failed.
    bool startPage(bool landscape = false);
    QPainter &painter() { return m_painter; }
    qreal dpi() const;
    // The printer's paper, upright, in inches: sheets are laid out on the paper the user chose.
    QSizeF paperInches() const;
    int pagesStarted() const { return m_pages; }
    // Ends the job (sends it); false when the printer reports a failure or the PDF file cannot be
    // put in place. A job without a page sends nothing and succeeds.
    bool finish();
    // Drops the job after a failure: nothing more is drawn, and a PDF file named stays as it was.
    void abandon();
    // Why the PDF file could not be put in place; empty otherwise.
    QString fileError() { return m_output.failure(); }

protected:
    virtual bool printerNewPage();
    virtual void wait(int ms);

private:
    QPrinter *m_printer;
    rt::PdfOutput m_output; // the hidden file a job into a PDF file writes meanwhile
    QPainter m_painter;
    int m_pages = 0;
};

} // namespace output
