// Character formats: font, size, bold, italic, underline, strikeout, colours and raised or
// lowered text.
#include "rtfparser.h"
#include "textformats.h"

namespace wp::rtf {
namespace {
constexpr int kMaxColorIndex = 4096;
constexpr int kMaxSpacing = 31680; // 22 inches
} // namespace

void Parser::characterFormatWord(Word w, Param param, int value)
{
    CharState &cs = m_st.cs;
    switch (w) {
    case Word::Plain: {
        // A field's or mark's own formatting ends, not what the text is.
        const int field = cs.field;
        const int link = cs.link;
        cs = CharState();
        cs.font = m_defaultFont;
        cs.field = field;
        cs.link = link;
        break;
    }
    case Word::Bold:
        cs.bold = param.on();
        break;
    case Word::Italic:
        cs.italic = param.on();
        break;
    case Word::Underline:
        cs.underline = param.on() ? value : UnderlineNone;
        break;
    case Word::UnderlineNone:
        cs.underline = UnderlineNone;
        break;
    case Word::Strike:
        cs.strike = param.on();
        break;
    case Word::StrikeDouble:
        cs.strikeDouble = param.on();
        break;
    case Word::Caps:
        (value == 1 ? cs.smallCaps : cs.caps) = param.on();
        break;
    case Word::Spacing:
        cs.spacing = clampInt(param.value, -kMaxSpacing, kMaxSpacing);
        break;
    case Word::SpacingQuarterPoints:
        cs.spacing = clampInt(param.value, -kMaxSpacing / 5, kMaxSpacing / 5) * 5;
        break;
    case Word::Hidden:
        cs.hidden = param.on();
        break;
    case Word::FontSize:
        // \fs0 (or no size) is the default size, as other word processors read it.
        cs.halfPoints = param.value <= 0 ? CharState().halfPoints : clampInt(param.value, 2, 3276);
        break;
    case Word::Font:
        cs.font = param.value;
        break;
    case Word::Foreground:
        cs.fg = clampInt(param.value, 0, kMaxColorIndex);
        break;
    case Word::Background:
        cs.bg = clampInt(param.value, 0, kMaxColorIndex);
        break;
    case Word::Superscript:
        cs.valign = QTextCharFormat::AlignSuperScript;
        break;
    case Word::Subscript:
        cs.valign = QTextCharFormat::AlignSubScript;
        break;
    case Word::NoSuperSub:
        cs.valign = QTextCharFormat::AlignNormal;
        break;
    case Word::CharacterStyle:
        cs.style = clampInt(param.value, 0, 32767);
        break;
    default:
        break;
    }
}

} // namespace wp::rtf
