// Criteria as COUNTIF, SUMIF and wildcard lookups read them.
#include "functionsupport.h"

#include <QRegularExpression>

#include <algorithm>

namespace sheet::fn {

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
    const bool emptyCounts = (emptyCrit || crit.startsWith(QLatin1String("<>"))) && matchesCriterion(Value(), crit, cv);
    // Rows below the last stored one are empty (on both sheets, when a sum range is given):
    // they are counted, not walked.
    int lastRow = std::max(r.row1 - 1, std::min(r.row2, ctx.lastStoredRow(a[0].sheet)));
    if (sum)
        lastRow = std::max(lastRow, std::min(r.row2, ctx.lastStoredRow(sumSheet) - sr.row1 + r.row1));
    for (int row = r.row1; row <= lastRow; ++row) {
        for (int col = r.col1; col <= r.col2; ++col) {
            const Value v = ctx.cellValue(a[0].sheet, row, col);
            if (v.type == Value::Empty && !emptyCounts)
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
    if (!sum && emptyCounts)
        total += double(r.row2 - lastRow) * r.cols();
    return num(total);
}

} // namespace sheet::fn
