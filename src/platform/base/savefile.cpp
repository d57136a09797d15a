#include "savefile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <sys/statvfs.h>
#include <unistd.h>

namespace rt {

namespace {

// The system's own reason why `path` cannot be written, where the file layer gives only its own
// words ("Existing file … is not writable" on a read-only disk).
QString refusedOpen(const QString &path, const QString &given)
{
    const QFileInfo fi(path);
    const QString folder = fi.absolutePath();
    const QByteArray native = QFile::encodeName(folder);
    struct statvfs vfs {};
    if (::statvfs(native.constData(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY))
        return QStringLiteral("the disk that holds %1 is read-only").arg(folder);
    if (!fi.absoluteDir().exists())
        return QStringLiteral("the folder %1 does not exist").arg(folder);
    if (fi.isDir())
        return QStringLiteral("%1 is a folder").arg(path);
    if (::access(native.constData(), W_OK) != 0 && errno == EACCES)
        return QStringLiteral("you may not write in the folder %1").arg(folder);
    if (fi.exists() && !fi.isWritable())
        return QStringLiteral("the file is write-protected");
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
