// Drawing objects and charts painted over a sheet, and worked with the mouse on a small host:
// selection, moving, resizing, drawing in each mode, polygon points, form controls; and the
// objects kept in the workbook's own file.
#include "platform/sheet/vtsfile.h"
#include "platform/sheet/workbook.h"
#include "platform/sheetview/chartpainter.h"
#include "platform/sheetview/objectlayer.h"
#include "platform/sheetview/sheetgeometry.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

using namespace sheet;

namespace {

// Default sizes at 100 %: columns 63 pixels wide, rows 17 high, A1 at the origin.
constexpr int kCol = 63, kRow = 17;

// Paints only the object layer, for the book's current sheet, onto a white 640x400 image. With
// selection set, handles are drawn for the selected objects.
QImage paintSheet(const Workbook &book, const ObjectLayer &layer, bool selection = false)
{
    QImage img(640, 400, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    layer.paint(p, SheetGeometry(book.sheetAt(book.sheet())), 0, selection);
    return img;
}

// Sums the absolute differences of the three channels. For example, (250,250,250) lies 15 from
// white; a tolerance of 0 asks for an exact match.
bool near(QRgb a, const QColor &b, int tolerance = 40)
{
    return std::abs(qRed(a) - b.red()) + std::abs(qGreen(a) - b.green()) + std::abs(qBlue(a) - b.blue()) <= tolerance;
}

// Counts pixels of the area, both edges included, whose colour is within the tolerance of c.
int countColor(const QImage &img, const QRect &area, const QColor &c, int tolerance = 40)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += near(img.pixel(x, y), c, tolerance) ? 1 : 0;
    return n;
}

// A bare grid stand-in: it hands its mouse events to the layer as the grid widget does.
class Host : public QWidget {
public:
    // repaintNeeded is wired to update(), so a change the layer reports schedules a repaint of the
    // host.
    Host(Workbook &book) : book(book), layer(&book)
    {
        resize(640, 400);
        connect(&layer, &ObjectLayer::repaintNeeded, this, qOverload<>(&QWidget::update));
    }
    // Geometry is rebuilt for each event from the current sheet, so column and row changes are
    // always taken into account.
    SheetGeometry geometry() const { return SheetGeometry(book.sheetAt(book.sheet())); }
    Workbook &book;
    ObjectLayer layer;
    int passedOn = 0; // presses the layer left to the grid

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        // mousePress returns false when no object takes the press; the host counts such presses
        // instead of giving them to a grid.
        if (!layer.mousePress(geometry(), e))
            ++passedOn;
    }
    void mouseMoveEvent(QMouseEvent *e) override { layer.mouseMove(geometry(), e); }
    void mouseReleaseEvent(QMouseEvent *e) override { layer.mouseRelease(geometry(), e); }
    void mouseDoubleClickEvent(QMouseEvent *e) override { layer.mouseDoubleClick(geometry(), e); }
};

// Press, a move to the midpoint, a move to the end, then release, all with the same modifiers. The
// layer thus sees motion between press and release.
void drag(QWidget *w, QPoint from, QPoint to, Qt::KeyboardModifiers mods = {})
{
    QTest::mousePress(w, Qt::LeftButton, mods, from);
    QTest::mouseMove(w, (from + to) / 2);
    QTest::mouseMove(w, to);
    QTest::mouseRelease(w, Qt::LeftButton, mods, to);
}

} // namespace

// Each test builds its own Workbook, and most drive an ObjectLayer through Host with simulated
// mouse events. Positions are in cell units, where x = pixel / kCol + 1; for example, pixel 126 is
// column 3.0.
class TestObjectLayer : public QObject {
    Q_OBJECT
private slots:
    void paintsEachKind_data();
    void paintsEachKind();
    void selectionHandles();
    void columnAndPieCharts();
    void fortySlicesEachHaveTheirColour();
    void chartFromSelectedArea();
    void hitTestFollowsZOrder();
    void drawInEachMode_data();
    void drawInEachMode();
    void clickDrawsDefaultSize();
    void selectMoveAndResize();
    void ctrlClickAddsAndRemoves();
    void polygonDrawnAndItsPointsEdited();
    void checkBoxAndListBoxAnswerClicks();
    void deleteSelected();
    void wildPositionsStayOnTheSheet();
    void objectsKeptInOwnFile();
};

void TestObjectLayer::paintsEachKind_data()
{
    // Objects over B2:E5 (x 63-252, y 17-85); the spot inside must be ink, the one outside not.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("pattern");
    QTest::addColumn<QPoint>("inside");
    QTest::addColumn<QPoint>("outside");
    // The outline rectangle has ink on its left edge at x 63 but none in its middle. The oval
    // leaves the corner at (66,20) blank.
    QTest::newRow("filled rectangle") << int(ObjRectangle) << int(PatternSolid) << QPoint(150, 50) << QPoint(300, 50);
    QTest::newRow("rectangle outline") << int(ObjRectangle) << int(PatternNone) << QPoint(63, 50) << QPoint(150, 50);
    QTest::newRow("filled oval") << int(ObjOval) << int(PatternSolid) << QPoint(157, 51) << QPoint(66, 20);
    // The line runs corner to corner through the centre (157,51), so a point above the centre
    // stays blank.
    QTest::newRow("line") << int(ObjLine) << int(PatternNone) << QPoint(157, 51) << QPoint(157, 20);
    QTest::newRow("arc") << int(ObjArc) << int(PatternNone) << QPoint(64, 17) << QPoint(70, 80);
    QTest::newRow("button") << int(ObjButton) << int(PatternNone) << QPoint(100, 30) << QPoint(300, 30);
    QTest::newRow("list box") << int(ObjListBox) << int(PatternNone) << QPoint(63, 60) << QPoint(40, 60);
}

void TestObjectLayer::paintsEachKind()
{
    QFETCH(int, type);
    QFETCH(int, pattern);
    QFETCH(QPoint, inside);
    QFETCH(QPoint, outside);
    Workbook b;
    const int id = b.objCreate(type, 2, 2, 5, 6);
    DrawingObject o = b.object(id);
    o.pattern = pattern;
    // 0x0000FF read as 0x00BBGGRR is pure red.
    o.fillColor = 0x0000FF; // red
    o.lineColor = 0x000000;
    b.setObject(o);
    ObjectLayer layer(&b);
    const QImage img = paintSheet(b, layer);
    const QRgb in = img.pixel(inside), out = img.pixel(outside);
    // Inside must differ from white by more than 30; the point outside must be exactly white.
    QVERIFY2(!near(in, Qt::white, 30), qPrintable(QColor(in).name()));
    QVERIFY2(near(out, Qt::white, 0), qPrintable(QColor(out).name()));
    if (pattern == PatternSolid)
        QVERIFY(near(in, Qt::red));
}

void TestObjectLayer::selectionHandles()
{
    Workbook b;
    const int id = b.objCreate(ObjRectangle, 2, 2, 5, 6);
    ObjectLayer layer(&b);
    // Before selection nothing is drawn just inside the top-left corner, so the handle checked
    // below comes from selecting.
    QVERIFY(near(paintSheet(b, layer, true).pixel(63 + 2, 17 + 2), Qt::white, 0));
    b.objSelect(id);
    const QImage img = paintSheet(b, layer, true);
    // Corners and the bottom middle of x 63-252, y 17-85 (157 is the middle). Each is sampled 2
    // pixels in, inside the handle.
    for (QPoint handle : {QPoint(63, 17), QPoint(252, 17), QPoint(252, 85), QPoint(157, 85)})
        QVERIFY2(near(img.pixel(handle + QPoint(2, 2)), Qt::black), qPrintable(QString::number(handle.x())));
}

void TestObjectLayer::columnAndPieCharts()
{
    Workbook b;
    b.setTextRC(1, 2, QStringLiteral("Q1"));
    b.setTextRC(1, 3, QStringLiteral("Q2"));
    b.setTextRC(1, 4, QStringLiteral("Q3"));
    b.setTextRC(2, 1, QStringLiteral("Sales"));
    b.setTextRC(3, 1, QStringLiteral("Costs"));
    for (int c = 2; c <= 4; ++c) {
        b.setNumberRC(2, c, c * 100);
        b.setNumberRC(3, c, 50);
    }
    // The chart spans column 1 to 8 and row 5 to 20, which is pixels 0 to 441 across and 68 to 323
    // down, the same as area below.
    const int id = b.objCreate(ObjChart, 1, 5, 8, 20);
    DrawingObject o = b.object(id);
    o.chartSeries = QStringList{"B2:D2", "B3:D3"};
    o.chartTitle = QStringLiteral("Plan");
    b.setObject(o);
    // Series names come from column A beside each range and categories from row 1 above them.
    const ChartData data = chartDataOf(b, o);
    QCOMPARE(data.series.size(), size_t(2));
    QCOMPARE(data.series[0].name, QStringLiteral("Sales"));
    QCOMPARE(data.series[1].name, QStringLiteral("Costs"));
    QCOMPARE(data.categories, (QStringList{"Q1", "Q2", "Q3"}));
    QCOMPARE(data.series[0].values, (std::vector<double>{200, 300, 400}));
    ObjectLayer layer(&b);
    const QRect area(0, 4 * kRow, 7 * kCol, 15 * kRow);
    for (int type : {int(ChartColumn), int(ChartBar), int(ChartLine), int(ChartArea), int(ChartPie)}) {
        o.chartType = type;
        b.setObject(o);
        const QImage img = paintSheet(b, layer);
        // Both series' colours must show in every chart type. The band above the chart, rows 0 to
        // 67, must not contain the first colour.
        QVERIFY2(countColor(img, area, chartColor(0), 10) > 100, qPrintable(QString::number(type)));
        QVERIFY2(countColor(img, area, chartColor(1), 10) > 50, qPrintable(QString::number(type)));
        QVERIFY(countColor(img, QRect(0, 0, 640, 4 * kRow - 1), chartColor(0), 10) == 0); // stays in its box
    }
    // The column of the largest value stands taller than the smallest.
    o.chartType = ChartColumn;
    b.setObject(o);
    const QImage img = paintSheet(b, layer);
    const QRect r = ObjectLayer::rectOf(o, SheetGeometry(b.sheetAt(1))).toRect();
    // For each pixel column across the chart, the count of first-series pixels. Columns of 10 or
    // fewer, such as the legend swatch, are skipped.
    std::vector<int> heights; // of the first series' colour, column by column of pixels
    for (int x = r.left(); x < r.right(); ++x)
        if (const int n = countColor(img, QRect(x, r.top(), 1, r.height()), chartColor(0), 10); n > 10)
            heights.push_back(n); // the legend's swatch is shorter

    QVERIFY(!heights.empty());
    // Sales run from 200 to 400, so the last bar should be about twice the first; at least 1.5
    // times is required.
    QVERIFY2(heights.back() > heights.front() * 3 / 2,
             qPrintable(QStringLiteral("%1 %2").arg(heights.front()).arg(heights.back())));
}

// A pie of forty categories: the legend tells every slice from every other, and no swatch is so
// light that it vanishes on white paper.
void TestObjectLayer::fortySlicesEachHaveTheirColour()
{
    // Colour difference weighted for the eye (the "redmean" approximation), 0 to about 765.
    const auto difference = [](const QColor &a, const QColor &b) {
        const double r = (a.red() + b.red()) / 2.0;
        const double dr = a.red() - b.red(), dg = a.green() - b.green(), db = a.blue() - b.blue();
        return std::sqrt((2 + r / 256) * dr * dr + 4 * dg * dg + (2 + (255 - r) / 256) * db * db);
    };
    for (int i = 0; i < 40; ++i) {
        const QColor c = chartColor(i);
        // The weights are the Rec. 709 luma coefficients. Below 230 of 255 keeps every colour
        // visibly darker than white.
        const double luminance = 0.2126 * c.red() + 0.7152 * c.green() + 0.0722 * c.blue();
        QVERIFY2(luminance < 230, qPrintable(QStringLiteral("%1 %2").arg(i).arg(c.name())));
        // Each pair is compared once: 40 * 39 / 2 = 780 pairs.
        for (int j = 0; j < i; ++j)
            QVERIFY2(
                difference(c, chartColor(j)) >= 50,
                qPrintable(QStringLiteral("%1 %2 and %3 %4").arg(j).arg(chartColor(j).name()).arg(i).arg(c.name())));
    }
}

void TestObjectLayer::chartFromSelectedArea()
{
    Workbook b;
    b.setTextRC(1, 2, QStringLiteral("Jan"));
    b.setTextRC(1, 3, QStringLiteral("Feb"));
    b.setTextRC(2, 1, QStringLiteral("Sales"));
    b.setTextRC(3, 1, QStringLiteral("Costs"));
    b.setNumberRC(2, 2, 1);
    // The area A1:C3 with labels and B2:C3 without give the same series, one per row.
    QCOMPARE(chartSeriesOfArea(b, 1, 1, 1, 3, 3), (QStringList{"Sheet1!B2:C2", "Sheet1!B3:C3"}));
    QCOMPARE(chartSeriesOfArea(b, 1, 2, 2, 3, 3), (QStringList{"Sheet1!B2:C2", "Sheet1!B3:C3"}));
    // B2:C6, five rows by two columns, gives one series per column.
    QCOMPARE(chartSeriesOfArea(b, 1, 2, 2, 6, 3), (QStringList{"Sheet1!B2:B6", "Sheet1!C2:C6"}));
    b.setSheetName(1, QStringLiteral("Plan A"));
    // A sheet name with a space is quoted in the reference.
    QCOMPARE(chartSeriesOfArea(b, 1, 2, 2, 2, 3), (QStringList{"'Plan A'!B2:C2"}));
    // Drawn in chart mode, the chart takes the selected area.
    b.setSelection(1, 1, 3, 3);
    Host host(b);
    b.setMode(ModeChart);
    // The drag is away from the data, and the chart takes A1:C3 from the selection, not from where
    // it was drawn.
    drag(&host, QPoint(300, 100), QPoint(500, 250));
    QCOMPARE(b.objCount(), 1);
    const DrawingObject chart = b.object(b.objFirstID());
    QCOMPARE(chart.type, int(ObjChart));
    QCOMPARE(chart.chartSeries, (QStringList{"'Plan A'!B2:C2", "'Plan A'!B3:C3"}));
    QCOMPARE(chartDataOf(b, chart).series.at(1).name, QStringLiteral("Costs"));
}

void TestObjectLayer::hitTestFollowsZOrder()
{
    Workbook b;
    const int back = b.objCreate(ObjRectangle, 2, 2, 5, 6);
    const int front = b.objCreate(ObjOval, 3, 3, 6, 8);
    const int line = b.objCreate(ObjLine, 1, 10, 4, 10);
    ObjectLayer layer(&b);
    const SheetGeometry g(b.sheetAt(1));
    // (220.5, 68) lies in both the rectangle and the oval; the oval, made later, is in front and
    // wins.
    QCOMPARE(layer.objectAt(g, QPointF(3.5 * kCol, 4 * kRow)), front);
    QCOMPARE(layer.objectAt(g, QPointF(1.2 * kCol, 1.2 * kRow)), back);
    // A point 2 pixels below the line at y 153 hits it, while 8 pixels away hits nothing, and 0
    // comes back.
    QCOMPARE(layer.objectAt(g, QPointF(2 * kCol, 9 * kRow + 2)), line);
    QCOMPARE(layer.objectAt(g, QPointF(2 * kCol, 9 * kRow + 8)), 0);
    b.objSelect(front);
    // After being sent to the back, the oval loses the shared point to the rectangle. Bringing it
    // to the front wins it back.
    b.objSendToBack();
    QCOMPARE(layer.objectAt(g, QPointF(3.5 * kCol, 4 * kRow)), back);
    b.objSelect(front);
    b.objBringToFront();
    QCOMPARE(layer.objectAt(g, QPointF(3.5 * kCol, 4 * kRow)), front);
}

void TestObjectLayer::drawInEachMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("name");
    QTest::newRow("line") << int(ModeLine) << "Line 1";
    QTest::newRow("rectangle") << int(ModeRectangle) << "Rectangle 1";
    QTest::newRow("oval") << int(ModeOval) << "Oval 1";
    QTest::newRow("arc") << int(ModeArc) << "Arc 1";
    QTest::newRow("chart") << int(ModeChart) << "Chart 1";
    QTest::newRow("button") << int(ModeButton) << "Button 1";
    QTest::newRow("check box") << int(ModeCheckBox) << "Check Box 1";
    QTest::newRow("list box") << int(ModeListBox) << "List Box 1";
}

void TestObjectLayer::drawInEachMode()
{
    QFETCH(int, mode);
    QFETCH(QString, name);
    Workbook b;
    Host host(b);
    QSignalSpy changed(&host.layer, &ObjectLayer::objectsChanged);
    b.setMode(mode);
    // From (126,34) to (252,85): x1 = 126/63 + 1 = 3, y1 = 34/17 + 1 = 3, x2 = 252/63 + 1 = 5, y2
    // = 85/17 + 1 = 6.
    drag(&host, QPoint(2 * kCol, 2 * kRow), QPoint(4 * kCol, 5 * kRow));
    QCOMPARE(b.objCount(), 1);
    const DrawingObject o = b.object(b.objFirstID());
    QCOMPARE(o.type, mode);
    QCOMPARE(o.name, name);
    QCOMPARE(o.x1, 3.0);
    QCOMPARE(o.y1, 3.0);
    QCOMPARE(o.x2, 5.0);
    QCOMPARE(o.y2, 6.0);
    if (mode == ModeButton || mode == ModeCheckBox)
        QCOMPARE(o.text, name);
    QCOMPARE(b.mode(), int(ModeNone)); // one object a drag
    // The new object ends up as the only selected one, the layer reports one change, and the press
    // is not passed on.
    QCOMPARE(b.selectedObjects(), QList<int>{o.id});
    QCOMPARE(changed.size(), 1);
    QCOMPARE(host.passedOn, 0);
}

void TestObjectLayer::clickDrawsDefaultSize()
{
    Workbook b;
    Host host(b);
    b.setMode(ModeRectangle);
    // A click without a drag draws the rectangle at the click point, 64 by 24 pixels.
    QTest::mouseClick(&host, Qt::LeftButton, {}, QPoint(kCol, kRow));
    QCOMPARE(b.objCount(), 1);
    const QRectF r = ObjectLayer::rectOf(b.object(b.objFirstID()), host.geometry());
    QCOMPARE(r.topLeft(), QPointF(kCol, kRow));
    QCOMPARE(r.size(), QSizeF(64, 24));
}

void TestObjectLayer::selectMoveAndResize()
{
    Workbook b;
    const int id = b.objCreate(ObjRectangle, 2, 2, 4, 4); // 63,17 - 189,51
    Host host(b);
    QSignalSpy selected(&host.layer, &ObjectLayer::selectionChanged);
    // A press on the sheet away from objects is the grid's.
    QTest::mouseClick(&host, Qt::LeftButton, {}, QPoint(400, 300));
    QCOMPARE(host.passedOn, 1);
    // Dragging from inside the rectangle by one column and one row selects it and moves it from
    // 2,2-4,4 to 3,3-5,5.
    drag(&host, QPoint(100, 30), QPoint(100 + kCol, 30 + kRow));
    QCOMPARE(b.selectedObjects(), QList<int>{id});
    QVERIFY(selected.size() >= 1);
    DrawingObject o = b.object(id);
    QCOMPARE(o.x1, 3.0);
    QCOMPARE(o.y1, 3.0);
    QCOMPARE(o.x2, 5.0);
    QCOMPARE(o.y2, 5.0);
    // The bottom-right handle at (252, 68) drags that corner only.
    drag(&host, QPoint(4 * kCol, 4 * kRow), QPoint(6 * kCol, 7 * kRow));
    o = b.object(id);
    QCOMPARE(o.x1, 3.0);
    QCOMPARE(o.y1, 3.0);
    QCOMPARE(o.x2, 7.0);
    QCOMPARE(o.y2, 8.0);
    // A press off every object drops the object selection and is passed on.
    QTest::mouseClick(&host, Qt::LeftButton, {}, QPoint(600, 380));
    QVERIFY(b.selectedObjects().isEmpty());
    QCOMPARE(host.passedOn, 2);
}

void TestObjectLayer::ctrlClickAddsAndRemoves()
{
    Workbook b;
    const int a = b.objCreate(ObjRectangle, 2, 2, 3, 3);
    const int c = b.objCreate(ObjRectangle, 5, 2, 6, 3);
    Host host(b);
    // A plain click selects a; a Ctrl-click at (272,25), inside c's x 252-315, adds c.
    QTest::mouseClick(&host, Qt::LeftButton, {}, QPoint(90, 25));
    QTest::mouseClick(&host, Qt::LeftButton, Qt::ControlModifier, QPoint(4 * kCol + 20, 25));
    QCOMPARE(b.selectedObjects(), (QList<int>{a, c}));
    // Both move together.
    drag(&host, QPoint(90, 25), QPoint(90, 25 + kRow));
    QCOMPARE(b.object(a).y1, 3.0);
    QCOMPARE(b.object(c).y1, 3.0);
    // a now sits one row lower; a Ctrl-click on it removes it from the selection and leaves c.
    QTest::mouseClick(&host, Qt::LeftButton, Qt::ControlModifier, QPoint(90, 25 + kRow));
    QCOMPARE(b.selectedObjects(), QList<int>{c});
}

void TestObjectLayer::polygonDrawnAndItsPointsEdited()
{
    Workbook b;
    Host host(b);
    b.setMode(ModePolygon);
    const QList<QPoint> points{QPoint(kCol, kRow), QPoint(3 * kCol, kRow), QPoint(3 * kCol, 4 * kRow)};
    for (QPoint p : points)
        QTest::mouseClick(&host, Qt::LeftButton, {}, p);
    QCOMPARE(b.objCount(), 0); // still drawing
    QCOMPARE(b.mode(), int(ModePolygon));
    // Three clicks and a closing double-click make four points, the last at the double-click.
    QTest::mouseDClick(&host, Qt::LeftButton, {}, QPoint(kCol, 4 * kRow));
    QCOMPARE(b.objCount(), 1);
    DrawingObject o = b.object(b.objFirstID());
    QCOMPARE(o.type, int(ObjPolygon));
    QCOMPARE(o.points.size(), 4);
    // polygonOf turns the stored points back into sheet pixels; point 2 is the third click, at
    // (189,68).
    QCOMPARE(ObjectLayer::polygonOf(o, host.geometry()).at(2), QPointF(3 * kCol, 4 * kRow));
    QCOMPARE(b.mode(), int(ModeNone));
    // With point editing on, dragging a point moves that point alone.
    b.setPolyEditMode(true);
    drag(&host, QPoint(3 * kCol, 4 * kRow), QPoint(5 * kCol, 6 * kRow));
    o = b.object(o.id);
    const QPolygonF poly = ObjectLayer::polygonOf(o, host.geometry());
    QCOMPARE(poly.at(2), QPointF(5 * kCol, 6 * kRow));
    QCOMPARE(poly.at(0), QPointF(kCol, kRow));
    QCOMPARE(o.x2, 6.0);
    QCOMPARE(o.y2, 7.0);
    // A click on the first point closes a shape as well.
    b.setMode(ModePolygon);
    // The fourth click lands within a pixel of the first point, (400,100), and closes the second
    // polygon without a double-click.
    for (QPoint p : {QPoint(400, 100), QPoint(500, 100), QPoint(450, 200), QPoint(401, 101)})
        QTest::mouseClick(&host, Qt::LeftButton, {}, p);
    QCOMPARE(b.objCount(), 2);
}

void TestObjectLayer::checkBoxAndListBoxAnswerClicks()
{
    Workbook b;
    for (int r = 1; r <= 3; ++r)
        b.setTextRC(r, 8, QStringLiteral("Item %1").arg(r));
    // Check box at x 63-189, y 17-34; list box at x 63-189, y 68-187; button at x 252-315, y
    // 17-34.
    const int box = b.objCreate(ObjCheckBox, 2, 2, 4, 3);
    const int list = b.objCreate(ObjListBox, 2, 5, 4, 12);
    const int button = b.objCreate(ObjButton, 5, 2, 6, 3);
    DrawingObject l = b.object(list);
    l.listRange = QStringLiteral("H1:H3");
    b.setObject(l);
    Host host(b);
    QSignalSpy clicked(&host.layer, &ObjectLayer::buttonClicked);
    // Each click inside the check box flips its value between 1 and 0.
    QTest::mouseClick(&host, Qt::LeftButton, {}, QPoint(70, 25));
    QCOMPARE(b.objValue(box), 1);
    QTest::mouseClick(&host, Qt::LeftButton, {}, QPoint(70, 25));
    QCOMPARE(b.objValue(box), 0);
    // The second line of the list box.
    const QRectF r = ObjectLayer::rectOf(b.object(list), host.geometry());
    // 22 pixels below the list's top falls on the second of the three items from H1:H3, and the
    // value counts from 1.
    QTest::mouseClick(&host, Qt::LeftButton, {}, QPoint(int(r.left()) + 10, int(r.top()) + 22));
    QCOMPARE(b.objValue(list), 2);
    const QImage img = paintSheet(b, host.layer);
    // The chosen line is drawn in 0x3366CC, and more than 100 such pixels must appear inside the
    // list box.
    QVERIFY(countColor(img, r.toRect(), QColor(0x33, 0x66, 0xCC), 10) > 100); // the chosen line shows
    QTest::mouseClick(&host, Qt::LeftButton, {}, QPoint(4 * kCol + 20, 25));
    // The button click emits buttonClicked once, carrying the button's id.
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), button);

    // Option buttons are one group per sheet: a click chooses one and clears the others, a click on
    // the chosen one leaves it chosen; a check box beside them is not part of the group.
    const int opt1 = b.objCreate(ObjOptionButton, 8, 2, 10, 3);
    const int opt2 = b.objCreate(ObjOptionButton, 8, 4, 10, 5);
    b.objSetValue(opt1, 1);
    b.objSetValue(box, 1);
    // (461,59) falls inside opt2, at x 441-567, y 51-68.
    QTest::mouseClick(&host, Qt::LeftButton, {}, QPoint(7 * kCol + 20, 3 * kRow + 8));
    QCOMPARE(b.objValue(opt2), 1);
    QCOMPARE(b.objValue(opt1), 0);
    QCOMPARE(b.objValue(box), 1);
    QTest::mouseClick(&host, Qt::LeftButton, {}, QPoint(7 * kCol + 20, 3 * kRow + 8));
    QCOMPARE(b.objValue(opt2), 1);
    const QRectF o2 = ObjectLayer::rectOf(b.object(opt2), host.geometry());
    // opt2 stays chosen after the second click, and its dot and caption show in black.
    QVERIFY(countColor(paintSheet(b, host.layer), o2.toRect(), Qt::black, 10) > 8); // its dot and caption
}

void TestObjectLayer::deleteSelected()
{
    Workbook b;
    const int a = b.objCreate(ObjRectangle, 2, 2, 3, 3);
    const int c = b.objCreate(ObjOval, 5, 2, 6, 3);
    ObjectLayer layer(&b);
    b.objSelect(a);
    // Only the selected rectangle goes, and the selection is left empty.
    layer.deleteSelected();
    QCOMPARE(b.objCount(), 1);
    QCOMPARE(b.objFirstID(), c);
    QVERIFY(b.selectedObjects().isEmpty());
}

void TestObjectLayer::wildPositionsStayOnTheSheet()
{
    // As a damaged file may give them: far beyond the sheet, or before it.
    Workbook b;
    b.objCreate(ObjRectangle, 2, 2, 1e300, -1e300);
    ObjectLayer layer(&b);
    const SheetGeometry g(b.sheetAt(1));
    const QRectF r = ObjectLayer::rectOf(b.object(b.objFirstID()), g);
    // x2 of 1e300 is held at the right edge of the last column, and y2 of -1e300 puts the top at
    // 0.
    QCOMPARE(r.right(), qreal(g.colLeft(g.maxCol() + 1)));
    QCOMPARE(r.top(), 0.0);
    const QImage img = paintSheet(b, layer);
    // The rectangle's left edge at x 63 is still drawn, 10 pixels down.
    QVERIFY(!near(img.pixel(kCol, 10), Qt::white, 0)); // its left edge shows
}

void TestObjectLayer::objectsKeptInOwnFile()
{
    Workbook b;
    // The fractional position 1.5, 2.25 must come back exactly from the file.
    const int chart = b.objCreate(ObjChart, 1.5, 2.25, 6, 12);
    DrawingObject o = b.object(chart);
    o.name = QStringLiteral("Sales chart");
    o.chartType = ChartArea;
    o.chartSeries = QStringList{"Sheet1!B2:D2", "Sheet1!B3:D3"};
    o.chartTitle = QStringLiteral("Sales");
    o.lineStyle = 3;
    o.lineColor = 0x123456;
    o.pattern = 7;
    o.fillColor = 0x00FF00;
    b.setObject(o);
    const int poly = b.objCreate(ObjPolygon, 2, 2, 4, 5);
    DrawingObject p = b.object(poly);
    p.points = {QPointF(0, 0), QPointF(2, 0.5), QPointF(1, 3)};
    b.setObject(p);
    const int box = b.objCreate(ObjCheckBox, 7, 1, 9, 2);
    // The check box's value is set before c is copied, so the value 1 is part of what gets
    // compared.
    b.objSetValue(box, 1);
    DrawingObject c = b.object(box);
    c.text = QStringLiteral("Include tax");
    b.setObject(c);
    const int list = b.objCreate(ObjListBox, 7, 3, 9, 8);
    DrawingObject l = b.object(list);
    l.listRange = QStringLiteral("H1:H3");
    l.value = 2;
    b.setObject(l);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("objects.vts"));
    // Written in the workbook's own format and read into a fresh book.
    b.write(path, FileVts);
    Workbook back;
    back.read(path);
    QCOMPARE(back.objCount(), 4);
    std::vector<DrawingObject> read;
    // Objects are walked in id order from objFirstID. The comparison below pairs them with
    // before[] in creation order.
    for (int id = back.objFirstID(); id; id = back.objNextID(id))
        read.push_back(back.object(id));
    const DrawingObject before[] = {o, p, c, l};
    for (size_t i = 0; i < 4; ++i) {
        const DrawingObject &x = before[i], &y = read[i];
        QCOMPARE(y.type, x.type);
        QCOMPARE(y.x1, x.x1);
        QCOMPARE(y.y1, x.y1);
        QCOMPARE(y.x2, x.x2);
        QCOMPARE(y.y2, x.y2);
        QCOMPARE(y.name, x.name);
        QCOMPARE(y.text, x.text);
        QCOMPARE(y.value, x.value);
        QCOMPARE(y.points, x.points);
        QCOMPARE(y.lineStyle, x.lineStyle);
        QCOMPARE(y.lineColor, x.lineColor);
        QCOMPARE(y.pattern, x.pattern);
        QCOMPARE(y.fillColor, x.fillColor);
        QCOMPARE(y.chartType, x.chartType);
        QCOMPARE(y.chartSeries, x.chartSeries);
        QCOMPARE(y.chartTitle, x.chartTitle);
        QCOMPARE(y.listRange, x.listRange);
    }
}

QTEST_MAIN(TestObjectLayer)
#include "tst_objectlayer.moc"
