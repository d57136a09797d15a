// Fuzzes the settings file reader in both of its modes: whatever a file holds, a value set in it
// reads back, saving keeps every section it had, and a file saved once saves the same again.
#include "../fuzz_scratch.h"
#include "platform/runtime/profile.h"

#include <QFile>

#include <cstdint>
#include <cstdlib>

namespace {
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QTemporaryDir &dir = fuzzScratchDir();
    const QString path = writeFuzzInput(QStringLiteral("FUZZ.INI"), data, size);
    for (const rt::ProfileFile::Mode mode : {rt::ProfileFile::Classic, rt::ProfileFile::Verbatim}) {
        rt::ProfileFile file(path, mode);
        if (!file.load()) {
            if (file.tooLarge() != (qint64(size) > rt::maxProfileFileSize))
                std::abort();
            continue;
        }
        const QStringList before = file.sections();
        for (const QString &s : before)
            (void)file.value(s, QStringLiteral("Key"), QStringLiteral("default"));
        file.setValue(QStringLiteral("Fuzz Section"), QStringLiteral("FuzzKey"), QStringLiteral("value 1"));
        if (file.value(QStringLiteral("fuzz section"), QStringLiteral("fuzzkey")) != QLatin1String("value 1"))
            std::abort();
        const QString copy = dir.filePath(QStringLiteral("COPY.INI"));
        QFile::remove(copy);
        if (!QFile::copy(path, copy))
            std::abort();
        rt::ProfileFile saved(copy, mode);
        if (!saved.load())
            std::abort();
        saved.setValue(QStringLiteral("Fuzz Section"), QStringLiteral("FuzzKey"), QStringLiteral("value 1"));
        if (!saved.save())
            std::abort();
        rt::ProfileFile again(copy, mode);
        if (!again.load() ||
            again.value(QStringLiteral("Fuzz Section"), QStringLiteral("FuzzKey")) != QLatin1String("value 1"))
            std::abort();
        const QStringList after = again.sections();
        for (const QString &s : before)
            if (!after.contains(s))
                std::abort();
        // What was saved once is saved the same the next time.
        const QByteArray first = readAll(copy);
        if (!again.save() || readAll(copy) != first)
            std::abort();
        // The cached reader and the classic look-up take any file too.
        (void)rt::readProfileFile(path, mode);
    }
    (void)rt::getPrivateProfileString(QStringLiteral("Fuzz Section"), QStringLiteral("FuzzKey"), QString(), path);
    return 0;
}
