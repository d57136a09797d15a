// Printing sheets: pages cut by size and by manual breaks, headers and footers with their codes,
// printed PDFs read back by poppler, the print preview, the page setup dialog, and the picture a
// document shows for an embedded worksheet.
#include "common/scripted_prompter.h"
#include "common/seam_guards.h"
#include "platform/sheet/workbook.h"
#include "platform/sheetview/pagesetupdialog.h"
#include "platform/sheetview/sheetprint.h"
#include "platform/text/testdocs.h"
#include "platform/textview/textcontrol.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace sheet;
using testing::runProgram;

namespace {

using Lines = std::vector<std::pair<int, int>>;

// Reading printed PDFs back needs both poppler tools: pdfPages runs pdfinfo and pdfText runs
// pdftotext, so the tests that use them skip unless both are found on the search path.
bool havepoppler()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// Reads the count from pdfinfo's "Pages:" line, so "Pages:   3" gives 3; with no such line it
// returns -1, which a failed run turns into a plain count mismatch.
int pdfPages(const QString &pdf)
{
    const QString info = QString::fromUtf8(runProgram(QStringLiteral("pdfinfo"), {pdf}));
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// pdftotext with "-" writes to standard output, and "-layout" keeps the text in its columns, so a
// header's left and right parts stay on one line; the text is split at form feeds, giving one
// string per page.
QStringList pdfText(const QString &pdf)
{
    QStringList pages = QString::fromUtf8(runProgram(QStringLiteral("pdftotext"),
                                                     {QStringLiteral("-layout"), pdf, QStringLiteral("-")}))
                            .split(QLatin1Char('\f'));
    // A form feed after the last page leaves an empty last piece, which is dropped so that the
    // list's size equals the page count.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// A sheet of `rows` rows: "Row n" in column A and n times 1000 in column B as currency.
void fillRows(Workbook &b, int rows, int cols = 2)
{
    // Column B of row r gets r * 1000 + c, so row 1 holds 1002, shown as "$1,002.00", and row 100
    // holds 100002, shown as "$100,002.00"; other columns up to `cols` get their own c in the same
    // formula.
    for (int r = 1; r <= rows; ++r) {
        b.setTextRC(r, 1, QStringLiteral("Row %1").arg(r));
        for (int c = 2; c <= cols; ++c)
            b.setNumberRC(r, c, r * 1000 + c);
    }
    // Only column B, rows 1 to `rows`, is selected, so the currency format reaches no other
    // column.
    b.setSelection(1, 2, rows, 2);
    b.setNumberFormat(QStringLiteral("$#,##0.00"));
    // Widths are in 1/256 of a character, as in the geometry test, where 256 * 20 is twenty
    // characters.
    b.setColWidth(2, 2, 12 * 256); // 98 pixels, room for the currency
    // Leaves a one-cell selection at A1 for whatever the test does next with the workbook.
    b.setSelection(1, 1, 1, 1);
}

using ModalGuard = guards::Swap<std::function<int(QDialog *)>, &guards::detail::setModal>;
using PdfGuard = guards::Swap<QString, &guards::detail::setPdf>;

} // namespace

class TestSheetPrint : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // Runs before every test function, so each one starts with the prompter that
    // installRefusingPrompter installs.
    void init() { installRefusingPrompter(); }
    void splitLinesByRoomAndBreaks_data();
    void splitLinesByRoomAndBreaks();
    void chartsStayWhole_data();
    void chartsStayWhole();
    void headerCodes_data();
    void headerCodes();
    void printRangeIsAreaOrUsedCells();
    void pageCountsFollowBreaksAndScale_data();
    void pageCountsFollowBreaksAndScale();
    void fittedSheetKeepsItsPageCount_data();
    void fittedSheetKeepsItsPageCount();
    void chartsMoveWholeToTheNextPage();
    void chartTallerThanThePageIsScaled();
    void printedPdfShowsCellsHeadersAndBreaks();
    void wholeBookTurnsPaperBySheet();
    void printDialogCancelPrintsNothing();
    void failedPrintIntoFileKeepsTheOldFile();
    void previewShowsEveryPage();
    void pageSetupDialogApplies();
    void pageSetupRefusals_data();
    void pageSetupRefusals();
    void sheetPictureShowsCellsAndObjects();
    void unreadableFileGivesNoPicture();
    void documentWithEmbeddedSheetPrints();
};

// Runs once before all tests; the page counts below assume the Letter paper it sets here.
void TestSheetPrint::initTestCase()
{
    // Letter paper for every job, through the printer setup, whatever the locale's paper is.
    rt::CommonDialogHandlers h;
    // The handler's result is what setPageSize returns, and printerSetup then reports that result,
    // which the next check needs to be true.
    h.printer = [](QPrinter *p) { return p->setPageSize(QPageSize(QPageSize::Letter)); };
    // The handlers stay installed while this guard is in scope; the paper chosen through them is
    // checked after the setup call.
    guards::Swap<rt::CommonDialogHandlers, &guards::detail::setDialogs> dialogs(h);
    QVERIFY(printerSetup(nullptr));
    QCOMPARE(printerPaperInches(), QSizeF(8.5, 11));
}

// Each line is 10 high. "three a page": room 35 holds 30, so the fourth line starts a page and
// pages begin at 1, 4, 7. A break at 3 gives 1-2, then 3-5, then 6-7. A line higher than the room
// still gets a page of its own, and hidden lines of height 0 let 1 to 5 share one page.
void TestSheetPrint::splitLinesByRoomAndBreaks_data()
{
    QTest::addColumn<int>("last");
    QTest::addColumn<double>("room");
    QTest::addColumn<QList<int>>("breaks");
    QTest::addColumn<QList<int>>("hidden");
    QTest::addColumn<QList<int>>("firstLines");
    // Lines of 10 each.
    QTest::newRow("fits on one") << 3 << 30.0 << QList<int>{} << QList<int>{} << QList<int>{1};
    QTest::newRow("three a page") << 7 << 35.0 << QList<int>{} << QList<int>{} << QList<int>{1, 4, 7};
    QTest::newRow("break starts a page") << 7 << 35.0 << QList<int>{3} << QList<int>{} << QList<int>{1, 3, 6};
    QTest::newRow("break on the first line ends nothing")
        << 4 << 100.0 << QList<int>{1} << QList<int>{} << QList<int>{1};
    QTest::newRow("breaks beyond the lines") << 4 << 100.0 << QList<int>{9} << QList<int>{} << QList<int>{1};
    QTest::newRow("line wider than the room") << 3 << 5.0 << QList<int>{} << QList<int>{} << QList<int>{1, 2, 3};
    QTest::newRow("hidden lines take no room") << 6 << 30.0 << QList<int>{} << QList<int>{2, 3} << QList<int>{1, 6};
}

void TestSheetPrint::chartsStayWhole_data()
{
    QTest::addColumn<double>("room");
    QTest::addColumn<int>("keepFirst");
    QTest::addColumn<int>("keepLast");
    QTest::addColumn<QList<int>>("firstLines");
    // Lines 1 to 9 of 10 each; the page would end after line 3.
    QTest::newRow("moves to the next page") << 35.0 << 3 << 5 << QList<int>{1, 3, 6, 9};
    QTest::newRow("already whole") << 35.0 << 4 << 6 << QList<int>{1, 4, 7};
    QTest::newRow("starting a page, longer than it") << 25.0 << 1 << 4 << QList<int>{1, 3, 5, 7, 9};
}

void TestSheetPrint::chartsStayWhole()
{
    QFETCH(double, room);
    QFETCH(int, keepFirst);
    QFETCH(int, keepLast);
    QFETCH(QList<int>, firstLines);
    const Lines pages = splitLines(1, 9, room, {}, [](int) { return 10.0; }, {{keepFirst, keepLast}});
    QList<int> firsts;
    for (const auto &p : pages)
        firsts << p.first;
    QCOMPARE(firsts, firstLines);
}

void TestSheetPrint::splitLinesByRoomAndBreaks()
{
    QFETCH(int, last);
    QFETCH(double, room);
    QFETCH(QList<int>, breaks);
    QFETCH(QList<int>, hidden);
    QFETCH(QList<int>, firstLines);
    // The breaks go in as a set; hidden lines are modelled only by a height of 0.
    const Lines pages = splitLines(1, last, room, std::set<int>(breaks.begin(), breaks.end()),
                                   [&hidden](int i) { return hidden.contains(i) ? 0.0 : 10.0; });
    QList<int> firsts;
    for (size_t i = 0; i < pages.size(); ++i) {
        firsts << pages[i].first;
        // Pages must be contiguous: each page ends one line before the next page starts, and the
        // last one ends at `last`, so no line is lost or printed twice.
        QCOMPARE(pages[i].second, i + 1 < pages.size() ? pages[i + 1].first - 1 : last);
    }
    QCOMPARE(firsts, firstLines);
}

void TestSheetPrint::headerCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("center");
    QTest::addColumn<QString>("right");
    QTest::newRow("centre by default") << "Page &P of &N"
                                       << ""
                                       << "Page 2 of 5"
                                       << "";
    QTest::newRow("three parts") << "&L&F&C&A&R&D"
                                 << "plan.vts"
                                 << "Sales"
                                 << "3/4/2027";
    QTest::newRow("time and ampersand") << "&RAt &T && later"
                                        << ""
                                        << ""
                                        << "At 2:05 PM & later";
    QTest::newRow("font codes dropped") << "&B&IBold &Utext"
                                        << ""
                                        << "Bold text"
                                        << "";
    QTest::newRow("lower case codes") << "&lleft &p"
                                      << "left 2"
                                      << ""
                                      << "";
    QTest::newRow("trailing ampersand kept") << "A&"
                                             << ""
                                             << "A&"
                                             << "";
}

void TestSheetPrint::headerCodes()
{
    QFETCH(QString, code);
    QFETCH(QString, left);
    QFETCH(QString, center);
    QFETCH(QString, right);
    // Page 2 of 5, file plan.vts, sheet Sales; the expected texts above are built from these
    // values.
    const HeaderContext cx{2, 5, QStringLiteral("plan.vts"), QStringLiteral("Sales"),
                           QDateTime(QDate(2027, 3, 4), QTime(14, 5))};
    const HeaderText h = expandHeaderCodes(code, cx);
    QCOMPARE(h.left, left);
    QCOMPARE(h.center, center);
    QCOMPARE(h.right, right);
}

// Ranges are {row1, col1, row2, col2}. An empty sheet has no print range; one cell at row 4,
// column 3 gives A1:C4. A rectangle ending at column 6.5 and row 9.2 extends it to F9, because a
// fractional end reaches into that column and row.
void TestSheetPrint::printRangeIsAreaOrUsedCells()
{
    Workbook b;
    QVERIFY(!printRange(b, 1));
    b.setTextRC(4, 3, QStringLiteral("x"));
    QCOMPARE(*printRange(b, 1), (Range{1, 1, 4, 3}));
    b.objCreate(ObjRectangle, 2, 2, 6.5, 9.2); // reaches into column F and row 9
    QCOMPARE(*printRange(b, 1), (Range{1, 1, 9, 6}));
    // A line ending at column 1e300 makes the range reach the last column, while its NaN row end
    // leaves the last row at 9; the returned id lets the line be deleted again.
    const int far = b.objCreate(ObjLine, 1, 1, 1e300, std::nan(""));
    QCOMPARE(*printRange(b, 1), (Range{1, 1, 9, kMaxCols}));
    b.objDelete(far);
    // A print area replaces the used cells as the range.
    b.setPrintArea(QStringLiteral("B2:C3"));
    QCOMPARE(*printRange(b, 1), (Range{2, 2, 3, 3}));
}

// Room: 8.5 in * 96 - 2 * 72 = 672 by 11 * 96 - 2 * 96 = 864. A page then holds 98 + 9 * 63 = 665
// pixels of columns and 864 / 17 = 50.8, that is 50 rows. "tall" gives 50 + 50 + 20 rows, three
// pages. Breaks at 10 and 30 give 1-9, 10-29, 30-40. In landscape the room is 912 by 624, which is
// 36 rows, so 60 rows take two pages.
void TestSheetPrint::pageCountsFollowBreaksAndScale_data()
{
    // Letter paper, margins 0.75 in at the sides and 1 in at top and bottom: 672 by 864 base
    // pixels of room, 10 columns (one of 98, the others 63) and 50 default rows (17) a page.
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<QList<int>>("rowBreaks");
    QTest::addColumn<QList<int>>("colBreaks");
    QTest::addColumn<int>("scale"); // 0: fit to one page
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<int>("pages");
    QTest::newRow("one page") << 50 << 10 << QList<int>{} << QList<int>{} << 100 << false << 1;
    QTest::newRow("tall") << 120 << 2 << QList<int>{} << QList<int>{} << 100 << false << 3;
    QTest::newRow("manual row break") << 40 << 2 << QList<int>{20} << QList<int>{} << 100 << false << 2;
    QTest::newRow("two row breaks") << 40 << 2 << QList<int>{10, 30} << QList<int>{} << 100 << false << 3;
    QTest::newRow("wide and tall") << 60 << 15 << QList<int>{} << QList<int>{} << 100 << false << 4;
    QTest::newRow("column break") << 10 << 4 << QList<int>{} << QList<int>{3} << 100 << false << 2;
    QTest::newRow("both breaks") << 10 << 4 << QList<int>{5} << QList<int>{3} << 100 << false << 4;
    QTest::newRow("half size") << 120 << 2 << QList<int>{} << QList<int>{} << 50 << false << 2;
    QTest::newRow("fit to page") << 300 << 30 << QList<int>{} << QList<int>{} << 0 << false << 1;
    QTest::newRow("landscape is shorter") << 60 << 2 << QList<int>{} << QList<int>{} << 100 << true << 2;
}

void TestSheetPrint::pageCountsFollowBreaksAndScale()
{
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(QList<int>, rowBreaks);
    QFETCH(QList<int>, colBreaks);
    QFETCH(int, scale);
    QFETCH(bool, landscape);
    QFETCH(int, pages);
    Workbook b;
    fillRows(b, rows, cols);
    for (int r : rowBreaks)
        b.addRowPageBreak(r);
    for (int c : colBreaks)
        b.addColPageBreak(c);
    PageSetup ps = b.pageSetup();
    ps.landscape = landscape;
    ps.fitToPage = scale == 0;
    // When fitting, the stored scale stays at 100 rather than taking the 0 from the data row.
    ps.scale = scale ? scale : 100;
    b.setPageSetup(ps);
    SheetPrinter printer(b);
    printer.layout(false);
    QCOMPARE(printer.pageCount(), pages);
    // Manual breaks start pages.
    for (int r : rowBreaks)
        QVERIFY(std::any_of(printer.pages().begin(), printer.pages().end(),
                            [r](const SheetPrinter::Page &p) { return p.cells.row1 == r; }));
}

// With a break at 57 the parts are 56 and 54 rows. A two-page fit of all 110 rows would allow 2 *
// 864 / 1870 = 0.924, but 56 rows at that scale take 880 pixels, more than 864, so the scale must
// drop to 864 / 952 = 0.908. For 40 rows fitted to one page, 680 pixels already fit, so the scale
// stays 1 and the break alone makes two pages.
void TestSheetPrint::fittedSheetKeepsItsPageCount_data()
{
    // The room of pageCountsFollowBreaksAndScale: 864 base pixels tall, rows of 17.
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("rowBreak");
    QTest::addColumn<int>("tall"); // fitted to one page wide and this many tall
    QTest::addColumn<int>("pages");
    QTest::addColumn<double>("largestScale");
    // Fitting the whole height into two pages leaves the longer part a row too long for its page.
    QTest::newRow("two parts on two pages") << 110 << 57 << 2 << 2 << 864.0 / (56 * 17);
    QTest::newRow("no break") << 110 << 0 << 2 << 2 << 2 * 864.0 / (110 * 17);
    // A break makes two pages of a sheet fitted to one; it is not shrunk for a fit out of reach.
    QTest::newRow("break in a one-page fit") << 40 << 20 << 1 << 2 << 1.0;
}

void TestSheetPrint::fittedSheetKeepsItsPageCount()
{
    QFETCH(int, rows);
    QFETCH(int, rowBreak);
    QFETCH(int, tall);
    QFETCH(int, pages);
    QFETCH(double, largestScale);
    Workbook b;
    fillRows(b, rows, 2);
    if (rowBreak)
        b.addRowPageBreak(rowBreak);
    PageSetup ps = b.pageSetup();
    ps.fitToPage = true;
    ps.fitPagesWide = 1;
    ps.fitPagesTall = tall;
    b.setPageSetup(ps);
    SheetPrinter printer(b);
    printer.layout(false);
    QCOMPARE(printer.pageCount(), pages);
    if (rowBreak)
        QCOMPARE(printer.pages().back().cells.row1, rowBreak);
    const double scale = printer.pages().front().scale;
    // The first page's scale may not exceed the largest one that fits, apart from rounding, and
    // must stay within 5 percent of it, so shrinking too far fails as well.
    QVERIFY2(scale <= largestScale + 1e-9 && scale > largestScale * 0.95, qPrintable(QString::number(scale)));
}

// A chart across the first page's edge is not cut: the page ends before it and the chart prints
// whole on the next.
void TestSheetPrint::chartsMoveWholeToTheNextPage()
{
    // Here column B is 98 wide and the others 63. Printing from A to J (665 pixels) would cut the
    // chart, which spans columns H to N, so the first page ends at G and the second holds H to N.
    // Rows reach 11, the chart's last row.
    Workbook b;
    fillRows(b, 5);
    const int chart = b.objCreate(ObjChart, 8, 1, 15, 12); // columns H to N: across the first page's edge
    DrawingObject o = b.object(chart);
    o.chartSeries = QStringList{"B1:B5"};
    b.setObject(o);
    SheetPrinter printer(b);
    printer.layout(false);
    QCOMPARE(printer.pageCount(), 2);
    QCOMPARE(printer.pages()[0].cells, (Range{1, 1, 11, 7}));
    QCOMPARE(printer.pages()[1].cells, (Range{1, 8, 11, 14}));
    auto paint = [&](int i) {
        // 816 by 1056 is Letter at 96 dots per inch, the resolution passed to paintPage.
        QImage img(816, 1056, QImage::Format_RGB32); // letter at 96 dpi
        img.fill(Qt::white);
        QPainter p(&img);
        printer.paintPage(p, i, 96);
        return img;
    };
    auto inkIn = [](const QImage &img, const QRect &area) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += img.pixel(x, y) != qRgb(255, 255, 255);
        return n;
    };
    // 72 is the 0.75 inch left margin at 96 dpi; 98 + 6 * 63 is B plus columns A and C to G, so
    // the sum is 548.
    const int edge = 72 + 98 + 6 * 63; // the left margin and columns A to G
    // Two pixels past the last printed column, the first page must be wholly white: no part of the
    // chart shows there.
    QCOMPARE(inkIn(paint(0), QRect(edge + 2, 0, 816 - edge - 2, 1056)), 0);
    const QImage second = paint(1);
    // On the second page the chart starts at the left margin and at the 1 inch top margin, 96;
    // rows 1 to 11 are 11 * 17 high.
    QVERIFY(inkIn(second, QRect(72, 96, 3 * 63, 11 * 17)) > 50);          // the chart's left part
    // Ink in the fifth to seventh of its columns as well shows that the chart is printed whole,
    // not only its left part.
    QVERIFY(inkIn(second, QRect(72 + 4 * 63, 96, 3 * 63, 11 * 17)) > 50); // and its right part
}

// A chart taller than the page is made smaller until it fits on one.
void TestSheetPrint::chartTallerThanThePageIsScaled()
{
    // 88 rows of 17 are 1496 pixels against a room of 864. Every page must then be scaled below 1,
    // and some page must hold rows 2 to 89 together.
    Workbook b;
    fillRows(b, 5);
    const int chart = b.objCreate(ObjChart, 2, 2, 6, 90); // 88 rows of 17 pixels: more than a page
    DrawingObject o = b.object(chart);
    o.chartSeries = QStringList{"B1:B5"};
    b.setObject(o);
    SheetPrinter printer(b);
    printer.layout(false);
    bool whole = false;
    for (const auto &page : printer.pages()) {
        QVERIFY(page.scale < 1);
        whole = whole || (page.cells.row1 <= 2 && page.cells.row2 >= 89);
    }
    QVERIFY(whole);
}

// The break at 25 gives rows 1-24, then 50 rows (25-74), then 75-100: three pages. The clock guard
// fixes the date that &D prints, and the path passed to printBook gives the file name.
void TestSheetPrint::printedPdfShowsCellsHeadersAndBreaks()
{
    if (!havepoppler())
        QSKIP("poppler-utils is not installed");
    Workbook b;
    fillRows(b, 100);
    b.addRowPageBreak(25);
    b.setPrintHeader(QStringLiteral("&LQuarterly plan&RPage &P of &N"));
    b.setPrintFooter(QStringLiteral("&C&A printed &D"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    // Printed output goes to this PDF while the guard is in scope.
    PdfGuard target(pdf);
    guards::Swap<QDateTime, &guards::detail::setNow> clock(QDateTime(QDate(2027, 1, 15), QTime(9, 0)));
    // The two flags are false: only the current sheet is printed and no printer dialog is shown,
    // which printDialogCancelPrintsNothing shows the fourth argument controls.
    QVERIFY(printBook(nullptr, b, false, false, QStringLiteral("/plans/x/plan.vts")));
    QCOMPARE(pdfPages(pdf), 3); // rows 1-24 to the break, then 50 rows a page
    const QStringList pages = pdfText(pdf);
    QCOMPARE(pages.size(), 3);
    QVERIFY2(pages[0].contains(QStringLiteral("Quarterly plan")) && pages[0].contains(QStringLiteral("Page 1 of 3")),
             qPrintable(pages[0]));
    QVERIFY(pages[0].contains(QStringLiteral("Sheet1 printed 1/15/2027")));
    QVERIFY(pages[0].contains(QStringLiteral("Row 24")));
    QVERIFY(!pages[0].contains(QStringLiteral("Row 25")));
    QVERIFY(pages[0].contains(QStringLiteral("$1,002.00")));
    QVERIFY(pages[1].contains(QStringLiteral("Row 25")));
    QVERIFY(pages[1].contains(QStringLiteral("Page 2 of 3")));
    QVERIFY(pages[1].contains(QStringLiteral("Row 74")));
    QVERIFY(!pages[1].contains(QStringLiteral("Row 75")));
    QVERIFY(pages[2].contains(QStringLiteral("Row 100")));
    QVERIFY(pages[2].contains(QStringLiteral("$100,002.00")));
}

// The page setup belongs to each sheet: sheet 1 (10 rows) prints on one portrait page, sheet 2 (80
// rows) in landscape at 36 rows a page on 36 + 36 + 8, three pages.
void TestSheetPrint::wholeBookTurnsPaperBySheet()
{
    if (!havepoppler())
        QSKIP("poppler-utils is not installed");
    Workbook b;
    fillRows(b, 10);
    b.insertSheets(2, 1);
    b.setSheet(2);
    fillRows(b, 80);
    PageSetup ps = b.pageSetup();
    ps.landscape = true;
    b.setPageSetup(ps);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("book.pdf"));
    PdfGuard target(pdf);
    // The third argument true prints every sheet of the book.
    QVERIFY(printBook(nullptr, b, true, false));
    QCOMPARE(pdfPages(pdf), 1 + 3); // landscape: 36 rows a page
    const QString sizes =
        QString::fromUtf8(runProgram(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                                 QStringLiteral("-l"), QStringLiteral("4"), pdf}));
    // 612 by 792 points is 8.5 by 11 inches; page 2 has the sides swapped because of landscape.
    QVERIFY2(sizes.contains(QRegularExpression(QStringLiteral("Page\\s+1 size:\\s+612 x 792"))), qPrintable(sizes));
    QVERIFY2(sizes.contains(QRegularExpression(QStringLiteral("Page\\s+2 size:\\s+792 x 612"))), qPrintable(sizes));
    const QStringList pages = pdfText(pdf);
    QVERIFY(pages[0].contains(QStringLiteral("Row 10")));
    QVERIFY(pages[3].contains(QStringLiteral("Row 80")));
}

// A print into a file that cannot be put in place (a folder stands at its name) or whose folder
// is gone says why, and leaves what was there as it was, with nothing beside it.
void TestSheetPrint::failedPrintIntoFileKeepsTheOldFile()
{
    // Two targets fail in turn: one whose name is taken by a folder, and one whose parent folder
    // does not exist. Each must return false and show the expected message, which carries the
    // system's reason.
    Workbook b;
    fillRows(b, 60);
    QTemporaryDir dir;
    // The folder at the PDF's name holds a child, "old", so a leftover or replaced folder would
    // show in the listings below.
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("sheet.pdf/old"))));
    for (const auto &[pdf, why] :
         {std::pair{dir.filePath(QStringLiteral("sheet.pdf")), QStringLiteral("Is a directory")},
          std::pair{dir.filePath(QStringLiteral("gone/sheet.pdf")), QStringLiteral("No such file or directory")}}) {
        PdfGuard target(pdf);
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("Print"),
                       QStringLiteral("The worksheet could not be printed. ") + pdf + QStringLiteral(": ") + why);
        QVERIFY(!printBook(nullptr, b, false, false));
        QVERIFY_PROMPTS(prompts);
    }
    // Hidden entries are listed too, so any file left beside the folder fails the test, as would a
    // "gone" folder created by the second print.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("sheet.pdf")});
    QCOMPARE(QDir(dir.filePath(QStringLiteral("sheet.pdf"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("old")});
}

// The printer handler counts its calls. Refusing it stops printing and writes no file, accepting
// it prints, and printerSetup also goes through the same handler, making three calls.
void TestSheetPrint::printDialogCancelPrintsNothing()
{
    Workbook b;
    fillRows(b, 5);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("no.pdf"));
    PdfGuard target(pdf);
    int asked = 0;
    rt::CommonDialogHandlers h;
    h.printer = [&asked](QPrinter *) {
        ++asked;
        return false;
    };
    guards::Swap<rt::CommonDialogHandlers, &guards::detail::setDialogs> dialogs(h);
    // The fourth argument true shows the printer dialog, here the handler returning false.
    QVERIFY(!printBook(nullptr, b, false, true));
    QCOMPARE(asked, 1);
    QVERIFY(!QFile::exists(pdf));
    h.printer = [&asked](QPrinter *) {
        ++asked;
        return true;
    };
    // Installs the handler that now accepts; the guard above is still in scope.
    rt::setCommonDialogHandlers(h);
    QVERIFY(printBook(nullptr, b, false, true));
    QCOMPARE(asked, 2);
    QVERIFY(QFile::exists(pdf));
    QVERIFY(printerSetup(nullptr));
    QCOMPARE(asked, 3);
}

// The hook takes the place of running the dialog modally: it makes the preview lay out its pages,
// reads their count and closes with Rejected. 120 rows at 50 a page make 3 pages.
void TestSheetPrint::previewShowsEveryPage()
{
    Workbook b;
    fillRows(b, 120);
    int shown = -1;
    ModalGuard hook([&shown](QDialog *d) {
        auto *preview = d->findChild<QPrintPreviewWidget *>();
        preview->updatePreview();
        shown = preview->pageCount();
        return int(QDialog::Rejected);
    });
    printPreview(nullptr, b, false);
    QCOMPARE(shown, 3);
}

void TestSheetPrint::pageSetupDialogApplies()
{
    Workbook b;
    // Fills the dialog's fields and clicks OK; returning the dialog's result tells pageSetup that
    // it was accepted.
    ModalGuard hook([](QDialog *d) {
        auto *s = qobject_cast<PageSetupDialog *>(d);
        s->marginLeft->setText(QStringLiteral("0.5"));
        s->marginTop->setText(QStringLiteral("1.25"));
        s->landscape->setChecked(true);
        s->fitTo->setChecked(true);
        s->pagesWide->setText(QStringLiteral("2"));
        s->pagesTall->setText(QStringLiteral("3"));
        s->header->setText(QStringLiteral("&CPage &P"));
        s->footer->setText(QStringLiteral("&R&D"));
        s->printArea->setText(QStringLiteral("A1:F40"));
        s->gridLines->setChecked(true);
        s->headings->setChecked(true);
        s->centerHorizontally->setChecked(true);
        s->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        return d->result();
    });
    QVERIFY(pageSetup(nullptr, &b));
    const PageSetup ps = b.pageSetup();
    QCOMPARE(ps.marginLeft, 0.5);
    QCOMPARE(ps.marginTop, 1.25);
    // The right margin was not touched and keeps 0.75.
    QCOMPARE(ps.marginRight, 0.75);
    QVERIFY(ps.landscape);
    QVERIFY(ps.fitToPage);
    QCOMPARE(ps.fitPagesWide, 2);
    QCOMPARE(ps.fitPagesTall, 3);
    // Fitting leaves the scale at 100.
    QCOMPARE(ps.scale, 100);
    QVERIFY(ps.centerHorizontally);
    QVERIFY(ps.printRowColHeadings);
    QCOMPARE(b.printHeader(), QStringLiteral("&CPage &P"));
    QCOMPARE(b.printFooter(), QStringLiteral("&R&D"));
    QCOMPARE(b.printArea(), QStringLiteral("A1:F40"));
    // Gridlines, header, footer and print area are kept by the workbook, not in PageSetup.
    QVERIFY(b.printGridLines());
}

// Each row puts one bad entry in one field; the other fields keep their values, which is what
// makes 7.6 and 9.9 leave no room.
void TestSheetPrint::pageSetupRefusals_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("message");
    const QString margins = QStringLiteral("Margins must be numbers of inches between 0 and 20.");
    QTest::newRow("negative margin") << "marginLeft"
                                     << "-1" << margins;
    QTest::newRow("margin no number") << "marginBottom"
                                      << "wide" << margins;
    QTest::newRow("sides leave no room") << "marginRight"
                                         << "7.6"
                                         << "The left and right margins leave no room on the page.";
    QTest::newRow("top and bottom leave no room") << "marginTop"
                                                  << "9.9"
                                                  << "The top and bottom margins leave no room on the page.";
    QTest::newRow("scale too small") << "scale"
                                     << "5"
                                     << "Scaling must be between 10 and 400 percent.";
    QTest::newRow("scale too large") << "scale"
                                     << "401"
                                     << "Scaling must be between 10 and 400 percent.";
    QTest::newRow("no print area") << "printArea"
                                   << "A1:"
                                   << "\"A1:\" is not a range of cells.";
}

// The gridlines box is checked as well, so the final checks show that a refused dialog applies
// nothing at all: pageSetup returns false, the setup is still the default, and gridlines are off.
void TestSheetPrint::pageSetupRefusals()
{
    QFETCH(QString, field);
    QFETCH(QString, entry);
    QFETCH(QString, message);
    Workbook b;
    ScriptedPrompter prompts;
    prompts.expect(rt::appTitle(), message);
    ModalGuard hook([&](QDialog *d) {
        auto *s = qobject_cast<PageSetupDialog *>(d);
        // The field name picks the line edit; any name not listed falls through to the print area.
        QLineEdit *box = field == QLatin1String("marginLeft")     ? s->marginLeft
                         : field == QLatin1String("marginRight")  ? s->marginRight
                         : field == QLatin1String("marginTop")    ? s->marginTop
                         : field == QLatin1String("marginBottom") ? s->marginBottom
                         : field == QLatin1String("scale")        ? s->scale
                                                                  : s->printArea;
        box->setText(entry);
        s->gridLines->setChecked(true);
        s->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        return d->result();
    });
    QVERIFY(!pageSetup(nullptr, &b));
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(b.pageSetup(), PageSetup());
    QVERIFY(!b.printGridLines());
}

// An empty workbook gives a null picture. Colors are written with red in the low byte, so 0x00FFFF
// is yellow and 0xFF0000 blue.
void TestSheetPrint::sheetPictureShowsCellsAndObjects()
{
    Workbook b;
    QVERIFY(sheetPicture(b, 1).isNull());
    b.setTextRC(1, 1, QStringLiteral("Cash"));
    b.setNumberRC(3, 3, 12);
    b.setSelection(2, 2, 2, 2);
    b.setPattern(PatternSolid, 0x00FFFF, 0xFFFFFF); // yellow B2
    const int id = b.objCreate(ObjRectangle, 4.5, 1, 5, 2);
    DrawingObject o = b.object(id);
    o.pattern = PatternSolid;
    o.fillColor = 0xFF0000; // blue
    b.setObject(o);
    const QImage img = sheetPicture(b, 1);
    // Cells reach C3 and the object, from column 4.5, reaches into D, so the picture covers A1:D3
    // at 63 by 17: 252 by 51 pixels.
    QCOMPARE(img.size(), QSize(4 * 63, 3 * 17)); // A1:D3, the object reaching into D
    // (93, 25) lies inside B2.
    QCOMPARE(QColor(img.pixel(63 + 30, 17 + 8)), QColor(Qt::yellow));
    // (239, 8) lies in D1, inside the object, which starts half way across D, at 220.5.
    QCOMPARE(QColor(img.pixel(3 * 63 + 50, 8)), QColor(Qt::blue));
    // (93, 42) lies in B3: an unfilled cell stays white because the picture has no gridlines.
    QCOMPARE(QColor(img.pixel(63 + 30, 2 * 17 + 8)), QColor(Qt::white)); // no gridlines unless asked
    // A used area as large as the sheet gives a picture of its top-left part, not one beyond memory.
    b.setNumberRC(16384, 256, 1);
    const QImage huge = sheetPicture(b, 1);
    QVERIFY(!huge.isNull());
    QVERIFY(huge.width() <= 8000 && huge.height() <= 8000);
    QVERIFY(qint64(huge.width()) * huge.height() <= 24'000'000);
    QCOMPARE(QColor(huge.pixel(63 + 30, 17 + 8)), QColor(Qt::yellow));
}

// A file with unreadable content and a file that does not exist both give a null picture.
void TestSheetPrint::unreadableFileGivesNoPicture()
{
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.vts"));
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("{\"format\": \"not a workbook\"");
    f.close();
    QVERIFY(sheetPictureOfFile(bad).isNull());
    QVERIFY(sheetPictureOfFile(dir.filePath(QStringLiteral("missing.xls"))).isNull());
}

void TestSheetPrint::documentWithEmbeddedSheetPrints()
{
    if (!havepoppler())
        QSKIP("poppler-utils is not installed");
    Workbook b;
    b.setTextRC(1, 1, QStringLiteral("Revenue"));
    b.setSelection(1, 2, 2, 3);
    b.setPattern(PatternSolid, 0x00FFFF, 0xFFFFFF);
    b.setNumberRC(2, 3, 1250);
    QTemporaryDir dir;
    const QString vts = dir.filePath(QStringLiteral("printtmp.vts"));
    b.write(vts, FileVts);
    // The hook is what lets the inserted file show as a sheet picture; it is removed again right
    // after the insert.
    wp::TextControl::setObjectPictureHook(&sheetPictureOfFile);
    wp::TextControl doc;
    doc.setText(QStringLiteral("Before the sheet "));
    // Puts the caret at the end of the text, so the object follows "Before the sheet ".
    doc.setSelStart(int(doc.text().size()));
    QVERIFY(doc.objectInsertFile(3, vts, -1, 80, 80));
    wp::TextControl::setObjectPictureHook(nullptr);
    // On a page image the sheet's yellow cells show where the object stands.
    QImage page(850, 1100, QImage::Format_RGB32);
    // 3937 dots per meter is about 100 dots per inch, so 850 by 1100 pixels is a page of 8.5 by 11
    // inches.
    page.setDotsPerMeterX(3937);
    page.setDotsPerMeterY(3937);
    page.fill(Qt::white);
    doc.setPrintDevice(&page);
    QVERIFY(doc.printPage(1));
    int yellow = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            yellow += QColor(page.pixel(x, y)) == QColor(Qt::yellow);
    // More than 1000 yellow pixels means that the sheet's filled cells were painted where the
    // object stands.
    QVERIFY2(yellow > 1000, qPrintable(QString::number(yellow)));
    // And the printed PDF holds it as a picture.
    const QString pdf = dir.filePath(QStringLiteral("doc.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setFullPage(true);
    QPainter painter(&printer);
    QVERIFY(doc.printPage(&painter, 1));
    painter.end();
    QCOMPARE(pdfPages(pdf), 1);
    QVERIFY(pdfText(pdf).value(0).contains(QStringLiteral("Before the sheet")));
    if (!QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty()) {
        const QString list = QString::fromUtf8(runProgram(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}));
        // pdfimages -list prints two heading lines and one line for each picture, so three lines
        // mean at least one picture.
        QVERIFY2(list.count(QLatin1Char('\n')) >= 3, qPrintable(list)); // two heading lines, one picture
    }
}

// A full application, since the tests open dialogs and widgets and print.
QTEST_MAIN(TestSheetPrint)
#include "tst_sheetprint.moc"
