/*
 * Lays out and prints a workbook's sheets. It finds each sheet's print range and splits its rows
 * and columns into pages that honour manual breaks and keep drawings whole. It picks a scale,
 * which fit-to-pages can shrink, and paints headers, footers, headings, cells and drawings onto
 * each page at the device's resolution. SheetPrinter::layout fills the page list that pageCount,
 * pageGeometry, paintPage and print index, so it must run first. printBook and printPreview build
 * a job from one session-wide printer setup, which printerSetup edits, and lay out at that job's
 * paper. sheetPicture paints a print range into an image of bounded size.
 */
#include "sheetprint.h"

#include "cellpainter.h"
#include "objectlayer.h"
#include "platform/base/clock.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/printtarget.h"
#include "platform/runtime/prompts.h"
#include "platform/sheet/sheeterror.h"
#include "platform/sheet/workbook.h"
#include "sheetgeometry.h"
#include "sheetranges.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <tuple>

namespace sheet {

namespace {

// The device rectangle of a page's cells.
QRect cellsRectOf(const SheetGeometry &g, const Range &cells)
{
    // Uses the left of col2 + 1 and the top of row2 + 1, so the last line's own size is included:
    // columns 2 to 4 span colLeft(5) - colLeft(2).
    return QRect(g.colLeft(cells.col1), g.rowTop(cells.row1), g.colLeft(cells.col2 + 1) - g.colLeft(cells.col1),
                 g.rowTop(cells.row2 + 1) - g.rowTop(cells.row1));
}

// Headings on paper, in base pixels: the row numbers' column and the column letters' row.
constexpr int kRowHeadingWidth = 40;
constexpr int kColHeadingHeight = 17;
// A picture of a sheet is at most this many pixels each way.
constexpr int kMaxPicture = 8000;
// Caps the area as well: 8000 × 8000 would be 64 million pixels, so rows are halved further until
// width × height is at most this.
constexpr qint64 kMaxPixels = 24'000'000;

// Bijective base 26 with no zero digit. For 28: (27 % 26) gives 'B', then c = 27 / 26 = 1 gives
// 'A' in front, so "AB". For 26: 'Z', then c = 0 stops, so "Z". Zero or less gives an empty
// string.
QString columnLetters(int c)
{
    QString s;
    for (; c > 0; c = (c - 1) / 26)
        s.prepend(QChar(u'A' + (c - 1) % 26));
    return s;
}

// The paper of a sheet's pages: its page setup's orientation.
QSizeF turned(const QSizeF &portrait, bool landscape)
{
    return landscape ? portrait.transposed() : portrait;
}

QFont printFont(qreal dpi)
{
    QFont f(QStringLiteral("Arial"));
    // Ten points at the device's dpi: at 600 dpi, 10 × 600 / 72 = 83.3 becomes 83 pixels. It is
    // never below 1.
    f.setPixelSize(std::max(1, int(std::lround(10.0 * dpi / 72))));
    return f;
}

QPrinter &setupPrinter()
{
    // A function-local static, so every call shares one printer for the session. printerSetup
    // edits it, and prepareJob and printerPaperInches read it.
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

} // namespace

// Greedy split of lines first..last into pages of at most room. A page ends before line i when i
// is a manual break or would overflow. Because i > start is required, a line larger than room
// still gets a page to itself. On overflow, a keep span that began on this page after its first
// line and runs through i moves the cut back to its start. With sizes 40, room 100 and keep {2,
// 3}, the pages are (1,1), (2,3), (4,5).
std::vector<std::pair<int, int>> splitLines(int first, int last, double room, const std::set<int> &breaks,
                                            const std::function<double(int)> &size,
                                            const std::vector<std::pair<int, int>> &keep)
{
    std::vector<std::pair<int, int>> pages;
    int start = first;
    double used = 0;
    for (int i = first; i <= last; ++i) {
        const double s = size(i);
        // A break on a page's own first line starts nothing new, so it is ignored.
        const bool manual = i > start && breaks.count(i);
        if (i > start && (manual || used + s > room)) {
            int cut = i;
            if (!manual)
                for (const auto &[k1, k2] : keep)
                    if (k1 > start && k1 < i && i <= k2)
                        cut = std::min(cut, k1);
            pages.emplace_back(start, cut - 1);
            start = cut;
            used = 0;
            // The lines moved to the new page by a kept span count toward its room.
            for (int j = cut; j < i; ++j)
                used += size(j);
        }
        used += s;
    }
    if (start <= last)
        pages.emplace_back(start, last);
    return pages;
}

// The sheet's print area when its text parses. Otherwise it is the used range, grown to cover
// every drawing and bounded by the sheet's size.
std::optional<Range> printRange(const Workbook &book, int s)
{
    const SheetData &sd = book.sheetAt(s);
    if (!sd.printArea.isEmpty())
        if (const auto r = rangeOfText(book, sd.printArea))
            return r->range;
    int lastRow = book.lastRowOf(s), lastCol = book.lastColOf(s);
    // Positions come from files: bounded before they become row and column numbers.
    const auto lineBefore = [](double a, double b, int max) {
        const double m = std::max(a, b);
        return m >= 1 ? int(std::min(std::ceil(m), double(max) + 1)) - 1 : 0;
    };
    for (const DrawingObject &o : sd.objects) {
        lastRow = std::max(lastRow, lineBefore(o.y1, o.y2, sd.maxRow));
        lastCol = std::max(lastCol, lineBefore(o.x1, o.x2, sd.maxCol));
    }
    // A sheet with no cells and no drawings gives nothing: layoutSheet adds no pages, and
    // sheetPicture returns a null image.
    if (lastRow < 1 || lastCol < 1)
        return std::nullopt;
    return Range{1, 1, std::min(lastRow, sd.maxRow), std::min(lastCol, sd.maxCol)};
}

// Text before any section code goes to the centre. &L, &C and &R switch sections, and later text
// appends to whichever is current. With page 2 of 5, "&LPage &P of &N" gives left "Page 2 of 5". A
// lone & at the end is kept as text.
HeaderText expandHeaderCodes(const QString &text, const HeaderContext &cx)
{
    HeaderText out;
    QString *part = &out.center;
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch != u'&' || i + 1 == text.size()) {
            part->append(ch);
            continue;
        }
        // The character after the & is consumed here. For codes in the default case, both
        // characters are dropped.
        switch (text[++i].toUpper().unicode()) {
        case u'L':
            part = &out.left;
            break;
        case u'C':
            part = &out.center;
            break;
        case u'R':
            part = &out.right;
            break;
        case u'P':
            part->append(QString::number(cx.page));
            break;
        case u'N':
            part->append(QString::number(cx.pages));
            break;
        case u'D':
            part->append(cx.now.date().toString(QStringLiteral("M/d/yyyy")));
            break;
        case u'T':
            part->append(cx.now.time().toString(QStringLiteral("h:mm AP")));
            break;
        case u'F':
            part->append(cx.fileName);
            break;
        case u'A':
            part->append(cx.sheetName);
            break;
        case u'&':
            part->append(u'&');
            break;
        default: // font codes and codes this control does not know
            break;
        }
    }
    return out;
}

SheetPrinter::SheetPrinter(const Workbook &book, const QString &fileName) : m_book(book), m_fileName(fileName) {}

// Pages are appended in sheet order, from sheet 1 up, or for the current sheet alone.
void SheetPrinter::layout(bool wholeBook, const QSizeF &portraitPaperInches)
{
    m_paper = portraitPaperInches;
    m_pages.clear();
    if (!wholeBook) {
        layoutSheet(m_book.sheet());
        return;
    }
    for (int s = 1; s <= m_book.numSheets(); ++s)
        layoutSheet(s);
}

QSizeF SheetPrinter::paperInches(int i) const
{
    // The paper is turned by the orientation of the page's own sheet, so one job can mix
    // orientations.
    return turned(m_paper, m_book.sheetAt(m_pages[size_t(i)].sheet).pageSetup.landscape);
}

void SheetPrinter::layoutSheet(int s)
{
    const auto range = printRange(m_book, s);
    if (!range)
        return;
    const SheetData &sd = m_book.sheetAt(s);
    const PageSetup &ps = sd.pageSetup;
    const QSizeF paper = turned(m_paper, ps.landscape);
    // Room for cells in base pixels (96 an inch) at 100 %.
    double roomW = (paper.width() - ps.marginLeft - ps.marginRight) * 96;
    double roomH = (paper.height() - ps.marginTop - ps.marginBottom) * 96;
    if (ps.printRowColHeadings) {
        roomW -= kRowHeadingWidth;
        roomH -= kColHeadingHeight;
    }
    // Margins that leave little or negative room still leave 24 pixels, so splitting always
    // advances.
    roomW = std::max(roomW, 24.0);
    roomH = std::max(roomH, 24.0);
    const SheetGeometry g(sd);
    const Range a = *range;
    qreal scale = ps.scale / 100.0;
    // Fitting ignores the scale percentage and never enlarges. A sheet 2000 pixels wide in 632
    // pixels of room, one page wide, gets 632 / 2000 = 0.316, and never less than 0.1.
    if (ps.fitToPage) {
        const double w = g.baseColSpan(a.col1, a.col2), h = g.baseRowSpan(a.row1, a.row2);
        scale = 1;
        if (ps.fitPagesWide > 0 && w > 0)
            scale = std::min(scale, roomW * ps.fitPagesWide / w);
        if (ps.fitPagesTall > 0 && h > 0)
            scale = std::min(scale, roomH * ps.fitPagesTall / h);
        scale = std::max(scale, 0.1);
    }
    // A drawing (a chart above all) prints whole on one page: the page ends before it, and one
    // larger than a page is made smaller until it fits, as the fitted sheets are.
    std::vector<std::pair<int, int>> keepRows, keepCols;
    // Line n covers the coordinates n to n + 1; positions come from files, so they are bounded.
    const auto firstLine = [](double v, int max) {
        return std::isfinite(v) ? int(std::clamp(std::floor(v), 1.0, double(std::max(1, max)))) : 1;
    };
    const auto lastLine = [](double v, int max) {
        return std::isfinite(v) ? int(std::clamp(std::ceil(v) - 1, 1.0, double(std::max(1, max)))) : 1;
    };
    for (const DrawingObject &o : sd.objects) {
        const int r1 = firstLine(std::min(o.y1, o.y2), sd.maxRow);
        // Taking r2 ≥ r1 keeps a flat drawing, such as one from 3.0 to 3.0, to one line instead of
        // an empty span.
        const int r2 = std::max(r1, lastLine(std::max(o.y1, o.y2), sd.maxRow));
        const int c1 = firstLine(std::min(o.x1, o.x2), sd.maxCol);
        const int c2 = std::max(c1, lastLine(std::max(o.x1, o.x2), sd.maxCol));
        // Drawings outside the print range keep nothing. The others keep only their part inside
        // the range.
        if (r2 < a.row1 || r1 > a.row2 || c2 < a.col1 || c1 > a.col2)
            continue;
        const int kr1 = std::max(r1, a.row1), kr2 = std::min(r2, a.row2);
        const int kc1 = std::max(c1, a.col1), kc2 = std::min(c2, a.col2);
        keepRows.emplace_back(kr1, kr2);
        keepCols.emplace_back(kc1, kc2);
        const double h = g.baseRowSpan(kr1, kr2), w = g.baseColSpan(kc1, kc2);
        // A hair smaller than an exact fit, so that rounding never pushes its last line over.
        if (h > 0 && h * scale > roomH)
            scale = std::max(0.1, roomH / h * 0.999);
        if (w > 0 && w * scale > roomW)
            scale = std::max(0.1, roomW / w * 0.999);
    }
    // Lines a little wider than a page at this scale still get a page of their own.
    const auto split = [&] {
        // Room divided by scale turns the page's room into unscaled base pixels, the units the
        // size callbacks return.
        return std::pair{splitLines(
                             a.col1, a.col2, roomW / scale, sd.colBreaks,
                             [&g](int c) { return double(g.baseColSpan(c, c)); }, keepCols),
                         splitLines(
                             a.row1, a.row2, roomH / scale, sd.rowBreaks,
                             [&g](int r) { return double(g.baseRowSpan(r, r)); }, keepRows)};
    };
    auto [cols, rows] = split();
    // Fitted to so many pages, the sheet takes no more, manual breaks and kept drawings included: a
    // scale worked from the whole height alone leaves a line or two of a part that a break ends
    // on a page of their own.
    // Each manual break starts a page whatever the scale, so a fit to fewer pages than the breaks
    // make is out of reach and asks for no smaller scale.
    const auto pagesAsked = [](const std::set<int> &breaks, int first, int last, int fit) {
        // Counts breaks in (first, last]. A break on the first line itself starts no extra page.
        // Breaks {10, 20} in rows 1..30 give 3 pages, so fitPagesTall 1 is raised to 3.
        const auto made = std::distance(breaks.upper_bound(first), breaks.upper_bound(last)) + 1;
        return std::max(fit, int(made));
    };
    const int wide = pagesAsked(sd.colBreaks, a.col1, a.col2, ps.fitPagesWide);
    const int tall = pagesAsked(sd.rowBreaks, a.row1, a.row2, ps.fitPagesTall);
    // Named parameters rather than a capture: structured bindings are not captured by every compiler we build with.
    const auto tooMany = [&](const auto &across, const auto &down) {
        // A fit count of 0 sets no limit that way.
        return (ps.fitPagesWide > 0 && int(across.size()) > wide) || (ps.fitPagesTall > 0 && int(down.size()) > tall);
    };
    // Shrinks by 2 % and splits again until the counts hold. From a scale of 1, reaching the 0.1
    // floor takes about 114 steps, so the loop always ends.
    while (ps.fitToPage && tooMany(cols, rows) && scale > 0.1) {
        scale = std::max(0.1, scale * 0.98);
        std::tie(cols, rows) = split();
    }
    // Down, then across.
    for (const auto &[c1, c2] : cols)
        for (const auto &[r1, r2] : rows)
            m_pages.push_back(Page{s, Range{r1, c1, r2, c2}, scale});
}

// Builds the device-pixel geometry that paintPage, cellsOnPage and objectOnPage all use, so they
// agree on placement. At 600 dpi one base pixel is 6.25 device pixels, times the page's scale.
SheetGeometry SheetPrinter::pageGeometry(int i, qreal dpi) const
{
    const Page &page = m_pages[size_t(i)];
    const SheetData &sd = m_book.sheetAt(page.sheet);
    const PageSetup &ps = sd.pageSetup;
    const QSizeF paper = paperInches(i) * dpi;
    const qreal px = dpi / 96; // device pixels a base pixel at 100 %
    SheetGeometry g(sd, px * page.scale);
    g.setTopLeft(page.cells.row1, page.cells.col1);
    const QSizeF cellsSize(g.baseColSpan(page.cells.col1, page.cells.col2) * px * page.scale,
                           g.baseRowSpan(page.cells.row1, page.cells.row2) * px * page.scale);
    const qreal headW = ps.printRowColHeadings ? kRowHeadingWidth * px * page.scale : 0;
    const qreal headH = ps.printRowColHeadings ? kColHeadingHeight * px * page.scale : 0;
    const qreal left = ps.marginLeft * dpi, right = paper.width() - ps.marginRight * dpi;
    QPointF origin(left + headW, ps.marginTop * dpi + headH);
    const QSizeF room(right - left - headW, paper.height() - ps.marginBottom * dpi - ps.marginTop * dpi - headH);
    // Centring adds half the leftover room and never moves cells left or up when they overflow it.
    if (ps.centerHorizontally)
        origin.rx() += std::max(0.0, (room.width() - cellsSize.width()) / 2);
    if (ps.centerVertically)
        origin.ry() += std::max(0.0, (room.height() - cellsSize.height()) / 2);
    g.setOrigin(origin.toPoint());
    return g;
}

QRectF SheetPrinter::pageBody(int i, qreal dpi) const
{
    // The area inside the margins in device units, whatever the headings or scale.
    const PageSetup &ps = m_book.sheetAt(m_pages[size_t(i)].sheet).pageSetup;
    const QSizeF paper = paperInches(i);
    return QRectF(ps.marginLeft * dpi, ps.marginTop * dpi, (paper.width() - ps.marginLeft - ps.marginRight) * dpi,
                  (paper.height() - ps.marginTop - ps.marginBottom) * dpi);
}

QRectF SheetPrinter::cellsOnPage(int i, qreal dpi) const
{
    return cellsRectOf(pageGeometry(i, dpi), m_pages[size_t(i)].cells);
}

QRectF SheetPrinter::objectOnPage(int i, const DrawingObject &o, qreal dpi) const
{
    return ObjectLayer::rectOf(o, pageGeometry(i, dpi));
}

void SheetPrinter::paintPage(QPainter &p, int i, qreal dpi) const
{
    const Page &page = m_pages[size_t(i)];
    const SheetData &sd = m_book.sheetAt(page.sheet);
    const PageSetup &ps = sd.pageSetup;
    const QSizeF paper = paperInches(i) * dpi;
    const qreal px = dpi / 96; // device pixels a base pixel at 100 %
    // save and restore keep this page's font, pen and clip from reaching the next page painted
    // with the same painter.
    p.save();
    // Header and footer, in the middle of the top and bottom margins.
    const HeaderContext cx{i + 1, pageCount(), m_fileName, sd.name, rt::now()};
    const QFont font = printFont(dpi);
    p.setFont(font);
    p.setPen(Qt::black);
    const qreal lineH = QFontMetricsF(font, p.device()).height();
    const qreal left = ps.marginLeft * dpi, right = paper.width() - ps.marginRight * dpi;
    const auto drawBand = [&](const QString &text, qreal centerY) {
        const HeaderText h = expandHeaderCodes(text, cx);
        const QRectF band(left, centerY - lineH / 2, right - left, lineH);
        p.drawText(band, Qt::AlignLeft | Qt::AlignVCenter, h.left);
        p.drawText(band, Qt::AlignHCenter | Qt::AlignVCenter, h.center);
        p.drawText(band, Qt::AlignRight | Qt::AlignVCenter, h.right);
    };
    drawBand(sd.printHeader, ps.marginTop * dpi / 2);
    drawBand(sd.printFooter, paper.height() - ps.marginBottom * dpi / 2);

    const SheetGeometry g = pageGeometry(i, dpi);
    const QRect cellsRect = cellsRectOf(g, page.cells);
    const qreal headW = ps.printRowColHeadings ? kRowHeadingWidth * px * page.scale : 0;
    const qreal headH = ps.printRowColHeadings ? kColHeadingHeight * px * page.scale : 0;

    if (ps.printRowColHeadings) {
        QFont hf = font;
        // Headings use 9 points, shrunk with the page's scale.
        hf.setPixelSize(std::max(1, int(std::lround(9.0 * dpi / 72 * page.scale))));
        p.setFont(hf);
        // Half a base pixel wide, but never below one device pixel.
        p.setPen(QPen(Qt::black, std::max<qreal>(1, px / 2)));
        for (int c = page.cells.col1; c <= page.cells.col2; ++c)
            if (g.colShown(c)) {
                const QRectF box(g.colLeft(c), cellsRect.top() - headH, g.colWidth(c), headH);
                p.drawRect(box);
                p.drawText(box, Qt::AlignCenter, columnLetters(c));
            }
        for (int r = page.cells.row1; r <= page.cells.row2; ++r)
            if (g.rowShown(r)) {
                const QRectF box(cellsRect.left() - headW, g.rowTop(r), headW, g.rowHeight(r));
                p.drawRect(box);
                p.drawText(box, Qt::AlignCenter, QString::number(r));
            }
    }

    // One pixel wider and taller so that the grid lines on the cells' right and bottom edges are
    // drawn. Drawings are clipped to the page's cells too.
    p.setClipRect(cellsRect.adjusted(0, 0, 1, 1));
    CellPaintOptions options;
    options.gridLines = sd.printGridLines;
    options.gridColor = QColor(0x80, 0x80, 0x80);
    options.lineScale = px;
    options.fillBackground = false;
    CellPainter(m_book, page.sheet).paint(p, g, page.cells, options);
    for (const DrawingObject &o : sd.objects)
        ObjectLayer::paintObject(p, m_book, o, g);
    p.restore();
}

bool SheetPrinter::print(QPrinter *printer) const
{
    QPainter p;
    for (int i = 0; i < pageCount(); ++i) {
        const QPageLayout::Orientation o = m_book.sheetAt(m_pages[size_t(i)].sheet).pageSetup.landscape
                                               ? QPageLayout::Landscape
                                               : QPageLayout::Portrait;
        // Orientation is set before each page begins, because pages from different sheets may
        // differ.
        printer->setPageOrientation(o);
        // Full-page coordinates start at the paper's corner, matching margins measured from the
        // paper's edge.
        printer->setFullPage(true);
        // The painter begins on the first page; later pages need newPage. Either failing stops the
        // print with false.
        if (i == 0 ? !p.begin(printer) : !printer->newPage())
            return false;
        paintPage(p, i, printer->resolution());
    }
    if (pageCount() == 0) {
        // An empty sheet prints one blank page, as the user asked for a print.
        if (!p.begin(printer))
            return false;
    }
    return p.end();
}

// Paints the print range at base scale, 96 pixels an inch. An oversized range is cut by halving
// its last column, then its last row, so the image keeps the top-left part.
QImage sheetPicture(const Workbook &book, int s)
{
    const auto range = printRange(book, s);
    if (!range)
        return QImage();
    const SheetData &sd = book.sheetAt(s);
    SheetGeometry g(sd);
    Range a = *range;
    // A huge print area is cut to what a picture can hold.
    while (a.col2 > a.col1 && g.baseColSpan(a.col1, a.col2) > kMaxPicture)
        a.col2 = a.col1 + (a.col2 - a.col1) / 2;
    while (a.row2 > a.row1 && g.baseRowSpan(a.row1, a.row2) > kMaxPicture)
        a.row2 = a.row1 + (a.row2 - a.row1) / 2;
    while (a.row2 > a.row1 && qint64(g.baseColSpan(a.col1, a.col2)) * g.baseRowSpan(a.row1, a.row2) > kMaxPixels)
        a.row2 = a.row1 + (a.row2 - a.row1) / 2;
    // A range whose lines are all hidden still gives a 1 × 1 image. A single column wider than the
    // cap is cut by the clamp.
    const QSize size(std::clamp(g.baseColSpan(a.col1, a.col2), 1, kMaxPicture),
                     std::clamp(g.baseRowSpan(a.row1, a.row2), 1, kMaxPicture));
    g.setTopLeft(a.row1, a.col1);
    QImage img(size, QImage::Format_RGB32);
    img.setDotsPerMeterX(3780); // 96 dpi
    img.setDotsPerMeterY(3780);
    img.fill(Qt::white);
    QPainter p(&img);
    CellPaintOptions options;
    options.gridLines = sd.printGridLines;
    options.gridColor = QColor(0x80, 0x80, 0x80);
    CellPainter(book, s).paint(p, g, a, options);
    for (const DrawingObject &o : sd.objects)
        ObjectLayer::paintObject(p, book, o, g);
    return img;
}

// Reads the file into a workbook of its own and pictures the sheet it leaves current. A SheetError
// gives a null image; no other exception is caught here.
QImage sheetPictureOfFile(const QString &path)
{
    Workbook book;
    try {
        book.read(path);
    } catch (const SheetError &) {
        return QImage();
    }
    return sheetPicture(book, book.sheet());
}

namespace {

// A job's printer: the session's printer setup, or the print target when one is set.
void prepareJob(QPrinter &job)
{
    // With a print target applied, its printer and copy count stand; otherwise the session setup's
    // are used. The paper size always comes from the setup.
    const QPrinter &setup = setupPrinter();
    if (!rt::applyPrintTarget(&job)) {
        job.setPrinterName(setup.printerName());
        job.setCopyCount(setup.copyCount());
    }
    job.setPageSize(setup.pageLayout().pageSize());
}

// The longer side becomes the height, so a landscape paper still gives portrait inches;
// layoutSheet turns them for each sheet.
QSizeF portraitInches(const QPrinter &printer)
{
    const QSizeF s = printer.pageLayout().pageSize().size(QPageSize::Inch);
    return s.width() > s.height() ? s.transposed() : s;
}

} // namespace

// Shows the dialog when asked, then applies the print target again so that it overrides the
// dialog's choice. Only the file's base name reaches the &F code.
bool printBook(QWidget *parent, const Workbook &book, bool wholeBook, bool showDialog, const QString &fileName)
{
    QPrinter job(QPrinter::HighResolution);
    prepareJob(job);
    if (showDialog) {
        if (!rt::printerDialog(parent, &job))
            return false;
        rt::applyPrintTarget(&job);
    }
    SheetPrinter printer(book, fileName.isEmpty() ? fileName : QFileInfo(fileName).fileName());
    printer.layout(wholeBook, portraitInches(job));
    // Into a PDF file: written beside it and put in its place only when the whole print succeeded.
    rt::PdfOutput output(&job);
    // Success needs the print, a printer state other than Error, and a commit, in that order. A
    // failed print never commits the file.
    if (printer.print(&job) && job.printerState() != QPrinter::Error && output.commit())
        return true;
    QString text = QStringLiteral("The worksheet could not be printed.");
    if (const QString why = output.failure(); !why.isEmpty())
        text += QStringLiteral(" ") + output.target() + QStringLiteral(": ") + why;
    rt::msgBox(text, rt::vbExclamation, QStringLiteral("Print"));
    return false;
}

QSizeF printerPaperInches()
{
    // The session setup's paper, in portrait inches.
    return portraitInches(setupPrinter());
}

bool printerSetup(QWidget *parent)
{
    // Edits the shared setup printer that later jobs copy, and returns the dialog's result.
    return rt::printerDialog(parent, &setupPrinter());
}

void printPreview(QWidget *parent, const Workbook &book, bool wholeBook, const QString &fileName)
{
    QPrinter job(QPrinter::HighResolution);
    prepareJob(job);
    QPrintPreviewDialog dialog(&job, parent);
    dialog.setWindowTitle(QObject::tr("Print Preview"));
    dialog.resize(900, 760);
    // The layout is redone at the target's paper on each request, so a paper change in the preview
    // is honoured. The references it captures stay valid because the dialog is modal.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter *target) {
        SheetPrinter printer(book, fileName.isEmpty() ? fileName : QFileInfo(fileName).fileName());
        printer.layout(wholeBook, portraitInches(*target));
        printer.print(target);
    });
    rt::execModal(&dialog);
}

} // namespace sheet
