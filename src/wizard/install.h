#pragma once
// Registers the chart-of-accounts wizard with the core: the main window's wizard command starts
// it, and while it runs the plan's workbook is not opened anywhere else.

class QWidget;

namespace wizard {

void install();
// Starts the wizard on the current plan's linked workbook (or brings a running one forward).
// A window that shows the workbook is closed first, with its save question; when the user keeps
// it open the wizard does not start.
void showWizard(QWidget *mainForm);

} // namespace wizard
