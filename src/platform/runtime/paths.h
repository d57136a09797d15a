#pragma once
// Small path and form helpers. Paths are split at "/" and at "\" alike; the program builds its
// own paths with "/".

#include "platform/base/resolvecase.h"

#include <QString>

class QWidget;

namespace rt {

// The file-name part; with keepExtension false also without the text from its first full stop.
QString getFileName(const QString &path, bool keepExtension);
// The text after the first full stop of the file-name part; the whole name when it has none.
QString getExtension(const QString &path);
// The directory part, ending in a separator; empty when the path has none.
QString parentDir(const QString &path);
// Runs of separators become one (of the first kind in the run).
void collapseBackslashes(QString &path);
// True for a file that can be opened for reading; false for directories and missing files.
bool fileExists(const QString &path);
bool dirExists(const QString &path);

// Canonical form for comparing two paths naming one file: absolute, cleaned, case resolved,
// links followed where the file exists.
QString canonicalPath(const QString &path);

// Centres a window on its screen unless it is minimised or maximised.
void centerForm(QWidget *window);

// Registry stand-ins. Only the program registered for a file extension is known here (from the
// desktop's MIME associations); every other key reads as empty.
QString regGetValue(const QString &keyPath, const QString &valueName);
// The command line of the program that opens files of `extension` (".rtf"), without its file
// placeholder; empty when none is registered.
QString getAssociatedProgram(const QString &extension);

void objectUndefined();
// The status sink: accepts a text and shows nothing.
void showStatus(const QString &text);
// A per-file store of worksheet display settings that keeps nothing.
QString emptyFunction(const QString &fileName, const QString &key);
void emptyHandler(const QString &fileName, const QString &key, const QString &value);

} // namespace rt
