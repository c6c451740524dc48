// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace korvant {

// Values evaluated when asked, with the smallest and largest of any run of them, for a
// line too long to store (a long column's spline samples).
class UniformSource
{
public:
    virtual ~UniformSource() = default;
    virtual std::size_t size() const = 0;
    virtual double value(std::size_t k) const = 0;
    // Smallest and largest value of first..last-1, NaN left out; false when there is none.
    virtual bool range(std::size_t first, std::size_t last, double& low, double& high) const = 0;
};

// Points at evenly spaced x, k / pointsPerUnit for k = 0..n-1, whose y are
// shared values divided by a scale (0 when the scale is 0). The values are
// not copied; a smallest/largest summary per run of 64 points (and per 64
// runs, and so on) lets a range of any length be scanned in a few steps.
class UniformValues
{
public:
    UniformValues() = default;
    UniformValues(std::shared_ptr<const std::vector<double>> values, double pointsPerUnit,
                  double scale);
    // Values evaluated as they are drawn, never stored.
    UniformValues(std::shared_ptr<const UniformSource> source, double pointsPerUnit, double scale);

    std::size_t size() const;
    bool empty() const { return size() == 0; }
    double x(std::size_t k) const { return static_cast<double>(k) / pointsPerUnit_; }
    double y(std::size_t k) const { return scale_ == 0 ? 0 : raw(k) / scale_; }
    double pointsPerUnit() const { return pointsPerUnit_; }
    const std::shared_ptr<const std::vector<double>>& values() const { return values_; }

    // Smallest and largest y of the points first..last-1, NaN left out;
    // false when there is none.
    bool yRange(std::size_t first, std::size_t last, double& low, double& high) const;
    bool yRange(double& low, double& high) const { return yRange(0, size(), low, high); }

private:
    struct Extremes
    {
        double low;
        double high;
    };
    double raw(std::size_t k) const;
    void summarise();
    void scan(int level, std::size_t first, std::size_t last, Extremes& e) const;

    std::shared_ptr<const std::vector<double>> values_;
    std::shared_ptr<const UniformSource> source_; // in place of values_
    double pointsPerUnit_ = 1;
    double scale_ = 1;
    // levels_[0] summarises runs of 64 values, levels_[1] runs of 64 of those ...
    std::vector<std::vector<Extremes>> levels_;
};

} // namespace korvant
