// Figures of the document window on the generated sample document of about 77 pages, in a fresh
// installation in a temporary folder, as the main window opens a plan's section:
// - opening it in the window until its first page is painted (goal: under 100 ms);
// - typing into its middle, each keystroke until the page is painted again (goal: under 16 ms);
// - the memory a document window leaves behind: a small document opened and closed many times,
//   resident memory after each hundred (flat once the shared toolbar pictures are drawn).
// Prints the figures; passes or fails nothing.
// Usage: bench_editor [keystrokes]
#include "../common/fresh_install.h"
#include "../common/sample_document.h"
#include "core/globals.h"
#include "core/init.h"
#include "core/install.h"
#include "core/openers.h"
#include "core/planstate.h"
#include "core/slots.h"
#include "editor/frmeditor.h"
#include "editor/install.h"
#include "plans/install.h"
#include "platform/runtime/folders.h"
#include "platform/runtime/profile.h"
#include "platform/textview/textcontrol.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

// Resident memory of this process in kB.
long residentKb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * 4 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int keystrokes = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    QTemporaryDir dir;
    const QString planDir = bench::startFreshInstall(dir, [] {
        plans::install();
        editor::install();
    });
    if (planDir.isEmpty())
        return 1;
    const QString path = planDir + QStringLiteral("MARKET.RTF");
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bench::generate(92)) < 0) {
            std::printf("cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("sample document: %lld bytes of RTF\n", (long long)f.size());
    }

    // Opening: the opener, the loader and the first paint of the window's page view.
    QElapsedTimer t;
    t.start();
    const int slot = core::openDocument(path, core::ReadOnly::No, false, true);
    frmEditor *w = frmEditor::ofSlot(slot);
    if (!w) {
        std::printf("the document did not open\n");
        return 1;
    }
    w->resize(1000, 800);
    w->TextControl1->viewport()->repaint();
    const qint64 open = t.nsecsElapsed();
    std::printf("open to first page painted: %8.1f ms (goal under 100 ms), %d pages\n", ms(open),
                w->TextControl1->pageCount());

    // The text control's own part of it: the same file read into a bare control and painted.
    {
        wp::TextControl bare;
        bare.resize(1000, 700);
        bare.show();
        QApplication::processEvents();
        t.restart();
        bare.load(path);
        bare.viewport()->repaint();
        std::printf("  of which the text control's load and paint: %8.1f ms\n", ms(t.nsecsElapsed()));
    }

    // Typing in the middle: each key as the window gets it, then the page painted again.
    wp::TextControl *c = w->TextControl1;
    c->setSelStart(int(c->text().size() / 2));
    c->setSelLength(0);
    c->setFocus();
    QApplication::processEvents();
    QList<double> times;
    const QString word = QStringLiteral("forecast ");
    for (int i = 0; i < keystrokes; ++i) {
        const QChar ch = word[i % word.size()];
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        t.restart();
        QApplication::sendEvent(c, &press);
        QApplication::sendEvent(c, &release);
        c->viewport()->repaint();
        times << ms(t.nsecsElapsed());
    }
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double v : std::as_const(times))
        sum += v;
    std::printf("keystroke in the middle to page painted, %d keys: mean %6.2f ms, median %6.2f ms, "
                "95th %6.2f ms, max %6.2f ms (goal under 16 ms)\n",
                int(times.size()), sum / times.size(), times[times.size() / 2], times[times.size() * 95 / 100],
                times.last());
    std::printf("window dirty after typing: %s\n", w->isDirty() ? "yes" : "no");
    core::commands.closingByProgram = true;
    core::destroyAllWindows();
    core::commands.closingByProgram = false;

    // Opening and closing one small document again and again.
    const QString small = planDir + QStringLiteral("COVER.RTF");
    {
        QFile f(small);
        if (!f.open(QIODevice::WriteOnly) || f.write("{\\rtf1\\ansi Example Bakery cover page.\\par}") < 0)
            return 1;
    }
    const int rounds = 400;
    long first = 0;
    int opened = 0;
    for (int i = 1; i <= rounds; ++i) {
        const int s = core::openDocument(small, core::ReadOnly::No, false, true);
        if (frmEditor *e = frmEditor::ofSlot(s)) {
            e->TextControl1->viewport()->repaint();
            ++opened;
        }
        core::commands.closingByProgram = true;
        core::destroyAllWindows();
        core::commands.closingByProgram = false;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (i == 100)
            first = residentKb();
        if (i % 100 == 0)
            std::printf("document window opened and closed %3d times: resident %ld kB\n", i, residentKb());
    }
    std::printf("growth per document opened after the first 100: %.1f kB (goal: about 0); %d of %d opened\n",
                double(residentKb() - first) / (rounds - 100), opened, rounds);
    return 0;
}
