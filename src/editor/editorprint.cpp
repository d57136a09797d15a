#include "editorprint.h"

#include "frmeditor.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/printtarget.h"
#include "platform/runtime/prompts.h"
#include "platform/text/textdocument.h"
#include "platform/textview/textcontrol.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

namespace editor {

namespace {
// The print preview shrinks the print zoom while it is open; paper always gets the page at its
// own size.
class FullSize {
public:
    explicit FullSize(wp::TextControl *c) : m_c(c), m_zoom(c->printZoom()) { c->setPrintZoom(100); }
    ~FullSize() { m_c->setPrintZoom(m_zoom); }

private:
    wp::TextControl *m_c;
    int m_zoom;
};

// With the file and the system's reason when printing into a file failed.
void reportFailure(rt::PdfOutput &output)
{
    QString text = QStringLiteral("The document could not be printed.");
    if (const QString why = output.failure(); !why.isEmpty())
        text += QStringLiteral(" ") + output.target() + QStringLiteral(": ") + why;
    rt::msgBox(text, rt::vbExclamation, QStringLiteral("Nonfatal Error"));
}

// A page of width x height twips as a sheet without margins. The paper is named upright and turned
// by the orientation: a layout turns whatever size it is given, so a wide size marked landscape
// would come out upright again.
QPageLayout sheetLayout(int width, int height)
{
    const bool wide = width > height;
    const QSizeF upright(std::min(width, height) / 20.0, std::max(width, height) / 20.0);
    return QPageLayout(QPageSize(upright, QPageSize::Point, QString(), QPageSize::ExactMatch),
                       wide ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}
} // namespace

bool printDocument(wp::TextControl *control, QWidget *parent)
{
    // Pages past the layout's reach would print blank: such a document is not printed at all.
    if (!control->document()->layoutFits()) {
        rt::msgBox(QStringLiteral("The document is too long to print."), rt::vbExclamation,
                   QStringLiteral("Nonfatal Error"));
        return false;
    }
    const int pages = control->pageCount();
    QPrinter printer(QPrinter::HighResolution);
    // The sheet is the document's page: the page renderer places the margins itself.
    printer.setPageLayout(sheetLayout(control->pageWidth(), control->pageHeight()));
    printer.setFullPage(true);
    if (!rt::printerDialog(parent, &printer, pages))
        return false;

    int first = 1, last = pages;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::clamp(printer.fromPage(), 1, pages);
        last = std::clamp(printer.toPage() > 0 ? printer.toPage() : pages, first, pages);
    }
    // Copies are made here, once: the printer is told to make one, so a driver that could make
    // copies itself does not multiply ours.
    const int copies = std::max(1, printer.copyCount());
    const bool collate = printer.collateCopies();
    printer.setCopyCount(1);
    rt::applyPrintTarget(&printer);

    const FullSize fullSize(control);
    // Into a PDF file: written beside it and put in its place only when the whole print succeeded.
    rt::PdfOutput output(&printer);
    // The first sheet's paper is set before the job starts: a job takes a new paper from its next
    // sheet on, so whatever the dialog left would be the first sheet's.
    const auto layoutOf = [control](int page) {
        const wp::PageSetup ps = control->renderer().pageSetupOf(page);
        return sheetLayout(ps.width, ps.height);
    };
    if (pages >= 1)
        printer.setPageLayout(layoutOf(first));
    QPainter painter;
    if (pages < 1 || !painter.begin(&printer)) {
        reportFailure(output);
        return false;
    }
    bool ok = true, firstSheet = true;
    auto sheet = [&](int page) {
        // Each sheet takes its page's size and turn: sections can have their own.
        const QPageLayout layout = layoutOf(page);
        if (!printer.pageLayout().isEquivalentTo(layout))
            printer.setPageLayout(layout);
        if (!firstSheet && !printer.newPage())
            ok = false;
        firstSheet = false;
        if (!control->printPage(&painter, page))
            ok = false;
    };
    // Collated: the range once per copy; otherwise each page as many times as copies.
    for (int outer = 0; outer < (collate ? copies : 1); ++outer)
        for (int page = first; page <= last; ++page)
            for (int inner = 0; inner < (collate ? 1 : copies); ++inner)
                sheet(page);
    if (!painter.end() || printer.printerState() == QPrinter::Error || !ok || !output.commit())
        ok = false;
    if (!ok)
        reportFailure(output);
    return ok;
}

} // namespace editor

void editorPrint(frmEditor *w)
{
    editor::printDocument(w->TextControl1, w);
}
