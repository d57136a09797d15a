#pragma once
// Extracting zip files. Extraction is deliberately narrow: only plain files, each by its bare name,
// straight into the extraction folder. An archive with anything else in it (folders, absolute or
// parent paths, backslashes, links, devices, duplicate names, oversized or over-compressed entries)
// is refused as a whole before a byte is written.
#include <QString>
#include <QStringList>

namespace vbzip {

// One value per flag of the unzip option record, the zip file and the extraction folder.
struct UnzipSettings {
    qint16 ExtractOnlyNewer = 0, SpaceToUnderscore = 0, PromptToOverwrite = 0, fQuiet = 0, ncflag = 0, ntflag = 0,
           nvflag = 0, nfflag = 0, nzflag = 0, ndflag = 0, noflag = 0, naflag = 0, nZIflag = 0, C_flag = 0,
           fPrivilege = 0;
    QString lpszZipFN;
    QString lpszExtractDir;
};

// Bounds on what an archive may unpack to.
struct UnzipLimits {
    int maxEntries = 10000;
    qint64 maxEntrySize = qint64(512) << 20;
    qint64 maxTotalSize = qint64(2) << 30;
    // Entries larger than ratioFreeSize may not expand more than maxRatio times their stored size.
    qint64 maxRatio = 200;
    qint64 ratioFreeSize = qint64(1) << 20;
};

// One archive to extract or list, built by the caller and handed over whole; nothing carries over
// from one job to the next.
struct UnzipJob {
    UnzipSettings settings;
    QStringList UNZIPnames;   // names to extract; none: every entry
    QStringList excludeNames; // names to leave out
    UnzipLimits limits;
};

// What a job collects and nothing shows: the listing (nvflag) and its line count.
struct UnzipReport {
    QString listing;
    int listingLines = 0;
    // Why the job did not finish, in words ("" after a clean run): which entry and what is wrong
    // with it (a name that is too long or not a plain name, a failed check sum, a full disk…).
    QString problem;
};

// Result codes.
enum UnzipResult : int {
    PK_OK = 0,
    PK_WARN = 1,    // some entries were skipped (no password, kept existing files)
    PK_ERR = 2,     // an entry could not be read
    PK_BADERR = 3,  // the archive was refused: an entry is not a plain file by bare name, or too big
    PK_NOZIP = 9,   // not a zip file, or missing
    PK_FIND = 11,   // a name to extract is not in the archive
    PK_DISK = 50,   // the extraction folder is missing or a file could not be written
    IZ_BADPWD = 82, // no entry could be extracted for want of a password
};

// Answers of the overwrite question: keep the file, overwrite none, overwrite.
enum ReplaceAnswer : int { IDM_REPLACE_NO = 100, IDM_REPLACE_NONE = 104, IDM_REPLACE_YES = 102 };

// Extracts (or with nvflag lists) the job's zip file; a result other than 0 is shown as a bare
// number.
void VBUnZip32(const UnzipJob &job);
// The same without the message: the result code. The listing goes to report when one is given.
int unzipArchive(const UnzipJob &job, UnzipReport *report = nullptr);

// The entry name check: a plain bare name.
bool isBareEntryName(const QString &name);
// The longest name, in bytes, a file may have.
constexpr int maxEntryNameBytes = 255;

} // namespace vbzip
