#include "evaluator.h"

#include "functions.h"
#include "recalculator.h"

#include <cmath>

namespace sheet {

namespace {

// What functions see of the book while a formula runs.
class BookContext : public EvalContext {
public:
    BookContext(BookData &book, Recalculator &recalc) : m_book(book), m_recalc(recalc) {}

    Value cellValue(int sheetId, int row, int col) override
    {
        const int index = m_book.sheetIndexOfId(sheetId);
        if (index < 0)
            return Value::fromError(ErrorCode::Ref);
        Cell *c = m_book.sheets[size_t(index)].cell(row, col);
        if (!c)
            return Value();
        if (c->formula && c->state == CellState::Pending)
            m_recalc.compute({CellKey(sheetId, row, col)});
        return c->value;
    }
    void forEachCell(int sheetId, const Range &area, const std::function<void(int, int, const Value &)> &fn) override
    {
        const int index = m_book.sheetIndexOfId(sheetId);
        if (index < 0)
            return;
        m_book.sheets[size_t(index)].forEachStoredCell(area, [&](int r, int c, Cell &cell) {
            if (cell.isBlank())
                return;
            if (cell.formula && cell.state == CellState::Pending)
                m_recalc.compute({CellKey(sheetId, r, c)});
            fn(r, c, cell.value);
        });
    }

    int lastStoredRow(int sheetId) override
    {
        const int index = m_book.sheetIndexOfId(sheetId);
        return index < 0 ? 0 : int(m_book.sheets[size_t(index)].rows.size());
    }

private:
    BookData &m_book;
    Recalculator &m_recalc;
};

Value binaryOp(Op op, const Value &a, const Value &b)
{
    if (a.isError())
        return a;
    if (b.isError())
        return b;
    switch (op) {
    case Op::Concat: {
        const QString x = toText(a), y = toText(b);
        if (x.size() + y.size() > kMaxTextLength)
            return Value::fromError(ErrorCode::Value);
        return Value::fromText(x + y);
    }
    case Op::Eq:
        return Value::fromBool(compareValues(a, b) == 0);
    case Op::Ne:
        return Value::fromBool(compareValues(a, b) != 0);
    case Op::Lt:
        return Value::fromBool(compareValues(a, b) < 0);
    case Op::Gt:
        return Value::fromBool(compareValues(a, b) > 0);
    case Op::Le:
        return Value::fromBool(compareValues(a, b) <= 0);
    case Op::Ge:
        return Value::fromBool(compareValues(a, b) >= 0);
    default:
        break;
    }
    double x = 0, y = 0;
    ErrorCode e = ErrorCode::None;
    if (!toNumber(a, &x, &e) || !toNumber(b, &y, &e))
        return Value::fromError(e);
    double r = 0;
    switch (op) {
    case Op::Add:
        r = addToFifteenDigits(x, y);
        break;
    case Op::Sub:
        r = addToFifteenDigits(x, -y);
        break;
    case Op::Mul:
        r = x * y;
        break;
    case Op::Div:
        if (y == 0)
            return Value::fromError(ErrorCode::Div0);
        r = x / y;
        break;
    case Op::Pow:
        if (x == 0 && y == 0)
            return Value::fromError(ErrorCode::Num);
        if (x == 0 && y < 0)
            return Value::fromError(ErrorCode::Div0);
        r = std::pow(x, y);
        break;
    default:
        break;
    }
    if (!std::isfinite(r))
        return Value::fromError(ErrorCode::Num);
    return Value::fromNumber(r);
}

Value unaryOp(Op op, const Value &a)
{
    if (op == Op::Plus)
        return a;
    double x = 0;
    ErrorCode e = ErrorCode::None;
    if (!toNumber(a, &x, &e))
        return Value::fromError(e);
    return Value::fromNumber(op == Op::Neg ? -x : x / 100);
}

// Runs the postfix code of f with its references shifted by dRow/dCol; a defined name runs its
// own formula in place.
Operand run(const Formula &f, int dRow, int dCol, BookContext &ctx, const DefinedNames &names, int depth)
{
    std::vector<Operand> st;
    st.reserve(f.code.size());
    auto pop = [&st]() {
        if (st.empty())
            return Operand::of(Value::fromError(ErrorCode::Value));
        Operand o = std::move(st.back());
        st.pop_back();
        return o;
    };
    for (const Token &code : f.code) {
        const Token t = offsetToken(code, dRow, dCol);
        switch (t.kind) {
        case Token::Number:
            st.push_back(Operand::of(Value::fromNumber(t.number)));
            break;
        case Token::String:
            st.push_back(Operand::of(Value::fromText(f.strings.at(t.index))));
            break;
        case Token::Bool:
            st.push_back(Operand::of(Value::fromBool(t.number != 0)));
            break;
        case Token::Error:
            st.push_back(Operand::of(Value::fromError(ErrorCode(t.index))));
            break;
        case Token::RefErr:
            st.push_back(Operand::of(Value::fromError(ErrorCode::Ref)));
            break;
        case Token::Ref:
            st.push_back(Operand::ref(t.sheet ? t.sheet : ctx.hostSheet, Range{t.row1, t.col1, t.row1, t.col1}));
            break;
        case Token::Area:
            st.push_back(Operand::ref(t.sheet ? t.sheet : ctx.hostSheet, Range{t.row1, t.col1, t.row2, t.col2}));
            break;
        case Token::Name: {
            const Formula *nf = depth < BookData::kMaxNameDepth ? names.formulaOf(f.strings.at(t.index)) : nullptr;
            if (!nf)
                st.push_back(Operand::of(Value::fromError(ErrorCode::Name)));
            else
                st.push_back(run(*nf, 0, 0, ctx, names, depth + 1));
            break;
        }
        case Token::Missing:
            st.push_back(Operand::of(Value()));
            break;
        case Token::Paren:
            break;
        case Token::Oper: {
            if (t.op == Op::Neg || t.op == Op::Plus || t.op == Op::Percent) {
                const Value a = scalarOf(ctx, pop());
                st.push_back(Operand::of(unaryOp(t.op, a)));
                break;
            }
            const Value b = scalarOf(ctx, pop());
            const Value a = scalarOf(ctx, pop());
            st.push_back(Operand::of(binaryOp(t.op, a, b)));
            break;
        }
        case Token::Func: {
            std::vector<Operand> args(t.argc);
            for (int i = t.argc - 1; i >= 0; --i)
                args[size_t(i)] = pop();
            if (t.index < 0) {
                st.push_back(Operand::of(Value::fromError(ErrorCode::Name)));
                break;
            }
            // Errors in plain arguments propagate, except where a function looks at errors.
            Operand result = functionInfo(t.index).impl(ctx, args);
            if (!result.isRef && result.value.type == Value::Text && result.value.text.size() > kMaxTextLength)
                result = Operand::of(Value::fromError(ErrorCode::Value));
            st.push_back(std::move(result));
            break;
        }
        }
    }
    return st.empty() ? Operand::of(Value::fromError(ErrorCode::Value)) : st.back();
}

} // namespace

Value Evaluator::evaluate(int index, int r, int c)
{
    const SheetData &sd = m_book.sheets[size_t(index)];
    // Held for the run, whatever computing other cells does to the book meanwhile.
    const CellFormula formula = sd.cell(r, c)->formula;
    BookContext ctx(m_book, m_recalc);
    ctx.hostSheet = sd.id;
    ctx.hostRow = r;
    ctx.hostCol = c;
    const Operand result = run(formula.shape(), formula.dRow(), formula.dCol(), ctx, m_book.names, 0);
    Value v;
    if (!result.isRef) {
        v = result.value;
    } else if (const Range &a = result.area; a.row1 == a.row2 && a.col1 == a.col2) {
        const int si = m_book.sheetIndexOfId(result.sheet);
        const Cell *src = si >= 0 ? m_book.sheets[size_t(si)].cell(a.row1, a.col1) : nullptr;
        // Another cell of a circle being iterated gives the value it has so far.
        if (src && src->formula && src->state == CellState::Computing && src != sd.cell(r, c))
            v = src->value;
        else
            v = ctx.cellValue(result.sheet, a.row1, a.col1);
    } else {
        v = scalarOf(ctx, result);
    }
    if (v.type == Value::Empty)
        v = Value::fromNumber(0);
    return v;
}

} // namespace sheet
