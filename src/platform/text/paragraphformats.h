#pragma once
// Paragraph formats of a selection, as the text control reads and sets them: the paragraphs a
// selection touches, the value they share, changes made to all of them in one undo step, and the
// control's own codes for alignment, tab slots, frames and lists.
#include <QList>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <functional>

class QTextCursor;
class QTextDocument;

namespace wp {

// The least left indent a list made here gives its items (twips): their numbers stand left of it.
constexpr int kLeastListIndent = 360;

// What a query answers when the selected paragraphs differ.
constexpr int kMixedLength = -32768;
constexpr int kMixedFrameValue = -1;

// Alignment codes.
enum AlignmentCode { AlignCodeLeft = 0, AlignCodeRight = 1, AlignCodeCentred = 2, AlignCodeJustified = 3 };
int alignmentCode(Qt::Alignment alignment);
Qt::Alignment alignmentOfCode(int code);
// A paragraph's alignment as the layout takes it: left and right are absolute, so that they keep
// their side in right-to-left text; justified is not, as the layout justifies only a plain
// AlignJustify.
Qt::Alignment layoutAlignment(Qt::Alignment alignment);

// Files, the ruler and the tab slots measure a paragraph's tab stops from the margin it starts
// from (the right one for right-to-left paragraphs); the layout measures them from where the
// paragraph's first line starts, and the format keeps them so. tabOrigin is that start in twips
// from the margin; marginTabs and setMarginTabs take and give the stops from the margin
// (positions in the format's units). A hanging first line also stops a tab at its start indent,
// as in other word processors: setMarginTabs adds that stop where the paragraph has none there,
// and marginTabs leaves it out. Set the indents and the direction first.
// Kinds are the file's: a left stop starts the text after it there, on the right in a
// right-to-left paragraph, whose lines the layout takes the other way round (layoutTabType gives
// the kind the layout keeps for a kind, and back).
// After the last stop, default stops follow every `grid` twips from the margin (fitDefaultTabs);
// a grid of 0 keeps the one the format had.
int tabOrigin(const QTextBlockFormat &format);
QTextOption::TabType layoutTabType(const QTextBlockFormat &format, QTextOption::TabType type);
QList<QTextOption::Tab> marginTabs(const QTextBlockFormat &format);
void setMarginTabs(QTextBlockFormat &format, QList<QTextOption::Tab> tabs, int grid = 0);
// The layout counts default stops from where a line starts, word processors from the margin: where
// the two differ (an indented paragraph), the format gets stops of its own at the margin's default
// stops past its last stop, marked as not its own. A grid of 0 keeps the format's; with none
// nothing is added. False where the format was fitted already.
bool fitDefaultTabs(QTextBlockFormat &format, int grid);
// The default stops every `grid` from the margin past a last stop `last` from it (fitDefaultTabs,
// and a note's lines, which the page lays out apart), on as far as `reach` from the margin and no
// more than the layout is given: their distances from the margin, in the units of the three.
QList<qreal> defaultStopsAfter(qreal last, qreal grid, qreal reach);
// A story's distance between default stops in twips.
int defaultTabGrid(const QTextDocument *doc);
// The paragraph's own stops and the layout's stop at the hanging indent, without default stops,
// as the layout keeps them (from where the first line starts).
QList<QTextOption::Tab> layoutOwnTabs(const QTextBlockFormat &format);
// Whether a stop of the format's own list is the layout's stop at the hanging indent.
bool isIndentTab(const QTextBlockFormat &format, const QTextOption::Tab &tab);

// Tab slots 1..kTabSlots of a paragraph and their kinds; an empty slot has position and kind 0.
constexpr int kTabSlots = 14;
enum TabKind { TabEmpty = 0, TabLeft = 1, TabRight = 2, TabCentre = 3, TabDecimal = 4 };
int tabSlotPosition(const QTextBlockFormat &format, int slot);
int tabSlotKind(const QTextBlockFormat &format, int slot);
// A position of 0 or less clears the slot; one past the last slot adds a left tab. The slots stay
// in order of position, so a stop set may move to another slot: the one it now has is returned.
int setTabSlotPosition(QTextBlockFormat &format, int slot, int twips);
void setTabSlotKind(QTextBlockFormat &format, int slot, int kind);

// Text without a decimal point ends at a decimal tab stop, as at a right tab; Qt's layout would
// start it there. So each decimal stop is laid out as a right tab when the text set at it has no
// decimal point, keeping the point as its delimiter, which marks it decimal still. False when the
// format was fitted already.
bool isDecimalTab(const QTextOption::Tab &tab);
bool fitDecimalTabs(QTextBlockFormat &format, const QString &text);
// The same for the paragraphs the cursor's selection touches, in the edit just made.
void fitDecimalTabsAt(const QTextCursor &cursor);

// The paragraphs from the selection's start to its end.
QList<QTextBlock> selectedBlocks(const QTextCursor &cursor);
// Changes the format of every selected paragraph, in one undo step.
void changeSelectedBlocks(const QTextCursor &cursor, const std::function<void(QTextBlockFormat &)> &change);
// A value every selected paragraph shares, or `mixed`.
int commonBlockValue(const QTextCursor &cursor, const std::function<int(const QTextBlockFormat &)> &get, int mixed);

// Frames: a request's low byte switches sides and line kinds on, its high byte switches sides off.
constexpr int kFrameOnMask = 0xff;
constexpr int kFrameOffShift = 8;
constexpr int kDefaultFrameLineWidth = 20;
void applyFrameRequest(QTextBlockFormat &format, int request);
// The frame style of the selected paragraphs; where they differ, the parts all of them have.
int selectedFrameStyle(const QTextCursor &cursor);

// Puts the selected paragraphs in one list of a QTextListFormat::Style, or out of lists (0).
void applyListStyle(const QTextCursor &cursor, int style);

} // namespace wp
