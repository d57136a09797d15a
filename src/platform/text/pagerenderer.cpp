#include "pagerenderer.h"

#include "listnumbers.h"
#include "pagefields.h"
#include "paragraphformats.h"
#include "picturefloats.h"
#include "platform/base/pdftextmap.h"
#include "platform/base/savefile.h"
#include "textdocument.h"
#include "textformats.h"
#include "units.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace wp {

namespace {
// Half a twip: far below what shows, far above the layout's rounding.
constexpr qreal kEdge = 0.5;

// The characters of the page fields of a story: position, length, kind and format.
struct FieldText {
    int position, length, kind;
    QTextCharFormat format;
};

QList<FieldText> fieldsOf(const QTextDocument *doc)
{
    QList<FieldText> fields;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (const int kind = f.isValid() ? f.charFormat().intProperty(FieldProperty) : 0)
                fields.append({f.position(), f.length(), kind, f.charFormat()});
        }
    }
    return fields;
}

// A copy of a story with its page fields showing the numbers of a page, laid out as the story is.
std::unique_ptr<QTextDocument> numberedCopy(const QTextDocument *doc, const QList<FieldText> &fields,
                                            const FieldNumbers &numbers, qreal width)
{
    std::unique_ptr<QTextDocument> copy(doc->clone());
    layOutSmallCapsAsWriter(copy.get());
    if (width != doc->textWidth())
        keepRightTabsAtMargin(copy.get(), int(doc->textWidth()), int(width));
    TextDocument::prepareLayout(copy.get(), int(width), 0);
    copy->setPageSize(QSizeF(width, -1));
    copy->setTextWidth(width);
    QTextCursor c(copy.get());
    for (auto it = fields.crbegin(); it != fields.crend(); ++it) {
        c.setPosition(it->position);
        c.setPosition(it->position + it->length, QTextCursor::KeepAnchor);
        c.insertText(numbers.text(it->kind), it->format);
    }
    return copy;
}

// The body's page fields draw the numbers of the page being drawn while it is drawn.
class FieldScope {
public:
    FieldScope(QTextDocument *body, const FieldNumbers &numbers)
        : m_fields(dynamic_cast<PageFieldObject *>(body->documentLayout()->handlerForObject(kPageFieldObject)))
    {
        if (m_fields)
            m_fields->setNumbers(&numbers);
    }
    ~FieldScope()
    {
        if (m_fields)
            m_fields->setNumbers(nullptr);
    }
    FieldScope(const FieldScope &) = delete;
    FieldScope &operator=(const FieldScope &) = delete;

private:
    PageFieldObject *m_fields;
};

// Footnotes begin below the body's last line: a short rule half a point (10 twips) thick, 57 twips
// (0.1 cm) down, the notes 57 below it, in ten points.
constexpr qreal kNoteGap = 124;
constexpr int kNotePixels = 200;

// A footnote's reference mark as the page's notes list it: its number and the note.
// A long note can be split between pages: a page draws its lines from `from` up to `to`.
struct Note {
    QString mark;
    QTextCharFormat format;
    std::vector<qreal> tops, bottoms; // each line's top and bottom below the note's top
    qreal after = 0;                  // the space after its last paragraph, before the next note
    int from = 0, to = 0;
    qreal markTop = 0, markBottom = 0; // the line that holds its mark, in its story's layout
    // For each line of a paragraph with widow control, the lines of that paragraph: from its
    // first to past its last (-1, -1 for a line of any other).
    std::vector<std::pair<int, int>> widowLines;
    bool operator==(const Note &) const = default;
    qreal top() const { return from > 0 ? tops[size_t(from)] : 0; }
    qreal height() const { return bottoms.back(); }
    // Whether a page may end its part of the note after line `line`: not within a paragraph with
    // widow control where fewer than two of its lines would stand on either side, as Writer parts a
    // note (the part beginning at `from`).
    bool mayEndAfter(int line) const
    {
        if (size_t(line) >= widowLines.size())
            return true;
        const auto [first, end] = widowLines[size_t(line)];
        return first < 0 || line + 1 == end || (line - std::max(first, from) + 1 >= 2 && end - line - 1 >= 2);
    }
    // Where its part from `from` ends (past its last line) within `left` below its top, no further
    // than line `limit`: `from` where not one line may stand there.
    int partWithin(qreal left, int limit) const
    {
        int fits = from;
        for (int to = from; to < limit && bottoms[size_t(to)] - top() <= left; ++to)
            if (to + 1 == limit || mayEndAfter(to))
                fits = to + 1;
        return fits;
    }
};

// The height of notes drawn one below the other: each with the space after it, but the last.
qreal stackHeight(const std::vector<Note> &notes)
{
    qreal sum = 0;
    for (const Note &n : notes)
        sum += n.height() + n.after;
    return notes.empty() ? 0 : sum - notes.back().after;
}

// The same for parts of notes, a part that ends its note followed by the space after it.
qreal partsStack(const std::vector<Note> &notes)
{
    qreal sum = 0;
    for (const Note &n : notes)
        sum += n.bottoms[size_t(n.to - 1)] - n.top() + (&n != &notes.back() ? n.after : 0);
    return sum;
}

// Calls `take` for each footnote mark of `doc` in order, with its paragraph, its position and the
// note it opens (mark and format; laying its lines out is the caller's).
template <typename Take> void forEachNote(const QTextDocument *doc, Take take)
{
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid() || !f.charFormat().hasProperty(FootnoteProperty))
                continue;
            Note note;
            note.mark = markNumber(f.text());
            note.format = f.charFormat();
            take(b, f.position(), std::move(note));
        }
    }
}

// A footnote laid out as it is drawn, its top at 0: one layout for each of its paragraphs.
struct NoteLines {
    std::vector<std::unique_ptr<QTextLayout>> paragraphs;
    struct Line {
        QTextLine line;
        qreal top, bottom;   // the line's box, with its spacing, below the note's top
        QTextLayout *layout; // the paragraph's
        QTextOption option;  // its tab stops counted from where this line starts
    };
    std::vector<Line> lines;
    // Each paragraph's lines (from its first to past its last) and whether it has widow control.
    struct Paragraph {
        int first, end;
        bool widows;
    };
    std::vector<Paragraph> spans;
    qreal after = 0; // the last paragraph's space after

    // Draws lines `from` up to `to` with the note's top at `origin`. The layout measures a line's
    // tabs again as it draws them, by the stops it has then.
    void draw(QPainter *p, QPointF origin, int from, int to) const
    {
        for (int i = std::max(0, from); i < std::min(to, int(lines.size())); ++i) {
            const Line &l = lines[size_t(i)];
            l.layout->setTextOption(l.option);
            l.line.draw(p, origin);
        }
    }
};

// Superscript, subscript and raised or lowered text in a note, drawn as the body draws them
// (setScriptAndRaise) at their own size, the note's where they have none: smaller and moved as
// Writer sets them, in a face that makes their line as tall as Writer makes it (but in a line of
// a fixed height, where they keep the note's face).
void raiseInNote(QTextCharFormat &look, const QTextCharFormat &run, const QFont &font, bool fixedHeight)
{
    QTextCharFormat placed;
    placed.setFontFamilies(font.families());
    placed.setFontWeight(look.fontWeight());
    placed.setFontItalic(look.fontItalic());
    const qreal own = ownPointSize(run);
    setScriptAndRaise(placed, run.intProperty(ScriptProperty), run.intProperty(RaiseProperty),
                      own > 0 ? own : font.pixelSize() / 20.0, font);
    look.setProperty(QTextFormat::FontPixelSize, std::max(1, qRound(placed.fontPointSize() * 20)));
    look.setBaselineOffset(placed.baselineOffset());
    QString family;
    qreal offset = 0;
    if (!fixedHeight && layoutRoomFor(placed, font, &family, &offset)) {
        look.setFontFamilies(QStringList{family});
        look.setBaselineOffset(offset);
    }
}

// The tab stops of a note's line that starts `start` pixels from the note's edge, counted from
// that start as the layout counts them: the paragraph's own stops past it (`own`, from the edge),
// the left indent's where the line starts left of it (`indent`: a hanging first line), then the
// default ones from the edge every `grid` pixels after the last of those, on to `reach` pixels
// from the start. `ownCount` gets how many of them are not default ones (they come first).
QList<QTextOption::Tab> noteLineTabs(const QList<QTextOption::Tab> &own, qreal start, qreal indent, qreal grid,
                                     qreal reach, qsizetype *ownCount = nullptr)
{
    QList<QTextOption::Tab> tabs;
    for (const QTextOption::Tab &t : own)
        if (t.position > start)
            tabs.append(t);
    if (indent > start && std::none_of(tabs.cbegin(), tabs.cend(),
                                       [&](const QTextOption::Tab &t) { return qAbs(t.position - indent) < 0.01; })) {
        const auto at =
            std::find_if(tabs.begin(), tabs.end(), [&](const QTextOption::Tab &t) { return t.position > indent; });
        tabs.insert(at, QTextOption::Tab(indent, QTextOption::LeftTab));
    }
    qreal last = start;
    for (QTextOption::Tab &t : tabs) {
        last = std::max(last, t.position);
        t.position -= start;
    }
    if (ownCount)
        *ownCount = tabs.size();
    for (const qreal stop : defaultStopsAfter(last, grid, start + reach))
        tabs.append(QTextOption::Tab(stop - start, QTextOption::LeftTab));
    return tabs;
}

// A note's line broken after a tab whose stop (from `tabs`, the first `own` of them the
// paragraph's own) lies at or past the line's end `width`, as Writer sets it: true where the tab
// goes on to the next line, whose text then starts at that line's first stop. A stop of the
// paragraph's own past the end keeps the text after it on the line instead, there, up to the next
// line break: the line is laid out again so. `scale` is the layout's pixels to a tab position's.
// A right-to-left line (`rtl`) is measured from its right end, where it starts, and its stops' kinds
// are the other way round; there only a default stop carries the tab.
bool noteLineEndTab(QTextLine &line, const QString &text, const QList<QTextOption::Tab> &tabs, qsizetype own,
                    qreal grid, qreal width, qreal scale, bool rtl)
{
    const int end = line.textStart() + line.textLength();
    if (line.textLength() < 2 || end >= text.size() || text[end - 1] != QLatin1Char('\t') ||
        text[end] == QChar::LineSeparator)
        return false;
    // Where the tab starts.
    const qreal from = rtl ? line.width() - (line.cursorToX(end - 1) - line.x()) : line.cursorToX(end - 1) - line.x();
    const QTextOption::TabType left = rtl ? QTextOption::RightTab : QTextOption::LeftTab;
    qreal stop = -1;
    qsizetype at = 0;
    for (; at < tabs.size(); ++at)
        if (tabs[at].position * scale > from) {
            stop = tabs[at].position * scale;
            break;
        }
    if (stop < 0 && grid > 0)
        stop = (std::floor(from / (grid * scale)) + 1) * grid * scale;
    constexpr qreal kNear = 0.5;
    // Right to left, after a stop of the paragraph's own the text starts the next line as the layout
    // breaks it, the tab left at the line's end.
    if (rtl && at < own)
        return false;
    // A left stop before the end with no room after it for the word that follows: the tab goes
    // on to the next line all the same.
    if (stop < width - kNear)
        return stop > 0 && (at >= tabs.size() || tabs[at].type == left);
    if (at < own && stop > width + kNear) {
        // As wide as the text up to the break, and no wider: its alignment stays as it was.
        line.setLineWidth(std::numeric_limits<int>::max() / 2);
        line.setLineWidth(line.naturalTextWidth() + kNear);
        return false;
    }
    return true;
}

// A note's line broken in the text after a right or centred tab, as Writer sets it: the line takes
// the words that fit after the tab as though it took no room, and then ends them at the stop
// (right) or centres them on it with their trailing spaces (centred), on into the margin, but never
// starts them before the tab. The line is laid out again so, with that stop in `option` made a left
// one where the words start. False where the line does not break there. `scale` is the layout's
// pixels to a tab position's.
bool noteLineOverTab(QTextLine &line, QTextLayout &layout, QTextOption &option, const QString &text, qreal width,
                     qreal scale)
{
    const int start = line.textStart();
    const int end = start + line.textLength();
    int tab = end - 1;
    while (tab >= start && text[tab] != QLatin1Char('\t'))
        --tab;
    if (tab < start)
        return false;
    int section = end; // where the text after the tab ends: a tab, a line break or the paragraph's end
    while (section < text.size() && text[section] != QLatin1Char('\t') && text[section] != QChar::LineSeparator)
        ++section;
    if (section == end)
        return false;
    const qreal from = line.cursorToX(tab) - line.x();
    QList<QTextOption::Tab> tabs = option.tabs();
    const auto stop =
        std::find_if(tabs.begin(), tabs.end(), [&](const QTextOption::Tab &t) { return t.position * scale > from; });
    constexpr qreal kNear = 0.5;
    if (stop == tabs.end() || stop->position * scale >= width - kNear ||
        (stop->type != QTextOption::RightTab && stop->type != QTextOption::CenterTab))
        return false;
    const bool centred = stop->type == QTextOption::CenterTab;
    const qreal at = stop->position * scale;
    // Just past where the tab starts, the tab takes next to no room.
    constexpr qreal kNoRoom = 0.01;
    *stop = QTextOption::Tab(from / scale + kNoRoom, QTextOption::LeftTab);
    QTextOption fitted = option;
    fitted.setTabs(tabs);
    layout.setTextOption(fitted);
    line.setLineWidth(width);
    const int fits = line.textStart() + line.textLength();
    if (fits <= tab + 1) {
        layout.setTextOption(option);
        line.setLineWidth(width);
        return false;
    }
    int last = fits;
    while (last > tab + 1 && text[last - 1].isSpace())
        --last;
    const qreal words = line.cursorToX(last) - line.cursorToX(tab + 1);
    const qreal spaced = line.cursorToX(fits) - line.cursorToX(tab + 1);
    const qreal left = std::max(at - (centred ? spaced / 2 : words), from);
    *stop = QTextOption::Tab(left / scale + kNoRoom, QTextOption::LeftTab);
    option.setTabs(tabs);
    layout.setTextOption(option);
    // As wide as those words, and no narrower than the room: its alignment stays as it was.
    line.setLineWidth(std::max(width, left + words + kNear));
    return true;
}

// The stops of a line whose text starts `shift` pixels after its start, counted from there.
QList<QTextOption::Tab> shiftedTabs(QList<QTextOption::Tab> tabs, qreal shift)
{
    tabs.removeIf([&](const QTextOption::Tab &t) { return t.position <= shift; });
    for (QTextOption::Tab &t : tabs)
        t.position -= shift;
    return tabs;
}

// Lays a footnote out at `width`: its number, then its paragraphs, each with its own indents,
// first-line indent, tabs, spacing before and after, alignment and line spacing as the file gave
// them. The number is in the face and size of the note paragraph's style where the file gave one
// (a taller line than the text's where it is larger), then what the file put between it and the
// text; else a tab where the first line hangs, and nothing. The text in the note's own face and
// size (ten points where it gives none) with its emphasis and colours.
NoteLines noteLayout(const QString &mark, const QTextCharFormat &format, QFont font, qreal width)
{
    const QString text = format.stringProperty(FootnoteProperty);
    const QList<QTextBlockFormat> paras =
        qvariant_cast<QList<QTextBlockFormat>>(format.property(FootnoteParagraphsProperty));
    const QTextBlockFormat plain;
    const QTextBlockFormat &first = paras.isEmpty() ? plain : paras.first();
    const QList<QTextLayout::FormatRange> runs = footnoteFormats(format);
    const QStringList families =
        runs.isEmpty() ? format.fontFamilies().toStringList() : runs.first().format.fontFamilies().toStringList();
    if (!families.isEmpty())
        font.setFamilies(families);
    // Sizes are in points; on the layout's device a point is 20 pixels, as elsewhere on the page.
    const qreal points = runs.isEmpty() ? 0 : ownPointSize(runs.first().format);
    font.setPixelSize(points > 0 ? std::max(1, qRound(points * 20)) : kNotePixels);
    // The number's own look, and the font of a paragraph without text (its line is the style's).
    QTextCharFormat numberLook;
    QFont numberFont = font;
    const bool ownNumber = format.hasProperty(FootnoteNumberProperty);
    if (ownNumber) {
        const QTextCharFormat look = qvariant_cast<QTextFormat>(format.property(FootnoteNumberProperty)).toCharFormat();
        const QStringList faces = look.fontFamilies().toStringList();
        if (!faces.isEmpty())
            numberFont.setFamilies(faces);
        if (look.fontPointSize() > 0)
            numberFont.setPixelSize(std::max(1, qRound(look.fontPointSize() * 20)));
        numberLook.setFontFamilies(numberFont.families());
        numberLook.setProperty(QTextFormat::FontPixelSize, numberFont.pixelSize());
        numberLook.setVerticalAlignment(look.verticalAlignment());
    }
    // Where the first line hangs the number takes the hang's room at least, before what the file
    // put after it; a number wider than the hang runs straight on into the text, as Writer sets it.
    const bool hanging = first.textIndent() < 0;
    QString between = format.hasProperty(FootnoteLeadProperty) ? format.stringProperty(FootnoteLeadProperty)
                                                               : QString(hanging ? QStringLiteral("\t") : QString());
    const bool wide =
        hanging && QFontMetricsF(numberFont, TextDocument::twipDevice()).horizontalAdvance(mark) >= -first.textIndent();
    if (wide && between == QLatin1String("\t"))
        between.clear();
    else if (hanging && !wide && !between.startsWith(QLatin1Char('\t')))
        between.prepend(QLatin1Char('\t'));
    const QString lead = mark + between;

    NoteLines note;
    // Vertical spacing is kept in 96-dpi pixels, as the document's layout keeps it.
    constexpr qreal scale = kTwipsPerPixel;
    qreal y = 0;
    qsizetype start = 0; // where the paragraph starts in the note's text
    const QStringList texts = text.split(QLatin1Char('\n'));
    for (qsizetype k = 0; k < texts.size(); ++k) {
        const QTextBlockFormat &f = k < paras.size() ? paras[k] : plain;
        const QString own = k == 0 ? lead + texts[k] : texts[k];
        const int shift = k == 0 ? int(lead.size()) : 0;
        QList<QTextLayout::FormatRange> looks;
        if (k == 0 && ownNumber)
            looks.append({0, int(mark.size()), numberLook});
        for (const QTextLayout::FormatRange &r : runs) {
            const qsizetype from = std::max<qsizetype>(r.start, start);
            const qsizetype to = std::min<qsizetype>(r.start + r.length, start + texts[k].size());
            if (to <= from)
                continue;
            QTextCharFormat look;
            if (r.format.fontWeight() >= QFont::DemiBold)
                look.setFontWeight(QFont::Bold);
            look.setFontItalic(r.format.fontItalic());
            look.setFontUnderline(r.format.fontUnderline());
            look.setFontStrikeOut(r.format.fontStrikeOut());
            if (r.format.hasProperty(QTextFormat::ForegroundBrush))
                look.setForeground(r.format.foreground());
            // A note's lines are set in one size, but for what is raised or lowered.
            if (r.format.intProperty(ScriptProperty) || r.format.intProperty(RaiseProperty))
                raiseInNote(look, r.format, font, f.lineHeightType() == QTextBlockFormat::FixedHeight);
            else
                look.setVerticalAlignment(r.format.verticalAlignment());
            looks.append({int(from - start) + shift, int(to - from), look});
        }
        start += texts[k].size() + 1;
        auto layout = std::make_unique<QTextLayout>(own, own.isEmpty() ? numberFont : font, TextDocument::twipDevice());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setAlignment(f.alignment());
        option.setTextDirection(f.layoutDirection() == Qt::RightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        // Tab positions in those pixels too (the layout scales them to its device). The file
        // counts them from the note's edge, the layout from where a line starts: the first line
        // and the later ones each have theirs (right-to-left lines all the first line's).
        option.setTabStopDistance(twipsToPx(720));
        const qreal left = f.leftMargin(), right = f.rightMargin(), indent = f.textIndent();
        const bool rtl = f.layoutDirection() == Qt::RightToLeft;
        // A right-to-left paragraph's lines start on the right: its stops are counted from the
        // note's right edge, and the layout takes their kinds the other way round.
        const qreal edge = rtl ? right : left;
        const QList<QTextOption::Tab> stops = marginTabs(f);
        const qreal grid = option.tabStopDistance();
        qsizetype firstOwn = 0, laterOwn = 0;
        const auto lineTabs = [&](qreal start, qreal hanging, qsizetype *ownCount) {
            QList<QTextOption::Tab> tabs =
                noteLineTabs(stops, start / scale, hanging / scale, grid, width / scale, ownCount);
            for (QTextOption::Tab &t : tabs)
                t.type = layoutTabType(f, t.type);
            return tabs;
        };
        QTextOption later = option;
        option.setTabs(lineTabs(edge + indent, edge, &firstOwn));
        later.setTabs(lineTabs(edge, 0, &laterOwn));
        layout->setTextOption(option);
        layout->setFormats(looks);
        y += f.topMargin() * scale;
        layout->beginLayout();
        const int firstOfParagraph = int(note.lines.size());
        bool firstLine = true;
        bool carried = false; // the line before ended in a tab that goes on to this one
        for (QTextLine l = layout->createLine(); l.isValid(); l = layout->createLine()) {
            l.setLeadingIncluded(true); // as the document's layout sets it
            // The first line's indent is on the side the paragraph starts from.
            const qreal hang = firstLine ? indent : 0;
            // The line is broken by its own stops, set before its width.
            QTextOption lineOption = firstLine ? option : later;
            qsizetype ownStops = firstLine ? firstOwn : laterOwn;
            const qreal room = std::max<qreal>(1, width - left - right - hang);
            // A tab carried over from the line before takes the text to this line's first stop;
            // where that is the line's end, the tab fills a line of its own.
            qreal shift = 0;
            bool alone = false;
            if (carried) {
                const QList<QTextOption::Tab> tabs = lineOption.tabs();
                shift = (tabs.isEmpty() ? lineOption.tabStopDistance() : tabs.first().position) * scale;
                // The same where the first word after the tab does not fit between the stop and
                // the end: the text goes on to the line after.
                alone = shift >= room - 0.5;
                if (!alone) {
                    layout->setTextOption(lineOption);
                    l.setLineWidth(std::max<qreal>(1, room - shift));
                    const int end = l.textStart() + l.textLength();
                    alone = end < own.size() && !own[end - 1].isSpace() && !own[end].isSpace();
                }
                if (alone) {
                    shift = 0;
                } else {
                    const QList<QTextOption::Tab> after = shiftedTabs(tabs, shift / scale);
                    ownStops = std::max<qsizetype>(0, ownStops - (tabs.size() - after.size()));
                    lineOption.setTabs(after);
                }
            }
            layout->setTextOption(lineOption);
            l.setLineWidth(std::max<qreal>(1, room - shift));
            // The tab's own line is as tall as a line of the text after it.
            if (alone)
                y += f.lineHeight(l.height(), scale);
            if (!rtl)
                noteLineOverTab(l, *layout, lineOption, own, room - shift, scale);
            carried = noteLineEndTab(l, own, lineOption.tabs(), ownStops, lineOption.tabStopDistance(), room - shift,
                                     scale, rtl);
            l.setPosition(QPointF(rtl ? left : left + hang + shift, y));
            const qreal box = f.lineHeight(l.height(), scale);
            note.lines.push_back({l, y, y + box, layout.get(), lineOption});
            y += box;
            firstLine = false;
        }
        layout->endLayout();
        note.spans.push_back({firstOfParagraph, int(note.lines.size()), f.boolProperty(WidowControlProperty)});
        y += f.bottomMargin() * scale;
        note.after = f.bottomMargin() * scale;
        note.paragraphs.push_back(std::move(layout));
    }
    return note;
}

// A note measured for placing on pages: where each of its lines lies.
void measureNote(Note &note, const QFont &font, qreal width)
{
    const NoteLines lines = noteLayout(note.mark, note.format, font, width);
    note.tops.clear();
    note.bottoms.clear();
    for (const NoteLines::Line &l : lines.lines) {
        note.tops.push_back(l.top);
        note.bottoms.push_back(l.bottom);
    }
    note.after = lines.after;
    note.widowLines.assign(note.bottoms.size(), {-1, -1});
    for (const NoteLines::Paragraph &p : lines.spans)
        for (int i = p.first; p.widows && i < p.end; ++i)
            note.widowLines[size_t(i)] = {p.first, p.end};
}
} // namespace

// What is worked out from a story's layout: made again after any change of its text, formats or
// layout.
struct LayoutDerived {
    bool stale = true;
    std::vector<QMetaObject::Connection> watches;

    explicit LayoutDerived(QTextDocument *doc)
    {
        QAbstractTextDocumentLayout *layout = doc->documentLayout();
        const auto mark = [this] { stale = true; };
        watches.push_back(QObject::connect(doc, &QTextDocument::contentsChange, mark));
        watches.push_back(QObject::connect(layout, &QAbstractTextDocumentLayout::update, mark));
        watches.push_back(QObject::connect(layout, &QAbstractTextDocumentLayout::documentSizeChanged, mark));
    }
    ~LayoutDerived()
    {
        for (const QMetaObject::Connection &c : watches)
            QObject::disconnect(c);
    }
    LayoutDerived(const LayoutDerived &) = delete;
    LayoutDerived &operator=(const LayoutDerived &) = delete;
};

struct NotePlan : LayoutDerived {
    using LayoutDerived::LayoutDerived;
    std::vector<std::vector<Note>> pages; // by page, the first at 0
    // How far a page's last line reaches below its body: the layout lets a line whose spacing is
    // smaller than its glyphs cross the page edge a little, and the notes go below it.
    std::vector<qreal> overhang;
    int searched = -1;    // the notes there were when the least room for them was last looked for
    bool refused = false; // the pages cannot each give their own notes room (RunPlan::notesFit)
    int refusedAt = -1;   // the body's revision then
    // Whether each page gives its own notes room (PageRenderer::notesByPage), as told at the
    // body's revision `byPageAt` with the body's note room `byPageRoom`.
    bool byPage = false, anyNotes = false;
    int byPageAt = -1, byPageRoom = -1;
};

// Whether a page edge of the body's own layout parts kept paragraphs, or begins a page below space
// carried over from the page before.
struct KeepCheck : LayoutDerived {
    using LayoutDerived::LayoutDerived;
    bool broken = false;
    qreal height = -1; // the body's height on the page it was looked at for
    bool busy = false; // being acted on: pages asked for meanwhile (by a view told of an edit) wait
};

// Where the later sections' headers and footers begin, in the body's order: on the page a section
// starts on when it starts at its top (as after a page break), else on the page after.
struct SectionPlan : LayoutDerived {
    using LayoutDerived::LayoutDerived;
    struct Entry {
        int number;    // TextDocument::section
        int firstPage; // 1-based
    };
    std::vector<Entry> entries;
    int sections = 0; // the document's sections when it was made

    void build(const TextDocument &doc, qreal pageHeight);
};

// A story laid out apart from the body: a run of its paragraphs, with the body's pictures.
class RunDocument : public QTextDocument {
public:
    explicit RunDocument(QTextDocument *source) : m_source(source) {}

protected:
    QVariant loadResource(int type, const QUrl &name) override { return m_source->resource(type, name); }

private:
    QTextDocument *m_source;
};

// Where a run of sections with the same page and columns begins: its first paragraph, the section
// it begins with (0 the document's own) and the page and columns it is laid out with.
struct LaidOutSection {
    int block, number;
    SectionFormat format;
};
// The document's runs of sections in the body's order, the first its own.
static std::vector<LaidOutSection> laidOutSections(const TextDocument &doc);

// A paragraph whose page is broken before it to keep it with what it is kept with.
struct MovedParagraph {
    int block;                 // its number
    int horizon;               // the last paragraph looked at to find that it must move
    QTextBlockFormat before;   // its format before
    qreal previousBottom = -1; // the space below the paragraph before it, where that was taken off
    bool operator==(const MovedParagraph &) const = default;
};

// A table whose rows a column foot parts can go on in the next run: a run's copy then leaves out
// the rows of its first table before `cutAbove` (in the run before it) and those of its last table
// from `cutBelow` on (in the run after it), by the body table's row numbers; `base` is the body
// position that the copy's position 0 stands for once those rows are gone.
// A row the foot of the run's last page parts goes on in the next run: the run before keeps it
// whole in its copy but shows only its first `pages` layout pages, and the run after opens with
// it, each cell's text lifted above the page's top by what the page before showed of it (from
// body position `goesOn` of each cell of the row, in order; -1 where nothing of it is left).
struct TableCut {
    int above = 0, below = -1;
    int base = 0;
    int pages = 0;
    std::vector<int> goesOn;
};

// Where sections set a page or columns of their own, each run of sections that share them is
// laid out apart, as a copy of its paragraphs on its own page width (a column's, where it has
// columns) and body height. Its layout pages are its columns, left to right, page by page.
// Positions in a run's copy are body positions less the run's start.
struct RunPlan {
    struct Run {
        int start = 0, end = 0; // body positions: its first, and the end of its last paragraph
        int number = 0;         // the section it begins with: 0 the document's own
        SectionFormat format;
        PageSetup body; // the page as its body is laid out on it
        qreal columnWidth = 0;
        int count = 1;   // columns, as they fit the page
        qreal space = 0; // between two columns
        int firstPage = 1, pages = 1, layoutPages = 1;
        // A run that goes on below the run before it on that run's last page (a section that starts
        // within a page) takes one page: its columns begin `top` below the body's top, and are `h`
        // high (the room left there, or less where its columns are balanced); other runs' pages
        // are the body's height.
        qreal top = 0, h = 0;
        qreal used = 0; // how far down its last page its text reaches, below the body's top
        // Whether it opens its section on a page of its own (the document's start, a break, other
        // page setup): its first paragraph keeps its space above at the page's top, as after a
        // page break; where text only flows on to a new page it does not.
        bool opensPage = false;
        // A run that goes on from a line within a framed paragraph that a page edge parts opens
        // the box again at its page's top: the room of the box's line above that line, in `top`
        // (and taken off `h`). It then takes that one page.
        qreal reopened = 0;
        int noteRoom = 0; // what the body gave up for its notes (taken off body.bottom and h)
        std::unique_ptr<QTextDocument> doc;
        // The paragraphs of the copy (by number) whose page is broken before them to keep them
        // with what they are kept with.
        std::vector<MovedParagraph> moved;
        std::vector<std::vector<Note>> notes; // by its pages
        // The parts of notes carried over from the page before: its first page draws them first.
        std::vector<Note> carry;
        int columns() const { return count; }
        qreal height() const { return h; }
        int lastPage() const { return firstPage + pages - 1; }
        // A column laid out alone, beside others on its page (columns of unequal widths, or a first
        // column that keeps its paragraph's space above): its left from the body's left, the
        // space to the column before it and to the next (-1 for the last column), and which set
        // of columns side by side it belongs to (0 none).
        qreal x = 0, gapBefore = 0, gapAfter = -1;
        int beside = 0;
        // Rows of a table the run shares with the run before or after it (copyRun). Where it goes
        // on with a table from the run before, its copy begins at `copyFrom` in the body and its
        // own text at `first`; `start` is then the body position the copy's position 0 stands for.
        TableCut cut;
        int copyFrom = -1, first = -1;
        // A run that begins with a table below the paragraph before it, on that paragraph's page
        // (partAtSpacedTable): the space between them is not the table's. Its first page is that
        // page, whole, its copy leaving the first `lead` of it blank (a margin of `leadMargin`
        // above its first paragraph, the empty one before the table).
        bool tableBelowText = false;
        qreal lead = 0, leadMargin = 0;
        // Where the paginator stood when it ended the run and went on with the next (0 where it
        // does not follow such runs): two runs alike ended at the same place are followed by the
        // same runs, as their text goes on alike.
        int endedAt = 0;
        // Where its text begins on page `page`, below the body's top.
        qreal topOn(int page) const { return top + (page == firstPage ? lead : 0); }
        int ownStart() const { return first >= 0 ? first : start; }
        qreal columnLeft(int column) const { return body.left + x + column * (columnWidth + space); }
        bool holds(int position) const { return position >= ownStart() && position <= end; }
    };
    std::vector<Run> runs;
    bool stale = true;
    QMetaObject::Connection watch;
    // The body's text changes since the runs were laid out, as one range: from `changedFrom` to
    // `changedTo` in the body as it is now, which is `grown` characters longer than it was.
    int changedFrom = 0, changedTo = 0, grown = 0;
    int blocks = 0; // the body's paragraphs when the runs were laid out
    // Whether each page with footnotes gives up only the room its own notes need (a run of one
    // column is then parted at those pages), not the room of the run's fullest page.
    bool notesByPage = false;
    // What the plan was made from, besides the body's text.
    PageSetup page;
    Columns columns;
    int sections = 0;
    std::vector<qreal> hfHeights;

    ~RunPlan() { QObject::disconnect(watch); }
    // Lays the runs out. With `resume` (the body's text changed, nothing else), where the pages
    // give their notes room one by one in one section of one column, the runs that end before the
    // change but the last of them stay as they were and the rest is laid out again.
    void build(const TextDocument &doc, bool resume = false);
    // Takes the body's changes into the copies where they change no line of the paragraph they
    // fall in: typing within a line leaves every page as it was. False where the runs must be laid
    // out again (build), the copies then being left changed.
    bool update(QTextDocument *body);
    void noteChange(int position, int removed, int added);
    const Run *runOfPage(int page) const;
    // Whether a page's notes fit the room its body gave up for them.
    static bool pageNotesFit(const std::vector<Note> &page, int room)
    {
        return page.empty() || partsStack(page) <= room - kNoteGap + 1;
    }
    // Whether every page's notes fit.
    bool notesFit() const
    {
        for (const Run &r : runs)
            for (const std::vector<Note> &page : r.notes)
                if (!pageNotesFit(page, r.noteRoom))
                    return false;
        return true;
    }
    // The runs drawn on a page, top to bottom.
    std::vector<const Run *> runsOfPage(int page) const;
    const Run *runOfPosition(int position) const;
    int pages() const { return runs.empty() ? 1 : runs.back().firstPage + runs.back().pages - 1; }
};

// The paragraphs and tables of the main flow by their tops, and the framed paragraphs (those in
// tables too) by their tops with the lowest bottom so far.
struct PageIndex : LayoutDerived {
    using LayoutDerived::LayoutDerived;
    struct Piece {
        qreal top, bottom;
        int block;          // the block's number; a table's first
        bool table = false; // a table of the main flow
    };
    std::vector<Piece> flow;
    std::vector<Piece> framed;
    std::vector<qreal> framedReach; // the lowest bottom of framed[0..i]
    // The paragraphs in tables by the tops of their lines, with the lowest bottom of their lines
    // so far; made when first asked for, as only whole pages need them, not the editor's view.
    std::vector<Piece> cells;
    std::vector<qreal> cellsReach;
    bool cellsMade = false;

    void build(QTextDocument *doc);
    void makeCells(QTextDocument *doc);
    // The piece of the main flow at `y`: the last one that starts there or above.
    const Piece *flowAt(qreal y) const;
};

// Where a paragraph's lines lie. The layout's block rectangle is its position and size only; the
// paginator moves lines that would cross a page edge down inside it, so the last line can end
// below that rectangle.
static QRectF linesRect(QTextDocument *doc, const QTextBlock &b)
{
    const QRectF r = doc->documentLayout()->blockBoundingRect(b);
    const QTextLayout *layout = b.layout();
    if (layout->lineCount() == 0)
        return r;
    const QTextLine first = layout->lineAt(0);
    const QTextLine last = layout->lineAt(layout->lineCount() - 1);
    return QRectF(r.left(), r.top() + first.y(), r.width(), last.y() + last.height() - first.y());
}

void PageIndex::build(QTextDocument *doc)
{
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    stale = false;
    flow.clear();
    framed.clear();
    framedReach.clear();
    for (auto it = doc->rootFrame()->begin(); !it.atEnd(); ++it) {
        if (QTextFrame *f = it.currentFrame()) {
            const QRectF r = layout->frameBoundingRect(f);
            flow.push_back({r.top(), r.bottom(), doc->findBlock(f->firstPosition()).blockNumber(), true});
        } else {
            const QRectF r = layout->blockBoundingRect(it.currentBlock());
            flow.push_back({r.top(), r.bottom(), it.currentBlock().blockNumber()});
        }
    }
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (!(b.blockFormat().intProperty(FrameStyleProperty) & FrameSides))
            continue;
        const QRectF r = layout->blockBoundingRect(b);
        framed.push_back({r.top(), r.bottom(), b.blockNumber()});
    }
    std::stable_sort(framed.begin(), framed.end(), [](const Piece &a, const Piece &b) { return a.top < b.top; });
    qreal reach = std::numeric_limits<qreal>::lowest();
    for (const Piece &piece : framed) {
        reach = std::max(reach, piece.bottom);
        framedReach.push_back(reach);
    }
    cells.clear();
    cellsReach.clear();
    cellsMade = false;
}

void PageIndex::makeCells(QTextDocument *doc)
{
    cellsMade = true;
    for (const Piece &table : flow) {
        if (!table.table)
            continue;
        const QTextFrame *frame = doc->frameAt(doc->findBlockByNumber(table.block).position());
        for (QTextBlock b = doc->findBlockByNumber(table.block); b.isValid() && b.position() <= frame->lastPosition();
             b = b.next()) {
            if (!b.layout() || b.layout()->lineCount() == 0)
                continue;
            const QRectF r = linesRect(doc, b);
            cells.push_back({r.top(), r.bottom(), b.blockNumber()});
        }
    }
    std::stable_sort(cells.begin(), cells.end(), [](const Piece &a, const Piece &b) { return a.top < b.top; });
    qreal reach = std::numeric_limits<qreal>::lowest();
    for (const Piece &piece : cells) {
        reach = std::max(reach, piece.bottom);
        cellsReach.push_back(reach);
    }
}

const PageIndex::Piece *PageIndex::flowAt(qreal y) const
{
    const auto after =
        std::upper_bound(flow.begin(), flow.end(), y, [](qreal v, const Piece &piece) { return v < piece.top; });
    return after == flow.begin() ? nullptr : &*(after - 1);
}

PageRenderer::PageRenderer(TextDocument &doc) : m_doc(doc) {}

PageRenderer::~PageRenderer() = default;

PageIndex *PageRenderer::indexOf(QTextDocument *doc) const
{
    // Only the body is long enough to need one.
    if (doc != m_doc.body())
        return nullptr;
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    (void)layout->pageCount(); // the whole story laid out
    if (!m_index)
        m_index = std::make_unique<PageIndex>(doc);
    if (m_index->stale) {
        placeRightToLeftLines(doc);
        m_index->build(doc);
    }
    return m_index.get();
}

QString PageRenderer::tooLongMessage()
{
    return QStringLiteral("error %1 (document too long to lay out)").arg(ErrUnsupportedData);
}

int PageRenderer::pageCount() const
{
    if (const RunPlan *plan = runPlan())
        return plan->pages();
    fitFootnotes();
    return m_doc.pageCount();
}

qreal PageRenderer::bodyTop(int page) const
{
    fitFootnotes();
    return qreal(page - 1) * m_doc.bodyPage().bodyHeight();
}

// Where a line of a block stands for the page it is on, below the block's top: just under its
// top, where the paginator put it. Exact line spacing smaller than the font draws a line's top
// above its place (above the edge of the page it starts): such a line stands at its baseline.
static qreal lineMark(const QTextBlock &block, const QTextLine &line)
{
    const bool exact = block.blockFormat().lineHeightType() == QTextBlockFormat::FixedHeight;
    return line.y() + (exact ? line.ascent() : kEdge);
}

// The mark of the line that holds a position of a block, in the story's coordinates.
static qreal lineMark(const QTextBlock &block, int position)
{
    qreal y = block.document()->documentLayout()->blockBoundingRect(block).top();
    if (QTextLayout *layout = block.layout()) {
        const QTextLine line = layout->lineForTextPosition(position - block.position());
        if (line.isValid())
            y += lineMark(block, line);
    }
    return y;
}

// The header or footer story a section shows for one flag: its own, else that of the sections
// before it, else the document's.
static QTextDocument *sectionStory(const TextDocument &doc, int number, int flag)
{
    for (int i = number; i >= 1; --i)
        if (QTextDocument *d = doc.existingSectionHeaderFooter(i, flag))
            return d;
    return (doc.headerFooterFlags() & flag) ? doc.existingHeaderFooter(flag) : nullptr;
}

// The body position a run starts at: its first paragraph's, or where it starts with a table, the
// paragraph our model keeps before that table.
static int runStart(QTextDocument *body, int block)
{
    const QTextBlock b = body->findBlockByNumber(block);
    if (const QTextTable *t = QTextCursor(b).currentTable())
        return body->findBlock(std::max(0, t->firstPosition() - 1)).position();
    return b.position();
}

// Where a run that starts at a paragraph begins its own text: at a table that opens its section
// after a paragraph of the section before, the table's first cell; the copy then begins at the
// mark before the table, that paragraph staying with the run above. -1 where the run's text
// begins at its start.
static int tableRunFirst(QTextDocument *body, int block)
{
    const QTextBlock b = body->findBlockByNumber(block);
    const QTextTable *t = QTextCursor(b).currentTable();
    if (!t || t->firstPosition() < 2 || body->findBlock(t->firstPosition() - 1).length() <= 1)
        return -1;
    return t->firstPosition();
}

// A paragraph's format that keeps it with the next, whole or with widow control. Whether a story
// has such paragraphs: most have none, and their formats say so without a look at the paragraphs.
static bool keepFormat(const QTextFormat &f)
{
    return f.isBlockFormat() && (f.boolProperty(KeepWithNextProperty) || f.boolProperty(KeepTogetherProperty) ||
                                 f.boolProperty(WidowControlProperty));
}

static bool hasKeeps(const QTextDocument *doc)
{
    const QList<QTextFormat> formats = doc->allFormats();
    return std::any_of(formats.begin(), formats.end(), keepFormat);
}

// A table with rows of a height of their own (exactRowAcross), or with space above it
// (spacedTableAcross).
static bool rowHeightsFormat(const QTextFormat &f)
{
    return f.isTableFormat() && f.boolProperty(TableRowHeightsProperty);
}

static bool spacedTableFormat(const QTextFormat &f)
{
    return f.isTableFormat() && f.doubleProperty(QTextFormat::FrameTopMargin) > 0;
}

// Whether some paragraph of a story may have to begin a page of its own: one kept with others, or
// one with space above or below that a page edge can cross.
static bool mayMoveParagraphs(const QTextDocument *doc)
{
    if (hasKeeps(doc))
        return true;
    const QList<QTextFormat> formats = doc->allFormats();
    return std::any_of(formats.begin(), formats.end(), [](const QTextFormat &f) {
        return f.isBlockFormat() && (f.toBlockFormat().topMargin() > 0 || f.toBlockFormat().bottomMargin() > 0);
    });
}

namespace {
// A paragraph or table of a story's main flow, where its lines lie on the story's pages.
struct FlowItem {
    QTextBlock block; // its paragraph, or the first paragraph of a table
    bool table = false;
    qreal top = 0, bottom = 0; // its first line's top and last line's bottom
    int firstPage = 0, lastPage = 0;
    int lastBlock = 0; // the number of its last paragraph
};
} // namespace

static FlowItem flowItem(QTextDocument *doc, const QTextBlock &block, QTextFrame *table, qreal pageHeight)
{
    FlowItem item;
    item.block = block;
    item.table = table != nullptr;
    item.lastBlock = block.blockNumber();
    const auto pageOf = [&](qreal y) { return int(std::floor(y / pageHeight)); };
    if (table) {
        const QRectF first = linesRect(doc, block);
        const QRectF last = linesRect(doc, doc->findBlock(table->lastPosition()));
        item.top = first.top();
        item.bottom = last.bottom();
        item.firstPage = pageOf(first.top() + kEdge);
        item.lastPage = pageOf(last.bottom() - kEdge);
        item.lastBlock = doc->findBlock(table->lastPosition()).blockNumber();
        return item;
    }
    const QTextLayout *lines = block.layout();
    const qreal top = doc->documentLayout()->blockBoundingRect(block).top();
    if (!lines || lines->lineCount() == 0) {
        item.top = item.bottom = top;
        item.firstPage = item.lastPage = pageOf(top + kEdge);
        return item;
    }
    const QTextLine first = lines->lineAt(0), last = lines->lineAt(lines->lineCount() - 1);
    item.top = top + first.y();
    item.bottom = top + last.y() + last.height();
    item.firstPage = pageOf(top + lineMark(block, first));
    item.lastPage = pageOf(top + lineMark(block, last));
    return item;
}

// The room of a framed paragraph's side at a page edge that parts its box, in twips: Writer
// closes the box above the edge and opens it again below, though it joins a neighbour there.
static int edgeRoom(const QTextBlockFormat &f, int side)
{
    if (!(f.intProperty(FrameStyleProperty) & side))
        return 0;
    QTextBlockFormat alone = f;
    alone.clearProperty(FrameJoinProperty);
    return frameRoom(alone, side);
}

// The room under a framed paragraph's line at a page's foot for the line that closes its frame
// there, in twips.
static int closingRoom(const QTextBlockFormat &f)
{
    return edgeRoom(f, FrameBottom);
}

// Where a page edge should part a framed paragraph with a line above or below, as Writer parts
// it: a line whose page edge leaves no room under it for the line that closes the box there goes
// on to the next page, as does a line that the edge parts from the one before it, so that the
// box opens again there above it. -1 where the layout's lines stand so already, 0 where the first
// line goes (the whole paragraph), else the position of the first line that goes. The last line
// of a paragraph joined to the next needs no room, the box going on below it.
static int boxPartAt(QTextDocument *doc, const QTextBlock &b, qreal pageHeight)
{
    const QTextBlockFormat f = b.blockFormat();
    const QTextLayout *lines = b.layout();
    if (!(f.intProperty(FrameStyleProperty) & (FrameTop | FrameBottom)) || !lines || lines->lineCount() == 0)
        return -1;
    const qreal top = doc->documentLayout()->blockBoundingRect(b).top();
    const int n = lines->lineCount();
    const int closing = closingRoom(f);
    int before = -1;
    for (int k = 0; k < n; ++k) {
        const QTextLine l = lines->lineAt(k);
        // A line taller than a page crosses edges wherever it stands.
        if (l.height() >= pageHeight)
            return -1;
        const int page = int(std::floor((top + lineMark(b, l)) / pageHeight));
        const qreal room = k == n - 1 ? frameRoom(f, FrameBottom) : closing;
        const bool parted = k > 0 && page > before;
        const bool tight = top + l.y() + l.height() + room > (page + 1) * pageHeight + kEdge;
        before = page;
        if (parted || tight)
            return k == 0 ? 0 : b.position() + l.textStart();
    }
    return -1;
}

// Whether a page edge parts a framed paragraph of the story's main flow where Writer parts it
// otherwise (boxPartAt), besides taking it whole to the next page.
static bool boxAcrossEdge(QTextDocument *doc, qreal pageHeight)
{
    (void)doc->documentLayout()->pageCount(); // laid out whole
    for (auto it = doc->rootFrame()->begin(); !it.atEnd(); ++it) {
        const QTextBlock b = it.currentFrame() ? QTextBlock() : it.currentBlock();
        if (b.isValid() && b.isVisible() && boxPartAt(doc, b, pageHeight) > 0)
            return true;
    }
    return false;
}

// The first paragraph of a story's main flow that a kept paragraph should take to the next page,
// from paragraph `from` on: a paragraph kept whole whose lines run over a page edge, or the first
// of paragraphs kept with the next whose next item begins on a later page than they end. Kept
// lines longer than a page, and paragraphs at their page's top already, stay. An invalid block
// where there is none.
// A paragraph with widow control that a page edge parts leaving one line alone goes too, as
// Writer moves it: one line at a page's foot takes the paragraph to the next page; one line at a
// page's head takes a line with it where two are left above, and `*split` is then set to where in
// the paragraph the next page should begin (where splits are not asked for, it moves whole).
// `horizon`, where given, is set to the last paragraph the finding looked at.
static QTextBlock brokenKeep(QTextDocument *doc, qreal pageHeight, int from = 0, int *horizon = nullptr,
                             int *split = nullptr)
{
    // Laid out whole first: the layout made only up to a paragraph loses the rest when a format
    // changes before it. A paragraph moved down lays the story out again from before it, which can
    // leave a line across a page's foot.
    (void)doc->documentLayout()->pageCount();
    mendPageEdges(doc);
    std::vector<FlowItem> items;
    const auto atPageTop = [&](const FlowItem &item) { return item.top - item.firstPage * pageHeight <= 2 * kEdge; };
    // A paragraph that moves with the paragraphs kept with it, as long as they are on its page.
    const auto withKept = [&](size_t i) -> QTextBlock {
        size_t start = i;
        while (start > 0 && !items[start - 1].table &&
               items[start - 1].block.blockFormat().boolProperty(KeepWithNextProperty) &&
               items[start - 1].lastPage == items[i].firstPage && items[i].top - items[start - 1].top < pageHeight / 2)
            --start;
        return atPageTop(items[start]) ? QTextBlock() : items[start].block;
    };
    // A framed paragraph that a page edge parts where Writer does not (boxPartAt): from the line
    // that should go on, where splits are asked for; whole where its first line goes.
    const auto boxBroken = [&](size_t i) -> QTextBlock {
        const FlowItem &item = items[i];
        const int at = boxPartAt(doc, item.block, pageHeight);
        if (at == 0)
            return withKept(i);
        if (at < 0 || !split)
            return QTextBlock();
        *split = at;
        return item.block;
    };
    // A paragraph whose own lines a page edge parts as it should not.
    const auto ownBroken = [&](size_t i) -> QTextBlock {
        const FlowItem &item = items[i];
        if (item.table || item.block.blockNumber() < from)
            return QTextBlock();
        if (item.lastPage == item.firstPage)
            return boxBroken(i);
        const QTextBlockFormat f = item.block.blockFormat();
        if (f.boolProperty(KeepTogetherProperty) && item.bottom - item.top <= pageHeight && !atPageTop(item)) {
            // Its headings go along; where they open the page already it goes alone.
            const QTextBlock along = withKept(i);
            return along.isValid() ? along : item.block;
        }
        const QTextLayout *lines = item.block.layout();
        if (!f.boolProperty(WidowControlProperty) || !lines)
            return boxBroken(i);
        const qreal top = doc->documentLayout()->blockBoundingRect(item.block).top();
        const int n = lines->lineCount();
        const auto pageOfLine = [&](int k) {
            return int(std::floor((top + lineMark(item.block, lines->lineAt(k))) / pageHeight));
        };
        int onFirst = 0, onLast = 0;
        for (int k = 0; k < n; ++k) {
            const int page = pageOfLine(k);
            onFirst += page == item.firstPage;
            onLast += page == item.lastPage;
        }
        if (onFirst < 2)
            return withKept(i);
        if (onLast >= 2)
            return boxBroken(i);
        // The line before the last goes along, where two lines stay above; else all of them do.
        const int at = n - onLast - 1;
        if (item.lastPage - item.firstPage == 1 && onFirst - 1 < 2)
            return withKept(i);
        const int position = item.block.position() + lines->lineAt(at).textStart();
        // A list item's number would come again on the next page: it moves whole.
        if (!split || at <= 0 || item.block.textList())
            return withKept(i);
        *split = position;
        return item.block;
    };
    // The paragraph looked at, waiting for the item after it.
    const auto broken = [&]() -> QTextBlock {
        const size_t i = items.size() - 2;
        const FlowItem &item = items[i];
        if (item.table || item.block.blockNumber() < from)
            return QTextBlock();
        if (const QTextBlock own = ownBroken(i); own.isValid())
            return own;
        const QTextBlockFormat f = item.block.blockFormat();
        const FlowItem &next = items[i + 1];
        if (!f.boolProperty(KeepWithNextProperty) || next.firstPage <= item.lastPage)
            return QTextBlock();
        // Where the next begins a page of its own, nothing could keep them together.
        if (startsPage(next.block) || (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter))
            return QTextBlock();
        // The paragraphs kept with this one go along, as long as they fit on a page with it and
        // the first line of the next.
        size_t start = i;
        while (start > 0 && !items[start - 1].table &&
               items[start - 1].block.blockFormat().boolProperty(KeepWithNextProperty) &&
               item.bottom - items[start - 1].top <= pageHeight - (next.bottom - next.top))
            --start;
        if (!atPageTop(items[start]) && items[start].firstPage == item.lastPage)
            return items[start].block;
        return QTextBlock();
    };
    // A paragraph whose space above, or the space below the paragraph before it, crosses the edge
    // of the page its first line opens: the layout carries what is left of it over to the top of
    // that page, where Writer begins the page with the line itself.
    const auto carried = [&]() -> QTextBlock {
        const FlowItem &item = items.back();
        const FlowItem &prev = items[items.size() - 2];
        if (item.table || prev.table || item.block.blockNumber() < from || item.firstPage <= prev.lastPage ||
            !item.block.layout() || item.block.layout()->lineCount() == 0)
            return QTextBlock();
        // After a page break the space above stays, as the paragraph's own.
        if ((item.block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) ||
            (prev.block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter))
            return QTextBlock();
        const qreal edge = item.firstPage * pageHeight;
        const qreal top = doc->documentLayout()->blockBoundingRect(item.block).top();
        if (top <= edge + 2 * kEdge || prev.bottom > edge + kEdge)
            return QTextBlock();
        // Paragraphs kept with it go along where they are on the page before.
        const QTextBlock along = withKept(items.size() - 1);
        return along.isValid() ? along : item.block;
    };
    for (auto it = doc->rootFrame()->begin(); !it.atEnd(); ++it) {
        QTextFrame *f = it.currentFrame();
        const QTextBlock b = f ? doc->findBlock(f->firstPosition()) : it.currentBlock();
        if (!b.isValid())
            continue;
        // A few paragraphs before `from` for those kept with the next to go along.
        if (b.blockNumber() + 8 < from)
            continue;
        items.push_back(flowItem(doc, b, f, pageHeight));
        if (items.size() >= 2) {
            QTextBlock found = broken();
            if (!found.isValid())
                found = carried();
            if (found.isValid()) {
                if (horizon)
                    *horizon = items.back().lastBlock;
                return found;
            }
        }
    }
    // The last paragraph can only break a keep of its own lines.
    if (!items.empty()) {
        const QTextBlock own = ownBroken(items.size() - 1);
        if (own.isValid() && horizon)
            *horizon = std::numeric_limits<int>::max();
        return own;
    }
    return QTextBlock();
}

// The table of the story's main flow whose first paragraph `b` is, right after the paragraph
// `prev` (one with text: an empty one before a table is laid out apart).
static QTextTable *tableOpenedBy(QTextDocument *doc, const QTextBlock &prev, const QTextBlock &b)
{
    auto *table = qobject_cast<QTextTable *>(doc->frameAt(b.position()));
    if (!table || table->parentFrame() != doc->rootFrame() || table->firstPosition() != b.position() ||
        prev.length() <= 1 || doc->frameAt(prev.position()) != doc->rootFrame())
        return nullptr;
    return table;
}

// A cell's padding above and below its text together: its own, or else the table's.
static qreal cellPaddingAcross(const QTextTableCellFormat &f, const QTextTableFormat &tf)
{
    return (f.hasProperty(QTextFormat::TableCellTopPadding) ? f.topPadding() : tf.cellPadding()) +
           (f.hasProperty(QTextFormat::TableCellBottomPadding) ? f.bottomPadding() : tf.cellPadding());
}

// Where a table follows a paragraph and its first row does not fit on that paragraph's page below
// the space after it, Writer begins the next page with the row: the space stays behind. A row of
// several lines (not one kept on one page) stays where its first line fits there, the page's foot
// parting it. The layout keeps that space as the table's top margin, which it would put at the
// new page's top; returns how much of it to leave out (layout pixels), 0 where the row goes on
// below the paragraph.
static qreal spaceBelowBeforeTableTop(QTextDocument *doc, const QTextBlock &prev, const QTextBlock &b, qreal scale)
{
    QTextTable *table = tableOpenedBy(doc, prev, b);
    if (!table || startsPage(b))
        return 0;
    const QTextBlockFormat full = withoutPageCut(prev.blockFormat());
    if (full.bottomMargin() <= 0)
        return 0;
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    const qreal pageHeight = doc->pageSize().height();
    const qreal end = layout->blockBoundingRect(prev).bottom();
    if (end <= kEdge)
        return 0;
    const qreal edge = std::ceil((end - kEdge) / pageHeight) * pageHeight;
    // The first row's height: its tallest cell, lines and padding; or to the foot of its cells'
    // first lines, where the row may be parted.
    const QTextTableFormat tf = table->format();
    const bool kept = table->cellAt(0, 0).format().boolProperty(RowKeepProperty);
    qreal row = 0;
    for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(0, c);
        if (!cell.isValid() || cell.rowSpan() > 1)
            continue;
        const QTextBlock first = doc->findBlock(cell.firstPosition()), last = doc->findBlock(cell.lastPosition());
        const QTextTableCellFormat cf = cell.format().toTableCellFormat();
        const qreal padding = cellPaddingAcross(cf, tf);
        qreal bottom = layout->blockBoundingRect(last).bottom();
        if (const QTextLayout *lines = first.layout(); !kept && lines && lines->lineCount() > 0)
            bottom = std::min(bottom, layout->blockBoundingRect(first).top() + lines->lineAt(0).y() +
                                          lines->lineAt(0).height());
        row = std::max(row, bottom - layout->blockBoundingRect(first).top() + padding * scale);
    }
    if (end + full.bottomMargin() * scale + row <= edge + kEdge)
        return 0;
    return full.bottomMargin();
}

static qreal cellTopLine(const QTextTableCellFormat &f);
static qreal cellBottomLine(const QTextTableCellFormat &f);

// Whether some cell of a story has a line above or below its text.
static bool hasRowLines(const QTextDocument *doc)
{
    const QList<QTextFormat> formats = doc->allFormats();
    return std::any_of(formats.begin(), formats.end(), [](const QTextFormat &f) {
        return f.isTableCellFormat() &&
               (cellTopLine(f.toTableCellFormat()) > 0 || cellBottomLine(f.toTableCellFormat()) > 0);
    });
}

// The room the layout leaves above a cell's text where its row goes on at a page's top: the
// story's and the table's space, lines and padding and the cell's own padding, less the
// layout-only room the cell was given.
static qreal pageTopTextRoom(QTextDocument *doc, const QTextTableFormat &tf, const QTextTableCellFormat &cf)
{
    const QTextFrameFormat story = doc->rootFrame()->frameFormat();
    return story.topMargin() + story.border() + story.padding() + tf.topMargin() + tf.border() + tf.padding() +
           (cf.hasProperty(QTextFormat::TableCellTopPadding) ? cf.topPadding() : tf.cellPadding()) -
           cf.doubleProperty(CellTopRoomProperty) - cf.doubleProperty(CellPageTopRoomProperty);
}

// A row split at a page's foot between two paragraphs of a cell goes on at the next page's top,
// where the layout sets the paragraph `b` that goes on right under the page's top (or lower, where
// the line spacing of the paragraph before reaches over the edge); Writer opens the row's rest
// under its cells' whole top line, as it opens a row that begins there (a cell with no line above
// it under its line below, as that rest is drawn). The space above `b` is made to reach over the
// edge down to there: what its top margin gets (pixels, below 0), or 0 where `b` does not go on a
// split row so. Measured on a layout without such space.
static qreal cellRestCut(QTextDocument *doc, const QTextBlock &prev, const QTextBlock &b, qreal scale)
{
    auto *t = qobject_cast<QTextTable *>(doc->frameAt(b.position()));
    if (!t || t->parentFrame() != doc->rootFrame() || doc->frameAt(prev.position()) != t)
        return 0;
    const QTextTableCell cell = t->cellAt(b.position());
    if (!cell.isValid() || cell.rowSpan() > 1 || t->cellAt(prev.position()) != cell)
        return 0;
    const QTextLayout *lines = b.layout(), *before = prev.layout();
    if (!lines || !before || lines->lineCount() == 0 || before->lineCount() == 0 || !b.isVisible())
        return 0;
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    const qreal pageHeight = doc->pageSize().height();
    const qreal top = layout->blockBoundingRect(b).top();
    const qreal page = std::floor((top + lineMark(b, lines->lineAt(0))) / pageHeight);
    const qreal above = layout->blockBoundingRect(prev).top() + lineMark(prev, before->lineAt(before->lineCount() - 1));
    if (page <= std::floor(above / pageHeight))
        return 0;
    qreal line = 0;
    for (int c = 0; c < t->columns(); ++c) {
        const QTextTableCell each = t->cellAt(cell.row(), c);
        if (each.row() != cell.row() || each.column() != c || each.rowSpan() > 1)
            continue;
        const QTextTableCellFormat f = each.format().toTableCellFormat();
        line = std::max(line, cellTopLine(f) > 0 ? cellTopLine(f) : cellBottomLine(f));
    }
    if (!(line > 0))
        return 0;
    // The layout goes on with a cell at a page's top under the table's space above it and the
    // cell's padding; the room that sets a cell's text as low as its row's others' there is the
    // rest's top line's.
    const qreal room = pageTopTextRoom(doc, t->format(), cell.format().toTableCellFormat());
    return std::min<qreal>(0, (top - page * pageHeight) / scale - room - line);
}

// The layout moves a row of a table of the story whole to the next page where its cells' first
// lines do not fit under the row above, and sets its text there under half the line at its top,
// as it parts a line between two rows; Writer sets it under that whole line: the line that opens
// the row there, the cell's own top line or else the line under the cell above. Each such cell
// gets the room its text is short of that (CellPageTopRoomProperty), any other cell none; with
// `none`, no cell gets any. Laid out again until every row stands so, as a row set lower moves
// the rows below it down. Returns whether anything changed.
static bool openRowsAtPageTops(QTextDocument *doc, bool none = false)
{
    const qreal pageHeight = doc->pageSize().height();
    if (!(pageHeight > 0) || doc->isRedoAvailable())
        return false;
    const QList<QTextFormat> formats = doc->allFormats();
    const bool rowLines = !none && hasRowLines(doc);
    if (!rowLines && std::none_of(formats.begin(), formats.end(),
                                  [](const QTextFormat &f) { return f.hasProperty(CellPageTopRoomProperty); }))
        return false;
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    const QPaintDevice *device = layout->paintDevice();
    const qreal scale = device ? device->logicalDpiY() / 96.0 : 1.0;
    // Where a cell's text begins and where its lowest line lies (story coordinates); none for a
    // cell without laid-out lines.
    const auto textTop = [&](const QTextTableCell &cell) -> std::optional<qreal> {
        const QTextBlock first = doc->findBlock(cell.firstPosition());
        const QTextLayout *lines = first.layout();
        if (!first.isVisible() || !lines || lines->lineCount() == 0)
            return std::nullopt;
        return layout->blockBoundingRect(first).top();
    };
    // The foot of a cell's text, the lowest of its lines' (-1 where it has none), and, with `first`,
    // that of its first line.
    const auto textFoot = [&](const QTextTableCell &cell, bool first) {
        qreal low = -1;
        for (QTextBlock b = doc->findBlock(cell.firstPosition()); b.isValid() && b.position() <= cell.lastPosition();
             b = b.next()) {
            const QTextLayout *lines = b.layout();
            if (!b.isVisible() || !lines || lines->lineCount() == 0)
                continue;
            const QTextLine l = lines->lineAt(first ? 0 : lines->lineCount() - 1);
            low = std::max(low, layout->blockBoundingRect(b).top() + l.y() + l.height());
            if (first)
                break;
        }
        return low;
    };
    bool changed = false;
    for (int pass = 0; pass < 8; ++pass) {
        (void)layout->pageCount(); // laid out whole
        std::vector<std::pair<QTextTableCell, qreal>> rooms;
        for (QTextFrame *frame : doc->rootFrame()->childFrames()) {
            auto *t = qobject_cast<QTextTable *>(frame);
            if (!t)
                continue;
            const QTextTableFormat tf = t->format();
            for (int r = 0; r < t->rows(); ++r) {
                std::vector<QTextTableCell> cells;
                bool whole = r > 0 && rowLines; // no cell reaches into the row or past it
                for (int c = 0; c < t->columns(); ++c) {
                    const QTextTableCell cell = t->cellAt(r, c);
                    whole = whole && cell.row() == r && cell.rowSpan() == 1;
                    if (cell.row() == r && cell.column() == c)
                        cells.push_back(cell);
                }
                // The page the row's text begins on, the foot of the row above's, and what the row
                // needs below it on that row's page: its cells' first lines, or all of their text
                // where the row is kept whole, with their padding and lines.
                const bool kept = !cells.empty() && cells.front().format().boolProperty(RowKeepProperty);
                qreal page = -1, above = -1, need = 0, line = 0;
                for (int c = 0; whole && c < t->columns(); ++c) {
                    const QTextTableCell up = t->cellAt(r - 1, c), here = t->cellAt(r, c);
                    whole = up.row() + up.rowSpan() == r;
                    if (!whole || here.column() != c)
                        continue;
                    const QTextTableCellFormat f = here.format().toTableCellFormat(),
                                               upper = up.format().toTableCellFormat();
                    if (const std::optional<qreal> top = textTop(here)) {
                        const qreal foot = textFoot(here, !kept);
                        page = std::max(page, std::floor((foot - kEdge) / pageHeight));
                        need =
                            std::max(need, foot - *top +
                                               (cellPaddingAcross(f, tf) + cellTopLine(f) + cellBottomLine(f)) * scale);
                    }
                    if (up.column() == c)
                        above = std::max(above, textFoot(up, false));
                    line = std::max(line, cellTopLine(f) > 0 ? cellTopLine(f) : cellBottomLine(upper));
                }
                // A row that would fit under the row above is where the layout's own paging put
                // it (as below space it carries over to each page), not moved.
                const qreal abovePage = std::floor((above - kEdge) / pageHeight);
                whole = whole && page >= 0 && above >= 0 && page == abovePage + 1 && line > 0 &&
                        above + need > page * pageHeight - kEdge;
                for (const QTextTableCell &cell : cells) {
                    const QTextTableCellFormat cf = cell.format().toTableCellFormat();
                    const qreal has = cf.doubleProperty(CellPageTopRoomProperty);
                    qreal want = 0;
                    if (const std::optional<qreal> top = whole ? textTop(cell) : std::nullopt) {
                        // The layout's room above a cell's text at a page's top, past the line.
                        const qreal room = pageTopTextRoom(doc, tf, cf);
                        want = std::max<qreal>(0, has - ((*top - page * pageHeight) / scale - room - line));
                    }
                    if (std::abs(want - has) > 1e-3)
                        rooms.push_back({cell, want});
                }
            }
        }
        if (rooms.empty())
            break;
        setCellRooms(doc, rooms, CellPageTopRoomProperty, true);
        changed = true;
    }
    return changed;
}

// Where the body's own layout begins a page inside the space between two paragraphs, it carries
// what is left of that space over to the new page's top; Writer begins such a page with the next
// paragraph's line. The space that crosses the edge is left out of the margins of the two
// paragraphs (TopCutProperty, BottomCutProperty), and given back where the edge has moved on. A
// page break keeps the space above, as the paragraph's own. Edits join the last undo step (none is
// made where there was no history) and leave the modified flag as it was; while there is something
// to redo, nothing is changed, as an edit would take the redo away. Returns whether anything
// changed. With `none`, every paragraph gets its space back (for a document paged from a copy).
static bool cutSpaceAtPageTops(QTextDocument *doc, bool none = false)
{
    const qreal pageHeight = doc->pageSize().height();
    if (!(pageHeight > 0) || doc->isRedoAvailable())
        return false;
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    // The layout scales margins as it scales pixels for its device.
    const QPaintDevice *device = layout->paintDevice();
    const qreal scale = device ? device->logicalDpiY() / 96.0 : 1.0;
    const bool rowLines = !none && hasRowLines(doc);
    if (none || (!mayMoveParagraphs(doc) && !rowLines)) {
        // Nothing has spacing, but cuts may have come along in pasted formats.
        const QList<QTextFormat> formats = doc->allFormats();
        if (std::none_of(formats.begin(), formats.end(), [](const QTextFormat &f) {
                return f.hasProperty(TopCutProperty) || f.hasProperty(BottomCutProperty);
            }))
            return false;
    }
    (void)layout->pageCount(); // laid out whole
    const bool history = doc->isUndoAvailable();
    const bool modified = doc->isModified();
    bool changed = false;
    const auto apply = [&](const QTextBlock &b, const QTextBlockFormat &f) {
        QTextCursor c(b);
        if (history)
            c.joinPreviousEditBlock();
        else
            c.beginEditBlock();
        c.setBlockFormat(f);
        c.endEditBlock();
        changed = true;
    };
    // The margins a paragraph should have: its own with `top` and `bottom` (layout pixels) left out
    // (a `top` below 0 is added).
    const auto cut = [](QTextBlockFormat f, qreal top, qreal bottom) {
        f = withoutPageCut(f);
        if (top != 0) {
            f.setTopMargin(f.topMargin() - top);
            f.setProperty(TopCutProperty, top);
        }
        if (bottom > 0) {
            f.setBottomMargin(f.bottomMargin() - bottom);
            f.setProperty(BottomCutProperty, bottom);
        }
        return f;
    };
    const auto same = [](qreal a, qreal b) { return std::abs(a - b) < 1e-3; };
    QTextFrame *root = doc->rootFrame();
    // The cells' paragraphs are measured without the space that opens a split row's rest.
    bool opened = false;
    for (QTextBlock b = doc->begin(); rowLines && b.isValid(); b = b.next()) {
        if (b.blockFormat().hasProperty(TopCutProperty) && doc->frameAt(b.position()) != root) {
            apply(b, withoutPageCut(b.blockFormat()));
            opened = true;
        }
    }
    if (opened)
        (void)layout->pageCount();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QTextBlock prev = b.previous();
        const QTextBlockFormat f = b.blockFormat(), full = withoutPageCut(f);
        qreal top = 0, bottom = 0; // what b's space above and prev's space below should leave out
        const bool flow = prev.isValid() && prev.isVisible() && b.isVisible() && prev.layout() &&
                          prev.layout()->lineCount() > 0 && doc->frameAt(b.position()) == root &&
                          doc->frameAt(prev.position()) == root &&
                          !(full.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) &&
                          !(prev.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter) && b.layout() &&
                          b.layout()->lineCount() > 0;
        if (flow && !none) {
            const QTextBlockFormat pf = prev.blockFormat(), pfull = withoutPageCut(pf);
            // Where the paragraph before ends: the layout put this one's top a margin below it.
            const qreal margin = std::max(f.topMargin(), pf.bottomMargin()) * scale;
            const qreal end = layout->blockBoundingRect(b).top() - margin;
            const qreal want = std::max(full.topMargin(), pfull.bottomMargin()) * scale;
            const qreal edge = std::ceil((end - kEdge) / pageHeight) * pageHeight;
            if (end > kEdge && end + want > edge + kEdge) {
                const qreal room = std::max<qreal>(0, edge - end) / scale;
                // A frame's line and its distance from the text stay, as Writer draws the line
                // at the page's top or foot; only the spacing goes.
                // One joined to the box above opens that box again at the page's top.
                const qreal open = full.topMargin() - twipsToPx(edgeRoom(full, FrameTop)) - room;
                top = (full.intProperty(FrameJoinProperty) & JoinsAbove) ? open : std::max<qreal>(0, open);
                bottom = std::max<qreal>(0, pfull.bottomMargin() - twipsToPx(frameRoom(pfull, FrameBottom)) - room);
            } else if (const int own = edgeRoom(full, FrameTop);
                       end > kEdge && own > 0 &&
                       end + want + b.layout()->lineAt(0).height() + twipsToPx(closingRoom(full)) * scale >
                           edge + kEdge) {
                // The space fits above the edge but the first line does not, or not with the room
                // of the line that closes the frame under it there: the layout begins the next
                // page with that line, where Writer keeps the frame's line and distance above it.
                // The margin reaches over the edge by that much.
                top = full.topMargin() - twipsToPx(own) - std::max<qreal>(0, edge - end) / scale;
            }
        }
        if (rowLines && prev.isValid() && doc->frameAt(b.position()) != root) {
            if (const qreal open = cellRestCut(doc, prev, b, scale); open < 0)
                top = full.topMargin() - std::max(full.topMargin(), withoutPageCut(prev.blockFormat()).bottomMargin()) +
                      open;
        }
        if (!none && prev.isValid() && prev.isVisible() && prev.layout() && prev.layout()->lineCount() > 0 &&
            doc->frameAt(prev.position()) == root)
            bottom = std::max(bottom, spaceBelowBeforeTableTop(doc, prev, b, scale));
        if (prev.isValid() && !same(prev.blockFormat().doubleProperty(BottomCutProperty), bottom)) {
            const QTextBlockFormat pf = prev.blockFormat();
            apply(prev, cut(pf, pf.doubleProperty(TopCutProperty), bottom));
        }
        // The table's top margin is the space after the paragraph before it, as that now is; one
        // whose space stays behind begins the next page.
        if (QTextTable *table = prev.isValid() ? tableOpenedBy(doc, prev, b) : nullptr) {
            const QTextTableFormat was = table->format();
            const bool pageTop = bottom > 0 && !none;
            if (!same(was.topMargin(), prev.blockFormat().bottomMargin()) ||
                pageTop != was.boolProperty(TablePageTopProperty)) {
                QTextCursor c(doc);
                if (history)
                    c.joinPreviousEditBlock();
                else
                    c.beginEditBlock();
                QTextTableFormat tf = was;
                tf.setTopMargin(prev.blockFormat().bottomMargin());
                if (pageTop) {
                    tf.setProperty(TablePageTopProperty, true);
                    tf.setPageBreakPolicy(was.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
                } else if (was.boolProperty(TablePageTopProperty)) {
                    tf.clearProperty(TablePageTopProperty);
                    tf.setPageBreakPolicy(was.pageBreakPolicy() & ~QTextFormat::PageBreak_AlwaysBefore);
                }
                table->setFormat(tf);
                c.endEditBlock();
                changed = true;
            }
        }
        if (!same(b.blockFormat().doubleProperty(TopCutProperty), top))
            apply(b, cut(b.blockFormat(), top, b.blockFormat().doubleProperty(BottomCutProperty)));
        // The last paragraph has nothing below it to leave its space out for.
        if (!b.next().isValid() && b.blockFormat().hasProperty(BottomCutProperty))
            apply(b, cut(b.blockFormat(), b.blockFormat().doubleProperty(TopCutProperty), 0));
    }
    if (!changed)
        return false;
    if (!history)
        doc->clearUndoRedoStacks(QTextDocument::UndoStack);
    doc->setModified(modified);
    return true;
}

// A run's copy is paged apart from the body (cutSpaceAtPageTops leaves it alone): a row of it split
// between two paragraphs of a cell opens its rest under its cells' top line alike. Returns whether
// anything changed.
static bool openSplitRowRests(QTextDocument *doc)
{
    if (!(doc->pageSize().height() > 0) || !hasRowLines(doc))
        return false;
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    const QPaintDevice *device = layout->paintDevice();
    const qreal scale = device ? device->logicalDpiY() / 96.0 : 1.0;
    (void)layout->pageCount(); // laid out whole
    QTextFrame *root = doc->rootFrame();
    bool changed = false;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QTextBlock prev = b.previous();
        if (!prev.isValid() || doc->frameAt(b.position()) == root)
            continue;
        const qreal open = cellRestCut(doc, prev, b, scale);
        if (!(open < 0))
            continue;
        QTextBlockFormat f = withoutPageCut(b.blockFormat());
        const qreal top = f.topMargin() - std::max(f.topMargin(), prev.blockFormat().bottomMargin()) + open;
        f.setTopMargin(f.topMargin() - top);
        f.setProperty(TopCutProperty, top);
        QTextCursor(b).setBlockFormat(f);
        changed = true;
    }
    return changed;
}

// The space below the paragraph before a moved one would open the page: it stays on the page
// before, where nothing follows it. What it was, or -1 where there was none to take off.
static qreal dropSpaceBelowBefore(const QTextBlock &b)
{
    const QTextBlock before = b.previous();
    if (!before.isValid() || b.document()->frameAt(before.position()) != b.document()->frameAt(b.position()))
        return -1;
    QTextBlockFormat f = before.blockFormat();
    const qreal bottom = f.bottomMargin();
    if (bottom <= 0)
        return -1;
    f.setBottomMargin(0);
    QTextCursor(before).setBlockFormat(f);
    return bottom;
}

// Qt lays out again only the paragraphs a change of format touches and moves those below as they
// were laid out: a picture beside the text in a paragraph below stays where it stood, and the
// lines laid out again keep clear of it there. Where one follows `b`, all from `b` on is laid
// out afresh, each picture with its paragraph.
static void layOutPicturesAgainFrom(const QTextBlock &b)
{
    QTextDocument *doc = const_cast<QTextDocument *>(b.document());
    const QList<QTextFrame *> frames = doc->rootFrame()->childFrames();
    if (std::none_of(frames.begin(), frames.end(), [&](const QTextFrame *f) {
            return isPictureFrame(f) && f->firstPosition() > b.position() &&
                   f->frameFormat().position() != QTextFrameFormat::InFlow;
        }))
        return;
    doc->markContentsDirty(b.position(), doc->characterCount() - b.position());
}

// Gives a paragraph its page break: Writer begins such a page with the paragraph's line, without
// its space above; a framed one keeps the room of its frame's line above it there.
static MovedParagraph moveToNextPage(const QTextBlock &b, int horizon)
{
    QTextBlockFormat f = b.blockFormat();
    MovedParagraph moved{b.blockNumber(), horizon, f};
    f.setPageBreakPolicy(f.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
    f.setTopMargin(twipsToPx(edgeRoom(f, FrameTop)));
    QTextCursor(b).setBlockFormat(f);
    moved.previousBottom = dropSpaceBelowBefore(b);
    return moved;
}

// Puts a moved paragraph and the one before it back as they were.
static void unmove(QTextDocument *doc, const MovedParagraph &m)
{
    const QTextBlock b = doc->findBlockByNumber(m.block);
    QTextCursor(b).setBlockFormat(m.before);
    if (const QTextBlock before = b.previous(); m.previousBottom >= 0 && before.isValid()) {
        QTextBlockFormat f = before.blockFormat();
        f.setBottomMargin(m.previousBottom);
        QTextCursor(before).setBlockFormat(f);
    }
}

// Breaks the page before each kept paragraph that a page edge parts from what it is kept with,
// first to last from paragraph `from`, each laid out again before the next is looked for, and
// adds them to `moved`. Where `earlier` holds the paragraphs an earlier layout moved and a
// paragraph after `edited` is moved that was one of them, everything after it is as it was then:
// those after it are moved again at once and the search ends. Where `split` is given, a paragraph
// with widow control that must go on to the next page from a line within it ends the search: the
// position of that line is returned, else -1.
static int keepParagraphs(QTextDocument *doc, qreal pageHeight, std::vector<MovedParagraph> *moved, int from = 0,
                          const std::vector<MovedParagraph> &earlier = {}, int edited = -1, bool split = false)
{
    if (!mayMoveParagraphs(doc))
        return -1;
    // A bound on the rounds: each moves one paragraph, and a long document has few such edges.
    for (int round = 0; round < 2000; ++round) {
        int horizon = 0, at = -1;
        const QTextBlock b = brokenKeep(doc, pageHeight, from, &horizon, split ? &at : nullptr);
        if (!b.isValid())
            return -1;
        if (at >= 0)
            return at;
        moved->push_back(moveToNextPage(b, horizon));
        layOutPicturesAgainFrom(b);
        from = b.blockNumber() + 1;
        if (b.blockNumber() <= edited)
            continue;
        const auto same = std::find_if(earlier.begin(), earlier.end(),
                                       [&](const MovedParagraph &m) { return m.block == b.blockNumber(); });
        if (same == earlier.end())
            continue;
        // The page starts with the same paragraph as before, and the text after it is the same.
        QTextCursor c(doc);
        c.beginEditBlock();
        for (auto it = same + 1; it != earlier.end(); ++it) {
            const QTextBlock again = doc->findBlockByNumber(it->block);
            QTextBlockFormat f = it->before;
            f.setPageBreakPolicy(f.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
            f.setTopMargin(twipsToPx(edgeRoom(f, FrameTop)));
            QTextCursor(again).setBlockFormat(f);
            MovedParagraph m = *it;
            m.previousBottom = dropSpaceBelowBefore(again);
            moved->push_back(m);
        }
        c.endEditBlock();
        layOutPicturesAgainFrom(doc->findBlockByNumber(same->block));
        return -1;
    }
    return -1;
}

// Marks the paragraph Qt keeps after every table, where a copy ends with a table the run ends in
// (or at its last cell): it is not the run's (laidOutPages).
constexpr int kClosingBlockProperty = QTextFormat::UserProperty + 0x800;
// On a run's copy whose first row's rest is set up (liftRowRest).
constexpr char kRowRestLiftedKey[] = "rowRestLifted";
static void closeAfterLastTable(QTextDocument *d, QTextDocument *body, int end)
{
    const auto *table = qobject_cast<QTextTable *>(body->frameAt(end));
    if (!table || end > table->lastPosition())
        return;
    const QTextBlock last = d->lastBlock();
    if (last.length() > 1 || !last.previous().isValid() || !QTextCursor(last.previous()).currentTable())
        return;
    QTextBlockFormat f = last.blockFormat();
    f.setProperty(kClosingBlockProperty, true);
    QTextCursor(last).setBlockFormat(f);
}

// The layout pages a run's copy fills: the paragraph after its last table that is not the run's
// (closeAfterLastTable) does not make a page of its own.
static int laidOutPages(QTextDocument *d, qreal pageHeight)
{
    const int pages = std::max(1, d->pageCount());
    const QTextBlock last = d->lastBlock();
    if (pages < 2 || !last.blockFormat().boolProperty(kClosingBlockProperty))
        return pages;
    const QTextTable *table = QTextCursor(last.previous()).currentTable();
    while (table && table->parentFrame() != d->rootFrame())
        table = qobject_cast<const QTextTable *>(table->parentFrame());
    if (!table)
        return pages;
    // Its last row's foot: the layout can leave room below it that is not the row's.
    qreal bottom = 0;
    for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(table->rows() - 1, c);
        const QTextTableCellFormat f = cell.format().toTableCellFormat();
        bottom = std::max(bottom, linesRect(d, d->findBlock(cell.lastPosition())).bottom() + f.bottomPadding() +
                                      cellBottomLine(f));
    }
    return std::clamp(int(std::floor((bottom - kEdge) / pageHeight)) + 1, 1, pages);
}

// A copy of the body's paragraphs from `start` to `end` (the end of a paragraph), laid out alone.
// A run that ends within a justified paragraph ends with one of its lines that is not its last:
// that line is justified as the others, not set as the paragraph's end.
static void justifyCutParagraph(QTextDocument *copy, QTextDocument *body, int end)
{
    const QTextBlock b = body->findBlock(end);
    if (!b.isValid() || end <= b.position() || end >= b.position() + b.length() - 1 ||
        (b.blockFormat().alignment() & Qt::AlignHorizontal_Mask) != Qt::AlignJustify ||
        QTextCursor(b).currentFrame() != body->rootFrame())
        return;
    // A line a line break ends is not justified.
    if (body->characterAt(end - 1) == QChar::LineSeparator)
        return;
    if (QTextLayout *lines = copy->lastBlock().layout())
        lines->setFlags(Qt::TextJustificationForced);
}

static std::unique_ptr<QTextDocument> copyRun(QTextDocument *body, int start, int end, const TableCut &cut = {})
{
    auto d = std::make_unique<RunDocument>(body);
    d->setUndoRedoEnabled(false);
    // Its page fields are drawn as the body's are.
    if (auto *fields = dynamic_cast<QObject *>(body->documentLayout()->handlerForObject(kPageFieldObject)))
        d->documentLayout()->registerHandler(kPageFieldObject, fields);
    d->setDefaultFont(body->defaultFont());
    d->setDefaultTextOption(body->defaultTextOption());
    d->rootFrame()->setFrameFormat(body->rootFrame()->frameFormat());
    layOutSmallCapsAsWriter(d.get());
    const int ownEnd = end;
    // A run that ends with a table ends at the mark after its last cell: the selection takes that
    // mark in, or a table the run starts at would be left out of the copy.
    if (const auto *table = qobject_cast<QTextTable *>(body->frameAt(end));
        table && table->lastPosition() == end && start < table->firstPosition() && end + 1 < body->characterCount())
        ++end;
    QTextCursor from(body);
    from.setPosition(start);
    from.setPosition(end, QTextCursor::KeepAnchor);
    QTextCursor to(d.get());
    to.insertFragment(QTextDocumentFragment(from));
    // The copy is paged apart: what the body's own page tops left out is back.
    const QList<QTextFormat> formats = d->allFormats();
    if (std::any_of(formats.begin(), formats.end(), [](const QTextFormat &f) {
            return f.hasProperty(TopCutProperty) || f.hasProperty(BottomCutProperty);
        })) {
        QTextCursor each(d.get());
        for (QTextBlock b = d->begin(); b.isValid(); b = b.next()) {
            const QTextBlockFormat f = b.blockFormat();
            if (f.hasProperty(TopCutProperty) || f.hasProperty(BottomCutProperty)) {
                each.setPosition(b.position());
                each.setBlockFormat(withoutPageCut(f));
            }
        }
    }
    QTextCursor c(d.get());
    // (A table the run ends in is copied whole, so its copy is longer: the paragraph is told by the
    // text the run's first paragraph has from its start.)
    const QTextBlock opening = body->findBlock(start);
    const bool longer =
        cut.below < 0 ? d->characterCount() > end - start + 1 : opening.position() + opening.length() - 1 > start;
    if (cut.above == 0 && longer && d->begin().length() == 1 && d->blockCount() > 1) {
        // A run that starts with a list item gets an empty paragraph before it from Qt, which
        // would move the positions and leave a page with only that item's number: it goes.
        c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        const QTextBlockFormat own = d->begin().next().blockFormat();
        c.removeSelectedText();
        c.setBlockFormat(own);
    }
    if (cut.above > 0 || cut.below >= 0) {
        const QList<QTextFrame *> tables = d->rootFrame()->childFrames();
        auto *first = qobject_cast<QTextTable *>(firstFlowFrame(tables));
        auto *last = qobject_cast<QTextTable *>(lastFlowFrame(tables));
        // The copy holds its tables whole, as the body has them.
        if (last && cut.below > 0 && cut.below < last->rows())
            last->removeRows(cut.below, last->rows() - cut.below);
        if (first && cut.above > 0 && cut.above < first->rows())
            first->removeRows(0, cut.above);
    }
    numberListsAs(d.get(), body, cut.above > 0 ? cut.base : start);
    if (cut.above > 0) {
        // Only the room our model keeps before a table: the table goes on from the run before.
        c.setBlockFormat(QTextBlockFormat());
        const QList<QTextFrame *> frames = d->rootFrame()->childFrames();
        if (auto *table = qobject_cast<QTextTable *>(firstFlowFrame(frames))) {
            QTextTableFormat tf = table->format();
            tf.setTopMargin(0);
            tf.setPageBreakPolicy(tf.pageBreakPolicy() & ~QTextFormat::PageBreak_AlwaysBefore);
            table->setFormat(tf);
        }
        closeAfterLastTable(d.get(), body, ownEnd);
        justifyCutParagraph(d.get(), body, ownEnd);
        return d;
    }
    // The first paragraph keeps its own format, in the copy's own list; at the run's top its page
    // break would only leave an empty page before it.
    const QTextBlock first = body->findBlock(start);
    QTextBlockFormat format = userSpacing(first.blockFormat());
    format.setPageBreakPolicy(format.pageBreakPolicy() & ~QTextFormat::PageBreak_AlwaysBefore);
    format.setObjectIndex(c.blockFormat().objectIndex());
    // A paragraph taken up from a line within it goes on without its space above and first-line
    // indent.
    if (start > first.position()) {
        format.setTopMargin(0);
        const QList<QTextOption::Tab> tabs = marginTabs(format); // they stay where they are on the page
        format.setTextIndent(0);
        setMarginTabs(format, tabs, defaultTabGrid(body));
    }
    c.setBlockFormat(format);
    c.setBlockCharFormat(first.charFormat());
    const QList<QTextFrame *> frames = d->rootFrame()->childFrames();
    auto *table = qobject_cast<QTextTable *>(firstFlowFrame(frames));
    if (table && table->firstPosition() <= 2) {
        QTextTableFormat tf = table->format();
        tf.setPageBreakPolicy(tf.pageBreakPolicy() & ~QTextFormat::PageBreak_AlwaysBefore);
        table->setFormat(tf);
    }
    closeAfterLastTable(d.get(), body, ownEnd);
    justifyCutParagraph(d.get(), body, ownEnd);
    return d;
}

// The space above a paged story's first paragraph that its first line does not take
// (keepSpaceAboveFirstLine), in the layout's units; 0 where there is none or it stays out.
static qreal openingSpace(QTextDocument *doc)
{
    const QTextBlock b = doc->begin();
    const QTextBlockFormat f = b.blockFormat();
    if (!(doc->pageSize().height() > 0) || f.hasProperty(FirstLineSpaceProperty) || f.topMargin() <= 0)
        return 0;
    // The empty paragraph our model keeps before a table that opens the story is never drawn.
    const QTextFrame *next = doc->frameAt(b.position() + 1);
    if (QTextCursor(b).currentFrame() != doc->rootFrame() || (b.length() == 1 && next && next != doc->rootFrame()))
        return 0;
    return f.topMargin() * kTwipsPerPixel;
}

// The least room left on a page for columns of unequal widths that start within it to go on there.
constexpr qreal kLeastRoom = 720;

// Whether the first line of a run laid out below text on a page ends within that page: a line at
// a page's top stays there even where it is taller than the page, so a run that begins where not
// even its first line fits starts on the next page instead.
static bool firstLineFits(const RunPlan::Run &r)
{
    QTextDocument *d = r.doc.get();
    for (QTextBlock b = d->begin(); b.isValid(); b = b.next()) {
        // The empty paragraph our model keeps before a table takes no line of the page.
        const QTextFrame *next = d->frameAt(b.position() + 1);
        if (b.length() == 1 && next && next != d->rootFrame())
            continue;
        const QTextLayout *lines = b.layout();
        if (!lines || lines->lineCount() == 0)
            continue;
        const QTextLine first = lines->lineAt(0);
        const qreal top = d->documentLayout()->blockBoundingRect(b).top() + first.y();
        return top >= r.h || top + first.height() <= r.h + kEdge;
    }
    return true;
}

// A run of the same section and page, without its layout.
static RunPlan::Run sharedCopy(const RunPlan::Run &r)
{
    RunPlan::Run c;
    c.start = r.start;
    c.end = r.end;
    c.number = r.number;
    c.format = r.format;
    c.body = r.body;
    c.columnWidth = r.columnWidth;
    c.count = r.count;
    c.space = r.space;
    c.h = r.h + r.reopened;
    c.noteRoom = r.noteRoom;
    c.x = r.x;
    c.gapBefore = r.gapBefore;
    c.gapAfter = r.gapAfter;
    c.beside = r.beside;
    return c;
}

// Makes a run begin where `from` begins: at its first position, or in its table.
static void goOnFrom(RunPlan::Run &to, const RunPlan::Run &from)
{
    to.start = from.start;
    to.first = from.first;
    to.copyFrom = from.copyFrom;
    to.cut = from.cut;
    to.tableBelowText = from.tableBelowText;
    to.lead = from.lead;
    to.leadMargin = from.leadMargin;
}

// Makes a run that goes on at a new page's top from a framed paragraph of the main flow, or from
// a line within one, open the box there below the box's line and its distance from the text
// (Run::reopened): the layout sets no space above a story's first line.
static void openBoxAgain(RunPlan::Run &r, QTextDocument *body)
{
    const QTextBlock b = body->findBlock(r.start);
    if (r.first >= 0 || r.top > 0 || !b.isValid() || body->frameAt(b.position()) != body->rootFrame())
        return;
    const int room = edgeRoom(b.blockFormat(), FrameTop);
    if (room <= 0 || room >= r.h / 2)
        return;
    r.opensPage = true;
    r.reopened = room;
    r.top = room;
    r.h -= room;
}

// A run's copy of the body, its shared tables cut.
static std::unique_ptr<QTextDocument> copyOf(const RunPlan::Run &r, QTextDocument *body)
{
    TableCut cut = r.cut;
    cut.base = r.start;
    std::unique_ptr<QTextDocument> d = copyRun(body, r.copyFrom >= 0 ? r.copyFrom : r.start, r.end, cut);
    if (r.tableBelowText) {
        // The paragraph the table is below is the run before's: its text and space are this run's
        // lead.
        QTextCursor c(d.get());
        QTextBlockFormat f = c.blockFormat();
        f.setTopMargin(r.leadMargin);
        f.setBottomMargin(0);
        c.setBlockFormat(f);
        const QList<QTextFrame *> frames = d->rootFrame()->childFrames();
        if (auto *table = qobject_cast<QTextTable *>(firstFlowFrame(frames))) {
            QTextTableFormat tf = table->format();
            tf.setTopMargin(0);
            table->setFormat(tf);
        }
    }
    return d;
}

// Gives a run back the room its notes took, before it is laid out again.
static void dropNoteRoom(RunPlan::Run &r)
{
    r.body.bottom -= r.noteRoom;
    r.h += r.noteRoom;
    r.noteRoom = 0;
}

// Gives a run's body `room` at its foot for its notes.
static void setNoteRoom(RunPlan::Run &r, int room)
{
    dropNoteRoom(r);
    r.body.bottom += room;
    r.h -= room;
    r.noteRoom = room;
}

// A run that goes on with a row parted at the foot of the page before (TableCut::goesOn) opens
// with that row: each cell's text is set higher (its top padding less) by what that page showed
// of the cell, so that those lines stand above the run's top, out of sight, and the rest opens it.
// Measured once on a copy, as that row's text stands at the copy's top.
static void liftRowRest(RunPlan::Run &r)
{
    QTextDocument *d = r.doc.get();
    if (r.cut.goesOn.empty() || d->property(kRowRestLiftedKey).toBool())
        return;
    d->setProperty(kRowRestLiftedKey, true);
    auto *table = qobject_cast<QTextTable *>(firstFlowFrame(d->rootFrame()->childFrames()));
    if (!table || table->rows() == 0)
        return;
    QAbstractTextDocumentLayout *layout = d->documentLayout();
    (void)layout->pageCount(); // laid out whole
    const QPaintDevice *device = layout->paintDevice();
    const qreal scale = device ? device->logicalDpiY() / 96.0 : 1.0;
    std::vector<std::pair<QTextTableCell, qreal>> lifts;
    size_t i = 0;
    for (int c = 0; c < table->columns() && i < r.cut.goesOn.size(); ++c) {
        const QTextTableCell cell = table->cellAt(0, c);
        if (cell.row() != 0 || cell.column() != c)
            continue;
        const int from = r.cut.goesOn[i++];
        const QTextBlock first = d->findBlock(cell.firstPosition());
        qreal top = -1, foot = -1;
        for (QTextBlock b = first; b.isValid() && b.position() <= cell.lastPosition(); b = b.next()) {
            const QTextLayout *lines = b.layout();
            if (!b.isVisible() || !lines || lines->lineCount() == 0)
                continue;
            const qreal y = layout->blockBoundingRect(b).top();
            if (top < 0)
                top = y + lines->lineAt(0).y();
            const QTextLine last = lines->lineAt(lines->lineCount() - 1);
            foot = y + last.y() + last.height();
        }
        if (top < 0)
            continue;
        qreal to = foot;
        if (const int at = from - r.start; from >= 0 && at >= cell.firstPosition() && at <= cell.lastPosition()) {
            const QTextBlock b = d->findBlock(at);
            const QTextLine line = b.layout() ? b.layout()->lineForTextPosition(at - b.position()) : QTextLine();
            if (line.isValid())
                to = layout->blockBoundingRect(b).top() + line.y();
        }
        if (to > top)
            lifts.push_back({cell, to - top});
    }
    // (The layout sets no space above a cell's first paragraph: the cell's top padding is what
    // gives.)
    const QTextTableFormat tf = table->format();
    for (const auto &[cell, lift] : lifts) {
        QTextTableCellFormat f = cell.format().toTableCellFormat();
        const qreal padding = f.hasProperty(QTextFormat::TableCellTopPadding) ? f.topPadding() : tf.cellPadding();
        f.setTopPadding(padding - lift / scale);
        QTextTableCell(cell).setFormat(f);
    }
}

// Lays a run's copy out on its columns, `r.h` high, and puts each of its footnotes on the page of
// its mark. Returns what each page's notes need below the body (the rule's gap with them; 0 for a
// page without notes). `split` as for layOutRun.
static std::vector<qreal> placeRun(RunPlan::Run &r, const QFont &font, int *split)
{
    const int n = r.count;
    // Where its columns reach the body's foot, a picture beside the text at a column's foot hangs on
    // into the room below, down to the paper's edge, as on the body's own pages.
    const qreal foot = r.body.top + r.top + r.h;
    const bool atFoot = r.top + r.h >= r.body.bodyHeight() - 1;
    r.doc->setProperty(kPictureRoomBelowKey, atFoot ? std::max<qreal>(0, r.body.height - foot) : 0);
    TextDocument::prepareLayout(r.doc.get(), int(r.columnWidth), int(r.h));
    liftRowRest(r);
    // One that goes on below another run has that space in its `top`.
    if (r.opensPage && r.top == 0)
        keepSpaceAboveFirstLine(r.doc.get());
    const int at = keepParagraphs(r.doc.get(), r.h, &r.moved, 0, {}, -1, split != nullptr);
    if (split)
        *split = at;
    mendPageEdges(r.doc.get());
    if (openSplitRowRests(r.doc.get()) | openRowsAtPageTops(r.doc.get()))
        mendPageEdges(r.doc.get());
    r.layoutPages = laidOutPages(r.doc.get(), r.h);
    // The rest of a row parted at its last page's foot is the next run's.
    if (r.cut.pages > 0)
        r.layoutPages = std::min(r.layoutPages, r.cut.pages);
    r.pages = (r.layoutPages + n - 1) / n;
    r.notes.assign(size_t(r.pages), {});
    r.notes[0] = r.carry;
    std::vector<qreal> need(size_t(r.pages), 0);
    forEachNote(r.doc.get(), [&](const QTextBlock &b, int position, Note note) {
        measureNote(note, font, r.body.bodyWidth());
        if (note.bottoms.empty() || note.height() <= 0)
            return;
        note.to = int(note.bottoms.size());
        note.markTop = note.markBottom = r.doc->documentLayout()->blockBoundingRect(b).top();
        if (const QTextLine line = b.layout() ? b.layout()->lineForTextPosition(position - b.position()) : QTextLine();
            line.isValid()) {
            note.markTop += line.y();
            note.markBottom = note.markTop + line.height();
        }
        // The marks of a parted row's lines that another run shows are that run's.
        const qreal mark = lineMark(b, position);
        if (mark < 0 || (r.cut.pages > 0 && int(mark / r.h) >= r.cut.pages))
            return;
        const int page = std::clamp(int(mark / r.h) / n, 0, r.pages - 1);
        r.notes[size_t(page)].push_back(std::move(note));
    });
    for (size_t page = 0; page < need.size(); ++page)
        if (!r.notes[page].empty())
            need[page] = partsStack(r.notes[page]) + kNoteGap;
    return need;
}

// Gives back the space above each table of a run's copy that began a page in the body's own
// layout: the run's pages end elsewhere where its notes take room from them.
static void dropTablePageTops(QTextDocument *d)
{
    for (QTextFrame *frame : d->rootFrame()->childFrames()) {
        auto *table = qobject_cast<QTextTable *>(frame);
        if (!table || !table->format().boolProperty(TablePageTopProperty))
            continue;
        QTextTableFormat tf = table->format();
        tf.clearProperty(TablePageTopProperty);
        tf.setPageBreakPolicy(tf.pageBreakPolicy() & ~QTextFormat::PageBreak_AlwaysBefore);
        if (const QTextBlock before = d->findBlock(table->firstPosition() - 1);
            before.isValid() && d->frameAt(before.position()) == d->rootFrame())
            tf.setTopMargin(before.blockFormat().bottomMargin());
        table->setFormat(tf);
    }
}

// Lays a run's paragraphs out on its columns, `r.h` high. Its footnotes go under the body of their
// page, across the page's width: the body gives up the room the fullest page's notes need (up to
// half of it), as on the document's page. Where `split` is given, a paragraph with widow control
// that must go on to the next page from a line within it is left as it is, and `*split` is set to
// where in the copy that line starts (else -1).
static void layOutRun(RunPlan::Run &r, QTextDocument *body, const QFont &font, int *split = nullptr)
{
    dropNoteRoom(r);
    r.doc = copyOf(r, body);
    r.moved.clear();
    int room = 0;
    // The notes the shorter pages hold can take more room again: a third round gives them that.
    for (int round = 0; round < 3; ++round) {
        const std::vector<qreal> needs = placeRun(r, font, split);
        const qreal need = needs.empty() ? 0 : *std::max_element(needs.begin(), needs.end());
        const int more = std::max(room, std::min(int(std::ceil(need)), int((r.h + r.noteRoom) / 2)));
        if (need <= room || round == 2 || more == room)
            break;
        room = more;
        setNoteRoom(r, room);
        if (round == 0)
            dropTablePageTops(r.doc.get());
    }
}

// Lays a run out afresh with `room` given up for its notes, as layOutRun would where its notes need
// that room.
static void layOutAtRoom(RunPlan::Run &r, QTextDocument *body, const QFont &font, int room)
{
    setNoteRoom(r, 0);
    r.doc = copyOf(r, body);
    r.moved.clear();
    setNoteRoom(r, room);
    if (room > 0)
        dropTablePageTops(r.doc.get());
    placeRun(r, font, nullptr);
}

// The paragraphs and tables of a run's main flow with where they lie on its layout pages.
static std::vector<FlowItem> flowOf(const RunPlan::Run &r)
{
    std::vector<FlowItem> items;
    QTextDocument *d = r.doc.get();
    for (auto it = d->rootFrame()->begin(); !it.atEnd(); ++it) {
        QTextFrame *f = it.currentFrame();
        const QTextBlock b = f ? d->findBlock(f->firstPosition()) : it.currentBlock();
        if (b.isValid())
            items.push_back(flowItem(d, b, f, r.h));
    }
    return items;
}

// Where in a run's copy the paragraph or table starts that is the first to reach layout page
// `page` (one that begins above it and runs on goes along whole); 0 where that is the first.
static int splitBefore(const RunPlan::Run &r, int page)
{
    for (const FlowItem &item : flowOf(r)) {
        if (item.lastPage < page)
            continue;
        int at = item.block.position();
        if (item.table)
            return r.doc->findBlock(std::max(0, at - 1)).position();
        // A paragraph that begins above the page goes on there from its first line on it, as
        // the layout splits it between pages.
        const QTextLayout *lines = item.block.layout();
        const qreal top = r.doc->documentLayout()->blockBoundingRect(item.block).top();
        for (int i = 0; lines && item.firstPage < page && i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            if (int(std::floor((top + lineMark(item.block, line)) / r.h)) >= page)
                return at + line.textStart();
        }
        return at;
    }
    return 0;
}

// Where in a run's copy the table starts (its first cell) that is the first item to reach layout
// page `page` and begins there, below a paragraph with text; -1 where there is none such.
static int tableOpeningPage(const RunPlan::Run &r, int page)
{
    for (const FlowItem &item : flowOf(r)) {
        if (item.lastPage < page)
            continue;
        if (!item.table || item.firstPage < page || item.block.position() < 2)
            return -1;
        return r.doc->findBlock(item.block.position() - 1).length() > 1 ? item.block.position() : -1;
    }
    return -1;
}

// Ends a run before the table tableOpeningPage finds, where what comes before it then fits above
// layout page `page`: the body position of the table's first cell, the run laid out without it.
// -1, the run as it was, where there is no such table or the rest does not fit.
static int endBeforeTable(RunPlan::Run &r, int page, QTextDocument *body, const QFont &font)
{
    const int table = r.copyFrom < 0 ? tableOpeningPage(r, page) : -1;
    if (table <= 0)
        return -1;
    const int end = r.end;
    r.end = r.start + table - 1;
    layOutRun(r, body, font);
    if (r.layoutPages <= page)
        return r.start + table;
    r.end = end;
    layOutRun(r, body, font);
    return -1;
}

// Where a run starting at `from` in the body may end and still hold, whole, the page of the first
// footnote mark from there on and the page before it: the end of the first paragraph (of the main
// flow, after no table) two pages of `height` below the mark on the body's own layout, whose pages
// are no taller. -1 where no mark follows, or the body ends first.
static int noteWindowEnd(QTextDocument *body, int from, qreal height)
{
    qreal mark = -1;
    QTextBlock b = body->findBlock(from);
    for (; b.isValid() && mark < 0; b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.isValid() && f.position() >= from && f.charFormat().hasProperty(FootnoteProperty)) {
                mark = lineMark(b, f.position());
                break;
            }
        }
    if (mark < 0)
        return -1;
    QAbstractTextDocumentLayout *layout = body->documentLayout();
    for (; b.isValid(); b = b.next()) {
        const QTextBlock before = b.previous();
        if (body->frameAt(b.position()) != body->rootFrame() || !before.isValid() ||
            body->frameAt(before.position()) != body->rootFrame())
            continue;
        if (layout->blockBoundingRect(b).top() >= mark + 2 * height)
            return b.position() - 1;
    }
    return -1;
}

// The room a run's first page gives up for its notes, laid out `whole` high with none given up,
// as Writer fills a page: the body keeps its lines down to each mark as long as the notes up to it
// fit below them. A note that does not fit whole below its mark's line takes the rest of the page,
// the body ending at that line, and goes on at the next page's foot; a mark's line below which not
// even the first line of its note fits goes to the next page with its note. The parts of notes
// carried over from the page before come first. The notes take four fifths of the body at most,
// in whole lines; the body keeps the rest, lines after a mark there included.
static int firstPageNoteRoom(const RunPlan::Run &r, qreal whole)
{
    if (r.notes.empty())
        return 0;
    const qreal least = whole / 5; // the body's least height
    const qreal most = whole - least;
    const std::vector<Note> &notes = r.notes[0];
    // The room the notes' whole lines take of `most`, as the page draws them, where `room` reaches
    // it.
    const auto capped = [&](qreal room) {
        if (room < most - 1)
            return int(std::ceil(room));
        qreal used = 0;
        for (size_t i = 0; i < notes.size(); ++i) {
            const Note &n = notes[i];
            const qreal left = most - kNoteGap - used - (i > 0 ? notes[i - 1].after : 0);
            const int to = n.partWithin(left, n.to);
            if (to == n.from)
                break;
            used += (i > 0 ? notes[i - 1].after : 0) + n.bottoms[size_t(to - 1)] - n.top();
            if (to < n.to)
                break;
        }
        return int(std::ceil(used + kNoteGap));
    };
    const size_t carried = std::min(r.carry.size(), notes.size());
    qreal stack = 0; // the notes above, each with the space after it
    for (size_t i = 0; i < carried; ++i)
        stack += notes[i].bottoms[size_t(notes[i].to - 1)] - notes[i].top() + notes[i].after;
    qreal room = carried > 0 ? stack - notes[carried - 1].after + kNoteGap : 0;
    for (size_t i = carried; i < notes.size() && room < most; ++i) {
        const Note &n = notes[i];
        const qreal bottom = std::max(n.markBottom, least);
        const qreal below = whole - bottom - kNoteGap; // the room below the mark's line
        if (n.markBottom > least && stack + n.bottoms.front() > below)
            return capped(std::max(room, whole - n.markTop));
        if (stack + n.height() > below) {
            // Where its widow control lets no part of it stand below the mark, it goes on to the
            // next page whole, the mark's line staying: so do the notes after it.
            if (n.partWithin(below - stack, n.to) == n.from)
                return capped(room);
            return capped(std::max(room, std::floor(whole - bottom)));
        }
        stack += n.height() + n.after;
        room = stack - n.after + kNoteGap;
    }
    return capped(room);
}

static bool cutTable(RunPlan::Run &r, RunPlan::Run &rest, int page, QTextDocument *body, const QFont &font,
                     int before = -1, int room = -1, bool partRow = false);

// Parts a run of one column after its first page with footnotes, or before it where pages without
// notes come first, so that a page gives up only the room its own notes need, as Writer sets them:
// `r` keeps the pages before the cut, laid out again, and `tail` is the rest. A table that runs on
// across that edge is parted between its rows (cutTable). False where the run has no notes, or no
// page edge to cut at (its last page holds its first notes, or the rows of a table across that
// edge cannot be parted there): it is then laid out as layOutRun lays it out.
static bool splitAtNotes(RunPlan::Run &r, RunPlan::Run &tail, QTextDocument *body, const QFont &font)
{
    if (r.count != 1)
        return false;
    const qreal whole = r.h + r.noteRoom;
    setNoteRoom(r, 0);
    r.doc = copyOf(r, body);
    dropTablePageTops(r.doc.get());
    r.moved.clear();
    // Where a paragraph with widow control goes on to the next page from a line within it.
    int widowSplit = -1;
    std::vector<qreal> need = placeRun(r, font, &widowSplit);
    const auto noted = std::find_if(need.begin(), need.end(), [](qreal q) { return q > 0; });
    if (noted == need.end())
        return false; // laid out as layOutRun lays out a run without notes
    int page = int(noted - need.begin());
    int room = 0;
    if (page == 0) {
        // The first page alone, its body shortened by its notes: the marks it then holds.
        room = firstPageNoteRoom(r, whole);
        setNoteRoom(r, room);
        need = placeRun(r, font, &widowSplit);
        page = 1;
    }
    int cut = 0;
    bool tableCut = false;
    // Such a paragraph on the way there parts the run at that line, as the page before ends there;
    // one that a later edge parts is the tail's, the run not keeping a page beyond the cut.
    if (widowSplit > 0 && int(lineMark(r.doc->findBlock(widowSplit), widowSplit) / r.h) < page)
        cut = widowSplit;
    else if (page < r.pages) {
        const std::vector<FlowItem> items = flowOf(r);
        const auto reaching =
            std::find_if(items.begin(), items.end(), [&](const FlowItem &item) { return item.lastPage >= page; });
        if (reaching != items.end() && !(reaching->table && reaching->firstPage < page))
            cut = splitBefore(r, page);
        else if (reaching != items.end())
            // A table that runs on across that edge is parted there between its rows, so that the
            // pages after it keep their own room.
            tableCut = cutTable(r, tail, page, body, font, -1, room, true);
    }
    if (cut <= 0 && !tableCut) {
        layOutRun(r, body, font);
        return false;
    }
    if (!tableCut) {
        tail = sharedCopy(r);
        tail.start = r.start + cut;
        r.end = tail.start - 1;
    }
    layOutAtRoom(r, body, font, room);
    // Laid out afresh, what was cut to fit a page can still run on to the next: the rest goes to
    // the tail, as the page's notes have only its room.
    for (int round = 0; round < 3 && !tableCut && r.layoutPages > 1; ++round) {
        const int more = splitBefore(r, 1);
        if (more <= 0)
            break;
        tail.start = r.start + more;
        r.end = tail.start - 1;
        layOutAtRoom(r, body, font, room);
    }
    // The lines of its notes that do not fit the room its page gave up go on at the foot of the
    // next page, ahead of that page's own notes.
    if (r.pages == 1 && !r.notes.empty()) {
        std::vector<Note> &notes = r.notes[0];
        qreal space = r.noteRoom - kNoteGap;
        for (size_t i = 0; i < notes.size(); ++i) {
            Note &n = notes[i];
            const qreal left = space - (i > 0 ? notes[i - 1].after : 0);
            const int to = n.partWithin(left, int(n.bottoms.size()));
            if (to < int(n.bottoms.size())) {
                Note rest = n;
                rest.from = to;
                tail.carry.push_back(std::move(rest));
                for (size_t j = i + 1; j < notes.size(); ++j)
                    tail.carry.push_back(notes[j]);
                n.to = to;
                notes.resize(to > n.from ? i + 1 : i);
                break;
            }
            space = left - (n.bottoms[size_t(to - 1)] - n.top());
        }
    }
    return true;
}

// Calls `take` with each line of a cell's shown paragraphs in a laid-out copy and the layout page
// (of `pageHeight`) it stands on, until `take` returns false.
template <typename Take>
static void forEachCellLine(QTextDocument *d, const QTextTableCell &cell, qreal pageHeight, Take take)
{
    for (QTextBlock b = d->findBlock(cell.firstPosition()); b.isValid() && b.position() <= cell.lastPosition();
         b = b.next()) {
        const QTextLayout *lines = b.layout();
        if (!b.isVisible() || !lines)
            continue;
        const qreal y = d->documentLayout()->blockBoundingRect(b).top();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine l = lines->lineAt(i);
            if (!take(b, l, int(std::floor((y + lineMark(b, l)) / pageHeight))))
                return;
        }
    }
}

// Parts the table that first reaches layout page `page` of a run where it begins on an earlier
// page: the run ends before the first of its rows that reaches that page, and `rest` becomes the
// run from that row on, to the run's end. False where the first item to reach the page is no such
// table, or no row of it before that page ends where the rows can be parted (a cell merged down
// over the edge). Where `before` is given (the copy's position of a row's first cell), the run ends
// before that row instead; before the table itself where that row is its first, `rest` then
// beginning with the table. With `partRow`, a row the page's foot parts, one that may break across
// pages and shows some of its lines above that foot, is parted there as Writer parts it: the run
// keeps the row's lines that fit and `rest` opens with the others.
static bool cutTable(RunPlan::Run &r, RunPlan::Run &rest, int page, QTextDocument *body, const QFont &font, int before,
                     int room, bool partRow)
{
    QTextDocument *d = r.doc.get();
    // Ends the run before body position `at`, `rest` going on from there (copied from `copyFrom`,
    // its rows from `restAbove` where that is not negative) and the run's own rows cut below
    // `cutBelow`; false, with the run laid out as it was, where the shorter run still reaches the
    // page.
    const auto partAt = [&](int at, int copyFrom, int restAbove, int cutBelow) {
        rest = sharedCopy(r);
        rest.first = at;
        rest.start = at - 1;
        rest.copyFrom = copyFrom;
        if (restAbove >= 0)
            rest.cut.above = restAbove;
        rest.cut.below = r.cut.below;
        rest.end = r.end;
        rest.opensPage = false;
        const int end = r.end, below = r.cut.below;
        const auto layOut = [&] {
            if (room >= 0)
                layOutAtRoom(r, body, font, room);
            else
                layOutRun(r, body, font);
        };
        r.end = at - 1;
        r.cut.below = cutBelow;
        layOut();
        if (r.layoutPages > page) {
            r.end = end;
            r.cut.below = below;
            layOut();
            return false;
        }
        return true;
    };
    // Where each cell of row `row` of `t` in the copy goes on at layout page `page` (body positions,
    // -1 where all of it is above); false where no cell has a line above that page, or the row
    // cannot be parted.
    const auto rowGoesOn = [&](const QTextTable *t, int row, std::vector<int> &goesOn) {
        goesOn.clear();
        bool shown = false;
        for (int c = 0; c < t->columns(); ++c) {
            const QTextTableCell cell = t->cellAt(row, c);
            if (cell.row() != row || cell.rowSpan() > 1 || (row + 1 < t->rows() && t->cellAt(row + 1, c) == cell))
                return false;
            const QTextTableCellFormat f = cell.format().toTableCellFormat();
            if (f.boolProperty(RowKeepProperty) || f.intProperty(RowHeightProperty) < 0)
                return false;
            if (cell.column() != c)
                continue;
            int from = -1;
            forEachCellLine(d, cell, r.h, [&](const QTextBlock &b, const QTextLine &l, int on) {
                if (on >= page)
                    from = r.start + b.position() + l.textStart();
                else
                    shown = true;
                return from < 0;
            });
            goesOn.push_back(from);
        }
        return shown;
    };
    for (const FlowItem &item : flowOf(r)) {
        // The table of the row asked for, though it ends before that page.
        const QTextFrame *holds = item.table && before >= 0 ? d->frameAt(item.block.position()) : nullptr;
        if (item.lastPage < page && !(holds && before >= holds->firstPosition() && before <= holds->lastPosition()))
            continue;
        if (!item.table || item.firstPage >= page)
            return false;
        auto *table = qobject_cast<QTextTable *>(d->frameAt(item.block.position()));
        if (!table)
            return false;
        const QList<QTextFrame *> frames = d->rootFrame()->childFrames();
        const int offset = r.cut.above > 0 && firstFlowFrame(frames) == table ? r.cut.above : 0;
        int row = -1;
        if (before >= 0) {
            // The row asked for, where it is one of this table's.
            const QTextTableCell cell = table->cellAt(before);
            if (!cell.isValid() || cell.firstPosition() != before)
                return false;
            row = cell.row();
        }
        if (row == 0) {
            // Its first row: the table goes on to the next page whole, where the paragraph before
            // it has text (an empty one before a table is laid out apart) and the table does not
            // open its page already.
            if (offset > 0 || item.top - item.firstPage * r.h <= 2 * kEdge)
                return false;
            const int at = r.start + table->firstPosition();
            const QTextTable *own = QTextCursor(body->findBlock(at)).currentTable();
            if (!own || own->firstPosition() != at || body->findBlock(at - 1).length() <= 1)
                return false;
            return partAt(at, at - 1, -1, -1);
        }
        for (int k = partRow && offset > 0 ? 0 : 1; k < table->rows() && row < 0; ++k) {
            qreal bottom = 0;
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(k, c);
                if (cell.row() == k && cell.column() == c)
                    bottom = std::max(bottom, linesRect(d, d->findBlock(cell.lastPosition())).bottom());
            }
            if (bottom > page * r.h + kEdge)
                row = k;
        }
        if (std::vector<int> goesOn; partRow && row >= 0 && rowGoesOn(table, row, goesOn)) {
            const int at = r.start + table->cellAt(row, 0).firstPosition();
            const QTextTable *own = QTextCursor(body->findBlock(at)).currentTable();
            if (own && own->cellAt(at).row() == row + offset && own->cellAt(at).firstPosition() == at) {
                // The run keeps the row whole in its copy but only the pages before `page`.
                const int pages = r.cut.pages;
                r.cut.pages = page;
                if (!partAt(at, own->firstPosition() - 1, row + offset, row + offset + 1)) {
                    r.cut.pages = pages;
                    return false;
                }
                // Where the row goes on, as the run is now laid out.
                d = r.doc.get();
                const QList<QTextFrame *> frames = d->rootFrame()->childFrames();
                if (auto *kept = qobject_cast<QTextTable *>(lastFlowFrame(frames)); kept && kept->rows() > row)
                    rowGoesOn(kept, row, goesOn);
                rest.cut.goesOn = goesOn;
                return true;
            }
        }
        // Not within a cell merged down over it.
        while (row > 0) {
            bool whole = true;
            for (int c = 0; c < table->columns(); ++c)
                whole = whole && table->cellAt(row, c).row() == row;
            if (whole)
                break;
            --row;
        }
        if (row <= 0)
            return false;
        const int at = r.start + table->cellAt(row, 0).firstPosition();
        const QTextTable *own = QTextCursor(body->findBlock(at)).currentTable();
        if (!own || own->cellAt(at).row() != row + offset || own->cellAt(at).firstPosition() != at)
            return false;
        // The copy keeps an empty paragraph, then the table's rows from that one.
        return partAt(at, own->firstPosition() - 1, row + offset, row + offset);
    }
    return false;
}

// The width of a cell's line above or below its text, in the layout's pixels: 0 where it has none.
static qreal cellTopLine(const QTextTableCellFormat &f)
{
    return f.topBorderStyle() == QTextFrameFormat::BorderStyle_None ? 0 : f.topBorder();
}

static qreal cellBottomLine(const QTextTableCellFormat &f)
{
    return f.bottomBorderStyle() == QTextFrameFormat::BorderStyle_None ? 0 : f.bottomBorder();
}

// The first layout page whose top edge parts a row of the main flow that is exactly so high, or
// -1; `*at` is set to the row's first cell. The layout leaves such a row where it begins and takes
// the lines the edge crosses on to the next page (or leaves the room below its text across the
// edge), where Writer takes the row there whole. Whether the row goes is told by the row's own
// height, not its text's: a row that ends above the page's foot stays, though its text runs on
// below that foot (it is cut off at the row's foot). Where that row is a table's first, the table
// goes whole (cutTable).
static int exactRowAcross(QTextDocument *doc, qreal pageHeight, int *at = nullptr)
{
    if (!(pageHeight > 0))
        return -1;
    const auto pageOf = [&](qreal y) { return int(std::floor(y / pageHeight)); };
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    (void)layout->pageCount(); // laid out whole, as the rows' lines are looked at
    for (QTextFrame *frame : doc->rootFrame()->childFrames()) {
        // Most tables lie within a page, as their frame shows at once.
        const QRectF box = layout->frameBoundingRect(frame);
        if (pageOf(box.top()) == pageOf(box.bottom() - kEdge))
            continue;
        auto *t = qobject_cast<QTextTable *>(frame);
        if (!t || !t->format().boolProperty(TableRowHeightsProperty))
            continue;
        for (int r = 0; r < t->rows(); ++r) {
            if (rowHeight(t, r) >= 0)
                continue;
            // The row's top, as the cut-off text is drawn from it (collectCutParagraphs).
            const qreal half = t->format().borderCollapse() ? 0.5 : 1;
            qreal top = std::numeric_limits<qreal>::max();
            for (int c = 0; c < t->columns(); ++c) {
                const QTextTableCell cell = t->cellAt(r, c);
                const QTextTableCellFormat f = cell.format().toTableCellFormat();
                if (cell.row() != r || cell.column() != c || cell.rowSpan() > 1)
                    continue;
                const QTextBlock first = doc->findBlock(cell.firstPosition());
                const qreal line = cellTopLine(f);
                top = std::min(top,
                               doc->documentLayout()->blockBoundingRect(first).top() -
                                   (first.blockFormat().topMargin() + f.topPadding() + line * half) * kTwipsPerPixel);
            }
            if (top < std::numeric_limits<qreal>::max() &&
                pageOf(top + kEdge) < pageOf(top - rowHeight(t, r) - kEdge)) {
                if (at)
                    *at = t->cellAt(r, 0).firstPosition();
                return pageOf(top + kEdge) + 1;
            }
        }
    }
    return -1;
}

// Writer takes a table of many rows whose first row has no room below the paragraph before it to
// the next page, and leaves that row alone there: the rest of the table goes on from the page after
// (tables of fewer rows go on below the row). The first layout page where the second row of such a
// table of the main flow should begin, or -1; `*at` is set to that row's first cell.
constexpr int kLoneFirstRowRows = 13;

static int loneFirstRowAcross(QTextDocument *doc, qreal pageHeight, int *at = nullptr)
{
    if (!(pageHeight > 0))
        return -1;
    bool laidOut = false;
    for (QTextFrame *frame : doc->rootFrame()->childFrames()) {
        auto *t = qobject_cast<QTextTable *>(frame);
        // Most tables are shorter: the layout is not asked for them.
        if (!t || t->rows() < kLoneFirstRowRows)
            continue;
        if (!std::exchange(laidOut, true))
            (void)doc->documentLayout()->pageCount(); // laid out whole, as the rows' lines are looked at
        if (t->firstPosition() < 2 || startsPage(doc->findBlock(t->firstPosition())))
            continue;
        const QTextBlock before = doc->findBlock(t->firstPosition() - 1);
        if (before.length() <= 1 || !before.layout() || before.layout()->lineCount() == 0 ||
            (before.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter))
            continue;
        const QTextTableCell second = t->cellAt(1, 0);
        if (second.row() != 1 || t->cellAt(0, 0).rowSpan() > 1)
            continue;
        const FlowItem text = flowItem(doc, before, nullptr, pageHeight);
        const FlowItem first = flowItem(doc, doc->findBlock(t->firstPosition()), nullptr, pageHeight);
        const FlowItem next = flowItem(doc, doc->findBlock(second.firstPosition()), nullptr, pageHeight);
        if (first.firstPage > text.lastPage && next.firstPage == first.firstPage) {
            if (at)
                *at = second.firstPosition();
            return first.firstPage + 1;
        }
    }
    return -1;
}

// A table of a story's main flow that the space after the paragraph before it stands above, on the
// page that paragraph ends on, and that a page edge parts, from position `from` on; null where
// there is none. The layout would keep that space again at the top of each page the table
// crosses, and as much room at each page's foot, where Writer keeps it above the first row only.
// A table that the layout took on to a later page for that room is found too, where the space
// ends above the foot of the paragraph's page.
static QTextTable *spacedTableAcross(QTextDocument *doc, qreal pageHeight, int from = 0)
{
    if (!(pageHeight > 0))
        return nullptr;
    QTextTable *found = nullptr;
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    (void)layout->pageCount(); // laid out whole, as the tables' rows are looked at
    const auto pageOf = [&](qreal y) { return int(std::floor(y / pageHeight)); };
    for (QTextFrame *frame : doc->rootFrame()->childFrames()) {
        auto *t = qobject_cast<QTextTable *>(frame);
        if (!t || t->firstPosition() < from + 2 || !(t->format().topMargin() > 0))
            continue;
        const QTextBlock before = doc->findBlock(t->firstPosition() - 1);
        if (before.length() <= 1 || !before.layout() || before.layout()->lineCount() == 0)
            continue;
        // Most tables lie within the page of the paragraph before them, as their frame shows at
        // once.
        const QRectF box = layout->frameBoundingRect(frame);
        const FlowItem text = flowItem(doc, before, nullptr, pageHeight);
        if (pageOf(box.top() + kEdge) <= text.lastPage && pageOf(box.top()) == pageOf(box.bottom() - kEdge))
            continue;
        const FlowItem rows = flowItem(doc, doc->findBlock(t->firstPosition()), t, pageHeight);
        // Not one that was to begin a page anyway.
        const qreal below = text.bottom + t->format().topMargin() * kTwipsPerPixel;
        const bool breaks = (t->format().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) ||
                            (before.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter);
        if ((rows.firstPage == text.lastPage && rows.lastPage > rows.firstPage) ||
            (rows.firstPage > text.lastPage && !breaks && below < (text.lastPage + 1) * pageHeight - kEdge)) {
            found = t;
            break;
        }
    }
    return found;
}

// Parts a run of one column at a table that spacedTableAcross finds in it before copy position
// `before` (-1: anywhere): `r` ends with the paragraph before the table, and `rest` goes on from
// the table to the run's end, from that paragraph's last page: it leaves that page blank down to
// the paragraph's space after, the table beginning below it there, and the page edges part the
// table's rows as they part any table, within a row where its lines reach over the edge. The
// pages after it have no such space. False, and `r` as it was, where the table cannot be parted
// so (not even its first row's first line fits below the space).
static qreal usedHeight(const RunPlan::Run &r);

// The table partAtSpacedTable parts a run at, before copy position `before` (-1: anywhere); null
// where there is none.
static QTextTable *spacedTableOf(const RunPlan::Run &r, int before)
{
    QTextDocument *d = r.doc.get();
    const QTextFrame *lead = firstFlowFrame(d->rootFrame()->childFrames());
    const int from = r.cut.above > 0 && lead ? lead->lastPosition() : 0;
    QTextTable *t = spacedTableAcross(d, r.h, from);
    return t && (before < 0 || t->firstPosition() < before) ? t : nullptr;
}

// Whether the foot of layout page `page` of a run's copy parts a row of `t`: one of its cells has
// lines on both sides of it.
static bool rowPartedAtFoot(const RunPlan::Run &r, const QTextTable *t, int page)
{
    QTextDocument *d = r.doc.get();
    for (int row = 0; row < t->rows(); ++row) {
        for (int c = 0; c < t->columns(); ++c) {
            const QTextTableCell cell = t->cellAt(row, c);
            if (cell.row() != row || cell.column() != c)
                continue;
            bool above = false, below = false;
            forEachCellLine(d, cell, r.h, [&](const QTextBlock &, const QTextLine &, int on) {
                (on > page ? below : above) = true;
                return true;
            });
            if (above && below)
                return true;
        }
    }
    return false;
}

static bool partAtSpacedTable(RunPlan::Run &r, RunPlan::Run &rest, int before, QTextDocument *body, const QFont &font)
{
    QTextDocument *d = r.doc.get();
    const QList<QTextFrame *> frames = d->rootFrame()->childFrames();
    QTextTable *t = spacedTableOf(r, before);
    if (!t)
        return false;
    // The same table in the body, its rows all there (a run's copy only leaves out those of a
    // table it shares with the run before, which this one is not).
    const int at = r.start + t->firstPosition();
    const QTextTable *own = QTextCursor(body->findBlock(at)).currentTable();
    if (!own || own->firstPosition() != at || (frames.last() == t && r.cut.below >= 0))
        return false;
    const qreal space = t->format().topMargin() * kTwipsPerPixel;
    RunPlan::Run text = sharedCopy(r);
    goOnFrom(text, r);
    text.end = at - 1;
    text.cut.below = -1;
    text.opensPage = r.opensPage;
    text.top = r.top;
    text.carry = r.carry;
    layOutRun(text, body, font);
    text.used = usedHeight(text);
    rest = sharedCopy(r);
    rest.start = rest.copyFrom = at - 1;
    rest.first = at;
    rest.cut = {};
    rest.end = r.end;
    rest.tableBelowText = true;
    rest.lead = text.top + text.used + space;
    if (rest.lead >= rest.h - kEdge)
        return false;
    // The notes of the text's last page are drawn under the lowest run of that page, this one: its
    // body gives up their room with its own notes', first among them.
    if (!text.notes.empty()) {
        rest.carry = std::move(text.notes.back());
        text.notes.back().clear();
    }
    // The blank above the table: the layout puts the table below its first paragraph's margin, as
    // the margin is scaled for the layout's device, and what it keeps above a table at its top.
    const auto tableTop = [&]() {
        QTextFrame *table = firstFlowFrame(rest.doc->rootFrame()->childFrames());
        return table ? rest.doc->documentLayout()->frameBoundingRect(table).top() : -1.0;
    };
    rest.leadMargin = 0;
    layOutRun(rest, body, font);
    const qreal bare = tableTop();
    if (bare < 0)
        return false;
    rest.leadMargin = rest.lead / kTwipsPerPixel;
    layOutRun(rest, body, font);
    if (const qreal placed = tableTop(); placed > bare && std::abs(placed - bare - rest.lead) > kEdge) {
        rest.leadMargin *= rest.lead / (placed - bare);
        layOutRun(rest, body, font);
    }
    if (std::abs(tableTop() - bare - rest.lead) > kEdge)
        return false;
    // Not even the first line of the table's first row fits below the space: the table begins the
    // next page, as the layout of the whole run has it.
    auto *table = qobject_cast<QTextTable *>(firstFlowFrame(rest.doc->rootFrame()->childFrames()));
    if (!table)
        return false;
    const QTextBlock first = rest.doc->findBlock(table->cellAt(0, 0).firstPosition());
    const QTextLayout *lines = first.layout();
    if (!lines || lines->lineCount() == 0 ||
        rest.doc->documentLayout()->blockBoundingRect(first).top() + lines->lineAt(0).y() + lines->lineAt(0).height() >
            rest.h + kEdge)
        return false;
    if (!rest.notes.empty() && !RunPlan::pageNotesFit(rest.notes[0], rest.noteRoom))
        return false;
    r = std::move(text);
    return true;
}

// How far down a run's last page its text reaches (the space after a paragraph goes with the next).
static qreal usedHeight(const RunPlan::Run &r)
{
    const int first = (r.pages - 1) * r.count;
    qreal used = 0;
    for (const FlowItem &item : flowOf(r)) {
        const qreal bottom = item.bottom;
        for (int page = std::max(first, item.firstPage); page <= item.lastPage; ++page)
            used = std::max(used, std::min(bottom, (page + 1) * r.h) - page * r.h);
    }
    return std::min(used, r.h);
}

// Whether a run of columns laid out as low as its text fits in leaves a paragraph's first line
// alone at a column's foot, one without widow control or kept whole, and the line would not fit in
// the last column once the paragraph went on whole into the next.
static bool loneFirstLineOverflows(const RunPlan::Run &r)
{
    const std::vector<FlowItem> items = flowOf(r);
    qreal lastUsed = 0;
    for (const FlowItem &item : items)
        if (item.lastPage == r.count - 1)
            lastUsed = std::max(lastUsed, item.bottom - (r.count - 1) * r.h);
    for (const FlowItem &item : items) {
        if (item.table || item.firstPage >= item.lastPage || item.firstPage >= r.count - 1)
            continue;
        const QTextBlockFormat f = item.block.blockFormat();
        const QTextLayout *lines = item.block.layout();
        if (f.boolProperty(WidowControlProperty) || f.boolProperty(KeepTogetherProperty) || !lines ||
            lines->lineCount() < 2)
            continue;
        const qreal top = r.doc->documentLayout()->blockBoundingRect(item.block).top();
        if (int(std::floor((top + lineMark(item.block, lines->lineAt(1))) / r.h)) == item.firstPage)
            continue;
        return lastUsed + lines->lineAt(0).height() > r.h + kEdge;
    }
    return false;
}

// Makes a run of one page of columns as low as lets its text fill them evenly: the least height
// at which its text still fits in its columns. Other word processors reading rich text leave a
// paragraph's first line alone at no balanced column's foot; where the columns do not then hold the
// text of paragraphs without widow control, they fill one column after the other down to the
// page's foot instead: false, the run laid out so.
static bool balance(RunPlan::Run &r, QTextDocument *body, const QFont &font)
{
    dropNoteRoom(r);
    qreal fits = r.h, tooLow = 0;
    auto probe = copyOf(r, body);
    while (fits - tooLow > 20) {
        const qreal h = std::floor((fits + tooLow) / 2);
        TextDocument::prepareLayout(probe.get(), int(r.columnWidth), int(h));
        if (probe->pageCount() <= r.count)
            fits = h;
        else
            tooLow = h;
    }
    const qreal before = r.h;
    r.h = fits;
    layOutRun(r, body, font);
    if (r.layoutPages <= r.count && loneFirstLineOverflows(r)) {
        r.h = before;
        layOutRun(r, body, font);
        return false;
    }
    // Paragraphs kept whole, kept with the next or under widow control move whole where the text
    // alone would part them, and can need higher columns: the least height that holds them too.
    if (r.layoutPages > r.count && !r.noteRoom) {
        qreal low = fits, high = before;
        while (high - low > 20) {
            dropNoteRoom(r);
            r.h = std::floor((low + high) / 2);
            layOutRun(r, body, font);
            (r.layoutPages > r.count || r.noteRoom ? low : high) = r.h;
        }
        dropNoteRoom(r);
        r.h = high;
        layOutRun(r, body, font);
    }
    // Notes the shorter columns give room to can push text past them: then they stay as high as
    // they were.
    if (r.layoutPages > r.count) {
        dropNoteRoom(r);
        r.h = before;
        layOutRun(r, body, font);
    }
    return true;
}

// A column of a page's body: its left from the body's left and its width, in twips.
struct ColumnBox {
    qreal left, width;
};

// A section's columns where it sets each one's width and the space after it and they are not all
// alike: the widths grow or shrink in proportion until they fill the body's width with the spaces
// between them, as the other word processor sets them. Empty where the columns are alike.
static std::vector<ColumnBox> ownColumns(const PageSetup &body, const Columns &columns, int count)
{
    const std::vector<std::pair<int, int>> &own = columns.own;
    if (count < 2 || count != columns.count || own.size() < size_t(count))
        return {};
    qreal widths = 0, spaces = 0;
    bool alike = true;
    for (size_t i = 0; i < size_t(count); ++i) {
        const bool last = i + 1 == size_t(count);
        if (own[i].first <= 0)
            return {};
        widths += own[i].first;
        spaces += last ? 0 : own[i].second;
        alike = alike && own[i].first == own[0].first && (last || own[i].second == columns.space);
    }
    const qreal room = body.bodyWidth() - spaces;
    if (alike || room < count * 567)
        return {};
    std::vector<ColumnBox> boxes;
    qreal x = 0;
    for (size_t i = 0; i < size_t(count); ++i) {
        const qreal width = own[i].first * room / widths;
        boxes.push_back({x, width});
        x += width + own[i].second;
    }
    return boxes;
}

// The end of the paragraph `chars` after `from` in the body, or of the paragraph after the table
// there; `end` where that is further.
static int paragraphEndAfter(QTextDocument *body, int from, int chars, int end)
{
    if (chars >= end - from)
        return end;
    QTextBlock b = body->findBlock(from + chars);
    while (b.isValid())
        if (const QTextTable *t = QTextCursor(b).currentTable())
            b = body->findBlock(t->lastPosition() + 1);
        else
            break;
    return b.isValid() ? std::min(end, b.position() + b.length() - 1) : end;
}

// Fills one page's columns from `r.start`, each laid out alone at its own width, `top` below the
// body's top and `h` high: what fits in a column stays there, the rest goes on in the next. A
// column that opens the page keeps its first paragraph's space above. False where a column cannot
// take the paragraph or table it begins with.
static bool fillColumns(std::vector<RunPlan::Run> &page, const RunPlan::Run &r, const std::vector<ColumnBox> &boxes,
                        qreal top, qreal h, QTextDocument *body, const QFont &font, RunPlan::Run *next)
{
    page.clear();
    goOnFrom(*next, r);
    for (size_t c = 0; c < boxes.size() && next->ownStart() <= r.end; ++c) {
        RunPlan::Run col = sharedCopy(r);
        goOnFrom(col, *next);
        col.count = 1;
        col.space = 0;
        col.columnWidth = boxes[c].width;
        col.x = boxes[c].left;
        col.gapBefore = c > 0 ? boxes[c].left - boxes[c - 1].left - boxes[c - 1].width : 0;
        col.gapAfter = c + 1 < boxes.size() ? boxes[c + 1].left - boxes[c].left - boxes[c].width : -1;
        col.opensPage = r.opensPage && c == 0 && top == 0;
        // Where widow control moves a paragraph's lines on to the next column, and from which.
        int widow = -1;
        // Laid out up to a little more than the column holds, not to the run's end: a long run
        // would be laid out again for each of its columns.
        for (int chars = 6000;; chars *= 2) {
            col.end = paragraphEndAfter(body, col.ownStart(), chars, r.end);
            col.top = top;
            col.h = h;
            layOutRun(col, body, font, &widow);
            // A first paragraph of several lines: its space above stands over the page's columns.
            if (const qreal above = col.opensPage && top == 0 ? openingSpace(col.doc.get()) : 0;
                above > 0 && above < h / 2) {
                top = above;
                h = std::floor(h - above); // the layout's pages are whole twips
                col.top = top;
                col.h = h;
                layOutRun(col, body, font, &widow);
            }
            if (col.end >= r.end || col.layoutPages > 2)
                break;
        }
        RunPlan::Run rest;
        if (col.layoutPages > 1 && cutTable(col, rest, 1, body, font)) {
            // A table the column's foot parts goes on in the next column.
            goOnFrom(*next, rest);
        } else {
            if (col.layoutPages > 1) {
                const int flow = splitBefore(col, 1);
                const int split = widow > 0 ? std::min(widow, flow) : flow;
                if (split <= 0)
                    return false;
                col.end = col.start + split - 1;
                layOutRun(col, body, font);
                if (col.layoutPages > 1)
                    return false;
            }
            next->start = col.end + 1;
            next->first = next->copyFrom = -1;
            next->cut = {};
        }
        page.push_back(std::move(col));
    }
    return !page.empty();
}

// Lays pages of columns side by side out from `r.start` on page `page`, the first `top` below the
// body's top, at most `pagesAtMost` pages; the last page's columns are balanced where `balanced`.
// Adds them to `runs` and returns the body position after them, or -1 (nothing added) where a
// column cannot take what it begins with. `*nextPage` is then the page after the last.
static int layOutBeside(std::vector<RunPlan::Run> &runs, const RunPlan::Run &r, const std::vector<ColumnBox> &boxes,
                        qreal top, int page, int pagesAtMost, bool balanced, QTextDocument *body, const QFont &font,
                        int *nextPage)
{
    std::vector<RunPlan::Run> made, cols;
    RunPlan::Run from = sharedCopy(r), next;
    goOnFrom(from, r);
    from.opensPage = r.opensPage;
    for (int n = 0; n < pagesAtMost && from.ownStart() <= r.end; ++n) {
        const qreal h = std::floor(r.h - top);
        if (!fillColumns(cols, from, boxes, top, h, body, font, &next))
            return -1;
        if (balanced && cols.back().end >= r.end && cols.size() > 1) {
            // The least height at which the rest still fits in the page's columns.
            qreal fits = h, tooLow = 0;
            std::vector<RunPlan::Run> probe;
            RunPlan::Run after;
            while (fits - tooLow > 20) {
                const qreal mid = std::floor((fits + tooLow) / 2);
                if (fillColumns(probe, from, boxes, top, mid, body, font, &after) && probe.back().end >= r.end)
                    fits = mid;
                else
                    tooLow = mid;
            }
            if (fits < h && fillColumns(probe, from, boxes, top, fits, body, font, &after) &&
                probe.back().end >= r.end) {
                cols = std::move(probe);
                goOnFrom(next, after);
            }
        }
        qreal used = 0;
        for (const RunPlan::Run &c : cols)
            used = std::max(used, c.top + usedHeight(c));
        // Each page's set of columns by its first column's place in the plan.
        const int set = int(runs.size() + made.size()) + 1;
        for (RunPlan::Run &c : cols) {
            c.firstPage = page;
            c.pages = 1;
            c.used = used;
            c.beside = set;
        }
        goOnFrom(from, next);
        from.opensPage = false;
        for (RunPlan::Run &c : cols)
            made.push_back(std::move(c));
        ++page;
        top = 0;
    }
    for (RunPlan::Run &c : made)
        runs.push_back(std::move(c));
    *nextPage = page;
    return from.ownStart();
}

// Moves a run that lies after an edit by the edit's length: its copy stays as it was, its list
// numbers are those of its paragraphs where the body has them now.
static void moveRun(RunPlan::Run &r, int shift, QTextDocument *body)
{
    r.start += shift;
    r.end += shift;
    if (r.copyFrom >= 0)
        r.copyFrom += shift;
    if (r.first >= 0)
        r.first += shift;
    for (int &at : r.cut.goesOn)
        if (at >= 0)
            at += shift;
    if (r.doc)
        numberListsAs(r.doc.get(), body, r.cut.above > 0 || r.copyFrom < 0 ? r.start : r.copyFrom);
}

// Whether a run laid out after an edit is laid out as one laid out before it, `shift` characters
// earlier: the same text on pages alike, with the same notes, ended at the same place.
static bool laidOutAlike(const RunPlan::Run &a, const RunPlan::Run &b, int shift)
{
    const auto moved = [shift](int at) { return at >= 0 ? at + shift : at; };
    return a.start == b.start + shift && a.end == b.end + shift && a.first == moved(b.first) &&
           a.copyFrom == moved(b.copyFrom) && a.cut.above == b.cut.above && a.cut.below == b.cut.below &&
           a.cut.pages == b.cut.pages &&
           std::equal(a.cut.goesOn.begin(), a.cut.goesOn.end(), b.cut.goesOn.begin(), b.cut.goesOn.end(),
                      [&](int x, int y) { return x == moved(y); }) &&
           a.endedAt == b.endedAt && a.number == b.number && a.body == b.body && a.count == b.count &&
           a.columnWidth == b.columnWidth && a.space == b.space && a.pages == b.pages &&
           a.layoutPages == b.layoutPages && a.top == b.top && a.h == b.h && a.used == b.used &&
           a.opensPage == b.opensPage && a.reopened == b.reopened && a.noteRoom == b.noteRoom &&
           a.tableBelowText == b.tableBelowText && a.lead == b.lead && a.leadMargin == b.leadMargin && a.x == b.x &&
           a.beside == b.beside && a.moved == b.moved && a.notes == b.notes && a.carry == b.carry;
}

static std::vector<LaidOutSection> laidOutSections(const TextDocument &doc)
{
    SectionFormat own;
    own.page = doc.pageSetup();
    own.columns = doc.columns();
    own.titlePage = doc.headerFooterFlags() & (FirstHeader | FirstFooter);
    std::vector<LaidOutSection> starts{{0, 0, own}};
    QTextDocument *body = doc.body();
    for (const SectionStart &at : doc.sectionStarts()) {
        const Section *section = doc.section(at.number);
        if (!section)
            continue;
        const SectionFormat &before = starts.back().format;
        SectionFormat format = *section;
        // A section that begins within a page has no page of its own to set margins on: it goes on
        // with the page it begins on (margins and all) until a section breaks the page. Only a page
        // of another size or way round starts a new one there.
        if (!startsPage(body->findBlockByNumber(at.block)) && format.page.width == before.page.width &&
            format.page.height == before.page.height)
            format.page = before.page;
        if (format.page == before.page && format.columns == before.columns)
            continue;
        starts.push_back({at.block, at.number, format});
    }
    return starts;
}

void RunPlan::build(const TextDocument &doc, bool resume)
{
    // The last run kept is left out: a paragraph kept with the next may take its lines back.
    size_t keep = 0;
    const bool resuming = resume && stale && notesByPage && doc.columns().count < 2 && laidOutSections(doc).size() == 1;
    if (resuming) {
        while (keep < runs.size() && runs[keep].end < changedFrom && runs[keep].count == 1 &&
               runs[keep].cut.above == 0 && runs[keep].cut.below < 0 && runs[keep].copyFrom < 0)
            ++keep;
        keep = keep >= 2 ? keep - 1 : 0;
    }
    int resumeAt = 0, resumePage = 1;
    std::vector<Note> carry;
    if (keep > 0) {
        resumeAt = runs[keep].start;
        resumePage = runs[keep].firstPage;
        carry = runs[keep].carry;
    }
    QTextDocument *body = doc.body();
    // The runs laid out before the edit, from the first laid out again on. Where a run laid out
    // again ends as one of those that lies after the edit ended (laidOutAlike), the pages after it
    // are those that one's followers had: they are kept, moved by the edit's length. Their copies
    // hold the text after the edit, and the formats it had, where the edit lies within a paragraph
    // or after the paragraph a copy begins in; list numbers follow the body, but their widths
    // were laid out with the copies: an edit that adds or takes away paragraphs in a document with
    // lists keeps none.
    std::vector<Run> earlier;
    const int editEnd = changedTo, shift = grown;
    const bool withinParagraph =
        body->findBlock(changedFrom) == body->findBlock(changedTo) && body->blockCount() == blocks;
    const auto hasLists = [body] {
        const QList<QTextFormat> formats = body->allFormats();
        return std::any_of(formats.begin(), formats.end(), [](const QTextFormat &f) { return f.isListFormat(); });
    };
    if (resuming && (withinParagraph || !hasLists()))
        earlier.assign(std::make_move_iterator(runs.begin() + std::ptrdiff_t(keep)),
                       std::make_move_iterator(runs.end()));
    runs.resize(keep);
    stale = false;
    blocks = body->blockCount();
    page = doc.pageSetup();
    columns = doc.columns();
    sections = doc.sectionCount();
    // A run starts where a section's page or columns differ from those of the run before.
    std::vector<LaidOutSection> starts = laidOutSections(doc);
    // A page break within columns goes on to the next page, not the next column: a run of
    // columns ends there.
    for (size_t i = 0; i < starts.size(); ++i) {
        if (starts[i].format.columns.count < 2)
            continue;
        const int next = i + 1 < starts.size() ? starts[i + 1].block : body->blockCount();
        for (QTextBlock b = body->findBlockByNumber(starts[i].block + 1); b.isValid() && b.blockNumber() < next;
             b = b.next()) {
            const QTextTable *table = QTextCursor(b).currentTable();
            if ((table && table->firstPosition() != b.position()) || !startsPage(b) ||
                b.blockFormat().boolProperty(ColumnBreakProperty))
                continue;
            starts.insert(starts.begin() + std::ptrdiff_t(i) + 1,
                          {b.blockNumber(), starts[i].number, starts[i].format});
            break;
        }
    }
    int firstPage = 1;
    for (size_t i = 0; i < starts.size(); ++i) {
        Run r;
        r.number = starts[i].number;
        r.format = starts[i].format;
        r.start = i == 0 ? resumeAt : runStart(body, starts[i].block);
        if (const int first = i == 0 ? -1 : tableRunFirst(body, starts[i].block); first > 0) {
            r.first = first;
            r.start = r.copyFrom = first - 1;
        }
        r.end = body->characterCount() - 1;
        if (i + 1 < starts.size()) {
            const int first = tableRunFirst(body, starts[i + 1].block);
            r.end = (first > 0 ? first : runStart(body, starts[i + 1].block)) - 1;
        }
        if (!runs.empty() && r.start <= runs.back().start)
            continue;
        if (r.end < r.start)
            continue;
        // A header or footer taller than its margin pushes the body away, as on the document's page.
        qreal header = 0, footer = 0;
        for (int flag : {int(Header), int(FirstHeader)})
            if (QTextDocument *d = sectionStory(doc, r.number, flag))
                header = std::max(header, doc.storyRoom(d));
        for (int flag : {int(Footer), int(FirstFooter)})
            if (QTextDocument *d = sectionStory(doc, r.number, flag))
                footer = std::max(footer, doc.storyRoom(d));
        r.body = pageBesideHeaderFooter(r.format.page, header, footer);
        const ColumnFit fit = fitColumns(r.body, r.format.columns);
        r.count = fit.count;
        r.space = fit.space;
        r.columnWidth = fit.width;
        r.h = r.body.bodyHeight();
        const int n = r.count;
        // Whether the next section goes on within the page, or says so and breaks the page with
        // its first paragraph: columns are balanced above either.
        const Section *next = i + 1 < starts.size() ? doc.section(starts[i + 1].number) : nullptr;
        const bool nextWithin = i + 1 < starts.size() && (!startsPage(body->findBlockByNumber(starts[i + 1].block)) ||
                                                          (next && next->breakKind == SectionBreakNone));
        // A section that starts within a page goes on below the text above it on that page, where
        // that page has the same size and margins and room for a line.
        Run *before = runs.empty() ? nullptr : &runs.back();
        const bool continuous = i > 0 && !startsPage(body->findBlockByNumber(starts[i].block));
        const bool within =
            before && continuous && before->format.page == r.format.page && before->body.top == r.body.top;
        r.opensPage = !within && !(i == 0 && resumeAt > 0);
        if (i == 0 && resumeAt > 0) {
            // Going on from the runs kept.
            r.carry = std::move(carry);
            firstPage = resumePage;
        }
        // Columns of unequal widths are laid out one by one.
        if (const std::vector<ColumnBox> boxes = ownColumns(r.body, r.format.columns, n); !boxes.empty()) {
            qreal top = 0;
            int page = firstPage;
            if (within && before->used + kLeastRoom < r.body.bodyHeight()) {
                top = before->used + body->findBlock(r.start).blockFormat().topMargin() * kTwipsPerPixel;
                page = before->lastPage();
            }
            if (layOutBeside(runs, r, boxes, top, page, std::numeric_limits<int>::max(), nextWithin, body,
                             doc.defaultFont(), &firstPage) >= 0)
                continue;
        }
        // Columns left unbalanced above a section that goes on below them take their page's foot.
        bool filled = false;
        if (within && before->used < r.body.bodyHeight()) {
            Run head = sharedCopy(r);
            // The layout sets no space above a story's first paragraph; here it stands below text.
            head.top = before->used + body->findBlock(r.start).blockFormat().topMargin() * kTwipsPerPixel;
            head.h = std::floor(r.body.bodyHeight() - head.top); // the layout's pages are whole twips
            if (head.h > 0)
                layOutRun(head, body, doc.defaultFont());
            Run rest;
            if (head.h <= 0 || !firstLineFits(head)) {
                head.layoutPages = 0;
            } else if (head.layoutPages > n && cutTable(head, rest, n, body, doc.defaultFont())) {
                // A table its last column's foot parts goes on at the next page's top.
                r.start = rest.start;
                r.first = rest.first;
                r.copyFrom = rest.copyFrom;
                r.cut = rest.cut;
            } else if (const int first = head.layoutPages > n ? endBeforeTable(head, n, body, doc.defaultFont()) : -1;
                       first > 0) {
                // A table that goes whole to the next page leaves the paragraph above it on this
                // one, as Writer leaves it: the rest begins with the table.
                r.first = first;
                r.start = r.copyFrom = first - 1;
                r.cut = {};
            } else if (head.layoutPages > n) {
                // What fits in the columns left on that page; the rest starts the next page.
                const int split = splitBefore(head, n);
                if (split > 0) {
                    head.end = head.start + split - 1;
                    layOutRun(head, body, doc.defaultFont());
                }
                if (split > 0 && head.layoutPages <= n) {
                    r.start = head.end + 1;
                    r.first = r.copyFrom = -1;
                    r.cut = {};
                } else {
                    head.layoutPages = 0;
                }
            } else if (n > 1 && nextWithin) {
                // Balanced only where the next section goes on below them: at the document's end
                // or before a page break the columns fill one after the other.
                filled = !balance(head, body, doc.defaultFont());
            }
            if (head.layoutPages > 0) {
                head.firstPage = before->lastPage();
                head.pages = 1;
                head.used = filled ? r.body.bodyHeight() : head.top + usedHeight(head);
                const bool whole = head.end == r.end;
                runs.push_back(std::move(head));
                if (whole)
                    continue;
            }
        }
        int split = -1;
        layOutRun(r, body, doc.defaultFont(), n == 1 ? &split : nullptr);
        // A first paragraph whose first line cannot take the space above it (one of several
        // lines, or of a line spacing of its own): the run's first page is laid out apart, that
        // space below the body's top (over all its columns), and the rest goes on from the next page.
        if (const qreal above = r.opensPage && r.top == 0 ? openingSpace(r.doc.get()) : 0;
            above > 0 && above < r.h / 2) {
            Run head = sharedCopy(r);
            head.opensPage = true;
            head.top = above;
            head.h = std::floor(r.h - above); // the layout's pages are whole twips
            // A box its page's foot parts goes on from the line that Writer takes to the next page;
            // the parting of any other paragraph is left to the layout here.
            int boxSplit = -1;
            layOutRun(head, body, doc.defaultFont(), n == 1 ? &boxSplit : nullptr);
            if (boxSplit > 0 && boxPartAt(head.doc.get(), head.doc->findBlock(boxSplit), head.h) != boxSplit) {
                boxSplit = -1;
                layOutRun(head, body, doc.defaultFont());
            }
            int rest = 0;
            if (head.layoutPages > n || boxSplit > 0) {
                rest = head.layoutPages > n ? splitBefore(head, n) : boxSplit;
                if (boxSplit > 0 && boxSplit < rest)
                    rest = boxSplit;
                // A table the page edge parts is not cut here.
                const QTextFrame *at = head.doc->frameAt(rest + 1);
                if (rest > 0 && (!at || at == head.doc->rootFrame())) {
                    head.end = head.start + rest - 1;
                    layOutRun(head, body, doc.defaultFont());
                } else {
                    rest = -1;
                }
            }
            if (rest >= 0 && head.layoutPages <= n) {
                const bool whole = head.end == r.end;
                if (whole && n > 1 && nextWithin)
                    filled = !balance(head, body, doc.defaultFont());
                head.firstPage = firstPage;
                firstPage += 1;
                head.used = filled ? r.body.bodyHeight() : head.top + usedHeight(head);
                runs.push_back(std::move(head));
                if (whole)
                    continue;
                // Text only flows on to the next page: no space above there.
                r.start += rest;
                r.opensPage = false;
                split = -1;
                openBoxAgain(r, body);
                layOutRun(r, body, doc.defaultFont(), n == 1 ? &split : nullptr);
            }
        }
        // A paragraph with widow control that goes on to the next page from a line within it ends
        // the run there; the rest is a run of its own from the next page. So does a table before
        // a row exactly so high that a page edge would part: the rest goes on from that row at the
        // next page's top; and the first row of a table of many rows that the edge took to the
        // next page: the rest goes on from its second row a page on. Whichever comes first in the
        // run.
        // (A bound on the rounds: each takes one page or more off the run.) True when the
        // section's last run is in `runs` already.
        // Where the paginator stands (Run::endedAt): looking for widows, rows and tables to part
        // at first; at the note windows' cuts; looking for them again, after that or within that.
        enum { kFirstLook = 1, kNoteWindow, kLaterLook, kLastWindowLook, kSpacedTable = 8 };
        int stage = kFirstLook;
        // Notes where the run is ended (Run::endedAt). Where it lies after the edit and is laid
        // out as a run laid out before was, ended at the same place, it and that run's followers
        // go into `runs`, those moved by the edit's length and their pages by the pages gained
        // before them: true, the section's runs are then all there.
        bool caughtUp = false;
        const auto inStep = [&](int at) {
            r.endedAt = at;
            const int copied = r.copyFrom >= 0 ? r.copyFrom : r.start;
            if (earlier.empty() || copied < editEnd ||
                (!withinParagraph && body->findBlock(copied).position() < editEnd))
                return false;
            const auto alike = std::find_if(earlier.begin(), earlier.end(),
                                            [&](const Run &old) { return laidOutAlike(r, old, shift); });
            if (alike == earlier.end())
                return false;
            const int gained = r.firstPage - alike->firstPage;
            runs.push_back(std::move(r));
            for (auto next = alike + 1; next != earlier.end(); ++next) {
                moveRun(*next, shift, body);
                next->firstPage += gained;
                runs.push_back(std::move(*next));
            }
            earlier.clear();
            caughtUp = true;
            return true;
        };
        // Ends the run with what it holds and goes on with `next`, laid out from the next page.
        const auto goOnWith = [&](Run &&next) {
            r.firstPage = firstPage;
            firstPage += r.pages;
            r.used = usedHeight(r);
            if (inStep(stage))
                return;
            runs.push_back(std::move(r));
            r = std::move(next);
            split = -1;
            openBoxAgain(r, body);
            layOutRun(r, body, doc.defaultFont(), &split);
        };
        // Where pages give their notes room one by one, a run about to end after its layout page
        // `last`, with notes on that page or one before it, is parted at its notes first
        // (splitAtNotes), from a run of a few pages as the loop below lays them out: else all its
        // pages would give up the room of its fullest page's notes. The rest goes on from the
        // cut, laid out anew. False where it is not parted, the run laid out as it was.
        // The run cut at its notes (splitAtNotes), laid out up to `window` where that ends before
        // the run: true with the rest in `tail`, else false with the run laid out whole again.
        const auto cutAtNotes = [&](int window, Run &tail) {
            const int end = r.end;
            if (window > r.start && window < end)
                r.end = window;
            if (!splitAtNotes(r, tail, body, doc.defaultFont())) {
                r.end = end;
                split = -1;
                layOutRun(r, body, doc.defaultFont(), &split);
                return false;
            }
            tail.end = end;
            return true;
        };
        const auto partAtNotesFirst = [&](int last) {
            if (!notesByPage || n != 1 || last < 0)
                return false;
            bool noted = false;
            for (int p = 0; p <= last && p < int(r.notes.size()); ++p)
                noted = noted || !r.notes[size_t(p)].empty();
            if (!noted)
                return false;
            Run tail;
            if (!cutAtNotes(noteWindowEnd(body, r.start, r.body.bodyHeight() + r.noteRoom), tail))
                return false;
            goOnWith(std::move(tail));
            return true;
        };
        const auto goOnAfterWidows = [&]() -> bool {
            for (int round = 0; round < 100000; ++round) {
                if (caughtUp)
                    return true;
                // A table parted before a row that begins the next page: one exactly so high that
                // an edge parts it, or the second of a table of many rows whose first went on alone.
                bool parted = false;
                for (const auto rowToPart : {&exactRowAcross, &loneFirstRowAcross}) {
                    int row = -1;
                    const int page = n == 1 ? rowToPart(r.doc.get(), r.h, &row) : -1;
                    if (page > 0 && (split <= 0 || row < split) && partAtNotesFirst(page - 1)) {
                        parted = true;
                        break;
                    }
                    if (Run rest; page > 0 && (split <= 0 || row < split) &&
                                  cutTable(r, rest, page, body, doc.defaultFont(), row)) {
                        goOnWith(std::move(rest));
                        parted = true;
                        break;
                    }
                }
                if (parted)
                    continue;
                // The table below a paragraph's space goes on from that paragraph's last page. Where
                // that is the run's first page, holds notes and parts a row of the table at its foot,
                // the table is parted from the text first (below), and the rest at its notes then:
                // the layout keeps the table's space above it free again at the foot of each page it
                // crosses, so that the row would show a line or more fewer there.
                if (const QTextTable *t = n == 1 && r.top == 0 && !r.beside ? spacedTableOf(r, split) : nullptr; t) {
                    const int last =
                        int(lineMark(r.doc->findBlock(t->firstPosition() - 1), t->firstPosition() - 1) / r.h);
                    const bool notedFirst =
                        last == 0 && !r.notes.empty() && !r.notes[0].empty() && rowPartedAtFoot(r, t, 0);
                    if (!notedFirst && partAtNotesFirst(last))
                        continue;
                }
                if (Run rest;
                    n == 1 && r.top == 0 && !r.beside && partAtSpacedTable(r, rest, split, body, doc.defaultFont())) {
                    r.firstPage = firstPage;
                    firstPage += r.pages - 1;
                    if (inStep(stage + kSpacedTable))
                        return true;
                    runs.push_back(std::move(r));
                    r = std::move(rest);
                    split = -1;
                    layOutRun(r, body, doc.defaultFont(), &split);
                    continue;
                }
                // A run that opens a box again takes one page: the rest goes on from the next.
                if (split <= 0 && r.reopened > 0 && r.layoutPages > n) {
                    split = splitBefore(r, n);
                    if (split <= 0) {
                        // Nothing to go on from at the next page's top: laid out as any run.
                        r.h += r.reopened;
                        r.top = r.reopened = 0;
                        r.opensPage = false;
                        layOutRun(r, body, doc.defaultFont(), &split);
                    }
                }
                if (split <= 0)
                    break;
                // The line that goes on still stands on the run's last page in this layout, laid out
                // with the room of the fullest page's notes: that page's own notes part it first.
                if (partAtNotesFirst(int(lineMark(r.doc->findBlock(split), split) / r.h)))
                    continue;
                Run tail = sharedCopy(r);
                tail.start = r.start + split;
                r.end = tail.start - 1;
                layOutRun(r, body, doc.defaultFont());
                goOnWith(std::move(tail));
            }
            return false;
        };
        bool ended = goOnAfterWidows();
        // Where pages are given their notes' room one by one, each page with notes is a run of its
        // own.
        // Runs of a few pages are laid out, each from the last cut up to a little past the page of
        // the next note, not the whole rest of the body for each page with notes.
        while (!ended && notesByPage && n == 1) {
            const int window = noteWindowEnd(body, r.start, r.body.bodyHeight() + r.noteRoom);
            if (window <= r.start || window >= r.end)
                break;
            Run tail;
            if (!cutAtNotes(window, tail)) {
                stage = kLaterLook;
                ended = goOnAfterWidows();
                break;
            }
            r.firstPage = firstPage;
            firstPage += r.pages;
            r.used = usedHeight(r);
            if (inStep(kNoteWindow)) {
                ended = true;
                break;
            }
            runs.push_back(std::move(r));
            r = std::move(tail);
            // The last window's run is laid out whole below.
            if (noteWindowEnd(body, r.start, r.body.bodyHeight() + r.noteRoom) < 0) {
                split = -1;
                layOutRun(r, body, doc.defaultFont(), &split);
                stage = kLastWindowLook;
                ended = goOnAfterWidows();
            }
        }
        stage = kLaterLook;
        const auto anyNotes = [](const Run &run) {
            return std::any_of(run.notes.begin(), run.notes.end(), [](const auto &p) { return !p.empty(); });
        };
        for (Run tail;
             !ended && notesByPage && n == 1 && anyNotes(r) && splitAtNotes(r, tail, body, doc.defaultFont());) {
            goOnWith(std::move(tail));
            tail = Run();
            ended = goOnAfterWidows();
        }
        if (ended)
            continue;
        // Columns the next section goes on below are balanced on their last page.
        if (n > 1 && nextWithin && (r.layoutPages > 1 || r.pages == 1)) {
            if (r.pages == 1) {
                filled = !balance(r, body, doc.defaultFont());
            } else {
                const int split = splitBefore(r, (r.pages - 1) * n);
                if (split > 0) {
                    Run tail = sharedCopy(r);
                    tail.start = r.start + split;
                    r.end = tail.start - 1;
                    layOutRun(r, body, doc.defaultFont());
                    layOutRun(tail, body, doc.defaultFont());
                    if (tail.layoutPages <= n) {
                        r.firstPage = firstPage;
                        firstPage += r.pages;
                        r.used = r.h;
                        runs.push_back(std::move(r));
                        r = std::move(tail);
                        filled = !balance(r, body, doc.defaultFont());
                    } else {
                        r.end = tail.end;
                        layOutRun(r, body, doc.defaultFont());
                    }
                }
            }
        }
        r.firstPage = firstPage;
        firstPage += r.pages;
        r.used = filled ? r.body.bodyHeight() : usedHeight(r);
        runs.push_back(std::move(r));
    }
}

void RunPlan::noteChange(int position, int removed, int added)
{
    if (!stale) {
        stale = true;
        changedFrom = position;
        changedTo = position + added;
        grown = added - removed;
        return;
    }
    // Text after the range moves with the change; the range grows to take it in.
    changedTo = std::max(changedTo, position + removed) + added - removed;
    changedFrom = std::min(changedFrom, position);
    grown += added - removed;
}

namespace {
// Where a paragraph's lines lie below its top, and how high each is: what the page breaks of
// the paragraphs around it depend on.
struct LineShape {
    qreal y, height, ascent, descent;
    bool operator==(const LineShape &) const = default;
};

std::vector<LineShape> lineShapes(const QTextBlock &b)
{
    std::vector<LineShape> shapes;
    if (const QTextLayout *layout = b.layout())
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine l = layout->lineAt(i);
            shapes.push_back({l.y(), l.height(), l.ascent(), l.descent()});
        }
    return shapes;
}

// A paragraph's text in runs of one format, neighbours of the same format joined.
std::vector<std::pair<QString, QTextCharFormat>> formattedText(const QTextBlock &b)
{
    std::vector<std::pair<QString, QTextCharFormat>> runs;
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (!f.isValid())
            continue;
        if (!runs.empty() && runs.back().second == f.charFormat())
            runs.back().first += f.text();
        else
            runs.emplace_back(f.text(), f.charFormat());
    }
    return runs;
}

QTextBlockFormat withoutObject(QTextBlockFormat f)
{
    f.clearProperty(QTextFormat::ObjectIndex);
    return f;
}
} // namespace

bool RunPlan::update(QTextDocument *body)
{
    const int from = changedFrom, to = changedTo, oldTo = changedTo - grown;
    const int addedBlocks = body->blockCount() - blocks;
    if (from > to || from > oldTo)
        return false;
    Run *r = nullptr;
    for (Run &run : runs)
        if (run.start <= from && oldTo <= run.end)
            r = &run;
    // Not in the first paragraph of a run that starts within a paragraph, nor in what a run that
    // goes on with a table copies before its own text.
    if (!r || (from == r->start && r->start > 0) || (r->first >= 0 && from < r->first))
        return false;
    // A run that opens with the rest of a row parted at the page before shares that row's text
    // with the run before: an edit in that row lays both out again.
    if (!r->cut.goesOn.empty()) {
        const auto *table = qobject_cast<QTextTable *>(firstFlowFrame(r->doc->rootFrame()->childFrames()));
        if (!table || from <= r->start + table->cellAt(0, table->columns() - 1).lastPosition())
            return false;
    }
    // A run with notes keeps its pages only where the edit leaves its lines as they were (below).
    const bool noted = r->noteRoom > 0 || !r->carry.empty() ||
                       std::any_of(r->notes.begin(), r->notes.end(), [](const auto &p) { return !p.empty(); });
    QTextDocument *copy = r->doc.get();
    const QTextBlock first = body->findBlock(from), last = body->findBlock(to);
    const QTextBlock firstCopied = copy->findBlock(from - r->start), lastCopied = copy->findBlock(oldTo - r->start);
    if (!first.isValid() || !last.isValid() || !firstCopied.isValid() || !lastCopied.isValid())
        return false;
    const int edited = firstCopied.blockNumber(), oldLast = lastCopied.blockNumber();
    // The first paragraph of a run that opens a page may take the space above it into its line
    // (keepSpaceAboveFirstLine), as the edit decides: the run is laid out afresh.
    if (edited == 0 && r->opensPage)
        return false;
    const bool one = first == last && addedBlocks == 0;
    // A change over paragraph ends is taken in only where the whole run is laid out again below.
    if (!one && (runs.size() != 1 || r->count != 1 || r->top != 0))
        return false;
    if (last.blockNumber() - first.blockNumber() != oldLast - edited + addedBlocks)
        return false;
    for (QTextBlock b = first;; b = b.next()) {
        // (A paragraph of a table cell only where its lines stay as they were.)
        if (!one && (body->frameAt(b.position()) != body->rootFrame() || b.textList()))
            return false;
        if (b == last)
            break;
    }
    for (QTextBlock b = firstCopied;; b = b.next()) {
        if (!one && (copy->frameAt(b.position()) != copy->rootFrame() || b.textList()))
            return false;
        if (b == lastCopied)
            break;
    }
    // A moved paragraph that the change takes away or joins to another is not followed.
    for (const MovedParagraph &m : r->moved)
        if (m.block > edited && m.block <= oldLast)
            return false;
    const int copyBlocks = copy->blockCount();
    const std::vector<LineShape> before = lineShapes(firstCopied);
    const QRectF rectBefore = copy->documentLayout()->blockBoundingRect(firstCopied);
    const int layoutPages = std::max(1, copy->pageCount());

    // The notes the edited paragraphs held: an edit that takes one away or adds one changes them.
    int marksBefore = 0;
    for (QTextBlock b = firstCopied;; b = b.next()) {
        for (const auto &[text, format] : formattedText(b))
            marksBefore += format.hasProperty(FootnoteProperty) ? 1 : 0;
        if (b == lastCopied)
            break;
    }
    QTextCursor into(copy);
    into.setPosition(from - r->start);
    into.setPosition(oldTo - r->start, QTextCursor::KeepAnchor);
    into.removeSelectedText();
    for (QTextBlock b = first;; b = b.next()) {
        // Run by run of one format: a fragment of a list item would bring a paragraph of its own.
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const int a = std::max(from, f.position()), e = std::min(to, f.position() + f.length());
            if (f.isValid() && a < e)
                into.insertText(f.text().mid(a - f.position(), e - a), f.charFormat());
        }
        if (b == last)
            break;
        into.insertBlock(withoutPageCut(b.next().blockFormat()), b.next().charFormat());
    }

    // The copy's paragraphs must be the body's: their text and formats, and their paragraph
    // formats as the copy was given them (no page break on a run's first line, one where a kept
    // paragraph moved).
    if (copy->blockCount() != copyBlocks + addedBlocks)
        return false;
    const auto moved =
        std::find_if(r->moved.begin(), r->moved.end(), [&](const MovedParagraph &m) { return m.block == edited; });
    QTextBlock target = copy->findBlockByNumber(edited);
    int marks = 0; // in the edited paragraphs
    for (QTextBlock source = first;; source = source.next(), target = target.next()) {
        if (!target.isValid() || target.position() != source.position() - r->start || target.text() != source.text() ||
            target.charFormat() != source.charFormat() || formattedText(target) != formattedText(source))
            return false;
        for (const auto &[text, format] : formattedText(source))
            marks += format.hasProperty(FootnoteProperty) ? 1 : 0;
        QTextBlockFormat expected = withoutPageCut(source.blockFormat());
        if (target.blockNumber() == 0) {
            if (source.position() != r->start)
                return false;
            expected.setPageBreakPolicy(expected.pageBreakPolicy() & ~QTextFormat::PageBreak_AlwaysBefore);
        }
        // The paragraph before a moved one gave up its space below.
        if (const auto next =
                std::find_if(r->moved.begin(), r->moved.end(),
                             [&](const MovedParagraph &m) { return m.block == target.blockNumber() + 1; });
            one && next != r->moved.end() && next->previousBottom >= 0) {
            next->previousBottom = expected.bottomMargin();
            expected.setBottomMargin(0);
        }
        if (target.blockNumber() == edited && moved != r->moved.end()) {
            // What it had before it moved, as the body has it now.
            moved->before.setPageBreakPolicy(expected.pageBreakPolicy());
            moved->before.setTopMargin(expected.topMargin());
            expected.setPageBreakPolicy(expected.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
            expected.setTopMargin(0);
        }
        if (withoutObject(expected) != withoutObject(target.blockFormat()) ||
            bool(source.textList()) != bool(target.textList()) ||
            (source.textList() && source.textList()->format() != target.textList()->format()))
            return false;
        if (source == last)
            break;
    }

    // Laid out again, where the paragraph has the lines it had every page break of the run, kept
    // paragraphs' too, stays where it was.
    const QTextBlock edit = copy->findBlockByNumber(edited);
    // The copy laid out again from before the edit: no line left across a page's foot.
    mendPageEdges(copy);
    const bool same = one && std::max(1, copy->pageCount()) == layoutPages && lineShapes(edit) == before &&
                      copy->documentLayout()->blockBoundingRect(edit) == rectBefore && marks == marksBefore;
    if (!same && (noted || marks > 0 || marksBefore > 0 || body->frameAt(first.position()) != body->rootFrame()))
        return false;
    if (!same) {
        // Else, in a run of one column alone on its pages, the paragraphs moved by what the edit
        // may change (what was looked at to move them reaches the edited ones) go back, and those
        // to move are looked for again from there, until one moves that moved before after the
        // edited paragraphs: from there on the pages are as they were.
        if (runs.size() != 1 || r->count != 1 || r->top != 0 || r->moved.size() >= 2000)
            return false;
        for (MovedParagraph &m : r->moved) {
            if (m.block > oldLast)
                m.block += addedBlocks;
            if (m.horizon > oldLast && m.horizon != std::numeric_limits<int>::max())
                m.horizon += addedBlocks;
        }
        size_t kept = 0;
        while (kept < r->moved.size() && r->moved[kept].horizon < edited)
            ++kept;
        const std::vector<MovedParagraph> earlier(r->moved.begin() + std::ptrdiff_t(kept), r->moved.end());
        r->moved.resize(kept);
        QTextCursor batch(copy);
        batch.beginEditBlock();
        for (auto m = earlier.rbegin(); m != earlier.rend(); ++m)
            unmove(copy, *m);
        batch.endEditBlock();
        // A paragraph with widow control that now goes on to the next page from a line within it
        // needs a run of its own there.
        if (keepParagraphs(copy, r->h, &r->moved, kept > 0 ? r->moved[kept - 1].block + 1 : 0, earlier,
                           last.blockNumber(), true) >= 0)
            return false;
        mendPageEdges(copy);
        r->layoutPages = std::max(1, copy->pageCount());
        r->pages = r->layoutPages;
        r->notes.assign(size_t(r->pages), {});
        r->used = usedHeight(*r);
    }
    bool after = false;
    for (Run &run : runs) {
        // A run that goes on with a table keeps where its copy and its own text begin.
        if (after)
            moveRun(run, grown, body);
        else if (&run == r)
            run.end += grown;
        after = after || &run == r;
    }
    blocks = body->blockCount();
    stale = false;
    return true;
}

const RunPlan::Run *RunPlan::runOfPage(int page) const
{
    for (const Run &r : runs)
        if (page < r.firstPage + r.pages)
            return &r;
    return runs.empty() ? nullptr : &runs.back();
}

std::vector<const RunPlan::Run *> RunPlan::runsOfPage(int page) const
{
    std::vector<const Run *> found;
    for (const Run &r : runs)
        if (page >= r.firstPage && page <= r.lastPage())
            found.push_back(&r);
    if (found.empty() && !runs.empty())
        found.push_back(&runs.back());
    return found;
}

const RunPlan::Run *RunPlan::runOfPosition(int position) const
{
    const auto r = std::find_if(runs.begin(), runs.end(), [position](const Run &run) { return position <= run.end; });
    if (r == runs.end())
        return runs.empty() ? nullptr : &runs.back();
    // A run that opens with the rest of a row parted at the page before (TableCut::goesOn): the
    // lines of that row's cells before where each goes on stand in the run before.
    if (r->cut.goesOn.empty() || r == runs.begin() || !r->doc)
        return &*r;
    const auto *table = qobject_cast<QTextTable *>(firstFlowFrame(r->doc->rootFrame()->childFrames()));
    const QTextTableCell cell = table ? table->cellAt(position - r->start) : QTextTableCell();
    if (!cell.isValid() || cell.row() != 0)
        return &*r;
    size_t i = 0;
    for (int c = 0; c < cell.column(); ++c)
        if (table->cellAt(0, c).column() == c)
            ++i;
    const int from = i < r->cut.goesOn.size() ? r->cut.goesOn[i] : position;
    return from < 0 || position < from ? &*(r - 1) : &*r;
}

const RunPlan *PageRenderer::runPlan() const
{
    // Only where some section has a page or columns of its own, or where a page edge parts kept
    // paragraphs: their copy is laid out with pages broken before them.
    bool apart = m_doc.columns().count > 1 || (m_doc.sectionCount() > 0 && laidOutSections(m_doc).size() > 1);
    // Or where the first paragraph's space above needs a first page laid out apart.
    apart = apart || openingSpace(m_doc.body()) > 0;
    // Spacing alone that a page edge crosses does not take a story off the body's own layout: the
    // body leaves out what crosses the edge, and one without kept paragraphs stays on the editor's
    // fast path.
    // A document with kept paragraphs goes on from a copy where a page edge crosses such space,
    // the copy being laid out with its pages broken before those paragraphs: the body keeps its
    // spacing whole.
    if (!m_cuts)
        m_cuts = std::make_unique<KeepCheck>(m_doc.body());
    if (m_cuts->stale && !m_cuts->busy && !m_fitting) {
        m_cuts->busy = true;
        // Every page, count, caret and print comes through here first: a line the layout left
        // across a page's foot goes down to the next page before anything reads the pages, and
        // again where cutting spacing at page tops laid part of the story out anew.
        mendPageEdges(m_doc.body());
        const bool none = apart || hasKeeps(m_doc.body());
        if (cutSpaceAtPageTops(m_doc.body(), none) | openRowsAtPageTops(m_doc.body(), none))
            mendPageEdges(m_doc.body());
        m_cuts->busy = false;
        m_cuts->stale = false;
    }
    // So does one with a row exactly so high that a page edge parts, one with a table that the
    // space above it stands over and that a page edge parts, and one with a table of many rows that
    // a page edge takes away from the paragraph before it (loneFirstRowAcross), and one with a box
    // that a page edge parts (boxAcrossEdge).
    // The formats tell which a story may have, in one look. The answer holds until the story or
    // its layout changes, or its page's height: pages drawn in a row ask it again and again.
    if (!apart) {
        if (!m_keeps)
            m_keeps = std::make_unique<KeepCheck>(m_doc.body());
        const qreal height = m_doc.bodyPage().bodyHeight();
        if (m_keeps->stale || m_keeps->height != height) {
            bool keeps = false, rows = false, spaced = false, tables = false, boxes = false;
            const QList<QTextFormat> formats = m_doc.body()->allFormats();
            for (const QTextFormat &f : formats) {
                if (f.isBlockFormat()) {
                    keeps = keeps || keepFormat(f);
                    boxes = boxes || (f.intProperty(FrameStyleProperty) & (FrameTop | FrameBottom));
                } else if (f.isTableFormat()) {
                    tables = true;
                    rows = rows || rowHeightsFormat(f);
                    spaced = spaced || spacedTableFormat(f);
                }
                if (keeps && rows && spaced && boxes)
                    break;
            }
            m_keeps->broken = (keeps && brokenKeep(m_doc.body(), height).isValid()) ||
                              (boxes && boxAcrossEdge(m_doc.body(), height)) ||
                              (rows && exactRowAcross(m_doc.body(), height) > 0) ||
                              (spaced && spacedTableAcross(m_doc.body(), height)) ||
                              (tables && loneFirstRowAcross(m_doc.body(), height) > 0);
            m_keeps->height = height;
            m_keeps->stale = false;
        }
        apart = m_keeps->broken;
    }
    // Or where pages have footnotes: each page gives its own notes room, in a story of one section
    // and one column laid out apart for the reasons above too. (Not while the body is fitted with
    // one room for them.)
    bool byNotes = false;
    if (!m_noteCheck && (!apart || (m_doc.columns().count < 2 && laidOutSections(m_doc).size() == 1))) {
        byNotes = notesByPage();
        apart = apart || byNotes;
    }
    if (!apart) {
        if (!m_noteCheck)
            m_runs.reset();
        return nullptr;
    }
    if (m_runs && m_runs->notesByPage != byNotes)
        m_runs.reset();
    if (!m_runs) {
        m_runs = std::make_unique<RunPlan>();
        RunPlan *plan = m_runs.get();
        plan->watch = QObject::connect(m_doc.body(), &QTextDocument::contentsChange,
                                       [plan](int position, int removed, int added) {
                                           if (removed || added)
                                               plan->noteChange(position, removed, added);
                                       });
    }
    std::vector<qreal> heights;
    for (int flag : {int(Header), int(FirstHeader), int(Footer), int(FirstFooter)}) {
        const QTextDocument *d = m_doc.existingHeaderFooter(flag);
        heights.push_back(d ? m_doc.storyRoom(d) : -1);
    }
    const bool same = m_runs->page == m_doc.pageSetup() && m_runs->columns == m_doc.columns() &&
                      m_runs->sections == m_doc.sectionCount() && m_runs->hfHeights == heights;
    if (!same || (m_runs->stale && !m_runs->update(m_doc.body()))) {
        const bool resume = same && m_runs->stale && m_runs->notesByPage == byNotes;
        m_runs->notesByPage = byNotes;
        m_runs->build(m_doc, resume);
        m_runs->hfHeights = heights;
        // Notes that overrun the room their page gave them (a page at the end, or one a table
        // runs across, carrying no note lines on) are left to the body's own layout, which adds
        // pages for them, until the body changes.
        if (byNotes && !m_runs->notesFit()) {
            m_runs.reset();
            m_notes->refused = true;
            m_notes->refusedAt = m_doc.body()->revision();
            return nullptr;
        }
    }
    return m_runs.get();
}

bool PageRenderer::sectionPages() const
{
    return runPlan() != nullptr;
}

PageSetup PageRenderer::pageSetupOf(int page) const
{
    const PageSetup own = ownPageSetup(page);
    return own.onPage(mirrorNumber(own, page));
}

int PageRenderer::mirrorNumber(const PageSetup &own, int page) const
{
    // Mirrored margins go by the page's number, as Writer mirrors them: where a section numbers
    // its pages anew, its page 1 has the margins of an odd page wherever it falls.
    return own.mirrored ? pageNumber(page) : page;
}

PageSetup PageRenderer::ownPageSetup(int page) const
{
    if (const RunPlan *plan = runPlan())
        if (const RunPlan::Run *r = plan->runOfPage(page))
            return r->format.page;
    return m_doc.pageSetup();
}

qreal PageRenderer::bodyShift(int page) const
{
    const PageSetup own = ownPageSetup(page);
    return own.onPage(mirrorNumber(own, page)).left - own.left;
}

// A body selection as it falls in a run's copy: the part of it inside the run.
static RenderOptions runOptions(const RenderOptions &o, const RunPlan::Run &r)
{
    RenderOptions mapped = o;
    mapped.cursorPosition = r.holds(o.cursorPosition) ? o.cursorPosition - r.start : -1;
    mapped.selections.clear();
    for (const QAbstractTextDocumentLayout::Selection &sel : o.selections) {
        const int from = std::max(sel.cursor.selectionStart(), r.ownStart());
        const int to = std::min(sel.cursor.selectionEnd(), r.end);
        if (from >= to)
            continue;
        QTextCursor c(r.doc.get());
        c.setPosition(from - r.start);
        c.setPosition(to - r.start, QTextCursor::KeepAnchor);
        mapped.selections.append({c, sel.format});
    }
    return mapped;
}

void PageRenderer::drawRunPage(QPainter *p, int page, const RenderOptions &o) const
{
    p->save();
    p->translate(bodyShift(page), 0);
    for (const RunPlan::Run *r : runPlan()->runsOfPage(page)) {
        const RenderOptions mapped = runOptions(o, *r);
        const int n = r->columns();
        const qreal height = r->height();
        const qreal gap = r->space;
        const qreal top = r->body.top + r->top;
        for (int c = 0; c < n; ++c) {
            const int layoutPage = (page - r->firstPage) * n + c;
            if (layoutPage >= r->layoutPages)
                break;
            // A column draws into half the gap on each side; the outer ones to the page's edge.
            const qreal x = r->columnLeft(c);
            qreal left = c == 0 ? -x : -gap / 2;
            qreal right = c == n - 1 ? r->body.width - x : r->columnWidth + gap / 2;
            if (r->beside) {
                left = r->x > 0 ? -r->gapBefore / 2 : -x;
                right = r->gapAfter >= 0 ? r->columnWidth + r->gapAfter / 2 : r->body.width - x;
            }
            // A run that opens the page below its first paragraph's space above (openingSpace) has
            // that space above its top on its first page: the line of a frame round that paragraph
            // stands in it, above the frame's room, as Writer draws it.
            const qreal above = r->opensPage && r->top > 0 && layoutPage < n ? r->top : 0;
            p->save();
            p->translate(x, top - above);
            drawSlice(p, r->doc.get(), layoutPage * height - above, height + above, left, right - left, o.editing == 0,
                      mapped);
            // Pictures beside the text at the column's foot, whole, down into the bottom margin.
            p->setClipRect(QRectF(left, above, right - left, r->body.height - top), Qt::IntersectClip);
            p->translate(0, above - layoutPage * height);
            FloatingPictureObject::drawHanging(p, r->doc.get(), layoutPage * height, (layoutPage + 1) * height);
            p->restore();
            if (r->format.columns.line && (c > 0 || r->x > 0)) {
                // The line between two columns runs the height of the longer.
                p->save();
                p->setPen(QPen(Qt::black, 10));
                const qreal lx = x - (r->beside ? r->gapBefore : gap) / 2;
                p->drawLine(QPointF(lx, top), QPointF(lx, top + height));
                p->restore();
            }
        }
    }
    p->restore();
}

int PageRenderer::bodyHitTest(int page, const QPointF &onPage) const
{
    // The body is laid out from its own left margin; the page's gutter or mirrored margins move it.
    const QPointF point(onPage.x() - bodyShift(page), onPage.y());
    QTextDocument *body = m_doc.body();
    const RunPlan *plan = runPlan();
    const RunPlan::Run *r = nullptr;
    if (plan) {
        // The run whose columns begin at or above the point.
        for (const RunPlan::Run *on : plan->runsOfPage(page))
            if (!r || point.y() >= on->body.top + on->topOn(page))
                r = on;
        // Of columns laid out one by one, the one under the point (to the middle of the space
        // between two).
        if (r && r->beside) {
            const RunPlan::Run *column = nullptr;
            for (const RunPlan::Run *on : plan->runsOfPage(page))
                if (on->beside == r->beside && (!column || point.x() >= on->columnLeft(0) - on->gapBefore / 2))
                    column = on;
            r = column;
        }
    }
    if (!r) {
        const PageSetup ps = m_doc.bodyPage();
        const qreal y = std::clamp<qreal>(point.y() - ps.top, 0, ps.bodyHeight() - 1) + bodyTop(page);
        const int hit = body->documentLayout()->hitTest(QPointF(point.x() - ps.left, y), Qt::FuzzyHit);
        return hit < 0 ? body->characterCount() - 1 : hit;
    }
    const int n = r->columns();
    const qreal pitch = r->columnWidth + r->space;
    const int column = std::clamp(int(std::floor((point.x() - r->body.left + r->space / 2) / pitch)), 0, n - 1);
    const int layoutPage = std::min((page - r->firstPage) * n + column, r->layoutPages - 1);
    const qreal y = std::clamp<qreal>(point.y() - r->body.top - r->top, 0, r->height() - 1) + layoutPage * r->height();
    const int hit = r->doc->documentLayout()->hitTest(QPointF(point.x() - r->columnLeft(column), y), Qt::FuzzyHit);
    if (hit < 0)
        return r->end;
    // Past its end: the lines this page shows of a row parted at its foot.
    if (const int at = r->start + hit; at > r->end && plan->runOfPosition(at) == r)
        return at;
    return std::clamp(r->start + hit, r->ownStart(), r->end);
}

bool PageRenderer::caretPlace(int position, int *page, QRectF *line) const
{
    const RunPlan *plan = runPlan();
    const RunPlan::Run *r = plan ? plan->runOfPosition(position) : nullptr;
    QTextDocument *doc = r ? r->doc.get() : m_doc.body();
    const int at = r ? position - r->start : position;
    const QTextBlock block = doc->findBlock(at);
    QTextLayout *layout = block.layout();
    if (!layout || layout->lineCount() == 0)
        return false;
    const QTextLine l = layout->lineForTextPosition(at - block.position());
    if (!l.isValid())
        return false;
    const QRectF br = doc->documentLayout()->blockBoundingRect(block);
    const qreal x = br.left() + l.cursorToX(at - block.position());
    const qreal y = br.top() + l.y();
    if (!r) {
        const PageSetup ps = m_doc.bodyPage();
        *page = std::clamp(int(y / ps.bodyHeight()) + 1, 1, pageCount());
        *line = QRectF(ps.left + bodyShift(*page) + x, ps.top + y - bodyTop(*page), 0, l.height());
        return true;
    }
    const int layoutPage = std::clamp(int((br.top() + lineMark(block, l)) / r->height()), 0, r->layoutPages - 1);
    const int n = r->columns();
    *page = r->firstPage + layoutPage / n;
    *line = QRectF(r->columnLeft(layoutPage % n) + bodyShift(*page) + x,
                   r->body.top + r->top + y - layoutPage * r->height(), 0, l.height());
    return true;
}

int PageRenderer::columnOf(int position, qreal *left, qreal *width) const
{
    const RunPlan *plan = runPlan();
    const RunPlan::Run *r = plan ? plan->runOfPosition(position) : nullptr;
    if (!r) {
        const PageSetup ps = m_doc.bodyPage();
        const int page = pageOfPosition(position);
        *left = ps.left + bodyShift(page);
        *width = ps.bodyWidth();
        return page;
    }
    int page = r->firstPage;
    QRectF line;
    *left = r->body.left + bodyShift(page);
    *width = r->columnWidth;
    if (caretPlace(position, &page, &line)) {
        const qreal shift = bodyShift(page);
        const qreal pitch = r->columnWidth + r->space;
        const int column =
            std::clamp(int(std::floor((line.x() - shift - r->body.left + r->space / 2) / pitch)), 0, r->columns() - 1);
        *left = r->columnLeft(column) + shift;
    }
    return page;
}

int PageRenderer::pageOfPosition(int position) const
{
    if (runPlan()) {
        int page = 1;
        QRectF line;
        if (caretPlace(position, &page, &line))
            return page;
        const RunPlan::Run *r = runPlan()->runOfPosition(position);
        return r ? r->firstPage : 1;
    }
    fitFootnotes();
    QTextDocument *doc = m_doc.body();
    const QTextBlock block = doc->findBlock(position);
    if (!block.isValid())
        return 1;
    const qreal y = lineMark(block, position);
    const int page = int(y / m_doc.bodyPage().bodyHeight()) + 1;
    return std::clamp(page, 1, pageCount());
}

void SectionPlan::build(const TextDocument &doc, qreal pageHeight)
{
    stale = false;
    entries.clear();
    sections = doc.sectionCount();
    QTextDocument *body = doc.body();
    for (const SectionStart &start : doc.sectionStarts()) {
        const QTextBlock b = body->findBlockByNumber(start.block);
        const qreal y = lineMark(b, b.position());
        int page = int(y / pageHeight) + 1;
        const bool atTop = startsPage(b) || y - (page - 1) * pageHeight <= 2 * kEdge;
        if (!atTop)
            ++page;
        entries.push_back({start.number, page});
    }
}

const SectionPlan &PageRenderer::sectionPlan() const
{
    QTextDocument *doc = m_doc.body();
    if (!m_sections)
        m_sections = std::make_unique<SectionPlan>(doc);
    if (m_sections->stale || m_sections->sections != m_doc.sectionCount()) {
        if (m_doc.sectionCount() == 0) {
            m_sections->entries.clear();
            m_sections->sections = 0;
        } else if (const RunPlan *plan = runPlan()) {
            // A section begins its headers and footers on the page it starts at the top of, else
            // on the next.
            m_sections->stale = false;
            m_sections->entries.clear();
            m_sections->sections = m_doc.sectionCount();
            for (const SectionStart &start : m_doc.sectionStarts()) {
                const QTextBlock b = doc->findBlockByNumber(start.block);
                const RunPlan::Run *r = plan->runOfPosition(b.position());
                const QTextBlock rb = r->doc->findBlock(std::max(0, b.position() - r->start));
                const qreal y = lineMark(rb, rb.position());
                const int n = r->columns();
                const int layoutPage = std::clamp(int(y / r->height()), 0, r->layoutPages - 1);
                int page = r->firstPage + layoutPage / n;
                const bool atTop = (r->top == 0 || r->opensPage) &&
                                   (b.position() <= r->start || startsPage(b) ||
                                    (layoutPage % n == 0 && y - layoutPage * r->height() <= 2 * kEdge));
                if (!atTop)
                    ++page;
                m_sections->entries.push_back({start.number, page});
            }
        } else {
            (void)doc->documentLayout()->pageCount(); // the whole story laid out
            m_sections->build(m_doc, m_doc.bodyPage().bodyHeight());
        }
    }
    return *m_sections;
}

QTextDocument *PageRenderer::headerFooterStory(int page, int kind, int *flag) const
{
    if (flag)
        *flag = 0;
    const int first = kind == Header ? FirstHeader : FirstFooter;
    const int flags = m_doc.headerFooterFlags();
    const std::vector<SectionPlan::Entry> &entries = sectionPlan().entries;
    const int at = sectionEntryOfPage(page);
    int wanted = 0;
    if (at < 0) {
        wanted = page == 1 && (flags & first) ? first : kind;
    } else {
        const Section *s = m_doc.section(entries[size_t(at)].number);
        wanted = s && s->titlePage && entries[size_t(at)].firstPage == page ? first : kind;
        for (int i = at; i >= 0; --i)
            if (QTextDocument *d = m_doc.existingSectionHeaderFooter(entries[size_t(i)].number, wanted))
                return d;
    }
    if (!(flags & wanted))
        return nullptr;
    if (flag)
        *flag = wanted;
    return m_doc.existingHeaderFooter(wanted);
}

int PageRenderer::pageNumber(int page) const
{
    // From the last section before the page that numbers its pages anew.
    const std::vector<SectionPlan::Entry> &entries = sectionPlan().entries;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        const Section *s = m_doc.section(it->number);
        if (s && it->firstPage <= page && s->pageNumberStart > 0)
            return s->pageNumberStart + page - it->firstPage;
    }
    return page;
}

int PageRenderer::sectionEntryOfPage(int page) const
{
    // The section the page starts in: the last to begin on it or before.
    const std::vector<SectionPlan::Entry> &entries = sectionPlan().entries;
    int at = -1;
    for (int i = 0; i < int(entries.size()); ++i)
        if (entries[size_t(i)].firstPage <= page)
            at = i;
    return at;
}

FieldNumbers PageRenderer::fieldNumbers(int page) const
{
    const int style = pageNumberStyle(page);
    const int pages = pageCount();
    // The section's pages run from its first page to the page before the next section's first.
    const std::vector<SectionPlan::Entry> &entries = sectionPlan().entries;
    const int at = sectionEntryOfPage(page);
    const int first = at < 0 ? 1 : entries[size_t(at)].firstPage;
    const int next = at + 1 < int(entries.size()) ? entries[size_t(at + 1)].firstPage : pages + 1;
    FieldNumbers numbers;
    numbers.page = numberText(pageNumber(page), style);
    numbers.pages = numberText(pages, style);
    numbers.sectionPages = numberText(std::max(1, std::min(next, pages + 1) - first), style);
    return numbers;
}

int PageRenderer::pageNumberStyle(int page) const
{
    // That of the section the page starts in.
    if (const int at = sectionEntryOfPage(page); at >= 0)
        if (const Section *s = m_doc.section(sectionPlan().entries[size_t(at)].number))
            return s->pageNumberStyle;
    return m_doc.pageNumberStyle();
}

QString PageRenderer::pageNumberText(int page) const
{
    return numberText(pageNumber(page), pageNumberStyle(page));
}

int PageRenderer::headerFooterOnPage(int page, int kind) const
{
    int flag = 0;
    headerFooterStory(page, kind, &flag);
    return flag;
}

// The height of a story's first line, with what the layout puts above it (twips).
static qreal firstLineHeight(QTextDocument *story)
{
    const QTextBlock first = story->begin();
    QTextLayout *layout = first.layout();
    if (!layout || layout->lineCount() == 0)
        return 0;
    return story->documentLayout()->blockBoundingRect(first).top() + layout->lineAt(0).y() + layout->lineAt(0).height();
}

QRectF PageRenderer::storyRect(const PageSetup &ps, QTextDocument *story, bool header)
{
    // Where the story's own lines go: below a header's space before, above a footer's space after.
    const qreal h = story ? story->documentLayout()->documentSize().height() : 0;
    const StoryPadding pad = storyPadding(story);
    if (header)
        return QRectF(ps.left, ps.headerY + pad.above, ps.bodyWidth(), h);
    return QRectF(ps.left, ps.height - ps.footerY - pad.below - h, ps.bodyWidth(), h);
}

QRectF PageRenderer::headerFooterRect(int page, int flag) const
{
    return storyRect(pageSetupOf(page), m_doc.existingHeaderFooter(flag), flag == Header || flag == FirstHeader);
}

// The top of a table row that the layout leaves across the page edge at `edge` though none of its
// cells is split there: the first lines of some cells went to the next page, the others stayed
// above the edge. Word processors move such a row to the next page whole; -1 when there is none.
static qreal rowMovedAcross(QTextDocument *doc, qreal edge)
{
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    // The tables of the main flow lie one below the other: the one across the edge, if any, is
    // the first that ends below it.
    const QList<QTextFrame *> frames = doc->rootFrame()->childFrames();
    const auto it = std::find_if_not(
        std::partition_point(frames.begin(), frames.end(),
                             [&](QTextFrame *f) { return layout->frameBoundingRect(f).bottom() <= edge; }),
        frames.end(), isPictureFrame);
    if (it != frames.end()) {
        auto *t = qobject_cast<QTextTable *>(*it);
        if (!t || layout->frameBoundingRect(t).top() >= edge)
            return -1;
        // The row across the edge is the last whose first cell starts above it, or the next.
        int next = 0;
        for (int after = t->rows(); next < after;) {
            const int r = (next + after) / 2;
            if (layout->blockBoundingRect(doc->findBlock(t->cellAt(r, 0).firstPosition())).top() < edge)
                next = r + 1;
            else
                after = r;
        }
        const int from = std::max(0, next - 1);
        for (int r = from; r < std::min(from + 2, t->rows()); ++r) {
            bool above = false, below = false, split = false;
            qreal top = edge;
            for (int c = 0; c < t->columns(); ++c) {
                // Rows of a cell merged down break where the layout breaks them.
                const QTextTableCell cell = t->cellAt(r, c);
                if (cell.rowSpan() > 1)
                    return -1;
                if (cell.row() != r || cell.column() != c)
                    continue;
                // Blocks by position: a cursor would shape the line it stands in.
                const QTextBlock first = doc->findBlock(cell.firstPosition());
                const QTextBlock last = doc->findBlock(cell.lastPosition());
                const QTextLayout *fl = first.layout();
                const QTextLayout *ll = last.layout();
                if (!fl || !ll || fl->lineCount() == 0 || ll->lineCount() == 0)
                    continue;
                const qreal firstTop = layout->blockBoundingRect(first).top() + fl->lineAt(0).y();
                const QTextLine end = ll->lineAt(ll->lineCount() - 1);
                const qreal lastBottom = layout->blockBoundingRect(last).top() + end.y() + end.height();
                if (firstTop >= edge) {
                    below = true;
                    continue;
                }
                above = true;
                split |= lastBottom > edge;
                const QTextTableCellFormat cf = cell.format().toTableCellFormat();
                const qreal padding =
                    cf.hasProperty(QTextFormat::TableCellTopPadding) ? cf.topPadding() : t->format().cellPadding();
                top = std::min(top, firstTop - padding * kTwipsPerPixel);
            }
            if (above && below && !split)
                return top;
            if (below)
                break;
        }
    }
    return -1;
}

static void drawLine(QPainter *p, QPointF a, QPointF b, qreal width, bool dbl)
{
    if (!dbl) {
        p->setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::FlatCap));
        p->drawLine(a, b);
        return;
    }
    // Two lines `width` wide with a gap of that width between them, centred on a-b.
    p->setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::FlatCap));
    const bool horizontal = qFuzzyCompare(a.y(), b.y());
    const QPointF off = horizontal ? QPointF(0, width) : QPointF(width, 0);
    p->drawLine(a - off, b - off);
    p->drawLine(a + off, b + off);
}

// The lines of a paragraph whose sides have lines of their own kinds, widths and colours
// (BorderLinesProperty), as Writer draws them: each line's outer edge its side's distance
// (frameDistance) plus its room away from the text, its stripes inwards from there; the top and
// bottom lines reach across the outer edges of the side lines, which reach from the top line's
// outer edge to the bottom one's. Where the paragraph joins the one below into one box, its side
// lines reach down to that one's text (`below`, the top of its text) and neither has a line
// between them.
static void drawBorderLines(QPainter *p, const QTextBlockFormat &f, int style, const QRectF &r, const QRectF &clip,
                            int joins, qreal below)
{
    if (joins & JoinsAbove)
        style &= ~FrameTop;
    if (joins & JoinsBelow)
        style &= ~FrameBottom;
    const BorderLines lines = borderLines(f);
    const auto line = [&](int side) -> const BorderLine & { return lines[size_t(cellSideIndex(side))]; };
    const auto room = [&](int side) { return (style & side) ? qreal(borderRoom(line(side))) : 0.0; };
    // A side whose line Writer does not draw keeps its distance: the lines across reach over it.
    const auto reach = [&](int side) { return (style & side) ? frameDistance(f, side) + room(side) : 0.0; };
    const qreal textLeft = r.left() + f.leftMargin() + std::min<qreal>(0, f.textIndent());
    const qreal textRight = r.left() + f.leftMargin() + r.width();
    const qreal left = textLeft - reach(FrameLeft), right = textRight + reach(FrameRight);
    // A frame around the first or last paragraph of a page stays on that page.
    const qreal top = std::max(r.top() - reach(FrameTop), clip.top());
    const qreal bottom = std::min((joins & JoinsBelow) ? below : r.bottom() + reach(FrameBottom), clip.bottom());
    for (const int side : {FrameTop, FrameBottom, FrameLeft, FrameRight}) {
        if (!(style & side))
            continue;
        const BorderLine &l = line(side);
        const QColor color = l.color.isValid() ? l.color : QColor(Qt::black);
        const QList<qreal> dashes = borderDashes(l.kind);
        for (const BorderStripe &s : borderStripes(l)) {
            const qreal in = s.from + s.width / 2.0; // the stripe's middle, inside the outer edge
            QLineF at;
            if (side == FrameTop)
                at = QLineF(left, top + in, right, top + in);
            else if (side == FrameBottom)
                at = QLineF(left, bottom - in, right, bottom - in);
            else if (side == FrameLeft)
                at = QLineF(left + in, top, left + in, bottom);
            else
                at = QLineF(right - in, top, right - in, bottom);
            const QColor shaded = s.shade == -2   ? color.darker(300)
                                  : s.shade == -1 ? color.darker(200)
                                  : s.shade > 0   ? color.lighter(163)
                                                  : color;
            QPen pen(shaded, s.width, Qt::SolidLine, Qt::FlatCap);
            if (!dashes.isEmpty()) {
                // Qt measures dashes in pen widths, Writer in twips whatever the width.
                QList<qreal> pattern;
                for (const qreal d : dashes)
                    pattern.append(d / std::max(1, s.width));
                pen.setDashPattern(pattern);
            }
            p->setPen(pen);
            p->drawLine(at);
        }
    }
}

// How a framed paragraph joins its neighbours on its page: a page edge between two paragraphs of
// one box closes it above the edge and opens it again below.
static int joinsOnPage(QTextDocument *doc, const QTextBlock &b)
{
    int joins = b.blockFormat().intProperty(FrameJoinProperty);
    const qreal height = doc->pageSize().height();
    if (!joins || !(height > 0))
        return joins;
    const auto pageOf = [&](qreal y) { return std::floor(y / height); };
    const QRectF own = linesRect(doc, b);
    const QTextBlock above = b.previous(), below = b.next();
    if ((joins & JoinsAbove) && (!above.isValid() || !above.layout() ||
                                 pageOf(linesRect(doc, above).bottom() - kEdge) != pageOf(own.top() + kEdge)))
        joins &= ~JoinsAbove;
    if ((joins & JoinsBelow) && (!below.isValid() || !below.layout() ||
                                 pageOf(linesRect(doc, below).top() + kEdge) != pageOf(own.bottom() - kEdge)))
        joins &= ~JoinsBelow;
    return joins;
}

std::vector<QTextBlock> PageRenderer::framedBlocks(QTextDocument *doc, const QRectF &clip) const
{
    std::vector<QTextBlock> blocks;
    if (const PageIndex *ix = indexOf(doc)) {
        const auto from = std::lower_bound(ix->framedReach.begin(), ix->framedReach.end(), clip.top());
        for (size_t i = size_t(from - ix->framedReach.begin()); i < ix->framed.size(); ++i) {
            if (ix->framed[i].top > clip.bottom())
                break;
            blocks.push_back(doc->findBlockByNumber(ix->framed[i].block));
        }
    } else {
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            blocks.push_back(b);
    }
    return blocks;
}

void PageRenderer::drawBoxShading(QPainter *p, QTextDocument *doc, const QRectF &clip) const
{
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    for (const QTextBlock &b : framedBlocks(doc, clip)) {
        const QTextBlockFormat f = b.blockFormat();
        if (!(f.intProperty(FrameStyleProperty) & FrameSides) || !f.hasProperty(QTextFormat::BackgroundBrush) ||
            f.background().style() == Qt::NoBrush)
            continue;
        const QRectF r = layout->blockBoundingRect(b);
        if (r.bottom() < clip.top() || r.top() > clip.bottom())
            continue;
        // Writer fills the box out to its lines' outer edges; a box joined to the one below goes
        // on down to that one's text, whose fill goes on from there.
        const qreal left = r.left() + f.leftMargin() + std::min<qreal>(0, f.textIndent()) - frameRoom(f, FrameLeft);
        const qreal right = r.left() + f.leftMargin() + r.width() + frameRoom(f, FrameRight);
        const int joins = joinsOnPage(doc, b);
        const qreal top = std::max(r.top() - ((joins & JoinsAbove) ? 0 : edgeRoom(f, FrameTop)), clip.top());
        const qreal bottom = std::min((joins & JoinsBelow) ? layout->blockBoundingRect(b.next()).top()
                                                           : r.bottom() + edgeRoom(f, FrameBottom),
                                      clip.bottom());
        if (bottom > top)
            p->fillRect(QRectF(left, top, right - left, bottom - top), f.background());
    }
}

void PageRenderer::drawFrames(QPainter *p, QTextDocument *doc, const QRectF &clip) const
{
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    for (const QTextBlock &b : framedBlocks(doc, clip)) {
        const QTextBlockFormat f = b.blockFormat();
        const int style = f.intProperty(FrameStyleProperty);
        if (!(style & FrameSides))
            continue;
        const QRectF r = layout->blockBoundingRect(b);
        if (r.bottom() < clip.top() || r.top() > clip.bottom())
            continue;
        const int joins = joinsOnPage(doc, b);
        if (hasBorderLines(f)) {
            const qreal below = (joins & JoinsBelow) ? layout->blockBoundingRect(b.next()).top() : r.bottom();
            drawBorderLines(p, f, style, r, clip, joins, below);
            continue;
        }
        const qreal width = std::max(f.intProperty(FrameLineWidthProperty), 10);
        const bool dbl = style & FrameDouble;
        // A double line is three line widths thick: two lines and the gap between them.
        const qreal thick = dbl ? 3 * width : width;
        // Connected frames join a neighbour framed alike (the same lines and indents) into one box.
        const bool joinAbove = joins & JoinsAbove;
        const bool joinBelow = joins & JoinsBelow;
        // Each line's middle, its distance and half its thickness out from the text; a side with no
        // line of its own has the others end at the text.
        const auto reach = [&](int side) { return (style & side) ? frameDistance(f, side) + thick / 2 : 0.0; };
        const qreal x1 = r.left() + f.leftMargin() + std::min<qreal>(0, f.textIndent()) - reach(FrameLeft);
        const qreal x2 = r.left() + f.leftMargin() + r.width() + reach(FrameRight);
        qreal y1 = r.top() - reach(FrameTop);
        qreal y2 = r.bottom() + reach(FrameBottom);
        if (joinBelow)
            y2 = layout->blockBoundingRect(b.next()).top() - reach(FrameTop);
        // A frame around the first or last paragraph of a page stays on that page.
        y1 = std::max(y1, clip.top() + thick / 2);
        y2 = std::min(y2, clip.bottom() - thick / 2);
        if ((style & FrameTop) && !joinAbove)
            drawLine(p, {x1, y1}, {x2, y1}, width, dbl);
        if ((style & FrameBottom) && !joinBelow)
            drawLine(p, {x1, y2}, {x2, y2}, width, dbl);
        if (style & FrameLeft)
            drawLine(p, {x1, y1}, {x1, y2}, width, dbl);
        if (style & FrameRight)
            drawLine(p, {x2, y1}, {x2, y2}, width, dbl);
        if (style & FrameTabLines) {
            for (const QTextOption::Tab &t : marginTabs(f)) {
                const qreal x = r.left() + pxToTwips(t.position);
                drawLine(p, {x, y1}, {x, y2}, width, false);
            }
        }
    }
}

void PageRenderer::forBlocksIn(QTextDocument *doc, const QRectF &clip,
                               const std::function<void(const QTextBlock &)> &visit) const
{
    // The paragraphs and tables of this page only, where the story has an index.
    PageIndex *ix = indexOf(doc);
    if (!ix) {
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            visit(b);
        return;
    }
    const PageIndex::Piece *first = ix->flowAt(clip.top());
    for (auto it = ix->flow.begin() + (first ? first - ix->flow.data() : 0); it != ix->flow.end(); ++it) {
        if (it->top > clip.bottom())
            break;
        if (!it->table)
            visit(doc->findBlockByNumber(it->block));
    }
    if (!ix->cellsMade)
        ix->makeCells(doc);
    const auto from = std::lower_bound(ix->cellsReach.begin(), ix->cellsReach.end(), clip.top());
    for (size_t i = size_t(from - ix->cellsReach.begin()); i < ix->cells.size() && ix->cells[i].top <= clip.bottom();
         ++i)
        visit(doc->findBlockByNumber(ix->cells[i].block));
}

void PageRenderer::drawEffects(QPainter *p, QTextDocument *doc, const QRectF &clip,
                               const QList<QAbstractTextDocumentLayout::Selection> &selections) const
{
    const QList<QTextFormat> formats = doc->allFormats();
    if (std::none_of(formats.begin(), formats.end(), [](const QTextFormat &f) {
            return f.isCharFormat() &&
                   (f.intProperty(CharEffectsProperty) & (EffectShadow | EffectEmboss | EffectEngrave));
        }))
        return;
    QList<QPair<int, int>> selected;
    for (const QAbstractTextDocumentLayout::Selection &s : selections)
        if (s.cursor.hasSelection())
            selected.append({s.cursor.selectionStart(), s.cursor.selectionEnd()});
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    forBlocksIn(doc, clip, [&](const QTextBlock &b) {
        if (b.isVisible())
            drawCharEffects(p, b, layout->blockBoundingRect(b).topLeft(), clip.top(), clip.bottom(), selected);
    });
}

void PageRenderer::drawLeaders(QPainter *p, QTextDocument *doc, const QRectF &clip) const
{
    const QList<QTextFormat> formats = doc->allFormats();
    // Hollow characters are shapes in a PDF: they are written as text too.
    if (p->paintEngine() && p->paintEngine()->type() == QPaintEngine::Pdf &&
        std::any_of(formats.begin(), formats.end(), [](const QTextFormat &f) {
            return f.isCharFormat() && (f.intProperty(CharEffectsProperty) & EffectOutline);
        })) {
        QAbstractTextDocumentLayout *layout = doc->documentLayout();
        forBlocksIn(doc, clip, [&](const QTextBlock &b) {
            drawHollowTextAsText(p, b, layout->blockBoundingRect(b).topLeft(), clip.top(), clip.bottom());
        });
    }
    // Most documents have no leaders: their formats say so without a look at the paragraphs.
    if (std::none_of(formats.begin(), formats.end(),
                     [](const QTextFormat &f) { return f.isBlockFormat() && f.hasProperty(TabLeadersProperty); }))
        return;
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    forBlocksIn(doc, clip, [&](const QTextBlock &b) {
        if (b.blockFormat().hasProperty(TabLeadersProperty))
            drawTabLeaders(p, b, layout->blockBoundingRect(b).topLeft(), clip.top(), clip.bottom());
    });
}

void PageRenderer::drawListNumbers(QPainter *p, QTextDocument *doc, const QRectF &clip) const
{
    if (!hasDrawnListNumbers(doc))
        return;
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    forBlocksIn(doc, clip, [&](const QTextBlock &b) {
        if (!b.textList() || !b.isVisible() || b.layout()->lineCount() == 0)
            return;
        // A paragraph's number goes with its first line, on the page that line is on.
        const QPointF at = layout->blockBoundingRect(b).topLeft();
        const QTextLine first = b.layout()->lineAt(0);
        const qreal middle = at.y() + first.y() + first.height() / 2;
        if (middle >= clip.top() && middle < clip.bottom())
            drawListMarker(p, b, at);
    });
}

void PageRenderer::drawDoubleLines(QPainter *p, QTextDocument *doc, const QRectF &clip) const
{
    const auto isDouble = [](const QTextFormat &f) {
        return f.isCharFormat() &&
               (f.boolProperty(DoubleStrikeProperty) || underlineKind(f.toCharFormat()) == UnderlineDouble);
    };
    const QList<QTextFormat> formats = doc->allFormats();
    if (std::none_of(formats.begin(), formats.end(), isDouble))
        return;
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    forBlocksIn(doc, clip, [&](const QTextBlock &b) {
        const QTextLayout *lines = b.layout();
        if (!lines || lines->lineCount() == 0)
            return;
        const QPointF at = layout->blockBoundingRect(b).topLeft();
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid() || !isDouble(f.charFormat()))
                continue;
            const QTextCharFormat cf = f.charFormat();
            // The layout drew one line; the second goes its own width apart, under the underline
            // and over the strike, as Writer draws the pair.
            const QFontMetricsF metrics(cf.font().resolve(doc->defaultFont()), TextDocument::twipDevice());
            const qreal width = std::max<qreal>(metrics.lineWidth(), 1);
            p->save();
            p->setPen(QPen(cf.foreground().style() != Qt::NoBrush ? cf.foreground().color() : QColor(Qt::black), width,
                           Qt::SolidLine, Qt::FlatCap));
            const int from = f.position() - b.position();
            const int to = from + f.length();
            for (int i = 0; i < lines->lineCount(); ++i) {
                const QTextLine line = lines->lineAt(i);
                const int start = std::max(from, line.textStart());
                const int end = std::min(to, line.textStart() + line.textLength());
                const qreal middle = at.y() + line.y() + line.height() / 2;
                if (start >= end || middle < clip.top() || middle >= clip.bottom())
                    continue;
                // A blank at the line's end is not underlined.
                int last = end;
                while (last > start && b.text().at(last - 1).isSpace())
                    --last;
                if (last == start)
                    continue;
                const qreal x1 = at.x() + line.cursorToX(start);
                const qreal x2 = at.x() + line.cursorToX(last);
                const qreal baseline = at.y() + line.y() + line.ascent();
                if (underlineKind(cf) == UnderlineDouble) {
                    const qreal y = baseline + metrics.underlinePos() + 2 * width;
                    p->drawLine(QPointF(x1, y), QPointF(x2, y));
                }
                if (cf.boolProperty(DoubleStrikeProperty)) {
                    const qreal y = baseline - metrics.ascent() / 3 - 2 * width;
                    p->drawLine(QPointF(x1, y), QPointF(x2, y));
                }
            }
            p->restore();
        }
    });
}

void PageRenderer::drawGuides(QPainter *p, QTextDocument *doc, const QRectF &clip, const RenderOptions &o) const
{
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    if (o.gridLines) {
        p->setPen(QPen(QColor(160, 160, 160), 0, Qt::DotLine));
        for (QTextFrame *f : doc->rootFrame()->childFrames()) {
            auto *t = qobject_cast<QTextTable *>(f);
            // Tables off this page cost nothing: a long document repaints on every keystroke.
            if (!t || hasTableBorders(t) || !layout->frameBoundingRect(t).intersects(clip))
                continue;
            for (int r = 0; r < t->rows(); ++r) {
                for (int c = 0; c < t->columns(); ++c) {
                    const QTextTableCell cell = t->cellAt(r, c);
                    if (cell.row() != r || cell.column() != c)
                        continue;
                    QRectF rect;
                    for (auto it = cell.begin(); !it.atEnd(); ++it)
                        if (it.currentBlock().isValid())
                            rect |= layout->blockBoundingRect(it.currentBlock());
                    if (rect.intersects(clip))
                        p->drawRect(rect.adjusted(-pxToTwips(t->format().cellPadding()), 0,
                                                  pxToTwips(t->format().cellPadding()), 0));
                }
            }
        }
    }
    if (o.controlChars) {
        p->setPen(QColor(80, 80, 200));
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            const QRectF r = layout->blockBoundingRect(b);
            if (!r.intersects(clip) || !b.layout() || b.layout()->lineCount() == 0)
                continue;
            const QTextLine last = b.layout()->lineAt(b.layout()->lineCount() - 1);
            // Sized in layout units (twips), as the painter is scaled to them.
            QFont font = b.charFormat().font();
            const qreal pt = font.pointSizeF() > 0 ? font.pointSizeF() : 12;
            font.setPixelSize(std::max(1, qRound(pt * 20)));
            p->setFont(font);
            const int end = last.textStart() + last.textLength();
            const QPointF at(r.left() + last.cursorToX(end), r.top() + last.y() + last.ascent());
            p->drawText(at, QString(QChar(0x00B6)));
            // Tabs as arrows and blanks as centred dots, where they stand in their line.
            const QString text = b.text();
            for (int i = 0; i < text.size(); ++i) {
                const QChar ch = text.at(i);
                if (ch != QLatin1Char('\t') && ch != QLatin1Char(' '))
                    continue;
                const QTextLine line = b.layout()->lineForTextPosition(i);
                if (!line.isValid())
                    continue;
                const qreal x = r.left() + line.cursorToX(i);
                const qreal y = r.top() + line.y() + line.ascent();
                p->drawText(QPointF(x, y), QString(QChar(ch == QLatin1Char('\t') ? 0x2192 : 0x00B7)));
            }
        }
    }
}

namespace {
// A line drawn along part of a split row's edge: from `left` to `right`, `pen` wide.
struct EdgeLine {
    qreal left = 0, right = 0, pen = 0;
    bool dbl = false; // two lines a third of `pen` wide, a third apart
};

// A table row split at a page edge, as drawn on the pages either side of it: where its last line
// above the edge ends, the lines that close it there (its cells' bottom lines) and the lines that
// open its rest on the next page (its cells' top lines). A row that ends above the edge while the
// next row goes on at the next page is `whole`: it is closed at its foot alike, and the next row
// opens under the line between the two.
struct SplitRow {
    qreal foot = -1;
    std::vector<EdgeLine> bottom, top;
    bool whole = false;
};
} // namespace

// The width of the line the layout draws between a cell and the cell below it: the wider of the
// two, in twips.
static qreal rowLineWidth(const QTextTableCellFormat &cell, const QTextTableCellFormat &below)
{
    return std::max(cellBottomLine(cell), cellTopLine(below)) * kTwipsPerPixel;
}

// The row of a table that the page edge `edge` splits, or the last row above the edge where the
// next goes on below it, with the lines its cells draw there; a foot of -1 where no such row with
// lines on any side is there.
static SplitRow splitRowAt(QTextDocument *doc, qreal edge)
{
    SplitRow split;
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    const QList<QTextFrame *> frames = doc->rootFrame()->childFrames();
    const auto it = std::find_if_not(
        std::partition_point(frames.begin(), frames.end(),
                             [&](QTextFrame *f) { return layout->frameBoundingRect(f).bottom() <= edge; }),
        frames.end(), isPictureFrame);
    auto *t = it != frames.end() ? qobject_cast<QTextTable *>(*it) : nullptr;
    if (!t || layout->frameBoundingRect(t).top() >= edge)
        return split;
    // The row across the edge: the last whose first cell starts above it.
    int row = -1;
    for (int after = t->rows(), next = 0; next < after;) {
        const int r = (next + after) / 2;
        if (layout->blockBoundingRect(doc->findBlock(t->cellAt(r, 0).firstPosition())).top() < edge) {
            row = r;
            next = r + 1;
        } else {
            after = r;
        }
    }
    if (row < 0)
        return split;
    const bool boxed = hasTableBorders(t);
    const QRectF frame = layout->frameBoundingRect(t);
    const qreal tablePen = std::max<qreal>(10, t->format().border() * kTwipsPerPixel);
    // The table's margins are in the layout's pixels, its frame in twips.
    const qreal tableRight = frame.right() - t->format().rightMargin() * kTwipsPerPixel;
    // Each cell's lines reach from its own left edge to the next cell's, the last to the table's
    // right; a cell's left edge is its text's left less its padding.
    struct Cell {
        qreal left;
        int sides;
        qreal bottomPen, topPen;
        bool bottomDouble, topDouble;
        int column;
    };
    std::vector<Cell> cells;
    qreal foot = -1;
    bool across = false;
    // Where the row would end if the layout had not stretched it to the page's foot: under its
    // cells' text, their bottom padding and half the line under them, as the layout sizes rows.
    qreal rowFoot = -1;
    bool mergedOn = false;
    qreal cellsRight = tableRight;
    for (int c = 0; c < t->columns(); ++c) {
        const QTextTableCell cell = t->cellAt(row, c);
        if (cell.column() != c)
            continue;
        const QTextTableCellFormat cf = cell.format().toTableCellFormat();
        const QTextBlock first = doc->findBlock(cell.firstPosition());
        const qreal padding =
            cf.hasProperty(QTextFormat::TableCellLeftPadding) ? cf.leftPadding() : t->format().cellPadding();
        // A cell merged down over rows breaks where the layout breaks it, with no lines of ours:
        // it only marks where its neighbours' lines end.
        const bool merged = cell.rowSpan() > 1;
        mergedOn |= cell.row() + cell.rowSpan() - 1 > row;
        const qreal bottomPadding =
            cf.hasProperty(QTextFormat::TableCellBottomPadding) ? cf.bottomPadding() : t->format().cellPadding();
        if (!merged && row + 1 < t->rows()) {
            const QTextBlock last = doc->findBlock(cell.lastPosition());
            const QTextTableCellFormat below = t->cellAt(row + 1, c).format().toTableCellFormat();
            rowFoot = std::max(rowFoot, layout->blockBoundingRect(last).bottom() +
                                            (last.blockFormat().bottomMargin() + bottomPadding) * kTwipsPerPixel +
                                            rowLineWidth(cf, below) / 2);
        }
        const int own = cellBorderSides(cf);
        const int sides = merged ? 0 : own | (boxed ? FrameLeft | FrameRight | FrameTop | FrameBottom : 0);
        const auto pen = [&](int side, qreal px) {
            return boxed && !(own & side) ? tablePen : std::max<qreal>(10, px * kTwipsPerPixel);
        };
        // The last cell's lines end at its text's right and its right padding, as the layout
        // draws the lines between rows (a table's margins can lie under its first and last cells'
        // padding).
        const qreal rightPadding =
            cf.hasProperty(QTextFormat::TableCellRightPadding) ? cf.rightPadding() : t->format().cellPadding();
        cellsRight = layout->blockBoundingRect(first).right() + rightPadding * kTwipsPerPixel;
        cells.push_back({layout->blockBoundingRect(first).left() - padding * kTwipsPerPixel, sides,
                         pen(FrameBottom, cf.bottomBorder()), pen(FrameTop, cf.topBorder()),
                         (own & FrameBottom) && cf.bottomBorderStyle() == QTextFrameFormat::BorderStyle_Double,
                         (own & FrameTop) && cf.topBorderStyle() == QTextFrameFormat::BorderStyle_Double, c});
        if (merged)
            continue;
        for (QTextBlock b = first; b.isValid() && b.position() <= cell.lastPosition(); b = b.next()) {
            const QTextLayout *lines = b.layout();
            const qreal top = layout->blockBoundingRect(b).top();
            for (int i = 0; lines && i < lines->lineCount(); ++i) {
                const QTextLine line = lines->lineAt(i);
                if (top + lineMark(b, line) >= edge) {
                    across = true;
                    continue;
                }
                // Closed as the row would be if it ended there: under the line, the cell's
                // bottom padding and half its bottom line.
                foot = std::max(foot, top + line.y() + line.height() +
                                          (bottomPadding + cellBottomLine(cf) / 2) * kTwipsPerPixel);
            }
        }
    }
    bool lined = false;
    for (const Cell &c : cells)
        lined |= c.sides != 0;
    // A row wholly above the edge, the next row below it: the layout moved that one to the next
    // page and drew no line under this one.
    const bool whole = !across && !mergedOn && rowFoot > 0 && foot <= rowFoot && rowFoot < edge;
    if ((!across && !whole) || foot < 0 || !lined)
        return split;
    split.foot = whole ? rowFoot : foot;
    split.whole = whole;
    for (size_t i = 0; i < cells.size(); ++i) {
        const qreal left = cells[i].left;
        const qreal right = i + 1 < cells.size() ? cells[i + 1].left : cellsRight;
        if (cells[i].sides & FrameBottom)
            split.bottom.push_back({left, right, cells[i].bottomPen, cells[i].bottomDouble});
        if (whole) {
            // The next row opens under its own top line, or under this row's bottom line where it
            // has none: the line the layout draws between them, which the page's top cuts in half.
            const QTextTableCellFormat next = t->cellAt(row + 1, cells[i].column).format().toTableCellFormat();
            const int own = cellBorderSides(next);
            if (own & FrameTop)
                split.top.push_back({left, right, std::max<qreal>(10, next.topBorder() * kTwipsPerPixel),
                                     next.topBorderStyle() == QTextFrameFormat::BorderStyle_Double});
            else if (boxed)
                split.top.push_back({left, right, tablePen, false});
            else if (cells[i].sides & FrameBottom)
                split.top.push_back({left, right, cells[i].bottomPen, cells[i].bottomDouble});
            continue;
        }
        // The rest opens under the cell's top line, or under its bottom line where it has only that.
        if (cells[i].sides & FrameTop)
            split.top.push_back({left, right, cells[i].topPen, cells[i].topDouble});
        else if (cells[i].sides & FrameBottom)
            split.top.push_back({left, right, cells[i].bottomPen, cells[i].bottomDouble});
    }
    return split;
}

void PageRenderer::drawSlice(QPainter *p, QTextDocument *doc, qreal top, qreal height, qreal left, qreal width,
                             bool editing, const RenderOptions &o) const
{
    // A table row left across the bottom edge goes to the next slice whole, drawn there above what
    // the layout put on that slice of it.
    const qreal rowBelow = rowMovedAcross(doc, top + height);
    // A slice may begin above the story's top (a run's space above its first paragraph), where
    // the story has nothing.
    const qreal storyTop = std::max<qreal>(top, 0);
    // The row's top line is the line under the row above: it stays, half a line wide.
    qreal sliceHeight = rowBelow > storyTop ? rowBelow - top - kTwipsPerPixel / 2 : height;
    // A row split at the edge ends under its last line here, closed by its cells' bottom lines as
    // other word processors draw it; its rest opens under its cells' top lines on the next slice.
    // The last row above the edge of a table that goes on at the next slice is closed alike: the
    // layout stretches it down to the edge, without the line under it.
    const SplitRow below = rowBelow > storyTop ? SplitRow() : splitRowAt(doc, top + height);
    qreal footPen = 0;
    for (const EdgeLine &l : below.bottom)
        footPen = std::max(footPen, l.pen);
    if (below.foot > storyTop)
        sliceHeight = std::min(sliceHeight, below.foot - top + footPen / 2);
    const qreal rowAbove = top > 0 ? rowMovedAcross(doc, top) : -1;
    const SplitRow above = top > 0 && rowAbove < 0 ? splitRowAt(doc, top) : SplitRow();
    p->save();
    p->setClipRect(QRectF(left, 0, width, sliceHeight), Qt::IntersectClip);
    p->translate(0, -top);
    drawStory(p, doc, QRectF(left, top, width, sliceHeight), editing, o);
    if (below.foot > storyTop) {
        for (const EdgeLine &l : below.bottom)
            drawLine(p, QPointF(l.left, below.foot), QPointF(l.right, below.foot), l.dbl ? l.pen / 3 : l.pen, l.dbl);
    }
    if (above.foot >= 0) {
        for (const EdgeLine &l : above.top)
            drawLine(p, QPointF(l.left, top + l.pen / 2), QPointF(l.right, top + l.pen / 2), l.dbl ? l.pen / 3 : l.pen,
                     l.dbl);
    }
    p->restore();
    if (rowAbove >= 0) {
        // The row's part above the edge, its top line at this slice's top; the line the layout
        // drew at the edge below it stays off.
        const qreal line = kTwipsPerPixel;
        const QRectF part(left, rowAbove - line, width, top - rowAbove);
        p->save();
        p->setClipRect(QRectF(left, 0, width, part.height()), Qt::IntersectClip);
        p->translate(0, -part.top());
        p->setClipRect(part, Qt::IntersectClip);
        drawStory(p, doc, part.adjusted(0, line + kEdge, 0, 0), false, RenderOptions());
        p->restore();
    }
}

void PageRenderer::renderPage(QPainter *p, int page, qreal scale, const RenderOptions &o) const
{
    fitFootnotes();
    const PageSetup ps = pageSetupOf(page);
    p->save();
    p->scale(scale, scale);
    // Pictures go to PDF and print files as they are, not re-encoded as JPEG.
    p->setRenderHint(QPainter::LosslessImageRendering);
    const QRectF pageRect(0, 0, ps.width, ps.height);
    const FieldNumbers numbers = fieldNumbers(page);
    const FieldScope scope(m_doc.body(), numbers);
    if (o.background)
        p->fillRect(pageRect, Qt::white);
    p->setClipRect(pageRect, Qt::IntersectClip);

    // A header or footer taller than its share of the page is cut there.
    QTextDocument *stories[2] = {headerFooterStory(page, Header), headerFooterStory(page, Footer)};
    const HeaderFooterRoom room = headerFooterRoom(ps, m_doc.storyRoom(stories[0]), m_doc.storyRoom(stories[1]));
    for (int kind : {int(Header), int(Footer)}) {
        int flag = 0;
        QTextDocument *d = headerFooterStory(page, kind, &flag);
        if (!d)
            continue;
        const qreal share = kind == Header ? room.header - storyPadding(d).above : room.footer - storyPadding(d).below;
        const bool edited = flag != 0 && o.editing == flag;
        // Page fields show this page's number, except in the story being edited, where the caret
        // keeps to the text as it is; a page of another width than the story's has it laid out
        // again across its own.
        std::unique_ptr<QTextDocument> numbered;
        if (!edited) {
            const QList<FieldText> fields = fieldsOf(d);
            if (!fields.isEmpty() || d->textWidth() != ps.bodyWidth()) {
                numbered = numberedCopy(d, fields, numbers, ps.bodyWidth());
                d = numbered.get();
            }
        }
        QRectF at = storyRect(ps, d, kind == Header);
        if (at.height() > share) {
            // A story left without room shows its first line (a footer below the body, as in Writer).
            if (kind == Footer)
                at.setTop(at.bottom() - std::max<qreal>(0, share));
            at.setHeight(std::max<qreal>(share, firstLineHeight(d)));
        }
        p->save();
        p->translate(at.topLeft());
        drawStory(p, d, QRectF(0, 0, at.width(), at.height()), edited, o);
        p->restore();
    }

    const RunPlan *runs = runPlan();
    if (!runs) {
        // The body: the slice of the laid-out document that belongs to this page.
        const PageSetup body = m_doc.bodyPage();
        const qreal left = body.left + bodyShift(page);
        p->save();
        p->translate(left, body.top);
        drawSlice(p, m_doc.body(), bodyTop(page), body.bodyHeight(), -left, body.width, o.editing == 0, o);
        // Pictures beside the text at the body's foot, whole, down into the bottom margin.
        p->setClipRect(QRectF(-left, 0, ps.width, ps.height - body.top), Qt::IntersectClip);
        p->translate(0, -bodyTop(page));
        FloatingPictureObject::drawHanging(p, m_doc.body(), bodyTop(page), bodyTop(page) + body.bodyHeight());
        p->restore();
    } else {
        drawRunPage(p, page, o);
    }
    drawFootnotes(p, page);
    p->restore();
}

qreal PageRenderer::footnoteFloor(int page) const
{
    // Inside the body's area, as the margins and the footer leave it: never into the bottom
    // margin, nor onto the footer.
    const PageSetup ps = pageSetupOf(page);
    qreal floor = ps.height - ps.bottom;
    if (QTextDocument *footer = headerFooterStory(page, Footer))
        floor = std::min(floor, storyRect(ps, footer, false).top() - storyPadding(footer).above - 60);
    return floor;
}

void PageRenderer::fitFootnotes() const
{
    if (runPlan())
        return; // each run gives its notes room itself
    fitNotesOnBody();
}

bool PageRenderer::notesByPage() const
{
    // Pages parted into runs cost a layout of a few pages each: a long document, or one of very
    // many notes, keeps the one room.
    constexpr int kMostPages = 60;
    constexpr int kMostNotes = 400;
    QTextDocument *body = m_doc.body();
    if (!m_notes)
        m_notes = std::make_unique<NotePlan>(body);
    NotePlan &plan = *m_notes;
    // Pages that share one room have the body fitted with it first: runs laid out apart for other
    // reasons take their room from it. (The body's layout asks for the runs meanwhile: not again.)
    const auto oneRoom = [this] {
        m_noteCheck = true;
        fitNotesOnBody();
        m_noteCheck = false;
        return false;
    };
    if ((plan.refused && plan.refusedAt == body->revision()) || m_doc.footnotePages() > 0)
        return oneRoom();
    if (plan.byPageAt != body->revision() || plan.byPageRoom != m_doc.footnoteRoom()) {
        plan.byPageAt = body->revision();
        plan.byPageRoom = m_doc.footnoteRoom();
        // Told from the notes' marks, not from pages fitted with one room: that takes many layouts.
        int notes = 0;
        bool endnotes = false;
        for (QTextBlock b = body->begin(); b.isValid() && !endnotes && notes <= kMostNotes; b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                if (!f.hasProperty(FootnoteProperty))
                    continue;
                // Endnotes stay with the one room.
                endnotes = endnotes || f.boolProperty(EndnoteProperty);
                ++notes;
            }
        plan.anyNotes = notes > 0;
        const int pages = notes > 0 && notes <= kMostNotes && !endnotes ? body->pageCount() : 0;
        plan.byPage = pages > 1 && pages <= kMostPages;
    }
    return plan.byPage || !plan.anyNotes ? plan.byPage : oneRoom();
}

void PageRenderer::fitNotesOnBody() const
{
    QTextDocument *doc = m_doc.body();
    if (!m_notes)
        m_notes = std::make_unique<NotePlan>(doc);
    if (!m_notes->stale)
        return;
    const bool fitting = m_fitting;
    m_fitting = true;
    const auto done = qScopeGuard([&] { m_fitting = fitting; });
    // Each round lays the body out on shorter pages until every page's notes fit under it. When the
    // notes are new to this plan the least room that fits is looked for between a room too small
    // and one that fits, halving the gap: the first guess, what the fullest page lacks, takes far
    // more than it needs, as the pages it shortens hold fewer notes. After an edit that keeps the
    // notes the room only grows, so a typed character costs one layout.
    int tooSmall = -1, fits = -1;
    bool search = false;
    // Within a few points of the least room that fits.
    constexpr int kCloseEnough = 100;
    constexpr int kRounds = 20;
    constexpr int kMends = 3;
    int mends = 0;
    // The notes, laid out once: the room changes where their marks fall, not the notes.
    struct Found {
        QTextBlock block;
        int position;
        Note note;
    };
    std::vector<Found> found;
    forEachNote(doc, [&](const QTextBlock &b, int position, Note note) {
        measureNote(note, m_doc.defaultFont(), m_doc.bodyPage().bodyWidth());
        if (!note.bottoms.empty())
            found.push_back({b, position, std::move(note)});
    });
    // Whether some page's notes lack room, found page by page as the body is laid out (the layout
    // goes on lazily as far as it is asked): a room too small shows on one of the first pages, so
    // the search need not lay the whole body out to turn it down. A page is weighed once nothing
    // after it can reach it: the next paragraph or table begins on a later page. The last page,
    // which takes the endnotes, is left to the whole layout.
    const auto lacksRoomEarly = [&] {
        const PageSetup body = m_doc.bodyPage();
        const qreal height = body.bodyHeight();
        QAbstractTextDocumentLayout *layout = doc->documentLayout();
        // Each page's notes with the space after each, and the space after its last.
        std::vector<qreal> need, trail, overhang;
        const auto grow = [&](size_t page) {
            if (need.size() <= page) {
                need.resize(page + 1, 0);
                trail.resize(page + 1, 0);
                overhang.resize(page + 1, 0);
            }
        };
        size_t next = 0;    // the next note of `found` to place
        size_t weighed = 0; // the pages before this one are weighed
        for (auto it = doc->rootFrame()->begin();; ++it) {
            QTextFrame *frame = it.atEnd() ? nullptr : it.currentFrame();
            const QTextBlock b = it.atEnd() ? QTextBlock() : it.currentBlock();
            if (!it.atEnd() && !frame && !b.isValid())
                continue;
            if (it.atEnd())
                return false;
            // Everything from here on lies at or below this top.
            const qreal top = frame ? layout->frameBoundingRect(frame).top() : layout->blockBoundingRect(b).top();
            const size_t complete = size_t(std::max(0.0, std::floor(top / height)));
            for (; weighed < complete && weighed < need.size(); ++weighed) {
                const int page = int(weighed) + 1;
                const qreal notesTop = body.top + height + overhang[weighed] + kNoteGap;
                if (need[weighed] > 0 && need[weighed] - trail[weighed] - (footnoteFloor(page) - notesTop) > 0)
                    return true;
            }
            weighed = std::max(weighed, complete);
            const int end = frame ? frame->lastPosition() + 1 : b.position() + b.length();
            for (; next < found.size() && found[next].position < end; ++next) {
                const Found &f = found[next];
                if (f.note.format.boolProperty(EndnoteProperty))
                    continue;
                const size_t page = size_t(std::max(0, int(lineMark(f.block, f.position) / height)));
                grow(page);
                need[page] += f.note.height() + f.note.after;
                trail[page] = f.note.after;
            }
            if (frame || !b.layout())
                continue;
            const qreal blockTop = layout->blockBoundingRect(b).top();
            for (int i = 0; i < b.layout()->lineCount(); ++i) {
                const QTextLine line = b.layout()->lineAt(i);
                const qreal lineTop = blockTop + line.y();
                const size_t page = size_t(std::max(0, int((blockTop + lineMark(b, line)) / height)));
                grow(page);
                qreal &reach = overhang[page];
                reach = std::clamp(lineTop + line.height() - (page + 1) * height, reach, qreal(720));
            }
        }
    };
    for (int round = 0; round < kRounds; ++round) {
        const bool last = round == kRounds - 1; // the notes are placed on what the layout has then
        // Halving the gap needs only to know whether a room is too small.
        if (fits >= 0 && !last && !found.empty() &&
            m_doc.footnoteRoom() < (int(m_doc.bodyPage().bodyHeight()) + m_doc.footnoteRoom()) / 2 &&
            lacksRoomEarly()) {
            tooSmall = m_doc.footnoteRoom();
            m_doc.setFootnoteRoom(fits - tooSmall > kCloseEnough ? (tooSmall + 1 + fits) / 2 : fits, 0);
            continue;
        }
        const int pages = std::max(1, doc->pageCount()); // laid out whole before the plan is made
        m_notes->stale = false;
        m_notes->refused = false;
        m_notes->pages.clear();
        const PageSetup body = m_doc.bodyPage();
        const qreal height = body.bodyHeight();
        const qreal bodyBottom = body.top + height;
        std::vector<std::vector<Note>> own(static_cast<size_t>(pages));
        std::vector<Note> endnotes;
        const bool any = !found.empty();
        QAbstractTextDocumentLayout *layout = doc->documentLayout();
        for (const Found &f : found) {
            // Endnotes follow the notes of the last page.
            if (f.note.format.boolProperty(EndnoteProperty)) {
                endnotes.push_back(f.note);
                continue;
            }
            const int page = std::clamp(int(lineMark(f.block, f.position) / height) + 1, 1, pages);
            own[size_t(page - 1)].push_back(f.note);
        }
        if (!any && !last) {
            m_notes->searched = 0;
            if (m_doc.footnoteRoom() == 0 && m_doc.footnotePages() == 0)
                return;
            m_doc.setFootnoteRoom(0, 0);
            continue;
        }
        const int count = int(found.size());
        if (round == 0)
            search = count != m_notes->searched;
        m_notes->overhang.assign(size_t(pages), 0);
        for (auto it = doc->rootFrame()->begin(); !it.atEnd(); ++it) {
            const QTextBlock b = it.currentBlock();
            if (it.currentFrame() || !b.isValid() || !b.layout())
                continue;
            const qreal top = layout->blockBoundingRect(b).top();
            for (int i = 0; i < b.layout()->lineCount(); ++i) {
                const QTextLine line = b.layout()->lineAt(i);
                const qreal lineTop = top + line.y();
                const int page = std::clamp(int((top + lineMark(b, line)) / height), 0, pages - 1);
                qreal &reach = m_notes->overhang[size_t(page)];
                reach = std::clamp(lineTop + line.height() - (page + 1) * height, reach, qreal(720));
            }
        }
        auto notesTop = [&](int page) { return bodyBottom + m_notes->overhang[size_t(page - 1)] + kNoteGap; };
        // What the fullest page lacks, every page gives up, up to half the body it had.
        const int room = m_doc.footnoteRoom();
        qreal lack = 0;
        for (int page = 1; page <= pages; ++page) {
            std::vector<Note> notes = own[size_t(page - 1)];
            // Endnotes follow the last page's footnotes: they need their room there.
            if (page == pages)
                notes.insert(notes.end(), endnotes.begin(), endnotes.end());
            const qreal need = stackHeight(notes);
            if (need > 0)
                lack = std::max(lack, need - (footnoteFloor(page) - notesTop(page)));
        }
        const int most = (int(height) + room) / 2;
        if (lack > 0 && room < most && !last) {
            tooSmall = room;
            if (fits < 0 && search)
                // Pages shortened by the room hold fewer notes: about what the fullest page lacks,
                // in the share of the body the notes keep.
                m_doc.setFootnoteRoom(std::min(most, room + int(std::ceil(lack * height / (height + lack)))), 0);
            else if (fits < 0)
                m_doc.setFootnoteRoom(std::min(most, room + int(std::ceil(lack))), 0);
            else
                m_doc.setFootnoteRoom(fits - tooSmall > kCloseEnough ? (tooSmall + 1 + fits) / 2 : fits, 0);
            continue;
        }
        fits = room;
        if (search && fits - tooSmall > kCloseEnough && !last) {
            m_doc.setFootnoteRoom((tooSmall + 1 + fits) / 2, 0);
            continue;
        }
        // The room settled, a line the layout left across a page's foot goes down to the next page
        // (once, not at each room tried): where that moves lines, the room is weighed again.
        if (mends < kMends && !last && mendPageEdges(doc)) {
            ++mends;
            fits = -1;
            continue;
        }
        m_notes->searched = count;
        // The lines that do not fit go on at the foot of the next page, ahead of its own notes;
        // pages with no body left take the rest below their top margin. A page takes one line at
        // least.
        std::deque<Note> waiting;
        for (int page = 1; page <= pages || !waiting.empty(); ++page) {
            if (page <= pages)
                for (Note &n : own[size_t(page - 1)])
                    waiting.push_back(std::move(n));
            if (page == pages)
                for (Note &n : endnotes)
                    waiting.push_back(std::move(n));
            const qreal top = page <= pages ? notesTop(page) : body.top;
            qreal space = footnoteFloor(page) - top;
            std::vector<Note> drawn;
            while (!waiting.empty()) {
                Note &n = waiting.front();
                const int lines = int(n.bottoms.size());
                // Below the space after the note above.
                const qreal left = space - (drawn.empty() ? 0 : drawn.back().after);
                int to = n.partWithin(left, lines);
                if (to == n.from && drawn.empty())
                    to = n.from + 1;
                if (to == n.from)
                    break;
                Note part = n;
                part.to = to;
                space = left - (n.bottoms[size_t(to - 1)] - n.top());
                drawn.push_back(std::move(part));
                if (to < lines) {
                    n.from = to;
                    break;
                }
                waiting.pop_front();
            }
            m_notes->pages.push_back(std::move(drawn));
        }
        m_doc.setFootnoteRoom(room, int(m_notes->pages.size()) - pages);
        return;
    }
}

namespace {
// The height of the parts of notes a page draws, one below the other: a part that ends its note
// is followed by the space after it, but the last.
qreal partsHeight(const std::vector<const Note *> &parts)
{
    qreal sum = 0;
    for (const Note *n : parts)
        sum += n->bottoms[size_t(n->to - 1)] - n->top() + (n != parts.back() ? n->after : 0);
    return sum;
}

// Draws the parts of notes at `left`, the first at `y`.
void drawNoteParts(QPainter *p, const std::vector<const Note *> &parts, const QFont &font, qreal left, qreal width,
                   qreal y)
{
    for (const Note *n : parts) {
        const NoteLines lines = noteLayout(n->mark, n->format, font, width);
        lines.draw(p, QPointF(left, y - n->top()), n->from, n->to);
        y += n->bottoms[size_t(n->to - 1)] - n->top() + n->after;
    }
}

// The short rule above a page's notes, `y` being the notes' top: a quarter of the body's `width`
// long, as Writer draws it.
void drawNoteRule(QPainter *p, qreal left, qreal width, qreal y)
{
    p->save();
    p->setPen(QPen(Qt::black, 10));
    p->drawLine(QPointF(left, y - kNoteGap / 2), QPointF(left + width / 4, y - kNoteGap / 2));
    p->restore();
}
} // namespace

void PageRenderer::drawFootnotes(QPainter *p, int page) const
{
    // A page's notes stand at the foot of its body, the last note's last line at its floor, as
    // other word processors set them; never above where the body gave them room.
    if (const RunPlan *plan = runPlan()) {
        // The notes of every run on the page, under the body of the lowest.
        std::vector<const Note *> notes;
        const RunPlan::Run *last = nullptr;
        for (const RunPlan::Run *r : plan->runsOfPage(page)) {
            const size_t local = size_t(page - r->firstPage);
            if (local < r->notes.size())
                for (const Note &n : r->notes[local])
                    notes.push_back(&n);
            last = r;
        }
        if (notes.empty() || !last)
            return;
        const qreal top = last->body.top + last->body.bodyHeight() + kNoteGap;
        const qreal floor = last->body.top + last->body.bodyHeight() + last->noteRoom;
        const qreal y = std::max(top, floor - partsHeight(notes));
        p->save();
        const qreal left = last->body.left + bodyShift(page);
        if (m_doc.noteSeparator())
            drawNoteRule(p, left, last->body.bodyWidth(), y);
        p->setPen(Qt::black);
        drawNoteParts(p, notes, m_doc.defaultFont(), left, last->body.bodyWidth(), y);
        p->restore();
        return;
    }
    if (!m_notes || page < 1 || size_t(page) > m_notes->pages.size() || m_notes->pages[size_t(page - 1)].empty())
        return;
    std::vector<const Note *> notes;
    for (const Note &n : m_notes->pages[size_t(page - 1)])
        notes.push_back(&n);
    // Under the body's last line a short rule (where the document has one), then each note after its
    // number; on a page past the body's end, from the top margin down.
    const PageSetup body = m_doc.bodyPage();
    const bool underBody = page <= m_doc.pageCount() - m_doc.footnotePages();
    qreal y = body.top;
    if (underBody) {
        const qreal top = body.top + body.bodyHeight() + m_notes->overhang[size_t(page - 1)] + kNoteGap;
        y = std::max(top, footnoteFloor(page) - partsHeight(notes));
    }
    const qreal left = body.left + bodyShift(page);
    p->save();
    if (underBody && m_doc.noteSeparator())
        drawNoteRule(p, left, body.bodyWidth(), y);
    p->setPen(Qt::black);
    drawNoteParts(p, notes, m_doc.defaultFont(), left, body.bodyWidth(), y);
    p->restore();
}

// The paragraphs whose lines run over the edge at `y`: the main flow's there and those in table
// cells.
static std::vector<QTextBlock> blocksAcross(QTextDocument *doc, PageIndex *index, qreal y)
{
    std::vector<QTextBlock> found;
    const auto take = [&](const QTextBlock &b) {
        if (!b.isValid() || doc->frameAt(b.position()) != doc->rootFrame())
            return;
        const QRectF r = linesRect(doc, b);
        if (r.top() < y && r.bottom() > y)
            found.push_back(b);
    };
    if (!index) {
        take(doc->findBlock(std::max(0, doc->documentLayout()->hitTest(QPointF(0, y), Qt::FuzzyHit))));
        // A story without an index (a run of sections, a header): the cells of the tables across
        // the edge, looked for table by table.
        QAbstractTextDocumentLayout *layout = doc->documentLayout();
        for (QTextFrame *f : doc->rootFrame()->childFrames()) {
            const QRectF r = layout->frameBoundingRect(f);
            if (!qobject_cast<QTextTable *>(f) || r.top() >= y || r.bottom() <= y)
                continue;
            for (QTextBlock b = doc->findBlock(f->firstPosition()); b.isValid() && b.position() <= f->lastPosition();
                 b = b.next()) {
                if (!b.layout() || b.layout()->lineCount() == 0)
                    continue;
                if (const QRectF lines = linesRect(doc, b); lines.top() < y && lines.bottom() > y)
                    found.push_back(b);
            }
        }
        return found;
    }
    // The piece that starts at or above the edge, and the next: its lines may begin above its top.
    if (const PageIndex::Piece *piece = index->flowAt(y)) {
        for (const PageIndex::Piece *at = piece; at < piece + 2 && at < index->flow.data() + index->flow.size(); ++at)
            if (!at->table)
                take(doc->findBlockByNumber(at->block));
    } else if (!index->flow.empty() && !index->flow.front().table) {
        take(doc->findBlockByNumber(index->flow.front().block));
    }
    if (!index->cellsMade)
        index->makeCells(doc);
    const auto from = std::upper_bound(index->cellsReach.begin(), index->cellsReach.end(), y);
    for (size_t i = size_t(from - index->cellsReach.begin()); i < index->cells.size(); ++i) {
        const PageIndex::Piece &cell = index->cells[i];
        if (cell.top >= y)
            break;
        if (cell.bottom > y)
            found.push_back(doc->findBlockByNumber(cell.block));
    }
    return found;
}

namespace {
// A paragraph of a row exactly so high whose text runs below the row's foot, where the row cuts
// it off: its lines are drawn down to `bottom` only.
struct CutParagraph {
    QTextBlock block;
    QPointF at; // where the layout has it
    qreal bottom = 0;
};

void collectCutParagraphs(QTextDocument *doc, QTextFrame *frame, const QRectF &clip, std::vector<CutParagraph> &cut)
{
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    for (QTextFrame *child : frame->childFrames()) {
        auto *t = qobject_cast<QTextTable *>(child);
        if (t && t->format().boolProperty(TableRowHeightsProperty) && layout->frameBoundingRect(t).intersects(clip)) {
            const qreal half = t->format().borderCollapse() ? 0.5 : 1;
            for (int r = 0; r < t->rows(); ++r) {
                const int height = rowHeight(t, r);
                if (height >= 0)
                    continue;
                for (int c = 0; c < t->columns(); ++c) {
                    const QTextTableCell cell = t->cellAt(r, c);
                    const QTextTableCellFormat f = cell.format().toTableCellFormat();
                    if (cell.row() != r || cell.column() != c || !(f.doubleProperty(RowHeightFillProperty) < 0))
                        continue;
                    const QTextBlock first = doc->findBlock(cell.firstPosition());
                    const qreal line = cellTopLine(f);
                    const qreal top = layout->blockBoundingRect(first).top() -
                                      (first.blockFormat().topMargin() + f.topPadding() + line * half) * kTwipsPerPixel;
                    const qreal bottom = top - height;
                    for (QTextBlock b = first; b.isValid() && b.position() <= cell.lastPosition(); b = b.next())
                        if (const QRectF rect = layout->blockBoundingRect(b); b.isVisible() && rect.bottom() > bottom)
                            cut.push_back({b, rect.topLeft(), bottom});
                }
            }
        }
        collectCutParagraphs(doc, child, clip, cut);
    }
}
} // namespace

namespace {
// A picture beside the text takes no room in its line, where a selection is drawn: a selection
// that holds it is drawn over the picture where it stands.
void drawSelectedPictures(QPainter *p, QTextDocument *doc, const QRectF &clip,
                          const QList<QAbstractTextDocumentLayout::Selection> &selections)
{
    if (selections.isEmpty())
        return;
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    for (QTextFrame *f : doc->rootFrame()->childFrames()) {
        if (!isPictureFrame(f))
            continue; // a table or a box, drawn with its text
        const QTextFrameFormat room = f->frameFormat();
        const QRectF box = layout->frameBoundingRect(f).adjusted(room.leftMargin(), room.topMargin(),
                                                                 -room.rightMargin(), -room.bottomMargin());
        const int at = f->firstPosition() - 1;
        if (!box.intersects(clip))
            continue;
        for (const QAbstractTextDocumentLayout::Selection &s : selections) {
            if (s.cursor.hasSelection() && s.cursor.selectionStart() <= at && at < s.cursor.selectionEnd()) {
                p->save();
                p->setOpacity(0.5);
                p->fillRect(box, s.format.background());
                p->restore();
                break;
            }
        }
    }
}
} // namespace

void PageRenderer::drawStory(QPainter *p, QTextDocument *doc, const QRectF &clip, bool editing,
                             const RenderOptions &o) const
{
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette.setColor(QPalette::Text, Qt::black);
    // The layout draws every line that touches the clip, and with it the last line above the
    // clip: hidden by the painter's clip, a PDF would still carry their text on two pages. Lines
    // starting exactly at the bottom edge belong to the next page, paragraphs ending exactly at
    // the top edge to the page before.
    ctx.clip = clip.adjusted(0, kEdge, 0, -kEdge);
    const bool decorated = editing && (o.cursorPosition >= 0 || !o.selections.isEmpty());
    placeRightToLeftLines(doc);
    std::vector<QTextBlock> hidden;
    if (!decorated) {
        QAbstractTextDocumentLayout *layout = doc->documentLayout();
        PageIndex *index = indexOf(doc);
        // A line at the page's foot whose top reaches above the edge though it belongs to the
        // next page stays off this one.
        if (index) {
            for (const QTextBlock &b : blocksAcross(doc, index, clip.bottom())) {
                const QPointF at = layout->blockBoundingRect(b).topLeft();
                for (int i = 0; i < b.layout()->lineCount(); ++i) {
                    const QTextLine line = b.layout()->lineAt(i);
                    const qreal top = at.y() + line.y();
                    if (top < ctx.clip.bottom() && at.y() + lineMark(b, line) >= clip.bottom())
                        ctx.clip.setBottom(top - kEdge);
                }
            }
        }
        // A paragraph that comes over from the page before: its lines of this page drawn here,
        // the layout leaving it out (it would draw the line above the page as well).
        p->setPen(Qt::black);
        for (QTextBlock b : blocksAcross(doc, index, clip.top())) {
            const QPointF at = layout->blockBoundingRect(b).topLeft();
            const QTextLayout *lines = b.layout();
            if (lines->lineCount() == 0 || at.y() + lineMark(b, lines->lineAt(0)) >= clip.top())
                continue; // it begins on this page
            for (int i = 0; i < lines->lineCount(); ++i) {
                const QTextLine line = lines->lineAt(i);
                const qreal mark = at.y() + lineMark(b, line);
                if (mark >= clip.top() && mark < clip.bottom())
                    line.draw(p, at);
            }
            b.setVisible(false);
            hidden.push_back(b);
        }
    }
    // Tables whose rows have no width show no text: they stand as blank lines, as other word
    // processors leave them.
    for (QTextFrame *f : doc->rootFrame()->childFrames()) {
        auto *t = qobject_cast<QTextTable *>(f);
        if (!t || !t->format().boolProperty(TableZeroWidthProperty) ||
            !doc->documentLayout()->frameBoundingRect(t).intersects(clip))
            continue;
        for (QTextBlock b = doc->findBlock(t->firstPosition()); b.isValid() && b.position() <= t->lastPosition();
             b = b.next()) {
            if (b.isVisible()) {
                b.setVisible(false);
                hidden.push_back(b);
            }
        }
    }
    if (editing) {
        ctx.cursorPosition = o.cursorPosition;
        ctx.selections = o.selections;
    }
    // Text a row exactly so high has no room for is cut off at the row's foot, as other word
    // processors cut it: such paragraphs are drawn here, down to that foot only.
    std::vector<CutParagraph> cut;
    collectCutParagraphs(doc, doc->rootFrame(), clip, cut);
    for (CutParagraph &c : cut) {
        c.block.setVisible(false);
        hidden.push_back(c.block);
    }
    drawBoxShading(p, doc, clip);
    if (ctx.clip.height() > 0)
        doc->documentLayout()->draw(p, ctx);
    for (const CutParagraph &c : cut) {
        const QPointF at = c.at;
        const QTextLayout *lines = c.block.layout();
        p->save();
        p->setClipRect(QRectF(clip.left(), clip.top(), clip.width(), c.bottom - clip.top()), Qt::IntersectClip);
        p->setPen(Qt::black);
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            if (at.y() + line.y() < std::min(c.bottom, ctx.clip.bottom()) &&
                at.y() + line.y() + line.height() > clip.top())
                line.draw(p, at);
        }
        p->restore();
    }
    for (QTextBlock b : hidden)
        b.setVisible(true);
    if (editing)
        drawSelectedPictures(p, doc, clip, ctx.selections);
    drawEffects(p, doc, clip, editing ? ctx.selections : QList<QAbstractTextDocumentLayout::Selection>());
    drawLeaders(p, doc, clip);
    drawListNumbers(p, doc, ctx.clip);
    drawDoubleLines(p, doc, clip);
    drawFrames(p, doc, clip);
    drawGuides(p, doc, clip, o);
}

bool PageRenderer::writePdf(const QString &path, QString *error) const
{
    if (!m_doc.layoutFits()) {
        if (error)
            *error = tooLongMessage();
        return false;
    }
    // Written whole first: its character maps are mended before it goes to the file.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QString reason;
    if (!writePdfTo(&buffer, &reason)) {
        if (error)
            *error = reason;
        return false;
    }
    return rt::writeFileAtomically(path, rt::pdfWithLettersForPresentationForms(buffer.data()), error);
}

bool PageRenderer::writePdfTo(QIODevice *device, QString *reason) const
{
    const PageSetup ps = pageSetupOf(1);
    QPdfWriter writer(device);
    writer.setResolution(1440);
    const auto sizeOf = [](const PageSetup &page) {
        return QPageSize(QSizeF(page.width / 1440.0, page.height / 1440.0), QPageSize::Inch);
    };
    writer.setPageSize(sizeOf(ps));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setCreator(QStringLiteral("Quorvin"));
    QPainter p(&writer);
    if (!p.isActive()) {
        *reason = QStringLiteral("cannot start the PDF");
        return false;
    }
    const int n = pageCount();
    RenderOptions o;
    o.background = false;
    for (int i = 1; i <= n; ++i) {
        // Each page has its section's size; the writer takes it for the page it starts next.
        if (i > 1) {
            writer.setPageSize(sizeOf(pageSetupOf(i)));
            writer.newPage();
        }
        renderPage(&p, i, 1.0, o);
    }
    return p.end();
}

} // namespace wp
