#include "rtfemitter.h"

#include "listnumbers.h"
#include "pagefields.h"
#include "paragraphformats.h"
#include "picturefloats.h"
#include "tableediting.h"
#include "textformats.h"
#include "units.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include <QFontMetricsF>
#include <QTextCursor>
#include <QTextList>
#include <QTextTable>

namespace wp::rtf {

namespace {
// About the width of a narrow character at a common size, in twips: cells with less than two of
// them between their padding are measured.
constexpr int kNarrowCharacter = 120;
// The room a cell's border lines take from its text in the layout, at most.
constexpr int kCellLines = 20;

// Columns of the grid the layout may hold, at most, for a table of `rows` rows.
constexpr int kMaxFineColumns = 1024;

// One cell of a row on the table's grid: from `lo` to `hi` (twips), at least `least` wide for its
// text (its padding and widest character).
struct CellRoom {
    int lo, hi, least;
};

// Splits the grid's columns (edges in `grid`, the first column from `left`) so that no cell gives
// a narrow column it spans more width than the column has. The layout gives each column a cell
// spans an even share of the least width the cell needs (of what is left of it, from the left),
// whatever the column's own width: a cell
// over a narrow column between two rows' edges would widen it, and the table with it, past the
// edges the file gives. With more, finer columns under such a cell its shares fit them; the cells'
// edges stay where they are. A cell too narrow for its own text is left to widen.
void fineGrid(std::vector<int> &grid, int left, const std::vector<CellRoom> &cells, int maxColumns)
{
    // The narrowest column worth splitting in two.
    constexpr int kLeastSplit = 2 * kMinColumnWidth;
    auto columnLeft = [&](size_t c) { return c == 0 ? left : grid[c - 1]; };
    std::vector<bool> done(cells.size(), false);
    for (bool again = true; again && int(grid.size()) < maxColumns;) {
        again = false;
        for (size_t i = 0; i < cells.size() && int(grid.size()) < maxColumns; ++i) {
            const CellRoom &cell = cells[i];
            if (done[i])
                continue;
            if (cell.hi - cell.lo < cell.least) {
                done[i] = true;
                continue;
            }
            const size_t from = size_t(std::upper_bound(grid.begin(), grid.end(), cell.lo) - grid.begin());
            const size_t to = size_t(std::lower_bound(grid.begin(), grid.end(), cell.hi) - grid.begin());
            if (to >= grid.size() || from > to)
                continue;
            // The shares as the layout hands them out, column by column, each rounded up.
            bool fits = true;
            size_t widest = from;
            int rest = cell.least;
            for (size_t c = from; c <= to; ++c) {
                const int w = grid[c] - columnLeft(c);
                const int remaining = int(to - c + 1);
                const int share = (std::max(rest, 0) + remaining - 1) / remaining;
                fits = fits && share <= w;
                rest -= share;
                if (w > grid[widest] - columnLeft(widest))
                    widest = c;
            }
            if (fits)
                continue;
            const int wide = grid[widest] - columnLeft(widest);
            if (wide < kLeastSplit) {
                done[i] = true;
                continue;
            }
            grid.insert(grid.begin() + std::ptrdiff_t(widest), columnLeft(widest) + wide / 2);
            again = true;
        }
    }
}
} // namespace

QTextCharFormat Emitter::charFormat(const CharState &cs) const
{
    QTextCharFormat f;
    if (cs.font >= 0) {
        const QString family = m_content.fonts.value(cs.font);
        if (!family.isEmpty())
            f.setFontFamilies({family});
        if (const int charset = m_content.fontCharsets.value(cs.font))
            f.setProperty(FontCharsetProperty, charset);
    }
    if (cs.assocFont >= 0) {
        const QString family = m_content.fonts.value(cs.assocFont);
        if (!family.isEmpty()) {
            f.setProperty(AssociatedFontProperty, family);
            if (const int charset = m_content.fontCharsets.value(cs.assocFont))
                f.setProperty(AssociatedCharsetProperty, charset);
        }
    }
    if (cs.assocHalfPoints > 0)
        f.setProperty(AssociatedSizeProperty, cs.assocHalfPoints);
    if (cs.assocLang > 0)
        f.setProperty(AssociatedLanguageProperty, cs.assocLang);
    if (cs.direction)
        f.setProperty(CharDirectionProperty, cs.direction);
    if (cs.effects)
        f.setProperty(CharEffectsProperty, cs.effects);
    // A style that gives no size has none (0 here): the size it would take comes from elsewhere.
    if (cs.halfPoints > 0)
        f.setFontPointSize(cs.halfPoints / 2.0);
    if (cs.bold)
        f.setFontWeight(QFont::Bold);
    if (cs.italic)
        f.setFontItalic(true);
    if (cs.underline)
        setUnderlineKind(f, cs.underline);
    if (cs.strike || cs.strikeDouble)
        f.setFontStrikeOut(true);
    if (cs.strikeDouble)
        f.setProperty(DoubleStrikeProperty, true);
    if (cs.caps)
        f.setFontCapitalization(QFont::AllUppercase);
    else if (cs.smallCaps)
        f.setFontCapitalization(QFont::SmallCaps);
    if (cs.spacing) {
        f.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        f.setFontLetterSpacing(twipsToPx(cs.spacing)); // 96-dpi pixels, as Qt measures it
    }
    if (cs.link > 0 && size_t(cs.link) <= m_content.links.size()) {
        f.setAnchor(true);
        f.setAnchorHref(m_content.links[size_t(cs.link - 1)]);
    }
    const auto &colors = m_content.colors;
    if (cs.fg > 0 && cs.fg < int(colors.size()) && colors[cs.fg].isValid())
        f.setForeground(colors[cs.fg]);
    if (cs.bg > 0 && cs.bg < int(colors.size()) && colors[cs.bg].isValid()) {
        f.setBackground(colors[cs.bg]);
        if (cs.highlight)
            f.setProperty(HighlightProperty, true);
    }
    // Superscript and subscript smaller than Qt would draw them, and raised text, as Writer sets them.
    const int script = cs.valign == QTextCharFormat::AlignSuperScript ? 1
                       : cs.valign == QTextCharFormat::AlignSubScript ? -1
                                                                      : 0;
    if (script || cs.raise)
        setScriptAndRaise(f, script, cs.raise, cs.halfPoints / 2.0, m_doc.body()->defaultFont());
    if (cs.scale != 100)
        f.setFontStretch(cs.scale);
    if (cs.kerning >= 0) {
        f.setProperty(KerningProperty, cs.kerning);
        f.setFontKerning(cs.kerning > 0);
    }
    if (cs.field)
        f.setProperty(FieldProperty, cs.field);
    if (cs.fieldCode > 0 && size_t(cs.fieldCode) <= m_content.fieldCodes.size())
        f.setProperty(FieldCodeProperty, m_content.fieldCodes[size_t(cs.fieldCode - 1)]);
    if (cs.style >= 0) {
        const int number = m_content.styleNumbers.value(cs.style, -1);
        if (number >= 0)
            f.setProperty(CharacterStyleProperty, number);
    }
    if (cs.footnote > 0 && cs.footnote <= int(m_content.footnotes.size())) {
        f.setProperty(FootnoteProperty, m_content.footnotes[cs.footnote - 1]);
        if (size_t(cs.footnote) <= m_content.endnotes.size() && m_content.endnotes[size_t(cs.footnote - 1)])
            f.setProperty(EndnoteProperty, true);
        if (size_t(cs.footnote) <= m_content.footnoteRuns.size()) {
            QList<QTextLayout::FormatRange> formats;
            for (const FootnoteRun &r : m_content.footnoteRuns[size_t(cs.footnote - 1)])
                formats.append({r.start, r.length, charFormat(r.cs)});
            if (!formats.isEmpty())
                setFootnoteFormats(f, formats);
        }
        if (size_t(cs.footnote) <= m_content.footnoteNumbers.size()) {
            const NoteNumber &number = m_content.footnoteNumbers[size_t(cs.footnote - 1)];
            QTextCharFormat look;
            if (number.cs.font >= 0 && !m_content.fonts.value(number.cs.font).isEmpty())
                look.setFontFamilies({m_content.fonts.value(number.cs.font)});
            else
                look.setFontFamilies({QStringLiteral("Times New Roman")}); // the other word processors' default
            look.setFontPointSize(number.cs.halfPoints / 2.0);
            if (number.cs.valign != QTextCharFormat::AlignNormal)
                look.setVerticalAlignment(number.cs.valign);
            f.setProperty(FootnoteNumberProperty, QVariant::fromValue(QTextFormat(look)));
            f.setProperty(FootnoteLeadProperty, number.lead);
        }
        if (size_t(cs.footnote) <= m_content.footnoteParas.size()) {
            // Kept only where a paragraph has a format of its own.
            const QTextBlockFormat plain = blockFormat(ParaState());
            QList<QTextBlockFormat> paras;
            bool own = false;
            for (ParaState ps : m_content.footnoteParas[size_t(cs.footnote - 1)]) {
                ps.style = -1; // the notes' style is ours to give (RtfWriter)
                paras.append(blockFormat(ps));
                own = own || paras.last() != plain;
            }
            if (own)
                f.setProperty(FootnoteParagraphsProperty, QVariant::fromValue(paras));
        }
    }
    return f;
}

std::vector<ParagraphStyle> Emitter::paragraphStyles() const
{
    std::vector<ParagraphStyle> styles;
    // A style builds on and is followed by styles of its own kind only.
    QHash<int, StyleKind> kinds;
    for (const StyleRead &read : m_content.styles)
        kinds.insert(read.number, read.kind);
    const auto sameKind = [&](int number, StyleKind kind) {
        return number >= 0 && kinds.contains(number) && kinds.value(number) == kind
                   ? m_content.styleNumbers.value(number, -1)
                   : -1;
    };
    for (const StyleRead &read : m_content.styles) {
        ParagraphStyle s;
        s.number = m_content.styleNumbers.value(read.number, read.number);
        s.name = read.name;
        s.basedOn = sameKind(read.basedOn, read.kind);
        s.next = sameKind(read.next, read.kind);
        ParaState ps = read.ps;
        ps.style = -1;
        s.block = blockFormat(ps);
        // The document's widow control goes to style 0 only.
        if (ps.widowControl < 0 && read.number != 0)
            s.block.clearProperty(WidowControlProperty);
        s.chars = charFormat(read.cs);
        if (read.cs.halfPoints <= 0)
            s.chars.clearProperty(QTextFormat::FontPointSize);
        s.kind = read.kind;
        s.tableWords = read.tableWords;
        if (read.resolved) {
            s.resolved = true;
            s.wholeBlock = blockFormat(read.wholePs);
            if (read.wholePs.widowControl < 0 && m_content.apartFromDefault.contains(read.number))
                s.wholeBlock.clearProperty(WidowControlProperty);
            s.wholeChars = charFormat(read.wholeCs);
        }
        styles.push_back(s);
    }
    return styles;
}

const QTextCharFormat &Emitter::cachedCharFormat(const CharState &cs)
{
    // A document has few distinct character formats; the one just used comes first.
    for (size_t i = 0; i < m_charFormats.size(); ++i) {
        if (m_charFormats[i].first == cs) {
            if (i > 0)
                std::swap(m_charFormats[i], m_charFormats[0]);
            return m_charFormats[0].second;
        }
    }
    if (m_charFormats.size() >= kCharFormatCache)
        m_charFormats.pop_back();
    m_charFormats.insert(m_charFormats.begin(), {cs, charFormat(cs)});
    return m_charFormats[0].second;
}

BorderLine Emitter::borderLineOf(const SideLine &line) const
{
    BorderLine out;
    const auto &colors = m_content.colors;
    out.kind = BorderKind(std::clamp(line.kind, 0, int(BorderKind::Count) - 1));
    out.width = line.width;
    if (line.color > 0 && line.color < int(colors.size()) && colors[size_t(line.color)].isValid())
        out.color = colors[size_t(line.color)];
    return out;
}

BorderLines Emitter::borderLinesOf(const SideLines &lines) const
{
    BorderLines out;
    for (size_t i = 0; i < lines.size(); ++i)
        out[i] = borderLineOf(lines[i]);
    return out;
}

QTextBlockFormat Emitter::blockFormat(const ParaState &ps) const
{
    QTextBlockFormat b;
    b.setAlignment(layoutAlignment(ps.align));
    // Writer reads a right-to-left paragraph's \li and \ri as its indents at the side it starts
    // from (the right) and at its end (the left).
    const int left = ps.rightToLeft ? ps.ri : ps.li, right = ps.rightToLeft ? ps.li : ps.ri;
    if (left)
        b.setLeftMargin(left);
    if (right)
        b.setRightMargin(right);
    // An item of the list table that gives no first-line indent has none in Writer, which takes
    // neither its level's indents nor a hang for its number: the number stands at the left
    // indent. Lists made here are written so too, their numbers left of a left indent of at least
    // kLeastListIndent: those keep their look; a lesser indent would put the number left of the
    // margin.
    const bool firstIndent = ps.firstIndentGiven || (ps.ls > 0 && ps.li < kLeastListIndent);
    if (ps.listStyle && (ps.fi < 0 || firstIndent)) {
        // A list item's marker stands at its first-line indent and its text where the marker
        // leaves it; the list places both (placeListText), so the indent is kept apart here. An
        // older list's item that gives no first-line indent is laid out as lists made here are.
        b.setProperty(ListHangProperty, -ps.fi);
    } else if (ps.fi) {
        b.setTextIndent(ps.fi);
    }
    if (ps.sb)
        b.setTopMargin(twipsToPx(ps.sb));
    if (ps.sa)
        b.setBottomMargin(twipsToPx(ps.sa));
    if (ps.sl != 0) {
        // Positive: at least, or a multiple of single spacing (240); negative: exactly.
        if (ps.slmult && ps.sl > 0)
            b.setLineHeight(qreal(ps.sl) * 100 / 240, QTextBlockFormat::ProportionalHeight);
        else if (ps.sl > 0)
            b.setLineHeight(twipsToPx(ps.sl), QTextBlockFormat::MinimumHeight);
        else
            b.setLineHeight(twipsToPx(-ps.sl), QTextBlockFormat::FixedHeight);
    }
    if (ps.rightToLeft)
        b.setLayoutDirection(Qt::RightToLeft);
    // After the indents and direction: the stops are kept from where the first line starts.
    QList<QTextOption::Tab> tabs = ps.tabs;
    for (auto &t : tabs)
        t.position = twipsToPx(int(t.position));
    setMarginTabs(b, tabs, m_content.defaultTab);
    int style = 0;
    if (ps.frameStyleOwn >= 0)
        style = ps.frameStyleOwn;
    else if (ps.sides)
        // Other programs join paragraphs framed alike into one box: the frames come connected.
        style = ps.sides | (ps.dbl ? FrameDouble : FrameSingle) | FrameConnected;
    if (style & FrameSides) {
        b.setProperty(FrameStyleProperty, style);
        b.setProperty(FrameLineWidthProperty, ps.frameWidth);
        b.setProperty(FrameDistanceProperty, ps.frameDist);
        // Sides at distances of their own keep each one.
        bool ownDists = false;
        for (const int side : {FrameLeft, FrameRight, FrameTop, FrameBottom})
            ownDists |= (style & side) && ps.dists[size_t(cellSideIndex(side))] != ps.frameDist;
        if (ownDists)
            setFrameDistances(b, ps.dists);
        // The sides' own kinds, widths and colours, where the frame's one style, width and black
        // do not say them.
        bool own = false;
        for (const int side : {FrameLeft, FrameRight, FrameTop, FrameBottom}) {
            const SideLine &l = ps.lines[size_t(cellSideIndex(side))];
            const bool dbl = l.kind == int(BorderKind::Double);
            own |= (style & side) && ((!dbl && l.kind != int(BorderKind::Single)) || l.color != 0 ||
                                      l.width != ps.frameWidth || dbl != bool(style & FrameDouble));
        }
        if (own)
            setBorderLines(b, borderLinesOf(ps.lines));
        applyFrameSpacing(b);
    }
    if (ps.pageBreakBefore) {
        b.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        if (ps.columnBreak)
            b.setProperty(ColumnBreakProperty, true);
    }
    const auto &colors = m_content.colors;
    if (ps.shading > 0 && ps.shading < int(colors.size()) && colors[ps.shading].isValid())
        b.setBackground(colors[ps.shading]);
    if (ps.keepNext)
        b.setProperty(KeepWithNextProperty, true);
    if (ps.keepTogether)
        b.setProperty(KeepTogetherProperty, true);
    if (ps.widowControl >= 0)
        b.setProperty(WidowControlProperty, ps.widowControl == 1);
    else if (m_content.widowControl && !m_content.apartFromDefault.contains(ps.style))
        b.setProperty(WidowControlProperty, true);
    if (!ps.tabLeaders.isEmpty()) {
        QList<int> leaders = ps.tabLeaders;
        for (qsizetype i = 0; i + 1 < leaders.size(); i += 2)
            leaders[i] -= tabOrigin(b);
        b.setProperty(TabLeadersProperty, QVariant::fromValue(leaders));
    }
    if (ps.style >= 0) {
        const int number = m_content.styleNumbers.value(ps.style, -1);
        if (number >= 0)
            b.setProperty(ParagraphStyleProperty, number);
    }
    if (ps.outline >= 0)
        b.setProperty(OutlineLevelProperty, ps.outline);
    // The document numbers the sections as the file has them (RtfReader::read).
    if (ps.section > 0 && size_t(ps.section) <= m_content.sections.size())
        b.setProperty(SectionProperty, ps.section);
    return b;
}

void Emitter::emitPara(const Para &p, QTextCursor &c, bool newBlock, bool keepBreak, ListRun &list)
{
    QTextBlockFormat bf = blockFormat(p.ps);
    if (!bf.tabPositions().isEmpty()) {
        QString text;
        for (const Run &r : p.runs)
            text += r.text;
        fitDecimalTabs(bf, text);
    }
    if (p.ps.listStyle)
        markListItem(bf, p.ps.listStyle, !p.ps.listBullet.isEmpty());
    const QTextCharFormat first = cachedCharFormat(p.runs.empty() ? p.mark : p.runs.front().cs);
    if (newBlock) {
        c.insertBlock(bf, first);
    } else {
        if (keepBreak && c.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        c.setBlockFormat(bf);
        c.setBlockCharFormat(first);
    }
    if (p.ps.listStyle) {
        const bool table = p.ps.ls > 0;
        const int key = p.ps.ls * kListLevels + p.ps.ilvl;
        QTextList *&run = table ? list.byOverride[key] : list.list;
        if (!run || run->format().style() != p.ps.listStyle) {
            QTextListFormat lf;
            lf.setStyle(QTextListFormat::Style(p.ps.listStyle));
            lf.setIndent(0);
            if (table && p.ps.listLevelStyles.size() > 1) {
                // Each level of a list-table list is a list of its own; they count together as
                // one group (listnumbers.h), the group's levels described on each. A list of one
                // level is a list alone.
                auto group = m_listGroups.find(p.ps.ls);
                if (group == m_listGroups.end())
                    group = m_listGroups.insert(p.ps.ls, newListGroup());
                lf.setProperty(ListGroupProperty, *group);
                lf.setProperty(ListLevelProperty, p.ps.ilvl);
                lf.setProperty(ListLevelStylesProperty, QVariant::fromValue(p.ps.listLevelStyles));
                lf.setProperty(ListLevelStartsProperty, QVariant::fromValue(p.ps.listLevelStarts));
                lf.setProperty(ListLevelTextsProperty, p.ps.listLevelTexts);
                if (std::any_of(p.ps.listLevelIndents.begin(), p.ps.listLevelIndents.end(),
                                [](int twips) { return twips != 0; }))
                    lf.setProperty(ListLevelIndentsProperty, QVariant::fromValue(p.ps.listLevelIndents));
            }
            if (table) {
                // Tabs after numbers starting at the first-line indent need no word.
                const auto given = [](const QList<int> &v) {
                    return std::any_of(v.begin(), v.end(), [](int x) { return x != 0; });
                };
                if (given(p.ps.listLevelFollows))
                    lf.setProperty(ListLevelFollowsProperty, QVariant::fromValue(p.ps.listLevelFollows));
                if (given(p.ps.listLevelAligns))
                    lf.setProperty(ListLevelAlignsProperty, QVariant::fromValue(p.ps.listLevelAligns));
                if (given(p.ps.listLevelSizes))
                    lf.setProperty(ListLevelSizesProperty, QVariant::fromValue(p.ps.listLevelSizes));
                if (!p.ps.listBullet.isEmpty()) {
                    lf.setProperty(ListBulletProperty, p.ps.listBullet);
                    if (!p.ps.listBulletFont.isEmpty())
                        lf.setProperty(ListBulletFontProperty, p.ps.listBulletFont);
                }
                lf.setNumberPrefix(p.ps.listPrefix);
                lf.setNumberSuffix(p.ps.listSuffix);
                if (p.ps.listStart != 1)
                    lf.setProperty(ListStartProperty, p.ps.listStart);
            }
            run = c.createList(lf);
        } else {
            run->add(c.block());
        }
        if (p.ps.ls > 0)
            list.endRun();
    } else {
        list.endRun();
    }
    const bool body = c.document() == m_doc.body();
    for (size_t i = 0; i < p.runs.size(); ++i) {
        const Run &r = p.runs[i];
        if (body && r.cs.field) {
            // One object for the field's text, however many runs it came in.
            QString result = r.text;
            while (i + 1 < p.runs.size() && p.runs[i + 1].cs.field == r.cs.field && p.runs[i + 1].picture.isEmpty())
                result += p.runs[++i].text;
            QTextCharFormat f = cachedCharFormat(r.cs);
            f.setObjectType(kPageFieldObject);
            f.setProperty(FieldResultProperty, result);
            c.insertText(QString(QChar::ObjectReplacementCharacter), f);
            continue;
        }
        if (r.cs.hidden && r.picture.isEmpty()) {
            // Hidden text is kept whole in one object that takes no room.
            QTextCharFormat f = cachedCharFormat(r.cs);
            f.setObjectType(kHiddenTextObject);
            f.setProperty(HiddenTextProperty, r.text);
            c.insertText(QString(QChar::ObjectReplacementCharacter), f);
            continue;
        }
        if (!r.picture.isEmpty()) {
            QTextImageFormat img;
            img.merge(charFormat(r.cs));
            img.setName(r.picture);
            img.setWidth(twipsToPx(r.picW));
            img.setHeight(twipsToPx(r.picH));
            PictureFloat place;
            if (!r.shape.isEmpty()) {
                img.setProperty(PictureShapeProperty, r.shape);
                // Beside the body's text; in a table cell it keeps to its line.
                if (body && !c.currentTable())
                    place = pictureFloat(r.shape, textWidth(), m_doc.pageSetup().left, sectionFormat().page.width);
            }
            insertFloatingPicture(c, img, place);
            m_pictureBeside = m_pictureBeside || place.side != QTextFrameFormat::InFlow;
            continue;
        }
        // Characters that are structure in a Qt document are text here.
        QString t = r.text;
        for (qsizetype i = 0; i < t.size(); ++i) {
            const char16_t ch = t.at(i).unicode();
            if (ch == QChar::ParagraphSeparator)
                t[i] = QChar(QChar::LineSeparator);
            else if (ch == u'\r' || ch == u'\n' || ch == 0xFDD0 || ch == 0xFDD1 ||
                     ch == QChar::ObjectReplacementCharacter)
                t[i] = QLatin1Char(' ');
        }
        // A footnote's mark is set apart from the text around it as its paragraph's direction asks,
        // and kept on the line of the text before it.
        if (r.cs.footnote > 0)
            t = markText(t, bf.layoutDirection(), c.block().text().first(c.positionInBlock()));
        const QTextCharFormat &format = cachedCharFormat(r.cs);
        if (body && !m_wideWord)
            m_wideWord = hasWiderWord(t, format, m_paraWidth > 0 ? m_paraWidth : textWidth());
        c.insertText(t, format);
    }
}

bool Emitter::hasWiderWord(const QString &text, const QTextCharFormat &format, int width) const
{
    // Only a word of more letters than an em and a half each would fill can be wider.
    const qreal size = format.fontPointSize() > 0 ? format.fontPointSize() : m_doc.body()->defaultFont().pointSizeF();
    const qsizetype least = qsizetype(width / (1.5 * std::max<qreal>(size, 1) * kTwipsPerPoint));
    std::optional<QFontMetricsF> metrics;
    qsizetype from = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !text.at(i).isSpace())
            continue;
        if (i - from > least) {
            if (!metrics)
                metrics.emplace(format.font().resolve(m_doc.body()->defaultFont()), TextDocument::twipDevice());
            if (metrics->horizontalAdvance(text.mid(from, i - from)) > width)
                return true;
        }
        from = i + 1;
    }
    return false;
}

int Emitter::widestCharacter(const std::vector<Para> &paras)
{
    const QFont base = m_doc.body()->defaultFont();
    qreal widest = 0;
    for (const Para &p : paras) {
        for (const Run &r : p.runs) {
            if (!r.picture.isEmpty()) {
                widest = std::max<qreal>(widest, r.picW);
                continue;
            }
            const QFontMetricsF metrics(cachedCharFormat(r.cs).font().resolve(base), TextDocument::twipDevice());
            for (const QChar ch : r.text)
                widest = std::max(widest, metrics.horizontalAdvance(ch));
        }
    }
    return int(std::ceil(widest));
}

namespace {

// A right-to-left row as laid out: its cells in the opposite order, each as wide as it is, from the
// table's end `right` towards its start `left`, with its left and right lines and padding swapped.
// A row that ends before the table does has its last cell reach the table's left edge, as in Writer.
void mirrorRow(Row &row, int textWidth, int left, int right)
{
    std::vector<int> edges = rowEdges(row, textWidth, left);
    edges.back() = std::max(edges.back(), right);
    const size_t n = edges.size();
    std::vector<int> mirrored;
    mirrored.reserve(n);
    int x = left;
    for (size_t k = n; k-- > 0;) {
        x += edges[k] - (k > 0 ? edges[k - 1] : left);
        mirrored.push_back(x);
    }
    row.cellx = std::move(mirrored);
    auto reversed = [n](auto &v, auto fill) {
        v.resize(n, fill);
        std::reverse(v.begin(), v.end());
    };
    reversed(row.cells, std::vector<Para>(1));
    reversed(row.cellSides, 0);
    reversed(row.cellLines, SideLines{});
    reversed(row.cellPadding, CellPadding());
    reversed(row.cellMerge, 0);
    reversed(row.cellAlign, 0);
    reversed(row.cellShade, 0);
    const size_t l = size_t(cellSideIndex(FrameLeft)), r = size_t(cellSideIndex(FrameRight));
    for (size_t i = 0; i < n; ++i) {
        int &sides = row.cellSides[i];
        sides = (sides & ~(FrameLeft | FrameRight)) | (sides & FrameLeft ? FrameRight : 0) |
                (sides & FrameRight ? FrameLeft : 0);
        std::swap(row.cellLines[i][l], row.cellLines[i][r]);
        std::swap(row.cellPadding[i].left, row.cellPadding[i].right);
    }
    row.rightToLeft = false;
}

} // namespace

void Emitter::emitTable(const std::vector<Item> &items, size_t firstRow, size_t end, QTextCursor &c)
{
    if (const Row &row = items[firstRow].row; !row.cells.empty() && !row.cells[0].empty()) {
        const int section = row.cells[0][0].ps.section;
        if (section > 0 && size_t(section) <= m_content.sections.size())
            m_section = section;
    }
    // A right-to-left table (as its last row says) is laid out from its rows mirrored.
    if (items[end - 1].row.rightToLeft) {
        const int width = m_cellWidth > 0 ? m_cellWidth : sectionFormat().page.bodyWidth();
        int start = items[firstRow].row.left;
        for (size_t r = firstRow + 1; r < end; ++r)
            start = std::min(start, items[r].row.left);
        int right = start;
        for (size_t r = firstRow; r < end; ++r)
            right = std::max(right, rowEdges(items[r].row, width, start).back());
        std::vector<Item> mirrored(items.begin() + std::ptrdiff_t(firstRow), items.begin() + std::ptrdiff_t(end));
        for (Item &item : mirrored)
            mirrorRow(item.row, width, start, right);
        m_mirroredTable = true;
        emitTable(mirrored, 0, mirrored.size(), c);
        return;
    }
    const bool mirroredTable = std::exchange(m_mirroredTable, false);
    // Every row keeps its own cell edges: the table's columns lie between the edges of all rows,
    // and a cell spans the columns between its own edges. With more edges than the grid can have,
    // the table takes the edges of the row with the most cells, one column per cell, so no row's
    // cells run together.
    // A table in one of several columns keeps its widths up to the page's text width: other word
    // processors let it reach out of its column, and it is written back as read.
    const int textWidth = m_cellWidth > 0 ? m_cellWidth : sectionFormat().page.bodyWidth();
    const int rows = int(end - firstRow);
    std::vector<std::vector<int>> rowCells(rows);
    std::vector<int> all;
    // The table starts where its rows start, the leftmost of them where they differ.
    int left = items[firstRow].row.left;
    for (int r = 1; r < rows; ++r)
        left = std::min(left, items[firstRow + r].row.left);
    for (int r = 0; r < rows; ++r) {
        rowCells[r] = rowEdges(items[firstRow + r].row, textWidth, left);
        all.insert(all.end(), rowCells[r].begin(), rowCells[r].end());
    }
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    // Each row keeps its own edges, up to as many cells as a row can have, where the grid of all
    // of them stays small enough to lay out at once (a damaged file must not hold the reader up).
    const bool ownEdges =
        int(all.size()) <= kMaxTableColumns || (int(all.size()) <= std::min(kMaxGridColumns, kMaxTableColumns * rows) &&
                                                qint64(all.size()) * rows <= kMaxGridCells);
    if (!ownEdges) {
        const auto widest = std::max_element(rowCells.begin(), rowCells.end(),
                                             [](const auto &a, const auto &b) { return a.size() < b.size(); });
        all = *widest;
    }
    // Only a cell over more than one column can widen a column narrower than its share.
    bool spanning = false;
    for (int r = 0; r < rows && ownEdges && !spanning; ++r)
        for (size_t i = 0; i < rowCells[r].size() && !spanning; ++i)
            spanning = std::lower_bound(all.begin(), all.end(), rowCells[r][i]) - all.begin() > std::ptrdiff_t(i);
    if (spanning) {
        // The least width each cell needs: its padding as laid out (less where it gives some up
        // below), its lines, its widest character and its paragraphs' indents. First with a bound
        // for the character; measured where the bound does not fit the grid.
        constexpr int kLargeCharacter = 720;
        std::vector<CellRoom> rooms;
        std::vector<std::pair<int, size_t>> where; // each room's row and cell
        auto least = [&](int r, size_t i, bool measure) {
            const Row &row = items[firstRow + r].row;
            const int lo = i == 0 ? left : rowCells[r][i - 1];
            const int hi = rowCells[r][i];
            const CellPadding pad = i < row.cellPadding.size() ? row.cellPadding[i] : CellPadding();
            const int across = std::max(0, pad.left) + std::max(0, pad.right);
            // Cells past the row's last edge keep their text in its last cell.
            const size_t end = i + 1 == rowCells[r].size() ? row.cells.size() : i + 1;
            int indents = 0;
            int widest = measure ? 0 : kLargeCharacter;
            for (size_t k = i; k < end && k < row.cells.size(); ++k) {
                for (const Para &p : row.cells[k]) {
                    indents = std::max(indents, std::max(0, p.ps.li) + std::max(0, p.ps.ri) + std::max(0, p.ps.fi));
                    // A cell holding a table needs what that table needs: left to the layout.
                    if (p.isTable())
                        return -1;
                    for (const Run &run : p.runs)
                        if (!run.picture.isEmpty())
                            widest = std::max(widest, run.picW);
                }
                if (measure)
                    widest = std::max(widest, widestCharacter(row.cells[k]));
            }
            int laid = across;
            if (across > 0 && hi - lo - across < 2 * kNarrowCharacter)
                laid -= std::clamp(widest + kCellLines - (hi - lo - across), 0, across);
            // The layout counts half of each side's line, where it has lines, with the padding.
            return laid + kCellLines / 2 + indents + widest;
        };
        for (int r = 0; r < rows; ++r) {
            for (size_t i = 0; i < rowCells[r].size(); ++i) {
                const int need = least(r, i, false);
                if (need >= 0) {
                    rooms.push_back({i == 0 ? left : rowCells[r][i - 1], rowCells[r][i], need});
                    where.push_back({r, i});
                }
            }
        }
        const int maxColumns = std::min({kMaxGridColumns, int(kMaxGridCells / rows), kMaxFineColumns});
        // Whether any cell would widen a column, by the bound: one split tells, or a cell the bound
        // does not fit.
        const std::vector<int> before = all;
        fineGrid(all, left, rooms, int(all.size()) + 1);
        const bool tight =
            std::any_of(rooms.begin(), rooms.end(), [](const CellRoom &c) { return c.least > c.hi - c.lo; });
        if (all != before || tight) {
            // Measured now, and the grid made fine enough.
            all = before;
            for (size_t k = 0; k < rooms.size(); ++k)
                rooms[k].least = least(where[k].first, where[k].second, true);
            fineGrid(all, left, rooms, maxColumns);
        }
    }
    const int cols = int(all.size());
    // The column each cell starts in and how many it spans.
    std::vector<std::vector<std::pair<int, int>>> spans(rows);
    for (int r = 0; r < rows; ++r) {
        int from = 0;
        for (int edge : rowCells[r]) {
            if (from >= cols)
                break;
            const int to = ownEdges ? int(std::lower_bound(all.begin(), all.end(), edge) - all.begin()) : from;
            spans[r].push_back({from, to - from + 1});
            from = to + 1;
        }
    }
    // Cells merged with those below (\clvmgf, then \clvmrg in the rows after it): a cell that
    // continues one above covers the same columns and is empty. One with text starts a merged
    // cell of its own, so that every row keeps its text and reads back within a row's bounds.
    // Each row's cell by its index, the rows its merge spans (1 for most), and for a cell that
    // continues another, the row and index of the first.
    std::vector<std::vector<int>> rowSpans(rows);
    std::vector<std::vector<std::pair<int, int>>> mergedInto(rows);
    for (int r = 0; r < rows; ++r) {
        rowSpans[r].assign(spans[r].size(), 1);
        mergedInto[r].assign(spans[r].size(), {-1, -1});
    }
    auto merge = [&](int r, int i) {
        const std::vector<int> &m = items[firstRow + r].row.cellMerge;
        return i < int(m.size()) ? m[size_t(i)] : 0;
    };
    // Whether a cell has text, with that of the cells past the row's last column in its last.
    auto hasText = [&](int r, int i) {
        const auto &cells = items[firstRow + r].row.cells;
        const int to = i + 1 == int(spans[r].size()) ? int(cells.size()) : i + 1;
        for (int k = i; k < to && k < int(cells.size()); ++k)
            for (const Para &p : cells[size_t(k)])
                if (p.hasContent())
                    return true;
        return false;
    };
    for (int r = 0; r < rows; ++r) {
        for (int i = 0; i < int(spans[r].size()); ++i) {
            if (mergedInto[r][i].first >= 0 || !(merge(r, i) == 1 || (merge(r, i) == 2 && hasText(r, i))))
                continue;
            for (int below = r + 1; below < rows; ++below) {
                const auto at = std::find(spans[below].begin(), spans[below].end(), spans[r][i]);
                const int j = int(at - spans[below].begin());
                if (at == spans[below].end() || merge(below, j) != 2 || hasText(below, j))
                    break;
                mergedInto[below][j] = {r, i};
                ++rowSpans[r][i];
            }
        }
    }
    QTextTable *table = m_doc.insertTable(c, rows, std::max(cols, 1), m_nextTable++, false);
    QTextTableFormat tf = table->format();
    {
        QList<QTextLength> widths;
        int prev = left;
        for (int x : all) {
            widths.append(QTextLength(QTextLength::FixedLength, twipsToPx(x - prev)));
            prev = x;
        }
        tf.setColumnWidthConstraints(widths);
    }
    // Lines on every side of every cell are the table's borders; otherwise each cell has its own.
    constexpr int kBox = FrameLeft | FrameRight | FrameTop | FrameBottom;
    bool boxed = true;
    for (int r = 0; r < rows && boxed; ++r) {
        const Row &row = items[firstRow + r].row;
        for (int i = 0; i < int(spans[r].size()) && boxed; ++i)
            boxed = i < int(row.cellSides.size()) && (row.cellSides[i] & kBox) == kBox;
    }
    // Each cell draws its own lines, one line between neighbours as other word processors draw them.
    tf.setProperty(TableBordersProperty, boxed);
    tf.setBorderCollapse(true);
    // Other word processors draw the row's first edge the row's left padding to the left of where
    // it starts; the first cell's own padding then moves only its text.
    tf.setLeftMargin(twipsToPx(left - items[firstRow].row.gap));
    // A table centred or at the right (as its last row says) stands there with the width of its
    // columns: its left margin stays to be written back, and on the right as much again to centre
    // the columns themselves.
    if (const int align = items[end - 1].row.align; align == 1 || align == 2) {
        tf.setAlignment(align == 1 ? Qt::AlignHCenter : Qt::AlignRight);
        if (align == 1)
            tf.setRightMargin(tf.leftMargin());
    }
    if (items[firstRow].row.gap != CellPadding().left)
        tf.setProperty(TableRowGapProperty, items[firstRow].row.gap);
    int headerRows = 0;
    while (headerRows < rows && items[firstRow + headerRows].row.header)
        ++headerRows;
    if (headerRows > 0)
        tf.setProperty(TableHeaderRowsProperty, headerRows);
    for (int r = 0; r < rows; ++r)
        if (items[firstRow + r].row.height != 0)
            tf.setProperty(TableRowHeightsProperty, true);
    // Rows whose cells all end where they start have no width to show their text in.
    bool zeroWidth = true;
    for (int r = 0; r < rows && zeroWidth; ++r) {
        const Row &row = items[firstRow + r].row;
        zeroWidth = !row.cellx.empty() && *std::max_element(row.cellx.begin(), row.cellx.end()) <= row.left;
    }
    if (zeroWidth)
        tf.setProperty(TableZeroWidthProperty, true);
    if (mirroredTable)
        tf.setProperty(TableRightToLeftProperty, true);
    table->setFormat(tf);
    for (int r = 0; r < rows; ++r) {
        const Row &row = items[firstRow + r].row;
        if (spans[r].empty())
            spans[r].push_back({0, 1});
        // Cells past the last column keep their text in the last cell.
        QTextCursor cc;
        ListRun cellList;
        bool firstPara = true;
        bool covered = false;
        for (int i = 0; i < int(row.cells.size()); ++i) {
            if (i < int(spans[r].size())) {
                // A cell merged into the one above is empty, and so are any past it.
                covered = mergedInto[r][i].first >= 0;
                cc = table->cellAt(r, spans[r][i].first).firstCursorPosition();
                cellList = ListRun();
                firstPara = true;
            }
            if (covered)
                continue;
            const int at = std::min(i, int(spans[r].size()) - 1);
            const int from = spans[r][at].first;
            const int to = std::min(cols, from + spans[r][at].second) - 1;
            const CellPadding pad = at < int(row.cellPadding.size()) ? row.cellPadding[at] : CellPadding();
            const int cellWidth = (to >= 0 ? all[size_t(to)] : left) - (from > 0 ? all[size_t(from - 1)] : left);
            emitCell(row.cells[i], cc, std::max(kMinColumnWidth, cellWidth - pad.left - pad.right), firstPara,
                     cellList);
        }
    }
    // Merged once the text is in: a cell's format is its first paragraph's character format, which
    // would otherwise drop the span. Columns no cell of a row reaches stay one empty cell.
    for (int r = 0; r < rows; ++r) {
        for (const auto &[col, span] : spans[r])
            if (span > 1)
                table->mergeCells(r, col, 1, span);
        const int from = spans[r].back().first + spans[r].back().second;
        if (from < cols) {
            if (from < cols - 1)
                table->mergeCells(r, from, 1, cols - from);
            QTextTableCell filler = table->cellAt(r, from);
            QTextTableCellFormat f = filler.format().toTableCellFormat();
            f.setProperty(RowEndFillerProperty, true);
            filler.setFormat(f);
        }
    }
    for (int r = 0; r < rows; ++r)
        for (int i = 0; i < int(spans[r].size()); ++i)
            if (rowSpans[r][i] > 1)
                table->mergeCells(r, spans[r][i].first, rowSpans[r][i], spans[r][i].second);
    auto columnRight = [&](int col) { return all[size_t(std::clamp(col, 0, cols - 1))]; };
    // After the text: a cell's format is its first paragraph's character format too.
    for (int r = 0; r < rows; ++r) {
        const Row &row = items[firstRow + r].row;
        for (int i = 0; i < int(spans[r].size()) && i < int(row.cells.size()); ++i) {
            if (mergedInto[r][i].first >= 0)
                continue;
            QTextTableCell cell = table->cellAt(r, spans[r][i].first);
            QTextTableCellFormat f = cell.format().toTableCellFormat();
            int sides = i < int(row.cellSides.size()) ? row.cellSides[i] : 0;
            SideLines lines = i < int(row.cellLines.size()) ? row.cellLines[size_t(i)] : SideLines{};
            if (rowSpans[r][i] > 1) {
                // A merged cell's bottom line is that of the last cell it covers.
                const int last = r + rowSpans[r][i] - 1;
                const auto &lastSpans = spans[last];
                const int j = int(std::find(lastSpans.begin(), lastSpans.end(), spans[r][i]) - lastSpans.begin());
                const std::vector<int> &lastSides = items[firstRow + last].row.cellSides;
                sides = (sides & ~FrameBottom) | (j < int(lastSides.size()) ? lastSides[j] & FrameBottom : 0);
                const std::vector<SideLines> &lastLines = items[firstRow + last].row.cellLines;
                lines[size_t(cellSideIndex(FrameBottom))] =
                    j < int(lastLines.size()) ? lastLines[size_t(j)][size_t(cellSideIndex(FrameBottom))] : SideLine();
            }
            if (sides)
                setCellBorderLines(f, sides, borderLinesOf(lines));
            // Writer draws no line of a right-to-left row's own left side of a cell (its right as
            // laid out) between cells, only at the row's edge; the line is kept for writing.
            if (mirroredTable && (sides & FrameRight) && i + 1 < int(spans[r].size())) {
                f.setRightBorder(0);
                f.setRightBorderStyle(QTextFrameFormat::BorderStyle_None);
            }
            if (row.keep)
                f.setProperty(RowKeepProperty, true);
            if (row.height != 0)
                f.setProperty(RowHeightProperty, row.height);
            if (row.lines != 0) {
                RowLines kept{row.lines, {}};
                for (size_t k = 0; k < kept.lines.size(); ++k)
                    kept.lines[k] = borderLineOf(row.lineKinds[k]);
                setRowLines(f, kept);
            }
            if (row.style >= 0) {
                const int number = m_content.styleNumbers.value(row.style, -1);
                if (number >= 0)
                    f.setProperty(RowTableStyleProperty, number);
            }
            const int align = i < int(row.cellAlign.size()) ? row.cellAlign[i] : 0;
            if (align == 1)
                f.setVerticalAlignment(QTextCharFormat::AlignMiddle);
            else if (align == 2)
                f.setVerticalAlignment(QTextCharFormat::AlignBottom);
            const int shade = i < int(row.cellShade.size()) ? row.cellShade[i] : 0;
            if (shade > 0 && shade < int(m_content.colors.size()) && m_content.colors[size_t(shade)].isValid())
                f.setBackground(m_content.colors[size_t(shade)]);
            const CellPadding pad = i < int(row.cellPadding.size()) ? row.cellPadding[i] : CellPadding();
            const std::vector<Para> &paras = row.cells[i];
            setCellPadding(f, {pad.left, pad.top, pad.right, pad.bottom}, paras.empty() ? 0 : paras.front().ps.sb,
                           paras.empty() ? 0 : paras.back().ps.sa);
            // A cell too narrow for a character between its padding gives up padding, so that its
            // text breaks between characters rather than widening the table past its edges. The
            // padding it had is kept for writing.
            const int from = spans[r][i].first;
            const int width = columnRight(from + spans[r][i].second - 1) - (from > 0 ? columnRight(from - 1) : left);
            const int across = pad.left + pad.right;
            if (across > 0 && width - across < 2 * kNarrowCharacter) {
                const int cut = std::min(across, widestCharacter(paras) + kCellLines - (width - across));
                if (cut > 0) {
                    f.setLeftPadding(twipsToPx(pad.left - cut * pad.left / across));
                    f.setRightPadding(twipsToPx(pad.right - (cut - cut * pad.left / across)));
                }
            }
            cell.setFormat(f);
        }
    }
    // A page break before the table's first paragraph is the table's: the layout breaks the page
    // before the table rather than inside its first cell. A page break before any other paragraph
    // of a table counts for nothing, as in other word processors (a file's \pagebb lasts until the
    // next \pard, so it often reaches every cell of a row); inside a row it would split the row.
    // (A right-to-left table's first cell is its first row's last column.)
    const QTextTableCell firstCell = table->cellAt(0, mirroredTable ? table->columns() - 1 : 0);
    const bool breakBefore =
        firstCell.firstCursorPosition().blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
    for (QTextBlock b = c.document()->findBlock(table->firstPosition());
         b.isValid() && b.position() <= table->lastPosition(); b = b.next()) {
        QTextBlockFormat bf = b.blockFormat();
        if (!(bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
            continue;
        bf.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
        QTextCursor(b).setBlockFormat(bf);
    }
    if (breakBefore) {
        tf = table->format();
        tf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        table->setFormat(tf);
    }
    TextDocument::fitRowsToText(table);
    c = table->lastCursorPosition();
    c.movePosition(QTextCursor::NextBlock);
}

void Emitter::emitCell(const std::vector<Para> &paras, QTextCursor &c, int textWidth, bool &firstPara, ListRun &list)
{
    bool afterTable = false;
    for (const Para &p : paras) {
        if (!p.isTable()) {
            // The paragraph after a nested table is the one our model keeps below it.
            const int outer = std::exchange(m_paraWidth, textWidth);
            emitPara(p, c, !firstPara && !afterTable, false, list);
            m_paraWidth = outer;
            firstPara = afterTable = false;
            continue;
        }
        if (afterTable)
            c.insertBlock();
        std::vector<Item> rows(p.table.size());
        for (size_t r = 0; r < rows.size(); ++r) {
            rows[r].isRow = true;
            rows[r].row = p.table[r];
        }
        const int outerWidth = m_cellWidth;
        m_cellWidth = textWidth;
        list.endRun();
        emitTable(rows, 0, rows.size(), c);
        m_cellWidth = outerWidth;
        firstPara = false;
        afterTable = true;
    }
}

const SectionFormat &Emitter::sectionFormat() const
{
    return m_section > 0 ? static_cast<const SectionFormat &>(m_content.sections[size_t(m_section - 1)]) : m_content;
}

int Emitter::textWidth() const
{
    if (m_cellWidth > 0)
        return m_cellWidth;
    const SectionFormat &f = sectionFormat();
    return fitColumns(f.page, f.columns).width;
}

void Emitter::emitStory(const Story &story, QTextCursor &c, bool keepFirstBreak)
{
    bool first = true;
    bool afterTable = false;
    // Whether the table just emitted follows other text: Writer reads the paragraph after such a
    // table without widow control, whatever it says.
    bool tableAfterText = false;
    ListRun list;
    const auto &items = story.items;
    for (size_t i = 0; i < items.size();) {
        if (!items[i].isRow) {
            // The paragraph that follows a table in our model takes no room while it is empty, so
            // an empty paragraph after a table, with more paragraphs to come or starting a page of
            // its own, gets one of its own.
            const Para &para = items[i].para;
            if (para.ps.section > 0 && size_t(para.ps.section) <= m_content.sections.size())
                m_section = para.ps.section;
            const bool ownBlock =
                afterTable && para.runs.empty() &&
                ((i + 1 < items.size() && !items[i + 1].isRow) || para.ps.section > 0 || para.ps.pageBreakBefore);
            emitPara(items[i].para, c, ownBlock || (!first && !afterTable), first && keepFirstBreak, list);
            if (afterTable && tableAfterText && c.blockFormat().boolProperty(WidowControlProperty)) {
                QTextBlockFormat f = c.blockFormat();
                f.setProperty(WidowControlProperty, false);
                c.setBlockFormat(f);
            }
            if (first && c.block().position() == 0 && items[i].para.runs.empty() && i + 1 < items.size() &&
                items[i + 1].isRow) {
                QTextBlockFormat f = c.blockFormat();
                f.setProperty(OpeningParagraphProperty, true);
                c.setBlockFormat(f);
            }
            first = false;
            afterTable = false;
            ++i;
            continue;
        }
        // Consecutive rows form one table.
        size_t end = i;
        while (end < items.size() && items[end].isRow)
            ++end;
        list.endRun();
        if (afterTable) {
            // Two tables in a row need a paragraph between them in our model.
            c.insertBlock();
        }
        tableAfterText = i > 0;
        emitTable(items, i, end, c);
        first = false;
        afterTable = true;
        i = end;
    }
    // Lines beside a picture break between words only, as in Writer: a line whose first word does
    // not fit beside it goes on below it, rather than a letter or two to a line. A word wider than
    // its column is then not broken at all: where there is one, words are broken as before.
    QTextDocument *doc = c.document();
    QTextOption option = doc->defaultTextOption();
    const QTextOption::WrapMode wrap = m_wideWord        ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                       : m_pictureBeside ? QTextOption::WordWrap
                                                         : option.wrapMode();
    if (option.wrapMode() != wrap) {
        option.setWrapMode(wrap);
        doc->setDefaultTextOption(option);
    }
}

} // namespace wp::rtf
