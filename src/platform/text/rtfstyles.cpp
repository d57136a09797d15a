// Paragraph styles as Writer reads them: a paragraph takes the paragraph formats of its style and
// of the styles that one builds on (\sbasedon, any number of levels), and the character formats
// those give that the style does not set itself; what the paragraph sets wins, wherever in it.
// Character formats the text sets carry on into the paragraphs after it until \plain; the others
// follow each paragraph's own style, not the one of the paragraph before.
#include "rtfparser.h"

namespace wp::rtf {
namespace {

// Each member the current state still has as it was reset is taken from the style.
template <typename S, typename... M> void takeUnset(S &cur, const S &reset, const S &style, M S::*...members)
{
    ((cur.*members == reset.*members ? void(cur.*members = style.*members) : void()), ...);
}

void takeParagraph(ParaState &cur, const ParaState &reset, const ParaState &style)
{
    // Lists, tables and sections are the paragraph's own. Widow control the style says wins over
    // the document's default, as Writer reads it.
    takeUnset(cur, reset, style, &ParaState::align, &ParaState::li, &ParaState::ri, &ParaState::fi, &ParaState::sb,
              &ParaState::sa, &ParaState::sl, &ParaState::slmult, &ParaState::tabs, &ParaState::tabLeaders,
              &ParaState::sides, &ParaState::dbl, &ParaState::lines, &ParaState::frameWidth, &ParaState::frameDist,
              &ParaState::dists, &ParaState::shading, &ParaState::rightToLeft, &ParaState::keepNext,
              &ParaState::keepTogether, &ParaState::pageBreakBefore, &ParaState::outline, &ParaState::widowControl);
}

// The character formats the text has not set since \plain take those `style` gives.
void restyle(CharState &cur, quint32 given, int effectsGiven, const CharState &style)
{
    // Fields, notes, links and character styles are the text's own.
    const auto take = [&](quint32 bit, auto... members) {
        if (!(given & bit))
            ((cur.*members = style.*members), ...);
    };
    take(GivenBold, &CharState::bold);
    take(GivenItalic, &CharState::italic);
    take(GivenStrike, &CharState::strike);
    take(GivenUnderline, &CharState::underline);
    take(GivenStrikeDouble, &CharState::strikeDouble);
    take(GivenCaps, &CharState::caps);
    take(GivenSmallCaps, &CharState::smallCaps);
    take(GivenHidden, &CharState::hidden);
    take(GivenSpacing, &CharState::spacing);
    take(GivenSize, &CharState::halfPoints);
    take(GivenFont, &CharState::font);
    take(GivenColor, &CharState::fg);
    take(GivenBackground, &CharState::bg, &CharState::highlight);
    take(GivenVerticalAlign, &CharState::valign);
    take(GivenDirection, &CharState::direction);
    take(GivenAssocFont, &CharState::assocFont);
    take(GivenAssocSize, &CharState::assocHalfPoints);
    take(GivenAssocLang, &CharState::assocLang);
    take(GivenAssocBold, &CharState::assocBold);
    take(GivenAssocItalic, &CharState::assocItalic);
    take(GivenRaise, &CharState::raise);
    take(GivenScale, &CharState::scale);
    take(GivenKerning, &CharState::kerning);
    cur.effects = (cur.effects & effectsGiven) | (style.effects & ~effectsGiven);
}

// Whether `a` and `b` have the same format for the Given bit `bit`.
bool sameFormat(const CharState &a, const CharState &b, quint32 bit)
{
    CharState c = a;
    restyle(c, ~bit, ~0, b);
    return c == a;
}

// What \plain gives a paragraph's characters, as Writer reads them: the default for each format
// the paragraph's style sets itself (its paragraphs repeat those, as word processors write them),
// the inherited one for the others.
CharState plainCharacters(const CharState &whole, const CharState &inherited, const CharState &ownAlone,
                          const CharState &none)
{
    CharState cs = inherited;
    const auto reset = [&](auto member) {
        if (whole.*member != inherited.*member || ownAlone.*member != none.*member)
            cs.*member = none.*member;
    };
    const auto each = [&](auto... members) { (reset(members), ...); };
    each(&CharState::bold, &CharState::italic, &CharState::strike, &CharState::underline, &CharState::strikeDouble,
         &CharState::caps, &CharState::smallCaps, &CharState::hidden, &CharState::spacing, &CharState::halfPoints,
         &CharState::font, &CharState::fg, &CharState::bg, &CharState::valign, &CharState::effects,
         &CharState::highlight, &CharState::direction, &CharState::assocFont, &CharState::assocHalfPoints,
         &CharState::assocLang, &CharState::assocBold, &CharState::assocItalic, &CharState::raise, &CharState::scale,
         &CharState::kerning);
    return cs;
}

// Writer's own paragraph styles that build on one of its own other than its default style: by
// the name Writer reads, the name of the style each builds on.
bool buildsOnItsOwn(const QString &name, const QString &base)
{
    // Writer knows its own styles by other word processors' names too ("heading 1"); the one
    // a style builds on it takes by its own name only.
    const auto is = [](const QString &a, QLatin1String b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    if (is(name, QLatin1String("Title")) || is(name, QLatin1String("Subtitle")) ||
        is(name, QLatin1String("Contents Heading")))
        return base == QLatin1String("Heading");
    if (is(name, QLatin1String("List")))
        return base == QLatin1String("Text Body");
    const QLatin1String heading("Heading ");
    bool number = false;
    const int level = name.startsWith(heading, Qt::CaseInsensitive) ? name.mid(heading.size()).toInt(&number) : 0;
    return number && level >= 1 && level <= 10 && base == QLatin1String("Heading");
}

} // namespace

void Parser::resolveStyles()
{
    m_appliedStyles.clear();
    m_leftFormats.clear();
    m_ownFormats.clear();
    content.apartFromDefault.clear();
    QHash<int, size_t> byNumber; // the paragraph styles
    for (size_t i = 0; i < content.styles.size(); ++i)
        if (content.styles[i].kind == StyleKind::Paragraph)
            byNumber.insert(content.styles[i].number, i);
    // The style each builds on: none where it names an unknown style or itself. In a chain that
    // comes back to where it started, as Writer reads it, a style builds on one the stylesheet
    // lists before it and on none listed after it, which leaves no loop.
    QHash<int, int> parent;
    QHash<int, int> mark; // 1 on the path being walked, 2 settled
    for (auto it = byNumber.cbegin(); it != byNumber.cend(); ++it) {
        std::vector<int> path;
        int n = it.key();
        while (n >= 0 && byNumber.contains(n) && mark.value(n) == 0) {
            mark.insert(n, 1);
            path.push_back(n);
            n = content.styles[byNumber.value(n)].basedOn;
        }
        const auto loop = n >= 0 && mark.value(n) == 1 ? std::find(path.begin(), path.end(), n) : path.end();
        for (auto p = path.begin(); p != path.end(); ++p) {
            mark.insert(*p, 2);
            const int up = content.styles[byNumber.value(*p)].basedOn;
            const bool kept = byNumber.contains(up) && (p < loop || byNumber.value(up) < byNumber.value(*p));
            parent.insert(*p, kept ? up : -1);
        }
    }
    // Where one of Writer's own styles builds on the style Writer gives it, a character format its
    // entry sets as the default style's entry does is not its own: Writer takes the one of the
    // style it builds on (a heading under a sans-serif "Heading" is drawn in that font though
    // its entry repeats the body's serif one).
    const State saved = m_st;
    const int savedBorder = m_borderTarget;
    const auto entryAlone = [&](int n) {
        m_st.dest = DestStyleSheet;
        m_st.ps = ParaState();
        m_st.cs = CharState();
        m_st.cs.font = m_defaultFont;
        m_st.charGiven = 0;
        m_st.otherScriptFont = false;
        m_st.rightToLeftChars = false;
        for (const StyleFormatWord &fw : m_paragraphStyleWords.value(n))
            if (fw.character)
                characterFormatWord(fw.w, fw.param, fw.value);
        return std::pair<quint32, CharState>(m_st.charGiven, m_st.cs);
    };
    if (byNumber.contains(0)) {
        const auto [defaultGiven, defaultEntry] = entryAlone(0);
        for (auto it = byNumber.cbegin(); it != byNumber.cend(); ++it) {
            const int up = parent.value(it.key(), -1);
            if (it.key() == 0 || up < 0 ||
                !buildsOnItsOwn(content.styles[it.value()].name, content.styles[byNumber.value(up)].name))
                continue;
            const auto [entryGiven, entry] = entryAlone(it.key());
            quint32 left = 0;
            for (quint32 bit = 1; bit; bit <<= 1)
                if ((entryGiven & defaultGiven & bit) && sameFormat(entry, defaultEntry, bit))
                    left |= bit;
            if (left)
                m_leftFormats.insert(it.key(), {left, entry});
        }
    }
    for (auto it = byNumber.cbegin(); it != byNumber.cend(); ++it)
        m_ownFormats.insert(it.key(), entryAlone(it.key()));
    // Each style's whole formats: its words replayed over those of its parent, parents first.
    struct Whole {
        ParaState ps;
        CharState cs;
    };
    Whole none;
    none.cs.font = m_defaultFont;
    QHash<int, Whole> whole;
    QHash<int, CharState> ownAlone;          // each style's own character formats over no format
    QHash<int, std::pair<bool, bool>> given; // whether it or a style it builds on names a size, a font
    for (auto it = byNumber.cbegin(); it != byNumber.cend(); ++it) {
        std::vector<int> chain;
        for (int n = it.key(); n >= 0 && !whole.contains(n); n = parent.value(n, -1))
            chain.push_back(n);
        for (auto n = chain.rbegin(); n != chain.rend(); ++n) {
            const int up = parent.value(*n, -1);
            const Whole &base = up >= 0 ? whole[up] : none;
            const auto replay = [&](const Whole &over) {
                m_st.dest = DestStyleSheet; // \pard and \plain in an entry start from no format
                m_st.ps = over.ps;
                m_st.cs = over.cs;
                for (const StyleFormatWord &fw : m_paragraphStyleWords.value(*n)) {
                    if (fw.character)
                        characterFormatWord(fw.w, fw.param, fw.value);
                    else
                        paragraphFormatWord(fw.w, fw.param, fw.value);
                }
                return Whole{m_st.ps, m_st.cs};
            };
            Whole resolved = replay(base);
            if (const quint32 left = m_leftFormats.value(*n).first)
                restyle(resolved.cs, ~left, ~0, base.cs);
            whole.insert(*n, resolved);
            ownAlone.insert(*n, replay(none).cs);
            const StyleRead &own = content.styles[byNumber.value(*n)];
            const std::pair<bool, bool> above = up >= 0 ? given.value(up) : std::pair<bool, bool>();
            given.insert(*n, {own.sizeGiven || above.first, own.fontGiven || above.second});
        }
    }
    m_st = saved;
    m_borderTarget = savedBorder;
    for (auto it = byNumber.cbegin(); it != byNumber.cend(); ++it) {
        StyleRead &s = content.styles[it.value()];
        const int up = parent.value(it.key(), -1);
        s.resolved = true;
        s.wholePs = whole.value(it.key()).ps;
        s.wholePs.style = -1;
        s.wholeCs = whole.value(it.key()).cs;
        s.wholeCs.style = -1;
        s.inheritedCs =
            plainCharacters(s.wholeCs, up >= 0 ? whole.value(up).cs : none.cs, ownAlone.value(it.key()), none.cs);
        s.inheritedCs.style = -1;
        // The document's widow control (\widowctrl) is style 0's: a style that does not build on
        // that one, and says nothing, has none.
        bool underDefault = false;
        for (int n = it.key(); n >= 0 && !underDefault; n = parent.value(n, -1))
            underDefault = n == 0;
        if (!underDefault)
            content.apartFromDefault.insert(it.key());
        // Where the file names its default font, Writer gives it to all text that names none.
        if (m_defaultFontGiven)
            s.inheritedCs.font = m_defaultFont;
        // What the entry left to the style it builds on, \plain gives as it does the formats the
        // entry sets: the default. The default font it gives as though the text named it: where
        // the entry left that very font, the text has the style's.
        const auto [left, entry] = m_leftFormats.value(it.key());
        restyle(s.inheritedCs, ~(left & ~GivenFont), ~0, none.cs);
        if (m_defaultFontGiven && (left & GivenFont) && entry.font == m_defaultFont)
            s.inheritedCs.font = s.wholeCs.font;
        s.wholeSizeGiven = given.value(it.key()).first;
        s.wholeFontGiven = given.value(it.key()).second;
        m_appliedStyles.insert(it.key(), it.value());
    }
    m_paragraphStyleWords.clear();
    // A paragraph that names no style has the formats of style 0, where the file defines one.
    m_pardState = ParaState();
    if (m_appliedStyles.contains(0))
        takeParagraph(m_pardState, ParaState(), content.styles[m_appliedStyles.value(0)].wholePs);
}

CharState Parser::plainState(int style) const
{
    const int own = style >= 0 ? style : 0;
    if (m_appliedStyles.contains(own))
        return content.styles[m_appliedStyles.value(own)].inheritedCs;
    CharState cs;
    cs.font = m_defaultFont;
    return cs;
}

void Parser::applyParagraphStyle(int to)
{
    if (m_appliedStyles.contains(to))
        takeParagraph(m_st.ps, m_pardState, content.styles[m_appliedStyles.value(to)].wholePs);
}

void Parser::restyleCharacters()
{
    restyle(m_st.cs, m_st.charGiven, m_st.effectsGiven, plainState(m_st.ps.style));
}

int Parser::noteStyle(bool endnote) const
{
    const auto named = [](const StyleRead &s, QLatin1String own, QLatin1String other) {
        return s.name.compare(own, Qt::CaseInsensitive) == 0 || s.name.compare(other, Qt::CaseInsensitive) == 0;
    };
    for (const StyleRead &s : content.styles)
        if (s.kind == StyleKind::Paragraph &&
            (endnote ? named(s, QLatin1String("Endnote"), QLatin1String("endnote text"))
                     : named(s, QLatin1String("Footnote"), QLatin1String("footnote text"))))
            return s.number;
    return -1;
}

void Parser::restyleNoteEnd(ParaState &ps, std::vector<FootnoteRun> &runs, int from, bool endnote) const
{
    // The style the file marks the paragraph with (style 0 where it names none) and the notes'
    // one, which builds on the default style where the file has none.
    const int marked = ps.style >= 0 ? ps.style : 0;
    int to = noteStyle(endnote);
    if (!m_appliedStyles.contains(to))
        to = -1;
    // A paragraph in the notes' style, or in one built on it, keeps its look as the document it
    // was saved from showed it.
    for (int n = marked, steps = 0; to >= 0 && n >= 0 && m_appliedStyles.contains(n) && steps < kMaxStyles; ++steps) {
        if (n == to)
            return;
        n = content.styles[m_appliedStyles.value(n)].basedOn;
    }
    const int look = to >= 0 ? to : 0;
    ps = m_pardState;
    if (to >= 0)
        takeParagraph(ps, m_pardState, content.styles[m_appliedStyles.value(to)].wholePs);
    ps.style = to;
    CharState noteChars;
    noteChars.font = m_defaultFont;
    if (m_appliedStyles.contains(look))
        noteChars = content.styles[m_appliedStyles.value(look)].wholeCs;
    noteChars.style = -1;
    // A format the text sets as its style's entry does, or the text leaves to a style whose
    // entry does not set it, is the notes' style's. A format the style's entry sets and the text
    // does not stays the default \plain gave it. The font \plain gives counts as set.
    const auto [ownGiven, ownCs] = m_ownFormats.value(marked);
    for (FootnoteRun &r : runs) {
        if (r.start + r.length <= from)
            continue;
        const quint32 given = r.given | GivenFont;
        quint32 keep = 0;
        for (quint32 bit = 1; bit && bit <= GivenKerning; bit <<= 1) {
            const bool own = ownGiven & bit;
            if (given & bit ? !(own && sameFormat(r.cs, ownCs, bit)) : own)
                keep |= bit;
        }
        restyle(r.cs, keep, ~0, noteChars);
    }
}

void Parser::leaveToStyle(quint32 givenBefore)
{
    const auto it = m_leftFormats.constFind(m_st.ps.style);
    if (it == m_leftFormats.cend() || !m_appliedStyles.contains(m_st.ps.style))
        return;
    const quint32 set = m_st.charGiven & ~givenBefore & it->first;
    for (quint32 bit = 1; bit && bit <= set; bit <<= 1) {
        if ((set & bit) && sameFormat(m_st.cs, it->second, bit)) {
            restyle(m_st.cs, ~bit, ~0, content.styles[m_appliedStyles.value(m_st.ps.style)].wholeCs);
            m_st.charGiven &= ~bit;
        }
    }
}

} // namespace wp::rtf
