#include "celltext.h"

#include "functions.h"
#include "sheeterror.h"

#include "platform/numfmt/entryparser.h"
#include "platform/numfmt/numberformat.h"

#include <QDate>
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
        if (numfmt::isDateFormat(code) && v.number >= 1) {
            const QDate d = numfmt::serialToDate(v.number);
            QString t = QStringLiteral("%1/%2/%3").arg(d.month()).arg(d.day()).arg(d.year());
            const double frac = v.number - std::floor(v.number);
            if (frac > 0)
                t +=
                    QLatin1Char(' ') + numfmt::serialToDateTime(v.number).time().toString(QStringLiteral("h:mm:ss AP"));
            return t;
        }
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
bool hasUnknownName(const Formula &f, const DefinedNames &definedNames)
{
    for (const Token &t : f.code)
        if (t.kind == Token::Name && !definedNames.contains(f.strings.at(t.index)))
            return true;
    return false;
}

} // namespace

CellInput inputFromEntry(const QString &e, const SheetNames &names)
{
    CellInput in;
    if (e.isEmpty() || quotedText(e, &in))
        return in;
    if (e.startsWith(QLatin1Char('=')) && e.size() > 1) {
        in.formula = parseFormulaOrRaise(e.mid(1), names);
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

CellInput inputFromFormulaText(const QString &f, const SheetNames &names, const DefinedNames &definedNames)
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
    if (!in.formula || (!withEquals && hasUnknownName(*in.formula, definedNames))) {
        in.formula = nullptr;
        in.value = Value::fromText(f);
    }
    return in;
}

} // namespace sheet
