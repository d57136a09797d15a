#include "evaluator.h"

#include "arrayformulas.h"
#include "functions.h"
#include "functions/functionsupport.h"
#include "recalculator.h"

#include <algorithm>
#include <cmath>

namespace sheet {

namespace {

// What functions see of the book while a formula runs.
class BookContext : public EvalContext {
public:
    BookContext(BookData &book, Recalculator &recalc) : m_book(book), m_recalc(recalc) {}

    Value cellValue(int sheetId, int row, int col) override
    {
        const int index = sheetIndex(sheetId);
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
        const int index = sheetIndex(sheetId);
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

    std::vector<int> sheetSpan(int firstId, int lastId) override
    {
        int a = m_book.sheetIndexOfId(firstId);
        int b = lastId ? m_book.sheetIndexOfId(lastId) : a;
        if (a < 0 || b < 0)
            return {};
        if (a > b)
            std::swap(a, b);
        std::vector<int> ids;
        for (int i = a; i <= b; ++i)
            ids.push_back(m_book.sheets[size_t(i)].id);
        return ids;
    }

    int sheetIdOf(const QString &name) override
    {
        const int index = m_book.sheetIndexOfName(name);
        return index < 0 ? 0 : m_book.sheets[size_t(index)].id;
    }
    QString sheetNameOf(int sheetId) override
    {
        const int index = m_book.sheetIndexOfId(sheetId);
        return index < 0 ? QString() : m_book.sheets[size_t(index)].name;
    }
    int sheetCount() override { return int(m_book.sheets.size()); }
    Operand nameValue(const QString &name, int sheetId) override;
    CellFacts cellFacts(int sheetId, int row, int col) override
    {
        CellFacts facts;
        const int index = m_book.sheetIndexOfId(sheetId);
        if (index < 0)
            return facts;
        const SheetData &sd = m_book.sheets[size_t(index)];
        const CellFormat &f = m_book.formats.effective(sd, row, col);
        facts.numberFormat = f.numberFormat;
        facts.alignHorizontal = f.alignHorizontal;
        facts.locked = f.protectionLocked;
        facts.columnWidth = sd.colWidth(col);
        facts.bookPath = m_book.filePath;
        facts.sheetName = sd.name;
        return facts;
    }
    bool isSubtotalCell(int sheetId, int row, int col) override
    {
        static const int subtotal = functionIndex(QStringLiteral("SUBTOTAL"));
        const int index = m_book.sheetIndexOfId(sheetId);
        const Cell *c = index < 0 ? nullptr : m_book.sheets[size_t(index)].cell(row, col);
        if (!c || !c->formula || subtotal < 0)
            return false;
        const std::vector<Token> &code = c->formula.shape().code;
        return std::any_of(code.begin(), code.end(),
                           [](const Token &t) { return t.kind == Token::Func && t.index == subtotal; });
    }

    int lastStoredRow(int sheetId) override
    {
        const int index = m_book.sheetIndexOfId(sheetId);
        return index < 0 ? 0 : int(m_book.sheets[size_t(index)].rows.size());
    }

private:
    // A formula reads mostly from one or two sheets, and sheets neither come nor go while it runs.
    int sheetIndex(int sheetId)
    {
        if (sheetId != m_lastSheetId) {
            m_lastSheetId = sheetId;
            m_lastSheetIndex = m_book.sheetIndexOfId(sheetId);
        }
        return m_lastSheetIndex;
    }

    BookData &m_book;
    Recalculator &m_recalc;
    int m_nameDepth = 0;
    int m_lastSheetId = -1, m_lastSheetIndex = -1;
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

// Whether a function takes any argument as an array, as SUMPRODUCT and MMULT do.
bool takesArrays(int index)
{
    static const std::vector<bool> table = [] {
        std::vector<bool> t(size_t(functionCount()), false);
        for (int i = 0; i < functionCount(); ++i)
            for (int arg = 0; arg < std::max(functionInfo(i).minArgs, 1) + 3 && !t[size_t(i)]; ++arg)
                t[size_t(i)] = functionParamKind(i, arg) == ParamKind::Array;
        return t;
    }();
    return index >= 0 && index < int(table.size()) && table[size_t(index)];
}

// For each token of the code, whether it is computed as part of an array argument, where
// everything runs element by element as in an array formula: in SUMPRODUCT((A1:A9>0)*B1:B9) the
// comparison and the product run cell by cell. Empty when the code has no array argument.
std::vector<bool> arrayContext(const Formula &f)
{
    std::vector<bool> inArray;
    if (std::none_of(f.code.begin(), f.code.end(),
                     [](const Token &t) { return t.kind == Token::Func && takesArrays(t.index); }))
        return inArray;
    inArray.assign(f.code.size(), false);
    std::vector<size_t> starts; // where each operand on the stack begins in the code
    for (size_t i = 0; i < f.code.size(); ++i) {
        const Token &t = f.code[i];
        size_t pops = 0;
        if (t.kind == Token::Func)
            pops = t.argc;
        else if (t.kind == Token::Oper)
            pops = t.op == Op::Neg || t.op == Op::Plus || t.op == Op::Percent ? 1 : 2;
        else if (t.kind == Token::Paren)
            pops = 1;
        pops = std::min(pops, starts.size());
        const size_t first = starts.size() - pops;
        if (t.kind == Token::Func && takesArrays(t.index))
            for (size_t k = 0; k < pops; ++k) {
                const size_t end = k + 1 < pops ? starts[first + k + 1] : i;
                if (functionParamKind(t.index, int(k + t.argc - pops)) == ParamKind::Array)
                    std::fill(inArray.begin() + qsizetype(starts[first + k]), inArray.begin() + qsizetype(end), true);
            }
        const size_t start = pops ? starts[first] : i;
        starts.resize(first);
        starts.push_back(start);
    }
    return inArray;
}

// An operator over arrays: the operands' values pair up element by element; a single row or
// column (or a single value) repeats across the other's size, and elements beyond an operand's
// size are #N/A.
Operand elementwise(EvalContext &ctx, Op op, const Operand *a, const Operand &b)
{
    const ValueArrayPtr x = a ? fn::arrayOf(ctx, *a) : nullptr;
    const ValueArrayPtr y = fn::arrayOf(ctx, b);
    if ((a && !x) || !y)
        return Operand::of(Value::fromError(ErrorCode::Value));
    const int rows = x ? std::max(x->rows, y->rows) : y->rows;
    const int cols = x ? std::max(x->cols, y->cols) : y->cols;
    auto out = std::make_shared<ValueArray>(rows, cols);
    auto pick = [](const ValueArray &m, int r, int c, Value *v) {
        const int rr = m.rows == 1 ? 0 : r, cc = m.cols == 1 ? 0 : c;
        if (rr >= m.rows || cc >= m.cols)
            return false;
        *v = m.at(rr, cc);
        return true;
    };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            Value u, v;
            if ((x && !pick(*x, r, c, &u)) || !pick(*y, r, c, &v))
                out->at(r, c) = Value::fromError(ErrorCode::NA);
            else
                out->at(r, c) = x ? binaryOp(op, u, v) : unaryOp(op, v);
        }
    return Operand::ofArray(std::move(out));
}

// Whether an operand stands for several values where one is asked for: an array always, a
// range of more than one cell inside an array argument.
bool isWide(const Operand &o, bool arrayMode)
{
    return o.isArray() ||
           (arrayMode && o.isRef && (o.lastSheet || o.moreAreas || o.area.rows() > 1 || o.area.cols() > 1));
}

Operand callFunction(EvalContext &ctx, int index, std::vector<Operand> &args)
{
    Operand result = functionInfo(index).impl(ctx, args);
    if (!result.isRef && result.value.type == Value::Text && result.value.text.size() > kMaxTextLength)
        result = Operand::of(Value::fromError(ErrorCode::Value));
    return result;
}

// A function given several values where it takes one runs once per element: the wide arguments
// pair up element by element as operators do (a single row or column repeats; past an argument's
// size the element is #N/A), the others stay as they are. Null when no argument asks for it.
bool liftedCall(EvalContext &ctx, int index, std::vector<Operand> &args, bool arrayMode, Operand *out)
{
    std::vector<std::pair<size_t, ValueArrayPtr>> wide;
    for (size_t i = 0; i < args.size(); ++i)
        if (isWide(args[i], arrayMode) && functionParamKind(index, int(i)) == ParamKind::Value)
            wide.emplace_back(i, nullptr);
    if (wide.empty())
        return false;
    int rows = 1, cols = 1;
    for (auto &[i, values] : wide) {
        values = fn::arrayOf(ctx, args[i]);
        if (!values) {
            *out = Operand::of(Value::fromError(ErrorCode::Value));
            return true;
        }
        rows = std::max(rows, values->rows);
        cols = std::max(cols, values->cols);
    }
    if (qint64(rows) * cols > fn::kMaxArrayValues) {
        *out = Operand::of(Value::fromError(ErrorCode::Num));
        return true;
    }
    auto result = std::make_shared<ValueArray>(rows, cols);
    std::vector<Operand> one = args;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            bool inside = true;
            for (const auto &[i, values] : wide) {
                const int rr = values->rows == 1 ? 0 : r, cc = values->cols == 1 ? 0 : c;
                inside = inside && rr < values->rows && cc < values->cols;
                one[i] = Operand::of(inside ? values->at(rr, cc) : Value());
            }
            result->at(r, c) = inside ? scalarOf(ctx, callFunction(ctx, index, one)) : Value::fromError(ErrorCode::NA);
        }
    *out = Operand::ofArray(std::move(result));
    return true;
}

// A union of two references: the areas of both, in order. They lie on one sheet.
Operand unionOf(const Operand &a, const Operand &b)
{
    if (!a.isRef || !b.isRef || a.sheet != b.sheet || a.lastSheet || b.lastSheet)
        return Operand::of(Value::fromError(ErrorCode::Value));
    auto more = std::make_shared<std::vector<RefArea>>();
    for (int i = 1; i < a.areaCount(); ++i)
        more->push_back(a.areaAt(i));
    for (int i = 0; i < b.areaCount(); ++i)
        more->push_back(b.areaAt(i));
    Operand u = a;
    u.moreAreas = std::move(more);
    return u;
}

// The intersection of two references: the cells both hold, area by area; #NULL! when they
// share none.
Operand intersectionOf(const Operand &a, const Operand &b)
{
    if (!a.isRef || !b.isRef || a.lastSheet || b.lastSheet)
        return Operand::of(Value::fromError(ErrorCode::Value));
    std::vector<RefArea> common;
    if (a.sheet == b.sheet)
        for (int i = 0; i < a.areaCount(); ++i)
            for (int j = 0; j < b.areaCount(); ++j) {
                const Range x = a.areaAt(i).area, y = b.areaAt(j).area;
                if (x.intersects(y))
                    common.push_back(RefArea{a.sheet, 0,
                                             Range{std::max(x.row1, y.row1), std::max(x.col1, y.col1),
                                                   std::min(x.row2, y.row2), std::min(x.col2, y.col2)}});
            }
    if (common.empty())
        return Operand::of(Value::fromError(ErrorCode::Null));
    Operand o = Operand::ref(a.sheet, common.front().area);
    if (common.size() > 1)
        o.moreAreas = std::make_shared<std::vector<RefArea>>(common.begin() + 1, common.end());
    return o;
}

// Runs the postfix code of f with its references shifted by dRow/dCol; a defined name runs its
// own formula in place. Names without a sheet are those sheet scope sees (0: the book's only);
// within a name's formula, those its own sheet sees, as the file binds them. An array formula
// runs every part element by element.
// A list of operands lent out for one run or one call: lists are kept on this thread between
// runs, so that a cell does not cost its operand stack and argument lists an allocation each. A
// run that another starts (a cell it reads, a name) takes a list of its own, so that the lists in
// use never move under their users.
class OperandList {
public:
    OperandList()
    {
        std::vector<std::vector<Operand>> &spare = spares();
        if (!spare.empty()) {
            m_list = std::move(spare.back());
            spare.pop_back();
        }
    }
    ~OperandList()
    {
        // Deep chains of cells computing one another, or a call of many arguments, leave nothing
        // large behind.
        std::vector<std::vector<Operand>> &spare = spares();
        if (spare.size() < 64 && m_list.capacity() <= 64) {
            m_list.clear();
            spare.push_back(std::move(m_list));
        }
    }
    OperandList(const OperandList &) = delete;
    OperandList &operator=(const OperandList &) = delete;
    std::vector<Operand> &get() { return m_list; }

private:
    static std::vector<std::vector<Operand>> &spares()
    {
        thread_local std::vector<std::vector<Operand>> lists;
        return lists;
    }
    std::vector<Operand> m_list;
};

// Makes o the value v, reusing o where it holds a value already.
void setValue(Operand &o, Value &&v)
{
    if (o.isRef || o.array)
        o = Operand::of(std::move(v));
    else
        o.value = std::move(v);
}

void pushValue(std::vector<Operand> &st, Value &&v)
{
    st.emplace_back().value = std::move(v);
}

Operand run(const Formula &f, int dRow, int dCol, BookContext &ctx, const DefinedNames &names, int depth, int scope,
            bool arrayFormula = false)
{
    OperandList stack;
    std::vector<Operand> &st = stack.get();
    const std::vector<bool> inArray = arrayFormula ? std::vector<bool>(f.code.size(), true) : arrayContext(f);
    // Whether an operator's operand is computed element by element rather than as one value.
    auto wide = [](const Operand &o, bool arrayMode) {
        return o.isArray() || (arrayMode && o.isRef && (o.area.rows() > 1 || o.area.cols() > 1));
    };
    // Code that leaves an operator or function short of operands gives them #VALUE!.
    auto ensure = [&st](size_t count) {
        if (st.size() < count)
            st.insert(st.begin(), count - st.size(), Operand::of(Value::fromError(ErrorCode::Value)));
    };
    size_t at = 0;
    const bool moved = dRow != 0 || dCol != 0;
    Token shifted;
    for (const Token &code : f.code) {
        const bool arrayMode = !inArray.empty() && inArray[at++];
        // Only references move with the cell; the other tokens are read where they lie.
        const bool isReference = code.kind == Token::Ref || code.kind == Token::Area;
        if (moved && isReference)
            shifted = offsetToken(code, dRow, dCol);
        const Token &t = moved && isReference ? shifted : code;
        switch (t.kind) {
        case Token::Number:
            pushValue(st, Value::fromNumber(t.number));
            break;
        case Token::String:
            pushValue(st, Value::fromText(f.strings.at(t.index)));
            break;
        case Token::Bool:
            pushValue(st, Value::fromBool(t.number != 0));
            break;
        case Token::Error:
            pushValue(st, Value::fromError(ErrorCode(t.index)));
            break;
        case Token::RefErr:
            pushValue(st, Value::fromError(ErrorCode::Ref));
            break;
        case Token::Ref:
        case Token::Area: {
            Operand &o = st.emplace_back();
            o.isRef = true;
            o.sheet = t.sheet ? t.sheet : ctx.hostSheet;
            o.area =
                t.kind == Token::Ref ? Range{t.row1, t.col1, t.row1, t.col1} : Range{t.row1, t.col1, t.row2, t.col2};
            o.lastSheet = t.lastSheet == o.sheet ? 0 : t.lastSheet;
            break;
        }
        case Token::Array: {
            const size_t i = size_t(t.index);
            st.push_back(i < f.arrays.size() && f.arrays[i] ? Operand::ofArray(f.arrays[i])
                                                            : Operand::of(Value::fromError(ErrorCode::Value)));
            break;
        }
        case Token::Name: {
            const DefinedName *n = depth < BookData::kMaxNameDepth
                                       ? names.find(f.strings.at(t.index), t.sheet ? t.sheet : scope)
                                       : nullptr;
            if (!n)
                pushValue(st, Value::fromError(ErrorCode::Name));
            else
                st.push_back(run(*n->formula, 0, 0, ctx, names, depth + 1, n->sheet, arrayFormula));
            break;
        }
        case Token::Missing:
            st.emplace_back();
            break;
        case Token::Paren:
            break;
        case Token::Oper: {
            // The result takes the place of the first operand.
            if (t.op == Op::Neg || t.op == Op::Plus || t.op == Op::Percent) {
                ensure(1);
                Operand &a = st.back();
                if (wide(a, arrayMode)) {
                    Operand r = elementwise(ctx, t.op, nullptr, a);
                    a = std::move(r);
                } else {
                    setValue(a, unaryOp(t.op, scalarOf(ctx, a)));
                }
                break;
            }
            ensure(2);
            Operand &a = st[st.size() - 2];
            const Operand &b = st.back();
            Operand r;
            if (t.op == Op::Union) {
                r = unionOf(a, b);
            } else if (t.op == Op::Isect) {
                r = intersectionOf(a, b);
            } else if (wide(a, arrayMode) || wide(b, arrayMode)) {
                r = elementwise(ctx, t.op, &a, b);
            } else {
                Value v = binaryOp(t.op, scalarOf(ctx, a), scalarOf(ctx, b));
                st.pop_back();
                setValue(st.back(), std::move(v));
                break;
            }
            st.pop_back();
            st.back() = std::move(r);
            break;
        }
        case Token::Func: {
            OperandList list;
            std::vector<Operand> &args = list.get();
            ensure(t.argc);
            const auto first = st.end() - t.argc;
            args.assign(std::make_move_iterator(first), std::make_move_iterator(st.end()));
            st.erase(first, st.end());
            if (t.index < 0) {
                pushValue(st, Value::fromError(ErrorCode::Name));
                break;
            }
            Operand result;
            if (!liftedCall(ctx, t.index, args, arrayMode, &result))
                result = callFunction(ctx, t.index, args);
            st.push_back(std::move(result));
            break;
        }
        }
    }
    return st.empty() ? Operand::of(Value::fromError(ErrorCode::Value)) : std::move(st.back());
}

Operand BookContext::nameValue(const QString &name, int sheetId)
{
    const DefinedName *n = m_book.names.find(name, sheetId ? sheetId : hostSheet);
    if (!n)
        return Operand::of(Value::fromError(ErrorCode::Name));
    // A name that reaches itself through INDIRECT ends as a name naming itself does.
    if (m_nameDepth >= BookData::kMaxNameDepth)
        return Operand::of(Value::fromError(ErrorCode::Name));
    ++m_nameDepth;
    Operand o = run(*n->formula, 0, 0, *this, m_book.names, m_nameDepth, n->sheet);
    --m_nameDepth;
    return o;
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
    const Operand result = run(formula.shape(), formula.dRow(), formula.dCol(), ctx, m_book.names, 0, sd.id);
    Value v;
    if (!result.isRef) {
        // An array in one cell shows its first value.
        v = scalarOf(ctx, result);
    } else if (const Range &a = result.area; result.isSingleArea() && a.row1 == a.row2 && a.col1 == a.col2) {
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

ValueArray Evaluator::evaluateArray(int index, const Range &range)
{
    const SheetData &sd = m_book.sheets[size_t(index)];
    const CellFormula formula = sd.cell(range.row1, range.col1)->formula;
    BookContext ctx(m_book, m_recalc);
    ctx.hostSheet = sd.id;
    ctx.hostRow = range.row1;
    ctx.hostCol = range.col1;
    const Operand result = run(formula.shape(), formula.dRow(), formula.dCol(), ctx, m_book.names, 0, sd.id, true);
    return spreadOverRange(result.isRef || result.isArray() ? fn::arrayOf(ctx, result) : nullptr, scalarOf(ctx, result),
                           range.rows(), range.cols());
}

} // namespace sheet
