#pragma once
// The text a PDF gives to copy and search, as the document holds it.
#include <QByteArray>

namespace rt {

// Qt's PDF writer tells readers which characters each glyph stands for by looking the glyph up
// in the font's character map. A shaped Arabic letter (initial, medial, final form, or a
// ligature such as lam-alef) is found there only under its presentation form, so copying or
// searching the PDF meets those forms instead of the letters typed; so it is with the "ff", "fi"
// and "fl" ligatures of Latin fonts, whose glyph the map gives as one ligature character, and
// with Hebrew letters drawn with their points as one glyph. Returns `pdf` with each
// font's character map giving the letters the forms stand for; any other file, or one laid out
// otherwise than that writer lays it out, comes back unchanged.
QByteArray pdfWithLettersForPresentationForms(const QByteArray &pdf);

} // namespace rt
