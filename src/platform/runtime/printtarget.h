#pragma once
#include "workfiles.h"

#include <QString>
#include <memory>

class QPrinter;
class QTemporaryFile;

namespace rt {
// Where printing goes. Empty: the printer the user picks. Tests set a PDF file path, and every
// print job then writes that PDF instead.
// Returns the target set before.
QString setPrintTargetPdf(const QString &pdfPath);
QString printTargetPdf();
// Points a printer at the test target when one is set; true when it did.
bool applyPrintTarget(QPrinter *printer);

// While it lives, a printer set to print into a PDF file writes a hidden part file beside that
// file instead. The file takes the part's place only by commit(), in one rename: it is at every
// moment the old file or the whole new one, whatever cuts the print short. Without a commit the
// part goes and the file stays as it was. Printing to a printer is left as it is. Painting must
// have ended before the object goes.
class PdfOutput {
public:
    explicit PdfOutput(QPrinter *printer);
    ~PdfOutput();
    PdfOutput(const PdfOutput &) = delete;
    PdfOutput &operator=(const PdfOutput &) = delete;

    // Puts the printed file in place; false with error() saying why. True when printing to a
    // printer.
    bool commit();
    // Why the file could not be written or put in place (the system's words); empty otherwise.
    QString error() const { return m_error; }
    // For a print that failed: the reason recorded, else what the system says when the part is
    // written to (a full disk can stop the printer before anything is put in place).
    QString failure();
    // The PDF file printed into; empty when printing to a printer.
    QString target() const { return m_target; }

private:
    QPrinter *m_printer;
    QString m_target;
    std::unique_ptr<QTemporaryFile> m_part;
    WorkMark m_mark;
    QString m_error;
};
} // namespace rt
