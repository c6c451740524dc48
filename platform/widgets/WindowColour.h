// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QColor;
class QWidget;

namespace korvant {

// Gives a window (an About box, a dialog, a splash) its background colour;
// its controls without a colour of their own show it through.
void setWindowColour(QWidget& window, const QColor& colour);

} // namespace korvant
