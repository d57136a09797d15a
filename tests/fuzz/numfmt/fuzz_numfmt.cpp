// Format codes come from files (.vts, .xls) and from users: any code text must format any value
// without a crash or a hang, and the entry parser must take any typed text.
#include "platform/numfmt/entryparser.h"
#include "platform/numfmt/numberformat.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4096)
        return 0;
    // The first 8 bytes, when there are that many, are the value to format; the rest is the code.
    double value = 1234.5678;
    if (size >= 8) {
        std::memcpy(&value, data, 8);
        data += 8;
        size -= 8;
    }
    const QString code = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    static const double samples[] = {0, -1, 0.5, -1234.5678, 46022.75, 1e15, 1e-10, 2958465.99};
    numfmt::formatNumber(value, code);
    for (double v : samples)
        numfmt::formatNumber(v, code);
    numfmt::formatText(QStringLiteral("text"), code);
    numfmt::isDateFormat(code);
    numfmt::builtinFormatIndex(code);
    numfmt::parseEntry(code);
    return 0;
}
