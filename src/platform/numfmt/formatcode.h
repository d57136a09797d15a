#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <cmath>
#include <memory>

// The parsed form of a number-format code: up to four sections, each a list of tokens with the
// section's colour, condition and the facts the formatter needs. Internal to the numfmt library.
namespace numfmt::detail {

enum class TokenKind {
    Literal,  // text shown as is
    Digit,    // 0, # or ? (ch holds which)
    Point,    // the decimal point of a number section
    Group,    // a thousands separator between integer digits (shown once every three digits)
    Percent,  // % (shown; the value was scaled by 100)
    Exponent, // E+ / E- (plus: always show the exponent's sign)
    Slash,    // the bar of a fraction
    Text,     // @
    General,  // the word General inside a section
    Year,     // y…, count = letters
    Month,
    Day,
    Hour,
    Minute,
    Second,
    FracSecond, // .0, .00, .000 after seconds; count = digits
    Elapsed,    // [h] [mm] [ss]; ch = 'h', 'm' or 's', count = letters
    AmPm,       // AM/PM (count 2) or A/P (count 1); ch 'A' or 'a' for the case shown
};

struct Token {
    TokenKind kind = TokenKind::Literal;
    QString text;  // Literal: its text
    QChar ch;      // Digit: '0', '#' or '?'; Elapsed: unit letter; AmPm: case
    int count = 0; // run length of date letters, digits of fractional seconds
    bool plus = false;
};

enum class CondOp { None, Lt, Le, Gt, Ge, Eq, Ne };

struct Section {
    QList<Token> tokens;
    CondOp op = CondOp::None;
    double bound = 0;
    bool hasColor = false;
    QColor color;
    bool isDate = false;    // shows date or time parts
    bool hasAmPm = false;   // hours count 1 to 12
    bool isText = false;    // holds @
    bool hasDigits = false; // holds digit placeholders of a number
    bool hasGeneral = false;
    int percent = 0;          // number of % signs (value × 100 each)
    int scale = 0;            // trailing commas (value ÷ 1000 each)
    bool grouping = false;    // thousands separators
    bool exponent = false;    // scientific
    bool fraction = false;    // numerator/denominator
    int fixedDenominator = 0; // "?/8": the denominator given in the code, 0 when it is found

    bool matches(double v) const;
    bool hasCondition() const { return op != CondOp::None; }
};

struct ParsedFormat {
    QList<Section> sections;
};

// Parses a code; never fails. Results are cached, so the same code text is parsed once.
std::shared_ptr<const ParsedFormat> parseFormatCode(const QString &code);
ParsedFormat parseFormatCodeUncached(const QString &code);

} // namespace numfmt::detail
