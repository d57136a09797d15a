/*
 * Splits a byte buffer into tokens, reading the caller's QByteArray by reference through one
 * shared cursor, m_pos. start() is called first to pass leading blanks. next() is then called
 * repeatedly until it yields End or Error. takeIgnorableMark, skipWord and takeBytes move the same
 * cursor between next() calls. Text and control-word tokens are views into the input, so the input
 * must outlive them.
 */
#include "rtftokenizer.h"

#include <cctype>
#include <limits>

namespace wp::rtf {
namespace {

// 32 letters per word and 10 digits per number: ten digits cannot overflow the qint64 accumulator.
constexpr int kMaxWordLetters = 32;
constexpr int kMaxDigits = 10;

bool isBlank(char c)
{
    return c == ' ' || c == '\r' || c == '\n' || c == '\t';
}

} // namespace

Token Tokenizer::error(int code, const char *message)
{
    Token t;
    t.type = Token::Error;
    t.error.error = code;
    t.error.message = QString::fromLatin1(message);
    return t;
}

bool Tokenizer::start()
{
    // Leading blanks are tolerated before "{\rtf".
    while (m_pos < m_in.size() && isBlank(m_in[m_pos]))
        ++m_pos;
    return m_in.mid(m_pos, 5).startsWith("{\\rtf");
}

// A default Token is End, returned once the input is used up.
Token Tokenizer::next()
{
    Token t;
    if (m_pos >= m_in.size())
        return t;
    const uchar c = uchar(m_in[m_pos++]);
    if (c == '{') {
        t.type = Token::GroupOpen;
    } else if (c == '}') {
        t.type = Token::GroupClose;
    } else if (c != '\\') {
        // Plain bytes up to the next brace or backslash, in one piece.
        const char *d = m_in.constData();
        // The first byte was already consumed above, so the run starts one back.
        const qsizetype from = m_pos - 1;
        while (m_pos < m_in.size() && d[m_pos] != '{' && d[m_pos] != '}' && d[m_pos] != '\\')
            ++m_pos;
        t.type = Token::Text;
        t.word = QByteArrayView(d + from, m_pos - from);
    } else if (m_pos >= m_in.size()) {
        return error(ErrNotRichText, "truncated control word");
    } else if (std::isalpha(uchar(m_in[m_pos]))) {
        return controlWord();
    } else if (m_in[m_pos] == '\'') {
        ++m_pos;
        return hexEscape();
    } else {
        // Any other byte after a backslash, e.g. "\~", becomes a symbol carrying that byte.
        t.type = Token::ControlSymbol;
        t.byte = uchar(m_in[m_pos++]);
    }
    return t;
}

Token Tokenizer::controlWord()
{
    const char *d = m_in.constData();
    const qsizetype size = m_in.size();
    const qsizetype p = m_pos;
    // Stops after at most 33 letters, so a 33-letter word trips the check below.
    while (m_pos < size && std::isalpha(uchar(d[m_pos])) && m_pos - p <= kMaxWordLetters)
        ++m_pos;
    if (m_pos - p > kMaxWordLetters)
        return error(ErrUnsupportedData, "a control word is too long");
    Token t;
    t.type = Token::ControlWord;
    t.word = QByteArrayView(d + p, m_pos - p);
    bool neg = false;
    qint64 value = 0;
    // A '-' is consumed even when no digit follows; the token then has no parameter and param 0.
    if (m_pos < size && d[m_pos] == '-') {
        neg = true;
        ++m_pos;
    }
    int digits = 0;
    while (m_pos < size && std::isdigit(uchar(d[m_pos]))) {
        value = value * 10 + (d[m_pos] - '0');
        ++m_pos;
        t.hasParam = true;
        if (++digits > kMaxDigits)
            return error(ErrUnsupportedData, "a number is too large");
    }
    if (neg)
        value = -value;
    // For example "-2147483648" fits, but "2147483648" is rejected.
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return error(ErrUnsupportedData, "a number is too large");
    t.param = int(value);
    // Only one blank is taken; a second one is left as text.
    if (m_pos < size && d[m_pos] == ' ')
        ++m_pos; // the delimiting blank belongs to the word
    return t;
}

Token Tokenizer::hexEscape()
{
    if (m_pos + 2 > m_in.size())
        return error(ErrNotRichText, "truncated escape");
    const char *d = m_in.constData() + m_pos;
    // Both bytes are consumed even when they are not hex, so parsing goes on after them.
    m_pos += 2;
    Token t;
    t.type = Token::HexEscape;
    t.validHex = std::isxdigit(uchar(d[0])) && std::isxdigit(uchar(d[1]));
    if (t.validHex)
        t.byte = uchar(QByteArray(d, 2).toInt(nullptr, 16));
    return t;
}

bool Tokenizer::takeIgnorableMark(QByteArrayView *nextWord)
{
    const char *d = m_in.constData();
    const qsizetype size = m_in.size();
    if (!(m_pos + 1 < size && d[m_pos] == '\\' && d[m_pos + 1] == '*'))
        return false;
    m_pos += 2;
    // Tabs are not skipped here.
    while (m_pos < size && (d[m_pos] == '\r' || d[m_pos] == '\n' || d[m_pos] == ' '))
        ++m_pos;
    *nextWord = QByteArrayView();
    if (m_pos < size && d[m_pos] == '\\') {
        const qsizetype p = m_pos + 1;
        qsizetype q = p;
        // Only peeks at the word: m_pos stays at its backslash until skipWord.
        while (q < size && q - p < kMaxWordLetters && std::isalpha(uchar(d[q])))
            ++q;
        *nextWord = QByteArrayView(d + p, q - p);
    }
    return true;
}

bool Tokenizer::takeBytes(qint64 count, QByteArrayView *bytes)
{
    // Comparing against the bytes left avoids overflowing m_pos + count.
    if (count < 0 || count > m_in.size() - m_pos)
        return false;
    *bytes = QByteArrayView(m_in.constData() + m_pos, count);
    m_pos += count;
    return true;
}

} // namespace wp::rtf
