/*
 * Turns formula text into postfix token code and back, and rewrites that code when cells move or
 * when rows, columns or sheets are inserted or deleted. The recursive-descent Parser reads text
 * into a Formula: tokens in evaluation order, plus side tables of strings (texts, names, unknown
 * function names) and array constants that tokens point into by index. printFormula walks the same
 * code with a stack of printed operands to rebuild the text. adjustFormula and moveReferences copy
 * a Formula only when a reference actually changes and otherwise hand back the shared original.
 * Sheets are held as numeric ids, and SheetNames supplies the lookups between ids and names.
 */
#include "formula.h"
#include "sheetbounds.h"

#include "functions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

namespace sheet {

// A name may begin with a letter, underscore or backslash; digits and dots may only follow
// (isNameChar), so "1A" or ".x" never starts a name.
bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('\\');
}
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.') || c == QLatin1Char('\\');
}

namespace {

// A function's name in capitals, one character for one, so that the text printed back is as long
// as the text typed and reads back the same: capitals that need more characters (ΰ, ß) stay.
QString foldedName(const QString &word)
{
    QString out = word;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar upper = out.at(i).toUpper();
        // The capital is kept only when it is one UTF-16 unit and leaves the character's standing
        // as a name character (and, for the first character, as a name start) unchanged, so the
        // folded word parses back as the same word.
        if (!upper.isSurrogate() && isNameChar(upper) == isNameChar(out.at(i)) &&
            (i > 0 || isNameStart(upper) == isNameStart(out.at(i))))
            out[i] = upper;
    }
    return out;
}

// One method per precedence level, lowest first: comparison, concatenation, addition,
// multiplication, power, then signs with intersection and percent, then primaries. Each level
// emits its operator after both operands, so "1+2*3" gives 1 2 3 * +. Errors are thrown as QString
// and caught only in run.
class Parser {
public:
    Parser(const QString &text, const SheetNames &names) : s(text), names(names) {}

    FormulaPtr run(QString *error)
    {
        // The shared pointer owns the Formula; out is the raw view that every emit method appends
        // to.
        auto f = std::make_shared<Formula>();
        out = f.get();
        // Reserves roughly one token per three characters, so most formulas avoid regrowing the
        // code vector.
        out->code.reserve(size_t(s.size() / 3 + 2));
        try {
            skipBlanks();
            if (pos >= s.size())
                fail(QStringLiteral("empty formula"));
            // Parsing starts at the lowest level; anything left over except blanks is an error, so
            // "1 2" fails at "2".
            comparison();
            skipBlanks();
            if (pos < s.size())
                fail(QStringLiteral("unexpected \"%1\"").arg(s.mid(pos, 10)));
        } catch (const QString &e) {
            if (error)
                *error = e;
            return nullptr;
        }
        // Gives back the reserve when the guess overshot by more than four tokens.
        if (out->code.capacity() > out->code.size() + 4)
            out->code.shrink_to_fit();
        return f;
    }

private:
    const QString &s;
    const SheetNames &names;
    // Index of the next unread character of s.
    qsizetype pos = 0;
    Formula *out = nullptr;
    // Nesting level of unary(), through which every parenthesis and argument passes; the cap of
    // 200 makes deep text fail instead of recursing further.
    int depth = 0;
    // Sheet names from names.all, fetched once on first use by sheetPrefix and tried in the order
    // given.
    QStringList sortedNames;
    bool haveSorted = false;

    // Every parse error leaves through here; run catches the QString, so no partly built Formula
    // is returned.
    [[noreturn]] void fail(const QString &why) { throw why; }

    // A null QChar past the end lets callers look ahead without a bounds check.
    QChar peek(qsizetype off = 0) const { return pos + off < s.size() ? s.at(pos + off) : QChar(); }
    void skipBlanks()
    {
        while (pos < s.size() && (s.at(pos) == QLatin1Char(' ') || s.at(pos) == QLatin1Char('\t') ||
                                  s.at(pos) == QLatin1Char('\n') || s.at(pos) == QLatin1Char('\r')))
            ++pos;
    }
    void emitOp(Op op)
    {
        Token t;
        t.kind = Token::Oper;
        t.op = op;
        out->code.push_back(t);
    }
    // Blanks before the text are skipped even when it does not match, so pos may advance on a
    // false result.
    bool accept(const char *text)
    {
        skipBlanks();
        const QLatin1String l(text);
        if (s.mid(pos, l.size()) == l) {
            pos += l.size();
            return true;
        }
        return false;
    }

    struct BinaryOp {
        const char *text;
        Op op;
    };
    // One level of left-associative binary operators: operands parsed by Next, joined by any of
    // ops, tried in order (so "<=" before "<").
    template <void (Parser::*Next)(), size_t N> void binaryLevel(const BinaryOp (&ops)[N])
    {
        (this->*Next)();
        // Left-associative: "8-3-2" emits 8 3 - 2 -, that is (8-3)-2 = 3. The same holds for ^, so
        // "2^3^2" is (2^3)^2 = 64.
        for (;;) {
            const BinaryOp *op =
                std::find_if(std::begin(ops), std::end(ops), [this](const BinaryOp &o) { return accept(o.text); });
            if (op == std::end(ops))
                return;
            (this->*Next)();
            emitOp(op->op);
        }
    }
    void comparison()
    {
        // Two-character operators come first; otherwise "<=" would be read as "<" followed by an
        // operand starting with "=".
        static constexpr BinaryOp ops[] = {{"<>", Op::Ne}, {"<=", Op::Le}, {">=", Op::Ge},
                                           {"=", Op::Eq},  {"<", Op::Lt},  {">", Op::Gt}};
        binaryLevel<&Parser::concat>(ops);
    }
    void concat()
    {
        static constexpr BinaryOp ops[] = {{"&", Op::Concat}};
        binaryLevel<&Parser::additive>(ops);
    }
    void additive()
    {
        static constexpr BinaryOp ops[] = {{"+", Op::Add}, {"-", Op::Sub}};
        binaryLevel<&Parser::term>(ops);
    }
    void term()
    {
        static constexpr BinaryOp ops[] = {{"*", Op::Mul}, {"/", Op::Div}};
        binaryLevel<&Parser::power>(ops);
    }
    void power()
    {
        static constexpr BinaryOp ops[] = {{"^", Op::Pow}};
        binaryLevel<&Parser::unary>(ops);
    }
    void unary()
    {
        // Incremented on entry and decremented at the end, so depth is the current nesting, not a
        // running total.
        if (++depth > 200)
            fail(QStringLiteral("formula too deeply nested"));
        // Signs bind tighter than ^: "-2^2" emits 2 Neg 2 ^, which is (-2)^2 = 4.
        if (accept("-")) {
            unary();
            emitOp(Op::Neg);
        } else if (accept("+")) {
            unary();
            emitOp(Op::Plus);
        } else {
            primary();
            // A space between two references is their intersection, which binds before any
            // other operator.
            while (intersectionAhead()) {
                primary();
                if (!endsInReference())
                    fail(QStringLiteral("a reference must follow a space between references"));
                emitOp(Op::Isect);
            }
            // Percent applies to the finished operand, intersection included; "50%%" emits two
            // Percent operators.
            while (accept("%"))
                emitOp(Op::Percent);
        }
        --depth;
    }

    // Whether the operand just parsed can stand for a reference: a cell, an area, a name, an
    // expression in parentheses or a function that gives references.
    bool endsInReference() const
    {
        // The last token emitted is the final token of the operand just parsed: a call ends with
        // its Func token, a parenthesis with Paren.
        const Token &t = out->code.back();
        switch (t.kind) {
        case Token::Ref:
        case Token::Area:
        case Token::RefErr:
        case Token::Name:
        case Token::Paren:
            return true;
        case Token::Func: {
            // Looked up once; the t.index >= 0 test keeps an unknown function's negative index
            // from matching a table entry that was not found.
            static const int refFunctions[] = {functionIndex(QStringLiteral("OFFSET")),
                                               functionIndex(QStringLiteral("INDEX")),
                                               functionIndex(QStringLiteral("INDIRECT"))};
            return t.index >= 0 &&
                   std::find(std::begin(refFunctions), std::end(refFunctions), t.index) != std::end(refFunctions);
        }
        default:
            return false;
        }
    }
    // Spaces after a reference, then the start of another operand.
    bool intersectionAhead()
    {
        // Only a space character counts, and only right after a reference-like operand; primary
        // leaves pos directly after the operand, before any blanks.
        if (pos >= s.size() || s.at(pos) != QLatin1Char(' ') || out->code.empty() || !endsInReference())
            return false;
        qsizetype p = pos;
        while (p < s.size() && s.at(p) == QLatin1Char(' '))
            ++p;
        if (p >= s.size())
            return false;
        const QChar c = s.at(p);
        // The next operand must start like a reference (name, digit for whole rows, $, quoted
        // sheet or parenthesis); "A1 +B1" stays an ordinary addition.
        if (!(isNameStart(c) || c.isDigit() || c == QLatin1Char('$') || c == QLatin1Char('\'') ||
              c == QLatin1Char('(')))
            return false;
        // pos moves past the spaces only on success, leaving them otherwise for accept() to skip.
        pos = p;
        return true;
    }

    void primary()
    {
        skipBlanks();
        if (pos >= s.size())
            fail(QStringLiteral("operand missing"));
        const QChar c = s.at(pos);
        // Whole lines are tried before numbers, so "3:5" is a row range rather than the number 3.
        if (wholeLines(0, false))
            return;
        if (c.isDigit() || (c == QLatin1Char('.') && peek(1).isDigit())) {
            number();
            return;
        }
        if (c == QLatin1Char('"')) {
            string();
            return;
        }
        if (c == QLatin1Char('#')) {
            errorLiteral();
            return;
        }
        if (c == QLatin1Char('{')) {
            arrayConstant();
            return;
        }
        // The contents are followed by a Paren token, which printFormula uses to restore the
        // parentheses; a comma list inside becomes a chain of unions: "(A1,B2,C3)" emits A1 B2
        // Union C3 Union Paren.
        if (c == QLatin1Char('(')) {
            ++pos;
            comparison();
            // References joined by commas inside parentheses are one reference of several areas.
            while (accept(",")) {
                comparison();
                emitOp(Op::Union);
            }
            if (!accept(")"))
                fail(QStringLiteral("\")\" missing"));
            Token t;
            t.kind = Token::Paren;
            out->code.push_back(t);
            return;
        }
        // A span is tried before a single sheet, so "'Jan:Mar'!A1" is not rejected as an unknown
        // single sheet.
        int sheetId = 0, lastId = 0;
        if (sheetSpanPrefix(&sheetId, &lastId)) {
            if (!wholeLines(sheetId, true))
                reference(sheetId, true);
            // Only a reference takes the span's last sheet; when both ends name one sheet
            // lastSheet stays 0, as for a plain prefix.
            Token &t = out->code.back();
            if (t.kind == Token::Ref || t.kind == Token::Area)
                t.lastSheet = lastId == sheetId ? 0 : lastId;
            return;
        }
        if (sheetPrefix(&sheetId)) {
            if (!wholeLines(sheetId, true) && !sheetName(sheetId))
                reference(sheetId, true);
            return;
        }
        // A leading $ can only start an address here, since whole lines were ruled out above.
        if (c == QLatin1Char('$')) {
            if (!addressAhead())
                fail(QStringLiteral("bad cell reference"));
            reference(0, false);
            return;
        }
        if (!isNameStart(c))
            fail(QStringLiteral("unexpected \"%1\"").arg(c));
        // Checked before addresses: a word followed by "(", with spaces allowed between, is always
        // a function call.
        qsizetype end = pos;
        while (end < s.size() && isNameChar(s.at(end)))
            ++end;
        const QString word = s.mid(pos, end - pos);
        qsizetype after = end;
        while (after < s.size() && s.at(after) == QLatin1Char(' '))
            ++after;
        if (after < s.size() && s.at(after) == QLatin1Char('(')) {
            pos = after + 1;
            function(word);
            return;
        }
        // The address is read from pos rather than from word, so a $ inside it ("A$1"), which ends
        // word, is still taken in.
        if (addressAhead()) {
            reference(0, false);
            return;
        }
        // Anything else is TRUE, FALSE (in any case) or a defined name, whose text goes to strings
        // with the token keeping its index.
        pos = end;
        Token t;
        if (word.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
            word.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
            t.kind = Token::Bool;
            t.number = word.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ? 1 : 0;
        } else {
            t.kind = Token::Name;
            t.index = out->strings.size();
            out->strings.append(word);
        }
        out->code.push_back(t);
    }

    // A name behind a sheet's name ("Plan!Rate"): the name that sheet sees, its own before the
    // book's. False when an address follows instead.
    bool sheetName(int sheetId)
    {
        // Refused for an address ("Plan!B2"), a truth value or a word directly followed by "(";
        // those go on to reference(), where the last two fail as bad cell references.
        if (pos >= s.size() || !isNameStart(s.at(pos)) || addressAhead())
            return false;
        qsizetype end = pos;
        while (end < s.size() && isNameChar(s.at(end)))
            ++end;
        const QString word = s.mid(pos, end - pos);
        if (word.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
            word.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0 ||
            (end < s.size() && s.at(end) == QLatin1Char('(')))
            return false;
        pos = end;
        Token t;
        t.kind = Token::Name;
        t.sheet = sheetId;
        // SheetGiven makes printFormula write the sheet prefix back.
        t.flags = Token::SheetGiven;
        t.index = out->strings.size();
        out->strings.append(word);
        out->code.push_back(t);
        return true;
    }

    void number()
    {
        // Digits, an optional fraction, then an exponent only when a digit follows its optional
        // sign: in "2e" the number ends after "2" and "e" is left unread.
        qsizetype end = pos;
        while (end < s.size() && s.at(end).isDigit())
            ++end;
        if (end < s.size() && s.at(end) == QLatin1Char('.')) {
            ++end;
            while (end < s.size() && s.at(end).isDigit())
                ++end;
        }
        if (end < s.size() && (s.at(end) == QLatin1Char('e') || s.at(end) == QLatin1Char('E'))) {
            qsizetype e = end + 1;
            if (e < s.size() && (s.at(e) == QLatin1Char('+') || s.at(e) == QLatin1Char('-')))
                ++e;
            if (e < s.size() && s.at(e).isDigit()) {
                while (e < s.size() && s.at(e).isDigit())
                    ++e;
                end = e;
            }
        }
        bool ok = false;
        const QString digits = s.mid(pos, end - pos);
        double v = digits.toDouble(&ok);
        if (!ok && digits.contains(QLatin1String("E-"), Qt::CaseInsensitive))
            v = 0, ok = true; // too small to hold: zero
        if (!ok)
            fail(QStringLiteral("number out of range"));
        pos = end;
        Token t;
        t.kind = Token::Number;
        t.number = v;
        out->code.push_back(t);
    }

    void string()
    {
        // Skips the opening quote; inside, two quotes stand for one, so "a""b" reads as a"b.
        ++pos;
        QString text;
        for (;;) {
            if (pos >= s.size())
                fail(QStringLiteral("closing quote missing"));
            const QChar c = s.at(pos++);
            if (c == QLatin1Char('"')) {
                if (peek() == QLatin1Char('"')) {
                    text += c;
                    ++pos;
                    continue;
                }
                break;
            }
            text += c;
        }
        Token t;
        t.kind = Token::String;
        t.index = out->strings.size();
        out->strings.append(text);
        out->code.push_back(t);
    }

    void errorLiteral()
    {
        static const char *const texts[] = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!",
                                            "#NAME?", "#NUM!",   "#N/A",    "#CIRC!"};
        for (const char *e : texts) {
            const QLatin1String l(e);
            if (s.mid(pos, l.size()).compare(l, Qt::CaseInsensitive) == 0) {
                pos += l.size();
                Token t;
                const ErrorCode code = errorCodeFromText(l);
                // #REF! becomes a RefErr token, the same kind reference() and the adjusters emit
                // for lost cells; every other error keeps its ErrorCode in index.
                if (code == ErrorCode::Ref) {
                    t.kind = Token::RefErr;
                } else {
                    t.kind = Token::Error;
                    t.index = int(code);
                }
                out->code.push_back(t);
                return;
            }
        }
        fail(QStringLiteral("unknown error value"));
    }

    // An array constant: rows separated by ";", values by ","; each value a number (with its
    // sign), a text, a truth value or an error value. Every row has as many values as the first.
    void arrayConstant()
    {
        // "{1,2;3,4}" gives rows 2, cols 2 and values 1,2,3,4 stored row by row; "{1,2;3}" fails
        // because its second row is shorter. The array goes into out->arrays and the token keeps
        // its index.
        ++pos;
        auto array = std::make_shared<ValueArray>();
        std::vector<Value> row;
        int cols = -1, rows = 0;
        for (;;) {
            skipBlanks();
            row.push_back(arrayValue());
            skipBlanks();
            const QChar c = peek();
            if (c == QLatin1Char(',')) {
                ++pos;
                continue;
            }
            // A value must be followed by ",", ";" or "}", with only blanks between.
            if (c != QLatin1Char(';') && c != QLatin1Char('}'))
                fail(QStringLiteral("\"}\" missing after array"));
            ++pos;
            if (cols < 0)
                cols = int(row.size());
            else if (int(row.size()) != cols)
                fail(QStringLiteral("array rows differ in length"));
            array->values.insert(array->values.end(), row.begin(), row.end());
            row.clear();
            ++rows;
            if (c == QLatin1Char('}'))
                break;
        }
        array->rows = rows;
        array->cols = cols;
        Token t;
        t.kind = Token::Array;
        t.index = int(out->arrays.size());
        out->arrays.push_back(std::move(array));
        out->code.push_back(t);
    }

    Value arrayValue()
    {
        // Reuses the token parsers and then takes back what they emitted, so the value lives only
        // in the array; for text both the token and its entry in strings are removed.
        const QChar c = peek();
        if (c == QLatin1Char('"')) {
            string();
            out->code.pop_back();
            return Value::fromText(out->strings.takeLast());
        }
        if (c == QLatin1Char('#')) {
            errorLiteral();
            const Token t = out->code.back();
            out->code.pop_back();
            return Value::fromError(t.kind == Token::RefErr ? ErrorCode::Ref : ErrorCode(t.index));
        }
        // A sign applies only to a number: "{-1}" gives -1, while "{-TRUE}" and "{+TRUE}" fail.
        double sign = 1;
        if (c == QLatin1Char('-') || c == QLatin1Char('+')) {
            sign = c == QLatin1Char('-') ? -1 : 1;
            ++pos;
            skipBlanks();
        }
        const QChar d = peek();
        if (d.isDigit() || (d == QLatin1Char('.') && peek(1).isDigit())) {
            number();
            const double v = out->code.back().number;
            out->code.pop_back();
            return Value::fromNumber(sign * v);
        }
        if (sign == 1 && c != QLatin1Char('+')) {
            for (const bool b : {true, false}) {
                const QLatin1String word(b ? "TRUE" : "FALSE");
                // The word must end there, so "TRUEX" is not read as TRUE.
                if (s.mid(pos, word.size()).compare(word, Qt::CaseInsensitive) == 0 && !isNameChar(peek(word.size()))) {
                    pos += word.size();
                    return Value::fromBool(b);
                }
            }
        }
        fail(QStringLiteral("bad value in array"));
    }

    // The rest of a quoted name from *p, just past its opening quote, to just past its closing
    // one; a doubled quote stands for one. False when the closing quote is missing.
    bool quotedName(qsizetype *p, QString *name) const
    {
        for (;;) {
            if (*p >= s.size())
                return false;
            const QChar c = s.at((*p)++);
            // "'It''s'!" gives It's, with *p left on "!".
            if (c == QLatin1Char('\'')) {
                if (*p < s.size() && s.at(*p) == QLatin1Char('\'')) {
                    *name += c;
                    ++*p;
                    continue;
                }
                return true;
            }
            *name += c;
        }
    }

    // Two sheet names joined by ":" in front of "!" ("Sheet1:Sheet3!", "'Plan A:Plan C'!"): a
    // reference through every sheet from the first to the last. Both must be sheets of the book.
    bool sheetSpanPrefix(int *first, int *last)
    {
        // Without an id lookup no end can be checked, so the text is left for sheetPrefix.
        if (!names.idOf)
            return false;
        QString a, b;
        qsizetype p = pos;
        if (peek() == QLatin1Char('\'')) {
            QString name;
            ++p;
            if (!quotedName(&p, &name))
                return false;
            if (p >= s.size() || s.at(p) != QLatin1Char('!'))
                return false;
            // A quoted name that holds ":" but is itself a sheet of the book stays a single sheet.
            const qsizetype colon = name.indexOf(QLatin1Char(':'));
            if (colon < 0 || names.idOf(name) > 0)
                return false;
            a = name.left(colon);
            b = name.mid(colon + 1);
        } else {
            if (!isNameStart(peek()))
                return false;
            // Unquoted names may hold spaces, so "Jan 1:Mar 1!A1" is a span.
            while (p < s.size() && (isNameChar(s.at(p)) || s.at(p) == QLatin1Char(' ')))
                ++p;
            if (p >= s.size() || s.at(p) != QLatin1Char(':'))
                return false;
            const qsizetype colon = p;
            const qsizetype second = ++p;
            if (p >= s.size() || !isNameStart(s.at(p)))
                return false;
            while (p < s.size() && (isNameChar(s.at(p)) || s.at(p) == QLatin1Char(' ')))
                ++p;
            if (p >= s.size() || s.at(p) != QLatin1Char('!'))
                return false;
            a = s.mid(pos, colon - pos);
            b = s.mid(second, p - second);
        }
        // Nothing is consumed unless both ends are known sheets; pos moves past "!" only on
        // success.
        const int idA = names.idOf(a), idB = names.idOf(b);
        if (idA <= 0 || idB <= 0)
            return false;
        *first = idA;
        *last = idB;
        pos = p + 1;
        return true;
    }

    // A sheet name in front of "!": quoted, one of the workbook's names, or a run of name
    // characters and blanks (names such as Chart of Accounts stand unquoted in formulas).
    bool sheetPrefix(int *id)
    {
        // A quoted prefix must be complete and name a known sheet; otherwise the whole parse fails
        // rather than trying another reading.
        if (peek() == QLatin1Char('\'')) {
            qsizetype p = pos + 1;
            QString name;
            if (!quotedName(&p, &name))
                fail(QStringLiteral("closing quote of sheet name missing"));
            if (p >= s.size() || s.at(p) != QLatin1Char('!'))
                fail(QStringLiteral("\"!\" missing after sheet name"));
            *id = names.idOf ? names.idOf(name) : 0;
            if (*id <= 0)
                fail(QStringLiteral("unknown sheet \"%1\"").arg(name));
            pos = p + 1;
            return true;
        }
        // Known names are matched against the text itself, case-insensitively, so a name with
        // characters an unquoted run cannot hold (such as "-") still matches; the first name in
        // list order followed by "!" wins.
        if (names.all) {
            if (!haveSorted) {
                sortedNames = names.all();
                haveSorted = true;
            }
            for (const QString &n : std::as_const(sortedNames)) {
                // The bound leaves room for the "!" after the name, so s.at never reads past the
                // end.
                if (n.isEmpty() || pos + n.size() >= s.size())
                    continue;
                if (s.at(pos + n.size()) == QLatin1Char('!') &&
                    s.mid(pos, n.size()).compare(n, Qt::CaseInsensitive) == 0) {
                    *id = names.idOf(n);
                    pos += n.size() + 1;
                    return true;
                }
            }
        }
        // The fallback run of name characters and blanks must end in "!"; otherwise nothing is
        // consumed and this is no sheet prefix.
        if (!isNameStart(peek()))
            return false;
        qsizetype p = pos;
        while (p < s.size() && (isNameChar(s.at(p)) || s.at(p) == QLatin1Char(' ')))
            ++p;
        if (p >= s.size() || s.at(p) != QLatin1Char('!'))
            return false;
        const QString name = s.mid(pos, p - pos);
        *id = names.idOf ? names.idOf(name) : 0;
        // "B3 Jan!A1" after a colon is an area's end and an intersection, not a sheet.
        if (*id <= 0 && name.contains(QLatin1Char(' ')))
            return false;
        // An unknown name without spaces before "!" is an error, never a later reading as
        // something else.
        if (*id <= 0)
            fail(QStringLiteral("unknown sheet \"%1\"").arg(name));
        pos = p + 1;
        return true;
    }

    // The end of the A1 address (with optional $) that starts at p and is not part of a longer name,
    // or -1. *beyond tells an address whose column is on the sheet but whose row lies past its last
    // row ("A16385", "B99999"): a reference off the sheet, not a name.
    qsizetype addressEnd(qsizetype p, CellAddress *out, bool *beyond) const
    {
        *beyond = false;
        // Column letters and row digits must be ASCII; any other Unicode letter or digit ends the
        // run.
        const qsizetype begin = p;
        if (p < s.size() && s.at(p) == QLatin1Char('$'))
            ++p;
        const qsizetype letters = p;
        while (p < s.size() && s.at(p).isLetter() && s.at(p).unicode() < 128)
            ++p;
        if (p == letters)
            return -1;
        if (p < s.size() && s.at(p) == QLatin1Char('$'))
            ++p;
        const qsizetype digits = p;
        while (p < s.size() && s.at(p).isDigit() && s.at(p).unicode() < 128)
            ++p;
        if (p == digits)
            return -1;
        // An address directly followed by a name character or "(" belongs to a longer word: "A1B"
        // or "A1(" gives -1, leaving them to the name and function rules.
        if (p < s.size() && (isNameChar(s.at(p)) || s.at(p) == QLatin1Char('(')))
            return -1;
        CellAddress a;
        if (parseCellAddress(s.mid(begin, p - begin), &a)) {
            if (out)
                *out = a;
            return p;
        }
        // Checked only after parseCellAddress rejects the text, so an address on the sheet is
        // never marked beyond.
        if (isAddressPastLastRow(s.mid(begin, p - begin))) {
            *beyond = true;
            return p;
        }
        return -1;
    }

    // Whether an A1 address (with optional $), on the sheet or past its last row, starts here.
    bool addressAhead() const
    {
        bool beyond = false;
        return addressEnd(pos, nullptr, &beyond) >= 0;
    }

    // Whole columns ("A:C", "$B:$B") or whole rows ("3:5") starting here: the area of every row
    // (column) of the sheet.
    bool wholeLines(int sheetId, bool given)
    {
        // Columns are tried first, then rows; each try restarts p at pos, and pos moves only when
        // a whole "x:y" is read.
        for (const bool columns : {true, false}) {
            qsizetype p = pos;
            auto part = [&](int *n, bool *abs) {
                *abs = p < s.size() && s.at(p) == QLatin1Char('$');
                if (*abs)
                    ++p;
                const qsizetype start = p;
                *n = 0;
                // Each part reads at most six characters, keeping n small: letters count in base
                // 26 with A as 1, so "AB" is 1*26+2 = 28. The result must lie between 1 and the
                // sheet's last column or row.
                for (; p < s.size() && s.at(p).unicode() < 128 && p - start < 6; ++p) {
                    const QChar ch = s.at(p);
                    if (columns && ch.isLetter())
                        *n = *n * 26 + (ch.toUpper().unicode() - u'A' + 1);
                    else if (!columns && ch.isDigit())
                        *n = *n * 10 + (ch.unicode() - u'0');
                    else
                        break;
                }
                return p > start && *n >= 1 && *n <= (columns ? kMaxCols : kMaxRows);
            };
            int a = 0, b = 0;
            bool absA = false, absB = false;
            if (!part(&a, &absA) || p >= s.size() || s.at(p) != QLatin1Char(':'))
                continue;
            ++p;
            // The second part must not run on into a name, call or address: "A:B1" and "1:2$" are
            // not whole lines.
            if (!part(&b, &absB) ||
                (p < s.size() && (isNameChar(s.at(p)) || s.at(p) == QLatin1Char('(') || s.at(p) == QLatin1Char('$'))))
                continue;
            Token t;
            t.kind = Token::Area;
            t.sheet = sheetId;
            t.flags = given ? Token::SheetGiven : 0;
            if (columns) {
                t.flags |= Token::WholeColumns | (absA ? Token::ColAbs1 : 0) | (absB ? Token::ColAbs2 : 0);
                // Whole columns are stored as rows 1 to the last row plus WholeColumns, which
                // areaText uses to print "A:C" and spansMovingAxis to keep every row.
                t.row1 = 1, t.row2 = kMaxRows, t.col1 = a, t.col2 = b;
            } else {
                t.flags |= Token::WholeRows | (absA ? Token::RowAbs1 : 0) | (absB ? Token::RowAbs2 : 0);
                t.row1 = a, t.row2 = b, t.col1 = 1, t.col2 = kMaxCols;
            }
            // "C:A" becomes A:C, the $ marks moving with their ends.
            normalise(t);
            out->code.push_back(t);
            pos = p;
            return true;
        }
        return false;
    }

    // An address; *beyond is set (and the address left unset) for a row past the sheet's last.
    CellAddress address(bool *beyond)
    {
        skipBlanks();
        CellAddress a;
        const qsizetype end = addressEnd(pos, &a, beyond);
        // The error shows the run of letters, digits and $ at pos, the part that failed to read as
        // an address.
        if (end < 0) {
            qsizetype bad = pos;
            while (bad < s.size() && (s.at(bad) == QLatin1Char('$') || s.at(bad).isLetterOrNumber()))
                ++bad;
            fail(QStringLiteral("bad cell reference \"%1\"").arg(s.mid(pos, bad - pos)));
        }
        pos = end;
        return a;
    }

    void reference(int sheetId, bool given)
    {
        bool beyond1 = false, beyond2 = false;
        const CellAddress a = address(&beyond1);
        Token t;
        t.kind = Token::Ref;
        t.sheet = sheetId;
        t.row1 = a.row;
        t.col1 = a.col;
        t.flags = (a.rowAbs ? Token::RowAbs1 : 0) | (a.colAbs ? Token::ColAbs1 : 0) | (given ? Token::SheetGiven : 0);
        // With no ":" following, pos goes back before the blanks, so a space after a reference
        // stays visible to intersectionAhead.
        qsizetype save = pos;
        skipBlanks();
        if (peek() == QLatin1Char(':')) {
            ++pos;
            skipBlanks();
            int second = 0;
            // The second end may repeat the sheet ("Plan!A1:Plan!B2"), but naming a different
            // sheet fails; without a prefix it shares the first end's sheet.
            if (sheetPrefix(&second) && second != sheetId)
                fail(QStringLiteral("a range cannot span sheets"));
            const CellAddress b = address(&beyond2);
            t.kind = Token::Area;
            t.row2 = b.row;
            t.col2 = b.col;
            t.flags |= (b.rowAbs ? Token::RowAbs2 : 0) | (b.colAbs ? Token::ColAbs2 : 0);
            // Ends are put in order only when both are on the sheet; a beyond end turns the token
            // into RefErr below anyway.
            if (!beyond1 && !beyond2)
                normalise(t);
        } else {
            pos = save;
        }
        // A reference past the sheet's last row names no cell: it reads as #REF!.
        if (beyond1 || beyond2) {
            // The token is reset, so a #REF! keeps no sheet, area or $ flags.
            t = Token();
            t.kind = Token::RefErr;
        }
        out->code.push_back(t);
    }

    void function(const QString &word)
    {
        // Known functions are found by upper-case name; an unknown one is still parsed and its
        // arguments counted, with a negative index.
        const QString upper = word.toUpper();
        const int fi = functionIndex(upper);
        int argc = 0;
        skipBlanks();
        if (peek() == QLatin1Char(')')) {
            ++pos;
        } else {
            for (;;) {
                skipBlanks();
                // An empty slot between commas or before ")" emits a Missing token and still
                // counts: "IF(A1,,2)" has argc 3, while empty parentheses give argc 0.
                if (peek() == QLatin1Char(',') || peek() == QLatin1Char(')')) {
                    Token m;
                    m.kind = Token::Missing;
                    out->code.push_back(m);
                } else {
                    comparison();
                }
                ++argc;
                // argc is stored in a quint8, so more than 255 arguments is an error rather than a
                // wrap-around.
                if (argc > 255)
                    fail(QStringLiteral("too many arguments"));
                if (accept(","))
                    continue;
                if (accept(")"))
                    break;
                fail(QStringLiteral("\")\" missing after arguments of %1").arg(upper));
            }
        }
        Token t;
        t.kind = Token::Func;
        t.argc = quint8(argc);
        t.index = fi;
        if (fi >= 0) {
            const FunctionInfo &info = functionInfo(fi);
            // A negative maxArgs means no upper limit.
            if (argc < info.minArgs || (info.maxArgs >= 0 && argc > info.maxArgs))
                fail(QStringLiteral("wrong number of arguments to %1").arg(upper));
            // One volatile function marks the whole formula volatile.
            if (info.isVolatile)
                out->isVolatile = true;
        } else {
            // Index holds the negative lookup result, so the folded name's place in strings goes
            // in row1, where printFormula reads it back.
            t.row1 = out->strings.size();
            out->strings.append(foldedName(word));
        }
        out->code.push_back(t);
    }

public:
    // Puts an area's ends in order and swaps the $ flags with them: "B$3:A1" becomes A1:B$3.
    // offsetToken reuses it after shifting.
    static void normalise(Token &t)
    {
        if (t.row1 > t.row2) {
            std::swap(t.row1, t.row2);
            const bool a1 = t.flags & Token::RowAbs1, a2 = t.flags & Token::RowAbs2;
            t.flags =
                (t.flags & ~(Token::RowAbs1 | Token::RowAbs2)) | (a2 ? Token::RowAbs1 : 0) | (a1 ? Token::RowAbs2 : 0);
        }
        if (t.col1 > t.col2) {
            std::swap(t.col1, t.col2);
            const bool a1 = t.flags & Token::ColAbs1, a2 = t.flags & Token::ColAbs2;
            t.flags =
                (t.flags & ~(Token::ColAbs1 | Token::ColAbs2)) | (a2 ? Token::ColAbs1 : 0) | (a1 ? Token::ColAbs2 : 0);
        }
    }
};

// A number as a formula shows it: the fewest significant digits that read back to the same
// double (a number typed with up to fifteen digits shows as typed), in full from 1E-14 up to
// below 1E+15, where fifteen digits hold every figure, and with an exponent outside (1E+20).
QString printNumber(double v)
{
    // Zero and non-finite values print as 0.
    if (v == 0 || !std::isfinite(v))
        return QStringLiteral("0");
    char buf[40];
    // Shortest round trip, as d.ddde+XX.
    const char *end = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific).ptr;
    const char *e = std::find(static_cast<const char *>(buf), end, 'e');
    int exponent = 0;
    // from_chars does not take a leading "+", so the exponent is read past it.
    std::from_chars(e + 1 + (e[1] == '+'), end, exponent);
    QByteArray digits;
    // The significant digits without the point: 1234.5 prints as 1.2345e+03, giving digits 12345
    // and exponent 3.
    for (const char *p = buf; p != e; ++p)
        if (*p != '.')
            digits += *p;
    QByteArray text = v < 0 ? "-" : "";
    // An exponent of 15 or more either way uses E notation: 1e20 gives digits 1 and prints 1E+20.
    if (exponent >= 15 || exponent <= -15) {
        text += digits.left(1);
        if (digits.size() > 1)
            text += '.' + digits.mid(1);
        text += (exponent < 0 ? "E-" : "E+") + QByteArray::number(std::abs(exponent));
    } else if (exponent < 0) {
        // Small numbers get zeros after the point: 0.00123 has exponent -3 and prints "0." + "00"
        // + "123".
        text += "0." + QByteArray(-exponent - 1, '0') + digits;
    } else if (digits.size() <= exponent + 1) {
        // Whole numbers get trailing zeros: 1200 has digits 12 and exponent 3, and prints 12
        // followed by 00.
        text += digits + QByteArray(exponent + 1 - digits.size(), '0');
    } else {
        // Otherwise the point falls after exponent+1 digits: 12345 with exponent 3 gives 1234.5.
        text += digits.left(exponent + 1) + '.' + digits.mid(exponent + 1);
    }
    return QString::fromLatin1(text);
}

// Text of infix operators only; the default empty text covers Neg, Plus and Percent, which
// printFormula writes itself.
QString opText(Op op)
{
    switch (op) {
    case Op::Add:
        return QStringLiteral("+");
    case Op::Sub:
        return QStringLiteral("-");
    case Op::Mul:
        return QStringLiteral("*");
    case Op::Div:
        return QStringLiteral("/");
    case Op::Pow:
        return QStringLiteral("^");
    case Op::Concat:
        return QStringLiteral("&");
    case Op::Eq:
        return QStringLiteral("=");
    case Op::Ne:
        return QStringLiteral("<>");
    case Op::Lt:
        return QStringLiteral("<");
    case Op::Gt:
        return QStringLiteral(">");
    case Op::Le:
        return QStringLiteral("<=");
    case Op::Ge:
        return QStringLiteral(">=");
    case Op::Union:
        return QStringLiteral(",");
    case Op::Isect:
        return QStringLiteral(" ");
    default:
        return QString();
    }
}

} // namespace

FormulaPtr parseFormula(const QString &text, const SheetNames &names, QString *error)
{
    Parser p(text, names);
    return p.run(error);
}

// The length is checked only after a successful parse, so a long formula with a syntax error
// reports that error and leaves *tooLong false.
FormulaPtr parseEnteredFormula(const QString &text, const SheetNames &names, QString *error, bool *tooLong)
{
    if (tooLong)
        *tooLong = false;
    FormulaPtr f = parseFormula(text, names, error);
    if (f && text.size() > kMaxFormulaLength) {
        if (error)
            *error = QStringLiteral("formula longer than %1 characters").arg(kMaxFormulaLength);
        if (tooLong)
            *tooLong = true;
        return nullptr;
    }
    return f;
}

// A sheet name is quoted when it would not read back as itself unquoted: empty, not starting like
// a name, ending in a space, holding other characters, or reading as an address (on the sheet or
// past its last row) or as TRUE or FALSE.
bool sheetNameNeedsQuotes(const QString &name)
{
    if (name.isEmpty() || !isNameStart(name.at(0)) || name.back() == QLatin1Char(' '))
        return true;
    for (QChar c : name)
        if (!isNameChar(c) && c != QLatin1Char(' '))
            return true;
    CellAddress a;
    if (parseCellAddress(name, &a) || isAddressPastLastRow(name))
        return true;
    return name.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0;
}

// Only tokens whose sheet was written get a prefix; a span is quoted as a whole when either end
// needs it ("'Jan:Q-1'!"), with apostrophes doubled.
static QString sheetPrefixText(const Token &t, const SheetNames &names)
{
    if (!(t.flags & Token::SheetGiven))
        return QString();
    QString name = names.nameOf ? names.nameOf(t.sheet) : QString();
    bool quote = sheetNameNeedsQuotes(name);
    if (t.lastSheet) {
        const QString last = names.nameOf ? names.nameOf(t.lastSheet) : QString();
        quote = quote || sheetNameNeedsQuotes(last);
        name += QLatin1Char(':') + last;
    }
    if (quote)
        name = QLatin1Char('\'') + QString(name).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
    return name + QLatin1Char('!');
}

// Whole columns print without rows and whole rows without columns, each end with its own $.
static QString areaText(const Token &t)
{
    const auto dollar = [&t](int flag) { return t.flags & flag ? QStringLiteral("$") : QString(); };
    if (t.flags & Token::WholeColumns)
        return dollar(Token::ColAbs1) + columnName(t.col1) + QLatin1Char(':') + dollar(Token::ColAbs2) +
               columnName(t.col2);
    if (t.flags & Token::WholeRows)
        return dollar(Token::RowAbs1) + QString::number(t.row1) + QLatin1Char(':') + dollar(Token::RowAbs2) +
               QString::number(t.row2);
    return cellName(t.row1, t.col1, t.flags & Token::RowAbs1, t.flags & Token::ColAbs1) + QLatin1Char(':') +
           cellName(t.row2, t.col2, t.flags & Token::RowAbs2, t.flags & Token::ColAbs2);
}

// Numbers print as in formulas; an empty element prints as the empty text "", since an array
// constant has no empty value to write.
static QString arrayText(const ValueArray &a)
{
    QString text = QStringLiteral("{");
    for (int r = 0; r < a.rows; ++r) {
        if (r > 0)
            text += QLatin1Char(';');
        for (int c = 0; c < a.cols; ++c) {
            if (c > 0)
                text += QLatin1Char(',');
            const Value &v = a.at(r, c);
            switch (v.type) {
            case Value::Number:
                text += printNumber(v.number);
                break;
            case Value::Text:
                text += QLatin1Char('"') + QString(v.text).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
                        QLatin1Char('"');
                break;
            case Value::Boolean:
                text += v.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                break;
            case Value::Error:
                text += errorCodeText(v.error);
                break;
            case Value::Empty:
                text += QStringLiteral("\"\"");
                break;
            }
        }
    }
    return text + QLatin1Char('}');
}

// Whole columns keep every row whatever rows come or go, and whole rows every column.
static bool spansMovingAxis(const Token &t, bool rowsMove)
{
    return (t.flags & (rowsMove ? Token::WholeColumns : Token::WholeRows)) != 0;
}

// An operator pops its operands' text and pushes the joined text, so no precedence is worked out
// here; parentheses come only from Paren tokens and from open unions taken in by something else.
QString printFormula(const Formula &f, const SheetNames &names)
{
    std::vector<QString> st;
    // The entries that are unions not yet in parentheses: whatever takes one in but a further
    // union or the parentheses themselves puts it in parentheses, where its comma parts no arguments.
    std::vector<bool> openUnion;
    // openUnion runs beside st and may be shorter: an entry past its size was never a union.
    auto popRaw = [&st, &openUnion](bool *wasUnion) {
        *wasUnion = false;
        if (st.empty())
            return QString();
        QString v = std::move(st.back());
        st.pop_back();
        if (openUnion.size() > st.size()) {
            *wasUnion = openUnion.back();
            openUnion.resize(st.size());
        }
        return v;
    };
    auto pop = [&popRaw]() {
        bool u = false;
        QString v = popRaw(&u);
        return u ? QLatin1Char('(') + v + QLatin1Char(')') : v;
    };
    for (size_t i = 0; i < f.code.size(); ++i) {
        const Token &t = f.code[i];
        // Unions chain without extra parentheses: popRaw keeps "A1,B2" bare, so a further union
        // prints "A1,B2,C3".
        if (t.kind == Token::Oper && t.op == Op::Union) {
            bool ua = false, ub = false;
            const QString b = popRaw(&ub);
            const QString a = popRaw(&ua);
            st.push_back(a + QLatin1Char(',') + b);
            openUnion.resize(st.size(), false);
            openUnion.back() = true;
            continue;
        }
        // The Paren token adds the parentheses an open union would otherwise get, so "(A1,B2)"
        // does not print as "((A1,B2))".
        if (t.kind == Token::Paren) {
            bool u = false;
            st.push_back(QLatin1Char('(') + popRaw(&u) + QLatin1Char(')'));
            continue;
        }
        switch (t.kind) {
        case Token::Number:
            st.push_back(printNumber(t.number));
            break;
        case Token::String:
            st.push_back(QLatin1Char('"') + f.strings.value(t.index).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
                         QLatin1Char('"'));
            break;
        case Token::Bool:
            st.push_back(t.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
            break;
        case Token::Error:
            st.push_back(errorCodeText(ErrorCode(t.index)));
            break;
        case Token::RefErr:
            st.push_back(QStringLiteral("#REF!"));
            break;
        case Token::Ref:
            st.push_back(sheetPrefixText(t, names) +
                         cellName(t.row1, t.col1, t.flags & Token::RowAbs1, t.flags & Token::ColAbs1));
            break;
        case Token::Area:
            st.push_back(sheetPrefixText(t, names) + areaText(t));
            break;
        case Token::Name:
            st.push_back(sheetPrefixText(t, names) + f.strings.value(t.index));
            break;
        case Token::Missing:
            st.push_back(QString());
            break;
        case Token::Array:
            st.push_back(f.arrays.at(size_t(t.index)) ? arrayText(*f.arrays[size_t(t.index)]) : QStringLiteral("{}"));
            break;
        case Token::Paren:
            st.push_back(QLatin1Char('(') + pop() + QLatin1Char(')'));
            break;
        case Token::Func: {
            QStringList args;
            // Arguments are popped last first, so prepend restores their order; pop wraps an open
            // union so its commas are not read as argument separators.
            for (int i = 0; i < t.argc; ++i)
                args.prepend(pop());
            // Unknown functions print the folded name kept in strings at row1.
            const QString name =
                t.index >= 0 ? QString::fromLatin1(functionInfo(t.index).name) : f.strings.value(t.row1);
            st.push_back(name + QLatin1Char('(') + args.join(QLatin1Char(',')) + QLatin1Char(')'));
            break;
        }
        case Token::Oper:
            if (t.op == Op::Neg)
                st.push_back(QLatin1Char('-') + pop());
            else if (t.op == Op::Plus)
                st.push_back(QLatin1Char('+') + pop());
            else if (t.op == Op::Percent)
                st.push_back(pop() + QLatin1Char('%'));
            else {
                const QString b = pop();
                const QString a = pop();
                st.push_back(a + opText(t.op) + b);
            }
            break;
        }
    }
    // The result is popped through pop as well, so a union left at the top prints in parentheses.
    return st.empty() ? QString() : pop();
}

// ---- structural adjustment ----

namespace {

enum class Fate { Same, Changed, Deleted };

// Moves a span [a, b] of one axis for an insertion or deletion at first/count.
Fate adjustSpan(int &a, int &b, bool insert, int first, int count, int limit, bool single)
{
    if (insert) {
        if (a >= first) {
            a += count;
            b += count;
        } else if (!single && b >= first) {
            b += count;
        } else {
            return Fate::Same;
        }
        if (a > limit)
            return Fate::Deleted;
        if (b > limit)
            b = limit;
        return Fate::Changed;
    }
    // Deletion of rows first..last: a span inside them is deleted, one ending before them stays,
    // and otherwise each end moves back by count or onto the block's edge. With first 5 and count
    // 3: [3,8] becomes [3,5], [6,10] becomes [5,7], [10,12] becomes [7,9].
    const int last = first + count - 1;
    if (a >= first && b <= last)
        return Fate::Deleted;
    if (b < first)
        return Fate::Same;
    const int na = a < first ? a : (a > last ? a - count : first);
    const int nb = b > last ? b - count : first - 1;
    if (na == a && nb == b)
        return Fate::Same;
    a = na;
    b = nb;
    return Fate::Changed;
}

// Applies the change in place on the axis it moves; single marks a one-cell reference, which
// shifts but never stretches.
Fate adjustBox(int &r1, int &c1, int &r2, int &c2, const StructuralChange &ch, bool single)
{
    const bool rows = ch.movesRows();
    const bool insert = ch.inserts();
    if (ch.bandFirst > 0) {
        // Only cells inside the band move: the area must lie within the band across, or
        // stay clear of the moving part.
        const int x1 = rows ? c1 : r1, x2 = rows ? c2 : r2;
        if (x2 < ch.bandFirst || x1 > ch.bandLast)
            return Fate::Same;
        if (x1 < ch.bandFirst || x2 > ch.bandLast)
            return Fate::Same;
    }
    if (rows)
        return adjustSpan(r1, r2, insert, ch.first, ch.count, kMaxRows, single);
    return adjustSpan(c1, c2, insert, ch.first, ch.count, kMaxCols, single);
}

} // namespace

// False when the area is lost. On DeleteSheet an area survives only on another sheet; other
// changes touch only areas on the changed sheet and are applied in place as multi-cell areas.
bool adjustArea(Range &r, int areaSheet, const StructuralChange &change)
{
    if (change.kind == StructuralChange::DeleteSheet)
        return areaSheet != change.sheet;
    if (areaSheet != change.sheet)
        return true;
    return adjustBox(r.row1, r.col1, r.row2, r.col2, change, false) != Fate::Deleted;
}

// Copy-on-write: the copy is made at the first token that changes, so an untouched formula comes
// back as the same pointer.
FormulaPtr adjustFormula(const FormulaPtr &f, int hostSheet, const StructuralChange &change)
{
    if (!f)
        return f;
    std::shared_ptr<Formula> copy;
    for (size_t i = 0; i < f->code.size(); ++i) {
        const Token &t = f->code[i];
        if (t.kind == Token::Name && t.sheet && change.kind == StructuralChange::DeleteSheet &&
            t.sheet == change.sheet) {
            // A name of a sheet that goes goes with it.
            if (!copy)
                copy = std::make_shared<Formula>(*f);
            Token e;
            e.kind = Token::RefErr;
            copy->code[i] = e;
            continue;
        }
        if (t.kind != Token::Ref && t.kind != Token::Area)
            continue;
        const int sheetId = t.sheet ? t.sheet : hostSheet;
        Token n = t;
        Fate fate = Fate::Same;
        // The start moves to nextSheet when its sheet goes, and the end to prevSheet; a neighbour
        // id of 0 loses the reference.
        if (change.kind == StructuralChange::DeleteSheet && t.lastSheet) {
            // A span losing its first or last sheet ends at the next sheet inward.
            if (t.sheet == change.sheet && t.lastSheet == change.sheet)
                fate = Fate::Deleted;
            else if (t.sheet == change.sheet)
                n.sheet = change.nextSheet, fate = n.sheet ? Fate::Changed : Fate::Deleted;
            else if (t.lastSheet == change.sheet)
                n.lastSheet = change.prevSheet, fate = n.lastSheet ? Fate::Changed : Fate::Deleted;
            // A span shrunk to one sheet becomes a plain sheet reference.
            if (fate == Fate::Changed && n.sheet == n.lastSheet)
                n.lastSheet = 0;
        } else if (change.kind == StructuralChange::DeleteSheet) {
            if (sheetId == change.sheet)
                fate = Fate::Deleted;
        } else if (sheetId == change.sheet && !t.lastSheet && !spansMovingAxis(t, change.movesRows())) {
            // A single cell is given itself as its far end for adjustBox, and row2/col2 are set
            // back to 0 before storing.
            if (t.kind == Token::Ref) {
                n.row2 = n.row1;
                n.col2 = n.col1;
            }
            fate = adjustBox(n.row1, n.col1, n.row2, n.col2, change, t.kind == Token::Ref);
        }
        if (fate == Fate::Same)
            continue;
        if (!copy)
            copy = std::make_shared<Formula>(*f);
        if (fate == Fate::Deleted) {
            Token e;
            e.kind = Token::RefErr;
            copy->code[i] = e;
        } else {
            if (t.kind == Token::Ref)
                n.row2 = n.col2 = 0;
            copy->code[i] = n;
        }
    }
    return copy ? FormulaPtr(copy) : f;
}

// References without a written sheet get sheetId and SheetGiven, so they keep pointing at that
// sheet wherever the formula goes; names are left as they are. A new copy is always made.
FormulaPtr anchoredToSheet(const FormulaPtr &f, int sheetId)
{
    auto copy = std::make_shared<Formula>(*f);
    for (Token &t : copy->code)
        if ((t.kind == Token::Ref || t.kind == Token::Area) && !(t.flags & Token::SheetGiven)) {
            t.sheet = sheetId;
            t.flags |= Token::SheetGiven;
        }
    return copy;
}

// Relative ends shift by dRow/dCol, $ ends stay, and whole lines never shift along their full
// axis. A1 with dRow -1 reaches row 0 and becomes #REF!; A3:A$5 with dRow 4 gives rows 7 and 5,
// which normalise turns into A$5:A7.
Token offsetToken(const Token &t, int dRow, int dCol)
{
    if ((t.kind != Token::Ref && t.kind != Token::Area) || (dRow == 0 && dCol == 0))
        return t;
    Token n = t;
    const int dr = spansMovingAxis(t, true) ? 0 : dRow, dc = spansMovingAxis(t, false) ? 0 : dCol;
    if (!(n.flags & Token::RowAbs1))
        n.row1 += dr;
    if (!(n.flags & Token::ColAbs1))
        n.col1 += dc;
    if (n.kind == Token::Area) {
        if (!(n.flags & Token::RowAbs2))
            n.row2 += dr;
        if (!(n.flags & Token::ColAbs2))
            n.col2 += dc;
    }
    const bool bad = n.row1 < 1 || n.row1 > kMaxRows || n.col1 < 1 || n.col1 > kMaxCols ||
                     (n.kind == Token::Area && (n.row2 < 1 || n.row2 > kMaxRows || n.col2 < 1 || n.col2 > kMaxCols));
    if (bad) {
        Token e;
        e.kind = Token::RefErr;
        return e;
    }
    if (n.kind == Token::Area)
        Parser::normalise(n);
    return n;
}

// A zero shift hands back f itself; otherwise every token goes through offsetToken in a new copy.
FormulaPtr offsetFormula(const FormulaPtr &f, int dRow, int dCol)
{
    if (!f || (dRow == 0 && dCol == 0))
        return f;
    auto copy = std::make_shared<Formula>(*f);
    for (Token &t : copy->code)
        t = offsetToken(t, dRow, dCol);
    return copy;
}

// Shifts references on srcSheet whose both ends lie inside src; references only partly inside, or
// spanning sheets, stay. A moved reference gets a written sheet when it lands off the host sheet
// or already had one.
FormulaPtr moveReferences(const FormulaPtr &f, int hostSheet, int srcSheet, const Range &src, int dstSheet, int dRow,
                          int dCol)
{
    if (!f)
        return f;
    std::shared_ptr<Formula> copy;
    for (size_t i = 0; i < f->code.size(); ++i) {
        const Token &t = f->code[i];
        if (t.kind != Token::Ref && t.kind != Token::Area)
            continue;
        const int sheetId = t.sheet ? t.sheet : hostSheet;
        if (sheetId != srcSheet || t.lastSheet)
            continue;
        const int r2 = t.kind == Token::Area ? t.row2 : t.row1, c2 = t.kind == Token::Area ? t.col2 : t.col1;
        if (!src.contains(t.row1, t.col1) || !src.contains(r2, c2))
            continue;
        if (!copy)
            copy = std::make_shared<Formula>(*f);
        Token &n = copy->code[i];
        n.row1 += dRow;
        n.col1 += dCol;
        if (n.kind == Token::Area) {
            n.row2 += dRow;
            n.col2 += dCol;
        }
        if (dstSheet != hostSheet || (n.flags & Token::SheetGiven)) {
            n.sheet = dstSheet;
            n.flags |= Token::SheetGiven;
        }
    }
    return copy ? FormulaPtr(copy) : f;
}

} // namespace sheet
