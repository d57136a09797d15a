/*
 * Paints a sheet's drawing objects and the selection handles, and turns mouse input into drawing,
 * selecting, moving, resizing and point editing, and into clicks on buttons, check boxes, option
 * buttons and list boxes. Objects keep their corners in sheet position units; pointAt and the
 * geometry's positionAt convert between those and device pixels, so each edit maps to device
 * space, applies the mouse offset there and maps back. A press picks a drag kind in m_drag and
 * records m_start, moves update m_now and the rubber band, and the release commits through
 * finishDrawing, click or applyDrag, while a polygon collects points in m_polygon until
 * finishPolygon. In read-only mode edits and deletion emit refused() instead.
 */
#include "objectlayer.h"

#include "cellpainter.h"
#include "chartpainter.h"
#include "platform/sheet/drawingobject.h"
#include "platform/sheet/workbook.h"
#include "sheetgeometry.h"
#include "sheetranges.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace sheet {

namespace {

constexpr qreal kHandle = 3;    // half a handle's side, in device pixels
// finishDrawing and finishPolygon also use this distance, for a drawn size too small to count and
// for consecutive polygon points taken as one.
constexpr qreal kSlop = 3;      // a press that moves less than this is a click
constexpr qreal kTolerance = 4; // how near a line counts as on it

QPen penOf(const DrawingObject &o, qreal scale)
{
    static const Qt::PenStyle styles[] = {Qt::NoPen,   Qt::SolidLine,   Qt::DashLine,
                                          Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
    // A style outside 0 to 5 draws solid; the width follows the scale but never drops under one
    // pixel, so a 0.5 scale still gives a 1-pixel line.
    const int i = o.lineStyle >= 0 && o.lineStyle < int(std::size(styles)) ? o.lineStyle : 1;
    QPen pen(colorOfBgr(o.lineColor), std::max<qreal>(1, scale), styles[i]);
    // Flat caps keep dashes and line ends from reaching past the end points.
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

QBrush brushOf(const DrawingObject &o)
{
    return QBrush(colorOfBgr(o.fillColor), brushOfPattern(o.pattern));
}

// Any type not listed, the list box included, gets "List Box"; finishDrawing and finishPolygon
// build default names from this, such as "Oval 7".
QString kindName(int type)
{
    switch (type) {
    case ObjLine:
        return QObject::tr("Line");
    case ObjRectangle:
        return QObject::tr("Rectangle");
    case ObjOval:
        return QObject::tr("Oval");
    case ObjArc:
        return QObject::tr("Arc");
    case ObjChart:
        return QObject::tr("Chart");
    case ObjButton:
        return QObject::tr("Button");
    case ObjPolygon:
        return QObject::tr("Polygon");
    case ObjCheckBox:
        return QObject::tr("Check Box");
    case ObjOptionButton:
        return QObject::tr("Option Button");
    default:
        return QObject::tr("List Box");
    }
}

// The eight handles of a rectangle, clockwise from the top-left corner.
QPointF handlePoint(const QRectF &r, int i)
{
    switch (i) {
    case 0:
        return r.topLeft();
    case 1:
        return QPointF(r.center().x(), r.top());
    case 2:
        return r.topRight();
    case 3:
        return QPointF(r.right(), r.center().y());
    case 4:
        return r.bottomRight();
    case 5:
        return QPointF(r.center().x(), r.bottom());
    case 6:
        return r.bottomLeft();
    default:
        return QPointF(r.left(), r.center().y());
    }
}

// With kHandle at 3 this is a 7-pixel square reaching 3 pixels above and left of p and 4 below and
// right; hit tests widen it by one more pixel on each side.
QRectF handleRect(const QPointF &p)
{
    return QRectF(p.x() - kHandle, p.y() - kHandle, 2 * kHandle + 1, 2 * kHandle + 1);
}

// Projects p onto the line through a and b and clamps the projection to the segment: for p (5,5),
// a (0,0) and b (10,0), t is 0.5, the nearest point is (5,0) and the distance 5; a zero-length
// segment measures to a.
double distanceToSegment(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const QPointF d = b - a;
    const double len2 = QPointF::dotProduct(d, d);
    const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / len2, 0.0, 1.0) : 0.0;
    const QPointF q = a + t * d;
    return std::hypot(p.x() - q.x(), p.y() - q.y());
}

// The device point of a sheet position. Positions come from files: a wild one is held to the
// sheet's bounds before the geometry turns it into a row and column.
QPointF pointAt(const SheetGeometry &g, double x, double y)
{
    // Values below 1, and NaN since the comparison fails, become 1; values past the last column or
    // row plus one become that bound, so with a maximum column of 256, an x of 1e12 becomes 257.
    const auto bounded = [](double v, int max) { return v >= 1 ? std::min(v, double(max) + 1) : 1.0; };
    return g.pointOfPosition(bounded(x, g.maxCol()), bounded(y, g.maxRow()));
}

// The font of captions and list items, and the height of a list box's line.
QFont labelFont(qreal scale)
{
    QFont font(QStringLiteral("Arial"));
    // At scale 1.5 the pixel size is lround(16.5), which is 17; it stays at least 1 however small
    // the scale.
    font.setPixelSize(std::max(1, int(std::lround(11 * scale))));
    return font;
}

qreal listLine(qreal scale)
{
    // A list row is the label font's height plus 2 scaled pixels; click divides by the same height
    // to find a row, so painting and hit testing agree.
    return QFontMetricsF(labelFont(scale)).height() + 2 * scale;
}

int typeOfMode(int mode)
{
    return mode == ModeNone ? 0 : mode; // the modes are the object types
}

} // namespace

ObjectLayer::ObjectLayer(Workbook *book, QObject *parent) : QObject(parent), m_book(book) {}

QRectF ObjectLayer::rectOf(const DrawingObject &o, const SheetGeometry &g)
{
    // Normalising lets the second corner lie left of or above the first and still gives a positive
    // rectangle.
    return QRectF(pointAt(g, o.x1, o.y1), pointAt(g, o.x2, o.y2)).normalized();
}

QPolygonF ObjectLayer::polygonOf(const DrawingObject &o, const SheetGeometry &g)
{
    QPolygonF poly;
    // Each point is an offset from the first corner in position units, converted on its own, so
    // the shape follows the column widths and row heights between its points.
    for (const QPointF &p : o.points)
        poly << pointAt(g, o.x1 + p.x(), o.y1 + p.y());
    return poly;
}

// The object is drawn between save and restore, so the pen, brush, font, hints and clip set for it
// never reach the next object.
void ObjectLayer::paintObject(QPainter &p, const Workbook &book, const DrawingObject &o, const SheetGeometry &g)
{
    const qreal scale = g.scale();
    const QRectF r = rectOf(o, g);
    p.save();
    // Controls draw with antialiasing off so their frames and bevels stay sharp; shapes and charts
    // are smoothed.
    p.setRenderHint(QPainter::Antialiasing,
                    o.type != ObjButton && o.type != ObjCheckBox && o.type != ObjListBox && o.type != ObjOptionButton);
    p.setPen(penOf(o, scale));
    p.setBrush(brushOf(o));
    p.setFont(labelFont(scale));
    switch (o.type) {
    case ObjLine:
        p.drawLine(pointAt(g, o.x1, o.y1), pointAt(g, o.x2, o.y2));
        break;
    case ObjRectangle:
        p.drawRect(r);
        break;
    case ObjOval:
        p.drawEllipse(r);
        break;
    case ObjArc: {
        // A quarter ellipse from the top-left to the bottom-right corner, bulging up and right.
        const QRectF full(r.left() - r.width(), r.top(), 2 * r.width(), 2 * r.height());
        // full is twice r's size with its centre at r's bottom-left corner, so its 90° point is
        // r's top-left and its 0° point r's bottom-right; starting the fill path at the
        // bottom-left turns the arc and a closing line into a quarter-ellipse wedge.
        QPainterPath path;
        path.moveTo(r.bottomLeft());
        path.arcTo(full, 90, -90);
        if (o.pattern != PatternNone) {
            QPainterPath filled = path;
            filled.lineTo(r.bottomLeft());
            p.fillPath(filled, p.brush());
        }
        // The outline is drawn separately and without a brush so only the curve gets a line, not
        // the wedge's two straight edges.
        p.setBrush(Qt::NoBrush);
        QPainterPath arc;
        arc.arcMoveTo(full, 90);
        arc.arcTo(full, 90, -90);
        p.drawPath(arc);
        break;
    }
    case ObjPolygon: {
        const QPolygonF poly = polygonOf(o, g);
        // A polygon with no pattern stays open: its last point is not joined back to the first.
        if (o.pattern != PatternNone)
            p.drawPolygon(poly);
        else
            p.drawPolyline(poly);
        break;
    }
    case ObjButton: {
        // The button ignores the object's pen and brush: a grey face, then white top and left
        // edges and grey bottom and right ones over it for a raised look.
        p.fillRect(r, QColor(0xF0, 0xF0, 0xF0));
        p.setPen(QPen(Qt::white, scale));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(QPen(QColor(0x80, 0x80, 0x80), scale));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        p.setPen(Qt::black);
        p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, o.text);
        break;
    }
    case ObjCheckBox: {
        const qreal side = std::min<qreal>(13 * scale, r.height());
        const QRectF box(r.left() + 2 * scale, r.center().y() - side / 2, side, side);
        // Value 2 greys the box, 1 adds a tick, and any other value leaves it white and empty.
        p.fillRect(box, o.value == 2 ? QColor(0xC0, 0xC0, 0xC0) : QColor(Qt::white));
        p.setPen(QPen(QColor(0x40, 0x40, 0x40), scale));
        p.setBrush(Qt::NoBrush);
        p.drawRect(box);
        if (o.value == 1) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(Qt::black, 2 * scale));
            p.drawPolyline(QPolygonF{QPointF(box.left() + side * 0.2, box.top() + side * 0.5),
                                     QPointF(box.left() + side * 0.42, box.top() + side * 0.75),
                                     QPointF(box.left() + side * 0.8, box.top() + side * 0.25)});
        }
        p.setPen(Qt::black);
        p.drawText(r.adjusted(side + 6 * scale, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, o.text);
        break;
    }
    case ObjOptionButton: {
        const qreal side = std::min<qreal>(12 * scale, r.height());
        const QRectF circle(r.left() + 2 * scale, r.center().y() - side / 2, side, side);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x40, 0x40, 0x40), scale));
        p.setBrush(Qt::white);
        p.drawEllipse(circle);
        if (o.value == 1) {
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            p.drawEllipse(circle.center(), side * 0.22, side * 0.22);
        }
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::black);
        p.drawText(r.adjusted(side + 6 * scale, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, o.text);
        break;
    }
    case ObjListBox: {
        p.fillRect(r, Qt::white);
        p.setPen(QPen(QColor(0x80, 0x80, 0x80), scale));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        // A list range that does not parse shows an empty list.
        const QStringList items = [&] {
            const auto range = rangeOfText(book, o.listRange);
            return range ? textsOf(book, *range) : QStringList();
        }();
        const qreal line = listLine(scale);
        p.setClipRect(r.adjusted(1, 1, -1, -1), Qt::IntersectClip);
        // Rows stop at the first whose top reaches the bottom edge, and the clip cuts a partly
        // visible last row; value is 1-based, so 3 highlights the third item and 0 none.
        for (int i = 0; i < items.size() && r.top() + i * line < r.bottom(); ++i) {
            const QRectF row(r.left() + 1, r.top() + 1 + i * line, r.width() - 2, line);
            if (o.value == i + 1) {
                p.fillRect(row, QColor(0x33, 0x66, 0xCC));
                p.setPen(Qt::white);
            } else {
                p.setPen(Qt::black);
            }
            p.drawText(row.adjusted(3 * scale, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, items[i]);
        }
        break;
    }
    case ObjChart:
        // The chart fills r first and the frame is drawn after it, so the series never cover the
        // frame.
        paintChart(p, r, o.chartType, o.chartTitle, chartDataOf(book, o), scale);
        p.setPen(QPen(QColor(0x80, 0x80, 0x80), scale));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        break;
    default:
        break;
    }
    p.restore();
}

void ObjectLayer::paint(QPainter &p, const SheetGeometry &g, int sheetNumber, bool selection) const
{
    // A positive sheetNumber paints that sheet's objects, and 0 or less the active sheet's;
    // handles go only on the active sheet, because selected ids are looked up among the objects
    // being shown.
    const int s = sheetNumber > 0 ? sheetNumber : m_book->sheet();
    const SheetData &sd = m_book->sheetAt(s);
    for (const DrawingObject &o : sd.objects)
        paintObject(p, *m_book, o, g);
    if (!selection || s != m_book->sheet())
        return;
    p.save();
    p.setPen(QPen(Qt::black, 1));
    for (int id : m_book->selectedObjects()) {
        // Selected ids the sheet does not have are skipped.
        const DrawingObject *o = sd.object(id);
        if (!o)
            continue;
        p.setBrush(Qt::black);
        // Lines get handles at their two ends, polygons in point editing get white handles on each
        // point, and every other case gets the eight handles of its box.
        if (o->type == ObjLine) {
            p.drawRect(handleRect(pointAt(g, o->x1, o->y1)));
            p.drawRect(handleRect(pointAt(g, o->x2, o->y2)));
        } else if (o->type == ObjPolygon && m_book->polyEditMode()) {
            p.setBrush(Qt::white);
            for (const QPointF &pt : polygonOf(*o, g))
                p.drawRect(handleRect(pt));
        } else {
            const QRectF r = rectOf(*o, g);
            for (int i = 0; i < 8; ++i)
                p.drawRect(handleRect(handlePoint(r, i)));
        }
    }
    p.restore();
}

int ObjectLayer::objectAt(const SheetGeometry &g, const QPointF &point) const
{
    const auto &objects = m_book->sheetAt(m_book->sheet()).objects;
    // Objects are searched last to first, the reverse of painting order, so the one drawn on top
    // wins.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        const DrawingObject &o = *it;
        if (o.type == ObjLine) {
            if (distanceToSegment(point, pointAt(g, o.x1, o.y1), pointAt(g, o.x2, o.y2)) <= kTolerance)
                return o.id;
        } else if (o.type == ObjPolygon) {
            const QPolygonF poly = polygonOf(o, g);
            // A filled polygon is hit anywhere inside under the odd-even rule; any polygon is also
            // hit near an edge between consecutive points.
            if (o.pattern != PatternNone && poly.containsPoint(point, Qt::OddEvenFill))
                return o.id;
            for (int i = 1; i < poly.size(); ++i)
                if (distanceToSegment(point, poly[i - 1], poly[i]) <= kTolerance)
                    return o.id;
        } else if (rectOf(o, g).adjusted(-1, -1, 1, 1).contains(point)) {
            return o.id;
        }
    }
    // 0 stands for no object, the same value that ends the objFirstID and objNextID walk.
    return 0;
}

// The handle of a selected object under point: its number (a polygon point's index in point
// editing), the object in *id; -1 when none.
int ObjectLayer::handleAt(const SheetGeometry &g, const QPointF &point, int *id) const
{
    const SheetData &sd = m_book->sheetAt(m_book->sheet());
    for (int sel : m_book->selectedObjects()) {
        const DrawingObject *o = sd.object(sel);
        if (!o)
            continue;
        *id = sel;
        // The numbers match handlePoint, so 4 is the bottom-right corner; a line's handles are 0
        // for its first end and 1 for its second.
        if (o->type == ObjLine) {
            if (handleRect(pointAt(g, o->x1, o->y1)).adjusted(-1, -1, 1, 1).contains(point))
                return 0;
            if (handleRect(pointAt(g, o->x2, o->y2)).adjusted(-1, -1, 1, 1).contains(point))
                return 1;
        } else if (o->type == ObjPolygon && m_book->polyEditMode()) {
            const QPolygonF poly = polygonOf(*o, g);
            for (int i = 0; i < poly.size(); ++i)
                if (handleRect(poly[i]).adjusted(-1, -1, 1, 1).contains(point))
                    return i;
        } else {
            const QRectF r = rectOf(*o, g);
            for (int i = 0; i < 8; ++i)
                if (handleRect(handlePoint(r, i)).adjusted(-1, -1, 1, 1).contains(point))
                    return i;
        }
    }
    *id = 0;
    // A miss leaves *id at 0, so no id from the loop stays behind.
    return -1;
}

bool ObjectLayer::mousePress(const SheetGeometry &g, QMouseEvent *event)
{
    // Other buttons are swallowed only while a drag is under way, so a right click during a drag
    // does not reach the caller's own handling.
    if (event->button() != Qt::LeftButton)
        return m_drag != DragNone;
    const QPointF pos = event->position();
    const int mode = m_book->mode();
    // In read-only mode any drawing mode is refused at the press, before a polygon or rubber band
    // starts.
    if (m_readOnly && mode != ModeNone && typeOfMode(mode)) {
        emit refused();
        return true;
    }
    if (mode == ModePolygon) {
        // The first press in polygon mode starts a fresh point list; later presses add points to
        // it.
        if (m_drag != DragPolygon) {
            m_drag = DragPolygon;
            m_polygon.clear();
        } else if (m_polygon.size() > 2 && QLineF(pos, m_polygon.first()).length() <= kTolerance) {
            finishPolygon(g); // a click on the first point closes the shape
            return true;
        }
        m_polygon << pos;
        m_now = pos;
        emit repaintNeeded();
        return true;
    }
    // A drawing mode only starts a rubber band here; the object is created on release.
    if (mode != ModeNone && typeOfMode(mode) && isObjectType(typeOfMode(mode))) {
        m_drag = DragDraw;
        m_start = m_now = pos;
        return true;
    }
    int id = 0;
    // Handles are tested before objects, so a press on a handle resizes even where another object
    // lies beneath; read-only mode skips them, so nothing can resize or move a point there.
    const int handle = m_readOnly ? -1 : handleAt(g, pos, &id);
    if (handle >= 0) {
        const DrawingObject o = m_book->object(id);
        m_drag = o.type == ObjPolygon && m_book->polyEditMode() ? DragPoint : DragResize;
        m_target = id;
        m_handle = handle;
        m_start = m_now = pos;
        return true;
    }
    id = objectAt(g, pos);
    if (!id) {
        // A press on no object clears the object selection and returns false, so the caller goes
        // on to handle the press itself.
        if (!m_book->selectedObjects().isEmpty()) {
            m_book->objDeselectAll();
            emit selectionChanged();
            emit repaintNeeded();
        }
        return false;
    }
    // Ctrl or Shift on a selected object takes it out by reselecting all the others, and on an
    // unselected one adds it; a plain press on an already selected object keeps the whole
    // selection, so a drag moves all of it.
    const bool add = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    if (add && m_book->selectedObjects().contains(id)) {
        QList<int> keep = m_book->selectedObjects();
        keep.removeAll(id);
        m_book->objDeselectAll();
        for (int k : keep)
            m_book->objSelect(k, true);
    } else if (!m_book->selectedObjects().contains(id)) {
        m_book->objSelect(id, add);
    }
    // Every press on an object starts as a click; mouseMove turns it into a move once the mouse
    // has gone kSlop pixels.
    m_drag = DragClick;
    m_target = id;
    m_start = m_now = pos;
    emit selectionChanged();
    emit repaintNeeded();
    return true;
}

bool ObjectLayer::mouseMove(const SheetGeometry &g, QMouseEvent *event)
{
    Q_UNUSED(g)
    if (m_drag == DragNone)
        return false;
    // The current point feeds the rubber band and the release; nothing is committed before the
    // release.
    m_now = event->position();
    // Read-only objects stay where they are: the drag is refused when the mouse lets go.
    if (m_drag == DragClick && !m_readOnly && QLineF(m_start, m_now).length() >= kSlop)
        m_drag = DragMove;
    emit repaintNeeded();
    return true;
}

bool ObjectLayer::mouseRelease(const SheetGeometry &g, QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_drag == DragNone)
        return m_drag != DragNone;
    m_now = event->position();
    switch (m_drag) {
    case DragPolygon:
        return true; // a polygon goes on until a double click or a click on its first point
    case DragDraw:
        finishDrawing(g);
        break;
    case DragClick:
        // A read-only press that was dragged is refused rather than moved; an undragged one still
        // counts as a click, so buttons keep working.
        if (m_readOnly && QLineF(m_start, m_now).length() >= kSlop)
            emit refused();
        else
            click(g, m_target, m_now);
        break;
    default:
        // Move, resize and point drags all commit through applyDrag.
        applyDrag(g);
        break;
    }
    // Every finished drag ends here, so a later move is not taken for part of it.
    m_drag = DragNone;
    emit repaintNeeded();
    return true;
}

bool ObjectLayer::mouseDoubleClick(const SheetGeometry &g, QMouseEvent *event)
{
    // Outside polygon drawing a double click is claimed only when it lands on an object.
    if (m_drag != DragPolygon)
        return objectAt(g, event->position()) != 0;
    // The double click's place is the last point, whether or not a press gave it already.
    m_polygon << event->position();
    finishPolygon(g);
    return true;
}

void ObjectLayer::paintRubberBand(QPainter &p) const
{
    if (m_drag == DragNone || m_drag == DragClick)
        return;
    p.save();
    p.setPen(QPen(Qt::black, 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    const QPointF delta = m_now - m_start;
    switch (m_drag) {
    case DragDraw:
        // Line mode shows the segment itself; every other kind shows its box.
        if (m_book->mode() == ModeLine)
            p.drawLine(m_start, m_now);
        else
            p.drawRect(QRectF(m_start, m_now).normalized());
        break;
    case DragPolygon: {
        QPolygonF poly = m_polygon;
        poly << m_now;
        p.drawPolyline(poly);
        break;
    }
    // Move, resize and point drags show one dashed line from the press to the mouse, not the
    // object's new shape.
    default:
        p.drawLine(m_start, m_start + delta);
        break;
    }
    p.restore();
}

void ObjectLayer::finishDrawing(const SheetGeometry &g)
{
    const int type = typeOfMode(m_book->mode());
    QPointF a = m_start, b = m_now;
    if (QLineF(a, b).length() < kSlop) {
        // A click without a drag draws the kind at a size of its own.
        const qreal s = g.scale();
        b = a + (type == ObjChart ? QPointF(320 * s, 200 * s) : QPointF(64 * s, type == ObjLine ? 0 : 24 * s));
    }
    // Boxes are stored top-left to bottom-right; a line keeps its drawn direction so its ends stay
    // where the mouse put them.
    if (type != ObjLine) {
        const QRectF r = QRectF(a, b).normalized();
        a = r.topLeft();
        b = r.bottomRight();
    }
    double x1, y1, x2, y2;
    g.positionAt(a, &x1, &y1);
    g.positionAt(b, &x2, &y2);
    const int id = m_book->objCreate(type, x1, y1, x2, y2);
    DrawingObject o = m_book->object(id);
    // New objects are named by kind and id, such as "Button 5", and buttons, check boxes and
    // option buttons also show that name as their caption.
    o.name = kindName(type) + QLatin1Char(' ') + QString::number(id);
    if (type == ObjButton || type == ObjCheckBox || type == ObjOptionButton)
        o.text = o.name;
    if (type == ObjChart) {
        // A new chart takes its series from the first selected area cut to the used part of the
        // sheet: rows 2 to 5000 with a last used row of 12 give rows 2 to 12, and an area wholly
        // past the used part keeps only its first row or column.
        const Range sel = m_book->selectionEx(0);
        o.chartSeries = chartSeriesOfArea(*m_book, m_book->sheet(), sel.row1, sel.col1,
                                          std::min(sel.row2, std::max(sel.row1, m_book->lastRow())),
                                          std::min(sel.col2, std::max(sel.col1, m_book->lastCol())));
    }
    m_book->setObject(o);
    // Drawing mode ends after one object, and the new object becomes the selection.
    m_book->setMode(ModeNone);
    m_book->objSelect(id);
    emit objectsChanged();
    emit selectionChanged();
}

void ObjectLayer::finishPolygon(const SheetGeometry &g)
{
    m_drag = DragNone;
    QPolygonF poly = m_polygon;
    m_polygon.clear();
    // A double click ends with the point of its first press again.
    while (poly.size() > 1 && QLineF(poly.last(), poly[poly.size() - 2]).length() < kSlop)
        poly.removeLast();
    // Fewer than two points create nothing; the repaint only clears the band.
    if (poly.size() < 2) {
        emit repaintNeeded();
        return;
    }
    std::vector<QPointF> pos;
    // The box is the points' extent in position units, and each point is stored as an offset from
    // its top-left: positions (3,4) and (5,2) give a box from (3,2) to (5,4) and points (0,2) and
    // (2,0).
    double x1 = 1e9, y1 = 1e9, x2 = -1e9, y2 = -1e9;
    for (const QPointF &pt : poly) {
        double x, y;
        g.positionAt(pt, &x, &y);
        pos.emplace_back(x, y);
        x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
    }
    const int id = m_book->objCreate(ObjPolygon, x1, y1, x2, y2);
    DrawingObject o = m_book->object(id);
    o.name = kindName(ObjPolygon) + QLatin1Char(' ') + QString::number(id);
    for (const QPointF &p : pos)
        o.points << QPointF(p.x() - x1, p.y() - y1);
    m_book->setObject(o);
    m_book->setMode(ModeNone);
    m_book->objSelect(id);
    emit objectsChanged();
    emit selectionChanged();
    emit repaintNeeded();
}

void ObjectLayer::applyDrag(const SheetGeometry &g)
{
    const QPointF delta = m_now - m_start;
    // A release where the press was changes nothing and emits nothing.
    if (delta.isNull())
        return;
    // Each corner moves by the mouse offset in device pixels and is mapped back on its own, so an
    // object moves as far on screen as the mouse did however wide the columns it crosses.
    auto moved = [&g, &delta](double x, double y, bool dx, bool dy) {
        const QPointF p = pointAt(g, x, y) + QPointF(dx ? delta.x() : 0, dy ? delta.y() : 0);
        double nx, ny;
        g.positionAt(p, &nx, &ny);
        return QPointF(nx, ny);
    };
    if (m_drag == DragMove) {
        // Every selected object moves, not just the one pressed.
        for (int id : m_book->selectedObjects()) {
            DrawingObject o = m_book->object(id);
            const QPointF a = moved(o.x1, o.y1, true, true), b = moved(o.x2, o.y2, true, true);
            o.x1 = a.x(), o.y1 = a.y(), o.x2 = b.x(), o.y2 = b.y();
            m_book->setObject(o);
        }
    } else if (m_drag == DragPoint) {
        DrawingObject o = m_book->object(m_target);
        // A handle outside the point list changes nothing and emits nothing.
        if (m_handle < 0 || m_handle >= o.points.size())
            return;
        const QPointF p = moved(o.x1 + o.points[m_handle].x(), o.y1 + o.points[m_handle].y(), true, true);
        o.points[m_handle] = QPointF(p.x() - o.x1, p.y() - o.y1);
        // The box follows the points, and the points stay relative to its corner.
        double x1 = 1e9, y1 = 1e9, x2 = -1e9, y2 = -1e9;
        // With the box corner at (3,2) and points (0,0) and (2,2), moving the first point to (1,3)
        // gives a box from (1,3) to (5,4) and points (0,0) and (4,1).
        for (const QPointF &pt : o.points) {
            x1 = std::min(x1, o.x1 + pt.x()), y1 = std::min(y1, o.y1 + pt.y());
            x2 = std::max(x2, o.x1 + pt.x()), y2 = std::max(y2, o.y1 + pt.y());
        }
        for (QPointF &pt : o.points)
            pt = QPointF(o.x1 + pt.x() - x1, o.y1 + pt.y() - y1);
        o.x1 = x1, o.y1 = y1, o.x2 = x2, o.y2 = y2;
        m_book->setObject(o);
    } else if (m_drag == DragResize) {
        DrawingObject o = m_book->object(m_target);
        if (o.type == ObjLine) {
            // Handle 0 moves a line's first end and handle 1 its second, wherever they lie.
            const QPointF p = m_handle == 0 ? moved(o.x1, o.y1, true, true) : moved(o.x2, o.y2, true, true);
            (m_handle == 0 ? o.x1 : o.x2) = p.x();
            (m_handle == 0 ? o.y1 : o.y2) = p.y();
        } else {
            // Handles 0, 6, 7 move the left edge; 2, 3, 4 the right; 0, 1, 2 the top; 4, 5, 6 the bottom.
            QRectF r = rectOf(o, g);
            const int h = m_handle;
            if (h == 0 || h == 6 || h == 7)
                r.setLeft(r.left() + delta.x());
            if (h >= 2 && h <= 4)
                r.setRight(r.right() + delta.x());
            if (h <= 2)
                r.setTop(r.top() + delta.y());
            if (h >= 4 && h <= 6)
                r.setBottom(r.bottom() + delta.y());
            // Normalising lets an edge be dragged past the opposite one: the box flips instead of
            // taking a negative size.
            r = r.normalized();
            const double oldW = o.x2 - o.x1, oldH = o.y2 - o.y1;
            g.positionAt(r.topLeft(), &o.x1, &o.y1);
            g.positionAt(r.bottomRight(), &o.x2, &o.y2);
            // Polygon points scale by the new size over the old in position units, so a box twice
            // as wide doubles each x offset; a zero old width or height puts every offset at 0 in
            // that direction.
            for (QPointF &pt : o.points)
                pt =
                    QPointF(oldW > 0 ? pt.x() * (o.x2 - o.x1) / oldW : 0, oldH > 0 ? pt.y() * (o.y2 - o.y1) / oldH : 0);
        }
        m_book->setObject(o);
    }
    emit objectsChanged();
}

void ObjectLayer::clearOtherOptionButtons(Workbook &book, int id)
{
    // Every other option button that the objFirstID and objNextID walk reaches is switched off as
    // one group; those already off are left alone, so only real changes are written.
    for (int other = book.objFirstID(); other != 0; other = book.objNextID(other))
        if (other != id && book.objType(other) == ObjOptionButton && book.objValue(other) != 0)
            book.objSetValue(other, 0);
}

void ObjectLayer::setReadOnly(bool on)
{
    m_readOnly = on;
    // Turning read-only on drops a drag or an unfinished polygon at once, so no later release can
    // commit it.
    if (on && m_drag != DragNone) {
        m_drag = DragNone;
        m_polygon.clear();
        emit repaintNeeded();
    }
}

void ObjectLayer::click(const SheetGeometry &g, int id, const QPointF &point)
{
    DrawingObject o = m_book->object(id);
    // Buttons report their click even in read-only mode; the other controls refuse there, and
    // shapes do nothing.
    if (o.type == ObjButton) {
        emit buttonClicked(id);
    } else if (m_readOnly) {
        // A check box, option button or list box keeps its value: it is saved with the file.
        if (o.type == ObjCheckBox || o.type == ObjOptionButton || o.type == ObjListBox)
            emit refused();
    } else if (o.type == ObjCheckBox) {
        // A mixed check box (value 2) becomes checked, as an unchecked one does; only a checked
        // one clears.
        m_book->objSetValue(id, o.value == 1 ? 0 : 1);
        emit objectsChanged();
    } else if (o.type == ObjOptionButton) {
        // Pressing an option button that is already on changes nothing.
        if (o.value == 1)
            return;
        clearOtherOptionButtons(*m_book, id);
        m_book->objSetValue(id, 1);
        emit objectsChanged();
    } else if (o.type == ObjListBox) {
        const auto range = rangeOfText(*m_book, o.listRange);
        const int count = range ? int(textsOf(*m_book, *range).size()) : 0;
        // The row is 1-based like the value: with rows 16 pixels high, a press 40 pixels below the
        // top gives (40-1)/16 = 2.4, so row 3; a row past the items, or the one already chosen,
        // changes nothing.
        const int item = int((point.y() - rectOf(o, g).top() - 1) / listLine(g.scale())) + 1;
        if (item >= 1 && item <= count && item != o.value) {
            m_book->objSetValue(id, item);
            emit objectsChanged();
        }
    }
}

void ObjectLayer::deleteSelected()
{
    const QList<int> ids = m_book->selectedObjects();
    if (ids.isEmpty())
        return;
    // The read-only refusal comes after the empty check, so a delete with nothing selected stays
    // silent.
    if (m_readOnly) {
        emit refused();
        return;
    }
    for (int id : ids)
        m_book->objDelete(id);
    emit objectsChanged();
    emit selectionChanged();
    emit repaintNeeded();
}

} // namespace sheet
