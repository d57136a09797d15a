#pragma once
// Reader of Rich Text Format. It parses the whole input into an intermediate story list first and
// touches the document only when the input was sound, so a damaged file changes nothing.
// Bounded against hostile input: group depth, number sizes, picture sizes, table widths, what a
// table row holds, and the paragraphs, cells and decoded pictures of a whole file.
#include "textdocument.h"

#include <QByteArray>

class QTextCursor;

namespace wp {

struct RtfLimits {
    int maxDepth = 200;
    qint64 maxPictureBytes = 64 * 1024 * 1024; // the largest picture file the editor inserts
    int maxColumns = 64;
    // A row is laid out whole on every page it crosses, so a row of hundreds of pages takes a time
    // that grows with its square: its paragraphs and its estimated height (twips) are bounded.
    int maxRowParagraphs = 4000;
    qint64 maxRowHeight = 1440000;
    // Paragraphs and table cells of all stories, and decoded picture memory (4 bytes a pixel).
    int maxParagraphs = 100000;
    int maxCells = 100000;
    // Room for several photographs as cameras take them (24 megapixels are 96 MB).
    qint64 maxPictureMemory = 512LL * 1024 * 1024;
};

class RtfReader {
public:
    // The page (size, margins, header and footer distances) where a whole-document read does not
    // find it in the file: kept as the document had it (the editor sets its own before loading
    // its own format), or the letter page with an inch on every side that other word processors
    // give a rich-text file naming none — never what the document read before it had.
    enum AbsentPage { KeepPage, DefaultPage };
    // Whole document: replaces body, headers, footers and page setup of `doc`.
    static LoadResult read(TextDocument &doc, const QByteArray &bytes, const RtfLimits &limits = {},
                           AbsentPage absent = KeepPage);
    // At the cursor: inserts the body only, keeping the document's page setup and headers.
    static LoadResult insert(TextDocument &doc, QTextCursor &cursor, const QByteArray &bytes,
                             const RtfLimits &limits = {});
    // True when the bytes start like rich text (after blanks).
    static bool looksLikeRtf(const QByteArray &bytes);
};

} // namespace wp
