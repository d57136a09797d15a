#include "textdocument.h"
#include "linemetrics.h"
#include "paragraphformats.h"
#include "tableediting.h"
#include "textformats.h"

#include "pagefields.h"
#include "picturefloats.h"

#include "rtfreader.h"
#include "rtfwriter.h"
#include "units.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFontDatabase>
#include <QHash>
#include <QImageReader>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace wp {

namespace {

// The twips between a story's default tab stops, on each story (clones take it with them).
constexpr char kDefaultTabKey[] = "wpDefaultTab";
// On each story: the larger of two paragraphs' spacing stands between them, not both.
constexpr char kLargerSpaceKey[] = "wpLargerSpaceBetween";

// Spacing as the user set it: kept in a property while a frame adds to the layout's margin.
int space(const QTextBlockFormat &f, int property, qreal margin)
{
    return f.hasProperty(property) ? f.intProperty(property) : pxToTwips(margin);
}

void setSpace(QTextBlockFormat &f, int property, void (QTextBlockFormat::*setMargin)(qreal), int twips)
{
    f = withoutPageCut(f);
    if (f.hasProperty(property))
        f.setProperty(property, twips);
    else
        (f.*setMargin)(twipsToPx(twips));
    applyFrameSpacing(f);
}

} // namespace

int spaceBefore(const QTextBlockFormat &f)
{
    return space(f, SpaceBeforeProperty, f.topMargin() + f.doubleProperty(TopCutProperty));
}

int spaceAfter(const QTextBlockFormat &f)
{
    return space(f, SpaceAfterProperty, f.bottomMargin() + f.doubleProperty(BottomCutProperty));
}

QTextBlockFormat withoutPageCut(QTextBlockFormat f)
{
    if (f.hasProperty(TopCutProperty)) {
        f.setTopMargin(f.topMargin() + f.doubleProperty(TopCutProperty));
        f.clearProperty(TopCutProperty);
    }
    if (f.hasProperty(BottomCutProperty)) {
        f.setBottomMargin(f.bottomMargin() + f.doubleProperty(BottomCutProperty));
        f.clearProperty(BottomCutProperty);
    }
    return f;
}

int firstIndent(const QTextBlockFormat &f)
{
    if (f.hasProperty(ListHangProperty))
        return -f.intProperty(ListHangProperty);
    return qRound(f.textIndent());
}

void setFirstIndent(QTextBlockFormat &f, int twips)
{
    if (f.hasProperty(ListHangProperty)) {
        f.setProperty(ListHangProperty, -twips);
        f.setTextIndent(0);
    } else {
        f.clearProperty(ListHangProperty);
        f.setTextIndent(twips);
    }
}

namespace {
// The room of a frame's side as though it joined no neighbour.
int ownFrameRoom(const QTextBlockFormat &f, int side)
{
    const int style = f.intProperty(FrameStyleProperty);
    if (!(style & side))
        return 0;
    const int dist = frameDistance(f, side);
    if (hasBorderLines(f)) {
        // The side's line as Writer draws it; a line it does not draw leaves its distance alone.
        return dist + borderRoom(borderLines(f)[size_t(cellSideIndex(side))]);
    }
    // A double line is two lines and the gap between them, each the line's width.
    return dist + f.intProperty(FrameLineWidthProperty) * ((style & FrameDouble) ? 3 : 1);
}
} // namespace

int frameRoom(const QTextBlockFormat &f, int side)
{
    const int joins = f.intProperty(FrameJoinProperty);
    if ((side == FrameTop && (joins & JoinsAbove)) || (side == FrameBottom && (joins & JoinsBelow)))
        return 0;
    return ownFrameRoom(f, side);
}

bool framesJoin(const QTextBlockFormat &a, const QTextBlockFormat &b)
{
    const int style = a.intProperty(FrameStyleProperty);
    // Only connected frames join: the user's choice in the frames dialog, and every frame read
    // from another program's file.
    if (!(style & FrameSides) || !(style & FrameConnected) || !(b.intProperty(FrameStyleProperty) & FrameConnected))
        return false;
    // The connecting and tab-line bits say nothing of the lines drawn.
    constexpr int lines = FrameLeft | FrameRight | FrameTop | FrameBottom | FrameSingle | FrameDouble;
    // Lines of kinds Writer does not draw are alike whatever their width and colour.
    const auto drawn = [](const QTextBlockFormat &f) {
        BorderLines l = borderLines(f);
        for (BorderLine &side : l)
            if (!borderKindDrawn(side.kind))
                side = BorderLine{BorderKind::Frame, 0, QColor()};
        return l;
    };
    // Lines read from a file are compared side by side below, each with its own width.
    const bool ownLines = hasBorderLines(a) && hasBorderLines(b);
    return (style & lines) == (b.intProperty(FrameStyleProperty) & lines) &&
           (ownLines || a.intProperty(FrameLineWidthProperty) == b.intProperty(FrameLineWidthProperty)) &&
           a.intProperty(FrameDistanceProperty) == b.intProperty(FrameDistanceProperty) &&
           a.property(FrameDistancesProperty) == b.property(FrameDistancesProperty) &&
           hasBorderLines(a) == hasBorderLines(b) && drawn(a) == drawn(b) &&
           qFuzzyCompare(1 + a.leftMargin(), 1 + b.leftMargin()) &&
           qFuzzyCompare(1 + a.rightMargin(), 1 + b.rightMargin());
}

int leftIndent(const QTextBlockFormat &f)
{
    return f.hasProperty(LeftIndentProperty) ? f.intProperty(LeftIndentProperty) : qRound(f.leftMargin());
}

int rightIndent(const QTextBlockFormat &f)
{
    return f.hasProperty(RightIndentProperty) ? f.intProperty(RightIndentProperty) : qRound(f.rightMargin());
}

namespace {
// Sets the layout's margins from the indents the user set and the frame's side rooms. With
// `keepTabs` the tab stops keep their places from the page's margin; else they move with the
// text, as with a margin set directly.
void applySideRooms(QTextBlockFormat &f, int left, int right, bool keepTabs)
{
    const int leftRoom = ownFrameRoom(f, FrameLeft), rightRoom = ownFrameRoom(f, FrameRight);
    const bool moves = qRound(f.leftMargin()) != left + leftRoom;
    keepTabs = keepTabs && moves && f.hasProperty(QTextFormat::TabPositions);
    const QList<QTextOption::Tab> tabs = keepTabs ? marginTabs(f) : QList<QTextOption::Tab>();
    if (leftRoom)
        f.setProperty(LeftIndentProperty, left);
    else
        f.clearProperty(LeftIndentProperty);
    if (rightRoom)
        f.setProperty(RightIndentProperty, right);
    else
        f.clearProperty(RightIndentProperty);
    if (moves)
        f.setLeftMargin(left + leftRoom);
    if (qRound(f.rightMargin()) != right + rightRoom)
        f.setRightMargin(right + rightRoom);
    if (keepTabs)
        setMarginTabs(f, tabs);
}
} // namespace

void setLeftIndent(QTextBlockFormat &f, int twips)
{
    applySideRooms(f, twips, rightIndent(f), false);
}

void setRightIndent(QTextBlockFormat &f, int twips)
{
    applySideRooms(f, leftIndent(f), twips, false);
}

void applyFrameSpacing(QTextBlockFormat &f)
{
    // Left and right first: they hold no spacing, and a frame with no top or bottom line ends here.
    if (f.hasProperty(LeftIndentProperty) || f.hasProperty(RightIndentProperty) ||
        (f.intProperty(FrameStyleProperty) & (FrameLeft | FrameRight)))
        applySideRooms(f, leftIndent(f), rightIndent(f), true);
    const int before = spaceBefore(f);
    const int after = spaceAfter(f);
    const int style = f.intProperty(FrameStyleProperty);
    const int above = f.intProperty(SpaceAboveProperty);
    const bool breakFollows = f.boolProperty(BreakFollowsProperty);
    // The margins are set afresh: whatever a page top left out of them is back.
    f.clearProperty(TopCutProperty);
    f.clearProperty(BottomCutProperty);
    if (!(style & (FrameTop | FrameBottom)) && above == 0 && !breakFollows) {
        f.clearProperty(SpaceBeforeProperty);
        f.clearProperty(SpaceAfterProperty);
        f.clearProperty(SpaceAboveProperty);
        f.setTopMargin(twipsToPx(before));
        f.setBottomMargin(twipsToPx(after));
        return;
    }
    const int top = frameRoom(f, FrameTop), bottom = frameRoom(f, FrameBottom);
    f.setProperty(SpaceBeforeProperty, before);
    f.setProperty(SpaceAfterProperty, after);
    f.setTopMargin(twipsToPx(above + before + top));
    f.setBottomMargin(twipsToPx((breakFollows ? 0 : after) + bottom));
}

void setSpaceBefore(QTextBlockFormat &f, int twips)
{
    setSpace(f, SpaceBeforeProperty, &QTextBlockFormat::setTopMargin, twips);
}

void setSpaceAfter(QTextBlockFormat &f, int twips)
{
    setSpace(f, SpaceAfterProperty, &QTextBlockFormat::setBottomMargin, twips);
}

namespace {

// Whether `b` follows `above` in the same frame or table cell, with no table or frame between them.
bool sameFrame(const QTextBlock &above, const QTextBlock &b)
{
    if (!above.isValid())
        return false;
    QTextCursor a(above), c(b);
    QTextFrame *frame = c.currentFrame();
    if (a.currentFrame() != frame)
        return false;
    if (auto *table = qobject_cast<QTextTable *>(frame))
        return table->cellAt(above.position()) == table->cellAt(b.position());
    return true;
}

// Whether `b` follows `above` in the same run of paragraphs: the same frame or table cell, and no
// page break between them (the space after stays on the page before).
bool sameFlow(const QTextBlock &above, const QTextBlock &b)
{
    return !(b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) && sameFrame(above, b);
}

// The height of an empty paragraph's one line, in the 96-dpi pixels of vertical margins.
qreal emptyLineHeight(const QTextBlock &b)
{
    const QFont font = b.charFormat().font().resolve(b.document()->defaultFont());
    // Every change to a document checks its tables: a font's line is measured once.
    thread_local QHash<QString, qreal> lines;
    auto it = lines.constFind(font.key());
    if (it == lines.cend()) {
        QTextLayout layout(QString(), font, TextDocument::twipDevice());
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLeadingIncluded(true); // as the document's layout sets it
        line.setLineWidth(1e6);
        layout.endLayout();
        it = lines.insert(font.key(), line.height());
    }
    const qreal scale = kTwipsPerPixel; // the layout's device pixels to one of those pixels
    return b.blockFormat().lineHeight(*it, scale) / scale;
}

// Qt's layout hides an empty paragraph just before a table, unless it has a background, and one
// just after a table. Such a paragraph is one of the document's like any other, save the one that
// opens a story with a table, which is ours alone: it stays hidden.
bool shownBeforeTable(const QTextBlockFormat &f)
{
    return f.hasProperty(QTextFormat::BackgroundBrush);
}

struct TableSpacing {
    std::vector<std::pair<QTextTable *, std::pair<qreal, qreal>>> margins; // top and bottom
    std::vector<std::pair<QTextBlock, bool>> shown; // empty paragraphs before tables to show or hide
};

// The layout keeps a paragraph's spacing only next to another paragraph of its flow, so a table
// stands apart from its neighbours by margins of its own: the space after the paragraph above it
// and the space before the one below. An empty paragraph before a table is shown as a paragraph
// of its own; one that is also just after another table cannot be, and the table's top margin
// makes its room. Collects the tables of `frame` and the frames in it whose margins differ from
// those, and the empty paragraphs before them to show or hide.
void collectTableSpacing(QTextFrame *frame, TableSpacing &changes)
{
    QTextDocument *doc = frame->document();
    const QList<QTextFrame *> children = frame->childFrames();
    for (qsizetype i = 0; i < children.size(); ++i) {
        if (auto *t = qobject_cast<QTextTable *>(children[i])) {
            auto ownBlock = [&](int position) {
                const QTextBlock b = doc->findBlock(position);
                return b.isValid() && QTextCursor(b).currentFrame() == frame ? b : QTextBlock();
            };
            qreal top = 0;
            if (const QTextBlock above = ownBlock(t->firstPosition() - 1); above.isValid()) {
                const QTextBlockFormat f = above.blockFormat();
                top = f.bottomMargin();
                if (above.length() == 1) {
                    // A table's cells are not frames: the first paragraph of any cell opens it.
                    const auto *outer = qobject_cast<QTextTable *>(frame);
                    const bool opensCell = outer && outer->cellAt(above.position()).firstPosition() == above.position();
                    const bool opening = (above.position() == frame->firstPosition() || opensCell) &&
                                         !f.boolProperty(OpeningParagraphProperty);
                    const bool afterTable = i > 0 && qobject_cast<QTextTable *>(children[i - 1]) &&
                                            children[i - 1]->lastPosition() + 1 == above.position();
                    const bool show = !opening && !afterTable;
                    if (show != shownBeforeTable(f))
                        changes.shown.push_back({above, show});
                    if (!show) {
                        if (!opening)
                            top += f.topMargin() + emptyLineHeight(above);
                        // The layout moves the table down by the larger of that paragraph's top
                        // margin and the bottom margin of the paragraph before it, taken in device
                        // pixels.
                        const QTextBlock before = above.previous();
                        const qreal lastBottom = before.isValid() && QTextCursor(before).currentFrame() == frame
                                                     ? before.blockFormat().bottomMargin()
                                                     : 0.0;
                        top = std::max(0.0, top - std::max(lastBottom, f.topMargin()) / kTwipsPerPixel);
                    }
                }
            }
            qreal bottom = 0;
            if (const QTextBlock below = ownBlock(t->lastPosition() + 1); below.isValid()) {
                // An empty paragraph between two tables is the next table's to show.
                const bool beforeTable = below.length() == 1 && i + 1 < children.size() &&
                                         qobject_cast<QTextTable *>(children[i + 1]) &&
                                         children[i + 1]->firstPosition() == below.position() + 1;
                if (!beforeTable)
                    bottom = below.blockFormat().topMargin();
            }
            const QTextTableFormat tf = t->format();
            if (!qFuzzyCompare(tf.topMargin() + 1, top + 1) || !qFuzzyCompare(tf.bottomMargin() + 1, bottom + 1))
                changes.margins.push_back({t, {top, bottom}});
        }
        collectTableSpacing(children[i], changes);
    }
}

} // namespace

QTextBlockFormat userSpacing(QTextBlockFormat f)
{
    f = withoutPageCut(f);
    if (!f.hasProperty(FirstLineSpaceProperty))
        return f;
    // A line height set since, by the user, stays.
    if (f.lineHeightType() == QTextBlockFormat::MinimumHeight &&
        qFuzzyCompare(f.lineHeight(), f.doubleProperty(FirstLineSpaceProperty))) {
        f.clearProperty(QTextFormat::LineHeight);
        f.clearProperty(QTextFormat::LineHeightType);
    }
    f.clearProperty(FirstLineSpaceProperty);
    return f;
}

namespace {

// The line height that keeps the space above a paged story's first paragraph, or 0 where it is
// not wanted or cannot be had that way.
qreal firstLineHeight(QTextDocument *doc, const QTextBlock &b)
{
    const QTextBlockFormat f = userSpacing(b.blockFormat());
    // A framed paragraph's lines are drawn around its box, which a taller line would leave.
    if (f.topMargin() <= 0 || f.lineHeightType() != QTextBlockFormat::SingleHeight ||
        (f.intProperty(FrameStyleProperty) & FrameSides))
        return 0;
    // The empty paragraph our model keeps before a table that opens the story is never drawn.
    if (QTextCursor(b).currentFrame() != doc->rootFrame() ||
        (b.length() == 1 && doc->frameAt(b.position() + 1) && doc->frameAt(b.position() + 1) != doc->rootFrame()))
        return 0;
    (void)doc->documentLayout()->blockBoundingRect(b); // laid out up to it
    const QTextLayout *layout = b.layout();
    if (!layout || layout->lineCount() != 1)
        return 0;
    // Line heights are in the same pixels as margins; the line's own height is in the device's.
    return layout->lineAt(0).height() / kTwipsPerPixel + f.topMargin();
}

} // namespace

bool keepSpaceAboveFirstLine(QTextDocument *doc)
{
    if (!(doc->pageSize().height() > 0))
        return false;
    const QTextBlock first = doc->begin();
    const QTextBlockFormat f = first.blockFormat();
    const qreal want = firstLineHeight(doc, first);
    const bool has = f.hasProperty(FirstLineSpaceProperty);
    // A page break before the first paragraph would only leave the first page empty.
    const bool pageBreak = f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
    if (!pageBreak && (want > 0 ? has && f.lineHeightType() == QTextBlockFormat::MinimumHeight &&
                                      qFuzzyCompare(f.lineHeight(), want) &&
                                      qFuzzyCompare(f.doubleProperty(FirstLineSpaceProperty), want)
                                : !has))
        return false;
    QTextBlockFormat g = userSpacing(f);
    g.setPageBreakPolicy(g.pageBreakPolicy() & ~QTextFormat::PageBreak_AlwaysBefore);
    if (want > 0) {
        g.setLineHeight(want, QTextBlockFormat::MinimumHeight);
        g.setProperty(FirstLineSpaceProperty, want);
    }
    // Laid out whole first: a layout made only up to a paragraph loses the rest when a format
    // before it changes.
    (void)doc->documentLayout()->documentSize();
    const bool modified = doc->isModified();
    QTextCursor c(first);
    c.joinPreviousEditBlock();
    c.setBlockFormat(g);
    c.endEditBlock();
    doc->setModified(modified);
    return true;
}

namespace {
// The tables of a story that `wanted` takes, nested ones too.
void collectTables(QTextFrame *frame, std::vector<QTextTable *> &tables,
                   const std::function<bool(const QTextTable *)> &wanted)
{
    for (QTextFrame *child : frame->childFrames()) {
        if (auto *t = qobject_cast<QTextTable *>(child); t && wanted(t))
            tables.push_back(t);
        collectTables(child, tables, wanted);
    }
}

// A cell line's width as drawn: none where it has no style.
qreal drawnWidth(qreal width, QTextFrameFormat::BorderStyle style)
{
    return style == QTextFrameFormat::BorderStyle_None ? 0 : width;
}

} // namespace

void setCellRooms(QTextDocument *doc, const std::vector<std::pair<QTextTableCell, qreal>> &rooms, int property,
                  bool top)
{
    const bool modified = doc->isModified();
    QTextCursor edit(doc);
    edit.joinPreviousEditBlock();
    for (const auto &[cell, want] : rooms) {
        QTextTableCellFormat f = cell.format().toTableCellFormat();
        const qreal has = f.doubleProperty(property);
        if (top)
            f.setTopPadding(f.topPadding() - has + want);
        else
            f.setBottomPadding(f.bottomPadding() - has + want);
        if (want == 0)
            f.clearProperty(property);
        else
            f.setProperty(property, want);
        QTextTableCell(cell).setFormat(f);
    }
    edit.endEditBlock();
    doc->setModified(modified);
}

namespace {
// The height a cell's text takes in the layout, in layout units: from its first paragraph's top
// margin to its last paragraph's bottom margin.
qreal cellTextHeight(QTextDocument *doc, const QTextTableCell &cell)
{
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    const QTextBlock first = doc->findBlock(cell.firstPosition());
    const QTextBlock last = doc->findBlock(cell.lastPosition());
    const qreal top = layout->blockBoundingRect(first).top() - first.blockFormat().topMargin() * kTwipsPerPixel;
    const qreal bottom = layout->blockBoundingRect(last).bottom() + last.blockFormat().bottomMargin() * kTwipsPerPixel;
    return std::max<qreal>(0, bottom - top);
}

} // namespace

int rowHeight(const QTextTable *t, int row)
{
    for (int c = 0; c < t->columns(); ++c) {
        const QTextTableCell cell = t->cellAt(row, c);
        if (cell.row() == row && cell.column() == c && cell.format().hasProperty(RowHeightProperty))
            return cell.format().intProperty(RowHeightProperty);
    }
    return 0;
}

// The first line of a paragraph of the root frame that stands across a page's foot, or -1.
static int lineAcrossPageFoot(QTextDocument *doc, qreal pageHeight)
{
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    bool afterTable = false;
    for (auto it = doc->rootFrame()->begin(); !it.atEnd(); ++it) {
        const bool tucked = afterTable;
        afterTable = qobject_cast<QTextTable *>(it.currentFrame()) != nullptr;
        const QTextBlock b = it.currentBlock();
        // The layout lays a paragraph right after a table against the table's foot.
        if (tucked || !b.isValid() || !b.isVisible())
            continue;
        const QTextBlockFormat f = b.blockFormat();
        const int kind = f.lineHeightType();
        if (kind == QTextBlockFormat::FixedHeight || kind == QTextBlockFormat::MinimumHeight)
            continue;
        const QTextLayout *lines = b.layout();
        if (!lines || lines->lineCount() == 0)
            continue;
        const qreal top = layout->blockBoundingRect(b).top();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine l = lines->lineAt(i);
            const qreal y = top + l.y();
            // A line taller than a page crosses edges wherever it stands.
            if (l.height() >= pageHeight || y < 0)
                continue;
            const qreal edge = (std::floor(y / pageHeight) + 1) * pageHeight;
            if (y + l.height() > edge + 1)
                return b.position() + l.textStart();
        }
    }
    return -1;
}

bool mendPageEdges(QTextDocument *doc)
{
    const qreal pageHeight = doc->pageSize().height();
    if (!(pageHeight > 0))
        return false;
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    (void)layout->pageCount(); // laid out whole
    // A line the layout leaves across an edge even when laid out from the start is its own: the
    // story is not laid out again for it each time pages are asked for.
    static const char *const kOwnLineKey = "wp_ownLineAcrossPageFoot";
    const int at = lineAcrossPageFoot(doc, pageHeight);
    if (at < 0 || doc->property(kOwnLineKey) == QVariant(at))
        return false;
    // Laid out again from the paragraph of that line on, which lays it out anew rather than moving
    // it; where a line is still left across an edge, the whole story from the top, in one pass.
    const int from = doc->findBlock(at).position();
    doc->markContentsDirty(from, doc->characterCount() - from);
    (void)layout->pageCount();
    if (lineAcrossPageFoot(doc, pageHeight) >= 0) {
        doc->markContentsDirty(0, doc->characterCount());
        (void)layout->pageCount();
    }
    doc->setProperty(kOwnLineKey, lineAcrossPageFoot(doc, pageHeight));
    return true;
}

bool fitRowHeights(QTextDocument *doc)
{
    if (!(doc->pageSize().width() > 0))
        return false;
    std::vector<QTextTable *> tables;
    collectTables(doc->rootFrame(), tables,
                  [](const QTextTable *t) { return t->format().boolProperty(TableRowHeightsProperty); });
    if (tables.empty())
        return false;
    // Laid out whole first: the cells are measured as the layout has them.
    (void)doc->documentLayout()->documentSize();
    // Each cell's fill, worked out from the layout before any is changed: a change lays out again.
    std::vector<std::pair<QTextTableCell, qreal>> fills;
    for (QTextTable *t : tables) {
        for (int r = 0; r < t->rows(); ++r) {
            const int height = rowHeight(t, r);
            for (int c = 0; c < t->columns(); ++c) {
                const QTextTableCell cell = t->cellAt(r, c);
                if (cell.row() != r || cell.column() != c)
                    continue;
                const QTextTableCellFormat f = cell.format().toTableCellFormat();
                const qreal has = f.doubleProperty(RowHeightFillProperty);
                qreal want = 0;
                // A cell merged down shares its rows' heights: it is left as its text has it.
                if (height != 0 && cell.rowSpan() == 1) {
                    // Collapsed borders: a row has half of the line it shares with a neighbour.
                    const qreal line = (drawnWidth(f.topBorder(), f.topBorderStyle()) +
                                        drawnWidth(f.bottomBorder(), f.bottomBorderStyle())) *
                                       (t->format().borderCollapse() ? 0.5 : 1);
                    const qreal own = f.topPadding() + f.bottomPadding() - has + line;
                    const qreal text = own + cellTextHeight(doc, cell) / kTwipsPerPixel;
                    // A row is no taller than a page, as other word processors cut it.
                    const qreal page = doc->pageSize().height();
                    const qreal target =
                        (page > 0 ? std::min<qreal>(std::abs(height), page) : std::abs(height)) / kTwipsPerPixel;
                    want = height > 0 ? std::max<qreal>(0, target - text) : target - text;
                }
                if (std::abs(want - has) > 1e-3)
                    fills.push_back({cell, want});
            }
        }
    }
    if (fills.empty())
        return false;
    setCellRooms(doc, fills, RowHeightFillProperty, false);
    return true;
}

bool evenRowTextTops(QTextDocument *doc)
{
    std::vector<QTextTable *> tables;
    collectTables(doc->rootFrame(), tables, [](const QTextTable *t) { return t->format().borderCollapse(); });
    std::vector<std::pair<QTextTableCell, qreal>> rooms;
    for (QTextTable *t : tables) {
        for (int r = 0; r < t->rows(); ++r) {
            // The line the layout sets each cell of the row under.
            std::vector<std::pair<QTextTableCell, qreal>> edges;
            qreal widest = 0;
            for (int c = 0; c < t->columns(); ++c) {
                const QTextTableCell cell = t->cellAt(r, c);
                if (cell.row() != r || cell.column() != c)
                    continue;
                const QTextTableCellFormat f = cell.format().toTableCellFormat();
                qreal edge = drawnWidth(f.topBorder(), f.topBorderStyle());
                if (const QTextTableCell up = r > 0 ? t->cellAt(r - 1, c) : QTextTableCell(); up.isValid()) {
                    const QTextTableCellFormat above = up.format().toTableCellFormat();
                    edge = std::max(edge, drawnWidth(above.bottomBorder(), above.bottomBorderStyle()));
                }
                edges.push_back({cell, edge});
                widest = std::max(widest, edge);
            }
            for (const auto &[cell, edge] : edges) {
                const qreal want = (widest - edge) / 2;
                if (std::abs(want - cell.format().doubleProperty(CellTopRoomProperty)) > 1e-3)
                    rooms.push_back({cell, want});
            }
        }
    }
    if (rooms.empty())
        return false;
    setCellRooms(doc, rooms, CellTopRoomProperty, true);
    return true;
}

bool addSpaceBetweenParagraphs(QTextDocument *doc)
{
    std::vector<std::pair<QTextBlock, int>> changes;
    std::vector<std::pair<QTextBlock, bool>> breaks; // paragraphs whose space after goes in or out
    std::vector<QTextBlock> unraise;                 // paragraphs that took a first paragraph's line height along
    std::vector<std::pair<QTextBlock, int>> joins;   // framed paragraphs whose FrameJoinBits change
    const bool larger = doc->property(kLargerSpaceKey).toBool();
    QTextBlock above;
    QTextBlockFormat aboveFormat;
    int aboveAfter = 0;
    int aboveJoins = 0;
    bool aboveBreak = false;
    const auto settleJoins = [&] {
        if (above.isValid() && aboveJoins != aboveFormat.intProperty(FrameJoinProperty))
            joins.push_back({above, aboveJoins});
    };
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat f = b.blockFormat();
        // Writer draws one box round paragraphs framed alike, with no room for lines between them.
        const bool flow = above.isValid() && sameFlow(above, b);
        const bool joined = flow && framesJoin(aboveFormat, f);
        if (joined)
            aboveJoins |= JoinsBelow;
        settleJoins();
        // The frame line below the paragraph above and its distance stand between the two
        // paragraphs on top of their spacing.
        const int aboveRoom = joined ? 0 : ownFrameRoom(aboveFormat, FrameBottom);
        if (above.isValid() && f.hasProperty(FirstLineSpaceProperty))
            unraise.push_back(b);
        // The layout would put the space after the paragraph before a page break at the next
        // page's top: it stays out.
        const bool pageBreak = f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
        if (aboveBreak || (pageBreak && aboveAfter != 0)) {
            const bool want = pageBreak && aboveAfter != 0 && sameFrame(above, b);
            if (want != aboveBreak)
                breaks.push_back({above, want});
        }
        const int has = f.intProperty(SpaceAboveProperty);
        // Most paragraphs have no spacing: no frames to look up.
        if (aboveAfter != 0 || aboveRoom != 0 || has != 0) {
            // The layout itself puts the larger of the two between paragraphs.
            const int want = !larger && flow ? aboveAfter + aboveRoom : 0;
            if (want != has)
                changes.push_back({b, want});
        }
        above = b;
        aboveFormat = f;
        aboveAfter = spaceAfter(f);
        aboveJoins = joined ? JoinsAbove : 0;
        aboveBreak = f.boolProperty(BreakFollowsProperty);
    }
    settleJoins();
    if (aboveBreak)
        breaks.push_back({above, false});
    std::optional<QTextCursor> edit;
    auto begin = [&] {
        if (!edit) {
            edit.emplace(doc);
            edit->joinPreviousEditBlock();
        }
    };
    for (const QTextBlock &block : unraise) {
        begin();
        edit->setPosition(block.position());
        edit->setBlockFormat(userSpacing(block.blockFormat()));
    }
    for (const auto &[block, bits] : joins) {
        begin();
        QTextBlockFormat f = block.blockFormat();
        if (bits)
            f.setProperty(FrameJoinProperty, bits);
        else
            f.clearProperty(FrameJoinProperty);
        applyFrameSpacing(f);
        edit->setPosition(block.position());
        edit->setBlockFormat(f);
    }
    for (const auto &[block, follows] : breaks) {
        begin();
        QTextBlockFormat f = block.blockFormat();
        if (follows)
            f.setProperty(BreakFollowsProperty, true);
        else
            f.clearProperty(BreakFollowsProperty);
        applyFrameSpacing(f);
        edit->setPosition(block.position());
        edit->setBlockFormat(f);
    }
    for (const auto &[block, want] : changes) {
        begin();
        QTextBlockFormat f = block.blockFormat();
        if (want == 0)
            f.clearProperty(SpaceAboveProperty);
        else
            f.setProperty(SpaceAboveProperty, want);
        applyFrameSpacing(f);
        edit->setPosition(block.position());
        edit->setBlockFormat(f);
    }
    // The tables' margins follow their neighbours' spacing as it now is.
    TableSpacing tables;
    collectTableSpacing(doc->rootFrame(), tables);
    for (const auto &[block, show] : tables.shown) {
        begin();
        QTextBlockFormat f = block.blockFormat();
        if (show)
            f.setBackground(QBrush(Qt::NoBrush));
        else
            f.clearBackground();
        edit->setPosition(block.position());
        edit->setBlockFormat(f);
    }
    for (const auto &[table, margins] : tables.margins) {
        begin();
        QTextTableFormat tf = table->format();
        tf.setTopMargin(margins.first);
        tf.setBottomMargin(margins.second);
        table->setFormat(tf);
    }
    if (edit)
        edit->endEditBlock();
    const bool first = keepSpaceAboveFirstLine(doc);
    const bool tops = evenRowTextTops(doc);
    const bool rows = fitRowHeights(doc);
    return edit || first || tops || rows;
}

namespace {
// Half a point, the line other word processors draw for a plain cell border.
constexpr int kCellBorderWidth = 10;
} // namespace

const char *borderKindWord(BorderKind kind)
{
    static const char *const words[] = {
        "brdrs",      "brdrth",       "brdrsh",     "brdrdb",         "brdrdot",      "brdrdash",     "brdrhair",
        "brdrinset",  "brdroutset",   "brdrtriple", "brdrtnthsg",     "brdrthtnsg",   "brdrtnthtnsg", "brdrtnthmg",
        "brdrthtnmg", "brdrtnthtnmg", "brdrtnthlg", "brdrthtnlg",     "brdrtnthtnlg", "brdrwavy",     "brdrwavydb",
        "brdrdashsm", "brdrdashd",    "brdrdashdd", "brdrdashdotstr", "brdremboss",   "brdrengrave",  "brdrframe"};
    static_assert(std::size(words) == size_t(BorderKind::Count));
    const int i = int(kind);
    return i >= 0 && i < int(BorderKind::Count) ? words[i] : words[0];
}

bool borderKindDrawn(BorderKind kind)
{
    switch (kind) {
    case BorderKind::Thick:
    case BorderKind::Shadowed:
    case BorderKind::Triple:
    case BorderKind::ThinThickThinSmall:
    case BorderKind::ThinThickThinMedium:
    case BorderKind::ThinThickThinLarge:
    case BorderKind::Wavy:
    case BorderKind::WavyDouble:
    case BorderKind::DashDotStroked:
    case BorderKind::Frame:
    case BorderKind::Count:
        return false;
    default:
        return true;
    }
}

namespace {
// Lines kept as ints, three a line: its kind, width and colour (-1 for the automatic colour).
void appendLine(QList<int> &v, const BorderLine &l)
{
    v << int(l.kind) << l.width << (l.color.isValid() ? int(l.color.rgb() & 0xffffff) : -1);
}

BorderLine lineAt(const QList<int> &v, qsizetype at)
{
    BorderLine l;
    l.kind = BorderKind(std::clamp(v[at], 0, int(BorderKind::Count) - 1));
    l.width = std::max(0, v[at + 1]);
    if (v[at + 2] >= 0)
        l.color = QColor::fromRgb(QRgb(v[at + 2]));
    return l;
}

constexpr int kCellSides = FrameLeft | FrameRight | FrameTop | FrameBottom;
constexpr int kRowSides = kCellSides | kRowInnerHorizontal | kRowInnerVertical;
} // namespace

bool hasBorderLines(const QTextFormat &f)
{
    const qsizetype n = f.property(BorderLinesProperty).value<QList<int>>().size();
    return n == 12 || n == 13;
}

BorderLines borderLines(const QTextFormat &f)
{
    BorderLines lines;
    const QList<int> v = f.property(BorderLinesProperty).value<QList<int>>();
    if (v.size() != 12 && v.size() != 13)
        return lines;
    for (size_t side = 0; side < lines.size(); ++side)
        lines[side] = lineAt(v, qsizetype(3 * side));
    return lines;
}

void setBorderLines(QTextFormat &f, const BorderLines &lines)
{
    QList<int> v;
    for (const BorderLine &l : lines)
        appendLine(v, l);
    f.setProperty(BorderLinesProperty, QVariant::fromValue(v));
}

int frameDistance(const QTextFormat &f, int side)
{
    const QList<int> v = f.property(FrameDistancesProperty).value<QList<int>>();
    if (v.size() == 4)
        return v[cellSideIndex(side)];
    return f.intProperty(FrameDistanceProperty);
}

void setFrameDistances(QTextFormat &f, const std::array<int, 4> &twips)
{
    f.setProperty(FrameDistancesProperty, QVariant::fromValue(QList<int>(twips.begin(), twips.end())));
}

int cellBorderSides(const QTextTableCellFormat &f)
{
    const QList<int> v = f.property(BorderLinesProperty).value<QList<int>>();
    return v.size() == 13 ? v[12] & kCellSides : 0;
}

RowLines rowLines(const QTextFormat &f)
{
    RowLines row;
    const QList<int> v = f.property(RowLinesProperty).value<QList<int>>();
    if (v.size() != 1 + 3 * qsizetype(row.lines.size()))
        return row;
    row.sides = v[0] & kRowSides;
    for (size_t i = 0; i < row.lines.size(); ++i)
        row.lines[i] = lineAt(v, qsizetype(1 + 3 * i));
    return row;
}

void setRowLines(QTextFormat &f, const RowLines &row)
{
    if (!(row.sides & kRowSides)) {
        f.clearProperty(RowLinesProperty);
        return;
    }
    QList<int> v{row.sides & kRowSides};
    for (const BorderLine &l : row.lines)
        appendLine(v, l);
    f.setProperty(RowLinesProperty, QVariant::fromValue(v));
}

namespace {
// Other word processors centre a cell's side line on its edge and measure its padding from the
// edge, setting the text past the line's half where the padding is narrower. The layout puts the
// padding inside the line's half, so that half comes off the padding laid out.
void layOutSidePadding(QTextTableCellFormat &f, const QList<int> &pad)
{
    const auto inner = [&](int padding, qreal border, QTextFrameFormat::BorderStyle style) {
        const qreal half = style == QTextFrameFormat::BorderStyle_None ? 0 : border / 2;
        return std::max<qreal>(0, twipsToPx(padding) - half);
    };
    f.setLeftPadding(inner(pad[0], f.leftBorder(), f.leftBorderStyle()));
    f.setRightPadding(inner(pad[2], f.rightBorder(), f.rightBorderStyle()));
}

const QList<int> &tablePadding()
{
    static const QList<int> pad = {kTableCellPadding, 0, kTableCellPadding, 0};
    return pad;
}
} // namespace

void setCellBorderSides(QTextTableCellFormat &f, int sides)
{
    setCellBorderLines(f, sides, BorderLines{});
}

void setCellBorderLines(QTextTableCellFormat &f, int sides, const BorderLines &lines)
{
    sides &= kCellSides;
    QList<int> v;
    for (const BorderLine &l : lines)
        appendLine(v, l);
    v << sides;
    if (sides)
        f.setProperty(BorderLinesProperty, QVariant::fromValue(v));
    else
        f.clearProperty(BorderLinesProperty);
    using S = QTextFrameFormat::BorderStyle;
    for (const int side : {FrameLeft, FrameRight, FrameTop, FrameBottom}) {
        const BorderLine &l = lines[size_t(cellSideIndex(side))];
        const int line = l.width > 0 ? l.width : kCellBorderWidth;
        S style = S::BorderStyle_None;
        qreal width = 0;
        if (sides & side) {
            style = S::BorderStyle_Solid;
            width = twipsToPx(line);
            // A double line is two lines and the gap between them, each the line's width; any
            // other pair of lines takes the room Writer gives it, drawn as a double line.
            if (l.kind == BorderKind::Double) {
                style = S::BorderStyle_Double;
                width = twipsToPx(3 * line);
            } else if (borderStripes(l).size() == 2) {
                style = S::BorderStyle_Double;
                width = twipsToPx(3 * std::max(1, qRound(borderRoom(l) / 3.0)));
            }
            switch (l.kind) {
            case BorderKind::Dotted:
                style = S::BorderStyle_Dotted;
                break;
            case BorderKind::Dashed:
            case BorderKind::DashSmall:
                style = S::BorderStyle_Dashed;
                break;
            case BorderKind::DashDot:
                style = S::BorderStyle_DotDash;
                break;
            case BorderKind::DashDotDot:
                style = S::BorderStyle_DotDotDash;
                break;
            case BorderKind::Inset:
                style = S::BorderStyle_Inset;
                break;
            case BorderKind::Outset:
                style = S::BorderStyle_Outset;
                break;
            case BorderKind::Emboss:
                style = S::BorderStyle_Ridge;
                break;
            case BorderKind::Engrave:
                style = S::BorderStyle_Groove;
                break;
            default:
                break;
            }
        }
        // A kind Writer does not draw keeps its room, drawn in no colour.
        const QBrush brush(!borderKindDrawn(l.kind) ? QColor(Qt::transparent)
                           : l.color.isValid()      ? l.color
                                                    : QColor(Qt::black));
        if (side == FrameLeft) {
            f.setLeftBorder(width);
            f.setLeftBorderStyle(style);
            f.setLeftBorderBrush(brush);
        } else if (side == FrameRight) {
            f.setRightBorder(width);
            f.setRightBorderStyle(style);
            f.setRightBorderBrush(brush);
        } else if (side == FrameTop) {
            f.setTopBorder(width);
            f.setTopBorderStyle(style);
            f.setTopBorderBrush(brush);
        } else {
            f.setBottomBorder(width);
            f.setBottomBorderStyle(style);
            f.setBottomBorderBrush(brush);
        }
    }
    const QList<int> pad = cellPadding(f);
    layOutSidePadding(f, pad.isEmpty() ? tablePadding() : pad);
}

std::vector<BorderStripe> borderStripes(const BorderLine &l)
{
    // As Writer draws each kind, measured from its pages: the thin line of a pair with a small
    // gap is three quarters of a point whatever the width; with a medium gap the thin line and
    // the gap are each half the width, rounded up; a large gap is the line's width, the thick
    // line a point and a half; a sunk or raised line gives up a few twips of its width.
    constexpr int thin = 15;
    const int w = l.width > 0 ? l.width : 10;
    const int half = (w + 1) / 2;
    const int sunk = std::max(2, w - 7);
    switch (l.kind) {
    case BorderKind::Double:
        return {{0, w, 0}, {2 * w, w, 0}};
    case BorderKind::ThinThickSmall:
        return {{0, w, 0}, {w + thin, thin, 0}};
    case BorderKind::ThickThinSmall:
        return {{0, thin, 0}, {2 * thin, w, 0}};
    case BorderKind::ThinThickMedium:
        return {{0, w, 0}, {w + half, half, 0}};
    case BorderKind::ThickThinMedium:
        return {{0, half, 0}, {2 * half, w, 0}};
    case BorderKind::ThinThickLarge:
        return {{0, 2 * thin, 0}, {2 * thin + w, thin, 0}};
    case BorderKind::ThickThinLarge:
        return {{0, thin, 0}, {thin + w, 2 * thin, 0}};
    case BorderKind::Inset:
        return {{0, sunk, 0}, {2 * sunk, thin, -1}};
    case BorderKind::Outset:
        return {{0, thin, -1}, {thin + sunk, sunk, 0}};
    case BorderKind::Emboss:
        return {{0, w / 2, 1}, {w / 2, w, 0}, {w / 2 + w, w / 2, -2}};
    case BorderKind::Engrave:
        return {{0, w / 2, -2}, {w / 2, w, 0}, {w / 2 + w, w / 2, 1}};
    default:
        if (!borderKindDrawn(l.kind))
            return {};
        return {{0, w, 0}};
    }
}

int borderRoom(const BorderLine &l)
{
    const std::vector<BorderStripe> stripes = borderStripes(l);
    return stripes.empty() ? 0 : stripes.back().from + stripes.back().width;
}

QList<qreal> borderDashes(BorderKind kind)
{
    switch (kind) {
    case BorderKind::Dotted:
        return {10, 20};
    case BorderKind::Dashed:
        return {160, 50};
    case BorderKind::DashSmall:
        return {60, 20};
    case BorderKind::DashDot:
        return {160, 50, 50, 50};
    case BorderKind::DashDotDot:
        return {160, 50, 50, 50, 50, 50};
    default:
        return {};
    }
}

int cellLineWidth(const QTextTableCellFormat &f, int side)
{
    const int width = borderLines(f)[size_t(cellSideIndex(side))].width;
    return width > 0 ? width : kCellBorderWidth;
}

QList<int> cellPadding(const QTextTableCellFormat &f)
{
    const QList<int> padding = f.property(CellPaddingProperty).value<QList<int>>();
    return padding.size() == 4 ? padding : QList<int>();
}

void setCellPadding(QTextTableCellFormat &f, const QList<int> &padding, int spaceBefore, int spaceAfter)
{
    // The table's own padding is kept as none of the cell's.
    const QList<int> pad = padding.size() == 4 ? padding : tablePadding();
    if (pad == tablePadding())
        f.clearProperty(CellPaddingProperty);
    else
        f.setProperty(CellPaddingProperty, QVariant::fromValue(pad));
    layOutSidePadding(f, pad);
    f.clearProperty(CellTopRoomProperty);
    f.clearProperty(CellPageTopRoomProperty);
    f.setTopPadding(twipsToPx(pad[1] + std::max(0, spaceBefore)));
    f.setBottomPadding(twipsToPx(pad[3] + std::max(0, spaceAfter)));
}

namespace {
// Changes the format of every cell of `table` once (a merged cell at its first row and column).
template <typename Change> void changeEachCell(QTextTable *table, Change change)
{
    for (int r = 0; r < table->rows(); ++r) {
        for (int c = 0; c < table->columns(); ++c) {
            QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() != r || cell.column() != c)
                continue;
            QTextTableCellFormat f = cell.format().toTableCellFormat();
            if (change(f))
                cell.setFormat(f);
        }
    }
}
} // namespace

void setTableBorders(QTextTable *table, bool on)
{
    QTextTableFormat tf = table->format();
    tf.setProperty(TableBordersProperty, on);
    tf.setBorder(0);
    tf.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    tf.setBorderCollapse(true); // Qt draws each cell's own lines, one between neighbours, in this model only
    table->setFormat(tf);
    changeEachCell(table, [on](QTextTableCellFormat &f) {
        setCellBorderSides(f, on ? FrameLeft | FrameRight | FrameTop | FrameBottom : 0);
        return true;
    });
}

bool hasTableBorders(const QTextTable *table)
{
    return table->format().boolProperty(TableBordersProperty) || table->format().border() > 0;
}

ColumnFit fitColumns(const PageSetup &page, const Columns &columns)
{
    constexpr int kLeast = 567;
    const int body = page.bodyWidth();
    ColumnFit fit;
    fit.count = std::clamp(columns.count, 1, std::max(1, body / kLeast));
    fit.space = fit.count > 1 ? std::clamp(columns.space, 0, (body - fit.count * kLeast) / (fit.count - 1)) : 0;
    fit.width = (body - (fit.count - 1) * fit.space) / fit.count;
    return fit;
}

int PageSetup::bodyWidth() const
{
    return std::max(567, width - left - right - gutter);
}

PageSetup PageSetup::onPage(int page) const
{
    PageSetup p = *this;
    const bool swap = mirrored && page % 2 == 0;
    if (swap)
        std::swap(p.left, p.right);
    ((gutterRight != swap) ? p.right : p.left) += gutter;
    p.gutter = 0;
    p.mirrored = false;
    p.gutterRight = false;
    return p;
}

int PageSetup::bodyHeight() const
{
    return std::max(567, height - top - bottom);
}

namespace {
constexpr int PageSetup::*kLayoutFields[LayoutCount] = {&PageSetup::width, &PageSetup::height, &PageSetup::left,
                                                        &PageSetup::top,   &PageSetup::right,  &PageSetup::bottom};
}

int PageSetup::layoutValue(int index) const
{
    return index >= 0 && index < LayoutCount ? this->*kLayoutFields[index] : 0;
}

bool PageSetup::setLayoutValue(int index, int twips)
{
    if (index < 0 || index >= LayoutCount)
        return false;
    this->*kLayoutFields[index] = std::clamp(twips, 0, 32767);
    return true;
}

QSize pictureSize(const QByteArray &bytes)
{
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    return QImageReader(&buf).size();
}

QImage readPicture(const QByteArray &bytes)
{
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf);
    const QSize size = reader.size();
    const qint64 pixels = qint64(size.width()) * size.height();
    if (!size.isValid() || pixels > kMaxPicturePixels)
        return QImage();
    // A very large picture is decoded at fewer pixels, as the reader streams it, rather than
    // whole: the page draws it at its set size either way.
    if (pixels > kMaxDecodedPixels) {
        const double f = std::sqrt(double(kMaxDecodedPixels) / double(pixels));
        reader.setScaledSize(QSize(std::max(1, int(size.width() * f)), std::max(1, int(size.height() * f))));
    }
    return reader.read();
}

QByteArray pngBytes(const QImage &image)
{
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "PNG");
    return png;
}

QPaintDevice *TextDocument::twipDevice()
{
    // 1440 dots per inch: 56693 dots per metre rounds back to exactly 1440.
    static QImage *device = [] {
        auto *img = new QImage(1, 1, QImage::Format_RGB32);
        img->setDotsPerMeterX(56693);
        img->setDotsPerMeterY(56693);
        return img;
    }();
    return device;
}

void TextDocument::prepareLayout(QTextDocument *doc, int width, int height)
{
    // Every change here relays the whole document out, so only what differs is set.
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    FloatingPictureObject::install(layout);
    if (layout->paintDevice() != twipDevice())
        layout->setPaintDevice(twipDevice());
    if (doc->documentMargin() != 0)
        doc->setDocumentMargin(0);
    if (doc->indentWidth() != twipsToPx(360))
        doc->setIndentWidth(twipsToPx(360));
    QTextOption opt = doc->defaultTextOption();
    const QVariant own = doc->property(kDefaultTabKey);
    const qreal tab = own.isValid()                                              ? twipsToPx(own.toInt())
                      : opt.tabStopDistance() == QTextOption().tabStopDistance() ? twipsToPx(kDefaultTabStop)
                                                                                 : opt.tabStopDistance();
    // A paragraph is left to right unless its format says otherwise, whatever its first letter,
    // as other word processors read it.
    if (opt.tabStopDistance() != tab || opt.textDirection() != Qt::LeftToRight) {
        opt.setTabStopDistance(tab);
        opt.setTextDirection(Qt::LeftToRight);
        doc->setDefaultTextOption(opt);
    }
    if (doc->pageSize() != QSizeF(width, height))
        doc->setPageSize(QSizeF(width, height));
}

QFont TextDocument::defaultFont() const
{
    return m_body->defaultFont();
}

void installFontSubstitutes()
{
    // Documents name the fonts of the system they were written on. Where this one lacks them, the
    // metric-compatible Liberation fonts keep every line and page break where it was.
    static const struct {
        const char *family;
        const char *substitute;
    } substitutes[] = {
        {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
    };
    static const bool installed = [] {
        for (const auto &s : substitutes) {
            const QString family = QString::fromLatin1(s.family);
            if (!QFontDatabase::hasFamily(family))
                QFont::insertSubstitution(family, QString::fromLatin1(s.substitute));
        }
        return true;
    }();
    (void)installed;
}

TextDocument::TextDocument(QObject *parent) : QObject(parent), m_body(new QTextDocument(this))
{
    installFontSubstitutes();
    m_body->setProperty(kDefaultTabKey, m_defaultTab);
    useHeaderLineMetrics({QStringLiteral("Arial")});
    m_body->setDefaultFont(QFont(QStringLiteral("Arial"), 12));
    m_body->setUndoRedoEnabled(true);
    m_body->documentLayout()->registerHandler(kPageFieldObject, new PageFieldObject(*this, this));
    layOutSmallCapsAsWriter(m_body);
    applyPageSize();
}

TextDocument::~TextDocument() = default;

int TextDocument::hfIndex(int flag)
{
    switch (flag) {
    case Header:
        return 0;
    case FirstHeader:
        return 1;
    case Footer:
        return 2;
    case FirstFooter:
        return 3;
    default:
        return -1;
    }
}

QTextDocument *TextDocument::newStory()
{
    auto *d = new QTextDocument(this);
    d->setProperty(kDefaultTabKey, m_defaultTab);
    d->setProperty(kLargerSpaceKey, m_largerSpaceBetween);
    d->setDefaultFont(m_body->defaultFont());
    layOutSmallCapsAsWriter(d);
    prepareLayout(d, m_page.bodyWidth(), 0);
    d->setPageSize(QSizeF(m_page.bodyWidth(), -1));
    d->setTextWidth(m_page.bodyWidth());
    // Pictures are shared by all stories of the document.
    for (auto it = m_pictures.cbegin(); it != m_pictures.cend(); ++it)
        d->addResource(QTextDocument::ImageResource, QUrl(it.key()),
                       m_body->resource(QTextDocument::ImageResource, QUrl(it.key())));
    return d;
}

QTextDocument *TextDocument::headerFooter(int flag)
{
    const int i = hfIndex(flag);
    if (i < 0)
        return nullptr;
    if (!m_hf[i]) {
        m_hf[i] = newStory();
        connect(m_hf[i]->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                [this] { applyPageSize(); });
        // A stand-in takes room once typed into, at the same height as when empty.
        QTextDocument *story = m_hf[i];
        connect(story, &QTextDocument::contentsChanged, this, [this, story, flag, empty = true]() mutable {
            if (std::exchange(empty, story->characterCount() <= 1) != empty && (m_standInFlags & flag))
                applyPageSize();
        });
    }
    return m_hf[i];
}

int TextDocument::addSection(const Section &section)
{
    Section s = section;
    s.flags = 0;
    std::fill(std::begin(s.hf), std::end(s.hf), nullptr);
    m_sections.push_back(s);
    return int(m_sections.size());
}

bool startsPage(const QTextBlock &block)
{
    if (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        return true;
    const QTextTable *table = QTextCursor(block).currentTable();
    return table && table->firstPosition() == block.position() &&
           (table->format().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) &&
           !table->format().boolProperty(TablePageTopProperty);
}

const Section *TextDocument::section(int number) const
{
    return number >= 1 && number <= int(m_sections.size()) ? &m_sections[size_t(number - 1)] : nullptr;
}

QTextDocument *TextDocument::sectionHeaderFooter(int number, int flag)
{
    const int i = hfIndex(flag);
    if (i < 0 || number < 1 || number > int(m_sections.size()))
        return nullptr;
    Section &s = m_sections[size_t(number - 1)];
    if (!s.hf[i])
        s.hf[i] = newStory();
    s.flags |= flag;
    return s.hf[i];
}

QTextDocument *TextDocument::existingSectionHeaderFooter(int number, int flag) const
{
    const Section *s = section(number);
    const int i = hfIndex(flag);
    return s && i >= 0 && (s->flags & flag) ? s->hf[i] : nullptr;
}

std::vector<SectionStart> TextDocument::sectionStarts() const
{
    std::vector<SectionStart> starts;
    if (m_sections.empty())
        return starts;
    std::vector<bool> seen(m_sections.size());
    for (QTextBlock b = m_body->begin(); b.isValid(); b = b.next()) {
        const int number = b.blockFormat().intProperty(SectionProperty);
        if (number < 1 || number > int(m_sections.size()) || seen[size_t(number - 1)])
            continue;
        seen[size_t(number - 1)] = true;
        starts.push_back({b.blockNumber(), number});
    }
    return starts;
}

QTextDocument *TextDocument::existingHeaderFooter(int flag) const
{
    const int i = hfIndex(flag);
    return i < 0 ? nullptr : m_hf[i];
}

void TextDocument::setHeaderFooterFlags(int flags)
{
    m_hfFlags = flags & AllHeadersFooters;
    applyPageSize();
}

void TextDocument::setStandInHeaderFooters(int flags)
{
    m_standInFlags = flags & AllHeadersFooters;
    applyPageSize();
}

qreal TextDocument::storyRoom(const QTextDocument *story) const
{
    if (!story)
        return 0;
    for (int flag : {Header, FirstHeader, Footer, FirstFooter})
        if ((m_standInFlags & flag) && m_hf[hfIndex(flag)] == story && story->characterCount() <= 1)
            return 0;
    return storyHeight(story);
}

PageSetup TextDocument::bodyPage() const
{
    auto height = [this](int kinds) {
        qreal h = 0;
        for (int flag : {Header, FirstHeader, Footer, FirstFooter})
            if ((flag & kinds & m_hfFlags) && m_hf[hfIndex(flag)])
                h = std::max(h, storyRoom(m_hf[hfIndex(flag)]));
        return h;
    };
    PageSetup p = pageBesideHeaderFooter(m_page, height(Header | FirstHeader), height(Footer | FirstFooter));
    p.bottom += m_noteRoom;
    return p;
}

HeaderFooterRoom headerFooterRoom(const PageSetup &page, qreal header, qreal footer)
{
    const qreal room =
        std::max(0, page.height - (header > 0 ? page.headerY : page.top) - (footer > 0 ? page.footerY : page.bottom));
    HeaderFooterRoom r;
    r.header = std::min(std::max<qreal>(header, 0), room * 4 / 5);
    r.footer = std::min(std::max<qreal>(footer, 0), std::max<qreal>(0, room * 4 / 5 - r.header));
    return r;
}

PageSetup pageBesideHeaderFooter(const PageSetup &page, qreal header, qreal footer)
{
    const HeaderFooterRoom r = headerFooterRoom(page, header, footer);
    PageSetup p = page;
    if (r.header > 0)
        p.top = std::max(p.top, p.headerY + int(std::ceil(r.header)));
    // A footer left without room gives the body all but its own place.
    if (r.footer < footer)
        p.bottom = p.footerY + int(std::ceil(r.footer));
    else if (r.footer > 0)
        p.bottom = std::max(p.bottom, p.footerY + int(std::ceil(r.footer)));
    return p;
}

StoryPadding storyPadding(const QTextDocument *story)
{
    StoryPadding pad;
    if (!story || story->isEmpty())
        return pad;
    QAbstractTextDocumentLayout *layout = story->documentLayout();
    const QTextBlock first = story->firstBlock();
    const QTextBlock last = story->lastBlock();
    // Only what the layout has not already given the story.
    pad.above =
        std::max<qreal>(0, first.blockFormat().topMargin() * kTwipsPerPixel - layout->blockBoundingRect(first).top());
    pad.below =
        std::max<qreal>(0, layout->blockBoundingRect(last).bottom() +
                               last.blockFormat().bottomMargin() * kTwipsPerPixel - layout->documentSize().height());
    return pad;
}

qreal storyHeight(const QTextDocument *story)
{
    if (!story)
        return 0;
    const StoryPadding pad = storyPadding(story);
    return pad.above + story->documentLayout()->documentSize().height() + pad.below;
}

void keepRightTabsAtMargin(QTextDocument *doc, int oldWidth, int newWidth)
{
    const bool history = doc->isUndoAvailable() || doc->isRedoAvailable();
    const double oldMargin = twipsToPx(oldWidth), newMargin = twipsToPx(newWidth);
    const double slack = twipsToPx(15);
    bool changed = false;
    QTextCursor cursor(doc);
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        QTextBlockFormat format = b.blockFormat();
        QList<QTextOption::Tab> tabs = marginTabs(format);
        bool moved = false;
        for (QTextOption::Tab &tab : tabs) {
            if (tab.type != QTextOption::RightTab)
                continue;
            if (std::abs(tab.position - oldMargin) <= slack || tab.position > newMargin + slack) {
                if (tab.position != newMargin) {
                    tab.position = newMargin;
                    moved = true;
                }
            }
        }
        if (!moved)
            continue;
        if (!changed)
            cursor.beginEditBlock();
        changed = true;
        setMarginTabs(format, tabs);
        cursor.setPosition(b.position());
        cursor.setBlockFormat(format);
    }
    if (!changed)
        return;
    cursor.endEditBlock();
    if (!history)
        doc->clearUndoRedoStacks();
}

void TextDocument::setPageSetup(const PageSetup &setup)
{
    PageSetup s = setup;
    s.width = std::clamp(s.width, 567, 32767);
    s.height = std::clamp(s.height, 567, 32767);
    if (s == m_page)
        return;
    const int oldWidth = m_page.bodyWidth();
    m_page = s;
    if (m_page.bodyWidth() != oldWidth) {
        for (QTextDocument *d : m_hf)
            if (d)
                keepRightTabsAtMargin(d, oldWidth, m_page.bodyWidth());
        for (const Section &section : m_sections)
            for (QTextDocument *d : section.hf)
                if (d)
                    keepRightTabsAtMargin(d, oldWidth, m_page.bodyWidth());
    }
    applyPageSize();
    emit pageSetupChanged();
}

void TextDocument::applyPageSize()
{
    const PageSetup body = bodyPage();
    m_body->setProperty(kPictureRoomBelowKey, body.height - body.top - body.bodyHeight());
    prepareLayout(m_body, m_page.bodyWidth(), body.bodyHeight());
    keepSpaceAboveFirstLine(m_body);
    fitRowHeights(m_body);
    for (QTextDocument *d : m_hf)
        if (d && d->textWidth() != m_page.bodyWidth())
            d->setTextWidth(m_page.bodyWidth());
    for (const Section &s : m_sections)
        for (QTextDocument *d : s.hf)
            if (d && d->textWidth() != m_page.bodyWidth())
                d->setTextWidth(m_page.bodyWidth());
}

void TextDocument::clear()
{
    m_body->clear();
    for (QTextDocument *&d : m_hf) {
        delete d;
        d = nullptr;
    }
    m_hfFlags = 0;
    m_standInFlags = 0;
    for (const Section &s : m_sections)
        for (QTextDocument *d : s.hf)
            delete d;
    m_sections.clear();
    m_columns = Columns();
    m_pageNumberStyle = PageNumberDecimal;
    m_pictures.clear();
    m_noteRoom = 0;
    m_notePages = 0;
    m_noteSeparator = true;
    setLargerSpaceBetween(false);
    m_styles.clear();
    setDefaultTab(kDefaultTabStop);
    applyPageSize();
}

void TextDocument::setDefaultTab(int twips)
{
    m_defaultTab = twips > 0 && twips <= 31680 ? twips : int(kDefaultTabStop);
    const auto give = [this](QTextDocument *d) {
        if (!d)
            return;
        // Copies laid out apart take the story's default text option, and its property where
        // they are clones.
        d->setProperty(kDefaultTabKey, m_defaultTab);
        QTextOption opt = d->defaultTextOption();
        if (opt.tabStopDistance() != twipsToPx(m_defaultTab)) {
            opt.setTabStopDistance(twipsToPx(m_defaultTab));
            d->setDefaultTextOption(opt);
        }
    };
    give(m_body);
    for (QTextDocument *d : m_hf)
        give(d);
    for (const Section &s : m_sections)
        for (QTextDocument *d : s.hf)
            give(d);
}

void TextDocument::setLargerSpaceBetween(bool on)
{
    m_largerSpaceBetween = on;
    // Each story lays its spacing out by it (addSpaceBetweenParagraphs).
    m_body->setProperty(kLargerSpaceKey, on);
    for (QTextDocument *d : m_hf)
        if (d)
            d->setProperty(kLargerSpaceKey, on);
    for (const Section &s : m_sections)
        for (QTextDocument *d : s.hf)
            if (d)
                d->setProperty(kLargerSpaceKey, on);
}

const ParagraphStyle *TextDocument::style(int number, StyleKind kind) const
{
    for (const ParagraphStyle &s : m_styles)
        if (s.number == number && s.kind == kind)
            return &s;
    return nullptr;
}

void TextDocument::setFootnoteRoom(int room, int extraPages)
{
    m_notePages = std::max(0, extraPages);
    if (room == m_noteRoom)
        return;
    m_noteRoom = std::max(0, room);
    applyPageSize();
}

QString TextDocument::plainText(const QTextDocument *doc)
{
    QString raw = doc->toRawText();
    // Walk the special characters once; tables need to know where a row starts.
    QHash<int, QChar> cellStarts;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const int pos = b.position() - 1;
        if (pos < 0 || pos >= raw.size())
            continue;
        const QChar ch = raw.at(pos);
        if (ch == QChar::ParagraphSeparator) {
            raw[pos] = (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) ? QLatin1Char('\f')
                                                                                                 : QLatin1Char('\n');
        } else if (ch == QChar(0xFDD0)) {
            QTextCursor c(b);
            QTextTable *t = c.currentTable();
            if (t) {
                const QTextTableCell cell = t->cellAt(b.position());
                raw[pos] = cell.column() == 0 ? QLatin1Char('\n') : QLatin1Char('\t');
            } else {
                raw[pos] = QLatin1Char('\n');
            }
        } else if (ch == QChar(0xFDD1)) {
            raw[pos] = QLatin1Char('\n');
        }
    }
    for (QChar &ch : raw) {
        if (ch == QChar::ParagraphSeparator || ch == QChar(0xFDD0) || ch == QChar(0xFDD1))
            ch = QLatin1Char('\n');
        else if (ch == QChar::LineSeparator)
            ch = QLatin1Char('\v');
        else if (ch == QChar::Nbsp)
            ch = QLatin1Char(' ');
    }
    return raw;
}

void TextDocument::insertPlainText(QTextCursor &cursor, const QString &text)
{
    QString chunk;
    auto flush = [&] {
        if (!chunk.isEmpty()) {
            cursor.insertText(chunk);
            chunk.clear();
        }
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n') || ch == QChar::ParagraphSeparator) {
            flush();
            if (ch == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            // A section starts at the first of the two paragraphs only.
            QTextBlockFormat f = cursor.blockFormat();
            f.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
            f.clearProperty(SectionProperty);
            cursor.insertBlock(f);
        } else if (ch == QLatin1Char('\f')) {
            flush();
            QTextBlockFormat f = cursor.blockFormat();
            f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            f.clearProperty(SectionProperty);
            cursor.insertBlock(f);
        } else if (ch == QLatin1Char('\v')) {
            chunk += QChar::LineSeparator;
        } else if (ch.unicode() < 32 && ch != QLatin1Char('\t')) {
            continue; // other control characters have no place in the text
        } else if (ch == QChar(0xFDD0) || ch == QChar(0xFDD1) || ch == QChar::ObjectReplacementCharacter) {
            continue;
        } else {
            chunk += ch;
        }
    }
    flush();
}

void TextDocument::setPlainText(const QString &text)
{
    clear();
    QTextCursor c(m_body);
    insertPlainText(c, text);
}

static QString detectFormat(const QByteArray &bytes)
{
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    return QString::fromLatin1(QImageReader::imageFormat(&buf));
}

QString TextDocument::addPicture(const QByteArray &bytes, QImage image)
{
    QString format = detectFormat(bytes);
    if (image.isNull())
        image = readPicture(bytes);
    if (image.isNull())
        return QString();
    QByteArray keep = bytes;
    // Pictures are written as PNG or JPEG; other kinds are converted once, here.
    if (format != QLatin1String("png") && format != QLatin1String("jpeg")) {
        keep = pngBytes(image);
        format = QStringLiteral("png");
    }
    return storePicture(Picture{keep, format, QByteArray()}, image);
}

QString TextDocument::storePicture(const Picture &picture, const QImage &image)
{
    const QString name = QStringLiteral("picture%1").arg(++m_pictureSerial);
    m_body->addResource(QTextDocument::ImageResource, QUrl(name), image);
    for (QTextDocument *d : m_hf)
        if (d)
            d->addResource(QTextDocument::ImageResource, QUrl(name), image);
    for (const Section &s : m_sections)
        for (QTextDocument *d : s.hf)
            if (d)
                d->addResource(QTextDocument::ImageResource, QUrl(name), image);
    m_pictures.insert(name, picture);
    return name;
}

QString TextDocument::addKeptPicture(const QByteArray &bytes, const QByteArray &rtfKind)
{
    QImage box(8, 8, QImage::Format_RGB32);
    box.fill(QColor(208, 208, 208));
    return storePicture(Picture{bytes, QString(), rtfKind}, box);
}

QByteArray TextDocument::pictureRtfKind(const QString &name) const
{
    return m_pictures.value(name).rtfKind;
}

QString TextDocument::copyPicture(const TextDocument &from, const QString &name)
{
    const Picture p = from.m_pictures.value(name);
    // Already decoded once by the reader: not again.
    return p.rtfKind.isEmpty() ? addPicture(p.bytes, from.pictureImage(name)) : addKeptPicture(p.bytes, p.rtfKind);
}

QByteArray TextDocument::pictureBytes(const QString &name) const
{
    return m_pictures.value(name).bytes;
}

QImage TextDocument::pictureImage(const QString &name) const
{
    return m_body->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
}

QString TextDocument::pictureFormat(const QString &name) const
{
    return m_pictures.value(name).format;
}

bool TextDocument::insertPicture(QTextCursor &cursor, const QByteArray &bytes, int widthTwips, int heightTwips)
{
    const QString name = addPicture(bytes);
    if (name.isEmpty())
        return false;
    const QImage img = m_body->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
    if (cursor.document() != m_body)
        cursor.document()->addResource(QTextDocument::ImageResource, QUrl(name), img);
    QTextImageFormat f;
    f.setName(name);
    f.setWidth(widthTwips > 0 ? twipsToPx(widthTwips) : img.width());
    f.setHeight(heightTwips > 0 ? twipsToPx(heightTwips) : img.height());
    cursor.insertImage(f);
    return true;
}

bool TextDocument::insertScaledPicture(QTextCursor &cursor, const QByteArray &bytes, QSize pixels, int scaleX,
                                       int scaleY)
{
    const int w = int(qint64(pixels.width()) * kTwipsPer96DpiPixel * std::clamp(scaleX, 1, 1000) / 100);
    const int h = int(qint64(pixels.height()) * kTwipsPer96DpiPixel * std::clamp(scaleY, 1, 1000) / 100);
    return insertPicture(cursor, bytes, std::clamp(w, 1, 32767), std::clamp(h, 1, 32767));
}

QTextTable *TextDocument::insertTable(QTextCursor &cursor, int rows, int columns, int number, bool fitRows)
{
    rows = std::clamp(rows, 1, 32767);
    columns = std::clamp(columns, 1, kMaxGridColumns);
    QTextTableFormat tf;
    tf.setBorder(0);
    tf.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    tf.setCellPadding(twipsToPx(kTableCellPadding));
    tf.setCellSpacing(0);
    tf.setMargin(0);
    QList<QTextLength> widths;
    const double w = twipsToPx(m_page.bodyWidth()) / columns;
    for (int i = 0; i < columns; ++i)
        widths.append(QTextLength(QTextLength::FixedLength, w));
    tf.setColumnWidthConstraints(widths);
    if (number <= 0)
        number = nextTableNumber();
    tf.setProperty(TableNumberProperty, number);
    cursor.beginEditBlock();
    QTextTable *table = cursor.insertTable(rows, columns, tf);
    if (fitRows)
        fitRowsToText(table);
    cursor.endEditBlock();
    return table;
}

void TextDocument::fitRowsToText(QTextTable *table)
{
    changeEachCell(table, [](QTextTableCellFormat &f) {
        if (f.hasProperty(QTextFormat::TableCellTopPadding) && f.hasProperty(QTextFormat::TableCellBottomPadding))
            return false;
        f.setTopPadding(0);
        f.setBottomPadding(0);
        return true;
    });
}

int TextDocument::nextTableNumber() const
{
    int maxNumber = 0;
    for (QTextFrame *f : m_body->rootFrame()->childFrames())
        if (auto *t = qobject_cast<QTextTable *>(f))
            maxNumber = std::max(maxNumber, t->format().intProperty(TableNumberProperty));
    return maxNumber + 1;
}

int TextDocument::tableNumber(const QTextTable *table) const
{
    return table ? table->format().intProperty(TableNumberProperty) : 0;
}

QTextTable *TextDocument::tableByNumber(int number) const
{
    if (number <= 0)
        return nullptr;
    for (QTextFrame *f : m_body->rootFrame()->childFrames())
        if (auto *t = qobject_cast<QTextTable *>(f))
            if (t->format().intProperty(TableNumberProperty) == number)
                return t;
    return nullptr;
}

void TextDocument::numberTables()
{
    // Numbers stay unique: a table that lacks one, or repeats one, gets the next free number.
    QSet<int> used;
    QList<QTextTable *> tables;
    for (QTextFrame *f : m_body->rootFrame()->childFrames())
        if (auto *t = qobject_cast<QTextTable *>(f))
            tables.append(t);
    int next = 1;
    for (QTextTable *t : tables) {
        const int n = t->format().intProperty(TableNumberProperty);
        if (n > 0 && !used.contains(n)) {
            used.insert(n);
            next = std::max(next, n + 1);
        }
    }
    // The changes are one edit, so the layout follows them once rather than once a table.
    QTextCursor edit(m_body);
    edit.beginEditBlock();
    QSet<int> seen;
    for (QTextTable *t : tables) {
        const int n = t->format().intProperty(TableNumberProperty);
        if (n > 0 && !seen.contains(n)) {
            seen.insert(n);
            continue;
        }
        QTextTableFormat tf = t->format();
        tf.setProperty(TableNumberProperty, next);
        seen.insert(next++);
        t->setFormat(tf);
    }
    edit.endEditBlock();
}

LoadResult TextDocument::loadRtf(const QByteArray &bytes)
{
    return RtfReader::read(*this, bytes);
}

LoadResult TextDocument::insertRtf(QTextCursor &cursor, const QByteArray &bytes)
{
    return RtfReader::insert(*this, cursor, bytes);
}

QByteArray TextDocument::toRtf() const
{
    return RtfWriter::write(*this);
}

LoadResult TextDocument::loadAny(const QByteArray &bytes, QTextCursor *insertAt)
{
    if (RtfReader::looksLikeRtf(bytes))
        return insertAt ? insertRtf(*insertAt, bytes) : loadRtf(bytes);
    // Otherwise only text is accepted: valid UTF-8 (or plain 8-bit text) without binary bytes.
    int binary = 0;
    for (char c : bytes) {
        const uchar u = uchar(c);
        if (u == 0 || (u < 32 && u != '\r' && u != '\n' && u != '\t' && u != '\f'))
            ++binary;
    }
    if (binary > 0) {
        LoadResult r;
        r.error = ErrUnsupportedData;
        // Neither rich text nor plain text: no cause beyond what it is.
        r.message.clear();
        return r;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    if (insertAt) {
        insertPlainText(*insertAt, text);
    } else {
        setPlainText(text);
        m_body->clearUndoRedoStacks();
    }
    return LoadResult();
}

LoadResult TextDocument::load(const QByteArray &bytes, int format, QTextCursor *insertAt)
{
    if (format != FormatRtf)
        return loadAny(bytes, insertAt);
    if (!RtfReader::looksLikeRtf(bytes)) {
        LoadResult r;
        r.error = ErrNotRichText;
        r.message = QStringLiteral("not rich text");
        return r;
    }
    // A rich-text file is laid out on the page it names, and where it names none on the letter page
    // with an inch on every side, as the word processor that wrote it shows it: opening and saving
    // it must not move its text, nor give it the page of the document opened before it.
    return insertAt ? insertRtf(*insertAt, bytes) : RtfReader::read(*this, bytes, {}, RtfReader::DefaultPage);
}

int TextDocument::pageCount()
{
    return std::max(1, m_body->pageCount()) + m_notePages;
}

void TextDocument::relayout()
{
    layOutSmallCapsAsWriter(m_body);
    applyPageSize();
}

bool TextDocument::layoutFits()
{
    // The layout keeps positions in 26.6 fixed point: past 2^25 units they wrap round, and pages
    // past that height come out blank or on top of the first. One page short of it, to be safe.
    constexpr qreal kMaxLayoutHeight = qreal(1 << 25);
    const qreal limit = kMaxLayoutHeight - bodyPage().bodyHeight();
    QAbstractTextDocumentLayout *layout = m_body->documentLayout();
    const qreal height = layout->documentSize().height();
    if (!(height >= 0 && height < limit))
        return false;
    // A wrapped position shows as a paragraph or table above the one before it.
    // (The layout tucks an empty paragraph right after a table into the table's bottom edge, its
    // top above the table's when its font is taller than the last row: not a wrap.)
    qreal last = 0;
    bool afterTable = false;
    for (auto it = m_body->rootFrame()->begin(); !it.atEnd(); ++it) {
        const bool tucked = afterTable && !it.currentFrame() && it.currentBlock().length() == 1;
        afterTable = qobject_cast<QTextTable *>(it.currentFrame()) != nullptr;
        if (tucked)
            continue;
        const QRectF r = it.currentFrame() ? layout->frameBoundingRect(it.currentFrame())
                                           : layout->blockBoundingRect(it.currentBlock());
        if (r.top() < last - 1 || r.bottom() >= limit)
            return false;
        last = r.top();
    }
    return true;
}

} // namespace wp
