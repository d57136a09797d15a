#include "documentfile.h"

#include <QFile>
#include <QSaveFile>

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
    if (offset > 0)
        file.seek(offset);
    if (file.size() > kMaxDocumentFileSize) {
        r.error = ErrUnsupportedData;
        r.message = QStringLiteral("file too large");
        return r;
    }
    *bytes = file.readAll();
    return r;
}

bool writeDocumentFile(const QString &path, const QByteArray &data, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace wp
