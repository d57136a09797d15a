#pragma once
// Replacing a file with a copy of another in one step.

#include <QString>

namespace rt {

// What a replacing copy does with the modification time of the file it writes.
enum class CopyTime {
    Now,    // the time of the copy
    Source, // the time of the file copied
};

// Copies `from` over `to`. The copy is written beside `to` and renamed over it, so that `to` is at
// every moment either the old file or the whole new one, never missing. The copy is writable by
// its owner whatever `from` is. On failure `to` is as it was, nothing is left beside it, and
// `error` (when given) says why.
bool copyFileOver(const QString &from, const QString &to, QString *error = nullptr, CopyTime time = CopyTime::Now);

} // namespace rt
