#pragma once
#include <QString>
#include <functional>

namespace rt {
// The settings folder, which stands in for the Windows directory: $QUORVIN_WINDIR, else
// $XDG_CONFIG_HOME/quorvin (~/.config/quorvin). Never ends in a separator.
QString windowsDirectory();
// The default data directory the installer fills: $XDG_DATA_HOME/quorvin (~/.local/share/quorvin).
QString defaultDataDirectory();
// Where files the user takes away (zips, exported plans) go unless the user has chosen a folder:
// the user's documents folder, or the home folder where there is none. Never ends in a separator.
QString documentsFolder();
// The folder that holds the running executable.
QString programDirectory();
// Whether files can be written in a folder.
struct WriteCheck {
    bool ok = true;
    bool diskFull = false; // no room left on its disk
    QString reason;        // the system's words when not ok
};
// Writes, flushes and removes a small probe file in `dir`, and looks at the room left on its disk:
// the one way to know, since the permission bits do not bind every user and say nothing of a
// full or read-only mounted disk.
WriteCheck checkWritable(const QString &dir);
// Tests answer checkWritable instead of the file system; an empty hook restores it. Returns the
// hook set before.
using WriteCheckHook = std::function<WriteCheck(const QString &dir)>;
WriteCheckHook setWriteCheckHook(WriteCheckHook hook);

// Tests point the settings folder elsewhere; an empty path restores the environment's. Returns the
// folder set before.
QString setWindowsDirectoryForTests(const QString &dir);
} // namespace rt
