// A manual harness, not a test: a spreadsheet control with the shared toolbars in a main window,
// for looking at the toolbars and trying them by hand. "--workbook" hosts them as the workbook
// window does; "--shots DIR" saves pictures of the three toolbars and the window, then quits.
#include "core/globals.h"
#include "platform/sheet/workbook.h"
#include "platform/sheetview/sheetcontrol.h"
#include "worksheets/sheettoolbars.h"
#include "worksheets/toolbarstate.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QTimer>
#include <QToolBar>
#include <cstdio>

namespace {
// Each window command the toolbars send is printed on its own line and flushed at once, so the
// output shows every click as soon as it happens.
class Host : public worksheets::SheetToolbarHost {
    void say(const char *what) { std::printf("%s\n", what), std::fflush(stdout); }
    void toolbarNew() override { say("new"); }
    void toolbarOpen() override { say("open"); }
    void toolbarSave() override { say("save"); }
    void toolbarPrint() override { say("print"); }
    void toolbarCut() override { say("cut"); }
    void toolbarCopy() override { say("copy"); }
    void toolbarPaste() override { say("paste"); }
};
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool workbook = args.contains(QStringLiteral("--workbook"));
    // indexOf gives -1 when the flag is absent, and index 0 is the program itself, so only a later
    // "--shots" counts, and only if a folder follows it; "harness --shots out" gives index 1 of 3
    // and the folder "out", while a trailing "--shots" leaves shots empty and the window just
    // stays open.
    const int shotsAt = int(args.indexOf(QStringLiteral("--shots")));
    const QString shots = shotsAt > 0 && shotsAt + 1 < args.size() ? args.at(shotsAt + 1) : QString();

    QMainWindow window;
    window.setWindowTitle(workbook ? QStringLiteral("Financial Workbook") : QStringLiteral("Spreadsheet"));
    auto *sht = new sheet::SheetControl(&window);
    window.setCentralWidget(sht);
    Host host;
    auto *bars = new worksheets::SheetToolbars(
        &window, sht, &host, workbook ? worksheets::SheetWindowKind::Workbook : worksheets::SheetWindowKind::Worksheet);
    sheet::Workbook *book = sht->book();
    // Sample figures: "Sales" heads column 1 and rows 2 to 6 hold r*125 (250, 375, 500, 625, 750),
    // with the selection on the empty cell below them in row 7.
    book->setEntryRC(1, 1, QStringLiteral("Sales"));
    for (int r = 2; r <= 6; ++r)
        book->setEntryRC(r, 1, QString::number(r * 125));
    book->setSelection(7, 1, 7, 1);
    bars->state()->fillBoxes({"200%", "150%", "100%", "75%", "50%", "25%", "10%"});
    bars->state()->refresh();
    window.resize(1000, 640);
    window.show();

    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        const QString prefix = shots + (workbook ? QStringLiteral("/workbook-") : QStringLiteral("/worksheet-"));
        // The 800 ms wait lets the shown window lay out and paint before grab(); prefix is copied
        // into the lambda because it goes out of scope with this block, while app, window and bars
        // are taken by reference and live until exec() returns, and quit() ends that loop once the
        // four pictures are saved.
        QTimer::singleShot(800, &app, [&, prefix] {
            bars->Toolbar1->grab().save(prefix + QStringLiteral("toolbar1.png"));
            bars->Toolbar2->grab().save(prefix + QStringLiteral("toolbar2.png"));
            bars->Toolbar3->grab().save(prefix + QStringLiteral("toolbar3.png"));
            window.grab().save(prefix + QStringLiteral("window.png"));
            app.quit();
        });
    }
    return app.exec();
}
