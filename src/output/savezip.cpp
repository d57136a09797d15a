#include "savezip.h"

#include "core/globals.h"
#include "outputsteps.h"
#include "plansections.h"
#include "platform/runtime/filecopy.h"
#include "platform/runtime/paths.h"
#include "platform/sheet/sheeterror.h"
#include "platform/sheet/workbook.h"
#include "platform/text/cp1252.h"
#include "platform/textview/textcontrol.h"

#include "platform/zip/vbzipbas.h"
#include "sheetcopy.h"
#include <vector>

#include <QDir>
#include <QSaveFile>

namespace output {

QByteArray sequenceFileText(const QList<std::pair<QString, QString>> &lines)
{
    QString text = QStringLiteral("This file contains the contents of this zip file\r\n"
                                  "in the original order selected\r\n"
                                  "\r\n");
    for (const auto &[name, label] : lines)
        text += name + QStringLiteral("  ( ") + label + QStringLiteral(" )\r\n");
    // In the Windows code page, as readers of such zips expect; what it lacks becomes "?".
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar ch : std::as_const(text)) {
        const int b = wp::toCp1252(ch.unicode());
        bytes.append(b < 0 ? '?' : char(b));
    }
    return bytes;
}

ZipRun saveSectionsToZip(const QList<Section> &sections, const QString &zipPath, wp::TextControl &text,
                         const std::function<void()> &step)
{
    ZipRun run;
    const auto scratchDir = scratchFolder(QStringLiteral("zip"));
    if (!scratchDir->isValid()) {
        run.result = vbzip::ZE_CREAT;
        run.reason = QStringLiteral("cannot make a scratch folder in ") + QDir::cleanPath(core::dirs.tempDir) +
                     QStringLiteral(" or in the system's temporary folder");
        return run;
    }
    const QDir scratch(scratchDir->path());

    // plan.doc: a letter page, one inch at the sides, half an inch at top and bottom.
    startLetterDocument(text);

    QSet<QString> used{QStringLiteral("plan.doc"), QStringLiteral("plan_file_sequence.txt")};
    QStringList sheetFiles;
    QList<std::pair<QString, QString>> lines;
    bool firstDocument = true;
    for (const Section &s : sections) {
        const QString path = planFilePath(s.file);
        if (isLinkedWorkbook(s.file) || s.file.endsWith(QLatin1String(".VTS"), Qt::CaseInsensitive) ||
            s.file.endsWith(QLatin1String(".XLS"), Qt::CaseInsensitive)) {
            const bool linked = isLinkedWorkbook(s.file);
            const QString name = linked ? distinctFileName(s.label, QStringLiteral(".XLS"), used)
                                        : distinctFileName(s.file.chopped(4), QStringLiteral(".XLS"), used);
            try {
                sheet::Workbook book;
                book.read(path);
                if (linked) {
                    // The copy keeps each sheet's protection; only the values are written.
                    std::vector<bool> protectedSheets;
                    for (int k = 1; k <= book.numSheets(); ++k)
                        protectedSheets.push_back(book.sheetProtected(k));
                    for (int k = 1; k <= book.numSheets(); ++k)
                        formulasToValues(book, k);
                    for (int k = 1; k <= book.numSheets(); ++k)
                        if (protectedSheets[size_t(k - 1)]) {
                            book.setSheet(k);
                            book.setEnableProtection(true);
                        }
                    for (int k = book.numSheets(); k >= 1; --k)
                        if (book.sheetName(k) != s.label && book.numSheets() > 1)
                            book.deleteSheets(k, 1);
                    book.setSheet(1);
                }
                book.write(scratch.filePath(name), sheet::FileExcel97);
                sheetFiles << name;
            } catch (const sheet::SheetError &) {
                run.unreadable << s.label;
            }
            lines.append({name, s.label});
        } else {
            text.setSelStart(int(text.text().size()));
            if (!firstDocument)
                text.setSelText(QString(QChar(12)));
            firstDocument = false;
            text.setSelStart(int(text.text().size()));
            if (text.load(path, 0, wp::FormatRtf, true) != 0)
                run.unreadable << s.label;
            lines.append({s.file, s.label});
        }
        if (step)
            step();
    }

    {
        QSaveFile seq(scratch.filePath(QStringLiteral("plan_file_sequence.txt")));
        if (!seq.open(QIODevice::WriteOnly) || seq.write(sequenceFileText(lines)) < 0 || !seq.commit())
            run.unreadable << QStringLiteral("plan_file_sequence.txt");
    }
    for (int index = wp::LayoutWidth; index <= wp::LayoutBottom; ++index)
        text.setPageLayout(index, text.pageLayout(index));
    text.save(scratch.filePath(QStringLiteral("plan.doc")), 0, wp::FormatDoc);

    // The zip is made fresh in the scratch folder and then put in place as a whole.
    vbzip::ZipJob job;
    job.settings.fLevel = qint16('9');
    job.settings.szRootDir = scratch.path();
    const QString scratchZip = scratch.filePath(QStringLiteral("out.zip"));
    job.zipFileName = scratchZip;
    run.entries = sheetFiles;
    run.entries << QStringLiteral("plan.doc") << QStringLiteral("plan_file_sequence.txt");
    for (const QString &n : std::as_const(run.entries))
        job.ZIPnames << scratch.filePath(n);
    run.result = vbzip::VBZip32(job);
    if (run.result == vbzip::ZE_MEM)
        run.reason = QStringLiteral("there is not enough memory to make the zip");
    else if (run.result != 0)
        run.reason = QStringLiteral("the zip could not be made in the scratch folder ") + scratch.path() +
                     QStringLiteral(" (is the disk full?)");
    else if (!rt::copyFileOver(scratchZip, zipPath, &run.reason))
        run.result = vbzip::ZE_WRITE;
    if (step)
        step();
    return run;
}

} // namespace output
