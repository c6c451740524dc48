// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/WindowColour.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace korvant {

// Replaces just the Window role in the palette. Without the background filling, a child widget
// would not paint the colour itself.
void setWindowColour(QWidget& window, const QColor& colour)
{
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, colour);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
}

} // namespace korvant
