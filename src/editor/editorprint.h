#pragma once
// File > Print... of the document window: the print dialog (through the runtime's seam), then the
// chosen pages and copies at full size on the chosen printer, or on the PDF file tests name.
class QWidget;
class frmEditor;

namespace wp {
class TextControl;
}

namespace editor {

// Prints the control's document after the print dialog; false when the dialog was cancelled or
// the job failed (a failure is reported to the user).
bool printDocument(wp::TextControl *control, QWidget *parent);

} // namespace editor

void editorPrint(frmEditor *w);
