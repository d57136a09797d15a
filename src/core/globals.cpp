/*
 * Holds the process-wide state groups and the single database object; resetGlobals returns them to
 * start-up values.
 */
#include "globals.h"

#include "platform/db/database.h"

namespace core {

Directories dirs;
Options options;
Session session;
CommandState commands;

const QString crlf = QStringLiteral("\r\n");

db::Database &database()
{
    // Built on first call and kept for the run.
    static db::Database instance;
    return instance;
}

QString programTitle()
{
    return QStringLiteral("Quorvin");
}

void resetGlobals()
{
    dirs = {};
    options = {};
    session = {};
    commands = {};
    database().close();
}

} // namespace core
