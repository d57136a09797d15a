#pragma once
// Finding a file whose name the program spells in another case than the file system holds it.

#include <QString>

namespace rt {

// The program was written for a case-insensitive file system: when `path` does not exist as
// spelt, the first entry of each folder that matches without regard to case is taken. Returns the
// path as it exists on disk, or `path` unchanged when nothing matches.
QString resolveCase(const QString &path);

} // namespace rt
