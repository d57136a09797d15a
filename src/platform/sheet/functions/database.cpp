// Database functions: a range whose first row names its fields, searched with a criteria range
// whose first row names fields too. The conditions in one row of the criteria must all hold (AND);
// any row holding is enough (OR).
#include "functionsupport.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace sheet::fn {

Operand aggregate(Aggregate kind, const std::vector<double> &xs, int nonEmpty)
{
    const double n = double(xs.size());
    auto sum = [&xs]() {
        double s = 0;
        for (double x : xs)
            s += x;
        return s;
    };
    // Sum of squared distances from the mean, from the mean first so that large offsets cancel.
    auto squares = [&]() {
        const double mean = sum() / n;
        double s = 0;
        for (double x : xs)
            s += (x - mean) * (x - mean);
        return s;
    };
    switch (kind) {
    case Aggregate::Average:
        return xs.empty() ? err(ErrorCode::Div0) : num(sum() / n);
    case Aggregate::Count:
        return num(n);
    case Aggregate::CountA:
        return num(nonEmpty);
    case Aggregate::Max:
        return num(xs.empty() ? 0 : *std::max_element(xs.begin(), xs.end()));
    case Aggregate::Min:
        return num(xs.empty() ? 0 : *std::min_element(xs.begin(), xs.end()));
    case Aggregate::Product: {
        if (xs.empty())
            return num(0);
        double p = 1;
        for (double x : xs)
            p *= x;
        return num(p);
    }
    case Aggregate::Sum:
        return num(sum());
    case Aggregate::StDev:
    case Aggregate::Var:
        if (xs.size() < 2)
            return err(ErrorCode::Div0);
        return num(kind == Aggregate::Var ? squares() / (n - 1) : std::sqrt(squares() / (n - 1)));
    case Aggregate::StDevP:
    case Aggregate::VarP:
        if (xs.empty())
            return err(ErrorCode::Div0);
        return num(kind == Aggregate::VarP ? squares() / n : std::sqrt(squares() / n));
    }
    return err(ErrorCode::Value);
}

namespace {

// The column (0-based) of a field of the database: by its label, ignoring case, or by number.
// Empty when there is no such field.
std::optional<int> fieldColumn(EvalContext &ctx, int sheetId, const Range &db, const Value &field)
{
    if (field.type == Value::Number || field.type == Value::Boolean) {
        int col = 0;
        if (!truncToInt(field.number, &col) || col < 1 || col > db.cols())
            return std::nullopt;
        return col - 1;
    }
    if (field.type != Value::Text)
        return std::nullopt;
    for (int c = db.col1; c <= db.col2; ++c) {
        const Value label = ctx.cellValue(sheetId, db.row1, c);
        if (label.type != Value::Empty &&
            toText(label).trimmed().compare(field.text.trimmed(), Qt::CaseInsensitive) == 0)
            return c - db.col1;
    }
    return std::nullopt;
}

// One condition of the criteria: a field of the database and what its value must satisfy.
struct Condition {
    int column = -1; // -1: the label names no field, so nothing satisfies the condition
    Criterion criterion;
};

// A text criterion without a comparison in front asks for texts that begin with it.
Value beginsWith(const Value &v)
{
    if (v.type != Value::Text || v.text.isEmpty())
        return v;
    const QChar c = v.text.at(0);
    if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>'))
        return v;
    double d = 0;
    ErrorCode e = ErrorCode::None;
    if (toNumber(v, &d, &e))
        return v;
    return Value::fromText(v.text + QLatin1Char('*'));
}

// The records (rows of the database under its labels, as sheet rows) the criteria choose; false
// with *e set when the arguments are no database or criteria.
bool chosenRows(EvalContext &ctx, const Operand &dbArg, const Operand &critArg, std::vector<int> *rows, Operand *e)
{
    if (!dbArg.isSingleArea() || !critArg.isSingleArea()) {
        *e = err(ErrorCode::Value);
        return false;
    }
    const Range &db = dbArg.area;
    const Range &cr = critArg.area;
    if (cr.rows() < 2) {
        *e = err(ErrorCode::Value);
        return false;
    }
    std::vector<std::vector<Condition>> alternatives;
    for (int r = cr.row1 + 1; r <= cr.row2; ++r) {
        std::vector<Condition> all;
        for (int c = cr.col1; c <= cr.col2; ++c) {
            const Value cond = ctx.cellValue(critArg.sheet, r, c);
            if (cond.type == Value::Empty)
                continue;
            const Value label = ctx.cellValue(critArg.sheet, cr.row1, c);
            const std::optional<int> col = label.type == Value::Empty
                                               ? std::nullopt
                                               : fieldColumn(ctx, dbArg.sheet, db, Value::fromText(toText(label)));
            all.push_back({col.value_or(-1), Criterion(beginsWith(cond))});
        }
        alternatives.push_back(std::move(all));
    }
    const int last = std::min(db.row2, std::max(db.row1, ctx.lastStoredRow(dbArg.sheet)));
    for (int r = db.row1 + 1; r <= last; ++r) {
        const bool chosen =
            std::any_of(alternatives.begin(), alternatives.end(), [&](const std::vector<Condition> &all) {
                return std::all_of(all.begin(), all.end(), [&](const Condition &c) {
                    return c.column >= 0 && c.criterion.matches(ctx.cellValue(dbArg.sheet, r, db.col1 + c.column));
                });
            });
        if (chosen)
            rows->push_back(r);
    }
    return true;
}

// The values of the field in the chosen records; false with *e set when the field is none.
// Numbers are gathered for the aggregate; nonEmpty counts every value.
bool fieldValues(EvalContext &ctx, std::vector<Operand> &a, bool fieldOptional, std::vector<Value> *values, Operand *e)
{
    std::vector<int> rows;
    if (!chosenRows(ctx, a[0], a[2], &rows, e))
        return false;
    if (fieldOptional && isMissing(a, 1)) {
        // Without a field every chosen record counts once.
        values->assign(rows.size(), Value::fromNumber(0));
        return true;
    }
    const Value field = scalarOf(ctx, a[1]);
    if (field.isError()) {
        *e = err(field.error);
        return false;
    }
    const std::optional<int> col = fieldColumn(ctx, a[0].sheet, a[0].area, field);
    if (!col) {
        *e = err(ErrorCode::Value);
        return false;
    }
    for (int r : rows)
        values->push_back(ctx.cellValue(a[0].sheet, r, a[0].area.col1 + *col));
    return true;
}

Operand databaseAggregate(EvalContext &ctx, std::vector<Operand> &a, Aggregate kind)
{
    std::vector<Value> values;
    Operand e;
    if (!fieldValues(ctx, a, kind == Aggregate::Count || kind == Aggregate::CountA, &values, &e))
        return e;
    std::vector<double> xs;
    int nonEmpty = 0;
    for (const Value &v : values) {
        if (v.type == Value::Error && kind != Aggregate::CountA && kind != Aggregate::Count)
            return err(v.error);
        if (v.type != Value::Empty)
            ++nonEmpty;
        if (v.type == Value::Number)
            xs.push_back(v.number);
    }
    return aggregate(kind, xs, nonEmpty);
}

#define DATABASE_FUNCTION(name, kind)                                                                                  \
    Operand name(EvalContext &ctx, std::vector<Operand> &a)                                                            \
    {                                                                                                                  \
        return databaseAggregate(ctx, a, Aggregate::kind);                                                             \
    }
DATABASE_FUNCTION(fnDAverage, Average)
DATABASE_FUNCTION(fnDCount, Count)
DATABASE_FUNCTION(fnDCountA, CountA)
DATABASE_FUNCTION(fnDMax, Max)
DATABASE_FUNCTION(fnDMin, Min)
DATABASE_FUNCTION(fnDProduct, Product)
DATABASE_FUNCTION(fnDStDev, StDev)
DATABASE_FUNCTION(fnDStDevP, StDevP)
DATABASE_FUNCTION(fnDSum, Sum)
DATABASE_FUNCTION(fnDVar, Var)
DATABASE_FUNCTION(fnDVarP, VarP)
#undef DATABASE_FUNCTION

// DGET: the one value the criteria choose; #VALUE! when none is chosen, #NUM! when several are.
Operand fnDGet(EvalContext &ctx, std::vector<Operand> &a)
{
    std::vector<Value> values;
    Operand e;
    if (!fieldValues(ctx, a, false, &values, &e))
        return e;
    if (values.empty())
        return err(ErrorCode::Value);
    if (values.size() > 1)
        return err(ErrorCode::Num);
    return Operand::of(values.front().type == Value::Empty ? Value::fromNumber(0) : values.front());
}

// clang-format off
const FunctionInfo kFunctions[] = {
    {"DAVERAGE", 3, 3, false, fnDAverage},
    {"DCOUNT", 3, 3, false, fnDCount},
    {"DCOUNTA", 3, 3, false, fnDCountA},
    {"DGET", 3, 3, false, fnDGet},
    {"DMAX", 3, 3, false, fnDMax},
    {"DMIN", 3, 3, false, fnDMin},
    {"DPRODUCT", 3, 3, false, fnDProduct},
    {"DSTDEV", 3, 3, false, fnDStDev},
    {"DSTDEVP", 3, 3, false, fnDStDevP},
    {"DSUM", 3, 3, false, fnDSum},
    {"DVAR", 3, 3, false, fnDVar},
    {"DVARP", 3, 3, false, fnDVarP},
};
// clang-format on

} // namespace

std::span<const FunctionInfo> databaseFunctions()
{
    return kFunctions;
}

} // namespace sheet::fn
