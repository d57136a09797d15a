#pragma once
// Writing zip files. Each zip is one job: its options, its names and its path, built by the caller
// and handed over whole. Nothing carries over from one job to the next.
#include <QString>
#include <QStringList>

namespace vbzip {

// One value per field of the zip option record; flags are 16-bit as the program keeps them.
struct ZipSettings {
    QString Date;      // not used by this writer
    QString szRootDir; // names are stored relative to this folder ("\" or "/": the file-system root)
    QString szTempDir;
    qint16 fSuffix = 0, fEncrypt = 0, fSystem = 0, fVolume = 0, fExtra = 0, fNoDirEntries = 0, fExcludeDate = 0,
           fIncludeDate = 0, fVerbose = 0, fQuiet = 0, fCRLF_LF = 0, fLF_CRLF = 0, fJunkDir = 0, fGrow = 0, fForce = 0,
           fMove = 0, fDeleteEntries = 0, fUpdate = 0, fFreshen = 0, fJunkSFX = 0, fLatestTime = 0, fComment = 0,
           fOffsets = 0, fPrivilege = 0, fEncryption = 0, fRecurse = 0, fRepair = 0;
    // The character code of the compression digit ('0' stores, '1'-'9' deflate); 0 is the default level.
    qint16 fLevel = 0;
};

// One zip to write: the options (every one the caller does not set keeps its starting value), the
// names to zip (every one is used: there is no cap) and the zip file's path.
struct ZipJob {
    ZipSettings settings;
    QStringList ZIPnames;
    QString zipFileName;
};

// Result codes of VBZip32.
enum ZipResult : int {
    ZE_OK = 0,
    ZE_MEM = 4,
    ZE_NONE = 12,  // nothing to zip
    ZE_NAME = 13,  // a name to zip is missing or cannot be stored
    ZE_WRITE = 14, // the zip file could not be written
    ZE_CREAT = 15, // the zip file could not be created or is not a zip file
    ZE_ABORT = 9,  // the user gave no password for an encrypted zip
    ZE_OPEN = 18,  // a file to zip could not be read
};

// Adds the job's names to its zip file (creating it, or updating one that exists) and returns 0 when
// the zip was written, else one of ZipResult. The file is replaced only as a whole.
int VBZip32(const ZipJob &job);

} // namespace vbzip
