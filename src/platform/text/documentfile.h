#pragma once
// A document's file: reading its bytes within a size bound, and writing it so that a failed save
// leaves the old file as it was.
#include "textdocument.h"

#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

namespace wp {

// Far larger than any document, room for a few of the largest pictures the editor inserts; a bound
// so that a wrong file cannot exhaust memory.
constexpr qint64 kMaxDocumentFileSize = 256LL * 1024 * 1024;

// The bytes from `offset` on; ErrFile or ErrUnsupportedData with a message when they cannot be had.
LoadResult readDocumentFile(const QString &path, int offset, QByteArray *bytes);
// Writes through a temporary file renamed into place (a failed save leaves the old file as it was).
bool writeDocumentFile(const QString &path, const QByteArray &data, QString *error);

} // namespace wp
