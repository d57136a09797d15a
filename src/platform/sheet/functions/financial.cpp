// Financial functions: annuities and their parts, present and future values, rates of return,
// depreciation.
#include "functionsupport.h"

#include <algorithm>
#include <cmath>

namespace sheet::fn {

namespace {

double fvOf(double r, double n, double pmt, double pv, double type)
{
    if (r == 0)
        return -(pv + pmt * n);
    const double g = std::pow(1 + r, n);
    return -(pv * g + pmt * (1 + r * type) * (g - 1) / r);
}
// Newton's method for a rate, from guess: f(r, &y, &slope) gives the function whose root is
// sought. #NUM! when it does not settle within 100 steps or leaves the rates above -100%.
template <typename Fn> Operand solveRate(double guess, Fn f)
{
    double r = guess;
    for (int it = 0; it < 100; ++it) {
        double y = 0, slope = 0;
        f(r, &y, &slope);
        if (slope == 0)
            break;
        const double next = r - y / slope;
        if (!std::isfinite(next) || next <= -1)
            break;
        if (std::fabs(next - r) < 1e-12)
            return num(next);
        r = next;
    }
    return err(ErrorCode::Num);
}
Operand fnPmt(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, r);
    NUM(1, n);
    NUM(2, pv);
    NUMD(3, fv, 0);
    NUMD(4, type, 0);
    type = type != 0 ? 1 : 0;
    if (n == 0)
        return err(ErrorCode::Num);
    if (r == 0)
        return num(-(pv + fv) / n);
    const double g = std::pow(1 + r, n);
    return num(-(r * (fv + pv * g)) / ((1 + r * type) * (g - 1)));
}
// The interest part of payment number per of an annuity; 0 for the first payment made at the start
// of its period, which no interest has yet accrued on.
double interestPart(double r, double per, double n, double pv, double fv, double type)
{
    double pmt;
    if (r == 0)
        pmt = -(pv + fv) / n;
    else {
        const double g = std::pow(1 + r, n);
        pmt = -(r * (fv + pv * g)) / ((1 + r * type) * (g - 1));
    }
    if (type == 0)
        return fvOf(r, per - 1, pmt, pv, 0) * r;
    if (per == 1)
        return 0;
    return (fvOf(r, per - 2, pmt, pv, 1) - pmt) * r;
}
Operand fnIpmt(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, r);
    NUM(1, per);
    NUM(2, n);
    NUM(3, pv);
    NUMD(4, fv, 0);
    NUMD(5, type, 0);
    if (per < 1 || per >= n + 1)
        return err(ErrorCode::Num);
    return num(interestPart(r, per, n, pv, fv, type != 0 ? 1 : 0));
}
Operand fnPpmt(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, r);
    NUM(1, per);
    NUM(2, n);
    NUM(3, pv);
    NUMD(4, fv, 0);
    NUMD(5, type, 0);
    type = type != 0 ? 1 : 0;
    if (per < 1 || per >= n + 1)
        return err(ErrorCode::Num);
    double pmt;
    if (r == 0)
        pmt = -(pv + fv) / n;
    else {
        const double g = std::pow(1 + r, n);
        pmt = -(r * (fv + pv * g)) / ((1 + r * type) * (g - 1));
    }
    return num(pmt - interestPart(r, per, n, pv, fv, type));
}
Operand fnSln(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, cost);
    NUM(1, salvage);
    NUM(2, life);
    if (life == 0)
        return err(ErrorCode::Div0);
    return num((cost - salvage) / life);
}
// Declining balance at factor times the straight-line rate, never below the salvage value.
Operand fnDdb(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, cost);
    NUM(1, salvage);
    NUM(2, life);
    NUM(3, period);
    NUMD(4, factor, 2);
    if (cost < 0 || salvage < 0 || life <= 0 || period <= 0 || factor <= 0 || period > life)
        return err(ErrorCode::Num);
    double taken = 0, d = 0;
    const int last = int(std::ceil(period));
    for (int k = 1; k <= last; ++k) {
        d = std::min((cost - taken) * factor / life, std::max(0.0, cost - salvage - taken));
        taken += d;
    }
    return num(d);
}
Operand fnPv(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, r);
    NUM(1, n);
    NUM(2, pmt);
    NUMD(3, fv, 0);
    NUMD(4, type, 0);
    type = type != 0 ? 1 : 0;
    if (r == 0)
        return num(-(fv + pmt * n));
    const double g = std::pow(1 + r, n);
    return num(-(fv + pmt * (1 + r * type) * (g - 1) / r) / g);
}
Operand fnFv(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, r);
    NUM(1, n);
    NUM(2, pmt);
    NUMD(3, pv, 0);
    NUMD(4, type, 0);
    return num(fvOf(r, n, pmt, pv, type != 0 ? 1 : 0));
}
Operand fnNper(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, r);
    NUM(1, pmt);
    NUM(2, pv);
    NUMD(3, fv, 0);
    NUMD(4, type, 0);
    type = type != 0 ? 1 : 0;
    if (r == 0) {
        if (pmt == 0)
            return err(ErrorCode::Num);
        return num(-(pv + fv) / pmt);
    }
    const double x = (pmt * (1 + r * type) - fv * r) / (pmt * (1 + r * type) + pv * r);
    if (x <= 0 || r <= -1)
        return err(ErrorCode::Num);
    return num(std::log(x) / std::log(1 + r));
}
Operand fnNpv(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, r);
    if (r == -1)
        return err(ErrorCode::Div0);
    std::vector<Operand> rest(a.begin() + 1, a.end());
    double s = 0;
    int i = 0;
    Operand e;
    if (!eachNumber(
            ctx, rest, [&](double v) { s += v / std::pow(1 + r, ++i); }, &e))
        return e;
    return num(s);
}
Operand fnIrr(EvalContext &ctx, std::vector<Operand> &a)
{
    std::vector<double> cf;
    std::vector<Operand> first(a.begin(), a.begin() + 1);
    Operand e;
    if (!eachNumber(
            ctx, first, [&](double v) { cf.push_back(v); }, &e))
        return e;
    NUMD(1, guess, 0.1);
    bool pos = false, neg = false;
    for (double v : cf) {
        pos |= v > 0;
        neg |= v < 0;
    }
    if (!pos || !neg)
        return err(ErrorCode::Num);
    // The net present value of the cash flows at rate r, and its slope.
    return solveRate(guess, [&cf](double r, double *f, double *df) {
        *f = 0;
        *df = 0;
        for (size_t k = 0; k < cf.size(); ++k) {
            const double g = std::pow(1 + r, double(k));
            *f += cf[k] / g;
            *df -= k * cf[k] / (g * (1 + r));
        }
    });
}
Operand fnRate(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, n);
    NUM(1, pmt);
    NUM(2, pv);
    NUMD(3, fv, 0);
    NUMD(4, type, 0);
    NUMD(5, guess, 0.1);
    type = type != 0 ? 1 : 0;
    // y(r) = pv*(1+r)^n + pmt*(1+r*type)*((1+r)^n-1)/r + fv, with a numerical slope.
    return solveRate(guess, [&](double r, double *y, double *slope) {
        const double h = 1e-7 * std::max(1.0, std::fabs(r));
        *y = fv - fvOf(r, n, pmt, pv, type);
        const double y1 = fv - fvOf(r + h, n, pmt, pv, type);
        *slope = (y1 - *y) / h;
    });
}

// clang-format off
const FunctionInfo kFunctions[] = {
    {"DDB", 4, 5, false, fnDdb},
    {"FV", 3, 5, false, fnFv},
    {"IPMT", 4, 6, false, fnIpmt},
    {"IRR", 1, 2, false, fnIrr},
    {"NPER", 3, 5, false, fnNper},
    {"NPV", 2, -1, false, fnNpv},
    {"PMT", 3, 5, false, fnPmt},
    {"PPMT", 4, 6, false, fnPpmt},
    {"PV", 3, 5, false, fnPv},
    {"RATE", 3, 6, false, fnRate},
    {"SLN", 3, 3, false, fnSln},
};
// clang-format on

} // namespace

std::span<const FunctionInfo> financialFunctions()
{
    return kFunctions;
}

} // namespace sheet::fn
