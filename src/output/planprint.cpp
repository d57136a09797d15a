#include "planprint.h"

#include "finance/statements/csscharts.h"
#include "plansections.h"
#include "platform/sheet/sheeterror.h"
#include "platform/sheet/workbook.h"
#include "platform/sheetview/sheetprint.h"
#include "platform/textview/textcontrol.h"
#include "printjob.h"
#include "sheetcopy.h"

#include <QFileInfo>

namespace output {

namespace {

const QString kPrinterFailed = QStringLiteral("The printer stopped.");

void setLetterPage(wp::TextControl &text, int topBottom)
{
    text.setPageHeight(15840);
    text.setPageWidth(12240);
    text.setPageMarginBottom(topBottom);
    text.setPageMarginTop(topBottom);
    text.setPageMarginLeft(1440);
    text.setPageMarginRight(1440);
}

PrintRunResult failed(const Section &s, const QString &reason)
{
    return {false, s.label, reason};
}

bool printSheetPages(const sheet::Workbook &book, const QString &fileName, bool wholeBook, PrintJob &job)
{
    sheet::SheetPrinter printer(book, QFileInfo(fileName).fileName());
    // Laid out for the paper in the printer: a page laid out for letter paper on shorter paper
    // loses its foot, a chart's above all.
    printer.layout(wholeBook, job.paperInches());
    if (printer.pageCount() == 0) // an empty sheet still takes its sheet of paper
        return job.startPage();
    for (int i = 0; i < printer.pageCount(); ++i) {
        const QSizeF paper = printer.paperInches(i);
        if (!job.startPage(paper.width() > paper.height()))
            return false;
        printer.paintPage(job.painter(), i, job.dpi());
    }
    return true;
}

} // namespace

void setPrintPlanPage(wp::TextControl &text)
{
    setLetterPage(text, 1080);
}

PrintRunResult printSections(const QList<Section> &sections, PrintJob &job, wp::TextControl &text)
{
    setPrintPlanPage(text);
    text.setPrintZoom(100);
    for (const Section &s : sections) {
        const QString path = planFilePath(s.file);
        if (isDocumentFile(s.file)) {
            if (text.load(path, 0, wp::FormatRtf) != 0)
                return failed(s, QStringLiteral("The file could not be read."));
            // A document brings its own page; the plan prints every document on the same one.
            setPrintPlanPage(text);
            const int pages = text.pageCount();
            for (int p = 1; p <= pages; ++p) {
                if (!job.startPage() || !text.printPage(&job.painter(), p))
                    return failed(s, kPrinterFailed);
            }
        } else if (isLinkedWorkbook(s.file)) {
            sheet::Workbook book;
            try {
                book.read(path);
                int found = 0;
                for (int k = 1; k <= book.numSheets(); ++k)
                    if (book.sheetName(k) == s.label)
                        found = k;
                if (found == 0)
                    continue; // a label that names no sheet prints nothing
                book.setSheet(found);
                // Grid lines and the cells that print are the sheet's own settings; a sheet that
                // names no print area prints the cells it uses and those under its charts. The
                // notes on how to point a chart at its block are for the screen only.
                book.setEnableProtection(false);
                statements::CSSCharts::clearInstructions(book, found);
                // A chart of nothing (no sales entered) would print as an empty frame.
                dropEmptyCharts(book);
            } catch (const sheet::SheetError &) {
                return failed(s, QStringLiteral("The workbook could not be read."));
            }
            if (!printSheetPages(book, s.file, false, job))
                return failed(s, kPrinterFailed);
        } else if (isWorksheetFile(s.file)) {
            sheet::Workbook book;
            try {
                book.read(path);
                // Each sheet of a worksheet file prints on one page.
                for (int k = 1; k <= book.numSheets(); ++k) {
                    book.setSheet(k);
                    sheet::PageSetup ps = book.pageSetup();
                    ps.scale = 400;
                    ps.fitToPage = true;
                    ps.fitPagesWide = 1;
                    ps.fitPagesTall = 1;
                    book.setPageSetup(ps);
                }
            } catch (const sheet::SheetError &) {
                return failed(s, QStringLiteral("The worksheet could not be read."));
            }
            if (!printSheetPages(book, s.file, true, job))
                return failed(s, kPrinterFailed);
        }
    }
    return {};
}

} // namespace output
