#pragma once
// What the RTF reader makes of a file before it touches a document: each story (the body, the
// headers and footers) as a list of paragraphs and table rows, with the character and paragraph
// formats in the file's own terms.
#include "pagefields.h"
#include "textdocument.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextOption>
#include <optional>
#include <vector>

namespace wp::rtf {

struct CharState {
    bool bold = false, italic = false, strike = false;
    int underline = 0; // UnderlineKind
    bool strikeDouble = false, caps = false, smallCaps = false, hidden = false;
    int spacing = 0;   // twips between letters, added (or taken when negative)
    int link = 0;      // a hyperlink's target: its number in Content::links, from 1
    int fieldCode = 0; // the instruction of a field kept as read: its number in Content::fieldCodes, from 1
    int halfPoints = 24;
    int font = 0;
    int fg = 0, bg = 0; // colour table indexes; 0 the default colour
    QTextCharFormat::VerticalAlignment valign = QTextCharFormat::AlignNormal;
    int field = 0;                          // FieldKind of a page field's text
    int footnote = 0;                       // a footnote's reference mark: the footnote's number in Content::footnotes
    int style = -1;                         // \csN: the characters' style, by its number in the file; -1 none
    int effects = 0;                        // CharEffect bits
    bool highlight = false;                 // the background came as a highlighter's (\highlight)
    int direction = 0;                      // 1 \rtlch, 2 \ltrch, 0 where the file said neither
    int assocFont = -1;                     // \af: right-to-left and complex script text's font; -1 none
    int assocHalfPoints = 0, assocLang = 0; // \afs, \alang; 0 none
    bool assocBold = false, assocItalic = false; // \ab, \ai (or \b, \i after \rtlch)
    int raise = 0;                          // half-points the text is raised (lowered where negative)
    int scale = 100;                        // the characters' width, percent
    int kerning = -1;                       // \kerningN as read: 0 pair kerning off; -1 where the file said nothing
    bool operator==(const CharState &) const = default;
};

// How a footnote's number is drawn before its text: in the font and size of the note paragraph's
// style and raised as the notes' character style says (only those in `cs` count), then the
// characters the text starts with (a space, a tab or none).
struct NoteNumber {
    CharState cs;
    QString lead;
};

// A stretch of a footnote's text in one character format.
struct FootnoteRun {
    int start = 0, length = 0;
    CharState cs;
    quint32 given = 0; // the character formats the text set itself since \plain (Given bits)
};

// A side's line as read: its kind (BorderKind), \brdrwN (0 where none is given) and \brdrcfN (a
// colour table index, 0 the automatic colour).
struct SideLine {
    int kind = 0;
    int width = 0;
    int color = 0;
    bool operator==(const SideLine &) const = default;
};
using SideLines = std::array<SideLine, 4>;    // by cellSideIndex
using RowSideLines = std::array<SideLine, 6>; // by rowLineIndex

struct ParaState {
    Qt::Alignment align = Qt::AlignLeft;
    int li = 0, ri = 0, fi = 0, sb = 0, sa = 0, sl = 0;
    bool firstIndentGiven = false; // \fi was given (a list item without it takes its level's elsewhere)
    bool slmult = false;
    QList<QTextOption::Tab> tabs;
    QTextOption::TabType tabType = QTextOption::LeftTab; // for the next \tx
    int sides = 0;                                       // FrameBits of \brdrX
    bool dbl = false;
    int frameWidth = 0, frameDist = 0;
    std::array<int, 4> dists{}; // \brspN of each side, by cellSideIndex
    SideLines lines{};      // of each side in `sides`
    int frameStyleOwn = -1; // our own full style, when written
    bool inTable = false;
    int itap = 0; // \itap: how deep in tables the paragraph is, 0 where the file does not say
    bool pageBreakBefore = false;
    bool columnBreak = false;       // the break before is to the next column
    int listStyle = 0;              // QTextListFormat::Style, 0 none
    int ls = 0, ilvl = 0;           // a list of the list table, by its override number
    QString listPrefix, listSuffix; // the text before and after a list-table item's number
    int listStart = 1;              // the number of a list-table list's first item at the level
    QList<int> listLevelStyles;     // the number style of each level of the list
    QList<int> listLevelStarts;     // the first number of each level of the list
    QStringList listLevelTexts;     // the whole number text of each level of the list (ListLevel::text)
    QList<int> listLevelIndents;    // the left and first-line indent of each level, pairs
    QList<int> listLevelFollows;    // what follows each level's number (ListFollow)
    QList<int> listLevelAligns;     // each level's number alignment (ListAlign)
    QList<int> listLevelSizes;      // each level's number size in half-points, 0 its text's
    QString listBullet;             // a bullet level's bullet, where the file gave one
    QString listBulletFont;         // its font family
    int section = 0;                // a section starts here: its number in Content::sections, from 1
    int shading = 0;                // the colour table index of the paragraph's background, 0 none
    bool rightToLeft = false;
    bool keepNext = false, keepTogether = false;
    int widowControl = -1; // 1 on, 0 off, -1 where the file does not say
    int tabLeader = 0;     // TabLeader for the next \tx
    QList<int> tabLeaders; // tab position and TabLeader pairs of the stops that have one
    int style = -1;        // \sN: the paragraph's style, by its number in the file; -1 none
    int outline = -1;      // \outlinelevelN; -1 none
};

// A style of the file's stylesheet, with the formats its entry sets. A character or table style's
// font is -1 and its size 0 where the entry sets none.
struct StyleRead {
    int number = 0;
    QString name;
    int basedOn = -1, next = -1;
    ParaState ps;
    CharState cs;
    StyleKind kind = StyleKind::Paragraph;
    // A paragraph style's formats with those of the styles it builds on; and what \plain gives a
    // paragraph of the style: the character formats it inherits, less those the style sets itself
    // (each paragraph repeats those, as word processors write them).
    bool resolved = false;
    ParaState wholePs;
    CharState wholeCs, inheritedCs;
    QList<StyleWord> tableWords;                         // a table style's row, cell and border words, as read
    bool sizeGiven = false, fontGiven = false;           // the entry names a size, a font (else its base's count)
    bool wholeSizeGiven = false, wholeFontGiven = false; // it or a style it builds on names them
};

struct Row;

struct Run {
    QString text;
    CharState cs;
    QString picture; // resource name; then text is U+FFFC
    int picW = 0, picH = 0;
    QByteArray shape; // a picture's drawing shape: its \shpinst words but for the picture
};

// A paragraph, or in a table cell a table of its own in the paragraph's place (its rows in
// `table`, no runs).
struct Para {
    ParaState ps;
    std::vector<Run> runs;
    CharState mark;         // an empty paragraph's character format: the one at its end
    std::vector<Row> table; // a table inside a table cell
    bool hasContent() const { return !runs.empty(); }
    bool isTable() const { return !table.empty(); }
};

// The room between a table cell's edges and its text, in twips.
struct CellPadding {
    int left = 108, top = 0, right = 108, bottom = 0;
    bool operator==(const CellPadding &) const = default;
};

struct Row {
    std::vector<std::vector<Para>> cells;
    int left = 0; // where the first cell starts (\trleft), in twips from the text's left edge
    // Where the row stands in the text's width: 0 from `left` (\trql), 1 centred (\trqc), 2 at
    // the right (\trqr). Centred or at the right, `left` only narrows it. A table is laid out as
    // its last row says.
    int align = 0;
    // How far left of \trleft and of each \cellx the row draws its cell edges: the row's left
    // padding (\trpaddl, else \trgaph). A cell's own padding moves its text, not its edges.
    int gap = CellPadding().left;
    std::vector<int> cellx;
    std::vector<int> cellSides;           // FrameBits of each cell's border lines
    std::vector<SideLines> cellLines;     // the kind, width and colour of each cell's lines
    std::vector<CellPadding> cellPadding; // each cell's
    std::vector<int> cellMerge;           // each cell's vertical merge: 1 the first cell, 2 one below it
    std::vector<int> cellAlign;           // where each cell's text stands: 0 top, 1 centre, 2 bottom
    std::vector<int> cellShade;           // each cell's background: a colour table index, 0 none
    bool header = false;                  // \trhdr: repeated at the top of each page (kept, not laid out)
    bool keep = false;                    // \trkeep: kept on one page (kept, not laid out)
    // \rtlrow: its first cell at the right, the cells mirrored in the table's room. A table is laid
    // out as its last row says, as Writer does.
    bool rightToLeft = false;
    int height = 0;                       // \trrh: at least this high (> 0), exactly (< 0), twips
    int style = -1;                       // \tsN: its table style, by its number in the file; -1 none
    // The lines of the whole row (\trbrdrX): the sides named (RowLines::sides) and each one's
    // line by rowLineIndex. Kept, not drawn, as other word processors do.
    int lines = 0;
    RowSideLines lineKinds{};
};

// The right edges of a row's cells in twips from the text's left edge, as the row is laid out in a
// text area `textWidth` wide: its own \cellx edges (each cell at least kMinColumnWidth wide), cells
// past them an inch each, the whole row narrowed to the text width when it runs past it. Edges out
// of order (one not right of the one before, or of the row's start) share the room up to the
// rightmost edge evenly among the cells. Without edges the cells share the text width.
constexpr int kMinColumnWidth = 15;
std::vector<int> rowEdges(const Row &row, int textWidth);
// The same with the row started at `left` instead of its own start (a table's rows start together).
std::vector<int> rowEdges(const Row &row, int textWidth, int left);

struct Item {
    bool isRow = false;
    Para para;
    Row row;
};

// A table inside a table cell being read: the paragraphs of its cell being read, the cells of its
// row being read and the rows it has so far.
struct NestedTable {
    std::vector<Para> cellParas;
    Row row;
    std::vector<Row> rows;
};

// How deep tables are read inside table cells: the body's tables are at depth 1, a table in one of
// their cells at 2. Paragraphs deeper than this are read into the deepest table.
constexpr int kMaxTableDepth = 8;

struct Story {
    std::vector<Item> items;
    Para cur;
    std::vector<Para> cellParas;
    Row row;
    std::vector<NestedTable> nested; // the tables inside the cell being read, from depth 2
    int tableRows = 0;               // rows since the last paragraph: the table being read
    bool wrapped = false;            // the row goes on with further cells of the same row of the file
    std::vector<int> wrapEdges;      // the cell edges of the first row those cells fill
    bool pageBreakNext = false;
    bool columnBreakNext = false; // the break is to the next column
    bool sectionNext = false;     // a section ended: the next paragraph starts one
    bool breakAlone = false;      // a page break began the paragraph: a \par with nothing after it ends none
    bool present = false;
};

// The stories by index, and the header or footer flag each one fills.
enum StoryIndex { BodyStory, HeaderStory, FirstHeaderStory, FooterStory, FirstFooterStory, StoryCount };
constexpr int kStoryFlags[StoryCount] = {0, Header, FirstHeader, Footer, FirstFooter};

// A section after the first: its format and the headers and footers it defines (the stories other
// than the body).
struct SectionRead : SectionFormat {
    int breakKind = SectionBreakPage;
    bool restart = false; // \pgnrestart: its pages are numbered from startNumber
    int startNumber = 1;
    Story stories[StoryCount];
};

// A whole file as read: the stories with the first section's format (its page setup the
// document's; \titlepg: the first page has headers and footers of its own), fonts and colours.
struct Content : SectionFormat {
    Story stories[StoryCount];
    QHash<int, QString> fonts;
    int ownHeaderFooters = 0;                           // \wphf: our own header and footer, empty but there
    QHash<int, int> fontCharsets;                       // the fonts whose entry gives a character set other than 0
    std::vector<QColor> colors;                         // by colour table index
    std::vector<QString> footnotes;                     // each footnote's text, paragraphs ended by "\n"
    std::vector<std::vector<FootnoteRun>> footnoteRuns; // each footnote's formats, by the same index
    std::vector<bool> endnotes;                         // whether each is an endnote, by the same index
    std::vector<std::vector<ParaState>> footnoteParas;  // each footnote's paragraphs' formats, by the same index
    std::vector<NoteNumber> footnoteNumbers;            // each footnote's number, by the same index
    std::vector<SectionRead> sections;                  // after the first: the body's \sect starts each
    std::vector<QString> links;                         // hyperlink targets, by CharState::link less one
    std::vector<QString> fieldCodes;                    // other fields' instructions, by CharState::fieldCode less one
    bool widowControl = false;       // \widowctrl: paragraphs that do not say otherwise have widow control
    QSet<int> apartFromDefault;      // paragraph styles that do not build on style 0: \widowctrl is not theirs
    int defaultTab = 720;            // \deftab: twips between the default tab stops
    bool largerSpaceBetween = false; // \htmautsp
    bool firstWithinPage = false;    // the first section's \sbknone
    // {\*\ftnsep}: whether it holds a \chftnsep, the line above the notes; unset where the file has no
    // such group
    std::optional<bool> footnoteSeparator;
    std::vector<StyleRead> styles;   // the stylesheet's styles, as read
    // The number each style of the file has in the document it is written into; a paragraph of a
    // style not in it keeps no style.
    QHash<int, int> styleNumbers;
};

} // namespace wp::rtf
