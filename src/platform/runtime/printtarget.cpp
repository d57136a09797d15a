#include "printtarget.h"

#include <QPrinter>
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
} // namespace rt
