#include "ctask.h"

#include "platform/runtime/launcher.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace core {

QList<CTask *> externalTasks;

namespace {
// The launcher's number for a program that did not start.
int startErrorNumber(const QString &program)
{
    const QString found = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    return !found.isEmpty() && QFileInfo::exists(found) ? 5 : 2;
}
} // namespace

CTask::CTask() = default;

CTask::~CTask()
{
    if (m_process) {
        // The program belongs to the user now; let it run on.
        m_process->setParent(nullptr);
        m_process->disconnect();
    }
}

bool CTask::Run(const QString &program, const QStringList &args, int id, Type taskType)
{
    path = program;
    Args = args;
    ID = id;
    TaskType = taskType;
    errorNumber = 0;
    if (program.trimmed().isEmpty()) {
        errorNumber = 2;
        return false;
    }
    m_process = new QProcess;
    m_process->setProgram(program);
    m_process->setArguments(args);
    m_process->start();
    if (!m_process->waitForStarted(5000)) {
        delete m_process;
        m_process = nullptr;
        errorNumber = startErrorNumber(program);
        return false;
    }
    pid = m_process->processId();
    return true;
}

bool CTask::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

int CTask::exitCode() const
{
    if (isRunning())
        return STILL_ACTIVE;
    return m_process ? m_process->exitCode() : 0;
}

bool taskHoldsSlot(CTask::Type taskType, int slot)
{
    for (const CTask *t : std::as_const(externalTasks))
        if (t->TaskType == taskType && t->ID == slot)
            return true;
    return false;
}

int cmdArgPos(const QString &commandLine)
{
    // An existing program at the front of the line wins, however many blanks its path holds.
    for (int blank = commandLine.indexOf(QLatin1Char(' ')); blank > 0;
         blank = commandLine.indexOf(QLatin1Char(' '), blank + 1)) {
        const QFileInfo fi(commandLine.left(blank));
        if (fi.isFile() && fi.isExecutable())
            return blank + 1;
    }
    // Otherwise the program ends at the first blank after its last path separator, so blanks in
    // folder names stay in it; a bare name ends at its first blank.
    int sep = -1;
    for (int i = 0; i < commandLine.size(); ++i)
        if (commandLine[i] == QLatin1Char('\\') || commandLine[i] == QLatin1Char('/'))
            sep = i;
    int blank = commandLine.indexOf(QLatin1Char(' '), sep < 0 ? 0 : sep);
    if (blank < 0 && sep >= 0)
        blank = commandLine.indexOf(QLatin1Char(' ')); // the last separator lay in the arguments
    return blank < 0 ? 0 : blank + 1;
}

QString cmdProgram(const QString &commandLine)
{
    const int pos = cmdArgPos(commandLine);
    QString program = (pos == 0 ? commandLine : commandLine.left(pos - 1)).trimmed();
    if (program.size() >= 2 && program.startsWith(QLatin1Char('"')) && program.endsWith(QLatin1Char('"')))
        program = program.mid(1, program.size() - 2);
    return program;
}

QStringList cmdArguments(const QString &commandLine)
{
    const int pos = cmdArgPos(commandLine);
    return pos == 0 ? QStringList() : rt::splitCommandLine(commandLine.mid(pos));
}

QString quotePath(const QString &path)
{
    if (path.trimmed().isEmpty())
        return QString();
    if (path.startsWith(QLatin1Char('"')) || path.endsWith(QLatin1Char('"')))
        return path;
    return QLatin1Char('"') + path + QLatin1Char('"');
}

} // namespace core
