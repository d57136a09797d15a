// Statistics functions: averages, spreads, extremes, counts, ranks and percentiles, and the
// least-squares fits (SLOPE to LINEST). The distributions are in distributions.cpp.
#include "numberlists.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>

namespace sheet::fn {

namespace {

double meanOf(const std::vector<double> &v)
{
    double s = 0;
    for (double d : v)
        s += d;
    return s / double(v.size());
}
// Sum of squared deviations from the mean, in two passes for accuracy.
double devSq(const std::vector<double> &v)
{
    const double m = meanOf(v);
    double s = 0;
    for (double d : v)
        s += (d - m) * (d - m);
    return s;
}

#define GATHER(var, refText)                                                                                           \
    std::vector<double> var;                                                                                           \
    {                                                                                                                  \
        Operand e_;                                                                                                    \
        if (!gatherNumbers(ctx, a, &var, &e_, refText))                                                                \
            return e_;                                                                                                 \
    }

Operand average(EvalContext &ctx, std::vector<Operand> &a, RefText refText)
{
    double s = 0;
    size_t n = 0;
    if (refText == RefText::Skip) {
        // The common case walks the cells without gathering them.
        Operand e;
        if (!eachNumber(
                ctx, a,
                [&](double d) {
                    s += d;
                    ++n;
                },
                &e))
            return e;
        return n ? num(s / double(n)) : err(ErrorCode::Div0);
    }
    GATHER(v, refText);
    return v.empty() ? err(ErrorCode::Div0) : num(meanOf(v));
}
Operand fnAverage(EvalContext &ctx, std::vector<Operand> &a)
{
    return average(ctx, a, RefText::Skip);
}
Operand fnAverageA(EvalContext &ctx, std::vector<Operand> &a)
{
    return average(ctx, a, RefText::AsZero);
}

// MIN and MAX and their A variants; 0 when there are no numbers.
Operand extreme(EvalContext &ctx, std::vector<Operand> &a, bool largest, RefText refText)
{
    double m = largest ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    auto take = [&](double d) { m = largest ? std::max(m, d) : std::min(m, d); };
    Operand e;
    if (refText == RefText::Skip) {
        if (!eachNumber(ctx, a, take, &e))
            return e;
    } else {
        GATHER(v, refText);
        for (double d : v)
            take(d);
    }
    return num(std::isinf(m) ? 0 : m);
}
Operand fnMin(EvalContext &ctx, std::vector<Operand> &a)
{
    return extreme(ctx, a, false, RefText::Skip);
}
Operand fnMax(EvalContext &ctx, std::vector<Operand> &a)
{
    return extreme(ctx, a, true, RefText::Skip);
}
Operand fnMinA(EvalContext &ctx, std::vector<Operand> &a)
{
    return extreme(ctx, a, false, RefText::AsZero);
}
Operand fnMaxA(EvalContext &ctx, std::vector<Operand> &a)
{
    return extreme(ctx, a, true, RefText::AsZero);
}

// VAR, VARP, STDEV, STDEVP and their A variants: the sample forms need two numbers.
Operand spread(EvalContext &ctx, std::vector<Operand> &a, bool sample, bool root, RefText refText)
{
    GATHER(v, refText);
    const size_t need = sample ? 2 : 1;
    if (v.size() < need)
        return err(ErrorCode::Div0);
    const double var = devSq(v) / double(sample ? v.size() - 1 : v.size());
    return num(root ? std::sqrt(var) : var);
}
Operand fnVar(EvalContext &ctx, std::vector<Operand> &a)
{
    return spread(ctx, a, true, false, RefText::Skip);
}
Operand fnVarP(EvalContext &ctx, std::vector<Operand> &a)
{
    return spread(ctx, a, false, false, RefText::Skip);
}
Operand fnVarA(EvalContext &ctx, std::vector<Operand> &a)
{
    return spread(ctx, a, true, false, RefText::AsZero);
}
Operand fnVarPA(EvalContext &ctx, std::vector<Operand> &a)
{
    return spread(ctx, a, false, false, RefText::AsZero);
}
Operand fnStdev(EvalContext &ctx, std::vector<Operand> &a)
{
    return spread(ctx, a, true, true, RefText::Skip);
}
Operand fnStdevP(EvalContext &ctx, std::vector<Operand> &a)
{
    return spread(ctx, a, false, true, RefText::Skip);
}
Operand fnStdevA(EvalContext &ctx, std::vector<Operand> &a)
{
    return spread(ctx, a, true, true, RefText::AsZero);
}
Operand fnStdevPA(EvalContext &ctx, std::vector<Operand> &a)
{
    return spread(ctx, a, false, true, RefText::AsZero);
}

Operand fnDevSq(EvalContext &ctx, std::vector<Operand> &a)
{
    GATHER(v, RefText::Skip);
    return v.empty() ? err(ErrorCode::Num) : num(devSq(v));
}
Operand fnAveDev(EvalContext &ctx, std::vector<Operand> &a)
{
    GATHER(v, RefText::Skip);
    if (v.empty())
        return err(ErrorCode::Num);
    const double m = meanOf(v);
    double s = 0;
    for (double d : v)
        s += std::fabs(d - m);
    return num(s / double(v.size()));
}
Operand fnGeoMean(EvalContext &ctx, std::vector<Operand> &a)
{
    GATHER(v, RefText::Skip);
    if (v.empty())
        return err(ErrorCode::Num);
    double s = 0;
    for (double d : v) {
        if (d <= 0)
            return err(ErrorCode::Num);
        s += std::log(d);
    }
    return num(std::exp(s / double(v.size())));
}
Operand fnHarMean(EvalContext &ctx, std::vector<Operand> &a)
{
    GATHER(v, RefText::Skip);
    if (v.empty())
        return err(ErrorCode::Num);
    double s = 0;
    for (double d : v) {
        if (d <= 0)
            return err(ErrorCode::Num);
        s += 1 / d;
    }
    return num(double(v.size()) / s);
}
// SKEW needs three numbers and KURT four, and both a spread.
Operand moment(EvalContext &ctx, std::vector<Operand> &a, int power)
{
    GATHER(v, RefText::Skip);
    const double n = double(v.size());
    if (n < power)
        return err(ErrorCode::Div0);
    const double m = meanOf(v);
    const double sd = std::sqrt(devSq(v) / (n - 1));
    if (sd == 0)
        return err(ErrorCode::Div0);
    double s = 0;
    for (double d : v)
        s += std::pow((d - m) / sd, power);
    if (power == 3)
        return num(n / ((n - 1) * (n - 2)) * s);
    return num(n * (n + 1) / ((n - 1) * (n - 2) * (n - 3)) * s - 3 * (n - 1) * (n - 1) / ((n - 2) * (n - 3)));
}
Operand fnSkew(EvalContext &ctx, std::vector<Operand> &a)
{
    return moment(ctx, a, 3);
}
Operand fnKurt(EvalContext &ctx, std::vector<Operand> &a)
{
    return moment(ctx, a, 4);
}

Operand fnMedian(EvalContext &ctx, std::vector<Operand> &a)
{
    GATHER(v, RefText::Skip);
    if (v.empty())
        return err(ErrorCode::Num);
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return num(n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}
// The most frequent number; of equally frequent ones the first met. #N/A when none repeats.
Operand fnMode(EvalContext &ctx, std::vector<Operand> &a)
{
    GATHER(v, RefText::Skip);
    std::map<double, std::pair<int, size_t>> seen; // value -> count, first place
    for (size_t i = 0; i < v.size(); ++i) {
        auto [it, added] = seen.try_emplace(v[i], 0, i);
        ++it->second.first;
    }
    int best = 1;
    size_t bestPlace = 0;
    double bestValue = 0;
    for (const auto &[value, cp] : seen)
        if (cp.first > best || (cp.first == best && best > 1 && cp.second < bestPlace)) {
            best = cp.first;
            bestPlace = cp.second;
            bestValue = value;
        }
    return best > 1 ? num(bestValue) : err(ErrorCode::NA);
}

// LARGE and SMALL: the k-th number from the top or the bottom.
Operand kth(EvalContext &ctx, std::vector<Operand> &a, bool largest)
{
    GATHER_ARG(0, v);
    NUM(1, k);
    k = std::ceil(roundToFifteenDigits(k));
    if (v.empty() || k < 1 || k > double(v.size()))
        return err(ErrorCode::Num);
    const size_t i = size_t(k) - 1;
    if (largest)
        std::nth_element(v.begin(), v.begin() + i, v.end(), std::greater<double>());
    else
        std::nth_element(v.begin(), v.begin() + i, v.end());
    return num(v[i]);
}
Operand fnLarge(EvalContext &ctx, std::vector<Operand> &a)
{
    return kth(ctx, a, true);
}
Operand fnSmall(EvalContext &ctx, std::vector<Operand> &a)
{
    return kth(ctx, a, false);
}

// The value at fraction k of the sorted numbers, between neighbours where it falls between.
double percentileOf(std::vector<double> &v, double k)
{
    std::sort(v.begin(), v.end());
    const double h = (double(v.size()) - 1) * k;
    const size_t lo = size_t(std::floor(h));
    if (lo + 1 >= v.size())
        return v.back();
    return v[lo] + (h - double(lo)) * (v[lo + 1] - v[lo]);
}
Operand fnPercentile(EvalContext &ctx, std::vector<Operand> &a)
{
    GATHER_ARG(0, v);
    NUM(1, k);
    if (v.empty() || k < 0 || k > 1)
        return err(ErrorCode::Num);
    return num(percentileOf(v, k));
}
Operand fnQuartile(EvalContext &ctx, std::vector<Operand> &a)
{
    GATHER_ARG(0, v);
    NUM(1, q);
    q = std::trunc(q);
    if (v.empty() || q < 0 || q > 4)
        return err(ErrorCode::Num);
    return num(percentileOf(v, q / 4));
}
// The place of x among the numbers as a fraction from 0 to 1, cut (not rounded) to the given
// number of digits.
Operand fnPercentRank(EvalContext &ctx, std::vector<Operand> &a)
{
    GATHER_ARG(0, v);
    NUM(1, x);
    NUMD(2, sig, 3);
    sig = std::trunc(sig);
    if (v.empty() || sig < 1)
        return err(ErrorCode::Num);
    std::sort(v.begin(), v.end());
    if (x < v.front() || x > v.back())
        return err(ErrorCode::NA);
    double rank;
    if (v.size() == 1) {
        rank = 1;
    } else {
        const size_t less = size_t(std::lower_bound(v.begin(), v.end(), x) - v.begin());
        if (v[less] == x)
            rank = double(less) / double(v.size() - 1);
        else
            rank = (double(less - 1) + (x - v[less - 1]) / (v[less] - v[less - 1])) / double(v.size() - 1);
    }
    const double f = std::pow(10.0, std::min(sig, 15.0));
    return num(std::floor(roundToFifteenDigits(rank * f)) / f);
}
Operand fnTrimMean(EvalContext &ctx, std::vector<Operand> &a)
{
    GATHER_ARG(0, v);
    NUM(1, pct);
    if (v.empty() || pct < 0 || pct >= 1)
        return err(ErrorCode::Num);
    // As many points leave at each end, so the count left out is rounded down to an even number.
    const size_t cut = size_t(std::floor(double(v.size()) * pct / 2));
    std::sort(v.begin(), v.end());
    const std::vector<double> kept(v.begin() + ptrdiff_t(cut), v.end() - ptrdiff_t(cut));
    return num(meanOf(kept));
}
// The place of a number in a list: 1 for the largest (order 0) or the smallest (other orders).
Operand fnRank(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, x);
    if (!a[1].isRef)
        return err(ErrorCode::Value);
    GATHER_ARG(1, v);
    NUMD(2, order, 0);
    bool found = false;
    size_t before = 0;
    for (double d : v) {
        if (d == x)
            found = true;
        else if (order == 0 ? d > x : d < x)
            ++before;
    }
    return found ? num(double(before + 1)) : err(ErrorCode::NA);
}
Operand fnStandardize(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, x);
    NUM(1, mean);
    NUM(2, sd);
    if (sd <= 0)
        return err(ErrorCode::Num);
    return num((x - mean) / sd);
}

// How many data values fall at or below each bound and above the next lower bound, one count a
// bound in the bounds' own order, then the count of those above every bound; a column.
Operand fnFrequency(EvalContext &ctx, std::vector<Operand> &a)
{
    GATHER_ARG(0, data);
    GATHER_ARG(1, bins);
    std::vector<double> sorted = bins;
    std::sort(sorted.begin(), sorted.end());
    auto counts = std::make_shared<ValueArray>(int(bins.size()) + 1, 1);
    for (size_t i = 0; i < bins.size(); ++i) {
        const double bound = bins[i];
        const auto below = std::lower_bound(sorted.begin(), sorted.end(), bound);
        const bool hasLower = below != sorted.begin();
        const double lower = hasLower ? *(below - 1) : 0;
        double n = 0;
        for (double d : data)
            if (d <= bound && (!hasLower || d > lower))
                ++n;
        counts->values[i] = Value::fromNumber(n);
    }
    double above = 0;
    for (double d : data)
        if (sorted.empty() || d > sorted.back())
            ++above;
    counts->values.back() = Value::fromNumber(above);
    return Operand::ofArray(counts);
}

// Numbers in references and arrays; numbers, truth values and numeric texts given as arguments.
Operand fnCount(EvalContext &ctx, std::vector<Operand> &a)
{
    double n = 0;
    for (const Operand &o : a)
        forEachValue(ctx, o, [&](const Value &v, ValueFrom where) {
            double d;
            ErrorCode c;
            if (v.type == Value::Number ||
                (where == ValueFrom::Argument &&
                 (v.type == Value::Boolean || (v.type == Value::Text && toNumber(v, &d, &c)))))
                ++n;
        });
    return num(n);
}
Operand fnCountA(EvalContext &ctx, std::vector<Operand> &a)
{
    double n = 0;
    for (const Operand &o : a)
        forEachValue(ctx, o, [&](const Value &v, ValueFrom) {
            if (v.type != Value::Empty)
                ++n;
        });
    return num(n);
}
// Empty cells, and cells whose formula gives empty text.
Operand fnCountBlank(EvalContext &ctx, std::vector<Operand> &a)
{
    const Operand &o = a[0];
    if (!o.isSingleArea())
        return err(ErrorCode::Value);
    double filled = 0;
    ctx.forEachCell(o.sheet, o.area, [&](int, int, const Value &v) {
        if (v.type != Value::Empty && !(v.type == Value::Text && v.text.isEmpty()))
            ++filled;
    });
    return num(double(o.area.rows()) * double(o.area.cols()) - filled);
}
Operand fnCountIf(EvalContext &ctx, std::vector<Operand> &a)
{
    return countOrSumIf(ctx, a, false);
}

// Pairs of y (first argument) and x (second), as the fits read them.
#define PAIRS(ys, xs)                                                                                                  \
    std::vector<double> ys, xs;                                                                                        \
    {                                                                                                                  \
        Operand e_;                                                                                                    \
        if (!gatherPairs(ctx, a[0], a[1], &ys, &xs, &e_))                                                              \
            return e_;                                                                                                 \
    }

// Sums of a simple fit of y on x.
struct SimpleFit {
    double n = 0, mx = 0, my = 0, sxx = 0, syy = 0, sxy = 0;
    SimpleFit(const std::vector<double> &ys, const std::vector<double> &xs)
    {
        n = double(xs.size());
        if (xs.empty())
            return;
        mx = meanOf(xs);
        my = meanOf(ys);
        for (size_t i = 0; i < xs.size(); ++i) {
            sxx += (xs[i] - mx) * (xs[i] - mx);
            syy += (ys[i] - my) * (ys[i] - my);
            sxy += (xs[i] - mx) * (ys[i] - my);
        }
    }
};

Operand fnCovar(EvalContext &ctx, std::vector<Operand> &a)
{
    PAIRS(ys, xs);
    const SimpleFit f(ys, xs);
    return f.n == 0 ? err(ErrorCode::Div0) : num(f.sxy / f.n);
}
Operand fnCorrel(EvalContext &ctx, std::vector<Operand> &a)
{
    PAIRS(ys, xs);
    const SimpleFit f(ys, xs);
    if (f.n == 0 || f.sxx == 0 || f.syy == 0)
        return err(ErrorCode::Div0);
    return num(f.sxy / std::sqrt(f.sxx * f.syy));
}
Operand fnRsq(EvalContext &ctx, std::vector<Operand> &a)
{
    PAIRS(ys, xs);
    const SimpleFit f(ys, xs);
    if (f.n == 0 || f.sxx == 0 || f.syy == 0)
        return err(ErrorCode::Div0);
    return num(f.sxy * f.sxy / (f.sxx * f.syy));
}
Operand fnSlope(EvalContext &ctx, std::vector<Operand> &a)
{
    PAIRS(ys, xs);
    const SimpleFit f(ys, xs);
    if (f.n == 0 || f.sxx == 0)
        return err(ErrorCode::Div0);
    return num(f.sxy / f.sxx);
}
Operand fnIntercept(EvalContext &ctx, std::vector<Operand> &a)
{
    PAIRS(ys, xs);
    const SimpleFit f(ys, xs);
    if (f.n == 0 || f.sxx == 0)
        return err(ErrorCode::Div0);
    return num(f.my - f.sxy / f.sxx * f.mx);
}
Operand fnSteyx(EvalContext &ctx, std::vector<Operand> &a)
{
    PAIRS(ys, xs);
    const SimpleFit f(ys, xs);
    if (f.n < 3 || f.sxx == 0)
        return err(ErrorCode::Div0);
    return num(std::sqrt(std::max(0.0, (f.syy - f.sxy * f.sxy / f.sxx) / (f.n - 2))));
}
Operand fnForecast(EvalContext &ctx, std::vector<Operand> &a)
{
    NUM(0, x);
    std::vector<double> ys, xs;
    Operand e;
    if (!gatherPairs(ctx, a[1], a[2], &ys, &xs, &e))
        return e;
    const SimpleFit f(ys, xs);
    if (f.n == 0 || f.sxx == 0)
        return err(ErrorCode::Div0);
    const double b = f.sxy / f.sxx;
    return num(f.my - b * f.mx + b * x);
}

// The least-squares fit of LINEST, LOGEST, TREND and GROWTH: y = b + m1*x1 + ... + mk*xk, with
// what LINEST's statistics show of it.
struct LinearFit {
    std::vector<double> m; // m1..mk
    double b = 0;
    bool yInColumn = true; // the observations run down (x columns are the variables) or across
    bool withConst = true;
    size_t k = 1;
    int yRows = 1, yCols = 1;
    // Standard errors of m1..mk and of b; r squared, the standard error of y, F, the degrees of
    // freedom, and the regression and residual sums of squares.
    std::vector<double> se;
    double seB = 0, r2 = 0, seY = 0, f = 0, df = 0, ssReg = 0, ssResid = 0;
};

// The known y and x of a fit as numbers; #VALUE! where any is not a number, #REF! where the
// shapes do not fit together. With logY the fit is of ln y, which must be positive.
bool readFitData(EvalContext &ctx, const std::vector<Operand> &a, bool logY, std::vector<double> *y,
                 std::vector<std::vector<double>> *x, LinearFit *fit, Operand *e)
{
    const Grid gy = gridOf(ctx, a[0]);
    auto numbersOf = [&](const Grid &g, std::vector<double> *out) {
        for (size_t i = 0; i < g.count(); ++i) {
            const Value v = g.at(i);
            if (v.type == Value::Error) {
                *e = err(v.error);
                return false;
            }
            if (v.type != Value::Number) {
                *e = err(ErrorCode::Value);
                return false;
            }
            out->push_back(v.number);
        }
        return true;
    };
    if (!numbersOf(gy, y))
        return false;
    if (logY) {
        for (double &d : *y) {
            if (d <= 0) {
                *e = err(ErrorCode::Num);
                return false;
            }
            d = std::log(d);
        }
    }
    const size_t n = y->size();
    fit->yInColumn = gy.cols == 1;
    fit->yRows = gy.rows;
    fit->yCols = gy.cols;
    if (isMissing(a, 1)) {
        x->assign(1, std::vector<double>(n));
        for (size_t i = 0; i < n; ++i)
            (*x)[0][i] = double(i + 1);
        fit->k = 1;
        return true;
    }
    const Grid gx = gridOf(ctx, a[1]);
    std::vector<double> xs;
    if (!numbersOf(gx, &xs))
        return false;
    if (gx.count() == n) {
        x->assign(1, xs);
        fit->k = 1;
    } else if (gy.cols == 1 && gx.rows == gy.rows) {
        fit->k = size_t(gx.cols);
        x->assign(fit->k, std::vector<double>(n));
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < fit->k; ++j)
                (*x)[j][i] = xs[i * fit->k + j];
    } else if (gy.rows == 1 && gx.cols == gy.cols) {
        fit->yInColumn = false;
        fit->k = size_t(gx.rows);
        x->assign(fit->k, std::vector<double>(n));
        for (size_t j = 0; j < fit->k; ++j)
            for (size_t i = 0; i < n; ++i)
                (*x)[j][i] = xs[j * n + i];
    } else {
        *e = err(ErrorCode::Ref);
        return false;
    }
    return true;
}

// Inverts the cross-product matrix of the (centred, with a constant) variables by Gauss-Jordan
// elimination with partial pivoting and solves the normal equations with it; false when the
// variables are collinear.
bool solveFit(const std::vector<double> &y, const std::vector<std::vector<double>> &x, LinearFit *fit)
{
    const size_t n = y.size(), k = x.size();
    if (n == 0)
        return false;
    std::vector<double> mx(k, 0);
    double my = 0;
    if (fit->withConst) {
        my = meanOf(y);
        for (size_t j = 0; j < k; ++j)
            mx[j] = meanOf(x[j]);
    }
    // [C | I], C the cross products; after elimination the right half is C's inverse.
    std::vector<std::vector<double>> m(k, std::vector<double>(2 * k, 0));
    std::vector<double> xy(k, 0);
    for (size_t r = 0; r < k; ++r) {
        for (size_t c = 0; c < k; ++c)
            for (size_t i = 0; i < n; ++i)
                m[r][c] += (x[r][i] - mx[r]) * (x[c][i] - mx[c]);
        m[r][k + r] = 1;
        for (size_t i = 0; i < n; ++i)
            xy[r] += (x[r][i] - mx[r]) * (y[i] - my);
    }
    double scale = 0;
    for (size_t r = 0; r < k; ++r)
        scale = std::max(scale, std::fabs(m[r][r]));
    for (size_t c = 0; c < k; ++c) {
        size_t p = c;
        for (size_t r = c + 1; r < k; ++r)
            if (std::fabs(m[r][c]) > std::fabs(m[p][c]))
                p = r;
        if (std::fabs(m[p][c]) <= scale * 1e-13 || m[p][c] == 0)
            return false;
        std::swap(m[p], m[c]);
        const double pivot = m[c][c];
        for (double &v : m[c])
            v /= pivot;
        for (size_t r = 0; r < k; ++r) {
            if (r == c || m[r][c] == 0)
                continue;
            const double f = m[r][c];
            for (size_t cc = 0; cc < 2 * k; ++cc)
                m[r][cc] -= f * m[c][cc];
        }
    }
    fit->m.assign(k, 0);
    for (size_t j = 0; j < k; ++j)
        for (size_t l = 0; l < k; ++l)
            fit->m[j] += m[j][k + l] * xy[l];
    fit->b = my;
    for (size_t j = 0; j < k; ++j)
        fit->b -= fit->m[j] * mx[j];
    if (!fit->withConst)
        fit->b = 0;

    // The statistics.
    for (size_t i = 0; i < n; ++i) {
        double fitted = fit->b;
        for (size_t j = 0; j < k; ++j)
            fitted += fit->m[j] * x[j][i];
        fit->ssResid += (y[i] - fitted) * (y[i] - fitted);
        // Without a constant the regression sum is taken about 0, not about the mean.
        fit->ssReg += fit->withConst ? (fitted - my) * (fitted - my) : fitted * fitted;
    }
    fit->df = double(n) - double(k) - (fit->withConst ? 1 : 0);
    const double total = fit->ssReg + fit->ssResid;
    fit->r2 = total > 0 ? fit->ssReg / total : std::numeric_limits<double>::quiet_NaN();
    const double s2 = fit->df > 0 ? fit->ssResid / fit->df : std::numeric_limits<double>::quiet_NaN();
    fit->seY = std::sqrt(s2);
    fit->f = fit->ssResid > 0 ? (fit->ssReg / double(k)) / s2 : std::numeric_limits<double>::quiet_NaN();
    fit->se.assign(k, 0);
    for (size_t j = 0; j < k; ++j)
        fit->se[j] = std::sqrt(m[j][k + j] * s2);
    double q = 1 / double(n);
    for (size_t j = 0; j < k; ++j)
        for (size_t l = 0; l < k; ++l)
            q += mx[j] * m[j][k + l] * mx[l];
    fit->seB = std::sqrt(q * s2);
    return true;
}

// Reads the data and the constant switch (argument 2 for LINEST/LOGEST, 3 for TREND/GROWTH).
bool fitOf(EvalContext &ctx, const std::vector<Operand> &a, bool logY, size_t constArg, LinearFit *fit, Operand *e)
{
    std::vector<double> y;
    std::vector<std::vector<double>> x;
    if (!readFitData(ctx, a, logY, &y, &x, fit, e))
        return false;
    if (!isMissing(a, constArg) && !argBool(ctx, a, constArg, &fit->withConst, e))
        return false;
    if (!solveFit(y, x, fit)) {
        *e = err(ErrorCode::Num);
        return false;
    }
    return true;
}

Value numberOrNum(double v)
{
    return std::isfinite(v) ? Value::fromNumber(v) : Value::fromError(ErrorCode::Num);
}

// LINEST and LOGEST: m_k ... m_1, b in a row; with statistics four rows more (standard errors;
// r squared and the standard error of y; F and the degrees of freedom; the sums of squares),
// #N/A where a row has nothing. A single cell shows m_k.
Operand estimate(EvalContext &ctx, std::vector<Operand> &a, bool logY)
{
    LinearFit fit;
    Operand e;
    if (!fitOf(ctx, a, logY, 2, &fit, &e))
        return e;
    bool stats = false;
    if (!isMissing(a, 3) && !argBool(ctx, a, 3, &stats, &e))
        return e;
    const int cols = int(fit.k) + 1;
    auto out = std::make_shared<ValueArray>(stats ? 5 : 1, cols);
    for (Value &v : out->values)
        v = Value::fromError(ErrorCode::NA);
    for (size_t j = 0; j < fit.k; ++j)
        out->at(0, int(fit.k - 1 - j)) = numberOrNum(logY ? std::exp(fit.m[j]) : fit.m[j]);
    out->at(0, cols - 1) = numberOrNum(logY ? std::exp(fit.b) : fit.b);
    if (stats) {
        for (size_t j = 0; j < fit.k; ++j)
            out->at(1, int(fit.k - 1 - j)) = numberOrNum(fit.se[j]);
        if (fit.withConst)
            out->at(1, cols - 1) = numberOrNum(fit.seB);
        out->at(2, 0) = numberOrNum(fit.r2);
        out->at(2, 1) = numberOrNum(fit.seY);
        out->at(3, 0) = numberOrNum(fit.f);
        out->at(3, 1) = numberOrNum(fit.df);
        out->at(4, 0) = numberOrNum(fit.ssReg);
        out->at(4, 1) = numberOrNum(fit.ssResid);
    }
    return Operand::ofArray(out);
}
Operand fnLinest(EvalContext &ctx, std::vector<Operand> &a)
{
    return estimate(ctx, a, false);
}
Operand fnLogest(EvalContext &ctx, std::vector<Operand> &a)
{
    return estimate(ctx, a, true);
}
// TREND and GROWTH: the fitted values at the new x (by default the known x), one for each
// observation, in the new x's shape.
Operand project(EvalContext &ctx, std::vector<Operand> &a, bool logY)
{
    LinearFit fit;
    Operand e;
    if (!fitOf(ctx, a, logY, 3, &fit, &e))
        return e;
    const size_t source = !isMissing(a, 2) ? 2 : (!isMissing(a, 1) ? 1 : size_t(-1));
    Grid g;
    if (source == size_t(-1)) {
        // Neither x given: the known x were 1, 2, 3... in y's shape.
        g.rows = fit.yRows;
        g.cols = fit.yCols;
        for (size_t i = 0; i < g.count(); ++i)
            g.cells.push_back(Value::fromNumber(double(i + 1)));
    } else {
        g = gridOf(ctx, a[source]);
    }
    if (fit.k > 1 && (fit.yInColumn ? g.cols : g.rows) != int(fit.k))
        return err(ErrorCode::Ref);
    // Each observation's variables lie along a row (or down a column) of the new x.
    const int count = fit.k == 1 ? int(g.count()) : (fit.yInColumn ? g.rows : g.cols);
    auto out = fit.k == 1
                   ? std::make_shared<ValueArray>(g.rows, g.cols)
                   : (fit.yInColumn ? std::make_shared<ValueArray>(count, 1) : std::make_shared<ValueArray>(1, count));
    for (int i = 0; i < count; ++i) {
        double y = fit.b;
        for (size_t j = 0; j < fit.k; ++j) {
            const Value v = fit.k == 1 ? g.at(size_t(i)) : (fit.yInColumn ? g.at(i, int(j)) : g.at(int(j), i));
            if (v.type == Value::Error)
                return err(v.error);
            if (v.type != Value::Number)
                return err(ErrorCode::Value);
            y += fit.m[j] * v.number;
        }
        out->values[size_t(i)] = numberOrNum(logY ? std::exp(y) : y);
    }
    return Operand::ofArray(out);
}
Operand fnTrend(EvalContext &ctx, std::vector<Operand> &a)
{
    return project(ctx, a, false);
}
Operand fnGrowth(EvalContext &ctx, std::vector<Operand> &a)
{
    return project(ctx, a, true);
}

// clang-format off
const FunctionInfo kFunctions[] = {
    {"AVEDEV", 1, -1, false, fnAveDev},
    {"AVERAGE", 1, -1, false, fnAverage},
    {"AVERAGEA", 1, -1, false, fnAverageA},
    {"CORREL", 2, 2, false, fnCorrel},
    {"COUNT", 1, -1, false, fnCount},
    {"COUNTA", 1, -1, false, fnCountA},
    {"COUNTBLANK", 1, 1, false, fnCountBlank},
    {"COUNTIF", 2, 2, false, fnCountIf},
    {"COVAR", 2, 2, false, fnCovar},
    {"DEVSQ", 1, -1, false, fnDevSq},
    {"FORECAST", 3, 3, false, fnForecast},
    {"FREQUENCY", 2, 2, false, fnFrequency},
    {"GEOMEAN", 1, -1, false, fnGeoMean},
    {"GROWTH", 1, 4, false, fnGrowth},
    {"HARMEAN", 1, -1, false, fnHarMean},
    {"INTERCEPT", 2, 2, false, fnIntercept},
    {"KURT", 1, -1, false, fnKurt},
    {"LARGE", 2, 2, false, fnLarge},
    {"LINEST", 1, 4, false, fnLinest},
    {"LOGEST", 1, 4, false, fnLogest},
    {"MAX", 1, -1, false, fnMax},
    {"MAXA", 1, -1, false, fnMaxA},
    {"MEDIAN", 1, -1, false, fnMedian},
    {"MIN", 1, -1, false, fnMin},
    {"MINA", 1, -1, false, fnMinA},
    {"MODE", 1, -1, false, fnMode},
    {"PEARSON", 2, 2, false, fnCorrel},
    {"PERCENTILE", 2, 2, false, fnPercentile},
    {"PERCENTRANK", 2, 3, false, fnPercentRank},
    {"QUARTILE", 2, 2, false, fnQuartile},
    {"RANK", 2, 3, false, fnRank},
    {"RSQ", 2, 2, false, fnRsq},
    {"SKEW", 1, -1, false, fnSkew},
    {"SLOPE", 2, 2, false, fnSlope},
    {"SMALL", 2, 2, false, fnSmall},
    {"STANDARDIZE", 3, 3, false, fnStandardize},
    {"STDEV", 1, -1, false, fnStdev},
    {"STDEVA", 1, -1, false, fnStdevA},
    {"STDEVP", 1, -1, false, fnStdevP},
    {"STDEVPA", 1, -1, false, fnStdevPA},
    {"STEYX", 2, 2, false, fnSteyx},
    {"TREND", 1, 4, false, fnTrend},
    {"TRIMMEAN", 2, 2, false, fnTrimMean},
    {"VAR", 1, -1, false, fnVar},
    {"VARA", 1, -1, false, fnVarA},
    {"VARP", 1, -1, false, fnVarP},
    {"VARPA", 1, -1, false, fnVarPA},
};
// clang-format on

} // namespace

std::span<const FunctionInfo> statisticsFunctions()
{
    return kFunctions;
}

} // namespace sheet::fn
