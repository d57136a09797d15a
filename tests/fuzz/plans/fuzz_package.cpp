// Fuzzes the checks a plan package passes before it is imported: the unpacking (plain files by
// bare name, bounded sizes and ratios) and the reading of its plan.db. Whatever the archive holds,
// nothing is written outside the scratch folder, and a package taken holds only bare names that
// are there.
#include "../fuzz_scratch.h"
#include "plans/exchange/importplan.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdlib>

namespace {
// Every path under `root`, hidden ones too, with links not followed.
QStringList everythingUnder(const QString &root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    out.sort();
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QTemporaryDir &dir = fuzzScratchDir();
    const QString par = writeFuzzInput(QStringLiteral("in.par"), data, size);
    const QString scratch = dir.filePath(QStringLiteral("scratch"));
    QString error;
    int code = -1;
    const std::optional<plans::PlanPackage> package = plans::openPlanPackage(par, scratch, &error, &code);
    // Nothing lands beside the package or the scratch folder.
    for (const QString &p : everythingUnder(dir.path()))
        if (p != par && p != scratch && !p.startsWith(scratch + QLatin1Char('/')))
            std::abort();
    if (!package) {
        if (error.isEmpty())
            std::abort(); // refused without a reason
        return 0;
    }
    for (const QString &name : package->files) {
        const QFileInfo fi(package->folder + name);
        if (!plans::checkPlanRecords(package->records).isEmpty() || name.contains(QLatin1Char('/')) || !fi.isFile() ||
            fi.isSymLink())
            std::abort();
    }
    QDir(scratch).removeRecursively();
    return 0;
}
