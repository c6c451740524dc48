// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

namespace korvant {

// The window fonts of the design are Tahoma and Verdana; where the machine
// lacks them, Qt falls back to close sans-serif faces registered here.
// Safe to call more than once.
void installFontFallbacks();

// Tahoma 8 pt, the font of every window of the program.
QFont windowFont();
// Verdana in the given pixel size, optionally bold (legends, product line).
QFont verdanaFont(int pixelSize, bool bold = false);

} // namespace korvant
