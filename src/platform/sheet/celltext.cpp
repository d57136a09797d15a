#include "celltext.h"

#include "functions.h"
#include "sheeterror.h"

#include "platform/numfmt/entryparser.h"
#include "platform/numfmt/numberformat.h"

#include <QDateTime>
#include <cmath>

namespace sheet {

namespace {

bool isPercentFormat(const QString &code)
{
    bool quoted = false;
    for (QChar ch : code) {
        if (ch == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && ch == QLatin1Char('%'))
            return true;
    }
    return false;
}

bool isGeneralFormat(const QString &code)
{
    return code.isEmpty() || code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0;
}

// "6:30:00 PM", and "6:30:00.25 PM" where the time holds part of a second, so that typing it
// back gives the same value.
QString timeOfDayText(const QTime &t)
{
    const int hour = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    QString text = QStringLiteral("%1:%2:%3")
                       .arg(hour)
                       .arg(t.minute(), 2, 10, QLatin1Char('0'))
                       .arg(t.second(), 2, 10, QLatin1Char('0'));
    if (t.msec() != 0) {
        QString ms = QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0'));
        while (ms.endsWith(QLatin1Char('0')))
            ms.chop(1);
        text += QLatin1Char('.') + ms;
    }
    return text + (t.hour() < 12 ? QLatin1String(" AM") : QLatin1String(" PM"));
}

QString withColor(const numfmt::FormattedValue &fv, quint32 *color, bool *hasColor)
{
    if (fv.hasColor && color && hasColor) {
        *hasColor = true;
        *color = quint32(fv.color.red()) | (quint32(fv.color.green()) << 8) | (quint32(fv.color.blue()) << 16);
    }
    return fv.text;
}

} // namespace

QString displayText(const Value &v, const CellFormat &fmt, bool full, quint32 *color, bool *hasColor)
{
    if (hasColor)
        *hasColor = false;
    switch (v.type) {
    case Value::Empty:
        return QString();
    case Value::Boolean:
        return v.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Value::Error:
        return errorCodeText(v.error);
    case Value::Text:
        if (!full)
            return v.text;
        return withColor(numfmt::formatText(v.text, fmt.numberFormat), color, hasColor);
    case Value::Number:
        // General fits the column only on the grid: text that code reads and writes back keeps all
        // fifteen digits the value holds.
        if (!full && (isPercentFormat(fmt.numberFormat) || isGeneralFormat(fmt.numberFormat)))
            return numberToText(v.number);
        return withColor(numfmt::formatNumber(v.number, fmt.numberFormat), color, hasColor);
    }
    return QString();
}

QString numberToFullText(double v)
{
    const double a = std::fabs(v);
    if (v == 0 || !(a >= 1e-12 && a < 1e15))
        return numberToText(v);
    // The fifteen digits and the exponent in scientific form, then the point moved into place.
    const QString sci = QString::number(a, 'e', 14); // d.dddddddddddddde±x
    const qsizetype e = sci.indexOf(QLatin1Char('e'));
    QString digits = sci.left(1) + sci.mid(2, e - 2);
    const int exponent = sci.mid(e + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    QString t;
    if (exponent < 0) {
        t = QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) + digits;
    } else if (digits.size() > exponent + 1) {
        t = digits.left(exponent + 1) + QLatin1Char('.') + digits.mid(exponent + 1);
    } else {
        t = digits + QString(exponent + 1 - digits.size(), QLatin1Char('0'));
    }
    return v < 0 ? QLatin1Char('-') + t : t;
}

QString constantFormulaText(const Value &v)
{
    // A text that would read as a formula or lose its quote when written back gets the quote
    // that marks a typed text.
    if (v.type == Value::Text && (v.text.startsWith(QLatin1Char('=')) || v.text.startsWith(QLatin1Char('\''))))
        return QLatin1Char('\'') + v.text;
    return toText(v);
}

QString constantEntryText(const Value &v, const QString &code)
{
    if (v.type == Value::Number) {
        if (isPercentFormat(code))
            return numberToText(v.number * 100) + QLatin1Char('%');
        const QDateTime dt =
            numfmt::isDateFormat(code) && v.number >= 0 ? numfmt::serialToDateTime(v.number) : QDateTime();
        if (dt.isValid()) {
            // A time alone (no whole day, even once rounded to the millisecond) reads as the
            // time of day, which typing gives back.
            if (std::llround(v.number * 86400000.0) < 86400000)
                return timeOfDayText(dt.time());
            const QDate d = dt.date();
            QString t = QStringLiteral("%1/%2/%3").arg(d.month()).arg(d.day()).arg(d.year());
            if (v.number != std::floor(v.number))
                t += QLatin1Char(' ') + timeOfDayText(dt.time());
            return t;
        }
        return numberToFullText(v.number);
    }
    return constantFormulaText(v);
}

void refuseOverlongText(const Value &v)
{
    if (v.type == Value::Text && v.text.size() > kMaxTextLength)
        throw SheetError(ErrBadArgument, QStringLiteral("text longer than %1 characters").arg(kMaxTextLength));
}

FormulaPtr parseFormulaOrRaise(const QString &text, const SheetNames &names)
{
    QString error;
    FormulaPtr f = parseEnteredFormula(text, names, &error);
    if (!f)
        throw SheetError(ErrBadFormula, error);
    return f;
}

namespace {

// A leading quote marks the rest as text, whatever it looks like.
bool quotedText(const QString &text, CellInput *in)
{
    if (!text.startsWith(QLatin1Char('\'')))
        return false;
    in->value = Value::fromText(text.mid(1));
    return true;
}

bool errorLiteral(const QString &text, CellInput *in)
{
    const ErrorCode code = errorCodeFromText(text.trimmed());
    if (code == ErrorCode::None)
        return false;
    in->value = Value::fromError(code);
    return true;
}

// Whether text opens with a call of a known function ("SUM(", "=round ("): a formula gone wrong
// rather than a label.
bool opensWithFunctionCall(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == QLatin1Char('=') || text.at(i) == QLatin1Char(' ')))
        ++i;
    const qsizetype start = i;
    while (i < text.size() && (text.at(i).isLetterOrNumber() || text.at(i) == QLatin1Char('.')))
        ++i;
    const QString word = text.mid(start, i - start).toUpper();
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    return !word.isEmpty() && i < text.size() && text.at(i) == QLatin1Char('(') && functionIndex(word) >= 0;
}

// Whether a formula names a name that does not exist.
bool hasUnknownName(const Formula &f, const DefinedNames &definedNames, int sheetId)
{
    for (const Token &t : f.code)
        if (t.kind == Token::Name && !definedNames.contains(f.strings.at(t.index), t.sheet ? t.sheet : sheetId))
            return true;
    return false;
}

// Index of the first token of the operand that ends at token `last` of postfix code; -1 when the
// code is malformed.
int operandStart(const std::vector<Token> &code, int last)
{
    if (last < 0)
        return -1;
    const Token &t = code[size_t(last)];
    int pending = 0;
    switch (t.kind) {
    case Token::Func:
        pending = t.argc;
        break;
    case Token::Paren:
        pending = 1;
        break;
    case Token::Oper:
        pending = t.op == Op::Neg || t.op == Op::Plus || t.op == Op::Percent ? 1 : 2;
        break;
    default:
        return last;
    }
    int start = last;
    for (; pending > 0; --pending) {
        start = operandStart(code, start - 1);
        if (start < 0)
            return -1;
    }
    return start;
}

// The date format a formula's result takes in a General cell: a date for TODAY() and DATE(…), a
// date and time for NOW(), also with days added or taken away ("=TODAY()+30"); the difference of
// two dates stays a number.
QString dateFormatOfResult(const std::vector<Token> &code, int last, int depth = 0)
{
    if (last < 0 || depth > 64)
        return QString();
    const Token &t = code[size_t(last)];
    if (t.kind == Token::Paren)
        return dateFormatOfResult(code, last - 1, depth + 1);
    if (t.kind == Token::Func && t.index >= 0) {
        const QLatin1String name(functionInfo(t.index).name);
        if (name == QLatin1String("NOW"))
            return QStringLiteral("m/d/yyyy h:mm");
        if (name == QLatin1String("TODAY") || name == QLatin1String("DATE"))
            return QStringLiteral("m/d/yyyy");
        return QString();
    }
    if (t.kind == Token::Oper && (t.op == Op::Add || t.op == Op::Sub)) {
        const int rightStart = operandStart(code, last - 1);
        const QString left = dateFormatOfResult(code, rightStart - 1, depth + 1);
        const QString right = dateFormatOfResult(code, last - 1, depth + 1);
        // Days between two dates are a number.
        if (t.op == Op::Sub)
            return right.isEmpty() ? left : QString();
        return left.isEmpty() ? right : left;
    }
    return QString();
}

} // namespace

CellInput inputFromEntry(const QString &e, const SheetNames &names)
{
    CellInput in;
    if (e.isEmpty() || quotedText(e, &in))
        return in;
    if (e.startsWith(QLatin1Char('=')) && e.size() > 1) {
        in.formula = parseFormulaOrRaise(e.mid(1), names);
        if (in.formula)
            in.impliedFormat = dateFormatOfResult(in.formula->code, int(in.formula->code.size()) - 1);
        return in;
    }
    if (errorLiteral(e, &in))
        return in;
    const numfmt::ParsedEntry p = numfmt::parseEntry(e);
    switch (p.kind) {
    case numfmt::ParsedEntry::Number:
        in.value = Value::fromNumber(p.number);
        in.impliedFormat = p.impliedFormat;
        break;
    case numfmt::ParsedEntry::Boolean:
        in.value = Value::fromBool(p.boolean);
        break;
    case numfmt::ParsedEntry::Text:
        in.value = Value::fromText(e);
        break;
    }
    return in;
}

CellInput inputFromFormulaText(const QString &f, const SheetNames &names, const DefinedNames &definedNames, int sheetId)
{
    CellInput in;
    // A quote opens a text, or a formula whose first reference names its sheet in quotes.
    if (f.startsWith(QLatin1Char('\'')) && (in.formula = parseEnteredFormula(f, names)))
        return in;
    if (quotedText(f, &in))
        return in;
    const bool withEquals = f.startsWith(QLatin1Char('='));
    const QString text = withEquals ? f.mid(1) : f;
    if (text.trimmed().isEmpty() || errorLiteral(text, &in))
        return in;
    const numfmt::ParsedEntry e = numfmt::parseEntry(text);
    if (e.kind == numfmt::ParsedEntry::Number) {
        in.value = Value::fromNumber(e.number);
        return in;
    }
    if (e.kind == numfmt::ParsedEntry::Boolean) {
        in.value = Value::fromBool(e.boolean);
        return in;
    }
    QString error;
    bool tooLong = false;
    in.formula = parseEnteredFormula(text, names, &error, &tooLong);
    if (!in.formula && (tooLong || opensWithFunctionCall(f)))
        throw SheetError(ErrBadFormula, error);
    // Labels written as formulas ("         1. Sales", "Total", "=== Totals") are texts.
    if (!in.formula || (!withEquals && hasUnknownName(*in.formula, definedNames, sheetId))) {
        in.formula = nullptr;
        in.value = Value::fromText(f);
    }
    return in;
}

} // namespace sheet
