// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/ElidedLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace korvant {

// Painting and the tool tip both ask displayedText what fits in the contents width, so the tip
// appears exactly when the drawn text differs from text().
QString ElidedLabel::displayedText(int width) const
{
    const QString full = text();
    const QFontMetrics metrics = fontMetrics();
    if (metrics.horizontalAdvance(full) <= width)
        return full;
    // The last match is taken, so a name that itself contains this marker stays in the part that
    // may be shortened.
    const qsizetype cut = full.lastIndexOf(QStringLiteral(" max= "));
    if (cut < 0)
        return metrics.elidedText(full, Qt::ElideRight, width);
    const QString tail = full.mid(cut);
    const int headWidth = width - metrics.horizontalAdvance(tail);
    // In a width of 200 a tail of 60 leaves 140 for the head; with no more than an ellipsis left,
    // the head is dropped.
    if (headWidth <= metrics.horizontalAdvance(QChar(0x2026)))
        return metrics.elidedText(tail.trimmed(), Qt::ElideRight, width);
    return metrics.elidedText(full.left(cut), Qt::ElideRight, headWidth) + tail;
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(),
                          displayedText(area.width()), foregroundRole());
}

bool ElidedLabel::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (displayedText(contentsRect().width()) != text())
            QToolTip::showText(help->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

} // namespace korvant
