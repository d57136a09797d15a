// Fuzzes the .vts reader: damaged data must raise an error, never crash or hang, and whatever
// loads must recalculate, write and load again.
#include "fuzzworkbook.h"

#include "platform/sheet/vtsfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzWorkbookReader(
        data, size, 1 << 20, [](sheet::Workbook &b, const QByteArray &bytes) { sheet::VtsFile::load(b, bytes); },
        [](const sheet::Workbook &b) { return sheet::VtsFile::save(b); });
}
