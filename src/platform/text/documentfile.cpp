/*
 * Reads a document file's bytes with a size bound and saves through rt::writeFileAtomically.
 */
#include "documentfile.h"

#include "platform/base/savefile.h"

#include <QFile>

namespace wp {

LoadResult readDocumentFile(const QString &path, int offset, QByteArray *bytes)
{
    LoadResult r;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        r.error = ErrFile;
        r.message = file.errorString();
        return r;
    }
    // The bytes after offset are read, while the bound below is checked against the file's full
    // size.
    if (offset > 0)
        file.seek(offset);
    // With the 256 MB bound, the message reads "larger than 256 MB".
    if (file.size() > kMaxDocumentFileSize) {
        r.error = ErrUnsupportedData;
        r.message = QStringLiteral("the file is larger than %1 MB").arg(kMaxDocumentFileSize / (1024 * 1024));
        return r;
    }
    *bytes = file.readAll();
    return r;
}

bool writeDocumentFile(const QString &path, const QByteArray &data, QString *error)
{
    return rt::writeFileAtomically(path, data, error);
}

} // namespace wp
