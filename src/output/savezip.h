#pragma once
// Saving chosen sections of a plan into one zip file for readers without the program: the
// documents combined into "plan.doc", each worksheet and each chosen sheet of the linked workbook
// an .XLS file of its own, and "plan_file_sequence.txt" listing the sections in the chosen order.
// The files are built in a scratch folder of their own; the zip is written beside them and then
// put in place as a whole, so nothing in the plan folder or the chosen folder is overwritten but
// the zip file the user chose.
#include "sectionpicker.h"

#include <QStringList>
#include <functional>

namespace wp {
class TextControl;
}

namespace output {

struct ZipRun {
    int result = 0;         // 0 when the zip file was written
    QStringList entries;    // the names in the zip, in order
    QStringList unreadable; // labels whose files could not be read
    QString reason;         // why the zip file could not be written, in words; empty on success
};

// Builds and writes the zip. text is the control the documents are combined in; step is called
// after each section and after zipping (to advance a progress bar and let the window paint).
ZipRun saveSectionsToZip(const QList<Section> &sections, const QString &zipPath, wp::TextControl &text,
                         const std::function<void()> &step = {});

// The text of "plan_file_sequence.txt" for these sections and their names in the zip.
QByteArray sequenceFileText(const QList<std::pair<QString, QString>> &lines);

} // namespace output
