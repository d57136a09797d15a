// Special characters: paragraph, section and page ends, symbol words, Unicode characters with
// their fallbacks, control symbols and \'hh escapes; and the document words (\deff, \uc).
#include "rtfparser.h"

#include "codepages.h"

namespace wp::rtf {

namespace {
constexpr int kMaxFallbackChars = 10;
// Sections past this many continue the last one.
constexpr size_t kMaxSections = 1000;
} // namespace

void Parser::documentWord(Word w, Param param)
{
    if (w == Word::DefaultFont) {
        // Text before any \f is in the default font.
        if (m_st.cs.font == m_defaultFont)
            m_st.cs.font = param.value;
        m_defaultFont = param.value;
        m_defaultFontGiven = true;
    } else if (w == Word::UnicodeSkip) {
        m_st.uc = clampInt(param.value, 0, kMaxFallbackChars);
    } else if (w == Word::AnsiCodePage) {
        m_codePage = isKnownCodePage(param.value) ? param.value : 1252;
    } else if (w == Word::WidowControlDefault) {
        content.widowControl = param.on();
    } else if (w == Word::DefaultTab && param.value > 0) {
        content.defaultTab = clampInt(param.value, 1, 31680);
    } else if (w == Word::LargerSpaceBetween) {
        content.largerSpaceBetween = param.on();
    }
}

void Parser::specialCharacterWord(Word w, Param param, int character)
{
    switch (w) {
    case Word::Paragraph:
        // A paragraph that holds nothing but a page break is no paragraph of Writer's: the break
        // goes to the paragraph after it ("One\par\page\par Two" puts "Two" at the page's top).
        if (story().breakAlone && !story().cur.hasContent() && !m_st.ps.inTable) {
            story().breakAlone = false;
            break;
        }
        endParagraph(false);
        break;
    case Word::Section:
        // The next section's properties follow; its first paragraph breaks the page if they say so.
        // A section cannot end inside a table row (after \row it can), and "text\par\sect" ends no
        // second paragraph.
        if (m_st.ps.inTable && (story().cur.hasContent() || !story().cellParas.empty() || !story().row.cells.empty()))
            break;
        m_st.ps.inTable = false; // the table before it is over
        if (story().cur.hasContent()) {
            endParagraph(false);
        } else if (m_st.story == BodyStory &&
                   (story().sectionNext || (m_section == 0 && story().items.empty() && story().row.cells.empty()))) {
            // The section ending has no paragraph of its own: it keeps an empty one, so that its
            // page and its headers and footers are not lost.
            endParagraph(false);
        }
        if (m_st.story == BodyStory) {
            story().sectionNext = true;
            // The new section starts with the properties of the one before, until \sectd.
            if (content.sections.size() < kMaxSections) {
                SectionRead next;
                if (m_section > 0) {
                    const SectionRead &before = content.sections[size_t(m_section - 1)];
                    static_cast<SectionFormat &>(next) = before;
                    next.restart = before.restart;
                    next.startNumber = before.startNumber;
                } else {
                    static_cast<SectionFormat &>(next) = content;
                }
                content.sections.push_back(std::move(next));
                m_section = int(content.sections.size());
            }
        }
        break;
    case Word::SectionDefault:
        m_sectionNewPage = true;
        m_columnNumber = 1;
        if (m_section > 0) {
            SectionRead &s = content.sections[size_t(m_section - 1)];
            static_cast<SectionFormat &>(s) = SectionFormat();
            s.page = content.page;
            s.restart = false;
            s.breakKind = SectionBreakPage;
            s.startNumber = 1;
        } else {
            content.columns = Columns();
            content.pageNumberStyle = PageNumberDecimal;
            content.firstWithinPage = false;
        }
        break;
    case Word::SectionBreak:
        m_sectionNewPage = character != 0;
        if (m_section == 0)
            content.firstWithinPage = character == 0;
        if (m_section > 0)
            content.sections[size_t(m_section - 1)].breakKind = character;
        break;
    case Word::Page:
        pageBreak();
        break;
    case Word::Column:
        pageBreak(true);
        break;
    case Word::PageNumber: {
        // The page number where it is drawn: a field of its own kind.
        const CharState cs = m_st.cs;
        m_st.cs.field = FieldPageNumber;
        addText(QStringLiteral("1"));
        m_st.cs = cs;
        break;
    }
    case Word::Endnote:
        if (m_st.dest == DestFootnote)
            m_endnote = true;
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
        // A style's name takes its characters as they come, not with the next group's text.
        if (m_st.dest == DestStyleSheet) {
            if (m_styleName.size() < 256)
                m_styleName += QLatin1Char(char(symbol));
        } else {
            m_textRun += QLatin1Char(char(symbol));
        }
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
        if (m_st.dest == DestFootnote) {
            m_footnote += QLatin1Char('\n');
            if (m_footnoteParas.size() < 4096)
                m_footnoteParas.push_back(m_st.ps);
        } else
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
        m_fontName += decodeByte(t.byte);
    else if (m_st.dest == DestLevelText && m_levelText.size() < 256)
        m_levelText += t.byte < 0x20 ? QChar(t.byte) : decodeByte(t.byte);
    else if (m_st.dest == DestStyleSheet && m_styleName.size() < 256)
        m_styleName += decodeByte(t.byte);
    else if (inText())
        m_textRun += decodeByte(t.byte);
}

} // namespace wp::rtf
