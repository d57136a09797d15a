#include "savefile.h"

#include <QSaveFile>

namespace rt {

bool writeFileAtomically(const QString &path, const std::function<bool(QIODevice *, QString *)> &write, QString *error)
{
    QSaveFile file(path);
    QString reason;
    if (!file.open(QIODevice::WriteOnly)) {
        reason = file.errorString();
    } else if (!write(&file, &reason)) {
        if (file.error() != QFileDevice::NoError)
            reason = file.errorString();
    } else if (!file.flush()) {
        // What is still buffered goes now: commit() would close the file on a failed write and
        // lose the system's reason with it.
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

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    return writeFileAtomically(
        path,
        [&](QIODevice *device, QString *why) {
            // A short write is tried again: the second attempt is the one that says why.
            for (qsizetype done = 0; done < bytes.size();) {
                const qint64 n = device->write(bytes.constData() + done, bytes.size() - done);
                if (n <= 0) {
                    *why = device->errorString();
                    return false;
                }
                done += n;
            }
            return true;
        },
        error);
}

} // namespace rt
