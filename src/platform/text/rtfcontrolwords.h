#pragma once
// The control words the RTF reader knows, one table entry each: the word, the kind of handler that
// takes it, and for some kinds the value the word stands for (a character, an alignment, a frame
// side, a list style). Words not in the table are ignored, as RTF asks of readers.
#include "textdocument.h"

#include <QByteArrayView>

namespace wp::rtf {

// The row borders between the cells of a row: down (\trbrdrv) and across (\trbrdrh).
constexpr int kInnerVertical = kRowInnerVertical;
constexpr int kInnerHorizontal = kRowInnerHorizontal;

// What a picture's data is, as its kind word says.
enum class PictureFormat { None, Png, Jpeg, Dib, Wmf, Emf, MacPict, WBitmap, OsMetafile };

// The sides of a table cell's padding, as the padding words number them.
enum CellSide { PadLeft, PadTop, PadRight, PadBottom, PadSides };

enum class WordKind {
    Destination,        // starts a group of its own kind: tables, headers, pictures, skipped parts
    Wrapper,            // wraps another destination and means nothing itself
    Document,           // default font, Unicode fallback count
    PageSetup,          // paper size and margins
    SpecialCharacter,   // paragraph and page ends, symbols, Unicode characters
    CharacterFormat,    // font, size, style and colours of the text
    ParagraphFormat,    // alignment, indents, spacing, tabs, list membership
    Border,             // paragraph frames and table borders
    Table,              // rows and cells
    Picture,            // picture kinds, sizes and binary data
    ParagraphNumbering, // \pn: the old paragraph numbering
    FontTable,
    ColorTable,
    ListTable,
    ListOverride,
};

enum class Word {
    Unknown, // a word not in the table
    // Destinations.
    FontTable,
    ColorTable,
    ListTable,
    ListOverrideTable,
    Skipped,
    Header,
    HeaderLeft,
    HeaderRight,
    HeaderFirst,
    Footer,
    FooterLeft,
    FooterRight,
    FooterFirst,
    Picture,
    Numbering,
    Object,
    Result,
    OwnFrame,
    OwnHeaderFooters, // \wphf: the header and footer flags of ours whose stories are empty
    NestedTableProps, // the row properties of a table inside a table cell
    ShapePicture,
    ShapeInstance, // \shpinst: a drawing shape's properties, of which its picture is read
    ShapeName,     // \sn: a shape property's name
    ShapeValue,    // \sv: its value
    ShapeResult,   // \shprslt: what a reader without shapes shows in the shape's place
    FieldInstruction,
    Footnote,
    FootnoteSeparator, // \ftnsep: what stands above the notes
    NoteSeparatorLine, // \chftnsep inside it: the line itself
    LevelText,
    StyleSheet,
    // Document and page.
    DefaultFont,
    DefaultTab,         // \deftab: twips between the default tab stops
    LargerSpaceBetween, // \htmautsp: the larger of two paragraphs' spacing stands between them
    UnicodeSkip,
    WidowControlDefault, // \widowctrl: paragraphs that do not say have widow control
    AnsiCodePage,
    PaperWidth,
    PaperHeight,
    MarginLeft,
    MarginRight,
    MarginTop,
    MarginBottom,
    HeaderY,
    FooterY,
    Gutter,        // \gutterN, \guttersxnN: room for binding beside the inside margin
    MirrorMargins, // \margmirror: left and right margins swap on even pages
    GutterRight,   // \rtlgutter: the gutter on the right
    TitlePage,
    Landscape,          // \lndscpsxn: a later section's page turned, kept as read
    PageNumberRestart,  // \pgnrestart: a later section numbers its pages anew
    PageNumberContinue, // \pgncont: they run on
    PageNumberStart,    // \pgnstartsN: from N
    PageNumberStyle,    // \pgndec, \pgnucrm…: how a section's page numbers are written (PageNumberStyle)
    Columns,            // \colsN: the section's text in N columns, kept as read
    ColumnSpace,        // \colsxN: the room between them
    ColumnLine,         // \linebetcol: a line between them
    ColumnNumber,       // \colnoN: the column \colw and \colsr set, from 1
    ColumnWidth,        // \colwN: its width
    ColumnRight,        // \colsrN: the space to its right
    // Special characters.
    Paragraph,
    Symbol,
    Page,
    Column, // \column: the text after it starts the next column
    Section,
    SectionDefault, // \sectd: the next section's properties as they start
    SectionBreak,   // how the section starts: on a new page (1, also a new column, odd or even page) or not (0)
    Unicode,
    PageNumber,
    Endnote, // \ftnalt: the footnote being read is an endnote
    // Characters.
    Plain,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    StrikeDouble,
    Caps,                 // value 1 small capitals, 2 all capitals
    Spacing,              // \expndtw: twips between letters
    SpacingQuarterPoints, // \expnd
    Hidden,
    FontSize,
    Font,
    Foreground,
    Background,
    Superscript,
    Subscript,
    NoSuperSub,
    Effect,             // value a CharEffect: outline, shadow, emboss, engrave
    Highlight,          // \highlight: a background as a highlighter's
    CharDirection,      // value 1 \rtlch, 2 \ltrch
    AssociatedFont,     // \af: the font of right-to-left and complex script
    AssociatedSize,     // \afs
    AssociatedBold,     // \ab
    AssociatedItalic,   // \ai
    AssociatedLanguage, // \alang
    FontSlot,           // \hich, \loch, \dbch: the \af after it names another script's font
    Raise,              // \upN (value 1), \dnN (value -1): raised or lowered by N half-points
    CharScale,          // \charscalexN: characters N percent of their width
    Kerning,            // \kerningN: pair kerning on (N above 0) or off (0)
    // Paragraphs.
    ParagraphDefault,
    Align,
    LeftIndent,
    RightIndent,
    FirstIndent,
    SpaceBefore,
    SpaceAfter,
    LineSpacing,
    LineMultiple,
    TabKind,
    TabStop,
    InTable,
    TableDepth, // \itap
    ListOverrideIndex,
    ListLevel,
    PageBreakBefore,
    Shading,        // \cbpat: the paragraph's background colour
    Direction,      // \rtlpar (1), \ltrpar (0)
    KeepNext,       // \keepn
    KeepTogether,   // \keep
    WidowControl,   // \widctlpar (1), \nowidctlpar (0)
    TabLeader,      // the leader of the next tab stop, by TabLeader
    Style,          // \sN: the paragraph's style, or the style a stylesheet entry defines
    StyleBasedOn,   // \sbasedonN, in a stylesheet entry
    StyleNext,      // \snextN, in a stylesheet entry
    OutlineLevel,   // \outlinelevelN
    CharacterStyle, // \csN: the characters' style, or the character style a stylesheet entry defines
    // Borders.
    BorderSide,
    BorderBox,
    CellBorder, // a side of the cell the next \cellx ends
    RowBorder,  // a side of every cell of the row; see kInnerVertical and kInnerHorizontal
    BorderLine, // a line's kind (BorderKind): \brdrs, \brdrdb, \brdrdot…
    BorderColor,
    BorderNone,
    BorderWidth,
    BorderSpace,
    // Tables.
    Cell,
    NestedCell,
    Row,
    NestedRow,
    RowDefault,
    CellRight,
    RowGap,          // \trgaph: half the space between cells, each cell's left and right padding
    RowLeft,         // \trleft: where the row starts, from the text's left edge
    RowAlign,        // where the row stands in the text's width: \trql (0), \trqc (1), \trqr (2)
    RowHeader,       // \trhdr
    RowKeep,         // \trkeep
    RowDirection,    // \rtlrow (1): the row's first cell at the right; \ltrrow (0)
    RowHeight,       // \trrhN
    RowPadding,      // a side of every cell's padding; the side by CellSide
    RowPaddingUnit,  // its unit: 3 twips, 0 none
    CellPadding,     // a side of the padding of the cell the next \cellx ends
    CellPaddingUnit, // its unit
    VerticalMerge,   // the next cell starts (1) or continues (2) a cell merged with those below
    HorizontalMerge, // the next cell starts (1) or continues (2) a cell merged with those after it
    CellAlign,       // where the next cell's text stands: top (0), centre (1) or bottom (2)
    CellShading,     // \clcbpat: the next cell's background colour
    TableStyle,      // \tsN: the row's table style, or the table style a stylesheet entry defines
    // Pictures.
    PictureKind,
    PictureWidth,
    PictureHeight,
    PictureGoalWidth,
    PictureGoalHeight,
    PictureScaleX,
    PictureScaleY,
    Binary,
    ShapeLeft, // \shpleft … \shpbottom: the shape's extent in twips
    ShapeTop,
    ShapeRight,
    ShapeBottom,
    // Paragraph numbering.
    NumberingStyle,
    NumberingBody,
    // Font table.
    FontCharset,
    FontCodePage,
    // Colour table.
    Red,
    Green,
    Blue,
    // List tables.
    List,
    ListLevelEntry,
    LevelNumberFormat,
    ListId,
    ListOverride,
    LevelStartAt,  // \levelstartat: the number of a level's first item
    OverrideLevel, // \lfolevel: the next level an override changes
    LevelFollow,   // \levelfollow: what follows a level's number: a tab, a space or nothing
    LevelAlign,    // \leveljc, \leveljcn: a level's number left, centred or right at its place
};

struct ControlWord {
    const char *name;
    Word word;
    WordKind kind;
    int value = 0;              // what the word stands for, where the kind needs it
    bool keptIgnorable = false; // "{\*\word" groups of this word are read, not skipped
};

// The entry of a control word, or nullptr for a word we do not know.
const ControlWord *findControlWord(QByteArrayView name);

} // namespace wp::rtf
