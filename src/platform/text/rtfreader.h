#pragma once
// Reader of Rich Text Format. It parses the whole input into an intermediate story list first and
// touches the document only when the input was sound, so a damaged file changes nothing.
// Bounded against hostile input: group depth, number sizes, picture sizes and table widths.
#include "textdocument.h"

#include <QByteArray>

class QTextCursor;

namespace wp {

struct RtfLimits {
    int maxDepth = 200;
    qint64 maxPictureBytes = 48 * 1024 * 1024;
    int maxColumns = 64;
};

class RtfReader {
public:
    // Whole document: replaces body, headers, footers and page setup of `doc`.
    static LoadResult read(TextDocument &doc, const QByteArray &bytes, const RtfLimits &limits = {});
    // At the cursor: inserts the body only, keeping the document's page setup and headers.
    static LoadResult insert(TextDocument &doc, QTextCursor &cursor, const QByteArray &bytes,
                             const RtfLimits &limits = {});
    // True when the bytes start like rich text (after blanks).
    static bool looksLikeRtf(const QByteArray &bytes);
};

} // namespace wp
