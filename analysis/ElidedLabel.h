// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

namespace korvant {

// A one-line label that never hides the value at its end: when the text is
// wider than the label, the part before the last " max= " (or the whole
// text) is shortened with an ellipsis, and the tool tip shows it whole.
// text() stays the full text.
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

    // The text as drawn in the given width.
    QString displayedText(int width) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};

} // namespace korvant
