#pragma once
#include <QColor>
// The toolbar pictures the program's windows share, drawn rather than shipped: the commands every
// document window offers look the same in the document, worksheet and workbook windows. Each is
// drawn on a 32 by 32 pixel square with the pen the caller set.

#include <QRectF>
#include <QString>

class QPainter;

namespace rt {

// How a picture's pages fold their top right corner: by a fixed 7 pixels (the document window) or
// by a third of the page's width (the sheet windows).
enum class PageFold { Fixed, ThirdOfWidth };

// The ink of toolbar pictures and a fainter one for lines of text, from the application's palette.
QColor toolbarInk();
QColor toolbarFaintInk();

// A white page with a folded top right corner.
void drawPage(QPainter &p, const QRectF &r, PageFold fold);

// Draws the picture of a shared command: "open", "save", "print", "cut", "copy", "paste", "spell"
// or "palette". False, with nothing drawn, for any other key.
bool drawCommonPicture(QPainter &p, const QString &key, PageFold fold);

} // namespace rt
