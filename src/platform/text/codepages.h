#pragma once
// The single-byte Windows code pages of rich text (\ansicpgN, and a font's \fcharsetN): 1250-1258
// and 874. Bytes of any other code page read as Windows-1252.
#include <QChar>

namespace wp {

bool isKnownCodePage(int codePage);
// The code page of a font character set, or 0 when the font takes the document's.
int codePageOfCharset(int charset);
// The character a byte stands for in a code page.
QChar fromCodePage(int codePage, uchar byte);

} // namespace wp
