#include "numberformat.h"

namespace numfmt {

namespace {

struct Builtin {
    int index;
    const char *code;
};

// The formats every Excel 97 workbook has without storing them, by index (English, US). The indices in
// between stand for East Asian formats and have no code here.
constexpr Builtin kBuiltins[] = {
    {0, "General"},
    {1, "0"},
    {2, "0.00"},
    {3, "#,##0"},
    {4, "#,##0.00"},
    {5, "$#,##0_);($#,##0)"},
    {6, "$#,##0_);[Red]($#,##0)"},
    {7, "$#,##0.00_);($#,##0.00)"},
    {8, "$#,##0.00_);[Red]($#,##0.00)"},
    {9, "0%"},
    {10, "0.00%"},
    {11, "0.00E+00"},
    {12, "# ?/?"},
    {13, "# ?\?/?\?"},
    {14, "m/d/yyyy"},
    {15, "d-mmm-yy"},
    {16, "d-mmm"},
    {17, "mmm-yy"},
    {18, "h:mm AM/PM"},
    {19, "h:mm:ss AM/PM"},
    {20, "h:mm"},
    {21, "h:mm:ss"},
    {22, "m/d/yyyy h:mm"},
    {37, "#,##0_);(#,##0)"},
    {38, "#,##0_);[Red](#,##0)"},
    {39, "#,##0.00_);(#,##0.00)"},
    {40, "#,##0.00_);[Red](#,##0.00)"},
    {41, "_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)"},
    {42, "_(\"$\"* #,##0_);_(\"$\"* (#,##0);_(\"$\"* \"-\"_);_(@_)"},
    {43, "_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"?\?_);_(@_)"},
    {44, "_(\"$\"* #,##0.00_);_(\"$\"* (#,##0.00);_(\"$\"* \"-\"?\?_);_(@_)"},
    {45, "mm:ss"},
    {46, "[h]:mm:ss"},
    {47, "mm:ss.0"},
    {48, "##0.0E+0"},
    {49, "@"},
};

// Older files and programs write the two-digit-year forms of 14 and 22.
constexpr Builtin kAliases[] = {
    {14, "m/d/yy"},
    {22, "m/d/yy h:mm"},
};

} // namespace

QString builtinFormatCode(int index)
{
    for (const Builtin &b : kBuiltins)
        if (b.index == index)
            return QString::fromLatin1(b.code);
    return QString();
}

int builtinFormatIndex(const QString &code)
{
    if (code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return 0;
    for (const Builtin &b : kBuiltins)
        if (code == QLatin1String(b.code))
            return b.index;
    for (const Builtin &b : kAliases)
        if (code == QLatin1String(b.code))
            return b.index;
    return -1;
}

} // namespace numfmt
