// The container of binary office files: a small FAT file system in one file. Only what workbook
// files need: one stream in, a few streams out.
#pragma once

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace sheet {

class CompoundFile {
public:
    static bool looksLikeCompoundFile(const QByteArray &head);
    // The stream called name in the root storage (compared ignoring case). Raises SheetError
    // (ErrFileFormat) when the container is damaged or holds no such stream.
    static QByteArray readStream(const QByteArray &file, const QString &name);
    // Whether the root storage holds a stream called name; false when the container is damaged.
    static bool hasStream(const QByteArray &file, const QString &name);
    // A container holding the one stream.
    static QByteArray writeStream(const QString &name, const QByteArray &stream);
    // A container holding one to three streams side by side in the root storage.
    static QByteArray writeStreams(const std::vector<std::pair<QString, QByteArray>> &streams);
};

} // namespace sheet
