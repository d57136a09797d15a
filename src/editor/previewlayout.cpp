/*
 * The preview's layout arithmetic in twips, with no window: box positions, the fitting zoom,
 * reshaped boxes and spread numbering.
 */
#include "previewlayout.h"

#include "measure.h"

#include <algorithm>
#include <cmath>

namespace editor {

namespace {
int nearest(double x)
{
    return nearestEven(x);
}
} // namespace

PreviewLayout previewLayout(int width, int height, int closeWidth, int scrollWidth)
{
    // As high as the window allows, unless two pages of that size would not fit side by side.
    int h = nearest(height - 800.0);
    int w = nearest(h * 8.5 / 11);
    if (width - 1000 < 2 * w) {
        w = nearest((width - 1000) / 2.0);
        h = nearest(w * 11 / 8.5);
    }
    PreviewLayout l;
    l.box[0] = QRect(250, 600, w, h);
    l.box[1] = QRect(w + 375, 600, w, h);
    l.labelLeft = 250;
    l.closeLeft = 250 + 250 + 2 * w - closeWidth;
    l.scrollLeft = width - scrollWidth;
    l.scrollHeight = height;
    return l;
}

int previewZoom(const QSize &box, int pageWidth, int pageHeight)
{
    if (pageWidth <= 0 || pageHeight <= 0)
        return 100;
    const int zh = nearest(box.height() * 100.0 / pageHeight);
    const int zw = nearest(box.width() * 100.0 / pageWidth);
    // Takes the smaller percentage so the page fits both ways, and never goes below 1.
    return std::max(1, std::min(zh, zw));
}

QRect fittedPageBox(const QRect &box, int pageWidth, int pageHeight)
{
    if (pageWidth <= 0 || pageHeight <= 0 || box.isEmpty())
        return box;
    // Example: a 15840 × 12240 page in a 400 × 500 box gives scale ≈ 0.0253, size 400 × 309,
    // placed 95 down to centre it.
    const double scale = std::min(box.width() / double(pageWidth), box.height() / double(pageHeight));
    const int w = std::max(1, int(std::lround(pageWidth * scale)));
    const int h = std::max(1, int(std::lround(pageHeight * scale)));
    return QRect(box.x() + (box.width() - w) / 2, box.y() + (box.height() - h) / 2, w, h);
}

int lastSpread(int pages)
{
    // One or two pages give 0; three pages give 1.
    return std::max(0, (pages - 1) / 2);
}

QString spreadCaption(int spread)
{
    return QStringLiteral("Pages  %1 - %2").arg(2 * spread + 1).arg(2 * spread + 2);
}

} // namespace editor
