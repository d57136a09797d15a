#include "printtarget.h"

#include <QPrinter>

namespace rt {
namespace {
QString g_pdf;
}
void setPrintTargetPdf(const QString &pdfPath)
{
    g_pdf = pdfPath;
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
