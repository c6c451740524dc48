// SPDX-License-Identifier: GPL-3.0-or-later
#include "numeric/Lsm.h"

#include "numeric/ExactScaling.h"
#include "numeric/LargeArrays.h"
#include "numeric/LargestMagnitude.h"
#include "platform/core/Parallel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace korvant {

namespace {

// The monic polynomials orthogonal on the points t_k = h·k - 1 (h = 2/(N-1)):
// p_0 = 1, p_1 = t, p_{j+1} = t·p_j - beta_j·p_{j-1}. The points are equally spaced and
// symmetric about 0, so the recurrence has no shift term and beta_j is known in closed form,
// j²·(N² - j²) / ((4j² - 1)·(N - 1)²); one pass over the values then gives every projection.
struct Basis
{
    long double step = 0;          // h = dt/dk; 0 for a single value, whose t is 0
    std::vector<long double> beta; // beta[j] for j = 1..degree + 1 (beta[0] is not used)
};

Basis basis(std::size_t count, std::size_t degree)
{
    Basis b;
    b.beta.assign(degree + 2, 0.0L);
    if (count < 2)
        return b;
    const long double n = static_cast<long double>(count);
    const long double gaps = n - 1;
    b.step = 2.0L / gaps;
    for (std::size_t j = 1; j <= degree + 1; ++j) {
        const long double jj = static_cast<long double>(j) * static_cast<long double>(j);
        b.beta[j] = jj * (n * n - jj) / ((4 * jj - 1) * gaps * gaps);
    }
    return b;
}

// Per point the arithmetic is in double, on groups of `Lanes` points side by side: the
// compiler vectorises them, and that many independent recurrences hide each one's latency
// (extended precision here would cost four times as much and gains nothing visible). The
// lane sums run over a stretch of values and are added up in long double after each
// stretch, which keeps the rounding of long columns small.
constexpr std::size_t Lanes = 16;
constexpr std::size_t GroupsPerStretch = 128;

// Adds y·p_j and p_j² of the points first..first+count-1 (count <= Lanes) to the lane sums
// weighted[j·Lanes + lane] and norms[j·Lanes + lane].
template <std::size_t count>
inline void projectGroup(const double* y, double shift, std::size_t first, double step,
                         const double* beta, std::size_t degree, double* weighted, double* norms)
{
    double t[Lanes], v[Lanes], previous[Lanes], current[Lanes];
    for (std::size_t l = 0; l < count; ++l) {
        t[l] = step * static_cast<double>(first + l) - 1.0;
        v[l] = y[first + l] - shift;
        previous[l] = 1.0;
        current[l] = t[l];
        weighted[l] += v[l];
    }
    for (std::size_t j = 1; j <= degree; ++j) {
        for (std::size_t l = 0; l < count; ++l) {
            weighted[j * Lanes + l] += v[l] * current[l];
            norms[j * Lanes + l] += current[l] * current[l];
            const double next = t[l] * current[l] - beta[j] * previous[l];
            previous[l] = current[l];
            current[l] = next;
        }
    }
}

// weighted[j] = <y, p_j> and norms[j] = <p_j, p_j> for j = 0..degree. The sums are taken
// of y - y[0], and y[0]·N added to the one of p_0 (the others have sum 0): a large constant
// part of the values would otherwise drown their variation in rounding.
void project(const std::vector<double>& y, const Basis& b, std::size_t degree,
             std::vector<long double>& weighted, std::vector<long double>& norms)
{
    const std::vector<double> beta(b.beta.begin(), b.beta.end());
    const double step = static_cast<double>(b.step);
    const std::size_t count = y.size();
    const double shift = y.front();
    // Pieces of whole stretches are summed side by side, and their sums added in order.
    std::vector<std::vector<long double>> pieceWeighted(parallelThreads()),
        pieceNorms(parallelThreads());
    parallelFor(count, 65536, Lanes * GroupsPerStretch,
                [&](std::size_t piece, std::size_t begin, std::size_t end) {
                    std::vector<long double>& w = pieceWeighted[piece];
                    std::vector<long double>& q = pieceNorms[piece];
                    w.assign(degree + 1, 0.0L);
                    q.assign(degree + 1, 0.0L);
                    std::vector<double> laneWeighted((degree + 1) * Lanes),
                        laneNorms((degree + 1) * Lanes);
                    auto flush = [&] {
                        for (std::size_t j = 0; j <= degree; ++j)
                            for (std::size_t l = 0; l < Lanes; ++l) {
                                w[j] += laneWeighted[j * Lanes + l];
                                q[j] += laneNorms[j * Lanes + l];
                            }
                        std::fill(laneWeighted.begin(), laneWeighted.end(), 0.0);
                        std::fill(laneNorms.begin(), laneNorms.end(), 0.0);
                    };
                    const std::size_t grouped = begin + (end - begin) / Lanes * Lanes;
                    std::size_t groups = 0;
                    for (std::size_t k = begin; k < grouped; k += Lanes) {
                        projectGroup<Lanes>(y.data(), shift, k, step, beta.data(), degree,
                                            laneWeighted.data(), laneNorms.data());
                        if (++groups == GroupsPerStretch) {
                            flush();
                            groups = 0;
                        }
                    }
                    for (std::size_t k = grouped; k < end; ++k)
                        projectGroup<1>(y.data(), shift, k, step, beta.data(), degree,
                                        laneWeighted.data(), laneNorms.data());
                    flush();
                });
    weighted.assign(degree + 1, 0.0L);
    norms.assign(degree + 1, 0.0L);
    for (std::size_t piece = 0; piece < pieceWeighted.size(); ++piece)
        for (std::size_t j = 0; j < pieceWeighted[piece].size(); ++j) {
            weighted[j] += pieceWeighted[piece][j];
            norms[j] += pieceNorms[piece][j];
        }
    weighted[0] += static_cast<long double>(shift) * static_cast<long double>(count);
    norms[0] = static_cast<long double>(count);
}

// The expansion coefficients c_j = <y, p_j> / <p_j, p_j> while p_j is a sound basis vector.
// p_j = t·p_{j-1} - beta_{j-1}·p_{j-2} has the norm <t·p_{j-1}, t·p_{j-1}> =
// <p_j, p_j> + beta_{j-1}·<p_{j-1}, p_{j-1}> before cancellation; when nearly all of that
// cancels, p_j is rounding noise (it is 0 on the points from j = N on) and the degree stops.
std::vector<long double> expansion(const std::vector<long double>& weighted,
                                   const std::vector<long double>& norms, const Basis& b)
{
    constexpr long double negligible = 1e-12L;
    std::vector<long double> c;
    for (std::size_t j = 0; j < norms.size(); ++j) {
        const long double formedFrom = j < 2 ? norms[j] : norms[j] + b.beta[j - 1] * norms[j - 1];
        if (!(norms[j] > negligible * formedFrom) || !std::isfinite(norms[j]))
            break;
        const long double cj = weighted[j] / norms[j];
        if (!std::isfinite(cj))
            break;
        c.push_back(cj);
    }
    return c;
}

// P and dP/dk at the points first..first+count-1 (count <= Lanes) by Clenshaw's recurrence
// on the expansion: b_j = c_j + t·b_{j+1} - beta_{j+1}·b_{j+2}, P = b_0, and likewise its
// derivative in t, d_j = b_{j+1} + t·d_{j+1} - beta_{j+1}·d_{j+2}.
template <std::size_t count>
inline void evaluateGroup(std::size_t first, double step, const double* c, const double* beta,
                          std::size_t degree, double* values, double* slopes)
{
    double t[Lanes], b1[Lanes], b2[Lanes], d1[Lanes], d2[Lanes];
    for (std::size_t l = 0; l < count; ++l) {
        t[l] = step * static_cast<double>(first + l) - 1.0;
        b1[l] = b2[l] = d1[l] = d2[l] = 0.0;
    }
    for (std::size_t j = degree; j > 0; --j) {
        for (std::size_t l = 0; l < count; ++l) {
            const double bj = c[j] + t[l] * b1[l] - beta[j + 1] * b2[l];
            const double dj = b1[l] + t[l] * d1[l] - beta[j + 1] * d2[l];
            b2[l] = b1[l];
            b1[l] = bj;
            d2[l] = d1[l];
            d1[l] = dj;
        }
    }
    for (std::size_t l = 0; l < count; ++l) {
        values[first + l] = c[0] + t[l] * b1[l] - beta[1] * b2[l];
        slopes[first + l] = (b1[l] + t[l] * d1[l] - beta[1] * d2[l]) * step;
    }
}

// Fills the values and slopes and their largest magnitudes; the points are independent,
// so pieces of them are evaluated side by side.
void evaluate(const std::vector<long double>& expansion, const Basis& b, std::size_t count,
              int exponent, MnkResult& out)
{
    resizeOutput(out.LsmValues, count);
    resizeOutput(out.LsmDerivative, count);
    const std::vector<double> c(expansion.begin(), expansion.end());
    const std::vector<double> beta(b.beta.begin(), b.beta.end());
    const double step = static_cast<double>(b.step);
    double* values = out.LsmValues.data();
    double* slopes = out.LsmDerivative.data();
    std::vector<double> largest(parallelThreads(), 0.0), largestSlope(parallelThreads(), 0.0);
    parallelFor(count, 65536, Lanes, [&](std::size_t piece, std::size_t begin, std::size_t end) {
        const std::size_t grouped = begin + (end - begin) / Lanes * Lanes;
        for (std::size_t k = begin; k < grouped; k += Lanes)
            evaluateGroup<Lanes>(k, step, c.data(), beta.data(), c.size() - 1, values, slopes);
        for (std::size_t k = grouped; k < end; ++k)
            evaluateGroup<1>(k, step, c.data(), beta.data(), c.size() - 1, values, slopes);
        if (exponent != 0)
            for (std::size_t k = begin; k < end; ++k) {
                values[k] = std::ldexp(values[k], exponent);
                slopes[k] = std::ldexp(slopes[k], exponent);
            }
        largest[piece] = largestMagnitude(values + begin, end - begin);
        largestSlope[piece] = largestMagnitude(slopes + begin, end - begin);
    });
    out.LsmMax = 0;
    out.LsmDerivativeMax = 0;
    for (std::size_t piece = 0; piece < largest.size(); ++piece) {
        out.LsmMax = largerMagnitude(out.LsmMax, largest[piece]);
        out.LsmDerivativeMax = largerMagnitude(out.LsmDerivativeMax, largestSlope[piece]);
    }
}

// The expansion as a polynomial in k: first in t (p_j's monomial coefficients by the same
// recurrence), then t = h·k - 1 substituted by the binomial theorem.
std::vector<double> coefficientsInIndex(const std::vector<long double>& c, const Basis& b)
{
    const std::size_t n = c.size();
    std::vector<long double> inT(n, 0.0L), previous(n, 0.0L), current(n, 0.0L);
    current[0] = 1.0L;
    for (std::size_t j = 0; j < n; ++j) {
        for (std::size_t i = 0; i <= j; ++i)
            inT[i] += c[j] * current[i];
        if (j + 1 == n)
            break;
        std::vector<long double> next(n, 0.0L);
        for (std::size_t i = 0; i <= j; ++i)
            next[i + 1] = current[i];
        for (std::size_t i = 0; j > 0 && i < j; ++i)
            next[i] -= b.beta[j] * previous[i];
        previous.swap(current);
        current.swap(next);
    }
    // (h·k - 1)^i = sum over r of binomial(i, r)·h^r·k^r·(-1)^(i-r).
    std::vector<double> inK(n);
    long double stepPower = 1.0L;
    for (std::size_t r = 0; r < n; ++r) {
        long double sum = 0, binomial = 1; // binomial(i, r), starting at i = r
        for (std::size_t i = r; i < n; ++i) {
            sum += inT[i] * binomial * ((i - r) % 2 ? -1.0L : 1.0L);
            binomial =
                binomial * static_cast<long double>(i + 1) / static_cast<long double>(i + 1 - r);
        }
        inK[r] = static_cast<double>(sum * stepPower);
        stepPower *= b.step;
    }
    return inK;
}

} // namespace

MnkResult mnk(const std::vector<double>& y, int m)
{
    MnkResult out;
    if (y.empty())
        return out;
    std::size_t degree = m < 0 ? 0 : static_cast<std::size_t>(m);
    if (degree >= y.size())
        degree = y.size() - 1;

    // The fit is linear in the values and a power of two scales exactly: values beyond 2^600,
    // whose sums could overflow, are fitted scaled down and the curves scaled back.
    const int exponent = overflowExponent(y, 0x1p600);
    const Basis b = basis(y.size(), degree);
    std::vector<long double> weighted, norms;
    if (exponent == 0)
        project(y, b, degree, weighted, norms);
    else
        project(scaledBy(y, -exponent), b, degree, weighted, norms);
    std::vector<long double> c = expansion(weighted, norms, b);
    if (c.empty()) // only values that are not all finite get here
        c.assign(1, 0.0L);

    // The fit of a lower degree is the same expansion cut short, so should a curve beyond
    // the range of double overflow, the degree drops without a new pass over the values.
    for (;;) {
        evaluate(c, b, y.size(), exponent, out);
        if (c.size() == 1 || (std::isfinite(out.LsmMax) && std::isfinite(out.LsmDerivativeMax)))
            break;
        c.pop_back();
    }
    out.LsmCoefficients = coefficientsInIndex(c, b);
    if (exponent != 0)
        scaleInPlace(out.LsmCoefficients, exponent);
    out.degree = static_cast<int>(c.size()) - 1;
    return out;
}

} // namespace korvant
