#pragma once
// The headless document behind the text control: a QTextDocument body plus what a page-oriented
// word processor needs beyond it (page setup in twips, headers and footers, paragraph frames,
// numbered tables, pictures with their original bytes). Every length here is in twips; the
// documents are laid out on a 1440-dpi device, so one layout unit is one twip.
#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QTextFormat>
#include <array>
#include <memory>
#include <utility>
#include <vector>

class QTextCursor;
class QTextDocument;
class QTextTable;
class QTextBlock;
class QTextTableCell;
class QTextTableCellFormat;

namespace wp {

// Block and table properties kept on Qt formats.
enum Property {
    FrameStyleProperty = QTextFormat::UserProperty + 1, // FrameSides | FrameDouble | FrameConnected
    FrameLineWidthProperty,                             // twips
    FrameDistanceProperty,                              // twips
    TableNumberProperty,                                // on QTextTableFormat
    TableBordersProperty,                               // bool, on QTextTableFormat
    SpaceBeforeProperty,                                // twips, kept while a frame adds to the margin
    SpaceAfterProperty,
    ListHangProperty,     // twips the list marker hangs left of the text (a list item's negative first indent)
    RowEndFillerProperty, // bool, on a table cell: the room right of a row's last cell, not a cell of it
    CellPaddingProperty,  // QList<int>, on a table cell: its padding left, top, right, bottom in twips
    SpaceAboveProperty,   // twips: the space after the paragraph above, added to this one's top margin
    SectionProperty,      // int: the number of the section that starts at this paragraph (TextDocument::section)
    // bool, on the empty first paragraph of a story that opens with a table: a paragraph of the
    // document, where without it that paragraph is only the room our model keeps before the table.
    OpeningParagraphProperty,
    TableHeaderRowsProperty, // int, on QTextTableFormat: the rows at its top that repeat on each page, as read
    RowKeepProperty,         // bool, on a row's cells: the row is kept on one page, as read
    RowTableStyleProperty,   // int, on a row's cells: the row's table style, by its number in the stylesheet
    // int, on QTextTableFormat: twips its rows' edges lie left of where they start, as read (\trpaddl or
    // \trgaph); none for the usual gap
    TableRowGapProperty,
    // qreal, on a paged story's first paragraph: the line height (layout pixels) that stands for the
    // space above it, which the layout leaves out of a story's first paragraph (keepSpaceAboveFirstLine)
    FirstLineSpaceProperty,
    // bool, on QTextTableFormat: every row's cells end where the row starts (\cellx at \trleft), as
    // read; laid out across the text width, drawn blank and written back as read
    TableZeroWidthProperty,
    // qreal, on a paragraph of the body (layout pixels): how much of its space above, or of its
    // space below, the body's own layout leaves out where a page begins between it and its
    // neighbour, as other word processors begin such a page with the line itself
    // (cutSpaceAtPageTops); the paragraph's spacing counts it in
    TopCutProperty,
    BottomCutProperty,
    // bool, on a paragraph that a page break follows in its flow: its space after stays out of the
    // layout's bottom margin (kept in SpaceAfterProperty), as the layout would carry it over to the
    // top of the next page, where other word processors begin with that paragraph's own space
    // above only
    BreakFollowsProperty,
    // int, on a row's cells: the row's height in twips as read, more than 0 at least that high,
    // less than 0 exactly that high (its text cut off below), none as high as its text
    RowHeightProperty,
    // qreal, on a table cell (layout pixels): what its bottom padding has on top of its own to
    // make the cell as high as its row's height (fitRowHeights)
    RowHeightFillProperty,
    // bool, on QTextTableFormat: some row of the table has a height of its own (RowHeightProperty)
    TableRowHeightsProperty,
    // QList<int>, on a row's cells: the lines a file gives the whole row, as rowLines says. Other
    // word processors draw none of them; they are kept to be written back as read.
    RowLinesProperty,
    // QList<int>, on a paragraph or a table cell: the kind, width and colour of the line on each
    // side, as read (borderLines); none where the frame lines say all there is. A cell's lines are
    // all here, the sides it has lines on last (cellBorderSides); its layout borders follow them.
    BorderLinesProperty,
    // bool, on a table of the body that the body's own layout begins on a new page, as its first
    // row does not fit below the paragraph before it with that paragraph's space after: the table
    // starts the page with no space above, by a page break of the layout's alone
    // (cutSpaceAtPageTops), not the document's
    TablePageTopProperty,
    // int, on a framed paragraph: where it joins a neighbour framed alike (FrameJoinBits), which
    // Writer draws as one box with no line between them and no room for one
    // (addSpaceBetweenParagraphs)
    FrameJoinProperty,
    // QList<int>, on a framed paragraph whose sides stand at distances of their own from the text
    // (frameDistance), twips by cellSideIndex; none where FrameDistanceProperty says all
    FrameDistancesProperty,
    // twips, on a paragraph whose frame has a line left (right) of its text: the left (right)
    // indent as the user set it, kept while the line and its distance add to the layout's margin
    LeftIndentProperty,
    RightIndentProperty,
    // bool, on QTextTableFormat: a right-to-left table (\rtlrow): its columns are laid out
    // mirrored, the first cell of each row in the last column, each cell's left and right lines
    // swapped (its padding stays on its own side); written back in the row's own order
    TableRightToLeftProperty,
    // qreal, on a table cell (layout pixels): what its top padding has on top of its own to set its
    // text as low as the text under the widest top line of its row (evenRowTextTops)
    CellTopRoomProperty,
    // qreal, on a table cell (layout pixels): what its top padding has on top of its own where the
    // layout moves its row whole to a page's top, to set the text under the row's whole top line
    // there, as other word processors do, where the layout leaves half of it
    CellPageTopRoomProperty,
    // int, on QTextTableFormat (twips): how much further left than its rows' edges the table's left
    // margin stands, to draw its outer left line where other word processors draw it
    TableLeftLineRoomProperty,
};

enum FrameJoinBits {
    JoinsAbove = 1,
    JoinsBelow = 2,
};

// The lines a row gives all its cells (\trbrdrX): its outer sides as FrameLeft, FrameRight,
// FrameTop and FrameBottom, and the lines between its cells across and down.
constexpr int kRowInnerVertical = 16;
constexpr int kRowInnerHorizontal = 32;

// Frame style bits, as the frames dialog writes them: the low byte switches on, the high byte off.
enum FrameBits {
    FrameLeft = 1,
    FrameRight = 2,
    FrameTop = 4,
    FrameBottom = 8,
    FrameTabLines = 16,
    FrameSides = 31,
    FrameSingle = 32,
    FrameDouble = 64,
    FrameConnected = 128,
};

// Spacing before and after a paragraph in twips, as the user set it. A frame's top or bottom line
// and its text distance are added to the layout's margins on top of it, so framed text keeps its
// distance from its neighbours; so is the space after the paragraph above (SpaceAboveProperty),
// so that two paragraphs stand apart by the sum of their spacing as in other word processors, where
// the layout alone would take the larger.
int spaceBefore(const QTextBlockFormat &format);
int spaceAfter(const QTextBlockFormat &format);
void setSpaceBefore(QTextBlockFormat &format, int twips);
void setSpaceAfter(QTextBlockFormat &format, int twips);
void applyFrameSpacing(QTextBlockFormat &format);
// A paragraph's left and right indents in twips, as the user set them. As in other word processors
// a frame's side lines stand at the indents and the text moves in by each side's line and its
// distance from the text, which are added to the layout's margins on top of the indents.
int leftIndent(const QTextBlockFormat &format);
int rightIndent(const QTextBlockFormat &format);
void setLeftIndent(QTextBlockFormat &format, int twips);
void setRightIndent(QTextBlockFormat &format, int twips);
// The room a paragraph's frame line on `side` (FrameTop or FrameBottom) and its distance from the
// text take between the text and the paragraph's space, in twips; 0 where that side has none or
// joins a neighbour's frame (FrameJoinProperty).
int frameRoom(const QTextBlockFormat &format, int side);
// Whether two paragraphs one right below the other have frames alike (the same sides, lines,
// distance and indents), which Writer joins into one box.
bool framesJoin(const QTextBlockFormat &upper, const QTextBlockFormat &lower);
// Gives each paragraph of `doc` the space after the paragraph right above it (in the same frame or
// cell) and that paragraph's frame room below on top of its own space before, and each table the
// space after the paragraph above it and before the one below it as its margins; joins the frames
// of neighbours framed alike (FrameJoinProperty). Returns whether anything changed. Edits join the
// last undo step, so that undoing an edit takes back the spacing it brought along.
bool addSpaceBetweenParagraphs(QTextDocument *doc);
// The layout leaves out the space above a story's first paragraph; on a page other word processors
// keep it. Where the story is laid out on pages and that paragraph is one line of single spacing,
// its line is laid out that much taller, its text at the line's foot; any other paragraph loses
// such a line height again. A page break before that paragraph, which would leave the first page
// empty, goes. Edits join the last undo step and leave the modified flag as it was. Returns
// whether anything changed.
bool keepSpaceAboveFirstLine(QTextDocument *doc);
// Makes each row of the tables of `doc` with a height of its own (RowHeightProperty) that high:
// a row at least so high grows to it where its text is lower, a row exactly so high takes that
// height whatever its text needs, by the cells' bottom padding (RowHeightFillProperty). Only where
// the story is laid out on pages. Edits join the last undo step and leave the modified flag as it
// was. Returns whether anything changed.
bool fitRowHeights(QTextDocument *doc);
// Other word processors set the text of every cell of a row at one height, under the row's widest
// top line; the layout sets each cell's text under half its own (the wider of the cell's top line
// and the line under the cell above). Each cell's top padding gets what half its line is short of
// the widest (CellTopRoomProperty); the padding written is the cell's own (CellPaddingProperty).
// Edits join the last undo step and leave the modified flag as it was. Returns whether anything
// changed.
bool evenRowTextTops(QTextDocument *doc);
// Gives each cell the layout-only room it wants on top of its own padding, above (`top`) or
// below, kept in `property` so that the next pass and the writer see the cell's own padding; the
// document's undo steps and modified flag are left as they were.
void setCellRooms(QTextDocument *doc, const std::vector<std::pair<QTextTableCell, qreal>> &rooms, int property,
                  bool top);
// Lays the paged story `doc` out whole and, where a line of its own paragraphs stands across a
// page's foot, lays the story out again from that paragraph on (from its start, where that is not
// enough). Qt's layout, going on from a place it stopped at (it lays a long story out in steps,
// and again from an edit on), moves the paragraphs between that place and where it goes on
// without always taking a line that crosses a page edge to the next page, and the line is cut off
// in print; laid out anew, every line that crosses an edge goes to the next page. Lines of an
// exact or least height (whose glyphs may reach past their room) and paragraphs the layout tucks
// against a table are not looked at. Returns whether it laid the story out again.
bool mendPageEdges(QTextDocument *doc);
// The height of row `row` of `table` as read (RowHeightProperty), from a cell that starts in it;
// 0 where it has none.
int rowHeight(const QTextTable *table, int row);
// A paragraph format as the user set it: without the line height keepSpaceAboveFirstLine gave it.
QTextBlockFormat userSpacing(QTextBlockFormat format);
// A paragraph format with the space a page top left out (TopCutProperty, BottomCutProperty) back.
QTextBlockFormat withoutPageCut(QTextBlockFormat format);
// The first-line indent in twips as word processors count it: a list item's marker hangs left of
// its text by this much (negative), kept apart from the layout's own first-line indent.
int firstIndent(const QTextBlockFormat &format);
void setFirstIndent(QTextBlockFormat &format, int twips);

// The sides of a table cell that has lines of its own (FrameLeft | FrameRight | FrameTop |
// FrameBottom), as its lines say (cellBorderLines); tables with borders all round have them on
// the table instead.
int cellBorderSides(const QTextTableCellFormat &format);
constexpr int cellSideIndex(int side)
{
    return side == FrameLeft ? 0 : side == FrameRight ? 1 : side == FrameTop ? 2 : 3;
}
// Gives the cell plain single lines of the usual half point on `sides`, none elsewhere.
void setCellBorderSides(QTextTableCellFormat &format, int sides);
// The kind of a border line, one for each word rich-text files name a kind by (borderKindWord),
// so that a line is written back as it was read. Writer draws several kinds alike and some not at
// all (borderKindDrawn).
enum class BorderKind {
    Single,
    Thick,
    Shadowed,
    Double,
    Dotted,
    Dashed,
    Hairline,
    Inset,
    Outset,
    Triple,
    ThinThickSmall,
    ThickThinSmall,
    ThinThickThinSmall,
    ThinThickMedium,
    ThickThinMedium,
    ThinThickThinMedium,
    ThinThickLarge,
    ThickThinLarge,
    ThinThickThinLarge,
    Wavy,
    WavyDouble,
    DashSmall,
    DashDot,
    DashDotDot,
    DashDotStroked,
    Emboss,
    Engrave,
    Frame,
    Count,
};
// The control word of a kind, without its backslash ("brdrs", "brdrdot"…).
const char *borderKindWord(BorderKind kind);
// Whether Writer draws a line of the kind at all: it leaves out thick, shadowed, triple, wavy,
// thin-thick-thin, stroked dash-dot and frame lines.
bool borderKindDrawn(BorderKind kind);

// One side's line: its kind, its width in twips as the file gives it (0 where it gives none) and
// its colour (invalid for the automatic colour, black).
struct BorderLine {
    BorderKind kind = BorderKind::Single;
    int width = 0;
    QColor color;
    bool operator==(const BorderLine &) const = default;
};
// The lines of a paragraph's or a cell's sides, by cellSideIndex.
using BorderLines = std::array<BorderLine, 4>;
// The lines kept on a format (BorderLinesProperty); plain black single lines where it keeps none.
bool hasBorderLines(const QTextFormat &format);
BorderLines borderLines(const QTextFormat &format);
void setBorderLines(QTextFormat &format, const BorderLines &lines);
// The distance in twips of a paragraph's line on `side` from its text: the side's own
// (FrameDistancesProperty), else the frame's.
int frameDistance(const QTextFormat &format, int side);
void setFrameDistances(QTextFormat &format, const std::array<int, 4> &twips);

// Gives the cell lines on `sides`, each of its kind, width and colour by cellSideIndex, none
// elsewhere, and keeps them (BorderLinesProperty). The layout draws them where Qt has a like
// style: a double line and any pair of lines as Qt's double line taking the pair's room, a kind
// Writer does not draw taking its room in no colour.
void setCellBorderLines(QTextTableCellFormat &format, int sides, const BorderLines &lines);
// The width in twips a cell's line on `side` is written with: the width read, else half a point.
int cellLineWidth(const QTextTableCellFormat &format, int side);

// The lines a row gives all its cells (RowLinesProperty): the sides it names (FrameLeft,
// FrameRight, FrameTop, FrameBottom, kRowInnerHorizontal, kRowInnerVertical) and each one's line,
// by rowLineIndex.
struct RowLines {
    int sides = 0;
    std::array<BorderLine, 6> lines{};
    bool operator==(const RowLines &) const = default;
};
constexpr int rowLineIndex(int side)
{
    return side == kRowInnerHorizontal ? 4 : side == kRowInnerVertical ? 5 : cellSideIndex(side);
}
RowLines rowLines(const QTextFormat &format);
void setRowLines(QTextFormat &format, const RowLines &lines);
// One of the lines a border line is drawn as, from its outer edge (away from the text) inwards:
// `from` twips inside that edge, `width` twips wide, in the line's colour, or lighter (shade 1),
// darker (-1: half as bright) or darker still (-2: a third as bright) as a sunk or raised line's
// sides are.
struct BorderStripe {
    int from = 0;
    int width = 0;
    int shade = 0;
};
// The lines Writer draws a border line as, outermost first; none for a kind it does not draw. A
// line without a width is drawn half a point wide.
std::vector<BorderStripe> borderStripes(const BorderLine &line);
// How far a border line reaches from its outer edge to its inner one, in twips.
int borderRoom(const BorderLine &line);
// The dashes and gaps (twips, alternating) Writer draws a kind of line with, whatever its width;
// empty for a solid line.
QList<qreal> borderDashes(BorderKind kind);

// Lines round every cell of `table` (half a point, one line between neighbouring cells, as other
// word processors draw a bordered table), or no lines at all.
void setTableBorders(QTextTable *table, bool on);
// Whether the table has lines round every cell.
bool hasTableBorders(const QTextTable *table);

// The padding left and right of a table cell's text, unless the cell has its own.
constexpr int kTableCellPadding = 108;

// A table cell's padding in twips, left, top, right and bottom, as the user or the file set it;
// empty when the cell has the table's. The layout keeps the space before the cell's first
// paragraph and after its last one only as padding, so they are added to it there.
QList<int> cellPadding(const QTextTableCellFormat &format);
void setCellPadding(QTextTableCellFormat &format, const QList<int> &padding, int spaceBefore, int spaceAfter);

enum HeaderFooterFlag {
    Header = 1,
    FirstHeader = 2,
    Footer = 4,
    FirstFooter = 8,
    AllHeadersFooters = Header | FirstHeader | Footer | FirstFooter,
};

enum LoadFormat { FormatOwn = 3, FormatRtf = 5, FormatDoc = 9 };

// Errors of load, numbered as the document window expects them.
enum LoadError { LoadOk = 0, ErrNotRichText = 20029, ErrUnsupportedData = 20033, ErrFile = 20001 };

struct LoadResult {
    int error = LoadOk;
    QString message;
    bool ok() const { return error == LoadOk; }
};

// The page's lengths by index, as the text control's page layout numbers them.
enum PageLayoutIndex { LayoutWidth, LayoutHeight, LayoutLeft, LayoutTop, LayoutRight, LayoutBottom, LayoutCount };

struct PageSetup {
    int width = 12240; // US letter
    int height = 15840;
    int left = 1440;
    int top = 1440;
    int right = 1440;
    int bottom = 1440;
    int headerY = 720; // header top from the page top edge
    int footerY = 720; // footer bottom from the page bottom edge
    // Room for binding beside the inside margin, kept out of the body; on the right where
    // `gutterRight`. Mirrored pages swap the left and right margins on even pages, so the gutter
    // stays on the inside.
    int gutter = 0;
    bool mirrored = false;
    bool gutterRight = false;
    bool operator==(const PageSetup &) const = default;
    // The page as printed on page n (1-based): the gutter joined to its margin and, on an even
    // page of mirrored margins, left and right swapped; that page's body is as wide as this one's.
    PageSetup onPage(int page) const;
    // The body's text area, never narrower or lower than one centimetre, so odd margins cannot
    // make the layout loop or divide by zero.
    int bodyWidth() const;
    int bodyHeight() const;
    // A length by PageLayoutIndex; 0 for an index out of range.
    int layoutValue(int index) const;
    // Sets a length (0 to 32767 twips); false for an index out of range.
    bool setLayoutValue(int index, int twips);
};

// Where a section starts when not within a page: on the next page, or (kept as read, laid out as
// the next page) the next column, even or odd page. A section that says it goes on within the page
// but whose first paragraph (or table) breaks the page is SectionBreakNone: the columns above it are
// balanced as above one that goes on within the page.
enum SectionBreakKind { SectionBreakNone, SectionBreakPage, SectionBreakColumn, SectionBreakEven, SectionBreakOdd };

// How a section writes its page numbers.
enum PageNumberStyle {
    PageNumberDecimal,
    PageNumberUpperRoman,
    PageNumberLowerRoman,
    PageNumberUpperLetter,
    PageNumberLowerLetter,
};

// How a section sets its text in columns, as a file gave it.
struct Columns {
    int count = 1;
    int space = 720; // twips between two columns
    bool line = false;
    // Each column's own width and the space to its right (twips), from the first, where the file
    // sets them column by column; they are kept and written back, the columns laid out alike.
    std::vector<std::pair<int, int>> own = {};
    bool operator==(const Columns &) const = default;
};

// The columns a page's body is set in as they fit it: at most as many as leave each a centimetre,
// the space between them narrowed to fit; each column's width in twips.
struct ColumnFit {
    int count = 1;
    int space = 0;
    int width = 0;
};
ColumnFit fitColumns(const PageSetup &page, const Columns &columns);

// What a section sets for its pages, as a file gave it: its page setup, whether the page is turned
// and its first page has headers and footers of its own, its columns and page number style.
struct SectionFormat {
    PageSetup page;
    bool landscape = false;
    bool titlePage = false;
    Columns columns;
    int pageNumberStyle = PageNumberDecimal;
};

// A section of the body after the first, as a file gave it: it starts at the paragraph whose format
// carries its number (SectionProperty), so the start travels with that paragraph through editing and
// undo, and a section whose start was deleted with its paragraph's break is no longer drawn or
// written. It keeps its own page setup and columns (its pages are laid out on them), whether
// its first page has a header and footer of its own, and the headers and footers it defines itself;
// those it lacks it takes from the section before it.
struct Section : SectionFormat {
    int breakKind = SectionBreakPage;
    int pageNumberStart = 0; // the number of its first page where it numbers its pages anew; 0 they run on
    int flags = 0;           // HeaderFooterFlag bits of the stories it defines
    QTextDocument *hf[4] = {nullptr, nullptr, nullptr, nullptr}; // by the flag's index
};

// A header or footer whose title is pushed to the right margin by a right tab keeps it there when
// the text width changes: a tab at the old margin moves to the new one, and none is left past the
// new margin, where it would wrap the line. A story without an edit history gets none from this.
void keepRightTabsAtMargin(QTextDocument *doc, int oldWidth, int newWidth);

// A header's or footer's story takes, besides its lines, its first paragraph's space before and its
// last paragraph's space after (twips), which the text layout leaves out of the story's height: a
// header's text starts below that space, a footer's ends above it, and both count in how far the
// story reaches into the body.
struct StoryPadding {
    qreal above = 0;
    qreal below = 0;
};
StoryPadding storyPadding(const QTextDocument *story);
// The story's whole height with that space (twips).
qreal storyHeight(const QTextDocument *story);

// How far a header and a footer of these heights (twips, 0 for none) reach into the page. As other
// word processors lay them out, a header takes at most four fifths of the room between its top and
// the body's bottom edge, a footer what is left of that share, so the body always keeps a fifth; a
// story taller than its share is cut there.
struct HeaderFooterRoom {
    qreal header = 0;
    qreal footer = 0;
};
HeaderFooterRoom headerFooterRoom(const PageSetup &page, qreal header, qreal footer);
// The page the body is laid out on, below such a header and above such a footer.
PageSetup pageBesideHeaderFooter(const PageSetup &page, qreal header, qreal footer);

// Whether a paragraph starts a new page: its own page break, or that of the table it is the first
// paragraph of.
bool startsPage(const QTextBlock &block);

// Where a section starts in the body.
struct SectionStart {
    int block;  // the block number of its first paragraph
    int number; // TextDocument::section
};

// Pictures larger than this many pixels are not read.
constexpr qint64 kMaxPicturePixels = 64LL * 1024 * 1024;
// Pictures of more pixels than this are decoded scaled down to it.
constexpr qint64 kMaxDecodedPixels = 16LL * 1024 * 1024;
// The picture in a file's bytes, at most kMaxDecodedPixels large; a null image when it cannot be
// read or is too large.
QImage readPicture(const QByteArray &bytes);
// Its size in pixels as the file's header gives it, without decoding; invalid when unreadable.
QSize pictureSize(const QByteArray &bytes);
// An image as PNG file bytes.
QByteArray pngBytes(const QImage &image);

// Maps the font names documents use (Arial, Times New Roman, Courier New) to their
// metric-compatible stand-ins where the system has no such font. Once per process; every
// TextDocument calls it.
void installFontSubstitutes();

// A word of a table style's row, cell or border formats, kept as read ("\trpaddl108"); a word that
// names a colour keeps the colour, since a saved file numbers its colours anew.
struct StyleWord {
    QByteArray name; // letters only
    int value = 0;
    bool given = false; // whether the word had a number
    bool isColor = false;
    QColor color; // a colour word's colour; invalid for the automatic colour
};

// What a stylesheet entry styles: paragraphs, stretches of characters or table rows.
enum class StyleKind { Paragraph, Character, Table };

// A style of the document's stylesheet, as the file it came from defines it: paragraphs name a
// paragraph style by number (ParagraphStyleProperty), characters a character style
// (CharacterStyleProperty), table rows a table style (RowTableStyleProperty). Kept so that other
// word processors find the headings, outline, contents source and styled text they wrote; laid
// out only through the formats the text itself carries.
struct ParagraphStyle {
    int number = 0;
    QString name;
    int basedOn = -1; // the style this one builds on; -1 none
    int next = -1;    // the style of the paragraph Enter starts after one of this; -1 this one
    QTextBlockFormat block;
    // A character or table style's formats hold only what the entry sets: no font or size where
    // it sets none.
    QTextCharFormat chars;
    StyleKind kind = StyleKind::Paragraph;
    // A table style's row, cell and border words, written back as read.
    QList<StyleWord> tableWords;
    // A paragraph style a file brought, with the formats of the styles it builds on: other word
    // processors start a paragraph of the style with these, so its formats are written against them.
    bool resolved = false;
    QTextBlockFormat wholeBlock;
    QTextCharFormat wholeChars;
};

class TextDocument : public QObject {
    Q_OBJECT
public:
    explicit TextDocument(QObject *parent = nullptr);
    ~TextDocument() override;

    QTextDocument *body() const { return m_body; }
    // Header or footer sub-document for one flag bit (1, 2, 4, 8); created on first use.
    QTextDocument *headerFooter(int flag);
    QTextDocument *existingHeaderFooter(int flag) const;
    int headerFooterFlags() const { return m_hfFlags; }
    void setHeaderFooterFlags(int flags);
    // Headers and footers that are there only to be typed into: the ones the document window gives
    // a document without its own, and those our files keep for it. While empty they take no room
    // from the body, which then begins at the page's own top margin, as in a document without them.
    int standInHeaderFooters() const { return m_standInFlags; }
    void setStandInHeaderFooters(int flags);
    // The room a header or footer story takes above or below the body: its height, or none for an
    // empty stand-in of the document's.
    qreal storyRoom(const QTextDocument *story) const;

    // The sections after the first, numbered from 1 in the order they were added; the first
    // section is the document's own page setup and headers and footers.
    // Adds a section with the page setup, title page and numbering of `section` and no headers
    // or footers yet; returns its number.
    int addSection(const Section &section);
    int sectionCount() const { return int(m_sections.size()); }
    const Section *section(int number) const;
    // A section's own header or footer for one flag bit; created on first use.
    QTextDocument *sectionHeaderFooter(int number, int flag);
    QTextDocument *existingSectionHeaderFooter(int number, int flag) const;
    // Where the sections start, in the body's order: at the first paragraph that carries a known
    // section's number, each section once.
    std::vector<SectionStart> sectionStarts() const;

    const PageSetup &pageSetup() const { return m_page; }
    // The first section's columns.
    const Columns &columns() const { return m_columns; }
    void setColumns(const Columns &columns) { m_columns = columns; }
    // The first section's page number style (PageNumberStyle).
    int pageNumberStyle() const { return m_pageNumberStyle; }
    void setPageNumberStyle(int style) { m_pageNumberStyle = style; }
    // Twips between the default tab stops of every story, counted from where its lines start.
    int defaultTab() const { return m_defaultTab; }
    void setDefaultTab(int twips);
    void setPageSetup(const PageSetup &setup);
    // The page as the body is laid out on it: a header or footer taller than the gap its margin
    // leaves pushes the body away, so it is never drawn over the text.
    PageSetup bodyPage() const;
    // Footnotes that do not fit below the body: the room the body gives up at the foot of every
    // page for them, and the pages added after the body's last for notes carried past it. The
    // page renderer sets them; clearing the document sets both to 0.
    void setFootnoteRoom(int room, int extraPages);
    int footnoteRoom() const { return m_noteRoom; }
    // The stylesheet, in the order it was read; clearing the document empties it.
    const std::vector<ParagraphStyle> &paragraphStyles() const { return m_styles; }
    void setParagraphStyles(std::vector<ParagraphStyle> styles) { m_styles = std::move(styles); }
    const ParagraphStyle *paragraphStyle(int number) const { return style(number, StyleKind::Paragraph); }
    // The entry of a number and kind; nullptr where the stylesheet has none.
    const ParagraphStyle *style(int number, StyleKind kind) const;
    int footnotePages() const { return m_notePages; }
    // Documents from some word processors put only the larger of one paragraph's space after and
    // the next one's space before between them (\htmautsp), not both.
    bool largerSpaceBetween() const { return m_largerSpaceBetween; }
    void setLargerSpaceBetween(bool on);
    // Whether a short line stands above the notes: a file's separator group without its line turns
    // it off, and the file is written so. A new or cleared document has it.
    bool noteSeparator() const { return m_noteSeparator; }
    void setNoteSeparator(bool on) { m_noteSeparator = on; }

    // Empties the body, the headers and footers (and their flags), the later sections and the
    // pictures; keeps the page setup.
    void clear();

    // Plain text with one character per cursor position: paragraph ends "\n" (or "\f" before a
    // page break), table cell starts "\t" (a row's first cell "\n"), table end "\n", pictures
    // U+FFFC. So positions into this text are selection positions.
    static QString plainText(const QTextDocument *doc);
    QString plainText() const { return plainText(m_body); }
    // Replaces the whole document, headers and footers included, by the text.
    void setPlainText(const QString &text);
    // Inserts plain text at the cursor: "\n", "\r\n" and "\r" start paragraphs, "\f" starts a
    // paragraph on a new page.
    static void insertPlainText(QTextCursor &cursor, const QString &text);

    // Pictures: stored as document resources, with the original file bytes kept for writing.
    QString addPicture(const QByteArray &bytes, QImage image = QImage());
    QByteArray pictureBytes(const QString &name) const;
    QImage pictureImage(const QString &name) const;
    QString pictureFormat(const QString &name) const;
    // A picture we cannot show is kept as its bytes with the rich-text words that describe it,
    // drawn as a grey box, and written back as it came.
    QString addKeptPicture(const QByteArray &bytes, const QByteArray &rtfKind);
    QByteArray pictureRtfKind(const QString &name) const;
    // Another document's picture added to this one, under the name returned.
    QString copyPicture(const TextDocument &from, const QString &name);
    // Inserts a picture at the cursor, sized in twips (0: its natural size at 96 dpi).
    bool insertPicture(QTextCursor &cursor, const QByteArray &bytes, int widthTwips = 0, int heightTwips = 0);
    // Inserts a picture of `pixels` (96 dpi) at the cursor, scaled in percent of that size.
    bool insertScaledPicture(QTextCursor &cursor, const QByteArray &bytes, QSize pixels, int scaleX, int scaleY);

    // Tables carry a number, unique in the document, given when they are made or loaded. Without
    // fitRows the cells keep Qt's padding until the caller fits them (fitRowsToText), once its
    // text is in.
    QTextTable *insertTable(QTextCursor &cursor, int rows, int columns, int number = 0, bool fitRows = true);
    int tableNumber(const QTextTable *table) const;
    // The gap between cells is horizontal only: a row is as tall as its text, as word processors
    // lay rows out. Kept in each cell's format, which formatting a cell's first paragraph replaces.
    static void fitRowsToText(QTextTable *table);
    QTextTable *tableByNumber(int number) const;
    void numberTables();
    // One more than the largest table number in use.
    int nextTableNumber() const;

    // The layout device: every document of ours is laid out at 1440 dpi.
    static QPaintDevice *twipDevice();
    static constexpr int kDefaultTabStop = 720; // twips between the default tab stops, where not given
    // Lays a story out on the twip device, `width` wide; its default tab stops stay as the
    // document gave them (setDefaultTab), else kDefaultTabStop apart.
    static void prepareLayout(QTextDocument *doc, int width, int height);
    QFont defaultFont() const;

    // Reading and writing.
    LoadResult loadRtf(const QByteArray &bytes);
    LoadResult insertRtf(QTextCursor &cursor, const QByteArray &bytes);
    QByteArray toRtf() const;
    // Format 9 and 3: ours writes RTF content; reading recognises RTF or plain text.
    LoadResult loadAny(const QByteArray &bytes, QTextCursor *insertAt = nullptr);
    // Reads bytes in a LoadFormat: the whole document, or at `insertAt`.
    LoadResult load(const QByteArray &bytes, int format, QTextCursor *insertAt = nullptr);

    // Page layout.
    int pageCount();
    void relayout();
    // False when the body runs past the tallest page run the layout can place (about 2,589 pages
    // of nine inches): such a document cannot be printed or written as PDF whole. Lays it out.
    bool layoutFits();

signals:
    void pageSetupChanged();

private:
    QTextDocument *m_body;
    QTextDocument *m_hf[4] = {nullptr, nullptr, nullptr, nullptr};
    int m_hfFlags = 0;
    int m_standInFlags = 0;
    std::vector<Section> m_sections;
    Columns m_columns;
    int m_pageNumberStyle = PageNumberDecimal;
    int m_defaultTab = kDefaultTabStop;
    PageSetup m_page;
    int m_noteRoom = 0;
    int m_notePages = 0;
    bool m_noteSeparator = true;
    bool m_largerSpaceBetween = false;
    std::vector<ParagraphStyle> m_styles;
    struct Picture {
        QByteArray bytes;
        QString format;
        QByteArray rtfKind; // kept pictures only
    };
    QString storePicture(const Picture &picture, const QImage &image);
    QHash<QString, Picture> m_pictures;
    int m_pictureSerial = 0;
    static int hfIndex(int flag);
    QTextDocument *newStory();
    void applyPageSize();
};

} // namespace wp
