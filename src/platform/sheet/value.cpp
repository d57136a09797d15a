/*
 * Converts cell values to and from text: error codes and their literals, numbers as the evaluator
 * writes them, and cell and range addresses in A1 form, whose bounds come from kMaxRows and
 * kMaxCols. It also rounds numbers to fifteen significant digits. equalToFifteenDigits and
 * addToFifteenDigits both rest on roundToFifteenDigits, which takes a scaled fast path and turns
 * to a round trip through decimal text only when that path cannot decide. Last, it gives the
 * message for each error number that SheetError carries.
 */
#include "value.h"

#include "cellref.h"
#include "sheetbounds.h"
#include "sheeterror.h"

#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace sheet {

// Both lookups below scan this table from the start, so each code must appear in it once.
// ErrorCode::None has no entry, so its text is empty.
static const struct {
    ErrorCode code;
    const char *text;
} kErrorTexts[] = {
    {ErrorCode::Null, "#NULL!"}, {ErrorCode::Div0, "#DIV/0!"}, {ErrorCode::Value, "#VALUE!"},
    {ErrorCode::Ref, "#REF!"},   {ErrorCode::Name, "#NAME?"},  {ErrorCode::Num, "#NUM!"},
    {ErrorCode::NA, "#N/A"},     {ErrorCode::Circ, "#CIRC!"},
};

QString errorCodeText(ErrorCode e)
{
    for (const auto &t : kErrorTexts)
        if (t.code == e)
            return QString::fromLatin1(t.text);
    return QString();
}

// The match ignores case, so "#div/0!" gives Div0. Any other text, the empty one included, gives
// None.
ErrorCode errorCodeFromText(const QString &text)
{
    for (const auto &t : kErrorTexts)
        if (text.compare(QLatin1String(t.text), Qt::CaseInsensitive) == 0)
            return t.code;
    return ErrorCode::None;
}

QString numberToText(double v)
{
    if (v == 0)
        return QStringLiteral("0");
    // Fifteen significant digits hide binary noise (0.1+0.2 gives 0.3), as spreadsheets do; the
    // exponent keeps two digits at least ("1E-05"), as other spreadsheets join a number into text.
    QString t = QString::number(v, 'g', 15);
    // When the exponent has one digit after its sign, as in a text "1e+5", a zero goes in after
    // the sign: e is 1, the size is 4 and 4 - 3 = 1, so the result is "1E+05". The offset e + 2
    // skips the letter and the sign.
    const qsizetype e = t.indexOf(QLatin1Char('e'));
    if (e < 0)
        return t;
    t[e] = QLatin1Char('E');
    if (t.size() - (e + 2) < 2)
        t.insert(e + 2, QLatin1Char('0'));
    return t;
}

namespace {

// Scientific notation with precision 14 writes one digit before the point and fourteen after,
// fifteen in all. Reading that text back gives the double nearest to the rounded decimal. If the
// parse fails, r keeps v.
double roundThroughDecimalText(double v)
{
    char buf[40];
    const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14).ptr;
    double r = v;
    std::from_chars(buf, end, r);
    return r;
}

} // namespace

double roundToFifteenDigits(double v)
{
    if (v == 0 || !std::isfinite(v))
        return v;
    // Scaling by an exact power of ten puts the fifteen digits before the point; the product is
    // off by at most 1/16, so rounding it decides the digits unless it lies near a half, where
    // the decimal text does. Arithmetic calls this for every + and -, so the text is the rare way.
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const double a = std::fabs(v);
    // The binary exponent tells the decimal one to within one, which the step below puts right;
    // cheaper than a logarithm.
    int k = 14 - int(std::floor(std::ilogb(a) * 0.30102999566398120));
    auto scaled = [&]() { return k >= 0 ? a * kPow10[k] : a / kPow10[-k]; };
    // The table stops at 1e22, the last power of ten it lists. A scale outside it would not be
    // exact, so those values go through the text.
    if (k < -22 || k > 22)
        return roundThroughDecimalText(v);
    double m = scaled();
    // The estimate can be off by one either way, so one step up or down brings m into [1e14,
    // 1e15). The k bounds keep the index inside kPow10.
    if (m >= 1e15 && k > -22) {
        --k;
        m = scaled();
    } else if (m < 1e14 && k < 22) {
        ++k;
        m = scaled();
    }
    const double whole = std::floor(m);
    // The text decides when m is still out of range after the step, or when its fraction lies
    // within 0.1 of one half.
    if (m < 1e14 || m >= 1e15 || std::fabs(m - whole - 0.5) < 0.1)
        return roundThroughDecimalText(v);
    // Halves round up on the magnitude and the sign goes back on at the end, so ties move away
    // from zero. Dividing by an exact power gives the double nearest the rounded decimal.
    const double r = m - whole >= 0.5 ? whole + 1 : whole;
    const double out = k >= 0 ? r / kPow10[k] : r * kPow10[-k];
    return v < 0 ? -out : out;
}

// NaN fails both the equality and the closeness test, so it never compares equal, not even to
// itself.
bool equalToFifteenDigits(double a, double b)
{
    if (a == b)
        return true;
    // Numbers that differ by a part in 10^14 or more cannot share fifteen digits.
    if (!(std::fabs(a - b) <= 1e-14 * std::max(std::fabs(a), std::fabs(b))))
        return false;
    return roundToFifteenDigits(a) == roundToFifteenDigits(b);
}

// For 0.30000000000000004 + -0.3, r is about 5.6e-17, which is below 1e-10 × 0.3. Each operand
// rounds to ±0.3, their sum is 0, and so the result is 0.
double addToFifteenDigits(double a, double b)
{
    const double r = a + b;
    // When the operands (nearly) cancel, what is left is their binary noise: take the difference
    // of their fifteen-digit values instead.
    if (std::fabs(r) < 1e-10 * std::max(std::fabs(a), std::fabs(b)))
        return roundToFifteenDigits(roundToFifteenDigits(a) + roundToFifteenDigits(b));
    return roundToFifteenDigits(r);
}

// Columns are numbered in base 26 with no zero digit. For 28, the first remainder is 27 % 26 = 1,
// giving "B"; col becomes 27 / 26 = 1, whose remainder 0 gives "A", so the name is "AB". A column
// of 0 or less gives an empty name.
QString columnName(int col)
{
    QString name;
    while (col > 0) {
        const int rem = (col - 1) % 26;
        name.prepend(QChar(u'A' + rem));
        col = (col - 1) / 26;
    }
    return name;
}

QString cellName(int row, int col, bool rowAbs, bool colAbs)
{
    QString t;
    if (colAbs)
        t += QLatin1Char('$');
    t += columnName(col);
    if (rowAbs)
        t += QLatin1Char('$');
    t += QString::number(row);
    return t;
}

// Reads forms like "A1", "$b$12" or "Ab3": lower case is upper-cased, and only ASCII letters and
// digits count. No blanks are allowed and the whole text must be used. The limits are three
// letters and six digits, and then the bounds check. When out is null the text is only checked.
bool parseCellAddress(const QString &text, CellAddress *out)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    CellAddress a;
    if (i < n && text.at(i) == QLatin1Char('$')) {
        a.colAbs = true;
        ++i;
    }
    int col = 0, letters = 0;
    while (i < n && text.at(i).isLetter() && text.at(i).unicode() < 128) {
        col = col * 26 + (text.at(i).toUpper().unicode() - u'A' + 1);
        ++i;
        // Counting after the increment makes a fourth letter fail before col can grow further.
        if (++letters > 3)
            return false;
    }
    if (letters == 0)
        return false;
    if (i < n && text.at(i) == QLatin1Char('$')) {
        a.rowAbs = true;
        ++i;
    }
    int row = 0, digits = 0;
    while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128) {
        row = row * 10 + (text.at(i).unicode() - u'0');
        ++i;
        if (++digits > 6)
            return false;
    }
    if (digits == 0 || i != n || row < 1 || row > kMaxRows || col < 1 || col > kMaxCols)
        return false;
    a.row = row;
    a.col = col;
    if (out)
        *out = a;
    return true;
}

// Strips the trailing ASCII digits, checks that the rest followed by "1" is a valid address, and
// then asks whether the row number goes past kMaxRows. A text with no trailing digits, or whose
// front is no column, gives false.
bool isAddressPastLastRow(const QString &text)
{
    qsizetype digits = text.size();
    while (digits > 0 && text.at(digits - 1).isDigit() && text.at(digits - 1).unicode() < 128)
        --digits;
    const qsizetype count = text.size() - digits;
    CellAddress a;
    if (count == 0 || !parseCellAddress(text.left(digits) + QLatin1Char('1'), &a))
        return false;
    // More than nine digits counts as past the last row without converting the text, since toInt
    // cannot hold every such number.
    return count > 9 || QStringView(text).sliced(digits).toInt() > kMaxRows;
}

QString rangeName(const Range &r)
{
    if (r.row1 == r.row2 && r.col1 == r.col2)
        return cellName(r.row1, r.col1);
    return cellName(r.row1, r.col1) + QLatin1Char(':') + cellName(r.row2, r.col2);
}

// Splits on ':' into one or two corners, which are ordered so that row1 <= row2 and col1 <= col2.
// For "B5:A1", out becomes rows 1 to 5 and columns 1 to 2, and first gets B5 with its $ flags as
// written. Three or more corners fail, and out must not be null.
bool parseRange(const QString &text, Range *out, CellAddress *first, bool trimCorners)
{
    const QStringList corners = text.split(QLatin1Char(':'));
    auto corner = [&](int i) { return trimCorners ? corners[i].trimmed() : corners[i]; };
    CellAddress a, b;
    if (corners.size() > 2 || !parseCellAddress(corner(0), &a))
        return false;
    b = a;
    if (corners.size() == 2 && !parseCellAddress(corner(1), &b))
        return false;
    *out = Range{std::min(a.row, b.row), std::min(a.col, b.col), std::max(a.row, b.row), std::max(a.col, b.col)};
    if (first)
        *first = a;
    return true;
}

// ---- errors ----

QString errorNumberText(int number)
{
    // A number without a case gives an empty text. The SheetError built from such a number then
    // starts with ": " when it has a detail.
    switch (number) {
    case ErrGeneral:
        return QStringLiteral("General failure");
    case ErrBadArgument:
        return QStringLiteral("Invalid argument");
    case ErrBadFormula:
        return QStringLiteral("Error in formula");
    case ErrBadName:
        return QStringLiteral("Invalid name");
    case ErrNameNotDefined:
        return QStringLiteral("Name is not defined");
    case ErrBadSheet:
        return QStringLiteral("Invalid sheet number");
    case ErrFileOpen:
        return QStringLiteral("Cannot open file");
    case ErrFileFormat:
        return QStringLiteral("Damaged or unknown file format");
    case ErrFileWrite:
        return QStringLiteral("Cannot write file");
    case ErrFileType:
        return QStringLiteral("File type not supported");
    case ErrOutOfRange:
        return QStringLiteral("Row or column out of range");
    case ErrNoObject:
        return QStringLiteral("Invalid object");
    case ErrSheetName:
        return QStringLiteral("Invalid sheet name");
    case ErrLastSheet:
        return QStringLiteral("A workbook must keep at least one sheet");
    case ErrClipboardEmpty:
        return QStringLiteral("Nothing to paste");
    case ErrLocked:
        return QStringLiteral("Locked cells cannot be changed");
    case ErrArrayPart:
        return QStringLiteral("You cannot change part of an array.");
    case ErrObjectNotSet:
        return QStringLiteral("Spreadsheet not loaded");
    default:
        return QString();
    }
}

// The detail follows the standard message after ": ". m_utf8 is rebuilt from the final text, so
// the two stay in step.
SheetError::SheetError(int number, const QString &detail) : m_number(number), m_text(errorNumberText(number))
{
    if (!detail.isEmpty())
        m_text += QStringLiteral(": ") + detail;
    m_utf8 = m_text.toUtf8();
}

// The given text replaces the standard message entirely. m_utf8 is set again so that it matches.
SheetError SheetError::withText(int number, const QString &text)
{
    SheetError e(number);
    e.m_text = text;
    e.m_utf8 = text.toUtf8();
    return e;
}

} // namespace sheet
