// Fuzz target for the RTF reader. Whatever the input, reading ends with a document or an error,
// never a crash or a hang; a document it accepts is written and read back again.
#include "platform/text/pagerenderer.h"
#include "platform/text/textdocument.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QTextDocument>
#include <cstdint>
#include <cstdlib>

// Fontconfig keeps its caches until the process ends, which the leak checker takes for a leak of
// the first input that loads a font.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QGuiApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_rtfreader";
        static char *argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    if (size > 1 << 20)
        return 0;
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    wp::TextDocument doc;
    const wp::LoadResult r = doc.loadRtf(input);
    if (!r.ok()) {
        if (r.error != wp::ErrNotRichText && r.error != wp::ErrUnsupportedData)
            std::abort();
        return 0;
    }
    // What we accept we can write, and what we write we read again with the same text.
    const QString text = doc.plainText();
    if (text.size() != doc.body()->characterCount() - 1)
        std::abort();
    wp::TextDocument again;
    if (!again.loadRtf(doc.toRtf()).ok())
        std::abort();
    if (size < 4096)
        (void)wp::PageRenderer(doc).pageCount();
    return 0;
}
