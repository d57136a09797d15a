#include "importplan.h"

#include "core/frmdialog.h"
#include "core/globals.h"
#include "core/mainshell.h"
#include "core/plancopy.h"
#include "core/planstate.h"
#include "core/settingskeys.h"
#include "exportplan.h"
#include "plans/frmimportplan.h"
#include "plans/frmplanname.h"
#include "platform/db/recordset.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/prompts.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/workfiles.h"
#include "platform/zip/vbunzbas.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QRadioButton>
#include <QTemporaryDir>
#include <limits>
#include <sys/stat.h>

namespace plans {

namespace {

bool isScratchName(const QString &name)
{
    return name.compare(QLatin1String("plan.db"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("version.txt"), Qt::CaseInsensitive) == 0;
}

bool isText(const QVariant &v)
{
    return v.typeId() == QMetaType::QString;
}

// Empties a folder by removing it; a link in its place goes without touching what it points to.
bool removeScratch(const QString &folder)
{
    const QFileInfo fi(QDir::cleanPath(folder));
    if (fi.isSymLink() || (fi.exists() && !fi.isDir()))
        return QFile::remove(fi.filePath());
    return core::deleteFolder(folder);
}

// A file that begins the way a zip file begins (or is the first bytes of that beginning) but that
// the unpacking cannot open lost its end: a copy or download cut short, or a damaged disk.
bool startsLikeZip(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(4);
    if (head.isEmpty())
        return false;
    for (const char *sig : {"PK\x03\x04", "PK\x05\x06", "PK\x07\x08"}) {
        if (QByteArray(sig).startsWith(head))
            return true;
    }
    return false;
}

} // namespace

QString checkPlanRecords(const QList<PlanRecord> &records)
{
    bool named = false;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const PlanRecord &r = records[i];
        if (r.column.compare(QLatin1String("plan_tx"), Qt::CaseInsensitive) == 0)
            named = isText(r.value) && !r.value.toString().isEmpty();
        if (r.table != QLatin1String("checklist") || r.column != QLatin1String("plan_tx"))
            continue;
        // A checklist row's lines go plan_tx, filename_tx, start_dt, comp_dt.
        if (i + 3 >= records.size())
            return QStringLiteral("a checklist row is cut short");
        static const char *const next[] = {"filename_tx", "start_dt", "comp_dt"};
        for (int k = 0; k < 3; ++k) {
            if (records[i + 1 + k].column.compare(QLatin1String(next[k]), Qt::CaseInsensitive) != 0)
                return QStringLiteral("a checklist row is out of order");
        }
        const QVariant file = records[i + 1].value;
        if (!isText(file) || !vbzip::isBareEntryName(file.toString()))
            return QStringLiteral("a checklist row names no plain file");
        i += 3;
    }
    if (!named)
        return QStringLiteral("it names no plan");
    return QString();
}

std::optional<PlanPackage> openPlanPackage(const QString &parPath, const QString &scratch, QString *error,
                                           int *unzipCode)
{
    auto failed = [&](const QString &why) -> std::optional<PlanPackage> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (unzipCode)
        *unzipCode = 0;
    QString folder = QDir::cleanPath(scratch) + QLatin1Char('/');
    if (!removeScratch(folder) || !QDir().mkpath(folder))
        return failed(QStringLiteral("The folder ") + QDir::toNativeSeparators(folder) +
                      QStringLiteral(" could not be made ready for the import."));

    vbzip::UnzipJob job;
    job.settings.lpszZipFN = parPath;
    job.settings.lpszExtractDir = folder;
    // No entry is written beyond the size it declares, so how well a plan file of a usual size packs
    // (a blank table packs a thousandfold) is no sign of harm, and our own packages import; only
    // an entry larger than any plan file is judged by how far it grows.
    job.limits.ratioFreeSize = qint64(32) << 20;
    vbzip::UnzipReport report;
    const int code = vbzip::unzipArchive(job, &report);
    if (unzipCode)
        *unzipCode = code;
    if (code != vbzip::PK_OK) {
        // What is wrong with the package, as the unpacking found it.
        QString why = report.problem;
        if (code == vbzip::PK_NOZIP && QFileInfo(parPath).isFile()) {
            if (QFileInfo(parPath).size() == 0)
                why = QStringLiteral("the file is empty");
            else if (startsLikeZip(parPath))
                why = QStringLiteral("the file is damaged or cut short");
        }
        if (why.isEmpty())
            why = code == vbzip::PK_NOZIP ? QStringLiteral("it is not a zip file")
                                          : QStringLiteral("it could not be unpacked");
        removeScratch(folder);
        return failed(QStringLiteral("The plan project file ") + QDir::toNativeSeparators(parPath) +
                      QStringLiteral(" cannot be imported: ") + why + QStringLiteral("."));
    }

    PlanPackage package;
    package.folder = folder;
    QString planDb;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &fi : entries) {
        if (fi.fileName().compare(QLatin1String("plan.db"), Qt::CaseInsensitive) == 0)
            planDb = fi.absoluteFilePath();
        if (!isScratchName(fi.fileName()))
            package.files << fi.fileName();
    }
    QString why;
    if (planDb.isEmpty()) {
        why = QStringLiteral("it holds no plan.db");
    } else {
        QFile f(planDb);
        std::optional<QList<PlanRecord>> records;
        if (f.open(QIODevice::ReadOnly) && f.size() <= (16 << 20))
            records = readPlanDb(f.readAll(), &why);
        else
            why = QStringLiteral("its plan.db cannot be read");
        if (records) {
            why = checkPlanRecords(*records);
            package.records = *records;
        } else {
            why = QStringLiteral("its plan.db is damaged (") + why + u')';
        }
    }
    if (!why.isEmpty()) {
        removeScratch(folder);
        return failed(QStringLiteral("The plan project file ") + QDir::toNativeSeparators(parPath) +
                      QStringLiteral(" cannot be imported: ") + why + QStringLiteral("."));
    }
    for (const PlanRecord &r : std::as_const(package.records)) {
        if (r.column.compare(QLatin1String("plan_tx"), Qt::CaseInsensitive) == 0)
            package.planName = r.value.toString();
    }
    return package;
}

bool planNameInUse(db::Database &database, const ImportTarget &target, const QString &name)
{
    const auto entries =
        QDir(target.userPlanDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &e : entries) {
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    // The master plan's folder, even before it exists.
    if (name.compare(QLatin1String("MASTER"), Qt::CaseInsensitive) == 0)
        return true;
    // A row that outlived its folder would otherwise be joined by a second one.
    for (const QVariantList &row :
         database.rows(QStringLiteral("select plan_tx from plan where username_tx = ?"), {target.user})) {
        if (row.value(0).toString().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

namespace {

void deletePlanRows(db::Database &d, const ImportTarget &target)
{
    // Page margins are kept by path; the replaced files' margins go with them.
    const QString folder = QDir::cleanPath(target.userPlanDir + target.name).toLower();
    for (const QVariantList &row :
         d.rows(QStringLiteral("select rowid, filename_tx from margin where username_tx = ?"), {target.user})) {
        const QString path = row.value(1).toString().toLower().replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (path == folder || path.startsWith(folder + QLatin1Char('/')))
            d.exec(QStringLiteral("delete from margin where rowid = ?"), {row.value(0)});
    }
    d.exec(QStringLiteral("delete from checklist where username_tx = ? and plan_tx = ?"), {target.user, target.name});
    d.exec(QStringLiteral("delete from plan where username_tx = ? and plan_tx = ?"), {target.user, target.name});
}

void addPlanRows(db::Database &d, const PlanPackage &package, const ImportTarget &target)
{
    const QString where = QStringLiteral("username_tx = ? and plan_tx = ?");
    auto plan = db::Recordset::select(d, QStringLiteral("plan"), where, {target.user, target.name});
    const QStringList planColumns = plan.columns();
    plan.addNew();
    plan.setField(QStringLiteral("username_tx"), target.user);
    plan.setField(QStringLiteral("plan_tx"), target.name);
    for (const PlanRecord &r : package.records) {
        if (r.table != QLatin1String("plan") || r.column == QLatin1String("username_tx") ||
            r.column == QLatin1String("plan_tx"))
            continue;
        // Columns this database does not have are passed over.
        const auto column = std::find_if(planColumns.begin(), planColumns.end(), [&](const QString &c) {
            return c.compare(r.column, Qt::CaseInsensitive) == 0;
        });
        if (column != planColumns.end() && column->compare(QLatin1String("username_tx"), Qt::CaseInsensitive) != 0 &&
            column->compare(QLatin1String("plan_tx"), Qt::CaseInsensitive) != 0)
            plan.setField(*column, r.value);
    }
    plan.update();
    plan.close();

    auto checklist = db::Recordset::select(d, QStringLiteral("checklist"), where, {target.user, target.name});
    const QList<PlanRecord> &records = package.records;
    for (qsizetype i = 0; i + 3 < records.size(); ++i) {
        if (records[i].table != QLatin1String("checklist") || records[i].column != QLatin1String("plan_tx"))
            continue;
        checklist.addNew();
        checklist.setField(QStringLiteral("plan_tx"), target.name);
        checklist.setField(QStringLiteral("filename_tx"), records[i + 1].value);
        checklist.setField(QStringLiteral("start_dt"), records[i + 2].value);
        const QVariant done = records[i + 3].value;
        if (done.isValid() && !done.isNull() && !(isText(done) && done.toString().isEmpty()))
            checklist.setField(QStringLiteral("comp_dt"), done);
        checklist.setField(QStringLiteral("username_tx"), target.user);
        checklist.update();
        i += 3;
    }
    checklist.close();
}

} // namespace

bool installPlanPackage(db::Database &database, const PlanPackage &package, const ImportTarget &target, QString *error)
{
    auto failed = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!core::isSafeFolderName(target.name) || target.name.compare(QLatin1String("MASTER"), Qt::CaseInsensitive) == 0)
        return failed(QStringLiteral("\"") + target.name + QStringLiteral("\" is not a plan name."));
    const QString planDir = QDir::cleanPath(target.userPlanDir + target.name);
    const bool replacing = QFileInfo(planDir).exists() || QFileInfo(planDir).isSymLink();
    if (replacing && !target.overwrite)
        return failed(QStringLiteral("A plan named ") + target.name + QStringLiteral(" exists already."));
    if (replacing && (QFileInfo(planDir).isSymLink() || !QFileInfo(planDir).isDir()))
        return failed(QDir::toNativeSeparators(planDir) + QStringLiteral(" is not a plan folder."));
    // A plan that another copy of the program is working on is not replaced under it.
    if (replacing) {
        if (const QString inUse = core::filesInUseBy(planDir); !inUse.isEmpty())
            return failed(inUse);
    }
    if (!QDir().mkpath(target.userPlanDir))
        return failed(QStringLiteral("The folder ") + QDir::toNativeSeparators(target.userPlanDir) +
                      QStringLiteral(" could not be created."));

    // What an import cut short left behind goes first.
    core::removeImportLeftovers(target.userPlanDir);
    // The copy is made complete beside the plan before anything of the plan changes.
    QTemporaryDir stage(target.userPlanDir + QStringLiteral(".import-XXXXXX"));
    if (!stage.isValid())
        return failed(QStringLiteral("No folder for the import could be made in ") +
                      QDir::toNativeSeparators(target.userPlanDir) + u'.');
    for (const QString &name : package.files) {
        const QString from = package.folder + name;
        const QString to = stage.filePath(name);
        if (!vbzip::isBareEntryName(name))
            return failed(QStringLiteral("The file ") + name + QStringLiteral(" could not be copied into the plan."));
        // The system's reason, such as a full disk, is said.
        if (QFile source(from); !source.copy(to))
            return failed(QStringLiteral("The file ") + name + QStringLiteral(" could not be copied into the plan: ") +
                          source.errorString() + u'.');
        QFile copy(to);
        if (copy.open(QIODevice::ReadWrite)) {
            copy.setFileTime(QFileInfo(from).lastModified(), QFileDevice::FileModificationTime);
            copy.setPermissions(copy.permissions() | QFileDevice::WriteOwner);
        }
    }

    QString aside;
    try {
        db::Transaction transaction(database);
        if (target.overwrite)
            deletePlanRows(database, target);
        addPlanRows(database, package, target);
        if (replacing) {
            // The name says whose folder it is, should the import be cut short here.
            QTemporaryDir holder(target.userPlanDir + QStringLiteral(".replaced-") + target.name +
                                 QStringLiteral("-XXXXXX"));
            holder.setAutoRemove(false);
            aside = holder.path();
            if (!holder.isValid() || !QDir().rmdir(aside) || !QDir().rename(planDir, aside))
                return failed(QStringLiteral("The plan ") + target.name + QStringLiteral(" could not be replaced."));
        }
        if (!QDir().rename(stage.path(), planDir)) {
            if (replacing)
                QDir().rename(aside, planDir);
            return failed(QStringLiteral("The plan folder ") + QDir::toNativeSeparators(planDir) +
                          QStringLiteral(" could not be made."));
        }
        try {
            transaction.commit();
        } catch (const db::Error &) {
            QDir().rename(planDir, stage.path());
            if (replacing)
                QDir().rename(aside, planDir);
            throw;
        }
    } catch (const db::Error &e) {
        return failed(e.description());
    }
    // The folder was made private while it was being filled; it now gets a plan folder's mode.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(planDir).constData(), 0777 & ~mask);
    if (replacing)
        core::deleteFolder(aside);
    // The replaced plan's backups belong to files that are gone.
    if (target.overwrite)
        core::deleteFolder(target.backupDir());
    QDir().mkpath(target.backupDir());
    return true;
}

namespace {

// The name as the user gives it: "" when it may become a new plan, else the message to show.
QString newPlanNameProblem(const QString &name)
{
    QString message = frmPlanName::checkPlanName(name);
    if (message.isEmpty() && (!core::isSafeFolderName(name) || name.trimmed() != name))
        message = frmPlanName::illegalCharactersMessage();
    if (message.isEmpty() && name.compare(QLatin1String("MASTER"), Qt::CaseInsensitive) == 0)
        message = frmPlanName::reservedNamesMessage();
    return message;
}

bool isMasterPlanOpen()
{
    const core::Session &s = core::session;
    return !s.currentPlan.isEmpty() && (s.currentPlan.compare(QLatin1String("MASTER"), Qt::CaseInsensitive) == 0 ||
                                        QDir::cleanPath(s.planDir) == QDir::cleanPath(core::dirs.masterPlanDir));
}

} // namespace

void importPlan()
{
    core::popupNotice(
        QStringLiteral("Import Plan Info"),
        QStringLiteral("This feature is used to import a .par (plan project) file (previously exported using our "
                       "Export feature) into Quorvin. You can either overwrite the current plan -or- create another "
                       "new plan using an exported business plan project. This feature will enable you to transfer "
                       "your updated business plan files between Quorvin installations on your home, work, and "
                       "laptop computers. It is not used for importing files from other applications into your "
                       "business plan. (See Help File for more detail.)"),
        false, QStringLiteral("OK"), QStringLiteral("No"), core::userSettings::importdialog);

    using namespace core::userSettings;
    QString start = rt::getSetting(application, settingsSection, exportdir);
    if (start.isEmpty())
        start = core::dirs.mainDir;
    rt::FileDialogRequest request;
    request.kind = rt::FileDialogRequest::Open;
    request.title = QStringLiteral("Import Plan");
    request.defaultSuffix = QStringLiteral("par");
    request.directory = start;
    request.filter = QStringLiteral("Plan Archive (*.par)|*.PAR");
    const std::optional<QString> chosen = rt::fileDialog(core::mainShell().window(), request);
    if (!chosen || chosen->isEmpty())
        return;

    installZipPrompter();
    // A scratch folder of its own, marked while the import runs: a start after a killed import
    // removes it, and two copies importing at once do not share one.
    const rt::ScratchFolder stage(core::dirs.tempDir, QStringLiteral("importplan"));
    const QString scratch =
        stage.isValid() ? stage.filePath(QStringLiteral("package")) : core::dirs.tempDir + QStringLiteral("importplan");
    QString error;
    const std::optional<PlanPackage> package = openPlanPackage(*chosen, scratch, &error);
    if (!package) {
        rt::msgBox(error, rt::vbExclamation, QStringLiteral("Import Plan"));
        return;
    }
    struct ScratchGone {
        QString folder;
        ~ScratchGone() { removeScratch(folder); }
    } scratchGone{package->folder};

    frmImportPlan dialog(core::mainShell().window());
    // Only an ordinary plan can be replaced: the master plan never is.
    const bool canOverwrite = !core::session.currentPlan.isEmpty() && !isMasterPlanOpen();
    if (!canOverwrite) {
        dialog.optImport[1]->setChecked(true);
        dialog.optImport[0]->setEnabled(false);
    }
    dialog.txtPlanName->setText(package->planName);
    dialog.optImport_Click(canOverwrite ? 0 : 1);
    rt::execModal(&dialog);
    if (dialog.cancelled)
        return;

    ImportTarget target;
    target.user = core::session.currentUser;
    target.userPlanDir = core::dirs.planRoot + target.user + QLatin1Char('/');
    target.userBackupDir = core::dirs.backupRoot + target.user + QLatin1Char('/');
    try {
        if (dialog.optImport[1]->isChecked() || !canOverwrite) {
            QString name = dialog.txtPlanName->text();
            if (name.isEmpty())
                return;
            for (;;) {
                const QString problem = newPlanNameProblem(name);
                if (!problem.isEmpty())
                    rt::msgBox(problem);
                else if (!planNameInUse(core::database(), target, name))
                    break;
                const std::optional<QString> answer = rt::inputBox(
                    QStringLiteral("Plan name already exists. Try another name"), QStringLiteral("Select Plan Name"));
                if (!answer || answer->isEmpty())
                    return;
                name = *answer;
            }
            target.name = name;
        } else {
            target.name = core::session.currentPlan;
            target.overwrite = true;
            // A plan that another copy of the program is working on is not replaced: said before
            // this copy's windows close.
            if (const QString inUse = core::filesInUseBy(target.planDir()); !inUse.isEmpty()) {
                rt::msgBox(QStringLiteral("Plan ") + target.name + QStringLiteral(" could not be imported.") +
                               core::crlf + inUse + core::crlf + QStringLiteral("The plan is unchanged."),
                           rt::vbExclamation, QStringLiteral("Import Plan"));
                return;
            }
            // The plan's windows close first, each asking to save its changes; Cancel keeps all.
            if (!core::closePlan(core::CloseMode::ByUser))
                return;
        }
        if (!installPlanPackage(core::database(), *package, target, &error)) {
            rt::msgBox(QStringLiteral("Plan ") + target.name + QStringLiteral(" could not be imported.") + core::crlf +
                           error +
                           (target.overwrite ? core::crlf + QStringLiteral("The plan is unchanged.") : QString()),
                       rt::vbExclamation, QStringLiteral("Import Plan"));
            if (target.overwrite)
                core::openPlan(target.planDir());
            return;
        }
    } catch (const db::Error &e) {
        rt::reportError(e.number(), e.description(), QStringLiteral("importPlan"));
        return;
    }

    if (rt::msgBox(QStringLiteral("Successfully imported plan '") + target.name + QStringLiteral("'.  Open it now?"),
                   rt::vbYesNo, QStringLiteral("Plan Import Status")) != rt::vbYes)
        return;
    core::session.currentPlan = target.name;
    core::openPlan(target.planDir());
    core::mnu(QStringLiteral("mnuPrintPlan"))->setEnabled(true);
    core::mnu(QStringLiteral("mnuSaveParts"))->setEnabled(true);
}

} // namespace plans
