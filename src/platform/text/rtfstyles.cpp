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
    take(GivenRaise, &CharState::raise);
    take(GivenScale, &CharState::scale);
    take(GivenKerning, &CharState::kerning);
    cur.effects = (cur.effects & effectsGiven) | (style.effects & ~effectsGiven);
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
         &CharState::assocLang, &CharState::raise, &CharState::scale, &CharState::kerning);
    return cs;
}

} // namespace

void Parser::resolveStyles()
{
    m_appliedStyles.clear();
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
    const State saved = m_st;
    const int savedBorder = m_borderTarget;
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
            whole.insert(*n, replay(base));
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

} // namespace wp::rtf
