// Print Plan as the user runs it: the printer dialog, the sections in the chosen order on one job
// (checked in the PDF the print target writes), the cases that print nothing, failures reported,
// and the bounded retry of a new page.
#include "common/killed_child.h"
#include "common/scripted_prompter.h"
#include "common/seam_guards.h"
#include "finance/statements/csscharts.h"
#include "output/frmprintplan.h"
#include "output/printjob.h"
#include "output_fixture.h"
#include "platform/sheet/drawingobject.h"
#include "platform/sheet/workbook.h"
#include "platform/sheetview/sheetprint.h"

#include <QCheckBox>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

namespace {

// Chooses the labels, in this order, in the dialog.
void choose(output::frmPrintPlan &d, const QStringList &labels)
{
    // Moves each label from the not-printed list to the printed one, so the order of `labels` is
    // the order of the printed sections.
    for (const QString &l : labels) {
        d.picker().selectNoPrint(int(d.picker().lstNoPrint().indexOf(l)));
        d.cmdMoveIn_Click();
    }
}

// A job whose printer refuses a new page the first `failures` times.
class FlakyJob : public output::PrintJob {
public:
    // `failures` is how many new-page requests fail before the real printer is asked.
    FlakyJob(QPrinter *p, int failures) : PrintJob(p), m_failures(failures) {}
    int attempts = 0, waits = 0;

protected:
    // Counts each request; it fails while attempts is at most `failures`. With failures 3, tries 1
    // to 3 fail and the 4th asks the real printer.
    bool printerNewPage() override
    {
        ++attempts;
        return attempts > m_failures && PrintJob::printerNewPage();
    }
    // Replaces the job's sleep between tries: it checks each wait is for the job's retry delay and
    // counts it, so the test does not sleep.
    void wait(int ms) override
    {
        QCOMPARE(ms, kRetryWaitMs);
        ++waits;
    }

private:
    int m_failures;
};

} // namespace

class TstPlanPrint : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // An empty folder means the core did not start; see startWithExamplePlan.
        m_dir = outtest::startWithExamplePlan(m_fx);
        QVERIFY(!m_dir.isEmpty());
        m_pdf = m_fx->dataDir() + QStringLiteral("/plan.pdf");
        // The printer-dialog count is per test, so a row's count is not carried into the next.
        m_printerDialogs = 0;
    }
    void cleanup() { m_fx.reset(); }

    void printsInChosenOrder()
    {
        guards::PrintToPdf pdf(m_pdf);
        guards::CommonDialogs dialogs(printerAnswers(true));
        ScriptedPrompter prompts;
        output::frmPrintPlan d;
        // One sheet of the linked workbook, the three-page summary, the worksheet and the cover,
        // in an order unlike the list's own, so the PDF shows the chosen order is kept.
        choose(d, {"Cash Flow", "Executive Summary", "Cash to be Paid Out", "Cover Sheet"});
        d.cmdPrint->click();
        // One printer dialog for the whole job, not one for each section.
        QCOMPARE(m_printerDialogs, 1);
        QVERIFY2(prompts.problems().isEmpty(), qPrintable(prompts.problems().join(u'\n')));
        // The job sent, the dialog stays with the same choice.
        QCOMPARE(d.result(), int(QDialog::Rejected));
        // One page of the sheet, three of the summary, one of the worksheet, one of the cover.
        QCOMPARE(outtest::pdfPages(m_pdf), 6);
        QVERIFY(outtest::pdfPage(m_pdf, 1).contains(QLatin1String("Cash Flow heading")));
        QVERIFY(outtest::pdfPage(m_pdf, 2).contains(QLatin1String("Purposeword")));
        // Pages 3 and 4 are the two page breaks writeRtf added after "Purposeword", numbered from
        // 2.
        QVERIFY(outtest::pdfPage(m_pdf, 3).contains(QLatin1String("more text 2")));
        QVERIFY(outtest::pdfPage(m_pdf, 4).contains(QLatin1String("more text 3")));
        QVERIFY(outtest::pdfPage(m_pdf, 5).contains(QLatin1String("Cashoutword")));
        // 30 is the worksheet's formula A2+A3 with 10 and 20, so the printed value is the worked
        // result.
        QVERIFY(outtest::pdfPage(m_pdf, 5).contains(QLatin1String("30")));
        QVERIFY(outtest::pdfPage(m_pdf, 6).contains(QLatin1String("Coverword")));
        // The lists stay as they were; the dialog can print again.
        QCOMPARE(d.picker().lstPrint().size(), 4);
    }

    void linkedSheetsPrintOnlyTheirOwnSheet()
    {
        guards::PrintToPdf pdf(m_pdf);
        guards::CommonDialogs dialogs(printerAnswers(true));
        output::frmPrintPlan d;
        choose(d, {"Charts", "Assumptions"});
        d.cmdPrint->click();
        // Two pages: each linked-workbook section prints its own sheet only, in the order chosen.
        QCOMPARE(outtest::pdfPages(m_pdf), 2);
        QVERIFY(outtest::pdfPage(m_pdf, 1).contains(QLatin1String("Charts heading")));
        QVERIFY(!outtest::pdfPage(m_pdf, 1).contains(QLatin1String("Assumptions heading")));
        QVERIFY(outtest::pdfPage(m_pdf, 2).contains(QLatin1String("Assumptions heading")));
    }

    // The notes beside the charts' blocks on how to point a chart at its data are for the screen:
    // the printed Charts sheet shows the block and leaves them out, wherever they stand.
    void chartNotesStayOffThePrintedPlan()
    {
        const QString path = m_dir + QStringLiteral("LINKED.VTS");
        sheet::Workbook book;
        book.read(path);
        // Protection is lifted only to write the notes and set again before saving, as writeLinked
        // leaves the file.
        book.setEnableProtection(false);
        const int charts = book.numSheets();
        QCOMPARE(book.sheetName(charts), QStringLiteral("Charts"));
        const QStringList lines = statements::CSSCharts::instructionLines();
        // The notes and a range line are written in two columns from row 4, so the test covers
        // notes wherever they stand.
        for (const int col : {5, 7}) {
            for (int i = 0; i < lines.size(); ++i)
                book.setTextSRC(charts, 4 + i, col, lines.at(i));
            book.setTextSRC(charts, 4 + int(lines.size()), col, QStringLiteral("'Charts'!B5:E8"));
        }
        // A line of the sheet's own that only looks like one of them prints.
        book.setTextSRC(charts, 12, 2, lines.first());
        book.setEnableProtection(true);
        book.write(path, sheet::FileVts);

        guards::PrintToPdf pdf(m_pdf);
        guards::CommonDialogs dialogs(printerAnswers(true));
        output::frmPrintPlan d;
        choose(d, {"Charts"});
        d.cmdPrint->click();
        // simplified collapses runs of whitespace, so phrases split over lines by pdftotext still
        // match.
        const QString page = outtest::pdfPage(m_pdf, 1).simplified();
        QVERIFY2(page.contains(QLatin1String("Charts heading")), qPrintable(page));
        QCOMPARE(page.count(QLatin1String("To set the chart data")), 1);
        QVERIFY2(!page.contains(QLatin1String("Options")), qPrintable(page));
        QVERIFY2(!page.contains(QLatin1String("'Charts'!B5:E8")), qPrintable(page));
        // The file itself keeps its notes.
        sheet::Workbook after;
        after.read(path);
        // Only the print leaves the notes out; the saved file still has them at row 4, column 7.
        QCOMPARE(after.textSRC(charts, 4, 7), lines.first());
    }

    // A chart with nothing to plot (no sales entered yet) prints as no empty frame; a chart with a
    // figure, of either sign, prints. A chart on a page of its own (rows made tall to hold it, as
    // with many categories) takes its page with it.
    void chartsOfNothingStayOffThePrintedPlan_data()
    {
        QTest::addColumn<QList<double>>("values"); // NaN: an empty cell
        QTest::addColumn<bool>("pageOfItsOwn");
        QTest::addColumn<bool>("prints");
        // NaN rows leave the cell unset rather than writing a zero.
        const double none = std::nan("");
        QTest::newRow("zeros") << QList<double>{0, 0, 0} << false << false;
        QTest::newRow("empty cells") << QList<double>{none, none, none} << false << false;
        QTest::newRow("one figure") << QList<double>{0, 12, 0} << false << true;
        QTest::newRow("a loss") << QList<double>{none, -5, 0} << false << true;
        QTest::newRow("zeros, page of its own") << QList<double>{0, 0, 0} << true << false;
        QTest::newRow("one figure, page of its own") << QList<double>{0, 12, 0} << true << true;
    }
    void chartsOfNothingStayOffThePrintedPlan()
    {
        QFETCH(QList<double>, values);
        QFETCH(bool, pageOfItsOwn);
        QFETCH(bool, prints);
        if (!outtest::have(QStringLiteral("pdftotext")))
            QSKIP("pdftotext is not installed");
        const QString path = m_dir + QStringLiteral("LINKED.VTS");
        sheet::Workbook book;
        book.read(path);
        book.setEnableProtection(false);
        const int charts = book.numSheets();
        book.setSheet(charts);
        for (int i = 0; i < values.size(); ++i) {
            // Labels in column 2 and figures in column 3 of rows 30 to 32, the C30:C32 the pie's
            // series names.
            book.setTextSRC(charts, 30 + i, 2, QStringLiteral("Line %1").arg(i + 1));
            if (!std::isnan(values[i]))
                book.setNumberSRC(charts, 30 + i, 3, values[i]);
        }
        sheet::DrawingObject o = book.object(book.objCreate(sheet::ObjChart, 2, 34, 6, 48));
        o.chartType = sheet::ChartPie;
        o.chartTitle = QStringLiteral("Pie of the lines");
        o.chartSeries = QStringList{QStringLiteral("Charts!C30:C32")};
        book.setObject(o);
        // The break at row 34 puts the chart on a page of its own start; if the chart is left out,
        // that page must not print blank.
        book.addRowPageBreak(34);
        if (pageOfItsOwn) {
            // Taller together than a page, and a block after it on a page of its own.
            book.setRowHeight(34, 47, 1500);
            book.setTextSRC(charts, 48, 2, QStringLiteral("After the chart"));
            book.addRowPageBreak(48);
        }
        book.write(path, sheet::FileVts);

        guards::PrintToPdf pdf(m_pdf);
        guards::CommonDialogs dialogs(printerAnswers(true));
        output::frmPrintPlan d;
        choose(d, {"Charts"});
        d.cmdPrint->click();
        QString all;
        const int pages = outtest::pdfPages(m_pdf);
        for (int p = 1; p <= pages; ++p) {
            const QString text = outtest::pdfPage(m_pdf, p).simplified();
            // The page break at the chart goes with it: no page is left blank.
            QVERIFY2(!text.isEmpty(), qPrintable(QStringLiteral("page %1 of %2 is blank").arg(p).arg(pages)));
            all += text;
        }
        QVERIFY2(all.contains(QLatin1String("Line 2")), qPrintable(all));
        // The title prints exactly when the chart has a non-zero figure, of either sign.
        QCOMPARE(all.contains(QLatin1String("Pie of the lines")), prints);
        if (pageOfItsOwn)
            QVERIFY2(all.contains(QLatin1String("After the chart")), qPrintable(all));
    }

    // The example workbook, every sheet: each page has something on it, no chart-data notes print,
    // every chart prints with its title, and each chart on the page of its block.
    void exampleWorkbookPrintsCleanPages()
    {
        if (!outtest::have(QStringLiteral("pdftotext")))
            QSKIP("pdftotext is not installed");
        const QString example = QStringLiteral(QUORVIN_BINARY_DIR "/image/DOC/Tamsel New Example.VTS");
        QVERIFY(QFile::exists(example));
        QFile::remove(m_dir + QStringLiteral("LINKED.VTS"));
        QVERIFY(QFile::copy(example, m_dir + QStringLiteral("LINKED.VTS")));
        sheet::Workbook book;
        book.read(example);
        QStringList sheets;
        // The sheets whose names start with "Chart of" are left out of the choice; every other
        // sheet is chosen.
        for (int k = 1; k <= book.numSheets(); ++k)
            if (!book.sheetName(k).startsWith(QLatin1String("Chart of")))
                sheets << book.sheetName(k);

        // Each chart prints on the page of its block.
        const int charts = book.numSheets();
        book.setSheet(charts);
        sheet::SheetPrinter layout(book);
        layout.layout(false);
        // The Charts sheet is laid out on screen settings before any print, and takes three pages.
        QCOMPARE(layout.pageCount(), 3);
        // The index of the laid-out page whose rows include `row`, or -1 when none does.
        const auto pageOf = [&](int row) {
            for (int i = 0; i < layout.pageCount(); ++i)
                if (layout.pages()[size_t(i)].cells.row1 <= row && row <= layout.pages()[size_t(i)].cells.row2)
                    return i;
            return -1;
        };
        int charted = 0;
        for (int id = book.objFirstID(); id; id = book.objNextID(id)) {
            const sheet::DrawingObject o = book.object(id);
            if (o.type != sheet::ObjChart)
                continue;
            // Each chart's block is the range named like the chart without its "_graph" suffix;
            // selecting it makes the block's top row the current row.
            book.setSelection(o.name.left(o.name.indexOf(QLatin1String("_graph"))));
            const int block = book.row();
            QCOMPARE(book.sheet(), charts);
            // The block, the chart's top row and the row just above its y2 must all be on one
            // page, so no chart is split from its block.
            QVERIFY2(pageOf(block) >= 0 && pageOf(block) == pageOf(int(o.y1)) && pageOf(block) == pageOf(int(o.y2) - 1),
                     qPrintable(o.name));
            ++charted;
        }
        // Six charts, one for each title checked in the PDF below.
        QCOMPARE(charted, 6);

        guards::PrintToPdf pdf(m_pdf);
        guards::CommonDialogs dialogs(printerAnswers(true));
        output::frmPrintPlan d;
        choose(d, sheets);
        QCOMPARE(d.picker().lstPrint().size(), sheets.size());
        d.cmdPrint->click();
        const int pages = outtest::pdfPages(m_pdf);
        // At least one page for each chosen sheet.
        QVERIFY(pages >= sheets.size());
        QString all;
        for (int p = 1; p <= pages; ++p) {
            const QString text = outtest::pdfPage(m_pdf, p).simplified();
            QVERIFY2(!text.isEmpty(), qPrintable(QStringLiteral("page %1 of %2 is blank").arg(p).arg(pages)));
            all += text + QLatin1Char('\n');
        }
        QVERIFY(!all.contains(QLatin1String("To set the chart data")));
        for (const char *title : {"Sales Revenue by Category", "Projected Income Summary", "Quarterly Sales Budget",
                                  "Year 1 Sales by Category", "Year 2 Sales by Category", "Year 3 Sales by Category"})
            QVERIFY2(all.contains(QLatin1String(title)), title);
    }

    // Sheets are laid out on the paper the user picked in the printer dialog: on paper smaller
    // than letter nothing of a sheet runs off the page.
    void sheetsFitThePaperChosen_data()
    {
        // Stored as an int and cast back to a QPageSize id when used.
        QTest::addColumn<int>("paper"); // QPageSize::PageSizeId
        QTest::newRow("letter") << int(QPageSize::Letter);
        QTest::newRow("A4") << int(QPageSize::A4);
        QTest::newRow("A5") << int(QPageSize::A5);
        QTest::newRow("legal") << int(QPageSize::Legal);
    }
    void sheetsFitThePaperChosen()
    {
        QFETCH(int, paper);
        if (!outtest::have(QStringLiteral("pdftotext")))
            QSKIP("pdftotext is not installed");
        const QString example = QStringLiteral(QUORVIN_BINARY_DIR "/image/DOC/Tamsel New Example.VTS");
        QFile::remove(m_dir + QStringLiteral("LINKED.VTS"));
        QVERIFY(QFile::copy(example, m_dir + QStringLiteral("LINKED.VTS")));
        guards::PrintToPdf pdf(m_pdf);
        rt::CommonDialogHandlers h;
        // The printer dialog picks the row's paper and answers Yes, as a user choosing that paper
        // would.
        h.printer = [paper](QPrinter *printer) {
            printer->setPageSize(QPageSize(QPageSize::PageSizeId(paper)));
            return true;
        };
        guards::CommonDialogs dialogs(h);
        output::frmPrintPlan d;
        choose(d, {"Charts", "Assumptions"});
        d.cmdPrint->click();
        // pdftotext -bbox gives page and word boxes in points, so the chosen size is taken in
        // points too.
        const QSizeF chosen = QPageSize(QPageSize::PageSizeId(paper)).size(QPageSize::Point);
        const int pages = outtest::pdfPages(m_pdf);
        QVERIFY(pages >= 2);
        const QRegularExpression pageBox(QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)")re"));
        const QRegularExpression wordBox(QStringLiteral(
            R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)<)re"));
        const QString boxes =
            outtest::run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), m_pdf, QStringLiteral("-")});
        int words = 0;
        QSizeF page;
        for (const QString &line : boxes.split(u'\n')) {
            if (const auto m = pageBox.match(line); m.hasMatch()) {
                page = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
                // A page may be upright or turned for landscape; each side may be off by under a
                // point.
                const bool upright =
                    std::abs(page.width() - chosen.width()) < 1 && std::abs(page.height() - chosen.height()) < 1;
                const bool turned =
                    std::abs(page.width() - chosen.height()) < 1 && std::abs(page.height() - chosen.width()) < 1;
                QVERIFY2(upright || turned, qPrintable(line));
            } else if (const auto w = wordBox.match(line); w.hasMatch()) {
                const QRectF box(QPointF(w.captured(1).toDouble(), w.captured(2).toDouble()),
                                 QPointF(w.captured(3).toDouble(), w.captured(4).toDouble()));
                // Every word must lie wholly inside its page; a word running off the edge fails
                // here.
                QVERIFY2(QRectF(QPointF(0, 0), page).contains(box), qPrintable(line));
                ++words;
            }
        }
        // More than 100 words, so the check above ran over real content and not over an empty
        // print.
        QVERIFY(words > 100);
    }

    void nothingPrints_data()
    {
        QTest::addColumn<bool>("chooseSome");
        QTest::addColumn<bool>("printToFile");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("dialogsShown");
        // An empty list asks nothing of the printer; a cancelled printer dialog is counted once;
        // Print to File with an empty list stops before any file dialog.
        QTest::newRow("empty list") << false << false << true << 0;
        QTest::newRow("printer dialog cancelled") << true << false << false << 1;
        QTest::newRow("print to file with an empty list") << false << true << true << 0;
    }
    void nothingPrints()
    {
        QFETCH(bool, chooseSome);
        QFETCH(bool, printToFile);
        QFETCH(bool, answer);
        QFETCH(int, dialogsShown);
        guards::PrintToPdf pdf(m_pdf);
        auto handlers = printerAnswers(answer);
        int fileDialogs = 0;
        // Counts file dialogs; none may be shown in any row, even with Print to File checked.
        handlers.file = [&](const rt::FileDialogRequest &) {
            ++fileDialogs;
            return std::optional<QString>();
        };
        guards::CommonDialogs dialogs(handlers);
        ScriptedPrompter prompts;
        // Nothing chosen: a message says how to choose, and the dialog stays up.
        if (!chooseSome)
            prompts.expect(QStringLiteral("Print Plan"),
                           QStringLiteral("No sections are chosen to print. Move the sections you wish to print "
                                          "from the list on the left to the list on the right."));
        output::frmPrintPlan d;
        d.show();
        if (chooseSome)
            choose(d, {"Cover Sheet"});
        d.chkPrintToFile->setChecked(printToFile);
        d.cmdPrint->click();
        QCOMPARE(m_printerDialogs, dialogsShown);
        QCOMPARE(fileDialogs, 0);
        // No PDF in any row: nothing reached the printer.
        QVERIFY(!QFile::exists(m_pdf));
        QVERIFY_PROMPTS(prompts);
        QVERIFY(d.isVisible());
        QCOMPARE(d.picker().lstPrint().size(), chooseSome ? 1 : 0);
    }

    void unreadableSectionStopsAndIsReported()
    {
        // A worksheet file that cannot be read, in the middle of the chosen order, so printing
        // stops after the cover has already gone to the job.
        QFile::remove(m_dir + QStringLiteral("CASHOUT.XLS"));
        QFile bad(m_dir + QStringLiteral("CASHOUT.XLS"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a workbook");
        bad.close();
        // A print file there already stays as it was.
        outtest::writeFile(m_pdf, "an older print");
        guards::PrintToPdf pdf(m_pdf);
        guards::CommonDialogs dialogs(printerAnswers(true));
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("Print Plan"),
                       QStringLiteral("Printing stopped at Cash to be Paid Out. The worksheet could not be read."));
        output::frmPrintPlan d;
        choose(d, {"Cover Sheet", "Cash to be Paid Out", "Executive Summary"});
        d.cmdPrint->click();
        QVERIFY2(prompts.problems().isEmpty(), qPrintable(prompts.problems().join(u'\n')));
        QCOMPARE(outtest::readFile(m_pdf), QByteArray("an older print"));
        QCOMPARE(partFiles(), QStringList());
    }

    void printerFailureIsReported()
    {
        // A job the printer cannot start: the PDF's folder does not exist.
        guards::PrintToPdf pdf(m_fx->dataDir() + QStringLiteral("/no/such/folder/plan.pdf"));
        guards::CommonDialogs dialogs(printerAnswers(true));
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("Print Plan"),
                       QStringLiteral("Printing stopped at Cover Sheet. The printer stopped."));
        output::frmPrintPlan d;
        choose(d, {"Cover Sheet"});
        d.cmdPrint->click();
        QVERIFY2(prompts.problems().isEmpty(), qPrintable(prompts.problems().join(u'\n')));
    }

    void newPageRetryIsBounded_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<bool>("started");
        QTest::newRow("printer recovers") << 3 << true;
        QTest::newRow("printer never recovers") << 1000 << false;
    }
    // The first startPage asks for no new page; only the second call goes through printerNewPage
    // and its retries, which is why the counts below are taken after it.
    void newPageRetryIsBounded()
    {
        QFETCH(int, failures);
        QFETCH(bool, started);
        QTemporaryDir tmp;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(tmp.filePath(QStringLiteral("x.pdf")));
        FlakyJob job(&printer, failures);
        QVERIFY(job.startPage());
        QCOMPARE(job.startPage(), started);
        if (started) {
            // With failures 3: four attempts, three waits between them, and the job then finishes
            // with two pages.
            QCOMPARE(job.attempts, failures + 1);
            QCOMPARE(job.waits, failures);
            QVERIFY(job.finish());
            QCOMPARE(outtest::pdfPages(tmp.filePath(QStringLiteral("x.pdf"))), 2);
        } else {
            // The retry stops after kNewPageAttempts tries, with one wait fewer than tries, and
            // the job is abandoned.
            QCOMPARE(job.attempts, output::PrintJob::kNewPageAttempts);
            QCOMPARE(job.waits, output::PrintJob::kNewPageAttempts - 1);
            job.abandon();
        }
    }

    // Printed into a PDF file and killed at any point, the file is the old one or the whole new
    // one, and the plan's rows are as they were.
    void killedPrintLeavesOldOrNewPdf()
    {
        // A long summary of 300 paragraphs and six extra pages, so printing lasts long enough to
        // be killed at many points.
        outtest::writeRtf(m_dir + QStringLiteral("PURPOSE.RTF"), QStringList(300, QStringLiteral("Purposeword")), 6);
        const QByteArray old("an older print");
        const auto rowsBefore = outtest::planRows();
        guards::PrintToPdf pdf(m_pdf);
        guards::CommonDialogs dialogs(printerAnswers(true));
        output::frmPrintPlan d;
        choose(d, {"Cash Flow", "Executive Summary", "Cover Sheet"});
        int pages = 0;
        // The first lambda puts the old PDF back before each run, the second prints and reports
        // success, and the third checks what a run left behind, given a description of where it
        // was killed.
        killed::killAtRandom(
            20, 20261216, [&] { outtest::writeFile(m_pdf, old); },
            [&] {
                ScriptedPrompter prompts;
                d.cmdPrint->click();
                return prompts.problems().isEmpty() && QFile::exists(m_pdf);
            },
            [&](const QString &where) {
                // A changed file must be a whole print: every new PDF has the same page count,
                // more than one, and ends on the cover, the last section chosen.
                if (outtest::readFile(m_pdf) != old) {
                    const int now = outtest::pdfPages(m_pdf);
                    if (pages == 0)
                        pages = now;
                    QVERIFY2(now > 1 && now == pages, qPrintable(where));
                    QVERIFY2(outtest::pdfPage(m_pdf, now).contains(QLatin1String("Coverword")), qPrintable(where));
                }
                // Printing must leave the plan's database rows as they were, whenever it was
                // killed.
                QVERIFY2(outtest::planRows() == rowsBefore, qPrintable(where));
            });
        // At least one run finished and wrote the new PDF, so its checks ran.
        QVERIFY(pages > 1);
    }

private:
    std::unique_ptr<CoreFixture> m_fx;
    QString m_dir, m_pdf;
    int m_printerDialogs = 0;

    // Half-written print files beside the PDF.
    QStringList partFiles() const
    {
        // Hidden files named after the PDF with a suffix, in the data folder where the PDF is
        // written.
        return QDir(m_fx->dataDir())
            .entryList({QStringLiteral(".plan.pdf.*")}, QDir::Files | QDir::Hidden | QDir::System);
    }

    rt::CommonDialogHandlers printerAnswers(bool answer)
    {
        rt::CommonDialogHandlers h;
        // Counts each printer dialog and answers with `answer`; false acts as a cancelled dialog.
        h.printer = [this, answer](QPrinter *) {
            ++m_printerDialogs;
            return answer;
        };
        return h;
    }
};

QTEST_MAIN(TstPlanPrint)
#include "tst_planprint.moc"
