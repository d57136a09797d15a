#pragma once
// The scratch folder the fuzz targets write their files in: in memory where there is such a
// folder (the writers flush each file to disk), made once per process. A folder that cannot be
// made ends the run: no input could be tried.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

inline const QTemporaryDir &fuzzScratchDir()
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/fuzz-XXXXXX"));
    if (!dir.isValid())
        std::abort();
    return dir;
}

// Writes the input as the file `name` in the scratch folder, in place of any before it; its path.
inline QString writeFuzzInput(const QString &name, const uint8_t *data, size_t size)
{
    const QString path = fuzzScratchDir().filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        std::abort();
    return path;
}
