// Fuzzes the Excel 97 reader and its container: damaged data must raise an error, never crash or
// hang, and whatever loads must recalculate, write and load again.
#include "platform/sheet/workbook.h"
#include "platform/sheet/xlsfile.h"

#include <cstdint>
#include <cstdlib>

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4 << 20)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    Workbook b;
    try {
        XlsFile::load(b, bytes);
    } catch (const SheetError &) {
        return 0;
    }
    try {
        b.recalc();
        for (int s = 1; s <= b.numSheets(); ++s)
            for (int r = 1; r <= std::min(b.lastRowOf(s), 50); ++r)
                for (int c = 1; c <= std::min(b.lastColOf(s), 20); ++c) {
                    b.formattedTextSRC(s, r, c);
                    b.entrySRC(s, r, c);
                }
    } catch (const SheetError &) {
    }
    const QByteArray saved = XlsFile::save(b);
    Workbook c;
    try {
        XlsFile::load(c, saved);
    } catch (const SheetError &) {
        std::abort(); // what we write we must read
    }
    return 0;
}
