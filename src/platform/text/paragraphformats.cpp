/*
 * Reads and sets the paragraph formats of a selection: alignment codes, tab stops, decimal stops,
 * frames and lists. Tab stops are stored in the layout's terms, measured from where the first line
 * starts, with default stops appended and counted by DefaultTabsProperty. The slot and ruler calls
 * instead go through marginTabs, which converts stops to margin terms, and setMarginTabs, which
 * converts them back, adds the hanging-indent stop and then calls fitDefaultTabs.
 * changeSelectedBlocks and fitDecimalTabsAt write each touched block through a separate cursor, in
 * one undo step. Indents and direction must be set before tabs, because tabOrigin reads them.
 */
#include "paragraphformats.h"

#include "listnumbers.h"
#include "textdocument.h"
#include "textformats.h"
#include "units.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace wp {
namespace {

// Default stops are laid down as far as the widest page reaches, and no more than so many; past
// them the layout's own count from the line's start.
constexpr int kDefaultTabReach = 31680;
constexpr int kMostDefaultTabs = 64;

} // namespace

// Centre is tested before right and justify, so a value holding several horizontal flags maps to
// the first match in that order; AlignLeft, an empty value or vertical flags alone give
// AlignCodeLeft.
int alignmentCode(Qt::Alignment a)
{
    if (a & Qt::AlignHCenter)
        return AlignCodeCentred;
    if (a & Qt::AlignRight)
        return AlignCodeRight;
    if (a & Qt::AlignJustify)
        return AlignCodeJustified;
    return AlignCodeLeft;
}

Qt::Alignment alignmentOfCode(int code)
{
    static const Qt::Alignment values[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter, Qt::AlignJustify};
    // The table is indexed by code, so its order must follow AlignmentCode; codes out of range are
    // clamped, so -1 gives left and 7 gives justified.
    return layoutAlignment(values[std::clamp(code, int(AlignCodeLeft), int(AlignCodeJustified))]);
}

Qt::Alignment layoutAlignment(Qt::Alignment alignment)
{
    // Justified keeps only AlignJustify and any vertical flags:
    // AlignJustify|AlignLeft|AlignAbsolute becomes AlignJustify.
    if (alignment & Qt::AlignJustify)
        return (alignment & ~Qt::AlignAbsolute) & ~(Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter);
    return alignment | Qt::AlignAbsolute;
}

int tabOrigin(const QTextBlockFormat &format)
{
    // Right-to-left lines start at their right end, and the stops are measured from the right
    // margin.
    if (format.layoutDirection() == Qt::RightToLeft)
        return qRound(format.rightMargin() + format.textIndent());
    // With a hanging first line textIndent is negative: a left margin of 720 and an indent of -360
    // give an origin of 360.
    return qRound(format.leftMargin() + format.textIndent());
}

QTextOption::TabType layoutTabType(const QTextBlockFormat &format, QTextOption::TabType type)
{
    if (format.layoutDirection() != Qt::RightToLeft)
        return type;
    // Only left and right are swapped, so applying this twice gives back the kind it was given;
    // centre and delimiter stops stay as they are.
    return type == QTextOption::LeftTab    ? QTextOption::RightTab
           : type == QTextOption::RightTab ? QTextOption::LeftTab
                                           : type;
}

bool isIndentTab(const QTextBlockFormat &format, const QTextOption::Tab &tab)
{
    // All three must hold: the paragraph is marked as having the indent stop, the stop is the
    // layout's left kind, and it lies exactly the hang from the line's start, which is the margin
    // itself.
    return format.boolProperty(IndentTabProperty) && tab.type == layoutTabType(format, QTextOption::LeftTab) &&
           pxToTwips(tab.position) == -qRound(format.textIndent());
}

QList<QTextOption::Tab> layoutOwnTabs(const QTextBlockFormat &format)
{
    QList<QTextOption::Tab> tabs = format.tabPositions();
    const qsizetype defaults = format.intProperty(DefaultTabsProperty);
    if (defaults > 0)
        tabs.resize(std::max<qsizetype>(0, tabs.size() - defaults));
    return tabs;
}

QList<qreal> defaultStopsAfter(qreal last, qreal grid, qreal reach)
{
    QList<qreal> stops;
    if (grid <= 0)
        return stops;
    // A stop a hundredth of a unit short of a default one stands at it.
    qreal stop = std::floor(last / grid) * grid;
    // With last 1000 and grid 720 the loop starts at 720 and steps to 1440; with last 1439.995 it
    // steps past 1440 to 2160.
    while (stop <= last + 0.01)
        stop += grid;
    for (; stop <= reach && stops.size() < kMostDefaultTabs; stop += grid)
        stops.append(stop);
    return stops;
}

bool fitDefaultTabs(QTextBlockFormat &format, int grid)
{
    if (grid <= 0)
        grid = format.intProperty(DefaultTabGridProperty);
    QList<QTextOption::Tab> tabs = layoutOwnTabs(format);
    QList<QTextOption::Tab> defaults;
    const int origin = tabOrigin(format);
    // Where the first line starts on the margin's grid, the layout's own stops are the margin's.
    if (grid > 0 && origin % grid != 0) {
        int last = 0; // the last stop, from where the first line starts
        for (const QTextOption::Tab &t : tabs)
            last = std::max(last, pxToTwips(t.position));
        // origin + last is the last stop's distance from the margin, and each default is taken
        // back into line-start terms. With origin 360, grid 720 and no own stops, the defaults sit
        // at 720, 1440 and so on up to 31680 from the margin, which is 44 stops stored at 360,
        // 1080 and so on.
        for (const qreal stop : defaultStopsAfter(origin + last, grid, kDefaultTabReach))
            defaults.append(
                QTextOption::Tab(twipsToPx(qRound(stop) - origin), layoutTabType(format, QTextOption::LeftTab)));
    }
    // Tab equality compares position, kind and delimiter, so any change in origin, grid or
    // direction makes the format count as unfitted.
    const bool fitted = format.tabPositions().mid(tabs.size()) == defaults &&
                        format.intProperty(DefaultTabsProperty) == defaults.size() &&
                        (defaults.isEmpty() ? !format.hasProperty(DefaultTabGridProperty)
                                            : format.intProperty(DefaultTabGridProperty) == grid);
    // Returning false lets callers skip rewriting a block that already holds the right stops.
    if (fitted)
        return false;
    if (defaults.isEmpty()) {
        // Both properties are cleared, not zeroed, so that the next fit finds them absent and
        // counts the format as fitted.
        format.clearProperty(DefaultTabsProperty);
        format.clearProperty(DefaultTabGridProperty);
    } else {
        format.setProperty(DefaultTabsProperty, int(defaults.size()));
        format.setProperty(DefaultTabGridProperty, grid);
    }
    tabs += defaults;
    // An empty list removes the property rather than storing an empty list.
    if (tabs.isEmpty())
        format.clearProperty(QTextFormat::TabPositions);
    else
        format.setTabPositions(tabs);
    return true;
}

int defaultTabGrid(const QTextDocument *doc)
{
    return pxToTwips(doc->defaultTextOption().tabStopDistance());
}

QList<QTextOption::Tab> marginTabs(const QTextBlockFormat &format)
{
    // The origin is in twips and the stops are in the layout's units, so it is converted before
    // being added.
    const double origin = twipsToPx(tabOrigin(format));
    QList<QTextOption::Tab> tabs;
    for (QTextOption::Tab t : layoutOwnTabs(format)) {
        if (isIndentTab(format, t))
            continue;
        t.position += origin;
        t.type = layoutTabType(format, t.type);
        tabs.append(t);
    }
    return tabs;
}

void setMarginTabs(QTextBlockFormat &format, QList<QTextOption::Tab> tabs, int grid)
{
    if (grid <= 0)
        grid = format.intProperty(DefaultTabGridProperty);
    // The list given carries no default stops, so a stale count here would make layoutOwnTabs in
    // fitDefaultTabs strip that many of the caller's own stops.
    format.clearProperty(DefaultTabsProperty);
    // The layout takes the first stop in the list past the text, not the nearest: kept in order.
    std::stable_sort(tabs.begin(), tabs.end(),
                     [](const QTextOption::Tab &a, const QTextOption::Tab &b) { return a.position < b.position; });
    const int origin = tabOrigin(format);
    for (QTextOption::Tab &t : tabs) {
        t.position -= twipsToPx(origin);
        t.type = layoutTabType(format, t.type);
    }
    // A positive hang means a hanging first line; with no hang, or a stop already at it, the
    // indent stop is not added.
    const int hang = -qRound(format.textIndent());
    // A list item's number stands in its hang, which the list places itself.
    const bool indentStop = hang > 0 && !format.hasProperty(ListHangProperty) &&
                            std::none_of(tabs.cbegin(), tabs.cend(),
                                         [&](const QTextOption::Tab &t) { return pxToTwips(t.position) == hang; });
    if (indentStop) {
        // In order, so that the slots after it keep theirs.
        const auto at = std::find_if(tabs.begin(), tabs.end(),
                                     [&](const QTextOption::Tab &t) { return pxToTwips(t.position) > hang; });
        tabs.insert(at, QTextOption::Tab(twipsToPx(hang), layoutTabType(format, QTextOption::LeftTab)));
        format.setProperty(IndentTabProperty, true);
    } else {
        // The mark is cleared so that a stop the caller set at the hang is not hidden later by
        // marginTabs.
        format.clearProperty(IndentTabProperty);
    }
    if (tabs.isEmpty())
        format.clearProperty(QTextFormat::TabPositions);
    else
        format.setTabPositions(tabs);
    fitDefaultTabs(format, grid);
}

int tabSlotPosition(const QTextBlockFormat &format, int slot)
{
    const QList<QTextOption::Tab> tabs = marginTabs(format);
    // Slots are 1-based and follow the margin stops in order of position; a slot past the last
    // stop reads 0.
    return slot <= tabs.size() ? pxToTwips(tabs[slot - 1].position) : 0;
}

int tabSlotKind(const QTextBlockFormat &format, int slot)
{
    const QList<QTextOption::Tab> tabs = marginTabs(format);
    if (slot > tabs.size())
        return TabEmpty;
    // The decimal test comes before the switch, so a right or left stop carrying a '.' delimiter,
    // which fitDecimalTabs makes, still reports TabDecimal.
    if (isDecimalTab(tabs[slot - 1]))
        return TabDecimal;
    switch (tabs[slot - 1].type) {
    case QTextOption::RightTab:
        return TabRight;
    case QTextOption::CenterTab:
        return TabCentre;
    case QTextOption::DelimiterTab:
        return TabDecimal;
    default:
        return TabLeft;
    }
}

int setTabSlotPosition(QTextBlockFormat &format, int slot, int twips)
{
    const int i = slot - 1;
    QList<QTextOption::Tab> tabs = marginTabs(format);
    if (twips <= 0) {
        if (i < tabs.size())
            tabs.removeAt(i);
    } else if (i < tabs.size()) {
        tabs[i].position = twipsToPx(twips);
    } else {
        // A slot number past the end appends a single stop, whatever the number: with two stops,
        // setting slot 5 makes a third.
        tabs.append(QTextOption::Tab(twipsToPx(twips), QTextOption::LeftTab));
    }
    format.clearProperty(WindowTabsProperty); // the user's own now
    setMarginTabs(format, tabs);
    if (twips <= 0)
        return slot;
    // The stops are kept in order of position: the one set may now have another slot.
    const QList<QTextOption::Tab> placed = marginTabs(format);
    // Setting slot 1 of stops 720 and 1440 to 2000 sorts them to 1440 and 2000 and returns 2;
    // where no stop converts back to exactly `twips`, the slot asked for is returned.
    int found = slot;
    for (qsizetype n = 0; n < placed.size(); ++n)
        if (pxToTwips(placed[n].position) == twips)
            found = int(n) + 1;
    return found;
}

void setTabSlotKind(QTextBlockFormat &format, int slot, int kind)
{
    static const QTextOption::TabType types[] = {QTextOption::LeftTab, QTextOption::LeftTab, QTextOption::RightTab,
                                                 QTextOption::CenterTab, QTextOption::DelimiterTab};
    // TabEmpty and TabLeft both map to a left stop; kinds out of range are clamped.
    const QTextOption::TabType t = types[std::clamp(kind, int(TabEmpty), int(TabDecimal))];
    const int i = slot - 1;
    QList<QTextOption::Tab> tabs = marginTabs(format);
    // A slot that has no stop is left unchanged: a kind cannot create a stop.
    if (i < tabs.size()) {
        tabs[i].type = t;
        // The delimiter is cleared on other kinds, so that isDecimalTab stops treating a former
        // decimal stop as decimal.
        tabs[i].delimiter = t == QTextOption::DelimiterTab ? QLatin1Char('.') : QChar();
        format.clearProperty(WindowTabsProperty);
        setMarginTabs(format, tabs);
    }
}

bool isDecimalTab(const QTextOption::Tab &tab)
{
    // A left or right stop with a '.' delimiter is the form fitDecimalTabs gives a decimal stop
    // whose text has no point.
    return tab.type == QTextOption::DelimiterTab ||
           ((tab.type == QTextOption::RightTab || tab.type == QTextOption::LeftTab) &&
            tab.delimiter == QLatin1Char('.'));
}

// Whether the nearest digit or letter of a script of its own before (`step` -1) or after (1) the
// character at `at` is a digit or a left-to-right letter. Past the text's ends the paragraph goes
// on right to left.
static bool leftToRightOn(const QString &text, qsizetype at, int step)
{
    // Spaces, punctuation and other neutral characters are passed over until a strong character or
    // a digit is found.
    for (qsizetype i = at + step; i >= 0 && i < text.size(); i += step) {
        const QChar c = text.at(i);
        if (c.isDigit() || c.direction() == QChar::DirL)
            return true;
        if (c.direction() == QChar::DirR || c.direction() == QChar::DirAL)
            return false;
    }
    return false;
}

bool fitDecimalTabs(QTextBlockFormat &format, const QString &text)
{
    // This is the whole stored list, in layout terms, including default and indent stops.
    QList<QTextOption::Tab> tabs = format.tabPositions();
    if (std::none_of(tabs.cbegin(), tabs.cend(), isDecimalTab))
        return false;
    // The text after each tab character up to the next: the first is set at the first stop, and so on.
    QList<qsizetype> order(tabs.size());
    // Indices are sorted rather than the stops, so that the stops can be rewritten in their stored
    // order.
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return tabs[a].position < tabs[b].position; });
    const QStringList pieces = text.split(QLatin1Char('\t'));
    QList<qsizetype> starts; // where each piece starts in the text
    for (qsizetype i = 0, start = 0; i < pieces.size(); start += pieces[i].size() + 1, ++i)
        starts.append(start);
    bool changed = false;
    for (qsizetype n = 0; n < order.size(); ++n) {
        QTextOption::Tab &tab = tabs[order[n]];
        if (!isDecimalTab(tab))
            continue;
        // Stop n takes piece n+1. In the example the point at 3 lies in "1.5", so that stop
        // becomes a delimiter stop; a stop with no piece after it gets -1 and is laid out as a
        // right stop.
        const qsizetype at = n + 1 < pieces.size() ? text.indexOf(QLatin1Char('.'), starts[n + 1]) : -1;
        bool point = at >= 0 && at < starts[n + 1] + pieces[n + 1].size();
        // Right to left, a point within a left-to-right number or word belongs to it, and the text
        // ends at the stop as text without a point.
        if (point && format.layoutDirection() == Qt::RightToLeft)
            point = !leftToRightOn(text, at, -1) || !leftToRightOn(text, at, 1);
        const QTextOption::TabType type =
            point ? QTextOption::DelimiterTab : layoutTabType(format, QTextOption::RightTab);
        // The block is counted as changed only on a real difference, which is what makes the false
        // return mean already fitted.
        if (tab.type != type || tab.delimiter != QLatin1Char('.')) {
            tab.type = type;
            tab.delimiter = QLatin1Char('.');
            changed = true;
        }
    }
    if (changed)
        format.setTabPositions(tabs);
    return changed;
}

void fitDecimalTabsAt(const QTextCursor &cursor)
{
    // A separate cursor is used, so the caller's cursor and selection do not move.
    QTextCursor c(cursor.document());
    bool joined = false;
    for (const QTextBlock &b : selectedBlocks(cursor)) {
        QTextBlockFormat f = b.blockFormat();
        if (!fitDecimalTabs(f, b.text()))
            continue;
        if (!joined) {
            // The join is made only once a block changes, so an edit where no block needs fitting
            // leaves the undo stack untouched, and the fitting undoes together with the edit
            // before it.
            c.joinPreviousEditBlock();
            joined = true;
        }
        c.setPosition(b.position());
        c.setBlockFormat(f);
    }
    if (joined)
        c.endEditBlock();
}

QList<QTextBlock> selectedBlocks(const QTextCursor &cursor)
{
    QList<QTextBlock> blocks;
    QTextDocument *doc = cursor.document();
    QTextBlock b = doc->findBlock(cursor.selectionStart());
    const QTextBlock last = doc->findBlock(cursor.selectionEnd());
    // The walk runs to the end block inclusive, so a cursor without a selection yields its one
    // block; the validity check stops it at the document's end.
    while (b.isValid()) {
        blocks.append(b);
        if (b == last)
            break;
        b = b.next();
    }
    return blocks;
}

void changeSelectedBlocks(const QTextCursor &cursor, const std::function<void(QTextBlockFormat &)> &change)
{
    QTextCursor c(cursor.document());
    c.beginEditBlock();
    for (const QTextBlock &b : selectedBlocks(cursor)) {
        QTextBlockFormat f = b.blockFormat();
        change(f);
        // The decimal stops are fitted after the change, because the change may have replaced the
        // stops.
        fitDecimalTabs(f, b.text());
        c.setPosition(b.position());
        c.setBlockFormat(f);
    }
    c.endEditBlock();
}

int commonBlockValue(const QTextCursor &cursor, const std::function<int(const QTextBlockFormat &)> &get, int mixed)
{
    const QList<QTextBlock> blocks = selectedBlocks(cursor);
    // An empty selection answers 0, not `mixed`.
    if (blocks.isEmpty())
        return 0;
    const int first = get(blocks.first().blockFormat());
    for (const QTextBlock &b : blocks)
        if (get(b.blockFormat()) != first)
            return mixed;
    return first;
}

void applyFrameRequest(QTextBlockFormat &f, int request)
{
    int s = f.intProperty(FrameStyleProperty);
    const int on = request & kFrameOnMask;
    // The on bits are applied before the off bits, so a side named in both ends up off.
    const int off = (request >> kFrameOffShift) & FrameSides;
    s |= on & (FrameSides | FrameConnected);
    s &= ~off;
    // Double replaces single and the other way round; sides without a line kind get single.
    if (on & FrameDouble)
        s = (s & ~FrameSingle) | FrameDouble;
    else if (on & FrameSingle)
        s = (s & ~FrameDouble) | FrameSingle;
    if ((s & FrameSides) && !(s & (FrameSingle | FrameDouble)))
        s |= FrameSingle;
    // A style with no sides is dropped whole, line kind included, and the property is then
    // cleared.
    if (!(s & FrameSides))
        s = 0;
    // The frame's one line kind and width replace the lines a file gave each side.
    f.clearProperty(BorderLinesProperty);
    if (s) {
        f.setProperty(FrameStyleProperty, s);
        // The width and distance are set only when absent, so earlier values are kept.
        if (!f.hasProperty(FrameLineWidthProperty))
            f.setProperty(FrameLineWidthProperty, kDefaultFrameLineWidth);
        if (!f.hasProperty(FrameDistanceProperty))
            f.setProperty(FrameDistanceProperty, 0);
    } else {
        f.clearProperty(FrameStyleProperty);
    }
    applyFrameSpacing(f);
}

int selectedFrameStyle(const QTextCursor &cursor)
{
    const int style = commonBlockValue(
        cursor, [](const QTextBlockFormat &f) { return f.intProperty(FrameStyleProperty); }, kMixedFrameValue);
    // Frame styles are never negative, so only kMixedFrameValue fails this test.
    if (style >= 0)
        return style;
    // When the blocks differ, the AND keeps only the low-byte bits every block has: FrameSingle
    // with different sides gives FrameSingle and the sides they share.
    int common = kFrameOnMask;
    for (const QTextBlock &b : selectedBlocks(cursor))
        common &= b.blockFormat().intProperty(FrameStyleProperty);
    return common;
}

void applyListStyle(const QTextCursor &cursor, int style)
{
    QTextCursor c = cursor;
    c.beginEditBlock();
    const QList<QTextBlock> blocks = selectedBlocks(cursor);
    // Every block leaves any list it is in first, so blocks from several lists end up in one new
    // list, or in none.
    for (const QTextBlock &b : blocks)
        if (QTextList *l = b.textList())
            l->remove(b);
    if (style != 0) {
        QTextListFormat lf;
        lf.setStyle(QTextListFormat::Style(style));
        // The list adds no indent of its own; each block's left indent is raised instead.
        lf.setIndent(0);
        QTextList *list = nullptr;
        for (const QTextBlock &b : blocks) {
            QTextCursor bc(b);
            QTextBlockFormat f = b.blockFormat();
            if (leftIndent(f) < kLeastListIndent) {
                setLeftIndent(f, kLeastListIndent);
                // The raised indent moves the tab origin, so the default stops are fitted again
                // for the document's grid.
                fitDefaultTabs(f, defaultTabGrid(cursor.document()));
            }
            markListItem(f, style);
            bc.setBlockFormat(f);
            // The first block creates the list, and the others join it in selection order.
            if (!list)
                list = bc.createList(lf);
            else
                list->add(bc.block());
        }
    } else {
        for (const QTextBlock &b : blocks) {
            QTextCursor bc(b);
            QTextBlockFormat f = b.blockFormat();
            // Clearing the block's indent level removes any nesting left over from the list.
            f.setIndent(0);
            markListItem(f, 0);
            bc.setBlockFormat(f);
        }
    }
    c.endEditBlock();
}

} // namespace wp
