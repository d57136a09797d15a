// Figures of the financial workbook window, in a fresh installation in a temporary folder, as the
// main window opens a plan's linked workbook:
// - opening it in the window until its first sheet is painted (goal: under 150 ms);
// - going through every sheet with the next button, each until the sheet is painted (goal: under
//   30 ms a sheet).
// The workbook is the one named on the command line, else the new-business example when the build
// has made it, else the linked-workbook template with figures typed into its empty input cells.
// Prints the figures; passes or fails nothing.
// Usage: bench_workbook [workbook.vts]
#include "../common/fresh_install.h"
#include "core/globals.h"
#include "core/init.h"
#include "core/install.h"
#include "core/openers.h"
#include "core/planstate.h"
#include "core/slots.h"
#include "editor/install.h"
#include "plans/install.h"
#include "platform/runtime/folders.h"
#include "platform/runtime/profile.h"
#include "platform/sheet/workbook.h"
#include "platform/sheetview/sheetcontrol.h"
#include "platform/sheetview/sheetgrid.h"
#include "worksheets/frmnewspreadsheet.h"
#include "worksheets/workbookinstall.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

// The template with a figure in every empty cell of the input columns of its first sheets, as a
// user fills it.
bool fillTemplate(const QString &from, const QString &to)
{
    sheet::Workbook book;
    try {
        book.read(from);
        book.setEnableProtection(false);
        for (int s = 1; s <= std::min(3, book.numSheets()); ++s)
            for (int r = 4; r <= std::min(80, book.lastRowOf(s)); ++r)
                for (int c = 2; c <= 13; ++c)
                    if (book.typeSRC(s, r, c) == sheet::TypeEmpty)
                        book.setNumberSRC(s, r, c, 100 + r * 7 + c);
        book.write(to, sheet::FileVts);
    } catch (const sheet::SheetError &e) {
        std::printf("cannot fill %s: %s\n", qPrintable(from), e.what());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString planDir = bench::startFreshInstall(dir, [] {
        plans::install();
        editor::install();
        worksheets::installWorkbookWindow();
    });
    if (planDir.isEmpty())
        return 1;
    const QString path = planDir + QStringLiteral("LINKED.VTS");
    const QString image = QStringLiteral(QUORVIN_IMAGE_DIR "/DOC/");
    QString source = argc > 1 ? QString::fromLocal8Bit(argv[1]) : image + QStringLiteral("Tamsel New Example.VTS");
    if (QFile::exists(source)) {
        QFile::remove(path);
        if (!QFile::copy(source, path)) {
            std::printf("cannot copy %s\n", qPrintable(source));
            return 1;
        }
    } else {
        source = image + QStringLiteral("LINKED.VTS");
        if (!fillTemplate(source, path))
            return 1;
        source += QStringLiteral(" (figures typed in)");
    }
    std::printf("workbook: %s\n", qPrintable(source));

    // Opening: the opener, the loader and the first paint of the grid.
    QElapsedTimer t;
    t.start();
    frmNewSpreadsheet *w = frmNewSpreadsheet::ofSlot(core::openWizardWorksheet(path, core::ReadOnly::No));
    if (!w) {
        std::printf("the workbook did not open\n");
        return 1;
    }
    w->resize(1200, 800);
    w->sht->grid()->repaint();
    const qint64 open = t.nsecsElapsed();
    std::printf("open to first sheet painted: %8.1f ms (goal under 150 ms), %d sheets\n", ms(open),
                w->book()->numSheets());
    QApplication::processEvents();

    // Every sheet in turn, as the next button shows it.
    QList<double> times;
    for (int round = 0; round < 3; ++round) {
        w->cmbContents->setCurrentIndex(0);
        w->cmbContents_click();
        QApplication::processEvents();
        for (int i = 1; i < w->book()->numSheets(); ++i) {
            t.restart();
            w->Command1_Click();
            w->sht->grid()->repaint();
            times << ms(t.nsecsElapsed());
        }
    }
    if (times.isEmpty()) {
        std::printf("one sheet only: nothing to switch\n");
    } else {
        std::sort(times.begin(), times.end());
        double sum = 0;
        for (double v : std::as_const(times))
            sum += v;
        std::printf("sheet switch to sheet painted, %d switches: mean %6.2f ms, median %6.2f ms, 95th %6.2f ms, "
                    "max %6.2f ms (goal under 30 ms)\n",
                    int(times.size()), sum / times.size(), times[times.size() / 2], times[times.size() * 95 / 100],
                    times.last());
    }
    core::commands.closingByProgram = true;
    core::destroyAllWindows();
    return 0;
}
