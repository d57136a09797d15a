#pragma once
#include <QString>

namespace rt {
// The settings folder, which stands in for the Windows directory: $QUORVIN_WINDIR, else
// $XDG_CONFIG_HOME/quorvin (~/.config/quorvin). Never ends in a separator.
QString windowsDirectory();
// The default data directory the installer fills: $XDG_DATA_HOME/quorvin (~/.local/share/quorvin).
QString defaultDataDirectory();
// The folder that holds the running executable.
QString programDirectory();
// Tests point the settings folder elsewhere; an empty path restores the environment's. Returns the
// folder set before.
QString setWindowsDirectoryForTests(const QString &dir);
} // namespace rt
