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
class QFont;
class QTextBlock;
class QTextCursor;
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
    // int, on characters: the character style they were given, by its number in the stylesheet
    CharacterStyleProperty,
    CharEffectsProperty,   // int, on characters: CharEffect bits (outline, shadow, emboss, engrave)
    HighlightProperty,     // bool, on characters: the background is a highlighter's, not a shading
    CharDirectionProperty, // int, on characters: 1 right to left, 2 left to right, as the file said
    // On characters: the font right-to-left and complex script text takes (its family, and the
    // character set the font table gave it), its size in half-points and its language.
    AssociatedFontProperty,     // QString
    AssociatedCharsetProperty,  // int
    AssociatedSizeProperty,     // int
    AssociatedLanguageProperty, // int
    FontCharsetProperty,        // int, on characters: the character set the font table gave the font, where not 0
    // bool, on a paragraph with a hanging first line: its tab stop at the left indent is the
    // layout's own (a hanging indent stops a tab there), not one of the paragraph's stops
    IndentTabProperty,
    // bool, on a paragraph: its tab stops are the ones a document window lays down to show on its
    // ruler when it opens a file, not the file's; they are not saved until the user changes them
    WindowTabsProperty,
    // int, on a paragraph: how many stops at the end of its stop list are default stops, laid down
    // every DefaultTabGridProperty twips from the margin; the layout would count its own from
    // where each line starts. They are not the paragraph's own and are never saved.
    DefaultTabsProperty,
    DefaultTabGridProperty, // int: twips between those default stops
    // QString, on a bullet list: its bullet, where the file gave one ("–", "▪" …); Qt's disc otherwise
    ListBulletProperty,
    // QString, on a bullet list with ListBulletProperty: the font family the bullet is drawn in
    ListBulletFontProperty,
    // QString, on characters: the instruction of the field whose shown result they are, for fields
    // this program does not act on (a table of contents, a date…); written back round its text
    FieldCodeProperty,
    // int, on characters: half-points they are raised above the baseline (lowered where negative),
    // as word processors raise text apart from superscript; drawn with Qt's baseline offset
    RaiseProperty,
    // int, on characters: the pair kerning the file gave them, as the number of its word (0 off,
    // else on); none where the file said nothing (kerned, as Writer does)
    KerningProperty,
    // int, on characters: superscript (1) or subscript (-1), as the file's \super and \sub say.
    // Drawn as Writer draws them rather than at Qt's own size: the point size held is
    // kScriptScale of the characters' own (ownPointSize gives that back) and a baseline offset
    // raises or lowers them; Qt's vertical alignment stays normal.
    ScriptProperty,
    // QByteArray, on a picture read from a drawing shape: the shape's own words (what its
    // \shpinst group holds but the property that holds the picture), written back round it so
    // that other word processors place it as the file did
    PictureShapeProperty,
    // QList<int>, on a list of the list table: the size of each level's number or bullet in
    // half-points, 0 where it takes its text's; none where every level's does
    ListLevelSizesProperty,
    // bool, on characters: whether right-to-left and complex script letters are bold (italic),
    // where the file gave them otherwise than the other letters; without it they are as the others
    AssociatedBoldProperty,
    AssociatedItalicProperty,
};

// The share of their own size superscript and subscript characters are drawn at.
inline constexpr qreal kScriptScale = 0.58;

// Makes characters superscript (script 1), subscript (-1) or neither (0) of their own size
// `points`, raised or lowered besides by `raise` half-points (RaiseProperty), in the font they
// have or else `fallback`. A superscript's top stands at its full-size text's top and a
// subscript's foot at its full-size text's foot, as in Writer; raised text stands higher by its
// share of the font's line height.
void setScriptAndRaise(QTextCharFormat &format, int script, int raise, qreal points, const QFont &fallback);
// The characters' own point size: a superscript's or subscript's before it was reduced (0 where
// the format holds none).
qreal ownPointSize(const QTextCharFormat &format);
// The layout's own look of raised or lowered text, superscript or subscript (setScriptAndRaise):
// drawn in a face of its own whose line is as tall as Writer makes the line that holds them, and
// with its baseline offset measured again on that face. False where the characters need no more
// room than their font gives, or no such face can be had; `format` is then laid out as it is.
bool layoutRoomFor(const QTextCharFormat &format, const QFont &fallback, QString *family, qreal *offset);
// Merges a format into the characters a cursor selects, each run keeping a superscript's or
// subscript's reduced size and offset at the size merged in.
void mergeKeepingScripts(QTextCursor &cursor, const QTextCharFormat &format, const QFont &fallback);

// What stands between a list number and its paragraph's text, as word processors keep it.
enum ListFollow { ListFollowTab = 0, ListFollowSpace = 1, ListFollowNothing = 2 };
// How a list number stands against its paragraph's first-line indent: starting, centred or ending there.
enum ListAlign { ListAlignLeft = 0, ListAlignCentre = 1, ListAlignRight = 2 };

// Effects drawn on the glyphs of characters (CharEffectsProperty).
enum CharEffect { EffectOutline = 1, EffectShadow = 2, EffectEmboss = 4, EffectEngrave = 8 };
// The rich-text word of each effect, by its bit's position.
inline constexpr const char *kEffectWords[] = {"outl", "shad", "embo", "impr"};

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
// Bold (italic) as the editor sets it: for every letter, complex script letters too, which a file
// can have given otherwise.
void setBoldEverywhere(QTextCharFormat &format, bool on);
void setItalicEverywhere(QTextCharFormat &format, bool on);

// What fills the room a tab leaves before its stop.
enum TabLeader { LeaderNone, LeaderDots, LeaderMiddleDots, LeaderHyphens, LeaderUnderline, LeaderThick, LeaderEquals };
// The rich-text word of each leader, by TabLeader.
inline constexpr const char *kLeaderWords[] = {nullptr, "tldot", "tlmdot", "tlhyph", "tlul", "tlth", "tleq"};
// The leader of the tab stop at `twips` in a paragraph's format; LeaderNone when it has none.
int tabLeader(const QTextFormat &format, int twips);

// Lays a story's small capitals out as Writer does: lower-case letters as capitals at 80 % of the
// size (Qt's own small capitals are 70 %); outlined characters as hollow glyphs; right-to-left and
// complex script characters in their associated font. Only the layout changes, not the text or its formats;
// the story keeps it as long as it lives. Called again, it looks at every paragraph again (after a
// change made with the story's signals blocked).
void layOutSmallCapsAsWriter(QTextDocument *doc);

// Draws the characters a paragraph's layout draws hollow again as text no one sees, so that a PDF
// keeps them as words to find and copy (the hollow glyphs are shapes there). Lines as for
// drawTabLeaders.
void drawHollowTextAsText(QPainter *painter, const QTextBlock &block, const QPointF &offset, qreal top, qreal bottom);

// Draws the shadows and reliefs of a laid-out paragraph's shadowed, embossed and engraved
// characters as the other word processor draws them, and the characters again over them; the
// layout has drawn them before. Document ranges in `skip` (selected text) are left as the layout
// drew them. Lines as for drawTabLeaders.
void drawCharEffects(QPainter *painter, const QTextBlock &block, const QPointF &offset, qreal top, qreal bottom,
                     const QList<QPair<int, int>> &skip = {});

// A right-to-left paragraph's lines aligned left keep the spaces they break after at their left
// end where those fit in the line, as Writer lays them out; the layout leaves them out. Moves such
// lines of a laid-out story right by those spaces, once each time they are laid out again.
void placeRightToLeftLines(QTextDocument *doc);

// Draws the leaders of a laid-out paragraph's tabs, the paragraph's layout at `offset`.
// Only lines whose middle lies between `top` and `bottom` (story coordinates) are given them.
void drawTabLeaders(QPainter *painter, const QTextBlock &block, const QPointF &offset, qreal top, qreal bottom);

} // namespace wp
