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

bool writeFileAtomically(const QString &path, const std::function<bool(QIODevice *, QString *)> &write, QString *error)
{
    QSaveFile file(path);
    QString reason;
    if (!file.open(QIODevice::WriteOnly)) {
        reason = file.errorString();
    } else if (!write(&file, &reason)) {
        if (file.error() != QFileDevice::NoError)
            reason = file.errorString();
    } else if (!file.commit()) {
        reason = file.errorString();
    } else {
        return true;
    }
    if (error)
        *error = reason;
    return false;
}

bool writeDocumentFile(const QString &path, const QByteArray &data, QString *error)
{
    return writeFileAtomically(
        path, [&](QIODevice *device, QString *) { return device->write(data) == data.size(); }, error);
}

} // namespace wp
