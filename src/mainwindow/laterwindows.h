#pragma once
// Call sites of windows that other parts of the program will provide: plan export and import,
// printing, page numbers, save to zip, the chart-of-accounts wizard and text compiling. Each
// shows its notice where it has one and then says it is not available yet.

class QString;
class QWidget;

namespace mainwindow {

void exportPlan();
void importPlan();
void showPrintPlan(QWidget *parent);
void showPrintNums(QWidget *parent);
void showSaveParts(QWidget *parent);
void showWizard(QWidget *mainForm);
void compileTextPortion();

} // namespace mainwindow

namespace mainwindow {
// Whether the linked workbook at `path` is still the unfilled template (it carries the
// `_firsttime` name). False for a file that cannot be read.
bool workbookIsFresh(const QString &path);
} // namespace mainwindow
