// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace korvant {

// Points of a curve joined in the order given: point k is (xs[k] / xScale, ys[k] / yScale)
// (0 where the scale is 0), as many as the shorter array holds. The arrays are shared
// with whoever made them, not copied.
class SharedCurvePoints
{
public:
    using Values = std::vector<double>;

    SharedCurvePoints() = default;
    SharedCurvePoints(std::shared_ptr<const Values> xs, double xScale,
                      std::shared_ptr<const Values> ys, double yScale);

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    double x(std::size_t k) const { return xScale_ == 0 ? 0 : (*xs_)[k] / xScale_; }
    double y(std::size_t k) const { return yScale_ == 0 ? 0 : (*ys_)[k] / yScale_; }
    const std::shared_ptr<const Values>& xs() const { return xs_; }
    const std::shared_ptr<const Values>& ys() const { return ys_; }

    // Smallest and largest x (keys) or y of the points, NaN left out; with positiveOnly
    // or negativeOnly only the values of that sign. False when there is none.
    bool range(bool keys, double& low, double& high, bool positiveOnly = false,
               bool negativeOnly = false) const;

private:
    std::shared_ptr<const Values> xs_;
    std::shared_ptr<const Values> ys_;
    double xScale_ = 1;
    double yScale_ = 1;
    std::size_t size_ = 0;
};

} // namespace korvant
