#include "openedfile.h"

#include "globals.h"
#include "planfiles.h"
#include "planstate.h"
#include "platform/db/database.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/prompts.h"

namespace core {

namespace {

// The section title the installation gives the file's name; empty for a name it does not know.
QString installedTitle(const QString &fileName)
{
    const QVariant v = database().scalar(QStringLiteral("select title_tx from file where filename_tx = ?"), {fileName});
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

// The last folder's name of `folder` (which ends in a separator).
QString folderPlanName(QString folder)
{
    folder.chop(1);
    return rt::getFileName(folder, true);
}

FileKind libraryKind(const QString &title)
{
    if (title.endsWith(QLatin1String("(example)"), Qt::CaseInsensitive))
        return FileKind::Example;
    if (title.endsWith(QLatin1String("(instructions)"), Qt::CaseInsensitive))
        return title.contains(QLatin1String("Introduction"), Qt::CaseInsensitive) ? FileKind::Introduction
                                                                                  : FileKind::Instructions;
    return FileKind::OutsideFile;
}

} // namespace

OpenedFile describeFile(const QString &path, ReadOnly readOnly)
{
    OpenedFile f;
    f.path = path;
    f.readOnly = readOnly != ReadOnly::No;
    if (!f.isNamed())
        return f;
    f.canonical = rt::canonicalPath(path);
    f.folder = rt::parentDir(path);
    f.fileName = rt::getFileName(path, true);
    try {
        f.listedSection = isaPlanFile(path, PlanFileTest::Listed);
        bool inPlan = isaPlanFile(path, PlanFileTest::InPlan);
        if (inPlan) {
            f.plan = planFromPath(path);
        } else if (f.listedSection && !session.currentPlan.isEmpty() &&
                   folderPlanName(f.folder) == session.currentPlan) {
            // A section in the open plan's folder is one of its files: loading it gives it its
            // checklist row.
            inPlan = true;
            f.plan = session.currentPlan;
        }
        // The installation's title of the name says what a library document is; a plan of the
        // user's may be called anything.
        f.kind = libraryKind(installedTitle(f.fileName));
        const bool inLibrary = !dirs.docDir.isEmpty() && rt::canonicalPath(f.folder) == rt::canonicalPath(dirs.docDir);
        if (f.kind == FileKind::OutsideFile) {
            if (inPlan)
                f.kind = FileKind::PlanFile;
            else if (inLibrary && f.fileName.contains(QLatin1String("intro"), Qt::CaseInsensitive))
                f.kind = FileKind::Introduction; // the library names its introductions so
            else if (inLibrary && f.listedSection)
                f.kind = FileKind::LibraryTemplate;
        }
    } catch (const db::Error &e) {
        rt::reportError(e.number(), e.description(), QStringLiteral("describeFile"));
    }
    return f;
}

} // namespace core
