// Matrix functions (MDETERM, MINVERSE, MMULT), SUMPRODUCT over arrays, and SUBTOTAL.
#include "functionsupport.h"

#include <cmath>

namespace sheet::fn {

namespace {

// A matrix of numbers read from an argument: every value must be a number, else the function
// gives #VALUE! (an error value gives itself).
struct Matrix {
    // The dimensions as read from the argument; v holds rows * cols entries.
    int rows = 0, cols = 0;
    // Stored row-major: entry (r, c) sits at r * cols + c, so in a 2 by 3 matrix entry (1, 2) is
    // at index 5.
    std::vector<double> v;
    // The size_t casts keep the index product from overflowing int for large arrays. Neither
    // overload checks bounds.
    double &at(int r, int c) { return v[size_t(r) * size_t(cols) + size_t(c)]; }
    double at(int r, int c) const { return v[size_t(r) * size_t(cols) + size_t(c)]; }
};

bool matrixOf(EvalContext &ctx, const Operand &o, Matrix *m, Operand *e)
{
    // A plain error value, one that is neither a reference nor an array, is returned as itself
    // before arrayOf is tried.
    if (!o.isRef && !o.array && o.value.isError()) {
        *e = err(o.value.error);
        return false;
    }
    const ValueArrayPtr a = arrayOf(ctx, o);
    // An operand that arrayOf cannot turn into an array is #VALUE!.
    if (!a) {
        *e = err(ErrorCode::Value);
        return false;
    }
    m->rows = a->rows;
    m->cols = a->cols;
    m->v.resize(a->values.size());
    // Values are scanned in row-major order, and the first error or non-number stops the read. An
    // error before a text cell gives that error; text before an error gives #VALUE!.
    for (size_t i = 0; i < a->values.size(); ++i) {
        const Value &x = a->values[i];
        if (x.type == Value::Error) {
            *e = err(x.error);
            return false;
        }
        if (x.type != Value::Number) {
            *e = err(ErrorCode::Value);
            return false;
        }
        m->v[i] = x.number;
    }
    return true;
}

Operand arrayResult(const Matrix &m)
{
    auto out = std::make_shared<ValueArray>(m.rows, m.cols);
    for (size_t i = 0; i < m.v.size(); ++i) {
        // A single infinite or NaN entry, such as an overflow in MMULT or in the inverse of a
        // nearly singular matrix, turns the whole result into #NUM!.
        if (!std::isfinite(m.v[i]))
            return err(ErrorCode::Num);
        out->values[i] = Value::fromNumber(m.v[i]);
    }
    return Operand::ofArray(std::move(out));
}

Operand fnMMult(EvalContext &ctx, std::vector<Operand> &a)
{
    Matrix x, y;
    Operand e;
    // The first argument is read first, so its error is the one reported when both arguments are
    // bad.
    if (!matrixOf(ctx, a[0], &x, &e) || !matrixOf(ctx, a[1], &y, &e))
        return e;
    // Inner dimensions must agree: a 2 by 3 times a 3 by 1 gives a 2 by 1 result, while a 2 by 3
    // times a 2 by 3 is #VALUE!.
    if (x.cols != y.rows)
        return err(ErrorCode::Value);
    Matrix p;
    p.rows = x.rows;
    p.cols = y.cols;
    p.v.assign(size_t(p.rows) * size_t(p.cols), 0.0);
    for (int r = 0; r < p.rows; ++r)
        for (int c = 0; c < p.cols; ++c) {
            double s = 0;
            // Each result cell is the dot product of row r of x and column c of y.
            for (int k = 0; k < x.cols; ++k)
                s += x.at(r, k) * y.at(k, c);
            p.at(r, c) = s;
        }
    return arrayResult(p);
}

// Gaussian elimination with partial pivoting: the determinant, and when inverse is given the
// inverse (false when the matrix is singular).
double eliminate(Matrix m, Matrix *inverse)
{
    // m is taken by value, so the row operations below work on a copy and leave the caller's
    // matrix untouched.
    const int n = m.rows;
    // The inverse starts as the identity and receives every swap and row operation applied to m.
    // Once m is reduced to a diagonal, it holds the inverse up to the final division.
    if (inverse) {
        inverse->rows = inverse->cols = n;
        inverse->v.assign(size_t(n) * size_t(n), 0.0);
        for (int i = 0; i < n; ++i)
            inverse->at(i, i) = 1;
    }
    double det = 1;
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        // Partial pivoting picks the row with the largest magnitude in this column, which keeps
        // the factors for the rows below at most 1 in magnitude.
        for (int r = col + 1; r < n; ++r)
            if (std::fabs(m.at(r, col)) > std::fabs(m.at(pivot, col)))
                pivot = r;
        // An exactly zero pivot means the determinant is 0. The inverse is then left partly built,
        // which is why MINVERSE looks only at the returned value.
        if (m.at(pivot, col) == 0)
            return 0;
        if (pivot != col) {
            for (int c = 0; c < n; ++c) {
                std::swap(m.at(pivot, c), m.at(col, c));
                if (inverse)
                    std::swap(inverse->at(pivot, c), inverse->at(col, c));
            }
            // Every row swap flips the determinant's sign. For [[0,1],[1,0]] the swap gives -1,
            // both pivots are 1, and the determinant is -1.
            det = -det;
        }
        const double d = m.at(col, col);
        // The determinant is the product of the pivots, with the sign coming from the swaps.
        det *= d;
        for (int r = 0; r < n; ++r) {
            // For the determinant alone, only rows below the pivot need clearing, since an upper
            // triangle suffices. For the inverse, every other row is cleared, which leaves m
            // diagonal.
            if (r == col || (!inverse && r < col))
                continue;
            const double f = m.at(r, col) / d;
            // A zero factor would change nothing, so the row is skipped.
            if (f == 0)
                continue;
            for (int c = 0; c < n; ++c) {
                m.at(r, c) -= f * m.at(col, c);
                if (inverse)
                    inverse->at(r, c) -= f * inverse->at(col, c);
            }
        }
    }
    if (inverse)
        for (int r = 0; r < n; ++r) {
            // Dividing each row by its diagonal entry of m turns the diagonal system into the
            // inverse.
            const double d = m.at(r, r);
            for (int c = 0; c < n; ++c)
                inverse->at(r, c) /= d;
        }
    return det;
}

Operand fnMDeterm(EvalContext &ctx, std::vector<Operand> &a)
{
    Matrix m;
    Operand e;
    if (!matrixOf(ctx, a[0], &m, &e))
        return e;
    // Only square matrices have a determinant; any other shape is #VALUE!.
    if (m.rows != m.cols)
        return err(ErrorCode::Value);
    return num(eliminate(m, nullptr));
}

Operand fnMInverse(EvalContext &ctx, std::vector<Operand> &a)
{
    Matrix m;
    Operand e;
    if (!matrixOf(ctx, a[0], &m, &e))
        return e;
    if (m.rows != m.cols)
        return err(ErrorCode::Value);
    Matrix inv;
    // A zero determinant, meaning a singular matrix, is #NUM!. The same call fills inv, so only
    // the return value needs checking.
    if (eliminate(m, &inv) == 0)
        return err(ErrorCode::Num);
    return arrayResult(inv);
}

// SUMPRODUCT: the sum of the products of the arguments' values place by place; all arguments the
// same size, values other than numbers counting as 0.
Operand fnSumProduct(EvalContext &ctx, std::vector<Operand> &a)
{
    std::vector<ValueArrayPtr> arrays;
    for (const Operand &o : a) {
        // A plain error argument returns itself at once.
        if (!o.isRef && !o.array && o.value.isError())
            return err(o.value.error);
        ValueArrayPtr x = arrayOf(ctx, o);
        if (!x)
            return err(ErrorCode::Value);
        // Every argument must have the first one's rows and columns, so a 2 by 1 next to a 1 by 2
        // is #VALUE!.
        if (!arrays.empty() && (x->rows != arrays[0]->rows || x->cols != arrays[0]->cols))
            return err(ErrorCode::Value);
        arrays.push_back(std::move(x));
    }
    double total = 0;
    // arrays[0] exists because the table requires at least one argument. {1;2} with {3;"x"} gives
    // 1*3 + 2*0 = 3. Errors are found place by place, so the first error by position wins,
    // whichever argument holds it.
    for (size_t i = 0; i < arrays[0]->values.size(); ++i) {
        double p = 1;
        for (const ValueArrayPtr &x : arrays) {
            const Value &v = x->values[i];
            if (v.type == Value::Error)
                return err(v.error);
            p *= v.type == Value::Number ? v.number : 0;
        }
        total += p;
    }
    return num(total);
}

// SUBTOTAL(kind; range; ...): the aggregate numbered kind (1 AVERAGE ... 11 VARP) over the
// ranges, passing over cells that hold SUBTOTAL themselves so that subtotals are not counted twice.
Operand fnSubtotal(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, kindArg);
    int kind = 0;
    // Kinds outside 1 to 11, or ones that truncToInt rejects, are #VALUE!. The kind is then cast
    // straight to Aggregate.
    if (!truncToInt(kindArg, &kind) || kind < 1 || kind > 11)
        return err(ErrorCode::Value);
    std::vector<double> xs;
    int nonEmpty = 0;
    ErrorCode bad = ErrorCode::None;
    // counts marks COUNT and COUNTA, whose cells may hold errors without failing the function.
    const bool counts = Aggregate(kind) == Aggregate::Count || Aggregate(kind) == Aggregate::CountA;
    for (size_t i = 1; i < a.size(); ++i) {
        // Each range argument must be a reference. A plain error value gives itself, and any other
        // non-reference gives #VALUE!.
        if (!a[i].isRef)
            return err(a[i].value.isError() ? a[i].value.error : ErrorCode::Value);
        forEachArea(ctx, a[i], [&](int sheetId, const Range &r) {
            ctx.forEachCell(sheetId, r, [&](int row, int col, const Value &v) {
                // Once bad is set, the remaining cells of this argument are passed over, and cells
                // that ctx reports as subtotal cells never count.
                if (bad != ErrorCode::None || ctx.isSubtotalCell(sheetId, row, col))
                    return;
                // Counting passes over errors (COUNTA counts them); the other aggregates give them.
                if (v.type == Value::Error && !counts)
                    bad = v.error;
                else if (v.type != Value::Empty)
                    ++nonEmpty;
                // Only numbers feed xs, while nonEmpty counts every non-empty cell, errors
                // included when counting.
                if (v.type == Value::Number)
                    xs.push_back(v.number);
            });
        });
        // The error is reported right after the argument that raised it, before any later argument
        // is walked.
        if (bad != ErrorCode::None)
            return err(bad);
    }
    // aggregate receives the collected numbers and the count of non-empty cells.
    return aggregate(Aggregate(kind), xs, nonEmpty);
}

// clang-format off
const FunctionInfo kFunctions[] = {
    {"MDETERM", 1, 1, false, fnMDeterm},
    {"MINVERSE", 1, 1, false, fnMInverse},
    {"MMULT", 2, 2, false, fnMMult},
    {"SUBTOTAL", 2, 30, false, fnSubtotal},
    {"SUMPRODUCT", 1, 30, false, fnSumProduct},
};
// clang-format on

} // namespace

// The span views the file-local static table. SUBTOTAL and SUMPRODUCT accept up to 30 arguments,
// and MMULT takes exactly 2.
std::span<const FunctionInfo> matrixFunctions()
{
    return kFunctions;
}

} // namespace sheet::fn
