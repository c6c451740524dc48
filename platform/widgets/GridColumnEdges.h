// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QTableView;

namespace korvant {

// Column sizing for a grid whose header is hidden: the user drags a column's
// right edge to widen or narrow it, and a double click on the edge fits the
// column to its text. Owned by the view.
class GridColumnEdges : public QObject
{
public:
    explicit GridColumnEdges(QTableView& view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The column whose right edge lies within reach of x, -1 for none.
    int edgeAt(int x) const;

    QTableView& view_;
    // Compared by address: the view's own accessor must not be called while
    // the view is being destroyed and its viewport still sends events.
    const QObject* const viewport_;
    int dragged_ = -1;
    int dragStartX_ = 0;
    int startWidth_ = 0;
};

} // namespace korvant
