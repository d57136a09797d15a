// Fuzzes the .vts reader: damaged data must raise an error, never crash or hang, and whatever
// loads must recalculate, write and load again with the same content.
#include "fuzzworkbook.h"

#include "platform/sheet/vtsfile.h"

using namespace sheet;

namespace {

// Two drawing objects match when every field listed here is equal. sameContent compares objects in
// pairs, in their stored order.
bool sameObject(const DrawingObject &a, const DrawingObject &b)
{
    return a.type == b.type && a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 && a.name == b.name &&
           a.text == b.text && a.value == b.value && a.points == b.points && a.lineStyle == b.lineStyle &&
           a.lineColor == b.lineColor && a.pattern == b.pattern && a.fillColor == b.fillColor &&
           a.chartType == b.chartType && a.chartSeries == b.chartSeries && a.chartTitle == b.chartTitle &&
           a.listRange == b.listRange;
}

// Whether what the file holds of a came back in b: formulas compare as printed, constants by value.
bool sameContent(const BookData &a, const BookData &b)
{
    // Sheet count, current sheet and format list are compared before the costlier checks of each
    // name and cell.
    if (a.sheets.size() != b.sheets.size() || a.current != b.current || a.formats.list() != b.formats.list())
        return false;
    // Each book's formulas are printed against its own sheet names, so formulas compare as text.
    const SheetNames na = a.sheetNames(), nb = b.sheetNames();
    if (a.names.size() != b.names.size())
        return false;
    for (const DefinedName &n : a.names) {
        // Both books number their sheets alike, being read the same way.
        const DefinedName *m = b.names.findExact(n.name, n.sheet);
        if (!m || printFormula(*m->formula, nb) != printFormula(*n.formula, na))
            return false;
    }
    for (size_t i = 0; i < a.sheets.size(); ++i) {
        const SheetData &sa = a.sheets[i], &sb = b.sheets[i];
        if (sa.name != sb.name || sa.maxRow != sb.maxRow || sa.maxCol != sb.maxCol ||
            sa.defaultFormat != sb.defaultFormat || sa.rowFormats != sb.rowFormats || sa.colFormats != sb.colFormats ||
            sa.rowHeights != sb.rowHeights || sa.colWidths != sb.colWidths || sa.hiddenRows != sb.hiddenRows ||
            sa.hiddenCols != sb.hiddenCols || sa.rowBreaks != sb.rowBreaks || sa.colBreaks != sb.colBreaks ||
            sa.merges != sb.merges || sa.printHeader != sb.printHeader || sa.printFooter != sb.printFooter ||
            sa.printArea != sb.printArea || !(sa.pageSetup == sb.pageSetup) || sa.objects.size() != sb.objects.size())
            return false;
        for (size_t k = 0; k < sa.objects.size(); ++k)
            if (!sameObject(sa.objects[k], sb.objects[k]))
                return false;
        // Scanning up to the larger last row and column catches a cell that only one book holds.
        // For example, if a holds row 7 and b stops at row 5, rows runs to 7 and b's rows 6 and 7
        // are still checked.
        const int rows = std::max(sa.lastRow(), sb.lastRow()), cols = std::max(sa.lastCol(), sb.lastCol());
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= cols; ++c) {
                const Cell *ca = sa.cell(r, c), *cb = sb.cell(r, c);
                const Cell blank;
                // A cell missing from one book compares as a blank Cell, so an absent cell counts
                // as equal to a stored blank one.
                const Cell &x = ca ? *ca : blank, &y = cb ? *cb : blank;
                // Format, and whether there is a formula, must agree first. After that, a formula
                // is compared by its printed text and a constant by its value.
                if (x.format != y.format || bool(x.formula) != bool(y.formula))
                    return false;
                if (x.formula ? printFormula(*x.formula.get(), na) != printFormula(*y.formula.get(), nb)
                              : !(x.value == y.value))
                    return false;
            }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Inputs up to 1 << 20 bytes (1 MiB) go through the shared reader check, with the .vts load
    // and save and sameContent as the comparison.
    return fuzzWorkbookReader(
        data, size, 1 << 20, [](Workbook &b, const QByteArray &bytes) { VtsFile::load(b, bytes); },
        [](const Workbook &b) { return VtsFile::save(b); },
        [](const Workbook &b, const Workbook &c) { return sameContent(b.data(), c.data()); });
}
