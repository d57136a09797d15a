// Fuzzes the CSV reader: any text is either refused with a reason or entered into a book, which
// then recalculates and writes a .vts that reads back.
#include "../fuzz_scratch.h"
#include "csvreader.h"

#include "platform/sheet/workbook.h"
#include "platform/sheet/xlsfile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QTemporaryDir &dir = fuzzScratchDir();
    using namespace sheet;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    sheetconv::CsvEntry entry;
    QString error;
    const auto enter = [&entry](int r, int c, const QString &e) { return entry.enter(r, c, e); };
    if (!sheetconv::parseCsv(text, enter, &error)) {
        if (error.isEmpty() && entry.error().isEmpty())
            std::abort(); // refused without a reason
        return 0;
    }
    Workbook book;
    entry.finish(book);
    book.recalc();
    const QString path = dir.filePath(QStringLiteral("fuzz.vts"));
    try {
        book.write(path, FileVts);
    } catch (const SheetError &) {
        return 0; // a book too large to write says so; that is no fault
    }
    // What was written reads back, whole.
    Workbook again;
    try {
        readWorkbookFile(again, path, nullptr, nullptr);
    } catch (const SheetError &) {
        std::abort();
    }
    if (again.lastRowOf(1) != book.lastRowOf(1) || again.lastColOf(1) != book.lastColOf(1))
        std::abort();
    return 0;
}
