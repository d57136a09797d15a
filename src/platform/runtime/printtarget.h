#pragma once
#include <QString>

class QPrinter;

namespace rt {
// Where printing goes. Empty: the printer the user picks. Tests set a PDF file path, and every
// print job then writes that PDF instead.
// Returns the target set before.
QString setPrintTargetPdf(const QString &pdfPath);
QString printTargetPdf();
// Points a printer at the test target when one is set; true when it did.
bool applyPrintTarget(QPrinter *printer);
} // namespace rt
