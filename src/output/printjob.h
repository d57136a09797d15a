#pragma once
// One print job for a whole output run: pages are started one after another on the same printer,
// each turned as its content asks. Starting a new page is retried while the printer refuses it,
// a bounded number of times, as a printer that is busy for a moment recovers.
#include <QPainter>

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
    int pagesStarted() const { return m_pages; }
    // Ends the job (sends it); false when the printer reports a failure. A job without a page
    // sends nothing and succeeds.
    bool finish();
    // Drops the job after a failure: nothing more is drawn.
    void abandon();

protected:
    virtual bool printerNewPage();
    virtual void wait(int ms);

private:
    QPrinter *m_printer;
    QPainter m_painter;
    int m_pages = 0;
};

} // namespace output
