// Special characters: paragraph, section and page ends, symbol words, Unicode characters with
// their fallbacks, control symbols and \'hh escapes; and the document words (\deff, \uc).
#include "rtfparser.h"

#include "cp1252.h"

namespace wp::rtf {

namespace {
constexpr int kMaxFallbackChars = 10;
}

void Parser::documentWord(Word w, Param param)
{
    if (w == Word::DefaultFont) {
        m_defaultFont = param.value;
        if (m_st.cs.font < 0)
            m_st.cs.font = param.value;
    } else if (w == Word::UnicodeSkip) {
        m_st.uc = clampInt(param.value, 0, kMaxFallbackChars);
    }
}

void Parser::specialCharacterWord(Word w, Param param, int character)
{
    switch (w) {
    case Word::Paragraph:
    case Word::Section:
        endParagraph(false);
        break;
    case Word::Page:
        pageBreak();
        break;
    case Word::Symbol:
        addChar(QChar(char16_t(character)));
        break;
    case Word::Unicode: {
        // A signed 16-bit number; the next \uc characters are the fallback for other readers.
        int v = param.value;
        if (v < 0)
            v += 65536;
        if (v >= 0 && v <= 0xffff)
            addText(QString(QChar(char16_t(v))));
        m_skipChars = m_st.uc;
        break;
    }
    default:
        break;
    }
}

void Parser::controlSymbol(uchar symbol)
{
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        if (m_skipChars > 0) {
            --m_skipChars;
            break;
        }
        m_textRun += QLatin1Char(char(symbol));
        break;
    case '~':
        m_textRun += QChar(QChar::Nbsp);
        break;
    case '_':
        m_textRun += QChar(0x2011); // non-breaking hyphen
        break;
    case '\r':
    case '\n':
        flushText();
        endParagraph(false);
        break;
    case '\t':
        m_textRun += QLatin1Char('\t');
        break;
    default:
        break; // the optional hyphen "\-", "\*" and unknown symbols are ignored
    }
}

void Parser::hexEscape(const Token &t)
{
    if (!t.validHex)
        return; // a bad escape is dropped
    if (m_skipChars > 0) {
        --m_skipChars;
        return;
    }
    if (m_st.dest == DestFontTable)
        m_fontName += fromCp1252(t.byte);
    else if (inText())
        m_textRun += fromCp1252(t.byte);
}

} // namespace wp::rtf
