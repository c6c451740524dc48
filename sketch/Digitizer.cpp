// SPDX-License-Identifier: GPL-3.0-or-later
#include "sketch/Digitizer.h"

#include "platform/core/Errors.h"

#include <QColor>
#include <algorithm>
#include <cmath>
#include <map>

namespace korvant::sketch {

namespace {

// A match of more of the searched pixels than this is no curve.
constexpr double BackgroundShare = 0.05;
// What a tolerance suggested for a background match may still match.
constexpr double CurveShare = 0.02;

QString colourName(const std::optional<QRgb>& colour)
{
    return colour ? QColor::fromRgb(*colour).name() : QStringLiteral("(no colour)");
}

// Ten significant digits hide binary rounding, so 0.1 + 0.2 prints as 0.3. The decimal sign is a
// point in any locale, which leaves the comma free as the CSV separator.
QString number(double value)
{
    return QString::number(value, 'g', 10);
}

// Nothing matched, or the background did: what to tell and what to try.
std::optional<QString> warningFor(const QImage& picture, const CurveTrace& curve, int tolerance,
                                  const ScanRegion& region)
{
    const Trace& trace = curve.trace;
    const QString name = colourName(curve.colour);
    // The two early returns come first because the rest dereferences the colour and divides by
    // searchedPixels.
    if (!curve.colour)
        return QStringLiteral("No colour was picked on the picture: click on the curve");
    if (trace.searchedPixels == 0)
        return QStringLiteral("The region holds no pixel of the picture: draw it on the picture");
    const bool nothing = trace.matchedPixels == 0;
    const double share = double(trace.matchedPixels) / double(trace.searchedPixels);
    if (!nothing && share <= BackgroundShare)
        return std::nullopt;
    const std::array<qint64, 102> counts = distanceHistogram(picture, *curve.colour, region);
    // upTo[t] is the number of pixels at distance t or less, which is what a tolerance of t would
    // match: counts of 3, 5, 0 become 3, 8, 8.
    std::array<qint64, 102> upTo{};
    qint64 sum = 0;
    for (std::size_t i = 0; i < counts.size(); ++i)
        upTo[i] = sum += counts[i];
    const double pixels = double(trace.searchedPixels);
    if (nothing) {
        // Enough pixels for a thin line across the region.
        const double wanted = std::max(1.0, 0.5 * trace.searchedColumns);
        // Takes the lowest higher tolerance that matches enough but not too much. With 400 columns
        // and 100000 pixels the bounds are 200 and 2000, so totals of 150 at 3 and 260 at 4
        // suggest 4. When the totals jump over that range, the message below is used.
        for (int t = tolerance + 1; t <= 100; ++t)
            if (double(upTo[std::size_t(t)]) >= wanted &&
                double(upTo[std::size_t(t)]) <= CurveShare * pixels)
                return QStringLiteral("Nothing matched %1 at tolerance %2; try a tolerance of %3")
                    .arg(name)
                    .arg(tolerance)
                    .arg(t);
        return QStringLiteral("Nothing matched %1 at tolerance %2; pick the curve's colour again")
            .arg(name)
            .arg(tolerance);
    }
    const QString matched =
        QStringLiteral("%1 at tolerance %2 matches %3 % of the searched pixels: the background "
                       "or the grid, not only a curve")
            .arg(name)
            .arg(tolerance)
            .arg(qRound(100 * share));
    // Walks down, so the highest lower tolerance within the share wins: of 100000 pixels, 4000 at
    // 9 and 1800 at 8 suggest 8. The test against zero avoids suggesting a tolerance that matches
    // nothing.
    for (int t = tolerance - 1; t >= 0; --t)
        if (double(upTo[std::size_t(t)]) <= CurveShare * pixels && upTo[std::size_t(t)] > 0)
            return matched + QStringLiteral("; try a tolerance of %1").arg(t);
    return matched + QStringLiteral("; pick the curve's colour, not the paper's");
}

} // namespace

DigitizeResult::DigitizeResult(QSize picture, std::vector<CurveTrace> curves,
                               std::optional<AxisMapping> mapping, QStringList warnings)
    : picture_(picture), curves_(std::move(curves)), mapping_(std::move(mapping)),
      warnings_(std::move(warnings))
{
}

DigitizeResult digitize(const QImage& picture, const DigitizeRequest& request)
{
    // Built before any curve is followed, so an unusable calibration throws before the work on the
    // pixels.
    std::optional<AxisMapping> mapping;
    if (request.calibration)
        mapping.emplace(*request.calibration);
    std::vector<CurveTrace> curves;
    QStringList warnings;
    for (const std::optional<QRgb>& colour : request.colours) {
        CurveTrace curve{colour, {}};
        if (colour) {
            curve.trace = traceCurve(picture, *colour, request.tolerance, request.region);
        } else {
            // Empty rows of the picture's full width let csvLines() index this curve like the
            // others and leave its fields empty. searchedPixels stays 0, but warningFor() tests
            // the colour first and so reports the missing pick.
            curve.trace.rows.resize(std::size_t(picture.width()));
            const Span columns = columnsOf(request.region, picture.width());
            curve.trace.searchedColumns = columns.end - columns.begin;
        }
        // Has to come before the move below, which takes the rows out of the curve.
        if (std::optional<QString> warning =
                warningFor(picture, curve, request.tolerance, request.region))
            warnings.append(*warning);
        curves.push_back(std::move(curve));
    }
    return DigitizeResult(picture.size(), std::move(curves), std::move(mapping), warnings);
}

QString DigitizeResult::summary() const
{
    QStringList parts;
    for (const CurveTrace& curve : curves_) {
        QString part = QStringLiteral("%1 of %2 columns gave a value")
                           .arg(curve.trace.foundColumns())
                           .arg(curve.trace.searchedColumns);
        if (curves_.size() > 1)
            part = colourName(curve.colour) + QStringLiteral(": ") + part;
        parts.append(part);
    }
    return parts.join(QStringLiteral("; "));
}

// Rows count from a pixel's centre, while the mapping takes picture positions with pixel edges at
// whole numbers, hence the added halves. Without a calibration the height counts up from the
// bottom: row 20 of a 300-row picture gives 280.
QPointF DigitizeResult::dataOf(int column, double row) const
{
    if (!mapping_)
        return {column + 0.5, picture_.height() - row};
    return mapping_->toData(QPointF(column + 0.5, row + 0.5));
}

QStringList DigitizeResult::columnLines() const
{
    QStringList lines{QStringLiteral("default")};
    if (curves_.empty())
        return lines;
    const auto& rows = curves_.front().trace.rows;
    for (int x = 0; x < int(rows.size()); ++x) {
        const std::optional<double>& row = rows[std::size_t(x)];
        if (!row)
            continue;
        // dataOf() would give the same height without a calibration; only the text differs, as
        // QString::number() keeps six significant digits by default: 279.3333333 becomes 279.333.
        if (mapping_)
            lines.append(number(dataOf(x, *row).y()));
        else
            lines.append(QString::number(picture_.height() - *row));
    }
    return lines;
}

QStringList DigitizeResult::csvLines(std::optional<double> xStep) const
{
    QStringList lines;
    QString header = QStringLiteral("x");
    for (std::size_t i = 0; i < curves_.size(); ++i)
        header += curves_.size() == 1 ? QStringLiteral(",y") : QStringLiteral(",y%1").arg(i + 1);
    lines.append(header);
    const int width = picture_.width();

    if (!xStep) {
        for (int x = 0; x < width; ++x) {
            QStringList ys;
            double xSum = 0;
            int found = 0;
            for (const CurveTrace& curve : curves_) {
                const std::optional<double>& row = curve.trace.rows[std::size_t(x)];
                if (!row) {
                    // An empty field keeps the later curves under their own headings, as in
                    // "12.5,,7".
                    ys.append(QString());
                    continue;
                }
                const QPointF data = dataOf(x, *row);
                // With an askew scan each point has its own x; the line takes their mean.
                xSum += data.x();
                ++found;
                ys.append(number(data.y()));
            }
            if (found > 0)
                lines.append(number(xSum / found) + u',' + ys.join(u','));
        }
        return lines;
    }

    // On the axes' own scale (logarithmic where calibrated so), where the
    // picture is linear, so interpolation follows the drawn line.
    const bool logX = mapping_ && mapping_->logX();
    const bool logY = mapping_ && mapping_->logY();
    const auto scaleX = [&](double v) { return logX ? std::log10(v) : v; };
    const auto scaleY = [&](double v) { return logY ? std::log10(v) : v; };
    struct Sample
    {
        int column;
        double x;
        // On the y axis' own scale, so log10 of the value for a logarithmic axis, while x stays in
        // data units.
        double y;
    };
    std::vector<std::vector<Sample>> samples;
    // Reversed starting values: with no sample at all low stays above high, and the test after the
    // loop returns the header alone.
    double low = HUGE_VAL, high = -HUGE_VAL;
    for (const CurveTrace& curve : curves_) {
        std::vector<Sample> points;
        for (int x = 0; x < width; ++x)
            if (const std::optional<double>& row = curve.trace.rows[std::size_t(x)]) {
                const QPointF data = dataOf(x, *row);
                points.push_back({x, data.x(), scaleY(data.y())});
                low = std::min(low, data.x());
                high = std::max(high, data.x());
            }
        // The binary search below needs ascending x, and an axis whose values fall from left to
        // right yields them descending.
        std::sort(points.begin(), points.end(),
                  [](const Sample& a, const Sample& b) { return a.x < b.x; });
        samples.push_back(std::move(points));
    }
    const double step = *xStep;
    if (!(low <= high))
        return lines;
    // Which multiples of the step (which must be positive) lie inside the data: x from 0.31 to
    // 1.02 at 0.25 gives 2 to 4, so 0.5, 0.75 and 1. The 1e-9 keeps a multiple that rounding would
    // lose: 0.3 / 0.1 comes out just under 3.
    const double first = std::ceil(low / step - 1e-9);
    const double last = std::floor(high / step + 1e-9);
    if (last - first > 10'000'000)
        throw Error(QStringLiteral("An x step of %1 gives more than ten million lines: give a "
                                   "larger step")
                        .arg(step));
    for (double k = first; k <= last; ++k) {
        const double x = k * step;
        QStringList ys;
        bool any = false;
        for (const std::vector<Sample>& points : samples) {
            const auto after = std::lower_bound(points.begin(), points.end(), x,
                                                [](const Sample& s, double v) { return s.x < v; });
            QString text;
            // A sample at x, give or take rounding, is used as it is. This also serves the first
            // sample, which has none before it to interpolate from.
            if (after != points.end() &&
                std::fabs(after->x - x) <= 1e-9 * std::max(1.0, std::fabs(x))) {
                text = number(logY ? std::pow(10.0, after->y) : after->y);
            } else if (after != points.end() && after != points.begin()) {
                const Sample& before = *(after - 1);
                // Columns 10 and 14 are joined; 10 and 15 leave the field empty. The difference is
                // negative where x values fall from left to right.
                if (std::abs(after->column - before.column) <= MaxInterpolatedGap) {
                    // The search puts before.x below x and after->x above it, so the divisor is
                    // not zero. On logarithmic axes, x = 100 between 10 and 1000 gives t = (2 - 1)
                    // / (3 - 1) = 0.5, and stored y of 1 and 3 give 2, written as 100.
                    const double t =
                        (scaleX(x) - scaleX(before.x)) / (scaleX(after->x) - scaleX(before.x));
                    const double y = before.y + t * (after->y - before.y);
                    text = number(logY ? std::pow(10.0, y) : y);
                }
            }
            any = any || !text.isEmpty();
            ys.append(text);
        }
        if (any)
            lines.append(number(x) + u',' + ys.join(u','));
    }
    return lines;
}

} // namespace korvant::sketch
