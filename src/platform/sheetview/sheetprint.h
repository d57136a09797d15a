#pragma once
// Printing sheets: which cells print, how they fall on pages (a pure function of the sizes, the
// room on the paper and the manual breaks), headers and footers with their codes, and each page
// drawn with its cells, objects, gridlines and headings onto any QPainter. Print jobs, the
// preview and pictures of sheets for documents all go through SheetPrinter, so they agree.
#include "platform/sheet/cellref.h"

#include <QDateTime>
#include <QImage>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class QPainter;
class QPrinter;
class QWidget;

namespace sheet {

class Workbook;
class SheetGeometry;
struct DrawingObject;

// Splits the lines first..last (rows or columns) into pages: a page ends before the line that
// would overflow room, and before every manual break; every page holds at least one line. size
// gives a line's size (0 for a hidden one). A page that would end inside one of the `keep`
// stretches (first and last line, such as the lines under a chart) ends before the stretch
// instead, unless the stretch starts the page. Returns the first and last line of each page.
std::vector<std::pair<int, int>> splitLines(int first, int last, double room, const std::set<int> &breaks,
                                            const std::function<double(int)> &size,
                                            const std::vector<std::pair<int, int>> &keep = {});

// The cells of a sheet that print: its print area, else the cells in use and those under its
// drawing objects; nothing when the sheet is empty.
std::optional<Range> printRange(const Workbook &book, int sheetNumber);

// A header or footer with its codes expanded: &L, &C and &R start its left, centre and right
// parts (centre when none is named), &P is the page number, &N the number of pages, &D the date,
// &T the time, &F the file name, &A the sheet's name, && an ampersand; the font codes &B, &I and
// &U are dropped.
struct HeaderText {
    QString left, center, right;
};
struct HeaderContext {
    int page = 1, pages = 1;
    QString fileName, sheetName;
    QDateTime now;
};
HeaderText expandHeaderCodes(const QString &text, const HeaderContext &context);

class SheetPrinter {
public:
    struct Page {
        int sheet = 1;
        Range cells;
        qreal scale = 1; // print scale: 1 is 100 %
    };

    // fileName is what &F prints.
    SheetPrinter(const Workbook &book, const QString &fileName = QString());

    // Lays out the current sheet, or every sheet, on paper of the given size in inches for
    // landscape and portrait pages; the sheets' page setups give margins, scale and orientation.
    void layout(bool wholeBook, const QSizeF &portraitPaperInches = QSizeF(8.5, 11));
    const std::vector<Page> &pages() const { return m_pages; }
    int pageCount() const { return int(m_pages.size()); }
    // The paper of page i in inches, turned as its sheet asks.
    QSizeF paperInches(int i) const;
    // Draws page i with the paper's top-left corner at the painter's origin, dpi device pixels an
    // inch.
    void paintPage(QPainter &painter, int i, qreal dpi) const;
    // Where page i puts things, in the same device pixels: the room between its margins, its
    // cells (drawings are clipped to them) and a drawing object's frame.
    QRectF pageBody(int i, qreal dpi) const;
    QRectF cellsOnPage(int i, qreal dpi) const;
    QRectF objectOnPage(int i, const DrawingObject &object, qreal dpi) const;
    // Prints every page onto printer, turning the paper as each sheet asks. False when the
    // printer could not be started.
    bool print(QPrinter *printer) const;

private:
    const Workbook &m_book;
    QString m_fileName;
    QSizeF m_paper;
    std::vector<Page> m_pages;
    void layoutSheet(int sheetNumber);
    SheetGeometry pageGeometry(int i, qreal dpi) const;
};

// A picture of the sheet's printed cells and objects, at 96 dots an inch and 100 %: what a
// document shows for an embedded worksheet. Null for an empty sheet.
QImage sheetPicture(const Workbook &book, int sheetNumber);
// The picture of the current sheet of a workbook file; null when the file cannot be read.
QImage sheetPictureOfFile(const QString &path);

// The control's printing commands. The printer setup is kept for the session; print jobs go to
// the runtime's print target when one is set.
// Prints the current sheet or the whole book, with the printer dialog first when asked; false
// when the user cancelled or the printer failed (which it tells the user, with the reason when
// printing into a file). A PDF file printed into is the old file or the whole new one.
bool printBook(QWidget *parent, const Workbook &book, bool wholeBook, bool showDialog,
               const QString &fileName = QString());
// The paper of the printer setup, portrait, in inches.
QSizeF printerPaperInches();
// The printer setup dialog: which printer, which paper.
bool printerSetup(QWidget *parent);
// The print preview of the current sheet or the whole book.
void printPreview(QWidget *parent, const Workbook &book, bool wholeBook, const QString &fileName = QString());

} // namespace sheet
