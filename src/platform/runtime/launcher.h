#pragma once
// Starting programs and opening documents and web pages. Nothing goes through a shell: a program
// is a path and an argument list.

#include <QString>
#include <QStringList>
#include <functional>

namespace rt {

struct LaunchRequest {
    enum Kind { Program, Document, Url } kind = Program;
    QString target;   // program path, document path or URL
    QStringList args; // programs only
};

// Starts a program detached. Returns the process id, or 0 on failure.
qint64 startProgram(const QString &program, const QStringList &args);
// Opens a document or URL with the desktop's handler. False on failure.
bool openDocument(const QString &path);
bool openUrl(const QString &url);

// Splits a stored command line ("prog" -x, or prog -x) into program and arguments, the way a
// user types one in the options dialog. Quotes group; nothing is expanded.
QStringList splitCommandLine(const QString &commandLine);

// Tests install a recorder; it returns the answer the call should give (pid or 1 for success).
// Returns the hook installed before.
std::function<qint64(const LaunchRequest &)> setLauncherHook(std::function<qint64(const LaunchRequest &)> hook);

} // namespace rt
