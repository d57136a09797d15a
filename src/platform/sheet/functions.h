// The worksheet function library: the one lookup over the categories under functions/, and the
// value conversions the functions share.
#pragma once

#include "cellref.h"
#include "value.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace sheet {

// One rectangle of a reference: an area of one sheet, or of every sheet from sheet to lastSheet.
struct RefArea {
    int sheet = 0;
    int lastSheet = 0; // 0: sheet alone
    Range area;
};

// An argument or result: a value, an array of values, or a reference to an area of a sheet (by
// sheet id). A reference may span sheets (lastSheet) and hold further areas (a union).
struct Operand {
    bool isRef = false;
    int sheet = 0;
    Range area;
    Value value;
    int lastSheet = 0;                                     // reference through sheets sheet..lastSheet; 0: one sheet
    std::shared_ptr<const std::vector<RefArea>> moreAreas; // a union's areas after the first
    ValueArrayPtr array;                                   // an array of values (isRef false)

    static Operand of(const Value &v)
    {
        Operand o;
        o.value = v;
        return o;
    }
    static Operand of(Value &&v)
    {
        Operand o;
        o.value = std::move(v);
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
    static Operand ofArray(ValueArrayPtr a)
    {
        Operand o;
        o.array = std::move(a);
        return o;
    }
    bool isArray() const { return !isRef && array != nullptr; }
    // A reference to one rectangle of one sheet, what most functions taking a range accept.
    bool isSingleArea() const { return isRef && !lastSheet && !moreAreas; }
    int areaCount() const { return isRef ? 1 + (moreAreas ? int(moreAreas->size()) : 0) : 0; }
    // The i-th area (0-based) of a reference.
    RefArea areaAt(int i) const { return i == 0 ? RefArea{sheet, lastSheet, area} : (*moreAreas)[size_t(i - 1)]; }
};

// What CELL reports of a cell besides its value.
struct CellFacts {
    QString numberFormat = QStringLiteral("General");
    int alignHorizontal = 1; // HAlign
    bool locked = true;
    int columnWidth = 2304; // 1/256 of a character
    QString bookPath;       // the book's file, absolute; empty for a book never saved
    QString sheetName;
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
    // The ids of the sheets from firstId to lastId in the book's order (lastId 0: firstId alone);
    // empty when either is gone.
    virtual std::vector<int> sheetSpan(int firstId, int lastId)
    {
        (void)lastId;
        return {firstId};
    }
    // Sheets by name and number, for functions that name them (INDIRECT, INFO).
    virtual int sheetIdOf(const QString &name)
    {
        (void)name;
        return 0;
    }
    virtual QString sheetNameOf(int sheetId)
    {
        (void)sheetId;
        return QString();
    }
    virtual int sheetCount() { return 1; }
    virtual CellFacts cellFacts(int sheetId, int row, int col)
    {
        (void)sheetId, (void)row, (void)col;
        return CellFacts();
    }
    // What a defined name stands for, as a formula naming it computes it (INDIRECT("Sales")); #NAME?
    // when the book has no such name. sheetId: the sheet whose own names come first (0: the sheet
    // of the formula's cell).
    virtual Operand nameValue(const QString &name, int sheetId = 0)
    {
        (void)name, (void)sheetId;
        return Operand::of(Value::fromError(ErrorCode::Name));
    }
    // Whether the cell holds a formula that calls SUBTOTAL, which SUBTOTAL passes over.
    virtual bool isSubtotalCell(int sheetId, int row, int col)
    {
        (void)sheetId, (void)row, (void)col;
        return false;
    }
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

// How a function takes an argument. A single value (most arguments) is computed once per element
// when given an array, or a range where arrays are asked for: ABS(A1:A3) in SUMPRODUCT gives three
// values. A range (SUM's, INDEX's first) is taken whole. An array argument (SUMPRODUCT's, MMULT's)
// is taken whole and computes everything inside it element by element.
enum class ParamKind : quint8 { Value, Range, Array };
ParamKind functionParamKind(int index, int arg);

// Value of a single-cell view of an operand: a one-cell reference gives that cell; a wider
// reference gives the cell in the formula's row or column, else #VALUE!; an array its first value.
// A reference through several sheets or of several areas gives #VALUE!.
Value scalarOf(EvalContext &ctx, const Operand &o);
// Conversions with spreadsheet rules; false with *err set when the value does not convert.
bool toNumber(const Value &v, double *out, ErrorCode *err);
QString toText(const Value &v);
bool toBool(const Value &v, bool *out, ErrorCode *err);
// Spreadsheet comparison: <0, 0, >0 (numbers < texts < truth values; text ignores case; numbers
// that agree in fifteen significant digits are equal).
int compareValues(const Value &a, const Value &b);

} // namespace sheet
