#pragma once
// Writer of Rich Text Format: what the reader reads, in the plain 7-bit form other word
// processors expect (\'hh for Windows-1252 characters, \uN for the rest).
#include <QByteArray>

namespace wp {

class TextDocument;

class RtfWriter {
public:
    static QByteArray write(const TextDocument &doc);
};

} // namespace wp
