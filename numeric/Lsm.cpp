#include "numeric/Lsm.h"

#include "numeric/LargestMagnitude.h"

#include <cmath>
#include <cstddef>

namespace korvant {

void integerPowers(long double x, std::vector<long double>& powers)
{
    if (powers.empty())
        return;
    powers[0] = 1.0L;
    // Right-to-left binary powering multiplies 1 by x^(2^j) for each set bit j in increasing
    // order; the product over the bits below the top one is the entry l - 2^top.
    long double square = x;
    std::size_t top = 1;
    for (std::size_t l = 1; l < powers.size(); ++l) {
        if (l == 2 * top) {
            square = square * square;
            top *= 2;
        }
        powers[l] = powers[l - top] * square;
    }
}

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

PowerSums powerSums(const std::vector<double>& y, int m)
{
    const std::size_t order = static_cast<std::size_t>(m);
    PowerSums s{std::vector<double>(2 * order + 1, 0.0), std::vector<double>(order + 1, 0.0)};
    double* powers = s.powers.data();
    double* weighted = s.weighted.data();
    for (std::size_t k = 0; k < y.size(); ++k) {
        const double x = static_cast<double>(k);
        double p = 1.0;
        powers[0] += p;
        for (std::size_t q = 1; q <= 2 * order; ++q) {
            p *= x;
            powers[q] += p;
        }
        double t = y[k];
        weighted[0] += t;
        for (std::size_t i = 1; i <= order; ++i) {
            t *= x;
            weighted[i] += t;
        }
    }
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
// the running sums are rounded to double after each term.
void evaluate(const std::vector<double>& c, std::size_t count, MnkResult& out)
{
    const std::size_t m = c.size() - 1;
    std::vector<long double> slopeFactor(c.size());
    for (std::size_t l = 0; l <= m; ++l)
        slopeFactor[l] = static_cast<long double>(l) * c[l];
    std::vector<long double> powers(c.size());
    out.LsmValues.resize(count);
    out.LsmDerivative.resize(count);
    for (std::size_t k = 0; k < count; ++k) {
        integerPowers(static_cast<long double>(k), powers);
        double value = c[0];
        double slope = 0.0;
        for (std::size_t l = 1; l <= m; ++l) {
            value = static_cast<double>(value + powers[l] * c[l]);
            slope = static_cast<double>(slope + powers[l - 1] * slopeFactor[l]);
        }
        out.LsmValues[k] = value;
        out.LsmDerivative[k] = slope;
    }
    out.LsmMax = largestMagnitude(out.LsmValues);
    out.LsmDerivativeMax = largestMagnitude(out.LsmDerivative);
}

} // namespace

MnkResult mnk(const std::vector<double>& y, int m)
{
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
            // Only a non-finite sum of the values gets here; keep the outputs free of NaN.
            out.LsmCoefficients.assign(1, 0.0);
            evaluate(out.LsmCoefficients, y.size(), out);
            break;
        }
    }
    out.degree = degree;
    return out;
}

} // namespace korvant
