#pragma once
// An external editor or spreadsheet program started on a plan file. The main window polls the
// tasks; when a program ends, its slot is freed.

#include "planwindow.h"

#include <QList>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace core {

class CTask {
public:
    // Which slot table the task's slot is in (the program's values).
    enum Type { DocumentTask = 0, WorksheetTask = 1 };

    CTask();
    ~CTask();
    // Starts `program` with `args` (no shell). False when it could not start: nothing is shown,
    // and errorNumber says why, for the opener to report.
    bool Run(const QString &program, const QStringList &args, int id, Type taskType);
    static constexpr int STILL_ACTIVE = 259;
    // 259 while the program runs, then its exit code.
    int exitCode() const;
    bool isRunning() const;

    QString path;
    QStringList Args;
    int ID = 0;
    Type TaskType = DocumentTask;
    // The hidden window the opener put into the slot for the task; the poll releases this one
    // and no other.
    QPointer<PlanWindow> window;
    qint64 pid = 0;
    // Why the last Run failed, as the platform's launcher numbers it: 2 no such program, 5 not
    // allowed to run it.
    int errorNumber = 0;

private:
    QProcess *m_process = nullptr;
};

extern QList<CTask *> externalTasks;

// True while a task holds that slot: only the task poll gives it back, when the program ends.
bool taskHoldsSlot(CTask::Type taskType, int slot);

// The program part and the argument part of a stored command line. The program ends at the first
// blank after its last path separator (or at the first blank when there is none), so blanks in
// folder names stay in it; surrounding quotes are dropped. The arguments split as a shell would,
// but nothing is expanded.
QString cmdProgram(const QString &commandLine);
QStringList cmdArguments(const QString &commandLine);
int cmdArgPos(const QString &commandLine);
QString quotePath(const QString &path);

} // namespace core
