// Character formats: font, size, bold, italic, underline, strikeout, colours, raised or lowered
// text, width and pair kerning.
#include "rtfparser.h"
#include "textformats.h"

namespace wp::rtf {
namespace {
constexpr int kMaxColorIndex = 4096;
constexpr int kMaxSpacing = 31680; // 22 inches
constexpr int kMaxRaise = 3276;    // half-points, as the largest font size
constexpr int kMaxScale = 600;     // percent, the widest other word processors offer
} // namespace

void Parser::characterFormatWord(Word w, Param param, int value)
{
    CharState &cs = m_st.cs;
    switch (w) {
    case Word::Plain: {
        // A field's or mark's own formatting ends, not what the text is.
        const int field = cs.field;
        const int link = cs.link;
        const int fieldCode = cs.fieldCode;
        // In a paragraph of a style, what the style gives the characters stays.
        if (m_st.dest == DestStyleSheet) {
            cs = CharState();
            cs.font = m_defaultFont;
        } else {
            cs = plainState(m_st.ps.style);
        }
        cs.field = field;
        cs.link = link;
        cs.fieldCode = fieldCode;
        m_st.otherScriptFont = false;
        m_st.rightToLeftChars = false;
        m_st.charGiven = 0;
        m_st.effectsGiven = 0;
        break;
    }
    // Writer reads \b and \ab alike (and \i and \ai): after \rtlch they make right-to-left and
    // complex script text bold (italic) and leave the other letters as they are, elsewhere the
    // other way round.
    case Word::Bold:
    case Word::AssociatedBold:
        if (m_st.rightToLeftChars) {
            cs.assocBold = param.on();
            m_st.charGiven |= GivenAssocBold;
            break;
        }
        cs.bold = param.on();
        m_st.charGiven |= GivenBold;
        break;
    case Word::Italic:
    case Word::AssociatedItalic:
        if (m_st.rightToLeftChars) {
            cs.assocItalic = param.on();
            m_st.charGiven |= GivenAssocItalic;
            break;
        }
        cs.italic = param.on();
        m_st.charGiven |= GivenItalic;
        break;
    case Word::Underline:
        cs.underline = param.on() ? value : UnderlineNone;
        m_st.charGiven |= GivenUnderline;
        break;
    case Word::UnderlineNone:
        cs.underline = UnderlineNone;
        m_st.charGiven |= GivenUnderline;
        break;
    case Word::Strike:
        cs.strike = param.on();
        m_st.charGiven |= GivenStrike;
        break;
    case Word::StrikeDouble:
        cs.strikeDouble = param.on();
        m_st.charGiven |= GivenStrikeDouble;
        break;
    case Word::Caps:
        (value == 1 ? cs.smallCaps : cs.caps) = param.on();
        m_st.charGiven |= value == 1 ? GivenSmallCaps : GivenCaps;
        break;
    case Word::Spacing:
        cs.spacing = clampInt(param.value, -kMaxSpacing, kMaxSpacing);
        m_st.charGiven |= GivenSpacing;
        break;
    case Word::SpacingQuarterPoints:
        cs.spacing = clampInt(param.value, -kMaxSpacing / 5, kMaxSpacing / 5) * 5;
        m_st.charGiven |= GivenSpacing;
        break;
    case Word::Hidden:
        cs.hidden = param.on();
        m_st.charGiven |= GivenHidden;
        break;
    case Word::FontSize:
    case Word::AssociatedSize:
        // After \rtlch, Writer gives the size to right-to-left and complex script text only: the
        // other letters and the paragraph's mark keep theirs. Elsewhere \afs is \fs to it.
        if (m_st.rightToLeftChars) {
            cs.assocHalfPoints = param.value <= 0 ? 0 : clampInt(param.value, 2, 3276);
            m_st.charGiven |= GivenAssocSize;
            break;
        }
        // \fs0 (or no size) is the default size, as other word processors read it.
        cs.halfPoints = param.value <= 0 ? CharState().halfPoints : clampInt(param.value, 2, 3276);
        m_st.charGiven |= GivenSize;
        break;
    case Word::Font:
        if (m_st.rightToLeftChars) {
            cs.assocFont = param.value >= 0 ? param.value : -1;
            m_st.charGiven |= GivenAssocFont;
            break;
        }
        cs.font = param.value;
        m_st.charGiven |= GivenFont;
        break;
    case Word::Foreground:
        cs.fg = clampInt(param.value, 0, kMaxColorIndex);
        m_st.charGiven |= GivenColor;
        break;
    case Word::Background:
        cs.bg = clampInt(param.value, 0, kMaxColorIndex);
        cs.highlight = false;
        m_st.charGiven |= GivenBackground;
        break;
    case Word::Highlight:
        cs.bg = clampInt(param.value, 0, kMaxColorIndex);
        cs.highlight = cs.bg > 0;
        m_st.charGiven |= GivenBackground;
        break;
    case Word::Effect:
        cs.effects = param.on() ? cs.effects | value : cs.effects & ~value;
        m_st.effectsGiven |= value;
        break;
    case Word::CharDirection:
        cs.direction = value;
        m_st.charGiven |= GivenDirection;
        m_st.otherScriptFont = false;
        m_st.rightToLeftChars = value == 1;
        break;
    case Word::FontSlot:
        m_st.otherScriptFont = true;
        break;
    case Word::AssociatedFont:
        // Other word processors name the fonts of other scripts with \af after \hich, \loch or
        // \dbch; the associated font is the one after \rtlch or \ltrch, or alone.
        if (!m_st.otherScriptFont) {
            cs.assocFont = param.value >= 0 ? param.value : -1;
            m_st.charGiven |= GivenAssocFont;
        }
        break;
    case Word::AssociatedLanguage:
        cs.assocLang = clampInt(param.value, 0, 0xffff);
        m_st.charGiven |= GivenAssocLang;
        break;
    case Word::Superscript:
        cs.valign = QTextCharFormat::AlignSuperScript;
        m_st.charGiven |= GivenVerticalAlign;
        break;
    case Word::Subscript:
        cs.valign = QTextCharFormat::AlignSubScript;
        m_st.charGiven |= GivenVerticalAlign;
        break;
    case Word::NoSuperSub:
        cs.valign = QTextCharFormat::AlignNormal;
        m_st.charGiven |= GivenVerticalAlign;
        break;
    case Word::Raise:
        // Without a number, three points, as word processors read it.
        cs.raise = value * (param.given ? clampInt(param.value, 0, kMaxRaise) : 6);
        m_st.charGiven |= GivenRaise;
        break;
    case Word::CharScale:
        cs.scale = param.given && param.value > 0 ? clampInt(param.value, 1, kMaxScale) : 100;
        m_st.charGiven |= GivenScale;
        break;
    case Word::Kerning:
        cs.kerning = param.given ? clampInt(param.value, 0, 3276) : 1;
        m_st.charGiven |= GivenKerning;
        break;
    case Word::CharacterStyle:
        cs.style = clampInt(param.value, 0, 32767);
        break;
    default:
        break;
    }
}

} // namespace wp::rtf
