#pragma once
// Call sites of windows that other parts of the program will provide: plan export and import,
// printing, page numbers and save to zip. Each shows its notice where it has one and then says it
// is not available yet.

class QWidget;

namespace mainwindow {

// Whether showWizard shows the wizard yet. Until it does, the workbook commands of a linked
// plan open the plan's workbook window instead.
bool wizardAvailable();
void exportPlan();
void importPlan();
void showPrintPlan(QWidget *parent);
void showPrintNums(QWidget *parent);
void showSaveParts(QWidget *parent);

} // namespace mainwindow
