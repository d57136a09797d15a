#pragma once
// Font families the text layout registers for itself: a face of an installed family with the same
// glyphs but taller lines, which gives raised and lowered text its room. They are no fonts to
// offer anyone: lists of families leave them out.
#include <QString>
#include <QStringList>

namespace rt {

// The family name of such a face of `family` with line figures `ascent`, `descent` and `gap` (in
// the face's units).
QString layoutFaceFamily(const QString &family, int ascent, int descent, int gap);
// Whether a family name is one layoutFaceFamily gives.
bool isLayoutFace(const QString &family);
// The families without the layout's own faces.
QStringList withoutLayoutFaces(QStringList families);

} // namespace rt
