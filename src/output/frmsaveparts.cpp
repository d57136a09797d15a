#include "frmsaveparts.h"

#include "core/globals.h"
#include "core/settingskeys.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/folders.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/prompts.h"
#include "savezip.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace output {

namespace {
// "cannot write x (reason)" as a sentence of its own: "Cannot write x (reason)."
QString sentence(QString text)
{
    text[0] = text[0].toUpper();
    return text.endsWith(QLatin1Char('.')) ? text : text + QLatin1Char('.');
}
} // namespace

frmSaveParts::frmSaveParts(QWidget *parent)
    : SectionPickerForm(
          parent, {QStringLiteral("Save Plan To Zip File"),
                   QStringLiteral(
                       "This feature is for passing the plan (or selected pieces of it) to someone who does not have "
                       "Quorvin. In the zip file, all of the selected documents will be combined into one .doc file "
                       "and separate .xls spreadsheet files. These files can then be opened in Word and Excel (or "
                       "compatibles). Note: These files cannot be re-divided into the original plan files."),
                   QStringLiteral("&Don't Save These Sections"), QStringLiteral("Save &These Sections"),
                   QStringLiteral("&Save To Zip File"),
                   QStringLiteral("No sections are chosen to save. Move the sections you wish to save from the list "
                                  "on the left to the list on the right.")})
{
    setObjectName(QStringLiteral("frmSaveParts"));
    Label1b = new QLabel(QStringLiteral("Select plan parts to be saved from the list on the left, and move them to the "
                                        "list on the right using the arrow buttons."),
                         this);
    Label1b->setWordWrap(true);
    if (auto *top = qobject_cast<QVBoxLayout *>(layout()))
        top->insertWidget(1, Label1b);
    pb = new QProgressBar(this);
    pb->setTextVisible(false);
    // The bar keeps its room while hidden, so the lists do not jump when it shows.
    QSizePolicy keep = pb->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    pb->setSizePolicy(keep);
    pb->hide();
    m_underLists->addWidget(pb);
    Form_Load();
}

void frmSaveParts::cmdPrint_Click()
{
    const QList<Section> sections = chosenSections();
    if (sections.isEmpty())
        return;
    m_running = true;
    using namespace core::userSettings;
    // Never the plan's own folder: a zip left there would travel inside the plan's next export.
    const QString defaultFolder = rt::documentsFolder();
    rt::FileDialogRequest request;
    request.kind = rt::FileDialogRequest::Save;
    request.directory = get(savePartsPath, defaultFolder);
    request.defaultSuffix = QStringLiteral("zip");
    request.filter = QStringLiteral("Zip files|*.zip");
    request.fileName = core::session.currentPlan + QStringLiteral("-file");
    request.confirmOverwrite = true;
    const auto chosen = rt::fileDialog(this, request);
    if (!chosen) {
        pb->hide();
        m_running = false;
        return;
    }
    save(savePartsPath, rt::parentDir(*chosen));

    QApplication::setOverrideCursor(Qt::WaitCursor);
    pb->setRange(0, int(sections.size()) + 1);
    pb->setValue(1);
    pb->show();
    QApplication::processEvents();
    const ZipRun run = saveSectionsToZip(sections, *chosen, *TextCtrl, [this] {
        pb->setValue(std::min(pb->maximum(), pb->value() + 1));
        QApplication::processEvents();
    });
    QApplication::restoreOverrideCursor();
    if (run.result != 0)
        rt::msgBox(QStringLiteral("File save failed") +
                       (run.reason.isEmpty() ? QString() : core::crlf + core::crlf + sentence(run.reason)),
                   rt::vbCritical);
    else
        rt::msgBox(QStringLiteral("Save Succeeded") + core::crlf + core::crlf + QStringLiteral("The zip file is ") +
                       QDir::toNativeSeparators(*chosen),
                   rt::vbInformation);
    pb->hide();
    m_running = false;
}

} // namespace output
