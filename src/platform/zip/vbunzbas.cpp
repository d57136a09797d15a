/*
 * Lists or extracts a zip archive with libzip, checking its whole table first so that nothing is
 * written from an archive that breaks any rule. unzipArchive() runs one job: extractOrList() opens
 * the archive, checkEntries() turns each entry into an Entry or refuses the archive, the requested
 * names are chosen, and then each chosen entry is either appended to the report's listing or
 * written into the target folder by extract() through writeEntry(). Overwrite and password
 * questions go through messageBox() and inputBox(). The reason a job stopped lives in one shared
 * string that refuse() and writeEntry() set and unzipArchive() moves into the report.
 */
#include "vbunzbas.h"

#include "zipprompts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <sys/stat.h>
#include <utility>
#include <zip.h>

namespace vbzip {

// Why the running job stopped, in words; unzipArchive() hands it to the job's report and clears it
// before each job, so nothing carries over from one job to the next.
static QString &unzipProblem()
{
    // A function-local static, so the same string serves every job in the process; each new reason
    // replaces the last one.
    static QString text;
    return text;
}

// Accepts only a single file name: empty, "." and "..", and any name holding a separator or a
// control character, are refused.
bool isBareEntryName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        // C0 and C1 control characters, and the separators of any system.
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 32 || (c.unicode() >= 127 && c.unicode() < 160))
            return false;
    }
    return true;
}

namespace {

// One job's run: what it was asked, what it collects, and whether a password question went
// unanswered (then no more are asked in this job).
struct Run {
    const UnzipJob &job;
    UnzipReport report;
    bool skipPassword = false;
};

// One checked entry: index is its position in the archive's table, name the decoded and composed
// name, and size the declared size, capped as checkEntries() describes; mtime is invalid when the
// archive gives no time.
struct Entry {
    zip_uint64_t index;
    QString name;
    qint64 size;
    bool encrypted;
    QDateTime mtime;
};

QString pad(QString text, int width)
{
    // Truncation is on, so longer text is cut to exactly width characters, which keeps the
    // listing's columns fixed.
    return text.leftJustified(width, u' ', true);
}

void unzipMessageCallback(Run &run, const Entry &e)
{
    QString &listing = run.report.listing;
    // The header is written only before the first row of a job, since listingLines counts the rows
    // added so far.
    if (run.report.listingLines == 0) {
        QString header = pad(QStringLiteral("Filename:"), 52) + pad(QStringLiteral("Size"), 9) +
                         pad(QStringLiteral("Date"), 9) + QStringLiteral("Time");
        listing += pad(header, 80) + QStringLiteral("\r\n");
    }
    const QDateTime t = e.mtime;
    // One row: the name cut to 50 characters, the size right-aligned in 7, then the date as
    // MM/dd/yy and the time with the hour padded by a space rather than a zero; each row is cut or
    // padded to 80 characters and ends in CRLF.
    QString line = pad(e.name.left(50), 50) + QString::number(e.size).rightJustified(7, u' ', true) +
                   QStringLiteral("  ") + t.toString(QStringLiteral("MM/dd/yy")) + QStringLiteral("  ") +
                   QString::number(t.time().hour()).rightJustified(2) + u':' + t.toString(QStringLiteral("mm"));
    listing += pad(line, 80) + QStringLiteral("\r\n");
    ++run.report.listingLines;
}

int unzipReplaceCallback(const QString &name)
{
    const int answer = messageBox(QStringLiteral("Overwrite ") + name + u'?', StyleYesNoCancel | StyleExclamation,
                                  QStringLiteral("VBUnZip32 - File Already Exists!"));
    // Only Yes and No are mapped; Cancel, or any other answer, gives IDM_REPLACE_NONE, which
    // extract() takes as "replace no more files".
    if (answer == AnswerYes)
        return IDM_REPLACE_YES;
    if (answer == AnswerNo)
        return IDM_REPLACE_NO;
    return IDM_REPLACE_NONE;
}

std::optional<QString> unzipPasswordCallback(Run &run)
{
    // Once one question has gone unanswered, every later encrypted entry in the job is skipped
    // without asking again.
    if (run.skipPassword)
        return std::nullopt;
    const std::optional<QString> answer = inputBox(QStringLiteral("Please Enter The Password!"));
    // An empty password counts as no answer, so it is never passed to libzip.
    if (!answer || answer->isEmpty()) {
        run.skipPassword = true;
        return std::nullopt;
    }
    return answer;
}

bool isPlainFile(zip_t *archive, zip_uint64_t index)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) != 0)
        return false;
    // For Unix writers the file mode sits in the upper 16 bits, and only a regular file passes; a
    // link or folder type is refused.
    if (opsys == ZIP_OPSYS_UNIX) {
        // Writers that store only the permission bits leave the file type out: then the DOS
        // folder bit in the low byte tells.
        const zip_uint32_t type = (attributes >> 16) & S_IFMT;
        if (type != 0)
            return type == S_IFREG;
    }
    // Also the answer for other systems, and for a Unix entry whose mode holds no file type.
    return (attributes & 0x10) == 0; // the DOS folder bit
}

bool matches(const QStringList &names, const QString &name)
{
    // Each listed name is trimmed before comparing, and case is ignored, so "A.TXT " matches the
    // entry a.txt.
    return std::any_of(names.begin(), names.end(),
                       [&](const QString &n) { return szTrim(n).compare(name, Qt::CaseInsensitive) == 0; });
}

// A name as it may stand in a message: control characters shown by their codes, long ones cut.
QString shownName(const QString &name)
{
    QString out;
    // Only the first 80 characters are used; a tab, for example, comes out as \x09, so a name
    // cannot break the message's lines or layout.
    for (const QChar c : name.left(80)) {
        if (c.unicode() < 32 || (c.unicode() >= 127 && c.unicode() < 160))
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    if (name.size() > 80)
        out += QStringLiteral("...");
    return u'"' + out + u'"';
}

int refuse(int code, const QString &why)
{
    // Sets the job's reason and hands the code back, so a check can return refuse(code, why) in
    // one step.
    unzipProblem() = why;
    return code;
}

// An entry's name as the archive holds it, when it is text: UTF-8 (what every current writer
// stores) without control characters, in composed form so that two spellings of one name are one.
std::optional<QString> entryName(zip_t *archive, zip_uint64_t index, QString *why)
{
    // The raw bytes are read, not libzip's converted name, so the checks below see exactly what is
    // stored.
    const char *raw = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
    if (!raw) {
        *why = QStringLiteral("entry %1 has no name").arg(index + 1);
        return std::nullopt;
    }
    const QByteArray bytes(raw);
    // Rejects C0 bytes and DEL here; C1 characters are encoded as two bytes in UTF-8 and are
    // caught after decoding by isBareEntryName().
    for (const char b : bytes) {
        if (uchar(b) < 32 || uchar(b) == 127) {
            *why = QStringLiteral("the name %1 holds a control character").arg(shownName(QString::fromLatin1(bytes)));
            return std::nullopt;
        }
    }
    // Stateless decoding of the whole name at once; hasError() then reports any invalid sequence.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString name = utf8.decode(bytes);
    if (utf8.hasError()) {
        *why = QStringLiteral("the name %1 is not valid UTF-8 text").arg(shownName(QString::fromLatin1(bytes)));
        return std::nullopt;
    }
    // Composed form makes, for example, an e followed by a combining accent equal to the single
    // accented letter, so the duplicate check in checkEntries() sees both as one name.
    return name.normalized(QString::NormalizationForm_C);
}

// Reads the archive's table and refuses it unless every entry is a plain, bare-named, bounded file.
int checkEntries(const UnzipLimits &limits, zip_t *archive, QList<Entry> *entries)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0)
        return refuse(PK_NOZIP, QStringLiteral("its table of contents cannot be read"));
    // The limit is checked before any entry is read, so a huge table is refused without a loop
    // over it.
    if (count > limits.maxEntries)
        return refuse(
            PK_BADERR,
            QStringLiteral("it holds %1 entries, more than the %2 allowed").arg(count).arg(limits.maxEntries));
    QSet<QString> seen;
    qint64 total = 0;
    for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, i, 0, &st) != 0 || !st.name)
            return refuse(PK_BADERR, QStringLiteral("entry %1 cannot be read").arg(i + 1));
        QString why;
        const std::optional<QString> checked = entryName(archive, i, &why);
        if (!checked)
            return refuse(PK_BADERR, why);
        const QString name = *checked;
        if (!isBareEntryName(name))
            return refuse(PK_BADERR, QStringLiteral("the entry %1 is not a plain file name (it names a folder, "
                                                    "a path or a drive)")
                                         .arg(shownName(name)));
        if (!isPlainFile(archive, i))
            return refuse(PK_BADERR,
                          QStringLiteral("the entry %1 is not a plain file (a folder or a link)").arg(shownName(name)));
        // The length is measured in the bytes the local file system encoding gives, not in
        // characters.
        if (QFile::encodeName(name).size() > maxEntryNameBytes)
            return refuse(PK_BADERR, QStringLiteral("the name %1 is longer than the %2 bytes a file name may have")
                                         .arg(shownName(name))
                                         .arg(maxEntryNameBytes));
        // Case-folded names are compared, so README and readme in one archive are refused as two
        // entries of the same name.
        const QString folded = name.toCaseFolded();
        if (seen.contains(folded))
            return refuse(PK_BADERR, QStringLiteral("it holds two entries named %1").arg(shownName(name)));
        seen.insert(folded);
        // Declared sizes are capped at one past the total limit: a size of 2^64-1 with a limit of
        // 100 becomes 101, which fits a qint64 and still fails the check below. Because total
        // never exceeds the limit before an addition, it stays at most twice the limit plus one.
        const qint64 size = qint64(qMin<zip_uint64_t>(st.size, zip_uint64_t(limits.maxTotalSize) + 1));
        const qint64 stored = qint64(qMin<zip_uint64_t>(st.comp_size, zip_uint64_t(limits.maxTotalSize) + 1));
        total += size;
        if (size > limits.maxEntrySize || total > limits.maxTotalSize)
            return refuse(
                PK_BADERR,
                QStringLiteral("its entries are too large (%1 unpacks to more than allowed)").arg(shownName(name)));
        // Small entries are exempt; above ratioFreeSize, an entry declaring 10,000,000 bytes
        // stored in 1,000 grows 10,000 times. A stored size of zero is taken as 1 so the division
        // is defined.
        if (size > limits.ratioFreeSize && size / qMax<qint64>(stored, 1) > limits.maxRatio)
            return refuse(PK_BADERR, QStringLiteral("its entries are too large (%1 would grow more than %2 times)")
                                         .arg(shownName(name))
                                         .arg(limits.maxRatio));
        const bool encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
        // Only entries that pass every check are kept, and the first failure refuses the whole
        // archive with the list left partly filled.
        entries->append({i, name, size, encrypted,
                         (st.valid & ZIP_STAT_MTIME) ? QDateTime::fromSecsSinceEpoch(st.mtime) : QDateTime()});
    }
    return PK_OK;
}

enum class Written { Ok, Failed, TooBig };

// Writes one entry to a new file; never more bytes than the entry declared. A failure says why in
// unzipProblem().
Written writeEntry(zip_file_t *in, const Entry &e, const QString &target)
{
    QFile out(target);
    // NewOnly fails if the file exists by now, so a file that appeared after extract() checked is
    // never overwritten.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        unzipProblem() = QStringLiteral("%1 cannot be written (%2)").arg(shownName(e.name), out.errorString());
        return Written::Failed;
    }
    // Every failure after the file is created removes it, so no partly written file stays behind.
    auto failed = [&](const QString &why, Written w = Written::Failed) {
        unzipProblem() = why;
        out.remove();
        return w;
    };
    char buffer[65536];
    qint64 written = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(in, buffer, sizeof buffer);
        if (n < 0) {
            zip_error_t *error = zip_file_get_error(in);
            // Without an error object the code reads as no error, which falls through to the
            // general "damaged" message.
            const int code = error ? zip_error_code_zip(error) : ZIP_ER_OK;
            if (code == ZIP_ER_CRC)
                return failed(
                    QStringLiteral("the entry %1 is damaged (its check sum does not match)").arg(shownName(e.name)));
            return failed(QStringLiteral("the entry %1 is damaged (%2)")
                              .arg(shownName(e.name), QString::fromUtf8(error ? zip_error_strerror(error) : "")));
        }
        if (n == 0)
            break;
        // The count is checked before the write, so bytes past the declared size never reach the
        // disk.
        written += n;
        if (written > e.size)
            return failed(QStringLiteral("the entry %1 holds more than it declares").arg(shownName(e.name)),
                          Written::TooBig);
        if (out.write(buffer, n) != n)
            return failed(QStringLiteral("%1 cannot be written (%2)").arg(shownName(e.name), out.errorString()));
    }
    // A shorter stream than declared is a failure too: the file must hold exactly the declared
    // size.
    if (written != e.size)
        return failed(QStringLiteral("the entry %1 is cut short").arg(shownName(e.name)));
    if (!out.flush())
        return failed(QStringLiteral("%1 cannot be written (%2)").arg(shownName(e.name), out.errorString()));
    if (e.mtime.isValid())
        out.setFileTime(e.mtime, QFileDevice::FileModificationTime);
    return Written::Ok;
}

int extract(Run &run, zip_t *archive, const QList<Entry> &entries, const QString &dir)
{
    const UnzipSettings &s = run.job.settings;
    const QFileInfo dirInfo(dir);
    if (!dirInfo.isDir())
        return refuse(PK_DISK, QStringLiteral("the folder %1 is missing").arg(dir));
    int result = PK_OK;
    bool overwriteNone = false;
    QStringList written;
    for (const Entry &e : entries) {
        const QString target = QDir(dir).filePath(e.name);
        const QFileInfo existing(target);
        // isSymLink() also catches a link whose target is missing, which exists() alone would not
        // report.
        if (existing.exists() || existing.isSymLink()) {
            int answer = IDM_REPLACE_NONE;
            // The setting that answers Yes for every file wins; after a Cancel, or when only newer
            // files are asked for, the answer stays IDM_REPLACE_NONE and the file is skipped.
            if (s.noflag)
                answer = IDM_REPLACE_YES;
            else if (!overwriteNone && !s.ExtractOnlyNewer)
                answer = unzipReplaceCallback(e.name);
            if (answer == IDM_REPLACE_NONE)
                overwriteNone = true;
            // A folder or a link in the way is never replaced, nor written through.
            if (answer != IDM_REPLACE_YES || existing.isDir() || !QFile::remove(target)) {
                // qMax keeps the larger of the codes seen so far, so one error is not hidden by a
                // later warning.
                result = qMax(result, int(PK_WARN));
                continue;
            }
        }
        zip_file_t *in = nullptr;
        if (e.encrypted) {
            const std::optional<QString> password = unzipPasswordCallback(run);
            if (!password) {
                result = qMax(result, int(PK_WARN));
                continue;
            }
            in = zip_fopen_index_encrypted(archive, e.index, 0, password->toLocal8Bit().constData());
        } else {
            in = zip_fopen_index(archive, e.index, 0);
        }
        if (!in) {
            unzipProblem() = QStringLiteral("the entry %1 cannot be read (%2)")
                                 .arg(shownName(e.name), QString::fromUtf8(zip_strerror(archive)));
            result = qMax(result, int(PK_ERR));
            continue;
        }
        const Written w = writeEntry(in, e, target);
        zip_fclose(in);
        if (w == Written::TooBig) {
            // The entry lied about its size: take back everything this archive put down.
            for (const QString &path : std::as_const(written))
                QFile::remove(path);
            return PK_BADERR;
        }
        if (w == Written::Failed) {
            result = qMax(result, int(PK_ERR));
            continue;
        }
        // Only files written whole are recorded, for the take-back above.
        written << target;
    }
    return result;
}

int extractOrList(Run &run)
{
    const UnzipJob &job = run.job;
    const UnzipSettings &s = job.settings;
    const QString path = szTrim(s.lpszZipFN);
    // Refused before libzip opens anything, so a folder or a missing path gives PK_NOZIP with a
    // plain reason.
    if (!QFileInfo(path).isFile())
        return refuse(PK_NOZIP, QStringLiteral("the file is missing"));
    int error = 0;
    // Read-only, and closed with zip_discard(), so the archive itself is never changed.
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive) {
        if (error == ZIP_ER_NOZIP)
            return refuse(PK_NOZIP, QStringLiteral("it is not a zip file"));
        zip_error_t why;
        zip_error_init_with_code(&why, error);
        const QString text = QString::fromUtf8(zip_error_strerror(&why));
        zip_error_fini(&why);
        return refuse(PK_NOZIP, QStringLiteral("it is not a sound zip file (%1)").arg(text));
    }
    QList<Entry> all;
    int result = checkEntries(job.limits, archive, &all);
    if (result != PK_OK) {
        zip_discard(archive);
        return result;
    }
    QList<Entry> chosen;
    for (const Entry &e : std::as_const(all)) {
        // No names asked means every entry; excluded names are always taken out, even when also
        // asked for.
        if ((job.UNZIPnames.isEmpty() || matches(job.UNZIPnames, e.name)) && !matches(job.excludeNames, e.name))
            chosen << e;
    }
    // Any asked name that matches no entry at all gives PK_FIND, and then nothing is listed or
    // extracted.
    for (const QString &name : job.UNZIPnames) {
        if (!std::any_of(all.begin(), all.end(),
                         [&](const Entry &e) { return e.name.compare(szTrim(name), Qt::CaseInsensitive) == 0; }))
            result = PK_FIND;
    }
    if (result == PK_OK) {
        // This flag lists the chosen entries into the report instead of extracting them.
        if (s.nvflag) {
            for (const Entry &e : std::as_const(chosen))
                unzipMessageCallback(run, e);
        } else {
            result = extract(run, archive, chosen, szTrim(s.lpszExtractDir));
        }
    }
    zip_discard(archive);
    return result;
}

} // namespace

int unzipArchive(const UnzipJob &job, UnzipReport *report)
{
    // A fresh run per call: an empty report, and password questions allowed again.
    Run run{job, {}, false};
    unzipProblem().clear();
    const int result = extractOrList(run);
    // Moves the reason into the report and leaves the shared string empty for the next job.
    run.report.problem = std::exchange(unzipProblem(), QString());
    // The report is optional; without one, only the result code is returned.
    if (report)
        *report = std::move(run.report);
    return result;
}

void VBUnZip32(const UnzipJob &job)
{
    const int result = unzipArchive(job);
    // Any code other than zero is shown to the user as a bare number.
    if (result != 0)
        messageBox(QString::number(result), StyleOKOnly);
}

} // namespace vbzip
