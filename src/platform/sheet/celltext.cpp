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
        if (!full && isPercentFormat(fmt.numberFormat))
            return numberToText(v.number);
        return withColor(numfmt::formatNumber(v.number, fmt.numberFormat), color, hasColor);
    }
    return QString();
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
    return toText(v);
}

FormulaPtr parseFormulaOrRaise(const QString &text, const SheetNames &names)
{
    QString error;
    FormulaPtr f = parseFormula(text, names, &error);
    if (!f)
        throw SheetError(ErrBadFormula, error);
    return f;
}

CellInput inputFromEntry(const QString &e, const SheetNames &names)
{
    CellInput in;
    if (e.isEmpty())
        return in;
    if (e.startsWith(QLatin1Char('=')) && e.size() > 1) {
        in.formula = parseFormulaOrRaise(e.mid(1), names);
        return in;
    }
    if (const ErrorCode code = errorCodeFromText(e.trimmed()); code != ErrorCode::None) {
        in.value = Value::fromError(code);
        return in;
    }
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

CellInput inputFromFormulaText(const QString &f, const SheetNames &names)
{
    CellInput in;
    QString text = f;
    if (text.startsWith(QLatin1Char('=')))
        text.remove(0, 1);
    if (text.trimmed().isEmpty())
        return in;
    const numfmt::ParsedEntry e = numfmt::parseEntry(text);
    if (e.kind == numfmt::ParsedEntry::Number)
        in.value = Value::fromNumber(e.number);
    else if (e.kind == numfmt::ParsedEntry::Boolean)
        in.value = Value::fromBool(e.boolean);
    else
        in.formula = parseFormulaOrRaise(text, names);
    return in;
}

} // namespace sheet
