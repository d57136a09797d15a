/*
 * Reads a rich-text byte stream into content. parse pulls tokens from m_tokens and keeps a stack
 * of State, one per open group. It routes text and control words to handlers chosen by the current
 * destination, m_st.dest. Plain text collects in m_textRun and is flushed before any brace or
 * control word, so it takes the formats that were in force where it was read. The first failure is
 * recorded and stops the loop. On success the last section is kept and the body story is finished.
 */
#include "rtfparser.h"

#include "codepages.h"

#include <algorithm>

namespace wp::rtf {

// Limits v to the range [lo, hi]; for example, clampInt(100, 567, 32767) gives 567.
int clampInt(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Keeps only the first error; later failures do not overwrite it. It always returns false, so a
// handler can return fail(...) directly, and openGroup's result then ends the parse loop.
bool Parser::fail(int code, const QString &msg)
{
    if (m_error.ok()) {
        m_error.error = code;
        m_error.message = msg;
    }
    return false;
}

LoadResult Parser::parse()
{
    if (!m_tokens.start()) {
        fail(ErrNotRichText, QStringLiteral("not rich text"));
        return m_error;
    }
    bool more = true;
    // The loop ends at the end of input, when a group handler returns false (a brace after the
    // document group, a stray close brace, or too deep a nesting), or on the first error.
    while (more && m_error.ok()) {
        const Token t = m_tokens.next();
        switch (t.type) {
        case Token::End:
            more = false;
            break;
        case Token::Error:
            fail(t.error.error, t.error.message);
            break;
        case Token::GroupOpen:
            flushText();
            more = openGroup();
            break;
        case Token::GroupClose:
            flushText();
            more = closeGroup();
            break;
        case Token::ControlWord:
            flushText();
            // A Unicode word sets m_skipChars to the group's fallback count. While that count is
            // above zero, any control word other than another "u" is taken as one fallback
            // character and dropped. A fresh "u" still passes through and is handled.
            if (m_skipChars > 0 && t.word != "u") {
                // A control word stands for one of the characters after \u.
                --m_skipChars;
                break;
            }
            controlWord(t.word, Param{t.hasParam, t.param});
            break;
        case Token::ControlSymbol:
            controlSymbol(t.byte);
            break;
        case Token::HexEscape:
            hexEscape(t);
            break;
        case Token::Text:
            textBytes(t.word);
            break;
        }
    }
    // An open group left at the end means the braces do not balance. m_started still false means
    // no group ever opened.
    if (m_error.ok() && !m_stack.empty())
        fail(ErrNotRichText, QStringLiteral("the file ends inside a group"));
    if (m_error.ok() && !m_started)
        fail(ErrNotRichText, QStringLiteral("not rich text"));
    if (m_error.ok()) {
        // A last section with headers or footers of its own but no paragraph keeps an empty one,
        // so that its page and those stories are not lost.
        Story &body = content.stories[BodyStory];
        // Applies only when a section break is pending and the body has no unfinished paragraph,
        // cell or row. An empty paragraph is then closed with inTable cleared, so that it ends as
        // a body paragraph and not as a cell.
        if (body.sectionNext && !body.cur.hasContent() && body.cellParas.empty() && body.row.cells.empty() &&
            m_section > 0) {
            const SectionRead &last = content.sections[size_t(m_section - 1)];
            if (std::any_of(std::begin(last.stories), std::end(last.stories),
                            [](const Story &s) { return s.present; })) {
                m_st.story = BodyStory;
                m_st.ps.inTable = false;
                endParagraph(false);
            }
        }
        finishStory(body);
    }
    return m_error;
}

bool Parser::openGroup()
{
    // Once the document group has closed, m_started is true and the stack is empty. Returning
    // false here ends the loop, so anything after that brace is never read.
    if (m_started && m_stack.empty())
        return false; // text after the document's closing brace is ignored
    if (int(m_stack.size()) >= m_limits.maxDepth)
        return fail(ErrUnsupportedData,
                    QStringLiteral("its groups are nested more than %1 deep").arg(m_limits.maxDepth));
    // The child group starts from a copy of its parent's state; closeGroup restores the parent's
    // state by popping this copy.
    m_stack.push_back(m_st);
    // Applies only to groups directly inside the shape group. position() - 1 is the offset of the
    // group's opening brace.
    if (m_st.dest == DestShape && m_stack.size() == m_shapeDepth + 1)
        m_shapePropertyFrom = m_tokens.position() - 1; // a property of the shape: "{\sp …}"
    if (!m_started) {
        // The first state pushed is the outermost one. When the stack is back to that single
        // entry, closeGroup treats the brace as the document's end.
        m_started = true; // the document group: its state is the sentinel at the stack's bottom
        return true;
    }
    // Opening a group cancels any Unicode fallback characters still waiting to be skipped.
    m_skipChars = 0;
    // "{\*\word": unknown ignorable destinations are skipped whole.
    QByteArrayView word;
    if (m_tokens.takeIgnorableMark(&word)) {
        const ControlWord *known = findControlWord(word);
        // Character and table style entries are read in the stylesheet only.
        const bool styleEntry = known && (known->word == Word::CharacterStyle || known->word == Word::TableStyle);
        if (!known || !known->keptIgnorable || (styleEntry && m_st.dest != DestStyleSheet))
            m_st.dest = DestSkip;
        if (known && known->kind == WordKind::Wrapper)
            m_tokens.skipWord(word);
    }
    return true;
}

bool Parser::closeGroup()
{
    // Popping the last entry empties the stack and ends the loop.
    if (m_stack.size() == 1) {
        m_stack.pop_back(); // the document group closed
        return false;
    }
    // A close brace before any open brace lands here. The loop then stops with m_started still
    // false, so parse reports "not rich text".
    if (m_stack.empty())
        return false;
    // The closing state is copied before the parent's state is restored. endDestination can then
    // see what the group built under its own destination while m_st is already the parent's.
    const State closing = m_st;
    m_st = m_stack.back();
    m_stack.pop_back();
    endDestination(closing);
    return true;
}

void Parser::flushText()
{
    if (!m_textRun.isEmpty()) {
        addText(m_textRun);
        m_textRun.clear();
    }
}

void Parser::addText(const QString &s)
{
    if (s.isEmpty())
        return;
    if (m_st.dest == DestFontTable) {
        m_fontName += s;
        return;
    }
    if (m_st.dest == DestStyleSheet) {
        if (m_styleName.size() < 256)
            m_styleName += s;
        return;
    }
    if (m_st.dest == DestFieldInstruction) {
        if (m_fieldInstruction.size() < kMaxFieldInstruction)
            m_fieldInstruction += s;
        return;
    }
    if (m_st.dest == DestFootnote) {
        // Footnote text is capped at 65536 characters. A run grows only when its character state
        // and given-mask match and it ends where the new text starts. For example, a run {0, 5}
        // followed by three more characters in the same state becomes {0, 8}.
        if (m_footnote.size() < 65536) {
            const int at = int(m_footnote.size());
            FootnoteRun *last = m_footnoteRuns.empty() ? nullptr : &m_footnoteRuns.back();
            if (last && last->cs == m_st.cs && last->given == m_st.charGiven && last->start + last->length == at)
                last->length += int(s.size());
            else
                m_footnoteRuns.push_back({at, int(s.size()), m_st.cs, m_st.charGiven});
            m_footnote += s;
        }
        return;
    }
    // The field flag is set before the emitsText check, so a field counts as having text even when
    // that text is not kept.
    if (m_st.cs.field)
        m_fieldHasText = true;
    if (!emitsText())
        return;
    Para &p = story().cur;
    // A paragraph takes the paragraph state current at its first text.
    if (p.runs.empty())
        p.ps = m_st.ps;
    // Text joins the last run only when that run is not a picture and has the same character
    // state; otherwise a new run starts.
    if (!p.runs.empty() && p.runs.back().picture.isEmpty() && p.runs.back().cs == m_st.cs)
        p.runs.back().text += s;
    else
        p.runs.push_back(Run{s, m_st.cs, QString(), 0, 0});
}

void Parser::addChar(QChar c)
{
    if (m_skipChars > 0) {
        --m_skipChars;
        return;
    }
    addText(QString(c));
}

void Parser::textByte(uchar c)
{
    if (c == '\r' || c == '\n' || c == 0)
        return;
    // Picture and colour table bytes are handled before the fallback-skip check, so they never use
    // up Unicode fallback characters.
    if (m_st.dest == DestPict) {
        pictureHexDigit(c);
        return;
    }
    if (m_st.dest == DestColorTable) {
        colorTableByte(c);
        return;
    }
    if (m_skipChars > 0) {
        --m_skipChars;
        return;
    }
    if (m_st.dest == DestFontTable)
        fontTableByte(c);
    else if (m_st.dest == DestLevelText && m_levelText.size() < 256)
        m_levelText += decodeByte(c);
    else if (m_st.dest == DestStyleSheet && m_styleName.size() < 256)
        m_styleName += decodeByte(c);
    else if (m_st.dest == DestShapeName && m_shapeProperty.size() < 64)
        m_shapeProperty += QLatin1Char(char(c));
    else if (inText())
        m_textRun += decodeByte(c);
}

void Parser::textBytes(QByteArrayView bytes)
{
    // Byte-by-byte handling is needed while fallback characters are pending, outside story text,
    // or in the font table. Otherwise the whole run is decoded with one code page: the font's own,
    // or the document's when the font has none.
    if (m_skipChars > 0 || !inText() || m_st.dest == DestFontTable) {
        for (char c : bytes)
            textByte(uchar(c));
        return;
    }
    // Text in a story: one code page for the whole run, decoded in one piece.
    const int codePage = m_fontCodePages.value(m_st.cs.font, m_codePage);
    const qsizetype at = m_textRun.size();
    // The buffer is first grown by the full byte count, then truncated to what was written. For
    // "a\r\nb" it grows by 4 and keeps 2 characters.
    m_textRun.resize(at + bytes.size());
    QChar *out = m_textRun.data() + at;
    for (char ch : bytes) {
        const uchar c = uchar(ch);
        if (c == '\r' || c == '\n' || c == 0)
            continue;
        *out++ = c < 0x80 ? QChar(c) : fromCodePage(codePage, c);
    }
    m_textRun.truncate(out - m_textRun.constData());
}

QChar Parser::decodeByte(uchar c) const
{
    // Inside the font table, bytes decode with the code page of the font being defined, not the
    // current character font.
    const int font = m_st.dest == DestFontTable ? m_fontIndex : m_st.cs.font;
    return fromCodePage(m_fontCodePages.value(font, m_codePage), c);
}

void Parser::controlWord(QByteArrayView name, Param param)
{
    const ControlWord *cw = findControlWord(name);
    // Destination words count wherever they stand: they change what the group's text means.
    if (cw && cw->kind == WordKind::Destination) {
        destinationWord(cw->word, param);
        return;
    }
    const Word w = cw ? cw->word : Word::Unknown;
    const int value = cw ? cw->value : 0;
    // Binary data outside a picture is taken off the stream and dropped. It is an error when the
    // count runs past the end of the input.
    if (w == Word::Binary && m_st.dest != DestPict) {
        // Raw bytes outside a picture mean nothing here, but they are never rich text.
        QByteArrayView bytes;
        if (!m_tokens.takeBytes(param.value, &bytes))
            fail(ErrNotRichText, QStringLiteral("binary data runs past the end"));
        return;
    }
    // Destinations with their own handler return here. Only the body, story and object
    // destinations go on to the dispatch by word kind below.
    switch (m_st.dest) {
    case DestFontTable:
        fontTableWord(w, param);
        return;
    case DestColorTable:
        colorTableWord(w, param);
        return;
    case DestPict:
        pictureWord(w, param, value);
        return;
    case DestPn:
        numberingWord(w, value);
        return;
    case DestListTable:
        listTableWord(w, param);
        return;
    case DestListOverride:
        listOverrideWord(w, param);
        return;
    case DestShape:
        shapeWord(w, param);
        return;
    case DestNoteSeparator:
        if (w == Word::NoteSeparatorLine)
            content.footnoteSeparator = true;
        return;
    case DestSkip:
    case DestOwnFrame:
    case DestShapeName:
    case DestShapeValue:
        return;
    case DestLevelText:
        if (w == Word::Unicode && m_levelText.size() < 256 && param.value != 0) {
            m_levelText += QChar(char16_t(param.value < 0 ? param.value + 65536 : param.value));
            m_skipChars = m_st.uc;
        }
        return;
    case DestFieldInstruction:
        return;
    case DestStyleSheet:
        styleSheetWord(name, w, param, value, cw);
        return;
    case DestFootnote:
        // A footnote keeps its text, paragraph ends and character formats.
        // A table in a note keeps its rows as paragraphs and its cells apart.
        if (w == Word::Paragraph || w == Word::Row) {
            m_footnote += QLatin1Char('\n');
            if (m_footnoteParas.size() < 4096)
                m_footnoteParas.push_back(m_st.ps);
        } else if (cw && cw->kind == WordKind::ParagraphFormat && w != Word::InTable && w != Word::TableDepth &&
                   w != Word::ListOverrideIndex && w != Word::ListLevel) {
            paragraphFormatWord(w, param, value);
        }
        if (w == Word::Cell || w == Word::NestedCell)
            m_footnote += QLatin1Char(' ');
        else if (w == Word::Unicode || w == Word::Symbol || w == Word::Endnote)
            specialCharacterWord(w, param, value);
        else if (cw && cw->kind == WordKind::CharacterFormat)
            characterFormatWord(w, param, value);
        return;
    case DestBody:
    case DestStory:
    case DestObject:
        break;
    }
    if (!cw)
        return; // unknown words are ignored
    switch (cw->kind) {
    case WordKind::Document:
        documentWord(w, param);
        break;
    case WordKind::PageSetup:
        // The page number style takes its value from the word's table entry and not from the
        // file's parameter.
        pageSetupWord(w, w == Word::PageNumberStyle ? Param{true, cw->value} : param);
        break;
    case WordKind::SpecialCharacter:
        specialCharacterWord(w, param, value);
        break;
    case WordKind::CharacterFormat: {
        const quint32 given = m_st.charGiven;
        characterFormatWord(w, param, value);
        leaveToStyle(given);
        break;
    }
    case WordKind::ParagraphFormat:
        paragraphFormatWord(w, param, value);
        break;
    case WordKind::Border:
        borderWord(w, param, value);
        break;
    case WordKind::Table:
        tableWord(w, param, value);
        break;
    default:
        break; // words of other destinations mean nothing in text
    }
}

} // namespace wp::rtf
