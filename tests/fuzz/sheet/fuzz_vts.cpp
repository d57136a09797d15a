// Fuzzes the .vts reader: damaged data must raise an error, never crash or hang, and whatever
// loads must recalculate, write and load again.
#include "platform/sheet/vtsfile.h"
#include "platform/sheet/workbook.h"

#include <cstdint>
#include <cstdlib>

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    Workbook b;
    try {
        VtsFile::load(b, bytes);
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
        b.insertRange(1, -1, 1, -1, ShiftRows);
        b.deleteRange(-1, 1, -1, 1, ShiftColumns);
    } catch (const SheetError &) {
    }
    const QByteArray saved = VtsFile::save(b);
    Workbook c;
    try {
        VtsFile::load(c, saved);
    } catch (const SheetError &) {
        std::abort(); // what we write we must read
    }
    return 0;
}
