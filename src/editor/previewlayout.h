#pragma once
// The print preview's arithmetic, apart from any window so that it can be checked by itself: where
// the two page boxes, the Close button and the scroll bar stand in a window of a given size, the
// zoom that fits a page into a box, the spreads and the page-range caption. Lengths in twips.
#include <QRect>
#include <QString>

namespace editor {

struct PreviewLayout {
    QRect box[2]; // the page boxes; their shadows stand 30 right and 30 down
    int closeLeft = 0;
    int scrollLeft = 0, scrollHeight = 0;
    int labelLeft = 0;
};

// The boxes for a window of `width` × `height` (a letter sheet's proportions, as large as fits two
// side by side), the Close button of `closeWidth` right of them, the scroll bar of `scrollWidth`
// down the right edge.
PreviewLayout previewLayout(int width, int height, int closeWidth = 1452, int scrollWidth = 255);
// The percentage at which a page of `pageWidth` × `pageHeight` fits a box.
int previewZoom(const QSize &box, int pageWidth, int pageHeight);
// Where a page of `pageWidth` × `pageHeight` stands in `box` when it is not of the document's size
// (a landscape section): as large as fits, centred, so that the box takes the page's shape.
QRect fittedPageBox(const QRect &box, int pageWidth, int pageHeight);
// The index of the last spread of a document of `pages` pages (spread v shows 2v+1 and 2v+2).
int lastSpread(int pages);
// "Pages  1 - 2" for spread 0.
QString spreadCaption(int spread);

} // namespace editor
