/*
 * Builds and recognises the names of the layout's own faces, so font lists can drop them.
 */
#include "layoutfaces.h"

#include <QRegularExpression>

namespace rt {

QString layoutFaceFamily(const QString &family, int ascent, int descent, int gap)
{
    // "Sans", 900, 200, 50 gives "Sans Room 900 200 50".
    return QStringLiteral("%1 Room %2 %3 %4").arg(family).arg(ascent).arg(descent).arg(gap);
}

bool isLayoutFace(const QString &family)
{
    static const QRegularExpression face(QStringLiteral(R"(^.+ Room \d+ \d+ \d+$)"));
    return face.match(family).hasMatch();
}

QStringList withoutLayoutFaces(QStringList families)
{
    families.removeIf(isLayoutFace);
    return families;
}

} // namespace rt
