#pragma once
// Call sites of the windows the plans and output subsystems provide: plan export and import,
// printing, page numbers and save to zip.

class QWidget;

namespace mainwindow {

void exportPlan();
void importPlan();
void showPrintPlan(QWidget *parent);
void showPrintNums(QWidget *parent);
void showSaveParts(QWidget *parent);

} // namespace mainwindow
