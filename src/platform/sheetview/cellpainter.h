// Paints the cells of a sheet onto any QPainter at the scale of a SheetGeometry: fills and
// patterns, gridlines, values through their number formats fitted to the column, fonts, colours,
// alignment, text running on over empty neighbours, merged cells and borders. The grid, printing
// and pictures of a sheet draw their cells through it.
#pragma once

#include "platform/sheet/cellformat.h"
#include "platform/sheet/cellref.h"
#include "platform/sheet/value.h"

#include <QColor>
#include <QFont>
#include <QString>

class QFontMetricsF;
class QPaintDevice;
class QPainter;

namespace sheet {

class SheetGeometry;
class Workbook;

// A colour as the workbook keeps it (0x00BBGGRR).
inline QColor colorOfBgr(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// The brush style that draws a workbook fill pattern (cells and drawing objects alike): none,
// solid, or one of Qt's hatchings standing in for the workbook's by darkness and direction.
Qt::BrushStyle brushOfPattern(int pattern);

struct CellPaintOptions {
    bool gridLines = true;
    bool showFormulas = false;
    QColor gridColor = QColor(0xD4, 0xD4, 0xD4);
    // Device pixels per pixel of line width: 1 on screen, a printer's dots per 96.
    qreal lineScale = 1.0;
    // Fill the area white first; pictures over a coloured page leave it off.
    bool fillBackground = true;
};

class CellPainter {
public:
    // sheetNumber counts from 1.
    CellPainter(const Workbook &book, int sheetNumber);

    void paint(QPainter &painter, const SheetGeometry &geometry, const Range &area,
               const CellPaintOptions &options = CellPaintOptions()) const;

    // The font of a format at a scale on a device (for the metrics of its dots per inch).
    static QFont fontOf(const CellFormat &format, qreal scale, const QPaintDevice *device);
    // The text a number shows in width device pixels: General gives as many digits as fit, and
    // scientific form when the whole part does not; any other format, or no room even for that,
    // fills the cell with "#".
    static QString fittedNumberText(double value, const QString &text, const QString &numberFormat,
                                    const QFontMetricsF &metrics, qreal width);

private:
    const Workbook &m_book;
    int m_sheet;
};

} // namespace sheet
