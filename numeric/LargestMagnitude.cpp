#include "numeric/LargestMagnitude.h"

#include <cmath>

namespace korvant {

double largestMagnitude(const std::vector<double>& values)
{
    double largest = 0.0;
    for (double v : values) {
        const double a = std::fabs(v);
        if (std::isnan(a))
            return a;
        if (a > largest)
            largest = a;
    }
    return largest;
}

} // namespace korvant
