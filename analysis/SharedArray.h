// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace korvant {

// A construction's array that the charts may share instead of copying: it
// reads like a const vector, and assigning a new one leaves the old values
// to whoever still shares them (freed when the last one lets go).
class SharedArray
{
public:
    using Values = std::vector<double>;

    SharedArray() : values_(std::make_shared<const Values>()) {}
    SharedArray(Values values) : values_(std::make_shared<const Values>(std::move(values))) {}

    SharedArray& operator=(Values values)
    {
        values_ = std::make_shared<const Values>(std::move(values));
        return *this;
    }
    void clear() { *this = Values(); }

    operator const Values&() const { return *values_; }
    const Values& values() const { return *values_; }
    std::shared_ptr<const Values> share() const { return values_; }

    std::size_t size() const { return values_->size(); }
    bool empty() const { return values_->empty(); }
    const double* data() const { return values_->data(); }
    double operator[](std::size_t i) const { return (*values_)[i]; }
    Values::const_iterator begin() const { return values_->begin(); }
    Values::const_iterator end() const { return values_->end(); }

private:
    std::shared_ptr<const Values> values_;
};

} // namespace korvant
