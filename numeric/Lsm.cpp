#include "numeric/Lsm.h"

#include "numeric/ExactScaling.h"
#include "numeric/LargeArrays.h"
#include "numeric/LargestMagnitude.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace korvant {

namespace {

// Sums over k = 0..N-1 of k^p (p = 0..2m) and of y[k]·k^i (i = 0..m), each power built by
// repeated multiplication in double from 1.0 (or from y[k]) and each sum taken in k order.
// Every entry A[r][i] of the normal matrix is the power sum of r + i, so the sums are built
// once instead of once per matrix entry; the numbers are the same.
struct PowerSums
{
    std::vector<double> powers;
    std::vector<double> weighted;
};

// sums[q] += the sum over k of start·k^q for q = 0..highest, start being 1 or y[k]. Powers
// are built for a block of consecutive k side by side, then added into each sum in k order.
void accumulate(const std::vector<double>& y, bool fromValues, std::size_t highest,
                std::vector<double>& sums)
{
    constexpr std::size_t lanes = 8;
    const std::size_t count = y.size();
    const std::size_t blocked = count - count % lanes;
    std::vector<double> power((highest + 1) * lanes);
    for (std::size_t k0 = 0; k0 < blocked; k0 += lanes) {
        double x[lanes];
        for (std::size_t j = 0; j < lanes; ++j) {
            x[j] = static_cast<double>(k0 + j);
            power[j] = fromValues ? y[k0 + j] : 1.0;
        }
        for (std::size_t q = 1; q <= highest; ++q)
            for (std::size_t j = 0; j < lanes; ++j)
                power[q * lanes + j] = power[(q - 1) * lanes + j] * x[j];
        for (std::size_t q = 0; q <= highest; ++q) {
            double sum = sums[q];
            for (std::size_t j = 0; j < lanes; ++j)
                sum += power[q * lanes + j];
            sums[q] = sum;
        }
    }
    for (std::size_t k = blocked; k < count; ++k) {
        const double x = static_cast<double>(k);
        double p = fromValues ? y[k] : 1.0;
        sums[0] += p;
        for (std::size_t q = 1; q <= highest; ++q) {
            p *= x;
            sums[q] += p;
        }
    }
}

PowerSums powerSums(const std::vector<double>& y, int m)
{
    const std::size_t order = static_cast<std::size_t>(m);
    PowerSums s{std::vector<double>(2 * order + 1, 0.0), std::vector<double>(order + 1, 0.0)};
    accumulate(y, false, 2 * order, s.powers);
    accumulate(y, true, order, s.weighted);
    return s;
}

// Solves the normal equations of degree m from the sums. Returns false on a zero or
// non-finite pivot or coefficient, the signs of a system too badly conditioned to solve.
bool solveNormalEquations(const PowerSums& s, int m, std::vector<double>& c)
{
    const std::size_t n = static_cast<std::size_t>(m) + 1;
    std::vector<double> a(n * n);
    std::vector<double> b(s.weighted.begin(), s.weighted.begin() + static_cast<std::ptrdiff_t>(n));
    for (std::size_t r = 0; r < n; ++r)
        for (std::size_t i = 0; i < n; ++i)
            a[r * n + i] = s.powers[r + i];

    // Elimination without pivot search; column j below the diagonal is never read again.
    for (std::size_t j = 0; j + 1 < n; ++j) {
        const double pivot = a[j * n + j];
        if (pivot == 0.0 || !std::isfinite(pivot))
            return false;
        for (std::size_t r = j + 1; r < n; ++r) {
            const double factor = a[r * n + j];
            for (std::size_t k = j + 1; k < n; ++k)
                a[r * n + k] = a[r * n + k] - factor * a[j * n + k] / pivot;
            b[r] = b[r] - b[j] * factor / pivot;
        }
    }

    c.assign(n, 0.0);
    for (std::size_t r = n; r-- > 0;) {
        const double pivot = a[r * n + r];
        if (pivot == 0.0 || !std::isfinite(pivot))
            return false;
        double v = b[r];
        for (std::size_t k = r + 1; k < n; ++k)
            v = v - a[r * n + k] * c[k];
        c[r] = v / pivot;
        if (!std::isfinite(c[r]))
            return false;
    }
    return true;
}

// P(k) and P'(k); each term k^l·c[l] and k^(l-1)·(l·c[l]) is added at extended precision and
// the running sums are rounded to double after each term. k^l is formed by right-to-left
// binary powering: 1 times k^(2^j) for each set bit j of l in increasing order. The product
// over the bits below the top one is k^(l - 2^top), already formed for a lower exponent, so
// every power costs one multiplication and equals a separate evaluation.
inline void evaluateAt(std::size_t k, std::size_t m, const double* c,
                       const long double* slopeFactor, long double* power, double& value,
                       double& slope)
{
    long double square = static_cast<long double>(k);
    std::size_t top = 1;
    power[0] = 1.0L;
    value = c[0];
    slope = 0.0;
    for (std::size_t l = 1; l <= m; ++l) {
        if (l == 2 * top) {
            square = square * square;
            top *= 2;
        }
        // 1·square is square itself, so a power of two needs no multiplication.
        power[l] = l == top ? square : power[l - top] * square;
        value = static_cast<double>(value + power[l] * c[l]);
        slope = static_cast<double>(slope + power[l - 1] * slopeFactor[l]);
    }
}

// The degrees the program offers get a loop of known length, which keeps the powers in
// registers; extended-precision loads and stores cost more than the arithmetic.
template <std::size_t M>
void evaluateFixed(std::size_t count, const double* c, const long double* slopeFactor,
                   double* values, double* slopes)
{
    long double power[M + 1];
    for (std::size_t k = 0; k < count; ++k)
        evaluateAt(k, M, c, slopeFactor, power, values[k], slopes[k]);
}

template <std::size_t... M>
void evaluateAll(std::index_sequence<M...>, std::size_t count, std::size_t m, const double* c,
                 const long double* slopeFactor, double* values, double* slopes)
{
    const bool fixed =
        ((m == M ? (evaluateFixed<M>(count, c, slopeFactor, values, slopes), true) : false) || ...);
    if (fixed)
        return;
    std::vector<long double> power(m + 1);
    for (std::size_t k = 0; k < count; ++k)
        evaluateAt(k, m, c, slopeFactor, power.data(), values[k], slopes[k]);
}

void evaluate(const std::vector<double>& c, std::size_t count, MnkResult& out)
{
    const std::size_t m = c.size() - 1;
    std::vector<long double> slopeFactor(c.size());
    for (std::size_t l = 0; l <= m; ++l)
        slopeFactor[l] = static_cast<long double>(l) * c[l];
    resizeOutput(out.LsmValues, count);
    resizeOutput(out.LsmDerivative, count);
    evaluateAll(std::make_index_sequence<11>(), count, m, c.data(), slopeFactor.data(),
                out.LsmValues.data(), out.LsmDerivative.data());
    out.LsmMax = largestMagnitude(out.LsmValues);
    out.LsmDerivativeMax = largestMagnitude(out.LsmDerivative);
}

} // namespace

MnkResult mnk(const std::vector<double>& y, int m)
{
    // Values beyond 2^600 could overflow the weighted sums y[k]·k^i.
    if (const int exponent = overflowExponent(y, 0x1p600); exponent != 0) {
        MnkResult out = mnk(scaledBy(y, -exponent), m);
        scaleInPlace(out.LsmValues, exponent);
        scaleInPlace(out.LsmDerivative, exponent);
        scaleInPlace(out.LsmCoefficients, exponent);
        out.LsmMax = std::ldexp(out.LsmMax, exponent);
        out.LsmDerivativeMax = std::ldexp(out.LsmDerivativeMax, exponent);
        return out;
    }

    MnkResult out;
    if (y.empty())
        return out;
    int degree = m < 0 ? 0 : m;
    if (static_cast<std::size_t>(degree) >= y.size())
        degree = static_cast<int>(y.size() - 1);

    const PowerSums sums = powerSums(y, degree);
    // The sums of a lower degree are the leading entries of these, so a retry reuses them.
    for (;; --degree) {
        if (solveNormalEquations(sums, degree, out.LsmCoefficients)) {
            evaluate(out.LsmCoefficients, y.size(), out);
            if (degree == 0 || (std::isfinite(out.LsmMax) && std::isfinite(out.LsmDerivativeMax)))
                break;
        } else if (degree == 0) {
            // Only values that are not all finite get here; keep the outputs free of NaN.
            out.LsmCoefficients.assign(1, 0.0);
            evaluate(out.LsmCoefficients, y.size(), out);
            break;
        }
    }
    out.degree = degree;
    return out;
}

} // namespace korvant
