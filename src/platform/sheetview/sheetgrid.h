// The grid of the spreadsheet control: headings, cells, selection, page breaks and the copy
// marquee; the mouse and keyboard of a spreadsheet program, and the in-cell editor.
#pragma once

#include "sheetgeometry.h"

#include "platform/sheet/cellref.h"

#include <QHash>
#include <QPoint>
#include <QRegion>
#include <QSize>
#include <QWidget>
#include <utility>
#include <vector>

class QLineEdit;

namespace sheet {

class ObjectLayer;
class SheetControl;
class Workbook;

class SheetGrid : public QWidget {
    Q_OBJECT
public:
    explicit SheetGrid(SheetControl *control);

    const SheetGeometry &geometry() const { return m_geo; }
    // Takes sizes, scale, headings and scroll position from the book again.
    void resetGeometry();
    int visibleRows() const;
    int visibleCols() const;
    void scrollTo(int topRow, int leftCol);
    int topRow() const { return m_geo.topRow(); }
    int leftCol() const { return m_geo.leftCol(); }
    // Scrolls as little as needed to show the cell.
    void ensureVisible(int r, int c);
    // The first row and column the scrolling pane can show: past the frozen ones.
    int minTopRow() const { return m_frozen ? m_bandRows.second + 1 : 1; }
    int minLeftCol() const { return m_frozen ? m_bandCols.second + 1 : 1; }
    // A split window's upper panes scroll their rows, and its left panes their columns, on their
    // own; the upper left pane follows both. Frozen panes keep theirs.
    bool upperScrolls() const { return !m_frozen && m_band.height() > 0; }
    bool leftScrolls() const { return !m_frozen && m_band.width() > 0; }
    // The first row of the upper panes and column of the left ones; where there are none, the
    // lower right pane's.
    int upperTopRow() const { return m_band.height() > 0 ? m_bandRows.first : m_geo.topRow(); }
    int leftPaneCol() const { return m_band.width() > 0 ? m_bandCols.first : m_geo.leftCol(); }
    int upperVisibleRows() const;
    int leftVisibleCols() const;
    void scrollUpperTo(int topRow);
    void scrollLeftTo(int leftCol);
    // Where the upper and left panes end: the top-left corner of the lower right pane.
    QPoint paneSplit() const { return m_geo.origin(); }
    // Where the cell lies in the window, in whichever pane shows it.
    QRect cellRect(int r, int c) const { return geometryOf(r, c).cellRect(r, c); }
    // The row and column under a point, in whichever pane it falls; 0 above or left of the cells.
    int rowAt(int y) const { return rowGeometry(y).rowAt(y); }
    int colAt(int x) const { return colGeometry(x).colAt(x); }

    // Repaints what a change of the cells of area may alter: the rows of area (text runs on
    // sideways) and every formula cell in view.
    void invalidateCells(const Range &area);
    void invalidateSelection();
    void invalidateAll();
    // What has been asked to repaint since the last clearInvalidated(), for tests and benches.
    QRegion invalidatedRegion() const { return m_invalidated; }
    void clearInvalidated() { m_invalidated = QRegion(); }

    void setMarquee(const Range &area, int sheet) { m_marquee = area, m_marqueeSheet = sheet; }
    void clearMarquee();

    // The tip a cell at pos (in the grid) gives: its comment, and whether its value is the one its
    // file held, which is not recalculated; empty when there is nothing to tell.
    QString tipAt(const QPoint &pos) const;

    QLineEdit *editor() const { return m_editor; }
    ObjectLayer *objectLayer() const { return m_objects; }
    bool editing() const { return m_editor != nullptr; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class SheetControl;
    // One pane of a window divided by frozen or split panes: a view onto the sheet of its own.
    struct Pane {
        SheetGeometry geo;
        QRect area;
        bool rowBand, colBand; // it shows the upper rows, the left columns
    };
    enum class Drag { None, Cells, Rows, Cols, RowSize, ColSize };

    SheetControl *m_control;
    SheetGeometry m_geo; // the pane that scrolls (the whole window when it is not divided)
    QPoint m_corner;     // below and right of the headings
    // Panes: empty when the window is not divided; else two or four, the scrolling one last.
    std::vector<Pane> m_panes;
    bool m_frozen = false;                 // the upper and left panes keep their rows and columns
    std::pair<int, int> m_bandRows{0, -1}; // the rows (columns) of the upper (left) panes
    std::pair<int, int> m_bandCols{0, -1};
    QSize m_band;                                     // the room the upper and left panes take
    std::pair<bool, bool> m_objectPane{false, false}; // the pane of the last press: upper, left
    ObjectLayer *m_objects = nullptr;
    QRegion m_invalidated;
    QRegion m_selectionShown;
    Drag m_drag = Drag::None;
    int m_anchorRow = 1, m_anchorCol = 1; // the corner a Shift-extension keeps
    int m_extentRow = 1, m_extentCol = 1; // the corner it moves
    // A run of Tab steps: the column it began in and the cell it reached, so that Enter returns
    // to that column one row down.
    int m_tabStartCol = 0;
    int m_tabRow = 0, m_tabCol = 0;
    bool m_selecting = false; // the user is selecting: the change is not a call's
    Range m_marquee{0, 0, -1, -1};
    int m_marqueeSheet = 0;
    QLineEdit *m_editor = nullptr;
    bool m_forwardingKey = false; // a key is on its way to the entry
    bool m_arrowsExit = false;
    // Where each sheet's panes were scrolled to, to come back there.
    struct Scroll {
        QPoint topLeft;  // column, row of the lower right pane
        QPoint bandsTop; // column of the left panes, row of the upper ones
        std::pair<bool, bool> active;
    };
    QHash<int, Scroll> m_scrollOfSheet; // by sheet id
    int m_upperTop = 1, m_leftLeft = 1; // first row of the upper panes, column of the left ones
    // The pane of a split window that has the active cell, and so scrolls with the keys: upper, left.
    std::pair<bool, bool> m_activePane{false, false};
    int m_sizing = 0;      // the row or column whose edge is dragged
    int m_sizingEdge = -1; // where the dragged edge is now, in device pixels
    int m_sizingLead = 0;  // the dragged row's top (column's left), in device pixels

    Workbook &book() const;
    QRect cellArea() const;
    int rowHeadingWidth() const;
    int colHeadingHeight() const;
    QFont headingFont() const;
    void invalidate(const QRect &rect);
    void rememberScroll();
    QRegion selectionRegion() const;
    void selectionMoved();
    int splitBarWidth() const;
    // The first row (column) that, on top (at the left) of the space up to limit, shows row
    // (column) i whole, from first on; g places rows and columns.
    static int firstToShow(const SheetGeometry &g, bool rows, int first, int i, int limit);

    // Divides the window as the sheet's panes say, at the current scroll position.
    void layoutPanes();
    // Each pane with its area: the window's one when it is not divided.
    std::vector<std::pair<const SheetGeometry *, QRect>> paneViews() const;
    const SheetGeometry &paneGeometry(bool rowBand, bool colBand) const;
    const SheetGeometry &geometryOf(int r, int c) const;
    std::pair<bool, bool> paneAt(const QPoint &pos) const; // upper, left
    const SheetGeometry &rowGeometry(int y) const;
    const SheetGeometry &colGeometry(int x) const;
    bool inBandRows(int r) const { return r >= m_bandRows.first && r <= m_bandRows.second; }
    bool inBandCols(int c) const { return c >= m_bandCols.first && c <= m_bandCols.second; }

    void paintPane(QPainter &p, const SheetGeometry &g, const QRect &area, const QRect &dirty);
    void paintHeadings(QPainter &p);
    void paintDividers(QPainter &p);
    void paintSelection(QPainter &p, const SheetGeometry &g);
    void paintNoteMarks(QPainter &p, const SheetGeometry &g, const Range &visible);
    void paintPageBreaks(QPainter &p, const SheetGeometry &g, const Range &visible);

    // The row (rows true) or column whose far edge lies under pos in the headings; 0 for none.
    int sizingEdgeAt(const QPoint &pos, bool *rows) const;
    // Gives the dragged row or column the size the mouse left it at: every selected whole row
    // or column with it when it is one of them.
    void finishSizing();

    // Selection by mouse and keys; each tells the control's SelChange.
    void selectCell(int r, int c, bool extend, bool add);
    void selectExtent(int r, int c);
    void selectRows(int r1, int r2, bool add);
    void selectCols(int c1, int c2, bool add);
    void selectBand(bool rows, int i1, int i2, bool add);
    void selectAll();
    void applySelection(std::vector<Range> ranges, int activeRow, int activeCol);
    void moveActive(int dr, int dc, bool extend);
    void moveWithinSelection(int dr, int dc);
    void stepFromEntry(int dr, int dc);
    QPoint dataEdge(int r, int c, int dr, int dc) const;
    bool handleNavigationKey(QKeyEvent *event);

    void openEditor(const QString &text, bool arrowsExit);
    void closeEditor();
    void placeEditor();
};

} // namespace sheet
