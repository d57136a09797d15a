#include "sheetsave.h"

#include "core/backups.h"
#include "core/globals.h"
#include "core/planfiles.h"
#include "core/planstate.h"
#include "core/planwindow.h"
#include "platform/base/savefile.h"
#include "platform/db/database.h"
#include "platform/sheet/vtsfile.h"
#include "platform/sheet/workbook.h"
#include "platform/sheet/xlsfile.h"

namespace worksheets {

int fileTypeOfPath(const QString &path)
{
    return path.right(3).compare(QLatin1String("VTS"), Qt::CaseInsensitive) == 0 ? sheet::FileVts : sheet::FileExcel97;
}

int fileTypeOfChosenName(const QString &path)
{
    return path.right(4).compare(QLatin1String(".xls"), Qt::CaseInsensitive) == 0 ? sheet::FileExcel97 : sheet::FileVts;
}

SaveResult writeWorkbook(const sheet::Workbook &book, const QString &path, int fileType)
{
    SaveResult result;
    if (path.trimmed().isEmpty()) {
        result.errorNumber = sheet::ErrFileWrite;
        result.errorText = QStringLiteral("no file name");
        return result;
    }
    try {
        QByteArray bytes;
        if (fileType == sheet::FileVts)
            bytes = sheet::VtsFile::save(book);
        else if (fileType == sheet::FileExcel97)
            bytes = sheet::XlsFile::save(book);
        else
            throw sheet::SheetError(sheet::ErrFileType, QString::number(fileType));
        QString why;
        if (!rt::writeFileAtomically(path, bytes, &why)) {
            result.errorNumber = sheet::ErrFileWrite;
            // The file and the system's reason: a folder gone, a read-only file, a full disk.
            result.errorText = why.isEmpty() ? path : path + QStringLiteral(": ") + why;
            return result;
        }
        result.ok = true;
    } catch (const sheet::SheetError &e) {
        result.errorNumber = e.number();
        result.errorText = e.text();
    } catch (const std::exception &e) {
        result.errorNumber = sheet::ErrGeneral;
        result.errorText = QString::fromLocal8Bit(e.what());
    }
    return result;
}

SaveResult saveWorkbookFile(const sheet::Workbook &book, const QString &path, int fileType)
{
    SaveResult result = writeWorkbook(book, path, fileType);
    if (!result.ok)
        return result;
    // The backup and the archive keep what was written: never a file that failed to save.
    try {
        if (!core::planFromPath(path).isEmpty())
            core::createBackup(path);
        if (core::isaPlanFile(path, core::PlanFileTest::InPlan))
            core::archiveSavedFile(path);
    } catch (const db::Error &) {
        // The file is saved; a plan store that cannot answer only costs the backup.
    }
    return result;
}

QStringList xlsSaveWarnings(const sheet::Workbook &book)
{
    QStringList warnings;
    try {
        sheet::XlsFile::save(book, &warnings);
    } catch (const sheet::SheetError &) {
        // The save itself reports the failure.
    }
    return warnings;
}

QString warningLines(const QStringList &warnings)
{
    constexpr int kShown = 10;
    QStringList lines = warnings.mid(0, kShown);
    if (warnings.size() > kShown)
        lines << QStringLiteral("... and %1 more").arg(warnings.size() - kShown);
    return lines.join(core::crlf);
}

QString xlsSaveQuestion(const QStringList &warnings)
{
    return QStringLiteral("WARNING:  Other spreadsheet programs will not see all of this worksheet in Excel (XLS) "
                          "format:") +
           core::crlf + core::crlf + warningLines(warnings) + core::crlf + core::crlf +
           QStringLiteral("Save it anyway?");
}

QString saveErrorMessage(const SaveResult &result)
{
    return QStringLiteral("Error number ") + QString::number(result.errorNumber) + QStringLiteral(" (") +
           result.errorText + QStringLiteral(") during Save.");
}

} // namespace worksheets
