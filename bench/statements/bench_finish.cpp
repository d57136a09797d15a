// Finish on a plan of 40 categories (12 products, 6 services, 12 cost-of-goods rows, 5 variable
// and 5 fixed expenses) over the template LINKED.VTS: prints the time of loading the workbook
// into the builders, of the builders' rebuild with its recalculation and locking, and of a second
// Finish on the rebuilt workbook, which captures and restores every category. Then, on the
// new-business example plan in a fresh installation, the user's wait from clicking Finish to the
// workbook window shown with its first sheet painted: Finish, saving the file, and the workbook
// window opening on it (goal: at most 0.5 s).
#include "../common/fresh_install.h"
#include "core/openers.h"
#include "core/slots.h"
#include "editor/install.h"
#include "plans/install.h"
#include "platform/sheet/workbook.h"
#include "platform/sheetview/sheetcontrol.h"
#include "platform/sheetview/sheetgrid.h"
#include "statements/allbuilders.h"
#include "wizard/builders/wizarddata.h"
#include "wizard/builders/wizardsequence.h"
#include "worksheets/frmnewspreadsheet.h"
#include "worksheets/workbookinstall.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

static void report(const char *what, QElapsedTimer &t)
{
    std::printf("%-52s %9.1f ms\n", what, t.nsecsElapsed() / 1e6);
    t.restart();
}

static void answer(wizard::WizardData &w)
{
    w.dlProdcat.clear();
    w.dlServicecat.clear();
    w.dlVECat.clear();
    w.dlFECat.clear();
    w.lvcogs.clear();
    for (int i = 1; i <= 12; ++i) {
        w.dlProdcat.addNewItem(QStringLiteral("Product %1").arg(i), QStringLiteral("50"), QStringLiteral("30"));
        w.lvcogs.append({QStringLiteral("Product %1").arg(i), QString::number(i - 1)});
    }
    for (int i = 1; i <= 6; ++i)
        w.dlServicecat.addNewItem(QStringLiteral("Service %1").arg(i), QStringLiteral("100"), QStringLiteral("30"));
    for (int i = 1; i <= 5; ++i) {
        w.dlVECat.addNewItem(QStringLiteral("Variable %1").arg(i));
        w.dlFECat.addNewItem(QStringLiteral("Fixed %1").arg(i));
    }
    w.txtCompanyName = QStringLiteral("Bench Company");
}

static bool finishOnce(sheet::Workbook &book, bool again, QElapsedTimer &t)
{
    wizard::WizardData w;
    w.book = &book;
    w.oldbizoffset = -1;
    statements::createBuilders(w);
    if (!wizard::wizardLoad(w, 2027).ok)
        return false;
    report(again ? "load the rebuilt workbook" : "load the template", t);
    if (!again)
        answer(w);
    const wizard::WizardResult r = wizard::wizardFinish(w);
    if (!r.ok) {
        std::fprintf(stderr, "Finish failed: %d %s\n", r.number, qPrintable(r.description));
        return false;
    }
    report(again ? "second Finish (capture and restore all 40)" : "Finish, 40 categories", t);
    return true;
}

// Finish on the example plan, as the wizard's Finish button runs it on the open workbook, through
// to the workbook window showing the saved file.
static bool finishToWindow(const QString &example)
{
    QTemporaryDir dir;
    const QString planDir = bench::startFreshInstall(dir, [] {
        plans::install();
        editor::install();
        worksheets::installWorkbookWindow();
    });
    if (planDir.isEmpty())
        return false;
    const QString path = planDir + QStringLiteral("LINKED.VTS");
    if (!QFile::copy(example, path)) {
        std::printf("cannot copy %s\n", qPrintable(example));
        return false;
    }
    QElapsedTimer t;
    t.start();
    sheet::Workbook book;
    book.read(path);
    book.setEnableProtection(false);
    wizard::WizardData w;
    w.book = &book;
    w.oldbizoffset = -1;
    statements::createBuilders(w);
    if (!wizard::wizardLoad(w, 2026).ok)
        return false;
    report("example plan: read and load (before Finish)", t);

    QElapsedTimer total;
    total.start();
    const wizard::WizardResult r = wizard::wizardFinish(w);
    if (!r.ok) {
        std::fprintf(stderr, "Finish failed: %d %s\n", r.number, qPrintable(r.description));
        return false;
    }
    report("example plan: Finish", t);
    book.write(path, sheet::FileVts);
    report("example plan: save", t);
    frmNewSpreadsheet *window = frmNewSpreadsheet::ofSlot(core::openWizardWorksheet(path, core::ReadOnly::No));
    if (!window) {
        std::printf("the workbook window did not open\n");
        return false;
    }
    window->resize(1200, 800);
    window->show();
    window->sht->grid()->repaint();
    report("example plan: workbook window shown", t);
    std::printf("%-52s %9.1f ms (goal at most 500 ms)\n", "example plan: Finish to workbook window shown",
                total.nsecsElapsed() / 1e6);
    core::commands.closingByProgram = true;
    core::destroyAllWindows();
    return true;
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    sheet::Workbook book;
    QElapsedTimer t;
    t.start();
    book.read(QStringLiteral(QUORVIN_BINARY_DIR "/image/DOC/LINKED.VTS"));
    report("read LINKED.VTS", t);
    book.setEnableProtection(false);
    if (!finishOnce(book, false, t))
        return 1;
    book.setEnableProtection(false);
    if (!finishOnce(book, true, t))
        return 1;
    return finishToWindow(QStringLiteral(QUORVIN_BINARY_DIR "/image/DOC/Tamsel New Example.VTS")) ? 0 : 1;
}
