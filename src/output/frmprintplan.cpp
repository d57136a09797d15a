#include "frmprintplan.h"

#include "core/globals.h"
#include "core/settingskeys.h"
#include "outputsteps.h"
#include "planprint.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/printtarget.h"
#include "platform/runtime/prompts.h"
#include "platform/textview/textcontrol.h"
#include "printjob.h"
#include "printtofile.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QVBoxLayout>

namespace output {

namespace {
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

struct Running {
    explicit Running(bool &flag) : m_flag(flag) { m_flag = true; }
    ~Running() { m_flag = false; }
    bool &m_flag;
};
} // namespace

frmPrintPlan::frmPrintPlan(QWidget *parent)
    : SectionPickerForm(parent, {QStringLiteral("Print Plan"),
                                 QStringLiteral("Move and re-order the sections of the plan you wish to print from the "
                                                "list on the left to the list on the right."),
                                 QStringLiteral("&Don't Print These Sections"), QStringLiteral("Print &These Sections"),
                                 QStringLiteral("&Print Plan"),
                                 QStringLiteral("No sections are chosen to print. Move the sections you wish to print "
                                                "from the list on the left to the list on the right.")})
{
    setObjectName(QStringLiteral("frmPrintPlan"));
    chkPrintToFile = new QCheckBox(QStringLiteral("Print to &file"), this);
    m_underFilter->addWidget(chkPrintToFile);
    // Reached where it stands, under the filter box, not after the buttons.
    setTabOrder(chkCompleted, chkPrintToFile);
    Form_Load();
}

void frmPrintPlan::cmdPrint_Click()
{
    if (chkPrintToFile->isChecked()) {
        printToFile();
        return;
    }
    const QList<Section> sections = chosenSections();
    if (sections.isEmpty())
        return;
    const Running running(m_running);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    if (!rt::printerDialog(this, &printer))
        return;
    rt::applyPrintTarget(&printer);
    PrintRunResult result;
    bool sent = false;
    QString why;
    {
        const WaitCursor wait;
        PrintJob job(&printer);
        result = printSections(sections, job, *TextCtrl);
        if (result.ok)
            sent = job.finish();
        else
            job.abandon();
        why = job.fileError();
    }
    if (!result.ok)
        rt::msgBox(QStringLiteral("Printing stopped at ") + result.failedSection + QStringLiteral(". ") + result.reason,
                   rt::vbExclamation, QStringLiteral("Print Plan"));
    else if (!sent)
        rt::msgBox(QStringLiteral("The plan could not be printed.") +
                       (why.isEmpty() ? QString()
                                      : QStringLiteral(" ") + printer.outputFileName() + QStringLiteral(": ") + why),
                   rt::vbExclamation, QStringLiteral("Print Plan"));
    // Otherwise the job is with the printer; the dialog stays up with the same choice, to print
    // it again or to a file.
}

void frmPrintPlan::printToFile()
{
    const QList<Section> sections = chosenSections();
    if (sections.isEmpty())
        return;
    const Running running(m_running);
    {
        const WaitCursor wait;
        const auto scratch = scratchFolder(QStringLiteral("print"));
        assemblePlanDocument(sections, *TextCtrl, scratch->path());
    }
    using namespace core::userSettings;
    rt::FileDialogRequest request;
    request.kind = rt::FileDialogRequest::Save;
    // The stored folder, or the home folder before the first save: the root of the drive, where
    // the folder starts out, is no place to write on this system.
    const QString folder = get(printFileSavePath, QStringLiteral("\\"));
    request.directory = folder == QLatin1String("\\") || folder.isEmpty() ? QDir::homePath() : folder;
    request.defaultSuffix = QStringLiteral("doc");
    request.filter = QStringLiteral("MS Word Docs|*.doc");
    request.fileName = core::session.currentPlan;
    request.confirmOverwrite = true;
    // The file is a Word document whatever it is called: a name that promises another kind is
    // turned away before anything is replaced.
    request.refuse =
        rt::refuseOtherEndings({QStringLiteral(".doc"), QStringLiteral(".rtf")}, QStringLiteral("a Word document"));
    const auto chosen = rt::fileDialog(this, request);
    if (!chosen)
        return;
    bool saved = false;
    QString why;
    {
        const WaitCursor wait;
        // Written whole in the scratch folder first: the save beside the chosen file would leave
        // a half-written file under a name of its own when the run is cut short.
        const auto scratch = scratchFolder(QStringLiteral("print"));
        const QString written = scratch->filePath(QStringLiteral("plan.doc"));
        QFile file(written);
        if (TextCtrl->save(written, 0, wp::FormatDoc) != 0)
            why = TextCtrl->lastError();
        else if (!file.open(QIODevice::ReadOnly))
            why = file.errorString();
        else
            saved = writeOver(*chosen, file.readAll(), &why);
    }
    if (!saved) {
        // The reason the system gave, when there is one (a folder gone, a full disk).
        rt::msgBox(QStringLiteral("The document could not be saved to ") + *chosen + QStringLiteral(".") +
                       (why.isEmpty() ? QString() : core::crlf + why),
                   rt::vbExclamation, QStringLiteral("Print Plan"));
        return;
    }
    save(printFileSavePath, rt::parentDir(*chosen));
    // The dialog stays up with the same choice, to print it again or to another file.
}

} // namespace output
