// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/chart/SharedCurvePoints.h"

#include <algorithm>
#include <limits>

namespace korvant {

SharedCurvePoints::SharedCurvePoints(std::shared_ptr<const Values> xs, double xScale,
                                     std::shared_ptr<const Values> ys, double yScale)
    : xs_(std::move(xs)), ys_(std::move(ys)), xScale_(xScale), yScale_(yScale)
{
    size_ = xs_ && ys_ ? std::min(xs_->size(), ys_->size()) : 0;
}

bool SharedCurvePoints::range(bool keys, double& low, double& high, bool positiveOnly,
                              bool negativeOnly) const
{
    const double scale = keys ? xScale_ : yScale_;
    if (empty())
        return false;
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    bool found = false;
    if (scale == 0) {
        // Every point at 0, which has no sign.
        if (positiveOnly || negativeOnly)
            return false;
        lo = hi = 0;
        found = true;
    } else if (!positiveOnly && !negativeOnly) {
        // Division by one number keeps the order (reversed for a negative one), so the
        // extremes of the shared values give those of the points.
        const double* v = (keys ? xs_ : ys_)->data();
        for (std::size_t k = 0; k < size_; ++k) {
            // Selects vectorise; NaN fails both tests.
            lo = v[k] < lo ? v[k] : lo;
            hi = v[k] > hi ? v[k] : hi;
        }
        found = lo <= hi;
        lo /= scale;
        hi /= scale;
        if (scale < 0)
            std::swap(lo, hi);
    } else {
        for (std::size_t k = 0; k < size_; ++k) {
            const double p = keys ? x(k) : y(k);
            if ((positiveOnly && !(p > 0)) || (negativeOnly && !(p < 0)))
                continue;
            lo = std::min(lo, p);
            hi = std::max(hi, p);
            found = true;
        }
    }
    if (found) {
        low = lo;
        high = hi;
    }
    return found;
}

} // namespace korvant
