/*
 * Writes a zip file from one job. VBZip32 trims each name, turns folders into their files, and
 * asks for a password when fEncrypt is set. It then opens or creates the archive with libzip and
 * adds each file under the name entryName gives it. Any failure discards the open archive, so the
 * file on disk changes only at the final zip_close.
 */
#include "vbzipbas.h"

#include "zipprompts.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <zip.h>

namespace vbzip {

namespace {

// The name a file is stored under: bare with fJunkDir, else relative to the root folder.
QString entryName(const QString &path, const ZipSettings &s)
{
    // Native separators become slashes and "." and ".." segments collapse; with root "/data",
    // "/data/sub/a.txt" is stored as "sub/a.txt".
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
    if (s.fJunkDir)
        return QFileInfo(clean).fileName();
    QString root = QDir::fromNativeSeparators(szTrim(s.szRootDir));
    if (root == QLatin1String("/"))
        root.clear();
    QString name = clean;
    if (!root.isEmpty()) {
        root = QDir::cleanPath(root);
        // Requiring the slash keeps root "/data" from matching "/database/x", which then keeps its
        // whole path.
        if (name.startsWith(root + u'/'))
            name = name.mid(root.size() + 1);
    } else if (QDir::isRelativePath(name)) {
        return name;
    }
    // No stored name is absolute: "/home/a.txt" becomes "home/a.txt".
    while (name.startsWith(u'/'))
        name.remove(0, 1);
    return name;
}

// The files a name stands for: itself, or with fRecurse every file under a folder.
QStringList expand(const QString &path, const ZipSettings &s)
{
    const QFileInfo info(path);
    if (!info.isDir())
        return {path};
    QStringList files;
    // A folder without fRecurse adds nothing, so a job naming only folders returns ZE_NONE.
    if (!s.fRecurse)
        return files;
    QDirIterator it(path, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

std::optional<QString> askPassword()
{
    const std::optional<QString> answer = inputBox(QStringLiteral("Please Enter The Password!"));
    // An empty answer counts as cancelled, as does having no prompter; VBZip32 then returns
    // ZE_ABORT.
    if (!answer || answer->isEmpty())
        return std::nullopt;
    return answer;
}

} // namespace

int VBZip32(const ZipJob &job)
{
    const ZipSettings &s = job.settings;
    QStringList files;
    for (const QString &name : job.ZIPnames) {
        const QString trimmed = szTrim(name);
        if (!trimmed.isEmpty())
            files << expand(trimmed, s);
    }
    if (files.isEmpty())
        return ZE_NONE;

    std::optional<QString> password;
    if (s.fEncrypt) {
        password = askPassword();
        if (!password)
            return ZE_ABORT;
    }

    int error = 0;
    const QByteArray archivePath = QFile::encodeName(szTrim(job.zipFileName));
    zip_t *archive = zip_open(archivePath.constData(), ZIP_CREATE, &error);
    if (!archive)
        return error == ZIP_ER_MEMORY ? ZE_MEM : ZE_CREAT;

    // '6' gives level 6; anything else, the 0 default included, gives 0, libzip's default level.
    const int level = s.fLevel >= '1' && s.fLevel <= '9' ? s.fLevel - '0' : 0;
    const zip_int32_t method = s.fLevel == '0' ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
    const QByteArray secret = password ? password->toLocal8Bit() : QByteArray();
    for (const QString &file : std::as_const(files)) {
        const QFileInfo info(file);
        const QString name = entryName(file, s);
        // Missing or non-regular files, and paths whose stored name comes out empty, stop the
        // whole job with ZE_NAME.
        if (!info.isFile() || name.isEmpty()) {
            zip_discard(archive);
            return ZE_NAME;
        }
        zip_source_t *source = zip_source_file(archive, QFile::encodeName(file).constData(), 0, -1);
        if (!source) {
            zip_discard(archive);
            return ZE_OPEN;
        }
        // ZIP_FL_OVERWRITE replaces an entry of the same name, whether it comes from an existing
        // zip or from an earlier file that yields the same name.
        const zip_int64_t index =
            zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // A source that was not added still belongs to the caller.
            zip_source_free(source);
            zip_discard(archive);
            return ZE_NAME;
        }
        zip_set_file_compression(archive, zip_uint64_t(index), method, zip_uint32_t(level));
        if (password)
            zip_file_set_encryption(archive, zip_uint64_t(index), ZIP_EM_AES_256, secret.constData());
    }
    if (s.fComment) {
        const std::optional<QString> comment = inputBox(QStringLiteral("Enter the comment"));
        if (comment && !comment->isEmpty()) {
            const QByteArray bytes = comment->toUtf8();
            zip_set_archive_comment(archive, bytes.constData(), zip_uint16_t(qMin(bytes.size(), 65535)));
        }
    }
    // libzip writes a temporary file beside the zip and renames it into place.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return ZE_WRITE;
    }
    return ZE_OK;
}

} // namespace vbzip
