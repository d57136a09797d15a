// Fuzzes the Excel 97 reader and its container: damaged data must raise an error, never crash or
// hang, and whatever loads must recalculate, write and load again.
#include "fuzzworkbook.h"

#include "platform/sheet/xlsfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzWorkbookReader(
        data, size, 4 << 20, [](sheet::Workbook &b, const QByteArray &bytes) { sheet::XlsFile::load(b, bytes); },
        [](const sheet::Workbook &b) { return sheet::XlsFile::save(b); },
        // A few settings stay out of .xls; drawing objects come back through our own stream.
        [](const sheet::Workbook &a, const sheet::Workbook &b) {
            for (int s = 1; s <= a.numSheets() && s <= b.numSheets(); ++s)
                if (a.sheetAt(s).objects.size() != b.sheetAt(s).objects.size())
                    return false;
            return a.numSheets() == b.numSheets();
        });
}
