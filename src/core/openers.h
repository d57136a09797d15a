#pragma once
// The only way a command shows a file: in a document or worksheet window, or in the user's
// external program.

#include "planwindow.h"

#include <QString>

namespace core {

// Slot of the document window; 0 when the file went to the external editor or nothing opened.
int openDocument(const QString &path, ReadOnly readOnly, bool maximize, bool allowSave);
void openWorksheet(const QString &path, ReadOnly readOnly);
// Slot of the workbook window (always the program's own).
int openWizardWorksheet(const QString &path, ReadOnly readOnly);

} // namespace core
