// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "krv/KrvExport.h"

#include <QString>
#include <cstddef>
#include <vector>

namespace korvant {

// Trims blanks (any Unicode space) at both ends; blanks inside stay.
KRV_API QString ProbelDel(const QString& text);
// Swaps '.' or ',' for the current decimal separator when the result then
// converts as a number; any other text comes back unchanged.
KRV_API QString TchkVZpt(const QString& text);
// The same two for loops over many cells, without a copy per cell:
// ProbelDelView is a view of the text, appendTchkVZpt appends the result.
KRV_API QStringView ProbelDelView(QStringView text);
KRV_API void appendTchkVZpt(QString& out, QStringView text);

// Largest magnitude, largest and smallest of elements 0..n-1; 0 for n = 0.
KRV_API double Maxa(const double* values, std::size_t n);
KRV_API double Maxm(const double* values, std::size_t n);
KRV_API double Mina(const double* values, std::size_t n);
inline double Maxa(const std::vector<double>& v)
{
    return Maxa(v.data(), v.size());
}
inline double Maxm(const std::vector<double>& v)
{
    return Maxm(v.data(), v.size());
}
inline double Mina(const std::vector<double>& v)
{
    return Mina(v.data(), v.size());
}

// Element i divided by scale; 0 when the scale is 0.
KRV_API double Normir(const double* values, std::size_t i, double scale);
// Element i mapped from minimum..maximum onto -1..1; 0 when they are equal.
KRV_API double NormirMM(const double* values, std::size_t i, double maximum, double minimum);

} // namespace korvant
