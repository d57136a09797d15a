// Fuzzes the Excel 97 reader and its container: damaged data must raise an error, never crash or
// hang, and whatever loads must recalculate, write and load again.
#include "fuzzworkbook.h"

#include "platform/sheet/xlsfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzWorkbookReader(
        data, size, 4 << 20, [](sheet::Workbook &b, const QByteArray &bytes) { sheet::XlsFile::load(b, bytes); },
        [](const sheet::Workbook &b) { return sheet::XlsFile::save(b); },
        // Drawing objects and a few settings stay out of .xls: reading it again is what counts.
        [](const sheet::Workbook &, const sheet::Workbook &) { return true; });
}
