/*
 * Paints one sheet's cells for a range of rows and columns into a QPainter, using SheetGeometry
 * for pixel positions and the workbook's effective cell formats. paint works in layers, each
 * covering the ones before it: a white background, gridlines, pattern fills, texts, and finally
 * borders. Fonts are built per format index and cached for one paint call. A number too wide for
 * its cell is shortened by fittedNumberText, while a text too wide runs on over blank neighbours.
 * A merged range is filled, texted and bordered as if it were a single cell.
 */
#include "cellpainter.h"

#include "sheetgeometry.h"

#include "platform/sheet/celltext.h"
#include "platform/sheet/workbook.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <optional>

namespace sheet {

namespace {

// An empty code counts as General, and the name is compared without regard to case.
bool isGeneralCode(const QString &code)
{
    return code.isEmpty() || code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0;
}

// Drops trailing zeros from the mantissa only, keeping any exponent: "1.2500E+03" gives
// "1.25E+03", "3.000" gives "3" and "-0.000" gives "0". A text with no decimal point, such as
// "100", is left as it is.
QString withoutTrailingZeros(QString t)
{
    const int e = t.indexOf(QLatin1Char('E'));
    QString exponent = e >= 0 ? t.mid(e) : QString();
    if (e >= 0)
        t.truncate(e);
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    if (t == QLatin1String("-0"))
        t = QStringLiteral("0");
    return t + exponent;
}

// Solid uses the foreground colour alone; any other pattern paints the background colour first and
// then the foreground brush over it. Above a line scale of 1.5 the brush tile is scaled by the
// rounded scale, so at 2.0 each dot of the pattern is twice as large.
void fillPattern(QPainter &p, const QRect &rect, const CellFormat &f, qreal lineScale)
{
    if (f.pattern == PatternNone)
        return;
    if (f.pattern == PatternSolid) {
        p.fillRect(rect, colorOfBgr(f.patternFG));
        return;
    }
    p.fillRect(rect, colorOfBgr(f.patternBG));
    QBrush brush(colorOfBgr(f.patternFG), brushOfPattern(f.pattern));
    if (lineScale > 1.5)
        brush.setTransform(QTransform::fromScale(std::round(lineScale), std::round(lineScale)));
    p.fillRect(rect, brush);
}

// One border side: a line along a cell's edge pixel line, as thick as its style.
void drawBorder(QPainter &p, int style, quint32 color, QPoint from, QPoint to, bool horizontal, int lw)
{
    QPen pen(colorOfBgr(color));
    pen.setCapStyle(Qt::SquareCap);
    int width = lw;
    // Medium borders are twice the base width and thick ones three times; dashed, dotted and hair
    // keep the base width. Hair is dotted in a colour 30% lighter.
    switch (style) {
    case BorderMedium:
        width = 2 * lw;
        break;
    case BorderThick:
        width = 3 * lw;
        break;
    case BorderDashed:
        pen.setStyle(Qt::DashLine);
        break;
    case BorderDotted:
        pen.setStyle(Qt::DotLine);
        break;
    case BorderHair:
        pen.setStyle(Qt::DotLine);
        pen.setColor(pen.color().lighter(130));
        break;
    default:
        break;
    }
    pen.setWidth(width);
    // Broken lines take flat caps, so the square caps do not lengthen each dash.
    if (pen.style() != Qt::SolidLine)
        pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    // A double border is two lines, each lw away from the edge line: for a horizontal edge at y
    // with lw 1, they are drawn at y-1 and y+1.
    if (style == BorderDouble) {
        const QPoint off = horizontal ? QPoint(0, lw) : QPoint(lw, 0);
        p.drawLine(from - off, to - off);
        p.drawLine(from + off, to + off);
    } else {
        p.drawLine(from, to);
    }
}

// Pairs a font with metrics measured on the paint device, so text widths match what gets drawn.
struct FontEntry {
    QFont font;
    QFontMetricsF metrics;
};

} // namespace

CellPainter::CellPainter(const Workbook &book, int sheetNumber) : m_book(book), m_sheet(sheetNumber) {}

// fontSize is divided by 20 before scaling. For fontSize 200 at scale 1, a 96-dpi device gets 10
// pt and a 192-dpi device gets 5 pt, so both take the same pixels. Without a device 96 dpi is
// assumed, the dpi is kept at 1 or more to avoid dividing by zero, and the size never drops below
// 0.5 pt.
QFont CellPainter::fontOf(const CellFormat &format, qreal scale, const QPaintDevice *device)
{
    QFont font(format.fontName);
    const int dpi = device ? device->logicalDpiY() : 96;
    // Points on a 96-dpi screen at the scale, in the device's own points.
    font.setPointSizeF(std::max(0.5, format.fontSize / 20.0 * scale * 96.0 / std::max(1, dpi)));
    font.setBold(format.fontBold);
    font.setItalic(format.fontItalic);
    font.setUnderline(format.fontUnderline);
    font.setStrikeOut(format.fontStrikeout);
    return font;
}

// Only General numbers that are finite and nonzero are reshaped; every other case goes straight to
// the row of '#'.
QString CellPainter::fittedNumberText(double value, const QString &text, const QString &numberFormat,
                                      const QFontMetricsF &metrics, qreal width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    if (isGeneralCode(numberFormat) && std::isfinite(value) && value != 0) {
        const int exp10 = int(std::floor(std::log10(std::fabs(value))));
        // Fewer decimals while the whole part still shows, then scientific form with fewer digits.
        if (exp10 >= -4 && exp10 < 11) {
            // Fixed notation is tried for magnitudes from 1e-4 up to below 1e11, starting at
            // 10-exp10 decimals. For 1234.56789, exp10 is 3, so 7 decimals down to 0 are tried. A
            // result of "0" is skipped, so a tiny value moves on to scientific form instead of
            // reading as zero.
            for (int decimals = std::max(0, 10 - exp10); decimals >= 0; --decimals) {
                const QString t = withoutTrailingZeros(QString::number(value, 'f', decimals));
                if (t != QLatin1String("0") && metrics.horizontalAdvance(t) <= width)
                    return t;
            }
        }
        // Scientific form is tried with 5 decimals down to 0, with trailing mantissa zeros
        // removed.
        for (int decimals = 5; decimals >= 0; --decimals) {
            const QString t = withoutTrailingZeros(QString::number(value, 'E', decimals));
            if (metrics.horizontalAdvance(t) <= width)
                return t;
        }
    }
    const qreal hash = metrics.horizontalAdvance(QLatin1Char('#'));
    // Fills the width with as many '#' as fit, at least one: a 30-px width with a 7-px '#' gives
    // 4.
    return QString(std::max(1, int(width / std::max<qreal>(1.0, hash))), QLatin1Char('#'));
}

void CellPainter::paint(QPainter &p, const SheetGeometry &g, const Range &areaIn, const CellPaintOptions &o) const
{
    const SheetData &sd = m_book.sheetAt(m_sheet);
    const CellFormats &formats = m_book.data().formats;
    Range area = areaIn;
    // The area is clamped to row and column 1 up to the geometry's last row and column, and an
    // empty result paints nothing.
    area.row1 = std::max(area.row1, 1);
    area.col1 = std::max(area.col1, 1);
    area.row2 = std::min(area.row2, g.maxRow());
    area.col2 = std::min(area.col2, g.maxCol());
    if (area.row1 > area.row2 || area.col1 > area.col2)
        return;
    // Paint no more than the painter lets through.
    if (p.hasClipping()) {
        // Only the rows are tested for emptiness here; the columns are tested after the
        // intersection below.
        const Range clipped = g.rangeIn(p.clipBoundingRect().toAlignedRect());
        if (clipped.row1 > clipped.row2)
            return;
        area.row1 = std::max(area.row1, clipped.row1);
        area.col1 = std::max(area.col1, clipped.col1);
        area.row2 = std::min(area.row2, clipped.row2);
        area.col2 = std::min(area.col2, clipped.col2);
        if (area.row1 > area.row2 || area.col1 > area.col2)
            return;
    }

    // The line width is the rounded line scale, at least 1: 2.4 gives 2 and 0.6 gives 1.
    const int lw = std::max(1, int(std::lround(o.lineScale)));
    const QRect areaRect = g.rangeRect(area);
    // The save is undone by the restore at the end, so the render hints and the clip set here
    // leave the painter as it was.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // Borders of the first row and column lie on the pixel line before them.
    p.setClipRect(areaRect.adjusted(-2 * lw, -2 * lw, 0, 0), Qt::IntersectClip);
    if (o.fillBackground)
        p.fillRect(areaRect, Qt::white);

    // Only the merged ranges touching the area are kept, and mergeAt searches that short list one
    // range at a time.
    std::vector<Range> merges;
    for (const Range &m : sd.merges)
        if (m.intersects(area))
            merges.push_back(m);
    const auto mergeAt = [&merges](int r, int c) -> const Range * {
        for (const Range &m : merges)
            if (m.contains(r, c))
                return &m;
        return nullptr;
    };
    const auto blankAt = [&sd](int r, int c) {
        const Cell *cell = sd.cell(r, c);
        return !cell || cell->isBlank();
    };

    // Gridlines: each cell's right and bottom pixel line.
    if (o.gridLines) {
        // For lw 1 the pen width is 0, a cosmetic pen that is one device pixel wide at any
        // transform.
        p.setPen(QPen(o.gridColor, lw == 1 ? 0 : lw));
        for (int r = area.row1; r <= area.row2; ++r)
            if (g.rowShown(r)) {
                // Each row line lies on the row's last pixel and starts one pixel left of the
                // area, so it meets the column line before the area.
                const int y = g.rowTop(r + 1) - 1;
                p.drawLine(areaRect.left() - 1, y, areaRect.right(), y);
            }
        for (int c = area.col1; c <= area.col2; ++c)
            if (g.colShown(c)) {
                const int x = g.colLeft(c + 1) - 1;
                p.drawLine(x, areaRect.top() - 1, x, areaRect.bottom());
            }
    }

    // Fills, a merged range as one cell; merged ranges hide the gridlines inside them.
    for (int r = area.row1; r <= area.row2; ++r) {
        if (!g.rowShown(r))
            continue;
        for (int c = area.col1; c <= area.col2; ++c)
            if (g.colShown(c) && !mergeAt(r, c))
                fillPattern(p, g.cellRect(r, c), formats.effective(sd, r, c), o.lineScale);
    }
    // An unpatterned merged range with gridlines on is painted white to cover the inner gridlines.
    // The last lw pixels on the right and bottom are left, so the range's outer gridline stays.
    for (const Range &m : merges) {
        const QRect rect = g.rangeRect(m);
        const CellFormat &f = formats.effective(sd, m.row1, m.col1);
        if (f.pattern == PatternNone && o.gridLines)
            p.fillRect(rect.adjusted(0, 0, -lw, -lw), Qt::white);
        fillPattern(p, rect, f, o.lineScale);
    }

    // Texts. A text wider than its cell runs on over empty neighbours, hiding the gridlines there;
    // a text left of the area may run into it, so each row is read from the nearest used cell on
    // either side.
    QHash<qint32, std::shared_ptr<FontEntry>> fonts;
    // The cache is keyed by format index. Entries are held through shared_ptr, so the reference
    // returned stays valid when the QHash grows and moves its values.
    const auto fontFor = [&](qint32 index, const CellFormat &f) -> const FontEntry & {
        auto &entry = fonts[index];
        if (!entry) {
            const QFont font = fontOf(f, g.scale(), p.device());
            entry = std::make_shared<FontEntry>(FontEntry{font, QFontMetricsF(font, p.device())});
        }
        return *entry;
    };
    // Padding is 2 px at scale 1, and never less than 1 px at small scales.
    const int pad = std::max(1, int(std::lround(2 * g.scale())));
    // These record what the painter already has, so setFont and setPen run only when a cell needs
    // a different font or colour.
    const FontEntry *lastFont = nullptr;
    QColor lastColor;
    const auto drawCellText = [&](int r, int c, const Range *merge) {
        const qint32 index = CellFormats::effectiveIndex(sd, r, c);
        const CellFormat &f = formats.at(index);
        const FontEntry &fe = fontFor(index, f);
        const Value v = m_book.valueSRC(m_sheet, r, c);
        // drawCellText is only called where blankAt is false, so the cell exists here.
        const bool formulaText = o.showFormulas && sd.cell(r, c)->formula;
        QString text;
        QColor color = colorOfBgr(f.fontColor);
        if (formulaText) {
            text = m_book.formulaSRC(m_sheet, r, c);
        } else {
            quint32 fc = 0;
            bool hasColor = false;
            // The number format can carry its own colour, which then replaces the font colour.
            text = displayText(v, f, true, &fc, &hasColor);
            if (hasColor)
                color = colorOfBgr(fc);
        }
        if (text.isEmpty())
            return;

        QRect cell = merge ? g.rangeRect(*merge) : g.cellRect(r, c);
        // Centred across a selection: the text stands in the middle of its cell and the blank
        // cells right of it that are centred across too, as a title over a whole statement.
        if (!merge && f.alignHorizontal == AlignCenterAcross) {
            int last = c;
            while (last < g.maxCol() && blankAt(r, last + 1) && !sd.isMerged(r, last + 1) &&
                   formats.effective(sd, r, last + 1).alignHorizontal == AlignCenterAcross)
                ++last;
            if (last > c)
                cell.setRight(g.colLeft(last + 1) - 1);
        }
        // The room for text is the cell width less its gridline pixel and the padding on both
        // sides: a 64-px cell with pad 2 leaves 59.
        const qreal avail = cell.width() - 1 - 2 * pad;
        qreal width = fe.metrics.horizontalAdvance(text);
        // Only numbers are shortened; text and formula text run on or get clipped instead.
        if (v.type == Value::Number && !formulaText && width > avail) {
            text = fittedNumberText(v.number, text, f.numberFormat, fe.metrics, avail);
            width = fe.metrics.horizontalAdvance(text);
        }
        int align = f.alignHorizontal;
        // General alignment puts text and formula text on the left, numbers on the right, and any
        // other value in the centre.
        if (align == AlignGeneral) {
            if (formulaText || v.type == Value::Text)
                align = AlignLeft;
            else if (v.type == Value::Number)
                align = AlignRight;
            else
                align = AlignCenter;
        }
        // A formula shown as its text reads from its start: a right-aligned one too wide for its
        // cell and the empty cells on its left starts at the cell's left edge instead.
        if (formulaText && align == AlignRight && !merge && !f.wordWrap && width > avail) {
            int cl = c;
            // The walk goes left over blank, unmerged cells until the text fits. If even that is
            // not enough room, the formula is drawn left-aligned so its start stays in view.
            while (cl > 1 && cell.left() - g.colLeft(cl) < width - avail && blankAt(r, cl - 1) &&
                   !sd.isMerged(r, cl - 1))
                --cl;
            if (cell.left() - g.colLeft(cl) < width - avail)
                align = AlignLeft;
        }
        if (align == AlignFill && width > 0) {
            // The text is repeated as many times as fit, at least once: with 59 px of room and a
            // 6-px "-", that is 9 copies.
            const int times = std::max(1, int(avail / width));
            text = text.repeated(times);
            width *= times;
            align = AlignLeft;
        }
        if (f.orientation != 0) {
            // Turned or stacked text keeps to its own cell: it never runs on.
            const QRectF box = QRectF(cell).adjusted(pad, pad, -pad - 1, -pad - 1);
            // Orientation 255 stacks the text one character per line; any other value is an angle
            // clamped to ±90 degrees.
            const bool stacked = f.orientation == 255;
            const QStringList lines =
                stacked ? QStringList(text.split(QString(), Qt::SkipEmptyParts)) : QStringList{text};
            const qreal lineHeight = fe.metrics.height();
            qreal w = 0;
            for (const QString &line : lines)
                w = std::max(w, fe.metrics.horizontalAdvance(line));
            const qreal h = lineHeight * lines.size();
            // The turned block's bounding box, placed in the cell by the alignments.
            const qreal rad = stacked ? 0.0 : qDegreesToRadians(qreal(std::clamp(f.orientation, -90, 90)));
            // This is the bounding box of a w-by-h block turned by rad: at 45 degrees, a 100-by-20
            // block needs about 85 by 85.
            const qreal bw = std::abs(w * std::cos(rad)) + std::abs(h * std::sin(rad));
            const qreal bh = std::abs(w * std::sin(rad)) + std::abs(h * std::cos(rad));
            qreal cx = box.left() + bw / 2;
            if (align == AlignRight)
                cx = box.right() - bw / 2;
            else if (align == AlignCenter || align == AlignCenterAcross || stacked)
                cx = box.center().x();
            qreal cy = box.bottom() - bh / 2;
            if (f.alignVertical == VAlignTop)
                cy = box.top() + bh / 2;
            else if (f.alignVertical == VAlignCenter)
                cy = box.center().y();
            p.save();
            p.setClipRect(cell.adjusted(0, 0, -1, -1), Qt::IntersectClip);
            p.setFont(fe.font);
            p.setPen(color);
            p.translate(cx, cy);
            // Qt turns clockwise for positive degrees on a y-down device, so the angle is negated
            // and a positive orientation turns the text anticlockwise.
            p.rotate(-qRadiansToDegrees(rad));
            for (int i = 0; i < lines.size(); ++i) {
                const qreal lw = fe.metrics.horizontalAdvance(lines[i]);
                p.drawText(QPointF(stacked ? -lw / 2 : -w / 2, -h / 2 + i * lineHeight + fe.metrics.ascent()),
                           lines[i]);
            }
            p.restore();
            // The restore has put back the font and pen set before it, so the cached ones no
            // longer match the painter.
            lastFont = nullptr;
            lastColor = QColor();
            return;
        }
        // Room beyond the cell for a text that runs on.
        QRect span = cell;
        // Only unwrapped, unmerged text or formula text that is not justified and is wider than
        // its room runs on.
        const bool runsOn =
            !merge && !f.wordWrap && (v.type == Value::Text || formulaText) && align != AlignJustify && width > avail;
        if (runsOn) {
            const bool right = align == AlignLeft || align == AlignCenter || align == AlignCenterAcross;
            const bool left = align == AlignRight || align == AlignCenter || align == AlignCenterAcross;
            // One-sided alignments need the whole overflow on one side, while centred text needs
            // half on each side. A 100-px text in 59 px of room needs 41 px, or 20.5 px each way.
            const qreal need = (align == AlignLeft || align == AlignRight) ? width - avail : (width - avail) / 2;
            int cr = c, cl = c;
            // The span grows one blank, unmerged neighbour at a time until the extra pixels past
            // the cell cover the need, or the row ends.
            while (right && cr < g.maxCol() && g.colLeft(cr + 1) - cell.right() - 1 < need && blankAt(r, cr + 1) &&
                   !sd.isMerged(r, cr + 1))
                ++cr;
            while (left && cl > 1 && cell.left() - g.colLeft(cl) < need && blankAt(r, cl - 1) &&
                   !sd.isMerged(r, cl - 1))
                --cl;
            span = QRect(QPoint(g.colLeft(cl), cell.top()), QPoint(g.colLeft(cr + 1) - 1, cell.bottom()));
            // The gridlines between the cells the text covers give way to it, where no fill does.
            if (o.gridLines)
                for (int k = cl; k < cr; ++k) {
                    const CellFormat &under = formats.effective(sd, r, k);
                    const CellFormat &next = formats.effective(sd, r, k + 1);
                    if (under.pattern == PatternNone && next.pattern == PatternNone && g.colShown(k))
                        p.fillRect(QRect(g.colLeft(k + 1) - lw, cell.top(), lw, cell.height() - lw), Qt::white);
                }
        }

        int flags = 0;
        switch (align) {
        case AlignRight:
            flags |= Qt::AlignRight;
            break;
        case AlignCenter:
        case AlignCenterAcross:
            flags |= Qt::AlignHCenter;
            break;
        default:
            flags |= Qt::AlignLeft;
            break;
        }
        switch (f.alignVertical) {
        case VAlignTop:
            flags |= Qt::AlignTop;
            break;
        case VAlignCenter:
            flags |= Qt::AlignVCenter;
            break;
        default:
            flags |= Qt::AlignBottom;
            break;
        }
        if (f.wordWrap || align == AlignJustify)
            flags |= Qt::TextWordWrap;
        // The text keeps to its own cell box; a run-on text keeps its alignment within the cell
        // and is clipped to the cells it covers.
        QRect box = cell.adjusted(pad, 0, -pad - 1, -1);
        // A run-on box grows to the text's width from its aligned edge. Left text keeps its start
        // at the left pad, right text keeps its end at the right pad, and centred text spreads
        // about the cell's middle.
        if (runsOn) {
            if (align == AlignLeft)
                box.setRight(int(box.left() + width + 1));
            else if (align == AlignRight)
                box.setLeft(int(box.right() - width - 1));
            else {
                const int mid = box.center().x();
                box.setLeft(int(mid - width / 2 - 1));
                box.setRight(int(mid + width / 2 + 1));
            }
        }
        if (&fe != lastFont) {
            p.setFont(fe.font);
            lastFont = &fe;
        }
        if (color != lastColor) {
            p.setPen(color);
            lastColor = color;
        }
        const QRect clip = span.adjusted(0, 0, -1, -1);
        // Wrapped text is laid out by drawText(rect) with TextDontClip, and is cut at the span by
        // the temporary clip instead.
        if (flags & Qt::TextWordWrap) {
            p.save();
            p.setClipRect(clip, Qt::IntersectClip);
            p.drawText(box, flags | Qt::TextDontClip, text);
            p.restore();
            return;
        }
        // One line: placed by hand, which spares the text layout drawText(rect) would make.
        const qreal ascent = fe.metrics.ascent(), height = fe.metrics.height();
        qreal x = box.left();
        if (flags & Qt::AlignRight)
            x = box.right() + 1 - width;
        else if (flags & Qt::AlignHCenter)
            x = box.left() + (box.width() - width) / 2;
        // For a 20-px box with ascent 12 and height 15, the baseline is at 16 for bottom
        // alignment, 13 for top and 14.5 for centre.
        qreal y = box.bottom() + 1 - (height - ascent) - 1;
        if (flags & Qt::AlignTop)
            y = box.top() + ascent + 1;
        else if (flags & Qt::AlignVCenter)
            y = box.top() + (box.height() - height) / 2 + ascent;
        // A clip is set only when the text would cross the span, so most cells draw without the
        // cost of a save and a clip.
        const bool fits = x >= clip.left() && x + width <= clip.right() + 1 && y - ascent >= clip.top() &&
                          y + height - ascent <= clip.bottom() + 1;
        if (fits) {
            p.drawText(QPointF(x, y), text);
        } else {
            p.save();
            p.setClipRect(clip, Qt::IntersectClip);
            p.drawText(QPointF(x, y), text);
            p.restore();
        }
    };
    for (int r = area.row1; r <= area.row2; ++r) {
        // Rows past the stored rows hold no cells and are skipped.
        if (!g.rowShown(r) || r > int(sd.rows.size()))
            continue;
        const int stored = int(sd.rows[size_t(r - 1)].size());
        // The scan reaches left to the nearest used cell and right to the next used cell past the
        // area. A text outside the area that runs into it is then drawn, and the clip cuts it at
        // the area's edge. With the area at columns 5 to 8 and 3 stored cells, first starts at 4
        // and walks back to a used column 3.
        int first = std::min(area.col1, stored + 1), last = std::min(area.col2, stored);
        while (first > 1 && blankAt(r, first))
            --first;
        if (last < stored) {
            ++last;
            while (last < stored && blankAt(r, last))
                ++last;
        }
        for (int c = first; c <= last; ++c)
            if (g.colShown(c) && !blankAt(r, c) && !sd.isMerged(r, c))
                drawCellText(r, c, nullptr);
    }
    // A merged range's text comes from its top-left cell and is laid out over the whole range.
    for (const Range &m : merges)
        if (!blankAt(m.row1, m.col1))
            drawCellText(m.row1, m.col1, &m);

    // Borders: each cell's own sides; inside a merged range only the sides on its outline.
    for (int r = area.row1; r <= area.row2; ++r) {
        if (!g.rowShown(r))
            continue;
        for (int c = area.col1; c <= area.col2; ++c) {
            if (!g.colShown(c))
                continue;
            const CellFormat &f = formats.effective(sd, r, c);
            if (!f.border[BorderTop] && !f.border[BorderLeft] && !f.border[BorderBottom] && !f.border[BorderRight])
                continue;
            const Range *m = mergeAt(r, c);
            const QRect cell = g.cellRect(r, c);
            const int x0 = cell.left() - 1, x1 = cell.right(), y0 = cell.top() - 1, y1 = cell.bottom();
            if (f.border[BorderTop] > 0 && (!m || m->row1 == r))
                drawBorder(p, f.border[BorderTop], f.borderColor[BorderTop], QPoint(x0, y0), QPoint(x1, y0), true, lw);
            if (f.border[BorderBottom] > 0 && (!m || m->row2 == r))
                drawBorder(p, f.border[BorderBottom], f.borderColor[BorderBottom], QPoint(x0, y1), QPoint(x1, y1), true,
                           lw);
            if (f.border[BorderLeft] > 0 && (!m || m->col1 == c))
                drawBorder(p, f.border[BorderLeft], f.borderColor[BorderLeft], QPoint(x0, y0), QPoint(x0, y1), false,
                           lw);
            if (f.border[BorderRight] > 0 && (!m || m->col2 == c))
                drawBorder(p, f.border[BorderRight], f.borderColor[BorderRight], QPoint(x1, y0), QPoint(x1, y1), false,
                           lw);
        }
    }
    p.restore();
}

// Several pattern numbers share one Qt brush, and any number not listed falls back to
// Dense4Pattern, the same brush as 2.
Qt::BrushStyle brushOfPattern(int pattern)
{
    switch (pattern) {
    case PatternNone:
        return Qt::NoBrush;
    case PatternSolid:
        return Qt::SolidPattern;
    case 2:
        return Qt::Dense4Pattern;
    case 3:
        return Qt::Dense2Pattern;
    case 4:
        return Qt::Dense6Pattern;
    case 5:
    case 11:
        return Qt::HorPattern;
    case 6:
    case 12:
        return Qt::VerPattern;
    case 7:
    case 13:
        return Qt::BDiagPattern;
    case 8:
    case 14:
        return Qt::FDiagPattern;
    case 15:
        return Qt::CrossPattern;
    case 9:
    case 10:
    case 16:
        return Qt::DiagCrossPattern;
    case 17:
        return Qt::Dense6Pattern;
    case 18:
        return Qt::Dense7Pattern;
    default:
        return Qt::Dense4Pattern;
    }
}

} // namespace sheet
