/*
 * Runs the outside programs that tests check our files against (python3, ssconvert, gzip) and
 * reports whether they are installed. Every runner goes through run, which starts a process, waits
 * up to a limit and turns a timeout, crash or nonzero exit into a message; an empty message means
 * success. runPython and gnumericXml read the output from the same QProcess after run returns.
 */
#include "common/other_readers.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace readers {

namespace {

// A fixed path, not looked up on PATH, so module checks and script runs use one interpreter.
const QString kPython = QStringLiteral("/usr/bin/python3"); // the one Debian's modules are for

// Empty when the program ran to a zero exit, else what went wrong.
QString run(QProcess &p, const QString &program, const QStringList &args, int timeoutMs)
{
    p.start(program, args);
    // False both on timeout and when the program could not start; errorString tells which.
    if (!p.waitForFinished(timeoutMs))
        return program + QStringLiteral(" did not finish: ") + p.errorString();
    // A crash gives CrashExit, which counts as failure whatever the exit code.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return program + QStringLiteral(" failed: ") + QString::fromUtf8(p.readAllStandardError());
    return QString();
}

} // namespace

bool hasPythonModule(const QString &module)
{
    QProcess p;
    // Only succeeds when "import <module>" loads without error, within 30 seconds.
    return run(p, kPython, {QStringLiteral("-c"), QStringLiteral("import ") + module}, 30000).isEmpty();
}

QString runPython(const QString &script, const QStringList &args)
{
    QProcess p;
    // Arguments after the script reach Python as sys.argv[1:].
    if (!run(p, kPython, QStringList{QStringLiteral("-c"), script} + args, 60000).isEmpty())
        return QStringLiteral("python failed: ") + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool hasSsconvert()
{
    return !QStandardPaths::findExecutable(QStringLiteral("ssconvert")).isEmpty();
}

bool hasLibreOfficeCalc()
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        return false;
    // Each part of LibreOffice installs its settings beside the program: calc.xcd for the sheets.
    const QDir program = QFileInfo(QFileInfo(soffice).canonicalFilePath()).dir();
    // canonicalFilePath follows symlinks such as one on PATH, so the registry folder is looked for
    // beside the real program.
    return QFileInfo::exists(program.filePath(QStringLiteral("../share/registry/calc.xcd")));
}

QString runSsconvert(const QStringList &args)
{
    QProcess p;
    return run(p, QStringLiteral("ssconvert"), args, 120000);
}

QString gnumericXml(const QString &path, QString *xml)
{
    // For "book.xls" this writes "book.xls.gnumeric"; ssconvert picks the output format from the
    // extension.
    const QString gnumeric = path + QStringLiteral(".gnumeric"); // gzip-compressed XML
    QString failed = runSsconvert({path, gnumeric});
    if (!failed.isEmpty())
        return failed;
    QProcess p;
    // gzip -dc writes the decompressed text to standard output and leaves the file as it is.
    failed = run(p, QStringLiteral("gzip"), {QStringLiteral("-dc"), gnumeric}, 60000);
    *xml = QString::fromUtf8(p.readAllStandardOutput());
    return failed;
}

} // namespace readers
