// SPDX-License-Identifier: GPL-3.0-or-later
#include "sketch/ScanRegion.h"

#include "platform/core/ExitStatus.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace korvant::sketch {

namespace {

// The pixels k whose centre k + 0.5 lies in [from, to].
Span pixelsBetween(double from, double to, int size)
{
    // Both edges count: from 2.5 to 5.5 gives begin 2 and end 6, so columns 2 to 5, whose outer
    // centres lie exactly on the edges.
    const int begin = std::max(0, int(std::ceil(from - 0.5)));
    const int end = std::min(size, int(std::floor(to - 0.5)) + 1);
    // A range between two centres or off the picture can put end before begin; raising it gives an
    // empty span. From -5 to -2 becomes {0, 0}.
    return {begin, std::max(begin, end)};
}

bool rowInside(const QRectF& rect, int y)
{
    return y + 0.5 >= rect.top() && y + 0.5 <= rect.bottom();
}

} // namespace

Span columnsOf(const ScanRegion& region, int width)
{
    if (!region.plot)
        return {0, width};
    return pixelsBetween(region.plot->left(), region.plot->right(), width);
}

std::vector<Span> spansOfRow(const ScanRegion& region, int y, int width)
{
    std::vector<Span> spans;
    if (region.plot && !rowInside(*region.plot, y))
        return spans;
    spans.push_back(columnsOf(region, width));
    for (const QRectF& cut : region.exclusions) {
        if (!rowInside(cut, y))
            continue;
        const Span out = pixelsBetween(cut.left(), cut.right(), width);
        std::vector<Span> kept;
        for (const Span& span : spans) {
            // An empty cut must leave the span whole; without the last test, one at column 5 would
            // split [0, 10) into two touching spans.
            if (out.end <= span.begin || out.begin >= span.end || out.begin >= out.end) {
                kept.push_back(span);
                continue;
            }
            // Cutting [3, 6) from [0, 10) leaves [0, 3) and [6, 10), in that order; a cut that
            // covers the span leaves nothing.
            if (span.begin < out.begin)
                kept.push_back({span.begin, out.begin});
            if (out.end < span.end)
                kept.push_back({out.end, span.end});
        }
        spans = std::move(kept);
    }
    std::erase_if(spans, [](const Span& span) { return span.begin >= span.end; });
    return spans;
}

QRectF parseRectangle(const QString& text, const QString& option)
{
    const QStringList parts = text.split(u',');
    double v[4] = {};
    bool ok = parts.size() == 4;
    for (int i = 0; ok && i < 4; ++i)
        v[i] = parts[i].trimmed().toDouble(&ok);
    if (!ok || !std::all_of(std::begin(v), std::end(v), [](double d) { return std::isfinite(d); }))
        throw UsageError(QStringLiteral("%1 '%2' is not X0,Y0,X1,Y1").arg(option, text));
    // The corners may come in any order: 10,20,0,5 gives left 0, top 5, right 10, bottom 20.
    return QRectF(QPointF(v[0], v[1]), QPointF(v[2], v[3])).normalized();
}

} // namespace korvant::sketch
