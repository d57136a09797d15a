// Fuzzes the formula parser: whatever parses must print, parse again and print the same, and
// must survive evaluation and structural adjustment in a small book.
#include "platform/sheet/workbook.h"

#include <cstdint>
#include <cstdlib>

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Inputs over 4096 bytes are skipped, which keeps each run short.
    if (size > 4096)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    // Kept for the whole process, this book only supplies sheet names. Its second sheet's name has
    // spaces in it.
    static Workbook *book = [] {
        auto *b = new Workbook;
        b->insertSheets(2, 1);
        b->setSheetName(2, QStringLiteral("Chart of Accounts"));
        b->setSheet(1);
        return b;
    }();
    const SheetNames names = book->sheetNames();
    FormulaPtr f = parseFormula(text, names);
    if (!f)
        return 0;
    const QString printed = printFormula(*f, names);
    FormulaPtr again = parseFormula(printed, names);
    // A printed formula must parse again and print the same text.
    if (!again || printFormula(*again, names) != printed)
        std::abort();

    // A fresh book is made for each input, so the edits below never carry over to the next one.
    Workbook b;
    b.insertSheets(2, 1);
    b.setSheetName(2, QStringLiteral("Chart of Accounts"));
    b.setSheet(1);
    b.setNumberRC(1, 1, 2);
    b.setTextRC(2, 1, QStringLiteral("x"));
    b.setNumberSRC(2, 3, 2, 5);
    // SheetError is the failure expected of any step; any other exception ends the run.
    try {
        b.setFormulaRC(3, 3, text);
        b.textRC(3, 3);
        b.setFormulaRC(4, 4, QStringLiteral("C3+1"));
        b.insertRange(2, -1, 3, -1, ShiftRows);
        b.deleteRange(1, -1, 1, -1, ShiftRows);
        b.deleteRange(-1, 1, -1, 1, ShiftColumns);
        b.recalc();
        b.formulaRC(4, 2);
        b.textRC(4, 2);
        b.deleteSheets(2, 1);
        b.textRC(4, 2);
    } catch (const SheetError &) {
    }
    return 0;
}
