#pragma once
// Windows-1252, the 8-bit character set of rich text files: \'hh escapes and stray 8-bit bytes are
// read in it, and the writer uses it for what it can say in one byte.
#include <QChar>

namespace wp {

// The character a byte stands for; 0x80-0x9F differ from Latin-1.
QChar fromCp1252(uchar byte);
// The byte for a character, or -1 when Windows-1252 has none for it.
int toCp1252(char16_t u);

} // namespace wp
