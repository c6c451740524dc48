// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/GridColumnEdges.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QTableView>

#include <algorithm>
#include <cstdlib>

namespace korvant {

namespace {

// How near an edge the pointer must be to grab it, in pixels.
constexpr int EdgeReach = 3;

} // namespace

// The view is the QObject parent and deletes this filter. Mouse tracking makes the viewport send
// moves with no button held, which the cursor change over an edge depends on.
GridColumnEdges::GridColumnEdges(QTableView& view)
    : QObject(&view), view_(view), viewport_(view.viewport())
{
    view_.viewport()->setMouseTracking(true);
    view_.viewport()->installEventFilter(this);
}

// With two columns of 100 pixels from 0 on, x = 98 gives column 0 by its own right edge, x = 102
// gives column 0 again as the left neighbour of the column hit, and x = 50 gives -1.
int GridColumnEdges::edgeAt(int x) const
{
    const int column = view_.columnAt(x);
    if (column < 0) {
        // Beyond the last column: its edge may still be in reach.
        const int last = view_.model() ? view_.model()->columnCount() - 1 : -1;
        if (last >= 0 && std::abs(view_.columnViewportPosition(last) + view_.columnWidth(last) -
                                  x) <= EdgeReach) {
            return last;
        }
        return -1;
    }
    const int left = view_.columnViewportPosition(column);
    if (left + view_.columnWidth(column) - x <= EdgeReach) {
        return column;
    }
    if (x - left <= EdgeReach && column > 0) {
        // Looked up by visual position, which differs from the logical index once sections have
        // been moved.
        return view_.horizontalHeader()->logicalIndex(
            view_.horizontalHeader()->visualIndex(column) - 1);
    }
    return -1;
}

// True keeps an event from the view, false lets it through. dragged_ is the state between events:
// -1 when idle, otherwise the column being sized from press to release.
bool GridColumnEdges::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != viewport_) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const int x = qRound(mouse->position().x());
        if (dragged_ >= 0) {
            // Measured from the start of the drag, not from the last move, so clamping does not
            // add up: pressed at 100 on a width of 80, a pointer at 130 gives 110.
            const int width = std::max(view_.horizontalHeader()->minimumSectionSize(),
                                       startWidth_ + x - dragStartX_);
            view_.horizontalHeader()->resizeSection(dragged_, width);
            return true;
        }
        if (edgeAt(x) >= 0) {
            view_.viewport()->setCursor(Qt::SplitHCursor);
        } else {
            view_.viewport()->unsetCursor();
        }
        return false;
    }
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const int x = qRound(mouse->position().x());
        const int column = edgeAt(x);
        if (mouse->button() != Qt::LeftButton || column < 0) {
            return false;
        }
        dragged_ = column;
        dragStartX_ = x;
        startWidth_ = view_.columnWidth(column);
        return true; // a grab of the edge selects nothing
    }
    case QEvent::MouseButtonRelease:
        // The view never saw the press that began the drag, so it does not get this release
        // either.
        if (dragged_ >= 0) {
            dragged_ = -1;
            return true;
        }
        return false;
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const int column = edgeAt(qRound(mouse->position().x()));
        if (mouse->button() != Qt::LeftButton || column < 0) {
            return false;
        }
        // dragged_ stays -1, so moving the pointer before the second release does not resize the
        // column just fitted.
        view_.resizeColumnToContents(column);
        return true;
    }
    default:
        return false;
    }
}

} // namespace korvant
