/*
 * Paints the sheet control's cells, headings, selection and split or frozen panes, and turns
 * mouse, wheel and keys into selection, scrolling, row and column sizing and in-cell editing on
 * the Workbook. m_geo is the lower-right, scrolling pane. layoutPanes() derives the upper and left
 * panes from it, from m_upperTop and m_leftLeft, and from the band sizes. paneViews() lists the
 * panes with m_geo last, and painting, hit-testing and invalidation all walk that list. Selection
 * changes pass through applySelection(), which reports to the control. The in-cell editor is a
 * child QLineEdit: openEditor() creates it, eventFilter() sends its Enter, Tab, Escape and arrow
 * keys to the control's endEdit() and cancelEdit(), and closeEditor() removes it.
 */
#include "sheetgrid.h"

#include "cellpainter.h"
#include "objectlayer.h"
#include "sheetcontrol.h"

#include "platform/sheet/workbook.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScopedValueRollback>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace sheet {

namespace {

// `from` moved the fraction `t` of the way to `to`.
QColor mix(const QColor &from, const QColor &to, qreal t)
{
    // A straight blend of each channel, from at t = 0 to to at t = 1. The result is always opaque.
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t));
}

// The row and column headings and the room beyond the sheet are the window's, not the
// document's: they take the palette's button colours, light or dark, and the rows and columns
// of the selection are tinted toward its highlight.
struct HeadingColours {
    // Every shade is a fixed blend of the palette's button fill toward its text, highlight or dark
    // colour, so headings follow light and dark themes.
    explicit HeadingColours(const QPalette &pal)
        : fill(pal.color(QPalette::Button)), text(pal.color(QPalette::ButtonText)), line(mix(fill, text, 0.22)),
          selected(mix(fill, pal.color(QPalette::Highlight), 0.3)),
          whole(mix(fill, pal.color(QPalette::Highlight), 0.55)), corner(mix(fill, text, 0.35)),
          beyond(mix(fill, pal.color(QPalette::Dark), 0.2))
    {
    }
    QColor fill, text, line, selected, whole, corner, beyond;
};

// Alpha 46 of 255, so the cells' contents show through the tinted selection.
const QColor kSelectionFill(0x33, 0x99, 0xFF, 46);
const QColor kSelectionEdge(0x21, 0x5C, 0x98);
const QColor kPageBreak(0x3B, 0x59, 0x98);

Range ordered(int r1, int c1, int r2, int c2)
{
    // Puts the corners in order, so a drag up and to the left still gives row1 <= row2 and col1 <=
    // col2.
    return Range{std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
}

std::vector<Range> selectionOf(const Workbook &b)
{
    std::vector<Range> out;
    // A copy, so callers can change ranges and hand the list back to selectRanges().
    for (int i = 0; i < b.selectionCount(); ++i)
        out.push_back(b.selectionEx(i));
    return out;
}

} // namespace

SheetGrid::SheetGrid(SheetControl *control) : QWidget(control), m_control(control)
{
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills every dirty rectangle itself, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled);
    // Tracking shows the sizing cursor over the headings' edges.
    setMouseTracking(true);
    // Drawing objects lie over the cells and take the mouse first.
    m_objects = new ObjectLayer(control->book(), this);
    // Every change of the object layer repaints the whole grid. A refusal from it is raised as the
    // locked-cell error, like other refused changes.
    connect(m_objects, &ObjectLayer::repaintNeeded, this, &SheetGrid::invalidateAll);
    connect(m_objects, &ObjectLayer::objectsChanged, this, &SheetGrid::invalidateAll);
    connect(m_objects, &ObjectLayer::selectionChanged, this, &SheetGrid::invalidateAll);
    connect(m_objects, &ObjectLayer::refused, this, [this] { m_control->raiseError(SheetError(ErrLocked)); });
    // Builds the geometry and panes of the book's current sheet.
    resetGeometry();
}

Workbook &SheetGrid::book() const
{
    return *m_control->book();
}

QFont SheetGrid::headingFont() const
{
    QFont f(QStringLiteral("Arial"));
    // 9 points at 100 % on a 96-dpi device, scaled by the view and corrected for this device's
    // dpi: scale 1.5 at 96 dpi gives 13.5 pt. max(1, dpi) avoids dividing by zero, and the size is
    // never under 1 pt.
    f.setPointSizeF(std::max(1.0, 9.0 * m_geo.scale() * 96.0 / std::max(1, logicalDpiY())));
    return f;
}

int SheetGrid::rowHeadingWidth() const
{
    const QFontMetrics fm(headingFont(), const_cast<SheetGrid *>(this));
    // Wide enough for the sheet's largest row number, and never for fewer than three digits, plus
    // 10 base pixels of padding.
    const int digits = int(QString::number(m_geo.maxRow()).size());
    return fm.horizontalAdvance(QString(std::max(3, digits), QLatin1Char('9'))) + int(std::lround(10 * m_geo.scale()));
}

int SheetGrid::colHeadingHeight() const
{
    const QFontMetrics fm(headingFont(), const_cast<SheetGrid *>(this));
    // At least 18 base pixels at the view scale, or the font's height plus 4 when that is taller.
    return std::max(fm.height() + 4, int(std::lround(18 * m_geo.scale())));
}

void SheetGrid::resetGeometry()
{
    const Workbook &b = book();
    const SheetData &sd = b.sheetAt(b.sheet());
    m_geo.reset(sd);
    m_geo.setScale(b.viewScale() / 100.0);
    // m_corner is the top-left of the cell area; a hidden heading contributes 0 on its axis.
    m_corner = QPoint(b.showRowHeading() ? rowHeadingWidth() : 0, b.showColHeading() ? colHeadingHeight() : 0);
    // As the file left it: the window's first row and column, or those of its lower and right
    // panes when it is divided.
    const SheetPanes &panes = sd.panes;
    // QPoints here hold the column in x and the row in y.
    const QPoint fileTopLeft(panes.x > 0 ? panes.leftCol : sd.leftCol, panes.y > 0 ? panes.topRow : sd.topRow);
    // The pane the file left active, where the window has it.
    const bool frozen = panes.frozen && panes.isSplit();
    const int active = panes.activePane;
    // Pane numbers 1 and 3 make the upper band active and 2 and 3 the left band, each only when
    // that band exists. For a split file, the scrolling pane starts at the panes' row and column
    // and the bands start at the sheet's.
    const Scroll fromFile{fileTopLeft,
                          QPoint(sd.leftCol, sd.topRow),
                          {(active == 1 || active == 3) && panes.y > 0, (active == 2 || active == 3) && panes.x > 0}};
    // A sheet already shown in this grid gets back the scroll it had; otherwise the file's.
    const Scroll scroll = m_scrollOfSheet.value(sd.id, fromFile);
    m_geo.setTopLeft(scroll.topLeft.y(), scroll.topLeft.x());
    // Frozen rows and columns are those the file names; a split's upper and left panes may have
    // been scrolled since.
    m_upperTop = std::clamp(frozen ? sd.topRow : scroll.bandsTop.y(), 1, m_geo.maxRow());
    // Frozen bands always start at the sheet's own top row and left column, whatever was
    // remembered. Every value is clamped to the sheet's bounds.
    m_leftLeft = std::clamp(frozen ? sd.leftCol : scroll.bandsTop.x(), 1, m_geo.maxCol());
    // A frozen band never scrolls, so it is never the active pane for the keys.
    m_activePane = {scroll.active.first && panes.y > 0 && !frozen, scroll.active.second && panes.x > 0 && !frozen};
    // layoutPanes() needs m_geo's top-left set first; the editor is then moved to follow the cell.
    layoutPanes();
    if (m_editor)
        placeEditor();
}

void SheetGrid::layoutPanes()
{
    const SheetData &sd = book().sheetAt(book().sheet());
    const SheetPanes &sp = sd.panes;
    // {0, -1} marks no band (first > second), the state kept when the sheet is not split.
    m_panes.clear();
    m_frozen = sp.frozen && sp.isSplit();
    m_bandRows = {0, -1};
    m_bandCols = {0, -1};
    m_band = QSize(0, 0);
    if (sp.isSplit()) {
        // The upper and left panes begin at the window's first row and column. Frozen ones hold
        // so many whole rows and columns; a split lies at a distance in twips.
        SheetGeometry band = m_geo;
        // band is a copy of m_geo placed at the corner and scrolled to the band's own first row
        // and column.
        band.setOrigin(m_corner);
        band.setTopLeft(m_upperTop, m_leftLeft);
        // sp.x and sp.y of a split are twips, converted at scale / 15 pixels per twip; 1800 twips
        // at scale 1 give 120 pixels.
        const qreal perTwip = m_geo.scale() / 15.0;
        if (sp.y > 0) {
            const int first = band.topRow();
            if (m_frozen) {
                // Frozen: sp.y whole rows from the band's first; first 1 and y 3 give rows 1–3,
                // and the band's height is their pixel span.
                const int last = std::min(m_geo.maxRow(), first + sp.y - 1);
                m_bandRows = {first, last};
                m_band.setHeight(band.rowTop(last + 1) - band.rowTop(first));
            } else {
                m_band.setHeight(int(std::lround(sp.y * perTwip)));
                // Split: the band rows are those whose pixels touch the band, and there is at
                // least one.
                m_bandRows = {first, std::max(first, band.rowAt(m_corner.y() + m_band.height() - 1))};
            }
        }
        if (sp.x > 0) {
            const int first = band.leftCol();
            if (m_frozen) {
                const int last = std::min(m_geo.maxCol(), first + sp.x - 1);
                m_bandCols = {first, last};
                m_band.setWidth(band.colLeft(last + 1) - band.colLeft(first));
            } else {
                m_band.setWidth(int(std::lround(sp.x * perTwip)));
                m_bandCols = {first, std::max(first, band.colAt(m_corner.x() + m_band.width() - 1))};
            }
        }
    }
    // The scrolling pane starts right and below the bands, or at the corner when there are none.
    m_geo.setOrigin(m_corner + QPoint(m_band.width(), m_band.height()));
    // The scrolling pane never shows frozen rows and columns again.
    if (m_frozen)
        m_geo.setTopLeft(std::max(m_geo.topRow(), minTopRow()), std::max(m_geo.leftCol(), minLeftCol()));
    // Without a split only m_geo is used, and m_panes stays empty.
    if (!sp.isSplit())
        return;
    const QPoint o = m_geo.origin();
    // far is the widget's bottom-right, kept no less than the origin so pane rectangles stay valid
    // in a tiny widget.
    const QPoint far(std::max(o.x(), width() - 1), std::max(o.y(), height() - 1));
    for (const bool rowBand : {true, false})
        for (const bool colBand : {true, false}) {
            // At most three extra panes, in the order upper-left, upper, left; a pane is skipped
            // when its band does not exist, and the lower-right pane is m_geo itself.
            if ((rowBand && sp.y <= 0) || (colBand && sp.x <= 0) || (!rowBand && !colBand))
                continue;
            // Each pane starts as a copy of m_geo, so it shares its sizes and scale.
            Pane pane{m_geo, QRect(), rowBand, colBand};
            pane.geo.setOrigin(QPoint(colBand ? m_corner.x() : o.x(), rowBand ? m_corner.y() : o.y()));
            // The upper pane shows the band rows over the scrolling columns; the left pane shows
            // the band columns beside the scrolling rows.
            pane.geo.setTopLeft(rowBand ? m_bandRows.first : m_geo.topRow(),
                                colBand ? m_bandCols.first : m_geo.leftCol());
            // A band pane ends one pixel before the scrolling pane's origin on the axis of its
            // band.
            pane.area = QRect(pane.geo.origin(), QPoint(colBand ? o.x() - 1 : far.x(), rowBand ? o.y() - 1 : far.y()));
            m_panes.push_back(std::move(pane));
        }
}

std::vector<std::pair<const SheetGeometry *, QRect>> SheetGrid::paneViews() const
{
    std::vector<std::pair<const SheetGeometry *, QRect>> out;
    for (const Pane &pane : m_panes)
        out.emplace_back(&pane.geo, pane.area);
    // m_geo comes last and covers the rest of the widget; geometryOf searches from the end so it
    // meets m_geo first.
    out.emplace_back(&m_geo, QRect(m_geo.origin(), QPoint(width() - 1, height() - 1)));
    return out;
}

const SheetGeometry &SheetGrid::paneGeometry(bool rowBand, bool colBand) const
{
    for (const Pane &pane : m_panes)
        if (pane.rowBand == rowBand && pane.colBand == colBand)
            return pane.geo;
    // The lower-right pair, or a band that does not exist, gives m_geo.
    return m_geo;
}

// A split window's panes may each show any cell: it is placed in the active pane when that shows
// it, else in the first that does, the lower right one before the others.
const SheetGeometry &SheetGrid::geometryOf(int r, int c) const
{
    if (m_frozen)
        return paneGeometry(inBandRows(r), inBandCols(c));
    if (m_panes.empty())
        return m_geo;
    const SheetGeometry &active = paneGeometry(m_activePane.first, m_activePane.second);
    const auto views = paneViews();
    const auto shows = [r, c](const SheetGeometry *g, const QRect &area) {
        // A pane shows the cell when the centre of the cell's rectangle, placed by that pane's own
        // geometry, lies in the pane's area.
        return area.contains(g->cellRect(r, c).center());
    };
    for (const auto &[g, area] : views)
        if (g == &active && shows(g, area))
            return *g;
    // Reverse order tries the lower-right pane, then the left, upper and upper-left panes.
    for (auto it = views.rbegin(); it != views.rend(); ++it)
        if (shows(it->first, it->second))
            return *it->first;
    // No pane shows the cell: the active pane's geometry, so callers still get a position.
    return active;
}

std::pair<bool, bool> SheetGrid::paneAt(const QPoint &pos) const
{
    // Tells whether pos is above the scrolling rows and left of the scrolling columns, each only
    // when a band exists on that axis. Headings count as well, so a point in the column headings
    // over the upper band gives true.
    return {m_band.height() > 0 && pos.y() < m_geo.origin().y(), m_band.width() > 0 && pos.x() < m_geo.origin().x()};
}

const SheetGeometry &SheetGrid::rowGeometry(int y) const
{
    // Rows above the scrolling origin are placed by the upper pane; row headings and row sizing
    // use this.
    return m_band.height() > 0 && y < m_geo.origin().y() ? paneGeometry(true, false) : m_geo;
}

const SheetGeometry &SheetGrid::colGeometry(int x) const
{
    return m_band.width() > 0 && x < m_geo.origin().x() ? paneGeometry(false, true) : m_geo;
}

QRect SheetGrid::cellArea() const
{
    // Everything below and right of the headings, panes and dividers included.
    return QRect(m_corner, QPoint(width() - 1, height() - 1));
}

int SheetGrid::visibleRows() const
{
    const int last = m_geo.rowAt(height() - 1);
    // The row holding the last pixel is counted as not fully shown: top 10 with row 30 at the
    // bottom gives 20. The result is never less than 1.
    return std::max(1, last - m_geo.topRow());
}

int SheetGrid::visibleCols() const
{
    const int last = m_geo.colAt(width() - 1);
    return std::max(1, last - m_geo.leftCol());
}

int SheetGrid::upperVisibleRows() const
{
    if (!upperScrolls())
        return 1;
    // The split bar is drawn inside the band just above the origin, so the upper pane's rows end
    // before it.
    const int last = paneGeometry(true, false).rowAt(m_geo.origin().y() - splitBarWidth() - 1);
    return std::max(1, last - m_upperTop);
}

int SheetGrid::leftVisibleCols() const
{
    if (!leftScrolls())
        return 1;
    const int last = paneGeometry(false, true).colAt(m_geo.origin().x() - splitBarWidth() - 1);
    return std::max(1, last - m_leftLeft);
}

int SheetGrid::splitBarWidth() const
{
    // 4 base pixels at the view scale, never under 3.
    return std::max(3, int(std::lround(4 * m_geo.scale())));
}

void SheetGrid::rememberScroll()
{
    // Kept per sheet id, so switching sheets and back restores this scroll (resetGeometry reads
    // it).
    m_scrollOfSheet[book().sheetAt(book().sheet()).id] =
        Scroll{QPoint(m_geo.leftCol(), m_geo.topRow()), QPoint(m_leftLeft, m_upperTop), m_activePane};
}

void SheetGrid::scrollTo(int topRow, int leftCol)
{
    // The lower bound is minTopRow() and minLeftCol(), which keeps frozen rows and columns out of
    // the scrolling pane.
    topRow = std::clamp(topRow, minTopRow(), m_geo.maxRow());
    leftCol = std::clamp(leftCol, minLeftCol(), m_geo.maxCol());
    if (topRow == m_geo.topRow() && leftCol == m_geo.leftCol())
        return;
    // How far the cells move: where the new first row and column stood before. The scrolling
    // pane moves, and with it the rows (columns) of the left (upper) pane beside it.
    const QPoint o = m_geo.origin();
    // Scrolling down two rows of 20 pixels puts the new top row at origin + 40, so dy = -40 and
    // the painted pixels move up 40.
    const int dy = o.y() - m_geo.rowTop(topRow), dx = o.x() - m_geo.colLeft(leftCol);
    m_geo.setTopLeft(topRow, leftCol);
    layoutPanes();
    rememberScroll();
    selectionMoved();
    if (m_editor)
        placeEditor();
    // A short move shifts the pixels already painted and paints only the strip it uncovers.
    const QRect cells = cellArea();
    // The shift is used only while no editor is open, along one axis, for less than half the cell
    // area, and on a visible grid. Any other case repaints the moved panes in full.
    if (!m_editor && (dx == 0 || dy == 0) && std::abs(dy) < cells.height() / 2 && std::abs(dx) < cells.width() / 2 &&
        isVisible()) {
        const QRect moved =
            dy ? QRect(0, o.y(), width(), height() - o.y()) : QRect(o.x(), 0, width() - o.x(), height());
        scroll(dx, dy, moved);
        QRect strip = moved;
        // The uncovered strip lies on the side the content left: with moved rows 100–499 and dy =
        // -40, it is rows 460–499.
        if (dy < 0)
            strip.setTop(moved.bottom() + dy + 1);
        else if (dy > 0)
            strip.setBottom(moved.top() + dy - 1);
        else if (dx < 0)
            strip.setLeft(moved.right() + dx + 1);
        else
            strip.setRight(moved.left() + dx - 1);
        // The selection's outline and a run-on text may cross into the strip from its neighbours.
        invalidate(strip.adjusted(dx ? -4 : 0, dy ? -4 : 0, dx ? 4 : 0, dy ? 4 : 0) & moved);
    } else {
        // The panes that share the moved rows (columns), with their headings; the upper (left)
        // panes keep theirs.
        if (dy)
            invalidate(QRect(0, o.y(), width(), height() - o.y()));
        if (dx)
            invalidate(QRect(o.x(), 0, width() - o.x(), height()));
    }
    // The scroll bars take the new first row and column.
    m_control->refreshScrollBars();
}

void SheetGrid::scrollUpperTo(int topRow)
{
    topRow = std::clamp(topRow, 1, m_geo.maxRow());
    // Nothing changes when the upper pane does not scroll (upperScrolls() is false) or is already
    // there.
    if (!upperScrolls() || topRow == m_upperTop)
        return;
    m_upperTop = topRow;
    layoutPanes();
    rememberScroll();
    selectionMoved();
    if (m_editor)
        placeEditor();
    // Repaints the whole height of the band across the widget: the upper and upper-left panes and
    // their row headings all show the band's rows.
    invalidate(QRect(0, m_corner.y(), width(), m_geo.origin().y() - m_corner.y()));
    m_control->refreshScrollBars();
}

void SheetGrid::scrollLeftTo(int leftCol)
{
    leftCol = std::clamp(leftCol, 1, m_geo.maxCol());
    if (!leftScrolls() || leftCol == m_leftLeft)
        return;
    m_leftLeft = leftCol;
    layoutPanes();
    rememberScroll();
    selectionMoved();
    if (m_editor)
        placeEditor();
    // Repaints the whole width of the band down the widget: the left and upper-left panes and
    // their column headings.
    invalidate(QRect(m_corner.x(), 0, m_geo.origin().x() - m_corner.x(), height()));
    m_control->refreshScrollBars();
}

// A scroll shows the selection where it now lies in the panes that moved, and leaves it where it
// was in the others: the next change of the selection clears it from both.
void SheetGrid::selectionMoved()
{
    // Accumulates rather than replaces; invalidateSelection() repaints this and the new region,
    // then resets it.
    m_selectionShown += selectionRegion();
}

int SheetGrid::firstToShow(const SheetGeometry &g, bool rows, int first, int i, int limit)
{
    // A cell before the first shown becomes the new first.
    if (i < first)
        return i;
    const auto edge = [&g, rows](int k) { return rows ? g.rowTop(k) : g.colLeft(k); };
    const int origin = rows ? g.origin().y() : g.origin().x();
    // Distances between edges are the same wherever g is scrolled.
    while (first < i && edge(i + 1) - edge(first) + origin > limit)
        ++first;
    return first;
}

void SheetGrid::ensureVisible(int r, int c)
{
    // The cell is brought into the pane that has the active cell: a split's upper (left) panes
    // scroll their own rows (columns). Frozen rows and columns are always in view.
    const QPoint o = m_geo.origin();
    // The band is scrolled only when it is the active pane; the scrolling pane then keeps its rows
    // (columns).
    const bool upper = upperScrolls() && m_activePane.first, left = leftScrolls() && m_activePane.second;
    if (upper)
        scrollUpperTo(firstToShow(paneGeometry(true, false), true, m_upperTop, r, o.y() - splitBarWidth()));
    if (left)
        scrollLeftTo(firstToShow(paneGeometry(false, true), false, m_leftLeft, c, o.x() - splitBarWidth()));
    int top = m_geo.topRow(), leftCol = m_geo.leftCol();
    // A frozen band row is always in view, so the scrolling pane stays put for it;
    // m_bandRows.second is the last frozen row.
    if (!upper && !(m_frozen && r <= m_bandRows.second))
        top = firstToShow(m_geo, true, top, r, height());
    if (!left && !(m_frozen && c <= m_bandCols.second))
        leftCol = firstToShow(m_geo, false, leftCol, c, width());
    // scrollTo() returns at once when neither value changed.
    scrollTo(top, leftCol);
}

// ---- repainting ----

void SheetGrid::invalidate(const QRect &rect)
{
    // Clipped to the widget; an empty result asks for nothing. Every request is also gathered in
    // m_invalidated.
    const QRect r = rect & this->rect();
    if (r.isEmpty())
        return;
    m_invalidated += r;
    update(r);
}

void SheetGrid::invalidateAll()
{
    invalidate(rect());
}

void SheetGrid::invalidateCells(const Range &area)
{
    // In each pane: the rows of area, and the rows with formulas it shows.
    const SheetData &sd = book().sheetAt(book().sheet());
    for (const auto &pane : paneViews()) {
        const auto g = pane.first;
        // A pane's area clipped to the cells; a pane that is empty or shows no cell is passed
        // over.
        const QRect cells = pane.second & cellArea();
        const Range visible = g->rangeIn(cells);
        if (cells.isEmpty() || visible.row1 > visible.row2)
            continue;
        const auto rows = [&cells, g](int a, int b) {
            // A strip across the pane's full width for rows a to b, clipped to the pane.
            return QRect(QPoint(cells.left(), g->rowTop(a)), QPoint(cells.right(), g->rowTop(b + 1) - 1)) & cells;
        };
        // Only the rows of area that this pane shows.
        const int r1 = std::max(area.row1, visible.row1), r2 = std::min(area.row2, visible.row2);
        if (r1 <= r2)
            invalidate(rows(r1, r2));
        for (int r = visible.row1; r <= visible.row2; ++r) {
            if (r >= r1 && r <= r2)
                continue;
            bool formula = false;
            // Each other visible row is scanned for a stored cell with a formula, and that whole
            // row strip is then repainted.
            sd.forEachStoredCell(Range{r, visible.col1, r, visible.col2},
                                 [&formula](int, int, const Cell &cell) { formula = formula || cell.formula; });
            if (formula)
                invalidate(rows(r, r));
        }
    }
}

void SheetGrid::invalidateSelection()
{
    // The selection as last painted and as it is now.
    const QRegion now = selectionRegion();
    // Both regions are clipped to the widget.
    const QRegion all = (m_selectionShown + now) & rect();
    // Kept as the new last-painted selection for the next change.
    m_selectionShown = now;
    for (const QRect &r : all)
        invalidate(r);
}

// The selection in each pane, with the headings beside and above the pane that show it.
QRegion SheetGrid::selectionRegion() const
{
    QRegion now;
    // A margin of 3 pixels, more at larger scales (ceil of 3.75 = 4 at 1.25), covers the thick
    // outline and corner handle that lie outside the range's cells.
    const int edge = int(std::ceil(3 * std::max(1.0, m_geo.scale())));
    const std::vector<Range> sel = selectionOf(book());
    for (const auto &pane : paneViews()) {
        const auto g = pane.first;
        const QRect cells = pane.second & cellArea();
        if (cells.isEmpty())
            continue;
        const QRect rowHeadings(0, cells.top(), m_corner.x(), cells.height());
        const QRect colHeadings(cells.left(), 0, cells.width(), m_corner.y());
        for (const Range &r : sel) {
            const QRect rr = g->rangeRect(r).adjusted(-edge, -edge, edge, edge);
            // The cell area is widened by the margin only up and to the left, where the outline
            // crosses the pane's first gridlines.
            now += rr & cells.adjusted(-edge, -edge, 0, 0);
            // The heading strip beside the range's rows, kept to the part of the row headings
            // beside this pane.
            now += QRect(0, rr.top(), m_corner.x(), rr.height()) & rowHeadings;
            now += QRect(rr.left(), 0, rr.width(), m_corner.y()) & colHeadings;
        }
    }
    return now;
}

void SheetGrid::clearMarquee()
{
    // A marquee exists only while row1 <= row2; reset to the empty {0, 0, -1, -1}.
    if (m_marquee.row1 <= m_marquee.row2) {
        m_marquee = Range{0, 0, -1, -1};
        invalidateAll();
    }
}

// ---- painting ----

void SheetGrid::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    // Needed because the widget paints opaquely and Qt does not erase first.
    p.fillRect(event->rect(), Qt::white);
    // Each pane paints no more cells than the repaint asks for: a step of the active cell is two.
    for (const auto &[g, area] : paneViews())
        if (event->region().intersects(area))
            paintPane(p, *g, area, event->rect());
    p.save();
    // The object layer's rubber band is kept off the headings.
    p.setClipRect(cellArea());
    m_objects->paintRubberBand(p);
    p.restore();
    // Headings and dividers come after the panes; the sizing line comes last so it lies over
    // everything.
    paintHeadings(p);
    paintDividers(p);
    if (m_drag == Drag::RowSize || m_drag == Drag::ColSize) {
        // Where the dragged edge will go, across headings and cells.
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        if (m_drag == Drag::ColSize)
            p.drawLine(m_sizingEdge, 0, m_sizingEdge, height());
        else
            p.drawLine(0, m_sizingEdge, width(), m_sizingEdge);
    }
}

void SheetGrid::paintPane(QPainter &p, const SheetGeometry &g, const QRect &area, const QRect &dirty)
{
    const Workbook &b = book();
    const QRect clip = area & cellArea();
    const Range visible = g.rangeIn(clip);
    // A pane with no room or no cells paints nothing.
    if (clip.isEmpty() || visible.row1 > visible.row2)
        return;
    p.save();
    // The cells are painted only as far as the clip lets them.
    p.setClipRect(clip & dirty);
    // Beyond the last row and column of a sheet made smaller.
    const int right = g.colLeft(visible.col2 + 1), bottom = g.rowTop(visible.row2 + 1);
    const QColor beyond = HeadingColours(palette()).beyond;
    // When the sheet's last column ends inside the widget, the rest is filled with the beyond
    // colour; the clip keeps it within this pane.
    if (visible.col2 == g.maxCol() && right < width())
        p.fillRect(QRect(right, 0, width() - right, height()), beyond);
    if (visible.row2 == g.maxRow() && bottom < height())
        p.fillRect(QRect(0, bottom, width(), height() - bottom), beyond);
    CellPaintOptions o;
    o.gridLines = b.showGridLines();
    o.showFormulas = b.showFormulas();
    o.fillBackground = true;
    // The same geometry g places the cells as hit tests place them.
    CellPainter(b, b.sheet()).paint(p, g, visible, o);
    // Order matters: cells, then comment marks and page breaks, then the selection, then drawing
    // objects on top.
    paintNoteMarks(p, g, visible);
    paintPageBreaks(p, g, visible);
    paintSelection(p, g);
    m_objects->paint(p, g);
    p.restore();
}

// Where frozen panes end, a thin dark line; a split, a bar in the colours of the window.
void SheetGrid::paintDividers(QPainter &p)
{
    if (m_panes.empty())
        return;
    const QPoint at = m_geo.origin();
    // rows and cols tell whether a row band and a column band exist.
    const bool rows = m_bandRows.second >= m_bandRows.first, cols = m_bandCols.second >= m_bandCols.first;
    p.save();
    if (m_frozen) {
        p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
        // The frozen line sits on the last pixel before the scrolling origin.
        if (rows)
            p.drawLine(0, at.y() - 1, width(), at.y() - 1);
        if (cols)
            p.drawLine(at.x() - 1, 0, at.x() - 1, height());
    } else {
        const int w = splitBarWidth();
        const QColor fill = palette().color(QPalette::Button), edge = palette().color(QPalette::Mid);
        if (rows) {
            // The bar takes the w pixels just above the origin, inside the band, and is cut short
            // when the band is thinner than w.
            const QRect bar(0, std::max(0, at.y() - w), width(), std::min(w, at.y()));
            p.fillRect(bar, fill);
            p.setPen(edge);
            p.drawLine(bar.topLeft(), bar.topRight());
            p.drawLine(bar.bottomLeft(), bar.bottomRight());
        }
        if (cols) {
            const QRect bar(std::max(0, at.x() - w), 0, std::min(w, at.x()), height());
            p.fillRect(bar, fill);
            p.setPen(edge);
            p.drawLine(bar.topLeft(), bar.bottomLeft());
            p.drawLine(bar.topRight(), bar.bottomRight());
        }
    }
    p.restore();
}

void SheetGrid::paintHeadings(QPainter &p)
{
    const Workbook &b = book();
    const QPoint o = m_corner;
    // Neither heading is shown.
    if (o.x() == 0 && o.y() == 0)
        return;
    const std::vector<Range> sel = selectionOf(b);
    const bool showSel = b.showSelections() != ShowOff;
    const HeadingColours colours(palette());
    p.save();
    p.setFont(headingFont());
    // For a column heading, whole means a selected range spanning every row; for a row heading,
    // every column. whole wins over selected, and selected over plain.
    const auto shade = [&](bool rows, int i) {
        if (!showSel)
            return colours.fill;
        bool any = false, whole = false;
        for (const Range &r : sel) {
            if (rows ? (i >= r.row1 && i <= r.row2) : (i >= r.col1 && i <= r.col2)) {
                any = true;
                whole = whole ||
                        (rows ? (r.col1 <= 1 && r.col2 >= m_geo.maxCol()) : (r.row1 <= 1 && r.row2 >= m_geo.maxRow()));
            }
        }
        return whole ? colours.whole : any ? colours.selected : colours.fill;
    };
    if (o.y() > 0) {
        // The column-heading strip is filled across the widget first; each pane then draws its own
        // columns clipped to its width.
        p.fillRect(QRect(0, 0, width(), o.y()), colours.fill);
        for (const auto &[g, area] : paneViews()) {
            const Range visible = g->rangeIn(area & cellArea());
            if (visible.row1 > visible.row2)
                continue;
            p.save();
            p.setClipRect(QRect(area.left(), 0, area.width(), o.y()));
            for (int c = visible.col1; c <= visible.col2; ++c) {
                // A hidden column has no heading.
                if (!g->colShown(c))
                    continue;
                const QRect r(QPoint(g->colLeft(c), 0), QPoint(g->colLeft(c + 1) - 1, o.y() - 1));
                p.fillRect(r, shade(false, c));
                p.setPen(colours.line);
                p.drawLine(r.right(), r.top(), r.right(), r.bottom());
                p.setPen(colours.text);
                // A heading wider than a narrow column is cut at its edges, never drawn over the next.
                p.save();
                p.setClipRect(r.adjusted(0, 0, -1, 0), Qt::IntersectClip);
                p.drawText(r.adjusted(0, 0, -1, 0), Qt::AlignCenter, columnName(c));
                p.restore();
            }
            p.restore();
        }
        p.setPen(colours.line);
        // The line under the column headings.
        p.drawLine(0, o.y() - 1, width(), o.y() - 1);
    }
    if (o.x() > 0) {
        // The row-heading strip below the corner.
        p.fillRect(QRect(0, o.y(), o.x(), height() - o.y()), colours.fill);
        for (const auto &[g, area] : paneViews()) {
            const Range visible = g->rangeIn(area & cellArea());
            if (visible.row1 > visible.row2)
                continue;
            p.save();
            p.setClipRect(QRect(0, area.top(), o.x(), area.height()));
            for (int r = visible.row1; r <= visible.row2; ++r) {
                if (!g->rowShown(r))
                    continue;
                const QRect rr(QPoint(0, g->rowTop(r)), QPoint(o.x() - 1, g->rowTop(r + 1) - 1));
                p.fillRect(rr, shade(true, r));
                p.setPen(colours.line);
                p.drawLine(rr.left(), rr.bottom(), rr.right(), rr.bottom());
                p.setPen(colours.text);
                p.drawText(rr, Qt::AlignCenter, QString::number(r));
            }
            p.restore();
        }
        p.setPen(colours.line);
        p.drawLine(o.x() - 1, 0, o.x() - 1, height());
    }
    if (o.x() > 0 && o.y() > 0) {
        // The corner that selects the whole sheet.
        const QRect corner(0, 0, o.x() - 1, o.y() - 1);
        p.fillRect(corner, colours.fill);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colours.corner);
        // The triangle is half the heading height (at least 4), inset 3 pixels from the corner's
        // bottom-right.
        const int s = std::max(4, o.y() / 2);
        const QPoint br = corner.bottomRight() - QPoint(3, 3);
        p.drawPolygon(QPolygon({br, br - QPoint(s, 0), br - QPoint(0, s)}));
    }
    p.restore();
}

void SheetGrid::paintSelection(QPainter &p, const SheetGeometry &g)
{
    const Workbook &b = book();
    const int mode = b.showSelections();
    // ShowAutomatic shows the selection only while the grid has focus, its window is active or an
    // editor is open; any other mode but ShowOff always shows it.
    if (mode != ShowOff && (mode != ShowAutomatic || hasFocus() || isActiveWindow() || m_editor)) {
        const std::vector<Range> sel = selectionOf(b);
        const SheetData &sd = b.sheetAt(b.sheet());
        Range active{b.row(), b.col(), b.row(), b.col()};
        // The active cell's outline covers the whole merge that holds it.
        for (const Range &m : sd.merges)
            if (m.contains(b.row(), b.col()))
                active = m;
        const QRect activeRect = g.rangeRect(active);
        QRegion fill;
        for (const Range &r : sel)
            if (r.rows() > 1 || r.cols() > 1)
                fill += g.rangeRect(r) & cellArea();
        fill -= activeRect;
        for (const QRect &r : fill)
            p.fillRect(r, kSelectionFill);
        // The outline is 2 base pixels at the view scale, never under 2.
        const int w = std::max(2, int(std::lround(2 * g.scale())));
        QPen pen(kSelectionEdge, w);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        if (sel.size() == 1) {
            // One range: its outline and the handle at its corner.
            const QRect r = g.rangeRect(sel.front()).adjusted(-1, -1, 0, 0);
            // Moved up-left one pixel to lie on the gridlines before the range, and pulled in by w
            // / 2 because a thick pen is centred on the rectangle's lines.
            p.drawRect(r.adjusted(0, 0, -w / 2, -w / 2));
            // The corner handle is a square of 2w + 2 centred on the bottom-right, ringed by one
            // pixel of white.
            const QRect handle(r.bottomRight() - QPoint(w + 1, w + 1), QSize(2 * w + 2, 2 * w + 2));
            p.fillRect(handle.adjusted(-1, -1, 1, 1), Qt::white);
            p.fillRect(handle, kSelectionEdge);
        } else {
            // With several ranges only the active cell is outlined.
            p.drawRect(activeRect.adjusted(-1, -1, -w / 2, -w / 2));
        }
    }
    // The marquee is drawn only on its own sheet and only when not empty.
    if (m_marqueeSheet == b.sheet() && m_marquee.row1 >= 1 && m_marquee.row1 <= m_marquee.row2) {
        const QRect r = g.rangeRect(m_marquee).adjusted(-1, -1, -1, -1);
        p.setBrush(Qt::NoBrush);
        // A solid white line under the dashed one, so the gaps of the dash show white on any fill.
        p.setPen(QPen(Qt::white, 2));
        p.drawRect(r);
        QPen dash(kSelectionEdge, 2, Qt::DashLine);
        p.setPen(dash);
        p.drawRect(r);
    }
}

void SheetGrid::paintPageBreaks(QPainter &p, const SheetGeometry &g, const Range &visible)
{
    const SheetData &sd = book().sheetAt(book().sheet());
    if (sd.rowBreaks.empty() && sd.colBreaks.empty())
        return;
    p.save();
    p.setPen(QPen(kPageBreak, 1, Qt::DashLine));
    const QRect cells = cellArea();
    // A break before row r is drawn on the line above it; visible.row2 + 1 lets a break just past
    // the last shown row appear.
    for (int r : sd.rowBreaks)
        if (r >= visible.row1 && r <= visible.row2 + 1) {
            const int y = g.rowTop(r) - 1;
            p.drawLine(cells.left(), y, cells.right(), y);
        }
    for (int c : sd.colBreaks)
        if (c >= visible.col1 && c <= visible.col2 + 1) {
            const int x = g.colLeft(c) - 1;
            p.drawLine(x, cells.top(), x, cells.bottom());
        }
    p.restore();
}

// ---- selection ----

void SheetGrid::applySelection(std::vector<Range> ranges, int activeRow, int activeCol)
{
    // m_selecting is true only while the book applies the ranges, and is cleared on both paths.
    m_selecting = true;
    try {
        book().selectRanges(ranges, activeRow, activeCol);
    } catch (const SheetError &) {
        m_selecting = false;
        // A selection the book refuses leaves the old one, and the control is not told.
        return;
    }
    m_selecting = false;
    m_control->userSelectionChanged();
}

void SheetGrid::selectCell(int r, int c, bool extend, bool add)
{
    Workbook &b = book();
    r = std::clamp(r, 1, m_geo.maxRow());
    c = std::clamp(c, 1, m_geo.maxCol());
    if (extend) {
        // Extending replaces only the last range, from the anchor to r, c; the active cell stays
        // on the anchor.
        m_extentRow = r;
        m_extentCol = c;
        std::vector<Range> sel = selectionOf(b);
        sel.back() = ordered(m_anchorRow, m_anchorCol, r, c);
        applySelection(sel, m_anchorRow, m_anchorCol);
        return;
    }
    Range cell{r, c, r, c};
    // A click in a merge selects the whole merge and makes its top-left cell the active and anchor
    // cell.
    for (const Range &m : b.sheetAt(b.sheet()).merges)
        if (m.contains(r, c)) {
            cell = m;
            r = m.row1;
            c = m.col1;
        }
    m_anchorRow = m_extentRow = r;
    m_anchorCol = m_extentCol = c;
    std::vector<Range> sel;
    // add (Ctrl) keeps the ranges already selected and appends the new one.
    if (add)
        sel = selectionOf(b);
    sel.push_back(cell);
    applySelection(sel, r, c);
}

void SheetGrid::selectExtent(int r, int c)
{
    r = std::clamp(r, 1, m_geo.maxRow());
    c = std::clamp(c, 1, m_geo.maxCol());
    // A move within the same cell changes nothing, so a drag reselects only when it reaches
    // another cell.
    if (r == m_extentRow && c == m_extentCol)
        return;
    selectCell(r, c, true, false);
}

void SheetGrid::selectRows(int r1, int r2, bool add)
{
    selectBand(true, r1, r2, add);
}

void SheetGrid::selectCols(int c1, int c2, bool add)
{
    selectBand(false, c1, c2, add);
}

// Whole rows (columns) i1 to i2; a drag over the headings replaces the band it began.
void SheetGrid::selectBand(bool rows, int i1, int i2, bool add)
{
    // During a heading drag the last range, the band being dragged, is replaced rather than added
    // to.
    const bool dragging = m_drag == (rows ? Drag::Rows : Drag::Cols);
    std::vector<Range> sel;
    if (add || dragging)
        sel = selectionOf(book());
    if (dragging && !sel.empty())
        sel.pop_back();
    sel.push_back(rows ? ordered(i1, 1, i2, m_geo.maxCol()) : ordered(1, i1, m_geo.maxRow(), i2));
    (rows ? m_extentRow : m_extentCol) = i2;
    // The extent follows i2 so a drag reselects only on change. The active cell is the anchor
    // while dragging, else the lower index; its other coordinate is the pane's first column (rows)
    // or first row (columns).
    const int first = dragging ? (rows ? m_anchorRow : m_anchorCol) : std::min(i1, i2);
    applySelection(sel, rows ? first : m_geo.topRow(), rows ? m_geo.leftCol() : first);
}

void SheetGrid::selectAll()
{
    m_anchorRow = m_extentRow = 1;
    m_anchorCol = m_extentCol = 1;
    // The whole sheet is selected and the active cell stays where it was.
    applySelection({Range{1, 1, m_geo.maxRow(), m_geo.maxCol()}}, book().row(), book().col());
}

void SheetGrid::moveActive(int dr, int dc, bool extend)
{
    // Shift moves from the extent, a plain move from the active cell.
    const int fromRow = extend ? m_extentRow : book().row();
    const int fromCol = extend ? m_extentCol : book().col();
    int r = std::clamp(fromRow + dr, 1, m_geo.maxRow());
    int c = std::clamp(fromCol + dc, 1, m_geo.maxCol());
    // Hidden rows and columns are passed over.
    while (!m_geo.rowShown(r) && r + (dr < 0 ? -1 : 1) >= 1 && r + (dr < 0 ? -1 : 1) <= m_geo.maxRow())
        r += dr < 0 ? -1 : 1;
    // Each loop steps in the direction of travel, forward when that delta is 0, and stops at the
    // sheet's edge even on a hidden row or column.
    while (!m_geo.colShown(c) && c + (dc < 0 ? -1 : 1) >= 1 && c + (dc < 0 ? -1 : 1) <= m_geo.maxCol())
        c += dc < 0 ? -1 : 1;
    // Leaving a merged range moves past its far edge.
    if (!extend)
        for (const Range &m : book().sheetAt(book().sheet()).merges)
            if (m.contains(fromRow, fromCol) && m.contains(r, c) && (dr || dc)) {
                // A move that stays inside the merge it started in jumps past the merge's far
                // side: Down from row 2 of a merge over rows 2–4 lands on row 5.
                r = std::clamp(dr > 0 ? m.row2 + 1 : dr < 0 ? m.row1 - 1 : fromRow, 1, m_geo.maxRow());
                c = std::clamp(dc > 0 ? m.col2 + 1 : dc < 0 ? m.col1 - 1 : fromCol, 1, m_geo.maxCol());
            }
    selectCell(r, c, extend, false);
    // Scrolled into view only after the selection is set.
    ensureVisible(r, c);
}

void SheetGrid::moveWithinSelection(int dr, int dc)
{
    Workbook &b = book();
    const std::vector<Range> sel = selectionOf(b);
    const Range &r = sel.front();
    int row = b.row(), col = b.col();
    // The active cell goes round the first range: with B2:C3 and C3 active, Down wraps to row 2
    // and, C being the last column, back to column B.
    if (dr) {
        row += dr;
        if (row > r.row2)
            row = r.row1, col = col < r.col2 ? col + 1 : r.col1;
        else if (row < r.row1)
            row = r.row2, col = col > r.col1 ? col - 1 : r.col2;
    } else {
        col += dc;
        if (col > r.col2)
            col = r.col1, row = row < r.row2 ? row + 1 : r.row1;
        else if (col < r.col1)
            col = r.col2, row = row > r.row1 ? row - 1 : r.row2;
    }
    // The ranges are kept; only the active cell moves.
    applySelection(sel, row, col);
    ensureVisible(row, col);
}

// Enter and Tab: inside a selected range of several cells the active cell goes round the range,
// otherwise it moves on.
void SheetGrid::stepFromEntry(int dr, int dc)
{
    const Workbook &b = book();
    // One range of more than one cell: the step stays inside it and any Tab run ends.
    if (b.selectionCount() == 1 && (b.selectionEx(0).rows() > 1 || b.selectionEx(0).cols() > 1)) {
        m_tabStartCol = 0;
        moveWithinSelection(dr, dc);
        return;
    }
    // The run goes on only from the cell the last Tab reached; any other move ends it.
    const bool inRun = m_tabStartCol > 0 && b.row() == m_tabRow && b.col() == m_tabCol;
    if (dc != 0) {
        // A Tab outside a run starts one at the current column; Tab from B5 to C5 and D5, then
        // Enter, lands on B6.
        if (!inRun)
            m_tabStartCol = b.col();
        moveActive(dr, dc, false);
        // Recorded so that the next Tab or Enter knows the run goes on from here.
        m_tabRow = b.row();
        m_tabCol = b.col();
        return;
    }
    const int startCol = m_tabStartCol;
    // Any Enter ends the run, whether or not it returns to the start column.
    m_tabStartCol = 0;
    moveActive(dr, dc, false);
    // Only a downward Enter that ended a run goes back to its start column; Shift+Enter does not.
    if (inRun && dr > 0 && b.col() != startCol) {
        selectCell(b.row(), startCol, false, false);
        ensureVisible(b.row(), startCol);
    }
}

QPoint SheetGrid::dataEdge(int r, int c, int dr, int dc) const
{
    const SheetData &sd = book().sheetAt(book().sheet());
    const auto filled = [&sd](int row, int col) {
        const Cell *cell = sd.cell(row, col);
        return cell && !cell->isBlank();
    };
    const auto inside = [this](int row, int col) {
        return row >= 1 && row <= m_geo.maxRow() && col >= 1 && col <= m_geo.maxCol();
    };
    int nr = r + dr, nc = c + dc;
    // Already at the sheet's edge in that direction: the cell stays.
    if (!inside(nr, nc))
        return QPoint(c, r);
    // Inside a filled run it goes to the run's last cell before a gap: from A1 with A1:A5 filled,
    // Down gives A5.
    if (filled(r, c) && filled(nr, nc)) {
        while (inside(nr + dr, nc + dc) && filled(nr + dr, nc + dc))
            nr += dr, nc += dc;
        return QPoint(nc, nr);
    }
    // From an empty cell, or the end of a run: on to the next used cell, else to the edge.
    const int lastUsedRow = sd.lastRow(), lastUsedCol = sd.lastCol();
    // Otherwise it walks to the next filled cell, or stops one short of the edge when none comes.
    while (inside(nr + dr, nc + dc) && !filled(nr, nc)) {
        // Once past the last used row (column), nothing more can be filled, so it jumps straight
        // to the sheet's edge instead of walking on.
        if ((dr > 0 && nr > lastUsedRow) || (dc > 0 && nc > lastUsedCol)) {
            nr = dr > 0 ? m_geo.maxRow() : nr;
            nc = dc > 0 ? m_geo.maxCol() : nc;
            break;
        }
        nr += dr, nc += dc;
    }
    return QPoint(nc, nr);
}

bool SheetGrid::handleNavigationKey(QKeyEvent *e)
{
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    Workbook &b = book();
    // Shift moves from the extent, so repeated Shift+arrows grow or shrink the same range.
    const int fromRow = shift ? m_extentRow : b.row();
    const int fromCol = shift ? m_extentCol : b.col();
    const auto jump = [&](int r, int c) {
        selectCell(r, c, shift, false);
        ensureVisible(r, c);
    };
    const auto arrow = [&](int dr, int dc) {
        if (ctrl) {
            // Ctrl jumps to the data edge; with Shift as well it extends to it.
            const QPoint to = dataEdge(fromRow, fromCol, dr, dc);
            jump(to.y(), to.x());
        } else {
            moveActive(dr, dc, shift);
        }
    };
    // Enter and Tab step as after an entry, with the same Tab-run rules.
    const auto step = [this](int dr, int dc) { stepFromEntry(dr, dc); };
    switch (e->key()) {
    case Qt::Key_Up:
        arrow(-1, 0);
        return true;
    case Qt::Key_Down:
        arrow(1, 0);
        return true;
    case Qt::Key_Left:
        arrow(0, -1);
        return true;
    case Qt::Key_Right:
        arrow(0, 1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Shift+Enter steps up.
        step(shift ? -1 : 1, 0);
        return true;
    case Qt::Key_Tab:
        step(0, 1);
        return true;
    case Qt::Key_Backtab:
        step(0, -1);
        return true;
    case Qt::Key_Home:
        // With frozen panes the sheet begins, for the keys, past the frozen rows and columns.
        jump(ctrl ? minTopRow() : fromRow, minLeftCol());
        return true;
    case Qt::Key_End:
        // Ctrl+End goes to the last used row and column. End alone goes to the column numbered by
        // the stored cells of this row in the sheet's rows list, or column 1 when the row is past
        // that list.
        if (ctrl)
            jump(std::max(1, b.lastRow()), std::max(1, b.lastCol()));
        else
            jump(fromRow, std::max(1, b.sheetAt(b.sheet()).rows.size() >= size_t(fromRow) && fromRow >= 1
                                          ? int(b.sheetAt(b.sheet()).rows[size_t(fromRow - 1)].size())
                                          : 1));
        return true;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: {
        // A page of the pane that has the active cell.
        const bool upper = upperScrolls() && m_activePane.first;
        // A page is the visible rows of the pane with the active cell, negative for Page Up. From
        // a row at or past minTopRow() the new row stops there, otherwise at row 1.
        const int page = (upper ? upperVisibleRows() : visibleRows()) * (e->key() == Qt::Key_PageDown ? 1 : -1);
        // From the scrolling pane, paging stops at its first row rather than in the frozen ones.
        const int r = std::clamp(fromRow + page, fromRow >= minTopRow() ? minTopRow() : 1, m_geo.maxRow());
        // The pane is scrolled by the page first; selectCell and ensureVisible then scroll no
        // further when the new row is already in view.
        if (upper)
            scrollUpperTo(m_upperTop + page);
        else
            scrollTo(m_geo.topRow() + page, m_geo.leftCol());
        selectCell(r, fromCol, shift, false);
        ensureVisible(r, fromCol);
        return true;
    }
    default:
        return false;
    }
}

// ---- mouse ----

void SheetGrid::mousePressEvent(QMouseEvent *event)
{
    // A press during an edit first stores the entry; when that is refused the press does nothing
    // and the editor stays open.
    if (m_editor && !m_control->endEdit())
        return;
    setFocus(Qt::MouseFocusReason);
    // Drawing objects are met in the pane the press falls in, and followed there to the release.
    m_objectPane = paneAt(event->position().toPoint());
    // The pane is remembered so the move and release of the same press use its geometry. A press
    // taken by a drawing object starts no cell drag.
    if (m_objects->mousePress(paneGeometry(m_objectPane.first, m_objectPane.second), event)) {
        m_drag = Drag::None;
        return;
    }
    // A press that misses every object deselects them.
    if (!book().selectedObjects().isEmpty())
        book().objDeselectAll();
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    const QPoint o = m_corner;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // A press in a split's pane makes it the one the keys scroll; one in a heading, as far as the
    // heading tells.
    if (upperScrolls() || leftScrolls()) {
        const auto [upper, left] = paneAt(pos);
        // A press below the column headings sets whether the upper band is active; a press in the
        // column headings leaves that side as it was. Likewise for the left band.
        if (pos.y() >= o.y())
            m_activePane.first = upper && upperScrolls();
        if (pos.x() >= o.x())
            m_activePane.second = left && leftScrolls();
        rememberScroll();
    }
    // Clamped so a press in a heading counts as row or column 1.
    const int r = std::clamp(rowAt(pos.y()), 1, m_geo.maxRow());
    const int c = std::clamp(colAt(pos.x()), 1, m_geo.maxCol());
    bool rows = false;
    if (const int edge = sizingEdgeAt(pos, &rows)) {
        // In the pane whose heading holds the edge.
        const SheetGeometry &g = rows ? rowGeometry(pos.y()) : colGeometry(pos.x());
        // m_sizingLead is the row's (column's) leading edge and m_sizingEdge its far edge, both in
        // device pixels; moves drag the far edge, and finishSizing turns their distance into a
        // size.
        m_sizing = edge;
        m_sizingLead = rows ? g.rowTop(edge) : g.colLeft(edge);
        m_sizingEdge = rows ? g.rowTop(edge + 1) : g.colLeft(edge + 1);
        m_drag = rows ? Drag::RowSize : Drag::ColSize;
        invalidateAll();
        return;
    }
    if (pos.x() < o.x() && pos.y() < o.y()) {
        selectAll();
    } else if (pos.y() < o.y()) {
        // Without Shift the press sets the anchor. m_drag is None during the select, so this press
        // adds or replaces rather than replacing the last band, then becomes a column drag.
        if (!shift)
            m_anchorCol = c;
        m_drag = Drag::None;
        selectCols(shift ? m_anchorCol : c, c, ctrl);
        m_drag = Drag::Cols;
    } else if (pos.x() < o.x()) {
        if (!shift)
            m_anchorRow = r;
        m_drag = Drag::None;
        selectRows(shift ? m_anchorRow : r, r, ctrl);
        m_drag = Drag::Rows;
    } else {
        // Ctrl adds a new range; Shift, with or without Ctrl, extends the last one.
        selectCell(r, c, shift, ctrl && !shift);
        m_drag = Drag::Cells;
    }
}

void SheetGrid::mouseMoveEvent(QMouseEvent *event)
{
    // A drag that began on an object stays with the object layer.
    if (m_objects->mouseMove(paneGeometry(m_objectPane.first, m_objectPane.second), event))
        return;
    const QPoint pos = event->position().toPoint();
    // The dragged edge never passes the leading edge: with the lead at 100 and the mouse at 80 it
    // stays at 100, a size of 0.
    if (m_drag == Drag::RowSize || m_drag == Drag::ColSize) {
        // The edge does not pass the row's or column's own leading edge.
        m_sizingEdge = m_drag == Drag::ColSize ? std::max(pos.x(), m_sizingLead) : std::max(pos.y(), m_sizingLead);
        // The whole grid is repainted so the dotted sizing line follows the mouse.
        invalidateAll();
        return;
    }
    if (!(event->buttons() & Qt::LeftButton) || m_drag == Drag::None) {
        bool rows = false;
        // The sizing cursor shows only on hover with no button down.
        if (!event->buttons() && sizingEdgeAt(pos, &rows))
            setCursor(rows ? Qt::SplitVCursor : Qt::SplitHCursor);
        else
            unsetCursor();
        return;
    }
    // A drag into the headings is clamped to the corner, which selects from the first shown row or
    // column.
    const int r = std::clamp(rowAt(std::max(pos.y(), m_corner.y())), 1, m_geo.maxRow());
    const int c = std::clamp(colAt(std::max(pos.x(), m_corner.x())), 1, m_geo.maxCol());
    if (m_drag == Drag::Cells)
        selectExtent(r, c);
    else if (m_drag == Drag::Rows && r != m_extentRow)
        selectRows(m_anchorRow, r, false);
    else if (m_drag == Drag::Cols && c != m_extentCol)
        selectCols(m_anchorCol, c, false);
    else
        return;
    // A drag scrolls the pane it is in.
    const auto [upper, left] = paneAt(pos);
    // For ensureVisible, the active pane is briefly the one under the mouse; the rollback restores
    // the real one on return.
    const QScopedValueRollback<std::pair<bool, bool>> pane(
        m_activePane,
        {upperScrolls() && upper && pos.y() >= m_corner.y(), leftScrolls() && left && pos.x() >= m_corner.x()});
    const SheetGeometry &g = paneGeometry(m_activePane.first, m_activePane.second);
    // A column drag keeps the pane's first row and a row drag its first column, so only the
    // dragged axis scrolls.
    ensureVisible(m_drag == Drag::Cols ? g.topRow() : r, m_drag == Drag::Rows ? g.leftCol() : c);
}

void SheetGrid::mouseReleaseEvent(QMouseEvent *event)
{
    // The window hears of the mouse-up after drawing too: it releases its drawing buttons then.
    m_objects->mouseRelease(paneGeometry(m_objectPane.first, m_objectPane.second), event);
    // A sizing drag is applied on release, before m_drag is cleared.
    if (m_drag == Drag::RowSize || m_drag == Drag::ColSize)
        finishSizing();
    m_drag = Drag::None;
    int button = 0;
    // Qt's button becomes the codes of MouseUp; any other button gives 0.
    switch (event->button()) {
    case Qt::LeftButton:
        button = ButtonLeft;
        break;
    case Qt::RightButton:
        button = ButtonRight;
        break;
    case Qt::MiddleButton:
        button = ButtonMiddle;
        break;
    default:
        break;
    }
    int shift = 0;
    if (event->modifiers() & Qt::ShiftModifier)
        shift |= ShiftKeyMask;
    if (event->modifiers() & Qt::ControlModifier)
        shift |= CtrlKeyMask;
    if (event->modifiers() & Qt::AltModifier)
        shift |= AltKeyMask;
    const QPoint pos = event->position().toPoint();
    // No MouseUp is raised while the control is loading.
    if (!m_control->m_loading)
        emit m_control->MouseUp(button, shift, pos.x(), pos.y());
}

int SheetGrid::sizingEdgeAt(const QPoint &pos, bool *rows) const
{
    constexpr int kGrip = 3; // pixels either side of an edge that take hold of it
    // Rows and columns of a book shown read-only keep their sizes.
    if (m_control->readOnly())
        return 0;
    const QPoint o = m_corner;
    // In the column-heading strip, from kGrip before the cells' left edge, so the grip reaches the
    // first column's border.
    if (pos.y() < o.y() && pos.y() >= 0 && pos.x() >= o.x() - kGrip) {
        // The column whose right edge is nearest; a hidden column's edge belongs to the shown one
        // before it, as its heading does.
        const SheetGeometry &g = colGeometry(std::max(pos.x(), o.x()));
        int c = std::clamp(g.colAt(std::max(pos.x(), o.x())), 1, m_geo.maxCol());
        // Near a column's left edge means the right edge of the shown column before it; colAt of
        // the pixel before passes over hidden columns. The pane's first column has none before it.
        if (c > g.leftCol() && pos.x() - g.colLeft(c) <= kGrip)
            c = g.colAt(g.colLeft(c) - 1);
        // Within kGrip of the column's right edge: with that edge at 164, a press at 162 takes
        // column c.
        if (c >= 1 && std::abs(g.colLeft(c + 1) - pos.x()) <= kGrip) {
            *rows = false;
            return c;
        }
    } else if (pos.x() < o.x() && pos.x() >= 0 && pos.y() >= o.y() - kGrip) {
        const SheetGeometry &g = rowGeometry(std::max(pos.y(), o.y()));
        int r = std::clamp(g.rowAt(std::max(pos.y(), o.y())), 1, m_geo.maxRow());
        if (r > g.topRow() && pos.y() - g.rowTop(r) <= kGrip)
            r = g.rowAt(g.rowTop(r) - 1);
        if (r >= 1 && std::abs(g.rowTop(r + 1) - pos.y()) <= kGrip) {
            *rows = true;
            return r;
        }
    }
    return 0;
}

void SheetGrid::finishSizing()
{
    const bool rows = m_drag == Drag::RowSize;
    // Device pixels back to base pixels: a 45-pixel drag at scale 1.5 gives 30, i.e. 450 twips for
    // a row or (30 * 256 + 3) / 7 = 1097 for a column.
    const int base = int((m_sizingEdge - m_sizingLead) / m_geo.scale() + 0.5);
    // Every whole row (column) band of the selection that holds the dragged one takes the size.
    int first = m_sizing, last = m_sizing;
    // The dragged row (column) alone, unless the first whole band of the selection holding it
    // widens the span.
    Workbook &b = book();
    for (int i = 0; i < b.selectionCount(); ++i) {
        const Range band = b.selectionEx(i);
        const bool whole =
            rows ? (band.col1 <= 1 && band.col2 >= m_geo.maxCol()) : (band.row1 <= 1 && band.row2 >= m_geo.maxRow());
        const int lo = rows ? band.row1 : band.col1, hi = rows ? band.row2 : band.col2;
        if (whole && lo <= m_sizing && m_sizing <= hi) {
            first = lo;
            last = hi;
            break;
        }
    }
    try {
        // Heights are capped at 8192 twips and widths at 65535.
        if (rows)
            b.setRowHeight(first, last, std::min(SheetGeometry::twipsOfBaseHeight(base), 8192));
        else
            b.setColWidth(first, last, std::min(SheetGeometry::widthOfBaseWidth(base), 65535));
    } catch (const SheetError &) {
        // A size the sheet refuses leaves the old one.
    }
    m_sizing = 0;
    m_drag = Drag::None;
    // The geometry is rebuilt from the book's sizes whether or not the change was taken.
    resetGeometry();
    invalidateAll();
}

void SheetGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const auto [upper, left] = paneAt(pos);
    // Drawing objects take the double-click first, in the pane under the mouse.
    if (m_objects->mouseDoubleClick(paneGeometry(upper, left), event))
        return;
    // Only a double-click in the cells, not on a heading, starts editing the cell's current
    // content.
    if (event->button() == Qt::LeftButton && pos.x() >= m_corner.x() && pos.y() >= m_corner.y())
        m_control->startEdit(false, true, false);
}

void SheetGrid::wheelEvent(QWheelEvent *event)
{
    // A notch of 120 gives 3 rows, negated so that rolling away from the user scrolls up. Integer
    // division makes a delta under 40 scroll nothing.
    const int steps = -event->angleDelta().y() / 40; // three rows a notch
    // The wheel scrolls the pane under the mouse.
    const auto [upper, left] = paneAt(event->position().toPoint());
    // Shift scrolls columns, one a notch (steps / 3), in the left band when the mouse is over it
    // and that band scrolls.
    if (event->modifiers() & Qt::ShiftModifier) {
        if (left && leftScrolls())
            scrollLeftTo(m_leftLeft + steps / 3);
        else
            scrollTo(m_geo.topRow(), m_geo.leftCol() + steps / 3);
    } else if (upper && upperScrolls()) {
        scrollUpperTo(m_upperTop + steps);
    } else {
        scrollTo(m_geo.topRow() + steps, m_geo.leftCol());
    }
    event->accept();
}

// ---- keyboard ----

void SheetGrid::keyPressEvent(QKeyEvent *event)
{
    if (m_editor) {
        // Keys meant for the entry that reached the grid. A key the entry leaves comes back up to
        // the grid, its parent: it ends here instead of going round again.
        if (m_forwardingKey) {
            // The editor left this key; ignoring it lets it go on past the grid to its parent.
            event->ignore();
            return;
        }
        // m_forwardingKey is true only while the key is sent to the editor.
        const QScopedValueRollback<bool> forwarding(m_forwardingKey, true);
        QCoreApplication::sendEvent(m_editor, event);
        return;
    }
    Workbook &b = book();
    // The standard shortcuts are tested before navigation and typing.
    if (event->matches(QKeySequence::Copy)) {
        m_control->editCopy();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        m_control->editCut();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        m_control->editPaste();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    if (handleNavigationKey(event))
        return;
    switch (event->key()) {
    case Qt::Key_F2:
        m_control->startEdit(false, true, false);
        return;
    case Qt::Key_Escape:
        // Escape only clears the copy marquee.
        clearMarquee();
        return;
    case Qt::Key_Delete:
        // In a read-only control Delete is refused as a locked cell is, before objects or cells
        // are touched.
        if (m_control->readOnly()) {
            m_control->raiseError(SheetError(ErrLocked));
            return;
        }
        // Selected drawing objects are deleted instead of cell values.
        if (!b.selectedObjects().isEmpty()) {
            m_objects->deleteSelected();
            return;
        }
        try {
            // Only values are cleared; a refusal is raised through the control's Error.
            b.editClear(ClearValues);
        } catch (const SheetError &e) {
            m_control->raiseError(e);
        }
        return;
    default:
        break;
    }
    const QString text = event->text();
    // A printable key without Ctrl or Alt starts a fresh edit where the arrows end the edit, and
    // is typed into it. When startEdit refuses, the key is dropped.
    if (!text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (m_control->startEdit(true, true, true))
            m_editor->insert(text);
        return;
    }
    // Any other key goes to the base class.
    QWidget::keyPressEvent(event);
}

// A comment shows as a small red triangle in its cell's upper right corner, as spreadsheet
// programs mark it; on screen only, never on paper.
void SheetGrid::paintNoteMarks(QPainter &p, const SheetGeometry &g, const Range &visible)
{
    const SheetData &sd = book().sheetAt(book().sheet());
    if (sd.notes.empty())
        return;
    // 5 base pixels at the view scale, never under 4.
    const int size = std::max(4, int(std::lround(5 * g.scale())));
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD0, 0x10, 0x10));
    // Notes are ordered by row, then column, so the walk starts at the first visible row and stops
    // past the last.
    for (auto it = sd.notes.lower_bound({visible.row1, 0}); it != sd.notes.end() && it->first.first <= visible.row2;
         ++it) {
        const auto [r, c] = it->first;
        if (c < visible.col1 || c > visible.col2 || !g.rowShown(r) || !g.colShown(c))
            continue;
        const QRect cell = g.cellRect(r, c);
        // The triangle is no larger than the cell less one pixel, and a cell too small for 2
        // pixels gets none.
        const int s = std::min({size, cell.width() - 1, cell.height() - 1});
        if (s < 2)
            continue;
        const QPointF corner(cell.right(), cell.top());
        // The triangle's sides run along the cell's top and right edges from its top-right corner.
        const QPointF pts[3] = {QPointF(corner.x() - s, corner.y()), corner, QPointF(corner.x(), corner.y() + s)};
        p.drawPolygon(pts, 3);
    }
    p.restore();
}

QString SheetGrid::tipAt(const QPoint &pos) const
{
    // Only the cell area gives tips; headings and dividers give none.
    if (!cellArea().contains(pos))
        return QString();
    const int r = rowAt(pos.y()), c = colAt(pos.x());
    // A point past the last row or column gives no tip.
    if (r < 1 || r > m_geo.maxRow() || c < 1 || c > m_geo.maxCol())
        return QString();
    const Workbook &b = book();
    QStringList parts;
    // The comment, prefixed by its author when there is one.
    if (const CellNote *note = b.cellNoteSRC(b.sheet(), r, c))
        parts << (note->author.isEmpty() ? note->text : note->author + QStringLiteral(":\n") + note->text);
    // Names of functions the cell's formula uses that the book cannot compute.
    const QStringList lacked = b.functionsLackedSRC(b.sheet(), r, c);
    if (!lacked.isEmpty())
        parts << QStringLiteral("This value is the one the file holds. This program cannot compute %1, so it is not "
                                "recalculated.")
                     .arg(lacked.join(QLatin1String(", ")));
    // Parts are separated by a blank line; empty when neither applies, which hides any tip.
    return parts.join(QLatin1String("\n\n"));
}

bool SheetGrid::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QString tip = tipAt(help->pos());
        if (tip.isEmpty()) {
            QToolTip::hideText();
            // With nothing to show, any tip is hidden and the event ignored.
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), tip, this);
        }
        return true;
    }
    // Tab and Shift+Tab move the active cell, not the focus.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Caught before QWidget::event, which would otherwise move the focus on Tab.
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            keyPressEvent(static_cast<QKeyEvent *>(event));
            return true;
        }
    }
    return QWidget::event(event);
}

void SheetGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The panes reflow to the new size, and the scroll bars follow.
    layoutPanes();
    m_control->refreshScrollBars();
}

void SheetGrid::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Only ShowAutomatic depends on the focus (see paintSelection), so only then is the selection
    // repainted.
    if (book().showSelections() == ShowAutomatic)
        invalidateSelection();
}

void SheetGrid::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    if (book().showSelections() == ShowAutomatic)
        invalidateSelection();
}

// ---- in-cell editor ----

void SheetGrid::openEditor(const QString &text, bool arrowsExit)
{
    Workbook &b = book();
    // Scrolled first, so placeEditor puts the editor over a visible cell.
    ensureVisible(b.row(), b.col());
    m_arrowsExit = arrowsExit;
    m_editor = new QLineEdit(this);
    m_editor->setFrame(false);
    // The font of the cell's format at the view scale, so the entry looks like the cell's text.
    m_editor->setFont(CellPainter::fontOf(b.getCellFormat(), m_geo.scale(), this));
    m_editor->setTextMargins(1, 0, 1, 0);
    // On the cell's white paper in any palette, so in the paper's black ink too.
    m_editor->setStyleSheet(
        QStringLiteral("QLineEdit { background: white; color: black; border: 2px solid #215C98; }"));
    m_editor->setText(text);
    // The filter gets the editor's keys first; see eventFilter.
    m_editor->installEventFilter(this);
    // Each change resizes the editor and copies the text to the control's entry line;
    // m_syncingEntry is true only while the text is copied.
    connect(m_editor, &QLineEdit::textChanged, this, [this] {
        placeEditor();
        m_control->m_syncingEntry = true;
        m_control->m_entryLine->setText(m_editor->text());
        m_control->m_syncingEntry = false;
    });
    placeEditor();
    m_editor->show();
    // Typing goes straight into the editor.
    m_editor->setFocus();
}

void SheetGrid::placeEditor()
{
    if (!m_editor)
        return;
    Workbook &b = book();
    Range cell{b.row(), b.col(), b.row(), b.col()};
    for (const Range &m : b.sheetAt(b.sheet()).merges)
        if (m.contains(b.row(), b.col()))
            cell = m;
    // Placed by the pane that shows the cell, and enlarged by 2 pixels up-left and 1 down-right
    // for the 2-pixel border.
    QRect r = geometryOf(cell.row1, cell.col1).rangeRect(cell).adjusted(-2, -2, 1, 1);
    // Grows to the right as the entry grows, as far as the grid goes.
    const int wanted = m_editor->fontMetrics().horizontalAdvance(m_editor->text()) + 12;
    // Never narrower than the cell, and no wider than the grid's right edge unless the cell itself
    // is wider: a 64-pixel cell at x 500 in a 600-pixel grid with 200 pixels of text gets 100.
    r.setWidth(std::min(std::max(r.width(), wanted), std::max(r.width(), width() - r.left())));
    // At least the font's height plus 6, for a cell lower than the text.
    r.setHeight(std::max(r.height(), m_editor->fontMetrics().height() + 6));
    m_editor->setGeometry(r);
}

void SheetGrid::closeEditor()
{
    if (!m_editor)
        return;
    QLineEdit *editor = m_editor;
    // m_editor is cleared before anything else, so placeEditor and the key paths no longer see the
    // editor while it goes.
    m_editor = nullptr;
    editor->removeEventFilter(this);
    const bool hadFocus = editor->hasFocus();
    const QRect covered = editor->geometry().adjusted(-2, -2, 2, 2);
    editor->hide();
    // Deleted later, as the close may run inside one of the editor's own key events.
    editor->deleteLater();
    // The grid takes the focus back only when the editor had it.
    if (hadFocus)
        setFocus();
    // The area the editor covered is repainted, with its border.
    invalidate(covered);
}

bool SheetGrid::eventFilter(QObject *watched, QEvent *event)
{
    // Only the editor's key presses are handled here.
    if (watched != m_editor || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const bool shift = key->modifiers() & Qt::ShiftModifier;
    int dr = 0, dc = 0;
    switch (key->key()) {
    case Qt::Key_Escape:
        m_control->cancelEdit();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Ctrl+Shift+Enter enters an array formula and, unlike Enter, moves nothing.
        if (shift && (key->modifiers() & Qt::ControlModifier)) {
            // Ctrl+Shift+Enter: an array formula; the selection stays where it is.
            m_control->endEdit(true);
            return true;
        }
        dr = shift ? -1 : 1;
        break;
    case Qt::Key_Tab:
        dc = 1;
        break;
    case Qt::Key_Backtab:
        dc = -1;
        break;
    case Qt::Key_Up:
        // The arrows end the edit only when it began by typing (arrowsExit); otherwise they stay
        // with the editor for the caret.
        dr = m_arrowsExit ? -1 : 0;
        break;
    case Qt::Key_Down:
        dr = m_arrowsExit ? 1 : 0;
        break;
    case Qt::Key_Left:
        dc = m_arrowsExit ? -1 : 0;
        break;
    case Qt::Key_Right:
        dc = m_arrowsExit ? 1 : 0;
        break;
    default:
        // Any other key goes on to the editor.
        return false;
    }
    if (!dr && !dc)
        return false;
    // The key is taken even when the entry is refused; the editor then stays open and nothing
    // moves.
    if (m_control->endEdit()) {
        const int k = key->key();
        // Enter and Tab keep the Tab-run rules; the arrows move plainly.
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Tab || k == Qt::Key_Backtab)
            stepFromEntry(dr, dc);
        else
            moveActive(dr, dc, false);
    }
    return true;
}

} // namespace sheet
