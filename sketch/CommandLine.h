// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

class QTextStream;

namespace korvant::sketch {

// True when the arguments ask for the batch digitizing or the usage, which
// need no window and no display.
bool isDigitizeCommand(const QStringList& arguments);

// `--digitize PICTURE --colour '#RRGGBB' [--tolerance N] OUT.txt`
// (arguments without the program name): writes the curve file the
// Digitizing tab would write and returns 0; an error goes to err with 1,
// wrong usage with its usage text and 2. --help prints the usage, 0.
int runDigitizeCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace korvant::sketch
