// SPDX-License-Identifier: GPL-3.0-or-later
#include "sketch/CurveTracker.h"

#include <QPointF>
#include <algorithm>
#include <cmath>
#include <deque>

namespace korvant::sketch {

ColourDistances::ColourDistances(QRgb colour)
    : colour_(colour & 0xffffffu), wanted_(labOf(colour)), table_(std::size_t(1) << 24, Unknown)
{
}

std::uint8_t ColourDistances::work(const uchar* rgb) const
{
    const QRgb pixel = qRgb(rgb[0], rgb[1], rgb[2]);
    if ((pixel & 0xffffffu) == colour_)
        return 0;
    // A different colour is never at distance 0, so tolerance 0 is the exact colour.
    const double distance = deltaE2000(labOf(pixel), wanted_);
    return std::uint8_t(std::clamp(std::ceil(distance), 1.0, double(Beyond)));
}

int Trace::foundColumns() const
{
    return int(std::count_if(rows.begin(), rows.end(), [](const auto& row) { return row; }));
}

namespace {

struct Run
{
    int top;
    int bottom; // inclusive
    int length() const { return bottom - top + 1; }
    double middle() const { return (top + bottom) / 2.0; }
};

bool inside(const ScanRegion& region, int x, int y)
{
    const QPointF centre(x + 0.5, y + 0.5);
    const auto holds = [&](const QRectF& rect) {
        return centre.x() >= rect.left() && centre.x() <= rect.right() &&
               centre.y() >= rect.top() && centre.y() <= rect.bottom();
    };
    if (region.plot && !holds(*region.plot))
        return false;
    return std::none_of(region.exclusions.begin(), region.exclusions.end(), holds);
}

// The paper: the most frequent colour of the region, from a sample of its
// pixels in bins of 8 levels a channel.
QRgb paperColour(const QImage& picture, const ScanRegion& region)
{
    std::vector<int> bins(32 * 32 * 32, 0);
    const int step = std::max(1, int(std::sqrt(double(picture.width()) * picture.height() / 2e5)));
    for (int y = 0; y < picture.height(); y += step) {
        const uchar* line = picture.constScanLine(y);
        for (const Span& span : spansOfRow(region, y, picture.width()))
            for (int x = span.begin; x < span.end; x += step) {
                const uchar* p = line + 3 * x;
                ++bins[std::size_t((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3))];
            }
    }
    const auto most = std::size_t(std::max_element(bins.begin(), bins.end()) - bins.begin());
    if (bins[most] == 0)
        return qRgb(255, 255, 255);
    return qRgb(int((most >> 10) << 3) + 4, int(((most >> 5) & 31) << 3) + 4,
                int((most & 31) << 3) + 4);
}

// Follows one colour through the runs of matching pixels of every column.
class Tracker
{
public:
    Tracker(const QImage& picture, ColourDistances& distances, int tolerance,
            const ScanRegion& region, std::vector<std::vector<Run>> runs)
        : picture_(picture), distances_(distances), tolerance_(tolerance), region_(region),
          runs_(std::move(runs))
    {
        const QRgb paper = paperColour(picture, region);
        const QRgb ink = distances.colour();
        paper_ = {double(qRed(paper)), double(qGreen(paper)), double(qBlue(paper))};
        towardsInk_ = {qRed(ink) - paper_[0], qGreen(ink) - paper_[1], qBlue(ink) - paper_[2]};
        inkDistance2_ = towardsInk_[0] * towardsInk_[0] + towardsInk_[1] * towardsInk_[1] +
                        towardsInk_[2] * towardsInk_[2];
        thickness_ = typicalThickness();
    }

    std::vector<std::optional<double>> follow()
    {
        const std::size_t width = runs_.size();
        rows_.assign(width, std::nullopt);
        tall_.assign(width, std::nullopt);
        inMarker_.assign(width, -1);
        markers_ = findMarkers();
        // Start where the line shows plainly, at its own thickness, not in a
        // marker cut by the region's edge nor on a grid line; then go back
        // from there.
        int start = 0;
        while (start < int(width) &&
               !std::any_of(runs_[std::size_t(start)].begin(), runs_[std::size_t(start)].end(),
                            [&](const Run& run) { return startsLine(run, start); }))
            ++start;
        if (start == int(width))
            start = 0;
        pass(start, int(width), 1);
        history_.clear();
        lastChosen_.reset();
        flatRow_.reset();
        for (int x = start; x < int(width) && history_.size() < 6; ++x)
            if (rows_[std::size_t(x)] && !tall_[std::size_t(x)] && inMarker_[std::size_t(x)] < 0)
                history_.push_front({x, *rows_[std::size_t(x)]});
        pass(start - 1, -1, -1);
        throughTallRuns(rows_, tall_);
        alongMarkers(rows_, inMarker_);
        return std::move(rows_);
    }

private:
    struct Point
    {
        int x;
        double row;
    };
    struct Choice
    {
        double row;
        Run run;
        bool tall;
    };
    struct Prediction
    {
        double row;
        double slope; // rows per column
    };

    // The typical height of the line in a column: a low percentile of the
    // longest run of each column, so markers and steep parts do not count.
    double typicalThickness() const
    {
        std::vector<int> longest;
        for (const auto& column : runs_)
            if (!column.empty())
                longest.push_back(
                    std::max_element(column.begin(), column.end(), [](const Run& a, const Run& b) {
                        return a.length() < b.length();
                    })->length());
        if (longest.empty())
            return 1;
        const auto low = longest.begin() + std::ptrdiff_t(longest.size() / 5);
        std::nth_element(longest.begin(), low, longest.end());
        return std::max(1, *low);
    }

    // A straight line through the last few positions, when they lie close.
    std::optional<Prediction> predict(int x) const
    {
        if (history_.empty())
            return std::nullopt;
        const Point& last = history_.back();
        std::vector<Point> near;
        for (const Point& point : history_)
            if (std::abs(last.x - point.x) <= 12)
                near.push_back(point);
        double slope = 0;
        if (near.size() >= 2) {
            double mx = 0, my = 0;
            for (const Point& p : near) {
                mx += p.x;
                my += p.row;
            }
            mx /= double(near.size());
            my /= double(near.size());
            double sxx = 0, sxy = 0;
            for (const Point& p : near) {
                sxx += (p.x - mx) * (p.x - mx);
                sxy += (p.x - mx) * (p.row - my);
            }
            slope = sxx > 0 ? std::clamp(sxy / sxx, -20.0, 20.0) : 0;
            // Far from the last position, the line is taken to go on straight
            // only so far.
            const int reach = std::clamp(x - last.x, -12, 12);
            return Prediction{my + slope * (last.x + reach - mx), slope};
        }
        return Prediction{last.row, 0};
    }

    static double distanceTo(const Run& run, double row)
    {
        if (row < run.top)
            return run.top - row;
        if (row > run.bottom)
            return row - run.bottom;
        return 0;
    }

    bool matches(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= picture_.width() || y >= picture_.height() ||
            !inside(region_, x, y))
            return false;
        return distances_(picture_.constScanLine(y) + 3 * x) <= tolerance_;
    }

    // A grid line or a legend sample: matching pixels along the run's middle
    // row far beyond what a curve of this thickness gives.
    bool isLongHorizontal(const Run& run, int x) const
    {
        const int y = int(run.middle());
        const int wanted = std::max(16, int(6 * thickness_));
        int length = 1;
        for (int left = x - 1; length < wanted && matches(left, y); --left)
            ++length;
        for (int right = x + 1; length < wanted && matches(right, y); ++right)
            ++length;
        return length >= wanted;
    }

    // A speck of noise: a short run with no matching pixel in the columns beside it.
    bool isSpeck(const Run& run, int x) const
    {
        if (run.length() > std::max(1.0, thickness_ / 2))
            return false;
        for (int y = run.top - 1; y <= run.bottom + 1; ++y)
            if (matches(x - 1, y) || matches(x + 1, y))
                return false;
        return true;
    }

    // How much of the curve's colour a pixel holds: its colour's share of
    // the way from the paper to the curve's colour, less for colours off that way.
    double inkShare(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= picture_.width() || y >= picture_.height() ||
            !inside(region_, x, y))
            return 0;
        const uchar* p = picture_.constScanLine(y) + 3 * x;
        if (inkDistance2_ < 1)
            return matches(x, y) ? 1 : 0;
        const double d[3] = {p[0] - paper_[0], p[1] - paper_[1], p[2] - paper_[2]};
        const double share = std::clamp(
            (d[0] * towardsInk_[0] + d[1] * towardsInk_[1] + d[2] * towardsInk_[2]) / inkDistance2_,
            0.0, 1.0);
        double off2 = 0;
        for (int i = 0; i < 3; ++i)
            off2 += (d[i] - share * towardsInk_[i]) * (d[i] - share * towardsInk_[i]);
        return share * std::max(0.0, 1 - std::sqrt(off2 / inkDistance2_) / 0.35);
    }

    double weightedCentre(const Run& run, int x) const
    {
        double sum = 0, weighted = 0;
        for (int y = run.top - 1; y <= run.bottom + 1; ++y) {
            double w = inkShare(x, y);
            if (y >= run.top && y <= run.bottom)
                w = std::max(w, 0.25);
            sum += w;
            weighted += w * y;
        }
        return weighted / sum;
    }

    // Follows the line from column `from` towards `to` (not included).
    void pass(int from, int to, int step)
    {
        for (int x = from; x != to; x += step) {
            const std::vector<Run>& column = runs_[std::size_t(x)];
            if (column.empty())
                continue;
            const std::optional<Choice> choice = choose(x, column);
            if (!choice)
                continue;
            rows_[std::size_t(x)] = choice->row;
            lastChosen_ = std::pair(x, choice->run);
            if ((inMarker_[std::size_t(x)] = markerHolding(x, choice->run)) >= 0)
                continue;
            // A position taken from the prediction would only repeat it.
            if (choice->tall) {
                tall_[std::size_t(x)] = choice->run;
                continue;
            }
            flatRow_ = isLongHorizontal(choice->run, x) ? std::optional(choice->run.middle())
                                                        : std::nullopt;
            history_.push_back({x, choice->row});
            if (history_.size() > 6)
                history_.pop_front();
        }
    }

    // A run a line can start from: of the line's thickness, and no long
    // horizontal (a grid line, a legend sample).
    bool startsLine(const Run& run, int x) const
    {
        return !tooTall(run, 0) && !isLongHorizontal(run, x);
    }

    // Taller than a line of this slope: a marker, a crossing, a blot.
    bool tooTall(const Run& run, double slope) const
    {
        // A line covers its thickness across the slope, and the slope's rise
        // within the column.
        slope = std::fabs(slope);
        const double expected = thickness_ * std::sqrt(1 + slope * slope) + slope;
        return run.length() > expected + std::max(2.0, thickness_);
    }

    std::optional<Choice> choose(int x, const std::vector<Run>& column) const
    {
        const std::optional<Prediction> prediction = predict(x);
        if (!prediction) {
            // The start: the run most like the line, of about its thickness
            // and no grid line or legend sample.
            const Run* chosen = nullptr;
            for (const Run& run : column)
                if (!chosen || (startsLine(run, x) && !startsLine(*chosen, x)) ||
                    (startsLine(run, x) == startsLine(*chosen, x) &&
                     std::fabs(run.length() - thickness_) <
                         std::fabs(chosen->length() - thickness_)))
                    chosen = &run;
            return Choice{weightedCentre(*chosen, x), *chosen, false};
        }
        // A run that touches the one taken in the column before continues it;
        // any other comes after a gap in the line.
        const auto continues = [&](const Run& run) {
            return lastChosen_ && std::abs(lastChosen_->first - x) == 1 &&
                   run.top <= lastChosen_->second.bottom + 1 &&
                   run.bottom >= lastChosen_->second.top - 1;
        };
        const double far = std::max(3.0, 2 * thickness_) + std::fabs(prediction->slope);
        std::vector<const Run*> order;
        for (const Run& run : column)
            order.push_back(&run);
        // A grid line beside the line is taken only when nothing else is
        // near, unless the line itself runs flat along it.
        const auto cost = [&](const Run& run) {
            const bool alongFlat = flatRow_ && std::fabs(run.middle() - *flatRow_) <= 2;
            return distanceTo(run, prediction->row) +
                   (!alongFlat && isLongHorizontal(run, x) ? far : 0.0);
        };
        std::stable_sort(order.begin(), order.end(),
                         [&](const Run* a, const Run* b) { return cost(*a) < cost(*b); });
        for (const Run* run : order) {
            if (distanceTo(*run, prediction->row) > far && !continues(*run) &&
                (isSpeck(*run, x) || isLongHorizontal(*run, x)))
                continue;
            if (tooTall(*run, prediction->slope)) {
                // A marker or a crossing: the line goes on where it was heading.
                const double half = (thickness_ - 1) / 2;
                const double low = run->top + half;
                const double high = std::max(low, run->bottom - half);
                return Choice{std::clamp(prediction->row, low, high), *run, true};
            }
            return Choice{weightedCentre(*run, x), *run, false};
        }
        return std::nullopt;
    }

    // Across each stretch of runs too tall for the line that are no marker
    // (a crossing, a blot) the line goes straight from where it entered to
    // the stretch's centre and on to where it leaves.
    void throughTallRuns(std::vector<std::optional<double>>& rows,
                         const std::vector<std::optional<Run>>& tall) const
    {
        const int width = int(rows.size());
        const double half = (thickness_ - 1) / 2;
        for (int begin = 0; begin < width;) {
            if (!tall[std::size_t(begin)]) {
                ++begin;
                continue;
            }
            int end = begin;
            double area = 0, sumX = 0, sumY = 0;
            while (end < width && tall[std::size_t(end)]) {
                const Run& run = *tall[std::size_t(end)];
                area += run.length();
                sumX += run.length() * double(end);
                sumY += run.length() * run.middle();
                ++end;
            }
            const QPointF centre(sumX / area, sumY / area);
            const auto measured = [&](int x) -> std::optional<QPointF> {
                if (x < 0 || x >= width || !rows[std::size_t(x)])
                    return std::nullopt;
                return QPointF(x, *rows[std::size_t(x)]);
            };
            const QPointF entry = measured(begin - 1).value_or(centre);
            const QPointF exit = measured(end).value_or(centre);
            for (int x = begin; x < end; ++x) {
                const QPointF& from = x <= centre.x() ? entry : centre;
                const QPointF& to = x <= centre.x() ? centre : exit;
                const double t = to.x() == from.x() ? 0 : (x - from.x()) / (to.x() - from.x());
                const Run& run = *tall[std::size_t(x)];
                const double low = run.top + half;
                rows[std::size_t(x)] = std::clamp(from.y() + t * (to.y() - from.y()), low,
                                                  std::max(low, run.bottom - half));
            }
            begin = end;
        }
    }

    struct Marker
    {
        int left, right; // columns, inclusive
        int top, bottom; // rows, inclusive
        QPointF centre;
    };

    // Markers: blobs of the colour wider than the line is thick in every
    // direction. A square a little wider than the line fits nowhere in the
    // line, at any slope, but inside a marker; the places where it fits
    // are each marker's core, grown by half the square again its extent.
    std::vector<Marker> findMarkers() const
    {
        const int reach = int(thickness_) / 2 + 1;
        const int side = 2 * reach + 1;
        const int width = int(runs_.size());
        // The rows of each column where the square's column fits.
        std::vector<std::vector<Run>> shrunk(runs_.size());
        for (int x = 0; x < width; ++x)
            for (const Run& run : runs_[std::size_t(x)])
                if (run.length() >= side)
                    shrunk[std::size_t(x)].push_back({run.top + reach, run.bottom - reach});
        struct Core
        {
            int x;
            Run rows;
        };
        std::vector<Core> cores;
        // A marker cut by the region's edge is a marker too: the columns
        // beyond the edge are taken to hold it.
        const Span columns = columnsOf(region_, width);
        for (int x = columns.begin; x < columns.end; ++x) {
            for (Run core : shrunk[std::size_t(x)]) {
                // Narrowed to what every column of the square holds.
                std::vector<Run> parts{core};
                for (int dx = -reach; dx <= reach && !parts.empty(); ++dx) {
                    if (x + dx < columns.begin || x + dx >= columns.end)
                        continue;
                    std::vector<Run> kept;
                    for (const Run& part : parts)
                        for (const Run& other : shrunk[std::size_t(x + dx)]) {
                            const Run both{std::max(part.top, other.top),
                                           std::min(part.bottom, other.bottom)};
                            if (both.top <= both.bottom)
                                kept.push_back(both);
                        }
                    parts = std::move(kept);
                }
                for (const Run& part : parts)
                    cores.push_back({x, part});
            }
        }
        // Cores that touch from column to column are one marker.
        std::vector<Marker> markers;
        std::vector<double> area, sumX, sumY;
        for (const Core& core : cores) {
            std::size_t i = 0;
            for (; i < markers.size(); ++i) {
                const Marker& m = markers[i];
                if (m.right >= core.x - 1 && m.top <= core.rows.bottom + 1 &&
                    m.bottom >= core.rows.top - 1)
                    break;
            }
            if (i == markers.size()) {
                markers.push_back({core.x, core.x, core.rows.top, core.rows.bottom, {}});
                area.push_back(0);
                sumX.push_back(0);
                sumY.push_back(0);
            }
            Marker& m = markers[i];
            m.right = std::max(m.right, core.x);
            m.top = std::min(m.top, core.rows.top);
            m.bottom = std::max(m.bottom, core.rows.bottom);
            area[i] += core.rows.length();
            sumX[i] += core.rows.length() * double(core.x);
            sumY[i] += core.rows.length() * core.rows.middle();
        }
        for (std::size_t i = 0; i < markers.size(); ++i) {
            Marker& m = markers[i];
            m.centre = QPointF(sumX[i] / area[i], sumY[i] / area[i]);
            // One column more each side: the marker's anti-aliased rim.
            m.left -= reach + 1;
            m.right += reach + 1;
            m.top -= reach + 1;
            m.bottom += reach + 1;
        }
        return markers;
    }

    int markerHolding(int x, const Run& run) const
    {
        for (std::size_t i = 0; i < markers_.size(); ++i) {
            const Marker& m = markers_[i];
            if (x >= m.left && x <= m.right && run.top <= m.bottom && run.bottom >= m.top)
                return int(i);
        }
        return -1;
    }

    // A marker is drawn centred on a point of the line: through a marker
    // the line goes straight from where it entered to the marker's centre
    // and on to where it leaves.
    void alongMarkers(std::vector<std::optional<double>>& rows,
                      const std::vector<int>& inMarker) const
    {
        const int width = int(rows.size());
        const auto outside = [&](int x, const QPointF& otherwise) {
            if (x < 0 || x >= width || !rows[std::size_t(x)])
                return otherwise;
            if (const int m = inMarker[std::size_t(x)]; m >= 0)
                return markers_[std::size_t(m)].centre;
            return QPointF(x, *rows[std::size_t(x)]);
        };
        std::vector<std::optional<double>> measured = rows;
        for (int begin = 0; begin < width;) {
            const int m = inMarker[std::size_t(begin)];
            if (m < 0) {
                ++begin;
                continue;
            }
            int end = begin;
            while (end < width && inMarker[std::size_t(end)] == m)
                ++end;
            const QPointF centre = markers_[std::size_t(m)].centre;
            std::swap(rows, measured);
            const QPointF entry = outside(begin - 1, centre);
            const QPointF exit = outside(end, centre);
            std::swap(rows, measured);
            for (int x = begin; x < end; ++x) {
                const QPointF& from = x <= centre.x() ? entry : centre;
                const QPointF& to = x <= centre.x() ? centre : exit;
                const double t = to.x() == from.x() ? 0 : (x - from.x()) / (to.x() - from.x());
                rows[std::size_t(x)] = from.y() + t * (to.y() - from.y());
            }
            begin = end;
        }
    }

    const QImage& picture_;
    ColourDistances& distances_;
    int tolerance_;
    const ScanRegion& region_;
    std::vector<std::vector<Run>> runs_;
    std::array<double, 3> paper_{};
    std::array<double, 3> towardsInk_{};
    double inkDistance2_ = 0;
    double thickness_ = 1;
    std::deque<Point> history_;
    std::vector<Marker> markers_;
    std::vector<std::optional<double>> rows_;
    std::vector<std::optional<Run>> tall_;
    std::vector<int> inMarker_;
    std::optional<std::pair<int, Run>> lastChosen_; // column and run
    std::optional<double> flatRow_;                 // the row of a flat stretch being followed
};

} // namespace

Trace traceCurve(const QImage& picture, QRgb colour, int tolerance, const ScanRegion& region)
{
    Trace trace;
    const int width = picture.width();
    const int height = picture.height();
    trace.rows.resize(std::size_t(std::max(0, width)));
    if (picture.isNull())
        return trace;
    const Span columns = columnsOf(region, width);
    trace.searchedColumns = columns.end - columns.begin;
    ColourDistances distances(colour);

    std::vector<int> runStart(std::size_t(width), -1);
    std::vector<std::vector<Run>> runs(static_cast<std::size_t>(width));
    std::vector<int> top(std::size_t(width), -1);
    const auto close = [&](int x, int y) {
        int& start = runStart[std::size_t(x)];
        if (start >= 0) {
            runs[std::size_t(x)].push_back({start, y - 1});
            start = -1;
        }
    };
    for (int y = 0; y < height; ++y) {
        const uchar* line = picture.constScanLine(y);
        const std::vector<Span> spans = spansOfRow(region, y, width);
        int x = columns.begin;
        for (const Span& span : spans) {
            for (; x < span.begin; ++x)
                close(x, y);
            trace.searchedPixels += span.end - span.begin;
            for (; x < span.end; ++x) {
                if (distances(line + 3 * x) <= tolerance) {
                    ++trace.matchedPixels;
                    if (runStart[std::size_t(x)] < 0)
                        runStart[std::size_t(x)] = y;
                    if (top[std::size_t(x)] < 0)
                        top[std::size_t(x)] = y;
                } else {
                    close(x, y);
                }
            }
        }
        for (; x < columns.end; ++x)
            close(x, y);
    }
    for (int x = columns.begin; x < columns.end; ++x)
        close(x, height);

    if (tolerance <= 0) {
        for (int x = 0; x < width; ++x)
            if (top[std::size_t(x)] >= 0)
                trace.rows[std::size_t(x)] = top[std::size_t(x)];
        return trace;
    }
    trace.rows = Tracker(picture, distances, tolerance, region, std::move(runs)).follow();
    return trace;
}

std::array<qint64, 102> distanceHistogram(const QImage& picture, QRgb colour,
                                          const ScanRegion& region)
{
    std::array<qint64, 102> counts{};
    if (picture.isNull())
        return counts;
    ColourDistances distances(colour);
    for (int y = 0; y < picture.height(); ++y) {
        const uchar* line = picture.constScanLine(y);
        for (const Span& span : spansOfRow(region, y, picture.width()))
            for (int x = span.begin; x < span.end; ++x)
                ++counts[distances(line + 3 * x)];
    }
    return counts;
}

QImage distanceMap(const QImage& picture, const std::vector<QRgb>& colours)
{
    if (picture.isNull() || colours.empty())
        return {};
    QImage map(picture.size(), QImage::Format_Indexed8);
    map.setColorCount(256);
    map.fill(ColourDistances::Beyond);
    for (QRgb colour : colours) {
        ColourDistances distances(colour);
        for (int y = 0; y < picture.height(); ++y) {
            const uchar* line = picture.constScanLine(y);
            uchar* out = map.scanLine(y);
            for (int x = 0; x < picture.width(); ++x)
                out[x] = std::min(out[x], distances(line + 3 * x));
        }
    }
    return map;
}

} // namespace korvant::sketch
