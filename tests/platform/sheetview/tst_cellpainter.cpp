// Cells painted onto an image: values in their number formats and colours, numbers fitted to the
// column, borders, fills, merged cells, text running on over empty neighbours and formula display.
#include "platform/sheet/workbook.h"
#include "platform/sheetview/cellpainter.h"
#include "platform/sheetview/sheetgeometry.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace sheet;

// initTestCase fills m_book once, and each paint test then paints that same book afresh and
// inspects its own cells. fittedNumbers and turnedText do not use the shared book.
class TestCellPainter : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void numberInItsFormat();
    void fittedNumbers_data();
    void fittedNumbers();
    void thickBorder();
    void mergedCell();
    void textRunsOnOnlyOverEmptyCells();
    void centredAcrossBlankCells();
    void solidFillAndHiddenColumn();
    void formulasShown();
    void turnedText_data();
    void turnedText();

private:
    Workbook m_book;
    // Paints A1:H14 of sheet 1 onto a fresh white 600x260 image, with formulas shown or values
    // shown as asked.
    QImage paint(bool showFormulas = false);
    // Built anew from sheet 1 on each call, so the widths and hidden column set in initTestCase
    // are taken into account.
    SheetGeometry geometry() const { return SheetGeometry(m_book.sheetAt(1)); }
};

// Pixels a text or a line put there: clearly darker than white and the gridlines' grey.
static bool isInk(QRgb c)
{
    // A pixel counts as ink when its darkest channel is below 170. White (255,255,255) and the
    // light grey of the gridlines stay out, while pure red (255,0,0) counts because its minimum is
    // 0.
    return std::min({qRed(c), qGreen(c), qBlue(c)}) < 170;
}

// Scans every pixel of the area and grows a box around each ink pixel. If no pixel is ink, the
// result is an empty QRect, which the tests check with isEmpty().
static QRect inkBox(const QImage &img, const QRect &area)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (isInk(img.pixel(x, y)))
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

// Inside a cell, away from its gridlines.
static QRect inner(const QRect &cell)
{
    // Trims one pixel off the top and left and two off the bottom and right. This keeps the cell's
    // own gridlines and border out of the ink search.
    return cell.adjusted(1, 1, -2, -2);
}

void TestCellPainter::initTestCase()
{
    Workbook &b = m_book;
    // Column B is widened (14 * 256) so that the formatted -1234.5 is drawn as text and not
    // replaced by #####.
    b.setColWidth(2, 2, 14 * 256);
    b.setEntryRC(2, 2, QStringLiteral("-1234.5"));
    b.setSelection(2, 2, 2, 2);
    // The second section applies to negatives: -1234.5 shows as "(1,234.50)" in red, which
    // numberInItsFormat looks for.
    b.setNumberFormat(QStringLiteral("#,##0.00;[Red](#,##0.00)"));
    b.setSelection(4, 2, 4, 2);
    // B4 gets a thick border; thickBorder checks it along the cell's bottom line.
    b.setBorder(0, 0, 0, 0, BorderThick);
    b.setEntryRC(6, 2, QStringLiteral("Heading"));
    b.setSelection(6, 2, 6, 4);
    // B6:D6 becomes one merged, centred cell holding "Heading".
    CellFormat merged = b.getCellFormat();
    merged.mergeCells = true;
    merged.alignHorizontal = AlignCenter;
    b.setCellFormat(merged);
    // B8's label can run on over the empty C8, but B9's cannot, because C9 holds the number 5.
    b.setEntryRC(8, 2, QStringLiteral("A long label that runs on"));
    b.setEntryRC(9, 2, QStringLiteral("A long label that runs on"));
    b.setEntryRC(9, 3, QStringLiteral("5"));
    b.setEntryRC(11, 2, QStringLiteral("=1+2"));
    b.setEntryRC(13, 2, QStringLiteral("Title"));
    b.setSelection(13, 2, 13, 4);
    // "Title" in B13 is centred across the blank C13 and D13 without merging them.
    b.setHAlign(AlignCenterAcross);
    b.setSelection(2, 6, 2, 6);
    b.setPattern(PatternSolid, 0x00FFFF, 0xFFFFFF); // yellow, as 0x00BBGGRR
    // Column E is hidden, so its width becomes 0 and F starts where E did.
    b.setColHidden(5, 5, true);
    b.setSelection(1, 1, 1, 1);
}

QImage TestCellPainter::paint(bool showFormulas)
{
    QImage img(600, 260, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    CellPaintOptions o;
    o.showFormulas = showFormulas;
    // Range{1, 1, 14, 8} is rows 1 to 14 and columns 1 to 8, which covers every cell set in
    // initTestCase.
    CellPainter(m_book, 1).paint(p, geometry(), Range{1, 1, 14, 8}, o);
    return img;
}

void TestCellPainter::numberInItsFormat()
{
    const QImage img = paint();
    const QRect cell = geometry().cellRect(2, 2);
    const QRect ink = inkBox(img, inner(cell));
    QVERIFY(!ink.isEmpty());
    // "(1,234.50)" in red, against the right edge as numbers stand.
    QVERIFY2(ink.right() >= cell.right() - 6, qPrintable(QString::number(ink.right())));
    QVERIFY(ink.left() > cell.left() + 8);
    int red = 0, other = 0;
    for (int y = ink.top(); y <= ink.bottom(); ++y)
        for (int x = ink.left(); x <= ink.right(); ++x) {
            const QRgb c = img.pixel(x, y);
            if (!isInk(c))
                continue;
            (qRed(c) - qGreen(c) > 50 ? red : other)++;
        }
    QVERIFY2(red > 5 * other, qPrintable(QStringLiteral("%1 red, %2 other").arg(red).arg(other)));
}

void TestCellPainter::fittedNumbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("format");
    // The test turns this text into a width with the cell font and offers that width to
    // fittedNumberText.
    QTest::addColumn<QString>("room"); // the column is as wide as this text
    QTest::addColumn<QString>("expected");
    QTest::newRow("fits as it is") << 1234.5 << "1,234.50"
                                   << "#,##0.00"
                                   << "1,234.50"
                                   << "1,234.50";
    // With General the decimals are rounded away until the number fits: 3.14159265 in the room of
    // "3.142" gives "3.142".
    QTest::newRow("General drops decimals") << 3.14159265 << "3.14159265"
                                            << "General"
                                            << "3.142"
                                            << "3.142";
    QTest::newRow("General goes scientific") << 123456789012.0 << "1.23457E+11"
                                             << "General"
                                             << "1.2E+11"
                                             << "1.2E+11";
    QTest::newRow("General small fraction") << 0.000123456 << "0.000123456"
                                            << "General"
                                            << "0.00012"
                                            << "0.00012";
    // Numbers with an explicit format or a date are never shortened. If they do not fit, the cell
    // fills with #.
    QTest::newRow("a format does not shrink") << 1234.5 << "1,234.50"
                                              << "#,##0.00"
                                              << "1,234"
                                              << "#####";
    QTest::newRow("a date does not shrink") << 46022.0 << "12/31/2025"
                                            << "mm/dd/yyyy"
                                            << "12/31"
                                            << "#####";
    QTest::newRow("no room at all") << 98765.0 << "98765"
                                    << "General"
                                    << "#"
                                    << "#";
}

void TestCellPainter::fittedNumbers()
{
    QFETCH(double, value);
    QFETCH(QString, shown);
    QFETCH(QString, format);
    QFETCH(QString, room);
    QImage img(10, 10, QImage::Format_ARGB32);
    // The default cell font at scale 1.0, measured on the image, so the widths match what the
    // painter would use.
    const QFontMetricsF fm(CellPainter::fontOf(CellFormat(), 1.0, &img), &img);
    QFETCH(QString, expected);
    // "#####" is only a marker: the expected text is as many # as fit in the room. For example, 40
    // pixels of room and a 7-pixel # give 5. A lone "#" is kept as written.
    if (expected.startsWith(QLatin1Char('#')) && expected != QLatin1String("#"))
        expected = QString(int(fm.horizontalAdvance(room) / fm.horizontalAdvance(QLatin1Char('#'))), QLatin1Char('#'));
    QCOMPARE(CellPainter::fittedNumberText(value, shown, format, fm, fm.horizontalAdvance(room)), expected);
}

void TestCellPainter::thickBorder()
{
    const QImage img = paint();
    const SheetGeometry g = geometry();
    const QRect cell = g.cellRect(4, 2);
    // Three pixels thick about the cell's bottom line, the whole width of the cell.
    for (int y = cell.bottom() - 1; y <= cell.bottom() + 1; ++y)
        for (int x = cell.left() + 1; x < cell.right() - 1; ++x)
            QVERIFY2(qGray(img.pixel(x, y)) < 80, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    // The neighbour keeps a plain gridline.
    const QRect next = g.cellRect(4, 3);
    // C4's bottom line is neither ink nor white, that is a plain grey gridline.
    QVERIFY(!isInk(img.pixel(next.center().x(), next.bottom())));
    QVERIFY(img.pixel(next.center().x(), next.bottom()) != qRgb(255, 255, 255));
}

void TestCellPainter::mergedCell()
{
    const QImage img = paint();
    const SheetGeometry g = geometry();
    const QRect merged = g.rangeRect(Range{6, 2, 6, 4});
    const QRect ink = inkBox(img, inner(merged));
    QVERIFY(!ink.isEmpty());
    QVERIFY2(qAbs(ink.center().x() - merged.center().x()) <= 3, qPrintable(QString::number(ink.center().x())));
    // No gridline between the merged cells: the column of pixels above the text is white.
    const int between = g.colLeft(3) - 1;
    // From just under the top of the range down to the text, nothing may be drawn at that column.
    for (int y = merged.top() + 1; y < ink.top(); ++y)
        QCOMPARE(img.pixel(between, y), qRgb(255, 255, 255));
    // The gridline below the merged range is kept.
    QVERIFY(img.pixel(between, merged.bottom()) != qRgb(255, 255, 255));
}

void TestCellPainter::textRunsOnOnlyOverEmptyCells()
{
    const QImage img = paint();
    const SheetGeometry g = geometry();
    // Over the empty C8 the label runs on, and the gridline between gives way to it.
    QVERIFY(!inkBox(img, inner(g.cellRect(8, 3))).isEmpty());
    // The gridline between B8 and C8 is white where the label passes.
    const int between = g.colLeft(3) - 1;
    QCOMPARE(img.pixel(between, g.cellRect(8, 2).top() + 1), qRgb(255, 255, 255));
    // C9 holds a number: the label stops at its own cell, and only the 5 shows at C9's right.
    const QRect c9 = g.cellRect(9, 3);
    const QRect ink = inkBox(img, inner(c9));
    QVERIFY(!ink.isEmpty());
    // Ink in C9 begins past its middle, so only the right-aligned 5 is there and none of B9's
    // label.
    QVERIFY2(ink.left() > c9.left() + c9.width() / 2, qPrintable(QString::number(ink.left())));
}

void TestCellPainter::centredAcrossBlankCells()
{
    const QImage img = paint();
    const SheetGeometry g = geometry();
    // B13 is centred across B13:D13: the short title stands in the middle of the three cells,
    // inside C13, not in the middle of B13.
    const QRect across = g.rangeRect(Range{13, 2, 13, 4});
    const QRect ink = inkBox(img, inner(across));
    QVERIFY(!ink.isEmpty());
    // The ink's centre must lie within 3 pixels of the centre of B13:D13.
    QVERIFY2(qAbs(ink.center().x() - across.center().x()) <= 3, qPrintable(QString::number(ink.center().x())));
}

void TestCellPainter::solidFillAndHiddenColumn()
{
    const QImage img = paint();
    const SheetGeometry g = geometry();
    QCOMPARE(g.colWidth(5), 0);
    QCOMPARE(g.colLeft(6), g.colLeft(5));
    // 0x00FFFF read as 0x00BBGGRR is red 255, green 255, blue 0.
    QCOMPARE(img.pixel(g.cellRect(2, 6).center()), qRgb(255, 255, 0));
    // G2, right beside the filled cell, stays white.
    QCOMPARE(img.pixel(g.cellRect(2, 7).center()), qRgb(255, 255, 255));
}

void TestCellPainter::formulasShown()
{
    const SheetGeometry g = geometry();
    const QRect cell = g.cellRect(11, 2);
    // The same cell painted twice, once with values and once with formulas.
    const QRect value = inkBox(paint(false), inner(cell));
    const QRect formula = inkBox(paint(true), inner(cell));
    // "3" stands right; "=1+2" stands left and is wider.
    QVERIFY(value.left() > cell.center().x());
    QVERIFY(formula.left() < cell.left() + 6);
    QVERIFY(formula.width() > 2 * value.width());
}

void TestCellPainter::turnedText_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QString>("shape"); // of the ink: "wide", "tall" or "slanted"
    QTest::newRow("level") << 0 << "wide";
    QTest::newRow("up") << 90 << "tall";
    QTest::newRow("down") << -90 << "tall";
    // 255 stands for stacked text, one letter under another, which makes a tall shape like 90 and
    // -90.
    QTest::newRow("stacked") << 255 << "tall";
    QTest::newRow("slanted") << 45 << "slanted";
}

void TestCellPainter::turnedText()
{
    QFETCH(int, orientation);
    QFETCH(QString, shape);
    Workbook b;
    // B2 is made tall and wide enough that text turned either way fits inside it.
    b.setRowHeight(2, 2, 2250); // 150 base pixels
    b.setColWidth(2, 2, 16 * 256);
    b.setEntryRC(2, 2, QStringLiteral("Quarterly"));
    b.setSelection(2, 2, 2, 2);
    b.setAlignment(AlignCenter, false, VAlignCenter, orientation);
    QImage img(500, 260, QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        CellPainter(b, 1).paint(p, SheetGeometry(b.sheetAt(1)), Range{1, 1, 4, 4}, CellPaintOptions());
    }
    const SheetGeometry g(b.sheetAt(1));
    const QRect ink = inkBox(img, inner(g.cellRect(2, 2)));
    QVERIFY(!ink.isEmpty());
    // "wide" means more than twice as wide as tall, and "tall" the reverse. "slanted" means
    // neither side is less than half the other.
    if (shape == QLatin1String("wide"))
        QVERIFY2(ink.width() > 2 * ink.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(ink.width()).arg(ink.height())));
    else if (shape == QLatin1String("tall"))
        QVERIFY2(ink.height() > 2 * ink.width(),
                 qPrintable(QStringLiteral("%1x%2").arg(ink.width()).arg(ink.height())));
    else
        QVERIFY2(ink.height() > ink.width() / 2 && ink.width() > ink.height() / 2,
                 qPrintable(QStringLiteral("%1x%2").arg(ink.width()).arg(ink.height())));
    // Turned text keeps to its cell: the neighbours stay blank.
    QVERIFY(inkBox(img, inner(g.cellRect(2, 3))).isEmpty());
    QVERIFY(inkBox(img, inner(g.cellRect(1, 2))).isEmpty());
}

QTEST_MAIN(TestCellPainter)
#include "tst_cellpainter.moc"
