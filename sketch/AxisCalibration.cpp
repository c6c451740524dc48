// SPDX-License-Identifier: GPL-3.0-or-later
#include "sketch/AxisCalibration.h"

#include "platform/core/Errors.h"
#include "platform/core/ExitStatus.h"

#include <QStringList>
#include <cmath>

namespace korvant::sketch {

namespace {

// Turns picture positions into data values and back through six coefficients that the AxisMapping
// constructor works out once. Values of a logarithmic axis pass through scaled first, so the fit
// is linear in log10, and toData and toPixel convert at their ends. Two ticks per axis give two
// independent scales; with a third point, plane fits each axis over both pixel coordinates.
// parseAxisTicks only reads ticks from text and leaves it to the constructor to judge whether they
// define a mapping.
double scaled(double value, bool logarithmic, const char* axis)
{
    if (!logarithmic)
        return value;
    // The negated comparison refuses NaN too, which a test for value <= 0 would let through.
    if (!(value > 0))
        throw Error(QStringLiteral("The %1 axis is logarithmic, so its values must be above 0, "
                                   "not %2")
                        .arg(QLatin1String(axis))
                        .arg(value));
    return std::log10(value);
}

// The a u + b v + c through three points (u, v, w), or nothing when they
// lie on one line.
std::optional<std::array<double, 3>> plane(const std::array<QPointF, 3>& at,
                                           const std::array<double, 3>& w)
{
    // Differences from the first point remove c and leave two equations for a and b, solved by
    // Cramer's rule.
    const double u1 = at[1].x() - at[0].x(), v1 = at[1].y() - at[0].y();
    const double u2 = at[2].x() - at[0].x(), v2 = at[2].y() - at[0].y();
    const double det = u1 * v2 - u2 * v1;
    const double span = std::max({std::hypot(u1, v1), std::hypot(u2, v2), 1.0});
    // The limit grows with the square of the longer side, as the determinant does: with a longer
    // side of 100 pixels, a determinant below 10 counts as a line. The floor of 1.0 in span keeps
    // three coinciding points from passing with 0 < 0 and then dividing by zero.
    if (std::fabs(det) < 1e-3 * span * span)
        return std::nullopt;
    const double w1 = w[1] - w[0], w2 = w[2] - w[0];
    const double a = (w1 * v2 - w2 * v1) / det;
    const double b = (u1 * w2 - u2 * w1) / det;
    return std::array<double, 3>{a, b, w[0] - a * at[0].x() - b * at[0].y()};
}

} // namespace

AxisMapping::AxisMapping(const AxisCalibration& calibration)
    : logX_(calibration.logX), logY_(calibration.logY)
{
    const double x1 = scaled(calibration.x1.value, logX_, "x");
    const double x2 = scaled(calibration.x2.value, logX_, "x");
    const double y1 = scaled(calibration.y1.value, logY_, "y");
    const double y2 = scaled(calibration.y2.value, logY_, "y");
    if (x1 == x2)
        throw Error(QStringLiteral("The two x ticks have one value: give two different values"));
    if (y1 == y2)
        throw Error(QStringLiteral("The two y ticks have one value: give two different values"));
    if (!calibration.third) {
        const double du = calibration.x2.pixel.x() - calibration.x1.pixel.x();
        const double dv = calibration.y2.pixel.y() - calibration.y1.pixel.y();
        if (std::fabs(du) < 0.5)
            throw Error(QStringLiteral("The two x ticks are at one column: put them apart"));
        if (std::fabs(dv) < 0.5)
            throw Error(QStringLiteral("The two y ticks are at one row: put them apart"));
        // Ticks at columns 100 and 300 with the values 0 and 10 give a_ = 0.05 and c_ = -5, so
        // column 200 maps to 5.
        a_ = (x2 - x1) / du;
        b_ = 0;
        c_ = x1 - a_ * calibration.x1.pixel.x();
        d_ = 0;
        e_ = (y2 - y1) / dv;
        f_ = y1 - e_ * calibration.y1.pixel.y();
        return;
    }
    const KnownPoint& third = *calibration.third;
    // Unlike in the case above, both coordinates of each tick count here: the rows of the x ticks
    // and the columns of the y ticks shape the fit.
    const auto xs = plane({calibration.x1.pixel, calibration.x2.pixel, third.pixel},
                          {x1, x2, scaled(third.x, logX_, "x")});
    const auto ys = plane({calibration.y1.pixel, calibration.y2.pixel, third.pixel},
                          {y1, y2, scaled(third.y, logY_, "y")});
    if (!xs)
        throw Error(QStringLiteral("The third point lies on the line of the x ticks: put it off "
                                   "the x axis"));
    if (!ys)
        throw Error(QStringLiteral("The third point lies on the line of the y ticks: put it off "
                                   "the y axis"));
    std::tie(a_, b_, c_) = std::tuple((*xs)[0], (*xs)[1], (*xs)[2]);
    std::tie(d_, e_, f_) = std::tuple((*ys)[0], (*ys)[1], (*ys)[2]);
    // Two planes can each be sound and still run parallel to one another. toPixel divides by this
    // determinant, so such a pair is refused here.
    if (std::fabs(a_ * e_ - b_ * d_) < 1e-12)
        throw Error(QStringLiteral("The ticks and the third point give no usable mapping: put "
                                   "them further apart"));
}

QPointF AxisMapping::toData(QPointF pixel) const
{
    const double x = a_ * pixel.x() + b_ * pixel.y() + c_;
    const double y = d_ * pixel.x() + e_ * pixel.y() + f_;
    return {logX_ ? std::pow(10.0, x) : x, logY_ ? std::pow(10.0, y) : y};
}

QPointF AxisMapping::toPixel(QPointF data) const
{
    // Takes the offsets off, then applies the inverse of the 2 x 2 matrix. On a logarithmic axis
    // the value must be above 0 to give a finite pixel.
    const double x = (logX_ ? std::log10(data.x()) : data.x()) - c_;
    const double y = (logY_ ? std::log10(data.y()) : data.y()) - f_;
    const double det = a_ * e_ - b_ * d_;
    return {(e_ * x - b_ * y) / det, (a_ * y - d_ * x) / det};
}

std::pair<AxisTick, AxisTick> parseAxisTicks(const QString& text, const QString& option,
                                             bool horizontal)
{
    const auto wrong = [&] {
        return UsageError(
            QStringLiteral("%1 '%2' is not PIXEL:VALUE,PIXEL:VALUE").arg(option, text));
    };
    const QStringList ticks = text.split(u',');
    if (ticks.size() != 2)
        throw wrong();
    std::array<AxisTick, 2> parsed;
    for (int i = 0; i < 2; ++i) {
        const QStringList parts = ticks[i].split(u':');
        bool pixelOk = false, valueOk = false;
        if (parts.size() != 2)
            throw wrong();
        const double pixel = parts[0].trimmed().toDouble(&pixelOk);
        const double value = parts[1].trimmed().toDouble(&valueOk);
        if (!pixelOk || !valueOk || !std::isfinite(pixel) || !std::isfinite(value))
            throw wrong();
        // The coordinate not given becomes 0, which a mapping without a third point never reads.
        parsed[size_t(i)] = {horizontal ? QPointF(pixel, 0) : QPointF(0, pixel), value};
    }
    return {parsed[0], parsed[1]};
}

} // namespace korvant::sketch
