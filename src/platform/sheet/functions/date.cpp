// Date functions: serial dates in the 1900 date system, and the clock.
#include "functionsupport.h"

#include "platform/numfmt/numberformat.h"
#include "platform/base/clock.h"

#include <QDate>
#include <cmath>

namespace sheet::fn {

namespace {

Operand fnDate(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, y);
    NUM(1, m);
    NUM(2, d);
    int year = int(std::trunc(y));
    if (year >= 0 && year < 1900)
        year += 1900;
    if (year < 1900 || year > 9999)
        return err(ErrorCode::Num);
    const QDate base = QDate(year, 1, 1).addMonths(int(std::trunc(m)) - 1);
    const double serial = numfmt::dateToSerial(base) + std::trunc(d) - 1;
    if (serial < 0)
        return err(ErrorCode::Num);
    return num(serial);
}
bool serialDate(EvalContext &ctx, std::vector<Operand> &a, QDate *out, Operand *e)
{
    double s = 0;
    if (!argNumber(ctx, a, 0, &s, e))
        return false;
    if (s < 0) {
        *e = err(ErrorCode::Num);
        return false;
    }
    *out = numfmt::serialToDate(s);
    return true;
}
Operand fnYear(EvalContext &ctx, std::vector<Operand> &a)
{
    QDate d;
    Operand e;
    if (!serialDate(ctx, a, &d, &e))
        return e;
    return num(d.year());
}
Operand fnMonth(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, s);
    if (s < 0)
        return err(ErrorCode::Num);
    if (std::floor(s) == 60) // the leap day the 1900 date system counts
        return num(2);
    return num(numfmt::serialToDate(s).month());
}
Operand fnDay(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, s);
    if (s < 0)
        return err(ErrorCode::Num);
    if (std::floor(s) == 60)
        return num(29);
    if (std::floor(s) == 0)
        return num(0);
    return num(numfmt::serialToDate(s).day());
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
