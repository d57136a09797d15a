// Finish on a plan of 40 categories (12 products, 6 services, 12 cost-of-goods rows, 5 variable
// and 5 fixed expenses) over the template LINKED.VTS: prints the time of loading the workbook
// into the builders, of the builders' rebuild with its recalculation and locking, and of a second
// Finish on the rebuilt workbook, which captures and restores every category.
#include "finance/statements/allbuilders.h"
#include "finance/wizarddata.h"
#include "finance/wizardsequence.h"
#include "platform/sheet/workbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    sheet::Workbook book;
    QElapsedTimer t;
    t.start();
    book.read(QStringLiteral(QUORVIN_BINARY_DIR "/image/DOC/LINKED.VTS"));
    report("read LINKED.VTS", t);
    book.setEnableProtection(false);
    if (!finishOnce(book, false, t))
        return 1;
    book.setEnableProtection(false);
    return finishOnce(book, true, t) ? 0 : 1;
}
