// Lookup functions: finding a value in a row or column of a range.
#include "functionsupport.h"

#include <algorithm>
#include <cmath>

namespace sheet::fn {

namespace {

// MATCH's match types, which VLOOKUP and HLOOKUP share: the sorted ones take the last value not
// above the key (NotAbove) or not below it (NotBelow).
enum MatchType { MatchNotAbove = 1, MatchExact = 0, MatchNotBelow = -1 };

// Position (0-based) of key in the first column (vertical) or row of r; -1 when not found.
int lookupIn(EvalContext &ctx, const Value &key, int sheetId, const Range &r, bool vertical, MatchType type)
{
    // Cells below the last stored row are empty: they never match.
    const int count = vertical ? std::min(r.rows(), std::max(0, ctx.lastStoredRow(sheetId) - r.row1 + 1)) : r.cols();
    auto at = [&](int i) {
        return vertical ? ctx.cellValue(sheetId, r.row1 + i, r.col1) : ctx.cellValue(sheetId, r.row1, r.col1 + i);
    };
    if (type == MatchExact) {
        for (int i = 0; i < count; ++i) {
            const Value v = at(i);
            if (key.type == Value::Text && v.type == Value::Text &&
                (key.text.contains(QLatin1Char('*')) || key.text.contains(QLatin1Char('?')) ||
                 key.text.contains(QLatin1Char('~')))) {
                if (wildcardMatches(v.text, key.text))
                    return i;
            } else if (v.type != Value::Empty && typeRank(v) == typeRank(key) && compareValues(v, key) == 0) {
                return i;
            }
        }
        return -1;
    }
    int found = -1;
    for (int i = 0; i < count; ++i) {
        const Value v = at(i);
        if (v.type == Value::Empty || typeRank(v) != typeRank(key))
            continue;
        const int c = compareValues(v, key);
        if (type == MatchNotAbove ? c > 0 : c < 0)
            break;
        found = i;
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
    int index = 0;
    if (!truncToInt(idx, &index) || index < 1)
        return err(ErrorCode::Value);
    if (index > (vertical ? r.cols() : r.rows()))
        return err(ErrorCode::Ref);
    const int pos = lookupIn(ctx, key, sheetId, r, vertical, approx ? MatchNotAbove : MatchExact);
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
    const MatchType type = mode > 0 ? MatchNotAbove : (mode < 0 ? MatchNotBelow : MatchExact);
    const int pos = lookupIn(ctx, key, sheetId, r, vertical, type);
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
    int row = 0, col = 0;
    if (!truncToInt(rowArg, &row) || !truncToInt(colArg, &col))
        return err(ErrorCode::Value);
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

// clang-format off
const FunctionInfo kFunctions[] = {
    {"HLOOKUP", 3, 4, false, fnHLookup},
    {"INDEX", 2, 3, false, fnIndex},
    {"MATCH", 2, 3, false, fnMatch},
    {"VLOOKUP", 3, 4, false, fnVLookup},
};
// clang-format on

} // namespace

std::span<const FunctionInfo> lookupFunctions()
{
    return kFunctions;
}

} // namespace sheet::fn
