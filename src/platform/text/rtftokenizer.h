#pragma once
// Splits rich text into its tokens: group braces, control words with their numbers, control
// symbols, \'hh escapes and runs of plain bytes. Bounded against hostile input: a control word has at
// most 32 letters and its number at most 10 digits within 32 bits; a damaged end is an error.
#include "textdocument.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace wp::rtf {

struct Token {
    enum Type { End, Error, GroupOpen, GroupClose, ControlWord, ControlSymbol, HexEscape, Text };
    Type type = End;
    QByteArrayView word; // ControlWord: its letters; Text: the bytes, none of them a brace or backslash
    bool hasParam = false;
    int param = 0;        // ControlWord: its number, 0 without one
    uchar byte = 0;       // ControlSymbol: the symbol; HexEscape: the value
    bool validHex = true; // HexEscape: false when the two characters are not hex digits
    LoadResult error;     // Error
};

class Tokenizer {
public:
    explicit Tokenizer(const QByteArray &input) : m_in(input) {}

    // Skips leading blanks; true when rich text starts there.
    bool start();
    Token next();

    // After a group's "{": consumes a "\*" mark when one follows and gives the letters of the
    // control word after it (empty when none), without consuming that word.
    bool takeIgnorableMark(QByteArrayView *nextWord);
    // Consumes the control word takeIgnorableMark gave.
    void skipWord(QByteArrayView word) { m_pos += 1 + word.size(); }
    // Takes `count` raw bytes, as \bin announces them; false when fewer are left.
    bool takeBytes(qint64 count, QByteArrayView *bytes);
    // Where the next token starts, and the input between two such places, as it stands.
    qsizetype position() const { return m_pos; }
    QByteArrayView slice(qsizetype from, qsizetype to) const
    {
        return QByteArrayView(m_in.constData() + from, to - from);
    }

private:
    const QByteArray &m_in;
    qsizetype m_pos = 0;
    Token controlWord();
    Token hexEscape();
    static Token error(int code, const char *message);
};

} // namespace wp::rtf
