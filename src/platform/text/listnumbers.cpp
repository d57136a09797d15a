#include "listnumbers.h"

#include "paragraphformats.h"
#include "textdocument.h"
#include "textformats.h"
#include "units.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
#include <QTextListFormat>
#include <QTextOption>
#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <vector>

namespace wp {

namespace {

constexpr int kLevels = 9;
constexpr char kCounterKey[] = "wpListCounter";

// What a list's format says about its numbers, read once a count.
struct ListInfo {
    qint64 key = 0; // the group, or the list alone (negative)
    int level = 0;
    int style = 0;
    bool numbered = false;
    std::array<int, kLevels> styles{}, starts{};
    std::array<QString, kLevels> texts;
    QString prefix, suffix;
    QString bullet; // a bullet list's own bullet, where it has one
};

ListInfo infoOf(const QTextList *list)
{
    const QTextListFormat f = list->format();
    ListInfo info;
    info.style = f.style();
    info.numbered = isNumberedListStyle(info.style);
    info.bullet = f.stringProperty(ListBulletProperty);
    info.prefix = f.numberPrefix();
    info.suffix = f.hasProperty(QTextFormat::ListNumberSuffix) ? f.numberSuffix() : QStringLiteral(".");
    const int group = f.intProperty(ListGroupProperty);
    const int start = f.hasProperty(ListStartProperty) ? f.intProperty(ListStartProperty) : 1;
    info.styles.fill(QTextListFormat::ListDecimal);
    info.starts.fill(1);
    if (group <= 0) {
        info.key = -1 - list->objectIndex();
        info.starts[0] = start;
        info.styles[0] = info.style;
        return info;
    }
    info.key = group;
    info.level = std::clamp(f.intProperty(ListLevelProperty), 0, kLevels - 1);
    const QList<int> styles = f.property(ListLevelStylesProperty).value<QList<int>>();
    const QList<int> starts = f.property(ListLevelStartsProperty).value<QList<int>>();
    const QStringList texts = f.property(ListLevelTextsProperty).toStringList();
    for (int k = 0; k < kLevels; ++k) {
        info.styles[size_t(k)] = styles.value(k, QTextListFormat::ListDecimal);
        info.starts[size_t(k)] = starts.value(k, 1);
        info.texts[size_t(k)] = texts.value(k);
    }
    info.styles[size_t(info.level)] = info.style;
    info.starts[size_t(info.level)] = start;
    return info;
}

// A bullet in a symbol font's own code points (U+F000 to U+F0FF, as \\'b7 in Symbol is written):
// the fonts that give those a shape are rarely at hand, so it is drawn as the disc, as other word
// processors draw it; the file keeps it as it came.
bool symbolFontBullet(const QString &bullet)
{
    return std::any_of(bullet.begin(), bullet.end(),
                       [](QChar c) { return c.unicode() >= 0xF000 && c.unicode() <= 0xF0FF; });
}

// The numbers of the levels of one group (or of one list alone) so far.
struct Count {
    std::array<int, kLevels> value{};
    std::array<bool, kLevels> set{};
};

QString markerText(const ListInfo &info, const Count &c, Qt::LayoutDirection direction)
{
    if (!info.numbered)
        return info.bullet.isEmpty() || symbolFontBullet(info.bullet) ? QString(QChar(0x2022)) : info.bullet;
    const QString &text = info.texts[size_t(info.level)];
    if (text.contains(QChar(char16_t(info.level)))) {
        QString out;
        for (QChar ch : text) {
            const int k = ch.unicode();
            if (k >= kLevels) {
                out += ch;
            } else if (k <= info.level) {
                const int style = isNumberedListStyle(info.styles[size_t(k)]) ? info.styles[size_t(k)]
                                                                              : int(QTextListFormat::ListDecimal);
                out += listNumberText(c.value[size_t(k)], style);
            }
            // A deeper level's number has no value at this item: it shows nothing.
        }
        return out;
    }
    const QString number = listNumberText(c.value[size_t(info.level)], info.style);
    return direction == Qt::RightToLeft ? info.suffix + number + info.prefix : info.prefix + number + info.suffix;
}

// The markers of one story's list items by paragraph, counted again after a change: from the
// story's start up to the paragraph asked for, and on from there when a later one is asked for.
class ListCounter : public QObject {
public:
    explicit ListCounter(QTextDocument *doc) : QObject(doc), m_doc(doc)
    {
        connect(doc, &QTextDocument::contentsChange, this, [this] { m_dirty = true; });
        connect(doc, &QTextDocument::contentsChanged, this, [this] { m_dirty = true; });
    }

    const QTextDocument *document() const { return m_doc; }

    void follow(const QTextDocument *story, int offset)
    {
        m_story = story;
        m_offset = offset;
    }

    QString text(const QTextBlock &block);
    // Within an edit block the story tells of its changes only at the block's end.
    void invalidate() { m_dirty = true; }

private:
    void restart();
    void count(const QTextBlock &block, int number);

    QTextDocument *m_doc;
    QPointer<const QTextDocument> m_story;
    int m_offset = 0;
    bool m_dirty = true;
    std::vector<QString> m_texts; // by paragraph number, those before m_number counted
    QTextBlock m_next;            // the next paragraph to count
    int m_number = 0;             // its number
    QHash<const QTextList *, ListInfo> m_infos;
    QHash<qint64, Count> m_counts;
};

ListCounter *counterOf(const QTextDocument *doc)
{
    // A clone takes the document's dynamic properties with it: the counter must be its own.
    auto *counter = dynamic_cast<ListCounter *>(doc->property(kCounterKey).value<QObject *>());
    if (counter && counter->document() == doc)
        return counter;
    auto *d = const_cast<QTextDocument *>(doc);
    counter = new ListCounter(d);
    d->setProperty(kCounterKey, QVariant::fromValue<QObject *>(counter));
    return counter;
}

QString ListCounter::text(const QTextBlock &block)
{
    if (m_story) {
        const QTextBlock there = m_story->findBlock(block.position() + m_offset);
        return there.isValid() && there.textList() ? counterOf(m_story)->text(there) : QString();
    }
    if (m_dirty || m_texts.size() != size_t(m_doc->blockCount()))
        restart();
    const int n = block.blockNumber();
    if (n < 0 || size_t(n) >= m_texts.size())
        return QString();
    for (; m_next.isValid() && m_number <= n; m_next = m_next.next(), ++m_number)
        count(m_next, m_number);
    return m_texts[size_t(n)];
}

void ListCounter::restart()
{
    m_dirty = false;
    m_texts.assign(size_t(m_doc->blockCount()), QString());
    m_infos.clear();
    m_counts.clear();
    m_next = m_doc->begin();
    m_number = 0;
}

void ListCounter::count(const QTextBlock &b, int number)
{
    const QTextList *list = b.textList();
    if (!list)
        return;
    auto found = m_infos.find(list);
    if (found == m_infos.end())
        found = m_infos.insert(list, infoOf(list));
    const ListInfo &info = *found;
    Count &c = m_counts[info.key];
    const size_t level = size_t(info.level);
    // The levels above that have had no item yet count from their starts, as if they had one.
    for (size_t k = 0; k < level; ++k) {
        if (!c.set[k]) {
            c.value[k] = info.starts[k];
            c.set[k] = true;
        }
    }
    if (c.set[level])
        c.value[level] = c.value[level] < INT_MAX ? c.value[level] + 1 : INT_MAX;
    else
        c.value[level] = info.starts[level];
    c.set[level] = true;
    for (size_t k = level + 1; k < size_t(kLevels); ++k)
        c.set[k] = false;
    if (size_t(number) < m_texts.size())
        m_texts[size_t(number)] = markerText(info, c, b.textDirection());
}

} // namespace

bool isNumberedListStyle(int style)
{
    switch (style) {
    case QTextListFormat::ListDecimal:
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha:
    case QTextListFormat::ListLowerRoman:
    case QTextListFormat::ListUpperRoman:
        return true;
    default:
        return false;
    }
}

int newListGroup()
{
    static std::atomic<int> last{0};
    return ++last;
}

void markListItem(QTextBlockFormat &format, int style, bool ownBullet)
{
    // Qt's layout takes a paragraph's own list style before its list's, and draws nothing for none.
    if (isNumberedListStyle(style) || (style != 0 && ownBullet))
        format.setProperty(QTextFormat::ListStyle, int(QTextListFormat::ListStyleUndefined));
    else
        format.clearProperty(QTextFormat::ListStyle);
}

static bool drawnByUs(const QTextBlock &block)
{
    const QTextBlockFormat f = block.blockFormat();
    const QTextList *list = block.textList();
    return list && f.hasProperty(QTextFormat::ListStyle) &&
           f.intProperty(QTextFormat::ListStyle) == QTextListFormat::ListStyleUndefined &&
           (isNumberedListStyle(list->format().style()) || list->format().hasProperty(ListBulletProperty));
}

bool hasDrawnListNumbers(const QTextDocument *doc)
{
    const QList<QTextFormat> formats = doc->allFormats();
    return std::any_of(formats.begin(), formats.end(), [](const QTextFormat &f) {
        return f.isBlockFormat() && f.hasProperty(QTextFormat::ListStyle) &&
               f.intProperty(QTextFormat::ListStyle) == QTextListFormat::ListStyleUndefined;
    });
}

QString listItemText(const QTextBlock &block)
{
    if (!block.isValid() || !block.textList())
        return QString();
    return counterOf(block.document())->text(block);
}

namespace {

// A list item's number and the start of its text on the first line, where the number stands at
// the paragraph's first-line indent: in twips from the edge the paragraph starts from (its
// frame's or cell's left edge, the right one for right-to-left items), as word processors place
// them.
struct LabelPlace {
    qreal number = 0; // the number's left edge (right-to-left: how far that is from the right edge)
    qreal text = 0;   // where the first line's text starts
};

int levelValue(const QTextListFormat &f, int property, int low, int high)
{
    const int level =
        f.intProperty(ListGroupProperty) > 0 ? std::clamp(f.intProperty(ListLevelProperty), 0, kLevels - 1) : 0;
    return std::clamp(f.property(property).value<QList<int>>().value(level, low), low, high);
}

QFont numberFont(const QTextBlock &block, QPaintDevice *device)
{
    const QTextCharFormat cf = QTextCursor(block).charFormat();
    QFont font = cf.font();
    // A right-to-left item's number is drawn in the font its text gives right-to-left scripts,
    // where it names one, as other word processors draw it.
    if (block.textDirection() == Qt::RightToLeft) {
        if (const QString assoc = cf.stringProperty(AssociatedFontProperty); !assoc.isEmpty())
            font.setFamilies({assoc});
        if (const int halfPoints = cf.intProperty(AssociatedSizeProperty); halfPoints > 0)
            font.setPointSizeF(halfPoints / 2.0);
    }
    // A bullet in a font of its own (a symbol font) is drawn in it, at the text's size.
    if (const QTextList *list = block.textList()) {
        const QString family = list->format().stringProperty(ListBulletFontProperty);
        if (!family.isEmpty() && !isNumberedListStyle(list->format().style()) &&
            !symbolFontBullet(list->format().stringProperty(ListBulletProperty)))
            font.setFamilies({family});
        // A level's number of its own size, bigger or smaller than the text.
        if (const int halfPoints = levelValue(list->format(), ListLevelSizesProperty, 0, 3276); halfPoints > 0)
            font.setPointSizeF(halfPoints / 2.0);
    }
    return device ? QFont(font, device) : font;
}

// Whether the item's number stands at its first-line indent and is placed by placeLabel; others
// stand as Qt's layout places its own numbers, a space before the line's text.
bool hangsNumber(const QTextBlock &block, const QTextBlockFormat &bf)
{
    return drawnByUs(block) && bf.hasProperty(ListHangProperty);
}

// Where the paragraph's lines start without a first-line indent: its indent on the side it starts
// from, in twips from that edge.
qreal startIndent(const QTextBlock &block, const QTextBlockFormat &bf)
{
    const qreal margin = block.textDirection() == Qt::RightToLeft ? bf.rightMargin() : bf.leftMargin();
    return margin + bf.indent() * block.document()->indentWidth() * kTwipsPerPixel;
}

// `lineStart`: where the paragraph's lines start without a first-line indent (startIndent).
// `metrics`: of the number's font (numberFont).
LabelPlace placeLabel(const QTextBlock &block, const QTextBlockFormat &bf, const QString &text, qreal lineStart,
                      const QFontMetricsF &metrics)
{
    const QTextListFormat lf = block.textList()->format();
    const int follow = levelValue(lf, ListLevelFollowsProperty, ListFollowTab, ListFollowNothing);
    const int align = levelValue(lf, ListLevelAlignsProperty, ListAlignLeft, ListAlignRight);
    const qreal width = metrics.horizontalAdvance(text);
    // A space after the number belongs to it where it is aligned; a tab does not.
    const qreal space = follow == ListFollowSpace ? metrics.horizontalAdvance(QLatin1Char(' ')) : 0;
    const qreal at = lineStart - bf.intProperty(ListHangProperty);
    LabelPlace place;
    qreal end = at;
    if (block.textDirection() == Qt::RightToLeft) {
        // A right-to-left item's number and the space after it, the space on its left, stand as
        // though laid out left to right and turned round: aligned left, their left edge stands at
        // the first-line indent; centred, their middle; aligned right, their right edge. What
        // follows them goes on from their left edge.
        const qreal group = width + space;
        const qreal start = align == ListAlignRight ? at + group : align == ListAlignCentre ? at + group / 2 : at;
        place.number = start - space;
        end = start;
        if (follow != ListFollowTab) {
            place.text = start;
            return place;
        }
    } else {
        place.number = align == ListAlignRight    ? at - width - space
                       : align == ListAlignCentre ? at - (width + space) / 2
                                                  : at;
        end = place.number + width;
        if (follow != ListFollowTab) {
            place.text = end + space;
            return place;
        }
    }
    // The tab after the number goes to the start indent where the number ends before it, else to
    // the paragraph's next tab stop, else to the next stop of the default grid. Word processors
    // count in whole twips: a number that ends at the indent goes on to the next stop.
    const qreal from = qRound(end);
    qreal stop = lineStart > from ? lineStart : -1;
    for (const QTextOption::Tab &t : marginTabs(bf)) {
        const qreal x = t.position * kTwipsPerPixel;
        if (x > from && (stop < 0 || x < stop))
            stop = x;
    }
    if (stop < 0) {
        const qreal grid = std::max<qreal>(1, block.document()->defaultTextOption().tabStopDistance() * kTwipsPerPixel);
        stop = (std::floor(from / grid) + 1) * grid;
    }
    place.text = stop;
    return place;
}

// The metrics of the numbers' fonts of one story, each font's taken once: a story has few.
class NumberMetrics {
public:
    explicit NumberMetrics(const QTextDocument *doc)
        : m_device(doc->documentLayout()->paintDevice() ? doc->documentLayout()->paintDevice()
                                                        : TextDocument::twipDevice())
    {
    }
    const QFontMetricsF &of(const QTextBlock &block)
    {
        const QFont font = numberFont(block, m_device);
        auto it = m_metrics.find(font);
        if (it == m_metrics.end())
            it = m_metrics.insert(font, QFontMetricsF(font, m_device));
        return *it;
    }

private:
    QPaintDevice *m_device;
    QHash<QFont, QFontMetricsF> m_metrics;
};

// The first-line indent that starts the item's text where its number leaves it; 0 where the
// number does not hang.
int textIndentFor(const QTextBlock &block, NumberMetrics &metrics)
{
    const QTextBlockFormat bf = block.blockFormat();
    if (!hangsNumber(block, bf))
        return 0;
    const QString text = listItemText(block);
    if (text.isEmpty())
        return 0;
    const qreal lineStart = startIndent(block, bf);
    return qRound(placeLabel(block, bf, text, lineStart, metrics.of(block)).text - lineStart);
}

} // namespace

QFont listNumberFont(const QTextBlock &block)
{
    return numberFont(block, nullptr);
}

int listTextIndent(const QTextBlock &block)
{
    if (!block.isValid() || !block.textList())
        return 0;
    NumberMetrics metrics(block.document());
    return textIndentFor(block, metrics);
}

bool placeListText(QTextDocument *doc, bool joinPrevious)
{
    if (!hasDrawnListNumbers(doc))
        return false;
    counterOf(doc)->invalidate();
    // All indents first: each change would have the numbers counted again.
    std::vector<std::pair<int, int>> changes; // paragraph position, its first-line indent
    NumberMetrics metrics(doc);
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (!b.textList() || !b.blockFormat().hasProperty(ListHangProperty))
            continue;
        const int indent = textIndentFor(b, metrics);
        if (indent != qRound(b.blockFormat().textIndent()))
            changes.emplace_back(b.position(), indent);
    }
    if (changes.empty())
        return false;
    QTextCursor c(doc);
    if (joinPrevious)
        c.joinPreviousEditBlock();
    else
        c.beginEditBlock();
    for (const auto &[position, indent] : changes) {
        c.setPosition(position);
        QTextBlockFormat bf = c.blockFormat();
        const QList<QTextOption::Tab> tabs = marginTabs(bf); // they stay where they are on the page
        bf.setTextIndent(indent);
        setMarginTabs(bf, tabs, defaultTabGrid(doc));
        c.setBlockFormat(bf);
    }
    c.endEditBlock();
    return true;
}

void drawListMarker(QPainter *painter, const QTextBlock &block, const QPointF &offset)
{
    if (!drawnByUs(block))
        return;
    const QTextLayout *layout = block.layout();
    if (!layout || layout->lineCount() == 0)
        return;
    const QString text = listItemText(block);
    if (text.isEmpty())
        return;
    // In the first character's font. A number of a left-to-right item stands at its first-line
    // indent (placeLabel); a right-to-left one starts there, running on towards the margin, as
    // other word processors draw it; others stand as Qt's layout places its own numbers, a space
    // before the line's text.
    const QTextCharFormat cf = QTextCursor(block).charFormat();
    QPaintDevice *device = block.document()->documentLayout()->paintDevice();
    const QFont font = numberFont(block, device);
    const QFontMetrics metrics(font);
    const QTextLine first = layout->lineAt(0);
    const Qt::LayoutDirection direction = block.textDirection();
    QPointF pos = offset.toPoint();
    const QRectF line = first.naturalTextRect();
    pos += line.topLeft().toPoint();
    if (direction == Qt::RightToLeft)
        pos.rx() += line.width();
    const int width = metrics.horizontalAdvance(text);
    const int space = metrics.horizontalAdvance(QLatin1Char(' '));
    qreal left = direction == Qt::LeftToRight ? pos.x() - space - width : pos.x() + space;
    const QTextBlockFormat bf = block.blockFormat();
    if (hangsNumber(block, bf) && direction == Qt::RightToLeft) {
        // Measured from the right edge, the number keeps its distance from where the text starts
        // (the line's right end), which the alignment may have moved, number and all.
        const LabelPlace place = placeLabel(block, bf, text, startIndent(block, bf), QFontMetricsF(font, device));
        left = offset.x() + line.right() + place.text - place.number;
    } else if (hangsNumber(block, bf)) {
        // The number keeps its distance from the text, which the alignment may have moved as a
        // whole: a right-aligned or centred line holds the number too.
        const LabelPlace place = placeLabel(block, bf, text, first.x() - bf.textIndent(), QFontMetricsF(font, device));
        const qreal shift = line.left() - first.x();
        left = offset.x() + place.number + (bf.alignment() & (Qt::AlignRight | Qt::AlignHCenter) ? shift : 0);
    }

    QTextLayout number(text, font, device);
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTextDirection(direction);
    number.setTextOption(option);
    number.beginLayout();
    QTextLine l = number.createLine();
    if (l.isValid())
        l.setLeadingIncluded(true);
    number.endLayout();
    painter->save();
    const QBrush fg = cf.foreground();
    painter->setPen(QPen(fg.style() != Qt::NoBrush ? fg : QBrush(Qt::black), 0));
    // On the line's baseline: a number smaller than the text stands lower than the line's top.
    const qreal drop = l.isValid() ? std::max<qreal>(0, first.ascent() - l.ascent()) : 0;
    number.draw(painter, QPointF(left, pos.y() + drop));
    painter->restore();
}

namespace {

constexpr int kLevelStep = 360; // how much further a deeper level is indented where its list does not say

// The style of the level below one in an outline: 1. a. i. 1., I. A. 1., bullets in turn.
int nextOutlineStyle(int style)
{
    switch (style) {
    case QTextListFormat::ListDecimal:
        return QTextListFormat::ListLowerAlpha;
    case QTextListFormat::ListLowerAlpha:
        return QTextListFormat::ListLowerRoman;
    case QTextListFormat::ListUpperRoman:
        return QTextListFormat::ListUpperAlpha;
    case QTextListFormat::ListDisc:
        return QTextListFormat::ListCircle;
    case QTextListFormat::ListCircle:
        return QTextListFormat::ListSquare;
    case QTextListFormat::ListSquare:
        return QTextListFormat::ListDisc;
    default:
        return QTextListFormat::ListDecimal;
    }
}

int levelOf(const QTextListFormat &f)
{
    return std::clamp(f.intProperty(ListLevelProperty), 0, kLevels - 1);
}

// Makes a list that counts alone the first level of a group of its own. Its deeper levels are
// numbered on in outline fashion (1. a. i.), each a step right of the one above, from the
// indents of `item`, the paragraph being moved.
void makeGroup(QTextList *list, const QTextBlockFormat &item)
{
    QTextListFormat f = list->format();
    const QString prefix = f.numberPrefix();
    const QString suffix = f.hasProperty(QTextFormat::ListNumberSuffix) ? f.numberSuffix() : QStringLiteral(".");
    const int left = leftIndent(item);
    const int first = firstIndent(item);
    QList<int> styles, starts, indents;
    QStringList texts;
    for (int k = 0, style = f.style(); k < kLevels; ++k, style = nextOutlineStyle(style)) {
        styles.append(style);
        starts.append(k == 0 && f.hasProperty(ListStartProperty) ? f.intProperty(ListStartProperty) : 1);
        texts.append(k == 0 ? prefix + QChar(char16_t(0)) + suffix : QString(QChar(char16_t(k))) + QLatin1Char('.'));
        indents << left + k * kLevelStep << first;
    }
    f.setProperty(ListGroupProperty, newListGroup());
    f.setProperty(ListLevelProperty, 0);
    f.setProperty(ListLevelStylesProperty, QVariant::fromValue(styles));
    f.setProperty(ListLevelStartsProperty, QVariant::fromValue(starts));
    f.setProperty(ListLevelTextsProperty, texts);
    f.setProperty(ListLevelIndentsProperty, QVariant::fromValue(indents));
    list->setFormat(f);
}

// The format of a group's list at `level`, from the group's description on one of its lists.
QTextListFormat levelFormat(const QTextListFormat &group, int level)
{
    QTextListFormat f = group;
    f.setProperty(ListLevelProperty, level);
    f.setStyle(QTextListFormat::Style(
        group.property(ListLevelStylesProperty).value<QList<int>>().value(level, QTextListFormat::ListDecimal)));
    const int start = group.property(ListLevelStartsProperty).value<QList<int>>().value(level, 1);
    if (start != 1)
        f.setProperty(ListStartProperty, start);
    else
        f.clearProperty(ListStartProperty);
    // The text before the first number and after the level's own, as the file reader splits it.
    const QString text = group.property(ListLevelTextsProperty).toStringList().value(level);
    const qsizetype own = text.indexOf(QChar(char16_t(level)));
    QString prefix, suffix = QStringLiteral(".");
    if (own >= 0) {
        const auto isNumber = [](QChar c) { return c.unicode() < kLevels; };
        qsizetype first = 0;
        while (first < text.size() && !isNumber(text.at(first)))
            ++first;
        qsizetype end = own + 1;
        while (end < text.size() && !isNumber(text.at(end)))
            ++end;
        prefix = text.left(first);
        suffix = text.mid(own + 1, end - own - 1);
    }
    f.setNumberPrefix(prefix);
    f.setNumberSuffix(suffix);
    // A bullet level's text is its bullet; its font is known only where an item of it was read.
    f.clearProperty(ListBulletFontProperty);
    if (!isNumberedListStyle(f.style()) && !text.isEmpty() &&
        std::none_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < kLevels; }))
        f.setProperty(ListBulletProperty, text);
    else
        f.clearProperty(ListBulletProperty);
    return f;
}

} // namespace

bool tabChangesListLevel(const QTextCursor &cursor)
{
    if (!cursor.hasSelection())
        return cursor.block().textList() && cursor.positionInBlock() == 0;
    const QList<QTextBlock> blocks = selectedBlocks(cursor);
    return blocks.size() > 1 &&
           std::any_of(blocks.begin(), blocks.end(), [](const QTextBlock &b) { return b.textList() != nullptr; });
}

bool changeListLevel(const QTextCursor &cursor, int delta)
{
    const QList<QTextBlock> blocks = selectedBlocks(cursor);
    QTextDocument *doc = cursor.document();
    if (!doc || delta == 0)
        return false;
    // The story's lists by group and level, found once: an item moves to its level's list where
    // the group has one.
    QHash<qint64, QTextList *> levels;
    bool found = false;
    const auto key = [](int group, int level) { return qint64(group) * kLevels + level; };
    QTextCursor c(cursor);
    c.beginEditBlock();
    bool moved = false;
    for (const QTextBlock &b : blocks) {
        QTextList *list = b.textList();
        if (!list)
            continue;
        QTextListFormat f = list->format();
        const bool alone = f.intProperty(ListGroupProperty) <= 0;
        const int level = alone ? 0 : levelOf(f);
        const int to = level + delta;
        if (to < 0 || to >= kLevels)
            continue;
        if (alone) {
            makeGroup(list, b.blockFormat());
            f = list->format();
        }
        const int group = f.intProperty(ListGroupProperty);
        if (!found) {
            for (QTextBlock at = doc->begin(); at.isValid(); at = at.next())
                if (QTextList *l = at.textList(); l && l->format().intProperty(ListGroupProperty) > 0)
                    levels.insert(key(l->format().intProperty(ListGroupProperty), levelOf(l->format())), l);
            found = true;
        }
        QTextList *target = levels.value(key(group, to));
        const QTextListFormat tf = target ? target->format() : levelFormat(f, to);

        // The item keeps its place relative to its level's indents: it moves by as much as the
        // levels' left indents differ, and takes the new level's first-line indent where it had
        // the old one's.
        QTextBlockFormat bf = b.blockFormat();
        const QList<int> indents = f.property(ListLevelIndentsProperty).value<QList<int>>();
        const bool described = indents.size() >= 2 * std::max(level, to) + 2;
        const int shift = described ? indents[2 * to] - indents[2 * level] : delta * kLevelStep;
        setLeftIndent(bf, std::max(0, leftIndent(bf) + shift));
        if (described && firstIndent(bf) == indents[2 * level + 1]) {
            if (indents[2 * to + 1] < 0)
                bf.setProperty(ListHangProperty, 0); // the marker hangs at the new level too
            setFirstIndent(bf, indents[2 * to + 1]);
        }
        fitDefaultTabs(bf, defaultTabGrid(doc));
        markListItem(bf, tf.style(), tf.hasProperty(ListBulletProperty));
        QTextCursor bc(b);
        bc.setBlockFormat(bf);
        if (target) {
            target->add(bc.block());
        } else {
            target = bc.createList(tf);
            levels.insert(key(group, to), target);
        }
        moved = true;
    }
    if (moved)
        placeListText(c.document(), false); // the renumbered items' text after their numbers
    c.endEditBlock();
    return moved;
}

namespace {

constexpr int kItemIndent = 360; // the least left indent Bullets and Numbering gives an item

// Takes the paragraph out of its list with `left` as its left indent and no first-line indent.
void leaveList(const QTextBlock &block, int left)
{
    QTextCursor c(block);
    c.beginEditBlock();
    block.textList()->remove(block);
    QTextBlockFormat f = c.blockFormat();
    f.setIndent(0);
    setLeftIndent(f, std::max(0, left));
    setFirstIndent(f, 0);
    f.clearProperty(ListHangProperty);
    fitDefaultTabs(f, defaultTabGrid(block.document()));
    markListItem(f, 0);
    c.setBlockFormat(f);
    placeListText(c.document(), false); // the items after it renumbered
    c.endEditBlock();
}

} // namespace

bool removeListNumber(const QTextCursor &cursor)
{
    const QTextBlock b = cursor.block();
    if (cursor.hasSelection() || !b.textList() || cursor.positionInBlock() != 0)
        return false;
    leaveList(b, leftIndent(b.blockFormat()));
    return true;
}

bool endListAtEmptyItem(const QTextCursor &cursor)
{
    const QTextBlock b = cursor.block();
    const QTextList *list = b.textList();
    if (cursor.hasSelection() || !list || b.length() > 1)
        return false;
    // The list's share of the indent: its level's own where the list describes its levels, else
    // what Bullets and Numbering gave the item.
    const QTextListFormat f = list->format();
    const QList<int> indents = f.property(ListLevelIndentsProperty).value<QList<int>>();
    const int level = f.intProperty(ListGroupProperty) > 0 ? levelOf(f) : 0;
    const int own = indents.size() >= 2 * level + 2 ? indents[2 * level] : kItemIndent;
    leaveList(b, leftIndent(b.blockFormat()) - own);
    return true;
}

void numberListsAs(QTextDocument *copy, const QTextDocument *story, int offset)
{
    counterOf(copy)->follow(story, offset);
}

} // namespace wp
