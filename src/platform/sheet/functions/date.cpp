// Date functions: serial dates in the 1900 date system, and the clock.
#include "functionsupport.h"

#include "platform/base/clock.h"
#include "platform/numfmt/numberformat.h"

#include <cmath>

namespace sheet::fn {

namespace {

Operand fnDate(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, y);
    NUM(1, m);
    NUM(2, d);
    int year = 0, month = 0, day = 0;
    if (!truncToInt(y, &year) || !truncToInt(m, &month) || !truncToInt(d, &day))
        return err(ErrorCode::Num);
    if (year >= 0 && year < 1900)
        year += 1900;
    if (year < 1900 || year > 9999)
        return err(ErrorCode::Num);
    return num(numfmt::ymdToSerial(year, month, day));
}
// YEAR, MONTH and DAY: one part of the day a serial names, as the 1900 date system counts.
Operand datePart(EvalContext &ctx, std::vector<Operand> &a, int part)
{
    NUM(0, s);
    int ymd[3] = {};
    if (!numfmt::serialToYmd(s, &ymd[0], &ymd[1], &ymd[2]))
        return err(ErrorCode::Num);
    return num(ymd[part]);
}
Operand fnYear(EvalContext &ctx, std::vector<Operand> &a)
{
    return datePart(ctx, a, 0);
}
Operand fnMonth(EvalContext &ctx, std::vector<Operand> &a)
{
    return datePart(ctx, a, 1);
}
Operand fnDay(EvalContext &ctx, std::vector<Operand> &a)
{
    return datePart(ctx, a, 2);
}
Operand fnToday(EvalContext &, std::vector<Operand> &)
{
    return num(numfmt::dateToSerial(rt::now().date()));
}
Operand fnNow(EvalContext &, std::vector<Operand> &)
{
    return num(numfmt::dateTimeToSerial(rt::now()));
}

// clang-format off
const FunctionInfo kFunctions[] = {
    {"DATE", 3, 3, false, fnDate},
    {"DAY", 1, 1, false, fnDay},
    {"MONTH", 1, 1, false, fnMonth},
    {"NOW", 0, 0, true, fnNow},
    {"TODAY", 0, 0, true, fnToday},
    {"YEAR", 1, 1, false, fnYear},
};
// clang-format on

} // namespace

std::span<const FunctionInfo> dateFunctions()
{
    return kFunctions;
}

} // namespace sheet::fn
