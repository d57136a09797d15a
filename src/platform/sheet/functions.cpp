#include "functions.h"

#include "platform/base/clock.h"
#include "platform/numfmt/entryparser.h"
#include "platform/numfmt/numberformat.h"

#include <QHash>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace sheet {

// ---- conversions ----

bool toNumber(const Value &v, double *out, ErrorCode *err)
{
    switch (v.type) {
    case Value::Empty:
        *out = 0;
        return true;
    case Value::Number:
    case Value::Boolean:
        *out = v.number;
        return true;
    case Value::Error:
        *err = v.error;
        return false;
    case Value::Text: {
        const numfmt::ParsedEntry e = numfmt::parseEntry(v.text.trimmed());
        if (e.kind == numfmt::ParsedEntry::Number && !v.text.trimmed().isEmpty()) {
            *out = e.number;
            return true;
        }
        *err = ErrorCode::Value;
        return false;
    }
    }
    return false;
}

QString toText(const Value &v)
{
    switch (v.type) {
    case Value::Empty:
        return QString();
    case Value::Number:
        return numberToText(v.number);
    case Value::Boolean:
        return v.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Value::Error:
        return errorCodeText(v.error);
    case Value::Text:
        return v.text;
    }
    return QString();
}

bool toBool(const Value &v, bool *out, ErrorCode *err)
{
    switch (v.type) {
    case Value::Empty:
        *out = false;
        return true;
    case Value::Number:
    case Value::Boolean:
        *out = v.number != 0;
        return true;
    case Value::Error:
        *err = v.error;
        return false;
    case Value::Text:
        if (v.text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) {
            *out = true;
            return true;
        }
        if (v.text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
            *out = false;
            return true;
        }
        *err = ErrorCode::Value;
        return false;
    }
    return false;
}

static int typeRank(const Value &v)
{
    switch (v.type) {
    case Value::Number:
    case Value::Empty:
        return 0;
    case Value::Text:
        return 1;
    case Value::Boolean:
        return 2;
    default:
        return 3;
    }
}

int compareValues(const Value &a, const Value &b)
{
    Value x = a, y = b;
    // An empty cell compares as 0 with numbers, as "" with texts, as FALSE with truth values.
    if (x.type == Value::Empty)
        x = y.type == Value::Text ? Value::fromText(QString())
                                  : (y.type == Value::Boolean ? Value::fromBool(false) : Value::fromNumber(0));
    if (y.type == Value::Empty)
        y = x.type == Value::Text ? Value::fromText(QString())
                                  : (x.type == Value::Boolean ? Value::fromBool(false) : Value::fromNumber(0));
    const int ra = typeRank(x), rb = typeRank(y);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    if (x.type == Value::Text)
        return x.text.compare(y.text, Qt::CaseInsensitive);
    return x.number < y.number ? -1 : (x.number > y.number ? 1 : 0);
}

Value scalarOf(EvalContext &ctx, const Operand &o)
{
    if (!o.isRef)
        return o.value;
    const Range &r = o.area;
    if (r.row1 == r.row2 && r.col1 == r.col2)
        return ctx.cellValue(o.sheet, r.row1, r.col1);
    // Implicit intersection with the formula's own row or column.
    if (r.col1 == r.col2 && ctx.hostRow >= r.row1 && ctx.hostRow <= r.row2)
        return ctx.cellValue(o.sheet, ctx.hostRow, r.col1);
    if (r.row1 == r.row2 && ctx.hostCol >= r.col1 && ctx.hostCol <= r.col2)
        return ctx.cellValue(o.sheet, r.row1, ctx.hostCol);
    return Value::fromError(ErrorCode::Value);
}

namespace {

Operand num(double v)
{
    if (!std::isfinite(v))
        return Operand::of(Value::fromError(ErrorCode::Num));
    return Operand::of(Value::fromNumber(v));
}
Operand err(ErrorCode e)
{
    return Operand::of(Value::fromError(e));
}
Operand text(const QString &t)
{
    return Operand::of(Value::fromText(t));
}
Operand boolean(bool b)
{
    return Operand::of(Value::fromBool(b));
}

bool isMissing(const std::vector<Operand> &a, size_t i)
{
    return i >= a.size() || (!a[i].isRef && a[i].value.type == Value::Empty);
}

// Scalar number argument; returns false with the error operand in *e.
bool argNumber(EvalContext &ctx, const std::vector<Operand> &a, size_t i, double *out, Operand *e, double dflt = 0)
{
    if (i >= a.size()) {
        *out = dflt;
        return true;
    }
    ErrorCode code = ErrorCode::None;
    if (!toNumber(scalarOf(ctx, a[i]), out, &code)) {
        *e = err(code);
        return false;
    }
    return true;
}

bool argText(EvalContext &ctx, const std::vector<Operand> &a, size_t i, QString *out, Operand *e)
{
    const Value v = i < a.size() ? scalarOf(ctx, a[i]) : Value();
    if (v.isError()) {
        *e = err(v.error);
        return false;
    }
    *out = toText(v);
    return true;
}

bool argBool(EvalContext &ctx, const std::vector<Operand> &a, size_t i, bool *out, Operand *e)
{
    ErrorCode code = ErrorCode::None;
    if (!toBool(scalarOf(ctx, a[i]), out, &code)) {
        *e = err(code);
        return false;
    }
    return true;
}

#define NUM(i, var)                                                                                                    \
    double var = 0;                                                                                                    \
    {                                                                                                                  \
        Operand e_;                                                                                                    \
        if (!argNumber(ctx, a, i, &var, &e_))                                                                          \
            return e_;                                                                                                 \
    }
#define NUMD(i, var, d)                                                                                                \
    double var = d;                                                                                                    \
    if (!isMissing(a, i)) {                                                                                            \
        Operand e_;                                                                                                    \
        if (!argNumber(ctx, a, i, &var, &e_))                                                                          \
            return e_;                                                                                                 \
    }
#define TXT(i, var)                                                                                                    \
    QString var;                                                                                                       \
    {                                                                                                                  \
        Operand e_;                                                                                                    \
        if (!argText(ctx, a, i, &var, &e_))                                                                            \
            return e_;                                                                                                 \
    }

// Walks the numbers of the arguments the way SUM does: numbers in references count, texts and
// truth values in references do not; typed values convert or fail.
template <typename Fn> bool eachNumber(EvalContext &ctx, const std::vector<Operand> &a, Fn fn, Operand *e)
{
    ErrorCode bad = ErrorCode::None;
    for (const Operand &o : a) {
        if (o.isRef) {
            ctx.forEachCell(o.sheet, o.area, [&](int, int, const Value &v) {
                if (bad != ErrorCode::None)
                    return;
                if (v.type == Value::Error)
                    bad = v.error;
                else if (v.type == Value::Number)
                    fn(v.number);
            });
            if (bad != ErrorCode::None) {
                *e = err(bad);
                return false;
            }
        } else if (o.value.type != Value::Empty) {
            double d = 0;
            ErrorCode code = ErrorCode::None;
            if (!toNumber(o.value, &d, &code)) {
                *e = err(code);
                return false;
            }
            fn(d);
        }
    }
    return true;
}

Operand fnSum(EvalContext &ctx, std::vector<Operand> &a)
{
    double s = 0;
    Operand e;
    if (!eachNumber(
            ctx, a, [&](double d) { s += d; }, &e))
        return e;
    return num(s);
}
Operand fnProduct(EvalContext &ctx, std::vector<Operand> &a)
{
    double s = 1;
    int n = 0;
    Operand e;
    if (!eachNumber(
            ctx, a,
            [&](double d) {
                s *= d;
                ++n;
            },
            &e))
        return e;
    return num(n ? s : 0);
}
Operand fnAverage(EvalContext &ctx, std::vector<Operand> &a)
{
    double s = 0;
    int n = 0;
    Operand e;
    if (!eachNumber(
            ctx, a,
            [&](double d) {
                s += d;
                ++n;
            },
            &e))
        return e;
    return n ? num(s / n) : err(ErrorCode::Div0);
}
Operand fnMin(EvalContext &ctx, std::vector<Operand> &a)
{
    double m = std::numeric_limits<double>::infinity();
    Operand e;
    if (!eachNumber(
            ctx, a, [&](double d) { m = std::min(m, d); }, &e))
        return e;
    return num(std::isinf(m) ? 0 : m);
}
Operand fnMax(EvalContext &ctx, std::vector<Operand> &a)
{
    double m = -std::numeric_limits<double>::infinity();
    Operand e;
    if (!eachNumber(
            ctx, a, [&](double d) { m = std::max(m, d); }, &e))
        return e;
    return num(std::isinf(m) ? 0 : m);
}
Operand fnCount(EvalContext &ctx, std::vector<Operand> &a)
{
    double n = 0;
    for (const Operand &o : a) {
        if (o.isRef) {
            ctx.forEachCell(o.sheet, o.area, [&](int, int, const Value &v) {
                if (v.type == Value::Number)
                    ++n;
            });
        } else {
            double d;
            ErrorCode c;
            if (o.value.type == Value::Number || o.value.type == Value::Boolean ||
                (o.value.type == Value::Text && toNumber(o.value, &d, &c)))
                ++n;
        }
    }
    return num(n);
}
Operand fnCountA(EvalContext &ctx, std::vector<Operand> &a)
{
    double n = 0;
    for (const Operand &o : a) {
        if (o.isRef)
            ctx.forEachCell(o.sheet, o.area, [&](int, int, const Value &v) {
                if (v.type != Value::Empty)
                    ++n;
            });
        else if (o.value.type != Value::Empty)
            ++n;
    }
    return num(n);
}

// Rounds at 15 significant digits first so that 2.675 rounds like the value it shows.
double cleanRound(double x, int digits, int mode)
{
    const double f = std::pow(10.0, digits);
    double y = x * f;
    y = QString::number(y, 'g', 15).toDouble();
    double r;
    if (mode == 0)
        r = std::round(y);
    else if (mode > 0)
        r = y < 0 ? -std::ceil(-y) : std::ceil(y);
    else
        r = std::trunc(y);
    return r / f;
}
Operand fnRound(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, x);
    NUM(1, d);
    return num(cleanRound(x, int(std::trunc(d)), 0));
}
Operand fnRoundUp(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, x);
    NUM(1, d);
    return num(cleanRound(x, int(std::trunc(d)), 1));
}
Operand fnRoundDown(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, x);
    NUM(1, d);
    return num(cleanRound(x, int(std::trunc(d)), -1));
}
Operand fnInt(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, x);
    return num(std::floor(x));
}
Operand fnAbs(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, x);
    return num(std::fabs(x));
}
Operand fnMod(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, x);
    NUM(1, y);
    if (y == 0)
        return err(ErrorCode::Div0);
    return num(x - y * std::floor(x / y));
}
Operand fnSqrt(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, x);
    if (x < 0)
        return err(ErrorCode::Num);
    return num(std::sqrt(x));
}

Operand fnIf(EvalContext &ctx, std::vector<Operand> &a)
{
    bool c = false;
    Operand e;
    if (!argBool(ctx, a, 0, &c, &e))
        return e;
    const size_t pick = c ? 1 : 2;
    if (pick >= a.size())
        return boolean(c ? true : false);
    if (!a[pick].isRef && a[pick].value.type == Value::Empty)
        return num(0);
    return a[pick];
}
Operand fnAndOr(EvalContext &ctx, std::vector<Operand> &a, bool isAnd)
{
    bool result = isAnd, any = false;
    ErrorCode bad = ErrorCode::None;
    for (const Operand &o : a) {
        if (o.isRef) {
            ctx.forEachCell(o.sheet, o.area, [&](int, int, const Value &v) {
                if (v.type == Value::Error && bad == ErrorCode::None)
                    bad = v.error;
                if (v.type == Value::Number || v.type == Value::Boolean) {
                    any = true;
                    result = isAnd ? (result && v.number != 0) : (result || v.number != 0);
                }
            });
        } else {
            bool b = false;
            ErrorCode code = ErrorCode::None;
            if (!toBool(o.value, &b, &code))
                return err(code);
            any = true;
            result = isAnd ? (result && b) : (result || b);
        }
    }
    if (bad != ErrorCode::None)
        return err(bad);
    if (!any)
        return err(ErrorCode::Value);
    return boolean(result);
}
Operand fnAnd(EvalContext &ctx, std::vector<Operand> &a)
{
    return fnAndOr(ctx, a, true);
}
Operand fnOr(EvalContext &ctx, std::vector<Operand> &a)
{
    return fnAndOr(ctx, a, false);
}
Operand fnNot(EvalContext &ctx, std::vector<Operand> &a)
{
    bool b = false;
    Operand e;
    if (!argBool(ctx, a, 0, &b, &e))
        return e;
    return boolean(!b);
}
Operand fnIfError(EvalContext &ctx, std::vector<Operand> &a)
{
    const Value v = scalarOf(ctx, a[0]);
    if (v.isError())
        return a[1];
    return a[0].isRef ? Operand::of(v) : a[0];
}
Operand fnIsBlank(EvalContext &ctx, std::vector<Operand> &a)
{
    return boolean(a[0].isRef && scalarOf(ctx, a[0]).type == Value::Empty);
}
Operand fnIsError(EvalContext &ctx, std::vector<Operand> &a)
{
    return boolean(scalarOf(ctx, a[0]).isError());
}
Operand fnIsNumber(EvalContext &ctx, std::vector<Operand> &a)
{
    return boolean(scalarOf(ctx, a[0]).type == Value::Number);
}
Operand fnIsText(EvalContext &ctx, std::vector<Operand> &a)
{
    return boolean(scalarOf(ctx, a[0]).type == Value::Text);
}

Operand fnConcatenate(EvalContext &ctx, std::vector<Operand> &a)
{
    QString out;
    for (size_t i = 0; i < a.size(); ++i) {
        TXT(i, t);
        out += t;
    }
    return text(out);
}
Operand fnLeft(EvalContext &ctx, std::vector<Operand> &a)
{
    TXT(0, t);
    NUMD(1, n, 1);
    if (n < 0)
        return err(ErrorCode::Value);
    return text(t.left(qsizetype(std::min(n, 1e9))));
}
Operand fnRight(EvalContext &ctx, std::vector<Operand> &a)
{
    TXT(0, t);
    NUMD(1, n, 1);
    if (n < 0)
        return err(ErrorCode::Value);
    return text(t.right(qsizetype(std::min(n, 1e9))));
}
Operand fnMid(EvalContext &ctx, std::vector<Operand> &a)
{
    TXT(0, t);
    NUM(1, start);
    NUM(2, n);
    if (start < 1 || n < 0)
        return err(ErrorCode::Value);
    if (start > t.size())
        return text(QString());
    return text(t.mid(qsizetype(start) - 1, qsizetype(std::min(n, 1e9))));
}
Operand fnLen(EvalContext &ctx, std::vector<Operand> &a)
{
    TXT(0, t);
    return num(t.size());
}
Operand fnUpper(EvalContext &ctx, std::vector<Operand> &a)
{
    TXT(0, t);
    return text(t.toUpper());
}
Operand fnLower(EvalContext &ctx, std::vector<Operand> &a)
{
    TXT(0, t);
    return text(t.toLower());
}
Operand fnTrim(EvalContext &ctx, std::vector<Operand> &a)
{
    TXT(0, t);
    QString out;
    bool blank = false;
    for (QChar c : t.trimmed()) {
        if (c == QLatin1Char(' ')) {
            blank = true;
            continue;
        }
        if (blank && !out.isEmpty())
            out += QLatin1Char(' ');
        blank = false;
        out += c;
    }
    return text(out);
}
Operand fnText(EvalContext &ctx, std::vector<Operand> &a)
{
    const Value v = scalarOf(ctx, a[0]);
    TXT(1, code);
    if (v.isError())
        return err(v.error);
    double d = 0;
    ErrorCode c;
    if (v.type == Value::Text && !toNumber(v, &d, &c))
        return text(numfmt::formatText(v.text, code).text);
    if (!toNumber(v, &d, &c))
        return err(c);
    return text(numfmt::formatNumber(d, code).text);
}
Operand fnValue(EvalContext &ctx, std::vector<Operand> &a)
{
    const Value v = scalarOf(ctx, a[0]);
    double d = 0;
    ErrorCode c = ErrorCode::None;
    if (v.type == Value::Boolean)
        return err(ErrorCode::Value);
    if (!toNumber(v, &d, &c))
        return err(c);
    return num(d);
}

Operand fnDate(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, y);
    NUM(1, m);
    NUM(2, d);
    int year = int(std::trunc(y));
    if (year >= 0 && year < 1900)
        year += 1900;
    if (year < 1900 || year > 9999)
        return err(ErrorCode::Num);
    const QDate base = QDate(year, 1, 1).addMonths(int(std::trunc(m)) - 1);
    const double serial = numfmt::dateToSerial(base) + std::trunc(d) - 1;
    if (serial < 0)
        return err(ErrorCode::Num);
    return num(serial);
}
bool serialDate(EvalContext &ctx, std::vector<Operand> &a, QDate *out, Operand *e)
{
    double s = 0;
    if (!argNumber(ctx, a, 0, &s, e))
        return false;
    if (s < 0) {
        *e = err(ErrorCode::Num);
        return false;
    }
    *out = numfmt::serialToDate(s);
    return true;
}
Operand fnYear(EvalContext &ctx, std::vector<Operand> &a)
{
    QDate d;
    Operand e;
    if (!serialDate(ctx, a, &d, &e))
        return e;
    return num(d.year());
}
Operand fnMonth(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, s);
    if (s < 0)
        return err(ErrorCode::Num);
    if (std::floor(s) == 60) // the leap day the 1900 date system counts
        return num(2);
    return num(numfmt::serialToDate(s).month());
}
Operand fnDay(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, s);
    if (s < 0)
        return err(ErrorCode::Num);
    if (std::floor(s) == 60)
        return num(29);
    if (std::floor(s) == 0)
        return num(0);
    return num(numfmt::serialToDate(s).day());
}
Operand fnToday(EvalContext &, std::vector<Operand> &)
{
    return num(numfmt::dateToSerial(rt::now().date()));
}
Operand fnNow(EvalContext &, std::vector<Operand> &)
{
    return num(numfmt::dateTimeToSerial(rt::now()));
}

// ---- financial ----

double fvOf(double r, double n, double pmt, double pv, double type)
{
    if (r == 0)
        return -(pv + pmt * n);
    const double g = std::pow(1 + r, n);
    return -(pv * g + pmt * (1 + r * type) * (g - 1) / r);
}
Operand fnPmt(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, r);
    NUM(1, n);
    NUM(2, pv);
    NUMD(3, fv, 0);
    NUMD(4, type, 0);
    type = type != 0 ? 1 : 0;
    if (n == 0)
        return err(ErrorCode::Num);
    if (r == 0)
        return num(-(pv + fv) / n);
    const double g = std::pow(1 + r, n);
    return num(-(r * (fv + pv * g)) / ((1 + r * type) * (g - 1)));
}
Operand fnPv(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, r);
    NUM(1, n);
    NUM(2, pmt);
    NUMD(3, fv, 0);
    NUMD(4, type, 0);
    type = type != 0 ? 1 : 0;
    if (r == 0)
        return num(-(fv + pmt * n));
    const double g = std::pow(1 + r, n);
    return num(-(fv + pmt * (1 + r * type) * (g - 1) / r) / g);
}
Operand fnFv(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, r);
    NUM(1, n);
    NUM(2, pmt);
    NUMD(3, pv, 0);
    NUMD(4, type, 0);
    return num(fvOf(r, n, pmt, pv, type != 0 ? 1 : 0));
}
Operand fnNper(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, r);
    NUM(1, pmt);
    NUM(2, pv);
    NUMD(3, fv, 0);
    NUMD(4, type, 0);
    type = type != 0 ? 1 : 0;
    if (r == 0) {
        if (pmt == 0)
            return err(ErrorCode::Num);
        return num(-(pv + fv) / pmt);
    }
    const double x = (pmt * (1 + r * type) - fv * r) / (pmt * (1 + r * type) + pv * r);
    if (x <= 0 || r <= -1)
        return err(ErrorCode::Num);
    return num(std::log(x) / std::log(1 + r));
}
Operand fnNpv(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, r);
    if (r == -1)
        return err(ErrorCode::Div0);
    std::vector<Operand> rest(a.begin() + 1, a.end());
    double s = 0;
    int i = 0;
    Operand e;
    if (!eachNumber(
            ctx, rest, [&](double v) { s += v / std::pow(1 + r, ++i); }, &e))
        return e;
    return num(s);
}
Operand fnIrr(EvalContext &ctx, std::vector<Operand> &a)
{
    std::vector<double> cf;
    std::vector<Operand> first(a.begin(), a.begin() + 1);
    Operand e;
    if (!eachNumber(
            ctx, first, [&](double v) { cf.push_back(v); }, &e))
        return e;
    NUMD(1, guess, 0.1);
    bool pos = false, neg = false;
    for (double v : cf) {
        pos |= v > 0;
        neg |= v < 0;
    }
    if (!pos || !neg)
        return err(ErrorCode::Num);
    double r = guess;
    for (int it = 0; it < 100; ++it) {
        double f = 0, df = 0;
        for (size_t k = 0; k < cf.size(); ++k) {
            const double g = std::pow(1 + r, double(k));
            f += cf[k] / g;
            df -= k * cf[k] / (g * (1 + r));
        }
        if (df == 0)
            break;
        const double next = r - f / df;
        if (!std::isfinite(next) || next <= -1)
            break;
        if (std::fabs(next - r) < 1e-12)
            return num(next);
        r = next;
    }
    return err(ErrorCode::Num);
}
Operand fnRate(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, n);
    NUM(1, pmt);
    NUM(2, pv);
    NUMD(3, fv, 0);
    NUMD(4, type, 0);
    NUMD(5, guess, 0.1);
    type = type != 0 ? 1 : 0;
    double r = guess;
    for (int it = 0; it < 100; ++it) {
        // Newton's method on y(r) = pv*(1+r)^n + pmt*(1+r*type)*((1+r)^n-1)/r + fv, with a
        // numerical slope.
        const double h = 1e-7 * std::max(1.0, std::fabs(r));
        const double y = fv - fvOf(r, n, pmt, pv, type);
        const double y1 = fv - fvOf(r + h, n, pmt, pv, type);
        const double d = (y1 - y) / h;
        if (d == 0)
            break;
        const double next = r - y / d;
        if (!std::isfinite(next) || next <= -1)
            break;
        if (std::fabs(next - r) < 1e-12)
            return num(next);
        r = next;
    }
    return err(ErrorCode::Num);
}

// ---- lookup ----

bool matchesCriterion(const Value &v, const QString &crit, const Value &critValue)
{
    // A criterion is a value (equality) or a text with a leading comparison operator.
    QString op, rest = crit;
    if (critValue.type == Value::Text) {
        for (const char *o : {"<=", ">=", "<>", "<", ">", "="}) {
            if (crit.startsWith(QLatin1String(o))) {
                op = QLatin1String(o);
                rest = crit.mid(op.size());
                break;
            }
        }
    }
    Value target = critValue;
    if (critValue.type == Value::Text) {
        double d;
        ErrorCode c;
        const Value t = Value::fromText(rest);
        if (!rest.isEmpty() && toNumber(t, &d, &c))
            target = Value::fromNumber(d);
        else if (rest.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
                 rest.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
            target = Value::fromBool(rest.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0);
        else
            target = t;
    }
    if (op.isEmpty() || op == QLatin1String("=")) {
        if (target.type == Value::Text) {
            if (v.type != Value::Text)
                return target.text.isEmpty() && v.type == Value::Empty;
            if (target.text.contains(QLatin1Char('*')) || target.text.contains(QLatin1Char('?'))) {
                const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(target.text),
                                            QRegularExpression::CaseInsensitiveOption);
                return re.match(v.text).hasMatch();
            }
            return v.text.compare(target.text, Qt::CaseInsensitive) == 0;
        }
        if (v.type != target.type && !(v.type == Value::Number && target.type == Value::Number))
            return false;
        return compareValues(v, target) == 0;
    }
    if (op == QLatin1String("<>")) {
        if (target.type == Value::Text && v.type == Value::Text)
            return v.text.compare(target.text, Qt::CaseInsensitive) != 0;
        return v.type != target.type || compareValues(v, target) != 0;
    }
    if (v.type == Value::Empty || (v.type == Value::Number) != (target.type == Value::Number) || v.type == Value::Error)
        return false;
    const int c = compareValues(v, target);
    if (op == QLatin1String("<"))
        return c < 0;
    if (op == QLatin1String(">"))
        return c > 0;
    if (op == QLatin1String("<="))
        return c <= 0;
    return c >= 0;
}

Operand countOrSumIf(EvalContext &ctx, std::vector<Operand> &a, bool sum)
{
    if (!a[0].isRef)
        return err(ErrorCode::Value);
    const Value cv = scalarOf(ctx, a[1]);
    if (cv.isError())
        return err(cv.error);
    const QString crit = toText(cv);
    const Range &r = a[0].area;
    Range sr = r;
    int sumSheet = a[0].sheet;
    if (sum && a.size() > 2 && !isMissing(a, 2)) {
        if (!a[2].isRef)
            return err(ErrorCode::Value);
        sr = a[2].area;
        sumSheet = a[2].sheet;
    }
    double total = 0;
    const bool emptyCrit = crit.isEmpty() || crit == QLatin1String("=");
    for (int row = r.row1; row <= r.row2; ++row) {
        for (int col = r.col1; col <= r.col2; ++col) {
            const Value v = ctx.cellValue(a[0].sheet, row, col);
            if (v.type == Value::Empty && !emptyCrit && !crit.startsWith(QLatin1String("<>")))
                continue;
            if (!matchesCriterion(v, crit, cv))
                continue;
            if (!sum) {
                total += 1;
                continue;
            }
            const Value s = ctx.cellValue(sumSheet, sr.row1 + row - r.row1, sr.col1 + col - r.col1);
            if (s.type == Value::Number)
                total += s.number;
        }
        if (r.row2 - r.row1 > 20000)
            break;
    }
    return num(total);
}
Operand fnSumIf(EvalContext &ctx, std::vector<Operand> &a)
{
    return countOrSumIf(ctx, a, true);
}
Operand fnCountIf(EvalContext &ctx, std::vector<Operand> &a)
{
    return countOrSumIf(ctx, a, false);
}

// Position (0-based) in a row or column of values; -1 when not found.
int lookupIn(EvalContext &ctx, const Value &key, int count, const std::function<Value(int)> &at, int mode)
{
    if (mode == 0) {
        for (int i = 0; i < count; ++i) {
            const Value v = at(i);
            if (key.type == Value::Text && v.type == Value::Text &&
                (key.text.contains(QLatin1Char('*')) || key.text.contains(QLatin1Char('?')))) {
                if (matchesCriterion(v, key.text, key))
                    return i;
            } else if (v.type != Value::Empty && typeRank(v) == typeRank(key) && compareValues(v, key) == 0) {
                return i;
            }
        }
        return -1;
    }
    // Sorted lookup: the last value not greater than the key (mode 1) or not less (mode -1).
    int found = -1;
    for (int i = 0; i < count; ++i) {
        const Value v = at(i);
        if (v.type == Value::Empty || typeRank(v) != typeRank(key))
            continue;
        const int c = compareValues(v, key);
        if (mode > 0) {
            if (c <= 0)
                found = i;
            else
                break;
        } else {
            if (c >= 0)
                found = i;
            else
                break;
        }
    }
    return found;
}

Operand fnVHLookup(EvalContext &ctx, std::vector<Operand> &a, bool vertical)
{
    const Value key = scalarOf(ctx, a[0]);
    if (key.isError())
        return err(key.error);
    if (!a[1].isRef)
        return err(ErrorCode::Value);
    NUM(2, idx);
    bool approx = true;
    if (!isMissing(a, 3)) {
        Operand e;
        if (!argBool(ctx, a, 3, &approx, &e))
            return e;
    }
    const Range &r = a[1].area;
    const int sheetId = a[1].sheet;
    const int index = int(std::trunc(idx));
    if (index < 1)
        return err(ErrorCode::Value);
    if (index > (vertical ? r.cols() : r.rows()))
        return err(ErrorCode::Ref);
    const int count = vertical ? r.rows() : r.cols();
    const int pos = lookupIn(
        ctx, key, std::min(count, kMaxRows),
        [&](int i) {
            return vertical ? ctx.cellValue(sheetId, r.row1 + i, r.col1) : ctx.cellValue(sheetId, r.row1, r.col1 + i);
        },
        approx ? 1 : 0);
    if (pos < 0)
        return err(ErrorCode::NA);
    return vertical ? Operand::of(ctx.cellValue(sheetId, r.row1 + pos, r.col1 + index - 1))
                    : Operand::of(ctx.cellValue(sheetId, r.row1 + index - 1, r.col1 + pos));
}
Operand fnVLookup(EvalContext &ctx, std::vector<Operand> &a)
{
    return fnVHLookup(ctx, a, true);
}
Operand fnHLookup(EvalContext &ctx, std::vector<Operand> &a)
{
    return fnVHLookup(ctx, a, false);
}
Operand fnMatch(EvalContext &ctx, std::vector<Operand> &a)
{
    const Value key = scalarOf(ctx, a[0]);
    if (key.isError())
        return err(key.error);
    if (!a[1].isRef)
        return err(ErrorCode::NA);
    NUMD(2, mode, 1);
    const Range &r = a[1].area;
    if (r.rows() > 1 && r.cols() > 1)
        return err(ErrorCode::NA);
    const bool vertical = r.cols() == 1;
    const int sheetId = a[1].sheet;
    const int count = std::min(vertical ? r.rows() : r.cols(), kMaxRows);
    const int m = mode > 0 ? 1 : (mode < 0 ? -1 : 0);
    const int pos = lookupIn(
        ctx, key, count,
        [&](int i) {
            return vertical ? ctx.cellValue(sheetId, r.row1 + i, r.col1) : ctx.cellValue(sheetId, r.row1, r.col1 + i);
        },
        m);
    if (pos < 0)
        return err(ErrorCode::NA);
    return num(pos + 1);
}
Operand fnIndex(EvalContext &ctx, std::vector<Operand> &a)
{
    if (!a[0].isRef)
        return err(ErrorCode::Value);
    const Range &r = a[0].area;
    NUMD(1, rowArg, 0);
    NUMD(2, colArg, 0);
    int row = int(std::trunc(rowArg)), col = int(std::trunc(colArg));
    if (a.size() < 3 && r.rows() == 1 && r.cols() > 1) {
        col = row;
        row = 0;
    }
    if (row < 0 || col < 0 || row > r.rows() || col > r.cols())
        return err(ErrorCode::Ref);
    Range out = r;
    if (row > 0)
        out.row1 = out.row2 = r.row1 + row - 1;
    if (col > 0)
        out.col1 = out.col2 = r.col1 + col - 1;
    return Operand::ref(a[0].sheet, out);
}

const FunctionInfo kFunctions[] = {
    {"ABS", 1, 1, false, fnAbs},
    {"AND", 1, -1, false, fnAnd},
    {"AVERAGE", 1, -1, false, fnAverage},
    {"CONCATENATE", 1, -1, false, fnConcatenate},
    {"COUNT", 1, -1, false, fnCount},
    {"COUNTA", 1, -1, false, fnCountA},
    {"COUNTIF", 2, 2, false, fnCountIf},
    {"DATE", 3, 3, false, fnDate},
    {"DAY", 1, 1, false, fnDay},
    {"FV", 3, 5, false, fnFv},
    {"HLOOKUP", 3, 4, false, fnHLookup},
    {"IF", 2, 3, false, fnIf},
    {"IFERROR", 2, 2, false, fnIfError},
    {"INDEX", 2, 3, false, fnIndex},
    {"INT", 1, 1, false, fnInt},
    {"IRR", 1, 2, false, fnIrr},
    {"ISBLANK", 1, 1, false, fnIsBlank},
    {"ISERROR", 1, 1, false, fnIsError},
    {"ISNUMBER", 1, 1, false, fnIsNumber},
    {"ISTEXT", 1, 1, false, fnIsText},
    {"LEFT", 1, 2, false, fnLeft},
    {"LEN", 1, 1, false, fnLen},
    {"LOWER", 1, 1, false, fnLower},
    {"MATCH", 2, 3, false, fnMatch},
    {"MAX", 1, -1, false, fnMax},
    {"MID", 3, 3, false, fnMid},
    {"MIN", 1, -1, false, fnMin},
    {"MOD", 2, 2, false, fnMod},
    {"MONTH", 1, 1, false, fnMonth},
    {"NOT", 1, 1, false, fnNot},
    {"NOW", 0, 0, true, fnNow},
    {"NPER", 3, 5, false, fnNper},
    {"NPV", 2, -1, false, fnNpv},
    {"OR", 1, -1, false, fnOr},
    {"PMT", 3, 5, false, fnPmt},
    {"PRODUCT", 1, -1, false, fnProduct},
    {"PV", 3, 5, false, fnPv},
    {"RATE", 3, 6, false, fnRate},
    {"RIGHT", 1, 2, false, fnRight},
    {"ROUND", 2, 2, false, fnRound},
    {"ROUNDDOWN", 2, 2, false, fnRoundDown},
    {"ROUNDUP", 2, 2, false, fnRoundUp},
    {"SQRT", 1, 1, false, fnSqrt},
    {"SUM", 1, -1, false, fnSum},
    {"SUMIF", 2, 3, false, fnSumIf},
    {"TEXT", 2, 2, false, fnText},
    {"TODAY", 0, 0, true, fnToday},
    {"TRIM", 1, 1, false, fnTrim},
    {"UPPER", 1, 1, false, fnUpper},
    {"VALUE", 1, 1, false, fnValue},
    {"VLOOKUP", 3, 4, false, fnVLookup},
    {"YEAR", 1, 1, false, fnYear},
};

} // namespace

int functionIndex(const QString &upperName)
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        for (int i = 0; i < int(std::size(kFunctions)); ++i)
            h.insert(QString::fromLatin1(kFunctions[i].name), i);
        return h;
    }();
    return index.value(upperName, -1);
}

const FunctionInfo &functionInfo(int index)
{
    return kFunctions[index];
}

} // namespace sheet
