/*
 * A dialog that edits a workbook's page setup: margins, centring, orientation, scaling or fit to
 * pages, header, footer, print area, gridlines and headings. The constructor fills each box from
 * the book's PageSetup and print settings. check tests every box, sizing the margins against the
 * paper turned for the chosen orientation, and refuses with a message and the offending box. apply
 * writes the boxes back; it takes margins straight from numberIn, so it relies on check having
 * accepted them first. pageSetup runs the dialog with the printer's paper size in inches.
 */
#include "pagesetupdialog.h"

#include "platform/sheet/workbook.h"
#include "sheetprint.h"
#include "sheetranges.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

namespace sheet {

namespace {

// A narrow box prefilled with the value as text in QString::number's default format, so 0.75 shows
// as "0.75".
QLineEdit *numberBox(double v, QWidget *parent)
{
    auto *box = new QLineEdit(QString::number(v), parent);
    box->setMaximumWidth(80);
    return box;
}

// The number in a box; NaN when it holds none.
double numberIn(const QLineEdit *box)
{
    bool ok = false;
    const double v = box->text().trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : std::nan("");
}

// Parses a whole number and writes *out only when it lies in [lo, hi]. On any failure *out is left
// untouched: "12.5" fails toInt, and 500 fails the range test for scale.
bool wholeIn(const QLineEdit *box, int lo, int hi, int *out)
{
    bool ok = false;
    const int v = box->text().trimmed().toInt(&ok);
    if (!ok || v < lo || v > hi)
        return false;
    *out = v;
    return true;
}

} // namespace

PageSetupDialog::PageSetupDialog(Workbook *book, const QSizeF &paper, QWidget *parent)
    : SheetDialog(book, parent), m_paper(paper)
{
    setWindowTitle(tr("Page Setup"));
    const PageSetup ps = book->pageSetup();

    auto *margins = new QGroupBox(tr("Margins (inches)"), this);
    auto *mg = new QGridLayout(margins);
    marginLeft = numberBox(ps.marginLeft, margins);
    marginRight = numberBox(ps.marginRight, margins);
    marginTop = numberBox(ps.marginTop, margins);
    marginBottom = numberBox(ps.marginBottom, margins);
    const auto addMargin = [&](const QString &label, QLineEdit *box, int row, int col) {
        auto *l = new QLabel(label, margins);
        l->setBuddy(box);
        mg->addWidget(l, row, col);
        mg->addWidget(box, row, col + 1);
    };
    addMargin(tr("&Left:"), marginLeft, 0, 0);
    addMargin(tr("&Right:"), marginRight, 0, 2);
    addMargin(tr("&Top:"), marginTop, 1, 0);
    addMargin(tr("&Bottom:"), marginBottom, 1, 2);
    centerHorizontally = new QCheckBox(tr("Center &horizontally"), margins);
    centerHorizontally->setChecked(ps.centerHorizontally);
    centerVertically = new QCheckBox(tr("Center &vertically"), margins);
    centerVertically->setChecked(ps.centerVertically);
    mg->addWidget(centerHorizontally, 2, 0, 1, 2);
    mg->addWidget(centerVertically, 2, 2, 1, 2);

    auto *orientation = new QGroupBox(tr("Orientation"), this);
    auto *ol = new QHBoxLayout(orientation);
    portrait = new QRadioButton(tr("&Portrait"), orientation);
    landscape = new QRadioButton(tr("L&andscape"), orientation);
    (ps.landscape ? landscape : portrait)->setChecked(true);
    ol->addWidget(portrait);
    ol->addWidget(landscape);

    auto *scaling = new QGroupBox(tr("Scaling"), this);
    auto *sg = new QGridLayout(scaling);
    adjustTo = new QRadioButton(tr("A&djust to:"), scaling);
    fitTo = new QRadioButton(tr("&Fit to:"), scaling);
    (ps.fitToPage ? fitTo : adjustTo)->setChecked(true);
    scale = numberBox(ps.scale, scaling);
    pagesWide = numberBox(ps.fitPagesWide, scaling);
    pagesTall = numberBox(ps.fitPagesTall, scaling);
    sg->addWidget(adjustTo, 0, 0);
    sg->addWidget(scale, 0, 1);
    sg->addWidget(new QLabel(tr("% normal size"), scaling), 0, 2, 1, 3);
    sg->addWidget(fitTo, 1, 0);
    sg->addWidget(pagesWide, 1, 1);
    sg->addWidget(new QLabel(tr("pages wide by"), scaling), 1, 2);
    sg->addWidget(pagesTall, 1, 3);
    sg->addWidget(new QLabel(tr("tall"), scaling), 1, 4);

    auto *print = new QGroupBox(tr("Print"), this);
    auto *form = new QFormLayout(print);
    header = new QLineEdit(book->printHeader(), print);
    footer = new QLineEdit(book->printFooter(), print);
    printArea = new QLineEdit(book->printArea(), print);
    gridLines = new QCheckBox(tr("&Gridlines"), print);
    gridLines->setChecked(book->printGridLines());
    headings = new QCheckBox(tr("Row and column h&eadings"), print);
    headings->setChecked(ps.printRowColHeadings);
    form->addRow(tr("&Header:"), header);
    form->addRow(tr("F&ooter:"), footer);
    auto *codes = new QLabel(tr("Codes: &L &C &R left, centre, right; &P page, &N pages, &D date, &T time, "
                                "&F file, &A sheet"),
                             print);
    codes->setWordWrap(true);
    form->addRow(codes);
    form->addRow(tr("Print &area:"), printArea);
    form->addRow(gridLines);
    form->addRow(headings);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(margins);
    layout->addWidget(orientation);
    layout->addWidget(scaling);
    layout->addWidget(print);
    layout->addWidget(okCancel());
}

bool PageSetupDialog::check()
{
    // The test is negated rather than written as "< 0 || > 20" so that NaN, which fails both
    // comparisons, is refused too.
    for (QLineEdit *box : {marginLeft, marginRight, marginTop, marginBottom})
        if (!(numberIn(box) >= 0 && numberIn(box) <= 20))
            return refuse(tr("Margins must be numbers of inches between 0 and 20."), box);
    // Margins are measured against the paper as it will be printed and must leave more than a
    // quarter inch. On 8.5 by 11 paper, margins of 4.2 and 4.1 sum to 8.3, which is refused in
    // portrait (limit 8.25) but passes in landscape (limit 10.75).
    const QSizeF paper = landscape->isChecked() ? m_paper.transposed() : m_paper;
    if (numberIn(marginLeft) + numberIn(marginRight) >= paper.width() - 0.25)
        return refuse(tr("The left and right margins leave no room on the page."), marginLeft);
    if (numberIn(marginTop) + numberIn(marginBottom) >= paper.height() - 0.25)
        return refuse(tr("The top and bottom margins leave no room on the page."), marginTop);
    // n only receives the parsed value so wholeIn can be reused as a test here. Only the boxes of
    // the chosen scaling mode are checked, so the other mode's boxes may hold anything.
    int n = 0;
    if (adjustTo->isChecked() && !wholeIn(scale, 10, 400, &n))
        return refuse(tr("Scaling must be between 10 and 400 percent."), scale);
    if (fitTo->isChecked() && !wholeIn(pagesWide, 1, 255, &n))
        return refuse(tr("The number of pages must be between 1 and 255."), pagesWide);
    if (fitTo->isChecked() && !wholeIn(pagesTall, 1, 255, &n))
        return refuse(tr("The number of pages must be between 1 and 255."), pagesTall);
    const QString area = printArea->text().trimmed();
    // An empty print area is allowed; any other text must parse as a cell range of this book.
    if (!area.isEmpty() && !rangeOfText(*m_book, area))
        return refuse(tr("\"%1\" is not a range of cells.").arg(area), printArea);
    return true;
}

void PageSetupDialog::apply()
{
    PageSetup ps = m_book->pageSetup();
    ps.marginLeft = numberIn(marginLeft);
    ps.marginRight = numberIn(marginRight);
    ps.marginTop = numberIn(marginTop);
    ps.marginBottom = numberIn(marginBottom);
    ps.landscape = landscape->isChecked();
    ps.fitToPage = fitTo->isChecked();
    // The setting not chosen keeps its value when its box holds none.
    wholeIn(scale, 10, 400, &ps.scale);
    wholeIn(pagesWide, 1, 255, &ps.fitPagesWide);
    wholeIn(pagesTall, 1, 255, &ps.fitPagesTall);
    ps.centerHorizontally = centerHorizontally->isChecked();
    ps.centerVertically = centerVertically->isChecked();
    ps.printRowColHeadings = headings->isChecked();
    // The print area is stored trimmed, matching the text check tested, so surrounding spaces
    // never reach the book.
    m_book->setPrintArea(printArea->text().trimmed());
    m_book->setPageSetup(ps);
    m_book->setPrintHeader(header->text());
    m_book->setPrintFooter(footer->text());
    m_book->setPrintGridLines(gridLines->isChecked());
}

bool pageSetup(QWidget *parent, Workbook *book)
{
    // The paper size is read from the printer each time the dialog opens. The result of run is
    // returned to the caller.
    return PageSetupDialog(book, printerPaperInches(), parent).run();
}

} // namespace sheet
