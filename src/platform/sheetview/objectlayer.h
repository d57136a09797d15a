#pragma once
// The drawing objects of a sheet on screen and paper: painted over the cells through a
// SheetGeometry, found under the mouse, selected, moved and resized, drawn anew in the drawing
// modes, polygons edited point by point. The grid widget hands it its paint and mouse events;
// it keeps the objects in the workbook and says when they changed.
#include <QObject>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>

class QMouseEvent;
class QPainter;

namespace sheet {

class SheetGeometry;
class Workbook;
struct DrawingObject;

// The drawing modes: the next drag in the grid draws an object of that kind.
enum DrawMode {
    ModeNone = 0,
    ModeLine = 1,
    ModeRectangle = 2,
    ModeOval = 3,
    ModeArc = 4,
    ModeChart = 5,
    ModeOptionButton = 6,
    ModeButton = 7,
    ModePolygon = 8,
    ModeCheckBox = 9,
    ModeListBox = 10,
};

class ObjectLayer : public QObject {
    Q_OBJECT
public:
    explicit ObjectLayer(Workbook *book, QObject *parent = nullptr);

    // Paints the objects of sheet sheetNumber (0: the current one), back to front, with the
    // selection's handles when selection is true.
    void paint(QPainter &painter, const SheetGeometry &geometry, int sheetNumber = 0, bool selection = true) const;
    static void paintObject(QPainter &painter, const Workbook &book, const DrawingObject &o,
                            const SheetGeometry &geometry);

    // The option buttons of a sheet are one group: switches every one but `id` off.
    static void clearOtherOptionButtons(Workbook &book, int id);

    // The device rectangle of an object (of its end points for a line).
    static QRectF rectOf(const DrawingObject &o, const SheetGeometry &geometry);
    static QPolygonF polygonOf(const DrawingObject &o, const SheetGeometry &geometry);
    // The topmost object of the current sheet under point; 0 when none.
    int objectAt(const SheetGeometry &geometry, const QPointF &point) const;

    // Mouse events at device points of the geometry. Each returns true when the layer took the
    // event, so that the grid leaves its cells alone.
    bool mousePress(const SheetGeometry &geometry, QMouseEvent *event);
    bool mouseMove(const SheetGeometry &geometry, QMouseEvent *event);
    bool mouseRelease(const SheetGeometry &geometry, QMouseEvent *event);
    bool mouseDoubleClick(const SheetGeometry &geometry, QMouseEvent *event);
    // Whether a drag or a polygon is being drawn.
    bool busy() const { return m_drag != DragNone; }
    // The shape being drawn, in device points, for the grid to show while the mouse moves.
    void paintRubberBand(QPainter &painter) const;
    // Removes the selected objects.
    void deleteSelected();

    // Objects shown read-only (their file is): they are selected, and buttons clicked, but nothing
    // is drawn, moved, resized, switched or removed; each such try is refused (`refused`).
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool on);

signals:
    void objectsChanged(); // an object was made, moved, resized, removed or clicked into a state
    void selectionChanged();
    void buttonClicked(int id);
    void repaintNeeded();
    void refused(); // a change tried on read-only objects

private:
    enum Drag { DragNone, DragDraw, DragPolygon, DragMove, DragResize, DragPoint, DragClick };
    Workbook *m_book;
    Drag m_drag = DragNone;
    QPointF m_start, m_now;
    int m_target = 0; // the object moved, resized, edited or clicked
    int m_handle = -1;
    QPolygonF m_polygon; // device points while a polygon is drawn
    bool m_readOnly = false;

    int handleAt(const SheetGeometry &geometry, const QPointF &point, int *id) const;
    void finishDrawing(const SheetGeometry &geometry);
    void finishPolygon(const SheetGeometry &geometry);
    void applyDrag(const SheetGeometry &geometry);
    void click(const SheetGeometry &geometry, int id, const QPointF &point);
};

} // namespace sheet
