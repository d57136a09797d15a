#include "xlsformula.h"

#include "functions.h"
#include "xlsrecords.h"

#include <QHash>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace sheet {

namespace {

// Functions the format numbers and that the function library has: the file's number and its
// argument counts there. A function with a fixed count is written without one.
struct XlsFunction {
    const char *name;
    int index;
    int minArgs, maxArgs;
};

constexpr XlsFunction kFunctions[] = {
    {"COUNT", 0, 0, 30},         {"IF", 1, 2, 3},         {"ISERROR", 3, 1, 1},     {"SUM", 4, 0, 30},
    {"AVERAGE", 5, 1, 30},       {"MIN", 6, 1, 30},       {"MAX", 7, 1, 30},        {"NPV", 11, 2, 30},
    {"SQRT", 20, 1, 1},          {"ABS", 24, 1, 1},       {"INT", 25, 1, 1},        {"ROUND", 27, 2, 2},
    {"INDEX", 29, 2, 4},         {"MID", 31, 3, 3},       {"LEN", 32, 1, 1},        {"VALUE", 33, 1, 1},
    {"AND", 36, 1, 30},          {"OR", 37, 1, 30},       {"NOT", 38, 1, 1},        {"MOD", 39, 2, 2},
    {"TEXT", 48, 2, 2},          {"PV", 56, 3, 5},        {"FV", 57, 3, 5},         {"NPER", 58, 3, 5},
    {"PMT", 59, 3, 5},           {"RATE", 60, 3, 6},      {"IRR", 62, 1, 2},        {"MATCH", 64, 2, 3},
    {"DATE", 65, 3, 3},          {"DAY", 67, 1, 1},       {"MONTH", 68, 1, 1},      {"YEAR", 69, 1, 1},
    {"NOW", 74, 0, 0},           {"HLOOKUP", 101, 3, 4},  {"VLOOKUP", 102, 3, 4},   {"LOWER", 112, 1, 1},
    {"UPPER", 113, 1, 1},        {"LEFT", 115, 1, 2},     {"RIGHT", 116, 1, 2},     {"TRIM", 118, 1, 1},
    {"ISTEXT", 127, 1, 1},       {"ISNUMBER", 128, 1, 1}, {"ISBLANK", 129, 1, 1},   {"COUNTA", 169, 0, 30},
    {"PRODUCT", 183, 0, 30},     {"ROUNDUP", 212, 2, 2},  {"ROUNDDOWN", 213, 2, 2}, {"TODAY", 221, 0, 0},
    {"CONCATENATE", 336, 0, 30}, {"SUMIF", 345, 2, 3},    {"COUNTIF", 346, 2, 2},
};

struct FunctionTables {
    QHash<int, const XlsFunction *> byOurIndex, byFileIndex;
};

const FunctionTables &functionTables()
{
    static const FunctionTables t = [] {
        FunctionTables t;
        for (const XlsFunction &f : kFunctions) {
            t.byFileIndex.insert(f.index, &f);
            const int ours = functionIndex(QLatin1String(f.name));
            if (ours >= 0)
                t.byOurIndex.insert(ours, &f);
        }
        return t;
    }();
    return t;
}

// Token codes; operand tokens are given in their reference class, the others add 0x20 or 0x40.
enum : quint8 {
    tExp = 0x01,
    tAdd = 0x03,
    tSub,
    tMul,
    tDiv,
    tPower,
    tConcat,
    tLT,
    tLE,
    tEQ,
    tGE,
    tGT,
    tNE,
    tIsect,
    tUnion,
    tRange,
    tUplus,
    tUminus,
    tPercent,
    tParen,
    tMissArg,
    tStr,
    tAttr = 0x19,
    tErr = 0x1C,
    tBool,
    tInt,
    tNum,
    tArray = 0x20,
    tFunc,
    tFuncVar,
    tName,
    tRef,
    tArea,
    tMemArea,
    tMemErr,
    tMemNoMem,
    tMemFunc,
    tRefErr,
    tAreaErr,
    tRefN,
    tAreaN,
    tNameX = 0x39,
    tRef3d,
    tArea3d,
    tRefErr3d,
    tAreaErr3d,
};
constexpr quint8 kValueClass = 0x20; // added to a reference-class code

struct OpCode {
    Op op;
    quint8 code;
};
constexpr OpCode kOps[] = {{Op::Add, tAdd},    {Op::Sub, tSub},       {Op::Mul, tMul},        {Op::Div, tDiv},
                           {Op::Pow, tPower},  {Op::Concat, tConcat}, {Op::Lt, tLT},          {Op::Le, tLE},
                           {Op::Eq, tEQ},      {Op::Ge, tGE},         {Op::Gt, tGT},          {Op::Ne, tNE},
                           {Op::Plus, tUplus}, {Op::Neg, tUminus},    {Op::Percent, tPercent}};

struct ErrorPair {
    ErrorCode error;
    quint8 code;
};
constexpr ErrorPair kErrors[] = {{ErrorCode::Null, 0x00}, {ErrorCode::Div0, 0x07}, {ErrorCode::Value, 0x0F},
                                 {ErrorCode::Ref, 0x17},  {ErrorCode::Name, 0x1D}, {ErrorCode::Num, 0x24},
                                 {ErrorCode::NA, 0x2A}};

constexpr int kFileRows = 65536;
constexpr int kFileCols = 256;

// Row and column fields: the row, and the column with its relative flags in the top bits.
void putCol(xls::ByteWriter &w, int col0, bool rowAbs, bool colAbs)
{
    w.u16(col0 | (colAbs ? 0 : 0x4000) | (rowAbs ? 0 : 0x8000));
}

} // namespace

quint8 xlsErrorCode(ErrorCode e)
{
    for (const ErrorPair &p : kErrors)
        if (p.error == e)
            return p.code;
    return 0x0F; // #VALUE! for what the format cannot say (a circle)
}

ErrorCode errorCodeFromXls(quint8 code)
{
    for (const ErrorPair &p : kErrors)
        if (p.code == code)
            return p.error;
    return ErrorCode::None;
}

bool encodeXlsFormula(const Formula &f, const XlsFormulaContext &ctx, bool inName, QByteArray *out)
{
    out->clear();
    xls::ByteWriter w;
    const quint8 refClass = inName ? 0 : kValueClass;
    for (const Token &t : f.code) {
        switch (t.kind) {
        case Token::Number:
            if (t.number >= 0 && t.number <= 65535 && t.number == std::floor(t.number) && !std::signbit(t.number)) {
                w.u8(tInt);
                w.u16(int(t.number));
            } else {
                w.u8(tNum);
                w.f64(t.number);
            }
            break;
        case Token::String: {
            const QString s = f.strings.value(t.index);
            if (s.size() > 255)
                return false;
            w.u8(tStr);
            w.u8(int(s.size()));
            w.u8(1); // two bytes a character
            for (QChar ch : s)
                w.u16(ch.unicode());
            break;
        }
        case Token::Bool:
            w.u8(tBool);
            w.u8(t.number != 0 ? 1 : 0);
            break;
        case Token::Error:
            w.u8(tErr);
            w.u8(xlsErrorCode(ErrorCode(t.index)));
            break;
        case Token::RefErr:
            w.u8(tRefErr + refClass);
            w.bytes(QByteArray(4, '\0'));
            break;
        case Token::Ref:
        case Token::Area: {
            const bool area = t.kind == Token::Area;
            const bool threeD = inName || t.sheet != 0 || (t.flags & Token::SheetGiven);
            int xti = -1;
            if (threeD) {
                xti = ctx.sheetIndexOf(t.sheet);
                if (xti < 0)
                    return false;
            }
            const quint8 code = area ? (threeD ? tArea3d : tArea) : (threeD ? tRef3d + refClass : tRef + refClass);
            w.u8(code);
            if (threeD)
                w.u16(xti);
            if (area) {
                const bool wholeCols = t.flags & Token::WholeColumns;
                const bool wholeRows = t.flags & Token::WholeRows;
                w.u16(wholeCols ? 0 : t.row1 - 1);
                w.u16(wholeCols ? kFileRows - 1 : t.row2 - 1);
                putCol(w, wholeRows ? 0 : t.col1 - 1, t.flags & Token::RowAbs1, t.flags & Token::ColAbs1);
                putCol(w, wholeRows ? kFileCols - 1 : t.col2 - 1, t.flags & Token::RowAbs2, t.flags & Token::ColAbs2);
            } else {
                w.u16(t.row1 - 1);
                putCol(w, t.col1 - 1, t.flags & Token::RowAbs1, t.flags & Token::ColAbs1);
            }
            break;
        }
        case Token::Name: {
            const int n = ctx.nameIndexOf(f.strings.value(t.index));
            if (n <= 0)
                return false;
            w.u8(tName + refClass);
            w.u16(n);
            w.u16(0);
            break;
        }
        case Token::Func: {
            const XlsFunction *fn = t.index >= 0 ? functionTables().byOurIndex.value(t.index) : nullptr;
            if (!fn || t.argc < fn->minArgs || t.argc > fn->maxArgs)
                return false;
            if (fn->minArgs == fn->maxArgs) {
                w.u8(tFunc + kValueClass);
                w.u16(fn->index);
            } else {
                w.u8(tFuncVar + kValueClass);
                w.u8(t.argc);
                w.u16(fn->index);
            }
            break;
        }
        case Token::Oper: {
            bool found = false;
            for (const OpCode &o : kOps)
                if (o.op == t.op) {
                    w.u8(o.code);
                    found = true;
                }
            if (!found)
                return false;
            break;
        }
        case Token::Paren:
            w.u8(tParen);
            break;
        case Token::Missing:
            w.u8(tMissArg);
            break;
        }
    }
    *out = w.data;
    return out->size() <= 0xFFFF;
}

namespace {

constexpr size_t kMaxTokens = 4096;

class Decoder {
public:
    Decoder(const QByteArray &code, const XlsFormulaContext &ctx, int hostRow, int hostCol)
        : m_code(code), m_ctx(ctx), m_hostRow(hostRow), m_hostCol(hostCol)
    {
    }

    FormulaPtr run(QString *why)
    {
        auto f = std::make_shared<Formula>();
        m_out = f.get();
        while (m_pos < m_code.size()) {
            if (!step()) {
                if (why)
                    *why = m_why;
                return nullptr;
            }
        }
        if (m_depth != 1) {
            if (why)
                *why = QStringLiteral("malformed formula");
            return nullptr;
        }
        return f;
    }

private:
    const QByteArray &m_code;
    const XlsFormulaContext &m_ctx;
    int m_hostRow, m_hostCol;
    qsizetype m_pos = 0;
    int m_depth = 0; // operands on the stack
    Formula *m_out = nullptr;
    QString m_why;

    bool fail(const QString &why)
    {
        m_why = why;
        return false;
    }
    bool have(qsizetype n) const { return m_pos + n <= m_code.size(); }
    int u8() { return quint8(m_code[m_pos++]); }
    int u16()
    {
        const int v = qFromLittleEndian<quint16>(m_code.constData() + m_pos);
        m_pos += 2;
        return v;
    }
    bool push(const Token &t, int pops, int pushes)
    {
        // Longer formulas than any program writes would only cost time where they are printed.
        if (m_out->code.size() >= kMaxTokens)
            return fail(QStringLiteral("formula too long"));
        if (m_depth < pops)
            return fail(QStringLiteral("malformed formula"));
        m_depth += pushes - pops;
        m_out->code.push_back(t);
        return true;
    }
    bool operand(const Token &t) { return push(t, 0, 1); }

    // A row and column pair; relative parts of shared formulas count from the host cell.
    bool cellOf(int row, int colField, bool relativeToHost, int *r, int *c, bool *rowAbs, bool *colAbs)
    {
        *colAbs = !(colField & 0x4000);
        *rowAbs = !(colField & 0x8000);
        int col = colField & 0x3FFF;
        if (relativeToHost) {
            if (!*rowAbs)
                row = qint16(row) + m_hostRow - 1;
            if (!*colAbs)
                col = qint8(col & 0xFF) + m_hostCol - 1;
        }
        *r = row + 1;
        *c = col + 1;
        return row >= 0 && row < kMaxRows && col >= 0 && col < kMaxCols;
    }

    bool reference(int code, bool threeD, bool area, bool relativeToHost)
    {
        const int size = (threeD ? 2 : 0) + (area ? 8 : 4);
        if (!have(size))
            return fail(QStringLiteral("truncated formula"));
        Token t;
        if (threeD) {
            const int xti = u16();
            t.sheet = m_ctx.sheetIdOfXti ? m_ctx.sheetIdOfXti(xti) : 0;
            t.flags |= Token::SheetGiven;
            if (t.sheet <= 0) {
                m_pos += size - 2;
                t = Token();
                t.kind = Token::RefErr;
                return operand(t);
            }
        }
        if (code == tRefErr || code == tAreaErr || code == tRefErr3d || code == tAreaErr3d) {
            m_pos += area ? 8 : 4;
            Token e;
            e.kind = Token::RefErr;
            return operand(e);
        }
        bool ok = true;
        bool ra = false, ca = false;
        if (!area) {
            const int row = u16(), col = u16();
            t.kind = Token::Ref;
            ok = cellOf(row, col, relativeToHost, &t.row1, &t.col1, &ra, &ca);
            t.flags |= (ra ? Token::RowAbs1 : 0) | (ca ? Token::ColAbs1 : 0);
        } else {
            const int row1 = u16(), row2 = u16(), col1 = u16(), col2 = u16();
            t.kind = Token::Area;
            const bool wholeCols = row1 == 0 && row2 == 0xFFFF && !relativeToHost;
            const bool wholeRows = (col1 & 0xFF) == 0 && (col2 & 0xFF) == 0xFF && !relativeToHost;
            bool ok1 = cellOf(wholeCols ? 0 : row1, wholeRows ? col1 & 0xC000 : col1, relativeToHost, &t.row1, &t.col1,
                              &ra, &ca);
            t.flags |= (ra ? Token::RowAbs1 : 0) | (ca ? Token::ColAbs1 : 0);
            bool ok2 = cellOf(wholeCols ? kMaxRows - 1 : row2, wholeRows ? (col2 & 0xC000) | (kMaxCols - 1) : col2,
                              relativeToHost, &t.row2, &t.col2, &ra, &ca);
            t.flags |= (ra ? Token::RowAbs2 : 0) | (ca ? Token::ColAbs2 : 0);
            ok = ok1 && ok2;
            if (wholeCols)
                t.flags |= Token::WholeColumns;
            if (wholeRows)
                t.flags |= Token::WholeRows;
            if (t.row1 > t.row2) {
                std::swap(t.row1, t.row2);
                const quint8 f = t.flags;
                t.flags = (f & ~(Token::RowAbs1 | Token::RowAbs2)) | ((f & Token::RowAbs1) ? Token::RowAbs2 : 0) |
                          ((f & Token::RowAbs2) ? Token::RowAbs1 : 0);
            }
            if (t.col1 > t.col2) {
                std::swap(t.col1, t.col2);
                const quint8 f = t.flags;
                t.flags = (f & ~(Token::ColAbs1 | Token::ColAbs2)) | ((f & Token::ColAbs1) ? Token::ColAbs2 : 0) |
                          ((f & Token::ColAbs2) ? Token::ColAbs1 : 0);
            }
        }
        if (!ok) {
            // Beyond the rows and columns a sheet holds here: the reference is lost.
            Token e;
            e.kind = Token::RefErr;
            return operand(e);
        }
        return operand(t);
    }

    bool function(int fileIndex, int argc)
    {
        const XlsFunction *fn = functionTables().byFileIndex.value(fileIndex);
        const int ours = fn ? functionIndex(QLatin1String(fn->name)) : -1;
        if (ours < 0)
            return fail(QStringLiteral("function number %1 is not supported").arg(fileIndex));
        if (argc < 0)
            argc = fn->minArgs;
        const FunctionInfo &info = functionInfo(ours);
        if (argc < info.minArgs || (info.maxArgs >= 0 && argc > info.maxArgs))
            return fail(QStringLiteral("wrong number of arguments to %1").arg(QLatin1String(fn->name)));
        Token t;
        t.kind = Token::Func;
        t.index = ours;
        t.argc = quint8(argc);
        if (info.isVolatile)
            m_out->isVolatile = true;
        return push(t, argc, 1);
    }

    bool step()
    {
        const int raw = u8();
        const int code = raw >= 0x20 ? (raw & 0x1F) | 0x20 : raw;
        for (const OpCode &o : kOps)
            if (o.code == code) {
                Token t;
                t.kind = Token::Oper;
                t.op = o.op;
                const bool unary = o.op == Op::Neg || o.op == Op::Plus || o.op == Op::Percent;
                return push(t, unary ? 1 : 2, 1);
            }
        Token t;
        switch (code) {
        case tParen:
            t.kind = Token::Paren;
            return push(t, 1, 1);
        case tMissArg:
            t.kind = Token::Missing;
            return operand(t);
        case tStr: {
            if (!have(2))
                return fail(QStringLiteral("truncated formula"));
            const int n = u8(), flags = u8();
            const int width = (flags & 1) ? 2 : 1;
            if (!have(qsizetype(n) * width))
                return fail(QStringLiteral("truncated formula"));
            QString s;
            for (int i = 0; i < n; ++i)
                s += QChar(char16_t(width == 2 ? u16() : u8()));
            t.kind = Token::String;
            t.index = int(m_out->strings.size());
            m_out->strings.append(s);
            return operand(t);
        }
        case tAttr: {
            if (!have(3))
                return fail(QStringLiteral("truncated formula"));
            const int options = u8();
            const int data = u16();
            if (options & 0x04) { // a choice's jump table
                if (!have(qsizetype(data + 1) * 2))
                    return fail(QStringLiteral("truncated formula"));
                m_pos += qsizetype(data + 1) * 2;
            }
            if (options & 0x10) // a sum of one argument
                return function(4, 1);
            return true;
        }
        case tErr:
        case tBool:
            if (!have(1))
                return fail(QStringLiteral("truncated formula"));
            if (code == tErr) {
                const ErrorCode e = errorCodeFromXls(quint8(u8()));
                if (e == ErrorCode::None)
                    return fail(QStringLiteral("unknown error code"));
                t.kind = Token::Error;
                t.index = int(e);
            } else {
                t.kind = Token::Bool;
                t.number = u8() ? 1 : 0;
            }
            return operand(t);
        case tInt:
            if (!have(2))
                return fail(QStringLiteral("truncated formula"));
            t.number = u16();
            return operand(t);
        case tNum:
            if (!have(8))
                return fail(QStringLiteral("truncated formula"));
            t.number = qFromLittleEndian<double>(m_code.constData() + m_pos);
            m_pos += 8;
            if (!std::isfinite(t.number))
                return fail(QStringLiteral("bad number"));
            return operand(t);
        case tFunc:
            if (!have(2))
                return fail(QStringLiteral("truncated formula"));
            return function(u16(), -1);
        case tFuncVar: {
            if (!have(3))
                return fail(QStringLiteral("truncated formula"));
            const int argc = u8() & 0x7F;
            return function(u16() & 0x7FFF, argc);
        }
        case tName: {
            if (!have(4))
                return fail(QStringLiteral("truncated formula"));
            const int index = u16();
            m_pos += 2;
            const QString name = m_ctx.nameAt ? m_ctx.nameAt(index) : QString();
            if (name.isEmpty())
                return fail(QStringLiteral("name number %1 is not defined").arg(index));
            t.kind = Token::Name;
            t.index = int(m_out->strings.size());
            m_out->strings.append(name);
            return operand(t);
        }
        case tRef:
        case tRefErr:
            return reference(code, false, false, false);
        case tArea:
        case tAreaErr:
            return reference(code, false, true, false);
        case tRefN:
            return reference(code, false, false, true);
        case tAreaN:
            return reference(code, false, true, true);
        case tRef3d:
        case tRefErr3d:
            return reference(code, true, false, false);
        case tArea3d:
        case tAreaErr3d:
            return reference(code, true, true, false);
        case tMemArea:
        case tMemErr:
        case tMemNoMem:
            // A cached area; the tokens of its expression follow.
            if (!have(6))
                return fail(QStringLiteral("truncated formula"));
            m_pos += 6;
            return true;
        case tMemFunc:
            if (!have(2))
                return fail(QStringLiteral("truncated formula"));
            m_pos += 2;
            return true;
        default:
            return fail(QStringLiteral("formula token 0x%1 is not supported").arg(raw, 2, 16, QLatin1Char('0')));
        }
    }
};

} // namespace

FormulaPtr decodeXlsFormula(const QByteArray &code, const XlsFormulaContext &ctx, int hostRow, int hostCol,
                            QString *why)
{
    return Decoder(code, ctx, hostRow, hostCol).run(why);
}

} // namespace sheet
