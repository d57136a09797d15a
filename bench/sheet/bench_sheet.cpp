// Builds a workbook of 12 sheets x 2,000 rows x 14 columns, nearly all formulas chaining down,
// across and from sheet to sheet, and prints the time of a full recalculation, of one-cell
// changes, of inserting 100 rows at the top of a sheet, and of saving and loading it as .vts;
// then the times of writing and reading a book of 100,000 cells as .xls. Loading also prints the
// page faults it took and the peak resident size. A sheet of function calls shows their cost
// apart. For profiling, --recalc stops after the first book's full recalculations and
// --functions runs the sheet of function calls alone.
#include "platform/sheet/workbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

using namespace sheet;

static void report(const char *what, QElapsedTimer &t)
{
    std::printf("%-44s %9.1f ms\n", what, t.nsecsElapsed() / 1e6);
    t.restart();
}

// Runs step nine times and prints its fastest run: on a shared machine the fastest run is the
// figure that varies least between runs.
template <typename Step> static void bestOf(const char *what, Step step)
{
    double best = 1e300;
    for (int i = 0; i < 9; ++i) {
        QElapsedTimer t;
        t.start();
        step();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    std::printf("%-44s %9.1f ms\n", what, best);
}

// Page faults so far and the peak resident size: on a busy machine these vary less than times.
static void memoryFigures(long &faults, long &peakKb)
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    faults = u.ru_minflt + u.ru_majflt;
    peakKb = u.ru_maxrss;
}

// Fills sheets x rows of a new book with manual recalculation: "Item n" in column A, the rest
// of each row by fillRow(sheet, row).
template <typename FillRow> static void fillBook(Workbook &b, int sheets, int rows, FillRow fillRow)
{
    b.setAutoRecalc(false);
    if (sheets > 1)
        b.insertSheets(2, sheets - 1);
    for (int s = 1; s <= sheets; ++s) {
        b.setSheet(s);
        for (int r = 1; r <= rows; ++r) {
            b.setTextRC(r, 1, QStringLiteral("Item %1").arg(r));
            fillRow(s, r);
        }
    }
}

// Saves b as type, reads it back into a new book and recalculates that, timing each step; gives
// the book read.
static void saveAndLoad(Workbook &b, FileType type, const char *ext, QElapsedTimer &t, Workbook &c)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.") + QLatin1String(ext));
    b.write(path, type);
    report(qPrintable(QStringLiteral("save .%1").arg(QLatin1String(ext))), t);
    std::printf("  file size: %.1f MB\n", QFileInfo(path).size() / 1048576.0);
    long faults0 = 0, peak0 = 0, faults1 = 0, peak1 = 0;
    memoryFigures(faults0, peak0);
    c.read(path);
    memoryFigures(faults1, peak1);
    report(qPrintable(QStringLiteral("load .%1").arg(QLatin1String(ext))), t);
    std::printf("  page faults: %ld; peak resident size: %.1f MB (%.1f MB before)\n", faults1 - faults0, peak1 / 1024.0,
                peak0 / 1024.0);
    c.recalc();
    report("full recalc of the loaded book", t);
}

// A sheet of the formulas a plan's statements hold, where each cell calls functions: the cost of
// a function call rather than of an operator.
static void benchFunctions()
{
    const int rows = 5000;
    Workbook b;
    fillBook(b, 1, rows, [&b](int, int r) {
        b.setNumberRC(r, 2, (r * 37) % 1000 + 0.25);
        b.setFormulaRC(r, 3, QStringLiteral("IF(B%1>500,B%1*1.1,B%1/2)").arg(r));
        b.setFormulaRC(r, 4, QStringLiteral("ROUND(C%1,2)").arg(r));
        b.setFormulaRC(r, 5, QStringLiteral("MAX(B%1,C%1,D%1)-MIN(B%1,C%1)").arg(r));
        b.setFormulaRC(r, 6, QStringLiteral("IF(AND(B%1>100,C%1<900),ABS(D%1-E%1),0)").arg(r));
        b.setFormulaRC(r, 7,
                       r > 12 ? QStringLiteral("SUM(D%1:D%2)/12").arg(r - 11).arg(r) : QStringLiteral("D%1").arg(r));
        b.setFormulaRC(r, 8, QStringLiteral("VLOOKUP(MOD(B%1,50)+1,$B$1:$D$50,3,FALSE)").arg(r));
        b.setFormulaRC(r, 9, QStringLiteral("IF(ISERROR(H%1),0,H%1)+COUNTIF($C$1:$C$20,\">300\")").arg(r));
        b.setFormulaRC(r, 10, QStringLiteral("\"Row \"&TEXT(G%1,\"0.00\")").arg(r));
    });
    b.recalc();
    std::printf("functions: 1 sheet x %d rows x 8 formulas calling functions\n", rows);
    bestOf("full recalc, best of 9", [&b] { b.recalc(); });
    std::printf("  check: %.10g\n", b.numberSRC(1, rows, 7));
}

// Writes and reads an Excel 97 workbook of 100,000 cells, half of them formulas.
static void benchXls()
{
    const int sheets = 10, rows = 1000;
    QElapsedTimer t;
    t.start();
    Workbook b;
    fillBook(b, sheets, rows, [&b](int s, int r) {
        for (int c = 2; c <= 5; ++c)
            b.setNumberRC(r, c, r * c + 0.25);
        b.setFormulaRC(r, 6, QStringLiteral("SUM(B%1:E%1)").arg(r));
        b.setFormulaRC(r, 7, QStringLiteral("F%1*1.1").arg(r));
        b.setFormulaRC(r, 8, r > 1 ? QStringLiteral("H%1+G%2").arg(r - 1).arg(r) : QStringLiteral("G1"));
        b.setFormulaRC(r, 9, QStringLiteral("IF(G%1>100,\"high\",\"low\")").arg(r));
        b.setFormulaRC(r, 10,
                       s > 1 ? QStringLiteral("Sheet%1!J%2+B%2").arg(s - 1).arg(r) : QStringLiteral("B%1").arg(r));
    });
    b.recalc();
    std::printf("Excel 97: %d sheets x %d rows x 10 columns, half formulas\n", sheets, rows);
    report("build and recalc", t);

    Workbook c;
    saveAndLoad(b, FileExcel97, "xls", t, c);
    std::printf("  check: %.10g = %.10g\n", b.numberSRC(sheets, rows, 10), c.numberSRC(sheets, rows, 10));
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().contains(QStringLiteral("--functions"))) {
        benchFunctions();
        return 0;
    }
    const int sheets = 12, rows = 2000;
    QElapsedTimer t;
    t.start();
    Workbook b;
    fillBook(b, sheets, rows, [&b](int s, int r) {
        b.setNumberRC(r, 2, r);
        b.setFormulaRC(r, 3,
                       s > 1 ? QStringLiteral("B%1*2+Sheet%2!N%1").arg(r).arg(s - 1) : QStringLiteral("B%1*2").arg(r));
        for (int c = 4; c <= 13; ++c) {
            const QString prev = cellName(r, c - 1);
            b.setFormulaRC(r, c,
                           r > 1 ? QStringLiteral("%1+%2*0.5").arg(prev, cellName(r - 1, c))
                                 : QStringLiteral("%1+1").arg(prev));
        }
        b.setFormulaRC(r, 14, QStringLiteral("SUM(C%1:M%1)").arg(r));
    });
    std::printf("cells: %d sheets x %d rows x 14 columns\n", sheets, rows);
    report("build (entering every cell)", t);

    b.recalc();
    report("full recalc", t);
    const double total = b.numberSRC(sheets, rows, 14);
    bestOf("full recalc, best of 9", [&b] { b.recalc(); });
    // "--recalc" stops after the full recalculations: for profiling the evaluator alone.
    if (app.arguments().contains(QStringLiteral("--recalc")))
        return 0;
    t.restart();

    b.setAutoRecalc(true);
    b.recalc();
    report("full recalc with AutoRecalc on", t);
    b.setNumberSRC(sheets, rows, 2, 6);
    b.numberSRC(sheets, rows, 14);
    report("first change (builds the dependency index)", t);
    b.setNumberSRC(sheets, rows, 2, 7);
    b.numberSRC(sheets, rows, 14);
    report("one-cell change, few dependents", t);
    b.setNumberSRC(1, 1, 2, 5);
    b.numberSRC(sheets, rows, 14);
    report("one-cell change, everything depends", t);
    std::printf("  check: %.6g -> %.6g\n", total, b.numberSRC(sheets, rows, 14));

    b.setUndoPoint();
    report("set undo point", t);

    b.setSheet(6);
    b.insertRange(1, -1, 100, -1, ShiftRows);
    report("insert 100 rows at the top of sheet 6", t);
    b.recalc();
    report("full recalc after the insertion", t);

    Workbook c;
    saveAndLoad(b, FileVts, "vts", t, c);
    std::printf("  check: %.6g\n", c.numberSRC(sheets, rows, 14));

    benchFunctions();
    benchXls();
    return 0;
}
