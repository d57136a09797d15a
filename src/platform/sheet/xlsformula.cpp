/*
 * Translates formulas between the book's postfix token lists and the byte code of the Excel 97
 * record format, in both directions. Encoding first runs tokenClasses, which simulates the operand
 * stack to give each token the reference, value or array class its consumer asks for.
 * encodeXlsFormula then writes each token with that class, tracking where each stack operand
 * starts so that a call by name can put its name in front and IFERROR can be rewritten as IF and
 * ISERROR; array constant values go into a second buffer. Decoding is done by Decoder, which reads
 * tokens onto a postfix list while counting stack depth, then reads array constants from the bytes
 * after the tokens. Both directions look functions up through functionTables, built once from
 * kFunctions.
 */
#include "xlsformula.h"

#include "functions.h"
#include "xlsrecords.h"

#include <QHash>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace sheet {

namespace {

// Every worksheet function the format numbers: the file's number, the argument counts it
// allows, and the class of its result and of each argument ('R' reference, 'V' value, 'A' array;
// the last argument's class goes for those after it). A function with a fixed count is written
// without one. The table holds the functions the library does not compute too, so that a book
// from another program keeps such formulas as they are; commands of macro sheets are not
// worksheet functions and are left out.
struct XlsFunction {
    // Upper-case worksheet name; byName and functionIndex are both keyed by it.
    const char *name;
    // The file's function number, written after tFunc or tFuncVar and looked up through
    // byFileIndex when decoding.
    int index;
    // Equal counts make the encoder write the short fixed-count tFunc form. When decoding a tFunc
    // call, which carries no count, minArgs is taken as its count.
    int minArgs, maxArgs;
    // The first letter is the result's class and the rest are the arguments' classes. An entry
    // with only a result letter (PI, NOW) gives every argument 'V'. With fewer letters than
    // arguments the last one repeats: BETADIST's "VV" makes all five arguments values.
    const char *classes; // result, then arguments
};

// Upper bound for open-ended functions. The encoder refuses a call outside minArgs..maxArgs, so
// SUM with 31 arguments is not written.
constexpr int V = 30; // the most arguments a call takes

// clang-format off
constexpr XlsFunction kFunctions[] = {
    {"COUNT", 0, 0, V, "VR"}, {"IF", 1, 2, 3, "VVRR"}, {"ISNA", 2, 1, 1, "VV"}, {"ISERROR", 3, 1, 1, "VV"},
    {"SUM", 4, 0, V, "VR"}, {"AVERAGE", 5, 1, V, "VR"}, {"MIN", 6, 1, V, "VR"}, {"MAX", 7, 1, V, "VR"},
    {"ROW", 8, 0, 1, "VR"}, {"COLUMN", 9, 0, 1, "VR"}, {"NA", 10, 0, 0, "V"}, {"NPV", 11, 2, V, "VVR"},
    {"STDEV", 12, 1, V, "VR"}, {"DOLLAR", 13, 1, 2, "VV"}, {"FIXED", 14, 1, 3, "VVVV"}, {"SIN", 15, 1, 1, "VV"},
    {"COS", 16, 1, 1, "VV"}, {"TAN", 17, 1, 1, "VV"}, {"ATAN", 18, 1, 1, "VV"}, {"PI", 19, 0, 0, "V"},
    {"SQRT", 20, 1, 1, "VV"}, {"EXP", 21, 1, 1, "VV"}, {"LN", 22, 1, 1, "VV"}, {"LOG10", 23, 1, 1, "VV"},
    {"ABS", 24, 1, 1, "VV"}, {"INT", 25, 1, 1, "VV"}, {"SIGN", 26, 1, 1, "VV"}, {"ROUND", 27, 2, 2, "VVV"},
    {"LOOKUP", 28, 2, 3, "VVR"}, {"INDEX", 29, 2, 4, "RRVVV"}, {"REPT", 30, 2, 2, "VVV"}, {"MID", 31, 3, 3, "VVVV"},
    {"LEN", 32, 1, 1, "VV"}, {"VALUE", 33, 1, 1, "VV"}, {"TRUE", 34, 0, 0, "V"}, {"FALSE", 35, 0, 0, "V"},
    {"AND", 36, 1, V, "VR"}, {"OR", 37, 1, V, "VR"}, {"NOT", 38, 1, 1, "VV"}, {"MOD", 39, 2, 2, "VVV"},
    {"DCOUNT", 40, 3, 3, "VRRR"}, {"DSUM", 41, 3, 3, "VRRR"}, {"DAVERAGE", 42, 3, 3, "VRRR"},
    {"DMIN", 43, 3, 3, "VRRR"}, {"DMAX", 44, 3, 3, "VRRR"}, {"DSTDEV", 45, 3, 3, "VRRR"}, {"VAR", 46, 1, V, "VR"},
    {"DVAR", 47, 3, 3, "VRRR"}, {"TEXT", 48, 2, 2, "VVV"}, {"LINEST", 49, 1, 4, "ARRVV"},
    {"TREND", 50, 1, 4, "ARRRV"}, {"LOGEST", 51, 1, 4, "ARRVV"}, {"GROWTH", 52, 1, 4, "ARRRV"},
    {"PV", 56, 3, 5, "VVVVVV"}, {"FV", 57, 3, 5, "VVVVVV"}, {"NPER", 58, 3, 5, "VVVVVV"}, {"PMT", 59, 3, 5, "VVVVVV"},
    {"RATE", 60, 3, 6, "VVVVVVV"}, {"MIRR", 61, 3, 3, "VRVV"}, {"IRR", 62, 1, 2, "VRV"}, {"RAND", 63, 0, 0, "V"},
    {"MATCH", 64, 2, 3, "VVRR"}, {"DATE", 65, 3, 3, "VVVV"}, {"TIME", 66, 3, 3, "VVVV"}, {"DAY", 67, 1, 1, "VV"},
    {"MONTH", 68, 1, 1, "VV"}, {"YEAR", 69, 1, 1, "VV"}, {"WEEKDAY", 70, 1, 2, "VVV"}, {"HOUR", 71, 1, 1, "VV"},
    {"MINUTE", 72, 1, 1, "VV"}, {"SECOND", 73, 1, 1, "VV"}, {"NOW", 74, 0, 0, "V"}, {"AREAS", 75, 1, 1, "VR"},
    {"ROWS", 76, 1, 1, "VR"}, {"COLUMNS", 77, 1, 1, "VR"}, {"OFFSET", 78, 3, 5, "RRVVVV"},
    {"SEARCH", 82, 2, 3, "VVVV"}, {"TRANSPOSE", 83, 1, 1, "AA"}, {"TYPE", 86, 1, 1, "VV"}, {"ATAN2", 97, 2, 2, "VVV"},
    {"ASIN", 98, 1, 1, "VV"}, {"ACOS", 99, 1, 1, "VV"}, {"CHOOSE", 100, 2, V, "VVR"}, {"HLOOKUP", 101, 3, 4, "VVRRV"},
    {"VLOOKUP", 102, 3, 4, "VVRRV"}, {"ISREF", 105, 1, 1, "VR"}, {"LOG", 109, 1, 2, "VVV"}, {"CHAR", 111, 1, 1, "VV"},
    {"LOWER", 112, 1, 1, "VV"}, {"UPPER", 113, 1, 1, "VV"}, {"PROPER", 114, 1, 1, "VV"}, {"LEFT", 115, 1, 2, "VVV"},
    {"RIGHT", 116, 1, 2, "VVV"}, {"EXACT", 117, 2, 2, "VVV"}, {"TRIM", 118, 1, 1, "VV"},
    {"REPLACE", 119, 4, 4, "VVVVV"}, {"SUBSTITUTE", 120, 3, 4, "VVVVV"}, {"CODE", 121, 1, 1, "VV"},
    {"FIND", 124, 2, 3, "VVVV"}, {"CELL", 125, 1, 2, "VVR"}, {"ISERR", 126, 1, 1, "VV"}, {"ISTEXT", 127, 1, 1, "VV"},
    {"ISNUMBER", 128, 1, 1, "VV"}, {"ISBLANK", 129, 1, 1, "VV"}, {"T", 130, 1, 1, "VR"}, {"N", 131, 1, 1, "VR"},
    {"DATEVALUE", 140, 1, 1, "VV"}, {"TIMEVALUE", 141, 1, 1, "VV"}, {"SLN", 142, 3, 3, "VVVV"},
    {"SYD", 143, 4, 4, "VVVVV"}, {"DDB", 144, 4, 5, "VVVVVV"}, {"INDIRECT", 148, 1, 2, "RVV"},
    {"CLEAN", 162, 1, 1, "VV"}, {"MDETERM", 163, 1, 1, "VA"}, {"MINVERSE", 164, 1, 1, "AA"},
    {"MMULT", 165, 2, 2, "AAA"}, {"IPMT", 167, 4, 6, "VVVVVVV"}, {"PPMT", 168, 4, 6, "VVVVVVV"},
    {"COUNTA", 169, 0, V, "VR"}, {"PRODUCT", 183, 0, V, "VR"}, {"FACT", 184, 1, 1, "VV"},
    {"DPRODUCT", 189, 3, 3, "VRRR"}, {"ISNONTEXT", 190, 1, 1, "VV"}, {"STDEVP", 193, 1, V, "VR"},
    {"VARP", 194, 1, V, "VR"}, {"DSTDEVP", 195, 3, 3, "VRRR"}, {"DVARP", 196, 3, 3, "VRRR"},
    {"TRUNC", 197, 1, 2, "VVV"}, {"ISLOGICAL", 198, 1, 1, "VV"}, {"DCOUNTA", 199, 3, 3, "VRRR"},
    {"USDOLLAR", 204, 1, 2, "VVV"}, {"FINDB", 205, 2, 3, "VVVV"}, {"SEARCHB", 206, 2, 3, "VVVV"},
    {"REPLACEB", 207, 4, 4, "VVVVV"}, {"LEFTB", 208, 1, 2, "VVV"}, {"RIGHTB", 209, 1, 2, "VVV"},
    {"MIDB", 210, 3, 3, "VVVV"}, {"LENB", 211, 1, 1, "VV"}, {"ROUNDUP", 212, 2, 2, "VVV"},
    {"ROUNDDOWN", 213, 2, 2, "VVV"}, {"ASC", 214, 1, 1, "VV"}, {"DBCS", 215, 1, 1, "VV"}, {"RANK", 216, 2, 3, "VVRV"},
    {"ADDRESS", 219, 2, 5, "VVVVVV"}, {"DAYS360", 220, 2, 3, "VVVV"}, {"TODAY", 221, 0, 0, "V"},
    {"VDB", 222, 5, 7, "VVVVVVVV"}, {"MEDIAN", 227, 1, V, "VR"}, {"SUMPRODUCT", 228, 1, V, "VA"},
    {"SINH", 229, 1, 1, "VV"}, {"COSH", 230, 1, 1, "VV"}, {"TANH", 231, 1, 1, "VV"}, {"ASINH", 232, 1, 1, "VV"},
    {"ACOSH", 233, 1, 1, "VV"}, {"ATANH", 234, 1, 1, "VV"}, {"DGET", 235, 3, 3, "VRRR"}, {"INFO", 244, 1, 1, "VV"},
    {"DB", 247, 4, 5, "VVVVVV"}, {"FREQUENCY", 252, 2, 2, "ARR"}, {"ERROR.TYPE", 261, 1, 1, "VV"},
    {"AVEDEV", 269, 1, V, "VR"}, {"BETADIST", 270, 3, 5, "VV"}, {"GAMMALN", 271, 1, 1, "VV"},
    {"BETAINV", 272, 3, 5, "VV"}, {"BINOMDIST", 273, 4, 4, "VVVVV"}, {"CHIDIST", 274, 2, 2, "VVV"},
    {"CHIINV", 275, 2, 2, "VVV"}, {"COMBIN", 276, 2, 2, "VVV"}, {"CONFIDENCE", 277, 3, 3, "VVVV"},
    {"CRITBINOM", 278, 3, 3, "VVVV"}, {"EVEN", 279, 1, 1, "VV"}, {"EXPONDIST", 280, 3, 3, "VVVV"},
    {"FDIST", 281, 3, 3, "VVVV"}, {"FINV", 282, 3, 3, "VVVV"}, {"FISHER", 283, 1, 1, "VV"},
    {"FISHERINV", 284, 1, 1, "VV"}, {"FLOOR", 285, 2, 2, "VVV"}, {"GAMMADIST", 286, 4, 4, "VVVVV"},
    {"GAMMAINV", 287, 3, 3, "VVVV"}, {"CEILING", 288, 2, 2, "VVV"}, {"HYPGEOMDIST", 289, 4, 4, "VVVVV"},
    {"LOGNORMDIST", 290, 3, 3, "VVVV"}, {"LOGINV", 291, 3, 3, "VVVV"}, {"NEGBINOMDIST", 292, 3, 3, "VVVV"},
    {"NORMDIST", 293, 4, 4, "VVVVV"}, {"NORMSDIST", 294, 1, 1, "VV"}, {"NORMINV", 295, 3, 3, "VVVV"},
    {"NORMSINV", 296, 1, 1, "VV"}, {"STANDARDIZE", 297, 3, 3, "VVVV"}, {"ODD", 298, 1, 1, "VV"},
    {"PERMUT", 299, 2, 2, "VVV"}, {"POISSON", 300, 3, 3, "VVVV"}, {"TDIST", 301, 3, 3, "VVVV"},
    {"WEIBULL", 302, 4, 4, "VVVVV"}, {"SUMXMY2", 303, 2, 2, "VAA"}, {"SUMX2MY2", 304, 2, 2, "VAA"},
    {"SUMX2PY2", 305, 2, 2, "VAA"}, {"CHITEST", 306, 2, 2, "VAA"}, {"CORREL", 307, 2, 2, "VAA"},
    {"COVAR", 308, 2, 2, "VAA"}, {"FORECAST", 309, 3, 3, "VVAA"}, {"FTEST", 310, 2, 2, "VAA"},
    {"INTERCEPT", 311, 2, 2, "VAA"}, {"PEARSON", 312, 2, 2, "VAA"}, {"RSQ", 313, 2, 2, "VAA"},
    {"STEYX", 314, 2, 2, "VAA"}, {"SLOPE", 315, 2, 2, "VAA"}, {"TTEST", 316, 4, 4, "VAAVV"},
    {"PROB", 317, 3, 4, "VAAV"}, {"DEVSQ", 318, 1, V, "VR"}, {"GEOMEAN", 319, 1, V, "VR"},
    {"HARMEAN", 320, 1, V, "VR"}, {"SUMSQ", 321, 0, V, "VR"}, {"KURT", 322, 1, V, "VR"}, {"SKEW", 323, 1, V, "VR"},
    {"ZTEST", 324, 2, 3, "VRV"}, {"LARGE", 325, 2, 2, "VRV"}, {"SMALL", 326, 2, 2, "VRV"},
    {"QUARTILE", 327, 2, 2, "VRV"}, {"PERCENTILE", 328, 2, 2, "VRV"}, {"PERCENTRANK", 329, 2, 3, "VRV"},
    {"MODE", 330, 1, V, "VA"}, {"TRIMMEAN", 331, 2, 2, "VRV"}, {"TINV", 332, 2, 2, "VVV"},
    {"CONCATENATE", 336, 0, V, "VV"}, {"POWER", 337, 2, 2, "VVV"}, {"RADIANS", 342, 1, 1, "VV"},
    {"DEGREES", 343, 1, 1, "VV"}, {"SUBTOTAL", 344, 2, V, "VVR"}, {"SUMIF", 345, 2, 3, "VRVR"},
    {"COUNTIF", 346, 2, 2, "VRV"}, {"COUNTBLANK", 347, 1, 1, "VR"}, {"ISPMT", 350, 4, 4, "VVVVV"},
    {"DATEDIF", 351, 3, 3, "VVVV"}, {"DATESTRING", 352, 1, 1, "VV"}, {"NUMBERSTRING", 353, 2, 2, "VVV"},
    {"ROMAN", 354, 1, 2, "VVV"}, {"GETPIVOTDATA", 358, 2, V, "VRV"}, {"HYPERLINK", 359, 1, 2, "VVV"},
    {"PHONETIC", 360, 1, 1, "VV"}, {"AVERAGEA", 361, 1, V, "VR"}, {"MAXA", 362, 1, V, "VR"},
    {"MINA", 363, 1, V, "VR"}, {"STDEVPA", 364, 1, V, "VR"}, {"VARPA", 365, 1, V, "VR"}, {"STDEVA", 366, 1, V, "VR"},
    {"VARA", 367, 1, V, "VR"},
};
// clang-format on

// The number of a call the file makes by name (an add-in or a function newer than the format).
constexpr int kCallByName = 255;

// Three indexes over the same kFunctions entries: by the library's own function number, by the
// file's number, and by name.
struct FunctionTables {
    QHash<int, const XlsFunction *> byOurIndex, byFileIndex;
    QHash<QString, const XlsFunction *> byName;
};

// Built on first use through a function-local static. The stored pointers point into the static
// kFunctions array, so they stay valid for the whole run.
const FunctionTables &functionTables()
{
    static const FunctionTables t = [] {
        FunctionTables t;
        for (const XlsFunction &f : kFunctions) {
            t.byFileIndex.insert(f.index, &f);
            t.byName.insert(QLatin1String(f.name), &f);
            // functionIndex returns a negative number for a function the library does not compute.
            // Such entries stay out of byOurIndex and are reached only by name or by file number.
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
    // The enumerators count up from tAdd = 0x03, so tSub is 0x04, tPercent is 0x14, tParen is
    // 0x15, tMissArg is 0x16 and tStr is 0x17.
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
    // Operand codes start at 0x20, so adding kValClass (0x20) or kArrClass (0x40) moves them into
    // 0x40 or 0x60 onwards. Decoder::step folds those codes back into this range.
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

struct OpCode {
    Op op;
    quint8 code;
};
// Serves both directions: the encoder looks up by op, and the decoder scans by code before its
// switch. Operator codes take no class bits.
constexpr OpCode kOps[] = {{Op::Add, tAdd},    {Op::Sub, tSub},       {Op::Mul, tMul},         {Op::Div, tDiv},
                           {Op::Pow, tPower},  {Op::Concat, tConcat}, {Op::Lt, tLT},           {Op::Le, tLE},
                           {Op::Eq, tEQ},      {Op::Ge, tGE},         {Op::Gt, tGT},           {Op::Ne, tNE},
                           {Op::Plus, tUplus}, {Op::Neg, tUminus},    {Op::Percent, tPercent}, {Op::Union, tUnion},
                           {Op::Isect, tIsect}};

struct ErrorPair {
    ErrorCode error;
    quint8 code;
};
// Scanned both ways by xlsErrorCode and errorCodeFromXls.
constexpr ErrorPair kErrors[] = {{ErrorCode::Null, 0x00}, {ErrorCode::Div0, 0x07}, {ErrorCode::Value, 0x0F},
                                 {ErrorCode::Ref, 0x17},  {ErrorCode::Name, 0x1D}, {ErrorCode::Num, 0x24},
                                 {ErrorCode::NA, 0x2A}};

// Size of the file's grid. Whole-column areas are written as rows 0..kFileRows-1 and whole-row
// areas as columns 0..kFileCols-1; the book's own limits are kMaxRows and kMaxCols.
constexpr int kFileRows = 65536;
constexpr int kFileCols = 256;

// Row and column fields: the row, and the column with its relative flags in the top bits.
void putCol(xls::ByteWriter &w, int col0, bool rowAbs, bool colAbs)
{
    // Worked example: col0 = 2 with the row relative and the column absolute gives 2 | 0x8000 =
    // 0x8002. The caller writes the row in its own field.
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

// Gives ErrorCode::None for an unknown byte. The decoder fails a tErr token on None, and inside
// array constants it turns None into #VALUE!.
ErrorCode errorCodeFromXls(quint8 code)
{
    for (const ErrorPair &p : kErrors)
        if (p.code == code)
            return p.error;
    return ErrorCode::None;
}

// Returns a copy with kStoredValueCall set on every call the library lacks (index < 0). Returns
// null when there is no such call, so the caller keeps the original formula.
FormulaPtr keepingStoredValue(const Formula &f)
{
    // Checks first, so that no copy is made for a formula that needs none.
    if (std::none_of(f.code.begin(), f.code.end(), [](const Token &t) { return t.kind == Token::Func && t.index < 0; }))
        return nullptr;
    auto kept = std::make_shared<Formula>(f);
    for (Token &t : kept->code)
        if (t.kind == Token::Func && t.index < 0)
            t.flags |= kStoredValueCall;
    return kept;
}

// Upper-cases the name and drops a leading "_XLFN.": "_xlfn.stdev.s" becomes "STDEV.S".
QString functionNameShown(const QString &name)
{
    const QString upper = name.toUpper();
    return upper.startsWith(QLatin1String("_XLFN.")) ? upper.mid(6) : upper;
}

// True when any call carries the flag, which keepingStoredValue sets and which the decoder sets on
// calls kept by name.
bool keepsStoredValue(const Formula &f)
{
    return std::any_of(f.code.begin(), f.code.end(),
                       [](const Token &t) { return t.kind == Token::Func && (t.flags & kStoredValueCall); });
}

// Expects a name that is already upper case, since the table's names are; "sum" would not match.
bool xlsNumbersFunction(const QString &upperName)
{
    return functionTables().byName.contains(upperName);
}

namespace {

// The values of an array constant as they follow the tokens: columns - 1, rows - 1, then each value.
bool putArray(xls::ByteWriter &w, const ValueArray &a)
{
    // The limits follow the header fields: columns - 1 goes into one byte and rows - 1 into two. A
    // 3-column, 2-row array writes 2, then 1. An empty array is refused.
    if (a.cols < 1 || a.cols > 256 || a.rows < 1 || a.rows > 65536)
        return false;
    w.u8(a.cols - 1);
    w.u16(a.rows - 1);
    // Values go in the order of a.values. readArrays fills a ValueArray(rows, cols) in that same
    // order, so a saved array reads back unchanged.
    for (const Value &v : a.values) {
        switch (v.type) {
        // Every value is a kind byte followed by eight bytes, except text, which has its own
        // length, flag and characters.
        case Value::Empty:
            w.u8(0x00);
            w.bytes(QByteArray(8, '\0'));
            break;
        case Value::Number:
            w.u8(0x01);
            w.f64(v.number);
            break;
        case Value::Text: {
            const QString t = xls::fileText(v.text, 256);
            // Text of more than 255 characters after xls::fileText refuses the whole formula.
            if (t.size() > 255)
                return false;
            w.u8(0x02);
            w.u16(int(t.size()));
            // Flag bit 0 marks two-byte characters; readArrays reads it the same way.
            w.u8(1);
            for (QChar ch : t)
                w.u16(ch.unicode());
            break;
        }
        case Value::Boolean:
        case Value::Error:
            w.u8(v.type == Value::Boolean ? 0x04 : 0x10);
            // A boolean is written as 1 or 0 and an error through xlsErrorCode, then seven zero
            // bytes fill the eight.
            w.u8(v.type == Value::Boolean ? int(v.number != 0) : xlsErrorCode(v.error));
            w.bytes(QByteArray(7, '\0'));
            break;
        }
    }
    return true;
}

// Token classes: a reference or a call is written in the class its consumer asks for, as other
// programs read them. An array argument (SUMPRODUCT's, MMULT's) takes every cell of a range, also
// through the operators and calls inside it, where a value argument takes the one cell in line
// with the formula.
enum : quint8 { kRefClass = 0x00, kValClass = 0x20, kArrClass = 0x40 };

// 'A' means array and 'R' means reference. Every other letter, 'V' included, means value.
quint8 classOfLetter(char c)
{
    return c == 'A' ? kArrClass : c == 'R' ? kRefClass : kValClass;
}

// What a token's consumer asks of it. forceArray passes an array argument's demand down through
// the operators and value calls inside it.
struct WantedClass {
    quint8 cls = kValClass;
    bool forceArray = false; // inside an array argument: values become arrays
};

// What a call by name or a call written as other calls is taken to expect.
constexpr const char *kClassesByName = "VR";
// IFERROR is missing from kFunctions and is written as IF(ISERROR(x),y,x), so all three of its
// positions are values.
constexpr const char *kClassesIfError = "VVV";

// Looks up the table entry by our index for calls the library knows, or by the name kept in
// strings[row1] otherwise. A call found in neither gets the IFERROR classes or the by-name
// fallback.
const char *classesOfCall(const Formula &f, const Token &t)
{
    const FunctionTables &tables = functionTables();
    if (const XlsFunction *fn =
            t.index >= 0 ? tables.byOurIndex.value(t.index) : tables.byName.value(f.strings.value(t.row1).toUpper()))
        return fn->classes;
    const bool ifError = t.index >= 0 && qstrcmp(functionInfo(t.index).name, "IFERROR") == 0;
    return ifError ? kClassesIfError : kClassesByName;
}

// The class (added to the reference-class code) each token of f is written in; a root wants a
// value in a cell and a reference in a name.
std::vector<quint8> tokenClasses(const Formula &f, bool inName)
{
    const size_t n = f.code.size();
    std::vector<quint8> cls(n, kValClass);
    // The arguments of token i are args[firstArg[i]] onwards, as many as it pops.
    std::vector<int> args, firstArg(n), stack;
    args.reserve(n);
    stack.reserve(n);
    // The first pass simulates the postfix stack. Each token pops its arguments (argc for a call,
    // one for a paren or unary operator, two for a binary one) and pushes itself. For the tokens
    // A1 B1 +, token 2 gets firstArg 0, args becomes [0,1] and the stack becomes [2].
    for (size_t i = 0; i < n; ++i) {
        const Token &t = f.code[i];
        int pops = 0;
        if (t.kind == Token::Func)
            pops = t.argc;
        else if (t.kind == Token::Paren)
            pops = 1;
        else if (t.kind == Token::Oper)
            pops = t.op == Op::Neg || t.op == Op::Plus || t.op == Op::Percent ? 1 : 2;
        if (int(stack.size()) < pops)
            return cls; // malformed: the encoder refuses it
        firstArg[i] = int(args.size());
        // Arguments are appended left to right, so argument k of a call lines up with classes[1 +
        // k].
        args.insert(args.end(), stack.end() - pops, stack.end());
        stack.resize(stack.size() - size_t(pops));
        stack.push_back(int(i));
    }
    // firstArg never decreases, so the arguments of token i end where those of token i+1 begin;
    // the last token's arguments run to the end of args.
    auto argsEnd = [&](size_t i) { return i + 1 < n ? size_t(firstArg[i + 1]) : args.size(); };
    std::vector<WantedClass> wanted(n);
    for (int root : stack)
        wanted[size_t(root)].cls = inName ? kRefClass : kValClass;
    // Every token comes after its arguments, so walking backwards meets a consumer first.
    for (size_t i = n; i-- > 0;) {
        const Token &t = f.code[i];
        // A token not marked as a root keeps the default value wish until its consumer, which
        // always comes later, sets it.
        const WantedClass w = wanted[i];
        switch (t.kind) {
        case Token::Ref:
        case Token::Area:
        case Token::RefErr:
        case Token::Name:
        case Token::Array:
            // An operand asked for a reference keeps reference class, except an array constant,
            // which is always an array. A value wish becomes array class when forced. For example,
            // A1:A3 as a SUMPRODUCT argument is written as an array.
            if (w.cls == kRefClass)
                cls[i] = t.kind == Token::Array ? kArrClass : kRefClass;
            else
                cls[i] = w.cls == kArrClass || w.forceArray ? kArrClass : kValClass;
            break;
        case Token::Paren:
            // Parentheses pass their consumer's wish straight on to their one operand.
            wanted[size_t(args[size_t(firstArg[i])])] = w;
            break;
        case Token::Oper:
            // An operator asked for an array computes over arrays; a union or intersection joins references.
            for (size_t a = size_t(firstArg[i]); a < argsEnd(i); ++a)
                wanted[size_t(args[a])] = {t.op == Op::Union || t.op == Op::Isect ? kRefClass : kValClass,
                                           w.forceArray || w.cls == kArrClass};
            break;
        case Token::Func: {
            const char *classes = classesOfCall(f, t);
            const quint8 result = classOfLetter(classes[0]);
            bool force = false;
            if (w.forceArray) {
                // Under force, a call becomes an array unless both it and its consumer are
                // reference-class. A value function then forces its own arguments as well.
                cls[i] = result == kRefClass && w.cls == kRefClass ? kRefClass : kArrClass;
                force = result == kValClass;
            } else if (result == w.cls || w.cls == kValClass) {
                // In a value slot, a call of any result class is written as a value; OFFSET used
                // in arithmetic gets value class.
                cls[i] = w.cls;
            } else if (w.cls == kArrClass) {
                // A value function asked for an array computes over arrays.
                cls[i] = result == kRefClass ? kRefClass : kArrClass;
                force = result == kValClass;
            } else {
                cls[i] = result; // a reference wanted where the call gives a value or an array
            }
            // Counts the argument letters. IF's "VVRR" gives 3, so argument 0 gets 'V' and
            // arguments 1 and 2 get 'R'. A further argument would repeat the last letter.
            const size_t given = std::strlen(classes) - 1;
            for (size_t a = size_t(firstArg[i]), k = 0; a < argsEnd(i); ++a, ++k) {
                const char letter = given == 0 ? 'V' : classes[1 + std::min(k, given - 1)];
                wanted[size_t(args[a])] = {classOfLetter(letter), force};
            }
            break;
        }
        default:
            break;
        }
    }
    return cls;
}

} // namespace

// Returns false when a token cannot be written: an unknown sheet, name or function, text or an
// array too large, or a wrong argument count. It also returns false when the code comes to more
// than 0xFFFF bytes, though *out is filled then. Array constants need arrayData to be given, or
// the formula is refused.
bool encodeXlsFormula(const Formula &f, const XlsFormulaContext &ctx, bool inName, QByteArray *out,
                      QByteArray *arrayData)
{
    // Cleared first, so a failure inside the token loop leaves *out empty.
    out->clear();
    xls::ByteWriter arrays;
    xls::ByteWriter w;
    // Holds one class per token even for a malformed list, so classes[ti] is always valid.
    const std::vector<quint8> classes = tokenClasses(f, inName);
    // Where each operand on the stack starts in the bytes: calls by name put their name in front
    // of their arguments, and a call the format lacks is written as calls it has.
    std::vector<qsizetype> starts;
    // After a token pops `pops` operands and pushes one, the new operand starts where the first
    // popped one did, or at the token's own bytes when it pops none. For SUM(A1,B1), A1 starts at
    // 0 and B1 at 5; the call pops both and its operand starts at 0.
    auto operandAt = [&starts](qsizetype at, int pops) {
        const qsizetype start = pops > 0 ? starts[starts.size() - size_t(pops)] : at;
        starts.resize(starts.size() - size_t(pops));
        starts.push_back(start);
    };
    for (size_t ti = 0; ti < f.code.size(); ++ti) {
        const Token &t = f.code[ti];
        const quint8 cls = classes[ti];
        const qsizetype at = w.data.size();
        int pops = 0;
        switch (t.kind) {
        case Token::Number:
            // Whole numbers 0..65535 take the three-byte tInt form instead of nine bytes: 42 goes
            // as tInt, while 42.5 and -1 go as tNum. The signbit test keeps -0.0, which compares
            // equal to 0, in tNum with its sign.
            if (t.number >= 0 && t.number <= 65535 && t.number == std::floor(t.number) && !std::signbit(t.number)) {
                w.u8(tInt);
                w.u16(int(t.number));
            } else {
                w.u8(tNum);
                w.f64(t.number);
            }
            break;
        case Token::String: {
            const QString s = xls::fileText(f.strings.value(t.index), 256);
            if (s.size() > 255)
                return false;
            w.u8(tStr);
            // One-byte length, which is why the limit above is 255. The flag byte marks two-byte
            // characters, as in array constants.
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
        case Token::Array: {
            const size_t i = size_t(t.index);
            if (!arrayData || i >= f.arrays.size() || !f.arrays[i] || !putArray(arrays, *f.arrays[i]))
                return false;
            // The seven zero bytes are the reserved space the decoder skips; the values themselves
            // go into the array buffer.
            w.u8(tArray + cls);
            w.bytes(QByteArray(7, '\0'));
            break;
        }
        case Token::RefErr:
            w.u8(tRefErr + cls);
            // Four bytes, the size of a cell reference, which the decoder skips for tRefErr.
            w.bytes(QByteArray(4, '\0'));
            break;
        case Token::Ref:
        case Token::Area: {
            const bool area = t.kind == Token::Area;
            // A formula in a name always writes 3D references. A formula elsewhere does so only
            // when the reference names a sheet. A span of sheets needs spanIndexOf; without it, or
            // with no index found, the formula is refused.
            const bool threeD = inName || t.sheet != 0 || (t.flags & Token::SheetGiven);
            int xti = -1;
            if (threeD) {
                xti = t.lastSheet ? (ctx.spanIndexOf ? ctx.spanIndexOf(t.sheet, t.lastSheet) : -1)
                                  : ctx.sheetIndexOf(t.sheet);
                if (xti < 0)
                    return false;
            }
            // Example: a 3D area wanted as a value is written as tArea3d 0x3B + 0x20 = 0x5B.
            w.u8((area ? (threeD ? tArea3d : tArea) : (threeD ? tRef3d : tRef)) + cls);
            if (threeD)
                w.u16(xti);
            if (area) {
                const bool wholeCols = t.flags & Token::WholeColumns;
                const bool wholeRows = t.flags & Token::WholeRows;
                // Book rows and columns count from 1 and the file's from 0. A whole-column area is
                // written as rows 0..65535, which the decoder recognizes again outside shared
                // formulas.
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
            // A name without a sheet is looked up in the formula's own scope sheet. A result of
            // zero or below means there is no such name.
            const int n = ctx.nameIndexOf(f.strings.value(t.index), t.sheet ? t.sheet : ctx.scopeSheetId);
            if (n <= 0)
                return false;
            w.u8(tName + cls);
            w.u16(n);
            // Two reserved bytes, which the decoder skips.
            w.u16(0);
            break;
        }
        case Token::Func: {
            pops = t.argc;
            if (int(starts.size()) < pops)
                return false;
            // A function the library knows goes by its table name. A call it lacks goes by the
            // name kept in strings[row1], upper-cased.
            const QString name =
                t.index >= 0 ? QString::fromLatin1(functionInfo(t.index).name) : f.strings.value(t.row1).toUpper();
            const XlsFunction *fn = functionTables().byName.value(name);
            if (fn) {
                // The count must fit the format's own range; ROUND with three arguments is
                // refused.
                if (t.argc < fn->minArgs || t.argc > fn->maxArgs)
                    return false;
                // A fixed count is written as tFunc with no count byte; otherwise tFuncVar carries
                // the count.
                if (fn->minArgs == fn->maxArgs) {
                    w.u8(tFunc + cls);
                    w.u16(fn->index);
                } else {
                    w.u8(tFuncVar + cls);
                    w.u8(t.argc);
                    w.u16(fn->index);
                }
            } else if (name == QLatin1String("IFERROR") && t.argc == 2) {
                // IF(ISERROR(x),y,x): what every reader of the format computes alike.
                const qsizetype x = starts[starts.size() - 2], y = starts[starts.size() - 1];
                const QByteArray xs = w.data.mid(x, y - x), ys = w.data.mid(y);
                w.data.truncate(x);
                w.bytes(xs);
                w.u8(tFunc + cls);
                w.u16(functionTables().byName.value(QStringLiteral("ISERROR"))->index);
                w.bytes(ys);
                w.bytes(xs);
                w.u8(tFuncVar + cls);
                w.u8(3);
                w.u16(functionTables().byName.value(QStringLiteral("IF"))->index);
            } else {
                // Called by name: the name goes in front of the arguments.
                int xti = 0, index = 0;
                // A function the library knows but the format lacks, other than IFERROR, is
                // refused. So is a count that would not fit the 7-bit count field once the name is
                // added, or a name callNameOf cannot place.
                if (t.index >= 0 || t.argc >= 0x7F || !ctx.callNameOf ||
                    !ctx.callNameOf(f.strings.value(t.row1), &xti, &index))
                    return false;
                xls::ByteWriter nameX;
                nameX.u8(tNameX);
                nameX.u16(xti);
                nameX.u16(index);
                nameX.u16(0);
                // Inserted before the first argument, so the name becomes the call's first
                // operand, as Decoder::function expects. Only the popped operands start after this
                // point, and operandAt drops them, so no other start is shifted.
                w.data.insert(pops > 0 ? starts[starts.size() - size_t(pops)] : at, nameX.data);
                w.u8(tFuncVar + cls);
                // The count includes the name operand.
                w.u8(t.argc + 1);
                w.u16(kCallByName);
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
            pops = t.op == Op::Neg || t.op == Op::Plus || t.op == Op::Percent ? 1 : 2;
            break;
        }
        case Token::Paren:
            w.u8(tParen);
            pops = 1;
            break;
        case Token::Missing:
            w.u8(tMissArg);
            break;
        }
        // A call has checked its pops already; this catches operators and parentheses with too few
        // operands.
        if (int(starts.size()) < pops)
            return false;
        operandAt(at, pops);
    }
    *out = w.data;
    if (arrayData)
        *arrayData = arrays.data;
    // A formula over 0xFFFF bytes is reported as a failure even though *out holds its code.
    return out->size() <= 0xFFFF;
}

namespace {

// Cap on decoded tokens, checked in push.
constexpr size_t kMaxTokens = 4096;

// Decodes one formula. It keeps references to the code, the context and the array bytes, so these
// must outlive it, as they do for the temporary in decodeXlsFormula.
class Decoder {
public:
    // hostRow and hostCol are the formula's own one-based cell, used only for the host-relative
    // tRefN and tAreaN references.
    Decoder(const QByteArray &code, const XlsFormulaContext &ctx, int hostRow, int hostCol, const QByteArray &arrayData)
        : m_code(code), m_ctx(ctx), m_hostRow(hostRow), m_hostCol(hostCol), m_arrayData(arrayData)
    {
    }

    // Each step consumes at least one byte, so the loop ends. A valid formula leaves exactly one
    // operand; array constants are read only after all the tokens.
    FormulaPtr run(QString *why)
    {
        auto f = std::make_shared<Formula>();
        m_out = f.get();
        // Most tokens take three bytes or more; a book holds tens of thousands of formulas.
        f->code.reserve(size_t(m_code.size() / 3 + 2));
        while (m_pos < m_code.size()) {
            if (!step()) {
                if (why)
                    *why = m_why;
                return nullptr;
            }
        }
        // Empty code leaves depth 0 and extra operands leave more; both are refused.
        if (m_depth != 1) {
            if (why)
                *why = QStringLiteral("malformed formula");
            return nullptr;
        }
        if (!readArrays()) {
            if (why)
                *why = QStringLiteral("array constant truncated");
            return nullptr;
        }
        if (f->code.capacity() > f->code.size())
            f->code.shrink_to_fit();
        return f;
    }

private:
    const QByteArray &m_code;
    const XlsFormulaContext &m_ctx;
    int m_hostRow, m_hostCol;
    const QByteArray &m_arrayData;
    qsizetype m_pos = 0;
    int m_depth = 0; // operands on the stack
    // Points into the formula run() creates and is valid only while run() lasts.
    Formula *m_out = nullptr;
    QString m_why;
    // The tokens whose data follows the token bytes, in their order: true for an array constant,
    // false for a cached area (its areas are passed over).
    std::vector<bool> m_extras;

    // The values of the array constants, in the order of their tokens, from the bytes after the
    // tokens.
    bool readArrays()
    {
        // p indexes the array bytes. Every read is preceded by a need() check, so the u8 and u16
        // lambdas never read past the end.
        qsizetype p = 0;
        const QByteArray &d = m_arrayData;
        auto need = [&](qsizetype n) { return p + n <= d.size(); };
        auto u8 = [&]() { return int(quint8(d[p++])); };
        auto u16 = [&]() {
            const int v = qFromLittleEndian<quint16>(d.constData() + p);
            p += 2;
            return v;
        };
        // There is one true entry in m_extras for each tArray token, so next never passes
        // arrays.size().
        size_t next = 0;
        for (const bool isArray : m_extras) {
            // A cached area's data is a count followed by eight bytes per area, and all of it is
            // skipped.
            if (!isArray) {
                if (!need(2))
                    return false;
                const qsizetype areas = u16();
                if (!need(areas * 8))
                    return false;
                p += areas * 8;
                continue;
            }
            ValueArrayPtr &slot = m_out->arrays[next++];
            if (!need(3))
                return false;
            // Example: the bytes 2, then 1 give 3 columns and 2 rows.
            const int cols = u8() + 1, rows = u16() + 1;
            // Every value takes four bytes at least: a damaged size claims no more than the data holds.
            if (!need(qsizetype(rows) * cols * 4))
                return false;
            auto a = std::make_shared<ValueArray>(rows, cols);
            for (Value &v : a->values) {
                if (!need(1))
                    return false;
                const int kind = u8();
                // Text has a two-byte length, a flag and characters, two bytes each when flag bit
                // 0 is set.
                if (kind == 0x02) {
                    if (!need(3))
                        return false;
                    const int n = u16(), flags = u8();
                    const int width = (flags & 1) ? 2 : 1;
                    if (!need(qsizetype(n) * width))
                        return false;
                    QString t;
                    for (int i = 0; i < n; ++i)
                        t += QChar(char16_t(width == 2 ? u16() : u8()));
                    v = Value::fromText(t);
                    continue;
                }
                // Every other kind takes eight bytes. A kind not handled below leaves the value as
                // the ValueArray constructor made it.
                if (!need(8))
                    return false;
                if (kind == 0x01) {
                    const double x = qFromLittleEndian<double>(d.constData() + p);
                    // Infinity or NaN becomes #NUM!.
                    v = std::isfinite(x) ? Value::fromNumber(x) : Value::fromError(ErrorCode::Num);
                } else if (kind == 0x04) {
                    v = Value::fromBool(d[p] != 0);
                } else if (kind == 0x10) {
                    const ErrorCode e = errorCodeFromXls(quint8(d[p]));
                    // An error byte the table lacks becomes #VALUE!.
                    v = Value::fromError(e == ErrorCode::None ? ErrorCode::Value : e);
                }
                p += 8;
            }
            slot = std::move(a);
        }
        return true;
    }

    // Records the reason and returns false, so callers can write `return fail(...)`.
    bool fail(const QString &why)
    {
        m_why = why;
        return false;
    }
    bool have(qsizetype n) const { return m_pos + n <= m_code.size(); }
    // Neither u8 nor u16 checks bounds; callers test have() first. step's first read is covered by
    // run's loop condition.
    int u8() { return quint8(m_code[m_pos++]); }
    int u16()
    {
        const int v = qFromLittleEndian<quint16>(m_code.constData() + m_pos);
        m_pos += 2;
        return v;
    }
    // Where each operand on the stack starts in the code, so that a call by name can take its
    // name operand out.
    std::vector<size_t> m_starts;

    // Checks the token cap and the stack depth, then keeps m_starts in step with m_depth. The
    // pushed operand starts at the first popped operand's token, or at its own index when nothing
    // is popped. Each caller here pushes one.
    bool push(const Token &t, int pops, int pushes)
    {
        // Longer formulas than any program writes would only cost time where they are printed.
        if (m_out->code.size() >= kMaxTokens)
            return fail(QStringLiteral("formula too long"));
        if (m_depth < pops)
            return fail(QStringLiteral("malformed formula"));
        m_depth += pushes - pops;
        const size_t start = pops > 0 ? m_starts[m_starts.size() - size_t(pops)] : m_out->code.size();
        m_starts.resize(m_starts.size() - size_t(pops));
        for (int i = 0; i < pushes; ++i)
            m_starts.push_back(start);
        m_out->code.push_back(t);
        return true;
    }
    bool operand(const Token &t) { return push(t, 0, 1); }

    // A row and column pair; relative parts of shared formulas count from the host cell.
    bool cellOf(int row, int colField, bool relativeToHost, int *r, int *c, bool *rowAbs, bool *colAbs)
    {
        *colAbs = !(colField & 0x4000);
        *rowAbs = !(colField & 0x8000);
        // The low 14 bits hold the column and the top two bits hold the relative flags.
        int col = colField & 0x3FFF;
        // The relative parts of a shared formula are signed offsets, 16 bits for the row and 8 for
        // the column, added to the zero-based host. With host row 10 and a row field of 0xFFFF: -1
        // + 10 - 1 = 8, which is row 9, the row above.
        if (relativeToHost) {
            if (!*rowAbs)
                row = qint16(row) + m_hostRow - 1;
            if (!*colAbs)
                col = qint8(col & 0xFF) + m_hostCol - 1;
        }
        *r = row + 1;
        *c = col + 1;
        // A cell outside the book's grid reports false, and reference() turns it into #REF!.
        return row >= 0 && row < kMaxRows && col >= 0 && col < kMaxCols;
    }

    bool reference(int code, bool threeD, bool area, bool relativeToHost)
    {
        // Example: a 3D area takes 2 + 8 = 10 bytes.
        const int size = (threeD ? 2 : 0) + (area ? 8 : 4);
        if (!have(size))
            return fail(QStringLiteral("truncated formula"));
        Token t;
        if (threeD) {
            const int xti = u16();
            t.sheet = m_ctx.sheetIdOfXti ? m_ctx.sheetIdOfXti(xti) : 0;
            int first = 0, last = 0;
            // Tries sheetIdOfXti first, then sheetSpanOfXti. A span over a single sheet becomes a
            // plain sheet with no last sheet.
            if (t.sheet <= 0 && m_ctx.sheetSpanOfXti && m_ctx.sheetSpanOfXti(xti, &first, &last)) {
                t.sheet = first;
                t.lastSheet = last == first ? 0 : last;
            }
            t.flags |= Token::SheetGiven;
            // An unknown sheet becomes a #REF! token, and the rest of the reference's bytes are
            // skipped.
            if (t.sheet <= 0) {
                m_pos += size - 2;
                t = Token();
                t.kind = Token::RefErr;
                return operand(t);
            }
        }
        // Error references skip their cell bytes; in the 3D forms the sheet index has been read
        // already.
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
            // Whole columns or rows are recognized only outside shared formulas, whose fields are
            // offsets.
            const bool wholeCols = row1 == 0 && row2 == 0xFFFF && !relativeToHost;
            const bool wholeRows = (col1 & 0xFF) == 0 && (col2 & 0xFF) == 0xFF && !relativeToHost;
            // Whole spans are mapped onto the book's limits, kMaxRows and kMaxCols. The 0xC000
            // mask keeps the flag bits of a whole-row column field.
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
            // Areas are normalized so that row1 <= row2, and each absolute flag moves with its
            // row. Rows 5..2 with row 5 absolute become 2..5 with RowAbs2.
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

    // fileIndex kCallByName is a call by name. An argc of -1 marks a fixed-count tFunc call.
    bool function(int fileIndex, int argc)
    {
        QString name;
        if (fileIndex == kCallByName) {
            // A call by name: the name is the first operand, a lone name token.
            if (argc < 1 || m_depth < argc)
                return fail(QStringLiteral("malformed formula"));
            // at is where the first operand starts, and next is where the second starts, or the
            // end of the code. The name operand must be exactly one Name token.
            const size_t at = m_starts[m_starts.size() - size_t(argc)];
            const size_t next = argc > 1 ? m_starts[m_starts.size() - size_t(argc) + 1] : m_out->code.size();
            if (next != at + 1 || m_out->code[at].kind != Token::Name)
                return fail(QStringLiteral("malformed formula"));
            name = m_out->strings.value(m_out->code[at].index);
            // The "_xlfn." prefix is dropped only when the rest names a function the library
            // knows; otherwise the name is kept whole.
            if (name.startsWith(QLatin1String("_xlfn."), Qt::CaseInsensitive) &&
                functionIndex(name.mid(6).toUpper()) >= 0)
                name = name.mid(6);
            // Removing the name token moves every later token down one place, so the starts of the
            // remaining argc - 1 operands drop by one. The depth and the count both lose the name
            // operand.
            m_out->code.erase(m_out->code.begin() + qsizetype(at));
            m_starts.erase(m_starts.end() - argc);
            for (size_t i = m_starts.size() - size_t(argc - 1); i < m_starts.size(); ++i)
                --m_starts[i];
            --m_depth;
            --argc;
        } else {
            const XlsFunction *fn = functionTables().byFileIndex.value(fileIndex);
            if (!fn)
                return fail(QStringLiteral("it uses a function of macro sheets or one this program does not know"));
            if (argc < 0)
                argc = fn->minArgs;
            name = QLatin1String(fn->name);
        }
        const int ours = functionIndex(name.toUpper());
        Token t;
        t.kind = Token::Func;
        t.argc = quint8(argc);
        t.index = ours;
        if (ours >= 0) {
            const FunctionInfo &info = functionInfo(ours);
            // The library's own count limits apply as well; a negative maxArgs means no upper
            // limit.
            if (argc < info.minArgs || (info.maxArgs >= 0 && argc > info.maxArgs))
                return fail(QStringLiteral("wrong number of arguments to %1").arg(name));
            if (info.isVolatile)
                m_out->isVolatile = true;
        } else {
            // Kept by name: the formula stays as the file has it, though it cannot be computed here.
            t.flags = kStoredValueCall;
            // row1 holds the index of the kept name in strings, where classesOfCall and the
            // encoder look for it.
            t.row1 = int(m_out->strings.size());
            m_out->strings.append(name);
        }
        return push(t, argc, 1);
    }

    bool step()
    {
        const int raw = u8();
        // Folds the class bits away: 0x44 (tRef in value class) and 0x64 (array class) both become
        // 0x24, tRef. Codes below 0x20 pass unchanged.
        const int code = raw >= 0x20 ? (raw & 0x1F) | 0x20 : raw;
        // Operator codes lie below 0x20 and are matched before the switch.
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
        case tArray:
            // Seven bytes unused; the values follow the tokens.
            if (!have(7))
                return fail(QStringLiteral("truncated formula"));
            m_pos += 7;
            t.kind = Token::Array;
            // A null placeholder, filled by readArrays in token order once all tokens are read.
            t.index = int(m_out->arrays.size());
            m_out->arrays.push_back(nullptr);
            m_extras.push_back(true);
            return operand(t);
        case tStr: {
            if (!have(2))
                return fail(QStringLiteral("truncated formula"));
            // One-byte length, then a flag whose bit 0 selects two-byte characters.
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
                // The table holds data + 1 two-byte entries; data = 2 skips 6 bytes.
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
            // tInt is unsigned, 0..65535.
            t.number = u16();
            return operand(t);
        case tNum:
            if (!have(8))
                return fail(QStringLiteral("truncated formula"));
            t.number = qFromLittleEndian<double>(m_code.constData() + m_pos);
            m_pos += 8;
            // Infinity or NaN in the code fails the formula; inside array constants the same
            // values become #NUM! instead.
            if (!std::isfinite(t.number))
                return fail(QStringLiteral("bad number"));
            return operand(t);
        case tFunc:
            if (!have(2))
                return fail(QStringLiteral("truncated formula"));
            // An argument count of -1 makes function() take the table's fixed count.
            return function(u16(), -1);
        case tFuncVar: {
            if (!have(3))
                return fail(QStringLiteral("truncated formula"));
            // The count is the low 7 bits and the function number the low 15 bits.
            const int argc = u8() & 0x7F;
            return function(u16() & 0x7FFF, argc);
        }
        case tName: {
            if (!have(4))
                return fail(QStringLiteral("truncated formula"));
            const int index = u16();
            // Two reserved bytes.
            m_pos += 2;
            int sheetId = 0;
            const QString name = m_ctx.nameAt ? m_ctx.nameAt(index, &sheetId) : QString();
            if (name.isEmpty())
                return fail(QStringLiteral("name number %1 is not defined").arg(index));
            t.kind = Token::Name;
            // Another sheet's own name is written behind that sheet's name.
            if (sheetId && sheetId != m_ctx.scopeSheetId) {
                t.sheet = sheetId;
                t.flags = Token::SheetGiven;
            }
            t.index = int(m_out->strings.size());
            m_out->strings.append(name);
            return operand(t);
        }
        case tNameX: {
            if (!have(6))
                return fail(QStringLiteral("truncated formula"));
            const int xti = u16();
            const int index = u16();
            // Two reserved bytes follow the external name's index.
            m_pos += 2;
            const QString name = m_ctx.externNameAt ? m_ctx.externNameAt(xti, index) : QString();
            if (name.isEmpty())
                return fail(QStringLiteral("external name %1 is not supported").arg(index));
            t.kind = Token::Name;
            t.index = int(m_out->strings.size());
            m_out->strings.append(name);
            return operand(t);
        }
        // Each case passes whether the reference is 3D, whether it is an area, and whether it
        // counts from the host cell.
        case tRef:
        case tRefErr:
            return reference(code, false, false, false);
        case tArea:
        case tAreaErr:
            return reference(code, false, true, false);
        // tRefN and tAreaN count their relative parts from the host cell.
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
            // A cached area; the tokens of its expression follow, its areas after the tokens.
            if (!have(6))
                return fail(QStringLiteral("truncated formula"));
            m_pos += 6;
            // Only tMemArea leaves areas after the tokens to skip; tMemErr and tMemNoMem record
            // nothing.
            if (code == tMemArea)
                m_extras.push_back(false);
            return true;
        case tMemFunc:
            if (!have(2))
                return fail(QStringLiteral("truncated formula"));
            m_pos += 2;
            return true;
        default:
            // The unsupported code is shown as two hex digits.
            return fail(QStringLiteral("formula token 0x%1 is not supported").arg(raw, 2, 16, QLatin1Char('0')));
        }
    }
};

} // namespace

// Returns null on failure, with the reason in *why when it is given. arrayData is the bytes that
// follow the tokens in the record.
FormulaPtr decodeXlsFormula(const QByteArray &code, const XlsFormulaContext &ctx, int hostRow, int hostCol,
                            QString *why, const QByteArray &arrayData)
{
    return Decoder(code, ctx, hostRow, hostCol, arrayData).run(why);
}

} // namespace sheet
