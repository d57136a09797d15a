// Output benchmark: the example plan, every section of the installation from the library's example
// where it has one and from its template otherwise (the linked workbook's sheets each a section),
// printed whole to PDF, printed to one document and saved to a zip file. Prints the page count, sizes and the time of
// each run and the median.
//   bench_output [runs [folder to keep plan.pdf, plan.doc and plan.zip in]]
#include "common/core_fixture.h"
#include "core/backups.h"
#include "core/globals.h"
#include "core/install.h"
#include "core/planstate.h"
#include "output/planprint.h"
#include "output/plansections.h"
#include "output/printjob.h"
#include "output/printtofile.h"
#include "output/savezip.h"
#include "platform/base/resolvecase.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/sheet/sheeterror.h"
#include "platform/sheet/workbook.h"
#include "platform/textview/textcontrol.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>

namespace {

// Sorts its own copy and takes the element at size/2, so an even count gives the upper of the two
// middle values. For example, {40, 10, 25} sorts to {10, 25, 40} and gives 25. An empty list gives
// 0.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

// Gets the page count by running the external pdfinfo tool and taking the text after its "Pages:"
// line. It gives "?" when that line is absent, including when the tool cannot start and its output
// is empty.
QString pdfPages(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished();
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed();
    return QStringLiteral("?");
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before QApplication is built, because the platform plugin is chosen then; this
    // lets the benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A non-numeric argument reads as 0 and is raised to 1 run.
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 3;
    QTextStream out(stdout);

    CoreFixture fx(true);
    QString message;
    // The result of the data installation is not checked; only the core's start decides whether to
    // go on.
    core::installDataDirectory(QStringList{QStringLiteral(QUORVIN_DATA_DIR), QStringLiteral(QUORVIN_IMAGE_DIR)},
                               fx.mainDir(), &message);
    if (!fx.start()) {
        QTextStream(stderr) << "the core did not start\n";
        return 1;
    }
    // Every plan file of the installation, from its template.
    QStringList files;
    // Plan files are taken in index order, skipping every name that starts with "LINKED-E" in any
    // case.
    for (const QVariantList &row :
         core::database().rows(QStringLiteral("select filename_tx from file where index_nb > 0 order by index_nb")))
        if (!row.value(0).toString().startsWith(QLatin1String("LINKED-E"), Qt::CaseInsensitive))
            files << row.value(0).toString();
    const QString dir = fx.makePlan(QStringLiteral("USER"), QStringLiteral("Example"), files, true);
    core::openPlan(dir);
    // The example plan: each section's library example where there is one (the document "XE.RTF",
    // the worksheet "XE.VTS", the example linked workbook), else its template.
    int made = 0, examples = 0;
    for (const QString &f : std::as_const(files)) {
        // The old file is removed first because QFile::copy will not overwrite an existing file.
        // Without this, every example copy below would fail.
        QFile::remove(dir + f);
        // For "MARKET.RTF" the stem is "MARKET", and its example is looked up as "MARKETE.RTF" in
        // the document folder.
        const QString stem = f.left(f.lastIndexOf(u'.'));
        const QString doc = core::dirs.docDir;
        if (f.endsWith(QLatin1String(".RTF"), Qt::CaseInsensitive) &&
            QFile::copy(rt::resolveCase(doc + stem + QStringLiteral("E.RTF")), dir + f)) {
            ++examples;
        } else if (f.startsWith(QLatin1String("LINKED"), Qt::CaseInsensitive) &&
                   QFile::copy(rt::resolveCase(doc + QStringLiteral("Tamsel New Example.VTS")), dir + f)) {
            ++examples;
        } else if (f.endsWith(QLatin1String(".XLS"), Qt::CaseInsensitive) &&
                   QFile::exists(rt::resolveCase(doc + stem + QStringLiteral("E.VTS")))) {
            try {
                sheet::Workbook book;
                book.read(rt::resolveCase(doc + stem + QStringLiteral("E.VTS")));
                book.write(dir + f, sheet::FileExcel97);
                ++examples;
            } catch (const sheet::SheetError &) {
            }
        }
        // made counts every file that exists after the example step or after creating it from its
        // template.
        if (QFile::exists(dir + f) || core::createFromTemplate(dir + f))
            ++made;
    }
    output::SectionPicker picker;
    output::loadPlanSections(picker);
    picker.moveAllIn();
    const QList<output::Section> sections = picker.chosen();
    out << "plan: " << made << " of " << files.size() << " section files, " << examples
        << " of them the library's examples, the rest templates; " << sections.size()
        << " sections to print (the linked workbook's sheets each one)\n";

    QTemporaryDir scratch;
    // The optional second argument keeps the outputs; otherwise they go in a temporary folder
    // removed at exit.
    const QDir tmp(argc > 2 ? QString::fromLocal8Bit(argv[2]) : scratch.path());
    // One text control is shared by all three outputs and all their runs.
    wp::TextControl text;
    // Runs the step runs times and prints each time rounded, their median, and the note from the
    // last run only.
    auto time = [&](const QString &what, const std::function<QString()> &run) {
        QList<double> ms;
        QString note;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            note = run();
            ms << t.nsecsElapsed() / 1e6;
        }
        out << what << ": ";
        for (double m : ms)
            out << qRound(m) << ' ';
        out << "ms, median " << qRound(median(ms)) << " ms; " << note << '\n';
        out.flush();
    };

    const QString pdf = tmp.filePath(QStringLiteral("plan.pdf"));
    time(QStringLiteral("print the whole plan to PDF"), [&] {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        output::PrintJob job(&printer);
        const auto r = output::printSections(sections, job, text);
        // finish is called only when every section printed; otherwise the note names the section
        // that failed.
        const bool sent = r.ok && job.finish();
        return (sent ? QString() : QStringLiteral("FAILED at ") + r.failedSection + QStringLiteral("; ")) +
               pdfPages(pdf) + QStringLiteral(" pages");
    });
    const QString doc = tmp.filePath(QStringLiteral("plan.doc"));
    time(QStringLiteral("print the whole plan to one document"), [&] {
        const bool whole = output::assemblePlanDocument(sections, text, tmp.path());
        text.save(doc, 0, wp::FormatDoc);
        // Sizes are whole kilobytes by integer division, so 1,500 bytes prints as 1 KB.
        return QStringLiteral("%1 pages, %2 KB%3")
            .arg(text.pageCount())
            .arg(QFileInfo(doc).size() / 1024)
            .arg(whole ? QString() : QStringLiteral(", some sections unreadable"));
    });
    const QString zip = tmp.filePath(QStringLiteral("plan.zip"));
    time(QStringLiteral("save the whole plan to a zip file"), [&] {
        const auto r = output::saveSectionsToZip(sections, zip, text);
        return QStringLiteral("result %1, %2 entries, %3 KB")
            .arg(r.result)
            .arg(r.entries.size())
            .arg(QFileInfo(zip).size() / 1024);
    });
    return 0;
}
