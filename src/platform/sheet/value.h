// A cell's value: empty, number, text, truth value or error.
#pragma once

#include <QString>
#include <memory>
#include <vector>

namespace sheet {

// The longest text a cell or a formula's result holds; longer results are #VALUE!.
constexpr int kMaxTextLength = 32767;

enum class ErrorCode : quint8 { None, Null, Div0, Value, Ref, Name, Num, NA, Circ };

QString errorCodeText(ErrorCode e);
ErrorCode errorCodeFromText(const QString &text); // None when the text is no error literal

struct Value {
    enum Type : quint8 { Empty, Number, Text, Boolean, Error };
    Type type = Empty;
    ErrorCode error = ErrorCode::None;
    double number = 0; // the number, or 0/1 for a truth value
    QString text;

    static Value fromNumber(double v)
    {
        Value r;
        r.type = Number;
        r.number = v;
        return r;
    }
    static Value fromText(const QString &t)
    {
        Value r;
        r.type = Text;
        r.text = t;
        return r;
    }
    static Value fromBool(bool b)
    {
        Value r;
        r.type = Boolean;
        r.number = b ? 1 : 0;
        return r;
    }
    static Value fromError(ErrorCode e)
    {
        Value r;
        r.type = Error;
        r.error = e;
        return r;
    }
    bool isEmpty() const { return type == Empty; }
    bool isError() const { return type == Error; }
    bool operator==(const Value &o) const
    {
        return type == o.type && error == o.error && number == o.number && text == o.text;
    }
};

// A block of values, rows by columns, stored row by row: an array constant such as {1,2;3,4} or
// what a function such as TRANSPOSE gives.
struct ValueArray {
    int rows = 0, cols = 0;
    std::vector<Value> values;

    ValueArray() = default;
    ValueArray(int r, int c) : rows(r), cols(c), values(size_t(r) * size_t(c)) {}
    const Value &at(int r, int c) const { return values[size_t(r) * size_t(cols) + size_t(c)]; }
    Value &at(int r, int c) { return values[size_t(r) * size_t(cols) + size_t(c)]; }
    bool operator==(const ValueArray &o) const { return rows == o.rows && cols == o.cols && values == o.values; }
};
using ValueArrayPtr = std::shared_ptr<const ValueArray>;

// Number as the evaluator writes it into text ("0.3", "1250", "1E+20").
QString numberToText(double v);

// The number rounded to fifteen significant digits, all a double reliably holds: 0.1+0.2 gives
// 0.3, and 64.38499999999995 (binary noise on 64.385) gives 64.385.
double roundToFifteenDigits(double v);
// Whether two numbers agree in their fifteen significant digits, as spreadsheets compare.
bool equalToFifteenDigits(double a, double b);
// Sum as the + and - operators give it: rounded to fifteen digits, so that decimal sums stay
// decimal; operands that cancel give the difference of their fifteen-digit values ((0.1+0.2)-0.3
// is 0).
double addToFifteenDigits(double a, double b);

} // namespace sheet
