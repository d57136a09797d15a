// Placing cells on a device: sizes at a scale, hidden rows and columns, scrolling, and the way
// back from a point to its cell and to a drawing object's sheet position.
#include "platform/sheet/sheetdata.h"
#include "platform/sheetview/sheetgeometry.h"

#include <QtTest>

using namespace sheet;

class TestSheetGeometry : public QObject {
    Q_OBJECT
private slots:
    void sizes_data();
    void sizes();
    void pointToCell_data();
    void pointToCell();
    void objectPositionsRoundTrip();
    void rangeInRect();
};

static SheetData sampleSheet()
{
    SheetData sd;
    sd.setColWidths(2, 2, 256 * 20, false); // B: twenty characters
    sd.setRowHeights(3, 3, 600, false);     // row 3: 30 points
    sd.setColsHidden(3, 3, true);           // C hidden
    sd.setRowsHidden(5, 6, true);           // 5 and 6 hidden
    return sd;
}

void TestSheetGeometry::sizes_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<int>("colA");
    QTest::addColumn<int>("colB");
    QTest::addColumn<int>("row1");
    QTest::addColumn<int>("row3");
    QTest::addColumn<int>("leftOfD"); // hidden C takes no room
    QTest::addColumn<int>("topOf7");  // hidden 5 and 6 take none either
    // Standard column of nine characters, standard row of 12.75 points.
    QTest::newRow("100 %") << 1.0 << 63 << 140 << 17 << 40 << 203 << 17 + 17 + 40 + 17;
    QTest::newRow("200 %") << 2.0 << 126 << 280 << 34 << 80 << 406 << 2 * (17 + 17 + 40 + 17);
    QTest::newRow("50 %") << 0.5 << 32 << 70 << 9 << 20 << 102 << 46;
}

void TestSheetGeometry::sizes()
{
    QFETCH(qreal, scale);
    const SheetGeometry g(sampleSheet(), scale);
    QTEST(g.colWidth(1), "colA");
    QTEST(g.colWidth(2), "colB");
    QTEST(g.rowHeight(1), "row1");
    QTEST(g.rowHeight(3), "row3");
    QCOMPARE(g.colWidth(3), 0);
    QVERIFY(!g.colShown(3));
    QVERIFY(!g.rowShown(5));
    QTEST(g.colLeft(4), "leftOfD");
    QTEST(g.rowTop(7), "topOf7");
    QCOMPARE(g.maxRow(), kMaxRows);
    QCOMPARE(g.maxCol(), kMaxCols);
}

void TestSheetGeometry::pointToCell_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    // Origin at (40, 20), the corner after the headings; scrolled so that B2 is the first cell.
    QTest::newRow("first cell") << QPoint(40, 20) << 2 << 2;
    QTest::newRow("heading above") << QPoint(50, 19) << 0 << 2;
    QTest::newRow("heading left") << QPoint(39, 30) << 2 << 0;
    QTest::newRow("last pixel of B") << QPoint(40 + 139, 20) << 2 << 2;
    QTest::newRow("next to B is D, C hidden") << QPoint(40 + 140, 20) << 2 << 4;
    QTest::newRow("row 3 of 40 pixels") << QPoint(40, 20 + 17 + 39) << 3 << 2;
    QTest::newRow("after 4 comes 7") << QPoint(40, 20 + 17 + 40 + 17) << 7 << 2;
}

void TestSheetGeometry::pointToCell()
{
    QFETCH(QPoint, point);
    SheetGeometry g(sampleSheet());
    g.setOrigin(QPoint(40, 20));
    g.setTopLeft(2, 2);
    QTEST(g.rowAt(point.y()), "row");
    QTEST(g.colAt(point.x()), "col");
    QFETCH(int, row);
    QFETCH(int, col);
    if (row > 0 && col > 0)
        QVERIFY(g.cellRect(row, col).contains(point));
}

void TestSheetGeometry::objectPositionsRoundTrip()
{
    SheetGeometry g(sampleSheet(), 2.0);
    g.setOrigin(QPoint(30, 18));
    g.setTopLeft(2, 1);
    // Half way across B, a quarter down row 3.
    const QPointF p = g.pointOfPosition(2.5, 3.25);
    QCOMPARE(p.x(), 30 + 2.0 * (63 + 70));
    QCOMPARE(p.y(), 18 + 2.0 * (17 + 10));
    double col = 0, row = 0;
    g.positionAt(p, &col, &row);
    QCOMPARE(col, 2.5);
    QCOMPARE(row, 3.25);
    // A point in a hidden column's place belongs to the column after it.
    g.positionAt(QPointF(g.colLeft(4) + 1, p.y()), &col, &row);
    QVERIFY(col > 4.0 && col < 4.1);
    // Positions far outside the sheet (a damaged file) land on its edges.
    QCOMPARE(g.pointOfPosition(1e300, -1e300), g.pointOfPosition(1e9, 1));
    QVERIFY(std::isfinite(g.pointOfPosition(-1e300, 2).x()));
}

void TestSheetGeometry::rangeInRect()
{
    SheetGeometry g(sampleSheet());
    g.setOrigin(QPoint(40, 20));
    const Range r = g.rangeIn(QRect(0, 0, 300, 100));
    QCOMPARE(r.row1, 1);
    QCOMPARE(r.col1, 1);
    QCOMPARE(r.col2, 4); // 40 + 63 + 140 = 243 < 300 : D holds 299
    QCOMPARE(r.row2, g.rowAt(99));
    QVERIFY(g.rangeIn(QRect(0, 0, 30, 10)).row1 > g.rangeIn(QRect(0, 0, 30, 10)).row2);
    // The edge of a range covers its cells.
    QCOMPARE(g.rangeRect(Range{2, 2, 3, 4}),
             QRect(QPoint(40 + 63, 20 + 17), QPoint(40 + 63 + 140 + 63 - 1, 20 + 17 + 17 + 40 - 1)));
}

QTEST_GUILESS_MAIN(TestSheetGeometry)
#include "tst_sheetgeometry.moc"
