#include "savefile.h"

#include <QFileInfo>
#include <QSaveFile>
#include <sys/statvfs.h>

namespace rt {

namespace {

// The system's own reason why `path` cannot be written, where the file layer gives only its own
// words ("Existing file … is not writable" on a read-only disk).
QString refusedOpen(const QString &path, const QString &given)
{
    const QString folder = QFileInfo(path).absolutePath();
    struct statvfs vfs {};
    if (::statvfs(QFile::encodeName(folder).constData(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY))
        return QStringLiteral("the disk that holds %1 is read-only").arg(folder);
    return given;
}

bool writeThrough(const QString &path, const std::function<bool(QIODevice *, QString *)> &write, QString *error,
                  QIODevice::OpenMode mode)
{
    QSaveFile file(path);
    QString reason;
    if (!file.open(mode)) {
        reason = refusedOpen(path, file.errorString());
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

} // namespace

bool writeFileAtomically(const QString &path, const std::function<bool(QIODevice *, QString *)> &write, QString *error)
{
    return writeThrough(path, write, error, QIODevice::WriteOnly);
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    // Unbuffered, each write reaches the system at once and a failed one keeps the system's reason.
    return writeThrough(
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
        error, QIODevice::WriteOnly | QIODevice::Unbuffered);
}

} // namespace rt
