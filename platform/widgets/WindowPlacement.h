// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace korvant {

// Moves a top-level window to the middle of the screen it would open on.
void centreOnScreen(QWidget& window);

} // namespace korvant
