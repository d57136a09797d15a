#pragma once
// Character and paragraph formats that other word processors' files carry beyond what a Qt format
// holds: kept on the formats as properties so that they are written back as read, and laid out
// where Qt can draw them (small and all capitals, dotted underline, letter spacing, shading,
// right-to-left paragraphs; tab leaders by the page renderer).
#include <QList>
#include <QPointF>
#include <QString>
#include <QTextFormat>

class QPainter;
class QTextBlock;
class QTextDocument;

namespace wp {

enum TextFormatProperty {
    // int, on characters: an underline Qt draws as a single line (double, thick, words…), as its
    // index in kUnderlineWords; dotted, dashed and wavy lines are Qt's own underline styles.
    UnderlineKindProperty = QTextFormat::UserProperty + 60,
    DoubleStrikeProperty, // bool, on characters: struck through twice (the page renderer draws the second)
    HiddenTextProperty,   // QString, on a hidden-text object: the text, kept but neither drawn nor printed
    TabLeadersProperty,   // QList<int>, on a paragraph: tab position (twips) and TabLeader, pairs
    KeepWithNextProperty, // bool, on a paragraph: kept on one page with the next
    KeepTogetherProperty, // bool, on a paragraph: its lines kept on one page
    ListStartProperty,    // int, on a list: the number of its first item, where it is not one
    // The levels of one list of a word processor's list table are Qt lists of their own; they
    // share a group and count together (listnumbers.h).
    ListGroupProperty,        // int, on a list: the group its levels share; none for a list alone
    ListLevelProperty,        // int, on a list of a group: its level, 0 to 8
    ListLevelStylesProperty,  // QList<int>, on a list of a group: each level's QTextListFormat::Style
    ListLevelStartsProperty,  // QList<int>, on a list of a group: each level's first number
    ListLevelTextsProperty,   // QStringList, on a list of a group: each level's number text, in which
                              // characters 0 to 8 stand for the levels' numbers
    ListLevelIndentsProperty, // QList<int>, on a list of a group: each level's left and first-line
                              // indent in twips, pairs; a paragraph moved to a level takes them
    // bool, on a paragraph: a page edge leaves at least two of its lines on each side, else it
    // goes to the next page whole; off where the file turned it off, absent where it said nothing
    WidowControlProperty,
    // int, on a paragraph: its style, by the number the document's stylesheet gives it
    // (TextDocument::paragraphStyles); none for a paragraph without one
    ParagraphStyleProperty,
    OutlineLevelProperty, // int, on a paragraph: its outline level, 0 the top (a heading's)
    // bool, on a paragraph with a page break before it: the break is to the next column (the next
    // page where the text is in one column)
    ColumnBreakProperty,
    // QList<int>, on a list of the list table: what follows each level's number (ListFollow);
    // none where every level has a tab
    ListLevelFollowsProperty,
    // QList<int>, on a list of the list table: where each level's number stands against the
    // first-line indent (ListAlign); none where every level's starts there
    ListLevelAlignsProperty,
};

// What stands between a list number and its paragraph's text, as word processors keep it.
enum ListFollow { ListFollowTab = 0, ListFollowSpace = 1, ListFollowNothing = 2 };
// How a list number stands against its paragraph's first-line indent: starting, centred or ending there.
enum ListAlign { ListAlignLeft = 0, ListAlignCentre = 1, ListAlignRight = 2 };

// A list item's number in a list style's own way (QTextListFormat::Style): 3, c, C, iii, III;
// letters past z double (aa), Roman numerals past 3999 are decimal.
QString listNumberText(int number, int style);
// A list item's marker as its list numbers it (listnumbers.h): from the list's start, with the
// list's text round the number; a bullet for lists without numbers, empty outside lists.
QString listItemText(const QTextBlock &block);

// Hidden text is one object character that takes no room and draws nothing; its text is its
// HiddenTextProperty.
constexpr int kHiddenTextObject = QTextFormat::UserObject + 2;

// The underline words of rich text, by kind; kind 0 is no underline, 1 a single line.
inline constexpr const char *kUnderlineWords[] = {
    nullptr, "ul",    "uldb",     "uld",     "uldash",  "uldashd",    "uldashdd",  "ulwave",    "ulw",
    "ulth",  "ulthd", "ulthdash", "ulldash", "ulhwave", "ululdbwave", "ulthldash", "ulthdashd", "ulthdashdd"};
constexpr int kUnderlineKinds = int(sizeof kUnderlineWords / sizeof *kUnderlineWords);
enum UnderlineKind {
    UnderlineNone,
    UnderlineSingle,
    UnderlineDouble,
    UnderlineDotted,
    UnderlineDash,
    UnderlineDashDot,
    UnderlineDashDotDot,
    UnderlineWave,
};

// Sets a character format's underline of a kind: Qt's own style where it has one, else a single
// line with the kind kept.
void setUnderlineKind(QTextCharFormat &format, int kind);
// The kind of a character format's underline, 0 for none.
int underlineKind(const QTextCharFormat &format);

// What fills the room a tab leaves before its stop.
enum TabLeader { LeaderNone, LeaderDots, LeaderMiddleDots, LeaderHyphens, LeaderUnderline, LeaderThick, LeaderEquals };
// The rich-text word of each leader, by TabLeader.
inline constexpr const char *kLeaderWords[] = {nullptr, "tldot", "tlmdot", "tlhyph", "tlul", "tlth", "tleq"};
// The leader of the tab stop at `twips` in a paragraph's format; LeaderNone when it has none.
int tabLeader(const QTextFormat &format, int twips);

// Lays a story's small capitals out as Writer does: lower-case letters as capitals at 80 % of the
// size (Qt's own small capitals are 70 %). Only the layout changes, not the text or its formats;
// the story keeps it as long as it lives. Called again, it looks at every paragraph again (after a
// change made with the story's signals blocked).
void layOutSmallCapsAsWriter(QTextDocument *doc);

// Draws the leaders of a laid-out paragraph's tabs, the paragraph's layout at `offset`.
// Only lines whose middle lies between `top` and `bottom` (story coordinates) are given them.
void drawTabLeaders(QPainter *painter, const QTextBlock &block, const QPointF &offset, qreal top, qreal bottom);

} // namespace wp
