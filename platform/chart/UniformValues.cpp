// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/chart/UniformValues.h"

#include <algorithm>
#include <limits>

namespace korvant {

namespace {

// Finds the smallest and largest value of an index range without visiting each value in it. Built
// from a vector, the object summarises it at once into levels of extremes, each 64 times coarser
// than the one below; built from a source, it keeps no levels and passes range queries on. yRange
// scans the ragged ends of a range, climbs a level for the whole runs between them, and applies
// the scale last.
constexpr std::size_t RunShift = 6;
constexpr std::size_t RunLength = std::size_t{1} << RunShift;
constexpr double NoValue = std::numeric_limits<double>::infinity();

} // namespace

// A density that is zero, negative or NaN fails the test and becomes 1, since x() divides by it.
UniformValues::UniformValues(std::shared_ptr<const std::vector<double>> values,
                             double pointsPerUnit, double scale)
    : values_(std::move(values)), pointsPerUnit_(pointsPerUnit > 0 ? pointsPerUnit : 1),
      scale_(scale)
{
    summarise();
}

UniformValues::UniformValues(std::shared_ptr<const UniformSource> source, double pointsPerUnit,
                             double scale)
    : source_(std::move(source)), pointsPerUnit_(pointsPerUnit > 0 ? pointsPerUnit : 1),
      scale_(scale)
{
}

std::size_t UniformValues::size() const
{
    if (source_)
        return source_->size();
    return values_ ? values_->size() : 0;
}

double UniformValues::raw(std::size_t k) const
{
    if (source_)
        return source_->value(k);
    // Unchecked: k must be below size(), which also rules out a null vector.
    return (*values_)[k];
}

void UniformValues::summarise()
{
    levels_.clear();
    // Returns for a null vector too, as its size is 0, before values_ is dereferenced. Without
    // levels yRange scans the values directly.
    if (size() <= RunLength)
        return;
    // The summary holds the raw values' extremes; the scale is applied when read.
    const double* v = values_->data();
    const std::size_t n = size();
    // Rounded up, so 130 values give 3 runs, the last holding 2.
    std::vector<Extremes> first((n + RunLength - 1) / RunLength);
    for (std::size_t b = 0; b < first.size(); ++b) {
        double low = NoValue;
        double high = -NoValue;
        const std::size_t end = std::min(n, (b + 1) * RunLength);
        for (std::size_t k = b * RunLength; k < end; ++k) {
            // Written as selects so that the loop vectorises; NaN fails both tests.
            low = v[k] < low ? v[k] : low;
            high = v[k] > high ? v[k] : high;
        }
        // A run of nothing but NaN stays at +infinity, -infinity, which leaves every min and max
        // above it unchanged.
        first[b] = {low, high};
    }
    levels_.push_back(std::move(first));
    // 1,000,000 values give levels of 15625, 245 and 4 entries.
    while (levels_.back().size() > RunLength) {
        const std::vector<Extremes>& below = levels_.back();
        std::vector<Extremes> above((below.size() + RunLength - 1) / RunLength,
                                    Extremes{NoValue, -NoValue});
        for (std::size_t b = 0; b < below.size(); ++b) {
            Extremes& e = above[b / RunLength];
            e.low = std::min(e.low, below[b].low);
            e.high = std::max(e.high, below[b].high);
        }
        levels_.push_back(std::move(above));
    }
}

void UniformValues::scan(int level, std::size_t first, std::size_t last, Extremes& e) const
{
    if (level == 0) {
        const double* v = values_->data();
        for (std::size_t k = first; k < last; ++k) {
            e.low = v[k] < e.low ? v[k] : e.low;
            e.high = v[k] > e.high ? v[k] : e.high;
        }
        return;
    }
    // Level 0 is the values themselves, hence the offset of one.
    const std::vector<Extremes>& s = levels_[static_cast<std::size_t>(level - 1)];
    for (std::size_t b = first; b < last; ++b) {
        e.low = std::min(e.low, s[b].low);
        e.high = std::max(e.high, s[b].high);
    }
}

bool UniformValues::yRange(std::size_t first, std::size_t last, double& low, double& high) const
{
    last = std::min(last, size());
    if (first >= last)
        return false;
    Extremes e{NoValue, -NoValue};
    if (source_) {
        if (!source_->range(first, last, e.low, e.high))
            return false;
        last = first; // nothing left to climb
    }
    // Climb the summary: the ragged ends at each level, whole runs above.
    int level = 0;
    const int top = static_cast<int>(levels_.size());
    while (first < last) {
        // For 10..299, up is 64 and down is 256: 10..63 and 256..299 are scanned here, and entries
        // 1..3 remain for the next level.
        const std::size_t up = (first + RunLength - 1) & ~(RunLength - 1);
        const std::size_t down = last & ~(RunLength - 1);
        // Without a whole run inside, up may lie past last, and scanning the two ends would read
        // outside the range.
        if (level == top || up >= down) {
            scan(level, first, last, e);
            break;
        }
        scan(level, first, up, e);
        scan(level, down, last, e);
        first = up >> RunShift;
        last = down >> RunShift;
        ++level;
    }
    // Still inverted when only NaN was met; low and high are then left untouched.
    if (!(e.low <= e.high))
        return false;
    if (scale_ == 0) {
        low = high = 0;
    } else if (scale_ > 0) {
        // Division by a positive number keeps the order, rounding included.
        low = e.low / scale_;
        high = e.high / scale_;
    } else {
        // A negative scale swaps the ends: raw 2..6 over -2 gives -3..-1.
        low = e.high / scale_;
        high = e.low / scale_;
    }
    return true;
}

} // namespace korvant
