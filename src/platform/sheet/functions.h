// The worksheet function library: the one lookup over the categories under functions/, and the
// value conversions the functions share.
#pragma once

#include "cellref.h"
#include "value.h"

#include <QString>
#include <functional>
#include <vector>

namespace sheet {

// An argument or result: a value, or a reference to an area of a sheet (by sheet id).
struct Operand {
    bool isRef = false;
    int sheet = 0;
    Range area;
    Value value;

    static Operand of(const Value &v)
    {
        Operand o;
        o.value = v;
        return o;
    }
    static Operand ref(int sheetId, const Range &r)
    {
        Operand o;
        o.isRef = true;
        o.sheet = sheetId;
        o.area = r;
        return o;
    }
};

// What functions need of the workbook while they run.
class EvalContext {
public:
    virtual ~EvalContext() = default;
    virtual Value cellValue(int sheetId, int row, int col) = 0;
    // Calls fn for every non-empty cell of the area, row by row.
    virtual void forEachCell(int sheetId, const Range &area,
                             const std::function<void(int row, int col, const Value &)> &fn) = 0;
    // Rows below this one hold nothing, so walks over whole columns stop there.
    virtual int lastStoredRow(int sheetId) = 0;
    int hostSheet = 0, hostRow = 0, hostCol = 0;
};

using FunctionImpl = Operand (*)(EvalContext &ctx, std::vector<Operand> &args);

struct FunctionInfo {
    const char *name;
    int minArgs;
    int maxArgs; // -1: any number
    bool isVolatile;
    FunctionImpl impl;
};

// The functions of every category under one numbering; indices run from 0 to functionCount() - 1.
int functionIndex(const QString &upperName); // -1 when unknown
const FunctionInfo &functionInfo(int index);
int functionCount();

// Value of a single-cell view of an operand: a one-cell reference gives that cell; a wider
// reference gives the cell in the formula's row or column, else #VALUE!.
Value scalarOf(EvalContext &ctx, const Operand &o);
// Conversions with spreadsheet rules; false with *err set when the value does not convert.
bool toNumber(const Value &v, double *out, ErrorCode *err);
QString toText(const Value &v);
bool toBool(const Value &v, bool *out, ErrorCode *err);
// Spreadsheet comparison: <0, 0, >0 (numbers < texts < truth values; text ignores case; numbers
// that agree in fifteen significant digits are equal).
int compareValues(const Value &a, const Value &b);

} // namespace sheet
