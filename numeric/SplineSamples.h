// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "numeric/SplineEvaluation.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace korvant {

// The samples of the natural cubic spline through y that spline() stores (50 per
// interval, values and derivatives), evaluated when asked instead: a column of 43 million
// values has two billion samples, far more than memory holds. It keeps the C coefficients
// (one array of N) and, per run of 64 intervals, the smallest and largest sample, so
// the extremes of any range of samples take a few steps. Every sample, and the largest
// magnitudes, are the numbers spline() gives, to the last bit; a range's extremes are the
// samples' own within its first and last intervals and within rounding of them over the
// whole runs between.
class SplineSamples
{
public:
    SplineSamples() = default;
    explicit SplineSamples(std::shared_ptr<const std::vector<double>> y);

    // 50·(N-1); none for fewer than two values.
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    double value(std::size_t sample) const;
    double slope(std::size_t sample) const;

    // Smallest and largest value (or slope) of the samples first..last-1, NaN left out;
    // false when there is none.
    bool valueRange(std::size_t first, std::size_t last, double& low, double& high) const;
    bool slopeRange(std::size_t first, std::size_t last, double& low, double& high) const;
    // Bounds, within rounding, of the values (or slopes) of the runs of 64 intervals that
    // hold intervals first..last-1 (counted from 0) and the knot before them, from the runs'
    // extremes alone: a few steps per run. False when there is no sample, or a NaN one.
    bool runBounds(std::size_t first, std::size_t last, bool slopes, double& low,
                   double& high) const;

    // The largest |value| and |slope| over every sample, as SplineMax and
    // SplineDerivativeMax; NaN when a sample is NaN, 0 for none.
    double largestValue() const { return largestValue_; }
    double largestSlope() const { return largestSlope_; }
    // The smallest and largest value over every sample, as Mina and Maxm of the stored
    // samples give them; 0 for none. NaN samples are left out.
    double smallestValue() const { return smallestValue_; }
    double greatestValue() const { return greatestValue_; }

    // Intervals, 1..N-1, and the coefficients of interval i in the column's own units: the
    // value at offset t (-1 at the left knot, 0 at the right) is ((d·t + c)·t + b)·t + a,
    // the slope (3d·t + 2c)·t + b.
    std::size_t intervals() const { return size_ / SplineSamplesPerInterval; }
    SplinePiece piece(std::size_t i) const;

    struct Extremes
    {
        double low;
        double high;
        bool any;     // a sample that is not NaN
        bool withNaN; // a sample that is
    };

private:
    // The extremes of samples s0..s1 (1..50) of interval i.
    void interval(std::size_t i, int s0, int s1, Extremes& values, Extremes& slopes) const;
    bool range(std::size_t first, std::size_t last, bool slopes, double& low, double& high) const;
    double largest(bool slopes) const;
    // The smallest (or greatest) sample value, found as largest() finds its magnitude.
    double extreme(bool greatest) const;
    // The extremes of every sample of run b.
    void runSamples(std::size_t b, Extremes& values, Extremes& slopes) const;
    double scaled(double x) const;

    std::shared_ptr<const std::vector<double>> y_; // scaled down when huge
    std::vector<double> c_;
    int exponent_ = 0; // y_ holds the values times 2^-exponent_
    std::size_t size_ = 0;
    std::vector<Extremes> blockValues_; // per run of 64 intervals
    std::vector<Extremes> blockSlopes_;
    double largestValue_ = 0;
    double largestSlope_ = 0;
    double smallestValue_ = 0;
    double greatestValue_ = 0;
};

} // namespace korvant
