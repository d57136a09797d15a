// Writes and reads an Excel 97 workbook of 100,000 cells, half of them formulas (10 sheets x
// 1,000 rows x 10 columns), and prints the times and the file size.
#include "platform/sheet/workbook.h"
#include "platform/sheet/xlsfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

using namespace sheet;

// Restarting the timer makes each printed figure cover only the step since the last report.
static void report(const char *what, QElapsedTimer &t)
{
    std::printf("%-36s %9.1f ms\n", what, t.nsecsElapsed() / 1e6);
    t.restart();
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int sheets = 10, rows = 1000;
    QElapsedTimer t;
    t.start();
    Workbook b;
    // Cells are entered with recalculation off; the one full recalculation comes after the build.
    b.setAutoRecalc(false);
    b.insertSheets(2, sheets - 1);
    for (int s = 1; s <= sheets; ++s) {
        b.setSheet(s);
        for (int r = 1; r <= rows; ++r) {
            b.setTextRC(r, 1, QStringLiteral("Item %1").arg(r));
            for (int c = 2; c <= 5; ++c)
                b.setNumberRC(r, c, r * c + 0.25);
            b.setFormulaRC(r, 6, QStringLiteral("SUM(B%1:E%1)").arg(r));
            b.setFormulaRC(r, 7, QStringLiteral("F%1*1.1").arg(r));
            // Column H is a running total: H1=G1, then each row adds its own G to the H above.
            b.setFormulaRC(r, 8, r > 1 ? QStringLiteral("H%1+G%2").arg(r - 1).arg(r) : QStringLiteral("G1"));
            b.setFormulaRC(r, 9, QStringLiteral("IF(G%1>100,\"high\",\"low\")").arg(r));
            // Each sheet's J adds B to the same row of the previous sheet's J, named Sheet n.
            // Sheet 10's J1000 is therefore 10 × 2000.25 = 20002.5, the value the check prints.
            b.setFormulaRC(r, 10,
                           s > 1 ? QStringLiteral("Sheet%1!J%2+B%2").arg(s - 1).arg(r) : QStringLiteral("B%1").arg(r));
        }
    }
    b.recalc();
    std::printf("cells: %d sheets x %d rows x 10 columns, half formulas\n", sheets, rows);
    report("build and recalc", t);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.xls"));
    b.write(path, FileExcel97);
    report("save .xls", t);
    std::printf("  file size: %.1f MB\n", QFileInfo(path).size() / 1048576.0);
    Workbook c;
    c.read(path);
    report("load .xls", t);
    // The loaded book is recalculated before its J cell is compared with the original's.
    c.recalc();
    report("full recalc of the loaded book", t);
    std::printf("  check: %.10g = %.10g\n", b.numberSRC(sheets, rows, 10), c.numberSRC(sheets, rows, 10));
    return 0;
}
