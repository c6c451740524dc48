// SPDX-License-Identifier: GPL-3.0-or-later
#include "numeric/SplineSamples.h"

#include "numeric/ExactScaling.h"
#include "numeric/Spline.h"
#include "numeric/SplineEvaluation.h"
#include "platform/core/Parallel.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

namespace korvant {

namespace {

// Solves the spline's curvatures once, then forms any sample from the two knots around it instead
// of storing it. The constructor reduces each run of intervals to its extremes, and from these
// bounds finds the few runs worth evaluating closely for the overall extremes. Range queries
// evaluate the partly covered intervals at their ends and merge stored extremes over whole runs
// between. y_ and c_ stay in scaled units, so results are scaled back on the way out. Nothing
// changes after construction, and queries only read.
constexpr std::size_t BlockIntervals = 64;
constexpr int PerInterval = SplineSamplesPerInterval;

using Extremes = SplineSamples::Extremes;

// The zeros are placeholders: low and high mean something only once any is true.
constexpr Extremes None{0, 0, false, false};

void include(Extremes& e, double x)
{
    if (std::isnan(x)) {
        e.withNaN = true;
    } else if (!e.any) {
        // The first number sets both ends, so the placeholder zeros never count as a sample; a NaN
        // seen earlier stays recorded.
        e = {x, x, true, e.withNaN};
    } else {
        e.low = std::min(e.low, x);
        e.high = std::max(e.high, x);
    }
}

void merge(Extremes& e, const Extremes& other)
{
    // Without this test the zeros of an entry that holds no number would be taken for samples.
    if (other.any) {
        include(e, other.low);
        include(e, other.high);
    }
    e.withNaN = e.withNaN || other.withNaN;
}

// Samples s0..s1 that may hold an extreme: the ends, and a few either side of where a
// turning point t lies (rounding may move the extreme sample by one or two).
class Candidates
{
public:
    Candidates(int s0, int s1) : s0_(s0), s1_(s1)
    {
        add(s0);
        add(s1);
    }
    void near(long double t)
    {
        // Maps t from -1..0 to sample positions 0..50: t = -0.5 gives 25, so samples 23 to 28 are
        // added.
        const long double at = (t + 1) * PerInterval;
        // Written as a negated test so that a NaN is turned away too; it also keeps the conversion
        // to int below within range.
        if (!(at > s0_ - 3 && at < s1_ + 3))
            return;
        const int base = static_cast<int>(std::floor(at));
        for (int d = -2; d <= 3; ++d)
            add(base + d);
    }
    template <class Each> void forEach(Each&& each) const
    {
        for (int k = 0; k < count_; ++k)
            each(list_[k]);
    }

private:
    void add(int s)
    {
        // Neighbours of a turning point near an end may fall outside s0..s1 and are dropped here.
        if (s < s0_ || s > s1_ || count_ == int(std::size(list_)))
            return;
        for (int k = 0; k < count_; ++k)
            if (list_[k] == s)
                return;
        list_[count_++] = s;
    }
    int s0_;
    int s1_;
    // Two ends and six samples for each of at most two turning points make 14, so the list does
    // not fill up.
    int list_[16] = {};
    int count_ = 0;
};

// An infinite or NaN coefficient gives no usable turning point, so callers evaluate all samples of
// such a piece.
bool finite(const SplinePiece& p)
{
    return std::isfinite(p.a) && std::isfinite(p.b) && std::isfinite(p.c) && std::isfinite(p.d);
}

// The extremes of all 50 samples of a piece, found from its turning points in double
// precision: the samples either side of each turning point and the ends, a few evaluations
// in place of a hundred, within rounding of the samples' own.
void pieceBounds(const SplinePiece& p, Extremes& values, Extremes& slopes)
{
    auto at = [](int s) { return -1.0 + s * SplineSampleStep; };
    auto value = [&](double t) { return ((p.d * t + p.c) * t + p.b) * t + p.a; };
    auto slope = [&](double t) { return (3 * p.d * t + 2 * p.c) * t + p.b; };
    include(values, value(at(1)));
    // Sample 50 lies at t = 0, where the value is just a and the slope just b.
    include(values, p.a);
    include(slopes, slope(at(1)));
    include(slopes, p.b);
    // The samples either side of a turning point at t.
    auto around = [&](double t, auto&& f, Extremes& e) {
        const double s = (t + 1) * PerInterval;
        // Outside this span the end samples already cover the extreme. Inside it both neighbours
        // exist: t = -0.49 gives s = 25.5, hence samples 25 and 26.
        if (!(s > 1 && s < PerInterval))
            return;
        const int below = static_cast<int>(s);
        include(e, f(at(below)));
        include(e, f(at(below + 1)));
    };
    // The value turns where 3d·t² + 2c·t + b = 0.
    const double qa = 3 * p.d;
    const double qb = 2 * p.c;
    // With d = 0 the piece is a parabola with one turning point, or a straight line with none when
    // c is 0 too.
    if (qa == 0) {
        if (qb != 0)
            around(-p.b / qb, value, values);
    } else if (const double disc = qb * qb - 4 * qa * p.b; disc >= 0) {
        // Adding the root with the sign of qb avoids cancellation; the second solution then comes
        // from the product of the two. For d = 1, c = 1, b = 0: qa = 3, qb = 2, disc = 4, q = -2,
        // so t = -2/3 (samples 16 and 17) and t = 0, the right end.
        const double q = -(qb + std::copysign(std::sqrt(disc), qb)) / 2;
        around(q != 0 ? q / qa : 0.0, value, values);
        around(q != 0 ? p.b / q : 0.0, value, values);
    }
    // The slope turns where 6d·t + 2c = 0.
    if (qa != 0)
        around(-p.c / qa, slope, slopes);
}

double magnitude(const Extremes& e)
{
    // std::max over the ends would hide a NaN sample, so it is reported first.
    if (e.withNaN)
        return std::nan("");
    return e.any ? std::max(std::abs(e.low), std::abs(e.high)) : 0.0;
}

} // namespace

SplineSamples::SplineSamples(std::shared_ptr<const std::vector<double>> y)
{
    // Fewer than two values leave the defaults: size 0, no runs and extremes of 0.
    if (!y || y->size() < 2)
        return;
    // Differences of values beyond 2^1000 could overflow: solved scaled down, as spline() does.
    exponent_ = overflowExponent(*y, 0x1p1000);
    // Without scaling the caller's column is shared, not copied, so it must not change while this
    // object lives.
    y_ = exponent_ == 0 ? std::move(y)
                        : std::make_shared<const std::vector<double>>(scaledBy(*y, -exponent_));
    c_ = splineCurvatures(*y_);
    const std::size_t intervals = y_->size() - 1;
    size_ = PerInterval * intervals;
    // Rounds up so a short last run is kept: 130 intervals make 3 runs, 1..64, 65..128 and
    // 129..130.
    const std::size_t blocks = (intervals + BlockIntervals - 1) / BlockIntervals;
    blockValues_.assign(blocks, None);
    blockSlopes_.assign(blocks, None);
    // Run b writes only its own two entries, so the runs can be worked on in parallel without a
    // lock.
    parallelFor(blocks, 64, 1, [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t b = begin; b < end; ++b) {
            const std::size_t last = std::min(intervals, (b + 1) * BlockIntervals);
            for (std::size_t i = b * BlockIntervals + 1; i <= last; ++i) {
                const SplinePiece p = splinePiece(y_->data(), c_.data(), i);
                if (finite(p)) {
                    pieceBounds(p, blockValues_[b], blockSlopes_[b]);
                } else {
                    interval(i, 1, PerInterval, blockValues_[b], blockSlopes_[b]);
                }
            }
            for (Extremes* e : {&blockValues_[b], &blockSlopes_[b]}) {
                if (e->any && exponent_ != 0)
                    *e = {scaled(e->low), scaled(e->high), true, e->withNaN};
            }
        }
    });
    // These need the finished run extremes, and extreme() reads largestValue_ for its tolerance,
    // so the largest value must be found before the last two.
    largestValue_ = largest(false);
    largestSlope_ = largest(true);
    smallestValue_ = extreme(false);
    greatestValue_ = extreme(true);
}

SplinePiece SplineSamples::piece(std::size_t i) const
{
    const SplinePiece p = splinePiece(y_->data(), c_.data(), i);
    // The polynomial is linear in its coefficients, so scaling all four scales the value and the
    // slope alike.
    return {scaled(p.a), scaled(p.b), scaled(p.c), scaled(p.d)};
}

double SplineSamples::largest(bool slopes) const
{
    // The bounds single out the few runs that may hold the largest sample; only those are
    // evaluated sample by sample, so the result is the samples' own: the run of the highest
    // bound first, then every run whose bound may beat what it holds.
    const std::vector<Extremes>& blocks = slopes ? blockSlopes_ : blockValues_;
    std::size_t top = 0;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        // One NaN sample decides the result, so no run needs evaluating.
        if (blocks[b].withNaN)
            return std::nan("");
        if (magnitude(blocks[b]) > magnitude(blocks[top]))
            top = b;
    }
    auto exact = [&](std::size_t b) {
        Extremes values = None;
        Extremes slopeExtremes = None;
        runSamples(b, values, slopeExtremes);
        return magnitude(slopes ? slopeExtremes : values);
    };
    // Needs at least one run, which the constructor guarantees by returning early for short
    // columns.
    const double first = exact(top);
    double best = first;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        // Bounds are within rounding of the samples.
        if (b != top && magnitude(blocks[b]) * (1 + 1e-12) >= first)
            best = std::max(best, exact(b));
    }
    return best;
}

double SplineSamples::extreme(bool greatest) const
{
    // As largest(), for the signed value: the bound of run b, negated for the smallest.
    auto bound = [&](std::size_t b) {
        // Negating turns the search for the smallest into one for the largest: lows of -3 and 2
        // give bounds 3 and -2, so the first run wins and the final negation returns -3.
        return greatest ? blockValues_[b].high : -blockValues_[b].low;
    };
    std::size_t top = blockValues_.size();
    for (std::size_t b = 0; b < blockValues_.size(); ++b) {
        // top equal to the number of runs means none found yet; runs holding only NaN are passed
        // over.
        if (blockValues_[b].any && (top == blockValues_.size() || bound(b) > bound(top)))
            top = b;
    }
    if (top == blockValues_.size())
        return 0;
    auto exact = [&](std::size_t b, double& best) {
        Extremes values = None;
        Extremes slopes = None;
        runSamples(b, values, slopes);
        if (values.any)
            best = std::max(best, greatest ? values.high : -values.low);
    };
    double best = -std::numeric_limits<double>::infinity();
    exact(top, best);
    // A bound near zero may be off by the rounding of the largest terms, not its own.
    const double slack = std::isfinite(largestValue_) ? largestValue_ * 1e-12 : 0.0;
    const double first = best;
    for (std::size_t b = 0; b < blockValues_.size(); ++b) {
        // The margin uses the absolute bound because a negative one must also move up, not down.
        // With a largest magnitude of 1e6 the slack is 1e-6, so a run bounded 1e-7 below first is
        // still evaluated. An infinite or NaN magnitude gives no slack, as a NaN sum would fail
        // the test and skip runs.
        if (b != top && blockValues_[b].any &&
            bound(b) + std::abs(bound(b)) * 1e-12 + slack >= first)
            exact(b, best);
    }
    return greatest ? best : -best;
}

void SplineSamples::runSamples(std::size_t b, Extremes& values, Extremes& slopes) const
{
    const std::size_t last = std::min(y_->size() - 1, (b + 1) * BlockIntervals);
    for (std::size_t i = b * BlockIntervals + 1; i <= last; ++i)
        interval(i, 1, PerInterval, values, slopes);
}

double SplineSamples::scaled(double x) const
{
    // Multiplies by 2^exponent_, which changes no digits while the result stays in the normal
    // range of a double.
    return exponent_ == 0 ? x : std::ldexp(x, exponent_);
}

double SplineSamples::value(std::size_t sample) const
{
    // Sample 137 is s = 38 of interval 3, at u = 2.76 and t = -0.24. The index is not checked and
    // must be below size().
    const std::size_t i = sample / PerInterval + 1;
    const SplinePiece p = splinePiece(y_->data(), c_.data(), i);
    return scaled(cubicAt(sampleOffset(i, int(sample % PerInterval) + 1), p.a, p.b, p.c, p.d));
}

double SplineSamples::slope(std::size_t sample) const
{
    const std::size_t i = sample / PerInterval + 1;
    const SplinePiece p = splinePiece(y_->data(), c_.data(), i);
    return scaled(slopeAt(sampleOffset(i, int(sample % PerInterval) + 1), p.b, p.c, p.d));
}

// Adds to the extremes passed in without resetting them, so callers can gather several intervals.
// Turning points only choose which samples to look at; the numbers recorded come from the same
// formulas as value() and slope().
void SplineSamples::interval(std::size_t i, int s0, int s1, Extremes& values,
                             Extremes& slopes) const
{
    const SplinePiece p = splinePiece(y_->data(), c_.data(), i);
    auto valueAt = [&](int s) { return scaled(cubicAt(sampleOffset(i, s), p.a, p.b, p.c, p.d)); };
    auto slopeAtSample = [&](int s) { return scaled(slopeAt(sampleOffset(i, s), p.b, p.c, p.d)); };
    if (!finite(p)) {
        for (int s = s0; s <= s1; ++s) {
            include(values, valueAt(s));
            include(slopes, slopeAtSample(s));
        }
        return;
    }
    // The value turns where 3d·t² + 2c·t + b = 0, the slope where 6d·t + 2c = 0.
    Candidates valueSamples(s0, s1);
    const long double qa = 3.0L * p.d;
    const long double qb = 2.0L * p.c;
    const long double qc = p.b;
    if (qa == 0) {
        if (qb != 0)
            valueSamples.near(-qc / qb);
    } else if (const long double disc = qb * qb - 4 * qa * qc; disc >= 0) {
        const long double q = -(qb + std::copysign(std::sqrt(disc), qb)) / 2;
        // q is 0 when b and c vanish; dividing by it would give NaN, and both turning points lie
        // at the right knot.
        if (q != 0) {
            valueSamples.near(q / qa);
            valueSamples.near(qc / q);
        } else {
            valueSamples.near(0);
        }
    }
    valueSamples.forEach([&](int s) { include(values, valueAt(s)); });
    Candidates slopeSamples(s0, s1);
    // With d = 0 the slope is a straight line, so its extremes are at the two end samples.
    if (p.d != 0)
        slopeSamples.near(-static_cast<long double>(p.c) / (3.0L * p.d));
    slopeSamples.forEach([&](int s) { include(slopes, slopeAtSample(s)); });
}

bool SplineSamples::range(std::size_t first, std::size_t last, bool slopes, double& low,
                          double& high) const
{
    last = std::min(last, size_);
    if (first >= last)
        return false;
    Extremes wanted = None;
    // interval() always gathers values and slopes together; the kind not asked for ends up here
    // and is discarded.
    Extremes other = None;
    auto take = [&](std::size_t i, int s0, int s1) {
        if (slopes)
            interval(i, s0, s1, other, wanted);
        else
            interval(i, s0, s1, wanted, other);
    };
    const std::size_t i0 = first / PerInterval + 1;
    const int s0 = int(first % PerInterval) + 1;
    // last is exclusive, so the final sample is last - 1. Samples 120 to 9999 run from s = 21 of
    // interval 3 to s = 50 of interval 200.
    const std::size_t i1 = (last - 1) / PerInterval + 1;
    const int s1 = int((last - 1) % PerInterval) + 1;
    if (i0 == i1) {
        take(i0, s0, s1);
    } else {
        take(i0, s0, PerInterval);
        take(i1, 1, s1);
        const std::vector<Extremes>& blocks = slopes ? blockSlopes_ : blockValues_;
        for (std::size_t i = i0 + 1; i < i1;) {
            const std::size_t b = (i - 1) / BlockIntervals;
            // A stored run is used only when i is its first interval and it ends before i1, which
            // was taken above. Between intervals 3 and 200, runs 65..128 and 129..192 are merged,
            // while 4..64 and 193..199 are evaluated singly.
            if ((i - 1) % BlockIntervals == 0 && (b + 1) * BlockIntervals < i1) {
                merge(wanted, blocks[b]);
                i += BlockIntervals;
            } else {
                take(i, 1, PerInterval);
                ++i;
            }
        }
    }
    // low and high are left untouched when the samples are all NaN.
    if (!wanted.any)
        return false;
    low = wanted.low;
    high = wanted.high;
    return true;
}

bool SplineSamples::runBounds(std::size_t first, std::size_t last, bool slopes, double& low,
                              double& high) const
{
    last = std::min(last, size_ / PerInterval);
    if (first >= last)
        return false;
    const std::vector<Extremes>& blocks = slopes ? blockSlopes_ : blockValues_;
    Extremes e = None;
    // The knot before interval first is the last sample of the interval before it, hence first -
    // 1: first = 64 and last = 65 take in runs 0 and 1. For first = 0 there is no earlier
    // interval, and subtracting would wrap around.
    for (std::size_t b = (first == 0 ? 0 : first - 1) / BlockIntervals;
         b <= (last - 1) / BlockIntervals; ++b)
        merge(e, blocks[b]);
    // Unlike range(), a single NaN in the runs touched makes this fail, even if it lies outside
    // the intervals asked for.
    if (!e.any || e.withNaN)
        return false;
    low = e.low;
    high = e.high;
    return true;
}

bool SplineSamples::valueRange(std::size_t first, std::size_t last, double& low, double& high) const
{
    return range(first, last, false, low, high);
}

bool SplineSamples::slopeRange(std::size_t first, std::size_t last, double& low, double& high) const
{
    return range(first, last, true, low, high);
}

} // namespace korvant
