// Temporary, deliberately small implementation: enough for the sheet engine to build and run.
#include "entryparser.h"
#include "numberformat.h"

#include <QRegularExpression>

#include <cmath>

namespace numfmt {

static QString withGrouping(const QString &digits)
{
    QString intPart = digits, frac;
    const int dot = digits.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        intPart = digits.left(dot);
        frac = digits.mid(dot);
    }
    QString out;
    for (int i = 0; i < intPart.size(); ++i) {
        if (i > 0 && (intPart.size() - i) % 3 == 0)
            out += QLatin1Char(',');
        out += intPart.at(i);
    }
    return out + frac;
}

FormattedValue formatNumber(double value, const QString &code)
{
    FormattedValue f;
    QString c = code.section(QLatin1Char(';'), value < 0 && code.contains(QLatin1Char(';')) ? 1 : 0, value < 0 && code.contains(QLatin1Char(';')) ? 1 : 0);
    const bool sectioned = value < 0 && code.contains(QLatin1Char(';'));
    if (c.isEmpty() || c.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) {
        f.text = QString::number(value, 'g', 11);
        return f;
    }
    if (c.startsWith(QLatin1String("[Red]"))) {
        f.color = Qt::red;
        f.hasColor = true;
        c = c.mid(5);
    }
    const double v = sectioned ? -value : value;
    const bool percent = c.contains(QLatin1Char('%'));
    const double shown = percent ? v * 100 : v;
    const int dot = c.indexOf(QLatin1Char('.'));
    int decimals = 0;
    if (dot >= 0)
        while (dot + 1 + decimals < c.size() && c.at(dot + 1 + decimals) == QLatin1Char('0'))
            ++decimals;
    QString digits = QString::number(std::fabs(shown), 'f', decimals);
    if (c.contains(QLatin1Char(',')))
        digits = withGrouping(digits);
    QString text;
    if (shown < 0 && !sectioned && digits.contains(QRegularExpression(QStringLiteral("[1-9]"))))
        text = QStringLiteral("-");
    if (c.contains(QLatin1Char('$')))
        text += QLatin1Char('$');
    text += digits;
    if (percent)
        text += QLatin1Char('%');
    if (sectioned && c.contains(QLatin1Char('(')))
        text = QLatin1Char('(') + text + QLatin1Char(')');
    f.text = text;
    return f;
}

FormattedValue formatText(const QString &text, const QString &)
{
    FormattedValue f;
    f.text = text;
    return f;
}

bool isDateFormat(const QString &code)
{
    return code.contains(QLatin1Char('y'), Qt::CaseInsensitive) || code.contains(QLatin1Char('d'), Qt::CaseInsensitive);
}

static const QDate epoch(1899, 12, 30);

double dateToSerial(const QDate &date)
{
    const double s = epoch.daysTo(date);
    return s < 61 ? s - 1 : s;
}

QDate serialToDate(double serial)
{
    const qint64 s = static_cast<qint64>(std::floor(serial));
    return epoch.addDays(s < 61 ? s + 1 : s);
}

double dateTimeToSerial(const QDateTime &dt)
{
    return dateToSerial(dt.date()) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

QDateTime serialToDateTime(double serial)
{
    const double frac = serial - std::floor(serial);
    return QDateTime(serialToDate(serial), QTime::fromMSecsSinceStartOfDay(static_cast<int>(std::lround(frac * 86400000.0)) % 86400000));
}

ParsedEntry parseEntry(const QString &typed)
{
    ParsedEntry e;
    e.text = typed;
    const QString t = typed.trimmed();
    if (t.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
        e.kind = ParsedEntry::Boolean;
        e.boolean = t.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
        return e;
    }
    QString s = t;
    bool negative = false, percent = false, currency = false;
    if (s.startsWith(QLatin1Char('(')) && s.endsWith(QLatin1Char(')'))) {
        negative = true;
        s = s.mid(1, s.size() - 2);
    }
    if (s.startsWith(QLatin1Char('$'))) {
        currency = true;
        s = s.mid(1);
    }
    if (s.endsWith(QLatin1Char('%'))) {
        percent = true;
        s.chop(1);
    }
    s.remove(QLatin1Char(','));
    bool ok = false;
    double v = s.toDouble(&ok);
    if (!ok || s.isEmpty() || t != typed.trimmed() || typed.startsWith(QLatin1Char(' '))) {
        const QDate d = QDate::fromString(t, QStringLiteral("M/d/yyyy"));
        if (d.isValid() && !typed.startsWith(QLatin1Char(' '))) {
            e.kind = ParsedEntry::Number;
            e.number = dateToSerial(d);
            e.impliedFormat = QStringLiteral("m/d/yyyy");
        }
        return e;
    }
    if (percent) {
        v /= 100;
        e.impliedFormat = QStringLiteral("0%");
    }
    if (currency)
        e.impliedFormat = QStringLiteral("$#,##0.00");
    e.kind = ParsedEntry::Number;
    e.number = negative ? -v : v;
    return e;
}

} // namespace numfmt
