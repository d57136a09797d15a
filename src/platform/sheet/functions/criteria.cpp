// Criteria as COUNTIF, SUMIF and wildcard lookups read them.
#include "functionsupport.h"

#include <QList>

#include <algorithm>

namespace sheet::fn {

std::vector<WildcardUnit> compileWildcards(const QString &pattern)
{
    std::vector<WildcardUnit> units;
    const QList<uint> cps = pattern.toUcs4();
    for (qsizetype i = 0; i < cps.size(); ++i) {
        const char32_t c = cps[i];
        if (c == U'~' && i + 1 < cps.size() && (cps[i + 1] == U'*' || cps[i + 1] == U'?' || cps[i + 1] == U'~')) {
            units.push_back({WildcardUnit::Literal, char32_t(cps[++i])});
        } else if (c == U'*') {
            if (units.empty() || units.back().kind != WildcardUnit::AnyRun)
                units.push_back({WildcardUnit::AnyRun, 0});
        } else if (c == U'?') {
            units.push_back({WildcardUnit::AnyOne, 0});
        } else {
            units.push_back({WildcardUnit::Literal, c});
        }
    }
    return units;
}

namespace {

char32_t foldCase(char32_t c)
{
    return QChar::toCaseFolded(c);
}

// Matches the whole text against the units, case-insensitively; * backtracks to the last star only,
// which is enough for a pattern without character classes.
bool matchUnits(const std::vector<WildcardUnit> &units, const QString &text)
{
    const QList<uint> t = text.toUcs4();
    size_t p = 0;
    qsizetype s = 0;
    size_t starP = size_t(-1);
    qsizetype starS = 0;
    while (s < t.size()) {
        if (p < units.size() && units[p].kind == WildcardUnit::AnyRun) {
            starP = p++;
            starS = s;
        } else if (p < units.size() &&
                   (units[p].kind == WildcardUnit::AnyOne || foldCase(units[p].ch) == foldCase(char32_t(t[s])))) {
            ++p;
            ++s;
        } else if (starP != size_t(-1)) {
            p = starP + 1;
            s = ++starS;
        } else {
            return false;
        }
    }
    while (p < units.size() && units[p].kind == WildcardUnit::AnyRun)
        ++p;
    return p == units.size();
}

bool isRelational(Criterion::Op op)
{
    return op != Criterion::Equal && op != Criterion::NotEqual;
}

} // namespace

bool wildcardMatches(const QString &text, const QString &pattern)
{
    return matchUnits(compileWildcards(pattern), text);
}

Criterion::Criterion(const Value &critValue)
{
    if (critValue.type != Value::Text) {
        // A number, truth value or error stands for itself; an empty cell as criterion is 0.
        target = critValue.type == Value::Empty ? Value::fromNumber(0) : critValue;
        return;
    }
    QString rest = critValue.text;
    static const struct {
        const char *text;
        Op op;
    } kOps[] = {{"<=", LessEqual}, {">=", GreaterEqual}, {"<>", NotEqual}, {"<", Less}, {">", Greater}, {"=", Equal}};
    for (const auto &o : kOps) {
        if (rest.startsWith(QLatin1String(o.text))) {
            op = o.op;
            explicitOp = true;
            rest = rest.mid(qsizetype(qstrlen(o.text)));
            break;
        }
    }
    double d = 0;
    ErrorCode code = ErrorCode::None;
    if (rest.isEmpty())
        target = Value();
    else if (toNumber(Value::fromText(rest), &d, &code))
        target = Value::fromNumber(d);
    else if (rest.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
        target = Value::fromBool(true);
    else if (rest.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
        target = Value::fromBool(false);
    else if (const ErrorCode e = errorCodeFromText(rest); e != ErrorCode::None)
        target = Value::fromError(e);
    else
        target = Value::fromText(rest);
    if (target.type == Value::Text && !isRelational(op))
        pattern = compileWildcards(rest);
}

bool Criterion::equals(const Value &v) const
{
    switch (target.type) {
    case Value::Empty:
        // "=" alone asks for empty cells; "" also takes texts with nothing in them.
        return v.type == Value::Empty || (!explicitOp && v.type == Value::Text && v.text.isEmpty());
    case Value::Number: {
        double d = 0;
        ErrorCode code = ErrorCode::None;
        if (v.type == Value::Number)
            return equalToFifteenDigits(v.number, target.number);
        // A text that reads as a number is that number here.
        if (v.type == Value::Text && !v.text.trimmed().isEmpty() && toNumber(v, &d, &code))
            return equalToFifteenDigits(d, target.number);
        return false;
    }
    case Value::Boolean:
        return v.type == Value::Boolean && (v.number != 0) == (target.number != 0);
    case Value::Error:
        return v.type == Value::Error && v.error == target.error;
    case Value::Text:
        return v.type == Value::Text && matchUnits(pattern, v.text);
    }
    return false;
}

bool Criterion::matches(const Value &v) const
{
    if (op == Equal)
        return equals(v);
    if (op == NotEqual)
        return !equals(v);
    // Ordering compares like with like only: numbers with numbers, texts with texts.
    if (target.type == Value::Empty || v.type != target.type || v.type == Value::Error)
        return false;
    const int c = compareValues(v, target);
    switch (op) {
    case Less:
        return c < 0;
    case Greater:
        return c > 0;
    case LessEqual:
        return c <= 0;
    default:
        return c >= 0;
    }
}

Operand countOrSumIf(EvalContext &ctx, std::vector<Operand> &a, bool sum)
{
    if (!a[0].isRef)
        return err(ErrorCode::Value);
    const Value cv = scalarOf(ctx, a[1]);
    if (cv.isError())
        return err(cv.error);
    const Criterion crit(cv);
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
    const bool emptyCounts = crit.matches(Value());
    // Rows below the last stored one are empty (on both sheets, when a sum range is given):
    // they are counted, not walked.
    int lastRow = std::max(r.row1 - 1, std::min(r.row2, ctx.lastStoredRow(a[0].sheet)));
    if (sum)
        lastRow = std::max(lastRow, std::min(r.row2, ctx.lastStoredRow(sumSheet) - sr.row1 + r.row1));
    for (int row = r.row1; row <= lastRow; ++row) {
        for (int col = r.col1; col <= r.col2; ++col) {
            const Value v = ctx.cellValue(a[0].sheet, row, col);
            if (!crit.matches(v))
                continue;
            if (!sum) {
                total += 1;
                continue;
            }
            // Numbers add up, texts and truth values do not; an error in a chosen cell is the result.
            const Value s = ctx.cellValue(sumSheet, sr.row1 + row - r.row1, sr.col1 + col - r.col1);
            if (s.type == Value::Number)
                total += s.number;
            else if (s.type == Value::Error)
                return err(s.error);
        }
    }
    if (!sum && emptyCounts)
        total += double(r.row2 - lastRow) * r.cols();
    return num(total);
}

} // namespace sheet::fn
