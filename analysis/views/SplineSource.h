// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "numeric/SplineSamples.h"
#include "platform/chart/UniformValues.h"

#include <memory>
#include <utility>

namespace korvant {

// A long column's spline samples (values or slopes) as a chart draws them:
// evaluated for the pixels shown, never stored.
class SplineSource final : public UniformSource
{
public:
    SplineSource(std::shared_ptr<const SplineSamples> samples, bool slopes)
        : samples_(std::move(samples)), slopes_(slopes)
    {
    }
    std::size_t size() const override { return samples_->size(); }
    double value(std::size_t k) const override
    {
        return slopes_ ? samples_->slope(k) : samples_->value(k);
    }
    bool range(std::size_t first, std::size_t last, double& low, double& high) const override
    {
        return slopes_ ? samples_->slopeRange(first, last, low, high)
                       : samples_->valueRange(first, last, low, high);
    }

private:
    std::shared_ptr<const SplineSamples> samples_;
    bool slopes_;
};

} // namespace korvant
