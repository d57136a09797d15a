// What the fuzz targets of the workbook readers share: a book that loads must recalculate, show
// its cells, take structural changes, and be written and read again.
#pragma once

#include "platform/sheet/workbook.h"

#include <cstdint>
#include <cstdlib>

// load(Workbook &, const QByteArray &) raises SheetError on damaged data; save(const Workbook &)
// gives the bytes load must read again; same(const Workbook &, const Workbook &) says whether the
// second reading holds what the first did, for formats that keep everything.
template <typename Load, typename Save, typename Same>
int fuzzWorkbookReader(const uint8_t *data, size_t size, size_t maxSize, Load load, Save save, Same same)
{
    using namespace sheet;
    if (size > maxSize)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    Workbook b;
    try {
        load(b, bytes);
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
    QByteArray saved;
    try {
        saved = save(b);
    } catch (const SheetError &) {
        return 0; // a book beyond what the format holds is refused before anything is written
    }
    Workbook c;
    try {
        load(c, saved);
    } catch (const SheetError &) {
        std::abort(); // what we write we must read
    }
    if (!same(b, c))
        std::abort(); // and read it as it was
    return 0;
}
