#pragma once
// Whether a file brought in from outside can take the place of a plan's file: it must be read by the
// window that opens that kind of file, so that an import never replaces a section the user can open
// with one that cannot be opened.
#include <QString>

namespace plans {

// Why `source` cannot be imported as a plan file named `targetName` (the reader's cause, in words);
// empty when it reads.
QString importSourceProblem(const QString &source, const QString &targetName);
// Tells the user why `source` cannot be imported, under `caption`; true when it was refused.
bool refuseUnreadable(const QString &source, const QString &targetName, const QString &caption);

} // namespace plans
