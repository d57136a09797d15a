// Figures of the spreadsheet control's grid on a generated workbook:
// - opening a formatted sheet of 10,000 rows (reading its .vts file) until the grid is painted;
// - scrolling through it three rows a step, each step repainted;
// - typing an entry into a cell that 5,000 formulas depend on: each key, and the Enter that stores
//   the entry, recalculates and repaints.
// - with frozen panes and with a split: each step of the active cell and each scroll step, and
//   the share of the grid it repaints.
// Goals: first paint under 100 ms, each scroll step and keystroke under 16 ms.
// Usage: QT_QPA_PLATFORM=offscreen bench_sheetview [rows]
#include "platform/sheetview/sheetcontrol.h"
#include "platform/sheetview/sheetgrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace sheet;

namespace {

double ms(qint64 ns)
{
    return ns / 1e6;
}

void printSeries(const char *what, std::vector<qint64> ns)
{
    std::sort(ns.begin(), ns.end());
    double sum = 0;
    for (qint64 v : ns)
        sum += ms(v);
    std::printf("%-40s n=%zu  mean %.2f ms  median %.2f ms  p95 %.2f ms  max %.2f ms\n", what, ns.size(),
                sum / double(ns.size()), ms(ns[ns.size() / 2]), ms(ns[ns.size() * 95 / 100]), ms(ns.back()));
}

// A plan-like sheet: a label, eight months of figures and their total per row; every tenth row a
// bold subtotal with a border, bands of fill, number formats with red negatives.
void generate(Workbook &b, int rows)
{
    b.setColWidth(1, 1, 24 * 256);
    for (int r = 1; r <= rows; ++r) {
        b.setTextRC(r, 1, QStringLiteral("Line item %1").arg(r));
        for (int c = 2; c <= 9; ++c)
            b.setNumberRC(r, c, ((r * 37 + c * 11) % 2000) - 400.5);
        b.setFormulaRC(r, 10, QStringLiteral("=SUM(B%1:I%1)").arg(r));
    }
    b.setSelection(1, 2, rows, 10);
    b.setNumberFormat(QStringLiteral("#,##0.00;[Red](#,##0.00)"));
    for (int r = 10; r <= rows; r += 10) {
        b.setSelection(r, 1, r, 10);
        b.setFontBold(true);
        b.setBorder(0, 0, 0, BorderThin, BorderDouble);
        if (r % 20 == 0)
            b.setPattern(PatternSolid, 0xF0E6DC, 0xFFFFFF);
    }
    b.setActiveCell(1, 1);
}

// Paints now what the grid asked to repaint, as the screen would, with the raster engine onto an
// image; the in-cell editor repaints itself too. full paints the whole grid.
void paintNow(SheetControl &control, bool full = false)
{
    static QImage image;
    SheetGrid *grid = control.grid();
    if (image.size() != grid->size())
        image = QImage(grid->size(), QImage::Format_ARGB32_Premultiplied);
    const QRegion region = full ? QRegion(grid->rect()) : grid->invalidatedRegion();
    grid->clearInvalidated();
    if (!region.isEmpty())
        grid->render(&image, region.boundingRect().topLeft(), region, QWidget::RenderFlags());
    if (QLineEdit *editor = grid->editor())
        editor->render(&image, editor->pos());
}

// The share of the grid's pixels that the grid has asked to repaint.
double repaintedShare(const SheetGrid *grid)
{
    qint64 pixels = 0;
    for (const QRect &r : grid->invalidatedRegion())
        pixels += qint64(r.width()) * r.height();
    return double(pixels) / (double(grid->width()) * grid->height());
}

void keyTo(QWidget *w, int key, const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(100, atoi(argv[1])) : 10000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.vts"));
    {
        Workbook b;
        generate(b, rows);
        b.write(path, FileVts);
    }

    // Open to the first paint.
    QElapsedTimer t;
    t.start();
    SheetControl control;
    control.setShowEditBar(true);
    control.setShowEditBarCellRef(true);
    control.book()->read(path);
    const qint64 read = t.nsecsElapsed();
    control.resize(1280, 900);
    control.show();
    paintNow(control, true);
    const qint64 open = t.nsecsElapsed();
    std::printf("open %d formatted rows to first paint: %.1f ms (goal < 100 ms), of which reading the file %.1f ms\n",
                rows, ms(open), ms(read));
    t.restart();
    paintNow(control, true);
    std::printf("a full repaint of the grid: %.2f ms\n", ms(t.nsecsElapsed()));

    // Scrolling, three rows a step, each step painted.
    QScrollBar *v = control.verticalScrollBar();
    const auto scrollThrough = [&](const char *what) {
        std::vector<qint64> steps;
        v->setValue(1);
        paintNow(control);
        for (int top = 1; top + 3 <= std::min(rows, 3000); top += 3) {
            t.restart();
            v->setValue(top + 3);
            paintNow(control);
            steps.push_back(t.nsecsElapsed());
        }
        printSeries(what, steps);
    };
    scrollThrough("scroll step (3 rows, repainted)");
    // The same rows again: their formulas computed, their glyphs cached.
    scrollThrough("scroll step over the same rows again");
    std::vector<qint64> pages;
    for (int i = 0; i < 100; ++i) {
        t.restart();
        keyTo(control.grid(), Qt::Key_PageDown);
        paintNow(control);
        pages.push_back(t.nsecsElapsed());
    }
    printSeries("page down (repainted)", pages);

    // A cell that 5,000 formulas depend on.
    Workbook &b = *control.book();
    for (int r = 1; r <= 5000; ++r)
        b.setFormulaRC(r, 12, QStringLiteral("=$L$5001*B%1").arg(r));
    b.setNumberRC(5001, 12, 1);
    b.setActiveCell(5001, 12);
    control.grid()->ensureVisible(5001, 12);
    paintNow(control);
    std::vector<qint64> keys, enters;
    for (int i = 0; i < 20; ++i) {
        const QString entry = QString::number(2 + i);
        for (const QChar ch : entry) {
            t.restart();
            keyTo(control.grid(), ch.unicode(), QString(ch));
            paintNow(control);
            keys.push_back(t.nsecsElapsed());
        }
        t.restart();
        keyTo(control.grid(), Qt::Key_Return);
        paintNow(control);
        enters.push_back(t.nsecsElapsed());
        b.setActiveCell(5001, 12);
    }
    printSeries("keystroke in the entry (repainted)", keys);
    printSeries("Enter: store, 5,000 dependents, repaint", enters);
    std::printf("check: L1 = %g (expected %g)\n", b.numberRC(1, 12), b.numberRC(1, 2) * 21);

    // A divided window: steps of the active cell within the lower right pane, and scroll steps
    // of it; the panes that do not change are not repainted.
    for (const bool frozen : {true, false}) {
        SheetPanes panes;
        panes.frozen = frozen;
        panes.x = frozen ? 1 : 2000;
        panes.y = frozen ? 3 : 1500;
        panes.topRow = 40;
        panes.leftCol = 3;
        panes.activePane = 0;
        b.setPanes(panes);
        b.setActiveCell(42, 4);
        control.grid()->ensureVisible(42, 4);
        paintNow(control, true);
        std::vector<qint64> moves, scrolls;
        double moveShare = 0, scrollShare = 0;
        for (int i = 0; i < 200; ++i) {
            control.grid()->clearInvalidated();
            t.restart();
            keyTo(control.grid(), i % 20 < 10 ? Qt::Key_Right : Qt::Key_Left);
            moveShare += repaintedShare(control.grid());
            paintNow(control);
            moves.push_back(t.nsecsElapsed());
        }
        for (int i = 0; i < 200; ++i) {
            control.grid()->clearInvalidated();
            t.restart();
            v->setValue(v->value() + 3);
            scrollShare += repaintedShare(control.grid());
            paintNow(control);
            scrolls.push_back(t.nsecsElapsed());
        }
        std::printf("%s: a step of the active cell repaints %.1f %% of the grid, a scroll step %.1f %%\n",
                    frozen ? "frozen panes" : "split window", moveShare / 2, scrollShare / 2);
        printSeries(frozen ? "frozen: step of the active cell" : "split: step of the active cell", moves);
        printSeries(frozen ? "frozen: scroll step (3 rows)" : "split: scroll step (3 rows)", scrolls);
    }
    return 0;
}
